// The rotating-rings board on the board fixture: solved by clicks through
// the input router with linked rings, its reset and skip commands, the
// notification told once per arrival, turns that meet ending on their
// steps, its saved angles restored before and after start (loaded twice),
// and the data it refuses.

#include "BoardFixture.h"

#include "MotionEffects.h"
#include "RotatingRingsObject.h"

#include "LogManager.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "RollerBufferAppender.h"
#include "Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace boardtest;
using qor::gui::RotatingRingsObject;

namespace {

// Three rings in a row, 40 units wide, centred at x = 100 (rr_ring1),
// 200 (rr_ring10) and 300 (rr_ring2), y = 100; their ids sort as 1, 10, 2.
// A turn of rr_ring10 turns rr_ring1, one of rr_ring1 turns rr_ring2. Steps
// of 90 degrees; the start is 90, 180 and 0 degrees in ring order.
constexpr const char* kStart = "90 180 0";

struct BoardData {
    std::string prefix = "rr_ring";
    std::string start = kStart;
    std::string notify = "rr_done";
    std::string duration = "0.25";
    std::string step = "90";
    // Concentric: every ring centred at (300, 300), rr_ring1 the largest.
    bool concentric = false;
};

struct RingPlace {
    const char* id;
    const char* tags;
    float x;
    float y;
    float size;
};

std::vector<RingPlace> places(bool concentric)
{
    if (concentric)
        return {{"rr_ring1", "", 300, 300, 120}, {"rr_ring10", "", 300, 300, 80}, {"rr_ring2", "", 300, 300, 40}};
    return {{"rr_ring1", "rr_ring2", 100, 100, 40},
            {"rr_ring10", "rr_ring1 rr_ringless other", 200, 100, 40},
            {"rr_ring2", "", 300, 100, 40}};
}

std::string boardElement(const BoardData& d)
{
    return "<rotating-rings-object><id>rr_board</id><position>0 0</position><hotspot>0 0</hotspot>"
           "<size>1024 768</size><layer>10</layer><items-prefix>" +
           d.prefix + "</items-prefix><starting-conf>" + d.start + "</starting-conf><item-to-nottify>" + d.notify +
           "</item-to-nottify><duration>" + d.duration + "</duration><rotation-step>" + d.step +
           "</rotation-step><rotation-sound-id>SND_ring</rotation-sound-id></rotating-rings-object>";
}

std::string items(const BoardData& d)
{
    std::string text = "<item><id>rr_board</id><visible>1</visible><enabled>1</enabled></item>"
                        "<item><id>rr_done</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
    for (const RingPlace& p : places(d.concentric))
        text += std::string("<item><id>") + p.id + "</id><visible>1</visible><enabled>1</enabled><tags>" + p.tags +
                "</tags></item>";
    return text;
}

std::string objects(const BoardData& d)
{
    std::string text;
    for (const RingPlace& p : places(d.concentric))
        text += std::string("<sprite><id>") + p.id + "</id><sprite-id>SPR_grid</sprite-id><position>" +
                std::to_string(p.x) + " " + std::to_string(p.y) + "</position><size>" + std::to_string(p.size) + " " +
                std::to_string(p.size) + "</size><hotspot>0.5 0.5</hotspot><layer>5</layer>"
                "<pick-method>PICK_AABB</pick-method></sprite>";
    return text;
}

class RotatingRingsTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        registerEffects({MotionEffects::effects()});
        registerCallbacks({RotatingRingsObject::callbacks()});
        registerBoard<RotatingRingsObject>(RotatingRingsObject::kElementName);
        soundIds = {"SND_ring"};
    }

    void startWith(const BoardData& data) { startWithElement(data, boardElement(data)); }
    void startWithElement(const BoardData& data, const std::string& element)
    {
        defineScene(items(data), objects(data) + element + boxObject("rr_done", 700, 500));
        startBoard();
        // Plays are heard by the recorder; the sound thread would open the
        // tone while a restore clears the resources under it.
        qor::SoundManager::instance()->stopThread();
    }

    RotatingRingsObject* rings() const { return board<RotatingRingsObject>("rr_board"); }
    qor::Sprite* ring(const char* id) const { return dynamic_cast<qor::Sprite*>(object(id)); }
    // The ring's angle in degrees.
    float angle(const char* id) const { return ring(id)->getRotation() * 180.0f / std::numbers::pi_v<float>; }
    std::vector<float> angles() const { return {angle("rr_ring1"), angle("rr_ring10"), angle("rr_ring2")}; }
    std::int32_t notified() const { return item("rr_done")->getState(); }

    // Every ring stands exactly where its turns end.
    void expectAngles(const std::vector<float>& wanted)
    {
        const std::vector<float> have = angles();
        ASSERT_EQ(have.size(), wanted.size());
        for (std::size_t i = 0; i < have.size(); ++i)
            EXPECT_NEAR(have[i], wanted[i], 1e-3f) << "ring " << i;
    }
    // Waits until no ring turns and the finish test has run.
    void settleBoard()
    {
        stepUntil([this] { return !rings()->isBusy(); });
        step();
    }
    void clickRing(float x, int button = PlatformInputEvent::Left) { click(x, 100.0f, button); }
};

} // namespace

