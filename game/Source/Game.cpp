#include "Game.h"

#include "ApplicationCallbacks.h"
#include "BlackBoxEffects.h"
#include "GameRegistration.h"
#include "InventoryScenes.h"
#include "MenuFlow.h"
#include "StartupFiles.h"
#include "SavingCallbacks.h"
#include "StateEffects.h"

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "ApplicationManager.h"
#include "CursorManager.h"
#include "EffectRegistry.h"
#include "ExpressionEvaluator.h"
#include "FontManager.h"
#include "GUI/InputBox.h"
#include "GUI/TextEnteredEvent.h"
#include "GlobalOptions.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "LanguageManager.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAFrameManager.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "ParticleEmitterFactory.h"
#include "Random.h"
#include "ResourceManager.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "SpriteDefinitionManager.h"
#include "StartupTrace.h"
#include "TextureRegistry.h"
#include "XmlReader.h"

#include <SDL.h>
#include <strings.h>
#include <tinyxml.h>

#include <ctime>
#include <string>

namespace {

Game* gGame = nullptr;

constexpr std::int32_t kEscapeKey = 27; // the platform's virtual-key code
constexpr std::uint32_t kPauseLogicLayer = 2;

// What the game addresses by id; the data defines them.
constexpr const char* kEscapeCheck = "menu_ingame_escape_check";
constexpr const char* kMainMenuScene = "scene_menu_main";
constexpr const char* kInGameMenuScene = "scene_menu_ingame";
constexpr const char* kPausedScene = "scene_cursor_while_paused";
constexpr const char* kOptionsScene = "scene_menu_options";
constexpr const char* kExitScene = "scene_menu_exit";
constexpr const char* kMenuButton = "hud_button_menu";
constexpr const char* kPauseItem = "hud_pause_game";
constexpr const char* kExitBoxItem = "mbb_immediate_exit";
constexpr const char* kExitCheckItem = "menu_main_exit_check";
constexpr const char* kFullscreenRefreshItem = "menu_settings_fullscreen_refresh";
constexpr const char* kProfileNameBox = "menu_profile_new_text_input";
constexpr const char* kProfileOkItem = "menu_profile_new_ok";

qor::pa::PAItem* findItem(const char* id)
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    return scenes != nullptr ? scenes->findItem(id, false) : nullptr;
}

bool isShown(qor::pa::PAScene* scene)
{
    const qor::Scene* engine = scene != nullptr ? scene->peekEngineScene() : nullptr;
    return engine != nullptr && engine->isVisible();
}

// Shown over everything under it: nothing below takes input meanwhile.
void showModal(qor::pa::PAScene* scene)
{
    scene->setVisible(true);
    scene->setEnabled(true);
    if (qor::Scene* engine = scene->getEngineScene())
        engine->setModal(true);
}

} // namespace

Game* Game::instance()
{
    if (gGame == nullptr)
        gGame = new Game();
    return gGame;
}

Game::~Game()
{
    MenuFlow::destroyInstance();
    // The adventure layer's deletion stops the journal writer, which reads
    // the profile and saving managers the application manager deletes next.
    qor::pa::PAManager::destroyInstance();
    ExpressionEvaluator::destroy();
    if (qor::InputManager* input = qor::InputManager::instance())
        input->removeListener(qor::KeyPressEvent::sTypeId, this);
    if (qor::SceneManager* scenes = qor::SceneManager::instance())
        if (auto* box = dynamic_cast<qor::gui::InputBox*>(scenes->findObjectRecursive(kProfileNameBox)))
            box->removeListener(qor::gui::TextEnteredEvent::sTypeId, this);
    if (mPlatform.platform != nullptr)
        mPlatform.platform->releaseReference();
    if (gGame == this)
        gGame = nullptr;
}

// Job 0 opens the sound device; job 1 reads the files and registries that
// need no window and decodes the loading scene's images. Only job 1 reads
// XML: the program's XML reader reads one document at a time.
void Game::runBesideWindow(int job)
{
    QOR_LOG_COMPONENT("Game");
    if (job < 0 || job > 1)
        return;
    mPrepared[job] = true;
    const double start = qor::StartupTrace::nowMilliseconds();
    if (job == 0) {
        qor::SoundManager::instance();
        qor::StartupTrace::noteBeside("sound device", qor::StartupTrace::nowMilliseconds() - start);
        return;
    }
    // Without these nothing could start; everything else is tolerated.
    mStartupFailure = StartupFiles::loadResourceList();
    if (mStartupFailure.empty())
        mStartupFailure = StartupFiles::checkGameDefinition();
    if (!mStartupFailure.empty() || !checkRequiredScene(MenuFlow::kMenuScene))
        return;
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    const double registries = qor::StartupTrace::nowMilliseconds();
    qor::StartupTrace::noteBeside("resource list, game definition, menu scene, texture and sprite definitions",
                                  registries - start);
    // Its first frame then only uploads them.
    if (const qor::SceneManager* scenes = qor::SceneManager::instance())
        qor::prefetchSceneFileTextures(scenes->loadingSceneId().c_str());
    qor::StartupTrace::noteBeside("the loading scene's images", qor::StartupTrace::nowMilliseconds() - registries);
}

