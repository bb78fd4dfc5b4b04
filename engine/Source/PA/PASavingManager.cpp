#include "PASavingManager.h"

#include "ActionManager.h"
#include "CallbackManager.h"
#include "GameActionManager.h"
#include "GameEventManager.h"
#include "LogManager.h"
#include "ObjectiveListManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PARule.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PlaybackRecordManager.h"
#include "ProfileManager.h"
#include "RuleManager.h"
#include "SavingManager.h"
#include "StepManager.h"
#include "ThreadManager.h"
#include "XmlElements.h"
#include "../ScopedPlatform.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace qor::pa {
namespace {

std::atomic<PASavingManager*> gInstance{nullptr};
std::mutex gInstanceMutex;

// The journal pass's own locks, in the order they are made; 2026 belongs to
// the action manager, which makes and deletes it itself (deleting it here
// would leave its own sections unguarded).
constexpr int kPassLock = 2020;
constexpr int kFlagLock = 8787;
constexpr int kOwnLocks[] = {kFlagLock, kPassLock, LockId::ChangedItems, LockId::ChangedScenes,
                             LockId::ChangedRules, LockId::GameActionQueues, LockId::ObjectiveLists};

bool journalingAllowed()
{
    const PAManager* manager = PAManager::peekInstance();
    return manager != nullptr && manager->isSaveStateEnabled();
}

// The owner names its element when it renames it; the section keeps its
// name when the owner is missing.
template <class Write>
void appendSection(TiXmlElement* root, const char* name, Write write)
{
    auto* section = new TiXmlElement(name);
    root->LinkEndChild(section);
    write(section);
}

const char* childText(const TiXmlElement* element, const char* name)
{
    const TiXmlElement* child = element->FirstChildElement(name);
    return child != nullptr ? child->GetText() : nullptr;
}

} // namespace

// ---- the single instance --------------------------------------------------------------

PASavingManager* PASavingManager::instance()
{
    if (PASavingManager* existing = gInstance.load())
        return existing;
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    if (gInstance.load() == nullptr)
        gInstance.store(new PASavingManager());
    return gInstance.load();
}

PASavingManager* PASavingManager::peekInstance()
{
    return gInstance.load();
}

void PASavingManager::destroyInstance()
{
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    delete gInstance.exchange(nullptr);
}

PASavingManager::PASavingManager() : mClock([] { return Clock::now(); })
{
    if (ThreadManager* threads = ThreadManager::instance())
        for (int id : {kFlagLock, kPassLock, LockId::ChangedItems, LockId::ChangedScenes, LockId::ChangedRules,
                       LockId::ActionCategories, LockId::GameActionQueues, LockId::ObjectiveLists})
            threads->createLock(id);
    start();
}

PASavingManager::~PASavingManager()
{
    clearChangedItems();
    clearChangedScenes();
    clearChangedRules();
    clearChangedSteps();
    stop();
    if (ThreadManager* threads = ThreadManager::instance())
        for (int id : kOwnLocks)
            threads->deleteLock(id);
}

// ---- the writer -------------------------------------------------------------------------

void PASavingManager::start()
{
    {
        ThreadManager::ScopedLock flags(kFlagLock);
        if (mStarted && !mStopRequested)
            return;
        mStarted = true;
        mUpToDate = false;
        mStopRequested = false;
        mThreadFinished = false;
    }
    {
        std::lock_guard<std::mutex> mail(mMailMutex);
        mWriterEnded = false;
    }
    ThreadManager* threads = ThreadManager::instance();
    mThreadId = threads != nullptr ? threads->startThread(&PASavingManager::threadMain, this) : -1;
    if (threads == nullptr || !threads->isRunning(mThreadId)) {
        // No writer: journals are not written, and stopping must not wait.
        QOR_LOG_ERROR("The journal writer did not start; progress is saved by full saves only");
        std::lock_guard<std::mutex> mail(mMailMutex);
        mWriterEnded = true;
        setThreadFinished(true);
    }
}

void PASavingManager::stop()
{
    stopAndWait();
    ThreadManager::ScopedLock flags(kFlagLock);
    mStarted = false;
}

