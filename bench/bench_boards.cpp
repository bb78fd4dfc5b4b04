// The puzzle boards' cost per click, offscreen on the sample's registries
// and the game's registration: each board is built in a generated adventure
// scene at two sizes, started, then clicked again and again; the fastest of
// a few rounds counts. Each board's part says what one click is and which
// part of it is timed (the pipes board, in bench_pipes.cpp, times its water
// check instead; the rotating rings, in bench_rotating_rings.cpp, count
// rings, not cells; the untangle board times its evaluation of crossings
// per point count; the physics objects time mirroring and reshaping per
// body; match-two, a board of items only, times its pair check per card
// count; the packing crate counts the pieces laid in its 35 cells; the
// tangram, seven items and no board, times its finished-figure test per
// level). One line per board:
//   boards: name=<board> cells=<n> us_per_click=<x> cells=<m> us_per_click=<y>
#include "BoardBench.h"

#include "GearPatternObject.h"
#include "KanBoard.h"
#include "KanPiece.h"
#include "BridgesGameObject.h"
#include "LettersGameObject.h"
#include "LightsOutObject.h"
#include "MailSlideObject.h"
#include "GUI/Frame.h"
#include "MagnetGameObject.h"
#include "NodeRotationObject.h"
#include "PhysicManager.h"
#include "PhysicObject.h"
#include "TangramRules.h"
#include "TileSwapObject.h"
#include "UntangleGameObject.h"

#include "ActionManager.h"
#include "CallbackManager.h"
#include "EventFactory.h"
#include "PASceneManager.h"
#include "PAManager.h"
#include "PAItem.h"
#include "EffectRegistry.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "Sprite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using boardbench::addWord;
using boardbench::item;
using boardbench::kBoardId;
using boardbench::kNotifyId;
using boardbench::kStep;
using boardbench::Round;
using boardbench::SceneText;
using qor::gui::GearPatternObject;
using qor::gui::BridgesGameObject;
using qor::gui::LettersGameObject;
using qor::gui::LightsOutObject;
using qor::gui::MailSlideObject;
using qor::gui::MagnetGameObject;
using qor::gui::NodeRotationObject;
using qor::gui::TileSwapObject;
using qor::gui::UntangleGameObject;

// ---- lights-out: a square of 16-unit tiles, all off; every tile is clicked
// once a round, and a click is timed from the press to the end of its
// feedback (its effects finished at once).

SceneText lightsOutScene(int cells)
{
    const std::string n = std::to_string(boardbench::side(cells));
    std::string config;
    for (int i = 0; i < cells; ++i)
        addWord(config, "0");
    return {"<sprite><id>bench_tile</id><sprite-id>SPR_lights_out_tile</sprite-id><visible>0</visible>"
            "<position>-100 -100</position><size>16 16</size></sprite>"
            "<lights-out-game-object><id>" + kBoardId + "</id><position>512 384</position><hotspot>0.5 0.5</hotspot>"
            "<column-count>" + n + "</column-count><line-count>" + n + "</line-count><tile-id>bench_tile</tile-id>"
            "<state-count>2</state-count><switch-offsets>0 0 1 0 -1 0 0 1 0 -1</switch-offsets><start-config>" +
                config + "</start-config><finish-config>" + config + "</finish-config><notify-item>" + kNotifyId +
                "</notify-item><set-effect-id>EffectLightsOutSet</set-effect-id>"
                "<switch-effect-id>EffectLightsOutSwitch</switch-effect-id>"
                "<highlight-effect-id>EffectLightsOutHighlight</highlight-effect-id></lights-out-game-object>",
            item("bench_tile", false, false)};
}

bool lightsOutRound(LightsOutObject& board, int cells, Round& round)
{
    if (!board.isUsable() || board.getTiles().size() != static_cast<std::size_t>(cells))
        return false;
    qor::ActionManager* actions = qor::ActionManager::instance();
    qor::MouseButtonPressEvent press;
    press.mButton = 0;
    for (const LightsOutObject::Tile& tile : board.getTiles()) {
        press.mPosition = tile.sprite->localToWorld(tile.sprite->getX(), tile.sprite->getY());
        const std::int32_t before = tile.state;
        round.time(1, [&] {
            board.onMouseButtonPress(&press);
            actions->finishCategory(LightsOutObject::kRunName);
            actions->update(kStep);
        });
        if (tile.state == before)
            return false;
    }
    return true;
}

// ---- tile-swap: a square of 16-unit tiles, tap input, single tiles. A click
// is a press through the scene's router: every other one takes a tile up
// (the select look), the next swaps it with another (the swap look built and
// scheduled); the swap's category is dropped, untimed, between pairs so the
// board takes the next one.

constexpr int kTileSwapClicks = 4000;

