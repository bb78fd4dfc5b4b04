#include "OggStreamSoundSource.h"

#include "ResourceManager.h"

#include <algorithm>

namespace qor {

size_t OggStreamSoundSource::readCallback(void* destination, size_t size, size_t count, void* source)
{
    auto* self = static_cast<OggStreamSoundSource*>(source);
    ResourceManager* resources = ResourceManager::instance();
    if (size == 0 || resources == nullptr || self->mReadPosition >= self->mDataSize)
        return 0;
    const size_t available = self->mDataSize - self->mReadPosition;
    const size_t wanted = (count > SIZE_MAX / size) ? SIZE_MAX : size * count;
    const auto n = static_cast<std::uint32_t>(std::min(wanted, available) / size * size);
    if (n == 0)
        return 0;
    std::uint32_t bytesRead = 0;
    resources->readResourceBlock(self->mResourceId.c_str(), self->mReadPosition, destination, n,
                                 &bytesRead);
    // The file may have shrunk since its size was taken: only what was really
    // read counts, and a partial element is read again next time.
    bytesRead = std::min(bytesRead, n);
    const std::uint32_t whole = bytesRead / static_cast<std::uint32_t>(size) * static_cast<std::uint32_t>(size);
    self->mReadPosition += whole;
    return whole / size;
}

} // namespace qor
