#pragma once

#include "ActionNode.h"
#include "ActionStateXml.h"
#include "ActionTargetHolder.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

// The actions that switch one flag of their target in their update (using no
// time). They differ only in the kind of target, the setter they call and
// their saved names, which each class gives as its Traits.
template <class Target>
class FlagAction : public ActionNode, public ActionTargetHolder<Target> {
public:
    using Type = typename Target::Type;

    struct Traits {
        const char* name;    // the class, for the log
        const char* element; // the saved element
        const char* field;   // the flag's saved child
        const char* what;    // the target, for the log
        bool reportsTarget;  // whether getTargetId names the target
        void (*set)(Type& target, bool value);
    };

    void reset() override
    {
        ActionNode::reset();
        this->clearTarget();
        mValue = false;
    }

    virtual void setup(Type* target, bool value)
    {
        this->mTarget = target;
        mValue = value;
        setInitialized();
    }

    float update(float, bool) override
    {
        if (this->mTarget == nullptr)
            this->warnMissing(mTraits.name, mTraits.what);
        else
            mTraits.set(*this->mTarget, mValue);
        finish(true);
        return 0.0f;
    }

    const char* getTargetId() const override { return this->heldTargetId(mTraits.reportsTarget); }

    bool loadState(const TiXmlElement* element) override
    {
        if (!ActionNode::loadState(element))
            return false;
        readStateBool(element, mTraits.field, &mValue);
        this->restoreTarget(element, mTraits.name);
        return true;
    }

    void saveState(TiXmlElement* element) const override
    {
        ActionNode::saveState(element);
        element->SetValue(mTraits.element);
        appendStateText(element, mTraits.field, formatInt(mValue ? 1 : 0));
        this->saveTarget(element);
    }

protected:
    explicit FlagAction(const Traits& traits) : mTraits(traits) {}

private:
    const Traits& mTraits;
    bool mValue = false;
};

} // namespace qor
