// A player's pipe put on a steam-pipe board of 25 and of 400 cells, on a
// generated adventure scene with the sample's registries and the game's
// real registration, offscreen. A place is the board's own press handler
// with a pipe held on the cursor: the footprint checked, the icon made and
// shown, the pipe taken out of play, and the finish test over every cell.
// Between places, untimed, a press with nothing held takes the pipe back
// onto the cursor (it is kept out of the inventory), and the next place goes
// to the next open cell. Ends with one line: the time per place per size.
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "EventFactory.h"
#include "GameRegistration.h"
#include "GeneratedAdventure.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "OffscreenPlatform.h"
#include "PAInventory.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SpriteDefinitionManager.h"
#include "SteamPipeObject.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlaces = 4000;
constexpr int kRounds = 3;
constexpr float kCell = 16.0f;

// One scene: the board "sp" of side x side cells of 16 units over the grid
// picture "grid" (its left top corner at (100, 100)), blocked cells on a
// sparse pattern, the solution's pipe "pipe" on the first cell and every
// other cell to stay empty. The pipe stays out of the inventory, so taking
// it off the board puts it back on the cursor.
std::vector<std::pair<std::string, std::string>> writeBoard(const fs::path& folder, int side,
                                                            std::vector<int>* openCells)
{
    std::string conf;
    std::string check;
    openCells->clear();
    for (int i = 0; i < side * side; ++i) {
        const bool blocked = i > 0 && (i * 7) % 11 == 0;
        conf += i == 0 ? "pipe" : blocked ? " blocker" : " empty";
        check += i == 0 ? "STRH" : " -";
        if (!blocked)
            openCells->push_back(i);
    }
    const std::string size = std::to_string(side * kCell);
    const std::string centre = std::to_string(100.0f + side * kCell / 2.0f);
    const std::string engine =
        "<scene><objects><sprite><id>grid</id><sprite-id>SPR_steam_grid</sprite-id><position>" + centre + " " +
        centre + "</position><size>" + size + " " + size + "</size></sprite>"
        "<steam-pipe-object><id>sp</id><position>" + centre + " " + centre + "</position><size>" + size + " " + size +
        "</size><hotspot>0.5 0.5</hotspot><cell-conf>" + conf + "</cell-conf><cell-check>" + check +
        "</cell-check><game-board>grid</game-board><cell-width>16</cell-width><cell-height>16</cell-height>"
        "<column-count>" + std::to_string(side) + "</column-count><row-count>" + std::to_string(side) +
        "</row-count><finish-item>done</finish-item><group-id>pipes</group-id></steam-pipe-object>"
        "<sprite><id>pipe</id><sprite-id>SPR_steam__STRH</sprite-id><position>40 40</position>"
        "<size>16 16</size></sprite>"
        "<graphic-object><id>done</id><visible>0</visible></graphic-object></objects></scene>";
    const std::string adventure =
        "<scene><id>board</id><layer>10</layer><resourceId>SCN_board</resourceId><items>"
        "<item><id>sp</id><visible>1</visible><enabled>1</enabled></item>"
        "<item><id>pipes</id><dontPickToInventory>1</dontPickToInventory></item>"
        "<item><id>pipe</id><visible>1</visible><enabled>1</enabled><dontPickToInventory>1</dontPickToInventory>"
        "<iconSpriteId>SPR_steam__STRH</iconSpriteId><groupItemId>pipes</groupItemId></item>"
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

// The board's press at the centre of a cell.
bool press(qor::gui::SteamPipeObject* board, int side, int cell)
{
    auto* event = qor::EventFactory::instance()->create<qor::MouseButtonPressEvent>();
    event->mPosition = qor::Vector2(100.0f + kCell * (cell % side) + kCell / 2.0f,
                                    100.0f + kCell * (cell / side) + kCell / 2.0f);
    event->mButton = 0;
    const bool handled = board->onMouseButtonPress(event);
    qor::EventFactory::instance()->release(event);
    return handled;
}

// The fastest round's time per place; 0 when the board did not take them.
double measure(const fs::path& folder, int side)
{
    std::vector<int> openCells;
    bench::loadRegistries(writeBoard(folder, side, &openCells));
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
    auto* board = dynamic_cast<qor::gui::SteamPipeObject*>(scene->findObject("sp"));
    qor::pa::PAInventory* inventory = manager->getInventory();
    qor::pa::PAItem* pipe = scenes->findItem("pipe", false);
    double best = 0.0;
    if (board != nullptr && inventory != nullptr && pipe != nullptr) {
        board->buildBoard();
        inventory->pickItem(pipe, true, false);
        int placed = 0;
        for (int round = 0; round < kRounds; ++round) {
            double seconds = 0.0;
            for (int n = 0; n < kPlaces; ++n) {
                // Never the first cell: a pipe there would solve the board.
                const int cell = openCells[1 + static_cast<std::size_t>(n) % (openCells.size() - 1)];
                const auto start = Clock::now();
                press(board, side, cell);
                seconds += std::chrono::duration<double>(Clock::now() - start).count();
                placed += board->getCells()[static_cast<std::size_t>(cell)].occupant == "pipe" ? 1 : 0;
                press(board, side, cell);
                inventory->settleHeldItem();
                // The removed icons are deleted by the scene's update.
                scene->update(0.0f);
            }
            const double us = seconds * 1e6 / kPlaces;
            if (round == 0 || us < best)
                best = us;
        }
        if (placed != kRounds * kPlaces)
            best = 0.0;
        inventory->releaseHeldItem(false);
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
        std::printf("boards: name=steam-pipe cells=n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    const fs::path folder = fs::temp_directory_path() / ("bench_steam_pipe_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    qor::registerActionLibrary();
    GameRegistration::registerSceneObjectTypes();
    GameRegistration::registerEffects();
    GameRegistration::registerCallbacks();
    qor::LogManager::instance()->setLogLevel(qor::LogManager::parseLogLevel("Fatal"));
    std::string line = "boards: name=steam-pipe";
    for (int side : {5, 20}) {
        const double us = measure(folder, side);
        char figures[96];
        std::snprintf(figures, sizeof figures, " cells=%d us_per_place=%.2f", side * side, us);
        line += figures;
    }
    fs::remove_all(folder);
    std::printf("%s\n", line.c_str());
    platform->releaseReference();
    return 0;
}
