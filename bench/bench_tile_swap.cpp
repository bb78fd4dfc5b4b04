// A player's clicks on a tile-swap board of 25 and of 400 cells (tap input,
// single tiles), on a generated adventure scene with the sample's
// registries and the game's real registration, offscreen. A click is a
// press through the scene's router: every other one takes a tile up (the
// select look), the next swaps it with another (the swap look is built and
// scheduled); the swap's category is dropped, untimed, between pairs so the
// board takes the next one. Ends with one line: the time per click per size.
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "EventFactory.h"
#include "GameRegistration.h"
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
#include "TileSwapObject.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Counts presses, not swaps, in one round. The click loop steps by two and presses twice a step,
// so this must stay even for the count of taken presses to match.
constexpr int kClicks = 4000;
constexpr int kRounds = 3;

// One scene: the board "ts" of side x side cells of 16 units, its tiles
// t1 ... tN (numbered in order, shown reversed) and the notify item.
std::vector<std::pair<std::string, std::string>> writeBoard(const fs::path& folder, int side)
{
    const int cells = side * side;
    std::string start;
    std::string finish;
    // For side 5 the start reads "25 24 ... 1" and the finish "1 2 ... 25". A space goes before
    // each number but the first, so neither list has one at its ends.
    for (int i = 0; i < cells; ++i) {
        if (i > 0) {
            start += ' ';
            finish += ' ';
        }
        start += std::to_string(cells - i);
        finish += std::to_string(i + 1);
    }
    std::string engine = "<scene><objects><tile-swap-game-object><id>ts</id><position>512 384</position>"
                         "<column-count>" + std::to_string(side) + "</column-count><line-count>" +
                         std::to_string(side) + "</line-count><tile-prefix>t</tile-prefix>"
                         "<single-select>1</single-select><column-select>0</column-select><line-select>0</line-select>"
                         "<grabbing-sound-id></grabbing-sound-id><dropping-sound-id></dropping-sound-id>"
                         "<dragging-sound-id></dragging-sound-id><start-config>" + start + "</start-config>"
                         "<finish-config>" + finish + "</finish-config><notify-item>done</notify-item>"
                         "<switch-single-effect-id>EffectTileSwapSwitch</switch-single-effect-id>"
                         "<switch-column-effect-id>EffectTileSwapSwitch</switch-column-effect-id>"
                         "<switch-line-effect-id>EffectTileSwapSwitch</switch-line-effect-id>"
                         "<select-single-effect-id>EffectTileSwapSelect</select-single-effect-id>"
                         "<select-column-effect-id>EffectTileSwapSelect</select-column-effect-id>"
                         "<select-line-effect-id>EffectTileSwapSelect</select-line-effect-id>"
                         "<unselect-effect-id>EffectTileSwapUnselect</unselect-effect-id>"
                         "<arrows-prefix>none</arrows-prefix><input-mode>0</input-mode></tile-swap-game-object>"
                         "<graphic-object><id>done</id><visible>0</visible></graphic-object>";
    std::string adventure = "<scene><id>board</id><layer>10</layer><resourceId>SCN_board</resourceId><items>"
                            "<item><id>ts</id><visible>1</visible><enabled>1</enabled></item>"
                            "<item><id>done</id><enabled>1</enabled></item>";
    // Ids run from 1 because the two lists above hold the numbers 1 to cells and the board's tile
    // prefix is "t". The frame wraps at 32, so tile 32 uses frame 0 and tile 33 frame 1 again.
    // Each tile needs both a sprite and an item under the same id.
    for (int k = 1; k <= cells; ++k) {
        std::string id = "t";
        id += std::to_string(k);
        const std::string frame = std::to_string(k % 32);
        engine.append("<sprite><id>").append(id).append("</id><sprite-id>SPR_adv_items</sprite-id><frame>");
        engine.append(frame).append("</frame><position>-100 -100</position><size>16 16</size>");
        engine.append("<visible>0</visible></sprite>");
        adventure.append("<item><id>").append(id).append("</id><visible>0</visible><enabled>0</enabled></item>");
    }
    engine += "</objects></scene>";
    adventure += "</items></scene>";
    bench::write(folder / "SCN_board.xml", engine);
    bench::write(folder / "PAS_board.xml", adventure);
    bench::write(folder / "scenes.xml",
                 "<sceneResources><scene-resource><id>PAS_board</id><preInit>1</preInit></scene-resource>"
                 "</sceneResources>");
    // The keys tie the files together: SCN_board is the resourceId written in the adventure scene,
    // and PAS_board is the id listed in scenes.xml. Renaming one means changing the text above
    // too.
    return {{"SCN_board", (folder / "SCN_board.xml").string()},
            {"PAS_board", (folder / "PAS_board.xml").string()},
            {"CFG_game_scenes", (folder / "scenes.xml").string()}};
}

