// The debug console: its command table on the adventure fixture, completion,
// history, scrolling, pasting, and log lines from other threads.

#include "AdventureFixture.h"
#include "CallbackManager.h"
#include "ConsoleManager.h"
#include "FontManager.h"
#include "FontTestFiles.h"
#include "GraphicObject.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "ThreadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

using Lines = std::vector<std::string>;

// Kept in alphabetical order, because the setpaitem and setpatag listings are compared with it
// entry by entry. A property added to the commands has to be added here at its sorted place.
const Lines kItemProperties = {"alpha",    "blockpick", "cursor", "emit",     "enabled",  "filter", "frame",
                               "layer",    "location",  "locked", "position", "rotation", "state",  "visible"};

// Without log lines (they end with a line feed; console output never does):
// the adventure layer's loader threads may log at any moment.
Lines withoutLogLines(const Lines& lines)
{
    Lines kept;
    // The empty check comes first because back() on an empty string is undefined. It also keeps
    // the empty lines that close most answers and belong to the expected text.
    for (const std::string& line : lines)
        if (line.empty() || line.back() != '\n')
            kept.push_back(line);
    return kept;
}

// Takes head by value and appends to that copy, so shared lists such as kItemProperties stay
// unchanged and calls can be nested. For example, with({"Item not found."}, error) gives three
// lines: the reason, the error text and the empty line.
Lines with(Lines head, const Lines& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A registered callback is a plain function without an object, so what it received is kept in a
// global for the test to read afterwards.
std::string gCallbackParameter;
void recordCallback(const char* parameter)
{
    // Assigning a null pointer to a std::string is undefined, so null is turned into a visible
    // marker that no expected value matches.
    gCallbackParameter = parameter != nullptr ? parameter : "(null)";
}

// Keeps the update multiplier the console sets; a 1024 wide screen.
class ConsolePlatform : public ScenePlatform {
public:
    int updateMultiplier = 1;
    void setIntState(int state, int value) override
    {
        if (state == Platform::kUpdateMultiplier)
            updateMultiplier = value;
        // The value is recorded and then still passed on, so states the base class handles keep
        // working.
        ScenePlatform::setIntState(state, value);
    }
    int intState(int state) override
    {
        // The fixed width gives the panel tests a known number: the background is expected to be
        // 1024 wide.
        return state == Platform::kScreenWidth ? 1024 : ScenePlatform::intState(state);
    }
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneObjectFactory::instance()->registerCreator("graphic-object",
                                                        []() -> BasicObject* { return new GraphicObject(); });
    }
    void TearDown() override
    {
        // The console goes first, while the adventure, its scenes and the platform still exist.
        // Some tests have already destroyed it by now, so this call also has to work without an
        // instance.
        ConsoleManager::destroyInstance();
        PAManager::destroyInstance();
        SceneManager::instance()->deleteAllScenes();
        ThreadManager::instance()->reapFinished();
        AdventureFiles::clear();
    }

    // The adventure fixture with every scene loaded and bound.
    void startAdventure()
    {
        // The files are written before the manager is initialised, so they are in place when
        // loading begins.
        files.write();
        PAManager* manager = PAManager::instance();
        manager->init();
        manager->createGameScene();
        PASceneManager* scenes = manager->getSceneManager();
        // The loader is released before it is waited for. The wait alone is not taken as the end
        // of loading: the updates below go on until the scenes report that all are loaded.
        scenes->setLoaderPaused(false);
        scenes->waitForLoaderThread();
        // The loop is limited to 100 updates, 1.6 seconds of game time, so a scene that never
        // loads fails the check below instead of hanging the test.
        for (int i = 0; i < 100 && !scenes->isAllLoaded(); ++i)
            manager->update(0.016f);
        // ASSERT_TRUE can be used here because the helper returns void. On failure it leaves only
        // this helper, not the test that called it.
        ASSERT_TRUE(scenes->isAllLoaded());
    }

    // The lines one command adds to the console.
    Lines run(const std::string& line)
    {
        ConsoleManager* console = ConsoleManager::instance();
        console->executeCommand("clear"); // leaves one empty line: older lines can't shift the count
        // This is 1 after the clear, so the result starts at the second stored line, which is the
        // echo of the command. For "setpaitem clock frame 2" the console holds an empty line, the
        // echo and another empty line, and the last two are returned.
        const std::size_t before = console->getLines().size();
        console->executeCommand(line.c_str());
        Lines all = console->getLines();
        // The start is capped at the current size, so a command that leaves fewer lines than
        // before gives an empty result instead of an iterator past the end.
        return withoutLogLines(Lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end()));
    }

    // The console with its input box; nothing to draw with in these tests.
    static ConsoleManager* initConsole()
    {
        ConsoleManager* console = ConsoleManager::instance();
        // A fatal assertion needs a function returning void. This one returns the console, so it
        // uses EXPECT_TRUE and carries on after a failure.
        EXPECT_TRUE(console->init(100, 25, "", 0.75f, "", ""));
        return console;
    }

    // As a member of the fixture, the platform exists before SetUp and until after TearDown, so it
    // outlives the managers destroyed there.
    ConsolePlatform platform;
    AdventureFiles files;
};