// A click turns the ring under it by a step (left forward, right back) with
// the rings its tags link, one way; a click on a ring still turning is
// ignored; the notify item turns 1 when every ring stands upright, once
// while they stay so, and again after they left that state and came back.
TEST_F(RotatingRingsTest, ClicksWithLinkedRingsSolveTheBoardAndNotifyOnce)
{
    startWith({});
    step();
    ASSERT_NE(rings(), nullptr);
    ASSERT_TRUE(rings()->isCollected());
    ASSERT_TRUE(rings()->isUsable());
    const auto& list = rings()->getRings();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[0].item->getId(), "rr_ring1");
    EXPECT_STREQ(list[1].item->getId(), "rr_ring10");
    EXPECT_STREQ(list[2].item->getId(), "rr_ring2");
    EXPECT_EQ(list[0].linked, std::vector<std::size_t>{2});
    EXPECT_EQ(list[1].linked, std::vector<std::size_t>{0});
    EXPECT_TRUE(list[2].linked.empty());
    expectAngles({90, 180, 0});
    // The board lies in front of the rings, and the adventure leaves the
    // clicks on them to it.
    EXPECT_EQ(rings()->getLayer(), 4u);
    EXPECT_TRUE(item("rr_ring1")->isBlockPick());
    EXPECT_FALSE(ring("rr_ring1")->isTransparentPick());

    clickRing(200.0f);
    EXPECT_TRUE(qor::ActionManager::instance()->hasCategory("EffectRotate_rr_ring10"));
    EXPECT_TRUE(qor::ActionManager::instance()->hasCategory("EffectRotate_rr_ring1"));
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("EffectRotate_rr_ring2"));
    EXPECT_EQ(recorder.count("SND_ring"), 1);
    clickRing(200.0f); // still turning
    EXPECT_EQ(recorder.count("SND_ring"), 1);
    settleBoard();
    expectAngles({180, 270, 0});

    clickRing(200.0f);
    settleBoard();
    expectAngles({270, 360, 0});
    clickRing(100.0f);
    settleBoard();
    expectAngles({360, 360, 90});
    EXPECT_EQ(notified(), 0);
    clickRing(300.0f, PlatformInputEvent::Right);
    EXPECT_EQ(notified(), 0); // not while it turns
    settleBoard();
    expectAngles({360, 360, 0});
    EXPECT_EQ(notified(), 1);
    EXPECT_TRUE(rings()->isReportedSolved());
    EXPECT_EQ(recorder.count("SND_ring"), 4);

    // Solved stays solved: told once, nothing marked for saving.
    item("rr_done")->setState(0);
    qor::pa::PASavingManager* saving = manager->getSavingManager();
    saving->setSavingEnabled(true);
    saving->clearChangedItems();
    step(5);
    EXPECT_EQ(notified(), 0);
    EXPECT_EQ(saving->changedItems().count("rr_done"), 0u);

    // Away and back: told again.
    clickRing(300.0f);
    settleBoard();
    EXPECT_FALSE(rings()->isReportedSolved());
    clickRing(300.0f, PlatformInputEvent::Right);
    settleBoard();
    EXPECT_EQ(notified(), 1);
}