// Returns whether the scene reported the press as handled, which is how the caller tells that a
// click counted. The event comes from the factory and goes back to it after the dispatch, so it
// must not be used later.
bool press(qor::Scene* scene, const qor::Vector2& at)
{
    auto* event = qor::EventFactory::instance()->create<qor::MouseButtonPressEvent>();
    event->mPosition = at;
    event->mButton = 0;
    const bool handled = scene->dispatch(event);
    qor::EventFactory::instance()->release(event);
    return handled;
}

// The fastest round's time per click; 0 when the board did not take them.
double measure(const fs::path& folder, int side)
{
    // The registries hold the paths of the files just written, so they are loaded before the
    // manager creates the game scene.
    bench::loadRegistries(writeBoard(folder, side));
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* scenes = manager->getSceneManager();
    scenes->setLoaderPaused(false);
    // Loading advances through these updates, so the loop runs them until all is loaded; the scene
    // is looked up only after that.
    while (!scenes->isAllLoaded())
        manager->update(0.016f);
    qor::Scene* scene = scenes->getScene("board")->getEngineScene();
    // Null when the object is absent or of another type. The clicks are then skipped, the result
    // stays 0 and the teardown below still runs.
    auto* board = dynamic_cast<qor::gui::TileSwapObject*>(scene->findObject("ts"));
    double best = 0.0;
    if (board != nullptr) {
        board->update(0.016f);
        const auto cells = static_cast<std::uint32_t>(side * side);
        // Turns a running cell number into column and row: on a board 5 wide, cell 7 is column 2,
        // row 1.
        auto centre = [&](std::uint32_t index) {
            return board->cellCentre(index % board->getColumns(), index / board->getColumns());
        };
        qor::ActionManager* actions = qor::ActionManager::instance();
        int taken = 0;
        for (int round = 0; round < kRounds; ++round) {
            double seconds = 0.0;
            for (int click = 0; click < kClicks; click += 2) {
                const auto a = static_cast<std::uint32_t>(click * 7) % cells;
                // The offset from a lies between 1 and cells - 1, so b is never the tile just
                // taken up. With 25 cells and click 2, a is 14, the offset is 1 + 26 % 24 = 3, and
                // b is 17. A board needs at least two cells, or the inner remainder divides by
                // zero.
                const auto b = (a + 1 + static_cast<std::uint32_t>(click * 13) % (cells - 1)) % cells;
                // The clock covers the pair of presses and the working out of their centres; it
                // stops before the category is removed.
                const auto start = Clock::now();
                taken += press(scene, centre(a)) ? 1 : 0;
                taken += press(scene, centre(b)) ? 1 : 0;
                seconds += std::chrono::duration<double>(Clock::now() - start).count();
                actions->removeCategory(qor::gui::TileSwapObject::kSwitchRun);
            }
            // Averages taking up and swapping together: 0.02 s for 4000 clicks gives 5 us.
            const double us = seconds * 1e6 / kClicks;
            // The first round is taken as it is, since best starts at 0 and no time would beat
            // that.
            if (round == 0 || us < best)
                best = us;
        }
        // All 12000 presses must have been handled. A single refused one discards the figure,
        // because the average would then mix in clicks that did no work.
        if (taken != kRounds * kClicks)
            best = 0.0;
    }
    // These managers are shared by the whole process and the next size loads scenes under the same
    // ids, so this board is torn down before returning. The scene and board pointers must not be
    // used from here on.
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
    // Without a working platform the line says n/a with the reason and the exit code stays 0, so
    // the run does not count as failed.
    if (!platform->System_Initiate()) {
        std::printf("boards: name=tile-swap cells=n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    // The process id in the name keeps runs at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("bench_tile_swap_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Registered once, ahead of both sizes: the generated scene names the board's object type and
    // its effects.
    qor::registerActionLibrary();
    GameRegistration::registerSceneObjectTypes();
    GameRegistration::registerEffects();
    qor::LogManager::instance()->setLogLevel(qor::LogManager::parseLogLevel("Fatal"));
    std::string line = "boards: name=tile-swap";
    for (int side : {5, 20}) {
        char figures[96];
        // A printed 0.00 means the board was not found or refused a press, not that a click was
        // free.
        std::snprintf(figures, sizeof figures, " cells=%d us_per_click=%.2f", side * side, measure(folder, side));
        line += figures;
    }
    fs::remove_all(folder);
    std::printf("%s\n", line.c_str());
    platform->releaseReference();
    return 0;
}
