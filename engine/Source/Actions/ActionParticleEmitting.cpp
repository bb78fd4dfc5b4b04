#include "ActionParticleEmitting.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "ParticleEmitter.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionParticleEmitting::reset()
{
    ActionNode::reset();
    rearmWarning();
    mObject = nullptr;
    mValue = false;
}

bool ActionParticleEmitting::refersTo(const void* target) const
{
    return mObject != nullptr && target == static_cast<const GraphicObject*>(mObject);
}

void ActionParticleEmitting::setup(ParticleEmitter* emitter, bool emitting)
{
    mObject = emitter;
    mValue = emitting;
    setInitialized();
}

float ActionParticleEmitting::update(float, bool)
{
    if (mObject == nullptr)
        warnMissing("ActionParticleEmitting", "emitter");
    else
        mObject->setEmitting(mValue);
    finish(true);
    return 0.0f;
}

const char* ActionParticleEmitting::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionParticleEmitting::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateBool(element, "emitting", &mValue);
    mObject = targetAs<ParticleEmitter>(findObjectTarget(element));
    if (mObject == nullptr)
        warnNotFound("ActionParticleEmitting", element, "object-scene-id", "object-id");
    return true;
}

void ActionParticleEmitting::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-particle-emitting");
    appendStateText(element, "emitting", formatInt(mValue ? 1 : 0));
    saveObjectTarget(element, mObject);
}

} // namespace qor
