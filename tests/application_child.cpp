// The child program of test_application: runs one scenario of the whole
// program (application manager and game, real platform offscreen) from the
// install folder given, and prints its report, one "name=value" per line.
//
//     application_child <sample|adventure|lever|throw|scripted-record|scripted-replay> <install folder>

#include "ApplicationManager.h"
#include "FileManager.h"
#include "Game.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "KeyReleaseEvent.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Text.h"
#include "Platform_Impl.h"
#include "Random.h"
#include "RollerBufferAppender.h"
#include "SceneManager.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace qor;

namespace {

int channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFFu);
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

// What a pixel of the logical screen looks like in the drawable.
std::uint32_t readLogicalPixel(Platform_Impl* platform, float x, float y)
{
    float rx = 1.0f;
    float ry = 1.0f;
    platform->logicalToScreenScale(&rx, &ry); // the ratios
    int mx = 0;
    int my = 0;
    platform->letterboxMargin(&mx, &my);
    return platform->readTargetPixels(mx + static_cast<int>(x * rx), my + static_cast<int>(y * ry), 1, 1).at(0);
}

// ---- the sample data -----------------------------------------------------------------

struct FrameProbe {
    int renders = 0;
    std::ostringstream report;
    std::uint32_t backgroundAt100 = 0;
};

void probeLoadingScene(void* user)
{
    auto* probe = static_cast<FrameProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    if (probe->renders == 2) {
        // Move the pointer; the cursor follows in the next frame.
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 300, 600);
    } else if (probe->renders == 6) {
        probe->report << "quads=" << platform->quadCount() << "\n";
        if (const char* shot = std::getenv("QOR_SCREENSHOT")) { // a look at the frame, when asked
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(platform->windowHandleState(Platform::kWindowHandle)), &w, &h);
            std::vector<std::uint32_t> pixels = platform->readTargetPixels(0, 0, w, h);
            std::vector<unsigned char> rgb;
            for (std::uint32_t p : pixels)
                for (int shift : {16, 8, 0})
                    rgb.push_back(static_cast<unsigned char>(p >> shift));
            stbi_write_png(shot, w, h, 3, rgb.data(), w * 3);
        }
        probe->report << "background=" << hex(readLogicalPixel(platform, 100, 100)) << "\n";
        // The loading text, white, centred at (512, 520) in the dark band.
        int white = 0;
        for (int y = 505; y < 536; ++y)
            for (int x = 430; x < 600; ++x)
                if (const std::uint32_t p = readLogicalPixel(platform, x, y);
                    channel(p, 16) > 200 && channel(p, 8) > 200 && channel(p, 0) > 200)
                    ++white;
        probe->report << "textPixels=" << white << "\n";
        int outside = 0; // nothing white left of the text
        for (int y = 505; y < 536; ++y)
            for (int x = 100; x < 300; ++x)
                if (const std::uint32_t p = readLogicalPixel(platform, x, y); channel(p, 16) > 200)
                    ++outside;
        probe->report << "whiteOutsideText=" << outside << "\n";
        probe->report << "cursorFill=" << hex(readLogicalPixel(platform, 302, 610)) << "\n";
        probe->report << "cursorOutline=" << hex(readLogicalPixel(platform, 300, 605)) << "\n";
        probe->report << "oldCursorPlace=" << hex(readLogicalPixel(platform, 2, 10)) << "\n";
        SDL_Event quit;
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit); // the close button: the game quits at its next update
    }
}

// ---- the adventure layer -------------------------------------------------------------

// Waits for the loader to report all scenes loaded, clicks the loading
// scene, waits for the first adventure scene, then reads it back with the
// items' debug labels on.
struct AdventureProbe {
    int renders = 0;
    int shownAt = -1;
    bool clicked = false;
    std::ostringstream report;
};

