#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qor::pa {

class PAProfile;

// The adventure layer's front to the profiles: sets up the profile manager
// with the game's folders, prefixes and profile class, checks at start-up
// that every saved game reads (setting aside those that don't), keeps the
// current profile across runs in "profilesInfo.xml" and serves the profile
// menu. Profiles are addressed by position in ascending id. Main thread.
//
// A player whose settings file can't be read keeps the saved games: the
// settings start again from the defaults, with the player's name as a full
// save or "profilesInfo.xml" (which lists the players' names too) holds it,
// else "Player <id>", and with the marks of the saved games on disk.
class PAProfileManager {
public:
    // mCorruptionFlags: a player's settings file, or a saved game, was set
    // aside at start (the player stays, with the settings reset).
    static constexpr std::uint32_t kSettingsReset = 1u;
    static constexpr std::uint32_t kSavedGameDiscarded = 2u;

    static PAProfileManager* instance();
    static void destroyInstance();
    virtual ~PAProfileManager();

    bool init(const char* saveFolder, const char* debugFolder, const char* headerText, bool useChecksum);
    void checkSavedGames();
    bool loadProfilesInfo();
    bool saveProfilesInfo();
    bool save();
    // Null before init (no profile system) and while there is no profile.
    PAProfile* getCurrentProfile() const;
    int getCurrentProfileIndex();
    int getProfileCount() const;
    PAProfile* getProfileByIndex(int position);
    // Writes the settings of the profile left, makes the one at the position
    // current and stores that choice in "profilesInfo.xml" at once.
    PAProfile* selectProfileByIndex(int position);
    PAProfile* findProfileByName(const char* name);
    // Null when the new profile's files could not be written (the profile is
    // then dropped again and the previous one stays current).
    PAProfile* createProfile(const char* name);
    void deleteProfile(int position);
    // Deletes the slot's full save and marks the slot empty in the settings
    // file; false (logged) when the file stays, whose slot keeps its mark.
    bool deleteSavedGame(PAProfile* profile, const char* suffix);
    // Hands the current profile's options to the engine: the sound types'
    // volumes (a mute is volume 0, the stored volume kept), the sprite
    // cursors and the window mode. Called whenever a profile becomes current;
    // the options callbacks call it after changing them.
    void applyCurrentProfileSettings();
    std::vector<std::string> getBrokenProfileNames() const { return mBrokenProfileNames; }
    void clearBrokenProfileNames() { mBrokenProfileNames.clear(); }

    const std::string& getSaveFolder() const { return mSaveFolder; }
    const std::string& getDebugFolder() const { return mDebugFolder; }
    bool isInitialized() const { return mInitialized; }

    std::uint32_t mCorruptionFlags = 0;

private:
    PAProfileManager() = default;
    // The players whose settings the engine reset: named, marked with the
    // saved games on disk, and written.
    void completeResetProfiles();

    std::string mSaveFolder;
    std::string mDebugFolder;
    std::vector<std::string> mBrokenProfileNames;
    bool mInitialized = false;
};

} // namespace qor::pa
