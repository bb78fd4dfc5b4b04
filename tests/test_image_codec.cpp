// The image codec over files made here: PNGs of every colour type, depth and
// interlace written by libpng, JPEGs of every sampling written by
// libjpeg-turbo, JPEGs of uncommon sampling made by ImageMagick
// (tests/fixtures/jpeg), and broken copies of them (checksums wrong, sizes
// that lie, cut short, tables that overflow, scans without end). Good files
// decode to what stb_image made of them, JPEGs to the bytes the libjpeg API
// gives; broken ones are refused with a reason and nothing leaks. Files
// whose data can't hold the picture they declare are refused before it is
// made, compressed text is never inflated (every inflate of the process is
// counted here), and flat pictures of the largest sizes still decode. Every
// image of the bundled data decodes as stb_image decodes it, and the decoder
// runs on several threads at once.

#include "ImageCodec.h"
#include "ImageFixtures.h"
#include "StbImageDecoding.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <turbojpeg.h>
#include <zlib.h>

// jpeglib.h uses FILE and size_t without including their headers.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every byte inflated in this process (by libpng, by the codec's checks):
// a decode's work on compressed data, counted rather than timed.
std::atomic<std::uint64_t> bytesInflated{0};

} // namespace

extern "C" int inflate(z_streamp stream, int flush)
{
    using Inflate = int (*)(z_streamp, int);
    static const auto real = reinterpret_cast<Inflate>(dlsym(RTLD_NEXT, "inflate"));
    const uLong before = stream->total_out;
    const int status = real(stream, flush);
    bytesInflated += stream->total_out - before;
    return status;
}

namespace {

using namespace imagefiles;

// ---- PNG files written by libpng ----

struct PngForm {
    const char* name;
    int width;
    int height;
    int colour; // PNG_COLOR_TYPE_*
    int depth;
    bool interlaced = false;
    int paletteSize = 0;       // palette images
    int transparentCount = -1; // entries of tRNS: palette alphas, or 0 for a colour key
    bool gamma = false;        // a gAMA chunk of 1.0, which the pixels ignore
    bool text = false;         // a tEXt chunk
    int compressedTexts = 0;   // zTXt or iTXt chunks of `textBytes` each
    int textCompression = PNG_TEXT_COMPRESSION_zTXt;
    std::size_t textBytes = 0;
};

int channelsOf(int colour)
{
    switch (colour) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

void appendPng(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void flushPng(png_structp) {}

Bytes writePng(const PngForm& form)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write " << form.name;
        return {};
    }
    png_set_write_fn(png, &out, appendPng, flushPng);
    png_set_IHDR(png, info, form.width, form.height, form.depth, form.colour,
                 form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(static_cast<std::size_t>(form.paletteSize));
    for (int i = 0; i < form.paletteSize; ++i)
        palette[i] = {static_cast<png_byte>(noise(i, 0, 0)), static_cast<png_byte>(noise(i, 0, 1)),
                      static_cast<png_byte>(noise(i, 0, 2))};
    if (form.paletteSize > 0)
        png_set_PLTE(png, info, palette.data(), form.paletteSize);
    std::vector<png_byte> alphas;
    png_color_16 key{};
    const int maxSample = (1 << form.depth) - 1;
    if (form.transparentCount > 0) {
        for (int i = 0; i < form.transparentCount; ++i)
            alphas.push_back(static_cast<png_byte>(noise(i, 1, 3)));
        png_set_tRNS(png, info, alphas.data(), form.transparentCount, nullptr);
    } else if (form.transparentCount == 0) {
        // The colour of pixel (1, 0), so that some pixels are keyed out.
        key.gray = static_cast<png_uint_16>(noise(1, 0, 0) & maxSample);
        key.red = key.gray;
        key.green = static_cast<png_uint_16>(noise(1, 0, 1) & maxSample);
        key.blue = static_cast<png_uint_16>(noise(1, 0, 2) & maxSample);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (form.gamma)
        png_set_gAMA_fixed(png, info, PNG_FP_1);
    png_text text{};
    if (form.text) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>("made by the codec's tests");
        png_set_text(png, info, &text, 1);
    }
    // Text of one letter repeated, which deflates to a thousandth of it.
    std::string longText(form.textBytes, 'a');
    std::vector<png_text> texts(static_cast<std::size_t>(form.compressedTexts));
    for (png_text& t : texts) {
        t.compression = form.textCompression;
        t.key = const_cast<char*>("Comment");
        t.text = longText.data();
    }
    if (!texts.empty())
        png_set_text(png, info, texts.data(), form.compressedTexts);
    png_write_info(png, info);
    // Rows of samples packed as PNG keeps them; every 5th pixel repeats
    // pixel (1, 0), so a colour key hits several.
    const int channels = channelsOf(form.colour);
    const int limit = form.paletteSize > 0 ? form.paletteSize : maxSample + 1;
    const std::size_t rowBytes = (static_cast<std::size_t>(form.width) * channels * form.depth + 7) / 8;
    std::vector<Bytes> rows(form.height, Bytes(rowBytes, 0));
    for (int y = 0; y < form.height; ++y)
        for (int x = 0; x < form.width; ++x)
            for (int c = 0; c < channels; ++c) {
                const bool keyed = x % 5 == 1;
                const std::uint32_t v = (keyed ? noise(1, 0, c) : noise(x, y, c)) % static_cast<std::uint32_t>(limit);
                const std::size_t bit = (static_cast<std::size_t>(x) * channels + c) * form.depth;
                if (form.depth == 16) {
                    rows[y][bit / 8] = static_cast<std::uint8_t>(v >> 8);
                    rows[y][bit / 8 + 1] = static_cast<std::uint8_t>(v);
                } else {
                    rows[y][bit / 8] |= static_cast<std::uint8_t>(v << (8 - form.depth - bit % 8));
                }
            }
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A PNG of stb_image_write, as the asset tools write the bundled images.
void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

Bytes stbPng(int width, int height)
{
    Bytes png;
    stbi_write_png_to_func(appendBytes, &png, width, height, 4, rgbaPixels(width, height, 4).data(), width * 4);
    return png;
}

// The offset of the first chunk of a type (its length field).
std::size_t chunkAt(const Bytes& png, const char* type)
{
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = static_cast<std::uint32_t>(png[at]) << 24 | png[at + 1] << 16 |
                                     png[at + 2] << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], type, 4) == 0)
            return at;
        at += 12 + static_cast<std::size_t>(length);
    }
    ADD_FAILURE() << "no " << type << " chunk";
    return 8;
}

