#pragma once

#include "OggSoundSourceBase.h"

namespace qor {

// A source that decodes from the whole encoded file, held in memory by the
// resource table through one reference from open to close.
class OggSoundSource final : public OggSoundSourceBase {
public:
    ~OggSoundSource() override = default;
    bool isStreamed() const override { return false; }
    // Copies from mData; never past mDataSize.
    static size_t readCallback(void* destination, size_t size, size_t count, void* source);
};

} // namespace qor