SceneText tileSwapScene(int cells)
{
    const std::string n = std::to_string(boardbench::side(cells));
    std::string start;
    std::string finish;
    std::string tiles;
    std::string items;
    for (int k = 1; k <= cells; ++k) {
        const std::string id = "bench_t" + std::to_string(k);
        addWord(start, std::to_string(cells + 1 - k));
        addWord(finish, std::to_string(k));
        tiles += "<sprite><id>" + id + "</id><sprite-id>SPR_adv_items</sprite-id><frame>" + std::to_string(k % 32) +
                 "</frame><position>-100 -100</position><size>16 16</size><visible>0</visible></sprite>";
        items += item(id, false, false);
    }
    return {tiles + "<tile-swap-game-object><id>" + kBoardId + "</id><position>512 384</position><column-count>" + n +
                "</column-count><line-count>" + n + "</line-count><tile-prefix>bench_t</tile-prefix>"
                "<single-select>1</single-select><column-select>0</column-select><line-select>0</line-select>"
                "<grabbing-sound-id></grabbing-sound-id><dropping-sound-id></dropping-sound-id>"
                "<dragging-sound-id></dragging-sound-id><start-config>" + start + "</start-config><finish-config>" +
                finish + "</finish-config><notify-item>" + kNotifyId + "</notify-item>"
                "<switch-single-effect-id>EffectTileSwapSwitch</switch-single-effect-id>"
                "<switch-column-effect-id>EffectTileSwapSwitch</switch-column-effect-id>"
                "<switch-line-effect-id>EffectTileSwapSwitch</switch-line-effect-id>"
                "<select-single-effect-id>EffectTileSwapSelect</select-single-effect-id>"
                "<select-column-effect-id>EffectTileSwapSelect</select-column-effect-id>"
                "<select-line-effect-id>EffectTileSwapSelect</select-line-effect-id>"
                "<unselect-effect-id>EffectTileSwapUnselect</unselect-effect-id>"
                "<arrows-prefix>none</arrows-prefix><input-mode>0</input-mode></tile-swap-game-object>",
            items};
}

bool pressAt(qor::Scene* scene, const qor::Vector2& at)
{
    auto* event = qor::EventFactory::instance()->create<qor::MouseButtonPressEvent>();
    event->mPosition = at;
    event->mButton = 0;
    const bool handled = scene->dispatch(event);
    qor::EventFactory::instance()->release(event);
    return handled;
}

bool tileSwapRound(TileSwapObject& board, int cells, Round& round)
{
    qor::Scene* scene = board.getScene();
    if (scene == nullptr || board.getTiles().size() != static_cast<std::size_t>(cells))
        return false;
    const auto count = static_cast<std::uint32_t>(cells);
    const auto centre = [&](std::uint32_t index) {
        return board.cellCentre(index % board.getColumns(), index / board.getColumns());
    };
    qor::ActionManager* actions = qor::ActionManager::instance();
    int taken = 0;
    for (int click = 0; click < kTileSwapClicks; click += 2) {
        const auto a = static_cast<std::uint32_t>(click * 7) % count;
        const auto b = (a + 1 + static_cast<std::uint32_t>(click * 13) % (count - 1)) % count;
        const qor::Vector2 first = centre(a);
        const qor::Vector2 second = centre(b);
        round.time(2, [&] {
            taken += pressAt(scene, first) ? 1 : 0;
            taken += pressAt(scene, second) ? 1 : 0;
        });
        actions->removeCategory(TileSwapObject::kSwitchRun);
    }
    return taken == kTileSwapClicks;
}

// ---- magnet: a square maze of 16-unit cells, walls on a sparse pattern, a
// ball on every fifth open cell and one hole of a kind no ball has, so every
// tilt moves them all. A click is a tilt, the game's command
// "ActionMagnetClick" to the right, down, left and up in turn: every ball's
// roll is built and scheduled; the rolls' category is dropped, untimed,
// between tilts so the board takes the next one.

constexpr int kMagnetTilts = 4000;

SceneText magnetScene(int cells)
{
    const int n = boardbench::side(cells);
    std::string walls;
    std::string balls;
    int count = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const bool wall = (r * 7 + c * 3) % 11 == 0;
            addWord(walls, wall ? "1" : "0");
            if (!wall && (r * n + c) % 5 == 1) {
                addWord(balls, std::to_string(c));
                addWord(balls, std::to_string(r));
                ++count;
            }
        }
    return {"<magnet-game-object><id>" + kBoardId + "</id><position>100 100</position><row-count>" +
                std::to_string(n) + "</row-count><column-count>" + std::to_string(n) +
                "</column-count><ball-conf>red-SPR_adv_items " + std::to_string(count) + "</ball-conf><ball-pos>" +
                balls + "</ball-pos><hole-conf>blue-SPR_adv_items</hole-conf><hole-pos>0 0</hole-pos><board-conf>" +
                walls + "</board-conf><wall-sprite>SPR_adv_items</wall-sprite><cell-width>16</cell-width>"
                "<cell-height>16</cell-height><item-to-notify>" + kNotifyId + "</item-to-notify><need-load>1"
                "</need-load></magnet-game-object>",
            ""};
}

