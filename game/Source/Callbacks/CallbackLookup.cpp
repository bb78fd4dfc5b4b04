/*
 * Resolves item ids for the callbacks and finds the file behind an item's scene. Absent managers
 * or scenes lead to null or an empty string, so callers test the result.
 */
#include "CallbackLookup.h"

#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ResourceManager.h"

namespace CallbackLookup {

qor::pa::PAItem* findItem(const std::string& id)
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    return scenes != nullptr ? scenes->findItem(id.c_str(), false) : nullptr;
}

// Logs the miss under the owner's name but still returns null, so the caller has to check.
qor::pa::PAItem* requireItem(const char* owner, const std::string& id)
{
    qor::pa::PAItem* item = findItem(id);
    if (item == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " names no item, item: \"" << id << "\"");
    }
    return item;
}

std::string fileOf(const qor::pa::PAItem* item)
{
    const qor::pa::PAScene* scene = item != nullptr ? item->getScene() : nullptr;
    ResourceManager* resources = ResourceManager::instance();
    // Item to scene to resource entry: a break at any step leaves the entry null.
    const ResourceEntry* entry =
        scene != nullptr && resources != nullptr ? resources->findEntry(scene->getResourceId().c_str()) : nullptr;
    return entry != nullptr ? entry->url : std::string();
}

} // namespace CallbackLookup
