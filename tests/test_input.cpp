// The input manager: platform input into pooled engine events, drags per
// held button, and the recorder's side of recording and replay.

#include "EventFactory.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "KeyReleaseEvent.h"
#include "KeyRepeatEvent.h"
#include "MouseButtonDragEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "MouseWheelEvent.h"
#include "MultiTouchBeginEvent.h"
#include "PlaybackKeyPressEvent.h"
#include "ScenePlatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <string>
#include <vector>

using namespace qor;
using Kind = PlatformInputEvent::Kind;

namespace {

// What a listener saw, one line per event.
struct Seen : EventReceiver {
    // Filled by record() in arrival order, so comparing the whole vector checks the order of
    // events as well as their content.
    std::vector<std::string> lines;
};

// Turns an event into one short line by comparing its exact type id, then casting to the base
// class that holds the fields it prints. Positions are rounded to whole numbers by %.0f, so the
// tests use coordinates that come out whole.
std::string describe(const Event& e)
{
    char text[96];
    const TypeId t = e.getType();
    if (t == MouseMoveEvent::sTypeId) {
        const auto& m = static_cast<const MouseEvent&>(e);
        std::snprintf(text, sizeof text, "move %.0f %.0f", m.mPosition.x, m.mPosition.y);
    } else if (t == MouseButtonPressEvent::sTypeId || t == MouseButtonReleaseEvent::sTypeId ||
               t == MouseButtonDragEvent::sTypeId) {
        const auto& b = static_cast<const MouseButtonEvent&>(e);
        // Only three type ids reach this branch, so whatever is neither press nor release must be
        // a drag.
        const char* name = t == MouseButtonPressEvent::sTypeId ? "press" : t == MouseButtonReleaseEvent::sTypeId ? "release" : "drag";
        std::snprintf(text, sizeof text, "%s %d %.0f %.0f", name, b.mButton, b.mPosition.x, b.mPosition.y);
    } else if (t == KeyPressEvent::sTypeId || t == KeyReleaseEvent::sTypeId || t == PlaybackKeyPressEvent::sTypeId ||
               t == KeyRepeatEvent::sTypeId) {
        const auto& k = static_cast<const KeyEvent&>(e);
        // A key passed through during a replay has its own type and prints as "playback", which
        // lets a test tell it from an ordinary "key" line.
        const char* name = t == KeyPressEvent::sTypeId ? "key" : t == KeyReleaseEvent::sTypeId ? "keyup"
                                                                : t == KeyRepeatEvent::sTypeId ? "repeat" : "playback";
        std::snprintf(text, sizeof text, "%s %d %d", name, k.mKey, k.mCharacter);
    } else if (t == MouseWheelEvent::sTypeId) {
        std::snprintf(text, sizeof text, "wheel %d", static_cast<const IntEvent&>(e).mValue);
    } else if (t == MultiTouchBeginEvent::sTypeId) {
        std::snprintf(text, sizeof text, "touch %zu", static_cast<const MultiTouchEvent&>(e).mTouches.size());
    } else {
        std::snprintf(text, sizeof text, "other");
    }
    return text;
}

// The listener callback. The cast holds because this function is only ever registered together
// with a Seen. The event is turned into text at once, so no pointer to it is kept after the call
// returns.
bool record(EventReceiver* r, const Event* e)
{
    static_cast<Seen*>(r)->lines.push_back(describe(*e));
    return false;
}

// SetUp and TearDown both walk this list, so listeners are added and removed in matching pairs. An
// event type left out of it would leave no line in seen.
const TypeId kTypes[] = {MouseMoveEvent::sTypeId,   MouseButtonPressEvent::sTypeId, MouseButtonReleaseEvent::sTypeId,
                         MouseButtonDragEvent::sTypeId, KeyPressEvent::sTypeId,      KeyReleaseEvent::sTypeId,
                         KeyRepeatEvent::sTypeId,   MouseWheelEvent::sTypeId,       MultiTouchBeginEvent::sTypeId,
                         PlaybackKeyPressEvent::sTypeId};

// Connects a Seen to the shared input manager for the length of one test. The manager outlives the
// fixture, so TearDown has to undo whatever a test may have left switched on.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        input = InputManager::instance();
        for (TypeId t : kTypes)
            input->addListener(t, &seen, &record);
    }
    void TearDown() override
    {
        // Listeners go first: seen dies with the fixture, and the draining updates below would
        // otherwise still report to it.
        for (TypeId t : kTypes)
            input->removeListener(t, &seen);
        input->stopRecording();
        // Drain any replay so the next test reads the platform again.
        platform.queue.clear();
        // A step of 1000 seconds takes the clock far past the recorded times used here, which lie
        // within a second of the start, so the loop ends after a few updates.
        while (input->isReplaying())
            input->update(1000.0f);
    }

    // The scripted input source: tests push events into its queue, list the held buttons and set
    // the mouse position, then call update() to have it read.
    ScenePlatform platform;
    InputManager* input = nullptr;
    Seen seen;
};

