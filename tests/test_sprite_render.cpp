// Sprites drawn by the real platform on SDL's offscreen driver: a fixture
// texture and sprite definition load, an animation steps in fixed frame
// steps, and the pixels on screen show the expected cell.

#include "PlatformTestSupport.h"
#include "ResourceManager.h"
#include "SceneTestFiles.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "Texture.h"
#include "TextureRegistry.h"

#include <memory>

using namespace qor;

namespace {

// Colours are ARGB with the alpha in the top byte, and all four are opaque. The same constants
// fill the fixture texels and serve as the expected screen pixels.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kYellow = 0xFFFFFF00u;

// Each test starts from one PNG, one texture and one sprite definition made in SetUp. They form a
// chain of names: the sprite names texture Tiles, which names resource tilesImage, so they are
// loaded from the image upwards and cleared in the opposite order.
class SpriteRenderTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // 2 by 2 cells of 4 by 4 texels: red, green / blue, yellow.
        std::vector<std::uint32_t> pixels(64);
        // Texels are stored row by row, and x and y each pick a half. Texel (5, 2) has index 2 * 8
        // + 5 = 21 and is green, so cells 0 to 3 read red, green, blue, yellow.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels[y * 8 + x] = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kYellow);
        files.writePng("tiles.png", 8, 8, pixels);
        ResourceManager::instance()->loadResourceList(files.resourcesXml({{"tilesImage", "tiles.png"}}).c_str());
        loadTextureDefinitions(
            files
                .writeText("textures.xml",
                           "<textures><texture><id>Tiles</id><resource-id>tilesImage</resource-id><rows>2</rows>"
                           "<columns>2</columns><cell-width>4</cell-width><cell-height>4</cell-height>"
                           "<texture-width>8</texture-width><texture-height>8</texture-height></texture></textures>")
                .c_str());
        SpriteDefinitionManager::instance()->load(
            files
                .writeText("sprites.xml",
                           "<sprites><sprite><id>tiles</id><texture>Tiles</texture><animation><id>cycle</id>"
                           "<fps>10</fps><loop>1</loop><cells>0 1 2 3</cells></animation></sprite></sprites>")
                .c_str());
    }
    void TearDown() override
    {
        SpriteDefinitionManager::instance()->clear();
        deleteAllTextures();
        ResourceManager::instance()->clear();
        PlatformTest::TearDown();
    }

    // Draws the sprites on black and reads one screen pixel.
    std::uint32_t drawAndRead(std::initializer_list<Sprite*> sprites, int x, int y)
    {
        EXPECT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
        mPlatform->clearTarget(0xFF000000u);
        for (Sprite* sprite : sprites)
            sprite->render();
        // The pixel is read after the sprites are rendered and before finishScene, while the frame
        // is still open.
        const std::uint32_t pixel = mPlatform->readTargetPixels(x, y, 1, 1).at(0);
        mPlatform->finishScene();
        return pixel;
    }

    SceneTestFiles files;
};

TEST_F(SpriteRenderTest, AnimationStepsShowTheExpectedCells)
{
    std::unique_ptr<Sprite> sprite(SpriteDefinitionManager::instance()->createSprite("tiles"));
    ASSERT_NE(sprite, nullptr);
    sprite->setSize(32, 32);
    sprite->setPosition(64, 64);
    sprite->play();
    EXPECT_TRUE(colourNear(drawAndRead({sprite.get()}, 64, 64), kRed, 2, false));
    // The sprite is 32 wide and centred on x 64, so it covers 48 up to 80, and 47 is the first
    // column to its left.
    EXPECT_TRUE(colourNear(drawAndRead({sprite.get()}, 47, 64), 0xFF000000u, 2, false)); // just outside

    // Red was checked above as cell 0, so the list starts at green; the red at its end proves that
    // the animation loops.
    const std::uint32_t expected[] = {kGreen, kBlue, kYellow, kRed};
    for (std::uint32_t colour : expected) {
        // The 12 ms left over carry on to the next round: the totals are 112, 224, 336 and 448 ms,
        // which still give exactly one new cell per round.
        for (int step = 0; step < 7; ++step) // 7 fixed steps of 16 ms pass one 0.1 s frame
            sprite->update(0.016f);
        EXPECT_TRUE(colourNear(drawAndRead({sprite.get()}, 64, 64), colour, 2, false));
    }
}

TEST_F(SpriteRenderTest, TwoSpritesShareOneTextureAndKeepTheirOwnLook)
{
    std::unique_ptr<Sprite> left(SpriteDefinitionManager::instance()->createSprite("tiles"));
    std::unique_ptr<Sprite> right(SpriteDefinitionManager::instance()->createSprite("tiles"));
    left->setSize(16, 16);
    left->setPosition(32, 32);
    right->setSize(16, 16);
    right->setPosition(96, 32);
    right->setFlipHorizontal(true);
    right->showCell(1); // green
    // The sprite colour multiplies the texel: green 0xFF times 0x80 gives about 0x80, hence the
    // 0xFF008000 expected below.
    right->setColor(0xFF808080u);
    EXPECT_TRUE(colourNear(drawAndRead({left.get(), right.get()}, 32, 32), kRed, 2, false));
    EXPECT_TRUE(colourNear(drawAndRead({left.get(), right.get()}, 96, 32), 0xFF008000u, 3, false));
    Texture* tiles = findTexture("Tiles");
    EXPECT_EQ(tiles->getUseCount(), 2);
    EXPECT_EQ(left->getHeldHandle(), right->getHeldHandle());
    left.reset();
    right.reset();
    // Texture stays registered without users, so the pointer can still be read; its handle falls
    // to 0 once the last sprite lets go.
    EXPECT_EQ(tiles->getUseCount(), 0);
    EXPECT_EQ(tiles->getHandle(), 0u);
}

} // namespace
