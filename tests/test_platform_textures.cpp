// Textures on the real platform: images decoded from memory, requested
// against real sizes, lock and pixel copies, DDS, BMP saving.

#include "GlHeaders.h"
#include "PlatformTestSupport.h"
#include "TextureUploader.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

// The calls that wait for the GL to complete work, counted by thread while a
// test asks: this program defines them, so the platform's calls come here
// and go on to the GL's own.
namespace gl_waits {
std::atomic<bool> gCounting{false};
std::atomic<int> gOnMain{0};
std::atomic<int> gOffMain{0};
std::thread::id gMain;

// Whether the uploader called the GL since it last waited for it.
std::atomic<bool> gUploaderCalledSince{false};

void count()
{
    if (!gCounting)
        return;
    if (std::this_thread::get_id() == gMain) {
        ++gOnMain;
    } else {
        ++gOffMain;
        gUploaderCalledSince = false;
    }
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace gl_waits

extern "C" {
GLenum APIENTRY glClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout)
{
    gl_waits::count();
    static const auto gl = gl_waits::next<PFNGLCLIENTWAITSYNCPROC>("glClientWaitSync");
    return gl(sync, flags, timeout);
}

void APIENTRY glWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout)
{
    gl_waits::count();
    static const auto gl = gl_waits::next<PFNGLWAITSYNCPROC>("glWaitSync");
    gl(sync, flags, timeout);
}

void APIENTRY glFinish()
{
    gl_waits::count();
    static const auto gl = gl_waits::next<void(APIENTRY*)()>("glFinish");
    gl();
}
}

namespace {

void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// ARGB pattern that differs per texel and channel.
std::uint32_t patternAt(int x, int y)
{
    return 0xFF000000u | static_cast<std::uint32_t>(x & 0xFF) << 16 | static_cast<std::uint32_t>(y & 0xFF) << 8 |
           static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF);
}

std::vector<std::uint8_t> patternPng(int width, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = patternAt(x, y);
            std::uint8_t* o = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            o[0] = static_cast<std::uint8_t>(p >> 16);
            o[1] = static_cast<std::uint8_t>(p >> 8);
            o[2] = static_cast<std::uint8_t>(p);
            o[3] = static_cast<std::uint8_t>(p >> 24);
        }
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(appendBytes, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A DDS header for width x height with the given pixel format words.
std::vector<std::uint8_t> ddsHeader(int width, int height, std::uint32_t pfFlags, std::uint32_t fourCc,
                                    std::uint32_t bits, std::uint32_t alphaMask)
{
    std::vector<std::uint8_t> b(128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    putU32(b, 4, 124);
    putU32(b, 8, 0x1007);
    putU32(b, 12, static_cast<std::uint32_t>(height));
    putU32(b, 16, static_cast<std::uint32_t>(width));
    putU32(b, 76, 32);
    putU32(b, 80, pfFlags);
    putU32(b, 84, fourCc);
    putU32(b, 88, bits);
    putU32(b, 92, 0x00FF0000u);
    putU32(b, 96, 0x0000FF00u);
    putU32(b, 100, 0x000000FFu);
    putU32(b, 104, alphaMask);
    return b;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk as written, with a declared length that may lie.
void pngChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body,
              std::uint32_t declared)
{
    putBigEndian(out, declared);
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBigEndian(out, crc32(typed.data(), typed.size()));
}

// A PNG whose header declares width x height (8-bit RGBA unless said), with
// `idat` as its only pixel data and optionally no end.
std::vector<std::uint8_t> lyingPng(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& idat,
                                   std::uint32_t idatDeclared, bool end = true, std::uint8_t depth = 8)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header.insert(header.end(), {depth, 6, 0, 0, 0});
    pngChunk(png, "IHDR", header, 13);
    pngChunk(png, "IDAT", idat, idatDeclared);
    if (end)
        pngChunk(png, "IEND", {}, 0);
    return png;
}

using PlatformTextures = PlatformTest;

// Images whose headers or chunks lie about their sizes are refused before the
// decoder allocates for them, with the reason in the error.
TEST_F(PlatformTextures, LyingImagesAreRefusedBeforeDecoding)
{
    // A stored zlib block of a few bytes.
    const std::vector<std::uint8_t> tiny = {0x78, 0x01, 0x01, 0x05, 0x00, 0xFA, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::vector<std::uint8_t> tga(18, 0);
    tga[2] = 2; // uncompressed true colour
    tga[12] = tga[13] = tga[14] = tga[15] = 0xFF; // 65535 x 65535
    tga[16] = 24;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"134 MB asked for by a 70-byte file", lyingPng(4096, 4096, tiny, 16, true, 16),
         "PNG pixel data smaller than its size needs"},
        {"a chunk longer than the file", lyingPng(16, 16, tiny, 0x7FFFFFF0u), "PNG chunk longer than the file"},
        {"no end chunk", lyingPng(16, 16, tiny, 16, false), "PNG cut short: no end chunk"},
        {"sides too long", lyingPng(100000, 1, tiny, 16), "image size 100000x1 outside the limits"},
        {"too many pixels", lyingPng(16384, 16384, tiny, 16), "image size 16384x16384 outside the limits"},
        {"TGA header of 65535 x 65535", tga, "image size 65535x65535 outside the limits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mPlatform->loadTextureFromMemory(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), false),
                  0u);
        EXPECT_EQ(std::string(mPlatform->lastErrorText()).rfind(std::string("Can't create texture: ") + c.reason, 0),
                  0u)
            << mPlatform->lastErrorText();
    }
    // A true image of the same form still loads.
    const std::vector<std::uint8_t> good = patternPng(16, 16);
    const TextureHandle handle = mPlatform->loadTextureFromMemory(good.data(), static_cast<std::uint32_t>(good.size()), false);
    EXPECT_NE(handle, 0u);
    mPlatform->freeTexture(handle);
}

