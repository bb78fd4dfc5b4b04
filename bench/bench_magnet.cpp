// A player's tilts of a magnet maze of 25 and of 400 cells, on a generated
// adventure scene with the sample's registries and the game's real
// registration, offscreen. A tilt is the game's command "ActionMagnetClick"
// in turn to the right, down, left and up: every ball rolls and its roll is
// built and scheduled; the rolls' category is dropped, untimed, between
// tilts so the board takes the next one. No ball has a hole of its kind, so
// every tilt moves them all. Ends with one line: the time per tilt per size.
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "CallbackManager.h"
#include "GameRegistration.h"
#include "GeneratedAdventure.h"
#include "LogManager.h"
#include "MagnetGameObject.h"
#include "OffscreenPlatform.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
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

constexpr int kTilts = 4000;
constexpr int kRounds = 3;

// One scene: the board "mg" of side x side cells of 16 units, walls on a
// sparse pattern, a ball on every fifth open cell, and one hole of a kind
// no ball has.
std::vector<std::pair<std::string, std::string>> writeBoard(const fs::path& folder, int side, int* ballCount)
{
    std::string walls;
    std::string balls;
    int count = 0;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const bool wall = (r * 7 + c * 3) % 11 == 0;
            if (r + c > 0)
                walls += ' ';
            walls += wall ? '1' : '0';
            if (!wall && (r * side + c) % 5 == 1) {
                if (count > 0)
                    balls += ' ';
                balls += std::to_string(c);
                balls += ' ';
                balls += std::to_string(r);
                ++count;
            }
        }
    *ballCount = count;
    const std::string engine =
        "<scene><objects><magnet-game-object><id>mg</id><position>100 100</position>"
        "<row-count>" + std::to_string(side) + "</row-count><column-count>" + std::to_string(side) +
        "</column-count><ball-conf>red-SPR_adv_items " + std::to_string(count) + "</ball-conf><ball-pos>" + balls +
        "</ball-pos><hole-conf>blue-SPR_adv_items</hole-conf><hole-pos>0 0</hole-pos><board-conf>" + walls +
        "</board-conf><wall-sprite>SPR_adv_items</wall-sprite><cell-width>16</cell-width><cell-height>16"
        "</cell-height><item-to-notify>done</item-to-notify><need-load>1</need-load></magnet-game-object>"
        "<graphic-object><id>done</id><visible>0</visible></graphic-object></objects></scene>";
    const std::string adventure = "<scene><id>board</id><layer>10</layer><resourceId>SCN_board</resourceId><items>"
                                  "<item><id>mg</id><visible>1</visible><enabled>1</enabled></item>"
                                  "<item><id>done</id><enabled>1</enabled></item></items></scene>";
    bench::write(folder / "SCN_board.xml", engine);
    bench::write(folder / "PAS_board.xml", adventure);
    bench::write(folder / "scenes.xml",
                 "<sceneResources><scene-resource><id>PAS_board</id><preInit>1</preInit></scene-resource>"
                 "</sceneResources>");
    return {{"SCN_board", (folder / "SCN_board.xml").string()},
            {"PAS_board", (folder / "PAS_board.xml").string()},
            {"CFG_game_scenes", (folder / "scenes.xml").string()}};
}

// The fastest round's time per tilt; 0 when the board did not take them.
double measure(const fs::path& folder, int side, int* ballCount)
{
    bench::loadRegistries(writeBoard(folder, side, ballCount));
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
    auto* board = dynamic_cast<qor::gui::MagnetGameObject*>(scene->findObject("mg"));
    double best = 0.0;
    if (board != nullptr && board->isBuilt()) {
        static const char* const kDirections[] = {"mg 1 0", "mg 0 1", "mg -1 0", "mg 0 -1"};
        qor::ActionManager* actions = qor::ActionManager::instance();
        qor::CallbackManager* callbacks = qor::CallbackManager::instance();
        int taken = 0;
        for (int round = 0; round < kRounds; ++round) {
            double seconds = 0.0;
            for (int tilt = 0; tilt < kTilts; ++tilt) {
                const auto start = Clock::now();
                callbacks->callCallback(kDirections[tilt % 4], "ActionMagnetClick");
                seconds += std::chrono::duration<double>(Clock::now() - start).count();
                taken += board->isBusy() ? 1 : 0;
                actions->removeCategory(qor::gui::MagnetGameObject::kRunName);
            }
            const double us = seconds * 1e6 / kTilts;
            if (round == 0 || us < best)
                best = us;
        }
        if (taken != kRounds * kTilts)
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
        std::printf("boards: name=magnet cells=n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    const fs::path folder = fs::temp_directory_path() / ("bench_magnet_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    qor::registerActionLibrary();
    GameRegistration::registerSceneObjectTypes();
    GameRegistration::registerEffects();
    GameRegistration::registerCallbacks();
    qor::LogManager::instance()->setLogLevel(qor::LogManager::parseLogLevel("Fatal"));
    std::string line = "boards: name=magnet";
    for (int side : {5, 20}) {
        int balls = 0;
        const double us = measure(folder, side, &balls);
        char figures[96];
        std::snprintf(figures, sizeof figures, " cells=%d balls=%d us_per_click=%.2f", side * side, balls, us);
        line += figures;
    }
    fs::remove_all(folder);
    std::printf("%s\n", line.c_str());
    platform->releaseReference();
    return 0;
}
