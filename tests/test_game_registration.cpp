// The game's vocabulary at start-up: the three ordered name lists (scene
// objects, effects, callbacks), what each name is bound to, the pending
// names that no registry holds, the modules' own names after the lists, and
// what playing the shared do-nothing and empty effects leaves behind.

#include "ActionManager.h"
#include "ActionTestSupport.h"
#include "AmbientEffects.h"
#include "BallEffects.h"
#include "BlackBoxEffects.h"
#include "CloseUpEffects.h"
#include "AmbientLoopEffects.h"
#include "AntiSpamEffects.h"
#include "NodeRotationEffects.h"
#include "SteamPipeObject.h"
#include "TangramCallbacks.h"
#include "BlackBoxEffects.h"
#include "CameraMaskEffects.h"
#include "SequenceEffects.h"
#include "TutorialEffects.h"
#include "DisplaceObject.h"
#include "DistortionObject.h"
#include "GameRegistration.h"
#include "GearPatternObject.h"
#include "HintBoxEffects.h"
#include "HintHudEffects.h"
#include "JournalEffects.h"
#include "InventoryListCallbacks.h"
#include "RotatingRingsObject.h"
#include "NodeRotationObject.h"
#include "MagnetGameObject.h"
#include "LightsOutObject.h"
#include "MessageBoxEffects.h"
#include "MiniGameCallbacks.h"
#include "MiniGameEffects.h"
#include "MotionEffects.h"
#include "PadlockEffects.h"
#include "MoveAndFadeEffects.h"
#include "PickEffects.h"
#include "PipesEffects.h"
#include "PipesObject.h"
#include "RewardEffects.h"
#include "SceneEffects.h"
#include "ScriptedEffects.h"
#include "SceneObjectFactory.h"
#include "StateEffects.h"
#include "TileSwapEffects.h"
#include "TileSwapObject.h"
#include "BridgesGameObject.h"
#include "UntangleGameObject.h"
#include "LettersEffects.h"
#include "LiquidEffects.h"
#include "BoardTurnEffects.h"
#include "LettersGameObject.h"
#include "PhysicJointObject.h"
#include "PhysicObject.h"
#include "OrbitsGameObject.h"
#include "MailSlideObject.h"
#include "KanBoard.h"
#include "KanPiece.h"
#include "TooltipEffects.h"
#include "TransitionEffects.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using GameRegistration::Table;