TEST_F(PlatformTextures, ImageFromMemoryKeepsItsSizeInAPaddedSurface)
{
    const std::vector<std::uint8_t> png = patternPng(300, 200);
    const TextureHandle t = mPlatform->loadTextureFromMemory(png.data(), static_cast<std::uint32_t>(png.size()), false);
    ASSERT_NE(t, 0u) << mPlatform->lastErrorText();
    EXPECT_EQ(mPlatform->textureWidth(t, true), 300);
    EXPECT_EQ(mPlatform->textureHeight(t, true), 200);
    EXPECT_EQ(mPlatform->textureWidth(t, false), 512);
    EXPECT_EQ(mPlatform->textureHeight(t, false), 256);
    int count = 0;
    const auto pixels = mPlatform->readTexturePixels(t, &count);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(count, 512 * 256);
    for (auto [x, y] : {std::pair{0, 0}, {299, 0}, {0, 199}, {299, 199}, {123, 45}})
        EXPECT_EQ(pixels[static_cast<std::size_t>(y) * 512 + x], patternAt(x, y)) << x << "," << y;
    EXPECT_EQ(pixels[300], 0u); // padding stays empty
    mPlatform->freeTexture(t);
    EXPECT_EQ(mPlatform->textureWidth(t, true), 0);
}

TEST_F(PlatformTextures, PaddedAndExactWidthsGiveTheSameImage)
{
    std::vector<std::uint32_t> source(6 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            source[static_cast<std::size_t>(y) * 6 + x] = patternAt(x, y);
    // 6 wide is padded to 8 (row by row); a 4-wide cut of the same rows is
    // exact (one block).
    const TextureHandle padded = mPlatform->createTextureFromPixels(source.data(), 6, 4);
    std::vector<std::uint32_t> exact(4 * 4);
    for (int y = 0; y < 4; ++y)
        std::memcpy(&exact[static_cast<std::size_t>(y) * 4], &source[static_cast<std::size_t>(y) * 6], 16);
    const TextureHandle whole = mPlatform->createTextureFromPixels(exact.data(), 4, 4);
    const auto a = mPlatform->readTexturePixels(padded, nullptr);
    const auto b = mPlatform->readTexturePixels(whole, nullptr);
    ASSERT_TRUE(a && b);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(a[static_cast<std::size_t>(y) * 8 + x], b[static_cast<std::size_t>(y) * 4 + x]);
    EXPECT_EQ(a[5], patternAt(5, 0));
}

TEST_F(PlatformTextures, LockAndWriteChangeWhatIsDrawn)
{
    const TextureHandle t = mPlatform->createTexture(4, 4, false);
    std::uint32_t* texels = mPlatform->lockTexture(t, false);
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(mPlatform->lockTexture(t, true), nullptr); // already locked
    EXPECT_STREQ(mPlatform->lastErrorText(), "Can't lock texture");
    for (int i = 0; i < 16; ++i)
        texels[i] = 0xFF00FF00u;
    mPlatform->unlockTexture(t);

    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    RenderQuad q = makeQuad(0, 0, 16, 16, 0xFFFFFFFFu, t);
    mPlatform->drawQuad(&q, true);
    // Queued quads keep the pixels they were queued with.
    std::vector<std::uint32_t> blue(16, 0xFF0000FFu);
    mPlatform->writeTexturePixels(t, blue.data(), 4, 4);
    q = makeQuad(16, 0, 16, 16, 0xFFFFFFFFu, t);
    mPlatform->drawQuad(&q, true);
    EXPECT_TRUE(colourNear(mPlatform->readTargetPixels(8, 8, 1, 1)[0], 0xFF00FF00u, 1, false));
    EXPECT_TRUE(colourNear(mPlatform->readTargetPixels(24, 8, 1, 1)[0], 0xFF0000FFu, 1, false));
    mPlatform->finishScene();

    // Writes larger than the texture are cut at its real size.
    std::vector<std::uint32_t> big(64 * 64, 0xFFFF0000u);
    mPlatform->writeTexturePixels(t, big.data(), 64, 64);
    const std::uint32_t* read = mPlatform->lockTexture(t, true);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[15], 0xFFFF0000u);
    mPlatform->unlockTexture(t);
}

