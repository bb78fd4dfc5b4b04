// The game's profiles: a profile's defaults, options, settings file, markers
// and saved-game hooks; the profile manager on a real per-user folder (one
// per test): the start-up check that sets broken saved games aside, the
// profile list file, selection, creation (refused when it can't be written),
// deletion, look-up by name, and the options applied to the engine.

#include "CRCManager.h"
#include "CursorManager.h"
#include "FileManager.h"
#include "GlobalOptions.h"
#include "InstallFixture.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "ProfileManager.h"
#include "RecordingPlatform.h"
#include "ResourceManager.h"
#include "SoundManager.h"
#include "XmlReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qor;
using namespace qor::pa;

namespace {

// Both paths are relative. The manager fixture's folder() joins kSaveFolder to its temporary user
// folder, so a test reads and writes save files below that folder and not in a player's real one.
constexpr const char* kSaveFolder = "Varnhold/Profile Test/save";
constexpr const char* kDebugFolder = "Varnhold/Profile Test/debug";

// Hands the bytes straight to the system's write, so under kUnlinkFails files are still written as
// usual and a settings file can be checked after a failed deletion.
long plainWrite(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

// Fails the way unlink itself does, with -1 and the reason in errno, and leaves the file where it
// is. A test can then check both the reported failure and the file still on disk.
int failedUnlink(const char*)
{
    errno = EIO;
    return -1;
}

// Every deletion fails, as on a folder that refuses them.
const FileManager::SystemCalls kUnlinkFails{&plainWrite, &::fsync, nullptr, &failedUnlink};

// A platform whose windowed state can be set, as the window's mode would be.
class WindowPlatform : public RecordingPlatform {
public:
    // Works in both directions: a test sets it before a profile is made to choose the mode the
    // window starts in, and reads it back after the manager has applied a profile's full-screen
    // option.
    bool windowed = false;
    bool refused = false; // full screen asked for and not carried out
    // Answers two states from the fields and false for any other; the base class is not asked.
    bool boolState(int state) override
    {
        return (state == Platform::kWindowed && windowed) || (state == Platform::kFullScreenRefused && refused);
    }
    // Takes in the windowed state and drops the rest, so `refused` changes only when a test sets
    // it.
    void setBoolState(int state, bool value) override
    {
        if (state == Platform::kWindowed)
            windowed = value;
    }
};

// Empty indent and line break put the whole element on one line, so it can be compared with a
// literal string. TinyXML writes an element without children as "<profile />", with a blank before
// the slash, and expected strings must have it too.
std::string print(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.Accept(&printer);
    return printer.CStr();
}

// A text that doesn't parse fails the test but doesn't end it, since gtest's ASSERT macros can't
// be used in a function that returns a value. The elements belong to the returned document, so a
// caller keeps the handle in a variable for as long as it uses them.
std::unique_ptr<XmlDocumentHandle> parse(const std::string& text)
{
    std::unique_ptr<XmlDocumentHandle> document = parseXmlText(text.c_str(), "fixture");
    EXPECT_NE(document, nullptr) << text;
    return document;
}

// Passes a null document on as a null root, so a failed parse doesn't crash here. The pointer is
// into the document and is not the caller's to delete.
const TiXmlElement* rootOf(const std::unique_ptr<XmlDocumentHandle>& document)
{
    return document != nullptr ? document->document->RootElement() : nullptr;
}

// Binary mode keeps the bytes exactly as they are on disk. A missing file reads as an empty
// string, the same as an empty one, so tests that care about the difference ask for the file's
// existence.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the folders above the file first, since a test may put files before a manager has ever
// run. The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before the next line runs. An existing file is replaced.
void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Profiles take these options when they are made, so tests call this before constructing or
// creating the profile it is meant for.
void setOption(const char* key, const char* value)
{
    GlobalOptions::instance()->setValue("PuzzleAdventure", key, value);
}

// The names of the extra-fields' children, in order.
std::vector<std::string> propertyKeys(const PAProfile& profile)
{
    // Goes through save() so that the order checked is the one the settings file gets. Without an
    // "extra-fields" element the list is empty.
    TiXmlElement root("profile");
    profile.save(&root);
    std::vector<std::string> keys;
    if (const TiXmlElement* fields = root.FirstChildElement("extra-fields"))
        for (const TiXmlElement* child = fields->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            keys.emplace_back(child->Value());
    return keys;
}

// LC_NUMERIC with a comma decimal point for a scope: the system's German
// locale, else one compiled for the test (glibc reads LOCPATH at every
// setlocale). `active` says whether either could be had.
class CommaDecimalLocale {
public:
    CommaDecimalLocale()
    {
        // Copied into a string at once, because the text setlocale returns may be overwritten by
        // the next call to it.
        mPrevious = std::setlocale(LC_NUMERIC, nullptr);
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
            const fs::path compiled = mFolder.path() / "de_DE.UTF-8";
            // The path is quoted for the shell and the output thrown away. The exit status is
            // ignored on purpose: if localedef is missing or fails, the setlocale below fails too
            // and `active` ends up false.
            const std::string command = "localedef -i de_DE -f UTF-8 '" + compiled.string() + "' >/dev/null 2>&1";
            (void)std::system(command.c_str());
            // Has to be set before the next setlocale, which looks there for the locale just
            // compiled.
            mLocPath = std::make_unique<ScopedEnv>("LOCPATH", mFolder.path().c_str());
            std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        }
        // Asks the C library which decimal point is in force instead of looking at the setlocale
        // results, so one check covers the installed locale, the compiled one and the case where
        // neither could be had.
        active = std::localeconv()->decimal_point[0] == ',';
    }
    // The body runs before the members are destroyed, so the old locale is back before the
    // compiled one's folder goes.
    ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, mPrevious.c_str()); }

    bool active = false;

private:
    std::string mPrevious;
    // Declared before mLocPath, whose value is this folder's path: members go in reverse order, so
    // the variable's guard is destroyed before the folder.
    TempFolder mFolder;
    std::unique_ptr<ScopedEnv> mLocPath;
};

// ---- the profile ---------------------------------------------------------------

class PAProfileTest : public ::testing::Test {
protected:
    // The options and the collected log lines are shared by the whole test program, so both are
    // emptied here. Otherwise an option or a line from an earlier test could decide this one.
    // takeLogLines is called just to drop what has gathered.
    void SetUp() override
    {
        XmlReader::instance(); // the program's parser settings: blanks kept as written
        GlobalOptions::instance()->clear();
        takeLogLines();
    }
    void TearDown() override { GlobalOptions::instance()->clear(); }

    // Profiles are never handed this object, yet their full-screen default follows it. As a member
    // of the fixture it exists before the body of a test makes its first profile.
    WindowPlatform platform;
};

TEST_F(PAProfileTest, WithoutOptionsANewProfileHasTheDefaultsAndThePlatformsMode)
{
    for (bool windowed : {false, true}) {
        SCOPED_TRACE(windowed);
        // Set before the profile is made, since the mode is taken at construction: windowed false
        // gives a full-screen profile, windowed true one in a window.
        platform.windowed = windowed;
        const PAProfile profile;
        EXPECT_FLOAT_EQ(profile.getMusicVolume(), 1.0f);
        EXPECT_FLOAT_EQ(profile.getSfxVolume(), 1.0f);
        EXPECT_FLOAT_EQ(profile.getVoVolume(), 1.0f);
        EXPECT_TRUE(profile.isCustomCursor());
        EXPECT_TRUE(profile.isParticlesEnabled());
        EXPECT_FALSE(profile.isMusicMuted());
        EXPECT_FALSE(profile.isSfxMuted());
        EXPECT_FALSE(profile.isVoMuted());
        EXPECT_FALSE(profile.isHardMode());
        EXPECT_FALSE(profile.isExtendedEdition());
        EXPECT_EQ(profile.getNumberSaves(), 0);
        EXPECT_EQ(profile.isFullscreen(), !windowed);
        EXPECT_FALSE(profile.hasSavedGame());
        // 0 is the id of a profile no manager has numbered; the manager's tests show its first
        // created profile getting 1.
        EXPECT_EQ(profile.getId(), 0u);
        EXPECT_STREQ(profile.getName(), "");
    }
}

// In a window only because the display could not carry full screen out (an
// X server without a window manager), a new player's choice is full screen.
TEST_F(PAProfileTest, ANewProfileTakesTheModeAskedForWhereFullScreenWasRefused)
{
    // Both flags together: the windowed state alone would give a profile in a window, as the test
    // before shows, but the refusal outweighs it.
    platform.windowed = true;
    platform.refused = true;
    EXPECT_TRUE(PAProfile().isFullscreen());
}