// A PNG of one IDAT holding `raw` (filter bytes and samples) deflated.
Bytes pngOfRows(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour, const Bytes& raw,
                std::uint8_t interlace = 0)
{
    return pngOfStream(width, height, depth, colour, deflated(raw), interlace);
}

template <typename Edit>
Bytes edited(Bytes bytes, Edit edit)
{
    edit(bytes);
    return bytes;
}

// ---- JPEG files written by libjpeg-turbo ----

// Of shades with noise, or every sample `flat`.
Bytes writeJpeg(int width, int height, int pixelFormat, int sampling, int flags, int quality = 85, int flat = -1)
{
    const int channels = tjPixelSize[pixelFormat];
    const Bytes pixels = flat < 0 ? rgbaPixels(width, height, channels)
                                  : Bytes(static_cast<std::size_t>(width) * height * channels,
                                          static_cast<std::uint8_t>(flat));
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(encoder, pixels.data(), width, 0, height, pixelFormat, &jpeg, &size, sampling,
                                   quality, flags);
    EXPECT_EQ(failed, 0) << tjGetErrorStr2(encoder);
    Bytes out(jpeg, jpeg + (failed == 0 ? size : 0));
    tjFree(jpeg);
    tjDestroy(encoder);
    return out;
}

Bytes stbJpeg(int width, int height)
{
    Bytes jpeg;
    stbi_write_jpg_to_func(appendBytes, &jpeg, width, height, 3, rgbaPixels(width, height, 3).data(), 90);
    return jpeg;
}

// The offset of the first marker of a kind (its 0xFF byte).
std::size_t markerAt(const Bytes& jpeg, std::uint8_t marker)
{
    for (std::size_t at = 2; at + 4 <= jpeg.size();) {
        if (jpeg[at] != 0xFF) {
            ADD_FAILURE() << "markers lost at " << at;
            return 2;
        }
        if (jpeg[at + 1] == marker)
            return at;
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    ADD_FAILURE() << "no marker " << int(marker);
    return 2;
}

Bytes segment(std::uint8_t marker, const Bytes& body)
{
    Bytes s = {0xFF, marker, static_cast<std::uint8_t>((body.size() + 2) >> 8),
               static_cast<std::uint8_t>(body.size() + 2)};
    s.reserve(s.size() + body.size()); // spares GCC 12 a false -Warray-bounds on the insert
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

// A Huffman table segment whose 16 code counts are `counts`, followed by
// as many symbols as they add up to.
Bytes huffmanTable(const std::vector<std::uint8_t>& counts)
{
    Bytes body = {0x00}; // DC table 0
    body.insert(body.end(), counts.begin(), counts.end());
    int symbols = 0;
    for (std::uint8_t c : counts)
        symbols += c;
    for (int i = 0; i < symbols; ++i)
        body.push_back(static_cast<std::uint8_t>(i % 12));
    return segment(0xC4, body);
}

// A segment put right after the start marker (read with the header), or
// right before the scan (after the file's own tables, so it replaces them).
Bytes inserted(Bytes jpeg, const Bytes& segmentBytes, bool beforeScan)
{
    const std::size_t at = beforeScan ? markerAt(jpeg, 0xDA) : 2;
    jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(at), segmentBytes.begin(), segmentBytes.end());
    return jpeg;
}

// The largest difference of one channel between two images of one size.
int largestDifference(const image_codec::Image& a, const image_codec::Image& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : {0, 8, 16, 24})
            largest = std::max(largest, std::abs(static_cast<int>(a.pixels[i] >> shift & 0xFF) -
                                                 static_cast<int>(b.pixels[i] >> shift & 0xFF)));
    return largest;
}

// Decoders round JPEG's transforms each their own way: a few steps at most.
constexpr int kJpegRounding = 6;

struct GoodCase {
    std::string name;
    Bytes bytes;
    int width;
    int height;
    int tolerance; // 0: the same bytes as stb_image's
};

std::vector<GoodCase> goodFiles()
{
    std::vector<GoodCase> cases;
    auto png = [&](const PngForm& form) { cases.push_back({form.name, writePng(form), form.width, form.height, 0}); };
    png({"RGBA", 33, 17, PNG_COLOR_TYPE_RGB_ALPHA, 8});
    png({"RGB", 20, 9, PNG_COLOR_TYPE_RGB, 8});
    png({"RGB with a colour key", 20, 9, PNG_COLOR_TYPE_RGB, 8, false, 0, 0});
    png({"16-bit RGB with a colour key", 11, 7, PNG_COLOR_TYPE_RGB, 16, false, 0, 0});
    png({"16-bit RGBA", 13, 5, PNG_COLOR_TYPE_RGB_ALPHA, 16});
    png({"grey", 9, 9, PNG_COLOR_TYPE_GRAY, 8});
    png({"1-bit grey", 19, 3, PNG_COLOR_TYPE_GRAY, 1});
    png({"2-bit grey with a key", 19, 3, PNG_COLOR_TYPE_GRAY, 2, false, 0, 0});
    png({"4-bit grey", 19, 3, PNG_COLOR_TYPE_GRAY, 4});
    png({"16-bit grey with a key", 10, 4, PNG_COLOR_TYPE_GRAY, 16, false, 0, 0});
    png({"grey and alpha", 10, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 8});
    png({"16-bit grey and alpha", 10, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 16});
    png({"1-bit palette", 17, 5, PNG_COLOR_TYPE_PALETTE, 1, false, 2});
    png({"2-bit palette with alphas", 17, 5, PNG_COLOR_TYPE_PALETTE, 2, false, 4, 3});
    png({"4-bit palette", 17, 5, PNG_COLOR_TYPE_PALETTE, 4, false, 16});
    png({"8-bit palette with fewer alphas than colours", 30, 8, PNG_COLOR_TYPE_PALETTE, 8, false, 200, 100});
    png({"interlaced RGBA", 37, 29, PNG_COLOR_TYPE_RGB_ALPHA, 8, true});
    png({"interlaced 2-bit grey", 13, 11, PNG_COLOR_TYPE_GRAY, 2, true});
    png({"interlaced palette of 1 x 1", 1, 1, PNG_COLOR_TYPE_PALETTE, 8, true, 3, 1});
    png({"gamma 1.0, not applied", 12, 6, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, -1, true});
    png({"with a text chunk", 12, 6, PNG_COLOR_TYPE_RGB, 8, false, 0, -1, false, true});
    cases.push_back({"written as the asset tools write", stbPng(70, 31), 70, 31, 0});
    cases.push_back({"JPEG of stb_image_write", stbJpeg(45, 30), 45, 30, kJpegRounding});
    const struct {
        const char* name;
        int format, sampling, flags;
    } jpegs[] = {
        {"JPEG 4:4:4", TJPF_RGB, TJSAMP_444, 0},
        {"JPEG 4:2:0", TJPF_RGB, TJSAMP_420, 0},
        {"JPEG 4:2:2", TJPF_RGB, TJSAMP_422, 0},
        {"grey JPEG", TJPF_GRAY, TJSAMP_GRAY, 0},
        {"progressive JPEG", TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE},
        {"CMYK JPEG (stored as YCCK)", TJPF_CMYK, TJSAMP_444, 0},
    };
    for (const auto& j : jpegs)
        cases.push_back({j.name, writeJpeg(37, 21, j.format, j.sampling, j.flags), 37, 21, kJpegRounding});
    return cases;
}

