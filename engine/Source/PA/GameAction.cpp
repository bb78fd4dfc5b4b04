#include "GameAction.h"

#include "GameActionManager.h"
#include "GameActionPool.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "XmlElements.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <cstdio>

namespace qor::pa {

void GameAction::reset()
{
    mRunning = false;
    mFinished = false;
    mLogicLayer = 2;
    mInheritItemId.clear();
}

std::uint32_t readLogicLayer(const TiXmlElement* element)
{
    unsigned layer = 2;
    if (const char* text = element != nullptr ? xmlChildText(element, "logicLayer") : nullptr)
        if (std::sscanf(text, "%u", &layer) != 1)
            layer = 2;
    return layer;
}

void GameAction::loadCommon(TiXmlElement* element)
{
    mLogicLayer = readLogicLayer(element);
    mRunning = false;
    mFinished = false;
    if (element == nullptr)
        return;
    if (const char* text = xmlChildText(element, "running"))
        parseBool(text, &mRunning);
    if (const char* text = xmlChildText(element, "finished"))
        parseBool(text, &mFinished);
    if (const char* text = xmlChildText(element, "inheritItemId"))
        mInheritItemId = text;
}

void GameAction::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    xmlAddChildText(element, "logicLayer", formatUInt(mLogicLayer));
    xmlAddChildText(element, "running", formatInt(mRunning ? 1 : 0));
    xmlAddChildText(element, "finished", formatInt(mFinished ? 1 : 0));
    xmlAddChildText(element, "inheritItemId", mInheritItemId.c_str());
}

void GameAction::enqueue(GameAction* clone)
{
    PAManager* manager = PAManager::peekInstance();
    GameActionManager* queues = manager != nullptr ? manager->getGameActionManager() : nullptr;
    if (queues == nullptr) {
        QOR_LOG_WARN("No game-action queues; action dropped, action: " << clone->getName());
        GameActionPool::instance()->release(clone->getName(), clone);
        return;
    }
    queues->append(clone);
}

// ---- targeting -------------------------------------------------------------------------

void ItemTargets::reset()
{
    itemId.clear();
    itemIdMask.clear();
    tags.clear();
}

void ItemTargets::load(TiXmlElement* element)
{
    for (auto [name, field] : {std::pair{"itemId", &itemId}, std::pair{"itemIdMask", &itemIdMask},
                               std::pair{"tags", &tags}})
        if (const char* text = xmlChildText(element, name))
            *field = text;
}

void ItemTargets::save(TiXmlElement* element) const
{
    xmlAddChildText(element, "itemId", itemId.c_str());
    xmlAddChildText(element, "itemIdMask", itemIdMask.c_str());
    xmlAddChildText(element, "tags", tags.c_str());
}

void ItemTargets::find(const std::string& inheritItemId, std::vector<PAItem*>& items) const
{
    items.clear();
    PAManager* manager = PAManager::peekInstance();
    PASceneManager* scenes = manager != nullptr ? manager->getSceneManager() : nullptr;
    auto byId = [&](const std::string& id) {
        PAItem* item = scenes != nullptr ? scenes->findItem(id.c_str(), false) : nullptr;
        if (item != nullptr)
            items.push_back(item);
        else
            QOR_LOG_WARN("Game action target not found, item: " << id);
    };
    if (!itemId.empty()) {
        byId(itemId);
        return;
    }
    if (!tags.empty()) {
        TagRegistry* registry = manager != nullptr ? manager->getTagRegistry() : nullptr;
        for (const std::string& name : splitString(tags.c_str(), ' ')) {
            const TagRegistry::ItemMap* tagged = registry != nullptr ? registry->findTagEntry(name) : nullptr;
            if (tagged == nullptr) {
                if (!name.empty())
                    QOR_LOG_WARN("Game action tag not found, tag: " << name);
                continue;
            }
            for (const auto& entry : *tagged)
                items.push_back(entry.first);
        }
        return;
    }
    if (inheritItemId.empty())
        return;
    // An empty mask names the inheriting item itself; a mask must hold the
    // "%" that the inherited id replaces.
    if (itemIdMask.empty()) {
        byId(inheritItemId);
        return;
    }
    const std::size_t percent = itemIdMask.find('%');
    if (percent == std::string::npos) {
        QOR_LOG_WARN("Game action item mask without %, no target, mask: " << itemIdMask);
        return;
    }
    byId(itemIdMask.substr(0, percent) + inheritItemId + itemIdMask.substr(percent + 1));
}

} // namespace qor::pa