TEST_F(PAProfileTest, OptionsReplaceTheDefaultsAndAnUnreadableOneIsLoggedOnce)
{
    // The values cover three outcomes. A readable volume replaces the default, "loud" is no number
    // and leaves 1.0, and a flag is off for "0" and on for any other number tried here, so "7"
    // mutes the effects just as "1" mutes the music.
    setOption("default-music-volume", "0.25");
    setOption("default-vo-volume", "0.5");
    setOption("default-sfx-volume", "loud");
    setOption("default-music-muted", "1");
    setOption("default-sfx-muted", "7");
    setOption("default-vo-muted", "0");
    setOption("default-custom-cursor", "0");
    setOption("default-particles-enabled", "0");
    const PAProfile profile;
    EXPECT_FLOAT_EQ(profile.getMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(profile.getVoVolume(), 0.5f);
    EXPECT_FLOAT_EQ(profile.getSfxVolume(), 1.0f);
    EXPECT_TRUE(profile.isMusicMuted());
    EXPECT_TRUE(profile.isSfxMuted());
    EXPECT_FALSE(profile.isVoMuted());
    EXPECT_FALSE(profile.isCustomCursor());
    EXPECT_FALSE(profile.isParticlesEnabled());
    // Counts lines that hold both the option's key and its bad text. Reading the profile's fields
    // above must not have logged it again, so the count is exactly one.
    int lines = 0;
    for (const std::string& line : takeLogLines())
        if (line.find("default-sfx-volume") != std::string::npos && line.find("loud") != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(PAProfileTest, TheFullScreenOptionOverridesThePlatformUnlessNegative)
{
    // "-1" leaves the choice to the platform, so the result is the opposite of `windowed`. "0"
    // gives a window and "2" full screen whatever the platform says. "many" is no number and
    // counts as if the option were not there: the platform is windowed, so the profile is too.
    const struct {
        const char* option;
        bool windowed;
        bool fullscreen;
    } cases[] = {
        {"-1", false, true}, {"-1", true, false}, {"0", false, false},
        {"0", true, false},  {"2", true, true},   {"many", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + (c.windowed ? " windowed" : " full screen"));
        GlobalOptions::instance()->clear();
        setOption("default-fullscreen", c.option);
        platform.windowed = c.windowed;
        EXPECT_EQ(PAProfile().isFullscreen(), c.fullscreen);
    }
}

TEST_F(PAProfileTest, TheSettingsElementIsWrittenInItsOrderWithThreeDecimals)
{
    setOption("default-sfx-volume", "0.75");
    PAProfile profile;
    profile.setName("Anna");
    // Four decimals on purpose: the element is written as 0.333, and the profile read back below
    // holds 0.333 and not 0.3333. What lies beyond the third decimal doesn't survive a save.
    profile.setMusicVolume(0.3333f);
    profile.setFullscreen(false);
    profile.setHardMode(true);
    profile.setNumberSaves(3);
    profile.setProperty("heavy", "1");
    profile.setProperty("medium", "0");
    TiXmlElement root("profile");
    profile.save(&root);
    // The whole text is compared, so a new, renamed or moved element shows up here. The effects'
    // mute is stored as "sound-muted", although its volume is "sfx-volume". Properties follow in
    // the order they were set.
    EXPECT_EQ(print(root),
              "<profile><name>Anna</name><music-volume>0.333</music-volume><sfx-volume>0.750</sfx-volume>"
              "<vo-volume>1.000</vo-volume><custom-cursor>1</custom-cursor><fullscreen>0</fullscreen>"
              "<sound-muted>0</sound-muted><music-muted>0</music-muted><vo-muted>0</vo-muted>"
              "<hard-mode>1</hard-mode><particles>1</particles><number-saves>3</number-saves>"
              "<extra-fields><heavy>1</heavy><medium>0</medium></extra-fields></profile>");

    // And it reads back whole into a profile with other values.
    PAProfile back;
    back.load(&root);
    EXPECT_STREQ(back.getName(), "Anna");
    EXPECT_FLOAT_EQ(back.getMusicVolume(), 0.333f);
    EXPECT_FLOAT_EQ(back.getSfxVolume(), 0.75f);
    EXPECT_FALSE(back.isFullscreen());
    EXPECT_TRUE(back.isHardMode());
    EXPECT_EQ(back.getNumberSaves(), 3);
    // No field of its own is stored for this: it follows from the "heavy" property, which came
    // back with value 1 through "extra-fields".
    EXPECT_TRUE(back.hasSavedGame());
    EXPECT_EQ(propertyKeys(back), (std::vector<std::string>{"heavy", "medium"}));
}

TEST_F(PAProfileTest, VolumesUseADotUnderACommaDecimalLocale)
{
    PAProfile profile;
    profile.setMusicVolume(0.75f);
    TiXmlElement root("profile");
    {
        // Put in a block so that the comma locale ends with it. Number formatting in the C library
        // follows LC_NUMERIC, so 0.75 printed that way would come out as "0,750", and a settings
        // file written in one locale would not read in another.
        CommaDecimalLocale comma;
        // The skip returns from the test, and `comma` puts the old locale back on the way out.
        if (!comma.active)
            GTEST_SKIP() << "no locale with a comma decimal point could be had";
        profile.save(&root);
        EXPECT_STREQ(xmlElementText(root.FirstChildElement("music-volume")), "0.750");
        PAProfile back;
        // Loaded under the comma locale as well: a reader that followed the locale would stop at
        // the dot and take 0 instead of 0.75.
        back.load(&root);
        EXPECT_FLOAT_EQ(back.getMusicVolume(), 0.75f);
    }
}

TEST_F(PAProfileTest, SettingsFieldsReadLikeTheirKindAndKeepTheValueOtherwise)
{
    // "true" in either case and "1" switch the field on, "0" and "false" switch it off. An empty
    // text, an absent element or "yes" leaves it as it was, which is why the empty text is tried
    // with both starting values.
    const struct {
        const char* fullscreen; // the element's text; null: no element
        bool before;
        bool after;
    } cases[] = {
        {"true", false, true}, {"TRUE", false, true}, {"1", false, true},  {"0", true, false},
        {"false", true, false}, {"", true, true},     {"", false, false},  {nullptr, true, true},
        {"yes", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullscreen != nullptr ? c.fullscreen : "(none)");
        PAProfile profile;
        profile.setFullscreen(c.before);
        const std::string element =
            c.fullscreen == nullptr ? "" : "<fullscreen>" + std::string(c.fullscreen) + "</fullscreen>";
        const auto document = parse("<profile><name>N</name>" + element + "</profile>");
        profile.load(rootOf(document));
        EXPECT_EQ(profile.isFullscreen(), c.after);
    }
    // The lines of all the cases have gathered by now. An unknown word is logged as well as
    // ignored.
    EXPECT_TRUE(anyLineContains(takeLogLines(), "yes"));

    // Without "extra-fields" the properties are empty, whatever was there.
    PAProfile profile;
    // The property must vanish although the loaded element doesn't mention properties at all,
    // while the name, equally absent, stays. Loading replaces the properties as a whole and the
    // plain fields one by one. With "heavy" gone the profile no longer counts as having a saved
    // game.
    profile.setProperty("heavy", "1");
    profile.setName("kept");
    const auto bare = parse("<profile><music-volume>0.5</music-volume></profile>");
    profile.load(rootOf(bare));
    EXPECT_STREQ(profile.getName(), "kept");
    EXPECT_FLOAT_EQ(profile.getMusicVolume(), 0.5f);
    EXPECT_TRUE(propertyKeys(profile).empty());
    EXPECT_FALSE(profile.hasSavedGame());
}

TEST_F(PAProfileTest, PropertiesMoveToTheEndWhenSetAndRefuseKeysThatAreNoElementName)
{
    PAProfile profile;
    profile.setProperty("heavy", "1");
    profile.setProperty("medium", "1");
    profile.setProperty("heavy", "0");
    // Setting "heavy" a second time takes it from its old place and puts it last, so heavy, medium
    // becomes medium, heavy. There is still one entry for the key.
    EXPECT_EQ(propertyKeys(profile), (std::vector<std::string>{"medium", "heavy"}));
    EXPECT_EQ(profile.getProperty("heavy"), "0");
    EXPECT_EQ(profile.getProperty("missing"), "");
    profile.setProperty("Empty", "");
    // An empty value and a missing key read the same through getProperty. The difference shows in
    // the key list below, where "Empty" is present.
    EXPECT_EQ(profile.getProperty("Empty"), "");

    // A key with a blank would make the settings file unreadable at the next
    // start, and the profile with it.
    takeLogLines();
    // Four ways to be no element name: a blank inside, a digit in front, no characters at all, and
    // markup inside. None may get into the key list.
    for (const char* key : {"Finished Game", "1st", "", "a<b"})
        profile.setProperty(key, "1");
    EXPECT_EQ(propertyKeys(profile), (std::vector<std::string>{"medium", "heavy", "Empty"}));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Finished Game"));
}

// The journal writer marks its journals in the profile from its own thread
// while the main thread reads the profile's fields: a read is the reader's
// own copy, whatever the other thread sets after it (run under
// ThreadSanitizer too, where reads and writes side by side must not race).
TEST_F(PAProfileTest, APropertyReadIsACopyThatAWriterOnAnotherThreadLeavesAlone)
{
    PAProfile profile;
    profile.setProperty("medium", "0");
    // `auto` keeps whatever type getProperty returns. Were that a pointer or view into the
    // profile, the conversion to a string two lines down, made after the other thread's write,
    // would show "1".
    auto before = profile.getProperty("medium");
    // Joined at once, so the write is certainly finished before the copy is looked at and the
    // result doesn't depend on timing.
    std::thread([&profile] { profile.setProperty("medium", "1"); }).join();
    EXPECT_EQ(std::string(before), "0");

    constexpr int kWrites = 2000;
    std::atomic<bool> written{false};
    std::thread writer([&profile, &written] {
        // Even steps write "0" and odd ones "1". The last step is 1999, so the property ends as
        // "1", which the final check relies on.
        for (int i = 0; i < kWrites; ++i)
            profile.setProperty("medium", i % 2 == 0 ? "0" : "1");
        written = true;
    });
    int reads = 0;
    // Runs until the writer is done and at least 2000 reads were made, so a writer that finishes
    // early doesn't leave the loop with hardly any reads.
    while (!written.load() || reads < kWrites) {
        auto value = profile.getProperty("medium");
        const std::string text(value);
        // A read must give one of the two whole values, never a mix or a leftover of a write in
        // progress.
        EXPECT_TRUE(text == "0" || text == "1") << text;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(profile.getProperty("medium"), "1");
}

TEST_F(PAProfileTest, MarkersFollowTheEditionSlot)
{
    // The standard edition looks at "heavy" and "medium", the extended one at the same keys with
    // "_XQ" added, and neither sees the other's. One marker other than "0" is enough: heavy 0 with
    // medium 1 counts as saved, and so does a "2".
    const struct {
        bool extended;
        std::vector<std::pair<const char*, const char*>> markers;
        bool saved;
    } cases[] = {
        {false, {}, false},
        {false, {{"heavy", "1"}}, true},
        {false, {{"heavy", "0"}, {"medium", "1"}}, true},
        {false, {{"heavy", "0"}, {"medium", "0"}}, false},
        {false, {{"heavy_XQ", "1"}, {"medium_XQ", "1"}}, false},
        {true, {{"heavy", "1"}, {"medium", "1"}}, false},
        {true, {{"heavy_XQ", "1"}}, true},
        {true, {{"medium_XQ", "2"}}, true},
    };
    for (const auto& c : cases) {
        PAProfile profile;
        profile.setExtendedEdition(c.extended);
        for (const auto& [key, value] : c.markers)
            profile.setProperty(key, value);
        EXPECT_EQ(profile.hasSavedGame(), c.saved) << c.extended << " " << c.markers.size();
    }

    PAProfile profile;
    profile.setExtendedEdition(true);
    EXPECT_STREQ(profile.getEditionSuffix(), "_XQ");
    auto document = parse("<saveGame><scenes/></saveGame>");
    // The profile takes ownership of what it is given, while the parsed element belongs to
    // `document`. A clone keeps the two from deleting the same element.
    profile.setHeavySaveGame(std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(rootOf(document)->Clone())));
    TiXmlElement heavy("profile");
    // Writing does two things: it puts the saved game under the given element and sets the marker
    // of the edition in force, here "heavy_XQ", leaving "heavy" unset.
    profile.writeHeavyData(&heavy);
    EXPECT_EQ(print(heavy), "<profile><saveGame><scenes /></saveGame></profile>");
    EXPECT_EQ(profile.getProperty("heavy_XQ"), "1");
    EXPECT_EQ(profile.getProperty("heavy"), "");
    EXPECT_TRUE(profile.hasSavedGame());
    // The "_XQ" marker is still stored, but the standard edition doesn't look at it, so switching
    // the edition is enough to change the answer.
    profile.setExtendedEdition(false);
    EXPECT_FALSE(profile.hasSavedGame());
    EXPECT_STREQ(profile.getEditionSuffix(), "");
}

TEST_F(PAProfileTest, SavedGameHooksKeepCopiesAndMarkOnlyWhatTheyWrite)
{
    PAProfile profile;
    // Two "saveGame" elements, of which the profile is to keep the first; the one holding 2 must
    // not appear.
    const auto file = parse("<profile><saveGame><a>1</a></saveGame><saveGame><a>2</a></saveGame></profile>");
    profile.setHeavyData(rootOf(file));
    ASSERT_NE(profile.getHeavySaveGame(), nullptr);
    EXPECT_EQ(print(*profile.getHeavySaveGame()), "<saveGame><a>1</a></saveGame>");
    EXPECT_TRUE(profile.isHeavyDataLoaded());
    profile.clearHeavyData();
    EXPECT_EQ(profile.getHeavySaveGame(), nullptr);
    EXPECT_FALSE(profile.isHeavyDataLoaded());
    profile.setHeavyData(nullptr); // the edition switch: nothing to keep
    EXPECT_EQ(profile.getHeavySaveGame(), nullptr);
    // Loaded and present are separate things: after null data there is no saved game, yet the data
    // counts as loaded, unlike after clearHeavyData.
    EXPECT_TRUE(profile.isHeavyDataLoaded());

    // Without a saved game the files hold an empty "profile" and nothing is
    // marked; the journal count goes up all the same.
    TiXmlElement empty("profile");
    profile.writeHeavyData(&empty);
    profile.writeMediumData(&empty);
    EXPECT_EQ(print(empty), "<profile />");
    EXPECT_EQ(profile.getProperty("heavy"), "");
    EXPECT_EQ(profile.getProperty("medium"), "");
    // One full save and one journal were written and the count is 1; the next journal makes it 2.
    // Only writing a journal counts.
    EXPECT_EQ(profile.getSaveCounter(), 1);

    profile.setMediumData(rootOf(file));
    ASSERT_NE(profile.getMediumSaveGame(), nullptr);
    TiXmlElement journal("profile");
    profile.writeMediumData(&journal);
    EXPECT_EQ(print(journal), "<profile><saveGame><a>1</a></saveGame></profile>");
    EXPECT_EQ(profile.getProperty("medium"), "1");
    EXPECT_EQ(profile.getSaveCounter(), 2);
    // Clearing the journal data also sets the slot's marker to "0". The property stays in the
    // profile, with that value, instead of being removed.
    profile.clearMediumData();
    EXPECT_EQ(profile.getMediumSaveGame(), nullptr);
    EXPECT_EQ(profile.getProperty("medium"), "0");

    // Journals are kept in reading order until cleared.
    for (const char* text : {"<profile><saveGame><n>0</n></saveGame></profile>",
                             "<profile><saveGame><n>1</n></saveGame></profile>"}) {
        // `read` is destroyed at the end of each pass, so the profile has to hold a copy of its
        // own for the checks after the loop to work.
        const auto read = parse(text);
        profile.addJournalSave(rootOf(read));
    }
    const std::vector<TiXmlElement*> journals = profile.getJournalSaves();
    ASSERT_EQ(journals.size(), 2u);
    // A journal is kept with its whole "profile" root, unlike the full save above, which keeps
    // just the "saveGame" element.
    EXPECT_EQ(print(*journals[1]), "<profile><saveGame><n>1</n></saveGame></profile>");
    profile.clearJournalSaves();
    EXPECT_TRUE(profile.getJournalSaves().empty());
}

TEST_F(PAProfileTest, TheTemplateSaveWritesTheFullSavedGameCompactly)
{
    TempFolder folder;
    const fs::path target = folder.path() / "heavy_profile_template.xml";
    // writeSaveTemplate is given no path; registering one under this id directs its output into
    // the test's folder.
    ResourceManager::instance()->addResource(ResourceManager::PROFILE_TEMPLATE_ID, target.c_str());
    PAProfile profile;
    // Without a saved game the call reports false and leaves no empty file behind.
    EXPECT_FALSE(writeSaveTemplate(&profile));
    EXPECT_FALSE(fs::exists(target));
    const auto saveGame = parse("<saveGame><scenes><scene id=\"hall\" /></scenes></saveGame>");
    profile.setHeavySaveGame(std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(rootOf(saveGame)->Clone())));
    EXPECT_TRUE(writeSaveTemplate(&profile));
    // The saved game itself is the root: no "profile" element around it, no header, no
    // indentation.
    EXPECT_EQ(readFile(target), "<saveGame><scenes><scene id=\"hall\" /></scenes></saveGame>");
}

// ---- the profile manager -------------------------------------------------------

// A settings value out of its range or no number of its kind is one line
// naming the element, the value and the file; the field keeps the value it
// had, and a save writes that value, never what could not be read. A value
// read as the number forms read it, with text after the number or a flag
// other than 0 or 1, is one warning line of the same shape and is taken.
TEST_F(PAProfileTest, SettingsValuesOutOfRangeAreLoggedAndNeverWrittenBack)
{
    struct Case {
        const char* element;
        const char* text;
        // True means that no line may name the element. False means exactly one line must, whether
        // the value was refused or was taken with a warning.
        bool readable;
        const char* saved; // what a save then writes in the element
    };
    // The last column tells refused from taken. "0.5db" is taken as 0.5 and saved as 0.500, and
    // particles "2" is taken as on and saved as 1. "1.5" is refused and the default 1.000 saved.
    // For number-saves "1e30" reads as the whole number 1 with text after it, while 2147483648 is
    // one more than a 32-bit int holds and leaves 0.
    const Case cases[] = {
        {"music-volume", "0.250", true, "0.250"},
        {"music-volume", "0", true, "0.000"},
        {"music-volume", "1", true, "1.000"},
        {"music-volume", "nan", false, "1.000"},
        {"music-volume", "-inf", false, "1.000"},
        {"music-volume", "1e30", false, "1.000"},
        {"music-volume", "1.5", false, "1.000"},
        {"sfx-volume", "-0.25", false, "1.000"},
        {"sfx-volume", "0.5db", false, "0.500"},
        {"vo-volume", "NaN", false, "1.000"},
        {"vo-volume", "1e309", false, "1.000"},
        {"hard-mode", "1", true, "1"},
        {"hard-mode", "99999999999999999999", false, "0"},
        {"hard-mode", "-1", false, "1"},
        {"hard-mode", "1e30", false, "1"},
        {"particles", "2", false, "1"},
        {"number-saves", "12", true, "12"},
        {"number-saves", "-3", false, "0"},
        {"number-saves", "2147483648", false, "0"},
        {"number-saves", "1e30", false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " = \"" + c.text + "\"");
        // Parsed directly instead of through parse(), because the test has to give the document a
        // name of its own.
        TiXmlDocument document;
        document.Parse(("<profile><name>N</name><" + std::string(c.element) + ">" + c.text + "</" + c.element +
                        "></profile>")
                           .c_str());
        // TinyXML keeps a document's file name as its value. Setting it makes this in-memory
        // document look like a loaded file, and the log line is expected to name that file.
        document.SetValue("light_profile_1.xml");
        // Drops the lines of the case before, so the count below belongs to this case alone.
        takeLogLines();
        PAProfile profile;
        profile.load(document.RootElement());
        const std::vector<std::string> lines = takeLogLines();
        if (c.readable) {
            EXPECT_FALSE(anyLineContains(lines, c.element));
        } else {
            int named = 0;
            for (const std::string& line : lines)
                if (line.find("element: profile/" + std::string(c.element) + ", value: \"" + c.text + "\"") !=
                        std::string::npos &&
                    line.find("file: light_profile_1.xml") != std::string::npos)
                    ++named;
            EXPECT_EQ(named, 1);
        }
        TiXmlElement saved("profile");
        profile.save(&saved);
        EXPECT_STREQ(xmlElementText(saved.FirstChildElement(c.element)), c.saved);
    }
}

// Default volumes outside 0 to 1 in the options are logged; the built-in
// default stays.
TEST_F(PAProfileTest, DefaultVolumesOutsideTheirRangeAreLogged)
{
    setOption("default-music-volume", "1.5");
    setOption("default-vo-volume", "-1");
    // The awkward one: each comparison with a NaN is false, so a check that asks whether the value
    // is below 0 or above 1 would let it through.
    setOption("default-sfx-volume", "nan");
    const PAProfile profile;
    EXPECT_FLOAT_EQ(profile.getMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(profile.getVoVolume(), 1.0f);
    EXPECT_FLOAT_EQ(profile.getSfxVolume(), 1.0f);
    const std::vector<std::string> lines = takeLogLines();
    for (const char* key : {"default-music-volume", "default-vo-volume", "default-sfx-volume"}) {
        int named = 0;
        // The comma after the key is part of the text searched for, so a longer key that starts
        // the same way isn't counted.
        for (const std::string& line : lines)
            named += line.find(std::string("key: ") + key + ",") != std::string::npos ? 1 : 0;
        EXPECT_EQ(named, 1) << key;
    }
}

// Runs the manager on real files in a temporary user folder. Tests put files there, call start()
// as a new run of the game would, and look at the folder and the log afterwards. start() can be
// called again in the same test to see what the next run finds.
class PAProfileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        XmlReader::instance();
        GlobalOptions::instance()->clear();
        takeLogLines();
    }
    void TearDown() override
    {
        // The managers go first, while the options, the platform and the folder still exist.
        stop();
        GlobalOptions::instance()->clear();
        // Gives the owner full rights on the folder again, so that it can be emptied and removed.
        fs::permissions(userData.path(), fs::perms::owner_all, fs::perm_options::add);
    }

    // Both managers go, as at the end of a run.
    void stop()
    {
        PAProfileManager::destroyInstance();
        ProfileManager::destroyInstance();
    }
    // A start as the application manager makes it.
    PAProfileManager* start(const char* header = "", bool checksum = false)
    {
        // Drops the managers of the run before, so init works from what is on disk and not from
        // memory. Profile pointers from before this call must not be used after it; tests fetch
        // them again.
        stop();
        PAProfileManager* profiles = PAProfileManager::instance();
        EXPECT_TRUE(profiles->init(kSaveFolder, kDebugFolder, header, checksum));
        return profiles;
    }

    fs::path folder() const { return userData.path() / kSaveFolder; }
    std::string file(const std::string& name) const { return readFile(folder() / name); }
    void put(const std::string& name, const std::string& bytes) const { writeFile(folder() / name, bytes); }
    bool has(const std::string& name) const { return fs::exists(folder() / name); }
    // Lists names directly in the save folder, folders as well as files, without going deeper. No
    // save folder gives an empty set, so a test can call it before anything was written.
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        if (fs::is_directory(folder()))
            for (const auto& entry : fs::directory_iterator(folder()))
                names.insert(entry.path().filename().string());
        return names;
    }
    // The files renamed aside, each under its old name.
    std::set<std::string> setAside() const
    {
        std::set<std::string> names;
        // The whole name must match, and the part after the number is kept:
        // "corrupt_17_profilesInfo.xml" gives "profilesInfo.xml". As the result is a set, two
        // files set aside under the same old name count once.
        const std::regex form("corrupt_[0-9]+_(.*)");
        std::smatch m;
        for (const std::string& name : files())
            if (std::regex_match(name, m, form))
                names.insert(m[1]);
        return names;
    }
    // A settings file as this build writes it without a header.
    static std::string settings(const std::string& name, const std::string& extraFields = "",
                                const std::string& more = "")
    {
        // Leaves out the volumes and flags, so a profile read from it has the defaults for them.
        // `more` goes in as raw XML between the name and the properties, for tests that need some
        // of them.
        return "<profile><name>" + name + "</name>" + more + "<extra-fields>" + extraFields +
               "</extra-fields></profile>";
    }
    // The marker becomes an element inside the saved game, so that files of different profiles or
    // slots differ in content.
    static std::string fullSave(const std::string& marker)
    {
        return "<profile><saveGame><" + marker + " /></saveGame></profile>";
    }

    // Must stay above `xdg`, whose initial value is this folder's path. Members are destroyed in
    // reverse, so the variable's guard is gone before the folder is.
    TempFolder userData;
    ScopedEnv xdg{"XDG_DATA_HOME", userData.path().c_str()};
    WindowPlatform platform;
};