TEST_F(PlatformTextures, DdsFilesKeepTheirStoredFormat)
{
    // X8R8G8B8: read back with alpha 0xFF.
    std::vector<std::uint8_t> x8 = ddsHeader(2, 2, 0x40, 0, 32, 0);
    for (std::uint32_t p : {0x00112233u, 0x00445566u, 0x00778899u, 0x00AABBCCu}) {
        x8.resize(x8.size() + 4);
        putU32(x8, x8.size() - 4, p);
    }
    const TextureHandle t = mPlatform->loadTextureFromMemory(x8.data(), static_cast<std::uint32_t>(x8.size()), false);
    ASSERT_NE(t, 0u) << mPlatform->lastErrorText();
    const auto pixels = mPlatform->readTexturePixels(t, nullptr);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0xFF112233u);
    EXPECT_EQ(pixels[3], 0xFFAABBCCu);

    // DXT1, one 4 x 4 block: not 32-bit, so no lock and no message.
    std::vector<std::uint8_t> dxt = ddsHeader(4, 4, 0x4, 0x31545844u /* "DXT1" */, 0, 0);
    const std::uint8_t block[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0}; // all colour 0: pure red
    dxt.insert(dxt.end(), block, block + 8);
    const TextureHandle c = mPlatform->loadTextureFromMemory(dxt.data(), static_cast<std::uint32_t>(dxt.size()), false);
    if (c == 0)
        GTEST_SKIP() << "no S3TC in this GL";
    const std::string before = mPlatform->lastErrorText();
    EXPECT_EQ(mPlatform->lockTexture(c, true), nullptr);
    EXPECT_EQ(mPlatform->readTexturePixels(c, nullptr), nullptr);
    EXPECT_EQ(mPlatform->lastErrorText(), before);
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    RenderQuad q = makeQuad(0, 0, 8, 8, 0xFFFFFFFFu, c);
    mPlatform->drawQuad(&q, true);
    EXPECT_TRUE(colourNear(mPlatform->readTargetPixels(4, 4, 1, 1)[0], 0xFFFF0000u, 2, false));
    mPlatform->finishScene();
}

TEST_F(PlatformTextures, BadInputGivesNoTexture)
{
    const std::uint8_t junk[16] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(mPlatform->loadTextureFromMemory(junk, sizeof junk, false), 0u);
    EXPECT_EQ(std::string(mPlatform->lastErrorText()).rfind("Can't create texture", 0), 0u);
    EXPECT_EQ(mPlatform->loadTextureFromMemory(nullptr, 10, false), 0u);
    const std::vector<std::uint8_t> truncatedDds = ddsHeader(64, 64, 0x40, 0, 32, 0xFF000000u);
    EXPECT_EQ(mPlatform->loadTextureFromMemory(truncatedDds.data(), 128, false), 0u);
    EXPECT_EQ(mPlatform->createTexture(0, 4, false), 0u);
    EXPECT_EQ(mPlatform->createTexture(4, 100000, false), 0u);
    EXPECT_EQ(mPlatform->createTextureFromPixels(nullptr, 4, 4), 0u);
    EXPECT_EQ(mPlatform->lockTexture(12345, false), nullptr);
    EXPECT_EQ(mPlatform->readTexturePixels(12345, nullptr), nullptr);
    mPlatform->freeTexture(12345);
    mPlatform->unlockTexture(12345);
    EXPECT_EQ(mPlatform->createRenderTarget(-1, 8, true), nullptr);
    mPlatform->freeRenderTarget(reinterpret_cast<PlatformRenderTarget*>(&mHolder)); // not one of ours
}

TEST_F(PlatformTextures, SavedBmpReadsBackTheSamePixels)
{
    std::vector<std::uint32_t> source(8 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            source[static_cast<std::size_t>(y) * 8 + x] = (patternAt(x, y) & 0x00FFFFFFu) | (0x10u * (x + 1)) << 24;
    const TextureHandle t = mPlatform->createTextureFromPixels(source.data(), 8, 4);
    const std::string path = ::testing::TempDir() + "platform_texture.bmp";
    ASSERT_TRUE(mPlatform->saveTextureAsBmp(t, path.c_str()));
    int w = 0, h = 0, n = 0;
    stbi_uc* rgba = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    for (int i = 0; i < 32; ++i) {
        const std::uint32_t p = static_cast<std::uint32_t>(rgba[i * 4 + 3]) << 24 | rgba[i * 4] << 16 |
                                rgba[i * 4 + 1] << 8 | rgba[i * 4 + 2];
        EXPECT_EQ(p, source[static_cast<std::size_t>(i)]) << i;
    }
    stbi_image_free(rgba);
    std::remove(path.c_str());
    EXPECT_FALSE(mPlatform->saveTextureAsBmp(0, path.c_str()));
}

TEST_F(PlatformTextures, FreedRenderTargetLeavesNoTexture)
{
    PlatformRenderTarget* target = mPlatform->createRenderTarget(30, 20, false);
    ASSERT_NE(target, nullptr);
    const TextureHandle t = mPlatform->renderTargetTexture(target);
    EXPECT_EQ(mPlatform->textureWidth(t, false), 32);
    EXPECT_EQ(mPlatform->textureHeight(t, true), 20);
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(target));
    mPlatform->freeRenderTarget(target); // drawing goes back to the screen
    mPlatform->finishScene();
    EXPECT_EQ(mPlatform->textureWidth(t, true), 0);
    EXPECT_EQ(mPlatform->renderTargetTexture(nullptr), 0u);
}

