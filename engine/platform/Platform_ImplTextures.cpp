/*
 * Creates, fills, reads back and frees OpenGL textures behind integer handles. A 32-bit texture
 * has a shadow copy of its pixels in main memory, which locks expose and uploads send; a render
 * target gets one only when it is read back, and compressed textures have none. Pixels go up at
 * once, in slices of rows or through a background uploader, and findTexture waits for a background
 * upload before it hands out the record. The renderer's batch is submitted before a lock or slice
 * changes pixels on the GPU, so quads already queued draw with the old ones. Render targets add a
 * framebuffer and a depth/stencil buffer to such a texture.
 */
#include "Platform_Impl.h"

#include "GlHeaders.h"
#include "GlQuadRenderer.h"
#include "ImageCodec.h"
#include "PlatformRenderTarget.h"
#include "TextureUploader.h"

#include <algorithm>
#include <cstring>

namespace {

// The limit applies to each side before padding. uploadTextureRows also reads a row count this
// large as a request to finish the upload now.
constexpr int kMaxTextureSize = 8192;

// Uploads and read-backs go through unit 1, so the batch's binding on unit 0
// stays what the quad renderer thinks it is.
class UploadUnit {
public:
    explicit UploadUnit(GLuint texture)
    {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    // The unbind must come while unit 1 is still active; switching first would clear the batch's
    // binding on unit 0.
    ~UploadUnit()
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    // A copy's destructor would unbind the texture while the first object still needs it.
    UploadUnit(const UploadUnit&) = delete;
    UploadUnit& operator=(const UploadUnit&) = delete;
};

bool hasS3tc()
{
    return hasGlExtension("GL_EXT_texture_compression_s3tc");
}

// Separates the formats that can have a shadow from the compressed ones, for which lockTexture and
// readTexturePixels return null.
bool is32Bit(int format)
{
    return format == 0 || format == 1; // Argb8, Xrgb8
}

} // namespace

// Can block: a texture still uploading in the background is settled first. That wait also keeps
// callers from changing or freeing the shadow while the job may still read it. Returns null for an
// unknown handle.
Platform_Impl::TextureRecord* Platform_Impl::findTexture(TextureHandle texture)
{
    auto it = mTextures.find(texture);
    if (it == mTextures.end())
        return nullptr;
    if (it->second.rowsUploaded == kInBackground)
        settleUpload(it->second, true);
    return &it->second;
}

// Returns false only while the job is unfinished. True means settled, not successful: if the
// uploader gave 0 and the second attempt here fails too, glTexture stays 0.
bool Platform_Impl::settleUpload(TextureRecord& record, bool wait)
{
    const std::optional<unsigned> made = mUploader->take(record.uploadJob, wait);
    if (!made)
        return false;
    // Leaves the kInBackground state before anything else, so the job is not taken a second time.
    record.rowsUploaded = record.realHeight;
    record.glTexture = *made;
    if (record.glTexture != 0)
        return true;
    // Refused there: made here as any other texture is.
    if (allocateGlTexture(record))
        uploadShadow(record);
    return true;
}

bool Platform_Impl::allocateGlTexture(TextureRecord& record)
{
    // Clears an older error, so that the check below speaks for this allocation only.
    glGetError();
    glGenTextures(1, &record.glTexture);
    {
        UploadUnit unit(record.glTexture);
        // Only level 0 has storage. Calling it the last level keeps the texture complete under
        // GL's default filter, which expects mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // The null pointer reserves storage without filling it; the contents are undefined until
        // rows are uploaded.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, record.realWidth, record.realHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    if (glGetError() == GL_NO_ERROR)
        return true;
    glDeleteTextures(1, &record.glTexture);
    record.glTexture = 0;
    postError("Can't create texture");
    return false;
}

TextureHandle Platform_Impl::addTexture(TextureRecord&& record)
{
    const TextureHandle handle = mNextHandle++;
    if (mNextHandle == 0)
        mNextHandle = 1; // 0 means no texture
    mTextures.emplace(handle, std::move(record));
    return handle;
}

// Sends the whole real size, padding included. The caller must have submitted the batch if queued
// quads still use this texture.
void Platform_Impl::uploadShadow(TextureRecord& record)
{
    if (record.shadow.empty())
        return;
    UploadUnit unit(record.glTexture);
    // Unpack settings are shared GL state, so they are set before an upload to have rows read
    // tightly packed, whatever was set earlier.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, record.realWidth, record.realHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                    record.shadow.data());
    // The smaller levels are derived from level 0 and would keep showing the old pixels without
    // this.
    if (record.mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
}

// Other textures change only through their shadow, so it is already current. A render target is
// drawn on the GPU, so queued quads are submitted first and the result is then read back.
void Platform_Impl::refreshShadowFromGpu(TextureRecord& record)
{
    if (!record.renderTarget)
        return;
    mRenderer->submit();
    record.shadow.resize(static_cast<std::size_t>(record.realWidth) * record.realHeight);
    UploadUnit unit(record.glTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, record.shadow.data());
}

// Rows land the real width apart; whatever lies beyond the real size is cut.
void Platform_Impl::copyIntoShadow(TextureRecord& record, const std::uint32_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    // Resizing keeps what the shadow already holds: a 100x50 copy into a 128x64 texture leaves the
    // last 28 columns and 14 rows as they were, or zero if the shadow was empty.
    record.shadow.resize(static_cast<std::size_t>(record.realWidth) * record.realHeight);
    const int columns = std::min(width, record.realWidth);
    const int rows = std::min(height, record.realHeight);
    if (width == record.realWidth) {
        std::memcpy(record.shadow.data(), pixels, sizeof(std::uint32_t) * static_cast<std::size_t>(width) * rows);
        return;
    }
    // With width 100 and real width 128, source row 2 starts at pixel 200 and lands at 256.
    for (int y = 0; y < rows; ++y)
        std::memcpy(&record.shadow[static_cast<std::size_t>(y) * record.realWidth],
                    pixels + static_cast<std::size_t>(y) * width, sizeof(std::uint32_t) * columns);
}

TextureHandle Platform_Impl::createTexture(int width, int height, bool renderTarget)
{
    if (!mRenderer || width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize) {
        postError("Can't create texture");
        return 0;
    }
    mRenderer->submit();
    TextureRecord record;
    record.width = width;
    record.height = height;
    // Padded to powers of two as the original graphics library did, so the
    // sizes that texture data records keep matching the real ones.
    record.realWidth = image_codec::nextPowerOfTwo(width);
    record.realHeight = image_codec::nextPowerOfTwo(height);
    record.renderTarget = renderTarget;
    glGetError();
    glGenTextures(1, &record.glTexture);
    // One buffer serves as the first upload and then as the shadow, so both start out as the same
    // transparent black.
    std::vector<std::uint32_t> zeros(static_cast<std::size_t>(record.realWidth) * record.realHeight, 0u);
    {
        UploadUnit unit(record.glTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, record.realWidth, record.realHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     zeros.data());
    }
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &record.glTexture);
        postError("Can't create texture");
        return 0;
    }
    // A render target keeps no shadow here; refreshShadowFromGpu makes one when its pixels are
    // asked for.
    if (!renderTarget)
        record.shadow = std::move(zeros);
    return addTexture(std::move(record));
}

// Expects rows packed width pixels apart and copies them, so the caller keeps its buffer. The
// padding to the right and below is zero, as the shadow starts empty.
TextureHandle Platform_Impl::createTextureFromPixels(const std::uint32_t* pixels, int width, int height)
{
    if (!pixels) {
        postError("Can't create texture");
        return 0;
    }
    if (!mRenderer || width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize) {
        postError("Can't create texture");
        return 0;
    }
    mRenderer->submit();
    TextureRecord record;
    record.width = width;
    record.height = height;
    record.realWidth = image_codec::nextPowerOfTwo(width);
    record.realHeight = image_codec::nextPowerOfTwo(height);
    // The padded pixels go up in one upload: images decoded off the main
    // thread are uploaded while frames run, so no blank pass first.
    copyIntoShadow(record, pixels, width, height);
    glGetError();
    glGenTextures(1, &record.glTexture);
    {
        UploadUnit unit(record.glTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, record.realWidth, record.realHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     record.shadow.data());
    }
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &record.glTexture);
        postError("Can't create texture");
        return 0;
    }
    return addTexture(std::move(record));
}