TEST_F(PAProfileManagerTest, AFirstStartHasNoProfileAndTheFirstCreatedOneIsWrittenAndCurrent)
{
    PAProfileManager* profiles = start();
    EXPECT_EQ(profiles->getProfileCount(), 0);
    EXPECT_EQ(profiles->getCurrentProfile(), nullptr);
    // -1 stands for no current profile, and asking for position -1 or for one past the end gives
    // null.
    EXPECT_EQ(profiles->getCurrentProfileIndex(), -1);
    EXPECT_EQ(profiles->getProfileByIndex(0), nullptr);
    EXPECT_EQ(profiles->getProfileByIndex(-1), nullptr);
    EXPECT_EQ(profiles->mCorruptionFlags, 0u);
    EXPECT_TRUE(profiles->getBrokenProfileNames().empty());
    EXPECT_EQ(profiles->getDebugFolder(), kDebugFolder);

    PAProfile* anna = profiles->createProfile("Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->getId(), 1u);
    EXPECT_EQ(profiles->getCurrentProfile(), anna);
    EXPECT_EQ(profiles->getCurrentProfileIndex(), 0);
    // createProfile has written both files by itself, with no call to save(): the list, with the
    // new profile as the current one, and the player's settings.
    EXPECT_EQ(file("profilesInfo.xml"), "<profilesInfo><currentProfileId>1</currentProfileId>"
                                        "<player><id>1</id><name>Anna</name></player></profilesInfo>");
    EXPECT_NE(file("light_profile_1.xml").find("<name>Anna</name>"), std::string::npos);

    // The next start finds it, current again.
    profiles = start();
    ASSERT_NE(profiles->getCurrentProfile(), nullptr);
    EXPECT_STREQ(profiles->getCurrentProfile()->getName(), "Anna");
}

TEST_F(PAProfileManagerTest, TheListFileChoosesTheCurrentProfileElseTheSmallestId)
{
    // The profiles are 2 and 5, at positions 0 and 1. An id that names neither falls back to 2,
    // the smallest. 4294967301 is 2 to the 32nd plus 5: cut to 32 bits it would pass for 5, so the
    // expected 2 shows it is refused. "1e309" logs twice, once for the text after the 1 and once
    // because there is no profile 1.
    const struct {
        const char* info; // null: no list file
        std::uint32_t current;
        int index;
        int logged = 0; // lines that name the element, its value and the file
    } cases[] = {
        {"<profilesInfo><currentProfileId>5</currentProfileId></profilesInfo>", 5, 1},
        {"<profilesInfo><currentProfileId>2</currentProfileId></profilesInfo>", 2, 0},
        {"<profilesInfo><currentProfileId> 5\n</currentProfileId></profilesInfo>", 5, 1},
        {"<profilesInfo><currentProfileId>9</currentProfileId></profilesInfo>", 2, 0, 1},
        {"<profilesInfo><currentProfileId>0</currentProfileId></profilesInfo>", 2, 0, 1},
        {"<profilesInfo><currentProfileId>-7</currentProfileId></profilesInfo>", 2, 0, 1},
        {"<profilesInfo><currentProfileId>4294967301</currentProfileId></profilesInfo>", 2, 0, 1},
        // Read as "%u" reads them, each with a warning: 1 names no profile.
        {"<profilesInfo><currentProfileId>1e309</currentProfileId></profilesInfo>", 2, 0, 2},
        {"<profilesInfo><currentProfileId>5 apples</currentProfileId></profilesInfo>", 5, 1, 1},
        {"<profilesInfo></profilesInfo>", 2, 0},
        {"<profiles><currentProfileId>5</currentProfileId></profiles>", 2, 0},
        {"<profilesInfo><currentProfileId>5", 2, 0},
        {"", 2, 0},
        {nullptr, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info != nullptr ? c.info : "(no file)");
        // Each case starts from an empty folder; otherwise the null case would find a list left by
        // the one before.
        fs::remove_all(folder());
        put("light_profile_2.xml", settings("Bea"));
        put("light_profile_5.xml", settings("Eve"));
        if (c.info != nullptr)
            put("profilesInfo.xml", c.info);
        takeLogLines();
        PAProfileManager* profiles = start();
        int lines = 0;
        for (const std::string& line : takeLogLines())
            if (line.find("element: profilesInfo/currentProfileId, value: ") != std::string::npos &&
                line.find("file: profilesInfo.xml") != std::string::npos)
                ++lines;
        EXPECT_EQ(lines, c.logged);
        ASSERT_NE(profiles->getCurrentProfile(), nullptr);
        EXPECT_EQ(profiles->getCurrentProfile()->getId(), c.current);
        EXPECT_EQ(profiles->getCurrentProfileIndex(), c.index);
        EXPECT_EQ(profiles->getProfileCount(), 2);
        // Reached through the choice, its settings are read.
        EXPECT_STREQ(profiles->getCurrentProfile()->getName(), c.current == 5 ? "Eve" : "Bea");
    }
}

// A list file that can't be read (cut short, empty, another root, an
// instruction whose target is no name, a byte that is not UTF-8) is renamed
// aside as the profile files are, never overwritten by the next save.
TEST_F(PAProfileManagerTest, AnUnreadableListFileIsSetAsideNotOverwritten)
{
    // Each text fails in its own way, and the two with a wrong instruction and the one with a
    // stray byte still contain a plain "5". Getting 2 as the current id below shows that nothing
    // was picked out of a file that is set aside.
    for (const std::string info :
         {"<profilesInfo><currentProfileId>5", "", "<profiles><currentProfileId>5</currentProfileId></profiles>",
          "<?)ml version=\"1.0\" encodigg=\"utf-8\"?><profilesInfo><currentProfileId>5</currentProfileId>"
          "</profilesInfo>",
          "<profilesInfo><?)bad?><currentProfileId>5</currentProfileId></profilesInfo>",
          "<profilesInfo><currentProfileId>5</currentProfileId>\xAA</profilesInfo>"}) {
        SCOPED_TRACE(info);
        fs::remove_all(folder());
        put("light_profile_2.xml", settings("Bea"));
        put("profilesInfo.xml", info);
        takeLogLines();
        PAProfileManager* profiles = start();
        EXPECT_TRUE(anyLineContains(takeLogLines(), "profilesInfo.xml"));
        EXPECT_EQ(setAside(), std::set<std::string>{"profilesInfo.xml"});
        // This save writes a new list under the old name. The copy set aside must still hold the
        // original bytes after it.
        ASSERT_TRUE(profiles->save());
        for (const std::string& name : files()) {
            if (name.rfind("corrupt_", 0) == 0) {
                EXPECT_EQ(file(name), info) << name;
            }
        }
        EXPECT_EQ(file("profilesInfo.xml"), "<profilesInfo><currentProfileId>2</currentProfileId>"
                                            "<player><id>2</id><name>Bea</name></player></profilesInfo>");
    }
}

TEST_F(PAProfileManagerTest, DeletingTheCurrentProfilePicksTheNextAndTakesAllItsFiles)
{
    put("light_profile_2.xml", settings("Bea", "<heavy>1</heavy>"));
    put("heavy_profile_2.xml", fullSave("bea"));
    put("heavy_profile_2_XQ.xml", fullSave("bea"));
    put("medium_profile__2_0000.xml", fullSave("bea"));
    // A journal has the slot's suffix before the player's id, a full save has it after:
    // "medium_profile__XQ_2_0000.xml" beside "heavy_profile_2_XQ.xml". Deletion has to find both
    // forms.
    put("medium_profile__XQ_2_0000.xml", fullSave("bea"));
    put("light_profile_5.xml", settings("Eve", "<heavy>1</heavy>"));
    put("heavy_profile_5.xml", fullSave("eve"));
    put("medium_profile__5_0000.xml", fullSave("eve"));
    put("profilesInfo.xml", "<profilesInfo><currentProfileId>2</currentProfileId></profilesInfo>");
    PAProfileManager* profiles = start();
    ASSERT_EQ(profiles->getCurrentProfile()->getId(), 2u);

    profiles->deleteProfile(7); // out of range: nothing happens
    EXPECT_EQ(profiles->getProfileCount(), 2);

    // The argument is a position in the list, not an id: position 0 is the profile with id 2.
    // Afterwards Eve moves up to position 0, which is why the next call also passes 0.
    profiles->deleteProfile(0);
    ASSERT_NE(profiles->getCurrentProfile(), nullptr);
    EXPECT_EQ(profiles->getCurrentProfile()->getId(), 5u);
    EXPECT_EQ(profiles->getCurrentProfileIndex(), 0);
    EXPECT_EQ(file("profilesInfo.xml"), "<profilesInfo><currentProfileId>5</currentProfileId>"
                                        "<player><id>5</id><name>Eve</name></player></profilesInfo>");
    // The full list of what is left: Bea's five files are gone, in both editions, and Eve's three
    // are untouched.
    EXPECT_EQ(files(), (std::set<std::string>{"light_profile_5.xml", "heavy_profile_5.xml",
                                              "medium_profile__5_0000.xml", "profilesInfo.xml"}));

    profiles->deleteProfile(0);
    EXPECT_EQ(profiles->getCurrentProfile(), nullptr);
    EXPECT_EQ(profiles->getProfileCount(), 0);
    // With no profile left the current id is written as 0, which no created profile has, and there
    // are no players.
    EXPECT_EQ(file("profilesInfo.xml"), "<profilesInfo><currentProfileId>0</currentProfileId></profilesInfo>");
    EXPECT_EQ(files(), (std::set<std::string>{"profilesInfo.xml"}));

    // Ids go on after the deleted ones: a new profile is nobody's heir.
    PAProfile* next = profiles->createProfile("Zoe");
    ASSERT_NE(next, nullptr);
    // One more than 5, the highest id so far, although both profiles and their files are gone.
    EXPECT_EQ(next->getId(), 6u);
}

TEST_F(PAProfileManagerTest, NamesAreFoundWhateverTheirCaseAndEncoding)
{
    put("light_profile_1.xml", settings("anna"));
    put("light_profile_2.xml", settings("J\xF6rg")); // stored in Latin-1
    put("light_profile_3.xml", settings("\xC3\x89lodie"));
    put("light_profile_4.xml", settings("Anna Maria"));
    PAProfileManager* profiles = start();
    // A name may come as UTF-8 or as Latin-1, stored or asked for. \xF6 is o with two dots in
    // Latin-1 and \xC3\xB6 the same letter in UTF-8, and both find player 2, as does the capital
    // \xC3\x96. The whole name must match: "Ann" and "anna " with a blank at the end find nobody.
    const struct {
        const char* name;
        std::uint32_t id; // 0: none
    } cases[] = {
        {"ANNA", 1},        {"anna", 1},         {"J\xC3\xB6rg", 2}, {"J\xC3\x96RG", 2}, {"j\xF6rg", 2},
        {"\xC9LODIE", 3},   {"\xC3\xA9lodie", 3}, {"anna maria", 4},  {"Anna", 1},        {"Ann", 0},
        {"anna ", 0},       {"", 0},
    };
    for (const auto& c : cases) {
        const PAProfile* found = profiles->findProfileByName(c.name);
        EXPECT_EQ(found != nullptr ? found->getId() : 0u, c.id) << c.name;
    }
}

// A full save the start-up check can't read is set aside with its journals,
// its marker reset on disk and its name reported; every other saved game and
// profile stays as it was.
TEST_F(PAProfileManagerTest, ABrokenFullSaveIsSetAsideWithItsJournalsAndReportedOnce)
{
    // The damage covers a missing file, XML cut short or wrongly nested, a wrong root and plain
    // text. The last case is sound XML behind a checksum that doesn't match, so only a start that
    // verifies checksums can notice it.
    const struct {
        const char* suffix;
        const char* damage; // the full save's bytes; null: missing
        bool checksum;
    } cases[] = {
        {"", nullptr, false},
        {"", "<profile><saveGame>", false},
        {"", "<save><saveGame /></save>", false},
        {"_XQ", nullptr, false},
        {"_XQ", "not xml at all", false},
        {"_XQBackup", nullptr, false},
        {"_XQBackup", "<profile><saveGame></profile>", false},
        {"", "1.0 123<profile><saveGame /></profile>", true},
    };
    const char* slots[] = {"", "_XQ", "_XQBackup"};
    for (const auto& c : cases) {
        const std::string suffix = c.suffix;
        SCOPED_TRACE("slot \"" + suffix + "\": " + (c.damage != nullptr ? c.damage : "missing"));
        fs::remove_all(folder());
        const char* header = c.checksum ? "1.0" : "";
        // Every slot of both profiles holds a good saved game, written by
        // the game itself; then the one of the case is damaged.
        {
            PAProfileManager* profiles = start(header, c.checksum);
            for (const char* name : {"Anna Maria", "Bert"}) {
                PAProfile* profile = profiles->createProfile(name);
                ASSERT_NE(profile, nullptr);
                for (const char* slot : slots) {
                    auto saveGame = std::make_unique<TiXmlElement>("saveGame");
                    // The saved game's single child is named after its slot ("s_std", "s_XQ",
                    // "s_XQBackup"), so no two slots hold the same content.
                    saveGame->LinkEndChild(new TiXmlElement(std::string("s") + (*slot ? slot : "_std")));
                    profile->setHeavySaveGame(std::move(saveGame));
                    ASSERT_TRUE(ProfileManager::instance()->saveHeavyData(profile, slot));
                    // Set by hand for each slot, so that all three are marked whatever edition the
                    // profile is in.
                    profile->setProperty((std::string("heavy") + slot).c_str(), "1");
                    // The backup slot gets no journal. The counts and the marker check further
                    // down make the same exception.
                    if (std::string(slot) != "_XQBackup") {
                        profile->setMediumSaveGame(std::make_unique<TiXmlElement>("saveGame"));
                        ASSERT_TRUE(ProfileManager::instance()->saveMediumData(profile, slot));
                    }
                }
            }
            ASSERT_TRUE(profiles->save());
        }
        // Taken before the damage, so it lists the full save even in the cases that then remove
        // it.
        const std::set<std::string> before = files();
        const std::string broken = "heavy_profile_1" + suffix + ".xml";
        const std::string brokenBytes = c.damage != nullptr ? c.damage : "";
        if (c.damage != nullptr)
            put(broken, c.damage);
        else
            fs::remove(folder() / broken);

        PAProfileManager* profiles = start(header, c.checksum);
        EXPECT_EQ(profiles->mCorruptionFlags, PAProfileManager::kSavedGameDiscarded);
        // The standard slot is reported by the player's name alone, another with its suffix after
        // a blank, as in "Anna Maria _XQ". The name itself contains a blank, so a reported entry
        // can't be split at the first one.
        EXPECT_EQ(profiles->getBrokenProfileNames(),
                  std::vector<std::string>{"Anna Maria" + (suffix.empty() ? "" : " " + suffix)});
        EXPECT_EQ(profiles->getProfileCount(), 2);
        PAProfile* anna = profiles->getProfileByIndex(0);
        ASSERT_NE(anna, nullptr);
        EXPECT_EQ(anna->getProperty(("heavy" + suffix).c_str()), "0");
        if (suffix != "_XQBackup") {
            EXPECT_EQ(anna->getProperty(("medium" + suffix).c_str()), "0");
        }

        // Set aside, never deleted: the damaged file and the slot's journals.
        std::set<std::string> moved;
        if (c.damage != nullptr)
            moved.insert(broken);
        // The suffix stands before the id, so the standard slot's prefix is "medium_profile__1_".
        // It doesn't match "medium_profile__XQ_1_0000.xml", and the other edition's journals stay
        // out of the set.
        for (const std::string& name : before)
            if (name.rfind("medium_profile_" + suffix + "_1_", 0) == 0)
                moved.insert(name);
        // Checks the test's own expectation: with an empty set by mistake, the comparison below
        // could pass without proving anything. A damaged "_XQ" save gives 1 + 1, a missing backup
        // 0 + 0.
        EXPECT_EQ(moved.size(), (c.damage != nullptr ? 1u : 0u) + (suffix != "_XQBackup" ? 1u : 0u));
        EXPECT_EQ(setAside(), moved);
        for (const std::string& name : files()) {
            if (name.find("corrupt_") == 0 && name.find(broken) != std::string::npos) {
                EXPECT_EQ(file(name), brokenBytes);
            }
        }
        // Everything else is where it was.
        std::set<std::string> expected = before;
        for (const std::string& name : moved)
            expected.erase(name);
        // For a missing full save `moved` doesn't contain the name, yet `before` does, so it is
        // taken out here. In the other cases it is gone already and this does nothing.
        expected.erase(broken);
        std::set<std::string> now;
        for (const std::string& name : files())
            if (name.find("corrupt_") != 0)
                now.insert(name);
        EXPECT_EQ(now, expected);
        for (const char* slot : slots) {
            // `suffix` is a std::string, so this compares the text and not two pointers.
            if (slot != suffix) {
                EXPECT_EQ(anna->getProperty((std::string("heavy") + slot).c_str()), "1") << slot;
            }
        }
        PAProfile* bert = profiles->getProfileByIndex(1);
        ASSERT_NE(bert, nullptr);
        for (const char* slot : slots)
            EXPECT_EQ(bert->getProperty((std::string("heavy") + slot).c_str()), "1") << slot;
        EXPECT_TRUE(bert->isHeavyDataLoaded());

        // The marker was reset on disk: the next start reports nothing.
        profiles = start(header, c.checksum);
        EXPECT_EQ(profiles->mCorruptionFlags, 0u);
        EXPECT_TRUE(profiles->getBrokenProfileNames().empty());
    }
}

// A player's settings file damaged in any way: only that file goes aside.
// The player stays with the defaults, every full save and journal, the
// marks of the saved games on disk (so the game continues), and the name a
// full save holds, else the one the list file holds, else "Player <id>".
// The start says it once (the flag, one line); the next start nothing.
TEST_F(PAProfileManagerTest, ADamagedSettingsFileIsResetAndThePlayerKeepsTheGame)
{
    const char* header = "1.0";
    // Puts the header in front and has the checksum made for what follows it. A file built this
    // way passes the checksum, so a test sees the effect of its content alone.
    const auto signedText = [header](const std::string& document) {
        std::string text = header + document;
        CRCManager::instance()->sign(text, std::string(header).size());
        return text;
    };
    const struct {
        const char* what;
        std::function<std::string(const std::string&)> damage;
    } damages[] = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"cut short", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"a byte flipped", [](const std::string& good) {
             std::string bytes = good;
             // Turns the "A" of the name into "a". The XML stays well formed and the name
             // plausible, so nothing but the checksum shows the damage.
             bytes[bytes.find("Anna")] ^= 0x20;
             return bytes;
         }},
        {"a checksum that does not match",
         [](const std::string& good) { return std::regex_replace(good, std::regex("^1.0 [0-9]+"), "1.0 12345"); }},
        {"another root", [&signedText](const std::string&) { return signedText("<settings><name>Anna</name></settings>"); }},
    };
    // Where the name can still be found, best source first. With the list file also holding "Anna"
    // in the first row, the two can't be told apart there; the second row takes the name out of
    // the full save.
    const struct {
        const char* what;
        bool nameInFullSave;
        bool nameInList;
        const char* name;
    } sources[] = {
        {"the full save", true, true, "Anna"},
        {"the list file", false, true, "Anna"},
        {"neither", false, false, "Player 1"},
    };
    for (const auto& damage : damages)
        for (const auto& source : sources) {
            SCOPED_TRACE(std::string(damage.what) + ", name from " + source.what);
            fs::remove_all(folder());
            {
                PAProfileManager* profiles = start(header, true);
                PAProfile* anna = profiles->createProfile("Anna");
                ASSERT_NE(anna, nullptr);
                // Differs from the default 1.0, so the check after the start can tell a reset
                // profile from one that was read.
                anna->setMusicVolume(0.25f);
                anna->setHeavySaveGame(std::make_unique<TiXmlElement>("saveGame"));
                ASSERT_TRUE(ProfileManager::instance()->saveHeavyData(anna, ""));
                anna->setMediumSaveGame(std::make_unique<TiXmlElement>("saveGame"));
                ASSERT_TRUE(ProfileManager::instance()->saveMediumData(anna, ""));
                ASSERT_NE(profiles->createProfile("Bert"), nullptr);
                ASSERT_TRUE(profiles->save());
            }
            // Makes sure both places really hold the name before the rows below take it out of
            // them. Otherwise the "neither" case could pass for the wrong reason.
            ASSERT_NE(file("heavy_profile_1.xml").find("<name>Anna</name>"), std::string::npos);
            ASSERT_NE(file("profilesInfo.xml").find("<player><id>1</id><name>Anna</name></player>"), std::string::npos);
            if (!source.nameInFullSave) // as an older build wrote it
                put("heavy_profile_1.xml", signedText("<profile><saveGame /></profile>"));
            // This list names Bert as current and no players, so it is a readable file that simply
            // has no name to offer.
            if (!source.nameInList)
                put("profilesInfo.xml", "<profilesInfo><currentProfileId>2</currentProfileId></profilesInfo>");
            const std::string damaged = damage.damage(file("light_profile_1.xml"));
            put("light_profile_1.xml", damaged);
            // The bytes as they are just before the start, to show later that it didn't rewrite
            // the saved games.
            const std::string heavy = file("heavy_profile_1.xml");
            const std::string journal = file("medium_profile__1_0000.xml");
            takeLogLines();

            PAProfileManager* profiles = start(header, true);
            const std::vector<std::string> lines = takeLogLines();
            // Exactly this flag: a reset of the settings must not also be reported as a discarded
            // saved game.
            EXPECT_EQ(profiles->mCorruptionFlags, PAProfileManager::kSettingsReset);
            EXPECT_TRUE(profiles->getBrokenProfileNames().empty());
            ASSERT_EQ(profiles->getProfileCount(), 2);
            PAProfile* anna = profiles->getProfileByIndex(0);
            EXPECT_STREQ(anna->getName(), source.name);
            EXPECT_EQ(anna->getMusicVolume(), 1.0f);
            EXPECT_TRUE(anna->hasSavedGame());
            // The markers were in the settings file that is now aside, so these values must come
            // from the saved games found on disk.
            EXPECT_EQ(anna->getProperty("heavy"), "1");
            EXPECT_EQ(anna->getProperty("medium"), "1");
            EXPECT_NE(anna->getHeavySaveGame(), nullptr); // read by the start-up check
            EXPECT_STREQ(profiles->getProfileByIndex(1)->getName(), "Bert");

            // Only the settings file went aside, as it was; the game stays.
            EXPECT_EQ(setAside(), std::set<std::string>{"light_profile_1.xml"});
            for (const std::string& name : files())
                if (name.rfind("corrupt_", 0) == 0) {
                    EXPECT_EQ(file(name), damaged);
                }
            EXPECT_EQ(file("heavy_profile_1.xml"), heavy);
            EXPECT_EQ(file("medium_profile__1_0000.xml"), journal);
            // Counts the phrase over all the lines first, then the exact line for the file, so a
            // second report in other words would fail too.
            EXPECT_EQ(linesWith(lines, "set aside").size(), 1u) << ::testing::PrintToString(lines);
            EXPECT_EQ(linesWith(lines, "Unreadable profile file set aside, filename: light_profile_1.xml").size(), 1u);
            EXPECT_EQ(linesWith(lines, "ERROR - QOR_Logger - Player's settings reset to the defaults, "
                                       "the saved games kept, profile: " + std::string(source.name) + ", id: 1")
                          .size(),
                      1u)
                << ::testing::PrintToString(lines);

            // Written at once: the next start finds the player as it is now.
            profiles = start(header, true);
            EXPECT_EQ(profiles->mCorruptionFlags, 0u);
            ASSERT_EQ(profiles->getProfileCount(), 2);
            EXPECT_STREQ(profiles->getProfileByIndex(0)->getName(), source.name);
            EXPECT_TRUE(profiles->getProfileByIndex(0)->hasSavedGame());
        }
}

