#pragma once

#include <cstdint>
#include <vector>

class VideoClip;

// One converted video frame of a clip's frame queue: bytes-per-pixel ×
// stride × height bytes, filled with 0xFF when made, so the untouched fourth
// byte of 32-bit formats is opaque alpha.
struct VideoFrame {
    VideoFrame(VideoClip* owner, std::size_t bytes) : clip(owner), pixels(bytes, 0xFF) {}

    VideoClip* clip;
    std::vector<std::uint8_t> pixels;
    std::int64_t number = 0; // from the granule position
    float time = 0.0f;       // seconds from the clip's start
    bool ready = false;      // holds a converted frame
    bool inUse = false;      // handed out for decoding or holding a frame
};
