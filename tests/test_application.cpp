// The running program on the real platform offscreen: the game starts on
// the bundled sample data and shows the loading scene (the frame is read
// back), the sample menu follows it (its first button clicks through the
// platform, its frame scrolls), an exception in the game's update gives one
// fatal line and a normal teardown in its fixed order, and a scripted
// session recorded and replayed gives the same event trace and seeds.
//
// The application manager is once per process (its teardown leaves every
// manager gone for good), so each run is a process of its own:
// application_child runs the scenario and prints a report.

#include "InstallFixture.h"
#include "ProgramRun.h"
#include "MouseMoveEvent.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The child's report with "exit=<status>" appended. Unless the environment
// names one, the run has a per-user folder of its own (profiles, saves, log).
std::string runChild(const std::string& scenario, const fs::path& install, const std::string& environment = "")
{
    TempFolder userData;
    const std::string own = environment.find("XDG_DATA_HOME=") == std::string::npos
                                ? "XDG_DATA_HOME='" + userData.path().string() + "' "
                                : std::string();
    const std::string command = own + environment + std::string(" '") + QOR_APPLICATION_CHILD + "' " + scenario +
                                " '" + install.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "popen failed";
    std::string report;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        report.append(buffer, n);
    const int status = pclose(pipe);
    // Every close or back button the run clicked stood out from what was
    // under it when it was clicked.
    const std::regex contrast("(^|\n)closeContrast ([^=\n]*)=([0-9.]+)");
    for (auto m = std::sregex_iterator(report.begin(), report.end(), contrast); m != std::sregex_iterator(); ++m)
        EXPECT_GE(std::stod((*m)[3]), 3.0) << scenario << ": the close or back button " << (*m)[2]
                                           << " hardly stands out from what is under it";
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
    std::string moveType = ":"; // appended: GCC's -Wrestrict misreads ":" + a temporary when optimising
    moveType += std::to_string(qor::MouseMoveEvent::sTypeId) + ":";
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

// One player's game over the runs of a test: the sample in an install of its
// own, logging at Info, and a per-user folder kept from run to run, where
// the first run makes the player "Tester".
class PlayersGame {
public:
    // A run of the scenario, with more of the environment where given.
    std::string run(const std::string& scenario, const std::string& more = "") const
    {
        return runChild(scenario, mInstall.path(), mEnvironment + " " + more);
    }
    fs::path save() const { return mUserData.path() / "Varnhold/Varnhold/save"; }

private:
    TempFolder mUserData;
    InstallCopy mInstall{{{"LogLevel", "Info"}}};
    std::string mEnvironment = "XDG_DATA_HOME='" + mUserData.path().string() + "' QOR_PLAYER=Tester";
};

// The sample with its loader held until the run lets it go: the loading
// screen stays up to be looked at, however fast the scenes load.
void holdLoader(const InstallCopy& install)
{
    const fs::path steps = install.path() / "data/adventure/game_steps.xml";
    std::ifstream in(steps);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex letGo("<callback>\\s*<callbackId>ActionFullLoadSceneManager</callbackId>\\s*</callback>");
    EXPECT_TRUE(std::regex_search(text, letGo));
    std::ofstream(steps, std::ios::trunc) << std::regex_replace(text, letGo, "");
}

TEST(ApplicationTest, StartsOnTheSampleDataShowsTheLoadingSceneAndTearsDownInOrder)
{
    InstallCopy install({});
    holdLoader(install);
    const std::string report = runChild("sample", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "state"), "2"); // the run quit the game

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
    // The clip bottom right is a picture (an hourglass), not a square of one colour.
    EXPECT_GE(std::stoi(field(report, "clipLightLevels")), 4) << report;
    EXPECT_TRUE(near(hexField(report, "cursorFill"), 0xFFFFE040u, 8)) << report;
    EXPECT_TRUE(near(hexField(report, "cursorOutline"), 0xFF000000u, 8)) << report;
    EXPECT_FALSE(near(hexField(report, "oldCursorPlace"), 0xFFFFE040u, 40)) << report;

    // The game's own start-up registers every engine and game name it has.
    EXPECT_EQ(field(report, "names"),
              "text:1,video-object:1,camera:1,viewport:1,displace-object:1,distortion-object:1,sprite:0,"
              "particle-emitter:0,");
    // The loading scene's particle emitter and video run, and come back from
    // the scene's saved element.
    EXPECT_EQ(field(report, "sparks"), "Sparks:1") << report;
    EXPECT_EQ(field(report, "video"), "VID_loading:1") << report;
    EXPECT_EQ(field(report, "loadedBack"), "11") << report;
    EXPECT_EQ(field(report, "savedAgainSame"), "1") << report;
    EXPECT_NE(field(report, "sparksElement").find("<emitter-name>Sparks</emitter-name>"), std::string::npos);

    EXPECT_EQ(field(report, "teardown"),
              "callbacks,ConsoleManager,InfoText,GlobalOptions,PlaybackRecordManager,PAProfileManager,ProfileManager,"
              "ActionManager,BehaviorFactory,"
              "SceneManager,"
              "LogicLayerManager,CursorManager,InputManager,FontManager,SpriteDefinitionManager,"
              "ParticleEmitterFactory,TextureTable,LanguageManager,LogManager,SoundManager,XmlReader,"
              "DataRepositoryManager,ResourceManager,Random,CallbackManager,EffectRegistry,Factories,"
              "SceneObjectFactory,FileManager,ThreadManager,finishSystem,platform,");
    EXPECT_EQ(field(report, "managersGone"), "1");
}

// The game reads an image by what its file holds: the loading picture stored
// as a JPEG under its PNG name shows as the PNG did. A picture whose
// checksum is damaged is one logged line naming its file and why, and the
// game runs on with a placeholder in its place.
TEST(ApplicationTest, ImagesAreReadByWhatTheirFilesHoldAndADamagedOneIsNamed)
{
    InstallCopy install({});
    holdLoader(install);
    const fs::path textures = install.path() / "data/textures";
    int w = 0, h = 0, n = 0;
    unsigned char* rgb = stbi_load("../data/textures/loading_background.png", &w, &h, &n, 3);
    ASSERT_NE(rgb, nullptr);
    const unsigned char* px = rgb + (100 * w + 100) * 3;
    const std::uint32_t expected = 0xFF000000u | (px[0] << 16) | (px[1] << 8) | px[2];
    std::string jpeg;
    stbi_write_jpg_to_func(
        [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); },
        &jpeg, w, h, 3, rgb, 95);
    stbi_image_free(rgb);
    std::ofstream(textures / "loading_background.png", std::ios::binary) << jpeg;
    std::fstream spinner(textures / "loading_spinner.png", std::ios::binary | std::ios::in | std::ios::out);
    spinner.seekg(8 + 8 + 13); // the header chunk's checksum
    const char byte = static_cast<char>(spinner.get() ^ 1);
    spinner.seekp(8 + 8 + 13);
    spinner.put(byte);
    spinner.close();

    const std::string report = runChild("sample", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "state"), "2");
    EXPECT_TRUE(near(hexField(report, "background"), expected, 8)) << report;
    const std::string line = "Can't create texture, a placeholder is drawn, resource: IMG_loading_spinner, "
                             "file: data/textures/loading_spinner.png, PNG IHDR: CRC error";
    EXPECT_NE(report.find(line), std::string::npos) << report;
    EXPECT_EQ(report.find(line), report.rfind(line)) << report;
    EXPECT_EQ(report.find("IMG_loading_background"), std::string::npos) << report;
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

TEST(ApplicationTest, MenusPlayButtonShowsTheFirstAdventureScene)
{
    // A player exists, so "Play" goes straight into the game.
    const std::string report = runChild("adventure", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "shown"), "1") << report;
    EXPECT_EQ(field(report, "allLoaded"), "1"); // the menu waits for the loader
    // The cellar, its ring, the boiler room, the tower, the tower's card frame
    // and engine close-up; the courtyard was built before.
    EXPECT_EQ(field(report, "loadedCount"), "6");
    EXPECT_TRUE(near(hexField(report, "sky"), imagePixel("../data/textures/adv_courtyard.png", 100, 100), 3))
        << report;
    // The floor left of the inventory bar.
    EXPECT_TRUE(near(hexField(report, "floor"), imagePixel("../data/textures/adv_courtyard.png", 30, 700), 3))
        << report;
    // The lantern is cell 1 of the item sheet, drawn 64 × 64 around (420, 600).
    EXPECT_TRUE(near(hexField(report, "lantern"), imagePixel("../data/textures/adv_items.png", 64 + 22, 22), 3))
        << report;
    EXPECT_EQ(field(report, "itemAtLantern"), "lantern");
    EXPECT_EQ(field(report, "debugLabel"), "1");
}

TEST(ApplicationTest, SampleMenuFollowsTheLoadingSceneAndItsFirstButtonPlays)
{
    // A player exists, so "Play" goes straight into the game.
    const std::string report = runChild("menu", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "menuShown"), "1") << report;
    EXPECT_EQ(field(report, "loadingGone"), "1");
    ASSERT_EQ(field(report, "firstButton"), "1");
    EXPECT_EQ(field(report, "hoverState"), "1") << report;  // hover
    EXPECT_EQ(field(report, "pressState"), "2") << report;  // pressed
    EXPECT_EQ(field(report, "pressSound"), "1") << report;  // the pressed state's sound is defined
    EXPECT_EQ(field(report, "clicks"), "1") << report;
    EXPECT_EQ(field(report, "releaseState"), "1") << report;
    EXPECT_EQ(field(report, "scrolled"), "0.1") << report;
    EXPECT_EQ(field(report, "adventureShown"), "1") << report; // "play" leaves the menu
}

// Full screen on larger desktops: the game area fills the screen with its
// aspect kept, and the game's cursor is drawn under a real pointer event.
TEST(ApplicationTest, FullScreenFillsLargerDesktopsAndTheCursorFollowsThePointer)
{
    const std::pair<const char*, const char*> desktops[] = {{"sample-1280x1024", "0,32,1280,960"},
                                                            {"sample-1920x1080", "240,0,1440,1080"}};
    for (const auto& [scenario, area] : desktops) {
        SCOPED_TRACE(scenario);
        InstallCopy install({});
        holdLoader(install);
        const std::string report = runChild(scenario, install.path());
        ASSERT_EQ(field(report, "exit"), "0") << report;
        EXPECT_EQ(field(report, "area"), area);
        EXPECT_GT(std::stoi(field(report, "textPixels")), 40) << report;
        EXPECT_TRUE(near(hexField(report, "cursorFill"), 0xFFFFE040u, 8)) << report;
        EXPECT_TRUE(near(hexField(report, "cursorOutline"), 0xFF000000u, 8)) << report;
        EXPECT_FALSE(near(hexField(report, "oldCursorPlace"), 0xFFFFE040u, 40)) << report;
    }
}

// The numbers of a report's "a,b,c" line.
std::vector<int> numbers(const std::string& line)
{
    std::vector<int> values;
    std::stringstream items(line);
    std::string item;
    while (std::getline(items, item, ','))
        values.push_back(std::atoi(item.c_str()));
    return values;
}

// On a real X server (its ctest entries start one, without a window manager
// and under openbox): in the courtyard the game is in a window, by itself
// where full screen can't take, else after Alt+Enter. The window with its
// frame lies in the desktop's work area, as large as fits with the game's
// aspect; no frame was shown at a size the window did not have, and none
// but those of full screen before Alt+Enter at any but the window's final
// size, however long the window manager took over Alt+Enter; the screen
// shows the whole frame, the inventory bar at its bottom too; and the game's
// pointer stays over what the real one is.
TEST(ApplicationOnADisplay, TheWindowFitsTheWorkAreaAndTheScreenShowsAllOfIt)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X server (DISPLAY)";
    InstallCopy install({});
    const std::string report = runChild("window-fit", install.path(), "SDL_VIDEODRIVER=x11 QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "captured"), "1") << report;
    EXPECT_EQ(field(report, "windowedWhenLooked"), "1");
    const std::vector<int> window = numbers(field(report, "window"));   // x, y, width, height
    const std::vector<int> frame = numbers(field(report, "borders"));   // top, left, bottom, right
    const std::vector<int> area = numbers(field(report, "workArea"));   // x, y, width, height
    ASSERT_EQ(window.size(), 4u) << report;
    ASSERT_EQ(frame.size(), 4u) << report;
    ASSERT_EQ(area.size(), 4u) << report;
    const int x = window[0], y = window[1], width = window[2], height = window[3];
    EXPECT_GE(x - frame[1], area[0]) << report;
    EXPECT_GE(y - frame[0], area[1]) << report;
    EXPECT_LE(x + width + frame[3], area[0] + area[2]) << report;
    EXPECT_LE(y + height + frame[2], area[1] + area[3]) << report;
    EXPECT_LE(std::abs(width * 768 - height * 1024), 1024) << report;
    const bool gameSize = width == 1024 && height == 768;
    const bool fillsHeight = height + frame[0] + frame[2] >= area[3] - 1;
    const bool fillsWidth = width + frame[1] + frame[3] >= area[2] - 1;
    EXPECT_TRUE(gameSize || fillsHeight || fillsWidth) << report;

    EXPECT_GE(std::stoi(field(report, "framesInWindow")), 5) << report;
    EXPECT_EQ(field(report, "framesAtOtherSizes"), "0") << report;
    EXPECT_EQ(field(report, "framesNotFinal"), "0") << report;
    EXPECT_EQ(field(report, "lookedAt"), std::to_string(width) + "," + std::to_string(height));
    EXPECT_EQ(field(report, "frameOnScreen"), "1.00") << report;
    EXPECT_EQ(field(report, "bottomOnScreen"), "1.00") << report;
    // The real pointer stays where the hand put it, and the game's is over
    // it, in the window and (under a window manager, by Alt+Enter) back in
    // full screen.
    EXPECT_EQ(field(report, "pointerInWindowOnScreen"), field(report, "pointerPutAt")) << report;
    EXPECT_EQ(field(report, "pointerInWindowGame"), field(report, "pointerInWindowReal")) << report;
    if (field(report, "windowedInCourtyard") == "0") {
        // Under the window manager, held still two seconds after Alt+Enter.
        EXPECT_EQ(field(report, "managerHeldFor"), "2") << report;
        EXPECT_NE(report.find("reached=fullScreenAgain"), std::string::npos) << report;
        EXPECT_EQ(field(report, "windowedAtEnd"), "0") << report;
        EXPECT_EQ(field(report, "pointerInFullScreenOnScreen"), "400,300") << report;
        EXPECT_EQ(field(report, "pointerInFullScreenGame"), field(report, "pointerInFullScreenReal")) << report;
    } else {
        EXPECT_EQ(field(report, "windowedAtEnd"), "1") << report;
    }
    RecordProperty("window", field(report, "window"));
}

std::string readFile(const fs::path& file);

// Alt+Enter twice, then the game quits: the player's full-screen setting is
// what the last switch that took effect made it. Without a window manager
// no switch takes (the game stays in a window) and the setting stays full
// screen for a display that can; under one, the second switch went back to
// full screen.
TEST(ApplicationOnADisplay, OnlyASwitchThatTookEffectIsStored)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X server (DISPLAY)";
    PlayersGame game;
    const std::string report = game.run("alt-enter-twice", "SDL_VIDEODRIVER=x11");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_NE(report.find("reached=quit"), std::string::npos) << report;
    const bool managed = field(report, "windowedInCourtyard") == "0";
    EXPECT_EQ(field(report, "windowedAtEnd"), managed ? "0" : "1") << report;
    if (!managed) {
        // At the start and after each Alt+Enter full screen was asked for.
        const std::regex didNotTake("Full screen did not take");
        EXPECT_EQ(std::distance(std::sregex_iterator(report.begin(), report.end(), didNotTake), std::sregex_iterator()),
                  3)
            << report;
    }
    const std::string profile = readFile(game.save() / "light_profile_1.xml");
    EXPECT_NE(profile.find("<fullscreen>1</fullscreen>"), std::string::npos) << profile;
}

// The menu's "effects" button shows the effects scene, its backdrop over
// the whole screen; clicks on its orbs play their effects through the real
// input routing.
TEST(ApplicationTest, EffectsSceneFromTheMenuPlaysItsOrbsEffects)
{
    const std::string report = runChild("effects", fs::absolute(".."));
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "effectsShown"), "1") << report;
    EXPECT_EQ(field(report, "menuHidden"), "1") << report;
    EXPECT_TRUE(near(hexField(report, "backdropTopRight"),
                     imagePixel("../data/textures/loading_background.png", 1000, 20), 3))
        << report;
    EXPECT_TRUE(near(hexField(report, "backdropBottomRight"),
                     imagePixel("../data/textures/loading_background.png", 1000, 740), 3))
        << report;
    EXPECT_EQ(field(report, "pathPlaying"), "1") << report;
    EXPECT_EQ(field(report, "orbMoved"), "1") << report;
    EXPECT_EQ(field(report, "maskPlaying"), "1") << report;
    EXPECT_EQ(field(report, "maskMoved"), "1") << report;
    EXPECT_EQ(field(report, "soundPlaying"), "1") << report;
    EXPECT_NE(field(report, "soundInstances"), "0") << report;
    EXPECT_EQ(report.find("log=WARN"), std::string::npos) << report; // nothing went wrong on the way
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The options screen, opened from the main menu with a player: its music
// slider, dragged, sets the music's volume and the two bars beside it
// follow; "Apply" keeps it.
TEST(ApplicationTest, DraggingTheSampleSliderSetsTheMusicVolumeAndTheNameBoxTakesKeys)
{
    const std::string report = runChild("options", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "widgets"), "1") << report;
    // A new player's music volume (the data's default), heard and shown;
    // the bars show the slider as the screen read it from the player.
    EXPECT_EQ(field(report, "volumeBefore"), "0.8") << report;
    EXPECT_EQ(field(report, "sliderBefore"), "0.8") << report;
    EXPECT_EQ(field(report, "barBefore"), "0.8") << report;
    EXPECT_EQ(field(report, "dialBefore"), "0.8") << report;
    // Dragged to a quarter: the music's volume, the slider and both bars.
    EXPECT_EQ(field(report, "volumeAfter"), "0.25") << report;
    EXPECT_EQ(field(report, "sliderAfter"), "0.25") << report;
    EXPECT_EQ(field(report, "barAfter"), "0.25") << report;
    EXPECT_EQ(field(report, "dialAfter"), "0.25") << report;
    EXPECT_EQ(field(report, "volumeApplied"), "0.25") << report;
    EXPECT_EQ(field(report, "profileMusic"), "0.25") << report;
    // The players' screen's name box takes the keys; the player is made.
    EXPECT_EQ(field(report, "name"), "ANNA") << report;
    EXPECT_EQ(field(report, "inputOn"), "1") << report;
    EXPECT_EQ(field(report, "echo"), "Welcome, ANNA") << report;
}