TEST_F(PAProfileManagerTest, AnotherBuildsHeaderKeepsEveryProfile)
{
    {
        PAProfileManager* profiles = start("1.0", true);
        ASSERT_NE(profiles->createProfile("Anna"), nullptr);
        ASSERT_NE(profiles->createProfile("Bert"), nullptr);
    }
    // The files carry the header "1.0" and this start expects "1.1", with checksums on. The
    // difference alone must not count as damage: no flag is raised and both profiles are there,
    // with Bert, the last one created, still current.
    PAProfileManager* profiles = start("1.1", true);
    EXPECT_EQ(profiles->mCorruptionFlags, 0u);
    EXPECT_EQ(profiles->getProfileCount(), 2);
    ASSERT_NE(profiles->getCurrentProfile(), nullptr);
    EXPECT_STREQ(profiles->getCurrentProfile()->getName(), "Bert");
}

// The choice is on disk at once: a crash before the quit's save comes back
// to the profile chosen.
TEST_F(PAProfileManagerTest, SelectingWritesTheSettingsOfTheProfileLeftAndTheChoice)
{
    put("light_profile_1.xml", settings("Anna"));
    put("light_profile_2.xml", settings("Bert"));
    put("profilesInfo.xml", "<profilesInfo><currentProfileId>1</currentProfileId></profilesInfo>");
    PAProfileManager* profiles = start();
    // Changed in memory only. Finding 0.250 in Anna's file below proves that choosing another
    // profile saved the one being left.
    profiles->getCurrentProfile()->setMusicVolume(0.25f);
    PAProfile* bert = profiles->selectProfileByIndex(1);
    ASSERT_NE(bert, nullptr);
    EXPECT_STREQ(bert->getName(), "Bert");
    EXPECT_EQ(profiles->getCurrentProfile(), bert);
    EXPECT_NE(file("light_profile_1.xml").find("<music-volume>0.250</music-volume>"), std::string::npos);
    // Unchanged to the byte. settings() writes no volumes, so a save of the profile being entered
    // would show up as added elements.
    EXPECT_EQ(file("light_profile_2.xml"), settings("Bert"));
    const std::string players = "<player><id>1</id><name>Anna</name></player><player><id>2</id><name>Bert</name></player>";
    EXPECT_EQ(file("profilesInfo.xml"), "<profilesInfo><currentProfileId>2</currentProfileId>" + players + "</profilesInfo>");
    ASSERT_NE(profiles->selectProfileByIndex(0), nullptr);
    EXPECT_EQ(file("profilesInfo.xml"), "<profilesInfo><currentProfileId>1</currentProfileId>" + players + "</profilesInfo>");
    // A position with no profile changes nothing.
    EXPECT_EQ(profiles->selectProfileByIndex(2), nullptr);
    EXPECT_EQ(file("profilesInfo.xml"), "<profilesInfo><currentProfileId>1</currentProfileId>" + players + "</profilesInfo>");
}