// An image file built byte by byte: little- and big-endian words, text.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& u8(unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); return *this; }
    Bytes& le16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& le32(std::uint32_t v) { return le16(v).le16(v >> 16); }
    Bytes& be16(unsigned v) { return u8(v >> 8).u8(v); }
    Bytes& be32(std::uint32_t v) { return be16(v >> 16).be16(v); }
    Bytes& text(const char* t)
    {
        for (; *t != '\0'; ++t)
            u8(static_cast<unsigned char>(*t));
        return *this;
    }
    Bytes& fill(std::size_t n, unsigned v = 0x5A) { b.insert(b.end(), n, static_cast<std::uint8_t>(v)); return *this; }
};

// A TGA header: id length, colour map (type, first, length, bits), image
// type, sides and bits per pixel.
Bytes tgaHeader(unsigned type, unsigned width, unsigned height, unsigned bits, unsigned idLength = 0,
                unsigned mapLength = 0, unsigned mapBits = 0)
{
    Bytes t;
    t.u8(idLength).u8(mapLength > 0 ? 1 : 0).u8(type).le16(0).le16(mapLength).u8(mapBits);
    t.le16(0).le16(0).le16(width).le16(height).u8(bits).u8(0x20);
    return t;
}

Bytes bmpHeader(std::uint32_t width, std::int32_t height, unsigned bits)
{
    Bytes b;
    b.text("BM").le32(0).le32(0).le32(54).le32(40).le32(width).le32(static_cast<std::uint32_t>(height));
    b.le16(1).le16(bits).le32(0).le32(0).le32(2835).le32(2835).le32(0).le32(0);
    return b;
}

// The header that carries its colour masks (108 bytes), pixels right after.
Bytes bmpV4Header(std::uint32_t width, std::int32_t height, unsigned bits, std::uint32_t compression)
{
    Bytes b;
    b.text("BM").le32(0).le32(0).le32(122).le32(108).le32(width).le32(static_cast<std::uint32_t>(height));
    b.le16(1).le16(bits).le32(compression).le32(0).le32(2835).le32(2835).le32(0).le32(0);
    b.le32(0x00FF0000u).le32(0x0000FF00u).le32(0x000000FFu).le32(0xFF000000u).text("BGRs");
    return b.fill(36 + 12, 0);
}

Bytes psdHeader(unsigned channels, std::uint32_t width, std::uint32_t height, unsigned compression)
{
    Bytes p;
    p.text("8BPS").be16(1).fill(6, 0).be16(channels).be32(height).be32(width).be16(8).be16(3);
    p.be32(0).be32(0).be32(0).be16(compression);
    return p;
}

