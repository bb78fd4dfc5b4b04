#pragma once

// Image files made for the image codec's tests and benchmark: JPEGs written
// by the libjpeg API (any scan script, shaded or flat), PNGs put together
// from chunks around a deflated stream, and the edits that make a file lie
// about what its data holds (a size edited into its frame, a cut, a stream
// of fewer rows than it declares).

#include <zlib.h>

// jpeglib.h uses FILE and size_t without including their headers.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace imagefiles {

using Bytes = std::vector<std::uint8_t>;

// Sample values that differ from pixel to pixel and channel to channel.
inline std::uint32_t noise(std::uint32_t x, std::uint32_t y, std::uint32_t channel)
{
    std::uint32_t v = x * 73856093u ^ y * 19349663u ^ (channel + 1) * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return v ^ (v >> 15);
}

// Smooth shades with a little noise: what photographs hold.
inline Bytes rgbaPixels(int width, int height, int channels)
{
    Bytes rgba(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const int smooth = x * 150 / std::max(1, width - 1) + y * (c + 1) * 30 / height;
                rgba[(static_cast<std::size_t>(y) * width + x) * channels + c] = static_cast<std::uint8_t>(
                    std::clamp(smooth + static_cast<int>(noise(x, y, c) % 9) - 4, 0, 255));
            }
    return rgba;
}

// ---- JPEG ----

// libjpeg's errors as a message and a long jump back.
struct LibjpegErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

inline void libjpegFailed(j_common_ptr info)
{
    auto* errors = reinterpret_cast<LibjpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

struct ScanStep {
    int component; // -1: every component, interleaved
    int ss, se, ah, al;
};

// A JPEG for the libjpeg API to write, 4:4:4 at quality 85.
struct JpegForm {
    int width;
    int height;
    int components;
    bool arithmetic = false;
    std::vector<ScanStep> steps = {}; // none: one sequential scan, or libjpeg's progression
    bool progressive = false;         // libjpeg's own scans, when no steps are given
    int flat = -1;                    // every sample this value; -1: shades with noise
    bool optimized = false;           // Huffman tables made for the picture
    int restartInterval = 0;          // MCUs between restart markers; 0: none
};

// The frame and scans as `form` says; the error longjumps back here.
inline bool libjpegCompress(jpeg_compress_struct& info, LibjpegErrors& errors, const JpegForm& form,
                            const std::vector<jpeg_scan_info>& script, unsigned char** data, unsigned long* size)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, data, size);
    info.image_width = static_cast<JDIMENSION>(form.width);
    info.image_height = static_cast<JDIMENSION>(form.height);
    info.input_components = form.components;
    info.in_color_space = form.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1; // 4:4:4
    info.arith_code = form.arithmetic ? TRUE : FALSE;
    info.optimize_coding = form.optimized ? TRUE : FALSE;
    info.restart_interval = static_cast<unsigned int>(form.restartInterval);
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    } else if (form.progressive) {
        jpeg_simple_progression(&info);
    }
    const std::size_t rowBytes = static_cast<std::size_t>(form.width) * form.components;
    const Bytes pixels = form.flat < 0 ? rgbaPixels(form.width, form.height, form.components)
                                       : Bytes(rowBytes, static_cast<std::uint8_t>(form.flat));
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const std::size_t y = form.flat < 0 ? info.next_scanline : 0;
        auto row = const_cast<JSAMPROW>(&pixels[y * rowBytes]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

// The file, or nothing with libjpeg's reason in `error`.
inline Bytes libjpegFile(const JpegForm& form, std::string* error)
{
    std::vector<jpeg_scan_info> script;
    for (const ScanStep& step : form.steps) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = step.component < 0 ? form.components : 1;
        for (int c = 0; c < scan.comps_in_scan; ++c)
            scan.component_index[c] = step.component < 0 ? c : step.component;
        scan.Ss = step.ss;
        scan.Se = step.se;
        scan.Ah = step.ah;
        scan.Al = step.al;
        script.push_back(scan);
    }
    jpeg_compress_struct info{};
    LibjpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = libjpegFailed;
    unsigned char* data = nullptr;
    unsigned long size = 0;
    const bool written = libjpegCompress(info, errors, form, script, &data, &size);
    jpeg_destroy_compress(&info);
    Bytes out;
    if (written && data != nullptr)
        out.assign(data, data + size);
    else
        *error = errors.message;
    std::free(data);
    return out;
}

