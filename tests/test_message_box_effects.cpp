// The message-box and hint-box effects on the fixture game with a fixed
// step: shows and hides with and without the HUD sliding out of the way, the
// reward overlay, the timed and the held-open HUD hint box with its waves and
// sound wave, the boxes that block the hint button, and argument lists
// without a box.

#include "ActionCallback.h"
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "ActionWait.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "EffectTestSupport.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "HintBoxEffects.h"
#include "LogManager.h"
#include "MessageBoxEffects.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "RollerBufferAppender.h"
#include "Scene.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// A reference to the list that effect_test::calls() returns, so clearing gCalls here clears the
// same list the helper hands out elsewhere.
std::vector<std::string>& gCalls = effect_test::calls();
using effect_test::logged;
using effect_test::recordCall;

// These are named arrays because recordCall takes the name as a template argument, and a string
// literal can't be one. The same names are the first word of the entries the tests compare with
// gCalls.
constexpr char kSetState[] = "ActionSetItemState";
constexpr char kSetVisible[] = "ActionSetItemVisible";
constexpr char kStopAnimation[] = "ActionStopItemAnimation";
constexpr char kXQHint[] = "ActionXQChangeHintAfterBlkBox";
constexpr char kCursorBlock[] = "ActionCursorBlockSet";

// Describes one adventure item, visible and enabled. The extra text lands inside the item element,
// which is how the two HUD items get their tags.
std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

// The size is fixed at 200 by 100, and children is pasted in as ready XML, so a caller nests
// sprites by concatenating their text.
std::string frame(const std::string& id, int x, int y, const std::string& children)
{
    return "<frame><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>200 100</size><children>" + children + "</children></frame>";
}

// One size serves as both width and height. The reward sprites pass sizes other than 40 so that a
// copied size can be told from the default.
std::string sprite(const std::string& id, int x, int y, int size = 40)
{
    return "<sprite><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><position>" + std::to_string(x) + " " +
           std::to_string(y) + "</position><size>" + std::to_string(size) + " " + std::to_string(size) +
           "</size></sprite>";
}

// Searches both effect tables by text, since the names are plain char pointers, and returns the
// first match. A name in neither table gives null, which the caller has to check before calling.
EffectRegistry::Builder builderOf(const char* name)
{
    for (auto provider : {&MessageBoxEffects::effects, &HintBoxEffects::effects})
        for (const GameEffectEntry& entry : provider())
            if (std::strcmp(entry.name, name) == 0)
                return entry.builder;
    return nullptr;
}

