// The orbits board's part of the boards' benchmark, on boards of 12 and of
// 96 planets (as many slots, a third on each circle). A slot click is timed
// from the press the board is given on the last slot of the circle in view
// (its hit test walks past every other slot; the win test covers the whole
// board) through the board's next update, where the values a save writes
// are kept, once for the two clicks of a frame: each round
// takes the last planet and sets it into its slot in one frame, takes it
// out again and puts it back on the panel in the next, four clicks. A sky scroll is timed from the arrow's press through the board's
// next update (the sky's wrap test); the moves are dropped, untimed, between
// scrolls. Its lines:
//   boards: name=orbits planets=12 us_per_click=<x> planets=96 us_per_click=<y>
//   boards: name=orbits-sky planets=12 us_per_scroll=<x> planets=96 us_per_scroll=<y>
#include "BoardBench.h"

#include "OrbitsGameObject.h"

#include "ActionManager.h"
#include "GUI/Frame.h"
#include "MouseButtonPressEvent.h"

#include <string>

namespace boardbench {

namespace {

using qor::gui::OrbitsGameObject;

constexpr int kRounds = 500;
constexpr int kScrolls = 2000;
const std::string kPrefix = "puzzles_orbits_";

std::string number(float value)
{
    return std::to_string(value);
}

std::string sprite(const std::string& id, const std::string& spriteId, float x, float y, float size)
{
    return "<sprite><id>" + id + "</id><sprite-id>" + spriteId + "</sprite-id><position>" + number(x) + " " +
           number(y) + "</position><size>" + number(size) + " " + number(size) +
           "</size><pick-method>PICK_AABB</pick-method></sprite>";
}

std::string frame(const std::string& id, float x, float y, float w, float h, const std::string& children)
{
    return "<frame><id>" + id + "</id><position>" + number(x) + " " + number(y) + "</position><size>" + number(w) +
           " " + number(h) + "</size><crop-content>0</crop-content><children>" + children + "</children></frame>";
}

int kindOf(int planet)
{
    return planet % 5 + 1;
}

// Slot j of a circle centred on (512, y): a grid of 20-unit cells.
qor::Vector2 slotAt(int j, float y)
{
    return qor::Vector2(332.0f + 20.0f * static_cast<float>(j % 18), y - 130.0f + 20.0f * static_cast<float>(j / 18));
}

qor::Vector2 planetAt(int i)
{
    return qor::Vector2(32.0f + 24.0f * static_cast<float>(i % 40), 610.0f + 24.0f * static_cast<float>(i / 40));
}

SceneText orbitsScene(int planets)
{
    const int perCircle = planets / 3;
    std::string circles;
    std::string confs[3];
    const char* names[] = {"bottom", "center", "top"};
    const float ys[] = {700.0f, 300.0f, -100.0f};
    for (int c = 0; c < 3; ++c) {
        std::string slots;
        for (int j = 0; j < perCircle; ++j) {
            const qor::Vector2 at = slotAt(j, ys[c]);
            slots += sprite(kPrefix + "slot_" + names[c] + "_" + std::to_string(j), "SPR_orbits_empty", at.x, at.y,
                            16.0f);
            addWord(confs[c], std::to_string(kindOf(c * perCircle + j)));
        }
        circles += frame(kPrefix + "vertical_circle_" + names[c], 512, ys[c], 400, 300, slots);
    }
    std::string panel;
    for (int i = 0; i < planets; ++i) {
        const qor::Vector2 at = planetAt(i);
        panel += sprite(kPrefix + "planets_horizontal_" + std::to_string(i) + "_" + std::to_string(kindOf(i)),
                        "SPR_orbits_planet_" + std::to_string(kindOf(i)), at.x, at.y, 20.0f);
    }
    SceneText scene;
    scene.objects =
        "<orbits-game-object><id>" + kBoardId +
        "</id><position>512 384</position><size>1024 768</size><layer>10</layer><children>" +
        frame(kPrefix + "sky_frame", 512, 300, 1000, 300, "") + frame(kPrefix + "VerticalBoard", 512, 300, 400, 1600, circles) +
        frame(kPrefix + "horizontal_panel", 512, 650, 1000, 120, panel) +
        sprite(kPrefix + "button_up", "SPR_orbits_arrow", 950, 100, 40) +
        sprite(kPrefix + "button_down", "SPR_orbits_arrow", 950, 200, 40) +
        sprite(kPrefix + "button_left", "SPR_orbits_arrow", 900, 150, 40) +
        sprite(kPrefix + "button_right", "SPR_orbits_arrow", 1000, 150, 40) +
        sprite(kPrefix + "position_indicator", "SPR_orbits_dial", 950, 150, 40) +
        "</children><prefix>" + kPrefix + "</prefix><columns>10</columns><rows>3</rows><move-duration>0.4"
        "</move-duration><bottom-conf>" + confs[0] + "</bottom-conf><center-conf>" + confs[1] +
        "</center-conf><top-conf>" + confs[2] + "</top-conf><notify-item>" + kNotifyId +
        "</notify-item></orbits-game-object>" +
        sprite(kPrefix + "on_cursor", "SPR_orbits_planet_1", 0, 0, 20);
    return scene;
}

bool orbitsRound(OrbitsGameObject& board, int planets, Round& round)
{
    const int perCircle = planets / 3;
    if (!board.isUsable() || board.getPlanets().size() != static_cast<std::size_t>(planets))
        return false;
    const int last = 2 * perCircle - 1; // the center circle's last slot's planet
    const auto at = [](const qor::Vector2& p) {
        qor::MouseButtonPressEvent press;
        press.mButton = 0;
        press.mPosition = p;
        return press;
    };
    const qor::MouseButtonPressEvent takePlanet = at(planetAt(last));
    const qor::MouseButtonPressEvent onSlot = at(slotAt(perCircle - 1, 300.0f));
    const qor::MouseButtonPressEvent outside = at(qor::Vector2(950.0f, 400.0f));
    int placed = 0;
    for (int r = 0; r < kRounds; ++r) {
        round.time(2, [&] {
            board.onMouseButtonPress(&takePlanet);
            board.onMouseButtonPress(&onSlot);
            board.update(kStep);
        });
        placed += board.getCircles()[1].slots.back().current == kindOf(last) ? 1 : 0;
        round.time(2, [&] {
            board.onMouseButtonPress(&onSlot);
            board.onMouseButtonPress(&outside);
            board.update(kStep);
        });
        qor::ActionManager::instance()->clear(); // the spin
    }
    return placed == kRounds && !board.isHolding();
}

bool skyRound(OrbitsGameObject& board, int planets, Round& round)
{
    if (!board.isUsable() || board.getPlanets().size() != static_cast<std::size_t>(planets))
        return false;
    qor::ActionManager* actions = qor::ActionManager::instance();
    int moved = 0;
    for (int s = 0; s < kScrolls; ++s) {
        round.time(1, [&] {
            board.onArrowButton(OrbitsGameObject::Arrow::Left);
            board.update(kStep);
        });
        moved += actions->hasCategory(OrbitsGameObject::kSkyRun) ? 1 : 0;
        actions->clear();
    }
    return moved == kScrolls;
}

} // namespace

void runOrbits(Bench& bench)
{
    // The board's parts are frames, an element the application manager
    // registers in the game.
    qor::gui::Frame::registerSceneObjectType();
    bench.run<OrbitsGameObject>("orbits", {12, 96}, 3, orbitsScene, orbitsRound, "click", "planets");
    bench.run<OrbitsGameObject>("orbits-sky", {12, 96}, 3, orbitsScene, skyRound, "scroll", "planets");
}

} // namespace boardbench
