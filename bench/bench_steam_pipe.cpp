// The steam-pipe board's part of the boards' benchmark: a player's pipe put
// on boards of 25 and of 400 cells of 16 units, blocked cells on a sparse
// pattern, the solution's pipe "pipe" on the first cell and every other cell
// to stay empty. A place is the board's own press handler with the pipe held
// on the cursor: the footprint checked, the icon made and shown, the pipe
// taken out of play, and the finish test over every cell. Between places,
// untimed, a press with nothing held takes the pipe back onto the cursor (it
// is kept out of the inventory), and the next place goes to the next open
// cell. Its line:
//   boards: name=steam-pipe cells=25 us_per_place=<x> cells=400 us_per_place=<y>
#include "BoardBench.h"

#include "SteamPipeObject.h"

#include "MouseButtonPressEvent.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "Scene.h"

#include <string>
#include <vector>

namespace boardbench {

namespace {

using qor::gui::SteamPipeObject;

constexpr int kPlaces = 4000;
constexpr float kCell = 16.0f;
constexpr float kLeft = 100.0f; // the grid's left top corner, on both axes

bool blocked(int cell)
{
    return cell > 0 && (cell * 7) % 11 == 0;
}

SceneText steamPipeScene(int cells)
{
    const int n = side(cells);
    std::string conf;
    std::string check;
    for (int i = 0; i < cells; ++i) {
        addWord(conf, i == 0 ? "pipe" : blocked(i) ? "blocker" : "empty");
        addWord(check, i == 0 ? "STRH" : "-");
    }
    const std::string size = std::to_string(n * kCell);
    const std::string centre = std::to_string(kLeft + n * kCell / 2.0f);
    SceneText scene;
    scene.objects = "<sprite><id>grid</id><sprite-id>SPR_steam_grid</sprite-id><position>" + centre + " " + centre +
                    "</position><size>" + size + " " + size + "</size></sprite>"
                    "<steam-pipe-object><id>" + kBoardId + "</id><position>" + centre + " " + centre +
                    "</position><size>" + size + " " + size + "</size><hotspot>0.5 0.5</hotspot><cell-conf>" + conf +
                    "</cell-conf><cell-check>" + check +
                    "</cell-check><game-board>grid</game-board><cell-width>16</cell-width><cell-height>16</cell-height>"
                    "<column-count>" + std::to_string(n) + "</column-count><row-count>" + std::to_string(n) +
                    "</row-count><finish-item>" + kNotifyId + "</finish-item><group-id>pipes</group-id>"
                    "</steam-pipe-object>"
                    "<sprite><id>pipe</id><sprite-id>SPR_steam__STRH</sprite-id><position>40 40</position>"
                    "<size>16 16</size></sprite>";
    scene.items = "<item><id>pipes</id><dontPickToInventory>1</dontPickToInventory></item>"
                  "<item><id>pipe</id><visible>1</visible><enabled>1</enabled>"
                  "<dontPickToInventory>1</dontPickToInventory><iconSpriteId>SPR_steam__STRH</iconSpriteId>"
                  "<groupItemId>pipes</groupItemId></item>";
    return scene;
}

// The board's press at the centre of a cell.
void press(SteamPipeObject& board, int n, int cell)
{
    qor::MouseButtonPressEvent event;
    event.mButton = 0;
    event.mPosition = qor::Vector2(kLeft + kCell * static_cast<float>(cell % n) + kCell / 2.0f,
                                   kLeft + kCell * static_cast<float>(cell / n) + kCell / 2.0f);
    board.onMouseButtonPress(&event);
}

bool steamPipeRound(SteamPipeObject& board, int cells, Round& round)
{
    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    qor::pa::PAInventory* inventory = manager->getInventory();
    qor::pa::PAItem* pipe = manager->getSceneManager()->findItem("pipe", false);
    qor::Scene* scene = board.getScene();
    if (inventory == nullptr || pipe == nullptr || scene == nullptr)
        return false;
    const int n = side(cells);
    std::vector<int> open;
    for (int i = 1; i < cells; ++i) // never the first cell: a pipe there would solve the board
        if (!blocked(i))
            open.push_back(i);
    board.buildBoard();
    inventory->pickItem(pipe, true, false);
    int placed = 0;
    for (int k = 0; k < kPlaces; ++k) {
        const int cell = open[static_cast<std::size_t>(k) % open.size()];
        round.time(1, [&] { press(board, n, cell); });
        placed += board.getCells()[static_cast<std::size_t>(cell)].occupant == "pipe" ? 1 : 0;
        press(board, n, cell);
        inventory->settleHeldItem();
        scene->update(0.0f); // the removed icons are deleted by the scene's update
    }
    inventory->releaseHeldItem(false);
    return placed == kPlaces;
}

} // namespace

void runSteamPipe(Bench& bench)
{
    bench.run<SteamPipeObject>("steam-pipe", {25, 400}, 3, steamPipeScene, steamPipeRound, "place");
}

} // namespace boardbench
