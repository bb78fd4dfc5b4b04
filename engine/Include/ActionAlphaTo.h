#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class GraphicObject;

// Fades an object's alpha to a value in 0..1; every written value is
// clamped to 0..1.
class ActionAlphaTo : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionAlphaTo)
public:
    ActionAlphaTo() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, float alpha, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override { return target == mObject; }

protected:
    GraphicObject* mObject = nullptr;
    float mInitialAlpha = 0.0f;
    float mTargetAlpha = 0.0f; // the amount for ActionAlpha
    float mAlpha = 0.0f;       // the change
};

} // namespace qor
