// Start-up and the loading scene on the bundled sample data, offscreen: the
// time from process start to the first presented frame, and the CPU time per
// frame (update and render, the process's threads together) over the
// following frames. Run from anywhere; it works in the repository root.
//
//     startup: first-frame-ms=N loading-scene cpu-us-per-frame=N

#include "ApplicationManager.h"
#include "Game.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kMeasuredFrames = 120;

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
    double cpuStart = 0.0;
    double cpuEnd = 0.0;
};

void onRendered(void* user)
{
    auto* probe = static_cast<Probe*>(user);
    ++probe->renders;
    if (probe->renders == 1) {
        probe->firstFrame = seconds(CLOCK_BOOTTIME);
        probe->cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
    } else if (probe->renders == 1 + kMeasuredFrames) {
        probe->cpuEnd = seconds(CLOCK_PROCESS_CPUTIME_ID);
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
    Probe probe;
    Game* game = Game::instance();
    qor::ApplicationManager* manager = qor::ApplicationManager::instance();
    manager->setRenderObserver(&onRendered, &probe);
    manager->run(game);
    delete game;
    delete manager;
    if (probe.renders <= kMeasuredFrames) {
        std::printf("startup: failed, frames=%d\n", probe.renders);
        return 1;
    }
    const double firstFrameMs = (probe.firstFrame - processStart()) * 1000.0;
    const double cpuUs = (probe.cpuEnd - probe.cpuStart) * 1e6 / kMeasuredFrames;
    std::printf("startup: first-frame-ms=%.0f loading-scene cpu-us-per-frame=%.0f\n", firstFrameMs, cpuUs);
    return 0;
}
