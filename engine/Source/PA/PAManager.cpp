#include "PAManager.h"

#include "ActionItem.h"
#include "ActionManager.h"
#include "AdventureEvents.h"
#include "CallbackManager.h"
#include "Camera.h"
#include "DataRepositoryManager.h"
#include "FileManager.h"
#include "GameActionManager.h"
#include "GameActionPool.h"
#include "GameEventFactory.h"
#include "GameEventManager.h"
#include "GlobalOptions.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "ObjectiveListManager.h"
#include "PACursorManager.h"
#include "PAFrameManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAObjectiveList.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "ProfileManager.h"
#include "ResourceManager.h"
#include "RuleManager.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "StepManager.h"
#include "TagRegistry.h"
#include "TooltipManager.h"
#include "Viewport.h"
#include "XmlReader.h"
#include "XmlElements.h"

#include <tinyxml.h>


namespace qor::pa {
namespace {

PAManager* gInstance = nullptr;

constexpr int kControlKeys[] = {0x11, 0x7C, 0x7D};

// A required definition document: null (logged) when it is missing or does
// not parse; the sub-manager that needs it is then not created.
std::unique_ptr<XmlDocumentHandle> definition(const char* resourceId)
{
    ResourceManager* resources = ResourceManager::instance();
    if (resources == nullptr || resources->findEntry(resourceId) == nullptr) {
        QOR_LOG_ERROR("Game definition missing, resource: " << resourceId);
        return nullptr;
    }
    return PASceneManager::readXmlResource(resourceId);
}

// An optional document (the extended edition's): silent when absent.
std::unique_ptr<XmlDocumentHandle> optionalDefinition(const char* resourceId)
{
    ResourceManager* resources = ResourceManager::instance();
    if (resources == nullptr || resources->findEntry(resourceId) == nullptr)
        return nullptr;
    return PASceneManager::readXmlResource(resourceId);
}

TiXmlElement* rootOf(const std::unique_ptr<XmlDocumentHandle>& document)
{
    return document != nullptr ? document->document->FirstChildElement() : nullptr;
}

void readRequiredFloat(const char* key, float* value)
{
    GlobalOptions::readNumber("PuzzleAdventure", key, value, true);
}

} // namespace

PAManager* PAManager::instance()
{
    if (gInstance == nullptr)
        gInstance = new PAManager();
    return gInstance;
}

PAManager* PAManager::peekInstance()
{
    return gInstance;
}

PASceneManager* PAManager::peekSceneManager()
{
    return gInstance != nullptr ? gInstance->getSceneManager() : nullptr;
}

void PAManager::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

PAManager::~PAManager()
{
    if (mGameScene != nullptr) {
        SceneManager* scenes = SceneManager::instance();
        if (scenes != nullptr && scenes->LayeredContainer<Scene>::contains(mGameScene))
            for (TypeId type : {MouseButtonPressEvent::sTypeId, MouseMoveEvent::sTypeId, KeyPressEvent::sTypeId})
                mGameScene->removeListener(type, this);
    }
    // The loader stops before anything it could reach is deleted; so does
    // the journal writer (after a write under way).
    if (mSceneManager != nullptr)
        mSceneManager->stopLoading();
    if (mSavingManager != nullptr)
        PASavingManager::destroyInstance();
    mSavingManager = nullptr;
    mStepManager.reset();
    mRuleManager.reset();
    if (mObjectiveLists != nullptr)
        mObjectiveLists->clear();
    mObjectiveLists.reset();
    mHintManager.reset();
    mFrameManager.reset();
    // Items and padlocks hold the inventory: it goes after their scenes.
    mSceneManager.reset();
    mInventory.reset();
    mGameActionManager.reset();
    mGameEventManager.reset();
    mTagRegistry.reset();
    mTooltipManager.reset();
    mCursorManager.reset();
    GameActionPool::destroyInstance();
    mMemorySave.reset();
    mMemorySaveExtended.reset();
    GameEventFactory::destroyInstance();
}

// ---- start-up --------------------------------------------------------------------------

void PAManager::init()
{
    createSubManagers();
    loadGameDefinition();
    startLoading();
    createLateManagers();
}

void PAManager::createSubManagers()
{
    addAdventureEventFamily();
    // Restored effects find their items through the action library's seam.
    setActionItemFinder([](const char* id) -> ActionItem* { return findPAItem(id); });
    mFrameManager = std::make_unique<PAFrameManager>();
    mGameActionManager = std::make_unique<GameActionManager>();
    mGameEventManager = std::make_unique<GameEventManager>();
    mCursorManager = std::make_unique<PACursorManager>();
    mTagRegistry = std::make_unique<TagRegistry>();
    mInventory = std::make_unique<PAInventory>();
    mObjectiveLists = std::make_unique<ObjectiveListManager>();
    mSavingManager = PASavingManager::instance();
    PAObjectiveList::registerSceneObjectType();
}

void PAManager::loadGameDefinition()
{
    if (auto scenes = definition("CFG_game_scenes"); rootOf(scenes) != nullptr) {
        mSceneManager = std::make_unique<PASceneManager>(ItemCollaborators{mInventory.get(), mGameActionManager.get()});
        mSceneManager->loadSceneResources(rootOf(scenes));
        if (auto extended = optionalDefinition("CFG_XQ_game_scenes"))
            mSceneManager->loadSceneResources(rootOf(extended));
    }
    if (auto steps = definition("CFG_game_steps"); rootOf(steps) != nullptr) {
        mStepManager = std::make_unique<StepManager>();
        mStepManager->load(rootOf(steps));
    }
    if (auto rules = definition("CFG_game_rules"); rootOf(rules) != nullptr) {
        mRuleManager = std::make_unique<RuleManager>();
        mRuleManager->load(rootOf(rules));
        if (auto extended = optionalDefinition("CFG_XQ_game_rules"))
            mRuleManager->load(rootOf(extended));
        mRuleManager->setExtendedEdition(mExtendedEdition);
    }
    readRequiredFloat("MGSkipTime", &mMGSkipTime);
    readRequiredFloat("MGHardModeExtraSkipTime", &mMGHardModeExtraSkipTime);
}

void PAManager::startLoading()
{
    if (mSceneManager != nullptr)
        mSceneManager->startLoading();
}

void PAManager::createLateManagers()
{
    mHintManager = std::make_unique<PAHintManager>();
    mTooltipManager = std::make_unique<TooltipManager>();
    mInventory->init();
    mObjectiveLists->registerLists();
    mHintManager->init();
}

void PAManager::createGameScene()
{
    SceneManager* scenes = SceneManager::instance();
    if (scenes == nullptr || mGameScene != nullptr)
        return;
    mGameScene = new Scene(2);
    auto* camera = new Camera();
    camera->setId("default camera");
    mGameScene->addCamera(camera);
    auto* viewport = new Viewport();
    viewport->setId("default viewport");
    viewport->setCamera(camera);
    mGameScene->addViewport(viewport, 0);
    scenes->add(mGameScene, 0);
    mGameScene->addListener(MouseButtonPressEvent::sTypeId, this, &PAManager::onMousePress);
    mGameScene->addListener(MouseMoveEvent::sTypeId, this, &PAManager::onMouseMove);
    mGameScene->addListener(KeyPressEvent::sTypeId, this, &PAManager::onKeyPress);
    // With no step defined nothing starts and the update checks none.
    if (mStepManager != nullptr)
        mStepManager->startFirstStep();
}

// ---- per frame -------------------------------------------------------------------------

void PAManager::update(float dt)
{
    // The loader's hand-off: parsed scenes become engine scenes here, on the
    // thread that owns the scene graph and the GL context.
    if (mSceneManager != nullptr)
        mSceneManager->update();
    if (mCursorManager != nullptr)
        mCursorManager->update();
    if (mTooltipManager != nullptr)
        mTooltipManager->update();
    if (mGameActionManager != nullptr)
        mGameActionManager->update(dt);
    if (mStepManager != nullptr)
        mStepManager->update();
    if (mRuleManager != nullptr)
        mRuleManager->update();
    if (mHintManager != nullptr)
        mHintManager->update(dt);
    if (mInventory != nullptr) {
        mInventory->settleHeldItem();
        mInventory->landStrandedFlights();
    }
    if (mSaveRequested) {
        saveGame();
        mSaveRequested = mSaveTemplate = mMemorySlot = false;
    }
    if (mLoadRequested) {
        loadGame();
        mLoadRequested = mMemorySlot = false;
    }
    // Last: the journal is built from this frame's settled state.
    if (mSavingManager != nullptr)
        mSavingManager->update();
}

void PAManager::requestSave(const std::string& fileName)
{
    mSaveFileName = fileName;
    mSaveRequested = true;
}

void PAManager::requestLoad(const std::string& fileName)
{
    mLoadFileName = fileName;
    mLoadRequested = true;
}

void PAManager::requestGameSave(bool saveTemplate, bool toMemory)
{
    mSaveRequested = true;
    mSaveFileName.clear();
    mSaveTemplate = saveTemplate;
    mMemorySlot = toMemory;
}

void PAManager::requestGameLoad(bool fromMemory)
{
    mLoadRequested = true;
    mLoadFileName.clear();
    mMemorySlot = fromMemory;
}

void PAManager::setExtendedEdition(bool extended)
{
    mExtendedEdition = extended;
    if (mGameEventManager != nullptr)
        mGameEventManager->setExtended(extended);
    if (mSceneManager != nullptr)
        mSceneManager->setExtendedEdition(extended);
    if (mRuleManager != nullptr)
        mRuleManager->setExtendedEdition(extended);
}

const TiXmlElement* PAManager::getMemorySave() const
{
    return mExtendedEdition ? mMemorySaveExtended.get() : mMemorySave.get();
}

bool PAManager::hasPendingRequests() const
{
    return mSaveRequested || mLoadRequested || mMemorySlot || mSaveTemplate ||
           (mInventory != nullptr && mInventory->hasHeldItemRequests());
}

std::vector<PAItem*>& PAManager::findItemsAt(float x, float y)
{
    mItemsAtPoint.clear();
    if (mSceneManager != nullptr)
        mSceneManager->findItemsAt(x, y, mItemsAtPoint);
    return mItemsAtPoint;
}

// ---- saved games -----------------------------------------------------------------------

namespace {

// The owner names the element; it is made with that name so that a missing
// owner still leaves its (empty) section in place.
template <class Write>
void appendSection(TiXmlElement* root, const char* name, Write write)
{
    TiXmlElement section(name);
    write(&section);
    root->InsertEndChild(section);
}

std::string debugFolder()
{
    PAProfileManager* profiles = PAProfileManager::instance();
    return profiles != nullptr ? profiles->getDebugFolder() : std::string();
}

} // namespace

void PAManager::buildSaveGame(TiXmlElement* root)
{
    if (root == nullptr)
        return;
    appendSection(root, "sound-manager", [](TiXmlElement* e) {
        if (SoundManager* sounds = SoundManager::instance())
            sounds->saveState(e);
    });
    // The ids are off in the saved objects; the flag keeps its value.
    if (mSceneManager != nullptr)
        mSceneManager->setShowDebugIds(false);
    appendSection(root, "scenes", [this](TiXmlElement* e) {
        if (mSceneManager != nullptr)
            mSceneManager->saveState(e);
    });
    appendSection(root, "cursorManager", [this](TiXmlElement* e) {
        if (mCursorManager != nullptr)
            mCursorManager->saveState(e);
    });
    appendSection(root, "inventory", [this](TiXmlElement* e) {
        if (mInventory != nullptr)
            mInventory->saveState(e);
    });
    appendSection(root, "hintManager", [this](TiXmlElement* e) {
        if (mHintManager != nullptr)
            mHintManager->saveState(e);
    });
    appendSection(root, "objectiveListManager", [this](TiXmlElement* e) {
        if (mObjectiveLists != nullptr)
            mObjectiveLists->saveState(e);
    });
    appendSection(root, "gameEventManager", [this](TiXmlElement* e) {
        if (mGameEventManager != nullptr)
            mGameEventManager->save(e);
    });
    appendSection(root, "stepManager", [this](TiXmlElement* e) {
        if (mStepManager != nullptr)
            mStepManager->saveState(e);
    });
    appendSection(root, "ruleManager", [this](TiXmlElement* e) {
        if (mRuleManager != nullptr)
            mRuleManager->saveState(e);
    });
    appendSection(root, "gameActionManager", [this](TiXmlElement* e) {
        if (mGameActionManager != nullptr)
            mGameActionManager->save(e);
    });
    appendSection(root, "action-categories", [this](TiXmlElement* e) {
        if (ActionManager* actions = ActionManager::instance())
            actions->saveState(e, runsNotSaved());
    });
    appendSection(root, "logic-layers", [](TiXmlElement* e) {
        if (LogicLayerManager* layers = LogicLayerManager::instance())
            layers->saveState(e);
    });
}

// A flight into the inventory is saved as the landing the inventory keeps,
// a padlock as its state: their pictures are made when they play, and a
// loaded game would look for them in vain.
std::vector<std::string> PAManager::runsNotSaved() const
{
    std::vector<std::string> runs;
    if (mInventory != nullptr)
        runs = mInventory->getLandingRuns();
    if (mSceneManager != nullptr)
        mSceneManager->collectPadlockRuns(runs);
    return runs;
}

bool PAManager::saveGame()
{
    if (!mSaveStateEnabled && !mMemorySlot)
        return false;
    // No journal is written while the full save deletes the journals, and a
    // tree built before it (its changes are in this save) is dropped.
    PASavingManager::ScopedPassHold hold(mSavingManager);
    auto root = std::make_unique<TiXmlElement>("saveGame");
    if (mMemorySlot) {
        buildSaveGame(root.get());
        (mExtendedEdition ? mMemorySaveExtended : mMemorySave) = std::move(root);
        return true;
    }
    if (mSaveFileName.empty())
        return saveToProfile(std::move(root));
    return saveToFile(std::move(root));
}

void PAManager::clearChangeRecords()
{
    if (PASavingManager* saving = PASavingManager::instance()) {
        saving->clearChangedItems();
        saving->clearChangedScenes();
        saving->clearChangedRules();
        saving->clearChangedSteps();
    }
    if (SavingManager* engine = SavingManager::instance()) {
        engine->clearChangedObjects(); // under lock 2024
        engine->clearRemovedObjects(); // under lock 2025
    }
}

// The full save: the heavy file first; the journals it replaces go only once
// it is on disk, so a failed write never loses what the journals hold; then
// the settings, which say there is a saved game.
bool PAManager::saveToProfile(std::unique_ptr<TiXmlElement> root)
{
    PAProfileManager* profiles = PAProfileManager::instance();
    PAProfile* profile = profiles != nullptr ? profiles->getCurrentProfile() : nullptr;
    ProfileManager* files = ProfileManager::instance();
    if (profile == nullptr || files == nullptr) {
        QOR_LOG_ERROR("No current profile, the game is not saved");
        return false;
    }
    buildSaveGame(root.get());
    profile->setHeavySaveGame(std::move(root));
    const char* suffix = profile->getEditionSuffix();
    // Writing marks the slot as saved; a failed write must not leave that
    // mark on a file that is not there.
    const std::string marker = std::string("heavy") + suffix;
    const std::string marked = profile->getProperty(marker.c_str());
    const std::string markedBefore = !marked.empty() ? marked : "0";
    if (!files->saveHeavyData(profile, suffix)) {
        profile->setProperty(marker.c_str(), markedBefore.c_str());
        if (mSavingManager != nullptr)
            mSavingManager->noteFullSaveFailed();
        QOR_LOG_ERROR("Full save not written, its journals are kept, profile: " << profile->getName()
                                                                                  << ", slot: \"" << suffix << "\"");
        return false;
    }
    bool complete = true;
    // The journals it holds go; any other is set aside, never deleted unread,
    // and what could not be renamed stays as it is.
    if (!files->retireJournals(profile, suffix, mSetAsideJournals)) {
        QOR_LOG_ERROR("Journals of the full save not all retired, the rest stay, profile: "
                      << profile->getName() << ", slot: \"" << suffix << "\"");
        complete = false;
    }
    if (!files->saveLightData(profile)) {
        QOR_LOG_ERROR("Profile settings not written after the full save, profile: " << profile->getName());
        complete = false;
    }
    profile->clearMediumData();
    profile->clearJournalSaves(); // their files are gone: a later load must not replay them
    clearChangeRecords();
    // The game's hook at a full save, with no parameter; a game that has
    // none registered does nothing here.
    if (CallbackManager* callbacks = CallbackManager::instance();
        callbacks != nullptr && callbacks->hasCallback(kAllowSaveTemplate))
        callbacks->callCallback(nullptr, kAllowSaveTemplate);
    if (mSaveTemplate && !writeSaveTemplate(profile))
        QOR_LOG_ERROR("Saved game template not written");
    return complete;
}

bool PAManager::saveToFile(std::unique_ptr<TiXmlElement> root)
{
    buildSaveGame(root.get());
    TiXmlDocument document;
    document.LinkEndChild(root.release());
    TiXmlPrinter printer;
    const std::string folder = debugFolder();
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    bool saved = false;
    if (folder.empty() || repository == nullptr)
        QOR_LOG_ERROR("No debug folder, the game is not saved, file: " << mSaveFileName);
    else if (!xmlPrintCompact(document, &printer))
        QOR_LOG_ERROR("Saved game does not print, file: " << mSaveFileName);
    else
        saved = repository->SaveFile(folder.c_str(), mSaveFileName.c_str(), printer.CStr(),
                                     static_cast<std::uint32_t>(printer.Size()));
    if (!saved)
        QOR_LOG_ERROR("Saved game not written, file: " << mSaveFileName);
    mSaveFileName.clear();
    return saved;
}

bool PAManager::loadGame()
{
    // A journal of the state the load replaces must not follow it.
    PASavingManager::ScopedPassHold hold(mSavingManager);
    TiXmlElement* source = nullptr;
    std::unique_ptr<XmlDocumentHandle> file;
    PAProfile* journalProfile = nullptr;
    PAProfile* unreadJournals = nullptr; // a journal of its slot failed its read
    PAProfile* sourceProfile = nullptr;  // the game comes from its full save
    auto memorySlot = [this] { return mExtendedEdition ? mMemorySaveExtended.get() : mMemorySave.get(); };
    if (mMemorySlot) {
        source = memorySlot();
    } else if (mLoadFileName.empty()) {
        PAProfileManager* profiles = PAProfileManager::instance();
        PAProfile* profile = profiles != nullptr ? profiles->getCurrentProfile() : nullptr;
        ProfileManager* files = ProfileManager::instance();
        if (profile != nullptr && files != nullptr) {
            const char* suffix = profile->getEditionSuffix();
            if (!files->loadHeavyData(profile, suffix))
                QOR_LOG_WARN("No full save read, profile: " << profile->getName() << ", slot: \"" << suffix << "\"");
            // The journals on disk now, not those of an earlier read.
            profile->clearJournalSaves();
            profile->setMediumSaveGame(nullptr);
            if (!files->loadMediumData(profile, suffix)) {
                QOR_LOG_ERROR("Not every journal read, profile: " << profile->getName() << ", slot: \"" << suffix
                                                                   << "\"");
                unreadJournals = profile;
                // Out of the way before anything is replayed after them or a
                // full save is written: never deleted, never in the way of
                // the journals written from now on.
                files->setAsideUnreadJournals(profile, suffix);
            }
            source = profile->getHeavySaveGame();
            if (source != nullptr)
                sourceProfile = profile;
            if (source != nullptr && profile->getMediumSaveGame() != nullptr)
                journalProfile = profile;
            clearChangeRecords();
        } else {
            QOR_LOG_WARN("No current profile to load the game from");
        }
    } else {
        const std::string folder = debugFolder();
        DataRepositoryManager* repository = DataRepositoryManager::instance();
        std::uint32_t size = 0;
        char* text = !folder.empty() && repository != nullptr
                         ? repository->LoadFile(folder.c_str(), mLoadFileName.c_str(), &size)
                         : nullptr;
        if (text != nullptr) {
            file = parseXmlText(FileManager::textOf(text, size), mLoadFileName.c_str(), nullptr, XmlRoots::One,
                                XmlBytes::Any);
            repository->FreeBuffer(text);
        }
        source = file != nullptr ? file->document->FirstChildElement("saveGame") : nullptr;
        if (source == nullptr)
            QOR_LOG_ERROR("Saved game file missing or unreadable, the memory slot is tried, file: " << mLoadFileName);
    }
    if (source == nullptr && !mMemorySlot)
        source = memorySlot();
    if (source == nullptr) {
        QOR_LOG_WARN("No saved game to load");
        return false;
    }
    if (journalProfile != nullptr) {
        // The profile keeps each journal file's root; its "saveGame" is replayed.
        std::vector<TiXmlElement*> journals;
        for (TiXmlElement* root : journalProfile->getJournalSaves())
            if (TiXmlElement* saved = root == nullptr || std::string(root->Value()) == "saveGame"
                                          ? root
                                          : root->FirstChildElement("saveGame"))
                journals.push_back(saved);
        applySavedGame(source, journalProfile->getMediumSaveGame(), journals);
    } else {
        applySavedGame(source, nullptr, {});
    }
    // The game holds what the journals read hold: the next full save names
    // them as folded, and no other.
    if (sourceProfile != nullptr)
        if (ProfileManager* files = ProfileManager::instance())
            files->holdReadJournals(sourceProfile, sourceProfile->getEditionSuffix());
    if (journalProfile != nullptr || unreadJournals != nullptr) {
        // The journals are folded into a new full save at once; the request
        // fields are those of a profile save whatever else is pending. Ones
        // that can't all be read are set aside by the fold, not deleted,
        // and only once what was replayed is on disk.
        const std::string pendingName = std::move(mSaveFileName);
        const bool pendingTemplate = mSaveTemplate;
        mSaveFileName.clear();
        mSaveTemplate = false;
        mSetAsideJournals = unreadJournals != nullptr;
        if (!saveGame())
            QOR_LOG_WARN("Loaded journals not folded into a full save; they stay where they are");
        mSetAsideJournals = false;
        mSaveFileName = pendingName;
        mSaveTemplate = pendingTemplate;
    }
    return true;
}

// In this order; each reader is handed its section, or null when absent.
// With a journal, the sections that a journal holds whole come from the
// newest journal file instead of the full save.
void PAManager::applySavedGame(TiXmlElement* source, TiXmlElement* journal, const std::vector<TiXmlElement*>& journals)
{
    auto full = [source](const char* name) { return source->FirstChildElement(name); };
    auto newest = [source, journal](const char* name) {
        return (journal != nullptr ? journal : source)->FirstChildElement(name);
    };
    // Receiver states are restored only into the numbering they were saved
    // under: checked before any item or rule reads its events.
    if (mGameEventManager != nullptr)
        mGameEventManager->load(full("gameEventManager"));

    ActionManager::destroyInstance(); // the next use makes an empty one
    // The animations that held the journal back went with the actions; their
    // ends, which would let it go, never come.
    if (mSavingManager != nullptr)
        mSavingManager->setAnimationInProgress(false);
    if (mSceneManager != nullptr) {
        mSceneManager->loadSceneData(full("scenes"));
        if (journal != nullptr)
            mSceneManager->loadScenesState(journals);
        mSceneManager->rebindAfterLoad();
    }
    if (mCursorManager != nullptr)
        mCursorManager->loadState(full("cursorManager"));
    if (mInventory != nullptr)
        mInventory->loadState(newest("inventory"));
    if (mHintManager != nullptr)
        mHintManager->loadState(newest("hintManager"));
    if (mObjectiveLists != nullptr)
        mObjectiveLists->loadState(newest("objectiveListManager"));
    if (mGameEventManager != nullptr && newest("gameEventManager") != nullptr)
        mGameEventManager->notifyGameLoaded();
    // A journal holds the steps once they changed after the full save.
    if (mStepManager != nullptr) {
        TiXmlElement* steps = journal != nullptr ? journal->FirstChildElement("stepManager") : nullptr;
        mStepManager->loadState(steps != nullptr ? steps : full("stepManager"));
    }
    if (mRuleManager != nullptr) {
        mRuleManager->loadState(full("ruleManager"));
        if (journal != nullptr)
            mRuleManager->loadState(journal);
    }
    if (const TiXmlElement* sound = full("sound-manager"))
        if (SoundManager* sounds = SoundManager::instance())
            sounds->loadState(sound);
    if (mGameActionManager != nullptr)
        mGameActionManager->load(newest("gameActionManager"));
    // The new action manager is empty already: an absent section leaves it
    // so. Padlock effects that older saves kept would find no pictures.
    if (const TiXmlElement* categories = newest("action-categories"))
        if (ActionManager* actions = ActionManager::instance()) {
            std::vector<std::string> padlockRuns;
            if (mSceneManager != nullptr)
                mSceneManager->collectPadlockRuns(padlockRuns);
            actions->loadState(categories, padlockRuns);
        }
    if (const TiXmlElement* layers = full("logic-layers"))
        if (LogicLayerManager* logic = LogicLayerManager::instance())
            logic->loadState(layers);
    // Last of the scenes' state: a padlock shown is drawn as shown, the rest
    // hidden, whatever the saved scenes held of their pictures.
    if (mSceneManager != nullptr)
        mSceneManager->drawPadlocksAfterLoad();
    if (mTooltipManager != nullptr)
        mTooltipManager->bindObjects();
    if (mHintManager != nullptr)
        mHintManager->loadOptions();
    if (mInventory != nullptr)
        mInventory->reinitAfterLoad();
    if (mGameLoadedHandler != nullptr)
        mGameLoadedHandler();
}

// ---- input -----------------------------------------------------------------------------

bool PAManager::onMousePress(EventReceiver* receiver, const Event* event)
{
    auto* self = static_cast<PAManager*>(receiver);
    const auto* press = static_cast<const MouseButtonPressEvent*>(event);
    if (press->mButton == 0 && self->mInventory != nullptr && self->mInventory->hasHeldItem())
        self->mInventory->requestHeldItemRelease();
    return false;
}

bool PAManager::onMouseMove(EventReceiver* receiver, const Event* event)
{
    auto* self = static_cast<PAManager*>(receiver);
    if (self->mTooltipManager != nullptr)
        self->mTooltipManager->onMouseMove(static_cast<const MouseMoveEvent*>(event));
    return false;
}

bool PAManager::onKeyPress(EventReceiver* receiver, const Event* event)
{
    static_cast<PAManager*>(receiver)->handleDebugKey(event);
    return false;
}

void PAManager::handleDebugKey(const Event* event)
{
    if (!mDebugCommandsEnabled)
        return;
    InputManager* input = InputManager::instance();
    if (input == nullptr)
        return;
    bool control = false;
    for (int key : kControlKeys)
        control = control || input->isKeyDown(key);
    if (!control)
        return;
    switch (static_cast<const KeyPressEvent*>(event)->mKey) {
    case 'A':
    case 'P':
        if (mHintManager != nullptr)
            mHintManager->showHint(true);
        break;
    case 'D':
    case 'H':
        if (mHintManager != nullptr)
            mHintManager->showHint(false);
        break;
    case 'I':
        setShowDebugIds(!mShowDebugIds);
        break;
    default:
        break;
    }
}

void PAManager::setShowDebugIds(bool shown)
{
    mShowDebugIds = shown;
    if (mSceneManager != nullptr)
        mSceneManager->setShowDebugIds(shown);
}

} // namespace qor::pa
