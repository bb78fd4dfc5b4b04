// The held item, inventory and hint callbacks on the fixture game: letting
// go of the held item with and without its flight back, clues only outside
// hard mode, an inventory item flown to a place with its words, forced
// clues, the hint buttons' pictures, and the where-to-use hint (one place a
// call, none behind a modal scene, an ordinary hint when nothing qualifies).

#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "GUI/Button.h"
#include "HintCallbacks.h"
#include "InstallFixture.h"
#include "InventoryEntry.h"
#include "LogManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "RollerBufferAppender.h"
#include "Scene.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "Vector2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// One play as the builder saw it; the argument values are copied, they live
// on the caller's stack.
struct Play {
    std::string runName;
    // Copying the list copies pointers, not what they point at. A test may compare them later, but
    // may follow one only while its object still lives, as an inventory's entry does.
    std::vector<void*> arguments;
    std::string text;
    Vector2 position;
    float value = 0.0f;
};
// Global because a builder is a plain function with no fixture to write to. SetUp empties it, so
// plays do not carry over from one test to the next.
std::vector<Play> gPlays;

// Stands in for a real builder: it notes the request and returns no graph, so nothing is animated
// and a test sees just what was asked for. A null list is noted as an empty one.
ActionGraph* record(const char* runName, EffectRegistry::Arguments* arguments)
{
    gPlays.push_back(Play{runName, arguments != nullptr ? *arguments : std::vector<void*>(), "", Vector2(), 0.0f});
    return nullptr;
}

// The flight to a place: its text, position and number.
ActionGraph* recordFlight(const char* runName, EffectRegistry::Arguments* arguments)
{
    // The play is stored first, then completed in place through back(), so a list of another
    // length is still counted as a play.
    record(runName, arguments);
    Play& play = gPlays.back();
    // With any other count the three copied fields keep their defaults, and the test's own check
    // of the argument count reports the mismatch.
    if (play.arguments.size() == 3) {
        // The casts rely on the order text, position, number. The list carries no types, so a
        // changed order in the callback has to be followed here.
        play.text = static_cast<const char*>(play.arguments[0]);
        play.position = *static_cast<const Vector2*>(play.arguments[1]);
        play.value = *static_cast<const float*>(play.arguments[2]);
    }
    return nullptr;
}

// The result points into gPlays. Another recorded play can move the vector's storage, so use the
// pointers before the next callback is called.
std::vector<const Play*> playsOf(const std::string& runName)
{
    std::vector<const Play*> found;
    for (const Play& play : gPlays)
        if (play.runName == runName)
            found.push_back(&play);
    return found;
}

