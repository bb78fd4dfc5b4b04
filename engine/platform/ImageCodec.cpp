#include "ImageCodec.h"

#include "ImageLimits.h"

#include <png.h>
// jpeglib.h uses FILE and size_t without including their headers.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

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

// The most a chunk's data may ask to be held: a palette's colours.
constexpr png_alloc_size_t kPngChunkBytes = 3 * 256;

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
    // The pixels need no ancillary chunk but tRNS: the rest (text, profiles,
    // gamma) are skipped unread, checksums still checked, so no compressed
    // text or profile is inflated; none is kept, and no chunk's data is
    // held past a palette's size.
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_cache_max(r.png, 1); // 1: none kept
    png_set_chunk_malloc_max(r.png, kPngChunkBytes);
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
    std::jmp_buf jump{};
    bool created = false;
    // Warnings met while the header is read are held until the size is
    // checked (a file of tables only reads as 0 x 0 whatever they say);
    // once decoding starts the first one refuses the file.
    bool warningsRefuse = false;
    bool warned = false;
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

// A fault the scan check finds before libjpeg would, in libjpeg's words.
bool jpegRefuse(JpegReader& r, int code, int a = 0, int b = 0, int c = 0, int d = 0)
{
    r.errors.msg_code = code;
    r.errors.msg_parm.i[0] = a;
    r.errors.msg_parm.i[1] = b;
    r.errors.msg_parm.i[2] = c;
    r.errors.msg_parm.i[3] = d;
    jpegKeepMessage(reinterpret_cast<j_common_ptr>(&r.info));
    return false;
}

bool jpegRefuse(JpegReader& r, const char* reason)
{
    std::snprintf(r.message, sizeof r.message, "%s", reason);
    return false;
}

