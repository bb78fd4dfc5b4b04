#pragma once

// What the puzzle boards' benchmark shares: the real platform offscreen with
// the sample's registries and the game's registration; for each board and
// size, a generated adventure of one scene "bench" holding the board, its
// notify item and what the board adds, loaded and shown; rounds of the
// board's clicks (or of what else the board times, named on its line), of
// which the fastest counts; one line per board:
//   boards: name=<board> cells=<n> us_per_click=<x> cells=<m> us_per_click=<y>
// A board brings only its scene text and one round of clicks, in which it
// times each click itself (Round::time), so what lies between clicks (an
// untimed clean-up, the next click's point) stays off the clock.

#include "GeneratedAdventure.h"
#include "OffscreenPlatform.h"

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "GameRegistration.h"
#include "GlobalOptions.h"
#include "LogManager.h"
#include "GraphicObject.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "SceneManager.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace boardbench {

namespace fs = std::filesystem;

constexpr float kStep = 1.0f / 60.0f;
// The board's element id; its notify item is a hidden sprite.
inline const std::string kBoardId = "bench_board";
inline const std::string kNotifyId = "bench_done";

// What a board adds to the scene "bench": engine objects (the board's own
// element with the id kBoardId among them) and adventure items beside the
// board's and the notify item's.
struct SceneText {
    std::string objects;
    std::string items;
};

// An adventure item line, as the generated scenes list them.
inline std::string item(const std::string& id, bool visible, bool enabled)
{
    return "<item><id>" + id + "</id><visible>" + (visible ? "1" : "0") + "</visible><enabled>" +
           (enabled ? "1" : "0") + "</enabled></item>";
}

// Adds a word to a list of words parted by blanks.
inline void addWord(std::string& list, const std::string& word)
{
    if (!list.empty())
        list += ' ';
    list += word;
}

// The side of a square board of `cells` cells.
inline int side(int cells)
{
    return static_cast<int>(std::lround(std::sqrt(static_cast<double>(cells))));
}

// One round's clock: only the work a board passes to `time` counts.
class Round {
public:
    template <class Work>
    void time(int clicks, Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        mSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        mClicks += clicks;
    }
    double usPerClick() const { return mClicks > 0 ? mSeconds * 1e6 / mClicks : -1.0; }

private:
    double mSeconds = 0.0;
    int mClicks = 0;
};

