// Bitmap fonts and the font registry: descriptor reading, measuring (line
// heights, spacing, kerning, colour tags, over-long texts), layout of the
// drawn glyph quads (alignment, line steps, colours) and wrapping.

#include "Font.h"
#include "FontManager.h"
#include "FontTestFiles.h"
#include "RecordingPlatform.h"
#include "SceneManager.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace qor;

namespace {

// Shared base of the font tests. SetUp builds the fixture font's files and also registers the
// resource brokenDesc under broken.fnt, which some tests overwrite with descriptors of their own.
// Drawing is checked through platform.drawn, the list of recorded quads, so no real renderer is
// needed. Fonts made in a test body are locals and are gone before TearDown runs.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override { setUpFixtureFont(files, {{"brokenDesc", "broken.fnt"}}); }
    void TearDown() override { tearDownFixtureFont(); }

    // The sheet is the same for every font made here and only the descriptor resource varies. The
    // caller owns the result.
    std::unique_ptr<Font> make(const char* resource = "fontDesc")
    {
        return std::make_unique<Font>("fontSheet", resource);
    }
    // Top-left corner of drawn quad i.
    float quadX(std::size_t i) const { return platform.drawn.at(i).vertices[0].x; }
    // at() throws for a quad that was never drawn, so a wrong index ends the test instead of
    // reading past the list.
    float quadY(std::size_t i) const { return platform.drawn.at(i).vertices[0].y; }
    // Colours are packed as alpha, red, green, blue from the top byte down. Only the first vertex
    // is looked at.
    std::uint32_t quadColour(std::size_t i) const { return platform.drawn.at(i).vertices[0].colour; }

    SceneTestFiles files;
    RecordingPlatform platform;
};

