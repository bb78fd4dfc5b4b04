#pragma once

#include "ManagerInstance.h"
#include "NameIdTable.h"
#include "ObjectPool.h"
#include "PoolableObject.h"
#include "SoundObject.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;
class XmlReader;
struct ALCdevice_struct;
struct ALCcontext_struct;

namespace qor {

// Owner of everything audible: the OpenAL device, context and listener, the
// sound definitions and random sets of "data/config/sounds.xml", the live
// sound instances (one SoundObject each), the sound groups, one volume per
// sound type, a global volume, and the sound thread that ticks every 0.04 s
// to refill streams and remove finished play-and-forget instances.
//
// Lock 2222 guards the instance table, groups, type records, paused list,
// flags, counter and the objects' properties on both threads; a sound object
// takes its own mutex inside, so the order is always 2222 -> object -> 7777.
// The tick holds 2222 only to hand over: it takes the instances and their
// properties, refills the streams between its holds, and a sound object
// decodes outside its mutex, so main-thread calls never wait for a decode.
// Creating, playing and changing the volume on the main thread make no
// OpenAL call (whose locks wait for the mixer): the instance is PLAYING at
// once and the sound thread, woken for it, makes its source and starts it;
// property changes reach OpenAL at the next tick.
// Bad ids, names and indices are logged and answered with a defined result:
// kNoInstance from creation, nothing done by the per-instance operations,
// 0 or false from getters.
class SoundManager {
public:
    enum SoundType : std::int32_t { SFX = 0, MUSIC = 1, VO = 2 };
    // Three named types plus a fourth that only holds a volume.
    static constexpr int kTypeCount = 4;
    // Returned when nothing could be created; never the id of an instance.
    static constexpr std::uint32_t kNoInstance = 0xFFFFFFFFu;
    static constexpr float kTickSeconds = 0.04f;
    static constexpr const char* DEFAULT_CONFIG_PATH = "data/config/sounds.xml";

    class SoundEntry;

    struct SoundTypeEntry {
        float mVolume = 1.0f;
        std::set<SoundEntry*> mEntries; // live instances of the type
    };

    // One sound definition; defaults live in onAcquire.
    class SoundConfigEntry final : public PoolableObject {
    public:
        SoundConfigEntry() { onAcquire(); }
        ~SoundConfigEntry() = default;
        void onAcquire() override;

        std::string mSoundId;
        std::string mResourceId;
        bool mStreaming;
        bool mLoop;
        bool mAutoRemove;
        SoundType mType;
        float mPitchMultiplier;
        float mGain;
        float mMaximumDistance;
        float mRollOffFactor;
        float mReferenceDistance;
        float mMinimumGain;
        float mMaximumGain;
        float mConeOuterGain;
        float mConeInnerAngle;
        float mConeOuterAngle;
        float mPosition[3];
        float mVelocity[3];
        float mDirection[3];
        bool mSourceRelative;
    };

    // One live instance.
    class SoundEntry final : public PoolableObject {
    public:
        SoundEntry() { onAcquire(); }
        ~SoundEntry() = default;
        void onAcquire() override;

        SoundObject* mSoundObject;
        std::uint32_t mId;
        std::vector<std::uint32_t> mGroups; // in the order joined
        bool mAutoRemove;
        bool mStarted;
        SoundConfigEntry* mConfig; // borrowed
        float mVolume;
    };

    // Opens the device the manager plays on. The default asks for
    // "Generic Software" and falls back to the system's default device.
    // Tests pass one that returns null to run without a device.
    using DeviceOpener = ALCdevice_struct* (*)();
    static ALCdevice_struct* openDefaultDevice();

    // The program's manager, created (device opened, thread started) on
    // first use; null once destroyInstance ran.
    static SoundManager* instance();
    static void destroyInstance();

