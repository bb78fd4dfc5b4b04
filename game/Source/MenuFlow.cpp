#include "MenuFlow.h"

#include "EffectsGallery.h"
#include "Game.h"
#include "InventoryScenes.h"
#include "ProfileCallbacks.h"
#include "SampleEffects.h"

#include "CallbackManager.h"
#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "GUI/CircularProgressBar.h"
#include "GUI/LinearProgressBar.h"
#include "GUI/SliderBar.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Platform.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "StatePropertyChangedEvent.h"
#include "StringHelpers.h"
#include "Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

MenuFlow* gFlow = nullptr;

// The first adventure scene of a new game.
constexpr const char* kFirstAdventureScene = "courtyard";
// The HUD is not part of a saved game (its objectives are the objective
// lists' own section): it shows with the scenes a loaded game left shown.
constexpr const char* kHudScene = "hud";
constexpr const char* kHudMenuButton = "hud_button_menu";
constexpr const char* kMenuPlayerText = "menu_player";
constexpr const char* kPlayText = "TXT_menu_play";
constexpr const char* kContinueText = "TXT_menu_continue";
constexpr std::int32_t kEscapeKey = 27; // the platform's virtual-key code

// The menu's music plays in its own sound group.
constexpr const char* kMenuMusic = "SND_menu_music";
constexpr std::uint32_t kMusicGroup = 1;
// The options screen's music slider and the two bars that follow it.
constexpr const char* kOptionsScene = "SCN_menu_options";
constexpr const char* kMusicSlider = "options_music_slider";
constexpr const char* kMusicBar = "options_music_bar";
constexpr const char* kMusicDial = "options_music_dial";

bool isAdventureLoaded()
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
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

// An adventure scene whose engine scene exists, else null.
qor::pa::PAScene* builtScene(const char* id)
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    qor::pa::PAScene* scene = scenes != nullptr ? scenes->getScene(id) : nullptr;
    return scene != nullptr && scene->getEngineScene() != nullptr ? scene : nullptr;
}

bool isShown(qor::pa::PAScene* scene)
{
    const qor::Scene* engine = scene != nullptr ? scene->peekEngineScene() : nullptr;
    return engine != nullptr && engine->isVisible();
}

void showScene(qor::pa::PAScene* scene, bool shown)
{
    if (scene == nullptr)
        return;
    scene->setVisible(shown);
    scene->setEnabled(shown);
}

template <class Widget>
Widget* findWidget(const char* sceneId, const char* id)
{
    qor::SceneManager* scenes = qor::SceneManager::instance();
    qor::Scene* scene = scenes != nullptr ? scenes->findById(sceneId) : nullptr;
    return scene != nullptr ? dynamic_cast<Widget*>(scene->findObject(id)) : nullptr;
}

qor::gui::Button* findButton(const char* sceneId, const char* buttonId)
{
    return findWidget<qor::gui::Button>(sceneId, buttonId);
}

} // namespace

MenuFlow* MenuFlow::instance()
{
    if (gFlow == nullptr)
        gFlow = new MenuFlow();
    return gFlow;
}

MenuFlow* MenuFlow::peekInstance()
{
    return gFlow;
}

void MenuFlow::destroyInstance()
{
    delete gFlow;
    gFlow = nullptr;
}

MenuFlow::~MenuFlow()
{
    detachListeners();
}

bool MenuFlow::isMenuScene(const std::string& id)
{
    for (const char* menu : {kMainMenu, kInGameMenu, kProfileScene, "scene_menu_options", "scene_menu_exit",
                             "scene_cursor_while_paused", "scene_loading", EffectsGallery::kAdventureScene,
                             "scene_guide"})
        if (id == menu)
            return true;
    for (const char* page : kPuzzlesPages)
        if (id == page)
            return true;
    return false;
}

qor::pa::PAScene* MenuFlow::mainMenu() const
{
    return builtScene(kMainMenu);
}

void MenuFlow::init()
{
    QOR_LOG_COMPONENT("Game");
    if (qor::InputManager* input = qor::InputManager::instance())
        input->addListener(qor::KeyPressEvent::sTypeId, this, &MenuFlow::onKeyPress);
    attachListeners();
    // The effects scene waits hidden under the menu until its button shows it.
    qor::pa::PAScene* effects = builtScene(EffectsGallery::kAdventureScene);
    SampleEffects::setUpEffectsScene(effects != nullptr ? effects->getEngineScene() : nullptr);
}

