#pragma once

#include "PoolableObject.h"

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
    // and silent.
    void play(std::uint32_t startOffset = 0);
    // Stops OpenAL, detaches the buffers, closes the decoder.
    void stop();
    // Stops refilling; what is queued (at most about a second) plays out.
    void pause();
    bool isPlaying() const;
    bool isStopped() const;
    bool isPaused() const;
    State getState() const;

    // The sound thread's tick: refills processed buffers, loops, restarts a
    // source that ran dry, stops at the end. The time is not used.
    void updateStream(float seconds);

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
    std::uint32_t generation() const;

private:
    bool openSoundSource();
    void closeSoundSource();
    // Decodes one buffer, rewinding a looping sound at its end.
    std::uint32_t decodeNext();
    // Decodes one buffer; queues it unless empty. Returns the bytes decoded.
    std::uint32_t fillAndQueue(std::uint32_t bufferId);
    // Queues every buffer that is not in the queue; false when none got data.
    bool queueFreshBuffers();

    State mState = STOPPED;
    std::string mResourceId;
    bool mStreaming = false;
    OggSoundSourceBase* mSoundSource = nullptr; // open from play to stop
    bool mLoop = false;
    std::uint32_t mSourceId = 0;
    std::uint32_t mBufferIds[kBufferCount] = {0, 0, 0, 0};
    bool mCreated = false;
    // Buffers were handed to OpenAL since the decoder opened; false for a
    // sound restored as paused, which queues on its next play.
    bool mPrimed = false;
    std::uint32_t mGeneration = 0; // kept across release: bumped by it
};

} // namespace qor