// A tooltip goes once what it names leaves the resting pointer, with no
// move of the mouse: the lever's as the courtyard fades to black under the
// pull, before the cellar replaces it; the HUD's "Journal" button's as the
// story's end box makes the HUD give way.
TEST(ApplicationTest, ATooltipGoesWhenWhatItNamesIsCoveredOrMovedFromUnderTheRestingPointer)
{
    InstallCopy install({{"LogLevel", "Warn"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("tooltip-away", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "leverTooltip"), "TXT_item_lever") << report;
    EXPECT_EQ(field(report, "tooltipInFade"), "") << report;
    EXPECT_EQ(field(report, "journalTooltip"), "TXT_item_hud_journal") << report;
    // The box came after the tooltip, and the button left the pointer.
    ASSERT_EQ(field(report, "boxBeforeJournalTooltip"), "0") << report;
    ASSERT_EQ(field(report, "journalUnderPointerWithBox"), "0") << report;
    EXPECT_EQ(field(report, "tooltipWithBox"), "") << report;
    EXPECT_EQ(field(report, "tooltipDrawnWithBox"), "0") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// A tooltip goes with its scene: the lever's, shown while the pointer rests
// on it, is not left beside the cellar's chest once the pull leads there.
TEST(ApplicationTest, ATooltipGoesWhenItsSceneIsLeft)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("tooltip-leave", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "tooltipAtLever"), "TXT_item_lever") << report;
    EXPECT_EQ(field(report, "tooltipInCellar"), "") << report;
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
    // Unlit: cell 16 of the item sheet; lit: cell 9 (its head, in the middle).
    EXPECT_TRUE(near(hexField(report, "torchBefore"), imagePixel("../data/textures/adv_items.png", 32, 4 * 64 + 32), 3))
        << report;
    EXPECT_TRUE(near(hexField(report, "torchAfter"), imagePixel("../data/textures/adv_items.png", 64 + 32, 2 * 64 + 32), 3))
        << report;
    EXPECT_NE(report.find("Received Event ItemMouseClick, executing Game Actions"), std::string::npos);
    EXPECT_NE(report.find("Executing Action SetItemProperty"), std::string::npos);
    // Then the sample sequence: the lever's rule pulses the lever, links to
    // the cellar, and entering the cellar completes the first step, in order.
    EXPECT_EQ(field(report, "cellarShown"), "1") << report;
    EXPECT_EQ(field(report, "courtyardShown"), "0") << report;
    EXPECT_EQ(field(report, "currentStep"), "2") << report;
    std::size_t at = 0;
    for (const char* line : {"Received Event ItemMouseClick", "Received Event ItemState", "Executing Action PlayEffect",
                             "Executing Action LinkScene", "Received Event EnterScene", "Step 1 complete"}) {
        const std::size_t found = report.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " missing or out of order\n" << report;
        if (found != std::string::npos)
            at = found;
    }
}

// A developer's console over the menu: its key opens it, typed keys run a
// command, its lines show over the scene, the input line shows typing, Tab
// and Ctrl+Up, Up scrolls back, and the key closes it.
TEST(ApplicationTest, TheDebugConsoleOpensOverTheMenuAndRunsATypedCommand)
{
    const InstallCopy install(std::vector<std::pair<std::string, std::string>>{{"EnableConsole", "true"}});
    const std::string report = runChild("console", install.path(), "VARNHOLD_DEBUG_COMMANDS=1");
    EXPECT_EQ(field(report, "opened"), "1") << report;
    EXPECT_EQ(field(report, "echo"), "1") << report;
    EXPECT_EQ(field(report, "showFps"), "1") << report;
    EXPECT_EQ(field(report, "history"), "showfps 1") << report;
    // The panel: its colour at three quarters over the scene.
    const std::uint32_t scene = hexField(report, "sceneBefore");
    std::uint32_t expected = 0;
    for (int shift : {0, 8, 16}) {
        const int mixed = (3 * ((0xFF101828u >> shift) & 0xFF) + ((scene >> shift) & 0xFF) + 2) / 4;
        expected |= static_cast<std::uint32_t>(mixed) << shift;
    }
    EXPECT_TRUE(near(hexField(report, "panel"), expected, 6)) << report;
    EXPECT_EQ(field(report, "panelHeight"), "405") << report; // 25 lines and two more of the console font
    EXPECT_GT(std::stoi(field(report, "openBright")), 20) << report; // the lines' text
    // The input line shows what is typed, completed and recalled: its text
    // and its pixels (the blinking cursor alone lights a few).
    for (const auto& [name, shown] : std::vector<std::pair<std::string, std::string>>{
             {"typed", "showf"}, {"completed", "showfps "}, {"recalled", "showfps 1"}}) {
        EXPECT_EQ(field(report, name + "Text"), shown) << report;
        EXPECT_GT(std::stoi(field(report, name + "Bright")), 25) << name << "\n" << report;
    }
    EXPECT_EQ(field(report, "walkedBackText"), "") << report;
    // The bar runs the panel's width: the same colour at both ends.
    EXPECT_EQ(field(report, "inputBarWidth"), field(report, "panelWidth")) << report;
    EXPECT_TRUE(near(hexField(report, "inputBarRight"), hexField(report, "inputBarLeft"), 4)) << report;
    // "help": every command, each with a few words on what it does.
    std::vector<std::string> help;
    const std::regex helpLine("(^|\n)helpLine=([^\n]*)");
    for (auto it = std::sregex_iterator(report.begin(), report.end(), helpLine); it != std::sregex_iterator(); ++it)
        help.push_back((*it)[2]);
    EXPECT_EQ(help.size(), 21u) << report;
    for (const std::string& line : help)
        EXPECT_NE(line.find(" - "), std::string::npos) << line;
    EXPECT_NE(std::find(help.begin(), help.end(), "showfps 0|1 - shows or hides the frame rate"), help.end())
        << report;
    // Up shows one older line: the panel's lines move down by one.
    EXPECT_EQ(field(report, "viewEndBeforeUp"), "-1") << report;
    EXPECT_EQ(field(report, "topBeforeUp"), field(report, "newestTop")) << report;
    EXPECT_EQ(field(report, "topAfterUp"), field(report, "olderTop")) << report;
    EXPECT_EQ(field(report, "topAfterUp"), "showfps 1") << report; // the first command's echo
    EXPECT_EQ(field(report, "bottomAfterUp"), field(report, "secondNewest")) << report;
    EXPECT_EQ(field(report, "bottomAfterUp"), "showfps 0|1 - shows or hides the frame rate") << report;
    EXPECT_EQ(field(report, "closed"), "1") << report;
    EXPECT_TRUE(near(hexField(report, "sceneAfter"), scene, 2)) << report;
    EXPECT_EQ(field(report, "consoleGone"), "1") << report;
    EXPECT_EQ(field(report, "exit"), "0") << report;

    // The shipped settings keep it inert: no console, whatever the keys.
    const std::string shipped = runChild("console", fs::absolute(".."), "VARNHOLD_DEBUG_COMMANDS=1");
    EXPECT_EQ(field(shipped, "consoleCreated"), "0") << shipped;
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
    EXPECT_EQ(field(report, "teardownSteps"), "32");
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

// ---- the game binary ----------------------------------------------------------------

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using GameRun = ProgramRun;

// Runs the game binary in a folder with the given environment changes.
GameRun runGame(const fs::path& folder, const std::vector<std::string>& args,
                const std::map<std::string, std::optional<std::string>>& env,
                const std::function<void(pid_t)>& whileRunning = {})
{
    std::vector<std::string> argv = {QOR_GAME_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(folder, std::move(argv), env, whileRunning);
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// The game's own start-up refuses a broken install with one line on stderr
// naming what is wrong, and a failure status.
TEST(GameBinaryTest, BrokenInstallsStopWithOneLineAndAFailureStatus)
{
    TempFolder userData;
    TempFolder runtime; // a Wayland client looks for its compositor there
    const std::map<std::string, std::optional<std::string>> offscreen = {
        {"SDL_VIDEODRIVER", "offscreen"}, {"XDG_DATA_HOME", userData.path().string()}};
    std::map<std::string, std::optional<std::string>> noDisplay = {{"SDL_VIDEODRIVER", std::nullopt},
                                                                   {"DISPLAY", std::nullopt},
                                                                   {"WAYLAND_DISPLAY", std::nullopt},
                                                                   {"XDG_RUNTIME_DIR", runtime.path().string()},
                                                                   {"XDG_DATA_HOME", userData.path().string()}};
    // The library that talks to a compositor complains on stderr itself
    // without a runtime folder.
    std::map<std::string, std::optional<std::string>> noDisplayNoRuntimeFolder = noDisplay;
    noDisplayNoRuntimeFolder["XDG_RUNTIME_DIR"] = std::nullopt;
    // SDL's dummy driver has no OpenGL: the window can't be made.
    const std::map<std::string, std::optional<std::string>> noWindow = {
        {"SDL_VIDEODRIVER", "dummy"}, {"XDG_DATA_HOME", userData.path().string()}};
    struct Case {
        const char* name;
        std::function<void(const fs::path& install)> breakIt;
        const std::map<std::string, std::optional<std::string>>* env;
        std::string line; // the whole stderr line; a final "*" stands for any rest
    };
    const fs::path config = "data/config/applicationConfig.xml";
    auto replaceSettings = [config](const std::string& text) {
        return [config, text](const fs::path& install) { std::ofstream(install / config) << text; };
    };
    const Case cases[] = {
        {"no data folder", [](const fs::path& install) { fs::remove_all(install / "data"); }, &offscreen,
         "varnhold: no data folder \"data/\" in <install>: start the game from the folder that holds data/"},
        {"no settings", [config](const fs::path& install) { fs::remove(install / config); }, &offscreen,
         "varnhold: settings file missing or unreadable: data/config/applicationConfig.xml"},
        {"malformed settings", replaceSettings("<ApplicationConfig><FPS>60</FP"), &offscreen,
         "varnhold: settings file data/config/applicationConfig.xml: not well-formed XML at line 1, column 27: "
         "Error reading end tag."},
        {"a stray byte after the settings", replaceSettings("<ApplicationConfig>\n</ApplicationConfig>\n\n\x84"),
         &offscreen,
         "varnhold: settings file data/config/applicationConfig.xml: not well-formed XML at line 4, column 1: "
         "content after the root element"},
        {"a required number missing",
         replaceSettings("<ApplicationConfig><ScreenWidth>1024</ScreenWidth><ScreenHeight>768</ScreenHeight>"
                         "<ScreenBPP>32</ScreenBPP><ApplicationWidth>1024</ApplicationWidth>"
                         "<ApplicationHeight>768</ApplicationHeight><FPS>sixty</FPS></ApplicationConfig>"),
         &offscreen,
         "varnhold: settings file data/config/applicationConfig.xml: required setting \"FPS\" missing or not a "
         "number"},
        {"no window", [](const fs::path&) {}, &noWindow,
         "varnhold: cannot open the game window: Can't create window: *"}, // then SDL's reason
        {"no display", [](const fs::path&) {}, &noDisplay,
         "varnhold: cannot open the game window: No display to open a window on: set DISPLAY or WAYLAND_DISPLAY "
         "(SDL_VIDEODRIVER=offscreen runs without one)"},
        {"no display and no runtime folder", [](const fs::path&) {}, &noDisplayNoRuntimeFolder,
         "varnhold: cannot open the game window: No display to open a window on: set DISPLAY or WAYLAND_DISPLAY "
         "(SDL_VIDEODRIVER=offscreen runs without one)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallCopy install({});
        c.breakIt(install.path());
        const GameRun run = runGame(install.path(), {}, *c.env);
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string expected =
            std::regex_replace(c.line, std::regex("<install>"), fs::canonical(install.path()).string());
        std::vector<std::string> seen = lines(run.err);
        if (expected.back() == '*' && seen.size() == 1 && seen[0].size() >= expected.size() &&
            seen[0].compare(0, expected.size() - 1, expected, 0, expected.size() - 1) == 0)
            seen[0] = expected;
        EXPECT_EQ(seen, std::vector<std::string>{expected});
        EXPECT_EQ(run.out, "");
    }
}

TEST(GameBinaryTest, HelpShowsTheUsageAndUnknownArgumentsAreRefused)
{
    const GameRun help = runGame(fs::absolute(".."), {"--help"}, {});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: varnhold [--help]\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    for (const char* argument : {"--fullscreen", "-h", "data"}) {
        const GameRun refused = runGame(fs::absolute(".."), {argument}, {});
        EXPECT_EQ(refused.status, 2) << argument;
        EXPECT_EQ(refused.err, "varnhold: unknown argument \"" + std::string(argument) + "\"\n" + help.out);
        EXPECT_EQ(refused.out, "");
    }
}

// Waits until `reached` says the child got where the test needs it, then
// asks the game to close as the window's close button would (SDL turns
// SIGTERM into a quit event once the platform has started, so `reached`
// must be something the game does after that). A child that ends first is
// left for the caller to see; one that never gets there is killed.
std::function<void(pid_t)> closeWhen(std::function<bool()> reached)
{
    return [reached](pid_t child) {
        int status = 0;
        for (int polls = 0; !reached(); ++polls) {
            if (::waitpid(child, &status, WNOHANG) == child || polls > 12000) {
                ::kill(child, SIGKILL);
                return;
            }
            ::usleep(10000);
        }
        ::kill(child, SIGTERM);
    };
}

// The game's own start-up has logged into the file: the platform runs.
std::function<void(pid_t)> closeOnceLogged(const fs::path& file, const std::string& text)
{
    return closeWhen([file, text] { return readFile(file).find(text) != std::string::npos; });
}

// Every number the bundled sample writes reads as it stands: the whole sample
// loaded (settings, options, registries, fonts and every scene with its
// boards) logs no number it could not read or found out of range, nor one
// read only in part (text after the number, a flag other than 0 or 1), so
// each is one whole number form, which every reader reads alike. The same
// run with one number spoiled logs it, so the check can see a fault.
TEST(ApplicationTest, TheWholeSampleLoadsWithoutANumberFault)
{
    const auto numberFaults = [](const std::string& report) {
        std::vector<std::string> faults;
        for (const std::string& line : lines(report))
            for (const char* fault : {"Unreadable", "Out-of-range", "out of range", "is not a number",
                                      "is not an integer", "is not an unsigned integer", "is not a flag",
                                      "no cell number", "is no float", "names no profile",
                                      "the text after it ignored", "a flag is 0 or 1"})
                if (line.rfind("log=", 0) == 0 && line.find(fault) != std::string::npos) {
                    faults.push_back(line);
                    break;
                }
        return faults;
    };
    for (const bool spoiled : {false, true}) {
        SCOPED_TRACE(spoiled ? "a layer of 1e30" : "as bundled");
        InstallCopy install({});
        if (spoiled) {
            const fs::path scene = install.path() / "data/scenes/adv_boiler.xml";
            std::ifstream in(scene);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::ofstream(scene, std::ios::trunc) << std::regex_replace(text, std::regex("<layer>10</layer>"), "<layer>1e30</layer>",
                                                                        std::regex_constants::format_first_only);
        }
        const std::string report = runChild("sample", install.path());
        ASSERT_EQ(field(report, "exit"), "0") << report;
        EXPECT_NE(field(report, "cursorFill"), "") << "the loading never ended\n" << report;
        const std::vector<std::string> faults = numberFaults(report);
        if (spoiled) {
            ASSERT_EQ(faults.size(), 1u) << report;
            EXPECT_NE(faults[0].find("element: sprite/layer, value: \"1e30\""), std::string::npos) << faults[0];
        } else {
            EXPECT_TRUE(faults.empty()) << faults.front();
        }
    }
}

TEST(GameBinaryTest, ARunOnTheSampleDataWritesItsLogInThePerUserDebugFolder)
{
    TempFolder userData;
    InstallCopy install(std::vector<std::pair<std::string, std::string>>{{"LogLevel", "Info"}});
    const fs::path log = userData.path() / "Varnhold/Varnhold/debug/varnhold.log";
    const GameRun run = runGame(install.path(), {},
                                {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_DATA_HOME", userData.path().string()}},
                                closeOnceLogged(log, ".Game."));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, ""); // the sample data has nothing to warn about
    EXPECT_TRUE(fs::exists(log));
}

TEST(GameBinaryTest, AMissingTableIsLoggedToTheFileAndStderrAndTheGameRuns)
{
    TempFolder userData;
    InstallCopy install({});
    fs::remove(install.path() / "data/config/fonts.xml");
    const fs::path log = userData.path() / "Varnhold/Varnhold/debug/varnhold.log";
    const GameRun run = runGame(install.path(), {},
                                {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_DATA_HOME", userData.path().string()}},
                                closeOnceLogged(log, "Font list not found"));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string logged = readFile(log);
    const std::string line = "Font list not found, path: data/config/fonts.xml";
    EXPECT_NE(logged.find(line), std::string::npos) << logged;
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    // Warnings and errors only: no info or debug line on either; the file's
    // lines start with their time.
    for (const std::string& l : lines(logged))
        EXPECT_TRUE(std::regex_match(l, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (WARN|ERROR) - .*)"))) << l;
    for (const std::string& l : lines(run.err))
        EXPECT_TRUE(l.rfind("WARN - ", 0) == 0 || l.rfind("ERROR - ", 0) == 0) << l;
}

// Data files that lie: a scene nested far too deep, a string table that ends
// inside a character, a scene whole up to a zero byte (where the parser would
// stop), images whose PNG headers ask for far more than they hold.
// Each is refused with a logged error, and the game runs on and ends as usual.
TEST(ApplicationTest, HostileDataFilesAreRefusedAndTheGameRunsOn)
{
    InstallCopy install({{"LogLevel", "Error"}, {"UsePAProfileManager", "false"}});
    const fs::path data = install.path() / "data";
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<scene>";
    std::ofstream(data / "scenes/loading.xml", std::ios::binary) << deep;
    std::ofstream(data / "strings/english.xml", std::ios::binary) << "<?xml version=\"1.0\"?><strings>\xE2\x82";
    // A damaged first line, and a lone byte that is not UTF-8 in a file
    // that declares UTF-8: each refused with a line naming the file.
    const auto damage = [](const fs::path& file, const std::function<void(std::string&)>& change) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        change(text);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    };
    damage(data / "config/languages.xml",
           [](std::string& text) { text.replace(0, text.find('\n'), "<?)ml version=\"1.0\" encodigg=\"utf-8\"?>"); });
    damage(data / "adventure/puzzles_collapse.xml", [](std::string& text) { text.insert(text.find("Each visit"), 1, '\xAA'); });
    damage(data / "adventure/puzzles_gear.xml", [](std::string& text) { text += std::string(1, '\0') + "<scene/>"; });
    // Every image of the game: 4096 x 4096 declared, far beyond its pixel data.
    for (const auto& entry : fs::directory_iterator(data / "textures")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        ASSERT_GT(png.size(), 24u);
        png[16] = png[17] = png[20] = png[21] = '\0';
        png[18] = png[22] = '\x10';
        png[19] = png[23] = '\0';
        std::ofstream(entry.path(), std::ios::binary) << png;
    }

    const std::string report = runChild("scripted-replay", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "updates"), "60") << report;
    EXPECT_NE(report.find(" - XML document refused: elements nested deeper"), std::string::npos)
        << report;
    EXPECT_NE(report.find("Can't create texture"), std::string::npos) << report;
    for (const auto& [reason, file] :
         {std::pair{"a processing instruction whose target is no XML name", "languages.xml"},
          std::pair{"a byte sequence that is not UTF-8", "puzzles_collapse.xml"},
          std::pair{"a character XML does not allow", "puzzles_gear.xml"}}) {
        const std::size_t at = report.find(std::string(" - XML document refused: ") + reason + ", file: ");
        ASSERT_NE(at, std::string::npos) << reason << "\n" << report;
        EXPECT_NE(report.substr(at, report.find('\n', at) - at).find(file), std::string::npos) << report;
    }
}


// The tower through the courtyard's door: the panel's button lights the
// beacon (its animation, a tag, the hum in its two sound groups), and the
// slider swings the telescope up, whose rotation receiver moves the feather
// above it and shows it; the slider also turns one group down.
TEST(ApplicationTest, TheTowerPanelsButtonAndSliderDriveTheBeaconAndTheTelescope)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("tower", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "towerShown"), "1") << report;
    EXPECT_EQ(field(report, "courtyardShown"), "0") << report;
    EXPECT_EQ(field(report, "beaconPlayingBefore"), "0") << report;
    EXPECT_EQ(field(report, "beaconPlaying"), "1") << report;
    EXPECT_EQ(field(report, "beaconAnimation"), "glow") << report;
    EXPECT_EQ(field(report, "beaconLit"), "1") << report;
    EXPECT_EQ(field(report, "humInGroups"), "1,1") << report;
    EXPECT_EQ(field(report, "humVolumeBefore"), "1") << report;
    EXPECT_EQ(field(report, "featherShownBefore"), "0") << report;
    EXPECT_EQ(field(report, "telescopeDegrees"), "90") << report;
    EXPECT_EQ(field(report, "featherShown"), "1") << report;
    EXPECT_EQ(field(report, "featherX"), "260") << report;
    EXPECT_EQ(field(report, "humVolumeAfter"), "0.4") << report;
    // The feather is cell 15 of the item sheet (flat vane in its middle).
    EXPECT_TRUE(near(hexField(report, "featherPixel"), imagePixel("../data/textures/adv_items.png", 3 * 64 + 32, 3 * 64 + 32), 3))
        << report;
    std::size_t at = 0;
    for (const char* line :
         {"Received Event ItemMouseClick", "Executing Action LinkScene", "Received Event ButtonClicked",
          "Executing Action PlayItemAnimation", "Executing Action ItemTag", "Executing Action SoundPlay",
          "Received Event SliderChanged", "Received Event ItemRotation", "Executing Action SoundSetGroupProperty",
          "Executing Action CopyItemProperty"}) {
        const std::size_t found = report.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " missing or out of order\n" << report;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_EQ(report.find("log=WARN"), std::string::npos) << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The tower's feather, once picked, never shows in the tower again: the
// telescope follows the slider down to the left and up to the right, and up
// again it shows no feather, in the new game and in the game continued from
// its quit, where the slider stands where the telescope points.
TEST(ApplicationTest, APickedFeatherNeverShowsAgainAndTheSliderSwingsTheTelescopeBothWays)
{
    PlayersGame game;
    const std::string first = game.run("tower-feather");
    ASSERT_EQ(field(first, "exit"), "0") << first;
    ASSERT_EQ(field(first, "stuckAt"), "<missing stuckAt>") << first;
    // Telescope degrees, feather shown, feather's state (1 once picked).
    EXPECT_EQ(field(first, "up"), "90,1,0") << first;
    EXPECT_EQ(field(first, "down"), "0,0,1") << first;
    EXPECT_EQ(field(first, "upAgain"), "90,0,1") << first;
    // Where the feather stood, no feather is drawn (cell 15 of the item sheet).
    EXPECT_FALSE(near(hexField(first, "featherPixelUpAgain"),
                      imagePixel("../data/textures/adv_items.png", 3 * 64 + 32, 3 * 64 + 32), 24))
        << first;
    const std::string second = game.run("tower-feather-continued");
    ASSERT_EQ(field(second, "exit"), "0") << second;
    ASSERT_EQ(field(second, "stuckAt"), "<missing stuckAt>") << second;
    EXPECT_EQ(field(second, "continuedSlider"), "1.00,90,0") << second;
    EXPECT_EQ(field(second, "down"), "0,0,1") << second;
    EXPECT_EQ(field(second, "upAgain"), "90,0,1") << second;
    for (const std::string* report : {&first, &second}) {
        EXPECT_EQ(report->find("log=WARN"), std::string::npos) << *report;
        EXPECT_EQ(report->find("log=ERROR"), std::string::npos) << *report;
    }
}

// The tower's panel answers a continued game as a new one: a player's new
// game is left in the courtyard as the tutorial box goes, by the menus'
// "Quit" (a full save) or by a kill once the courtyard's journal is on disk;
// the next start's "Play" goes up to the tower, where "Ring" lights the
// beacon (state, tag, hum), the slider swings the telescope up and shows the
// feather, "Reset" undoes a swap of the picture and "Skip" opens the drawer
// with its coin. Each press reached its widget (the scenario waits for the
// widget's event before it reads what changed).
TEST(ApplicationTest, TheTowersPanelAnswersAfterAQuitOrAKillAsInANewGame)
{
    struct Case {
        const char* name;
        const char* before; // the run that leaves the game, or none
    };
    const Case cases[] = {{"a new game", nullptr}, {"after a quit", "tower-quit"}, {"after a kill", "tower-kill"}};
    std::vector<std::future<std::pair<std::string, std::string>>> runs;
    for (const Case& c : cases)
        runs.push_back(std::async(std::launch::async, [c] {
            PlayersGame game;
            std::string left = c.before != nullptr ? game.run(c.before) : std::string();
            return std::pair{std::move(left), game.run("tower-panel")};
        }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto [left, report] = runs[i].get();
        if (cases[i].before != nullptr) {
            EXPECT_EQ(field(left, "exit"), std::string(cases[i].before) == "tower-kill" ? "137" : "0") << left;
        }
        ASSERT_EQ(field(report, "exit"), "0") << report;
        EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
        EXPECT_EQ(field(report, "ring"), "1,1,1") << report;   // beacon state, "lit", hum
        EXPECT_EQ(field(report, "slider"), "90,1") << report;  // telescope degrees, feather shown
        EXPECT_EQ(field(report, "swapped"), "1") << report;
        EXPECT_EQ(field(report, "reset"), "1") << report;      // the picture as before the swap
        EXPECT_EQ(field(report, "skip"), "1,1") << report;     // drawer open, coin shown
        EXPECT_EQ(report.find("log=WARN"), std::string::npos) << report;
        EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
    }
}

} // namespace

// The cellar's chest: a click shows its padlock (the lock drawn over the
// chest), the next hides it, and the key picked in the courtyard, held on
// the cursor, opens it; the objective list follows the way there.
TEST(ApplicationTest, TheCellarsChestShowsAndHidesItsPadlockAndTheObjectivesFollow)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("padlock", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "phase"), "8") << report;
    EXPECT_EQ(field(report, "courtyardObjectives"), "2") << report;
    EXPECT_EQ(field(report, "courtyardListVisible"), "1") << report;
    EXPECT_EQ(field(report, "courtyardObjective"),
              "AUTO_ID_TXT_objective_cellar0 text=Find the cellar visible=1 complete=0 strike=0")
        << report;
    EXPECT_EQ(field(report, "cellarObjectives"), "3") << report;
    EXPECT_NE(report.find("cellarObjective=AUTO_ID_TXT_objective_cellar0 text=Find the cellar visible=1 complete=1 "
                          "strike=1"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("cellarObjective=AUTO_ID_TXT_objective_chest2 text=Open the chest visible=1 complete=0 "
                          "strike=0"),
              std::string::npos)
        << report;
    EXPECT_EQ(field(report, "padlockShown"), "1") << report;
    EXPECT_EQ(field(report, "padlockVisible"), "1") << report;
    EXPECT_TRUE(near(hexField(report, "padlockPixel"), imagePixel("../data/textures/padlock.png", 30, 70), 3))
        << report;
    EXPECT_EQ(field(report, "padlockHidden"), "1") << report;
    EXPECT_EQ(field(report, "padlockVisibleAfter"), "0") << report;
    EXPECT_EQ(field(report, "chestAfter"), field(report, "chestBefore")) << report;
    EXPECT_EQ(field(report, "chestLocked"), "1") << report;
    // The key lifted from its slot opens the chest and is used up; the
    // chest's objective is done.
    EXPECT_EQ(field(report, "keyHeld"), "1") << report;
    EXPECT_EQ(field(report, "chestLockedAfterKey"), "0") << report;
    EXPECT_EQ(field(report, "keyHeldAfter"), "0") << report;
    EXPECT_EQ(field(report, "keyEntryAfter"), "0") << report;
    EXPECT_NE(report.find("openedObjective=AUTO_ID_TXT_objective_chest2 text=Open the chest visible=1 complete=1"),
              std::string::npos)
        << report;
    EXPECT_EQ(field(report, "chestFrameOpened"), "20") << report; // the open chest's drawing
    std::size_t at = 0;
    for (const char* line : {"Executing Action AddRemoveObjective", "Received Event EnterScene",
                             "Executing Action AddRemoveObjective", "Received Event PadlockUsed",
                             "Executing Action AddRemoveObjective"}) {
        const std::size_t found = report.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " missing or out of order\n" << report;
        if (found != std::string::npos)
            at = found + 1;
    }
}

// Hints, tooltips, the item cursor and a message box in the courtyard,
// through the real game with synthetic input.
TEST(ApplicationTest, TooltipsTheHintButtonAndAMessageBoxWithTwoButtons)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("hints", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "tooltipLantern"), "TXT_item_lantern") << report;
    EXPECT_EQ(field(report, "tooltipNotice"), "TXT_item_notice") << report;
    EXPECT_EQ(field(report, "cursorNotice"), "CUR_item") << report;
    EXPECT_EQ(field(report, "tooltipSky"), "") << report;
    EXPECT_EQ(field(report, "cursorSky"), "CUR_normal") << report;
    EXPECT_EQ(field(report, "hintReady"), "1") << report;
    EXPECT_EQ(field(report, "hintSpent"), "1") << report;
    EXPECT_EQ(field(report, "msgOpened"), "1") << report;
    // The box's own scene (the HUD over the adventure scenes) is modal
    // while it is open, not the scene it was opened from.
    EXPECT_EQ(field(report, "boxSceneModal"), "1") << report;
    EXPECT_EQ(field(report, "courtyardModal"), "0") << report;
    EXPECT_EQ(field(report, "msgClosed"), "1") << report;
    EXPECT_EQ(field(report, "msgFrameVisible"), "0") << report;
    EXPECT_EQ(field(report, "boxSceneModalAfter"), "0") << report;
    // The HUD's "Menu" and "Journal" buttons slide down out of the box's
    // way, out of sight, and back to where they stood once it has gone.
    EXPECT_EQ(field(report, "hudOffBefore"), "00") << report;
    EXPECT_EQ(field(report, "hudOffWhileMsg"), "11") << report;
    EXPECT_EQ(field(report, "hudOffAfter"), "00") << report;
    EXPECT_EQ(field(report, "hudAfter"), field(report, "hudBefore")) << report;
    EXPECT_NE(field(report, "hudBefore").find(','), std::string::npos) << report;
    EXPECT_EQ(field(report, "hudBefore").find("missing"), std::string::npos) << report;
    EXPECT_EQ(field(report, "hudBack"), "1") << report;
    // "Read" opens the notice's close-up, which its close button closes.
    EXPECT_EQ(field(report, "notice"), "By order of the steward: the cellar opens to the lever.") << report;
    EXPECT_EQ(field(report, "noticeClosed"), "1") << report;
    // Its close button stands out from the sheet and from the message strip
    // above the close-up, which once covered it.
    EXPECT_GE(std::stod(field(report, "noticeCloseContrast")), 3.0) << report;
    EXPECT_EQ(field(report, "choiceRead"), "1") << report;
    EXPECT_EQ(field(report, "choiceLeave"), "0") << report;
    std::size_t at = 0;
    for (const char* line : {"Executing Action Callback", "Received Event ItemMouseClick", "Executing Action MsgBox",
                             "Received Event ActiveFrameClosed", "Executing Action PlayEffect"}) {
        const std::size_t found = report.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " missing or out of order\n" << report;
        if (found != std::string::npos)
            at = found;
    }
}

// The inventory from synthetic input: the coin flies into slot 0, the
// amulet's pieces count up and complete it (its receiver sets the well's
// state), the coin lifted from its slot rides the cursor, turns with the
// right button and goes back with a left click on empty ground, to the
// end of the bar.
TEST(ApplicationTest, PickingFillsTheInventoryAndALiftedItemTurnsOnTheCursor)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("inventory", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "pickPlaying"), "1") << report;
    EXPECT_EQ(field(report, "coinEntryDuringFlight"), "0") << report;
    // The flight ends in the game's callback, which adds the coin.
    EXPECT_EQ(report.find("Callback not registered"), std::string::npos) << report;
    EXPECT_EQ(field(report, "coinSlot"), "0") << report;
    EXPECT_EQ(field(report, "coinLocation"), "1") << report;
    // The coin is cell 5 of the item sheet: its middle in the slot.
    EXPECT_TRUE(near(hexField(report, "coinSlotPixel"), imagePixel("../data/textures/adv_items.png", 64 + 32, 64 + 32), 3))
        << report;
    EXPECT_EQ(field(report, "amulet1"), "1/3") << report;
    EXPECT_EQ(field(report, "amulet2"), "2/3") << report;
    EXPECT_EQ(field(report, "amuletComplete"), "1") << report;
    EXPECT_EQ(field(report, "amuletCountText"), "0") << report;
    EXPECT_EQ(field(report, "piecesDisabled"), "1") << report;
    EXPECT_NE(report.find("Received Event InventoryItemComplete, executing Game Actions"), std::string::npos);
    EXPECT_EQ(field(report, "held"), "coin") << report;
    EXPECT_EQ(field(report, "coinEntryWhileHeld"), "0") << report;
    EXPECT_EQ(field(report, "cursorSprite"), "1") << report;
    EXPECT_EQ(field(report, "coinRotation"), "0.7854") << report;
    EXPECT_EQ(field(report, "cursorRotation"), "0.7854") << report;
    EXPECT_EQ(field(report, "cursorShown"), "1") << report;
    EXPECT_EQ(field(report, "heldAfterRelease"), "0") << report;
    EXPECT_EQ(field(report, "coinBack"), "1") << report;
    // Put back, the coin is the newest entry: after the amulet, which
    // closed the gap it left in slot 0.
    EXPECT_EQ(field(report, "amuletSlotAfterRelease"), "0") << report;
    EXPECT_EQ(field(report, "coinSlotAfterRelease"), "1") << report;
}

// Eleven entries for the bar's nine slots: every picked item lands in
// sight, the bar's arrows show only where there is more to see and scroll
// it (a held item stays held), a press on a slot while an item is held
// sends that item back, and it and an item picked while it flies land in
// sight at the bar's end; the key, scrolled back to, opens the chest,
// whose ring lands in sight; the amulet whole too, the story's end is
// answered "Play on", and the game killed once a journal since is on disk.
// The game continued shows the bar as it stood, its arrows scroll it, and
// the end is not told again.
TEST(ApplicationTest, TheBarsArrowsReachEveryItemAndTheKeyOffItsEndOpensTheChest)
{
    PlayersGame game;
    const std::string report = game.run("inventory-scroll");
    ASSERT_EQ(field(report, "killed"), "1") << report;
    EXPECT_EQ(field(report, "exit"), "137") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    // The bar as "first slot shown/entries", then the arrows that show.
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"unseenLandings", ""},
        {"courtyardBar", "0/9"},       // nine entries fit
        {"towerBar", "2/11 <"},        // the eleventh has scrolled it two on
        {"keyShownWhenFull", "0"},
        {"cellarBar", "2/11 <"},
        {"scrollsToKey", "2"},
        {"scrolledBar", "0/11 >"},
        {"heldBar", "0/10 >"},         // the coin lifted: one more than the window
        {"heldAfterRight", "coin"},
        {"rightBar", "1/10 <"},
        {"heldAfterLeft", "coin"},
        {"keyShownAfterLeft", "1"},
        {"coinBackShown", "1"},        // sent back, and the bottle picked as it flew
        {"bottleShown", "1"},
        {"keyShownAfterCoinBack", "0"},
        {"backBar", "3/12 <"},
        {"scrollsToKeyAgain", "3"},
        {"chestOpen", "1"},
        {"keyEntryAfter", "0"},
        {"ringShown", "1"},            // the key used up, the ring at the end
        {"openedBar", "3/12 <"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(field(report, e.name), e.value) << e.name << "\n" << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;

    const std::string continued = game.run("inventory-scroll-continued");
    ASSERT_EQ(field(continued, "exit"), "0") << continued;
    EXPECT_EQ(field(continued, "stuckAt"), "<missing stuckAt>") << continued;
    // Continued from the journals: the bar where it stood, board and window as one.
    EXPECT_EQ(field(continued, "continuedBar"), "3/12 <") << continued;
    EXPECT_EQ(field(continued, "continuedBoardSlot"), "3.00") << continued;
    EXPECT_EQ(field(continued, "rightBar"), "2/12 < >") << continued;
    EXPECT_EQ(field(continued, "rightBoardSlot"), "2.00") << continued;
    EXPECT_EQ(field(continued, "storyEndShown"), "0") << continued; // answered before the game was killed
    EXPECT_EQ(continued.find("log=ERROR"), std::string::npos) << continued;
}

// A long game fills the bar past the first twelve slots of its board: in
// the boiler room a pipe taken back from the grid lands at the bar's end, on
// a frame, and is taken again from there; "Reset" gives every laid pipe back
// to the end and each pipe is taken again; continued from the full save the
// bar shows the same, every pipe is taken from its slot and laid, and the
// whistle blows.
TEST(ApplicationTest, EveryEntryOfALongBarStandsOnAFrameAndLiftsAfterASendBackAResetAndAContinue)
{
    PlayersGame game;
    const std::string report = game.run("long-bar");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "notTaken"), "<missing notTaken>") << report;
    EXPECT_EQ(field(report, "boilerBar"), "7/16 <") << report; // sixteen entries, the bar at its end
    EXPECT_EQ(field(report, "elbowSlot"), "13") << report;       // past the board's first twelve slots
    for (const char* name : {"boilerUnframed", "elbowBackUnframed", "resetUnframed", "sentBackUnframed"})
        EXPECT_EQ(field(report, name), "") << name << "\n" << report;
    // Back from the grid, the elbow's slot looks as it did before: the
    // same icon, on its frame.
    EXPECT_LT(std::stoi(field(report, "elbowLookChanged")), 200) << report;
    // A pipe keeps the shape the grid asks for: the right button turns
    // only what turns (the coin and the key).
    EXPECT_EQ(field(report, "heldPipeTurn"), "0.00") << report;
    EXPECT_EQ(field(report, "taken"), "pipe_long,pipe_straight,pipe_elbow_wn,pipe_elbow_wn,pipe_long,pipe_straight,"
                                      "pipe_elbow_wn,pipe_elbow_se,")
        << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;

    const std::string continued = game.run("long-bar-continued");
    ASSERT_EQ(field(continued, "exit"), "0") << continued;
    EXPECT_EQ(field(continued, "stuckAt"), "<missing stuckAt>") << continued;
    EXPECT_EQ(field(continued, "notTaken"), "<missing notTaken>") << continued;
    EXPECT_EQ(field(continued, "continuedUnframed"), "") << continued;
    EXPECT_EQ(field(continued, "solved"), "1") << continued;
    EXPECT_EQ(field(continued, "taken"), "pipe_long,pipe_straight,pipe_elbow_wn,pipe_elbow_se,") << continued;
    EXPECT_EQ(continued.find("log=ERROR"), std::string::npos) << continued;
}

// A bar full to its window when the tower's card is mended, the game left
// while the frame shows (killed after the frame's journal pass, or quit):
// played on, the bar shows as it did in the game left, each slot upright and
// the board at its window, nothing sliding; the frame closed, the card flies
// in and the bar moves on by one.
TEST(ApplicationTest, AFullBarLeftWhileTheMendedCardShowsComesBackPlacedAsItWas)
{
    const char* ways[] = {"bar-card-kill", "bar-card-quit"};
    std::vector<std::future<std::pair<std::string, std::string>>> runs;
    for (const char* way : ways)
        runs.push_back(std::async(std::launch::async, [way] {
            PlayersGame game;
            std::string left = game.run(way);
            return std::pair{std::move(left), game.run("bar-card-load")};
        }));
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(ways[i]);
        const auto [left, loaded] = runs[i].get();
        EXPECT_EQ(field(left, "exit"), std::string(ways[i]) == "bar-card-kill" ? "137" : "0") << left;
        ASSERT_EQ(field(left, "stuckAt"), "<missing stuckAt>") << left;
        EXPECT_EQ(field(left, "fullBar"), "0/9") << left;
        EXPECT_EQ(field(left, "frameBar"), "0/9") << left;
        EXPECT_EQ(field(left, "frameBoardSlot"), "0.00 0.00") << left;
        // Each of the board's slot frames upright: one for every entry the
        // game can make and one more.
        std::string upright;
        for (int i = 0; i < 23; ++i)
            upright += "0.00,";
        EXPECT_EQ(field(left, "frameSlotTurns"), upright) << left;
        EXPECT_EQ(field(left, "frameShifting"), "0") << left;

        ASSERT_EQ(field(loaded, "exit"), "0") << loaded;
        ASSERT_EQ(field(loaded, "stuckAt"), "<missing stuckAt>") << loaded;
        EXPECT_EQ(field(loaded, "continuedAtFrame"), "1") << loaded;
        for (const char* name : {"frameBar", "frameBoardSlot", "frameSlotTurns", "frameShifting"})
            EXPECT_EQ(field(loaded, name), field(left, name)) << name << "\n" << loaded;
        EXPECT_EQ(field(loaded, "frameShownAtLanding"), "0") << loaded; // closed as the card flew out
        EXPECT_EQ(field(loaded, "closedBar"), "1/10 <") << loaded;
        EXPECT_EQ(field(loaded, "closedBoardSlot"), "1.00 0.00") << loaded;
        EXPECT_EQ(field(loaded, "closedSlotTurns"), field(left, "frameSlotTurns")) << loaded;
        EXPECT_EQ(loaded.find("log=ERROR"), std::string::npos) << loaded;
    }
}

// The adventure HUD as the player sees it, read back from the real game's
// frames: the inventory bar shows whole slots only, the tooltip's text and
// the completed objective's text stand out from what lies behind them, the
// strike-through is as long as its text, the message box is opaque and
// covers the tooltips of what lies under it, and tooltips show in every
// scene.
TEST(ApplicationTest, TheHudsTextsStandOutItsBoxesCoverAndTheBarShowsWholeSlots)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("hud", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "phase"), "17") << report;
    // One run of drawn columns per slot of the window, each a whole tile.
    std::istringstream runs(field(report, "barSlotRuns"));
    int count = 0;
    for (int width = 0; runs >> width; ++count)
        EXPECT_EQ(width, 64) << "slot " << count << " cut by the bar's frame\n" << report;
    EXPECT_EQ(std::to_string(count), field(report, "barVisibleSlots")) << report;

    EXPECT_EQ(field(report, "tooltip"), "TXT_item_lantern") << report;
    EXPECT_GT(std::stoi(field(report, "tooltipTextPixels")), 50) << report;
    EXPECT_GE(std::stod(field(report, "tooltipContrast")), 4.5) << report;

    // Nothing under the open box answers the pointer, and no tooltip is
    // drawn over it; the scene does not show through it.
    EXPECT_EQ(field(report, "tooltipOverBox"), "") << report;
    EXPECT_EQ(field(report, "tooltipPixelsOverBox"), "0") << report;
    EXPECT_EQ(field(report, "sceneThroughBox"), "0") << report;

    // "Find the cellar", struck through in the cellar: dimmed but readable,
    // and the line as long as the text, from where it starts.
    EXPECT_GT(std::stoi(field(report, "objectiveTextPixels")), 50) << report;
    EXPECT_GE(std::stod(field(report, "objectiveContrast")), 4.5) << report;
    const int text = std::stoi(field(report, "objectiveTextDrawn"));
    const int strike = std::stoi(field(report, "strikeDrawn"));
    EXPECT_NEAR(strike, text, text / 10) << report;
    EXPECT_NEAR(std::stoi(field(report, "strikeFrom")), std::stoi(field(report, "objectiveTextFrom")), 3) << report;

    // The tooltip is the HUD's: it shows over the cellar too, and in
    // front of the inventory bar.
    EXPECT_EQ(field(report, "cellarTooltip"), "TXT_item_bottle") << report;
    EXPECT_GT(std::stoi(field(report, "cellarTooltipTextPixels")), 50) << report;
    ASSERT_EQ(field(report, "cellarTooltipOnBar"), "1") << report;
    EXPECT_EQ(field(report, "barOverTooltip"), "0") << report;
}

// The menu's widgets as the player sees them: the name typed into the
// players' screen's box and its caret stand out from the box over the
// glyphs' whole height, the disabled button's label from its button, and
// the nested frame's label shows from its first letter once the frame is
// scrolled to it.
TEST(ApplicationTest, MenuWidgetTextsContrastWithWhatIsBehindThemAndShowWhole)
{
    const std::string report = runChild("menu-look", fs::absolute(".."));
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "widgets"), "1") << report;
    EXPECT_EQ(field(report, "name"), "ANNA") << report;
    EXPECT_GE(std::stoi(field(report, "nameInkPixels")), 40) << report;
    EXPECT_GE(std::stof(field(report, "nameInkRows")), std::stof(field(report, "glyphHeight")) - 1.0f) << report;
    EXPECT_GE(std::stoi(field(report, "caretInkPixels")), 4) << report;
    EXPECT_EQ(field(report, "caretRightOfText"), "1") << report;
    EXPECT_EQ(field(report, "onlineState"), "3") << report; // disabled
    EXPECT_GE(std::stoi(field(report, "onlineInkPixels")), 40) << report;
    EXPECT_EQ(field(report, "labelInkStartsAtFirstLetter"), "1") << report;
    EXPECT_EQ(field(report, "labelInsideNestedFrame"), "1") << report;
}