bool magnetRound(MagnetGameObject& board, int, Round& round)
{
    if (!board.isBuilt())
        return false;
    const std::string directions[] = {kBoardId + " 1 0", kBoardId + " 0 1", kBoardId + " -1 0", kBoardId + " 0 -1"};
    qor::ActionManager* actions = qor::ActionManager::instance();
    qor::CallbackManager* callbacks = qor::CallbackManager::instance();
    int taken = 0;
    for (int tilt = 0; tilt < kMagnetTilts; ++tilt) {
        const char* direction = directions[tilt % 4].c_str();
        round.time(1, [&] { callbacks->callCallback(direction, "ActionMagnetClick"); });
        taken += board.isBusy() ? 1 : 0;
        actions->removeCategory(MagnetGameObject::kRunName);
    }
    return taken == kMagnetTilts;
}

// ---- node-rotation: n nodes on a grid of 20-unit steps, one content
// template per node; content k belongs on node k and each starts one node
// on. A click is a command turning all nodes one step round, timed from the
// call to the end of its feedback (the move finished at once, the finish
// test and its frame look run).

constexpr int kNodeCommands = 20;

SceneText nodeRotationScene(int cells)
{
    std::string start;
    std::string finish;
    std::string objects;
    std::string items;
    for (int k = 1; k <= cells; ++k) {
        const std::string id = std::to_string(k);
        addWord(start, std::to_string(k == 1 ? cells : k - 1));
        addWord(finish, id);
        objects += "<sprite><id>bench_node" + id + "</id><sprite-id>SPR_dial_back</sprite-id><position>" +
                   std::to_string(40 + 20 * ((k - 1) % 40)) + " " + std::to_string(40 + 20 * ((k - 1) / 40)) +
                   "</position><size>18 18</size></sprite>"
                   "<sprite><id>bench_piece" + id + "</id><sprite-id>SPR_node_piece</sprite-id><visible>0</visible>"
                   "<position>-100 -100</position><size>14 14</size></sprite>";
        items += item("bench_node" + id, true, true) + item("bench_piece" + id, false, false);
    }
    return {objects + "<node-rotation-game-object><id>" + kBoardId + "</id><node-prefix>bench_node</node-prefix>"
                "<node-count>" + std::to_string(cells) + "</node-count><content-prefix>bench_piece</content-prefix>"
                "<start-config>" + start + "</start-config><finish-config>" + finish + "</finish-config><notify-item>" +
                kNotifyId + "</notify-item><switch-effect-id>EffectNodeRotationSwitch</switch-effect-id>"
                "<rotation-sound-id>MG_NodeRotation_Rotate</rotation-sound-id>"
                "<change-frame-effect-id>EffectNodeRotationChangeFrame</change-frame-effect-id>"
                "<node-correct-frame>1</node-correct-frame><node-incorrect-frame>0</node-incorrect-frame>"
                "</node-rotation-game-object>",
            items};
}

bool nodeRotationRound(NodeRotationObject& board, int cells, Round& round)
{
    if (!board.isUsable() || board.getNodes().size() != static_cast<std::size_t>(cells))
        return false;
    qor::ActionManager* actions = qor::ActionManager::instance();
    std::vector<std::int32_t> all(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i)
        all[static_cast<std::size_t>(i)] = i;
    for (int c = 0; c < kNodeCommands; ++c) {
        const std::int32_t before = board.getContents().front();
        round.time(1, [&] {
            board.rotate(all);
            actions->finishCategory(NodeRotationObject::kSwitchRun);
            actions->update(kStep);
            board.update(kStep);
        });
        if (board.getContents().front() == before)
            return false;
    }
    return true;
}

// ---- gear-pattern: one level filling a square of 16-unit cells, every tile
// a corner. A click is a left press through the scene's router: the tile
// turns, the notify item is told, its block's lamps are tested and the saved
// snapshot of what changed is written again. The board's update does not
// run between clicks, so no click ends the level.

constexpr int kGearClicks = 4000;
constexpr float kGearCell = 16.0f;
constexpr float kGearOrigin = 16.0f;

SceneText gearPatternScene(int cells)
{
    const std::string n = std::to_string(boardbench::side(cells));
    std::string numbers;
    for (int i = 0; i < cells; ++i)
        addWord(numbers, "5");
    return {"<gear-pattern-object><id>" + kBoardId + "</id><position>16 16</position><columns-rows-on-level>" + n +
                "x" + n + "</columns-rows-on-level><pattern-numbers-0>" + numbers +
                "</pattern-numbers-0><solution-numbers-0>" + numbers + "</solution-numbers-0><max-columns>" + n +
                "</max-columns><max-rows>" + n + "</max-rows><cell-size>16</cell-size>"
                "<cell-types>5:SPR_gear_corner</cell-types><light-sprite>SPR_gear_lamp</light-sprite>"
                "<item-to-notify>" + kNotifyId + "</item-to-notify></gear-pattern-object>",
            ""};
}

