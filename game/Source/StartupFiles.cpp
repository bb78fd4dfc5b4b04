/*
 * Loads the resource list and checks that three game definition files exist, returning an error
 * text, or an empty string on success. The definition check looks its ids up in the resource
 * manager, so the list has to be loaded first.
 */
#include "StartupFiles.h"

#include "FileManager.h"
#include "ResourceManager.h"

namespace StartupFiles {

std::string loadResourceList()
{
    const std::string path = ResourceManager::DEFAULT_PATH;
    FileManager* files = FileManager::instance();
    ResourceManager* resources = ResourceManager::instance();
    if (files == nullptr || resources == nullptr || !files->exists(path.c_str()))
        return "resource list " + path + " is missing or can't be read";
    if (!resources->loadResourceList(path.c_str()))
        return "resource list " + path + " is not a list of resources (the log says why)";
    return {};
}

std::string checkGameDefinition()
{
    FileManager* files = FileManager::instance();
    ResourceManager* resources = ResourceManager::instance();
    // The first id that fails ends the check, so later ones go unreported.
    for (const char* id : {"CFG_game_scenes", "CFG_game_steps", "CFG_game_rules"}) {
        // A null manager gives the same message as an id the list lacks.
        const ResourceEntry* entry = resources != nullptr ? resources->findEntry(id) : nullptr;
        if (entry == nullptr)
            return std::string("game definition ") + id + " is not in the resource list";
        if (files == nullptr || !files->exists(entry->url.c_str()))
            return "game definition file " + entry->url + " is missing or can't be read";
    }
    return {};
}

} // namespace StartupFiles