// Fixture for a hall whose boxes and HUD exist twice: as adventure items, reached by find, and as
// drawn objects, reached by object. Each test plays effects by name and moves time forward by hand
// with step, so a state can be checked at an exact moment.
class MessageBoxEffectsTest : public ::testing::Test {
protected:
    // Actions and the frame and button types are registered before startAdventure, because the
    // hall's scene text uses those elements. The recorders and effects follow once the adventure
    // runs.
    void SetUp() override
    {
        gCalls.clear();
        registerActionLibrary();
        gui::Frame::registerSceneObjectType();
        gui::Button::registerSceneObjectType();
        // The hall holds the boxes and the HUD: two tagged HUD items, the
        // hint box's click area, sound wave and button.
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            item("FRM_box") + item("HUD_BLK_BOX") + item("hud_menu", "<tags>_hud_objects</tags>") +
                item("hud_map", "<tags>_hud_objects</tags>") + item("hide_blk_box", "") +
                item("hud_soundwave") + item("hud_hint_btn") + item("shadow_light"));
        // item() writes enabled as 1, so the click area is switched to 0 by editing the text. That
        // way a test that finds it enabled knows the effect did it. The search text must match
        // what item() writes exactly: if find fails, replace throws out_of_range.
        files.text["PAS_hall"].replace(files.text["PAS_hall"].find("<id>hide_blk_box</id><visible>1</visible><enabled>1"),
                                       std::strlen("<id>hide_blk_box</id><visible>1</visible><enabled>1"),
                                       "<id>hide_blk_box</id><visible>1</visible><enabled>0");
        // The ids here must equal those in the item list above. Two frames hold children with the
        // same reward ids, so a lookup by id through the whole scene can't pick between them. The
        // overlay's sprite starts with another picture and scale 2, and the waves start at x 10
        // and 20, so that each value an effect sets differs from the one it replaces.
        files.text["SCN_hall"] =
            "<scene><objects>" + frame("FRM_box", 300, 200, "") +
            frame("MSG_BOX_REWARD", 400, 300,
                  sprite("MSG_BOX_REWARD_SPRITE", 420, 320, 24) + sprite("MSG_BOX_REWARD_GLOW", 410, 310, 60)) +
            frame("FRM_other_reward", 400, 300,
                  sprite("MSG_BOX_REWARD_SPRITE", 420, 320, 24) + sprite("MSG_BOX_REWARD_GLOW", 410, 310, 60)) +
            frame("MSG_BOX_REWARD_TO_INVENTORY", 0, 0,
                  "<sprite><id>MSG_BOX_REWARD_TO_INVENTORY_SPRITE</id><sprite-id>SPR_other</sprite-id>"
                  "<scale>2 2</scale></sprite>" +
                      sprite("MSG_BOX_REWARD_INVENTORY_GLOW", 0, 0, 10)) +
            frame("HUD_BLK_BOX", 500, 600, sprite("HUD_BLK_BOX_WAVE", 10, 5) + sprite("HUD_BLK_BOX_WAVE2", 20, 7)) +
            sprite("hud_menu", 800, 36) + sprite("hud_map", 700, 36) + boxObject("hide_blk_box", 0, 0) +
            "<sprite><id>hud_soundwave</id><sprite-id>SPR_wave</sprite-id><position>500 650</position></sprite>" +
            "<button><id>hud_hint_btn</id><sprite-id>SPR_grid</sprite-id><position>900 20</position></button>" +
            sprite("shadow_light", 0, 0) + "</objects></scene>";
        // The callback loads the sprite definitions that the hall scene names but the common
        // fixture sprites don't cover here, among them the looping sound wave animation that the
        // HUD hint box starts.
        manager = startAdventure(files, [this] {
            SpriteDefinitionManager::instance()->load(
                files.files
                    .writeText("more.xml",
                               "<sprites><sprite><id>SPR_wave</id><texture>TEX_grid</texture>"
                               "<animation><id>soundwaveAnimation</id><fps>10</fps><loop>1</loop><cells>0 1</cells>"
                               "</animation></sprite><sprite><id>SPR_other</id><texture>TEX_other</texture></sprite>"
                               "<sprite><id>HUD_hintPemberwickXQImageMap</id><texture>TEX_grid</texture></sprite>"
                               "</sprites>")
                    .c_str());
            // Sets the timed hint box's wait. With a 0.5 s fade on either side the box takes 0.5 +
            // 1.0 + 0.5 = 2.0 s, which is eight steps of 0.25 s.
            GlobalOptions::instance()->setValue("PuzzleAdventure", "BlkBoxMsgDuration", "1.0");
        });
        scenes = manager->getSceneManager();
        scenes->setSceneVisible("hall", true);
        scenes->setSceneEnabled("hall", true);
        CallbackManager* callbacks = CallbackManager::instance();
        // From here on, calls the effects make by these names end up in gCalls as the name
        // followed by its arguments, for example "ActionSetItemState FRM_box 1". Tests compare
        // both the text and the order.
        callbacks->registerCallback(kSetState, &recordCall<kSetState>);
        callbacks->registerCallback(kSetVisible, &recordCall<kSetVisible>);
        callbacks->registerCallback(kStopAnimation, &recordCall<kStopAnimation>);
        callbacks->registerCallback(kXQHint, &recordCall<kXQHint>);
        callbacks->registerCallback(kCursorBlock, &recordCall<kCursorBlock>);
        // play() finds effects by name in the registry, so both tables are entered here. TearDown
        // destroys the registry, which makes this necessary for each test.
        for (auto provider : {&MessageBoxEffects::effects, &HintBoxEffects::effects})
            for (const GameEffectEntry& entry : provider())
                EffectRegistry::instance()->registerEffect(entry.name, entry.builder, entry.shape);
        LogManager::instance()->getBufferAppender()->clear();
    }
    // The order matters. Several tests end with a wave loop still running on scene objects, so the
    // actions are cleared before the adventure that holds those objects is stopped.
    void TearDown() override
    {
        ActionManager::instance()->clear();
        stopAdventure();
        EffectRegistry::destroyInstance();
    }
    // Returns the drawn object, not the item. The two have separate enabled flags: after a hide
    // starts, the object of FRM_box is still enabled while its item is not.
    GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    PAItem* find(const char* id) { return scenes->findItem(id, false); }
    static float alpha(const GraphicObject* o) { return o->getAlpha(); }
    // Plays the effect with the box as subject under the tag.
    void play(const char* name, GraphicObject* box, const char* tag = "msgBoxEffect")
    {
        // The argument list is a local whose address is passed on, so it is valid only until
        // playEffect returns.
        EffectRegistry::Arguments arguments{box};
        EffectRegistry::instance()->playEffect(name, tag, true, &arguments);
    }
    // A run is identified by effect name and tag together. A test that plays under its own tag
    // must ask with that same tag, or it gets the answer for a different run.
    bool playing(const char* name, const char* tag = "msgBoxEffect")
    {
        return EffectRegistry::instance()->isEffectPlaying(name, tag);
    }
    // Advances the actions by whole passes. The default 0.25 is exact in binary, so repeated steps
    // add up without rounding, and a 0.5 s fade or slide ends on the second pass.
    static void step(int passes, float dt = 0.25f)
    {
        for (int i = 0; i < passes; ++i)
            ActionManager::instance()->update(dt);
    }
    // The heights of the two tagged HUD items, hud_menu first. Both start at 36, and a finished
    // slide down leaves them at 186.
    std::vector<float> hudY() { return {object("hud_menu")->getPosition().y, object("hud_map")->getPosition().y}; }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
};