bool gearPatternRound(GearPatternObject& board, int cells, Round& round)
{
    qor::Scene* scene = board.getScene();
    if (scene == nullptr || !board.isBuilt() || board.getCells().size() != static_cast<std::size_t>(cells))
        return false;
    const int n = boardbench::side(cells);
    for (int click = 0; click < kGearClicks; ++click) {
        const int index = (click * 7) % cells;
        const GearPatternObject::Cell& cell = *board.getCells()[static_cast<std::size_t>(index)];
        const std::int16_t before = cell.rotation;
        const qor::Vector2 at(kGearOrigin + kGearCell * (static_cast<float>(index % n) + 0.5f),
                              kGearOrigin + kGearCell * (static_cast<float>(index / n) + 0.5f));
        round.time(1, [&] { pressAt(scene, at); });
        if (cell.rotation == before)
            return false;
    }
    return true;
}


// ---- bridges: a square of islands 20 units apart, each needing more
// bridges than it can get, so the level is never won. A click is a press on
// an island, a drag towards its right neighbour and the release, through
// the board's handlers: the candidate found and tested against every bridge
// laid, then the bridge laid, doubled or taken away.

SceneText bridgesScene(int cells)
{
    const int n = boardbench::side(cells);
    std::string objects;
    std::string items;
    for (int k = 1; k <= cells; ++k) {
        const std::string id = "bench_node_" + std::to_string(k);
        objects += "<sprite><id>" + id + "</id><sprite-id>SPR_bridges_island_1</sprite-id><position>" +
                   std::to_string(40 + 20 * ((k - 1) % n)) + " " + std::to_string(40 + 20 * ((k - 1) / n)) +
                   "</position><size>16 16</size></sprite>";
        items += "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><tags>node_value_99</tags></item>";
    }
    for (const char* id : {"bench_selected_highlight", "bench_to_select_highlight"})
        objects += std::string("<sprite><id>") + id +
                   "</id><sprite-id>SPR_bridges_ring</sprite-id><visible>0</visible><size>20 20</size></sprite>";
    return {objects + "<bridges-game-object><id>" + kBoardId + "</id><items-prefix>bench</items-prefix>"
                "<conn-texture-id>TEX_bridges_plank</conn-texture-id><item-to-notiffy>" + kNotifyId +
                "</item-to-notiffy></bridges-game-object>",
            items};
}

bool bridgesRound(BridgesGameObject& board, int cells, Round& round)
{
    if (!board.isUsable() || board.getNodes().size() != static_cast<std::size_t>(cells))
        return false;
    const int n = boardbench::side(cells);
    qor::MouseButtonPressEvent press;
    qor::MouseMoveEvent move;
    qor::MouseButtonReleaseEvent release;
    for (const auto& node : board.getNodes()) {
        if ((node->number - 1) % n == n - 1)
            continue; // no island to its right
        press.mPosition = node->object->getPosition();
        move.mPosition = press.mPosition + qor::Vector2(15.0f, 0.0f);
        release.mPosition = move.mPosition;
        const std::int32_t before = node->connectionsNumber;
        round.time(1, [&] {
            board.onMouseButtonPress(&press);
            board.onMouseMove(&move);
            board.onMouseButtonRelease(&release);
        });
        if (node->connectionsNumber == before)
            return false;
    }
    return true;
}

// ---- untangle: points on a circle joined in a cycle that jumps across it,
// so most connections cross, and a slot no point covers, so the level is
// never won. A click is one evaluation of the layout, as each frame runs it:
// every pair of connections tested for a crossing, every slot for a point.

SceneText untangleScene(int points)
{
    std::string objects;
    std::string items;
    // Step round the circle by a stride prime to the count: a star.
    const int stride = points / 2 - 1;
    for (int k = 1; k <= points; ++k) {
        const double angle = 2.0 * 3.14159265358979 * ((k - 1) * stride % points) / points;
        const std::string id = "bench_point_" + std::to_string(k);
        objects += "<sprite><id>" + id + "</id><sprite-id>SPR_untangle_peg</sprite-id><position>" +
                   std::to_string(512 + static_cast<int>(300.0 * std::cos(angle))) + " " +
                   std::to_string(384 + static_cast<int>(300.0 * std::sin(angle))) +
                   "</position><size>8 8</size></sprite>";
        items += "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><tags>point_" +
                 std::to_string(k % points + 1) + "</tags></item>";
    }
    objects += "<sprite><id>bench_slot_1</id><sprite-id>SPR_untangle_slot</sprite-id><position>40 40</position>"
               "<size>8 8</size></sprite>";
    items += item("bench_slot_1", true, true);
    return {objects + "<untangle-game-object><id>" + kBoardId + "</id><position>512 384</position>"
                "<size>1000 740</size><items-prefix>bench</items-prefix><conn-texture-id>TEX_untangle_cord"
                "</conn-texture-id><item-to-notiffy>" + kNotifyId + "</item-to-notiffy></untangle-game-object>",
            items};
}