// Headers of uncompressed (and run-length) formats that declare far more
// pixels than their data holds are refused before any decoder fills the
// missing ones; the honest image of each form still loads. Formats no
// decoder here reads are refused whatever they hold.
TEST_F(PlatformTextures, ImagesWithFewerPixelsThanDeclaredAreRefused)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason; // null: loads
    };
    const Case cases[] = {
        {"58-byte TGA of 4087 x 3855", tgaHeader(2, 4087, 3855, 24).fill(40).b, "TGA pixel data smaller"},
        {"TGA of 4 x 3", tgaHeader(2, 4, 3, 24).fill(36).b, nullptr},
        {"TGA one byte short", tgaHeader(2, 4, 3, 32).fill(47).b, "TGA pixel data smaller"},
        {"grey TGA", tgaHeader(3, 2000, 2000, 8).fill(4000).b, "TGA pixel data smaller"},
        {"TGA whose id takes the pixels' place", tgaHeader(2, 4, 3, 24, 200).fill(200).b, "TGA pixel data smaller"},
        {"indexed TGA", tgaHeader(1, 3000, 3000, 8, 0, 2, 24).fill(6 + 1000).b, "TGA pixel data smaller"},
        {"indexed TGA of 4 x 3", tgaHeader(1, 4, 3, 8, 0, 2, 24).fill(6 + 12, 1).b, nullptr},
        {"run-length TGA", tgaHeader(10, 4087, 3855, 24).fill(40).b, "TGA pixel data smaller"},
        {"run-length TGA of 4 x 3", tgaHeader(10, 4, 3, 24).u8(0x80 | 11).fill(3).b, nullptr},
        {"BMP of 4087 x 3855", bmpHeader(4087, 3855, 24).fill(4).b, "BMP pixel data smaller"},
        {"32-bit BMP", bmpHeader(1000, 1000, 32).fill(4000).b, "BMP pixel data smaller"},
        {"BMP of 2 x 2", bmpHeader(2, 2, 24).fill(16).b, nullptr},
        {"BMP of 2 x 2 with masks", bmpV4Header(2, 2, 32, 3).fill(16).b, nullptr},
        // A compression word stb_image takes for none (it reads it signed).
        {"BMP of 16152 x 296 in 144 bytes", bmpV4Header(16152, 296, 32, 0xD7D7D703u).fill(22).b,
         "BMP compression not read"},
        // Formats no decoder here reads, honest or not.
        {"PSD of 3000 x 3000", psdHeader(3, 3000, 3000, 0).fill(100).b, "unknown image format"},
        {"PSD without channels", psdHeader(0, 3000, 3000, 0).b, "unknown image format"},
        {"run-length PSD", psdHeader(3, 3000, 3000, 1).fill(18000 + 100).b, "unknown image format"},
        {"PSD whose section runs past the end", Bytes().text("8BPS").be16(1).fill(6, 0).be16(3).be32(2).be32(2)
                                                    .be16(8).be16(3).be32(0x7FFFFFFF).b, "unknown image format"},
        {"PSD of 2 x 2", psdHeader(3, 2, 2, 0).fill(12).b, "unknown image format"},
        {"PPM of 4087 x 3855", Bytes().text("P6\n4087 3855\n255\n").fill(40).b, "unknown image format"},
        {"16-bit PGM", Bytes().text("P5 # a comment\n2 2 65535\n").fill(4).b, "unknown image format"},
        {"PPM of 2 x 2", Bytes().text("P6\n# made by hand\n2 2\n255\n").fill(12).b, "unknown image format"},
        {"GIF of 2 x 2", Bytes().text("GIF89a").le16(2).le16(2).u8(0).u8(0).u8(0).text(";").b,
         "unknown image format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextureHandle handle =
            mPlatform->loadTextureFromMemory(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), false);
        if (c.reason == nullptr) {
            EXPECT_NE(handle, 0u) << mPlatform->lastErrorText();
            mPlatform->freeTexture(handle);
            continue;
        }
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(std::string(mPlatform->lastErrorText()).rfind(std::string("Can't create texture: ") + c.reason, 0),
                  0u)
            << mPlatform->lastErrorText();
    }
}

// A texture made in slices of rows draws exactly as one made in one
// upload, after as many slices as its real height needs; pixels not laid
// out at the real size go up at once.
TEST_F(PlatformTextures, TexturesMadeInSlicesDrawAsOneUploadDoes)
{
    struct Case {
        int width, height, rows;
        bool padded; // rows laid out at the real width
        int slices;
    };
    const Case cases[] = {
        {6, 4, 1, true, 4},     // a row a slice, padded width
        {5, 13, 3, true, 6},    // padded height, slices that don't divide it
        {16, 16, 5, true, 4},   // already powers of two
        {7, 3, 100, true, 1},   // all in the first slice
        {32, 20, 7, true, 5},   // the widest, over the screen's first rows
        {6, 4, 1, false, 1},    // packed rows: one upload
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " by " + std::to_string(c.rows) +
                     (c.padded ? " padded" : " packed"));
        const int realWidth = c.padded ? 1 << static_cast<int>(std::ceil(std::log2(c.width))) : c.width;
        const int realHeight = c.padded ? 1 << static_cast<int>(std::ceil(std::log2(c.height))) : c.height;
        std::vector<std::uint32_t> packed, laidOut(static_cast<std::size_t>(realWidth) * realHeight, 0u);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                packed.push_back(patternAt(x, y));
                laidOut[static_cast<std::size_t>(y) * realWidth + x] = patternAt(x, y);
            }
        const TextureHandle whole = mPlatform->createTextureFromPixels(packed.data(), c.width, c.height);
        const TextureHandle sliced =
            mPlatform->createTextureInSlices(std::move(laidOut), realWidth, c.width, c.height, c.rows);
        ASSERT_NE(whole, 0u);
        ASSERT_NE(sliced, 0u) << mPlatform->lastErrorText();
        int slices = 1;
        while (!mPlatform->uploadTextureRows(sliced, 0)) {
            mPlatform->uploadTextureRows(sliced, c.rows);
            ++slices;
        }
        EXPECT_EQ(slices, c.slices);
        EXPECT_EQ(mPlatform->textureWidth(sliced, true), c.width);
        EXPECT_EQ(mPlatform->textureHeight(sliced, true), c.height);
        EXPECT_EQ(mPlatform->textureWidth(sliced, false), mPlatform->textureWidth(whole, false));

        // Each drawn texel for texel, side by side.
        const int side = mPlatform->textureHeight(whole, false);
        const int across = mPlatform->textureWidth(whole, false);
        ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
        RenderQuad q = makeQuad(0, 0, static_cast<float>(across), static_cast<float>(side), 0xFFFFFFFFu, whole);
        mPlatform->drawQuad(&q, true);
        q = makeQuad(64, 0, static_cast<float>(across), static_cast<float>(side), 0xFFFFFFFFu, sliced);
        mPlatform->drawQuad(&q, true);
        const std::vector<std::uint32_t> left = mPlatform->readTargetPixels(0, 0, c.width, c.height);
        const std::vector<std::uint32_t> right = mPlatform->readTargetPixels(64, 0, c.width, c.height);
        mPlatform->finishScene();
        EXPECT_EQ(left, right);
        EXPECT_TRUE(colourNear(right.back(), patternAt(c.width - 1, c.height - 1), 1, false));
        mPlatform->freeTexture(whole);
        mPlatform->freeTexture(sliced);
    }
}

