/*
 * Turns a cursor event on an item into a run of the receiver's actions. Activation copies the
 * loaded inventory flag into a key event and subscribes it under the item id and tag, so loading
 * has to come first. Each event that arrives must then pass the type, flag, state and condition
 * checks before the actions run for its source item.
 */
#pragma once

#include "EventFactory.h"
#include "GameEventReceiver.h"
#include "LogManager.h"
#include "PAItem.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>

namespace qor::pa {

// What the three hover events share: a key of their cursor event type on
// their item (or tag), the in-inventory flag it matches, and a state filter.
template <class CursorEvent>
class GameEventItemHover : public GameEventReceiver {
public:
    void load(TiXmlElement* element) override
    {
        GameEventReceiver::load(element);
        if (element == nullptr)
            return;
        const XmlFieldReader reader(element);
        reader.read("itemId", &mItemId);
        reader.read("tag", &mTag);
        reader.read("inInventory", &mInInventory);
        reader.read("state", &mState);
    }
    void reset() override
    {
        GameEventReceiver::reset();
        mItemId.clear();
        mTag.clear();
        mInInventory = false;
        mState = -1;
        releaseKey(mKey);
    }
    void activate(PAItem*) override
    {
        setReceiving(false);
        // A key already held is kept, so a repeated activation neither subscribes twice nor loses
        // the pointer that reset releases.
        if (mKey != nullptr)
            return;
        EventFactory* factory = EventFactory::instance();
        mKey = factory != nullptr ? factory->create<CursorEvent>() : nullptr;
        if (mKey == nullptr)
            return;
        mKey->mInInventory = mInInventory;
        subscribeKeyed(mKey, mItemId, mTag, false);
    }
    bool handle(const Event* event) override
    {
        // Cleared first, so an event refused below doesn't leave the result of an earlier one
        // standing.
        mTriggered = false;
        if (event == nullptr || event->getType() != CursorEvent::sTypeId)
            return false;
        if (static_cast<const CursorEvent*>(event)->mInInventory != mInInventory)
            return false;
        // With -1 the source item isn't looked up; with 2, an item in state 3 is refused, as is an
        // event without a source item.
        if (mState != -1) {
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
        logHover();
        runActionsForSource(event);
        // False even after firing; mTriggered holds the outcome.
        return false;
    }

    std::string mItemId;
    std::string mTag;
    bool mInInventory = false;
    std::int32_t mState = -1;

protected:
    // The class's received line and parameter lines.
    virtual void logHover() const = 0;

private:
    CursorEvent* mKey = nullptr;
};

} // namespace qor::pa