TEST_F(PAProfileManagerTest, AProfileThatCannotBeWrittenIsNotCreated)
{
    PAProfileManager* profiles = start();
    PAProfile* anna = profiles->createProfile("Anna");
    ASSERT_NE(anna, nullptr);
    const std::string info = file("profilesInfo.xml");

    // A file where the save folder should be: nothing can be written.
    const fs::path away = folder().parent_path() / "away";
    // Moved and not deleted, so that Anna's files can be put back for the second half of the test.
    fs::rename(folder(), away);
    // A plain file in the folder's place stops writing for any user, the superuser included, whom
    // permission bits would not stop.
    writeFile(folder(), "not a folder");
    takeLogLines();
    // A failed creation has to leave no trace in memory either: Anna stays current, the count
    // stays 1 and Bert can't be found by name.
    EXPECT_EQ(profiles->createProfile("Bert"), nullptr);
    EXPECT_EQ(profiles->getCurrentProfile(), anna);
    EXPECT_EQ(profiles->getProfileCount(), 1);
    EXPECT_EQ(profiles->findProfileByName("Bert"), nullptr);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Bert"));

    // Only the list file refused (a folder in its place): the new settings
    // file does not stay behind either.
    fs::remove(folder());
    fs::rename(away, folder());
    fs::remove(folder() / "profilesInfo.xml");
    // A folder can't be replaced by a file, so writing the list fails while a settings file beside
    // it can still be written. Creation then has to take back a step that had succeeded.
    fs::create_directory(folder() / "profilesInfo.xml");
    EXPECT_EQ(profiles->createProfile("Carl"), nullptr);
    EXPECT_EQ(profiles->getCurrentProfile(), anna);
    EXPECT_EQ(profiles->getProfileCount(), 1);
    // The search looks anywhere in a name, so a renamed or half-written settings file for Carl
    // would fail this as well. Only light_profile_1.xml may contain the text, at its very start.
    for (const std::string& name : files())
        EXPECT_EQ(name.find("light_profile_"), name == "light_profile_1.xml" ? 0u : std::string::npos) << name;

    // The folder is empty, so a plain remove is enough. The same manager, not restarted, must be
    // able to create profiles again after its two failures.
    fs::remove(folder() / "profilesInfo.xml");
    PAProfile* dora = profiles->createProfile("Dora");
    ASSERT_NE(dora, nullptr);
    EXPECT_EQ(profiles->getCurrentProfile(), dora);
    EXPECT_EQ(profiles->getProfileCount(), 2);
    EXPECT_NE(file("profilesInfo.xml"), info);
}