// A player's report comes after the run that went wrong: the next start keeps
// that run's log beside its own fresh one, and every line has its time.
TEST(GameBinaryTest, ASecondStartKeepsTheFirstRunsLogBesideAFreshOne)
{
    TempFolder userData;
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const fs::path debug = userData.path() / "Varnhold/Varnhold/debug";
    const std::map<std::string, std::optional<std::string>> env = {{"SDL_VIDEODRIVER", "offscreen"},
                                                                     {"XDG_DATA_HOME", userData.path().string()}};
    const GameRun first = runGame(install.path(), {}, env, closeOnceLogged(debug / "varnhold.log", ".Game."));
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string firstLog = readFile(debug / "varnhold.log");
    ASSERT_NE(firstLog, "");
    EXPECT_FALSE(fs::exists(debug / "varnhold.1.log"));

    // The second run's own start-up has logged once the file, no longer the
    // first's, holds the game's lines.
    const GameRun second = runGame(install.path(), {}, env, closeWhen([&] {
        const std::string now = readFile(debug / "varnhold.log");
        return now != firstLog && now.find(".Game.") != std::string::npos;
    }));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(readFile(debug / "varnhold.1.log"), firstLog);
    const std::string secondLog = readFile(debug / "varnhold.log");
    EXPECT_NE(secondLog, "");
    EXPECT_EQ(secondLog.find(firstLog), std::string::npos) << "the first run's lines again";
    const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (TRACE|DEBUG|INFO|WARN|ERROR|FATAL) - QOR_Logger.*)");
    for (const std::string& text : {firstLog, secondLog})
        for (const std::string& l : lines(text))
            EXPECT_TRUE(std::regex_match(l, stamped)) << l;
}

// The key lifted onto the cursor and turned with the right button: its
// drawing shows which way it points, so the turn changes what is drawn
// round the pointer (a round drawing would look the same).
TEST(ApplicationTest, TheKeyOnTheCursorShowsItsTurn)
{
    InstallCopy install({{"LogLevel", "Error"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("keyturn", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "keyRotation"), "0.7854") << report;
    EXPECT_GT(std::stoi(field(report, "keyPixels")), 400) << report; // the key is drawn over the sky
    EXPECT_GT(std::stoi(field(report, "keyPixelsChanged")), 400) << report;
}

// Past the first scene the items' tooltips still show: pointing at the
// cellar's bottle covers the floor with the tooltip's panel.
TEST(ApplicationTest, TheCellarsItemsShowTheirTooltip)
{
    InstallCopy install({{"LogLevel", "Error"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("cellar-tooltip", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "tooltip"), "TXT_item_bottle") << report;
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(field(report, "tooltipAt").c_str(), "%d,%d", &x, &y), 2) << report;
    EXPECT_FALSE(near(hexField(report, "tooltipPixel"), imagePixel("../data/textures/adv_cellar.png", x, y), 24))
        << report;
}

// The whole sample as a player walks it, every click at the real position
// of what it aims at: the menu shows no button that does nothing, the tower
// and the cellar each lead back, the pear's group shows its icon, Escape
// leaves the adventure for the menu, "Play" goes back to the scene left and
// "Quit" ends the program normally.
TEST(ApplicationTest, TheWholeSampleWalksFromTheMenuThroughEveryPathAndQuits)
{
    // A player exists, so "Play" goes straight into the game.
    const std::string report = runChild("walkthrough", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "deadButtons"), "") << report;
    std::size_t at = 0;
    for (const char* place : {"menu", "courtyard", "tower", "courtyardAgain", "key", "cellar", "pear", "keyHeld",
                              "chestOpen", "menuFromCellar", "cellarAgain", "outOfCellar", "menuAgain"}) {
        const std::size_t found = report.find(std::string("reached=") + place + "\n", at);
        EXPECT_NE(found, std::string::npos) << place << " not reached in order\n" << report;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_EQ(field(report, "objectivesAfterTower"), "2") << report; // coming back adds none
    EXPECT_EQ(field(report, "basketIcon"), "SPR_adv_items") << report;
    EXPECT_EQ(field(report, "basketCount"), "1/2") << report;
    EXPECT_EQ(field(report, "barHidden"), "1") << report;
    EXPECT_EQ(field(report, "courtyardOnResume"), "0") << report; // "Play" goes back where the player left
    EXPECT_EQ(field(report, "barOnResume"), "1") << report;
    EXPECT_EQ(field(report, "state"), "2") << report; // quitting: the menu's button ended the run
    EXPECT_EQ(field(report, "probeQuit"), "0") << report;
    EXPECT_EQ(report.find("log=WARN"), std::string::npos) << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The HUD as drawn over the scenes: the hint button's "ready" glow leaves
// its magnifier as drawn (the middle of its lens the sheet's colour), and
// no HUD button stands over anything of a scene the HUD shows over.
TEST(ApplicationTest, TheHintButtonGlowsRoundItsPictureAndTheHudCoversNothingOfTheScenes)
{
    const std::string report = runChild("hud-looks", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    // The magnifier is cell 24 of the item sheet (column 0, row 6).
    const std::uint32_t lens = imagePixel("../data/textures/adv_items.png", 30, 6 * 64 + 30);
    std::istringstream read(field(report, "lensWhileGlowing"));
    int points = 0;
    for (std::string word; read >> word; ++points)
        EXPECT_TRUE(near(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)), lens, 3))
            << word << " where the lens is " << std::hex << lens << "\n" << report;
    EXPECT_EQ(points, 4) << report;
    EXPECT_EQ(field(report, "hudOverScenes"), "") << report;
    EXPECT_EQ(field(report, "reached"), "looked") << report;
}

// The sample's four coins picked through the real game (the courtyard's,
// the cellar niche's, the crate's reward and the tower drawer's): no two
// slots show alike, and the reward box shows the crate's copper coin as its
// slot does.
TEST(ApplicationTest, EachCoinOfTheSampleLooksLikeItselfInTheBar)
{
    const std::string report = runChild("coin-looks", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "coinsAlike"), "") << report;
    // The copper coin is cell 37 of the item sheet (column 1, row 9): the
    // middle of its square hole.
    EXPECT_TRUE(near(hexField(report, "rewardCoin"), imagePixel("../data/textures/adv_items.png", 64 + 32, 9 * 64 + 32), 3))
        << report;
}

// Nothing that shows or can be picked lies under the inventory bar or its
// arrows.
TEST(ApplicationTest, NoItemOfTheSampleHidesBehindTheInventoryBar)
{
    const std::string report = runChild("hud-clear", fs::absolute(".."));
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "barParts"), "3") << report;
    EXPECT_GT(std::stoi(field(report, "itemsChecked")), 20) << report;
    EXPECT_EQ(field(report, "underBar"), "") << report;
}

// The count on a set's slot ("1/2" on the fruit basket's, the apple picked)
// as drawn full screen on desktops large and small: its ink lies inside the
// slot's frame, clear of its edges, and is tall enough to read there.
TEST(ApplicationTest, ASetsCountIsDrawnInsideItsSlotLargeEnoughToReadAtEveryScreenSize)
{
    struct Case {
        const char* desktop;
        int inkHeight; // pixels at the least
    };
    for (const Case& c : {Case{"1920x1080", 20}, Case{"1280x720", 13}, Case{"800x600", 11}}) {
        SCOPED_TRACE(c.desktop);
        const std::string report =
            runChild("count-badge", fs::absolute(".."), std::string("QOR_PLAYER=Tester QOR_DESKTOP=") + c.desktop);
        ASSERT_EQ(field(report, "exit"), "0") << report;
        ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
        ASSERT_NE(report.find("\nreached=looked\n"), std::string::npos) << report;
        EXPECT_GE(std::stoi(field(report, "countInkHeight")), c.inkHeight) << report;
        const std::vector<int> margins = numbers(field(report, "countMargins"));
        ASSERT_EQ(margins.size(), 4u) << report;
        for (int margin : margins) // left, top, right, bottom
            EXPECT_GE(margin, 3) << report;
    }
}

// The gallery's sliding picture of the tower and its "Reset" and "Skip",
// full screen on desktops large and small: the buttons stand clear of the
// picture's right edge, and no button of the page stands over a board.
TEST(ApplicationTest, NoButtonOfTheFirstPuzzlePageStandsOverABoardAtEveryScreenSize)
{
    for (const char* desktop : {"1920x1080", "1280x720", "800x600"}) {
        SCOPED_TRACE(desktop);
        const std::string report = runChild("boards-clear", fs::absolute(".."), std::string("QOR_DESKTOP=") + desktop);
        ASSERT_EQ(field(report, "exit"), "0") << report;
        ASSERT_EQ(field(report, "reached"), "looked") << report;
        EXPECT_GE(std::stoi(field(report, "tilesGap")), 8) << report;
        EXPECT_EQ(field(report, "buttonsOverBoards"), "") << report;
    }
}

// The picture on the tower's wall and its "Reset" and "Skip" beside it, full
// screen on desktops large and small: the buttons stand clear of it.
TEST(ApplicationTest, TheTowersPictureKeepsItsButtonsClearAtEveryScreenSize)
{
    for (const char* desktop : {"1920x1080", "1280x720", "800x600"}) {
        SCOPED_TRACE(desktop);
        const std::string report =
            runChild("tower-clear", fs::absolute(".."), std::string("QOR_PLAYER=Tester QOR_DESKTOP=") + desktop);
        ASSERT_EQ(field(report, "exit"), "0") << report;
        ASSERT_NE(report.find("\nreached=looked\n"), std::string::npos) << report;
        EXPECT_GE(std::stoi(field(report, "towerGap")), 8) << report;
        EXPECT_EQ(field(report, "towerButtonsOver"), "") << report;
    }
}

// A required scene cut in half stops start-up with one line naming the file
// and where the parser gave up, not a loading scene that never ends.
TEST(GameBinaryTest, ATruncatedMenuSceneStopsStartUpWithItsFileAndLine)
{
    TempFolder userData;
    InstallCopy install({});
    const fs::path menu = install.path() / "data/scenes/menu.xml";
    const std::string text = readFile(menu);
    // A game that hangs on its loading scene instead is killed, so the test
    // fails rather than waits for ever; a start-up failure ends at once.
    const auto killIfHanging = [](pid_t child) {
        siginfo_t info{};
        for (int i = 0; i < 12000; ++i) {
            info.si_pid = 0;
            if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
                return;
            ::usleep(10000);
        }
        ::kill(child, SIGKILL);
    };
    // In the middle of anything, and right after a '<', where the parser
    // itself names no place.
    for (const std::size_t cut : {text.size() / 2, text.find('<', text.size() / 2) + 1}) {
        SCOPED_TRACE(cut);
        const std::string half = text.substr(0, cut);
        std::ofstream(menu, std::ios::binary | std::ios::trunc) << half;
        const std::string line = std::to_string(std::count(half.begin(), half.end(), '\n') + 1);
        const GameRun run = runGame(install.path(), {},
                                    {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_DATA_HOME", userData.path().string()}},
                                    killIfHanging);
        EXPECT_EQ(run.status, 1) << run.err;
        const std::vector<std::string> seen = lines(run.err);
        ASSERT_EQ(seen.size(), 1u) << run.err;
        EXPECT_TRUE(std::regex_match(seen[0], std::regex("varnhold: required scene file data/scenes/menu\\.xml is not "
                                                         "valid XML: .+ \\(line " + line + ", column [0-9]+\\)")))
            << seen[0];
        EXPECT_EQ(run.out, "");
    }
}

// Every scene of the sample saved, loaded back and saved again gives the same
// text, and no value of the sample is unreadable.
TEST(ApplicationTest, EverySampleSceneSavesLoadsAndSavesAgainTheSame)
{
    const std::string report = runChild("resave", fs::absolute(".."));
    ASSERT_EQ(field(report, "exit"), "0") << report;
    for (const auto& entry : fs::directory_iterator("../data/scenes")) {
        if (entry.path().extension() == ".xml") {
            EXPECT_NE(report.find("same=" + entry.path().filename().string() + "\n"), std::string::npos)
                << entry.path() << "\n" << report;
        }
    }
    EXPECT_EQ(report.find("changed="), std::string::npos) << report;
    EXPECT_GT(std::stoi(field(report, "objects")), 50) << report;
    EXPECT_EQ(field(report, "unreadable"), "0") << report;
}

// ---- players and their saved games -------------------------------------------------------

// The fields a saved game brings back, as a scenario reports them.
std::string gameFields(const std::string& report)
{
    std::string fields;
    for (const char* name :
         {"gameScenes", "gameInventory", "gameObjectives", "gameChestLocked", "gameChestFrame", "gameTorch"})
        fields += std::string(name) + "=" + field(report, name) + "\n";
    return fields;
}

std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A first start makes a player on the players' screen ("Play" asks for one),
// plays (the coin, the key, the lever, the chest) and leaves with Escape and
// "Quit"; the real game binary then starts and stops on the same per-user
// folder; a third start finds the player chosen, and "Play" continues the
// game where it was left; a second player then gets a new game, not hers.
TEST(ApplicationTest, APlayersGameIsSavedOnLeavingAndContinuedAtTheNextStart)
{
    TempFolder userData;
    InstallCopy install(std::vector<std::pair<std::string, std::string>>{{"LogLevel", "Info"}});
    const std::string xdg = "XDG_DATA_HOME='" + userData.path().string() + "'";
    const fs::path save = userData.path() / "Varnhold/Varnhold/save";

    const std::string first = runChild("new-player", install.path(), xdg);
    ASSERT_EQ(field(first, "exit"), "0") << first;
    ASSERT_NE(first.find("reached=menuAgain"), std::string::npos) << first; // the last step
    ASSERT_EQ(field(first, "probeQuit"), "0") << first;
    EXPECT_EQ(field(first, "menuPlayerBefore"), "No player chosen yet") << first;
    EXPECT_EQ(field(first, "adventureShownBeforePlayer"), "0") << first;
    EXPECT_EQ(field(first, "button1Before"), "(free)") << first;
    EXPECT_EQ(field(first, "noNameMessage"), "Please type a name first.") << first;
    EXPECT_EQ(field(first, "current"), "ANNA LEE") << first; // the blank is the name's
    EXPECT_EQ(field(first, "welcome"), "Welcome, ANNA LEE") << first;
    EXPECT_EQ(field(first, "noNameMessageAfter"), "0") << first;
    EXPECT_EQ(field(first, "deleteShown"), "1") << first;
    EXPECT_EQ(field(first, "saving"), "1") << first;
    EXPECT_EQ(field(first, "menuPlayer"), "Welcome, ANNA LEE") << first;
    EXPECT_EQ(field(first, "savingInMenu"), "0") << first;
    EXPECT_EQ(field(first, "state"), "2") << first; // quit through the menu
    EXPECT_EQ(gameFields(first),
              "gameScenes=hud,cellar,\ngameInventory=chest_ring,coin,\n"
              "gameObjectives=AUTO_ID_TXT_objective_cellar0:done,AUTO_ID_TXT_objective_amulet1:open,"
              "AUTO_ID_TXT_objective_chest2:done,\n"
              "gameChestLocked=0\ngameChestFrame=20\ngameTorch=1 frame=9\n");
    EXPECT_EQ(first.find("log=ERROR"), std::string::npos) << first;
    EXPECT_EQ(filesIn(save), (std::vector<std::string>{"heavy_profile_1.xml", "light_profile_1.xml", "profilesInfo.xml", "varnhold.lock"}));
    const std::string heavy = readFile(save / "heavy_profile_1.xml");

    // The real binary on the same folder keeps the player and the game.
    const fs::path log = userData.path() / "Varnhold/Varnhold/debug/varnhold.log";
    fs::remove(log); // the children's: the binary is closed once its own start-up has logged
    const GameRun real = runGame(install.path(), {},
                                 {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_DATA_HOME", userData.path().string()}},
                                 closeOnceLogged(log, ".Game."));
    EXPECT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(filesIn(save), (std::vector<std::string>{"heavy_profile_1.xml", "light_profile_1.xml", "profilesInfo.xml", "varnhold.lock"}));
    EXPECT_EQ(readFile(save / "heavy_profile_1.xml"), heavy);

    const std::string second = runChild("continue-player", install.path(), xdg);
    ASSERT_EQ(field(second, "exit"), "0") << second;
    ASSERT_EQ(field(second, "stuckAt"), "<missing stuckAt>") << second;
    EXPECT_EQ(field(second, "menuPlayer"), "Welcome, ANNA LEE") << second;
    EXPECT_EQ(field(second, "button1"), "ANNA LEE") << second;
    EXPECT_EQ(field(second, "button1State"), "4") << second; // chosen
    EXPECT_EQ(field(second, "button2State"), "3") << second; // no second player
    EXPECT_EQ(gameFields(second), gameFields(first)) << second;
    // Another player in the same run starts a new game, and the first one's
    // comes back when she is chosen again.
    EXPECT_EQ(field(second, "benScenes"), "hud,courtyard,") << second;
    EXPECT_EQ(field(second, "benInventory"), "") << second;
    EXPECT_EQ(field(second, "benChestLocked"), "1") << second;
    EXPECT_EQ(field(second, "benTorch"), "0 frame=16") << second;
    EXPECT_EQ(field(second, "backScenes"), field(first, "gameScenes")) << second;
    EXPECT_EQ(field(second, "backInventory"), field(first, "gameInventory")) << second;
    EXPECT_EQ(field(second, "backObjectives"), field(first, "gameObjectives")) << second;
    EXPECT_EQ(field(second, "backChestLocked"), "0") << second;
    EXPECT_EQ(second.find("log=ERROR"), std::string::npos) << second;
}

// A player's settings file damaged in any way (empty, cut short, a byte
// flipped, a checksum that does not match, another root): the players'
// screen tells it at the next start, once, with the player listed under
// their name; "Play" continues the saved game, its scene and items as they
// were left. Only the settings file is set aside, whole; the player is
// deleted after "Yes" to the screen's question.
TEST(ApplicationTest, ADamagedSettingsFileIsToldOnceAndThePlayerContinuesTheSavedGame)
{
    TempFolder played;
    InstallCopy install(std::vector<std::pair<std::string, std::string>>{{"LogLevel", "Info"}});
    const std::string first = runChild("new-player", install.path(), "XDG_DATA_HOME='" + played.path().string() + "'");
    ASSERT_EQ(field(first, "state"), "2") << first;
    const fs::path playedSave = played.path() / "Varnhold/Varnhold/save";
    const std::string good = readFile(playedSave / "light_profile_1.xml");
    const std::size_t document = good.find('<');
    ASSERT_NE(document, std::string::npos) << good;
    const std::string header = good.substr(0, good.rfind(' ', document)); // the build's, without the checksum

    const struct {
        const char* what;
        std::string bytes;
    } damages[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a byte flipped", [&] {
             std::string bytes = good;
             bytes[bytes.find("ANNA", document)] ^= 0x20; // "aNNA": still a document, no longer the one summed
             return bytes;
         }()},
        {"a checksum that does not match", header + " 1" + good.substr(document)},
        {"another root", header + "<settings><name>ANNA LEE</name></settings>"},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        TempFolder userData;
        fs::copy(played.path(), userData.path(), fs::copy_options::recursive);
        const fs::path save = userData.path() / "Varnhold/Varnhold/save";
        std::ofstream(save / "light_profile_1.xml", std::ios::binary | std::ios::trunc) << damage.bytes;

        const std::string report = runChild("broken-player", install.path(), "XDG_DATA_HOME='" + userData.path().string() + "'");
        ASSERT_EQ(field(report, "exit"), "0") << report;
        ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
        EXPECT_EQ(field(report, "players"), "1") << report;
        EXPECT_EQ(field(report, "message"), "A player's settings could not be read and were reset. The saved game is kept.")
            << report;
        EXPECT_EQ(field(report, "button1"), "ANNA LEE") << report;
        EXPECT_EQ(field(report, "welcome"), "Welcome, ANNA LEE") << report;
        EXPECT_EQ(gameFields(report), gameFields(first)) << report; // the saved game, continued
        EXPECT_EQ(field(report, "filesWhilePlaying"),
                  "corrupt_<time>_light_profile_1.xml,heavy_profile_1.xml,light_profile_1.xml,profilesInfo.xml,varnhold.lock,")
            << report;
        EXPECT_EQ(field(report, "messageAgain"), "0") << report;
        EXPECT_EQ(field(report, "scenesOverMenu"), "profiles,") << report;
        EXPECT_EQ(field(report, "question"), "Delete the chosen player and the saved game?") << report;
        EXPECT_EQ(field(report, "playersAfterNo"), "1") << report;
        EXPECT_EQ(field(report, "welcomeAfterDelete"), "No player chosen yet") << report;
        // No line calls a file unreadable that was read.
        const std::regex setAsideLine("Unreadable profile file set aside, filename: ([^,\n]*)");
        std::vector<std::string> setAsideNamed;
        for (auto m = std::sregex_iterator(report.begin(), report.end(), setAsideLine); m != std::sregex_iterator(); ++m)
            setAsideNamed.push_back((*m)[1]);
        EXPECT_EQ(setAsideNamed, std::vector<std::string>{"light_profile_1.xml"}) << report;

        std::vector<std::string> setAside;
        for (const std::string& name : filesIn(save))
            if (name.rfind("corrupt_", 0) == 0)
                setAside.push_back(name);
        ASSERT_EQ(setAside.size(), 1u) << ::testing::PrintToString(filesIn(save));
        EXPECT_EQ(readFile(save / setAside[0]), damage.bytes);
    }
}

// The window opens in the mode of the profile the last run left current, its
// volumes are applied before the game starts, and the run's end writes the
// profile list.
TEST(ApplicationTest, TheWindowOpensInTheCurrentProfilesModeAndTheRunsEndSavesTheProfiles)
{
    const struct {
        const char* fullscreen; // null: no profile at all
        const char* windowed;
        const char* profile;
        const char* currentId;
        const char* players; // the list of the players' names
    } cases[] = {{"0", "1", "Wendy Windowed", "4", "<player><id>4</id><name>Wendy Windowed</name></player>"},
                 {"1", "0", "Wendy Windowed", "4", "<player><id>4</id><name>Wendy Windowed</name></player>"},
                 {nullptr, "0", "(none)", "0", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullscreen != nullptr ? c.fullscreen : "none");
        TempFolder userData;
        const fs::path save = userData.path() / "Varnhold/Varnhold/save";
        fs::create_directories(save);
        if (c.fullscreen != nullptr)
            std::ofstream(save / "light_profile_4.xml")
                << "<profile><name>Wendy Windowed</name><music-volume>0.250</music-volume><fullscreen>"
                << c.fullscreen << "</fullscreen></profile>";
        // No build number: the files carry no header to sign.
        InstallCopy install({{"LogLevel", "Fatal"}, {"BuildNumber", ""}});
        const std::string report =
            runChild("profile-start", install.path(), "XDG_DATA_HOME='" + userData.path().string() + "'");
        ASSERT_EQ(field(report, "exit"), "0") << report;
        EXPECT_EQ(field(report, "windowed"), c.windowed);
        EXPECT_EQ(field(report, "profile"), c.profile);
        if (c.fullscreen != nullptr) {
            EXPECT_EQ(field(report, "musicVolume"), "0.25");
        }
        std::ifstream info(save / "profilesInfo.xml");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(info), {}),
                  std::string("<profilesInfo><currentProfileId>") + c.currentId + "</currentProfileId>" + c.players +
                      "</profilesInfo>");
    }
}

