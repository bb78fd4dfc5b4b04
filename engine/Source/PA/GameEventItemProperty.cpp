#include "GameEventItemProperty.h"

#include "EventFactory.h"
#include "IntEvent.h"
#include "LogManager.h"
#include "PAItem.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <cstdio>

namespace qor::pa {

void GameEventItemProperty::reset()
{
    GameEventReceiver::reset();
    mItemId.clear();
    mTag.clear();
    mValue = 0;
    mNot = false;
    mState = -1;
    if (mCarrier != nullptr)
        releaseEvent(mCarrier);
    mCarrier = nullptr;
}

void GameEventItemProperty::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    if (element == nullptr)
        return;
    if (const char* text = xmlChildText(element, "itemId"))
        mItemId = text;
    if (const char* text = xmlChildText(element, "tag"))
        mTag = text;
    if (const char* text = xmlChildText(element, "value"))
        std::sscanf(text, "%d", &mValue);
    if (mKind.hasState)
        if (const char* text = xmlChildText(element, "state"))
            std::sscanf(text, "%d", &mState);
    if (mKind.hasNot)
        parseBool(xmlChildText(element, "not"), &mNot);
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
    if ((value == mValue) == mNot)
        return false;
    if (mKind.hasState && mState != -1) {
        const PAItem* item = sourceItem(event);
        if (item == nullptr || item->mState != mState)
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
