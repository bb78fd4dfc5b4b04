// The cost of one change report (the path every animated frame takes) when
// a frame marks 2,000 different objects three times each, in steady frames
// and in the first frame after a save took the records, and
// the CPU time to draw 5,000 sprites sharing one texture through the real
// platform on SDL's offscreen driver. Ends with one summary line.
#include "GraphicObject.h"
#include "MemoryTexture.h"
#include "OffscreenPlatform.h"
#include "Platform_Impl.h"
#include "SavingManager.h"
#include "Sprite.h"
#include "TextureRegistry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct MarkCosts {
    double steadyNs = 0.0;    // a frame whose objects were all marked before
    double firstFrameNs = 0.0; // the first frame after the records were taken
};

// One game frame marks many different objects, each a few times (position,
// animation frame, colour); the records are taken when the game saves.
MarkCosts markChangedNanoseconds()
{
    qor::SavingManager* saving = qor::SavingManager::instance();
    saving->setSavingEnabled(true);
    constexpr int kObjects = 2000;
    constexpr int kMarksPerObject = 3;
    constexpr int kFrames = 200;
    std::vector<std::unique_ptr<qor::GraphicObject>> owned;
    std::vector<qor::GraphicObject*> objects;
    for (int i = 0; i < kObjects; ++i) {
        owned.push_back(std::make_unique<qor::GraphicObject>());
        owned.back()->setId(("bench-" + std::to_string(i)).c_str());
        objects.push_back(owned.back().get());
    }
    // A fixed shuffle: a frame reaches the objects in no particular order.
    std::uint32_t seed = 7;
    for (std::size_t i = objects.size() - 1; i > 0; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(objects[i], objects[(seed >> 8) % (i + 1)]);
    }
    const double marksPerFrame = static_cast<double>(objects.size()) * kMarksPerObject;
    auto frame = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int m = 0; m < kMarksPerObject; ++m)
            for (qor::GraphicObject* object : objects)
                saving->markObjectChanged(object);
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    };
    MarkCosts costs{1e30, 1e30};
    for (int f = 0; f < kFrames; ++f) {
        if (f % 10 == 0) {
            saving->clearChangedObjects(); // a save took the records
            costs.firstFrameNs = std::min(costs.firstFrameNs, frame() / marksPerFrame);
        } else {
            costs.steadyNs = std::min(costs.steadyNs, frame() / marksPerFrame);
        }
    }
    saving->setSavingEnabled(false);
    saving->clearChangedObjects();
    return costs;
}

} // namespace

int main()
{
    const MarkCosts mark = markChangedNanoseconds();

    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::printf("sprites: markObjectChanged-2000-objects ns=%.1f after-save ns=%.1f render-5000-sprites "
                    "cpu-ms=n/a (%s)\n",
                    mark.steadyNs, mark.firstFrameNs, platform->lastErrorText());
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
    std::printf("sprites: markObjectChanged-2000-objects ns=%.1f after-save ns=%.1f render-5000-sprites cpu-ms=%.2f\n",
                mark.steadyNs, mark.firstFrameNs, best);
    return 0;
}