// How many nodes each builder adds for a box with no special id, two HUD
// items tagged.
TEST_F(MessageBoxEffectsTest, EachBuilderAddsTheNodesOfItsTable)
{
    // The counts follow from the parts of each effect. EffectMsgBoxShow has 3 nodes and
    // EffectMsgBoxShowOnly 1; the difference of 2 matches the two tagged HUD items, as does 6
    // against 4 for the hides. Adding a tagged item to the hall would change the counts of the
    // effects that move the HUD.
    const struct {
        const char* name;
        const char* box;
        std::uint32_t nodes;
    } cases[] = {
        {"EffectMsgBoxShow", "FRM_box", 3},        {"EffectMsgBoxShowReward", "FRM_box", 4},
        {"EffectMsgBoxShowReward", "MSG_BOX_REWARD", 5},
        {"EffectMsgBoxHide", "FRM_box", 6},        {"EffectMsgBoxHideReward", "FRM_box", 6},
        {"EffectMsgBoxShowOnly", "FRM_box", 1},    {"EffectMsgBoxHideOnly", "FRM_box", 4},
        {"EffectMsgBoxHideKeepSceneModal", "FRM_box", 4},
        {"EffectMsgBoxHint", "FRM_box", 9},        {"EffectMsgBoxHint", "HUD_BLK_BOX", 17},
        {"EffectMsgBoxBlockHintShow", "FRM_box", 2}, {"EffectMsgBoxBlockHintHide", "FRM_box", 4},
        {"EffectMsgBoxHintUntimed", "FRM_box", 2}, {"EffectMsgBoxHintUntimed", "HUD_BLK_BOX", 8},
        {"EffectMsgBoxHintHide", "FRM_box", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.box);
        EffectRegistry::Builder builder = builderOf(c.name);
        ASSERT_NE(builder, nullptr);
        GraphicObject* box = object(c.box);
        ASSERT_NE(box, nullptr);
        box->setVisible(true); // a hint box's hide fades only a shown box
        box->setAlpha(1.0f);
        EffectRegistry::Arguments arguments{box};
        // Calls the builder directly rather than through the registry, so the graph is never
        // scheduled and the test has to delete it. The builders also change the box at once, which
        // is why its visibility and alpha are set again for each case.
        ActionGraph* graph = builder(c.name, &arguments);
        ASSERT_NE(graph, nullptr);
        // The indexer stands one above the number of nodes in the table, so 3 nodes are expected
        // to read 4.
        EXPECT_EQ(graph->getNodeIndexer(), c.nodes + 1);
        delete graph;
    }
}

TEST_F(MessageBoxEffectsTest, ShowSlidesTheHudDownThenFadesTheBoxIn)
{
    // The box starts hidden, disabled and opaque, the opposite of what play must leave, so the
    // checks before the first frame can't pass by accident.
    GraphicObject* box = object("FRM_box");
    box->setVisible(false);
    box->setEnabled(false);
    box->setAlpha(1.0f);
    play("EffectMsgBoxShow", box);
    // Before the first frame.
    EXPECT_EQ(alpha(box), 0.0f);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(playing("EffectMsgBoxShow"));

    step(1);
    // One pass is half of the 0.5 s slide. Moving evenly, the HUD would be at 36 + 75 = 111 here.
    const std::vector<float> half = hudY();
    EXPECT_GT(half[0], 36.0f + 75.0f); // eased out: past half at half time
    EXPECT_LT(half[0], 36.0f + 150.0f);
    // Still transparent, because the fade waits for the HUD slide to end rather than running
    // beside it.
    EXPECT_EQ(alpha(box), 0.0f);
    step(1);
    EXPECT_EQ(hudY(), (std::vector<float>{186.0f, 186.0f}));
    step(1);
    EXPECT_GT(alpha(box), 0.5f);
    EXPECT_LT(alpha(box), 1.0f);
    step(1);
    EXPECT_EQ(alpha(box), 1.0f);
    EXPECT_EQ(box->getPosition(), Vector2(300, 200)); // shows where it stood
    // Slide and fade fill four passes. The fifth gives the manager a pass in which to drop the
    // finished run before the test asks about it.
    step(1);
    EXPECT_FALSE(playing("EffectMsgBoxShow"));
    EXPECT_TRUE(find("hud_menu")->isEnabled());
}

TEST_F(MessageBoxEffectsTest, HideFadesParksAndDisablesThenTheHudSlidesBack)
{
    GraphicObject* box = object("FRM_box");
    for (const char* id : {"hud_menu", "hud_map"})
        object(id)->setPosition(object(id)->getPosition().x, 186.0f); // where a show left it
    // A hidden, partly transparent box shows that the hide sets its own starting state instead of
    // fading on from what it finds.
    box->setAlpha(0.3f);
    box->setVisible(false);
    play("EffectMsgBoxHide", box);
    EXPECT_EQ(alpha(box), 1.0f); // the fade starts from full
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(find("FRM_box")->isEnabled()); // its item takes no more events

    step(1);
    EXPECT_GT(alpha(box), 0.0f);
    EXPECT_LT(alpha(box), 0.5f);
    // The HUD hasn't moved yet: on a hide the order is reversed, with the box fading first and the
    // HUD following.
    EXPECT_EQ(hudY(), (std::vector<float>{186.0f, 186.0f}));
    step(1);
    EXPECT_EQ(alpha(box), 0.0f);
    // A hidden box is parked at (0, 2000), far from where it stood. A test that hides a box and
    // then checks its position again has to put it back first.
    EXPECT_EQ(box->getPosition(), Vector2(0, 2000));
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->isEnabled());
    step(1);
    EXPECT_LT(hudY()[0], 186.0f);
    EXPECT_GT(hudY()[0], 186.0f - 75.0f); // eased in: short of half at half time
    step(1);
    EXPECT_NEAR(hudY()[0], 36.0f, 0.01f);
    EXPECT_NEAR(hudY()[1], 36.0f, 0.01f);
    step(1);
    EXPECT_FALSE(playing("EffectMsgBoxHide"));
}

