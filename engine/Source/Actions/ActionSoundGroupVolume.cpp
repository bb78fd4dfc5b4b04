#include "ActionSoundGroupVolume.h"

#include "ActionStateXml.h"
#include "SoundManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionSoundGroupVolume::reset()
{
    InterpolatableAction::reset();
    mSoundGroup = 0;
    mStartVolume = mFinalVolume = mInitialVolume = mOffsetVolume = 0.0f;
}

void ActionSoundGroupVolume::setup(std::uint32_t soundGroup, float startVolume, float finalVolume, float duration,
                                   std::uint32_t interpolation, const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mSoundGroup = soundGroup;
    mStartVolume = startVolume;
    mFinalVolume = finalVolume;
}

void ActionSoundGroupVolume::start()
{
    InterpolatableAction::start();
    mInitialVolume = mStartVolume;
    mOffsetVolume = mFinalVolume - mStartVolume;
}

float ActionSoundGroupVolume::update(float dt, bool force)
{
    const float used = InterpolatableAction::update(dt, force);
    if (SoundManager* sound = SoundManager::instance())
        sound->setGroupVolume(mSoundGroup, mInitialVolume + ease(mOffsetVolume));
    return used;
}

bool ActionSoundGroupVolume::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateUInt(element, "sound-group", &mSoundGroup);
    readStateFloat(element, "start-volume", &mStartVolume);
    readStateFloat(element, "final-volume", &mFinalVolume);
    readStateFloat(element, "initial-volume", &mInitialVolume);
    readStateFloat(element, "offset-volume", &mOffsetVolume);
    return true;
}

void ActionSoundGroupVolume::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-sound-group-volume");
    appendStateText(element, "sound-group", formatUInt(mSoundGroup));
    appendStateText(element, "start-volume", formatFloat(mStartVolume));
    appendStateText(element, "final-volume", formatFloat(mFinalVolume));
    appendStateText(element, "initial-volume", formatFloat(mInitialVolume));
    appendStateText(element, "offset-volume", formatFloat(mOffsetVolume));
}

} // namespace qor