TEST_F(PAProfileManagerTest, DeletingASavedGameDeletesItsFullSaveAndMarksTheSlotEmpty)
{
    put("light_profile_1.xml", settings("Anna", "<heavy>1</heavy><heavy_XQ>1</heavy_XQ>"));
    put("heavy_profile_1.xml", fullSave("std"));
    put("heavy_profile_1_XQ.xml", fullSave("xq"));
    put("medium_profile__1_0000.xml", fullSave("std"));
    PAProfileManager* profiles = start();
    PAProfile* anna = profiles->getCurrentProfile();
    ASSERT_NE(anna, nullptr);
    // The empty suffix is the standard edition's slot. The other edition's full save and marker
    // have to stay.
    profiles->deleteSavedGame(anna, "");
    EXPECT_FALSE(has("heavy_profile_1.xml"));
    EXPECT_TRUE(has("heavy_profile_1_XQ.xml"));
    EXPECT_TRUE(has("medium_profile__1_0000.xml")); // the caller's
    // Read from disk and not from the profile: a marker left at 1 in the file would make the next
    // start look for a full save that is gone.
    EXPECT_NE(file("light_profile_1.xml").find("<heavy>0</heavy>"), std::string::npos);
    EXPECT_NE(file("light_profile_1.xml").find("<heavy_XQ>1</heavy_XQ>"), std::string::npos);
}

