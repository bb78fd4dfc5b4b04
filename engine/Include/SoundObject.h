#pragma once

#include "PoolableObject.h"

#include <atomic>
#include <cstdint>
#include <string>

class TiXmlElement;

namespace qor {

class OggSoundSourceBase;

// One playing voice: one OpenAL source fed through a queue of four buffers of
// a quarter second each from one Ogg Vorbis source, with its own play state.
// Lives in the sound manager's pool. Play-state, stream and save operations
// take lock 4444 (one lock for all sound objects); the manager's public
// operations reach them under its 2222 and the tick's refills without it, so
// 4444 never waits for 2222 and the order is always 2222 -> 4444 -> 7777.
// The property operations take no lock: their callers hold 2222.
//
// The sound thread opens and decodes outside 4444: under the lock it takes
// the decoder out ("borrows" it) and the buffers to fill, decodes, then
// queues what it decoded only when no stop, release or new start came
// meanwhile (the stream ticket is unchanged). A decoder stopped while
// borrowed is closed by the thread that holds it. So a main-thread call
// waits for 4444 only for a few OpenAL calls, never for a decode.
class SoundObject final : public PoolableObject {
public:
    enum State : std::int32_t { STOPPED = 0, PLAYING = 1, PAUSED = 2 };
    static constexpr int kBufferCount = 4;

    SoundObject();
    ~SoundObject() = default;
    SoundObject(const SoundObject&) = delete;
    SoundObject& operator=(const SoundObject&) = delete;

    // Releases: no OpenAL names, no decoder.
    void onAcquire() override;

    // Stores the resource and generates one source and four buffers.
    void create(const char* resourceId, bool streaming);
    // Stops when needed, deletes the OpenAL names, clears every field.
    void release();

    void setLoop(bool loop);
    bool getLoop() const;
    bool isStreaming() const { return mStreaming; }

    // Straight to the OpenAL source; getters read OpenAL back. Without a
    // device the getters return OpenAL's defaults for a fresh source.
    void setPitch(float value);
    void setGain(float value);
    void setMaxDistance(float value);
    void setRollOffFactor(float value);
    void setReferenceDistance(float value);
    void setMinGain(float value);
    void setMaxGain(float value);
    void setConeOuterGain(float value);
    void setConeInnerAngle(float degrees);
    void setConeOuterAngle(float degrees);
    void setPosition(float x, float y, float z);
    void setVelocity(float x, float y, float z);
    void setDirection(float x, float y, float z);
    void setSourceRelative(bool relative);
    float getPitch() const;
    float getGain() const;
    float getMaxDistance() const;
    float getRollOffFactor() const;
    float getReferenceDistance() const;
    float getMinGain() const;
    float getMaxGain() const;
    float getConeOuterGain() const;
    float getConeInnerAngle() const;
    float getConeOuterAngle() const;
    void getPosition(float* x, float* y, float* z) const;
    void getVelocity(float* x, float* y, float* z) const;
    void getDirection(float* x, float* y, float* z) const;
    bool getSourceRelative() const;

    // Offset 0: from STOPPED start at the beginning, from PAUSED continue,
    // while PLAYING nothing. Another offset (a byte of the encoded file)
    // restarts there. A file that cannot be opened leaves the object STOPPED
    // and silent. Opens and decodes on the calling thread.
    void play(std::uint32_t startOffset = 0);
    // play(0) for the main thread: the object is PLAYING at once, and a start
    // from STOPPED (opening, the first buffers, OpenAL's play) waits for the
    // next startPending or updateStream, on the sound thread. True when such
    // a start now waits. A file that cannot be opened then stops the object.
    bool requestPlay();
    // Performs a waiting start; nothing unless one waits, the object is
    // PLAYING and still has that generation.
    void startPending(std::uint32_t generation);
    bool isStartPending() const;
    // Stops OpenAL, detaches the buffers, closes the decoder.
    void stop();
    // Stops refilling; what is queued (at most about a second) plays out.
    void pause();
    bool isPlaying() const;
    bool isStopped() const;
    bool isPaused() const;
    State getState() const;

    // The sound thread's tick: performs a waiting start, refills processed
    // buffers, loops, restarts a source that ran dry, stops at the end. The
    // time is not used. The second form does nothing once the object has
    // been released since the caller read its generation.
    void updateStream(float seconds);
    void updateStream(float seconds, std::uint32_t generation);

    // The "sound-object" element of a saved game.
    void loadState(const TiXmlElement* element);
    void saveState(TiXmlElement* element);

    static const char* stateName(State state);
    // STOPPED, PLAYING, PAUSED exactly; -1 for anything else.
    static int stateFromName(const char* name);

    // Observers for tests and tools.
    std::uint32_t getSourceId() const { return mSourceId; }
    const std::string& getResourceId() const { return mResourceId; }
    bool hasOpenSource() const;
    // Changes with every release, so a holder of a pointer taken earlier can
    // tell (under 4444) whether the object still serves the same instance.
    // Takes no lock.
    std::uint32_t generation() const;

private:
    static OggSoundSourceBase* openSource(const std::string& resourceId, bool streaming);
    static void closeSource(OggSoundSourceBase* source);
    bool openSoundSource();
    // Closes the open decoder, or leaves it to the sound thread that
    // borrowed it.
    void closeSoundSource();
    // Decodes one buffer, rewinding a looping sound at its end.
    static std::uint32_t decodeNext(OggSoundSourceBase* source, bool loop);
    // Uploads n decoded bytes into the buffer and queues it, unless n is 0.
    void queueDecoded(std::uint32_t bufferId, const OggSoundSourceBase* source, std::uint32_t n);
    // Decodes one buffer; queues it unless empty. Returns the bytes decoded.
    std::uint32_t fillAndQueue(std::uint32_t bufferId);
    // Queues every buffer that is not in the queue; false when none got data.
    bool queueFreshBuffers();
    // The start from mStartOffset on the calling thread, under 4444.
    void startNow();
    // The sound thread's part: 4444 is held only between the decodes.
    // A null generation accepts any.
    void startBorrowed(const std::uint32_t* generation);
    void refillBorrowed(const std::uint32_t* generation);
    bool servesGeneration(const std::uint32_t* generation) const;
    // Under 4444: whether the decoder borrowed under that ticket is still the
    // object's; when not, the borrower closes it once 4444 is let go.
    bool keepsBorrowed(std::uint32_t ticket, const OggSoundSourceBase* source) const;
    // Restarts a source that ran dry, stops a sound that ended.
    void checkSourceState();

    State mState = STOPPED;
    std::string mResourceId;
    bool mStreaming = false;
    OggSoundSourceBase* mSoundSource = nullptr; // open from play to stop
    bool mLoop = false;
    std::uint32_t mSourceId = 0;
    std::uint32_t mBufferIds[kBufferCount] = {0, 0, 0, 0};
    bool mCreated = false;
    bool mStartPending = false;      // PLAYING or PAUSED, nothing opened yet
    std::uint32_t mStartOffset = 0;  // where the waiting start begins
    std::uint32_t mRawPosition = 0;  // the decoder's position after its last decode
    // Kept across release: bumped by it, under 4444; read without a lock
    // so the tick's pass over every instance takes no lock per object.
    std::atomic<std::uint32_t> mGeneration{0};
    // Kept across release: bumped by every stop, release and start, so the
    // sound thread's decodes in flight are dropped.
    std::uint32_t mStreamTicket = 0;
    OggSoundSourceBase* mBorrowed = nullptr; // the decoder the sound thread works on
};

} // namespace qor
