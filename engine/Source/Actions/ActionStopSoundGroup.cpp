#include "ActionStopSoundGroup.h"

#include "ActionStateXml.h"
#include "SoundManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionStopSoundGroup::reset()
{
    ActionNode::reset();
    mSoundGroup = 0;
}

void ActionStopSoundGroup::setup(std::uint32_t soundGroup)
{
    mSoundGroup = soundGroup;
    setInitialized();
}

float ActionStopSoundGroup::update(float, bool)
{
    if (SoundManager* sound = SoundManager::instance())
        sound->stopGroup(mSoundGroup);
    finish(true);
    return 0.0f;
}

bool ActionStopSoundGroup::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateUInt(element, "sound-group", &mSoundGroup);
    return true;
}

void ActionStopSoundGroup::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-stop-sound-group");
    appendStateText(element, "sound-group", formatUInt(mSoundGroup));
}

} // namespace qor
