#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

namespace qor {

class GraphicObject;

// Deletes an object when it starts: it leaves its container at once, and at
// the end of the action manager's pass the effects that still act on it are
// stopped and the object is freed.
class ActionDeleteObject : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionDeleteObject)
public:
    ActionDeleteObject() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object);
    bool refersTo(const void* target) const override { return target != nullptr && target == mObject; }

    // What the action does to its object, for whoever deletes objects while
    // effects may run: out of its container now, freed after the pass.
    static void deleteObject(GraphicObject* object);

private:
    void apply(bool warn);

    GraphicObject* mObject = nullptr;
};

} // namespace qor
