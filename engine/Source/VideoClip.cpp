/*
 * Plays an Ogg file with Theora video and optional Vorbis sound. open() reads the headers and
 * creates the video decoder; load() rewinds, reads the headers again and sets up the frame queue
 * and sound sink. After that decodeNextFrame() pulls packets, calling readData() when it runs dry,
 * and puts converted frames in the queue, while decodeAudio() feeds the sink from the Vorbis
 * packets gathered by the same reads. The clip clock, moved by update(), decides which frames are
 * skipped, shown or dropped.
 */
#include "VideoClip.h"

#include "LogManager.h"
#include "OpenAL_AudioInterfaceFactory.h"
#include "TheoraAudioInterface.h"
#include "TheoraMemoryFileDataSource.h"
#include "VideoFrameQueue.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// BT.601 coefficients scaled by 8192, times (i - 16) for luma and (i - 128)
// for chroma, truncated toward zero.
struct ConversionTables {
    int luma[256];
    int crRed[256];
    int cbGreen[256];
    int crGreen[256];
    int cbBlue[256];

    ConversionTables()
    {
        for (int i = 0; i < 256; ++i) {
            luma[i] = static_cast<int>(9535.988 * (i - 16));
            crRed[i] = static_cast<int>(13074.932 * (i - 128));
            cbGreen[i] = static_cast<int>(3203.572 * (i - 128));
            crGreen[i] = static_cast<int>(6660.596 * (i - 128));
            cbBlue[i] = static_cast<int>(16531.956 * (i - 128));
        }
    }
};

// Built on the first call and shared by all clips. The VideoClip constructor calls this so that
// the first converted frame does not pay for it.
const ConversionTables& tables()
{
    static const ConversionTables instance;
    return instance;
}

inline std::uint8_t clampByte(int value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Describes one output pixel layout. Bytes outside the written components, such as the fourth of a
// 4-byte format with offset 0, are left as they were by convert().
struct FormatInfo {
    int bytes;
    int offset; // first byte written
    int kind;   // 0 RGB, 1 BGR, 2 Y, 3 YYY, 4 YCbCr
};

// Formats count from 1, hence the - 1 on the index. Format 6, for instance, is {4, 1, 1}: four
// bytes, BGR written from the second. An unknown format leaves *info untouched.
bool formatInfo(int format, FormatInfo* info)
{
    static constexpr FormatInfo kFormats[13] = {{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 0, 1}, {4, 0, 1},
                                                {4, 1, 1}, {1, 0, 2}, {3, 0, 3}, {4, 0, 3}, {4, 1, 3},
                                                {3, 0, 4}, {4, 0, 4}, {4, 1, 4}};
    if (format < 1 || format > 13)
        return false;
    *info = kFormats[format - 1];
    return true;
}

// Bounds for a Vorbis track the sink can take.
constexpr int kMaxChannels = 8;
constexpr long kMaxRate = 192000;

} // namespace

// The Ogg, Theora and Vorbis state of one open: replaced by every open.
struct VideoClip::Decoder {
    ogg_sync_state sync;
    ogg_page page;
    ogg_stream_state theoraStream;
    ogg_stream_state vorbisStream;
    th_info theoraInfo;
    th_comment theoraComment;
    th_setup_info* theoraSetup = nullptr;
    th_dec_ctx* theora = nullptr;
    vorbis_info vorbisInfo;
    vorbis_comment vorbisComment;
    vorbis_dsp_state vorbisDsp;
    vorbis_block vorbisBlock;
    int theoraHeaders = 0;
    int vorbisHeaders = 0;
    bool theoraStreamOpen = false;
    bool vorbisStreamOpen = false;
    bool vorbisDspOpen = false;
    bool vorbisBlockOpen = false;
    // End time in seconds of the last sound page read, or -1 when none was read or the page
    // carried no position.
    float lastAudioTime = -1.0f;
    bool lastAudioEnded = false;

