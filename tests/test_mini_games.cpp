// The match-two and whack-a-mole effects, the timed skip button and its bar,
// played through the game's registered effects and callbacks on the fixture
// game with a fixed step: which cards pair, what a pair and a miss leave
// behind, how moles rise, sink, pause and go back, how long the skip wait is
// (longer in hard mode), and what bad data is told and left alone.

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "EffectTestSupport.h"
#include "GUI/BaseProgressBar.h"
#include "GUI/Button.h"
#include "GUI/LinearProgressBar.h"
#include "GameRegistration.h"
#include "InstallFixture.h"
#include "LogManager.h"
#include "Mask.h"
#include "MiniGameEffects.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASceneManager.h"
#include "ProfileManager.h"
#include "Random.h"
#include "RollerBufferAppender.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "TagRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace qor;
using namespace qor::pa;

namespace {

using effect_test::logged;

constexpr float kStep = 0.25f;

std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><state>0</state>" + extra + "</item>";
}

std::string sprite(const std::string& id, int x, int y, const std::string& extra = "")
{
    return "<sprite><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><position>" + std::to_string(x) + " " +
           std::to_string(y) + "</position><size>40 60</size>" + extra + "</sprite>";
}

class MiniGamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerActionLibrary();
        gui::Button::registerSceneObjectType();
        gui::LinearProgressBar::registerSceneObjectType();
        const std::string cards = "<tags>cards</tags>";
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            item("logic") + item("wren", cards) + item("wren_match", cards) + item("fox", cards) +
                item("fox_match", cards) + item("loose") + item("mole_a", "<tags>moles</tags>") + item("mole_a_box") +
                item("mole_b", "<tags>moles</tags>") + item("mole_b_box") + item("skip_logic") + item("skip_init") +
                item("skip_button") + item("skip_particles") + item("skip_bar") + item("table") + item("matchbox_ant", "<tags>ants</tags>") +
                item("matchbox_ant_match", "<tags>ants</tags>"));
        files.text["SCN_hall"] =
            "<scene><objects>" + sprite("wren", 100, 500) + sprite("wren_match", 200, 500, "<rotation>0.5</rotation>") +
            sprite("fox", 300, 500, "<frame>1</frame>") + sprite("fox_match", 400, 500) + sprite("loose", 500, 500) +
            sprite("matchbox_ant", 600, 500, "<frame>1</frame>") + sprite("matchbox_ant_match", 700, 500) +
            sprite("actionLeft_place", 0, 0) + sprite("actionRight_place", 0, 0) + sprite("mole_a", 100, 300) +
            sprite("mole_a_box", 100, 300) + sprite("mole_b", 300, 250) + sprite("mole_b_box", 300, 300) +
            sprite("skip_arrow", 900, 100) +
            sprite("skip_fill", 900, 200,
                   "<mask><position>900 200</position><size>40 40</size><texture-mask-id>TEX_grid</texture-mask-id>"
                   "</mask>") +
            sprite("skip_logic", -50, -50) + sprite("skip_particles", 900, 300) +
            "<button><id>skip_button</id><sprite-id>SPR_grid</sprite-id><position>900 400</position></button>"
            "<linear-progress-bar><id>skip_bar</id><sprite-id>SPR_grid</sprite-id><progress-sprite>SPR_grid"
            "</progress-sprite><position>900 500</position><size>100 10</size><progress-type>X</progress-type>"
            "</linear-progress-bar></objects></scene>";
        manager = startAdventure(files);
        scenes = manager->getSceneManager();
        scenes->setSceneVisible("hall", true);
        scenes->setSceneEnabled("hall", true);
        GameRegistration::registerEffects();
        GameRegistration::registerCallbacks();
        Random::instance()->seed(77);
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        if (HasFailure())
            for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
                std::printf("LOG %s\n", line.c_str());
        ActionManager::instance()->clear();
        PAProfileManager::destroyInstance();
        ProfileManager::destroyInstance();
        stopAdventure();
        EffectRegistry::destroyInstance();
    }
    GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    PAItem* find(const char* id) { return scenes->findItem(id, false); }
    // Played as a game action plays it: the item's object and the text, the
    // item's id as tag.
    void play(const char* effect, const char* subject, const char* text)
    {
        EffectRegistry::Arguments arguments{subject != nullptr ? object(subject) : nullptr, const_cast<char*>(text)};
        EffectRegistry::instance()->playEffect(effect, subject != nullptr ? subject : "", true, &arguments, 2);
    }
    void call(const char* callback, const char* parameter)
    {
        CallbackManager::instance()->callCallback(parameter, callback);
    }
    static void step(int passes = 1)
    {
        for (int i = 0; i < passes; ++i)
            ActionManager::instance()->update(kStep);
    }
    static void runFor(float seconds) { step(static_cast<int>(std::lround(seconds / kStep))); }
    static bool running(const std::string& run) { return ActionManager::instance()->hasCategory(run.c_str()); }
    // Steps until the run has ended; the seconds it took, or -1 past the limit.
    static float runTime(const std::string& run, float limit)
    {
        float elapsed = 0.0f;
        while (running(run)) {
            if (elapsed > limit)
                return -1.0f;
            step();
            elapsed += kStep;
        }
        return elapsed;
    }
    // A card turned up by the player, then checked.
    void turnUp(const char* card, const char* words = "logic 1.0 SND_none")
    {
        find(card)->setState(1);
        play(MiniGameEffects::kCheckMatch2, card, words);
    }
    void hardMode(bool on)
    {
        PAProfileManager* profiles = PAProfileManager::instance();
        if (!profiles->isInitialized()) {
            ASSERT_TRUE(profiles->init("Varnhold/Minis/save", "Varnhold/Minis/debug", "", false));
        }
        PAProfile* profile = profiles->getCurrentProfile();
        if (profile == nullptr)
            profile = profiles->createProfile("minis");
        ASSERT_NE(profile, nullptr);
        profile->setHardMode(on);
    }

    TempFolder userData;
    ScopedEnv xdg{"XDG_DATA_HOME", userData.path().c_str()};
    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
};