bool PASavingManager::threadMain(void* argument)
{
    auto* self = static_cast<PASavingManager*>(argument);
    while (!self->savePass()) {
    }
    {
        std::lock_guard<std::mutex> mail(self->mMailMutex);
        self->mWriterEnded = true;
    }
    self->setThreadFinished(true);
    self->mMailReady.notify_all();
    return true;
}

bool PASavingManager::savePass()
{
    std::unique_lock<std::mutex> mail(mMailMutex);
    mMailReady.wait(mail, [this] {
        ThreadManager::ScopedLock flags(kFlagLock);
        return mMailbox != nullptr || mStopRequested;
    });
    mail.unlock();
    // A full save or a load holds 2020 and empties the mailbox meanwhile:
    // the tree is taken only once the pass lock is ours.
    ThreadManager::ScopedLock pass(kPassLock);
    mail.lock();
    std::unique_ptr<Journal> journal = std::move(mMailbox);
    mail.unlock();
    if (journal == nullptr) {
        ThreadManager::ScopedLock flags(kFlagLock);
        return mStopRequested;
    }
    countWrite(writeJournal(std::move(journal)));
    return false;
}

void PASavingManager::countWrite(Outcome outcome)
{
    {
        std::lock_guard<std::mutex> mail(mMailMutex);
        switch (outcome) {
        case Outcome::Written:
            ++mWritten;
            mFailedInARow = 0;
            break;
        case Outcome::Failed:
            ++mFailedCount;
            ++mFailedInARow;
            break;
        case Outcome::Dropped:
            ++mDropped;
            break;
        }
    }
    mMailReady.notify_all();
}

// The writer's half of a pass, under 2020: the player the tree was built for
// keeps it as their newest journal, and the profile manager prints,
// checksums and writes it into that player's slot of the edition it was
// built in, whoever is current now.
PASavingManager::Outcome PASavingManager::writeJournal(std::unique_ptr<Journal> journal)
{
    if (TiXmlElement* section = journal->tree->FirstChildElement("items"))
        for (const PAItem::SavedState& item : journal->items)
            PAItem::writeState(item, xmlAddChild(section, "item"));
    ProfileManager* files = ProfileManager::instance();
    auto profileLock = files->lockProfiles();
    const auto& players = files->getProfiles();
    const auto found = journal->profileId != 0 ? players.find(journal->profileId) : players.end();
    auto* profile = found != players.end() ? dynamic_cast<PAProfile*>(found->second) : nullptr;
    if (profile == nullptr) {
        QOR_LOG_WARN("A journal built with no player current, or for a player deleted since, is dropped, player id: "
                     << journal->profileId);
        return Outcome::Dropped;
    }
    profile->setMediumSaveGame(std::move(journal->tree));
    if (files->saveMediumData(profile, journal->suffix.c_str()))
        return Outcome::Written;
    QOR_LOG_ERROR("Journal not written, its changes go into the next one, profile: " << profile->getName());
    Records records = recordsOf(profile->getMediumSaveGame());
    std::lock_guard<std::mutex> mail(mMailMutex);
    mFailed.push_back(std::move(records));
    return Outcome::Failed;
}

void PASavingManager::stopAndWait()
{
    {
        // Waits for a write under way: it ends and its journal is on disk.
        ThreadManager::ScopedLock pass(kPassLock);
        ThreadManager::ScopedLock flags(kFlagLock);
        mUpToDate = false;
        mStopRequested = true;
    }
    std::unique_lock<std::mutex> mail(mMailMutex);
    mMailReady.notify_all();
    mMailReady.wait(mail, [this] { return mWriterEnded; });
    mail.unlock();
    if (ThreadManager* threads = ThreadManager::instance())
        while (mThreadId >= 0 && threads->isRunning(mThreadId))
            std::this_thread::yield(); // only the thread's last return is left
}

bool PASavingManager::isStarted()
{
    ThreadManager::ScopedLock flags(kFlagLock);
    return mStarted;
}

bool PASavingManager::isSavingEnabled()
{
    ThreadManager::ScopedLock flags(kFlagLock);
    return mSavingEnabled;
}

