#pragma once

#include "TheoraAudioInterfaceFactory.h"

// Makes OpenAL sinks: channel counts 1 to 8 at rates up to 192 kHz.
class OpenAL_AudioInterfaceFactory : public TheoraAudioInterfaceFactory {
public:
    TheoraAudioInterface* createSink(VideoClip* clip, int channels, int rate) override;
};