    // The program uses instance(); tests and tools may own one (only one
    // manager may exist at a time: they share the numbered locks).
    explicit SoundManager(DeviceOpener opener = nullptr);
    // Releases every instance, shuts down (joins the thread, closes the
    // device) and deletes lock 2222.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Start-up and the sound thread.
    void init();
    void shutdown();
    bool isInitialized() const;
    bool hasDevice() const;
    // The tick; true when the thread must end. Only the sound thread calls it
    // (tests may call it on a manager whose thread they stopped).
    bool update(float seconds);
    void setThreadFinished(bool finished);
    bool isThreadFinished() const;
    // Focus pause: while set, ticks neither refill nor remove anything.
    void setPaused(bool paused);
    bool isPaused() const;
    // Asks the thread to end and waits for it; never call it holding 2222.
    void stopThread();
    // The main loop's frame hook: the sound thread does the work.
    bool updateFrame(float seconds);

    // Definitions and sets ("data/config/sounds.xml").
    void loadConfig(const char* path = DEFAULT_CONFIG_PATH);
    bool getConfigId(const char* name, std::uint32_t* id) const;
    bool getConfigName(std::uint32_t id, const char** name) const;
    bool getSetId(const char* name, std::uint32_t* id) const;
    bool getSetName(std::uint32_t id, const char** name) const;
    // Null for an unknown name or id.
    const SoundConfigEntry* findConfig(const char* name) const;
    const SoundConfigEntry* findConfigById(std::uint32_t id) const;
    // The members of a set, or null.
    const std::vector<std::uint32_t>* findSet(std::uint32_t setId) const;

    // Sound objects and resources.
    SoundObject* createSoundObject(const SoundConfigEntry* config);
    void releaseSoundObject(SoundObject* object);
    void preloadConfig(const SoundConfigEntry* config);
    void unloadConfig(const SoundConfigEntry* config);
    void preloadById(std::uint32_t configId);
    void preloadByName(const char* name);
    void unloadById(std::uint32_t configId);
    void unloadByName(const char* name);

    // Creation and removal. Each returns the instance id or kNoInstance.
    std::uint32_t createInstance(SoundConfigEntry* config, std::uint32_t groupId, bool idGiven = false,
                                 std::uint32_t id = 0);
    std::uint32_t createInstanceById(std::uint32_t configId, std::uint32_t groupId);
    std::uint32_t createInstanceByName(const char* name, std::uint32_t groupId);
    std::uint32_t createInstanceFromSetById(std::uint32_t setId, std::uint32_t index, std::uint32_t groupId);
    std::uint32_t createInstanceFromSetByName(const char* setName, std::uint32_t index, std::uint32_t groupId);
    std::uint32_t createRandomInstanceFromSetById(std::uint32_t setId, std::uint32_t groupId);
    std::uint32_t createRandomInstanceFromSetByName(const char* setName, std::uint32_t groupId);
    void removeInstance(std::uint32_t id);
    void setAutoRemove(std::uint32_t id, bool autoRemove);
    bool getAutoRemove(std::uint32_t id) const;
    bool hasInstance(std::uint32_t id) const;
    std::size_t instanceCount() const;

    // Groups.
    void moveGroup(std::uint32_t sourceGroup, std::uint32_t destinationGroup);
    void addToGroup(std::uint32_t id, std::uint32_t groupId);
    void removeFromGroup(std::uint32_t id, std::uint32_t groupId);
    // Append to the caller's list, ascending.
    void getGroupInstances(std::uint32_t groupId, std::vector<std::uint32_t>& ids) const;
    void getGroupIds(std::vector<std::uint32_t>& ids) const;
    // The groups an instance is in, in the order joined; empty when unknown.
    std::vector<std::uint32_t> getInstanceGroups(std::uint32_t id) const;

    // Playback and state.
    void play(std::uint32_t id);
    void stop(std::uint32_t id);
    void stopAll();
    void pause(std::uint32_t id);
    // Pauses every instance that is not MUSIC and remembers them, unless
    // remembered ones are still waiting; scenes call it while their logic
    // layer is disabled.
    void pauseAll();
    void resumeAll();
    bool isPlaying(std::uint32_t id) const;
    bool isStopped(std::uint32_t id) const;     // true for an unknown id
    bool isInstancePaused(std::uint32_t id) const;
    SoundObject::State getState(std::uint32_t id) const; // STOPPED for an unknown id
    void playGroup(std::uint32_t groupId);
    void stopGroup(std::uint32_t groupId);
    void pauseGroup(std::uint32_t groupId);

