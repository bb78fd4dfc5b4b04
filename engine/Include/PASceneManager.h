#pragma once

#include "ItemCollaborators.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class TiXmlElement;
struct XmlDocumentHandle;

namespace qor {
class Scene;
class ThreadManager;
}

namespace qor::pa {

class PAItem;
class PAScene;

// Owns every adventure scene, reads the list of scene resources, creates the
// engine scenes of the pre-init scenes at once and of all others in the
// background, and answers the lookups of the whole adventure layer.
//
// The loader thread reads and parses each scene's resource, builds its
// engine scene with every object (not added to the scene manager) and
// decodes its images. The main thread (`update`, once per frame) links the
// built scenes and then binds their items, within a time budget per frame,
// and uploads the decoded pixels in bounded slices as it draws
// (`SceneManager::render`), so no container the frame walks changes under
// it and every GL call stays on the thread that owns the context. While
// input is recorded or replayed each frame takes exactly the loader's next
// scene, waiting for it, so loading takes the same frames in every run.
class PASceneManager {
public:
    explicit PASceneManager(const ItemCollaborators& itemCollaborators = {});
    // Stops the loader and waits for it, then deletes the scenes.
    virtual ~PASceneManager();
    PASceneManager(const PASceneManager&) = delete;
    PASceneManager& operator=(const PASceneManager&) = delete;

    virtual void setLoaderFinished(bool finished);
    virtual bool isLoaderFinished();
    virtual void setLoaderPaused(bool paused);
    virtual bool isLoaderPaused();
    // Cancels the loader and waits for it to end; returns at once when it
    // never started. Never call it on the loader thread.
    virtual void stopLoading();
    bool isLoadCancelled();

    // Entries of a "scene-resource" list; may be called again with another
    // document, whose entries are added.
    void loadSceneResources(TiXmlElement* root);
    // Creates and binds the pre-init scenes, then starts the (paused) loader.
    void startLoading();
    // The main thread's share of loading: a bounded amount per call.
    void update();
    // Blocks until the loader thread has ended (tests and tools; the game
    // never waits for it).
    void waitForLoaderThread();

    int getLoadedCount() const { return mLoadedCount.load(); }
    bool isAllLoaded() const { return mAllLoaded.load(); }
    std::size_t getSceneCount() const { return mScenesById.size(); }
    // Every scene, in id order.
    void forEachScene(const std::function<void(PAScene&)>& visit) const;
    const std::vector<std::string>& getPreInitScenes() const { return mPreInitScenes; }
    void setExtendedEdition(bool extended) { mExtendedEdition = extended; }
    bool isExtendedEdition() const { return mExtendedEdition; }

    PAScene* getScene(const std::string& id) const;
    bool hasScene(const std::string& id) const { return getScene(id) != nullptr; }
    // Through an index of the scenes holding each item id, kept as scenes
    // are read: the same answer as asking every scene, without the walk.
    PAItem* findItem(const char* itemId, bool enabledOnly) const;
    void findItemsAt(float x, float y, std::vector<PAItem*>& items) const;
    void collectAllItems(std::vector<PAItem*>& items) const;
    void collectHintItems(std::vector<PAItem*>& items, std::set<std::string>* sceneIds = nullptr) const;
    void collectClueItems(std::vector<PAItem*>& items, std::set<std::string>* sceneIds = nullptr) const;
    void collectGroupItems(const char* groupItemId, std::vector<PAItem*>& items) const;
    int countVisiblePadlocks() const;
    PAItem* findPadlockAt(float x, float y) const;

    void setShowDebugIds(bool shown);
    void updatePadlocks(bool show);
    // The run names of the padlock effects any item can play (one with
    // showLock or keys): saved games leave them out, a load skips them.
    void collectPadlockRuns(std::vector<std::string>& runs) const;
    // After a load, once the saved effects are back: every padlock draws
    // itself from its restored state.
    void drawPadlocksAfterLoad();
    void disableGroupItems(const char* groupItemId);
    void computeGroupSizes();
    // Pickable items whose icon (their own, or their group's) is not named
    // are logged with their id and made unpickable.
    void refuseItemsWithoutIcon();
    void refuseItemsWithoutIcon(PAScene& scene);
    void setSceneVisible(const std::string& id, bool visible);
    void setSceneEnabled(const std::string& id, bool enabled);
    void setSceneModal(const std::string& id, bool modal);

