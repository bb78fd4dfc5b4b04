/*
 * Turns image resources into platform textures in two stages, so that decoding can run away from
 * the main thread. prefetch reads and decodes the file, merges the alpha companion, pads the
 * pixels and queues the texture; uploadDecodedTextures later sends queued pixels in slices within
 * a time budget. A draw that needs the texture sooner calls createHandle, which completes whatever
 * is left at once. mBytesMutex guards a texture's bytes and pixels, and pendingMutex guards the
 * shared queue. An image that fails gets a placeholder.
 */
#include "ResourceTexture.h"

#include "ImageCodec.h"
#include "LogManager.h"
#include "Platform.h"
#include "ResourceManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>

namespace qor {
namespace {

// Takes one reference on a resource that exists; false (nothing held) when
// the id is unknown.
bool holdResource(const std::string& id, const char** data, std::uint32_t* size)
{
    ResourceManager* resources = ResourceManager::instance();
    if (resources == nullptr)
        return false;
    ResourceEntry* entry = resources->findEntry(id.c_str());
    if (entry == nullptr)
        return false;
    *size = 0;
    *data = resources->acquireEntry(entry, size);
    // True means a reference is held, not that the file was readable: data may still be null, and
    // giveBack is due either way.
    return true;
}

// The file a resource id names, for messages; empty for an unknown id.
std::string fileOf(const std::string& id)
{
    ResourceManager* resources = ResourceManager::instance();
    const ResourceEntry* entry = resources != nullptr ? resources->findEntry(id.c_str()) : nullptr;
    return entry != nullptr ? entry->url : std::string();
}

void giveBack(const std::string& id)
{
    if (ResourceManager* resources = ResourceManager::instance())
        resources->releaseResource(id.c_str());
}

// Textures whose decoded pixels wait for the main thread's upload, oldest
// first. Taken inside a texture's own mutex, never the other way round.
std::mutex& pendingMutex()
{
    // A local static is built on first use, and the language makes that safe when several threads
    // arrive together.
    static std::mutex mutex;
    return mutex;
}

std::deque<ResourceTexture*>& pendingUploads()
{
    static std::deque<ResourceTexture*> pending;
    return pending;
}

// Removes every occurrence, because a texture can be queued twice: a draw that uploads at once
// leaves the queue entry behind, and releaseHandle followed by prefetch adds another.
void forgetPending(ResourceTexture* texture)
{
    std::lock_guard<std::mutex> guard(pendingMutex());
    std::deque<ResourceTexture*>& pending = pendingUploads();
    pending.erase(std::remove(pending.begin(), pending.end(), texture), pending.end());
}

std::atomic<ResourceTexture::DecodeObserver> gDecodeObserver{nullptr};

} // namespace

// The observer runs on the decoding thread, after the main image is decoded and before its alpha
// is merged. The texture's mBytesMutex is held then, so it must not call methods that lock it,
// such as hasDecodedPixels.
void ResourceTexture::setDecodeObserver(DecodeObserver observer)
{
    gDecodeObserver = observer;
}

// Loads nothing yet. mAlphaResourceId is computed from mResourceId, so mResourceId must be
// declared first in the class.
ResourceTexture::ResourceTexture(const char* resourceId, const Definition& definition)
    : mResourceId(resourceId != nullptr ? resourceId : "")
    , mAlphaResourceId(alphaIdFor(mResourceId))
{
    mRows = definition.rows;
    mColumns = definition.columns;
    mCellWidth = definition.cellWidth;
    mCellHeight = definition.cellHeight;
    mTextureWidth = definition.textureWidth;
    mTextureHeight = definition.textureHeight;
}

ResourceTexture::~ResourceTexture()
{
    // Leaves the queue first, so that uploadDecodedTextures cannot pick up a pointer to a
    // destroyed texture.
    forgetPending(this);
    freeAlphaMask();
    releaseBytes();
}

// The suffix goes before the last "ImageMap", or at the end without one: HeroImageMap gives
// Hero_alphaImageMap, and Logo gives Logo_alpha.
std::string ResourceTexture::alphaIdFor(const std::string& resourceId)
{
    std::string id = resourceId;
    const std::size_t at = id.rfind("ImageMap");
    if (at == std::string::npos)
        id += "_alpha";
    else
        id.insert(at, "_alpha");
    return id;
}

// Only the first call logs. releaseHandle does not reset the flag, so a bad image keeps its
// placeholder when the handle is created again.
void ResourceTexture::markUnusable(const std::string& reason)
{
    if (mImageUnusable)
        return;
    mImageUnusable = true;
    const std::string file = fileOf(mResourceId);
    QOR_LOG_ERROR("Can't create texture, a placeholder is drawn, resource: "
                  << mResourceId << (file.empty() ? "" : ", file: ") << file << (reason.empty() ? "" : ", ")
                  << reason);
}

void ResourceTexture::prefetch()
{
    std::lock_guard<std::mutex> guard(mBytesMutex);
    // Decoded, uploaded or known bad: nothing to read. The lock is held
    // through the decode, so a draw asking meanwhile waits for these pixels
    // instead of decoding the file a second time.
    if (mImageHeld || mImageUnusable || mUploaded || !mPixels.empty() || mPartial != 0)
        return;
    mImageHeld = holdResource(mResourceId, &mImageData, &mImageSize);
    // A file that can't be read is not tried again by the next prefetch.
    if (mImageHeld && (mImageData == nullptr || mImageSize == 0)) {
        // The acquisition was counted although the read failed, so the reference has to be
        // returned.
        giveBack(mResourceId);
        mImageHeld = false;
        mImageData = nullptr;
        mImageSize = 0;
        markUnusable();
        return;
    }
    if (!mImageHeld) {
        markUnusable("no such resource");
        return;
    }
    // A missing companion is no error; the image then keeps its own alpha.
    if (!mAlphaHeld)
        mAlphaHeld = holdResource(mAlphaResourceId, &mAlphaData, &mAlphaSize);
    decodeHeldBytes();
}

// Call with mBytesMutex held and the image bytes present. DDS data is left undecoded and still
// held, for uploadStoredFile to pass to the platform. A failed decode releases the bytes and marks
// the image unusable. Success leaves only mPixels and a place in the queue.
void ResourceTexture::decodeHeldBytes()
{
    if (image_codec::isDds(mImageData, mImageSize))
        return;
    image_codec::Image image;
    std::string error;
    if (!image_codec::decode(mImageData, mImageSize, &image, &error)) {
        releaseBytesLocked();
        markUnusable(error);
        return;
    }
    if (const DecodeObserver observer = gDecodeObserver)
        observer(this);
    if (mAlphaHeld) {
        image_codec::Image alpha;
        std::string alphaError;
        if (mAlphaData == nullptr || mAlphaSize == 0 ||
            !image_codec::decode(mAlphaData, mAlphaSize, &alpha, &alphaError)) {
            QOR_LOG_ERROR("Alpha image not applied: it can't be decoded, resource: "
                          << mAlphaResourceId << ", file: " << fileOf(mAlphaResourceId) << ", " << alphaError);
        } else {
            // The companion may be smaller than the image: only the part both
            // cover takes its alpha, the rest keeps the image's own.
            if (image.width != alpha.width || image.height != alpha.height)
                QOR_LOG_WARN("Alpha image size differs from the image, resource: "
                             << mAlphaResourceId << ", image: " << image.width << "x" << image.height
                             << ", alpha: " << alpha.width << "x" << alpha.height);
            const int columns = std::min(image.width, alpha.width);
            const int rows = std::min(image.height, alpha.height);
            for (int y = 0; y < rows; ++y) {
                std::uint32_t* to = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
                const std::uint32_t* from = alpha.pixels.data() + static_cast<std::size_t>(y) * alpha.width;
                // Bits 16 to 23 of the companion pixel replace the top byte of the image pixel:
                // 0xFF112233 with companion 0xFF804020 becomes 0x80112233.
                for (int x = 0; x < columns; ++x)
                    to[x] = (to[x] & 0x00FFFFFFu) | ((from[x] >> 16 & 0xFFu) << 24);
            }
        }
    }
    // Both files have been decoded by now, so their bytes go back before padding may allocate
    // another buffer.
    releaseBytesLocked();
    padToTextureSize(image);
    std::lock_guard<std::mutex> guard(pendingMutex());
    pendingUploads().push_back(this);
}

// The platform pads textures to powers of two: laid out so here, off the
// main thread, the pixels go up as they are, without a copy.
void ResourceTexture::padToTextureSize(image_codec::Image& image)
{
    // A 300x200 image gets a pitch of 512 and 256 rows, while mPixelsWidth and mPixelsHeight keep
    // 300 and 200.
    const int pitch = image_codec::nextPowerOfTwo(image.width);
    const int rows = image_codec::nextPowerOfTwo(image.height);
    mPixelsWidth = image.width;
    mPixelsHeight = image.height;
    mPixelsPitch = image.width;
    // Empty images, those too large to pad and those already at the right size keep their own
    // width as pitch.
    if (image.width <= 0 || image.height <= 0 || pitch > kMaxPaddedSide || rows > kMaxPaddedSide ||
        (pitch == image.width && rows == image.height)) {
        mPixels = std::move(image.pixels);
        return;
    }
    mPixelsPitch = pitch;
    // When only the height grows, the existing rows are already in place and zero rows are
    // appended.
    if (pitch == image.width) {
        mPixels = std::move(image.pixels);
        mPixels.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(rows), 0u);
        return;
    }
    // Wider rows must be spaced out: at width 300 and pitch 512, each copied row is followed by
    // 212 zero pixels.
    std::vector<std::uint32_t> padded(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(rows), 0u);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.pixels.data() + static_cast<std::size_t>(y) * image.width, image.width,
                    padded.data() + static_cast<std::size_t>(y) * pitch);
    mPixels = std::move(padded);
}

