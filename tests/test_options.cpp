/*
 * Checks what the game reads at start-up: options by group and key, language tables with their
 * texts, and the application settings. The option, language and resource stores are singletons
 * shared by the tests, so the two fixtures empty them before a test runs, while settings tests
 * build their own objects. Tests that load files from the fixture install first enter its folder,
 * because the paths are relative. The log is shared too: takeLogLines hands over the lines
 * gathered so far and drops them, so a test that counts lines has to drain it before the step it
 * measures.
 */
#include "ApplicationSettings.h"
#include "GlobalOptions.h"
#include "InstallFixture.h"
#include "LanguageManager.h"
#include "ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Clears the shared store on both sides of a test, because setValue and load add to what is there
// and an existing key keeps its old value. Without the clear, a value left by an earlier test
// would win over the one the next test sets.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override { GlobalOptions::instance()->clear(); }
    void TearDown() override { GlobalOptions::instance()->clear(); }
    // As a member it takes effect in the fixture's construction, before SetUp, and lasts until
    // after TearDown, so load() without a path finds the fixture's file during the whole test.
    ScopedWorkingDirectory cwd{fixtureInstall()};
};

// Reads the default options file once and then looks up one row per rule. A value is the element's
// text exactly as written, spaces and line break included, so turning it into a number is left to
// the reader.
TEST_F(OptionsTest, FixtureOptionsByGroupAndKey)
{
    GlobalOptions* options = GlobalOptions::instance();
    ASSERT_TRUE(options->load());
    struct Row {
        const char* group;
        const char* key;
        const char* value; // null: missing
    };
    // Groups and keys match by exact letter case: "mgskiptime" holds 7 beside the 120 of
    // "MGSkipTime", and the group "puzzleadventure" finds nothing. A key is looked for in its own
    // group, so "MGSkipTime" asked of "SplashScreen" is null, and a null group is answered with
    // null.
    const Row rows[] = {
        {"PuzzleAdventure", "InventoryFrame", "FRM_inventory"},  // first of two group elements wins
        {"PuzzleAdventure", "HintFrame", "FRM_hint"},            // the second group element adds
        {"PuzzleAdventure", "InventoryTile", "0"},
        {"PuzzleAdventure", "HintRechargeTime", "  30.5\n        "}, // kept as written
        {"PuzzleAdventure", "MGSkipTime", "120"},                // first of a repeated key
        {"PuzzleAdventure", "mgskiptime", "7"},                  // another key
        {"PuzzleAdventure", "InventoryBoardTile", nullptr},      // empty element
        {"PuzzleAdventure", "HintChangeCallback", nullptr},      // comment before the text
        {"PuzzleAdventure", "ShowSingularGroupsText", "true"},
        {"SplashScreen", "Number", "2"},
        {"SplashScreen", "Duration", "3.0"},
        {"puzzleadventure", "MGSkipTime", nullptr},
        {"SplashScreen", "MGSkipTime", nullptr},
        {"NoGroup", "Number", nullptr},
        {nullptr, "Number", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.group ? row.group : "(null)") << "/" << row.key);
        const char* value = options->getValue(row.group, row.key);
        // A missing option has to be a null pointer and not an empty string, so the two outcomes
        // need different checks.
        if (row.value)
            EXPECT_STREQ(value, row.value);
        else
            EXPECT_EQ(value, nullptr);
    }
    // The two "PuzzleAdventure" elements count as one group, and "SplashScreen" is the second. The
    // count comes after the lookups, so it also shows that asking for "NoGroup" did not create it.
    EXPECT_EQ(options->groupCount(), 2u);
}

