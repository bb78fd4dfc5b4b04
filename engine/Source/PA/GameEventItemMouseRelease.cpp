/*
 * Handles mouse releases on items chosen by id or tag. activate subscribes once with a key event
 * that carries button and state. handle compares the state again, evaluates the condition and then
 * runs the actions for the source item.
 */
#include "GameEventItemMouseRelease.h"

#include "EventFactory.h"
#include "ItemMouseReleaseEvent.h"
#include "LogManager.h"
#include "XmlElements.h"

#include <tinyxml.h>


namespace qor::pa {

void GameEventItemMouseRelease::reset()
{
    GameEventReceiver::reset();
    mItemId.clear();
    mTag.clear();
    mMouseButton = 0;
    mState = 0;
    // The key goes together with the settings it was built from, so that a later activate can make
    // one from newly loaded values.
    releaseKey(mKey);
}

void GameEventItemMouseRelease::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    if (element == nullptr)
        return;
    loadItemSource(element, mItemId, mTag, mMouseButton, mState);
}

void GameEventItemMouseRelease::activate(PAItem*)
{
    setReceiving(false);
    // A key still held means the receiver is subscribed, so a repeated activate adds nothing.
    if (mKey != nullptr)
        return;
    EventFactory* factory = EventFactory::instance();
    mKey = factory != nullptr ? factory->create<ItemMouseReleaseEvent>() : nullptr;
    if (mKey == nullptr)
        return;
    // Buttons 0 to 2 are kept and any other number falls back to 0, so a configured 4 listens for
    // button 0.
    mKey->mButton = mMouseButton >= 0 && mMouseButton <= 2 ? mMouseButton : 0;
    mKey->mState = mState;
    // The tag text is one tag name, blanks included.
    subscribeKeyed(mKey, mItemId, mTag, false);
}

bool GameEventItemMouseRelease::handle(const Event* event)
{
    mTriggered = false;
    if (event == nullptr || event->getType() != ItemMouseReleaseEvent::sTypeId)
        return false;
    const auto& release = *static_cast<const ItemMouseReleaseEvent*>(event);
    // State -1 accepts any release. With state 2 configured, a release in state 1 ends here with
    // mTriggered false.
    mTriggered = mState == -1 || mState == release.mState;
    if (!mTriggered)
        return false;
    // A release condition has no variables.
    mTriggered = passesCondition(nullptr);
    if (!mTriggered)
        return false;
    logReceived("ItemMouseRelease");
    QOR_LOG_COMPONENT("ItemMouseRelease");
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG("itemId: " << mItemId);
        QOR_LOG_DEBUG("mouseButton: " << mMouseButton);
        QOR_LOG_DEBUG("state: " << mState);
    }
    runActionsForSource(event);
    return false;
}

} // namespace qor::pa
