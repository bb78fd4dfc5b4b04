// Scenes drawn by the real platform on SDL's offscreen driver: layers, two
// viewports, a zoomed camera, a scene mask with an inverted object mask
// nested in it, the stencil after a nested mask ends, and a click injected
// at the platform reaching an object through a zoomed camera.

#include "Camera.h"
#include "InputManager.h"
#include "Mask.h"
#include "MouseButtonPressEvent.h"
#include "PlatformTestSupport.h"
#include "ResourceManager.h"
#include "SceneManager.h"
#include "SceneTestFiles.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "Viewport.h"

#include <GL/gl.h>
#include <tinyxml.h>

#include <vector>

using namespace qor;

namespace {

// Colours are packed with alpha in the top byte, then red, green and blue, the same order as the
// blend-color values in the XML below, so 0xff0000ff there is kBlue here.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kYellow = 0xFFFFFF00u;

// In scene units: the scene mask keeps 8..56 square; "red" covers 12..52
// with an inverted mask cutting 20..44 out of it; "yellow" (same layer, after
// red) covers 28..36, drawn once red's mask has ended; "bg" (farther layer)
// is blue everywhere. Viewport "left" shows the scene 1:1 on screen x < 64,
// viewport "right" shows it zoomed by 2 on x >= 64.
const char* kSceneXml = R"(<scene><enabled>1</enabled><visible>1</visible>
  <cameras><camera><id>plain</id></camera><camera><id>zoom</id><scale>2 2</scale></camera></cameras>
  <viewports><layer><index>0</index>
    <viewport><id>left</id><size>64 128</size><camera-id>plain</camera-id></viewport>
    <viewport><id>right</id><position>64 0</position><size>64 128</size><camera-id>zoom</camera-id></viewport>
  </layer></viewports>
  <objects>
    <sprite><sprite-id>solid</sprite-id><id>bg</id><hotspot>0 0</hotspot><size>128 128</size>
      <blend-color>0xff0000ff</blend-color><layer>2</layer></sprite>
    <sprite><sprite-id>solid</sprite-id><id>red</id><position>32 32</position><size>40 40</size>
      <blend-color>0xffff0000</blend-color><layer>1</layer>
      <mask><position>32 32</position><size>24 24</size><texture-mask-id>Shape</texture-mask-id><invert>1</invert></mask>
    </sprite>
    <sprite><sprite-id>solid</sprite-id><id>yellow</id><position>32 32</position><size>8 8</size>
      <blend-color>0xffffff00</blend-color><layer>1</layer></sprite>
  </objects>
  <mask><position>32 32</position><size>48 48</size><texture-mask-id>Shape</texture-mask-id></mask>
</scene>)";

