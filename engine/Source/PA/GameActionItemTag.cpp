/*
 * Changes the tags of the target items in the tag registry. The targets are gathered first, then
 * each item goes through up to three steps in a fixed order: drop every tag if asked, drop the
 * listed tags, add the listed tags. The lists are single strings with names separated by spaces.
 */
#include "GameActionItemTag.h"

#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <vector>

namespace qor::pa {

void GameActionItemTag::reset()
{
    GameAction::reset();
    mTargets.reset();
    mTagRemove.clear();
    mTagAdd.clear();
    mRemoveAllTags = false;
}

void GameActionItemTag::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    mTargets.load(element);
    const XmlFieldReader reader(element);
    reader.read("tagRemove", &mTagRemove);
    reader.read("tagAdd", &mTagAdd);
    reader.read("removeAllTags", &mRemoveAllTags);
}

void GameActionItemTag::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    mTargets.save(element);
    xmlAddChildText(element, "tagRemove", mTagRemove.c_str());
    xmlAddChildText(element, "tagAdd", mTagAdd.c_str());
    xmlAddChildText(element, "removeAllTags", formatInt(mRemoveAllTags ? 1 : 0));
}

void GameActionItemTag::execute()
{
    QOR_LOG_INFO("Executing Action ItemTag");
    QOR_LOG_COMPONENT("ItemTag");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("itemId: " << mTargets.itemId);
        QOR_LOG_DEBUG("tags: " << mTargets.tags);
        QOR_LOG_DEBUG("tagRemove: " << mTagRemove);
        QOR_LOG_DEBUG("tagAdd: " << mTagAdd);
        QOR_LOG_DEBUG("removeAllTags: " << (mRemoveAllTags ? 1 : 0));
    }
    mRunning = false;
    mFinished = false;
    PAManager* manager = PAManager::peekInstance();
    // The registry is reached through the manager; if either is missing no tag changes, but the
    // action still finishes.
    TagRegistry* registry = manager != nullptr ? manager->getTagRegistry() : nullptr;
    // Every target is collected first: changing one never changes which
    // items are targets.
    std::vector<PAItem*> items;
    mTargets.find(mInheritItemId, items);
    if (registry != nullptr) {
        // Both lists are split once, before the loop, because they are the same for all targets.
        // "open lit" stands for the two tags open and lit.
        const std::vector<std::string> removed = splitString(mTagRemove.c_str(), ' ');
        const std::vector<std::string> added = splitString(mTagAdd.c_str(), ' ');
        for (PAItem* item : items) {
            // Clearing has to come before adding. With removeAllTags set and tagAdd "open", the
            // item loses its old tags and then receives open.
            if (mRemoveAllTags)
                registry->removeItemFromAllTags(item);
            for (const std::string& name : removed)
                if (!name.empty())
                    registry->removeItem(name, item);
            // Adding comes last, so a name found in both lists ends up set on the item.
            for (const std::string& name : added)
                registry->addItem(name, item);
        }
    }
    finish();
}

} // namespace qor::pa
