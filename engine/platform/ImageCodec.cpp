#include "ImageCodec.h"

#include "ImageLimits.h"

#include <png.h>
// jpeglib.h uses FILE and size_t without including their headers.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

// stb_image reads only the formats no library here does, and holds no
// other parser: its own copy, private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS qor::MAX_IMAGE_SIDE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <bit>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace image_codec {
namespace {

// Pixels are written as bytes B, G, R, A: ARGB words on this machine.
static_assert(std::endian::native == std::endian::little);

std::uint32_t readU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void putU16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void putU32(std::uint8_t* p, std::uint32_t v)
{
    putU16(p, v);
    putU16(p + 2, v >> 16);
}

void allocatePixels(Image* out, int width, int height)
{
    out->width = width;
    out->height = height;
    out->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

// libpng reports an error by a long jump back to the function that set it:
// the functions below that set one hold no object with a destructor, and
// the reader's structs are freed by PngReader's owner.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    char message[160] = {};

    PngReader(const std::uint8_t* data, std::size_t length) : bytes(data), size(length) {}
    ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
};

void pngError(png_structp png, png_const_charp message)
{
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "PNG %s", message);
    png_longjmp(png, 1);
}

// Warnings are about ancillary data the pixels do without.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep to, std::size_t count)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->at)
        png_error(png, "cut short");
    std::memcpy(to, reader->bytes + reader->at, count);
    reader->at += count;
}

// Reads up to the pixels and asks for 8-bit B, G, R, A whatever the file
// holds, as stb_image gave them: 16-bit samples keep their high byte, low
// grey depths are scaled to 0-255, the transparent colour becomes alpha 0.
// No gamma or colour profile is applied.
bool readPngHeader(PngReader& r)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_set_read_fn(r.png, &r, pngRead);
    png_set_crc_action(r.png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_user_limits(r.png, qor::MAX_IMAGE_SIDE, qor::MAX_IMAGE_SIDE);
    png_read_info(r.png, r.info);
    const int colour = png_get_color_type(r.png, r.info);
    const int depth = png_get_bit_depth(r.png, r.info);
    if (colour == PNG_COLOR_TYPE_PALETTE || depth < 8 || png_get_valid(r.png, r.info, PNG_INFO_tRNS))
        png_set_expand(r.png);
    if (depth == 16)
        png_set_strip_16(r.png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(r.png);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    return true;
}

bool readPngRows(PngReader& r, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_read_image(r.png, rows);
    png_read_end(r.png, nullptr);
    return true;
}

bool decodePng(const std::uint8_t* bytes, std::size_t size, Image* out, std::string* error)
{
    std::uint32_t declaredWidth = 0;
    std::uint32_t declaredHeight = 0;
    if (!qor::readPngSize(bytes, size, &declaredWidth, &declaredHeight)) {
        *error = "PNG without a header chunk first";
        return false;
    }
    if (!qor::checkImageLimits(bytes, size, declaredWidth, declaredHeight, error))
        return false;
    PngReader reader(bytes, size);
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, pngError, pngWarning);
    if (reader.png != nullptr)
        reader.info = png_create_info_struct(reader.png);
    if (reader.info == nullptr) {
        *error = "PNG reader not available";
        return false;
    }
    if (!readPngHeader(reader)) {
        *error = reader.message;
        return false;
    }
    const png_uint_32 width = png_get_image_width(reader.png, reader.info);
    const png_uint_32 height = png_get_image_height(reader.png, reader.info);
    if (width != declaredWidth || height != declaredHeight ||
        png_get_rowbytes(reader.png, reader.info) != static_cast<std::size_t>(width) * 4) {
        *error = "PNG pixel format not read";
        return false;
    }
    allocatePixels(out, static_cast<int>(width), static_cast<int>(height));
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(out->pixels.data() + static_cast<std::size_t>(y) * width);
    if (!readPngRows(reader, rows.data())) {
        *error = reader.message;
        return false;
    }
    return true;
}

