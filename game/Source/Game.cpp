#include "Game.h"

#include "ApplicationCallbacks.h"
#include "GameRegistration.h"
#include "StartupFiles.h"

#include "ApplicationManager.h"
#include "CallbackManager.h"
#include "ExpressionEvaluator.h"
#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ActionLibrary.h"
#include "CursorManager.h"
#include "FontManager.h"
#include "GUI/CircularProgressBar.h"
#include "GUI/LinearProgressBar.h"
#include "GUI/SliderBar.h"
#include "GUI/SliderEvent.h"
#include "GlobalOptions.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "LanguageManager.h"
#include "LogManager.h"
#include "ParticleEmitterFactory.h"
#include "Random.h"
#include "SampleEffects.h"
#include "InventoryEffects.h"
#include "ProfileCallbacks.h"
#include "SavingManager.h"
#include "ResourceManager.h"
#include "XmlReader.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "SpriteDefinitionManager.h"
#include "Text.h"
#include "TextureRegistry.h"

#include <SDL.h>
#include <strings.h>
#include <tinyxml.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

Game* gGame = nullptr;

// The loading screen's adventure scene; its data shows it and drives the
// loader.
constexpr const char* kLoadingScene = "scene_loading";
// Until steps exist, the first adventure scene is shown by the game itself
// when the player presses the menu's "play" button.
constexpr const char* kFirstAdventureScene = "courtyard";
// The HUD is not part of a saved game (its objectives are the objective
// lists' own section): it shows with the scenes a loaded game left shown.
constexpr const char* kHudScene = "hud";

// The sample menu follows the loading scene once it has been shown this
// long (game time) and the adventure scenes are loaded.
constexpr const char* kMenuScene = "SCN_menu";
constexpr std::uint32_t kMenuSceneLayer = 50;
constexpr float kLoadingSeconds = 2.0f;
constexpr const char* kPlayButton = "menu_play";
constexpr const char* kEffectsButton = "menu_effects";
constexpr const char* kQuitButton = "menu_quit";
constexpr const char* kPlayersButton = "menu_players";
constexpr const char* kMenuPlayerText = "menu_player";
// The players' screen, an adventure scene shown over the menu.
constexpr const char* kProfileScene = "profiles";
// The effects scene waits hidden under the menu until its button shows it.
constexpr std::uint32_t kEffectsSceneLayer = 40;
constexpr std::int32_t kEscapeKey = 27; // the platform's virtual-key code

bool isAdventureLoaded()
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    return scenes == nullptr || scenes->isAllLoaded();
}

// The profile manager when the profile system is on (a setting), else null.
qor::pa::PAProfileManager* profileSystem()
{
    qor::pa::PAProfileManager* profiles = qor::pa::PAProfileManager::instance();
    return profiles != nullptr && profiles->isInitialized() ? profiles : nullptr;
}

qor::pa::PAProfile* currentProfile()
{
    qor::pa::PAProfileManager* profiles = profileSystem();
    return profiles != nullptr ? profiles->getCurrentProfile() : nullptr;
}

qor::pa::PAScene* profileScene()
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    qor::pa::PAScene* scene = scenes != nullptr ? scenes->getScene(kProfileScene) : nullptr;
    return scene != nullptr && scene->getEngineScene() != nullptr ? scene : nullptr;
}

// The menu's music plays in its own sound group; the volume slider sets the
// MUSIC type's volume.
constexpr const char* kMenuMusic = "SND_menu_music";
constexpr std::uint32_t kMusicGroup = 1;
constexpr std::int32_t kMusicType = 1;

} // namespace

Game* Game::instance()
{
    if (gGame == nullptr)
        gGame = new Game();
    return gGame;
}

Game::~Game()
{
    qor::pa::PAManager::destroyInstance();
    detachMenuOptions();
    ExpressionEvaluator::destroy();
    if (qor::InputManager* input = qor::InputManager::instance()) {
        input->removeListener(qor::KeyPressEvent::sTypeId, this);
    }
    // The menu's scene may outlive the game in teardown.
    if (qor::Scene* menu = qor::SceneManager::instance() != nullptr ? qor::SceneManager::instance()->findById(kMenuScene)
                                                                   : nullptr) {
        for (const char* id : {kPlayButton, kEffectsButton, kQuitButton, kPlayersButton})
            if (auto* button = dynamic_cast<qor::gui::Button*>(menu->findObject(id)))
                button->removeListener(qor::gui::ButtonClickEvent::sTypeId, this);
    }
    if (mPlatform.platform != nullptr)
        mPlatform.platform->releaseReference();
    if (gGame == this)
        gGame = nullptr;
}

