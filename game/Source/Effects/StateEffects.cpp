#include "StateEffects.h"

#include "ActionCallback.h"
#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionWait.h"
#include "Game.h"

namespace {

// A quarter of a second, then the platform's loop pauses: the menu that the
// focus loss opened is seen opening before everything stops. Removes no
// category itself; the game removes "EffectPauseGame" before each play.
qor::ActionGraph* buildPauseGame(const char*, EffectRegistry::Arguments*)
{
    auto* graph = new qor::ActionGraph();
    auto* wait = qor::ActionFactory::instance()->create<qor::ActionWait>();
    wait->setup(StateEffects::kPauseDelay);
    auto* pause = qor::ActionFactory::instance()->create<qor::ActionCallback>();
    pause->setup("ActionSetPlatformPaused", "1");
    const std::uint32_t first = graph->addNextNode(wait);
    graph->connectToRoot(first);
    graph->connect(first, graph->addNextNode(pause));
    return graph;
}

// The game saves (when asked to) and ends at its next update.
qor::ActionGraph* buildExitGame(const char*, EffectRegistry::Arguments*)
{
    Game::instance()->setGameState(Game::STATE_QUITTING);
    return new qor::ActionGraph();
}

constexpr GameEffectEntry kEffects[] = {
    {StateEffects::kExitGame, &buildExitGame},
    {StateEffects::kPauseGame, &buildPauseGame},
};

} // namespace

std::span<const GameEffectEntry> StateEffects::effects()
{
    return kEffects;
}
