// The rotating-rings board's part of the boards' benchmark: a player's
// clicks on boards of 4 and of 64 rings. The rings lie on a grid of 20-unit
// cells, each tagged with the next one's id (the last with the first's), so
// every click turns two rings. A click is timed from the press the board is
// given on the last ring in ring order (its hit test walks past every other
// ring) through the board's next update (the hover highlight and the finish
// test over all rings); the turns are dropped, untimed, between clicks so
// the board takes the next. Its line:
//   boards: name=rotating-rings rings=4 us_per_click=<x> rings=64 us_per_click=<y>
#include "BoardBench.h"

#include "RotatingRingsObject.h"

#include "ActionManager.h"
#include "MouseButtonPressEvent.h"

#include <cstdio>
#include <string>

namespace boardbench {

namespace {

using qor::gui::RotatingRingsObject;

constexpr int kClicks = 2000;

std::string ringId(int k)
{
    char id[32];
    std::snprintf(id, sizeof id, "bench_ring%03d", k); // byte order is number order
    return id;
}

qor::Vector2 ringCentre(int k)
{
    return qor::Vector2(40.0f + 24.0f * static_cast<float>(k % 32), 40.0f + 24.0f * static_cast<float>(k / 32));
}

SceneText ringsScene(int rings)
{
    SceneText scene;
    std::string start;
    for (int k = 0; k < rings; ++k) {
        const std::string id = ringId(k);
        const qor::Vector2 at = ringCentre(k);
        scene.objects += "<sprite><id>" + id + "</id><sprite-id>SPR_rings_inner</sprite-id><position>" +
                         std::to_string(at.x) + " " + std::to_string(at.y) +
                         "</position><size>20 20</size><hotspot>0.5 0.5</hotspot><layer>5</layer>"
                         "<pick-method>PICK_AABB</pick-method></sprite>";
        scene.items += "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><tags>" +
                       ringId((k + 1) % rings) + "</tags></item>";
        addWord(start, "90");
    }
    scene.objects += "<rotating-rings-object><id>" + kBoardId +
                     "</id><position>0 0</position><hotspot>0 0</hotspot><size>1024 768</size><layer>10</layer>"
                     "<items-prefix>bench_ring</items-prefix><starting-conf>" + start +
                     "</starting-conf><item-to-nottify>" + kNotifyId +
                     "</item-to-nottify><duration>0.5</duration><rotation-step>90</rotation-step>"
                     "<rotation-sound-id>MG_RotatingRings_Rotate</rotation-sound-id></rotating-rings-object>";
    return scene;
}

bool ringsRound(RotatingRingsObject& board, int rings, Round& round)
{
    if (!board.isUsable() || board.getRings().size() != static_cast<std::size_t>(rings))
        return false;
    qor::ActionManager* actions = qor::ActionManager::instance();
    qor::MouseButtonPressEvent press;
    press.mButton = 0;
    press.mPosition = ringCentre(rings - 1);
    int taken = 0;
    for (int click = 0; click < kClicks; ++click) {
        round.time(1, [&] {
            board.onMouseButtonPress(&press);
            board.update(kStep);
        });
        taken += board.isBusy() ? 1 : 0;
        actions->clear();
    }
    return taken == kClicks;
}

} // namespace

void runRotatingRings(Bench& bench)
{
    bench.run<RotatingRingsObject>("rotating-rings", {4, 64}, 3, ringsScene, ringsRound, "click", "rings");
}

} // namespace boardbench
