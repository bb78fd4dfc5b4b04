#include "ApplicationSettings.h"
#include "GlobalOptions.h"
#include "InstallFixture.h"
#include "LanguageManager.h"
#include "ResourceManager.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sample install the program runs on must stay complete and valid. A
// program of its own: the managers here must hold nothing from the fixtures.
TEST(BundledInstallTest, SettingsOptionsAndTextsLoad)
{
    ScopedWorkingDirectory cwd{std::filesystem::absolute("..")};
    qor::ApplicationSettings settings;
    ASSERT_TRUE(settings.load());
    std::string save;
    EXPECT_TRUE(settings.formUserFolders(&save, nullptr));

    GlobalOptions* options = GlobalOptions::instance();
    options->clear();
    ASSERT_TRUE(options->load());
    // Every key whose asker has no default.
    const char* const required[] = {
        "InventoryFrame", "InventoryBoard", "InventoryTile", "InventoryVisibleSlots", "InventoryVisibleY",
        "InventoryHideY", "HoldItemSceneId", "BlkBoxMsgDuration", "DefaultItemHintPriority",
        "AddedHintDefaultPriority", "DefaultAddedHintPriority", "HintFrame", "HintRechargeTime",
        "HardModeHintRechargeExtraTime", "MGSkipTime", "MGHardModeExtraSkipTime", "padlockSpriteId",
        "padlockKeySpriteId", "padlockKeyGlowSpriteId"};
    for (const char* key : required)
        EXPECT_NE(options->getValue("PuzzleAdventure", key), nullptr) << key;
    EXPECT_NE(options->getValue("SplashScreen", "Number"), nullptr);
    EXPECT_NE(options->getValue("SplashScreen", "Duration"), nullptr);
    options->clear();

    ResourceManager* resources = ResourceManager::instance();
    resources->clear();
    ASSERT_TRUE(resources->loadResourceList());
    LanguageManager* languages = LanguageManager::instance();
    languages->clearStrings();
    languages->loadLanguages();
    for (const std::string& id : *languages->variantResources("EnglishUS")) {
        SCOPED_TRACE(id);
        std::uint32_t size = 0;
        const char* bytes = resources->acquireResource(id.c_str(), &size);
        ASSERT_NE(bytes, nullptr);
        languages->loadStrings(bytes);
        resources->releaseResource(id.c_str());
    }
    EXPECT_STREQ(languages->getText("TXT_menu_play"), "Play");
    EXPECT_EQ(languages->formatText("TXT_inventory_count", {3, 12}), "3 of 12 found");
    languages->clearStrings();
    resources->clear();
}

// ---- the sample adventure's items ---------------------------------------------------

namespace fs = std::filesystem;

std::string childText(const TiXmlElement* element, const char* name)
{
    const TiXmlElement* child = element != nullptr ? element->FirstChildElement(name) : nullptr;
    return child != nullptr && child->GetText() != nullptr ? child->GetText() : "";
}

// The adventure scenes' items, each with the file it comes from.
struct SampleItem {
    std::string file;
    std::string scene; // the adventure scene's id
    const TiXmlElement* element;
};

class SampleAdventureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& entry : fs::directory_iterator("../data/adventure")) {
            auto document = std::make_unique<TiXmlDocument>(entry.path().string());
            ASSERT_TRUE(document->LoadFile() && document->RootElement() != nullptr) << entry.path();
            const TiXmlElement* items = document->RootElement()->FirstChildElement("items");
            for (const TiXmlElement* item = items != nullptr ? items->FirstChildElement("item") : nullptr;
                 item != nullptr; item = item->NextSiblingElement("item"))
                mItems.emplace(childText(item, "id"), SampleItem{entry.path().filename().string(),
                                                                 childText(document->RootElement(), "id"), item});
            mDocuments.push_back(std::move(document));
        }
        TiXmlDocument strings("../data/strings/english.xml");
        ASSERT_TRUE(strings.LoadFile());
        for (const TiXmlElement* e = strings.RootElement()->FirstChildElement("entry"); e != nullptr;
             e = e->NextSiblingElement("entry"))
            if (!mTexts.insert(childText(e, "id")).second)
                mDuplicateTexts.push_back(childText(e, "id"));
    }

    // Shown and enabled, and picked or clicked: pickable, locked (a click
    // shows its padlock), or named by a click receiver of any item or rule.
    std::set<std::string> playerItems() const
    {
        std::set<std::string> clicked;
        for (const auto& document : mDocuments)
            collectClicks(document->RootElement(), &clicked);
        std::set<std::string> ids;
        for (const auto& [id, item] : mItems)
            if (childText(item.element, "visible") == "1" && childText(item.element, "enabled") == "1" &&
                (childText(item.element, "pickable") == "1" || childText(item.element, "locked") == "1" ||
                 clicked.count(id) != 0))
                ids.insert(id);
        return ids;
    }

    static void collectClicks(const TiXmlElement* element, std::set<std::string>* ids)
    {
        for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            if (e->ValueStr() == "itemMouseClick")
                ids->insert(childText(e, "itemId"));
            collectClicks(e, ids);
        }
    }

    // The frames game actions give items (a lever pulled, a torch lit).
    static void collectSetFrames(const TiXmlElement* element, std::multimap<std::string, std::string>* frames)
    {
        for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            if (e->ValueStr() == "setItemProperty" && !childText(e, "frame").empty())
                frames->emplace(childText(e, "itemId"), childText(e, "frame"));
            collectSetFrames(e, frames);
        }
    }

    // Whether a click on the item does something with `held` on the cursor:
    // a lock it opens, or a receiver made for it.
    static bool takes(const TiXmlElement* item, const std::string& held)
    {
        if (const TiXmlElement* keys = item->FirstChildElement("unlockItemList"))
            for (const TiXmlElement* key = keys->FirstChildElement("itemId"); key != nullptr;
                 key = key->NextSiblingElement("itemId"))
                if (key->GetText() != nullptr && key->GetText() == held)
                    return true;
        return namesHeld(item, held);
    }

    static bool namesHeld(const TiXmlElement* element, const std::string& held)
    {
        for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
            if ((e->ValueStr() == "HeldItemId" && e->GetText() != nullptr && e->GetText() == held) || namesHeld(e, held))
                return true;
        return false;
    }

    std::vector<std::unique_ptr<TiXmlDocument>> mDocuments;
    std::map<std::string, SampleItem> mItems;
    std::set<std::string> mTexts;
    std::vector<std::string> mDuplicateTexts;
};

// A text defined twice shows only one of its wordings, whichever the table
// kept: each id is defined once.
TEST_F(SampleAdventureTest, EachTextIsDefinedOnce)
{
    EXPECT_TRUE(mDuplicateTexts.empty()) << ::testing::PrintToString(mDuplicateTexts);
}

// Under the pointer every item a player can pick or click names itself, and
// what a pick puts in the inventory (the item or its group) names itself in
// its slot; every text is in the string table.
TEST_F(SampleAdventureTest, EveryItemAPlayerPicksOrClicksHasATooltip)
{
    const std::set<std::string> ids = playerItems();
    EXPECT_GT(ids.size(), 15u); // the scan found the sample's items
    for (const std::string& id : ids) {
        const SampleItem& item = mItems.at(id);
        SCOPED_TRACE(item.file + ": " + id);
        const std::string scene = childText(item.element, "sceneTooltipTextId");
        EXPECT_NE(scene, "");
        EXPECT_TRUE(scene.empty() || mTexts.count(scene) != 0) << scene << " is not in english.xml";
        if (childText(item.element, "pickable") != "1")
            continue;
        // A group kept out of the inventory lets its pieces in as themselves.
        const std::string group = childText(item.element, "groupItemId");
        auto held = mItems.find(group.empty() ? id : group);
        ASSERT_NE(held, mItems.end()) << group;
        if (childText(held->second.element, "dontPickToInventory") == "1")
            held = mItems.find(id);
        const std::string slot = childText(held->second.element, "inventoryTooltipTextId");
        EXPECT_NE(slot, "") << held->first;
        EXPECT_TRUE(slot.empty() || mTexts.count(slot) != 0) << slot << " is not in english.xml";
    }
}

