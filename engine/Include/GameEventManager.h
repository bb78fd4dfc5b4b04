#pragma once

namespace qor::pa {

class GameEventReceiver;

// Knows every game event by id and the edition context of the receivers
// being loaded. A seam until the game events join.
class GameEventManager {
public:
    // The receivers about to load belong to both editions ("SE_XQ" scenes).
    void setLoadingBothEditions(bool both) { mLoadingBothEditions = both; }
    bool isLoadingBothEditions() const { return mLoadingBothEditions; }
    // The receivers about to load belong to the extended edition.
    void setLoadingExtended(bool extended) { mLoadingExtended = extended; }
    bool isLoadingExtended() const { return mLoadingExtended; }
    void setExtended(bool extended) { mExtended = extended; }
    bool isExtended() const { return mExtended; }
    GameEventReceiver* getReceiver(int) const { return nullptr; }

private:
    bool mLoadingBothEditions = false;
    bool mLoadingExtended = false;
    bool mExtended = false;
};

} // namespace qor::pa
