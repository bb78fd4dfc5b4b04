#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class GraphicObject;

// Scales an object to a value: writes start + eased change to each axis.
class ActionScaleTo : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionScaleTo)
public:
    ActionScaleTo() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override { return target == mObject; }

protected:
    GraphicObject* mObject = nullptr;
    Vector2 mInitialScale;
    Vector2 mTargetScale; // the amount for ActionScale
    Vector2 mScale;       // the change
};

} // namespace qor