// "Where?" points at the places an item's user data names ("n scene item
// ..."): each is an item of that scene that does something with the item
// held on the cursor. A place where it does nothing sends the player astray.
TEST_F(SampleAdventureTest, EveryPlaceWhereToUseNamesTakesItsItem)
{
    int places = 0;
    for (const auto& [id, item] : mItems) {
        const std::string userData = childText(item.element, "userData");
        if (userData.empty())
            continue;
        SCOPED_TRACE(item.file + ": " + id + " \"" + userData + "\"");
        std::istringstream words(userData);
        int count = -1;
        ASSERT_TRUE(words >> count);
        for (int k = 0; k < count; ++k) {
            std::string scene;
            std::string place;
            ASSERT_TRUE(words >> scene >> place);
            ++places;
            const auto target = mItems.find(place);
            ASSERT_NE(target, mItems.end()) << place;
            EXPECT_EQ(target->second.scene, scene) << place;
            EXPECT_TRUE(takes(target->second.element, id)) << place << " does nothing with " << id;
        }
    }
    EXPECT_GE(places, 2); // the key's chest, the card's engine
}

// In one scene, two items a player sees never share a drawing of the item
// sheet, in any of the frames the game gives them: a coin, a chest and a
// door each look like themselves.
TEST_F(SampleAdventureTest, TheItemsOfASceneAreDrawnEachInTheirOwnCell)
{
    std::multimap<std::string, std::string> setFrames;
    for (const auto& document : mDocuments)
        collectSetFrames(document->RootElement(), &setFrames);
    EXPECT_GT(setFrames.size(), 3u); // the lever, the torch, the well, the chest
    std::set<std::string> onItemSheet;
    TiXmlDocument sprites("../data/autogen/sprites.xml");
    ASSERT_TRUE(sprites.LoadFile());
    for (const TiXmlElement* e = sprites.RootElement()->FirstChildElement("sprite"); e != nullptr;
         e = e->NextSiblingElement("sprite"))
        if (childText(e, "texture") == "TEX_adv_items")
            onItemSheet.insert(childText(e, "id"));
    ASSERT_NE(onItemSheet.count("SPR_adv_items"), 0u);
    int scenes = 0;
    for (const auto& entry : fs::directory_iterator("../data/scenes")) {
        if (entry.path().filename().string().rfind("adv_", 0) != 0)
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        TiXmlDocument scene(entry.path().string());
        ASSERT_TRUE(scene.LoadFile());
        ++scenes;
        std::map<std::string, std::string> cellUser;
        const TiXmlElement* objects = scene.RootElement()->FirstChildElement("objects");
        for (const TiXmlElement* e = objects != nullptr ? objects->FirstChildElement("sprite") : nullptr; e != nullptr;
             e = e->NextSiblingElement("sprite")) {
            const std::string id = childText(e, "id");
            const auto item = mItems.find(id);
            if (onItemSheet.count(childText(e, "sprite-id")) == 0 || item == mItems.end() ||
                childText(item->second.element, "visible") != "1")
                continue;
            std::set<std::string> cells{childText(e, "frame").empty() ? "0" : childText(e, "frame")};
            const auto [from, to] = setFrames.equal_range(id);
            for (auto it = from; it != to; ++it)
                cells.insert(it->second);
            for (const std::string& cell : cells) {
                const auto [at, first] = cellUser.emplace(cell, id);
                EXPECT_TRUE(first) << id << " and " << at->second << " share cell " << cell;
            }
        }
    }
    EXPECT_GE(scenes, 3); // courtyard, cellar and tower at least
}

// What the player holds in the inventory looks like itself: no two items a
// player can pick share an icon (the same cell of the same sprite), so two
// coins in the bar are told apart at a glance.
TEST_F(SampleAdventureTest, EachItemAPlayerPicksHasAnIconOfItsOwn)
{
    std::map<std::string, std::string> iconUser;
    int icons = 0;
    for (const auto& [id, item] : mItems) {
        if (childText(item.element, "pickable") != "1" || childText(item.element, "iconSpriteId").empty())
            continue;
        ++icons;
        const std::string frame = childText(item.element, "iconFrame");
        const std::string icon = childText(item.element, "iconSpriteId") + " cell " + (frame.empty() ? "0" : frame);
        const auto [at, first] = iconUser.emplace(icon, id);
        EXPECT_TRUE(first) << id << " (" << item.file << ") and " << at->second << " share " << icon;
    }
    EXPECT_GT(icons, 15); // the scan found the sample's items
}

