// Sprites: definitions, animation steps, frames and cells, hostile saved
// state, drawing through the quad, colours, picking and save.

#include "DistortionMesh.h"
#include "RecordingPlatform.h"
#include "ResourceManager.h"
#include "SceneManager.h"
#include "SceneTestFiles.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "SpriteQuad.h"
#include "TextureRegistry.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

using namespace qor;

namespace {

// Grid matches the 32 by 32 fixture image with 4 by 4 cells of 8 texels. Cols3 has a resource id
// that the resource list does not hold and gives no texture size, so its tests rely on cell
// numbers alone. Empty leaves out rows and columns to exercise a grid without a cell count.
const char* kTextures = "<textures>"
                        "<texture><id>Grid</id><resource-id>gridImage</resource-id><rows>4</rows><columns>4</columns>"
                        "<cell-width>8</cell-width><cell-height>8</cell-height><texture-width>32</texture-width>"
                        "<texture-height>32</texture-height></texture>"
                        "<texture><id>Cols3</id><resource-id>none</resource-id><rows>3</rows><columns>3</columns>"
                        "<cell-width>64</cell-width><cell-height>32</cell-height></texture>"
                        "<texture><id>Empty</id><resource-id>gridImage</resource-id><cell-width>8</cell-width>"
                        "<cell-height>8</cell-height></texture>"
                        "</textures>";

// Good entries are mixed with ones the loader has to drop or repair: a second door, a second walk,
// a sprite and an animation without an id, a sprite without a texture, a doubled blank between
// cells, and negative numbers. The counts and cells in the first test depend on this exact text,
// so a change here has to be carried over there.
const char* kSprites = "<sprites>"
                       "<sprite><id>door</id><texture>Cols3</texture></sprite>"
                       "<sprite><id>walker</id><texture>Grid</texture>"
                       "<animation><id>walk</id><fps>10</fps><loop>1</loop><cells>0 1 2 3</cells></animation>"
                       "<animation><id>idle</id><fps>10</fps><loop>0</loop><cells>3 4 5</cells></animation>"
                       "<animation><id>gap</id><fps>5</fps><loop>true</loop><cells>1  2</cells></animation>"
                       "<animation><id>walk</id><fps>1</fps><cells>9</cells></animation>"
                       "<animation><id>still</id><fps>0</fps><cells>7</cells></animation>"
                       "<animation><id>neg</id><fps>-3</fps><cells>-2 5</cells></animation>"
                       "<animation><fps>3</fps><cells>1</cells></animation>"
                       "</sprite>"
                       "<sprite><id>door</id><texture>Grid</texture></sprite>"
                       "<sprite><texture>Grid</texture></sprite>"
                       "<sprite><id>notex</id></sprite>"
                       "<sprite><id>empty</id><texture>Empty</texture>"
                       "<animation><id>spin</id><fps>30</fps><loop>1</loop><cells>0 5 9</cells></animation>"
                       "</sprite>"
                       "</sprites>";

// Every test gets fresh fixture files and its own RecordingPlatform, so platform.drawn starts
// empty and holds the quads in the order they were rendered. The managers are shared singletons
// instead, which is why TearDown has to empty them, or definitions would leak into the next test.
class SpritesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cell 0 of the grid: the left half opaque, the right half clear;
        // every other texel opaque.
        std::vector<std::uint32_t> pixels(32 * 32, 0xFF00FF00u);
        // Only the alpha is cleared here, for x 4 to 7 in rows 0 to 7. The alpha picking test
        // relies on this split down the middle of cell 0.
        for (int y = 0; y < 8; ++y)
            for (int x = 4; x < 8; ++x)
                pixels[y * 32 + x] = 0x0000FF00u;
        files.writePng("grid.png", 32, 32, pixels);
        ResourceManager::instance()->loadResourceList(files.resourcesXml({{"gridImage", "grid.png"}}).c_str());
        loadTextureDefinitions(files.writeText("textures.xml", kTextures).c_str());
        definitions()->load(files.writeText("sprites.xml", kSprites).c_str());
    }
    void TearDown() override
    {
        definitions()->clear();
        deleteAllTextures();
        ResourceManager::instance()->clear();
    }
    static SpriteDefinitionManager* definitions() { return SpriteDefinitionManager::instance(); }
    // The caller owns the sprite; an unknown name gives an empty pointer, so tests that go on to
    // use the result need a name from kSprites.
    std::unique_ptr<Sprite> make(const char* name) { return std::unique_ptr<Sprite>(definitions()->createSprite(name)); }

    SceneTestFiles files;
    RecordingPlatform platform;
};

