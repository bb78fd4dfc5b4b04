// The water check of a pipes board of 100 and of 1600 cells, on a generated
// adventure scene with the sample's registries and the game's real
// registration, offscreen. The board is laid as one pipe winding through
// every row, from the source right of the top row to the drain beside the
// last, so the water visits every cell. A check is the game's command
// "ActionPipesObjectCheckFinish": the walk, then the notify effect built
// and scheduled with the result 1. Between checks, untimed, the notify's
// category is dropped and the board updated, so it reports the next check
// again. Ends with one line: the time per check per size.
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "CallbackManager.h"
#include "GameRegistration.h"
#include "GeneratedAdventure.h"
#include "LogManager.h"
#include "OffscreenPlatform.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PipesObject.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr const char* kTileNames[] = {"EW", "NW", "ES", "NE", "WS"};

// The winding pipe's tile at (c, r) of a side x side grid: even rows run
// west, odd rows east, each turning down at its end but the last.
std::string tileName(int c, int r, int side)
{
    const bool last = r == side - 1;
    if (r % 2 == 0) {
        if (c == side - 1)
            return r == 0 ? "EW" : "NW";
        if (c == 0)
            return last ? "EW" : "ES";
        return "EW";
    }
    if (c == 0)
        return "NE";
    if (c == side - 1)
        return last ? "EW" : "WS";
    return "EW";
}

std::vector<std::pair<std::string, std::string>> writeBoard(const fs::path& folder, int side)
{
    std::string layout;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            if (!layout.empty())
                layout += ' ';
            layout += tileName(c, r, side);
        }
    // The last row runs west when the count of rows is odd.
    const std::string drain = (side - 1) % 2 == 0 ? "-1 " + std::to_string(side - 1)
                                                  : std::to_string(side) + " " + std::to_string(side - 1);
    std::string engine = "<scene><objects><pipes-game-object><id>pp</id><position>512 384</position>"
                         "<column-count>" +
                         std::to_string(side) + "</column-count><line-count>" + std::to_string(side) +
                         "</line-count><tile-size>16 16</tile-size><tile-id>pp_</tile-id><start-config>" + layout +
                         "</start-config><finish-config>" + layout +
                         "</finish-config><highlight-effect-id>EffectPipesObjectHighlight</highlight-effect-id>"
                         "<select-effect-id>EffectPipesObjectSelect</select-effect-id>"
                         "<switch-effect-id>EffectPipesObjectSwitch</switch-effect-id>"
                         "<switch-without-highlight-effect-id>EffectPipesObjectSwitchWithoutHighlight"
                         "</switch-without-highlight-effect-id>"
                         "<unselect-effect-id>EffectPipesObjectUnselect</unselect-effect-id>"
                         "<notify-effect-id>EffectPipesObjectNotify</notify-effect-id><notify-item>done</notify-item>"
                         "<initial-index>" +
                         std::to_string(side) + " 0</initial-index><final-indexes>" + drain +
                         "</final-indexes></pipes-game-object>"
                         "<graphic-object><id>done</id><visible>0</visible></graphic-object>";
    std::string items = "<item><id>pp</id><visible>1</visible><enabled>1</enabled></item>"
                        "<item><id>done</id><enabled>1</enabled></item>";
    for (const char* name : kTileNames) {
        engine += std::string("<sprite><id>pp_") + name +
                  "</id><sprite-id>SPR_adv_items</sprite-id><visible>0</visible><layer>5</layer></sprite>";
        items += std::string("<item><id>pp_") + name + "</id><enabled>0</enabled></item>";
    }
    engine += "</objects></scene>";
    const std::string adventure =
        "<scene><id>board</id><layer>10</layer><resourceId>SCN_board</resourceId><items>" + items + "</items></scene>";
    bench::write(folder / "SCN_board.xml", engine);
    bench::write(folder / "PAS_board.xml", adventure);
    bench::write(folder / "scenes.xml",
                 "<sceneResources><scene-resource><id>PAS_board</id><preInit>1</preInit></scene-resource>"
                 "</sceneResources>");
    return {{"SCN_board", (folder / "SCN_board.xml").string()},
            {"PAS_board", (folder / "PAS_board.xml").string()},
            {"CFG_game_scenes", (folder / "scenes.xml").string()}};
}

// The fastest round's time per check; 0 when the board did not report
// every check solved.
double measure(const fs::path& folder, int side)
{
    bench::loadRegistries(writeBoard(folder, side));
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* scenes = manager->getSceneManager();
    scenes->setLoaderPaused(false);
    while (!scenes->isAllLoaded())
        manager->update(0.016f);
    qor::Scene* scene = scenes->getScene("board")->getEngineScene();
    auto* board = dynamic_cast<qor::gui::PipesObject*>(scene->findObject("pp"));
    double best = 0.0;
    if (board != nullptr) {
        board->update(0.0f);
        const int checks = side <= 10 ? 20000 : 1000;
        qor::ActionManager* actions = qor::ActionManager::instance();
        qor::CallbackManager* callbacks = qor::CallbackManager::instance();
        int reported = 0;
        for (int round = 0; round < kRounds && board->isInitialized(); ++round) {
            double seconds = 0.0;
            for (int check = 0; check < checks; ++check) {
                const auto start = Clock::now();
                callbacks->callCallback("pp", "ActionPipesObjectCheckFinish");
                seconds += std::chrono::duration<double>(Clock::now() - start).count();
                reported += actions->hasCategory(qor::gui::PipesObject::kNotifyRun) ? 1 : 0;
                actions->removeCategory(qor::gui::PipesObject::kNotifyRun);
                board->update(0.0f);
            }
            const double us = seconds * 1e6 / checks;
            if (round == 0 || us < best)
                best = us;
        }
        if (reported != kRounds * checks || !board->runWater().solved)
            best = 0.0;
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
        std::printf("boards: name=pipes cells=n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    const fs::path folder = fs::temp_directory_path() / ("bench_pipes_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    qor::registerActionLibrary();
    GameRegistration::registerSceneObjectTypes();
    GameRegistration::registerEffects();
    GameRegistration::registerCallbacks();
    qor::LogManager::instance()->setLogLevel(qor::LogManager::parseLogLevel("Fatal"));
    std::string line = "boards: name=pipes";
    for (int side : {10, 40}) {
        const double us = measure(folder, side);
        char figures[96];
        std::snprintf(figures, sizeof figures, " cells=%d us_per_check=%.2f", side * side, us);
        line += figures;
    }
    fs::remove_all(folder);
    std::printf("%s\n", line.c_str());
    platform->releaseReference();
    return 0;
}