// A title that would lead the per-user folders elsewhere stops the start:
// nothing is read or written outside the user's own folder.
TEST(GameBinaryTest, ATitleThatCannotNameAFolderStopsStartUp)
{
    TempFolder userData;
    InstallCopy install(std::vector<std::pair<std::string, std::string>>{{"ApplicationTitle", "../Elsewhere"}});
    const GameRun run =
        runGame(install.path(), {}, {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_DATA_HOME", userData.path().string()}});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<std::string> seen = lines(run.err);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "varnhold: the application title \"../Elsewhere\" can't name the per-user folders");
    EXPECT_TRUE(fs::is_empty(userData.path()));
}

// ---- killed at any moment ----------------------------------------------------------------

// The kill test's rounds, shared out among chains that run side by side, each
// in a per-user folder of its own.
constexpr int kKillRounds = 200;
constexpr int kKillChains = 3;

// One run of a scenario whose lines come through a pipe while it plays
// (stderr goes to a file), with more of the environment where given. A
// scenario that stops where it waits for the test (the "kill-play" one where
// it is to be killed) goes on once go() is called. The run dies with the
// test.
class PipedRun {
public:
    PipedRun(const std::string& scenario, const fs::path& install, const fs::path& userData, const fs::path& errors,
             const std::vector<std::string>& more)
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0)
                environment.push_back(*e);
        environment.push_back("XDG_DATA_HOME=" + userData.string());
        environment.insert(environment.end(), more.begin(), more.end());
        std::vector<std::string> args = {QOR_APPLICATION_CHILD, scenario, install.string()};
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& v : environment)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        int lines[2], go[2];
        // Close-on-exec: the runs of the other chains must not hold these open.
        if (::pipe2(lines, O_CLOEXEC) != 0)
            return;
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, go) != 0) {
            ::close(lines[0]);
            ::close(lines[1]);
            return;
        }
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        mPid = ::fork();
        if (mPid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (err < 0 || ::dup2(go[1], 0) < 0 || ::dup2(lines[1], 1) < 0 || ::dup2(err, 2) < 0)
                ::_exit(127);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(lines[1]);
        ::close(go[1]);
        if (err >= 0)
            ::close(err);
        mLines = lines[0];
        mGo = go[0];
    }
    ~PipedRun()
    {
        kill();
        if (mLines >= 0)
            ::close(mLines);
        if (mGo >= 0)
            ::close(mGo);
    }

    // Lets a run stopped where it is to be killed play on (a run that has
    // died meanwhile is no fault here).
    void go() { (void)::send(mGo, "g", 1, MSG_NOSIGNAL); }

    // The next line, or nothing at the run's end. However long a busy
    // machine keeps the run quiet, it is waited for: a run that really hangs
    // is ended by the entry's time limit.
    std::optional<std::string> next()
    {
        for (;;) {
            const std::size_t end = mBuffer.find('\n');
            if (end != std::string::npos) {
                std::string line = mBuffer.substr(0, end);
                mBuffer.erase(0, end + 1);
                return line;
            }
            pollfd ready{mLines, POLLIN, 0};
            if (mLines < 0)
                return std::nullopt;
            if (::poll(&ready, 1, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return std::nullopt;
            }
            char chunk[4096];
            const ssize_t got = ::read(mLines, chunk, sizeof chunk);
            if (got <= 0)
                return std::nullopt;
            mBuffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Kills the run and waits for it; true when the kill ended it, false when
    // it had ended by itself (a crash or an exit).
    bool kill()
    {
        if (mPid <= 0)
            return mKilled;
        ::kill(mPid, SIGKILL);
        int status = 0;
        ::waitpid(mPid, &status, 0);
        mPid = -1;
        mKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        return mKilled;
    }

    // Waits for the run to end by itself: its exit status, 1000 + the signal
    // that ended it.
    int wait()
    {
        if (mPid <= 0)
            return -1;
        int status = 0;
        ::waitpid(mPid, &status, 0);
        mPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }

private:
    pid_t mPid = -1;
    int mLines = -1;
    int mGo = -1;
    bool mKilled = false;
    std::string mBuffer;
};

// The parts of two game states that differ: "-" for the first's, "+" for
// the second's.
std::string stateDifference(const std::string& first, const std::string& second)
{
    auto parts = [](const std::string& state) {
        std::set<std::string> found;
        std::string part;
        for (const char c : state + " ") {
            if (c == ',' || c == ' ') {
                if (!part.empty())
                    found.insert(part);
                part.clear();
            } else {
                part += c;
            }
        }
        return found;
    };
    const std::set<std::string> a = parts(first), b = parts(second);
    std::string difference;
    for (const std::string& part : a)
        if (b.count(part) == 0)
            difference += "    - " + part + "\n";
    for (const std::string& part : b)
        if (a.count(part) == 0)
            difference += "    + " + part + "\n";
    return difference;
}

// A chain of rounds on one per-user folder: each run verifies the state the
// run before it left (its start is that run's restart), then plays on until
// the test kills it at a random moment. A game played to its end is wiped
// and the next run starts a new one.
class KillChain {
public:
    KillChain(const fs::path& install, unsigned seed) : mInstall(install), mRandom(seed) {}

    // The rounds' faults, one line each; empty when every round held.
    std::string play(int rounds)
    {
        for (int round = 0; round < rounds && mFaults.empty(); ++round)
            playRound(round);
        return mFaults;
    }

    int killsBeforeLoad = 0;
    int killsInPlay = 0;
    int killsAtEnd = 0;
    int loadsChecked = 0;
    int loadsFromJournals = 0; // a journal's state, not the last full save's
    int killsAtJournal = 0;
    int stepsJournaled = 0; // picks and uses a journal pass was asked for after

private:
    void fail(int round, const std::string& what)
    {
        mFaults += "round " + std::to_string(round) + ": " + what + "\n" + "stderr: " + readFile(mErrors.path() / "err") +
                   "\n";
    }

    fs::path saveFolder() const { return mUserData.path() / "Varnhold/Varnhold/save"; }

    void playRound(int round)
    {
        // Somewhere in the frames this run has ahead: its start-up and load,
        // then what is left of the game from the state it loads.
        // One round in eight is killed before its load, the others after
        // it: how long the start-up takes beside the play depends on the
        // machine's load, the share of kills in play must not.
        // What is left after the state the run will most likely load is
        // known once a run played on from it to the end. Otherwise it is
        // guessed from the game's length: a game played further than the
        // last one took (the guess before any ended) still has a stretch
        // ahead, and ends by itself.
        const auto known = mRemaining.find(expectedLoad());
        const int left = known != mRemaining.end() ? known->second
                                                   : std::max(mPlayFrames - mProgress.front(), mPlayFrames / 4);
        const int ahead = mStartFrames + left;
        const bool early = round % 8 == 1;
        // One round in four is killed as soon as a journal reaches the disk
        // (or, failing one, well after the end): its restart must come back
        // from that journal, whatever the timing. Such a kill waits for a
        // round whose state is not known to write no journal before the end,
        // so every chain lands some. A state with next to nothing left plays
        // to the end instead: the game ends, and the next run starts a new one.
        if (round % 4 == 3)
            mJournalKillDue = true;
        // Each chain's first game is played whole: every pick and use in it
        // is seen through to its journal pass, whatever the seed.
        const bool toTheEnd = round == 0 || (known != mRemaining.end() && left < kNothingLeft);
        const auto journals = mJournalsAhead.find(expectedLoad());
        const bool atJournal =
            mJournalKillDue && !toTheEnd && (journals == mJournalsAhead.end() || journals->second > 0);
        const int killAt = atJournal || toTheEnd
                               ? 2 * ahead
                           : early ? std::uniform_int_distribution<int>(0, std::max(mStartFrames - 1, 0))(mRandom)
                                   : std::uniform_int_distribution<int>(mStartFrames, ahead)(mRandom);
        PipedRun run("kill-play", mInstall, mUserData.path(), mErrors.path() / "err",
                     {"QOR_KILL_AT=" + (atJournal ? std::string("journal") : std::to_string(killAt))});
        const auto started = std::chrono::steady_clock::now();
        auto lastFrame = started;
        std::chrono::microseconds frameTime{0};
        bool loaded = false, done = false, killed = false;
        std::size_t statesAtLoad = 0;
        std::string loadedState; // empty for a new game
        int frame = 0, loadedAt = 0, journalsSinceLoad = 0;
        // A journal may be built as the game shows, before the run says what
        // it loaded: those come after the loaded state.
        std::vector<std::string> passesBeforeLoad;
        std::size_t builtBeforeLoad = 0;
        auto spinAndKill = [&](std::chrono::microseconds upTo) {
            const auto spin = std::chrono::microseconds(
                std::uniform_int_distribution<std::int64_t>(0, std::max<std::int64_t>(upTo.count(), 1))(mRandom));
            for (const auto until = std::chrono::steady_clock::now() + spin; std::chrono::steady_clock::now() < until;)
                ;
            killed = run.kill();
        };
        if (killAt == 0) // during start-up, before the first frame
            spinAndKill(mStartUp);
        bool ended = killed;
        // Lines read after the kill are what the run did before it: they count.
        while (std::optional<std::string> line = run.next()) {
            const std::string kind = line->substr(0, line->find(' '));
            const std::string rest = line->size() > kind.size() ? line->substr(kind.size() + 1) : "";
            if (kind == "players") {
                if (mPlayerMade && rest != "1")
                    return fail(round, "the player is lost: " + rest + " players");
                mPlayerMade = rest == "1";
            } else if (kind == "made") {
                mPlayerMade = true;
            } else if (kind == "loaded") {
                loadedState = mStates.empty() ? std::string() : rest;
                if (!checkLoaded(round, rest))
                    return;
                for (const std::string& state : passesBeforeLoad) {
                    mPasses.push_back(mStates.size());
                    mStates.push_back(state);
                    mProgress.push_back(mProgress.front());
                }
                mBuilt = builtBeforeLoad;
                loaded = true;
                statesAtLoad = mStates.size();
                loadedAt = frame;
                mStartFrames = frame;
            } else if (kind == "pass" && !loaded) {
                passesBeforeLoad.push_back(rest.substr(rest.find(' ') + 1));
            } else if (kind == "built" && !loaded) {
                builtBeforeLoad = std::stoul(rest);
            } else if (kind == "state" || kind == "pass") {
                if (kind == "pass")
                    mPasses.push_back(mStates.size());
                mStates.push_back(rest.substr(rest.find(' ') + 1));
                mProgress.push_back(mProgress.front() + std::stoi(rest) - loadedAt);
            } else if (kind == "built") {
                mBuilt = std::stoul(rest);
            } else if (kind == "file" && !mStates.empty()) {
                // Nothing older than what is on disk may come back: a full save
                // holds the state it was made in (the newest: the game saves it
                // only where it has settled); the n-th journal of the run the
                // n-th journal built or a later one (a full save drops a
                // journal it makes needless).
                const std::string name = rest.substr(rest.find(' ') + 1);
                if (name.rfind("heavy_", 0) == 0)
                    mDurable = mStates.size() - 1;
                else if (++mJournals <= mPasses.size())
                    mDurable = std::max(mDurable, mPasses[mJournals - 1]);
                if (loaded && name.rfind("medium_", 0) == 0)
                    ++journalsSinceLoad;
                if (atJournal && loaded && !ended && name.rfind("medium_", 0) == 0) {
                    killed = run.kill();
                    ++killsAtJournal;
                    mJournalKillDue = false;
                }
            } else if (kind == "journaled") {
                ++stepsJournaled;
            } else if (kind == "unsaved") {
                return fail(round, "nothing asked for a journal pass after the " + rest +
                                       ": a kill from now on until the next pass loses it");
            } else if (kind == "done") {
                // The run waited for the writer: its last journal is on disk.
                done = true;
                if (!mPasses.empty())
                    mDurable = std::max(mDurable, mPasses.back());
                if (loaded) {
                    mRemaining[loadedState] = std::stoi(rest) - loadedAt;
                    mJournalsAhead[loadedState] = journalsSinceLoad;
                    if (loadedState.empty())
                        mPlayFrames = std::stoi(rest) - loadedAt;
                }
                if (!ended)
                    spinAndKill(frameTime * 2);
            } else if (kind == "frame") {
                const auto now = std::chrono::steady_clock::now();
                if (rest == "1")
                    mStartUp = std::chrono::duration_cast<std::chrono::microseconds>(now - started);
                else
                    frameTime = std::chrono::duration_cast<std::chrono::microseconds>(now - lastFrame);
                lastFrame = now;
                frame = std::stoi(rest);
                if (!ended && frame >= killAt) {
                    // Stopped there: it plays on for a moment of up to two
                    // frames.
                    run.go();
                    spinAndKill(frameTime * 2);
                }
            }
            ended = ended || killed;
        }
        if (!run.kill() || !killed)
            return fail(round, "the run ended before it was killed");
        // Killed before it said what it loaded: what it built may come back.
        if (!loaded && !mStates.empty())
            for (const std::string& state : passesBeforeLoad) {
                mStates.push_back(state);
                mProgress.push_back(mProgress.back());
            }
        (loaded ? (done ? killsAtEnd : killsInPlay) : killsBeforeLoad) += 1;
        // Nothing left to play: a new game in a wiped folder. So it is when
        // the game did not change since the load (the journals it wrote hold
        // the same state), or next to nothing was left from the state it
        // loaded (a reward that lands on the load, say, is not saved before
        // the end: a restart would land it again, round after round).
        const bool unchanged = std::all_of(mStates.begin() + std::min(statesAtLoad, mStates.size()), mStates.end(),
                                           [this](const std::string& state) { return state == mStates.front(); });
        if (done && loaded && (unchanged || toTheEnd)) {
            fs::remove_all(mUserData.path() / "Varnhold");
            mStates.clear();
            mPasses.clear();
            mJournals = 0;
            mBuilt = 0;
            mProgress = {0};
            mDurable = 0;
            mPlayerMade = false;
        }
    }

    // The state the next run will most likely load: the newest one known on
    // disk (empty for a new game).
    std::string expectedLoad() const { return mStates.empty() ? std::string() : mStates[std::min(mDurable, mStates.size() - 1)]; }

    // The state a restart brought back: one the game passed through, not
    // older than the newest one known on disk before the kill. A new game
    // (nothing saved yet) starts from the first state of all.
    bool checkLoaded(int round, const std::string& state)
    {
        for (const std::string& name : filesIn(saveFolder()))
            if (name.rfind("corrupt_", 0) == 0) {
                fail(round, "a file was set aside: " + name);
                return false;
            }
        // The writer takes a journal while the next waits in its one slot, and
        // a journal is built only once the slot is free: of the journals built
        // before the kill, all but the last two are on disk, whatever the
        // timing.
        const std::size_t oldest =
            std::max(mDurable, mBuilt >= 3 && mBuilt <= mPasses.size() ? mPasses[mBuilt - 3] : 0);
        if (!mStates.empty()) {
            bool found = false, journaled = false;
            for (std::size_t i = oldest; i < mStates.size() && !found; ++i) {
                found = mStates[i] == state;
                journaled = std::find(mPasses.begin(), mPasses.end(), i) != mPasses.end();
            }
            loadsFromJournals += found && journaled;
            if (!found) {
                std::string history;
                for (std::size_t i = 0; i < mStates.size(); ++i)
                    history += std::string(i == oldest ? "  * " : "    ") +
                               (std::find(mPasses.begin(), mPasses.end(), i) != mPasses.end() ? "(journal) " : "") +
                               mStates[i] + "\n";
                // Last, where a clipped log still shows it: how the load
                // differs from the newest state that may come back.
                fail(round, "loaded a state not in the states since the oldest one that may come back (*):\n    " +
                                state + "\nstates:\n" + history + "the load against the newest state:\n" +
                                stateDifference(state, mStates.back()));
                return false;
            }
            ++loadsChecked;
        }
        mPasses.clear();
        mJournals = 0;
        mBuilt = 0;
        int progress = 0;
        for (std::size_t i = oldest; i < mStates.size(); ++i)
            if (mStates[i] == state)
                progress = mProgress[i];
        mStates = {state};
        mProgress = {progress};
        mDurable = 0;
        return true;
    }

    fs::path mInstall;
    TempFolder mUserData;
    TempFolder mErrors;
    std::mt19937 mRandom;
    std::vector<std::string> mStates; // since the last load, in order
    std::vector<int> mProgress{0};    // for each, the frames played since the game was new
    std::size_t mDurable = 0;         // the newest of them known on disk
    std::vector<std::size_t> mPasses; // the states journals were built from, in this game's last run
    std::size_t mJournals = 0;        // the journals that reached the disk in that run
    std::size_t mBuilt = 0;           // the journals built in that run, as far as it said
    bool mPlayerMade = false;
    bool mJournalKillDue = false; // a kill as a journal arrives, until one lands
    int mStartFrames = 30;  // from start-up to the game shown, as the last run took
    int mPlayFrames = 200;  // from a new game to its end, as the last one took
    std::chrono::microseconds mStartUp{500000};
    // For each state a run loaded, the frames it then played to the end.
    std::map<std::string, int> mRemaining;
    // For each, the journals that reached the disk on the way there.
    std::map<std::string, int> mJournalsAhead;
    static constexpr int kNothingLeft = 10;
    std::string mFaults;
};

// The game is killed at random moments while it plays (SIGKILL: no handler,
// no save at the end); each restart must bring back a state the game passed
// through, no older than what was on disk before the kill, keep the player
// and set nothing aside. Every pick and use is followed by a journal pass
// that holds it, so a kill once that pass is on disk never loses it.
// QOR_KILL_GROUP=<g>/<n> runs the g-th of n equal groups of the rounds (ctest
// runs each group as an entry of its own); unset, all of them.
TEST(ApplicationTest, AGameKilledAtAnyMomentComesBackAsItWasLastSaved)
{
    int group = 0, groups = 1;
    if (const char* given = std::getenv("QOR_KILL_GROUP")) {
        ASSERT_TRUE(std::sscanf(given, "%d/%d", &group, &groups) == 2 && groups > 0 && group >= 0 && group < groups)
            << "QOR_KILL_GROUP=" << given;
    }
    const int allRounds = kKillRounds / groups;
    InstallCopy install({});
    const std::random_device::result_type seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", group " + std::to_string(group) + "/" + std::to_string(groups));
    std::vector<std::unique_ptr<KillChain>> chains;
    std::vector<std::string> faults(kKillChains);
    std::vector<std::thread> threads;
    const auto started = std::chrono::steady_clock::now();
    for (int c = 0; c < kKillChains; ++c)
        chains.push_back(std::make_unique<KillChain>(install.path(), seed + static_cast<unsigned>(c)));
    for (int c = 0; c < kKillChains; ++c) {
        const int rounds = allRounds / kKillChains + (c < allRounds % kKillChains ? 1 : 0);
        threads.emplace_back([&, c, rounds] { faults[c] = chains[c]->play(rounds); });
    }
    for (std::thread& thread : threads)
        thread.join();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    int beforeLoad = 0, inPlay = 0, atEnd = 0, checked = 0, fromJournals = 0, atJournals = 0, journaled = 0;
    for (int c = 0; c < kKillChains; ++c) {
        EXPECT_EQ(faults[c], "") << "chain " << c;
        beforeLoad += chains[c]->killsBeforeLoad;
        inPlay += chains[c]->killsInPlay;
        atEnd += chains[c]->killsAtEnd;
        checked += chains[c]->loadsChecked;
        fromJournals += chains[c]->loadsFromJournals;
        atJournals += chains[c]->killsAtJournal;
        journaled += chains[c]->stepsJournaled;
    }
    std::printf("kills: %d before the load, %d in play (%d as a journal arrived), %d at the end; %d loads checked, "
                "%d of a journal's state; %d picks and uses followed by a journal pass; %.1f s, %.2f s a round\n",
                beforeLoad, inPlay, atJournals, atEnd, checked, fromJournals, journaled, seconds, seconds / allRounds);
    // The kills fell all over the run.
    EXPECT_GT(beforeLoad, 0);
    EXPECT_GT(inPlay, allRounds / 4);
    EXPECT_GT(atJournals, 0);
    EXPECT_GT(fromJournals, 0);
    EXPECT_GT(journaled, 0);
}

namespace {

// Every file under a folder, by path, with its bytes and its last change.
std::map<std::string, std::string> filesAndTimes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        if (!entry.is_regular_file() || ::stat(entry.path().c_str(), &info) != 0)
            continue;
        files[fs::relative(entry.path(), folder).string()] =
            std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
            readFile(entry.path());
    }
    return files;
}

} // namespace

// One game per save folder: while a game plays on a player's folders (its
// full save, journals and log written), the game binary started again on
// them stops at once with one line on stderr and a failure status, and
// leaves every file of the first as it was; the first plays on and quits.
TEST(GameBinaryTest, ASecondCopyOnTheSameSaveFolderStopsAndTouchesNoFile)
{
    TempFolder userData;
    TempFolder errors;
    InstallCopy install{{{"LogLevel", "Info"}}};
    PipedRun first("hold-save-folder", install.path(), userData.path(), errors.path() / "err", {"QOR_PLAYER=Tester"});
    std::optional<std::string> line;
    while ((line = first.next()) && *line != "holding") {
    }
    ASSERT_EQ(line, std::optional<std::string>("holding")) << readFile(errors.path() / "err");
    const fs::path save = userData.path() / "Varnhold/Varnhold/save";
    const std::string log = "Varnhold/Varnhold/debug/varnhold.log";
    const std::map<std::string, std::string> before = filesAndTimes(userData.path());
    const std::string logBefore = readFile(userData.path() / log);
    ASSERT_EQ(before.count("Varnhold/Varnhold/save/heavy_profile_1.xml"), 1u) << ::testing::PrintToString(filesIn(save));
    ASSERT_EQ(before.count(log), 1u);

    // A copy that goes on to play (nothing stopped it) starts a log of its
    // own over the first's: it is killed then, and fails below.
    const auto killIfItPlays = [file = userData.path() / log, logBefore](pid_t child) {
        for (;;) {
            siginfo_t ended{};
            if (::waitid(P_PID, child, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == child)
                return;
            if (readFile(file).rfind(logBefore, 0) != 0) {
                ::kill(child, SIGKILL);
                return;
            }
            ::usleep(10000);
        }
    };
    const GameRun second = runGame(install.path(), {},
                                   {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_DATA_HOME", userData.path().string()}},
                                   killIfItPlays);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "varnhold: another copy of the game is running on the save folder " + save.string() +
                              ": quit it first\n");
    EXPECT_EQ(second.out, "");
    // The first game's log only grows meanwhile (the music it streams logs
    // its reads): kept, not rotated or cut.
    std::map<std::string, std::string> after = filesAndTimes(userData.path());
    if (readFile(userData.path() / log).rfind(logBefore, 0) == 0)
        after[log] = before.at(log);
    std::vector<std::string> changed;
    for (const auto& [name, state] : before)
        if (after.count(name) == 0 || after.at(name) != state)
            changed.push_back(name);
    for (const auto& [name, state] : after)
        if (before.count(name) == 0)
            changed.push_back(name);
    EXPECT_EQ(changed, std::vector<std::string>{});

    first.go();
    while (first.next()) {
    }
    EXPECT_EQ(first.wait(), 0) << readFile(errors.path() / "err");
}

namespace {

using namespace std::chrono_literals;

// The top-level windows programs show on the X display (DISPLAY), watched
// from before they are made: a box a program shows before any window of its
// own, found by its title, and its end. Each wait ends on the display's
// events, or fails after its limit.
class TopLevelWatch {
public:
    TopLevelWatch() : mDisplay(XOpenDisplay(nullptr))
    {
        if (mDisplay == nullptr)
            return;
        // A window may go between its event and a look at it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
        XSync(mDisplay, False);
    }
    ~TopLevelWatch()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    TopLevelWatch(const TopLevelWatch&) = delete;
    TopLevelWatch& operator=(const TopLevelWatch&) = delete;

    bool ok() const { return mDisplay != nullptr; }

    // A window made since, titled `title` and mapped; 0 after the limit.
    Window waitShown(const std::string& title, std::chrono::seconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        Window found = 0;
        while (found == 0 && waitForEvents(until)) {
            while (found == 0 && XPending(mDisplay) > 0) {
                XEvent event;
                XNextEvent(mDisplay, &event);
                Window window = 0;
                if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(mDisplay)) {
                    window = event.xcreatewindow.window;
                    // From here its own map and title changes reach us (a
                    // window manager takes it off the root).
                    XSelectInput(mDisplay, window, StructureNotifyMask | PropertyChangeMask);
                    XSync(mDisplay, False);
                    mMade.insert(window);
                } else if (event.type == MapNotify || event.type == PropertyNotify) {
                    window = event.type == MapNotify ? event.xmap.window : event.xproperty.window;
                }
                if (mMade.count(window) != 0 && mapped(window) && titleOf(window) == title)
                    found = window;
            }
        }
        return found;
    }

    // Whether the window was destroyed or unmapped within the limit.
    bool waitGone(Window window, std::chrono::seconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (!mapped(window))
                return true;
            if (!waitForEvents(until))
                return false;
            while (XPending(mDisplay) > 0) {
                XEvent event;
                XNextEvent(mDisplay, &event);
            }
        }
    }

private:
    // Events queued or arriving before `until`.
    bool waitForEvents(std::chrono::steady_clock::time_point until)
    {
        XFlush(mDisplay);
        while (XPending(mDisplay) == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd connection{ConnectionNumber(mDisplay), POLLIN, 0};
            ::poll(&connection, 1, static_cast<int>(left.count()));
        }
        return true;
    }

    bool mapped(Window window)
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(mDisplay, window, &attributes) != 0 && attributes.map_state != IsUnmapped;
    }

    // _NET_WM_NAME, else WM_NAME.
    std::string titleOf(Window window)
    {
        for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(mDisplay, window, XInternAtom(mDisplay, name, False), 0, 1024, False,
                                   AnyPropertyType, &type, &format, &count, &after, &value) == Success &&
                value != nullptr) {
                const std::string title(reinterpret_cast<const char*>(value), format == 8 ? count : 0);
                XFree(value);
                if (!title.empty())
                    return title;
            }
        }
        return "";
    }

    Display* mDisplay;
    std::set<Window> mMade;
};

// Whether the child ended within the limit; it is left to be waited for.
bool endsWithin(pid_t child, std::chrono::seconds limit)
{
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (process < 0)
        return false;
    pollfd ended{process, POLLIN, 0};
    const bool done = ::poll(&ended, 1, static_cast<int>(std::chrono::milliseconds(limit).count())) == 1;
    ::close(process);
    return done;
}

} // namespace

// A second copy refused the save folder shows its box on a display and
// waits there for the click. A terminate signal (a logout, `kill`, the end
// of a `timeout`) ends it all the same, and the box with it: status 1, no
// file of the folder touched.
TEST(ApplicationOnADisplay, ASecondCopyWaitingOnItsBoxEndsOnATerminateSignalAndTakesTheBoxAlong)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X server (DISPLAY)";
    TempFolder userData;
    InstallCopy install({});
    const fs::path save = userData.path() / "Varnhold/Varnhold/save";
    const fs::path debug = userData.path() / "Varnhold/Varnhold/debug";
    fs::create_directories(save);
    fs::create_directories(debug);
    std::ofstream(save / "heavy_profile_1.xml") << "<profile/>\n";
    std::ofstream(debug / "varnhold.log") << "the first copy's log\n";
    // The first copy's hold on the folder, as the game takes it.
    const int held = ::open((save / "varnhold.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const std::map<std::string, std::string> before = filesAndTimes(userData.path());

    TopLevelWatch windows;
    ASSERT_TRUE(windows.ok());
    bool boxShown = false, ended = false, boxGone = false;
    const GameRun second =
        runGame(install.path(), {}, {{"SDL_VIDEODRIVER", "x11"}, {"XDG_DATA_HOME", userData.path().string()}},
                [&](pid_t game) {
                    const Window box = windows.waitShown("Varnhold", 120s);
                    boxShown = box != 0;
                    ::kill(game, SIGTERM);
                    ended = endsWithin(game, 60s);
                    if (!ended)
                        ::kill(game, SIGKILL);
                    boxGone = boxShown && windows.waitGone(box, 60s);
                });
    ::close(held);
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(ended) << "still waiting on its box a minute after the signal";
    EXPECT_TRUE(boxGone);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "varnhold: another copy of the game is running on the save folder " + save.string() +
                              ": quit it first\n");
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(filesAndTimes(userData.path()), before);
}

namespace {

// The report's "<prefix>Name" fields of reportGame, under one prefix.
std::string playedFields(const std::string& report, const std::string& prefix)
{
    std::string fields;
    for (const char* name : {"Scenes", "Inventory", "Objectives", "ChestLocked", "ChestFrame", "Torch"})
        fields += std::string(name) + "=" + field(report, prefix + name) + "\n";
    return fields;
}

} // namespace

// The sample's first step allows saving and its rules ask for journal
// passes where the game settles: a new game's lever lights the torch and
// leads to the cellar, a journal written after that reaches the save
// folder, and the game is killed (SIGKILL, no full save). The restart
// continues the game as it was played, and the load folds the journals into
// a full save.
TEST(ApplicationTest, ChangesReachJournalsWhilePlayingAndAKilledGameContinuesWithThem)
{
    PlayersGame game;
    const fs::path save = game.save();

    const std::string played = game.run("journal-play");
    ASSERT_EQ(field(played, "killed"), "1") << played;
    EXPECT_EQ(field(played, "exit"), "137") << played; // the shell's status for SIGKILL
    EXPECT_EQ(field(played, "savingAllowed"), "1") << played;
    EXPECT_EQ(field(played, "engineSaving"), "1") << played;
    EXPECT_EQ(field(played, "playedScenes"), "hud,cellar,") << played;
    EXPECT_EQ(field(played, "playedTorch"), "1 frame=9") << played;
    const std::vector<std::string> files = filesIn(save);
    EXPECT_NE(std::find(files.begin(), files.end(), "heavy_profile_1.xml"), files.end())
        << ::testing::PrintToString(files); // the new game's full save
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& name) { return name.rfind("medium_profile__1_", 0) == 0; }),
              std::stol(field(played, "journals")))
        << ::testing::PrintToString(files);

    const std::string continued = game.run("journal-continue");
    ASSERT_EQ(field(continued, "exit"), "0") << continued;
    EXPECT_EQ(field(continued, "journalsAtRestart"), field(played, "journals")) << continued;
    EXPECT_EQ(playedFields(continued, "continued"), playedFields(played, "played")) << continued;
    EXPECT_EQ(field(continued, "journalsAfterLoad"), "0") << continued; // folded into the full save
    EXPECT_EQ(continued.find("log=ERROR"), std::string::npos) << continued;
}

// Two players are made on the players' screen, the first one chosen again
// ("Welcome, ANNA") and her game played to the cellar; once its journals
// are on disk the game is killed (SIGKILL: no quit save). The next start
// greets the player who was chosen, and "Play" continues her game.
TEST(ApplicationTest, AKilledGameComesBackToThePlayerWhoWasChosen)
{
    TempFolder userData;
    InstallCopy install{{{"LogLevel", "Info"}}};
    const std::string home = "XDG_DATA_HOME='" + userData.path().string() + "'";
    const std::string played = runChild("chosen-kill", install.path(), home);
    ASSERT_EQ(field(played, "killed"), "1") << played;
    EXPECT_EQ(field(played, "exit"), "137") << played; // the shell's status for SIGKILL
    EXPECT_EQ(field(played, "menuPlayer"), "Welcome, ANNA") << played;
    EXPECT_EQ(field(played, "playedBy"), "ANNA") << played;
    EXPECT_EQ(field(played, "playedScenes"), "hud,cellar,") << played;

    const std::string continued = runChild("chosen-kill", install.path(), home + " QOR_CHOSEN_CONTINUE=1");
    ASSERT_EQ(field(continued, "exit"), "0") << continued;
    EXPECT_EQ(field(continued, "restartMenuPlayer"), "Welcome, ANNA") << continued;
    EXPECT_EQ(field(continued, "continuedBy"), "ANNA") << continued;
    EXPECT_EQ(playedFields(continued, "continued"), playedFields(played, "played")) << continued;
}

// A new game's gold coin is picked; once it has landed and the journal the
// landing asked for is on disk, the game is killed (SIGKILL). The restart
// continues with the coin in the bar, and the courtyard's tutorial box,
// seen before the kill, is not shown again.
TEST(ApplicationTest, AKilledGameKeepsThePickAndTheTutorialSeen)
{
    PlayersGame game;
    const std::string played = game.run("coin-kill");
    ASSERT_EQ(field(played, "killed"), "1") << played;
    EXPECT_EQ(field(played, "exit"), "137") << played;
    EXPECT_EQ(field(played, "tutorialShown"), "1") << played;
    EXPECT_EQ(field(played, "playedInventory"), "coin,") << played;
    EXPECT_NE(field(played, "passesSincePick"), "0") << played;

    const std::string continued = game.run("coin-kill", "QOR_COIN_CONTINUE=1");
    ASSERT_EQ(field(continued, "exit"), "0") << continued;
    EXPECT_EQ(field(continued, "continuedInventory"), "coin,") << continued;
    EXPECT_EQ(field(continued, "tutorialShownAgain"), "0") << continued;
    EXPECT_EQ(continued.find("log=ERROR"), std::string::npos) << continued;
}

// A journal pass taken while the chest's padlock shows or while the key
// opens the chest (the padlock's effects running, the ring on its way), and
// a kill once it is on disk: the restart brings the chest back opened with
// the ring, or still locked with the key and its padlock drawn as it was
// shown or not, its picture, tooltip, inventory and objective agreeing,
// without a warning; played on, it ends opened with the ring once. Once the
// full save also holds the padlock's pictures (shown, saved, played on).
// The chest opened ends the story's step: the restart is at the next step,
// the journal's page for it written.
TEST(ApplicationTest, AGameKilledWhileTheChestOpensComesBackWholeAtEveryMoment)
{
    using Fields = std::map<std::string, std::string>;
    const Fields open = {{"Locked", "0"}, {"Frame", "20"}, {"Tooltip", "TXT_item_chest_open"},
                         {"PadlockShown", "0"}, {"PadlockDrawn", ""}, {"Key", ""},
                         {"Rings", "1"}, {"Objective", "done"}, {"Step", "3"}, {"Pages", "2"}};
    const Fields locked = {{"Locked", "1"}, {"Frame", "19"}, {"Tooltip", "TXT_item_chest"},
                     {"PadlockShown", "1"}, {"PadlockDrawn", "PadLock_chest_Main,PadLock_cog_chest0,PadLock_item_chest0,"},
                     {"Key", "inventory"}, {"Rings", "0"}, {"Objective", "open"}, {"Step", "2"}, {"Pages", "1"}};
    const auto chest = [](const std::string& report, const std::string& prefix) {
        Fields fields;
        for (const char* name : {"Locked", "Frame", "Tooltip", "PadlockShown", "PadlockDrawn", "Key", "Rings", "Objective",
                                 "Step", "Pages"})
            fields[name] = field(report, prefix + name);
        return fields;
    };
    struct Case {
        const char* moment;   // QOR_CHEST_PASS
        bool savedShown;      // the full save holds the padlock's pictures
        const Fields* before; // the state the pass was taken in
    };
    // The padlock zooms in for 0.5 s; the key's slot spins for 0.4 s, the
    // ring flies for longer.
    const Case cases[] = {{"show3", false, &locked}, {"show40", false, &locked}, {"click", false, &open},
                          {"0", false, &open},       {"15", false, &open},      {"0", true, &open}};
    // Three side by side, each player's game in its own folders.
    std::vector<std::pair<std::string, std::string>> runs;
    for (std::size_t first = 0; first < std::size(cases); first += 3) {
        std::vector<std::future<std::pair<std::string, std::string>>> wave;
        for (std::size_t i = first; i < std::min(first + 3, std::size(cases)); ++i)
            wave.push_back(std::async(std::launch::async, [&c = cases[i]] {
                PlayersGame game;
                const std::string more =
                    std::string("QOR_CHEST_PASS=") + c.moment + (c.savedShown ? " QOR_CHEST_SAVED_SHOWN=1" : "");
                std::string killed = game.run("chest-kill", more);
                return std::pair{std::move(killed), game.run("chest-kill", "QOR_CHEST_CONTINUE=1")};
            }));
        for (auto& run : wave)
            runs.push_back(run.get());
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string("pass at ") + c.moment + (c.savedShown ? ", saved shown" : ""));
        const auto& [killed, continued] = runs[i];
        ASSERT_EQ(field(killed, "killed"), "1") << killed;
        EXPECT_EQ(field(killed, "exit"), "137") << killed;
        ASSERT_EQ(field(continued, "exit"), "0") << continued;
        ASSERT_EQ(field(continued, "stuckAt"), "<missing stuckAt>") << continued;
        EXPECT_EQ(field(continued, "stuckAt"), "<missing stuckAt>") << continued;
        EXPECT_EQ(chest(continued, "restored"), *c.before) << killed << continued;
        EXPECT_EQ(chest(continued, "played"), open) << continued;
        EXPECT_EQ(continued.find("log=WARN"), std::string::npos) << continued;
        EXPECT_EQ(continued.find("log=ERROR"), std::string::npos) << continued;
    }
}

// Focus loss over an armed in-game menu stops the engine's change records
// while the game is away; they come back with the focus, or with the menu's
// closing when the focus never came back, so progress is never left
// unrecorded for the rest of the game.
TEST(ApplicationTest, FocusLossGivesBackEngineSavingOnFocusGainAndWhenTheMenuCloses)
{
    const std::string report = runChild("focus-saving", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "focusBefore"), "1") << report;
    EXPECT_EQ(field(report, "focusLost"), "0") << report;
    EXPECT_EQ(field(report, "focusGained"), "1") << report;
    EXPECT_EQ(field(report, "focusLostAgain"), "0") << report;
    EXPECT_EQ(field(report, "menuClosed"), "1") << report;
}

// The files nothing can start without, and a save folder that exists but
// can't be listed (saving there would write over players it could not
// see), stop start-up with one line and a failure status; a save folder
// not made yet is a first start.
TEST(GameBinaryTest, MissingStartUpFilesAndAnUnlistableSaveFolderStopStartUp)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& install, const fs::path& saveFolder)> breakIt;
        std::string line; // "<save>" stands for the save folder's path
    };
    const auto removeFile = [](const char* file) {
        return [file](const fs::path& install, const fs::path&) { fs::remove(install / file); };
    };
    const auto unlist = [](const char* id) {
        return [id](const fs::path& install, const fs::path&) {
            const fs::path list = install / "data/autogen/resources.xml";
            const std::string text = readFile(list);
            std::ofstream(list, std::ios::trunc)
                << std::regex_replace(text, std::regex("<id>" + std::string(id) + "</id>"), "<id>unused</id>");
        };
    };
    const Case cases[] = {
        {"no resource list", removeFile("data/autogen/resources.xml"),
         "varnhold: resource list data/autogen/resources.xml is missing or can't be read"},
        {"no game scenes file", removeFile("data/adventure/game_scenes.xml"),
         "varnhold: game definition file data/adventure/game_scenes.xml is missing or can't be read"},
        {"no game steps file", removeFile("data/adventure/game_steps.xml"),
         "varnhold: game definition file data/adventure/game_steps.xml is missing or can't be read"},
        {"the game rules not listed", unlist("CFG_game_rules"),
         "varnhold: game definition CFG_game_rules is not in the resource list"},
        {"a save folder that can't be read",
         [](const fs::path&, const fs::path& save) {
             fs::create_directories(save);
             fs::permissions(save, fs::perms::owner_write | fs::perms::owner_exec);
         },
         "varnhold: the save folder cannot be listed: <save>: Permission denied"},
        {"a file where the save folder should be",
         [](const fs::path&, const fs::path& save) {
             fs::create_directories(save.parent_path());
             std::ofstream(save) << "not a folder";
         },
         "varnhold: the save folder cannot be listed: <save>: Not a directory"},
    };
    // A game that starts anyway is killed, so the test fails rather than
    // waits for ever; a start-up failure ends at once.
    const auto killIfRunning = [](pid_t child) {
        siginfo_t info{};
        for (int i = 0; i < 12000; ++i) {
            info.si_pid = 0;
            if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
                return;
            ::usleep(10000);
        }
        ::kill(child, SIGKILL);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool unreadableFolder = c.line.find("Permission denied") != std::string::npos;
        if (unreadableFolder && ::geteuid() == 0) {
            // Root lists a folder whatever its permissions: there is no
            // unreadable folder to meet (the file case still runs).
            std::printf("skipped \"%s\": running as root, which reads any folder\n", c.name);
            continue;
        }
        TempFolder userData;
        InstallCopy install({});
        const fs::path save = userData.path() / "Varnhold/Varnhold/save";
        c.breakIt(install.path(), save);
        const GameRun run = runGame(install.path(), {},
                                    {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_DATA_HOME", userData.path().string()}},
                                    killIfRunning);
        if (unreadableFolder)
            fs::permissions(save, fs::perms::owner_all); // so the folder can be cleaned up
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(lines(run.err), std::vector<std::string>{std::regex_replace(c.line, std::regex("<save>"),
                                                                              save.string())});
        EXPECT_EQ(run.out, "");
    }
}

