/*
 * Turns platform input into engine events, and can record that input and play it back. Each update
 * advances mElapsed, then pulls events through nextEvent, from the platform or, while mReplaying
 * is set, from the loaded record; process dispatches both in the same way. When recording is on,
 * process also stores key records and pointer samples, which getRecording writes out as bytes and
 * startPlayback reads back into the replay queues. Key and pointer queries test the same
 * mReplaying flag, so listeners that ask for input state during a replay get the replayed state
 * instead of the real one.
 */
#include "InputManager.h"

#include "EventFactory.h"
#include "KeyPressEvent.h"
#include "KeyReleaseEvent.h"
#include "LogManager.h"
#include "MouseButtonDragEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "MouseWheelEvent.h"
#include "MultiTouchBeginEvent.h"
#include "MultiTouchEndEvent.h"
#include "MultiTouchMoveEvent.h"
#include "PlatformInputEvent.h"
#include "PlaybackKeyPressEvent.h"
#include "PlaybackKeyReleaseEvent.h"
#include "ScopedPlatform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace qor {
namespace {

ManagerInstance<InputManager> gInstance;

// Takes an event of type E from the factory, lets `fill` set its payload,
// dispatches it on the router and gives it back.
template <class E, class Fill>
void fire(EventRouter& router, Fill fill)
{
    EventFactory* factory = EventFactory::instance();
    if (factory == nullptr)
        return;
    E* event = factory->create<E>();
    if (event == nullptr)
        return;
    fill(*event);
    router.dispatch(*event);
    // The event goes back right after dispatch, so a listener that needs its data later has to
    // copy it.
    factory->release(event);
}

// Appends the word lowest byte first, whatever the machine's own byte order: 0x01020304 becomes 04
// 03 02 01. getWord is the exact inverse.
void putWord(std::vector<std::uint8_t>& out, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

void putFloat(std::vector<std::uint8_t>& out, float value)
{
    // The bit pattern is copied, not the number converted, so getFloat gives back the identical
    // float.
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    putWord(out, word);
}

std::uint32_t getWord(const std::uint8_t* data)
{
    // Each byte is widened before its shift; otherwise the top byte would be shifted as a signed
    // int. The caller must make sure that four bytes can be read.
    return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
           static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

float getFloat(const std::uint8_t* data)
{
    const std::uint32_t word = getWord(data);
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

bool isButton(int key)
{
    return key == PlatformInputEvent::Left || key == PlatformInputEvent::Right || key == PlatformInputEvent::Middle;
}

} // namespace

InputManager* InputManager::instance()
{
    return gInstance.get();
}

void InputManager::destroyInstance()
{
    gInstance.destroy();
}

// Gives 0, 1, 2 for left, right, middle and -1 for any other code. Drags are sent left, middle,
// right, so their button numbers come as 0, 2, 1.
std::int32_t InputManager::engineButton(int platformButton)
{
    switch (platformButton) {
    case PlatformInputEvent::Left:
        return 0;
    case PlatformInputEvent::Right:
        return 1;
    case PlatformInputEvent::Middle:
        return 2;
    default:
        return -1;
    }
}

// ---- queries ---------------------------------------------------------------------------

bool InputManager::isKeyDown(int key)
{
    ScopedPlatform platform;
    return isKeyDown(platform.get(), key);
}

bool InputManager::isKeyDown(Platform* platform, int key)
{
    // A replay answers from the state nextReplayEvent keeps. A key the record has not touched yet
    // counts as up, and find avoids adding an entry for it.
    if (mReplaying) {
        auto it = mReplayKeyState.find(key);
        return it != mReplayKeyState.end() && it->second;
    }
    return platform != nullptr && platform->isKeyHeld(key);
}

void InputManager::getMousePosition(float* x, float* y)
{
    ScopedPlatform platform;
    getMousePosition(platform.get(), x, y);
}

// Either output pointer may be null. With no replay and no platform the result is 0, 0.
void InputManager::getMousePosition(Platform* platform, float* x, float* y)
{
    float px = 0.0f;
    float py = 0.0f;
    if (mReplaying) {
        px = mReplayPosition.x;
        py = mReplayPosition.y;
    } else if (platform != nullptr) {
        platform->mousePosition(&px, &py);
    }
    if (x != nullptr)
        *x = px;
    if (y != nullptr)
        *y = py;
}

// Returns true only when the real pointer was told to move. During a replay just the replayed
// position changes, and the next sample or interpolation overwrites it, since those work from the
// record.
bool InputManager::movePointerTo(float x, float y)
{
    // Data may give anything; the platform turns the position into pixels.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        QOR_LOG_ERROR("The pointer can't go to a position that is not a number: " << x << " " << y);
        return false;
    }
    // The finite check has to come first, because std::clamp lets a NaN through unchanged.
    constexpr float kFar = 1.0e6f;
    x = std::clamp(x, -kFar, kFar);
    y = std::clamp(y, -kFar, kFar);
    if (mReplaying) {
        mReplayPosition = Vector2(x, y);
        return false;
    }
    ScopedPlatform platform;
    if (platform.get() == nullptr || !platform.get()->boolState(Platform::kWindowActive) ||
        !platform.get()->isCursorInside())
        return false;
    platform.get()->moveMouseTo(x, y);
    return true;
}

// ---- the frame -------------------------------------------------------------------------------

void InputManager::update(float seconds)
{
    // The clock moves before events are pulled, so a replay delivers in this frame what falls due
    // within it: from 1.0 with a step of 0.5, a record at 1.3 is played now.
    mElapsed += seconds;
    ScopedPlatform platform;
    PlatformInputEvent event;
    // This ends during a replay too: each call that returns an event has either removed a queue
    // entry or done the one interpolation allowed for this value of mElapsed.
    while (nextEvent(platform.get(), &event))
        process(platform.get(), event, seconds);
}

bool InputManager::nextEvent(Platform* platform, PlatformInputEvent* event)
{
    if (mReplaying)
        return nextReplayEvent(platform, event);
    return platform != nullptr && platform->popInputEvent(event);
}

void InputManager::process(Platform* platform, const PlatformInputEvent& event, float seconds)
{
    KeyRecord record;
    MouseSample sample;
    bool keepRecord = false;
    bool keepSample = false;
    if (mRecording) {
        record.time = mElapsed;
        record.key = event.key;
        record.character = event.character;
        // Read before the dispatch below, so a listener that moves the pointer does not change the
        // sample.
        getMousePosition(platform, &sample.x, &sample.y);
        sample.time = mElapsed;
        // Periodic samples, counted down in event time, kept only on change.
        mSampleCountdown -= seconds;
        if (mSampleCountdown <= 0.0f) {
            // startRecording sets the countdown to 0, so the first event is due for a sample. With
            // an interval of 0.1 and a step of 0.016 the countdown goes to -0.016, then to 0.084.
            mSampleCountdown += mSampleInterval;
            keepSample = sample.x != mLastRecorded.x || sample.y != mLastRecorded.y;
        }
    }
    // Replaces the periodic sample with the event's own position, keeps it even if nothing moved,
    // and restarts the countdown. It also runs when not recording, where the early return below
    // discards the result.
    auto forceSample = [&](float x, float y) {
        sample.x = x;
        sample.y = y;
        keepSample = true;
        mSampleCountdown = mSampleInterval;
    };
    const Vector2 position(event.x, event.y);

    switch (event.kind) {
    case PlatformInputEvent::KeyDown:
    case PlatformInputEvent::KeyUp: {
        // A repeat (flag 64) is another press: no repeat events are made here.
        const bool down = event.kind == PlatformInputEvent::KeyDown;
        auto fill = [&](KeyEvent& e) {
            e.mKey = event.key;
            e.mCharacter = event.character;
        };
        if (down)
            fire<KeyPressEvent>(*this, fill);
        else
            fire<KeyReleaseEvent>(*this, fill);
        keepRecord = true;
        record.pressed = down ? 1u : 0u;
        break;
    }
    case PlatformInputEvent::ButtonDown:
    case PlatformInputEvent::ButtonUp: {
        const bool down = event.kind == PlatformInputEvent::ButtonDown;
        auto fill = [&](MouseButtonEvent& e) {
            e.mPosition = position;
            e.mButton = engineButton(event.key);
        };
        if (down)
            fire<MouseButtonPressEvent>(*this, fill);
        else
            fire<MouseButtonReleaseEvent>(*this, fill);
        // A button leaves both a key record and a forced sample with the same time;
        // nextReplayEvent relies on this pair to put the pointer in place before the click.
        keepRecord = true;
        record.pressed = down ? 1u : 0u;
        forceSample(event.x, event.y);
        break;
    }
    case PlatformInputEvent::MouseMove: {
        fire<MouseMoveEvent>(*this, [&](MouseEvent& e) { e.mPosition = position; });
        // Left, middle, right: the order drags have always arrived in.
        static constexpr int kDragButtons[] = {PlatformInputEvent::Left, PlatformInputEvent::Middle,
                                               PlatformInputEvent::Right};
        for (int button : kDragButtons) {
            // During a replay this reads the replayed button state, so drags come out of the
            // recorded presses and need no record of their own.
            if (!isKeyDown(platform, button))
                continue;
            fire<MouseButtonDragEvent>(*this, [&](MouseButtonEvent& e) {
                e.mPosition = position;
                e.mButton = engineButton(button);
            });
            // Samples the path of a drag at every move event instead of once per interval.
            forceSample(event.x, event.y);
        }
        break;
    }
    case PlatformInputEvent::Wheel:
        fire<MouseWheelEvent>(*this, [&](IntEvent& e) { e.mValue = event.wheel; });
        keepRecord = true;
        record.wheel = event.wheel;
        break;
    // Touch events are dispatched but make no key record, and a replay does not recreate them.
    case PlatformInputEvent::TouchBegin:
        fire<MultiTouchBeginEvent>(*this, [&](MultiTouchEvent& e) { e.mTouches = event.touches; });
        break;
    case PlatformInputEvent::TouchMove:
        fire<MultiTouchMoveEvent>(*this, [&](MultiTouchEvent& e) { e.mTouches = event.touches; });
        break;
    case PlatformInputEvent::TouchEnd:
        fire<MultiTouchEndEvent>(*this, [&](MultiTouchEvent& e) { e.mTouches = event.touches; });
        break;
    default:
        QOR_LOG_WARN("Platform input event of unknown kind dropped, kind: " << event.kind);
        break;
    }

    if (!mRecording)
        return;
    if (keepRecord)
        mRecordedKeys.push_back(record);
    if (keepSample) {
        mRecordedSamples.push_back(sample);
        // Changed only when a sample is kept, so periodic samples are compared with the last
        // stored position, not with the last seen one.
        mLastRecorded = Vector2(sample.x, sample.y);
    }
}

// ---- replay ------------------------------------------------------------------------------------

bool InputManager::nextReplayEvent(Platform* platform, PlatformInputEvent* event)
{
    // Real input is dropped, except the pass-through keys.
    PlatformInputEvent real;
    // The whole platform queue is drained on each call, including the one that ends the replay, so
    // input gathered meanwhile does not arrive afterwards as live events.
    while (platform != nullptr && platform->popInputEvent(&real)) {
        const bool key = real.kind == PlatformInputEvent::KeyDown || real.kind == PlatformInputEvent::KeyUp;
        if (!key || mPassThroughKeys.count(real.key) == 0)
            continue;
        auto fill = [&](KeyEvent& e) {
            e.mKey = real.key;
            e.mCharacter = real.character;
        };
        if (real.kind == PlatformInputEvent::KeyDown)
            fire<PlaybackKeyPressEvent>(*this, fill);
        else
            fire<PlaybackKeyReleaseEvent>(*this, fill);
    }

    // Reached only after the last replayed event has been processed. Clearing the flag hands
    // queries and the next update back to the platform.
    if (mReplayKeys.empty() && mReplaySamples.empty()) {
        mReplaying = false;
        return false;
    }
    // An empty queue counts as infinitely late, so the other one wins the comparison below.
    const float tk = mReplayKeys.empty() ? FLT_MAX : mReplayKeys.front().time;
    const float tm = mReplaySamples.empty() ? FLT_MAX : mReplaySamples.front().time;

    *event = PlatformInputEvent();
    // On equal times the sample goes first, because the test is strict. A click and its forced
    // sample share one time, so the pointer is moved before the button event takes
    // mReplayPosition.
    if (tk <= mElapsed && tk < tm) {
        const KeyRecord record = mReplayKeys.front();
        mReplayKeys.pop_front();
        // Only the low byte counts: 0x101 is a press, 0x100 a release.
        const bool pressed = (record.pressed & 0xFFu) != 0;
        // The record stores no event kind, so it is worked out here, with the button test ahead of
        // the wheel test.
        if (isButton(record.key))
            event->kind = pressed ? PlatformInputEvent::ButtonDown : PlatformInputEvent::ButtonUp;
        else if (record.wheel != 0)
            event->kind = PlatformInputEvent::Wheel;
        else
            event->kind = pressed ? PlatformInputEvent::KeyDown : PlatformInputEvent::KeyUp;
        event->key = record.key;
        event->character = record.character;
        event->wheel = record.wheel;
        event->x = mReplayPosition.x;
        event->y = mReplayPosition.y;
        // Set before the event is returned, so listeners calling isKeyDown during its dispatch
        // already see the new state.
        mReplayKeyState[record.key] = pressed;
        return true;
    }
    if (mReplaySamples.empty())
        return false;
    const MouseSample next = mReplaySamples.front();
    if (next.time <= mElapsed) {
        mReplayPosition = Vector2(next.x, next.y);
        mPreviousSample = next;
        // Set to the sample's time, not to mElapsed, so the pointer can still be interpolated
        // towards the following sample within the same frame.
        mLastInterpolation = next.time;
        mReplaySamples.pop_front();
    } else if (mLastInterpolation < mElapsed) {
        const float span = next.time - mPreviousSample.time;
        // Share of the way from the previous sample to the next: with samples at 1.0 and 2.0 and
        // the clock at 1.25, h is 1 - 0.75 / 1 = 0.25. A span of zero or less jumps to the next
        // sample and avoids the division.
        const float h = span > 0.0f ? 1.0f - (next.time - mElapsed) / span : 1.0f;
        mReplayPosition = Vector2(mPreviousSample.x + h * (next.x - mPreviousSample.x),
                                  mPreviousSample.y + h * (next.y - mPreviousSample.y));
        // Makes the next call at this clock value take the last branch, which ends the loop in
        // update.
        mLastInterpolation = mElapsed;
    } else {
        return false;
    }
    event->kind = PlatformInputEvent::MouseMove;
    event->x = mReplayPosition.x;
    event->y = mReplayPosition.y;
    return true;
}

// ---- the record ---------------------------------------------------------------------------------

void InputManager::startRecording(float sampleInterval)
{
    mRecordedKeys.clear();
    mRecordedSamples.clear();
    mSampleCountdown = 0.0f;
    mSampleInterval = sampleInterval;
    mRecording = true;
}

std::vector<std::uint8_t> InputManager::getRecording()
{
    // Layout: key count, 20 bytes per key record, sample count, 12 bytes per sample. Two keys and
    // three samples take 8 + 40 + 36 = 84 bytes. startPlayback reads the fields in this same
    // order, so both must change together.
    std::vector<std::uint8_t> out;
    out.reserve(8 + 20 * mRecordedKeys.size() + 12 * mRecordedSamples.size());
    putWord(out, static_cast<std::uint32_t>(mRecordedKeys.size()));
    for (const KeyRecord& r : mRecordedKeys) {
        putFloat(out, r.time);
        putWord(out, static_cast<std::uint32_t>(r.key));
        putWord(out, static_cast<std::uint32_t>(r.character));
        putWord(out, static_cast<std::uint32_t>(r.wheel));
        putWord(out, r.pressed);
    }
    putWord(out, static_cast<std::uint32_t>(mRecordedSamples.size()));
    for (const MouseSample& s : mRecordedSamples) {
        putFloat(out, s.time);
        putFloat(out, s.x);
        putFloat(out, s.y);
    }
    float x = 0.0f;
    float y = 0.0f;
    getMousePosition(&x, &y);
    // Recording carries on after this call; a periodic sample is now kept only once the pointer
    // has left its present position.
    mLastRecorded = Vector2(x, y);
    return out;
}

bool InputManager::startPlayback(const std::uint8_t* data, std::size_t size)
{
    // Two counts of four bytes are the least a record can hold; exactly 8 bytes with both counts
    // zero is an empty record.
    if (data == nullptr || size < 8) {
        QOR_LOG_ERROR("Input record too short to replay, size: " << size);
        return false;
    }
    // 64-bit sums keep a huge count from wrapping past the size checks: 20 times the largest
    // 32-bit count does not fit in 32 bits.
    const std::uint64_t keys = getWord(data);
    const std::uint64_t keyBytes = 4 + 20 * keys;
    // Must pass before the sample count is read, since keyBytes is the offset of that count.
    if (keyBytes + 4 > size) {
        QOR_LOG_ERROR("Input record's key count exceeds its size, keys: " << keys << ", size: " << size);
        return false;
    }
    const std::uint64_t samples = getWord(data + keyBytes);
    if (keyBytes + 4 + 12 * samples > size) {
        QOR_LOG_ERROR("Input record's sample count exceeds its size, samples: " << samples << ", size: " << size);
        return false;
    }
    // Both checks are done by now, so a rejected record leaves a replay in progress untouched.
    mReplayKeys.clear();
    mReplaySamples.clear();
    const std::uint8_t* p = data + 4;
    for (std::uint64_t i = 0; i < keys; ++i, p += 20) {
        KeyRecord r;
        // Times are taken over as stored and later compared directly with mElapsed. Entries also
        // keep their stored order, and nextReplayEvent looks only at the front of each queue.
        r.time = getFloat(p);
        r.key = static_cast<std::int32_t>(getWord(p + 4));
        r.character = static_cast<std::int32_t>(getWord(p + 8));
        r.wheel = static_cast<std::int32_t>(getWord(p + 12));
        r.pressed = getWord(p + 16);
        mReplayKeys.push_back(r);
    }
    p += 4;
    for (std::uint64_t i = 0; i < samples; ++i, p += 12)
        mReplaySamples.push_back(MouseSample{getFloat(p), getFloat(p + 4), getFloat(p + 8)});

    float x = 0.0f;
    float y = 0.0f;
    getMousePosition(&x, &y);
    // The present position serves as a sample taken now, so the pointer glides from here to the
    // first recorded sample.
    mPreviousSample = MouseSample{mElapsed, x, y};
    mLastInterpolation = mElapsed;
    mReplayPosition = Vector2(x, y);
    mReplayKeyState.clear();
    // Set after getMousePosition, which would otherwise return the old replay position instead of
    // the real pointer.
    mReplaying = true;
    return true;
}

} // namespace qor