bool untangleRound(UntangleGameObject& board, int points, Round& round)
{
    if (!board.isUsable() || board.getPoints().size() != static_cast<std::size_t>(points) ||
        board.getConnections().size() != static_cast<std::size_t>(points))
        return false;
    constexpr int kEvaluations = 20;
    round.time(kEvaluations, [&] {
        for (int i = 0; i < kEvaluations; ++i)
            board.update(kStep);
    });
    // Still unsolved, with crossings found.
    return !board.isFinished() && std::any_of(board.getConnections().begin(), board.getConnections().end(),
                                              [](const auto& c) { return !c->correct; });
}

// ---- letters: a square of letters 20 units apart, ring r and line l at row
// r and column l, every letter an "A" and the goal word one longer than the
// board, so the word never completes. A round walks the rings in a snake
// (along a ring, then down a line to the next) and each click is a press
// through the board's handler: the letter hit-tested among all, checked
// against the word and entered, its ring and line lit. The word is reset
// between rounds, untimed.

SceneText lettersScene(int cells)
{
    const int n = boardbench::side(cells);
    std::string objects;
    std::string items;
    for (int r = 1; r <= n; ++r)
        for (int l = 1; l <= n; ++l) {
            const std::string id = "bench_letter_" + std::to_string(r) + "_" + std::to_string(l);
            objects += "<sprite><id>" + id + "</id><sprite-id>SPR_letters_tile</sprite-id><position>" +
                       std::to_string(40 + 20 * (l - 1)) + " " + std::to_string(40 + 20 * (r - 1)) +
                       "</position><size>16 16</size></sprite>";
            items += "<item><id>" + id +
                     "</id><visible>1</visible><enabled>1</enabled><tags>letter_character_A</tags></item>";
        }
    for (int k = 1; k <= n; ++k)
        for (const char* kind : {"ring", "line"})
            items += item("bench_" + std::string(kind) + "_" + std::to_string(k), true, true);
    return {objects + "<letters-game-object><id>" + kBoardId + "</id><items-prefix>bench</items-prefix>"
                "<item-to-notiffy>" + kNotifyId + "</item-to-notiffy><goal-word>" +
                std::string(static_cast<std::size_t>(cells) + 1, 'A') +
                "</goal-word><first-letter-id>bench_letter_1_1</first-letter-id></letters-game-object>",
            items};
}

bool lettersRound(LettersGameObject& board, int cells, Round& round)
{
    if (!board.isUsable() || board.getLetters().size() != static_cast<std::size_t>(cells))
        return false;
    board.reset();
    const int n = boardbench::side(cells);
    qor::MouseButtonPressEvent press;
    press.mButton = 0;
    for (int r = 1; r <= n; ++r)
        for (int k = 1; k <= n; ++k) {
            const int l = r % 2 == 1 ? k : n + 1 - k;
            press.mPosition = qor::Vector2(static_cast<float>(40 + 20 * (l - 1)), static_cast<float>(40 + 20 * (r - 1)));
            const std::size_t before = board.getWord().size();
            round.time(1, [&] { board.onMouseButtonPress(&press); });
            if (board.getWord().size() != before + 1)
                return false;
        }
    return true;
}

// ---- physics: N dynamic 32-unit bodies in a row, the first with the board's
// id; a round moves every sprite (the hook moves its body) and updates it
// (the body's place copied back), or rescales every sprite (its fixture
// rebuilt). Timed per body.

SceneText physicsScene(int bodies)
{
    std::string objects;
    for (int k = 0; k < bodies; ++k)
        objects += "<physic-object><id>" + (k == 0 ? kBoardId : "bench_body_" + std::to_string(k)) +
                   "</id><sprite-id>SPR_adv_items</sprite-id><position>" + std::to_string(20 + (k % 30) * 32) + " " +
                   std::to_string(20 + (k / 30) * 32) + "</position><size>32 32</size><object-type>1</object-type>"
                   "<density>1</density></physic-object>";
    return {objects, ""};
}

std::vector<qor::PhysicObject*> physicsBodies(qor::PhysicObject& first, int bodies)
{
    std::vector<qor::PhysicObject*> all{&first};
    for (int k = 1; k < bodies; ++k)
        all.push_back(dynamic_cast<qor::PhysicObject*>(
            qor::SceneManager::instance()->findObjectRecursive(("bench_body_" + std::to_string(k)).c_str())));
    return all;
}

bool physicsMirrorRound(qor::PhysicObject& first, int bodies, Round& round)
{
    const std::vector<qor::PhysicObject*> all = physicsBodies(first, bodies);
    if (std::find(all.begin(), all.end(), nullptr) != all.end() || first.getBody() == nullptr)
        return false;
    round.time(bodies, [&] {
        for (qor::PhysicObject* body : all) {
            body->move(1.0f, 0.0f);
            body->update(kStep);
        }
    });
    for (qor::PhysicObject* body : all)
        if (body->getBody()->GetPosition().x * 32.0f != body->getX())
            return false;
    return true;
}

