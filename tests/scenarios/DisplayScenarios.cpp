// The window on a real display (an X server, with or without a window
// manager): how the game's window fits the desktop's work area, the frames
// it shows on the way, and what the screen shows of it.

#include "DisplayCapture.h"
#include "ScenarioDriver.h"
#include "ScenarioReading.h"
#include "ScenarioTable.h"

#include "PASceneManager.h"
#include "WindowSystemSize.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace qor::scenarios {
namespace {

// A frame as it was shown, and the window it was shown in.
struct ShownFrame {
    int width = 0, height = 0;
    int windowWidth = 0, windowHeight = 0;
    bool windowed = false;
};

struct WindowFitProbe : PhasedProbe {
    bool continued = false;
    bool watching = false;
    bool managerStopped = false;
    float switchedAtSeconds = 0.0f; // the game's time at Alt+Enter
    std::vector<ShownFrame> shown;
    std::size_t switchedAt = 0; // frames shown before Alt+Enter took
    std::vector<std::uint32_t> looked; // the last frame read, as drawn
    int lookedWidth = 0, lookedHeight = 0;
};

// From the first render on, every frame shown and the window's size then,
// as the window system has it.
void watchFramesShown(ScenarioDriver&, WindowFitProbe* probe)
{
    if (probe->watching)
        return;
    probe->watching = true;
    Platform_Impl* platform = Platform_Impl::instance();
    platform->setPresentObserver([platform, probe] {
        ShownFrame frame;
        platform->frameSize(&frame.width, &frame.height);
        windowSystemSize(ScenarioDriver::window(), &frame.windowWidth, &frame.windowHeight);
        frame.windowed = platform->boolState(Platform::kWindowed);
        probe->shown.push_back(frame);
    });
}

// Alt+Enter through the window's event queue, as a player's keys come.
void pressAltEnter()
{
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(ScenarioDriver::window());
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_RETURN;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    key.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&key);
    key.type = SDL_KEYUP;
    key.key.state = SDL_RELEASED;
    SDL_PushEvent(&key);
}

// The window manager the run was started under (its ctest entry says which),
// or 0.
pid_t windowManager()
{
    const char* pid = std::getenv("QOR_WINDOW_MANAGER_PID");
    return pid != nullptr ? static_cast<pid_t>(std::atoi(pid)) : 0;
}

// The logical position over which the real pointer is, and where the game
// has its pointer.
struct Pointers {
    int realX = 0, realY = 0, gameX = 0, gameY = 0;
};

Pointers pointers(Platform_Impl* platform)
{
    Pointers at;
    int x = 0, y = 0, areaX = 0, areaY = 0, areaWidth = 1, areaHeight = 1;
    pointerInWindow(ScenarioDriver::window(), &x, &y);
    platform->gameArea(&areaX, &areaY, &areaWidth, &areaHeight);
    const int logicalWidth = platform->intState(Platform::kLogicalWidth);
    const int logicalHeight = platform->intState(Platform::kLogicalHeight);
    at.realX = std::clamp((x - areaX) * logicalWidth / areaWidth, 0, logicalWidth - 1);
    at.realY = std::clamp((y - areaY) * logicalHeight / areaHeight, 0, logicalHeight - 1);
    float gameX = 0, gameY = 0;
    platform->mousePosition(&gameX, &gameY);
    at.gameX = static_cast<int>(gameX);
    at.gameY = static_cast<int>(gameY);
    return at;
}

bool pointerFollows(Platform_Impl* platform)
{
    const Pointers at = pointers(platform);
    return at.realX == at.gameX && at.realY == at.gameY;
}

void reportPointer(const char* name, Platform_Impl* platform, WindowFitProbe* probe)
{
    const Pointers at = pointers(platform);
    int screenX = 0, screenY = 0;
    pointerOnScreen(ScenarioDriver::window(), &screenX, &screenY);
    probe->report << name << "Real=" << at.realX << "," << at.realY << "\n"
                  << name << "Game=" << at.gameX << "," << at.gameY << "\n"
                  << name << "OnScreen=" << screenX << "," << screenY << "\n";
}