// The text has two top-level elements with the same group and key inside. Reading "right" shows
// that the loader passed over the first element instead of taking it as the root.
TEST_F(OptionsTest, RootFoundAsALaterSiblingAndMissingFileLeavesTheStoreEmpty)
{
    TempFolder temp;
    const std::string path = (temp.path() / "options.xml").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before load opens it.
    std::ofstream(path) << "<Notes><Group><Key>wrong</Key></Group></Notes>"
                           "<Globals><Group><Key>right</Key></Group></Globals>";
    GlobalOptions* options = GlobalOptions::instance();
    EXPECT_TRUE(options->load(path.c_str()));
    EXPECT_STREQ(options->getValue("Group", "Key"), "right");

    // The earlier load left "right" in the store. Clearing it first lets the zero count below show
    // that a failed load adds no group.
    options->clear();
    EXPECT_FALSE(options->load("data/config/nothere.xml"));
    EXPECT_EQ(options->groupCount(), 0u);
    EXPECT_EQ(options->getValue("Group", "Key"), nullptr);
}

// The first value set for a key stays and a later one is dropped, the same rule as for a key
// repeated in the file. Replacing a value therefore takes a clear() first. A key in other letter
// case is a separate entry.
TEST_F(OptionsTest, SetValueKeepsAnExistingKey)
{
    GlobalOptions* options = GlobalOptions::instance();
    options->setValue("G", "K", "first");
    options->setValue("G", "K", "second");
    options->setValue("G", "k", "lower");
    EXPECT_STREQ(options->getValue("G", "K"), "first");
    EXPECT_STREQ(options->getValue("G", "k"), "lower");
}

// Number options read with the shared forms: a missing one is quiet unless
// required, an unreadable one is always said with its group, key and value,
// and either leaves the value as it was; one with text after its number is
// read, with one warning naming the group, key, value and file.
TEST_F(OptionsTest, NumberOptionsAreReadOrSaidWhyNot)
{
    GlobalOptions* options = GlobalOptions::instance();
    // Options are stored as text, so numbers are set as strings here and are parsed when
    // readNumber asks for them.
    options->setValue("G", "int", "-12");
    options->setValue("G", "uint", "7");
    options->setValue("G", "float", "12");
    options->setValue("G", "bad", "fast");
    options->setValue("G", "loose", "12px");
    // Drops lines logged before this point, so that the first case counts its own lines alone.
    takeLogLines();
    struct Case {
        const char* key;
        bool required;
        bool read;
        const char* logged; // a part of the one line, or null for none
    };
    // "missing" appears twice, because the required flag alone decides whether it logs. "bad" logs
    // even when it is not required. "loose" still succeeds: "12px" gives 12, and the expected text
    // starts with WARN to fix the level as a warning.
    const Case cases[] = {
        {"int", true, true, nullptr},         {"uint", true, true, nullptr},
        {"float", false, true, nullptr},      {"missing", false, false, nullptr},
        {"missing", true, false, "Option missing, group: G, key: missing"},
        {"bad", false, false, "Option unreadable, group: G, key: bad, value: \"fast\""},
        {"loose", false, true,
         "WARN - QOR_Logger - Option read as sscanf reads it, group: G, key: loose, value: \"12px\", read as 12, "
         "the text after it ignored, file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.required ? " required" : ""));
        // No case yields 99, so finding it afterwards means the output was left untouched.
        std::int32_t i = 99;
        std::uint32_t u = 99;
        float f = 99.0f;
        const std::string key = c.key;
        bool read = false;
        // The pointer's type picks the overload. Apart from "uint" and "float", the keys go
        // through the signed integer form, which is why the checks after a failed read look at i.
        if (key == "uint")
            read = GlobalOptions::readNumber("G", c.key, &u, c.required);
        else if (key == "float")
            read = GlobalOptions::readNumber("G", c.key, &f, c.required);
        else
            read = GlobalOptions::readNumber("G", c.key, &i, c.required);
        EXPECT_EQ(read, c.read);
        const std::vector<std::string> lines = takeLogLines();
        if (c.logged == nullptr) {
            // The streamed part is evaluated when the check fails, so front() is not called on an
            // empty vector.
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            // An ASSERT, because lines[0] below must not be touched when nothing was logged.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        }
        if (!read) {
            EXPECT_EQ(i, 99);
        } else if (key == "loose") {
            EXPECT_EQ(i, 12);
        }
    }
    // The loop compared the return values of the three good options but not their numbers, so
    // these are checked here from fresh variables. 12 is exact as a float, so plain equality is
    // enough.
    std::int32_t i = 0;
    std::uint32_t u = 0;
    float f = 0.0f;
    EXPECT_TRUE(GlobalOptions::readNumber("G", "int", &i, true) && i == -12);
    EXPECT_TRUE(GlobalOptions::readNumber("G", "uint", &u, true) && u == 7u);
    EXPECT_TRUE(GlobalOptions::readNumber("G", "float", &f, true) && f == 12.0f);
}

// Prepares the resource list that the language tables are found through. Since loadLanguages and
// loadCurrentLanguage are left to the tests, a test can also work with texts of its own.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resource list is loaded before a test asks for languages, since the tables are named
        // by resource id. If the ASSERT fails, the test body is skipped, so no test runs with the
        // null languages pointer.
        ResourceManager::instance()->clear();
        ASSERT_TRUE(ResourceManager::instance()->loadResourceList());
        languages = LanguageManager::instance();
        languages->reset();
    }
    void TearDown() override { ResourceManager::instance()->clear(); }

    ScopedWorkingDirectory cwd{fixtureInstall()};
    LanguageManager* languages = nullptr;
};

