/*
 * Turns XML sound definitions and sets into playing instances on top of OpenAL, and runs a
 * background thread that starts sounds, refills streams and removes finished instances. An
 * instance ties a pooled sound object to its definition, its type and its groups. The SoundTable
 * lock guards the instance tables shared with the thread; public methods call each other while
 * holding it, so it has to be re-entrant. A play queues a start request and wakes the thread,
 * which does the OpenAL and decoding work outside the lock, using copied properties and a
 * generation number to notice objects released meanwhile. Teardown goes instances, definitions,
 * thread, context, device.
 */
#include "SoundManager.h"

#include "FileManager.h"
#include "LogManager.h"
#include "Random.h"
#include "ResourceManager.h"
#include "SoundXml.h"
#include "StringHelpers.h"
#include "ThreadManager.h"
#include "XmlReader.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace qor {

namespace {

ManagerInstance<SoundManager> gInstance;

constexpr const char* kComponent = "SoundManager";

using Clock = std::chrono::steady_clock;

// Null text becomes an empty string, so callers need one empty() test for a missing value and a
// blank one.
std::string trimmed(const char* text)
{
    std::string value = text != nullptr ? text : "";
    trimString(value);
    return value;
}

// Keeps a volume within 0 to 1: 1.5 gives 1, -0.2 gives 0, and 0.4 passes unchanged.
float clampVolume(float volume)
{
    if (volume > 1.0f)
        return 1.0f;
    // Written as a negated test because NaN compares false with everything: a plain "volume < 0"
    // would let it through and it would spread into every gain multiplied with it.
    if (!(volume >= 0.0f)) // below 0, and NaN
        return 0.0f;
    return volume;
}

// Guards the indexing of mTypes, which has one slot for each value from 0 up to, but not
// including, kTypeCount.
bool validType(std::int32_t type)
{
    return type >= 0 && type < SoundManager::kTypeCount;
}

// The result lives in the shared text buffer, so it has to be used before the next call that
// writes there. Three decimals are kept: 1.23456 becomes "1.235".
const char* formatVector3(float x, float y, float z)
{
    char* buffer = sharedTextBuffer();
    std::snprintf(buffer, kSharedTextBufferSize, "%.3f %.3f %.3f", x, y, z);
    return buffer;
}

// Pairs the text written to a saved state with the OpenAL constant it stands for.
struct DistanceModelName {
    const char* name;
    int model;
};

// Searched by constant when saving and by name when loading. The names are part of the saved data,
// so renaming one makes older saves fall back to AL_NONE.
constexpr DistanceModelName kDistanceModels[] = {
    {"DIST_MODEL_NONE", AL_NONE},
    {"DIST_MODEL_INV", AL_INVERSE_DISTANCE},
    {"DIST_MODEL_INV_CLAMP", AL_INVERSE_DISTANCE_CLAMPED},
    {"DIST_MODEL_LINEAR", AL_LINEAR_DISTANCE},
    {"DIST_MODEL_LINEAR_CLAMP", AL_LINEAR_DISTANCE_CLAMPED},
    {"DIST_MODEL_EXP", AL_EXPONENT_DISTANCE},
    {"DIST_MODEL_EXP_CLAMP", AL_EXPONENT_DISTANCE_CLAMPED},
};

} // namespace

// ---------------------------------------------------------------- records

void SoundManager::SoundConfigEntry::onAcquire()
{
    // Defaults for whatever the XML leaves out. The records come from a pool, so without this
    // reset a definition with no type or loop element could carry over values from the record's
    // earlier use.
    mSoundId.clear();
    mResourceId.clear();
    mStreaming = false;
    mLoop = false;
    mAutoRemove = false;
    mType = SFX;
    mPitchMultiplier = 1.0f;
    mGain = 1.0f;
    mMaximumDistance = 1.0f;
    mRollOffFactor = 1.0f;
    mReferenceDistance = 1.0f;
    mMinimumGain = 0.0f;
    mMaximumGain = 1.0f;
    mConeOuterGain = 1.0f;
    // Cones of 360 degrees make the source radiate equally in every direction, so the outer gain
    // has no effect until a definition narrows them.
    mConeInnerAngle = 360.0f;
    mConeOuterAngle = 360.0f;
    for (int i = 0; i < 3; ++i) {
        mPosition[i] = 0.0f;
        mVelocity[i] = 0.0f;
        mDirection[i] = 0.0f;
    }
    mSourceRelative = false;
}

// Resets a reused record. mStarted has to begin false, or the tick could take an auto-remove
// instance for a finished one before its first play; mVolume of 1 is what createInstance() feeds
// into the first gain calculation.
void SoundManager::SoundEntry::onAcquire()
{
    mSoundObject = nullptr;
    mId = 0;
    mGroups.clear();
    mAutoRemove = false;
    mStarted = false;
    mConfig = nullptr;
    mVolume = 1.0f;
}

// ---------------------------------------------------------------- life

ALCdevice* SoundManager::openDefaultDevice()
{
    // OpenAL Soft has no device of that name: the system's default serves.
    if (ALCdevice* device = alcOpenDevice("Generic Software"); device != nullptr)
        return device;
    return alcOpenDevice(nullptr);
}

SoundManager* SoundManager::instance()
{
    return gInstance.get();
}

void SoundManager::destroyInstance()
{
    gInstance.destroy();
}

// A caller may pass its own device opener; null selects openDefaultDevice().
SoundManager::SoundManager(DeviceOpener opener)
    : mOpener(opener != nullptr ? opener : &SoundManager::openDefaultDevice)
{
    if (ThreadManager* threads = ThreadManager::instance(); threads != nullptr) {
        threads->createLock(LockId::SoundFrame);
        threads->createLock(LockId::SoundTable);
    }
    // Comes after the locks are created, because init() takes SoundTable at once and starts the
    // thread that uses it too.
    init();
}

SoundManager::~SoundManager()
{
    if (isInitialized()) {
        // Sound objects delete their OpenAL names while the context exists.
        clearInstances();
        // The instances went first because each entry points at its definition, and the gain code
        // reads through that pointer.
        freeDefinitions();
        shutdown();
    }
    if (ThreadManager* threads = ThreadManager::instance(); threads != nullptr) {
        // Deleted after shutdown() has ended the sound thread, which takes this lock on every
        // tick.
        threads->deleteLock(LockId::SoundTable);
    }
}

// SoundTable is held to the end, so a thread started here waits at its first tick until every
// field below has been set.
void SoundManager::init()
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    // Set before the device is opened, so a manager without sound hardware still counts as
    // initialized and the destructor cleans it up in the same way.
    mInitialized = true;
    mDevice = mOpener();
    if (mDevice != nullptr) {
        mContext = alcCreateContext(mDevice, nullptr);
        if (mContext != nullptr)
            alcMakeContextCurrent(mContext);
    }
    // One test covers both failures: without a device no context is requested, so mContext is null
    // then as well. The manager carries on, and the game runs without sound.
    if (mContext == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_WARN("No sound device: every sound stays silent");
    }
    alListenerf(AL_GAIN, 1.0f);
    const ALfloat zero[3] = {0.0f, 0.0f, 0.0f};
    alListenerfv(AL_POSITION, zero);
    alListenerfv(AL_VELOCITY, zero);
    // The first three numbers are the direction the listener faces (down -Z), the last three its
    // up direction (+Y).
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);

    // Reset before the thread starts. A stop request left from an earlier shutdown() would end the
    // new thread at once, and an old finished flag would let stopThread() stop waiting too early.
    mStopRequested = false;
    mThreadFinished = false;
    ThreadManager* threads = ThreadManager::instance();
    mThreadId = threads != nullptr ? threads->startThread(&SoundManager::threadMain, this) : -1;
    if (threads == nullptr || !threads->isRunning(mThreadId)) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("The sound thread did not start: streams will not be refilled");
        // With the flag set, stopThread() does not wait for a thread that does not exist. The id
        // of -1 below makes requestStart() start sounds on the calling thread instead.
        mThreadFinished = true;
        mThreadId = -1;
    }
}