// The platform, registries and game registration, set up once; `ok()` is
// false (the line "boards: n/a (...)" printed) without an offscreen display.
// Board names given on the command line pick the boards to run; none runs
// them all.
class Bench {
public:
    Bench(int argc, char** argv)
        : mPicked(argv + std::min(argc, 1), argv + argc)
    {
        mPlatform = openOffscreenPlatform(mHolder, 1024, 768);
        if (!mPlatform->System_Initiate()) {
            std::printf("boards: n/a (%s)\n", mPlatform->lastErrorText());
            return;
        }
        mOk = true;
        fs::current_path(QOR_SOURCE_ROOT);
        char pattern[] = "/tmp/qor_bench_boards_XXXXXX";
        mFolder = ::mkdtemp(pattern);
        bench::loadRegistries({});
        qor::loadTextureDefinitions();
        SpriteDefinitionManager::instance()->load();
        GlobalOptions::instance()->load();
        qor::registerActionLibrary();
        GameRegistration::registerSceneObjectTypes();
        GameRegistration::registerEffects();
        GameRegistration::registerCallbacks();
        // Quiet: without the sample's sound definitions every click's sound
        // look-up logs its miss, a cost the game does not have. A board that
        // can't be played shows as "n/a" on its line.
        qor::LogManager::instance()->setLogLevel(qor::LogManager::parseLogLevel("Fatal"));
    }
    ~Bench()
    {
        if (mOk) {
            fs::remove_all(mFolder);
            SpriteDefinitionManager::instance()->clear();
            qor::deleteAllTextures();
        }
        mPlatform->releaseReference();
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    bool ok() const { return mOk; }
    // Whether the command line leaves the board `name` to run.
    bool wants(const char* name) const
    {
        return mPicked.empty() || std::find(mPicked.begin(), mPicked.end(), name) != mPicked.end();
    }

    // Prints the board's line: for each size, its scene built and shown,
    // `rounds` rounds of `round(board, cells, clock)`, the fastest round's
    // time per click ("us_per_<unit>"); "n/a" where the board was missing or
    // did not take every click (`round` answers false). `size` names what a
    // size counts.
    template <class Board, class SceneFn, class RoundFn>
    void run(const char* name, std::initializer_list<int> sizes, int rounds, SceneFn scene, RoundFn round,
             const char* unit = "click", const char* size = "cells")
    {
        if (!wants(name))
            return;
        std::string line = std::string("boards: name=") + name;
        for (int cells : sizes) {
            auto* board = dynamic_cast<Board*>(open(scene(cells)));
            double best = -1.0;
            for (int r = 0; board != nullptr && r < rounds; ++r) {
                Round clock;
                if (!round(*board, cells, clock) || clock.usPerClick() < 0.0) {
                    best = -1.0;
                    break;
                }
                if (best < 0.0 || clock.usPerClick() < best)
                    best = clock.usPerClick();
            }
            close();
            char figures[96];
            if (best < 0.0)
                std::snprintf(figures, sizeof figures, " %s=%d us_per_%s=n/a", size, cells, unit);
            else
                std::snprintf(figures, sizeof figures, " %s=%d us_per_%s=%.2f", size, cells, unit, best);
            line += figures;
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

private:
    void frame()
    {
        qor::ActionManager::instance()->update(kStep);
        mManager->update(kStep);
        qor::SceneManager::instance()->update(kStep);
        mPlatform->Gfx_BeginScene(nullptr);
        qor::SceneManager::instance()->render();
        mPlatform->finishScene();
    }

    // The adventure of the one scene, loaded and shown for a frame, so the
    // board has started; its object, or null.
    qor::GraphicObject* open(const SceneText& scene)
    {
        const std::string engine = "<scene><objects>" + scene.objects + "<sprite><id>" + kNotifyId +
                                   "</id><sprite-id>SPR_adv_items</sprite-id><visible>0</visible></sprite>"
                                   "</objects></scene>";
        const std::string adventure = "<scene><id>bench</id><layer>10</layer><resourceId>SCN_bench</resourceId>"
                                      "<items>" + item(kBoardId, true, true) + item(kNotifyId, false, true) +
                                      scene.items + "</items></scene>";
        bench::write(mFolder / "SCN_bench.xml", engine);
        bench::write(mFolder / "PAS_bench.xml", adventure);
        bench::write(mFolder / "scenes.xml", "<sceneResources><scene-resource><id>PAS_bench</id><preInit>1</preInit>"
                                             "</scene-resource></sceneResources>");
        // No other scenes, no rules: the frames run the board alone.
        bench::write(mFolder / "none.xml", "<sceneResources/>");
        bench::write(mFolder / "rules.xml", "<rules/>");
        bench::loadRegistries({{"SCN_bench", (mFolder / "SCN_bench.xml").string()},
                               {"PAS_bench", (mFolder / "PAS_bench.xml").string()},
                               {"CFG_game_scenes", (mFolder / "scenes.xml").string()},
                               {"CFG_XQ_game_scenes", (mFolder / "none.xml").string()},
                               {"CFG_game_rules", (mFolder / "rules.xml").string()}});
        mManager = qor::pa::PAManager::instance();
        mManager->init();
        mManager->createGameScene();
        qor::pa::PASceneManager* scenes = mManager->getSceneManager();
        scenes->setLoaderPaused(false);
        while (!scenes->isAllLoaded())
            frame();
        scenes->setSceneVisible("bench", true);
        scenes->setSceneEnabled("bench", true);
        frame();
        return qor::SceneManager::instance()->findObjectRecursive(kBoardId.c_str());
    }

    void close()
    {
        qor::ActionManager::instance()->clear();
        qor::pa::PAManager::destroyInstance();
        mManager = nullptr;
        qor::SceneManager::instance()->deleteAllScenes();
        qor::ThreadManager::instance()->reapFinished();
    }

    std::vector<std::string> mPicked;
    PlatformHolder mHolder;
    Platform* mPlatform = nullptr;
    qor::pa::PAManager* mManager = nullptr;
    fs::path mFolder;
    bool mOk = false;
};

// The boards whose part lives in a file of its own.
void runPipes(Bench& bench);
void runRotatingRings(Bench& bench);
void runSteamPipe(Bench& bench);
void runOrbits(Bench& bench);

} // namespace boardbench
