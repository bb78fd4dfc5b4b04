#pragma once

#include "ActionMaskTarget.h"
#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

// The mask actions (move, rotate, scale): they work on a scene's mask or on
// one object's, and without a mask end without effect. They differ only in
// the values they ease and in their saved names.
class ActionMaskAction : public InterpolatableAction, public ActionTargetWatch {
public:
    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override { return mTarget.targetId(); }
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    bool refersTo(const void* target) const override { return mTarget.refersTo(target); }

protected:
    // The action's name for the log and its element.
    ActionMaskAction(const char* name, const char* element) : mName(name), mElement(element) {}

    void bind(Scene* scene, float duration, std::uint32_t interpolation, const Vector2* points, std::uint32_t count);
    void bind(GraphicObject* object, float duration, std::uint32_t interpolation, const Vector2* points,
              std::uint32_t count);

    virtual void clearValues() = 0;
    // Takes the start values from the mask, null when there is none.
    virtual void begin(const Mask* mask) = 0;
    virtual void apply(Mask& mask) = 0;
    virtual void loadValues(const TiXmlElement* element) = 0;
    virtual void saveValues(TiXmlElement* element) const = 0;

private:
    ActionMaskTarget mTarget;
    const char* mName;
    const char* mElement;
};

} // namespace qor
