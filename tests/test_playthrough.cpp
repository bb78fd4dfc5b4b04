// The recorded playthrough of the sample (tests/fixtures/playthrough/)
// replayed on the real game binary offscreen, as a player's run: a new
// player typed in, the courtyard, the tower, the lever, the cellar and the
// chest, then out through the menus. The game must end by itself with
// status 0, leave the saved game the recording left, and draw the same
// pictures at the recorded frames.
//
// When the sample changes on purpose (its data, its menus, what a click
// does), run tools/record_playthrough.sh and commit what it writes to
// tests/fixtures/playthrough/. The frame checksums are exact: they hold for
// the Mesa (llvmpipe) they were recorded with (Debian 12's 22.3.6, as CI
// has it); on another Mesa the frames must be looked at and recorded again
// there.

#include "InstallFixture.h"
#include "ProgramRun.h"
#include "StringHelpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::absolute("fixtures/playthrough");

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ProgramRun runIn(const fs::path& folder, const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env)
{
    return runProgram(folder, argv, {env.begin(), env.end()});
}

// The frames the expected checksums name: the first word of each line.
std::string framesOf(const std::string& checksums)
{
    std::string frames;
    std::istringstream lines(checksums);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty())
            appendWord(frames, line.substr(0, line.find(' ')));
    return frames;
}

// A copy of the bundled install that replays the record, checking the
// frames named, in a per-user folder of its own.
class Replay {
public:
    explicit Replay(const std::string& frames)
    {
        fs::copy(fs::absolute("../data"), mInstall.path() / "data", fs::copy_options::recursive);
        fs::copy_file(kFixtures / "playthrough.rec", mInstall.path() / "playthrough.rec");
        const fs::path config = mInstall.path() / "data/config/applicationConfig.xml";
        std::string text = readFile(config);
        text = std::regex_replace(text, std::regex("<PlaybackGame>[^<]*</PlaybackGame>"),
                                  "<PlaybackGame>true</PlaybackGame>");
        text = std::regex_replace(text, std::regex("<PlaybackFilename>[^<]*</PlaybackFilename>"),
                                  "<PlaybackFilename>playthrough.rec</PlaybackFilename>");
        text = std::regex_replace(text, std::regex("</ApplicationConfig>"),
                                  "<PlaybackChecksumFrames>" + frames +
                                      "</PlaybackChecksumFrames>\n<PlaybackChecksumFilename>frames.txt"
                                      "</PlaybackChecksumFilename>\n</ApplicationConfig>");
        std::ofstream(config) << text;
    }
    ProgramRun game() const { return runIn(mInstall.path(), {QOR_GAME_BINARY}, environment()); }
    ProgramRun savedGame() const
    {
        return runIn(mInstall.path(), {QOR_APPLICATION_CHILD, "saved-game", mInstall.path().string()}, environment());
    }
    std::string checksums() const { return readFile(mInstall.path() / "frames.txt"); }

private:
    std::map<std::string, std::string> environment() const
    {
        return {{"SDL_VIDEODRIVER", "offscreen"},
                {"ALSOFT_DRIVERS", "null"},
                {"XDG_DATA_HOME", mUserData.path().string()}};
    }
    TempFolder mInstall;
    TempFolder mUserData;
};

TEST(PlaythroughTest, TheRecordedPlaythroughReplaysToTheSameSavedGameAndFrames)
{
    const std::string expectedFrames = readFile(kFixtures / "frames.txt");
    const std::string expectedGame = readFile(kFixtures / "saved_game.txt");
    ASSERT_FALSE(expectedFrames.empty());
    ASSERT_FALSE(expectedGame.empty());
    ASSERT_TRUE(fs::exists(kFixtures / "playthrough.rec"));

    const Replay replay(framesOf(expectedFrames));
    // The record ends with the menus' "Quit": the game ends by itself.
    const ProgramRun game = replay.game();
    ASSERT_EQ(game.status, 0) << game.err;
    // The player's name was typed: it comes back with the keys.
    const ProgramRun saved = replay.savedGame();
    ASSERT_EQ(saved.status, 0);
    EXPECT_EQ(saved.out, expectedGame);
    EXPECT_EQ(replay.checksums(), expectedFrames);
}

// A word that is no frame number is logged and left out; a frame the replay
// never draws (past its end) is listed as such.
TEST(PlaythroughTest, ABadFrameNumberIsLoggedAndAFrameNeverDrawnIsListedAsNone)
{
    const std::string expectedFrames = readFile(kFixtures / "frames.txt");
    const std::string first = expectedFrames.substr(0, expectedFrames.find('\n') + 1);
    ASSERT_FALSE(first.empty());
    const Replay replay(first.substr(0, first.find(' ')) + " seven 99999999");
    const ProgramRun game = replay.game();
    ASSERT_EQ(game.status, 0) << game.err;
    EXPECT_NE(game.err.find("PlaybackChecksumFrames needs frame numbers"), std::string::npos) << game.err;
    EXPECT_EQ(replay.checksums(), first + "99999999 none\n");
}

} // namespace
