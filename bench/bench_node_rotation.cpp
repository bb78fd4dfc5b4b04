// The node-rotation board's cost per command, offscreen on the sample's
// registries: a board of n nodes is built in a generated adventure scene at
// two sizes, started, then turned round all its nodes again and again; a
// command is timed from the call to the end of its feedback (the move
// finished at once, the finish test and its frame look run), the fastest of
// a few rounds. One line:
//   boards: name=node-rotation cells=25 us_per_click=... cells=400 us_per_click=...
#include "GeneratedAdventure.h"
#include "OffscreenPlatform.h"

#include "NodeRotationEffects.h"
#include "NodeRotationObject.h"

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "GlobalOptions.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// Updates are given this fixed step instead of measured time, so a run takes the same simulated
// time however fast the machine is.
constexpr float kStep = 1.0f / 60.0f;
constexpr int kRounds = 5;
// The clock is read once for these 20 commands, not around each, so the cost of reading it is
// spread thin. With five rounds a board gets 100 commands.
constexpr int kCommands = 20;

// Only used untimed, while loading and for the first shown frame. The timed loop does its own,
// smaller updates and draws nothing.
void frame(Platform* platform, qor::pa::PAManager* manager)
{
    qor::ActionManager::instance()->update(kStep);
    manager->update(kStep);
    qor::SceneManager::instance()->update(kStep);
    platform->Gfx_BeginScene(nullptr);
    qor::SceneManager::instance()->render();
    platform->finishScene();
}

// An adventure of one scene holding n nodes on a grid of 20-unit steps, one
// content template per node (content k belongs on node k, each starts one
// node on) and the notify item.
std::vector<std::pair<std::string, std::string>> nodeScene(const fs::path& folder, int n)
{
    std::string start;
    std::string finish;
    std::string objects;
    std::string items = "<item><id>bench_board</id><visible>1</visible><enabled>1</enabled></item>"
                        "<item><id>bench_done</id><visible>0</visible><enabled>1</enabled></item>";
    // Ids count from 1, while the board's own node indexes count from 0.
    for (int k = 1; k <= n; ++k) {
        const std::string id = std::to_string(k);
        // The start list is the finish list shifted by one: for n = 25 it reads "25 1 2 ... 24"
        // against "1 2 ... 25", so no content starts on its own node.
        start += (k == 1 ? "" : " ") + std::to_string(k == 1 ? n : k - 1);
        finish += (k == 1 ? "" : " ") + id;
        // Forty nodes fill a row: node 40 lies at (820, 40) and node 41 starts the next row at
        // (40, 60). At 400 nodes the tenth row is at y = 220, still inside the 1024 x 768 screen.
        // The content templates wait hidden at (-100, -100).
        objects += "<sprite><id>bench_node" + id + "</id><sprite-id>SPR_dial_back</sprite-id><position>" +
                   std::to_string(40 + 20 * ((k - 1) % 40)) + " " + std::to_string(40 + 20 * ((k - 1) / 40)) +
                   "</position><size>18 18</size></sprite>"
                   "<sprite><id>bench_piece" + id + "</id><sprite-id>SPR_node_piece</sprite-id><visible>0</visible>"
                   "<position>-100 -100</position><size>14 14</size></sprite>";
        // The items repeat the sprites' ids, so a renamed prefix has to change here, in the
        // sprites and in the board's element alike.
        items += "<item><id>bench_node" + id + "</id><visible>1</visible><enabled>1</enabled></item>"
                 "<item><id>bench_piece" + id + "</id><visible>0</visible><enabled>0</enabled></item>";
    }
    const std::string engine =
        "<scene><objects>" + objects +
        "<sprite><id>bench_done</id><sprite-id>SPR_adv_items</sprite-id><visible>0</visible></sprite>"
        "<node-rotation-game-object><id>bench_board</id><node-prefix>bench_node</node-prefix><node-count>" +
        std::to_string(n) + "</node-count><content-prefix>bench_piece</content-prefix><start-config>" + start +
        "</start-config><finish-config>" + finish + "</finish-config><notify-item>bench_done</notify-item>"
        "<switch-effect-id>EffectNodeRotationSwitch</switch-effect-id>"
        "<rotation-sound-id>MG_NodeRotation_Rotate</rotation-sound-id>"
        "<change-frame-effect-id>EffectNodeRotationChangeFrame</change-frame-effect-id>"
        "<node-correct-frame>1</node-correct-frame><node-incorrect-frame>0</node-incorrect-frame>"
        "</node-rotation-game-object></objects></scene>";
    const std::string adventure =
        "<scene><id>bench</id><layer>10</layer><resourceId>SCN_bench</resourceId><items>" + items + "</items></scene>";
    bench::write(folder / "SCN_bench.xml", engine);
    bench::write(folder / "PAS_bench.xml", adventure);
    bench::write(folder / "scenes.xml", "<sceneResources><scene-resource><id>PAS_bench</id><preInit>1</preInit>"
                                        "</scene-resource></sceneResources>");
    bench::write(folder / "none.xml", "<sceneResources/>");
    bench::write(folder / "rules.xml", "<rules/>");
    // The keys must match the ids used inside the XML: SCN_bench is the scene's resourceId, and
    // PAS_bench is the entry in scenes.xml.
    return {{"SCN_bench", (folder / "SCN_bench.xml").string()},
            {"PAS_bench", (folder / "PAS_bench.xml").string()},
            {"CFG_game_scenes", (folder / "scenes.xml").string()},
            {"CFG_XQ_game_scenes", (folder / "none.xml").string()},
            {"CFG_game_rules", (folder / "rules.xml").string()}};
}