// libjpeg reports an error by a long jump as libpng does: the functions that
// set one hold no object with a destructor, and JpegReader's owner destroys
// the decompressor.
struct JpegReader {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    bool created = false;
    // Warnings met while the header is read are held until the size is
    // checked (a file of tables only reads as 0 x 0 whatever they say);
    // once decoding starts the first one refuses the file.
    bool warningsRefuse = false;
    bool warned = false;
    int scansCounted = 0;
    std::uint64_t blocksVisited = 0;
    std::uint64_t blockLimit = 0;
    char message[JMSG_LENGTH_MAX + 8] = {};

    JpegReader() = default;
    ~JpegReader()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
};

JpegReader& jpegReaderOf(j_common_ptr info)
{
    return *static_cast<JpegReader*>(info->client_data);
}

void jpegKeepMessage(j_common_ptr info)
{
    JpegReader& r = jpegReaderOf(info);
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    std::snprintf(r.message, sizeof r.message, "JPEG %s", text);
}

[[noreturn]] void jpegError(j_common_ptr info)
{
    jpegKeepMessage(info);
    std::longjmp(jpegReaderOf(info).jump, 1);
}

// Level -1 is a warning (data cut short, bytes out of place); the rest are
// traces, which say nothing here.
void jpegMessage(j_common_ptr info, int level)
{
    JpegReader& r = jpegReaderOf(info);
    if (level >= 0 || r.warned)
        return;
    r.warned = true;
    jpegKeepMessage(info);
    if (r.warningsRefuse)
        std::longjmp(r.jump, 1);
}

// Every block of every component, counted as a scan holding all of it
// walks them (whole MCUs).
std::uint64_t jpegBlocks(const jpeg_decompress_struct& info)
{
    std::uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& comp = info.comp_info[c];
        const auto roundUp = [](std::uint64_t n, int factor) { return (n + factor - 1) / factor * factor; };
        blocks += roundUp(comp.width_in_blocks, comp.h_samp_factor) * roundUp(comp.height_in_blocks, comp.v_samp_factor);
    }
    return blocks;
}

// Each scan of a progressive or multi-scan file walks every block of its
// components, whatever few bytes it holds (an arithmetic-coded scan of a
// flat image is a few bytes), so the scans together may walk each block a
// bounded number of times: past that the file is refused before the next
// scan is read. Real encoders walk each block 4 to 10 times.
constexpr std::uint64_t kJpegBlockWalks = 32;

void jpegProgress(j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    JpegReader& r = jpegReaderOf(common);
    if (info->input_scan_number == r.scansCounted)
        return;
    r.scansCounted = info->input_scan_number;
    r.blocksVisited += static_cast<std::uint64_t>(info->MCUs_per_row) * info->MCU_rows_in_scan * info->blocks_in_MCU;
    if (r.blocksVisited > r.blockLimit) {
        std::snprintf(r.message, sizeof r.message, "JPEG of more scans than its size allows (%d)",
                      info->input_scan_number);
        std::longjmp(r.jump, 1);
    }
}

bool readJpegHeader(JpegReader& r, const std::uint8_t* bytes, std::size_t size)
{
    if (setjmp(r.jump))
        return false;
    r.info.err = jpeg_std_error(&r.errors);
    r.errors.error_exit = jpegError;
    r.errors.emit_message = jpegMessage;
    r.info.client_data = &r;
    jpeg_create_decompress(&r.info);
    r.created = true;
    jpeg_mem_src(&r.info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&r.info, FALSE);
    return true;
}

// The entropy-coded bytes after the first scan's header must hold the bits
// that scan needs at least: a Huffman-coded block of a sequential scan
// takes at least 2 (its DC code and an end-of-block or AC code), one of a
// progressive file's first scan, its DC scan (anything else first is refused
// as out of order), at least 1. Arithmetic coding can take less than a bit
// a block: its files are held by the scans' walks only.
bool jpegDataHoldsFirstScan(const jpeg_decompress_struct& info)
{
    if (info.arith_code)
        return true;
    std::uint64_t blocks = 0;
    for (int i = 0; i < info.comps_in_scan; ++i)
        blocks += static_cast<std::uint64_t>(info.cur_comp_info[i]->width_in_blocks) *
                  info.cur_comp_info[i]->height_in_blocks;
    const std::uint64_t bitsPerBlock = info.progressive_mode ? 1 : 2;
    return static_cast<std::uint64_t>(info.src->bytes_in_buffer) * 8 >= blocks * bitsPerBlock;
}

