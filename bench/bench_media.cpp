// Media costs: per 1024 × 768 Theora frame the decoding, the BT.601
// conversion and the upload into the video texture (lock, copy, unlock,
// until the texture holds the frame; best of 40); per 1,000 particles the
// cost of one 0.02 s kit step and of one draw through the real platform
// (SDL offscreen) until its pixels are done. Ends with one summary line.

#include "OffscreenPlatform.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "Platform_Impl.h"
#include "PyroLibraryWriter.h"
#include "ResourceManager.h"
#include "SceneTestFiles.h"
#include "TextureRegistry.h"
#include "VideoClip.h"
#include "VideoFixtures.h"
#include "VideoObject.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <chrono>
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

    std::printf("video frames shown: %d (whole path %.2f ms per shown frame), particles alive: %.0f\n", shown,
                perFrame, alive);
    std::printf("media: video-1024x768 decode-ms=%.2f convert-ms=%.2f upload-ms=%.2f particles-per-1000 "
                "update-us=%.1f draw-us=%.1f\n",
                decode, convert, upload, updateUs / rounds * perThousand, drawUs / rounds * perThousand);
    holder.platform->releaseReference();
    return 0;
}