void MenuFlow::attachListeners()
{
    const struct {
        const char* scene;
        const char* button;
        qor::EventCallback callback;
    } buttons[] = {{kMenuScene, kPlayButton, &MenuFlow::onPlayClicked},
                   {kMenuScene, kEffectsButton, &MenuFlow::onEffectsClicked},
                   {kMenuScene, kPlayersButton, &MenuFlow::onPlayersClicked},
                   {kInGameMenuScene, kMainMenuButton, &MenuFlow::onMainMenuClicked},
                   {kMenuScene, kPuzzlesButton, &MenuFlow::onPuzzlesClicked},
                   {SampleEffects::kScene, kEffectsBackButton, &MenuFlow::onEffectsBackClicked}};
    for (const auto& b : buttons) {
        qor::gui::Button* button = findButton(b.scene, b.button);
        if (button == nullptr) {
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR("A menu button is missing, scene: " << b.scene << ", button: " << b.button);
            continue;
        }
        // Without the profile system there are no players to choose.
        if (b.callback == &MenuFlow::onPlayersClicked && profileSystem() == nullptr)
            button->setState(qor::gui::Button::STATE_DISABLED);
        else
            button->addListener(qor::gui::ButtonClickEvent::sTypeId, this, b.callback);
    }
    attachPuzzlesPages(true);
    if (qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager())
        if (qor::pa::PAItem* leave = scenes->findItem(kLeaveForMenuItem, false))
            leave->addListener(qor::pa::StatePropertyChangedEvent::sTypeId, this, &MenuFlow::onLeaveForMenuItem);
}

void MenuFlow::attachPuzzlesPages(bool attach)
{
    for (const char* page : kPuzzlesPages) {
        const std::string scene = std::string("SCN_adv_") + page;
        for (const auto& [suffix, callback] :
             {std::pair{"_back", &MenuFlow::onPuzzlesBackClicked}, std::pair{"_next", &MenuFlow::onPuzzlesNextClicked}}) {
            const std::string id = page + std::string(suffix);
            qor::gui::Button* button = findButton(scene.c_str(), id.c_str());
            if (button == nullptr) {
                if (attach) {
                    QOR_LOG_COMPONENT("Game");
                    QOR_LOG_ERROR("A puzzle gallery button is missing, scene: " << scene << ", button: " << id);
                }
            } else if (attach) {
                button->addListener(qor::gui::ButtonClickEvent::sTypeId, this, callback);
            } else {
                button->removeListener(qor::gui::ButtonClickEvent::sTypeId, this);
            }
        }
    }
}

void MenuFlow::detachListeners()
{
    mMusicSlider = nullptr;
    mMusicBar = nullptr;
    mMusicDial = nullptr;
    if (qor::InputManager* input = qor::InputManager::instance())
        input->removeListener(qor::KeyPressEvent::sTypeId, this);
    // The menus' scenes may outlive the flow in teardown.
    if (qor::SceneManager::instance() == nullptr)
        return;
    for (auto [scene, id] : {std::pair{kMenuScene, kPlayButton}, std::pair{kMenuScene, kEffectsButton},
                             std::pair{kMenuScene, kPlayersButton}, std::pair{kInGameMenuScene, kMainMenuButton},
                             std::pair{kMenuScene, kPuzzlesButton},
                             std::pair{SampleEffects::kScene, kEffectsBackButton}})
        if (qor::gui::Button* button = findButton(scene, id))
            button->removeListener(qor::gui::ButtonClickEvent::sTypeId, this);
    attachPuzzlesPages(false);
    if (qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager())
        if (qor::pa::PAItem* leave = scenes->findItem(kLeaveForMenuItem, false))
            leave->removeListener(qor::pa::StatePropertyChangedEvent::sTypeId, this);
}

// Whoever showed the main menu (the flow, or the loading scene's data), its
// first showing replaces the loading scene.
void MenuFlow::onMainMenuShown()
{
    if (!mMainMenuSeen) {
        mMainMenuSeen = true;
        attachMusicBars();
        if (qor::SoundManager* sound = qor::SoundManager::instance()) {
            const std::uint32_t music = sound->playSoundByName(kMenuMusic, kMusicGroup);
            if (EffectsGallery* gallery = EffectsGallery::instance())
                gallery->setMusic(kMenuMusic, kMusicGroup, music);
        }
        // What the start-up check set aside is told on the players' screen
        // at once.
        if (qor::pa::PAProfileManager* profiles = profileSystem(); profiles != nullptr && profiles->mCorruptionFlags != 0)
            showProfileScreen(false);
    }
    refreshMenuPlayer();
}