// The document owns its elements, so the caller has to keep it alive for as long as it uses
// RootElement().
std::unique_ptr<TiXmlDocument> parse(const std::string& xml)
{
    auto doc = std::make_unique<TiXmlDocument>();
    doc->Parse(xml.c_str());
    return doc;
}

// A missing child and a child without text both give null, which EXPECT_STREQ reports as a
// mismatch instead of reading through it.
const char* childText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    return child != nullptr && child->GetText() != nullptr ? child->GetText() : nullptr;
}

// ---- definitions -------------------------------------------------------------------

TEST_F(SpritesTest, DefinitionsReadCellsLoopsAndFirstNames)
{
    // Six sprite elements leave three: the second door, the one without an id and the one without
    // a texture are dropped.
    EXPECT_EQ(definitions()->size(), 3u); // door, walker, empty
    // The first door wins; the later one with the same id names Grid.
    EXPECT_EQ(definitions()->find("door")->textureId, "Cols3");
    const auto& animations = definitions()->find("walker")->animations;
    // Seven animation elements leave five, since the second walk and the one without an id are
    // dropped. The walk row below, with four cells at 10 fps, shows that the first one was kept.
    EXPECT_EQ(animations.size(), 5u);
    struct Case {
        const char* name;
        std::vector<std::int32_t> cells;
        bool loops;
        float fps;
    };
    const Case cases[] = {{"walk", {0, 1, 2, 3}, true, 10},
                          {"idle", {3, 4, 5}, false, 10},
                          {"gap", {1, 0, 2}, false, 5}, // two blanks give a 0; "true" is no number
                          {"still", {7}, false, 0},
                          {"neg", {0, 5}, false, 0}}; // bad fps kept as 0, negative cells as 0
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpriteAnimation& a = animations.at(c.name);
        EXPECT_EQ(a.cells, c.cells);
        EXPECT_EQ(a.loops(), c.loops);
        EXPECT_EQ(a.fps, c.fps);
    }
    EXPECT_EQ(make("nothing"), nullptr);
}

// Cells that are no cell number show cell 0 in their place, with one line
// per animation naming its element, the values and the file; a cell with
// text after its number is that number, with one warning of the same shape.
TEST_F(SpritesTest, CellsThatAreNoCellNumberReadAsZeroWithALine)
{
    // The log buffer is emptied first, so lines from the fixture's own load cannot add to the
    // counts below.
    LogManager::instance()->getBufferAppender()->clear();
    definitions()->load(files
                            .writeText("bad.xml", "<sprites><sprite><id>odd</id><texture>Grid</texture><animation>"
                                                  "<id>run</id><fps>5</fps><cells>1 x 2 -3 99999999999 4.5 3</cells>"
                                                  "</animation></sprite></sprites>")
                            .c_str());
    ASSERT_NE(definitions()->find("odd"), nullptr);
    // Each bad value keeps its place in the list, so the later cells do not shift: x, -3 and the
    // number too large for 32 bits become 0, while 4.5 becomes 4.
    EXPECT_EQ(definitions()->find("odd")->animations.at("run").cells, (std::vector<std::int32_t>{1, 0, 2, 0, 0, 4, 3}));
    const std::string logger = "QOR_Logger.SpriteDefinitionManager - ";
    EXPECT_EQ(countLogLines("ERROR - " + logger + "Cells that are no cell number read as 0, element: animation/cells, "
                            "sprite: odd, animation: run, values: \"x\", \"-3\", \"99999999999\", file: " +
                            files.path("bad.xml")),
              1);
    EXPECT_EQ(countLogLines("WARN - " + logger + "Cells read as sscanf reads them, element: animation/cells, sprite: "
                            "odd, animation: run, values: \"4.5\" read as 4, the text after it ignored, file: " +
                            files.path("bad.xml")),
              1);
}

