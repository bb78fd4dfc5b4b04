#include "CRCManager.h"
#include "DataRepositoryManager.h"
#include "FileManager.h"
#include "GraphicObject.h"
#include "InstallFixture.h"
#include "Profile.h"
#include "ProfileManager.h"
#include "SavingManager.h"
#include "Scene.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace fs = std::filesystem;
using qor::CRCManager;
using qor::Profile;
using qor::ProfileManager;

namespace {

// A profile that keeps what the manager hands it: a "level" setting beside
// the name, the full save's and the newest journal's "saveGame" and every
// journal root read.
class TestProfile : public Profile {
public:
    void load(const TiXmlElement* element) override
    {
        Profile::load(element);
        const TiXmlElement* level = element->FirstChildElement("level");
        mLevel = level != nullptr && level->GetText() != nullptr ? level->GetText() : "";
    }
    void save(TiXmlElement* element) const override
    {
        Profile::save(element);
        auto* level = new TiXmlElement("level");
        level->LinkEndChild(new TiXmlText(mLevel.c_str()));
        element->LinkEndChild(level);
    }
    void setHeavyData(const TiXmlElement* root) override
    {
        Profile::setHeavyData(root);
        mHeavy = childText(root);
    }
    void writeHeavyData(TiXmlElement* root) override { root->LinkEndChild(saveGame(mHeavy)); }
    void clearHeavyData() override
    {
        Profile::clearHeavyData();
        mHeavy.clear();
    }
    void setMediumData(const TiXmlElement* root) override { mMedium = childText(root); }
    void writeMediumData(TiXmlElement* root) override
    {
        Profile::writeMediumData(root);
        root->LinkEndChild(saveGame(mMedium));
    }
    void addJournalSave(const TiXmlElement* root) override { mJournals.push_back(childText(root)); }
    void clearMediumData() override { mMedium.clear(); }

    void setSaveCounter(std::int32_t counter) { mSaveCounter = counter; }

    std::string mLevel;
    std::string mHeavy;  // the text of "saveGame"
    std::string mMedium;
    std::vector<std::string> mJournals;

private:
    static std::string childText(const TiXmlElement* root)
    {
        const TiXmlElement* game = root->FirstChildElement("saveGame");
        return game != nullptr && game->GetText() != nullptr ? game->GetText() : "";
    }
    static TiXmlElement* saveGame(const std::string& text)
    {
        auto* game = new TiXmlElement("saveGame");
        game->LinkEndChild(new TiXmlText(text.c_str()));
        return game;
    }
};

Profile* createTestProfile()
{
    return new TestProfile();
}

TestProfile* asTest(Profile* profile)
{
    return dynamic_cast<TestProfile*>(profile);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes a writer with that header and checksum setting gives the document.
std::string framed(const std::string& header, bool checksum, const std::string& document)
{
    std::string text = header + document;
    if (!header.empty() && checksum)
        CRCManager::instance()->sign(text, header.size());
    return text;
}

class ProfileFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dataHome);
        takeLogLines();
    }
    void TearDown() override { ProfileManager::destroyInstance(); }

    // A fresh manager over the folder, as at the next start of the game.
    ProfileManager* start(const char* header = "1024", bool checksum = true)
    {
        ProfileManager::destroyInstance();
        ProfileManager* manager = ProfileManager::instance();
        EXPECT_TRUE(manager->init(saveFolder, "light_profile_", "medium_profile_", "heavy_profile_",
                                  &createTestProfile, header, checksum));
        return manager;
    }

    // name -> bytes of every file in the save folder.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                files[entry.path().filename().string()] = readFile(entry.path());
        return files;
    }
    std::set<std::string> names() const
    {
        std::set<std::string> out;
        for (const auto& [name, bytes] : snapshot())
            out.insert(name);
        return out;
    }
    std::vector<std::uint32_t> ids(ProfileManager* manager) const
    {
        std::vector<std::uint32_t> out;
        for (const auto& [id, profile] : manager->getProfiles())
            out.push_back(id);
        return out;
    }

    TempFolder temp;
    fs::path dataHome = temp.path() / "share";
    ScopedEnv xdg{"XDG_DATA_HOME", dataHome.c_str()};
    const char* saveFolder = "Varnhold/Fixture Quest/save";
    fs::path folder = dataHome / "Varnhold" / "Fixture Quest" / "save";
};

// The seed and multiplier are part of the file format: every saved profile
// fails its check when either changes, so the values are pinned here.
TEST(CRCManagerTest, ChecksumIsPinned)
{
    EXPECT_EQ(CRCManager::checksum(""), 2166136261u);
    EXPECT_EQ(CRCManager::checksum("1024<profile><name>Anna</name></profile>"), 2468307930u);
    // Bytes above 0x7F count as negative (signed char).
    EXPECT_EQ(CRCManager::checksum("\xC3\xA9"), 3564517231u);
    EXPECT_EQ(CRCManager::checksum("\xFF"), 2166136261u * 16777619u - 1u);

    std::string text = "1024<profile/>";
    CRCManager::instance()->sign(text, 4);
    EXPECT_EQ(text, "1024 " + std::to_string(CRCManager::checksum("1024<profile/>")) + "<profile/>");
    const std::string digits = text.substr(5, text.find('<') - 5);
    EXPECT_TRUE(CRCManager::instance()->verify(text, digits, 4));
    EXPECT_FALSE(CRCManager::instance()->verify(text, "12", 4));
    EXPECT_FALSE(CRCManager::instance()->verify(text, "", 4));
    EXPECT_FALSE(CRCManager::instance()->verify(text, digits, 3));
    std::string edited = text;
    edited.back() = ']';
    EXPECT_FALSE(CRCManager::instance()->verify(edited, digits, 4));
}

