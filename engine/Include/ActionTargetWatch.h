#pragma once

#include <vector>

class TiXmlElement;

namespace qor {

class ActionGraph;

// The part of every library action that holds pointers to objects or scenes.
// All of them are kept in one list for their whole life (pooled objects live
// until the pools are cleared), so that deleting an object or a scene can
// stop the effects that still point at it. Pointers are only compared, never
// followed; a node's fields are reset when it goes back to its pool, so a
// free node refers to nothing. Main thread only.
class ActionTargetWatch {
public:
    ActionTargetWatch();
    virtual ~ActionTargetWatch();
    ActionTargetWatch(const ActionTargetWatch&) = delete;
    ActionTargetWatch& operator=(const ActionTargetWatch&) = delete;

    // Whether the action holds this object, scene or item.
    virtual bool refersTo(const void* target) const = 0;

    // Removes every action-manager category one of whose graphs holds an
    // action that refers to the target. Call outside a pass (the deleting
    // actions defer it to the end of the pass).
    static void stopEffectsReferringTo(const void* target);
    // Appends, once each, the graphs with a cycle (effects that never end by
    // themselves) that hold an action referring to one of the targets.
    static void collectEndlessGraphsReferringTo(const std::vector<const void*>& targets,
                                                std::vector<const ActionGraph*>& graphs);

protected:
    // A missing or wrong target is logged once per use of the action: when
    // a load does not find it again, or when the action runs without it.
    void warnMissing(const char* action, const char* what) const;
    // The same with the whole message given.
    void warnMessage(const char* message) const;
    void warnNotFound(const char* action, const TiXmlElement* element, const char* sceneKey,
                      const char* idKey) const;
    void rearmWarning() { mWarned = false; }

private:
    mutable bool mWarned = false;
    ActionTargetWatch* mPrev = nullptr;
    ActionTargetWatch* mNext = nullptr;
};

} // namespace qor
