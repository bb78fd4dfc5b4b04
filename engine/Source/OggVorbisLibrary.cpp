/*
 * Opens, decodes and closes Ogg Vorbis sounds, either held whole in memory or read in blocks from
 * the resource manager. Both open calls take a source from a pool, fill in its data and callbacks
 * and pass it to openDecoder, which picks the OpenAL format and buffer size. fillBuffer then
 * decodes into that buffer until a close call returns the source to its pool. mPoolMutex guards
 * the pools and not the sources, so two threads must not work on one source at once.
 */
#include "OggVorbisLibrary.h"

#include "LogManager.h"
#include "ResourceManager.h"

#include <AL/al.h>

#include <utility>

using qor::OggSoundSource;
using qor::OggSoundSourceBase;
using qor::OggStreamSoundSource;

namespace {

ManagerInstance<OggVorbisLibrary> gLibrary;

// Above this a quarter second of 5.1 no longer fits the 32-bit sizes; real
// files stay far below it.
constexpr long kMaxSampleRate = 384000;

const char* vorbisErrorName(int code)
{
    switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EVERSION: return "Vorbis version mismatch";
    case OV_EBADHEADER: return "invalid Vorbis header";
    case OV_EFAULT: return "decoder fault";
    default: return "open failed";
    }
}

// Decoder order FL FC FR RL RR LFE to OpenAL's FL FR FC LFE RL RR.
void reorder51(char* bytes, std::uint32_t size)
{
    auto* samples = reinterpret_cast<std::int16_t*>(bytes);
    // A frame is six samples of two bytes. Samples 1 2 3 4 5 6 come out as 1 3 2 6 4 5.
    const std::uint32_t frames = size / 12;
    for (std::uint32_t f = 0; f < frames; ++f) {
        std::int16_t* s = samples + f * 6;
        // Copied first, because the writes below would overwrite samples that are still needed.
        const std::int16_t in[6] = {s[0], s[1], s[2], s[3], s[4], s[5]};
        s[1] = in[2];
        s[2] = in[1];
        s[3] = in[5];
        s[4] = in[3];
        s[5] = in[4];
    }
}

} // namespace

OggVorbisLibrary* OggVorbisLibrary::instance()
{
    return gLibrary.get();
}

void OggVorbisLibrary::destroyInstance()
{
    gLibrary.destroy();
}

OggSoundSource* OggVorbisLibrary::openSource(const char* resourceId)
{
    QOR_LOG_COMPONENT("OggVorbisLibrary");
    ResourceManager* resources = ResourceManager::instance();
    QOR_FAIL_RETURN_MSG(resourceId != nullptr && *resourceId != '\0' && resources != nullptr, nullptr,
                        "No resource id for a sound");
    QOR_FAIL_RETURN_MSG(resources->findEntry(resourceId) != nullptr, nullptr,
                        "Unknown sound resource, id: " << resourceId);

    std::uint32_t size = 0;
    // The reference taken here keeps the bytes in place while the decoder reads them; closeSource
    // gives it back.
    const char* data = resources->acquireResource(resourceId, &size);
    if (data == nullptr || size == 0) {
        // acquireResource counts a reference even when the file is unreadable.
        resources->releaseResource(resourceId);
        QOR_LOG_ERROR("Sound file is empty or unreadable, id: " << resourceId);
        return nullptr;
    }

    OggSoundSource* source = nullptr;
    {
        std::lock_guard<std::mutex> guard(mPoolMutex);
        source = mSourcePool.acquire();
    }
    // Everything the callbacks use must be set before openDecoder, which reads the headers through
    // them at once.
    source->mResourceId = resourceId;
    source->mDataSize = size;
    source->mData = data;
    source->mReadPosition = 0;
    source->mCallbacks = ov_callbacks{OggSoundSource::readCallback, OggSoundSourceBase::seekCallback,
                                      OggSoundSourceBase::closeCallback, OggSoundSourceBase::tellCallback};
    if (!openDecoder(source)) {
        resources->releaseResource(resourceId);
        releaseToPool(mSourcePool, source);
        return nullptr;
    }
    return source;
}