// A large image made in the background reaches the GL in bounded pieces,
// so many a frame. Mesa holds a lock shared by the contexts through each
// texture image call and the main thread's draws take it: an image stored
// whole in one call held every draw of the frame, and so its swap, for as
// long. Counted, not timed: a frame is let go each time the uploader stops
// to wait for one. A texture wanted at once is made without waiting for
// frames.
namespace pieces {
std::mutex gMutex;
std::condition_variable gChanged;
std::vector<int> gRows; // each call's rows, 0 for the storage alone
int gWaits = 0;
int gMade = 0;

void onPiece(int rows, int /*width*/)
{
    std::lock_guard<std::mutex> guard(gMutex);
    gRows.push_back(rows);
}

void onWait()
{
    std::lock_guard<std::mutex> guard(gMutex);
    ++gWaits;
    gChanged.notify_all();
}

void onMade()
{
    std::lock_guard<std::mutex> guard(gMutex);
    ++gMade;
    gChanged.notify_all();
}
} // namespace pieces

TEST_F(PlatformTextures, LargeImagesGoToTheGlInBoundedPiecesAFrame)
{
    ASSERT_TRUE(mPlatform->uploadsInBackground());
    constexpr int kSide = 1024;
    const TextureUploader::Pacing pacing = TextureUploader::kInPieces;
    const int maxRows = static_cast<int>(pacing.pieceBytes / (kSide * sizeof(std::uint32_t)));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            pixels[static_cast<std::size_t>(y) * kSide + x] = patternAt(x, y);
    const std::vector<std::uint32_t> expected = pixels;
    {
        std::lock_guard<std::mutex> guard(pieces::gMutex);
        pieces::gRows.clear();
        pieces::gWaits = pieces::gMade = 0;
    }
    TextureUploader::setPieceObserver({pieces::onPiece, pieces::onWait});
    TextureUploader::setMadeObserver(pieces::onMade);
    struct Unobserve {
        ~Unobserve()
        {
            TextureUploader::setPieceObserver({});
            TextureUploader::setMadeObserver(nullptr);
        }
    } unobserve;

    const TextureHandle texture = mPlatform->createTextureInBackground(std::move(pixels), kSide, kSide, kSide, 1);
    ASSERT_NE(texture, 0u) << mPlatform->lastErrorText();
    std::vector<std::vector<int>> frames; // the calls between two frames
    std::size_t seen = 0;
    for (;;) {
        std::unique_lock<std::mutex> lock(pieces::gMutex);
        const int waitsBefore = static_cast<int>(frames.size());
        pieces::gChanged.wait(lock, [&] { return pieces::gWaits > waitsBefore || pieces::gMade > 0; });
        frames.emplace_back(pieces::gRows.begin() + static_cast<std::ptrdiff_t>(seen), pieces::gRows.end());
        seen = pieces::gRows.size();
        if (pieces::gMade > 0)
            break;
        lock.unlock();
        ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
        mPlatform->finishScene();
    }
    int rows = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_LE(static_cast<int>(frames[f].size()), pacing.piecesPerFrame);
        for (int piece : frames[f]) {
            EXPECT_LE(piece, maxRows);
            rows += piece;
        }
    }
    EXPECT_EQ(rows, kSide);
    ASSERT_GE(frames.size(), static_cast<std::size_t>(kSide / maxRows / pacing.piecesPerFrame));

    // Complete: drawn texel for texel, its first rows and its last.
    ASSERT_TRUE(mPlatform->uploadTextureRows(texture, 8192));
    for (const int top : {0, kSide - 64}) {
        SCOPED_TRACE("rows from " + std::to_string(top));
        ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
        const float v0 = static_cast<float>(top) / kSide;
        RenderQuad q = makeQuad(0, 0, 64, 64, 0xFFFFFFFFu, texture, 0.0f, v0, 64.0f / kSide, v0 + 64.0f / kSide);
        mPlatform->drawQuad(&q, true);
        const std::vector<std::uint32_t> drawn = mPlatform->readTargetPixels(0, 0, 64, 64);
        mPlatform->finishScene();
        int wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (!colourNear(drawn[static_cast<std::size_t>(y) * 64 + x],
                                expected[static_cast<std::size_t>(top + y) * kSide + x], 1, false))
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    }

    // With this frame's pieces spent, one wanted now is made all the same.
    const int waits = pieces::gWaits;
    const TextureHandle first =
        mPlatform->createTextureInBackground(std::vector<std::uint32_t>(kSide * kSide, 1u), kSide, kSide, kSide, 1);
    {
        std::unique_lock<std::mutex> lock(pieces::gMutex);
        pieces::gChanged.wait(lock, [&] { return pieces::gWaits > waits; });
    }
    const TextureHandle wanted =
        mPlatform->createTextureInBackground(std::vector<std::uint32_t>(64 * 64, 2u), 64, 64, 64, 1);
    EXPECT_TRUE(mPlatform->uploadTextureRows(wanted, 8192));
    EXPECT_FALSE(mPlatform->uploadTextureRows(first, 0)) << "made without the frames it needs";
    mPlatform->freeTexture(wanted);
    mPlatform->freeTexture(first);
    mPlatform->freeTexture(texture);
}

