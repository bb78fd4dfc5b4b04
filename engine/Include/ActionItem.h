#pragma once

namespace qor {

class GraphicObject;

// An adventure item as the library's actions reach it. The adventure layer's
// items implement it and the adventure layer sets the finder when it starts,
// so that the action library needs no adventure header.
class ActionItem {
public:
    virtual ~ActionItem() = default;

    virtual const char* getId() const = 0;
    virtual GraphicObject* getGraphicObject() = 0;
    virtual float getRotation() const = 0;
    // The setters go through the item, which also marks itself for saving
    // and fires its event.
    virtual void setRotation(float radians) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setPositionAndQueueSave(float x, float y) = 0;
};

using ActionItemFinder = ActionItem* (*)(const char* id);

// Restored actions find their items again through it; without one (no
// adventure layer) no item is found.
void setActionItemFinder(ActionItemFinder finder);
// Null for a null id, an unknown one or no finder.
ActionItem* findActionItem(const char* id);

} // namespace qor