TEST(ImageCodec, GoodFilesDecodeAsStbImageDecodedThem)
{
    for (const GoodCase& c : goodFiles()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        image_codec::Image ours;
        std::string error;
        ASSERT_TRUE(image_codec::decode(c.bytes.data(), c.bytes.size(), &ours, &error)) << error;
        EXPECT_EQ(ours.width, c.width);
        EXPECT_EQ(ours.height, c.height);
        image_codec::Image theirs;
        ASSERT_TRUE(decodeWithStbImage(c.bytes.data(), c.bytes.size(), &theirs));
        ASSERT_EQ(ours.pixels.size(), theirs.pixels.size());
        if (c.tolerance == 0)
            EXPECT_TRUE(ours.pixels == theirs.pixels);
        else
            EXPECT_LE(largestDifference(ours, theirs), c.tolerance);
    }
}

// Files made by the writers above, then broken as hostile or damaged files
// are: each is refused with a reason, under the sanitizers, leaking nothing.
TEST(ImageCodec, BrokenFilesAreRefusedWithAReason)
{
    const Bytes png = writePng({"base", 16, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, -1, false, true});
    const Bytes palette = writePng({"palette", 16, 8, PNG_COLOR_TYPE_PALETTE, 8, false, 4});
    const std::size_t ihdr = chunkAt(png, "IHDR");
    const std::size_t idat = chunkAt(png, "IDAT");
    const std::size_t idatEnd = idat + 8 + chunkLength(png, idat);
    const std::size_t text = chunkAt(png, "tEXt");
    // Rows of 4 grey bytes after their filter byte.
    const Bytes rows = {0, 1, 2, 3, 4, 0, 5, 6, 7, 8};
    const Bytes jpeg = writeJpeg(64, 48, TJPF_RGB, TJSAMP_420, 0);
    const Bytes progressive = writeJpeg(64, 48, TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE);
    const std::size_t sof = markerAt(jpeg, 0xC0);
    const std::size_t sos = markerAt(jpeg, 0xDA);
    // The header of its second scan: Y alone (id 1), coefficients 1 to 5 to
    // bit 2.
    const std::size_t secondScan = scanData(progressive)[1].first - 10;
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason; // the error begins with it
    };
    const Case cases[] = {
        // Checksums.
        {"header checksum wrong", edited(png, [&](Bytes& b) { b[ihdr + 8 + 13] ^= 1; }), "PNG IHDR: CRC error"},
        {"pixel data checksum wrong", edited(png, [&](Bytes& b) { b[idatEnd] ^= 0x80; }), "PNG IDAT: CRC error"},
        {"text checksum wrong", edited(png, [&](Bytes& b) { b[text + 9] ^= 1; }), "PNG tEXt: CRC error"},
        {"deflate checksum wrong", edited(png, [&](Bytes& b) {
             b[idatEnd - 1] ^= 1;
             fixCrc(b, idat);
         }),
         "PNG IDAT: incorrect data check"},
        // Sizes that lie.
        {"twice the rows the data holds", edited(png, [&](Bytes& b) {
             putBig(b, ihdr + 12, 16);
             fixCrc(b, ihdr);
         }),
         "PNG Not enough image data"},
        {"no width", edited(png, [&](Bytes& b) {
             putBig(b, ihdr + 8, 0);
             fixCrc(b, ihdr);
         }),
         "image size 0x8 outside the limits"},
        {"a width past the limits", edited(png, [&](Bytes& b) {
             putBig(b, ihdr + 8, 0x7FFFFFFFu);
             fixCrc(b, ihdr);
         }),
         "image size 2147483647x8 outside the limits"},
        {"a chunk longer than the file", edited(png, [&](Bytes& b) { putBig(b, idat, 0x10000); }),
         "PNG chunk longer than the file"},
        // Cut short.
        {"cut in the pixel data", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(idat + 20)),
         "PNG chunk longer than the file"},
        {"cut before the end chunk", Bytes(png.begin(), png.end() - 12), "PNG cut short: no end chunk"},
        {"only the signature", Bytes(png.begin(), png.begin() + 8), "PNG without a header chunk first"},
        // Malformed.
        {"4-bit RGB", edited(png, [&](Bytes& b) {
             b[ihdr + 16] = 4;
             b[ihdr + 17] = 2;
             fixCrc(b, ihdr);
         }),
         "PNG Invalid IHDR data"},
        {"interlace method 2", pngOfRows(4, 2, 8, 0, rows, 2), "PNG Invalid IHDR data"},
        {"a filter that does not exist", pngOfRows(4, 2, 8, 0, {0, 1, 2, 3, 4, 7, 5, 6, 7, 8}),
         "PNG bad adaptive filter value"},
        {"pixel data that does not inflate", edited(png, [&](Bytes& b) {
             for (std::size_t i = idat + 10; i < idatEnd; ++i)
                 b[i] = static_cast<std::uint8_t>(noise(static_cast<std::uint32_t>(i), 0, 0));
             fixCrc(b, idat);
         }),
         "PNG IDAT: invalid"},
        {"palette image without its palette", edited(palette, [&](Bytes& b) {
             const std::size_t plte = chunkAt(b, "PLTE");
             b.erase(b.begin() + static_cast<std::ptrdiff_t>(plte),
                     b.begin() + static_cast<std::ptrdiff_t>(plte + 12 + chunkLength(b, plte)));
         }),
         "PNG IDAT: Missing PLTE before IDAT"},
        {"an unknown chunk that must be understood", edited(png, [&](Bytes& b) {
             const Bytes unknown = chunk("QORZ", {1, 2, 3});
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(idat), unknown.begin(), unknown.end());
         }),
         "PNG QORZ: unhandled critical chunk"},
        // JPEG.
        {"JPEG cut in its pixel data", cut(jpeg, sos + (jpeg.size() - sos) / 2), "JPEG cut short: no end marker"},
        {"JPEG cut in its pixel data, an end marker after",
         cut(jpeg, sos + (jpeg.size() - sos) / 2, true), "JPEG Corrupt JPEG data: premature end of data segment"},
        {"progressive JPEG cut short", cut(progressive, progressive.size() * 2 / 3), "JPEG cut short: no end marker"},
        {"progressive JPEG cut in a segment between scans", cut(progressive, secondScan + 3),
         "JPEG cut short: no end marker"},
        {"a later scan of a component the frame lacks", edited(progressive, [&](Bytes& b) { b[secondScan + 5] = 9; }),
         "JPEG Invalid component ID 9 in SOS"},
        {"a later scan's header of the wrong length", edited(progressive, [&](Bytes& b) { b[secondScan + 3] += 2; }),
         "JPEG Bogus marker length"},
        {"a later scan refining bits never sent", edited(progressive, [&](Bytes& b) { b[secondScan + 9] = 0x32; }),
         "JPEG Inconsistent progression sequence for component 0 coefficient 1"},
        {"a stray byte between segments", edited(progressive, [&](Bytes& b) {
             const Bytes strayAfterComment = {0xFF, 0xFE, 0x00, 0x03, 'c', 0x00};
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(secondScan), strayAfterComment.begin(),
                      strayAfterComment.end());
         }),
         "JPEG bytes out of place between segments"},
        {"JPEG of its start marker only", Bytes(jpeg.begin(), jpeg.begin() + 3), "image size 0x0 outside the limits"},
        {"JPEG cut before its pixel data", Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(sos)),
         "JPEG Invalid JPEG file structure: missing SOS marker"},
        {"Huffman table of more than 256 codes",
         inserted(jpeg, huffmanTable({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 45, 255}), false),
         "JPEG Bogus Huffman table definition"},
        {"Huffman table of more codes than its lengths allow",
         inserted(jpeg, huffmanTable({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true),
         "JPEG Bogus Huffman table definition"},
        {"JPEG of 20000 x 20000", edited(jpeg, [&](Bytes& b) {
             b[sof + 5] = b[sof + 7] = 0x4E;
             b[sof + 6] = b[sof + 8] = 0x20;
         }),
         "image size 20000x20000 outside the limits"},
        {"JPEG of 65535 x 65535", edited(jpeg, [&](Bytes& b) {
             b[sof + 5] = b[sof + 6] = b[sof + 7] = b[sof + 8] = 0xFF;
         }),
         "JPEG Maximum supported image dimension is 65500 pixels"},
        {"JPEG without rows", edited(jpeg, [&](Bytes& b) { b[sof + 5] = b[sof + 6] = 0; }), "JPEG Empty JPEG image"},
        {"12-bit JPEG", edited(jpeg, [&](Bytes& b) { b[sof + 4] = 12; }), "JPEG Unsupported JPEG data precision 12"},
        {"a marker inside the pixel data", edited(jpeg, [&](Bytes& b) {
             const std::size_t data = sos + 2 + (static_cast<std::size_t>(b[sos + 2]) << 8 | b[sos + 3]);
             b[data + 40] = 0xFF;
             b[data + 41] = 0xD5;
         }),
         "JPEG Corrupt JPEG data"},
        // Neither.
        {"nothing", {}, "no image data"},
        {"a byte", {0x89}, "unknown image format"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "unknown image format"},
        {"GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}, "unknown image format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image_codec::Image image;
        std::string error;
        EXPECT_FALSE(image_codec::decode(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(), &image, &error));
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << "[" << error << "]";
    }
}

// A progressive JPEG whose scans repeat without end costs the decoder time
// for each: past a few hundred the file is refused.
TEST(ImageCodec, AJpegOfEndlessScansIsRefused)
{
    const Bytes jpeg = writeJpeg(16, 16, TJPF_GRAY, TJSAMP_GRAY, TJFLAG_PROGRESSIVE);
    // The last scan (before the end marker) again and again.
    std::size_t last = 0;
    for (std::size_t at = 0; at + 1 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA)
            last = at;
    ASSERT_NE(last, 0u);
    Bytes repeated(jpeg.begin(), jpeg.end() - 2);
    for (int i = 0; i < 600; ++i)
        repeated.insert(repeated.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(last), jpeg.end() - 2);
    repeated.insert(repeated.end(), {0xFF, 0xD9});
    image_codec::Image image;
    std::string error;
    EXPECT_FALSE(image_codec::decode(repeated.data(), repeated.size(), &image, &error));
    EXPECT_EQ(error.rfind("JPEG ", 0), 0u) << error;
}

// ---- The libjpeg API itself: a reference decode and a writer of scan scripts ----

// The rows as the libjpeg API gives them with its defaults: R, G, B (or C,
// M, Y, K of an Adobe file, 255 = no ink). Empty when libjpeg refuses.
struct LibjpegRows {
    int width = 0;
    int height = 0;
    int channels = 0;
    Bytes samples;
};

bool libjpegRead(jpeg_decompress_struct& info, LibjpegErrors& errors, const Bytes& file, LibjpegRows* out)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    out->channels = info.output_components;
    out->samples.resize(static_cast<std::size_t>(out->width) * out->height * out->channels);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &out->samples[static_cast<std::size_t>(info.output_scanline) * out->width * out->channels];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

// In the codec's form: A8R8G8B8 words, CMYK as stb_image shows it (each
// colour times K, rounded).
image_codec::Image libjpegDecode(const Bytes& file, std::string* error)
{
    jpeg_decompress_struct info{};
    LibjpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = libjpegFailed;
    LibjpegRows rows;
    const bool read = libjpegRead(info, errors, file, &rows);
    jpeg_destroy_decompress(&info);
    image_codec::Image image;
    if (!read) {
        *error = errors.message;
        return image;
    }
    image.width = rows.width;
    image.height = rows.height;
    const auto blend = [](unsigned colour, unsigned black) {
        const unsigned t = colour * black + 128;
        return static_cast<std::uint32_t>((t + (t >> 8)) >> 8);
    };
    for (std::size_t i = 0; i < rows.samples.size(); i += rows.channels) {
        const std::uint8_t* p = &rows.samples[i];
        image.pixels.push_back(rows.channels == 4
                                   ? 0xFF000000u | blend(p[0], p[3]) << 16 | blend(p[1], p[3]) << 8 | blend(p[2], p[3])
                                   : 0xFF000000u | static_cast<std::uint32_t>(p[0]) << 16 |
                                         static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
    }
    return image;
}

Bytes libjpegWriteFile(const JpegForm& form)
{
    std::string error;
    Bytes out = libjpegFile(form, &error);
    EXPECT_FALSE(out.empty()) << error;
    return out;
}

Bytes fixture(const char* name)
{
    std::ifstream in(std::string("fixtures/jpeg/") + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every sampling layout decodes, byte for byte as the libjpeg API decodes it
// (and within rounding of stb_image, a decoder of its own, where it reads
// the file): those TurboJPEG names, those it has no name for (made by
// ImageMagick), arithmetic coding, restart markers, a sequential scan per
// component.
TEST(ImageCodec, JpegsOfEverySamplingDecodeAsTheLibjpegApiDecodesThem)
{
    const std::vector<ScanStep> progression = {{-1, 0, 0, 0, 1}, {0, 1, 5, 0, 2}, {0, 6, 63, 0, 2},
                                               {0, 1, 63, 2, 1}, {-1, 0, 0, 1, 0}, {0, 1, 63, 1, 0}};
    const struct {
        const char* name;
        Bytes bytes;
        bool stbReads;
    } cases[] = {
        {"4:4:4", writeJpeg(37, 21, TJPF_RGB, TJSAMP_444, 0), true},
        {"4:2:0", writeJpeg(37, 21, TJPF_RGB, TJSAMP_420, 0), true},
        {"4:2:2", writeJpeg(37, 21, TJPF_RGB, TJSAMP_422, 0), true},
        {"4:4:0", writeJpeg(37, 21, TJPF_RGB, TJSAMP_440, 0), true},
        {"4:1:1", writeJpeg(37, 21, TJPF_RGB, TJSAMP_411, 0), true},
        {"grey", writeJpeg(37, 21, TJPF_GRAY, TJSAMP_GRAY, 0), true},
        {"progressive 4:2:0", writeJpeg(37, 21, TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE), true},
        {"CMYK stored as YCCK", writeJpeg(37, 21, TJPF_CMYK, TJSAMP_420, 0), true},
        {"Y 2x2, Cb 2x1, Cr 1x2", fixture("y2x2_cb2x1_cr1x2.jpg"), true},
        {"4:1:0 (Y 4x2)", fixture("y4x2_410.jpg"), true},
        {"Y 3x1", fixture("y3x1.jpg"), true},
        {"Cb 2x2 over Y 1x1", fixture("cb2x2.jpg"), true},
        {"progressive Y 3x1", fixture("y3x1_progressive.jpg"), true},
        {"Adobe CMYK, C 2x2", fixture("cmyk_c2x2.jpg"), true},
        {"arithmetic", libjpegWriteFile({37, 21, 3, true}), false},
        {"arithmetic progressive", libjpegWriteFile({37, 21, 1, true, progression}), false},
        // Restart markers inside the scans' data, and sequential scans of
        // one component each.
        {"restart markers", libjpegWriteFile({.width = 37, .height = 21, .components = 3, .restartInterval = 1}),
         true},
        {"progressive with restart markers",
         libjpegWriteFile({.width = 37, .height = 21, .components = 3, .progressive = true, .restartInterval = 2}),
         true},
        {"arithmetic with restart markers",
         libjpegWriteFile({.width = 37, .height = 21, .components = 3, .arithmetic = true, .restartInterval = 1}),
         false},
        {"sequential, a scan per component",
         libjpegWriteFile({37, 21, 3, false, {{0, 0, 63, 0, 0}, {1, 0, 63, 0, 0}, {2, 0, 63, 0, 0}}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        std::string error;
        const image_codec::Image expected = libjpegDecode(c.bytes, &error);
        ASSERT_EQ(expected.width, 37) << error;
        image_codec::Image ours;
        ASSERT_TRUE(image_codec::decode(c.bytes.data(), c.bytes.size(), &ours, &error)) << error;
        EXPECT_EQ(ours.width, expected.width);
        EXPECT_EQ(ours.height, expected.height);
        EXPECT_TRUE(ours.pixels == expected.pixels);
        image_codec::Image stb;
        if (c.stbReads && decodeWithStbImage(c.bytes.data(), c.bytes.size(), &stb)) {
            ASSERT_EQ(stb.pixels.size(), ours.pixels.size());
            // stb_image upsamples uncommon factors by repeating samples.
            EXPECT_LE(largestDifference(ours, stb), 48);
        } else {
            EXPECT_FALSE(c.stbReads) << "stb_image reads this layout";
        }
    }
}

// Files whose data can't hold the picture they declare are refused before
// anything of its size is allocated or decoded, and the image is left
// empty: files cut short (a JPEG without its end marker, a PNG whose pixel
// stream ends or stops before its rows), and entropy data too short for the
// bits its scans' blocks take at least. Sizes edited into small files, and
// cuts of large flat ones.
TEST(ImageCodec, FilesThatCannotHoldTheirSizeAreRefusedBeforeDecoding)
{
    const char* const cutShort = "JPEG cut short: no end marker";
    const char* const tooShort = "JPEG pixel data smaller than its size needs";
    const char* const pngTooShort = "PNG pixel data smaller than its size needs";
    const Bytes arithmeticGrey = libjpegWriteFile({.width = 64, .height = 64, .components = 1, .arithmetic = true});
    const Bytes arithmeticColour =
        libjpegWriteFile({.width = 64, .height = 64, .components = 3, .arithmetic = true, .flat = 37});
    const Bytes arithmeticProgressive = libjpegWriteFile(
        {.width = 64, .height = 64, .components = 3, .arithmetic = true, .progressive = true, .flat = 37});
    // 4096 x 4096 grey, 2 bits a block: the fewest Huffman coding takes;
    // with the standard tables, 6.
    const Bytes flat = libjpegWriteFile({.width = 4096, .height = 4096, .components = 1, .flat = 128, .optimized = true});
    const Bytes standard = writeJpeg(4096, 4096, TJPF_GRAY, TJSAMP_GRAY, 0, 85, 128);
    const auto standardData = scanData(standard)[0];
    // Scans: DC, three of AC, DC refined a bit (1 bit a block), AC refined.
    const Bytes flatProgressive =
        libjpegWriteFile({.width = 4096, .height = 4096, .components = 1, .progressive = true, .flat = 128});
    const auto flatData = scanData(flat)[0];
    const auto dcRefined = scanData(flatProgressive)[4];
    // As the first scan's header reads: 4096 x 4096, the data cut
    // `entropyBytes` after it, and an end marker after that.
    const auto lying = [](const Bytes& jpeg, std::size_t entropyBytes) {
        const Bytes big = sized(jpeg, 4096, 4096);
        const std::size_t data = scanData(big)[0].first;
        return data + entropyBytes < big.size() ? cut(big, data + entropyBytes, true) : big;
    };
    // Rows of 1024 bytes of which the stream holds only half.
    const Bytes halfRows = sparseRows(1024, 512, 4);
    // 1-bit rows of 16384 pixels, the stream 2 KB and 300 rows long.
    const Bytes fewRows = sparseRows(2048, 300, 3);
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"arithmetic 4096 x 4096 grey, cut after its scan header",
         cut(sized(arithmeticGrey, 4096, 4096), scanData(arithmeticGrey)[0].first), cutShort},
        {"arithmetic 4096 x 4096 colour, 2 bytes of its data",
         cut(sized(arithmeticColour, 4096, 4096), scanData(arithmeticColour)[0].first + 2), cutShort},
        {"arithmetic progressive 4096 x 4096, cut in its first scan",
         cut(sized(arithmeticProgressive, 4096, 4096), scanData(arithmeticProgressive)[0].first + 1), cutShort},
        {"arithmetic 8192 x 1833, without its end marker",
         cut(sized(arithmeticGrey, 8192, 1833), scanData(arithmeticGrey)[0].second), cutShort},
        {"arithmetic progressive 8224 x 1792, cut after 3 scans",
         cut(sized(arithmeticProgressive, 8224, 1792), scanData(arithmeticProgressive)[2].second), cutShort},
        {"Huffman progressive 4096 x 4096 holding its DC scan only",
         cut(flatProgressive, scanData(flatProgressive)[0].second), cutShort},
        {"Huffman 4096 x 4096 cut to half its data", cut(standard, (standardData.first + standardData.second) / 2),
         cutShort},
        {"Huffman 4096 x 4096, half its data and an end marker",
         cut(flat, (flatData.first + flatData.second) / 2, true), tooShort},
        {"Huffman progressive 4096 x 4096, its DC refined over half the blocks, and an end marker",
         cut(flatProgressive, (dcRefined.first + dcRefined.second) / 2, true), tooShort},
        {"baseline 4:2:0 claiming 4096 x 4096, cut", lying(writeJpeg(64, 48, TJPF_RGB, TJSAMP_420, 0), 100), tooShort},
        {"baseline grey claiming 4096 x 4096, whole", lying(writeJpeg(64, 48, TJPF_GRAY, TJSAMP_GRAY, 0), 100000),
         tooShort},
        {"CMYK claiming 4096 x 4096, cut", lying(writeJpeg(64, 48, TJPF_CMYK, TJSAMP_444, 0), 100), tooShort},
        {"progressive claiming 4096 x 4096, whole",
         lying(writeJpeg(64, 48, TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE), 100000), tooShort},
        {"PNG whose stream ends after half its rows", pngOfStream(1024, 1024, 8, 0, deflated(halfRows)), pngTooShort},
        {"PNG whose stream stops after half its rows", pngOfStream(1024, 1024, 8, 0, deflated(halfRows, false)),
         pngTooShort},
        {"1-bit PNG of 16384 x 1024 in 2 KB, its stream ending early",
         pngOfStream(16384, 1024, 1, 0, deflated(fewRows)), pngTooShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        image_codec::Image image;
        image.width = 2;
        image.height = 1;
        image.pixels = {1, 2};
        std::string error;
        EXPECT_FALSE(image_codec::decode(c.bytes.data(), c.bytes.size(), &image, &error));
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
    // Other formats refused leave the image empty too.
    const Bytes png = writePng({"base", 16, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8});
    const Bytes cutPng(png.begin(), png.end() - 12);
    image_codec::Image image;
    image.pixels = {1};
    std::string error;
    EXPECT_FALSE(image_codec::decode(cutPng.data(), cutPng.size(), &image, &error));
    EXPECT_TRUE(image.pixels.empty());
}

// A flat picture of `width` x `height`, every sample byte `fill`, written by
// libpng at its best compression.
Bytes flatPng(int width, int height, int colour, int depth, bool interlaced, std::uint8_t fill)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const Bytes row((static_cast<std::size_t>(width) * channelsOf(colour) * depth + 7) / 8, fill);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write a flat picture";
        return {};
    }
    png_set_write_fn(png, &out, appendPng, flushPng);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, depth, colour, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Flat pictures, which real encoders make smallest, are no lie and still
// decode: at the largest sizes where they meet the bounds (2 bits a block of
// Huffman-coded JPEG, 1 of a progressive DC scan, a few bytes of
// arithmetic-coded JPEG for the whole picture, a thousandth of the rows of
// a PNG), and as the other writers make them.
TEST(ImageCodec, FlatPicturesOfTheLargestSizesStillDecode)
{
    const auto stbFlat = [](bool jpeg) {
        Bytes file;
        const Bytes pixels(1024u * 1024u * 4u, 0x5A);
        if (jpeg)
            stbi_write_jpg_to_func(appendBytes, &file, 1024, 1024, 4, pixels.data(), 90);
        else
            stbi_write_png_to_func(appendBytes, &file, 1024, 1024, 4, pixels.data(), 1024 * 4);
        return file;
    };
    const struct {
        const char* name;
        Bytes bytes;
        int width, height;
        std::uint32_t pixel;
        int tolerance;
    } cases[] = {
        {"libjpeg-turbo grey, its own tables: 2 bits a block",
         libjpegWriteFile({.width = 4096, .height = 4096, .components = 1, .flat = 128, .optimized = true}), 4096,
         4096, 0xFF808080u, 0},
        {"libjpeg-turbo progressive grey",
         libjpegWriteFile({.width = 4096, .height = 4096, .components = 1, .progressive = true, .flat = 128}), 4096,
         4096, 0xFF808080u, 0},
        {"libjpeg-turbo arithmetic colour",
         libjpegWriteFile({.width = 4096, .height = 4096, .components = 3, .arithmetic = true, .flat = 37}), 4096,
         4096, 0xFF252525u, 2},
        {"libjpeg-turbo arithmetic progressive colour",
         libjpegWriteFile(
             {.width = 1024, .height = 1024, .components = 3, .arithmetic = true, .progressive = true, .flat = 200}),
         1024, 1024, 0xFFC8C8C8u, 2},
        {"TurboJPEG progressive 4:2:0", writeJpeg(1024, 1024, TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE, 85, 37), 1024,
         1024, 0xFF252525u, 2},
        {"stb_image_write JPEG", stbFlat(true), 1024, 1024, 0xFF5A5A5Au, 2},
        {"libpng RGBA", flatPng(4096, 4096, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0x5A), 4096, 4096, 0x5A5A5A5Au, 0},
        {"libpng 1-bit grey of 16384 x 1024", flatPng(16384, 1024, PNG_COLOR_TYPE_GRAY, 1, false, 0xFF), 16384, 1024,
         0xFFFFFFFFu, 0},
        {"libpng interlaced RGBA", flatPng(1024, 1024, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 0x5A), 1024, 1024,
         0x5A5A5A5Au, 0},
        {"stb_image_write PNG", stbFlat(false), 1024, 1024, 0x5A5A5A5Au, 0},
        {"the tests' own PNG writer", pngOfRows(1024, 1024, 8, 0, Bytes(1024u * 1025u, 0)), 1024, 1024, 0xFF000000u,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        image_codec::Image image;
        std::string error;
        ASSERT_TRUE(image_codec::decode(c.bytes.data(), c.bytes.size(), &image, &error)) << error;
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        // The first, middle and last pixels: the data's start, middle and end.
        for (std::size_t i : {std::size_t{0}, image.pixels.size() / 2, image.pixels.size() - 1})
            for (int shift : {0, 8, 16, 24})
                EXPECT_LE(std::abs(static_cast<int>(image.pixels[i] >> shift & 0xFF) -
                                   static_cast<int>(c.pixel >> shift & 0xFF)),
                          c.tolerance)
                    << i;
    }
}

// A PNG's pixels need none of its text or profile chunks: compressed text,
// however much it inflates to, is skipped uninflated (its checksums still
// checked), so a small file of many such chunks costs what its pixels cost.
TEST(ImageCodec, APngsCompressedTextIsNeverInflated)
{
    // The count sees libpng's inflating: a plain file inflates its rows.
    const Bytes plain = writePng({"plain", 64, 64, PNG_COLOR_TYPE_RGB_ALPHA, 8});
    image_codec::Image image;
    std::string error;
    bytesInflated = 0;
    ASSERT_TRUE(image_codec::decode(plain.data(), plain.size(), &image, &error)) << error;
    ASSERT_GE(bytesInflated.load(), 64u * (1 + 64 * 4));
    const auto texts = [](int compression) {
        return writePng({.name = "texts", .width = 1, .height = 1, .colour = PNG_COLOR_TYPE_GRAY, .depth = 8,
                         .compressedTexts = 40, .textCompression = compression, .textBytes = 2u << 20});
    };
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"40 zTXt chunks of 2 MB", texts(PNG_TEXT_COMPRESSION_zTXt)},
        {"40 compressed iTXt chunks of 2 MB", texts(PNG_ITXT_COMPRESSION_zTXt)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 200000u);
        bytesInflated = 0;
        ASSERT_TRUE(image_codec::decode(c.bytes.data(), c.bytes.size(), &image, &error)) << error;
        EXPECT_LE(bytesInflated.load(), 64u);
        image_codec::Image theirs;
        ASSERT_TRUE(decodeWithStbImage(c.bytes.data(), c.bytes.size(), &theirs));
        EXPECT_TRUE(image.pixels == theirs.pixels);
    }
}

// A progressive file may send each coefficient of each component once, then
// refine it a bit at a time. Real files split into single coefficient
// bands, 64 scans of a grey picture in either order, are read; a band sent
// again is refused at once, and so are scans that together walk each block
// more than once per band (64 times), however they keep the order.
TEST(ImageCodec, AJpegsScansAreHeldToItsBands)
{
    // A DC scan, then a scan for each AC coefficient of each of `components`,
    // from the first or the last, to bit `al`.
    const auto bands = [](int components, bool fromLast, int al) {
        std::vector<ScanStep> steps = {{-1, 0, 0, 0, al}};
        for (int c = 0; c < components; ++c)
            for (int k = 1; k < 64; ++k)
                steps.push_back({c, fromLast ? 64 - k : k, fromLast ? 64 - k : k, 0, al});
        return steps;
    };
    // Each band to bit 1, then each refined to bit 0: 128 walks.
    std::vector<ScanStep> refined = bands(1, false, 1);
    refined.push_back({-1, 0, 0, 1, 0});
    for (int k = 1; k < 64; ++k)
        refined.push_back({0, k, k, 1, 0});
    // A DC scan, then the same full AC scan `repeats` times.
    const auto repeated = [](bool arithmetic, int components, int repeats) {
        const Bytes jpeg = libjpegWriteFile({40, 40, components, arithmetic, {{-1, 0, 0, 0, 0}, {0, 1, 63, 0, 0}}});
        std::size_t last = 0;
        for (std::size_t at = 0; at + 1 < jpeg.size(); ++at)
            if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA)
                last = at;
        Bytes out(jpeg.begin(), jpeg.end() - 2);
        for (int i = 1; i < repeats; ++i)
            out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(last), jpeg.end() - 2);
        out.insert(out.end(), {0xFF, 0xD9});
        return out;
    };
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason; // null: read
    } cases[] = {
        {"Huffman grey, 64 bands in order", libjpegWriteFile({40, 40, 1, false, bands(1, false, 0)}), nullptr},
        {"Huffman grey, 64 bands, AC from the last", libjpegWriteFile({40, 40, 1, false, bands(1, true, 0)}), nullptr},
        {"arithmetic grey, 64 bands in order", libjpegWriteFile({40, 40, 1, true, bands(1, false, 0)}), nullptr},
        {"arithmetic grey, 64 bands, AC from the last", libjpegWriteFile({40, 40, 1, true, bands(1, true, 0)}),
         nullptr},
        {"Huffman colour, 64 bands of each component", libjpegWriteFile({40, 40, 3, false, bands(3, false, 0)}),
         nullptr},
        {"arithmetic grey, its AC band sent twice", repeated(true, 1, 2), "JPEG of more scans than its size allows (3)"},
        {"Huffman grey, its AC band sent 150 times", repeated(false, 1, 150),
         "JPEG of more scans than its size allows (3)"},
        {"arithmetic colour, Y's AC band sent twice", repeated(true, 3, 2),
         "JPEG of more scans than its size allows (3)"},
        {"Huffman grey, 64 bands, each refined", libjpegWriteFile({40, 40, 1, false, refined}),
         "JPEG of more scans than its size allows (65)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const image_codec::Image expected = libjpegDecode(c.bytes, &error);
        ASSERT_EQ(expected.width, 40) << "libjpeg itself reads the file: " << error;
        image_codec::Image image;
        const bool read = image_codec::decode(c.bytes.data(), c.bytes.size(), &image, &error);
        if (c.reason == nullptr) {
            EXPECT_TRUE(read) << error;
            EXPECT_TRUE(image.pixels == expected.pixels);
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(error, c.reason);
        }
    }
}

// A palette index past the palette reads as black, not as whatever memory
// lies after the palette.
TEST(ImageCodec, OddButReadableFilesHaveADefinedResult)
{
    Bytes png = pngOfRows(3, 1, 8, 3, {0, 0, 1, 200});
    const Bytes plte = chunk("PLTE", {10, 20, 30, 40, 50, 60});
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(chunkAt(png, "IDAT")), plte.begin(), plte.end());
    image_codec::Image image;
    std::string error;
    ASSERT_TRUE(image_codec::decode(png.data(), png.size(), &image, &error)) << error;
    ASSERT_EQ(image.pixels.size(), 3u);
    EXPECT_EQ(image.pixels[0], 0xFF0A141Eu);
    EXPECT_EQ(image.pixels[1], 0xFF28323Cu);
    EXPECT_EQ(image.pixels[2], 0xFF000000u);
}

// Several threads decode good and broken files at once, each getting what
// one thread alone gets: the readers' error jumps stay on their own thread.
TEST(ImageCodec, ThreadsDecodeAtOnce)
{
    std::vector<Bytes> files;
    for (const GoodCase& c : goodFiles())
        files.push_back(c.bytes);
    // Each broken where the libraries themselves find it: a PNG's pixel
    // data checksum, a JPEG cut in its pixel data.
    const std::size_t good = files.size();
    for (std::size_t i = 0; i < good; ++i) {
        Bytes broken = files[i];
        if (broken[0] == 0x89) {
            const std::size_t idat = chunkAt(broken, "IDAT");
            broken[idat + 8 + chunkLength(broken, idat)] ^= 0x80;
        } else {
            broken.resize(broken.size() - 20);
        }
        files.push_back(broken);
    }
    std::vector<std::uint32_t> expected(files.size());
    auto checksum = [&](const Bytes& file) -> std::uint32_t {
        image_codec::Image image;
        std::string error;
        if (!image_codec::decode(file.data(), file.size(), &image, &error))
            return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(error.data()),
                                                    static_cast<uInt>(error.size())));
        return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(image.pixels.data()),
                                                static_cast<uInt>(image.pixels.size() * 4)));
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        expected[i] = checksum(files[i]);
        image_codec::Image image;
        std::string error;
        EXPECT_EQ(image_codec::decode(files[i].data(), files[i].size(), &image, &error), i < good) << i << error;
    }
    constexpr int kThreads = 4;
    std::vector<std::vector<std::uint32_t>> seen(kThreads, std::vector<std::uint32_t>(files.size()));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (std::size_t k = 0; k < files.size(); ++k) {
                    const std::size_t i = (k + static_cast<std::size_t>(t) * 7) % files.size();
                    seen[t][i] = checksum(files[i]);
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(seen[t], expected) << "thread " << t;
}

// Every image of the bundled install decodes to the bytes stb_image gave
// the game before (JPEGs within the rounding of their transforms).
TEST(ImageCodec, EveryBundledImageDecodesAsBefore)
{
    int images = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("../data")) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int w = 0, h = 0, n = 0;
        if (!stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n))
            continue;
        SCOPED_TRACE(entry.path().string());
        ++images;
        image_codec::Image ours;
        image_codec::Image theirs;
        std::string error;
        ASSERT_TRUE(image_codec::decode(file.data(), file.size(), &ours, &error)) << error;
        ASSERT_TRUE(decodeWithStbImage(file.data(), file.size(), &theirs));
        ASSERT_EQ(ours.width, theirs.width);
        ASSERT_EQ(ours.height, theirs.height);
        if (file.size() > 2 && file[0] == 0xFF && file[1] == 0xD8)
            EXPECT_LE(largestDifference(ours, theirs), kJpegRounding);
        else
            EXPECT_TRUE(ours.pixels == theirs.pixels);
    }
    EXPECT_GT(images, 100);
}

} // namespace