// Where rings overlap, a press turns only the first enabled ring under it
// in the byte order of the ids; a disabled one lets the press through.
TEST_F(RotatingRingsTest, APressTurnsTheFirstEnabledRingUnderItInIdOrder)
{
    startWith({.start = "0 0 0", .concentric = true});
    step();
    click(300.0f, 300.0f);
    settleBoard();
    expectAngles({90, 0, 0});
    item("rr_ring1")->setEnabled(false);
    click(300.0f, 300.0f);
    settleBoard();
    expectAngles({90, 90, 0});
    // Outside the middle ring only the largest is hit, and it is disabled.
    click(345.0f, 300.0f);
    settleBoard();
    expectAngles({90, 90, 0});
    EXPECT_EQ(recorder.count("SND_ring"), 2);
}

// A turn given to a ring that still turns (through a link) goes on from
// where the ring stands to one step beyond the running turn's end: no part
// of a step is lost.
TEST_F(RotatingRingsTest, TurnsThatMeetEndOnTheSteps)
{
    startWith({.start = "0 0 0"});
    step();
    clickRing(100.0f); // rr_ring1, and rr_ring2 with it
    ASSERT_TRUE(stepUntil([this] { return angle("rr_ring1") > 30.0f; }));
    ASSERT_LT(angle("rr_ring1"), 90.0f);
    clickRing(200.0f); // rr_ring10, and rr_ring1 again
    settleBoard();
    expectAngles({180, 90, 90});
}

// The hover highlight shows the ring under the pointer and the rings it
// turns, marking only what changes; skip switches it off and reset on.
TEST_F(RotatingRingsTest, TheHighlightFollowsThePointerAndMarksOnlyChanges)
{
    startWith({});
    step();
    qor::pa::PASavingManager* saving = manager->getSavingManager();
    saving->setSavingEnabled(true);
    move(200.0f, 100.0f);
    step();
    EXPECT_EQ(ring("rr_ring10")->getFrame(), 1);
    EXPECT_EQ(ring("rr_ring1")->getFrame(), 1);
    EXPECT_EQ(ring("rr_ring2")->getFrame(), 0);
    saving->clearChangedItems();
    step(5);
    for (const char* id : {"rr_ring1", "rr_ring10", "rr_ring2"})
        EXPECT_EQ(saving->changedItems().count(id), 0u) << id;
    move(500.0f, 500.0f);
    step();
    EXPECT_EQ(ring("rr_ring10")->getFrame(), 0);
    EXPECT_EQ(ring("rr_ring1")->getFrame(), 0);

    move(300.0f, 100.0f);
    step();
    ASSERT_EQ(ring("rr_ring2")->getFrame(), 1);
    callback("ActionSkipRotatingRingsGame", "rr_board");
    EXPECT_FALSE(rings()->getGameConfig().allowHighlight);
    EXPECT_EQ(ring("rr_ring2")->getFrame(), 0);
    settleBoard();
    EXPECT_EQ(ring("rr_ring2")->getFrame(), 0);
    callback("ActionResetRotatingRingsGame", "rr_board");
    step();
    EXPECT_EQ(ring("rr_ring2")->getFrame(), 1);
}

