// Loading adventure definitions on the real platform offscreen, from the
// repository's data folder, each loaded two ways on the same files in one
// run: by the background loader while the main thread runs frames, and with
// every scene built on the main thread at start-up (all pre-init):
// - the bundled sample (three scenes with 1024x768 backgrounds);
// - generated definitions of 10, 100 and 1,000 scenes of 50 sprite items.
// Per definition, best of several runs: the main thread's longest and
// median frame while the loader runs, the time until every scene is loaded
// either way, and PAManager::findItemsAt per call once all is loaded. The
// platform draws a few frames first, so its own first frames are not taken
// for loading. Ends with one summary line.

#include "GeneratedAdventure.h"
#include "GlobalOptions.h"
#include "OffscreenPlatform.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ResourceManager.h"
#include "ResourceTexture.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using bench::generate;
using bench::loadRegistries;
using bench::write;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 3;

struct Result {
    double totalMs = 0;
    double longestFrameMs = 0;
    double medianFrameMs = 0;
    int frames = 0;
    double findUs = 0;
    std::size_t items = 0;
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The sample's scene list with every scene pre-init.
std::vector<std::pair<std::string, std::string>> sampleAllPreInit(const fs::path& folder)
{
    write(folder / "scenes.xml", "<sceneResources><scene-resource><id>PAS_courtyard</id><preInit>1</preInit>"
                                 "</scene-resource><scene-resource><id>PAS_cellar</id><preInit>1</preInit>"
                                 "</scene-resource></sceneResources>");
    write(folder / "scenes_xq.xml", "<sceneResources><scene-resource><id>PAS_tower</id><preInit>1</preInit>"
                                    "</scene-resource></sceneResources>");
    return {{"CFG_game_scenes", (folder / "scenes.xml").string()},
            {"CFG_XQ_game_scenes", (folder / "scenes_xq.xml").string()}};
}

// Whether an image of the loaded scenes is still being decoded or waits for
// its upload.
bool imagesPending()
{
    for (const auto& layer : qor::SceneManager::instance()->getLayers())
        for (qor::Scene* scene : layer->mObjects)
            if (scene->isPrefetching())
                return true;
    for (const auto& named : qor::getTextureTable().byName())
        if (auto* texture = dynamic_cast<qor::ResourceTexture*>(reinterpret_cast<qor::Texture*>(named.second->value));
            texture != nullptr && texture->hasDecodedPixels())
            return true;
    return false;
}

void frame(Platform* platform, qor::pa::PAManager* manager)
{
    if (manager != nullptr)
        manager->update(0.016f);
    qor::SceneManager::instance()->update(0.016f);
    platform->Gfx_BeginScene(nullptr);
    qor::SceneManager::instance()->render();
    platform->finishScene();
}

// Loads the registered definition, frames running, until all is loaded and
// every decoded image is up; then times findItemsAt over every scene. All
// pre-init, the images are decoded and uploaded at start-up too, so both
// ways do the same work.
Result run(Platform* platform, bool timeFind)
{
    Result result;
    std::vector<double> frames;
    const auto start = Clock::now();
    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* scenes = manager->getSceneManager();
    for (const std::string& id : scenes->getPreInitScenes())
        if (qor::Scene* engine = scenes->getScene(id)->peekEngineScene())
            engine->prefetchResources();
    qor::ResourceTexture::uploadDecodedTextures(1e9);
    scenes->setLoaderPaused(false);
    while (!scenes->isAllLoaded() || imagesPending()) {
        const auto frameStart = Clock::now();
        frame(platform, manager);
        frames.push_back(ms(Clock::now() - frameStart));
    }
    result.totalMs = ms(Clock::now() - start);
    result.frames = static_cast<int>(frames.size());
    if (!frames.empty()) {
        std::sort(frames.begin(), frames.end());
        result.longestFrameMs = frames.back();
        result.medianFrameMs = frames[frames.size() / 2];
    }

    std::vector<qor::pa::PAItem*> all;
    scenes->collectAllItems(all);
    result.items = all.size();
    if (timeFind) {
        for (const auto& entry : scenes->getScenesByLayer())
            if (entry.second->peekEngineScene() != nullptr)
                entry.second->setEnabled(true);
        const int calls = std::max(20, static_cast<int>(1000000 / std::max<std::size_t>(1, all.size())));
        std::size_t found = 0;
        const auto findStart = Clock::now();
        for (int i = 0; i < calls; ++i)
            found += manager->findItemsAt(static_cast<float>((i * 37) % 1024), static_cast<float>((i * 53) % 768))
                         .size();
        result.findUs = std::chrono::duration<double, std::micro>(Clock::now() - findStart).count() / calls;
        if (found == 0)
            std::printf("  (no item found under any point)\n");
    }

    qor::pa::PAManager::destroyInstance();
    qor::SceneManager::instance()->deleteAllScenes();
    qor::ThreadManager::instance()->reapFinished();
    qor::restoreAllTextures(); // the next run decodes and uploads again
    return result;
}

// The best of each figure over the runs.
void keepBest(Result& best, const Result& run, bool first)
{
    if (first) {
        best = run;
        return;
    }
    best.totalMs = std::min(best.totalMs, run.totalMs);
    best.longestFrameMs = std::min(best.longestFrameMs, run.longestFrameMs);
    best.medianFrameMs = std::min(best.medianFrameMs, run.medianFrameMs);
    best.findUs = std::min(best.findUs, run.findUs);
}

} // namespace

