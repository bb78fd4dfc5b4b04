// Start-up on the bundled sample data, offscreen, the real game: the time
// from process start to the first presented frame, to the first frame that
// shows the main menu, and the longest time between two presented frames
// that both show the loading screen.
// Players and the log go to a scratch per-user folder. Run from anywhere;
// it works in the repository root.
//
//     startup: first_frame_ms=N menu_ms=N loading_longest_frame_ms=N

#include "ApplicationManager.h"
#include "Game.h"
#include "Scene.h"
#include "SceneManager.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Frames to wait for the menu before giving up.
constexpr int kMaxFrames = 20000;

double seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// When the process started, on the boot clock.
double processStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22 (start time in clock ticks) counts from after the name's ")".
    std::size_t at = text.rfind(')');
    int field = 2;
    while (at != std::string::npos && field < 22) {
        at = text.find(' ', at + 1);
        ++field;
    }
    const double ticks = at != std::string::npos ? std::atof(text.c_str() + at + 1) : 0.0;
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Probe {
    int renders = 0;
    double firstFrame = 0.0;
    double lastFrame = 0.0;
    double menuFrame = 0.0;
    double longestLoadingFrame = 0.0;
};

void onRendered(void* user)
{
    auto* probe = static_cast<Probe*>(user);
    const double now = seconds(CLOCK_BOOTTIME);
    ++probe->renders;
    qor::SceneManager* scenes = qor::SceneManager::instance();
    const qor::Scene* loading = scenes->findById("SCN_loading");
    if (probe->renders == 1)
        probe->firstFrame = now;
    else if (loading != nullptr && loading->isVisible())
        probe->longestLoadingFrame = std::max(probe->longestLoadingFrame, now - probe->lastFrame);
    probe->lastFrame = now;
    const qor::Scene* menu = scenes->findById("SCN_menu");
    if ((menu != nullptr && menu->isVisible()) || probe->renders >= kMaxFrames) {
        if (menu != nullptr && menu->isVisible())
            probe->menuFrame = now;
        qor::ApplicationManager::instance()->setRenderObserver(nullptr, nullptr);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The install folder: the working directory when it holds data/, else
    // the repository this was built from.
    if (!std::filesystem::exists("data/config/applicationConfig.xml"))
        std::filesystem::current_path(QOR_SOURCE_ROOT);
    char folder[] = "/tmp/qor_bench_startup_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::printf("startup: n/a (no scratch folder)\n");
        return 1;
    }
    setenv("XDG_DATA_HOME", folder, 1);
    Probe probe;
    Game* game = Game::instance();
    qor::ApplicationManager* manager = qor::ApplicationManager::instance();
    manager->setRenderObserver(&onRendered, &probe);
    manager->run(game);
    delete game;
    delete manager;
    std::filesystem::remove_all(folder);
    if (probe.menuFrame == 0.0) {
        std::printf("startup: failed, the menu never showed, frames=%d\n", probe.renders);
        return 1;
    }
    const double start = processStart();
    std::printf("startup: first_frame_ms=%.0f menu_ms=%.0f loading_longest_frame_ms=%.1f\n",
                (probe.firstFrame - start) * 1000.0, (probe.menuFrame - start) * 1000.0,
                probe.longestLoadingFrame * 1000.0);
    return 0;
}