// Gathers elapsed time and runs update() once 40 ms have come together, otherwise sleeps for the
// rest. With 25 ms gathered it waits up to 15 ms; a wake after 5 ms serves the queued starts, and
// the loop goes on with about 30 ms gathered. It ends when update() or startRequested() returns
// true.
bool SoundManager::threadMain(void* argument)
{
    auto* self = static_cast<SoundManager*>(argument);
    constexpr auto kStep = std::chrono::milliseconds(40);
    auto last = Clock::now();
    Clock::duration accumulated{0};
    for (;;) {
        const auto now = Clock::now();
        accumulated += now - last;
        last = now;
        if (accumulated >= kStep) {
            // After a 200 ms stall one tick runs, not five in a row to catch up, and update() is
            // still given the fixed kTickSeconds.
            accumulated = Clock::duration{0}; // the remainder is dropped
            if (self->update(kTickSeconds))
                break;
            // Measures the time again without sleeping, so a pass that itself took longer than a
            // tick is followed directly by the next one.
            continue;
        }
        // Sleep to the next tick instead of spinning a core; the ticks come
        // as they would with busy polling. A play or the end wakes it early.
        bool woken = false;
        {
            std::unique_lock<std::mutex> wait(self->mWakeMutex);
            // The predicate covers two cases: a wake sent before this wait began returns at once,
            // and a spurious wakeup goes back to sleep.
            self->mWakeCondition.wait_for(wait, kStep - accumulated, [self] { return self->mWakeRequested; });
            woken = self->mWakeRequested;
            // Cleared while the mutex is still held, so a wake that comes after this point stays
            // set for the next wait.
            self->mWakeRequested = false;
        }
        // Runs after mWakeMutex has been let go. requestStart() takes mWakeMutex while its caller
        // holds SoundTable; taking SoundTable here with mWakeMutex held would be the opposite
        // order and could deadlock.
        if (woken && self->startRequested())
            break;
    }
    // The last thing this thread does with the manager: stopThread() polls this flag before it
    // goes on to join.
    self->setThreadFinished(true);
    return true;
}

// May be called with SoundTable held. The flag is set under the mutex the sleeper checks it with,
// so a wake cannot slip in between its check and its sleep and get lost.
void SoundManager::wakeSoundThread()
{
    std::lock_guard<std::mutex> guard(mWakeMutex);
    mWakeRequested = true;
    mWakeCondition.notify_one();
}

// Serves an early wake: moves the queued requests out under SoundTable, then starts them with the
// lock free. True means a stop was requested and the thread loop should end; requests still queued
// then are not started. mPaused is not looked at here.
bool SoundManager::startRequested()
{
    {
        ThreadManager::ScopedLock lock(LockId::SoundTable);
        const auto start = Clock::now();
        if (mStopRequested)
            return true;
        takeStartRequests();
        noteTickLockHeld(start);
    }
    startTaken();
    return false;
}

// The caller must hold SoundTable, which guards both the request queue and the properties read
// here.
void SoundManager::takeStartRequests()
{
    // Clearing before the swap leaves mStartRequests empty, and the two vectors trade their
    // storage back and forth instead of allocating on each wake.
    mStarts.clear();
    mStarts.swap(mStartRequests);
    // The properties as they are now: the start makes the source with them.
    for (Refill& start : mStarts)
        start.properties = start.object->getProperties();
}

// Called with SoundTable free, so that making a source does not hold up callers on other threads.
// mStarts is working storage of the tick code, and the lock is not needed to read it.
void SoundManager::startTaken()
{
    // Started even while the focus pause holds the ticks, as a play always
    // did; an object released meanwhile has a new generation and is skipped.
    for (const Refill& start : mStarts)
        start.object->startPending(start.generation, start.properties);
    mStarts.clear();
}

// One tick in three steps: copy what each instance needs under SoundTable, refill the streams with
// the lock free, then unlink the auto-remove instances that have ended. True tells the thread loop
// to end. A pause returns false, so the thread keeps ticking and picks up again once the pause is
// lifted.
bool SoundManager::update(float seconds)
{
    RefillHook hook = nullptr;
    void* hookContext = nullptr;
    {
        ThreadManager::ScopedLock lock(LockId::SoundTable);
        const auto start = Clock::now();
        if (mPaused)
            return false;
        if (mStopRequested)
            return true;
        mRefills.clear();
        for (auto& [id, entry] : mInstances) {
            (void)id;
            SoundObject* object = entry->mSoundObject;
            // Object, generation and a copy of the properties: with these the refill pass can go
            // on after the lock is released, while other threads add, change or remove instances
            // and mInstances itself can no longer be walked.
            mRefills.push_back({object, object->generation(), object->getProperties(), object->takePropertiesChanged()});
        }
        // Read together under the lock, so the pass cannot pair a new hook with an old context.
        hook = mRefillHook;
        hookContext = mRefillHookContext;
        noteTickLockHeld(start);
    }

    // Refills happen outside 2222, and the objects decode outside their own
    // mutex. The objects stay valid memory: the pool deletes none before the
    // thread is joined. One removed (or removed and reused) meanwhile has a
    // new generation and is left alone. A start still waiting is made here
    // too, and properties changed by then reach OpenAL.
    for (const Refill& refill : mRefills) {
        // Runs once before each refill, on the sound thread and with SoundTable not held by the
        // tick.
        if (hook != nullptr)
            hook(hookContext);
        {
            // A pause or stop ends the pass here. A sound played meanwhile
            // starts now, not after the rest of a long pass.
            ThreadManager::ScopedLock lock(LockId::SoundTable);
            const auto held = Clock::now();
            const bool halt = mPaused || mStopRequested;
            // On a halt the requests stay in mStartRequests. Moved to mStarts and then abandoned
            // by the break, they would be wiped by the clear at the next take and the sounds would
            // not start.
            if (!halt)
                takeStartRequests();
            noteTickLockHeld(held);
            if (halt)
                break;
        }
        startTaken();
        refill.object->updateStream(seconds, refill.generation, refill.properties, refill.propertiesChanged);
    }

    {
        ThreadManager::ScopedLock lock(LockId::SoundTable);
        const auto start = Clock::now();
        // A pause or stop that came during the pass holds the removals too.
        if (mPaused)
            return false;
        if (mStopRequested)
            return true;
        for (auto& [id, entry] : mInstances) {
            // Ids are gathered first because unlinkEntry() erases from mInstances, which would
            // invalidate the iterator of this loop. The mStarted test spares auto-remove instances
            // that were created but not played yet.
            if (entry->mStarted && entry->mAutoRemove && entry->mSoundObject->isStopped())
                mFinishedIds.push_back(id);
        }
        // Unlinked here; their OpenAL names go outside 2222 (a delete waits
        // for the mixer), then the objects go back to the pool.
        for (std::uint32_t id : mFinishedIds)
            if (auto it = mInstances.find(id); it != mInstances.end())
                mFinishedObjects.push_back(unlinkEntry(it));
        mFinishedIds.clear();
        noteTickLockHeld(start);
    }
    // Most of the work is done by here; an empty list saves taking the lock again.
    if (mFinishedObjects.empty())
        return false;
    // From the unlinking until the pool takes them back, these objects are in no table, so no
    // lookup by id reaches them while their OpenAL side is being released.
    for (SoundObject* object : mFinishedObjects)
        object->release();
    // The lock is needed again because other threads acquire objects from the same pool while
    // holding SoundTable.
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    for (SoundObject* object : mFinishedObjects)
        mSoundObjectPool.release(object);
    mFinishedObjects.clear();
    return false;
}

// An unknown id gives 0.
std::uint32_t SoundManager::getInstanceSourceId(std::uint32_t id) const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    const SoundEntry* entry = findEntry(id);
    return entry != nullptr ? entry->mSoundObject->getSourceId() : 0;
}

