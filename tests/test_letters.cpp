// The letters board on the board fixture: a word spelled by presses through
// the input router, a letter taken back, wrong presses starting over, the
// rings and lines lit, the word slots filled; its word saved as
// "saved-letters" comes back before and after start and never grows past the
// goal word; the commands reset and skip once; data it cannot play leaves it
// inert, and data it passes over is logged. And the letter-button check
// effect.

#include "BoardFixture.h"

#include "LettersEffects.h"
#include "LettersGameObject.h"

#include "ActionManager.h"
#include "GameEventReceiver.h"
#include "LogManager.h"
#include "PAManager.h"
#include "RollerBufferAppender.h"
#include "Sprite.h"
#include "StatePropertyChangedEvent.h"
#include "StringHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace boardtest;
using qor::gui::LettersGameObject;

namespace {

// Letters at ring/line crossings, each 40 x 40 centred on (x, y):
//   centre E (0, 0); A (1, 1); S (1, 2); H (2, 2); H (2, 3); T (2, 1).
// "ASH": A, then S on A's ring 1, then H (2, 2) on S's line 2. H (2, 3)
// shares nothing with S.
struct LetterData {
    int ring;
    int line;
    char character;
    int x;
    int y;
};
constexpr LetterData kLetters[] = {{0, 0, 'E', 300, 300}, {1, 1, 'A', 300, 200}, {1, 2, 'S', 400, 300},
                                   {2, 2, 'H', 500, 300}, {2, 3, 'H', 300, 500}, {2, 1, 'T', 300, 100}};

std::string letterId(int ring, int line)
{
    return "lt_letter_" + std::to_string(ring) + "_" + std::to_string(line);
}

struct BoardData {
    std::string goal = "ASH";
    std::string first = "lt_letter_1_1";
    std::string notify = "lt_done";
    std::string slotsPrefix = "lt_slot_";
    int slots = 3;
    std::string background;
    std::string savedLetters;
    std::string untagged; // a letter item left without its character tag
};

std::string boardElement(const BoardData& d)
{
    return "<letters-game-object><id>lt_board</id><position>0 0</position><size>1024 768</size>"
           "<hotspot>0 0</hotspot><layer>0</layer><items-prefix>lt</items-prefix>" +
           d.background + "<item-to-notiffy>" + d.notify + "</item-to-notiffy><goal-word>" + d.goal +
           "</goal-word><first-letter-id>" + d.first + "</first-letter-id><word-letters-prefix>" + d.slotsPrefix +
           "</word-letters-prefix>" + d.savedLetters + "</letters-game-object>";
}

std::string items(const BoardData& d)
{
    std::string text = "<item><id>lt_board</id><visible>1</visible><enabled>1</enabled><state>0</state></item>"
                       "<item><id>lt_done</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
    for (const LetterData& l : kLetters)
        text += "<item><id>" + letterId(l.ring, l.line) + "</id><visible>1</visible><enabled>1</enabled>" +
                (letterId(l.ring, l.line) == d.untagged
                     ? std::string()
                     : "<tags>letter_character_" + std::string(1, l.character) + "</tags>") +
                "</item>";
    for (const char* id : {"lt_ring_1", "lt_ring_2", "lt_line_1", "lt_line_2", "lt_line_3"})
        text += std::string("<item><id>") + id + "</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
    return text;
}

std::string objects(const BoardData& d)
{
    std::string text;
    for (const LetterData& l : kLetters)
        text += "<sprite><id>" + letterId(l.ring, l.line) + "</id><sprite-id>SPR_grid</sprite-id><position>" +
                std::to_string(l.x) + " " + std::to_string(l.y) + "</position><size>40 40</size></sprite>";
    for (const char* id : {"lt_ring_1", "lt_ring_2", "lt_line_1", "lt_line_2", "lt_line_3"})
        text += std::string("<sprite><id>") + id + "</id><sprite-id>SPR_grid</sprite-id><position>900 700</position>"
                "<size>10 10</size></sprite>";
    for (int k = 1; k <= d.slots; ++k)
        text += "<sprite><id>lt_slot_" + std::to_string(k) + "</id><sprite-id>SPR_grid</sprite-id><position>" +
                std::to_string(600 + 50 * k) + " 700</position><size>40 40</size></sprite>";
    return text + boardElement(d) + boxObject("lt_done", 900, 600);
}

class LettersTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        textures = {"TEX_grid"};
        sprites = {{"SPR_grid", "TEX_grid"}, {"invisibleImageMap", "TEX_grid"}};
        registerCallbacks({LettersGameObject::callbacks()});
        registerEffects({LettersEffects::effects()});
        registerBoard<LettersGameObject>(LettersGameObject::kElementName);
    }

    void startWith(const BoardData& data)
    {
        defineScene(items(data), objects(data));
        startBoard();
    }
    LettersGameObject* letters() const { return board<LettersGameObject>("lt_board"); }
    qor::pa::PAItem* boardItem() const { return item("lt_board"); }
    std::int32_t notified() const { return item("lt_done")->getState(); }
    qor::pa::PAItem* letter(int ring, int line) const { return item(letterId(ring, line).c_str()); }
    void pressLetter(int ring, int line, int button = PlatformInputEvent::Left)
    {
        for (const LetterData& l : kLetters)
            if (l.ring == ring && l.line == line)
                click(static_cast<float>(l.x), static_cast<float>(l.y), button);
    }
    std::string word() const
    {
        std::string text;
        for (const LettersGameObject::Letter* l : letters()->getWord())
            text += l->character;
        return text;
    }
    std::vector<int> slotFrames() const
    {
        std::vector<int> frames;
        for (int k = 1; k <= 3; ++k) {
            auto* sprite = dynamic_cast<qor::Sprite*>(object(("lt_slot_" + std::to_string(k)).c_str()));
            frames.push_back(sprite != nullptr ? sprite->getFrame() : -1);
        }
        return frames;
    }
    // The states of ring 1, ring 2, line 1, line 2, line 3.
    std::vector<int> lit() const
    {
        std::vector<int> states;
        for (const char* id : {"lt_ring_1", "lt_ring_2", "lt_line_1", "lt_line_2", "lt_line_3"})
            states.push_back(item(id)->getState());
        return states;
    }
    // The board started and played some way: what the saved-state tests save.
    void startPlayed()
    {
        startWith({});
        step();
        pressLetter(1, 1);
        pressLetter(1, 2);
    }
};

} // namespace