// Nine events go in and eight lines come out, all within one update and in the order pushed. The
// expected lines also fix the engine's button numbers: right is 1 and middle is 2, whatever the
// platform calls them.
TEST_F(InputTest, PlatformKindsBecomeEngineEvents)
{
    platform.push(Kind::KeyDown, 65, 5, 5, 0, 'a');
    platform.push(Kind::KeyDown, 65, 5, 5, PlatformInputEvent::RepeatOrDoubleClick, 'a'); // a repeat is a press
    platform.push(Kind::KeyUp, 65, 5, 5, 0, 'a');
    platform.push(Kind::ButtonDown, PlatformInputEvent::Middle, 7, 8);
    platform.push(Kind::ButtonUp, 8, 7, 8); // no engine number: -1
    // The double-click flag does not change the result: this is expected as a plain "press 1".
    platform.push(Kind::ButtonDown, PlatformInputEvent::Right, 7, 8, PlatformInputEvent::RepeatOrDoubleClick);
    platform.push(Kind::Wheel, 0, 0, 0, 0, 0, -3);
    // The touch points are set on the event directly. describe() prints only how many there are,
    // so two points give "touch 2".
    PlatformInputEvent touch;
    touch.kind = Kind::TouchBegin;
    touch.touches = {TouchPoint{1, 2, 3, 0, 0}, TouchPoint{2, 4, 5, 0, 0}};
    platform.queue.push_back(touch);
    platform.push(42, 0); // unknown kind: dropped
    input->update(0.016f);
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"key 65 97", "key 65 97", "keyup 65 97", "press 2 7 8",
                                                    "release -1 7 8", "press 1 7 8", "wheel -3", "touch 2"}));
    // The unknown kind must leave the queue too, although it produced no line.
    EXPECT_TRUE(platform.queue.empty());
}

// One move yields the move itself and then one drag per held button, at the same position. No
// press is ever pushed, so the drags come from the platform's held list alone.
TEST_F(InputTest, DragsFollowEachMoveInTheOrderLeftMiddleRight)
{
    // Listed as left, right, middle on purpose: the expected 0, 2, 1 shows that the order does not
    // follow this list.
    platform.held = {PlatformInputEvent::Left, PlatformInputEvent::Right, PlatformInputEvent::Middle};
    platform.push(Kind::MouseMove, 0, 10, 20);
    input->update(0.016f);
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"move 10 20", "drag 0 10 20", "drag 2 10 20", "drag 1 10 20"}));
    platform.held = {PlatformInputEvent::Right};
    platform.push(Kind::MouseMove, 0, 11, 20);
    input->update(0.016f);
    // The lines of the first update are still in seen, so only the newest one is checked.
    EXPECT_EQ(seen.lines.back(), "drag 1 11 20");
}

// Parses an input block back into its records.
struct Block {
    std::vector<InputManager::KeyRecord> keys;
    std::vector<InputManager::MouseSample> samples;
};