// Settings, full saves of two slots and journals written by one run and read
// by the next, in every framing: no header, a header alone, a header and a
// checksum (a header with blanks too).
TEST_F(ProfileFilesTest, TheThreeKindsOfFileRoundTrip)
{
    struct Case {
        const char* header;
        bool checksum;
    };
    const Case cases[] = {{"", false}, {"", true}, {"1024", false}, {"1024", true}, {"build 7.2 beta", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + (c.checksum ? " with checksum" : ""));
        fs::remove_all(folder);
        ProfileManager* manager = start(c.header, c.checksum);
        std::uint32_t id = 0;
        TestProfile* profile = asTest(manager->createProfile(&id));
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(id, 1u);
        EXPECT_TRUE(profile->isLightDataLoaded());
        EXPECT_TRUE(profile->isHeavyDataLoaded());
        EXPECT_FALSE(profile->isLightDataSaved());
        EXPECT_FALSE(profile->isHeavyDataSaved());
        profile->setName("Anna  Maria");
        profile->mLevel = "3";
        ASSERT_TRUE(manager->saveLightData(profile));
        EXPECT_TRUE(profile->isLightDataSaved());
        profile->mHeavy = "standard";
        ASSERT_TRUE(manager->saveHeavyData(profile, ""));
        EXPECT_TRUE(profile->isHeavyDataSaved());
        profile->mHeavy = "extended";
        ASSERT_TRUE(manager->saveHeavyData(profile, "_XQ"));
        for (const char* journal : {"first", "second"}) {
            profile->mMedium = journal;
            ASSERT_TRUE(manager->saveMediumData(profile, ""));
        }
        EXPECT_EQ(names(), (std::set<std::string>{"light_profile_1.xml", "heavy_profile_1.xml",
                                                  "heavy_profile_1_XQ.xml",
                                                  "medium_profile__1_0000.xml", "medium_profile__1_0001.xml"}));
        // The exact bytes: header, checksum, then the compact document.
        EXPECT_EQ(readFile(folder / "light_profile_1.xml"),
                  framed(c.header, c.checksum, "<profile><name>Anna  Maria</name><level>3</level></profile>"));
        EXPECT_EQ(readFile(folder / "medium_profile__1_0001.xml"),
                  framed(c.header, c.checksum, "<profile><saveGame>second</saveGame></profile>"));

        manager = start(c.header, c.checksum);
        EXPECT_EQ(manager->getNextId(), 2u);
        EXPECT_EQ(manager->loadAllProfiles(), 0u);
        TestProfile* read = asTest(manager->getProfile(1));
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->getName(), "Anna  Maria");
        EXPECT_EQ(read->mLevel, "3");
        EXPECT_TRUE(read->isLightDataLoaded());
        EXPECT_FALSE(read->isHeavyDataLoaded());
        ASSERT_TRUE(manager->loadHeavyData(read, "_XQ"));
        EXPECT_EQ(read->mHeavy, "extended");
        ASSERT_TRUE(manager->loadHeavyData(read, ""));
        EXPECT_EQ(read->mHeavy, "standard");
        EXPECT_TRUE(read->isHeavyDataLoaded());
        ASSERT_TRUE(manager->loadMediumData(read, ""));
        EXPECT_EQ(read->mJournals, (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(read->mMedium, "second");
        // No journal is no failure.
        EXPECT_TRUE(manager->loadMediumData(read, "_XQ"));
        EXPECT_TRUE(manager->getSetAsideFiles().empty());
    }
}

// Every update of the game changes the header (the build number): the files
// of the last build are read and the difference is logged, never dropped.
TEST_F(ProfileFilesTest, AHeaderOfAnotherBuildIsReadNotDropped)
{
    ProfileManager* manager = start("1023", true);
    Profile* profile = manager->createProfile(nullptr);
    profile->setName("Old");
    ASSERT_TRUE(manager->saveLightData(profile));
    ASSERT_TRUE(manager->saveHeavyData(profile, ""));
    const auto before = snapshot();

    manager = start("1024", true);
    EXPECT_FALSE(manager->headerMatches("light_profile_1.xml"));
    EXPECT_EQ(manager->loadAllProfiles(), 0u);
    ASSERT_NE(manager->getProfile(1), nullptr);
    EXPECT_STREQ(manager->getProfile(1)->getName(), "Old");
    EXPECT_TRUE(manager->loadHeavyData(manager->getProfile(1), ""));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "INFO - QOR_Logger.ProfileManager - Profile file of another build, "
                                                "header: 1023, filename: light_profile_1.xml"));
    // A build with checksums off reads them too.
    manager = start("1024", false);
    EXPECT_EQ(manager->loadAllProfiles(), 0u);
    EXPECT_EQ(snapshot(), before);

    manager = start("1023", true);
    EXPECT_TRUE(manager->headerMatches("light_profile_1.xml"));
    EXPECT_FALSE(manager->headerMatches("light_profile_2.xml"));

    // The document starts at the first '<': a header holding one could never
    // be read back, so files are written without it.
    takeLogLines();
    manager = start("10<24", true);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "ERROR - QOR_Logger.ProfileManager - Profile header refused"));
    ASSERT_TRUE(manager->saveLightData(manager->getProfile(1)));
    EXPECT_EQ(readFile(folder / "light_profile_1.xml"), "<profile><name>Old</name><level></level></profile>");
    manager = start("10<24", true);
    EXPECT_EQ(manager->loadAllProfiles(), 0u);
}

