/*
 * Runs its actions when the frame manager sends a frame-closed event. activate subscribes the
 * receiver, and handle checks the event type and the condition before running the actions.
 */
#include "GameEventActiveFrameClosed.h"

#include "FrameClosedEvent.h"
#include "LogManager.h"
#include "PAFrameManager.h"
#include "PAManager.h"

namespace qor::pa {

void GameEventActiveFrameClosed::activate(PAItem*)
{
    setReceiving(false);
    PAManager* manager = PAManager::peekInstance();
    // With either manager missing no listener is added, so no event arrives through this
    // subscription.
    if (PAFrameManager* frames = manager != nullptr ? manager->getFrameManager() : nullptr)
        frames->addListener(FrameClosedEvent::sTypeId, this, &GameEventReceiver::eventCallback);
}

bool GameEventActiveFrameClosed::handle(const Event* event)
{
    if (event == nullptr || event->getType() != FrameClosedEvent::sTypeId)
        return false;
    // The condition is evaluated without variables, and its result stays in mTriggered.
    mTriggered = passesCondition(nullptr);
    if (!mTriggered)
        return false;
    logReceived("ActiveFrameClosed");
    QOR_LOG_COMPONENT("ActiveFrameClosed");
    runActions();
    return false;
}

} // namespace qor::pa
