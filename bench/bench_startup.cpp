// Start-up on the bundled sample data, offscreen, the real game, against a
// bare program that only opens an SDL window with a GL context, clears and
// swaps (bench_startup_bare). Each start is a fresh process spawned the same
// way; a start's time runs from just before the spawn to the child's first
// presented frame (CLOCK_MONOTONIC on both sides). The game and the bare
// program take turns, several starts each, and the best of each is kept:
//
//     first_frame_ms   the game's first frame (the loading scene)
//     bare_ms          the bare program's first frame
//     ratio            first_frame_ms / bare_ms
//     menu_ms          the first frame that shows the main menu
//
// Before the summary, each phase of the best game start with its share of
// first_frame_ms: "process to engine" is the dynamic loading and everything
// before the application manager exists; work run beside the main thread is
// listed with its own time. Players and the log go to a scratch per-user
// folder. Run from anywhere; it works in the repository root.
//
//     startup: first_frame_ms=N bare_ms=N ratio=N menu_ms=N

#include "ApplicationManager.h"
#include "Game.h"
#include "Scene.h"
#include "SceneManager.h"
#include "StartupTrace.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kStarts = 7;
// Frames to wait for the menu before giving up.
constexpr int kMaxFrames = 20000;

// ---- the game's side, in the child -------------------------------------------------

struct Probe {
    int renders = 0;
    double menuAt = 0.0;
};

void onRendered(void* user)
{
    auto* probe = static_cast<Probe*>(user);
    ++probe->renders;
    const qor::Scene* menu = qor::SceneManager::instance()->findById("SCN_menu");
    const bool shown = menu != nullptr && menu->isVisible();
    if (shown || probe->renders >= kMaxFrames) {
        if (shown)
            probe->menuAt = qor::StartupTrace::nowMilliseconds();
        qor::ApplicationManager::instance()->setRenderObserver(nullptr, nullptr);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

// Prints when the trace began, each phase, and when the menu showed.
int runGame()
{
    Probe probe;
    Game* game = Game::instance();
    qor::ApplicationManager* manager = qor::ApplicationManager::instance();
    manager->setRenderObserver(&onRendered, &probe);
    manager->run(game);
    const double beganAt = qor::StartupTrace::nowMilliseconds() - qor::StartupTrace::elapsedMilliseconds();
    const std::vector<qor::StartupTrace::Phase> phases = qor::StartupTrace::phases();
    delete game;
    delete manager;
    if (probe.menuAt == 0.0)
        return 1;
    std::printf("began_at=%.3f\nmenu_at=%.3f\n", beganAt, probe.menuAt);
    for (const qor::StartupTrace::Phase& phase : phases)
        std::printf("phase %d %.3f %s\n", phase.beside ? 1 : 0, phase.milliseconds, phase.name.c_str());
    return 0;
}

// ---- the parent ----------------------------------------------------------------------

struct Start {
    bool ok = false;
    double firstFrameMs = 0.0;
    double menuMs = 0.0;
    double beforeEngineMs = 0.0;
    std::vector<qor::StartupTrace::Phase> phases;
};

// Spawns the program, reads its stdout to the end and waits for it.
bool spawnAndRead(const std::string& program, const std::vector<std::string>& arguments, double* spawnedAt,
                  std::string* output)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    *spawnedAt = qor::StartupTrace::nowMilliseconds();
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed != 0) {
        close(pipeEnds[0]);
        return false;
    }
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        output->append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double valueAfter(const std::string& text, const char* key)
{
    const std::size_t at = text.find(key);
    return at == std::string::npos ? 0.0 : std::atof(text.c_str() + at + std::strlen(key));
}

Start startGame(const std::string& self)
{
    Start start;
    char folder[] = "/tmp/qor_bench_startup_XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return start;
    // A fresh per-user folder each time: every start is a first start.
    setenv("XDG_DATA_HOME", folder, 1);
    double spawnedAt = 0.0;
    std::string output;
    start.ok = spawnAndRead(self, {"--game"}, &spawnedAt, &output);
    std::filesystem::remove_all(folder);
    if (!start.ok)
        return start;
    const double beganAt = valueAfter(output, "began_at=");
    start.menuMs = valueAfter(output, "menu_at=") - spawnedAt;
    start.beforeEngineMs = beganAt - spawnedAt;
    double mainThread = 0.0;
    std::size_t at = 0;
    while ((at = output.find("phase ", at)) != std::string::npos) {
        qor::StartupTrace::Phase phase;
        int beside = 0;
        int used = 0;
        if (std::sscanf(output.c_str() + at, "phase %d %lf %n", &beside, &phase.milliseconds, &used) < 2)
            break;
        const std::size_t end = output.find('\n', at);
        phase.name = output.substr(at + static_cast<std::size_t>(used), end - at - static_cast<std::size_t>(used));
        phase.beside = beside != 0;
        at = end;
        const bool first = !phase.beside && phase.name == "first frame";
        if (!phase.beside)
            mainThread += phase.milliseconds;
        start.phases.push_back(phase);
        if (first) {
            start.firstFrameMs = beganAt + mainThread - spawnedAt;
            break;
        }
    }
    start.ok = start.firstFrameMs > 0.0;
    return start;
}

double startBare(const std::string& bare)
{
    double spawnedAt = 0.0;
    std::string output;
    if (!spawnAndRead(bare, {}, &spawnedAt, &output))
        return 0.0;
    return valueAfter(output, "first_frame_at=") - spawnedAt;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (argc > 1 && std::strcmp(argv[1], "--game") == 0)
        return runGame();

    // The install folder: the working directory when it holds data/, else
    // the repository this was built from.
    if (!std::filesystem::exists("data/config/applicationConfig.xml"))
        std::filesystem::current_path(QOR_SOURCE_ROOT);
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string bare = (self.parent_path() / "bench_startup_bare").string();

    Start best;
    double bestBare = 0.0;
    for (int i = 0; i < kStarts; ++i) {
        // Taking turns, first one then the other, so neither always meets a
        // warmer cache.
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (i % 2 == 0)) {
                const Start start = startGame(self.string());
                if (!start.ok) {
                    std::printf("startup: failed, the game did not reach its menu\n");
                    return 1;
                }
                if (!best.ok || start.firstFrameMs < best.firstFrameMs) {
                    const double menu = best.ok ? std::min(best.menuMs, start.menuMs) : start.menuMs;
                    best = start;
                    best.menuMs = menu;
                } else {
                    best.menuMs = std::min(best.menuMs, start.menuMs);
                }
            } else {
                const double ms = startBare(bare);
                if (ms <= 0.0) {
                    std::printf("startup: failed, the bare program did not draw\n");
                    return 1;
                }
                bestBare = bestBare == 0.0 ? ms : std::min(bestBare, ms);
            }
        }
    }

    const double total = best.firstFrameMs;
    std::printf("phase process to engine: %.1f ms (%.0f%%)\n", best.beforeEngineMs,
                100.0 * best.beforeEngineMs / total);
    for (const qor::StartupTrace::Phase& phase : best.phases)
        std::printf("phase %s%s: %.1f ms (%.0f%%)\n", phase.beside ? "beside the main thread, " : "",
                    phase.name.c_str(), phase.milliseconds, 100.0 * phase.milliseconds / total);
    std::printf("startup: first_frame_ms=%.0f bare_ms=%.0f ratio=%.2f menu_ms=%.0f\n", best.firstFrameMs, bestBare,
                best.firstFrameMs / bestBare, best.menuMs);
    return 0;
}
