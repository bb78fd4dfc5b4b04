/*
 * Keeps one first-in, first-out queue of actions for each logic layer and runs them. update works
 * on the front action of each enabled layer, moving on while actions finish and stopping at the
 * first that does not. Finished and cleared actions go back to the pool. The queues can be written
 * to XML and rebuilt from it, apart from one layer that clear and save leave out. The methods
 * share one lock and call each other while holding it, so it must be re-entrant.
 */
#include "GameActionManager.h"

#include "GameAction.h"
#include "GameActionPool.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "ThreadManager.h"
#include "XmlElements.h"

#include <tinyxml.h>

namespace qor::pa {
namespace {

// The queue of this layer survives clear, and therefore load as well, and save does not write it.
constexpr std::uint32_t kKeptLayer = 1;

void releaseToPool(GameAction* action)
{
    GameActionPool::instance()->release(action->getName(), action);
}

} // namespace

GameActionManager::~GameActionManager() = default;

// Creates the queue on first use. Queues are held by pointer, so the reference stays valid when
// other layers are added. The lock ends on return, so callers that go on to use the queue hold it
// themselves.
GameActionManager::Queue& GameActionManager::getQueue(std::uint32_t layer)
{
    ThreadManager::ScopedLock lock(LockId::GameActionQueues);
    std::unique_ptr<Queue>& queue = mQueues[layer];
    if (queue == nullptr)
        queue = std::make_unique<Queue>();
    return *queue;
}

void GameActionManager::append(GameAction* action)
{
    if (action == nullptr)
        return;
    ThreadManager::ScopedLock lock(LockId::GameActionQueues);
    getQueue(action->mLogicLayer).push_back(action);
}

bool GameActionManager::isLayerBusy(std::uint32_t layer)
{
    ThreadManager::ScopedLock lock(LockId::GameActionQueues);
    const Queue& queue = getQueue(layer);
    // Busy means that the front action has started. Actions that are queued but not yet executed
    // do not count.
    return !queue.empty() && queue.front()->mRunning;
}

void GameActionManager::update(float dt)
{
    ThreadManager::ScopedLock lock(LockId::GameActionQueues);
    LogicLayerManager* layers = LogicLayerManager::instance();
    // By key, not by iterator: actions may add queues of other layers.
    for (auto entry = mQueues.begin(); entry != mQueues.end(); entry = mQueues.upper_bound(entry->first)) {
        const std::uint32_t layer = entry->first;
        Queue& queue = *entry->second;
        LogicLayerManager::LogicLayerData* record = layers != nullptr ? layers->addLayer(layer) : nullptr;
        // A disabled layer keeps its actions untouched until it is enabled again; a layer without
        // a record counts as enabled.
        if ((record != nullptr && !record->isEnabled()) || queue.empty())
            continue;
        // If A and B finish at once and C has to wait, one pass runs and releases A and B, starts
        // C and leaves it in front. The next pass sees that C is running and calls just its
        // update.
        while (!queue.empty()) {
            GameAction* action = queue.front();
            // An action that is neither running nor finished after this is executed again on the
            // next update, so one that has to wait must set mRunning.
            if (!action->mRunning)
                action->execute();
            action->update(dt);
            if (!action->mFinished)
                break;
            // Taken off the queue before it is released, so the queue never holds an action the
            // pool may hand out again.
            queue.pop_front();
            releaseToPool(action);
        }
    }
}

void GameActionManager::clear()
{
    ThreadManager::ScopedLock lock(LockId::GameActionQueues);
    for (auto& [layer, queue] : mQueues) {
        if (layer == kKeptLayer)
            continue;
        while (!queue->empty()) {
            GameAction* action = queue->front();
            queue->pop_front();
            releaseToPool(action);
        }
    }
}

std::size_t GameActionManager::queuedCount()
{
    ThreadManager::ScopedLock lock(LockId::GameActionQueues);
    std::size_t count = 0;
    for (const auto& entry : mQueues)
        count += entry.second->size();
    return count;
}

void GameActionManager::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    xmlSetName(element, "gameActionManager");
    TiXmlElement actions("gameActions");
    {
        ThreadManager::ScopedLock lock(LockId::GameActionQueues);
        for (const auto& [layer, queue] : mQueues) {
            if (layer == kKeptLayer)
                continue;
            // Written from front to back, the order in which load appends them again.
            for (GameAction* action : *queue) {
                TiXmlElement one(action->getName());
                action->save(&one);
                // InsertEndChild stores a copy of the node, so the local element may go out of
                // scope.
                actions.InsertEndChild(one);
            }
        }
    }
    element->InsertEndChild(actions);
}

void GameActionManager::load(TiXmlElement* element)
{
    ThreadManager::ScopedLock lock(LockId::GameActionQueues);
    // Old actions are dropped even if the element turns out to hold no list. The kept layer stays,
    // and loaded actions for it are added behind its own.
    clear();
    TiXmlElement* actions = element != nullptr ? element->FirstChildElement("gameActions") : nullptr;
    if (actions == nullptr)
        return;
    GameActionPool* pool = GameActionPool::instance();
    for (TiXmlElement* child = actions->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        // The layer comes from the loaded action itself, so the flat list is spread over the
        // queues again. An element that yields no action is skipped.
        if (GameAction* action = pool->loadAction(child))
            getQueue(action->mLogicLayer).push_back(action);
    }
}

} // namespace qor::pa