// Keeps the longest time a tick held SoundTable, in whole microseconds: a hold of 300 after one of
// 500 leaves 500. The callers take the start time once they have the lock, so waiting for it does
// not count. They must still hold it here, since it guards the maximum.
void SoundManager::noteTickLockHeld(Clock::time_point since)
{
    const auto held =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - since).count());
    mMaxTickLockMicros = std::max(mMaxTickLockMicros, held);
}

void SoundManager::setThreadFinished(bool finished)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    mThreadFinished = finished;
}

bool SoundManager::isThreadFinished() const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    return mThreadFinished;
}

// Holds the sound thread's ticks: streams get no refill and ended instances are not removed. The
// sources themselves are not touched, unlike with pauseAll(), and newly requested plays are still
// started.
void SoundManager::setPaused(bool paused)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    mPaused = paused;
}

bool SoundManager::isPaused() const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    return mPaused;
}

// Asks the thread to end, wakes it, then waits until it is gone. The caller must not hold
// SoundTable: the thread needs that lock both to see the request and to report that it has
// finished, so the wait would go on forever.
void SoundManager::stopThread()
{
    {
        ThreadManager::ScopedLock lock(LockId::SoundTable);
        // A paused tick returns before it looks at the stop request.
        mPaused = false;
        mStopRequested = true;
    }
    // Without the wake the thread would sleep out the rest of its tick, up to 40 ms, before
    // noticing the request.
    wakeSoundThread();
    while (!isThreadFinished())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Join it, so nothing of the thread outlives the manager.
    ThreadManager* threads = ThreadManager::instance();
    if (threads != nullptr && mThreadId >= 0) {
        // The finished flag is set shortly before the thread function returns, so the thread can
        // still be running for a moment after the loop above.
        while (threads->isRunning(mThreadId))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        threads->reapFinished();
    }
    // From here requestStart() no longer queues work for a thread, and a second stopThread() skips
    // the join.
    mThreadId = -1;
}

// The thread ends before the context goes, because its refills use OpenAL. A second call finds the
// thread finished and the context and device null, so it has nothing left to close.
void SoundManager::shutdown()
{
    stopThread();
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    // Only what this manager opened is closed.
    if (mContext != nullptr) {
        // A context must not be current when it is destroyed. The comparison leaves alone a
        // context that other code has made current in the meantime.
        if (alcGetCurrentContext() == mContext)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(mContext);
        mContext = nullptr;
    }
    if (mDevice != nullptr) {
        // Follows the context: OpenAL refuses to close a device that still has one.
        alcCloseDevice(mDevice);
        mDevice = nullptr;
    }
    mInitialized = false;
}

bool SoundManager::isInitialized() const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    return mInitialized;
}

// Asks OpenAL for the current context instead of testing mDevice, so it also answers true for a
// context that this manager did not create.
bool SoundManager::hasDevice() const
{
    ALCcontext* context = alcGetCurrentContext();
    return context != nullptr && alcGetContextsDevice(context) != nullptr;
}

bool SoundManager::updateFrame(float)
{
    // Refills happen on the sound thread; the frame only marks its turn.
    ThreadManager::ScopedLock lock(LockId::SoundFrame);
    return true;
}

// ---------------------------------------------------------------- definitions

void SoundManager::loadConfig(const char* path)
{
    QOR_LOG_COMPONENT(kComponent);
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    // Nothing is cleared before reading, so a second file adds its definitions and sets to those
    // already loaded.
    readRegistryFile(path, "sounds", "Sound definitions", [this](XmlReader& reader) { readDefinitions(reader); });
}

// Two passes over the children of the current element: sounds go into mConfigNames, then sets into
// mSetNames. A faulty entry is logged and skipped, and the rest of the file still loads.
void SoundManager::readDefinitions(XmlReader& reader)
{
    // Every sound first, so a set may name any definition of the file.
    if (reader.firstChildNamed("sound")) {
        do {
            const char* text = nullptr;
            const std::string soundId = reader.readChildText("soundId", &text) ? trimmed(text) : "";
            text = nullptr;
            const std::string resourceId = reader.readChildText("resourceId", &text) ? trimmed(text) : "";
            if (soundId.empty() || resourceId.empty()) {
                QOR_LOG_ERROR("Sound definition without soundId or resourceId skipped, soundId: " << soundId);
                // In a do-while loop, continue still evaluates the nextSibling() condition, so the
                // reader moves on to the next sound.
                continue;
            }
            // Acquired after the two required names have been checked, so a skipped entry takes no
            // record from the pool.
            SoundConfigEntry* config = mConfigPool.acquire();
            config->mSoundId = soundId;
            config->mResourceId = resourceId;
            const XmlFieldReader fields(reader.currentElement());
            auto readBool = [&](const char* key, bool* field) { fields.read(key, field); };
            auto readFloat = [&](const char* key, float* field) { fields.read(key, field); };
            auto readVector = [&](const char* key, float* field) { soundxml::readVector3(fields, key, field); };
            readBool("streaming", &config->mStreaming);
            readBool("loop", &config->mLoop);
            readBool("autoRemove", &config->mAutoRemove);
            const char* typeText = nullptr;
            // The type is read as text and translated, because the record stores it as the number
            // that indexes mTypes. An unknown name leaves the default in place.
            if (reader.readChildText("type", &typeText)) {
                const int type = typeFromName(trimmed(typeText).c_str());
                if (type < 0)
                    QOR_LOG_WARN("Unknown sound type, SFX kept, soundId: " << soundId << ", type: " << typeText);
                else
                    config->mType = static_cast<SoundType>(type);
            }
            readFloat("pitchMultiplier", &config->mPitchMultiplier);
            readFloat("gain", &config->mGain);
            readFloat("maximumDistance", &config->mMaximumDistance);
            readFloat("rollOffFactor", &config->mRollOffFactor);
            readFloat("referenceDistance", &config->mReferenceDistance);
            readFloat("minimumGain", &config->mMinimumGain);
            readFloat("maximumGain", &config->mMaximumGain);
            readFloat("coneOuterGain", &config->mConeOuterGain);
            readFloat("coneInnerAngle", &config->mConeInnerAngle);
            readFloat("coneOuterAngle", &config->mConeOuterAngle);
            readVector("position", config->mPosition);
            readVector("velocity", config->mVelocity);
            readVector("direction", config->mDirection);
            readBool("sourceRelative", &config->mSourceRelative);
            // The table stores plain integer values, so the record's address goes in as one and is
            // cast back in findConfig() and freeDefinitions(). The record itself stays the
            // property of mConfigPool.
            mConfigNames.add(soundId.c_str(), reinterpret_cast<NameIdTable::Value>(config));
        } while (reader.nextSibling("sound"));
        reader.parent();
    }

    if (reader.firstChildNamed("set")) {
        do {
            const char* text = nullptr;
            const std::string setId = reader.readChildText("setId", &text) ? trimmed(text) : "";
            if (setId.empty()) {
                QOR_LOG_ERROR("Sound set without setId skipped");
                continue;
            }
            auto* members = new std::vector<std::uint32_t>();
            // mSetLists owns the vector and freeDefinitions() deletes it from there; the name
            // table below holds just its address.
            mSetLists.push_back(members);
            if (reader.firstChildNamed("soundId")) {
                do {
                    const std::string member = trimmed(reader.currentText());
                    std::uint32_t configId = 0;
                    // Members are kept as definition ids. An unknown one is left out and those
                    // after it move up: a set listing A, X and B, with X unknown, has B at index
                    // 1.
                    if (getConfigId(member.c_str(), &configId))
                        members->push_back(configId);
                    else
                        QOR_LOG_WARN("Unknown sound in set skipped, setId: " << setId << ", soundId: " << member);
                } while (reader.nextSibling("soundId"));
                reader.parent();
            }
            // Registered even when no member was valid. Such a set can be found by name, but
            // creating an instance from it fails on the range check.
            mSetNames.add(setId.c_str(), reinterpret_cast<NameIdTable::Value>(members));
        } while (reader.nextSibling("set"));
        reader.parent();
    }
}

