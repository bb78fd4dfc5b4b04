// The cost of one change report (the path every animated frame takes), and
// the CPU time to draw 5,000 sprites sharing one texture through the real
// platform on SDL's offscreen driver. Ends with one summary line.
#include "GraphicObject.h"
#include "MemoryTexture.h"
#include "OffscreenPlatform.h"
#include "Platform_Impl.h"
#include "SavingManager.h"
#include "Sprite.h"
#include "TextureRegistry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double markChangedNanoseconds()
{
    qor::SavingManager* saving = qor::SavingManager::instance();
    saving->setSavingEnabled(true);
    qor::GraphicObject object;
    object.setId("bench");
    constexpr int kCalls = 10'000'000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
        saving->markObjectChanged(&object);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    saving->setSavingEnabled(false);
    saving->clearChangedObjects();
    return std::chrono::duration<double, std::nano>(elapsed).count() / kCalls;
}

} // namespace

int main()
{
    const double markNs = markChangedNanoseconds();

    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::printf("sprites: markObjectChanged ns=%.1f render-5000-sprites cpu-ms=n/a (%s)\n", markNs,
                    platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }

    auto* pixels = new std::uint32_t[32 * 32];
    for (int i = 0; i < 32 * 32; ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    qor::registerTexture("#BenchTexture#", new qor::MemoryTexture(pixels, 32, 32, true));
    std::vector<std::unique_ptr<qor::Sprite>> sprites;
    for (int i = 0; i < 5000; ++i) {
        auto sprite = std::make_unique<qor::Sprite>("#BenchTexture#");
        sprite->setPosition(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 15.0f);
        sprite->setColor(0xFF000000u | static_cast<std::uint32_t>(i));
        sprites.push_back(std::move(sprite));
    }

    constexpr int kFrames = 20;
    double best = 1e30;
    for (int frame = 0; frame < kFrames; ++frame) {
        const double start = cpuMilliseconds();
        platform->Gfx_BeginScene(nullptr);
        platform->clearTarget(0xFF000000u);
        for (auto& sprite : sprites)
            sprite->render();
        platform->finishScene();
        const double used = cpuMilliseconds() - start;
        if (used < best)
            best = used;
    }
    sprites.clear();
    qor::deleteAllTextures();
    platform->releaseReference();
    std::printf("sprites: markObjectChanged ns=%.1f render-5000-sprites cpu-ms=%.2f\n", markNs, best);
    return 0;
}