    Decoder()
    {
        ogg_sync_init(&sync);
        std::memset(&page, 0, sizeof page);
        std::memset(&theoraStream, 0, sizeof theoraStream);
        std::memset(&vorbisStream, 0, sizeof vorbisStream);
        th_info_init(&theoraInfo);
        th_comment_init(&theoraComment);
        vorbis_info_init(&vorbisInfo);
        vorbis_comment_init(&vorbisComment);
        std::memset(&vorbisDsp, 0, sizeof vorbisDsp);
        std::memset(&vorbisBlock, 0, sizeof vorbisBlock);
    }
    ~Decoder()
    {
        clearHeaders();
        if (theora != nullptr)
            th_decode_free(theora);
        th_info_clear(&theoraInfo);
        th_comment_clear(&theoraComment);
        vorbis_info_clear(&vorbisInfo);
        vorbis_comment_clear(&vorbisComment);
        ogg_sync_clear(&sync);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Everything header reading fills, back to empty (the decoder stays).
    void clearHeaders()
    {
        if (theoraStreamOpen)
            ogg_stream_clear(&theoraStream);
        if (vorbisStreamOpen)
            ogg_stream_clear(&vorbisStream);
        theoraStreamOpen = vorbisStreamOpen = false;
        theoraHeaders = vorbisHeaders = 0;
        // The block goes before the DSP state and both before vorbis_info, because each depends on
        // the one after it.
        if (vorbisBlockOpen)
            vorbis_block_clear(&vorbisBlock);
        if (vorbisDspOpen)
            vorbis_dsp_clear(&vorbisDsp);
        vorbisBlockOpen = vorbisDspOpen = false;
        // A live Theora decoder does not need the setup once allocated, so this may run while
        // theora is in use, as it does when load() reads the headers again.
        if (theoraSetup != nullptr)
            th_setup_free(theoraSetup);
        theoraSetup = nullptr;
        th_info_clear(&theoraInfo);
        th_info_init(&theoraInfo);
        th_comment_clear(&theoraComment);
        th_comment_init(&theoraComment);
        vorbis_info_clear(&vorbisInfo);
        vorbis_info_init(&vorbisInfo);
        vorbis_comment_clear(&vorbisComment);
        vorbis_comment_init(&vorbisComment);
        lastAudioTime = -1.0f;
        lastAudioEnded = false;
    }

    // A Theora stream has three header packets, as does a Vorbis one. The count stays below three
    // if reading stopped early.
    bool theoraReady() const { return theoraHeaders >= 3 && theoraSetup != nullptr; }
    bool vorbisReady() const { return vorbisHeaders >= 3; }
};

VideoClip::VideoClip()
{
    tables();
}

VideoClip::~VideoClip()
{
    if (mLoaded)
        unload();
    mDecoder.reset();
}

bool VideoClip::hasDecoder() const
{
    return mDecoder != nullptr && mDecoder->theora != nullptr;
}

int VideoClip::bytesPerPixel(int format)
{
    FormatInfo info{};
    return formatInfo(format, &info) ? info.bytes : 4;
}

float VideoClip::getFrameDuration() const
{
    if (!hasDecoder() || mDecoder->theoraInfo.fps_numerator == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(mDecoder->theoraInfo.fps_denominator) /
                              static_cast<double>(mDecoder->theoraInfo.fps_numerator));
}

// Zero means no usable frame rate; advanceClock() then keeps all time in mClockRest, and getTime()
// still returns it.
double VideoClip::frameSeconds() const
{
    if (!hasDecoder() || mDecoder->theoraInfo.fps_numerator == 0 || mDecoder->theoraInfo.fps_denominator == 0)
        return 0.0;
    return static_cast<double>(mDecoder->theoraInfo.fps_denominator) / mDecoder->theoraInfo.fps_numerator;
}

// How many frames behind the clock a frame may be and still be shown. At 30/1 this is 30 / 10 = 3;
// at 30000/1001 it is 30000 / 10010 = 2. Below 10 frames a second it is 0, so just the exact frame
// passes.
std::int64_t VideoClip::lateFrames() const
{
    if (!hasDecoder() || mDecoder->theoraInfo.fps_denominator == 0)
        return 0;
    // k frames of den / num seconds are at most 0.1 s: k * den * 10 <= num.
    return static_cast<std::int64_t>(mDecoder->theoraInfo.fps_numerator) /
           (10 * static_cast<std::int64_t>(mDecoder->theoraInfo.fps_denominator));
}

// Splits time into whole frames in mClockFrames and a remainder in mClockRest. At 25 frames a
// second, a rest of 0.03 s plus 0.02 s gives one frame and 0.01 s left over. Negative seconds move
// the clock back, as floor() rounds down. A NaN or infinite step is ignored, since it would spoil
// the remainder for good.
void VideoClip::advanceClock(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    mClockRest += seconds;
    const double frame = frameSeconds();
    if (!(frame > 0.0))
        return;
    // The rounding is dropped rather than summed, so a clip stepped at its
    // rate never drifts off its frames.
    constexpr double kMaxFrames = 1e15; // far beyond any clip, and safe as an integer
    // kFrameSnap lets a rest that rounding left just short of a frame count as that frame. The
    // tiny negative remainder this leaves is cleared below.
    const double whole = std::clamp(std::floor(mClockRest / frame + kFrameSnap), -kMaxFrames, kMaxFrames);
    mClockFrames = static_cast<std::int64_t>(
        std::clamp(static_cast<double>(mClockFrames) + whole, -kMaxFrames, kMaxFrames));
    mClockRest -= whole * frame;
    if (std::abs(mClockRest) < kFrameSnap * frame)
        mClockRest = 0.0;
}

void VideoClip::update(float seconds)
{
    advanceClock(static_cast<double>(mSpeed) * seconds);
}

float VideoClip::getTime() const
{
    return static_cast<float>(static_cast<double>(mClockFrames) * frameSeconds() + mClockRest);
}

// Moves the clock but not the read position: after a jump forward, decodeNextFrame() decodes and
// skips the frames in between. A time that is not finite leaves the clock at zero.
void VideoClip::setTime(float time)
{
    mClockFrames = 0;
    mClockRest = 0.0;
    advanceClock(time);
}

void VideoClip::setAudioGain(float gain)
{
    // NaN is handled first because std::clamp would pass it through.
    mAudioGain = std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f);
}

