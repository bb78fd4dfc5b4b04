// "ActionSetDesktopBackground" saves the picture for the player instead of
// changing the desktop: in the pictures folder the user's directories name,
// else in the per-user data folder, always under a new name, never through a
// link, and the path is kept as the callback's result.

#include "AdventureFixture.h"
#include "CallbackManager.h"
#include "EngineCallbacks.h"
#include "LogManager.h"
#include "RollerBufferAppender.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

using namespace qor;
namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool logged(const std::string& text)
{
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Sets an environment variable for the test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* mName;
    std::optional<std::string> mOld;
};

class DesktopPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.write();
        pa::registerEngineCallbacks();
        home = fs::path(files.files.path("home"));
        fs::create_directories(home / ".config");
        dataHome.emplace("XDG_DATA_HOME", (home / ".local/share").string()); // never the runner's own
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        AdventureFiles::clear();
    }
    // The user's directories name `pictures` (relative to home) as the
    // pictures folder; an empty name leaves it unset.
    void namePictures(const std::string& pictures)
    {
        std::ofstream dirs(home / ".config" / "user-dirs.dirs");
        if (!pictures.empty())
            dirs << "XDG_PICTURES_DIR=\"$HOME/" << pictures << "\"\n";
    }
    std::string call(const char* texture)
    {
        CallbackManager::instance()->callCallback(texture, "ActionSetDesktopBackground");
        return pa::lastDesktopPicture();
    }

    AdventureFiles files;
    fs::path home;
    std::optional<ScopedEnv> dataHome;
};

// Where the picture goes, by what the user's directories say.
TEST_F(DesktopPictureTest, ThePictureIsSavedInThePicturesFolderOrElseThePerUserDataFolder)
{
    const struct {
        const char* pictures; // as the user's directories name it; "" none
        bool makeIt;          // whether that folder exists
        const char* expected; // relative to home
    } cases[] = {
        {"Bilder", true, "Bilder"},
        {"", false, ".local/share/Varnhold/Pictures"}, // the answer is the home folder itself
        {"Gone", false, ".local/share/Varnhold/Pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        ScopedEnv homeVar("HOME", home.string());
        ScopedEnv config("XDG_CONFIG_HOME", (home / ".config").string());
        ScopedEnv data("XDG_DATA_HOME", (home / ".local/share").string());
        namePictures(c.pictures);
        if (c.makeIt)
            fs::create_directories(home / c.pictures);
        const std::string path = call("TEX_grid");
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(fs::path(path).parent_path(), home / c.expected);
        EXPECT_EQ(fs::path(path).extension(), ".png");
        EXPECT_EQ(bytesOf(path), bytesOf(files.files.path("grid.png")));
        EXPECT_TRUE(logged("the picture is saved as " + path));
        fs::remove_all(home / ".local");
    }
}

// A second save gets a new name; a link planted at the next name is neither
// followed nor replaced.
TEST_F(DesktopPictureTest, EverySaveGetsANewFileAndNeverFollowsALink)
{
    ScopedEnv homeVar("HOME", home.string());
    ScopedEnv config("XDG_CONFIG_HOME", (home / ".config").string());
    namePictures("Pictures");
    fs::create_directories(home / "Pictures");
    const fs::path victim = home / "victim.txt";
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, home / "Pictures" / "TEX_grid-2.png");

    const std::string first = call("TEX_grid");
    std::ofstream(first, std::ios::app) << "edited";
    const std::string second = call("TEX_grid");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(second).filename(), "TEX_grid-3.png");
    EXPECT_EQ(bytesOf(first), bytesOf(files.files.path("grid.png")) + "edited");
    EXPECT_EQ(bytesOf(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(home / "Pictures" / "TEX_grid-2.png"));
}

// Nothing to save: logged, the result is empty, no file appears anywhere.
TEST_F(DesktopPictureTest, AnUnknownTextureIsLoggedAndSavesNothing)
{
    ScopedEnv homeVar("HOME", home.string());
    ScopedEnv config("XDG_CONFIG_HOME", (home / ".config").string());
    namePictures("Pictures");
    fs::create_directories(home / "Pictures");
    ASSERT_FALSE(call("TEX_grid").empty());
    fs::remove_all(home / "Pictures");
    fs::create_directories(home / "Pictures");
    for (const char* texture : {"TEX_nothing", "", "../../etc"}) {
        SCOPED_TRACE(texture);
        LogManager::instance()->getBufferAppender()->clear();
        EXPECT_EQ(call(texture), "");
        EXPECT_TRUE(logged("nothing is saved"));
    }
    CallbackManager::instance()->callCallback(nullptr, "ActionSetDesktopBackground");
    EXPECT_TRUE(fs::is_empty(home / "Pictures"));
}

} // namespace