// A full save that can't be deleted is the slot's saved game still: the
// failure is reported and the slot stays marked, on disk too.
TEST_F(PAProfileManagerTest, ASavedGameThatCannotBeDeletedIsReportedAndStaysMarked)
{
    put("light_profile_1.xml", settings("Anna", "<heavy>1</heavy>"));
    put("heavy_profile_1.xml", fullSave("std"));
    PAProfileManager* profiles = start();
    PAProfile* anna = profiles->getCurrentProfile();
    ASSERT_NE(anna, nullptr);
    // Put in after the start, so that the start itself runs on the real calls and only the
    // deletion under test fails.
    FileManager::setSystemCalls(&kUnlinkFails);
    takeLogLines();
    // The result is kept in a variable so that the real calls are back before any check runs; they
    // are shared by the whole program.
    const bool deleted = profiles->deleteSavedGame(anna, "");
    FileManager::setSystemCalls(nullptr);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(has("heavy_profile_1.xml"));
    EXPECT_EQ(anna->getProperty("heavy"), "1");
    // The marker has to agree with the file still there, so the next start finds the saved game
    // and the slot can be deleted later.
    EXPECT_NE(file("light_profile_1.xml").find("<heavy>1</heavy>"), std::string::npos);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "heavy_profile_1.xml"));
}