// Common end of the uploads of decoded pixels, with mBytesMutex held. Ownership of a partial
// texture passes to mHandle, so mPartial is cleared without freeing it. A zero image becomes a
// placeholder and still counts as uploaded.
void ResourceTexture::finishUpload(Platform* device, TextureHandle image)
{
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint32_t>().swap(mPixels);
    mPixelsWidth = mPixelsHeight = mPixelsPitch = 0;
    mPartial = 0;
    if (image == 0) {
        markUnusable();
        image = createPlaceholder(device);
    }
    mUploaded = true;
    mHandle = image;
}

bool ResourceTexture::uploadPixels(Platform* device)
{
    // A texture already begun by uploadSlice is completed instead of being made twice; asking for
    // kMaxPaddedSide rows covers all that remain.
    if (mPartial != 0) {
        device->uploadTextureRows(mPartial, kMaxPaddedSide);
        finishUpload(device, mPartial);
        return true;
    }
    if (mPixels.empty())
        return false;
    finishUpload(device, device->createTextureInSlices(std::move(mPixels), mPixelsPitch, mPixelsWidth,
                                                       mPixelsHeight, kMaxPaddedSide));
    return true;
}

// Returns true when the texture can leave the queue, which includes having nothing to upload. A
// slice is 65536 pixels: with a pitch of 512 that is 128 rows. Call with mBytesMutex held.
bool ResourceTexture::uploadSlice(Platform* device)
{
    // About a quarter of a megabyte a slice, and fewer rows than any
    // texture may have: asked for that many, a texture made in the
    // background is waited for, behind whatever the uploader is making.
    const int rows = std::clamp((64 * 1024) / std::max(1, mPixelsPitch), 1, kMaxPaddedSide - 1);
    if (mPartial == 0) {
        if (mPixels.empty())
            return true;
        mPartial = device->createTextureInBackground(std::move(mPixels), mPixelsPitch, mPixelsWidth,
                                                     mPixelsHeight, rows);
        std::vector<std::uint32_t>().swap(mPixels);
        // Asking for 0 rows only checks whether the texture is complete already. A texture that
        // could not be created also ends here, as a placeholder.
        if (mPartial == 0 || device->uploadTextureRows(mPartial, 0)) {
            finishUpload(device, mPartial);
            return true;
        }
        return false;
    }
    if (!device->uploadTextureRows(mPartial, rows))
        return false;
    finishUpload(device, mPartial);
    return true;
}

