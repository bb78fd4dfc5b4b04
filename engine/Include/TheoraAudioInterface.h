#pragma once

class VideoClip;

// Where a video clip's decoded sound goes.
class TheoraAudioInterface {
public:
    TheoraAudioInterface(VideoClip* owner, int channels, int rate) : mClip(owner), mChannels(channels), mRate(rate) {}
    virtual ~TheoraAudioInterface() = default;
    // One float array per channel, `frames` samples each.
    virtual void pushSamples(float** channels, int frames) = 0;
    virtual void shutDown() = 0;
    // Called whenever the clip decodes sound: lets go of what has played.
    virtual void update() {}
    // The video's play state: the sound starts, pauses and stops with it.
    virtual void play() {}
    virtual void pause() {}
    virtual void stop() {}

    VideoClip* getClip() const { return mClip; }
    int getChannels() const { return mChannels; }
    int getRate() const { return mRate; }

protected:
    VideoClip* mClip;
    int mChannels;
    int mRate;
};
