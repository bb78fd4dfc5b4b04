#include "GameEventManager.h"

#include "GameEventReceiver.h"
#include "LogManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <vector>

namespace qor::pa {
namespace {

std::uint32_t fold(std::uint32_t hash, std::uint32_t value)
{
    return hash * 33u + value;
}

} // namespace

std::int32_t GameEventManager::addReceiver(GameEventReceiver* receiver)
{
    if (receiver == nullptr)
        return -1;
    std::int32_t id = -1;
    // A receiver of a scene of both editions is numbered in both, whichever
    // edition's document defines the scene: each edition's saves restore it
    // and its load notice reaches it (a widget's receiver subscribes to the
    // widget the load made anew).
    if (!mLoadingExtended || mShared) {
        id = mNextMainId++;
        mMain[id] = receiver;
        receiver->mMainId = id;
        mMainFingerprint = fold(mMainFingerprint, receiver->getTypeId());
    }
    if (mLoadingExtended || mShared) {
        id = mNextExtendedId++;
        mExtendedMap[id] = receiver;
        receiver->mExtendedId = id;
        mExtendedFingerprint = fold(mExtendedFingerprint, receiver->getTypeId());
    }
    receiver->setId(id);
    return id;
}

GameEventReceiver* GameEventManager::getReceiver(std::int32_t id) const
{
    if (mRestoreRefused)
        return nullptr;
    const auto& map = currentMap();
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

std::int32_t GameEventManager::savedIdOf(const GameEventReceiver* receiver) const
{
    if (receiver == nullptr)
        return -1;
    const std::int32_t id = mExtended ? receiver->mExtendedId : receiver->mMainId;
    return id >= 0 ? id : receiver->getId();
}

std::string GameEventManager::numberingBasis() const
{
    char text[160];
    std::snprintf(text, sizeof text, "%zu/%zu/%08x/%08x", mMain.size(), mExtendedMap.size(), mMainFingerprint,
                  mExtendedFingerprint);
    return text;
}

void GameEventManager::notifyGameLoaded()
{
    // Over a copy: a receiver may change the maps while it is told.
    const std::map<std::int32_t, GameEventReceiver*> copy = currentMap();
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(copy.size()); ++id)
        if (const auto found = copy.find(id); found != copy.end())
            found->second->onGameLoaded();
}

void GameEventManager::save(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    xmlSetName(element, "gameEventManager");
    xmlAddChildText(element, "numbering", numberingBasis().c_str());
}

bool GameEventManager::load(const TiXmlElement* element)
{
    std::string saved;
    const bool given = XmlFieldReader(element).read("numbering", &saved) == XmlFieldReader::Result::Read;
    const std::string basis = numberingBasis();
    // A save that says nothing of its numbering (the element's own form is
    // empty) is taken as made for this definition.
    mRestoreRefused = given && basis != saved;
    if (mRestoreRefused)
        QOR_LOG_ERROR("Saved game events were numbered for another game definition; their states are not restored, "
                      "saved: " << saved << ", current: " << basis);
    return !mRestoreRefused;
}

} // namespace qor::pa