// Leaves the header info and setup in place, as restart() needs them to allocate the next decoder.
void VideoClip::freeDecoder()
{
    if (mDecoder != nullptr && mDecoder->theora != nullptr) {
        th_decode_free(mDecoder->theora);
        mDecoder->theora = nullptr;
    }
}

// Returns 0 for a missing source, a failed buffer or the end of the data, and callers take each as
// the end. A negative read result is turned into 0 before it reaches ogg_sync_wrote().
int VideoClip::readChunk()
{
    if (mDataSource == nullptr || mDecoder == nullptr)
        return 0;
    char* buffer = ogg_sync_buffer(&mDecoder->sync, kChunkBytes);
    if (buffer == nullptr)
        return 0;
    const int bytes = std::max(0, mDataSource->read(buffer, kChunkBytes));
    ogg_sync_wrote(&mDecoder->sync, bytes);
    return bytes;
}

// Each failure returns with the size at zero and no Theora decoder, so hasDecoder() tells whether
// the open worked. The clip still needs load() before it decodes frames.
void VideoClip::open(const char* resourceId)
{
    if (mLoaded)
        unload();
    mDecoder = std::make_unique<Decoder>();
    mDataSource = std::make_unique<TheoraMemoryFileDataSource>(resourceId);
    mAudioFactory = std::make_unique<OpenAL_AudioInterfaceFactory>();
    mName = resourceId != nullptr ? resourceId : "";
    mOutputFormat = kFormatBgrx;
    mPowerOfTwo = false;
    mEndOfData = false;
    mClockFrames = 0;
    mClockRest = 0.0;
    mWidth = mHeight = mStride = 0;

    readHeaders();
    Decoder& d = *mDecoder;
    if (!d.theoraReady()) {
        QOR_LOG_ERROR("Video has no readable Theora stream, no frames, resource: " << mName);
        return;
    }
    // Multiplied in 64 bits, since the product of two 32-bit sizes could wrap to a small number
    // and pass the limit. The check comes before th_decode_alloc(), which allocates by frame size.
    const std::uint64_t pixels = static_cast<std::uint64_t>(d.theoraInfo.frame_width) * d.theoraInfo.frame_height;
    if (pixels == 0 || pixels > kMaxFramePixels) {
        QOR_LOG_ERROR("Video frame size refused, no frames, resource: " << mName << ", size: "
                                                                        << d.theoraInfo.frame_width << "x"
                                                                        << d.theoraInfo.frame_height);
        return;
    }
    d.theora = th_decode_alloc(&d.theoraInfo, d.theoraSetup);
    if (d.theora == nullptr) {
        QOR_LOG_ERROR("Video decoder refused the stream, no frames, resource: " << mName);
        return;
    }
    mWidth = static_cast<int>(d.theoraInfo.frame_width);
    mHeight = static_cast<int>(d.theoraInfo.frame_height);
    mStride = mWidth;
    if (mPowerOfTwo) {
        mStride = 1;
        while (mStride < mWidth)
            mStride <<= 1;
    }
}