// Ends the life of every pointer handed out by findConfig() and findSet(), and of the names
// returned by getConfigName() and getSetName(), so no instance may refer to a definition by now.
void SoundManager::freeDefinitions()
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    // Every definition ever registered, duplicates of a name included.
    for (std::uint32_t id = 0; id < mConfigNames.size(); ++id) {
        if (const NameIdTable::Entry* entry = mConfigNames.findById(id); entry != nullptr) {
            auto* config = reinterpret_cast<SoundConfigEntry*>(entry->value);
            // A record already back in the pool must not be released a second time.
            if (!mConfigPool.isFree(config))
                mConfigPool.release(config);
        }
    }
    // Follows the loop, which needed these entries to reach the records.
    mConfigNames.deleteEntries();
    for (auto* members : mSetLists)
        delete members;
    mSetLists.clear();
    mSetNames.deleteEntries();
}

bool SoundManager::getConfigId(const char* name, std::uint32_t* id) const
{
    return mConfigNames.findId(name, id);
}

// The text belongs to the name table and lasts until freeDefinitions() deletes its entries. An
// unknown id or a null output pointer gives false and writes nothing.
bool SoundManager::getConfigName(std::uint32_t id, const char** name) const
{
    const NameIdTable::Entry* entry = mConfigNames.findById(id);
    if (entry == nullptr || name == nullptr)
        return false;
    *name = entry->name.c_str();
    return true;
}

bool SoundManager::getSetId(const char* name, std::uint32_t* id) const
{
    return mSetNames.findId(name, id);
}

// Same rules as getConfigName(): the text is borrowed from the table and a false result leaves the
// output untouched.
bool SoundManager::getSetName(std::uint32_t id, const char** name) const
{
    const NameIdTable::Entry* entry = mSetNames.findById(id);
    if (entry == nullptr || name == nullptr)
        return false;
    *name = entry->name.c_str();
    return true;
}

const SoundManager::SoundConfigEntry* SoundManager::findConfig(const char* name) const
{
    NameIdTable::Value value = 0;
    if (name == nullptr || !mConfigNames.findValue(name, &value))
        return nullptr;
    return reinterpret_cast<const SoundConfigEntry*>(value);
}

const SoundManager::SoundConfigEntry* SoundManager::findConfigById(std::uint32_t id) const
{
    const NameIdTable::Entry* entry = mConfigNames.findById(id);
    return entry != nullptr ? reinterpret_cast<const SoundConfigEntry*>(entry->value) : nullptr;
}

const std::vector<std::uint32_t>* SoundManager::findSet(std::uint32_t setId) const
{
    const NameIdTable::Entry* entry = mSetNames.findById(setId);
    return entry != nullptr ? reinterpret_cast<const std::vector<std::uint32_t>*>(entry->value) : nullptr;
}

// The comparison is exact, so "music" is unknown where "MUSIC" is not. Unknown and null names give
// -1, which lets the XML reader tell them from SFX and keep its default.
int SoundManager::typeFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    if (std::strcmp(name, "SFX") == 0)
        return SFX;
    if (std::strcmp(name, "MUSIC") == 0)
        return MUSIC;
    if (std::strcmp(name, "VO") == 0)
        return VO;
    return -1;
}

const char* SoundManager::getDistanceModel(int model)
{
    for (const auto& entry : kDistanceModels) {
        if (entry.model == model)
            return entry.name;
    }
    return "DIST_MODEL_NONE";
}

// Null and unknown names give AL_NONE, which switches distance attenuation off.
int SoundManager::distanceModelFromName(const char* name)
{
    if (name != nullptr) {
        for (const auto& entry : kDistanceModels) {
            if (std::strcmp(entry.name, name) == 0)
                return entry.model;
        }
    }
    return AL_NONE;
}

// ---------------------------------------------------------------- objects

SoundObject* SoundManager::createSoundObject(const SoundConfigEntry* config)
{
    // The returned object belongs to the caller, who hands it back through releaseSoundObject() or
    // does the same two steps apart, as update() does.
    SoundObject* object = mSoundObjectPool.acquire();
    object->create(config->mResourceId.c_str(), config->mStreaming);
    object->setLoop(config->mLoop);
    object->setPitch(config->mPitchMultiplier);
    // The gains set here are the bare values of the definition; createInstance() soon replaces
    // them with values scaled by the volumes.
    object->setGain(config->mGain);
    object->setMaxDistance(config->mMaximumDistance);
    object->setRollOffFactor(config->mRollOffFactor);
    object->setReferenceDistance(config->mReferenceDistance);
    object->setMinGain(config->mMinimumGain);
    object->setMaxGain(config->mMaximumGain);
    object->setConeOuterGain(config->mConeOuterGain);
    object->setConeInnerAngle(config->mConeInnerAngle);
    object->setConeOuterAngle(config->mConeOuterAngle);
    object->setPosition(config->mPosition[0], config->mPosition[1], config->mPosition[2]);
    object->setVelocity(config->mVelocity[0], config->mVelocity[1], config->mVelocity[2]);
    object->setDirection(config->mDirection[0], config->mDirection[1], config->mDirection[2]);
    object->setSourceRelative(config->mSourceRelative);
    return object;
}

// Lets go of what the object holds before the pool can hand it out again. update() does these two
// steps separately, so that the first can run without SoundTable.
void SoundManager::releaseSoundObject(SoundObject* object)
{
    if (object == nullptr)
        return;
    object->release();
    mSoundObjectPool.release(object);
}

// Pins by resource id, so two definitions that name the same resource pin the same one. The null
// test takes in unknown names and ids from the lookups below: preloading one of those does nothing
// and logs nothing.
void SoundManager::preloadConfig(const SoundConfigEntry* config)
{
    if (config != nullptr && ResourceManager::instance() != nullptr)
        ResourceManager::instance()->pinResource(config->mResourceId.c_str());
}

void SoundManager::unloadConfig(const SoundConfigEntry* config)
{
    if (config != nullptr && ResourceManager::instance() != nullptr)
        ResourceManager::instance()->unpinResource(config->mResourceId.c_str());
}

void SoundManager::preloadById(std::uint32_t configId)
{
    preloadConfig(findConfigById(configId));
}

void SoundManager::preloadByName(const char* name)
{
    preloadConfig(findConfig(name));
}

void SoundManager::unloadById(std::uint32_t configId)
{
    unloadConfig(findConfigById(configId));
}

void SoundManager::unloadByName(const char* name)
{
    unloadConfig(findConfig(name));
}

// ---------------------------------------------------------------- instances

SoundManager::SoundEntry* SoundManager::findEntry(std::uint32_t id) const
{
    // The caller must hold SoundTable and may use the result for as long as it does; once the lock
    // is free, the sound thread can remove the entry.
    auto it = mInstances.find(id);
    return it != mInstances.end() ? it->second : nullptr;
}

