/*
 * Holds the state shared by sound sources and the seek, close and tell callbacks that the Vorbis
 * decoder uses on them. The callbacks just move or report mReadPosition; reading is left to the
 * derived sources.
 */
#include "OggSoundSourceBase.h"

#include <cstdio>
#include <cstring>

namespace qor {

OggSoundSourceBase::OggSoundSourceBase()
{
    OggSoundSourceBase::onAcquire();
}

OggSoundSourceBase::~OggSoundSourceBase() = default;

// Puts every field back to its empty state. An open decoder must be cleared first, since wiping
// mVorbisFile loses what it has allocated.
void OggSoundSourceBase::onAcquire()
{
    mCallbacks = ov_callbacks{};
    std::memset(&mVorbisFile, 0, sizeof(mVorbisFile));
    mVorbisInfo = nullptr;
    mBufferSize = 0;
    mChannels = 0;
    mFrequency = 0;
    mFormat = 0;
    mBuffer.reset();
    mDecoderOpen = false;
    mResourceId.clear();
    mDataSize = 0;
    mData = nullptr;
    mReadPosition = 0;
}

int OggSoundSourceBase::seekCallback(void* source, ogg_int64_t offset, int origin)
{
    auto* self = static_cast<OggSoundSourceBase*>(source);
    ogg_int64_t target = 0;
    switch (origin) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = static_cast<ogg_int64_t>(self->mReadPosition) + offset;
        break;
    case SEEK_END:
        // With 100 bytes of data, an offset of -20 from the end gives 80.
        target = static_cast<ogg_int64_t>(self->mDataSize) + offset;
        break;
    default:
        return -1;
    }
    // A rejected seek leaves the position alone. A target beyond the data is accepted, and reads
    // there return nothing.
    if (target < 0 || target > static_cast<ogg_int64_t>(UINT32_MAX))
        return -1;
    self->mReadPosition = static_cast<std::uint32_t>(target);
    return 0;
}

int OggSoundSourceBase::closeCallback(void*)
{
    // The bytes stay with the resource table until the library closes us.
    return 0;
}

long OggSoundSourceBase::tellCallback(void* source)
{
    return static_cast<long>(static_cast<OggSoundSourceBase*>(source)->mReadPosition);
}

} // namespace qor