// Needs mDecoder set and the source at its start. It leaves pages beyond the headers in the sync
// buffer or the streams, where later reading picks them up.
void VideoClip::readHeaders()
{
    Decoder& d = *mDecoder;
    d.clearHeaders();
    ogg_packet packet;

    // Beginning-of-stream pages: find the Theora and Vorbis streams.
    bool beginning = true;
    while (beginning) {
        if (readChunk() == 0)
            break;
        while (ogg_sync_pageout(&d.sync, &d.page) > 0) {
            // The first page that is not a beginning-of-stream page ends the search, but it may
            // already hold header packets, so it must be queued rather than dropped. It can be
            // offered to both streams: ogg_stream_pagein() refuses a page with another serial
            // number.
            if (ogg_page_bos(&d.page) == 0) {
                if (d.theoraHeaders > 0)
                    ogg_stream_pagein(&d.theoraStream, &d.page);
                if (d.vorbisHeaders > 0)
                    ogg_stream_pagein(&d.vorbisStream, &d.page);
                beginning = false;
                break;
            }
            // The stream's codec is unknown yet, so its first packet is read through a temporary
            // state and tried on each codec in turn.
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&d.page));
            ogg_stream_pagein(&test, &d.page);
            if (ogg_stream_packetout(&test, &packet) != 1) {
                ogg_stream_clear(&test);
                continue;
            }
            if (d.theoraHeaders == 0 &&
                th_decode_headerin(&d.theoraInfo, &d.theoraComment, &d.theoraSetup, &packet) > 0) {
                // The copy takes over the buffers test points to, so test must not be cleared on
                // this path; doing so would free memory theoraStream uses.
                std::memcpy(&d.theoraStream, &test, sizeof test);
                d.theoraStreamOpen = true;
                d.theoraHeaders = 1;
            } else if (mAudioFactory != nullptr && d.vorbisHeaders == 0 &&
                       vorbis_synthesis_headerin(&d.vorbisInfo, &d.vorbisComment, &packet) >= 0) {
                std::memcpy(&d.vorbisStream, &test, sizeof test);
                d.vorbisStreamOpen = true;
                d.vorbisHeaders = 1;
            } else {
                // Another codec, or a second stream of a codec already found: nothing took over
                // the buffers, so they are released here.
                ogg_stream_clear(&test);
            }
        }
    }

    // The remaining header packets of each stream.
    while ((d.theoraHeaders > 0 && d.theoraHeaders < 3) || (d.vorbisHeaders > 0 && d.vorbisHeaders < 3)) {
        bool broken = false;
        while (!broken && d.theoraHeaders > 0 && d.theoraHeaders < 3) {
            const int got = ogg_stream_packetout(&d.theoraStream, &packet);
            if (got == 0)
                break;
            // A result of 0 means video data arrived where a header was due, so it counts as
            // broken too.
            if (got < 0 || th_decode_headerin(&d.theoraInfo, &d.theoraComment, &d.theoraSetup, &packet) <= 0)
                broken = true;
            else
                ++d.theoraHeaders;
        }
        while (!broken && d.vorbisHeaders > 0 && d.vorbisHeaders < 3) {
            const int got = ogg_stream_packetout(&d.vorbisStream, &packet);
            if (got == 0)
                break;
            if (got < 0 || vorbis_synthesis_headerin(&d.vorbisInfo, &d.vorbisComment, &packet) != 0)
                broken = true;
            else
                ++d.vorbisHeaders;
        }
        if (broken)
            break;
        // Use up buffered pages before reading another chunk; if the source is also exhausted, the
        // counts stay short and the ready checks fail.
        if (ogg_sync_pageout(&d.sync, &d.page) > 0) {
            if (d.theoraHeaders > 0)
                ogg_stream_pagein(&d.theoraStream, &d.page);
            if (d.vorbisHeaders > 0)
                ogg_stream_pagein(&d.vorbisStream, &d.page);
        } else if (readChunk() == 0) {
            break;
        }
    }
}

