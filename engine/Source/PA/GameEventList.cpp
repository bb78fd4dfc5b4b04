/*
 * Builds a group of game actions and event receivers from XML and handles them together. Actions
 * come from the action pool and receivers from the event factory; the list holds them until
 * release hands them back. In between, callers can trigger the actions, switch the receivers on or
 * off, and ask whether they have triggered.
 */
#include "GameEventList.h"

#include "GameAction.h"
#include "GameActionPool.h"
#include "GameEventFactory.h"
#include "GameEventReceiver.h"
#include "LogManager.h"

#include <tinyxml.h>

#include <algorithm>

namespace qor::pa {

void GameEventList::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    if (TiXmlElement* list = element->FirstChildElement("gameActions")) {
        GameActionPool* pool = GameActionPool::instance();
        for (TiXmlElement* child = list->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
            if (GameAction* action = pool->loadAction(child))
                actions.push_back(action);
    }
    if (TiXmlElement* list = element->FirstChildElement("gameEvents")) {
        GameEventFactory* factory = GameEventFactory::instance();
        for (TiXmlElement* child = list->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
            GameEventReceiver* receiver = factory->createByName(child->Value());
            if (receiver == nullptr) {
                QOR_LOG_WARN("Game event of unknown kind skipped, event: " << child->Value());
                continue;
            }
            receiver->load(child);
            // The receiver must be loaded first, because activate subscribes with the ids that
            // load has read.
            receiver->activate(nullptr);
            events.push_back(receiver);
        }
    }
}

void GameEventList::release()
{
    if (!actions.empty()) {
        GameActionPool* pool = GameActionPool::instance();
        for (GameAction* action : actions)
            pool->release(action->getName(), action);
        actions.clear();
    }
    if (!events.empty()) {
        GameEventFactory* factory = GameEventFactory::instance();
        for (GameEventReceiver* receiver : events) {
            // The reset gives back the receiver's actions and condition before the factory takes
            // it for reuse.
            receiver->reset();
            factory->release(receiver);
        }
        events.clear();
    }
}

void GameEventList::triggerActions() const
{
    for (GameAction* action : actions) {
        // There is no source item here, so an id left from an earlier run must not reach the
        // action.
        action->mInheritItemId.clear();
        action->trigger();
    }
}

void GameEventList::setReceiving(bool receiving) const
{
    for (GameEventReceiver* receiver : events)
        receiver->setReceiving(receiving);
}

bool GameEventList::conditionHolds(bool andLogic) const
{
    const auto triggered = [](const GameEventReceiver* r) { return r->isTriggered(); };
    // With no receivers, and-logic holds and or-logic does not, so anyTriggered is false for an
    // empty list.
    return andLogic ? std::all_of(events.begin(), events.end(), triggered)
                    : std::any_of(events.begin(), events.end(), triggered);
}

bool GameEventList::anyTriggered() const { return conditionHolds(false); }

} // namespace qor::pa
