#include "ActionSceneAlphaTo.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Scene.h"
#include "StringHelpers.h"

#include <tinyxml.h>

#include <algorithm>

namespace qor {

void ActionSceneAlphaTo::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mScene = nullptr;
    mInitialAlpha = mTargetAlpha = mAlpha = 0.0f;
}

void ActionSceneAlphaTo::setup(Scene* scene, float alpha, float duration, std::uint32_t interpolation,
                          const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mScene = scene;
    mTargetAlpha = alpha;
}

void ActionSceneAlphaTo::start()
{
    InterpolatableAction::start();
    mTargetAlpha = std::clamp(mTargetAlpha, 0.0f, 1.0f);
    if (mScene != nullptr)
        mInitialAlpha = mScene->getAlpha();
    mAlpha = mTargetAlpha - mInitialAlpha;
}

float ActionSceneAlphaTo::update(float dt, bool force)
{
    if (mScene == nullptr) {
        warnMissing("ActionSceneAlphaTo", "scene");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    mScene->setAlpha(std::clamp(mInitialAlpha + ease(mAlpha), 0.0f, 1.0f));
    return used;
}

bool ActionSceneAlphaTo::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloat(element, "initial-alpha", &mInitialAlpha);
    readStateFloat(element, "target-alpha", &mTargetAlpha);
    readStateFloat(element, "alpha", &mAlpha);
    mScene = findSceneTarget(element);
    if (mScene == nullptr)
        warnNotFound("ActionSceneAlphaTo", element, nullptr, "scene-id");
    return true;
}

void ActionSceneAlphaTo::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-scene-alpha-to");
    appendStateText(element, "initial-alpha", formatFloat(mInitialAlpha));
    appendStateText(element, "target-alpha", formatFloat(mTargetAlpha));
    appendStateText(element, "alpha", formatFloat(mAlpha));
    saveSceneTarget(element, mScene);
}

} // namespace qor
