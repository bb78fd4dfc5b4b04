#pragma once

#include "Platform.h"

namespace qor {

// One platform reference held for the length of one operation. Managers and
// scenes outlive platforms (tests start a new one per case), so they never
// keep a reference between calls.
class ScopedPlatform {
public:
    ScopedPlatform() { acquirePlatform(&mHolder); }
    ~ScopedPlatform()
    {
        if (mHolder.platform != nullptr)
            mHolder.platform->releaseReference();
    }
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

    Platform* get() const { return mHolder.platform; }
    explicit operator bool() const { return mHolder.platform != nullptr; }
    Platform* operator->() const { return mHolder.platform; }

    // The logical screen size (integer states 171 and 181), 0 without a platform.
    void logicalSize(float* width, float* height) const
    {
        *width = mHolder.platform != nullptr ? static_cast<float>(mHolder.platform->intState(Platform::kLogicalWidth)) : 0.0f;
        *height = mHolder.platform != nullptr ? static_cast<float>(mHolder.platform->intState(Platform::kLogicalHeight)) : 0.0f;
    }

private:
    PlatformHolder mHolder;
};

} // namespace qor