// What the screen shows against the frame last read: the share of the
// client area's pixels, in rows [top, bottom), that are on the screen and
// show the frame's.
double shareShown(const DisplayCapture& screen, const WindowFitProbe& probe, int top, int bottom)
{
    long long same = 0, all = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < probe.lookedWidth; ++x) {
            ++all;
            const int sx = screen.clientX + x, sy = screen.clientY + y;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
                continue;
            const std::uint32_t drawn = probe.looked[static_cast<std::size_t>(y) * probe.lookedWidth + x];
            if (!differs(screen.at(sx, sy), drawn))
                ++same;
        }
    return all > 0 ? static_cast<double>(same) / static_cast<double>(all) : 0.0;
}

void reportWindowFit(WindowFitProbe* probe)
{
    SDL_Window* window = ScenarioDriver::window();
    const DisplayCapture screen = captureDisplay(window);
    std::ostringstream& report = probe->report;
    report << "captured=" << screen.ok << "\n";
    if (!screen.ok)
        return;
    int width = 0, height = 0;
    windowSystemSize(window, &width, &height);
    report << "window=" << screen.clientX << "," << screen.clientY << "," << width << "," << height << "\n";
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    report << "borders=" << top << "," << left << "," << bottom << "," << right << "\n";
    SDL_Rect usable{};
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &usable);
    report << "workArea=" << usable.x << "," << usable.y << "," << usable.w << "," << usable.h << "\n";
    report << "screen=" << screen.width << "," << screen.height << "\n";

    // Each frame had the window's size of its time; before Alt+Enter the
    // full screen's, after it (and all along where the game went to a window
    // by itself) the window's final size.
    int atOtherSize = 0, notFinal = 0, inWindow = 0;
    for (std::size_t i = 0; i < probe->shown.size(); ++i) {
        const ShownFrame& f = probe->shown[i];
        atOtherSize += f.width != f.windowWidth || f.height != f.windowHeight;
        inWindow += f.windowed;
        notFinal += i >= probe->switchedAt && (f.width != width || f.height != height);
    }
    report << "framesShown=" << probe->shown.size() << "\nframesInWindow=" << inWindow
           << "\nframesAtOtherSizes=" << atOtherSize << "\nframesNotFinal=" << notFinal << "\n";

    // The frame is on the screen as drawn, its bottom tenth (the inventory
    // bar) too.
    report << "lookedAt=" << probe->lookedWidth << "," << probe->lookedHeight << "\n";
    report << "frameOnScreen=" << fixed2(shareShown(screen, *probe, 0, probe->lookedHeight)) << "\n";
    report << "bottomOnScreen="
           << fixed2(shareShown(screen, *probe, probe->lookedHeight - probe->lookedHeight / 10, probe->lookedHeight))
           << "\n";
    if (const char* named = std::getenv("QOR_SCREENSHOT"))
        writePng(named, screen.width, screen.height, screen.pixels);
}

