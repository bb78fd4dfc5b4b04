#pragma once

#include "ManagerInstance.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qor {

class GraphicObject;

// Records, between two saves, which top-level graphic objects changed (lock
// 2024) and which objects left which scene (lock 2025); its enabled switch
// is set under lock 8888. Graphic objects report every saved property
// change, so the common report (saving off, or the object's record already there) takes no
// lock at all: the enabled flag is atomic and every object carries a stamp
// of the generation in which its record was last known to exist.
class SavingManager {
public:
    using ChangedRecords = std::map<std::string, GraphicObject*>;

    static SavingManager* instance();
    static void destroyInstance();

    bool isSavingEnabled() const { return mSavingEnabled.load(std::memory_order_acquire); }
    void setSavingEnabled(bool enabled);
    void markObjectChanged(GraphicObject* object);
    void markObjectRemoved(GraphicObject* object);
    void unmarkObjectRemoved(GraphicObject* object);
    // Drops the record under the object's top-most ancestor and every record
    // pointing to the object, whether or not saving is on.
    void forgetChangedObject(GraphicObject* object);
    // Drops the records whose object's own id equals the text.
    void forgetSceneObjects(const char* id);
    void clearChangedObjects();
    void clearRemovedObjects();
    // Copies; the caller holds lock 2024 (resp. 2025) while it copies, writes
    // and clears.
    ChangedRecords getChangedObjects();
    std::vector<std::string> getRemovedObjects() const;
    // Puts back the entries of a journal that failed to write (those not
    // there already), whatever the enabled switch says.
    void restoreRemovedEntries(const std::vector<std::string>& entries);

    // The top-most graphic ancestor: up the parent containers while they are
    // graphic objects themselves.
    static GraphicObject* topMostAncestor(GraphicObject* object);

    ~SavingManager() = default;

private:
    friend class ManagerInstance<SavingManager>;
    SavingManager();

    // Invalidates every object's stamp; called whenever records may vanish.
    void newGeneration() { mGeneration.fetch_add(1, std::memory_order_acq_rel); }
    void forgetLocked(GraphicObject* object);

    std::atomic<bool> mSavingEnabled{false};
    ChangedRecords mChanged;
    std::vector<std::string> mRemoved;
    // Mirrors mRemoved.size() so a report can skip lock 2025 when it is empty.
    std::atomic<std::size_t> mRemovedCount{0};
    std::atomic<std::uint64_t> mGeneration{1};
};

} // namespace qor