bool Game::init()
{
    QOR_LOG_COMPONENT("Game");
    acquirePlatform(&mPlatform);
    const std::time_t now = std::time(nullptr);
    Random::instance()->seed(now > 0 ? static_cast<std::uint32_t>(now) : 0u);
    // Without these nothing could start; everything else is tolerated.
    mStartupFailure = StartupFiles::loadResourceList();
    if (mStartupFailure.empty())
        mStartupFailure = StartupFiles::checkGameDefinition();
    if (!mStartupFailure.empty())
        return false;
    if (!checkRequiredScene(kMenuScene))
        return false;
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    if (qor::ParticleEmitterFactory* particles = qor::ParticleEmitterFactory::instance()) {
        for (const char* library : {"particles", "particles1", "flower"})
            particles->loadLibrary(library);
    }
    if (qor::SoundManager* sound = qor::SoundManager::instance())
        sound->loadConfig();
    FontManager::instance()->load();
    GlobalOptions::instance()->load();
    LanguageManager::instance()->loadLanguages();
    LanguageManager::instance()->loadCurrentLanguage();
    qor::CursorManager::instance()->load("CFG_cursor");
    qor::CursorManager::instance()->setCursor("CUR_normal");
    qor::InputManager::instance()->addListener(qor::KeyPressEvent::sTypeId, this, &Game::onKeyPress);

    GameRegistration::registerSceneObjectTypes();

    // The inventory bar and the held item's scene, which the adventure
    // layer looks up as it starts.
    InventoryEffects::loadScenes();

    // The adventure layer: its definition, the scenes built at once, the
    // loader for the rest, and the scene that catches stray input.
    qor::pa::PAManager* adventure = qor::pa::PAManager::instance();
    if (qor::ApplicationManager* application = qor::ApplicationManager::instance())
        adventure->setDebugCommandsEnabled(application->areDebugCommandsEnabled());
    adventure->init();
    adventure->createGameScene();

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

    setGameState(STATE_RUNNING);

    // The effects scene waits hidden until the menu shows it.
    SampleEffects::loadEffectsScene(kEffectsSceneLayer);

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
    std::uint32_t size = 0;
    const char* data = resources->acquireResource(resourceId, &size);
    if (data == nullptr) {
        resources->releaseResource(resourceId);
        mStartupFailure = "required scene file " + file + " cannot be read";
        return false;
    }
    const std::string text(data, size); // resource bytes carry no terminator
    resources->releaseResource(resourceId);
    TiXmlDocument document;
    XmlError error;
    if (!parseXmlDocument(document, text.c_str(), file.c_str(), &error, XmlRoots::One, XmlReport::ByCaller)) {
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

void Game::showMenuScene()
{
    mMenuShown = true;
    qor::SceneManager* scenes = qor::SceneManager::instance();
    if (qor::Scene* menu = scenes->loadScene(kMenuScene, kMenuSceneLayer)) {
        menu->setId(kMenuScene);
        menu->start();
        if (auto* play = dynamic_cast<qor::gui::Button*>(menu->findObject(kPlayButton)))
            play->addListener(qor::gui::ButtonClickEvent::sTypeId, this, &Game::onPlayClicked);
        if (auto* effects = dynamic_cast<qor::gui::Button*>(menu->findObject(kEffectsButton)))
            effects->addListener(qor::gui::ButtonClickEvent::sTypeId, this, &Game::onEffectsClicked);
        if (auto* quit = dynamic_cast<qor::gui::Button*>(menu->findObject(kQuitButton)))
            quit->addListener(qor::gui::ButtonClickEvent::sTypeId, this, &Game::onQuitClicked);
        if (auto* players = dynamic_cast<qor::gui::Button*>(menu->findObject(kPlayersButton))) {
            // Without the profile system there are no players to choose.
            if (profileSystem() != nullptr)
                players->addListener(qor::gui::ButtonClickEvent::sTypeId, this, &Game::onPlayersClicked);
            else
                players->setState(qor::gui::Button::STATE_DISABLED);
        }
        attachMenuOptions(menu);
        refreshMenuPlayer();
        // The loading screen is an adventure scene: hidden, never removed.
        if (qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance())
            if (qor::pa::PASceneManager* adventureScenes = adventure->getSceneManager()) {
                adventureScenes->setSceneVisible(kLoadingScene, false);
                adventureScenes->setSceneEnabled(kLoadingScene, false);
            }
    } else {
        QOR_LOG_ERROR("The menu scene could not be loaded, scene: " << kMenuScene);
    }
}

void Game::attachMenuOptions(qor::Scene* menu)
{
    mVolumeSlider = dynamic_cast<qor::gui::SliderBar*>(menu->findObject("menu_volume"));
    mVolumeBar = dynamic_cast<qor::gui::LinearProgressBar*>(menu->findObject("menu_volume_bar"));
    mVolumeDial = dynamic_cast<qor::gui::CircularProgressBar*>(menu->findObject("menu_volume_dial"));
    qor::SoundManager* sound = qor::SoundManager::instance();
    if (mVolumeSlider != nullptr) {
        mVolumeSlider->addListener(qor::gui::SliderEvent::sTypeId, this, &Game::onVolumeSlider);
        if (sound != nullptr)
            mVolumeSlider->setValue(sound->getTypeVolume(kMusicType));
        showVolume(mVolumeSlider->getValue());
    } else {
        QOR_LOG_WARN("The menu has no volume slider \"menu_volume\"");
    }
    if (sound != nullptr)
        sound->playSoundByName(kMenuMusic, kMusicGroup);
}

void Game::detachMenuOptions()
{
    if (mVolumeSlider != nullptr)
        mVolumeSlider->removeListener(qor::gui::SliderEvent::sTypeId, this);
    mVolumeSlider = nullptr;
    mVolumeBar = nullptr;
    mVolumeDial = nullptr;
}

void Game::showVolume(float volume)
{
    if (mVolumeBar != nullptr)
        mVolumeBar->setValue(volume);
    if (mVolumeDial != nullptr)
        mVolumeDial->setValue(volume);
}

bool Game::onVolumeSlider(qor::EventReceiver* receiver, const qor::Event* event)
{
    auto* game = static_cast<Game*>(receiver);
    const float volume = static_cast<const qor::gui::SliderEvent*>(event)->mValue;
    if (qor::SoundManager* sound = qor::SoundManager::instance())
        sound->setTypeVolume(kMusicType, volume);
    game->showVolume(volume);
    return false;
}

bool Game::update(float dt)
{
    switch (mGameState) {
    case STATE_RUNNING:
        if (qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance())
            adventure->update(dt);
        InventoryEffects::update();
        // The sample menu follows the loading scene once the adventure
        // scenes are in and the loading scene has been seen a moment.
        if (!mMenuShown) {
            mLoadingTime += dt;
            if (mLoadingTime >= kLoadingSeconds && isAdventureLoaded()) {
                showMenuScene();
                // What the start-up check set aside is told on the players'
                // screen at once.
                if (qor::pa::PAProfileManager* profiles = profileSystem();
                    profiles != nullptr && profiles->mCorruptionFlags != 0)
                    showProfileScreen(false);
            }
        }
        // The initial state, kept in memory before any play: a new game
        // starts from it once another game was played in this run.
        if (mMenuShown && !mInitialStateSaved && isAdventureLoaded()) {
            if (qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance())
                adventure->requestGameSave(false, true);
            mInitialStateSaved = true;
        }
        if (mGameInMemory && !mAdventureShown && !mContinueRequested && !mLoadPending)
            catchLateScenes();
        if (mProfilesShown) {
            qor::pa::PAScene* scene = profileScene();
            if (scene == nullptr || !scene->getEngineScene()->isVisible())
                onProfileScreenClosed();
        }
        if (mContinueRequested && !mAdventureShown)
            showFirstAdventureScene();
        if (mEffectsRequested)
            showEffectsScene(true);
        return false;
    case STATE_QUITTING:
        qor::pa::PAManager::destroyInstance();
        ExpressionEvaluator::destroy();
        // Saving before quitting joins with the adventure layer.
        if (mPlatform.platform != nullptr) {
            if (auto* window = static_cast<SDL_Window*>(mPlatform.platform->windowHandleState(Platform::kWindowHandle)))
                SDL_MinimizeWindow(window);
        }
        return true;
    default:
        return false;
    }
}

void Game::onFocusLost()
{
    if (qor::SoundManager* sound = qor::SoundManager::instance())
        sound->setPaused(true);
    // With the in-game menu's escape check armed, the menu opens over the
    // game: what changes under it is no progress to record. The menus and
    // the pause effect join with the adventure layer.
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    const qor::pa::PAItem* escapeCheck = scenes != nullptr ? scenes->findItem("menu_ingame_escape_check", false) : nullptr;
    qor::SavingManager* saving = qor::SavingManager::instance();
    if (mAdventureShown && escapeCheck != nullptr && escapeCheck->isEnabled() && escapeCheck->getState() == 1 &&
        saving != nullptr && saving->isSavingEnabled()) {
        saving->setSavingEnabled(false);
        mSavingOffForFocus = true;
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
    restoreSavingAfterFocus();
    // Stopping the pause effect: the platform runs again.
    if (mPlatform.platform != nullptr)
        mPlatform.platform->setBoolState(Platform::kPaused, false);
}

bool Game::onCloseRequest()
{
    requestQuit();
    return false;
}

// Without the exit message box items a request quits at the next update.
// Quitting from the adventure saves it first; in the menu the save made on
// leaving the adventure is the current one.
void Game::requestQuit()
{
    if (mGameState == STATE_RUNNING && mAdventureShown && mSaveBeforeQuitting)
        saveAdventure();
    setGameState(STATE_QUITTING);
}

void Game::saveAdventure()
{
    QOR_LOG_COMPONENT("Game");
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    const qor::pa::PAProfile* profile = currentProfile();
    if (adventure == nullptr || profile == nullptr)
        return;
    // With no request pending, the save goes into the current profile.
    if (!adventure->saveGame())
        QOR_LOG_ERROR("The game could not be saved, profile: " << profile->getName());
}

// The adventure's queues run on under the menu (the players' screen needs
// them): a scene that an action queued before leaving shows now belongs to
// the game left, so it is hidden to show again with the others, and the
// player's save is made again with it shown.
void Game::catchLateScenes()
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr)
        return;
    std::vector<qor::pa::PAScene*> late;
    for (const auto& [layer, scene] : scenes->getScenesByLayer())
        if (const qor::Scene* engine = scene->peekEngineScene();
            engine != nullptr && engine->isVisible() && scene->getId() != kProfileScene)
            late.push_back(scene);
    if (late.empty())
        return;
    const qor::pa::PAProfile* profile = currentProfile();
    if (profile != nullptr && profile->getId() == mGameProfileId) {
        // Saved as the player left it: the scenes left show in the save too
        // (their engine scenes only, so nothing hears them enter).
        std::vector<qor::Scene*> shownForSave;
        for (const std::string& id : mLeftScenes)
            if (qor::pa::PAScene* left = scenes->getScene(id))
                if (qor::Scene* engine = left->peekEngineScene(); engine != nullptr && !engine->isVisible()) {
                    engine->setVisible(true);
                    shownForSave.push_back(engine);
                }
        adventure->setSaveStateEnabled(true);
        saveAdventure();
        adventure->setSaveStateEnabled(false);
        for (qor::Scene* engine : shownForSave)
            engine->setVisible(false);
    }
    for (qor::pa::PAScene* scene : late) {
        scene->setVisible(false);
        scene->setEnabled(false);
        if (std::find(mLeftScenes.begin(), mLeftScenes.end(), scene->getId()) == mLeftScenes.end())
            mLeftScenes.push_back(scene->getId());
    }
}

bool Game::onPlayersClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    auto* game = static_cast<Game*>(receiver);
    if (!game->mAdventureShown && !game->mProfilesShown)
        game->showProfileScreen(false);
    return false;
}

