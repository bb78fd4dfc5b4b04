#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class GraphicObject;

// Sizes an object to a width and height; an axis whose eased change is 0 is not written.
class ActionSizeTo : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionSizeTo)
public:
    ActionSizeTo() = default;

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
    Vector2 mInitialSize;
    Vector2 mTargetSize; // the amount for ActionSize
    Vector2 mSize; // the change
};

} // namespace qor