    // Whether the scene is of the running edition: its extended-edition flag
    // is the manager's, or its type holds the word "SE_XQ".
    bool belongsToEdition(const PAScene& scene) const;

    // The saved game's "scenes" section: one "sceneData" per saved scene (in
    // id order) whose CDATA text is the scene's saved element, compact.
    void saveState(TiXmlElement* element) const;
    void loadSceneData(TiXmlElement* element);
    // Replays journal saves, oldest first: scene switches, engine objects,
    // items and removed objects.
    void loadScenesState(const std::vector<TiXmlElement*>& journals);
    // Binds the items of the restored scenes to their objects again.
    void rebindAfterLoad();
    // Scenes read back in their unreachable form: saved so again, not rebound.
    const std::vector<std::string>& getUnreachableScenes() const { return mUnreachableScenes; }
    bool isUnreachable(const std::string& id) const;

    // Scenes in ascending layer order (equal layers in registration order).
    const std::multimap<int, PAScene*>& getScenesByLayer() const { return mScenesByLayer; }

    // Reads and parses an XML resource (any thread); null, logged, when the
    // resource is unknown, unreadable or not XML.
    static std::unique_ptr<XmlDocumentHandle> readXmlResource(const char* resourceId);

    // While input is recorded or replayed: how many built scenes, and how
    // many scenes' items, the main thread takes on per update.
    static constexpr int kScenesPerUpdate = 1;
    // Otherwise: the time an update may spend linking scenes and binding
    // items (at least one scene an update).
    static constexpr double kUpdateBudgetMilliseconds = 4.0;

private:
    struct Job {
        std::string sceneId;
        std::string resourceId;
        std::uint32_t logicLayer = 0;
    };
    // A scene the loader built, not yet linked; deleted with this record
    // when nobody took it.
    struct Built {
        std::string sceneId;
        Scene* scene = nullptr; // null when it could not be read or built
        Built();
        Built(Built&&) noexcept;
        Built& operator=(Built&&) noexcept;
        ~Built();
    };
    // The flags lock (9999) as a lockable for the condition variable.
    class FlagsLock {
    public:
        explicit FlagsLock(ThreadManager* threads) : mThreads(threads) {}
        void lock();
        void unlock();

    private:
        ThreadManager* mThreads;
        std::mutex mFallback; // when there is no thread manager
    };

    static bool loaderThread(void* argument);
    void runLoader();
    bool loaderGivesNoMore() const;
    bool isPreInit(const std::string& id) const;
    void indexItems(PAScene& scene);

    std::map<std::string, std::unique_ptr<PAScene>> mScenesById;
    std::multimap<int, PAScene*> mScenesByLayer;
    // Item id to the scenes holding it, in ascending scene id order (an id
    // is refused twice in one scene, not in two).
    std::unordered_map<std::string, std::vector<PAScene*>> mScenesByItemId;
    std::atomic<int> mLoadedCount{0};
    int mLoaderThread = -1;
    ThreadManager* mThreads;
    FlagsLock mFlagsLock;
    ItemCollaborators mItemCollaborators; // for every scene's items
    std::condition_variable_any mFlagsChanged;
    bool mPaused = true;           // under 9999
    bool mCancelRequested = false; // under 9999
    bool mLoaderFinished = false;  // under 9999
    bool mLoaderStarted = false;   // under 9999
    bool mLoaderFailed = false;    // no thread: the main thread parses too
    std::atomic<bool> mAllLoaded{false};
    bool mExtendedEdition = false;
    std::vector<std::string> mPreInitScenes;
    std::vector<std::string> mUnreachableScenes;

    // Reads, parses and builds one job's engine scene, images decoded.
    static Built build(const Job& job);
    void link(Built built);
    static void countGroups(const PAScene& scene, std::map<std::string, int>& counts);
    void applyGroupCounts(const std::map<std::string, int>& counts);

    // The loader's work list, fixed before it starts.
    std::vector<Job> mJobs;
    std::deque<Built> mReady; // under 9999: built, waiting for the main thread
    std::size_t mCreated = 0;  // jobs whose built scene the main thread took
    std::size_t mBound = 0;    // jobs whose items the main thread bound
    bool mGroupsComputed = false;
    // The group and icon passes spread over updates, scenes in id order.
    std::vector<PAScene*> mSceneOrder;
    std::map<std::string, int> mGroupCounts;
    std::size_t mGroupsCounted = 0;
    bool mGroupCountsApplied = false;
    std::size_t mScenesRefused = 0;
};

} // namespace qor::pa
