// Media costs: per 1024 × 768 Theora frame the decoding, the BT.601
// conversion and the upload into the video texture (lock, copy, unlock,
// until the texture holds the frame; best of 40); per 1,000 particles the
// cost of one 0.02 s kit step and of one draw through the real platform
// (SDL offscreen) until its pixels are done; per megapixel the decoding of
// PNG and JPEG images from 256 × 256 to 4096 × 4096 by the image codec
// (libpng, libjpeg-turbo) against stb_image, which decoded them before,
// taking turns on the same files; the cost of hostile images (files that
// end early or lie about their size, arithmetic-coded ones among them, a
// PNG of 1 x 1 with 10 to 1,200 text chunks of 7 MB each, a JPEG of 600
// scans, one of 64 single-band scans), each by the codec and by its path
// before (the libraries behind the checks the codec had), beside a valid
// file of the same size both ways, taking turns. Ends with one summary line.

#include "ImageCodec.h"
#include "ImageFixtures.h"
#include "ImageLimits.h"
#include "OffscreenPlatform.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "Platform_Impl.h"
#include "PyroLibraryWriter.h"
#include "ResourceManager.h"
#include "SceneTestFiles.h"
#include "StbImageDecoding.h"
#include "TextureRegistry.h"
#include "VideoClip.h"
#include "VideoFixtures.h"
#include "VideoObject.h"

// jpeglib.h uses FILE and size_t without including their headers.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <ogg/ogg.h>
#include <png.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Pure libtheora decoding of every frame, repeated; ms per frame. Leaves
// the last decoded frame in `last` for the conversion timing.
double decodeMs(const std::vector<char>& clip, int rounds, std::vector<std::vector<unsigned char>>* planes,
                th_ycbcr_buffer last, int* pixelFormat)
{
    double total = 0.0;
    int frames = 0;
    for (int round = 0; round < rounds; ++round) {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(clip.size()));
        std::memcpy(buffer, clip.data(), clip.size());
        ogg_sync_wrote(&sync, static_cast<long>(clip.size()));
        ogg_stream_state stream;
        bool streamOpen = false;
        th_info info;
        th_info_init(&info);
        th_comment comment;
        th_comment_init(&comment);
        th_setup_info* setup = nullptr;
        th_dec_ctx* decoder = nullptr;
        ogg_page page;
        ogg_packet packet;
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!streamOpen) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                streamOpen = true;
            }
            ogg_stream_pagein(&stream, &page);
            while (ogg_stream_packetout(&stream, &packet) > 0) {
                if (decoder == nullptr) {
                    if (th_decode_headerin(&info, &comment, &setup, &packet) > 0)
                        continue;
                    decoder = th_decode_alloc(&info, setup);
                }
                const auto start = Clock::now();
                ogg_int64_t granule = 0;
                if (th_decode_packetin(decoder, &packet, &granule) == 0) {
                    th_ycbcr_buffer out;
                    th_decode_ycbcr_out(decoder, out);
                    total += msSince(start);
                    ++frames;
                    if (round == rounds - 1) {
                        for (int p = 0; p < 3; ++p) {
                            (*planes)[p].assign(out[p].data, out[p].data + static_cast<std::ptrdiff_t>(out[p].stride) * out[p].height);
                            last[p] = out[p];
                            last[p].data = (*planes)[p].data();
                        }
                        *pixelFormat = info.pixel_fmt;
                    }
                }
            }
        }
        if (decoder != nullptr)
            th_decode_free(decoder);
        th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (streamOpen)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    return frames > 0 ? total / frames : 0.0;
}

// A painted picture: soft shapes over gradients, a little grain, an alpha
// edge, as the game's scene art is.
std::vector<unsigned char> paintedRgba(int width, int height)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t seed = 2024u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            const double blob = std::sin(u * 9.0 + std::cos(v * 7.0)) * std::cos(v * 11.0 - u * 3.0);
            const int grain = static_cast<int>(seed >> 29) - 4;
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<unsigned char>(std::clamp(static_cast<int>(120 + 90 * blob + 40 * u) + grain, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(static_cast<int>(100 + 60 * v - 50 * blob) + grain, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(static_cast<int>(80 + 70 * (u - v) + 30 * blob) + grain, 0, 255));
            p[3] = static_cast<unsigned char>(x < width / 16 ? x * 255 / std::max(1, width / 16) : 255);
        }
    return rgba;
}