void Game::showProfileScreen(bool playAfter)
{
    qor::pa::PAScene* scene = profileScene();
    qor::Scene* menu = qor::SceneManager::instance()->findById(kMenuScene);
    if (scene == nullptr || menu == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR("The players' screen is missing, scene: " << kProfileScene);
        return;
    }
    menu->setEnabled(false);
    menu->setReceiving(false);
    mProfilesShown = true;
    mPlayAfterProfiles = playAfter;
    // Its data rebuilds the list and the welcome line as it shows.
    scene->setVisible(true);
    scene->setEnabled(true);
}

void Game::hideProfileScreen()
{
    if (qor::pa::PAScene* scene = profileScene()) {
        scene->setVisible(false);
        scene->setEnabled(false);
    }
}

void Game::onProfileScreenClosed()
{
    mProfilesShown = false;
    if (qor::Scene* menu = qor::SceneManager::instance()->findById(kMenuScene)) {
        menu->setEnabled(true);
        menu->setReceiving(true);
    }
    refreshMenuPlayer();
    // Shown for "Play" without a player: with one chosen now, play on.
    if (mPlayAfterProfiles && currentProfile() != nullptr)
        mContinueRequested = true;
    mPlayAfterProfiles = false;
}

void Game::refreshMenuPlayer()
{
    qor::Scene* menu = qor::SceneManager::instance()->findById(kMenuScene);
    auto* line = menu != nullptr ? dynamic_cast<qor::Text*>(menu->findObject(kMenuPlayerText)) : nullptr;
    if (line != nullptr)
        line->setTextSource(profileSystem() != nullptr ? ProfileCallbacks::welcomeText() : std::string(), true);
}

