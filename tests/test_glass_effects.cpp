// The glasses puzzle's pour and skip, the turned item and the mirrored
// board, the flower-pick colours, the painting brush and the collapse, on
// the board fixture with the game's own callbacks.

#include "BoardFixture.h"
#include "EffectTestSupport.h"

#include "BallEffects.h"
#include "BoardTurnEffects.h"
#include "ItemStateCallbacks.h"
#include "JournalCallbacks.h"
#include "LiquidEffects.h"
#include "Mask.h"
#include "PASavingManager.h"
#include "SceneEffects.h"
#include "SceneEventCallbacks.h"
#include "SceneObjectCallbacks.h"
#include "SpriteAnimation.h"
#include "Text.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using boardtest::BoardFixture;
using effect_test::calls;
using effect_test::logged;
using effect_test::recordCall;

// A log line that names the item and the file that defines its object.
bool loggedWithFile(const std::string& itemId)
{
    for (const std::string& line : qor::LogManager::instance()->getBufferAppender()->getLines())
        if (line.find("item: \"" + itemId + "\"") != std::string::npos && line.find(", file: ") != std::string::npos &&
            line.find("SCN_board.xml") != std::string::npos)
            return true;
    return false;
}

constexpr char kIgnoreEscape[] = "ActionSetIgnoreEscapeRequest";
constexpr char kCheckGlass[] = "ActionCheckGlassContent";

// One level unit is the configuration's height, 40; the empty level is its
// y, 400.
constexpr float kUnit = 40.0f;
constexpr float kEmpty = 400.0f;

std::string box(const std::string& id, float x, float y, float h = 40.0f)
{
    return "<graphic-object><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>40 " + std::to_string(h) + "</size><hotspot>0 0</hotspot></graphic-object>";
}

std::string sprite(const std::string& id, const std::string& spriteId, float x, float y, const std::string& extra = "")
{
    return "<sprite><id>" + id + "</id><sprite-id>" + spriteId + "</sprite-id><position>" + std::to_string(x) + " " +
           std::to_string(y) + "</position><size>40 40</size><hotspot>0 0</hotspot>" + extra + "</sprite>";
}