TEST_F(ConsoleTest, EveryCommandAnswersGoodAndBadArgumentsWithItsText)
{
    startAdventure();
    // Has to happen before the table runs: the CB_record row expects the name to be known, while
    // CB_nothing expects the invalid id answer.
    CallbackManager::instance()->registerCallback("CB_record", &recordCallback);
    PASceneManager* scenes = PAManager::instance()->getSceneManager();
    // Flags for the listings: the hall shown and enabled, the cellar modal.
    scenes->getScene("hall")->setVisible(true);
    scenes->getScene("hall")->setEnabled(true);
    scenes->getScene("cellar")->peekEngineScene()->setModal(true);
    scenes->getScene("cellar")->peekEngineScene()->setVisible(false);
    scenes->getScene("cellar")->peekEngineScene()->setEnabled(false);
    // The flags are switched off explicitly instead of relying on their defaults, because
    // listpascenes must print "  attic" without flags and "  cellar - modal" with just that one.
    scenes->getScene("attic")->peekEngineScene()->setVisible(false);
    scenes->getScene("attic")->peekEngineScene()->setEnabled(false);

    // The general failure text. A command may print its own reason first, as paiteminfo does for
    // an unknown item, but not every refusal ends this way: setpaitem on an unknown item gives the
    // reason and an empty line only.
    const Lines error = {"Error processing command.", ""};
    struct Case {
        std::string line;
        Lines expected; // after the echo
    };
    // The rows run in order against one adventure, so their order matters. "paiteminfo clock"
    // expects frame 0 and must come before the row that sets frame 2, and "paiteminfo key" must
    // come before the rows that change the key's state and position.
    const std::vector<Case> cases = {
        {"nosuchcommand 1", {"Command not found.", ""}},
        {"paiteminfo", error},
        {"paiteminfo ghost", with({"Item not found."}, error)},
        {"paiteminfo lamp lamp", error},
        {"paiteminfo key",
         {"key", "  Id: key", "  Visible: 1", "  Enabled: 1", "  Pickable: 1", "  Position: 500.000 100.000",
          "  BlockPick: 0", "  CursorId: ", "  Layer: 0", "  Location: 0", "  Locked: 0", "  Rotation: 0",
          "  Filter: 0", "  State: 0", "  Alpha: 1", ""}},
        {"paiteminfo clock",
         {"clock", "  Id: clock", "  Visible: 1", "  Enabled: 1", "  Pickable: 0", "  Position: 100.000 300.000",
          "  BlockPick: 0", "  CursorId: ", "  Layer: 0", "  Location: 0", "  Locked: 0", "  Rotation: 0",
          "  Filter: 0", "  State: 0", "  Alpha: 1", "  Frame: 0", "  Frame Count: 4", ""}},
        {"setpaitem clock frame 2", {""}},
        {"paiteminfo keyring",
         {"keyring", "  Id: keyring", "  Enabled: 0", "  Pickable: 0", "  CursorId: ", "  Location: 0",
          "  Locked: 0", "  State: 0", ""}},
        {"effectsinfo", {""}},
        {"effectsinfo now", error},
        {"pataginfo", error},
        {"pataginfo Box", {"PAItems for Box", "  Id: chest", ""}},
        {"pataginfo nothing", with({"Tag not found."}, error)},
        {"paitemtags lamp", {"Tags for lamp", "  light", "  shiny", ""}},
        {"paitemtags ghost", with({"Item not found."}, error)},
        {"paitemtags", error},
        {"setpaitem", with(with({"SetPAItem options:"}, kItemProperties), {""})},
        {"setpaitem key", with(with({"SetPAItem options:"}, kItemProperties), {""})},
        {"setpaitem key visible", with(with({"SetPAItem options:"}, kItemProperties), {""})},
        {"setpaitem ghost visible 0", {"Item not found.", ""}},
        {"setpaitem key colour red", with(with({"SetPAItem options:"}, kItemProperties), {""})},
        {"setpaitem key location attic", {"Possible locations:", "  scene", "  inventory", "  cursor", ""}},
        {"setpaitem keyring alpha 0.5", {"The item doesn't have a GraphicObject!", ""}},
        {"setpaitem key frame 1", {"The item doesn't have frames!", ""}},
        {"setpaitem key STATE 4", {""}},
        {"setpaitem key position 10 20", {""}},
        {"setpatag", with(with({"SetPATag options:"}, kItemProperties), {""})},
        {"setpatag nothing enabled 0", {"No items with the selected tag.", ""}},
        {"setpatag light enabld 0", with(with({"SetPATag options:"}, kItemProperties), {""})},
        {"setpatag light enabled 0", {""}},
        {"setpascene hall", {"SetPAScene options:", "enabled", "modal", "visible", "visnabled", ""}},
        {"setpascene nowhere visible 1", {"Scene not found.", ""}},
        {"setpascene hall modal", {"SetPAScene options:", "enabled", "modal", "visible", "visnabled", ""}},
        {"listpascenes", {"PAScenes list:", "  attic", "  cellar - modal", "  hall - visible, enabled", ""}},
        {"listpaitems cellar", {"PAItems for cellar", "  clock - visible, enabled", "  coin - visible, enabled, pickable", ""}},
        {"listpaitems nowhere", with({"Scene not found!"}, error)},
        {"listpaitems a b", error},
        {"listpahints", {"All Hints list:", ""}},
        {"listpahints available", {"Available Hints list:", ""}},
        {"listpahints ALL", error},
        {"listpahints all more", error},
        {"showfps", error},
        {"showfps 1", {""}},
        {"callback", error},
        {"callback CB_nothing", {"The Callback Id is invalid!", ""}},
        {"callback CB_record two  words", {""}},
        {"load a b", error},
        {"save ../../outside", {"Invalid file name: use a plain file name (no folders, \"..\" or control characters).",
                                "Error processing command.", ""}},
        {"load /etc/passwd", {"Invalid file name: use a plain file name (no folders, \"..\" or control characters).",
                              "Error processing command.", ""}},
        {"save", {""}},
        {"load slot1.sav", {""}},
        {"setupdatemultiplier", error},
        {"setupdatemultiplier 3", {""}},
        {"pickobject", error},
        {"pickobject 1 1 1", error},
        {"pickobject 1 1", {""}},
        {"setconsolealpha", error},
        {"setconsolealpha 0.5", {""}},
        {"showdebuginfo", error},
        {"showdebuginfo 1", {""}},
        {"setparticlerenderenabled", error},
        {"setparticlerenderenabled 1", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The console echoes the command before answering, so the echo is put in front of the
        // expected lines. EXPECT_EQ lets later rows run after a mismatch, and the trace above
        // names the row that failed.
        EXPECT_EQ(run(c.line), with({c.line}, c.expected));
    }

    // What the good arguments changed.
    PAItem* key = scenes->findItem("key", false);
    // The row wrote the property as STATE, so this also checks that property names match in any
    // case.
    EXPECT_EQ(key->getState(), 4);
    // The cast is unchecked and relies on the clock's object being a Sprite, so the fixture has to
    // keep it one.
    EXPECT_EQ(static_cast<Sprite*>(scenes->findItem("clock", false)->peekGraphicObject())->getFrame(), 2);
    EXPECT_EQ(key->peekGraphicObject()->getPosition(), Vector2(10.0f, 20.0f));
    // One setpatag row switched off both items. No row names the chest in a setpaitem command, so
    // its change shows that the whole tag was reached and not just the lamp.
    EXPECT_FALSE(scenes->findItem("lamp", false)->isEnabled());
    EXPECT_FALSE(scenes->findItem("chest", false)->isEnabled());
    // The row had two spaces between the words. The arguments are split at blanks and joined again
    // with one space, so the callback does not see the original spacing.
    EXPECT_EQ(gCallbackParameter, "two words");
    // The load command leaves a request and a file name with the manager. The test does not update
    // the manager afterwards, so it checks the request and not a finished load.
    EXPECT_TRUE(PAManager::instance()->isLoadRequested());
    EXPECT_EQ(PAManager::instance()->getLoadFileName(), "slot1.sav");
    EXPECT_TRUE(PAManager::instance()->isSaveRequested());
    EXPECT_EQ(PAManager::instance()->getSaveFileName(), "");
    EXPECT_EQ(platform.updateMultiplier, 3);
    EXPECT_TRUE(ConsoleManager::instance()->isPicking());
    // The second argument of "pickobject 1 1" turns this on, separately from picking itself, which
    // the first argument controls.
    EXPECT_TRUE(ConsoleManager::instance()->getForceAlphaPicking());
}

TEST_F(ConsoleTest, HelpDescribesEveryCommandAndClearLeavesTheTrailingEmptyLine)
{
    // Blanks around the name and capital letters are accepted, but the echo and the history keep
    // the text exactly as typed. No clear runs first, so the echo being line one also shows that a
    // new console starts with no lines.
    ConsoleManager::instance()->executeCommand("  HELP  ");
    const Lines help = ConsoleManager::instance()->getLines();
    // Each command with the words it takes and what it does.
    const Lines expected = {
        "  HELP  ",
        "Command List:",
        "callback NAME [TEXT...] - calls a named callback with the text",
        "clear - empties the console",
        "effectsinfo - lists the running effects",
        "help - lists the commands and what they do",
        "listpahints [all|available] - lists the hints",
        "listpaitems [SCENE] - lists the items of a scene, or of all",
        "listpascenes - lists the adventure scenes and their flags",
        "load [FILE] - asks for a load of the game (FILE: from the debug folder)",
        "paiteminfo ITEM - shows an item's properties",
        "paitemtags ITEM - lists the tags that hold an item",
        "pataginfo TAG - lists the items of a tag",
        "pickobject 0|1 [ALPHA] - clicks list the objects under the pointer, drags move them (ALPHA 1: by pixels)",
        "save [FILE] - asks for a save of the game (FILE: into the debug folder)",
        "setconsolealpha ALPHA - sets the console panel's alpha",
        "setpaitem ITEM PROPERTY VALUE... - sets an item's property (without one: lists them)",
        "setparticlerenderenabled 0|1 - draws the particles or not",
        "setpascene SCENE PROPERTY 0|1 - sets an adventure scene's property",
        "setpatag TAG PROPERTY VALUE... - sets a property of every item of a tag",
        "setupdatemultiplier N - runs N game frames per step (speeds the game up)",
        "showdebuginfo 0|1 - shows or hides the debug information",
        "showfps 0|1 - shows or hides the frame rate",
        ""};
    EXPECT_EQ(help, expected);
    ConsoleManager::instance()->executeCommand("clear");
    // The clear removes its own echo as well. The one line left is the empty line that follows a
    // command, which is why run() starts counting from 1.
    EXPECT_EQ(ConsoleManager::instance()->getLines(), Lines{""});
    // Blank input does nothing and is not remembered.
    ConsoleManager::instance()->executeCommand("   ");
    EXPECT_EQ(ConsoleManager::instance()->getLines(), Lines{""});
    EXPECT_EQ(ConsoleManager::instance()->getHistory(), (Lines{"  HELP  ", "clear"}));
}

TEST_F(ConsoleTest, TabCompletesCommandsAndArgumentsFromTheirTables)
{
    startAdventure();
    ConsoleManager* console = initConsole();
    gui::InputBox& input = console->getInputBox();
    struct Case {
        std::string typed;
        std::string completed;
        // Stays empty when a single candidate completes the word or nothing matches, since
        // candidates are listed only when there are several.
        Lines printed;
    };
    // Several matches extend the word to their common prefix and are listed: "lo" fits location
    // and locked, so it becomes "loc". A single match is completed and followed by a space.
    // Letters already typed keep their case, so "SETPAI" only gains "tem ". When the prefix cannot
    // grow, as with "vis", the candidates are still listed.
    const std::vector<Case> cases = {
        {"se", "set", {"setconsolealpha", "setpaitem", "setparticlerenderenabled", "setpascene", "setpatag",
                        "setupdatemultiplier", ""}},
        {"setpai", "setpaitem ", {}},
        {"SETPAI", "SETPAItem ", {}},
        {"setpaitem ", "setpaitem ", {"chest", "clock", "coin", "key", "keyring", "lamp", "owl", ""}},
        {"setpaitem ke", "setpaitem key", {"key", "keyring", ""}},
        {"setpaitem key lo", "setpaitem key loc", {"location", "locked", ""}},
        {"setpascene h", "setpascene hall ", {}},
        {"setpascene hall vis", "setpascene hall vis", {"visible", "visnabled", ""}},
        {"listpahints av", "listpahints available ", {}},
        {"pataginfo B", "pataginfo Box ", {}},
        {"help x", "help x", {}},
        {"zz", "zz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        input.setText(c.typed.c_str());
        // Used below as the index of the first new line. That holds only while the console stays
        // under its limit of 100 lines, because beyond it lines drop off the front and the
        // positions shift.
        const std::size_t before = console->getLines().size();
        console->completeInput();
        EXPECT_EQ(std::string(input.getText()), c.completed);
        const Lines all = console->getLines();
        EXPECT_EQ(withoutLogLines(Lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end())), c.printed);
    }
}

TEST_F(ConsoleTest, HistoryStopsAtTheOldestAndEmptiesPastTheNewest)
{
    ConsoleManager* console = initConsole();
    gui::InputBox& input = console->getInputBox();
    for (const char* line : {"help", "clear", "showfps 1"})
        console->executeCommand(line);
    // With three entries the cursor starts at 3, just past the newest. It goes to 2, 1 and 0,
    // stays at 0 on the fourth step back, then goes to 1, 2 and 3 and stays there. Position 3
    // shows an empty input.
    const std::vector<std::pair<int, std::string>> steps = {
        {-1, "showfps 1"}, {-1, "clear"}, {-1, "help"}, {-1, "help"}, {1, "clear"}, {1, "showfps 1"}, {1, ""}, {1, ""}};
    for (const auto& [step, shown] : steps) {
        console->moveInHistory(step);
        EXPECT_EQ(std::string(input.getText()), shown);
    }
    // The newest 50 lines are kept.
    for (int i = 0; i < 60; ++i)
        console->executeCommand(("showfps " + std::to_string(i)).c_str());
    // 63 commands have been run by now, three above and sixty in the loop. The oldest 13 are
    // dropped, the first three and "showfps 0" to "showfps 9", so "showfps 10" is the oldest left.
    ASSERT_EQ(console->getHistory().size(), 50u);
    EXPECT_EQ(console->getHistory().front(), "showfps 10");
    // Running a command puts the cursor back past the newest entry, so it equals the size of the
    // history.
    EXPECT_EQ(console->getHistoryCursor(), 50);
}

TEST_F(ConsoleTest, KeepsTheNewestLinesAndScrollsBetweenTheOldestAndTheNewest)
{
    // There is no init call here, so the limits checked below, 100 stored lines and 25 shown, are
    // the ones a new console starts with.
    ConsoleManager* console = ConsoleManager::instance();
    for (int i = 0; i < 130; ++i)
        console->print(("line " + std::to_string(i)).c_str());
    const Lines kept = console->getLines();
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept.front(), "line 30");
    Lines shown = console->getShownLines();
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown.front(), "line 105");
    EXPECT_EQ(shown.back(), "line 129");

    for (int i = 0; i < 200; ++i)
        console->scrollView(-1);
    shown = console->getShownLines();
    EXPECT_EQ(shown.front(), "line 30");
    EXPECT_EQ(shown.back(), "line 54");
    for (int i = 0; i < 74; ++i)
        console->scrollView(1);
    EXPECT_EQ(console->getShownLines().back(), "line 128");
    console->scrollView(1);
    // At the newest line the end is stored as -1 and not as a fixed position, so the line printed
    // next comes into view without scrolling.
    EXPECT_EQ(console->getViewEnd(), -1); // following the newest again
    console->print("line 130");
    EXPECT_EQ(console->getShownLines().back(), "line 130");
}

