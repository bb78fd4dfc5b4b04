#pragma once

#include "Texture.h"

#include <mutex>
#include <string>

namespace qor {

// A texture loaded from an image resource, optionally with a companion alpha
// image (its red channel becomes the alpha) and a prepared 1-bit mask
// resource (the id followed by "Bit"). An image that is missing or can't be
// decoded is logged once and a placeholder is drawn in its place.
class ResourceTexture : public Texture {
public:
    struct Definition {
        int rows = 0;
        int columns = 0;
        int cellWidth = 0;
        int cellHeight = 0;
        int textureWidth = 0;
        int textureHeight = 0;
    };

    ResourceTexture(const char* resourceId, const Definition& definition);
    ~ResourceTexture() override;

    TextureHandle createHandle() override;
    // Takes the prepared mask when it is large enough, else computes it.
    bool buildAlphaMask() override;
    void freeAlphaMask() override;
    void prefetch() override;
    void releaseHandle() override;

    const char* getResourceId() const { return mResourceId.c_str(); }
    const char* getAlphaResourceId() const { return mAlphaResourceId.c_str(); }
    // "_alpha" goes right before the last "ImageMap", or at the end.
    static std::string alphaIdFor(const std::string& resourceId);

private:
    void releaseBytes();
    // Logs the failure once; the image is never read again. Under mBytesMutex.
    void markUnusable();

    // Guards the held bytes: prefetch may run on a worker thread.
    std::mutex mBytesMutex;
    std::string mResourceId;
    std::string mAlphaResourceId;
    const char* mImageData = nullptr;
    std::uint32_t mImageSize = 0;
    bool mImageHeld = false;
    const char* mAlphaData = nullptr;
    std::uint32_t mAlphaSize = 0;
    bool mAlphaHeld = false;
    // The image is missing or can't be decoded: a placeholder stands in.
    bool mImageUnusable = false;
    std::string mMaskResourceId;
};

} // namespace qor
