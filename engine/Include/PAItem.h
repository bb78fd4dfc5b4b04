#pragma once

// What the action library calls on adventure items until the adventure layer
// brings the items themselves: the item's id, its graphic object and the
// three setters that also mark the item for saving and fire its events.

namespace qor {
class GraphicObject;
}

namespace qor::pa {

class PAItem {
public:
    virtual ~PAItem() = default;
    virtual const char* getId() const = 0;
    virtual GraphicObject* getGraphicObject() const = 0;
    virtual float getRotation() const = 0;
    virtual void setRotation(float radians) = 0;
    virtual void setPositionAndQueueSave(float x, float y) = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// How restored actions find their item again by id (enabled or not): the
// adventure scene manager's findItem once the adventure layer stands. Null
// until a finder is installed.
using PAItemFinder = PAItem* (*)(const char* id);
void setPAItemFinder(PAItemFinder finder);
PAItem* findPAItem(const char* id);

} // namespace qor::pa