TEST_F(ConsoleTest, PastedTextIsTypedAtTheCursorAndNeverRun)
{
    ConsoleManager* console = initConsole();
    gui::InputBox& input = console->getInputBox();
    input.setText("show");
    // The cursor is put behind "show", because pasted text goes in at the cursor and not simply at
    // the end.
    input.setCursorIndex(4);
    const Lines linesBefore = console->getLines();
    console->pasteText("fps\r\nclear\r\nhelp");
    // Each carriage return and each line feed becomes one space, so every line break in the pasted
    // text leaves two.
    EXPECT_EQ(std::string(input.getText()), "showfps  clear  help");
    // 4 characters were there and 16 were pasted, so the cursor ends at 20, behind the pasted
    // text.
    EXPECT_EQ(input.getCursorIndex(), 20);
    EXPECT_EQ(console->getLines(), linesBefore); // nothing ran
    EXPECT_TRUE(console->getHistory().empty());
    // In the middle, and cut at the input's limit.
    input.setText("ab");
    input.setCursorIndex(1);
    console->pasteText("X");
    EXPECT_EQ(std::string(input.getText()), "aXb");
    EXPECT_EQ(input.getCursorIndex(), 2);
    console->pasteText(std::string(300, 'y').c_str());
    // The full text would be 303 characters. Ending exactly at the limit shows that a paste that
    // is too long is cut and not refused.
    EXPECT_EQ(std::string(input.getText()).size(), ConsoleManager::INPUT_CHAR_LIMIT);
}