// The cellar crate's reward box shows the crate's coin as its icon shows
// it: the reward picture is the icon's cell of the item sheet.
TEST_F(SampleAdventureTest, TheCratesRewardShowsTheCratesCoin)
{
    const auto coin = mItems.find("crate_coin");
    ASSERT_NE(coin, mItems.end());
    ASSERT_EQ(childText(coin->second.element, "iconSpriteId"), "SPR_adv_items");
    const int cell = std::stoi(childText(coin->second.element, "iconFrame"));
    int sheetWidth = 0, sheetHeight = 0, n = 0, rewardWidth = 0, rewardHeight = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> sheet(
        stbi_load("../data/textures/adv_items.png", &sheetWidth, &sheetHeight, &n, 4), stbi_image_free);
    std::unique_ptr<unsigned char, void (*)(void*)> reward(
        stbi_load("../data/textures/reward_coin.png", &rewardWidth, &rewardHeight, &n, 4), stbi_image_free);
    ASSERT_TRUE(sheet != nullptr && reward != nullptr);
    ASSERT_EQ(rewardWidth, 64);
    ASSERT_EQ(rewardHeight, 64);
    ASSERT_EQ(sheetWidth, 4 * 64); // four cells a row
    ASSERT_LE((cell / 4 + 1) * 64, sheetHeight);
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const unsigned char* a = reward.get() + (y * 64 + x) * 4;
            const unsigned char* b = sheet.get() + (((cell / 4) * 64 + y) * sheetWidth + (cell % 4) * 64 + x) * 4;
            // Transparent pixels may keep any colour.
            if (a[3] != b[3] || (a[3] != 0 && (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])))
                ++differing;
        }
    EXPECT_EQ(differing, 0) << "the reward box's coin is not the crate coin's cell " << cell;
}

// ---- the sample's pictures ----------------------------------------------------------

// A picture of the sample, RGBA, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
    const unsigned char* at(int x, int y) const { return pixels.get() + (y * width + x) * 4; }
};

// The texture records of the sample (autogen/textures.xml), by id, with the
// file each one's resource names.
struct SampleTexture {
    std::string file;
    int rows = 1, columns = 1, cellWidth = 0, cellHeight = 0;
};

std::map<std::string, SampleTexture> sampleTextures()
{
    std::map<std::string, std::string> files;
    TiXmlDocument resources("../data/autogen/resources.xml");
    EXPECT_TRUE(resources.LoadFile());
    for (const TiXmlElement* e = resources.RootElement()->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        std::string url = childText(e, "url");
        std::replace(url.begin(), url.end(), '\\', '/');
        files[childText(e, "id")] = "../" + url;
    }
    std::map<std::string, SampleTexture> textures;
    TiXmlDocument records("../data/autogen/textures.xml");
    EXPECT_TRUE(records.LoadFile());
    for (const TiXmlElement* e = records.RootElement()->FirstChildElement("texture"); e != nullptr;
         e = e->NextSiblingElement("texture")) {
        SampleTexture texture;
        texture.file = files[childText(e, "resource-id")];
        texture.rows = std::stoi(childText(e, "rows"));
        texture.columns = std::stoi(childText(e, "columns"));
        texture.cellWidth = std::stoi(childText(e, "cell-width"));
        texture.cellHeight = std::stoi(childText(e, "cell-height"));
        textures[childText(e, "id")] = texture;
    }
    return textures;
}

Picture loadPicture(const std::string& file)
{
    Picture picture;
    int channels = 0;
    picture.pixels.reset(stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4));
    return picture;
}

