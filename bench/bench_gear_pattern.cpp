// A player's clicks on a gear-pattern board of 25 and of 400 cells, on a
// generated adventure scene with the sample's registries and the game's
// real registration, offscreen. A click is a left press through the scene's
// router: the tile turns, the notify item is told, the lamps of its block
// are tested and the saved snapshot of its block is written again. The
// board's update does not run between clicks, so no click ends the level.
// Ends with one line: the time per click per size.
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "EventFactory.h"
#include "GameRegistration.h"
#include "GearPatternObject.h"
#include "GeneratedAdventure.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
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

constexpr int kClicks = 4000;
constexpr int kRounds = 3;
constexpr float kCell = 16.0f;
constexpr float kOrigin = 16.0f;

// One scene: the board "gp" of side x side cells of 16 units, one level
// filling the grid, and the item every turn tells.
std::vector<std::pair<std::string, std::string>> writeBoard(const fs::path& folder, int side)
{
    std::string numbers;
    for (int i = 0; i < side * side; ++i)
        numbers += (i == 0 ? "1" : " 1");
    const std::string size = std::to_string(side);
    const std::string engine =
        "<scene><objects><gear-pattern-object><id>gp</id><position>16 16</position>"
        "<columns-rows-on-level>" + size + "x" + size + "</columns-rows-on-level><pattern-numbers-0>" + numbers +
        "</pattern-numbers-0><solution-numbers-0>" + numbers + "</solution-numbers-0><max-columns>" + size +
        "</max-columns><max-rows>" + size + "</max-rows><cell-size>16</cell-size>"
        "<cell-types>0:SPR_adv_items 1:SPR_adv_items</cell-types><light-sprite>SPR_adv_items</light-sprite>"
        "<item-to-notify>turned</item-to-notify></gear-pattern-object>"
        "<graphic-object><id>turned</id><visible>0</visible></graphic-object></objects></scene>";
    const std::string adventure = "<scene><id>board</id><layer>10</layer><resourceId>SCN_board</resourceId><items>"
                                  "<item><id>gp</id><visible>1</visible><enabled>1</enabled><state>0</state></item>"
                                  "<item><id>turned</id><enabled>1</enabled></item></items></scene>";
    bench::write(folder / "SCN_board.xml", engine);
    bench::write(folder / "PAS_board.xml", adventure);
    bench::write(folder / "scenes.xml",
                 "<sceneResources><scene-resource><id>PAS_board</id><preInit>1</preInit></scene-resource>"
                 "</sceneResources>");
    return {{"SCN_board", (folder / "SCN_board.xml").string()},
            {"PAS_board", (folder / "PAS_board.xml").string()},
            {"CFG_game_scenes", (folder / "scenes.xml").string()}};
}

bool press(qor::Scene* scene, const qor::Vector2& at)
{
    auto* event = qor::EventFactory::instance()->create<qor::MouseButtonPressEvent>();
    event->mPosition = at;
    event->mButton = 0;
    const bool handled = scene->dispatch(event);
    qor::EventFactory::instance()->release(event);
    return handled;
}

// The fastest round's time per click; 0 when the board did not turn a tile
// on every click.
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
    auto* board = dynamic_cast<qor::gui::GearPatternObject*>(scene->findObject("gp"));
    double best = 0.0;
    if (board != nullptr) {
        board->update(0.016f);
        const auto cells = static_cast<std::size_t>(side * side);
        if (board->getCells().size() == cells) {
            int turns = 0;
            for (int round = 0; round < kRounds; ++round) {
                double seconds = 0.0;
                for (int click = 0; click < kClicks; ++click) {
                    const std::size_t index = static_cast<std::size_t>(click * 7) % cells;
                    const qor::gui::GearPatternObject::Cell& cell = *board->getCells()[index];
                    const std::int16_t rotation = cell.rotation;
                    const qor::Vector2 at(kOrigin + kCell * (static_cast<float>(index % side) + 0.5f),
                                          kOrigin + kCell * (static_cast<float>(index / side) + 0.5f));
                    const auto start = Clock::now();
                    press(scene, at);
                    seconds += std::chrono::duration<double>(Clock::now() - start).count();
                    turns += cell.rotation != rotation ? 1 : 0;
                }
                const double us = seconds * 1e6 / kClicks;
                if (round == 0 || us < best)
                    best = us;
            }
            if (turns != kRounds * kClicks)
                best = 0.0;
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
        std::printf("boards: name=gear-pattern cells=n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    const fs::path folder = fs::temp_directory_path() / ("bench_gear_pattern_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    qor::registerActionLibrary();
    GameRegistration::registerSceneObjectTypes();
    GameRegistration::registerEffects();
    GameRegistration::registerCallbacks();
    qor::LogManager::instance()->setLogLevel(qor::LogManager::parseLogLevel("Fatal"));
    std::string line = "boards: name=gear-pattern";
    for (int side : {5, 20}) {
        char figures[96];
        std::snprintf(figures, sizeof figures, " cells=%d us_per_click=%.2f", side * side, measure(folder, side));
        line += figures;
    }
    fs::remove_all(folder);
    std::printf("%s\n", line.c_str());
    platform->releaseReference();
    return 0;
}