// A build with checksums on reads the files of a build with them off (the
// header with no checksum after it), and the reverse: an absent checksum is
// "not verified", said once, never a reason to set a file aside.
TEST_F(ProfileFilesTest, FilesWithoutAChecksumAreReadUnverifiedAndSaidOnce)
{
    for (const bool writerChecks : {false, true}) {
        SCOPED_TRACE(writerChecks ? "written with checksums, read without" : "written without, read with");
        fs::remove_all(folder);
        ProfileManager* manager = start("1024", writerChecks);
        for (const char* name : {"Anna", "Bert"}) {
            Profile* profile = manager->createProfile(nullptr);
            profile->setName(name);
            ASSERT_TRUE(manager->saveLightData(profile));
            ASSERT_TRUE(manager->saveHeavyData(profile, ""));
            ASSERT_TRUE(manager->saveMediumData(profile, ""));
        }
        const auto before = snapshot();
        takeLogLines();

        manager = start("1024", !writerChecks);
        EXPECT_EQ(manager->loadAllProfiles(), 0u);
        ASSERT_EQ(ids(manager), (std::vector<std::uint32_t>{1, 2}));
        EXPECT_STREQ(manager->getProfile(2)->getName(), "Bert");
        EXPECT_TRUE(manager->loadHeavyData(manager->getProfile(1), ""));
        EXPECT_TRUE(manager->loadMediumData(manager->getProfile(1), ""));
        EXPECT_TRUE(manager->headerMatches("light_profile_1.xml"));
        EXPECT_TRUE(manager->getSetAsideFiles().empty());
        EXPECT_EQ(snapshot(), before);
        const std::vector<std::string> lines = takeLogLines();
        EXPECT_EQ(linesWith(lines, "Profile file without a checksum, read not verified").size(),
                  writerChecks ? 0u : 1u);
        EXPECT_TRUE(linesWith(lines, "another build").empty());
    }
}

// A damaged settings file is the only file of its player set aside: the
// player keeps its place, its full saves and journals, and its name as its
// full save holds it; its settings start again from a new profile's. The
// next start, once they are written, finds the player and reports nothing.
TEST_F(ProfileFilesTest, ADamagedSettingsFileAloneIsSetAsideAndThePlayerKeepsTheSavedGames)
{
    const std::string good = framed("1024", true, "<profile><name>Bea</name><level>1</level></profile>");
    std::vector<std::pair<std::string, std::string>> cases; // what, bytes
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        cases.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
    for (std::size_t at = good.find('<'); at < good.size(); ++at) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x04);
        cases.emplace_back("byte flipped at " + std::to_string(at), flipped);
    }
    cases.emplace_back("wrong root", framed("1024", true, "<profiles><name>Bea</name></profiles>"));
    cases.emplace_back("two roots", framed("1024", true, "<profile/><profile/>"));
    cases.emplace_back("a reference to no character",
                       framed("1024", true, "<profile><name>B&#0;a</name><level>1</level></profile>"));
    cases.emplace_back("no digits", "1024 <profile><name>Bea</name></profile>");
    cases.emplace_back("letters for digits", "1024 12a4<profile><name>Bea</name></profile>");
    cases.emplace_back("digits past 32 bits", "1024 99999999999<profile><name>Bea</name></profile>");
    cases.emplace_back("zero byte", good + std::string(1, '\0'));

    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(folder);
        ProfileManager* manager = start();
        TestProfile* other = asTest(manager->createProfile(nullptr));
        other->setName("Ann");
        ASSERT_TRUE(manager->saveLightData(other));
        TestProfile* bea = asTest(manager->createProfile(nullptr));
        bea->setName("Bea");
        bea->mLevel = "7";
        bea->mHeavy = "the XQ game";
        ASSERT_TRUE(manager->saveLightData(bea));
        ASSERT_TRUE(manager->saveHeavyData(bea, "_XQ"));
        ASSERT_TRUE(manager->saveMediumData(bea, "_XQ"));
        writeFile(folder / "light_profile_2.xml", bytes);
        const auto before = snapshot();
        takeLogLines();

        manager = start();
        EXPECT_EQ(manager->loadAllProfiles(), ProfileManager::kSettingsReset);
        EXPECT_EQ(ids(manager), (std::vector<std::uint32_t>{1, 2}));
        EXPECT_EQ(manager->getResetProfiles(), std::vector<std::uint32_t>{2});
        EXPECT_STREQ(manager->getProfile(1)->getName(), "Ann");
        TestProfile* reset = asTest(manager->getProfile(2));
        EXPECT_STREQ(reset->getName(), "Bea"); // as the full save holds it
        EXPECT_EQ(reset->mLevel, "");          // a new profile's setting
        EXPECT_TRUE(reset->isLightDataLoaded());
        EXPECT_FALSE(reset->isLightDataSaved());

        // The settings file alone went aside, whole; every other file stays.
        const auto after = snapshot();
        ASSERT_EQ(manager->getSetAsideFiles().size(), 1u);
        const std::string aside = manager->getSetAsideFiles()[0];
        EXPECT_EQ(aside.rfind("corrupt_", 0), 0u) << aside;
        EXPECT_EQ(after.at(aside), bytes);
        auto kept = before;
        kept.erase("light_profile_2.xml");
        kept[aside] = bytes;
        EXPECT_EQ(after, kept);
        const std::vector<std::string> lines = takeLogLines();
        EXPECT_EQ(linesWith(lines, " set aside").size(), 1u);
        EXPECT_EQ(linesWith(lines, "ERROR - QOR_Logger.ProfileManager - Unreadable profile file set aside, "
                                   "filename: light_profile_2.xml, renamed to: " + aside).size(),
                  1u);

        // Written, the player is found by the next start with the saved games.
        ASSERT_TRUE(manager->saveLightData(reset));
        manager = start();
        EXPECT_EQ(manager->loadAllProfiles(), 0u);
        EXPECT_EQ(ids(manager), (std::vector<std::uint32_t>{1, 2}));
        EXPECT_STREQ(manager->getProfile(2)->getName(), "Bea");
        EXPECT_TRUE(manager->loadHeavyData(manager->getProfile(2), "_XQ"));
        EXPECT_EQ(asTest(manager->getProfile(2))->mHeavy, "the XQ game");
    }
}

