// Many effects running at once: 100, 1,000 and 10,000 sprites, each playing
// one effect of a mix by name through the registry with its parameter words
// (durations long enough, or endless, to run through the measurement), on
// the sample's data with the game's real registration, offscreen. Per size:
// the action manager's time per frame at a fixed step (the fastest of 150
// frames, each timed alone) and heap allocations per frame after
// warm-up. Ends with one line: the three sizes and the largest growth of the
// time per frame per tenfold.
//
// The mix is a table (an effect name given as argument runs that entry
// alone); a name nobody registers is left out (printed), and
// when none of its effects is registered the stand-ins below it run instead.
#include "AllocationCounter.h"

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "EffectRegistry.h"
#include "GameRegistration.h"
#include "LogManager.h"
#include "OffscreenPlatform.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kWarmFrames = 10;
// Frames measured, 2.5 s of game time: shorter than every entry of the mix
// runs.
constexpr int kFrames = 150;

struct MixEntry {
    const char* name;
    const char* words; // relative to a sprite at (200, 200) where positions are absolute
};

// Effects of the move, fade, spot, path, texture, motion, wriggle, blink,
// mask, scale and loop families: long or endless so that all run at once.
constexpr MixEntry kMix[] = {
    {"EffectMoveBy", "120 0 1000"},
    {"EffectLinearMoveBy", "0 80 1000"},
    {"EffectLinearMoveReturnBy", "0 -60 0.5 0.5 true"},
    {"EffectMoveTo", "500 300 1000"},
    {"EffectRotateHandle", "90 1000"},
    {"EffectFadeObjectTo", "1000 0.2"},
    {"EffectSpotMoveItem", "140 140 260 260 true"},
    {"EffectFollowPath", "0 0 0 80 0 80 80 0 80"},
    {"EffectCloudsMove", ""},
    {"EffectBalance", ""},
    {"EffectRotateItem", "180 1000"},
    {"EffectScaleTo", "1.6 1.6 1000"},
    {"EffectMoveRandomlyInArea", "100 100 300 300 1000"},
    {"EffectRotateBy", "true 2 90 -90"},
    {"EffectSpotWriggle", "-40 -40 40 40 1 true"},
    {"EffectBlink", "0 0.2 0.2 0.1 0.1 0.2 1"},
    {"EffectScaleBetween", "0.8 0.8 1.2 1.2 1"},
    {"EffectBlinkRandomly", "0 0.3 0.2 0.3 1"},
};

// Already registered effects of the sample, run only while none of the mix
// is: they end within the measurement (still_running shows it).
constexpr MixEntry kStandIns[] = {
    {"EffectMovePath", ""},
    {"EffectFade", ""},
};

struct Result {
    double usPerFrame = 0.0;
    double allocationsPerFrame = 0.0;
    std::size_t running = 0; // categories still running after the measurement
};

Result measure(int count, const std::vector<MixEntry>& mix)
{
    qor::ActionManager* actions = qor::ActionManager::instance();
    EffectRegistry* registry = EffectRegistry::instance();
    std::vector<std::unique_ptr<qor::Sprite>> sprites;
    sprites.reserve(static_cast<std::size_t>(count));
    std::vector<std::string> words; // read by the builders while they run
    words.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        qor::Sprite* made = SpriteDefinitionManager::instance()->createSprite("SPR_fx_sample");
        sprites.emplace_back(made != nullptr ? made : new qor::Sprite(96.0f, 64.0f));
        qor::Sprite* sprite = sprites.back().get();
        sprite->setPosition(200.0f, 200.0f);
        const MixEntry& entry = mix[static_cast<std::size_t>(i) % mix.size()];
        words.emplace_back(entry.words);
        EffectRegistry::Arguments arguments{sprite, words.back().data()};
        const std::string tag = "_bench" + std::to_string(i);
        registry->playEffect(entry.name, tag.c_str(), true, &arguments);
    }
    for (int i = 0; i < kWarmFrames; ++i)
        actions->update(kStep);
    Result result;
    const long long before = gAllocations.load();
    // The fastest frame: a shared machine's other load only slows. Each
    // frame is timed alone, so every size draws from the same number of
    // equally comparable samples (rounds of a fixed frame count last a
    // hundred times longer at 10,000 than at 100, and a long one is far
    // less often left alone by the other load).
    double fastest = 0.0;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        actions->update(kStep);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        fastest = i == 0 ? us : std::min(fastest, us);
    }
    result.allocationsPerFrame = static_cast<double>(gAllocations.load() - before) / kFrames;
    result.usPerFrame = fastest;
    result.running = actions->getCategoryCount();
    actions->clear();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    // A name given runs that effect of the mix alone.
    const std::string only = argc > 1 ? argv[1] : "";
    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::printf("effects: running=n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    ResourceManager::instance()->clear();
    ResourceManager::instance()->loadResourceList();
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    qor::registerActionLibrary();
    GameRegistration::registerEffects();
    // The builders' logged misses are part of the work but not of the output.
    qor::LogManager::instance()->setLogLevel(qor::LogManager::parseLogLevel("Fatal"));

    EffectRegistry* registry = EffectRegistry::instance();
    std::vector<MixEntry> mix;
    for (const MixEntry& entry : kMix) {
        if (!only.empty() && only != entry.name)
            continue;
        if (registry->hasEffect(entry.name))
            mix.push_back(entry);
        else
            std::printf("effects: mix name=%s (not registered)\n", entry.name);
    }
    const bool standIns = mix.empty();
    if (standIns)
        for (const MixEntry& entry : kStandIns)
            if (registry->hasEffect(entry.name))
                mix.push_back(entry);
    if (mix.empty()) {
        std::printf("effects: running=n/a (no effect of the mix is registered)\n");
        platform->releaseReference();
        return 0;
    }

    std::string line = "effects:";
    double growth = 0.0, previous = 0.0, allocations = 0.0;
    for (int count : {100, 1000, 10000}) {
        const Result r = measure(count, mix);
        std::printf("effects: running=%d us_per_frame=%.1f allocs_per_frame=%.1f still_running=%zu\n", count,
                    r.usPerFrame, r.allocationsPerFrame, r.running);
        char part[96];
        std::snprintf(part, sizeof(part), " running=%d us_per_frame=%.1f", count, r.usPerFrame);
        line += part;
        if (previous > 0.0)
            growth = std::max(growth, r.usPerFrame / previous);
        previous = r.usPerFrame;
        allocations = std::max(allocations, r.allocationsPerFrame);
    }
    std::printf("%s growth=%.2f allocs_per_frame=%.1f mix=%zu%s\n", line.c_str(), growth, allocations, mix.size(),
                standIns ? " (stand-ins)" : "");
    qor::ActionManager::instance()->clear();
    platform->releaseReference();
    return 0;
}