bool Game::onQuitClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    static_cast<Game*>(receiver)->requestQuit();
    return false;
}

void Game::onGraphicsRestored() {}

void Game::onGameLoaded() {}

// A press during loading is kept until everything is in. With the profile
// system, the game is the current player's: the one in memory when it is
// theirs, else their saved game, else a new game from the initial state.
void Game::showFirstAdventureScene()
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr || !scenes->isAllLoaded() || adventure->isSaveRequested())
        return;
    if (mLoadPending) {
        if (adventure->isLoadRequested())
            return;
        mLoadPending = false;
        // The scenes the saved game left shown show again.
        std::vector<std::string> shown;
        for (const auto& [layer, scene] : scenes->getScenesByLayer())
            if (const qor::Scene* engine = scene->peekEngineScene();
                engine != nullptr && engine->isVisible() && scene->getId() != kProfileScene)
                shown.push_back(scene->getId());
        if (!shown.empty() && std::find(shown.begin(), shown.end(), kHudScene) == shown.end() &&
            scenes->getScene(kHudScene) != nullptr)
            shown.insert(shown.begin(), kHudScene);
        showAdventureScenes(std::move(shown));
        return;
    }
    qor::pa::PAProfileManager* profiles = profileSystem();
    const qor::pa::PAProfile* profile = profiles != nullptr ? profiles->getCurrentProfile() : nullptr;
    if (profiles != nullptr && profile == nullptr) {
        mContinueRequested = false;
        showProfileScreen(true);
        return;
    }
    const std::uint32_t id = profile != nullptr ? profile->getId() : 0;
    if (mGameInMemory && id == mGameProfileId) {
        // Back from the menu, the scenes that were left show again.
        std::vector<std::string> shown = std::move(mLeftScenes);
        mLeftScenes.clear();
        showAdventureScenes(std::move(shown));
        return;
    }
    mLeftScenes.clear();
    const bool saved = profile != nullptr && profile->hasSavedGame();
    const bool played = mGameInMemory;
    mGameInMemory = true;
    mGameProfileId = id;
    mSaveWhenShown = !saved;
    if (!saved && !played) {
        showAdventureScenes({}); // nothing played yet: the state is the initial one
        return;
    }
    // A new game after another player's comes from the initial state kept
    // in memory; a saved one from the player's files.
    // The load folds the journals it replays into a full save: the game's
    // state is saved from here on, as the adventure is about to show.
    adventure->setSaveStateEnabled(true);
    adventure->requestGameLoad(!saved);
    mLoadPending = true;
}