// Takes over the buffer if it already has the texture's layout: a 300x200 image needs a pitch of
// 512 and at least 512 * 256 = 131072 pixels. Sends the first rows at once; the caller goes on
// with uploadTextureRows until that returns true.
TextureHandle Platform_Impl::createTextureInSlices(std::vector<std::uint32_t>&& pixels, int pitch, int width,
                                                   int height, int rows)
{
    if (!mRenderer || width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize) {
        postError("Can't create texture");
        return 0;
    }
    TextureRecord record;
    record.width = width;
    record.height = height;
    record.realWidth = image_codec::nextPowerOfTwo(width);
    record.realHeight = image_codec::nextPowerOfTwo(height);
    // Not laid out as the texture is: copied in one upload.
    if (pitch != record.realWidth ||
        pixels.size() < static_cast<std::size_t>(record.realWidth) * static_cast<std::size_t>(record.realHeight))
        return Platform::createTextureInSlices(std::move(pixels), pitch, width, height, rows);
    mRenderer->submit();
    // Only ever trims, since a shorter buffer was turned away above; the shadow then has exactly
    // the real size.
    pixels.resize(static_cast<std::size_t>(record.realWidth) * static_cast<std::size_t>(record.realHeight));
    record.shadow = std::move(pixels);
    record.rowsUploaded = 0;
    if (!allocateGlTexture(record))
        return 0;
    const TextureHandle handle = addTexture(std::move(record));
    uploadTextureRows(handle, rows);
    return handle;
}