TEST_F(ConsoleTest, LoadAndSaveAcceptOnlyPlainFileNames)
{
    struct Case {
        std::string name;
        bool accepted;
    };
    // Only the whole names "." and ".." are refused, so "..slot" passes although it starts with
    // dots. Both kinds of slash are refused anywhere in the name, and so are control characters
    // and a name of 300 characters.
    const std::vector<Case> cases = {
        {"slot1.sav", true},   {"..slot", true},     {"..", false},
        {".", false},          {"a/b", false},       {"/abs", false},
        {"a\\b", false},       {"bad\x01name", false}, {std::string(300, 'n'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConsoleManager::isAcceptedSaveName(c.name), c.accepted);
    }
}

// Pointer input as the input manager sends it.
template <class E>
void sendPointer(float x, float y, int button = 0)
{
    E event;
    event.mPosition = Vector2(x, y);
    // The assignment is compiled only for events derived from MouseButtonEvent, so a move event
    // needs no mButton member.
    if constexpr (std::is_base_of_v<MouseButtonEvent, E>)
        event.mButton = button;
    // Goes through the input manager and not straight to the console, so the tests also cover
    // whether the console is listening at that moment.
    InputManager::instance()->dispatch(event);
}

TEST_F(ConsoleTest, PickingListsTheObjectsUnderAClickAndDragMovesTheFirst)
{
    startAdventure();
    PASceneManager* scenes = PAManager::instance()->getSceneManager();
    scenes->getScene("hall")->setVisible(true);
    // With the other two scenes hidden, a click can only list objects of the hall, which keeps the
    // expected lines exact.
    scenes->getScene("cellar")->peekEngineScene()->setVisible(false);
    scenes->getScene("attic")->peekEngineScene()->setVisible(false);
    ConsoleManager* console = ConsoleManager::instance();
    console->executeCommand("pickobject 1");
    ASSERT_TRUE(console->isPicking());
    const std::string hallScene = scenes->getScene("hall")->peekEngineScene()->getId();

    console->executeCommand("clear");
    sendPointer<MouseButtonPressEvent>(510, 110);
    sendPointer<MouseButtonReleaseEvent>(510, 110);
    // The key is at (500, 100), so the click at (510, 110) lands on it. The lines are read after
    // the release, because a press alone may still turn into a drag, which lists nothing. The
    // first empty line is left by the clear.
    EXPECT_EQ(console->getLines(),
              (Lines{"", "key layer: 0 visible: 1 enabled: 1 - is PAItem - scene: " + hallScene, ""}));

    console->executeCommand("clear");
    sendPointer<MouseButtonPressEvent>(900, 700); // nothing there
    sendPointer<MouseButtonReleaseEvent>(900, 700);
    EXPECT_EQ(console->getLines(), (Lines{"", "No object found."}));

    // A drag moves the object by the pointer's travel and lists nothing.
    console->executeCommand("clear");
    GraphicObject* key = scenes->findItem("key", false)->peekGraphicObject();
    sendPointer<MouseButtonPressEvent>(510, 110);
    // The press already selects the object, before it is known whether a click or a drag follows.
    EXPECT_EQ(console->getSelectedObject(), key);
    // sendPointer gives a move event only a position, so the held button is set on the platform.
    // The left button is 1 here but 0 in the button events.
    platform.held.insert(1); // the left button
    sendPointer<MouseMoveEvent>(530, 140);
    platform.held.clear();
    sendPointer<MouseButtonReleaseEvent>(530, 140);
    // The pointer travelled from (510, 110) to (530, 140), which is (20, 30). Added to the key's
    // (500, 100) this gives (520, 130), so the key keeps its distance from the pointer instead of
    // jumping to it.
    EXPECT_EQ(key->getPosition(), Vector2(520.0f, 130.0f));
    EXPECT_EQ(console->getLines(), Lines{""});
    EXPECT_EQ(console->getSelectedObject(), nullptr);

    // Other buttons are not picks; opening the console ends picking.
    sendPointer<MouseButtonPressEvent>(510, 110, 1);
    EXPECT_EQ(console->getSelectedObject(), nullptr);
    console->setOpen(true);
    EXPECT_FALSE(console->isPicking());
    sendPointer<MouseButtonPressEvent>(510, 110);
    sendPointer<MouseButtonReleaseEvent>(510, 110);
    // Still just the line left by the last clear: once the console is open, a full click adds
    // nothing, not even "No object found.".
    EXPECT_EQ(console->getLines(), Lines{""});
}

TEST_F(ConsoleTest, SlidesInAndOutAndDrawsOnlyWhileOpenOrMoving)
{
    // A font of line height 32 and a background texture.
    const std::string fonts = setUpFixtureFont(files.files);
    FontManager::instance()->clear();
    // The manager was cleared just before, so the 2 counts what this load brought in.
    ASSERT_EQ(FontManager::instance()->load(fonts.c_str()), 2);
    ConsoleManager* console = ConsoleManager::instance();
    ASSERT_TRUE(console->init(100, 4, "FNT_fixture", 0.75f, "FontSheet", ""));
    EXPECT_EQ(console->getPanelHeight(), 6 * 32.0f); // the lines and two more
    EXPECT_EQ(console->getBackground()->getSize().x, 1024.0f); // the screen's width
    const float hidden = console->getOffset().y;
    // The closed panel sits exactly its own height above the screen, here 6 * 32 = 192, so the
    // offset is -192.
    EXPECT_EQ(hidden, -console->getPanelHeight());
    console->update(0.016f);
    console->render();
    EXPECT_TRUE(platform.drawn.empty()); // closed and settled: nothing drawn

    console->setOpen(true);
    EXPECT_TRUE(console->getInputBox().isInputEnabled());
    console->update(0.001f);
    // One millisecond moves the panel by 2, from -192 to -190. The min mirrors the stop at 0,
    // which a panel of less than 2 in height would reach in this first step.
    EXPECT_FLOAT_EQ(console->getOffset().y, std::min(0.0f, hidden + 2.0f));
    for (int i = 0; i < 1000 && console->isMoving(); ++i)
        console->update(0.016f);
    // The comparison is exact, so the last step has to end on 0 and not overshoot it. The limit of
    // 1000 updates above keeps a panel that never settles from hanging the test.
    EXPECT_EQ(console->getOffset().y, 0.0f);
    console->print("AB");
    console->render();
    EXPECT_FALSE(platform.drawn.empty()); // open: the panel and the line

    console->setOpen(false);
    EXPECT_FALSE(console->getInputBox().isInputEnabled());
    console->update(0.016f);
    EXPECT_TRUE(console->isMoving());
    for (int i = 0; i < 1000 && console->isMoving(); ++i)
        console->update(0.016f);
    EXPECT_EQ(console->getOffset().y, hidden);

    // Gone while open: its input line no longer listens for keys.
    console->setOpen(true);
    // The console is destroyed without being closed first, so its destruction has to end the input
    // line's listening. No check follows the key event below: it only has to be dispatched without
    // reaching the deleted input box.
    ConsoleManager::destroyInstance();
    KeyPressEvent key;
    key.mKey = 'A';
    key.mCharacter = 'a';
    InputManager::instance()->dispatch(key);
    FontManager::instance()->clear();
}

// Lines logged on another thread arrive through the appender, in order,
// while the main thread draws and reads the console.
TEST_F(ConsoleTest, LinesLoggedOnAnotherThreadArriveInOrder)
{
    ConsoleManager* console = ConsoleManager::instance();
    // The limit is 1000 because the 300 worker lines and the empty line must all be kept. With the
    // usual 100 the loop below would never see 301 lines.
    ASSERT_TRUE(console->init(1000, 25, "", 0.75f, "", ""));
    console->setOpen(true);
    console->executeCommand("clear");
    // As a constexpr the count can be read inside the worker's lambda without being captured.
    constexpr int kCount = 300;
    std::thread worker([] {
        for (int i = 0; i < kCount; ++i)
            QOR_LOG_WARN("worker line " << i);
    });
    // The main thread keeps drawing and reading while the worker logs.
    while (console->getLines().size() < kCount + 1) {
        console->update(0.016f);
        console->render();
        (void)console->getShownLines();
    }
    worker.join();
    Lines lines = console->getLines();
    lines.erase(lines.begin()); // the line after "clear"
    // Fatal, because the loop below indexes up to this count.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kCount));
    // Each stored line carries the level, the logger's name and a closing line feed. That line
    // feed is what withoutLogLines uses to tell log lines from console output.
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)], "WARN - QOR_Logger - worker line " + std::to_string(i) + "\n");
}

