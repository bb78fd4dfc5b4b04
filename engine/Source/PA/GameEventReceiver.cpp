/*
 * Common base of the game event receivers: it holds the actions and the optional condition,
 * subscribes to items or tags, and saves and restores the receiver's state. A derived class calls
 * load, then subscribes in activate, and its handle decides whether an event counts before calling
 * runActions or runActionsForSource. Conditions, actions and events are borrowed from shared pools
 * and factories, and reset gives back the condition and the actions.
 */
#include "GameEventReceiver.h"

#include "AdventureSource.h"
#include "Event.h"
#include "EventFactory.h"
#include "GameAction.h"
#include "GameActionPool.h"
#include "GameEventManager.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

// During destruction the call below reaches this class's reset, not an override, so what a derived
// class holds must be given back by its own reset beforehand.
GameEventReceiver::~GameEventReceiver()
{
    // Pools delete their receivers at teardown; whatever is still held goes
    // back now, while the pools that own it exist.
    if (!mActions.empty() || mCondition != nullptr)
        reset();
}

void GameEventReceiver::reset()
{
    mTriggered = false;
    mInheritedItemId.clear();
    if (mCondition != nullptr) {
        ExpressionEvaluator::instance()->release(mCondition);
        // A null condition counts as passed, and it also keeps a second reset from releasing the
        // expression again.
        mCondition = nullptr;
    }
    if (!mActions.empty()) {
        GameActionPool* pool = GameActionPool::instance();
        for (GameAction* action : mActions)
            pool->release(action->getName(), action);
        mActions.clear();
    }
    // A released receiver may still sit on a router; it must hear nothing.
    setReceiving(false);
}

void GameEventReceiver::load(TiXmlElement* element)
{
    PAManager* manager = PAManager::peekInstance();
    // The manager numbers receivers in the order they load, and saved states refer to those
    // numbers, so a change of load order changes which receiver a number means. This comes before
    // the null check: a receiver without an element takes a number too.
    if (GameEventManager* events = manager != nullptr ? manager->getGameEventManager() : nullptr)
        mId = events->addReceiver(this);
    mLogicLayer = readLogicLayer(element);
    if (element == nullptr)
        return;
    std::string condition;
    if (XmlFieldReader(element).read("logicExpression", &condition) == XmlFieldReader::Result::Read)
        mCondition = ExpressionEvaluator::instance()->compile(condition.c_str());
    TiXmlElement* actions = element->FirstChildElement("gameActions");
    if (actions == nullptr)
        return;
    GameActionPool* pool = GameActionPool::instance();
    for (TiXmlElement* child = actions->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        if (GameAction* action = pool->loadAction(child))
            mActions.push_back(action);
}

void GameEventReceiver::saveState(TiXmlElement* element)
{
    if (element != nullptr)
        writeState(captureState(), element);
}

// Takes the values without touching XML, so that writeState can write them separately. The id is
// the one savedIdOf picks for the current edition; without a manager it is mId.
GameEventReceiver::SavedState GameEventReceiver::captureState() const
{
    PAManager* manager = PAManager::peekInstance();
    const GameEventManager* events = manager != nullptr ? manager->getGameEventManager() : nullptr;
    return {events != nullptr ? events->savedIdOf(this) : mId, mTriggered, isReceiving()};
}

void GameEventReceiver::writeState(const SavedState& state, TiXmlElement* element)
{
    // The cast makes an id of -1 appear as 4294967295.
    xmlAddChildText(element, "evId", formatUInt(static_cast<std::uint32_t>(state.id)));
    xmlAddChildText(element, "eS", formatInt(state.triggered ? 1 : 0));
    xmlAddChildText(element, "en", formatInt(state.receiving ? 1 : 0));
}

void GameEventReceiver::loadState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    // The locals start at 0 and false rather than at the receiver's present values, so a field
    // that is not read does not keep its old state.
    std::int32_t id = 0;
    bool triggered = false;
    bool receiving = false;
    reader.read("evId", &id);
    reader.read("eS", &triggered);
    reader.read("en", &receiving);
    setId(id);
    setTriggered(triggered);
    setReceiving(receiving);
}

// The inherited id is handed to each action just before its trigger and cleared after the last
// one, so it serves a single run.
void GameEventReceiver::runActions()
{
    for (GameAction* action : mActions) {
        action->mInheritItemId = mInheritedItemId;
        action->trigger();
    }
    mInheritedItemId.clear();
}

bool GameEventReceiver::passesCondition(const ExpressionEvaluator::Variables* variables) const
{
    return mCondition == nullptr || ExpressionEvaluator::instance()->evaluateToBool(mCondition, variables);
}