// A reset player whose full saves hold no name (none there, or written by
// an older build) gets none from the files: the caller names it.
TEST_F(ProfileFilesTest, AResetPlayerWithoutANamedFullSaveIsLeftUnnamed)
{
    writeFile(folder / "light_profile_3.xml", "1024 1<profile><name>Cid</name></profile>");
    writeFile(folder / "heavy_profile_3.xml", framed("1024", true, "<profile><saveGame>old</saveGame></profile>"));
    ProfileManager* manager = start();
    EXPECT_EQ(manager->loadAllProfiles(), ProfileManager::kSettingsReset);
    EXPECT_STREQ(manager->getProfile(3)->getName(), "");
    EXPECT_TRUE(fs::exists(folder / "heavy_profile_3.xml"));
}

// Without a checksum only the parser stands between a damaged file and the
// profile: a cut file must still be refused, never half read.
TEST_F(ProfileFilesTest, CutFilesWithoutChecksumsAreRefused)
{
    const std::string good = "<profile><name>Bea</name><level>1</level></profile>";
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        fs::remove_all(folder);
        writeFile(folder / "light_profile_2.xml", good.substr(0, cut));
        ProfileManager* manager = start("", false);
        EXPECT_EQ(manager->loadAllProfiles(), ProfileManager::kSettingsReset);
        EXPECT_EQ(ids(manager), std::vector<std::uint32_t>{2});
        EXPECT_STREQ(manager->getProfile(2)->getName(), "");
        EXPECT_EQ(names().size(), 1u);
        EXPECT_EQ(names().count("light_profile_2.xml"), 0u);
    }
}

// Which names make profiles, and which ids new profiles get, whatever order
// the files were made in.
TEST_F(ProfileFilesTest, FolderScan)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::uint32_t> profiles;
        std::uint32_t nextId;
    };
    const Case cases[] = {
        {"mixed names",
         {"light_profile_3.xml", "light_profile_09.xml", "light_profile_0.xml", "light_profile_x.xml",
          "light_profile_5.XML", "heavy_profile_3.xml", "light_profile_.xml", "light_profile_4.xml.bak",
          "light_profile_99999999999.xml", "profilesInfo.xml"},
         {3, 9},
         10},
        {"7 and 007", {"light_profile_007.xml", "light_profile_7.xml"}, {7}, 8},
        {"a journal without settings", {"light_profile_2.xml", "medium_profile__12_0000.xml"}, {2}, 13},
        {"an extended journal", {"medium_profile__XQ_12_0003.xml"}, {}, 13},
        {"a full save without settings", {"heavy_profile_12_XQBackup.xml", "light_profile_3.xml"}, {3}, 13},
        {"set-aside files", {"corrupt_1765000000_light_profile_40.xml", "corrupt_1_heavy_profile_41.xml"}, {}, 1},
        {"empty folder", {}, {}, 1},
    };
    std::mt19937 random(30);
    for (const Case& c : cases) {
        std::vector<std::string> order = c.files;
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            if (round == 1)
                std::reverse(order.begin(), order.end());
            else if (round > 1)
                std::shuffle(order.begin(), order.end(), random);
            fs::remove_all(folder);
            fs::create_directories(folder);
            for (const std::string& name : order)
                writeFile(folder / name, "<profile><name>" + name + "</name></profile>");
            ProfileManager* manager = start("", false);
            EXPECT_EQ(ids(manager), c.profiles);
            EXPECT_EQ(manager->getNextId(), c.nextId);
            std::uint32_t id = 0;
            ASSERT_NE(manager->createProfile(&id), nullptr);
            EXPECT_EQ(id, c.nextId);
        }
    }
    // Profile 7 always reads light_profile_7.xml.
    ProfileManager* manager = start("", false);
    fs::remove_all(folder);
    writeFile(folder / "light_profile_007.xml", "<profile><name>zeros</name></profile>");
    writeFile(folder / "light_profile_7.xml", "<profile><name>plain</name></profile>");
    manager = start("", false);
    EXPECT_EQ(manager->loadAllProfiles(), 0u);
    EXPECT_STREQ(manager->getProfile(7)->getName(), "plain");

    // light_profile_007.xml alone names a profile whose settings can't be
    // read: it is set aside and the profile reset, whose settings, once
    // written, are light_profile_7.xml: the next start reports nothing.
    fs::remove(folder / "light_profile_7.xml");
    manager = start("", false);
    EXPECT_EQ(manager->loadAllProfiles(), ProfileManager::kSettingsReset);
    EXPECT_EQ(ids(manager), std::vector<std::uint32_t>{7});
    EXPECT_EQ(names().count("light_profile_007.xml"), 0u);
    ASSERT_TRUE(manager->saveLightData(manager->getProfile(7)));
    manager = start("", false);
    EXPECT_EQ(manager->loadAllProfiles(), 0u);
    EXPECT_EQ(ids(manager), std::vector<std::uint32_t>{7});

    // A folder not made yet holds no profile.
    fs::remove_all(dataHome / "Varnhold");
    manager = start();
    EXPECT_TRUE(manager->getProfiles().empty());
    EXPECT_EQ(manager->getNextId(), 1u);
}

