/*
 * Gives the mask of a scene or an object a new texture and finishes in the first update, whether
 * or not it could. mTarget holds which of the two is bound, and the mask is looked up only at that
 * update.
 */
#include "ActionSetMask.h"

#include "ActionStateXml.h"
#include "Mask.h"

#include <tinyxml.h>

namespace qor {

void ActionSetMask::reset()
{
    ActionNode::reset();
    rearmWarning();
    mTarget.clear();
    mTextureId.clear();
}

void ActionSetMask::setup(Scene* scene, const char* textureId)
{
    mTarget.bindScene(scene);
    mTextureId.assign(textureId != nullptr ? textureId : "");
}

void ActionSetMask::setup(GraphicObject* object, const char* textureId)
{
    mTarget.bindObject(object);
    mTextureId.assign(textureId != nullptr ? textureId : "");
}

float ActionSetMask::update(float, bool)
{
    Mask* mask = mTarget.getMask();
    // An empty texture id leaves the mask as it is, without a warning.
    if (mask == nullptr)
        warnMissing("ActionSetMask", "mask");
    else if (!mTextureId.empty())
        mask->setTextureMask(mTextureId.c_str());
    finish(true);
    return 0.0f;
}

bool ActionSetMask::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateString(element, "texture-id", &mTextureId);
    // The warning names the ids that fit the target kind; a scene has no separate object scene id.
    if (!mTarget.load(element))
        warnNotFound("ActionSetMask", element, mTarget.isSceneMode() ? nullptr : "object-scene-id",
                     mTarget.isSceneMode() ? "scene-id" : "object-id");
    return true;
}

void ActionSetMask::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-set-mask");
    mTarget.save(element);
    appendStateText(element, "texture-id", mTextureId.c_str());
}

} // namespace qor
