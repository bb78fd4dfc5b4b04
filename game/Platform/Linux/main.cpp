#include "ApplicationManager.h"
#include "Game.h"
#include "PhysicManager.h"
#include "TerminateSignal.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage =
    "Usage: varnhold [--help]\n"
    "Starts the game on the data/ folder of the working folder (start it from\n"
    "the folder that holds data/). Alt+Enter switches between full screen and a\n"
    "window. The log is written to $XDG_DATA_HOME/Varnhold/<title>/debug/varnhold.log\n"
    "(~/.local/share when XDG_DATA_HOME is unset) at the level \"LogLevel\" of\n"
    "data/config/applicationConfig.xml.\n";

} // namespace

// The program's entry: the game, then the application manager, which runs
// start-up and the frame loop; then both are deleted in that order (the
// manager's deletion tears the engine down), and the physics manager last.
// A start-up failure is one line on stderr and exit status 1; an unknown
// argument gives the usage and 2. A terminate signal quits as the game's exit
// does, with status 0.
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "varnhold: unknown argument \"%s\"\n%s", argv[i], kUsage);
        return 2;
    }
    // Ctrl+C, `kill`, logout and shutdown quit through the game's quit path
    // (its save, the settings, status 0); SDL's own handlers would end the
    // loop at once.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    qor::TerminateSignal::install();
    Game* game = Game::instance();
    qor::ApplicationManager* manager = qor::ApplicationManager::instance();
    manager->run(game);
    const std::string failure = manager->failure();
    delete game;
    delete manager;
    // Last: the scenes' physics objects are gone, so no body outlives its world.
    qor::PhysicManager::destroyInstance();
    if (!failure.empty()) {
        std::fprintf(stderr, "varnhold: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