void probeAdventure(void* user)
{
    auto* probe = static_cast<AdventureProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (!probe->clicked && scenes != nullptr && scenes->isAllLoaded()) {
        probe->report << "loadedCount=" << scenes->getLoadedCount() << "\n";
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 50, 50);
        platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, 50, 50);
        platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, 50, 50);
        probe->clicked = true;
    }
    if (probe->shownAt < 0 && Game::instance()->isAdventureShown()) {
        probe->shownAt = probe->renders;
        adventure->setShowDebugIds(true);
    }
    if (probe->shownAt >= 0 && probe->renders == probe->shownAt + 2) {
        probe->report << "sky=" << hex(readLogicalPixel(platform, 100, 100)) << "\n";
        probe->report << "floor=" << hex(readLogicalPixel(platform, 100, 700)) << "\n";
        probe->report << "lantern=" << hex(readLogicalPixel(platform, 410, 590)) << "\n";
        std::vector<pa::PAItem*>& hit = adventure->findItemsAt(420, 600);
        probe->report << "itemAtLantern=" << (hit.empty() ? "" : hit.front()->getIdString()) << "\n";
        pa::PAItem* lantern = scenes->findItem("lantern", false);
        probe->report << "debugLabel=" << (lantern != nullptr && lantern->getDebugText() != nullptr) << "\n";
        SDL_Event quit;
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    if (probe->renders > 2000) { // never reached the scene: report and stop
        SDL_Event quit;
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

std::string runAdventure()
{
    AdventureProbe probe;
    Game* game = Game::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    manager->setRenderObserver(&probeAdventure, &probe);
    manager->run(game);
    probe.report << "shown=" << game->isAdventureShown() << "\n";
    if (LogManager* log = LogManager::instance())
        for (const std::string& line : log->getBufferAppender()->getLines())
            probe.report << "log=" << line;
    delete game;
    delete manager;
    return probe.report.str();
}

// ---- a click that a game event turns into an action --------------------------------------

// As the adventure probe up to the first scene; then reads the torch, clicks
// the lever and reads the torch again once the queued action has lit it.
struct LeverProbe {
    int renders = 0;
    int shownAt = -1;
    int litAt = -1;
    bool continued = false;
    bool leverClicked = false;
    std::ostringstream report;
};

void probeLever(void* user)
{
    auto* probe = static_cast<LeverProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    auto quit = [] {
        SDL_Event event;
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    };
    if (!probe->continued && scenes != nullptr && scenes->isAllLoaded()) {
        platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, 50, 50);
        platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, 50, 50);
        probe->continued = true;
    }
    if (probe->shownAt < 0 && Game::instance()->isAdventureShown())
        probe->shownAt = probe->renders;
    pa::PAItem* torch = scenes != nullptr ? scenes->findItem("torch", false) : nullptr;
    if (probe->shownAt >= 0 && probe->renders == probe->shownAt + 2 && torch != nullptr) {
        probe->report << "torchBefore=" << hex(readLogicalPixel(platform, 700, 300)) << "\n";
        probe->report << "torchStateBefore=" << torch->mState << "\n";
        platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, 560, 440);
        platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, 560, 440);
        probe->leverClicked = true;
    }
    if (probe->leverClicked && probe->litAt < 0 && torch->mState == 1)
        probe->litAt = probe->renders;
    if (probe->litAt >= 0 && probe->renders == probe->litAt + 2) {
        probe->report << "torchAfter=" << hex(readLogicalPixel(platform, 700, 300)) << "\n";
        probe->report << "torchStateAfter=" << torch->mState << "\n";
        probe->report << "leverState=" << scenes->findItem("lever", false)->mState << "\n";
        quit();
    }
    if (probe->renders > 3000)
        quit();
}

std::string runLever()
{
    LeverProbe probe;
    Game* game = Game::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    manager->setRenderObserver(&probeLever, &probe);
    manager->run(game);
    if (LogManager* log = LogManager::instance())
        for (const std::string& line : log->getBufferAppender()->getLines())
            probe.report << "log=" << line;
    delete game;
    delete manager;
    return probe.report.str();
}

// ---- the exception guard ---------------------------------------------------------------

class ThrowingGame : public Game {
public:
    int updates = 0;
    bool update(float dt) override
    {
        if (++updates == 3)
            throw std::runtime_error("the game broke");
        return Game::update(dt);
    }
};

// ---- record and replay ------------------------------------------------------------------

// A scripted session: input injected at fixed renders (while recording),
// every engine input event traced with the update it arrived in, and random
// draws; quits after a fixed number of updates.
class ScriptedGame : public Game {
public:
    explicit ScriptedGame(bool inject, std::uint32_t seedOffset) : mInject(inject), mSeedOffset(seedOffset) {}
    std::ostringstream trace;
    int updates = 0;
    int renders = 0;

