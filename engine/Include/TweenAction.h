#pragma once

#include "ActionStateXml.h"
#include "ActionTargetHolder.h"
#include "InterpolatableAction.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

// The actions that ease one value of their target: at start they read it
// through the getter, every update they write start + eased change through
// the setter. A "to" action changes it to the value given, a relative one by
// that amount. They differ only in the kind of target, the getter, the
// setter and their saved names, which each class gives as its Traits.
template <class Target>
class TweenAction : public InterpolatableAction, public ActionTargetHolder<Target> {
public:
    using Type = typename Target::Type;

    struct Traits {
        const char* name;    // the class, for the log
        const char* element; // the saved element
        const char* what;    // the target, for the log
        bool reportsTarget;  // whether getTargetId names the target
        bool relative;       // the value given is the change, not the end
        // The saved children of the start value, the value given and the
        // change, in this order.
        const char* fields[3];
        float (*get)(const Type& target);
        void (*set)(Type& target, float value);
        // Applied to the value given when the action starts; null: none.
        float (*limit)(float value);
    };

    void reset() override
    {
        InterpolatableAction::reset();
        this->clearTarget();
        mInitial = mGiven = mChange = 0.0f;
    }

    virtual void setup(Type* target, float value, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count)
    {
        setInterpolation(duration, interpolation, points, count);
        this->mTarget = target;
        mGiven = value;
    }

    void start() override
    {
        InterpolatableAction::start();
        if (mTraits.limit != nullptr)
            mGiven = mTraits.limit(mGiven);
        if (this->mTarget != nullptr)
            mInitial = mTraits.get(*this->mTarget);
        mChange = mTraits.relative ? mGiven : mGiven - mInitial;
    }

    float update(float dt, bool force) override
    {
        if (this->mTarget == nullptr) {
            this->warnMissing(mTraits.name, mTraits.what);
            finish(true);
            return 0.0f;
        }
        const float used = InterpolatableAction::update(dt, force);
        mTraits.set(*this->mTarget, mInitial + ease(mChange));
        return used;
    }

    const char* getTargetId() const override { return this->heldTargetId(mTraits.reportsTarget); }

    bool loadState(const TiXmlElement* element) override
    {
        if (!InterpolatableAction::loadState(element))
            return false;
        readStateFloat(element, mTraits.fields[0], &mInitial);
        readStateFloat(element, mTraits.fields[1], &mGiven);
        readStateFloat(element, mTraits.fields[2], &mChange);
        this->restoreTarget(element, mTraits.name);
        return true;
    }

    void saveState(TiXmlElement* element) const override
    {
        InterpolatableAction::saveState(element);
        element->SetValue(mTraits.element);
        appendStateText(element, mTraits.fields[0], formatFloat(mInitial));
        appendStateText(element, mTraits.fields[1], formatFloat(mGiven));
        appendStateText(element, mTraits.fields[2], formatFloat(mChange));
        this->saveTarget(element);
    }

protected:
    explicit TweenAction(const Traits& traits) : mTraits(traits) {}

private:
    const Traits& mTraits;
    float mInitial = 0.0f;
    float mGiven = 0.0f;
    float mChange = 0.0f;
};

} // namespace qor
