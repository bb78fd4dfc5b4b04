// The running program on the real platform offscreen: the game starts on
// the bundled sample data and shows the loading scene (the frame is read
// back), an exception in the game's update gives one fatal line and a normal
// teardown in its fixed order, and a scripted session recorded and
// replayed gives the same event trace and seeds.
//
// The application manager is once per process (its teardown leaves every
// manager gone for good), so each run is a process of its own:
// application_child runs the scenario and prints a report.

#include "InstallFixture.h"
#include "MouseMoveEvent.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The child's report with "exit=<status>" appended.
std::string runChild(const std::string& scenario, const fs::path& install)
{
    const std::string command = std::string("'") + QOR_APPLICATION_CHILD + "' " + scenario + " '" + install.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "popen failed";
    std::string report;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        report.append(buffer, n);
    const int status = pclose(pipe);
    return report + "\nexit=" + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 1000);
}

std::string field(const std::string& report, const std::string& name)
{
    std::smatch m;
    if (std::regex_search(report, m, std::regex("(^|\n)" + name + "=([^\n]*)")))
        return m[2];
    return "<missing " + name + ">";
}

// The trace's entries ("u<update>:<type>:...|") without mouse moves, and
// where the last move went.
std::string withoutMoves(const std::string& trace)
{
    std::string kept;
    std::stringstream entries(trace);
    std::string entry;
    while (std::getline(entries, entry, '|'))
        if (entry.find(std::to_string(qor::MouseMoveEvent::sTypeId)) == std::string::npos)
            kept += entry + "|";
    return kept;
}

std::string lastMove(const std::string& trace)
{
    const std::string moveType = ":" + std::to_string(qor::MouseMoveEvent::sTypeId) + ":";
    const std::size_t at = trace.rfind(moveType);
    if (at == std::string::npos)
        return "";
    const std::size_t begin = at + moveType.size();
    return trace.substr(begin, trace.find('|', begin) - begin);
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)) > tolerance)
            return false;
    return true;
}

std::uint32_t hexField(const std::string& report, const std::string& name)
{
    return static_cast<std::uint32_t>(std::strtoul(field(report, name).c_str(), nullptr, 16));
}

// A copy of the bundled install with some settings replaced.
class InstallCopy {
public:
    explicit InstallCopy(const std::vector<std::pair<std::string, std::string>>& settings)
    {
        fs::copy(fs::absolute("../data"), folder.path() / "data", fs::copy_options::recursive);
        const fs::path config = folder.path() / "data/config/applicationConfig.xml";
        std::ifstream in(config);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& [key, value] : settings)
            text = std::regex_replace(text, std::regex("<" + key + ">[^<]*</" + key + ">"),
                                      "<" + key + ">" + value + "</" + key + ">");
        std::ofstream(config) << text;
    }
    const fs::path& path() const { return folder.path(); }

private:
    TempFolder folder;
};

TEST(ApplicationTest, StartsOnTheSampleDataShowsTheLoadingSceneAndTearsDownInOrder)
{
    const std::string report = runChild("sample", fs::absolute(".."));
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "state"), "2"); // the close request quit the game

    // The background as the generator drew it.
    int w = 0, h = 0, n = 0;
    unsigned char* image = stbi_load("../data/textures/loading_background.png", &w, &h, &n, 4);
    ASSERT_NE(image, nullptr);
    const unsigned char* px = image + (100 * w + 100) * 4;
    const std::uint32_t expected = 0xFF000000u | (px[0] << 16) | (px[1] << 8) | px[2];
    stbi_image_free(image);
    EXPECT_TRUE(near(hexField(report, "background"), expected, 3)) << report;
    EXPECT_GT(std::stoi(field(report, "textPixels")), 40) << report;
    EXPECT_EQ(field(report, "whiteOutsideText"), "0");
    EXPECT_TRUE(near(hexField(report, "cursorFill"), 0xFFFFE040u, 8)) << report;
    EXPECT_TRUE(near(hexField(report, "cursorOutline"), 0xFF000000u, 8)) << report;
    EXPECT_FALSE(near(hexField(report, "oldCursorPlace"), 0xFFFFE040u, 40)) << report;

    EXPECT_EQ(field(report, "teardown"),
              "callbacks,InfoText,GlobalOptions,PlaybackRecordManager,ActionManager,BehaviorFactory,SceneManager,"
              "LogicLayerManager,CursorManager,InputManager,FontManager,SpriteDefinitionManager,"
              "ParticleEmitterFactory,TextureTable,LanguageManager,LogManager,SoundManager,XmlReader,"
              "DataRepositoryManager,ResourceManager,Random,CallbackManager,EffectRegistry,Factories,"
              "SceneObjectFactory,FileManager,ThreadManager,finishSystem,platform,");
    EXPECT_EQ(field(report, "managersGone"), "1");
}

// The pixel of a generated image, as the frame should show it.
std::uint32_t imagePixel(const char* file, int x, int y)
{
    int w = 0, h = 0, n = 0;
    unsigned char* image = stbi_load(file, &w, &h, &n, 4);
    if (image == nullptr)
        return 0;
    const unsigned char* px = image + (y * w + x) * 4;
    const std::uint32_t argb = 0xFF000000u | (px[0] << 16) | (px[1] << 8) | px[2];
    stbi_image_free(image);
    return argb;
}