// Reads from the start again because open() has already consumed the headers and perhaps some
// data. The Theora decoder from open() is kept. Trouble with the sound leaves mAudioInterface
// null, and the video plays without it.
void VideoClip::load()
{
    if (mDecoder == nullptr)
        return;
    mLoaded = true;
    mFrameQueue = std::make_unique<VideoFrameQueue>(this, mQueueSize);
    mDecodedFrames = 0;
    mEndOfData = false;
    Decoder& d = *mDecoder;
    ogg_sync_reset(&d.sync);
    if (mDataSource != nullptr)
        mDataSource->seek(0);
    readHeaders();
    if (!d.vorbisReady())
        return;
    if (vorbis_synthesis_init(&d.vorbisDsp, &d.vorbisInfo) != 0) {
        // Cleared here by hand, because vorbisDspOpen is not yet set and clearHeaders() would skip
        // it.
        vorbis_dsp_clear(&d.vorbisDsp);
        QOR_LOG_ERROR("Video sound track refused, played silent, resource: " << mName);
        return;
    }
    d.vorbisDspOpen = true;
    vorbis_block_init(&d.vorbisDsp, &d.vorbisBlock);
    d.vorbisBlockOpen = true;
    const int channels = d.vorbisInfo.channels;
    const long rate = d.vorbisInfo.rate;
    if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxRate) {
        QOR_LOG_ERROR("Video sound layout refused, played silent, resource: " << mName << ", channels: "
                                                                              << channels << ", rate: " << rate);
        return;
    }
    if (mAudioFactory != nullptr)
        mAudioInterface.reset(mAudioFactory->createSink(this, channels, static_cast<int>(rate)));
}

// Keeps the decoder and data source, so load() can be called again without another open().
void VideoClip::unload()
{
    mLoaded = false;
    mFrameQueue.reset();
    if (mAudioInterface != nullptr) {
        std::lock_guard<std::mutex> lock(mAudioLock);
        mAudioInterface->shutDown();
        // The sink's source and buffers go with it.
        mAudioInterface.reset();
    }
}

// Reads until it has at least one page and, with a sound sink, until the sound is a second ahead
// of the clip clock or has ended. Video pages met on the way wait in theoraStream. Returns false
// when the data ended without a new page. The caller must have checked mDecoder.
bool VideoClip::readData()
{
    Decoder& d = *mDecoder;
    const float clipTime = getTime();
    bool any = false;
    for (;;) {
        // Pages already in the sync buffer (header reading leaves some) come
        // first, then new chunks.
        while (ogg_sync_pageout(&d.sync, &d.page) > 0) {
            any = true;
            if (d.theoraStreamOpen)
                ogg_stream_pagein(&d.theoraStream, &d.page);
            // The serial number is compared first, since a video page's position counts in other
            // units and would give a false sound time.
            if (mAudioInterface != nullptr && d.vorbisStreamOpen &&
                ogg_page_serialno(&d.page) == d.vorbisStream.serialno) {
                // The position of a Vorbis page is a sample count: 88200 at 44100 Hz is 2.0 s. It
                // is -1 when no packet ends on the page.
                const ogg_int64_t granule = ogg_page_granulepos(&d.page);
                d.lastAudioTime =
                    granule >= 0 ? static_cast<float>(static_cast<double>(granule) / d.vorbisInfo.rate) : -1.0f;
                d.lastAudioEnded = ogg_page_eos(&d.page) != 0;
                ogg_stream_pagein(&d.vorbisStream, &d.page);
            }
        }
        if (any && (mAudioInterface == nullptr || d.lastAudioEnded || d.lastAudioTime >= clipTime + 1.0f))
            return true;
        if (readChunk() == 0) {
            mEndOfData = true;
            // Pages read before the end still count as data.
            return any;
        }
    }
}