bool physicsReshapeRound(qor::PhysicObject& first, int bodies, Round& round)
{
    const std::vector<qor::PhysicObject*> all = physicsBodies(first, bodies);
    if (std::find(all.begin(), all.end(), nullptr) != all.end() || first.getBody() == nullptr)
        return false;
    const float scale = first.getScaleX() == 1.0f ? 1.5f : 1.0f;
    round.time(bodies, [&] {
        for (qor::PhysicObject* body : all)
            body->setScale(scale, scale);
    });
    return first.getBody()->GetFixtureList() != nullptr;
}

// ---- match-two: cards of one tag in pairs ("bench_card_k" and
// "bench_card_k_match"), all face down. A click is the check played on the
// second card turned up, as the card's game action plays it: the tag walked
// for the other card up and the cards in play counted, the two found to
// differ and the graph that turns them down built and scheduled. Cards are
// turned up before and the graph dropped after, untimed.

SceneText match2Scene(int cards)
{
    std::string objects = "<sprite><id>" + kBoardId + "</id><sprite-id>SPR_match2_table</sprite-id>"
                          "<position>512 384</position><size>16 16</size></sprite>";
    std::string items;
    for (int k = 0; k < cards; ++k) {
        const std::string id = "bench_card_" + std::to_string(k / 2) + (k % 2 == 1 ? "_match" : "");
        objects += "<sprite><id>" + id + "</id><sprite-id>SPR_match2_sun</sprite-id><position>" +
                   std::to_string(20 + 12 * (k % 64)) + " " + std::to_string(20 + 12 * (k / 64)) +
                   "</position><size>10 10</size></sprite>";
        items += "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><state>0</state>"
                 "<tags>bench_cards</tags></item>";
    }
    return {objects, items};
}

bool match2Round(qor::Sprite&, int cards, Round& round)
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::instance()->getSceneManager();
    qor::ActionManager* actions = qor::ActionManager::instance();
    const std::string words = kNotifyId + " 1.0 none";
    // Card 2k is turned with card 2k + 3: never a pair.
    for (int k = 0; k + 3 < cards; k += 2) {
        const std::string first = "bench_card_" + std::to_string(k / 2);
        const std::string second = "bench_card_" + std::to_string(k / 2 + 1) + "_match";
        qor::pa::PAItem* a = scenes->findItem(first.c_str(), false);
        qor::pa::PAItem* b = scenes->findItem(second.c_str(), false);
        if (a == nullptr || b == nullptr)
            return false;
        a->setState(1);
        b->setState(1);
        EffectRegistry::Arguments arguments{b->getGraphicObject(), const_cast<char*>(words.c_str())};
        round.time(1, [&] { EffectRegistry::instance()->playEffect("EffectCheckMatch2", second.c_str(), true, &arguments, 2); });
        const std::string run = "EffectCheckMatch2" + second;
        if (!actions->hasCategory(run.c_str()))
            return false;
        actions->clear();
        a->setState(0);
        b->setState(0);
    }
    return true;
}

// ---- mail slide: V tubes 40 units apart and V rows of places, a rack of
// one pipe, the sample's looks and speed. A placement is two presses through the
// board's handler: the carried pipe laid on a place, then taken up again,
// over every place in turn (the pipe taken from the rack untimed; the
// snapshot for the save writer is left to the next frame). A travel step is
// one frame of a run straight down the first tube: the effects and the
// board's update, with its arrival test and the snapshot it keeps for the
// save writer while the letter moves.

SceneText mailSlideScene(int tubes)
{
    const std::string v = std::to_string(tubes);
    const int bottom = (tubes + 1) * tubes;
    std::string items = item("bench_rack", true, true) + item("bench_empty", false, true);
    // The rack is a frame, an element the game's registration leaves to the
    // application.
    qor::gui::Frame::registerSceneObjectType();
    const auto marker = [](const std::string& id, const char* at) {
        return "<sprite><id>" + id + "</id><sprite-id>SPR_adv_items</sprite-id><position>" + at +
               "</position><size>8 8</size></sprite>";
    };
    std::string objects = "<frame><id>bench_rack</id><position>900 700</position><size>100 100</size>"
                          "<layer>8</layer></frame>" +
                          marker("bench_go", "900 60") + marker("bench_empty", "-100 -100");
    std::string ending;
    for (int k = 1; k <= 3; ++k) {
        const std::string id = "bench_box" + std::to_string(k);
        items += item(id, true, true);
        objects += marker(id, "-100 -100");
        addWord(ending, std::to_string(bottom + k));
    }
    return {objects + "<mail-slide-object><id>" + kBoardId + "</id><position>512 384</position><size>" +
                std::to_string(40 * (tubes - 1)) + " " + std::to_string(70 * (tubes + 1)) + "</size><layer>5</layer>"
                "<vert-num>" + v + "</vert-num><horiz-num>" + v + "</horiz-num><starting-node>1</starting-node>"
                "<ending-nodes>" + ending + "</ending-nodes><first-active>" + std::to_string(tubes + 1) +
                "</first-active><last-active>" + std::to_string(bottom) + "</last-active>"
                "<avalable-elements>1</avalable-elements><speed>220</speed><notiffy-item-id>" + kNotifyId +
                "</notiffy-item-id><hud-frame-id>bench_rack</hud-frame-id><reward1-logic-id>bench_box1"
                "</reward1-logic-id><reward2-logic-id>bench_box2</reward2-logic-id><reward3-logic-id>bench_box3"
                "</reward3-logic-id><no-reward-logic-id>bench_empty</no-reward-logic-id>"
                "<bar-sprite>SPR_mail_tube</bar-sprite><connection-area-sprite>SPR_mail_place</connection-area-sprite>"
                "<letter-sprite>SPR_mail_letter</letter-sprite><piece-sprite>SPR_mail_pipe_loose</piece-sprite>"
                "<connection-top-sprite>SPR_mail_pipe_over</connection-top-sprite><connection-bottom-sprite>"
                "SPR_mail_pipe_under</connection-bottom-sprite><go-button-id>bench_go</go-button-id>"
                "</mail-slide-object>",
            items};
}