// Follows the whole path: the language list gives each variant a set of resources, loading the
// current variant reads those tables, and then texts and text sets are looked up.
TEST_F(LanguageTest, FixtureInstallLoadsEnglishUSOnce)
{
    ASSERT_TRUE(languages->loadLanguages());
    struct Row {
        const char* variant;
        std::set<std::string> resources;
    };
    // "PortuguesePT" is a known variant without resources, so it gives an empty set, whereas an
    // unknown name or a plain language name gives null. The sets compare by content, so the order
    // of entries in the list file does not matter here.
    const Row rows[] = {
        {"EnglishUS", {"STR_common", "STR_missing_file", "STR_us"}}, // "English" adds to both
        {"EnglishUK", {"STR_common", "STR_uk"}},
        {"FrenchFR", {"STR_fr"}},
        {"FrenchCAN", {"STR_fr"}},
        {"PortugueseBR", {"STR_br"}},
        {"PortuguesePT", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.variant);
        const std::set<std::string>* resources = languages->variantResources(row.variant);
        ASSERT_NE(resources, nullptr);
        EXPECT_EQ(*resources, row.resources);
    }
    EXPECT_EQ(languages->variantResources("English"), nullptr); // a language, not a variant
    EXPECT_EQ(languages->variantResources("Klingon"), nullptr);

    // No variant was chosen before this call, so this also fixes "EnglishUS" as the one used by
    // default.
    languages->loadCurrentLanguage();
    EXPECT_STREQ(languages->currentVariantName(), "EnglishUS");
    // The missing file is skipped; the other two tables load.
    EXPECT_EQ(languages->tablesLoaded(), 2u);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "String table not loaded, resource: STR_missing_file"));
    // Loading again must not count the tables twice, so the number stays at 2.
    languages->loadCurrentLanguage();
    EXPECT_EQ(languages->tablesLoaded(), 2u);
    // Each table was released after reading.
    EXPECT_EQ(ResourceManager::instance()->referenceCount("STR_us"), 0);
    EXPECT_FALSE(ResourceManager::instance()->isLoaded("STR_us"));

    struct Text {
        const char* key;
        const char* text;
    };
    // These lookups run after the tables were released, so the manager has to hold the strings
    // itself. The table read first wins for a shared key. An unknown key, or one without a text,
    // comes back in angle brackets, so a gap shows on screen instead of failing.
    const Text texts[] = {
        {"TXT_play", "Play"},
        {"TXT_shared", "from common"},          // STR_common sorts before STR_us
        {"TXT_color", "Color"},                 // the UK table is never loaded
        {"TXT_uk_only", "<TXT_uk_only>"},
        {"TXT_lines", "first\nsecond\\tkept"},  // only backslash-n is unescaped
        {"TXT_amp", "Salt & pepper"},
        {"TXT_no_text", "<TXT_no_text>"},
        {"txt_play", "<txt_play>"},
        {"", "<>"},
    };
    for (const Text& t : texts)
        EXPECT_STREQ(languages->getText(t.key), t.text) << t.key;

    const std::vector<std::string>* menu = languages->findSet("SET_menu");
    ASSERT_NE(menu, nullptr);
    // The vector sits in its own parentheses because the macro would otherwise split its arguments
    // at the comma inside the braces.
    EXPECT_EQ(*menu, (std::vector<std::string>{"Play", "Quit"})); // unknown entry skipped
    const std::vector<std::string>* us = languages->findSet("SET_us");
    ASSERT_NE(us, nullptr);
    EXPECT_EQ(*us, (std::vector<std::string>{"Color", "Play"}));
}