bool startJpeg(JpegReader& r)
{
    if (setjmp(r.jump))
        return false;
    r.progress.progress_monitor = jpegProgress;
    r.info.progress = &r.progress;
    r.blockLimit = kJpegBlockWalks * jpegBlocks(r.info);
    jpeg_start_decompress(&r.info);
    return true;
}

// What stb_image makes of stored C, M, Y, K (Adobe's, 255 = no ink): each
// colour times K.
std::uint8_t inked(unsigned colour, unsigned black)
{
    const unsigned t = colour * black + 128;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

// Rows straight into the pixels (B, G, R, A), or C, M, Y, K rows through
// `cmykRow` when it is given.
bool readJpegRows(JpegReader& r, std::uint32_t* pixels, std::uint8_t* cmykRow)
{
    if (setjmp(r.jump))
        return false;
    const JDIMENSION width = r.info.output_width;
    while (r.info.output_scanline < r.info.output_height) {
        std::uint32_t* row = pixels + static_cast<std::size_t>(r.info.output_scanline) * width;
        JSAMPROW target = cmykRow != nullptr ? cmykRow : reinterpret_cast<JSAMPROW>(row);
        jpeg_read_scanlines(&r.info, &target, 1);
        if (cmykRow == nullptr)
            continue;
        const std::uint8_t* p = cmykRow;
        for (JDIMENSION x = 0; x < width; ++x, p += 4)
            row[x] = 0xFF000000u | static_cast<std::uint32_t>(inked(p[0], p[3])) << 16 |
                     static_cast<std::uint32_t>(inked(p[1], p[3])) << 8 | inked(p[2], p[3]);
    }
    jpeg_finish_decompress(&r.info);
    return true;
}

// Read through the libjpeg API, so every sampling layout the format allows
// decodes. Hostile files are refused before anything big is allocated: the
// sizes are held to the limits and to the data there is, and the scans'
// work to the size; any warning refuses the file.
bool decodeJpeg(const std::uint8_t* bytes, std::size_t size, Image* out, std::string* error)
{
    JpegReader reader;
    if (!readJpegHeader(reader, bytes, size)) {
        *error = reader.message;
        return false;
    }
    jpeg_decompress_struct& info = reader.info;
    if (!qor::checkImageLimits(bytes, size, info.image_width, info.image_height, error))
        return false;
    if (reader.warned) {
        *error = reader.message;
        return false;
    }
    if (!jpegDataHoldsFirstScan(info)) {
        *error = "JPEG pixel data smaller than its size needs";
        return false;
    }
    reader.warningsRefuse = true;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    if (!startJpeg(reader)) {
        *error = reader.message;
        return false;
    }
    allocatePixels(out, static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    std::vector<std::uint8_t> cmykRow(cmyk ? static_cast<std::size_t>(info.output_width) * 4 : 0);
    if (!readJpegRows(reader, out->pixels.data(), cmyk ? cmykRow.data() : nullptr)) {
        *error = reader.message;
        return false;
    }
    return true;
}

bool decodeWithStb(const std::uint8_t* bytes, std::size_t size, Image* out, std::string* error)
{
    int w = 0, h = 0, channels = 0;
    // The header's sizes are checked before the decoder allocates for them.
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels)) {
        *error = stbi_failure_reason() ? stbi_failure_reason() : "unknown image format";
        return false;
    }
    if (!qor::checkImageLimits(bytes, size, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), error))
        return false;
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h,
                                                                         &channels, 4),
                                                   stbi_image_free);
    if (!rgba) {
        *error = stbi_failure_reason() ? stbi_failure_reason() : "unknown image format";
        return false;
    }
    allocatePixels(out, w, h);
    const stbi_uc* p = rgba.get();
    for (std::uint32_t& px : out->pixels) {
        px = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
             static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        p += 4;
    }
    return true;
}

constexpr std::size_t kDdsHeaderEnd = 128; // magic and the 124-byte header
constexpr std::uint32_t kFourCcFlag = 0x4;
constexpr std::uint32_t kRgbFlag = 0x40;
constexpr std::uint32_t kAlphaPixelsFlag = 0x1;