// Wherever the HUD stands, a box's show takes it 150 down and the hide
// brings it back where it stood.
TEST_F(MessageBoxEffectsTest, TheHudSlidesDownAndBackFromWhereverItStands)
{
    GraphicObject* box = object("FRM_box");
    GraphicObject* hud = object("hud_menu");
    // The slide is relative to the current height, not to a fixed target: from 500 the HUD goes to
    // 650 and returns to 500. Starting from 740 takes it to 890, which shows that the distance
    // isn't cut short by a limit.
    for (const float y : {36.0f, 500.0f, 740.0f}) {
        SCOPED_TRACE(y);
        hud->setPosition(800.0f, y);
        play("EffectMsgBoxShow", box);
        // Eight passes are 2.0 s, twice what the slide and the fade need together, so the run has
        // ended before the opposite effect is played.
        step(8);
        EXPECT_NEAR(hud->getPosition().y, y + MessageBoxEffects::kHudSlide, 0.01f);
        play("EffectMsgBoxHide", box);
        step(8);
        EXPECT_NEAR(hud->getPosition().y, y, 0.01f);
    }
}

// The variants without the HUD leave it where it is; the one that keeps the
// scene modal leaves the box's scene modal once the box is gone.
TEST_F(MessageBoxEffectsTest, OnlyVariantsLeaveTheHudAndItemsAlone)
{
    // Here shown stands for visible, enabled, opaque and in place all at once; false means the
    // opposite of each, with the box parked.
    const struct {
        const char* name;
        bool shown;
        bool modal;
    } cases[] = {
        {"EffectMsgBoxShowOnly", true, false},
        {"EffectMsgBoxHideOnly", false, false},
        {"EffectMsgBoxHideKeepSceneModal", false, true},
    };
    GraphicObject* box = object("FRM_box");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one box, and the previous hide parks it at (0, 2000), so position and
        // modal flag are set anew for each.
        box->setPosition(300, 200);
        box->getScene()->setModal(false);
        play(c.name, box);
        step(1);
        EXPECT_TRUE(playing(c.name));
        // Three passes in total: two for the 0.5 s fade and one for the run to be dropped.
        step(2);
        EXPECT_FALSE(playing(c.name));
        EXPECT_EQ(hudY(), (std::vector<float>{36.0f, 36.0f}));
        // EffectMsgBoxHide disables the box's item as it starts; these variants leave the item
        // enabled.
        EXPECT_TRUE(find("FRM_box")->isEnabled());
        EXPECT_EQ(box->isVisible(), c.shown);
        EXPECT_EQ(box->isEnabled(), c.shown);
        EXPECT_EQ(alpha(box), c.shown ? 1.0f : 0.0f);
        EXPECT_EQ(box->getPosition(), c.shown ? Vector2(300, 200) : Vector2(0, 2000));
        EXPECT_EQ(box->getScene()->isModal(), c.modal);
    }
}

// Show and hide are different run names: a hide during the show runs beside
// it. The same show again drops the running one and starts from where the
// properties stand.
TEST_F(MessageBoxEffectsTest, ShowAndHideRunSideBySideAndAReplayRestarts)
{
    GraphicObject* box = object("FRM_box");
    play("EffectMsgBoxShowOnly", box);
    step(1);
    // The value is read rather than calculated, so the replay can be compared exactly without
    // knowing the fade curve. Had the first run simply gone on, the next pass would have brought
    // alpha to 1 instead of back to this value.
    const float halfway = alpha(box);
    ASSERT_GT(halfway, 0.0f);
    play("EffectMsgBoxShowOnly", box); // alpha 0 again, a fresh 0.5 s fade
    EXPECT_EQ(alpha(box), 0.0f);
    step(1);
    EXPECT_EQ(alpha(box), halfway);
    EXPECT_TRUE(playing("EffectMsgBoxShowOnly"));

    // The show has 0.25 s left and the hide takes 0.5 s, so the hide finishes last and its end
    // state, an invisible box, is the one that stays.
    play("EffectMsgBoxHideOnly", box);
    EXPECT_TRUE(playing("EffectMsgBoxShowOnly"));
    step(1);
    EXPECT_TRUE(playing("EffectMsgBoxHideOnly"));
    step(2);
    EXPECT_FALSE(playing("EffectMsgBoxShowOnly"));
    EXPECT_FALSE(playing("EffectMsgBoxHideOnly"));
    EXPECT_FALSE(box->isVisible());
}

