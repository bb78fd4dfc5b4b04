#include "PAManager.h"

#include "ActionItem.h"
#include "AdventureEvents.h"
#include "Camera.h"
#include "GameActionManager.h"
#include "GameActionPool.h"
#include "GameEventFactory.h"
#include "GameEventManager.h"
#include "GlobalOptions.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "ObjectiveListManager.h"
#include "PACursorManager.h"
#include "PAFrameManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAObjectiveList.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "ResourceManager.h"
#include "RuleManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "StepManager.h"
#include "TagRegistry.h"
#include "TooltipManager.h"
#include "Viewport.h"
#include "XmlReader.h"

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
    // The loader stops before anything it could reach is deleted.
    if (mSceneManager != nullptr)
        mSceneManager->stopLoading();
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
    if (mSavingManager != nullptr)
        PASavingManager::destroyInstance();
    mSavingManager = nullptr;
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
    if (mGameActionManager != nullptr)
        mGameActionManager->update(dt);
    if (mStepManager != nullptr && mStepManager->isCurrentStepComplete())
        mStepManager->advance();
    if (mRuleManager != nullptr)
        mRuleManager->update();
    if (mHintManager != nullptr)
        mHintManager->update(dt);
    if (mInventory != nullptr)
        mInventory->settleHeldItem();
    if (mSaveRequested) {
        saveGame();
        mSaveRequested = mSaveTemplate = mMemorySlot = false;
    }
    if (mLoadRequested) {
        loadGame();
        mLoadRequested = mMemorySlot = false;
    }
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
