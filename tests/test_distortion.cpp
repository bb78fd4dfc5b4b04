// Displacement and distortion objects: scroll offsets and wave vertices after
// fixed steps, the pieces and meshes they draw, and their definitions.

#include "Assert.h"
#include "DisplaceObject.h"
#include "DistortionMesh.h"
#include "DistortionObject.h"
#include "RecordingPlatform.h"
#include "ResourceManager.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "SceneTestFiles.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "Texture.h"
#include "TextureRegistry.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>

using namespace qor;

namespace {

// Runs displacement and distortion objects against one small image and checks what they compute
// and draw. Objects are parsed from XML strings, stepped with fixed times and then read back
// through their offsets, mesh vertices and saved elements. What they draw lands in platform.drawn,
// which keeps growing until a test clears it. The wave time and the texture, sprite and resource
// tables are shared by the whole process, so SetUp fills or resets them and TearDown empties the
// tables. Messages about bad definitions are checked by counting log lines before and after a
// load.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 100 × 40 image (padded to 128 × 64 by the platform) as one cell.
        files.writePng("water.png", 100, 40, std::vector<std::uint32_t>(100 * 40, 0xFF2040C0u));
        // The three definitions build on each other by id: the texture names the resource
        // waterImage, and the sprite names the texture Water.
        ResourceManager::instance()->loadResourceList(files.resourcesXml({{"waterImage", "water.png"}}).c_str());
        // The cell is 100 by 40 inside a 128 by 64 texture, so texture coordinates of the full
        // image end at 100/128 and 40/64 rather than at 1. The drawing test depends on these
        // fractions.
        loadTextureDefinitions(
            files
                .writeText("textures.xml",
                           "<textures><texture><id>Water</id><resource-id>waterImage</resource-id><rows>1</rows>"
                           "<columns>1</columns><cell-width>100</cell-width><cell-height>40</cell-height>"
                           "<texture-width>128</texture-width><texture-height>64</texture-height></texture>"
                           "</textures>")
                .c_str());
        SpriteDefinitionManager::instance()->load(
            files.writeText("sprites.xml", "<sprites><sprite><id>water</id><texture>Water</texture></sprite></sprites>")
                .c_str());
        // The wave time is static and outlives the objects, so without the reset a test would
        // start at the phase the previous one reached.
        DistortionObject::resetWaveTime();
    }
    void TearDown() override
    {
        // Emptied in the reverse of the loading order, so that users go before what they refer to.
        SpriteDefinitionManager::instance()->clear();
        deleteAllTextures();
        ResourceManager::instance()->clear();
    }

    // T needs a default constructor and a load() that takes the root element. The document dies
    // when this returns, so the object must have taken what it needs from the XML by then. The
    // object is returned even when its definition is incomplete, which lets tests look at the
    // state after a failed load.
    template <class T>
    std::unique_ptr<T> loadObject(const std::string& xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        auto object = std::make_unique<T>();
        object->load(doc.RootElement());
        return object;
    }

    // The zero hotspot keeps the position as written. The extra text is pasted in as further child
    // elements, for example a current-position that starts the object with an offset.
    std::unique_ptr<DisplaceObject> displace(const char* speed, const char* extra = "")
    {
        return loadObject<DisplaceObject>(std::string("<displace-object><position>0 0</position><size>100 40</size>"
                                                      "<hotspot>0 0</hotspot><sprite-id>water</sprite-id>"
                                                      "<displace-speed>") +
                                          speed + "</displace-speed>" + extra + "</displace-object>");
    }

    // A size of 150 over 15 cells gives the 10 unit spacing that the expected vertices are built
    // on. Amplitude 4 and frequency 2 are fixed here, so tests vary the type and the row and
    // column counts.
    std::unique_ptr<DistortionObject> distortion(const char* type, int rows, int columns)
    {
        return loadObject<DistortionObject>(
            std::string("<distortion-object><position>100 100</position><size>150 150</size>"
                        "<texture-id>Water</texture-id><rows-count>") +
            std::to_string(rows) + "</rows-count><cols-count>" + std::to_string(columns) +
            "</cols-count><amplitude>4</amplitude><frequency>2</frequency><animation-type>" + type +
            "</animation-type></distortion-object>");
    }

    RecordingPlatform platform;
    SceneTestFiles files;
};