// The last animation goes by sorted name, not by place in the file: gap, idle, neg, still, walk.
// The size of 8 by 8 is that of one Grid cell.
TEST_F(SpritesTest, CreatedSpriteHasTheLastAnimationByNameSelectedAndStill)
{
    auto walker = make("walker");
    ASSERT_NE(walker, nullptr);
    EXPECT_STREQ(walker->getSpriteId(), "walker");
    EXPECT_STREQ(walker->getCurrentAnimationId(), "walk");
    EXPECT_FALSE(walker->isPlaying());
    EXPECT_EQ(walker->getFrame(), 0);
    EXPECT_EQ(walker->getSize(), Vector2(8, 8));

    // Applying keeps records the sprite already holds.
    SpriteAnimation own;
    // This walk differs from the definition's in both speed and cells, so finding cell 15
    // afterwards proves that applyDefinition did not overwrite it, although it did set the
    // texture.
    own.fps = 2;
    own.cells = {15};
    Sprite other(4.0f, 4.0f);
    other.addAnimation(own, "walk");
    ASSERT_TRUE(definitions()->applyDefinition("walker", &other));
    EXPECT_EQ(other.getAnimations().at("walk").cells, std::vector<std::int32_t>{15});
    EXPECT_STREQ(other.getTextureId(), "Grid");
    EXPECT_FALSE(definitions()->applyDefinition("nothing", &other));
}

// ---- animation and frames ----------------------------------------------------------

TEST_F(SpritesTest, LongStepAdvancesSeveralCells)
{
    auto walker = make("walker");
    // Selecting an animation does not start it; play() does, and shows its first cell, which is 3
    // for idle.
    walker->setAnimation("idle");
    walker->play();
    EXPECT_EQ(walker->getFrame(), 3);
    // At 10 fps a cell lasts 0.1 s, so 0.25 s passes two cells, from 3 over 4 to 5, and leaves
    // 0.05 s until the next change.
    walker->update(0.25f);
    EXPECT_EQ(walker->getFrame(), 5);
    EXPECT_NEAR(walker->getNextFrameTime(), 0.05f, 1e-5);
    // This step uses up the remaining 0.05 s on the last cell. The play index stays at 2 and does
    // not run past the three cells.
    walker->update(0.1f);
    EXPECT_FALSE(walker->isPlaying()); // a one-shot ends on its last cell
    EXPECT_EQ(walker->getFrame(), 5);
    EXPECT_EQ(walker->getPlayIndex(), 2);
}

TEST_F(SpritesTest, FixedStepsLoopAndWrap)
{
    auto walker = make("walker");
    walker->play(); // walk: 0 1 2 3, looping at 10 fps
    std::vector<std::int32_t> shown;
    // The 30 steps add up to 480 ms, enough for four changes at 10 fps and short of the fifth at
    // 500 ms. Only changes are recorded, so the list ends with the wrap back to 0.
    for (int step = 0; step < 30; ++step) { // 30 steps of 16 ms
        walker->update(0.016f);
        if (shown.empty() || shown.back() != walker->getFrame())
            shown.push_back(walker->getFrame());
    }
    EXPECT_EQ(shown, (std::vector<std::int32_t>{0, 1, 2, 3, 0}));
    EXPECT_TRUE(walker->isPlaying());
}

TEST_F(SpritesTest, FramesAreClampedAndCellsMapToTheGrid)
{
    auto walker = make("walker");
    // Grid has 4 * 4 = 16 cells, so frames are held to 0 to 15 at both ends.
    walker->setFrame(100);
    EXPECT_EQ(walker->getFrame(), 15);
    walker->setFrame(-3);
    EXPECT_EQ(walker->getFrame(), 0);
    walker->play();
    walker->setFrame(9);
    EXPECT_EQ(walker->getFrame(), 0); // ignored while playing

    auto door = make("door");
    // With three columns, cell 7 lies in row 7 / 3 = 2 and column 7 % 3 = 1. Cells are 64 by 32,
    // so its corner is x = 1 * 64 and y = 2 * 32, both 64.
    door->showCell(7);
    float x, y, w, h;
    door->getTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(Vector2(x, y), Vector2(64, 64));
    EXPECT_EQ(Vector2(w, h), Vector2(64, 32));
}