// Uses texts of its own in place of the fixture's. The values are handed out to the distinct
// indexes of the "d" and "s" placeholders in rising order, not to the places where they appear.
TEST_F(LanguageTest, FormatTextBindsValuesByIndex)
{
    languages->clearStrings();
    languages->loadStrings(R"(<language>
        <entry><id>progress</id><text>{d1} of {d2}</text></entry>
        <entry><id>reversed</id><text>{d2} of {d1}</text></entry>
        <entry><id>found</id><text>{s1}: {d2}</text></entry>
        <entry><id>gap</id><text>[{s3}|{d1}]</text></entry>
        <entry><id>twice</id><text>{s1} and {s1}</text></entry>
        <entry><id>open</id><text>{d1} left {s2</text></entry>
        <entry><id>bad</id><text>a{d0}b{dx}c{q1}d{}e</text></entry>
        <entry><id>literal</id><text>{d0} stays {x}</text></entry>
        <entry><id>plain</id><text>No placeholders</text></entry>
        <entry><id>big</id><text>{d1}/{d2}</text></entry>
        <entry><id>skips</id><text>{s1}{q2}, {d3}</text></entry>
    </language>)");

    struct Case {
        const char* key;
        // Integers, C strings and std::string values convert to TextArg, so one row can mix them.
        std::vector<TextArg> args;
        const char* expected;
    };
    // "gap" uses indexes 1 and 3, so 4 goes to index 1 and "third" to index 3, giving "[third|4]".
    // In "skips" the part {q2} claims no value, so 2 goes to index 3. "bad" loses its four
    // bracketed parts, while "literal", without an index of 1 or more, comes back whole. The
    // lowest int is written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {"progress", {3, 7}, "3 of 7"},
        {"reversed", {3, 7}, "7 of 3"},
        {"found", {"Keys", 5}, "Keys: 5"},
        {"found", {std::string("Keys"), -5}, "Keys: -5"},
        {"gap", {4, "third"}, "[third|4]"},     // one value per index used, in index order
        {"gap", {4}, "[|4]"},                   // no value left for index 3
        {"gap", {4, "third", "spare"}, "[third|4]"},
        {"twice", {"x"}, "x and x"},
        {"progress", {}, " of "},
        {"progress", {"x", 2}, "x of 2"},       // values print as what they are
        {"open", {9, "never"}, "9 left {s2"},   // "{" without "}" stays literal
        {"bad", {1}, "abcde"},                  // indexes below 1, and letters other than d or s
        {"skips", {"a", 2}, "a, 2"},            // the other letter at 2 takes no value
        {"literal", {1, 2}, "{d0} stays {x}"},  // no index of 1 or more: unchanged
        {"plain", {1}, "No placeholders"},
        {"big", {2147483647, -2147483647 - 1}, "2147483647/-2147483648"},
        {"missing", {1}, "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(languages->formatText(c.key, c.args.data(), c.args.size()), c.expected);
    }
    // The same call with a braced list in place of a pointer and a count.
    EXPECT_EQ(languages->formatText("found", {"Gems", 12}), "Gems: 12");
    // A null pointer counts as no values whatever the count says, so both places are left empty,
    // as in the case with an empty list.
    EXPECT_EQ(languages->formatText("progress", nullptr, 5), " of ");
}

// The known variants do not come from the list file: after the failed load "JapaneseJP" still
// accepts a resource and "Klingon" is still refused.
TEST_F(LanguageTest, NoTablesWithoutALanguageList)
{
    languages->clearStrings();
    EXPECT_FALSE(languages->loadLanguages("data/config/nothere.xml"));
    EXPECT_STREQ(languages->getText("TXT_anything"), "<TXT_anything>");
    EXPECT_FALSE(languages->addLanguageResource("Klingon", "STR_x"));
    EXPECT_TRUE(languages->addLanguageResource("JapaneseJP", "STR_jp"));
    EXPECT_EQ(*languages->variantResources("JapaneseJP"), std::set<std::string>{"STR_jp"});
}

// A text with every required key, to remove one at a time.
const char* const kRequired[] = {"ScreenWidth", "ScreenHeight", "ScreenBPP",
                                 "ApplicationWidth", "ApplicationHeight", "FPS"};

// Builds a settings text in which skip names a key to leave out and bad names a key that gets
// "wide" instead of a number. A name that matches no required key changes nothing. The common
// value 640 passes for all six keys, including FPS, whose upper limit is 1000. The extra text goes
// last, inside the section.
std::string settingsText(const std::string& skip, const std::string& extra, const std::string& bad = "")
{
    std::string text = "<?xml version=\"1.0\"?><ApplicationConfig>";
    for (const char* key : kRequired) {
        if (skip == key)
            continue;
        text += std::string("<") + key + ">" + (bad == key ? "wide" : "640") + "</" + key + ">";
    }
    return text + extra + "</ApplicationConfig>";
}

// Loads the fixture's settings file and compares the fields one by one. A key absent from the file
// leaves the default in its field, and a few switches are overruled after reading whatever the
// file says.
TEST(ApplicationSettingsTest, FixtureSettings)
{
    ScopedWorkingDirectory cwd{fixtureInstall()};
    qor::ApplicationSettings settings;
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.applicationTitle, "Fixture Quest");
    EXPECT_EQ(settings.icon, "101");
    EXPECT_EQ(settings.screenWidth, 1280);
    EXPECT_EQ(settings.screenHeight, 720);
    EXPECT_EQ(settings.screenBPP, 32);
    EXPECT_EQ(settings.applicationWidth, 1024);
    EXPECT_EQ(settings.applicationHeight, 768);
    EXPECT_EQ(settings.fps, 60);
    EXPECT_FALSE(settings.allowWindowedModeOnLowerDesktopResolution);
    EXPECT_FALSE(settings.windowed);             // read, then replaced
    EXPECT_EQ(settings.loadingScene, "SCN_fixture_loading");
    EXPECT_FALSE(settings.recordGame);
    EXPECT_EQ(settings.recordFilename, "fixture.rec");
    EXPECT_FLOAT_EQ(settings.recordLogInterval, 2.5f);
    EXPECT_FALSE(settings.playbackGame);
    EXPECT_EQ(settings.playbackFilename, "");
    EXPECT_EQ(settings.logLevel, 20000);
    EXPECT_TRUE(settings.usePAProfileManager);
    EXPECT_TRUE(settings.enableConsole);
    EXPECT_EQ(settings.consoleFont, "FNT_console");
    EXPECT_EQ(settings.consoleBufferLinesLimit, 200);
    EXPECT_EQ(settings.consoleMaximumVisibleLines, 25); // absent: default
    EXPECT_FLOAT_EQ(settings.consoleTransparency, 0.5f);
    EXPECT_FALSE(settings.crc);
    EXPECT_EQ(settings.infoFont, "FNT_info");
    EXPECT_TRUE(settings.showFPS);
    EXPECT_EQ(settings.buildNumber, "1.0.42");
    EXPECT_TRUE(settings.enableDebugInfoToggle);
    EXPECT_FALSE(settings.enableDebugCommands);  // read, then replaced
    EXPECT_FALSE(settings.enableSystemLog);      // read, then replaced

    // The title becomes the middle folder of both paths, which is why a title that cannot name a
    // folder is refused in the last test.
    std::string save, debug;
    ASSERT_TRUE(settings.formUserFolders(&save, &debug));
    EXPECT_EQ(save, "Varnhold/Fixture Quest/save");
    EXPECT_EQ(debug, "Varnhold/Fixture Quest/debug");
}