std::string itemXml(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

std::string state(int s)
{
    return "<state>" + std::to_string(s) + "</state>";
}

// The oil stream of a glass: a sprite whose mask starts at (0, -300).
std::string oil(const std::string& id, float x)
{
    return sprite(id, "SPR_oil", x, 0.0f,
                  "<mask><position>0 -300</position><size>20 300</size><texture-mask-id>TEX_oil</texture-mask-id>"
                  "</mask>");
}

class GlassEffectsTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        calls().clear();
        textures = {"TEX_oil", "TEX_red", "_08_MG_blue_berryImageMap", "_08_MG_blue_leaf3ImageMap",
                    "_08_MG_blue_jarImageMap", "TEX_brush_wide"};
        sprites = {{"SPR_oil", "TEX_oil"}, {"SPR_red", "TEX_red"}};
        soundIds = {LiquidEffects::kOilSound, SceneEventCallbacks::kQuakeSound};
        registerEffects({LiquidEffects::effects(), BoardTurnEffects::effects(), SceneEffects::effects(),
                         BallEffects::effects()});
        registerCallbacks({ItemStateCallbacks::callbacks(), SceneObjectCallbacks::callbacks(),
                           JournalCallbacks::callbacks(), SceneEventCallbacks::callbacks()});
        qor::CallbackManager::instance()->registerCallback(kIgnoreEscape, &recordCall<kIgnoreEscape>);
        // Three glasses: g1 selected, two units in it; g2 one unit of two;
        // g3 empty, four units deep. The scale and the glasses stand at the
        // empty level.
        const std::string glass = "<tags>gl_glass</tags>";
        defineScene(itemXml("gl_game_config") + itemXml("bad_game_config") + itemXml("g1", glass + state(1)) +
                        itemXml("g2", glass) + itemXml("g3", glass) + itemXml("g1_liquid", state(4)) +
                        itemXml("g2_liquid", state(2)) + itemXml("g3_liquid", state(4)) + itemXml("g1_oil") + itemXml("g2_oil") +
                        itemXml("g3_oil") + itemXml("gl_pump") + itemXml("brush") + itemXml("XQ_16_MG_object") +
                        itemXml("XQ_16_MG_static_3") + itemXml("XQ_16_MG_basket_back") + itemXml("turner") +
                        itemXml("m_a", "<groupItemId>m_group_a</groupItemId><tags>measured</tags>") +
                        itemXml("m_a_area") + itemXml("m_a_text") + itemXml("m_group_a", state(5)) + itemXml("flat_scale"),
                    box("gl_game_config", 0, kEmpty) + box("bad_game_config", 0, kEmpty, 0.0f) +
                        box("g1", 100, kEmpty) + box("g2", 200, kEmpty) + box("g3", 300, kEmpty) +
                        box("g1_liquid", 100, kEmpty - 2 * kUnit) + box("g2_liquid", 200, kEmpty - kUnit) +
                        box("g3_liquid", 300, kEmpty) + oil("g1_oil", 100) + oil("g2_oil", 200) + oil("g3_oil", 300) +
                        sprite("gl_pump", "SPR_red", 500, 100) + sprite("brush", "SPR_red", 0, 0) +
                        sprite("XQ_16_MG_object", "SPR_red", 0, 0) + sprite("XQ_16_MG_static_3", "SPR_red", 0, 0) +
                        sprite("XQ_16_MG_basket_back", "SPR_red", 0, 0) + sprite("turner", "SPR_red", 600, 600) +
                        box("m_a", 700, kEmpty - 3 * kUnit) + box("m_a_area", 700, kEmpty - 3 * kUnit - 10) +
                        "<text><id>m_a_text</id><text>?</text></text>" + box("flat_scale", 0, kEmpty, 0.0f) +
                        "<frame><id>mirror</id><position>500 500</position><size>200 200</size>"
                        "<background-sprite>SPR_red</background-sprite><children>" +
                        sprite("left_piece", "SPR_red", 450, 520) + sprite("right_piece", "SPR_red", 530, 490) +
                        "</children></frame>");
        SceneObjectFactory::instance()->registerCreator("text", []() -> qor::BasicObject* { return new qor::Text(); });
        startBoard();
        // Four frames, one unit an hour at 4 frames per second until a pour
        // retimes it.
        pump()->addAnimation(SpriteAnimation{4.0f, SpriteAnimation::kForward, {0, 1, 2, 3}},
                             LiquidEffects::kPumpAnimation);
        qor::pa::PASavingManager::peekInstance()->setAnimationInProgress(false);
        manager->setSaveStateEnabled(true); // changes are recorded for the journal
    }

    qor::Sprite* pump() const { return dynamic_cast<qor::Sprite*>(object("gl_pump")); }
    float y(const char* id) const { return object(id)->getPosition().y; }
    qor::Vector2 maskAt(const char* id) const { return object(id)->getMask()->getPosition(); }
    bool journalHeld() const { return qor::pa::PASavingManager::peekInstance()->isAnimationInProgress(); }
    // The pour into the liquid `target`, as the glasses' data plays it.
    bool pour(const char* target, const char* words = "gl_glass gl", const char* run = "pour")
    {
        EffectRegistry::Arguments arguments{object(target), const_cast<char*>(words)};
        EffectRegistry::instance()->playEffect(LiquidEffects::kGlassFill, run, false, &arguments, 2);
        return qor::ActionManager::instance()->hasCategory(run);
    }
    void play(const char* name, void* subject, const char* words, const char* run = "run")
    {
        EffectRegistry::Arguments arguments{subject, const_cast<char*>(words)};
        EffectRegistry::instance()->playEffect(name, run, false, &arguments, 2);
    }
    static bool running(const char* run) { return qor::ActionManager::instance()->hasCategory(run); }
};