PAItem* GameEventReceiver::sourceItem(const Event* event)
{
    const AdventureSource* source = AdventureSource::of(event);
    return source != nullptr ? source->getItem() : nullptr;
}

PAScene* GameEventReceiver::sourceScene(const Event* event)
{
    const AdventureSource* source = AdventureSource::of(event);
    return source != nullptr ? source->getScene() : nullptr;
}

// Returns a reference, so the fallback for an event without a source item is a static string that
// outlives the call.
const std::string& GameEventReceiver::sourceItemId(const Event* event)
{
    static const std::string empty;
    const PAItem* item = sourceItem(event);
    return item != nullptr ? item->getIdString() : empty;
}

// One map serves all callers. Clear it before filling it, and finish the evaluation before running
// actions, since those may lead to another handle that refills it.
ExpressionEvaluator::Variables& GameEventReceiver::scratchVariables()
{
    static ExpressionEvaluator::Variables variables;
    return variables;
}

// Subscribes with a key event instead of a bare type. An item id takes precedence, and the tags
// are not tried when that item is missing. With eachWord, "door red" registers for door and for
// red; without it, the whole string is one tag.
void GameEventReceiver::subscribeKeyed(const Event* key, const std::string& itemId, const std::string& tags,
                                       bool eachWord)
{
    if (key == nullptr)
        return;
    PAManager* manager = PAManager::peekInstance();
    if (!itemId.empty()) {
        PASceneManager* scenes = manager != nullptr ? manager->getSceneManager() : nullptr;
        PAItem* item = scenes != nullptr ? scenes->findItem(itemId.c_str(), false) : nullptr;
        if (item == nullptr) {
            QOR_LOG_WARN("Game event's item not found; it never fires, item: " << itemId);
            return;
        }
        item->addListener(key, this, &GameEventReceiver::eventCallback);
        return;
    }
    TagRegistry* registry = manager != nullptr ? manager->getTagRegistry() : nullptr;
    if (tags.empty() || registry == nullptr)
        return;
    if (!eachWord) {
        registry->addListener(tags, this, key, true);
        return;
    }
    // Consecutive spaces can give empty words, which must not be registered as tags.
    for (const std::string& name : splitString(tags.c_str(), ' '))
        if (!name.empty())
            registry->addListener(name, this, key, true);
}

// Subscribes to one item by event type or, without an item id, to a tag. The tag route needs a
// carrier event, which is created here but stays with the caller through the reference. The caller
// has to release it and set it to null before it can subscribe by tag again.
void GameEventReceiver::subscribeTyped(TypeId type, const std::string& itemId, const std::string& tag,
                                       Event* (*makeCarrier)(), Event*& carrier)
{
    PAManager* manager = PAManager::peekInstance();
    if (manager == nullptr)
        return;
    if (!itemId.empty()) {
        PAItem* item = manager->getSceneManager() != nullptr
                           ? manager->getSceneManager()->findItem(itemId.c_str(), false)
                           : nullptr;
        if (item == nullptr) {
            QOR_LOG_WARN("Game event's item not found; it never fires, item: " << itemId);
            return;
        }
        item->addListener(type, this, &GameEventReceiver::eventCallback);
        return;
    }
    // A carrier from an earlier call means the tag is already registered.
    if (tag.empty() || carrier != nullptr || manager->getTagRegistry() == nullptr)
        return;
    carrier = makeCarrier();
    if (carrier != nullptr)
        manager->getTagRegistry()->addListener(tag, this, carrier, false);
}

void GameEventReceiver::loadItemSource(TiXmlElement* element, std::string& itemId, std::string& tag,
                                       std::int32_t& button, std::int32_t& state)
{
    const XmlFieldReader reader(element);
    reader.read("itemId", &itemId);
    reader.read("tag", &tag);
    reader.read("mouseButton", &button, -1);
    reader.read("state", &state, -1);
}

void GameEventReceiver::releaseEvent(Event* event)
{
    // The factory may be absent, in which case nothing is released.
    if (event != nullptr)
        if (EventFactory* factory = EventFactory::instance())
            factory->release(event);
}

void GameEventReceiver::logReceived(const char* eventName)
{
    QOR_LOG_INFO("Received Event " << eventName << ", executing Game Actions");
}

void GameEventReceiver::runActionsForSource(const Event* event)
{
    // The propagate id has priority: an item "lamp" with propagate id "room" passes on "room", and
    // with an empty one "lamp". Without a source item the id is cleared, so the actions inherit
    // nothing.
    if (const PAItem* item = sourceItem(event))
        mInheritedItemId = item->getPropagateId().empty() ? item->getIdString() : item->getPropagateId();
    else
        mInheritedItemId.clear();
    runActions();
}

} // namespace qor::pa