std::uint32_t fourCc(const char* s)
{
    return readU32(reinterpret_cast<const std::uint8_t*>(s));
}

} // namespace

int nextPowerOfTwo(int value)
{
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

bool decode(const void* data, std::size_t size, Image* out, std::string* error)
{
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        *error = "no image data";
        *out = Image{};
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    bool decoded = false;
    switch (qor::imageFormatOf(data, size)) {
    case qor::ImageFormat::Png:
        decoded = decodePng(bytes, size, out, error);
        break;
    case qor::ImageFormat::Jpeg:
        decoded = decodeJpeg(bytes, size, out, error);
        break;
    case qor::ImageFormat::Bmp:
    case qor::ImageFormat::Tga:
        decoded = decodeWithStb(bytes, size, out, error);
        break;
    case qor::ImageFormat::Unknown:
        *error = "unknown image format";
        break;
    }
    // A refused file leaves nothing half decoded behind.
    if (!decoded)
        *out = Image{};
    return decoded;
}

bool isDds(const void* data, std::size_t size)
{
    return data && size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

bool decodeDds(const void* data, std::size_t size, DdsImage* out, std::string* error)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!isDds(data, size) || size < kDdsHeaderEnd || readU32(bytes + 4) != 124) {
        *error = "not a DDS file";
        return false;
    }
    const std::uint32_t height = readU32(bytes + 12);
    const std::uint32_t width = readU32(bytes + 16);
    const std::uint32_t pfFlags = readU32(bytes + 80);
    const std::uint32_t code = readU32(bytes + 84);
    const std::uint32_t bits = readU32(bytes + 88);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        *error = "bad DDS size";
        return false;
    }
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    const std::size_t available = size - kDdsHeaderEnd;
    const std::uint8_t* payload = bytes + kDdsHeaderEnd;
    if (pfFlags & kFourCcFlag) {
        std::size_t blockBytes = 16;
        if (code == fourCc("DXT1")) {
            out->format = DdsFormat::Dxt1;
            blockBytes = 8;
        } else if (code == fourCc("DXT3")) {
            out->format = DdsFormat::Dxt3;
        } else if (code == fourCc("DXT5")) {
            out->format = DdsFormat::Dxt5;
        } else {
            *error = "unsupported DDS compression";
            return false;
        }
        const std::size_t need = ((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
        if (available < need) {
            *error = "truncated DDS file";
            return false;
        }
        out->blocks.assign(payload, payload + need);
        return true;
    }
    const bool argbMasks = readU32(bytes + 92) == 0x00FF0000u && readU32(bytes + 96) == 0x0000FF00u &&
                           readU32(bytes + 100) == 0x000000FFu;
    if (!(pfFlags & kRgbFlag) || bits != 32 || !argbMasks) {
        *error = "unsupported DDS pixel format";
        return false;
    }
    const bool alpha = (pfFlags & kAlphaPixelsFlag) && readU32(bytes + 104) == 0xFF000000u;
    out->format = alpha ? DdsFormat::Argb8 : DdsFormat::Xrgb8;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (available < count * 4) {
        *error = "truncated DDS file";
        return false;
    }
    out->pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        out->pixels[i] = readU32(payload + i * 4);
    return true;
}

bool writeBmp(const char* path, const std::uint32_t* pixels, int width, int height)
{
    if (!path || !pixels || width <= 0 || height <= 0)
        return false;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 4;
    std::uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    putU32(header + 2, 54 + imageBytes);
    putU32(header + 10, 54);
    putU32(header + 14, 40);
    putU32(header + 18, static_cast<std::uint32_t>(width));
    putU32(header + 22, static_cast<std::uint32_t>(height)); // positive: bottom row first
    putU16(header + 26, 1);
    putU16(header + 28, 32);
    putU32(header + 34, imageBytes);
    putU32(header + 38, 2835); // 72 dpi
    putU32(header + 42, 2835);
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    for (int y = height - 1; ok && y >= 0; --y) {
        const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            putU32(&row[static_cast<std::size_t>(x) * 4], src[x]);
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok;
}

} // namespace image_codec