void PASavingManager::setThreadFinished(bool finished)
{
    ThreadManager::ScopedLock flags(kFlagLock);
    mThreadFinished = finished;
}

bool PASavingManager::isThreadFinished()
{
    ThreadManager::ScopedLock flags(kFlagLock);
    return mThreadFinished;
}

void PASavingManager::setUpToDate(bool upToDate)
{
    ThreadManager::ScopedLock flags(kFlagLock);
    mUpToDate = upToDate;
}

bool PASavingManager::isUpToDate()
{
    ThreadManager::ScopedLock flags(kFlagLock);
    return mUpToDate;
}

void PASavingManager::setSavingEnabled(bool enabled)
{
    ThreadManager::ScopedLock flags(kFlagLock);
    setUpToDate(enabled);
    mSavingEnabled = enabled;
}

void PASavingManager::setAnimationInProgress(bool inProgress)
{
    ThreadManager::ScopedLock flags(kFlagLock);
    mAnimationInProgress = inProgress;
}

bool PASavingManager::isAnimationInProgress()
{
    {
        ThreadManager::ScopedLock flags(kFlagLock);
        if (mAnimationInProgress)
            return true;
    }
    return mHeldRuns.anyRunning();
}

void PASavingManager::holdWhileRunning(const char* runName)
{
    if (runName != nullptr)
        mHeldRuns.hold(runName);
}

std::uint64_t PASavingManager::getJournalsWritten()
{
    std::lock_guard<std::mutex> mail(mMailMutex);
    return mWritten;
}

std::uint64_t PASavingManager::getJournalsFailed()
{
    std::lock_guard<std::mutex> mail(mMailMutex);
    return mFailedCount;
}

std::uint64_t PASavingManager::getJournalsDropped()
{
    std::lock_guard<std::mutex> mail(mMailMutex);
    return mDropped;
}

void PASavingManager::waitForJournals(std::uint64_t count)
{
    std::unique_lock<std::mutex> mail(mMailMutex);
    mMailReady.wait(mail, [&] { return mWritten + mFailedCount + mDropped >= count || mWriterEnded; });
}

void PASavingManager::setClock(std::function<Clock::time_point()> clock)
{
    mClock = clock ? std::move(clock) : [] { return Clock::now(); };
}

PASavingManager::ScopedPassHold::ScopedPassHold(PASavingManager* manager) : mManager(manager)
{
    if (mManager == nullptr)
        return;
    if (ThreadManager* threads = ThreadManager::instance())
        threads->lock(kPassLock);
    // A tree built for the writer holds changes no file has yet (a memory
    // save or an edition switch saves none): written here, as the writer
    // would have, into the slot it was built for; a failed write hands its
    // records back like the writer's.
    std::unique_ptr<Journal> journal;
    {
        std::lock_guard<std::mutex> mail(mManager->mMailMutex);
        journal = std::move(mManager->mMailbox);
    }
    if (journal != nullptr)
        mManager->countWrite(mManager->writeJournal(std::move(journal)));
}

PASavingManager::ScopedPassHold::~ScopedPassHold()
{
    if (mManager != nullptr)
        if (ThreadManager* threads = ThreadManager::instance())
            threads->unlock(kPassLock);
}

// ---- the main thread's half of a pass ---------------------------------------------------

bool PASavingManager::passDue()
{
    {
        ThreadManager::ScopedLock flags(kFlagLock);
        if (mUpToDate || !mSavingEnabled || mAnimationInProgress || mStopRequested)
            return false;
    }
    if (mHeldRuns.anyRunning())
        return false;
    if (!journalingAllowed())
        return false;
    std::unique_lock<std::mutex> mail(mMailMutex);
    if (mPassedOnce && turnClock() - mLastPass < retryInterval(mFailedInARow))
        return false;
    // Recording or replaying, the frame waits for the writer to take the
    // previous tree: a pass ends the flights into the inventory, so it must
    // fall on the same frame in every run, however slow the disk.
    if (PlaybackRecordManager::isRecordingOrReplaying())
        mMailReady.wait(mail, [this] { return mMailbox == nullptr || mWriterEnded; });
    // The writer has not taken the previous tree yet: this request joins the
    // next one.
    return mMailbox == nullptr && !mWriterEnded;
}