// Reads the layout that makeBlock() writes: a 4-byte key count, 20 bytes per key record, a 4-byte
// sample count, 12 bytes per sample. The counts are taken as they stand, so the bytes must hold a
// complete block.
Block parseBlock(const std::vector<std::uint8_t>& bytes)
{
    Block block;
    // Copies the bytes out instead of casting the pointer, since a byte vector gives no right to
    // read it as another type.
    auto word = [&](std::size_t at) {
        std::uint32_t w = 0;
        std::memcpy(&w, bytes.data() + at, 4);
        return w;
    };
    auto real = [&](std::size_t at) {
        float f = 0;
        std::memcpy(&f, bytes.data() + at, 4);
        return f;
    };
    std::size_t at = 0;
    const std::uint32_t keys = word(at);
    at += 4;
    // Offsets 0, 4, 8, 12 and 16 are time, key, character, wheel and pressed. The braces fill
    // KeyRecord in declaration order, so the two must stay in step.
    for (std::uint32_t i = 0; i < keys; ++i, at += 20)
        block.keys.push_back({real(at), static_cast<std::int32_t>(word(at + 4)), static_cast<std::int32_t>(word(at + 8)),
                              static_cast<std::int32_t>(word(at + 12)), word(at + 16)});
    // The second count has no fixed place: it follows the last key record, at 4 + 20 * keys. With
    // three keys that is byte 64.
    const std::uint32_t samples = word(at);
    at += 4;
    for (std::uint32_t i = 0; i < samples; ++i, at += 12)
        block.samples.push_back({real(at), real(at + 4), real(at + 8)});
    return block;
}

// Builds a block for playback, the reverse of parseBlock(). One key and one sample give 4 + 20 + 4
// + 12 = 40 bytes; two empty lists give just the two counts, 8 bytes.
std::vector<std::uint8_t> makeBlock(const std::vector<InputManager::KeyRecord>& keys,
                                    const std::vector<InputManager::MouseSample>& samples)
{
    std::vector<std::uint8_t> out;
    // Copies exactly four bytes, so each field passed here must be four bytes wide. Going field by
    // field keeps struct padding out of the block.
    auto put = [&](const void* p) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + 4);
    };
    const std::uint32_t k = static_cast<std::uint32_t>(keys.size());
    put(&k);
    for (const auto& r : keys) {
        put(&r.time);
        put(&r.key);
        put(&r.character);
        put(&r.wheel);
        put(&r.pressed);
    }
    const std::uint32_t s = static_cast<std::uint32_t>(samples.size());
    put(&s);
    for (const auto& m : samples) {
        put(&m.time);
        put(&m.x);
        put(&m.y);
    }
    return out;
}

// Plain moves are sampled only when the interval has passed and the position has changed, while a
// click or a drag adds a sample at once. Buttons, keys and wheel turns share the one list of key
// records.
TEST_F(InputTest, RecordingSamplesMovesAtTheIntervalAndForcesClicksAndDrags)
{
    input->startRecording(0.1f);
    // Recorded times are on the manager's running clock, which need not be at zero when this test
    // starts, so they are compared relative to this value.
    const float t0 = input->getElapsedTime();
    // Five moves 0.03 s apart, the mouse following them.
    for (int i = 1; i <= 5; ++i) {
        // The moves fall at 0.03, 0.06, 0.09, 0.12 and 0.15 s. After the first, the fourth is the
        // next to be sampled, as 0.12 is the first total above 0.1.
        platform.mouseX = platform.mouseY = static_cast<float>(i);
        platform.push(Kind::MouseMove, 0, platform.mouseX, platform.mouseY);
        input->update(0.03f);
    }
    // Due again, but the mouse is back where it was last sampled: none.
    platform.mouseX = platform.mouseY = 4.0f;
    platform.push(Kind::MouseMove, 0, 4, 4);
    input->update(0.2f);
    platform.push(Kind::ButtonDown, PlatformInputEvent::Left, 40, 50);
    input->update(0.01f);
    platform.held = {PlatformInputEvent::Left};
    // Comes only 0.01 s after the click, well inside the interval, yet must be sampled because a
    // button is held.
    platform.push(Kind::MouseMove, 0, 41, 51);
    input->update(0.01f);
    platform.held = {};
    platform.push(Kind::KeyDown, 27, 0, 0, 0, 27);
    platform.push(Kind::Wheel, 0, 0, 0, 0, 0, 2);
    input->update(0.01f);

    const std::vector<std::uint8_t> bytes = input->getRecording();
    const Block block = parseBlock(bytes);
    // Ties the counts to the real length: three keys and four samples make 8 + 60 + 48 = 116
    // bytes, with nothing left over.
    ASSERT_EQ(bytes.size(), 8 + 20 * block.keys.size() + 12 * block.samples.size());
    // The countdown starts at 0: samples at the first move (1,1) and once
    // 0.1 s of event time accumulated again (the fourth move, 4,4).
    ASSERT_EQ(block.samples.size(), 4u);
    EXPECT_EQ(block.samples[0].x, 1.0f);
    EXPECT_FLOAT_EQ(block.samples[0].time, t0 + 0.03f);
    EXPECT_EQ(block.samples[1].x, 4.0f);
    EXPECT_EQ(block.samples[2].x, 40.0f); // the click, at its own position
    EXPECT_EQ(block.samples[2].y, 50.0f);
    EXPECT_EQ(block.samples[3].x, 41.0f); // the drag
    ASSERT_EQ(block.keys.size(), 3u);
    // The left button is stored as key 1, the same number the replay test uses to press it.
    EXPECT_EQ(block.keys[0].key, 1);
    EXPECT_EQ(block.keys[0].pressed, 1u);
    EXPECT_EQ(block.keys[1].key, 27);
    EXPECT_EQ(block.keys[1].character, 27);
    // A wheel turn takes a record of its own, with the amount in wheel and pressed left at 0.
    EXPECT_EQ(block.keys[2].wheel, 2);
    EXPECT_EQ(block.keys[2].pressed, 0u);
}