// The console going while another thread logs: the appender is detached
// first, no line reaches the deleted console and none makes a new one.
TEST_F(ConsoleTest, ClosingWhileAnotherThreadLogsIsSafe)
{
    ConsoleManager* console = ConsoleManager::instance();
    ASSERT_TRUE(console->init(100, 25, "", 0.75f, "", ""));
    std::mutex mutex;
    std::condition_variable changed;
    bool logging = false;
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int i = 0; !stop.load(); ++i) {
            QOR_LOG_WARN("worker line " << i);
            // Signals once, after the first line has been logged, so the main thread destroys the
            // console only when the worker is known to be logging.
            if (i == 0) {
                std::lock_guard<std::mutex> guard(mutex);
                logging = true;
                changed.notify_all();
            }
        }
        // Lines after the console went.
        for (int i = 0; i < 50; ++i)
            QOR_LOG_WARN("late line " << i);
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a signal sent before this wait begins as well as a wake-up without
        // a signal.
        changed.wait(lock, [&] { return logging; });
    }
    ConsoleManager::destroyInstance();
    // Set only after the console is gone, so the worker logs across the whole destruction and then
    // adds its 50 late lines with no console there.
    stop = true;
    // The worker uses the mutex, the condition and the flags by reference, so it has to end before
    // they go out of scope.
    worker.join();
    // peekInstance is used because instance() would create a console and hide whether a log line
    // had done so.
    EXPECT_EQ(ConsoleManager::peekInstance(), nullptr);
    QOR_LOG_WARN("after the console");
    EXPECT_EQ(ConsoleManager::peekInstance(), nullptr);
}