bool mailPlacementRound(MailSlideObject& board, int tubes, Round& round)
{
    if (!board.isUsable() || !board.isLoaded() ||
        board.getNodes().size() != static_cast<std::size_t>(tubes * (tubes + 2)))
        return false;
    bool giveBack = false;
    const std::vector<qor::Sprite*> rack = board.hudPieces();
    if (rack.empty())
        return false;
    board.onHudPiecePressed(rack.front(), &giveBack);
    qor::MouseButtonPressEvent press;
    press.mButton = 0;
    int placed = 0;
    for (const auto& node : board.getNodes()) {
        if (!node->active)
            continue;
        press.mPosition = board.getPosition() + node->position + qor::Vector2(20.0f, 0.0f);
        round.time(1, [&] {
            board.onMouseButtonPress(&press);
            placed += node->connectedTo == 1 ? 1 : 0;
            board.onMouseButtonPress(&press);
        });
        if (!board.isSpriteOnCursor())
            return false;
    }
    board.reset();
    return placed == (tubes - 1) * tubes;
}

bool mailTravelRound(MailSlideObject& board, int tubes, Round& round)
{
    if (!board.isUsable() || !board.isLoaded())
        return false;
    board.start();
    qor::ActionManager* actions = qor::ActionManager::instance();
    for (int frames = 0; board.isStarted(); ++frames) {
        if (frames > 100000)
            return false;
        round.time(1, [&] {
            actions->update(kStep);
            board.update(kStep);
        });
    }
    // Straight down: the letter ends in the first box, unarmed.
    return board.getLetter().actualNode->number == 1u && tubes > 1;
}


// ---- packing: the 35 cells of the 7 x 5 crate (40-unit cells) filled by
// `pieces` pieces of 35 / pieces cells each: upright bars of five for 7,
// single cells for 35. A round empties the crate, then for each piece takes
// it onto the cursor (untimed) and times the press that puts it in: the
// grid look-up, the overlap test, the cells written, the piece moved and let
// go of, and the test for a full crate.

SceneText packingScene(int pieces)
{
    const bool bars = pieces == 7;
    const int rows = bars ? 5 : 1;
    std::string shape;
    for (int r = 0; r < 5; ++r)
        addWord(shape, r < rows ? "1000000" : "0000000");
    std::string objects = "<sprite><id>bench_grid</id><sprite-id>SPR_adv_items</sprite-id><position>200 200"
                          "</position><size>280 200</size><layer>4</layer></sprite>";
    std::string items;
    std::string ids;
    for (int i = 0; i < pieces; ++i) {
        const std::string id = "bench_piece_" + std::to_string(i);
        objects += "<kan-piece><id>" + id + "_config</id><piece-id>" + id + "_config</piece-id><piece-rows>" +
                   std::to_string(rows) + "</piece-rows><piece-columns>1</piece-columns><piece-sprite-id>" + id +
                   "</piece-sprite-id><piece-config>" + shape + "</piece-config></kan-piece>"
                   "<sprite><id>" + id + "</id><sprite-id>SPR_adv_items</sprite-id><position>" +
                   std::to_string(500 + 10 * i) + " 500</position><size>40 " + std::to_string(40 * rows) +
                   "</size><layer>2</layer><transparent-pick>0</transparent-pick></sprite>";
        items += "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><pickable>1</pickable>"
                 "<dontPickToInventory>1</dontPickToInventory><iconSpriteId>SPR_adv_items</iconSpriteId></item>" +
                 item(id + "_config", true, true);
        addWord(ids, id + "_config");
    }
    return {objects + "<kan-board><id>" + kBoardId + "</id><board-logic-item>" + kNotifyId +
                "</board-logic-item><board-sprite-id>bench_grid</board-sprite-id><wrong-frame-id>0</wrong-frame-id>"
                "<right-frame-id>1</right-frame-id><board-pieces-ids>" + ids + "</board-pieces-ids><board-config>"
                "0000000 0000000 0000000 0000000 0000000</board-config></kan-board>",
            items};
}