TextureHandle Platform_Impl::createTextureInBackground(std::vector<std::uint32_t>&& pixels, int pitch, int width,
                                                       int height, int rows)
{
    const int realWidth = image_codec::nextPowerOfTwo(width);
    const int realHeight = image_codec::nextPowerOfTwo(height);
    // Whatever rules out the background path goes to the sliced one, which also reports bad sizes.
    if (!uploadsInBackground() || !mRenderer || width <= 0 || height <= 0 || width > kMaxTextureSize ||
        height > kMaxTextureSize || pitch != realWidth ||
        pixels.size() < static_cast<std::size_t>(realWidth) * static_cast<std::size_t>(realHeight))
        return createTextureInSlices(std::move(pixels), pitch, width, height, rows);
    TextureRecord record;
    record.width = width;
    record.height = height;
    record.realWidth = realWidth;
    record.realHeight = realHeight;
    pixels.resize(static_cast<std::size_t>(realWidth) * static_cast<std::size_t>(realHeight));
    record.shadow = std::move(pixels);
    record.rowsUploaded = kInBackground;
    // The shadow's buffer stays where it is until the job is taken: the
    // main thread reads it only through findTexture, which waits for it.
    record.uploadJob = mUploader->submit(record.shadow.data(), realWidth, realHeight);
    // Moving the record hands over the vector's buffer without copying it, so the address given to
    // the job stays good.
    return addTexture(std::move(record));
}

void Platform_Impl::setTextureUploads(TextureUploads uploads)
{
    mTextureUploads = uploads;
    if (mUploader)
        mUploader->setPacing(uploads == TextureUploads::Whole ? TextureUploader::kWhole : TextureUploader::kInPieces);
}

