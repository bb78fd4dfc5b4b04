/*
 * Waits for a sound to end, or for a time limit. With a sound id, start() creates and plays an
 * instance of its own; with an instance number from the other setup(), it only watches that one.
 * update() polls the SoundManager and counts the waited time.
 */
#include "ActionWaitForSound.h"

#include "ActionStateXml.h"
#include "SoundManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionWaitForSound::reset()
{
    ActionNode::reset();
    mSoundId.clear();
    mSoundInstance = 0xFFFFFFFFu;
    mSoundGroup = 0;
    mMaxWaitTime = 0.0f;
    mWaitedTime = 0.0f;
}

void ActionWaitForSound::setup(const char* soundId, std::uint32_t soundGroup, float maxWaitTime)
{
    mSoundId.assign(soundId != nullptr ? soundId : "");
    mSoundGroup = soundGroup;
    mMaxWaitTime = maxWaitTime;
    setInitialized();
}

void ActionWaitForSound::setup(std::uint32_t soundInstance, float maxWaitTime)
{
    // The sound id is left alone: one kept from an earlier setup would make start() play a new
    // instance, so reset() comes first.
    mSoundInstance = soundInstance;
    mMaxWaitTime = maxWaitTime;
    setInitialized();
}

void ActionWaitForSound::start()
{
    ActionNode::start();
    SoundManager* sound = SoundManager::instance();
    if (!mSoundId.empty() && sound != nullptr) {
        mSoundInstance = sound->createInstanceByName(mSoundId.c_str(), mSoundGroup);
        sound->play(mSoundInstance);
        sound->setAutoRemove(mSoundInstance, true);
    }
    mWaitedTime = 0.0f;
}

float ActionWaitForSound::update(float dt, bool force)
{
    mWaitedTime += dt;
    SoundManager* sound = SoundManager::instance();
    // Each test alone ends the wait. A limit of 2 seconds with steps of 0.5 ends at the fourth
    // update, a limit of 0 at the first.
    if (force || mMaxWaitTime <= mWaitedTime || sound == nullptr || !sound->hasInstance(mSoundInstance)
        || !sound->isPlaying(mSoundInstance))
        finish(true);
    return 0.0f;
}

bool ActionWaitForSound::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateString(element, "sound-id", &mSoundId);
    readStateUInt(element, "sound-instance", &mSoundInstance);
    // Read through a signed value, the form saveState() writes, and stored only if the read
    // succeeds.
    std::int32_t group = static_cast<std::int32_t>(mSoundGroup);
    if (readStateInt(element, "sound-group", &group))
        mSoundGroup = static_cast<std::uint32_t>(group);
    readStateFloat(element, "max-wait-time", &mMaxWaitTime);
    readStateFloat(element, "duration", &mWaitedTime);
    return true;
}

void ActionWaitForSound::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-wait-for-sound");
    appendStateText(element, "sound-id", mSoundId.c_str());
    appendStateText(element, "sound-instance", formatUInt(mSoundInstance));
    appendStateText(element, "sound-group", formatInt(static_cast<std::int32_t>(mSoundGroup)));
    appendStateText(element, "max-wait-time", formatFloat(mMaxWaitTime));
    appendStateText(element, "duration", formatFloat(mWaitedTime));
}

} // namespace qor