// With idGiven the instance gets exactly the id passed in, as a restore needs, and a used id is
// refused. Otherwise the counter supplies the next free one. Failure returns kNoInstance and
// leaves the tables unchanged.
std::uint32_t SoundManager::createInstance(SoundConfigEntry* config, std::uint32_t groupId, bool idGiven,
                                           std::uint32_t id)
{
    QOR_LOG_COMPONENT(kComponent);
    QOR_FAIL_RETURN_MSG(config != nullptr, kNoInstance, "No sound definition for a new instance");
    // The type is used below as an index into mTypes, so a value out of range has to be stopped
    // here.
    QOR_FAIL_RETURN_MSG(validType(config->mType), kNoInstance,
                        "Sound definition has no valid type, soundId: " << config->mSoundId);
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    std::uint32_t newId = id;
    if (idGiven) {
        QOR_FAIL_RETURN_MSG(id != kNoInstance && mInstances.find(id) == mInstances.end(), kNoInstance,
                            "Sound instance id already in use, id: " << id);
    } else {
        // Restored instances may sit at or above the counter.
        while (mInstanceIndexer == kNoInstance || mInstances.find(mInstanceIndexer) != mInstances.end())
            ++mInstanceIndexer;
        // With the counter at 5 and ids 5 and 6 in use, the loop stops at 7; the counter moves on
        // to 8 once the instance is registered.
        newId = mInstanceIndexer;
    }
    SoundEntry* entry = mEntryPool.acquire();
    entry->mSoundObject = createSoundObject(config);
    entry->mAutoRemove = config->mAutoRemove;
    entry->mId = newId;
    entry->mConfig = config;
    // This per-type set is what setTypeVolume() walks to reach the instances it affects.
    mTypes[config->mType].mEntries.insert(entry);
    entry->mGroups.push_back(groupId);
    // Needs mConfig and mSoundObject in place: without a definition it returns early and the
    // object would keep its unscaled gains.
    applyInstanceGains(entry, entry->mVolume);
    mInstances[newId] = entry;
    if (!idGiven)
        ++mInstanceIndexer;
    // Membership is stored twice, in the entry's own list and in this map. unlinkEntry() uses the
    // list to find the maps it must clean, so a map missing from the list would keep a pointer to
    // a recycled entry.
    mGroups[groupId][newId] = entry;
    return newId;
}

std::uint32_t SoundManager::createInstanceById(std::uint32_t configId, std::uint32_t groupId)
{
    auto* config = const_cast<SoundConfigEntry*>(findConfigById(configId));
    if (config == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("Unknown sound definition id: " << configId);
        return kNoInstance;
    }
    return createInstance(config, groupId);
}

std::uint32_t SoundManager::createInstanceByName(const char* name, std::uint32_t groupId)
{
    auto* config = const_cast<SoundConfigEntry*>(findConfig(name));
    if (config == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("Unknown sound definition, soundId: " << (name != nullptr ? name : "(null)"));
        return kNoInstance;
    }
    return createInstance(config, groupId);
}

// Shared end of the four set methods. The text in "what" serves the messages alone. A set with
// three members accepts indexes 0 to 2; an empty one accepts none.
std::uint32_t SoundManager::createFromSet(const std::vector<std::uint32_t>* members, std::uint32_t index,
                                          std::uint32_t groupId, const char* what)
{
    QOR_LOG_COMPONENT(kComponent);
    QOR_FAIL_RETURN_MSG(members != nullptr, kNoInstance, "Unknown sound set: " << what);
    QOR_FAIL_RETURN_MSG(index < members->size(), kNoInstance,
                        "Sound set member out of range, set: " << what << ", index: " << index
                                                               << ", members: " << members->size());
    return createInstanceById((*members)[index], groupId);
}

std::uint32_t SoundManager::createInstanceFromSetById(std::uint32_t setId, std::uint32_t index,
                                                      std::uint32_t groupId)
{
    return createFromSet(findSet(setId), index, groupId, formatUInt(setId));
}

std::uint32_t SoundManager::createInstanceFromSetByName(const char* setName, std::uint32_t index,
                                                        std::uint32_t groupId)
{
    std::uint32_t setId = 0;
    const bool found = getSetId(setName, &setId);
    // An unknown name is passed on as a null set, so the message comes from createFromSet().
    return createFromSet(found ? findSet(setId) : nullptr, index, groupId, setName != nullptr ? setName : "(null)");
}

std::uint32_t SoundManager::createRandomInstanceFromSetById(std::uint32_t setId, std::uint32_t groupId)
{
    const std::vector<std::uint32_t>* members = findSet(setId);
    // An empty set has no member to pick: createFromSet reports it.
    std::uint32_t index = 0;
    // The remainder keeps the pick in range: a random 7 with three members gives index 1. An empty
    // set must not get here, as the remainder by zero is undefined. Without a random generator the
    // first member is used.
    if (members != nullptr && !members->empty() && Random::instance() != nullptr)
        index = Random::instance()->next() % static_cast<std::uint32_t>(members->size());
    return createFromSet(members, index, groupId, formatUInt(setId));
}

std::uint32_t SoundManager::createRandomInstanceFromSetByName(const char* setName, std::uint32_t groupId)
{
    std::uint32_t setId = 0;
    if (!getSetId(setName, &setId)) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("Unknown sound set: " << (setName != nullptr ? setName : "(null)"));
        return kNoInstance;
    }
    return createRandomInstanceFromSetById(setId, groupId);
}

void SoundManager::removeEntry(std::map<std::uint32_t, SoundEntry*>::iterator it)
{
    releaseSoundObject(unlinkEntry(it));
}

// Takes the instance out of the type sets, its groups and the main table, and recycles its entry.
// The returned object still holds its OpenAL side, and the caller must release it and return it to
// the pool. SoundTable must be held.
SoundObject* SoundManager::unlinkEntry(std::map<std::uint32_t, SoundEntry*>::iterator it)
{
    SoundEntry* entry = it->second;
    SoundObject* object = entry->mSoundObject;
    for (SoundTypeEntry& type : mTypes)
        type.mEntries.erase(entry);
    for (std::uint32_t groupId : entry->mGroups) {
        auto group = mGroups.find(groupId);
        if (group != mGroups.end())
            group->second.erase(it->first);
    }
    // The last use of the iterator: erasing invalidates it, and the group loop above still needed
    // its key.
    mInstances.erase(it);
    // Recycled after its group list has been read and no table points to it any more.
    mEntryPool.release(entry);
    return object;
}

void SoundManager::removeInstance(std::uint32_t id)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    auto it = mInstances.find(id);
    if (it != mInstances.end())
        removeEntry(it);
}

// Switched on for an instance that has been played and has already ended, it makes a following
// tick remove that instance.
void SoundManager::setAutoRemove(std::uint32_t id, bool autoRemove)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    if (SoundEntry* entry = findEntry(id); entry != nullptr)
        entry->mAutoRemove = autoRemove;
}

bool SoundManager::getAutoRemove(std::uint32_t id) const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    const SoundEntry* entry = findEntry(id);
    return entry != nullptr && entry->mAutoRemove;
}

bool SoundManager::hasInstance(std::uint32_t id) const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    return findEntry(id) != nullptr;
}

std::size_t SoundManager::instanceCount() const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    return mInstances.size();
}

// ---------------------------------------------------------------- groups

void SoundManager::moveGroup(std::uint32_t sourceGroup, std::uint32_t destinationGroup)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    auto source = mGroups.find(sourceGroup);
    // Moving a group onto itself has to stop here, because the last step would empty it.
    if (sourceGroup == destinationGroup || source == mGroups.end())
        return;
    auto& destination = mGroups[destinationGroup];
    destination = source->second;
    for (auto& [id, entry] : destination) {
        (void)id;
        auto& groups = entry->mGroups;
        if (std::find(groups.begin(), groups.end(), destinationGroup) == groups.end()) {
            auto first = std::find(groups.begin(), groups.end(), sourceGroup);
            if (first != groups.end())
                *first = destinationGroup;
        }
    }
    mGroups[sourceGroup].clear();
}

void SoundManager::addToGroup(std::uint32_t id, std::uint32_t groupId)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    SoundEntry* entry = findEntry(id);
    if (entry == nullptr)
        return;
    // Unlike the map, the list would accept the same group twice, and removeFromGroup() takes out
    // a single copy.
    if (std::find(entry->mGroups.begin(), entry->mGroups.end(), groupId) == entry->mGroups.end())
        entry->mGroups.push_back(groupId);
    mGroups[groupId][id] = entry;
}

void SoundManager::removeFromGroup(std::uint32_t id, std::uint32_t groupId)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    SoundEntry* entry = findEntry(id);
    if (entry == nullptr)
        return;
    auto first = std::find(entry->mGroups.begin(), entry->mGroups.end(), groupId);
    // Both records of the membership are removed together, so the entry's list and the group map
    // keep agreeing.
    if (first != entry->mGroups.end())
        entry->mGroups.erase(first);
    auto group = mGroups.find(groupId);
    if (group != mGroups.end())
        group->second.erase(id);
}