// Fixture for drawing with the real platform: SetUp loads image files, texture definitions and one
// sprite definition, and the tests then build scenes from XML or drive masks directly, reading
// back colours or stencil values from a 128 by 128 target.
class SceneRenderTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Multiplied by white, a sprite's blend-color comes through unchanged, so one sprite
        // definition serves for every coloured square.
        files.writePng("white.png", 4, 4, std::vector<std::uint32_t>(16, 0xFFFFFFFFu));
        // The mask shape: opaque texels in the middle 2 by 2 of a 4 by 4
        // image, so only its centre half writes the stencil.
        std::vector<std::uint32_t> shape(16, 0x00000000u);
        // Index is row * 4 + column: 5 and 6 are columns 1 and 2 of row 1, 9 and 10 the same
        // columns of row 2.
        for (int i : {5, 6, 9, 10})
            shape[i] = 0xFFFFFFFFu;
        files.writePng("shape.png", 4, 4, shape);
        files.writePng("full.png", 4, 4, std::vector<std::uint32_t>(16, 0xFFFFFFFFu));
        ResourceManager::instance()->loadResourceList(
            files.resourcesXml({{"whiteImage", "white.png"}, {"shapeImage", "shape.png"}, {"fullImage", "full.png"}})
                .c_str());
        // Mind which image each id gets: "Shape" uses the fully opaque image, so a mask with it
        // covers its whole rectangle, while "Hole" uses the one with only the centre opaque. The
        // scene XML relies on the first, the stencil test on the second.
        loadTextureDefinitions(files
                                   .writeText("textures.xml",
                                              "<textures>" + texture("Solid", "whiteImage") +
                                                  texture("Shape", "fullImage") + texture("Hole", "shapeImage") +
                                                  "</textures>")
                                   .c_str());
        SpriteDefinitionManager::instance()->load(
            files
                .writeText("sprites.xml", "<sprites><sprite><id>solid</id><texture>Solid</texture></sprite></sprites>")
                .c_str());
    }
    void TearDown() override
    {
        // Users go before what they use: scenes and their sprites first, then the sprite
        // definitions, the textures those name, and last the resources behind the textures.
        SceneManager::instance()->deleteAllScenes();
        SpriteDefinitionManager::instance()->clear();
        deleteAllTextures();
        ResourceManager::instance()->clear();
        PlatformTest::TearDown();
    }
    // Defines a texture of a single cell; its 4 by 4 size has to match the PNG files written in
    // SetUp.
    static std::string texture(const char* id, const char* resource)
    {
        return std::string("<texture><id>") + id + "</id><resource-id>" + resource +
               "</resource-id><rows>1</rows><columns>1</columns><cell-width>4</cell-width><cell-height>4</cell-height>"
               "<texture-width>4</texture-width><texture-height>4</texture-height></texture>";
    }
    // The parsed document lives only for this call. The scene belongs to the manager and is
    // deleted in TearDown, so tests must not delete it.
    Scene* create(const char* xml, std::uint32_t layer = 0)
    {
        TiXmlDocument doc;
        doc.Parse(xml);
        return SceneManager::instance()->createScene(doc.RootElement(), layer);
    }
    // The stencil values of the whole 128 by 128 screen, top row first.
    std::vector<std::uint8_t> readStencil()
    {
        // The read below goes straight to GL, so quads still batched in the platform must be drawn
        // first or their stencil writes would be missing.
        mPlatform->flushQuads();
        std::vector<std::uint8_t> values(128 * 128);
        // With no padding between rows, row y starts at exactly y * 128 in the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 128, 128, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, values.data());
        std::vector<std::uint8_t> flipped(values.size());
        // GL hands back the bottom row first. Output row 0 is therefore copied from offset 127 *
        // 128 = 16256, and output row 127 from offset 0.
        for (int y = 0; y < 128; ++y)
            std::copy_n(values.begin() + (127 - y) * 128, 128, flipped.begin() + y * 128);
        return flipped;
    }

    SceneTestFiles files;
};