// Runs on the main thread and returns how many textures got a handle in this call, placeholders
// included. The budget is checked after each step, so even a budget of 0 makes one step of
// progress.
int ResourceTexture::uploadDecodedTextures(double budgetMilliseconds)
{
    const auto start = std::chrono::steady_clock::now();
    int uploaded = 0;
    // Textures the platform makes in the background are looked at once a
    // frame each (a look costs nothing); the others take slice after slice.
    std::size_t at = 0;
    for (;;) {
        ResourceTexture* texture = nullptr;
        {
            // Released before mBytesMutex is taken below. decodeHeldBytes locks the two in the
            // opposite order, so holding both here could deadlock.
            std::lock_guard<std::mutex> guard(pendingMutex());
            if (at >= pendingUploads().size())
                break;
            texture = pendingUploads()[at];
        }
        // Textures are deleted on the main thread only, so this one lives;
        // other threads only append, so it stays at its place until taken
        // off.
        Platform* device = texture->platform();
        // A texture that a draw has already given a handle is just taken off the queue and not
        // counted.
        bool done = device == nullptr || texture->mHandle != 0;
        bool inBackground = false;
        if (!done) {
            std::lock_guard<std::mutex> guard(texture->mBytesMutex);
            done = texture->uploadSlice(device);
            if (done && texture->mHandle != 0)
                ++uploaded;
            inBackground = !done && device->uploadsInBackground();
        }
        // After an erase the next texture slides into place at, so the index stays. It also stays
        // for an unfinished texture that is not made in the background, which gets the next slice.
        if (done) {
            std::lock_guard<std::mutex> guard(pendingMutex());
            pendingUploads().erase(pendingUploads().begin() + static_cast<std::ptrdiff_t>(at));
        } else if (inBackground) {
            ++at;
        }
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >=
            budgetMilliseconds)
            break;
    }
    return uploaded;
}

