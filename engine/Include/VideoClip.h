#pragma once

#include <theora/theoradec.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class TheoraAudioInterface;
class TheoraAudioInterfaceFactory;
class TheoraDataSource;
class VideoFrameQueue;
struct VideoFrame;

// Decodes an Ogg file with one Theora stream and at most one Vorbis stream,
// read whole from the resource table: frames are decoded ahead into a small
// queue of converted frames (BT.601, 32-bit B, G, R, opaque), the frame due
// at the clip's time is handed out (frames more than 0.1 s late are
// dropped), and the sound goes to an OpenAL sink. Main thread only.
//
// The clock counts whole frames of the stream's rate (plus the seconds past
// the last one), and frames are due by their numbers: seconds summed in
// floats would run a little ahead of or behind the frames' times, and a
// clip decoding one frame a step would find a frame late now and then.
//
// Bad data never crashes: an unknown id, a file without a Theora stream,
// broken headers or a frame size above kMaxFramePixels give a clip without
// a decoder, which is done at once. Packets the decoder refuses are skipped.
class VideoClip {
public:
    static constexpr int kQueueSize = 16;
    static constexpr int kChunkBytes = 4096;
    static constexpr std::uint64_t kMaxFramePixels = 2048ull * 2048ull;
    // Output formats (bytes per pixel, bytes written): 1 RGB, 2 RGB_, 3 _RGB,
    // 4 BGR, 5 BGR_, 6 _BGR, 7 Y, 8 YYY, 9 YYY_, 10 _YYY, 11 YCbCr, 12 YCbCr_,
    // 13 _YCbCr; '_' is a byte left untouched.
    static constexpr int kFormatBgrx = 5;
    // A float frame step misses a whole frame by its rounding: a time within
    // this share of a frame from a frame's start counts as that start.
    static constexpr double kFrameSnap = 1e-3;

    VideoClip();
    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    // Unloads, then reads the stream headers of the resource and makes the
    // Theora decoder.
    void open(const char* resourceId);
    // The frame queue, both streams at their first data packet, the sound sink.
    void load();
    void unload();
    bool isLoaded() const { return mLoaded; }
    bool hasDataSource() const { return mDataSource != nullptr; }
    bool hasDecoder() const;

    // Decodes at most one frame into the queue.
    void decodeNextFrame();
    // The frame due at the clip's time, or null; the caller pops it after use.
    VideoFrame* getNextFrame();
    // No more data, nothing left to decode, and no ready frame.
    bool isDone();
    // The clock moves on by speed x seconds.
    void update(float seconds);
    // Decodes the sound that is ready into the sink.
    void decodeAudio();
    // Stored clamped to 0..1; decoded sound is scaled by it when below 1.
    void setAudioGain(float gain);
    float getAudioGain() const { return mAudioGain; }
    // Back to the start: new decoder, streams and source rewound, time 0.
    void restart();

    // Seconds per frame from the Theora header; 0 without one.
    float getFrameDuration() const;
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    int getStride() const { return mStride; }
    int getOutputFormat() const { return mOutputFormat; }
    float getTime() const;
    void setTime(float time);
    // Frames the decoder produced since the last load or restart.
    std::int64_t decodedFrameCount() const { return mDecodedFrames; }
    const std::string& getName() const { return mName; }
    VideoFrameQueue* getFrameQueue() const { return mFrameQueue.get(); }
    TheoraAudioInterface* getAudioInterface() const { return mAudioInterface.get(); }

    static int bytesPerPixel(int format);
    // Converts a Y'CbCr frame (any chroma subsampling) into `out`, rows
    // stride pixels apart, with the integer BT.601 tables.
    static void convert(const th_ycbcr_buffer buffer, int pixelFormat, std::uint8_t* out, int format, int stride,
                        int width, int height);

private:
    struct Decoder;

    void readHeaders();
    bool readData();
    int readChunk();
    void freeDecoder();
    // Seconds per frame, exact; 0 without a frame rate.
    double frameSeconds() const;
    // Adds to the clock and carries whole frames.
    void advanceClock(double seconds);
    // The most frames a frame may be late and still be handed out (0.1 s).
    std::int64_t lateFrames() const;

    std::unique_ptr<TheoraAudioInterfaceFactory> mAudioFactory;
    std::unique_ptr<VideoFrameQueue> mFrameQueue;
    std::unique_ptr<TheoraAudioInterface> mAudioInterface;
    std::unique_ptr<TheoraDataSource> mDataSource;
    // The clock: whole frames, and the seconds past the last one (0 when a
    // step lands on a frame within rounding).
    std::int64_t mClockFrames = 0;
    double mClockRest = 0.0;
    float mSpeed = 1.0f;
    int mQueueSize = kQueueSize;
    std::string mName;
    int mWidth = 0;
    int mHeight = 0;
    int mStride = 0;
    float mAudioGain = 1.0f;
    int mOutputFormat = kFormatBgrx;
    bool mPowerOfTwo = false;
    bool mEndOfData = false;
    std::unique_ptr<Decoder> mDecoder;
    bool mLoaded = false;
    std::int64_t mDecodedFrames = 0;
    std::mutex mAudioLock;
};