// Journal names: "%.4d" of the run's counter, growing past four digits; the
// deletion takes only the profile's and slot's own journals.
TEST_F(ProfileFilesTest, JournalNumberingAndDeletion)
{
    writeFile(folder / "light_profile_7.xml", framed("1024", true, "<profile><name>Seven</name></profile>"));
    writeFile(folder / "light_profile_71.xml", framed("1024", true, "<profile><name>Seventy-one</name></profile>"));
    ProfileManager* manager = start();
    ASSERT_EQ(manager->loadAllProfiles(), 0u);
    TestProfile* seven = asTest(manager->getProfile(7));
    TestProfile* seventyOne = asTest(manager->getProfile(71));
    ASSERT_TRUE(seven != nullptr && seventyOne != nullptr);
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(manager->saveMediumData(seven, ""));
    EXPECT_EQ(seven->getSaveCounter(), 11);
    EXPECT_EQ(names().count("medium_profile__7_0000.xml"), 1u);
    EXPECT_EQ(names().count("medium_profile__7_0010.xml"), 1u);
    seven->setSaveCounter(9999);
    ASSERT_TRUE(manager->saveMediumData(seven, ""));
    ASSERT_TRUE(manager->saveMediumData(seven, ""));
    EXPECT_EQ(names().count("medium_profile__7_9999.xml"), 1u);
    EXPECT_EQ(names().count("medium_profile__7_10000.xml"), 1u);
    EXPECT_EQ(manager->mediumFileName(7, "_XQ", 12), "medium_profile__XQ_7_0012.xml");
    ASSERT_TRUE(manager->saveMediumData(seven, "_XQ"));
    ASSERT_TRUE(manager->saveMediumData(seventyOne, ""));
    EXPECT_EQ(names().count("medium_profile__XQ_7_10001.xml"), 1u);
    EXPECT_EQ(names().count("medium_profile__71_0000.xml"), 1u);

    seven->mMedium = "newest";
    ASSERT_TRUE(manager->deleteMediumData(seven, ""));
    EXPECT_TRUE(seven->mMedium.empty());
    EXPECT_EQ(names(), (std::set<std::string>{"light_profile_7.xml", "light_profile_71.xml",
                                              "medium_profile__XQ_7_10001.xml", "medium_profile__71_0000.xml"}));
    // Nothing to delete is no failure.
    EXPECT_TRUE(manager->deleteMediumData(seven, ""));
}

int failingUnlink(const char*)
{
    errno = EACCES;
    return -1;
}