TEST(ApplicationSettingsTest, EachRequiredSettingMissingMakesInitFail)
{
    for (const char* key : kRequired) {
        SCOPED_TRACE(key);
        // Three ways for a required key to fail: left out, present as an empty element, and
        // holding a word. They must end alike, with the load refused, this one key listed in
        // missingRequired and a log line naming it.
        for (const std::string& text : {settingsText(key, ""),
                                        settingsText(key, std::string("<") + key + "/>"),
                                        settingsText("", "", key)}) {
            qor::ApplicationSettings settings;
            EXPECT_FALSE(settings.loadFromText(text.c_str()));
            EXPECT_EQ(settings.missingRequired, std::vector<std::string>{key});
            EXPECT_TRUE(anyLineContains(takeLogLines(), std::string("key: ") + key));
        }
    }
    // The complete text has to pass, or the failures above could have another cause. The same
    // object is then given broken input, so a refusal after a success is covered as well.
    qor::ApplicationSettings settings;
    EXPECT_TRUE(settings.loadFromText(settingsText("", "").c_str()));
    EXPECT_TRUE(settings.missingRequired.empty());
    EXPECT_FALSE(settings.loadFromText("<ApplicationConfig><FPS>60</ApplicationConfig>"));
    EXPECT_FALSE(settings.loadFromText(""));
    {
        ScopedWorkingDirectory cwd{fixtureInstall()};
        EXPECT_FALSE(settings.load("data/config/nothere.xml"));
    }
}