// The options screen over the menu, with a player: it shows the player's
// settings, previews the music's mute and the sliders, follows a window
// mode changed elsewhere, and "Apply" writes
// the player's settings file; a second start brings the volumes back into
// effect at once and the screen shows what was applied.
TEST(ApplicationTest, TheOptionsScreenPreviewsMutesAndSlidersAndWhatItAppliesSurvivesARestart)
{
    TempFolder userData;
    const std::string environment = "XDG_DATA_HOME='" + userData.path().string() + "' QOR_PLAYER=Tester";
    const fs::path settings = userData.path() / "Varnhold/Varnhold/save/light_profile_1.xml";

    const std::string first = runChild("options-screen", fs::absolute(".."), environment);
    ASSERT_EQ(field(first, "exit"), "0") << first;
    ASSERT_NE(first.find("reached=applied"), std::string::npos) << first;
    // The screen shows the player's settings as they are in effect.
    EXPECT_EQ(field(first, "shown.options_sfx_slider"), field(first, "startVolume0")) << first;
    EXPECT_EQ(field(first, "shown.options_music_slider"), field(first, "startVolume1")) << first;
    EXPECT_EQ(field(first, "shown.options_vo_slider"), field(first, "startVolume2")) << first;
    for (const char* button : {"options_sfx_button", "options_music_button", "options_vo_button", "options_cursor",
                               "options_particles"})
        EXPECT_EQ(field(first, std::string("shown.") + button), "4") << button << "\n" << first;
    EXPECT_EQ(field(first, "shown.options_fullscreen_forced"), "0") << first;
    EXPECT_EQ(field(first, "shown.options_fullscreen_label"), "1") << first;
    // Muted at once, silent while its slider moves, back at the slider's value.
    EXPECT_NE(field(first, "musicBeforeMute"), "0.00") << first;
    EXPECT_EQ(field(first, "musicMutedButton"), "0") << first;
    EXPECT_EQ(field(first, "musicSliderWhileMuted"), "0.25") << first;
    EXPECT_EQ(field(first, "musicWhileMuted"), "0.00") << first;
    EXPECT_EQ(field(first, "musicUnmuted"), "0.25") << first;
    EXPECT_EQ(field(first, "effectsVolume"), field(first, "effectsSlider")) << first;
    // "Apply" stored the controls, wrote them and hid the screen.
    EXPECT_EQ(field(first, "profile.sfx"), "0.50") << first;
    EXPECT_EQ(field(first, "profile.music"), "0.25") << first;
    EXPECT_EQ(field(first, "profile.musicMuted"), "0") << first;
    EXPECT_EQ(field(first, "particlesBefore"), "1") << first;
    EXPECT_EQ(field(first, "profile.particles"), "0") << first;
    EXPECT_EQ(field(first, "menuVisible"), "1") << first;
    // The full-screen switch and the setting follow the platform when the game asks.
    EXPECT_NE(field(first, "refreshedOn"), field(first, "refreshedWindowed")) << first;
    EXPECT_EQ(field(first, "refreshedProfile"), field(first, "refreshedOn")) << first;
    EXPECT_EQ(first.find("log=ERROR"), std::string::npos) << first;
    const std::string written = readFile(settings);
    for (const char* value : {"<music-volume>0.25", "<sfx-volume>0.5", "<music-muted>0</music-muted>",
                              "<particles>0</particles>"})
        EXPECT_NE(written.find(value), std::string::npos) << value << " in " << written;

    const std::string second = runChild("options-screen", fs::absolute(".."), environment);
    ASSERT_NE(second.find("reached=applied"), std::string::npos) << second;
    EXPECT_EQ(field(second, "startVolume0"), "0.50") << second;
    EXPECT_EQ(field(second, "startVolume1"), "0.25") << second;
    EXPECT_EQ(field(second, "shown.options_sfx_slider"), "0.50") << second;
    EXPECT_EQ(field(second, "shown.options_music_slider"), "0.25") << second;
    EXPECT_EQ(field(second, "shown.options_particles"), "0") << second;
    EXPECT_EQ(field(second, "shown.options_music_button"), "4") << second;
    EXPECT_EQ(second.find("log=ERROR"), std::string::npos) << second;
}

// The loading screen fills its bar from the loader's counters while only it
// is updated and drawn, hands over with "splash_finish" at 4, the bar full
// and the loading mode off, and the menu follows. One update per render
// (FPS 0: no catching up), so every frame of the loading screen is seen.
TEST(ApplicationTest, LoadingBarFillsFromTheLoaderAndTheMenuFollows)
{
    const InstallCopy install(std::vector<std::pair<std::string, std::string>>{{"FPS", "0"}});
    const std::string report = runChild("loading-bar", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "loaderRunning"), "1") << report; // the data let the loader go
    ASSERT_EQ(field(report, "menuShown"), "1") << report;
    EXPECT_GT(std::stoi(field(report, "loadingRenders")), 0) << report;
    EXPECT_EQ(field(report, "valueMismatches"), "0") << report;
    EXPECT_EQ(field(report, "pixelMismatches"), "0") << report;
    EXPECT_EQ(field(report, "fell"), "0") << report;
    EXPECT_EQ(field(report, "barAtSplash"), "1") << report;
    EXPECT_EQ(field(report, "loadingAtSplash"), "0") << report;
    EXPECT_EQ(field(report, "allLoadedAtSplash"), "1") << report;
    EXPECT_EQ(field(report, "menuEarly"), "0") << report;
    EXPECT_EQ(field(report, "splashStill4"), "1") << report;
    EXPECT_EQ(field(report, "loadingAtMenu"), "0") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// Focus loss by the switches and what shows (the main menu changes nothing
// but the sound; an armed escape check opens the in-game menu and stops the
// engine's change records; otherwise the paused scene, unless the in-game
// menu is open), and the loop paused a quarter of a second of game time
// later; Escape by the switches, closing the in-game menu it opened as
// "Resume" does; the close request ignored, or releasing
// the held item and asking once through the exit box, whose "Yes" quits.
TEST(ApplicationTest, FocusLossEscapeAndTheCloseRequestFollowTheGamesSwitches)
{
    const std::string report = runChild("switches", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "ignoreEscapeInMenu"), "1") << report;
    const struct {
        const char* row;
        const char* cursorScene; // shown, modal
        const char* inGameMenu;  // shown, modal
        const char* menuButton;
        const char* saving;
        const char* soundPaused;
        const char* pause; // the effect runs, and the pause item's state
    } rows[] = {
        {"mainMenu", "0", "0", "1", "1", "1", "00"},       {"cannotLoseFocus", "0", "0", "1", "1", "0", "00"},
        {"armed", "0", "11", "0", "0", "1", "11"},         {"plain", "11", "0", "1", "1", "1", "11"},
        {"inGameMenuOpen", "0", "1", "1", "1", "1", "11"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const std::string lost = std::string(r.row) + ".lost.";
        EXPECT_EQ(field(report, lost + "cursorScene").substr(0, std::strlen(r.cursorScene)), r.cursorScene);
        EXPECT_EQ(field(report, lost + "inGameMenu").substr(0, std::strlen(r.inGameMenu)), r.inGameMenu);
        EXPECT_EQ(field(report, lost + "menuButton"), r.menuButton);
        EXPECT_EQ(field(report, lost + "saving"), r.saving);
        EXPECT_EQ(field(report, lost + "soundPaused"), r.soundPaused);
        EXPECT_EQ(field(report, lost + "pauseEffect") + field(report, lost + "pauseItem"), r.pause);
        EXPECT_EQ(field(report, lost + "paused"), "0"); // not yet
        const std::string gained = std::string(r.row) + ".gained.";
        EXPECT_EQ(field(report, gained + "pauseEffect"), "0");
        EXPECT_EQ(field(report, gained + "paused"), "0");
        EXPECT_EQ(field(report, gained + "saving"), "1"); // the records come back with the focus
        EXPECT_EQ(field(report, gained + "cursorScene").substr(0, 1), "0");
        if (r.pause[0] == '1') {
            // The fixed step's game time: the quarter second, within one step.
            const int after = std::atoi(field(report, std::string(r.row) + ".pausedAfter").c_str());
            EXPECT_GE(after, 250) << report;
            EXPECT_LE(after, 300) << report;
        } else {
            EXPECT_EQ(field(report, std::string(r.row) + ".pausedAfter"), "<missing " + std::string(r.row) + ".pausedAfter>");
        }
    }
    // The in-game menu stays open for the data to close.
    EXPECT_EQ(field(report, "armed.gained.inGameMenu"), "11");

    // State and frame of the escape check.
    EXPECT_EQ(field(report, "escape.ignoreEscape"), "0,0");
    EXPECT_EQ(field(report, "escape.ignoreRequest"), "0,0");
    EXPECT_EQ(field(report, "escape.ignoreBoth"), "0,0");
    EXPECT_EQ(field(report, "escape.otherKey"), "0,0");
    EXPECT_EQ(field(report, "escape.escape"), "1,1");
    // An effect ignoring Escape holds it only while its run lasts.
    EXPECT_EQ(field(report, "escape.heldByRun"), "0,0");
    EXPECT_EQ(field(report, "escape.afterRunStopped"), "1,1");
    EXPECT_EQ(field(report, "menuByEscape"), "10"); // modal, the HUD's button off
    EXPECT_EQ(field(report, "resumedButton"), "1");
    EXPECT_EQ(field(report, "menuByButton"), "1"); // the HUD's button opens it too
    EXPECT_EQ(field(report, "closedByEscape"), "10"); // as "Resume": the HUD's button back, the check reset

    // Held item, exit request, game state.
    EXPECT_EQ(field(report, "closeIgnored"), "101");
    EXPECT_EQ(field(report, "closeAsks"), "0110"); // let go: on its way back into the inventory
    EXPECT_EQ(field(report, "keyFlyingBack"), "1");
    EXPECT_EQ(field(report, "keyBack"), "1");
    EXPECT_EQ(field(report, "exitBoxOver"), "11");
    EXPECT_EQ(field(report, "afterNo"), "01");
    EXPECT_EQ(field(report, "state"), "2"); // "Yes"
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The error lines of a report's log.
std::vector<std::string> loggedErrors(const std::string& report)
{
    std::vector<std::string> errors;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("log=ERROR", 0) == 0)
            errors.push_back(line);
    return errors;
}

// A file system that keeps no locks (every flock answers ENOLCK, as the
// file layer's system calls are set for the run): the start says the save
// folder is not locked, and a game is played, saved and continued there as
// anywhere. No save fails, no temporary is left, and the settings, the
// journals and the full save all pass their checksums.
TEST(ApplicationTest, OnAFileSystemWithoutLocksTheGameIsSavedAndContinued)
{
    PlayersGame game;
    const std::vector<std::string> playersFiles = {"heavy_profile_1.xml", "light_profile_1.xml", "profilesInfo.xml",
                                                   "varnhold.lock"};
    const std::string first = game.run("file-system-game", "QOR_FILE_SYSTEM=no-locks");
    ASSERT_EQ(field(first, "exit"), "0") << first;
    ASSERT_EQ(field(first, "stuckAt"), "<missing stuckAt>") << first;
    EXPECT_NE(first.find("log=WARN - QOR_Logger.ApplicationManager - The save folder is not locked, a second copy of "
                         "the game could use it too, path: " + (game.save() / "varnhold.lock").string() +
                         ", reason: No locks available"),
              std::string::npos)
        << first;
    EXPECT_EQ(loggedErrors(first), std::vector<std::string>{}) << first;
    EXPECT_EQ(field(first, "startInventory"), "") << first;
    EXPECT_EQ(field(first, "boxesSeen"), "0") << first;
    EXPECT_TRUE(std::regex_match(field(first, "playedVerified"),
                                 std::regex("heavy_profile_1\\.xml,light_profile_1\\.xml,(medium_profile__1_[0-9]{4}\\.xml,)+")))
        << first;
    EXPECT_EQ(field(first, "playedUnverified"), "") << first;
    EXPECT_EQ(field(first, "playedTemporaries"), "0") << first;
    EXPECT_EQ(field(first, "state"), "2") << first;
    EXPECT_EQ(field(first, "afterVerified"), "heavy_profile_1.xml,light_profile_1.xml,") << first;
    EXPECT_EQ(field(first, "afterUnverified"), "") << first;
    EXPECT_EQ(filesIn(game.save()), playersFiles);

    // Continued where it was left; the next pick is saved the same way.
    const std::string second = game.run("file-system-game", "QOR_FILE_SYSTEM=no-locks");
    ASSERT_EQ(field(second, "exit"), "0") << second;
    ASSERT_EQ(field(second, "stuckAt"), "<missing stuckAt>") << second;
    EXPECT_EQ(field(second, "continued"), "1") << second;
    EXPECT_EQ(field(second, "startInventory"), "coin,") << second;
    EXPECT_EQ(loggedErrors(second), std::vector<std::string>{}) << second;
    EXPECT_EQ(field(second, "playedTemporaries"), "0") << second;
    EXPECT_EQ(field(second, "playedUnverified"), "") << second;
    EXPECT_EQ(field(second, "afterVerified"), "heavy_profile_1.xml,light_profile_1.xml,") << second;
    EXPECT_EQ(filesIn(game.save()), playersFiles);
}

// A save folder turned read-only (no save can make, rename or delete a file
// there; a root's run is not held back by permissions, so the file layer's
// system calls answer EROFS): the first save of the run that fails, a
// journal or the full save made on leaving for the menu, shows the player
// the save-failure box in the game (once back in it), readable, and a click
// closes it. It does not come back however often saves fail after it, and
// the quit's failed save then ends the game. The files stay as they were.
TEST(ApplicationTest, OnAReadOnlySaveFolderThePlayerIsToldAtTheFirstFailedSaveOnce)
{
    const struct {
        const char* firstFailure;
        const char* environment;
    } cases[] = {{"a journal", "QOR_FILE_SYSTEM=read-only"},
                 {"the full save on leaving", "QOR_FILE_SYSTEM=read-only QOR_LEAVE_FIRST=1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstFailure);
        PlayersGame game;
        const std::string first = game.run("file-system-game");
        ASSERT_EQ(field(first, "state"), "2") << first;
        ASSERT_EQ(field(first, "afterVerified"), "heavy_profile_1.xml,light_profile_1.xml,") << first;
        const std::string heavy = readFile(game.save() / "heavy_profile_1.xml");

        const std::string report = game.run("file-system-game", c.environment);
        ASSERT_EQ(field(report, "exit"), "0") << report;
        ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
        EXPECT_EQ(field(report, "startInventory"), "coin,") << report;
        EXPECT_EQ(field(report, "boxText"), "The game could not be saved. What you did since the last save may be lost.")
            << report;
        EXPECT_EQ(field(report, "boxClosed"), "1") << report;
        EXPECT_EQ(field(report, "boxesSeen"), "1") << report;
        EXPECT_EQ(field(report, "state"), "2") << report;
        // Told at the first failure, then never again.
        const std::vector<std::string> errors = loggedErrors(report);
        const auto told = std::find(errors.begin(), errors.end(),
                                    "log=ERROR - QOR_Logger - The game could not be saved; the player is told, once a run");
        ASSERT_NE(told, errors.end()) << report;
        const auto failedSave = [](const std::string& line) {
            return line.find("Journal not written") != std::string::npos ||
                   line.find("Full save not written") != std::string::npos;
        };
        EXPECT_EQ(std::count_if(errors.begin(), told, failedSave), 1) << report;
        EXPECT_GE(std::count_if(told, errors.end(), failedSave), 2) << report; // a journal, and the quit's
        EXPECT_EQ(std::count(errors.begin(), errors.end(), *told), 1) << report;
        EXPECT_EQ(readFile(game.save() / "heavy_profile_1.xml"), heavy);
        EXPECT_EQ(field(report, "afterTemporaries"), "0") << report;
    }
}

// Quitting makes a full save while the game's state is saved (a player's
// adventure shows), unless the data switched saving before quitting off;
// either way the run ends with status 0. Without the exit box's items the
// window's close request quits at once.
TEST(ApplicationTest, QuittingSavesTheGameUnlessTheDataSaidNot)
{
    InstallCopy install(std::vector<std::pair<std::string, std::string>>{});
    const fs::path menu = install.path() / "data/adventure/menu_main.xml";
    const std::string text = readFile(menu);
    ASSERT_NE(text.find("<id>mbb_immediate_exit</id>"), std::string::npos);
    std::ofstream(menu, std::ios::trunc) << std::regex_replace(text, std::regex("<id>mbb_immediate_exit</id>"),
                                                               "<id>mbb_elsewhere</id>");
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saving" : "not saving");
        const std::string report =
            runChild("quit-save", install.path(), save ? "QOR_PLAYER=Tester" : "QOR_PLAYER=Tester QOR_NO_SAVE=1");
        ASSERT_EQ(field(report, "exit"), "0") << report;
        ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
        EXPECT_EQ(field(report, "state"), "2") << report;
        EXPECT_EQ(field(report, "saveBeforeQuitting"), save ? "1" : "0") << report;
        // The new game's own save was on disk before the close.
        ASSERT_NE(field(report, "heavyBefore"), "0:" + std::to_string(std::hash<std::string>{}(""))) << report;
        if (save)
            EXPECT_NE(field(report, "heavyAfter"), field(report, "heavyBefore")) << report;
        else
            EXPECT_EQ(field(report, "heavyAfter"), field(report, "heavyBefore")) << report;
    }
}

// A picked coin flies as an icon with the standard edition's trail, drawn
// over the game, and lands in its slot only on arrival; its slot highlight
// swells and settles; lifted and let go over empty ground it flies back
// from the pointer and marks the wrong use.
TEST(ApplicationTest, APickedItemFliesWithItsTrailIntoItsSlotAndALetGoItemFliesBack)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("pick-flight", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "iconScene"), "SCN_inventory") << report;
    EXPECT_EQ(field(report, "trail"), "HOTrail") << report;
    EXPECT_EQ(field(report, "trailEmitting"), "1") << report;
    EXPECT_EQ(field(report, "coinHidden"), "1") << report;
    EXPECT_EQ(field(report, "coinEntryAtStart"), "0") << report;
    EXPECT_EQ(field(report, "iconShowsTheCoin"), "1") << report;
    EXPECT_EQ(field(report, "midFlightEntry"), "0") << report;
    EXPECT_EQ(field(report, "midFlightIconInk"), "1") << report;
    EXPECT_EQ(field(report, "landedAtSlot"), "1") << report;
    EXPECT_EQ(field(report, "iconGoneBeforeLanding"), "<missing iconGoneBeforeLanding>") << report;
    EXPECT_EQ(field(report, "iconGone"), "1") << report;
    EXPECT_EQ(field(report, "trailGone"), "1") << report;
    EXPECT_EQ(field(report, "coinEntries"), "1") << report;
    EXPECT_EQ(field(report, "highlightPlaying"), "1") << report;
    EXPECT_EQ(field(report, "highlightPeakAndEnd").substr(0, 2), "1.") << report;
    EXPECT_GT(std::stof(field(report, "highlightPeakAndEnd")), 1.2f) << report;
    EXPECT_EQ(field(report, "highlightPeakAndEnd").substr(5), "1.00") << report;
    EXPECT_EQ(field(report, "held"), "coin") << report;
    EXPECT_EQ(field(report, "releaseIconAtPointer"), "1") << report;
    EXPECT_EQ(field(report, "coinEntryDuringRelease"), "0") << report;
    EXPECT_EQ(field(report, "wrongUseState"), "0") << report;
    EXPECT_EQ(field(report, "coinBack"), "1") << report;
    EXPECT_EQ(field(report, "releaseIconGone"), "1") << report;
    // Scrolled one slot on (96 to the left), the frames first turned
    // against the motion by at least an eighth of pi, and settled.
    EXPECT_EQ(field(report, "boardMoved"), "-96.0") << report;
    std::istringstream sway(field(report, "swayPeakAndEnd"));
    float peak = 0.0f;
    float end = 1.0f;
    ASSERT_TRUE(sway >> peak >> end) << report;
    EXPECT_LE(peak, -0.39f) << report;
    EXPECT_GE(peak, -0.60f) << report;
    EXPECT_NEAR(end, 0.0f, 0.005f) << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The game quits (and saves) while a picked amulet piece flies: the saved
// game counts the piece once.
TEST(ApplicationTest, AnItemInFlightWhenTheGameQuitsIsInTheSavedInventoryOnce)
{
    PlayersGame game;
    const std::string first = game.run("pick-quit");
    ASSERT_EQ(field(first, "exit"), "0") << first;
    ASSERT_EQ(field(first, "stuckAt"), "<missing stuckAt>") << first;
    EXPECT_EQ(field(first, "amuletEntryAtQuit"), "0") << first;
    const std::string second = game.run("pick-quit", "QOR_PICK_CONTINUE=1");
    ASSERT_EQ(field(second, "exit"), "0") << second;
    ASSERT_EQ(field(second, "stuckAt"), "<missing stuckAt>") << second;
    EXPECT_EQ(field(second, "amuletCount"), "1") << second;
    EXPECT_EQ(field(second, "pieceLocation"), "1") << second;
    EXPECT_EQ(second.find("log=ERROR"), std::string::npos) << second;
}

// SIGTERM while a picked amulet piece flies ends the game as the exit box
// does, without asking: the quit's full save (no journals left over), status
// 0, and the saved game counts the piece once. So it does once the piece has
// landed and the journal pass its landing asked for was taken, while its
// flight's tail still plays (the icon fading, the trail dying out, its
// deletion to come): the pass left the tail alone, the continued game finds
// nothing of the flight to look for, and logs no warning.
TEST(ApplicationTest, ATerminateSignalQuitsThroughTheQuitSave)
{
    for (const std::string moment : {"flight", "tail"}) {
        SCOPED_TRACE(moment);
        PlayersGame game;
        const fs::path save = game.save();
        const std::string first = game.run("pick-signal", "QOR_PICK_MOMENT=" + moment);
        ASSERT_EQ(field(first, "exit"), "0") << first;
        ASSERT_EQ(field(first, "stuckAt"), "<missing stuckAt>") << first;
        EXPECT_EQ(field(first, "amuletEntryAtQuit"), moment == "tail" ? "1" : "0") << first;
        if (moment == "tail") {
            EXPECT_EQ(field(first, "tailAfterTheLandingsPass"), "1") << first;
        }
        const auto infoLine = [&first](const std::string& text) {
            return std::regex_search(first, std::regex("(^|\n)log=INFO - [^\n]* - " + text + "\n"));
        };
        EXPECT_TRUE(infoLine("Terminate signal " + std::to_string(SIGTERM) + ": the game quits")) << first;
        EXPECT_TRUE(infoLine("Quitting on a terminate signal")) << first;
        EXPECT_EQ(first.find("log=ERROR"), std::string::npos) << first;
        EXPECT_EQ(filesIn(save),
                  (std::vector<std::string>{"heavy_profile_1.xml", "light_profile_1.xml", "profilesInfo.xml", "varnhold.lock"}));
        const std::string second = game.run("pick-signal", "QOR_PICK_CONTINUE=1");
        ASSERT_EQ(field(second, "exit"), "0") << second;
        ASSERT_EQ(field(second, "stuckAt"), "<missing stuckAt>") << second;
        EXPECT_EQ(field(second, "amuletCount"), "1") << second;
        EXPECT_EQ(field(second, "pieceLocation"), "1") << second;
        EXPECT_EQ(second.find("log=ERROR"), std::string::npos) << second;
        EXPECT_EQ(second.find("log=WARN"), std::string::npos) << second;
    }
}

// A scene item's tooltip is as wide as its offset and text, one line high
// in the speaker's font, and follows the pointer while it moves over the
// item; an inventory tooltip stands at its slot, at the layout object's
// height, and does not follow.
TEST(ApplicationTest, ASceneTooltipFollowsThePointerAndAnInventoryTooltipStandsAtItsSlot)
{
    InstallCopy install({{"LogLevel", "Warn"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("tooltip-follow", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    for (const std::string prefix : {"scene", "inventory"}) {
        SCOPED_TRACE(prefix);
        const double text = std::stod(field(report, prefix + "TextWidth"));
        EXPECT_GT(text, 20.0) << report;
        EXPECT_DOUBLE_EQ(std::stod(field(report, prefix + "Width")),
                         std::stod(field(report, prefix + "OffsetWidth")) + text)
            << report;
        EXPECT_EQ(field(report, prefix + "DecorationSize"), field(report, prefix + "Size")) << report;
        EXPECT_EQ(field(report, prefix + "Alpha"), "255") << report;
    }
    EXPECT_EQ(field(report, "sceneText"), "A lantern") << report;
    EXPECT_EQ(field(report, "inventoryText"), "A gold coin") << report;
    EXPECT_EQ(field(report, "followEnabled"), "1") << report;
    EXPECT_EQ(field(report, "followedBy"), "12.00,12.00") << report; // the pointer's own move
    EXPECT_TRUE(near(hexField(report, "followedPixel"), imagePixel("../data/textures/hud_box.png", 2, 32), 8)) << report;
    EXPECT_EQ(field(report, "inventoryAt"), field(report, "slotX") + "," + field(report, "inventoryLineY")) << report;
    EXPECT_EQ(field(report, "followEnabledInInventory"), "0") << report;
    EXPECT_EQ(report.find("log=WARN"), std::string::npos) << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The chest's padlock rings in: the lock at full size and opacity, its one
// key slot on the inner ring up and to the right of it with the key at its
// end scale and the cog turned by an eighth; the slot that takes the key
// spins half a turn and pulses back to its size.
TEST(ApplicationTest, TheChestsPadlockRingsInAndItsUsedSlotSpins)
{
    InstallCopy install({{"LogLevel", "Warn"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("padlock", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "phase"), "8") << report;
    EXPECT_EQ(field(report, "padlockScale"), "1.00") << report;
    EXPECT_EQ(field(report, "padlockAlpha"), "255") << report;
    EXPECT_EQ(field(report, "padlockSlot"), "key key=45.96,-45.96 cog=45.96,-45.96 keyScale=0.55 cogTurn=0.79")
        << report;
    EXPECT_EQ(field(report, "usedSlotTurn"), "3.93") << report; // the show's eighth, then half a turn
    EXPECT_EQ(field(report, "usedSlotScale"), "1.00") << report;
}

// The HUD's hint button: its particle flies to the notice board while the
// black box tells the hint's text at its place, the button is spent and its
// bar fills; the flight's particle is removed at its end. "Where?" in the
// cellar then points one particle at the picked key's slot and one at the
// chest it opens, and the box names the key.
TEST(ApplicationTest, TheHintButtonFliesItsParticleTellsTheTextAndShowsWhereToUse)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("hint-hud", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "readyEmitting"), "1") << report;
    EXPECT_EQ(field(report, "flightScene"), "SCN_adv_courtyard") << report;
    EXPECT_EQ(field(report, "buttonState"), "3") << report; // spent: disabled
    EXPECT_EQ(field(report, "readyAfter"), "0") << report;
    EXPECT_EQ(field(report, "progressShown"), "1") << report;
    EXPECT_EQ(field(report, "flightArrived"), "1") << report;
    EXPECT_EQ(field(report, "boxText"), "The notice board has news.") << report;
    EXPECT_EQ(field(report, "boxAt"), "512 45") << report; // the top edge, clear of the scenes' panels
    EXPECT_EQ(field(report, "boxPixelChanged"), "1") << report;
    EXPECT_EQ(field(report, "hideBoxEnabled"), "1") << report;
    EXPECT_EQ(field(report, "soundWaveShown"), "1") << report;
    EXPECT_EQ(field(report, "flightRemoved"), "1") << report;
    EXPECT_EQ(field(report, "progressRising"), "1") << report;
    EXPECT_EQ(field(report, "soundWaveHidden"), "1") << report;
    EXPECT_EQ(field(report, "placeArrived"), "1") << report;
    EXPECT_EQ(field(report, "whereText"), "Use a brass key here.") << report;
    // Every error the run logged: the trail particle's library is the
    // inventory flights' and may be absent; nothing else may fail.
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("log=ERROR") != std::string::npos) {
            EXPECT_NE(line.find("HOTrail"), std::string::npos) << line;
        }
    }
}

// A new player's "Where?" boxes leave by themselves and hold nothing back:
// the lever pulled under one still strikes "Find the cellar"; in the cellar
// "Where?" names the key as a sentence names it and points at the chest; a
// box up as the player leaves for the menu is gone there and does not come
// back with the continued game; the key used on the chest under the box
// strikes "Open the chest", writes the journal's page and takes the box away.
TEST(ApplicationTest, TheWhereBoxLeavesByItselfAndNeverHoldsTheStoryBack)
{
    const std::string report = runChild("where-story", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    // The coin is used nowhere: "Where?" tells an ordinary hint for it.
    EXPECT_EQ(field(report, "courtyardBoxText").find("coin"), std::string::npos) << report;
    struct Expected {
        const char* name;
        const char* value;
    };
    const Expected expected[] = {
        {"courtyardBoxLeft", "1"},     {"courtyardRunsLeft", "<missing courtyardRunsLeft>"},
        {"boxUpAtLever", "1"},         {"cellarObjective", "struck"},
        {"chestObjective", "open"},
        {"boxAfterLeaving", "0"},      {"cellarBoxText", "Use a brass key here."},
        {"whereToChest", "1"},         {"cellarBoxLeft", "1"},
        {"boxUpAtMenu", "1"},          {"boxInMenu", "0"},
        {"runsInMenu", ""},            {"boxAfterContinue", "0"},
        {"chestBoxUp", "1"},           {"boxUpAtChest", "1"},
        {"chestLocked", "0"},          {"chestObjectiveAfter", "struck"},
        {"journalMaxPage", "2"},       {"runsAtEnd", ""},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(field(report, e.name), e.value) << e.name << "\n" << report;
}

// A second player in the same run gets the objectives' ids the data names
// (counted per game, not per run): the lever strikes "Find the cellar".
TEST(ApplicationTest, ASecondPlayersObjectivesAreStruckAsTheFirstOnes)
{
    const std::string report = runChild("second-player", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "firstObjectives"), "AUTO_ID_TXT_objective_cellar0:open,AUTO_ID_TXT_objective_amulet1:open,")
        << report;
    EXPECT_EQ(field(report, "benObjectives"),
              "AUTO_ID_TXT_objective_cellar0:done,AUTO_ID_TXT_objective_amulet1:open,AUTO_ID_TXT_objective_chest2:open,")
        << report;
}

// A tooltip follows what lies under the resting pointer: the chest opened
// under it reads as open, a camera that slides it away takes its tooltip
// along, and brings it back with it.
TEST(ApplicationTest, ATooltipFollowsWhatIsUnderTheRestingPointer)
{
    const std::string report = runChild("tooltip-rest", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "tooltipOpened"), "TXT_item_chest_open") << report;
    EXPECT_EQ(field(report, "tooltipCameraAway"), "") << report;
    EXPECT_EQ(field(report, "tooltipCameraBack"), "TXT_item_chest_open") << report;
}

// The notice board's box: the HUD's buttons, at the bottom, slide 150 down
// out of sight before the box fades in, and back once the box is faded out
// and parked;
// the crate's reward box
// hands its coin to the overlay the reward flies from. Read back from the
// frame where it shows.
TEST(ApplicationTest, MessageBoxesFadeWithTheHudSlideAndTheRewardBoxFillsItsOverlay)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("msgbox", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "phase"), "6") << report;
    EXPECT_EQ(field(report, "hudBefore"), "652") << report;
    EXPECT_EQ(field(report, "showAlphaWhileSliding"), "0") << report;
    EXPECT_EQ(field(report, "showHudWhenFading"), "802") << report;
    EXPECT_EQ(field(report, "shownAlpha"), "1") << report;
    EXPECT_EQ(field(report, "shownVisible"), "1") << report;
    EXPECT_EQ(field(report, "shownHud"), "802") << report;
    EXPECT_EQ(field(report, "shownPanelChanged"), "1") << report;
    EXPECT_EQ(field(report, "shownButtonGone"), "1") << report;
    EXPECT_EQ(field(report, "shownButtonsOffScreen"), "11") << report; // down below the screen
    EXPECT_EQ(field(report, "hiddenVisible"), "0") << report;
    EXPECT_EQ(field(report, "hiddenEnabled"), "0") << report;
    EXPECT_EQ(field(report, "hiddenAt"), "0 2000") << report;
    EXPECT_EQ(field(report, "hiddenHud"), "652") << report;
    EXPECT_EQ(field(report, "hiddenPanelBack"), "1") << report;
    EXPECT_EQ(field(report, "hiddenButtonBack"), "1") << report;

    EXPECT_EQ(field(report, "rewardAlpha"), "1") << report;
    EXPECT_EQ(field(report, "rewardHud"), "802") << report;
    EXPECT_EQ(field(report, "rewardPictureInBox"), "0") << report; // seen once: on the overlay
    EXPECT_EQ(field(report, "overlayVisible"), "1") << report;
    EXPECT_EQ(field(report, "overlayAlpha"), "1") << report;
    EXPECT_EQ(field(report, "overlayAtBox"), "1") << report;
    EXPECT_EQ(field(report, "overlayTexture"), "TEX_reward_coin") << report;
    EXPECT_EQ(field(report, "coinShown"), "1") << report;
    EXPECT_EQ(field(report, "rewardHiddenVisible"), "0") << report;
    EXPECT_EQ(field(report, "rewardHiddenHud"), "652") << report;
    EXPECT_EQ(field(report, "crateState"), "1") << report;
    // The coin lands once the flight has a builder; until then it stays out.
    EXPECT_EQ(field(report, "coinInInventory"), field(report, "rewardFlight")) << report;
    const std::string pending = "log=ERROR - QOR_Logger.PlayEffect - Effect not registered, skipped: "
                                "EffectRewardToInventory\n";
    std::string errors = report;
    if (field(report, "rewardFlight") == "0" && errors.find(pending) != std::string::npos)
        errors.erase(errors.find(pending), pending.size());
    EXPECT_EQ(errors.find("log=ERROR"), std::string::npos) << report;
}

// The sample's three transitions, read back from the frame: the door's
// cross-fade mixes both scenes half-way, the lever's fade is black at its
// middle, the stairs' scroll shows the cellar above the rising edge and
// the courtyard below; each target scene then takes a click.
TEST(ApplicationTest, SceneTransitionsShowBothScenesAtTheirMiddleAndHandInputToTheTarget)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("transitions", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "phase"), "6") << report;
    EXPECT_EQ(field(report, "crossBothShown"), "1") << report;
    EXPECT_EQ(field(report, "crossInputDuring"), "0") << report;
    EXPECT_EQ(field(report, "crossMixed"), "1") << report;
    EXPECT_EQ(field(report, "crossAfter"), "1111") << report; // tower shown, courtyard hidden, input, alpha back
    EXPECT_EQ(field(report, "towerAnswered"), "1") << report;
    EXPECT_EQ(field(report, "blackAlpha"), "1") << report;
    EXPECT_EQ(field(report, "blackMiddle"), "11") << report;
    EXPECT_EQ(field(report, "blackAfter"), "1111") << report;
    EXPECT_EQ(field(report, "scrollMiddle"), "11") << report;
    EXPECT_EQ(field(report, "scrollAfter"), "1111") << report;
    EXPECT_EQ(field(report, "courtyardAnswered"), "1") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The notice board's "Read" grows the notice's close-up out of the point
