/*
 * Keeps a lookup from objective list id to the list objects that live in the scenes, and passes
 * objective calls on to them. registerLists fills it by walking the scenes, while getList finds
 * and adds a missing list on demand. Lists get their placeholders bound before or while they are
 * registered. The table holds plain pointers and does not delete the lists.
 */
#include "ObjectiveListManager.h"

#include "GraphicObject.h"
#include "LogManager.h"
#include "PAObjectiveList.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ThreadManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

// Walks the container depth first. The two casts are independent tests, so a list that is itself a
// container is registered and searched as well.
void ObjectiveListManager::collect(const LayeredContainer<GraphicObject>& container)
{
    for (GraphicObject* object : container.getObjects()) {
        if (auto* list = dynamic_cast<PAObjectiveList*>(object)) {
            list->bindPlaceholders();
            registerList(list);
        }
        if (const auto* inner = dynamic_cast<const LayeredContainer<GraphicObject>*>(object))
            collect(*inner);
    }
}

void ObjectiveListManager::registerLists()
{
    clear();
    if (SceneManager* scenes = SceneManager::instance())
        for (Scene* scene : scenes->getObjects())
            collect(*scene);
}

// Returns true if the list is now registered, also when it was before. If another list already
// holds the id, that one stays and the result is false.
bool ObjectiveListManager::registerList(PAObjectiveList* list)
{
    if (list == nullptr)
        return false;
    ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
    const auto [at, added] = mLists.emplace(list->getIdString(), list);
    return added || at->second == list;
}

void ObjectiveListManager::unregisterList(const PAObjectiveList* list)
{
    ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
    // Compares pointers rather than ids, so the list is not dereferenced and its entry goes
    // whatever key it was stored under.
    for (auto it = mLists.begin(); it != mLists.end();)
        it = it->second == list ? mLists.erase(it) : std::next(it);
}

void ObjectiveListManager::clear()
{
    ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
    mLists.clear();
}

std::size_t ObjectiveListManager::size() const
{
    return mLists.size();
}

PAObjectiveList* ObjectiveListManager::findInScenes(const std::string& id) const
{
    SceneManager* scenes = SceneManager::instance();
    return scenes != nullptr ? dynamic_cast<PAObjectiveList*>(scenes->findObjectRecursive(id.c_str())) : nullptr;
}

PAObjectiveList* ObjectiveListManager::getList(const std::string& id)
{
    if (const auto found = mLists.find(id); found != mLists.end())
        return found->second;
    PAObjectiveList* list = findInScenes(id);
    if (list == nullptr) {
        QOR_LOG_WARN("Objective list not found, list: " << id);
        return nullptr;
    }
    // Registering the list here lets the next call with this id find it in mLists without
    // searching the scenes.
    list->bindPlaceholders();
    registerList(list);
    return list;
}

std::string ObjectiveListManager::addObjective(const std::string& listId, const char* textKey,
                                               const char* spriteName, std::int32_t orderGroup, bool randomPosition)
{
    PAObjectiveList* list = getList(listId);
    return list != nullptr ? list->addObjective(textKey, spriteName, orderGroup, randomPosition) : std::string();
}

void ObjectiveListManager::setListVisible(const std::string& id, bool visible)
{
    if (PAObjectiveList* list = getList(id))
        list->setVisible(visible);
}

void ObjectiveListManager::saveState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
    xmlSetName(element, "objectiveListManager");
    // InsertEndChild stores a copy, so these local elements can go out of scope.
    TiXmlElement lists("objectiveLists");
    for (const auto& entry : mLists) {
        TiXmlElement one("objectiveList");
        entry.second->saveObjectives(&one);
        lists.InsertEndChild(one);
    }
    element->InsertEndChild(lists);
}

void ObjectiveListManager::loadState(TiXmlElement* element)
{
    ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
    // The table is emptied even when there is nothing to load. Afterwards it holds the saved lists
    // that were found; others come back through getList when asked for.
    mLists.clear();
    TiXmlElement* lists = element != nullptr ? element->FirstChildElement("objectiveLists") : nullptr;
    if (lists == nullptr)
        return;
    for (TiXmlElement* e = lists->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        std::string id;
        XmlFieldReader(e).read("id", &id);
        PAObjectiveList* list = !id.empty() ? findInScenes(id) : nullptr;
        if (list == nullptr) {
            QOR_LOG_WARN("Saved objective list not found, skipped, list: " << id);
            continue;
        }
        list->loadObjectives(e);
        list->bindPlaceholders();
        // Inserted directly, since this method already holds the lock that registerList takes. If
        // an id is saved twice, the first insertion stays.
        mLists.emplace(id, list);
    }
}

} // namespace qor::pa
