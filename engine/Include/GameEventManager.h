#pragma once

#include <cstdint>
#include <map>
#include <string>

class TiXmlElement;

namespace qor::pa {

class GameEventReceiver;

// Numbers the receivers as the definition loads, so saved receiver states
// find their receivers again. Two numberings: the standard edition's (main)
// and the extended one's; a receiver of a scene of both editions is in both.
// Lookups use the map of the running edition. The saved section carries the
// numbering's basis, and a save made under another basis is refused rather
// than restored into the wrong receivers. Main thread.
class GameEventManager {
public:
    std::int32_t addReceiver(GameEventReceiver* receiver);
    // In the running edition's map; null for an unknown id and while a
    // refused save is being restored.
    GameEventReceiver* getReceiver(std::int32_t id) const;
    // The id the receiver is saved under: its id in the running edition's map.
    std::int32_t savedIdOf(const GameEventReceiver* receiver) const;

    // The receivers about to load belong to both editions ("SE_XQ" scenes).
    void setLoadingBothEditions(bool both) { mShared = both; }
    bool isLoadingBothEditions() const { return mShared; }
    // The receivers about to load belong to the extended edition.
    void setLoadingExtended(bool extended) { mLoadingExtended = extended; }
    bool isLoadingExtended() const { return mLoadingExtended; }
    // The running edition.
    void setExtended(bool extended) { mExtended = extended; }
    bool isExtended() const { return mExtended; }

    // The receiver counts and a fingerprint of the receivers' classes in
    // numbering order, per numbering: any change to the definition's
    // receivers changes it.
    std::string numberingBasis() const;

    void notifyGameLoaded();
    // Names the element "gameEventManager" and writes the basis.
    void save(TiXmlElement* element) const;
    // Checks a saved section's basis; false (logged) refuses the saved
    // receiver states until a matching section is loaded. A section without
    // a basis, or none, refuses nothing.
    bool load(const TiXmlElement* element);
    bool isRestoreRefused() const { return mRestoreRefused; }

    std::size_t mainCount() const { return mMain.size(); }
    std::size_t extendedCount() const { return mExtendedMap.size(); }

private:
    const std::map<std::int32_t, GameEventReceiver*>& currentMap() const
    {
        return mExtended ? mExtendedMap : mMain;
    }

    std::map<std::int32_t, GameEventReceiver*> mMain;
    std::map<std::int32_t, GameEventReceiver*> mExtendedMap;
    std::int32_t mNextMainId = 0;
    std::int32_t mNextExtendedId = 0;
    bool mLoadingExtended = false;
    bool mShared = false;
    bool mExtended = false;
    bool mRestoreRefused = false;
    std::uint32_t mMainFingerprint = 5381;
    std::uint32_t mExtendedFingerprint = 5381;
};

} // namespace qor::pa
