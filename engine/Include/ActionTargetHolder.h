#pragma once

#include "ActionTargetWatch.h"
#include "ActionTargets.h"

namespace qor {

// The target of an action family (FlagAction, TweenAction): held, named,
// compared, saved and found again the same way whatever the family, by the
// kind of target (ActionTargets.h).
template <class Target>
class ActionTargetHolder : public ActionTargetWatch {
public:
    using Type = typename Target::Type;

    bool refersTo(const void* target) const override
    {
        return mTarget != nullptr && target == Target::address(mTarget);
    }

protected:
    void clearTarget()
    {
        rearmWarning();
        mTarget = nullptr;
    }
    // The target's id for an action that names it, else "".
    const char* heldTargetId(bool named) const { return named && mTarget != nullptr ? Target::id(mTarget) : ""; }
    void saveTarget(TiXmlElement* element) const { Target::save(element, mTarget); }
    // A saved target that is not found again is logged under the action's name.
    void restoreTarget(const TiXmlElement* element, const char* action)
    {
        mTarget = Target::find(element);
        if (mTarget == nullptr)
            warnNotFound(action, element, Target::kSceneKey, Target::kIdKey);
    }

    Type* mTarget = nullptr;
};

} // namespace qor
