#include "Game.h"

#include "ApplicationManager.h"
#include "ExpressionEvaluator.h"
#include "MouseButtonPressEvent.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "CursorManager.h"
#include "DisplaceObject.h"
#include "DistortionObject.h"
#include "FontManager.h"
#include "GlobalOptions.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "LanguageManager.h"
#include "LogManager.h"
#include "ParticleEmitterFactory.h"
#include "Random.h"
#include "ResourceManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "SoundManager.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"

#include <SDL.h>

#include <ctime>

namespace {

Game* gGame = nullptr;

// The scene the loader of the adventure layer will show while it works;
// until that layer exists the game shows it itself.
constexpr const char* kLoadingScene = "SCN_loading";
constexpr std::uint32_t kLoadingSceneLayer = 100;
// Until steps exist, the first adventure scene is shown by the game itself
// once everything is loaded and the player clicks.
constexpr const char* kFirstAdventureScene = "courtyard";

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
    ExpressionEvaluator::destroy();
    if (qor::InputManager* input = qor::InputManager::instance()) {
        input->removeListener(qor::KeyPressEvent::sTypeId, this);
        input->removeListener(qor::MouseButtonPressEvent::sTypeId, this);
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
    ResourceManager::instance()->loadResourceList();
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
    qor::InputManager::instance()->addListener(qor::MouseButtonPressEvent::sTypeId, this, &Game::onMousePress);

    // The game's scene-object types whose classes exist so far.
    SceneObjectFactory* factory = SceneObjectFactory::instance();
    factory->registerCreator("displace-object", []() -> qor::BasicObject* { return new qor::DisplaceObject(); });
    factory->registerCreator("distortion-object",
                             []() -> qor::BasicObject* { return new qor::DistortionObject(); });

    // The adventure layer: its definition, the scenes built at once, the
    // loader for the rest, and the scene that catches stray input.
    qor::pa::PAManager* adventure = qor::pa::PAManager::instance();
    if (qor::ApplicationManager* application = qor::ApplicationManager::instance())
        adventure->setDebugCommandsEnabled(application->areDebugCommandsEnabled());
    adventure->init();
    adventure->createGameScene();

    setGameState(STATE_RUNNING);

    // The loading scene shows while the loader works; it lets the loader go
    // at once (the loading screen's callback will).
    if (qor::pa::PASceneManager* scenes = adventure->getSceneManager())
        scenes->setLoaderPaused(false);
    if (qor::Scene* loading = qor::SceneManager::instance()->loadScene(kLoadingScene, kLoadingSceneLayer)) {
        loading->setId(kLoadingScene);
        loading->start();
    } else {
        QOR_LOG_ERROR("The loading scene could not be loaded, scene: " << kLoadingScene);
    }

    onGameLoaded();
    if (mPlatform.platform != nullptr)
        mPlatform.platform->setBoolState(Platform::kKeepRunningInactive, true);
    return true;
}

bool Game::update(float dt)
{
    switch (mGameState) {
    case STATE_RUNNING:
        if (qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance())
            adventure->update(dt);
        if (mContinueRequested && !mAdventureShown)
            showFirstAdventureScene();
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
    if (!mCanLoseFocus)
        return;
    if (qor::SoundManager* sound = qor::SoundManager::instance())
        sound->setPaused(true);
    // The menus and the pause effect join with the adventure layer.
}

void Game::onFocusGained()
{
    // Stopping the pause effect: the platform runs again.
    if (mPlatform.platform != nullptr)
        mPlatform.platform->setBoolState(Platform::kPaused, false);
}

bool Game::onCloseRequest()
{
    if (mIgnoreEscapeRequest)
        return false;
    // Without the exit message box items the request quits at the next update.
    setGameState(STATE_QUITTING);
    return false;
}

void Game::onGraphicsRestored() {}

void Game::onGameLoaded() {}

// A press during loading is kept until everything is in.
void Game::showFirstAdventureScene()
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr || !scenes->isAllLoaded())
        return;
    qor::pa::PAScene* first = scenes->getScene(kFirstAdventureScene);
    if (first == nullptr || first->getEngineScene() == nullptr) {
        QOR_LOG_ERROR("The first adventure scene is missing, scene: " << kFirstAdventureScene);
        mContinueRequested = false;
        return;
    }
    if (qor::Scene* loading = qor::SceneManager::instance()->findById(kLoadingScene)) {
        loading->setVisible(false);
        loading->setEnabled(false);
        loading->setReceiving(false);
    }
    first->setVisible(true);
    first->setEnabled(true);
    mAdventureShown = true;
    mContinueRequested = false;
}

bool Game::onMousePress(qor::EventReceiver* receiver, const qor::Event*)
{
    auto* game = static_cast<Game*>(receiver);
    if (!game->mAdventureShown)
        game->mContinueRequested = true;
    return false;
}

bool Game::onKeyPress(qor::EventReceiver*, const qor::Event*)
{
    // Escape opens the in-game menu once the adventure layer exists; it
    // never quits.
    return false;
}