void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// What the engine's decoder did before: stb_image's header, the limits,
// stb_image's decoding.
bool decodeAsBefore(const std::vector<unsigned char>& file, image_codec::Image* out)
{
    int w = 0, h = 0, channels = 0;
    std::string error;
    return stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels) &&
           qor::checkImageLimits(file.data(), file.size(), static_cast<std::uint32_t>(w),
                                 static_cast<std::uint32_t>(h), &error) &&
           decodeWithStbImage(file.data(), file.size(), out);
}

struct DecodeTimes {
    double stbMsPerMp = 0.0;
    double codecMsPerMp = 0.0;
};

// Best of several rounds of each, the two taking turns on the same file.
DecodeTimes timeDecoding(const std::vector<unsigned char>& file, int width, int height)
{
    const double megapixels = static_cast<double>(width) * height / 1e6;
    const int rounds = std::clamp(static_cast<int>(8.0 / megapixels), 3, 60);
    double stbBest = 1e30;
    double codecBest = 1e30;
    for (int round = 0; round < rounds; ++round) {
        image_codec::Image image;
        auto start = Clock::now();
        if (!decodeAsBefore(file, &image))
            std::fprintf(stderr, "stb_image refused a %dx%d image\n", width, height);
        stbBest = std::min(stbBest, msSince(start));
        std::string error;
        start = Clock::now();
        if (!image_codec::decode(file.data(), file.size(), &image, &error))
            std::fprintf(stderr, "the codec refused a %dx%d image: %s\n", width, height, error.c_str());
        codecBest = std::min(codecBest, msSince(start));
    }
    return {stbBest / megapixels, codecBest / megapixels};
}

// A baseline grey JPEG of 4096 x 4096 in 300 bytes: its tables and the
// start of a scan (one-bit codes: a flat block takes two bits), then what
// 160 bytes of such blocks hold, a sliver of the image.
std::vector<unsigned char> lyingJpeg()
{
    std::vector<unsigned char> jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    jpeg.insert(jpeg.end(), 64, 1);
    jpeg.insert(jpeg.end(), {0xFF, 0xC0, 0x00, 0x0B, 8, 0x10, 0x00, 0x10, 0x00, 1, 1, 0x11, 0});
    for (unsigned char table : {0x00, 0x10}) { // DC 0, AC 0: one code of one bit, symbol 0
        jpeg.insert(jpeg.end(), {0xFF, 0xC4, 0x00, 0x14, table, 1});
        jpeg.insert(jpeg.end(), 15, 0);
        jpeg.push_back(0);
    }
    jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0});
    jpeg.resize(298, 0);
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