// Returns true when nothing is left to upload. That includes unknown handles and textures made in
// one go, so a caller repeating the call until true always has an end.
bool Platform_Impl::uploadTextureRows(TextureHandle texture, int rows)
{
    // Looked up directly because findTexture would wait. A background upload is only polled here,
    // unless rows is large enough to ask for the end.
    const auto it = mTextures.find(texture);
    if (it != mTextures.end() && it->second.rowsUploaded == kInBackground)
        return settleUpload(it->second, rows >= kMaxTextureSize);
    TextureRecord* record = findTexture(texture);
    if (!record || !mRenderer || record->rowsUploaded < 0 || record->rowsUploaded >= record->realHeight)
        return true;
    // With no rows allowed the call only reports that the upload is unfinished.
    if (rows <= 0)
        return false;
    const int first = record->rowsUploaded;
    // For a real height of 256 and 100 rows a call, the calls send 100, 100 and 56 rows from rows
    // 0, 100 and 200, and the third returns true.
    const int count = std::min(rows, record->realHeight - first);
    mRenderer->submit();
    {
        UploadUnit unit(record->glTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, record->realWidth, count, GL_BGRA, GL_UNSIGNED_BYTE,
                        record->shadow.data() + static_cast<std::size_t>(first) * record->realWidth);
    }
    record->rowsUploaded = first + count;
    return record->rowsUploaded >= record->realHeight;
}

TextureHandle Platform_Impl::loadTextureFromMemory(const void* data, std::uint32_t size, bool mipmaps)
{
    if (!mRenderer || !data || size == 0) {
        postError("Can't create texture");
        return 0;
    }
    std::string error;
    // A DDS file that fails to decode, or whose compressed blocks can't be used, doesn't end the
    // load: it goes on to the general decoder below, where sizes are padded.
    if (image_codec::isDds(data, size)) {
        // DDS keeps its stored format and size.
        image_codec::DdsImage dds;
        if (image_codec::decodeDds(data, size, &dds, &error)) {
            mRenderer->submit();
            TextureRecord record;
            record.width = record.realWidth = dds.width;
            record.height = record.realHeight = dds.height;
            if (dds.format == image_codec::DdsFormat::Argb8 || dds.format == image_codec::DdsFormat::Xrgb8) {
                record.format = dds.format == image_codec::DdsFormat::Argb8 ? TextureFormat::Argb8 : TextureFormat::Xrgb8;
                record.mipmaps = mipmaps;
                record.shadow = std::move(dds.pixels);
                glGenTextures(1, &record.glTexture);
                {
                    UploadUnit unit(record.glTexture);
                    // 1000 is GL's default last level, which lifts the limit for the levels
                    // uploadShadow generates.
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? 1000 : 0);
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, record.realWidth, record.realHeight, 0, GL_BGRA,
                                 GL_UNSIGNED_BYTE, nullptr);
                }
                uploadShadow(record);
                return addTexture(std::move(record));
            }
            // The blocks go to GL as they are stored, and the record gets no shadow.
            if (hasS3tc()) {
                GLenum internal = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
                record.format = TextureFormat::Dxt5;
                if (dds.format == image_codec::DdsFormat::Dxt1) {
                    internal = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
                    record.format = TextureFormat::Dxt1;
                } else if (dds.format == image_codec::DdsFormat::Dxt3) {
                    internal = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
                    record.format = TextureFormat::Dxt3;
                }
                glGetError();
                glGenTextures(1, &record.glTexture);
                {
                    UploadUnit unit(record.glTexture);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
                    glCompressedTexImage2D(GL_TEXTURE_2D, 0, internal, record.realWidth, record.realHeight, 0,
                                           static_cast<GLsizei>(dds.blocks.size()), dds.blocks.data());
                }
                if (glGetError() == GL_NO_ERROR)
                    return addTexture(std::move(record));
                glDeleteTextures(1, &record.glTexture);
            }
        }
    }
    image_codec::Image image;
    if (!image_codec::decode(data, size, &image, &error)) {
        const std::string message = "Can't create texture: " + error;
        postError(message.c_str());
        return 0;
    }
    const TextureHandle handle = createTexture(image.width, image.height, false);
    if (!handle)
        return 0;
    // Can't be null: the handle was just made, and a failed creation returned above.
    TextureRecord& record = *findTexture(handle);
    record.mipmaps = mipmaps;
    // createTexture limited the texture to level 0, so the limit has to be lifted before the
    // generated levels can be used.
    if (mipmaps) {
        UploadUnit unit(record.glTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    }
    copyIntoShadow(record, image.pixels.data(), image.width, image.height);
    uploadShadow(record);
    return handle;
}