// Appends to the vector without clearing it. An unknown group adds nothing.
void SoundManager::getGroupInstances(std::uint32_t groupId, std::vector<std::uint32_t>& ids) const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    auto group = mGroups.find(groupId);
    if (group == mGroups.end())
        return;
    for (const auto& [id, entry] : group->second) {
        (void)entry;
        ids.push_back(id);
    }
}

void SoundManager::getGroupIds(std::vector<std::uint32_t>& ids) const
{
    // Taken although only the main thread changes the group table: cheap,
    // and it keeps the reader safe whatever a tick does to the members.
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    // A group that has lost all its members is still listed, since its key stays in mGroups until
    // clearInstances().
    for (const auto& [id, members] : mGroups) {
        (void)members;
        ids.push_back(id);
    }
}

std::vector<std::uint32_t> SoundManager::getInstanceGroups(std::uint32_t id) const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    const SoundEntry* entry = findEntry(id);
    return entry != nullptr ? entry->mGroups : std::vector<std::uint32_t>{};
}

// ---------------------------------------------------------------- playback

void SoundManager::playEntry(SoundEntry* entry)
{
    // Runs with SoundTable held by the caller, and the observer is called under that lock, before
    // the play request is made.
    SoundObject* object = entry->mSoundObject;
    if (mPlayObserver != nullptr && entry->mConfig != nullptr)
        mPlayObserver(mPlayObserverContext, entry->mConfig->mSoundId.c_str(), entry->mGroups);
    // True means that a start is still to be done, and it is passed on to the sound thread.
    if (object->requestPlay())
        requestStart(object);
    // From now on the tick may treat a stopped state as the end of the sound and remove an
    // auto-remove instance.
    entry->mStarted = true;
}

// The caller must hold SoundTable, which guards the request queue.
void SoundManager::requestStart(SoundObject* object)
{
    if (mThreadId < 0) {
        object->startPending(object->generation()); // no sound thread to do it
        return;
    }
    // The generation is stored with the pointer, so a request for an object that is released and
    // reused before the thread gets to it does not start the wrong sound.
    mStartRequests.push_back({object, object->generation()});
    // Without this the sound would wait for the next tick, up to 40 ms away.
    wakeSoundThread();
}

void SoundManager::setPlayObserver(PlayObserver observer, void* context)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    mPlayObserver = observer;
    mPlayObserverContext = context;
}

void SoundManager::play(std::uint32_t id)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    if (SoundEntry* entry = findEntry(id); entry != nullptr)
        playEntry(entry);
}

// The instance stays in the tables after the stop; with auto-remove set, a later tick takes it out
// once it has been played.
void SoundManager::stop(std::uint32_t id)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    if (SoundEntry* entry = findEntry(id); entry != nullptr)
        entry->mSoundObject->stop();
}

void SoundManager::pause(std::uint32_t id)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    if (SoundEntry* entry = findEntry(id); entry != nullptr)
        entry->mSoundObject->pause();
}

void SoundManager::stopAll()
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    for (auto& [id, entry] : mInstances) {
        (void)id;
        entry->mSoundObject->stop();
    }
}

void SoundManager::pauseAll()
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    if (!mPausedIds.empty())
        return; // an earlier pauseAll waits for its resumeAll
    for (auto& [id, entry] : mInstances) {
        // Music keeps playing through a pause of everything else, and since it is not remembered,
        // resumeAll() leaves it alone as well.
        if (entry->mConfig->mType == MUSIC)
            continue;
        entry->mSoundObject->pause();
        mPausedIds.insert(mPausedIds.begin(), id);
    }
}

void SoundManager::resumeAll()
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    if (mInstances.empty())
        return; // the remembered ids wait for instances to exist
    // Remembered ids are not cleaned up when an instance is removed, so each is checked first.
    // Both calls take SoundTable again inside this one.
    for (std::uint32_t id : mPausedIds) {
        if (hasInstance(id))
            play(id);
    }
    mPausedIds.clear();
}

bool SoundManager::isPlaying(std::uint32_t id) const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    const SoundEntry* entry = findEntry(id);
    return entry != nullptr && entry->mSoundObject->isPlaying();
}

// An unknown id counts as stopped, so a caller waiting for the end of an auto-remove sound also
// gets its answer after the instance is gone. getState() agrees with this, while isPlaying() and
// isInstancePaused() give false.
bool SoundManager::isStopped(std::uint32_t id) const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    const SoundEntry* entry = findEntry(id);
    return entry == nullptr || entry->mSoundObject->isStopped();
}

bool SoundManager::isInstancePaused(std::uint32_t id) const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    const SoundEntry* entry = findEntry(id);
    return entry != nullptr && entry->mSoundObject->isPaused();
}

SoundObject::State SoundManager::getState(std::uint32_t id) const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    const SoundEntry* entry = findEntry(id);
    return entry != nullptr ? entry->mSoundObject->getState() : SoundObject::STOPPED;
}

void SoundManager::playGroup(std::uint32_t groupId)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    auto group = mGroups.find(groupId);
    if (group == mGroups.end())
        return;
    // The play observer is called inside this loop, so it must not change the membership of the
    // group: removing an entry could invalidate the iterator.
    for (auto& [id, entry] : group->second) {
        (void)id;
        playEntry(entry);
    }
}

void SoundManager::stopGroup(std::uint32_t groupId)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    auto group = mGroups.find(groupId);
    if (group == mGroups.end())
        return;
    for (auto& [id, entry] : group->second) {
        (void)id;
        entry->mSoundObject->stop();
    }
}

void SoundManager::pauseGroup(std::uint32_t groupId)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    auto group = mGroups.find(groupId);
    if (group == mGroups.end())
        return;
    for (auto& [id, entry] : group->second) {
        (void)id;
        entry->mSoundObject->pause();
    }
}

// ---------------------------------------------------------------- volumes

void SoundManager::setTypeVolume(std::int32_t type, float volume)
{
    if (!validType(type)) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("Sound type out of range, type: " << type);
        return;
    }
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    // Stored for instances created later; the loop then recalculates those that exist, each with
    // its own volume.
    mTypes[type].mVolume = clampVolume(volume);
    for (SoundEntry* entry : mTypes[type].mEntries)
        applyInstanceGains(entry, entry->mVolume);
}

float SoundManager::getTypeVolume(std::int32_t type) const
{
    if (!validType(type)) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("Sound type out of range, type: " << type);
        return 0.0f;
    }
    return mTypes[type].mVolume;
}

// Each gain is the definition's value times type, instance and global volume: 0.8 with volumes of
// 0.5, 0.5 and 1 gives 0.2. It starts from the definition, so a gain set directly on the instance
// is overwritten.
void SoundManager::applyInstanceGains(SoundEntry* entry, float volume)
{
    // A null entry is accepted, which lets setInstanceVolume() pass on a failed lookup unchecked.
    if (entry == nullptr || entry->mConfig == nullptr || !validType(entry->mConfig->mType))
        return;
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    entry->mVolume = clampVolume(volume);
    const SoundConfigEntry* config = entry->mConfig;
    const float t = mTypes[config->mType].mVolume;
    const float v = entry->mVolume;
    const float g = mGlobalVolume;
    SoundObject* object = entry->mSoundObject;
    object->setGain(config->mGain * t * v * g);
    // The limits are scaled as well. OpenAL raises a source's gain to its minimum, so an unscaled
    // minimum of 0.1 would keep a sound audible at volume 0.
    object->setMinGain(config->mMinimumGain * t * v * g);
    object->setMaxGain(config->mMaximumGain * t * v * g);
    object->setConeOuterGain(config->mConeOuterGain * t * v * g);
}

void SoundManager::setInstanceVolume(std::uint32_t id, float volume)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    applyInstanceGains(findEntry(id), volume);
}

float SoundManager::getInstanceVolume(std::uint32_t id) const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    const SoundEntry* entry = findEntry(id);
    return entry != nullptr ? entry->mVolume : 0.0f;
}