TEST(ApplicationTest, LoadedAdventureShowsItsFirstSceneAfterAClick)
{
    const std::string report = runChild("adventure", fs::absolute(".."));
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "shown"), "1") << report;
    EXPECT_EQ(field(report, "loadedCount"), "2"); // cellar and tower; the courtyard was built before
    EXPECT_TRUE(near(hexField(report, "sky"), imagePixel("../data/textures/adv_courtyard.png", 100, 100), 3))
        << report;
    EXPECT_TRUE(near(hexField(report, "floor"), imagePixel("../data/textures/adv_courtyard.png", 100, 700), 3))
        << report;
    // The lantern is cell 1 of the item sheet, drawn 64 × 64 around (420, 600).
    EXPECT_TRUE(near(hexField(report, "lantern"), imagePixel("../data/textures/adv_items.png", 64 + 22, 22), 3))
        << report;
    EXPECT_EQ(field(report, "itemAtLantern"), "lantern");
    EXPECT_EQ(field(report, "debugLabel"), "1");
}

// The lever's click receiver lights the torch: the frame read back shows the
// lit cell once the queue has run the action.
TEST(ApplicationTest, ClickingTheLeverLightsTheTorchThroughItsGameEvent)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("lever", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "torchStateBefore"), "0") << report;
    EXPECT_EQ(field(report, "torchStateAfter"), "1") << report;
    EXPECT_EQ(field(report, "leverState"), "1");
    // Unlit: cell 14 of the item sheet; lit: cell 9 (round, so sample its middle).
    EXPECT_TRUE(near(hexField(report, "torchBefore"), imagePixel("../data/textures/adv_items.png", 2 * 64 + 32, 3 * 64 + 32), 3))
        << report;
    EXPECT_TRUE(near(hexField(report, "torchAfter"), imagePixel("../data/textures/adv_items.png", 64 + 32, 2 * 64 + 32), 3))
        << report;
    EXPECT_NE(report.find("Received Event ItemMouseClick, executing Game Actions"), std::string::npos);
    EXPECT_NE(report.find("Executing Action SetItemProperty"), std::string::npos);
}

TEST(ApplicationTest, ExceptionInTheGamesUpdateGivesOneFatalLineAndANormalShutdown)
{
    InstallCopy install({{"LogLevel", "Error"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("throw", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "fatalCount"), "1") << report;
    EXPECT_EQ(field(report, "fatalLine"), "FATAL - QOR_Logger - Caught Exception: the game broke") << report;
    EXPECT_EQ(field(report, "updates"), "3");
    EXPECT_EQ(field(report, "caught"), "1");
    EXPECT_EQ(field(report, "teardownSteps"), "29");
}

TEST(ApplicationTest, RecordedSessionReplaysWithTheSameTraceAndSeeds)
{
    InstallCopy recording({{"RecordGame", "true"},
                           {"RecordFilename", "session.rec"},
                           {"UsePAProfileManager", "false"},
                           {"LogLevel", "Error"}});
    const std::string recorded = runChild("scripted-record", recording.path());
    ASSERT_EQ(field(recorded, "exit"), "0") << recorded;
    ASSERT_TRUE(fs::exists(recording.path() / "session.rec"));

    InstallCopy replay({{"PlaybackGame", "true"},
                        {"PlaybackFilename", "session.rec"},
                        {"UsePAProfileManager", "false"},
                        {"LogLevel", "Error"}});
    fs::copy_file(recording.path() / "session.rec", replay.path() / "session.rec");
    const std::string replayed = runChild("scripted-replay", replay.path());
    ASSERT_EQ(field(replayed, "exit"), "0") << replayed;

    // Keys, buttons, draws and seeds repeat exactly, in the same updates. The
    // mouse path is a sampling: replay walks it through in-between points, so
    // moves are compared by where the pointer ends up.
    const std::string trace = field(recorded, "trace");
    EXPECT_NE(trace.find(":key:65"), std::string::npos) << recorded;
    EXPECT_EQ(withoutMoves(field(replayed, "trace")), withoutMoves(trace)) << recorded << replayed;
    EXPECT_EQ(lastMove(field(replayed, "trace")), lastMove(trace));
    EXPECT_EQ(lastMove(trace), "at:400,300");
    EXPECT_EQ(field(replayed, "lastSeed"), field(recorded, "lastSeed"));

    // A lying record: refused, the game runs live on its own seeds.
    InstallCopy lying({{"PlaybackGame", "true"},
                       {"PlaybackFilename", "lying.rec"},
                       {"UsePAProfileManager", "false"},
                       {"LogLevel", "Error"}});
    std::ifstream in(recording.path() / "session.rec", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes[0] = '\x7F'; // far more seeds than the file holds
    std::ofstream(lying.path() / "lying.rec", std::ios::binary) << bytes;
    const std::string live = runChild("scripted-replay", lying.path());
    EXPECT_EQ(field(live, "exit"), "0") << live;
    EXPECT_EQ(field(live, "updates"), "60");
    EXPECT_EQ(field(live, "trace").find(":key:65"), std::string::npos) << live;
    EXPECT_NE(field(live, "lastSeed"), field(recorded, "lastSeed"));
}

} // namespace