// The input line lies under the lines, as wide as the panel, and what is
// typed, completed or recalled shows inside it (a box placed by its centre
// put the text off the screen's left edge and the bar half across it).
TEST_F(ConsoleTest, TheInputLineSpansThePanelAndShowsItsTextInsideIt)
{
    // A font of line height 32 and a 64 by 64 sprite for the bar.
    const std::string fonts = setUpFixtureFont(files.files);
    FontManager::instance()->clear();
    ASSERT_EQ(FontManager::instance()->load(fonts.c_str()), 2);
    ConsoleManager* console = ConsoleManager::instance();
    ASSERT_TRUE(console->init(100, 4, "FNT_fixture", 0.75f, "FontSheet", "fontSheet"));
    gui::InputBox& input = console->getInputBox();
    const Sprite* bar = input.getSprite();
    // Fatal, because the bar is dereferenced in the lines that follow.
    ASSERT_NE(bar, nullptr);
    // A hotspot of zero places the bar by its top left corner, so the position checked next is its
    // left and upper edge.
    EXPECT_EQ(bar->getHotspot(), Vector2());
    EXPECT_EQ(bar->getPosition(), Vector2(0.0f, 4 * 32.0f)); // under the four lines
    EXPECT_EQ(bar->getSize().x * bar->getScale().x, console->getBackground()->getSize().x);
    EXPECT_EQ(bar->getSize().y, 64.0f);

    // Checks the text against the bar's bounds. The bar covers 128 to 192 in height and a line is
    // 32 high, so the top of the text may lie between 128 and 160.
    const auto expectInsideBar = [&](const char* shown) {
        SCOPED_TRACE(shown);
        Text& text = input.getTextObject();
        EXPECT_EQ(std::string(text.getText()), shown);
        const Vector2 at = text.getPosition();
        EXPECT_GE(at.x, 0.0f);
        EXPECT_LE(at.x + text.getTextWidth(false), bar->getSize().x);
        EXPECT_GE(at.y, bar->getPosition().y);
        EXPECT_LE(at.y + 32.0f, bar->getPosition().y + bar->getSize().y);
        EXPECT_GT(input.getCursorObject().getPosition().x, at.x); // after the text
    };
    // The input box takes keys only while the console is open, so this has to come before the
    // typed letters.
    console->setOpen(true);
    for (int letter : {'S', 'E'}) {
        KeyPressEvent key;
        key.mKey = letter;
        // The key code is the capital letter and the character its lower case form: 'S' is 83, and
        // 83 - 65 + 97 = 115 is 's'.
        key.mCharacter = letter - 'A' + 'a';
        InputManager::instance()->dispatch(key);
    }
    expectInsideBar("se");
    console->completeInput();
    expectInsideBar("set");
    // Run only to put an entry in the history, which the step back then recalls into the input
    // line.
    console->executeCommand("showfps 1");
    console->moveInHistory(-1);
    expectInsideBar("showfps 1");

    // The console goes before the fonts, so its text objects are not left behind with a font that
    // has been cleared.
    ConsoleManager::destroyInstance();
    FontManager::instance()->clear();
    tearDownFixtureFont();
}

} // namespace