// Matches any part of a line, so a test can look for a callback's name without knowing the whole
// message.
bool logged(const std::string& text)
{
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// The extra text goes into the item element as it stands, so it must be well-formed XML. Without
// it the item is merely visible and enabled, as the hook is.
std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

// Places the button at the given x and a fixed y: x = 700 gives the position "700 20" with a size
// of 40 by 40.
std::string button(const std::string& id, const std::string& sprite, int x)
{
    return "<button><id>" + id + "</id><sprite-id>" + sprite + "</sprite-id><position>" + std::to_string(x) +
           " 20</position><size>40 40</size></button>";
}

// SetUp defines these ids on one shared texture. The pictures look alike, and the tests tell them
// apart by sprite id.
constexpr const char* kHudSprites[] = {"HUD_helpBlueprintImageMap", "HUD_hintBlueprintImageMap",
                                       "HUD_helpPemberwickImageMap", "HUD_hintPemberwickImageMap",
                                       "HUD_hintPemberwickXQImageMap"};

class HintCallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list outlives the fixture, so the plays of the test before must go first.
        gPlays.clear();
        // The hall's scene holds button elements, so their type has to be known before
        // startAdventure loads it.
        gui::Button::registerSceneObjectType();
        // The hall (layer 10) holds the items to use and the HUD buttons;
        // the cellar (layer 5) lies before it.
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            item("rope", "<pickable>1</pickable><iconSpriteId>SPR_grid</iconSpriteId><userData>1 hall hook</userData>") +
                item("lamp", "<pickable>1</pickable><iconSpriteId>SPR_grid</iconSpriteId>"
                             "<userData>2 attic owl cellar clock</userData>") +
                item("coal", "<pickable>1</pickable><iconSpriteId>SPR_grid</iconSpriteId><userData>0 hall hook</userData>") +
                item("hook") + item("gem", "<pickable>1</pickable><showHint>1</showHint>") +
                item("hud_mg_instructions_button") + item("hud_hint_btn"));
        // Object ids repeat the item ids above, which ties each item to its graphic. The two HUD
        // entries must be real buttons, because pictureOf reads their sprites.
        files.text["SCN_hall"] = "<scene><objects>" + boxObject("rope", 100, 100) + boxObject("lamp", 200, 100) +
                                 boxObject("coal", 300, 100) + boxObject("hook", 400, 100) +
                                 boxObject("gem", 500, 100) + button("hud_mg_instructions_button", "SPR_grid", 600) +
                                 button("hud_hint_btn", "SPR_grid", 700) + "</objects></scene>";
        // The hall shows clues.
        files.text["PAS_hall"].replace(files.text["PAS_hall"].find("<items>"), 7, "<showHintClue>1</showHintClue><items>");
        manager = startAdventure(files, [this] {
            std::string sprites = "<sprites>";
            for (const char* id : kHudSprites)
                sprites += std::string("<sprite><id>") + id + "</id><texture>TEX_grid</texture></sprite>";
            // The definitions are loaded while the adventure starts, so the hint callbacks can
            // find the pictures by id when a test swaps them.
            SpriteDefinitionManager::instance()->load(files.files.writeText("hud.xml", sprites + "</sprites>").c_str());
        });
        scenes = manager->getSceneManager();
        // Both scenes must be shown and enabled for their places to count as reachable. The attic
        // named in the lamp's data is left out on purpose.
        for (const char* id : {"hall", "cellar"}) {
            scenes->setSceneVisible(id, true);
            scenes->setSceneEnabled(id, true);
        }
        inventory = manager->getInventory();
        hints = manager->getHintManager();
        // Registers the callbacks under test by name, so the tests reach them through the manager,
        // as call() does.
        for (const GameCallbackEntry& entry : HintCallbacks::callbacks())
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        // Cleared last, so that lines logged during start-up cannot satisfy a test that looks for
        // a message.
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        stopProfiles();
        stopAdventure();
        // Drops the registered effects. Some tests depend on a flight not being registered, and
        // one left over from an earlier test would change their result.
        EffectRegistry::destroyInstance();
    }
    // Every name shares one recorder, so the tests tell the plays apart by run name through
    // playsOf.
    void registerEffects(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            EffectRegistry::instance()->registerEffect(name, &record);
    }
    static void call(const char* name, const char* parameter)
    {
        // The manager takes the parameter before the name, the reverse of this helper's order.
        CallbackManager::instance()->callCallback(parameter, name);
    }
    PAItem* find(const char* id) { return scenes->findItem(id, false); }
    // The item must exist, since its pointer is used unchecked. The result is null when its
    // graphic is something other than a button.
    gui::Button* buttonOf(const char* id) { return dynamic_cast<gui::Button*>(find(id)->getGraphicObject()); }
    std::string pictureOf(const char* id)
    {
        gui::Button* b = buttonOf(id);
        // A missing button or sprite gives an empty string, which fails a comparison with a sprite
        // id instead of crashing.
        return b != nullptr && b->getSprite() != nullptr ? b->getSprite()->getSpriteId() : "";
    }
    void toInventory(const char* id) { inventory->addItem(find(id), true); }
    // Creates a profile on demand. SetUp leaves this out because the clue test first needs a game
    // without a profile.
    PAProfile* currentProfile()
    {
        PAProfileManager* profiles = PAProfileManager::instance();
        if (!profiles->isInitialized()) {
            // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a
            // function returning a pointer cannot do.
            EXPECT_TRUE(profiles->init("Varnhold/HintCallbacks/save", "Varnhold/HintCallbacks/debug", "", false));
        }
        return profiles->createProfile("hints");
    }

    // Declared before the environment variable, which takes its path: members are built in this
    // order and destroyed in reverse, so the folder outlasts the setting.
    TempFolder userData;
    ScopedEnv xdg{"XDG_DATA_HOME", userData.path().c_str()};
    ScenePlatform platform;
    AdventureFiles files;
    // This pointer and the three below are borrowed from the running adventure. A test that calls
    // TearDown and SetUp itself gets new ones and must not keep old copies.
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
    PAInventory* inventory = nullptr;
    PAHintManager* hints = nullptr;
};

