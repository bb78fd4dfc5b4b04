// A player's clicks on a rotating-rings board of 4 and of 64 rings, on a
// generated adventure scene with the sample's registries and the game's
// real registration, offscreen. Each ring is tagged with the next one's id
// (the last with the first's), so every click turns two rings. A click is
// timed from the press given to the board on the last ring in ring order
// (the hit test walks past every other ring) through the board's next
// update (the hover highlight and the finish test over all rings); the
// turns are dropped, untimed, between clicks so the board takes the next.
// Ends with one line: the time per click per size.
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "GameRegistration.h"
#include "GeneratedAdventure.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "OffscreenPlatform.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "RotatingRingsObject.h"
#include "SceneManager.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClicks = 2000;
constexpr int kRounds = 3;
constexpr float kStep = 1.0f / 60.0f;

std::string ringId(int k)
{
    char id[32];
    std::snprintf(id, sizeof id, "bench_ring%03d", k); // byte order is number order
    return id;
}

float ringX(int k)
{
    return 40.0f + 24.0f * static_cast<float>(k % 32);
}

float ringY(int k)
{
    return 40.0f + 24.0f * static_cast<float>(k / 32);
}

// One scene: n rings of 20 units on a grid, the board over them and its
// notify item.
std::vector<std::pair<std::string, std::string>> writeBoard(const fs::path& folder, int n)
{
    std::string objects;
    std::string items = "<item><id>bench_board</id><visible>1</visible><enabled>1</enabled></item>"
                        "<item><id>bench_done</id><enabled>1</enabled></item>";
    std::string start;
    for (int k = 0; k < n; ++k) {
        const std::string id = ringId(k);
        objects += "<sprite><id>" + id + "</id><sprite-id>SPR_adv_items</sprite-id><position>" +
                   std::to_string(ringX(k)) + " " + std::to_string(ringY(k)) +
                   "</position><size>20 20</size><hotspot>0.5 0.5</hotspot><layer>5</layer>"
                   "<pick-method>PICK_AABB</pick-method></sprite>";
        items += "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><tags>" + ringId((k + 1) % n) +
                 "</tags></item>";
        start += k == 0 ? "90" : " 90";
    }
    const std::string engine =
        "<scene><objects>" + objects +
        "<rotating-rings-object><id>bench_board</id><position>0 0</position><hotspot>0 0</hotspot>"
        "<size>1024 768</size><layer>10</layer><items-prefix>bench_ring</items-prefix><starting-conf>" +
        start +
        "</starting-conf><item-to-nottify>bench_done</item-to-nottify><duration>0.5</duration>"
        "<rotation-step>90</rotation-step><rotation-sound-id>MG_RotatingRings_Rotate</rotation-sound-id>"
        "</rotating-rings-object><graphic-object><id>bench_done</id><visible>0</visible></graphic-object>"
        "</objects></scene>";
    const std::string adventure =
        "<scene><id>board</id><layer>10</layer><resourceId>SCN_board</resourceId><items>" + items + "</items></scene>";
    bench::write(folder / "SCN_board.xml", engine);
    bench::write(folder / "PAS_board.xml", adventure);
    bench::write(folder / "scenes.xml",
                 "<sceneResources><scene-resource><id>PAS_board</id><preInit>1</preInit></scene-resource>"
                 "</sceneResources>");
    return {{"SCN_board", (folder / "SCN_board.xml").string()},
            {"PAS_board", (folder / "PAS_board.xml").string()},
            {"CFG_game_scenes", (folder / "scenes.xml").string()}};
}

// The fastest round's time per click; 0 when the board did not take them.
double measure(const fs::path& folder, int n)
{
    bench::loadRegistries(writeBoard(folder, n));
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* scenes = manager->getSceneManager();
    scenes->setLoaderPaused(false);
    while (!scenes->isAllLoaded())
        manager->update(kStep);
    auto* board =
        dynamic_cast<qor::gui::RotatingRingsObject*>(qor::SceneManager::instance()->findObjectRecursive("bench_board"));
    double best = 0.0;
    if (board != nullptr) {
        board->update(kStep);
        if (board->isUsable() && board->getRings().size() == static_cast<std::size_t>(n)) {
            qor::ActionManager* actions = qor::ActionManager::instance();
            qor::MouseButtonPressEvent press;
            press.mButton = 0;
            press.mPosition = qor::Vector2(ringX(n - 1), ringY(n - 1));
            int taken = 0;
            for (int round = 0; round < kRounds; ++round) {
                double seconds = 0.0;
                for (int click = 0; click < kClicks; ++click) {
                    const auto start = Clock::now();
                    board->onMouseButtonPress(&press);
                    board->update(kStep);
                    seconds += std::chrono::duration<double>(Clock::now() - start).count();
                    taken += board->isBusy() ? 1 : 0;
                    actions->clear();
                }
                const double us = seconds * 1e6 / kClicks;
                if (round == 0 || us < best)
                    best = us;
            }
            if (taken != kRounds * kClicks)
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
        std::printf("boards: name=rotating-rings rings=n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    const fs::path folder = fs::temp_directory_path() / ("bench_rotating_rings_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    qor::registerActionLibrary();
    GameRegistration::registerSceneObjectTypes();
    GameRegistration::registerEffects();
    GameRegistration::registerCallbacks();
    qor::LogManager::instance()->setLogLevel(qor::LogManager::parseLogLevel("Fatal"));
    std::string line = "boards: name=rotating-rings";
    for (int n : {4, 64}) {
        const double us = measure(folder, n);
        char figures[64];
        std::snprintf(figures, sizeof figures, " rings=%d us_per_click=%.2f", n, us);
        line += figures;
    }
    fs::remove_all(folder);
    std::printf("%s\n", line.c_str());
    platform->releaseReference();
    return 0;
}