OggStreamSoundSource* OggVorbisLibrary::openStreamSource(const char* resourceId)
{
    QOR_LOG_COMPONENT("OggVorbisLibrary");
    ResourceManager* resources = ResourceManager::instance();
    QOR_FAIL_RETURN_MSG(resourceId != nullptr && *resourceId != '\0' && resources != nullptr, nullptr,
                        "No resource id for a streamed sound");
    QOR_FAIL_RETURN_MSG(resources->findEntry(resourceId) != nullptr, nullptr,
                        "Unknown sound resource, id: " << resourceId);
    // Asks only for the size and takes no reference, so closeStreamSource has none to release.
    const std::uint32_t size = resources->getResourceSize(resourceId);
    QOR_FAIL_RETURN_MSG(size != 0, nullptr, "Sound file is empty or unreadable, id: " << resourceId);

    OggStreamSoundSource* source = nullptr;
    {
        std::lock_guard<std::mutex> guard(mPoolMutex);
        source = mStreamPool.acquire();
    }
    source->mResourceId = resourceId;
    source->mDataSize = size;
    source->mData = nullptr;
    source->mReadPosition = 0;
    source->mCallbacks = ov_callbacks{OggStreamSoundSource::readCallback, OggSoundSourceBase::seekCallback,
                                      OggSoundSourceBase::closeCallback, OggSoundSourceBase::tellCallback};
    if (!openDecoder(source)) {
        releaseToPool(mStreamPool, source);
        return nullptr;
    }
    return source;
}

bool OggVorbisLibrary::openDecoder(OggSoundSourceBase* source)
{
    // The decoder reads the headers now; its result was never looked at
    // before, so bad data crashed the first fill.
    const int result = ov_open_callbacks(source, &source->mVorbisFile, nullptr, 0, source->mCallbacks);
    if (result < 0) {
        QOR_LOG_ERROR("Cannot open Ogg Vorbis sound, id: " << source->mResourceId
                                                           << ", reason: " << vorbisErrorName(result));
        return false;
    }
    // From here on the decoder owns memory that ov_clear must free; the close methods go by this
    // flag.
    source->mDecoderOpen = true;
    source->mVorbisInfo = ov_info(&source->mVorbisFile, -1);
    if (source->mVorbisInfo == nullptr) {
        QOR_LOG_ERROR("Ogg Vorbis sound has no stream information, id: " << source->mResourceId);
        ov_clear(&source->mVorbisFile);
        source->mDecoderOpen = false;
        return false;
    }
    source->mChannels = source->mVorbisInfo->channels;
    const long rate = source->mVorbisInfo->rate;
    // A rate outside the range becomes 0, which sends the switch below to its default case.
    source->mFrequency = (rate > 0 && rate <= kMaxSampleRate) ? static_cast<std::int32_t>(rate) : 0;
    const auto r = static_cast<std::uint32_t>(source->mFrequency);
    // A quarter second of whole 16-bit frames.
    switch (source->mFrequency == 0 ? 0 : source->mChannels) {
    case 1:
        source->mFormat = AL_FORMAT_MONO16;
        // A quarter second of mono is rate / 2 bytes, rounded down to whole samples: 44100 gives
        // 22050, and 11025 gives 5512.
        source->mBufferSize = r / 2 / 2 * 2;
        break;
    case 2:
        source->mFormat = AL_FORMAT_STEREO16;
        // Four bytes a frame, so a quarter second is as many bytes as the rate: 22050 is rounded
        // down to 22048.
        source->mBufferSize = r / 4 * 4;
        break;
    case 4:
        // Formats with more than two channels are OpenAL extensions, so their values are asked for
        // at run time.
        source->mFormat = alGetEnumValue("AL_FORMAT_QUAD16");
        // Eight bytes a frame: 44100 gives 88200.
        source->mBufferSize = 2 * r / 8 * 8;
        break;
    case 6:
        source->mFormat = alGetEnumValue("AL_FORMAT_51CHN16");
        // Twelve bytes a frame: 44100 gives 132300.
        source->mBufferSize = 3 * r / 12 * 12;
        break;
    default:
        // The source still opens, but with a buffer size of 0 no buffer is made and fillBuffer
        // returns 0.
        source->mFormat = 0;
        source->mBufferSize = 0;
        QOR_LOG_WARN("Unsupported Ogg Vorbis layout, it plays nothing, id: "
                     << source->mResourceId << ", channels: " << source->mChannels << ", rate: " << rate);
        break;
    }
    if (source->mBufferSize != 0)
        source->mBuffer = std::make_unique<char[]>(source->mBufferSize);
    return true;
}

