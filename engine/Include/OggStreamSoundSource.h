#pragma once

#include "OggSoundSourceBase.h"

namespace qor {

// A source that reads the encoded file in blocks through the resource table,
// so long music never sits in memory as a whole.
class OggStreamSoundSource final : public OggSoundSourceBase {
public:
    ~OggStreamSoundSource() override = default;
    bool isStreamed() const override { return true; }
    // Reads through ResourceManager::readResourceBlock and advances by the
    // count actually read.
    static size_t readCallback(void* destination, size_t size, size_t count, void* source);
};

} // namespace qor