// Skip turns every ring up to its next whole turn (a full turn for one
// already upright) under one run name; clicks and a second skip are
// ignored until it ends, and a skip of a solved board tells nothing again.
TEST_F(RotatingRingsTest, SkipTurnsEveryRingUprightWithInputLocked)
{
    startWith({});
    step();
    clickRing(300.0f); // rr_ring2 starts a turn; the skip takes over
    callback("ActionSkipRotatingRingsGame", "rr_board");
    EXPECT_TRUE(rings()->isSkipping());
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("EffectRotate_rr_ring2"));
    step();
    recorder.clear();
    clickRing(100.0f);
    clickRing(300.0f, PlatformInputEvent::Right);
    callback("ActionSkipRotatingRingsGame", "rr_board");
    EXPECT_EQ(recorder.count("SND_ring"), 0);
    EXPECT_EQ(notified(), 0);
    settleBoard();
    expectAngles({360, 360, 360});
    EXPECT_EQ(notified(), 1);

    item("rr_done")->setState(0);
    callback("ActionSkipRotatingRingsGame", "rr_board");
    EXPECT_TRUE(rings()->isSkipping());
    settleBoard();
    expectAngles({720, 720, 720});
    EXPECT_EQ(notified(), 0);
}

// Reset stops every turn, the skip's too, and sets the starting angles at
// once; rings the configuration does not name end their stopped turn first.
TEST_F(RotatingRingsTest, ResetStopsTurnsAndSetsTheStartingAngles)
{
    const char* const commands[] = {"click", "skip"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        startWith({.start = "90 180"});
        step();
        if (std::string(command) == "click")
            clickRing(100.0f); // rr_ring1 and rr_ring2
        else
            callback("ActionSkipRotatingRingsGame", "rr_board");
        ASSERT_TRUE(stepUntil([this] { return angle("rr_ring2") > 20.0f; }));
        callback("ActionResetRotatingRingsGame", "rr_board");
        EXPECT_FALSE(rings()->isBusy());
        EXPECT_TRUE(rings()->getGameConfig().allowHighlight);
        const float ring2 = std::string(command) == "click" ? 90.0f : 360.0f;
        expectAngles({90, 180, ring2});
        step(30);
        expectAngles({90, 180, ring2});
        EXPECT_EQ(notified(), 0);
        stopBoard();
    }
}

// Commands given before the board's first update collect the rings first.
TEST_F(RotatingRingsTest, CommandsBeforeTheFirstUpdateCollectTheRingsFirst)
{
    startWith({});
    ASSERT_FALSE(rings()->isCollected());
    callback("ActionSkipRotatingRingsGame", "rr_board");
    ASSERT_TRUE(rings()->isCollected());
    settleBoard();
    expectAngles({360, 360, 360});
    EXPECT_EQ(notified(), 1);
    stopBoard();

    startWith({});
    ring("rr_ring2")->setRotation(1.0f);
    callback("ActionResetRotatingRingsGame", "rr_board");
    expectAngles({90, 180, 0});
}

// A board saved mid-way, one ring still turning, comes back with every
// turn made, whether the saved state reaches it before its start or after
// it ran, and although the rings' own saved pictures hold the half-made
// turn; a second load replaces the first. A solved board is not told again
// by its restore.
// Saved angles of another number of rings, given to the running board, are
// refused whole with one line: every ring keeps its angle and the board plays
// on.
TEST_F(RotatingRingsTest, SavedAnglesOfOtherRingsAreRefused)
{
    for (const char* saved : {"90 90", "90 90 90 90", ""}) {
        SCOPED_TRACE(std::string("ring-angles: ") + saved);
        startWith({});
        step();
        clickRing(200.0f);
        settleBoard();
        const std::vector<float> before = angles();
        TiXmlElement element = save(rings());
        if (TiXmlElement* old = element.FirstChildElement("ring-angles"))
            element.RemoveChild(old);
        TiXmlElement list("ring-angles");
        list.InsertEndChild(TiXmlText(saved));
        element.InsertEndChild(list);
        qor::LogManager::instance()->getBufferAppender()->clear();
        loadSaved({element}, {});
        step();
        render();
        EXPECT_EQ(logged("does not fit the board that runs", "element: ring-angles,", "file: "), *saved != '\0' ? 1 : 0);
        expectAngles(before);
        clickRing(300.0f);
        settleBoard();
        EXPECT_TRUE(rings()->isUsable());
        stopBoard();
    }
    qor::LogManager::instance()->getBufferAppender()->clear();
}