// Amount 2 (g1 holds two units, g3 takes four): the source drops for 1 s,
// the target rises from 1.5 s to 2 s; both end on whole levels, the streams'
// masks come back, the pump plays its frames over 2.5 s, Escape is ignored
// and the journal held only while the pour runs.
TEST_F(GlassEffectsTest, APourMovesWholeLevelsOnItsTimetable)
{
    const qor::Vector2 sourceMask = maskAt("g1_oil");
    const qor::Vector2 targetMask = maskAt("g3_oil");
    ASSERT_TRUE(pour("g3_liquid"));
    EXPECT_TRUE(journalHeld());
    EXPECT_EQ(recorder.count(LiquidEffects::kOilSound), 1);
    ASSERT_NE(pump()->getCurrentAnimation(), nullptr);
    EXPECT_FLOAT_EQ(pump()->getAnimations().at(LiquidEffects::kPumpAnimation).fps, 4.0f / 2.5f);

    step(61); // just past 1 s: the source is down, the target not yet moved
    EXPECT_NEAR(y("g1_liquid"), kEmpty, 0.01f);
    EXPECT_FLOAT_EQ(y("g3_liquid"), kEmpty);
    EXPECT_NE(maskAt("g1_oil"), sourceMask); // the stream left the source
    step(28);                                // 1.48 s
    EXPECT_FLOAT_EQ(y("g3_liquid"), kEmpty);
    EXPECT_TRUE(journalHeld());

    settle("pour");
    EXPECT_FLOAT_EQ(y("g1_liquid"), kEmpty);
    EXPECT_FLOAT_EQ(y("g3_liquid"), kEmpty - 2 * kUnit);
    EXPECT_EQ(maskAt("g1_oil"), sourceMask);
    EXPECT_EQ(maskAt("g3_oil"), targetMask);
    EXPECT_EQ(calls(), (std::vector<std::string>{"ActionSetIgnoreEscapeRequest 1", "ActionSetIgnoreEscapeRequest 0"}));
    EXPECT_FALSE(journalHeld());
}

// The pour takes what the target has room for: g2 has one unit free.
TEST_F(GlassEffectsTest, APourStopsWhenTheTargetIsFull)
{
    ASSERT_TRUE(pour("g2_liquid"));
    settle("pour");
    EXPECT_FLOAT_EQ(y("g2_liquid"), kEmpty - 2 * kUnit);
    EXPECT_FLOAT_EQ(y("g1_liquid"), kEmpty - kUnit);
}