// The game's time while input is recorded or replayed (passes then fall on
// the same frames in every run), else the clock.
PASavingManager::Clock::time_point PASavingManager::turnClock()
{
    if (PlaybackRecordManager::isRecordingOrReplaying()) {
        ScopedPlatform platform;
        if (platform.get() != nullptr)
            return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(platform->elapsedSeconds())));
    }
    return mClock();
}

PASavingManager::Clock::duration PASavingManager::retryInterval(std::uint32_t failedInARow)
{
    // A first failure is retried at the turn, each further one in a row
    // doubles the wait, up to the longest.
    Clock::duration interval = kTurn;
    for (std::uint32_t i = 1; i < failedInARow && interval < kLongestRetry; ++i)
        interval *= 2;
    return std::min<Clock::duration>(interval, kLongestRetry);
}

void PASavingManager::setFailureReport(std::function<void()> report)
{
    mFailureReport = std::move(report);
}

void PASavingManager::noteFullSaveFailed()
{
    std::lock_guard<std::mutex> mail(mMailMutex);
    mFullSaveFailed = true;
}

void PASavingManager::update()
{
    std::vector<Records> failed;
    bool report = false;
    {
        std::lock_guard<std::mutex> mail(mMailMutex);
        failed.swap(mFailed);
        report = (mFailedInARow >= kFailuresReported || mFullSaveFailed) && !mFailureReported;
        mFailureReported = mFailureReported || report;
    }
    for (const Records& records : failed)
        remark(records);
    // Once a run, at the first failure: the player learns that progress is
    // not being kept; the saves go on being tried.
    if (report) {
        QOR_LOG_ERROR("The game could not be saved; the player is told, once a run");
        if (mFailureReport)
            mFailureReport();
    }
    if (!passDue())
        return;
    // Finishing a pick ends its flight where the pass would save it half-way;
    // on this thread, before the sections that it changes are written.
    if (CallbackManager* callbacks = CallbackManager::instance())
        callbacks->callCallback("", "ActionEndPickEffects");
    std::unique_ptr<Journal> journal = buildJournal();
    setUpToDate(true);
    mLastPass = turnClock();
    mPassedOnce = true;
    ++mBuilt;
    {
        std::lock_guard<std::mutex> mail(mMailMutex);
        mMailbox = std::move(journal);
    }
    mMailReady.notify_all();
}

