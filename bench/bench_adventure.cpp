// Loading adventure definitions and asking for the items under a point, on
// the real platform offscreen, from the repository's data folder:
// - the bundled sample and a generated definition (10 and 100 scenes of 50
//   items), each loaded two ways on the same files: by the background loader
//   while the main thread runs frames, and with every scene built on the
//   main thread at start-up (all pre-init);
// - the main thread's longest frame in each way;
// - PAManager::findItemsAt per call, with 500 and 5,000 items.
// Ends with one summary line.

#include "GeneratedAdventure.h"
#include "GlobalOptions.h"
#include "OffscreenPlatform.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ResourceManager.h"
#include "SceneManager.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using bench::generate;
using bench::loadRegistries;
using bench::write;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Result {
    double totalMs = 0;
    double initMs = 0;
    double longestFrameMs = 0;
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

void frame(Platform* platform, qor::pa::PAManager* manager)
{
    manager->update(0.016f);
    qor::SceneManager::instance()->update(0.016f);
    platform->Gfx_BeginScene(nullptr);
    qor::SceneManager::instance()->render();
    platform->finishScene();
}

// Loads the registered definition, frames running, until all is loaded;
// then shows every scene and times findItemsAt.
Result run(Platform* platform)
{
    Result result;
    const auto start = Clock::now();
    auto frameStart = Clock::now();
    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* scenes = manager->getSceneManager();
    scenes->setLoaderPaused(false);
    result.initMs = ms(Clock::now() - frameStart);
    while (!scenes->isAllLoaded()) {
        frameStart = Clock::now();
        frame(platform, manager);
        result.longestFrameMs = std::max(result.longestFrameMs, ms(Clock::now() - frameStart));
    }
    result.totalMs = ms(Clock::now() - start);

    std::vector<qor::pa::PAItem*> all;
    scenes->collectAllItems(all);
    result.items = all.size();
    for (const auto& entry : scenes->getScenesByLayer())
        if (entry.second->peekEngineScene() != nullptr)
            entry.second->setEnabled(true);
    constexpr int kCalls = 2000;
    std::size_t found = 0;
    const auto findStart = Clock::now();
    for (int i = 0; i < kCalls; ++i)
        found += manager->findItemsAt(static_cast<float>((i * 37) % 1024), static_cast<float>((i * 53) % 768)).size();
    result.findUs = std::chrono::duration<double, std::micro>(Clock::now() - findStart).count() / kCalls;
    if (found == 0)
        std::printf("  (no item found under any point)\n");

    qor::pa::PAManager::destroyInstance();
    qor::SceneManager::instance()->deleteAllScenes();
    qor::ThreadManager::instance()->reapFinished();
    return result;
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

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> background, preInit;
    };
    std::vector<Case> cases;
    fs::create_directories(folder / "sample");
    cases.push_back({"sample", {}, sampleAllPreInit(folder / "sample")});
    for (int scenes : {10, 100}) {
        const fs::path bg = folder / ("bg" + std::to_string(scenes));
        const fs::path pre = folder / ("pre" + std::to_string(scenes));
        fs::create_directories(bg);
        fs::create_directories(pre);
        cases.push_back({scenes == 10 ? "10x50" : "100x50", generate(bg, scenes, 50, false),
                         generate(pre, scenes, 50, true)});
    }

    std::string summary = "adventure:";
    for (const Case& c : cases) {
        loadRegistries(c.background);
        const Result background = run(platform);
        loadRegistries(c.preInit);
        const Result preInit = run(platform);
        // With every scene pre-init, start-up builds them all in what is
        // one frame for the player; the background loader's start-up only
        // reads the definitions.
        std::printf("%-7s items=%zu load-ms background=%.1f main-thread=%.1f | start-up-ms background=%.1f "
                    "main-thread=%.1f | longest-frame-ms-while-loading background=%.1f | findItemsAt-us=%.2f\n",
                    c.name, background.items, background.totalMs, preInit.totalMs, background.initMs,
                    preInit.initMs, background.longestFrameMs, background.findUs);
        char part[200];
        std::snprintf(part, sizeof part, " %s(load-ms=%.0f/%.0f start-ms=%.1f/%.1f frame-ms=%.1f find-us=%.2f@%zu)",
                      c.name, background.totalMs, preInit.totalMs, background.initMs, preInit.initMs,
                      background.longestFrameMs, background.findUs, background.items);
        summary += part;
    }
    fs::remove_all(folder);
    GlobalOptions::instance()->clear();
    platform->releaseReference();
    std::printf("%s (background/all-pre-init)\n", summary.c_str());
    return 0;
}