// Nothing to pour, or data it can't pour by: no graph, nothing moves; the
// bad data is logged with its item and file.
TEST_F(GlassEffectsTest, PoursThatCannotHappenMoveNothing)
{
    enum class Arrange { FullTarget, EmptySource, NoneSelected, Nothing };
    const struct {
        const char* why;
        const char* target;
        const char* words;
        Arrange arrange;
        const char* log; // "" when nothing is wrong with the data
        bool withFile;   // the log names an item and its file
    } cases[] = {
        {"into a full glass", "g2_liquid", "gl_glass gl", Arrange::FullTarget, "", false},
        {"from an empty glass", "g3_liquid", "gl_glass gl", Arrange::EmptySource, "", false},
        {"no glass selected", "g3_liquid", "gl_glass gl", Arrange::NoneSelected, "", false},
        {"into the selected glass itself", "g1_liquid", "gl_glass gl", Arrange::Nothing, "", false},
        {"a configuration without height", "g3_liquid", "gl_glass bad", Arrange::Nothing, "bad_game_config", true},
        {"one word", "g3_liquid", "gl_glass", Arrange::Nothing, "EffectGlassFill", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        item("g1")->setState(1);
        item("g2_liquid")->setState(2);
        object("g1_liquid")->setPosition(100, kEmpty - 2 * kUnit);
        if (c.arrange == Arrange::FullTarget)
            item("g2_liquid")->setState(1);
        if (c.arrange == Arrange::EmptySource)
            object("g1_liquid")->setPosition(100, kEmpty);
        if (c.arrange == Arrange::NoneSelected)
            item("g1")->setState(0);
        const float source = y("g1_liquid");
        const float target = y(c.target);
        EXPECT_FALSE(pour(c.target, c.words));
        step(120);
        EXPECT_FLOAT_EQ(y("g1_liquid"), source);
        EXPECT_FLOAT_EQ(y(c.target), target);
        EXPECT_FALSE(journalHeld());
        if (*c.log != '\0') {
            EXPECT_TRUE(c.withFile ? loggedWithFile(c.log) : logged(c.log));
        }
    }
    EXPECT_TRUE(calls().empty());
}

// A pour stopped half-way (its scene left, a game loaded) holds the journal
// no longer: the hold goes with its category, and saving was never off.
TEST_F(GlassEffectsTest, AStoppedPourLetsTheJournalGo)
{
    qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance();
    const bool enabled = saving->isSavingEnabled();
    ASSERT_TRUE(pour("g3_liquid"));
    step(30);
    EXPECT_TRUE(journalHeld());
    qor::ActionManager::instance()->removeCategory("pour");
    EXPECT_FALSE(journalHeld());
    EXPECT_EQ(saving->isSavingEnabled(), enabled);

    // A finished one too, and a new pour holds it again.
    ASSERT_TRUE(pour("g3_liquid"));
    EXPECT_TRUE(journalHeld());
    qor::ActionManager::instance()->finishCategory("pour");
    step();
    EXPECT_FALSE(journalHeld());
}

// A ball dropping into its hole holds the journal while it rolls and fades,
// and no longer once its roll is stopped half-way: nothing waits for an end
// that never comes.
TEST_F(GlassEffectsTest, AStoppedDropIntoAHoleLetsTheJournalGo)
{
    auto* ball = dynamic_cast<qor::Sprite*>(object("turner"));
    qor::Vector2 hole(100.0f, 100.0f);
    float seconds = 1.0f;
    std::vector<void*> arguments{ball, &hole, &seconds, const_cast<char*>("board")};
    EffectRegistry::instance()->playEffect(BallEffects::kMoveBallInHole, "drop", false, &arguments, 2);
    ASSERT_TRUE(running("drop"));
    step(20);
    EXPECT_TRUE(journalHeld());
    qor::ActionManager::instance()->removeCategory("drop");
    EXPECT_FALSE(journalHeld());

    EffectRegistry::instance()->playEffect(BallEffects::kMoveBallInHole, "drop", false, &arguments, 2);
    settle("drop");
    EXPECT_FALSE(journalHeld());
    EXPECT_FALSE(ball->isVisible());
}

// The skip drops the liquid to the glass's level, sets it exactly and asks
// for the content check with the area and the glass.
TEST_F(GlassEffectsTest, TheSkipSetsTheLevelExactlyAndChecksTheGlass)
{
    qor::CallbackManager::instance()->registerCallback(kCheckGlass, &recordCall<kCheckGlass>);
    play(LiquidEffects::kSkipLiquid, object("g3_liquid"), "0.5 3 g3 measured");
    step(15);
    EXPECT_LT(y("g3_liquid"), kEmpty);
    EXPECT_GT(y("g3_liquid"), kEmpty - 3 * kUnit);
    settle("run");
    EXPECT_FLOAT_EQ(y("g3_liquid"), kEmpty - 3 * kUnit);
    EXPECT_EQ(calls(), std::vector<std::string>{"ActionCheckGlassContent measured g3"});

    calls().clear();
    for (const char* words : {"0.5 3 nowhere measured", "0.5 3 g3", "0.5 3 flat_scale measured"}) {
        SCOPED_TRACE(words);
        play(LiquidEffects::kSkipLiquid, object("g2_liquid"), words);
        EXPECT_FALSE(running("run"));
    }
    EXPECT_TRUE(logged("nowhere"));
    EXPECT_TRUE(loggedWithFile("flat_scale"));
    EXPECT_FLOAT_EQ(y("g2_liquid"), kEmpty - kUnit);
    EXPECT_TRUE(calls().empty());
}

// The content check counts whole scale heights and sets the group item by
// the distance to the area; a scale without height is logged with its file
// and changes nothing, where it would have divided by zero.
TEST_F(GlassEffectsTest, TheContentCheckCountsLevelsAndRefusesAFlatScale)
{
    callback(kCheckGlass, "measured gl_game_config");
    EXPECT_EQ(dynamic_cast<qor::Text*>(object("m_a_text"))->getText(), std::string("3"));
    EXPECT_EQ(item("m_group_a")->getState(), 0); // 10 from its area, within half a height

    object("m_a")->setPosition(700, kEmpty - kUnit);
    callback(kCheckGlass, "measured gl_game_config");
    EXPECT_EQ(dynamic_cast<qor::Text*>(object("m_a_text"))->getText(), std::string("1"));
    EXPECT_EQ(item("m_group_a")->getState(), 1);

    item("m_group_a")->setState(5);
    callback(kCheckGlass, "measured flat_scale");
    EXPECT_TRUE(loggedWithFile("flat_scale"));
    EXPECT_EQ(dynamic_cast<qor::Text*>(object("m_a_text"))->getText(), std::string("1"));
    EXPECT_EQ(item("m_group_a")->getState(), 5);
}

// The item turns to the angle in radians over the duration, smoothed, and
// is queued for saving; words it can't read turn nothing.
TEST_F(GlassEffectsTest, AnItemTurnsToItsAngle)
{
    play(BoardTurnEffects::kRotateTo, item("turner"), "1.5 0.5");
    step(15);
    const float half = item("turner")->getRotation();
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.5f);
    settle("run");
    EXPECT_FLOAT_EQ(item("turner")->getRotation(), 1.5f);
    EXPECT_FLOAT_EQ(object("turner")->getRotation(), 1.5f);
    EXPECT_EQ(qor::pa::PASavingManager::peekInstance()->changedItems().count("turner"), 1u);

    for (const char* words : {"1.5", "up 0.5"}) {
        play(BoardTurnEffects::kRotateTo, item("turner"), words);
        EXPECT_FALSE(running("run"));
    }
    play(BoardTurnEffects::kRotateTo, nullptr, "1 1");
    EXPECT_FALSE(running("run"));
    EXPECT_TRUE(logged("paItem != NULL"));
    EXPECT_FLOAT_EQ(item("turner")->getRotation(), 1.5f);
}