bool ResourceTexture::hasDecodedPixels()
{
    std::lock_guard<std::mutex> guard(mBytesMutex);
    return !mPixels.empty() || mPartial != 0;
}

// A partial texture is not yet in mHandle, so it has to be freed here. Resetting mUploaded lets
// prefetch read the image again.
void ResourceTexture::releaseBytes()
{
    std::lock_guard<std::mutex> guard(mBytesMutex);
    releaseBytesLocked();
    std::vector<std::uint32_t>().swap(mPixels);
    mPixelsWidth = mPixelsHeight = mPixelsPitch = 0;
    if (mPartial != 0) {
        if (Platform* device = platform())
            device->freeTexture(mPartial);
        mPartial = 0;
    }
    mUploaded = false;
}

// For callers that already hold mBytesMutex, which a thread cannot lock twice.
void ResourceTexture::releaseBytesLocked()
{
    if (mImageHeld)
        giveBack(mResourceId);
    if (mAlphaHeld)
        giveBack(mAlphaResourceId);
    mImageHeld = mAlphaHeld = false;
    mImageData = mAlphaData = nullptr;
    mImageSize = mAlphaSize = 0;
}

TextureHandle ResourceTexture::createHandle()
{
    if (mHandle != 0)
        return mHandle;
    Platform* device = platform();
    if (device == nullptr)
        return 0;
    // prefetch locks mBytesMutex itself, so it must return before the guard below is taken. If
    // another thread is decoding, this waits for its pixels.
    prefetch();
    std::lock_guard<std::mutex> guard(mBytesMutex);
    // Known not to load: the image is not read again each frame, and the
    // error was logged once.
    if (mImageUnusable) {
        mHandle = createPlaceholder(device);
        return mHandle;
    }
    if (uploadPixels(device))
        return mHandle;
    // No decoded pixels and not unusable: this is the path for DDS bytes that decodeHeldBytes left
    // held.
    const TextureHandle image = uploadStoredFile(device);
    if (image == 0)
        markUnusable();
    mUploaded = true;
    mHandle = image != 0 ? image : createPlaceholder(device);
    return mHandle;
}

