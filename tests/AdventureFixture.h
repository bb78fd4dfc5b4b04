/*
 * Holds a complete adventure definition as XML strings in memory, then turns it into files and
 * loaded registries in one call. Two free functions assemble the repeated fragments, and the
 * constructor uses them to fill a map from resource id to XML. A test edits that map, or names ids
 * whose file is absent, and then calls write(), which saves the entries and loads resources,
 * textures, sprites and options in that order. The registries are shared by the whole program, so
 * what was loaded outlives the object until the static clear() drops it.
 */
#pragma once

// A small game definition for the adventure tests, written into a fresh
// folder: three adventure scenes (one pre-init, one in the extended
// edition's document), their engine scenes of plain objects and one sprite,
// and the resource, texture and sprite registries that name them.

#include "GlobalOptions.h"
#include "ResourceManager.h"
#include "SceneTestFiles.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// An engine object of the fixture: a 40 × 40 box at (x, y), hotspot at its
// corner.
inline std::string boxObject(const std::string& id, int x, int y)
{
    return "<graphic-object><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>40 40</size><hotspot>0 0</hotspot><transparent-pick>0</transparent-pick>"
           "</graphic-object>";
}

// `items` and `extra` are pasted in as raw XML, so they must already be well formed. `extra` lands
// before the item list as a child of the scene itself. `resource` is the id of the engine scene,
// which has its own entry in the map.
inline std::string adventureScene(const std::string& id, int layer, const std::string& resource,
                                  const std::string& items, const std::string& extra = "")
{
    return "<scene><id>" + id + "</id><layer>" + std::to_string(layer) + "</layer><resourceId>" + resource +
           "</resourceId>" + extra + "<items>" + items + "</items></scene>";
}

