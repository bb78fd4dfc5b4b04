/*
 * Runs game actions when an integer property of an item takes, or stops having, a configured
 * value. The property is described by mKind, which supplies the event type, the carrier factory
 * and whether the state and not fields apply. After load, activate subscribes to one item or to a
 * tag, and handle filters each event before the actions run.
 */
#include "GameEventItemProperty.h"

#include "EventFactory.h"
#include "IntEvent.h"
#include "LogManager.h"
#include "PAItem.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameEventItemProperty::reset()
{
    GameEventReceiver::reset();
    mItemId.clear();
    mTag.clear();
    mValue = 0;
    mNot = false;
    mState = -1;
    // While a carrier is held, subscribeTyped makes no tag subscription, so the null set below
    // lets the next activate create one.
    if (mCarrier != nullptr)
        releaseEvent(mCarrier);
    mCarrier = nullptr;
}

void GameEventItemProperty::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("itemId", &mItemId);
    reader.read("tag", &mTag);
    reader.read("value", &mValue);
    if (mKind.hasState)
        reader.read("state", &mState);
    if (mKind.hasNot)
        reader.read("not", &mNot);
}

void GameEventItemProperty::activate(PAItem*)
{
    setReceiving(false);
    subscribeTyped(mKind.eventType, mItemId, mTag, mKind.makeCarrier, mCarrier);
}

bool GameEventItemProperty::handle(const Event* event)
{
    mTriggered = false;
    if (event == nullptr || event->getType() != mKind.eventType)
        return false;
    const std::int32_t value = static_cast<const IntEvent*>(event)->mValue;
    // Equality must differ from mNot: with mValue 1 and mNot false, value 1 passes and 0 stops
    // here; with mNot true it is the reverse.
    if ((value == mValue) == mNot)
        return false;
    // A state of -1 accepts an item in any state.
    if (mKind.hasState && mState != -1) {
        const PAItem* item = sourceItem(event);
        if (item == nullptr || item->getState() != mState)
            return false;
    }
    ExpressionEvaluator::Variables& variables = scratchVariables();
    variables.clear();
    variables["sentItem"] = sourceItemId(event);
    if (!passesCondition(&variables))
        return false;
    mTriggered = true;
    logReceived(mKind.name);
    QOR_LOG_COMPONENT(mKind.name);
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG("itemId: " << mItemId);
        QOR_LOG_DEBUG("value: " << mValue);
        if (mKind.hasNot)
            QOR_LOG_DEBUG("not: " << (mNot ? 1 : 0));
        if (mKind.hasState)
            QOR_LOG_DEBUG("state: " << mState);
    }
    runActionsForSource(event);
    return false;
}

} // namespace qor::pa