// An arithmetic-coded progressive grey JPEG of 4096 x 4096: a DC scan, then
// the same full AC scan 600 times over, a few bytes each (all in order, so
// libjpeg reads every one).
std::vector<unsigned char> endlessScansJpeg()
{
    std::string error;
    std::vector<unsigned char> jpeg = imagefiles::libjpegFile(
        {4096, 4096, 1, true, {{-1, 0, 0, 0, 0}, {0, 1, 63, 0, 0}}, false, 128}, &error);
    const std::size_t last = imagefiles::scanData(jpeg).back().first - 10; // its header (one component)
    const std::vector<unsigned char> scan(jpeg.begin() + static_cast<std::ptrdiff_t>(last), jpeg.end() - 2);
    jpeg.resize(jpeg.size() - 2);
    for (int i = 1; i < 600; ++i)
        jpeg.insert(jpeg.end(), scan.begin(), scan.end());
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

// The codec's path before: for JPEG libjpeg's API, to its first warning
// after the header, once the first scan's data held at least 2 bits a block
// (1 for a progressive DC scan; arithmetic-coded files passed), the scans'
// walks held to 32 of each block as libjpeg starts each; for PNG libpng
// with its own chunk handling and the codec's transforms. Each into a
// picture of the declared size; false when refused.
struct OldJpegPath {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    bool decoding = false;
    int scans = 0;
    std::uint64_t walked = 0;
    std::uint64_t walkLimit = 0;
};

OldJpegPath& oldPathOf(j_common_ptr info)
{
    return *static_cast<OldJpegPath*>(info->client_data);
}

bool oldJpegRead(OldJpegPath& r, const std::vector<unsigned char>& file, std::vector<std::uint32_t>* pixels)
{
    if (setjmp(r.jump))
        return false;
    jpeg_mem_src(&r.info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&r.info, TRUE);
    std::uint64_t firstScan = 0;
    for (int i = 0; i < r.info.comps_in_scan; ++i)
        firstScan += static_cast<std::uint64_t>(r.info.cur_comp_info[i]->width_in_blocks) *
                     r.info.cur_comp_info[i]->height_in_blocks;
    if (!r.info.arith_code && r.info.src->bytes_in_buffer * 8 < firstScan * (r.info.progressive_mode ? 1 : 2))
        return false;
    for (int c = 0; c < r.info.num_components; ++c)
        r.walkLimit += 32ull * r.info.comp_info[c].width_in_blocks * r.info.comp_info[c].height_in_blocks;
    r.progress.progress_monitor = [](j_common_ptr common) {
        auto* info = reinterpret_cast<j_decompress_ptr>(common);
        OldJpegPath& self = oldPathOf(common);
        if (info->input_scan_number == self.scans)
            return;
        self.scans = info->input_scan_number;
        self.walked += static_cast<std::uint64_t>(info->MCUs_per_row) * info->MCU_rows_in_scan * info->blocks_in_MCU;
        if (self.walked > self.walkLimit)
            std::longjmp(self.jump, 1);
    };
    r.info.progress = &r.progress;
    r.decoding = true;
    r.info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&r.info);
    pixels->resize(static_cast<std::size_t>(r.info.output_width) * r.info.output_height);
    while (r.info.output_scanline < r.info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels->data() + static_cast<std::size_t>(r.info.output_scanline) *
                                                                       r.info.output_width);
        jpeg_read_scanlines(&r.info, &row, 1);
    }
    jpeg_finish_decompress(&r.info);
    return true;
}

bool oldJpegPath(const std::vector<unsigned char>& file)
{
    OldJpegPath r;
    r.info.err = jpeg_std_error(&r.errors);
    r.info.client_data = &r;
    r.errors.error_exit = [](j_common_ptr info) { std::longjmp(oldPathOf(info).jump, 1); };
    r.errors.emit_message = [](j_common_ptr info, int level) {
        if (level < 0 && oldPathOf(info).decoding)
            std::longjmp(oldPathOf(info).jump, 1);
    };
    jpeg_create_decompress(&r.info);
    std::vector<std::uint32_t> pixels;
    const bool read = oldJpegRead(r, file, &pixels);
    jpeg_destroy_decompress(&r.info);
    return read;
}

struct PngSource {
    const std::vector<unsigned char>* file;
    std::size_t at;
};