class AdventureFiles {
public:
    // The resources of the standard fixture; tests add or replace entries
    // before write().
    AdventureFiles()
    {
        text["CFG_game_scenes"] = "<sceneResources>"
                                  "<scene-resource><id>PAS_hall</id><preInit>1</preInit></scene-resource>"
                                  "<scene-resource><id>PAS_cellar</id></scene-resource>"
                                  "</sceneResources>";
        text["CFG_XQ_game_scenes"] = "<sceneResources><scene-resource><id>PAS_attic</id></scene-resource>"
                                     "</sceneResources>";
        text["CFG_game_steps"] = "<steps><step><id>1</id><andLogic>0</andLogic></step></steps>";
        text["CFG_game_rules"] = "<rules/>";
        // Irregular data sits among the plain items: the id lamp appears twice, the chest's unlock
        // list names key twice with a different element between, and the tags hold a double space
        // and a capital. keyring has an icon sprite but no object in SCN_hall.
        text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            "<item><id>lamp</id><visible>1</visible><enabled>1</enabled><blockPick>1</blockPick>"
            "<showDebugId>1</showDebugId><tags>light  shiny</tags><priority>7</priority></item>"
            "<item><id>chest</id><visible>1</visible><enabled>1</enabled><locked>1</locked><tags>Box light</tags>"
            "<unlockItemList><itemId>key</itemId><other>coin</other><itemId>key</itemId></unlockItemList></item>"
            "<item><id>key</id><visible>1</visible><enabled>1</enabled><pickable>1</pickable>"
            "<groupItemId>keyring</groupItemId><showHint>1</showHint></item>"
            "<item><id>keyring</id><iconSpriteId>SPR_grid</iconSpriteId></item>"
            "<item><id>lamp</id><tags>ghost</tags></item>");
        // The boxes start 200 apart and are 40 wide, so lamp covers x from 100 to 140 and chest
        // from 300 to 340; a point inside one never falls in another.
        text["SCN_hall"] = "<scene><objects>" + boxObject("lamp", 100, 100) + boxObject("chest", 300, 100) +
                           boxObject("key", 500, 100) + "</objects></scene>";
        // coin names the group item keyring, which is defined in the hall, so the group spans two
        // scenes. Replacing PAS_hall can leave that id without an item.
        text["PAS_cellar"] = adventureScene(
            "cellar", 5, "SCN_cellar",
            "<item><id>clock</id><visible>1</visible><enabled>1</enabled></item>"
            "<item><id>coin</id><visible>1</visible><enabled>1</enabled><pickable>1</pickable>"
            "<groupItemId>keyring</groupItemId></item>");
        // clock is the one engine object here that needs the sprite registry; the others are plain
        // boxes.
        text["SCN_cellar"] = "<scene><objects><sprite><id>clock</id><sprite-id>SPR_grid</sprite-id>"
                             "<position>100 300</position><size>40 40</size><hotspot>0 0</hotspot></sprite>" +
                             boxObject("coin", 100, 100) + "</objects></scene>";
        text["PAS_attic"] = adventureScene("attic", 20, "SCN_attic",
                                           "<item><id>owl</id><visible>1</visible><enabled>1</enabled></item>",
                                           "<XQ>1</XQ>");
        text["SCN_attic"] = "<scene><objects>" + boxObject("owl", 700, 500) + "</objects></scene>";
    }

    // Writes every file and loads the registries and the options.
    void write()
    {
        std::vector<std::pair<std::string, std::string>> list;
        for (const auto& [id, body] : text) {
            files.writeText(id + ".xml", body);
            list.emplace_back(id, id + ".xml");
        }
        // These ids enter the resource list without a file being written, which gives a test a
        // known id whose file can't be opened.
        for (const auto& [id, file] : missing)
            list.emplace_back(id, file);
        // The image must match the texture below: 2 columns and 2 rows of 16 pixel cells make 32
        // by 32.
        files.writePng("grid.png", 32, 32, std::vector<std::uint32_t>(32 * 32, 0xFF336699u));
        list.emplace_back("IMG_grid", "grid.png");
        // The list comes first because each later definition refers back by id: SPR_grid names
        // TEX_grid, which names IMG_grid.
        ResourceManager::instance()->loadResourceList(files.resourcesXml(list).c_str());
        qor::loadTextureDefinitions(files
                                        .writeText("textures.xml",
                                                   "<textures><texture><id>TEX_grid</id><resource-id>IMG_grid"
                                                   "</resource-id><rows>2</rows><columns>2</columns><cell-width>16"
                                                   "</cell-width><cell-height>16</cell-height><texture-width>32"
                                                   "</texture-width><texture-height>32</texture-height></texture>"
                                                   "</textures>")
                                        .c_str());
        SpriteDefinitionManager::instance()->load(
            files.writeText("sprites.xml", "<sprites><sprite><id>SPR_grid</id><texture>TEX_grid</texture></sprite>"
                                           "</sprites>")
                .c_str());
        // Clearing first keeps options of an earlier test out, but also drops any set before
        // write(). A test's own values belong after it, as in the `beforeInit` step of
        // startAdventure.
        GlobalOptions* options = GlobalOptions::instance();
        options->clear();
        options->setValue("PuzzleAdventure", "DefaultItemHintPriority", "100");
        options->setValue("PuzzleAdventure", "MGSkipTime", "120.000");
        options->setValue("PuzzleAdventure", "MGHardModeExtraSkipTime", "60.000");
    }

    // Goes in the reverse order of loading, users before what they name. The options stay until
    // the next write() clears them.
    static void clear()
    {
        SpriteDefinitionManager::instance()->clear();
        qor::deleteAllTextures();
        ResourceManager::instance()->clear();
    }

    // Assigning to an existing id replaces its whole document, and erasing an id keeps it out of
    // both the folder and the resource list. The id also becomes the file name.
    std::map<std::string, std::string> text;                  // resource id -> XML
    std::vector<std::pair<std::string, std::string>> missing; // resource id -> file that is not there
    SceneTestFiles files;
};
