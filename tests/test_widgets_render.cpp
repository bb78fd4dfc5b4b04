// Progress bars drawn by the real platform on SDL's offscreen driver: a
// linear bar and a circular bar, each half filled, are read back pixel by
// pixel.

#include "GUI/CircularProgressBar.h"
#include "GUI/LinearProgressBar.h"
#include "PlatformTestSupport.h"
#include "ResourceManager.h"
#include "SceneManager.h"
#include "SceneTestFiles.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"

#include <tinyxml.h>

#include <string>
#include <vector>

using namespace qor;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;

// The linear bar covers x 16..80, y 16..32 and fills along X; the circular
// one covers x 16..80, y 48..112 and is wiped clockwise from the top middle,
// so at one half only its left half remains.
const char* kScene = R"(<scene><enabled>1</enabled><visible>1</visible><objects>
  <linear-progress-bar><id>linear</id><sprite-id>solid</sprite-id><progress-sprite>solid</progress-sprite>
    <hotspot>0 0</hotspot><position>16 16</position><size>64 16</size><blend-color>0xffff0000</blend-color>
    <background-visible>0</background-visible><progress-type>X</progress-type><initial-value>0.5</initial-value>
  </linear-progress-bar>
  <circular-progress-bar><id>circular</id><sprite-id>solid</sprite-id><progress-sprite>solid</progress-sprite>
    <hotspot>0 0</hotspot><position>16 48</position><size>64 64</size><blend-color>0xffff0000</blend-color>
    <background-visible>0</background-visible><initial-value>0.5</initial-value>
  </circular-progress-bar>
</objects></scene>)";

class ProgressRenderTest : public PlatformTest {
protected:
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
        gui::LinearProgressBar::registerSceneObjectType();
        gui::CircularProgressBar::registerSceneObjectType();
    }
    void TearDown() override
    {
        SceneManager::instance()->deleteAllScenes();
        SpriteDefinitionManager::instance()->clear();
        deleteAllTextures();
        ResourceManager::instance()->clear();
        PlatformTest::TearDown();
    }

    SceneTestFiles files;
};

TEST_F(ProgressRenderTest, HalfFilledBarsOfEachKindShowHalf)
{
    TiXmlDocument doc;
    doc.Parse(kScene);
    ASSERT_NE(SceneManager::instance()->createScene(doc.RootElement(), 0), nullptr);
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    mPlatform->clearTarget(kBlack);
    SceneManager::instance()->render();
    const std::vector<std::uint32_t> pixels = mPlatform->readTargetPixels(0, 0, 128, 128);
    mPlatform->finishScene();

    struct Case {
        int x, y;
        std::uint32_t colour;
        const char* why;
    };
    const Case cases[] = {
        {20, 24, kRed, "linear: the filled start"},
        {45, 24, kRed, "linear: just before the middle"},
        {52, 24, kBlack, "linear: just past the middle"},
        {76, 24, kBlack, "linear: the empty end"},
        {8, 24, kBlack, "linear: outside the bar"},
        {20, 52, kRed, "circular: top left"},
        {44, 108, kRed, "circular: bottom left, by the middle"},
        {52, 52, kBlack, "circular: top right, wiped"},
        {76, 108, kBlack, "circular: bottom right, wiped"},
        {48, 40, kBlack, "between the bars"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(colourNear(pixels.at(static_cast<std::size_t>(c.y) * 128 + c.x), c.colour, 2, false))
            << c.why << " at " << c.x << ", " << c.y << std::hex << ": 0x"
            << pixels.at(static_cast<std::size_t>(c.y) * 128 + c.x);
}

} // namespace