// The offset is the sum of speed times step, wrapped by the object's size on each axis. For "-30
// 0" that is -30 * 0.1 * 40 = -120, and two widths of 100 bring it back to 80.
TEST_F(SurfaceTest, DisplaceOffsetsWrapInsideTheObject)
{
    struct Case {
        const char* speed;
        float step;
        int steps;
        Vector2 offset;
    };
    const Case cases[] = {
        {"30 0", 0.1f, 40, {20.0f, 0.0f}},   // 120 wraps to 20, never 100 or more
        {"-30 0", 0.1f, 40, {80.0f, 0.0f}},  // backwards wraps from the far side
        {"0 25", 0.25f, 8, {0.0f, 10.0f}},   // 50 wraps to 10 on the 40 high object
        {"0 0", 1.0f, 3, {0.0f, 0.0f}},
        {"30 0", 10.0f, 1, {0.0f, 0.0f}},    // one long step of exactly 3 widths
        {"-250 0", 1.0f, 1, {50.0f, 0.0f}},  // more than a width backwards in one step
    };
    for (const Case& c : cases) {
        auto object = displace(c.speed);
        for (int i = 0; i < c.steps; ++i)
            object->update(c.step);
        // The tolerance covers the rounding that builds up over 40 additions of 0.1f.
        EXPECT_NEAR(object->getCurrentPosition().x, c.offset.x, 1e-3f) << c.speed << " x" << c.steps;
        EXPECT_NEAR(object->getCurrentPosition().y, c.offset.y, 1e-3f) << c.speed << " x" << c.steps;
        // The range is checked without a tolerance: the offset may be 0 but must stay below the
        // width, also where the sum comes out near a multiple of 100.
        EXPECT_LT(object->getCurrentPosition().x, 100.0f);
        EXPECT_GE(object->getCurrentPosition().x, 0.0f);
    }
    // One enabled step of 1.0 would have moved this object to 30.
    auto disabled = displace("30 0");
    disabled->setEnabled(false);
    disabled->update(1.0f);
    EXPECT_EQ(disabled->getCurrentPosition(), Vector2(0.0f, 0.0f));
}

TEST_F(SurfaceTest, DisplaceLoadFoldsTheHotspotIntoThePosition)
{
    auto object = loadObject<DisplaceObject>(
        "<displace-object><position>200 100</position><size>100 40</size><hotspot>0.5 0.5</hotspot>"
        "<sprite-id>water</sprite-id><displace-speed>30 0</displace-speed></displace-object>");
    // The hotspot is a fraction of the size: 0.5 of 100 by 40 is (50, 20), and (200, 100) less
    // that is (150, 80). The hotspot is then zero, so the shift is not applied a second time.
    EXPECT_EQ(object->getPosition(), Vector2(150.0f, 80.0f));
    EXPECT_EQ(object->getHotspot(), Vector2(0.0f, 0.0f));
    ASSERT_NE(object->getSprite(), nullptr);
    EXPECT_EQ(object->getSprite()->getFilteringMode(), 1);

    // The placeholder name shows that save() sets the element's name itself.
    TiXmlElement saved("x");
    object->save(&saved);
    EXPECT_STREQ(saved.Value(), "displace-object");
    EXPECT_STREQ(saved.FirstChildElement("sprite-id")->GetText(), "water");
    EXPECT_STREQ(saved.FirstChildElement("displace-speed")->GetText(), "30.000 0.000");
    // The running offset is saved under the same element name that load() reads it from, so a
    // saved object can go on where it was.
    EXPECT_STREQ(saved.FirstChildElement("current-position")->GetText(), "0.000 0.000");

    // Without its required sprite the object is logged and draws nothing.
    const char* missing = "Required value missing, element: displace-object/sprite-id";
    // The log may already hold this line from earlier, so the test compares counts instead of
    // looking for the line.
    const int before = countLogLines(missing);
    auto broken = loadObject<DisplaceObject>("<displace-object><size>100 40</size></displace-object>");
    EXPECT_EQ(broken->getSprite(), nullptr);
    EXPECT_EQ(countLogLines(missing), before + 1);
    // Both calls have to cope with a null sprite.
    broken->update(1.0f);
    broken->render();
    EXPECT_TRUE(platform.drawn.empty());
}