// A full save names the journals whose records the game holds (written in
// this run, or read by a load that applied them) and no other; after it, the
// held ones go and any other is set aside, never deleted. One that could not
// go is still held, so the next full save names it again.
TEST_F(ProfileFilesTest, AFullSaveNamesOnlyTheJournalsTheGameHolds)
{
    ProfileManager* manager = start();
    TestProfile* profile = asTest(manager->createProfile(nullptr));
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(manager->saveLightData(profile));
    for (const char* journal : {"a", "b"}) {
        profile->mMedium = journal;
        ASSERT_TRUE(manager->saveMediumData(profile, ""));
    }
    // Left by another run, never read into this game.
    writeFile(folder / "medium_profile__1_0007.xml", readFile(folder / "medium_profile__1_0000.xml"));
    const auto named = [this] {
        const std::string text = readFile(folder / "heavy_profile_1.xml");
        const std::size_t at = text.find("journals=\"");
        return at == std::string::npos ? std::string() : text.substr(at + 10, text.find('"', at + 10) - at - 10);
    };
    const auto setAside = [this] {
        std::vector<std::string> found;
        for (const std::string& name : names())
            if (name.rfind("corrupt_", 0) == 0)
                found.push_back(name);
        return found;
    };

    ASSERT_TRUE(manager->saveHeavyData(profile, ""));
    EXPECT_EQ(named(), "medium_profile__1_0000.xml medium_profile__1_0001.xml");
    const FileManager::SystemCalls noDeletion{nullptr, nullptr, nullptr, &failingUnlink};
    FileManager::setSystemCalls(&noDeletion);
    EXPECT_FALSE(manager->retireJournals(profile, "", false));
    FileManager::setSystemCalls(nullptr);
    EXPECT_EQ(names().count("medium_profile__1_0000.xml"), 1u);
    EXPECT_EQ(names().count("medium_profile__1_0007.xml"), 0u);
    ASSERT_EQ(setAside().size(), 1u);
    EXPECT_EQ(readFile(folder / setAside()[0]), readFile(folder / "medium_profile__1_0000.xml"));

    ASSERT_TRUE(manager->saveHeavyData(profile, ""));
    EXPECT_EQ(named(), "medium_profile__1_0000.xml medium_profile__1_0001.xml");
    EXPECT_TRUE(manager->retireJournals(profile, "", false));
    EXPECT_EQ(setAside().size(), 1u);
    EXPECT_EQ(names().count("medium_profile__1_0000.xml"), 0u);
    EXPECT_EQ(names().count("medium_profile__1_0001.xml"), 0u);

    // Read by a load that applied them, journals are held again.
    profile->mMedium = "c";
    ASSERT_TRUE(manager->saveMediumData(profile, ""));
    manager = start();
    profile = asTest(manager->getProfile(1));
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(manager->loadHeavyData(profile, ""));
    ASSERT_TRUE(manager->loadMediumData(profile, ""));
    ASSERT_TRUE(manager->saveHeavyData(profile, ""));
    EXPECT_EQ(named(), "") << "read, but not applied by a load";
    manager->holdReadJournals(profile, "");
    ASSERT_TRUE(manager->saveHeavyData(profile, ""));
    EXPECT_EQ(named(), "medium_profile__1_0002.xml");
}

// Once a full save replaced the journals, the engine's change records are
// in it: the next journal starts from nothing.
TEST_F(ProfileFilesTest, DeletingTheJournalsForgetsTheEngineChanges)
{
    qor::SavingManager* saving = qor::SavingManager::instance();
    saving->setSavingEnabled(true);
    qor::Scene hall;
    hall.setId("hall");
    qor::GraphicObject lamp;
    lamp.setId("lamp");
    lamp.setScene(&hall);
    qor::GraphicObject torch;
    torch.setId("torch");
    torch.setScene(&hall);
    torch.setScene(nullptr);
    ASSERT_EQ(saving->getChangedObjects().count("lamp"), 1u);
    ASSERT_EQ(saving->getRemovedObjects().size(), 1u);

    ProfileManager* manager = start();
    std::unique_ptr<Profile> nobody(ProfileManager::createBaseProfile());
    EXPECT_FALSE(manager->deleteMediumData(nobody.get(), ""));
    EXPECT_EQ(saving->getChangedObjects().count("lamp"), 1u);
    Profile* profile = manager->createProfile(nullptr);
    ASSERT_TRUE(manager->saveMediumData(profile, ""));
    ASSERT_TRUE(manager->deleteMediumData(profile, ""));
    EXPECT_TRUE(saving->getChangedObjects().empty());
    EXPECT_TRUE(saving->getRemovedObjects().empty());
    EXPECT_TRUE(names().empty());
    saving->setSavingEnabled(false);
}

// A damaged journal ends the load: the journals before it stay applied, and
// it is left where it is for the caller, who may set the slot's journals
// aside.
TEST_F(ProfileFilesTest, ADamagedJournalEndsTheLoad)
{
    ProfileManager* manager = start();
    TestProfile* profile = asTest(manager->createProfile(nullptr));
    for (const char* journal : {"a", "b", "c"}) {
        profile->mMedium = journal;
        ASSERT_TRUE(manager->saveMediumData(profile, ""));
    }
    std::string damaged = readFile(folder / "medium_profile__1_0002.xml");
    damaged[damaged.size() - 14] ^= 0x01;
    writeFile(folder / "medium_profile__1_0002.xml", damaged);
    profile->mMedium.clear();

    EXPECT_FALSE(manager->loadMediumData(profile, ""));
    EXPECT_EQ(profile->mJournals, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(profile->mMedium, "b");
    EXPECT_EQ(readFile(folder / "medium_profile__1_0002.xml"), damaged);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "WARN - QOR_Logger.ProfileManager - Profile file unreadable. reason: "
                                                "the checksum does not match, filename: medium_profile__1_0002.xml"));

    EXPECT_TRUE(manager->setAsideMediumData(profile, ""));
    EXPECT_TRUE(profile->mMedium.empty());
    EXPECT_EQ(names().size(), 3u);
    for (const std::string& name : names())
        EXPECT_EQ(name.rfind("corrupt_", 0), 0u) << name;
    // Set aside, they count for no profile's id.
    manager = start();
    EXPECT_EQ(manager->getNextId(), 1u);
}