// Handle 0 is accepted silently, while an unknown one posts an error. Queued quads are submitted
// before the GL name is deleted, as they may still refer to it.
void Platform_Impl::freeTexture(TextureHandle texture)
{
    TextureRecord* record = findTexture(texture);
    if (!record) {
        if (texture)
            postError("freeTexture: unknown texture");
        return;
    }
    if (mRenderer) {
        mRenderer->submit();
        glDeleteTextures(1, &record->glTexture);
        // GL reuses names; the batch must bind again whatever comes next.
        mRenderer->invalidateState();
    }
    mTextures.erase(texture);
}

// recorded selects the size asked for and not the padded one: a texture made 300 wide gives 300 or
// 512. Unknown handles give 0.
int Platform_Impl::textureWidth(TextureHandle texture, bool recorded)
{
    const TextureRecord* record = findTexture(texture);
    return record ? (recorded ? record->width : record->realWidth) : 0;
}

int Platform_Impl::textureHeight(TextureHandle texture, bool recorded)
{
    const TextureRecord* record = findTexture(texture);
    return record ? (recorded ? record->height : record->realHeight) : 0;
}

// Returns the shadow itself, with rows the real width apart, to be used until unlockTexture.
// Writes reach the GPU only at the unlock. Compressed formats give null without an error, while a
// second lock posts one.
std::uint32_t* Platform_Impl::lockTexture(TextureHandle texture, bool readOnly)
{
    TextureRecord* record = findTexture(texture);
    if (!record || !mRenderer) {
        postError("Can't lock texture");
        return nullptr;
    }
    if (!is32Bit(static_cast<int>(record->format)))
        return nullptr;
    if (record->locked) {
        postError("Can't lock texture");
        return nullptr;
    }
    refreshShadowFromGpu(*record);
    record->locked = true;
    record->lockedReadOnly = readOnly;
    return record->shadow.data();
}

void Platform_Impl::unlockTexture(TextureHandle texture)
{
    TextureRecord* record = findTexture(texture);
    if (!record || !record->locked)
        return;
    record->locked = false;
    // After a read-only lock nothing is uploaded, so changes made through the pointer would not
    // reach the GPU.
    if (record->lockedReadOnly || !mRenderer)
        return;
    // Quads already queued with this texture must see the old pixels.
    mRenderer->submit();
    uploadShadow(*record);
}

// Goes through the lock, so a texture already locked is refused, and a render target is read back
// first, which keeps the pixels outside the copied part.
void Platform_Impl::writeTexturePixels(TextureHandle texture, const std::uint32_t* pixels, int width, int height)
{
    std::uint32_t* locked = pixels ? lockTexture(texture, false) : nullptr;
    if (!locked)
        return;
    copyIntoShadow(*findTexture(texture), pixels, width, height);
    unlockTexture(texture);
}

