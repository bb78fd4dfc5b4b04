#include "ActionStopSound.h"

#include "ActionStateXml.h"
#include "SoundManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionStopSound::reset()
{
    ActionNode::reset();
    mSoundInstance = 0xFFFFFFFFu;
}

void ActionStopSound::setup(std::uint32_t soundInstance)
{
    mSoundInstance = soundInstance;
    setInitialized();
}

float ActionStopSound::update(float, bool)
{
    if (SoundManager* sound = SoundManager::instance())
        sound->stop(mSoundInstance);
    finish(true);
    return 0.0f;
}

bool ActionStopSound::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateUInt(element, "sound-instance", &mSoundInstance);
    return true;
}

void ActionStopSound::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-stop-sound");
    appendStateText(element, "sound-instance", formatUInt(mSoundInstance));
}

} // namespace qor
