#pragma once

// Adventure definitions for the benchmarks: the sample's registries and
// generated scenes of sprite items, written into a folder.

#include "ResourceManager.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

inline void write(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// The sample's registries, then the given resources over them.
inline void loadRegistries(const std::vector<std::pair<std::string, std::string>>& extra)
{
    ResourceManager* resources = ResourceManager::instance();
    resources->clear();
    for (const auto& [id, path] : extra) // first registration wins
        resources->addResource(id.c_str(), path.c_str());
    resources->loadResourceList();
}

// A definition of `scenes` scenes of `items` sprites each, spread over the
// screen, written into `folder`; returns the resources to register. Saved
// scenes ("saveState") go into saved games. Without icons the pickable
// items are refused (one logged error each) once every scene is loaded.
inline std::vector<std::pair<std::string, std::string>> generate(const fs::path& folder, int scenes, int items,
                                                                 bool allPreInit, bool saved = false,
                                                                 bool icons = false)
{
    std::vector<std::pair<std::string, std::string>> list;
    std::string sceneList = "<sceneResources>";
    for (int s = 0; s < scenes; ++s) {
        const std::string name = "gen" + std::to_string(s);
        std::string engine = "<scene><objects>";
        std::string adventure = "<scene><id>" + name + "</id><layer>" + std::to_string(200 + s) +
                                "</layer><resourceId>SCN_" + name + "</resourceId>" +
                                (saved ? "<saveState>1</saveState>" : "") + "<items>";
        for (int i = 0; i < items; ++i) {
            const std::string id = name + "_" + std::to_string(i);
            engine += "<sprite><id>" + id + "</id><sprite-id>SPR_adv_items</sprite-id><frame>" +
                      std::to_string(i % 16) + "</frame><position>" + std::to_string((i % 10) * 100 + 50) + " " +
                      std::to_string((i / 10) * 150 + 60) + "</position><size>64 64</size><layer>5</layer></sprite>";
            adventure += "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><pickable>1</pickable>" +
                         (icons ? "<iconSpriteId>SPR_adv_items</iconSpriteId>" : "") + "<tags>gen t" +
                         std::to_string(i % 5) + "</tags></item>";
        }
        engine += "</objects></scene>";
        adventure += "</items></scene>";
        write(folder / ("SCN_" + name + ".xml"), engine);
        write(folder / ("PAS_" + name + ".xml"), adventure);
        list.emplace_back("SCN_" + name, (folder / ("SCN_" + name + ".xml")).string());
        list.emplace_back("PAS_" + name, (folder / ("PAS_" + name + ".xml")).string());
        sceneList += "<scene-resource><id>PAS_" + name + "</id>" + (allPreInit ? "<preInit>1</preInit>" : "") +
                     "</scene-resource>";
    }
    write(folder / "scenes.xml", sceneList + "</sceneResources>");
    list.emplace_back("CFG_game_scenes", (folder / "scenes.xml").string());
    return list;
}

} // namespace bench