namespace {

// Copies the names in table order and keeps repeats, so an index into the result is the same index
// in the table. The order and place checks below depend on that. Holding std::string also makes
// later comparisons go by text, not by pointer.
template <class Entry>
std::vector<std::string> namesOf(const std::vector<Entry>& entries)
{
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        names.push_back(entry.name);
    return names;
}

// Passing the names through a set drops the repeats, so the result equals names.size() only when
// no name occurs twice. A list of 179 rows in which three names occur twice gives 176.
std::size_t distinct(const std::vector<std::string>& names)
{
    return std::set<std::string>(names.begin(), names.end()).size();
}

// The listed names no module binds, for the failure message.
template <class Entry, class Function>
std::string pendingOf(const std::vector<Entry>& entries, Function Entry::*function)
{
    // The pointer to member lets one helper serve the three entry types, whose function fields
    // have different names (creator, builder, callback). A null field marks a row as unbound; the
    // names come out in table order with one space between them, and the text stays empty when
    // every row is bound.
    std::string names;
    for (const Entry& entry : entries)
        if (entry.*function == nullptr)
            names += std::string(names.empty() ? "" : " ") + entry.name;
    return names;
}

// The scene-object factory is once per process (gone for good once
// destroyed): its names stay from one test to the next.
class GameRegistrationTest : public actiontest::ActionFixture {
protected:
    // Plays one effect by name under a tag, with an argument block that lives on this stack frame
    // only until playEffect returns. The cast merely fits a string literal to a non-const field;
    // the literal itself must not be written to.
    static void play(const char* name, const char* tag)
    {
        EffectRegistry::Arguments arguments{nullptr, const_cast<char*>("")};
        EffectRegistry::instance()->playEffect(name, tag, true, &arguments);
    }
};

// Checks the tables as data only: nothing is registered or played here. The sizes are settled
// first, then the names at chosen indexes, then the names that occur more than once.
TEST_F(GameRegistrationTest, TheListsHoldEachNameOnceInTheirOrder)
{
    const Table<GameRegistration::SceneObjectType> objects = GameRegistration::sceneObjectTable();
    const Table<GameEffectEntry> effects = GameRegistration::effectTable();
    const Table<GameCallbackEntry> callbacks = GameRegistration::callbackTable();
    const std::vector<std::string> objectNames = namesOf(objects.listed);
    const std::vector<std::string> effectNames = namesOf(effects.listed);
    const std::vector<std::string> callbackNames = namesOf(callbacks.listed);
    // These three are assertions that end the test, because the place checks below index the
    // vectors without a bounds check, up to 21, 179 and 178. A shorter list must stop here and not
    // be read past its end.
    ASSERT_EQ(objectNames.size(), 22u);
    ASSERT_EQ(effectNames.size(), 180u);
    ASSERT_EQ(callbackNames.size(), 179u);
    EXPECT_EQ(distinct(objectNames), 22u);
    EXPECT_EQ(distinct(effectNames), 180u);
    // Three callback names fill two rows each, so 179 rows hold 179 - 3 = 176 different names. The
    // map of repeats further down says which names and which rows these are.
    EXPECT_EQ(distinct(callbackNames), 176u);
    // Scene-object types have no names of their own beyond the list, unlike effects and callbacks,
    // whose extras later tests look into. A new type therefore has to enter the list itself, and
    // the count of 22 changes with it.
    EXPECT_TRUE(objects.extras.empty());

    // Places along each list: a name dropped, added or moved shifts them.
    struct Place {
        // Pointing at the vector lets one table of samples cover all three lists. The vectors are
        // locals of this test and outlive the table.
        const std::vector<std::string>* list;
        std::size_t index;
        const char* name;
    };
    // The first and last index of each list are among the samples (0 and 21, 0 and 179, 0 and
    // 178), with others between them. If a name were dropped at effect index 50 and another added
    // at the end, the count would still be 180, but EffectScrollSky would sit at 75 and its check
    // at 76 would fail.
    const Place places[] = {
        {&objectNames, 0, "magnet-game-object"},     {&objectNames, 3, "steam-pipe-object"},
        {&objectNames, 9, "physic-object"},
        {&objectNames, 10, "joint-distance"},        {&objectNames, 13, "joint-pulley"},
        {&objectNames, 16, "displace-object"},       {&objectNames, 17, "distortion-object"},
        {&objectNames, 21, "pipes-game-object"},     {&effectNames, 0, "EffectPadlockShow"},
        {&effectNames, 3, "EffectTooltipShow"},      {&effectNames, 7, "EffectHintInit"},
        {&effectNames, 16, "EffectInventoryShow"},   {&effectNames, 29, "EffectWait2Seconds"},
        {&effectNames, 39, "EffectExitGame"},        {&effectNames, 76, "EffectScrollSky"},
        {&effectNames, 105, "EffectPauseGame"},      {&effectNames, 123, "EffectSceneFadeBlack"},
        {&effectNames, 154, "EffectFullLoadSceneManager"},
        {&effectNames, 179, "EffectMsgBoxHideKeepSceneModal"},
        {&callbackNames, 0, "ActionGoToVarnhold"},   {&callbackNames, 19, "ActionRefreshProfileButtons"},
        {&callbackNames, 33, "ActionFinishPickEffect"},
        {&callbackNames, 107, "ActionSetPlatformPaused"},
        {&callbackNames, 147, "ActionSetXQ"},        {&callbackNames, 176, "ActionCheckSoundDeviceCreated"},
        {&callbackNames, 178, "ActionResetSceneMask"},
    };
    // Expectations that do not stop the test let one run report every shifted sample, which shows
    // where along the list the shift begins.
    for (const Place& place : places)
        EXPECT_EQ((*place.list)[place.index], place.name) << place.index;

    // The three names listed twice, and only they, get one function both
    // times.
    const std::map<std::string, std::vector<std::size_t>> repeats = {
        {"ActionSetItemState", {31, 82}}, {"ActionOptionsCanceled", {76, 98}}, {"ActionSetItemEnabled", {81, 129}}};
    // Gathers for each name the rows it occupies. The loop runs upward, so the indexes are in
    // ascending order and can be compared directly with pairs such as 31 and 82.
    std::map<std::string, std::vector<std::size_t>> seen;
    for (std::size_t i = 0; i < callbackNames.size(); ++i)
        seen[callbackNames[i]].push_back(i);
    // Drops the names that occupy a single row. With 176 different names, 173 go and three stay,
    // and 173 + 3 * 2 gives the 179 rows again.
    std::erase_if(seen, [](const auto& entry) { return entry.second.size() == 1; });
    // Comparing whole maps checks the names and their rows together: a fourth repeated name, a
    // missing one or a repeat in another row all fail here.
    EXPECT_EQ(seen, repeats);
    // Compares the function pointers of the two rows of a repeated name. Two null pointers would
    // compare equal as well; that both rows are really bound is the business of the next test.
    for (const auto& [name, at] : repeats)
        EXPECT_EQ(callbacks.listed[at[0]].callback, callbacks.listed[at[1]].callback) << name;
}

// The game binds its whole vocabulary: every listed scene-object type,
// effect and callback has its function, none is left pending.
TEST_F(GameRegistrationTest, NoListedNameIsPending)
{
    // The counts come from the tables as built, without registering anything, so a failure here
    // concerns the binding of names to functions and not the state of a registry.
    const Table<GameRegistration::SceneObjectType> objects = GameRegistration::sceneObjectTable();
    const Table<GameEffectEntry> effects = GameRegistration::effectTable();
    const Table<GameCallbackEntry> callbacks = GameRegistration::callbackTable();
    // The text after << is evaluated only when the expectation fails, so pendingOf walks the list
    // just for the failure message. The zero comes from the table's own count, while the message
    // finds the unbound rows by their null function.
    EXPECT_EQ(objects.pending, 0u) << pendingOf(objects.listed, &GameRegistration::SceneObjectType::creator);
    EXPECT_EQ(effects.pending, 0u) << pendingOf(effects.listed, &GameEffectEntry::builder);
    EXPECT_EQ(callbacks.pending, 0u) << pendingOf(callbacks.listed, &GameCallbackEntry::callback);
}

// Every name the modules offer lands once: a listed name takes the first
// offer, any other follows the lists as the sample's own; a listed name
// nobody offers is in no registry.
TEST_F(GameRegistrationTest, OfferedNamesAreBoundOncePendingOnesAreRegisteredNowhere)
{
    // Both registrations come before the hasEffect and hasCallback questions below, and they also
    // precede the search for the two count lines in the log at the end of the test.
    GameRegistration::registerEffects();
    GameRegistration::registerCallbacks();
    const Table<GameEffectEntry> effects = GameRegistration::effectTable();
    const Table<GameCallbackEntry> callbacks = GameRegistration::callbackTable();

    // Works out independently which offer should win. emplace leaves an existing key alone, so
    // when two modules offer the same name the map keeps the earlier builder; assignment through
    // the index operator would keep the later one.
    std::map<std::string, EffectRegistry::Builder> firstEffect;
    for (const GameEffectEntry& offer : GameRegistration::offeredEffects())
        firstEffect.emplace(offer.name, offer.builder);
    // The same first-offer rule for callbacks, kept in a map of its own since the function type
    // differs.
    std::map<std::string, qor::CallbackManager::Callback> firstCallback;
    for (const GameCallbackEntry& offer : GameRegistration::offeredCallbacks())
        firstCallback.emplace(offer.name, offer.callback);

    EffectRegistry* registry = EffectRegistry::instance();
    for (const GameEffectEntry& entry : effects.listed) {
        const auto offer = firstEffect.find(entry.name);
        // For an offered name the row must hold exactly the first offered builder; for a name
        // absent from the offers the expected value is null, which ties a pending row to the lack
        // of an offer.
        EXPECT_EQ(entry.builder, offer != firstEffect.end() ? offer->second : nullptr) << entry.name;
        // Registry and table must agree in both directions: a bound row is registered, and an
        // unbound one must not be, so that asking the registry for it answers no.
        EXPECT_EQ(registry->hasEffect(entry.name), entry.builder != nullptr) << entry.name;
    }
    qor::CallbackManager* names = qor::CallbackManager::instance();
    // The rows are visited one by one, so a callback name listed twice is checked twice and both
    // of its rows must carry the first offered function.
    for (const GameCallbackEntry& entry : callbacks.listed) {
        const auto offer = firstCallback.find(entry.name);
        EXPECT_EQ(entry.callback, offer != firstCallback.end() ? offer->second : nullptr) << entry.name;
        EXPECT_EQ(names->hasCallback(entry.name), entry.callback != nullptr) << entry.name;
    }

    // The offers beyond the lists: each once, registered with its first
    // function, none of them a listed name.
    const std::vector<std::string> effectNames = namesOf(effects.listed);
    const std::vector<std::string> callbackNames = namesOf(callbacks.listed);
    // Sets serve here for membership tests and for counting distinct names. For callbacks the set
    // is smaller than the list, 176 names against 179 rows.
    const std::set<std::string> listedEffects(effectNames.begin(), effectNames.end());
    const std::set<std::string> listedCallbacks(callbackNames.begin(), callbackNames.end());
    // Equal sizes mean no extra occurs twice, even if several modules offer the same unlisted
    // name.
    EXPECT_EQ(distinct(namesOf(effects.extras)), effects.extras.size());
    EXPECT_EQ(distinct(namesOf(callbacks.extras)), callbacks.extras.size());
    // Balances the books: each distinct offered name must end up either as a bound listed name or
    // as an extra. With nothing pending and, say, 4 extras, 4 + 180 - 0 means 184 distinct offers.
    // The sum relies on the effect list having no repeated names, which the first test checks.
    EXPECT_EQ(effects.extras.size() + listedEffects.size() - effects.pending, firstEffect.size());
    for (const GameEffectEntry& extra : effects.extras) {
        EXPECT_EQ(listedEffects.count(extra.name), 0u) << extra.name;
        // The index operator would insert a null builder for a name missing from the offers, so
        // such an extra fails the comparison instead of crashing. That insertion changes the map's
        // size, which is why the size check has to stand above this loop.
        EXPECT_EQ(extra.builder, firstEffect[extra.name]) << extra.name;
        EXPECT_TRUE(registry->hasEffect(extra.name)) << extra.name;
    }
    for (const GameCallbackEntry& extra : callbacks.extras) {
        EXPECT_EQ(listedCallbacks.count(extra.name), 0u) << extra.name;
        EXPECT_TRUE(names->hasCallback(extra.name)) << extra.name;
    }
    // The sample's own names its data plays stay.
    for (const char* name : {"EffectObjectiveAppear", "EffectInventoryItemHighlighted", "EffectMovePath",
                             "EffectShowScene"})
        EXPECT_TRUE(registry->hasEffect(name)) << name;

    // One debug line per registry counts them.
    const std::string effectCounts = "Effects: bound " + std::to_string(effects.bound()) + ", pending " +
                                     std::to_string(effects.pending);
    // The expected texts are built from the same tables that the checks above went through, so the
    // log must report those very numbers. Changing the wording of the log line means changing it
    // here too.
    const std::string callbackCounts = "Callbacks: bound " + std::to_string(callbacks.bound()) + ", pending " +
                                       std::to_string(callbacks.pending);
    EXPECT_TRUE(logged(effectCounts.c_str())) << effectCounts;
    EXPECT_TRUE(logged(callbackCounts.c_str())) << callbackCounts;
    // The sums match the lists alone, so bound() counts listed rows and leaves the extras out. For
    // callbacks the total is 179 and not 176, because a name listed twice counts once for each of
    // its rows.
    EXPECT_EQ(effects.bound() + effects.pending, 180u);
    EXPECT_EQ(callbacks.bound() + callbacks.pending, 179u);
}

// Goes from the factory's answers for each name, through the creators the joints share and the
// class of each made object, to the element name each object writes when saved. The table supplies
// the names, the factory makes the objects.
TEST_F(GameRegistrationTest, SceneObjectNamesMakeTheirClassAndTheJointsShareOneCreator)
{
    GameRegistration::registerSceneObjectTypes();
    const Table<GameRegistration::SceneObjectType> objects = GameRegistration::sceneObjectTable();
    SceneObjectFactory* factory = SceneObjectFactory::instance();
    std::map<std::string, SceneObjectFactory::Creator> creators;
    for (const GameRegistration::SceneObjectType& type : objects.listed) {
        // Keeps the creators by name so that the joint types can be compared with one another
        // after the loop, wherever they stand in the list.
        creators[type.name] = type.creator;
        EXPECT_EQ(factory->isRegistered(type.name), type.creator != nullptr) << type.name;
        if (type.creator == nullptr) {
            // An unbound type must yield no object at all when asked for by name, not an object of
            // some general class.
            EXPECT_EQ(factory->create(type.name), nullptr) << type.name;
        }
    }
    // A joint's kind comes from its definition: either all four are bound
    // to one creator or all wait for their class together.
    for (const char* joint : {"joint-revolute", "joint-prismatic", "joint-pulley"})
        EXPECT_EQ(creators[joint], creators["joint-distance"]) << joint;

    // Each bound name makes an object of its own class.
    const std::pair<const char*, bool (*)(qor::BasicObject*)> classes[] = {
        {"displace-object", [](qor::BasicObject* o) { return dynamic_cast<qor::DisplaceObject*>(o) != nullptr; }},
        {"distortion-object", [](qor::BasicObject* o) { return dynamic_cast<qor::DistortionObject*>(o) != nullptr; }},
        {"tile-swap-game-object",
         [](qor::BasicObject* o) { return dynamic_cast<qor::gui::TileSwapObject*>(o) != nullptr; }},
        {"gear-pattern-object",
         [](qor::BasicObject* o) { return dynamic_cast<qor::gui::GearPatternObject*>(o) != nullptr; }},
        {"pipes-game-object", [](qor::BasicObject* o) { return dynamic_cast<qor::gui::PipesObject*>(o) != nullptr; }},
        {"magnet-game-object",
         [](qor::BasicObject* o) { return dynamic_cast<qor::gui::MagnetGameObject*>(o) != nullptr; }},
        {"node-rotation-game-object",
         [](qor::BasicObject* o) { return dynamic_cast<qor::gui::NodeRotationObject*>(o) != nullptr; }},
        {"lights-out-game-object",
         [](qor::BasicObject* o) { return dynamic_cast<qor::gui::LightsOutObject*>(o) != nullptr; }},
        {"rotating-rings-object",
         [](qor::BasicObject* o) { return dynamic_cast<qor::gui::RotatingRingsObject*>(o) != nullptr; }},
        {"untangle-game-object",
         [](qor::BasicObject* o) { return dynamic_cast<qor::gui::UntangleGameObject*>(o) != nullptr; }},
        {"letters-game-object",
         [](qor::BasicObject* o) { return dynamic_cast<qor::gui::LettersGameObject*>(o) != nullptr; }},
        {"physic-object", [](qor::BasicObject* o) { return dynamic_cast<qor::PhysicObject*>(o) != nullptr; }},
        {"joint-distance", [](qor::BasicObject* o) { return dynamic_cast<qor::PhysicJointObject*>(o) != nullptr; }},
        {"orbits-game-object",
         [](qor::BasicObject* o) { return dynamic_cast<qor::gui::OrbitsGameObject*>(o) != nullptr; }},
        {"mail-slide-object",
         [](qor::BasicObject* o) { return dynamic_cast<qor::gui::MailSlideObject*>(o) != nullptr; }},
        {"kan-board", [](qor::BasicObject* o) { return dynamic_cast<qor::KanBoard*>(o) != nullptr; }},
        {"kan-piece", [](qor::BasicObject* o) { return dynamic_cast<qor::KanPiece*>(o) != nullptr; }},
    };
    // The 17 entries of this table, the bridges and steam-pipe objects checked further down and
    // the three joints that share the creator of joint-distance come to 22, the length of the
    // list. A new scene-object type wants its own entry here.
    for (const auto& [name, isItsClass] : classes) {
        // The unique_ptr takes over the created object and destroys it at the end of each round,
        // so the objects do not pile up while the table is walked.
        const std::unique_ptr<qor::BasicObject> made(factory->create(name));
        // dynamic_cast of a null pointer gives null, so a name that produced no object fails the
        // expectation and does not crash. The cast also accepts a class derived from the expected
        // one.
        EXPECT_TRUE(isItsClass(made.get())) << name;
    }
    // Each names, as its kind, the element its save writes: a frame matches
    // a saved child without an id by it.
    for (const GameRegistration::SceneObjectType& type : objects.listed) {
        // A fresh object is saved straight after creation, without any definition loaded into it,
        // so the element name has to be right from construction on.
        const std::unique_ptr<qor::BasicObject> made(factory->create(type.name));
        auto* object = dynamic_cast<qor::GraphicObject*>(made.get());
        // This has to stop the test, since the next lines call through the pointer. It also holds
        // each listed type to being a GraphicObject, which is where save and getElementName are
        // reached.
        ASSERT_NE(object, nullptr) << type.name;
        // The placeholder name makes a save that writes nothing visible: the element would still
        // be called "unwritten" and would not match the kind the object names.
        TiXmlElement element("unwritten");
        object->save(&element);
        // The mail slide writes the snapshot its first build takes: nothing yet.
        if (type.name != std::string_view("mail-slide-object")) {
            // Compares the text the save left in the element with the name the object reports for
            // itself. For the one exempted type save is still called above; only this comparison
            // is left out.
            EXPECT_STREQ(element.Value(), object->getElementName()) << type.name;
        }
    }
    const std::unique_ptr<qor::BasicObject> bridges(factory->create("bridges-game-object"));
    EXPECT_NE(dynamic_cast<qor::gui::BridgesGameObject*>(bridges.get()), nullptr);
    const std::unique_ptr<qor::BasicObject> steamPipe(factory->create("steam-pipe-object"));
    EXPECT_NE(dynamic_cast<qor::gui::SteamPipeObject*>(steamPipe.get()), nullptr);
    // The composed string is a temporary that lives until the end of the whole expression, so the
    // pointer from c_str stays valid during the call to logged.
    EXPECT_TRUE(logged(("Scene-object types: bound " + std::to_string(objects.bound()) + ", pending " +
                        std::to_string(objects.pending))
                           .c_str()));
}

// The shared do-nothing builder schedules nothing: no category is left to
// ask about, at once. The shared empty builder's graph ends in its first
// update. An unknown name plays nothing.
TEST_F(GameRegistrationTest, SharedBuildersAndUnknownNamesLeaveNoCategoryBehind)
{
    GameRegistration::registerEffects();
    EffectRegistry* registry = EffectRegistry::instance();
    qor::ActionManager* actions = qor::ActionManager::instance();
    for (const char* name : {"EffectHintInit", "EffectInventoryHide", "EffectInventoryShow", "EffectQuickHideMainMenu",
                             "EffectQuickShowMainMenu", "EffectAntiSpamRefreshBlock"}) {
        // Adds the effect's name to any failure reported inside this round, which the bare
        // expectations below would not show.
        SCOPED_TRACE(name);
        // Without this the checks below would prove nothing: a name that is not registered also
        // leaves nothing playing and no category, as the end of this test shows.
        ASSERT_TRUE(registry->hasEffect(name));
        play(name, "Tag");
        EXPECT_FALSE(registry->isEffectPlaying(name, "Tag"));
        // The count covers the whole action manager and not just this tag, so each round also
        // confirms that the rounds before it left nothing behind.
        EXPECT_EQ(actions->getCategoryCount(), 0u);
    }
    for (const char* name :
         {"EffectMsgBoxShowBlackBoxes", "EffectMoveItem", "EffectResetGame", "EffectRotateInOutItem", "EffectScrollSky"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(registry->hasEffect(name));
        play(name, "Tag");
        // This is what sets the second group apart from the first: right after play the effect
        // does count as playing, because its graph is scheduled and has not yet been updated.
        EXPECT_TRUE(registry->isEffectPlaying(name, "Tag"));
        // One update of a sixtieth of a second is enough. If an effect of this group gained a real
        // duration, it would still be playing on the next line and the test would fail.
        actiontest::step(1, 1.0f / 60.0f);
        EXPECT_FALSE(registry->isEffectPlaying(name, "Tag"));
        EXPECT_EQ(actions->getCategoryCount(), 0u);
    }
    // Establishes that the name is truly unknown before playing it; the call must then return
    // quietly and leave the action manager as empty as it was.
    EXPECT_FALSE(registry->hasEffect("EffectNobodyOffers"));
    play("EffectNobodyOffers", "Tag");
    EXPECT_FALSE(registry->isEffectPlaying("EffectNobodyOffers", "Tag"));
    EXPECT_EQ(actions->getCategoryCount(), 0u);
}

// The inventory, objective-list and cursor callbacks are bound under their
// listed names: a misspelt one would be one of the sample's own instead.
TEST_F(GameRegistrationTest, InventoryListAndCursorCallbacksAreBoundUnderListedNames)
{
    const Table<GameCallbackEntry> callbacks = GameRegistration::callbackTable();
    // Turns the list into a lookup by name. emplace keeps the first of two rows with the same
    // name, which loses nothing, since the first test requires both rows to hold the same
    // function.
    std::map<std::string, qor::CallbackManager::Callback> listed;
    for (const GameCallbackEntry& entry : callbacks.listed)
        listed.emplace(entry.name, entry.callback);
    std::set<std::string> offered;
    for (const GameCallbackEntry& entry : InventoryListCallbacks::callbacks()) {
        SCOPED_TRACE(entry.name);
        offered.insert(entry.name);
        // Stops the test before the next line, where the index operator would otherwise add a null
        // entry for a name the list does not have.
        ASSERT_EQ(listed.count(entry.name), 1u);
        // A matching name is not enough: the listed row must hold this module's own function. If
        // another module offered the same name earlier, its function would be in the row and the
        // pointers would differ.
        EXPECT_EQ(listed[entry.name], entry.callback);
    }
    const std::set<std::string> expected = {
        "ActionAddItemToInventory", "ActionAddItemToObjectiveList", "ActionFollowCursorRotation",
        "ActionFollowCursor", "ActionMirrorCursor", "ActionMirrorClick", "ActionOffsetClick",
        "ActionOffsetCursor", "ActionCursorBlockSet"};
    // The loop only judges what the module offers, so it would pass if a callback were dropped
    // from the module. Comparing the sets catches that, and an additional name too; the order of
    // the names plays no part.
    EXPECT_EQ(offered, expected);
}

// The boards' commands are bound under their listed names: a misspelt one
// would be one of the sample's own instead.
TEST_F(GameRegistrationTest, BoardCommandsAreBoundUnderListedNames)
{
    const Table<GameCallbackEntry> callbacks = GameRegistration::callbackTable();
    std::map<std::string, qor::CallbackManager::Callback> listed;
    for (const GameCallbackEntry& entry : callbacks.listed)
        listed.emplace(entry.name, entry.callback);
    // One case per board: a label for failure messages, the function that hands out the board's
    // callback table, and the exact names that table must contain.
    struct Board {
        const char* name;
        // A span does not own its entries, so the table behind it must outlive the provider's
        // call; the loop below reads the entries after the provider has returned.
        std::span<const GameCallbackEntry> (*provider)();
        std::set<std::string> names;
    };
    const Board boards[] = {
        {"gear pattern",
         &qor::gui::GearPatternObject::callbacks,
         {"ActionLoadGearPatternGame", "ActionReloadPatternGame", "ActionSkipGearPatternGame",
          "ActionResetGearPatternGame"}},
        {"pipes",
         &qor::gui::PipesObject::callbacks,
         {"ActionPipesObjectReset", "ActionPipesObjectApplyFinish", "ActionPipesObjectCheckFinish"}},
        {"lights-out", &qor::gui::LightsOutObject::callbacks, {"ActionLightsOutReset", "ActionLightsOutSkip"}},
        {"rotating rings",
         &qor::gui::RotatingRingsObject::callbacks,
         {"ActionResetRotatingRingsGame", "ActionSkipRotatingRingsGame"}},
        {"letters",
         &qor::gui::LettersGameObject::callbacks,
         {"ActionResetLettersGame", "ActionSkipLettersGame"}},
        {"mini-games",
         &MiniGameCallbacks::callbacks,
         {"ActionInitSkipButton", "ActionStopSkipButton", "ActionResetSkipButton", "ActionMatch2CorrectEffect"}},
        {"orbits",
         &qor::gui::OrbitsGameObject::callbacks,
         {"ActionResetOrbitsGame", "ActionSkipOrbitsGame", "ActionOrbitsGameLostFocus"}},
        {"mail slide",
         &qor::gui::MailSlideObject::callbacks,
         {"ActionMailSlideGameLostFocus", "ActionStartMailSlideGame", "ActionResetMailSlideGame",
          "ActionSkipMailSlideGame"}},
        {"packing", &qor::KanBoard::callbacks, {"ActionKanBoardInit", "ActionKanBoardSkip", "ActionKanBoardReset"}},
    };
    // A failed assertion inside this loop leaves the whole test, not just the current board, so
    // the boards after it go unchecked until the first problem is solved.
    for (const Board& board : boards) {
        SCOPED_TRACE(board.name);
        std::set<std::string> offered;
        for (const GameCallbackEntry& entry : board.provider()) {
            SCOPED_TRACE(entry.name);
            offered.insert(entry.name);
            ASSERT_EQ(listed.count(entry.name), 1u);
            EXPECT_EQ(listed[entry.name], entry.callback);
        }
        // Compared per board, so a command that moved from one board's table to another's fails
        // for both, even though the name is still listed and bound.
        EXPECT_EQ(offered, board.names);
    }
}

// The steam-pipe board's three commands are bound under their listed names
// to the board's own functions.
TEST_F(GameRegistrationTest, SteamPipeCommandsAreBoundUnderListedNames)
{
    const Table<GameCallbackEntry> callbacks = GameRegistration::callbackTable();
    std::map<std::string, qor::CallbackManager::Callback> listed;
    for (const GameCallbackEntry& entry : callbacks.listed)
        listed.emplace(entry.name, entry.callback);
    // Collects what the board offers while the loop checks each entry, so that the comparison at
    // the end can also notice a command the board no longer offers.
    std::set<std::string> offered;
    for (const GameCallbackEntry& entry : qor::gui::SteamPipeObject::callbacks()) {
        SCOPED_TRACE(entry.name);
        offered.insert(entry.name);
        ASSERT_EQ(listed.count(entry.name), 1u);
        EXPECT_EQ(listed[entry.name], entry.callback);
    }
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas and
    // passing the pieces as separate macro arguments.
    EXPECT_EQ(offered, (std::set<std::string>{"ActionLoadSteamPipeGame", "ActionSkipSteamPipeGame",
                                              "ActionResetSteamPipeGame"}));
}

// The tangram's three callbacks are bound under their listed names; the
// sample's own turn of the held piece is among the extras.
TEST_F(GameRegistrationTest, TangramCallbacksAreBoundUnderListedNames)
{
    const Table<GameCallbackEntry> callbacks = GameRegistration::callbackTable();
    std::map<std::string, qor::CallbackManager::Callback> listed;
    for (const GameCallbackEntry& entry : callbacks.listed)
        listed.emplace(entry.name, entry.callback);
    // Adds the extras to the same lookup, because this module offers names of both sorts. The
    // listed rows went in first and emplace does not replace them, so a listed row would win over
    // an extra with the same name.
    for (const GameCallbackEntry& entry : callbacks.extras)
        listed.emplace(entry.name, entry.callback);
    std::set<std::string> offered;
    for (const GameCallbackEntry& entry : TangramCallbacks::callbacks()) {
        SCOPED_TRACE(entry.name);
        offered.insert(entry.name);
        ASSERT_EQ(listed.count(entry.name), 1u);
        EXPECT_EQ(listed[entry.name], entry.callback);
    }
    // Four names are expected: the three listed ones and ActionTangramTurnHeldPiece, which the
    // lookup can only find through the extras.
    EXPECT_EQ(offered, (std::set<std::string>{"ActionTangramPutPiece", "ActionTangramCheckFinished",
                                              "ActionTangramSkip", "ActionTangramTurnHeldPiece"}));
}

// Each HUD effect module binds every name of its family under the listed
// name (its own sample names among the extras), and the message boxes'
// stand-in names are gone.
struct FamilyCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique among the cases, as GoogleTest demands.
    const char* name;
    // Function pointers, called only in the test body. A family may be spread over several
    // modules, as with the message and hint boxes, and their offers are then judged as one set.
    std::vector<std::span<const GameEffectEntry> (*)()> providers;
    // The names the providers must offer between them and that must stand in the ordered effect
    // list. The match is exact, so adding an effect to a module means adding it to its case as
    // well.
    std::set<std::string> listedNames;
    // Names a module offers that are expected among the extras and not in the list; empty for a
    // family whose names are all listed.
    std::set<std::string> samplesOwn;
};

// Joins the fixture's set-up and tear-down with the parameter interface, so each family runs as a
// test of its own and a failure in one does not hide the others.
class EffectFamilyTest : public GameRegistrationTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(EffectFamilyTest, EveryNameOfTheFamilyIsBoundToItsModule)
{
    const FamilyCase& c = GetParam();
    const Table<GameEffectEntry> effects = GameRegistration::effectTable();
    std::map<std::string, EffectRegistry::Builder> listed;
    for (const GameEffectEntry& entry : effects.listed)
        listed.emplace(entry.name, entry.builder);
    // Listed names and extras stay in separate maps here, unlike in the tangram test, so a name
    // that turns up in the wrong one of the two is noticed.
    std::map<std::string, EffectRegistry::Builder> extras;
    for (const GameEffectEntry& entry : effects.extras)
        extras.emplace(entry.name, entry.builder);
    std::set<std::string> offeredListed;
    std::set<std::string> offeredOwn;
    for (auto provider : c.providers)
        for (const GameEffectEntry& entry : provider()) {
            SCOPED_TRACE(entry.name);
            // The case itself decides where a name is looked up. For the Pick family
            // EffectInventoryItemHighlighted goes to the extras and EffectPickItem to the listed
            // names; an extra that the case does not declare is sought among the listed names and
            // fails there.
            const bool own = c.samplesOwn.count(entry.name) != 0;
            (own ? offeredOwn : offeredListed).insert(entry.name);
            // Both operands are maps of the same type, so the reference binds to the chosen map
            // itself and nothing is copied.
            const auto& table = own ? extras : listed;
            // A map holds a key at most once, so this is a plain test of presence. It has to come
            // before at(), which throws for a missing key.
            ASSERT_EQ(table.count(entry.name), 1u);
            EXPECT_EQ(table.at(entry.name), entry.builder);
        }
    // Both directions matter: a name offered but not expected, and one expected but no longer
    // offered, make the sets differ.
    EXPECT_EQ(offeredListed, c.listedNames);
    EXPECT_EQ(offeredOwn, c.samplesOwn);
    // rfind with position 0 can match only at the very start, so it returns 0 exactly when the
    // name begins with the prefix; EffectMovePath gives npos and passes. The loop covers all
    // extras and not just this family's, so one misspelt message-box name fails in every case.
    for (const GameEffectEntry& extra : effects.extras)
        EXPECT_NE(std::string(extra.name).rfind("EffectMsgBox", 0), 0u) << extra.name;
}

// A new effect module is covered only once it has a case here or joins the providers of an
// existing one. The lambda at the end uses the case's label in place of a running number, so a
// failing family can be recognised and selected by name.
INSTANTIATE_TEST_SUITE_P(
    Hud, EffectFamilyTest,
    ::testing::Values(
        FamilyCase{"Pick",
                   {&PickEffects::effects},
                   {"EffectPickItem", "EffectReleaseItemToInventory", "EffectRewardToInventory",
                    "EffectInventoryShift", "EffectWaitObjectiveHighlighted", "EffectItemRotationToIconRotation"},
                   {"EffectInventoryItemHighlighted"}},
        FamilyCase{"Boxes",
                   {&MessageBoxEffects::effects, &HintBoxEffects::effects},
                   {"EffectMsgBoxShow", "EffectMsgBoxShowReward", "EffectMsgBoxHide", "EffectMsgBoxHideReward",
                    "EffectMsgBoxShowOnly", "EffectMsgBoxHideOnly", "EffectMsgBoxHideKeepSceneModal",
                    "EffectMsgBoxHint", "EffectMsgBoxBlockHintShow", "EffectMsgBoxBlockHintHide",
                    "EffectMsgBoxHintUntimed", "EffectMsgBoxHintHide"},
                   {}},
        FamilyCase{"Hints",
                   {&HintHudEffects::effects, &BlackBoxEffects::effects},
                   {"EffectHintShow", "EffectHintEnabled", "EffectHintDisabled", "EffectHintReady",
                    "EffectHintUpdate", "EffectHintShowClue", "EffectHintShowText", "EffectShowMeWhereToUse"},
                   {}},
        FamilyCase{"PadlockAndTooltip",
                   {&PadlockEffects::effects, &TooltipEffects::effects},
                   {"EffectPadlockShow", "EffectPadlockHide", "EffectPadlockUseItem", "EffectTooltipShow",
                    "EffectTooltipHide"},
                   {}},
        FamilyCase{"State",
                   {&StateEffects::effects},
                   {"EffectExitGame", "EffectPauseGame", "EffectButtonEnable", "EffectWait2Seconds", "EffectWait",
                    "EffectLowerHalfPipe", "EffectParticleEmitting", "EffectWaitAndSetFrame",
                    "EffectWaitAndSetEnabled", "EffectWaitAndSetVisible", "EffectCutsceneWaitAndSetEnabled",
                    "EffectToggleButton", "EffectPlayCutsceneIntro", "EffectWaitAndSetState",
                    "EffectWaitAndIncState", "EffectHintClueCycle", "EffectFinishPatternGame",
                    "EffectCheckHeldItem", "EffectSetInputEnable", "EffectMsgBoxShowBlackBoxes", "EffectMoveItem",
                    "EffectResetGame", "EffectRotateInOutItem", "EffectScrollSky"},
                   {}},
        FamilyCase{"Scene",
                   {&SceneEffects::effects},
                   {"EffectSceneChange", "EffectSceneChangeVideo", "EffectPlayGrabbingAnimation", "EffectCollapse",
                    "EffectCollapseEvents", "EffectExtrasSetDescription", "EffectExtrasScroll", "EffectSetAsDesktop",
                    "EffectFullLoadSceneManager"},
                   {}},
        FamilyCase{"CloseUp",
                   {&CloseUpEffects::effects},
                   {"EffectShowCloseUp", "EffectHideCloseUp", "EffectHideCloseUpForMagnet"},
                   {}},
        FamilyCase{"Transitions",
                   {&TransitionEffects::effects},
                   {"EffectSceneFadeBlack", "EffectSceneCrossFade", "EffectZoomTransition", "EffectScrollTransition"},
                   {}},
        FamilyCase{"MoveAndFade",
                   {&MoveAndFadeEffects::effects},
                   {"EffectMoveBy", "EffectLinearMoveBy", "EffectLinearMoveReturnBy", "EffectMoveTo",
                    "EffectLetterMoveToNode", "EffectMoveFromCursorTo", "EffectCutsceneMoveTo", "EffectCutsceneMoveBy",
                    "EffectHudSlide", "EffectMoveInventory", "EffectRotateHandle", "EffectFadeTo", "EffectFadeObjectTo",
                    "EffectCutsceneFadeTagTo", "EffectCutsceneFadeTagToOneByOne", "EffectMiniGameWrongClick",
                    "EffectSpotMoveItem", "EffectSpotPickItem"},
                   {}},
        FamilyCase{"Ambient",
                   {&AmbientEffects::effects},
                   {"EffectFollowPath", "EffectFollowPathInTime", "EffectAnimationWithDelay",
                    "EffectFollowPathInTimeForNodes", "EffectCloudsMove", "EffectDisplaceTexture", "EffectPanTexture",
                    "EffectBalance", "EffectCrossFadeTo", "EffectPriorityCrossFadeTo", "EffectSoundVolumeToAndStop",
                    "EffectMasterSoundVolumeTo"},
                   {}},
        FamilyCase{"Balls", {&BallEffects::effects}, {"EffectMoveBall", "EffectMoveBallInHole"}, {}},
        FamilyCase{"MotionWriggleAndScripted",
                   {&MotionEffects::effects, &ScriptedEffects::effects},
                   {"EffectMoveItemToWithSpeed", "EffectMoveItemToWithTime", "EffectMoveRandomlyInArea",
                    "EffectFireflySlipAway", "EffectRotateItem", "EffectRotateBy", "EffectRotateRose",
                    "EffectProgressBarFill", "EffectSpotWriggle", "EffectWaitAndSpotWriggle",
                    "EffectSpotWriggleInArea", "EffectSpotWriggleInWholeArea", "EffectSimonSaysShowRightOrder",
                    "EffectSimonSaysCheckOrder", "EffectBaloonPath", "EffectFlowerParticles",
                    "EffectPlayCutsceneIntroProlog", "EffectBlink"},
                   {}},
        FamilyCase{"CameraLoopAndAntiSpam",
                   {&CameraMaskEffects::effects, &AmbientLoopEffects::effects, &AntiSpamEffects::effects},
                   {"EffectMoveMaskBy", "EffectRotateMaskBy", "EffectShakeCamera", "EffectZoomCamera",
                    "EffectPlayMixGroup", "EffectScaleTo", "EffectScaleBetween", "EffectPlayAnimationRandomly",
                    "EffectBlinkRandomly", "EffectAntiSpamIncrement", "EffectAntiSpam"},
                   {}},
        FamilyCase{"Rewards",
                   {&RewardEffects::effects},
                   {"EffectCombineTaggedItems", "EffectBringTaggedRewardToInventory",
                    "EffectItemFromPositionToInventory", "EffectInventoryItemToPosition",
                    "EffectBringTaggedItemsToFrame"},
                   {}},
        FamilyCase{"TutorialAndSequences",
                   {&TutorialEffects::effects, &SequenceEffects::effects},
                   {"EffectMsgBoxTutorialShow", "EffectMsgBoxTutorialHide", "EffectMsgBoxTutorialHideByClick",
                    "EffectSplashScreen", "EffectTurnComputerOn", "EffectHideMainMenu"},
                   {}},
        FamilyCase{"TileSwap",
                   {&TileSwapEffects::effects},
                   {"EffectTileSwapSwitch", "EffectTileSwapSelect", "EffectTileSwapUnselect"},
                   {}},
        FamilyCase{"Journal", {&JournalEffects::effects}, {"EffectLogMove", "EffectLogMoveXQ"}, {}},
        FamilyCase{"NodeRotation",
                   {&NodeRotationEffects::effects},
                   {"EffectNodeRotationSwitch", "EffectNodeRotationChangeFrame"},
                   {}},
        FamilyCase{"Pipes",
                   {&PipesEffects::effects},
                   {"EffectPipesObjectNotify", "EffectPipesObjectHighlight", "EffectPipesObjectSwitch",
                    "EffectPipesObjectSwitchWithoutHighlight", "EffectPipesObjectSelect", "EffectPipesObjectUnselect"},
                   {}},
        FamilyCase{"Letters", {&LettersEffects::effects}, {"EffectLettersMGCheck"}, {}},
        FamilyCase{"MiniGames",
                   {&MiniGameEffects::effects},
                   {"EffectCheckMatch2", "EffectInitializeWhackAMoleObject", "EffectWhackAMoleOnMouse",
                    "EffectWhackAMoleResume", "EffectWhackAMolePause", "EffectResetWhackAMoleObject",
                    "EffectMGSkipProgressBarFill"},
                   {}},
        FamilyCase{"LiquidsAndBoardTurns",
                   {&LiquidEffects::effects, &BoardTurnEffects::effects},
                   {"EffectSkipLiquid", "EffectGlassFill", "EffectPARotateTo", "EffectFlipFrameContent"},
                   {}}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });

} // namespace