bool Game::init()
{
    QOR_LOG_COMPONENT("Game");
    acquirePlatform(&mPlatform);
    const std::time_t now = std::time(nullptr);
    Random::instance()->seed(now > 0 ? static_cast<std::uint32_t>(now) : 0u);
    // Started without the application manager's threads: the same work here.
    for (int job = 0; job < 2; ++job)
        if (!mPrepared[job])
            runBesideWindow(job);
    mPrepared[0] = mPrepared[1] = false;
    if (!mStartupFailure.empty())
        return false;
    if (qor::SoundManager* sound = qor::SoundManager::instance())
        sound->loadConfig();
    if (qor::ParticleEmitterFactory* particles = qor::ParticleEmitterFactory::instance()) {
        for (const char* library : {"particles", "particles1", "flower", "trails"})
            particles->loadLibrary(library);
    }
    qor::StartupTrace::mark("sound definitions and particle libraries");
    FontManager::instance()->load();
    GlobalOptions::instance()->load();
    LanguageManager::instance()->loadLanguages();
    LanguageManager::instance()->loadCurrentLanguage();
    qor::CursorManager::instance()->load("CFG_cursor");
    qor::CursorManager::instance()->setCursor("CUR_normal");
    qor::StartupTrace::mark("fonts, options, languages, cursors");
    qor::InputManager::instance()->addListener(qor::KeyPressEvent::sTypeId, this, &Game::onKeyPress);

    GameRegistration::registerSceneObjectTypes();

    // The inventory bar and the held item's scene, which the adventure
    // layer looks up as it starts.
    InventoryScenes::load();
    qor::StartupTrace::mark("inventory scenes");

    setGameState(STATE_RUNNING);

    // The adventure layer: its definition, the scenes built at once, the
    // loader for the rest, and the scene that catches stray input.
    qor::pa::PAManager* adventure = qor::pa::PAManager::instance();
    if (qor::ApplicationManager* application = qor::ApplicationManager::instance())
        adventure->setDebugCommandsEnabled(application->areDebugCommandsEnabled());
    adventure->init();
    adventure->createGameScene();
    if (qor::pa::PASavingManager* saving = adventure->getSavingManager())
        saving->setFailureReport([] { Game::instance()->mSaveFailureUntold = true; });
    qor::StartupTrace::mark("adventure layer");

    // The action library, the game's effects and its callbacks.
    qor::registerActionLibrary();
    GameRegistration::registerEffects();
    GameRegistration::registerCallbacks();
    ApplicationCallbacks::setSwitches({[](bool on) { Game::instance()->setCanLoseFocus(on); },
                                       [](bool on) { Game::instance()->setIgnoreEscapeRequest(on); },
                                       [](bool on) { Game::instance()->setIgnoreEscape(on); },
                                       [](bool on) {
                                           if (qor::ApplicationManager* manager = qor::ApplicationManager::instance())
                                               manager->setLoading(on);
                                       }});

    // The sample's menus: the loading scene until everything is in.
    qor::StartupTrace::mark("action library, effects, callbacks");
    MenuFlow::instance()->init();
    qor::StartupTrace::mark("menu flow and loading scene");

    onGameLoaded();
    if (mPlatform.platform != nullptr)
        mPlatform.platform->setBoolState(Platform::kKeepRunningInactive, true);
    return true;
}

