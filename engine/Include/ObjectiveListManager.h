#pragma once

#include <cstdint>
#include <map>
#include <string>

class TiXmlElement;

namespace qor {
class GraphicObject;
template <class T>
class LayeredContainer;
}

namespace qor::pa {

class PAObjectiveList;

// The registry of the objective lists in the engine scenes, by object id
// (the first list of an id keeps it). The lists belong to their scenes. A
// list of a scene built after registration is found on its first lookup.
// Every change of the registry takes lock 2028, as saveState does.
class ObjectiveListManager {
public:
    // Forgets every registration and registers each list in the engine
    // scenes, frames included, with its columns read.
    void registerLists();
    // False when the id is taken (by another list) or the list is null.
    bool registerList(PAObjectiveList* list);
    void unregisterList(const PAObjectiveList* list);
    void clear();
    // Null (logged) for an id that names no list in any engine scene.
    PAObjectiveList* getList(const std::string& id);
    // The new objective's id; empty for an unknown list.
    std::string addObjective(const std::string& listId, const char* textKey, const char* spriteName,
                             std::int32_t orderGroup, bool randomPosition);
    // The scene that shows a list shows or hides it.
    void setListVisible(const std::string& id, bool visible);
    std::size_t size() const;

    // The element is named "objectiveListManager".
    void saveState(TiXmlElement* element);
    // Null forgets every registration and restores nothing.
    void loadState(TiXmlElement* element);

private:
    void collect(const LayeredContainer<GraphicObject>& container);
    PAObjectiveList* findInScenes(const std::string& id) const;

    std::map<std::string, PAObjectiveList*> mLists;
};

} // namespace qor::pa