// Settings that would freeze or break the game are refused with a clear line,
// so start-up ends instead of spinning.
TEST(ApplicationSettingsTest, ValuesOutsideSaneRangesAreRefused)
{
    // Like settingsText, but gives the chosen key a value of the caller's, so that one setting at
    // a time leaves the accepted 640.
    auto withValue = [](const std::string& key, const std::string& value) {
        std::string text = "<ApplicationConfig>";
        for (const char* required : kRequired)
            text += std::string("<") + required + ">" + (key == required ? value : std::string("640")) + "</" +
                    required + ">";
        return text + "</ApplicationConfig>";
    };
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
        bool number = true; // false: no whole number at all, refused as such
    };
    // FPS passes from 5 to 1000, and 0 and -1 pass as well, while 1 and 4 are refused. The sizes
    // pass from 64 to 16384, both ends included. "1e309" is read as 1, so it is refused for its
    // range and not as a missing number.
    const Case cases[] = {
        // "%d" reads 1 of "1e309" and 60 of "60fps" (with a warning).
        {"FPS", "1", false},         {"FPS", "1e309", false},      {"FPS", "60fps", true},
        {"FPS", "fast", false, false},
        {"FPS", "4", false},
        {"FPS", "5", true},          {"FPS", "1000", true},        {"FPS", "1001", false},
        {"FPS", "0", true},          {"FPS", "-1", true},          {"ScreenWidth", "0", false},
        {"ScreenWidth", "-1024", false}, {"ScreenHeight", "63", false}, {"ScreenHeight", "64", true},
        {"ApplicationWidth", "16385", false}, {"ApplicationHeight", "16384", true},
        {"ApplicationHeight", "2147483647", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        takeLogLines();
        qor::ApplicationSettings settings;
        EXPECT_EQ(settings.loadFromText(withValue(c.key, c.value).c_str()), c.accepted);
        // A number outside its range is not listed as missing. The list holds the key just when no
        // whole number could be read.
        EXPECT_EQ(settings.missingRequired, c.number ? std::vector<std::string>{} : std::vector<std::string>{c.key});
        // Kept in a variable because taking the lines empties the log, and two checks need them.
        const std::vector<std::string> lines = takeLogLines();
        // The two messages exclude each other. FPS "4" is refused but is a number, so the range
        // error is expected; FPS "fast" gives the other message; an accepted value gives neither.
        EXPECT_EQ(anyLineContains(lines, std::string("ERROR - QOR_Logger - Application setting out of range, "
                                                     "key: ") + c.key + ", value: "),
                  !c.accepted && c.number);
        EXPECT_EQ(anyLineContains(lines, std::string("Required application setting missing or not a number, key: ") +
                                             c.key),
                  !c.number);
    }
}