// The data plays the turn on the item's graphic object: the item behind it
// turns. An object that is no item's is refused, not taken for an item.
TEST_F(GlassEffectsTest, TheDataTurnsAnItemThroughItsObject)
{
    play(BoardTurnEffects::kRotateTo, object("turner"), "-0.75 0.5");
    settle("run");
    EXPECT_FLOAT_EQ(item("turner")->getRotation(), -0.75f);
    EXPECT_FLOAT_EQ(object("turner")->getRotation(), -0.75f);

    qor::GraphicObject* loose = dynamic_cast<qor::gui::Frame*>(object("mirror"))->findById("left_piece");
    ASSERT_NE(loose, nullptr);
    play(BoardTurnEffects::kRotateTo, loose, "1 0.5");
    EXPECT_FALSE(running("run"));
    EXPECT_TRUE(logged("the subject is neither"));
    EXPECT_FLOAT_EQ(loose->getRotation(), 0.0f);
}

// Mode 1 sends each piece to its mirrored place and flips it and the
// background; mode 0 squashes and ends where it started; the journal is
// held only while a mirror runs, and let go when it is stopped.
TEST_F(GlassEffectsTest, ABoardIsMirroredAndHoldsTheJournalOnlyWhileItRuns)
{
    auto* frame = dynamic_cast<qor::gui::Frame*>(object("mirror"));
    ASSERT_NE(frame, nullptr);
    qor::GraphicObject* left = frame->findById("left_piece");
    qor::GraphicObject* right = frame->findById("right_piece");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    left->setRotation(0.25f);
    ASSERT_EQ(left->getPosition(), qor::Vector2(-50.0f, 20.0f)); // in the frame, about its place

    play(BoardTurnEffects::kFlipFrameContent, frame, "1 1.0");
    EXPECT_TRUE(journalHeld());
    step(30);
    EXPECT_LT(left->getScale().x, 0.9f); // squashed flat half-way
    settle("run");
    EXPECT_FALSE(journalHeld());
    EXPECT_EQ(left->getPosition(), qor::Vector2(50.0f, 20.0f));
    EXPECT_EQ(right->getPosition(), qor::Vector2(-30.0f, -10.0f));
    EXPECT_TRUE(left->isFlippedHorizontally());
    EXPECT_FALSE(left->isFlippedVertically());
    EXPECT_TRUE(frame->getBackgroundSprite()->isFlippedHorizontally());
    EXPECT_EQ(left->getScale(), qor::Vector2(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(left->getRotation(), -0.25f);

    play(BoardTurnEffects::kFlipFrameContent, frame, "0 1.0");
    settle("run");
    EXPECT_EQ(left->getPosition(), qor::Vector2(50.0f, 20.0f));
    EXPECT_TRUE(left->isFlippedHorizontally());
    EXPECT_EQ(left->getScale(), qor::Vector2(1.0f, 1.0f));

    play(BoardTurnEffects::kFlipFrameContent, frame, "2 1.0");
    step(10);
    qor::ActionManager::instance()->removeCategory("run");
    EXPECT_FALSE(journalHeld());

    for (const char* words : {"1", "one 1.0"}) {
        play(BoardTurnEffects::kFlipFrameContent, frame, words);
        EXPECT_FALSE(running("run"));
    }
    play(BoardTurnEffects::kFlipFrameContent, object("g1"), "1 1.0");
    EXPECT_FALSE(running("run"));
    EXPECT_TRUE(logged("needs a frame, object: \"g1\""));
}

// Exactly "RED", "BLUE" or "YELLOW" gives the nine items their pictures of
// that colour; anything else (lower case too) changes none and is logged.
// The items are queued for saving either way; missing ones are passed over.
TEST_F(GlassEffectsTest, TheFlowerPickColourChoosesThePictures)
{
    auto texture = [this](const char* id) {
        return std::string(dynamic_cast<qor::Sprite*>(object(id))->getTextureId());
    };
    callback("ActionFlowerPickSetTextures", "blue");
    EXPECT_EQ(texture("XQ_16_MG_object"), "TEX_red");
    EXPECT_TRUE(logged("colour: \"blue\""));
    callback("ActionFlowerPickSetTextures", "BLUE");
    EXPECT_EQ(texture("XQ_16_MG_object"), "_08_MG_blue_berryImageMap");
    EXPECT_EQ(texture("XQ_16_MG_static_3"), "_08_MG_blue_leaf3ImageMap");
    EXPECT_EQ(texture("XQ_16_MG_basket_back"), "_08_MG_blue_jarImageMap");
    const auto changed = qor::pa::PASavingManager::peekInstance()->changedItems();
    EXPECT_EQ(changed.count("XQ_16_MG_object"), 1u);
    EXPECT_EQ(changed.count("XQ_16_MG_basket_back"), 1u);
}

// The brush follows the pointer and takes the picture named.
TEST_F(GlassEffectsTest, ThePaintingBrushFollowsThePointerAndChangesItsPicture)
{
    platform.mouseX = 321.0f;
    platform.mouseY = 123.0f;
    callback("ActionPaintingMoveBrush", "brush");
    EXPECT_EQ(object("brush")->getPosition(), qor::Vector2(321.0f, 123.0f));
    callback("ActionPaintingSetTextureBrush", "brush TEX_brush_wide");
    EXPECT_STREQ(dynamic_cast<qor::Sprite*>(object("brush"))->getTextureId(), "TEX_brush_wide");
    EXPECT_EQ(qor::pa::PASavingManager::peekInstance()->changedItems().count("brush"), 1u);

    callback("ActionPaintingMoveBrush", "no_brush");
    callback("ActionPaintingSetTextureBrush", "g1 TEX_brush_wide");
    callback("ActionPaintingSetTextureBrush", "brush");
    EXPECT_TRUE(logged("names no item, item: \"no_brush\""));
    EXPECT_TRUE(loggedWithFile("g1"));
    EXPECT_STREQ(dynamic_cast<qor::Sprite*>(object("brush"))->getTextureId(), "TEX_brush_wide");
}

// One of the game's own locations shown: the quake sounds and the shake
// plays under its fixed run name. With none shown the quake still sounds at
// every call, nothing shakes, and the loop that calls the collapse goes on.
// Neither reads more: a scene named in the words is no location, and the
// loop takes exactly its two waits.
TEST_F(GlassEffectsTest, TheCollapseShakesOnlyALocationShownAndTheQuakeSoundsAlways)
{
    callback("ActionCollapseFindScene", boardtest::kScene);
    EXPECT_EQ(recorder.count(SceneEventCallbacks::kQuakeSound), 1);
    EXPECT_FALSE(running(SceneEventCallbacks::kCollapseEvents));
    recorder.clear();
    play("EffectCollapse", nullptr, "0.5 0.5 board", "EffectCollapseWords");
    ASSERT_TRUE(settle("EffectCollapseWords")); // nothing loops
    EXPECT_EQ(recorder.count(SceneEventCallbacks::kQuakeSound), 0);
    EXPECT_TRUE(logged("EffectCollapse needs a shortest and a longest wait in seconds: exactly 2 words wanted, 3 given"));

    stopBoard();
    sceneId = "scene_XQ_06_LVL_spare_parts";
    startBoard();
    recorder.clear();
    callback("ActionCollapseFindScene", "");
    EXPECT_EQ(recorder.count(SceneEventCallbacks::kQuakeSound), 1);
    EXPECT_TRUE(running(SceneEventCallbacks::kCollapseEvents));
    settle(SceneEventCallbacks::kCollapseEvents);
    // The shake names the location by its adventure scene, which the camera's
    // callback at its end finds.
    EXPECT_FALSE(logged("ActionSetCameraPosViaSceneID"));
    EXPECT_FALSE(logged("EffectCollapseEvents"));

    recorder.clear();
    play("EffectCollapse", nullptr, "0.5 0.5", "EffectCollapseHere");
    ASSERT_TRUE(stepUntil([this] { return recorder.count(SceneEventCallbacks::kQuakeSound) == 2; }));
    EXPECT_TRUE(running("EffectCollapseHere"));

    scenes->setSceneVisible(sceneId, false);
    settle(SceneEventCallbacks::kCollapseEvents);
    recorder.clear();
    callback("ActionCollapseFindScene", "");
    EXPECT_EQ(recorder.count(SceneEventCallbacks::kQuakeSound), 1);
    EXPECT_FALSE(running(SceneEventCallbacks::kCollapseEvents));
    ASSERT_TRUE(stepUntil([this] { return recorder.count(SceneEventCallbacks::kQuakeSound) == 2; }));
    EXPECT_TRUE(running("EffectCollapseHere"));
    EXPECT_FALSE(running(SceneEventCallbacks::kCollapseEvents));
}

} // namespace