// Each case loads a damaged state and then runs update, setFrame, pick and render with extreme
// steps. After each step the play index must lie inside the cell list, and a sprite without cells
// must not be playing.
TEST_F(SpritesTest, HostileSavedStatesReturnPromptlyAndStayInside)
{
    struct Case {
        const char* what;
        const char* sprite;
        const char* children;
    };
    const Case cases[] = {
        {"zero frame time", "walker", "<current-animation-id>walk</current-animation-id><frame-time>0</frame-time>"},
        {"negative frame time", "walker",
         "<current-animation-id>walk</current-animation-id><frame-time>-1</frame-time>"},
        {"nan frame time", "walker", "<current-animation-id>walk</current-animation-id><frame-time>nan</frame-time>"},
        {"tiny frame time", "walker",
         "<current-animation-id>walk</current-animation-id><frame-time>1e-30</frame-time>"},
        {"far negative countdown", "walker",
         "<current-animation-id>walk</current-animation-id><next-frame-time>-1e30</next-frame-time>"},
        {"nan countdown", "walker",
         "<current-animation-id>walk</current-animation-id><next-frame-time>nan</next-frame-time>"},
        {"negative play index", "walker",
         "<current-animation-id>walk</current-animation-id><play-index>-5</play-index>"},
        {"play index past the end", "walker",
         "<current-animation-id>idle</current-animation-id><play-index>99999</play-index>"},
        {"playing without animation", "door", "<playing>1</playing><play-index>-7</play-index>"},
        {"negative frame", "walker", "<frame>-9</frame>"},
        {"zero fps animation", "walker", "<current-animation-id>still</current-animation-id>"},
        {"grid without rows or columns", "empty", "<current-animation-id>spin</current-animation-id><frame>77</frame>"},
        {"unknown animation", "walker", "<current-animation-id>fly</current-animation-id>"},
    };
    // A step of 1e30 rules out taking off one frame time after another: at that size a float does
    // not change when 0.1 is subtracted, so such a loop would not end. NAN fails every ordered
    // comparison, so it can slip past a plain range check.
    const float steps[] = {0.016f, 1e30f, NAN, -1e30f, 0.5f, 3.4e38f, 1e-7f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sprite = make(c.sprite);
        auto doc = parse(std::string("<sprite>") + c.children + "</sprite>");
        const auto start = std::chrono::steady_clock::now();
        sprite->load(doc->RootElement());
        for (float dt : steps) {
            sprite->update(dt);
            sprite->setFrame(1000);
            sprite->pick(0, 0, GraphicObject::PICK_ALPHA);
            sprite->render();
            const SpriteAnimation* a = sprite->getCurrentAnimation();
            if (a != nullptr && !a->cells.empty()) {
                EXPECT_GE(sprite->getPlayIndex(), 0);
                EXPECT_LT(sprite->getPlayIndex(), static_cast<std::int32_t>(a->cells.size()));
            }
            EXPECT_FALSE(sprite->isPlaying() && (a == nullptr || a->cells.empty()));
        }
        // The limit covers the load and all seven steps of one case, so work that grows with the
        // length of the step shows up here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

// A saved value that is there but cannot be read is one line naming the
// element and the value; the sprite keeps what it had.
TEST_F(SpritesTest, UnreadableSavedValuesAreLoggedOnceAndKept)
{
    const struct {
        const char* child;
        const char* value;
    } cases[] = {
        {"playing", "yes"},   {"play-index", "second"}, {"frame", "first"},
        {"transparent-pick", "maybe"}, {"tex-rect-size", "8"},     {"visible", "shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        auto sprite = make("walker");
        // Frame 2 is not the default, so a load that fell back to 0 would be told apart from one
        // that kept the old value.
        sprite->setFrame(2);
        const std::string xml = std::string("<sprite><") + c.child + ">" + c.value + "</" + c.child + "></sprite>";
        auto doc = parse(xml);
        const std::string line = std::string("element: sprite/") + c.child + ", value: \"" + c.value + "\"";
        // Lines from earlier tests may still be in the log, so the test compares the count before
        // and after the load.
        const int before = countLogLines(line);
        const bool playing = sprite->isPlaying();
        const std::int32_t index = sprite->getPlayIndex();
        const bool transparent = sprite->isTransparentPick();
        sprite->load(doc->RootElement());
        EXPECT_EQ(countLogLines(line), before + 1);
        EXPECT_EQ(sprite->isPlaying(), playing);
        EXPECT_EQ(sprite->getPlayIndex(), index);
        EXPECT_EQ(sprite->getFrame(), 2);
        EXPECT_EQ(sprite->isTransparentPick(), transparent);
        EXPECT_TRUE(sprite->isVisible());
    }
}

// ---- drawing -------------------------------------------------------------------------

TEST_F(SpritesTest, QuadCoversSizeTimesScaleAroundTheHotspot)
{
    // The hotspot is the middle of the cell, so a 16 by 16 sprite at (100, 50) reaches 8 to each
    // side: x from 92 to 108 and y from 42 to 58. The cell is only 8 texels wide, so the quad is
    // drawn at twice its size.
    auto walker = make("walker");
    walker->setSize(16, 16);
    walker->setPosition(100, 50);
    walker->setFrame(5);
    walker->setRenderProperties(2, 2, 4, 1, false);
    walker->setColor(0x80FF0000u);
    walker->render();
    ASSERT_EQ(platform.drawn.size(), 1u);
    const RenderQuad& q = platform.drawn[0];
    EXPECT_FLOAT_EQ(q.vertices[0].x, 92);
    EXPECT_FLOAT_EQ(q.vertices[0].y, 42);
    EXPECT_FLOAT_EQ(q.vertices[2].x, 108);
    EXPECT_FLOAT_EQ(q.vertices[2].y, 58);
    EXPECT_FLOAT_EQ(q.vertices[0].u, 8.0f / 32); // cell 5: column 1, row 1
    EXPECT_FLOAT_EQ(q.vertices[2].v, 16.0f / 32);
    EXPECT_EQ(q.state, (QuadRenderState{2, 2, 4, 1, false}));
    for (const QuadVertex& v : q.vertices)
        EXPECT_EQ(v.colour, 0x80FF0000u);

    walker->setFlipHorizontal(true);
    // A flip is carried as a negative x scale. Corner 0 therefore moves from 92 to 108, while the
    // hotspot stays at 100.
    EXPECT_LT(walker->getQuadScale().x, 0);
    walker->render();
    EXPECT_FLOAT_EQ(platform.drawn[1].vertices[0].x, 108); // mirrored about the hotspot
}

TEST_F(SpritesTest, SceneTintReplacesOrMultipliesCornerColours)
{
    auto walker = make("walker");
    walker->setVertexColor(0xFFFF0000u, 2);
    SceneManager::instance()->pushTint(0x80FFFFFFu);
    walker->setColor(0xFFFFFFFFu);
    // Corner 2 is made red again after setColor, so four corners in the plain tint show that the
    // tint replaced the corner colour of a white sprite.
    walker->setVertexColor(0xFFFF0000u, 2);
    walker->render();
    for (const QuadVertex& v : platform.drawn.back().vertices)
        EXPECT_EQ(v.colour, 0x80FFFFFFu);
    // With a sprite colour other than white, the tint is multiplied with it at each corner.
    walker->setColor(0xFF808080u);
    walker->render();
    for (const QuadVertex& v : platform.drawn.back().vertices)
        EXPECT_EQ(v.colour, multiplyArgb(0x80FFFFFFu, 0xFF808080u));
    // The tint stack belongs to the SceneManager singleton, so a tint left on it would colour the
    // sprites of later tests.
    SceneManager::instance()->popTint();
}

TEST_F(SpritesTest, AlphaPickingFollowsTheMirroredHotspot)
{
    auto walker = make("walker");
    // With the hotspot at the corner, the unflipped cell spans x from 0 to 8: 1 is opaque, 6 is in
    // the clear half and 9 is outside. Flipping moves the cell to the other side of the hotspot,
    // so 1, a hit before, now misses.
    walker->setHotspot(0, 0);
    walker->setCollisionPolygon({});
    struct Case {
        bool flipped;
        float x;
        bool hit;
    };
    const Case cases[] = {{false, 1, true}, {false, 6, false}, {false, 9, false},
                          {true, -7, true}, {true, -2, false}, {true, 1, false}};
    for (const Case& c : cases) {
        walker->setFlipHorizontal(c.flipped);
        EXPECT_EQ(walker->pick(c.x, 4, GraphicObject::PICK_ALPHA), c.hit) << c.flipped << " " << c.x;
        EXPECT_EQ(walker->hitTest(c.x, 4), c.hit); // an empty polygon picks by alpha
    }
    // A sprite built without a texture has no alpha to read, so the pick reports a miss.
    Sprite bare(8.0f, 8.0f);
    EXPECT_FALSE(bare.pick(0, 0, GraphicObject::PICK_ALPHA));
}

// ---- save and load -------------------------------------------------------------------

TEST_F(SpritesTest, UntouchedSpriteSavesOnlyItsPosition)
{
    auto door = make("door");
    // The element starts without a name because save() sets it to sprite itself.
    TiXmlElement saved("");
    door->save(&saved);
    EXPECT_STREQ(saved.Value(), "sprite");
    EXPECT_STREQ(childText(saved, "sprite-id"), "door");
    EXPECT_STREQ(childText(saved, "playing"), "0");
    EXPECT_STREQ(childText(saved, "tex-rect-offset"), "0.000 0.000");
    EXPECT_STREQ(childText(saved, "tex-rect-size"), "64.000 32.000");
    // The door has no animation and stands on frame 0, so none of these elements is written; a
    // reader has to take a missing frame as 0.
    for (const char* absent : {"texture-id", "frame-time", "current-animation-id", "frame", "animation-id"})
        EXPECT_EQ(saved.FirstChildElement(absent), nullptr) << absent;
}

TEST_F(SpritesTest, SavedAnimationResumesWhereItStopped)
{
    auto original = make("walker");
    original->play();
    // After 0.23 s at 10 fps the walk stands on its third cell with 0.07 s to go, so the save has
    // to carry the countdown as well as the index.
    original->update(0.23f);
    TiXmlElement saved("");
    original->save(&saved);

    auto restored = make("walker");
    restored->load(&saved);
    EXPECT_EQ(restored->getFrame(), original->getFrame());
    EXPECT_EQ(restored->getPlayIndex(), original->getPlayIndex());
    EXPECT_TRUE(restored->isPlaying());
    // The ten steps cover 160 ms, and the cell changes after about 70 ms. A restored sprite that
    // began a full 0.1 s anew would change two steps late and fail here.
    for (int i = 0; i < 10; ++i) {
        original->update(0.016f);
        restored->update(0.016f);
        EXPECT_EQ(restored->getFrame(), original->getFrame());
    }
}

// A record leaves a frame and a play index of 0 out: read over a sprite
// that moved on since (a journal replayed over a full save whose page
// counter stood further on), it shows the first again; a definition that
// leaves them out leaves them be.
TEST_F(SpritesTest, ASavedRecordWithoutAFrameShowsTheFirstOverASpriteMovedOn)
{
    for (const char* name : {"door", "walker"}) {
        SCOPED_TRACE(name);
        TiXmlElement record("");
        // The temporary sprite is gone after this statement; the record keeps its own copy of what
        // was saved.
        make(name)->save(&record);
        ASSERT_EQ(record.FirstChildElement("frame"), nullptr);
        ASSERT_EQ(record.FirstChildElement("play-index"), nullptr);
        auto restored = make(name);
        // The door has no animation and can only be moved by setFrame. The walker is moved by
        // playing, so that its play index leaves 0 too, and stop() keeps that index.
        if (std::string(name) == "walker") {
            restored->play();
            restored->update(0.23f);
            restored->stop();
            ASSERT_NE(restored->getPlayIndex(), 0);
        } else {
            restored->setFrame(5);
        }
        ASSERT_NE(restored->getFrame(), 0);
        // This object has to be alive during load(): while it exists, a missing frame or play
        // index is read as 0. It ends with each round of the loop, so the definition below is read
        // without it.
        const SavedRecordRead reading;
        restored->load(&record);
        EXPECT_EQ(restored->getFrame(), 0);
        EXPECT_EQ(restored->getPlayIndex(), 0);
    }
    // A definition names no animation here, so nothing restarts the sprite.
    auto counter = make("door");
    counter->setFrame(5);
    TiXmlElement definition("sprite");
    counter->load(&definition);
    EXPECT_EQ(counter->getFrame(), 5);
}

// ---- quad and mesh -------------------------------------------------------------------

TEST_F(SpritesTest, SpriteQuadTextureRectanglesFlipsAndCorners)
{
    // The texture is 128 by 128, so the rectangle from 64 to 128 across and 0 to 32 down gives u
    // from 0.5 to 1 and v up to 0.25.
    const TextureHandle texture = platform.createTexture(128, 128, false);
    SpriteQuad quad(texture, 64, 0, 64, 32);
    EXPECT_FLOAT_EQ(quad.mQuad.vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(quad.mQuad.vertices[2].u, 1.0f);
    EXPECT_FLOAT_EQ(quad.mQuad.vertices[2].v, 0.25f);
    EXPECT_EQ(quad.mQuad.addressU, 0);
    // The right edge is now 96 + 64 = 160, past the 128 texels, so u has to wrap. The rectangle
    // stays inside downwards, so v does not.
    quad.setTextureRect(96, 0, 64, 32);
    EXPECT_EQ(quad.mQuad.addressU, 1); // past the edge: wrap
    EXPECT_EQ(quad.mQuad.addressV, 0);
    quad.setTextureRect(64, 0, 64, 32);

    quad.setHotspot(32, 16);
    // The hotspot lands on the given point, so corner 0 is at 100 - 32 = 68 and 100 - 16 = 84.
    quad.render(100, 100);
    EXPECT_FLOAT_EQ(platform.drawn.back().vertices[0].x, 68);
    EXPECT_FLOAT_EQ(platform.drawn.back().vertices[0].y, 84);

    quad.setFlip(true, false, true);
    EXPECT_FLOAT_EQ(quad.mQuad.vertices[0].u, 1.0f);
    EXPECT_FLOAT_EQ(quad.mQuad.vertices[1].u, 0.5f);
    float hx, hy;
    quad.getHotspot(&hx, &hy);
    EXPECT_FLOAT_EQ(hx, 32); // mirrored for the flips in force before the call
    // Flips are set, not toggled: the same call again leaves u mirrored. The hotspot at 32 is the
    // middle of the width of 64, so mirroring cannot move it.
    quad.setFlip(true, false, true);
    EXPECT_FLOAT_EQ(quad.mQuad.vertices[0].u, 1.0f);
    quad.setHotspot(10, 0);
    // The previous call left the x flip and the mirrored hotspot in force, so this one turns 10
    // into 64 - 10 = 54, although it asks for no mirroring itself.
    quad.setFlip(true, false, false);
    quad.getHotspot(&hx, &hy);
    EXPECT_FLOAT_EQ(hx, 54);

    quad.setFlip(false, false, false);
    quad.setHotspot(0, 0);
    quad.renderEx(0, 0, 0, 2, 0);
    EXPECT_FLOAT_EQ(platform.drawn.back().vertices[2].x, 128);
    EXPECT_FLOAT_EQ(platform.drawn.back().vertices[2].y, 64); // vscale 0 takes hscale

    // The factors are x and y pairs for corners 0 to 3, as fractions of the quad. Corners 0 and 3
    // move to half the width, x = 32, and u moves with them, halfway from 0.5 to 1.
    const float factors[8] = {0.5f, 0, 1, 0, 1, 1, 0.5f, 1};
    quad.enableCornerOffsets();
    quad.setCornerOffsets(factors);
    quad.render(0, 0);
    const RenderQuad& d = platform.drawn.back();
    EXPECT_FLOAT_EQ(d.vertices[0].x, 32);
    EXPECT_FLOAT_EQ(d.vertices[3].x, 32);
    EXPECT_FLOAT_EQ(d.vertices[0].u, 0.75f); // the right half of the texture follows
    EXPECT_FLOAT_EQ(d.vertices[1].x, 64);
}

TEST_F(SpritesTest, DistortionMeshGrid)
{
    DistortionMesh mesh;
    mesh.setTextureRect(0, 0, 300, 150);
    // The mesh has 16 by 16 vertices and so 15 cells each way: 300 / 15 = 20 and 150 / 15 = 10.
    EXPECT_FLOAT_EQ(mesh.getCellWidth(), 20);
    EXPECT_FLOAT_EQ(mesh.getCellHeight(), 10);
    EXPECT_FLOAT_EQ(mesh.vertex(15, 15).x, 300);
    EXPECT_FLOAT_EQ(mesh.vertex(15, 15).y, 150);
    mesh.vertex(3, 3).x += 5;
    // clear() puts every vertex back on the grid, which undoes the shift of 5: column 3 is at 3 *
    // 20 = 60 again. Its argument becomes the z value.
    mesh.clear(0.25f);
    EXPECT_FLOAT_EQ(mesh.vertex(3, 3).x, 60);
    EXPECT_FLOAT_EQ(mesh.vertex(3, 3).z, 0.25f);
    mesh.render(10, 0);
    // One quad is drawn per cell, 15 * 15 = 225. The last one ends at vertex (15, 15), which is at
    // 300 and is drawn at 310 because of the x offset of 10.
    EXPECT_EQ(platform.drawn.size(), 225u);
    EXPECT_FLOAT_EQ(platform.drawn.back().vertices[2].x, 310);
}

} // namespace
