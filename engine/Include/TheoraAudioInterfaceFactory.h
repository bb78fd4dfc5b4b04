#pragma once

class TheoraAudioInterface;
class VideoClip;

// Makes the sound sink of a clip that has a Vorbis stream.
class TheoraAudioInterfaceFactory {
public:
    virtual ~TheoraAudioInterfaceFactory() = default;
    // Null when the layout cannot be played.
    virtual TheoraAudioInterface* createSink(VideoClip* clip, int channels, int rate) = 0;
};
