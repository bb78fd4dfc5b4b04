#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class GraphicObject;

// Turns an object to an angle (radians, never wrapped): sets start + eased
// change every update.
class ActionRotateTo : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionRotateTo)
public:
    ActionRotateTo() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, float angle, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override { return target == mObject; }

protected:
    GraphicObject* mObject = nullptr;
    float mInitialRotation = 0.0f;
    float mTargetRotation = 0.0f;
    float mRotation = 0.0f;
};

} // namespace qor
