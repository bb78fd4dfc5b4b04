#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor {

class Profile;

// The player profiles in the per-user save folder: their table, and the
// settings ("light"), full-save ("heavy") and journal ("medium") files of
// each. Every file is the header text, a blank and the checksum (when a
// header is set and checksums are on), then the "profile" document printed
// compactly; files are replaced atomically through the data repository.
//
// A file that fails its read is never deleted: it is renamed aside under a
// name no reader matches ("corrupt_<time>_<name>") and reported. Only the
// player's own deletions remove files. A settings file that fails is the
// only file of its player set aside: the player stays, with its saved games
// and the settings reset (see loadAllProfiles). Main thread, except saveMediumData
// from the save writer: every public operation takes the profile lock, and
// lockProfiles() holds it across several (the writer reads the current
// profile's settings and saved games only under it).
class ProfileManager {
public:
    using ProfileFactory = Profile* (*)();

    // Bit of getDroppedProfiles(): a profile's settings were set aside at
    // start-up and reset.
    static constexpr std::uint32_t kSettingsReset = 1u;

    // Made on first use. Unlike the other managers, a call after
    // destroyInstance makes a new, empty manager: tests start each case
    // afresh. The application manager destroys it once, in its teardown.
    static ProfileManager* instance();
    static void destroyInstance();
    static Profile* createBaseProfile();

    virtual ~ProfileManager();
    // Stores the settings and builds the table from the folder's settings
    // files; ids of new profiles come after every id any profile file uses.
    // A folder not made yet holds no profile; one that exists but can't be
    // listed fails (initFailure() says why), since saving there would
    // overwrite profiles it could not see.
    virtual bool init(const char* saveFolder, const char* lightPrefix, const char* mediumPrefix,
                      const char* heavyPrefix, ProfileFactory factory, const char* headerText, bool useChecksum);

    // The file of the save folder was written with this build's header (the
    // text before its document, less the checksum when checksums are on).
    // A header that differs is no reason to drop a file: reads take it.
    bool headerMatches(const char* fileName);
    Profile* createProfile(std::uint32_t* outId);
    // The profile with its settings read (a failed read leaves them unread).
    Profile* getProfile(std::uint32_t id);
    Profile* getCurrentProfile() const;
    // Main thread only: the current profile without the profile lock, which
    // the journal writer holds through a write. Only the main thread changes
    // which profile is current.
    Profile* peekCurrentProfile() const { return mCurrentProfile; }
    void setCurrentProfile(Profile* profile)
    {
        std::lock_guard<std::recursive_mutex> guard(mMutex);
        mCurrentProfile = profile;
    }
    // Held, the profile files and the profiles' in-memory saved games and
    // settings are this thread's alone. Recursive.
    std::unique_lock<std::recursive_mutex> lockProfiles() const { return std::unique_lock<std::recursive_mutex>(mMutex); }
    // Reads every profile's settings. A profile whose settings can't be
    // read keeps its place, its full saves and journals: only its settings
    // file is set aside, and it goes on with the settings a new profile
    // has, named as a readable full save of it names it (empty when none
    // does). Its settings are in memory, not yet on disk: the caller adds
    // what it knows and writes them (saveLightData), or the next start
    // would not find the player. getResetProfiles() lists them.
    std::uint32_t loadAllProfiles();
    bool saveDirtyProfiles();
    bool loadLightData(Profile* profile);
    bool saveLightData(Profile* profile);
    // A full save names the slot's journals whose records the game in
    // memory holds (those its load replayed and those written since, see
    // holdReadJournals); reading it deletes those still there, as the save
    // would have, and they are never replayed over it.
    bool loadHeavyData(Profile* profile, const char* suffix);
    bool saveHeavyData(Profile* profile, const char* suffix);
    // Reads the slot's journals in order up to the first that fails its read
    // (false then), which stays where it is with those after it.
    bool loadMediumData(Profile* profile, const char* suffix);
    // Numbered after every journal of the slot on disk or named by its full
    // save, so no name means two things. Held by the game in memory.
    bool saveMediumData(Profile* profile, const char* suffix);
    // The game in memory now holds what the slot's full save and the
    // journals the last loadMediumData read hold (a load applied them).
    void holdReadJournals(Profile* profile, const char* suffix);
    // After a loadMediumData that failed: the journals it did not read (the
    // unreadable one and those after it, whose changes build on it) are
    // renamed aside before anything after them is replayed or a full save is
    // written; true when none is left under its name.
    bool setAsideUnreadJournals(Profile* profile, const char* suffix);
    // After a full save: the journals it names go (renamed aside with
    // `setAside`, else deleted), and the slot's other journals, whose records
    // it does not hold, are renamed aside, never deleted unread; true when
    // none is left under its name.
    bool retireJournals(Profile* profile, const char* suffix, bool setAside);
    bool deleteProfile(Profile* profile);
    bool deleteMediumData(Profile* profile, const char* suffix);
    bool deleteHeavyData(Profile* profile, const char* suffix);
    // Renames the full save of the slot aside (a failed read), forgetting
    // the profile's copy; true when nothing is left under the old name.
    bool setAsideHeavyData(Profile* profile, const char* suffix);
    bool setAsideMediumData(Profile* profile, const char* suffix);
    // Renames another file of the save folder that fails its read aside, as
    // the profile files are; true when nothing is left under the old name.
    bool setAsideUnreadable(const std::string& fileName);