TEST_F(RotatingRingsTest, SavedAnglesAreRestoredInBothOrders)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith({});
        step();
        clickRing(200.0f);
        settleBoard();
        clickRing(300.0f);
        ASSERT_TRUE(stepUntil([this] { return angle("rr_ring2") > 20.0f; }));
        ASSERT_TRUE(rings()->isBusy());
        std::vector<TiXmlElement> saved = {save(rings())};
        std::vector<TiXmlElement> itemStates;
        for (const char* id : {"rr_ring1", "rr_ring10", "rr_ring2", "rr_done"}) {
            saved.push_back(save(ring(id) != nullptr ? ring(id) : object(id)));
            itemStates.push_back(saveItem(id));
        }

        restore(saved, itemStates, order);
        rings()->load(&saved.front());
        step();
        render();
        ASSERT_EQ(rings()->getRings().size(), 3u);
        expectAngles({180, 270, 90});
        EXPECT_FALSE(rings()->isBusy());
        EXPECT_EQ(notified(), 0);
        // The links came once: rr_ring1 turns by one step with rr_ring10.
        clickRing(200.0f);
        settleBoard();
        expectAngles({270, 360, 90});

        clickRing(100.0f);
        settleBoard();
        clickRing(300.0f, PlatformInputEvent::Right);
        clickRing(300.0f, PlatformInputEvent::Right);
        settleBoard();
        clickRing(300.0f, PlatformInputEvent::Right);
        settleBoard();
        expectAngles({360, 360, 0});
        ASSERT_EQ(notified(), 1);
        std::vector<TiXmlElement> solved = {save(rings())};
        restore(solved, {saveItem("rr_done")}, order);
        item("rr_done")->setState(0);
        step(2);
        EXPECT_EQ(notified(), 0);
        stopBoard();
    }
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(RotatingRingsTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] {
            startWith({});
            step();
            clickRing(200.0f);
            settleBoard();
        },
        [this] { return rings(); },
        [this] {
            callback("ActionSkipRotatingRingsGame", "rr_board");
            settleBoard();
            EXPECT_EQ(notified(), 1);
        },
        [this] { return !rings()->isUsable(); });
}