TEST_F(MessageBoxEffectsTest, RewardBoxHandsItsPictureToTheOverlayAndBothFadeInAfterAHalfSecond)
{
    GraphicObject* box = object("MSG_BOX_REWARD");
    auto* reward = dynamic_cast<Sprite*>(object("MSG_BOX_REWARD_SPRITE"));
    GraphicObject* glow = object("MSG_BOX_REWARD_GLOW");
    GraphicObject* overlay = object("MSG_BOX_REWARD_TO_INVENTORY");
    auto* overlaySprite = dynamic_cast<Sprite*>(object("MSG_BOX_REWARD_TO_INVENTORY_SPRITE"));
    GraphicObject* overlayGlow = object("MSG_BOX_REWARD_INVENTORY_GLOW");
    ASSERT_NE(reward, nullptr);
    ASSERT_NE(overlaySprite, nullptr);
    // Reward, overlay and overlay glow begin in states that play must change, so each check after
    // it shows a real effect.
    reward->setVisible(false);
    overlay->setVisible(false);
    overlayGlow->setAlpha(0.2f);
    play("EffectMsgBoxShowReward", box);

    // The overlay's sprite began with the texture of SPR_other, so equal textures mean that the
    // reward's picture was copied over.
    EXPECT_STREQ(overlaySprite->getTextureId(), reward->getTextureId());
    EXPECT_EQ(overlay->getPosition(), box->getPosition());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->isEnabled());
    EXPECT_EQ(alpha(overlay), 0.0f);
    // The overlay frame takes the box's position and its children take the positions and sizes of
    // the box's children, so the copied picture lies exactly over the original. Scale goes from 2
    // back to 1, as otherwise the copied size would be drawn doubled.
    EXPECT_EQ(overlaySprite->getPosition(), reward->getPosition());
    EXPECT_EQ(overlaySprite->getSize(), reward->getSize());
    EXPECT_EQ(overlaySprite->getScale(), Vector2(1, 1));
    EXPECT_EQ(overlayGlow->getPosition(), glow->getPosition());
    EXPECT_EQ(overlayGlow->getSize(), glow->getSize());
    EXPECT_EQ(alpha(overlayGlow), 1.0f);
    EXPECT_FALSE(reward->isVisible()); // seen once: on the overlay
    EXPECT_FALSE(glow->isVisible());

    // At 0.5 s both fades are still at zero while the HUD has already arrived. The wait and the
    // slide run together, so the whole show takes 1.0 s, not 1.5 s.
    step(2);
    EXPECT_EQ(alpha(box), 0.0f);
    EXPECT_EQ(alpha(overlay), 0.0f);
    EXPECT_EQ(hudY(), (std::vector<float>{186.0f, 186.0f})); // slid beside the wait
    step(2);
    EXPECT_EQ(alpha(box), 1.0f);
    EXPECT_EQ(alpha(overlay), 1.0f);
}

TEST_F(MessageBoxEffectsTest, ARewardBoxOfAnotherIdKeepsItsPictureAndLeavesTheOverlay)
{
    GraphicObject* box = object("FRM_other_reward");
    GraphicObject* overlay = object("MSG_BOX_REWARD_TO_INVENTORY");
    // The search starts from this frame because MSG_BOX_REWARD also has a child with this id, and
    // a search of the whole scene could return that one.
    auto* gframe = dynamic_cast<gui::Frame*>(box);
    ASSERT_NE(gframe, nullptr);
    GraphicObject* reward = gframe->findById("MSG_BOX_REWARD_SPRITE");
    reward->setVisible(false);
    overlay->setVisible(false);
    play("EffectMsgBoxShowReward", box);
    EXPECT_TRUE(reward->isVisible());
    EXPECT_TRUE(gframe->findById("MSG_BOX_REWARD_GLOW")->isVisible());
    EXPECT_FALSE(overlay->isVisible());
    step(4);
    EXPECT_EQ(alpha(box), 1.0f);
}

// The timed hint box on a box of its own: state 1, fade in, the option's
// time, fade out, alpha back, state 0; no wave and no sound wave.
TEST_F(MessageBoxEffectsTest, TimedHintBoxShowsForTheOptionsDurationAndSetsItsItemState)
{
    GraphicObject* box = object("FRM_box");
    box->setVisible(false);
    box->setAlpha(0.0f);
    play("EffectMsgBoxHint", box);
    // The hall declares this click area disabled, so it was play that enabled it, before any frame
    // has run.
    EXPECT_TRUE(find("hide_blk_box")->isEnabled());
    step(1);
    EXPECT_EQ(gCalls, std::vector<std::string>{"ActionSetItemState FRM_box 1"});
    EXPECT_TRUE(box->isVisible());
    EXPECT_GT(alpha(box), 0.5f);
    step(5); // 1.5 s: faded in, waited 1.0 s
    EXPECT_EQ(alpha(box), 1.0f);
    // 1.75 s in, halfway through the fade out that began at 1.5 s.
    step(1);
    EXPECT_LT(alpha(box), 0.5f);
    EXPECT_TRUE(box->isVisible());
    step(1);
    EXPECT_FALSE(box->isVisible());
    // Alpha returns to 1 once the box is invisible, so a hidden box isn't necessarily a
    // transparent one.
    EXPECT_EQ(alpha(box), 1.0f);
    // Comparing the whole list also shows that no sound wave call was made for this box.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"ActionSetItemState FRM_box 1", "ActionSetItemState FRM_box 0"}));
    step(1);
    EXPECT_FALSE(playing("EffectMsgBoxHint"));
}

