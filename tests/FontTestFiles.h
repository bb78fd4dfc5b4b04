#pragma once

// A small bitmap font with known metrics for the font, text and cursor
// tests: a white 64x64 sheet (texture "FontSheet", sprite "fontSheet"), the
// descriptor "fontDesc" and "data/config/fonts.xml"-style lists, written into
// a SceneTestFiles folder.
//
// Metrics (tracking 1, line spacing 1, line height 32):
//   'A' advance 10, x offset 1, y offset 2, kerning (A, V) = -2
//   'V' advance 10;  'B' advance 12;  ' ' advance 5;  'W' advance 100
//   'x' 7, '%' 11, 's' 6, 'd' 6, '0'/'1' 8, U+00E9 9, "[COLOR:/]" letters 4
// Every glyph is 4x4 texels at its own place of the sheet.

#include "ResourceManager.h"
#include "SceneTestFiles.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

struct FixtureGlyph {
    unsigned id;
    float advance;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
};

inline std::vector<FixtureGlyph> fixtureGlyphs()
{
    std::vector<FixtureGlyph> glyphs = {{'A', 10, 1, 2}, {'V', 10, 0, 2}, {'B', 12, 0, 2}, {' ', 5},
                                        {'W', 100},      {'x', 7},        {'%', 11},       {'s', 6},
                                        {'d', 6},        {'0', 8},        {'1', 8},        {0xE9, 9}};
    for (char c : std::string("[COLOR:/]F"))
        glyphs.push_back({static_cast<unsigned>(static_cast<unsigned char>(c)), 4});
    return glyphs;
}

// The descriptor text; `extra` goes inside "font" after "chars".
inline std::string fixtureDescriptor(const std::vector<FixtureGlyph>& glyphs, const std::string& info = "1,1",
                                     const std::string& extra = "", const std::string& count = "")
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\"?><font>";
    if (!info.empty())
        out << "<info face=\"Fixture\" spacing=\"" << info << "\"/>";
    out << "<common lineHeight=\"32\"/>";
    out << "<chars count=\"" << (count.empty() ? std::to_string(glyphs.size()) : count) << "\">";
    int slot = 0;
    for (const FixtureGlyph& g : glyphs) {
        out << "<char id=\"" << g.id << "\" x=\"" << (slot % 16) * 4 << "\" y=\"" << (slot / 16) * 4
            << "\" width=\"4\" height=\"4\" xoffset=\"" << g.xOffset << "\" yoffset=\"" << g.yOffset
            << "\" xadvance=\"" << g.advance << "\"/>";
        ++slot;
    }
    out << "</chars><kernings><kerning first=\"65\" second=\"86\" amount=\"-2\"/>"
        << "<kerning first=\"65\" second=\"86\" amount=\"-7\"/></kernings>" << extra << "</font>";
    return out.str();
}

// Writes the sheet, the descriptor and a font list naming it "FNT_fixture"
// (number 0) and "FNT_other" (number 1, same files); loads the resource
// table, the texture and the sprite definition. More resources may be given.
inline std::string setUpFixtureFont(SceneTestFiles& files,
                                    std::vector<std::pair<std::string, std::string>> moreResources = {},
                                    const std::string& descriptor = fixtureDescriptor(fixtureGlyphs()))
{
    files.writePng("sheet.png", 64, 64, std::vector<std::uint32_t>(64 * 64, 0xFFFFFFFFu));
    files.writeText("fixture.fnt", descriptor);
    moreResources.emplace_back("sheetImage", "sheet.png");
    moreResources.emplace_back("fontDesc", "fixture.fnt");
    ResourceManager::instance()->loadResourceList(files.resourcesXml(moreResources).c_str());
    qor::loadTextureDefinitions(
        files
            .writeText("textures.xml",
                       "<textures><texture><id>FontSheet</id><resource-id>sheetImage</resource-id><rows>1</rows>"
                       "<columns>1</columns><cell-width>64</cell-width><cell-height>64</cell-height>"
                       "<texture-width>64</texture-width><texture-height>64</texture-height></texture></textures>")
            .c_str());
    SpriteDefinitionManager::instance()->load(
        files.writeText("sprites.xml", "<sprites><sprite><id>fontSheet</id><texture>FontSheet</texture></sprite>"
                                       "</sprites>")
            .c_str());
    return files.writeText("fonts.xml",
                           "<fonts>"
                           "<font><id>FNT_fixture</id><fontResourceID>fontDesc</fontResourceID>"
                           "<fontSpriteID>fontSheet</fontSpriteID><tracking>5</tracking></font>"
                           "<font><id>FNT_other</id><fontResourceID>fontDesc</fontResourceID>"
                           "<fontSpriteID>fontSheet</fontSpriteID></font>"
                           "</fonts>");
}

inline void tearDownFixtureFont()
{
    SpriteDefinitionManager::instance()->clear();
    qor::deleteAllTextures();
    ResourceManager::instance()->clear();
}
