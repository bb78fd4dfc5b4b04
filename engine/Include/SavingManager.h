#pragma once

#include "ManagerInstance.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace qor {

class GraphicObject;

// Records, between two saves, which top-level graphic objects changed (lock
// 2024) and which objects left which scene (lock 2025); its flags are under
// lock 8888. Graphic objects report every saved property change, so the
// common report (saving off, or the object's record already there) takes no
// lock at all: the enabled flag is atomic and every object carries a stamp
// of the generation in which its record was last known to exist.
//
// The journal pass writes the records as the sections "gObjs" and
// "gORemoved" (writeChangedObjects, writeRemovedObjects), which empty them;
// a journal that then fails to reach the disk gives them back
// (restoreFromFailedJournal).
class SavingManager {
public:
    using ChangedRecords = std::map<std::string, GraphicObject*>;

    static SavingManager* instance();
    static void destroyInstance();

    // The flag operations the adventure saving manager has too, in its order.
    // This class has no worker: it writes nothing itself and its thread
    // counts as finished.
    virtual void start();
    virtual void stop();
    virtual void savePass() {}
    virtual bool isStarted() const;
    virtual bool isSavingEnabled() const { return mSavingEnabled.load(std::memory_order_acquire); }
    virtual void setThreadFinished(bool finished);
    virtual bool isThreadFinished() const;
    virtual void setUpToDate(bool upToDate);
    virtual bool isUpToDate() const;
    virtual void stopAndWait();

    // Sets up to date with the same value, then the switch.
    void setSavingEnabled(bool enabled);
    void markObjectChanged(GraphicObject* object);
    // Lists "id scene" and remembers which object left, so that its return
    // takes back its own entry and not that of a namesake in another scene.
    void markObjectRemoved(GraphicObject* object);
    void unmarkObjectRemoved(GraphicObject* object);
    // The object is being destroyed: drops every record pointing to it,
    // whether or not saving is on. The record of its top-level object stays:
    // its other children's changes still have to be written.
    void forgetChangedObject(GraphicObject* object);
    // Drops the records whose object's own id equals the text.
    void forgetSceneObjects(const char* id);
    void clearChangedObjects();
    void clearRemovedObjects();
    // Copies; the caller holds lock 2024 (resp. 2025) while it copies, writes
    // and clears.
    ChangedRecords getChangedObjects();
    std::vector<std::string> getRemovedObjects() const;

    // The journal sections, each under its lock: names the element ("gObjs",
    // "gORemoved"), fills it from the records and empties them. gObjs holds
    // each changed top-level object's definition (with its "id"), gORemoved
    // one "rGObj" per entry ("objectId sceneId").
    void writeChangedObjects(TiXmlElement* section);
    void writeRemovedObjects(TiXmlElement* section);
    // Gives back the records of a journal that was built but not written:
    // objects of "gObjs" still found at the top level of a scene are
    // recorded again, entries of "gORemoved" listed again (ahead of newer
    // ones) unless their object is back in that scene. Either may be null.
    // Saving need not be on: these are records kept, not new changes.
    void restoreFromFailedJournal(const TiXmlElement* gObjs, const TiXmlElement* gORemoved);

    // The top-most graphic ancestor: up the parent containers while they are
    // graphic objects themselves.
    static GraphicObject* topMostAncestor(GraphicObject* object);

    virtual ~SavingManager() = default;

private:
    friend class ManagerInstance<SavingManager>;
    SavingManager();

    // An entry and the object that left (null once it is destroyed, or for
    // an entry given back from a failed journal).
    struct RemovedEntry {
        std::string text;
        const GraphicObject* object;
    };

    // Invalidates every object's stamp; called whenever records may vanish.
    void newGeneration() { mGeneration.fetch_add(1, std::memory_order_acq_rel); }
    void eraseRemovedAt(std::vector<RemovedEntry>::iterator it);
    // The change records pointing to the object (lock 2024); its pending
    // removal keeps its object.
    void forgetRecordsOf(const GraphicObject* object);

    bool mStarted = true;
    bool mUpToDate = true;
    bool mStopRequested = false;
    bool mThreadFinished = true;
    std::atomic<bool> mSavingEnabled{false};
    ChangedRecords mChanged;
    std::vector<RemovedEntry> mRemoved;
    // Mirrors mRemoved.size() so a report can skip lock 2025 when it is empty.
    std::atomic<std::size_t> mRemovedCount{0};
    std::atomic<std::uint64_t> mGeneration{1};
};

} // namespace qor