TEST_F(MessageBoxEffectsTest, HudHintBoxStartsItsWavesAndSoundWaveAndStopsTheSoundAfterTheWait)
{
    GraphicObject* box = object("HUD_BLK_BOX");
    auto* wave = object("HUD_BLK_BOX_WAVE");
    auto* wave2 = object("HUD_BLK_BOX_WAVE2");
    auto* sound = dynamic_cast<Sprite*>(object("hud_soundwave"));
    ASSERT_NE(sound, nullptr);
    // The effect sets and moves only the x of each strip, so the heights are read from the scene
    // and expected back unchanged.
    const float y = wave->getPosition().y;
    const float y2 = wave2->getPosition().y;
    play("EffectMsgBoxHint", box);
    EXPECT_EQ(wave->getPosition(), Vector2(-42, y));
    EXPECT_EQ(wave2->getPosition(), Vector2(-42, y2));
    step(3); // 0.75 s
    EXPECT_EQ(gCalls, (std::vector<std::string>{"ActionSetItemState HUD_BLK_BOX 1", "ActionSetItemVisible hud_soundwave 1"}));
    EXPECT_STREQ(sound->getCurrentAnimationId(), "soundwaveAnimation");
    // Both strips start at -42 and travel 84. After 0.75 s the first has done half of its 1.5 s
    // lap, -42 + 42 = 0, and the second three quarters of its 1.0 s lap, -42 + 63 = 21.
    EXPECT_NEAR(wave->getPosition().x, 0.0f, 0.01f);   // 84 in 1.5 s
    EXPECT_NEAR(wave2->getPosition().x, 21.0f, 0.01f); // 84 in 1.0 s
    // The animation is stopped before the item is hidden, and both come when the wait ends, ahead
    // of the fade out. The state call closes the list at 2.0 s.
    step(3); // 1.5 s: the wait is over
    EXPECT_EQ(gCalls, (std::vector<std::string>{"ActionSetItemState HUD_BLK_BOX 1", "ActionSetItemVisible hud_soundwave 1",
                                                "ActionStopItemAnimation hud_soundwave",
                                                "ActionSetItemVisible hud_soundwave 0"}));
    step(2);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(gCalls.back(), "ActionSetItemState HUD_BLK_BOX 0");
}

// Only the extended edition changes the hint button while the box shows and
// has it changed back after the sound wave stops.
TEST_F(MessageBoxEffectsTest, ExtendedEditionChangesTheHintButtonWhileTheBoxShows)
{
    auto* button = dynamic_cast<gui::Button*>(object("hud_hint_btn"));
    ASSERT_NE(button, nullptr);
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended);
        gCalls.clear();
        // The button gets its plain sprite back in each round, so a changed sprite can come only
        // from the play that follows.
        button->setSprite("SPR_grid");
        manager->setExtendedEdition(extended);
        // Each edition plays under its own tag, so the second round is a separate run and not a
        // replay of the first.
        play("EffectMsgBoxHint", object("HUD_BLK_BOX"), extended ? "XQ" : "SE");
        EXPECT_EQ(std::string(button->getSprite()->getSpriteId()),
                  extended ? "HUD_hintPemberwickXQImageMap" : "SPR_grid");
        step(6);
        // Six passes reach 1.5 s, when the wait ends and the sound wave stops. One entry is
        // searched for instead of comparing the whole list, as the other calls don't matter here.
        const bool changedBack =
            std::find(gCalls.begin(), gCalls.end(), "ActionXQChangeHintAfterBlkBox hud_soundwave 0") != gCalls.end();
        EXPECT_EQ(changedBack, extended);
    }
    manager->setExtendedEdition(false);
}

// A timed box played while the hide of that box runs (its state still 1):
// the hide is run to its end at once.
TEST_F(MessageBoxEffectsTest, TimedHintFinishesTheRunningHideOfItsBox)
{
    GraphicObject* box = object("FRM_box");
    // State 1 is set by hand to put the item in the state of a box that is being shown. The hide
    // is then played with the box's id as its tag, where other tests use MSG_BOX_HINT.
    find("FRM_box")->setState(1);
    box->setVisible(true);
    box->setAlpha(1.0f);
    play("EffectMsgBoxHintHide", box, "FRM_box");
    step(1);
    ASSERT_TRUE(playing("EffectMsgBoxHintHide", "FRM_box"));
    ASSERT_TRUE(box->isVisible());
    play("EffectMsgBoxHint", box);
    // The box is hidden straight after play, with no step between. The timed show makes the box
    // visible on its first pass, not when it is played, so the end state of the hide can be seen
    // here.
    EXPECT_FALSE(box->isVisible()); // the hide ran to its end
    EXPECT_EQ(alpha(box), 1.0f);
    step(1);
    EXPECT_FALSE(playing("EffectMsgBoxHintHide", "FRM_box"));
    EXPECT_TRUE(box->isVisible()); // the new show runs after it
}

TEST_F(MessageBoxEffectsTest, BlockHintBoxesBlockAndFreeTheCursor)
{
    GraphicObject* box = object("FRM_box");
    box->setAlpha(0.0f);
    box->setVisible(true);
    play("EffectMsgBoxBlockHintShow", box);
    step(1);
    EXPECT_EQ(gCalls, std::vector<std::string>{"ActionCursorBlockSet 1 hud_cursor_textImageMap 78.0 60.0"});
    EXPECT_GT(alpha(box), 0.0f);
    EXPECT_LT(alpha(box), 1.0f);
    // Played again, it runs the earlier show to its end first.
    play("EffectMsgBoxBlockHintShow", box);
    // Full alpha with no step in between can come only from completing the first show, which was
    // still partway through its fade.
    EXPECT_EQ(alpha(box), 1.0f);
    step(2);
    EXPECT_FALSE(playing("EffectMsgBoxBlockHintShow"));
    gCalls.clear();
    play("EffectMsgBoxBlockHintHide", box);
    // The hall declares shadow_light visible. The hide switches it off as soon as it is played,
    // while the cursor is freed on the first pass.
    EXPECT_FALSE(find("shadow_light")->isVisible());
    step(1);
    EXPECT_EQ(gCalls, std::vector<std::string>{"ActionCursorBlockSet 0"});
    EXPECT_TRUE(box->isVisible());
    step(1);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(alpha(box), 1.0f);
}