void Game::showAdventureScenes(std::vector<std::string> shown)
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr)
        return;
    if (shown.empty())
        shown.push_back(kFirstAdventureScene);
    for (const std::string& id : shown) {
        qor::pa::PAScene* scene = scenes->getScene(id);
        if (scene == nullptr || scene->getEngineScene() == nullptr) {
            QOR_LOG_ERROR("An adventure scene to show is missing, scene: " << id);
            mContinueRequested = false;
            return;
        }
    }
    if (qor::Scene* menu = qor::SceneManager::instance()->findById(kMenuScene)) {
        menu->setVisible(false);
        menu->setEnabled(false);
        menu->setReceiving(false);
    }
    // Saving (the journal and full saves) is on while the adventure shows:
    // the game owns this switch, the data only allows or forbids saving.
    adventure->setSaveStateEnabled(profileSystem() != nullptr);
    restoreSavingAfterFocus(); // the menu closes
    // Shown again even when a load left them shown: entering them is what
    // their data hears.
    for (const std::string& id : shown) {
        qor::pa::PAScene* scene = scenes->getScene(id);
        scene->setVisible(true);
        scene->setEnabled(true);
    }
    InventoryEffects::showBar(true);
    mAdventureShown = true;
    mContinueRequested = false;
    if (mSaveWhenShown) {
        mSaveWhenShown = false;
        saveAdventure();
    }
}

