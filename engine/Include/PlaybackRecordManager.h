#pragma once

#include "EventReceiver.h"
#include "ManagerInstance.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace qor {

class Event;

// Input recording and replay. Keeps every random seed the game uses and,
// through the input side (the input manager and the platform's frame rate,
// installed by the application layer as hooks), the key records and mouse
// samples; writes them to one record file at the end of the run and feeds
// them back when replaying. Both modes fix the frame rate at 60.
//
// Record file, little-endian: u32 seed count S, u32 input size, S seeds,
// then the input block (u32 key count, 20-byte key records, u32 sample
// count, 12-byte samples). A file whose counts do not fit its size is
// refused (logged) and the program stays live.
class PlaybackRecordManager : public EventReceiver {
public:
    static constexpr const char* DEFAULT_FILE = "game.rec";
    static constexpr int kReplayFrameRate = 60;
    // Live keys during replay: Escape stops it, numeric-pad * + - set the
    // update multiplier.
    static constexpr int kKeyEscape = 27;
    static constexpr int kKeyMultiply = 106;
    static constexpr int kKeyAdd = 107;
    static constexpr int kKeySubtract = 109;

    // The input side. Every member may be null (then that part does nothing).
    struct InputHooks {
        // Registers onPlaybackKey for playback key presses and the four
        // pass-through keys; and the reverse.
        void (*attach)(PlaybackRecordManager* recorder) = nullptr;
        void (*detach)(PlaybackRecordManager* recorder) = nullptr;
        void (*startRecording)(float sampleInterval) = nullptr;
        std::vector<std::uint8_t> (*getRecording)() = nullptr;
        // False when the block is refused.
        bool (*startPlayback)(const std::uint8_t* block, std::size_t size) = nullptr;
        void (*stopPlayback)() = nullptr;
        void (*setFrameRate)(int fps) = nullptr;
        int (*getUpdateMultiplier)() = nullptr;
        void (*setUpdateMultiplier)(int multiplier) = nullptr;
    };

    // Created on first use; null once destroyInstance ran.
    static PlaybackRecordManager* instance();
    static void destroyInstance();
    // Whether a recording or a replay runs (never creates the recorder).
    // Work that other threads hand to the frames is then taken at fixed
    // frames, so that a replay meets each recorded input in the state the
    // recording met it in, however fast those threads run.
    static bool isRecordingOrReplaying();
    // Installs (or with null removes) the input side; an existing recorder
    // attaches at once.
    static void setInputHooks(const InputHooks* hooks);

    // Starts the input manager's recording, fixes the frame rate at 60.
    // A null or empty name records into "game.rec".
    void startRecording(float sampleInterval, const char* fileName);
    // Loads and checks the record; on success hands the seeds out from the
    // next seeding and the input to the input manager. False (logged) for a
    // file that is missing or refused; replay then stays off and the frame
    // rate untouched.
    bool startPlayback(const char* fileName);
    // While replaying, the next recorded seed (until they run out); while
    // recording, appended to the record.
    std::uint32_t filterSeed(std::uint32_t seed);
    // Writes the record file while recording; false when not recording or
    // the file cannot be written.
    bool saveRecord();
    void stopPlayback();
    // The listener for playback key presses: Escape, *, +, -. Never handled.
    static bool onPlaybackKey(EventReceiver* receiver, const Event* event);
    void handlePlaybackKey(int key);

    bool isRecording() const { return mRecording; }
    bool isReplaying() const { return mReplaying; }
    const std::string& getRecordFileName() const { return mRecordFileName; }
    const std::list<std::uint32_t>& getRecordedSeeds() const { return mRecordedSeeds; }
    // Back to the state of construction (tests; the hooks stay).
    void reset();

    // Builds a record file's bytes.
    static std::vector<std::uint8_t> buildRecord(const std::list<std::uint32_t>& seeds,
                                                 const std::vector<std::uint8_t>& inputBlock);
    // Checks a record's counts against its size: the seeds and the input
    // block (key and sample counts). False (with the reason) when they do not
    // fit.
    static bool parseRecord(const std::uint8_t* data, std::size_t size, std::vector<std::uint32_t>* seeds,
                            std::size_t* inputOffset, std::string* error);

    ~PlaybackRecordManager() override;

private:
    friend class ManagerInstance<PlaybackRecordManager>;
    PlaybackRecordManager();

    bool mRecording = false;
    bool mReplaying = false;
    std::list<std::uint32_t> mReplaySeeds;
    std::list<std::uint32_t> mRecordedSeeds;
    std::string mRecordFileName = DEFAULT_FILE;
    std::string mReplayFileName = DEFAULT_FILE;
};

} // namespace qor