// An offset of 20 splits the 100 wide image at its column 80. The part pushed out on the right
// comes back on the left, and the two quads meet at x = 150 + 20 = 170.
TEST_F(SurfaceTest, DisplaceDrawsTheImageShiftedAndWrappedInTwoPieces)
{
    auto object = displace("30 0", "<current-position>20 0</current-position>");
    object->setPosition(150.0f, 80.0f);
    object->render();
    ASSERT_EQ(platform.drawn.size(), 2u);
    // The right 20 units of the image at the left edge ...
    const RenderQuad& wrapped = platform.drawn[0];
    EXPECT_FLOAT_EQ(wrapped.vertices[0].x, 150.0f);
    EXPECT_FLOAT_EQ(wrapped.vertices[1].x, 170.0f);
    // The bottom edge is the position's 80 plus the height of 40.
    EXPECT_FLOAT_EQ(wrapped.vertices[2].y, 120.0f);
    // Coordinates are divided by the padded width of 128, so the strip from 80 to 100 runs from
    // 0.625 to 0.78125.
    EXPECT_FLOAT_EQ(wrapped.vertices[0].u, 80.0f / 128.0f);
    EXPECT_FLOAT_EQ(wrapped.vertices[1].u, 100.0f / 128.0f);
    // ... and the left 80 units after it.
    const RenderQuad& rest = platform.drawn[1];
    EXPECT_FLOAT_EQ(rest.vertices[0].x, 170.0f);
    EXPECT_FLOAT_EQ(rest.vertices[1].x, 250.0f);
    EXPECT_FLOAT_EQ(rest.vertices[0].u, 0.0f);
    EXPECT_FLOAT_EQ(rest.vertices[1].u, 80.0f / 128.0f);
    EXPECT_FLOAT_EQ(rest.vertices[2].v, 40.0f / 64.0f);

    object->setVisible(false);
    platform.drawn.clear();
    object->render();
    EXPECT_TRUE(platform.drawn.empty());
}

// Vertex positions are relative to the mesh, with the rest position at column * 10 and row * 10.
// For WATER at (1, 1) the angle is 0.3 * 2 + 1 = 1.6, so x is 10 + 4 * cos(1.6), about 9.88, and y
// is 10 + 4 * sin(1.6), about 14.00.
TEST_F(SurfaceTest, DistortionVerticesFollowTheirWaveAfterFixedSteps)
{
    struct Expect {
        int row, column;
        float x, y;
    };
    const double t = 0.3; // three steps of 0.1
    auto at = [](double angle, double amplitude) { return static_cast<float>(std::cos(angle) * amplitude); };
    auto sn = [](double angle, double amplitude) { return static_cast<float>(std::sin(angle) * amplitude); };
    struct Case {
        const char* type;
        std::vector<Expect> vertices;
    };
    // WATER uses the amplitude 4 and frequency 2 of the definition, while FLAG swings by 15 at 5
    // and SPIRAL by 5 at 10 whatever the definition says. FLAG leaves y alone. The entries on row
    // 0, row 15 and column 0 expect the plain grid position, because the border does not move.
    const Case cases[] = {
        {"WATER",
         {{1, 1, 10 + at(t * 2 + 1, 4), 10 + sn(t * 2 + 1, 4)},
          {2, 3, 30 + at(t * 2 + 2, 4), 20 + sn(t * 2 + 2, 4)},
          {14, 14, 140 + at(t * 2 + 14, 4), 140 + sn(t * 2 + 14, 4)},
          {0, 5, 50, 0},
          {15, 15, 150, 150}}},
        {"FLAG", {{3, 4, 40 + at(t * 5 + 2, 15), 30}, {1, 1, 10 + at(t * 5 + 0, 15), 10}, {5, 0, 0, 50}}},
        {"SPIRAL", {{1, 2, 20 + at(t * 10 + 1, 5), 10 + sn(t * 10 + 1, 5)}, {15, 3, 30, 150}}},
    };
    for (const Case& c : cases) {
        // Without this the second type would begin at 0.3 instead of 0.
        DistortionObject::resetWaveTime();
        auto object = distortion(c.type, 16, 16);
        for (int i = 0; i < 3; ++i)
            object->update(0.1f);
        EXPECT_NEAR(DistortionObject::getWaveTime(), 0.3f, 1e-6f);
        for (const Expect& e : c.vertices) {
            const QuadVertex& v = object->getMesh()->vertex(e.row, e.column);
            EXPECT_NEAR(v.x, e.x, 1e-3f) << c.type << " " << e.row << "," << e.column;
            EXPECT_NEAR(v.y, e.y, 1e-3f) << c.type << " " << e.row << "," << e.column;
        }
    }
    // The flag shades its vertices grey by the wave.
    DistortionObject::resetWaveTime();
    auto flag = distortion("FLAG", 16, 16);
    flag->update(0.1f);
    // The wave lies between 0 and 2, so the grey lies between 0 and 70 and fits its byte when
    // shifted. Here cos(3.5) is about -0.936, which gives 2.22, and the cast cuts that to 2: the
    // colour is 0xFF020202.
    const auto g = static_cast<std::uint32_t>((std::cos(0.1 * 5.0 + 3) + 1.0) * 35.0);
    EXPECT_EQ(flag->getMesh()->vertex(2, 4).colour, 0xFF000000u | g << 16 | g << 8 | g);
}