// In the courtyard the game goes to a window (by itself where full screen
// can't take, else by Alt+Enter, the window manager held still meanwhile
// for two seconds of the game's time), then the screen is looked at; under
// a window manager Alt+Enter then goes back to full screen. The real
// pointer stays at the screen's middle throughout.
void probeWindowFit(ScenarioDriver& driver, WindowFitProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    switch (probe->phase) {
    case 0:
        if (ScenarioDriver::loadingOver() && driver.sceneShown(at.scenes, "courtyard") && driver.hudSettled() &&
            at.platform->windowSizeSettled()) {
            const bool windowed = at.platform->boolState(Platform::kWindowed);
            probe->report << "windowedInCourtyard=" << windowed << "\n";
            SDL_Rect screen{};
            SDL_GetDisplayBounds(0, &screen);
            warpPointerOnScreen(ScenarioDriver::window(), screen.x + screen.w / 2, screen.y + screen.h / 2);
            probe->report << "pointerPutAt=" << screen.x + screen.w / 2 << "," << screen.y + screen.h / 2 << "\n";
            if (!windowed) {
                // This frame is still shown in full screen.
                probe->switchedAt = probe->shown.size() + 1;
                probe->switchedAtSeconds = at.platform->elapsedSeconds();
                // A slow manager, not one that lost the question: however
                // slow the machine, the hold stays within the manager's limit.
                if (const pid_t manager = windowManager(); manager > 0 && kill(manager, SIGSTOP) == 0) {
                    probe->managerStopped = true;
                    at.platform->setWindowManagerLimit(Platform_Impl::kNoLimit);
                }
                pressAltEnter();
            }
            probe->reached("courtyard");
        }
        break;
    case 1:
        // The manager gets to Alt+Enter long after the game has gone on.
        if (probe->managerStopped) {
            if (at.platform->elapsedSeconds() < probe->switchedAtSeconds + 2.0f)
                break;
            probe->report << "managerHeldFor=2\nframesWhileHeld=" << probe->shown.size() - probe->switchedAt
                          << "\n";
            kill(windowManager(), SIGCONT);
            probe->managerStopped = false;
            at.platform->setWindowManagerLimit(WindowManagerLink::kAnswerLimitMs);
        }
        // A few frames into the window's final size; this one is read as
        // drawn, and shown next.
        if (at.platform->boolState(Platform::kWindowed) && at.platform->windowSizeSettled() &&
            probe->shown.size() >= 5 && probe->shown[probe->shown.size() - 5].windowed) {
            probe->looked = at.platform->readFramePixels(&probe->lookedWidth, &probe->lookedHeight);
            reportPointer("pointerInWindow", at.platform, probe);
            probe->reached("window");
        }
        break;
    case 2: // the frame read is the one on the screen now
        reportWindowFit(probe);
        probe->report << "windowedWhenLooked=" << at.platform->boolState(Platform::kWindowed) << "\n";
        probe->reached("looked");
        if (probe->switchedAt == 0) {
            ScenarioDriver::quit();
            break;
        }
        // The hand moves the pointer elsewhere in the window.
        warpPointerOnScreen(ScenarioDriver::window(), 400, 300);
        break;
    case 3:
        if (pointerFollows(at.platform)) {
            pressAltEnter();
            probe->reached("moved");
        }
        break;
    case 4:
        if (!at.platform->boolState(Platform::kWindowed) && at.platform->windowSizeSettled()) {
            reportPointer("pointerInFullScreen", at.platform, probe);
            ScenarioDriver::quit();
            probe->reached("fullScreenAgain");
        }
        break;
    default:
        break;
    }
}

std::string runWindowFit(ScenarioDriver& driver)
{
    RunOf<WindowFitProbe> how;
    how.unheld = &watchFramesShown;
    how.after = [](WindowFitProbe& probe, Game*) {
        if (probe.managerStopped)
            kill(windowManager(), SIGCONT);
        Platform_Impl::instance()->setPresentObserver(nullptr);
        probe.report << "windowedAtEnd=" << Platform_Impl::instance()->boolState(Platform::kWindowed) << "\n";
    };
    return driver.run(&probeWindowFit, how);
}

// Alt+Enter twice in the courtyard, each once the window system answered
// the one before, then the game quits (saving the player's settings).
struct TwiceProbe : PhasedProbe {
    bool continued = false;
    int pressedAtRender = 0;
};

void probeAltEnterTwice(ScenarioDriver& driver, TwiceProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    // The key goes through the next turn's events; a frame later it was had.
    const bool answered = at.platform->windowSizeSettled() && probe->renders > probe->pressedAtRender + 1;
    switch (probe->phase) {
    case 0:
        if (ScenarioDriver::loadingOver() && driver.sceneShown(at.scenes, "courtyard") && driver.hudSettled() &&
            answered) {
            probe->report << "windowedInCourtyard=" << at.platform->boolState(Platform::kWindowed) << "\n";
            pressAltEnter();
            probe->pressedAtRender = probe->renders;
            probe->reached("first");
        }
        break;
    case 1:
        if (answered) {
            pressAltEnter();
            probe->pressedAtRender = probe->renders;
            probe->reached("second");
        }
        break;
    case 2:
        if (answered) {
            probe->report << "windowedAtEnd=" << at.platform->boolState(Platform::kWindowed) << "\n";
            ScenarioDriver::quit();
            probe->reached("quit");
        }
        break;
    default:
        break;
    }
}

std::string runAltEnterTwice(ScenarioDriver& driver)
{
    return driver.run(&probeAltEnterTwice, RunOf<TwiceProbe>());
}

} // namespace

ScenarioList displayScenarios()
{
    return {
        {"window-fit", &runWindowFit},
        {"alt-enter-twice", &runAltEnterTwice},
    };
}

} // namespace qor::scenarios
