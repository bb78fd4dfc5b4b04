#include "ApplicationManager.h"
#include "Game.h"

// The program's entry: the game, then the application manager, which runs
// start-up and the frame loop; then both are deleted in that order (the
// manager's deletion tears the engine down). No command line is read.
int main()
{
    Game* game = Game::instance();
    qor::ApplicationManager* manager = qor::ApplicationManager::instance();
    manager->run(game);
    delete game;
    delete manager;
    return 0;
}