// Border vertices stay fixed, and with two rows or two columns there is nothing between the
// borders. One small count is enough, even if the other is 16.
TEST_F(SurfaceTest, DistortionWithTwoRowsOrColumnsMovesNothing)
{
    for (auto [rows, columns] : {std::pair{2, 16}, std::pair{16, 2}}) {
        auto object = distortion("WATER", rows, columns);
        object->update(0.5f);
        // The mesh is checked over its full fixed size, not just over the rows and columns the
        // definition asks for.
        for (int r = 0; r < DistortionMesh::kRows; ++r)
            for (int c = 0; c < DistortionMesh::kColumns; ++c) {
                ASSERT_FLOAT_EQ(object->getMesh()->vertex(r, c).x, c * 10.0f);
                ASSERT_FLOAT_EQ(object->getMesh()->vertex(r, c).y, r * 10.0f);
            }
    }
}

// Three objects with five steps of 0.1 must reach the same 0.5 as one object alone. If each of
// them advanced the shared time, it would be 1.5.
TEST_F(SurfaceTest, TheSharedWaveAdvancesOncePerFrameWhateverTheNumberOfObjects)
{
    auto one = distortion("WATER", 16, 16);
    for (int frame = 0; frame < 5; ++frame)
        one->update(0.1f);
    const float alone = DistortionObject::getWaveTime();
    EXPECT_NEAR(alone, 0.5f, 1e-5f);

    DistortionObject::resetWaveTime();
    auto a = distortion("WATER", 16, 16);
    auto b = distortion("FLAG", 16, 16);
    auto c = distortion("WATER", 16, 16);
    for (int frame = 0; frame < 5; ++frame) {
        a->update(0.1f);
        b->update(0.1f);
        c->update(0.1f);
    }
    EXPECT_NEAR(DistortionObject::getWaveTime(), alone, 1e-5f);
    // Exact equality is meant: two objects of the same type and grid read the same wave time
    // within a frame, although they are updated one after the other.
    EXPECT_EQ(a->getMesh()->vertex(1, 1).x, c->getMesh()->vertex(1, 1).x);

    // A hidden object neither moves nor drives the wave.
    b->setVisible(false);
    c->setVisible(false);
    a->update(0.1f);
    b->update(0.1f);
    // One visible update adds 0.1 to the 0.5. The update of the hidden object b would make it 0.7
    // if it counted.
    EXPECT_NEAR(DistortionObject::getWaveTime(), 0.6f, 1e-5f);
}

TEST_F(SurfaceTest, DistortionDrawsItsMeshAtTheStartPositionWithItsColours)
{
    auto object = distortion("WATER", 16, 16);
    // The index -1 colours the whole mesh, which the loop over the quads confirms.
    object->setVertexColor(0xFF00FF00u, -1);
    object->render();
    // 16 by 16 vertices enclose 15 by 15 cells, with one quad drawn for each.
    ASSERT_EQ(platform.drawn.size(), 225u);
    EXPECT_NE(platform.drawn[0].texture, 0u);
    EXPECT_FLOAT_EQ(platform.drawn[0].vertices[0].x, 25.0f); // 100 - 150 / 2
    EXPECT_FLOAT_EQ(platform.drawn[0].vertices[0].y, 25.0f);
    for (const RenderQuad& quad : platform.drawn)
        ASSERT_EQ(quad.vertices[2].colour, 0xFF00FF00u);

    // Moving the object later leaves the mesh where it started; the scene
    // tint takes over the colour of a white object.
    object->setPosition(300.0f, 300.0f);
    object->setColor(0xFFFFFFFFu);
    SceneManager::instance()->pushTint(0xFF808080u);
    platform.drawn.clear();
    object->render();
    // The tint stack belongs to a singleton, so the push must be undone or later drawing would be
    // tinted too.
    SceneManager::instance()->popTint();
    EXPECT_FLOAT_EQ(platform.drawn[0].vertices[0].x, 25.0f);
    EXPECT_EQ(platform.drawn[0].vertices[0].colour, 0xFF808080u);
    // The object holds one use of its texture from loading until it is destroyed, and drawing
    // twice adds none.
    EXPECT_EQ(findTexture("Water")->getUseCount(), 1);
    object.reset();
    EXPECT_EQ(findTexture("Water")->getUseCount(), 0);

    // A second start is refused.
    auto again = distortion("WATER", 16, 16);
    again->startBehaviors();
    again->setPosition(10.0f, 10.0f);
    again->startBehaviors();
    // The start position keeps the place given in the definition, although the object stood at
    // (10, 10) when it was asked to start again.
    EXPECT_EQ(again->getStartPosition(), Vector2(100.0f, 100.0f));
}