void MenuFlow::attachMusicBars()
{
    mMusicSlider = findWidget<qor::gui::SliderBar>(kOptionsScene, kMusicSlider);
    mMusicBar = findWidget<qor::gui::LinearProgressBar>(kOptionsScene, kMusicBar);
    mMusicDial = findWidget<qor::gui::CircularProgressBar>(kOptionsScene, kMusicDial);
    if (mMusicSlider == nullptr || mMusicBar == nullptr || mMusicDial == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR("The options screen's music slider or its bars are missing, scene: "
                      << kOptionsScene << ", objects: " << kMusicSlider << " " << kMusicBar << " " << kMusicDial);
    }
}

void MenuFlow::showMusicBars(float volume)
{
    mMusicShown = volume;
    if (mMusicBar != nullptr)
        mMusicBar->setValue(volume);
    if (mMusicDial != nullptr)
        mMusicDial->setValue(volume);
}

void MenuFlow::update()
{
    // The loading screen's data shows the main menu once everything is in.
    const bool menuShown = isShown(mainMenu());
    if (menuShown && !mMainMenuShown)
        onMainMenuShown();
    mMainMenuShown = menuShown;
    // The bars follow the options screen's music slider, however it moved
    // (dragged, or set from the player's settings as the screen shows).
    if (mMusicSlider != nullptr && mMusicSlider->getValue() != mMusicShown)
        showMusicBars(mMusicSlider->getValue());
    // The in-game menu closed: the engine's change records come back if a
    // focus loss had switched them off.
    const bool inGameMenuShown = isShown(builtScene(kInGameMenu));
    if (mInGameMenuShown && !inGameMenuShown)
        Game::instance()->restoreSavingAfterFocus();
    mInGameMenuShown = inGameMenuShown;

    // The initial state, kept in memory before any play: a new game starts
    // from it once another game was played in this run.
    if (mMainMenuSeen && !mInitialStateSaved && isAdventureLoaded()) {
        if (qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance())
            adventure->requestGameSave(false, true);
        mInitialStateSaved = true;
    }
    if (mGameInMemory && !mAdventureShown && !mContinueRequested && !mLoadPending)
        catchLateScenes();
    if (mProfilesShown) {
        qor::pa::PAScene* scene = builtScene(kProfileScene);
        if (scene == nullptr || !scene->getEngineScene()->isVisible())
            onProfileScreenClosed();
    }
    if (mLeaveRequested) {
        mLeaveRequested = false;
        if (mAdventureShown)
            leaveAdventure();
    }
    if (mContinueRequested && !mAdventureShown)
        showFirstAdventureScene();
    if (mEffectsRequested)
        showEffectsScene(true);
    if (EffectsGallery* gallery = mEffectsShown ? EffectsGallery::instance() : nullptr)
        gallery->update();
    if (mPuzzlesRequest != kNoRequest)
        showPuzzlesPage(mPuzzlesRequest);
}

void MenuFlow::saveAdventure()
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
void MenuFlow::catchLateScenes()
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    if (scenes == nullptr)
        return;
    std::vector<qor::pa::PAScene*> late;
    for (const auto& [layer, scene] : scenes->getScenesByLayer())
        if (const qor::Scene* engine = scene->peekEngineScene();
            engine != nullptr && engine->isVisible() && !isMenuScene(scene->getId()))
            late.push_back(scene);
    if (late.empty())
        return;
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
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
        showScene(scene, false);
        if (std::find(mLeftScenes.begin(), mLeftScenes.end(), scene->getId()) == mLeftScenes.end())
            mLeftScenes.push_back(scene->getId());
    }
}

bool MenuFlow::onPlayersClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    auto* flow = static_cast<MenuFlow*>(receiver);
    if (!flow->mAdventureShown && !flow->mProfilesShown)
        flow->showProfileScreen(false);
    return false;
}

void MenuFlow::showProfileScreen(bool playAfter)
{
    qor::pa::PAScene* scene = builtScene(kProfileScene);
    qor::pa::PAScene* menu = mainMenu();
    if (scene == nullptr || menu == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR("The players' screen is missing, scene: " << kProfileScene);
        return;
    }
    // The menu stays in sight under it but takes no input.
    menu->getEngineScene()->setEnabled(false);
    menu->getEngineScene()->setReceiving(false);
    mProfilesShown = true;
    mPlayAfterProfiles = playAfter;
    // Its data rebuilds the list and the welcome line as it shows.
    showScene(scene, true);
}