TEST_F(ProfileFilesTest, AFullSaveIsSetAsideWithoutTouchingTheOtherSlot)
{
    ProfileManager* manager = start();
    TestProfile* profile = asTest(manager->createProfile(nullptr));
    profile->mHeavy = "standard";
    ASSERT_TRUE(manager->saveHeavyData(profile, ""));
    ASSERT_TRUE(manager->saveHeavyData(profile, "_XQ"));
    ASSERT_TRUE(manager->setAsideHeavyData(profile, ""));
    EXPECT_FALSE(profile->isHeavyDataLoaded());
    EXPECT_TRUE(profile->mHeavy.empty());
    ASSERT_EQ(manager->getSetAsideFiles().size(), 1u);
    const std::string aside = manager->getSetAsideFiles()[0];
    EXPECT_EQ(names(), (std::set<std::string>{aside, "heavy_profile_1_XQ.xml"}));
    // "corrupt_" + seconds since 1970 + "_" + the name.
    const std::string time = aside.substr(8, aside.size() - 8 - std::string("_heavy_profile_1.xml").size());
    EXPECT_EQ(aside, "corrupt_" + time + "_heavy_profile_1.xml");
    EXPECT_TRUE(std::all_of(time.begin(), time.end(), [](char c) { return c >= '0' && c <= '9'; })) << time;
    // Set aside twice in one second: both are kept.
    ASSERT_TRUE(manager->saveHeavyData(profile, ""));
    ASSERT_TRUE(manager->setAsideHeavyData(profile, ""));
    EXPECT_EQ(names().size(), 3u);
    // Nothing left to set aside.
    EXPECT_TRUE(manager->setAsideHeavyData(profile, ""));
    EXPECT_EQ(ProfileManager::setAsideName("light_profile_3.xml", 1765000000),
              "corrupt_1765000000_light_profile_3.xml");
}

// A write that fails keeps the file it would have replaced, says so and
// leaves the profile's flags as they were.
TEST_F(ProfileFilesTest, AFailedWriteKeepsTheOldFile)
{
    ProfileManager* manager = start();
    TestProfile* profile = asTest(manager->createProfile(nullptr));
    profile->setName("Ann");
    profile->mHeavy = "old";
    ASSERT_TRUE(manager->saveLightData(profile));
    ASSERT_TRUE(manager->saveHeavyData(profile, ""));
    const auto before = snapshot();

    TestProfile* fresh = asTest(manager->createProfile(nullptr));
    static int writes;
    writes = 0;
    const FileManager::SystemCalls failing{[](int, const void*, std::size_t) -> long {
                                                    ++writes;
                                                    errno = EIO;
                                                    return -1;
                                                },
                                                nullptr};
    FileManager::setSystemCalls(&failing);
    profile->setName("Bob");
    profile->mHeavy = "new";
    takeLogLines();
    EXPECT_FALSE(manager->saveLightData(profile));
    EXPECT_FALSE(manager->saveHeavyData(profile, ""));
    EXPECT_FALSE(manager->saveHeavyData(fresh, ""));
    EXPECT_FALSE(manager->saveMediumData(profile, ""));
    FileManager::setSystemCalls(nullptr);
    EXPECT_EQ(writes, 4);
    const std::vector<std::string> lines = takeLogLines();
    EXPECT_EQ(linesWith(lines, "ERROR - QOR_Logger.ProfileManager - Error occurred while saving the file.").size(), 4u);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(fresh->isHeavyDataSaved());
    EXPECT_FALSE(fresh->isLightDataSaved());
}

// What a killed save left behind goes before the folder is first read.
TEST_F(ProfileFilesTest, StrayTemporariesGoAtStart)
{
    writeFile(folder / "light_profile_1.xml", "<profile><name>Ann</name></profile>");
    writeFile(folder / ".light_profile_1.xml.Ab3dEf9h.tmp", "<profile><na");
    writeFile(folder / ".light_profile_22.xml.Zz9Yy8Xx.tmp", "<profile><na");
    ProfileManager* manager = start("", false);
    EXPECT_EQ(ids(manager), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(manager->getNextId(), 2u);
    EXPECT_EQ(names(), (std::set<std::string>{"light_profile_1.xml"}));
}

TEST_F(ProfileFilesTest, AProfileWithoutIdWritesNothing)
{
    ProfileManager* manager = start();
    std::unique_ptr<Profile> profile(ProfileManager::createBaseProfile());
    profile->setName("Nobody");
    takeLogLines();
    EXPECT_FALSE(manager->saveLightData(profile.get()));
    const std::vector<std::string> lines = takeLogLines();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "INFO - QOR_Logger.ProfileManager - Saving profile's light data\n",
                         "DEBUG - QOR_Logger.ProfileManager - Profile name: Nobody\n",
                         "DEBUG - QOR_Logger.ProfileManager - Profile id: 0\n",
                         "WARN - QOR_Logger.ProfileManager - ProfileId is NULL, returning.\n",
                     }));
    EXPECT_FALSE(manager->saveHeavyData(profile.get(), ""));
    EXPECT_FALSE(manager->saveMediumData(profile.get(), ""));
    EXPECT_FALSE(manager->deleteProfile(profile.get()));
    EXPECT_FALSE(manager->deleteHeavyData(profile.get(), ""));
    EXPECT_FALSE(manager->deleteMediumData(profile.get(), ""));
    EXPECT_TRUE(names().empty());
    EXPECT_FALSE(profile->isLightDataSaved());
}

