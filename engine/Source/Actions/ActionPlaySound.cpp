/*
 * Plays a sound instance once and finishes on the first update. The instance is given by id,
 * restored from saved state or created by name in setup; a created one belongs to this action
 * until update plays it, and mOwnsUnplayed records that so reset or a new setup can remove it.
 */
#include "ActionPlaySound.h"

#include "ActionStateXml.h"
#include "SoundManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionPlaySound::dropUnplayed()
{
    if (mOwnsUnplayed) {
        if (SoundManager* sound = SoundManager::instance())
            sound->removeInstance(mSoundInstance);
    }
    mOwnsUnplayed = false;
}

void ActionPlaySound::reset()
{
    dropUnplayed();
    ActionNode::reset();
    mSoundInstance = 0xFFFFFFFFu;
    mOwnsUnplayed = false;
}

void ActionPlaySound::setup(std::uint32_t soundInstance)
{
    dropUnplayed();
    mSoundInstance = soundInstance;
    setInitialized();
}

void ActionPlaySound::setup(const char* soundName, std::uint32_t soundGroup)
{
    dropUnplayed();
    // Without a manager the id stays at the same unset value as after reset.
    mSoundInstance = 0xFFFFFFFFu;
    if (SoundManager* sound = SoundManager::instance()) {
        mSoundInstance = sound->createInstanceByName(soundName, soundGroup);
        mOwnsUnplayed = sound->hasInstance(mSoundInstance);
    }
    setInitialized();
}

float ActionPlaySound::update(float, bool)
{
    SoundManager* sound = SoundManager::instance();
    if (sound != nullptr && sound->hasInstance(mSoundInstance)) {
        sound->play(mSoundInstance);
        // From here the manager is to remove the instance itself, so the claim is dropped below.
        sound->setAutoRemove(mSoundInstance, true);
    }
    mOwnsUnplayed = false;
    finish(true);
    return 0.0f;
}

bool ActionPlaySound::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateUInt(element, "sound-instance", &mSoundInstance);
    return true;
}

void ActionPlaySound::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-play-sound");
    appendStateText(element, "sound-instance", formatUInt(mSoundInstance));
}

} // namespace qor
