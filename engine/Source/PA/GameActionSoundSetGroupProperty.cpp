/*
 * Applies play, pause, stop and volume settings to each listed sound group in one instant step.
 * Fields that are not set stay at -1, which execute reads as leave alone, so one action can change
 * the volume without touching playback. Without a sound manager or with an empty group list,
 * nothing is applied and the action still finishes.
 */
#include "GameActionSoundSetGroupProperty.h"

#include "LogManager.h"
#include "SoundGroupList.h"
#include "SoundManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cstdio>

namespace qor::pa {

void GameActionSoundSetGroupProperty::reset()
{
    GameAction::reset();
    mGroups.clear();
    // execute acts on these only when they equal 1, so -1 and 0 both do nothing.
    mPlay = mPause = mStop = -1;
    // Any negative volume means unchanged, while 0.0 is a real setting and gets applied.
    mVolume = -1.0f;
}

void GameActionSoundSetGroupProperty::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    readSoundGroups(element, mGroups);
    const XmlFieldReader reader(element);
    for (auto [name, field] : {std::pair{"play", &mPlay}, std::pair{"pause", &mPause}, std::pair{"stop", &mStop}})
        reader.read(name, field);
    reader.read("volume", &mVolume);
}

void GameActionSoundSetGroupProperty::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    writeSoundGroups(element, mGroups);
    xmlAddChildText(element, "play", formatInt(mPlay));
    xmlAddChildText(element, "pause", formatInt(mPause));
    xmlAddChildText(element, "stop", formatInt(mStop));
    char volume[32];
    // Three decimals are kept: 0.12345 is saved as 0.123, and the unset value as -1.000, which is
    // still negative.
    std::snprintf(volume, sizeof volume, "%.3f", mVolume);
    xmlAddChildText(element, "volume", volume);
}

void GameActionSoundSetGroupProperty::execute()
{
    QOR_LOG_INFO("Executing Action SoundSetGroupProperty");
    QOR_LOG_COMPONENT("SoundSetGroupProperty");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("groups: " << listSoundGroups(mGroups));
        QOR_LOG_DEBUG("play: " << mPlay);
        QOR_LOG_DEBUG("pause: " << mPause);
        QOR_LOG_DEBUG("stop: " << mStop);
        QOR_LOG_DEBUG("volume: " << mVolume);
    }
    mRunning = false;
    mFinished = false;
    if (SoundManager* sound = SoundManager::instance())
        for (std::uint32_t group : mGroups) {
            // The four tests are independent, so their order matters. With play and pause both 1
            // the group is played and then paused; a stop would follow both, and the volume is set
            // last.
            if (mPlay == 1)
                sound->playGroup(group);
            if (mPause == 1)
                sound->pauseGroup(group);
            if (mStop == 1)
                sound->stopGroup(group);
            if (mVolume >= 0.0f)
                sound->setGroupVolume(group, mVolume);
        }
    finish();
}

} // namespace qor::pa