TEST_F(MessageBoxEffectsTest, UntimedHintBoxShowsAtOnceAndStopsTheHintText)
{
    // A hint text running.
    auto* graph = new ActionGraph();
    // A 100 s wait can't run out during the test, so if the category is gone, the effect removed
    // it.
    auto* wait = ActionFactory::instance()->create<ActionWait>();
    wait->setup(100.0f);
    graph->connectToRoot(graph->addNextNode(wait));
    ActionManager::instance()->schedule(graph, "EffectHintShowText", 2, true);

    GraphicObject* box = object("HUD_BLK_BOX");
    box->setVisible(false);
    box->setEnabled(false);
    box->setAlpha(1.0f); // as a hide leaves it
    // The strip is moved off its start so that the jump to -42 is visible; y stays at 5.
    object("HUD_BLK_BOX_WAVE")->setPosition(30, 5);
    play("EffectMsgBoxHintUntimed", box);
    EXPECT_FALSE(ActionManager::instance()->hasCategory("EffectHintShowText"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isEnabled());
    // An already opaque box isn't taken back to zero for a fade: it shows at full alpha from the
    // first moment and is still there after a pass.
    EXPECT_EQ(alpha(box), 1.0f);
    EXPECT_TRUE(find("hide_blk_box")->isEnabled());
    EXPECT_EQ(object("HUD_BLK_BOX_WAVE")->getPosition(), Vector2(-42, 5));
    step(1);
    EXPECT_EQ(alpha(box), 1.0f);
    // A single call: unlike the timed box, this one doesn't set the item's state.
    EXPECT_EQ(gCalls, std::vector<std::string>{"ActionSetItemVisible hud_soundwave 1"});
}

TEST_F(MessageBoxEffectsTest, UntimedBoxOfAnotherIdEndsAfterItsFade)
{
    GraphicObject* box = object("FRM_box");
    // Starting from zero gives the fade its full 0.5 s. Without waves there is nothing to keep the
    // run alive, so it is gone on the third pass, whereas HUD_BLK_BOX would go on.
    box->setAlpha(0.0f);
    play("EffectMsgBoxHintUntimed", box);
    step(2);
    EXPECT_EQ(alpha(box), 1.0f);
    step(1);
    EXPECT_FALSE(playing("EffectMsgBoxHintUntimed"));
    EXPECT_TRUE(gCalls.empty());
}

// The hide during the timed box's wait: the timed graph goes where it
// stands (no closing state call), the box fades from where it is, and the
// sound wave stops.
TEST_F(MessageBoxEffectsTest, HintHideEndsTheTimedBoxInItsWaitAndFadesOut)
{
    GraphicObject* box = object("HUD_BLK_BOX");
    box->setAlpha(0.0f);
    play("EffectMsgBoxHint", box);
    // 0.75 s is inside the wait, which lasts from 0.5 s to 1.5 s, so the box is opaque and no
    // closing call has been made.
    step(3);
    ASSERT_EQ(alpha(box), 1.0f);
    gCalls.clear();
    // The hide has another tag than the timed box and still ends it, so the two needn't share one.
    play("EffectMsgBoxHintHide", box, "MSG_BOX_HINT");
    EXPECT_FALSE(box->isEnabled());
    step(1);
    EXPECT_FALSE(playing("EffectMsgBoxHint"));
    EXPECT_GT(alpha(box), 0.0f);
    EXPECT_LT(alpha(box), 0.5f);
    // The sound wave goes on during the fade and is stopped at its end, one pass later.
    EXPECT_TRUE(gCalls.empty());
    step(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"ActionStopItemAnimation hud_soundwave",
                                                "ActionSetItemVisible hud_soundwave 0"}));
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(alpha(box), 1.0f);
    // These passes carry the clock to 2.25 s after the timed box was played, past the 2.0 s at
    // which it would have set state 0. The count of zero therefore shows that it was dropped, not
    // merely late.
    step(4);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "ActionSetItemState HUD_BLK_BOX 0"), 0);
    EXPECT_FALSE(playing("EffectMsgBoxHintHide", "MSG_BOX_HINT"));
}

TEST_F(MessageBoxEffectsTest, HintHideOnAHiddenBoxStillStopsTheHintsButFadesNothing)
{
    // Either condition alone is enough to skip the fade: an invisible box at full alpha, or a
    // visible box at zero alpha.
    const struct {
        const char* name;
        bool visible;
        float alpha;
    } cases[] = {{"hidden", false, 1.0f}, {"transparent", true, 0.0f}};
    GraphicObject* box = object("HUD_BLK_BOX");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        play("EffectMsgBoxHintUntimed", box);
        box->setVisible(c.visible);
        box->setAlpha(c.alpha);
        gCalls.clear();
        play("EffectMsgBoxHintHide", box, "MSG_BOX_HINT");
        EXPECT_FALSE(box->isEnabled());
        step(1);
        // One pass is enough for both runs to be gone, as there is no fade to wait for. The empty
        // list shows that the sound wave calls are skipped as well.
        EXPECT_FALSE(playing("EffectMsgBoxHintUntimed"));
        EXPECT_FALSE(playing("EffectMsgBoxHintHide", "MSG_BOX_HINT"));
        EXPECT_TRUE(gCalls.empty());
    }
}