// Sets the volume of each present member. The group itself stores none, so an instance added later
// keeps its own.
void SoundManager::setGroupVolume(std::uint32_t groupId, float volume)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    auto group = mGroups.find(groupId);
    if (group == mGroups.end())
        return;
    for (auto& [id, entry] : group->second) {
        (void)id;
        applyInstanceGains(entry, volume);
    }
}

// ---------------------------------------------------------------- play and forget

#define QOR_SOUND_PLAY_AND_FORGET(create)                 \
    ThreadManager::ScopedLock lock(LockId::SoundTable);   \
    const std::uint32_t id = create;                      \
    play(id);                                             \
    setAutoRemove(id, true);                              \
    return id

// SoundTable is held across create, play and auto-remove, so a tick cannot see the instance half
// set up. If the creation fails, the id is kNoInstance, which no instance ever has: the next two
// calls find nothing and the caller gets kNoInstance back. A valid id stops working once the sound
// has ended and been removed.
std::uint32_t SoundManager::playSoundById(std::uint32_t configId, std::uint32_t groupId)
{
    QOR_SOUND_PLAY_AND_FORGET(createInstanceById(configId, groupId));
}

std::uint32_t SoundManager::playSoundByName(const char* name, std::uint32_t groupId)
{
    QOR_SOUND_PLAY_AND_FORGET(createInstanceByName(name, groupId));
}

std::uint32_t SoundManager::playSoundFromSetById(std::uint32_t setId, std::uint32_t index, std::uint32_t groupId)
{
    QOR_SOUND_PLAY_AND_FORGET(createInstanceFromSetById(setId, index, groupId));
}

std::uint32_t SoundManager::playSoundFromSetByName(const char* setName, std::uint32_t index, std::uint32_t groupId)
{
    QOR_SOUND_PLAY_AND_FORGET(createInstanceFromSetByName(setName, index, groupId));
}

std::uint32_t SoundManager::playRandomSoundFromSetById(std::uint32_t setId, std::uint32_t groupId)
{
    QOR_SOUND_PLAY_AND_FORGET(createRandomInstanceFromSetById(setId, groupId));
}

std::uint32_t SoundManager::playRandomSoundFromSetByName(const char* setName, std::uint32_t groupId)
{
    QOR_SOUND_PLAY_AND_FORGET(createRandomInstanceFromSetByName(setName, groupId));
}

#undef QOR_SOUND_PLAY_AND_FORGET

// ---------------------------------------------------------------- properties

#define QOR_SOUND_SETTER(Name, Type)                                      \
    void SoundManager::setInstance##Name(std::uint32_t id, Type value)    \
    {                                                                     \
        ThreadManager::ScopedLock lock(LockId::SoundTable);               \
        if (SoundEntry* entry = findEntry(id); entry != nullptr)          \
            entry->mSoundObject->set##Name(value);                        \
    }
// An unknown id gives the fallback, which a caller cannot tell from a real value of 0 or false;
// hasInstance() answers that question.
#define QOR_SOUND_GETTER(Name, Type, Fallback)                            \
    Type SoundManager::getInstance##Name(std::uint32_t id) const          \
    {                                                                     \
        ThreadManager::ScopedLock lock(LockId::SoundTable);               \
        const SoundEntry* entry = findEntry(id);                          \
        return entry != nullptr ? entry->mSoundObject->get##Name() : Fallback; \
    }
// The getter writes zeros for an unknown id, and each of its three output pointers may be null
// when that component is not wanted.
#define QOR_SOUND_VECTOR(Name)                                                         \
    void SoundManager::setInstance##Name(std::uint32_t id, float x, float y, float z)  \
    {                                                                                  \
        ThreadManager::ScopedLock lock(LockId::SoundTable);                            \
        if (SoundEntry* entry = findEntry(id); entry != nullptr)                       \
            entry->mSoundObject->set##Name(x, y, z);                                   \
    }                                                                                  \
    void SoundManager::getInstance##Name(std::uint32_t id, float* x, float* y, float* z) const \
    {                                                                                  \
        ThreadManager::ScopedLock lock(LockId::SoundTable);                            \
        float vx = 0.0f;                                                               \
        float vy = 0.0f;                                                               \
        float vz = 0.0f;                                                               \
        if (const SoundEntry* entry = findEntry(id); entry != nullptr)                 \
            entry->mSoundObject->get##Name(&vx, &vy, &vz);                             \
        if (x != nullptr)                                                              \
            *x = vx;                                                                   \
        if (y != nullptr)                                                              \
            *y = vy;                                                                   \
        if (z != nullptr)                                                              \
            *z = vz;                                                                   \
    }

// The four gain setters here hand their value straight to the sound object without the volume
// factors. The next volume change of the instance or its type computes these gains anew from the
// definition.
QOR_SOUND_SETTER(Pitch, float)
QOR_SOUND_SETTER(Gain, float)
QOR_SOUND_SETTER(MaxDistance, float)
QOR_SOUND_SETTER(RollOffFactor, float)
QOR_SOUND_SETTER(ReferenceDistance, float)
QOR_SOUND_SETTER(MinGain, float)
QOR_SOUND_SETTER(MaxGain, float)
QOR_SOUND_SETTER(ConeOuterGain, float)
QOR_SOUND_SETTER(ConeInnerAngle, float)
QOR_SOUND_SETTER(ConeOuterAngle, float)
QOR_SOUND_SETTER(SourceRelative, bool)
QOR_SOUND_GETTER(Pitch, float, 0.0f)
QOR_SOUND_GETTER(Gain, float, 0.0f)
QOR_SOUND_GETTER(MaxDistance, float, 0.0f)
QOR_SOUND_GETTER(RollOffFactor, float, 0.0f)
QOR_SOUND_GETTER(ReferenceDistance, float, 0.0f)
QOR_SOUND_GETTER(MinGain, float, 0.0f)
QOR_SOUND_GETTER(MaxGain, float, 0.0f)
QOR_SOUND_GETTER(ConeOuterGain, float, 0.0f)
QOR_SOUND_GETTER(ConeInnerAngle, float, 0.0f)
QOR_SOUND_GETTER(ConeOuterAngle, float, 0.0f)
QOR_SOUND_GETTER(SourceRelative, bool, false)
QOR_SOUND_VECTOR(Position)
QOR_SOUND_VECTOR(Velocity)
QOR_SOUND_VECTOR(Direction)

#undef QOR_SOUND_SETTER
#undef QOR_SOUND_GETTER
#undef QOR_SOUND_VECTOR

// ---------------------------------------------------------------- saved state

