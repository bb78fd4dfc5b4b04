#pragma once

// The set-up of the pixel tests that draw scenes of one plain sprite: a white
// 4x4 texture "Solid" behind the sprite "solid" (tinted by each object's blend
// colour), drawn on the real platform and read back at 128x128.

#include "PlatformTestSupport.h"
#include "ResourceManager.h"
#include "SceneManager.h"
#include "SceneTestFiles.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"

#include <tinyxml.h>

#include <cstdint>
#include <vector>

namespace qor {

class SolidSpriteRenderTest : public PlatformTest {
protected:
    static constexpr int kSide = 128;

    void SetUp() override
    {
        PlatformTest::SetUp();
        files.writePng("white.png", 4, 4, std::vector<std::uint32_t>(16, 0xFFFFFFFFu));
        ResourceManager::instance()->loadResourceList(files.resourcesXml({{"whiteImage", "white.png"}}).c_str());
        loadTextureDefinitions(files
                                   .writeText("textures.xml",
                                              "<textures><texture><id>Solid</id><resource-id>whiteImage</resource-id>"
                                              "<rows>1</rows><columns>1</columns><cell-width>4</cell-width>"
                                              "<cell-height>4</cell-height><texture-width>4</texture-width>"
                                              "<texture-height>4</texture-height></texture></textures>")
                                   .c_str());
        SpriteDefinitionManager::instance()->load(
            files.writeText("sprites.xml", "<sprites><sprite><id>solid</id><texture>Solid</texture></sprite></sprites>")
                .c_str());
    }
    void TearDown() override
    {
        SceneManager::instance()->deleteAllScenes();
        SpriteDefinitionManager::instance()->clear();
        deleteAllTextures();
        ResourceManager::instance()->clear();
        PlatformTest::TearDown();
    }

    // Makes the scene, draws every scene on black and reads the frame back,
    // then deletes the scenes again. Empty (with the failure recorded) when
    // the scene is refused or the frame cannot begin.
    std::vector<std::uint32_t> drawScene(const char* sceneXml)
    {
        TiXmlDocument doc;
        doc.Parse(sceneXml);
        Scene* scene = SceneManager::instance()->createScene(doc.RootElement(), 0);
        EXPECT_NE(scene, nullptr);
        const bool begun = scene != nullptr && mPlatform->Gfx_BeginScene(nullptr);
        EXPECT_TRUE(begun);
        std::vector<std::uint32_t> pixels;
        if (begun) {
            mPlatform->clearTarget(0xFF000000u);
            SceneManager::instance()->render();
            pixels = mPlatform->readTargetPixels(0, 0, kSide, kSide);
            mPlatform->finishScene();
        }
        SceneManager::instance()->deleteAllScenes();
        return pixels;
    }

    static std::uint32_t pixelAt(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return pixels.at(static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x));
    }

    SceneTestFiles files;
};

} // namespace qor