// Read and parsed once before anything else starts, so a broken file stops
// start-up with its name and the parser's reason instead of leaving the
// loading scene up for ever.
bool Game::checkRequiredScene(const char* resourceId)
{
    ResourceManager* resources = ResourceManager::instance();
    const ResourceEntry* entry = resources != nullptr ? resources->findEntry(resourceId) : nullptr;
    if (entry == nullptr) {
        mStartupFailure = std::string("required scene ") + resourceId + " is not in the resource list";
        return false;
    }
    const std::string file = entry->url;
    std::string text;
    if (!resources->copyText(resourceId, &text)) {
        mStartupFailure = "required scene file " + file + " cannot be read";
        return false;
    }
    TiXmlDocument document;
    XmlError error;
    if (!parseXmlDocument(document, text, file.c_str(), &error, XmlRoots::One, XmlReport::ByCaller)) {
        mStartupFailure = "required scene file " + file + " is not valid XML: " + error.reason + " (line " +
                          std::to_string(error.line) + ", column " + std::to_string(error.column) + ")";
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement();
    if (root == nullptr || strcasecmp(root->Value(), "scene") != 0) {
        mStartupFailure = "required scene file " + file + " has no \"scene\" root";
        return false;
    }
    return true;
}

bool Game::update(float dt)
{
    switch (mGameState) {
    case STATE_RUNNING:
        if (qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance())
            adventure->update(dt);
        InventoryScenes::update();
        BlackBoxEffects::update();
        if (MenuFlow* flow = MenuFlow::peekInstance())
            flow->update();
        if (mSaveFailureUntold && isAdventureShown()) {
            mSaveFailureUntold = false;
            SavingCallbacks::tellSaveFailure();
        }
        return false;
    case STATE_QUITTING:
        // Only a game whose state is being saved (the adventure shows) is
        // written; in the menus the save made on leaving is the current one.
        if (mSaveBeforeQuitting)
            if (qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
                adventure != nullptr && adventure->isSaveStateEnabled() && !adventure->saveGame()) {
                QOR_LOG_COMPONENT("Game");
                QOR_LOG_ERROR("The game could not be saved before quitting");
                // The player is told, once, and the game stays for it; the
                // next quit ends it whatever the save does. A signal's quit
                // can't wait for anybody.
                if (!mTerminating && SavingCallbacks::tellSaveFailure()) {
                    setGameState(STATE_RUNNING);
                    return false;
                }
            }
        if (mPlatform.platform != nullptr)
            if (auto* window = static_cast<SDL_Window*>(mPlatform.platform->windowHandleState(Platform::kWindowHandle)))
                SDL_MinimizeWindow(window);
        return true;
    default:
        return false;
    }
}

qor::pa::PAScene* Game::requiredScene(const char* id)
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    qor::pa::PAScene* scene = scenes != nullptr ? scenes->getScene(id) : nullptr;
    if (scene == nullptr && mMissingLogged.insert(id).second) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR("A scene the focus handling needs is missing, scene: " << id);
    }
    return scene;
}

void Game::onFocusLost()
{
    if (!mCanLoseFocus)
        return;
    if (qor::SoundManager* sound = qor::SoundManager::instance())
        sound->setPaused(true);
    // On the main menu nothing else changes.
    if (isShown(requiredScene(kMainMenuScene)))
        return;
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    if (scenes == nullptr)
        return;
    const qor::pa::PAItem* escapeCheck = scenes->findItem(kEscapeCheck, false);
    if (escapeCheck != nullptr && escapeCheck->isEnabled() && escapeCheck->getState() == 1) {
        // The in-game menu opens over the game: what changes under it is no
        // progress to record.
        if (qor::SavingManager* saving = qor::SavingManager::instance(); saving != nullptr && saving->isSavingEnabled()) {
            saving->setSavingEnabled(false);
            mSavingOffForFocus = true;
        }
        if (qor::pa::PAScene* menu = requiredScene(kInGameMenuScene))
            showModal(menu);
        if (qor::pa::PAItem* button = scenes->findItem(kMenuButton, false)) {
            button->setEnabled(false);
        } else if (mMissingLogged.insert(kMenuButton).second) {
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR("The in-game menu's HUD button is missing, item: " << kMenuButton);
        }
    } else if (!isShown(scenes->getScene(kInGameMenuScene))) {
        if (qor::pa::PAScene* paused = requiredScene(kPausedScene))
            showModal(paused);
    }
    if (qor::pa::PAItem* pause = scenes->findItem(kPauseItem, false)) {
        playPauseEffect();
        pause->setState(1);
    }
}

void Game::restoreSavingAfterFocus()
{
    if (!mSavingOffForFocus)
        return;
    mSavingOffForFocus = false;
    if (qor::SavingManager* saving = qor::SavingManager::instance())
        saving->setSavingEnabled(true);
}

void Game::onFocusGained()
{
    // The records switched off for the focus loss come back with the focus;
    // the in-game menu, when it was opened, stays open for the data to close.
    restoreSavingAfterFocus();
    if (qor::pa::PAScene* paused = requiredScene(kPausedScene); isShown(paused)) {
        paused->setVisible(false);
        paused->setEnabled(false);
    }
    stopPauseEffect();
}

void Game::playPauseEffect()
{
    if (qor::ActionManager* actions = qor::ActionManager::instance())
        actions->removeCategory(StateEffects::kPauseGame);
    EffectRegistry::instance()->playEffect(StateEffects::kPauseGame, "", true, nullptr, kPauseLogicLayer);
}