// Steps through a hand-made block frame by frame. Between samples the pointer is interpolated by
// time, and each replayed move also drags with the replayed button.
TEST_F(InputTest, ReplayFeedsRecordedInputAndPassesOnlyChosenKeys)
{
    input->addPassThroughKey(27);
    platform.mouseX = 0;
    platform.mouseY = 0;
    // The frame times as the manager will sum them.
    const float t = input->getElapsedTime();
    // Added up one frame at a time, as the manager does, because float rounding could make t +
    // 0.5f differ slightly and push a record into the neighbouring frame.
    const float e1 = t + 0.1f, e2 = e1 + 0.1f, e3 = e2 + 0.1f, e4 = e3 + 0.2f;
    // Press at e1, samples at e2 (10,10) and e2 + 0.2 (30,30), release at e4.
    const auto bytes = makeBlock({{e1, 1, 0, 0, 1u}, {e4, 1, 0, 0, 0x0000FF00u}},
                                 {{e2, 10, 10}, {e2 + 0.2f, 30, 30}});
    ASSERT_TRUE(input->startPlayback(bytes.data(), bytes.size()));

    platform.push(Kind::MouseMove, 0, 500, 500); // real input is ignored ...
    platform.push(Kind::KeyDown, 27, 0, 0, 0, 27); // ... except pass-through keys
    input->update(0.1f);
    // Then halfway from the start position (0,0) to the first sample.
    EXPECT_EQ(seen.lines,
              (std::vector<std::string>{"playback 27 27", "press 0 0 0", "move 5 5", "drag 0 5 5"}));
    // The test never fills platform.held, so the answer has to come from the replayed press.
    EXPECT_TRUE(input->isKeyDown(PlatformInputEvent::Left));

    seen.lines.clear();
    input->update(0.1f); // the first sample, dragging with the replayed button
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"move 10 10", "drag 0 10 10"}));
    seen.lines.clear();
    // Now 0.1 s into the 0.2 s between (10,10) and (30,30), which gives 20 20.
    input->update(0.1f); // halfway to the next sample
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"move 20 20", "drag 0 20 20"}));
    float x = 0, y = 0;
    // The platform's own mouse is still at 0, so 20 shows that the replayed position is returned.
    input->getMousePosition(&x, &y);
    EXPECT_FLOAT_EQ(x, 20.0f);

    seen.lines.clear();
    input->update(0.2f); // the last sample, then the release (only its low byte counts)
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"move 30 30", "drag 0 30 30", "release 0 30 30"}));
    EXPECT_FALSE(input->isKeyDown(PlatformInputEvent::Left));

    seen.lines.clear();
    // Using up the last records does not end the replay in that same frame; it takes this further
    // update.
    input->update(0.016f); // both lists used up: the platform is read again
    EXPECT_FALSE(input->isReplaying());
    platform.push(Kind::MouseMove, 0, 3, 4);
    input->update(0.016f);
    // The real move to 500 500 does not turn up now either: input ignored during a replay is
    // dropped, not kept for later.
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"move 3 4"}));
}