// Where two cells of a board's tile sheet touch, a tile drawn at any scale
// takes a little of its neighbour at its edge: opaque pixels there must look
// alike, or tiles laid side by side show a seam of the neighbour's colour
// (the lights-out lamps' lit and unlit sheets, whose second cell is the
// lamp under the pointer).
TEST(SampleTexturesTest, TouchingCellsOfABoardsTileSheetLookAlike)
{
    const std::map<std::string, SampleTexture> textures = sampleTextures();
    for (const char* id : {"_17_MG_highlight_greenImageMap", "_17_MG_highlight_redImageMap"}) {
        SCOPED_TRACE(id);
        const auto found = textures.find(id);
        ASSERT_NE(found, textures.end());
        const SampleTexture& texture = found->second;
        const Picture picture = loadPicture(texture.file);
        ASSERT_NE(picture.pixels, nullptr) << texture.file;
        int seams = 0;
        auto compare = [&](int ax, int ay, int bx, int by) {
            const unsigned char* a = picture.at(ax, ay);
            const unsigned char* b = picture.at(bx, by);
            if (a[3] < 128 || b[3] < 128)
                return;
            for (int c = 0; c < 3; ++c)
                if (std::abs(a[c] - b[c]) > 48) {
                    ++seams;
                    return;
                }
        };
        for (int row = 0; row < texture.rows; ++row)
            for (int column = 0; column < texture.columns; ++column) {
                const int left = column * texture.cellWidth, top = row * texture.cellHeight;
                const int right = left + texture.cellWidth, bottom = top + texture.cellHeight;
                for (int y = top; y < bottom && right < picture.width; ++y)
                    compare(right - 1, y, right, y);
                for (int x = left; x < right && bottom < picture.height; ++x)
                    compare(x, bottom - 1, x, bottom);
            }
        EXPECT_EQ(seams, 0) << "pixels where a cell's edge and its neighbour's differ";
    }
}

// The pictures of the tile-swap and sliding boards: no two pieces look
// alike, and a piece beside one it does not belong to breaks the picture
// at their edge, so a picture that looks whole is whole (the tower's
// picture once looked whole with its two right-hand lower pieces
// exchanged: its hills met at the same height at every edge).
TEST(SampleTexturesTest, EveryPieceOfAPicturePuzzleShowsWhereItBelongs)
{
    constexpr int kRim = 3;              // the pieces' dark rim and a pixel more
    constexpr int kClearlyOther = 32;    // a channel this far apart is another colour
    constexpr double kPieceApart = 0.3;  // share of two pieces' pixels that must differ
    constexpr double kSeamBroken = 24.0; // mean step at a wrong edge
    int pictures = 0;
    for (const auto& [id, texture] : sampleTextures()) {
        if (id.rfind("TEX_tile_picture_", 0) != 0)
            continue;
        SCOPED_TRACE(id);
        ++pictures;
        const Picture picture = loadPicture(texture.file);
        ASSERT_NE(picture.pixels, nullptr) << texture.file;
        const int cw = texture.cellWidth, ch = texture.cellHeight;
        const int count = texture.rows * texture.columns;
        auto pixel = [&](int piece, int x, int y) {
            return picture.at(piece % texture.columns * cw + x, piece / texture.columns * ch + y);
        };
        auto apart = [](const unsigned char* a, const unsigned char* b) {
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(a[c] - b[c]));
            return most;
        };
        for (int a = 0; a < count; ++a)
            for (int b = 0; b < count; ++b) {
                if (a == b)
                    continue;
                if (a < b) {
                    int differing = 0, all = 0;
                    for (int y = kRim; y < ch - kRim; ++y)
                        for (int x = kRim; x < cw - kRim; ++x, ++all)
                            differing += apart(pixel(a, x, y), pixel(b, x, y)) > kClearlyOther ? 1 : 0;
                    EXPECT_GE(static_cast<double>(differing) / all, kPieceApart) << "pieces " << a << " and " << b;
                }
                // b right of a, and b under a, where b does not belong there.
                const bool rightNeighbour = b == a + 1 && b % texture.columns != 0;
                if (!rightNeighbour) {
                    double step = 0.0;
                    for (int y = kRim; y < ch - kRim; ++y)
                        step += apart(pixel(a, cw - kRim, y), pixel(b, kRim - 1, y));
                    EXPECT_GE(step / (ch - 2 * kRim), kSeamBroken) << "piece " << b << " right of piece " << a;
                }
                if (b != a + texture.columns) {
                    double step = 0.0;
                    for (int x = kRim; x < cw - kRim; ++x)
                        step += apart(pixel(a, x, ch - kRim), pixel(b, x, kRim - 1));
                    EXPECT_GE(step / (cw - 2 * kRim), kSeamBroken) << "piece " << b << " under piece " << a;
                }
            }
    }
    EXPECT_EQ(pictures, 2); // the tower's and the gallery's
}