// Fills at most one free frame per call. Packets that give no usable picture loop on with the same
// frame, which is given back if the data runs out.
void VideoClip::decodeNextFrame()
{
    if (!mLoaded || mFrameQueue == nullptr || mDecoder == nullptr)
        return;
    Decoder& d = *mDecoder;
    if (d.theora == nullptr) {
        // Without a decoder no frame will ever come, so the end is flagged to let isDone() become
        // true.
        mEndOfData = true;
        return;
    }
    VideoFrame* frame = mFrameQueue->requestEmptyFrame();
    if (frame == nullptr)
        return;
    ogg_packet packet;
    for (;;) {
        const int got = ogg_stream_packetout(&d.theoraStream, &packet);
        if (got == 0) {
            if (mEndOfData || !readData()) {
                mFrameQueue->giveBack(frame);
                return;
            }
            continue;
        }
        if (got < 0)
            continue; // a hole in the data
        ogg_int64_t granule = -1;
        // After a rewind the header packets come through here again and are passed over by this
        // test.
        if (th_decode_packetin(d.theora, &packet, &granule) != 0)
            continue; // a duplicate frame, a header or a broken packet
        ++mDecodedFrames;
        const ogg_int64_t number = th_granule_frame(d.theora, granule);
        const float time = static_cast<float>(static_cast<double>(number) * d.theoraInfo.fps_denominator /
                                              std::max<ogg_uint32_t>(1, d.theoraInfo.fps_numerator));
        // The packet was decoded all the same, because later frames may be built from this one;
        // just the conversion is saved.
        if (number < mClockFrames)
            continue; // too late to show: not converted
        th_ycbcr_buffer buffer;
        if (th_decode_ycbcr_out(d.theora, buffer) != 0)
            continue;
        // Taken after decoding, so the queue is locked just while the pixels and fields are
        // filled. Readers holding the lock therefore never see a half-written frame marked ready.
        std::lock_guard<std::recursive_mutex> lock(mFrameQueue->mutex());
        convert(buffer, d.theoraInfo.pixel_fmt, frame->pixels.data(), mOutputFormat, mStride, mWidth, mHeight);
        frame->time = time;
        frame->number = number;
        frame->ready = true;
        return;
    }
}

