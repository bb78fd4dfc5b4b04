/*
 * Keeps the mask an action works on, taken from either a scene or a single object, and saves and
 * restores that choice. Loading goes through the same two bind methods as live use, and each
 * clears the earlier target before it fills in its own.
 */
#include "ActionMaskTarget.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "Scene.h"
#include "StringHelpers.h"

namespace qor {

void ActionMaskTarget::bindScene(Scene* scene)
{
    clear();
    mSceneMode = true;
    mScene = scene;
    mMask = scene != nullptr ? scene->getMask() : nullptr;
}

void ActionMaskTarget::bindObject(GraphicObject* object)
{
    clear();
    mObject = object;
    mMask = object != nullptr ? object->getMask() : nullptr;
}

void ActionMaskTarget::save(TiXmlElement* element) const
{
    appendStateText(element, "scene-mode", formatInt(mSceneMode ? 1 : 0));
    if (mSceneMode)
        saveSceneTarget(element, mScene);
    else
        saveObjectTarget(element, mObject);
}

bool ActionMaskTarget::load(const TiXmlElement* element)
{
    bool sceneMode = false;
    readStateBool(element, "scene-mode", &sceneMode);
    if (sceneMode)
        bindScene(findSceneTarget(element));
    else
        bindObject(findObjectTarget(element));
    // A target that was found but has no mask also counts as a failed load.
    return mMask != nullptr;
}

bool ActionMaskTarget::refersTo(const void* target) const
{
    // Without the null test, a null target would match whichever pointer is unset.
    return target != nullptr && (target == mObject || target == mScene);
}

void ActionMaskTarget::markOwnerChanged() const
{
    if (!mSceneMode && mObject != nullptr)
        mObject->markChanged();
}

const char* ActionMaskTarget::targetId() const { return mObject != nullptr ? mObject->getId() : ""; }

} // namespace qor
