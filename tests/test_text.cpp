// Text objects: literal and keyed texts, font lending and restoring, the
// draw family through the tint, bounds, and the "text" element.

#include "Font.h"
#include "FontManager.h"
#include "FontTestFiles.h"
#include "LanguageManager.h"
#include "RecordingPlatform.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Text.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

using namespace qor;

namespace {

// Checks text objects by driving them against a font list, a string table and a platform that
// records every quad instead of showing it. The fixture fills the font and language singletons
// before a test and empties them afterwards. Each test then sets up texts, draws them, and
// compares the recorded vertices, use counts or saved XML with worked values. The fonts are shared
// between texts, so several checks look at the font after a draw as well as at the output.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string list = setUpFixtureFont(files);
        // The font manager is a singleton that outlives each test. Tests address the fonts as
        // numbers 0 and 1, so leftover entries are dropped before the list is loaded.
        FontManager::instance()->clear();
        // A fatal failure here leaves SetUp at once and gtest skips the test body, so no test
        // indexes a font entry that was not loaded.
        ASSERT_EQ(FontManager::instance()->load(list.c_str()), 2);
        LanguageManager::instance()->clearStrings();
        LanguageManager::instance()->loadStrings(
            "<language><entry><id>TXT_hello</id><text>AB</text></entry></language>");
    }
    void TearDown() override
    {
        LanguageManager::instance()->clearStrings();
        FontManager::instance()->clear();
        tearDownFixtureFont();
    }
    // Parses the XML and feeds its root element to a new text. The XML needs a root element, since
    // RootElement() is null otherwise. The document dies on return, so callers examine the text
    // after its source is gone.
    std::unique_ptr<Text> loadText(const std::string& xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        auto text = std::make_unique<Text>();
        text->load(doc.RootElement());
        return text;
    }
    // Call this only while some text holds font 0: the entry's font pointer is null once its last
    // user has let go.
    Font* fixtureFont() const { return FontManager::instance()->getEntry(0)->font; }

    SceneTestFiles files;
    // Destroyed after TearDown has run, so the platform still exists while the fonts are being
    // cleared.
    RecordingPlatform platform;
};

TEST_F(TextTest, LiteralKeyedAndConvertedTexts)
{
    Text text;
    text.setText("\xE9t\xE9"); // Latin-1
    // Each Latin-1 byte E9 becomes the two UTF-8 bytes C3 A9. The letter t also ends the hex
    // escape before it, as it is no hex digit.
    EXPECT_STREQ(text.getText(), "\xC3\xA9t\xC3\xA9");
    text.setText(nullptr);
    EXPECT_STREQ(text.getText(), "");
    // False means the string is a key to look up, true means it is the text itself. A key that is
    // not in the table shows as its own name in angle brackets.
    text.setTextSource("TXT_hello", false);
    EXPECT_STREQ(text.getText(), "AB");
    EXPECT_EQ(text.getTextTag(), "TXT_hello");
    text.setTextSource("TXT_missing", false);
    EXPECT_STREQ(text.getText(), "<TXT_missing>");
    // A language change shows after refreshText.
    text.setTextSource("TXT_hello", false);
    LanguageManager::instance()->clearStrings();
    LanguageManager::instance()->loadStrings("<language><entry><id>TXT_hello</id><text>VA</text></entry></language>");
    // The text keeps the string it looked up earlier, so reloading the table alone changes nothing
    // on it.
    EXPECT_STREQ(text.getText(), "AB");
    text.refreshText();
    EXPECT_STREQ(text.getText(), "VA");

    // Through a scene: the scene manager's refresh reaches its texts.
    Scene scene;
    auto* shown = new Text();
    shown->setTextSource("TXT_hello", false);
    scene.add(shown, 1);
    // The manager is given the address of a scene on this test's stack, so the scene has to be
    // removed before the test returns. The checks in between are non-fatal, so the removal is
    // reached even when one fails.
    SceneManager::instance()->add(&scene, 1);
    LanguageManager::instance()->clearStrings();
    LanguageManager::instance()->loadStrings("<language><entry><id>TXT_hello</id><text>NEW</text></entry></language>");
    SceneManager::instance()->refreshTexts();
    EXPECT_STREQ(shown->getText(), "NEW");
    SceneManager::instance()->remove(&scene);

    // Switching to literal drops the key: the same characters are now shown as they stand and the
    // tag is empty.
    text.setTextSource("TXT_hello", true);
    EXPECT_STREQ(text.getText(), "TXT_hello");
    EXPECT_TRUE(text.getTextTag().empty());
}