TEST_F(HintCallbackTest, ReleasingTheHeldItemFliesItBackOnlyWhenTheFlightIsThere)
{
    // Nothing held: nothing plays.
    registerEffects({"EffectReleaseItemToInventory"});
    call("ActionReleaseItemToInventory", "");
    EXPECT_TRUE(gPlays.empty());

    // The rope goes straight to the cursor without having been put in the inventory, so the
    // missing entry checked at the end is down to the release.
    inventory->pickItem(find("rope"), true, false);
    ASSERT_TRUE(inventory->hasHeldItem());
    call("ActionReleaseItemToInventory", "");
    EXPECT_FALSE(inventory->hasHeldItem());
    const auto flights = playsOf("EffectReleaseItemToInventory");
    ASSERT_EQ(flights.size(), 1u);
    ASSERT_EQ(flights[0]->arguments.size(), 1u);
    // The flight is handed the item itself, so the addresses must be equal.
    EXPECT_EQ(flights[0]->arguments[0], find("rope"));
    // The flight puts it in; the release itself does not.
    EXPECT_EQ(inventory->findEntry("rope"), nullptr);
}

TEST_F(HintCallbackTest, ReleasingWithoutTheFlightOnlyEmptiesTheCursorAndAQuickReleaseReturnsTheItem)
{
    // No effect is registered in this test, so the release finds no flight to play.
    inventory->pickItem(find("rope"), true, false);
    call("ActionReleaseItemToInventory", "");
    EXPECT_FALSE(inventory->hasHeldItem());
    EXPECT_EQ(inventory->findEntry("rope"), nullptr);
    EXPECT_TRUE(gPlays.empty());

    // Put back: without a flight the item takes its slot at once.
    inventory->pickItem(find("lamp"), true, false);
    // Unlike the plain release above, this one puts the item into the inventory itself when no
    // flight exists to do so.
    call("ActionQuickReleaseItemToInventory", "");
    EXPECT_FALSE(inventory->hasHeldItem());
    EXPECT_NE(inventory->findEntry("lamp"), nullptr);
    call("ActionQuickReleaseItemToInventory", ""); // nothing held: nothing happens
}

TEST_F(HintCallbackTest, CluesShowOnlyForAProfileOutsideHardMode)
{
    registerEffects({"EffectHintShowClue"});
    // The flag is set again before each attempt, so an empty result comes from the missing profile
    // or from hard mode and not from a flag that is no longer set.
    call("ActionSetForceClue", "hook 1");
    call("ActionHintManagerShowClue", "");
    EXPECT_TRUE(playsOf("EffectHintShowClue").empty()); // no profile

    PAProfile* profile = currentProfile();
    ASSERT_NE(profile, nullptr);
    profile->setHardMode(true);
    call("ActionSetForceClue", "hook 1");
    call("ActionHintManagerShowClue", "");
    EXPECT_TRUE(playsOf("EffectHintShowClue").empty());

    profile->setHardMode(false);
    call("ActionSetForceClue", "hook 1"); // the one clue of the shown scenes
    call("ActionHintManagerShowClue", "");
    const auto clues = playsOf("EffectHintShowClue");
    ASSERT_EQ(clues.size(), 1u);
    // at() throws on an empty list, so a clue played without its item fails the test cleanly.
    EXPECT_EQ(clues[0]->arguments.at(0), find("hook"));
}

