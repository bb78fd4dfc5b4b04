#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class GraphicObject;

// Tints an object to a colour, all four channels together; each channel is
// clamped to 0..1 before it is packed, so an overshooting curve cannot spill
// into the next channel.
class ActionBlendColorTo : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionBlendColorTo)
public:
    ActionBlendColorTo() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, std::uint32_t argb, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override { return target == mObject; }

private:
    struct Channels {
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    };
    static Channels split(std::uint32_t argb);

    GraphicObject* mObject = nullptr;
    Channels mInitial;
    Channels mTarget;
    Channels mChange;
    float mReserved = 0.0f; // saved as a second "duration", always 0; the first is the easing's
};

} // namespace qor