// Returns the head without removing it, or null if it is not ready or not due. With the clock at
// frame 100 and lateFrames() of 3, frame 97 is returned, 96 is popped and 101 waits.
VideoFrame* VideoClip::getNextFrame()
{
    if (mFrameQueue == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(mFrameQueue->mutex());
    for (std::size_t i = 0; i <= mFrameQueue->size(); ++i) {
        VideoFrame* head = mFrameQueue->front();
        if (head == nullptr || !head->ready || head->number > mClockFrames)
            return nullptr;
        if (mClockFrames - head->number <= lateFrames())
            return head;
        mFrameQueue->pop();
    }
    return nullptr;
}

// The end of the source is not enough: complete packets may still wait in theoraStream and a ready
// frame in the queue, and both must be gone first. A null packet makes ogg_stream_packetpeek()
// just test for one.
bool VideoClip::isDone()
{
    if (!mEndOfData)
        return false;
    if (mDecoder != nullptr && mDecoder->theora != nullptr && mDecoder->theoraStreamOpen &&
        ogg_stream_packetpeek(&mDecoder->theoraStream, nullptr) != 0)
        return false;
    if (mFrameQueue == nullptr)
        return true;
    std::lock_guard<std::recursive_mutex> lock(mFrameQueue->mutex());
    VideoFrame* head = mFrameQueue->front();
    return head == nullptr || !head->ready;
}

// Finished samples are drained before the next packet is decoded, and the loop ends when
// vorbisStream has no complete packet. It reads no data itself and relies on readData() to fill
// that stream.
void VideoClip::decodeAudio()
{
    if (mAudioInterface == nullptr || mDecoder == nullptr || !mDecoder->vorbisBlockOpen)
        return;
    std::lock_guard<std::mutex> lock(mAudioLock);
    Decoder& d = *mDecoder;
    mAudioInterface->update();
    ogg_packet packet;
    for (;;) {
        float** pcm = nullptr;
        const int frames = vorbis_synthesis_pcmout(&d.vorbisDsp, &pcm);
        if (frames > 0) {
            // Scales the samples in Vorbis's own buffer. All of them are marked as read below, so
            // none is scaled twice.
            if (mAudioGain < 1.0f) {
                for (int c = 0; c < d.vorbisInfo.channels; ++c)
                    for (int i = 0; i < frames; ++i)
                        pcm[c][i] *= mAudioGain;
            }
            mAudioInterface->pushSamples(pcm, frames);
            vorbis_synthesis_read(&d.vorbisDsp, frames);
            continue;
        }
        const int got = ogg_stream_packetout(&d.vorbisStream, &packet);
        if (got == 0)
            break;
        if (got < 0)
            continue;
        // Header packets that return after a restart() are not audio, so they fail here and are
        // skipped.
        if (vorbis_synthesis(&d.vorbisBlock, &packet) == 0)
            vorbis_synthesis_blockin(&d.vorbisDsp, &d.vorbisBlock);
    }
}

// Rewinds without reading the headers again: they are still held in the decoder state. Partly read
// pages and packets are discarded before the seek, so old data does not join the new.
void VideoClip::restart()
{
    if (mDecoder == nullptr)
        return;
    Decoder& d = *mDecoder;
    freeDecoder();
    if (d.theoraReady())
        d.theora = th_decode_alloc(&d.theoraInfo, d.theoraSetup);
    if (d.theoraStreamOpen)
        ogg_stream_reset(&d.theoraStream);
    if (mAudioInterface != nullptr && d.vorbisBlockOpen) {
        std::lock_guard<std::mutex> lock(mAudioLock);
        ogg_packet packet;
        int got = 0;
        while ((got = ogg_stream_packetout(&d.vorbisStream, &packet)) != 0) {
            if (got > 0 && vorbis_synthesis(&d.vorbisBlock, &packet) == 0)
                vorbis_synthesis_blockin(&d.vorbisDsp, &d.vorbisBlock);
        }
        vorbis_synthesis_restart(&d.vorbisDsp);
        ogg_stream_reset(&d.vorbisStream);
    }
    d.lastAudioTime = -1.0f;
    d.lastAudioEnded = false;
    ogg_sync_reset(&d.sync);
    if (mDataSource != nullptr)
        mDataSource->seek(0);
    mClockFrames = 0;
    mClockRest = 0.0;
    mEndOfData = false;
    mDecodedFrames = 0;
}

// Writes height rows of stride pixels each, so out needs stride * height * bytes per pixel. A null
// out or unknown format writes nothing.
void VideoClip::convert(const th_ycbcr_buffer buffer, int pixelFormat, std::uint8_t* out, int format, int stride,
                        int width, int height)
{
    FormatInfo info{};
    if (out == nullptr || !formatInfo(format, &info))
        return;
    const ConversionTables& t = tables();
    // Chroma is half as wide except in 4:4:4, and half as high just in 4:2:0. In 4:2:0, pixel (5,
    // 3) uses chroma sample (2, 1).
    const int xShift = pixelFormat == TH_PF_444 ? 0 : 1;
    const int yShift = pixelFormat == TH_PF_420 ? 1 : 0;
    // Never read past the planes the decoder handed out.
    width = std::min(width, buffer[0].width);
    height = std::min(height, buffer[0].height);
    for (int y = 0; y < height; ++y) {
        // The signed cast keeps the offset right when a plane has a negative stride.
        const unsigned char* lumaRow = buffer[0].data + static_cast<std::ptrdiff_t>(y) * buffer[0].stride;
        const int cy = std::min(y >> yShift, buffer[1].height - 1);
        const unsigned char* cbRow = buffer[1].data + static_cast<std::ptrdiff_t>(cy) * buffer[1].stride;
        const unsigned char* crRow = buffer[2].data + static_cast<std::ptrdiff_t>(cy) * buffer[2].stride;
        std::uint8_t* row = out + static_cast<std::size_t>(y) * stride * info.bytes + info.offset;
        const int chromaWidth = std::min(buffer[1].width, buffer[2].width);
        for (int x = 0; x < width; ++x) {
            const int cx = std::min(x >> xShift, chromaWidth - 1);
            const int yv = lumaRow[x];
            const int cb = cbRow[cx];
            const int cr = crRow[cx];
            std::uint8_t* p = row + static_cast<std::size_t>(x) * info.bytes;
            if (info.kind <= 1) {
                const int l = t.luma[yv];
                // The sums carry the 8192 scale, which >> 13 removes; clampByte() then catches
                // values out of range. Y 81, Cb 90, Cr 240 gives red (619839 + 1464392) >> 13 =
                // 254, while green and blue come out as -1 and -2 and become 0.
                const std::uint8_t r = clampByte((l + t.crRed[cr]) >> 13);
                const std::uint8_t g = clampByte((l - (t.cbGreen[cb] + t.crGreen[cr])) >> 13);
                const std::uint8_t b = clampByte((l + t.cbBlue[cb]) >> 13);
                p[0] = info.kind == 0 ? r : b;
                p[1] = g;
                p[2] = info.kind == 0 ? b : r;
            } else if (info.kind == 2) {
                p[0] = static_cast<std::uint8_t>(yv);
            } else if (info.kind == 3) {
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(yv);
            } else {
                p[0] = static_cast<std::uint8_t>(yv);
                p[1] = static_cast<std::uint8_t>(cb);
                p[2] = static_cast<std::uint8_t>(cr);
            }
        }
    }
}
