#pragma once

#include "TheoraAudioInterface.h"

#include <AL/al.h>

#include <cstdint>
#include <deque>
#include <vector>

// Plays a clip's sound through one OpenAL source: samples gather into
// 16-bit buffers of a quarter second each, queued on the source. Buffers
// the source has played are unqueued and deleted as new ones come; stop and
// destruction delete them all, and the source with the sink. Mono stays
// mono; more channels play as stereo from the first two. The source starts
// only when the video plays, and restarts by itself after running dry.
class OpenAL_AudioInterface : public TheoraAudioInterface {
public:
    OpenAL_AudioInterface(VideoClip* owner, int channels, int rate);
    ~OpenAL_AudioInterface() override;
    OpenAL_AudioInterface(const OpenAL_AudioInterface&) = delete;
    OpenAL_AudioInterface& operator=(const OpenAL_AudioInterface&) = delete;

    void pushSamples(float** channels, int frames) override;
    void shutDown() override {}
    void update() override { reclaimPlayed(); }
    void play() override;
    void pause() override;
    void stop() override;

    ALuint getSource() const { return mSource; }
    // Buffers queued and not yet unqueued.
    std::size_t queuedBufferCount() const { return mQueued.size(); }
    std::uint64_t totalQueuedFrames() const { return mTotalFrames; }
    std::vector<ALuint> queuedBufferNames() const;

private:
    struct Queued {
        ALuint buffer;
        int frames;
    };

    void reclaimPlayed();
    void queueBuffered();
    void dropAll();

    int mOutputChannels;
    std::vector<std::int16_t> mSamples; // capacity 2 s
    std::size_t mCount = 0;
    std::uint64_t mTotalFrames = 0;
    ALuint mSource = 0;
    std::deque<Queued> mQueued;
    // Set while the video is not playing: a push then never starts the source.
    bool mHeld = true;
};