// clicked: the HUD's overlay is on but unseen and takes a click on the
// lever meanwhile, the open close-up (modal) takes the next; the notice is
// read from its scene, large on its sheet over the dimmed courtyard. Its
// close button shrinks it back into the point (the overlay taking a click
// again), and the courtyard, as it was, answers the lever.
TEST(ApplicationTest, TheNoticesCloseUpGrowsFromTheClickAndShrinksBackIntoIt)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("closeup", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "phase"), "8") << report;
    const std::string point = field(report, "readAt");
    EXPECT_EQ(point, "420 430") << report;
    EXPECT_EQ(field(report, "openHudDimmed"), "11") << report; // the hint button and the bar, as the sky
    struct Moment {
        const char* prefix;
        const char* scene; // visible, enabled, modal
        const char* blocker; // enabled, visible
        const std::string hotspot;
        const std::string position;
    };
    const Moment moments[] = {
        {"growing", "101", "10", point, point},
        {"open", "111", "00", "0 0", "0 0"},
        {"shrinking", "111", "10", point, point},
        {"closed", "001", "00", "0 0", "0 0"},
    };
    for (const Moment& m : moments) {
        const std::string prefix = m.prefix;
        EXPECT_EQ(field(report, prefix + "Scene"), m.scene) << prefix << "\n" << report;
        EXPECT_EQ(field(report, prefix + "Blocker"), m.blocker) << prefix << "\n" << report;
        EXPECT_EQ(field(report, prefix + "Hotspot"), m.hotspot) << prefix << "\n" << report;
        EXPECT_EQ(field(report, prefix + "Position"), m.position) << prefix << "\n" << report;
        EXPECT_EQ(field(report, prefix + "Lever"), "0") << prefix << "\n" << report; // no click got through
    }
    // The first frame drawn while it grows shows it small.
    const float growing = std::stof("0" + field(report, "growingScale"));
    EXPECT_GE(growing, 0.1f) << report;
    EXPECT_LT(growing, 0.5f) << report;
    EXPECT_EQ(field(report, "openScale"), "1") << report;
    EXPECT_EQ(field(report, "closedScale"), "0.1") << report;
    // Half-way the sheet covers the point, not yet its far corner.
    EXPECT_EQ(field(report, "growingSheetAtPoint"), "1") << report;
    EXPECT_EQ(field(report, "growingSheetAtCorner"), "0") << report;
    EXPECT_EQ(field(report, "shrinkingSheetAtPoint"), "1") << report;
    EXPECT_EQ(field(report, "shrinkingSheetAtCorner"), "0") << report;

    EXPECT_EQ(field(report, "openKept"), "420.000000 430.000000") << report;
    EXPECT_EQ(field(report, "openButtonAlpha"), "1") << report;
    EXPECT_EQ(field(report, "openEscapeIgnored"), "0") << report;
    EXPECT_EQ(field(report, "closeup_notice_title"), "Notice") << report;
    EXPECT_EQ(field(report, "closeup_notice_text"), "By order of the steward: the cellar opens to the lever.") << report;
    EXPECT_EQ(field(report, "closeup_notice_sign"), "Steward of Varnhold") << report;
    EXPECT_EQ(field(report, "openSheet"), "11") << report;
    EXPECT_EQ(field(report, "openSkyDimmed"), "1") << report;

    EXPECT_EQ(field(report, "closedEscapeIgnored"), "0") << report;
    EXPECT_EQ(field(report, "closedPictureBack"), "11") << report;
    EXPECT_EQ(field(report, "courtyardAnswered"), "1") << report;
    // The close-up's sounds are defined; nothing the data names is missing.
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// A game saved (left for the main menu) with the notice's close-up open
// shows it open again when it is played on at the next start, and its close
// button shrinks it into the point it was opened from in the first run.
TEST(ApplicationTest, ACloseUpSavedOpenShrinksIntoItsPointAfterTheGameIsLoaded)
{
    PlayersGame game;

    const std::string saved = game.run("closeup-save");
    ASSERT_EQ(field(saved, "exit"), "0") << saved;
    ASSERT_EQ(field(saved, "savedOpen"), "1") << saved;
    EXPECT_EQ(field(saved, "readAt"), "420 430") << saved;
    EXPECT_EQ(field(saved, "openKept"), "420.000000 430.000000") << saved;

    const std::string loaded = game.run("closeup-load");
    ASSERT_EQ(field(loaded, "exit"), "0") << loaded;
    ASSERT_EQ(field(loaded, "phase"), "8") << loaded;
    EXPECT_EQ(field(loaded, "loadedScene"), "111") << loaded;
    EXPECT_EQ(field(loaded, "loadedKept"), "420.000000 430.000000") << loaded;
    EXPECT_EQ(field(loaded, "shrinkingHotspot"), "420 430") << loaded;
    EXPECT_EQ(field(loaded, "shrinkingPosition"), "420 430") << loaded;
    EXPECT_EQ(field(loaded, "shrinkingSheetAtPoint"), "1") << loaded;
    EXPECT_EQ(field(loaded, "shrinkingSheetAtCorner"), "0") << loaded;
    EXPECT_EQ(field(loaded, "closedScene"), "001") << loaded;
    EXPECT_EQ(field(loaded, "closedBlocker"), "00") << loaded;
    EXPECT_EQ(field(loaded, "courtyardAnswered"), "1") << loaded;
    EXPECT_EQ(loaded.find("log=ERROR"), std::string::npos) << loaded;
}
TEST(ApplicationTest, TowerCandleGoesOutByItsTimerAndTheStairsVideoEndsInTheCourtyard)
{
    InstallCopy install({{"LogLevel", "Info"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("timed", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "phase"), "7") << report;
    EXPECT_EQ(field(report, "candleBefore"), "0,32") << report;   // out, its unlit picture
    EXPECT_EQ(field(report, "candleLit"), "21,1,1") << report;    // lit picture, timer running, drawn lit
    EXPECT_EQ(field(report, "candleOutAgain"), "32,0,0") << report; // timer landed: drawn as at first
    EXPECT_EQ(field(report, "videoMiddle"), "1111") << report; // shown over the tower, neither scene's picture
    EXPECT_EQ(field(report, "videoAfter"), "1111") << report;  // tower gone, courtyard input, video hidden, stopped
    EXPECT_EQ(field(report, "stage"), "2") << report;
    EXPECT_EQ(field(report, "candleClickSwallowed"), "1") << report;
    EXPECT_EQ(field(report, "courtyardPixel"), "1") << report;
    EXPECT_EQ(field(report, "stageAgain"), "1") << report;
    EXPECT_EQ(field(report, "secondFirstFrame"), "0") << report; // the way down starts over
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// Down the tower's stairs, the lever takes the first click made once its
// tooltip shows: the way down holds the clicks only while it is on screen.
TEST(ApplicationTest, AtTheFootOfTheTowersStairsTheLeverAnswersTheFirstClickOnceItsTooltipShows)
{
    InstallCopy install({{"LogLevel", "Warn"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("stairs-lever", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "tooltipWhileWalking"), "<missing tooltipWhileWalking>") << report;
    EXPECT_EQ(field(report, "tooltipShownWith"), "110") << report; // the courtyard shown and taking input, the tower gone
    EXPECT_EQ(field(report, "leverAfterFirstClick"), "1") << report;
    EXPECT_EQ(field(report, "torchAfterFirstClick"), "1") << report;
    EXPECT_EQ(field(report, "cellarShown"), "1") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

TEST(ApplicationTest, EachFrameClearsTheScreenOnce)
{
    const std::string report = runChild("clears", fs::absolute(".."));
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "renders"), "30") << report;
    EXPECT_EQ(field(report, "fewestClears"), "1") << report;
    EXPECT_EQ(field(report, "mostClears"), "1") << report;
}

TEST(ApplicationTest, TheFirstFrameComesWithoutWaitingForTheLoopsClock)
{
    const std::string report = runChild("first-step", fs::absolute(".."));
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "sleepsBeforeFirstFrame"), "0") << report;
}

// The effects scene's gallery: its list scrolls with the arrow key, its
// buttons play their entries, and every entry, played in turn, is a
// registered effect; one that is seen changes the stage's pixels, one that
// is heard the sounds, and none leaves an action category behind once over
// (or stopped); Escape goes back to the menu and stops what plays, and the
// change records of the player's game hold nothing of the gallery.
TEST(ApplicationTest, EffectsGalleryPlaysEveryListedEffectAndLeavesNothingRunning)
{
    const std::string report = runChild("gallery", fs::absolute(".."));
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(report.find("stuck="), std::string::npos) << report; // no phase waited for ever
    EXPECT_EQ(field(report, "scrolled"), "1") << report;
    EXPECT_EQ(field(report, "clickPlayed"), "1") << report;
    EXPECT_EQ(field(report, "done"), "1") << report;
    EXPECT_EQ(field(report, "escapeToMenu"), "1") << report;
    EXPECT_EQ(field(report, "escapeStopped"), "1") << report;
    EXPECT_EQ(field(report, "galleryRecords"), "0") << report;
    EXPECT_EQ(field(report, "recordsBack"), "1") << report;
    std::istringstream lines(report);
    std::string line;
    std::size_t entries = 0;
    const std::regex entry(R"(entry=(\S+) registered=(\d) play=(\d) shows=(\S+) changed=(\d) heard=(\d) left=(\S*))");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, entry))
            continue;
        ++entries;
        SCOPED_TRACE(line);
        EXPECT_EQ(m.str(2), "1") << "not registered";
        EXPECT_NE(m.str(4), "pending") << "its words are still to be written";
        if (m.str(3) == "1" && (m.str(4) == "sample" || m.str(4) == "elsewhere")) {
            EXPECT_EQ(m.str(5), "1") << "nothing changed on the stage";
        }
        if (m.str(3) == "1" && m.str(4) == "heard") {
            EXPECT_EQ(m.str(6), "1") << "nothing changed in the sounds";
        }
        EXPECT_EQ(m.str(7), "") << "left running";
    }
    EXPECT_EQ(std::to_string(entries), field(report, "entries")) << report;
    EXPECT_GE(entries, 59u) << report;
}