// Every item a player picks fits an inventory slot whole: its icon (the
// cell of its sprite's texture) is no larger than the bar's slot tile, and
// no part of the drawing runs off the icon's edge (its outermost pixels
// are transparent), as the pipes' pieces once did.
TEST_F(SampleAdventureTest, EachPickedItemsIconFitsAnInventorySlotWhole)
{
    const std::map<std::string, SampleTexture> textures = sampleTextures();
    std::map<std::string, std::string> spriteTextures;
    TiXmlDocument sprites("../data/autogen/sprites.xml");
    ASSERT_TRUE(sprites.LoadFile());
    for (const TiXmlElement* e = sprites.RootElement()->FirstChildElement("sprite"); e != nullptr;
         e = e->NextSiblingElement("sprite"))
        spriteTextures[childText(e, "id")] = childText(e, "texture");
    const SampleTexture& slot = textures.at(spriteTextures.at("SPR_inventory_tile"));
    std::map<std::string, Picture> pictures;
    int icons = 0;
    for (const auto& [id, item] : mItems) {
        const std::string sprite = childText(item.element, "iconSpriteId");
        // The puzzle gallery's pieces go to their boards' trays, not the bar.
        if (childText(item.element, "pickable") != "1" || sprite.empty() || item.file.starts_with("puzzles_"))
            continue;
        SCOPED_TRACE(id + " (" + sprite + ")");
        const auto texture = textures.find(spriteTextures[sprite]);
        ASSERT_NE(texture, textures.end());
        const SampleTexture& cell = texture->second;
        EXPECT_LE(cell.cellWidth, slot.cellWidth);
        EXPECT_LE(cell.cellHeight, slot.cellHeight);
        Picture& picture = pictures[cell.file];
        if (picture.pixels == nullptr)
            picture = loadPicture(cell.file);
        ASSERT_NE(picture.pixels, nullptr) << cell.file;
        const std::string frameText = childText(item.element, "iconFrame");
        const int frame = frameText.empty() ? 0 : std::stoi(frameText);
        const int left = (frame % cell.columns) * cell.cellWidth, top = (frame / cell.columns) * cell.cellHeight;
        // Drawn: more than an edge's soft fringe.
        auto drawn = [&picture](int x, int y) { return picture.at(x, y)[3] >= 128 ? 1 : 0; };
        int edge = 0;
        for (int i = 0; i < cell.cellWidth; ++i)
            edge += drawn(left + i, top) + drawn(left + i, top + cell.cellHeight - 1);
        for (int i = 0; i < cell.cellHeight; ++i)
            edge += drawn(left, top + i) + drawn(left + cell.cellWidth - 1, top + i);
        EXPECT_EQ(edge, 0) << "opaque pixels on the icon's edge: the drawing is cut";
        ++icons;
    }
    EXPECT_GT(icons, 15);
}

// ---- the sample's scenes ------------------------------------------------------------

// Every object of a scene file, its own children included.
void collectObjects(const TiXmlElement* element, std::vector<const TiXmlElement*>* objects)
{
    for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        if (e->FirstChildElement("id") != nullptr && e->FirstChildElement("position") != nullptr)
            objects->push_back(e);
        collectObjects(e, objects);
    }
}

// A backdrop, an object the size of the screen, stands at its middle: set
// anywhere else it leaves a band of the screen bare (black).
TEST(SampleScenesTest, EveryBackdropCoversTheWholeScreen)
{
    int backdrops = 0;
    for (const auto& entry : fs::directory_iterator("../data/scenes")) {
        TiXmlDocument scene(entry.path().string());
        ASSERT_TRUE(scene.LoadFile()) << entry.path();
        std::vector<const TiXmlElement*> objects;
        collectObjects(scene.RootElement(), &objects);
        for (const TiXmlElement* object : objects) {
            if (childText(object, "size") != "1024.000 768.000")
                continue;
            ++backdrops;
            EXPECT_EQ(childText(object, "position"), "512.000 384.000")
                << entry.path().filename().string() << ": " << childText(object, "id");
        }
    }
    EXPECT_GT(backdrops, 20); // every adventure scene, menu and shade
}

} // namespace
