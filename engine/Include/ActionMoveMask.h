#pragma once

#include "ActionMaskTarget.h"
#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

// Moves a mask by a translation in steps (by differences, so other moves of the mask are kept). Works on a scene's mask or on one
// object's; without a mask it ends without effect.
class ActionMoveMask : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionMoveMask)
public:
    ActionMoveMask() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override { return mTarget.targetId(); }
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Scene* scene, float x, float y, float duration, std::uint32_t interpolation, const Vector2* points,
                       std::uint32_t count);
    virtual void setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override { return mTarget.refersTo(target); }

private:
    void setValues(float x, float y);

    ActionMaskTarget mTarget;
    Vector2 mInitialPosition;
    Vector2 mLastPosition;
    Vector2 mTranslation;
};

} // namespace qor
