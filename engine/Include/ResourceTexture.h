#pragma once

#include "Texture.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace image_codec {
struct Image;
}

namespace qor {

// A texture loaded from an image resource, optionally with a companion alpha
// image (its red channel becomes the alpha) and a prepared 1-bit mask
// resource (the id followed by "Bit"). An image that is missing or can't be
// decoded is logged once and a placeholder is drawn in its place.
//
// The image is read and decoded (companion alpha merged) by whichever thread
// asks first, the prefetch or the first draw, and only once; the pixels are
// kept until the main thread uploads them, the only step that needs the
// platform's GL side.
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
    // Reads and decodes the image; any thread.
    void prefetch() override;
    bool decodesOnPrefetch() const override { return true; }
    void releaseHandle() override;
    // Whether decoded pixels wait for their upload.
    bool hasDecodedPixels();
    // Main thread, once a frame: uploads textures whose pixels a prefetch
    // decoded, oldest first, a slice of rows at a time while the time spent
    // stays under the budget (at least one slice), so a scene shown after
    // its prefetch draws without uploading them all in one frame and a large
    // image spreads over frames. Returns how many textures were completed.
    static int uploadDecodedTextures(double budgetMilliseconds);

    // Told of every image decoded here, on the thread that decoded it, so a
    // test can see which thread does the work; null tells nobody.
    using DecodeObserver = void (*)(const ResourceTexture* texture);
    static void setDecodeObserver(DecodeObserver observer);

    const char* getResourceId() const { return mResourceId.c_str(); }
    const char* getAlphaResourceId() const { return mAlphaResourceId.c_str(); }
    // "_alpha" goes right before the last "ImageMap", or at the end.
    static std::string alphaIdFor(const std::string& resourceId);

private:
    // Under mBytesMutex from here on.
    void releaseBytes();
    void releaseBytesLocked();
    // Decodes the held bytes into mPixels and lets the bytes go. A DDS file
    // keeps its bytes: the platform uploads it in its stored format.
    void decodeHeldBytes();
    // The held DDS bytes to a texture, the companion merged on the device.
    TextureHandle uploadStoredFile(Platform* device);
    // Logs the failure once; the image is never read again.
    void markUnusable(const std::string& reason = {});
    // The decoded pixels to a platform texture, all remaining rows at once;
    // false when none wait.
    bool uploadPixels(Platform* device);
    // One slice of rows up; true once the texture is complete.
    bool uploadSlice(Platform* device);
    void finishUpload(Platform* device, TextureHandle image);
    void padToTextureSize(image_codec::Image& image);

    // The platform's largest texture side: larger images are not padded.
    static constexpr int kMaxPaddedSide = 8192;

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
    // Decoded A8R8G8B8 pixels, rows mPixelsPitch apart (padded to the
    // platform's texture size), until uploaded.
    std::vector<std::uint32_t> mPixels;
    int mPixelsWidth = 0;
    int mPixelsHeight = 0;
    int mPixelsPitch = 0;
    // A texture going up in slices, drawn only once complete.
    TextureHandle mPartial = 0;
    // The platform texture exists: a late prefetch reads nothing.
    bool mUploaded = false;
    std::string mMaskResourceId;
};

} // namespace qor