void Game::stopPauseEffect()
{
    if (qor::ActionManager* actions = qor::ActionManager::instance())
        actions->removeCategory(StateEffects::kPauseGame);
    if (mPlatform.platform != nullptr)
        mPlatform.platform->setBoolState(Platform::kPaused, false);
}

void Game::setIgnoreEscapeRequest(bool ignore)
{
    const qor::ActionManager* actions = qor::ActionManager::peekInstance();
    const std::string run = actions != nullptr ? actions->updatingCategoryName() : std::string();
    if (ignore && !run.empty()) {
        mEscapeHeldByRuns.hold(run);
        return;
    }
    mIgnoreEscapeRequest = ignore;
    if (!ignore)
        mEscapeHeldByRuns.clear();
}

bool Game::isIgnoreEscapeRequest()
{
    return mIgnoreEscapeRequest || mEscapeHeldByRuns.anyRunning();
}

bool Game::onCloseRequest()
{
    if (isIgnoreEscapeRequest())
        return false;
    qor::pa::PAItem* exitBox = findItem(kExitBoxItem);
    const qor::pa::PAItem* exitCheck = findItem(kExitCheckItem);
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    if (qor::pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
        inventory != nullptr && inventory->hasHeldItem())
        inventory->releaseHeldItem(true);
    if (exitBox != nullptr && exitCheck != nullptr) {
        // The window's close button comes as two requests (the window's and
        // the program's): one box is asked for, until the data resets it.
        if (exitBox->getState() != 1)
            exitBox->setState(1);
    } else {
        setGameState(STATE_QUITTING);
    }
    return false;
}

bool Game::onTerminateRequest()
{
    QOR_LOG_COMPONENT("Game");
    QOR_LOG_INFO("Quitting on a terminate signal");
    if (qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance())
        if (qor::pa::PAInventory* inventory = adventure->getInventory(); inventory != nullptr && inventory->hasHeldItem())
            inventory->releaseHeldItem(true);
    mTerminating = true;
    // Before start-up's end there is no game to save: the loop just ends.
    if (mGameState != STATE_RUNNING && mGameState != STATE_QUITTING)
        return true;
    setGameState(STATE_QUITTING);
    return false;
}

bool Game::onKeyPress(qor::EventReceiver* receiver, const qor::Event* event)
{
    auto* game = static_cast<Game*>(receiver);
    if (static_cast<const qor::KeyPressEvent*>(event)->mKey != kEscapeKey || game->isIgnoreEscapeRequest() ||
        game->mIgnoreEscape)
        return false;
    // The data's reaction to 1 opens the in-game menu, to 2 closes it as
    // "Resume" does. Escape never quits.
    qor::pa::PAItem* check = findItem(kEscapeCheck);
    if (check == nullptr)
        return false;
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    if (isShown(scenes->getScene(kInGameMenuScene))) {
        // A screen opened over the menu (options, the exit box) answers first.
        if (isShown(scenes->getScene(kOptionsScene)) || isShown(scenes->getScene(kExitScene)))
            return false;
        check->setState(2);
        return false;
    }
    // A message box waiting for the player holds the game: the key is
    // dropped, not kept for the menu to open by itself once the box has
    // gone. A close-up, modal too, still lets Escape open the menu.
    if (const qor::pa::PAFrameManager* boxes = qor::pa::PAManager::instance()->getFrameManager();
        boxes != nullptr && boxes->mCurrentFrame != nullptr && boxes->mCurrentFrame->isVisible())
        return false;
    check->setState(1);
    check->setFrame(1);
    return false;
}

void Game::onGraphicsRestored()
{
    if (qor::pa::PAItem* refresh = findItem(kFullscreenRefreshItem))
        refresh->setState(1);
}

void Game::onGameLoaded()
{
    qor::SceneManager* scenes = qor::SceneManager::instance();
    auto* box = scenes != nullptr ? dynamic_cast<qor::gui::InputBox*>(scenes->findObjectRecursive(kProfileNameBox))
                                  : nullptr;
    if (box == nullptr)
        return;
    box->setEnterEnabled(true);
    // A second add of the same receiver is ignored: one call per Enter.
    box->addListener(qor::gui::TextEnteredEvent::sTypeId, this, &Game::onProfileNameEntered);
}

bool Game::onProfileNameEntered(qor::EventReceiver*, const qor::Event*)
{
    if (qor::pa::PAItem* ok = findItem(kProfileOkItem))
        ok->setState(1);
    return false;
}

bool Game::isAdventureShown() const
{
    const MenuFlow* flow = MenuFlow::peekInstance();
    return flow != nullptr && flow->isAdventureShown();
}

bool Game::isProfileScreenShown() const
{
    const MenuFlow* flow = MenuFlow::peekInstance();
    return flow != nullptr && flow->isProfileScreenShown();
}