void MenuFlow::hideProfileScreen()
{
    if (qor::pa::PAScene* scene = builtScene(kProfileScene))
        showScene(scene, false);
}

void MenuFlow::onProfileScreenClosed()
{
    mProfilesShown = false;
    if (qor::pa::PAScene* menu = mainMenu()) {
        menu->getEngineScene()->setEnabled(true);
        menu->getEngineScene()->setReceiving(true);
    }
    refreshMenuPlayer();
    // Shown for "Play" without a player: with one chosen now, play on.
    if (mPlayAfterProfiles && currentProfile() != nullptr)
        mContinueRequested = true;
    mPlayAfterProfiles = false;
}

// The player's name, and "Continue" where "Play" goes on with a game.
void MenuFlow::refreshMenuPlayer()
{
    qor::Scene* menu = qor::SceneManager::instance()->findById(kMenuScene);
    if (menu == nullptr)
        return;
    if (auto* line = dynamic_cast<qor::Text*>(menu->findObject(kMenuPlayerText)))
        line->setTextSource(profileSystem() != nullptr ? ProfileCallbacks::welcomeText() : std::string(), true);
    const qor::pa::PAProfile* profile = currentProfile();
    const bool goesOn = profileSystem() != nullptr
                            ? profile != nullptr && (profile->hasSavedGame() || (mGameInMemory && profile->getId() == mGameProfileId))
                            : mGameInMemory;
    if (auto* play = dynamic_cast<qor::gui::Button*>(menu->findObject(kPlayButton)))
        play->setText(goesOn ? kContinueText : kPlayText, false);
}

// A press during loading is kept until everything is in. With the profile
// system, the game is the current player's: the one in memory when it is
// theirs, else their saved game, else a new game from the initial state.
void MenuFlow::showFirstAdventureScene()
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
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
                engine != nullptr && engine->isVisible() && !isMenuScene(scene->getId()))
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

void MenuFlow::showAdventureScenes(std::vector<std::string> shown)
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    if (scenes == nullptr)
        return;
    if (shown.empty())
        shown.push_back(kFirstAdventureScene);
    for (const std::string& id : shown) {
        qor::pa::PAScene* scene = scenes->getScene(id);
        if (scene == nullptr || scene->getEngineScene() == nullptr) {
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR("An adventure scene to show is missing, scene: " << id);
            mContinueRequested = false;
            return;
        }
    }
    if (qor::pa::PAScene* menu = mainMenu())
        showScene(menu, false);
    // Saving (the journal and full saves) is on while the adventure shows:
    // the game owns this switch, the data only allows or forbids saving.
    adventure->setSaveStateEnabled(profileSystem() != nullptr);
    Game::instance()->restoreSavingAfterFocus(); // the menus close
    // Shown again even when a load left them shown: entering them is what
    // their data hears.
    for (const std::string& id : shown)
        showScene(scenes->getScene(id), true);
    InventoryScenes::showBar(true);
    mAdventureShown = true;
    mContinueRequested = false;
    if (mSaveWhenShown) {
        mSaveWhenShown = false;
        saveAdventure();
    }
}

bool MenuFlow::onPlayClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    auto* flow = static_cast<MenuFlow*>(receiver);
    if (!flow->mAdventureShown)
        flow->mContinueRequested = true;
    return false;
}

bool MenuFlow::onEffectsClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    static_cast<MenuFlow*>(receiver)->mEffectsRequested = true;
    return false;
}

// The way Escape leaves the effects scene.
bool MenuFlow::onEffectsBackClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    auto* flow = static_cast<MenuFlow*>(receiver);
    if (flow->mEffectsShown)
        flow->showEffectsScene(false);
    return false;
}

bool MenuFlow::onPuzzlesClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    auto* flow = static_cast<MenuFlow*>(receiver);
    if (!flow->mAdventureShown && !flow->mProfilesShown)
        flow->mPuzzlesRequest = 0;
    return false;
}

bool MenuFlow::onPuzzlesBackClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    static_cast<MenuFlow*>(receiver)->mPuzzlesRequest = -1;
    return false;
}

bool MenuFlow::onPuzzlesNextClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    auto* flow = static_cast<MenuFlow*>(receiver);
    if (flow->mPuzzlesPage >= 0)
        flow->mPuzzlesRequest = (flow->mPuzzlesPage + 1) % kPuzzlesPageCount;
    return false;
}