void SoundManager::saveState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // Held for the whole save, so a tick cannot remove an instance in the middle and the counter
    // matches the list.
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    using soundxml::appendText;
    element->SetValue("sound-manager");
    appendText(element, "instance-indexer", formatUInt(mInstanceIndexer));
    appendText(element, "global-volume", formatFloat(mGlobalVolume));

    // Out-parameters start at OpenAL's defaults: without a device the calls
    // leave them alone, and the save still holds sane values.
    const bool device = hasDevice();
    const int model = device ? alGetInteger(AL_DISTANCE_MODEL) : AL_INVERSE_DISTANCE_CLAMPED;
    appendText(element, "distance-model", getDistanceModel(model));
    appendText(element, "doppler-factor", formatFloat(device ? alGetFloat(AL_DOPPLER_FACTOR) : 1.0f));
    appendText(element, "speed-of-sound", formatFloat(device ? alGetFloat(AL_SPEED_OF_SOUND) : 343.3f));
    ALfloat gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    appendText(element, "listener-gain", formatFloat(gain));
    ALfloat x = 0.0f;
    ALfloat y = 0.0f;
    ALfloat z = 0.0f;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    appendText(element, "listener-position", formatVector3(x, y, z));
    // Cleared again because the variables still hold the position, which would be saved as the
    // velocity if the next call left them alone.
    x = y = z = 0.0f;
    alGetListener3f(AL_VELOCITY, &x, &y, &z);
    appendText(element, "listener-velocity", formatVector3(x, y, z));
    ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alGetListenerfv(AL_ORIENTATION, orientation);
    char text[160];
    std::snprintf(text, sizeof(text), "%.3f %.3f %.3f %.3f %.3f %.3f", orientation[0], orientation[1],
                  orientation[2], orientation[3], orientation[4], orientation[5]);
    appendText(element, "listener-orientation", text);

    auto* instances = new TiXmlElement("sound-instances");
    // Linking passes ownership of the new element to its parent, so nothing here is deleted by
    // hand.
    element->LinkEndChild(instances);
    for (const auto& [id, entry] : mInstances) {
        auto* instance = new TiXmlElement("sound-instance");
        instances->LinkEndChild(instance);
        appendText(instance, "id", formatUInt(id));
        // Written whenever it differs from the definition, so a restore
        // from the definition gets it back either way.
        if (entry->mAutoRemove != entry->mConfig->mAutoRemove)
            appendText(instance, "auto-remove", formatInt(entry->mAutoRemove ? 1 : 0));
        // A volume of 1 is left out because a recreated instance starts with it.
        if (entry->mVolume != 1.0f)
            appendText(instance, "volume", formatFloat(entry->mVolume));
        // The definition is saved by name, which is what loadState() looks up; numeric ids could
        // differ once the definition files change.
        appendText(instance, "config-id", entry->mConfig->mSoundId.c_str());
        auto* object = new TiXmlElement("sound-object");
        instance->LinkEndChild(object);
        entry->mSoundObject->saveState(object);
        auto* groups = new TiXmlElement("groups");
        instance->LinkEndChild(groups);
        for (std::uint32_t group : entry->mGroups)
            appendText(groups, "group", formatUInt(group));
    }
}

// Settings missing from the element keep their present value, but the instances are replaced as a
// whole: an element without a list leaves none. A saved instance that cannot be recreated is
// skipped and the others still load.
void SoundManager::loadState(const TiXmlElement* element)
{
    QOR_LOG_COMPONENT(kComponent);
    QOR_FAIL_RETURN_MSG(element != nullptr, , "No \"sound-manager\" section to restore");
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    using soundxml::childText;

    std::uint32_t counter = 0;
    const bool counterRead = soundxml::readUInt(element, "instance-indexer", &counter);
    if (counterRead)
        mInstanceIndexer = counter;
    float value = 0.0f;
    // Applied before the instances are created, since the global volume is a factor in the gains
    // they are given.
    if (soundxml::readFloat(element, "global-volume", &value))
        mGlobalVolume = clampVolume(value);
    if (const char* model = childText(element, "distance-model"); model != nullptr)
        alDistanceModel(distanceModelFromName(trimmed(model).c_str()));
    if (soundxml::readFloat(element, "doppler-factor", &value))
        alDopplerFactor(value);
    if (soundxml::readFloat(element, "speed-of-sound", &value))
        alSpeedOfSound(value);
    if (soundxml::readFloat(element, "listener-gain", &value))
        alListenerf(AL_GAIN, value);
    // The listener's vectors apply only when whole (a short one is logged).
    const XmlFieldReader fields(element);
    const auto whole = XmlFieldReader::Result::Read;
    float vector[3] = {0.0f, 0.0f, 0.0f};
    if (fields.readNumbers("listener-position", vector, 3) == whole)
        alListenerfv(AL_POSITION, vector);
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    if (fields.readNumbers("listener-velocity", velocity, 3) == whole)
        alListenerfv(AL_VELOCITY, velocity);
    float orientation[6] = {};
    if (fields.readNumbers("listener-orientation", orientation, 6) == whole)
        alListenerfv(AL_ORIENTATION, orientation);

    // The saved ids may be the same as ids in use now, and createInstance() refuses a used one.
    clearInstances();

    bool restoredAny = false;
    std::uint32_t highest = 0;
    const TiXmlElement* list = element->FirstChildElement("sound-instances");
    for (const TiXmlElement* saved = list != nullptr ? list->FirstChildElement("sound-instance") : nullptr;
         saved != nullptr; saved = saved->NextSiblingElement("sound-instance")) {
        std::uint32_t id = 0;
        const std::string configName = trimmed(childText(saved, "config-id"));
        auto* config = const_cast<SoundConfigEntry*>(findConfig(configName.c_str()));
        if (!soundxml::readUInt(saved, "id", &id) || config == nullptr) {
            QOR_LOG_WARN("Saved sound instance without id or known definition skipped, config-id: " << configName);
            continue;
        }
        if (id == kNoInstance || findEntry(id) != nullptr) {
            QOR_LOG_WARN("Saved sound instance id used twice, later one skipped, id: " << id);
            continue;
        }
        // Group 0 is a stand-by here, as the method requires a group. It is taken off again right
        // after, so the instance ends up with the saved groups, which may include 0.
        const std::uint32_t newId = createInstance(config, 0, true, id);
        if (newId == kNoInstance)
            continue;
        removeFromGroup(newId, 0);
        SoundEntry* entry = findEntry(newId);
        // The volume first, through the gain rule, so a muted instance comes
        // back muted; gains saved by the sound object then take precedence.
        if (soundxml::readFloat(saved, "volume", &value))
            applyInstanceGains(entry, value);
        // Its properties, then its play state: a sound saved playing starts
        // as a play does, on the sound thread, with what was saved.
        SoundObject* object = entry->mSoundObject;
        object->loadState(saved->FirstChildElement("sound-object"));
        if (object->isPlaying() && object->isStartPending())
            requestStart(object);
        // A sound restored playing or paused has been played: once it ends,
        // an auto-remove instance goes like any other.
        entry->mStarted = !object->isStopped();
        // createInstance() has copied the definition's setting already, so a flag left out of the
        // save, as when the two were equal, keeps that value.
        soundxml::readFlag(saved, "auto-remove", &entry->mAutoRemove);
        if (const TiXmlElement* groups = saved->FirstChildElement("groups"); groups != nullptr) {
            for (const TiXmlElement* group = groups->FirstChildElement("group"); group != nullptr;
                 group = group->NextSiblingElement("group")) {
                std::uint32_t groupId = 0;
                if (parseUInt(xmlElementText(group), &groupId))
                    addToGroup(newId, groupId);
                else
                    QOR_LOG_WARN("Saved sound group is not a number, instance: " << newId);
            }
        }
        restoredAny = true;
        // Restored ids 3 and 9 with a saved counter of 5 set the counter to 10; a saved counter of
        // 20 would stay as it is.
        highest = std::max(highest, newId);
    }
    // New instances continue above every restored id, whatever the saved
    // counter says.
    if (restoredAny && mInstanceIndexer <= highest)
        mInstanceIndexer = highest + 1;
}

// Empties every table in one go instead of unlinking one instance at a time. The groups and type
// sets hold bare pointers to the entries, so they have to be emptied under the same lock. Start
// requests still queued are left to the generation check.
void SoundManager::clearInstances()
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    mGroups.clear();
    for (auto& [id, entry] : mInstances) {
        (void)id;
        releaseSoundObject(entry->mSoundObject);
        mEntryPool.release(entry);
    }
    mInstances.clear();
    for (SoundTypeEntry& type : mTypes)
        type.mEntries.clear();
    // Remembered ids must go too: a restore can bring back the same ids, and a later resumeAll()
    // would then play instances it had not paused.
    mPausedIds.clear();
}

std::uint64_t SoundManager::maxTickLockMicros() const
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    return mMaxTickLockMicros;
}

// Starts a new measuring period for the longest lock hold of the ticks.
void SoundManager::resetTickStatistics()
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    mMaxTickLockMicros = 0;
}

// Takes effect with the next pass. One already running goes on with the pair it copied at its
// start, so an old context has to stay valid until that pass is over.
void SoundManager::setRefillHook(RefillHook hook, void* context)
{
    ThreadManager::ScopedLock lock(LockId::SoundTable);
    mRefillHook = hook;
    mRefillHookContext = context;
}

} // namespace qor