    const std::map<std::uint32_t, Profile*>& getProfiles() const { return mProfiles; }
    std::uint32_t getDroppedProfiles() const { return mDroppedProfiles; }
    // The profiles whose settings loadAllProfiles reset, in ascending id.
    const std::vector<std::uint32_t>& getResetProfiles() const { return mResetProfiles; }
    // The slot's journal files on disk, in the order of their numbers.
    std::vector<std::string> listJournals(std::uint32_t id, const char* suffix) const;
    std::uint32_t getNextId() const { return mNextId; }
    const std::string& getSaveFolder() const { return mSaveFolder; }
    bool isInitialized() const { return mInitialized; }
    const std::string& initFailure() const { return mInitFailure; }
    // The names files were given when set aside, in this run.
    const std::vector<std::string>& getSetAsideFiles() const { return mSetAsideFiles; }

    std::string lightFileName(std::uint32_t id) const;
    std::string heavyFileName(std::uint32_t id, const char* suffix) const;
    std::string mediumFileName(std::uint32_t id, const char* suffix, std::int32_t counter) const;
    // The prefix every journal of the profile and slot starts with.
    std::string mediumFilePrefix(std::uint32_t id, const char* suffix) const;
    // The name a file is renamed to when set aside at `time`.
    static std::string setAsideName(const std::string& fileName, std::int64_t time);

private:
    ProfileManager() = default;

    mutable std::recursive_mutex mMutex;
    friend class ProfileManagerAccess;

    using ReadStep = std::function<void(const TiXmlElement*)>;
    using WriteStep = std::function<void(TiXmlElement*)>;
    bool readProfileFile(const std::string& fileName, const ReadStep& step);
    bool writeProfileFile(const std::string& fileName, const WriteStep& step);
    // The folder's files; none when it can't be listed (not made yet).
    // With `unreadable`, a folder that exists but can't be listed says why.
    void listFolder(std::list<std::string>& names, std::string* unreadable = nullptr) const;
    bool deleteIfExists(const std::string& fileName);
    bool deleteFilesStartingWith(const std::string& prefix);
    // True when no file of that name is left; `what` names the file in the
    // line that tells it.
    bool setAsideFile(const std::string& fileName, const char* what = "Unreadable profile file");
    bool setAsideFilesStartingWith(const std::string& prefix);
    // A profile whose settings can't be read: those files go aside, the
    // profile stays with reset settings.
    void resetSettings(Profile* profile);
    // The name a full save of the profile holds; empty when none does.
    std::string nameInFullSaves(std::uint32_t id);
    // Deletes the journals a full save just read names as folded into it:
    // a full save that stopped before deleting them is finished.
    void deleteFoldedJournals(const std::string& heavyName, std::uint32_t id, const char* suffix);
    // The id a profile file of any kind is named after; 0 for other files.
    std::uint32_t idOfProfileFile(const std::string& name) const;
    std::uint32_t idOfSettingsFile(const std::string& name) const;

    ProfileFactory mFactory = &createBaseProfile;
    std::map<std::uint32_t, Profile*> mProfiles; // owned
    Profile* mCurrentProfile = nullptr;
    bool mInitialized = false;
    std::uint32_t mNextId = 1;
    std::string mLightPrefix;
    std::string mMediumPrefix;
    std::string mHeavyPrefix;
    std::string mSaveFolder;
    std::string mInitFailure;
    std::string mHeaderText;
    bool mUseChecksum = false;
    bool mUncheckedLogged = false; // a file without a checksum was read

    std::uint32_t mDroppedProfiles = 0;
    std::vector<std::uint32_t> mResetProfiles;
    std::vector<std::string> mSetAsideFiles;
    // Per full save file read or written in this run: the journals it names
    // as folded into it. They are never replayed over it, and no new journal
    // takes their names while it names them.
    std::map<std::string, std::set<std::string>> mFoldedJournals;
    // Per full save file: the slot's journals whose records the game in
    // memory holds, and those the last loadMediumData read.
    std::map<std::string, std::set<std::string>> mHeldJournals;
    std::map<std::string, std::set<std::string>> mReadJournals;
    // The slot's journals forgotten: deleted, set aside or folded.
    void forgetJournals(const std::string& heavyName);
};

} // namespace qor
