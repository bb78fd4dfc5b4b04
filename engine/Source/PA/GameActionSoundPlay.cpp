/*
 * Starts one sound instance, picked by name, by position in a sound set, or at random from a set.
 * load fills the ids, groups and index, and execute tries the sources in that order, then groups
 * and plays the new instance. The action finishes right after the start and does not wait for the
 * sound to end.
 */
#include "GameActionSoundPlay.h"

#include "LogManager.h"
#include "SoundGroupList.h"
#include "SoundManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameActionSoundPlay::reset()
{
    GameAction::reset();
    mSoundId.clear();
    mSoundSetId.clear();
    mGroups.clear();
    // A negative index means no fixed position, so a set id on its own leads to a random pick.
    mSoundSetIndex = -1;
}

void GameActionSoundPlay::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("soundId", &mSoundId);
    reader.read("soundSetId", &mSoundSetId);
    readSoundGroups(element, mGroups);
    reader.read("soundSetIndex", &mSoundSetIndex);
}

void GameActionSoundPlay::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    writeSoundGroups(element, mGroups);
    xmlAddChildText(element, "soundId", mSoundId.c_str());
    xmlAddChildText(element, "soundSetId", mSoundSetId.c_str());
    xmlAddChildText(element, "soundSetIndex", formatInt(mSoundSetIndex));
}

void GameActionSoundPlay::execute()
{
    QOR_LOG_INFO("Executing Action SoundPlay");
    QOR_LOG_COMPONENT("SoundPlay");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("soundId: " << mSoundId);
        QOR_LOG_DEBUG("groups: " << listSoundGroups(mGroups));
    }
    mRunning = false;
    mFinished = false;
    SoundManager* sound = SoundManager::instance();
    // The first group is given at creation, or 0 when the list is empty. With groups 3, 5 and 8
    // the instance is created in 3, and 5 and 8 are added afterwards.
    const std::uint32_t first = mGroups.empty() ? 0 : mGroups.front();
    std::uint32_t id = SoundManager::kNoInstance;
    if (sound == nullptr) {
        // nothing to play on
    } else if (!mSoundId.empty()) {
        // A sound id wins over a set id when both are filled in.
        id = sound->createInstanceByName(mSoundId.c_str(), first);
    } else if (!mSoundSetId.empty() && mSoundSetIndex >= 0) {
        // The index is zero or more here, so the unsigned cast keeps its value; -1 would turn into
        // 4294967295.
        id = sound->createInstanceFromSetByName(mSoundSetId.c_str(), static_cast<std::uint32_t>(mSoundSetIndex), first);
    } else if (!mSoundSetId.empty()) {
        id = sound->createRandomInstanceFromSetByName(mSoundSetId.c_str(), first);
    } else {
        QOR_LOG_WARN("soundPlay without soundId or soundSetId, nothing played");
    }
    // Only an instance this action made is grouped, played and let go.
    if (id != SoundManager::kNoInstance) {
        // Starts at 1 because the front group was already used at creation; an empty list skips
        // the loop.
        for (std::size_t i = 1; i < mGroups.size(); ++i)
            sound->addToGroup(id, mGroups[i]);
        sound->play(id);
        sound->setAutoRemove(id, true);
    }
    finish();
}

} // namespace qor::pa
