// Media costs: per 1024 × 768 Theora frame the decoding, the BT.601
// conversion and the upload into the video texture (lock, copy, unlock,
// until the texture holds the frame; best of 40); per 1,000 particles the
// cost of one 0.02 s kit step and of one draw through the real platform
// (SDL offscreen) until its pixels are done; per megapixel the decoding of
// PNG and JPEG images from 256 × 256 to 4096 × 4096 by the image codec
// (libpng, libjpeg-turbo) against stb_image, which decoded them before,
// taking turns on the same files; the cost of refusing hostile JPEGs (a
// 300-byte file declaring 4096 × 4096, an arithmetic-coded progressive
// 4096 × 4096 of 600 scans) against decoding a valid 256 × 256 one, taking
// turns. Ends with one summary line.

#include "ImageCodec.h"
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
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <chrono>
#include <climits>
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
    constexpr int kSide = 4096;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = info.image_height = kSide;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    info.arith_code = TRUE;
    jpeg_scan_info scans[2] = {};
    scans[0].comps_in_scan = scans[1].comps_in_scan = 1;
    scans[1].Ss = 1;
    scans[1].Se = 63;
    info.scan_info = scans;
    info.num_scans = 2;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(kSide, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> jpeg(data, data + size);
    std::free(data);
    std::size_t last = 0;
    for (std::size_t at = 0; at + 1 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA)
            last = at;
    const std::vector<unsigned char> scan(jpeg.begin() + static_cast<std::ptrdiff_t>(last), jpeg.end() - 2);
    jpeg.resize(jpeg.size() - 2);
    for (int i = 1; i < 600; ++i)
        jpeg.insert(jpeg.end(), scan.begin(), scan.end());
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

// Best of `rounds` codec decodes of each file, taking turns, in ms.
std::vector<double> timeCodec(const std::vector<const std::vector<unsigned char>*>& files, int rounds)
{
    std::vector<double> best(files.size(), 1e30);
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < files.size(); ++i) {
            image_codec::Image image;
            std::string error;
            const auto start = Clock::now();
            image_codec::decode(files[i]->data(), files[i]->size(), &image, &error);
            best[i] = std::min(best[i], msSince(start));
        }
    return best;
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

    // Hostile JPEGs against a valid 256 x 256 one.
    const std::vector<unsigned char> lying = lyingJpeg();
    const std::vector<unsigned char> endless = endlessScansJpeg();
    std::vector<unsigned char> valid;
    {
        const std::vector<unsigned char> rgba = paintedRgba(256, 256);
        std::vector<unsigned char> rgb(256u * 256u * 3u);
        for (std::size_t i = 0; i < rgb.size() / 3; ++i)
            std::copy_n(&rgba[i * 4], 3, &rgb[i * 3]);
        stbi_write_jpg_to_func(appendBytes, &valid, 256, 256, 3, rgb.data(), 90);
    }
    const std::vector<double> hostile = timeCodec({&valid, &lying, &endless}, 5);
    std::printf("hostile JPEGs, ms (best of 5, taking turns): valid 256x256 (%zu bytes) %.3f, lying %zu-byte "
                "4096x4096 %.4f (%.3fx), arithmetic progressive 4096x4096 of 600 scans (%zu bytes) %.1f (%.0fx)\n",
                valid.size(), hostile[0], lying.size(), hostile[1], hostile[1] / hostile[0], endless.size(),
                hostile[2], hostile[2] / hostile[0]);

    std::printf("video frames shown: %d (whole path %.2f ms per shown frame), particles alive: %.0f\n", shown,
                perFrame, alive);
    std::printf("media: video-1024x768 decode-ms=%.2f convert-ms=%.2f upload-ms=%.2f particles-per-1000 "
                "update-us=%.1f draw-us=%.1f image-4096x4096-ms-per-MP png-stb=%.2f png-libpng=%.2f "
                "jpeg-stb=%.2f jpeg-libjpeg=%.2f worst-ratio png=%.2f jpeg=%.2f jpeg-refused-ms lying-300B-4096=%.4f "
                "600-scans-4096=%.1f valid-256=%.3f lying-ratio=%.3f\n",
                decode, convert, upload, updateUs / rounds * perThousand, drawUs / rounds * perThousand,
                png.stbMsPerMp, png.codecMsPerMp, jpeg.stbMsPerMp, jpeg.codecMsPerMp, worstPng, worstJpeg, hostile[1],
                hostile[2], hostile[0], hostile[1] / hostile[0]);
    holder.platform->releaseReference();
    return 0;
}
