/*
 * Feeds the Vorbis decoder from a sound held whole in memory, following the contract of fread.
 */
#include "OggSoundSource.h"

#include <algorithm>
#include <cstring>

namespace qor {

size_t OggSoundSource::readCallback(void* destination, size_t size, size_t count, void* source)
{
    auto* self = static_cast<OggSoundSource*>(source);
    if (size == 0 || self->mData == nullptr || self->mReadPosition >= self->mDataSize)
        return 0;
    const size_t available = self->mDataSize - self->mReadPosition;
    // Guards the product against overflow.
    const size_t wanted = (count > SIZE_MAX / size) ? SIZE_MAX : size * count;
    // Whole elements only, so the position never stops inside one.
    const size_t n = std::min(wanted, available) / size * size;
    std::memcpy(destination, self->mData + self->mReadPosition, n);
    self->mReadPosition += static_cast<std::uint32_t>(n);
    return n / size;
}

} // namespace qor
