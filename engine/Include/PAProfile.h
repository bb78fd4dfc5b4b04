#pragma once

#include "Profile.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace qor::pa {

// The game's profile: the player's settings, free string properties (the
// "extra-fields" element, which also carries the saved-game markers) and, in
// memory only, the saved game of the current slot: the full save, the newest
// journal's and the list of journal files read. Each is kept in a document
// of its own named after the file it was read from, so a value refused in
// it is logged with that file's name.
class PAProfile : public qor::Profile {
public:
    // Defaults, then the "PuzzleAdventure" options that replace them.
    PAProfile();
    ~PAProfile() override;

    void load(const TiXmlElement* element) override;
    void save(TiXmlElement* element) const override;
    void setMediumData(const TiXmlElement* root) override;
    void writeMediumData(TiXmlElement* root) override;
    void addJournalSave(const TiXmlElement* root) override;
    void setHeavyData(const TiXmlElement* root) override;
    void writeHeavyData(TiXmlElement* root) override;
    void clearHeavyData() override;
    void clearMediumData() override;

    virtual void clearJournalSaves();
    virtual bool hasSavedGame() const;
    virtual bool isExtendedEdition() const { return mExtendedEdition; }
    virtual void setExtendedEdition(bool extended) { mExtendedEdition = extended; }
    // "_XQ" in the extended edition, else empty.
    virtual const char* getEditionSuffix() const;
    virtual float getMusicVolume() const { return mMusicVolume; }
    virtual void setMusicVolume(float volume) { mMusicVolume = volume; }
    virtual float getSfxVolume() const { return mSfxVolume; }
    virtual void setSfxVolume(float volume) { mSfxVolume = volume; }
    virtual float getVoVolume() const { return mVoVolume; }
    virtual void setVoVolume(float volume) { mVoVolume = volume; }
    virtual bool isHardMode() const { return mHardMode; }
    virtual void setHardMode(bool on) { mHardMode = on; }
    virtual bool isCustomCursor() const { return mCustomCursor; }
    virtual void setCustomCursor(bool on) { mCustomCursor = on; }
    virtual bool isFullscreen() const { return mFullscreen; }
    virtual void setFullscreen(bool on) { mFullscreen = on; }
    virtual bool isSfxMuted() const { return mSfxMuted; }
    virtual void setSfxMuted(bool on) { mSfxMuted = on; }
    virtual bool isMusicMuted() const { return mMusicMuted; }
    virtual void setMusicMuted(bool on) { mMusicMuted = on; }
    virtual bool isVoMuted() const { return mVoMuted; }
    virtual void setVoMuted(bool on) { mVoMuted = on; }
    virtual bool isParticlesEnabled() const { return mParticlesEnabled; }
    virtual void setParticlesEnabled(bool on) { mParticlesEnabled = on; }
    // Still owned by the profile; null when there is none.
    virtual TiXmlElement* getHeavySaveGame() const;
    // Takes the element (made in this run: from no file); sets heavy data loaded.
    virtual void setHeavySaveGame(std::unique_ptr<TiXmlElement> saveGame);
    virtual TiXmlElement* getMediumSaveGame() const;
    virtual void setMediumSaveGame(std::unique_ptr<TiXmlElement> saveGame);
    virtual std::int32_t getNumberSaves() const { return mNumberSaves; }
    virtual void setNumberSaves(std::int32_t saves) { mNumberSaves = saves; }
    // An updated key moves to the end of the list.
    virtual void setProperty(const char* key, const char* value);
    // A copy taken under the profile lock (the journal writer sets markers
    // from its thread); empty when the key is absent or its value empty.
    virtual std::string getProperty(const char* key) const;

    // The journal files read, oldest first (still owned by the profile).
    std::vector<TiXmlElement*> getJournalSaves() const;

private:
    float mMusicVolume = 1.0f;
    float mSfxVolume = 1.0f;
    float mVoVolume = 1.0f;
    bool mCustomCursor = true;
    bool mFullscreen = true;
    bool mSfxMuted = false;
    bool mMusicMuted = false;
    bool mVoMuted = false;
    bool mHardMode = false;
    bool mParticlesEnabled = true;
    std::int32_t mNumberSaves = 0;
    bool mExtendedEdition = false;
    std::unique_ptr<TiXmlElement> mExtraFields;
    // Each holds its saved game (or journal root) as its only element.
    std::unique_ptr<TiXmlDocument> mHeavySaveGame;
    std::unique_ptr<TiXmlDocument> mMediumSaveGame;
    std::vector<std::unique_ptr<TiXmlDocument>> mJournalSaves;
};

// The profile factory handed to the profile manager.
qor::Profile* createPAProfile();

// Writes the profile's heavy saved game, compact, to the file of the resource
// "heavy_profile_template"; false (nothing written) when it has none.
bool writeSaveTemplate(const PAProfile* profile);

} // namespace qor::pa