// The caller owns the returned copy. It covers the real size, so count includes the padding: a
// texture made 100x50 gives 128 * 64 = 8192 pixels.
std::unique_ptr<std::uint32_t[]> Platform_Impl::readTexturePixels(TextureHandle texture, int* count)
{
    TextureRecord* record = findTexture(texture);
    if (!record || !mRenderer || !is32Bit(static_cast<int>(record->format)))
        return nullptr;
    refreshShadowFromGpu(*record);
    const std::size_t n = static_cast<std::size_t>(record->realWidth) * record->realHeight;
    if (record->shadow.size() < n)
        return nullptr;
    auto pixels = std::make_unique<std::uint32_t[]>(n);
    std::memcpy(pixels.get(), record->shadow.data(), n * sizeof(std::uint32_t));
    // The top byte of this format is not alpha, so it is made opaque: 0x00123456 becomes
    // 0xFF123456.
    if (record->format == TextureFormat::Xrgb8)
        for (std::size_t i = 0; i < n; ++i)
            pixels[i] |= 0xFF000000u;
    if (count)
        *count = static_cast<int>(n);
    return pixels;
}

bool Platform_Impl::saveTextureAsBmp(TextureHandle texture, const char* path)
{
    const TextureRecord* record = findTexture(texture);
    std::unique_ptr<std::uint32_t[]> pixels = record ? readTexturePixels(texture, nullptr) : nullptr;
    if (!pixels || !path) {
        postError("saveTextureAsBmp: no pixels to save");
        return false;
    }
    // The picture has the padded size, because that is how the pixels are laid out.
    return image_codec::writeBmp(path, pixels.get(), record->realWidth, record->realHeight);
}

// The target takes the padded size of its texture, so 800x600 becomes 1024x1024. A depth/stencil
// buffer is attached whatever the last argument says.
PlatformRenderTarget* Platform_Impl::createRenderTarget(int width, int height, bool /*zbuffer*/)
{
    const TextureHandle texture = createTexture(width, height, true);
    if (!texture)
        return nullptr;
    const TextureRecord& record = *findTexture(texture);
    auto target = std::make_unique<PlatformRenderTarget>();
    target->width = record.realWidth;
    target->height = record.realHeight;
    target->texture = texture;
    mRenderer->submit();
    glGetError();
    glGenFramebuffers(1, &target->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record.glTexture, 0);
    glGenRenderbuffers(1, &target->depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, target->depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, target->width, target->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target->depthStencil);
    // The status is that of the bound framebuffer, so it must be read before the previous one is
    // bound again.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    const bool ok = glGetError() == GL_NO_ERROR && complete;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Done before either return, so drawing goes on in the target selected before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, mCurrentTarget ? mCurrentTarget->framebuffer : 0);
    if (!ok) {
        glDeleteRenderbuffers(1, &target->depthStencil);
        glDeleteFramebuffers(1, &target->framebuffer);
        freeTexture(texture);
        postError("Can't create render target depth/stencil buffer");
        return nullptr;
    }
    // The list holds plain pointers for lookup, newest first. The caller gets the object and gives
    // it back through freeRenderTarget.
    mTargets.insert(mTargets.begin(), target.get());
    return target.release();
}

void Platform_Impl::freeRenderTarget(PlatformRenderTarget* target)
{
    if (!target)
        return;
    // The pointer is only compared until it is found in the list, so an unknown one is never
    // dereferenced.
    auto it = std::find(mTargets.begin(), mTargets.end(), target);
    if (it == mTargets.end()) {
        postError("freeRenderTarget: unknown render target");
        return;
    }
    // Deselected before its framebuffer is deleted, so nothing goes on drawing into it.
    if (mRenderer && mCurrentTarget == target)
        selectTarget(nullptr);
    mTargets.erase(it);
    if (mRenderer) {
        glDeleteRenderbuffers(1, &target->depthStencil);
        glDeleteFramebuffers(1, &target->framebuffer);
    }
    // The texture handle is read from the target, so this must come before the delete.
    freeTexture(target->texture);
    delete target;
}

TextureHandle Platform_Impl::renderTargetTexture(PlatformRenderTarget* target)
{
    return target ? target->texture : 0;
}
