/*
 * Works out which items a game action applies to. The choice has a fixed order: an explicit item
 * id, then tags, then the id inherited from the item that caused the event, optionally shaped by a
 * mask. The first of these that is set decides, even when it yields no item. find returns the
 * items themselves, while singleId gives just the one id that can be named without a tag lookup.
 */
#include "ItemTargets.h"

#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

namespace qor::pa {

void ItemTargets::reset()
{
    itemId.clear();
    itemIdMask.clear();
    tags.clear();
}

void ItemTargets::load(TiXmlElement* element)
{
    const XmlFieldReader reader(element);
    for (auto [name, field] : {std::pair{"itemId", &itemId}, std::pair{"itemIdMask", &itemIdMask},
                               std::pair{"tags", &tags}})
        reader.read(name, field);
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
        // An item that carries two of the listed tags is added once for each.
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
    // Both itemId and tags are empty here, so the result is the inherited id, the filled-in mask,
    // or nothing.
    const std::string id = singleId(inheritItemId);
    if (!id.empty())
        byId(id);
}

std::string ItemTargets::singleId(const std::string& inheritItemId) const
{
    if (!itemId.empty())
        return itemId;
    // Tags may stand for several items, so no single id is given for them.
    if (!tags.empty() || inheritItemId.empty())
        return {};
    // An empty mask names the inheriting item itself; a mask must hold the
    // "%" that the inherited id replaces.
    if (itemIdMask.empty())
        return inheritItemId;
    const std::size_t percent = itemIdMask.find('%');
    if (percent == std::string::npos) {
        QOR_LOG_WARN("Game action item mask without %, no target, mask: " << itemIdMask);
        return {};
    }
    // Only the first "%" is replaced: mask "%_glow" with inherited id "lamp" gives "lamp_glow".
    return itemIdMask.substr(0, percent) + inheritItemId + itemIdMask.substr(percent + 1);
}

} // namespace qor::pa