std::unique_ptr<PASavingManager::Journal> PASavingManager::buildJournal()
{
    auto journal = std::make_unique<Journal>();
    // Written for this player and edition, whoever is current when the
    // writer takes it. Looked up without the profile lock: the writer may be
    // in a write under it.
    if (const auto* player = dynamic_cast<const PAProfile*>(ProfileManager::instance()->peekCurrentProfile())) {
        journal->profileId = player->getId();
        journal->suffix = player->getEditionSuffix();
    }
    PAManager* manager = PAManager::peekInstance();
    PASceneManager* scenes = manager != nullptr ? manager->getSceneManager() : nullptr;
    RuleManager* rules = manager != nullptr ? manager->getRuleManager() : nullptr;
    auto root = std::make_unique<TiXmlElement>("saveGame");

    // Values only: the writer makes the elements.
    appendSection(root.get(), "items", [&](TiXmlElement*) {
        ThreadManager::ScopedLock lock(LockId::ChangedItems);
        journal->items.reserve(mItems.size());
        for (const auto& [id, sceneId] : mItems) {
            const PAScene* scene = scenes != nullptr && !sceneId.empty() ? scenes->getScene(sceneId) : nullptr;
            PAItem* item = scene != nullptr ? scene->findItem(id.c_str(), false) : nullptr;
            if (item == nullptr && scenes != nullptr)
                item = scenes->findItem(id.c_str(), false);
            if (item != nullptr)
                journal->items.push_back(item->captureState());
        }
        mItems.clear();
    });
    appendSection(root.get(), "scenes", [&](TiXmlElement* section) {
        ThreadManager::ScopedLock lock(LockId::ChangedScenes);
        for (const std::string& id : mScenes)
            if (const PAScene* scene = scenes != nullptr ? scenes->getScene(id) : nullptr)
                scene->saveStateWithoutItems(xmlAddChild(section, "scene"));
        mScenes.clear();
    });
    // Kept until the next full save: a load reads the rules of the newest
    // journal only.
    appendSection(root.get(), "rules", [&](TiXmlElement* section) {
        ThreadManager::ScopedLock lock(LockId::ChangedRules);
        for (const std::string& id : mRules)
            if (const PARule* rule = rules != nullptr ? rules->findRule(id) : nullptr)
                rule->saveState(xmlAddChild(section, "rule"));
    });
    // The steps too, once they changed after the full save; the load takes
    // them from the full save otherwise.
    bool steps = false;
    {
        ThreadManager::ScopedLock lock(LockId::ChangedRules);
        steps = mStepsChanged;
    }
    StepManager* stepManager = manager != nullptr ? manager->getStepManager() : nullptr;
    if (steps && stepManager != nullptr)
        appendSection(root.get(), "stepManager", [&](TiXmlElement* section) { stepManager->saveState(section); });
    SavingManager* engine = SavingManager::instance();
    appendSection(root.get(), "gObjs", [&](TiXmlElement* section) {
        if (engine != nullptr)
            engine->writeChangedObjects(section);
    });
    // The effects of a removed object are stopped by what removed it (the
    // delete actions); the pass only records, so saving never changes play.
    appendSection(root.get(), "gORemoved", [&](TiXmlElement* section) {
        if (engine != nullptr)
            engine->writeRemovedObjects(section);
    });
    appendSection(root.get(), "inventory", [&](TiXmlElement* section) {
        if (manager != nullptr && manager->getInventory() != nullptr)
            manager->getInventory()->saveState(section);
    });
    appendSection(root.get(), "gameEventManager", [&](TiXmlElement* section) {
        if (manager != nullptr && manager->getGameEventManager() != nullptr)
            manager->getGameEventManager()->save(section);
    });
    appendSection(root.get(), "hintManager", [&](TiXmlElement* section) {
        if (manager != nullptr && manager->getHintManager() != nullptr)
            manager->getHintManager()->saveState(section);
    });
    appendSection(root.get(), "gameActionManager", [&](TiXmlElement* section) {
        ThreadManager::ScopedLock lock(LockId::GameActionQueues);
        if (manager != nullptr && manager->getGameActionManager() != nullptr)
            manager->getGameActionManager()->save(section);
    });
    appendSection(root.get(), "objectiveListManager", [&](TiXmlElement* section) {
        ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
        if (manager != nullptr && manager->getObjectiveLists() != nullptr)
            manager->getObjectiveLists()->saveState(section);
    });
    // What the full save leaves out, the journal does too.
    appendSection(root.get(), "action-categories", [&](TiXmlElement* section) {
        ThreadManager::ScopedLock lock(LockId::ActionCategories);
        if (ActionManager* actions = ActionManager::instance())
            actions->saveState(section, manager != nullptr ? manager->runsNotSaved() : std::vector<std::string>());
    });
    journal->tree = std::move(root);
    return journal;
}

// ---- a journal that failed --------------------------------------------------------------

PASavingManager::Records PASavingManager::recordsOf(const TiXmlElement* journal)
{
    Records records;
    if (journal == nullptr)
        return records;
    auto ids = [journal](const char* section, std::vector<std::string>* out) {
        if (const TiXmlElement* e = journal->FirstChildElement(section))
            for (const TiXmlElement* child = e->FirstChildElement(); child != nullptr;
                 child = child->NextSiblingElement())
                if (const char* id = childText(child, "id"))
                    out->emplace_back(id);
    };
    ids("items", &records.items);
    ids("scenes", &records.scenes);
    ids("rules", &records.rules);
    records.steps = journal->FirstChildElement("stepManager") != nullptr;
    auto copy = [journal](const char* section) -> std::shared_ptr<TiXmlElement> {
        const TiXmlElement* e = journal->FirstChildElement(section);
        return e != nullptr ? std::make_shared<TiXmlElement>(*e) : nullptr;
    };
    records.objects = copy("gObjs");
    records.removed = copy("gORemoved");
    return records;
}

