#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class GraphicObject;

// Carries an object round a reference object by an angle: each update turns
// its position about the reference's current position by the eased step;
// the object's own rotation is left alone.
class ActionRotateAround : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionRotateAround)
public:
    ActionRotateAround() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, GraphicObject* reference, float angle, float duration,
                       std::uint32_t interpolation, const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override { return target == mObject || target == mReference; }

private:
    GraphicObject* mObject = nullptr;
    GraphicObject* mReference = nullptr;
    float mLastRotation = 0.0f;
    float mTargetRotation = 0.0f;
    float mRotation = 0.0f;
};

} // namespace qor
