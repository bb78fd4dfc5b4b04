#pragma once

#include "PoolableObject.h"

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>
#include <string>

namespace qor {

// The decoder state of one Ogg Vorbis file while one sound object plays it:
// vorbisfile's decoder over the engine's own data callbacks, the stream's
// format, and one buffer that receives a quarter second of 16-bit samples.
// Open from an OggVorbisLibrary open operation to its close; used by one
// thread at a time (its sound object's, or the sound thread that borrowed
// it). The two subclasses differ only in where the encoded bytes come
// from (their read callback).
class OggSoundSourceBase : public PoolableObject {
public:
    OggSoundSourceBase();
    virtual ~OggSoundSourceBase() = 0;
    OggSoundSourceBase(const OggSoundSourceBase&) = delete;
    OggSoundSourceBase& operator=(const OggSoundSourceBase&) = delete;

    void onAcquire() override;

    // True for OggStreamSoundSource.
    virtual bool isStreamed() const = 0;

    // Seek, close and tell of both kinds. Seeking from the end is answered
    // too (vorbisfile takes the stream's end from it; without it the end of
    // a file larger than its first read chunk is wrong and seeks past that
    // chunk fail).
    static int seekCallback(void* source, ogg_int64_t offset, int origin);
    static int closeCallback(void* source);
    static long tellCallback(void* source);

    ov_callbacks mCallbacks{};
    OggVorbis_File mVorbisFile{};
    vorbis_info* mVorbisInfo = nullptr; // owned by the decoder
    std::uint32_t mBufferSize = 0;      // bytes: a quarter second of whole frames
    std::int32_t mChannels = 0;
    std::int32_t mFrequency = 0;
    std::int32_t mFormat = 0;           // OpenAL format, 0 when unsupported
    std::unique_ptr<char[]> mBuffer;    // mBufferSize bytes while open
    bool mDecoderOpen = false;          // ov_open_callbacks succeeded

    std::string mResourceId;
    std::uint32_t mDataSize = 0;        // size of the encoded file
    const char* mData = nullptr;        // whole source: the resource table's bytes
    std::uint32_t mReadPosition = 0;    // offset of the next read in the file
};

} // namespace qor