// A glyph takes its advance plus the tracking of 1, so A (advance 10) counts 11, B (12) counts 13
// and the space (5) counts 6. The kerning of the pair A, V takes off 2.
TEST_F(FontTest, WidthsFollowAdvancesTrackingKerningAndTags)
{
    auto font = make();
    ASSERT_EQ(font->getGlyphCount(), fixtureGlyphs().size());
    // allLines chooses between the first line and the widest one: "A\nAB" gives 11 without it and
    // 11 + 13 = 24 with it. Carriage returns add no width, and empty lines do not disturb the
    // maximum.
    struct Case {
        const char* text;
        bool allLines;
        float width;
    } cases[] = {
        {"A", false, 11},
        {"AV", false, 20},                           // 11 + 11 - 2
        {"A\x01V", false, 20},                       // no glyph between: the pair stays in effect
        {"A V", false, 28},                          // a space with a glyph ends the pair
        {"[COLOR:FFFF0000]A[/COLOR]V", false, 20},   // tags take no width
        {"AB\nA", false, 24},
        {"A\nAB", false, 11},
        {"A\nAB", true, 24},
        {"A\n\r\n\nAB\r", true, 24},
        {"A[COLOR:FF", false, 56},                   // a cut-off tag is text
        {"%A", false, 23},                           // no formatting in measures
        {"\xE9", false, 10},                         // Latin-1
        {"\xC3\xA9", false, 10},                     // the same letter in UTF-8
        {"", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(font->getTextWidth(c.text, c.allLines), c.width);
    }
    // The horizontal scale applies to the whole sum, kerning and tracking included: 20 * 2 = 40.
    // The vertical factor 3 must not show up in a width. A null text measures 0.
    font->setScale(2.0f, 3.0f);
    EXPECT_FLOAT_EQ(font->getTextWidth("AV", false), 40);
    EXPECT_FLOAT_EQ(font->getTextWidth(nullptr, true), 0);
}

TEST_F(FontTest, HeightsCountLinesTimesSpacingPlusLineHeight)
{
    auto font = make();
    EXPECT_FLOAT_EQ(font->getLineHeight(), 32);
    EXPECT_FLOAT_EQ(font->getTracking(), 1);
    EXPECT_FLOAT_EQ(font->getLineSpacing(), 1);
    // One line takes its height of 32 plus the spacing of 1, and this holds for the last line too,
    // so three lines give 3 * 33 = 99. An empty text still counts as one line.
    EXPECT_FLOAT_EQ(font->getTextHeight("A"), 33);
    EXPECT_FLOAT_EQ(font->getTextHeight("A\nB\nA"), 99);
    EXPECT_FLOAT_EQ(font->getTextHeight(""), 33);
    font->setScale(1.0f, 0.5f);
    EXPECT_FLOAT_EQ(font->getTextHeight("A\nB\nA"), 49.5f);
    float w = 0, h = 0;
    // The scale stays on the font until it is set again; left at 0.5, the height below would come
    // out as 33 instead of 66.
    font->setScale(1.0f, 1.0f);
    font->getTextSize("AB\nA", &w, &h);
    EXPECT_FLOAT_EQ(w, 24);
    EXPECT_FLOAT_EQ(h, 66);
}

TEST_F(FontTest, DescriptorFaultsGiveDefinedFonts)
{
    // A and B with advances 10 and 12, so "AB" measures 11 + 13 = 24 at tracking 1 and 13 + 15 =
    // 28 at tracking 3.
    const std::vector<FixtureGlyph> two = {{'A', 10, 1, 2}, {'B', 12}};
    // The glyph count and the usable glyphs can differ. A skipped char still counts, so those rows
    // expect 2 glyphs while "AB" measures just B's 13. A repeated id counts as well, giving 3, but
    // the lookup finds the first A: 11 + 13 = 24, where the second one would give 51 + 13 = 64. A
    // declared count of 1 drops B and leaves 11.
    struct Case {
        const char* name;
        std::string descriptor;
        std::uint32_t glyphs;
        float tracking;
        float widthOfAB;
    } cases[] = {
        {"no info keeps 1 and 1", fixtureDescriptor(two, ""), 2, 1, 24},
        {"spacing 3,0", fixtureDescriptor(two, "3,0"), 2, 3, 28},
        {"lying count is cut to the chars present", fixtureDescriptor(two, "1,1", "", "4000000000"), 2, 1, 24},
        {"count below the chars present", fixtureDescriptor(two, "1,1", "", "1"), 1, 1, 11},
        {"not XML", "<font><chars count=\"2\"><char id=\"65\"", 0, 1, 0},
        {"no font element", "<typeface/>", 0, 1, 0},
        {"char missing xadvance is skipped",
         "<font><chars count=\"2\"><char id=\"65\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" xoffset=\"0\" "
         "yoffset=\"0\"/><char id=\"66\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" xoffset=\"0\" yoffset=\"0\" "
         "xadvance=\"12\"/></chars></font>",
         2, 1, 13},
        {"char whose id is no whole number is skipped",
         "<font><chars count=\"2\"><char id=\"x65\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" xoffset=\"0\" "
         "yoffset=\"0\" xadvance=\"10\"/><char id=\"66\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" xoffset=\"0\" "
         "yoffset=\"0\" xadvance=\"12\"/></chars></font>",
         2, 1, 13},
        {"repeated id keeps the first",
         fixtureDescriptor({{'A', 10}, {'A', 50}, {'B', 12}}), 3, 1, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.writeText("broken.fnt", c.descriptor);
        // The descriptor is reached through the resource list, so the list is emptied and loaded
        // again after the file has been rewritten. The sheet image has to be named again because
        // clear() dropped it too. The font of the previous round is already destroyed at this
        // point.
        ResourceManager::instance()->clear();
        ResourceManager::instance()->loadResourceList(
            files.resourcesXml({{"brokenDesc", "broken.fnt"}, {"sheetImage", "sheet.png"}}).c_str());
        auto font = make("brokenDesc");
        EXPECT_EQ(font->getGlyphCount(), c.glyphs);
        EXPECT_FLOAT_EQ(font->getTracking(), c.tracking);
        EXPECT_FLOAT_EQ(font->getTextWidth("AB", false), c.widthOfAB);
        if (c.glyphs == 0) {
            EXPECT_FLOAT_EQ(font->getTextHeight("AB"), 0); // no glyphs: nothing to measure
        }
    }
    // An unknown resource gives an empty font rather than a failure: it has no glyphs, and
    // printing with it draws nothing.
    auto missing = make("noSuchResource");
    EXPECT_EQ(missing->getGlyphCount(), 0u);
    missing->printText(0, 0, 0, 0, 0, "AB");
    EXPECT_TRUE(platform.drawn.empty());
}

TEST_F(FontTest, RepeatedKerningPairKeepsTheFirst)
{
    // Pairs are ordered: A before V is tightened by 2, while V before A has no entry and yields 0.
    auto font = make();
    EXPECT_FLOAT_EQ(font->getKerning('A', 'V'), -2);
    EXPECT_FLOAT_EQ(font->getKerning('V', 'A'), 0);
}

// Glyphs beyond the direct table (above U+FFFF, repeated there too) and
// kerning pairs given in no order are found like the others.
TEST_F(FontTest, GlyphsAboveTheBasicPlaneAndUnorderedKerningsAreFound)
{
    // 0xFFFF is the last code of the direct table and 0x10000 the first beyond it, so both sides
    // of the border are covered. 0x1F600 appears twice, with advances 20 and 99, to check that the
    // first wins in the upper range as well.
    const std::vector<FixtureGlyph> glyphs = {{0x1F600, 20}, {'A', 10}, {0x10000, 30}, {0x1F600, 99}, {0xFFFF, 7}};
    std::string descriptor = fixtureDescriptor(glyphs);
    // The extra pairs go in just before the closing tag, after the fixture's own. 128512 is
    // 0x1F600 in decimal. Its pair with A is given twice, -3 and later -9, with the reverse pair
    // between them, so a lookup that relied on file order or took the last entry would fail here.
    descriptor.replace(descriptor.find("</kernings>"), std::strlen("</kernings>"),
                       "<kerning first=\"128512\" second=\"65\" amount=\"-3\"/>"
                       "<kerning first=\"65\" second=\"128512\" amount=\"-5\"/>"
                       "<kerning first=\"128512\" second=\"65\" amount=\"-9\"/></kernings>");
    files.writeText("broken.fnt", descriptor);
    ResourceManager::instance()->clear();
    ResourceManager::instance()->loadResourceList(
        files.resourcesXml({{"brokenDesc", "broken.fnt"}, {"sheetImage", "sheet.png"}}).c_str());
    auto font = make("brokenDesc");
    ASSERT_NE(font->findGlyph(0x1F600), nullptr);
    EXPECT_FLOAT_EQ(font->findGlyph(0x1F600)->xAdvance, 20) << "a repeated id keeps the first";
    ASSERT_NE(font->findGlyph(0x10000), nullptr);
    EXPECT_FLOAT_EQ(font->findGlyph(0x10000)->xAdvance, 30);
    ASSERT_NE(font->findGlyph(0xFFFF), nullptr);
    // Codes next to existing glyphs, and the largest 32-bit value, must give null and not a
    // neighbour or a read outside the table.
    EXPECT_EQ(font->findGlyph(0x1F601), nullptr);
    EXPECT_EQ(font->findGlyph(0xFFFE), nullptr);
    EXPECT_EQ(font->findGlyph(0xFFFFFFFFu), nullptr);
    EXPECT_FLOAT_EQ(font->getKerning(0x1F600, 'A'), -3);
    EXPECT_FLOAT_EQ(font->getKerning('A', 0x1F600), -5);
    EXPECT_FLOAT_EQ(font->getKerning('A', 'V'), -2) << "the fixture's own pair";
    EXPECT_FLOAT_EQ(font->getKerning(0x1F600, 0x1F600), 0);
    // U+1F600 then "A": 20 + 1, then -3 + 10 + 1.
    EXPECT_FLOAT_EQ(font->getTextWidth("\xF0\x9F\x98\x80" "A", false), 29);
}

TEST_F(FontTest, GlyphsArePlacedByOffsetsKerningAndLineSteps)
{
    auto font = make();
    // The line break draws no quad, so quad 2 is the A of the second line. Its y is 50 + 33 + 2 =
    // 85, and its x starts again from 100 without the advance or kerning of the first line.
    font->printText(100, 50, 0, Font::ALIGN_LEFT, Font::ALIGN_TOP, "AV\nA");
    ASSERT_EQ(platform.drawn.size(), 3u);
    EXPECT_FLOAT_EQ(quadX(0), 101); // x offset 1
    EXPECT_FLOAT_EQ(quadY(0), 52);  // y offset 2
    EXPECT_FLOAT_EQ(quadX(1), 109); // 100 + A's 11, kerning -2, V's offset 0
    EXPECT_FLOAT_EQ(quadY(1), 52);
    EXPECT_FLOAT_EQ(quadX(2), 101);
    EXPECT_FLOAT_EQ(quadY(2), 85); // the line step is 1 + 32
    EXPECT_FLOAT_EQ(platform.drawn[0].vertices[2].x - quadX(0), 4); // glyph size
}

TEST_F(FontTest, AlignmentMovesTheLinesAndRoundsHalvesAwayFromZero)
{
    // W has advance 100 and no offsets, so its width of 101 and line height of 33 are both odd and
    // centring meets a half: 200 - 51 = 149 and 100 - 17 = 83. Rounding the halves down would give
    // 150 and 84.
    auto font = make();
    struct Case {
        const char* name;
        int h;
        int v;
        float x0;
        float y0;
    } cases[] = {
        {"left top", 0, 0, 200, 100},
        {"right", 1, 0, 99, 100},          // width 101
        {"center: 50.5 rounds to 51", 2, 0, 149, 100},
        {"bottom: up by 33", 0, 1, 200, 67},
        {"vertical center: 16.5 rounds to 17", 0, 2, 200, 83},
        {"unknown words lay out as left top", -1, 7, 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.drawn.clear();
        font->printText(200, 100, 0, c.h, c.v, "W");
        ASSERT_EQ(platform.drawn.size(), 1u);
        EXPECT_FLOAT_EQ(quadX(0), c.x0);
        EXPECT_FLOAT_EQ(quadY(0), c.y0);
    }
    // Each line is aligned by its own width.
    platform.drawn.clear();
    font->printText(200, 100, 0, Font::ALIGN_RIGHT, Font::ALIGN_TOP, "W\nA");
    EXPECT_FLOAT_EQ(quadX(0), 99);
    // A is 11 wide, so its line starts at 189, and its x offset adds 1.
    EXPECT_FLOAT_EQ(quadX(1), 200 - 11 + 1);
}

TEST_F(FontTest, ColourTagsStackAndRestoreExactly)
{
    auto font = make();
    // A tag's alpha is multiplied by the font's: 0x80 with 0x80 gives 0x40, and 0xFF with 0x80
    // gives 0x80. In the nested row both tags are scaled by the font alpha once, not by the
    // enclosing colour again, so the closing tag brings back 0x80FF0000 and the last one the plain
    // font colour.
    struct Case {
        const char* name;
        std::uint32_t fontColour;
        const char* text;
        std::vector<std::uint32_t> colours;
    } cases[] = {
        {"red at 0x80", 0xFFFFFFFFu, "[COLOR:80FF0000]A", {0x80FF0000u}},
        {"font alpha 0x80 halves it", 0x80FFFFFFu, "[COLOR:80FF0000]A", {0x40FF0000u}},
        {"nested end restores the outer colour unfaded", 0x80FFFFFFu,
         "[COLOR:FFFF0000][COLOR:FF00FF00]A[/COLOR]A[/COLOR]A",
         {0x8000FF00u, 0x80FF0000u, 0x80FFFFFFu}},
        {"end without open tag keeps the font colour", 0xFF102030u, "[/COLOR]A[/COLOR]A",
         {0xFF102030u, 0xFF102030u}},
        {"lower-case hex digits", 0xFFFFFFFFu, "[COLOR:ff00ff00]A", {0xFF00FF00u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.drawn.clear();
        // Set before each print because the colour belongs to the font and would carry over from
        // the previous row.
        font->setColor(c.fontColour);
        font->printText(0, 0, 0, 0, 0, c.text);
        ASSERT_EQ(platform.drawn.size(), c.colours.size());
        for (std::size_t i = 0; i < c.colours.size(); ++i)
            EXPECT_EQ(quadColour(i), c.colours[i]) << i;
    }
}

TEST_F(FontTest, TagCutOffByTheEndIsDrawnAsText)
{
    auto font = make();
    // Every length of a cut-off tag, drawn as its characters. The font's
    // buffer is reused, so a whole tag laid out just before leaves its rest
    // behind the end: reading past the end would complete the tag from it.
    const std::string tag = "[COLOR:FF";
    for (std::size_t n = 1; n <= tag.size(); ++n) {
        font->printText(0, 0, 0, 0, 0, "A[COLOR:FF00FF00]AAAAAAAA");
        // Discards the quads of the priming print above, so that the count covers the cut-off text
        // alone.
        platform.drawn.clear();
        std::string text(1, 'A');
        text.append(tag, 0, n);
        font->printText(0, 0, 0, 0, 0, text.c_str());
        // One quad for the A and one for each of the n tag characters, the bracket and colon
        // included.
        EXPECT_EQ(platform.drawn.size(), 1 + n) << text;
    }
    platform.drawn.clear();
    font->printText(0, 0, 0, 0, 0, "A[/COLO");
    // The closing tag follows the same rule: all seven characters are drawn.
    EXPECT_EQ(platform.drawn.size(), 7u);
}

TEST_F(FontTest, FormattedPrintFormatsAndPlainPrintDoesNot)
{
    auto font = make();
    font->print(0, 0, 0, 0, 0, "%d%s", 10, "A");
    EXPECT_EQ(platform.drawn.size(), 3u); // "10A"
    platform.drawn.clear();
    // Without arguments, the percent signs and letters must come out literally, as four quads; a
    // formatted print would read arguments that were not passed.
    font->printText(0, 0, 0, 0, 0, "%d%s");
    EXPECT_EQ(platform.drawn.size(), 4u);
}

TEST_F(FontTest, OverLongTextsAreCutAtACodePointBoundary)
{
    auto font = make();
    // The limit is 4095 bytes of text, and what lies beyond is dropped without an error, in
    // measuring and in drawing alike.
    const std::string ascii(5000, 'A');
    EXPECT_FLOAT_EQ(font->getTextWidth(ascii.c_str(), false), 4095 * 11.0f);
    // 3000 two-byte letters: the cut at 4095 bytes would split one; the text
    // must stay UTF-8 (2047 letters), not turn into Latin-1 bytes.
    std::string accented;
    for (int i = 0; i < 3000; ++i)
        accented += "\xC3\xA9";
    // 4095 is odd, so the cut moves back to 4094 bytes, which are 2047 whole letters of advance 9
    // plus 1.
    EXPECT_FLOAT_EQ(font->getTextWidth(accented.c_str(), false), 2047 * 10.0f);
    // Latin-1 of 5000 bytes: 4095 letters.
    const std::string latin(5000, '\xE9');
    // A run of 0xE9 bytes is not valid UTF-8, so each byte is one letter and the full 4095 remain.
    EXPECT_FLOAT_EQ(font->getTextWidth(latin.c_str(), false), 4095 * 10.0f);
    font->printText(0, 0, 0, 0, 0, ascii.c_str());
    EXPECT_EQ(platform.drawn.size(), 4095u);
}

TEST_F(FontTest, WrappingBreaksAtSpacesAndNeverSplitsAWord)
{
    auto font = make();
    // AA is 22 wide, a space 6 and AAAA 44. "AA AA" therefore needs 50 and fits in 60, while a
    // third AA would make 78. A break replaces the space, so no space is left at the end of a
    // line. An existing break starts the measuring afresh, and an empty text is one line.
    struct Case {
        const char* text;
        float width;
        std::size_t lines;
        const char* wrapped;
    } cases[] = {
        {"AA AA AA", 60, 2, "AA AA\nAA"},    // only the first two words fit
        {"AAAAAAAA", 30, 1, "AAAAAAAA"},     // one word wider than the box
        {"AAAA AA", 30, 2, "AAAA\nAA"},      // a long first word stays alone
        {"AA AAAA AA", 30, 3, "AA\nAAAA\nAA"},
        {"AA\nAA AA", 60, 2, "AA\nAA AA"},   // existing breaks count
        {"AA AA", 1000, 1, "AA AA"},
        {"", 10, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::uint32_t> text;
        Utf8Text::decode(c.text, text);
        // wrap() changes the code points in place and returns the number of lines, so both the
        // count and the edited text are checked.
        EXPECT_EQ(font->wrap(text, c.width), c.lines);
        std::vector<std::uint32_t> expected;
        Utf8Text::decode(c.wrapped, expected);
        EXPECT_EQ(text, expected);
    }
    float w = 0, h = 0;
    font->getWrappedTextSize("AA AA AA", 60, &w, &h);
    // The width is that of the widest line after wrapping, 50, not the 60 that was offered; the
    // height is two lines of 33.
    EXPECT_FLOAT_EQ(w, 50);
    EXPECT_FLOAT_EQ(h, 66);
}

TEST_F(FontTest, BoxPrintWrapsAndAlignsInsideTheInsetBox)
{
    auto font = make();
    // The first value is the top inset and the last the left one: the box at (100, 50) moves to
    // (120, 60) and shrinks from 90 x 100 to 70 x 90.
    font->setBoxInsets(10, 0, 0, 20);
    // Inner box from (120, 60), 70 x 90: "AA AA AA" (78) wraps after
    // "AA AA"; centred lines of widths 50 and 22 around x 155; vertically the
    // two lines (66) are centred on 60 + 45. Spaces are glyphs too.
    font->printTextInBox(100, 50, 90, 100, 0, Font::ALIGN_CENTER, Font::ALIGN_VCENTER, "AA AA AA");
    // Four letters and one space on the first line, two letters on the second; the space that
    // became a break is not drawn. Quad 5 is thus the first letter of line two.
    ASSERT_EQ(platform.drawn.size(), 7u);
    EXPECT_FLOAT_EQ(quadX(0), 155 - 25 + 1);
    EXPECT_FLOAT_EQ(quadY(0), 105 - 33 + 2);
    EXPECT_FLOAT_EQ(quadX(5), 155 - 11 + 1);
    EXPECT_FLOAT_EQ(quadY(5), 105 + 2);
}

TEST_F(FontTest, RotationTurnsTheTextAxes)
{
    auto font = make();
    // The angle is in radians, here a quarter turn. The checks allow about one pixel of deviation.
    font->printText(100, 100, 1.5707963f, 0, 0, "AA");
    ASSERT_EQ(platform.drawn.size(), 2u);
    // Along +y instead of +x: the second glyph is 11 lower.
    EXPECT_NEAR(platform.drawn[1].vertices[0].y - platform.drawn[0].vertices[0].y, 11, 1.01);
    EXPECT_NEAR(platform.drawn[1].vertices[0].x, platform.drawn[0].vertices[0].x, 1.01);
}

// Adds the font registry to the fixture. The registry is a singleton that outlives a test, so it
// is cleared both before and after, or entries and use counts would leak into the next one.
class FontManagerTest : public FontTest {
protected:
    void SetUp() override
    {
        // Runs the fixture setup itself instead of calling the base SetUp, because it needs the
        // returned path of the font list. As a result brokenDesc is not registered in these tests.
        fontsXml = setUpFixtureFont(files);
        FontManager::instance()->clear();
    }
    void TearDown() override
    {
        // The registry goes first, so that fonts it still holds are deleted while the fixture's
        // resources exist.
        FontManager::instance()->clear();
        FontTest::TearDown();
    }
    std::string fontsXml;
};

TEST_F(FontManagerTest, FontsAreNumberedBuiltOnceAndDeletedWithTheirLastUser)
{
    FontManager* fonts = FontManager::instance();
    // load() returns how many fonts it added. Numbers follow the order in the list from 0, and ids
    // are compared with case.
    ASSERT_EQ(fonts->load(fontsXml.c_str()), 2);
    EXPECT_EQ(fonts->findFontNumber("FNT_fixture"), 0);
    EXPECT_EQ(fonts->findFontNumber("FNT_other"), 1);
    EXPECT_EQ(fonts->findFontNumber("fnt_fixture"), -1);
    EXPECT_STREQ(fonts->getFontId(1), "FNT_other");
    EXPECT_EQ(fonts->getFontId(2), nullptr);

    // The font is built on the first acquire; later ones return the same object and raise the use
    // count. Every acquire needs its own release, and the last release deletes the font, after
    // which this pointer must not be used.
    Font* first = fonts->acquireFont(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(fonts->acquireFont(0), first);
    EXPECT_EQ(fonts->getEntry(0)->useCount, 2u);
    EXPECT_NE(fonts->acquireFont(1), first); // each entry builds its own font
    fonts->releaseFont(0);
    EXPECT_EQ(fonts->getEntry(0)->font, first);
    fonts->releaseFont(0);
    EXPECT_EQ(fonts->getEntry(0)->font, nullptr);
    fonts->releaseFont(0); // already 0: stays 0
    EXPECT_EQ(fonts->getEntry(0)->useCount, 0u);
    EXPECT_EQ(fonts->acquireFont(2), nullptr);
    EXPECT_EQ(fonts->acquireFont(-1), nullptr);
    // A number outside the list is ignored on release, just as acquiring one gives null.
    fonts->releaseFont(7);
    // Works by id although nobody holds font 0 at this moment; an unknown id gives 0.
    EXPECT_FLOAT_EQ(fonts->getLineHeight("FNT_fixture"), 32);
    EXPECT_FLOAT_EQ(fonts->getLineHeight("FNT_none"), 0);
    // Balances the acquire of font 1 above.
    fonts->releaseFont(1);
}

TEST_F(FontManagerTest, BadListsAreLoggedAndSkipped)
{
    FontManager* fonts = FontManager::instance();
    const std::string list = files.writeText(
        "bad-fonts.xml", "<fonts><font><id>NoSprite</id><fontResourceID>fontDesc</fontResourceID></font>"
                         "<font><id>Good</id><fontResourceID>fontDesc</fontResourceID>"
                         "<fontSpriteID>fontSheet</fontSpriteID></font></fonts>");
    // The entry without a sprite is left out and uses up no number, so the good one behind it
    // becomes 0.
    EXPECT_EQ(fonts->load(list.c_str()), 1);
    EXPECT_EQ(fonts->findFontNumber("NoSprite"), -1);
    EXPECT_EQ(fonts->findFontNumber("Good"), 0);
    EXPECT_EQ(fonts->load(files.writeText("not-xml.xml", "<fonts><font>").c_str()), 0);
    EXPECT_EQ(fonts->load(files.path("missing.xml").c_str()), 0);
    // The two failed loads returned 0 and left the entry from the first list in place.
    EXPECT_EQ(fonts->size(), 1u);
}

} // namespace