bool jpegRefuseScans(JpegReader& r, int scan)
{
    std::snprintf(r.message, sizeof r.message, "JPEG of more scans than its size allows (%d)", scan);
    return false;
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

// Each scan walks every block of its components, whatever few bytes it
// holds (an arithmetic-coded scan of a flat image is a few bytes), so the
// scans together may walk each block only as often as a file split into
// single coefficients does (the finest spectral selection): 64 times. Real
// encoders walk each block 1 to 10 times.
constexpr std::uint64_t kJpegBlockWalks = 64;

struct JpegScan {
    int count = 0;
    int components[MAX_COMPS_IN_SCAN] = {};
    int ss = 0, se = 0, ah = 0, al = 0;
};

// The blocks a scan walks: whole MCUs when it interleaves components, else
// the component's own blocks.
std::uint64_t jpegScanBlocks(const jpeg_decompress_struct& info, const JpegScan& scan)
{
    if (scan.count == 1) {
        const jpeg_component_info& comp = info.comp_info[scan.components[0]];
        return static_cast<std::uint64_t>(comp.width_in_blocks) * comp.height_in_blocks;
    }
    const auto divideUp = [](std::uint64_t n, std::uint64_t d) { return (n + d - 1) / d; };
    std::uint64_t blocksInMcu = 0;
    for (int i = 0; i < scan.count; ++i)
        blocksInMcu += static_cast<std::uint64_t>(info.comp_info[scan.components[i]].h_samp_factor) *
                       info.comp_info[scan.components[i]].v_samp_factor;
    return divideUp(info.image_width, static_cast<std::uint64_t>(info.max_h_samp_factor) * DCTSIZE) *
           divideUp(info.image_height, static_cast<std::uint64_t>(info.max_v_samp_factor) * DCTSIZE) * blocksInMcu;
}

// The fewest bits a real encoder's Huffman codes take for a scan's blocks:
// a block of a sequential scan takes a DC code and an end-of-block (or AC)
// code, 1 bit at least each (libjpeg-turbo's optimized tables code a flat
// 4096 x 4096 grey picture in exactly 2 bits a block); a block of a
// progressive DC scan, first or refining, 1 bit; an AC scan may end the
// bands of 32767 blocks with one code. Arithmetic coding has no such
// floor: a flat 4096 x 4096 picture takes 3 bytes, and its decoder reads
// zeros past the data's end by design.
std::uint64_t jpegLeastBits(const jpeg_decompress_struct& info, const JpegScan& scan, std::uint64_t blocks)
{
    if (info.arith_code)
        return 0;
    if (!info.progressive_mode)
        return 2 * blocks;
    return scan.ss == 0 ? blocks : (blocks + 32766) / 32767;
}

// What is known of the scans read so far: the bit each coefficient of each
// component is coded down to (-1: not yet), and the blocks walked.
struct JpegProgression {
    signed char coded[MAX_COMPONENTS][DCTSIZE2];
    std::uint64_t walked = 0;
    int scans = 0;

    JpegProgression() { std::memset(coded, -1, sizeof coded); }
};

// One scan with its entropy-coded bytes, checked before anything of it is
// decoded: its parameters as libjpeg checks them, each coefficient bit
// coded once and in order (a first scan, then refinements a bit each; a
// sequential file codes each component once), the walks within the bound,
// the bytes holding the bits its blocks need.
bool checkJpegScan(JpegReader& r, JpegProgression& p, const JpegScan& scan, std::size_t dataBytes)
{
    const jpeg_decompress_struct& info = r.info;
    ++p.scans;
    if (info.progressive_mode) {
        const bool dc = scan.ss == 0;
        const bool bad = (dc ? scan.se != 0 : scan.ss > scan.se || scan.se >= DCTSIZE2 || scan.count != 1) ||
                         (scan.ah != 0 && scan.al != scan.ah - 1) || scan.al > 13;
        if (bad)
            return jpegRefuse(r, JERR_BAD_PROGRESSION, scan.ss, scan.se, scan.ah, scan.al);
    } else if (scan.ss != 0 || scan.se != DCTSIZE2 - 1 || scan.ah != 0 || scan.al != 0) {
        return jpegRefuse(r, JWRN_NOT_SEQUENTIAL);
    }
    for (int i = 0; i < scan.count; ++i) {
        signed char* coded = p.coded[scan.components[i]];
        if (scan.ss > 0 && coded[0] < 0)
            return jpegRefuse(r, JWRN_BOGUS_PROGRESSION, scan.components[i], 0);
        for (int k = scan.ss; k <= scan.se; ++k) {
            if (scan.ah == 0 && coded[k] >= 0)
                return jpegRefuseScans(r, p.scans);
            if (scan.ah != 0 && coded[k] != scan.ah)
                return jpegRefuse(r, JWRN_BOGUS_PROGRESSION, scan.components[i], k);
            coded[k] = static_cast<signed char>(scan.al);
        }
    }
    const std::uint64_t blocks = jpegScanBlocks(info, scan);
    p.walked += blocks;
    if (p.walked > kJpegBlockWalks * jpegBlocks(info))
        return jpegRefuseScans(r, p.scans);
    if (static_cast<std::uint64_t>(dataBytes) * 8 < jpegLeastBits(info, scan, blocks))
        return jpegRefuse(r, "JPEG pixel data smaller than its size needs");
    return true;
}

// A scan header's components, by their ids in the frame, and parameters.
bool readJpegScanHeader(JpegReader& r, const std::uint8_t* body, std::size_t length, JpegScan* scan)
{
    const int count = length > 0 ? body[0] : 0;
    if (count < 1 || count > MAX_COMPS_IN_SCAN || length != 4 + 2 * static_cast<std::size_t>(count))
        return jpegRefuse(r, JERR_BAD_LENGTH);
    scan->count = count;
    for (int i = 0; i < count; ++i) {
        const int id = body[1 + 2 * i];
        int index = 0;
        while (index < r.info.num_components && r.info.comp_info[index].component_id != id)
            ++index;
        for (int j = 0; j < i; ++j)
            if (scan->components[j] == index)
                index = r.info.num_components;
        if (index == r.info.num_components)
            return jpegRefuse(r, JERR_BAD_COMPONENT_ID, id);
        scan->components[i] = index;
    }
    const std::uint8_t* tail = body + 1 + 2 * count;
    scan->ss = tail[0];
    scan->se = tail[1];
    scan->ah = tail[2] >> 4;
    scan->al = tail[2] & 15;
    return true;
}

// Reads the rest of the file from the first scan's data on as libjpeg will,
// without decoding: each scan's entropy-coded bytes (up to the next marker
// that is not a restart), the segments between scans, the scan headers, to
// the end marker. A file without its end is refused here, before anything
// of its size is allocated; libjpeg would read every scan first.
bool checkJpegScans(JpegReader& r)
{
    const jpeg_decompress_struct& info = r.info;
    const std::uint8_t* at = info.src->next_input_byte;
    const std::uint8_t* const end = at + info.src->bytes_in_buffer;
    const char* const cut = "JPEG cut short: no end marker";
    JpegProgression progression;
    JpegScan scan;
    scan.count = info.comps_in_scan;
    for (int i = 0; i < info.comps_in_scan; ++i)
        scan.components[i] = info.cur_comp_info[i]->component_index;
    scan.ss = info.Ss;
    scan.se = info.Se;
    scan.ah = info.Ah;
    scan.al = info.Al;
    for (;;) {
        // The entropy-coded bytes: 0xFF is followed by 0 (a stuffed byte),
        // a restart marker, or the marker after the scan.
        const std::uint8_t* data = at;
        std::uint8_t marker = 0;
        while (marker == 0) {
            at = static_cast<const std::uint8_t*>(std::memchr(at, 0xFF, static_cast<std::size_t>(end - at)));
            if (at == nullptr)
                return jpegRefuse(r, cut);
            const std::uint8_t* next = at + 1;
            while (next < end && *next == 0xFF)
                ++next;
            if (next == end)
                return jpegRefuse(r, cut);
            if (*next == 0 || (*next >= JPEG_RST0 && *next <= JPEG_RST0 + 7))
                at = next + 1;
            else
                marker = *next;
        }
        if (!checkJpegScan(r, progression, scan, static_cast<std::size_t>(at - data)))
            return false;
        // Segments up to the next scan or the end; fill bytes may come
        // before a marker, nothing else.
        for (;;) {
            if (at == end)
                return jpegRefuse(r, cut);
            if (*at != 0xFF)
                return jpegRefuse(r, "JPEG bytes out of place between segments");
            while (at < end && *at == 0xFF)
                ++at;
            if (at == end)
                return jpegRefuse(r, cut);
            marker = *at++;
            if (marker == 0)
                return jpegRefuse(r, "JPEG bytes out of place between segments");
            if (marker == JPEG_EOI)
                return true;
            if (marker == 0xD8)
                return jpegRefuse(r, JERR_SOI_DUPLICATE);
            if (marker == 0x01 || (marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7))
                continue;
            if (end - at < 2)
                return jpegRefuse(r, cut);
            const std::size_t length = static_cast<std::size_t>(at[0]) << 8 | at[1];
            if (length < 2)
                return jpegRefuse(r, JERR_BAD_LENGTH);
            if (length > static_cast<std::size_t>(end - at))
                return jpegRefuse(r, cut);
            const std::uint8_t* body = at + 2;
            at += length;
            if (marker == 0xDA) {
                if (!readJpegScanHeader(r, body, length - 2, &scan))
                    return false;
                break;
            }
        }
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

bool startJpeg(JpegReader& r)
{
    if (setjmp(r.jump))
        return false;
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
// sizes are held to the limits, every scan to the bytes it holds and the
// scans' work to the size, and the file must end; any warning refuses it.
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
    if (!checkJpegScans(reader)) {
        *error = reader.message;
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