// Decodes from the current position and returns the bytes written, which may be fewer than the
// buffer holds. The samples are overwritten by the next call.
std::uint32_t OggVorbisLibrary::fillBuffer(OggSoundSourceBase* source)
{
    if (source == nullptr || !source->mDecoderOpen || source->mBufferSize == 0)
        return 0;
    std::uint32_t filled = 0;
    while (filled < source->mBufferSize) {
        int section = 0;
        // One call returns no more than a single decoded packet, hence the loop. The last
        // arguments ask for little-endian, 16-bit, signed samples.
        const long n = ov_read(&source->mVorbisFile, source->mBuffer.get() + filled,
                               static_cast<int>(source->mBufferSize - filled), 0, 2, 1, &section);
        if (n <= 0)
            break; // end of data, or a hole or error reported by the decoder
        filled += static_cast<std::uint32_t>(n);
    }
    // Done once after the loop, because reordering a frame twice would scramble it.
    if (source->mChannels == 6)
        reorder51(source->mBuffer.get(), filled);
    return filled;
}

bool OggVorbisLibrary::rewind(OggSoundSourceBase* source)
{
    return source != nullptr && source->mDecoderOpen && ov_raw_seek(&source->mVorbisFile, 0) == 0;
}

// The offset counts compressed bytes in the file, not samples or time; it is the unit that tellRaw
// returns.
bool OggVorbisLibrary::seekRaw(OggSoundSourceBase* source, std::uint32_t offset)
{
    return source != nullptr && source->mDecoderOpen &&
           ov_raw_seek(&source->mVorbisFile, static_cast<ogg_int64_t>(offset)) == 0;
}

std::uint32_t OggVorbisLibrary::tellRaw(OggSoundSourceBase* source)
{
    if (source == nullptr || !source->mDecoderOpen)
        return 0;
    const ogg_int64_t position = ov_raw_tell(&source->mVorbisFile);
    // Errors are negative and come out as 0, the same as the start of the file.
    return position > 0 ? static_cast<std::uint32_t>(position) : 0;
}

void OggVorbisLibrary::closeSource(OggSoundSource* source)
{
    if (source == nullptr)
        return;
    // The order matters: the decoder goes while its data is still held, and the resource is
    // released while mResourceId still names it, since releaseToPool clears both.
    if (source->mDecoderOpen)
        ov_clear(&source->mVorbisFile);
    if (ResourceManager* resources = ResourceManager::instance(); resources != nullptr)
        resources->releaseResource(source->mResourceId.c_str());
    releaseToPool(mSourcePool, source);
}

void OggVorbisLibrary::closeStreamSource(OggStreamSoundSource* source)
{
    if (source == nullptr)
        return;
    if (source->mDecoderOpen)
        ov_clear(&source->mVorbisFile);
    releaseToPool(mStreamPool, source);
}

void OggVorbisLibrary::close(OggSoundSourceBase* source)
{
    if (source == nullptr)
        return;
    // The flag decides the cast and with it the pool, so it must match the source's real type.
    if (source->isStreamed())
        closeStreamSource(static_cast<OggStreamSoundSource*>(source));
    else
        closeSource(static_cast<OggSoundSource*>(source));
}

template <class Source>
void OggVorbisLibrary::releaseToPool(ObjectPool<Source>& pool, Source* source)
{
    // Wipes the decoder state as well, so callers must have run ov_clear on an open decoder by
    // now.
    source->onAcquire(); // frees the sample buffer outside the mutex
    std::lock_guard<std::mutex> guard(mPoolMutex);
    pool.release(source);
}

std::size_t OggVorbisLibrary::openCount() const
{
    std::lock_guard<std::mutex> guard(mPoolMutex);
    // Sources handed out and not yet returned, from both pools; the mutex keeps the numbers
    // consistent with each other.
    return (mSourcePool.size() - mSourcePool.freeCount()) + (mStreamPool.size() - mStreamPool.freeCount());
}