// Where each scan's entropy-coded data lies: from after its header to the
// marker after it.
inline std::vector<std::pair<std::size_t, std::size_t>> scanData(const Bytes& jpeg)
{
    std::vector<std::pair<std::size_t, std::size_t>> scans;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xD9) {
        const std::size_t next = at + 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        if (jpeg[at + 1] != 0xDA) {
            at = next;
            continue;
        }
        at = next;
        while (at + 1 < jpeg.size() &&
               !(jpeg[at] == 0xFF && jpeg[at + 1] != 0 && (jpeg[at + 1] < 0xD0 || jpeg[at + 1] > 0xD7)))
            ++at;
        scans.emplace_back(next, at);
    }
    return scans;
}

// The file with its frame header saying `width` x `height`.
inline Bytes sized(Bytes jpeg, std::uint16_t width, std::uint16_t height)
{
    std::size_t at = 2;
    while (jpeg[at + 1] < 0xC0 || jpeg[at + 1] > 0xCF || jpeg[at + 1] == 0xC4 || jpeg[at + 1] == 0xC8 ||
           jpeg[at + 1] == 0xCC)
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
    jpeg[at + 6] = static_cast<std::uint8_t>(height);
    jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
    jpeg[at + 8] = static_cast<std::uint8_t>(width);
    return jpeg;
}

// The first `size` bytes of a JPEG, and an end marker when `ended`.
inline Bytes cut(const Bytes& jpeg, std::size_t size, bool ended = false)
{
    Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(size));
    if (ended)
        out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// ---- PNG ----

inline void putBig(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

inline std::uint32_t chunkLength(const Bytes& png, std::size_t at)
{
    return static_cast<std::uint32_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
}

// The checksum made right after a chunk (at its length field) is changed.
inline void fixCrc(Bytes& png, std::size_t at)
{
    const std::uint32_t length = chunkLength(png, at);
    putBig(png, at + 8 + length, static_cast<std::uint32_t>(crc32(0, &png[at + 4], length + 4)));
}

inline Bytes chunk(const char* type, const Bytes& body)
{
    Bytes c(4, 0);
    c.reserve(12 + body.size()); // spares GCC 12 a false -Warray-bounds on the inserts
    putBig(c, 0, static_cast<std::uint32_t>(body.size()));
    c.insert(c.end(), type, type + 4);
    c.insert(c.end(), body.begin(), body.end());
    c.resize(c.size() + 4);
    fixCrc(c, 0);
    return c;
}

// A PNG of one IDAT holding `stream`, a zlib stream of rows, after the
// chunks `before` (whole chunks, between the header and the pixels).
inline Bytes pngOfStream(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour,
                         const Bytes& stream, std::uint8_t interlace = 0, const Bytes& before = {})
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header(8);
    putBig(header, 0, width);
    putBig(header, 4, height);
    header.insert(header.end(), {depth, colour, 0, 0, interlace});
    for (const Bytes& c : {chunk("IHDR", header), before, chunk("IDAT", stream), chunk("IEND", {})})
        png.insert(png.end(), c.begin(), c.end());
    return png;
}

// `raw` deflated in a zlib stream: a whole one, or one that stops after
// them without its end, as a stream cut off there reads.
inline Bytes deflated(const Bytes& raw, bool ended = true)
{
    z_stream stream{};
    deflateInit(&stream, 6);
    Bytes out(deflateBound(&stream, raw.size()) + 64);
    stream.next_in = const_cast<Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, ended ? Z_FINISH : Z_SYNC_FLUSH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// PNG rows of `rowBytes` after their filter byte, each `noisy` bytes of
// noise and then zeros: rows that deflate to about a hundredth.
inline Bytes sparseRows(std::size_t rowBytes, std::size_t rows, std::size_t noisy)
{
    Bytes raw((rowBytes + 1) * rows, 0);
    for (std::size_t y = 0; y < rows; ++y)
        for (std::size_t x = 0; x < noisy; ++x)
            raw[y * (rowBytes + 1) + 1 + x] =
                static_cast<std::uint8_t>(noise(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0));
    return raw;
}

} // namespace imagefiles