TEST(MatchTwoPairs, ACardPairsOnlyWithItsMatchWhicheverWasTurnedSecond)
{
    const struct {
        const char* clicked;
        const char* other;
        bool pair;
    } cases[] = {
        {"wren", "wren_match", true},         {"wren_match", "wren", true},      {"wren", "fox_match", false},
        {"wren_match", "fox", false},        {"wren", "fox", false},           {"wren_match", "wren_match", false},
        {"card_1", "card_10_match", false}, {"card_1_match_b", "card_1", true},
        {"board_match_owl", "board_match_owl_match", true}, {"board_match_owl_match", "board_match_fox", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MiniGameEffects::isPair(c.clicked, c.other), c.pair) << c.clicked << " / " << c.other;
}

// One card up has nothing to compare with: nothing turns it down.
TEST_F(MiniGamesTest, ASingleCardUpSchedulesNothing)
{
    turnUp("wren");
    runFor(3.0f);
    EXPECT_EQ(find("wren")->getState(), 1);
    EXPECT_EQ(find("logic")->getState(), 0);
    EXPECT_FALSE(running(std::string(MiniGameEffects::kCheckMatch2) + "wren"));
}

// Two cards that differ stay up for the delay, then both turn down; the
// logic item is not touched.
TEST_F(MiniGamesTest, TwoDifferentCardsTurnDownAfterTheDelay)
{
    turnUp("wren");
    turnUp("fox_match", "logic 1.5 SND_none");
    runFor(1.25f);
    EXPECT_EQ(find("wren")->getState(), 1);
    EXPECT_EQ(find("fox_match")->getState(), 1);
    runFor(0.5f);
    EXPECT_EQ(find("wren")->getState(), 0);
    EXPECT_EQ(find("fox_match")->getState(), 0);
    EXPECT_EQ(find("logic")->getState(), 0);
    EXPECT_TRUE(find("wren")->isEnabled());
}

// A pair leaves the table: the logic item shows 3 at once; after the delay
// both cards are hidden and out of play, the show places take their pictures
// and fly to the middle, upright, then fade; the logic item ends at 2.
TEST_F(MiniGamesTest, AFoundPairIsShownInTheMiddleThenTheLogicItemSaysItIsOver)
{
    turnUp("wren_match");
    turnUp("wren", "logic 1.0 SND_none");
    EXPECT_EQ(find("logic")->getState(), 3);
    runFor(0.75f);
    EXPECT_TRUE(object("wren")->isVisible());
    runFor(0.5f);
    for (const char* card : {"wren", "wren_match"}) {
        EXPECT_FALSE(object(card)->isVisible()) << card;
        EXPECT_FALSE(find(card)->isEnabled()) << card;
    }
    // The card without "match" goes left whichever was clicked.
    auto* left = dynamic_cast<Sprite*>(object("actionLeft_place"));
    auto* right = dynamic_cast<Sprite*>(object("actionRight_place"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    runFor(0.5f); // the flight of 0.6 s is over
    const float half = 40.0f * 0.5f - 4.0f;
    EXPECT_NEAR(left->getPosition().x, 513.0f - half, 0.01f);
    EXPECT_NEAR(right->getPosition().x, 512.0f + half, 0.01f);
    EXPECT_NEAR(left->getPosition().y, 293.0f, 0.01f);
    EXPECT_NEAR(right->getRotation(), 0.0f, 1e-4f); // wren_match was turned by 0.5
    EXPECT_EQ(find("logic")->getState(), 3);
    runFor(1.0f);
    EXPECT_EQ(find("logic")->getState(), 2);
    EXPECT_FLOAT_EQ(left->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(right->getAlpha(), 0.0f);
}

// With the last pair of a board there are three enabled items in the tag
// (the pair and the board's own): the logic item is 1 right after the delay.
TEST_F(MiniGamesTest, TheLastPairSetsTheLogicItemToOne)
{
    find("fox")->setEnabled(false);
    find("fox_match")->setEnabled(false);
    manager->getTagRegistry()->addItem("cards", find("table"));
    turnUp("wren");
    turnUp("wren_match");
    runFor(1.25f);
    EXPECT_EQ(find("logic")->getState(), 1);
    runFor(3.0f);
    EXPECT_EQ(find("logic")->getState(), 2);
}

// The card without the "_match" ending goes left, even when every id of the
// board holds "match".
TEST_F(MiniGamesTest, TheCardWithoutTheMatchEndingGoesLeft)
{
    turnUp("matchbox_ant");
    turnUp("matchbox_ant_match");
    runFor(1.0f);
    // The ant shows cell 1, its match cell 0: the pictures tell them apart.
    EXPECT_EQ(dynamic_cast<Sprite*>(object("actionLeft_place"))->getFrame(), 1);
    EXPECT_EQ(dynamic_cast<Sprite*>(object("actionRight_place"))->getFrame(), 0);
}

// The show places' picture: the texture and the cell the card shows.
TEST_F(MiniGamesTest, AShowPlaceTakesTheCardsPictureAndGoesToItsSide)
{
    call("ActionMatch2CorrectEffect", "actionRight_place fox 0.5");
    auto* place = dynamic_cast<Sprite*>(object("actionRight_place"));
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->getFrame(), 1);
    EXPECT_STREQ(place->getTextureId(), "TEX_grid");
    EXPECT_FLOAT_EQ(place->getPosition().x, 300.0f);
    runFor(0.5f);
    EXPECT_NEAR(place->getPosition().x, 528.0f, 0.01f);
}

// Bad data is told with what was wrong, and nothing breaks.
TEST_F(MiniGamesTest, BadMatchDataIsLoggedAndLeavesTheCardsAlone)
{
    turnUp("loose"); // no tag
    EXPECT_TRUE(logged("\"loose\" has no tag"));
    turnUp("wren", "nobody 1.0 SND_none");
    EXPECT_TRUE(logged("\"nobody\""));
    turnUp("wren", "logic 1.0"); // a word short
    EXPECT_TRUE(logged("EffectCheckMatch2 needs a logic item, a delay and a sound name"));
    call("ActionMatch2CorrectEffect", "actionLeft_place wren");
    EXPECT_TRUE(logged("ActionMatch2CorrectEffect needs a show place, a card and a duration"));
    call("ActionMatch2CorrectEffect", "nothing wren 0.6");
    EXPECT_TRUE(logged("finds no object \"nothing\""));
    runFor(2.0f);
    EXPECT_EQ(find("logic")->getState(), 0);
    EXPECT_TRUE(find("wren")->isEnabled());
}

// Without the show places a pair still leaves and the game goes on.
TEST_F(MiniGamesTest, APairWithoutShowPlacesStillEndsItsTurn)
{
    object("actionLeft_place")->setId("gone_1");
    object("actionRight_place")->setId("gone_2");
    turnUp("fox");
    turnUp("fox_match");
    runFor(1.25f);
    EXPECT_TRUE(logged("leftPart && rightPart failed"));
    EXPECT_FALSE(find("fox")->isEnabled());
    EXPECT_EQ(find("logic")->getState(), 2);
}

// A mole in its box waits up to 3 s, then rises to the target at its speed;
// a second rise meanwhile changes nothing; a click sinks it back.
TEST_F(MiniGamesTest, AMoleRisesOnceAndSinksBackWhenClicked)
{
    const std::string rise = std::string(MiniGameEffects::kMoleRise) + "mole_a";
    play(MiniGameEffects::kMoleRise, "mole_a", "200 100");
    ASSERT_TRUE(running(rise));
    play(MiniGameEffects::kMoleRise, "mole_a", "200 100");
    const float took = runTime(rise, 10.0f);
    EXPECT_GE(took, 1.0f);          // 100 units at 100 per second
    EXPECT_LE(took, 3.0f + 1.25f);  // after a wait of at most 3 s
    EXPECT_NEAR(object("mole_a")->getPosition().y, 200.0f, 0.01f);
    EXPECT_NEAR(find("mole_a")->getGraphicObject()->getPosition().y, 200.0f, 0.01f);

    play(MiniGameEffects::kMoleSink, "mole_a", "200");
    EXPECT_LE(runTime(std::string(MiniGameEffects::kMoleSink) + "mole_a", 2.0f), 0.75f);
    EXPECT_NEAR(object("mole_a")->getPosition().y, 300.0f, 0.01f);
}

// A click during a rise stops the rise and sinks the mole from where it is.
TEST_F(MiniGamesTest, AClickDuringARiseSinksTheMoleFromWhereItIs)
{
    // mole_b stands 50 above its box: it rises at once.
    play(MiniGameEffects::kMoleRise, "mole_b", "150 50");
    step(2);
    const float partway = object("mole_b")->getPosition().y;
    EXPECT_LT(partway, 250.0f);
    EXPECT_GT(partway, 150.0f);
    play(MiniGameEffects::kMoleSink, "mole_b", "100");
    EXPECT_FALSE(running(std::string(MiniGameEffects::kMoleRise) + "mole_b"));
    runFor(3.0f);
    // Moves are by whole units from where the mole stood: it ends within one of its box.
    EXPECT_NEAR(object("mole_b")->getPosition().y, 300.0f, 1.0f);
}

// Pause freezes the moles of a tag where they are; resume lets them go on;
// reset puts a mole back into its box at once.
TEST_F(MiniGamesTest, PauseResumeAndResetActOnTheMoles)
{
    play(MiniGameEffects::kMoleRise, "mole_b", "150 50");
    step(2);
    play(MiniGameEffects::kMolesPause, nullptr, "moles");
    const float held = object("mole_b")->getPosition().y;
    runFor(5.0f);
    EXPECT_FLOAT_EQ(object("mole_b")->getPosition().y, held);
    play(MiniGameEffects::kMolesResume, nullptr, "moles");
    runFor(5.0f);
    EXPECT_NEAR(object("mole_b")->getPosition().y, 150.0f, 0.01f);
    play(MiniGameEffects::kMoleReset, "mole_b", "");
    EXPECT_FLOAT_EQ(object("mole_b")->getPosition().y, 300.0f);
    EXPECT_FLOAT_EQ(object("mole_b")->getPosition().x, 300.0f);
}

// A mole out of play, a speed that is no speed, a missing box and an unknown
// tag: logged, and the mole stays.
TEST_F(MiniGamesTest, BadMoleDataIsLoggedAndTheMoleStays)
{
    find("mole_b")->setEnabled(false);
    play(MiniGameEffects::kMoleRise, "mole_b", "150 50");
    EXPECT_FALSE(running(std::string(MiniGameEffects::kMoleRise) + "mole_b"));
    find("mole_b")->setEnabled(true);
    play(MiniGameEffects::kMoleRise, "mole_b", "150 0");
    EXPECT_TRUE(logged("speed > 0.0f failed (0)"));
    play(MiniGameEffects::kMoleSink, "mole_b", "-3");
    EXPECT_TRUE(logged("speed > 0.0f failed (-3)"));
    play(MiniGameEffects::kMoleSink, "wren", "100");
    EXPECT_TRUE(logged("the mole \"wren\" has no \"wren_box\" beside it"));
    play(MiniGameEffects::kMolesPause, nullptr, "nomoles");
    EXPECT_TRUE(logged("no tag \"nomoles\""));
    runFor(2.0f);
    EXPECT_FLOAT_EQ(object("mole_b")->getPosition().y, 250.0f);
    EXPECT_FLOAT_EQ(object("wren")->getPosition().y, 500.0f);
}

// The skip wait is "MGSkipTime" (120 s in the fixture), plus
// "MGHardModeExtraSkipTime" (60 s) in hard mode: the logic item is 1 then,
// not a step before, and the arrow has turned 65 degrees.
TEST_F(MiniGamesTest, TheSkipButtonWaitsItsTimeAndLongerInHardMode)
{
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard mode" : "normal");
        hardMode(hard);
        ActionManager::instance()->clear();
        call("ActionResetSkipButton", "skip 900 100 900 200");
        find("skip_logic")->setState(0);
        call("ActionInitSkipButton", "skip");
        const float wait = hard ? 180.0f : 120.0f;
        runFor(wait - kStep);
        EXPECT_EQ(find("skip_logic")->getState(), 0);
        EXPECT_NEAR(object("skip_arrow")->getRotation(), -1.134464f + 1.134464f * (wait - kStep) / wait, 1e-3f);
        step();
        EXPECT_EQ(find("skip_logic")->getState(), 1);
        EXPECT_NEAR(object("skip_arrow")->getRotation(), 0.0f, 1e-4f);
        EXPECT_NEAR(object("skip_arrow")->getPosition().x, 895.0f, 1e-3f);
        EXPECT_NEAR(object("skip_fill")->getMask()->getRotation(), -0.5585054f + 1.134464f, 1e-3f);
    }
}

// Stop holds the wait where it is, init goes on from there; reset puts the
// arrow and the mask back and closes the button until the next wait ends.
TEST_F(MiniGamesTest, StopHoldsTheWaitAndResetPutsTheButtonBack)
{
    call("ActionInitSkipButton", "skip");
    runFor(60.0f);
    call("ActionStopSkipButton", "skip");
    const float held = object("skip_arrow")->getRotation();
    runFor(100.0f);
    EXPECT_FLOAT_EQ(object("skip_arrow")->getRotation(), held);
    EXPECT_EQ(find("skip_logic")->getState(), 0);

    find("skip_init")->setEnabled(false);
    object("skip_particles")->setVisible(true);
    call("ActionResetSkipButton", "skip 910 90 880 210");
    EXPECT_FLOAT_EQ(object("skip_arrow")->getPosition().x, 910.0f);
    EXPECT_FLOAT_EQ(object("skip_arrow")->getPosition().y, 90.0f);
    EXPECT_FLOAT_EQ(object("skip_arrow")->getRotation(), -1.134464f);
    EXPECT_FLOAT_EQ(object("skip_fill")->getMask()->getPosition().x, 880.0f);
    EXPECT_FLOAT_EQ(object("skip_fill")->getMask()->getRotation(), -0.5585054f);
    auto* button = dynamic_cast<gui::Button*>(object("skip_button"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getState(), gui::Button::STATE_DISABLED);
    EXPECT_FALSE(find("skip_button")->isEnabled());
    EXPECT_FALSE(object("skip_particles")->isVisible());
    EXPECT_TRUE(find("skip_init")->isEnabled());
    EXPECT_TRUE(find("skip_logic")->isEnabled());

    // A reset with words that do not read puts things at 0; a short one does nothing.
    call("ActionResetSkipButton", "skip x y 5 6");
    EXPECT_FLOAT_EQ(object("skip_arrow")->getPosition().x, 0.0f);
    call("ActionResetSkipButton", "skip 1 2");
    EXPECT_TRUE(logged("ActionResetSkipButton needs"));
    EXPECT_FLOAT_EQ(object("skip_arrow")->getPosition().x, 0.0f);
    call("ActionInitSkipButton", "nothing_here");
    EXPECT_TRUE(logged("finds no object \"nothing_here_arrow\""));
}

// The skip bar fills over the same wait and then sets its item's state.
TEST_F(MiniGamesTest, TheSkipBarFillsOverTheWaitThenSetsItsState)
{
    auto* bar = dynamic_cast<gui::BaseProgressBar*>(object("skip_bar"));
    ASSERT_NE(bar, nullptr);
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard mode" : "normal");
        hardMode(hard);
        find("skip_bar")->setState(0);
        play(MiniGameEffects::kSkipBarFill, "skip_bar", "0 100 4");
        EXPECT_FLOAT_EQ(bar->getValue(), 0.0f);
        const float wait = hard ? 180.0f : 120.0f;
        runFor(wait / 2.0f);
        EXPECT_NEAR(bar->getValue(), 50.0f, 0.01f);
        EXPECT_EQ(find("skip_bar")->getState(), 0);
        runFor(wait / 2.0f);
        EXPECT_NEAR(bar->getValue(), 100.0f, 0.01f);
        EXPECT_EQ(find("skip_bar")->getState(), 4);
    }
    play(MiniGameEffects::kSkipBarFill, "wren", "0 100 1");
    EXPECT_TRUE(logged("the subject \"wren\" is not a progress bar"));
}

} // namespace