TEST_F(SceneRenderTest, LayersViewportsZoomAndNestedMasksGiveTheExpectedPixels)
{
    Scene* scene = create(kSceneXml);
    ASSERT_NE(scene, nullptr);
    // Objects that fail to load are skipped rather than failing the scene, so the count is checked
    // before any pixel is blamed on drawing.
    ASSERT_EQ(scene->getObjects().size(), 3u);
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    // Whatever the scene mask keeps out stays this black, which the cases below expect there.
    mPlatform->clearTarget(kBlack);
    SceneManager::instance()->render();
    const std::vector<std::uint32_t> pixels = mPlatform->readTargetPixels(0, 0, 128, 128);
    mPlatform->finishScene();
    auto at = [&](int x, int y) { return pixels.at(static_cast<std::size_t>(y) * 128 + x); };

    struct Case {
        int x, y;
        std::uint32_t colour;
        const char* why;
    };
    // Through the zoomed camera a scene point is the screen point halved, without subtracting the
    // viewport's position, which only clips: x 70 gives 35, inside yellow's 28..36, and x 120
    // gives 60, past the mask's edge at 56. In the last case the zoomed view would put blue, scene
    // (10, 50), on the left side if its viewport did not clip.
    const Case cases[] = {
        {4, 4, kBlack, "outside the scene mask"},
        {60, 30, kBlack, "outside the scene mask, left viewport"},
        {10, 10, kBlue, "inside the scene mask, background only"},
        {15, 30, kRed, "red outside its inverted mask"},
        {48, 48, kRed, "red outside its inverted mask"},
        {23, 32, kBlue, "red's cut-out shows the background"},
        {32, 32, kYellow, "drawn after the inner mask ended: the outer region is whole again"},
        {70, 64, kYellow, "right viewport, zoomed: scene (35, 32)"},
        {80, 64, kBlue, "right viewport: scene (40, 32), in the cut-out"},
        {100, 64, kRed, "right viewport: scene (50, 32)"},
        {120, 64, kBlack, "right viewport: scene (60, 32), outside the scene mask"},
        {20, 100, kBlack, "left viewport clips the zoomed view away"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(colourNear(at(c.x, c.y), c.colour, 2, false)) << c.why << " at " << c.x << ", " << c.y;
    // Masks and tints are stacks in the shared manager; an entry left behind by this render would
    // clip or colour whatever is drawn next.
    EXPECT_EQ(SceneManager::instance()->getActiveMaskCount(), 0u);
    EXPECT_EQ(SceneManager::instance()->getTint(), 0xFFFFFFFFu);
}

// Compares the stencil of the whole screen before a nested mask begins and after it ends, so a
// single wrong value anywhere fails, even where no sprite would reveal it.
TEST_F(SceneRenderTest, StencilIsExactlyRestoredWhenANestedMaskEnds)
{
    SceneManager* manager = SceneManager::instance();
    Mask outer;
    outer.setTextureMask("Hole"); // opaque centre half only
    outer.setPosition(64, 64);
    outer.setSize(96, 96);
    struct Inner {
        bool inverted;
        float x, y, size;
    };
    // With "Hole" only the middle half of each size is opaque. The first, 52..76, lies wholly
    // inside the outer region of 40..88; the second, 24..56, overlaps its corner; the third spans
    // x 80..120 and y 10..50, overlapping another corner, and its rectangle runs off the screen.
    const Inner inners[] = {{true, 64, 64, 48}, {false, 40, 40, 64}, {true, 100, 30, 80}};
    for (const Inner& in : inners) {
        ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
        mPlatform->clearTarget(kBlack);
        manager->beginMask(&outer);
        const std::vector<std::uint8_t> before = readStencil();
        Mask inner;
        inner.setTextureMask("Hole");
        inner.setInverted(in.inverted);
        inner.setPosition(in.x, in.y);
        inner.setSize(in.size, in.size);
        manager->beginMask(&inner);
        // Without this check, a nested mask that never touched the stencil would pass the
        // comparison after endMask.
        EXPECT_NE(readStencil(), before) << "the inner mask changed nothing";
        manager->endMask();
        EXPECT_EQ(readStencil(), before) << "inverted " << in.inverted;
        EXPECT_EQ(manager->getMaskDepth(), 1);
        // Ends the outer mask too, so the next round starts with an empty mask stack.
        manager->endMask();
        mPlatform->finishScene();
    }
    // The outer region is the opaque centre half of the shape: 40..88.
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    mPlatform->clearTarget(kBlack);
    manager->beginMask(&outer);
    const std::vector<std::uint8_t> region = readStencil();
    manager->endMask();
    mPlatform->finishScene();
    // Indexed as row * 128 + column. Column 30 is inside the mask's rectangle, 16..112, but under
    // transparent texels, so it stays 0; (41, 41) is just inside the region's corner and row 38
    // just above its top edge.
    EXPECT_EQ(region[64 * 128 + 64], 1);
    EXPECT_EQ(region[64 * 128 + 30], 0);
    EXPECT_EQ(region[41 * 128 + 41], 1);
    EXPECT_EQ(region[38 * 128 + 64], 0);
}

TEST_F(SceneRenderTest, ClickInjectedAtThePlatformReachesTheObjectThroughTheZoomedCamera)
{
    Scene* scene = create("<scene><enabled>1</enabled><visible>1</visible><objects>"
                          "<sprite><sprite-id>solid</sprite-id><id>target</id><position>40 40</position>"
                          "<size>10 10</size><transparent-pick>0</transparent-pick></sprite></objects></scene>");
    ASSERT_NE(scene, nullptr);
    // The scene defines no cameras, so it has the default one. At zoom 2 the target, 35..45 in
    // scene units, lies at 70..90 on screen.
    scene->getCamera("default camera")->setZoom(2);
    GraphicObject* target = scene->findObject("target");
    ASSERT_NE(target, nullptr);
    struct Hits : EventReceiver {
        std::vector<Vector2> at;
    } hits;
    // The listener gets its receiver as an argument because a plain function cannot capture hits.
    // The recorded position is the one the object sees, already converted to scene units.
    target->addListener(MouseButtonPressEvent::sTypeId, &hits, [](EventReceiver* r, const Event* e) {
        static_cast<Hits*>(r)->at.push_back(static_cast<const MouseEvent*>(e)->mPosition);
        return true;
    });
    mPlatform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 20, 20);
    mPlatform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, 20, 20);  // scene 10, 10
    mPlatform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, 80, 80);  // scene 40, 40
    // Injected events are dispatched to the scenes here, so nothing can be checked before this
    // call.
    InputManager::instance()->update(0.016f);
    ASSERT_EQ(hits.at.size(), 1u);
    EXPECT_EQ(hits.at[0], Vector2(40, 40));
    // The only injected move went to scene (10, 10), outside the target, so the hover comes with
    // the press that hit it.
    EXPECT_TRUE(target->isHovered());
    // The target lives until TearDown while hits ends with this function, so the listener must go
    // first or the object would keep a dangling pointer.
    target->removeListener(MouseButtonPressEvent::sTypeId, &hits);
}

} // namespace