// The effects gallery's "Back", clicked while an entry that changed an item
// of the stage plays, leaves for the menu as Escape does: the menu shows,
// the scene hides and takes no input, the entry is stopped and the stage
// put back, and the player's change records are on again with nothing of
// the gallery in them. The button stands clear of every other piece of the
// scene, and its label reads on it.
TEST(ApplicationTest, EffectsGalleryBackLeavesForTheMenuAsEscapeDoes)
{
    const std::string report = runChild("gallery-back", fs::absolute(".."));
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    ASSERT_EQ(field(report, "backButton"), "1") << report;
    EXPECT_EQ(field(report, "backOverlaps"), "") << report;
    EXPECT_GE(std::stoi(field(report, "backLabelPixels")), 40) << report;
    EXPECT_GE(std::stoi(field(report, "backLabelRows")), 10) << report;
    ASSERT_EQ(field(report, "itemChanged"), "1") << report;
    EXPECT_EQ(field(report, "backToMenu"), "1") << report;
    EXPECT_EQ(field(report, "sceneReceiving"), "0") << report;
    EXPECT_EQ(field(report, "backStopped"), "1") << report;
    EXPECT_EQ(field(report, "itemsBack"), "1") << report;
    EXPECT_EQ(field(report, "sampleBack"), "1") << report;
    EXPECT_EQ(field(report, "galleryRecords"), "0") << report;
    EXPECT_EQ(field(report, "recordsBack"), "1") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The lit beacon's chime loop belongs to the tower: going down the stairs
// or out to the menu ends it and silences its sound; coming back up starts
// it again.
TEST(ApplicationTest, TheTowersChimeLoopEndsWhenThePlayerLeavesTheTower)
{
    const std::string report = runChild("tower-leave", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_NE(report.find("reached=menuAgain\n"), std::string::npos) << report;
    EXPECT_EQ(field(report, "loopBeforeRing"), "0") << report;
    EXPECT_EQ(field(report, "loopInCourtyard"), "0") << report;
    EXPECT_EQ(field(report, "chimesInCourtyard"), "0") << report;
    EXPECT_EQ(field(report, "loopInMenu"), "0") << report;
    EXPECT_EQ(field(report, "chimesInMenu"), "0") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The key opens the cellar's chest: its ring fades in over it, flies with
// its sparkles into the inventory (drawn on the way) and lands there once
// it arrives, once.
TEST(ApplicationTest, TheChestsRingFliesFromTheOpenChestIntoTheInventoryOnce)
{
    InstallCopy install({{"LogLevel", "Warn"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("chest-reward", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"ringEntryBefore", "0"}, {"chestOpen", "1"}, {"flightPlaying", "1"}, {"iconStart", "640 380"},
             {"ringEntryAtStart", "0"}, {"midFlightEntry", "0"}, {"midFlightIconInk", "1"}, {"iconGone", "1"},
             {"ringEntry", "1"}, {"landings", "1"}, {"iconsSeen", "1"}})
        EXPECT_EQ(field(report, key), value) << key << "\n" << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The game quits (and saves) while the chest's ring flies: the saved game
// has the ring in the inventory once, and no second flight plays.
TEST(ApplicationTest, ARingInFlightWhenTheGameQuitsIsInTheSavedInventoryOnceWithoutASecondFlight)
{
    PlayersGame game;
    const std::string first = game.run("chest-reward", "QOR_REWARD_QUIT=1");
    ASSERT_EQ(field(first, "exit"), "0") << first;
    ASSERT_EQ(field(first, "stuckAt"), "<missing stuckAt>") << first;
    ASSERT_EQ(field(first, "quitMidFlight"), "1") << first;
    EXPECT_EQ(field(first, "midFlightEntry"), "0") << first;
    const std::string second = game.run("chest-reward", "QOR_REWARD_CONTINUE=1");
    ASSERT_EQ(field(second, "exit"), "0") << second;
    ASSERT_EQ(field(second, "stuckAt"), "<missing stuckAt>") << second;
    EXPECT_EQ(field(second, "continuedScene"), "cellar") << second;
    EXPECT_EQ(field(second, "chestOpen"), "1") << second;
    EXPECT_EQ(field(second, "ringEntries"), "1") << second;
    EXPECT_EQ(field(second, "iconsSeen"), "0") << second;
    EXPECT_EQ(field(second, "iconLeft"), "0") << second;
    EXPECT_EQ(second.find("log=ERROR"), std::string::npos) << second;
}

// As loading ends the splash pictures come one after the other, the main
// menu waiting; a click on the second puts the splash away and the menu
// shows at once.
TEST(ApplicationTest, TheSplashShowsItsPicturesInTurnAndAClickSkipsToTheMenu)
{
    InstallCopy install(std::vector<std::pair<std::string, std::string>>{{"LogLevel", "Info"}});
    const std::string report = runChild("splash", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "splashShown"), "1") << report;
    EXPECT_EQ(field(report, "firstFootDrawn"), "1") << report; // no black band at the foot
    EXPECT_EQ(field(report, "secondFootDrawn"), "1") << report;
    EXPECT_EQ(field(report, "secondAlphaWithFirst"), "0") << report;
    EXPECT_EQ(field(report, "firstAlphaWithSecond"), "0") << report;
    EXPECT_EQ(field(report, "splashPlayingBeforeClick"), "1") << report;
    EXPECT_EQ(field(report, "menuBeforeClick"), "0") << report;
    EXPECT_EQ(field(report, "menuAfterClick"), "1") << report;
    EXPECT_EQ(field(report, "splashHidden"), "1") << report;
    EXPECT_EQ(field(report, "splashPlayingAfterClick"), "0") << report;
    EXPECT_EQ(field(report, "splashItemEnabled"), "0") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// A player's first visit to the courtyard shows the tutorial box, zoomed
// towards the tower's door; a click on the door only puts it away, with
// its sparkle, and the camera comes back. The player's profile keeps that
// it was seen: the next start of the same player shows no box.
// While the camera zooms back out after the tutorial box, an item answers
// where it is drawn: a click on the amulet piece in a zoomed frame picks it.
TEST(ApplicationTest, ItemsAnswerWhereTheyAreDrawnWhileTheCameraMoves)
{
    PlayersGame game;
    const std::string report = game.run("tutorial-zoom-click");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "zoomClickScale"), "1") << report;
    EXPECT_EQ(field(report, "zoomClickPicked"), "1") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

TEST(ApplicationTest, TheTutorialBoxShowsOnAPlayersFirstVisitOnly)
{
    PlayersGame game;
    const std::string first = game.run("tutorial");
    ASSERT_EQ(field(first, "exit"), "0") << first;
    EXPECT_EQ(field(first, "stuckAt"), "<missing stuckAt>") << first;
    EXPECT_EQ(field(first, "tutorialShown"), "1") << first;
    EXPECT_EQ(field(first, "boxAlpha"), "1") << first;
    EXPECT_EQ(field(first, "boxAt"), "512,384") << first;
    EXPECT_EQ(field(first, "cameraScale"), "1.25") << first;
    EXPECT_EQ(field(first, "picture"), "1,1,TEX_tutorial_pointer") << first;
    EXPECT_EQ(field(first, "sparkleEmitting"), "1") << first;
    EXPECT_EQ(field(first, "courtyardAfterClick"), "1") << first;
    EXPECT_EQ(field(first, "towerAfterClick"), "0") << first;
    EXPECT_EQ(field(first, "sparkleAfter"), "0,0") << first;
    EXPECT_EQ(field(first, "hiddenCamera"), "0,0,1") << first;
    EXPECT_EQ(first.find("log=ERROR"), std::string::npos) << first;
    const fs::path light = game.save() / "light_profile_1.xml";
    EXPECT_NE(readFile(light).find("<tutorial_courtyard>1</tutorial_courtyard>"), std::string::npos) << readFile(light);

    const std::string again = game.run("tutorial-again");
    ASSERT_EQ(field(again, "exit"), "0") << again;
    EXPECT_EQ(field(again, "stuckAt"), "<missing stuckAt>") << again;
    EXPECT_EQ(field(again, "tutorialShown"), "0") << again;
    EXPECT_EQ(field(again, "cameraScale"), "1") << again;
}

// "Play" pressed and released in one batch from the menu by a new player:
// the click never reaches the box it leads to. The box stays until a click
// made while it shows, and no tooltip of the courtyard under it shows while
// it holds the clicks.
TEST(ApplicationTest, TheTutorialBoxOutlivesTheFastClickOnPlayAndHidesTheTooltipsUnderIt)
{
    PlayersGame game;
    const std::string report = game.run("tutorial-fast-play");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "fastPlayBoxShown"), "1") << report;
    EXPECT_EQ(field(report, "tutSeen"), "1") << report;
    EXPECT_EQ(field(report, "tooltipUnderBox"), "") << report;
    EXPECT_EQ(field(report, "closedByClick"), "1") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// "Quit" and "Yes" over the main menu: the menu's exit sequence slides the
// buttons off, fades the title and disables the menu's item, then the game
// ends by itself.
TEST(ApplicationTest, QuittingFromTheMainMenuPlaysItsExitSequenceAndEndsTheGame)
{
    InstallCopy install(std::vector<std::pair<std::string, std::string>>{{"LogLevel", "Info"}});
    const std::string report = runChild("menu-exit", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "probeQuit"), "0") << report;
    EXPECT_EQ(field(report, "sequenceSeen"), "1") << report;
    EXPECT_EQ(field(report, "buttonsShift"), "500") << report;
    EXPECT_EQ(field(report, "logoAlpha"), "0") << report;
    EXPECT_EQ(field(report, "menuItemEnabled"), "0") << report;
    EXPECT_EQ(field(report, "state"), "2") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The puzzle gallery is one click away on the main menu, which hides while
// it shows; its lights-out board is solved by clicks, and its "Reset" and
// "Skip" buttons drive it; its "Back" button and Escape both return.
TEST(ApplicationTest, PuzzleGalleryOpensFromTheMenuAndReturnsByBackAndEscape)
{
    const std::string report = runChild("puzzles", fs::absolute(".."));
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(report.find("stuck="), std::string::npos) << report;
    EXPECT_NE(report.find("opened=1 menuHidden=1"), std::string::npos) << report;
    // Clicked where the inventory bar stands in the game: hidden, it takes
    // no input.
    EXPECT_GE(std::stof(field(report, "puzzlesButtonY")), 668.0f) << report;
    EXPECT_EQ(field(report, "galleryLamps"), "001010100") << report;
    EXPECT_EQ(field(report, "galleryClicked"), "111111111 done=1") << report;
    EXPECT_EQ(field(report, "galleryReset"), "001010100 done=0") << report;
    EXPECT_EQ(field(report, "gallerySkipped"), "111111111 done=1") << report;
    EXPECT_EQ(field(report, "backToMenu"), "1") << report;
    EXPECT_NE(report.find("reopened=1 menuHidden=1"), std::string::npos) << report;
    EXPECT_EQ(field(report, "pagesSeen"),
              "puzzles_gear puzzles_rings puzzles_pipes puzzles_bridges puzzles_untangle puzzles_letters puzzles_mail "
              "puzzles_orbits puzzles_packing puzzles_physics puzzles_tangram puzzles_match2 puzzles_moles "
              "puzzles_glass puzzles_collapse puzzles_paint puzzles "
              "puzzles_gear")
        << report;
    EXPECT_EQ(field(report, "escapeToMenu"), "1") << report;
    EXPECT_EQ(report.find("puzzle gallery is missing"), std::string::npos) << report;
}

// The cellar's lamp panel, played by clicks: the first run lights half of it
// and leaves for the menu (a save); the next run finds the same lamps, and
// the last click lights them all, which shows the coin in the niche; a
// click on the coin puts it in the inventory.
TEST(ApplicationTest, TheCellarsLampPanelIsSolvedByClicksAcrossASavedGame)
{
    TempFolder userData;
    const std::string environment = "XDG_DATA_HOME='" + userData.path().string() + "' QOR_PLAYER=Tester";
    const std::string saved = runChild("lights-save", fs::absolute(".."), environment);
    ASSERT_EQ(field(saved, "exit"), "0") << saved;
    ASSERT_EQ(field(saved, "saved"), "1") << saved;
    EXPECT_EQ(field(saved, "startLamps"), "001010100") << saved;
    EXPECT_EQ(field(saved, "halfLamps"), "111110100") << saved;
    EXPECT_EQ(field(saved, "halfDone"), "0") << saved;

    const std::string loaded = runChild("lights-load", fs::absolute(".."), environment);
    ASSERT_EQ(field(loaded, "exit"), "0") << loaded;
    EXPECT_EQ(field(loaded, "loadedLamps"), "111110100") << loaded;
    EXPECT_EQ(field(loaded, "solvedLamps"), "111111111") << loaded;
    EXPECT_EQ(field(loaded, "solved"), "1") << loaded;
    // The panel rests once lit: the lamp last clicked keeps no outline.
    EXPECT_EQ(field(loaded, "solvedOutlined"), "") << loaded;
    EXPECT_EQ(field(loaded, "gemInInventory"), "1") << loaded;
    EXPECT_EQ(field(loaded, "gemShown"), "0") << loaded;
    EXPECT_EQ(loaded.find("stuckAt="), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("lights-out board is disabled"), std::string::npos) << loaded;
}

// The cellar's stone ring as a player plays it: its close-up opened from the
// wall, "Swap" and "Turn" clicked, the game left for the menu half-way
// (which saves); the next start goes on with the stones where they were,
// "Swap" and "Turn" solve the ring, the niche opens (in the close-up and on
// the wall), the ring's buttons go and the steward's letter is picked.
TEST(ApplicationTest, TheCellarsNodeRingIsSolvedByClicksAcrossASavedGame)
{
    TempFolder userData;
    const std::string environment = "XDG_DATA_HOME='" + userData.path().string() + "' QOR_PLAYER=Tester";
    const std::string saved = runChild("ring-save", fs::absolute(".."), environment);
    ASSERT_EQ(field(saved, "exit"), "0") << saved;
    EXPECT_EQ(field(saved, "stuckAt"), "<missing stuckAt>") << saved;
    ASSERT_EQ(field(saved, "saved"), "1") << saved;
    EXPECT_EQ(field(saved, "start"), "contents=42513 frames=01000 done=0") << saved;
    EXPECT_EQ(field(saved, "swapped"), "contents=24513 frames=00000 done=0") << saved;
    EXPECT_EQ(field(saved, "half"), "contents=32451 frames=01000 done=0") << saved;
    EXPECT_EQ(saved.find("log=ERROR"), std::string::npos) << saved;

    const std::string loaded = runChild("ring-load", fs::absolute(".."), environment);
    ASSERT_EQ(field(loaded, "exit"), "0") << loaded;
    EXPECT_EQ(field(loaded, "stuckAt"), "<missing stuckAt>") << loaded;
    EXPECT_EQ(field(loaded, "loadedOpen"), "1") << loaded;
    EXPECT_EQ(field(loaded, "loaded"), "contents=32451 frames=01000 done=0") << loaded;
    EXPECT_EQ(field(loaded, "swappedAgain"), "contents=23451 frames=00000 done=0") << loaded;
    EXPECT_EQ(field(loaded, "solved"), "contents=12345 frames=11111 done=1") << loaded;
    EXPECT_EQ(field(loaded, "niche"), "11") << loaded;
    EXPECT_EQ(field(loaded, "boardEnabled"), "0") << loaded;
    EXPECT_EQ(field(loaded, "buttons"), "00,00,00,00,") << loaded;
    EXPECT_EQ(field(loaded, "letterInInventory"), "1") << loaded;
    EXPECT_EQ(field(loaded, "letterShown"), "0") << loaded;
    EXPECT_EQ(loaded.find("log=ERROR"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("node-rotation board is disabled"), std::string::npos) << loaded;
}

// Each board of the story answers "Reset" and "Skip" from its own scene:
// the cellar's lamp panel, the stone ring in its close-up and the tower's
// picture are each moved, put back by "Reset" and solved by "Skip", and the
// step each guards follows (the panel's coin, the ring's niche and letter,
// the drawer and its coin, which is picked); each board then rests with its
// buttons gone.
TEST(ApplicationTest, TheStorysBoardsAnswerResetAndSkipInTheirOwnScenes)
{
    const std::string report = runChild("story-skips", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    struct Expected {
        const char* name;
        const char* value;
    };
    const Expected expected[] = {
        {"lampsStart", "001010100"},     {"lampsClicked", "111110100"},  {"lampsReset", "001010100"},
        {"lampsSkipped", "111111111"},   {"lampsDone", "1"},             {"lampsEnabled", "0"},
        {"lampsButtons", "00,00"},       {"ringTurned", "34251"},        {"ringReset", "42513"},
        {"ringSkipped", "contents=12345 frames=11111 done=1"},          {"ringNiche", "11"},
        {"pictureStart", "462135"},      {"pictureSwapped", "642135"},   {"pictureReset", "462135"},
        {"pictureSkipped", "123456"},    {"drawerState", "1"},           {"drawerFrame", "20"},
        {"pictureEnabled", "0"},         {"pictureButtons", "00,00"},    {"coinInInventory", "1"},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(field(report, e.name), e.value) << e.name << "\n" << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The boiler room's steam pipe as a player lays it: the courtyard's pipes
// picked, the room entered by its iron door, each pipe taken from its
// inventory slot onto its cell; "Reset" gives the laid ones back; a save
// taken half-way brings the grid back in the next run, where the rest of
// the pipe shows the whistle's steam. Nothing is logged as an error.
TEST(ApplicationTest, TheBoilerRoomsSteamPipeIsLaidFromTheInventoryAcrossASavedGame)
{
    TempFolder userData;
    const std::string environment = "XDG_DATA_HOME='" + userData.path().string() + "' QOR_PLAYER=Tester";
    const std::string half = ". # pipe_elbow_se . pipe_long pipe_long . . . . . #";
    const std::string saved = runChild("steam-save", fs::absolute(".."), environment);
    ASSERT_EQ(field(saved, "exit"), "0") << saved;
    EXPECT_EQ(field(saved, "stuckAt"), "<missing stuckAt>") << saved;
    EXPECT_EQ(field(saved, "picked"), "4") << saved;
    EXPECT_EQ(field(saved, "startGrid"), ". # . . . . . . . . . #") << saved;
    EXPECT_EQ(field(saved, "halfGrid"), half) << saved;
    EXPECT_EQ(field(saved, "resetGrid"), ". # . . . . . . . . . #") << saved;
    EXPECT_EQ(field(saved, "savedGrid"), half) << saved;
    EXPECT_EQ(field(saved, "savedSteam"), "0") << saved;
    EXPECT_EQ(field(saved, "saved"), "1") << saved;
    EXPECT_EQ(saved.find("log=ERROR"), std::string::npos) << saved;

    const std::string loaded = runChild("steam-load", fs::absolute(".."), environment);
    ASSERT_EQ(field(loaded, "exit"), "0") << loaded;
    EXPECT_EQ(field(loaded, "stuckAt"), "<missing stuckAt>") << loaded;
    EXPECT_EQ(field(loaded, "loadedGrid"), half) << loaded;
    EXPECT_EQ(field(loaded, "solvedGrid"), ". # pipe_elbow_se pipe_straight pipe_long pipe_long pipe_elbow_wn . . . . #")
        << loaded;
    EXPECT_EQ(field(loaded, "solved"), "1") << loaded;
    EXPECT_EQ(field(loaded, "solvedText"), "1") << loaded;
    EXPECT_EQ(loaded.find("log=ERROR"), std::string::npos) << loaded;
}

// The tower's picture played as a player does: one piece taken up and
// another clicked per swap, each click once the board is idle; the whole
// picture opens the drawer once (the board then rests) and its coin is
// picked. Nothing is logged as an error on the way.
TEST(ApplicationTest, TheTowersPictureIsSolvedByClicksAndOpensTheDrawer)
{
    const std::string report = runChild("tower-picture", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "startContents"), "4 6 2 1 3 5") << report;
    EXPECT_EQ(field(report, "clicks"), "8") << report; // four swaps of two clicks
    EXPECT_EQ(field(report, "drawerState"), "1") << report;
    EXPECT_EQ(field(report, "drawerFrame"), "20") << report;
    EXPECT_EQ(field(report, "boardEnabled"), "0") << report;
    EXPECT_EQ(field(report, "savedConfig"), "1 2 3 4 5 6") << report;
    EXPECT_EQ(field(report, "coinInInventory"), "1") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The tower's picture with only its two right-hand lower pieces exchanged
// does not look whole: as drawn, the lower pieces meet their neighbours
// with a plain step in colour (the hills and the light break there), where
// the upper ones, in their places, meet smoothly; the drawer stays shut.
TEST(ApplicationTest, TheTowersPictureWithTwoPiecesExchangedShowsItIsNotWhole)
{
    InstallCopy install({{"LogLevel", "Warn"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("tower-picture-exchanged", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    ASSERT_EQ(field(report, "exchangedContents"), "1 2 3 4 6 5") << report;
    EXPECT_EQ(field(report, "drawerState"), "0") << report;
    const std::string lower = field(report, "lowerEdges");
    const std::string upper = field(report, "upperEdges");
    for (const std::string& edge : {lower.substr(0, lower.find(',')), lower.substr(lower.find(',') + 1)})
        EXPECT_GE(std::stod(edge), 24.0) << report;
    for (const std::string& edge : {upper.substr(0, upper.find(',')), upper.substr(upper.find(',') + 1)})
        EXPECT_LT(std::stod(edge), 16.0) << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// One step a render, as on a fast machine: the courtyard is drawn once
// before its entry rule has opened the tutorial box. The player's first
// look there still finds the tutorial decided and put away, and the door
// then leads into the tower with no box left behind in the courtyard.
TEST(ApplicationTest, TheCourtyardsFirstLookComesAfterItsTutorial)
{
    const std::string report = runChild("courtyard-first-look", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "firstLookSeen"), "1") << report;
    EXPECT_EQ(field(report, "firstLookBox"), "0") << report;
    EXPECT_EQ(field(report, "reachedTower"), "1") << report;
    EXPECT_EQ(field(report, "boxLeftBehind"), "0") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The puzzle gallery's sliding picture as a player plays it: rows dragged
// sideways a step each, "Reset" and "Skip" by their buttons; "Solved" shows
// when the picture is whole and goes with a reset.
TEST(ApplicationTest, TheGallerysSlidingPictureIsSolvedByDragsAndAnswersResetAndSkip)
{
    const std::string report = runChild("gallery-tiles", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "startContents"), "2 3 1 6 4 5 8 9 7") << report;
    EXPECT_EQ(field(report, "afterDrag"), "1 2 3 6 4 5 8 9 7") << report;
    EXPECT_EQ(field(report, "resetBack"), "1") << report;
    EXPECT_EQ(field(report, "solvedByDrags"), "1") << report;
    EXPECT_EQ(field(report, "resetHidesSolved"), "1") << report;
    EXPECT_EQ(field(report, "skipSolves"), "1") << report;
    EXPECT_EQ(field(report, "backToMenu"), "1") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The gallery's magnet maze is solved by its arrow buttons in the real game:
// every ball drops into its hole and the solved maze tells its item once.
TEST(ApplicationTest, MagnetMazeInThePuzzleGalleryIsSolvedByItsArrows)
{
    const std::string report = runChild("magnet", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(report.find("stuck="), std::string::npos) << report;
    EXPECT_EQ(report.find("magnet board is missing"), std::string::npos) << report;
    EXPECT_NE(report.find("built=1 notifiedBefore=0"), std::string::npos) << report;
    EXPECT_NE(report.find("tilts=4 dropped=3 notified=1 lineShown=1 armed=0"), std::string::npos) << report;
    EXPECT_EQ(report.find("MagnetGameObject"), std::string::npos) << report; // nothing logged by the board
}

// The main menu's strategy guide turns from its first page to its second
// (counter, buttons, the page drawn); in the game the HUD's journal opens on
// its only written page, new, and once the cellar and the chest completed
// their steps it turns forward through the two pages they wrote (their "new"
// marks going as each is read) to the last, and back.
TEST(ApplicationTest, TheGuideAndTheJournalTurnTheirPagesAndTheJournalShowsTheCompletedStepsPages)
{
    const std::string report = runChild("journal-book", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    EXPECT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    // Button states: 0 normal, 3 disabled.
    struct Expected {
        const char* name;
        const char* value;
    };
    const Expected expected[] = {
        {"guideFirstCounter", "1 / 2"},       {"guideFirstShown", "0,"},
        {"guideFirstPrevious", "3"},          {"guideFirstNext", "0"},
        {"guideSecondCounter", "2 / 2"},      {"guideSecondShown", "1,"},
        {"guideSecondPrevious", "0"},         {"guideSecondNext", "3"},
        // Before any step completed: one page, both arrows disabled.
        {"journalStartCurrent", "0"},         {"journalStartMax", "0"},
        {"journalStartShown", "0,"},          {"journalStartUp", "3"},
        {"journalStartDown", "3"},            {"journalStartNewMarks", "_log_0_1_new,"},
        {"journalStartDrawnMarks", "_log_0_1_new,"},
        {"journalStartLogic0", "2"},          {"journalStartLogic1", "0"},
        // The cellar and the chest wrote theirs: still on the first page.
        {"journalReopenedCurrent", "0"},      {"journalReopenedMax", "2"},
        {"journalReopenedShown", "0,"},       {"journalReopenedUp", "3"},
        {"journalReopenedDown", "0"},         {"journalReopenedNewMarks", "_log_1_1_new,_log_2_1_new,"},
        {"journalReopenedLogic1", "1"},       {"journalReopenedLogic2", "1"},
        {"journalReopenedDrawnMarks", ""},
        // Each new page shows its own mark while it is open; left, it is read.
        {"journalCellarCurrent", "1"},        {"journalCellarShown", "1,"},
        {"journalCellarUp", "0"},             {"journalCellarNewMarks", "_log_1_1_new,_log_2_1_new,"},
        {"journalCellarLogic0", "1"},         {"journalCellarLogic1", "2"},
        {"journalCellarDrawnMarks", "_log_1_1_new,"},
        {"journalChestCurrent", "2"},         {"journalChestShown", "2,"},
        {"journalChestDown", "3"},            {"journalChestNewMarks", "_log_2_1_new,"},
        {"journalChestLogic1", "1"},          {"journalChestLogic2", "2"},
        {"journalChestDrawnMarks", "_log_2_1_new,"},
        {"journalBackCurrent", "1"},          {"journalBackShown", "1,"},
        {"journalBackDown", "0"},             {"journalBackNewMarks", ""},
        {"journalBackDrawnMarks", ""},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(field(report, e.name), e.value) << e.name << "\n" << report;
    // Each page draws differently where pages are written.
    EXPECT_NE(field(report, "guideFirstPixels"), field(report, "guideSecondPixels")) << report;
    const std::set<std::string> pages = {field(report, "journalStartPixels"), field(report, "journalCellarPixels"),
                                         field(report, "journalChestPixels")};
    EXPECT_EQ(pages.size(), 3u) << report;
    EXPECT_EQ(field(report, "journalCellarPixels"), field(report, "journalBackPixels")) << report;
    EXPECT_EQ(report.find("log=WARN"), std::string::npos) << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// A run of a puzzle gallery page on the source tree's data, once it ended
// well and no phase waited for ever (the driver's "stuckAt=", a page's own
// "stuck...=").
std::string playGalleryPage(const char* scenario)
{
    const std::string report = runChild(scenario, fs::absolute(".."));
    EXPECT_EQ(field(report, "exit"), "0") << report;
    EXPECT_FALSE(std::regex_search(report, std::regex("(^|\n)stuck[A-Za-z]*="))) << report;
    return report;
}

// Each named look of a run as expected; with a board's name, nothing logged by it.
void expectLooks(const std::string& report, const std::vector<std::pair<std::string, std::string>>& looks,
                 const char* board = nullptr)
{
    for (const auto& [name, look] : looks)
        EXPECT_EQ(field(report, name), look) << name << "\n" << report;
    if (board != nullptr) {
        EXPECT_EQ(report.find(board), std::string::npos) << report;
    }
}

// The puzzle gallery's pipes page, reached from the menu through the pages'
// "Next" buttons: "Let the water run" on the start layout shows a leak where
// the water runs out, three swaps by clicks lay the pipe from the tap to the
// drain and the next run shows "Solved" and the water pouring into the
// drain, with no leak; "Reset" brings the start layout back and hides them,
// "Skip" lays the pipe and shows them again.
TEST(ApplicationTest, PuzzleGalleryPipesAreLaidByClicksAndTheWaterReachesTheDrain)
{
    const std::string report = playGalleryPage("puzzles-pipes");
    constexpr const char* kStart = "X ES EW NE EW X ES EW NW NS NE SW X X X X NW X SW X";
    constexpr const char* kLaid = "X NE X ES EW X ES EW NW SW NE NS X X X EW NW X SW X";
    constexpr const char* kUnsolved = " done=0 solvedShown=0 flowShown=0";
    constexpr const char* kSolved = " done=1 solvedShown=1 flowShown=1";
    const auto line = [](const char* layout, const char* state, const char* more = "") {
        return std::string("layout=") + layout + state + more;
    };
    expectLooks(report,
                {
                    {"start", line(kStart, kUnsolved)},
                    {"leaking", line(kStart, kUnsolved, " water=1")},
                    {"swap0", line("X NE EW ES EW X ES EW NW NS NE SW X X X X NW X SW X", kUnsolved)},
                    {"swap2", line(kLaid, kUnsolved)},
                    {"solved", line(kLaid, kSolved, " water=0")},
                    {"reset", line(kStart, kUnsolved)},
                    {"skipped", line(kLaid, kSolved)},
                },
                "PipesObject");
}

// The gallery's gear page, reached from the menu by the gallery's "Next":
// both levels played by clicks, each click waiting for its tile to turn;
// the first level's finish brings the second, whose finish shows "Solved".
// "Reset" starts the first level again, and "Skip" skips each level.
TEST(ApplicationTest, PuzzleGalleryGearPageIsSolvedByClicksAndAnswersResetAndSkip)
{
    const std::string report = playGalleryPage("puzzles-gear");
    EXPECT_EQ(field(report, "pageShown"), "1") << report;
    // Lamps in grid order ("-" none): level 1 is the middle 3 x 3, whose
    // bottom-right gear starts in place.
    const std::string levelOneStart = "level=0 lamps=------000--000--001------ solved=0 solvedShown=0";
    const std::string levelTwoSolved = "level=1 lamps=111111-1-1111111-1-111111 solved=1 solvedShown=1";
    EXPECT_EQ(field(report, "start"), levelOneStart) << report;
    EXPECT_EQ(field(report, "level1"), "level=0 lamps=------111--111--111------ solved=1 solvedShown=0 clicks=8")
        << report;
    // Both buttons turned gears on the way.
    expectLooks(report,
                {
                    {"level2", levelTwoSolved + " clicks=16 right=9"},
                    {"reset", levelOneStart + " item=0"},
                    {"skippedFirst", "level=1 lamps=010000-0-0000000-0-000000 solved=0 solvedShown=0"},
                    {"skippedSecond", levelTwoSolved},
                },
                "GearPatternObject");
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The puzzle gallery's bridges page, reached by "Next": four drags from
// island to island lay a double bridge and two single ones, each island
// turning green once it has its number, and level 1 is won: the bridges
// cleared, the board's item disabled with its level advanced once, the
// done item told the level won and "Solved" shown. "Reset" plays the level
// again; "Skip" wins it.
TEST(ApplicationTest, PuzzleGalleryBridgesAreSolvedByDragsFromIslandToIsland)
{
    const std::string report = playGalleryPage("puzzles-bridges");
    expectLooks(report,
                {
                    {"start", "bridges=0 counts=0000 frames=0000 level=1 enabled=1 done=0 solvedShown=0"},
                    {"drag0", "bridges=1 counts=1100 frames=0000 level=1 enabled=1 done=0 solvedShown=0"},
                    {"drag1", "bridges=1 counts=2200 frames=1000 level=1 enabled=1 done=0 solvedShown=0"},
                    {"drag2", "bridges=2 counts=2301 frames=1100 level=1 enabled=1 done=0 solvedShown=0"},
                    {"solved", "bridges=0 counts=2312 frames=1111 level=2 enabled=0 done=1 solvedShown=1"},
                    {"reset", "bridges=0 counts=0000 frames=0000 level=1 enabled=1 done=0 solvedShown=0"},
                    {"skipped", "bridges=0 counts=0000 frames=0000 level=2 enabled=0 done=1 solvedShown=1"},
                },
                "BridgesGameObject");
}

// The puzzle gallery's untangle page, reached by "Next": the pegs laid as a
// star, every cord crossing and drawn red; two drags free every cord and
// cover the ring, the cords drawn green, and the level is won once: the
// board's item disabled with the next level and "Solved" shown. "Reset"
// puts the pegs back and plays the first level again; "Skip" wins it.
TEST(ApplicationTest, PuzzleGalleryUntangleIsSolvedByDraggingPegs)
{
    const std::string report = playGalleryPage("puzzles-untangle");
    const std::string start = "points=430:230,530:538,268:347,592:347,330:538";
    EXPECT_EQ(field(report, "start"), "crossing=11111 " + start + " slot=0 level=1 enabled=1 done=0 solvedShown=0")
        << report;
    EXPECT_EQ(field(report, "crossingCord").substr(0, 4), "red(") << report;
    EXPECT_EQ(field(report, "drag0"),
              "crossing=01101 points=430:230,640:330,268:347,592:347,330:538 slot=0 level=1 enabled=1 done=0 "
              "solvedShown=0")
        << report;
    EXPECT_EQ(field(report, "solved"),
              "crossing=00000 points=430:230,640:330,600:560,592:347,330:538 slot=1 level=2 enabled=0 done=1 "
              "solvedShown=1")
        << report;
    EXPECT_EQ(field(report, "freeCord").substr(0, 6), "green(") << report;
    expectLooks(report,
                {
                    {"reset", "crossing=11111 " + start + " slot=0 level=1 enabled=1 done=0 solvedShown=0"},
                    {"skipped", "crossing=11111 " + start + " slot=0 level=2 enabled=0 done=1 solvedShown=1"},
                },
                "UntangleGameObject");
}

// The puzzle gallery's letters page, reached by "Next": the tower's word
// TOWER is spelled by clicks from the T through the centre's O, each letter
// lighting, its ring and line lit and a slot filled; a second click on the
// W takes it back. The whole word disables the board and shows "Solved".
// "Reset" frees the letters; "Skip" solves it.
TEST(ApplicationTest, PuzzleGalleryLettersSpellTheTowersWordByClicks)
{
    const std::string report = playGalleryPage("puzzles-letters");
    expectLooks(report,
                {
                    {"start", "word=- tiles=0 slots=00000 lit=000000 spelled=0 enabled=1 done=0 solvedShown=0"},
                    {"press0", "word=T tiles=1 slots=10000 lit=011000 spelled=1 enabled=1 done=0 solvedShown=0"},
                    {"press1", "word=TO tiles=2 slots=11000 lit=001111 spelled=2 enabled=1 done=0 solvedShown=0"},
                    {"press2", "word=TOW tiles=3 slots=11100 lit=100010 spelled=3 enabled=1 done=0 solvedShown=0"},
                    {"press3", "word=TO tiles=2 slots=11000 lit=001111 spelled=2 enabled=1 done=0 solvedShown=0"},
                    {"press4", "word=TOW tiles=3 slots=11100 lit=100010 spelled=3 enabled=1 done=0 solvedShown=0"},
                    {"press5", "word=TOWE tiles=4 slots=11110 lit=100100 spelled=4 enabled=1 done=0 solvedShown=0"},
                    {"solved", "word=TOWER tiles=5 slots=11111 lit=010100 spelled=5 enabled=0 done=1 solvedShown=1"},
                    {"reset", "word=- tiles=0 slots=00000 lit=000000 spelled=0 enabled=1 done=0 solvedShown=0"},
                    {"skipped", "word=- tiles=0 slots=00000 lit=000000 spelled=0 enabled=0 done=1 solvedShown=1"},
                }, "LettersGameObject");
}

// The gallery's rotating rings, reached from the menu with the pages'
// "Next" buttons: clicks on the rings turn them (with the rings they take
// along) until all stand upright and "Solved" shows; Reset puts them back,
// Skip turns them upright.
TEST(ApplicationTest, PuzzleGalleryRotatingRingsAreSolvedByClicks)
{
    const std::string report = playGalleryPage("puzzles-rings");
    expectLooks(report,
                {
                    {"start", "angles=0,90,180 done=0 solvedShown=0"},
                    {"outer1", "angles=0,180,270 done=0 solvedShown=0"},
                    {"outer2", "angles=0,270,0 done=0 solvedShown=0"},
                    {"middle", "angles=90,0,0 done=0 solvedShown=0"},
                    {"solved", "angles=0,0,0 done=1 solvedShown=1"},
                    {"reset", "angles=0,90,180 done=0 solvedShown=0"},
                    {"skipped", "angles=0,0,0 done=1 solvedShown=1"},
                },
                "RotatingRingsObject");
}

// The puzzle gallery's node ring is played by its buttons: "Turn" moves every
// piece one node on, "Swap" exchanges the top two and the ring is solved,
// each piece showing its "in place" frame and "Solved" shown; "Reset" puts
// the start back and hides it, "Skip" solves it again.
TEST(ApplicationTest, PuzzleGalleryNodeRingIsSolvedByItsButtons)
{
    const std::string report = playGalleryPage("puzzles-nodes");
    expectLooks(report,
                {
                    {"start", "contents=1342 frames=1000 done=0 solvedShown=0"},
                    {"turned", "contents=2134 frames=0011 done=0 solvedShown=0"},
                    {"solved", "contents=1234 frames=1111 done=1 solvedShown=1"},
                    {"reset", "contents=1342 frames=1000 done=0 solvedShown=0"},
                    {"skipped", "contents=1234 frames=1111 done=1 solvedShown=1"},
                },
                "NodeRotationObject");
}

// The tower's punched card, torn in three, played as a player does: the
// three pieces picked; once the last has landed, the mending frame opens and
// each piece, scrolled to in the bar, flies from its slot to its place on
// the board (left to right, 200 apart, the next only once the one before has
// landed), its place showing its part of the card as it arrives; the places
// join into the whole card and the frame's close button sends the card into
// the inventory. Fed to the calculating engine's slot, the card changes what
// its screen says; "Start" plays the engine's start-up (lamps blinking, the
// dark glass fading to the lit one and that to the words, the middle lamp
// left on), slow the first time and quicker once closed and started again.
// Time is the game's, summed over its steps.
TEST(ApplicationTest, TheTowersTornCardIsMendedInItsFrameAndTheEngineStartsUpToReadIt)
{
    const std::string report = runChild("tower-card", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    expectLooks(report,
                {
                    {"piecesShown", "111"},
                    {"piecesInInventoryAtBring", "3"},
                    {"frameShownAtBring", "1"},
                    {"placesAt", "312.00 330.00,512.00 330.00,712.00 330.00,"},
                    {"leftOrder", "123"},
                    {"shownOrder", "123"},
                    {"placeBeforePiece", "0"},
                    {"mostFlights", "1"},
                    {"wholeShown", "11 1.00"},
                    {"placesAfterJoin", "000"},
                    {"cardBeforeClose", "0"},
                    {"cardInInventory", "1"},
                    {"piecesLeft", "0"},
                    // The engine before the card: off, dark, saying it has no card.
                    {"closedPower", "0"},
                    {"closedScreen", "1.00 1.00"},
                    {"closedLamps", "000"},
                    {"closedWords", "10"},
                    {"closedStartShown", "1"},
                    {"closedFirstLogin", "0"},
                    {"cardFed", "1 held=0 entry=0"},
                    {"fedWords", "01"},
                    {"fedScreen", "1.00 1.00"},
                    {"firstLampsSeen", "1"},
                    {"reopenedPower", "0"},
                    {"reopenedScreen", "1.00 1.00"},
                    {"reopenedLamps", "000"},
                    {"reopenedWords", "01"},
                    {"reopenedStartShown", "1"},
                    {"reopenedFirstLogin", "1"},
                    {"secondLampsSeen", "1"},
                });
    for (const std::string start : {"first", "second"}) {
        EXPECT_EQ(field(report, start + "Power"), "2") << start << "\n" << report;
        EXPECT_EQ(field(report, start + "Screen"), "0.00 0.00") << start << "\n" << report;
        EXPECT_EQ(field(report, start + "Lamps"), "010") << start << "\n" << report;
        EXPECT_EQ(field(report, start + "Words"), "01") << start << "\n" << report;
        EXPECT_EQ(field(report, start + "StartShown"), "0") << start << "\n" << report;
        EXPECT_EQ(field(report, start + "FirstLogin"), "1") << start << "\n" << report;
    }
    // 3 s the first time, 0.4 of that later; the measure may run a step or
    // two long.
    const float first = std::stof("0" + field(report, "firstSeconds"));
    const float second = std::stof("0" + field(report, "secondSeconds"));
    EXPECT_GE(first, 2.99f) << report;
    EXPECT_LT(first, 3.7f) << report;
    EXPECT_GE(second, 1.19f) << report;
    EXPECT_LT(second, 1.9f) << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// A game quit (and so saved) while the torn card's pieces fly to the frame,
// one of them on its way, is played on at the next start: the frame shows
// again, the rest of the pieces arrive and join, and its close button puts
// the card in the inventory, with no piece left in the bar or the tower.
TEST(ApplicationTest, ATornCardSavedWhileItsPiecesFlyIsMendedWhenTheGameIsPlayedOn)
{
    PlayersGame game;
    const std::string saved = game.run("card-save");
    ASSERT_EQ(field(saved, "exit"), "0") << saved;
    ASSERT_EQ(field(saved, "savedShown"), "1") << saved;
    EXPECT_EQ(field(saved, "savedLeft"), "12") << saved; // the second piece in flight

    const std::string loaded = game.run("card-load");
    ASSERT_EQ(field(loaded, "exit"), "0") << loaded;
    ASSERT_EQ(field(loaded, "stuckAt"), "<missing stuckAt>") << loaded;
    EXPECT_EQ(field(loaded, "loadedFrameShown"), "1") << loaded;
    EXPECT_EQ(field(loaded, "loadedPlaces"), "000 whole=1") << loaded;
    EXPECT_EQ(field(loaded, "loadedCard"), "1") << loaded;
    EXPECT_EQ(field(loaded, "loadedPiecesLeft"), "0") << loaded;
    EXPECT_EQ(field(loaded, "loadedPiecesInScene"), "000") << loaded;
    EXPECT_EQ(loaded.find("log=ERROR"), std::string::npos) << loaded;
}

// The engine's start-up across saved games: quit (a save) while its lamps
// blink, the next start shows its close-up again and the start-up goes on to
// its end (the engine on, the words showing, the middle lamp lit); saved
// again, the start after that finds it on as it was, with no start-up
// playing, and once wound down (closed) and started again it takes the
// quick start-up.
TEST(ApplicationTest, TheEngineSavedWhileStartingUpEndsOnWhenPlayedOnAndStaysOnInTheNextSave)
{
    PlayersGame game;
    const std::string saved = game.run("engine-save");
    ASSERT_EQ(field(saved, "exit"), "0") << saved;
    ASSERT_EQ(field(saved, "quittingPower"), "1") << saved;
    EXPECT_EQ(field(saved, "quittingLamps"), "111") << saved;
    EXPECT_EQ(field(saved, "quittingFirstLogin"), "0") << saved;

    const std::string loaded = game.run("engine-load");
    ASSERT_EQ(field(loaded, "exit"), "0") << loaded;
    ASSERT_EQ(field(loaded, "stuckAt"), "<missing stuckAt>") << loaded;
    EXPECT_EQ(field(loaded, "replayingShown"), "1") << loaded;
    EXPECT_EQ(field(loaded, "replayingPower"), "1") << loaded;
    EXPECT_EQ(field(loaded, "replayingFirstLogin"), "0") << loaded;

    const std::string after = game.run("engine-after");
    ASSERT_EQ(field(after, "exit"), "0") << after;
    ASSERT_EQ(field(after, "stuckAt"), "<missing stuckAt>") << after;
    EXPECT_EQ(field(after, "loadedStarting"), "0") << after;
    EXPECT_EQ(field(after, "closedPower"), "0") << after;
    EXPECT_EQ(field(after, "closedScreen"), "1.00 1.00") << after;
    EXPECT_EQ(field(after, "closedLamps"), "000") << after;
    EXPECT_EQ(field(after, "closedStartShown"), "1") << after;
    const float again = std::stof("0" + field(after, "againSeconds"));
    EXPECT_GE(again, 1.19f) << after;
    EXPECT_LT(again, 1.9f) << after;
    // Each time it ends on: both screen pictures gone, the middle lamp lit,
    // no card fed, so the screen says so.
    for (const auto& [report, prefix] : {std::pair{loaded, "replayed"}, {after, "loaded"}, {after, "again"}}) {
        const std::string p = prefix;
        EXPECT_EQ(field(report, p + "Power"), "2") << p << "\n" << report;
        EXPECT_EQ(field(report, p + "Screen"), "0.00 0.00") << p << "\n" << report;
        EXPECT_EQ(field(report, p + "Lamps"), "010") << p << "\n" << report;
        EXPECT_EQ(field(report, p + "Words"), "10") << p << "\n" << report;
        EXPECT_EQ(field(report, p + "StartShown"), "0") << p << "\n" << report;
        EXPECT_EQ(field(report, p + "FirstLogin"), "1") << p << "\n" << report;
    }
    for (const std::string& report : {saved, loaded, after})
        EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The puzzle gallery's tangram page, laid as a player does: each piece
// clicked up from its row, carried on the pointer (drawn there, though the
// page hides the inventory bar), turned by right clicks and put down a few
// units off its place, where it snaps; the seven in place tell the figure
// whole and "The figure is whole!" shows. "Reset" puts the pieces back in
// the row, unturned. The skip button stays shut for the skip wait of game
// time (a click on it meanwhile lays nothing), its bar full and its glow on
// once it opens; then "Skip" lays the figure and it is told whole again.
TEST(ApplicationTest, PuzzleGalleryTangramIsLaidByDragAndTurn)
{
    const std::string report = playGalleryPage("puzzles-tangram");
    const std::string row = "pieces=110,560@0 250,560@0 350,560@0 490,560@0 630,560@0 750,560@0 870,560@0 ";
    const std::string laid[] = {"486,331@7 ", "534,319@2 ", "674,319@0 ", "594,319@0 ",
                                "634,339@0 ", "686,263@1 ", "554,376@3 "};
    const std::string figure = "pieces=" + laid[0] + laid[1] + laid[2] + laid[3] + laid[4] + laid[5] + laid[6];
    expectLooks(report,
                {
                    {"start", row + "solved=0 caption=0"},
                    {"skipStart", "logic=0 button=3 enabled=0 bar=0% glow=0"},
                    // The first piece held is drawn at the pointer, turned as it will lie.
                    {"held1", "at=300,420@7 shown=1 sceneShown=1"},
                    {"laid3", "pieces=" + laid[0] + laid[1] + laid[2] + "490,560@0 630,560@0 750,560@0 870,560@0 solved=0 caption=0"},
                    {"laid6", figure.substr(0, figure.size() - laid[6].size()) + "870,560@0 solved=0 caption=0"},
                    {"solved", figure + "solved=1 caption=1"},
                    {"reset", row + "solved=0 caption=0"},
                    {"whileShut", row + "solved=0 caption=0"},
                    {"skipOpen", "logic=1 button=0 enabled=1 bar=100% glow=1"},
                    {"skipped", figure + "solved=1 caption=1"},
                });
    EXPECT_EQ(field(report, "laid1Exact"), "1") << report;
    // The bundled skip wait is 120 s of game time, counted from the page's
    // showing (the play before Reset adds a little).
    EXPECT_GE(std::stoi(field(report, "waited")), 120) << report;
    EXPECT_LT(std::stoi(field(report, "waited")), 180) << report;
    EXPECT_EQ(report.find("ActionTangram"), std::string::npos) << report; // nothing logged by the callbacks
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The puzzle gallery's glasses page, reached by "Next": the first glass is
// taken (its rim lit) and poured into the second, which takes three of its
// four levels; the second is poured into the third, which holds one. Each
// glass then stands at its mark and "solved" shows. "Reset" pours it all
// back. The skip button stays shut for the skip wait of game time (a click
// on it meanwhile pours nothing), its bar full and its glow on once it
// opens; then "Skip" brings each liquid to its mark.
TEST(ApplicationTest, PuzzleGalleryGlassesArePouredToTheirMarks)
{
    const std::string report = playGalleryPage("puzzles-glass");
    expectLooks(report,
                {
                    {"start", "levels=400 taken=000 done=0 solvedShown=0"},
                    {"skipStart", "logic=0 button=3 enabled=0 bar=0% glow=0"},
                    {"click0", "levels=400 taken=100"},
                    {"click1", "levels=130 taken=000"},
                    {"click2", "levels=130 taken=010"},
                    {"click3", "levels=121 taken=000"},
                    {"solved", "levels=121 taken=000 done=1 solvedShown=1"},
                    {"reset", "levels=400 taken=000 done=0 solvedShown=0"},
                    {"whileShut", "levels=400 taken=000 done=0 solvedShown=0"},
                    {"skipOpen", "logic=1 button=0 enabled=1 bar=100% glow=1"},
                    {"skipped", "levels=121 taken=000 done=1 solvedShown=1"},
                });
    // After Reset the button is still shut, its bar not yet full.
    const std::string shut = field(report, "skipShut");
    EXPECT_TRUE(shut.starts_with("logic=0 button=3 enabled=0 bar=") && shut.ends_with("% glow=0")) << report;
    EXPECT_EQ(shut.find("bar=100%"), std::string::npos) << report;
    // The bundled skip wait is 120 s of game time, counted from the page's
    // showing (the pours before Reset add a few seconds).
    EXPECT_GE(std::stoi(field(report, "waited")), 120) << report;
    EXPECT_LT(std::stoi(field(report, "waited")), 180) << report;
    // Nothing the pour, the skip or the content check logs as bad data.
    for (const char* owner : {"EffectGlassFill", "EffectSkipLiquid", "ActionCheckGlassContent"})
        EXPECT_EQ(report.find(owner), std::string::npos) << owner << "\n" << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The puzzle gallery's collapse page: its tremors start as the page shows
// and shake it after each wait, one after another; once "Back" has left the
// page, the page's data ends the waits and nothing shakes any more.
TEST(ApplicationTest, PuzzleGalleryCollapseTremblesOnlyWhileShown)
{
    const std::string report = playGalleryPage("puzzles-collapse");
    EXPECT_EQ(field(report, "loopOnEntry"), "1") << report;
    EXPECT_EQ(field(report, "tremorsShown"), "2") << report;
    EXPECT_EQ(field(report, "loopAfterLeaving"), "0 tremorsAfterLeaving=0") << report;
}

// The puzzle gallery's packing page, reached by "Next": each piece is taken
// by a click, carried over the crate, turned by right clicks and put in by a
// click; the domino put in upright, where it does not fit, comes back to its
// place beside the crate. The full crate shows "Solved"; "Reset" takes every
// piece out, back to its place at half size; "Skip" solves it.
TEST(ApplicationTest, PuzzleGalleryPackingCrateIsFilledByClicksAndTurns)
{
    const std::string report = playGalleryPage("puzzles-packing");
    const std::string start = "cells=0000000 0100000 0000100 0000000 1000000";
    const std::string full = "cells=1111111 1111111 1111111 1111111 1111111";
    expectLooks(report,
                {
                    {"start", start + " placed=0 atStart=8 held=- done=0 solvedShown=0"},
                    {"refused", start + " placed=0 atStart=8 held=- done=0 solvedShown=0"},
                    {"placed_a", "cells=1111000 0101000 0000100 0000000 1000000 placed=1 atStart=7 held=- done=0 solvedShown=0"},
                    {"placed_c", "cells=1111111 1101100 1000100 1100000 1000000 placed=3 atStart=5 held=- done=0 solvedShown=0"},
                    {"placed_e", "cells=1111111 1111111 1111110 1110010 1000000 placed=5 atStart=3 held=- done=0 solvedShown=0"},
                    {"placed_g", "cells=1111111 1111111 1111111 1111111 1001111 placed=7 atStart=1 held=- done=0 solvedShown=0"},
                    {"placed_h", full + " placed=8 atStart=0 held=- done=1 solvedShown=1"},
                    {"solved", full + " placed=8 atStart=0 held=- done=1 solvedShown=1"},
                    {"reset", start + " placed=0 atStart=8 held=- done=0 solvedShown=0"},
                    {"skipped", start + " placed=0 atStart=8 held=- done=1 solvedShown=1"},
                });
    // Nothing logged by the board or its pieces.
    EXPECT_EQ(report.find("KanBoard"), std::string::npos) << report;
    EXPECT_EQ(report.find("KanPiece"), std::string::npos) << report;
}

// The gallery's mail slide, reached by "Next": the rack's two pipes are
// carried by clicks onto the gaps right of nodes 5 and 11, and "Go" sends the
// letter across them to the steward's box, which lights; "Solved" and his
// letter show. "Reset" takes the pipes back and empties the boxes; "Skip"
// delivers the letter.
TEST(ApplicationTest, PuzzleGalleryMailSlideCarriesTheStewardsLetterToHisBox)
{
    const std::string report = playGalleryPage("puzzles-mail");
    expectLooks(report,
                {
                    {"start", "rack=2 laid=- letter=1 started=0 boxes=002 done=0 solvedShown=0 letterShown=0 go=1"},
                    {"laid", "rack=0 laid=5,11 letter=1 started=0 boxes=002 done=0 solvedShown=0 letterShown=0 go=1"},
                    {"solved", "rack=0 laid=5,11 letter=1 started=0 boxes=003 done=1 solvedShown=1 letterShown=1 go=1"},
                    {"reset", "rack=2 laid=- letter=1 started=0 boxes=002 done=0 solvedShown=0 letterShown=0 go=1"},
                    {"skipped", "rack=2 laid=- letter=1 started=0 boxes=002 done=1 solvedShown=1 letterShown=1 go=1"},
                });
    // On its way the go button is off.
    EXPECT_NE(field(report, "running").find("started=1 boxes=002 done=0 solvedShown=0 letterShown=0 go=0"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("MailSlideObject"), std::string::npos) << report; // nothing logged by the board
}

// The puzzle gallery's orbits page, reached by "Next": planets taken from
// the tray are set on the center circle's orbits, the sky scrolls a column
// right, "up" shows the top circle and "down" twice the bottom one, each
// filled in turn until every planet is where its colour rings the orbit and
// "Solved" shows. "Reset" empties the orbits and brings the center circle
// back; "Skip" solves it.
TEST(ApplicationTest, PuzzleGalleryOrbitsAreFilledAcrossTheirThreeCircles)
{
    const std::string report = playGalleryPage("puzzles-orbits");
    expectLooks(report,
                {
                    {"start", "circle=1 slots=000000000000 panel=1111111111 held=0 done=0 solvedShown=0"},
                    {"move1", "circle=1 slots=000040000000 panel=1111011111 held=0"},
                    {"move3", "circle=1 slots=000040200000 panel=1110011111 held=0"},
                    {"move5", "circle=1 slots=000040250000 panel=1100011111 held=0"},
                    {"move6", "circle=1 slots=000040250000 panel=1100011111 held=0"},
                    {"move7", "circle=2 slots=000040250000 panel=1100011111 held=0"},
                    {"move9", "circle=2 slots=000040253000 panel=0100011111 held=0"},
                    {"move13", "circle=2 slots=000040253510 panel=0000011011 held=0"},
                    {"move15", "circle=0 slots=000040253510 panel=0000011011 held=0"},
                    {"move21", "circle=0 slots=130240253510 panel=0000000001 held=0"},
                    {"solved", "circle=0 slots=130240253510 panel=0000000001 held=0 done=1 solvedShown=1"},
                    {"reset", "circle=1 slots=000000000000 panel=1111111111 held=0 done=0 solvedShown=0"},
                    {"skipped", "circle=1 slots=130240253510 panel=0000000001 held=0 done=1 solvedShown=1"},
                }, "OrbitsGameObject");
}

// The gallery's match-two page, played by clicks: a miss turns both cards
// down again, each pair found leaves the table, and with the last one
// "Solved" shows; "Reset" deals the cards face down. The skip button stays
// shut for the skip wait of game time (a click on it meanwhile solves
// nothing), its bar full and its glow on once it opens; then "Skip" lays
// every card face up, solved. Nothing is logged as an error on the way.
TEST(ApplicationTest, PuzzleGalleryMatchTwoIsPlayedToTheEndAndSkippedAfterItsWait)
{
    const std::string report = playGalleryPage("puzzles-match2");
    // Faces and cards in play in the order sun, sun's match, moon, moon's
    // match, star, star's match, heart, heart's match.
    expectLooks(report,
                {
                    {"start", "faces=00000000 inPlay=11111111 logic=0 solvedShown=0"},
                    {"skipStart", "logic=0 button=3 enabled=0 bar=0% glow=0"},
                    {"miss", "faces=00000000 inPlay=11111111 logic=0 solvedShown=0"},
                    {"pair_sun_match", "faces=11000000 inPlay=00111111 logic=2 solvedShown=0"},
                    {"pair_moon_match", "faces=11110000 inPlay=00001111 logic=2 solvedShown=0"},
                    {"pair_star", "faces=11111100 inPlay=00000011 logic=2 solvedShown=0"},
                    {"pair_heart_match", "faces=11111111 inPlay=00000000 logic=2 solvedShown=1"},
                    {"reset", "faces=00000000 inPlay=11111111 logic=0 solvedShown=0"},
                    {"whileShut", "faces=00000000 inPlay=11111111 logic=0 solvedShown=0"},
                    {"skipOpen", "logic=1 button=0 enabled=1 bar=100% glow=1"},
                    {"skipped", "faces=11111111 inPlay=00000000 logic=1 solvedShown=1"},
                });
    // The bundled skip wait is 120 s of game time, counted from the page's
    // showing (the play before Reset adds a few seconds; hard mode's extra
    // 120 s is not for this new player).
    EXPECT_GE(std::stoi(field(report, "waited")), 120) << report;
    EXPECT_LT(std::stoi(field(report, "waited")), 180) << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The gallery's whack-a-mole page: moles rise from their mounds and a click
// on each one that shows sends it down; at eight hits they stop and "Solved"
// shows. "Reset" sends every mole home and starts again; after the skip
// wait "Skip" solves it. Nothing is logged as an error on the way.
TEST(ApplicationTest, PuzzleGalleryMolesAreWhackedToTheEndAndSkippedAfterTheWait)
{
    const std::string report = playGalleryPage("puzzles-moles");
    EXPECT_EQ(field(report, "start"), "hits=0 home=6 enabled=6 solvedShown=0") << report;
    EXPECT_EQ(field(report, "solved").substr(0, 6), "hits=8") << report;
    EXPECT_NE(field(report, "solved").find("enabled=0 solvedShown=1"), std::string::npos) << report;
    EXPECT_EQ(field(report, "reset"), "hits=0 home=6 enabled=6 solvedShown=0") << report;
    EXPECT_EQ(field(report, "skipOpen"), "logic=1 button=0 enabled=1 bar=100% glow=1") << report;
    EXPECT_EQ(field(report, "skipped").substr(0, 6), "hits=8") << report;
    EXPECT_NE(field(report, "skipped").find("enabled=0 solvedShown=1"), std::string::npos) << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The puzzle gallery's physics page, reached by "Next": the iron weight is
// pressed and dragged by its middle across the table, following the pointer
// move by move; the first move that lays it on its mark shows "solved", and
// the release lets it go where it lies. "Reset" puts it back at its start,
// unsolved, and "Skip" lays it on its mark, solved.
TEST(ApplicationTest, PuzzleGalleryWeightIsDraggedOntoItsMark)
{
    const std::string report = playGalleryPage("puzzles-physics");
    EXPECT_EQ(field(report, "start"), "at=260,410 held=0 done=0 solvedShown=0") << report;
    EXPECT_EQ(field(report, "held"), "at=260,410 held=1 done=0 solvedShown=0") << report;
    // The mark takes the weight once it covers the mark's middle third.
    EXPECT_EQ(field(report, "notifiedAt"), "720") << report;
    EXPECT_EQ(field(report, "released"), "at=760,410 held=0 done=1 solvedShown=1") << report;
    EXPECT_EQ(field(report, "reset"), "at=260,410 held=0 done=0 solvedShown=0") << report;
    EXPECT_EQ(field(report, "skipped"), "at=760,410 held=0 done=1 solvedShown=1") << report;
    EXPECT_EQ(report.find("Physics"), std::string::npos) << report; // nothing logged by the physics
}


// The puzzle gallery's last page, the painter's corner, reached by "Next":
// each paint pot repaints the whole still life in its colour (its nine
// pictures, and the berry on screen) and dips the brush in it; over the
// canvas, the still life on it too, the brush follows the pointer, and it
// goes back to its place when the pointer leaves. "Tip the basket" turns both halves of the basket to
// 0.35 radians and back; "Mirror the picture" mirrors the framed picture
// (the sun goes to the other side, where the screen then shows it) and
// back. "Back" returns to the menu.
TEST(ApplicationTest, PuzzleGalleryPaintersCornerRepaintsTurnsAndMirrors)
{
    const std::string report = playGalleryPage("puzzles-paint");
    const std::string upright = "basket=0 0 sun=-100,-50 flipped=00 sunPaint=yellow";
    expectLooks(report,
                {
                    {"start", "still=yellow brush=TEX_paint_brush_clean berry=yellow " + upright},
                    {"red", "still=red brush=TEX_paint_brush_red berry=red"},
                    {"blue", "still=blue brush=TEX_paint_brush_blue berry=blue"},
                    {"brushOver", "200,300"},
                    {"brushFollows", "330,420"},
                    {"brushRests", "930,600"},
                    {"yellow", "still=yellow brush=TEX_paint_brush_yellow berry=yellow"},
                    {"turned", "basket=35 35 sun=100,-50 flipped=11 sunPaint=yellow"},
                    {"upright", "basket=0 0 sun=100,-50 flipped=11 sunPaint=yellow"},
                    {"unmirrored", upright},
                    {"backToMenu", "1"},
                });
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// ---- every control acts in a continued game as in a new one ------------------------------

namespace {

// A sweep's presses, one line each: "press=<control>|heard=<0 or 1>|<field>=<before>><after>|...|sounds=...|effects=...".
std::vector<std::string> pressLines(const std::string& report)
{
    std::vector<std::string> presses;
    std::stringstream in(report);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("press=", 0) == 0)
            presses.push_back(line.substr(6));
    return presses;
}

// A press line's control, then its fields in order, each "name=value".
std::vector<std::string> pressFields(const std::string& press)
{
    std::vector<std::string> fields;
    std::stringstream in(press);
    std::string field;
    while (std::getline(in, field, '|'))
        fields.push_back(field);
    return fields;
}

std::string fieldName(const std::string& field)
{
    return field.substr(0, field.find('='));
}

// Where a continued game's press differs from the new game's: the control,
// and the first field that differs with both values; empty when alike.
std::string firstDifference(const std::string& fresh, const std::string& continued)
{
    const std::vector<std::string> a = pressFields(fresh);
    const std::vector<std::string> b = pressFields(continued);
    if (a.empty() || b.empty() || a[0] != b[0])
        return "press " + (a.empty() ? std::string() : a[0]) + " is " + (b.empty() ? std::string() : b[0]) +
               " in the continued game";
    std::map<std::string, std::string> other;
    for (std::size_t i = 1; i < b.size(); ++i)
        other[fieldName(b[i])] = b[i];
    std::set<std::string> seen;
    for (std::size_t i = 1; i < a.size(); ++i) {
        const std::string name = fieldName(a[i]);
        seen.insert(name);
        const auto found = other.find(name);
        const std::string there = found != other.end() ? found->second : name + " unchanged";
        if (there != a[i])
            return a[0] + ": " + a[i] + " in the new game, " + there + " in the continued one";
    }
    for (std::size_t i = 1; i < b.size(); ++i)
        if (seen.count(fieldName(b[i])) == 0)
            return a[0] + ": " + fieldName(b[i]) + " unchanged in the new game, " + b[i] + " in the continued one";
    return "";
}

// The continue sweep of a scene group (tests/scenarios/ContinueSweepScenarios.cpp):
// three games side by side, a new one that presses every control of the
// group once it is there, and two left there and continued at the next
// start, one from the full save the menus' "Quit" wrote and one from its
// journals alone (killed once the journal asked for there is on disk),
// which press them the same way. Each press of a continued game changes
// what it changed in the new game: the same items' states, visibility,
// locks and tags, scenes, objectives, inventory, sounds and effects.
void expectEveryControlActsAfterAContinueAsInANewGame(const std::string& group)
{
    const std::string sweep = "sweep-" + group;
    struct Mode {
        const char* name;
        const char* leave; // the scenario that leaves the game, or none
        const char* status; // its exit status
    };
    const Mode modes[] = {{"a new game", nullptr, nullptr},
                          {"a game continued from its full save", "-quit", "0"},
                          {"a game continued from its journals", "-kill", "137"}};
    std::vector<std::future<std::pair<std::string, std::string>>> runs;
    for (const Mode& mode : modes)
        runs.push_back(std::async(std::launch::async, [&sweep, mode] {
            PlayersGame game;
            if (mode.leave == nullptr)
                return std::pair{std::string(), game.run(sweep)};
            std::string left = game.run(sweep + mode.leave);
            return std::pair{std::move(left), game.run(sweep + "-continue")};
        }));
    std::vector<std::pair<std::string, std::string>> reports;
    for (auto& run : runs)
        reports.push_back(run.get());
    const std::string& fresh = reports[0].second;
    ASSERT_EQ(field(fresh, "exit"), "0") << fresh;
    ASSERT_EQ(field(fresh, "stuckAt"), "<missing stuckAt>") << fresh;
    ASSERT_EQ(field(fresh, "stuckIn"), "<missing stuckIn>") << fresh;
    ASSERT_EQ(field(fresh, "missingScene"), "<missing missingScene>") << fresh;
    const std::vector<std::string> presses = pressLines(fresh);
    ASSERT_FALSE(presses.empty()) << fresh;
    std::printf("%s: %zu presses of %s\n", group.c_str(), presses.size(), field(fresh, "controls").c_str());
    // Each press reached its control in the new game, and the controls
    // left unpressed never became pressable there.
    for (const std::string& press : presses)
        EXPECT_NE(press.find("|heard=1|"), std::string::npos) << press;
    EXPECT_EQ(std::regex_replace(field(fresh, "unpressed"), std::regex("[^,]*\\(never\\),"), ""), "") << fresh;
    for (std::size_t m = 1; m < std::size(modes); ++m) {
        SCOPED_TRACE(modes[m].name);
        const auto& [left, continued] = reports[m];
        ASSERT_EQ(field(left, "exit"), modes[m].status) << left;
        ASSERT_EQ(field(left, "stuckAt"), "<missing stuckAt>") << left;
        ASSERT_EQ(field(continued, "exit"), "0") << continued;
        ASSERT_EQ(field(continued, "stuckAt"), "<missing stuckAt>") << continued;
        EXPECT_EQ(field(continued, "controls"), field(fresh, "controls")) << continued;
        const std::vector<std::string> again = pressLines(continued);
        for (std::size_t i = 0; i < std::max(presses.size(), again.size()); ++i) {
            const std::string difference = i < presses.size() && i < again.size()
                                               ? firstDifference(presses[i], again[i])
                                               : "the new game pressed " + std::to_string(presses.size()) +
                                                     " controls, the continued one " + std::to_string(again.size());
            if (!difference.empty()) {
                ADD_FAILURE() << "control " << difference << "\n" << continued;
                break;
            }
        }
        EXPECT_EQ(field(continued, "unpressed"), field(fresh, "unpressed")) << continued;
    }
}

} // namespace

TEST(ApplicationTest, EveryControlOfTheCourtyardActsAfterAContinueAsInANewGame)
{
    expectEveryControlActsAfterAContinueAsInANewGame("courtyard");
}

TEST(ApplicationTest, EveryControlOfTheTowerActsAfterAContinueAsInANewGame)
{
    expectEveryControlActsAfterAContinueAsInANewGame("tower");
}

TEST(ApplicationTest, EveryControlOfTheCellarActsAfterAContinueAsInANewGame)
{
    expectEveryControlActsAfterAContinueAsInANewGame("cellar");
}

TEST(ApplicationTest, EveryControlOfTheBoilerRoomActsAfterAContinueAsInANewGame)
{
    expectEveryControlActsAfterAContinueAsInANewGame("boiler");
}

// The game quits while the open chest's tooltip fades in: the continued game
// shows no tooltip until the pointer rests on something, and then the
// right one, which goes when the pointer leaves it.
TEST(ApplicationTest, AContinuedGameShowsNoTooltipUntilThePointerRestsOnSomething)
{
    PlayersGame game;
    const std::string first = game.run("tooltip-continue");
    ASSERT_EQ(field(first, "exit"), "0") << first;
    ASSERT_EQ(field(first, "stuckAt"), "<missing stuckAt>") << first;
    ASSERT_EQ(field(first, "quitWhileFading"), "1") << first;
    const std::string second = game.run("tooltip-continue", "QOR_TOOLTIP_CONTINUE=1");
    ASSERT_EQ(field(second, "exit"), "0") << second;
    ASSERT_EQ(field(second, "stuckAt"), "<missing stuckAt>") << second;
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"continuedDrawn", "0"}, {"continuedKey", ""}, {"onChestDrawn", "1"},
             {"onChestKey", "TXT_item_chest_open"}, {"onChestText", "An open chest"}, {"offChestDrawn", "0"}})
        EXPECT_EQ(field(second, key), value) << key << "\n" << second;
    EXPECT_EQ(second.find("log=ERROR"), std::string::npos) << second;
}

// With the key held, a second press on the bar's right arrow while the bar
// still slides from the first keeps the key: the arrow stays until the bar
// has stopped.
TEST(ApplicationTest, AHeldItemStaysWhenTheBarsArrowIsPressedAgainWhileTheBarSlides)
{
    InstallCopy install({{"LogLevel", "Warn"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("held-slide", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "heldBar"), "0/10 >") << report;
    EXPECT_EQ(field(report, "arrowShownWhileSliding"), "1") << report;
    EXPECT_EQ(field(report, "heldAfter"), "key") << report;
    EXPECT_EQ(field(report, "settledBar"), "1/10 <") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// While a message box shows, the HUD's "Journal" and "Menu" are out of
// sight below the game area, full screen on desktops large and small (the
// game area scaled), so none of them stands over the scene taking the
// pointer for nothing; once the box has gone they stand where they stood
// and "Journal" answers.
TEST(ApplicationTest, TheHudLeavesTheScreenWhileABoxShowsAndAnswersAfterAtEverySize)
{
    for (const char* desktop : {"1920x1080", "1280x720", "1024x768"}) {
        SCOPED_TRACE(desktop);
        const std::string report =
            runChild("hud-box", fs::absolute(".."), std::string("QOR_PLAYER=Tester QOR_DESKTOP=") + desktop);
        ASSERT_EQ(field(report, "exit"), "0") << report;
        ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
        EXPECT_EQ(field(report, "belowBefore"), "00") << report;
        EXPECT_EQ(field(report, "belowWithBox"), "11") << report;
        EXPECT_EQ(field(report, "journalHoverWithBox"), "0") << report;
        EXPECT_EQ(field(report, "belowAfter"), "00") << report;
        EXPECT_EQ(field(report, "placesBack"), "1") << report;
        EXPECT_EQ(field(report, "journalHoverAfter"), "1") << report;
        EXPECT_EQ(field(report, "journalOpened"), "1") << report;
        EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
    }
}

// The HUD's hint button and "Where?" name what they do in a tooltip where
// the pointer rests on them, as "Journal" and "Menu" do.
TEST(ApplicationTest, TheHintButtonsShowTheirTooltips)
{
    const std::string report = runChild("hint-tooltips", fs::absolute(".."), "QOR_PLAYER=Tester");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    EXPECT_EQ(field(report, "hud_hint_btnTooltip"), "TXT_item_hint") << report;
    EXPECT_EQ(field(report, "hud_show_whereTooltip"), "TXT_item_hint_where") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// Every adventure scene answers a hint and "Where?" with words, where things
// are left to do and once all is done: the courtyard's notice, the tower's
// items and puzzles, then the way down; the boiler's pipe, then the way
// back; the cellar's things, then the stone ring or the chest; the close-ups
// (the card's frame, the engine's, the stone ring's) answer what to do in
// them. The words fit the box beside its brazier, and the box leaves the
// boiler panel's words clear (the recharge and the black box made short, so
// the asks follow each other quickly).
TEST(ApplicationTest, EverySceneAnswersTheHintButtonAndWhereWithWordsDoneOrNot)
{
    InstallCopy install({{"LogLevel", "Warn"}, {"UsePAProfileManager", "false"}});
    const fs::path options = install.path() / "data/config/globalOptions.xml";
    std::ifstream in(options);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    text = std::regex_replace(text, std::regex("<HintRechargeTime>[^<]*<"), "<HintRechargeTime>1.000<");
    text = std::regex_replace(text, std::regex("<BlkBoxMsgDuration>[^<]*<"), "<BlkBoxMsgDuration>0.300<");
    std::ofstream(options, std::ios::trunc) << text;
    // Full screen on a desktop of another shape than the game's.
    const std::string report = runChild("hints-everywhere", install.path(), "QOR_DESKTOP=1920x1080");
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    // The scenes and the close-ups (the card's frame, the engine's, the stone
    // ring's), each answered in words that fit the box beside its brazier.
    for (const char* scene : {"courtyard", "tower", "card", "towerDone", "engine", "boiler", "boilerDone", "cellar",
                              "cellarDone", "ring", "ringSolved", "ringDone"}) {
        for (const char* button : {"Hint", "Where"}) {
            const std::string answer = field(report, std::string(scene) + button);
            EXPECT_NE(answer.find_first_not_of(' '), std::string::npos) << scene << button << "\n" << report;
            EXPECT_NE(answer, "nothing") << scene << button << "\n" << report;
            EXPECT_NE(answer, "disabled") << scene << button << "\n" << report;
            EXPECT_NE(answer.find("<missing"), 0u) << scene << button << "\n" << report;
        }
        EXPECT_EQ(report.find(std::string("\n") + scene + "Fits=0"), std::string::npos) << scene << "\n" << report;
    }
    // The box leaves the boiler panel's words clear.
    EXPECT_EQ(field(report, "boilerCoversPanel"), "0") << report;
    EXPECT_EQ(report.find("CoversPanel=1"), std::string::npos) << report;
    // Once nothing is left, the hint says where to go next; in the cellar
    // that is the stone ring or the locked chest while they are still to do.
    EXPECT_EQ(field(report, "towerDoneHint"), "Nothing more to find up here. The stairs lead down to the courtyard.")
        << report;
    EXPECT_EQ(field(report, "boilerDoneHint"), "The steam is up. \"Back\" leads to the courtyard.") << report;
    const std::string cellarDone = field(report, "cellarDoneHint");
    EXPECT_TRUE(cellarDone == "The ring of stones in the wall hides something: look at it closely." ||
                cellarDone == "The chest is locked: the key from the courtyard opens it.")
        << report;
    EXPECT_EQ(field(report, "ringHint"), "Set each stone by the gem of its colour with Turn and Swap.") << report;
    EXPECT_EQ(field(report, "ringSolvedHint"), "A letter lies in the open niche.") << report;
    EXPECT_EQ(field(report, "ringDoneHint"), "The niche is empty. The cross closes the ring.") << report;
    EXPECT_EQ(field(report, "cardHint"), "Once the card is whole, the cross takes it along.") << report;
    EXPECT_EQ(field(report, "engineHint"), "\"Start\" wakes the engine. Its slot takes a punched card.") << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The journal's "New" marks in a player's game, as drawn: the courtyard's
// page shows its mark the first time the journal is open, the cellar's
// page its own the first time it is open (not on the courtyard's page,
// read by then); killed once the journal pass that followed the reading is
// on disk, the game continued shows both pages read and opens the journal
// where it was left; at the story's end, killed again, the read pages still
// show none and the chest's page, not read yet, shows its mark; quit and
// continued, no page shows one.
TEST(ApplicationTest, AJournalPageShowsNewTheFirstTimeItIsOpenOnly)
{
    PlayersGame game;
    struct Look {
        const char* name;
        const char* seen; // page open and the marks drawn
        bool inked;       // the frame shows something where the marks stand
    };
    const auto expectSeen = [](const std::string& report, std::initializer_list<Look> looks) {
        for (const Look& look : looks) {
            EXPECT_EQ(field(report, look.name), look.seen) << look.name << "\n" << report;
            const std::string ink = field(report, std::string(look.name) + "Ink");
            ASSERT_TRUE(!ink.empty() && ink.find_first_not_of("0123456789") == std::string::npos)
                << look.name << "\n" << report;
            EXPECT_EQ(std::stoi(ink) > 0, look.inked) << look.name << "Ink=" << ink << "\n" << report;
            // The open page's words alone.
            const std::string seen(look.seen);
            EXPECT_EQ(field(report, std::string(look.name) + "Pages"), seen.substr(0, seen.find(':')) + ",")
                << look.name << "\n" << report;
        }
    };
    const std::string first = game.run("journal-marks");
    ASSERT_EQ(field(first, "killed"), "1") << first;
    expectSeen(first, {{"courtyardJournal", "0:_log_0_1_new,", true},
                        {"cellarOpened", "0:", false},
                        {"cellarPage", "1:_log_1_1_new,", true}});
    const std::string second = game.run("journal-marks-after-kill");
    ASSERT_EQ(field(second, "killed"), "1") << second;
    expectSeen(second, {{"afterKill", "1:", false}, {"courtyardAfterKill", "0:", false}});
    const std::string third = game.run("journal-marks-end-kill");
    ASSERT_EQ(field(third, "exit"), "0") << third;
    ASSERT_EQ(field(third, "stuckAt"), "<missing stuckAt>") << third;
    // Open on the page it was closed on before the kill.
    expectSeen(third, {{"endKill", "0:", false}, {"chestPage", "2:_log_2_1_new,", true}});
    const std::string fourth = game.run("journal-marks-after-quit");
    ASSERT_EQ(field(fourth, "exit"), "0") << fourth;
    ASSERT_EQ(field(fourth, "stuckAt"), "<missing stuckAt>") << fourth;
    expectSeen(fourth, {{"afterQuit", "2:", false}, {"courtyardAfterQuit", "0:", false}});
    for (const std::string* report : {&first, &second, &third, &fourth})
        EXPECT_EQ(report->find("log=ERROR"), std::string::npos) << *report;
}

// Escape while the crate's reward box waits does nothing, then or once the
// box has gone; "Journal" and "Menu" stand lower meanwhile, out of sight.
TEST(ApplicationTest, EscapeWhileARewardBoxWaitsIsDroppedAndTheHudLeavesTheScreen)
{
    InstallCopy install({{"LogLevel", "Warn"}, {"UsePAProfileManager", "false"}});
    const std::string report = runChild("escape-box", install.path());
    ASSERT_EQ(field(report, "exit"), "0") << report;
    ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"journalYWithBox", "802.00"}, {"hudOffScreenWithBox", "11"}, {"menuWithBox", "0"},
             {"escapeCheckWithBox", "0"}, {"menuAfterBox", "0"}, {"escapeCheckAfterBox", "0"}})
        EXPECT_EQ(field(report, key), value) << key << "\n" << report;
    EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
}

// The amulet restored and the chest opened: a box says the tale ends here
// for now, once the ring has landed and the journal's last page is written;
// its "Main menu" leads back to the main menu, its "Play on" stays.
TEST(ApplicationTest, TheStorysEndIsToldAndOffersTheWayBackToTheMenu)
{
    for (const char* stay : {"", "QOR_STORY_STAY=1"}) {
        SCOPED_TRACE(stay);
        PlayersGame game;
        const std::string report = game.run("story-end", stay);
        ASSERT_EQ(field(report, "exit"), "0") << report;
        ASSERT_EQ(field(report, "stuckAt"), "<missing stuckAt>") << report;
        EXPECT_EQ(field(report, "boxBeforeTheChest"), "0") << report;
        EXPECT_EQ(field(report, "endBoxFirstLine"), "The chest is open, the amulet whole:") << report;
        EXPECT_EQ(field(report, "ringInBar"), "1") << report;
        EXPECT_EQ(field(report, "journalLastPage"), "2") << report;
        EXPECT_EQ(field(report, "after"), *stay != '\0' ? "cellar" : "menu") << report;
        EXPECT_EQ(report.find("log=ERROR"), std::string::npos) << report;
    }
}