TEST_F(InputTest, RecordThatDoesNotFitItsSizeIsRefused)
{
    // A complete block is 40 bytes here, so the two calls below offer 39 bytes, then the key count
    // alone.
    auto bytes = makeBlock({{0, 65, 0, 0, 1}}, {{0, 1, 1}});
    EXPECT_FALSE(input->startPlayback(bytes.data(), bytes.size() - 1));
    EXPECT_FALSE(input->startPlayback(bytes.data(), 4));
    // Overwrites the low byte of the key count on a little-endian machine. 255 records would need
    // 5100 bytes, far more than the 40 given.
    bytes[0] = 0xFF; // 255 key records claimed
    EXPECT_FALSE(input->startPlayback(bytes.data(), bytes.size()));
    EXPECT_FALSE(input->isReplaying());
    const auto empty = makeBlock({}, {});
    EXPECT_TRUE(input->startPlayback(empty.data(), empty.size()));
    input->update(0.016f);
    EXPECT_FALSE(input->isReplaying()); // nothing to replay: off on the first frame
}

// The pointer is put where the game asks only over the focused window with
// the pointer inside; in a replay only the replayed position moves. A
// position that is no number moves nothing, a far one is held in range.
TEST(InputPointerTest, ThePointerMovesOnlyOverTheFocusedWindowAndNeverInAReplay)
{
    // Notes each requested move without carrying it out, so mouseX and mouseY stay at 5 and 6 even
    // after a successful one.
    struct PointerPlatform : ScenePlatform {
        bool active = true;
        bool inside = true;
        std::vector<std::pair<float, float>> warps;
        bool boolState(int state) override { return state == Platform::kWindowActive && active; }
        bool isCursorInside() override { return inside; }
        void moveMouseTo(float x, float y) override { warps.emplace_back(x, y); }
    } platform;
    platform.mouseX = 5.0f;
    platform.mouseY = 6.0f;
    InputManager* input = InputManager::instance();
    struct Row {
        bool active;
        bool inside;
        bool replaying;
        bool warped;
    };
    using Warps = std::vector<std::pair<float, float>>;
    // The first four rows cover every mix of active and inside without a replay, and only the
    // first may move the pointer. The last has both true, so only the replay can be what stops it.
    for (const Row& row : {Row{true, true, false, true}, Row{false, true, false, false},
                           Row{true, false, false, false}, Row{false, false, false, false},
                           Row{true, true, true, false}}) {
        SCOPED_TRACE(std::to_string(row.active) + std::to_string(row.inside) + std::to_string(row.replaying));
        platform.active = row.active;
        platform.inside = row.inside;
        platform.warps.clear();
        // Eight zero bytes are two zero counts, a valid empty block. The replay stays on while the
        // row is checked because update() is not called in this test.
        const std::vector<std::uint8_t> empty(8, 0);
        if (row.replaying) {
            ASSERT_TRUE(input->startPlayback(empty.data(), empty.size()));
        }
        // The result tells whether the real pointer was moved. In a replay it is false, although
        // the replayed position does change to 40, 50.
        EXPECT_EQ(input->movePointerTo(40.0f, 50.0f), row.warped);
        const Warps expected = row.warped ? Warps{{40.0f, 50.0f}} : Warps{};
        EXPECT_EQ(platform.warps, expected);
        float x = 0.0f, y = 0.0f;
        input->getMousePosition(&x, &y);
        EXPECT_EQ(x, row.replaying ? 40.0f : 5.0f);
        EXPECT_EQ(y, row.replaying ? 50.0f : 6.0f);
        // The manager is shared, so a replay left running would reach into the checks below and
        // into later tests.
        input->stopPlayback();
    }

    platform.active = true;
    platform.inside = true;
    platform.warps.clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad coordinate is enough to refuse the whole move, and infinity counts as bad just like
    // NaN.
    EXPECT_FALSE(input->movePointerTo(nan, 1.0f));
    EXPECT_FALSE(input->movePointerTo(1.0f, inf));
    EXPECT_TRUE(platform.warps.empty());
    // Finite but huge values are accepted and each axis is limited on its own, keeping its sign:
    // 3.0e30 becomes 1.0e6 and -3.0e30 becomes -1.0e6.
    EXPECT_TRUE(input->movePointerTo(3.0e30f, -3.0e30f));
    EXPECT_EQ(platform.warps, (Warps{{1.0e6f, -1.0e6f}}));
}

} // namespace