bool oldPngRead(png_structp png, png_infop info, std::vector<std::uint32_t>* pixels)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    pixels->resize(static_cast<std::size_t>(width) * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(pixels->data() + static_cast<std::size_t>(y) * width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

bool oldPngPath(const std::vector<unsigned char>& file)
{
    png_structp png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
        [](png_structp, png_const_charp) {});
    png_infop info = png_create_info_struct(png);
    PngSource source{&file, 0};
    png_set_read_fn(png, &source, [](png_structp p, png_bytep to, std::size_t count) {
        auto* s = static_cast<PngSource*>(png_get_io_ptr(p));
        if (count > s->file->size() - s->at)
            png_error(p, "cut short");
        std::memcpy(to, s->file->data() + s->at, count);
        s->at += count;
    });
    std::vector<std::uint32_t> pixels;
    const bool read = oldPngRead(png, info, &pixels);
    png_destroy_read_struct(&png, &info, nullptr);
    return read;
}

bool decodeAsBeforeThisChange(const std::vector<unsigned char>& file)
{
    return file.size() > 1 && file[0] == 0xFF ? oldJpegPath(file) : oldPngPath(file);
}

// A hostile file beside a valid one of the same size; `oldPath` false where
// the path before would take too long to wait for.
struct HostileCase {
    const char* item;
    std::string name;
    std::vector<unsigned char> bad;
    std::vector<unsigned char> valid;
    bool oldPath = true;
};

struct HostileTimes {
    double oldBad = 0.0, newBad = 0.0, oldValid = 0.0, newValid = 0.0;
    std::string refusal;
};

// Best of `rounds` of each of the four, taking turns, in ms.
HostileTimes timeHostile(const HostileCase& c, int rounds)
{
    HostileTimes best{1e30, 1e30, 1e30, 1e30, ""};
    for (int round = 0; round < rounds; ++round) {
        if (c.oldPath) {
            auto start = Clock::now();
            decodeAsBeforeThisChange(c.bad);
            best.oldBad = std::min(best.oldBad, msSince(start));
            start = Clock::now();
            decodeAsBeforeThisChange(c.valid);
            best.oldValid = std::min(best.oldValid, msSince(start));
        }
        // Each into a new image, as a texture's load is.
        image_codec::Image image;
        std::string error;
        auto start = Clock::now();
        if (!image_codec::decode(c.bad.data(), c.bad.size(), &image, &error))
            best.refusal = error;
        best.newBad = std::min(best.newBad, msSince(start));
        image = image_codec::Image{};
        start = Clock::now();
        if (!image_codec::decode(c.valid.data(), c.valid.size(), &image, &error))
            std::fprintf(stderr, "the codec refused the valid file beside %s: %s\n", c.name.c_str(), error.c_str());
        best.newValid = std::min(best.newValid, msSince(start));
    }
    return best;
}

// The hostile images of each kind, made from flat pictures of libjpeg-turbo
// and zlib (as small as real encoders make them), beside the whole files.
std::vector<HostileCase> hostileCases()
{
    using namespace imagefiles;
    std::string error;
    const Bytes arithmeticGrey = libjpegFile({4096, 4096, 1, true, {}, false, 128}, &error);
    const Bytes arithmeticColour = libjpegFile({4096, 4096, 3, true, {}, false, 37}, &error);
    const Bytes arithmeticProgressive = libjpegFile({4096, 4096, 3, true, {}, true, 37}, &error);
    const Bytes arithmeticWide = libjpegFile({8224, 1792, 3, true, {}, true, 37}, &error);
    const Bytes progressive = libjpegFile({4096, 4096, 1, false, {}, true, 128}, &error);
    const Bytes leastHuffman = libjpegFile({4096, 4096, 1, false, {}, false, 128, true}, &error);
    const Bytes standardHuffman = libjpegFile({4096, 4096, 1, false, {}, false, 128}, &error);
    std::vector<ScanStep> bands = {{-1, 0, 0, 0, 0}};
    for (int k = 1; k < 64; ++k)
        bands.push_back({0, k, k, 0, 0});
    const Bytes singleBands = libjpegFile({4096, 4096, 1, true, bands, false, 128}, &error);
    const auto middle = [](const std::pair<std::size_t, std::size_t>& data) { return (data.first + data.second) / 2; };
    const Bytes halfRows = sparseRows(4096 * 4, 2048, 64);
    const Bytes allRows = sparseRows(4096 * 4, 4096, 64);
    const Bytes fewBitRows = sparseRows(2048, 300, 3);
    const Bytes allBitRows = sparseRows(2048, 1024, 3);
    std::vector<HostileCase> cases = {
        {"A1", "arithmetic grey 4096x4096, cut after its scan header",
         cut(arithmeticGrey, scanData(arithmeticGrey)[0].first), arithmeticGrey},
        {"A3", "arithmetic colour 4096x4096, 2 bytes of its data",
         cut(arithmeticColour, scanData(arithmeticColour)[0].first + 2), arithmeticColour},
        {"A3", "arithmetic progressive 4096x4096, cut in its first scan",
         cut(arithmeticProgressive, scanData(arithmeticProgressive)[0].first + 1), arithmeticProgressive},
        {"A3", "arithmetic progressive 8224x1792, cut after 3 scans",
         cut(arithmeticWide, scanData(arithmeticWide)[2].second), arithmeticWide},
        {"A3", "Huffman progressive 4096x4096, its DC scan only", cut(progressive, scanData(progressive)[0].second),
         progressive},
        {"A3", "Huffman 4096x4096, cut to half its data", cut(standardHuffman, middle(scanData(standardHuffman)[0])),
         standardHuffman},
        {"A3", "Huffman 4096x4096 of 2 bits a block, half its data and an end",
         cut(leastHuffman, middle(scanData(leastHuffman)[0]), true), leastHuffman},
        {"A3", "PNG RGBA 4096x4096, its stream ending after half its rows",
         pngOfStream(4096, 4096, 8, 6, deflated(halfRows)), pngOfStream(4096, 4096, 8, 6, deflated(allRows))},
        {"A3", "PNG 1-bit 16384x1024, its stream ending early",
         pngOfStream(16384, 1024, 1, 0, deflated(fewBitRows)), pngOfStream(16384, 1024, 1, 0, deflated(allBitRows))},
        {"--", "Huffman 300-byte baseline declaring 4096x4096", lyingJpeg(), leastHuffman},
        {"A4", "arithmetic progressive 4096x4096 of 600 scans", endlessScansJpeg(),
         libjpegFile({4096, 4096, 1, true, {{-1, 0, 0, 0, 0}, {0, 1, 63, 0, 0}}, false, 128}, &error)},
        {"A4", "arithmetic grey 4096x4096 of 64 single-band scans (read)", singleBands, arithmeticGrey},
    };
    // Text chunks, each of 7 MB of one letter deflated.
    Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const Bytes letters = deflated(Bytes(7u << 20, 'a'));
    text.insert(text.end(), letters.begin(), letters.end());
    const Bytes textChunk = chunk("zTXt", text);
    const Bytes pixel = deflated({0, 0x80});
    for (int count : {10, 100, 1200}) {
        Bytes chunks;
        for (int i = 0; i < count; ++i)
            chunks.insert(chunks.end(), textChunk.begin(), textChunk.end());
        cases.push_back({"A2", "PNG 1x1 of " + std::to_string(count) + " zTXt chunks of 7 MB",
                         pngOfStream(1, 1, 8, 0, pixel, 0, chunks), pngOfStream(1, 1, 8, 0, pixel), count <= 100});
    }
    if (!error.empty())
        std::fprintf(stderr, "libjpeg could not write a file: %s\n", error.c_str());
    return cases;
}

} // namespace