// By id: what the failed tree held may have changed or gone since.
void PASavingManager::remark(const Records& records)
{
    {
        ThreadManager::ScopedLock lock(LockId::ChangedItems);
        for (const std::string& id : records.items)
            mItems.emplace(id, std::string());
    }
    {
        ThreadManager::ScopedLock lock(LockId::ChangedScenes);
        mScenes.insert(records.scenes.begin(), records.scenes.end());
    }
    {
        ThreadManager::ScopedLock lock(LockId::ChangedRules);
        mRules.insert(records.rules.begin(), records.rules.end());
        mStepsChanged = mStepsChanged || records.steps;
    }
    if (SavingManager* engine = SavingManager::instance())
        engine->restoreFromFailedJournal(records.objects.get(), records.removed.get());
    setUpToDate(false);
}

// ---- the records ------------------------------------------------------------------------

bool PASavingManager::journaling()
{
    return journalingAllowed() || isSavingEnabled();
}

void PASavingManager::markItemChanged(const PAItem* item)
{
    if (item == nullptr || !journaling())
        return;
    ThreadManager::ScopedLock lock(LockId::ChangedItems);
    if (mItems.count(item->getIdString()) == 0)
        mItems.emplace(item->getIdString(), item->getScene() != nullptr ? item->getScene()->getId() : std::string());
}

void PASavingManager::markSceneChanged(const PAScene* scene)
{
    if (scene == nullptr || !journaling())
        return;
    ThreadManager::ScopedLock lock(LockId::ChangedScenes);
    mScenes.insert(scene->getId());
}

void PASavingManager::markRuleChanged(const char* ruleId)
{
    if (ruleId == nullptr || !journaling())
        return;
    ThreadManager::ScopedLock lock(LockId::ChangedRules);
    mRules.insert(ruleId);
}

void PASavingManager::markStepsChanged()
{
    if (!journaling())
        return;
    ThreadManager::ScopedLock lock(LockId::ChangedRules);
    mStepsChanged = true;
}

void PASavingManager::clearChangedItems()
{
    ThreadManager::ScopedLock lock(LockId::ChangedItems);
    mItems.clear();
}

void PASavingManager::clearChangedScenes()
{
    ThreadManager::ScopedLock lock(LockId::ChangedScenes);
    mScenes.clear();
}

void PASavingManager::clearChangedRules()
{
    ThreadManager::ScopedLock lock(LockId::ChangedRules);
    mRules.clear();
}

void PASavingManager::clearChangedSteps()
{
    ThreadManager::ScopedLock lock(LockId::ChangedRules);
    mStepsChanged = false;
}

void PASavingManager::forgetSceneItems(const char* sceneId)
{
    const PAManager* manager = PAManager::peekInstance();
    if (sceneId == nullptr || manager == nullptr || manager->getSceneManager() == nullptr)
        return;
    const PAScene* scene = manager->getSceneManager()->getScene(sceneId);
    if (scene == nullptr)
        return;
    ThreadManager::ScopedLock lock(LockId::ChangedItems);
    for (const auto& entry : scene->getItems())
        mItems.erase(entry.first);
}

std::set<std::string> PASavingManager::changedItems()
{
    ThreadManager::ScopedLock lock(LockId::ChangedItems);
    std::set<std::string> ids;
    for (const auto& entry : mItems)
        ids.insert(entry.first);
    return ids;
}

std::set<std::string> PASavingManager::changedScenes()
{
    ThreadManager::ScopedLock lock(LockId::ChangedScenes);
    return mScenes;
}

std::set<std::string> PASavingManager::changedRules()
{
    ThreadManager::ScopedLock lock(LockId::ChangedRules);
    return mRules;
}

bool PASavingManager::stepsChanged()
{
    ThreadManager::ScopedLock lock(LockId::ChangedRules);
    return mStepsChanged;
}

} // namespace qor::pa