TEST_F(TextTest, FontIsHeldOncePerTextAndGivenBack)
{
    FontManager* fonts = FontManager::instance();
    {
        Text a;
        a.setFontByName("FNT_fixture");
        ASSERT_TRUE(a.hasFont());
        EXPECT_EQ(a.getFontNumber(), 0);
        EXPECT_EQ(fonts->getEntry(0)->useCount, 1u);
        a.setFont(0); // the same number changes nothing
        EXPECT_EQ(fonts->getEntry(0)->useCount, 1u);
        // The text takes the font's settings.
        EXPECT_FLOAT_EQ(a.getTracking(), 1);
        EXPECT_FLOAT_EQ(a.getSpacing(), 1);
        // An unknown name still gives up the font held so far. That was the only use of entry 0,
        // so its font pointer goes back to null.
        a.setFontByName("FNT_unknown");
        EXPECT_FALSE(a.hasFont());
        EXPECT_EQ(a.getFontNumber(), -1);
        EXPECT_EQ(fonts->getEntry(0)->font, nullptr);
        a.setFont(1);
        EXPECT_EQ(fonts->getEntry(1)->useCount, 1u);
    }
    // The text's destructor at the end of the inner scope returned the font, taking the count from
    // 1 to 0.
    EXPECT_EQ(fonts->getEntry(1)->useCount, 0u);
    EXPECT_EQ(fonts->getEntry(1)->font, nullptr);
}

TEST_F(TextTest, DrawLendsSettingsTintsAndRestoresTheSharedFont)
{
    Text red;
    Text big;
    red.setFont(0);
    big.setFont(0);
    Font* font = fixtureFont();
    red.setColor(0xFFFF0000u);
    red.setHorizontalAlignment(0);
    red.setVerticalAlignment(0);
    red.setTextScale(1, 1);
    big.setTextScale(2, 2);
    big.setScale(1.5f, 1.0f);
    big.setHorizontalAlignment(0);
    big.setVerticalAlignment(0);
    big.setTracking(3);
    // 7 matches neither text's scale, so it would show up in the measured distances if a draw used
    // the font's own scale.
    font->setScale(7, 7); // the font's own values come back after each draw

    red.drawTextInPlace("AV");
    ASSERT_EQ(platform.drawn.size(), 2u);
    for (const RenderQuad& q : platform.drawn)
        EXPECT_EQ(q.vertices[0].colour, 0xFFFF0000u); // the text colour, as a tint
    // With the font's tracking of 1, the sum used for the big text below gives (10 - 1 + 1) * 1 +
    // (-2) * 1 = 8.
    EXPECT_FLOAT_EQ(platform.drawn[1].vertices[0].x - platform.drawn[0].vertices[0].x, 8); // scale 1, tracking 0
    EXPECT_FLOAT_EQ(font->getScaleX(), 7);
    // The font's own colour is white although the quads were red, and the scene tint is white
    // again too, so the next text drawn does not turn red.
    EXPECT_EQ(font->getColor(), 0xFFFFFFFFu);
    EXPECT_EQ(SceneManager::instance()->getTint(), 0xFFFFFFFFu);

    // The recording grows with every draw, so it is emptied to let the indexes start at 0 again.
    platform.drawn.clear();
    big.drawTextInPlace("AV");
    ASSERT_EQ(platform.drawn.size(), 2u);
    EXPECT_EQ(platform.drawn[0].vertices[0].colour, 0xFFFFFFFFu);
    // x scale 2 x 1.5 = 3: (10 - 1 + 3) * 3 + (-2) * 3 = 30
    EXPECT_FLOAT_EQ(platform.drawn[1].vertices[0].x - platform.drawn[0].vertices[0].x, 30);
    EXPECT_FLOAT_EQ(platform.drawn[0].vertices[2].x - platform.drawn[0].vertices[0].x, 12); // glyph 4 wide, x3
    EXPECT_FLOAT_EQ(font->getScaleX(), 7);
    EXPECT_FLOAT_EQ(font->getTracking(), 1);

    platform.drawn.clear();
    big.setVisible(false);
    big.drawTextInPlace("AV");
    Text fontless;
    fontless.drawTextInPlace("AV");
    EXPECT_TRUE(platform.drawn.empty());
    EXPECT_FLOAT_EQ(fontless.getTextWidth(true), 0);
}

TEST_F(TextTest, PercentSignsAreDrawnNotInterpreted)
{
    Text text;
    text.setFont(0);
    text.setText("A%sA%d");
    text.render();
    EXPECT_EQ(platform.drawn.size(), 6u);
    // Six characters give six quads, and the widths add up to 60. Had %s or %d been taken as a
    // format, both the count and the width would differ.
    EXPECT_FLOAT_EQ(text.getTextWidth(false), 11 + 12 + 7 + 11 + 12 + 7 - 0.0f);
}