// Spelled by presses: the first letter starts the word, a linked letter with
// the next character grows it, the last pressed again is taken back; a
// complete word raises the notify item once and switches the board off. Its
// ring and line are lit after each letter, the slots follow the word.
TEST_F(LettersTest, AWordIsSpelledWithATakeBackAndTheBoardSwitchesOff)
{
    startWith({});
    step();
    ASSERT_TRUE(letters()->isUsable());
    ASSERT_EQ(letters()->getLetters().size(), 6u);
    ASSERT_EQ(letters()->getRingItems().size(), 2u);
    ASSERT_EQ(letters()->getLineItems().size(), 3u);
    item("lt_done")->setState(5);

    pressLetter(1, 2); // not the first letter
    EXPECT_TRUE(letters()->getWord().empty());
    EXPECT_EQ(notified(), 0);

    pressLetter(1, 1);
    EXPECT_EQ(word(), "A");
    EXPECT_EQ(letter(1, 1)->getState(), LettersGameObject::kInWord);
    EXPECT_FALSE(letter(1, 1)->isEnabled());
    EXPECT_EQ(lit(), (std::vector<int>{1, 0, 1, 0, 0}));
    EXPECT_EQ(boardItem()->getState(), 1);
    EXPECT_EQ(slotFrames(), (std::vector<int>{1, 0, 0}));

    pressLetter(1, 2);
    EXPECT_EQ(word(), "AS");
    EXPECT_EQ(lit(), (std::vector<int>{1, 0, 0, 1, 0}));
    // Taken back: state 3, enabled again, the word one shorter.
    pressLetter(1, 2);
    EXPECT_EQ(word(), "A");
    EXPECT_EQ(letter(1, 2)->getState(), LettersGameObject::kTakenBack);
    EXPECT_TRUE(letter(1, 2)->isEnabled());
    EXPECT_EQ(boardItem()->getState(), 1);
    EXPECT_EQ(slotFrames(), (std::vector<int>{1, 0, 0}));

    // Right-button presses never reach the letters.
    pressLetter(1, 2, PlatformInputEvent::Right);
    EXPECT_EQ(word(), "A");

    pressLetter(1, 2);
    pressLetter(2, 2);
    EXPECT_EQ(word(), "ASH");
    EXPECT_EQ(notified(), 1);
    EXPECT_EQ(boardItem()->getState(), 3);
    EXPECT_FALSE(boardItem()->isEnabled());
    EXPECT_FALSE(letters()->isEnabled());
    EXPECT_EQ(slotFrames(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(lit(), (std::vector<int>{0, 1, 0, 1, 0}));

    // Switched off: presses and a second skip change nothing.
    pressLetter(2, 2);
    callback("ActionSkipLettersGame", "lt_board");
    EXPECT_EQ(word(), "ASH");
    EXPECT_EQ(notified(), 1);
}

// Each wrong press after the first letter starts the word over: every
// letter free and enabled, rings, lines and notify item at 0.
TEST_F(LettersTest, WrongPressesStartTheWordOver)
{
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> presses;
    } cases[] = {
        {"wrong character", {{1, 1}, {2, 1}}},
        {"right character, not linked", {{1, 1}, {1, 2}, {2, 3}}},
        {"a letter of the word again", {{1, 1}, {1, 2}, {1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWith({});
        step();
        item("lt_done")->setState(4);
        for (const auto& [ring, line] : c.presses)
            pressLetter(ring, line);
        EXPECT_TRUE(letters()->getWord().empty());
        EXPECT_EQ(notified(), 0);
        EXPECT_EQ(boardItem()->getState(), 0);
        EXPECT_EQ(slotFrames(), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(lit(), (std::vector<int>{0, 0, 0, 0, 0}));
        for (const LetterData& l : kLetters) {
            EXPECT_TRUE(letter(l.ring, l.line)->isEnabled());
            EXPECT_EQ(letter(l.ring, l.line)->getState(), LettersGameObject::kFree);
        }
        stopBoard();
    }
}

// Hears the states an item is set to, in order.
struct StateLog : qor::pa::GameEventReceiver {
    std::string heard;
    bool handle(const qor::Event* event) override
    {
        if (const auto* state = dynamic_cast<const qor::pa::StatePropertyChangedEvent*>(event))
            appendWord(heard, std::to_string(state->mValue));
        return false;
    }
};

// Every press sets each ring and line item to 0 first and then those of the
// word's last letter to 1 (every line for the centre), whatever they held,
// so the data hears 0 then 1 on every press; a reset sets them to 0 again.
TEST_F(LettersTest, EveryPressSetsTheRingsAndLinesTo0ThenTheLastLettersTo1)
{
    struct Case {
        const char* what;
        const char* goal;
        std::vector<std::pair<int, int>> before;
        std::pair<int, int> press;
        std::vector<std::string> heard; // ring 1, ring 2, line 1, line 2, line 3
    };
    const Case cases[] = {
        {"the first letter", "ASH", {}, {1, 1}, {"0 1", "0", "0 1", "0", "0"}},
        {"the next letter on the same ring", "ASH", {{1, 1}}, {1, 2}, {"0 1", "0", "0", "0 1", "0"}},
        {"the last letter taken back", "ASH", {{1, 1}, {1, 2}}, {1, 2}, {"0 1", "0", "0 1", "0", "0"}},
        {"the centre", "AEH", {{1, 1}}, {0, 0}, {"0", "0", "0 1", "0 1", "0 1"}},
        {"a wrong letter", "ASH", {{1, 1}}, {2, 1}, {"0 0", "0 0", "0 0", "0 0", "0 0"}},
        {"a wrong first letter", "ASH", {}, {1, 2}, {"0", "0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardData data;
        data.goal = c.goal;
        startWith(data);
        step();
        for (const auto& [ring, line] : c.before)
            pressLetter(ring, line);
        StateLog logs[5];
        const char* const ids[] = {"lt_ring_1", "lt_ring_2", "lt_line_1", "lt_line_2", "lt_line_3"};
        for (int i = 0; i < 5; ++i)
            item(ids[i])->addListener(qor::pa::StatePropertyChangedEvent::sTypeId, &logs[i],
                                      &qor::pa::GameEventReceiver::eventCallback);
        pressLetter(c.press.first, c.press.second);
        std::vector<std::string> heard;
        for (int i = 0; i < 5; ++i) {
            heard.push_back(logs[i].heard);
            item(ids[i])->removeListener(qor::pa::StatePropertyChangedEvent::sTypeId, &logs[i]);
        }
        EXPECT_EQ(heard, c.heard);
        stopBoard();
    }
}

// The centre links to every letter both ways, and lights every line.
TEST_F(LettersTest, TheCentreLinksToEveryLetterAndLightsEveryLine)
{
    BoardData data;
    data.goal = "AEH";
    startWith(data);
    step();
    pressLetter(1, 1);
    pressLetter(0, 0);
    EXPECT_EQ(word(), "AE");
    EXPECT_EQ(lit(), (std::vector<int>{0, 0, 1, 1, 1}));
    pressLetter(2, 3); // neither on A's ring nor line, but after the centre
    EXPECT_EQ(word(), "AEH");
    EXPECT_EQ(notified(), 1);
}

// The reset command frees the word's letters and zeroes the rings, the
// lines and the notify item; the board's item and the slots are left as
// they are until the next press. A skip before any update finishes the
// board once.
TEST_F(LettersTest, ResetAndSkipCommands)
{
    startWith({});
    step();
    pressLetter(1, 1);
    pressLetter(1, 2);
    item("lt_done")->setState(7);
    callback("ActionResetLettersGame", "lt_board");
    EXPECT_TRUE(letters()->getWord().empty());
    EXPECT_TRUE(letter(1, 1)->isEnabled());
    EXPECT_EQ(letter(1, 2)->getState(), LettersGameObject::kFree);
    EXPECT_EQ(notified(), 0);
    EXPECT_EQ(lit(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(boardItem()->getState(), 2);
    EXPECT_EQ(slotFrames(), (std::vector<int>{1, 1, 0}));
    pressLetter(1, 1);
    EXPECT_EQ(word(), "A");
    EXPECT_EQ(boardItem()->getState(), 1);
    EXPECT_EQ(slotFrames(), (std::vector<int>{1, 0, 0}));
    stopBoard();

    // A command's parameter is one item id; anything else is logged.
    startWith({});
    qor::LogManager::instance()->getBufferAppender()->clear();
    callback("ActionSkipLettersGame", "lt_board extra");
    callback("ActionSkipLettersGame", "lt_done");
    EXPECT_EQ(logged("ActionSkipLettersGame"), 2);
    EXPECT_EQ(notified(), 0);
    callback("ActionSkipLettersGame", "lt_board");
    callback("ActionSkipLettersGame", "lt_board");
    step();
    EXPECT_EQ(notified(), 1);
    EXPECT_FALSE(boardItem()->isEnabled());
}

// A word saved mid-way comes back whether the saved element reaches the
// board before it started or after; read twice it is entered once; the
// restored board spells on to its end.
TEST_F(LettersTest, AWordSavedMidWayIsRestoredInBothOrders)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith({});
        step();
        pressLetter(1, 1);
        pressLetter(1, 2);
        ASSERT_EQ(word(), "AS");
        const TiXmlElement saved = save(letters());
        const TiXmlElement* list = saved.FirstChildElement("saved-letters");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->FirstChildElement("saved-letter"), nullptr);
        EXPECT_STREQ(list->FirstChildElement("saved-letter")->GetText(), "lt_letter_1_1");
        EXPECT_STREQ(saved.Value(), "letters-game-object");
        std::vector<TiXmlElement> itemStates;
        for (const char* id : {"lt_board", "lt_done", "lt_letter_1_1", "lt_letter_1_2", "lt_ring_1", "lt_line_2"})
            itemStates.push_back(saveItem(id));

        restore({saved}, itemStates, order);
        letters()->load(const_cast<TiXmlElement*>(&saved));
        step();
        render();
        ASSERT_TRUE(letters()->isUsable());
        EXPECT_EQ(word(), "AS");
        EXPECT_FALSE(letter(1, 2)->isEnabled());
        EXPECT_EQ(boardItem()->getState(), 2);
        EXPECT_EQ(slotFrames(), (std::vector<int>{1, 1, 0}));
        EXPECT_EQ(lit(), (std::vector<int>{1, 0, 0, 1, 0}));
        const TiXmlElement again = save(letters());
        int count = 0;
        for (const TiXmlElement* l = again.FirstChildElement("saved-letters")->FirstChildElement("saved-letter");
             l != nullptr; l = l->NextSiblingElement("saved-letter"))
            ++count;
        EXPECT_EQ(count, 2);

        pressLetter(2, 2);
        EXPECT_EQ(word(), "ASH");
        EXPECT_EQ(notified(), 1);
        EXPECT_FALSE(boardItem()->isEnabled());
        stopBoard();
    }
}

// A saved element of another goal word given to the running board (its own
// save with the word changed: its slots were found for this one's letters),
// or whose word names a letter the board lacks or one letter twice, is
// refused whole with one line; the word spelled so far stays and is
// finished.
TEST_F(LettersTest, ASavedStateOfAnotherGoalWordOrOtherLettersIsRefusedByTheRunningBoard)
{
    expectSavedShapesJudged({{{"goal-word"}, "ASHES"},
                             {{"goal-word"}, "AS"},
                             {{"saved-letter"}, "nowhere"},
                             {{"saved-letter"}, "lt_letter_1_2"}},
                            [this] { startPlayed(); },
                            [this] { return letters(); },
                            [this] {
                                pressLetter(2, 2);
                                EXPECT_EQ(notified(), 1);
                                callback("ActionResetLettersGame", "lt_board");
                                step(2);
                            },
                            [this] { return !letters()->isUsable(); });
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(LettersTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] { startPlayed(); },
        [this] { return letters(); },
        [this] {
            EXPECT_EQ(word(), "AS");
            pressLetter(2, 2);
            EXPECT_EQ(notified(), 1);
        },
        [this] { return !letters()->isUsable(); },
        [this] {
            return std::vector<TiXmlElement>{saveItem("lt_letter_1_1"), saveItem("lt_letter_1_2")};
        });
}

// A saved word longer than the goal word is cut to its length (logged with
// the element and the file), ids no letter has and repeats are passed over;
// a press on another letter then starts over instead of reading past the
// goal word.
TEST_F(LettersTest, ASavedWordNeverGrowsPastTheGoalWord)
{
    qor::LogManager::instance()->getBufferAppender()->clear();
    BoardData data;
    data.goal = "AS";
    data.slots = 2;
    data.savedLetters = "<saved-letters><saved-letter>lt_letter_1_1</saved-letter><saved-letter>nowhere"
                        "</saved-letter><saved-letter>lt_letter_1_1</saved-letter><saved-letter>lt_letter_1_2"
                        "</saved-letter><saved-letter>lt_letter_2_2</saved-letter><saved-letter></saved-letter>"
                        "</saved-letters>";
    startWith(data);
    step();
    ASSERT_TRUE(letters()->isUsable());
    EXPECT_EQ(word(), "AS");
    EXPECT_EQ(logged("element: saved-letters"), 1);
    EXPECT_TRUE(letter(2, 2)->isEnabled());
    pressLetter(2, 2);
    EXPECT_TRUE(letters()->getWord().empty());
    EXPECT_EQ(notified(), 0);
}

// A wrong press empties the word as the reset does, and the word saved then
// is empty; the board then spells from the first letter again.
TEST_F(LettersTest, AWrongPressLeavesTheBoardAsAReset)
{
    startWith({});
    step();
    pressLetter(1, 1);
    pressLetter(1, 2);
    ASSERT_EQ(word(), "AS");
    pressLetter(2, 3); // right character, not linked
    EXPECT_TRUE(letters()->getWord().empty());
    EXPECT_EQ(boardItem()->getState(), 0);
    EXPECT_EQ(slotFrames(), (std::vector<int>{0, 0, 0}));
    const TiXmlElement saved = save(letters());
    ASSERT_NE(saved.FirstChildElement("saved-letters"), nullptr);
    EXPECT_EQ(saved.FirstChildElement("saved-letters")->FirstChildElement("saved-letter"), nullptr);
    pressLetter(1, 1);
    pressLetter(1, 2);
    pressLetter(2, 2);
    EXPECT_EQ(word(), "ASH");
    EXPECT_EQ(notified(), 1);
}

// What the board passes over is logged once, with the board, the element or
// item and the file: saved letters no letter has or the word holds already,
// and a letter without its character tag, which then only starts over.
TEST_F(LettersTest, DataPassedOverIsLoggedOnce)
{
    qor::LogManager::instance()->getBufferAppender()->clear();
    BoardData data;
    data.untagged = "lt_letter_2_1";
    data.savedLetters = "<saved-letters><saved-letter>lt_letter_1_1</saved-letter><saved-letter>nowhere"
                        "</saved-letter><saved-letter>lt_letter_1_1</saved-letter></saved-letters>";
    startWith(data);
    step();
    render();
    step();
    ASSERT_TRUE(letters()->isUsable());
    EXPECT_EQ(word(), "A");
    EXPECT_EQ(logged("board: lt_board", "element: saved-letter, id: \"nowhere\"", "file: "), 1);
    EXPECT_EQ(logged("board: lt_board", "element: saved-letter, id: \"lt_letter_1_1\"", "file: "), 1);
    EXPECT_EQ(logged("letter_character_X", "item: lt_letter_2_1", "file: "), 1);
    EXPECT_EQ(logged("letter_character_X"), 1);
    pressLetter(1, 2);
    pressLetter(2, 1); // no character: never the next one
    EXPECT_TRUE(letters()->getWord().empty());
    EXPECT_EQ(logged("element: saved-letter,"), 2);
}

// Data the board cannot play is logged with the board's id and file; the
// board takes no press and reports nothing, its commands are ignored.
TEST_F(LettersTest, UnplayableDataLeavesTheBoardInert)
{
    const struct {
        const char* name;
        void (*edit)(BoardData&);
        const char* log;
    } cases[] = {
        {"no notify item", [](BoardData& d) { d.notify = "nowhere"; }, "item-to-notiffy"},
        {"a missing word slot", [](BoardData& d) { d.slots = 2; }, "lt_slot_3"},
        {"no such first letter", [](BoardData& d) { d.first = "lt_letter_9_9"; }, "first-letter-id"},
        {"no goal word", [](BoardData& d) { d.goal = ""; }, "goal-word"},
        {"unknown background",
         [](BoardData& d) { d.background = "<background-id>SPR_nowhere</background-id>"; }, "SPR_nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qor::LogManager::instance()->getBufferAppender()->clear();
        BoardData data;
        c.edit(data);
        startWith(data);
        step();
        render();
        ASSERT_NE(letters(), nullptr);
        EXPECT_FALSE(letters()->isUsable());
        EXPECT_EQ(logged("board: lt_board"), 1);
        EXPECT_GE(logged(c.log), 1);
        EXPECT_GE(logged("file: "), 1);
        pressLetter(1, 1);
        callback("ActionSkipLettersGame", "lt_board");
        callback("ActionResetLettersGame", "lt_board");
        step();
        EXPECT_TRUE(letters()->getWord().empty());
        EXPECT_TRUE(letter(1, 1)->isEnabled());
        EXPECT_TRUE(boardItem()->isEnabled());
        EXPECT_EQ(boardItem()->getState(), 0);
        stopBoard();
    }
}

// The numbers a letter's or a ring's item id gives at the extremes: a ring
// or line number out of the board's bounds leaves the board inert with one
// line naming the item and the file; one within them is played.
TEST_F(LettersTest, RingAndLineNumbersOutOfBoundsLeaveTheBoardInert)
{
    for (const std::string& value : extremes()) {
        for (const std::string& id : {"lt_letter_" + value + "_1", "lt_letter_1_" + value, "lt_ring_" + value}) {
            SCOPED_TRACE(id);
            qor::LogManager::instance()->getBufferAppender()->clear();
            const BoardData data;
            defineScene(items(data) + "<item><id>" + id +
                            "</id><visible>1</visible><enabled>1</enabled><tags>letter_character_X</tags></item>",
                        objects(data) + "<sprite><id>" + id +
                            "</id><sprite-id>SPR_grid</sprite-id><position>800 100</position><size>40 40</size>"
                            "</sprite>");
            startBoard();
            step();
            render();
            pressLetter(1, 1);
            pressLetter(1, 2);
            click(800.0f, 100.0f);
            callback("ActionSkipLettersGame", "lt_board");
            callback("ActionResetLettersGame", "lt_board");
            step();
            const bool within = value == "0";
            EXPECT_EQ(letters()->isUsable(), within);
            EXPECT_EQ(logged(id, "file: "), within ? 0 : 1);
            stopBoard();
        }
    }
}

// The letter-button check: a button whose state is the logic item's is
// taken (frame 2, disabled, its ring and line at frame 1, the logic item one
// more); any other sets the logic item to 1 and changes no button. The graph
// is empty; a missing logic item is logged.
TEST_F(LettersTest, TheLetterButtonCheckAcceptsTheButtonInTurn)
{
    defineScene("<item><id>lb_logic</id><visible>1</visible><enabled>1</enabled><state>1</state></item>"
                "<item><id>lb_button_1_2</id><visible>1</visible><enabled>1</enabled><state>1</state></item>"
                "<item><id>lb_button_2_1</id><visible>1</visible><enabled>1</enabled><state>3</state></item>"
                "<item><id>lb_button_0_0</id><visible>1</visible><enabled>1</enabled><state>2</state></item>"
                "<item><id>lb_ring_1</id><visible>1</visible><enabled>1</enabled></item>"
                "<item><id>lb_line_2</id><visible>1</visible><enabled>1</enabled></item>",
                "<sprite><id>lb_button_1_2</id><sprite-id>SPR_grid</sprite-id></sprite>"
                "<sprite><id>lb_button_2_1</id><sprite-id>SPR_grid</sprite-id></sprite>"
                "<sprite><id>lb_button_0_0</id><sprite-id>SPR_grid</sprite-id></sprite>"
                "<sprite><id>lb_ring_1</id><sprite-id>SPR_grid</sprite-id></sprite>"
                "<sprite><id>lb_line_2</id><sprite-id>SPR_grid</sprite-id></sprite>" +
                    boxObject("lb_logic", 0, 0));
    startBoard();
    const auto check = [this](const char* button, const char* prefix) {
        EffectRegistry::Arguments arguments{object(button), const_cast<char*>(prefix)};
        EffectRegistry::instance()->playEffect(LettersEffects::kCheck, "LettersCheck", false, &arguments);
    };
    const auto frameOf = [this](const char* id) { return dynamic_cast<qor::Sprite*>(object(id))->getFrame(); };

    check("lb_button_2_1", "lb"); // wanted 1, has 3
    EXPECT_EQ(item("lb_logic")->getState(), 1);
    EXPECT_TRUE(item("lb_button_2_1")->isEnabled());
    EXPECT_EQ(frameOf("lb_button_2_1"), 0);

    check("lb_button_1_2", "lb");
    EXPECT_EQ(item("lb_logic")->getState(), 2);
    EXPECT_FALSE(item("lb_button_1_2")->isEnabled());
    EXPECT_EQ(frameOf("lb_button_1_2"), 2);
    EXPECT_EQ(frameOf("lb_ring_1"), 1);
    EXPECT_EQ(frameOf("lb_line_2"), 1);
    EXPECT_TRUE(settle("LettersCheck"));

    // The centre's numbers are 0: no ring or line is lit.
    check("lb_button_0_0", "lb");
    EXPECT_EQ(item("lb_logic")->getState(), 3);
    EXPECT_EQ(frameOf("lb_button_0_0"), 2);

    check("lb_button_2_1", "lb");
    EXPECT_EQ(item("lb_logic")->getState(), 4);
    check("lb_button_1_2", "lb"); // state 1, wanted 4
    EXPECT_EQ(item("lb_logic")->getState(), 1);

    qor::LogManager::instance()->getBufferAppender()->clear();
    check("lb_button_1_2", "nowhere");
    EXPECT_GE(logged("EffectLettersMGCheck"), 1);
    check("lb_button_1_2", "");
    EXPECT_GE(logged("EffectLettersMGCheck"), 2);
    EXPECT_EQ(item("lb_logic")->getState(), 1);
}

// A taken button whose id is not "<prefix>_button_RING_LINE" and nothing
// more lights no ring or line and is logged once; the check goes on.
TEST_F(LettersTest, TheLetterButtonCheckLogsABadlyNamedButton)
{
    defineScene("<item><id>lb_logic</id><visible>1</visible><enabled>1</enabled><state>1</state></item>"
                "<item><id>lb_button_+1_2</id><visible>1</visible><enabled>1</enabled><state>1</state></item>"
                "<item><id>lb_button_1_2_3</id><visible>1</visible><enabled>1</enabled><state>2</state></item>"
                "<item><id>lb_ring_1</id><visible>1</visible><enabled>1</enabled></item>"
                "<item><id>lb_line_2</id><visible>1</visible><enabled>1</enabled></item>",
                "<sprite><id>lb_button_+1_2</id><sprite-id>SPR_grid</sprite-id></sprite>"
                "<sprite><id>lb_button_1_2_3</id><sprite-id>SPR_grid</sprite-id></sprite>"
                "<sprite><id>lb_ring_1</id><sprite-id>SPR_grid</sprite-id></sprite>"
                "<sprite><id>lb_line_2</id><sprite-id>SPR_grid</sprite-id></sprite>" +
                    boxObject("lb_logic", 0, 0));
    startBoard();
    qor::LogManager::instance()->getBufferAppender()->clear();
    const auto check = [this](const char* button) {
        EffectRegistry::Arguments arguments{object(button), const_cast<char*>("lb")};
        EffectRegistry::instance()->playEffect(LettersEffects::kCheck, "LettersCheck", false, &arguments);
    };
    const auto frameOf = [this](const char* id) { return dynamic_cast<qor::Sprite*>(object(id))->getFrame(); };
    for (const char* button : {"lb_button_+1_2", "lb_button_1_2_3"}) {
        SCOPED_TRACE(button);
        check(button);
        EXPECT_FALSE(item(button)->isEnabled());
        EXPECT_EQ(frameOf(button), 2);
        EXPECT_EQ(logged("EffectLettersMGCheck", "lb_button_RING_LINE", std::string("item: ") + button), 1);
    }
    EXPECT_EQ(item("lb_logic")->getState(), 3);
    check("lb_button_+1_2"); // out of turn: starts over, logs nothing more
    EXPECT_EQ(item("lb_logic")->getState(), 1);
    EXPECT_EQ(frameOf("lb_ring_1"), 0);
    EXPECT_EQ(frameOf("lb_line_2"), 0);
    EXPECT_EQ(logged("lb_button_RING_LINE"), 2);
}