bool Game::onPlayClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    auto* game = static_cast<Game*>(receiver);
    if (!game->mAdventureShown)
        game->mContinueRequested = true;
    return false;
}

bool Game::onEffectsClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    static_cast<Game*>(receiver)->mEffectsRequested = true;
    return false;
}

// Between the menu and the effects scene: each hides the other.
void Game::showEffectsScene(bool shown)
{
    mEffectsRequested = false;
    qor::SceneManager* scenes = qor::SceneManager::instance();
    qor::Scene* menu = scenes->findById(kMenuScene);
    qor::Scene* effects = scenes->findById(SampleEffects::kScene);
    if (menu == nullptr || effects == nullptr)
        return;
    for (auto [scene, on] : {std::pair{menu, !shown}, std::pair{effects, shown}}) {
        scene->setVisible(on);
        scene->setEnabled(on);
        scene->setReceiving(on);
    }
    mEffectsShown = shown;
}

// Leaves the adventure for the menu; "Play" brings back the scenes shown
// now. A held item goes back to the inventory first, so nothing rides the
// cursor over the menu.
void Game::leaveAdventure()
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    qor::Scene* menu = qor::SceneManager::instance()->findById(kMenuScene);
    if (scenes == nullptr || menu == nullptr)
        return;
    if (qor::pa::PAInventory* inventory = adventure->getInventory(); inventory != nullptr && inventory->hasHeldItem())
        inventory->releaseHeldItem(true);
    // Saved while its scenes still show: they show again when it is loaded.
    saveAdventure();
    adventure->setSaveStateEnabled(false);
    mLeftScenes.clear();
    for (const auto& [layer, scene] : scenes->getScenesByLayer())
        if (const qor::Scene* engine = scene->peekEngineScene(); engine != nullptr && engine->isVisible())
            mLeftScenes.push_back(scene->getId());
    for (const std::string& id : mLeftScenes) {
        qor::pa::PAScene* scene = scenes->getScene(id);
        scene->setVisible(false);
        scene->setEnabled(false);
    }
    InventoryEffects::showBar(false);
    menu->setVisible(true);
    menu->setEnabled(true);
    menu->setReceiving(true);
    mAdventureShown = false;
    refreshMenuPlayer();
}

bool Game::onKeyPress(qor::EventReceiver* receiver, const qor::Event* event)
{
    // Escape leaves the effects scene or the adventure for the menu. It
    // never quits.
    auto* game = static_cast<Game*>(receiver);
    const auto* key = static_cast<const qor::KeyPressEvent*>(event);
    if (key->mKey != kEscapeKey)
        return false;
    if (game->mEffectsShown) {
        game->showEffectsScene(false);
    } else if (game->mAdventureShown) {
        game->leaveAdventure();
    } else if (game->mProfilesShown) {
        // As "Done" does, unless its question is open.
        qor::pa::PAScene* scene = profileScene();
        if (scene != nullptr && !scene->getEngineScene()->isModal())
            game->hideProfileScreen();
    }
    return false;
}