TEST_F(TextTest, WrappedCentredTextIsLaidOutInItsHotspotBox)
{
    Text text;
    text.setFont(0);
    text.setWrap(true);
    text.setHotspot(0.5f, 0.5f);
    text.setSize(200, 100);
    text.setPosition(400, 300);
    text.setText("AB");
    text.render();
    ASSERT_EQ(platform.drawn.size(), 2u);
    // Box (300, 250)-(500, 350): centre 400, 300; "AB" is 24 wide, 33 high.
    EXPECT_FLOAT_EQ(platform.drawn[0].vertices[0].x, 400 - 12 + 1);
    // Half of 33 is 16.5, which would put the top at 283.5; the expected line starts on the whole
    // pixel 283, and the glyph sits 2 below it.
    EXPECT_FLOAT_EQ(platform.drawn[0].vertices[0].y, 300 - 17 + 2);
    // drawInRect takes the size as given (absolute), ignoring the scale.
    platform.drawn.clear();
    text.setScale(2, 2);
    text.drawInRect(0, 0, 200, 100);
    // The hotspot moves the left edge to -100 and the centre is 100 further on. The doubled text
    // is 48 wide, so it starts 24 to the left, and the glyph's offset of 1 doubles to 2: x is -22.
    EXPECT_FLOAT_EQ(platform.drawn[0].vertices[0].x, 0 - 100 + 100 - 24 + 2);
}

// A text keeps its laid-out line widths between frames; every change that
// moves the lines lays it out again: each step draws where a fresh text with
// the same settings draws.
TEST_F(TextTest, KeptLayoutFollowsTextFontScaleTrackingAndBox)
{
    // The changes are lambdas without captures, which convert to plain function pointers and can
    // be replayed on another text.
    struct Step {
        const char* name;
        void (*change)(Text&);
    };
    // The steps add up, each acting on the state the earlier ones left. "AVA" and "AAA" have equal
    // lengths, so a layout kept by length alone would fail there, and the narrower box comes last
    // because it needs wrapping switched on.
    const Step steps[] = {
        {"first draw", [](Text&) {}},
        {"same again", [](Text&) {}},
        {"longer text", [](Text& t) { t.setText("AVA\nA"); }},
        {"same length, other glyphs", [](Text& t) { t.setText("AAA\nA"); }},
        {"other font", [](Text& t) { t.setFont(1); }},
        {"font back", [](Text& t) { t.setFont(0); }},
        {"text scale", [](Text& t) { t.setTextScale(2, 1); }},
        {"object scale", [](Text& t) { t.setScale(0.5f, 1); }},
        {"tracking", [](Text& t) { t.setTracking(3); }},
        {"wrapped in a box", [](Text& t) { t.setWrap(true); }},
        {"narrower box", [](Text& t) { t.setSize(20, 100); }},
    };
    auto settle = [](Text& t) {
        t.setHorizontalAlignment(Font::ALIGN_CENTER);
        t.setVerticalAlignment(Font::ALIGN_TOP);
        t.setPosition(300, 200);
        t.setSize(200, 100);
    };
    Text kept;
    settle(kept);
    kept.setFont(0);
    kept.setText("AV\nA");
    std::vector<void (*)(Text&)> applied;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(kept);
        applied.push_back(step.change);
        platform.drawn.clear();
        kept.render();
        // Copied, because drawing the fresh text clears and refills the same recording.
        const std::vector<RenderQuad> seen = platform.drawn;

        Text fresh;
        settle(fresh);
        fresh.setFont(0);
        fresh.setText("AV\nA");
        // Replayed in the original order, since order matters: setFont, for one, takes over the
        // font's tracking and spacing.
        for (auto change : applied)
            change(fresh);
        platform.drawn.clear();
        fresh.render();
        ASSERT_EQ(seen.size(), platform.drawn.size());
        // Two empty recordings would agree without comparing a single glyph.
        ASSERT_FALSE(seen.empty());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_FLOAT_EQ(seen[i].vertices[0].x, platform.drawn[i].vertices[0].x) << "glyph " << i;
            EXPECT_FLOAT_EQ(seen[i].vertices[0].y, platform.drawn[i].vertices[0].y) << "glyph " << i;
        }
    }
}

