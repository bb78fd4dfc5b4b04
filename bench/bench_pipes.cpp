// The pipes board's part of the boards' benchmark: the water check on grids
// of 100 and of 1600 cells. The board is laid as one pipe winding through
// every row, from the tap right of the top row to the drain beside the last,
// so the water visits every cell and the check reports 1. One check is the
// game's command "ActionPipesObjectCheckFinish", timed whole: the walk, then
// the notify effect built and scheduled. Between checks, untimed, the
// notify's category is dropped and the board updated, so it reports the next
// check again. Its line:
//   boards: name=pipes cells=100 us_per_check=<x> cells=1600 us_per_check=<y>
#include "BoardBench.h"

#include "PipesObject.h"

#include "ActionManager.h"
#include "CallbackManager.h"

#include <algorithm>
#include <string>

namespace boardbench {

namespace {

using qor::gui::PipesObject;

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

SceneText pipesScene(int cells)
{
    const int n = side(cells);
    std::string layout;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            addWord(layout, tileName(c, r, n));
    // The last row runs west when the count of rows is odd.
    const std::string drain =
        (n - 1) % 2 == 0 ? "-1 " + std::to_string(n - 1) : std::to_string(n) + " " + std::to_string(n - 1);
    SceneText scene;
    scene.objects = "<pipes-game-object><id>" + kBoardId + "</id><position>512 384</position><column-count>" +
                    std::to_string(n) + "</column-count><line-count>" + std::to_string(n) +
                    "</line-count><tile-size>16 16</tile-size><tile-id>bench_pipe_</tile-id><start-config>" + layout +
                    "</start-config><finish-config>" + layout +
                    "</finish-config><highlight-effect-id>EffectPipesObjectHighlight</highlight-effect-id>"
                    "<select-effect-id>EffectPipesObjectSelect</select-effect-id>"
                    "<switch-effect-id>EffectPipesObjectSwitch</switch-effect-id>"
                    "<switch-without-highlight-effect-id>EffectPipesObjectSwitchWithoutHighlight"
                    "</switch-without-highlight-effect-id>"
                    "<unselect-effect-id>EffectPipesObjectUnselect</unselect-effect-id>"
                    "<notify-effect-id>EffectPipesObjectNotify</notify-effect-id><notify-item>" +
                    kNotifyId + "</notify-item><initial-index>" + std::to_string(n) +
                    " 0</initial-index><final-indexes>" + drain + "</final-indexes></pipes-game-object>";
    for (const char* name : kTileNames) {
        scene.objects += std::string("<sprite><id>bench_pipe_") + name +
                         "</id><sprite-id>SPR_adv_items</sprite-id><visible>0</visible><layer>5</layer></sprite>";
        scene.items += item(std::string("bench_pipe_") + name, false, false);
    }
    return scene;
}

bool pipesRound(PipesObject& board, int cells, Round& round)
{
    if (!board.isUsable() || board.getCells().size() != static_cast<std::size_t>(cells) || !board.runWater().solved)
        return false;
    qor::ActionManager* actions = qor::ActionManager::instance();
    qor::CallbackManager* callbacks = qor::CallbackManager::instance();
    const std::string parameter = kBoardId;
    const int checks = std::max(20, 200000 / cells);
    for (int check = 0; check < checks; ++check) {
        round.time(1, [&] { callbacks->callCallback(parameter.c_str(), "ActionPipesObjectCheckFinish"); });
        if (!actions->hasCategory(PipesObject::kNotifyRun))
            return false; // the check was not reported
        actions->removeCategory(PipesObject::kNotifyRun);
        board.update(kStep);
    }
    return true;
}

} // namespace

void runPipes(Bench& bench)
{
    bench.run<PipesObject>("pipes", {100, 1600}, 3, pipesScene, pipesRound, "check");
}

} // namespace boardbench
