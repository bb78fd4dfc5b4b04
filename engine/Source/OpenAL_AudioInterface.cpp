/*
 * Plays a clip's decoded audio through one OpenAL source. pushSamples turns float samples into
 * 16-bit ones in mSamples, and whenever a quarter of a second has gathered, queueBuffered copies
 * it into a new OpenAL buffer and queues that on the source. mQueued mirrors the source's queue,
 * oldest first, so reclaimPlayed can free what has been played and dropAll the rest. pause and
 * stop set mHeld and play clears it; while it is set, new audio is still queued but does not start
 * the source.
 */
#include "OpenAL_AudioInterface.h"

#include "LogManager.h"
#include "OpenAL_AudioInterfaceFactory.h"

#include <algorithm>
#include <cmath>

TheoraAudioInterface* OpenAL_AudioInterfaceFactory::createSink(VideoClip* clip, int channels, int rate)
{
    if (channels < 1 || channels > 8 || rate < 1 || rate > 192000)
        return nullptr;
    return new OpenAL_AudioInterface(clip, channels, rate);
}

// Input with more than one channel is played as stereo. mSamples has room for two seconds: at
// 48000 Hz stereo that is 2 * 2 * 48000 = 192000 samples.
OpenAL_AudioInterface::OpenAL_AudioInterface(VideoClip* owner, int channels, int rate)
    : TheoraAudioInterface(owner, channels, rate)
    , mOutputChannels(channels == 1 ? 1 : 2)
    , mSamples(static_cast<std::size_t>(2) * mOutputChannels * rate)
{
    // Without an OpenAL context the call fails and the source stays 0:
    // every later call on it is then harmless.
    alGetError();
    alGenSources(1, &mSource);
    if (alGetError() != AL_NO_ERROR)
        mSource = 0;
}

OpenAL_AudioInterface::~OpenAL_AudioInterface()
{
    dropAll();
    if (mSource != 0)
        alDeleteSources(1, &mSource);
}

std::vector<ALuint> OpenAL_AudioInterface::queuedBufferNames() const
{
    std::vector<ALuint> names;
    for (const Queued& q : mQueued)
        names.push_back(q.buffer);
    return names;
}

void OpenAL_AudioInterface::reclaimPlayed()
{
    if (mSource == 0)
        return;
    ALint processed = 0;
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    // Buffers play in queue order, so the processed ones are the oldest.
    while (processed-- > 0 && !mQueued.empty()) {
        ALuint buffer = mQueued.front().buffer;
        alSourceUnqueueBuffers(mSource, 1, &buffer);
        alDeleteBuffers(1, &buffer);
        mQueued.pop_front();
    }
}

void OpenAL_AudioInterface::dropAll()
{
    if (mSource != 0) {
        // OpenAL refuses to delete a buffer still attached to a source, so the source is stopped
        // and its queue detached before the loop below.
        alSourceStop(mSource);
        alSourcei(mSource, AL_BUFFER, 0);
    }
    for (const Queued& q : mQueued)
        alDeleteBuffers(1, &q.buffer);
    mQueued.clear();
    mCount = 0;
}

void OpenAL_AudioInterface::queueBuffered()
{
    const int frames = static_cast<int>(mCount / static_cast<std::size_t>(mOutputChannels));
    mCount = 0;
    if (mSource == 0 || frames == 0)
        return;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (buffer == 0)
        return;
    alBufferData(buffer, mOutputChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, mSamples.data(),
                 static_cast<ALsizei>(static_cast<std::size_t>(frames) * mOutputChannels * sizeof(std::int16_t)),
                 mRate);
    alSourceQueueBuffers(mSource, 1, &buffer);
    mTotalFrames += static_cast<std::uint64_t>(frames);
    mQueued.push_back({buffer, frames});
    ALint state = AL_PLAYING;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && !mHeld) {
        // Ran dry: start again at the newest buffer rather than replaying
        // what is still queued before it.
        std::int64_t offset = -static_cast<std::int64_t>(frames);
        // mQueued already holds the new buffer: with three buffers of 12000 frames the offset is
        // 36000 - 12000 = 24000, the first frame of the newest.
        for (const Queued& q : mQueued)
            offset += q.frames;
        alSourcei(mSource, AL_SAMPLE_OFFSET, static_cast<ALint>(std::max<std::int64_t>(0, offset)));
        alSourcePlay(mSource);
    }
}

void OpenAL_AudioInterface::pushSamples(float** channels, int frames)
{
    QOR_LOG_TRACE("got " << frames << " frames, " << mQueued.size() << " buffers queued");
    if (channels == nullptr || frames <= 0)
        return;
    reclaimPlayed();
    const std::size_t quarter = static_cast<std::size_t>(mOutputChannels) * static_cast<std::size_t>(mRate) / 4;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < mOutputChannels && mCount < mSamples.size(); ++c) {
            const float raw = channels[c][i];
            // NaN would pass through the clamp, and converting it to an integer is undefined, so
            // it becomes silence.
            const float sample = std::isnan(raw) ? 0.0f : std::clamp(raw, -1.0f, 1.0f);
            mSamples[mCount++] = static_cast<std::int16_t>(sample * 32767.0f);
        }
        // Tested after a whole frame, so a stereo pair is not split: at 22050 Hz the quarter is
        // 11025 samples and the flush comes at 11026.
        if (mCount >= quarter)
            queueBuffered();
    }
}

void OpenAL_AudioInterface::play()
{
    mHeld = false;
    if (mSource != 0)
        alSourcePlay(mSource);
}

void OpenAL_AudioInterface::pause()
{
    mHeld = true;
    if (mSource != 0)
        alSourcePause(mSource);
}

void OpenAL_AudioInterface::stop()
{
    mHeld = true;
    dropAll();
}