TEST_F(TextTest, BoundsGrowTowardsTheAlignment)
{
    Text text;
    text.setFont(0);
    text.setText("A\nA\nA"); // 11 x 99
    text.setHotspot(0, 0);
    text.setPosition(100, 200);
    text.setSize(50, 40);
    // For h and v, 0 is left or top, 1 is right or bottom and 2 is centred. The box runs from
    // (100, 200) to (150, 240), so the centred case spreads 5.5 either side of 125 and 49.5 either
    // side of 220, beyond the box's height.
    struct Case {
        int h;
        int v;
        Rect expected;
    } cases[] = {
        {0, 0, {100, 200, 111, 299, true}},          // left top: grows right and down
        {1, 1, {139, 141, 150, 240, true}},          // right bottom: grows left and up
        {2, 2, {119.5f, 170.5f, 130.5f, 269.5f, true}},
    };
    for (const Case& c : cases) {
        text.setHorizontalAlignment(c.h);
        text.setVerticalAlignment(c.v);
        Rect r;
        text.getBounds(&r);
        EXPECT_TRUE(r.valid);
        EXPECT_FLOAT_EQ(r.left, c.expected.left) << c.h;
        EXPECT_FLOAT_EQ(r.top, c.expected.top) << c.v;
        EXPECT_FLOAT_EQ(r.right, c.expected.right) << c.h;
        EXPECT_FLOAT_EQ(r.bottom, c.expected.bottom) << c.v;
    }
}

TEST_F(TextTest, ElementReadsInOrderAndSavesEveryChild)
{
    // Without "wrap" an element wraps; "font" replaces the render properties
    // just read; "color" after it wins.
    auto text = loadText("<text><id>label</id><position>10 20</position><size>100 50</size>"
                         "<source-blend-factor>ONE</source-blend-factor>"
                         "<literal>0</literal><text>TXT_hello</text><font>FNT_fixture</font><color>0x80FF0000</color>"
                         "<horizontal-alignment>right</horizontal-alignment>"
                         "<vertical-alignment>Bottom</vertical-alignment><text-scale>2 3</text-scale>"
                         "<spacing>4</spacing><tracking>5</tracking></text>");
    EXPECT_TRUE(text->getWrap());
    EXPECT_FALSE(text->isLiteral());
    EXPECT_EQ(text->getTextTag(), "TXT_hello");
    EXPECT_STREQ(text->getText(), "AB");
    EXPECT_EQ(text->getSourceBlendFactor(), 5); // the font's
    EXPECT_EQ(text->getColor(), 0x80FF0000u);
    EXPECT_EQ(text->getHorizontalAlignment(), 1);
    EXPECT_EQ(text->getVerticalAlignment(), -1); // case-sensitive
    EXPECT_FLOAT_EQ(text->getTextScaleY(), 3);
    EXPECT_FLOAT_EQ(text->getSpacing(), 4);
    EXPECT_FLOAT_EQ(text->getTracking(), 5);
    EXPECT_FLOAT_EQ(text->getHeight(), 32);

    // The element starts under another name to show that save renames it.
    TiXmlElement saved("x");
    text->save(&saved);
    EXPECT_STREQ(saved.Value(), "text");
    // Gives an empty string both for a missing child and for one without text, which is why the
    // vertical alignment is also checked for being there.
    auto child = [&](const char* name) {
        const TiXmlElement* e = saved.FirstChildElement(name);
        return std::string(e != nullptr && e->GetText() != nullptr ? e->GetText() : "");
    };
    EXPECT_EQ(child("literal"), "0");
    EXPECT_EQ(child("text-tag"), "TXT_hello");
    // The looked-up string is saved here, while the key goes into its own child.
    EXPECT_EQ(child("text"), "AB");
    EXPECT_EQ(child("wrap"), "1");
    EXPECT_EQ(child("font"), "FNT_fixture");
    EXPECT_EQ(child("color"), "0x80ff0000");
    EXPECT_EQ(child("horizontal-alignment"), "right");
    EXPECT_NE(saved.FirstChildElement("vertical-alignment"), nullptr);
    EXPECT_EQ(child("vertical-alignment"), "");
    EXPECT_EQ(child("text-scale"), "2.000 3.000");

    // Without a "literal" child the text counts as literal, so %d stays as written, while the
    // Latin-1 byte is still converted. The unknown font name leaves the text without a font.
    auto again = loadText("<text><wrap>0</wrap><text>%d \xE9</text><font>FNT_none</font></text>");
    EXPECT_FALSE(again->getWrap());
    EXPECT_TRUE(again->isLiteral());
    EXPECT_STREQ(again->getText(), "%d \xC3\xA9");
    EXPECT_FALSE(again->hasFont());
    Text made;
    EXPECT_FALSE(made.getWrap()); // a text made in code does not wrap
    EXPECT_EQ(made.getHorizontalAlignment(), 2);
}

} // namespace