int main()
{
    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::printf("adventure: n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    char pattern[] = "/tmp/qor_bench_adventure_XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    loadRegistries({});
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    GlobalOptions::instance()->load();
    for (int i = 0; i < 10; ++i)
        frame(platform, nullptr);

    struct Case {
        std::string name;
        int scenes;
        std::vector<std::pair<std::string, std::string>> background, preInit;
    };
    std::vector<Case> cases;
    fs::create_directories(folder / "sample");
    cases.push_back({"sample", 0, {}, sampleAllPreInit(folder / "sample")});
    for (int scenes : {10, 100, 1000}) {
        const fs::path bg = folder / ("bg" + std::to_string(scenes));
        const fs::path pre = folder / ("pre" + std::to_string(scenes));
        fs::create_directories(bg);
        fs::create_directories(pre);
        cases.push_back({std::to_string(scenes), scenes, generate(bg, scenes, 50, false, false, true),
                         generate(pre, scenes, 50, true, false, true)});
    }

    std::string summary = "adventure:";
    for (const Case& c : cases) {
        Result background, mainThread;
        for (int i = 0; i < kRuns; ++i) {
            loadRegistries(c.background);
            keepBest(background, run(platform, true), i == 0);
            loadRegistries(c.preInit);
            keepBest(mainThread, run(platform, false), i == 0);
        }
        const double ratio = mainThread.totalMs > 0 ? background.totalMs / mainThread.totalMs : 0.0;
        std::printf("adventure: scenes=%s items=%zu longest_frame_ms=%.1f median_frame_ms=%.2f total_ms=%.0f "
                    "main_thread_total_ms=%.0f total_ratio=%.2f frames=%d findItemsAt_us=%.2f\n",
                    c.name.c_str(), background.items, background.longestFrameMs, background.medianFrameMs,
                    background.totalMs, mainThread.totalMs, ratio, background.frames, background.findUs);
        char part[160];
        std::snprintf(part, sizeof part, " %s(longest=%.1f median=%.2f total=%.0f/%.0f)", c.name.c_str(),
                      background.longestFrameMs, background.medianFrameMs, background.totalMs, mainThread.totalMs);
        summary += part;
    }
    fs::remove_all(folder);
    GlobalOptions::instance()->clear();
    SpriteDefinitionManager::instance()->clear();
    qor::deleteAllTextures();
    platform->releaseReference();
    std::printf("%s (frame ms while the loader runs; total ms background/all on the main thread, best of %d)\n",
                summary.c_str(), kRuns);
    return 0;
}