// Images decoded ahead of their use are made into textures on the
// uploader's thread, not the main one (where a software rasteriser would
// spend tens of ms on a large one in a single frame): each draws texel for
// texel as one uploaded whole; one wanted at once (looked at, drawn) is
// waited for; one freed before it is taken leaves nothing behind.
// The GL texture names in use, as the main context sees them; the names are
// handed out from 1 up, reusing freed ones first.
std::set<unsigned> liveTextureNames()
{
    using IsTexture = unsigned char (*)(unsigned);
    const auto isTexture = reinterpret_cast<IsTexture>(SDL_GL_GetProcAddress("glIsTexture"));
    std::set<unsigned> names;
    for (unsigned name = 1; isTexture != nullptr && name <= 4096; ++name)
        if (isTexture(name))
            names.insert(name);
    return names;
}

std::atomic<int> gMadeOffMain{0};
std::atomic<int> gMadeOnMain{0};
std::thread::id gMainThread;

void countMade()
{
    (std::this_thread::get_id() == gMainThread ? gMadeOnMain : gMadeOffMain)++;
}

TEST_F(PlatformTextures, TexturesMadeInTheBackgroundAreMadeOffTheMainThread)
{
    ASSERT_TRUE(mPlatform->uploadsInBackground());
    gMainThread = std::this_thread::get_id();
    gMadeOffMain = gMadeOnMain = 0;
    TextureUploader::setMadeObserver(countMade);
    const int sizes[][2] = {{6, 4}, {60, 40}, {64, 50}, {1, 1}};
    std::vector<TextureHandle> whole, background;
    for (const auto& [width, height] : sizes) {
        const int realWidth = 1 << static_cast<int>(std::ceil(std::log2(width)));
        const int realHeight = 1 << static_cast<int>(std::ceil(std::log2(height)));
        std::vector<std::uint32_t> packed, laidOut(static_cast<std::size_t>(realWidth) * realHeight, 0u);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                packed.push_back(patternAt(x, y));
                laidOut[static_cast<std::size_t>(y) * realWidth + x] = patternAt(x, y);
            }
        whole.push_back(mPlatform->createTextureFromPixels(packed.data(), width, height));
        background.push_back(mPlatform->createTextureInBackground(std::move(laidOut), realWidth, width, height, 1));
        ASSERT_NE(background.back(), 0u) << mPlatform->lastErrorText();
    }
    // Looked at before it is taken (made next if not yet begun): the last.
    EXPECT_EQ(mPlatform->textureWidth(background.back(), true), 1);
    for (std::size_t i = 0; i < background.size(); ++i) {
        SCOPED_TRACE(std::to_string(sizes[i][0]) + "x" + std::to_string(sizes[i][1]));
        // Asked for all its rows: waits until it is made.
        EXPECT_TRUE(mPlatform->uploadTextureRows(background[i], 8192));
        EXPECT_EQ(mPlatform->textureWidth(background[i], false), mPlatform->textureWidth(whole[i], false));
        ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
        const float across = static_cast<float>(mPlatform->textureWidth(whole[i], false));
        const float side = static_cast<float>(mPlatform->textureHeight(whole[i], false));
        RenderQuad q = makeQuad(0, 0, across, side, 0xFFFFFFFFu, whole[i]);
        mPlatform->drawQuad(&q, true);
        q = makeQuad(64, 0, across, side, 0xFFFFFFFFu, background[i]);
        mPlatform->drawQuad(&q, true);
        const int w = sizes[i][0];
        const int h = sizes[i][1];
        const std::vector<std::uint32_t> left = mPlatform->readTargetPixels(0, 0, w, h);
        const std::vector<std::uint32_t> right = mPlatform->readTargetPixels(64, 0, w, h);
        mPlatform->finishScene();
        EXPECT_EQ(left, right);
        EXPECT_TRUE(colourNear(right.back(), patternAt(w - 1, h - 1), 1, false));
        mPlatform->freeTexture(whole[i]);
        mPlatform->freeTexture(background[i]);
    }
    // Freed before it is taken, with no other job on the way: the handle is
    // gone, and so is the GL texture the uploader made or was making of it
    // (its names are shared with the main context).
    const std::set<unsigned> namesBefore = liveTextureNames();
    const TextureHandle freed =
        mPlatform->createTextureInBackground(std::vector<std::uint32_t>(256 * 256, 1u), 256, 256, 256, 1);
    ASSERT_NE(freed, 0u) << mPlatform->lastErrorText();
    mPlatform->freeTexture(freed);
    EXPECT_EQ(mPlatform->textureWidth(freed, false), 0);
    EXPECT_EQ(liveTextureNames(), namesBefore);
    TextureUploader::setMadeObserver(nullptr);
    EXPECT_EQ(gMadeOnMain, 0);
    EXPECT_GE(gMadeOffMain, 4);
}