    bool init() override
    {
        Game::init();
        InputManager* input = InputManager::instance();
        input->addListener(KeyPressEvent::sTypeId, this, &ScriptedGame::onEvent);
        input->addListener(KeyReleaseEvent::sTypeId, this, &ScriptedGame::onEvent);
        input->addListener(MouseButtonPressEvent::sTypeId, this, &ScriptedGame::onEvent);
        input->addListener(MouseMoveEvent::sTypeId, this, &ScriptedGame::onEvent);
        return true;
    }
    bool update(float dt) override
    {
        ++updates;
        if (updates == 20) {
            // The game seeds again from its own clock; the record decides.
            Random::instance()->seed(static_cast<std::uint32_t>(std::time(nullptr)) + mSeedOffset);
            trace << "u20:seed:" << Random::instance()->lastSeed() << ":draw:" << Random::instance()->next() << "\n";
        }
        Game::update(dt);
        return updates >= 60;
    }
    void render() override
    {
        ++renders;
        if (!mInject)
            return;
        Platform* p = Platform_Impl::instance();
        switch (renders) {
        case 3: p->injectInputEvent(PlatformInputEvent::KeyDown, 65, 0, 0, 0, 0); break;
        case 5: p->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 100, 200); break;
        case 7: p->injectInputEvent(PlatformInputEvent::ButtonDown, 1, 0, 0, 100, 200); break;
        case 9: p->injectInputEvent(PlatformInputEvent::KeyUp, 65, 0, 0, 0, 0); break;
        case 12: p->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 400, 300); break;
        default: break;
        }
    }
    static bool onEvent(EventReceiver* receiver, const Event* event)
    {
        auto* self = static_cast<ScriptedGame*>(receiver);
        self->trace << "u" << self->updates << ":" << event->getType();
        if (const auto* key = dynamic_cast<const KeyEvent*>(event))
            self->trace << ":key:" << key->mKey;
        if (const auto* mouse = dynamic_cast<const MouseEvent*>(event))
            self->trace << ":at:" << mouse->mPosition.x << "," << mouse->mPosition.y;
        self->trace << "\n";
        return false;
    }

private:
    bool mInject;
    std::uint32_t mSeedOffset;
};


std::string teardownLine()
{
    std::string trace;
    for (const std::string& step : ApplicationManager::teardownTrace())
        trace += step + ",";
    return "teardown=" + trace + "\n";
}

std::string runSample()
{
    FrameProbe probe;
    Game* game = Game::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    manager->setRenderObserver(&probeLoadingScene, &probe);
    manager->run(game);
    probe.report << "state=" << game->getGameState() << "\n";
    if (LogManager* log = LogManager::instance()) // what went wrong, when the settings log it
        for (const std::string& line : log->getBufferAppender()->getLines())
            probe.report << "log=" << line;
    probe.report << "renders=" << probe.renders << "\n";
    delete game;
    delete manager;
    probe.report << teardownLine();
    probe.report << "managersGone="
                 << (ApplicationManager::instance() == nullptr && SceneManager::instance() == nullptr &&
                     FileManager::instance() == nullptr && LogManager::instance() == nullptr)
                 << "\n";
    QOR_LOG_ERROR("after the teardown"); // logging is a no-op now
    return probe.report.str();
}

std::string runThrowing()
{
    auto* game = new ThrowingGame();
    ApplicationManager* manager = ApplicationManager::instance();
    manager->run(game);
    std::ostringstream out;
    int fatal = 0;
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.rfind("FATAL", 0) == 0) {
            ++fatal;
            out << "fatalLine=" << line;
        }
    out << "fatalCount=" << fatal << "\n";
    out << "updates=" << game->updates << "\n";
    out << "caught=" << manager->caughtException() << "\n";
    delete game;
    delete manager;
    out << "teardownSteps=" << ApplicationManager::teardownTrace().size() << "\n";
    return out.str();
}

std::string runScripted(bool inject, std::uint32_t seedOffset)
{
    auto* game = new ScriptedGame(inject, seedOffset);
    ApplicationManager* manager = ApplicationManager::instance();
    manager->run(game);
    std::ostringstream out;
    out << "lastSeed=" << Random::instance()->lastSeed() << "\n";
    out << "updates=" << game->updates << "\n";
    out << "trace=" << std::regex_replace(game->trace.str(), std::regex("\n"), "|") << "\n";
    delete game;
    delete manager;
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::filesystem::current_path(argv[2]);
    const std::string scenario = argv[1];
    std::string report;
    if (scenario == "sample")
        report = runSample();
    else if (scenario == "adventure")
        report = runAdventure();
    else if (scenario == "lever")
        report = runLever();
    else if (scenario == "throw")
        report = runThrowing();
    else if (scenario == "scripted-record")
        report = runScripted(true, 0);
    else if (scenario == "scripted-replay")
        report = runScripted(false, 777777);
    else
        return 2;
    std::cout << report << std::flush;
    return 0;
}