bool packingRound(qor::KanBoard& board, int pieces, Round& round)
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    if (!board.isUsable() || inventory == nullptr || scenes == nullptr ||
        board.getPieces().size() != static_cast<std::size_t>(pieces))
        return false;
    board.reset();
    const qor::Vector2 origin = board.gridOrigin();
    qor::MouseButtonPressEvent press;
    press.mButton = 0;
    for (int i = 0; i < pieces; ++i) {
        qor::KanPiece* piece = board.getPieces()[static_cast<std::size_t>(i)];
        inventory->pickItem(scenes->findItem(piece->getPieceSpriteId().c_str(), false), true, false);
        const int column = pieces == 7 ? i : i % 7;
        const int row = pieces == 7 ? 0 : i / 7;
        press.mPosition = qor::Vector2(origin.x + 40.0f * static_cast<float>(column) + piece->getPieceWidth() * 0.5f,
                                       origin.y + 40.0f * static_cast<float>(row) + piece->getPieceHeight() * 0.5f);
        round.time(1, [&] { board.onMouseButtonPress(&press); });
        if (inventory->hasHeldItem() || piece->getPlacedRows()[static_cast<std::size_t>(row)] == 0)
            return false;
    }
    return board.isComplete();
}

// ---- tangram: the finished-figure test on the seven poses of each level's
// laid-out figure, shifted off the level's places, so every piece is
// compared and the twins the put-down table swaps (both pairs on level 1,
// one on level 2, none on level 3) go the crosswise way. A check is one
// call; a thousand are timed together, the test being far below the
// clock's grain.

void runTangram(boardbench::Bench& bench)
{
    if (!bench.wants("tangram"))
        return;
    constexpr int kChecks = 1000;
    std::string line = "boards: name=tangram";
    for (int number = 1; number <= 3; ++number) {
        const TangramRules::Level& level = *TangramRules::level(number);
        std::array<TangramRules::Pose, TangramRules::kPieces> poses;
        for (int i = 0; i < TangramRules::kPieces; ++i)
            poses[static_cast<std::size_t>(i)] = {level.target[i] + qor::Vector2(13.0f, -7.0f),
                                                  static_cast<float>(level.solutionSteps[i]) * TangramRules::kStep};
        double best = -1.0;
        for (int r = 0; r < 5; ++r) {
            boardbench::Round clock;
            int finished = 0;
            clock.time(kChecks, [&] {
                for (int k = 0; k < kChecks; ++k)
                    finished += TangramRules::isFinished(level, poses) ? 1 : 0;
            });
            if (finished != kChecks) {
                best = -1.0;
                break;
            }
            if (best < 0.0 || clock.usPerClick() < best)
                best = clock.usPerClick();
        }
        char figures[96];
        if (best < 0.0)
            std::snprintf(figures, sizeof figures, " level=%d us_per_check=n/a", number);
        else
            std::snprintf(figures, sizeof figures, " level=%d us_per_check=%.4f", number, best);
        line += figures;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    boardbench::Bench bench(argc, argv);
    if (!bench.ok())
        return 0;
    bench.run<LightsOutObject>("lights-out", {25, 400}, 5, lightsOutScene, lightsOutRound);
    bench.run<TileSwapObject>("tile-swap", {25, 400}, 3, tileSwapScene, tileSwapRound);
    bench.run<MagnetGameObject>("magnet", {25, 400}, 3, magnetScene, magnetRound);
    bench.run<NodeRotationObject>("node-rotation", {25, 400}, 5, nodeRotationScene, nodeRotationRound);
    bench.run<GearPatternObject>("gear-pattern", {25, 400}, 3, gearPatternScene, gearPatternRound);
    boardbench::runPipes(bench);
    bench.run<BridgesGameObject>("bridges", {25, 400}, 5, bridgesScene, bridgesRound);
    boardbench::runRotatingRings(bench);
    boardbench::runSteamPipe(bench);
    boardbench::runOrbits(bench);
    bench.run<UntangleGameObject>("untangle", {20, 200}, 5, untangleScene, untangleRound, "evaluation", "points");
    bench.run<LettersGameObject>("letters", {25, 400}, 5, lettersScene, lettersRound);
    bench.run<qor::PhysicObject>("physics-mirror", {16, 256, 1024}, 5, physicsScene, physicsMirrorRound, "body",
                                 "bodies");
    bench.run<qor::PhysicObject>("physics-reshape", {16, 256, 1024}, 5, physicsScene, physicsReshapeRound, "body",
                                 "bodies");
    qor::PhysicManager::destroyInstance(); // last, as the game's entry point does
    bench.run<qor::Sprite>("match-two", {16, 256}, 5, match2Scene, match2Round, "check", "cards");
    bench.run<MailSlideObject>("mail-slide", {4, 16}, 5, mailSlideScene, mailPlacementRound, "placement", "tubes");
    bench.run<MailSlideObject>("mail-slide-travel", {4, 16}, 3, mailSlideScene, mailTravelRound, "travel_frame",
                               "tubes");
    bench.run<qor::KanBoard>("packing", {7, 35}, 5, packingScene, packingRound, "place", "pieces");
    runTangram(bench);
    return 0;
}
