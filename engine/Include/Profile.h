#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TiXmlElement;

namespace qor {

// A player profile as the profile manager keeps it: an id, a name and the
// flags that say which of its files are read and written. The hooks at the
// end let a concrete profile keep its settings and saved games; the base
// keeps nothing but the name.
class Profile {
public:
    Profile() = default;
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    virtual void setId(std::uint32_t id) { mId = id; }
    virtual void setLightDataLoaded(bool loaded) { mLightDataLoaded = loaded; }
    virtual void setLightDataSaved(bool saved) { mLightDataSaved = saved; }
    virtual void setHeavyDataLoaded(bool loaded) { mHeavyDataLoaded = loaded; }
    virtual void setHeavyDataSaved(bool saved) { mHeavyDataSaved = saved; }
    virtual ~Profile();
    virtual std::uint32_t getId() const { return mId; }
    // The number of the next journal file; starts at 0 in every run and is
    // never stored.
    virtual std::int32_t getSaveCounter() const { return mSaveCounter; }
    // The profile manager moves it past journal names still in use.
    void setSaveCounter(std::int32_t counter) { mSaveCounter = counter; }
    virtual bool isLightDataLoaded() const { return mLightDataLoaded; }
    virtual bool isLightDataSaved() const { return mLightDataSaved; }
    virtual bool isHeavyDataLoaded() const { return mHeavyDataLoaded; }
    virtual bool isHeavyDataSaved() const { return mHeavyDataSaved; }
    virtual const char* getName() const { return mName.c_str(); }
    virtual void setName(const char* name) { mName = name != nullptr ? name : ""; }

    // The settings file's "profile" element.
    virtual void load(const TiXmlElement* element);
    virtual void save(TiXmlElement* element) const;
    // A journal file's "profile" root, read or to be written.
    virtual void setMediumData(const TiXmlElement* root);
    virtual void writeMediumData(TiXmlElement* root);
    // A journal file's "profile" root, as read (the profile keeps a copy).
    virtual void addJournalSave(const TiXmlElement* root);
    // A full save file's "profile" root (null: drop the saved game).
    virtual void setHeavyData(const TiXmlElement* root);
    virtual void writeHeavyData(TiXmlElement* root);
    virtual void clearHeavyData();
    virtual void clearMediumData();

protected:
    std::uint32_t mId = 0; // 0: no id; saving and deleting refuse it
    std::int32_t mSaveCounter = 0;
    bool mLightDataLoaded = false;
    bool mHeavyDataLoaded = false;
    bool mLightDataSaved = false;
    bool mHeavyDataSaved = false;
    std::string mName;
};

} // namespace qor
