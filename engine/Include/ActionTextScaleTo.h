#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class Text;

// Scales a text object's text scale (not its graphic scale) to a value; an axis
// whose change is 0 is not written.
class ActionTextScaleTo : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionTextScaleTo)
public:
    ActionTextScaleTo() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Text* text, float x, float y, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override { return target == mObject; }

protected:
    Text* mObject = nullptr;
    Vector2 mInitialScale;
    Vector2 mTargetScale; // the amount for ActionTextScale
    Vector2 mScale;       // the change
};

} // namespace qor
