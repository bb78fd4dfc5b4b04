#include "ActionMasterSoundVolume.h"

#include "ActionStateXml.h"
#include "SoundManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionMasterSoundVolume::reset()
{
    InterpolatableAction::reset();
    mSoundType = -1;
    mFinalVolume = mInitialVolume = mOffsetVolume = 0.0f;
}

void ActionMasterSoundVolume::setup(std::int32_t soundType, float finalVolume, float duration,
                                    std::uint32_t interpolation, const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mSoundType = soundType;
    mFinalVolume = finalVolume;
}

bool ActionMasterSoundVolume::knownType() const
{
    return mSoundType >= 0 && mSoundType <= 2 && SoundManager::instance() != nullptr;
}

void ActionMasterSoundVolume::start()
{
    InterpolatableAction::start();
    if (knownType())
        mInitialVolume = SoundManager::instance()->getTypeVolume(mSoundType);
    mOffsetVolume = mFinalVolume - mInitialVolume;
}

float ActionMasterSoundVolume::update(float dt, bool force)
{
    const float used = InterpolatableAction::update(dt, force);
    if (knownType())
        SoundManager::instance()->setTypeVolume(mSoundType, mInitialVolume + ease(mOffsetVolume));
    return used;
}

bool ActionMasterSoundVolume::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateInt(element, "sound-type", &mSoundType);
    readStateFloat(element, "final-volume", &mFinalVolume);
    readStateFloat(element, "initial-volume", &mInitialVolume);
    readStateFloat(element, "offset-volume", &mOffsetVolume);
    return true;
}

void ActionMasterSoundVolume::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-master-sound-volume");
    appendStateText(element, "sound-type", formatInt(mSoundType));
    appendStateText(element, "final-volume", formatFloat(mFinalVolume));
    appendStateText(element, "initial-volume", formatFloat(mInitialVolume));
    appendStateText(element, "offset-volume", formatFloat(mOffsetVolume));
}

} // namespace qor