// Every builder, given no box: logged, no graph.
TEST_F(MessageBoxEffectsTest, NoBoxLogsAndBuildsNothing)
{
    // Three ways to arrive without a box: no list, an empty list, and a list whose box is null. A
    // builder has to check them in that order before it reads the subject.
    EffectRegistry::Arguments empty;
    EffectRegistry::Arguments nullBox{nullptr};
    for (auto provider : {&MessageBoxEffects::effects, &HintBoxEffects::effects}) {
        for (const GameEffectEntry& entry : provider()) {
            // The cast is needed because a braced list in a range loop must have one element type,
            // and a bare nullptr has a type of its own.
            for (EffectRegistry::Arguments* list : {static_cast<EffectRegistry::Arguments*>(nullptr), &empty, &nullBox}) {
                SCOPED_TRACE(entry.name);
                // Cleared for each call, or the message of the previous builder would satisfy the
                // check for this one.
                LogManager::instance()->getBufferAppender()->clear();
                EXPECT_EQ(entry.builder(entry.name, list), nullptr);
                EXPECT_TRUE(logged("needs its subject: box != NULL failed"));
            }
        }
    }
    EXPECT_EQ(ActionManager::instance()->getCategoryCount(), 0u);
}

// The waves of the HUD's hint box turn for as long as the box runs: the
// timed box never ends by itself; its hide stops them where they stand and
// the next show starts them from -42 again.
TEST_F(MessageBoxEffectsTest, HudHintBoxWavesLoopUntilTheHideStopsThem)
{
    GraphicObject* box = object("HUD_BLK_BOX");
    GraphicObject* wave = object("HUD_BLK_BOX_WAVE");
    GraphicObject* wave2 = object("HUD_BLK_BOX_WAVE2");
    play("EffectMsgBoxHint", box);
    step(5); // 1.25 s: the second wave went round once
    // After 1.25 s the first strip is at -42 + 84 * 1.25 / 1.5 = 28. The second is 0.25 s into its
    // second lap, at -42 + 21 = -21.
    EXPECT_NEAR(wave->getPosition().x, 28.0f, 0.01f);
    EXPECT_NEAR(wave2->getPosition().x, -21.0f, 0.01f);
    // 3.0 s is two laps of 1.5 s and three of 1.0 s, the first moment at which both strips are
    // back at the start together.
    step(7); // 3.0 s: both jumped back; the box is long gone
    EXPECT_NEAR(wave->getPosition().x, -42.0f, 0.01f);
    EXPECT_NEAR(wave2->getPosition().x, -42.0f, 0.01f);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(playing("EffectMsgBoxHint"));
    step(1);
    EXPECT_NEAR(wave->getPosition().x, -28.0f, 0.01f);

    play("EffectMsgBoxHintHide", box, "MSG_BOX_HINT");
    // The box is already hidden, so there is no fade. Four more passes would have moved both
    // strips on; they still have their values from 3.25 s.
    step(4);
    EXPECT_FALSE(playing("EffectMsgBoxHint"));
    EXPECT_NEAR(wave->getPosition().x, -28.0f, 0.01f);
    EXPECT_NEAR(wave2->getPosition().x, -21.0f, 0.01f);

    play("EffectMsgBoxHintUntimed", box);
    // Compared exactly because play sets the start directly, before any pass has added to it.
    EXPECT_EQ(wave->getPosition().x, -42.0f);
    EXPECT_EQ(wave2->getPosition().x, -42.0f);
    // Another 3.0 s, the same whole number of laps, now under the held-open box; the pass after it
    // shows that the strip moves on from there.
    step(12);
    EXPECT_TRUE(playing("EffectMsgBoxHintUntimed"));
    EXPECT_NEAR(wave2->getPosition().x, -42.0f, 0.01f);
    step(1);
    EXPECT_NEAR(wave2->getPosition().x, -21.0f, 0.01f);
}

// A second held-open play ends the first: one wave loop moves each strip.
TEST_F(MessageBoxEffectsTest, UntimedHintBoxPlayedAgainKeepsOneWaveLoop)
{
    GraphicObject* box = object("HUD_BLK_BOX");
    GraphicObject* wave2 = object("HUD_BLK_BOX_WAVE2");
    play("EffectMsgBoxHintUntimed", box);
    // This pass takes the strip to -21, so its return to -42 shows that the second play set it
    // again.
    step(1);
    play("EffectMsgBoxHintUntimed", box);
    EXPECT_EQ(wave2->getPosition().x, -42.0f);
    step(2);
    // A loop left over from the first play would be 0.75 s into its lap by now and would put the
    // strip at 21.
    EXPECT_NEAR(wave2->getPosition().x, 0.0f, 0.01f); // 84 in 1.0 s, once
    EXPECT_TRUE(playing("EffectMsgBoxHintUntimed"));
}

} // namespace
