#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"
#include "Vector2.h"

namespace qor {

class GraphicObject;

// Shakes an object by an independent random step each update for a while;
// the steps add up and the object stays where the last one left it.
class ActionJitter : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionJitter)
public:
    ActionJitter() = default;

    void reset() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    // A negative maximum counts by its size.
    virtual void setup(GraphicObject* object, float maxX, float maxY, float duration);
    bool refersTo(const void* target) const override { return target == mObject; }

private:
    GraphicObject* mObject = nullptr;
    Vector2 mMaxJitter;
    float mDuration = 0.0f;
};

} // namespace qor