// Data the board cannot play is logged with the board's id; the board stays
// inert, its commands and clicks do nothing, and it never reports a win.
TEST_F(RotatingRingsTest, UnplayableDataDisablesTheBoard)
{
    const struct {
        const char* name;
        BoardData data;
    } cases[] = {
        {"no ring holds the prefix", {.prefix = "rr_wheel"}},
        {"empty prefix", {.prefix = ""}},
        {"no notify item", {.notify = "nowhere"}},
        {"no notify id", {.notify = ""}},
        {"no duration", {.duration = "0"}},
        {"unreadable duration", {.duration = "soon"}},
        {"no step", {.step = "0"}},
        {"a step of a whole turn", {.step = "360"}},
        {"an angle that is no number", {.start = "90 x 0"}},
        {"no starting angles", {.start = ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qor::LogManager::instance()->getBufferAppender()->clear();
        startWith(c.data);
        step();
        render();
        ASSERT_NE(rings(), nullptr);
        EXPECT_FALSE(rings()->isUsable());
        EXPECT_GE(logged("rr_board"), 1);
        clickRing(100.0f);
        callback("ActionSkipRotatingRingsGame", "rr_board");
        callback("ActionResetRotatingRingsGame", "rr_board");
        step(3);
        EXPECT_TRUE(rings()->getRings().empty());
        EXPECT_FALSE(rings()->isBusy());
        EXPECT_EQ(recorder.count("SND_ring"), 0);
        EXPECT_EQ(notified(), 0);
        stopBoard();
    }
}

// Every number of the definition and the saved angles at the extremes: a
// duration, a step or an angle out of the board's bounds leaves a definition
// inert with one line naming the element and the file; a saved element given
// to the running board is refused whole with such a line, and the board
// plays on.
TEST_F(RotatingRingsTest, NumbersOutOfBoundsLeaveADefinitionInertAndRefuseASavedState)
{
    const BoardData data;
    const std::string element = boardElement(data);
    const std::size_t end = element.rfind("</");
    const std::string saved = element.substr(0, end) + "<ring-angles>90 180 0</ring-angles>" + element.substr(end);
    const std::vector<NumberAt> numbers = {
        {"duration"},
        {"rotation-step"},
        {"starting-conf", 1, {"-1", "0"}},
        {"ring-angles", 2, {"-1", "0"}},
    };
    expectExtremesBothWays(
        numbers, saved, [&](const std::string& element) { startWithElement(data, element); },
        [this] {
            step();
            render();
            step();
            clickRing(100.0f);
            clickRing(300.0f, PlatformInputEvent::Right);
            stepUntil([this] { return !rings()->isBusy(); });
            callback("ActionSkipRotatingRingsGame", "rr_board");
            stepUntil([this] { return !rings()->isBusy(); });
            callback("ActionResetRotatingRingsGame", "rr_board");
            step(2);
        },
        [this] { return !rings()->isUsable() && rings()->getRings().empty(); },
        {.board = [this] { return rings(); }});
}

// A command whose item is missing, is no rotating-rings board, or whose
// parameter is not one word is logged and ignored.
TEST_F(RotatingRingsTest, CommandsOnAnotherItemOrWordCountAreRefused)
{
    startWith({});
    step();
    const struct {
        const char* callback;
        const char* parameter;
        const char* logs;
    } cases[] = {
        {"ActionSkipRotatingRingsGame", "rr_done", "rotating-rings board's item"},
        {"ActionResetRotatingRingsGame", "nowhere", "nowhere"},
        {"ActionSkipRotatingRingsGame", "rr_board rr_board", "ActionSkipRotatingRingsGame"},
        {"ActionResetRotatingRingsGame", "", "ActionResetRotatingRingsGame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.callback) + " \"" + c.parameter + "\"");
        qor::LogManager::instance()->getBufferAppender()->clear();
        callback(c.callback, c.parameter);
        EXPECT_GE(logged(c.logs), 1);
        EXPECT_FALSE(rings()->isBusy());
        expectAngles({90, 180, 0});
    }
}

// The saved form: the definition's values in their formats, the progress,
// and the element name; a board saved before its start keeps the angles a
// restore gave it.
TEST_F(RotatingRingsTest, TheSavedFormHoldsTheDefinitionAndTheProgress)
{
    startWith({});
    TiXmlElement before = save(rings());
    EXPECT_STREQ(before.Value(), RotatingRingsObject::kElementName);
    EXPECT_EQ(before.FirstChildElement("ring-angles"), nullptr);
    EXPECT_STREQ(before.FirstChildElement("loaded")->GetText(), "0");
    step();
    TiXmlElement after = save(rings());
    const struct {
        const char* child;
        const char* text;
    } fields[] = {
        {"items-prefix", "rr_ring"},  {"starting-conf", kStart},       {"item-to-nottify", "rr_done"},
        {"duration", "0.250"},        {"rotation-step", "90.000"},     {"rotation-sound-id", "SND_ring"},
        {"loaded", "1"},              {"allow-highlight", "1"},        {"solved", "0"},
        {"ring-angles", "90.000 180.000 0.000"},
    };
    for (const auto& f : fields) {
        const TiXmlElement* child = after.FirstChildElement(f.child);
        ASSERT_NE(child, nullptr) << f.child;
        EXPECT_STREQ(child->GetText(), f.text) << f.child;
    }
    // Given to a board that has not collected its rings, and saved again.
    stopBoard();
    startWith({});
    rings()->load(&after);
    TiXmlElement again = save(rings());
    EXPECT_STREQ(again.FirstChildElement("ring-angles")->GetText(), "90.000 180.000 0.000");
}
