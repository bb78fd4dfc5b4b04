#include "ActionSoundVolume.h"

#include "ActionStateXml.h"
#include "SoundManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionSoundVolume::reset()
{
    InterpolatableAction::reset();
    mSoundInstance = 0xFFFFFFFFu;
    mFinalVolume = mInitialVolume = mOffsetVolume = 0.0f;
}

void ActionSoundVolume::setup(std::uint32_t soundInstance, float finalVolume, float duration,
                              std::uint32_t interpolation, const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mSoundInstance = soundInstance;
    mFinalVolume = finalVolume;
}

void ActionSoundVolume::start()
{
    InterpolatableAction::start();
    SoundManager* sound = SoundManager::instance();
    if (sound == nullptr || !sound->hasInstance(mSoundInstance)) {
        finish(true);
        return;
    }
    mInitialVolume = sound->getInstanceVolume(mSoundInstance);
    mOffsetVolume = mFinalVolume - mInitialVolume;
}

float ActionSoundVolume::update(float dt, bool force)
{
    const float used = InterpolatableAction::update(dt, force);
    if (SoundManager* sound = SoundManager::instance())
        sound->setInstanceVolume(mSoundInstance, mInitialVolume + ease(mOffsetVolume));
    return used;
}

bool ActionSoundVolume::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateUInt(element, "sound-instance", &mSoundInstance);
    readStateFloat(element, "final-volume", &mFinalVolume);
    readStateFloat(element, "initial-volume", &mInitialVolume);
    readStateFloat(element, "offset-volume", &mOffsetVolume);
    return true;
}

void ActionSoundVolume::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-sound-volume");
    appendStateText(element, "sound-instance", formatUInt(mSoundInstance));
    appendStateText(element, "final-volume", formatFloat(mFinalVolume));
    appendStateText(element, "initial-volume", formatFloat(mInitialVolume));
    appendStateText(element, "offset-volume", formatFloat(mOffsetVolume));
}

} // namespace qor