// Covers optional settings, where a value that is not understood leaves the default and does not
// fail the load.
TEST(ApplicationSettingsTest, ValueForms)
{
    struct Case {
        const char* extra;
        int logLevel;
        bool showFPS;
        bool crc;
    };
    // The defaults are 60000, false and true. "Off" also gives 60000, the same as an unknown level
    // name. Booleans take 1, 0, and true or false in any letter case. In the "yes" and "no" row
    // the defaults are the opposite of what the words say, so reading them as booleans would show.
    const Case cases[] = {
        {"", 60000, false, true},
        {"<LogLevel>Trace</LogLevel>", 0, false, true},
        {"<LogLevel>Debug</LogLevel>", 10000, false, true},
        {"<LogLevel>Warning</LogLevel>", 30000, false, true},
        {"<LogLevel>Error</LogLevel>", 40000, false, true},
        {"<LogLevel>Fatal</LogLevel>", 50000, false, true},
        {"<LogLevel>Off</LogLevel>", 60000, false, true},
        {"<LogLevel>debug</LogLevel>", 60000, false, true}, // exact letter case only
        {"<LogLevel>Warn</LogLevel>", 60000, false, true},
        {"<LogLevel></LogLevel>", 60000, false, true},
        {"<ShowFPS>1</ShowFPS><CRC>0</CRC>", 60000, true, false},
        {"<ShowFPS>TRUE</ShowFPS><CRC>FaLsE</CRC>", 60000, true, false},
        {"<ShowFPS>yes</ShowFPS><CRC>no</CRC>", 60000, false, true}, // not a boolean: default
        {"<ShowFPS><!-- c -->1</ShowFPS>", 60000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        qor::ApplicationSettings settings;
        ASSERT_TRUE(settings.loadFromText(settingsText("", c.extra).c_str()));
        EXPECT_EQ(settings.logLevel, c.logLevel);
        EXPECT_EQ(settings.showFPS, c.showFPS);
        EXPECT_EQ(settings.crc, c.crc);
    }
}

TEST(ApplicationSettingsTest, KeysAtTheTopLevelWithoutTheSectionAreReadTheSame)
{
    qor::ApplicationSettings settings;
    // There is no enclosing section and so no single root element. The keys are then looked for at
    // the top level, and the same required keys must be present.
    ASSERT_TRUE(settings.loadFromText("<ScreenWidth>800</ScreenWidth><ScreenHeight>600</ScreenHeight>"
                                      "<ScreenBPP>16</ScreenBPP><ApplicationWidth>800</ApplicationWidth>"
                                      "<ApplicationHeight>600</ApplicationHeight><FPS>-1</FPS>"
                                      "<Windowed>1</Windowed><LoadingScene>SCN_x</LoadingScene>"));
    EXPECT_EQ(settings.screenWidth, 800);
    EXPECT_EQ(settings.fps, -1);
    // The text says 1, so this shows that the setting is replaced here too.
    EXPECT_FALSE(settings.windowed);
    EXPECT_EQ(settings.loadingScene, "SCN_x");
}

TEST(ApplicationSettingsTest, TitleThatCannotNameAFolderIsRefused)
{
    // The title is one part of a path, so it must not hold a separator of either kind, lead to the
    // same or the parent folder, start at the root, or contain a line break.
    for (const char* title : {"", "..", ".", "a/b", "a\\b", "/abs", "line\nbreak"}) {
        SCOPED_TRACE(title);
        qor::ApplicationSettings settings;
        settings.applicationTitle = title;
        // A refusal must leave the caller's string as it was, so the text set here has to survive
        // the call.
        std::string save = "unchanged";
        EXPECT_FALSE(settings.formUserFolders(&save, nullptr));
        EXPECT_EQ(save, "unchanged");
        EXPECT_TRUE(anyLineContains(takeLogLines(), "cannot name a per-user folder"));
    }
}

} // namespace