// Call with mBytesMutex held. Both references are given back whether or not the textures could be
// made. A failed companion leaves the image as it is; only a failed image returns 0.
TextureHandle ResourceTexture::uploadStoredFile(Platform* device)
{
    TextureHandle image = 0;
    if (mImageData != nullptr && mImageSize != 0)
        image = device->loadTextureFromMemory(mImageData, mImageSize, false);
    if (mImageHeld)
        giveBack(mResourceId);
    mImageHeld = false;
    mImageData = nullptr;
    mImageSize = 0;

    if (mAlphaHeld) {
        TextureHandle alpha = 0;
        if (image != 0 && mAlphaData != nullptr && mAlphaSize != 0)
            alpha = device->loadTextureFromMemory(mAlphaData, mAlphaSize, false);
        giveBack(mAlphaResourceId);
        mAlphaHeld = false;
        mAlphaData = nullptr;
        mAlphaSize = 0;
        if (alpha != 0) {
            // Each texture's rows lie its own real width apart.
            const int imageWidth = device->textureWidth(image, true);
            const int imageHeight = device->textureHeight(image, true);
            const int alphaWidth = device->textureWidth(alpha, true);
            const int alphaHeight = device->textureHeight(alpha, true);
            const int imagePitch = device->textureWidth(image, false);
            const int alphaPitch = device->textureWidth(alpha, false);
            // Bounded by both pitches as well as both image widths, so no row runs into the next:
            // widths 300 and 256 with pitches 512 and 256 give 256 columns.
            const int columns = std::min({imageWidth, alphaWidth, imagePitch, alphaPitch});
            const int rows = std::min({imageHeight, alphaHeight, device->textureHeight(image, false),
                                       device->textureHeight(alpha, false)});
            if (imageWidth != alphaWidth || imageHeight != alphaHeight)
                QOR_LOG_WARN("Alpha image size differs from the image, resource: "
                             << mAlphaResourceId << ", image: " << imageWidth << "x" << imageHeight
                             << ", alpha: " << alphaWidth << "x" << alphaHeight);
            std::uint32_t* target = device->lockTexture(image, false);
            const std::uint32_t* source = device->lockTexture(alpha, true);
            if (target != nullptr && source != nullptr) {
                for (int y = 0; y < rows; ++y) {
                    std::uint32_t* to = target + static_cast<std::size_t>(y) * static_cast<std::size_t>(imagePitch);
                    const std::uint32_t* from =
                        source + static_cast<std::size_t>(y) * static_cast<std::size_t>(alphaPitch);
                    for (int x = 0; x < columns; ++x)
                        to[x] = (to[x] & 0x00FFFFFFu) | ((from[x] >> 16 & 0xFFu) << 24);
                }
            } else {
                QOR_LOG_ERROR("Alpha image not applied: a texture cannot be locked, resource: " << mAlphaResourceId);
            }
            // Unlocked one by one, since one lock may have succeeded where the other failed.
            if (source != nullptr)
                device->unlockTexture(alpha);
            if (target != nullptr)
                device->unlockTexture(image);
            device->freeTexture(alpha);
        }
    }
    return image;
}

// The queue entry may stay behind; with the pixels gone, uploadSlice reports it done and it is
// dropped. A later createHandle loads the file again.
void ResourceTexture::releaseHandle()
{
    Texture::releaseHandle();
    releaseBytes();
}

bool ResourceTexture::buildAlphaMask()
{
    if (mAlphaMask != nullptr)
        return true;
    // A prepared mask is used in place, without a copy, so its reference is held for as long as
    // mAlphaMask points into it. mMaskResourceId records that, and freeAlphaMask relies on it.
    const std::string maskId = mResourceId + "Bit";
    const char* data = nullptr;
    std::uint32_t size = 0;
    if (holdResource(maskId, &data, &size)) {
        // A prepared mask shorter than the image needs is never read: it
        // would run past its end.
        const std::uint32_t needed = maskBytes(getWidth(), getHeight());
        if (data != nullptr && size >= needed && needed != 0) {
            mAlphaMask = reinterpret_cast<const std::uint8_t*>(data);
            mAlphaMaskSize = size;
            mMaskResourceId = maskId;
            return true;
        }
        QOR_LOG_WARN("Prepared mask too short, computed instead, resource: " << maskId << ", bytes: " << size
                                                                          << ", needed: " << needed);
        giveBack(maskId);
    }
    return computeAlphaMask();
}

// Bytes of a prepared mask belong to ResourceManager, so the pointer is cleared before the base
// class does its own freeing.
void ResourceTexture::freeAlphaMask()
{
    if (!mMaskResourceId.empty()) {
        giveBack(mMaskResourceId);
        mMaskResourceId.clear();
        mAlphaMask = nullptr;
        mAlphaMaskSize = 0;
    }
    Texture::freeAlphaMask();
}

} // namespace qor