TEST_F(PAProfileManagerTest, TheCurrentProfilesOptionsReachTheEngine)
{
    put("light_profile_1.xml",
        settings("Quiet", "", "<music-volume>0.5</music-volume><sfx-volume>0.8</sfx-volume><vo-volume>0.3</vo-volume>"
                              "<custom-cursor>0</custom-cursor><fullscreen>0</fullscreen><sound-muted>1</sound-muted>"));
    put("light_profile_2.xml", settings("Loud", "", "<music-volume>0.9</music-volume><music-muted>1</music-muted>"
                                                    "<custom-cursor>1</custom-cursor><fullscreen>1</fullscreen>"));
    put("profilesInfo.xml", "<profilesInfo><currentProfileId>1</currentProfileId></profilesInfo>");
    // Both engine objects are asked for before the start, since the start is what applies the
    // current profile's options to them.
    SoundManager* sound = SoundManager::instance();
    CursorManager* cursors = CursorManager::instance();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(cursors, nullptr);
    PAProfileManager* profiles = start();
    EXPECT_FLOAT_EQ(sound->getTypeVolume(SoundManager::MUSIC), 0.5f);
    // The engine gets 0 for a muted type although the profile has 0.8, so the mute is applied as a
    // volume.
    EXPECT_FLOAT_EQ(sound->getTypeVolume(SoundManager::SFX), 0.0f); // muted
    EXPECT_FLOAT_EQ(sound->getTypeVolume(SoundManager::VO), 0.3f);
    EXPECT_FALSE(cursors->spriteCursorsEnabled());
    // The platform began with `windowed` false, so this was set by the profile's full-screen
    // option of 0.
    EXPECT_TRUE(platform.windowed);
    // The mute keeps the volume to return to.
    EXPECT_FLOAT_EQ(profiles->getCurrentProfile()->getSfxVolume(), 0.8f);

    ASSERT_NE(profiles->selectProfileByIndex(1), nullptr);
    EXPECT_FLOAT_EQ(sound->getTypeVolume(SoundManager::MUSIC), 0.0f);
    // Loud's file has no effects volume, mute or voice volume, so the defaults apply. Quiet's 0.0
    // and 0.3 must not linger from before the switch.
    EXPECT_FLOAT_EQ(sound->getTypeVolume(SoundManager::SFX), 1.0f);
    EXPECT_FLOAT_EQ(sound->getTypeVolume(SoundManager::VO), 1.0f);
    EXPECT_TRUE(cursors->spriteCursorsEnabled());
    EXPECT_FALSE(platform.windowed);

    // Deleting the current one makes the other current, with its options.
    profiles->deleteProfile(1);
    EXPECT_FLOAT_EQ(sound->getTypeVolume(SoundManager::MUSIC), 0.5f);
    EXPECT_FALSE(cursors->spriteCursorsEnabled());

    // A new profile brings its own.
    setOption("default-vo-volume", "0.6");
    ASSERT_NE(profiles->createProfile("New"), nullptr);
    EXPECT_FLOAT_EQ(sound->getTypeVolume(SoundManager::VO), 0.6f);
    EXPECT_TRUE(cursors->spriteCursorsEnabled());
    SoundManager::destroyInstance(); // closes the device
}

TEST_F(PAProfileManagerTest, WithoutInitTheProfileSystemIsOff)
{
    // Calls instance() without init, which start() would have made. The calls answer with null, 0
    // or false instead of failing, and the last check shows that nothing was written to the save
    // folder.
    PAProfileManager* profiles = PAProfileManager::instance();
    EXPECT_FALSE(profiles->isInitialized());
    EXPECT_EQ(profiles->getCurrentProfile(), nullptr);
    EXPECT_EQ(profiles->getProfileCount(), 0);
    EXPECT_EQ(profiles->createProfile("Anna"), nullptr);
    EXPECT_FALSE(profiles->save());
    EXPECT_TRUE(files().empty());
}

} // namespace