// Microseconds per command turning all n nodes one step.
double nodeRotationCommand(Platform* platform, const fs::path& folder, int n)
{
    // The scene's files are registered before the manager is initialised, which is when their ids
    // start to matter.
    bench::loadRegistries(nodeScene(folder, n));
    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* scenes = manager->getSceneManager();
    scenes->setLoaderPaused(false);
    // Whole frames are run until the manager reports everything loaded; nothing here is timed.
    while (!scenes->isAllLoaded())
        frame(platform, manager);
    scenes->setSceneVisible("bench", true);
    scenes->setSceneEnabled("bench", true);
    // One frame with the scene shown and enabled runs before the clock starts, so its work stays
    // out of the figure.
    frame(platform, manager);
    auto* board =
        dynamic_cast<qor::gui::NodeRotationObject*>(qor::SceneManager::instance()->findObjectRecursive("bench_board"));
    // Stays negative when the board can't be measured, and is then printed as -1.0.
    double best = -1.0;
    // The node count is checked because the command below passes every index from 0 to n - 1. A
    // failed cast gives null and is caught here too.
    if (board != nullptr && board->isUsable() && board->getNodes().size() == static_cast<std::size_t>(n)) {
        qor::ActionManager* actions = qor::ActionManager::instance();
        std::vector<std::int32_t> all(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            all[static_cast<std::size_t>(i)] = i;
        for (int round = 0; round < kRounds; ++round) {
            const auto start = Clock::now();
            for (int c = 0; c < kCommands; ++c) {
                board->rotate(all);
                // Ends the move now instead of over its duration, so the two updates after it find
                // the turn finished, and the next command doesn't meet a move still running.
                actions->finishCategory(qor::gui::NodeRotationObject::kSwitchRun);
                actions->update(kStep);
                // Only the board is updated, not the scene, which keeps other objects and
                // rendering out of the time.
                board->update(kStep);
            }
            // The round's time is shared among its commands: 3000 us for 20 commands gives 150.
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kCommands;
            // The first round replaces the -1 outright, since a plain minimum would keep it.
            best = best < 0.0 ? us : std::min(best, us);
        }
    }
    // Runs whether or not the board was measured, as both sizes share these singletons. Actions
    // are dropped before the scenes they may act on, and the board pointer is dead once the scenes
    // are deleted.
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
    // Without a working platform the benchmark reports n/a and still exits with 0.
    if (!platform->System_Initiate()) {
        std::printf("boards: n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    // A writable array, because mkdtemp replaces the six X's in place.
    char pattern[] = "/tmp/qor_bench_node_rotation_XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    // Loaded first without extra entries, for the definitions read next; each board size loads the
    // registries again with its own scene files.
    bench::loadRegistries({});
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    GlobalOptions::instance()->load();
    qor::registerActionLibrary();
    // Effects, callback and creator are registered once, before the first board is built from XML
    // that names them.
    for (const GameEffectEntry& entry : NodeRotationEffects::effects())
        EffectRegistry::instance()->registerEffect(entry.name, entry.builder);
    // The switch look's saving flag goes nowhere here.
    qor::CallbackManager::instance()->registerCallback("ActionSetSaveBeforeQuitting", [](const char*) {});
    SceneObjectFactory::instance()->registerCreator(qor::gui::NodeRotationObject::kElementName,
                                                    []() -> qor::BasicObject* {
                                                        return new qor::gui::NodeRotationObject();
                                                    });

    std::printf("boards: name=node-rotation");
    // Each size builds and tears down its own board, and its figures are appended to the line
    // already begun.
    for (int n : {25, 400})
        std::printf(" cells=%d us_per_click=%.1f", n, nodeRotationCommand(platform, folder, n));
    std::printf("\n");

    fs::remove_all(folder);
    platform->releaseReference();
    return 0;
}
