// The puzzle boards' cost per click, offscreen on the sample's registries:
// each board is built in a generated adventure scene at two sizes, started,
// then clicked all over; a click is timed from the press to the end of its
// feedback (its effects finished at once), the fastest of a few rounds.
// One line per board:
//   boards: name=lights-out cells=25 us_per_click=... cells=400 us_per_click=...
#include "GeneratedAdventure.h"
#include "OffscreenPlatform.h"

#include "LightsOutEffects.h"
#include "LightsOutObject.h"

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "EffectRegistry.h"
#include "GlobalOptions.h"
#include "MouseButtonPressEvent.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "PAScene.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kRounds = 5;

void frame(Platform* platform, qor::pa::PAManager* manager)
{
    qor::ActionManager::instance()->update(kStep);
    manager->update(kStep);
    qor::SceneManager::instance()->update(kStep);
    platform->Gfx_BeginScene(nullptr);
    qor::SceneManager::instance()->render();
    platform->finishScene();
}

// An adventure of one scene holding an n x n lights-out board of 16-unit
// tiles, its template tile and its notify item.
std::vector<std::pair<std::string, std::string>> lightsOutScene(const fs::path& folder, int n)
{
    std::string config;
    for (int i = 0; i < n * n; ++i)
        config += i == 0 ? "0" : " 0";
    const std::string engine =
        "<scene><objects><sprite><id>bench_tile</id><sprite-id>SPR_lights_out_tile</sprite-id><visible>0</visible>"
        "<position>-100 -100</position><size>16 16</size></sprite>"
        "<sprite><id>bench_done</id><sprite-id>SPR_adv_items</sprite-id><visible>0</visible></sprite>"
        "<lights-out-game-object><id>bench_board</id><position>512 384</position><hotspot>0.5 0.5</hotspot>"
        "<column-count>" + std::to_string(n) + "</column-count><line-count>" + std::to_string(n) +
        "</line-count><tile-id>bench_tile</tile-id><state-count>2</state-count>"
        "<switch-offsets>0 0 1 0 -1 0 0 1 0 -1</switch-offsets><start-config>" + config +
        "</start-config><finish-config>" + config + "</finish-config><notify-item>bench_done</notify-item>"
        "<set-effect-id>EffectLightsOutSet</set-effect-id><switch-effect-id>EffectLightsOutSwitch</switch-effect-id>"
        "<highlight-effect-id>EffectLightsOutHighlight</highlight-effect-id></lights-out-game-object>"
        "</objects></scene>";
    const std::string adventure =
        "<scene><id>bench</id><layer>10</layer><resourceId>SCN_bench</resourceId><items>"
        "<item><id>bench_board</id><visible>1</visible><enabled>1</enabled></item>"
        "<item><id>bench_tile</id><visible>0</visible><enabled>0</enabled></item>"
        "<item><id>bench_done</id><visible>0</visible><enabled>1</enabled></item></items></scene>";
    bench::write(folder / "SCN_bench.xml", engine);
    bench::write(folder / "PAS_bench.xml", adventure);
    bench::write(folder / "scenes.xml", "<sceneResources><scene-resource><id>PAS_bench</id><preInit>1</preInit>"
                                        "</scene-resource></sceneResources>");
    bench::write(folder / "none.xml", "<sceneResources/>");
    bench::write(folder / "rules.xml", "<rules/>");
    return {{"SCN_bench", (folder / "SCN_bench.xml").string()},
            {"PAS_bench", (folder / "PAS_bench.xml").string()},
            {"CFG_game_scenes", (folder / "scenes.xml").string()},
            {"CFG_XQ_game_scenes", (folder / "none.xml").string()},
            {"CFG_game_rules", (folder / "rules.xml").string()}};
}

// Microseconds per click on an n x n board, every tile clicked once a round.
double lightsOutClick(Platform* platform, const fs::path& folder, int n)
{
    bench::loadRegistries(lightsOutScene(folder, n));
    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* scenes = manager->getSceneManager();
    scenes->setLoaderPaused(false);
    while (!scenes->isAllLoaded())
        frame(platform, manager);
    scenes->setSceneVisible("bench", true);
    scenes->setSceneEnabled("bench", true);
    frame(platform, manager);
    auto* board =
        dynamic_cast<qor::gui::LightsOutObject*>(qor::SceneManager::instance()->findObjectRecursive("bench_board"));
    double best = -1.0;
    if (board != nullptr && board->isUsable() && board->getTiles().size() == static_cast<std::size_t>(n * n)) {
        qor::ActionManager* actions = qor::ActionManager::instance();
        qor::MouseButtonPressEvent press;
        press.mButton = 0;
        for (int round = 0; round < kRounds; ++round) {
            const auto start = Clock::now();
            for (const qor::gui::LightsOutObject::Tile& tile : board->getTiles()) {
                press.mPosition = tile.sprite->localToWorld(tile.sprite->getX(), tile.sprite->getY());
                board->onMouseButtonPress(&press);
                actions->finishCategory(qor::gui::LightsOutObject::kRunName);
                actions->update(kStep);
            }
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / (n * n);
            best = best < 0.0 ? us : std::min(best, us);
        }
    }
    qor::ActionManager::instance()->clear();
    qor::pa::PAManager::destroyInstance();
    qor::SceneManager::instance()->deleteAllScenes();
    qor::ThreadManager::instance()->reapFinished();
    return best;
}

} // namespace

int main()
{
    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::printf("boards: n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    char pattern[] = "/tmp/qor_bench_boards_XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    bench::loadRegistries({});
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    GlobalOptions::instance()->load();
    qor::registerActionLibrary();
    for (const GameEffectEntry& entry : LightsOutEffects::effects())
        EffectRegistry::instance()->registerEffect(entry.name, entry.builder);
    SceneObjectFactory::instance()->registerCreator(
        qor::gui::LightsOutObject::kElementName, []() -> qor::BasicObject* { return new qor::gui::LightsOutObject(); });

    std::printf("boards: name=lights-out");
    for (int n : {5, 20})
        std::printf(" cells=%d us_per_click=%.1f", n * n, lightsOutClick(platform, folder, n));
    std::printf("\n");

    fs::remove_all(folder);
    platform->releaseReference();
    return 0;
}