    // Type volumes (types 0 to 3; others are logged and ignored, read as 0).
    void setTypeVolume(std::int32_t type, float volume);
    float getTypeVolume(std::int32_t type) const;

    // Play and forget: create, play, set auto-remove.
    std::uint32_t playSoundById(std::uint32_t configId, std::uint32_t groupId);
    std::uint32_t playSoundByName(const char* name, std::uint32_t groupId);
    std::uint32_t playSoundFromSetById(std::uint32_t setId, std::uint32_t index, std::uint32_t groupId);
    std::uint32_t playSoundFromSetByName(const char* setName, std::uint32_t index, std::uint32_t groupId);
    std::uint32_t playRandomSoundFromSetById(std::uint32_t setId, std::uint32_t groupId);
    std::uint32_t playRandomSoundFromSetByName(const char* setName, std::uint32_t groupId);

    // Per-instance source properties, straight to the sound object. Unknown
    // ids: setters do nothing, getters give 0 (vectors 0, 0, 0; false).
    void setInstancePitch(std::uint32_t id, float value);
    void setInstanceGain(std::uint32_t id, float value);
    void setInstanceMaxDistance(std::uint32_t id, float value);
    void setInstanceRollOffFactor(std::uint32_t id, float value);
    void setInstanceReferenceDistance(std::uint32_t id, float value);
    void setInstanceMinGain(std::uint32_t id, float value);
    void setInstanceMaxGain(std::uint32_t id, float value);
    void setInstanceConeOuterGain(std::uint32_t id, float value);
    void setInstanceConeInnerAngle(std::uint32_t id, float degrees);
    void setInstanceConeOuterAngle(std::uint32_t id, float degrees);
    void setInstancePosition(std::uint32_t id, float x, float y, float z);
    void setInstanceVelocity(std::uint32_t id, float x, float y, float z);
    void setInstanceDirection(std::uint32_t id, float x, float y, float z);
    void setInstanceSourceRelative(std::uint32_t id, bool relative);
    float getInstancePitch(std::uint32_t id) const;
    float getInstanceGain(std::uint32_t id) const;
    float getInstanceMaxDistance(std::uint32_t id) const;
    float getInstanceRollOffFactor(std::uint32_t id) const;
    float getInstanceReferenceDistance(std::uint32_t id) const;
    float getInstanceMinGain(std::uint32_t id) const;
    float getInstanceMaxGain(std::uint32_t id) const;
    float getInstanceConeOuterGain(std::uint32_t id) const;
    float getInstanceConeInnerAngle(std::uint32_t id) const;
    float getInstanceConeOuterAngle(std::uint32_t id) const;
    void getInstancePosition(std::uint32_t id, float* x, float* y, float* z) const;
    void getInstanceVelocity(std::uint32_t id, float* x, float* y, float* z) const;
    void getInstanceDirection(std::uint32_t id, float* x, float* y, float* z) const;
    bool getInstanceSourceRelative(std::uint32_t id) const;

    // Instance volumes, folded into the source gains by the gain rule:
    // definition value x type volume x instance volume x global volume.
    void setInstanceVolume(std::uint32_t id, float volume);
    float getInstanceVolume(std::uint32_t id) const; // 0 for an unknown id
    void setGroupVolume(std::uint32_t groupId, float volume);
    void applyInstanceGains(SoundEntry* entry, float volume);

    // The "sound-manager" section of a saved game.
    void saveState(TiXmlElement* element);
    void loadState(const TiXmlElement* element);
    void clearInstances();

    // "DIST_MODEL_INV_CLAMP" and the rest; AL_NONE for unknown names.
    static const char* getDistanceModel(int model);
    static int distanceModelFromName(const char* name);
    // 0, 1, 2 for "SFX", "MUSIC", "VO" exactly; -1 otherwise.
    static int typeFromName(const char* name);