// A texture is handed over complete: the uploader waits for its own calls
// before, so the main thread takes it with no wait on the GL (a driver's
// fence may stand for every frame the main context has queued) and draws
// its pixels.
std::atomic<int> gHandedOver{0};
std::atomic<int> gHandedOverUnfinished{0};

void onPieceCalled(int /*rows*/, int /*width*/)
{
    gl_waits::gUploaderCalledSince = true;
}

void onHandedOver()
{
    ++gHandedOver;
    if (gl_waits::gUploaderCalledSince)
        ++gHandedOverUnfinished;
}

TEST_F(PlatformTextures, TexturesAreHandedOverCompleteAndTakenWithNoWaitOnTheGl)
{
    ASSERT_TRUE(mPlatform->uploadsInBackground());
    gHandedOver = gHandedOverUnfinished = 0;
    gl_waits::gMain = std::this_thread::get_id();
    gl_waits::gOnMain = gl_waits::gOffMain = 0;
    gl_waits::gUploaderCalledSince = false;
    gl_waits::gCounting = true;
    TextureUploader::setMadeObserver(onHandedOver);
    TextureUploader::setPieceObserver({onPieceCalled, nullptr});
    struct Uncount {
        ~Uncount()
        {
            TextureUploader::setMadeObserver(nullptr);
            TextureUploader::setPieceObserver({});
            gl_waits::gCounting = false;
        }
    } uncount;

    const int sides[] = {1024, 64, 1};
    std::vector<TextureHandle> made;
    for (const int side : sides) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                pixels[static_cast<std::size_t>(y) * side + x] = patternAt(x, y);
        made.push_back(mPlatform->createTextureInBackground(std::move(pixels), side, side, side, 1));
        ASSERT_NE(made.back(), 0u) << mPlatform->lastErrorText();
    }
    // Each wanted now: the main thread waits for the uploader, not the GL.
    for (const TextureHandle texture : made)
        EXPECT_TRUE(mPlatform->uploadTextureRows(texture, 8192));
    EXPECT_EQ(gl_waits::gOnMain, 0);
    EXPECT_EQ(gHandedOver, static_cast<int>(made.size()));
    EXPECT_EQ(gHandedOverUnfinished, 0) << "handed over with calls not waited for";
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE("side " + std::to_string(sides[i]));
        const int shown = std::min(sides[i], 64);
        ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
        RenderQuad q = makeQuad(0, 0, static_cast<float>(shown), static_cast<float>(shown), 0xFFFFFFFFu, made[i], 0.0f,
                                0.0f, static_cast<float>(shown) / sides[i], static_cast<float>(shown) / sides[i]);
        mPlatform->drawQuad(&q, true);
        const std::vector<std::uint32_t> drawn = mPlatform->readTargetPixels(0, 0, shown, shown);
        mPlatform->finishScene();
        int wrong = 0;
        for (int y = 0; y < shown; ++y)
            for (int x = 0; x < shown; ++x)
                if (!colourNear(drawn[static_cast<std::size_t>(y) * shown + x], patternAt(x, y), 1, false))
                    ++wrong;
        EXPECT_EQ(wrong, 0);
        mPlatform->freeTexture(made[i]);
    }
}

// Offscreen a swap returns at once: the platform itself keeps the GL no more
// than a frame behind, so whatever waits for it later (a texture handed
// over, a buffer written again) waits for one frame, not for every frame
// queued since.
TEST_F(PlatformTextures, TheGlIsNeverMoreThanAFrameBehind)
{
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    for (int i = 0; i < 4000; ++i) {
        RenderQuad q = makeQuad(0, 0, 128, 128, 0x80000000u | static_cast<std::uint32_t>(i & 0xFF));
        mPlatform->drawQuad(&q, true);
    }
    mPlatform->finishScene();
    // Issued after the heavy frame, before the next two.
    const GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
        mPlatform->finishScene();
    }
    EXPECT_NE(glClientWaitSync(drawn, 0, 0), static_cast<GLenum>(GL_TIMEOUT_EXPIRED));
    glDeleteSync(drawn);
}

} // namespace