int main()
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    PlatformHolder holder;
    Platform_Impl* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::fprintf(stderr, "platform: %s\n", platform->lastErrorText());
        return 1;
    }

    SceneTestFiles files;
    videotest::ClipSpec spec;
    spec.width = 1024;
    spec.height = 768;
    spec.pattern = true;
    spec.quality = 48;
    for (int i = 0; i < 24; ++i)
        spec.top.push_back({128, 128, 128});
    const std::vector<char> clip = videotest::encodeClip(spec);
    files.writeBytes("big.ogv", std::vector<unsigned char>(clip.begin(), clip.end()));

    pyrotest::LibrarySpec library;
    pyrotest::LayerSpec layer;
    layer.textureId = 1;
    layer.curves[0] = {{0.0f, 1000.0f}}; // 1000 per second for 1 s: about 1000 alive
    layer.curves[1] = {{0.0f, 1.0f}};
    layer.curves[5] = {{0.0f, 6.0f}};
    library.textures.push_back({1, "Dot", {pyrotest::png(8, 8, std::vector<std::uint32_t>(64, 0xFFFFFFFFu))}});
    library.emitters.push_back({"Fountain", {layer}});
    files.writeBytes("fx.pyro", pyrotest::write(library));
    ResourceManager::instance()->loadResourceList(files.resourcesXml({{"big", "big.ogv"}, {"fx", "fx.pyro"}}).c_str());

    // Decoding alone, then the conversion of one decoded frame.
    std::vector<std::vector<unsigned char>> planes(3);
    th_ycbcr_buffer decoded;
    int pixelFormat = TH_PF_420;
    const double decode = decodeMs(clip, 3, &planes, decoded, &pixelFormat);
    std::vector<std::uint8_t> converted(1024u * 768u * 4u, 0xFF);
    const int conversions = 40;
    auto start = Clock::now();
    for (int i = 0; i < conversions; ++i)
        VideoClip::convert(decoded, pixelFormat, converted.data(), VideoClip::kFormatBgrx, 1024, 1024, 768);
    const double convert = msSince(start) / conversions;

    // The whole path of a playing video object; the upload is what remains
    // after decoding and conversion.
    double playing = 0.0;
    int shown = 0;
    {
        qor::VideoObject video;
        video.setVideoResourceId("big");
        video.open();
        video.play();
        for (int i = 0; i < 60 && video.getState() == qor::VideoObject::STATE_PLAYING; ++i) {
            const std::int64_t before = video.getShownFrameNumber();
            start = Clock::now();
            video.update(0.04f);
            const double ms = msSince(start);
            if (video.getShownFrameNumber() != before) {
                playing += ms;
                ++shown;
            }
        }
    }
    const double perFrame = shown > 0 ? playing / shown : 0.0;

    // The upload itself, as a playing video does it: lock the texture, copy
    // the converted rows in, unlock; done when the texture holds them (a
    // one-pixel read waits for the driver).
    double upload = 0.0;
    {
        const TextureHandle texture = platform->createTexture(1024, 768, false);
        const int pitch = platform->textureWidth(texture, false);
        const int uploads = 40;
        double best = 1e30;
        for (int i = 0; i < uploads; ++i) {
            converted[static_cast<std::size_t>(i) * 4] ^= 0xFF; // never the same bytes twice
            start = Clock::now();
            std::uint32_t* target = platform->lockTexture(texture, false);
            if (target == nullptr) {
                std::fprintf(stderr, "texture lock failed\n");
                return 1;
            }
            for (int y = 0; y < 768; ++y)
                std::memcpy(target + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch),
                            converted.data() + static_cast<std::size_t>(y) * 1024u * 4u, 1024u * 4u);
            platform->unlockTexture(texture);
            platform->readTargetPixels(0, 0, 1, 1);
            best = std::min(best, msSince(start));
        }
        upload = best;
        platform->freeTexture(texture);
    }

    // Particles: about 1000 alive, then timed steps and draws.
    qor::ParticleEmitterFactory::instance()->loadLibrary("fx");
    std::unique_ptr<qor::ParticleEmitter> emitter(qor::ParticleEmitterFactory::instance()->createEmitter("Fountain"));
    if (emitter == nullptr) {
        std::fprintf(stderr, "no emitter\n");
        return 1;
    }
    emitter->setPosition(512.0f, 384.0f);
    emitter->update(1.2f);
    const int rounds = 200;
    double updateUs = 0.0;
    double drawUs = 0.0;
    long particles = 0;
    for (int i = 0; i < rounds; ++i) {
        start = Clock::now();
        emitter->update(qor::ParticleEmitter::kStep);
        updateUs += msSince(start) * 1000.0;
        particles += emitter->getParticleCount();
        platform->Gfx_BeginScene(nullptr);
        platform->clearTarget(0xFF000000u);
        platform->readTargetPixels(0, 0, 1, 1); // the clear is done before the clock starts
        start = Clock::now();
        emitter->render();
        platform->flushQuads();
        platform->readTargetPixels(0, 0, 1, 1); // the pixels are done
        drawUs += msSince(start) * 1000.0;
        platform->finishScene();
    }
    const double alive = static_cast<double>(particles) / rounds;
    const double perThousand = alive > 0.0 ? 1000.0 / alive : 0.0;
    emitter.reset();
    qor::ParticleEmitterFactory::destroyInstance();
    qor::deleteAllTextures();
    ResourceManager::instance()->clear();

    // Image decoding per megapixel, PNG as the asset tools write it (RGBA)
    // and JPEG at quality 90, at growing sizes.
    DecodeTimes png;
    DecodeTimes jpeg;
    double worstPng = 0.0;
    double worstJpeg = 0.0;
    const int sides[][2] = {{256, 256}, {1024, 768}, {2048, 1536}, {4096, 4096}};
    for (const auto& [width, height] : sides) {
        const std::vector<unsigned char> rgba = paintedRgba(width, height);
        std::vector<unsigned char> pngFile;
        stbi_write_png_to_func(appendBytes, &pngFile, width, height, 4, rgba.data(), width * 4);
        std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
        for (std::size_t i = 0; i < rgb.size() / 3; ++i)
            std::copy_n(&rgba[i * 4], 3, &rgb[i * 3]);
        std::vector<unsigned char> jpegFile;
        stbi_write_jpg_to_func(appendBytes, &jpegFile, width, height, 3, rgb.data(), 90);
        png = timeDecoding(pngFile, width, height);
        jpeg = timeDecoding(jpegFile, width, height);
        worstPng = std::max(worstPng, png.codecMsPerMp / png.stbMsPerMp);
        worstJpeg = std::max(worstJpeg, jpeg.codecMsPerMp / jpeg.stbMsPerMp);
        std::printf("image decode %dx%d, ms per megapixel: png stb_image %.2f libpng %.2f (%.2fx), "
                    "jpeg stb_image %.2f libjpeg-turbo %.2f (%.2fx)\n",
                    width, height, png.stbMsPerMp, png.codecMsPerMp, png.codecMsPerMp / png.stbMsPerMp,
                    jpeg.stbMsPerMp, jpeg.codecMsPerMp, jpeg.codecMsPerMp / jpeg.stbMsPerMp);
    }

    // Hostile images beside valid ones of the same size, by the library
    // alone (as before) and by the codec.
    std::printf("hostile images, ms (best of 3, A2 of 2, taking turns): the codec's path before / now [its verdict "
                "now], beside a valid file of the same size\n");
    const std::vector<HostileCase> cases = hostileCases();
    std::vector<HostileTimes> times;
    for (const HostileCase& c : cases) {
        times.push_back(timeHostile(c, std::string(c.item) == "A2" ? 2 : 3));
        const HostileTimes& t = times.back();
        char oldBad[32] = "not run";
        char oldValid[32] = "not run";
        if (c.oldPath) {
            std::snprintf(oldBad, sizeof oldBad, "%.2f", t.oldBad);
            std::snprintf(oldValid, sizeof oldValid, "%.2f", t.oldValid);
        }
        std::printf("  %s %-62s %8zu B: %8s / %7.3f [%s]; valid %8zu B: %8s / %7.2f\n", c.item, c.name.c_str(),
                    c.bad.size(), oldBad, t.newBad, t.refusal.empty() ? "read" : t.refusal.c_str(), c.valid.size(),
                    oldValid, t.newValid);
    }
    // The worst of the files that end early or lie (A1, A3): the codec's
    // cost against the valid file's, the old path's likewise.
    double worstNew = 0.0;
    double worstOld = 0.0;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (std::string(cases[i].item) == "A1" || std::string(cases[i].item) == "A3") {
            worstNew = std::max(worstNew, times[i].newBad / times[i].newValid);
            worstOld = std::max(worstOld, times[i].oldBad / times[i].oldValid);
        }
    const auto find = [&](const char* start) {
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (cases[i].name.rfind(start, 0) == 0)
                return times[i];
        return HostileTimes{};
    };
    const HostileTimes arithmeticCut = find("arithmetic grey 4096x4096, cut");
    const HostileTimes text100 = find("PNG 1x1 of 100 ");
    const HostileTimes text1200 = find("PNG 1x1 of 1200 ");
    const HostileTimes halfRows = find("PNG RGBA 4096x4096");
    const HostileTimes endless = find("arithmetic progressive 4096x4096 of 600");
    const HostileTimes singleBands = find("arithmetic grey 4096x4096 of 64");
    const HostileTimes lying = find("Huffman 300-byte");

    std::printf("video frames shown: %d (whole path %.2f ms per shown frame), particles alive: %.0f\n", shown,
                perFrame, alive);
    std::printf("media: video-1024x768 decode-ms=%.2f convert-ms=%.2f upload-ms=%.2f particles-per-1000 "
                "update-us=%.1f draw-us=%.1f image-4096x4096-ms-per-MP png-stb=%.2f png-libpng=%.2f "
                "jpeg-stb=%.2f jpeg-libjpeg=%.2f worst-ratio png=%.2f jpeg=%.2f hostile-ms old/new "
                "arithmetic-cut-4096=%.1f/%.3f png-half-rows-4096=%.1f/%.3f png-text-100=%.0f/%.3f "
                "png-text-1200=-/%.3f lying-300B-4096=%.1f/%.3f 600-scans-4096=%.1f/%.3f 64-bands-4096=%.1f/%.1f "
                "valid-4096-png-half-rows=%.1f/%.1f worst-to-valid A1-A3 old=%.2f new=%.4f\n",
                decode, convert, upload, updateUs / rounds * perThousand, drawUs / rounds * perThousand,
                png.stbMsPerMp, png.codecMsPerMp, jpeg.stbMsPerMp, jpeg.codecMsPerMp, worstPng, worstJpeg,
                arithmeticCut.oldBad, arithmeticCut.newBad, halfRows.oldBad, halfRows.newBad, text100.oldBad,
                text100.newBad, text1200.newBad, lying.oldBad, lying.newBad, endless.oldBad, endless.newBad,
                singleBands.oldBad, singleBands.newBad, halfRows.oldValid, halfRows.newValid, worstOld, worstNew);
    holder.platform->releaseReference();
    return 0;
}