// A profile goes with every file it has; one that is not in the table loses
// its files all the same but stays, reported.
TEST_F(ProfileFilesTest, DeletingAProfile)
{
    ProfileManager* manager = start();
    std::uint32_t doomedId = 0;
    TestProfile* kept = asTest(manager->createProfile(nullptr));
    TestProfile* doomed = asTest(manager->createProfile(&doomedId));
    for (TestProfile* profile : {kept, doomed}) {
        ASSERT_TRUE(manager->saveLightData(profile));
        for (const char* slot : {"", "_XQ", "_XQBackup"})
            ASSERT_TRUE(manager->saveHeavyData(profile, slot));
        ASSERT_TRUE(manager->saveMediumData(profile, ""));
        ASSERT_TRUE(manager->saveMediumData(profile, "_XQ"));
    }
    const std::set<std::string> keptFiles = {"light_profile_1.xml",         "heavy_profile_1.xml",
                                             "heavy_profile_1_XQ.xml",      "heavy_profile_1_XQBackup.xml",
                                             "medium_profile__1_0000.xml", "medium_profile__XQ_1_0001.xml"};
    manager->setCurrentProfile(doomed);
    takeLogLines();
    ASSERT_TRUE(manager->deleteProfile(doomed));
    EXPECT_EQ(names(), keptFiles);
    EXPECT_EQ(ids(manager), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(manager->getCurrentProfile(), nullptr);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "INFO - QOR_Logger.ProfileManager - Deleting profile"));
    // Its id is not handed out again in this run.
    std::uint32_t id = 0;
    manager->createProfile(&id);
    EXPECT_EQ(id, doomedId + 1);

    TestProfile stranger;
    stranger.setId(5);
    writeFile(folder / "light_profile_5.xml", "x");
    writeFile(folder / "medium_profile__5_0000.xml", "x");
    writeFile(folder / "heavy_profile_5_XQ.xml", "x");
    takeLogLines();
    EXPECT_FALSE(manager->deleteProfile(&stranger));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "WARN - QOR_Logger.ProfileManager - There was more than one Profile "
                                                "with the same Id."));
    EXPECT_EQ(names(), keptFiles);
    // A stranger under a table profile's id is not that profile.
    TestProfile impostor;
    impostor.setId(1);
    EXPECT_FALSE(manager->deleteProfile(&impostor));
    EXPECT_EQ(ids(manager), (std::vector<std::uint32_t>{1, 3}));
}

TEST_F(ProfileFilesTest, DirtyProfilesAreWrittenAndUnreadOnesLeftAlone)
{
    writeFile(folder / "light_profile_4.xml", framed("1024", true, "<profile><name>Dee</name></profile>"));
    ProfileManager* manager = start();
    Profile* created = manager->createProfile(nullptr);
    created->setName("Eve");
    const std::string before = readFile(folder / "light_profile_4.xml");
    ASSERT_TRUE(manager->saveDirtyProfiles());
    EXPECT_EQ(readFile(folder / "light_profile_4.xml"), before); // never read, never written
    EXPECT_EQ(names(), (std::set<std::string>{"light_profile_4.xml", "light_profile_5.xml"}));
    // A settings file missing at getProfile leaves the profile unread.
    fs::remove(folder / "light_profile_4.xml");
    Profile* unread = manager->getProfile(4);
    ASSERT_NE(unread, nullptr);
    EXPECT_FALSE(unread->isLightDataLoaded());
    EXPECT_EQ(manager->getProfile(40), nullptr);
}

// A save folder not made yet is a first start with no profile; one that
// is there but can't be listed refuses to start, since saving into it
// would write over players it could not see.
TEST_F(ProfileFilesTest, AFolderThatCannotBeListedFailsInitAndAMissingOneIsAFirstStart)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string failure; // empty: init succeeds
    };
    const std::string listed = "the save folder cannot be listed: " + folder.string() + ": ";
    const Case cases[] = {
        {"missing", [] {}, ""},
        {"a file in its place",
         [this] {
             fs::create_directories(folder.parent_path());
             std::ofstream(folder) << "x";
         },
         listed + "Not a directory"},
        {"unreadable",
         [this] {
             fs::create_directories(folder);
             fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
         },
         listed + "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failure.find("Permission denied") != std::string::npos && ::geteuid() == 0) {
            // Root lists a folder whatever its permissions.
            std::printf("skipped \"%s\": running as root, which reads any folder\n", c.name);
            continue;
        }
        fs::remove_all(dataHome);
        fs::create_directories(dataHome);
        c.prepare();
        ProfileManager::destroyInstance();
        ProfileManager* manager = ProfileManager::instance();
        EXPECT_EQ(manager->init(saveFolder, "light_profile_", "medium_profile_", "heavy_profile_", &createTestProfile,
                                "1024", true),
                  c.failure.empty());
        EXPECT_EQ(manager->initFailure(), c.failure);
        EXPECT_TRUE(manager->getProfiles().empty());
        if (fs::is_directory(folder))
            fs::permissions(folder, fs::perms::owner_all); // so the folder can be cleaned up
    }
}

} // namespace