TEST_F(HintCallbackTest, AnItemFliesToAPlaceUnderTheRunNameItsWordsGive)
{
    // This effect needs recordFlight, because the text, position and number are to be checked
    // after the callback has returned.
    EffectRegistry::instance()->registerEffect("EffectInventoryItemToPosition", &recordFlight);
    struct Case {
        const char* words;
        bool plays;
        const char* runName;
        float x, y, value;
    };
    // Five words are needed: item, x, y, run name and number. Four or six are logged and play
    // nothing. A word that is no number reads as 0, so "rope x 30 Fly2 y" flies to (0, 30) with
    // the value 0.
    const Case cases[] = {
        {"rope 120.5 -40 Fly 0.75", true, "Fly", 120.5f, -40.0f, 0.75f},
        {"rope x 30 Fly2 y", true, "Fly2", 0.0f, 30.0f, 0.0f},
        {"rope 1 2 Fly", false, "", 0, 0, 0},
        {"rope 1 2 Fly 3 4", false, "", 0, 0, 0},
        {"", false, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // Plays and log are emptied for each row, so a refused row cannot pass on a message from
        // the row before.
        gPlays.clear();
        LogManager::instance()->getBufferAppender()->clear();
        call("ActionInventoryItemToPosition", c.words);
        if (!c.plays) {
            EXPECT_TRUE(gPlays.empty());
            EXPECT_TRUE(logged("ActionInventoryItemToPosition"));
            continue;
        }
        ASSERT_EQ(gPlays.size(), 1u);
        const Play& play = gPlays[0];
        EXPECT_EQ(play.runName, c.runName); // the effect's name is not put before it
        ASSERT_EQ(play.arguments.size(), 3u);
        EXPECT_EQ(play.text, "rope");
        EXPECT_FLOAT_EQ(play.position.x, c.x);
        EXPECT_FLOAT_EQ(play.position.y, c.y);
        EXPECT_FLOAT_EQ(play.value, c.value);
    }
}

TEST_F(HintCallbackTest, ForcedCluesFollowTheirWordsAndAToggleTwiceRestores)
{
    PAItem* hook = find("hook");
    // The toggles below prove something only if the flag starts off.
    ASSERT_FALSE(hook->isForceClue());
    call("ActionToggleForceClue", "hook");
    EXPECT_TRUE(hook->isForceClue());
    call("ActionToggleForceClue", "hook");
    EXPECT_FALSE(hook->isForceClue());

    // The rows run in order on one hook without a reset. A row that leaves the flag alone expects
    // what the row before it set: after "hook false", "hook maybe" stays false.
    const std::pair<const char*, bool> cases[] = {
        {"hook TRUE", true}, {"hook 0", false},
        {"hook 7", true}, // a number other than 0 or 1: true, with a warning
        {"hook 1 extra", true}, {"hook false", false}, {"hook maybe", false}}; // no flag: logged, left alone
    for (const auto& [words, expected] : cases) {
        call("ActionSetForceClue", words);
        EXPECT_EQ(hook->isForceClue(), expected) << words;
    }
    call("ActionSetForceClue", "hook"); // short: logged, left alone
    EXPECT_FALSE(hook->isForceClue());
    EXPECT_TRUE(logged("ActionSetForceClue"));
    // Unknown ids must be survived by both callbacks; the toggle's message is checked below.
    call("ActionSetForceClue", "nobody 1");
    call("ActionToggleForceClue", "nobody");
    EXPECT_TRUE(logged("ActionToggleForceClue names no item"));
}

TEST_F(HintCallbackTest, ARemovedSceneTooltipStaysEmpty)
{
    PAItem* hook = find("hook");
    // A text is set first, so the empty id afterwards comes from the removal and not from a
    // default.
    hook->setSceneTooltipTextId("TXT_hook");
    call("ActionRemoveSceneTooltip", "hook");
    EXPECT_EQ(hook->getSceneTooltipTextId(), "");
    call("ActionRemoveSceneTooltip", "nobody");
    EXPECT_TRUE(logged("ActionRemoveSceneTooltip names no item"));
}

TEST_F(HintCallbackTest, HintButtonsTakeTheBlueprintPicturesUnlessTheWordIsFalse)
{
    // Just "0" and "false" in either case turn the blueprint off; an empty or unknown word counts
    // as true. The expected value changes from row to row, so a call that did nothing would leave
    // the former picture and fail.
    const std::pair<const char*, bool> cases[] = {
        {"0", false}, {"x", true}, {"false", false}, {"", true}, {"FALSE", false}, {"1", true}};
    for (const auto& [word, blueprint] : cases) {
        SCOPED_TRACE(word);
        call("ActionSetHintsTextures", word);
        EXPECT_EQ(pictureOf("hud_mg_instructions_button"),
                  blueprint ? "HUD_helpBlueprintImageMap" : "HUD_helpPemberwickImageMap");
        EXPECT_EQ(pictureOf("hud_hint_btn"), blueprint ? "HUD_hintBlueprintImageMap" : "HUD_hintPemberwickImageMap");
    }
}

TEST_F(HintCallbackTest, OnlyTheExtendedEditionsHintPictureTurnsIntoTheBlueprint)
{
    // One picture is swapped. The blueprint stays as it is, and so do the standard hint picture
    // and an unrelated sprite.
    const std::pair<const char*, const char*> cases[] = {
        {"HUD_hintPemberwickXQImageMap", "HUD_hintBlueprintImageMap"},
        {"HUD_hintBlueprintImageMap", "HUD_hintBlueprintImageMap"},
        {"HUD_hintPemberwickImageMap", "HUD_hintPemberwickImageMap"},
        {"SPR_grid", "SPR_grid"},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        // The starting picture is set directly, so a row does not depend on what the row before
        // left behind.
        buttonOf("hud_hint_btn")->setSprite(before);
        call("ActionXQChangeHintAfterBlkBox", "");
        EXPECT_EQ(pictureOf("hud_hint_btn"), after);
    }
}

TEST_F(HintCallbackTest, WhereToUsePointsAtTheFirstPlaceInAReachableScene)
{
    registerEffects({"EffectShowMeWhereToUse", "EffectHintShow", "EffectHintShowText"});
    // The lamp's first place is in the attic, which is not there; its
    // second, the clock in the cellar, is. The coal's count of 0 names no
    // place; the rope points at the hook.
    toInventory("coal");
    // The lamp's data "2 attic owl cellar clock" is a count followed by that many pairs of scene
    // and item. The first pair fails on its scene, so the search must go on to the second.
    toInventory("lamp");
    toInventory("rope");
    call("ActionShowMeWhereToUse", "");
    const auto shown = playsOf("EffectShowMeWhereToUse");
    ASSERT_EQ(shown.size(), 1u); // one place a call, though the rope has one too
    ASSERT_EQ(shown[0]->arguments.size(), 2u);
    // The effect receives the target item first and the inventory's entry second; both casts
    // depend on that order.
    PAItem* target = static_cast<PAItem*>(shown[0]->arguments[0]);
    const auto* entry = static_cast<const InventoryEntry*>(shown[0]->arguments[1]);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(target, nullptr);
    // Whichever item the inventory hands out first, the target is its own.
    if (entry->item == find("lamp"))
        EXPECT_EQ(target, find("clock"));
    else {
        EXPECT_EQ(entry->item, find("rope"));
        EXPECT_EQ(target, find("hook"));
    }
    // A place was shown, so no ordinary hint may go out in the same call.
    EXPECT_TRUE(playsOf("EffectHintShow").empty());
    EXPECT_TRUE(playsOf("EffectHintShowText").empty());
}

// The places asked about are those of the inventory's entries, in the
// inventory's order: an item on the cursor is no entry of its own, and one
// still in the bar waits its turn.
TEST_F(HintCallbackTest, WhereToUseAsksTheInventorysEntriesInTheirOrderNotTheHeldItemFirst)
{
    struct Case {
        const char* name;
        std::vector<const char*> inBar;
        const char* target; // the place shown; null: an ordinary hint
    };
    const Case cases[] = {
        {"the rope held, the lamp before it in the bar", {"lamp", "rope"}, "clock"},
        {"the rope held alone, out of the bar", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh game, since inventory, cursor and hints would carry over. The test
        // framework's own TearDown then closes the last one.
        TearDown();
        SetUp();
        // The TearDown above destroyed the registry, so the recorders must be registered again for
        // each row.
        registerEffects({"EffectShowMeWhereToUse", "EffectHintShow", "EffectHintShowText"});
        for (const char* id : c.inBar)
            toInventory(id);
        // In the first row the rope is both an entry and on the cursor; in the second it is on the
        // cursor alone and offers no place.
        inventory->pickItem(find("rope"), true, false);
        ASSERT_EQ(inventory->getHeldItem(), find("rope"));
        // Gives the fallback something to show, so a call that finds no place still leaves a trace
        // to count.
        hints->addHint("fallback", nullptr, "TXT_fallback", false, true, false, true, 9);
        call("ActionShowMeWhereToUse", "");
        const auto shown = playsOf("EffectShowMeWhereToUse");
        if (c.target == nullptr) {
            EXPECT_TRUE(shown.empty());
            // The hint may go out as a flight or as a text. The sum accepts either, but exactly
            // one.
            EXPECT_EQ(playsOf("EffectHintShow").size() + playsOf("EffectHintShowText").size(), 1u);
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(shown[0]->arguments.size(), 2u);
        EXPECT_EQ(static_cast<PAItem*>(shown[0]->arguments[0]), find(c.target));
    }
}

TEST_F(HintCallbackTest, WhereToUseFallsBackToAHintWhenNoPlaceQualifies)
{
    struct Case {
        const char* name;
        std::vector<const char*> items;
        // A plain function pointer suffices because the lambdas capture nothing. The scene manager
        // is passed in, as it is a new one for each row.
        void (*prepare)(PASceneManager&);
    };
    const Case cases[] = {
        // The hook's hall lies behind the modal cellar (a greater layer).
        {"behind a modal scene", {"rope"},
         [](PASceneManager& s) { s.getScene("cellar")->getEngineScene()->setModal(true); }},
        {"a count of 0", {"coal"}, [](PASceneManager&) {}},
        {"the target disabled", {"rope"}, [](PASceneManager& s) { s.findItem("hook", false)->setEnabled(false); }},
        {"its scene hidden", {"rope"}, [](PASceneManager& s) { s.setSceneVisible("hall", false); }},
        {"nothing in the inventory", {}, [](PASceneManager&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        registerEffects({"EffectShowMeWhereToUse", "EffectHintShow", "EffectHintShowText"});
        for (const char* id : c.items)
            toInventory(id);
        // Runs after the items are in the inventory, so what disqualifies a place is the change
        // made here and not a failed pick-up.
        c.prepare(*scenes);
        // Shown when nothing else qualifies: one hint goes out in every case.
        hints->addHint("fallback", nullptr, "TXT_fallback", false, true, false, true, 9);
        call("ActionShowMeWhereToUse", "");
        EXPECT_TRUE(playsOf("EffectShowMeWhereToUse").empty());
        EXPECT_EQ(playsOf("EffectHintShow").size() + playsOf("EffectHintShowText").size(), 1u);
    }
}

TEST_F(HintCallbackTest, WhereToUseWithBadUserDataLogsAndSkipsIt)
{
    registerEffects({"EffectShowMeWhereToUse", "EffectHintShow", "EffectHintShowText"});
    // The count promises two pairs, so five words, but there are three. The first pair names an
    // unknown scene and the second is missing, which gives the two messages checked below.
    find("lamp")->setUserData("2 nowhere owl");
    toInventory("lamp");
    call("ActionShowMeWhereToUse", "");
    EXPECT_TRUE(playsOf("EffectShowMeWhereToUse").empty());
    EXPECT_TRUE(logged("names no adventure scene"));
    EXPECT_TRUE(logged("ActionShowMeWhereToUse needs"));
}

TEST_F(HintCallbackTest, ClearedHintRecordsShowNoMore)
{
    registerEffects({"EffectHintShow", "EffectHintShowText"});
    scenes->setSceneVisible("hall", false); // no hint items: only records
    // The record has a text and no item, so it goes out as a text hint.
    hints->addHint("record", nullptr, "TXT_record", false, false, false, false, 9);
    hints->showHint(false);
    ASSERT_EQ(playsOf("EffectHintShowText").size(), 1u);
    call("ActionClearHints", "");
    hints->showHint(false);
    // Plays add up over the test, so a count still at 1 means that the second call showed nothing.
    EXPECT_EQ(playsOf("EffectHintShowText").size(), 1u);
}

} // namespace