// At once, as the click comes: the save is of the game the player left.
bool MenuFlow::onMainMenuClicked(qor::EventReceiver* receiver, const qor::Event*)
{
    auto* flow = static_cast<MenuFlow*>(receiver);
    if (flow->mAdventureShown)
        flow->leaveAdventure();
    return false;
}

// Set by a game action: the save waits for the actions' pass to end, so
// that it holds none of them half done.
bool MenuFlow::onLeaveForMenuItem(qor::EventReceiver* receiver, const qor::Event* event)
{
    if (static_cast<const qor::pa::StatePropertyChangedEvent*>(event)->mValue == 1)
        static_cast<MenuFlow*>(receiver)->mLeaveRequested = true;
    return false;
}

// Between the menu and the effects scene: each hides the other.
void MenuFlow::showEffectsScene(bool shown)
{
    mEffectsRequested = false;
    qor::pa::PAScene* menu = mainMenu();
    qor::Scene* effects = qor::SceneManager::instance()->findById(SampleEffects::kScene);
    if (menu == nullptr || effects == nullptr)
        return;
    // Nothing the gallery played outlives the scene being left, and nothing
    // it changes is recorded for the player's game.
    if (EffectsGallery* gallery = EffectsGallery::instance())
        gallery->setShown(shown);
    showScene(menu, !shown);
    effects->setVisible(shown);
    effects->setEnabled(shown);
    effects->setReceiving(shown);
    mEffectsShown = shown;
}

// Between the menu and the puzzle gallery's pages: one of them shows at a
// time, the menu only when none does.
void MenuFlow::showPuzzlesPage(int page)
{
    mPuzzlesRequest = kNoRequest;
    if (page == mPuzzlesPage)
        return;
    qor::pa::PAScene* menu = mainMenu();
    qor::pa::PAScene* next = page >= 0 ? builtScene(kPuzzlesPages[page]) : menu;
    if (menu == nullptr || next == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR("The puzzle gallery is missing, scene: " << (page >= 0 ? kPuzzlesPages[page] : kMainMenu));
        return;
    }
    showScene(mPuzzlesPage >= 0 ? builtScene(kPuzzlesPages[mPuzzlesPage]) : menu, false);
    showScene(next, true);
    mPuzzlesPage = page;
}

// Leaves the adventure for the main menu; "Continue" brings back the scenes
// shown now. A held item goes back to the inventory first, so nothing rides
// the cursor over the menu.
void MenuFlow::leaveAdventure()
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    qor::pa::PAScene* menu = mainMenu();
    if (scenes == nullptr || menu == nullptr)
        return;
    if (qor::pa::PAInventory* inventory = adventure->getInventory(); inventory != nullptr && inventory->hasHeldItem())
        inventory->releaseHeldItem(true);
    if (qor::pa::PAScene* inGame = builtScene(kInGameMenu)) {
        showScene(inGame, false);
        inGame->getEngineScene()->setModal(false);
    }
    if (qor::pa::PAItem* button = scenes->findItem(kHudMenuButton, false))
        button->setEnabled(true);
    // Saved while its scenes still show: they show again when it is loaded.
    saveAdventure();
    adventure->setSaveStateEnabled(false);
    mLeftScenes.clear();
    for (const auto& [layer, scene] : scenes->getScenesByLayer())
        if (const qor::Scene* engine = scene->peekEngineScene();
            engine != nullptr && engine->isVisible() && !isMenuScene(scene->getId()))
            mLeftScenes.push_back(scene->getId());
    for (const std::string& id : mLeftScenes)
        showScene(scenes->getScene(id), false);
    InventoryScenes::showBar(false);
    showScene(menu, true);
    mAdventureShown = false;
}

// Escape leaves the effects scene and the puzzle gallery as their "Back" does, and the players' screen as
// "Done" does; in the adventure it is the game's.
bool MenuFlow::onKeyPress(qor::EventReceiver* receiver, const qor::Event* event)
{
    auto* flow = static_cast<MenuFlow*>(receiver);
    if (static_cast<const qor::KeyPressEvent*>(event)->mKey != kEscapeKey)
        return false;
    if (flow->mEffectsShown) {
        flow->showEffectsScene(false);
    } else if (flow->isPuzzlesShown()) {
        flow->mPuzzlesRequest = -1;
    } else if (flow->mProfilesShown) {
        // Unless its question is open.
        qor::pa::PAScene* scene = builtScene(kProfileScene);
        if (scene != nullptr && !scene->getEngineScene()->isModal())
            flow->hideProfileScreen();
    }
    return false;
}
