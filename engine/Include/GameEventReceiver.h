#pragma once

#include "EventReceiver.h"
#include "ExpressionEvaluator.h"
#include "GameEventReceiverState.h"
#include "PoolableObject.h"
#include "TypeId.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor {
class Event;
class Expression;
}

namespace qor::pa {

class GameAction;
class PAItem;
class PAScene;

// A data-defined trigger that watches an item, a tag, a scene or a widget:
// when an event of its source passes its filters and its condition, it
// triggers its game actions (prototypes it owns), each of which queues a
// clone. Pooled per class through the game event factory; main thread.
class GameEventReceiver : public EventReceiver, public PoolableObject {
public:
    ~GameEventReceiver() override;

    void onAcquire() override { reset(); }
    // The class's type id; the factory releases by it.
    virtual TypeId getTypeId() const { return 0; }
    // Hears an event of its source; game events never report it handled.
    virtual bool handle(const Event*) { return false; }
    virtual bool isTriggered() const { return mTriggered; }
    // The common part: numbering, "logicLayer", "logicExpression" and
    // "gameActions". Classes read their own children after it.
    virtual void load(TiXmlElement* element);
    virtual void loadState(TiXmlElement* element);
    virtual void saveState(TiXmlElement* element);
    using SavedState = GameEventReceiverState;
    SavedState captureState() const;
    static void writeState(const SavedState& state, TiXmlElement* element);
    // Subscribes to its source (the owner item when there is one) and
    // leaves the receiver not receiving.
    virtual void activate(PAItem*) { setReceiving(false); }
    // Triggers every action with the inherited item id.
    virtual void runActions();
    virtual void setTriggered(bool triggered) { mTriggered = triggered; }
    // Back to empty: actions and condition returned, not receiving.
    virtual void reset();
    virtual void clearTriggered() { mTriggered = false; }
    virtual void onGameLoaded() {}
    virtual void setId(std::int32_t id) { mId = id; }
    virtual std::int32_t getId() const { return mId; }

    // The one plain callback of every game-event listener.
    static bool eventCallback(EventReceiver* receiver, const Event* event)
    {
        static_cast<GameEventReceiver*>(receiver)->handle(event);
        return false;
    }

    const std::vector<GameAction*>& getActions() const { return mActions; }
    const Expression* getCondition() const { return mCondition; }
    std::uint32_t getLogicLayer() const { return mLogicLayer; }
    // Ids of the two numberings (-1 where the receiver is not numbered).
    std::int32_t mMainId = -1;
    std::int32_t mExtendedId = -1;

protected:
    // The condition over the variables; true without one.
    bool passesCondition(const ExpressionEvaluator::Variables* variables) const;
    // The frame's end for an item event: the inherited id from its source
    // item ("propagateId", else its id), then the actions.
    void runActionsForSource(const Event* event);
    // A value-keyed listener with the key on the item of `itemId`, else on
    // every tag of `tags` (each blank-separated word with `eachWord`, else
    // the whole text as one name). Unknown items are logged and skipped.
    void subscribeKeyed(const Event* key, const std::string& itemId, const std::string& tags, bool eachWord);
    // The source children of the item events: "itemId", "tag", and
    // "mouseButton" and "state" (-1 when missing).
    // A listener of the event type on the item of `itemId`, else on every
    // item of `tag`, now and later, through a template from `makeCarrier`
    // kept in `carrier` (the caller releases it). Unknown items are logged
    // and skipped.
    void subscribeTyped(TypeId type, const std::string& itemId, const std::string& tag, Event* (*makeCarrier)(),
                        Event*& carrier);
    static void loadItemSource(TiXmlElement* element, std::string& itemId, std::string& tag, std::int32_t& button,
                               std::int32_t& state);
    // Gives a key event back to the event factory and forgets it.
    template <class E>
    static void releaseKey(E*& key)
    {
        releaseEvent(key);
        key = nullptr;
    }
    static void releaseEvent(Event* event);
    // Received line and parameter lines of a firing event.
    static void logReceived(const char* eventName);
    // The item or scene that fired an adventure event (null when none).
    static PAItem* sourceItem(const Event* event);
    static PAScene* sourceScene(const Event* event);
    // The source item's id, the expressions' "sentItem" ("" when none).
    static const std::string& sourceItemId(const Event* event);
    // Variables reused between events (main thread).
    static ExpressionEvaluator::Variables& scratchVariables();

    std::vector<GameAction*> mActions; // prototypes, owned through the pool
    std::int32_t mId = 0;
    bool mTriggered = false;
    std::uint32_t mLogicLayer = 2;
    Expression* mCondition = nullptr;
    std::string mInheritedItemId;
};

// How the factory asks a receiver for its class.
inline TypeId factoryTypeIdOf(const GameEventReceiver* receiver)
{
    return receiver->getTypeId();
}

} // namespace qor::pa

// The type id, static pool and type-id override of one receiver class.
#define QOR_GAME_EVENT(Name)                                      \
    QOR_TYPE_ID(Name)                                             \
    QOR_STATIC_POOL(Name, ::qor::pa::GameEventReceiver)           \
    TypeId getTypeId() const override { return sTypeId; }