    // Observers for tests and the benchmark.
    // The longest time the sound thread held lock 2222 at a stretch, in
    // microseconds: the tick's table passes and each refill's hand-over.
    std::uint64_t maxTickLockMicros() const;
    // An instance's OpenAL source: 0 before the sound thread's first start
    // of it, and for an unknown id.
    std::uint32_t getInstanceSourceId(std::uint32_t id) const;
    void resetTickStatistics();
    // Called on the sound thread before each sound object's refill, with no
    // lock held; tests use it to hold a refill pass. Null for none.
    using RefillHook = void (*)(void* context);
    void setRefillHook(RefillHook hook, void* context);
    // Called as an instance is asked to play, with its sound id and group
    // list, on the asking thread and under lock 2222: the observer must not
    // call the manager. Tests record what a scene played with it. Null for
    // none.
    using PlayObserver = void (*)(void* context, const char* soundId, const std::vector<std::uint32_t>& groups);
    void setPlayObserver(PlayObserver observer, void* context);

private:
    friend class ManagerInstance<SoundManager>;
    static bool threadMain(void* manager);

    SoundEntry* findEntry(std::uint32_t id) const;
    // Under 2222: plays the instance's object and hands a start it left
    // waiting to the sound thread.
    void playEntry(SoundEntry* entry);
    // Under 2222: hands the object's waiting start to the sound thread (or
    // makes it here when there is none); it takes the properties then.
    void requestStart(SoundObject* object);
    void wakeSoundThread();
    // The sound thread's start pass; true when the thread must end.
    bool startRequested();
    // Under 2222: moves the waiting starts to the sound thread's own list;
    // then, without it, starts them.
    void takeStartRequests();
    void startTaken();
    std::uint32_t createFromSet(const std::vector<std::uint32_t>* members, std::uint32_t index,
                                std::uint32_t groupId, const char* what);
    void removeEntry(std::map<std::uint32_t, SoundEntry*>::iterator it);
    // Takes the entry out of every table and frees it; its sound object is
    // the caller's to release and give back to the pool.
    SoundObject* unlinkEntry(std::map<std::uint32_t, SoundEntry*>::iterator it);
    void freeDefinitions();
    // The records of a "sounds" file, the reader on its root.
    void readDefinitions(XmlReader& reader);
    void noteTickLockHeld(std::chrono::steady_clock::time_point since);

    // One sound object to refill or start, taken under 2222 with its
    // properties as they were then; the generation tells whether it still
    // serves the same instance when its turn comes.
    struct Refill {
        SoundObject* object = nullptr;
        std::uint32_t generation = 0;
        SoundObject::Properties properties{};
        bool propertiesChanged = false;
    };

    DeviceOpener mOpener;
    ALCdevice_struct* mDevice = nullptr;
    ALCcontext_struct* mContext = nullptr;
    int mThreadId = -1;

    SoundTypeEntry mTypes[kTypeCount];
    NameIdTable mConfigNames;
    std::map<std::uint32_t, SoundEntry*> mInstances;
    std::vector<std::uint32_t> mPausedIds;
    std::map<std::uint32_t, std::map<std::uint32_t, SoundEntry*>> mGroups;
    ObjectPool<SoundConfigEntry> mConfigPool;
    ObjectPool<SoundEntry> mEntryPool;
    ObjectPool<SoundObject> mSoundObjectPool;
    std::vector<std::uint32_t> mFinishedIds;
    std::vector<SoundObject*> mFinishedObjects; // the sound thread's own
    NameIdTable mSetNames;
    std::vector<std::vector<std::uint32_t>*> mSetLists; // owned set member lists
    std::uint32_t mInstanceIndexer = 0;
    bool mInitialized = false;
    float mGlobalVolume = 1.0f;
    bool mPaused = false;
    bool mStopRequested = false;
    bool mThreadFinished = true;
    std::uint64_t mMaxTickLockMicros = 0;
    std::vector<Refill> mRefills; // the sound thread's own
    PlayObserver mPlayObserver = nullptr;
    void* mPlayObserverContext = nullptr;
    std::vector<Refill> mStartRequests; // under 2222: starts for the sound thread
    std::vector<Refill> mStarts;        // the sound thread's own
    // Wakes the sleeping sound thread for a start or its end; held briefly.
    std::mutex mWakeMutex;
    std::condition_variable mWakeCondition;
    bool mWakeRequested = false; // guarded by mWakeMutex
    RefillHook mRefillHook = nullptr;
    void* mRefillHookContext = nullptr;
};

} // namespace qor
