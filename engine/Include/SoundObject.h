#pragma once

#include "PoolableObject.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class TiXmlElement;

namespace qor {

class OggSoundSourceBase;

// One playing voice: one OpenAL source fed through a queue of four buffers of
// a quarter second each from one Ogg Vorbis source, with its own play state.
// Lives in the sound manager's pool. Play-state, stream and save operations
// take the object's own mutex; the manager's public operations reach them
// under its 2222 and the tick's refills without it, so the mutex never waits
// for 2222 and the order is always 2222 -> object -> 7777. A play on one
// object never waits for the sound thread's work on another.
//
// The source's properties (gains, pitch, place...) are kept here and read
// back from here; the property operations take no lock: their callers hold
// 2222 (or own the object alone). The OpenAL source and its buffers are made
// by the first start, which pushes the properties; later changes reach
// OpenAL when the sound thread takes them. So creating, playing and changing
// the volume of a sound make no OpenAL call on the caller's thread, and never
// wait for OpenAL's own locks, which its play and stop hold while the mixer
// runs.
//
// The sound thread opens and decodes outside the mutex: under it it takes
// the decoder out ("borrows" it) and the buffers to fill, decodes, then
// queues what it decoded only when no stop, release or new start came
// meanwhile (the stream ticket is unchanged). A decoder stopped while
// borrowed is closed by the thread that holds it.
class SoundObject final : public PoolableObject {
public:
    enum State : std::int32_t { STOPPED = 0, PLAYING = 1, PAUSED = 2 };
    static constexpr int kBufferCount = 4;

    // The source's settings; a fresh object holds these values.
    struct Properties {
        float pitch = 1.0f;
        float gain = 1.0f;
        float maxDistance = 1.0f;
        float rollOffFactor = 1.0f;
        float referenceDistance = 1.0f;
        float minGain = 0.0f;
        float maxGain = 1.0f;
        float coneOuterGain = 0.0f;
        float coneInnerAngle = 360.0f;
        float coneOuterAngle = 360.0f;
        float position[3] = {0.0f, 0.0f, 0.0f};
        float velocity[3] = {0.0f, 0.0f, 0.0f};
        float direction[3] = {0.0f, 0.0f, 0.0f};
        bool sourceRelative = false;
    };

    SoundObject();
    ~SoundObject() = default;
    SoundObject(const SoundObject&) = delete;
    SoundObject& operator=(const SoundObject&) = delete;

    // Releases: no OpenAL names, no decoder.
    void onAcquire() override;

    // Stores the resource; the source and its four buffers come with the
    // first start.
    void create(const char* resourceId, bool streaming);
    // Stops when needed, deletes the OpenAL names, clears every field.
    void release();

    void setLoop(bool loop);
    bool getLoop() const;
    bool isStreaming() const { return mStreaming; }

    // Kept here (a value OpenAL would refuse is ignored, as OpenAL does) and
    // marked changed; getters read what is kept.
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
    const Properties& getProperties() const { return mProperties; }
    // Whether a property changed since the last call.
    bool takePropertiesChanged();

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
    // PLAYING and still has that generation. The first form reads the
    // object's properties (its caller holds 2222 or owns the object alone);
    // the sound thread hands in those it took under 2222.
    void startPending(std::uint32_t generation);
    void startPending(std::uint32_t generation, const Properties& properties);
    bool isStartPending() const;
    // Stops OpenAL, detaches the buffers, closes the decoder.
    void stop();
    // Stops refilling; what is queued (at most about a second) plays out.
    void pause();
    bool isPlaying() const;
    bool isStopped() const;
    bool isPaused() const;
    State getState() const;

    // The sound thread's tick: performs a waiting start, pushes changed
    // properties, refills processed buffers, loops, restarts a source that
    // ran dry, stops at the end. The time is not used. The first form is for
    // an owner alone with the object; the second, the sound thread's, does
    // nothing once the object has been released since the caller read its
    // generation and its properties (under 2222), and pushes them when
    // `changed`.
    void updateStream(float seconds);
    void updateStream(float seconds, std::uint32_t generation, const Properties& properties, bool changed);

    // The "sound-object" element of a saved game. Loading sets the
    // properties, then the play state; it opens and makes nothing: a sound
    // saved playing is PLAYING with its start waiting from the saved place,
    // as after requestPlay, one saved paused is PAUSED with it waiting.
    void loadState(const TiXmlElement* element);
    void saveState(TiXmlElement* element);

    static const char* stateName(State state);
    // STOPPED, PLAYING, PAUSED exactly; -1 for anything else.
    static int stateFromName(const char* name);

    // Observers for tests and tools.
    std::uint32_t getSourceId() const;
    const std::string& getResourceId() const { return mResourceId; }
    bool hasOpenSource() const;
    // Changes with every release, so a holder of a pointer taken earlier can
    // tell (under the object's mutex) whether the object still serves the
    // same instance.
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
    // The start from mStartOffset on the calling thread, under the mutex.
    void startNow();
    // Under the mutex: makes the source and buffers when there are none yet,
    // pushing the properties; false without them (no device).
    bool ensureSource(const Properties& properties);
    // Under the mutex: the properties to the OpenAL source.
    void pushProperties(const Properties& properties);
    // The sound thread's part: the mutex is held only between the decodes.
    // A null generation accepts any.
    void startBorrowed(const std::uint32_t* generation, const Properties& properties);
    void refillBorrowed(const std::uint32_t* generation);
    bool servesGeneration(const std::uint32_t* generation) const;
    // Under the mutex: whether the decoder borrowed under that ticket is
    // still the object's; when not, the borrower closes it once it is let go.
    bool keepsBorrowed(std::uint32_t ticket, const OggSoundSourceBase* source) const;
    // Restarts a source that ran dry, stops a sound that ended.
    void checkSourceState();

    // Recursive: a play restarting a sound stops it first, a release stops.
    mutable std::recursive_mutex mMutex;
    State mState = STOPPED;
    Properties mProperties;      // under the caller's 2222
    bool mPropertiesChanged = false;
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
    // Kept across release: bumped by it, under the mutex; read without a lock
    // so the tick's pass over every instance takes no lock per object.
    std::atomic<std::uint32_t> mGeneration{0};
    // Kept across release: bumped by every stop, release and start, so the
    // sound thread's decodes in flight are dropped.
    std::uint32_t mStreamTicket = 0;
    OggSoundSourceBase* mBorrowed = nullptr; // the decoder the sound thread works on
};

} // namespace qor