TEST_F(SurfaceTest, DistortionDefinitionsRoundTripAndBadOnesAreLogged)
{
    // Rows and columns differ so that a swap between them would show in the saved text.
    auto object = distortion("FLAG", 8, 9);
    TiXmlElement saved("x");
    object->save(&saved);
    EXPECT_STREQ(saved.Value(), "distortion-object");
    EXPECT_STREQ(saved.FirstChildElement("texture-id")->GetText(), "Water");
    EXPECT_STREQ(saved.FirstChildElement("rows-count")->GetText(), "8");
    EXPECT_STREQ(saved.FirstChildElement("cols-count")->GetText(), "9");
    EXPECT_STREQ(saved.FirstChildElement("amplitude")->GetText(), "4.000");
    EXPECT_STREQ(saved.FirstChildElement("animation-type")->GetText(), "FLAG");

    auto other = distortion("SPIRAL", 16, 16);
    // SPIRAL is not kept as a type of its own: it loads as OTHER and moves with that wave.
    EXPECT_EQ(other->getAnimationType(), DistortionObject::OTHER);
    const int before = countLogLines("Required value missing, element: distortion-object/amplitude");
    auto missing = loadObject<DistortionObject>(
        "<distortion-object><texture-id>Water</texture-id><rows-count>4</rows-count>"
        "<cols-count>4</cols-count><frequency>1</frequency></distortion-object>");
    EXPECT_EQ(countLogLines("Required value missing, element: distortion-object/amplitude"), before + 1);
    missing->update(0.1f);                             // still safe to run

    auto unknownTexture = loadObject<DistortionObject>(
        "<distortion-object><size>10 10</size><texture-id>Nope</texture-id><rows-count>4</rows-count>"
        "<cols-count>4</cols-count><amplitude>1</amplitude><frequency>1</frequency></distortion-object>");
    unknownTexture->render();
    // Unlike a displacement object without its sprite, this one still draws, with texture 0.
    EXPECT_EQ(platform.drawn.back().texture, 0u);
}

// The game's own start-up registering these is checked in test_application.
TEST_F(SurfaceTest, RegistrationAddsBothElementNames)
{
    DisplaceObject::registerSceneObjectType();
    DistortionObject::registerSceneObjectType();
    SceneObjectFactory* factory = SceneObjectFactory::instance();
    ASSERT_TRUE(factory->isRegistered("displace-object"));
    ASSERT_TRUE(factory->isRegistered("distortion-object"));
    // create() hands out a raw pointer that the caller owns. The casts below then prove that each
    // name builds its own class.
    std::unique_ptr<BasicObject> a(factory->create("displace-object"));
    std::unique_ptr<BasicObject> b(factory->create("distortion-object"));
    EXPECT_NE(dynamic_cast<DisplaceObject*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<DistortionObject*>(b.get()), nullptr);
}

// A sprite id that names no definition is bad data: logged, never asserted,
// and the object draws nothing.
TEST_F(SurfaceTest, DisplaceWithAnUnknownSpriteIsLoggedAndDrawsNothing)
{
    // The handler is passed as a plain function, so the lambda cannot capture and needs a static
    // counter. It is set to 0 by hand because a static keeps its value if the test runs again in
    // the same process.
    static int assertions = 0;
    assertions = 0;
    const AssertHandler previous = setAssertHandler([](const char*, const char*, int) { ++assertions; });
    const char* line = "draws nothing, unknown sprite definition: nosuch";
    const int before = countLogLines(line);
    auto object = loadObject<DisplaceObject>("<displace-object><size>100 40</size><sprite-id>nosuch</sprite-id>"
                                             "<displace-speed>1 0</displace-speed></displace-object>");
    // The handler is global, so the previous one goes back as soon as the load is over.
    setAssertHandler(previous);
    EXPECT_EQ(assertions, 0);
    EXPECT_EQ(countLogLines(line), before + 1);
    EXPECT_EQ(object->getSprite(), nullptr);
    object->update(1.0f);
    object->render();
    EXPECT_TRUE(platform.drawn.empty());
}

} // namespace
