#pragma once

#include "EventRouter.h"
#include "ManagerInstance.h"
#include "Vector2.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

struct PlatformInputEvent;
class Platform;

namespace qor {

// Once per frame turns the platform's queued input into pooled engine events
// and dispatches them on its own router (subscribe by event type). Adds
// mouse-drag events per held button, answers key and mouse queries, and
// carries the recorder's side of input recording and replay: while recording
// it collects key records and mouse samples; while replaying it feeds them
// back instead of the platform's input (only pass-through keys still reach
// listeners, as playback key events).
class InputManager : public EventRouter {
public:
    // One record of the input block: 20 bytes, little-endian words.
    struct KeyRecord {
        float time = 0.0f;
        std::int32_t key = 0; // virtual key, or button code 1, 2, 4
        std::int32_t character = 0;
        std::int32_t wheel = 0;
        std::uint32_t pressed = 0; // low byte 1 down, 0 up or wheel
    };
    // 12 bytes: time, x, y.
    struct MouseSample {
        float time = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
    };

    static InputManager* instance();
    static void destroyInstance();

    // Adds the frame time, then takes and dispatches every pending event.
    void update(float seconds);
    // The replay key table while replaying (unseen keys are up), else the
    // platform's held state.
    bool isKeyDown(int key);
    // The replay position while replaying, else the platform's.
    void getMousePosition(float* x, float* y);
    // Puts the pointer at (x, y), logical units. While replaying only the
    // replay position moves: the record owns the pointer. Otherwise the
    // system pointer is warped, but only over the focused window with the
    // pointer inside it; a warp over another window, or while the player
    // works elsewhere, would take the pointer away from them. True when the
    // system pointer was warped.
    bool movePointerTo(float x, float y);

    // Empties the record and switches recording on.
    void startRecording(float sampleInterval);
    void stopRecording() { mRecording = false; }
    bool isRecording() const { return mRecording; }
    // The input block of what was recorded (u32 key count, key records, u32
    // sample count, samples); 8 + 20 keys + 12 samples bytes. Recording goes on.
    std::vector<std::uint8_t> getRecording();
    // Replays an input block. False (logged, replay unchanged) when the
    // block's counts do not fit its size.
    bool startPlayback(const std::uint8_t* data, std::size_t size);
    bool isReplaying() const { return mReplaying; }
    // Live input is dispatched again from the next update.
    void stopPlayback() { mReplaying = false; }
    // Keys whose real presses reach listeners during replay.
    void addPassThroughKey(int key) { mPassThroughKeys.insert(key); }
    float getElapsedTime() const { return mElapsed; }

    // Engine button numbers: 1 left -> 0, 2 right -> 1, 4 middle -> 2, else -1.
    static std::int32_t engineButton(int platformButton);

    ~InputManager() override = default;

private:
    friend class ManagerInstance<InputManager>;
    InputManager() = default;

    bool nextEvent(Platform* platform, PlatformInputEvent* event);
    bool nextReplayEvent(Platform* platform, PlatformInputEvent* event);
    void process(Platform* platform, const PlatformInputEvent& event, float seconds);
    void getMousePosition(Platform* platform, float* x, float* y);
    bool isKeyDown(Platform* platform, int key);

    float mElapsed = 0.0f;

    bool mRecording = false;
    std::vector<KeyRecord> mRecordedKeys;
    std::vector<MouseSample> mRecordedSamples;
    float mSampleCountdown = 0.0f;
    float mSampleInterval = 0.0f;
    Vector2 mLastRecorded;

    bool mReplaying = false;
    std::deque<KeyRecord> mReplayKeys;
    std::deque<MouseSample> mReplaySamples;
    Vector2 mReplayPosition;
    MouseSample mPreviousSample;
    float mLastInterpolation = 0.0f;
    std::map<int, bool> mReplayKeyState;

    std::set<int> mPassThroughKeys;
};

} // namespace qor
