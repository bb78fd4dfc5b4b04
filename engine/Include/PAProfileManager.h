#pragma once

namespace qor::pa {

// The player's profile as the adventure layer sees it; a seam until profiles
// join: hard mode and the saved game are plain flags.
class PAProfile {
public:
    bool isHardMode() const { return mHardMode; }
    bool hasSavedGame() const { return mHasSavedGame; }

    bool mHardMode = false;
    bool mHasSavedGame = false;
};

// The profiles; a seam until profiles join: at most one current profile,
// set by whoever owns it.
class PAProfileManager {
public:
    static PAProfileManager* instance()
    {
        static PAProfileManager manager;
        return &manager;
    }
    PAProfile* getCurrentProfile() const { return mCurrentProfile; }
    void setCurrentProfile(PAProfile* profile) { mCurrentProfile = profile; }

private:
    PAProfile* mCurrentProfile = nullptr; // not owned
};

} // namespace qor::pa
