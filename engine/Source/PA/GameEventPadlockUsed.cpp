/*
 * Runs game actions when an item is used on a padlock, optionally only for one particular used
 * item. An item id leads to a listener on that item; otherwise a tag leads to a registration with
 * the tag registry, using an event template kept in mTemplate. In handle, the event type, the used
 * item and the condition must all pass before the actions run for the source item.
 */
#include "GameEventPadlockUsed.h"

#include "EventFactory.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "PadlockUsedEvent.h"
#include "TagRegistry.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

namespace qor::pa {

void GameEventPadlockUsed::reset()
{
    GameEventReceiver::reset();
    mItemId.clear();
    mTag.clear();
    mUsedItemId.clear();
    releaseKey(mTemplate);
}

void GameEventPadlockUsed::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("itemId", &mItemId);
    reader.read("tag", &mTag);
    reader.read("usedItemId", &mUsedItemId);
}

void GameEventPadlockUsed::activate(PAItem*)
{
    setReceiving(false);
    PAManager* manager = PAManager::peekInstance();
    if (manager == nullptr)
        return;
    if (!mItemId.empty()) {
        PASceneManager* scenes = manager->getSceneManager();
        PAItem* item = scenes != nullptr ? scenes->findItem(mItemId.c_str(), false) : nullptr;
        if (item == nullptr) {
            QOR_LOG_WARN("Game event's item not found; it never fires, item: " << mItemId);
            return;
        }
        // Checking first keeps a repeated activate from adding the same listener twice.
        if (!item->hasListener(PadlockUsedEvent::sTypeId, this))
            item->addListener(PadlockUsedEvent::sTypeId, this, &GameEventReceiver::eventCallback);
        return;
    }
    // The tag counts only without an item id. A template that is already held means the tag was
    // registered before.
    if (mTag.empty() || mTemplate != nullptr || manager->getTagRegistry() == nullptr)
        return;
    EventFactory* factory = EventFactory::instance();
    mTemplate = factory != nullptr ? factory->create<PadlockUsedEvent>() : nullptr;
    if (mTemplate != nullptr)
        manager->getTagRegistry()->addListener(mTag, this, mTemplate, false);
}

bool GameEventPadlockUsed::handle(const Event* event)
{
    // Cleared ahead of the checks, so a rejected event also ends an earlier triggered state.
    mTriggered = false;
    if (event == nullptr || event->getType() != PadlockUsedEvent::sTypeId)
        return false;
    const auto& used = *static_cast<const PadlockUsedEvent*>(event);
    // An empty mUsedItemId accepts whatever was used; with "key1", only an event whose mValue is
    // "key1" goes on.
    if (!mUsedItemId.empty() && mUsedItemId != used.mValue)
        return false;
    if (mCondition != nullptr) {
        ExpressionEvaluator::Variables& variables = scratchVariables();
        // The variables are shared between receivers, so entries from an earlier evaluation are
        // dropped before sentItem is set.
        variables.clear();
        variables["sentItem"] = sourceItemId(event);
        if (!passesCondition(&variables))
            return false;
    }
    mTriggered = true;
    logReceived("PadlockUsed");
    QOR_LOG_COMPONENT("PadlockUsed");
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG("itemId: " << mItemId);
    }
    runActionsForSource(event);
    return false;
}

} // namespace qor::pa
