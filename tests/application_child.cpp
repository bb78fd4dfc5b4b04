// The child program of test_application: runs one scenario of the whole
// program (application manager and game, real platform offscreen) from the
// install folder given, and prints its report, one "name=value" per line.
//
//     application_child <sample|sample-1280x1024|sample-1920x1080|menu|options|adventure|lever|tower|
//                        padlock|hints|inventory|hud|effects|gallery|console|throw|scripted-record|scripted-replay|
//                        menu-look|keyturn|cellar-tooltip|walkthrough|hud-clear|new-player|
//                        continue-player|broken-player|kill-play|playthrough-record|saved-game|loading-bar|switches|quit-save|
//                        tower-card|card-save|card-load|engine-save|engine-load|engine-after>
//                       <install folder>

#include "ActionCallback.h"
#include "ActionManager.h"
#include "ActionWait.h"
#include "ApplicationManager.h"
#include "ConsoleManager.h"
#include "EffectBuilder.h"
#include "EffectRegistry.h"
#include "FileManager.h"
#include "Font.h"
#include "GUI/BaseProgressBar.h"
#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "GUI/CircularProgressBar.h"
#include "GUI/Frame.h"
#include "GUI/InputBox.h"
#include "GUI/LinearProgressBar.h"
#include "GUI/ScrollBar.h"
#include "GUI/SliderBar.h"
#include "Game.h"
#include "LightsOutObject.h"
#include "MenuFlow.h"
#include "NodeRotationObject.h"
#include "GearPatternObject.h"
#include "PipesObject.h"
#include "BridgesGameObject.h"
#include "StringHelpers.h"
#include "UntangleGameObject.h"
#include "LettersGameObject.h"
#include "OrbitsGameObject.h"
#include "MailSlideObject.h"
#include "KanBoard.h"
#include "KanPiece.h"
#include "RotatingRingsObject.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "KeyReleaseEvent.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "GameActionManager.h"
#include "MagnetGameObject.h"
#include "PACursorManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAItemPadLock.h"
#include "TangramRules.h"
#include "PAObjectiveList.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "ProfileManager.h"
#include "ObjectiveListManager.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PAStep.h"
#include "PhysicManager.h"
#include "PhysicObject.h"
#include "StepManager.h"
#include "TagRegistry.h"
#include "ThreadManager.h"
#include "Text.h"
#include "TooltipManager.h"
#include "Utf8Text.h"
#include "Platform_Impl.h"
#include "Random.h"
#include "RollerBufferAppender.h"
#include "ParticleEmitter.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "SceneObjectFactory.h"
#include "SavingManager.h"
#include "PASavingManager.h"
#include "CallbackManager.h"
#include "Camera.h"
#include "OptionsCallbacks.h"
#include "VideoObject.h"
#include "SampleEffects.h"
#include "RewardEffects.h"
#include "EffectsGallery.h"
#include "TileSwapObject.h"
#include "SteamPipeObject.h"
#include "SavingCallbacks.h"
#include "Mask.h"
#include "XmlReader.h"
#include "XmlElements.h"
#include "ApplicationSettings.h"

#include <SDL.h>
#include <stb/stb_image_write.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace qor;

namespace {

int channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFFu);
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

// What a pixel of the logical screen looks like in the drawable.
std::uint32_t readLogicalPixel(Platform_Impl* platform, float x, float y)
{
    float rx = 1.0f;
    float ry = 1.0f;
    platform->logicalToScreenScale(&rx, &ry); // the ratios
    int mx = 0;
    int my = 0;
    platform->letterboxMargin(&mx, &my);
    return platform->readTargetPixels(mx + static_cast<int>(x * rx), my + static_cast<int>(y * ry), 1, 1).at(0);
}

// A look at the frame, when asked (QOR_SCREENSHOT names the PNG file; a
// scenario with several looks puts `suffix` before its extension).
void writeScreenshot(Platform_Impl* platform, const char* suffix = "")
{
    const char* named = std::getenv("QOR_SCREENSHOT");
    if (named == nullptr)
        return;
    std::string file = named;
    if (*suffix != '\0') {
        const std::size_t dot = file.rfind('.');
        file.insert(dot == std::string::npos ? file.size() : dot, suffix);
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(platform->windowHandleState(Platform::kWindowHandle)), &w, &h);
    std::vector<std::uint32_t> pixels = platform->readTargetPixels(0, 0, w, h);
    std::vector<unsigned char> rgb;
    for (std::uint32_t p : pixels)
        for (int shift : {16, 8, 0})
            rgb.push_back(static_cast<unsigned char>(p >> shift));
    stbi_write_png(file.c_str(), w, h, 3, rgb.data(), w * 3);
}

// ---- the sample data -----------------------------------------------------------------

struct FrameProbe {
    bool sdlPointer = false; // the pointer moves by a real SDL event, not injected
    int renders = 0;
    std::ostringstream report;
    std::uint32_t backgroundAt100 = 0;
    int movedAt = -1; // the render after which the pointer moved
};

std::string printed(const TiXmlElement* element)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element->Accept(&printer);
    return printer.CStr();
}

// What the game's own start-up registered, the loading scene's emitter and
// video as they run, and the scene saved and read back into a new scene.
void reportSceneObjects(std::ostringstream& report)
{
    report << "names=";
    for (const char* name : {"text", "video-object", "camera", "viewport", "displace-object", "distortion-object",
                             "sprite", "particle-emitter"})
        report << name << ":" << SceneObjectFactory::instance()->isRegistered(name) << ",";
    report << "\n";
    Scene* scene = SceneManager::instance()->getLoadingScene();
    auto* sparks = scene != nullptr ? dynamic_cast<ParticleEmitter*>(scene->findObject("loading_sparks")) : nullptr;
    auto* video = scene != nullptr ? dynamic_cast<VideoObject*>(scene->findObject("loading_video")) : nullptr;
    if (sparks == nullptr || video == nullptr) {
        report << "sceneObjects=missing\n";
        return;
    }
    report << "sparks=" << sparks->getEmitterName() << ":" << (sparks->getParticleCount() > 0) << "\n";
    report << "video=" << video->getVideoResourceId() << ":" << (video->getShownFrameNumber() >= 0) << "\n";

    TiXmlElement saved("scene");
    scene->save(&saved);
    Scene copy;
    copy.load(&saved);
    auto* sparksBack = dynamic_cast<ParticleEmitter*>(copy.findObject("loading_sparks"));
    auto* videoBack = dynamic_cast<VideoObject*>(copy.findObject("loading_video"));
    report << "loadedBack=" << (sparksBack != nullptr) << (videoBack != nullptr) << "\n";
    if (sparksBack == nullptr || videoBack == nullptr)
        return;
    TiXmlElement again("scene");
    copy.save(&again);
    report << "savedAgainSame=" << (printed(&again) == printed(&saved)) << "\n";
    report << "sparksElement=" << printed(saved.FirstChildElement("objects")->FirstChildElement("particle-emitter"))
           << "\n";
}

// The main menu's scene once it has shown: it exists, hidden, from the
// start (the adventure layer builds it), and shows as loading ends.
Scene* shownMenu()
{
    static bool seen = false;
    Scene* menu = SceneManager::instance()->findById("SCN_menu");
    if (menu != nullptr && menu->isVisible())
        seen = true;
    return seen ? menu : nullptr;
}

// Whether the loading screen has handed over: every scene loaded, its item
// "splash_finish" at 4 and the frames reading input again.
bool loadingOver()
{
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    const pa::PAItem* finish = scenes != nullptr ? scenes->findItem("splash_finish", false) : nullptr;
    return finish != nullptr && finish->getState() == 4 && !ApplicationManager::instance()->isLoading();
}

// The loading scene's look a few frames in; the pointer once the loading
// mode is over (input made while loading is lost), and the cursor after it.
void probeLoadingScene(void* user)
{
    auto* probe = static_cast<FrameProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    if (probe->renders == 6) {
        probe->report << "quads=" << platform->quadCount() << "\n";
        writeScreenshot(platform);
        probe->report << "background=" << hex(readLogicalPixel(platform, 100, 100)) << "\n";
        // The loading text, white, centred at (512, 520) in the dark band.
        int white = 0;
        for (int y = 505; y < 536; ++y)
            for (int x = 430; x < 600; ++x)
                if (const std::uint32_t p = readLogicalPixel(platform, x, y);
                    channel(p, 16) > 200 && channel(p, 8) > 200 && channel(p, 0) > 200)
                    ++white;
        probe->report << "textPixels=" << white << "\n";
        int outside = 0; // nothing white left of the text
        for (int y = 505; y < 536; ++y)
            for (int x = 100; x < 300; ++x)
                if (const std::uint32_t p = readLogicalPixel(platform, x, y); channel(p, 16) > 200)
                    ++outside;
        probe->report << "whiteOutsideText=" << outside << "\n";
        reportSceneObjects(probe->report);
        // Looked at: the loader may go (the run holds it back until now).
        if (pa::PAManager* adventure = pa::PAManager::peekInstance())
            adventure->getSceneManager()->setLoaderPaused(false);
    } else if (probe->renders > 6 && probe->movedAt < 0 && loadingOver()) {
        // Move the pointer to logical (300, 600); the cursor follows in the
        // next frame.
        probe->movedAt = probe->renders;
        if (probe->sdlPointer) {
            int ax = 0, ay = 0, aw = 0, ah = 0;
            platform->gameArea(&ax, &ay, &aw, &ah);
            probe->report << "area=" << ax << "," << ay << "," << aw << "," << ah << "\n";
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.windowID =
                SDL_GetWindowID(static_cast<SDL_Window*>(platform->windowHandleState(Platform::kWindowHandle)));
            motion.motion.x = ax + 300 * aw / 1024;
            motion.motion.y = ay + 600 * ah / 768;
            SDL_PushEvent(&motion);
        } else {
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 300, 600);
        }
    } else if (probe->movedAt > 0 && probe->renders == probe->movedAt + 2) {
        probe->report << "cursorFill=" << hex(readLogicalPixel(platform, 302, 610)) << "\n";
        probe->report << "cursorOutline=" << hex(readLogicalPixel(platform, 300, 605)) << "\n";
        probe->report << "oldCursorPlace=" << hex(readLogicalPixel(platform, 2, 10)) << "\n";
        Game::instance()->setGameState(Game::STATE_QUITTING); // the game quits at its next update
    }
}

// ---- the sample menu ---------------------------------------------------------------------

// Waits for the menu scene that follows the loading scene, then moves the
// pointer onto its first button and clicks it through the platform.
struct MenuProbe : public EventReceiver {
    int renders = 0;
    int step = 0; // renders since the menu was found
    int clicks = 0;
    gui::Button* button = nullptr;
    std::ostringstream report;

    static bool clicked(EventReceiver* receiver, const Event*)
    {
        ++static_cast<MenuProbe*>(receiver)->clicks;
        return false;
    }
};

void probeMenuScene(void* user)
{
    auto* probe = static_cast<MenuProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    SceneManager* scenes = SceneManager::instance();
    Scene* menu = shownMenu();
    if (menu == nullptr) {
        if (probe->renders > 20000) { // never came: report and quit
            probe->report << "menuShown=0\n";
            Game::instance()->setGameState(Game::STATE_QUITTING);
        }
        return;
    }
    Vector2 at;
    if (probe->step == 0) {
        probe->report << "menuShown=1\n";
        // The loading screen is an adventure scene: hidden, not removed.
        const Scene* loading = scenes->findById("SCN_loading");
        probe->report << "loadingGone=" << (loading == nullptr || !loading->isVisible()) << "\n";
        probe->button = dynamic_cast<gui::Button*>(menu->findObject("menu_play"));
        probe->report << "firstButton=" << (probe->button != nullptr) << "\n";
        if (probe->button == nullptr) {
            Game::instance()->setGameState(Game::STATE_QUITTING);
            return;
        }
        probe->button->addListener(gui::ButtonClickEvent::sTypeId, probe, &MenuProbe::clicked);
    }
    if (probe->button == nullptr)
        return;
    at = probe->button->localToWorld(probe->button->getX(), probe->button->getY());
    switch (probe->step++) {
    case 0: platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, at.x, at.y); break;
    case 1:
        probe->report << "hoverState=" << probe->button->getState() << "\n";
        // The Down key over the frame scrolls it one step; the click comes
        // after it, since "play" leaves the menu.
        platform->injectInputEvent(PlatformInputEvent::KeyDown, 40, 0, 0, 0, 0);
        platform->injectInputEvent(PlatformInputEvent::KeyUp, 40, 0, 0, 0, 0);
        break;
    case 2: {
        auto* frame = dynamic_cast<gui::Frame*>(menu->findObject("menu_main_buttons_back"));
        probe->report << "scrolled="
                      << (frame != nullptr && frame->getVerticalBar() != nullptr ? frame->getVerticalBar()->getValue() : -1.0f)
                      << "\n";
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, at.x, at.y);
        platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, at.x, at.y);
        break;
    }
    case 3: {
        probe->report << "pressState=" << probe->button->getState() << "\n";
        std::uint32_t soundId = 0;
        probe->report << "pressSound="
                      << (SoundManager::instance() != nullptr &&
                          SoundManager::instance()->getConfigId("SND_button_press", &soundId))
                      << "\n";
        writeScreenshot(platform);
        platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, at.x, at.y);
        break;
    }
    case 4: {
        probe->report << "clicks=" << probe->clicks << "\n";
        probe->report << "releaseState=" << probe->button->getState() << "\n";
        probe->report << "adventureShown=" << Game::instance()->isAdventureShown() << "\n";
        probe->button->removeListener(gui::ButtonClickEvent::sTypeId, probe);
        Game::instance()->setGameState(Game::STATE_QUITTING);
        break;
    }
    default: break;
    }
}

// A scenario's given player: with QOR_PLAYER set, a player of that name is
// made as soon as the profile system is up (before the menu shows), so that
// "Play" goes straight into the game.
void (*gScenarioObserver)(void*) = nullptr;

void observeWithPlayer(void* user)
{
    static bool made = false;
    if (!made) {
        pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
        if (profiles != nullptr && profiles->isInitialized()) {
            if (profiles->getProfileCount() == 0)
                profiles->createProfile(std::getenv("QOR_PLAYER"));
            made = true;
        }
    }
    gScenarioObserver(user);
}

// Leaving the adventure for the main menu as a player does: Escape opens the
// in-game menu (leaveForMenu presses it), and its "Main menu" is clicked
// once it shows (every scenario's observer looks, before the probe's own).
bool gLeavingForMenu = false;
bool gConfirmingQuit = false;
bool gEscapePressed = false;
void pressKey(Platform_Impl* platform, int key);
void (*gProbeObserver)(void*) = nullptr;
void clickButton(Platform_Impl* platform, const char* sceneId, const char* buttonId);

void click(Platform_Impl* platform, float x, float y);

// The splash pictures at start and the courtyard's tutorial box on a
// player's first visit are put away as a player would, with one click
// each, unless the scenario watches them itself; the scenario's probe waits
// meanwhile, so its clicks never fall on them. True while they hold it.
// The courtyard's entry rule decides about the box a step after the
// courtyard shows: "tut_seen" stays 0 until the box is on its way (then 1),
// so the probe waits for that too. Let in at once, it could leave the
// courtyard as the box opened behind it, and the box would then wait for
// ever for the click that puts it away.
bool gWatchingSplash = false;
bool gWatchingTutorial = false;
bool holdForSplashAndTutorial()
{
    static bool splashClicked = false;
    static bool tutorialClicked = false;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr)
        return false;
    EffectRegistry* effects = EffectRegistry::instance();
    const pa::PAScene* splash = gWatchingSplash ? nullptr : scenes->getScene("scene_splash");
    const Scene* splashScene = splash != nullptr ? splash->peekEngineScene() : nullptr;
    if (splashScene != nullptr && splashScene->isVisible()) {
        if (!splashClicked && !ApplicationManager::instance()->isLoading()) {
            click(Platform_Impl::instance(), 512.0f, 384.0f);
            splashClicked = true;
        }
        return true;
    }
    if (gWatchingTutorial)
        return false;
    const pa::PAScene* courtyard = scenes->getScene("courtyard");
    const Scene* courtyardScene = courtyard != nullptr ? courtyard->peekEngineScene() : nullptr;
    const pa::PAItem* seen = scenes->findItem("tut_seen", false);
    if (courtyardScene != nullptr && courtyardScene->isVisible() && seen != nullptr && seen->getState() == 0)
        return true;
    const GraphicObject* box = SceneManager::instance()->findObject("MSG_TUTORIAL");
    const bool shown = box != nullptr && box->isVisible();
    const bool moving = effects->isEffectPlaying("EffectMsgBoxTutorialShow", "msgBoxEffect") ||
                        effects->isEffectPlaying("EffectMsgBoxTutorialHideByClick", "msgBoxEffect") ||
                        effects->isEffectPlaying("EffectZoomCamera", "tower_door");
    if (shown && !moving && !tutorialClicked) {
        click(Platform_Impl::instance(), 512.0f, 384.0f);
        tutorialClicked = true;
    }
    // Held until the camera is back after the click.
    return shown || moving;
}

// A hold that never ends (a box whose click went astray) stops the run
// with a report, as a probe's own limit does, instead of keeping the probe
// waiting for ever.
constexpr int kHoldLimit = 20000;
bool gHoldStuck = false;

// Sees every render, held or not (see observeLeaving).
void (*gBeforeHold)(void*) = nullptr;

void observeLeaving(void* user)
{
    static int heldRenders = 0;
    if (gBeforeHold != nullptr)
        gBeforeHold(user);
    if (holdForSplashAndTutorial()) {
        if (++heldRenders == kHoldLimit) {
            gHoldStuck = true;
            Game::instance()->setGameState(Game::STATE_QUITTING);
        }
        return;
    }
    heldRenders = 0;
    if (gLeavingForMenu) {
        pa::PAManager* adventure = pa::PAManager::peekInstance();
        pa::PAScene* menu = adventure != nullptr ? adventure->getSceneManager()->getScene("scene_menu_ingame") : nullptr;
        const bool shown = menu != nullptr && menu->peekEngineScene() != nullptr && menu->peekEngineScene()->isVisible();
        if (shown && !adventure->getGameActionManager()->isLayerBusy(1)) {
            clickButton(Platform_Impl::instance(), "SCN_menu_ingame", "menu_ingame_main");
            gLeavingForMenu = false;
        } else if (!shown && !gEscapePressed && !Game::instance()->isIgnoreEscape()) {
            // As soon as the adventure's data gave Escape to the game.
            pressKey(Platform_Impl::instance(), 27);
            gEscapePressed = true;
        }
    }
    if (gConfirmingQuit) {
        GraphicObject* box = SceneManager::instance()->findObjectRecursive("FRM_exit");
        if (box != nullptr && box->isVisible() && box->getAlpha() >= 1.0f) {
            clickButton(Platform_Impl::instance(), "SCN_menu_exit", "FRM_exit_BUTTON_1");
            gConfirmingQuit = false;
        }
    }
    gProbeObserver(user);
}

// The menu's "Quit", and "Yes" in the exit box it asks with.
void quitFromMenu(Platform_Impl* platform)
{
    gConfirmingQuit = true;
    clickButton(platform, "SCN_menu", "menu_quit");
}

// Runs the game with the observer on the probe; once it has stopped, `after`
// adds to the report (the game still exists), then the log follows unless
// left out.
template <class Probe>
std::string runProbed(void (*observer)(void*), bool withLog = true, void (*after)(Probe&, Game*) = nullptr)
{
    Probe probe;
    Game* game = Game::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    if (std::getenv("QOR_PLAYER") != nullptr) {
        gScenarioObserver = observer;
        observer = &observeWithPlayer;
    }
    gProbeObserver = observer;
    manager->setRenderObserver(&observeLeaving, &probe);
    manager->run(game);
    if (gHoldStuck)
        probe.report << "stuckAt=splash or tutorial\n";
    if (after != nullptr)
        after(probe, game);
    if (LogManager* log = withLog ? LogManager::instance() : nullptr)
        for (const std::string& line : log->getBufferAppender()->getLines())
            probe.report << "log=" << line;
    delete game;
    delete manager;
    PhysicManager::destroyInstance(); // last, as the game's entry point does
    return probe.report.str();
}

std::string runMenu()
{
    return runProbed<MenuProbe>(&probeMenuScene, false);
}

// ---- the adventure layer -------------------------------------------------------------

// Waits for the menu that follows loading, clicks its "play" button, waits
// for the first adventure scene, then reads it back with the items' debug
// labels on.
struct AdventureProbe {
    int renders = 0;
    int shownAt = -1;
    bool clicked = false;
    std::ostringstream report;
};

void probeAdventure(void* user)
{
    auto* probe = static_cast<AdventureProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    // The menu follows the loading scene once everything is loaded; its
    // "play" button leaves it for the first adventure scene.
    Scene* menu = shownMenu();
    if (!probe->clicked && menu != nullptr && scenes != nullptr) {
        probe->report << "loadedCount=" << scenes->getLoadedCount() << "\n";
        probe->report << "allLoaded=" << scenes->isAllLoaded() << "\n";
        if (auto* play = dynamic_cast<gui::Button*>(menu->findObject("menu_play"))) {
            const Vector2 at = play->localToWorld(play->getX(), play->getY());
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, at.x, at.y);
            platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, at.x, at.y);
            platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, at.x, at.y);
        }
        probe->clicked = true;
    }
    if (probe->shownAt < 0 && Game::instance()->isAdventureShown()) {
        probe->shownAt = probe->renders;
        adventure->setShowDebugIds(true);
    }
    if (probe->shownAt >= 0 && probe->renders == probe->shownAt + 2) {
        probe->report << "sky=" << hex(readLogicalPixel(platform, 100, 100)) << "\n";
        probe->report << "floor=" << hex(readLogicalPixel(platform, 30, 700)) << "\n";
        probe->report << "lantern=" << hex(readLogicalPixel(platform, 410, 590)) << "\n";
        std::vector<pa::PAItem*>& hit = adventure->findItemsAt(420, 600);
        probe->report << "itemAtLantern=" << (hit.empty() ? "" : hit.front()->getIdString()) << "\n";
        pa::PAItem* lantern = scenes->findItem("lantern", false);
        probe->report << "debugLabel=" << (lantern != nullptr && lantern->getDebugText() != nullptr) << "\n";
        Game::instance()->setGameState(Game::STATE_QUITTING);
    }
    if (probe->renders > 20000) // never reached the scene: report and stop
        Game::instance()->setGameState(Game::STATE_QUITTING);
}

std::string runAdventure()
{
    return runProbed<AdventureProbe>(&probeAdventure, true, [](AdventureProbe& probe, Game* game) {
        probe.report << "shown=" << game->isAdventureShown() << "\n";
    });
}

// ---- the effects scene ---------------------------------------------------------------

// Waits for the menu, clicks its "effects" button, waits for the effects
// scene, then clicks three orbs one after the other and reports what their
// effects did.
struct EffectsProbe {
    int renders = 0;
    int shownAt = -1;
    std::ostringstream report;
    Vector2 pathStart;
    Vector2 maskStart;
    bool done = false;
    bool menuClicked = false;
};

void click(Platform_Impl* platform, float x, float y)
{
    platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, x, y);
    platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, x, y);
    platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, x, y);
}

// Clicks the middle of an adventure item's object, wherever the data put it.
void clickItem(Platform_Impl* platform, pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes->findItem(id, false);
    const GraphicObject* object = item != nullptr ? item->peekGraphicObject() : nullptr;
    if (object != nullptr)
        click(platform, object->getX(), object->getY());
}

// Ends the run as the exit box's "Yes" does: the game saves when its state
// is being saved, and stops at its next update. (The window's close request
// asks the exit box once the menus exist.)
void quit()
{
    Game::instance()->setGameState(Game::STATE_QUITTING);
}

// Clicks the middle of an object of a scene.
void clickAt(Platform_Impl* platform, const GraphicObject* object)
{
    if (object != nullptr)
        click(platform, object->getX(), object->getY());
}

void probeEffectsScene(void* user)
{
    auto* probe = static_cast<EffectsProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    SceneManager* scenes = SceneManager::instance();
    Scene* effects = scenes->findById(SampleEffects::kScene);
    ++probe->renders;
    if (probe->done)
        return;
    if (!probe->menuClicked) {
        Scene* menu = shownMenu();
        auto* button = menu != nullptr ? dynamic_cast<gui::Button*>(menu->findObject("menu_effects")) : nullptr;
        if (button != nullptr) {
            const Vector2 at = button->localToWorld(button->getX(), button->getY());
            click(platform, at.x, at.y);
            probe->menuClicked = true;
        }
    }
    if (effects == nullptr || probe->renders > 20000) { // never shown: report and stop
        probe->report << "effectsShown=0\n";
        probe->done = true;
        quit();
        return;
    }
    if (probe->shownAt < 0) {
        if (!effects->isVisible())
            return;
        probe->shownAt = probe->renders;
        Scene* menu = shownMenu();
        probe->report << "effectsShown=1\nmenuHidden=" << (menu != nullptr && !menu->isVisible()) << "\n";
        probe->pathStart = effects->findObject("fx_path")->getPosition();
        probe->maskStart = effects->findObject("fx_mask")->getMask()->getPosition();
        clickAt(platform, effects->findObject("fx_path")); // the path orb
        return;
    }
    EffectRegistry* registry = EffectRegistry::instance();
    const int since = probe->renders - probe->shownAt;
    if (since == 3) {
        probe->report << "pathPlaying=" << registry->isEffectPlaying(SampleEffects::kMovePath, "fx_path") << "\n";
        probe->report << "orbMoved=" << (effects->findObject("fx_path")->getPosition() != probe->pathStart) << "\n";
        clickAt(platform, effects->findObject("fx_mask")); // the mask orb
    } else if (since == 6) {
        probe->report << "maskPlaying=" << registry->isEffectPlaying(SampleEffects::kMaskSweep, "fx_mask") << "\n";
        probe->report << "maskMoved="
                      << (effects->findObject("fx_mask")->getMask()->getPosition() != probe->maskStart) << "\n";
        clickAt(platform, effects->findObject("fx_sound")); // the sound orb
    } else if (since == 9) {
        probe->report << "soundPlaying=" << registry->isEffectPlaying(SampleEffects::kSoundFade, "fx_sound") << "\n";
        probe->report << "soundInstances=" << SoundManager::instance()->instanceCount() << "\n";
        probe->done = true;
        quit();
    }
}

std::string runEffects()
{
    return runProbed<EffectsProbe>(&probeEffectsScene, true, [](EffectsProbe& probe, Game* game) {
        probe.report << "state=" << game->getGameState() << "\n";
    });
}


// ---- the effects gallery -------------------------------------------------------------

// Opens the effects scene from the menu, scrolls the gallery with the arrow
// key, clicks its first button, then, with the pointer on the stage, plays
// every entry in turn: a visible entry must change the stage's pixels while
// it runs, a heard one the sound manager's state, and once its runs are
// over (an endless one's: once stopped) no category it made is left. One
// report line per entry. Last, Escape while an endless entry plays goes back
// to the menu and stops it. The change records are on throughout, as after
// a game was played: none may hold anything of the gallery's scene.
struct GalleryProbe {
    enum Phase { Menu, Shown, Scrolling, Clicked, Rest, Running, Stopping, Escaped, Finished };
    int renders = 0;
    int phaseRenders = 0; // a fail-safe: a phase that never ends is reported
    Phase phase = Menu;
    bool menuClicked = false;
    bool scrolledToEnd = false;
    std::size_t index = 0;
    bool changed = false;
    bool heard = false;
    int changedAt = -1;
    float scrollBefore = 0.0f;
    std::vector<std::uint32_t> rest; // the stage with the sample at rest
    std::vector<std::uint32_t> firstRest; // as it first rested, the pointer on it
    std::string soundRest;
    std::vector<std::string> categoriesBefore;
    std::ostringstream report;
};

// The sample's stage right of the gallery, as the drawable shows it; the
// captions lie outside it.
std::vector<std::uint32_t> readStage(Platform_Impl* platform)
{
    float rx = 1.0f, ry = 1.0f;
    platform->logicalToScreenScale(&rx, &ry);
    int mx = 0, my = 0;
    platform->letterboxMargin(&mx, &my);
    const float left = 650.0f, top = 320.0f, width = 360.0f, height = 310.0f; // above the captions
    return platform->readTargetPixels(mx + static_cast<int>(left * rx), my + static_cast<int>(top * ry),
                                      static_cast<int>(width * rx), static_cast<int>(height * ry));
}

std::vector<std::string> categoryNames()
{
    std::vector<std::string> names;
    ActionManager::instance()->getCategoryNames(names);
    std::sort(names.begin(), names.end());
    return names;
}

// Where the pointer rests while the gallery's entries play.
const Vector2 kGalleryPointer(995.0f, 420.0f);

// What a listener could tell apart: the sound types' volumes and every
// instance with its group, play state and volume.
std::string soundState()
{
    SoundManager* sound = SoundManager::instance();
    if (sound == nullptr)
        return "";
    std::ostringstream state;
    for (int type = 0; type < 3; ++type)
        state << sound->getTypeVolume(type) << ";";
    state << sound->instanceCount() << ";";
    std::vector<std::uint32_t> groups;
    sound->getGroupIds(groups);
    for (std::uint32_t group : groups) {
        std::vector<std::uint32_t> ids;
        sound->getGroupInstances(group, ids);
        for (std::uint32_t id : ids)
            state << group << ":" << id << "/" << sound->isPlaying(id) << "/" << sound->getInstanceVolume(id) << ";";
    }
    return state.str();
}

// What the change records hold of the gallery's scene: its items' ids,
// its engine objects, removals from it.
int galleryRecords()
{
    int records = 0;
    const pa::PASceneManager* scenes = pa::PAManager::peekSceneManager();
    const pa::PAScene* stage = scenes != nullptr ? scenes->getScene(EffectsGallery::kAdventureScene) : nullptr;
    for (const std::string& id : pa::PASavingManager::instance()->changedItems())
        if (stage != nullptr && stage->getItems().count(id) != 0)
            ++records;
    SavingManager* saving = SavingManager::instance();
    const SavingManager::ChangedRecords changed = [saving] {
        ThreadManager::ScopedLock lock(LockId::ChangedEngineObjects);
        return saving->getChangedObjects();
    }();
    for (const auto& [id, object] : changed)
        if (object != nullptr && object->getScene() != nullptr &&
            std::string(object->getScene()->getId()) == SampleEffects::kScene)
            ++records;
    const std::vector<std::string> removed = [saving] {
        ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
        return saving->getRemovedObjects();
    }();
    for (const std::string& entry : removed)
        if (entry.find(SampleEffects::kScene) != std::string::npos)
            ++records;
    return records;
}

std::vector<std::string> categoriesSince(const GalleryProbe* probe)
{
    std::vector<std::string> started;
    const std::vector<std::string> now = categoryNames();
    std::set_difference(now.begin(), now.end(), probe->categoriesBefore.begin(), probe->categoriesBefore.end(),
                        std::back_inserter(started));
    return started;
}

void galleryPhase(GalleryProbe* probe, GalleryProbe::Phase phase)
{
    probe->phase = phase;
    probe->phaseRenders = 0;
}

void probeGallery(void* user)
{
    auto* probe = static_cast<GalleryProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    ++probe->phaseRenders;
    Scene* effects = SceneManager::instance()->findById(SampleEffects::kScene);
    EffectsGallery* gallery = EffectsGallery::instance();
    if (probe->phase == GalleryProbe::Finished)
        return;
    if (probe->phaseRenders > 20000 || effects == nullptr || (probe->phase != GalleryProbe::Menu && gallery == nullptr)) {
        probe->report << "stuck=" << probe->phase << " index=" << probe->index << "\n";
        galleryPhase(probe, GalleryProbe::Finished);
        quit();
        return;
    }
    switch (probe->phase) {
    case GalleryProbe::Menu: {
        Scene* menu = shownMenu();
        auto* button = menu != nullptr ? dynamic_cast<gui::Button*>(menu->findObject("menu_effects")) : nullptr;
        if (!probe->menuClicked && button != nullptr) {
            // The records a played game keeps on.
            pa::PASavingManager::instance()->setSavingEnabled(true);
            SavingManager::instance()->setSavingEnabled(true);
            const Vector2 at = button->localToWorld(button->getX(), button->getY());
            click(platform, at.x, at.y);
            probe->menuClicked = true;
        }
        if (effects->isVisible())
            galleryPhase(probe, GalleryProbe::Shown);
        break;
    }
    case GalleryProbe::Shown: {
        // A frame drawn with the scene shown: the arrow key over the list
        // scrolls it.
        writeScreenshot(platform);
        probe->report << "entries=" << gallery->getEntries().size() << "\n";
        probe->scrollBefore = gallery->getFrame()->getScrollOffset().y;
        const Vector2 at = gallery->getFrame()->getPosition();
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, at.x, at.y);
        pressKey(platform, 40); // down
        galleryPhase(probe, GalleryProbe::Scrolling);
        break;
    }
    case GalleryProbe::Scrolling: {
        if (gallery->getFrame()->getScrollOffset().y == probe->scrollBefore)
            break;
        writeScreenshot(platform, "-scrolled");
        probe->report << "scrolled=1\n";
        gallery->getFrame()->scrollTo(1, 0.0f);
        gui::Button* first = gallery->getButton(0);
        if (first != nullptr) {
            const Vector2 at = first->localToWorld(first->getX(), first->getY());
            click(platform, at.x, at.y);
        }
        galleryPhase(probe, GalleryProbe::Clicked);
        break;
    }
    case GalleryProbe::Clicked:
        if (gallery->getPlaying() != 0)
            break;
        probe->report << "clickPlayed=1\n";
        gallery->stop();
        // The pointer rests on the stage, right of the sample's area: what
        // appears at the pointer appears there.
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, kGalleryPointer.x, kGalleryPointer.y);
        galleryPhase(probe, GalleryProbe::Rest);
        break;
    case GalleryProbe::Rest:
        // The sample drawn at rest, with nothing of the gallery's running.
        if (probe->phaseRenders < 2)
            break;
        if (probe->index >= gallery->getEntries().size()) {
            // A look at the list's end, drawn after the scroll.
            if (!probe->scrolledToEnd) {
                // The frame and its bar are moved apart: neither tells the other.
                gallery->getFrame()->scrollTo(1, 1.0f);
                gallery->getFrame()->getVerticalBar()->setValue(1.0f);
                probe->scrolledToEnd = true;
                break;
            }
            writeScreenshot(platform, "-end");
            probe->report << "done=1\n";
            // Escape while an endless entry plays: back to the menu, the entry stopped.
            const auto& entries = gallery->getEntries();
            const auto endless = std::find_if(entries.begin(), entries.end(),
                                              [](const EffectsGallery::Entry& e) { return e.endless && e.play; });
            probe->index = static_cast<std::size_t>(endless - entries.begin());
            gallery->play(probe->index);
            pressKey(platform, 27);
            galleryPhase(probe, GalleryProbe::Escaped);
            break;
        }
        // Each entry, once stopped, leaves the stage as it first rested.
        if (probe->firstRest.empty()) {
            float x = 0.0f, y = 0.0f;
            InputManager::instance()->getMousePosition(&x, &y);
            if (x != kGalleryPointer.x || y != kGalleryPointer.y)
                break;
            probe->firstRest = readStage(platform);
        } else if (readStage(platform) != probe->firstRest) {
            break;
        }
        probe->rest = readStage(platform);
        probe->soundRest = soundState();
        probe->categoriesBefore = categoryNames();
        probe->changed = false;
        probe->heard = false;
        probe->changedAt = -1;
        gallery->play(probe->index);
        galleryPhase(probe, GalleryProbe::Running);
        break;
    case GalleryProbe::Running: {
        const EffectsGallery::Entry& entry = gallery->getEntries()[probe->index];
        if (!probe->changed && readStage(platform) != probe->rest) {
            probe->changed = true;
            probe->changedAt = probe->phaseRenders;
            if (probe->index == 12)
                writeScreenshot(platform, "-playing");
        }
        // A look at each entry some frames into its change (only with
        // QOR_SCREENSHOT set; nothing waits for it).
        if (probe->changedAt >= 0 && probe->phaseRenders == probe->changedAt + 15)
            writeScreenshot(platform, ("-" + entry.name).c_str());
        if (!probe->heard && soundState() != probe->soundRest)
            probe->heard = true;
        const bool visible = entry.shows == EffectsGallery::Shows::Sample || entry.shows == EffectsGallery::Shows::Elsewhere;
        const bool waits = entry.play && ((visible && !probe->changed) ||
                                          (entry.shows == EffectsGallery::Shows::Heard && !probe->heard));
        // Running: its own run, or any run it started under another name.
        if (!categoriesSince(probe).empty() && (waits || !entry.endless))
            break;
        if (entry.endless)
            gallery->stop();
        galleryPhase(probe, GalleryProbe::Stopping);
        break;
    }
    case GalleryProbe::Stopping: {
        const EffectsGallery::Entry& entry = gallery->getEntries()[probe->index];
        const std::vector<std::string> left = categoriesSince(probe);
        const char* shows = entry.shows == EffectsGallery::Shows::Sample      ? "sample"
                            : entry.shows == EffectsGallery::Shows::Elsewhere ? "elsewhere"
                            : entry.shows == EffectsGallery::Shows::Heard     ? "heard"
                                                                              : "pending";
        probe->report << "entry=" << entry.name << " registered=" << EffectRegistry::instance()->hasEffect(entry.name.c_str())
                      << " play=" << entry.play << " shows=" << shows << " changed=" << probe->changed
                      << " heard=" << probe->heard << " left=";
        for (const std::string& name : left)
            probe->report << name << ",";
        probe->report << "\n";
        gallery->stop();
        ++probe->index;
        galleryPhase(probe, GalleryProbe::Rest);
        break;
    }
    case GalleryProbe::Escaped: {
        if (effects->isVisible())
            break;
        Scene* menu = shownMenu();
        probe->report << "escapeToMenu=" << (menu != nullptr && menu->isVisible()) << "\n";
        probe->report << "escapeStopped="
                      << !EffectRegistry::instance()->isEffectCategoryPlaying(gallery->runName(probe->index).c_str())
                      << "\n";
        probe->report << "galleryRecords=" << galleryRecords() << "\n";
        probe->report << "recordsBack=" << SavingManager::instance()->isSavingEnabled() << "\n";
        galleryPhase(probe, GalleryProbe::Finished);
        quit();
        break;
    }
    case GalleryProbe::Finished: break;
    }
}

// Clicks the menu's "Play" once it is there; true once clicked.
void playFromMenu(Platform_Impl* platform, bool* continued)
{
    Scene* menu = shownMenu();
    auto* play = menu != nullptr ? dynamic_cast<gui::Button*>(menu->findObject("menu_play")) : nullptr;
    if (*continued || play == nullptr)
        return;
    const Vector2 at = play->localToWorld(play->getX(), play->getY());
    click(platform, at.x, at.y);
    *continued = true;
}

// What a probe that plays from the menu works with, once the adventure exists.
struct Played {
    Platform_Impl* platform = nullptr;
    pa::PAManager* adventure = nullptr;
    pa::PASceneManager* scenes = nullptr;
    pa::PAInventory* inventory = nullptr;
};

// One render of such a probe: counts it, presses "Play" once the menu is
// up, and says whether the adventure's parts are there yet; a probe that
// never gets there is stopped.
template <class Probe>
bool playing(Probe* probe, Played* at)
{
    at->platform = Platform_Impl::instance();
    ++probe->renders;
    at->adventure = pa::PAManager::peekInstance();
    at->scenes = at->adventure != nullptr ? at->adventure->getSceneManager() : nullptr;
    at->inventory = at->adventure != nullptr ? at->adventure->getInventory() : nullptr;
    playFromMenu(at->platform, &probe->continued);
    if (probe->renders > 20000) { // never got there
        quit();
        return false;
    }
    return at->scenes != nullptr && at->inventory != nullptr;
}

// ---- a click that a game event turns into an action --------------------------------------

// As the adventure probe up to the first scene; then reads the torch, clicks
// the lever and reads the torch again once the queued action has lit it.
struct LeverProbe {
    int renders = 0;
    int shownAt = -1;
    int litAt = -1;
    bool continued = false;
    bool leverClicked = false;
    bool reported = false;
    std::ostringstream report;
};

void probeLever(void* user)
{
    auto* probe = static_cast<LeverProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    playFromMenu(platform, &probe->continued);
    if (probe->shownAt < 0 && Game::instance()->isAdventureShown())
        probe->shownAt = probe->renders;
    pa::PAItem* torch = scenes != nullptr ? scenes->findItem("torch", false) : nullptr;
    if (probe->shownAt >= 0 && probe->renders == probe->shownAt + 2 && torch != nullptr) {
        probe->report << "torchBefore=" << hex(readLogicalPixel(platform, 700, 300)) << "\n";
        probe->report << "torchStateBefore=" << torch->getState() << "\n";
        platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, 560, 440);
        platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, 560, 440);
        probe->leverClicked = true;
    }
    if (probe->leverClicked && probe->litAt < 0 && torch->getState() == 1)
        probe->litAt = probe->renders;
    if (probe->litAt >= 0 && probe->renders == probe->litAt + 2) {
        probe->report << "torchAfter=" << hex(readLogicalPixel(platform, 700, 300)) << "\n";
        probe->report << "torchStateAfter=" << torch->getState() << "\n";
        probe->report << "leverState=" << scenes->findItem("lever", false)->getState() << "\n";
        probe->reported = true;
    }
    // The lever's rule pulses it and links to the cellar; entering the
    // cellar completes the first step.
    pa::StepManager* steps = adventure != nullptr ? adventure->getStepManager() : nullptr;
    const pa::PAStep* step = steps != nullptr ? steps->getCurrentStep() : nullptr;
    if (probe->reported && step != nullptr && step->mId == 2) {
        pa::PAScene* cellar = scenes->getScene("cellar");
        pa::PAScene* courtyard = scenes->getScene("courtyard");
        probe->report << "cellarShown=" << cellar->getEngineScene()->isVisible() << "\n";
        probe->report << "courtyardShown=" << courtyard->getEngineScene()->isVisible() << "\n";
        probe->report << "currentStep=" << step->mId << "\n";
        quit();
    }
    if (probe->renders > 20000) // never got there: report and stop
        quit();
}

std::string runLever()
{
    return runProbed<LeverProbe>(&probeLever);
}

// ---- the options screen's music slider ----------------------------------------------------

// With a player, opens the options screen through the menu's "Options",
// drags its music slider's knob from full volume to a quarter through the
// platform (the two bars beside it follow) and applies; then opens the
// players' screen, types a name into its box and creates the player.
struct OptionsProbe {
    int renders = 0;
    int step = 0;
    bool playersClicked = false;
    bool created = false;
    std::ostringstream report;
};

void quitChild()
{
    quit();
}

bool profileScreenReady(pa::PASceneManager* scenes);
std::string itemText(pa::PASceneManager* scenes, const char* id);
bool typeInto(Platform_Impl* platform, pa::PASceneManager* scenes, const char* box, const std::string& keys);
void clickProfileItem(Platform_Impl* platform, pa::PASceneManager* scenes, const char* id);
void clickButton(Platform_Impl* platform, const char* sceneId, const char* buttonId);
bool sceneShown(pa::PASceneManager* scenes, const char* id);

void probeOptions(void* user)
{
    auto* probe = static_cast<OptionsProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    Scene* menu = shownMenu();
    if (menu == nullptr || probe->renders > 40000) {
        if (probe->renders > 40000) {
            probe->report << "menuShown=" << (menu != nullptr) << "\nstuckAt=" << probe->step << "\n";
            quitChild();
            probe->renders = -1000000;
        }
        return;
    }
    Scene* options = SceneManager::instance()->findById("SCN_menu_options");
    GraphicObject* none = nullptr;
    const auto object = [&](const char* id) { return options != nullptr ? options->findObject(id) : none; };
    auto* slider = dynamic_cast<gui::SliderBar*>(object("options_music_slider"));
    auto* bar = dynamic_cast<gui::LinearProgressBar*>(object("options_music_bar"));
    auto* dial = dynamic_cast<gui::CircularProgressBar*>(object("options_music_dial"));
    auto* musicOn = dynamic_cast<gui::Button*>(object("options_music_button"));
    if (slider == nullptr || bar == nullptr || dial == nullptr || musicOn == nullptr) {
        probe->report << "widgets=0\n";
        quitChild();
        return;
    }
    SoundManager* sound = SoundManager::instance();
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
    // The segment's ends, in the scene's space.
    const Vector2 corner = slider->getPosition() - Vector2(slider->getWidth() * slider->getHotspotX(),
                                                           slider->getHeight() * slider->getHotspotY());
    const Vector2 first = corner + slider->getFirstPoint();
    const Vector2 second = corner + slider->getSecondPoint();
    const Vector2 knob = first + (second - first) * slider->getValue();
    const Vector2 quarter = first + (second - first) * 0.25f;
    switch (probe->step) {
    case 0: // the menu takes input once loading is over
        if (!loadingOver())
            return;
        probe->report << "widgets=1\n";
        writeScreenshot(platform, "-menu");
        clickButton(platform, "SCN_menu", "menu_options");
        break;
    case 1: // the screen shows, read from the player's settings: the music is heard
        if (!sceneShown(scenes, "scene_menu_options") || musicOn->getState() != gui::Button::STATE_TOGGLED)
            return;
        probe->report << "volumeBefore=" << sound->getTypeVolume(1) << "\n";
        probe->report << "sliderBefore=" << slider->getValue() << "\n";
        probe->report << "barBefore=" << bar->getValue() << "\n";
        probe->report << "dialBefore=" << dial->getValue() << "\n";
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, knob.x, knob.y);
        break;
    case 2:
        platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, knob.x, knob.y);
        break;
    case 3: platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, (knob.x + quarter.x) / 2, knob.y); break;
    case 4: platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, quarter.x, knob.y); break;
    case 5:
        platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, quarter.x, knob.y);
        break;
    case 6:
        probe->report << "volumeAfter=" << sound->getTypeVolume(1) << "\n";
        probe->report << "sliderAfter=" << slider->getValue() << "\n";
        probe->report << "barAfter=" << bar->getValue() << "\n";
        probe->report << "dialAfter=" << dial->getValue() << "\n";
        writeScreenshot(platform, "-options");
        clickButton(platform, "SCN_menu_options", "options_apply");
        break;
    case 7: // applied: hidden, the player keeps the quarter
        if (sceneShown(scenes, "scene_menu_options"))
            return;
        probe->report << "volumeApplied=" << sound->getTypeVolume(1) << "\n";
        probe->report << "profileMusic=" << profiles->getCurrentProfile()->getMusicVolume() << "\n";
        clickButton(platform, "SCN_menu", "menu_players");
        break;
    case 8: // the players' screen: the name, one key at a time
        if (!profileScreenReady(scenes) || !typeInto(platform, scenes, "profile_name", "ANNA"))
            return;
        probe->report << "name=" << itemText(scenes, "profile_name") << "\n";
        probe->report << "inputOn="
                      << dynamic_cast<gui::InputBox*>(scenes->findItem("profile_name", false)->peekGraphicObject())
                             ->isInputEnabled()
                      << "\n";
        clickProfileItem(platform, scenes, "profile_create");
        break;
    case 9: // made: the welcome line names the player
        if (itemText(scenes, "profile_welcome") != "Welcome, ANNA")
            return;
        probe->report << "echo=" << itemText(scenes, "profile_welcome") << "\n";
        quitChild();
        break;
    default: return;
    }
    ++probe->step;
}

std::string runOptions()
{
    return runProbed<OptionsProbe>(&probeOptions, false);
}

// ---- the debug console ------------------------------------------------------------------

// Over the menu: the console's key opens it, a typed command runs, its
// lines show over the scene; typing, Tab and Ctrl+Up show on the input
// line, Up scrolls back, "help" describes each command, and the key closes
// it again.
struct ConsoleProbe {
    int renders = 0;
    int step = 0;
    int stepAt = 0;
    std::uint32_t sceneBefore = 0;
    std::ostringstream report;
};

void pressKey(Platform_Impl* platform, int key)
{
    platform->injectInputEvent(PlatformInputEvent::KeyDown, key, 0, 0, 0, 0);
    platform->injectInputEvent(PlatformInputEvent::KeyUp, key, 0, 0, 0, 0);
}

void leaveForMenu(Platform_Impl*)
{
    gLeavingForMenu = true;
    gEscapePressed = false;
}

void typeKeys(Platform_Impl* platform, const char* keys)
{
    for (const char* c = keys; *c != '\0'; ++c)
        pressKey(platform, *c);
}

// Pixels of the logical rectangle bright in every channel (the console's
// text; its panel is dark).
int brightPixels(Platform_Impl* platform, int x, int y, int width, int height)
{
    int count = 0;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; column += 1) {
            const std::uint32_t p = readLogicalPixel(platform, static_cast<float>(column), static_cast<float>(row));
            if (channel(p, 16) > 0xB0 && channel(p, 8) > 0xB0 && channel(p, 0) > 0xB0)
                ++count;
        }
    return count;
}

// What the input line shows: its text object and the bright pixels of its
// bar's left part.
void reportInputLine(ConsoleProbe* probe, Platform_Impl* platform, ConsoleManager* console, const char* name)
{
    gui::InputBox& input = console->getInputBox();
    const Vector2 at = input.getPosition();
    probe->report << name << "Text=" << input.getTextObject().getText() << "\n";
    probe->report << name << "Bright="
                  << brightPixels(platform, static_cast<int>(at.x), static_cast<int>(at.y), 160,
                                  static_cast<int>(input.getSize().y))
                  << "\n";
}

void probeConsole(void* user)
{
    auto* probe = static_cast<ConsoleProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    ConsoleManager* console = ConsoleManager::peekInstance();
    ++probe->renders;
    const auto next = [&] {
        ++probe->step;
        probe->stepAt = probe->renders;
    };
    if (probe->renders > 20000 || (probe->step > 0 && probe->renders - probe->stepAt > 2000)) {
        probe->report << "stuckAt=" << probe->step << "\n";
        probe->step = 99;
        SDL_SetModState(KMOD_NONE);
        quit();
        return;
    }
    switch (probe->step) {
    case 0: { // the menu is up: the scene's pixel under the panel, then the key
        Scene* menu = shownMenu();
        if (menu == nullptr || !menu->isVisible())
            return;
        probe->report << "consoleCreated=" << (console != nullptr) << "\n";
        if (console == nullptr) { // the shipped settings
            probe->step = 99;
            quit();
            return;
        }
        probe->sceneBefore = readLogicalPixel(platform, 1000, 200);

        pressKey(platform, 220);
        next();
        break;
    }
    case 1: // slides in
        if (!console->isOpen() || console->isMoving() || console->getOffset().y != 0.0f)
            return;
        probe->report << "opened=1\n";
        typeKeys(platform, "SHOWFPS 1\r");
        next();
        break;
    case 2: { // the command ran and its lines show over the scene
        const std::vector<std::string> lines = console->getLines();
        if (std::find(lines.begin(), lines.end(), "showfps 1") == lines.end())
            return;
        probe->report << "echo=1\nshowFps=" << manager->getShowFPS() << "\n";
        probe->report << "history=" << (console->getHistory().empty() ? "" : console->getHistory().back()) << "\n";
        probe->report << "sceneBefore=" << hex(probe->sceneBefore) << "\n";
        probe->report << "panel=" << hex(readLogicalPixel(platform, 1000, 200)) << "\n";
        probe->report << "panelHeight=" << console->getPanelHeight() << "\n";
        // The few lines stand at the top of the panel, the echo among them.
        probe->report << "openBright=" << brightPixels(platform, 0, 0, 320, 45) << "\n";
        reportInputLine(probe, platform, console, "empty");
        typeKeys(platform, "SHOWF");
        next();
        break;
    }
    case 3: { // typed, not yet entered: the line shows it
        if (std::string(console->getInputBox().getText()) != "showf")
            return;
        reportInputLine(probe, platform, console, "typed");
        Sprite* bar = console->getInputBox().getSprite();
        probe->report << "inputBarWidth=" << (bar != nullptr ? bar->getSize().x * bar->getScale().x : 0.0f) << "\n";
        probe->report << "panelWidth=" << console->getBackground()->getSize().x << "\n";
        const Vector2 at = console->getInputBox().getPosition();
        probe->report << "inputBarRight=" << hex(readLogicalPixel(platform, 1000, at.y + 8)) << "\n";
        probe->report << "inputBarLeft=" << hex(readLogicalPixel(platform, 300, at.y + 8)) << "\n";
        writeScreenshot(platform);
        pressKey(platform, 9);
        next();
        break;
    }
    case 4: // Tab completed the command word
        if (std::string(console->getInputBox().getText()) != "showfps ")
            return;
        reportInputLine(probe, platform, console, "completed");
        // Ctrl held while Up goes in: the previous line comes back.
        SDL_SetModState(KMOD_LCTRL);
        pressKey(platform, 38);
        next();
        break;
    case 5:
        if (console->getHistoryCursor() == static_cast<int>(console->getHistory().size()))
            return;
        SDL_SetModState(KMOD_NONE);
        reportInputLine(probe, platform, console, "recalled");
        // Past the newest entry the line empties; then more lines than fit.
        SDL_SetModState(KMOD_LCTRL);
        pressKey(platform, 40);
        next();
        break;
    case 6:
        if (console->getHistoryCursor() != static_cast<int>(console->getHistory().size()))
            return;
        SDL_SetModState(KMOD_NONE);
        reportInputLine(probe, platform, console, "walkedBack");
        typeKeys(platform, "HELP\r");
        next();
        break;
    case 7: { // "help" ran: one line per command, each saying what it does
        const std::vector<std::string> lines = console->getLines();
        const auto heading = std::find(lines.begin(), lines.end(), "Command List:");
        if (heading == lines.end()) // a command prints all its lines in one frame
            return;
        for (auto line = heading + 1; line != lines.end() && !line->empty(); ++line)
            probe->report << "helpLine=" << *line << "\n";
        // The panel follows the newest line; Up shows the one before its top.
        const std::vector<Text*>& texts = console->getLineTexts();
        probe->report << "viewEndBeforeUp=" << console->getViewEnd() << "\n";
        probe->report << "topBeforeUp=" << texts.front()->getText() << "\n";
        probe->report << "newestTop=" << lines[lines.size() - texts.size()] << "\n";
        pressKey(platform, 38);
        next();
        break;
    }
    case 8: { // Up: the panel shows one older line at the top
        if (console->getViewEnd() == -1)
            return;
        const std::vector<std::string> lines = console->getLines();
        const std::vector<Text*>& texts = console->getLineTexts();
        probe->report << "topAfterUp=" << texts.front()->getText() << "\n";
        probe->report << "olderTop=" << lines[lines.size() - texts.size() - 1] << "\n";
        probe->report << "bottomAfterUp=" << texts.back()->getText() << "\n";
        probe->report << "secondNewest=" << lines[lines.size() - 2] << "\n";
        pressKey(platform, 220);
        next();
        break;
    }
    case 9: // slides out: the scene shows again
        if (console->isOpen() || console->isMoving())
            return;
        probe->report << "closed=1\nsceneAfter=" << hex(readLogicalPixel(platform, 1000, 200)) << "\n";
        next();
        quit();
        break;
    default:
        break;
    }
}

std::string runConsole()
{
    ConsoleProbe probe;
    Game* game = Game::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    manager->setRenderObserver(&probeConsole, &probe);
    manager->run(game);
    delete game;
    delete manager;
    PhysicManager::destroyInstance(); // last, as the game's entry point does
    probe.report << "consoleGone=" << (ConsoleManager::peekInstance() == nullptr) << "\n";
    return probe.report.str();
}

// ---- the exception guard ---------------------------------------------------------------

class ThrowingGame : public Game {
public:
    int updates = 0;
    bool update(float dt) override
    {
        if (++updates == 3)
            throw std::runtime_error("the game broke");
        return Game::update(dt);
    }
};

// ---- record and replay ------------------------------------------------------------------

// A scripted session: input injected at fixed renders (while recording),
// every engine input event traced with the update it arrived in, and random
// draws; quits after a fixed number of updates. Updates and renders count
// from the end of the loading screen: input is not read while it loads, and
// how many frames the background loader takes is its own business.
// A clock that stands still except when the loop sleeps: whatever the loop
// slept before the first frame shows as a count, whatever the machine's speed.
class StillClock final : public PlatformClock {
public:
    std::uint64_t milliseconds() override { return mNow; }
    void sleep(std::uint32_t ms) override
    {
        mNow += ms;
        ++sleeps;
    }
    int sleeps = 0;

private:
    std::uint64_t mNow = 1000;
};

// Outlives the game: the platform keeps it until its own teardown.
StillClock gScriptedClock;

class ScriptedGame : public Game {
public:
    explicit ScriptedGame(bool inject, std::uint32_t seedOffset) : mInject(inject), mSeedOffset(seedOffset) {}
    std::ostringstream trace;
    int updates = 0;
    int renders = 0;

    bool init() override
    {
        Game::init();
        InputManager* input = InputManager::instance();
        input->addListener(KeyPressEvent::sTypeId, this, &ScriptedGame::onEvent);
        input->addListener(KeyReleaseEvent::sTypeId, this, &ScriptedGame::onEvent);
        input->addListener(MouseButtonPressEvent::sTypeId, this, &ScriptedGame::onEvent);
        input->addListener(MouseMoveEvent::sTypeId, this, &ScriptedGame::onEvent);
        return true;
    }
    bool update(float dt) override
    {
        mLoadingOver = mLoadingOver || loadingOver();
        if (!mLoadingOver)
            return Game::update(dt);
        ++updates;
        if (updates == 20) {
            // The game seeds again from its own clock; the record decides.
            Random::instance()->seed(static_cast<std::uint32_t>(std::time(nullptr)) + mSeedOffset);
            trace << "u20:seed:" << Random::instance()->lastSeed() << ":draw:" << Random::instance()->next() << "\n";
        }
        Game::update(dt);
        return updates >= 60;
    }
    void render() override
    {
        if (!mLoadingOver)
            return;
        // One update a render from here on, however loaded the machine: the
        // inputs below all come before the run's last update.
        if (renders++ == 0)
            Platform_Impl::instance()->setClock(&gScriptedClock);
        if (!mInject)
            return;
        Platform* p = Platform_Impl::instance();
        switch (renders) {
        case 3: p->injectInputEvent(PlatformInputEvent::KeyDown, 65, 0, 0, 0, 0); break;
        case 5: p->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 100, 200); break;
        case 7: p->injectInputEvent(PlatformInputEvent::ButtonDown, 1, 0, 0, 100, 200); break;
        case 9: p->injectInputEvent(PlatformInputEvent::KeyUp, 65, 0, 0, 0, 0); break;
        case 12: p->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 400, 300); break;
        default: break;
        }
    }
    static bool onEvent(EventReceiver* receiver, const Event* event)
    {
        auto* self = static_cast<ScriptedGame*>(receiver);
        self->trace << "u" << self->updates << ":" << event->getType();
        if (const auto* key = dynamic_cast<const KeyEvent*>(event))
            self->trace << ":key:" << key->mKey;
        if (const auto* mouse = dynamic_cast<const MouseEvent*>(event))
            self->trace << ":at:" << mouse->mPosition.x << "," << mouse->mPosition.y;
        self->trace << "\n";
        return false;
    }

private:
    bool mInject;
    std::uint32_t mSeedOffset;
    bool mLoadingOver = false;
};


std::string teardownLine()
{
    std::string trace;
    for (const std::string& step : ApplicationManager::teardownTrace())
        trace += step + ",";
    return "teardown=" + trace + "\n";
}

// On a desktop of that size when given (full screen then fills it).
std::string runSample(int desktopWidth = 0, int desktopHeight = 0)
{
    FrameProbe probe;
    Game* game = Game::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    if (desktopWidth > 0) {
        Platform_Impl::instance()->setDesktopSize(desktopWidth, desktopHeight);
        probe.sdlPointer = true;
    }
    manager->setRenderObserver(&probeLoadingScene, &probe);
    manager->run(game);
    probe.report << "state=" << game->getGameState() << "\n";
    if (LogManager* log = LogManager::instance()) // what went wrong, when the settings log it
        for (const std::string& line : log->getBufferAppender()->getLines())
            probe.report << "log=" << line;
    probe.report << "renders=" << probe.renders << "\n";
    delete game;
    delete manager;
    PhysicManager::destroyInstance(); // last, as the game's entry point does
    probe.report << teardownLine();
    probe.report << "managersGone="
                 << (ApplicationManager::instance() == nullptr && SceneManager::instance() == nullptr &&
                     FileManager::instance() == nullptr && LogManager::instance() == nullptr)
                 << "\n";
    QOR_LOG_ERROR("after the teardown"); // logging is a no-op now
    return probe.report.str();
}

std::string runThrowing()
{
    auto* game = new ThrowingGame();
    ApplicationManager* manager = ApplicationManager::instance();
    manager->run(game);
    std::ostringstream out;
    int fatal = 0;
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.rfind("FATAL", 0) == 0) {
            ++fatal;
            out << "fatalLine=" << line;
        }
    out << "fatalCount=" << fatal << "\n";
    out << "updates=" << game->updates << "\n";
    out << "caught=" << manager->caughtException() << "\n";
    delete game;
    delete manager;
    PhysicManager::destroyInstance(); // last, as the game's entry point does
    out << "teardownSteps=" << ApplicationManager::teardownTrace().size() << "\n";
    return out.str();
}

std::string runScripted(bool inject, std::uint32_t seedOffset)
{
    auto* game = new ScriptedGame(inject, seedOffset);
    ApplicationManager* manager = ApplicationManager::instance();
    manager->run(game);
    std::ostringstream out;
    out << "lastSeed=" << Random::instance()->lastSeed() << "\n";
    out << "updates=" << game->updates << "\n";
    out << "trace=" << std::regex_replace(game->trace.str(), std::regex("\n"), "|") << "\n";
    // What went wrong, for the settings that log errors.
    if (LogManager* log = LogManager::instance())
        for (const std::string& line : log->getBufferAppender()->getLines())
            if (line.rfind("ERROR", 0) == 0)
                out << "error=" << line;
    delete game;
    delete manager;
    PhysicManager::destroyInstance(); // last, as the game's entry point does
    return out.str();
}

// ---- the tower: a panel's button and slider drive the beacon and the telescope ------------

// As the lever probe up to the courtyard; then the door leads to the tower,
// the panel's "Ring" button lights the beacon (its animation, tag and hum),
// and dragging the slider swings the telescope up, whose rotation receiver
// shows the feather above it.
struct TowerProbe {
    int renders = 0;
    int shownAt = -1;
    int towerAt = -1;
    int litAt = -1;
    int dragStep = -1;
    int featherAt = -1;
    bool continued = false;
    bool doorClicked = false;
    bool ringClicked = false;
    std::uint32_t hum = SoundManager::kNoInstance;
    std::ostringstream report;
};

void probeTower(void* user)
{
    auto* probe = static_cast<TowerProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    if (probe->renders > 20000) { // never got there: report and stop
        quit();
        return;
    }
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    playFromMenu(platform, &probe->continued);
    if (probe->shownAt < 0 && Game::instance()->isAdventureShown())
        probe->shownAt = probe->renders;
    if (probe->shownAt < 0 || scenes == nullptr)
        return;
    if (!probe->doorClicked && probe->renders == probe->shownAt + 2) {
        click(platform, 100, 300);
        probe->doorClicked = true;
    }
    pa::PAScene* tower = scenes->getScene("tower");
    Scene* towerScene = tower != nullptr ? tower->getEngineScene() : nullptr;
    // Arrived once the door's transition hands the tower its input.
    if (probe->towerAt < 0 && towerScene != nullptr && towerScene->isVisible() && towerScene->isEnabled()) {
        probe->towerAt = probe->renders;
        pa::PAScene* courtyard = scenes->getScene("courtyard");
        probe->report << "towerShown=1\ncourtyardShown=" << courtyard->getEngineScene()->isVisible() << "\n";
    }
    if (probe->towerAt < 0)
        return;
    pa::PAItem* beacon = scenes->findItem("beacon", false);
    pa::PAItem* telescope = scenes->findItem("telescope", false);
    pa::PAItem* feather = scenes->findItem("feather", false);
    SoundManager* sound = SoundManager::instance();
    if (!probe->ringClicked && probe->renders == probe->towerAt + 2) {
        probe->report << "beaconPlayingBefore=" << beacon->getSprite()->isPlaying() << "\n";
        probe->report << "featherShownBefore=" << feather->isVisible() << "\n";
        GraphicObject* ring = SceneManager::instance()->findObjectRecursive("tower_ring");
        const Vector2 at = ring->localToWorld(ring->getX(), ring->getY());
        click(platform, at.x, at.y);
        probe->ringClicked = true;
    }
    if (probe->ringClicked && probe->litAt < 0 && beacon->getState() == 1) {
        probe->litAt = probe->renders;
        probe->report << "beaconPlaying=" << beacon->getSprite()->isPlaying() << "\n";
        probe->report << "beaconAnimation=" << beacon->getSprite()->getCurrentAnimationId() << "\n";
        probe->report << "beaconLit=" << adventure->getTagRegistry()->hasItem("lit", beacon) << "\n";
        std::vector<std::uint32_t> tower30;
        std::vector<std::uint32_t> tower31;
        sound->getGroupInstances(30, tower30);
        sound->getGroupInstances(31, tower31);
        probe->report << "humInGroups=" << tower30.size() << "," << tower31.size() << "\n";
        if (tower30.size() == 1) {
            probe->hum = tower30[0];
            probe->report << "humVolumeBefore=" << sound->getInstanceVolume(probe->hum) << "\n";
        }
        probe->dragStep = 0;
    }
    if (probe->dragStep < 0)
        return;
    auto* slider = dynamic_cast<gui::SliderBar*>(SceneManager::instance()->findObjectRecursive("tower_turn"));
    const Vector2 corner = slider->getPosition() - Vector2(slider->getWidth() * slider->getHotspotX(),
                                                           slider->getHeight() * slider->getHotspotY());
    const Vector2 first = slider->localToWorld(corner.x, corner.y) + slider->getFirstPoint();
    const Vector2 second = slider->localToWorld(corner.x, corner.y) + slider->getSecondPoint();
    const Vector2 knob = first + (second - first) * slider->getValue();
    const Vector2 half = first + (second - first) * 0.5f;
    switch (probe->dragStep++) {
    case 0: platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, knob.x, knob.y); break;
    case 1: platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, knob.x, knob.y); break;
    case 2: platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, half.x, knob.y); break;
    case 3: platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, half.x, knob.y); break;
    default:
        if (!feather->isVisible())
            break;
        if (probe->featherAt < 0)
            probe->featherAt = probe->renders;
        if (probe->renders < probe->featherAt + 2) // drawn by then
            break;
        probe->report << "featherPixel=" << hex(readLogicalPixel(platform, 260, 300)) << "\n";
        probe->report << "slider=" << slider->getValue() << "\n";
        probe->report << "telescopeDegrees=" << std::lround(telescope->getRotation() * 180.0 / 3.14159265358979) << "\n";
        probe->report << "featherShown=" << feather->isVisible() << "\n";
        probe->report << "featherX=" << feather->peekGraphicObject()->getX() << "\n";
        probe->report << "humVolumeAfter=" << sound->getInstanceVolume(probe->hum) << "\n";
        writeScreenshot(platform);
        quit();
        probe->dragStep = -1000000; // reported once
        break;
    }
}

std::string runTower()
{
    return runProbed<TowerProbe>(&probeTower);
}

// ---- the cellar's padlock and the objective list ---------------------------------------

// Picks the key in the courtyard, then as the lever probe up to the cellar
// (the objective list shows its first objectives in the courtyard and, in
// the cellar, strikes one through and adds the chest's); clicks the chest,
// whose padlock shows, and again, which hides it; then lifts the key from
// its slot and clicks the chest with it, which opens it.
struct PadlockProbe {
    int renders = 0;
    int phase = 0;
    std::ostringstream report;
};

std::size_t objectiveCount()
{
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PAObjectiveList* list = adventure != nullptr ? adventure->getObjectiveLists()->getList("OBJ_journal") : nullptr;
    return list != nullptr ? list->getObjectives().size() : 0;
}

void reportObjectives(PadlockProbe* probe, const char* prefix)
{
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PAObjectiveList* list = adventure->getObjectiveLists()->getList("OBJ_journal");
    if (list == nullptr) {
        probe->report << prefix << "Objectives=none\n";
        return;
    }
    probe->report << prefix << "Objectives=" << list->getObjectives().size() << "\n";
    probe->report << prefix << "ListVisible=" << list->isListVisible() << "\n";
    for (const pa::PAObjectiveList::Objective& objective : list->getObjectives()) {
        probe->report << prefix << "Objective=" << objective.mId << " text="
                      << (objective.mText != nullptr ? objective.mText->getText() : "") << " visible="
                      << (objective.mText != nullptr && objective.mText->isVisible()) << " complete="
                      << objective.mComplete << " strike=" << (objective.mStrike != nullptr) << "\n";
    }
}

std::string fixed2(double value); // below, with the HUD's probes

// Where the shown padlock's slots stand: each key's and cog's distance
// from the lock, the key's scale and the cog's turn.
void reportPadlockRing(PadlockProbe* probe, const pa::PAItemPadLock* padlock)
{
    const Sprite* main = padlock->getMainSprite();
    probe->report << "padlockScale=" << fixed2(main->getScaleX()) << "\n";
    probe->report << "padlockAlpha=" << (main->getColor() >> 24) << "\n";
    for (const auto& [keyId, slot] : padlock->getKeys()) {
        const Vector2 key = slot.mIconSprite->getPosition() - main->getPosition();
        const Vector2 cog = slot.mMarkerSprite->getPosition() - main->getPosition();
        probe->report << "padlockSlot=" << keyId << " key=" << fixed2(key.x) << "," << fixed2(key.y)
                      << " cog=" << fixed2(cog.x) << "," << fixed2(cog.y)
                      << " keyScale=" << fixed2(slot.mIconSprite->getScaleX())
                      << " cogTurn=" << fixed2(slot.mMarkerSprite->getRotation()) << "\n";
    }
}

void probePadlock(void* user)
{
    auto* probe = static_cast<PadlockProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAItem* chest = scenes != nullptr ? scenes->findItem("chest", false) : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    auto next = [probe] { ++probe->phase; };
    EffectRegistry* effects = EffectRegistry::instance();
    switch (probe->phase) {
    case 0: { // the menu's play button
        bool continued = false;
        playFromMenu(platform, &continued);
        if (continued)
            next();
        break;
    }
    case 1: // the courtyard: its first objectives, then the key
        if (Game::instance()->isAdventureShown() && objectiveCount() == 2 &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "")) {
            reportObjectives(probe, "courtyard");
            clickItem(platform, scenes, "key");
            next();
        }
        break;
    case 2: // the key has landed in its slot: the lever
        if (inventory->findEntry("key") != nullptr && !effects->isEffectPlaying("EffectPickItem", "PickItem")) {
            platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, 560, 440);
            platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, 560, 440);
            next();
        }
        break;
    case 3: { // the cellar, once its objectives have settled
        pa::PAScene* cellar = scenes->getScene("cellar");
        if (cellar->getEngineScene()->isVisible() && objectiveCount() == 3 &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "") &&
            !effects->isEffectPlaying("EffectObjectiveDisappear", "")) {
            reportObjectives(probe, "cellar");
            probe->report << "chestBefore=" << hex(readLogicalPixel(platform, 622, 442)) << "\n";
            click(platform, 640, 420);
            next();
        }
        break;
    }
    case 4: // the padlock shows and its effect ends
        if (chest->getPadlock() != nullptr && chest->getPadlock()->isShown() &&
            !effects->isEffectPlaying("EffectPadlockShow", "chest")) {
            Sprite* main = chest->getPadlock()->getMainSprite();
            probe->report << "padlockShown=1\n";
            probe->report << "padlockVisible=" << (main != nullptr && main->isVisible()) << "\n";
            probe->report << "padlockPixel=" << hex(readLogicalPixel(platform, 622, 442)) << "\n";
            reportPadlockRing(probe, chest->getPadlock());
            writeScreenshot(platform, "-padlock");
            click(platform, 640, 420);
            next();
        }
        break;
    case 5: // the second click hides it
        if (!chest->getPadlock()->isShown() && !effects->isEffectPlaying("EffectPadlockHide", "chest")) {
            Sprite* main = chest->getPadlock()->getMainSprite();
            probe->report << "padlockHidden=1\n";
            probe->report << "padlockVisibleAfter=" << (main != nullptr && main->isVisible()) << "\n";
            probe->report << "chestAfter=" << hex(readLogicalPixel(platform, 622, 442)) << "\n";
            probe->report << "chestLocked=" << chest->isLocked() << "\n";
            const Vector2 slot = inventory->getItemSlotPosition("key");
            click(platform, slot.x, slot.y);
            next();
        }
        break;
    case 6: // the key rides the cursor: the chest
        if (inventory->getHeldItem() == scenes->findItem("key", false)) {
            probe->report << "keyHeld=1\n";
            click(platform, 640, 420);
            next();
        }
        break;
    case 7: // the key opened it and was used up; its slot has spun
        if (!chest->isLocked() && !effects->isEffectPlaying("EffectPadlockHide", "chest") &&
            !effects->isEffectPlaying("EffectPadlockUseItem", "chest")) {
            const Sprite* glow = chest->getPadlock()->getKeys().begin()->second.mMarkerSprite;
            probe->report << "usedSlotTurn=" << (glow != nullptr ? fixed2(glow->getRotation()) : "none") << "\n";
            probe->report << "usedSlotScale=" << (glow != nullptr ? fixed2(glow->getScaleX()) : "none") << "\n";
            probe->report << "chestLockedAfterKey=" << chest->isLocked() << "\n";
            probe->report << "keyHeldAfter=" << inventory->hasHeldItem() << "\n";
            probe->report << "keyEntryAfter=" << (inventory->findEntry("key") != nullptr) << "\n";
            reportObjectives(probe, "opened");
            probe->report << "chestFrameOpened=" << chest->getSprite()->getFrame() << "\n";
            writeScreenshot(platform);
            next();
        }
        break;
    default:
        break;
    }
    if (probe->phase == 8 || (probe->phase < 8 && probe->renders > 20000)) { // done, or never got there
        probe->report << "phase=" << probe->phase << "\n";
        probe->phase = 9; // reported once
        quit();
    }
}

std::string runPadlock()
{
    return runProbed<PadlockProbe>(&probePadlock);
}

// ---- hints, tooltips, the item cursor and a message box --------------------------------

// From the first scene: hovers the lantern (its tooltip), the notice board
// (its tooltip and cursor) and empty sky (no tooltip); presses the hint
// button; clicks the notice board, whose message box opens, and presses its
// first button ("Read") once the box listens; closes the notice's close-up
// that opens; reports when both have closed.
struct HintProbe {
    int renders = 0;
    int phase = 0;
    int phaseAt = 0;
    std::ostringstream report;
};

void probeHints(void* user)
{
    auto* probe = static_cast<HintProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    auto next = [&] {
        ++probe->phase;
        probe->phaseAt = probe->renders;
    };
    const int since = probe->renders - probe->phaseAt;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::TooltipManager* tooltips = adventure != nullptr ? adventure->getTooltipManager() : nullptr;
    pa::PAHintManager* hints = adventure != nullptr ? adventure->getHintManager() : nullptr;
    auto move = [&](float x, float y) { platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, x, y); };
    switch (probe->phase) {
    case 0: {
        bool continued = false;
        playFromMenu(platform, &continued);
        if (continued)
            next();
        break;
    }
    case 1:
        if (Game::instance()->isAdventureShown() && tooltips != nullptr && hints != nullptr) {
            move(420, 600); // the lantern
            next();
        }
        break;
    case 2:
        if (!tooltips->getCurrentTooltipId().empty() || since > 600) {
            probe->report << "tooltipLantern=" << tooltips->getCurrentTooltipId() << "\n";
            move(330, 400); // the notice board
            next();
        }
        break;
    case 3:
        if (since == 3) {
            probe->report << "tooltipNotice=" << tooltips->getCurrentTooltipId() << "\n";
            probe->report << "cursorNotice=" << adventure->getCursorManager()->getChosenCursorId() << "\n";
            move(600, 150); // sky
            next();
        }
        break;
    case 4:
        if (since == 3) {
            probe->report << "tooltipSky=" << tooltips->getCurrentTooltipId() << "\n";
            probe->report << "cursorSky=" << adventure->getCursorManager()->getChosenCursorId() << "\n";
            probe->report << "hintReady=" << hints->isRecharged() << "\n";
            click(platform, 940, 60); // the hint button
            next();
        }
        break;
    case 5:
        if (!hints->isRecharged() || since > 600) {
            probe->report << "hintSpent=" << !hints->isRecharged() << "\n";
            probe->report << "hintRemaining=" << hints->getRemainingRechargeTime() << "\n";
            click(platform, 330, 400); // the notice board
            next();
        }
        break;
    case 6: {
        GraphicObject* frame = SceneManager::instance()->findObject("FRM_msg");
        const bool opened = frame != nullptr && frame->isVisible() &&
                            !EffectRegistry::instance()->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect") &&
                            adventure->getGameActionManager()->isLayerBusy(2);
        if (opened) {
            probe->report << "msgOpened=1\n";
            probe->report << "boxSceneModal=" << frame->getScene()->isModal() << "\n";
            probe->report << "courtyardModal=" << scenes->getScene("courtyard")->getEngineScene()->isModal() << "\n";
            click(platform, 420, 430); // the first button
            next();
        } else if (since > 600) {
            probe->report << "msgOpened=0\n";
            quit();
        }
        break;
    }
    case 7: { // "Read" opens the notice's close-up; its close button closes it
        pa::PAScene* closeUp = scenes->getScene("closeup_notice");
        Scene* engine = closeUp != nullptr ? closeUp->peekEngineScene() : nullptr;
        auto* text = engine != nullptr ? dynamic_cast<Text*>(engine->findObject("closeup_notice_text")) : nullptr;
        GraphicObject* close = engine != nullptr ? engine->findObject("_hudclose_closeup_notice") : nullptr;
        if (text != nullptr && close != nullptr && engine->isVisible() && engine->isEnabled() &&
            !EffectRegistry::instance()->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp")) {
            probe->report << "notice=" << std::regex_replace(text->getText(), std::regex("\n"), " ") << "\n";
            writeScreenshot(platform);
            const Vector2 at = close->localToWorld(close->getX(), close->getY());
            click(platform, at.x, at.y);
            next();
        } else if (since > 600) {
            probe->report << "notice=none\n";
            next();
        }
        break;
    }
    case 8: {
        Scene* closeUp = scenes->getScene("closeup_notice")->peekEngineScene();
        const bool closed = closeUp != nullptr && !closeUp->isVisible() &&
                            !EffectRegistry::instance()->isEffectPlaying("EffectHideCloseUp", "EffectHideCloseUp");
        if ((closed && !adventure->getGameActionManager()->isLayerBusy(2)) || since > 600) {
            GraphicObject* frame = SceneManager::instance()->findObject("FRM_msg");
            probe->report << "noticeClosed=" << closed << "\n";
            probe->report << "msgClosed=" << !adventure->getGameActionManager()->isLayerBusy(2) << "\n";
            probe->report << "msgFrameVisible=" << (frame != nullptr && frame->isVisible()) << "\n";
            probe->report << "boxSceneModalAfter=" << (frame != nullptr && frame->getScene()->isModal()) << "\n";
            probe->report << "choiceRead=" << scenes->findItem("msg_choice_read", false)->getState() << "\n";
            probe->report << "choiceLeave=" << scenes->findItem("msg_choice_leave", false)->getState() << "\n";
            next();
        }
        break;
    }
    default:
        if (since > 2)
            quit();
        break;
    }
    if (probe->renders > 20000) // never got there: report and stop
        quit();
}

std::string runHints()
{
    return runProbed<HintProbe>(&probeHints);
}

// ---- the inventory -----------------------------------------------------------------------

// Play, then pick the coin (its flight plays, then it takes slot 0), the
// amulet's three pieces (1/3, 2/3, complete: the well's receiver lights
// it), lift the coin to the cursor, turn it with the right button and put
// it back with a left click on empty ground (it comes back after the
// amulet).
struct InventoryProbe {
    int renders = 0;
    int stage = 0;
    int waitFrom = 0;
    bool continued = false;
    std::ostringstream report;
};

void probeInventory(void* user)
{
    auto* probe = static_cast<InventoryProbe*>(user);
    Played at;
    if (!playing(probe, &at))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    pa::PAInventory* inventory = at.inventory;
    auto entry = [&](const char* id) { return inventory->findEntry(id); };
    auto countText = [&]() -> std::string {
        const pa::InventoryEntry* amulet = entry("amulet");
        return amulet != nullptr && amulet->countText != nullptr ? amulet->countText->getText() : "";
    };
    const int since = probe->renders - probe->waitFrom;
    switch (probe->stage) {
    case 0:
        if (Game::instance()->isAdventureShown()) {
            probe->waitFrom = probe->renders;
            probe->stage = 1;
        }
        break;
    case 1:
        if (since == 2) {
            clickItem(platform, scenes, "coin");
            probe->stage = 2;
            probe->waitFrom = probe->renders;
        }
        break;
    case 2:
        if (since == 1)
            probe->report << "pickPlaying=" << EffectRegistry::instance()->isEffectPlaying("EffectPickItem", "PickItem")
                          << "\ncoinEntryDuringFlight=" << (entry("coin") != nullptr) << "\n";
        if (entry("coin") != nullptr && since > 2) {
            probe->report << "coinSlot=" << entry("coin")->slotIndex << "\n";
            probe->report << "coinLocation=" << scenes->findItem("coin", false)->getLocationId() << "\n";
            probe->stage = 3;
            probe->waitFrom = probe->renders;
        }
        break;
    case 3:
        if (since >= 2 && !EffectRegistry::instance()->isEffectPlaying("EffectPickItem", "PickItem")) {
            const Vector2 at = inventory->getItemSlotPosition("coin");
            probe->report << "coinSlotPixel=" << hex(readLogicalPixel(platform, at.x, at.y)) << "\n";
            clickItem(platform, scenes, "amulet_piece_1");
            probe->stage = 4;
        }
        break;
    case 4:
        if (countText() == "1/3") {
            probe->report << "amulet1=" << countText() << "\n";
            clickItem(platform, scenes, "amulet_piece_2");
            probe->stage = 5;
        }
        break;
    case 5:
        if (countText() == "2/3") {
            probe->report << "amulet2=" << countText() << "\n";
            clickItem(platform, scenes, "amulet_piece_3");
            probe->stage = 6;
        }
        break;
    case 6:
        if (entry("amulet") != nullptr && !entry("amulet")->locked && scenes->findItem("well", false)->getState() == 1) {
            probe->report << "amuletComplete=1\namuletCountText=" << (entry("amulet")->countText != nullptr) << "\n";
            bool disabled = true;
            for (const char* piece : {"amulet_piece_1", "amulet_piece_2", "amulet_piece_3"})
                disabled = disabled && !scenes->findItem(piece, false)->isEnabled();
            probe->report << "piecesDisabled=" << disabled << "\nwellState=1\n";
            probe->stage = 7;
            probe->waitFrom = probe->renders;
        }
        break;
    case 7:
        if (since >= 2 && !EffectRegistry::instance()->isEffectPlaying("EffectInventoryShift", "")) { // the board has settled
            const Vector2 at = inventory->getItemSlotPosition("coin");
            click(platform, at.x, at.y);
            probe->stage = 8;
            probe->waitFrom = probe->renders;
        }
        break;
    case 8:
        if (since == 2) {
            pa::PAItem* held = inventory->getHeldItem();
            probe->report << "held=" << (held != nullptr ? held->getIdString() : std::string("none")) << "\n";
            probe->report << "coinEntryWhileHeld=" << (entry("coin") != nullptr) << "\n";
            probe->report << "cursorSprite=" << (inventory->getCursorSprite() != nullptr) << "\n";
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 512, 300);
            platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Right, 0, 0, 512, 300);
            platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Right, 0, 0, 512, 300);
        } else if (since == 5) {
            pa::PAItem* coin = scenes->findItem("coin", false);
            char turned[32];
            std::snprintf(turned, sizeof turned, "%.4f", coin->getRotation());
            probe->report << "coinRotation=" << turned << "\n";
            const Sprite* cursor = inventory->getCursorSprite();
            std::snprintf(turned, sizeof turned, "%.4f", cursor != nullptr ? cursor->getRotation() : -1.0f);
            probe->report << "cursorRotation=" << turned << "\n";
            probe->report << "cursorShown=" << (cursor != nullptr && cursor->isVisible()) << "\n";
            writeScreenshot(platform);
            click(platform, 512, 100); // empty sky: the coin goes back
        } else if (since > 5 && (entry("coin") != nullptr || since > 600)) { // back, or never came back
            probe->report << "heldAfterRelease=" << inventory->hasHeldItem() << "\n";
            probe->report << "coinBack=" << (entry("coin") != nullptr) << "\n";
            // A lifted item comes back as the newest entry: at the end of
            // the bar, the others closed up before it.
            probe->report << "coinSlotAfterRelease=" << (entry("coin") != nullptr ? entry("coin")->slotIndex : -1)
                          << "\n";
            probe->report << "amuletSlotAfterRelease=" << (entry("amulet") != nullptr ? entry("amulet")->slotIndex : -1)
                          << "\n";
            quit();
        }
        break;
    default:
        break;
    }
}

// ---- the menu's widgets as the player sees them ---------------------------------------

// Ink of a logical rectangle: the pixels whose largest channel difference
// from the background of their own row (the pixel at `referenceX`) reaches
// `threshold`, the rows they span and the first column that has any.
struct Ink {
    int pixels = 0;
    int top = 0;
    int bottom = -1;
    int left = 1 << 20;
    int rows() const { return bottom - top + 1; }
};

constexpr int kInkContrast = 80;

Ink inkIn(Platform_Impl* platform, const Rect& area, float referenceX, int threshold = kInkContrast)
{
    Ink ink;
    for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom); ++y) {
        const std::uint32_t background = readLogicalPixel(platform, referenceX, static_cast<float>(y));
        for (int x = static_cast<int>(area.left); x < static_cast<int>(area.right); ++x) {
            const std::uint32_t p = readLogicalPixel(platform, static_cast<float>(x), static_cast<float>(y));
            int difference = 0;
            for (int shift : {16, 8, 0})
                difference = std::max(difference, std::abs(channel(p, shift) - channel(background, shift)));
            if (difference < threshold)
                continue;
            if (ink.pixels++ == 0)
                ink.top = y;
            ink.bottom = y;
            ink.left = std::min(ink.left, x);
        }
    }
    return ink;
}

// A text's line in the screen's space: its laid-out width about its
// position (centred texts), one line high.
Rect lineOf(Text& text, const GraphicObject& inSpaceOf)
{
    const Vector2 at = inSpaceOf.localToWorld(text.getX(), text.getY());
    const float width = text.getTextWidth(false);
    const float height = text.getHeight();
    Rect line;
    line.left = at.x - width / 2.0f;
    line.right = at.x + width / 2.0f;
    line.top = at.y - height / 2.0f;
    line.bottom = at.y + height / 2.0f;
    return line;
}

Rect worldBounds(const GraphicObject& object)
{
    Rect bounds;
    object.getBounds(&bounds);
    const Vector2 topLeft = object.localToWorld(bounds.left, bounds.top);
    const Vector2 bottomRight = object.localToWorld(bounds.right, bounds.bottom);
    bounds.left = topLeft.x;
    bounds.top = topLeft.y;
    bounds.right = bottomRight.x;
    bounds.bottom = bottomRight.y;
    return bounds;
}

// Reads back what shows: the disabled "Online" label against its button,
// then a name typed into the players' screen's box and its caret against the
// box; then, back in the menu, scrolls the menu's frame to its end with the
// Down key and reads the nested frame's label.
struct MenuLookProbe {
    int renders = 0;
    int stage = 0;
    std::ostringstream report;
};

void probeMenuLook(void* user)
{
    auto* probe = static_cast<MenuLookProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    Scene* menu = shownMenu();
    if (probe->renders > 40000) { // something never came: report what is there
        probe->report << "gaveUpAtStage=" << probe->stage << "\n";
        quitChild();
        probe->renders = -1000000;
        return;
    }
    if (menu == nullptr)
        return;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAItem* nameItem = scenes != nullptr ? scenes->findItem("profile_name", false) : nullptr;
    auto* box = nameItem != nullptr ? dynamic_cast<gui::InputBox*>(nameItem->peekGraphicObject()) : nullptr;
    auto* online = dynamic_cast<gui::Button*>(menu->findObject("menu_online"));
    auto* frame = dynamic_cast<gui::Frame*>(menu->findObject("menu_main_buttons_back"));
    auto* nested = dynamic_cast<gui::Frame*>(menu->findObject("menu_info"));
    auto* label = dynamic_cast<Text*>(menu->findObject("menu_info_text"));
    if (box == nullptr || online == nullptr || frame == nullptr || frame->getVerticalBar() == nullptr ||
        nested == nullptr || label == nullptr || label->getFont() == nullptr) {
        probe->report << "widgets=0\n";
        quitChild();
        return;
    }
    switch (probe->stage) {
    case 0: {
        if (!scenes->isAllLoaded())
            break;
        probe->report << "widgets=1\n";
        // The disabled button's label, drawn in the button's rectangle,
        // against the button's own colour near its left end.
        const Rect button = worldBounds(*online);
        Rect inside = button;
        inside.left += 24.0f;
        inside.right -= 24.0f;
        inside.top += 4.0f;
        inside.bottom -= 4.0f;
        probe->report << "onlineState=" << online->getState() << "\n";
        probe->report << "onlineInkPixels=" << inkIn(platform, inside, button.left + 12.0f).pixels << "\n";
        // The players' screen holds the name box.
        clickButton(platform, "SCN_menu", "menu_players");
        probe->stage = 1;
        break;
    }
    case 1: // one key a frame, each once the one before it shows
        if (profileScreenReady(scenes) && typeInto(platform, scenes, "profile_name", "ANNA"))
            probe->stage = 2;
        break;
    case 2: {
        if (!box->isInputEnabled() || !box->getCursorObject().isVisible())
            break; // the caret blinks: read it while it shows
        writeScreenshot(platform, "-top");
        const Rect boxArea = worldBounds(*box);
        const float reference = boxArea.left + 12.0f;
        const Rect line = lineOf(box->getTextObject(), *box);
        const Ink name = inkIn(platform, line, reference);
        const FontGlyph* n = box->getTextObject().getFont()->findGlyph('N');
        probe->report << "name=" << box->getText() << "\n";
        probe->report << "nameInkPixels=" << name.pixels << "\n";
        probe->report << "nameInkRows=" << name.rows() << "\n";
        probe->report << "glyphHeight=" << (n != nullptr && n->sprite != nullptr ? n->sprite->getHeight() : -1.0f)
                      << "\n";
        Rect caret = lineOf(box->getCursorObject(), *box);
        caret.left -= 2.0f; // the underscore reaches a pixel left of its advance
        caret.right += 2.0f;
        caret.bottom += 2.0f;
        probe->report << "caretInkPixels=" << inkIn(platform, caret, reference).pixels << "\n";
        probe->report << "caretRightOfText=" << (caret.left + 2.0f >= line.right - 1.0f) << "\n";
        clickProfileItem(platform, scenes, "profile_done");
        probe->stage = 3;
        break;
    }
    case 3: // back in the menu: the pointer rests on the frame's bare panel
        if (Game::instance()->isProfileScreenShown())
            break;
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 380, 400);
        probe->stage = 4;
        break;
    case 4: // the Down key over the frame until its end shows
        if (frame->getVerticalBar()->getValue() >= 1.0f) {
            probe->stage = 5;
            break;
        }
        platform->injectInputEvent(PlatformInputEvent::KeyDown, 40, 0, 0, 0, 0);
        platform->injectInputEvent(PlatformInputEvent::KeyUp, 40, 0, 0, 0, 0);
        break;
    case 5: {
        writeScreenshot(platform, "-end");
        // The line starts with the first letter's left edge.
        const Rect line = lineOf(*label, *label);
        const FontGlyph* first = label->getFont()->findGlyph(static_cast<unsigned char>(label->getText()[0]));
        const Rect panel = worldBounds(*nested);
        Rect around = line;
        around.left = panel.left + 2.0f;
        const Ink ink = inkIn(platform, around, panel.left + 1.0f);
        const float start = line.left + (first != nullptr ? first->xOffset : 0.0f);
        probe->report << "labelInkStartsAtFirstLetter=" << (ink.pixels > 0 && ink.left <= start + 1.0f) << "\n";
        probe->report << "labelInsideNestedFrame=" << (line.left >= panel.left && line.right <= panel.right) << "\n";
        quitChild();
        probe->stage = 6;
        break;
    }
    default: break;
    }
}

// ---- the heads-up display, read back -------------------------------------------------------

// A logical rectangle of the frame, read once, row by row.
struct Pixels {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const
    {
        return argb[static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x - left)];
    }
};

Pixels readRect(Platform_Impl* platform, const Rect& rect)
{
    Pixels pixels;
    pixels.left = std::max(0, static_cast<int>(std::floor(rect.left)));
    pixels.top = std::max(0, static_cast<int>(std::floor(rect.top)));
    pixels.width = std::max(0, std::min(1024, static_cast<int>(std::ceil(rect.right))) - pixels.left);
    pixels.height = std::max(0, std::min(768, static_cast<int>(std::ceil(rect.bottom))) - pixels.top);
    // One read of the drawable's rectangle, sampled at each logical pixel.
    float rx = 1.0f;
    float ry = 1.0f;
    platform->logicalToScreenScale(&rx, &ry);
    int mx = 0;
    int my = 0;
    platform->letterboxMargin(&mx, &my);
    const int x0 = mx + static_cast<int>(static_cast<float>(pixels.left) * rx);
    const int y0 = my + static_cast<int>(static_cast<float>(pixels.top) * ry);
    const int w = std::max(1, static_cast<int>(std::ceil(static_cast<float>(pixels.width) * rx)));
    const int h = std::max(1, static_cast<int>(std::ceil(static_cast<float>(pixels.height) * ry)));
    const std::vector<std::uint32_t> drawn = platform->readTargetPixels(x0, y0, w, h);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const int dx = std::min(w - 1, static_cast<int>(static_cast<float>(x) * rx));
            const int dy = std::min(h - 1, static_cast<int>(static_cast<float>(y) * ry));
            pixels.argb.push_back(drawn.empty() ? 0u : drawn[static_cast<std::size_t>(dy) * static_cast<std::size_t>(w) +
                                                             static_cast<std::size_t>(dx)]);
        }
    return pixels;
}

// An object's box in the scene's space (the default viewport shows it 1:1).
Rect sceneBounds(const GraphicObject* object)
{
    Rect box;
    object->getBounds(&box);
    const Vector2 offset = object->localToWorld(0.0f, 0.0f);
    box.left += offset.x;
    box.right += offset.x;
    box.top += offset.y;
    box.bottom += offset.y;
    return box;
}

double luminance(std::uint32_t argb)
{
    double sum = 0.0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    const int shifts[3] = {16, 8, 0};
    for (int i = 0; i < 3; ++i) {
        const double c = channel(argb, shifts[i]) / 255.0;
        sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// The contrast ratio of two colours (1 to 21).
double contrast(std::uint32_t a, std::uint32_t b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool differs(std::uint32_t a, std::uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(channel(a, shift) - channel(b, shift)) > 1)
            return true;
    return false;
}

// What one object adds to the frame: the pixels that change when it is
// hidden (read with it shown, then without).
struct Added {
    int pixels = 0;
    int firstColumn = 0;
    int lastColumn = -1;
    double contrast = 1.0; // the 90th percentile of the added pixels against what lies under them
};

Added compare(const Pixels& shown, const Pixels& hidden)
{
    Added added;
    std::vector<double> ratios;
    added.firstColumn = shown.left + shown.width;
    for (int y = shown.top; y < shown.top + shown.height; ++y)
        for (int x = shown.left; x < shown.left + shown.width; ++x)
            if (differs(shown.at(x, y), hidden.at(x, y))) {
                ++added.pixels;
                added.firstColumn = std::min(added.firstColumn, x);
                added.lastColumn = std::max(added.lastColumn, x);
                ratios.push_back(contrast(shown.at(x, y), hidden.at(x, y)));
            }
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        added.contrast = ratios[ratios.size() * 9 / 10];
    }
    return added;
}

std::string fixed2(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The inventory bar, the tooltip (in the courtyard, over the message box,
// in the cellar), the message box and the objective list of the real game,
// read back from the frame: each measured by hiding the object concerned
// for one frame and comparing.
struct HudProbe {
    int phase = 0;
    int renders = 0;
    bool continued = false;
    Pixels before;
    Pixels middle;
    Rect region;
    Vector2 target;
    std::ostringstream report;
};

void probeHud(void* user)
{
    auto* probe = static_cast<HudProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    pa::TooltipManager* tooltips = adventure != nullptr ? adventure->getTooltipManager() : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    SceneManager* engineScenes = SceneManager::instance();
    auto next = [probe] { ++probe->phase; };
    auto move = [&](Vector2 at) {
        probe->target = at;
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, at.x, at.y);
    };
    // The move has reached the game and the tooltip has settled after it.
    auto settled = [&] {
        float x = 0.0f, y = 0.0f;
        InputManager::instance()->getMousePosition(&x, &y);
        return x == probe->target.x && y == probe->target.y &&
               !effects->isEffectPlaying("EffectTooltipShow", "EffectTooltipShow") &&
               !effects->isEffectPlaying("EffectTooltipHide", "EffectTooltipHide");
    };
    auto itemAt = [&](const char* id) {
        pa::PAItem* item = scenes->findItem(id, false);
        const GraphicObject* object = item != nullptr ? item->peekGraphicObject() : nullptr;
        return object != nullptr ? object->localToWorld(object->getX(), object->getY()) : Vector2();
    };
    auto completed = [&]() -> pa::PAObjectiveList::Objective* {
        pa::PAObjectiveList* list = adventure->getObjectiveLists()->getList("OBJ_journal");
        if (list != nullptr)
            for (const pa::PAObjectiveList::Objective& objective : list->getObjectives())
                if (objective.mComplete && objective.mText != nullptr && objective.mStrike != nullptr)
                    return const_cast<pa::PAObjectiveList::Objective*>(&objective);
        return nullptr;
    };
    GraphicObject* tooltipFrame = tooltips != nullptr ? tooltips->getFrame() : nullptr;
    GraphicObject* box = engineScenes->findObject("FRM_msg");
    switch (probe->phase) {
    case 0:
        playFromMenu(platform, &probe->continued);
        if (probe->continued)
            next();
        break;
    case 1: { // the courtyard has settled: the inventory bar's board, shown and hidden
        Scene* bar = engineScenes->findById("SCN_inventory");
        if (Game::instance()->isAdventureShown() && objectiveCount() == 2 && bar != nullptr && bar->isVisible() &&
            inventory != nullptr && inventory->mInventoryFrame != nullptr &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "") &&
            !effects->isEffectPlaying("EffectInventoryShift", "")) {
            writeScreenshot(platform, "-courtyard");
            probe->region = sceneBounds(inventory->mInventoryFrame);
            probe->report << "barFrame=" << probe->region.left << "," << probe->region.right << "\n";
            probe->before = readRect(platform, probe->region);
            inventory->mBoard->setVisible(false);
            next();
        }
        break;
    }
    case 2: { // the board's own pixels: one run of columns per slot drawn
        const Pixels without = readRect(platform, probe->region);
        inventory->mBoard->setVisible(true);
        std::string runs;
        int runStart = -1;
        for (int x = without.left; x <= without.left + without.width; ++x) {
            bool drawn = false;
            for (int y = without.top; x < without.left + without.width && y < without.top + without.height && !drawn; ++y)
                drawn = differs(probe->before.at(x, y), without.at(x, y));
            if (drawn && runStart < 0)
                runStart = x;
            if (!drawn && runStart >= 0) {
                appendWord(runs, std::to_string(x - runStart));
                runStart = -1;
            }
        }
        probe->report << "barSlotRuns=" << runs << "\n";
        probe->report << "barVisibleSlots=" << inventory->mVisibleSlots << "\n";
        move(itemAt("lantern"));
        next();
        break;
    }
    case 3: // the lantern's tooltip, shown
        if (settled() && tooltipFrame != nullptr && !tooltips->getCurrentTooltipId().empty()) {
            writeScreenshot(platform, "-tooltip");
            probe->report << "tooltip=" << tooltips->getCurrentTooltipId() << "\n";
            probe->region = sceneBounds(tooltipFrame);
            probe->before = readRect(platform, probe->region);
            engineScenes->findObjectRecursive("TOOLTIP_TEXT")->setVisible(false);
            next();
        }
        break;
    case 4: { // its text against its box
        const Added text = compare(probe->before, readRect(platform, probe->region));
        engineScenes->findObjectRecursive("TOOLTIP_TEXT")->setVisible(true);
        probe->report << "tooltipTextPixels=" << text.pixels << "\n";
        probe->report << "tooltipContrast=" << fixed2(text.contrast) << "\n";
        const Vector2 notice = itemAt("notice_board");
        click(platform, notice.x, notice.y);
        next();
        break;
    }
    case 5: // the notice board's message box has opened: the pointer goes away
        if (box != nullptr && box->isVisible() && box->getAlpha() == 1.0f &&
            !effects->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect") &&
            adventure->getGameActionManager()->isLayerBusy(2)) {
            move(Vector2(600.0f, 150.0f));
            next();
        }
        break;
    case 6: // ... and comes back over the box, onto the notice board under it
        if (settled()) {
            move(itemAt("notice_board"));
            next();
        }
        break;
    case 7:
        if (settled()) {
            writeScreenshot(platform, "-msgbox");
            probe->report << "tooltipOverBox=" << tooltips->getCurrentTooltipId() << "\n";
            probe->region = sceneBounds(box);
            probe->before = readRect(platform, probe->region);
            tooltipFrame->setVisible(false);
            next();
        }
        break;
    case 8: { // what the tooltip drew over the box; then the scene under the box goes
        probe->middle = readRect(platform, probe->region);
        probe->report << "tooltipPixelsOverBox=" << compare(probe->before, probe->middle).pixels << "\n";
        engineScenes->findObjectRecursive("courtyard_background")->setVisible(false);
        next();
        break;
    }
    case 9: { // what of the scene showed through the box
        probe->report << "sceneThroughBox=" << compare(probe->middle, readRect(platform, probe->region)).pixels
                      << "\n";
        engineScenes->findObjectRecursive("courtyard_background")->setVisible(true);
        tooltipFrame->setVisible(true);
        // "Leave": "Read" would open the notice's close-up.
        GraphicObject* leave = box->findChildById("FRM_msg_BUTTON_2");
        const Vector2 at = leave != nullptr ? leave->localToWorld(leave->getX(), leave->getY()) : Vector2();
        click(platform, at.x, at.y);
        next();
        break;
    }
    case 10: // the box has closed: the lever, down to the cellar
        if (!adventure->getGameActionManager()->isLayerBusy(2)) {
            const Vector2 lever = itemAt("lever");
            click(platform, lever.x, lever.y);
            next();
        }
        break;
    case 11: { // the cellar's list has settled: the completed objective's text
        pa::PAScene* cellar = scenes->getScene("cellar");
        pa::PAObjectiveList::Objective* done = completed();
        if (cellar != nullptr && cellar->getEngineScene() != nullptr && cellar->getEngineScene()->isVisible() &&
            objectiveCount() == 3 && done != nullptr && !effects->isEffectPlaying("EffectObjectiveAppear", "") &&
            !effects->isEffectPlaying("EffectObjectiveDisappear", "")) {
            writeScreenshot(platform, "-objectives");
            const Vector2 at = done->mText->localToWorld(done->mText->getX(), done->mText->getY());
            probe->region = Rect{at.x - 40.0f, at.y - 12.0f, at.x + 400.0f, at.y + 26.0f, true};
            probe->report << "objectiveTextWidth=" << fixed2(done->mText->getTextWidth(false)) << "\n";
            probe->before = readRect(platform, probe->region);
            done->mText->setVisible(false);
            next();
        }
        break;
    }
    case 12: { // its strike-through
        pa::PAObjectiveList::Objective* done = completed();
        const Added text = compare(probe->before, readRect(platform, probe->region));
        probe->report << "objectiveTextPixels=" << text.pixels << "\n";
        probe->report << "objectiveContrast=" << fixed2(text.contrast) << "\n";
        probe->report << "objectiveTextDrawn=" << text.lastColumn - text.firstColumn + 1 << "\n";
        probe->report << "objectiveTextFrom=" << text.firstColumn << "\n";
        done->mText->setVisible(true);
        done->mStrike->setVisible(false);
        next();
        break;
    }
    case 13: {
        pa::PAObjectiveList::Objective* done = completed();
        const Added strike = compare(probe->before, readRect(platform, probe->region));
        probe->report << "strikeDrawn=" << strike.lastColumn - strike.firstColumn + 1 << "\n";
        probe->report << "strikeFrom=" << strike.firstColumn << "\n";
        done->mStrike->setVisible(true);
        // The bottle, set down just above the inventory bar: its tooltip
        // reaches over the bar.
        pa::PAItem* bottle = scenes->findItem("bottle", false);
        if (GraphicObject* object = bottle != nullptr ? bottle->getGraphicObject() : nullptr)
            object->setPosition(520.0f, 630.0f);
        move(itemAt("bottle"));
        next();
        break;
    }
    case 14: // a cellar item's tooltip
        if (settled() && !tooltips->getCurrentTooltipId().empty()) {
            writeScreenshot(platform, "-cellar");
            probe->report << "cellarTooltip=" << tooltips->getCurrentTooltipId() << "\n";
            probe->region = sceneBounds(tooltipFrame);
            probe->before = readRect(platform, probe->region);
            engineScenes->findObjectRecursive("TOOLTIP_TEXT")->setVisible(false);
            next();
        }
        break;
    case 15: { // its text; then the bar goes
        const Added text = compare(probe->before, readRect(platform, probe->region));
        engineScenes->findObjectRecursive("TOOLTIP_TEXT")->setVisible(true);
        probe->report << "cellarTooltipTextPixels=" << text.pixels << "\n";
        const Rect bar = sceneBounds(inventory->mInventoryFrame);
        probe->report << "cellarTooltipOnBar="
                      << (probe->region.bottom > bar.top && probe->region.left < bar.right &&
                          probe->region.right > bar.left)
                      << "\n";
        inventory->mInventoryFrame->setVisible(false);
        next();
        break;
    }
    case 16: { // what of the bar was drawn over the tooltip, inside the box's edge (it may fall between two pixels)
        const Pixels now = readRect(platform, probe->region);
        int covered = 0;
        for (int y = now.top + 1; y < now.top + now.height - 1; ++y)
            for (int x = now.left + 1; x < now.left + now.width - 1; ++x)
                covered += differs(probe->before.at(x, y), now.at(x, y)) ? 1 : 0;
        probe->report << "barOverTooltip=" << covered << "\n";
        inventory->mInventoryFrame->setVisible(true);
        next();
        break;
    }
    default:
        break;
    }
    if (probe->phase == 17 || (probe->phase < 17 && probe->renders > 20000)) { // done, or never got there
        probe->report << "phase=" << probe->phase << "\n";
        probe->phase = 18; // reported once
        quit();
    }
}

// ---- the key on the cursor ----------------------------------------------------------------

// Play, pick the key, lift it from its slot onto the cursor over the sky,
// then turn it with the right button: the pixels round the pointer before
// and after the turn show whether the drawing shows its orientation.
struct KeyTurnProbe {
    int renders = 0;
    int stage = 0;
    int waitFrom = 0;
    bool continued = false;
    std::vector<std::uint32_t> upright;
    std::ostringstream report;
};

constexpr int kKeyBox = 64; // the box round the pointer that is read back

std::vector<std::uint32_t> readBox(Platform_Impl* platform, float cx, float cy)
{
    std::vector<std::uint32_t> box;
    for (int y = 0; y < kKeyBox; ++y)
        for (int x = 0; x < kKeyBox; ++x)
            box.push_back(readLogicalPixel(platform, cx - kKeyBox / 2 + x, cy - kKeyBox / 2 + y));
    return box;
}

// Pixels of two boxes that differ clearly in some channel.
int clearlyDifferent(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(channel(a[i], shift) - channel(b[i], shift)) > 48) {
                ++count;
                break;
            }
    return count;
}

void probeKeyTurn(void* user)
{
    auto* probe = static_cast<KeyTurnProbe*>(user);
    Played at;
    if (!playing(probe, &at))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    pa::PAInventory* inventory = at.inventory;
    EffectRegistry* effects = EffectRegistry::instance();
    const float x = 512.0f, y = 300.0f; // open sky
    const int since = probe->renders - probe->waitFrom;
    auto next = [&] {
        ++probe->stage;
        probe->waitFrom = probe->renders;
    };
    switch (probe->stage) {
    case 0:
        if (Game::instance()->isAdventureShown())
            next();
        break;
    case 1:
        if (since == 2) {
            clickItem(platform, scenes, "key");
            next();
        }
        break;
    case 2:
        if (inventory->findEntry("key") != nullptr && !effects->isEffectPlaying("EffectPickItem", "PickItem") &&
            !effects->isEffectPlaying("EffectInventoryShift", "")) {
            const Vector2 slot = inventory->getItemSlotPosition("key");
            click(platform, slot.x, slot.y);
            next();
        }
        break;
    case 3:
        if (inventory->getHeldItem() == scenes->findItem("key", false)) {
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, x, y);
            next();
        }
        break;
    case 4:
        if (since == 2) { // drawn where the pointer went
            probe->upright = readBox(platform, x, y);
            // The sky beside the box, row by row: what the key covers.
            std::vector<std::uint32_t> sky = probe->upright;
            for (int row = 0; row < kKeyBox; ++row)
                for (int col = 0; col < kKeyBox; ++col)
                    sky[static_cast<std::size_t>(row * kKeyBox + col)] =
                        readLogicalPixel(platform, x + kKeyBox, y - kKeyBox / 2 + row);
            probe->report << "keyPixels=" << clearlyDifferent(probe->upright, sky) << "\n";
            platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Right, 0, 0, x, y);
            platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Right, 0, 0, x, y);
            next();
        }
        break;
    case 5:
        if (inventory->getCursorSprite() != nullptr && inventory->getCursorSprite()->getRotation() != 0.0f)
            next();
        break;
    case 6:
        if (since == 2) { // drawn turned
            char turned[32];
            std::snprintf(turned, sizeof turned, "%.4f", inventory->getCursorSprite()->getRotation());
            probe->report << "keyRotation=" << turned << "\n";
            probe->report << "keyPixelsChanged=" << clearlyDifferent(probe->upright, readBox(platform, x, y)) << "\n";
            writeScreenshot(platform);
            quit();
            next();
        }
        break;
    default:
        break;
    }
}

// ---- a tooltip past the first scene ---------------------------------------------------------

// Play, pull the lever down to the cellar, point at its bottle and read
// the tooltip's top left once its show effect has ended.
struct CellarTooltipProbe {
    int renders = 0;
    int stage = 0;
    bool continued = false;
    std::ostringstream report;
};

void probeCellarTooltip(void* user)
{
    auto* probe = static_cast<CellarTooltipProbe*>(user);
    Played at;
    if (!playing(probe, &at))
        return;
    Platform_Impl* platform = at.platform;
    pa::PAManager* adventure = at.adventure;
    pa::PASceneManager* scenes = at.scenes;
    EffectRegistry* effects = EffectRegistry::instance();
    pa::TooltipManager* tooltips = adventure->getTooltipManager();
    switch (probe->stage) {
    case 0:
        if (Game::instance()->isAdventureShown()) {
            clickItem(platform, scenes, "lever");
            ++probe->stage;
        }
        break;
    case 1: {
        pa::PAScene* cellar = scenes->getScene("cellar");
        if (cellar != nullptr && cellar->getEngineScene()->isVisible())
            ++probe->stage;
        break;
    }
    case 2:
        // Pointed at until the cellar takes the move (the scene change may
        // still be under way).
        if (tooltips->getCurrentTooltipId() != "TXT_item_bottle")
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 520, 620); // the bottle
        else if (!effects->isEffectPlaying("EffectTooltipShow", "EffectTooltipShow")) {
            GraphicObject* frame = SceneManager::instance()->findObject("TOOLTIP_FRAME");
            const float left = frame->getX() - frame->getWidth() * frame->getHotspotX();
            const float top = frame->getY() - frame->getHeight() * frame->getHotspotY();
            probe->report << "tooltip=" << tooltips->getCurrentTooltipId() << "\n";
            probe->report << "tooltipAt=" << static_cast<int>(left + 3) << "," << static_cast<int>(top + 3) << "\n";
            probe->report << "tooltipPixel=" << hex(readLogicalPixel(platform, left + 3, top + 3)) << "\n";
            writeScreenshot(platform);
            quit();
            ++probe->stage;
        }
        break;
    default:
        break;
    }
}

// A scenario that walks through numbered phases, one render at a time.
struct PhasedProbe {
    int renders = 0;
    int phase = 0;
    bool probeQuit = false;
    std::ostringstream report;
};

// Whether the HUD's own animations have ended: the objective lines, a
// pick's flight into the inventory and the overlay of a fade through black
// (which takes the clicks while it is on).
bool hudSettled()
{
    EffectRegistry* effects = EffectRegistry::instance();
    return !effects->isEffectPlaying("EffectObjectiveAppear", "") &&
           !effects->isEffectPlaying("EffectObjectiveDisappear", "") &&
           !effects->isEffectPlaying("EffectPickItem", "PickItem") &&
           !effects->isEffectPlaying("EffectSceneFadeBlack", "EffectSceneFadeBlack");
}

// A run that has not got on after `limit` renders says where it stuck and
// stops; true then (and after).
bool stopIfStuck(PhasedProbe* probe, int limit)
{
    if (probe->renders > limit && !probe->probeQuit) {
        probe->report << "stuckAt=" << probe->phase << "\n";
        probe->probeQuit = true;
        quit();
        return true;
    }
    return false;
}

// ---- the tooltip following the pointer and standing at a slot ---------------------------

// Play, point at the lantern and read the tooltip once its show has ended
// (its size, its place beside the pointer); move the pointer on over the
// lantern and read where the tooltip went; pick the coin, point at its slot
// and read where that tooltip stands.
struct TooltipFollowProbe : PhasedProbe {
    bool continued = false;
    Vector2 before; // the tooltip's place before the pointer moved on
};

void reportTooltip(TooltipFollowProbe* probe, const char* prefix, GraphicObject* frame)
{
    auto* box = dynamic_cast<gui::Frame*>(frame);
    auto* text = dynamic_cast<Text*>(box->findById("TOOLTIP_TEXT"));
    probe->report << prefix << "Width=" << fixed2(frame->getWidth()) << "\n";
    probe->report << prefix << "OffsetWidth=" << fixed2(box->findById("TOOLTIP_OFFSET")->getWidth()) << "\n";
    probe->report << prefix << "TextWidth=" << fixed2(text->getTextWidth(false)) << "\n";
    probe->report << prefix << "Text=" << text->getText() << "\n";
    probe->report << prefix << "DecorationSize=" << fixed2(box->findById("TOOLTIP_FRAME_DEC")->getWidth()) << "x"
                  << fixed2(box->findById("TOOLTIP_FRAME_DEC")->getHeight()) << "\n";
    probe->report << prefix << "Size=" << fixed2(frame->getWidth()) << "x" << fixed2(frame->getHeight()) << "\n";
    probe->report << prefix << "At=" << fixed2(frame->getX()) << "," << fixed2(frame->getY()) << "\n";
    probe->report << prefix << "Alpha=" << (frame->getColor() >> 24) << "\n";
}

void probeTooltipFollow(void* user)
{
    auto* probe = static_cast<TooltipFollowProbe*>(user);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 20000))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    pa::PAInventory* inventory = at.inventory;
    pa::TooltipManager* tooltips = at.adventure->getTooltipManager();
    EffectRegistry* effects = EffectRegistry::instance();
    GraphicObject* frame = SceneManager::instance()->findObject("TOOLTIP_FRAME");
    pa::PAItem* follow = scenes->findItem("follow_cursor_tooltip", false);
    auto move = [&](float x, float y) { platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, x, y); };
    auto shown = [&](const char* key) {
        return tooltips->getCurrentTooltipId() == key && !effects->isEffectPlaying("EffectTooltipShow", "EffectTooltipShow");
    };
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && hudSettled() && frame != nullptr && follow != nullptr) {
            move(415, 600); // the lantern
            ++probe->phase;
        }
        break;
    case 1:
        if (shown("TXT_item_lantern")) {
            reportTooltip(probe, "scene", frame);
            probe->report << "followEnabled=" << follow->isEnabled() << "\n";
            probe->before = frame->getPosition();
            move(427, 612); // on over the lantern
            ++probe->phase;
        }
        break;
    case 2:
        if (frame->getPosition() != probe->before) {
            const Vector2 moved = frame->getPosition() - probe->before;
            probe->report << "followedBy=" << fixed2(moved.x) << "," << fixed2(moved.y) << "\n";
            // The box drawn where it went: just inside its left edge, half way down.
            const float left = frame->getX() - frame->getWidth() * frame->getHotspotX();
            probe->report << "followedPixel=" << hex(readLogicalPixel(platform, left + 2, frame->getY())) << "\n";
            writeScreenshot(platform, "-follow");
            clickItem(platform, scenes, "coin");
            ++probe->phase;
        }
        break;
    case 3:
        if (inventory->findEntry("coin") != nullptr && hudSettled()) {
            const Vector2 slot = inventory->getItemSlotPosition("coin");
            move(slot.x, slot.y);
            ++probe->phase;
        }
        break;
    case 4:
        if (shown("TXT_item_coin")) {
            reportTooltip(probe, "inventory", frame);
            const Vector2 slot = inventory->getItemSlotPosition("coin");
            probe->report << "slotX=" << fixed2(slot.x) << "\n";
            probe->report << "inventoryLineY="
                          << fixed2(SceneManager::instance()->findObject("TOOLTIP_INVENTORY_PROPERTIES")->getY()) << "\n";
            probe->report << "followEnabledInInventory=" << follow->isEnabled() << "\n";
            writeScreenshot(platform, "-inventory");
            probe->probeQuit = true;
            quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}


// ---- the whole sample, as a player walks it ----------------------------------------------

// Menu, courtyard, the tower and back down its stairs, the key, the lever to
// the cellar, the pear, the key on the chest, Escape to the menu and "Play"
// back to the cellar, its stairs back up, Escape and the menu's "Quit". Every click is at the real position of what it
// aims at; each phase waits for the state its click leads to.
using WalkthroughProbe = PhasedProbe;

bool sceneShown(pa::PASceneManager* scenes, const char* id)
{
    pa::PAScene* scene = scenes->getScene(id);
    return scene != nullptr && scene->getEngineScene() != nullptr && scene->getEngineScene()->isVisible();
}

void clickButton(Platform_Impl* platform, const char* sceneId, const char* buttonId)
{
    Scene* scene = SceneManager::instance()->findById(sceneId);
    auto* button = scene != nullptr ? dynamic_cast<gui::Button*>(scene->findObject(buttonId)) : nullptr;
    if (button == nullptr)
        return;
    const Vector2 at = button->localToWorld(button->getX(), button->getY());
    click(platform, at.x, at.y);
}

void probeWalkthrough(void* user)
{
    auto* probe = static_cast<WalkthroughProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    Scene* menu = shownMenu();
    auto next = [probe](const char* reached) {
        probe->report << "reached=" << reached << "\n";
        ++probe->phase;
    };
    const bool settled = hudSettled();
    if (stopIfStuck(probe, 30000))
        return;
    switch (probe->phase) {
    case 0: // the menu, once everything is loaded
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            std::string shown; // the buttons a player sees besides the known ones
            for (const char* id : {"menu_credits", "menu_info_ok"})
                if (GraphicObject* button = SceneManager::instance()->findObjectRecursive(id);
                    button != nullptr && button->isVisible())
                    shown += std::string(id) + ",";
            probe->report << "deadButtons=" << shown << "\n";
            clickButton(platform, "SCN_menu", "menu_play");
            next("menu");
        }
        break;
    case 1: // the courtyard: its door to the tower
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && settled) {
            clickItem(platform, scenes, "tower_door");
            next("courtyard");
        }
        break;
    case 2: // the tower: its stairs lead back down
        if (sceneShown(scenes, "tower") && !sceneShown(scenes, "courtyard")) {
            clickItem(platform, scenes, "tower_stairs");
            next("tower");
        }
        break;
    case 3: // back in the courtyard: the key
        if (sceneShown(scenes, "courtyard") && !sceneShown(scenes, "tower") && settled) {
            probe->report << "objectivesAfterTower=" << objectiveCount() << "\n";
            clickItem(platform, scenes, "key");
            next("courtyardAgain");
        }
        break;
    case 4: // the key is in its slot: the lever
        if (inventory->findEntry("key") != nullptr && settled) {
            clickItem(platform, scenes, "lever");
            next("key");
        }
        break;
    case 5: // the cellar: the pear, one of the fruit basket's two
        if (sceneShown(scenes, "cellar") && !sceneShown(scenes, "courtyard") && settled) {
            clickItem(platform, scenes, "pear");
            next("cellar");
        }
        break;
    case 6: // the basket's slot shows its icon and counts 1/2: lift the key
        if (const pa::InventoryEntry* basket = inventory->findEntry("fruit_basket"); basket != nullptr && settled) {
            probe->report << "basketIcon=" << (basket->icon != nullptr ? basket->icon->getSpriteId() : "none") << "\n";
            probe->report << "basketCount=" << (basket->countText != nullptr ? basket->countText->getText() : "")
                          << "\n";
            const Vector2 slot = inventory->getItemSlotPosition("key");
            click(platform, slot.x, slot.y);
            next("pear");
        }
        break;
    case 7: // the key rides the cursor: the chest
        if (inventory->getHeldItem() == scenes->findItem("key", false)) {
            clickItem(platform, scenes, "chest");
            next("keyHeld");
        }
        break;
    case 8: // the chest is open: Escape leaves for the menu
        if (!scenes->findItem("chest", false)->isLocked() && !effects->isEffectPlaying("EffectPadlockHide", "chest") &&
            settled) {
            writeScreenshot(platform);
            leaveForMenu(platform);
            next("chestOpen");
        }
        break;
    case 9: // the menu over no adventure scene: "Play" goes back to the cellar
        if (menu->isVisible() && !Game::instance()->isAdventureShown() && !sceneShown(scenes, "cellar")) {
            probe->report << "barHidden=" << !SceneManager::instance()->findById("SCN_inventory")->isVisible() << "\n";
            clickButton(platform, "SCN_menu", "menu_play");
            next("menuFromCellar");
        }
        break;
    case 10: // the cellar again, not the courtyard: its stairs back up
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "cellar") && !menu->isVisible()) {
            probe->report << "courtyardOnResume=" << sceneShown(scenes, "courtyard") << "\n";
            probe->report << "barOnResume=" << SceneManager::instance()->findById("SCN_inventory")->isVisible() << "\n";
            clickItem(platform, scenes, "cellar_stairs");
            next("cellarAgain");
        }
        break;
    case 11: // the courtyard again: Escape leaves for the menu
        if (sceneShown(scenes, "courtyard") && !sceneShown(scenes, "cellar")) {
            leaveForMenu(platform);
            next("outOfCellar");
        }
        break;
    case 12: // the menu: "Quit"
        if (menu->isVisible() && !Game::instance()->isAdventureShown() && !sceneShown(scenes, "courtyard")) {
            quitFromMenu(platform);
            next("menuAgain");
        }
        break;
    default:
        break;
    }
}

std::string runWalkthrough()
{
    return runProbed<WalkthroughProbe>(&probeWalkthrough, true, [](WalkthroughProbe& probe, Game* game) {
        probe.report << "state=" << game->getGameState() << "\nprobeQuit=" << probe.probeQuit << "\n";
    });
}

// ---- the tower's chimes end when the tower is left ----------------------------------------

// Into the tower, where "Ring" lights the beacon and its chime loop starts;
// down the stairs (the loop and its sound are gone in the courtyard), up
// again (the loop starts anew), Escape to the menu (gone again), "Quit".
using TowerLeaveProbe = PhasedProbe;

// The instances of the chimes' sound group that are playing.
std::vector<std::uint32_t> playingChimes()
{
    SoundManager* sound = SoundManager::instance();
    std::vector<std::uint32_t> group;
    sound->getGroupInstances(32, group);
    std::vector<std::uint32_t> playing;
    for (std::uint32_t id : group)
        if (sound->isPlaying(id))
            playing.push_back(id);
    return playing;
}

void reportChimes(TowerLeaveProbe* probe, const char* where)
{
    probe->report << "loop" << where << "=" << EffectRegistry::instance()->isEffectPlaying("EffectPlayMixGroup", "beacon")
                  << "\nchimes" << where << "=" << playingChimes().size() << "\n";
}

void probeTowerLeave(void* user)
{
    auto* probe = static_cast<TowerLeaveProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = shownMenu();
    auto next = [probe](const char* reached) {
        probe->report << "reached=" << reached << "\n";
        ++probe->phase;
    };
    if (stopIfStuck(probe, 30000))
        return;
    const bool inTower = scenes != nullptr && sceneShown(scenes, "tower") && !sceneShown(scenes, "courtyard")
                         && scenes->getScene("tower")->getEngineScene()->isEnabled();
    const bool chiming = EffectRegistry::instance()->isEffectPlaying("EffectPlayMixGroup", "beacon")
                         && !playingChimes().empty();
    switch (probe->phase) {
    case 0:
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            clickButton(platform, "SCN_menu", "menu_play");
            next("menu");
        }
        break;
    case 1:
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && hudSettled()) {
            clickItem(platform, scenes, "tower_door");
            next("courtyard");
        }
        break;
    case 2:
        if (inTower) {
            reportChimes(probe, "BeforeRing");
            GraphicObject* ring = SceneManager::instance()->findObjectRecursive("tower_ring");
            const Vector2 at = ring->localToWorld(ring->getX(), ring->getY());
            click(platform, at.x, at.y);
            next("tower");
        }
        break;
    case 3: // the first chime sounds: down the stairs
        if (chiming) {
            clickItem(platform, scenes, "tower_stairs");
            next("chime");
        }
        break;
    case 4: // the courtyard: nothing of the loop is left; up again
        if (sceneShown(scenes, "courtyard") && !sceneShown(scenes, "tower") && hudSettled()) {
            reportChimes(probe, "InCourtyard");
            clickItem(platform, scenes, "tower_door");
            next("courtyardAgain");
        }
        break;
    case 5: // the loop starts anew on entering: Escape to the menu
        if (inTower && chiming) {
            leaveForMenu(platform);
            next("towerAgain");
        }
        break;
    case 6:
        if (menu->isVisible() && !Game::instance()->isAdventureShown() && !sceneShown(scenes, "tower")) {
            reportChimes(probe, "InMenu");
            quitFromMenu(platform);
            next("menuAgain");
        }
        break;
    default:
        break;
    }
}

// ---- nothing to click under the inventory bar ----------------------------------------------

// Once every scene is bound: the items that show or can be picked whose
// rectangle meets the inventory bar's.
struct HudClearProbe {
    int renders = 0;
    bool done = false;
    std::ostringstream report;
};

struct Box {
    float left, top, right, bottom;
};

Box boxOf(const GraphicObject* object)
{
    const Vector2 at = object->localToWorld(object->getX(), object->getY());
    const float left = at.x - object->getWidth() * object->getHotspotX();
    const float top = at.y - object->getHeight() * object->getHotspotY();
    return {left, top, left + object->getWidth(), top + object->getHeight()};
}

void probeHudClear(void* user)
{
    auto* probe = static_cast<HudClearProbe*>(user);
    ++probe->renders;
    if (probe->done)
        return;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = shownMenu();
    Scene* bar = SceneManager::instance()->findById("SCN_inventory");
    GraphicObject* frame = bar != nullptr ? bar->findObject("FRM_inventory") : nullptr;
    if (probe->renders > 20000 || (menu != nullptr && frame == nullptr)) {
        probe->report << "bar=" << (frame != nullptr) << "\n";
        probe->done = true;
        quit();
        return;
    }
    if (menu == nullptr || scenes == nullptr || !scenes->isAllLoaded())
        return;
    const Box hud = boxOf(frame);
    int checked = 0;
    std::string under;
    std::vector<pa::PAItem*> items;
    scenes->collectAllItems(items);
    for (pa::PAItem* item : items) {
        const GraphicObject* object = item->peekGraphicObject();
        if (object == nullptr || !(item->isVisible() || item->isPickable()))
            continue;
        ++checked;
        const Box box = boxOf(object);
        if (box.left < hud.right && hud.left < box.right && box.top < hud.bottom && hud.top < box.bottom)
            under += item->getIdString() + ",";
    }
    probe->report << "itemsChecked=" << checked << "\nunderBar=" << under << "\n";
    probe->done = true;
    quit();
}

// ---- every sample scene saved, loaded back and saved again ------------------------------------

// Once the menu is up (every definition registered): each scene file of the
// sample loaded into a scene of its own, saved, that save loaded into another
// and saved again; then the lines the loads logged about values they could
// not read.
struct ResaveProbe {
    bool done = false;
    std::ostringstream report;
};

void probeResave(void* user)
{
    auto* probe = static_cast<ResaveProbe*>(user);
    if (probe->done || shownMenu() == nullptr)
        return;
    probe->done = true;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator("data/scenes"))
        if (entry.path().extension() == ".xml")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int objects = 0;
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TiXmlDocument document;
        if (!parseXmlDocument(document, text.c_str(), file.c_str()) || document.RootElement() == nullptr) {
            probe->report << "unparsed=" << file.filename().string() << "\n";
            continue;
        }
        Scene first;
        first.load(document.RootElement());
        TiXmlElement once("scene");
        first.save(&once);
        Scene second;
        second.load(&once);
        TiXmlElement twice("scene");
        second.save(&twice);
        for (const TiXmlElement* object = once.FirstChildElement("objects") != nullptr
                                              ? once.FirstChildElement("objects")->FirstChildElement()
                                              : nullptr;
             object != nullptr; object = object->NextSiblingElement())
            ++objects;
        if (printed(&once) != printed(&twice))
            probe->report << "changed=" << file.filename().string() << "\nfirst=" << printed(&once)
                          << "\nsecond=" << printed(&twice) << "\n";
        else
            probe->report << "same=" << file.filename().string() << "\n";
    }
    probe->report << "objects=" << objects << "\n";
    int unreadable = 0;
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.find("Unreadable") != std::string::npos || line.find("Required value missing") != std::string::npos) {
            ++unreadable;
            probe->report << "unreadableLine=" << line;
        }
    probe->report << "unreadable=" << unreadable << "\n";
    quit();
}

std::string runResave()
{
    return runProbed<ResaveProbe>(&probeResave, false);
}

// ---- players: a new player's game saved and continued --------------------------------------

// The players' screen's items, by id, and what they show.
pa::PAItem* profileItem(pa::PASceneManager* scenes, const char* id)
{
    return scenes != nullptr ? scenes->findItem(id, false) : nullptr;
}

bool profileScreenReady(pa::PASceneManager* scenes)
{
    pa::PAItem* welcome = profileItem(scenes, "profile_welcome");
    auto* text = welcome != nullptr ? dynamic_cast<Text*>(welcome->peekGraphicObject()) : nullptr;
    // Its data fills the welcome line as it shows.
    return Game::instance()->isProfileScreenShown() && sceneShown(scenes, "profiles") && text != nullptr &&
           *text->getText() != '\0' && !EffectRegistry::instance()->isEffectPlaying("EffectMsgBoxShowOnly", "msgBoxEffect");
}

std::string itemText(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = profileItem(scenes, id);
    const GraphicObject* object = item != nullptr ? item->peekGraphicObject() : nullptr;
    if (const auto* text = dynamic_cast<const Text*>(object))
        return text->getText();
    if (const auto* button = dynamic_cast<const gui::Button*>(object))
        return button->getTextObject() != nullptr ? button->getTextObject()->getText() : "";
    if (const auto* box = dynamic_cast<const gui::InputBox*>(object))
        return box->getText();
    return "<none>";
}

void clickProfileItem(Platform_Impl* platform, pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = profileItem(scenes, id);
    const GraphicObject* object = item != nullptr ? item->peekGraphicObject() : nullptr;
    if (object == nullptr)
        return;
    const Vector2 at = object->localToWorld(object->getX(), object->getY());
    click(platform, at.x, at.y);
}

// Types the next key of `keys` (capitals and blanks) once the box shows all
// typed before it; true once the box holds them all.
bool typeInto(Platform_Impl* platform, pa::PASceneManager* scenes, const char* box, const std::string& keys)
{
    const std::string typed = itemText(scenes, box);
    if (typed == keys)
        return true;
    if (typed.size() < keys.size() && keys.compare(0, typed.size(), typed) == 0) {
        const char key = keys[typed.size()];
        platform->injectInputEvent(PlatformInputEvent::KeyDown, key, 0, key == ' ' ? 0 : PlatformInputEvent::Shift, 0, 0);
        platform->injectInputEvent(PlatformInputEvent::KeyUp, key, 0, 0, 0, 0);
    }
    return false;
}

// What a saved game must bring back, one line each.
void reportGame(std::ostringstream& report, pa::PAManager* adventure, const std::string& prefix = "game")
{
    pa::PASceneManager* scenes = adventure->getSceneManager();
    std::string shown;
    for (const auto& [layer, scene] : scenes->getScenesByLayer())
        if (const Scene* engine = scene->peekEngineScene(); engine != nullptr && engine->isVisible())
            shown += scene->getId() + ",";
    report << prefix << "Scenes=" << shown << "\n";
    std::string entries;
    for (const auto& [id, entry] : adventure->getInventory()->getEntries())
        entries += id + ",";
    report << prefix << "Inventory=" << entries << "\n";
    std::string objectives;
    if (pa::PAObjectiveList* list = adventure->getObjectiveLists()->getList("OBJ_journal"))
        for (const pa::PAObjectiveList::Objective& objective : list->getObjectives())
            objectives += objective.mId + (objective.mComplete ? ":done," : ":open,");
    report << prefix << "Objectives=" << objectives << "\n";
    pa::PAItem* chest = scenes->findItem("chest", false);
    pa::PAItem* torch = scenes->findItem("torch", false);
    report << prefix << "ChestLocked=" << (chest != nullptr && chest->isLocked()) << "\n";
    report << prefix << "ChestFrame=" << (chest != nullptr && chest->getSprite() != nullptr ? chest->getSprite()->getFrame() : -1)
           << "\n";
    report << prefix << "Torch=" << (torch != nullptr ? torch->getState() : -1) << " frame="
           << (torch != nullptr && torch->getSprite() != nullptr ? torch->getSprite()->getFrame() : -1) << "\n";
}

// A first start: "Play" with no player shows the players' screen; a name is
// typed and created, "Done" goes on into the game; the coin and the key are
// picked, the lever leads to the cellar, the key opens the chest; Escape
// saves and leaves for the menu, whose "Quit" quits.
// Game time moves by the loop's waits alone (see StillClock): what the
// game holds when the chest is open is read before anything later lands.
struct NewPlayerProbe : PhasedProbe {
    StillClock clock;
};

// The open chest's ring flies to the inventory under this run.
constexpr const char* kChestRewardRun = "EffectBringTaggedRewardToInventorychest_ring_spot";
constexpr const char* kChestRewardIcon = "EffectBringTaggedRewardToInventory_chest_ring";

void probeNewPlayer(void* user)
{
    auto* probe = static_cast<NewPlayerProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders++ == 0)
        platform->setClock(&probe->clock);
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    Scene* menu = shownMenu();
    pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
    auto next = [probe](const char* reached) {
        probe->report << "reached=" << reached << "\n";
        ++probe->phase;
    };
    const bool settled = hudSettled();
    if (stopIfStuck(probe, 40000))
        return;
    switch (probe->phase) {
    case 0: // the menu, once everything is loaded: "Play"
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            auto* line = dynamic_cast<Text*>(menu->findObject("menu_player"));
            probe->report << "menuPlayerBefore=" << (line != nullptr ? line->getText() : "<none>") << "\n";
            clickButton(platform, "SCN_menu", "menu_play");
            next("menu");
        }
        break;
    case 1: // no player yet: the players' screen instead of the game
        if (profileScreenReady(scenes)) {
            probe->report << "adventureShownBeforePlayer=" << Game::instance()->isAdventureShown() << "\n";
            probe->report << "welcomeBefore=" << itemText(scenes, "profile_welcome") << "\n";
            probe->report << "button1Before=" << itemText(scenes, "profile_1") << "\n";
            // "Create" with no name says so.
            clickProfileItem(platform, scenes, "profile_create");
            next("profiles");
        }
        break;
    case 2:
        if (profileItem(scenes, "profile_msg_1")->isVisible()) {
            probe->report << "noNameMessage=" << itemText(scenes, "profile_msg_1") << "\n";
            writeScreenshot(platform, "-noname");
            next("noName");
        }
        break;
    case 3:
        if (typeInto(platform, scenes, "profile_name", "ANNA LEE")) {
            clickProfileItem(platform, scenes, "profile_create");
            next("typed");
        }
        break;
    case 4: // made, current and listed
        if (profiles->getProfileCount() == 1 && itemText(scenes, "profile_name").empty() &&
            itemText(scenes, "profile_1") == "ANNA LEE") {
            const pa::PAProfile* current = profiles->getCurrentProfile();
            probe->report << "current=" << (current != nullptr ? current->getName() : "<none>") << "\n";
            probe->report << "welcome=" << itemText(scenes, "profile_welcome") << "\n";
            probe->report << "noNameMessageAfter=" << profileItem(scenes, "profile_msg_1")->isVisible() << "\n";
            probe->report << "deleteShown=" << profileItem(scenes, "profile_delete")->isVisible() << "\n";
            writeScreenshot(platform, "-profiles");
            clickProfileItem(platform, scenes, "profile_done");
            next("created");
        }
        break;
    case 5: // "Done" goes on into the game: the coin
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && settled && objectiveCount() == 2) {
            probe->report << "saving=" << adventure->isSaveStateEnabled() << "\n";
            clickItem(platform, scenes, "coin");
            next("courtyard");
        }
        break;
    case 6: // the key
        if (inventory->findEntry("coin") != nullptr && settled) {
            clickItem(platform, scenes, "key");
            next("coin");
        }
        break;
    case 7: // the lever lights the torch and leads to the cellar
        if (inventory->findEntry("key") != nullptr && settled) {
            clickItem(platform, scenes, "lever");
            next("key");
        }
        break;
    case 8: // the cellar: lift the key from its slot
        if (sceneShown(scenes, "cellar") && !sceneShown(scenes, "courtyard") && settled && objectiveCount() == 3) {
            const Vector2 slot = inventory->getItemSlotPosition("key");
            click(platform, slot.x, slot.y);
            next("cellar");
        }
        break;
    case 9: // the key rides the cursor: the chest
        if (inventory->getHeldItem() == scenes->findItem("key", false)) {
            clickItem(platform, scenes, "chest");
            next("keyHeld");
        }
        break;
    case 10: // the chest is open and its ring landed: Escape saves and leaves for the menu
        if (!scenes->findItem("chest", false)->isLocked() && !effects->isEffectPlaying("EffectPadlockHide", "chest") &&
            settled && !adventure->getGameActionManager()->isLayerBusy(0) &&
            inventory->findEntry("chest_ring") != nullptr && !effects->isEffectCategoryPlaying(kChestRewardRun) &&
            !inventory->isLandingExpected("chest_ring")) {
            reportGame(probe->report, adventure);
            leaveForMenu(platform);
            next("chestOpen");
        }
        break;
    case 11: // the menu names the player; "Quit"
        if (menu->isVisible() && !Game::instance()->isAdventureShown() && !sceneShown(scenes, "cellar")) {
            auto* line = dynamic_cast<Text*>(menu->findObject("menu_player"));
            probe->report << "menuPlayer=" << (line != nullptr ? line->getText() : "<none>") << "\n";
            probe->report << "savingInMenu=" << adventure->isSaveStateEnabled() << "\n";
            writeScreenshot(platform, "-menu");
            quitFromMenu(platform);
            next("menuAgain");
        }
        break;
    default:
        break;
    }
}

// A second start: the player is the current one; the players' screen shows
// them chosen, "Done" goes back to the menu, and "Play" continues their
// game where they left it. Then another player is made and plays a new
// game, and choosing the first player again brings hers back.
using ContinueProbe = PhasedProbe;

void probeContinue(void* user)
{
    auto* probe = static_cast<ContinueProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    Scene* menu = shownMenu();
    auto next = [probe](const char* reached) {
        probe->report << "reached=" << reached << "\n";
        ++probe->phase;
    };
    if (probe->renders > 40000 && !probe->probeQuit) {
        probe->report << "stuckAt=" << probe->phase << "\n";
        probe->probeQuit = true;
        quit();
        return;
    }
    switch (probe->phase) {
    case 0: // the menu: "Players"
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            auto* line = dynamic_cast<Text*>(menu->findObject("menu_player"));
            probe->report << "menuPlayer=" << (line != nullptr ? line->getText() : "<none>") << "\n";
            clickButton(platform, "SCN_menu", "menu_players");
            next("menu");
        }
        break;
    case 1: // the player is listed and chosen
        if (profileScreenReady(scenes)) {
            auto* first = dynamic_cast<gui::Button*>(profileItem(scenes, "profile_1")->peekGraphicObject());
            probe->report << "button1=" << itemText(scenes, "profile_1") << "\n";
            probe->report << "button1State=" << (first != nullptr ? first->getState() : -1) << "\n";
            probe->report << "button2State="
                          << dynamic_cast<gui::Button*>(profileItem(scenes, "profile_2")->peekGraphicObject())->getState()
                          << "\n";
            clickProfileItem(platform, scenes, "profile_done");
            next("profiles");
        }
        break;
    case 2: // back in the menu: "Play"
        if (!Game::instance()->isProfileScreenShown() && menu->isVisible() && !sceneShown(scenes, "profiles")) {
            clickButton(platform, "SCN_menu", "menu_play");
            next("menuAgain");
        }
        break;
    case 3: // the game as it was left (with the HUD, which comes as its scene is entered); Escape
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "hud") &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "")) {
            reportGame(probe->report, adventure);
            writeScreenshot(platform, "-continued");
            leaveForMenu(platform);
            next("continued");
        }
        break;
    case 4: // another player
        if (!Game::instance()->isAdventureShown() && menu->isVisible()) {
            clickButton(platform, "SCN_menu", "menu_players");
            next("menuFromGame");
        }
        break;
    case 5:
        if (profileScreenReady(scenes) && typeInto(platform, scenes, "profile_name", "BEN")) {
            clickProfileItem(platform, scenes, "profile_create");
            next("typed");
        }
        break;
    case 6:
        if (itemText(scenes, "profile_2") == "BEN" && itemText(scenes, "profile_welcome") == "Welcome, BEN") {
            clickProfileItem(platform, scenes, "profile_done");
            next("created");
        }
        break;
    case 7:
        if (!Game::instance()->isProfileScreenShown() && menu->isVisible()) {
            clickButton(platform, "SCN_menu", "menu_play");
            next("menuForBen");
        }
        break;
    case 8: // a new game, not the other player's; Escape
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && objectiveCount() == 2 &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "")) {
            reportGame(probe->report, adventure, "ben");
            leaveForMenu(platform);
            next("bensGame");
        }
        break;
    case 9: // back to the first player
        if (!Game::instance()->isAdventureShown() && menu->isVisible()) {
            clickButton(platform, "SCN_menu", "menu_players");
            next("menuFromBen");
        }
        break;
    case 10:
        if (profileScreenReady(scenes)) {
            clickProfileItem(platform, scenes, "profile_1");
            next("players");
        }
        break;
    case 11:
        if (itemText(scenes, "profile_welcome") == "Welcome, ANNA LEE") {
            clickProfileItem(platform, scenes, "profile_done");
            next("chosen");
        }
        break;
    case 12:
        if (!Game::instance()->isProfileScreenShown() && menu->isVisible()) {
            clickButton(platform, "SCN_menu", "menu_play");
            next("menuForAnna");
        }
        break;
    case 13: // her game again
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "hud") &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "")) {
            reportGame(probe->report, adventure, "back");
            quit();
            next("back");
        }
        break;
    default:
        break;
    }
}

// A start after the only player's settings file was damaged: the players'
// screen shows at once with the message, which "Close" takes away; a new
// player is made, "Done" and "Play" start a new game; back in the menu the
// players' screen shows no message again, and "Delete" asks before it
// deletes the player ("No" keeps them, "Yes" deletes).
using BrokenPlayerProbe = PhasedProbe;

void probeBrokenPlayer(void* user)
{
    auto* probe = static_cast<BrokenPlayerProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = shownMenu();
    pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
    EffectRegistry* effects = EffectRegistry::instance();
    GraphicObject* question = SceneManager::instance()->findObject("FRM_profile_msg");
    auto next = [probe](const char* reached) {
        probe->report << "reached=" << reached << "\n";
        ++probe->phase;
    };
    if (probe->renders > 40000 && !probe->probeQuit) {
        probe->report << "stuckAt=" << probe->phase << "\n";
        probe->probeQuit = true;
        quit();
        return;
    }
    switch (probe->phase) {
    case 0: // the players' screen over the menu, with the message
        if (profileScreenReady(scenes) && profileItem(scenes, "profile_broken_ok")->isVisible()) {
            probe->report << "players=" << profiles->getProfileCount() << "\n";
            probe->report << "message=" << itemText(scenes, "profile_broken_text") << "\n";
            writeScreenshot(platform, "-broken");
            clickProfileItem(platform, scenes, "profile_broken_ok");
            next("message");
        }
        break;
    case 1: // closed: a new player
        if (!profileItem(scenes, "profile_broken")->isVisible() && !profileItem(scenes, "profile_broken_ok")->isVisible() &&
            typeInto(platform, scenes, "profile_name", "BEN")) {
            clickProfileItem(platform, scenes, "profile_create");
            next("closed");
        }
        break;
    case 2:
        if (profiles->getProfileCount() == 1 && itemText(scenes, "profile_1") == "BEN") {
            probe->report << "newId=" << profiles->getCurrentProfile()->getId() << "\n";
            clickProfileItem(platform, scenes, "profile_done");
            next("created");
        }
        break;
    case 3:
        if (!Game::instance()->isProfileScreenShown() && menu->isVisible()) {
            clickButton(platform, "SCN_menu", "menu_play");
            next("menu");
        }
        break;
    case 4: // a new game, settled with its HUD: Escape back to the menu, then the players' screen
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && sceneShown(scenes, "hud") &&
            hudSettled()) {
            reportGame(probe->report, adventure);
            leaveForMenu(platform);
            next("playing");
        }
        break;
    case 5:
        if (!Game::instance()->isAdventureShown() && menu->isVisible()) {
            clickButton(platform, "SCN_menu", "menu_players");
            next("menuAgain");
        }
        break;
    case 6: // told once; "Delete" asks first
        if (profileScreenReady(scenes)) {
            probe->report << "messageAgain=" << profileItem(scenes, "profile_broken_ok")->isVisible() << "\n";
            // Nothing of the game left shows over the menu, not even what its
            // queue showed after Escape.
            std::string shown;
            for (const auto& [layer, scene] : scenes->getScenesByLayer())
                if (const Scene* engine = scene->peekEngineScene();
                    engine != nullptr && engine->isVisible() && scene->getId() != "scene_menu_main")
                    shown += scene->getId() + ",";
            probe->report << "scenesOverMenu=" << shown << "\n";
            clickProfileItem(platform, scenes, "profile_delete");
            next("playersAgain");
        }
        break;
    case 7: // the question: "No"
    case 9: // asked again: "Yes"
        if (question != nullptr && question->isVisible() && !effects->isEffectPlaying("EffectMsgBoxShowOnly", "msgBoxEffect")) {
            if (probe->phase == 7) {
                auto* text = dynamic_cast<Text*>(SceneManager::instance()->findObjectRecursive("FRM_profile_msg_TEXT"));
                probe->report << "question=" << std::regex_replace(text != nullptr ? text->getText() : "", std::regex("\n"), " ")
                              << "\n";
                writeScreenshot(platform, "-delete");
            }
            clickButton(platform, "SCN_profiles", probe->phase == 7 ? "FRM_profile_msg_BUTTON_2" : "FRM_profile_msg_BUTTON_1");
            next(probe->phase == 7 ? "question" : "questionAgain");
        }
        break;
    case 8: // kept: "Delete" again
        if (question != nullptr && !question->isVisible() && !effects->isEffectPlaying("EffectMsgBoxHideOnly", "msgBoxEffect") &&
            !scenes->getScene("profiles")->getEngineScene()->isModal()) {
            probe->report << "playersAfterNo=" << profiles->getProfileCount() << "\n";
            clickProfileItem(platform, scenes, "profile_delete");
            next("kept");
        }
        break;
    case 10: // gone, and the screen says so
        if (profiles->getProfileCount() == 0 && itemText(scenes, "profile_1") == "(free)" &&
            !profileItem(scenes, "profile_delete")->isVisible()) {
            probe->report << "welcomeAfterDelete=" << itemText(scenes, "profile_welcome") << "\n";
            quit();
            next("deleted");
        }
        break;
    default:
        break;
    }
}

// ---- profiles at start-up -------------------------------------------------------

// Looks at what the profile system chose before the first frame, then quits;
// the run's end saves the profiles.
class ProfileStartApp : public Application {
public:
    std::ostringstream report;
    bool init() override
    {
        Platform* platform = ApplicationManager::instance()->getPlatformInterface();
        const pa::PAProfile* profile = pa::PAProfileManager::instance()->getCurrentProfile();
        report << "windowed=" << (platform != nullptr && platform->boolState(Platform::kWindowed)) << "\n";
        report << "profile=" << (profile != nullptr ? profile->getName() : "(none)") << "\n";
        report << "musicVolume=" << SoundManager::instance()->getTypeVolume(SoundManager::MUSIC) << "\n";
        return true;
    }
    bool update(float) override { return true; }
    void render() override {}
    void onFocusLost() override {}
    void onFocusGained() override {}
    bool onCloseRequest() override { return true; }
};

std::string runProfileStart()
{
    ProfileStartApp app;
    ApplicationManager* manager = ApplicationManager::instance();
    manager->run(&app);
    delete manager;
    PhysicManager::destroyInstance(); // last, as the game's entry point does
    return app.report.str();
}


// ---- killed while playing -----------------------------------------------------------------

// The run the kill test kills at a random moment: it makes the player when
// there is none and presses "Play" (their saved game loads, or a new one
// starts), then plays on from wherever that game stands: the coin, the key,
// the lever down to the cellar, the key from its slot onto the chest; after
// the coin and as the cellar shows Escape saves the game and leaves for the
// menu, and "Play" comes back. The journal writer's disk is slow. It never
// quits by itself. As it goes it writes to stdout, one line at a time and
// unbuffered, so that the test reads them while it runs:
//   "players <n>"      the players the run found, before making one
//   "made"             the player is made
//   "loaded <state>"   the game "Play" brought, as it shows
//   "frame <n>"        each frame
//   "state <n> <state>" the game's state changed in frame n
//   "pass <n> <state>" a journal is built in frame n from this state
//   "built <count>"    the journals built so far, when it grew
//   "file <n> <name>"  a full save or journal appeared or was replaced by frame n
//   "done <n>"         nothing is left to play, and every journal built is written
// The state is what a saved game must bring back: the scenes shown, the
// inventory and the held item, each item's state, visibility and lock, and
// the chest padlock's used keys.

// Skips the frame loop's waits: a frame follows the last one at once, one
// step of game time later however long it took, so a game lasts as many
// frames on a loaded machine as on an idle one; the loading scene's minimum
// time passes in a few frames.
class SkippingClock final : public PlatformClock {
public:
    std::uint64_t milliseconds() override { return kStart + mSkipped; }
    void sleep(std::uint32_t ms) override { mSkipped += mLoading ? 200 : ms; }
    bool mLoading = true;

private:
    static constexpr std::uint64_t kStart = 1000;
    std::uint64_t mSkipped = 0;
};

void writeLine(const std::string& line)
{
    const std::string text = line + "\n";
    // One write per line: the reader never sees half of one, even when the
    // run is killed.
    if (::write(1, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::_Exit(3);
}

std::string gameState(pa::PAManager* adventure)
{
    pa::PASceneManager* scenes = adventure->getSceneManager();
    pa::PAInventory* inventory = adventure->getInventory();
    std::ostringstream state;
    state << "scenes=";
    for (const auto& [layer, scene] : scenes->getScenesByLayer())
        if (const Scene* engine = scene->peekEngineScene();
            engine != nullptr && engine->isVisible() && scene->getId() != "hud" && scene->getId() != "profiles" &&
            !MenuFlow::isMenuScene(scene->getId()))
            state << scene->getId() << ",";
    state << " inventory=";
    for (const auto& [id, entry] : inventory->getEntries())
        state << id << ":" << entry->nr << ",";
    state << " held=" << (inventory->getHeldItem() != nullptr ? inventory->getHeldItem()->getIdString() : "");
    state << " items=";
    for (const char* sceneId : {"courtyard", "cellar", "tower"}) {
        const pa::PAScene* scene = scenes->getScene(sceneId);
        if (scene == nullptr)
            continue;
        for (const auto& [id, item] : scene->getItems()) {
            state << id << ":" << item->getState() << (item->isVisible() ? "" : "h") << (item->isLocked() ? "L" : "");
            // A padlock is made when first shown: only its used keys are state.
            if (const pa::PAItemPadLock* padlock = item->getPadlock())
                for (const auto& [key, slot] : padlock->getKeys())
                    if (slot.mUsed)
                        state << "+" << key;
            state << ",";
        }
    }
    return state.str();
}

struct KillPlayProbe : public EventReceiver {
    int renders = 0;
    bool playersReported = false;
    bool playPressed = false;
    bool loadedReported = false;
    bool escapeDue = false;
    bool leaving = false; // for the menu, until the adventure has gone
    bool done = false;
    std::string waitingFor; // the step whose click was made
    std::string lastState;
    std::uint64_t built = 0;
    bool filesSeen = false;
    std::map<std::string, ino_t> files;
    std::string saveFolder;
    SkippingClock clock;
    std::ostringstream report; // unused: the run never ends by itself

    // Made before the game, so it hears the in-game menu's "Main menu"
    // before the game does: the state leaving saves is said before it is
    // saved.
    static bool mainMenuClicked(EventReceiver* receiver, const Event* event);
};

// The full saves and journals in the save folder whose file is new since the
// last look (a save replaces its file).
void reportSaveFiles(KillPlayProbe* probe)
{
    std::map<std::string, ino_t> now;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(probe->saveFolder, error)) {
        const std::string name = entry.path().filename().string();
        struct stat info {};
        if ((name.rfind("heavy_", 0) == 0 || name.rfind("medium_", 0) == 0) && ::stat(entry.path().c_str(), &info) == 0)
            now[name] = info.st_ino;
    }
    // What the load left is the loaded state's.
    for (const auto& [name, inode] : now) {
        const auto before = probe->files.find(name);
        if (probe->filesSeen && (before == probe->files.end() || before->second != inode))
            writeLine("file " + std::to_string(probe->renders) + " " + name);
    }
    probe->files = std::move(now);
    probe->filesSeen = true;
}

KillPlayProbe* gKillPlay = nullptr;

bool KillPlayProbe::mainMenuClicked(EventReceiver* receiver, const Event*)
{
    auto* probe = static_cast<KillPlayProbe*>(receiver);
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    if (adventure == nullptr || !Game::instance()->isAdventureShown())
        return false;
    if (const std::string state = gameState(adventure); state != probe->lastState) {
        writeLine("state " + std::to_string(probe->renders + 1) + " " + state);
        probe->lastState = state;
    }
    return false;
}

// A slow disk for the journal writer (any thread but the main one): a write
// takes up to a tenth of a second, so the game's full saves often meet a
// journal under way.
std::thread::id gMainThread;

long slowJournalWrite(int fd, const void* data, std::size_t size)
{
    if (std::this_thread::get_id() != gMainThread) {
        thread_local std::minstd_rand random(static_cast<unsigned>(::getpid()));
        ::usleep(static_cast<useconds_t>(random() % 100000));
    }
    return static_cast<long>(::write(fd, data, size));
}

int flushFile(int fd)
{
    return ::fsync(fd);
}

const FileManager::SystemCalls kSlowJournalDisk{&slowJournalWrite, &flushFile};

// The journal writer calls this callback on the main thread right before it
// builds a journal's tree: the state then is the journal's. It does what the
// game's own does (ends the flights into the inventory), then says so.
void endPickEffectsAndReport(const char*)
{
    if (ActionManager* actions = ActionManager::instance())
        for (const char* run : SavingCallbacks::kPickEffectRuns)
            actions->finishCategory(run);
    if (pa::PAManager* adventure = pa::PAManager::peekInstance(); adventure != nullptr && gKillPlay != nullptr)
        writeLine("pass " + std::to_string(gKillPlay->renders + 1) + " " + gameState(adventure));
}

void probeKillPlay(void* user)
{
    auto* probe = static_cast<KillPlayProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders++ == 0) {
        platform->setClock(&probe->clock);
        probe->saveFolder = std::string(std::getenv("XDG_DATA_HOME")) + "/Varnhold/Varnhold/save";
        gKillPlay = probe;
        CallbackManager::instance()->registerCallback("ActionEndPickEffects", &endPickEffectsAndReport);
        if (Scene* inGameMenu = SceneManager::instance()->findById("SCN_menu_ingame"))
            if (auto* button = dynamic_cast<gui::Button*>(inGameMenu->findObject("menu_ingame_main")))
                button->addListener(gui::ButtonClickEvent::sTypeId, probe, &KillPlayProbe::mainMenuClicked);
        gMainThread = std::this_thread::get_id();
        FileManager::setSystemCalls(&kSlowJournalDisk);
    }
    writeLine("frame " + std::to_string(probe->renders));
    pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
    if (!probe->playersReported && profiles != nullptr && profiles->isInitialized()) {
        writeLine("players " + std::to_string(profiles->getProfileCount()));
        if (profiles->getProfileCount() == 0 && profiles->createProfile("KILLED"))
            writeLine("made");
        probe->playersReported = true;
    }
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    Scene* menu = shownMenu();
    if (menu != nullptr)
        probe->clock.mLoading = false;
    if (scenes == nullptr || inventory == nullptr || menu == nullptr)
        return;
    Game* game = Game::instance();
    if (!game->isAdventureShown()) {
        probe->leaving = false;
        if (!probe->playPressed && menu->isVisible() && scenes->isAllLoaded() && !game->isProfileScreenShown()) {
            clickButton(platform, "SCN_menu", "menu_play");
            probe->playPressed = true;
        }
        return;
    }
    probe->playPressed = false;
    // Leaving for the menu: nothing more is played until it has left (a
    // click while the adventure goes out would be lost).
    if (probe->leaving)
        return;
    const std::string state = gameState(adventure);
    if (state != probe->lastState)
        writeLine("state " + std::to_string(probe->renders) + " " + state);
    probe->lastState = state;
    if (pa::PASavingManager* saving = adventure->getSavingManager(); saving != nullptr && saving->getJournalsBuilt() != probe->built) {
        probe->built = saving->getJournalsBuilt();
        writeLine("built " + std::to_string(probe->built));
    }
    reportSaveFiles(probe);

    EffectRegistry* effects = EffectRegistry::instance();
    const bool settled = hudSettled() && !effects->isEffectPlaying("EffectPadlockHide", "chest") &&
                         !adventure->getGameActionManager()->isLayerBusy(0);
    pa::PAItem* chest = scenes->findItem("chest", false);
    pa::PAItem* key = scenes->findItem("key", false);
    const bool inCourtyard = sceneShown(scenes, "courtyard");
    const bool inCellar = sceneShown(scenes, "cellar") && !inCourtyard;
    const std::string& step = probe->waitingFor;
    // The cellar's first frame: Escape at once, while the journals the lever
    // asked for may still be on their way.
    if (step == "lever" && inCellar) {
        leaveForMenu(platform);
        probe->leaving = true;
        probe->waitingFor.clear();
        return;
    }
    // The step clicked last has had its effect.
    if (!step.empty() && settled &&
        ((step == "coin" && inventory->findEntry("coin") != nullptr) ||
         (step == "key" && inventory->findEntry("key") != nullptr) ||
         (step == "lift" && inventory->getHeldItem() == key) ||
         (step == "chest" && !chest->isLocked()))) {
        // After the coin, a full save while no journal is on its way.
        probe->escapeDue = step == "coin";
        probe->waitingFor.clear();
    }
    if (!probe->waitingFor.empty() || !settled)
        return;
    if (probe->escapeDue) {
        leaveForMenu(platform);
        probe->leaving = true;
        probe->escapeDue = false;
        return;
    }
    const char* next = nullptr;
    pa::PASavingManager* saving = adventure->getSavingManager();
    if (!chest->isLocked()) {
        // Once the journal the chest asked for is built, the writer is given
        // the time to write everything built: the end of the game is on disk.
        if (!probe->done && saving != nullptr && saving->isUpToDate()) {
            saving->waitForJournals(saving->getJournalsBuilt());
            writeLine("done " + std::to_string(probe->renders));
            probe->done = true;
        }
    } else if (inCourtyard && inventory->findEntry("coin") == nullptr) {
        clickItem(platform, scenes, next = "coin");
    } else if (inCourtyard && inventory->findEntry("key") == nullptr) {
        clickItem(platform, scenes, next = "key");
    } else if (inCourtyard) {
        clickItem(platform, scenes, next = "lever");
    } else if (inCellar && objectiveCount() == 3 && inventory->getHeldItem() != key) {
        const Vector2 slot = inventory->getItemSlotPosition("key");
        click(platform, slot.x, slot.y);
        next = "lift";
    } else if (inCellar && inventory->getHeldItem() == key) {
        clickItem(platform, scenes, next = "chest");
    }
    if (next != nullptr)
        probe->waitingFor = next;
}

// What the restart brought back, said on the adventure's first render: the
// harness's tutorial hold may let the probe in only after the courtyard's
// tutorial has played again (its profile mark can be lost in the kill) and
// changed the state.
void reportKillPlayLoad(void* user)
{
    auto* probe = static_cast<KillPlayProbe*>(user);
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    if (probe->loadedReported || adventure == nullptr || adventure->getSceneManager() == nullptr ||
        adventure->getInventory() == nullptr || shownMenu() == nullptr || !Game::instance()->isAdventureShown())
        return;
    probe->lastState = gameState(adventure);
    writeLine("loaded " + probe->lastState);
    probe->loadedReported = true;
}

std::string runKillPlay()
{
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home == nullptr)
        return "killPlay=no XDG_DATA_HOME\n";
    gBeforeHold = &reportKillPlayLoad;
    return runProbed<KillPlayProbe>(&probeKillPlay, false, [](KillPlayProbe&, Game*) {});
}

// ---- continuous saving ----------------------------------------------------------------

// The per-user save folder's journal files, by name.
std::vector<std::string> journalFiles()
{
    std::vector<std::string> names;
    const char* home = std::getenv("XDG_DATA_HOME");
    const std::filesystem::path folder = std::filesystem::path(home != nullptr ? home : ".") / "Varnhold/Varnhold/save";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (const std::string name = entry.path().filename().string(); name.rfind("medium_profile_", 0) == 0)
            names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// A given player plays a new game: the lever lights the torch and leads to
// the cellar. Once the game has settled there and a journal written after
// that is on disk (the folder polled between frames), the game kills
// itself with SIGKILL: no full save, no teardown.
struct JournalProbe {
    int renders = 0;
    int phase = 0;
    bool continued = false;
    std::vector<std::string> journalsBefore;
    std::ostringstream report;
};

void probeJournalPlay(void* user)
{
    auto* probe = static_cast<JournalProbe*>(user);
    Played at;
    if (!playing(probe, &at))
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool settled = !effects->isEffectPlaying("EffectObjectiveAppear", "") &&
                         !effects->isEffectPlaying("EffectObjectiveDisappear", "") &&
                         !at.adventure->getGameActionManager()->isLayerBusy(0);
    switch (probe->phase) {
    case 0: // a new game in the courtyard: the lever
        if (Game::instance()->isAdventureShown() && sceneShown(at.scenes, "courtyard") && settled &&
            objectiveCount() == 2) {
            probe->report << "savingAllowed=" << at.adventure->getSavingManager()->isSavingEnabled() << "\n";
            probe->report << "engineSaving=" << SavingManager::instance()->isSavingEnabled() << "\n";
            clickItem(at.platform, at.scenes, "lever");
            ++probe->phase;
        }
        break;
    case 1: // settled in the cellar: the journals on disk now
        if (sceneShown(at.scenes, "cellar") && !sceneShown(at.scenes, "courtyard") && settled &&
            objectiveCount() == 3) {
            reportGame(probe->report, at.adventure, "played");
            probe->journalsBefore = journalFiles();
            // As the data asks where the game settles.
            CallbackManager::instance()->callCallback("0", "ActionSuspendPASavingManagerThread");
            ++probe->phase;
        }
        break;
    case 2: // a journal written since has appeared: killed
        if (const std::vector<std::string> now = journalFiles(); now.size() > probe->journalsBefore.size()) {
            probe->report << "journals=" << now.size() << "\nkilled=1\n";
            std::cout << probe->report.str() << std::flush;
            std::raise(SIGKILL);
        }
        break;
    default:
        break;
    }
}

// The restart after the kill: the given player's "Play" continues the game
// as it was journaled.
void probeJournalContinue(void* user)
{
    auto* probe = static_cast<JournalProbe*>(user);
    Played at;
    if (probe->phase == 0 && probe->renders == 0)
        probe->report << "journalsAtRestart=" << journalFiles().size() << "\n";
    if (!playing(probe, &at))
        return;
    if (probe->phase == 0 && Game::instance()->isAdventureShown() && sceneShown(at.scenes, "hud") &&
        !EffectRegistry::instance()->isEffectPlaying("EffectObjectiveAppear", "")) {
        reportGame(probe->report, at.adventure, "continued");
        probe->report << "journalsAfterLoad=" << journalFiles().size() << "\n";
        ++probe->phase;
        quit();
    }
}

// Focus loss while the in-game menu's escape check is armed switches the
// engine's change records off; focus gain switches them on again, and so
// does the menu closing (the in-game menu's "Main menu", "Play" back) after
// a loss without a gain.
void probeFocusSaving(void* user)
{
    auto* probe = static_cast<JournalProbe*>(user);
    Played at;
    if (!playing(probe, &at))
        return;
    Game* game = Game::instance();
    auto saving = [] { return SavingManager::instance()->isSavingEnabled() ? "1" : "0"; };
    switch (probe->phase) {
    case 0:
        if (game->isAdventureShown() && sceneShown(at.scenes, "courtyard") &&
            at.adventure->getSavingManager()->isSavingEnabled()) {
            // Armed as the data leaves it; its own answer to the 1 comes later.
            pa::PAItem* check = at.scenes->findItem("menu_ingame_escape_check", false);
            probe->report << "focusBefore=" << saving() << "\n";
            check->setState(1);
            game->onFocusLost();
            probe->report << "focusLost=" << saving() << "\n";
            game->onFocusGained();
            probe->report << "focusGained=" << saving() << "\n";
            check->setState(1);
            game->onFocusLost();
            probe->report << "focusLostAgain=" << saving() << "\n";
            // The loop must not pause: the focus never comes back here.
            game->stopPauseEffect();
            leaveForMenu(at.platform);
            ++probe->phase;
        }
        break;
    case 1:
        if (!game->isAdventureShown()) {
            probe->report << "inMenu=" << saving() << "\n";
            clickButton(at.platform, "SCN_menu", "menu_play");
            ++probe->phase;
        }
        break;
    case 2:
        if (game->isAdventureShown()) {
            probe->report << "menuClosed=" << saving() << "\n";
            ++probe->phase;
            quit();
        }
        break;
    default:
        break;
    }
}


// ---- the options screen ------------------------------------------------------------------

// Over the menu, with a player: the options screen shows (modal, as the
// menus' "Options" shows it) with its controls read from the player's
// settings; the music's switch mutes it at once, its slider moves nothing
// while muted and unmuting takes the slider; the effects' slider is heard;
// particles are switched; "Apply" stores and hides. Run twice on one
// folder, the second run shows what the first applied.
using OptionsScreenProbe = PhasedProbe;
int gParticlesState = -1; // the particles switch before its click

gui::Button* optionsButton(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes != nullptr ? scenes->findItem(id, false) : nullptr;
    return item != nullptr ? dynamic_cast<gui::Button*>(item->peekGraphicObject()) : nullptr;
}

gui::SliderBar* optionsSlider(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes != nullptr ? scenes->findItem(id, false) : nullptr;
    return item != nullptr ? dynamic_cast<gui::SliderBar*>(item->peekGraphicObject()) : nullptr;
}

// Clicks the slider's track at the fraction of its segment.
void clickSliderAt(Platform_Impl* platform, gui::SliderBar* slider, float fraction)
{
    const Vector2 corner = slider->getPosition() - Vector2(slider->getWidth() * slider->getHotspotX(),
                                                           slider->getHeight() * slider->getHotspotY());
    const Vector2 first = corner + slider->getFirstPoint();
    const Vector2 second = corner + slider->getSecondPoint();
    const Vector2 local = first + (second - first) * fraction;
    const Vector2 at = slider->getParent() != nullptr ? slider->localToWorld(local.x, local.y) : local;
    click(platform, at.x, at.y);
}

void reportOptionsScreen(std::ostringstream& report, pa::PASceneManager* scenes)
{
    for (const char* id : {"options_sfx_slider", "options_music_slider", "options_vo_slider"})
        report << "shown." << id << "=" << fixed2(optionsSlider(scenes, id)->getValue()) << "\n";
    for (const char* id : {"options_sfx_button", "options_music_button", "options_vo_button", "options_fullscreen",
                           "options_cursor", "options_particles"})
        report << "shown." << id << "=" << optionsButton(scenes, id)->getState() << "\n";
    for (const char* id : {"options_fullscreen_forced", "options_fullscreen_label"})
        report << "shown." << id << "=" << scenes->findItem(id, false)->isVisible() << "\n";
}

void probeOptionsScreen(void* user)
{
    auto* probe = static_cast<OptionsScreenProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = SceneManager::instance()->findById("SCN_menu");
    SoundManager* sound = SoundManager::instance();
    pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
    pa::PAProfile* profile = profiles != nullptr && profiles->isInitialized() ? profiles->getCurrentProfile() : nullptr;
    auto next = [probe](const char* reached) {
        probe->report << "reached=" << reached << "\n";
        ++probe->phase;
    };
    if (probe->renders > 40000 && !probe->probeQuit) {
        probe->report << "stuckAt=" << probe->phase << "\n";
        probe->probeQuit = true;
        quit();
        return;
    }
    gui::SliderBar* music = optionsSlider(scenes, "options_music_slider");
    gui::SliderBar* effects = optionsSlider(scenes, "options_sfx_slider");
    gui::Button* musicOn = optionsButton(scenes, "options_music_button");
    switch (probe->phase) {
    case 0: // the menu, everything loaded, the player current: the screen shows
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded() && profile != nullptr &&
            music != nullptr && effects != nullptr && musicOn != nullptr) {
            // Registered here until start-up registers the options callbacks.
            for (const GameCallbackEntry& entry : OptionsCallbacks::callbacks())
                if (!CallbackManager::instance()->hasCallback(entry.name))
                    CallbackManager::instance()->registerCallback(entry.name, entry.callback);
            for (std::int32_t type : {0, 1, 2})
                probe->report << "startVolume" << type << "=" << fixed2(sound->getTypeVolume(type)) << "\n";
            // As the menus' "linkScene" with "showModal" shows it.
            pa::PAScene* options = scenes->getScene("scene_menu_options");
            options->setVisible(true);
            options->setEnabled(true);
            options->getEngineScene()->setModal(true);
            next("menu");
        }
        break;
    case 1: // read from the player's settings as it shows: the voices' switch is on unless muted
        if (sceneShown(scenes, "scene_menu_options") &&
            optionsButton(scenes, "options_vo_button")->getState() == gui::Button::STATE_TOGGLED) {
            reportOptionsScreen(probe->report, scenes);
            writeScreenshot(platform, "-options");
            if (musicOn->getState() == gui::Button::STATE_NORMAL) // muted by an earlier run: heard again first
                clickProfileItem(platform, scenes, "options_music_button");
            next("shown");
        }
        break;
    case 2: // the music's switch off
        if (musicOn->getState() == gui::Button::STATE_TOGGLED || musicOn->getState() == gui::Button::STATE_TOGGLED_HOVER) {
            probe->report << "musicBeforeMute=" << fixed2(sound->getTypeVolume(1)) << "\n";
            clickProfileItem(platform, scenes, "options_music_button");
            next("musicOn");
        }
        break;
    case 3: // muted at once; its slider moves, the music stays silent
        if (sound->getTypeVolume(1) == 0.0f) {
            probe->report << "musicMutedButton=" << musicOn->getState() << "\n";
            clickSliderAt(platform, music, 0.25f);
            next("muted");
        }
        break;
    case 4:
        if (music->getValue() < 0.5f) {
            probe->report << "musicSliderWhileMuted=" << fixed2(music->getValue()) << "\n";
            probe->report << "musicWhileMuted=" << fixed2(sound->getTypeVolume(1)) << "\n";
            clickProfileItem(platform, scenes, "options_music_button");
            next("slid");
        }
        break;
    case 5: // heard again at the slider's value; the effects' slider is heard as it moves
        if (sound->getTypeVolume(1) > 0.0f) {
            probe->report << "musicUnmuted=" << fixed2(sound->getTypeVolume(1)) << "\n";
            probe->report << "musicSlider=" << fixed2(music->getValue()) << "\n";
            clickSliderAt(platform, effects, 0.5f);
            next("unmuted");
        }
        break;
    case 6:
        if (std::fabs(sound->getTypeVolume(0) - 0.5f) < 0.05f) {
            probe->report << "effectsSlider=" << fixed2(effects->getValue()) << "\n";
            probe->report << "effectsVolume=" << fixed2(sound->getTypeVolume(0)) << "\n";
            probe->report << "particlesBefore=" << profile->isParticlesEnabled() << "\n";
            gParticlesState = optionsButton(scenes, "options_particles")->getState();
            clickProfileItem(platform, scenes, "options_particles");
            next("effects");
        }
        break;
    case 7: // the window mode changed elsewhere: the switch, made stale here, follows the platform
        if (optionsButton(scenes, "options_particles")->getState() != gParticlesState) {
            optionsButton(scenes, "options_fullscreen")->setToggled(platform->boolState(Platform::kWindowed));
            scenes->findItem("menu_settings_fullscreen_refresh", false)->setState(1);
            next("particles");
        }
        break;
    case 8: // "Apply"
        if (scenes->findItem("menu_settings_fullscreen_refresh", false)->getState() == 0) {
            const int state = optionsButton(scenes, "options_fullscreen")->getState();
            probe->report << "refreshedOn=" << (state == gui::Button::STATE_TOGGLED) << "\nrefreshedWindowed="
                          << platform->boolState(Platform::kWindowed) << "\nrefreshedProfile="
                          << profile->isFullscreen() << "\n";
            clickProfileItem(platform, scenes, "options_apply");
            next("refreshed");
        }
        break;
    case 9: // stored and hidden; the menu is there again
        if (!sceneShown(scenes, "scene_menu_options")) {
            probe->report << "profile.sfx=" << fixed2(profile->getSfxVolume()) << "\nprofile.music="
                          << fixed2(profile->getMusicVolume()) << "\nprofile.musicMuted=" << profile->isMusicMuted()
                          << "\nprofile.particles=" << profile->isParticlesEnabled() << "\nmenuVisible="
                          << menu->isVisible() << "\n";
            quit();
            next("applied");
        }
        break;
    default:
        break;
    }
}

// ---- the playthrough CI replays --------------------------------------------------------------

// The way out of the adventure as the menus have it: Escape opens the
// in-game menu, its "Main menu" leaves for the main menu (with a full save),
// whose "Quit" asks, and "Yes" quits.
// Everything the menus ask of the playthrough is here and in pressPlay, so
// that a change of the menus changes these alone. True once the last click
// is made.
struct MenuWalk {
    int step = 0;
};

void pressPlay(Platform_Impl* platform)
{
    clickButton(platform, "SCN_menu", "menu_play");
}

bool quitThroughTheMenus(MenuWalk& walk, Platform_Impl* platform, pa::PASceneManager* scenes)
{
    Scene* menu = SceneManager::instance()->findById("SCN_menu");
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    const bool menusIdle = adventure != nullptr && !adventure->getGameActionManager()->isLayerBusy(1);
    switch (walk.step) {
    case 0: // in the adventure, once its data gave Escape to the game
        if (!Game::instance()->isIgnoreEscape()) {
            pressKey(platform, 27);
            ++walk.step;
        }
        return false;
    case 1: // the in-game menu: back to the main menu
        if (sceneShown(scenes, "scene_menu_ingame") && menusIdle) {
            clickButton(platform, "SCN_menu_ingame", "menu_ingame_main");
            ++walk.step;
        }
        return false;
    case 2: // the main menu over no adventure scene: "Quit"
        if (menu != nullptr && menu->isVisible() && !Game::instance()->isAdventureShown() &&
            !sceneShown(scenes, "cellar") && !sceneShown(scenes, "courtyard") && menusIdle) {
            clickButton(platform, "SCN_menu", "menu_quit");
            ++walk.step;
        }
        return false;
    case 3: { // the exit box, once it has faded in: "Yes"
        GraphicObject* box = SceneManager::instance()->findObjectRecursive("FRM_exit");
        if (box != nullptr && box->isVisible() && box->getAlpha() >= 1.0f) {
            clickButton(platform, "SCN_menu_exit", "FRM_exit_BUTTON_1");
            ++walk.step;
            return true;
        }
        return false;
    }
    default:
        return true;
    }
}

// Plays the sample as a new player would while the engine records the
// input (the install's settings switch recording on): "Play" with nobody
// chosen shows the players' screen, a name is typed and made, "Done" goes on
// into the courtyard; the door to the tower and its stairs back, the key,
// the lever down to the cellar, the pear, the key from its slot onto the
// chest; then out through the menus. Each click is at the real position of
// what it aims at, made once the state it needs shows. Reports the frames
// worth a look in the replay ("checkpoints=", counted as the application
// manager counts them) and the game as it was left.
struct PlaythroughProbe : PhasedProbe {
    std::vector<std::uint64_t> checkpoints;
    MenuWalk menus;
};

constexpr const char* kPlaythroughPlayer = "MIRA VOSS";

void probePlaythroughRecord(void* user)
{
    auto* probe = static_cast<PlaythroughProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    Scene* menu = SceneManager::instance()->findById("SCN_menu");
    auto next = [probe](const char* reached, bool look = false) {
        probe->report << "reached=" << reached << "\n";
        if (look)
            probe->checkpoints.push_back(ApplicationManager::instance()->getFrameCount());
        ++probe->phase;
    };
    const bool settled = hudSettled();
    if (stopIfStuck(probe, 40000))
        return;
    switch (probe->phase) {
    case 0: // the menu, once everything is loaded
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            pressPlay(platform);
            next("menu", true);
        }
        break;
    case 1: // nobody chosen: the players' screen; the name, a key at a time
        if (profileScreenReady(scenes) && typeInto(platform, scenes, "profile_name", kPlaythroughPlayer)) {
            clickProfileItem(platform, scenes, "profile_create");
            next("typed", true);
        }
        break;
    case 2: // made and chosen: "Done" plays
        if (pa::PAProfileManager::instance()->getProfileCount() == 1 && itemText(scenes, "profile_name").empty() &&
            itemText(scenes, "profile_1") == kPlaythroughPlayer) {
            clickProfileItem(platform, scenes, "profile_done");
            next("created");
        }
        break;
    case 3: // the courtyard: its door to the tower
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && settled &&
            objectiveCount() == 2) {
            clickItem(platform, scenes, "tower_door");
            next("courtyard", true);
        }
        break;
    case 4: // the tower: its stairs lead back down
        if (sceneShown(scenes, "tower") && !sceneShown(scenes, "courtyard") && settled) {
            clickItem(platform, scenes, "tower_stairs");
            next("tower", true);
        }
        break;
    case 5: // back in the courtyard: the key
        if (sceneShown(scenes, "courtyard") && !sceneShown(scenes, "tower") && settled) {
            clickItem(platform, scenes, "key");
            next("courtyardAgain");
        }
        break;
    case 6: // the key is in its slot: the lever
        if (inventory->findEntry("key") != nullptr && settled) {
            clickItem(platform, scenes, "lever");
            next("key");
        }
        break;
    case 7: // the cellar: the pear
        if (sceneShown(scenes, "cellar") && !sceneShown(scenes, "courtyard") && settled && objectiveCount() == 3) {
            clickItem(platform, scenes, "pear");
            next("cellar", true);
        }
        break;
    case 8: // the pear is in the basket's slot: lift the key
        if (inventory->findEntry("fruit_basket") != nullptr && settled) {
            const Vector2 slot = inventory->getItemSlotPosition("key");
            click(platform, slot.x, slot.y);
            next("pear");
        }
        break;
    case 9: // the key rides the cursor: the chest
        if (inventory->getHeldItem() == scenes->findItem("key", false)) {
            clickItem(platform, scenes, "chest");
            next("keyHeld");
        }
        break;
    case 10: // the chest is open
        if (!scenes->findItem("chest", false)->isLocked() && !effects->isEffectPlaying("EffectPadlockHide", "chest") &&
            settled && !adventure->getGameActionManager()->isLayerBusy(0)) {
            reportGame(probe->report, adventure);
            next("chestOpen", true);
        }
        break;
    case 11: // out through the menus
        if (quitThroughTheMenus(probe->menus, platform, scenes))
            next("quit");
        break;
    default:
        break;
    }
}

std::string runPlaythroughRecord()
{
    return runProbed<PlaythroughProbe>(&probePlaythroughRecord, false, [](PlaythroughProbe& probe, Game* game) {
        probe.report << "checkpoints=";
        for (std::size_t i = 0; i < probe.checkpoints.size(); ++i)
            probe.report << (i > 0 ? " " : "") << probe.checkpoints[i];
        probe.report << "\nstate=" << game->getGameState() << "\nprobeQuit=" << probe.probeQuit << "\n";
    });
}

// The player's saved game as a run left it in the per-user folder, read
// back through the profile files alone (nothing runs): each player's name,
// then the inventory, the objectives, the current step and the rules of the
// full save, each one line of compact XML. Nothing in them is a time.
std::string runSavedGame()
{
    std::ostringstream report;
    ApplicationSettings settings;
    std::string save;
    if (!settings.load() || !settings.formUserFolders(&save, nullptr))
        return "error=no settings\n";
    ProfileManager* files = ProfileManager::instance();
    const std::string header = settings.buildNumber;
    if (!files->init(save.c_str(), "light_profile_", "medium_profile_", "heavy_profile_", &pa::createPAProfile,
                     header.c_str(), settings.crc))
        return "error=no save folder\n";
    files->loadAllProfiles();
    for (const auto& [id, base] : files->getProfiles()) {
        auto* profile = dynamic_cast<pa::PAProfile*>(files->getProfile(id));
        if (profile == nullptr)
            continue;
        report << "player=" << profile->getName() << "\n";
        const TiXmlElement* game =
            files->loadHeavyData(profile, "") ? profile->getHeavySaveGame() : nullptr;
        if (game == nullptr) {
            report << "fullSave=none\n";
            continue;
        }
        for (const char* section : {"inventory", "objectiveListManager", "stepManager", "ruleManager"})
            report << section << "=" << xmlCompactText(game->FirstChildElement(section)) << "\n";
    }
    return report.str();
}


// ---- the application's switches: focus loss, Escape and the close request ----------------

// The frame loop's clock for the switches scenario: time moves only by the
// loop's own waits, so a slow machine steps game time the same as a fast one;
// while the loop is paused the pause is recorded with the game time it came
// at, and the focus comes back as the player's return would.
class PauseClock final : public PlatformClock {
public:
    std::uint64_t milliseconds() override { return kStart + mSkipped; }
    void sleep(std::uint32_t ms) override
    {
        Platform_Impl* platform = Platform_Impl::instance();
        if (platform != nullptr && platform->boolState(Platform::kPaused)) {
            mPausedAt = platform->elapsedSeconds();
            ++mPauses;
            Game::instance()->onFocusGained();
            return;
        }
        mSkipped += mLoading ? 200 : ms;
    }
    bool mLoading = true;
    int mPauses = 0;
    float mPausedAt = -1.0f;

private:
    static constexpr std::uint64_t kStart = 1000;
    std::uint64_t mSkipped = 0;
};

struct SwitchesProbe : PhasedProbe {
    PauseClock clock;
    std::size_t row = 0;
    int pausesBefore = 0;
    float lostAt = 0.0f;
    bool continued = true; // "Play" waits for the main menu's row
    bool hudButtonClicked = false;
    bool hudMenuShown = false;
    bool escapeHoldPlayed = false;
};

bool sceneModal(pa::PASceneManager* scenes, const char* id)
{
    pa::PAScene* scene = scenes->getScene(id);
    return scene != nullptr && scene->peekEngineScene() != nullptr && scene->peekEngineScene()->isModal();
}

// The focus-loss table: the first row in the main menu, the others over the
// courtyard.
struct FocusRow {
    const char* name;
    bool armed;      // the escape check is enabled and at 1
    bool inGameMenu; // the in-game menu shows already
    bool canLoseFocus;
};

constexpr FocusRow kFocusRows[] = {
    {"mainMenu", false, false, true},      {"cannotLoseFocus", true, false, false}, {"armed", true, false, true},
    {"plain", false, false, true},         {"inGameMenuOpen", false, true, true},
};

void reportFocus(SwitchesProbe* probe, pa::PASceneManager* scenes, const char* when)
{
    const std::string row = std::string(kFocusRows[probe->row].name) + "." + when + ".";
    pa::PAItem* button = scenes->findItem("hud_button_menu", false);
    probe->report << row << "cursorScene=" << sceneShown(scenes, "scene_cursor_while_paused")
                  << sceneModal(scenes, "scene_cursor_while_paused") << "\n"
                  << row << "inGameMenu=" << sceneShown(scenes, "scene_menu_ingame")
                  << sceneModal(scenes, "scene_menu_ingame") << "\n"
                  << row << "menuButton=" << (button != nullptr && button->isEnabled()) << "\n"
                  << row << "saving=" << SavingManager::instance()->isSavingEnabled() << "\n"
                  << row << "soundPaused=" << SoundManager::instance()->isPaused() << "\n"
                  << row << "pauseEffect=" << ActionManager::instance()->hasCategory("EffectPauseGame") << "\n"
                  << row << "pauseItem=" << scenes->findItem("hud_pause_game", false)->getState() << "\n"
                  << row << "paused=" << Platform_Impl::instance()->boolState(Platform::kPaused) << "\n";
}

// Sets the row up and loses the focus; true when the pause effect runs.
bool loseFocus(SwitchesProbe* probe, pa::PASceneManager* scenes)
{
    const FocusRow& row = kFocusRows[probe->row];
    Game* game = Game::instance();
    scenes->findItem("hud_pause_game", false)->setState(0);
    if (row.inGameMenu) {
        pa::PAScene* menu = scenes->getScene("scene_menu_ingame");
        menu->setVisible(true);
        menu->setEnabled(true);
    }
    // Armed at once before the loss: the data's own answer to the 1 comes
    // in a later frame, so what shows now is the game's.
    pa::PAItem* check = scenes->findItem("menu_ingame_escape_check", false);
    check->setEnabled(true);
    if (row.armed)
        check->setState(1);
    game->setCanLoseFocus(row.canLoseFocus);
    SoundManager::instance()->setPaused(false);
    probe->lostAt = Platform_Impl::instance()->elapsedSeconds();
    probe->pausesBefore = probe->clock.mPauses;
    game->onFocusLost();
    reportFocus(probe, scenes, "lost");
    return ActionManager::instance()->hasCategory("EffectPauseGame");
}

// Back to the plain courtyard for the next row.
void clearFocusRow(pa::PASceneManager* scenes)
{
    pa::PAScene* menu = scenes->getScene("scene_menu_ingame");
    menu->setVisible(false);
    menu->setEnabled(false);
    menu->getEngineScene()->setModal(false);
    scenes->findItem("hud_button_menu", false)->setEnabled(true);
    scenes->findItem("menu_ingame_escape_check", false)->setState(0);
    Game::instance()->setCanLoseFocus(true);
}

// Escape by the switches, and a key that is not Escape.
struct EscapeRow {
    const char* name;
    bool ignoreRequest;
    bool ignoreEscape;
    int key;
};

constexpr EscapeRow kEscapeRows[] = {
    {"ignoreEscape", false, true, 27}, {"ignoreRequest", true, false, 27}, {"ignoreBoth", true, true, 27},
    {"otherKey", false, false, 13},    {"escape", false, false, 27},
};

void probeSwitches(void* user)
{
    auto* probe = static_cast<SwitchesProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders == 0)
        platform->setClock(&probe->clock);
    Played at;
    if (!playing(probe, &at))
        return;
    Scene* menu = shownMenu();
    if (menu != nullptr)
        probe->clock.mLoading = false;
    Game* game = Game::instance();
    pa::PASceneManager* scenes = at.scenes;
    pa::GameActionManager* actions = at.adventure->getGameActionManager();
    const bool quiet = !actions->isLayerBusy(0) && !actions->isLayerBusy(1) && !actions->isLayerBusy(2) &&
                       !EffectRegistry::instance()->isEffectPlaying("EffectObjectiveAppear", "") &&
                       !EffectRegistry::instance()->isEffectPlaying("EffectPickItem", "PickItem");
    auto next = [probe](const char* reached) {
        probe->report << "reached=" << reached << "\n";
        ++probe->phase;
    };
    switch (probe->phase) {
    case 0: // the main menu, before "Play": its row, then the game
        if (menu != nullptr && menu->isVisible() && scenes->isAllLoaded() && quiet) {
            probe->report << "ignoreEscapeInMenu=" << game->isIgnoreEscape() << "\n";
            writeScreenshot(at.platform, "-menu");
            loseFocus(probe, scenes);
            game->onFocusGained();
            reportFocus(probe, scenes, "gained");
            ++probe->row;
            probe->continued = false; // "Play" now
            next("menu");
        }
        break;
    case 1: // the courtyard, Escape given to the game by its data
        if (game->isAdventureShown() && sceneShown(scenes, "hud") && !game->isIgnoreEscape() && quiet) {
            probe->report << "saveBeforeQuitting=" << game->isSaveBeforeQuitting() << "\n";
            next("courtyard");
        }
        break;
    case 2: // a row of the focus table
        if (!quiet)
            break;
        if (probe->row == std::size(kFocusRows)) {
            probe->report << "reached=focusTable\n";
            probe->phase = 4;
            break;
        }
        if (!loseFocus(probe, scenes)) {
            game->onFocusGained();
            reportFocus(probe, scenes, "gained");
            clearFocusRow(scenes);
            ++probe->row;
        } else {
            probe->phase = 3;
        }
        break;
    case 3: // the pause came and the clock gave the focus back
        if (sceneShown(scenes, "scene_cursor_while_paused"))
            writeScreenshot(at.platform, "-paused");
        if (probe->clock.mPauses > probe->pausesBefore) {
            probe->report << kFocusRows[probe->row].name << ".pausedAfter="
                          << std::lround((probe->clock.mPausedAt - probe->lostAt) * 1000.0f) << "\n";
            reportFocus(probe, scenes, "gained");
            clearFocusRow(scenes);
            ++probe->row;
            probe->phase = 2;
        }
        break;
    case 4: { // the Escape table, then Escape opens the in-game menu through the data
        pa::PAItem* check = scenes->findItem("menu_ingame_escape_check", false);
        const auto press = [&](const char* name, int keyCode) {
            KeyPressEvent key;
            key.mKey = keyCode;
            Game::onKeyPress(game, &key);
            const auto* sprite = dynamic_cast<const Sprite*>(check->peekGraphicObject());
            probe->report << "escape." << name << "=" << check->getState() << ","
                          << (sprite != nullptr ? sprite->getFrame() : -1) << "\n";
        };
        constexpr const char* kHoldRun = "ProbeEscapeHold";
        if (!probe->escapeHoldPlayed) {
            for (const EscapeRow& row : kEscapeRows) {
                check->setState(0);
                check->setFrame(0);
                game->setIgnoreEscapeRequest(row.ignoreRequest);
                game->setIgnoreEscape(row.ignoreEscape);
                press(row.name, row.key);
            }
            game->setIgnoreEscapeRequest(false);
            game->setIgnoreEscape(false);
            check->setState(0);
            check->setFrame(0);
            // An effect that ignores Escape from its first node and is
            // stopped before its last one could clear that.
            EffectBuilder hold(kHoldRun);
            const std::uint32_t ignore =
                hold.addNode<ActionCallback>("ActionSetIgnoreEscapeRequest", "1");
            hold.chain(EffectBuilder::kRoot, ignore);
            const std::uint32_t wait = hold.addNode<ActionWait>(1000.0f);
            hold.chain(ignore, wait);
            hold.chain(wait, hold.addNode<ActionCallback>("ActionSetIgnoreEscapeRequest", "0"));
            ActionManager::instance()->schedule(hold.release(), kHoldRun, 2, true);
            probe->escapeHoldPlayed = true;
            break;
        }
        if (!game->isIgnoreEscapeRequest())
            break; // its first node runs in the coming frames
        press("heldByRun", 27);
        ActionManager::instance()->removeCategory(kHoldRun);
        press("afterRunStopped", 27);
        next("escapeTable");
        break;
    }
    case 5: // the data opened the in-game menu: "Resume"
        if (sceneShown(scenes, "scene_menu_ingame") && !actions->isLayerBusy(1)) {
            writeScreenshot(at.platform, "-ingame");
            probe->report << "menuByEscape=" << sceneModal(scenes, "scene_menu_ingame")
                          << scenes->findItem("hud_button_menu", false)->isEnabled() << "\n";
            clickButton(at.platform, "SCN_menu_ingame", "menu_ingame_resume");
            next("inGameMenu");
        }
        break;
    case 6: // resumed: the HUD's menu button opens the menu too, then the key into the inventory
        if (sceneShown(scenes, "scene_menu_ingame") && probe->hudButtonClicked && !probe->hudMenuShown &&
            !actions->isLayerBusy(1)) {
            probe->hudMenuShown = true;
            probe->report << "menuByButton=" << sceneModal(scenes, "scene_menu_ingame") << "\n";
            clickButton(at.platform, "SCN_menu_ingame", "menu_ingame_resume");
        } else if (!sceneShown(scenes, "scene_menu_ingame") && quiet) {
            if (!probe->hudButtonClicked) {
                probe->report << "resumedButton=" << scenes->findItem("hud_button_menu", false)->isEnabled() << "\n";
                clickButton(at.platform, "SCN_adv_hud", "hud_button_menu");
                probe->hudButtonClicked = true;
            } else if (probe->hudMenuShown) {
                clickItem(at.platform, scenes, "key");
                next("resumed");
            }
        }
        break;
    case 7: // lifted onto the cursor
        if (at.inventory->findEntry("key") != nullptr && quiet) {
            const Vector2 slot = at.inventory->getItemSlotPosition("key");
            click(at.platform, slot.x, slot.y);
            next("keyPicked");
        }
        break;
    case 8: // the close request, first ignored, then asking through the exit box
        if (at.inventory->getHeldItem() != nullptr) {
            pa::PAItem* exitBox = scenes->findItem("mbb_immediate_exit", false);
            game->setIgnoreEscapeRequest(true);
            game->onCloseRequest();
            probe->report << "closeIgnored=" << (at.inventory->getHeldItem() != nullptr) << exitBox->getState()
                          << game->getGameState() << "\n";
            game->setIgnoreEscapeRequest(false);
            // The close button comes as the window's and the program's request.
            game->onCloseRequest();
            game->onCloseRequest();
            probe->report << "closeAsks=" << (at.inventory->getHeldItem() != nullptr) << exitBox->getState()
                          << game->getGameState() << (at.inventory->findEntry("key") != nullptr) << "\n";
            probe->report << "keyFlyingBack="
                          << EffectRegistry::instance()->isEffectPlaying("EffectReleaseItemToInventory", "") << "\n";
            next("keyHeld");
        }
        break;
    case 9: { // the box asks; "No"
        GraphicObject* box = SceneManager::instance()->findObjectRecursive("FRM_exit");
        if (box != nullptr && box->isVisible() && box->getAlpha() >= 1.0f &&
            !EffectRegistry::instance()->isEffectPlaying("EffectReleaseItemToInventory", "")) {
            probe->report << "keyBack=" << (at.inventory->findEntry("key") != nullptr) << "\n";
            writeScreenshot(at.platform, "-exit");
            probe->report << "exitBoxOver=" << sceneShown(scenes, "courtyard") << sceneModal(scenes, "scene_menu_exit")
                          << "\n";
            clickButton(at.platform, "SCN_menu_exit", "FRM_exit_BUTTON_2");
            next("exitBox");
        }
        break;
    }
    case 10: // gone again, asked once; the close request once more, and "Yes"
        if (!sceneShown(scenes, "scene_menu_exit") && !actions->isLayerBusy(1)) {
            probe->report << "afterNo=" << scenes->findItem("mbb_immediate_exit", false)->getState()
                          << game->getGameState() << "\n";
            game->onCloseRequest();
            gConfirmingQuit = true;
            next("no");
        }
        break;
    default:
        break;
    }
    if (probe->renders > 40000 && !probe->probeQuit) {
        probe->report << "stuckAt=" << probe->phase << "\n";
        probe->probeQuit = true;
        quit();
    }
}

// ---- quitting with and without the save before it ------------------------------------------

// A given player's new game: the coin picked, then (with QOR_NO_SAVE set, as
// the data can ask) saving before quitting switched off, and the window's
// close request (the test's data has no exit box: it quits at once). The
// full save on disk just before the close is said first, by its hash.
struct QuitSaveProbe : PhasedProbe {
    bool continued = false;
};

std::string heavyHash()
{
    const char* home = std::getenv("XDG_DATA_HOME");
    std::ifstream in(std::filesystem::path(home != nullptr ? home : ".") / "Varnhold/Varnhold/save/heavy_profile_1.xml",
                     std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::to_string(text.size()) + ":" + std::to_string(std::hash<std::string>{}(text));
}

void probeQuitSave(void* user)
{
    auto* probe = static_cast<QuitSaveProbe*>(user);
    Played at;
    if (!playing(probe, &at))
        return;
    pa::GameActionManager* actions = at.adventure->getGameActionManager();
    const bool quiet = !actions->isLayerBusy(0) && !actions->isLayerBusy(2) &&
                       !EffectRegistry::instance()->isEffectPlaying("EffectObjectiveAppear", "") &&
                       !EffectRegistry::instance()->isEffectPlaying("EffectPickItem", "PickItem");
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && sceneShown(at.scenes, "hud") && quiet) {
            clickItem(at.platform, at.scenes, "coin");
            ++probe->phase;
        }
        break;
    case 1:
        if (at.inventory->findEntry("coin") != nullptr && quiet) {
            if (std::getenv("QOR_NO_SAVE") != nullptr)
                CallbackManager::instance()->callCallback("0", "ActionSetSaveBeforeQuitting");
            probe->report << "saveBeforeQuitting=" << Game::instance()->isSaveBeforeQuitting() << "\n";
            probe->report << "heavyBefore=" << heavyHash() << "\n";
            // The window's close button, as SDL sends it.
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            close.window.windowID =
                SDL_GetWindowID(static_cast<SDL_Window*>(at.platform->windowHandleState(Platform::kWindowHandle)));
            SDL_PushEvent(&close);
            ++probe->phase;
        }
        break;
    default:
        break;
    }
    if (probe->renders > 40000 && !probe->probeQuit) {
        probe->report << "stuckAt=" << probe->phase << "\n";
        probe->probeQuit = true;
        quit();
    }
}
} // namespace

// ---- the loading bar ---------------------------------------------------------------------

// Follows the loading screen every frame: while the loading mode is on, the
// bar shows the loader's counters (loaded / scenes, at most 1) and is drawn
// filled that far; "splash_finish" reaches 4 with the bar full and the mode
// off; the menu shows after it, never before.
struct LoadingBarProbe {
    int renders = 0;
    int loadingRenders = 0;
    int valueMismatches = 0;
    int pixelMismatches = 0;
    bool fell = false;
    bool menuEarly = false;
    bool shot = false;
    float last = 0.0f;
    int splashAt = -1;
    bool done = false;
    std::ostringstream report;
};

bool greenish(std::uint32_t argb)
{
    return channel(argb, 8) > 120 && channel(argb, 8) > channel(argb, 16) + 40;
}

void probeLoadingBar(void* user)
{
    auto* probe = static_cast<LoadingBarProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    if (probe->done)
        return;
    if (probe->renders > 20000) { // never handed over: report and stop
        probe->report << "menuShown=0\n";
        probe->done = true;
        quit();
        return;
    }
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAItem* barItem = scenes != nullptr ? scenes->findItem("loading_progress_bar", false) : nullptr;
    const pa::PAItem* finish = scenes != nullptr ? scenes->findItem("splash_finish", false) : nullptr;
    auto* bar = barItem != nullptr ? dynamic_cast<gui::BaseProgressBar*>(barItem->peekGraphicObject()) : nullptr;
    if (bar == nullptr || finish == nullptr) {
        probe->report << "loadingScreen=missing\n";
        probe->done = true;
        quit();
        return;
    }
    if (probe->renders == 1) // the data let the loader go in the first frame
        probe->report << "loaderRunning=" << !scenes->isLoaderPaused() << "\n";
    const Scene* menu = SceneManager::instance()->findById("SCN_menu");
    const bool menuShown = menu != nullptr && menu->isVisible();
    if (bar->getValue() < probe->last)
        probe->fell = true;
    probe->last = bar->getValue();
    if (ApplicationManager::instance()->isLoading()) {
        ++probe->loadingRenders;
        // The bar shows the loader's share as the frame's update read it:
        // k of n scenes, never more than are loaded now (the loader thread
        // may have gone on since).
        const float count = static_cast<float>(scenes->getSceneCount());
        const float shown = bar->getValue() * count;
        if (std::fabs(shown - std::round(shown)) > 1e-3f ||
            bar->getValue() > static_cast<float>(scenes->getLoadedCount()) / count + 1e-6f)
            ++probe->valueMismatches;
        // The bar spans x 272..752 at y 590, filled from the left as far as
        // its value: looked at 24 px in from each end (5 %), where the value
        // is clearly on one side of it.
        const float value = bar->getValue();
        const bool leftFilled = greenish(readLogicalPixel(platform, 296, 590));
        const bool rightFilled = greenish(readLogicalPixel(platform, 728, 590));
        if ((value > 0.07f && !leftFilled) || (value < 0.03f && leftFilled) || (value > 0.97f && !rightFilled) ||
            (value < 0.93f && rightFilled))
            ++probe->pixelMismatches;
        if (!probe->shot && bar->getValue() > 0.0f) {
            writeScreenshot(platform, "_bar");
            probe->shot = true;
        }
    }
    if (probe->splashAt < 0) {
        if (menuShown)
            probe->menuEarly = true;
        if (finish->getState() != 4)
            return;
        probe->splashAt = probe->renders;
        probe->report << "barAtSplash=" << bar->getValue() << "\n";
        probe->report << "loadingAtSplash=" << ApplicationManager::instance()->isLoading() << "\n";
        probe->report << "allLoadedAtSplash=" << scenes->isAllLoaded() << "\n";
    }
    if (!menuShown)
        return;
    writeScreenshot(platform, "_menu");
    probe->report << "menuShown=1\n";
    probe->report << "splashStill4=" << (finish->getState() == 4) << "\n";
    probe->report << "loadingAtMenu=" << ApplicationManager::instance()->isLoading() << "\n";
    probe->report << "loadingRenders=" << probe->loadingRenders << "\n";
    probe->report << "valueMismatches=" << probe->valueMismatches << "\n";
    probe->report << "pixelMismatches=" << probe->pixelMismatches << "\n";
    probe->report << "fell=" << probe->fell << "\n";
    probe->report << "menuEarly=" << probe->menuEarly << "\n";
    probe->done = true;
    quit();
}


// ---- a picked item's flight ------------------------------------------------------------------

// The coin is picked: its icon flies with its trail from where it lay into
// its slot and lands only on arrival; an amulet piece is picked and its slot
// highlighted; the coin is lifted and let go over empty ground, and flies
// back from the pointer; the bar scrolls a slot on and its frames sway.
// Game time moves by the loop's waits alone: the first frame of a flight is
// seen where it starts, however loaded the machine.
struct PickFlightProbe : PhasedProbe {
    StillClock clock;
    bool continued = false;
    bool shot = false;
    Vector2 iconStart;
    float peak = 0.0f;
};

void probePickFlight(void* user)
{
    auto* probe = static_cast<PickFlightProbe*>(user);
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 20000))
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    auto entry = [&](const char* id) { return at.inventory->findEntry(id); };
    auto object = [](const char* id) { return SceneManager::instance()->findObjectRecursive(id); };
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && sceneShown(at.scenes, "hud") && hudSettled()) {
            clickItem(at.platform, at.scenes, "coin");
            ++probe->phase;
        }
        break;
    case 1:
        if (GraphicObject* icon = object("icon_coin")) {
            auto* trail = dynamic_cast<ParticleEmitter*>(object("particle_coin"));
            probe->report << "iconScene=" << (icon->getScene() != nullptr ? icon->getScene()->getId() : "") << "\n";
            probe->report << "trail=" << (trail != nullptr ? trail->getEmitterName() : "") << "\n";
            probe->report << "trailEmitting=" << (trail != nullptr && trail->isEmitting()) << "\n";
            probe->report << "coinHidden=" << !at.scenes->findItem("coin", false)->getGraphicObject()->isVisible() << "\n";
            probe->report << "coinEntryAtStart=" << (entry("coin") != nullptr) << "\n";
            const auto* iconSprite = dynamic_cast<const Sprite*>(icon);
            const Sprite* coinSprite = at.scenes->findItem("coin", false)->getSprite();
            probe->report << "iconShowsTheCoin="
                          << (iconSprite != nullptr && coinSprite != nullptr &&
                              iconSprite->getFrame() == coinSprite->getFrame() &&
                              std::string(iconSprite->getSpriteId()) == coinSprite->getSpriteId())
                          << "\n";
            probe->iconStart = icon->getPosition();
            ++probe->phase;
        }
        break;
    case 2: {
        GraphicObject* icon = object("icon_coin");
        if (icon == nullptr) {
            probe->report << "iconGoneBeforeLanding=1\n";
            probe->phase = 3;
            break;
        }
        const Vector2 now = icon->getPosition();
        const float moved = std::hypot(now.x - probe->iconStart.x, now.y - probe->iconStart.y);
        if (!probe->shot && moved > 120.0f) {
            // Mid-flight: the icon shows where it is, and the coin is not in yet.
            probe->report << "midFlightEntry=" << (entry("coin") != nullptr) << "\n";
            probe->report << "midFlightIconInk="
                          << (readLogicalPixel(at.platform, now.x, now.y) != readLogicalPixel(at.platform, now.x, 20.0f))
                          << "\n";
            writeScreenshot(at.platform, "_flight");
            probe->shot = true;
        }
        if (entry("coin") != nullptr) {
            const Vector2 slot = at.inventory->getItemSlotPosition("coin");
            probe->report << "landedAtSlot=" << (std::hypot(now.x - slot.x, now.y - slot.y) < 1.0f) << "\n";
            probe->report << "flightShot=" << probe->shot << "\n";
            probe->shot = false;
            probe->phase = 3;
        }
        break;
    }
    case 3:
        if (!effects->isEffectPlaying("EffectPickItem", "PickItem")) {
            probe->report << "iconGone=" << (object("icon_coin") == nullptr) << "\n";
            probe->report << "trailGone=" << (object("particle_coin") == nullptr) << "\n";
            probe->report << "coinEntries=" << at.inventory->getEntries().count("coin") << "\n";
            clickItem(at.platform, at.scenes, "amulet_piece_1");
            ++probe->phase;
        }
        break;
    case 4:
        if (entry("amulet") != nullptr && hudSettled()) {
            CallbackManager::instance()->callCallback("1 0", "ActionHighlightSceneRelatedObjects");
            probe->report << "highlightPlaying=" << effects->isEffectPlaying("EffectInventoryItemHighlighted", "") << "\n";
            ++probe->phase;
        }
        break;
    case 5: {
        const Sprite* icon = entry("amulet")->icon;
        if (icon != nullptr)
            probe->peak = std::max(probe->peak, icon->getScaleX());
        if (!effects->isEffectPlaying("EffectInventoryItemHighlighted", "")) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f %.2f", probe->peak, icon != nullptr ? icon->getScaleX() : -1.0f);
            probe->report << "highlightPeakAndEnd=" << text << "\n";
            ++probe->phase;
        }
        break;
    }
    case 6:
        if (!effects->isEffectPlaying("EffectInventoryShift", "")) {
            const Vector2 slot = at.inventory->getItemSlotPosition("coin");
            click(at.platform, slot.x, slot.y);
            ++probe->phase;
        }
        break;
    case 7:
        if (at.inventory->getHeldItem() != nullptr) {
            probe->report << "held=" << at.inventory->getHeldItem()->getIdString() << "\n";
            at.scenes->findItem("black_box_wrong_use_logic", false)->setState(5);
            click(at.platform, 512, 100); // empty sky
            ++probe->phase;
        }
        break;
    case 8:
        if (effects->isEffectPlaying("EffectReleaseItemToInventory", "")) {
            const GraphicObject* icon = object("EffectReleaseItemToInventoryPrefix_coin");
            probe->report << "releaseIconAtPointer="
                          << (icon != nullptr && std::hypot(icon->getX() - 512.0f, icon->getY() - 100.0f) < 1.0f) << "\n";
            probe->report << "coinEntryDuringRelease=" << (entry("coin") != nullptr) << "\n";
            probe->report << "wrongUseState=" << at.scenes->findItem("black_box_wrong_use_logic", false)->getState()
                          << "\n";
            ++probe->phase;
        }
        break;
    case 9:
        if (!effects->isEffectPlaying("EffectReleaseItemToInventory", "")) {
            probe->report << "coinBack=" << (entry("coin") != nullptr) << "\n";
            probe->report << "releaseIconGone=" << (object("EffectReleaseItemToInventoryPrefix_coin") == nullptr)
                          << "\n";
            // The bar scrolls one slot on: its slot frames sway against the motion.
            probe->iconStart = at.inventory->mBoard->getPosition();
            at.inventory->shift(1, true);
            probe->peak = 0.0f;
            ++probe->phase;
        }
        break;
    case 10: {
        const GraphicObject* frame = object("iv_item0");
        const float turn = frame != nullptr ? frame->getRotation() : 0.0f;
        if (turn < probe->peak) {
            probe->peak = turn;
            if (turn < -0.35f && !probe->shot) {
                writeScreenshot(at.platform, "_sway");
                probe->shot = true;
            }
        }
        if (!effects->isEffectPlaying("EffectInventoryShift", "")) {
            const Vector2 board = at.inventory->mBoard->getPosition();
            char text[64];
            std::snprintf(text, sizeof text, "%.2f %.2f", probe->peak, turn);
            probe->report << "swayPeakAndEnd=" << text << "\n";
            std::snprintf(text, sizeof text, "%.1f", board.x - probe->iconStart.x);
            probe->report << "boardMoved=" << text << "\n";
            ++probe->phase;
            quit();
        }
        break;
    }
    default:
        break;
    }
}

// With QOR_PLAYER: an amulet piece is picked and the game quits while it
// flies (the quit saves); with QOR_PICK_CONTINUE too, the saved game is
// played on and the amulet's count read once nothing flies.
struct PickQuitProbe : PhasedProbe {
    bool continued = false;
};

void probePickQuit(void* user)
{
    auto* probe = static_cast<PickQuitProbe*>(user);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 40000))
        return;
    const bool ready = Game::instance()->isAdventureShown() && sceneShown(at.scenes, "hud") && hudSettled() &&
                       !at.adventure->getGameActionManager()->isLayerBusy(0);
    switch (probe->phase) {
    case 0:
        if (!ready)
            break;
        if (std::getenv("QOR_PICK_CONTINUE") != nullptr) {
            const pa::InventoryEntry* amulet = at.inventory->findEntry("amulet");
            probe->report << "amuletCount=" << (amulet != nullptr ? amulet->nr : -1) << "\n";
            probe->report << "pieceLocation=" << at.scenes->findItem("amulet_piece_1", false)->getLocationId()
                          << "\n";
            probe->phase = 2;
            quit();
        } else {
            clickItem(at.platform, at.scenes, "amulet_piece_1");
            ++probe->phase;
        }
        break;
    case 1:
        if (EffectRegistry::instance()->isEffectPlaying("EffectPickItem", "PickItem")) {
            probe->report << "amuletEntryAtQuit=" << (at.inventory->findEntry("amulet") != nullptr) << "\n";
            ++probe->phase;
            quit();
        }
        break;
    default:
        break;
    }
}

// ---- the chest's reward -----------------------------------------------------------------------

// The key opens the cellar's chest: the ring it holds shows over it and
// flies into the inventory, landing once. With QOR_REWARD_QUIT the game
// quits (and saves) while the ring flies; with QOR_REWARD_CONTINUE the saved
// game is played on and read once nothing flies.
struct ChestRewardProbe : PhasedProbe {
    bool continued = false;
    bool shot = false;
    int iconsSeen = 0;
    int landings = 0;
    bool entryBefore = false;
    const GraphicObject* lastIcon = nullptr;
    Vector2 iconStart;
};

void probeChestReward(void* user)
{
    auto* probe = static_cast<ChestRewardProbe*>(user);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 30000))
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    GraphicObject* icon = SceneManager::instance()->findObjectRecursive(kChestRewardIcon);
    const bool hasRing = at.inventory->findEntry("chest_ring") != nullptr;
    // Each landing: the ring's entry appears.
    if (hasRing && !probe->entryBefore)
        ++probe->landings;
    probe->entryBefore = hasRing;
    if (icon != nullptr && icon != probe->lastIcon)
        ++probe->iconsSeen;
    probe->lastIcon = icon;
    const bool ready = Game::instance()->isAdventureShown() && sceneShown(at.scenes, "hud") && hudSettled() &&
                       !at.adventure->getGameActionManager()->isLayerBusy(0);
    pa::PAItem* chest = at.scenes->findItem("chest", false);
    switch (probe->phase) {
    case 0:
        if (!ready)
            break;
        if (std::getenv("QOR_REWARD_CONTINUE") != nullptr) {
            probe->phase = 10;
            break;
        }
        if (objectiveCount() == 2) {
            clickItem(at.platform, at.scenes, "key");
            ++probe->phase;
        }
        break;
    case 1: // the key has landed: the lever, down to the cellar
        if (ready && at.inventory->findEntry("key") != nullptr) {
            clickItem(at.platform, at.scenes, "lever");
            ++probe->phase;
        }
        break;
    case 2: // the cellar, its objectives settled: the key from its slot
        if (ready && sceneShown(at.scenes, "cellar") && objectiveCount() == 3) {
            const Vector2 slot = at.inventory->getItemSlotPosition("key");
            click(at.platform, slot.x, slot.y);
            ++probe->phase;
        }
        break;
    case 3: // the key rides the cursor: the chest
        if (at.inventory->getHeldItem() == at.scenes->findItem("key", false)) {
            probe->report << "ringEntryBefore=" << hasRing << "\n";
            clickItem(at.platform, at.scenes, "chest");
            ++probe->phase;
        }
        break;
    case 4: // the ring shows over the open chest
        if (icon != nullptr) {
            probe->report << "chestOpen=" << !chest->isLocked() << "\n";
            probe->report << "flightPlaying=" << effects->isEffectCategoryPlaying(kChestRewardRun) << "\n";
            probe->report << "iconScene=" << (icon->getScene() != nullptr ? icon->getScene()->getId() : "") << "\n";
            probe->iconStart = icon->getPosition();
            char text[64];
            std::snprintf(text, sizeof text, "%.0f %.0f", probe->iconStart.x, probe->iconStart.y);
            probe->report << "iconStart=" << text << "\n";
            probe->report << "ringEntryAtStart=" << hasRing << "\n";
            ++probe->phase;
        }
        break;
    case 5: { // on its way
        if (icon == nullptr) {
            probe->report << "iconGoneBeforeFlight=1\n";
            probe->phase = 6;
            break;
        }
        const Vector2 now = icon->getPosition();
        if (std::hypot(now.x - probe->iconStart.x, now.y - probe->iconStart.y) > 60.0f) {
            probe->report << "midFlightEntry=" << hasRing << "\n";
            probe->report << "midFlightIconInk="
                          << (readLogicalPixel(at.platform, now.x, now.y) != readLogicalPixel(at.platform, now.x, 20.0f))
                          << "\n";
            writeScreenshot(at.platform, "_reward");
            if (std::getenv("QOR_REWARD_QUIT") != nullptr) {
                probe->report << "quitMidFlight=1\n";
                probe->phase = 20;
                quit();
                break;
            }
            ++probe->phase;
        }
        break;
    }
    case 6: // landed and the flight over
        if (!effects->isEffectCategoryPlaying(kChestRewardRun)) {
            writeScreenshot(at.platform, "_landed");
            probe->report << "iconGone=" << (icon == nullptr) << "\n";
            probe->report << "ringEntry=" << hasRing << "\n";
            probe->report << "landings=" << probe->landings << "\n";
            probe->report << "iconsSeen=" << probe->iconsSeen << "\n";
            probe->phase = 20;
            quit();
        }
        break;
    case 10: // the saved game, once nothing flies
        if (!effects->isEffectCategoryPlaying(kChestRewardRun) && !at.inventory->isLandingExpected("chest_ring")) {
            probe->report << "continuedScene=" << (sceneShown(at.scenes, "cellar") ? "cellar" : "other") << "\n";
            probe->report << "ringEntry=" << hasRing << "\n";
            probe->report << "ringEntries=" << at.inventory->getEntries().count("chest_ring") << "\n";
            probe->report << "chestOpen=" << !chest->isLocked() << "\n";
            probe->report << "iconsSeen=" << probe->iconsSeen << "\n";
            probe->report << "iconLeft=" << (icon != nullptr) << "\n";
            probe->phase = 20;
            quit();
        }
        break;
    default:
        break;
    }
}

// ---- the hint button, the black box and "show me where to use" ---------------------------

// Play; press the HUD's hint button: its particle flies to the notice board
// (the strongest hint) while the black box tells the hint's text, the
// button is spent and its bar fills with the recharge. Then pick the coin
// and press "Where?": one particle flies to the coin's slot, one to the well.
struct HintHudProbe {
    int renders = 0;
    int stage = 0;
    int waitFrom = 0;
    bool continued = false;
    std::uint32_t boxPixelBefore = 0;
    std::ostringstream report;
};

void probeHintHud(void* user)
{
    auto* probe = static_cast<HintHudProbe*>(user);
    Played at;
    if (!playing(probe, &at))
        return;
    Platform_Impl* platform = at.platform;
    pa::PAHintManager* hints = at.adventure->getHintManager();
    SceneManager* engine = SceneManager::instance();
    auto object = [&](const char* id) { return engine->findObjectRecursive(id); };
    auto near = [](const Vector2& a, const Vector2& b) { return std::fabs(a.x - b.x) < 1.0f && std::fabs(a.y - b.y) < 1.0f; };
    auto worldOf = [](const GraphicObject* o) { return o->localToWorld(o->getPosition().x, o->getPosition().y); };
    const int since = probe->renders - probe->waitFrom;
    auto next = [&] {
        ++probe->stage;
        probe->waitFrom = probe->renders;
    };
    switch (probe->stage) {
    case 0:
        // Once the HUD's opening effects are over: a click while the
        // objectives still fly in may fall on the moving HUD.
        if (Game::instance()->isAdventureShown() && hints != nullptr && hints->isRecharged() && hudSettled()) {
            auto* ready = dynamic_cast<ParticleEmitter*>(object("hud_PAR_hint_ready"));
            probe->report << "readyEmitting=" << (ready != nullptr && ready->isEmitting()) << "\n";
            probe->boxPixelBefore = readLogicalPixel(platform, 380, 150);
            click(platform, 940, 60); // the hint button
            next();
        } else if (since > 3000) {
            probe->report << "stuckAt=ready\n";
            quit();
        }
        break;
    case 1: {
        GraphicObject* flight = object("EffectHintShowPrefix_hud_PAR_hint");
        if (flight != nullptr) {
            auto* button = dynamic_cast<gui::Button*>(object("hud_hint_btn"));
            auto* ready = dynamic_cast<ParticleEmitter*>(object("hud_PAR_hint_ready"));
            probe->report << "flightScene=" << (flight->getScene() != nullptr ? flight->getScene()->getId() : "") << "\n";
            probe->report << "buttonState=" << (button != nullptr ? button->getState() : -1) << "\n";
            probe->report << "readyAfter=" << (ready != nullptr && ready->isEmitting()) << "\n";
            probe->report << "progressShown=" << object("hud_hint_progress")->isVisible() << "\n";
            next();
        } else if (since > 600) {
            probe->report << "stuckAt=flight\n";
            quit();
        }
        break;
    }
    case 2: {
        GraphicObject* flight = object("EffectHintShowPrefix_hud_PAR_hint");
        GraphicObject* box = object("HUD_BLK_BOX");
        const bool arrived = flight != nullptr && near(flight->getPosition(), worldOf(object("notice_board")));
        const bool boxUp = box != nullptr && box->isVisible() && (box->getColor() >> 24) == 0xFF;
        if (arrived && boxUp) {
            auto* flying = dynamic_cast<ParticleEmitter*>(flight);
            probe->report << "flightArrived=1\nflightEmitting=" << (flying != nullptr && flying->isEmitting()) << "\n";
            auto* text = dynamic_cast<Text*>(object("HUD_BLK_BOX_TEXT"));
            probe->report << "boxText=" << (text != nullptr ? text->getText() : "") << "\n";
            probe->report << "boxAt=" << box->getPosition().x << " " << box->getPosition().y << "\n";
            probe->report << "boxPixelChanged=" << (readLogicalPixel(platform, 380, 150) != probe->boxPixelBefore)
                          << "\n";
            probe->report << "hideBoxEnabled=" << at.scenes->findItem("hide_blk_box", false)->isEnabled() << "\n";
            probe->report << "soundWaveShown=" << at.scenes->findItem("hud_soundwave", false)->isVisible() << "\n";
            writeScreenshot(platform);
            next();
        } else if (since > 600) {
            probe->report << "stuckAt=arrival arrived=" << arrived << " boxUp=" << boxUp << "\n";
            quit();
        }
        break;
    }
    case 3: {
        // The flight ends by asking for its particle's removal; the bar fills.
        auto* bar = dynamic_cast<gui::BaseProgressBar*>(object("hud_hint_progress"));
        const bool gone = object("EffectHintShowPrefix_hud_PAR_hint") == nullptr;
        GraphicObject* box = object("HUD_BLK_BOX");
        if (gone && bar != nullptr && bar->getValue() > 0.05f && box != nullptr && !box->isVisible()) {
            probe->report << "flightRemoved=1\nprogressRising=1\nboxHidden=1\n";
            probe->report << "soundWaveHidden=" << !at.scenes->findItem("hud_soundwave", false)->isVisible() << "\n";
            clickItem(platform, at.scenes, "coin");
            next();
        } else if (since > 1200) {
            probe->report << "stuckAt=recharge gone=" << gone << "\n";
            quit();
        }
        break;
    }
    case 4:
        if (at.inventory->findEntry("coin") != nullptr && since > 2) {
            click(platform, 940, 120); // "Where?"
            next();
        } else if (since > 1200) {
            probe->report << "stuckAt=coin\n";
            quit();
        }
        break;
    case 5: {
        GraphicObject* toPlace = object("hintEffectShowMeWhereToUse_place");
        if (toPlace != nullptr && near(toPlace->getPosition(), worldOf(object("well")))) {
            probe->report << "placeArrived=1\n";
            auto* text = dynamic_cast<Text*>(object("HUD_BLK_BOX_TEXT"));
            probe->report << "whereText=" << (text != nullptr ? text->getText() : "") << "\n";
            GraphicObject* toSlot = object("hintEffectShowMeWhereToUse_inventory");
            const pa::InventoryEntry* coin = at.inventory->findEntry("coin");
            probe->report << "slotArrived="
                          << (toSlot != nullptr && coin != nullptr && coin->icon != nullptr &&
                              near(toSlot->getPosition(), worldOf(coin->icon)))
                          << "\n";
            writeScreenshot(platform, "_where");
            next();
        } else if (since > 600) {
            probe->report << "stuckAt=where\n";
            quit();
        }
        break;
    }
    default:
        if (since > 2)
            quit();
        break;
    }
}

// ---- message boxes and the reward box -----------------------------------------------------

// Clicks the notice board: its box shows after the HUD has slid down out of
// its way, and fades in; "Leave it" fades it out, parks it and slides the
// HUD back. Then down to the cellar, where the crate's first click shows
// the reward box with its coin handed to the overlay; "Take it" hides the
// box and plays the reward's flight. Each box is read back from the frame.
struct MsgBoxProbe {
    int renders = 0;
    int phase = 0;
    bool continued = false;
    bool seen = false;       // the phase's effect was seen playing
    float slidAt = -1.0f;    // the HUD's height at the first frame the box showed any alpha
    float alphaSliding = 0;  // the box's highest alpha while the HUD still slid
    std::uint32_t panelBefore = 0;
    std::uint32_t buttonBefore = 0;
    std::uint32_t coinBefore = 0;
    std::ostringstream report;
};

void probeMsgBox(void* user)
{
    auto* probe = static_cast<MsgBoxProbe*>(user);
    Played at;
    if (!playing(probe, &at))
        return;
    Platform_Impl* platform = at.platform;
    EffectRegistry* effects = EffectRegistry::instance();
    SceneManager* engine = SceneManager::instance();
    GraphicObject* menuButton = engine->findObject("hud_button_menu");
    GraphicObject* box = engine->findObject("FRM_msg");
    GraphicObject* reward = engine->findObject("MSG_BOX_REWARD");
    GraphicObject* overlay = engine->findObject("MSG_BOX_REWARD_TO_INVENTORY");
    const float hudY = menuButton != nullptr ? menuButton->getPosition().y : -1.0f;
    // Seen playing, then over: the phase's effect ran and ended.
    auto ran = [&](const char* name) {
        const bool now = effects->isEffectPlaying(name, "msgBoxEffect");
        probe->seen = probe->seen || now;
        if (!probe->seen || now)
            return false;
        probe->seen = false;
        return true;
    };
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && objectiveCount() == 2 && menuButton != nullptr && box != nullptr &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "")) {
            probe->report << "hudBefore=" << hudY << "\n";
            probe->panelBefore = readLogicalPixel(platform, 400, 300);
            probe->buttonBefore = readLogicalPixel(platform, 750, 30);
            click(platform, 330, 400); // the notice board
            ++probe->phase;
        }
        break;
    case 1:
        if (effects->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect")) {
            if (hudY < 186.0f)
                probe->alphaSliding = std::max(probe->alphaSliding, box->getAlpha());
            else if (probe->slidAt < 0.0f && box->getAlpha() > 0.0f)
                probe->slidAt = hudY;
        }
        if (ran("EffectMsgBoxShow")) {
            probe->report << "showAlphaWhileSliding=" << probe->alphaSliding << "\n";
            probe->report << "showHudWhenFading=" << probe->slidAt << "\n";
            probe->report << "shownAlpha=" << box->getAlpha() << "\n";
            probe->report << "shownVisible=" << box->isVisible() << "\n";
            probe->report << "shownHud=" << hudY << "\n";
            probe->report << "shownPanelChanged=" << differs(readLogicalPixel(platform, 400, 300), probe->panelBefore)
                          << "\n";
            probe->report << "shownButtonGone=" << differs(readLogicalPixel(platform, 750, 30), probe->buttonBefore)
                          << "\n";
            probe->report << "shownButtonBelow=" << !differs(readLogicalPixel(platform, 750, 180), probe->buttonBefore)
                          << "\n";
            writeScreenshot(platform, "-shown");
            click(platform, 604, 430); // "Leave it"
            ++probe->phase;
        }
        break;
    case 2:
        if (ran("EffectMsgBoxHide")) {
            const Vector2 parked = box->getPosition();
            probe->report << "hiddenVisible=" << box->isVisible() << "\n";
            probe->report << "hiddenEnabled=" << box->isEnabled() << "\n";
            probe->report << "hiddenAt=" << parked.x << " " << parked.y << "\n";
            probe->report << "hiddenHud=" << hudY << "\n";
            probe->report << "hiddenPanelBack=" << !differs(readLogicalPixel(platform, 400, 300), probe->panelBefore)
                          << "\n";
            probe->report << "hiddenButtonBack=" << !differs(readLogicalPixel(platform, 750, 30), probe->buttonBefore)
                          << "\n";
            click(platform, 560, 440); // the lever: down to the cellar
            ++probe->phase;
        }
        break;
    case 3: {
        pa::PAScene* cellar = at.scenes->getScene("cellar");
        if (cellar->getEngineScene()->isVisible() && objectiveCount() == 3 && reward != nullptr && overlay != nullptr &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "") &&
            !effects->isEffectPlaying("EffectObjectiveDisappear", "")) {
            probe->coinBefore = readLogicalPixel(platform, 512, 374);
            clickItem(platform, at.scenes, "crate");
            ++probe->phase;
        }
        break;
    }
    case 4:
        if (ran("EffectMsgBoxShowReward")) {
            auto* boxSprite = dynamic_cast<Sprite*>(engine->findObjectRecursive("MSG_BOX_REWARD_SPRITE"));
            auto* overlaySprite = dynamic_cast<Sprite*>(engine->findObjectRecursive("MSG_BOX_REWARD_TO_INVENTORY_SPRITE"));
            probe->report << "rewardAlpha=" << reward->getAlpha() << "\n";
            probe->report << "rewardHud=" << hudY << "\n";
            probe->report << "rewardPictureInBox=" << (boxSprite != nullptr && boxSprite->isVisible()) << "\n";
            probe->report << "overlayVisible=" << overlay->isVisible() << "\n";
            probe->report << "overlayAlpha=" << overlay->getAlpha() << "\n";
            probe->report << "overlayAtBox=" << (overlay->getPosition() == reward->getPosition()) << "\n";
            probe->report << "overlayTexture=" << (overlaySprite != nullptr ? overlaySprite->getTextureId() : "none")
                          << "\n";
            const std::uint32_t coin = readLogicalPixel(platform, 512, 374);
            probe->report << "coinPixel=" << hex(coin) << "\n";
            probe->report << "coinShown=" << differs(coin, probe->coinBefore) << "\n";
            writeScreenshot(platform, "-reward");
            click(platform, 512, 462); // "Take it"
            ++probe->phase;
        }
        break;
    case 5:
        if (ran("EffectMsgBoxHideReward")) {
            probe->report << "rewardHiddenVisible=" << reward->isVisible() << "\n";
            probe->report << "rewardHiddenHud=" << hudY << "\n";
            probe->report << "crateState=" << at.scenes->findItem("crate", false)->getState() << "\n";
            probe->report << "rewardFlight=" << effects->hasEffect("EffectRewardToInventory") << "\n";
            ++probe->phase;
        }
        break;
    case 6: // the flight, once a builder plays it, puts the coin in the inventory
        if (!effects->hasEffect("EffectRewardToInventory") || at.inventory->findEntry("crate_coin") != nullptr) {
            probe->report << "coinInInventory=" << (at.inventory->findEntry("crate_coin") != nullptr) << "\n";
            probe->report << "phase=" << probe->phase << "\n";
            ++probe->phase;
            quit();
        }
        break;
    default:
        break;
    }
}

// ---- the sample's scene transitions -------------------------------------------------------

// The courtyard's door cross-fades to the tower, the lever fades through
// black to the cellar, the cellar's stairs scroll back to the courtyard.
// Each transition's middle frame is read where both scenes (or the black)
// show; each target scene then answers a click.
// Game time moves by the loop's waits alone (see StillClock).
struct TransitionsProbe {
    StillClock clock;
    int renders = 0;
    int phase = 0;
    bool continued = false;
    bool seenMiddle = false;
    std::uint32_t courtyardHigh = 0; // (450, 100) and (450, 600) of the scenes
    std::uint32_t courtyardLow = 0;
    std::uint32_t cellarHigh = 0;
    std::uint32_t middle = 0;
    std::ostringstream report;
};

// Clear of items, HUD and bar in every scene: the sky and the floor.
constexpr float kHighX = 450.0f;
constexpr float kHighY = 100.0f;
constexpr float kLowY = 600.0f;

// Each channel of `mixed` lies between those of `a` and `b` and it is
// neither of them.
bool between(std::uint32_t mixed, std::uint32_t a, std::uint32_t b)
{
    if (!differs(mixed, a) || !differs(mixed, b))
        return false;
    for (int shift : {0, 8, 16}) {
        const int low = std::min(channel(a, shift), channel(b, shift));
        const int high = std::max(channel(a, shift), channel(b, shift));
        if (channel(mixed, shift) < low - 2 || channel(mixed, shift) > high + 2)
            return false;
    }
    return true;
}

bool isBlack(std::uint32_t pixel)
{
    return channel(pixel, 0) < 32 && channel(pixel, 8) < 32 && channel(pixel, 16) < 32;
}

void probeTransitions(void* user)
{
    auto* probe = static_cast<TransitionsProbe*>(user);
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!playing(probe, &at))
        return;
    if (probe->renders > 30000) {
        probe->report << "stuckAt=" << probe->phase << "\n";
        quit();
        return;
    }
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    EffectRegistry* effects = EffectRegistry::instance();
    auto running = [effects](const char* name) { return effects->isEffectPlaying(name, name); };
    auto takesInput = [scenes](const char* id) {
        pa::PAScene* scene = scenes->getScene(id);
        return scene != nullptr && scene->getEngineScene() != nullptr && scene->getEngineScene()->isEnabled();
    };
    Scene* courtyard = scenes->getScene("courtyard")->getEngineScene();
    switch (probe->phase) {
    case 0: // the courtyard, settled: its pixels, then the door
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && hudSettled() &&
            objectiveCount() == 2) {
            probe->courtyardHigh = readLogicalPixel(platform, kHighX, kHighY);
            probe->courtyardLow = readLogicalPixel(platform, kHighX, kLowY);
            clickItem(platform, scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 1: // the cross-fade: half-way both scenes show, mixed
        if (running("EffectSceneCrossFade") && !probe->seenMiddle && courtyard->getAlpha() <= 0.6f &&
            courtyard->getAlpha() >= 0.4f) {
            probe->seenMiddle = true;
            probe->middle = readLogicalPixel(platform, kHighX, kHighY);
            probe->report << "crossBothShown=" << (sceneShown(scenes, "courtyard") && sceneShown(scenes, "tower"))
                          << "\n";
            probe->report << "crossInputDuring=" << (takesInput("courtyard") || takesInput("tower")) << "\n";
            writeScreenshot(platform, "-cross");
        }
        if (probe->seenMiddle && !running("EffectSceneCrossFade")) {
            const std::uint32_t tower = readLogicalPixel(platform, kHighX, kHighY);
            probe->report << "crossMixed=" << between(probe->middle, probe->courtyardHigh, tower) << "\n";
            probe->report << "crossAfter=" << sceneShown(scenes, "tower") << !sceneShown(scenes, "courtyard")
                          << takesInput("tower") << courtyard->getAlpha() << "\n";
            probe->seenMiddle = false;
            clickItem(platform, scenes, "tower_stairs"); // the tower answers
            ++probe->phase;
        }
        break;
    case 2: // back in the courtyard: the lever
        if (sceneShown(scenes, "courtyard") && !sceneShown(scenes, "tower") && hudSettled()) {
            probe->report << "towerAnswered=1\n";
            clickItem(platform, scenes, "lever");
            ++probe->phase;
        }
        break;
    case 3: { // the fade through black: black at its middle, the scenes switched behind it
        GraphicObject* black = SceneManager::instance()->findObject("_black_fade");
        // The first frame after the switch: the overlay has only just begun to clear.
        if (black != nullptr && running("EffectSceneFadeBlack") && !probe->seenMiddle &&
            sceneShown(scenes, "cellar") && black->isVisible()) {
            probe->report << "blackAlpha=" << (black->getAlpha() >= 0.9f) << "\n";
            probe->seenMiddle = true;
            probe->report << "blackMiddle=" << isBlack(readLogicalPixel(platform, kHighX, kHighY))
                          << isBlack(readLogicalPixel(platform, kHighX, kLowY)) << "\n";
            writeScreenshot(platform, "-black");
        }
        if (probe->seenMiddle && !running("EffectSceneFadeBlack")) {
            probe->report << "blackAfter=" << sceneShown(scenes, "cellar") << !sceneShown(scenes, "courtyard")
                          << takesInput("cellar") << !black->isVisible() << "\n";
            probe->seenMiddle = false;
            ++probe->phase;
        }
        break;
    }
    case 4: // the cellar, settled: its pixel, then its stairs
        if (hudSettled()) {
            probe->cellarHigh = readLogicalPixel(platform, kHighX, kHighY);
            clickItem(platform, scenes, "cellar_stairs");
            ++probe->phase;
        }
        break;
    case 5: { // the scroll: at its middle the cellar above, the courtyard below
        Mask* mask = scenes->getScene("cellar")->getEngineScene()->getMask();
        if (running("EffectScrollTransition") && !probe->seenMiddle && mask != nullptr &&
            mask->getPosition().y <= 0.0f) {
            probe->seenMiddle = true;
            probe->report << "scrollMiddle=" << !differs(readLogicalPixel(platform, kHighX, kHighY), probe->cellarHigh)
                          << !differs(readLogicalPixel(platform, kHighX, kLowY), probe->courtyardLow) << "\n";
            writeScreenshot(platform, "-scroll");
        }
        if (probe->seenMiddle && !running("EffectScrollTransition")) {
            pa::PAScene* cellar = scenes->getScene("cellar");
            probe->report << "scrollAfter=" << sceneShown(scenes, "courtyard") << !sceneShown(scenes, "cellar")
                          << takesInput("courtyard") << (cellar->getEngineScene()->getMask() == nullptr) << "\n";
            clickItem(platform, scenes, "tower_door"); // the courtyard answers
            ++probe->phase;
        }
        break;
    }
    case 6:
        if (sceneShown(scenes, "tower") && !running("EffectSceneCrossFade")) {
            probe->report << "courtyardAnswered=1\n";
            probe->report << "phase=" << probe->phase << "\n";
            ++probe->phase;
            quit();
        }
        break;
    default:
        break;
    }
}

// ---- the notice's close-up ---------------------------------------------------------------

// "Read" on the notice board's question grows the notice's close-up out of
// the point clicked. A click on the lever while it grows meets the click
// blocker, one while it is open the modal close-up; its close button
// shrinks it back into the point and the courtyard answers the lever. As
// "closeup-save" the run leaves the open close-up for the main menu (the
// game is saved) and quits; "closeup-load" plays that game on and closes it.
std::string gCloseUpMode; // "", "save" or "load"

// Game time moves by the loop's waits alone: the frames read while the
// close-up grows and shrinks come at the same steps on a loaded machine.
struct CloseUpProbe : PhasedProbe {
    StillClock clock;
    bool continued = false;
    std::string mode = gCloseUpMode;
    Vector2 point; // where "Read" was clicked
    std::uint32_t sheetBefore = 0;
    std::uint32_t skyBefore = 0;
};

// On the sheet clear of its words, and the sky beside it.
constexpr float kSheetX = 320.0f;
constexpr float kSheetY = 470.0f;
constexpr float kSkyX = 150.0f;
constexpr float kSkyY = 470.0f;
// Towards the sheet's top right corner: on the sheet only once the close-up
// is (nearly) full size. And a place clear of all that for the pointer.
constexpr float kCornerX = 660.0f;
constexpr float kCornerY = 200.0f;
constexpr float kAsideX = 980.0f;
constexpr float kAsideY = 300.0f;

bool onSheet(std::uint32_t pixel)
{
    return luminance(pixel) > 0.5;
}

void probeCloseUp(void* user)
{
    auto* probe = static_cast<CloseUpProbe*>(user);
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 30000))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    EffectRegistry* effects = EffectRegistry::instance();
    auto running = [effects](const char* name) { return effects->isEffectPlaying(name, name); };
    pa::PAScene* closeUp = scenes->getScene("closeup_notice");
    Scene* engine = closeUp != nullptr ? closeUp->peekEngineScene() : nullptr;
    Camera* camera = engine != nullptr ? engine->getCamera("default camera") : nullptr;
    GraphicObject* blocker = SceneManager::instance()->findObject("_black_fade");
    GraphicObject* close = SceneManager::instance()->findObjectRecursive("_hudclose_closeup_notice");
    pa::PAItem* kept = scenes->findItem("_closeup_position_hide", false);
    pa::PAItem* lever = scenes->findItem("lever", false);
    if (camera == nullptr || blocker == nullptr || close == nullptr || kept == nullptr || lever == nullptr) {
        probe->report << "missing=1\n";
        quit();
        return;
    }
    const Vector2 button = close->localToWorld(close->getX(), close->getY());
    auto reportState = [&](const char* prefix) {
        probe->report << prefix << "Scene=" << engine->isVisible() << engine->isEnabled() << engine->isModal() << "\n";
        probe->report << prefix << "Blocker=" << blocker->isEnabled() << blocker->isVisible() << "\n";
        probe->report << prefix << "Lever=" << lever->getState() << "\n";
        probe->report << prefix << "Hotspot=" << camera->getHotspot().x * 1024.0f << " "
                      << camera->getHotspot().y * 768.0f << "\n";
        probe->report << prefix << "Position=" << camera->getPosition().x << " " << camera->getPosition().y << "\n";
        probe->report << prefix << "Scale=" << camera->getScale().x << "\n";
    };
    // A frame between full and small, the scene opaque: the sheet covers the
    // point it grows from or shrinks into, not yet (or no longer) its corner.
    auto midway = [&](const char* prefix) {
        if (engine->getAlpha() < 1.0f || camera->getScale().x > 0.9f || camera->getScale().x <= 0.1f)
            return false;
        probe->report << prefix << "SheetAtPoint=" << onSheet(readLogicalPixel(platform, probe->point.x, probe->point.y))
                      << "\n";
        probe->report << prefix << "SheetAtCorner=" << onSheet(readLogicalPixel(platform, kCornerX, kCornerY)) << "\n";
        return true;
    };
    switch (probe->phase) {
    case 0:
        if (probe->mode == "load") { // the saved game, its close-up open again
            if (Game::instance()->isAdventureShown() && engine->isVisible() && hudSettled()) {
                probe->point = Vector2(420.0f, 430.0f); // where the saving run clicked "Read"
                probe->report << "loadedKept=" << kept->getUserDataString() << "\n";
                reportState("loaded");
                writeScreenshot(platform, "-loaded");
                click(platform, button.x, button.y);
                probe->phase = 5;
            }
            break;
        }
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && hudSettled() &&
            objectiveCount() == 2) {
            probe->sheetBefore = readLogicalPixel(platform, kSheetX, kSheetY);
            probe->skyBefore = readLogicalPixel(platform, kSkyX, kSkyY);
            clickItem(platform, scenes, "notice_board");
            ++probe->phase;
        }
        break;
    case 1: { // the question: "Read"
        GraphicObject* read = SceneManager::instance()->findObjectRecursive("FRM_msg_BUTTON_1");
        if (read != nullptr && read->isVisible() && !effects->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect") &&
            at.adventure->getGameActionManager()->isLayerBusy(2)) {
            probe->point = read->localToWorld(read->getX(), read->getY());
            probe->report << "readAt=" << probe->point.x << " " << probe->point.y << "\n";
            click(platform, probe->point.x, probe->point.y);
            ++probe->phase;
        }
        break;
    }
    case 2: // growing about the point; a click on the lever meets the blocker
        if (running("EffectShowCloseUp")) {
            reportState("growing");
            clickItem(platform, scenes, "lever");
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, kAsideX, kAsideY);
            ++probe->phase;
        }
        break;
    case 3:
        if (running("EffectShowCloseUp") && midway("growing")) {
            writeScreenshot(platform, "-growing");
            ++probe->phase;
        }
        break;
    case 4: // open: the notice readable, the courtyard dimmed under it
        if (!running("EffectShowCloseUp")) {
            reportState("open");
            probe->report << "openEscapeIgnored=" << Game::instance()->isIgnoreEscapeRequest() << "\n";
            probe->report << "openKept=" << kept->getUserDataString() << "\n";
            probe->report << "openButtonAlpha=" << close->getAlpha() << "\n";
            for (const char* id : {"closeup_notice_title", "closeup_notice_text", "closeup_notice_sign"}) {
                auto* text = dynamic_cast<Text*>(engine->findObject(id));
                probe->report << id << "="
                              << std::regex_replace(text != nullptr ? text->getText() : "", std::regex("\n"), " ")
                              << "\n";
            }
            probe->report << "openSheet=" << onSheet(readLogicalPixel(platform, kSheetX, kSheetY))
                          << onSheet(readLogicalPixel(platform, kCornerX, kCornerY)) << "\n";
            probe->report << "openSkyDimmed="
                          << (luminance(readLogicalPixel(platform, kSkyX, kSkyY)) < luminance(probe->skyBefore) * 0.6)
                          << "\n";
            writeScreenshot(platform, "-open");
            if (probe->mode == "save") {
                leaveForMenu(platform);
                probe->phase = 10;
                break;
            }
            clickItem(platform, scenes, "lever"); // the modal close-up takes it
            click(platform, button.x, button.y);
            ++probe->phase;
        }
        break;
    case 5: // shrinking into the point; the lever's click meets the blocker again
        if (running("EffectHideCloseUp")) {
            reportState("shrinking");
            clickItem(platform, scenes, "lever");
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, kAsideX, kAsideY);
            ++probe->phase;
        }
        break;
    case 6:
        if (running("EffectHideCloseUp") && midway("shrinking")) {
            writeScreenshot(platform, "-shrinking");
            ++probe->phase;
        }
        break;
    case 7: // closed: the courtyard as it was, and it answers
        if (!running("EffectHideCloseUp")) {
            reportState("closed");
            probe->report << "closedEscapeIgnored=" << Game::instance()->isIgnoreEscapeRequest() << "\n";
            if (probe->mode != "load")
                probe->report << "closedPictureBack="
                              << !differs(readLogicalPixel(platform, kSheetX, kSheetY), probe->sheetBefore)
                              << !differs(readLogicalPixel(platform, kSkyX, kSkyY), probe->skyBefore) << "\n";
            clickItem(platform, scenes, "lever");
            ++probe->phase;
        }
        break;
    case 8:
        if (lever->getState() == 1) {
            probe->report << "courtyardAnswered=1\n";
            probe->report << "phase=" << probe->phase << "\n";
            ++probe->phase;
            quit();
        }
        break;
    case 10: // left for the main menu, which saved the game
        if (!Game::instance()->isAdventureShown() && shownMenu() != nullptr) {
            probe->report << "savedOpen=1\n";
            probe->report << "phase=" << probe->phase << "\n";
            ++probe->phase;
            quit();
        }
        break;
    default:
        break;
    }
}

std::string runCloseUp(const std::string& mode)
{
    gCloseUpMode = mode;
    return runProbed<CloseUpProbe>(&probeCloseUp);
}

// ---- the tower's timed candle and the video of the way down -------------------------

// Up to the tower by its door; the candle lit by a click goes out by itself
// once its timer has run (its state back to 0, its picture with it); the
// stairs play the video of the way down over the tower, which swallows a
// click meanwhile, and end in the courtyard, which answers; up again, the
// next way down plays the video from its start.
// Game time moves by the loop's waits alone: a loaded machine drops no
// frame of the video.
struct TimedProbe {
    StillClock clock;
    int renders = 0;
    int phase = 0;
    int seenAt = -1;
    std::int64_t firstLast = -1; // the last frame the first way showed
    std::int64_t secondFirst = -1;
    bool continued = false;
    std::uint32_t courtyardHigh = 0;
    std::uint32_t towerMiddle = 0;
    std::vector<std::uint32_t> candleOut;
    std::ostringstream report;
};

constexpr float kCandleX = 700.0f;
constexpr float kCandleY = 556.0f;
// On the stair of the video, clear of the HUD and of the tower's items.
constexpr float kStairX = 512.0f;
constexpr float kStairY = 330.0f;

void probeTimed(void* user)
{
    auto* probe = static_cast<TimedProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders++ == 0)
        platform->setClock(&probe->clock);
    playFromMenu(platform, &probe->continued);
    if (probe->renders > 2000000) { // far beyond the run's few seconds of game time
        probe->report << "stuckAt=" << probe->phase << "\n";
        quit();
        return;
    }
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr || !Game::instance()->isAdventureShown())
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    auto takesInput = [scenes](const char* id) {
        pa::PAScene* scene = scenes->getScene(id);
        return scene != nullptr && scene->getEngineScene() != nullptr && scene->getEngineScene()->isEnabled();
    };
    pa::PAItem* candle = scenes->findItem("candle", false);
    pa::PAItem* way = scenes->findItem("tower_way", false);
    auto* video = dynamic_cast<VideoObject*>(SceneManager::instance()->findObjectRecursive("tower_way_1_2"));
    if (candle == nullptr || way == nullptr || video == nullptr) {
        probe->report << "missing=" << (candle == nullptr) << (way == nullptr) << (video == nullptr) << "\n";
        quit();
        return;
    }
    const bool timer = effects->isEffectPlaying("EffectWaitAndSetState", "candle");
    const bool walking = effects->isEffectPlaying("EffectSceneChangeVideo", "tower_way");
    auto towerReached = [&] {
        return sceneShown(scenes, "tower") && !sceneShown(scenes, "courtyard") && takesInput("tower") &&
               !effects->isEffectPlaying("EffectSceneCrossFade", "EffectSceneCrossFade") && hudSettled();
    };
    switch (probe->phase) {
    case 0:
        if (sceneShown(scenes, "courtyard") && hudSettled() && objectiveCount() == 2) {
            probe->courtyardHigh = readLogicalPixel(platform, kStairX, kStairY);
            clickItem(platform, scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 1: // the tower: the candle is out; light it
        if (towerReached()) {
            probe->towerMiddle = readLogicalPixel(platform, kStairX, kStairY);
            probe->candleOut = readBox(platform, kCandleX, kCandleY);
            probe->report << "candleBefore=" << candle->getState() << "," << candle->getSprite()->getFrame() << "\n";
            clickItem(platform, scenes, "candle");
            // The pointer leaves, so the candle's box is read without it.
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 450.0f, 100.0f);
            ++probe->phase;
        }
        break;
    case 2: // lit, its timer running; read once the lit candle is drawn
        if (candle->getState() != 1)
            break;
        if (probe->seenAt < 0)
            probe->seenAt = probe->renders;
        if (probe->renders < probe->seenAt + 2)
            break;
        probe->report << "candleLit=" << candle->getSprite()->getFrame() << "," << timer << ","
                      << (clearlyDifferent(readBox(platform, kCandleX, kCandleY), probe->candleOut) > 40) << "\n";
        writeScreenshot(platform, "-candle");
        probe->seenAt = -1;
        ++probe->phase;
        break;
    case 3: // the timer lands: out again, drawn as at first
        if (candle->getState() != 0)
            break;
        if (probe->seenAt < 0)
            probe->seenAt = probe->renders;
        if (probe->renders < probe->seenAt + 2)
            break;
        probe->report << "candleOutAgain=" << candle->getSprite()->getFrame() << "," << timer << ","
                      << clearlyDifferent(readBox(platform, kCandleX, kCandleY), probe->candleOut) << "\n";
        probe->seenAt = -1;
        clickItem(platform, scenes, "tower_stairs");
        ++probe->phase;
        break;
    case 4: // the way down plays over the tower; a click on the candle is swallowed
        if (walking && video->getState() == VideoObject::STATE_PLAYING && video->getShownFrameNumber() >= 24) {
            const std::uint32_t stair = readLogicalPixel(platform, kStairX, kStairY);
            probe->report << "videoMiddle=" << video->isVisible() << sceneShown(scenes, "tower")
                          << differs(stair, probe->towerMiddle) << differs(stair, probe->courtyardHigh) << "\n";
            writeScreenshot(platform, "-video");
            clickItem(platform, scenes, "candle");
            ++probe->phase;
        }
        break;
    case 5: // at the foot: the courtyard, taking input again
        if (!walking && sceneShown(scenes, "courtyard") && hudSettled()) {
            probe->report << "videoAfter=" << !sceneShown(scenes, "tower") << takesInput("courtyard")
                          << !video->isVisible() << (video->getState() == VideoObject::STATE_STOPPED) << "\n";
            probe->report << "stage=" << way->getState() << "\n";
            probe->report << "candleClickSwallowed=" << (candle->getState() == 0 && !timer) << "\n";
            probe->report << "courtyardPixel=" << !differs(readLogicalPixel(platform, kStairX, kStairY),
                                                           probe->courtyardHigh)
                          << "\n";
            clickItem(platform, scenes, "tower_door"); // the courtyard answers
            ++probe->phase;
        }
        break;
    case 6: // up again: the way starts over from the top
        if (towerReached()) {
            probe->report << "stageAgain=" << way->getState() << "\n";
            probe->firstLast = video->getShownFrameNumber();
            clickItem(platform, scenes, "tower_stairs");
            ++probe->phase;
        }
        break;
    case 7: // the second way down shows the clip from its start: the first
            // frame it shows after the last one of the first way
        if (walking && probe->secondFirst < 0 && video->getShownFrameNumber() != probe->firstLast)
            probe->secondFirst = video->getShownFrameNumber();
        if (walking)
            probe->seenAt = probe->renders;
        if (probe->seenAt >= 0 && !walking) {
            probe->report << "secondFirstFrame=" << probe->secondFirst << "\n";
            probe->report << "phase=" << probe->phase << "\n";
            ++probe->phase;
            quit();
        }
        break;
    default:
        break;
    }
}

// ---- one clear a frame ----------------------------------------------------------------

// The screen's clears in each of the first 30 frames (the loading scene's):
// the frame's render must not clear again what beginning the scene cleared.
struct ClearsProbe {
    int renders = 0;
    int fewest = 1000;
    int most = 0;
    std::ostringstream report;
};

void probeClears(void* user)
{
    auto* probe = static_cast<ClearsProbe*>(user);
    const int clears = Platform_Impl::instance()->screenClearCount();
    probe->fewest = std::min(probe->fewest, clears);
    probe->most = std::max(probe->most, clears);
    if (++probe->renders == 30) {
        probe->report << "renders=" << probe->renders << "\nfewestClears=" << probe->fewest
                      << "\nmostClears=" << probe->most << "\n";
        quit();
    }
}

// ---- the first step at once ------------------------------------------------------------

struct FirstStepProbe {
    StillClock clock;
    int renders = 0;
    std::ostringstream report;
};

void probeFirstStep(void* user)
{
    auto* probe = static_cast<FirstStepProbe*>(user);
    if (++probe->renders == 1) {
        probe->report << "sleepsBeforeFirstFrame=" << probe->clock.sleeps << "\n";
        quit();
    }
}

// The loop's first step and the loading scene's first frame come at once
// after start-up, not a step after the window opened.
std::string runFirstStep()
{
    FirstStepProbe probe;
    Game* game = Game::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    Platform_Impl::instance()->setClock(&probe.clock);
    manager->setRenderObserver(&probeFirstStep, &probe);
    manager->run(game);
    if (Platform_Impl* platform = Platform_Impl::instance())
        platform->setClock(nullptr);
    probe.report << "renders=" << probe.renders << "\n";
    delete game;
    delete manager;
    PhysicManager::destroyInstance(); // last, as the game's entry point does
    return probe.report.str();
}

// ---- the splash pictures, the tutorial box and the main menu's exit ---------------------

// The splash after loading: the first picture comes in full, then the
// second replaces it; a click during the second puts the splash away and
// the main menu shows. The menu never shows before that.
struct SplashProbe : PhasedProbe {
    bool menuBeforeClick = false;
};

void probeSplash(void* user)
{
    auto* probe = static_cast<SplashProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    if (stopIfStuck(probe, 40000))
        return;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr)
        return;
    SceneManager* engine = SceneManager::instance();
    const GraphicObject* first = engine->findObjectRecursive("splash_1");
    const GraphicObject* second = engine->findObjectRecursive("splash_2");
    const bool menu = sceneShown(scenes, "scene_menu_main");
    EffectRegistry* effects = EffectRegistry::instance();
    switch (probe->phase) {
    case 0: // the first picture in full
        probe->menuBeforeClick = probe->menuBeforeClick || menu;
        if (sceneShown(scenes, "scene_splash") && first != nullptr && first->getAlpha() >= 1.0f) {
            probe->report << "splashShown=1\nsecondAlphaWithFirst=" << second->getAlpha() << "\n";
            writeScreenshot(platform, "-first");
            ++probe->phase;
        }
        break;
    case 1: // then the second, the first gone
        probe->menuBeforeClick = probe->menuBeforeClick || menu;
        if (second != nullptr && second->getAlpha() >= 1.0f) {
            probe->report << "firstAlphaWithSecond=" << first->getAlpha() << "\n";
            probe->report << "splashPlayingBeforeClick=" << effects->isEffectPlaying("EffectSplashScreen", "splash_1")
                          << "\n";
            writeScreenshot(platform, "-second");
            click(platform, 512.0f, 384.0f);
            ++probe->phase;
        }
        break;
    case 2: // the click: the menu
        if (menu) {
            probe->report << "menuBeforeClick=" << probe->menuBeforeClick << "\n";
            probe->report << "menuAfterClick=1\nsplashHidden=" << !sceneShown(scenes, "scene_splash") << "\n";
            probe->report << "splashPlayingAfterClick=" << effects->isEffectPlaying("EffectSplashScreen", "splash_1")
                          << "\n";
            probe->report << "splashItemEnabled=" << scenes->findItem("splash_1", false)->isEnabled() << "\n";
            ++probe->phase;
            quit();
        }
        break;
    default: break;
    }
}

std::string runSplash()
{
    gWatchingSplash = true;
    return runProbed<SplashProbe>(&probeSplash);
}

// The courtyard's tutorial box. With "first" the player's first visit:
// the box comes in while the camera zooms towards the tower's door, a click
// on the door only puts the box away (the courtyard stays), the sparkle goes
// out and the camera comes back; then the game is left through the menus so
// that the player's profile is written. Otherwise a later run of the same
// player: the courtyard settles without the box.
bool gTutorialFirstVisit = true;

struct TutorialProbe : PhasedProbe {
    bool continued = false;
    bool boxSeen = false;
    MenuWalk walk;
};

void probeTutorial(void* user)
{
    auto* probe = static_cast<TutorialProbe*>(user);
    Played at;
    if (!playing(probe, &at))
        return;
    if (stopIfStuck(probe, 40000))
        return;
    SceneManager* engine = SceneManager::instance();
    EffectRegistry* effects = EffectRegistry::instance();
    GraphicObject* box = engine->findObject("MSG_TUTORIAL");
    GraphicObject* door = engine->findObject("tower_door");
    Scene* courtyard = door != nullptr ? door->getScene() : nullptr;
    Camera* camera = courtyard != nullptr ? courtyard->getCamera("default camera") : nullptr;
    if (box == nullptr || camera == nullptr)
        return;
    const bool inCourtyard = Game::instance()->isAdventureShown() && sceneShown(at.scenes, "courtyard");
    probe->boxSeen = probe->boxSeen || box->isVisible();
    pa::PAItem* seen = at.scenes->findItem("tut_seen", false);
    switch (probe->phase) {
    case 0:
        if (!gTutorialFirstVisit) { // a later visit: the courtyard settles, its objectives in
            if (inCourtyard && objectiveCount() == 2 && hudSettled() && seen->getState() == 1 &&
                !at.adventure->getGameActionManager()->isLayerBusy(1)) {
                probe->report << "tutorialShown=" << probe->boxSeen << "\n";
                probe->report << "cameraScale=" << camera->getScaleX() << "\n";
                probe->phase = 9;
                quit();
            }
            break;
        }
        if (inCourtyard && box->isVisible() && !effects->isEffectPlaying("EffectMsgBoxTutorialShow", "msgBoxEffect")) {
            auto* sparkle = dynamic_cast<ParticleEmitter*>(engine->findObject("tut_sparkle"));
            probe->report << "tutorialShown=1\nboxAlpha=" << box->getAlpha() << "\n";
            probe->report << "boxAt=" << box->getPosition().x << "," << box->getPosition().y << "\n";
            probe->report << "cameraScale=" << camera->getScaleX() << "\n";
            auto* picture = dynamic_cast<Sprite*>(engine->findObjectRecursive("MSG_TUTORIAL_SPRITE"));
            probe->report << "picture=" << (picture != nullptr && picture->isVisible()) << ","
                          << (picture != nullptr ? picture->getAlpha() : -1.0f) << ","
                          << (picture != nullptr ? picture->getTextureId() : "") << "\n";
            probe->report << "sparkleEmitting=" << (sparkle != nullptr && sparkle->isEmitting()) << "\n";
            writeScreenshot(at.platform, "-tutorial");
            // A click on the door, where it shows in the zoomed view.
            const Vector2 onScreen = (door->getPosition() - camera->getPosition()) * camera->getScaleX();
            click(at.platform, onScreen.x, onScreen.y);
            ++probe->phase;
        }
        break;
    case 1: // the box away, the camera back
        if (!box->isVisible() && !effects->isEffectPlaying("EffectMsgBoxTutorialHideByClick", "msgBoxEffect") &&
            !effects->isEffectPlaying("EffectZoomCamera", "tower_door") && camera->getScaleX() == 1.0f) {
            auto* sparkle = dynamic_cast<ParticleEmitter*>(engine->findObject("tut_sparkle"));
            probe->report << "hiddenCamera=" << camera->getPosition().x << "," << camera->getPosition().y << ","
                          << camera->getScaleX() << "\n";
            probe->report << "courtyardAfterClick=" << sceneShown(at.scenes, "courtyard")
                          << "\ntowerAfterClick=" << sceneShown(at.scenes, "tower") << "\n";
            probe->report << "sparkleAfter=" << (sparkle != nullptr && sparkle->isEmitting()) << ","
                          << (sparkle != nullptr && sparkle->isVisible()) << "\n";
            writeScreenshot(at.platform, "-after");
            ++probe->phase;
        }
        break;
    case 2: // out through the menus: the game and the profile are written
        if (hudSettled() && quitThroughTheMenus(probe->walk, at.platform, at.scenes))
            ++probe->phase;
        break;
    default: break;
    }
}

std::string runTutorial(bool first)
{
    gWatchingTutorial = true;
    gTutorialFirstVisit = first;
    return runProbed<TutorialProbe>(&probeTutorial);
}

// The main menu's "Quit" and "Yes": the menu's exit sequence clears it away
// (the buttons' frame slides off, the title fades, the menu's item is
// disabled at its end) and then the game ends by itself.
struct MenuExitProbe : PhasedProbe {
    float buttonsX = 0.0f;
    float maxShift = 0.0f;
    bool sequenceSeen = false;
};

void probeMenuExit(void* user)
{
    auto* probe = static_cast<MenuExitProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    if (stopIfStuck(probe, 40000))
        return;
    Scene* menu = shownMenu();
    GraphicObject* buttons = menu != nullptr ? menu->findObject("menu_main_buttons_back") : nullptr;
    if (buttons == nullptr)
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool playingExit = effects->isEffectPlaying("EffectHideMainMenu", "menu_main_menu_enabled");
    probe->sequenceSeen = probe->sequenceSeen || playingExit;
    probe->maxShift = std::max(probe->maxShift, buttons->getPosition().x - probe->buttonsX);
    switch (probe->phase) {
    case 0:
        probe->buttonsX = buttons->getPosition().x;
        quitFromMenu(platform);
        ++probe->phase;
        break;
    case 1:
        if (playingExit && buttons->getPosition().x - probe->buttonsX >= 500.0f) {
            writeScreenshot(platform, "-leaving");
            ++probe->phase;
        }
        break;
    case 2: {
        const GraphicObject* text = menu->findObject("menu_main_text_mockup");
        if (playingExit && text != nullptr && text->getAlpha() <= 0.5f) {
            writeScreenshot(platform, "-zoomed");
            ++probe->phase;
        }
        break;
    }
    default: break;
    }
}

std::string runMenuExit()
{
    return runProbed<MenuExitProbe>(&probeMenuExit, true, [](MenuExitProbe& probe, Game* game) {
        pa::PAManager* adventure = pa::PAManager::peekInstance();
        pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
        const pa::PAItem* enabled = scenes != nullptr ? scenes->findItem("menu_main_menu_enabled", false) : nullptr;
        const GraphicObject* logo = SceneManager::instance()->findObjectRecursive("menu_main_logo");
        const GraphicObject* buttons = SceneManager::instance()->findObjectRecursive("menu_main_buttons_back");
        probe.report << "sequenceSeen=" << probe.sequenceSeen << "\nbuttonsFrom=" << probe.buttonsX << "\nbuttonsShift="
                     << (buttons != nullptr ? buttons->getPosition().x - probe.buttonsX : 0.0f) << "\n";
        probe.report << "menuItemEnabled=" << (enabled == nullptr || enabled->isEnabled()) << "\n";
        probe.report << "logoAlpha=" << (logo != nullptr ? logo->getAlpha() : -1.0f) << "\n";
        probe.report << "state=" << game->getGameState() << "\nprobeQuit=" << probe.probeQuit << "\n";
    });
}

// ---- the puzzle gallery -------------------------------------------------------------

GraphicObject* itemObject(pa::PASceneManager* scenes, const char* id);

// The board an item of the page shows, if it shows one of that kind.
template <typename Board>
Board* itemBoard(pa::PASceneManager* scenes, const char* id)
{
    return dynamic_cast<Board*>(itemObject(scenes, id));
}

// "Puzzles" on the main menu opens the gallery over a hidden menu; its
// lights-out board is solved by two clicks, put back by "Reset" and solved by
// "Skip"; "Back" returns. On a second visit the "Next" buttons walk every
// page and round to the first, one more "Next", then Escape returns.
struct PuzzlesProbe {
    enum Phase { Menu, Opened, Lamp, Solved, Reset, Skipped, BackClicked, Reopened, Paging, Escaped, Finished };
    int renders = 0;
    int phaseRenders = 0; // a fail-safe: a phase that never ends is reported
    Phase phase = Menu;
    bool clicked = false;
    int pageClicks = 0;
    std::string pagesSeen;
    std::ostringstream report;
};

// The ids of the gallery's pages shown now, blank-separated.
std::string shownPuzzlePages(pa::PASceneManager* scenes)
{
    std::string shown;
    for (const char* page : MenuFlow::kPuzzlesPages)
        if (sceneShown(scenes, page))
            appendWord(shown, page);
    return shown;
}

// Where a walk into the puzzle gallery has got: the menu's "Puzzles" clicked,
// and the page whose "Next" was clicked last.
struct GalleryWalk {
    bool menuClicked = false;
    int nextClickedOn = -1;
};

// From the main menu into the puzzle gallery, and on by "Next" to `page`:
// called each render, true once that page is shown alone. Each click waits
// until what it asked for shows, so none is lost.
bool walkToGalleryPage(Platform_Impl* platform, pa::PASceneManager* scenes, const std::string& page,
                       GalleryWalk* walk)
{
    Scene* menu = shownMenu();
    if (scenes == nullptr || menu == nullptr || !loadingOver())
        return false; // input made while loading is lost
    const std::string shown = shownPuzzlePages(scenes);
    if (shown.empty()) {
        if (!walk->menuClicked && menu->isVisible() && scenes->isAllLoaded()) {
            clickButton(platform, "SCN_menu", "menu_puzzles");
            walk->menuClicked = true;
        }
        return false;
    }
    const int at = MenuFlow::instance()->puzzlesPage();
    if (menu->isVisible() || shown != MenuFlow::kPuzzlesPages[at])
        return false;
    if (shown == page)
        return true;
    if (walk->nextClickedOn != at) {
        walk->nextClickedOn = at;
        clickButton(platform, ("SCN_adv_" + shown).c_str(), (shown + "_next").c_str());
    }
    return false;
}

// The start of each render of a probe that plays one gallery page: counts
// the render (a still clock, if given, runs the game from the first), stops
// a stuck probe, and walks from the menu to `page`. The scenes once the page
// is shown, null on every render before; `shownAt`, if given, is the clock's
// time as the page showed.
pa::PASceneManager* galleryPageScenes(PhasedProbe* probe, GalleryWalk* walk, const char* page, int stuckAfter,
                                      PlatformClock* clock = nullptr, std::uint64_t* shownAt = nullptr)
{
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders++ == 0 && clock != nullptr)
        platform->setClock(clock);
    if (stopIfStuck(probe, stuckAfter))
        return nullptr;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr || shownMenu() == nullptr || !loadingOver())
        return nullptr; // input made while loading is lost
    if (probe->phase <= 1) {
        const bool shown = walkToGalleryPage(platform, scenes, page, walk);
        probe->phase = shown ? 2 : 1;
        if (shown && shownAt != nullptr)
            *shownAt = clock->milliseconds();
        return nullptr;
    }
    return scenes;
}

// A look at a gallery page reported as "name=line", after a screenshot if
// `shot` is given.
void reportLook(PhasedProbe* probe, const char* name, const std::string& line, const char* shot)
{
    if (shot != nullptr)
        writeScreenshot(Platform_Impl::instance(), shot);
    probe->report << name << "=" << line << "\n";
}

// A look reported (see reportLook), then the page's `button` clicked and the
// probe on to its next phase.
void reportAndPress(PhasedProbe* probe, const char* name, const std::string& line, const std::string& page,
                    const char* button, const char* shot = nullptr)
{
    reportLook(probe, name, line, shot);
    clickButton(Platform_Impl::instance(), ("SCN_adv_" + page).c_str(), (page + "_" + button).c_str());
    ++probe->phase;
}

// The last look reported (see reportLook), then the game quits.
void reportAndQuit(PhasedProbe* probe, const char* name, const std::string& line, const char* shot = nullptr)
{
    reportLook(probe, name, line, shot);
    quit();
    ++probe->phase;
}

std::string lampStates(const gui::LightsOutObject* board);
void clickLamp(Platform_Impl* platform, const gui::LightsOutObject* board, std::size_t index);

void probePuzzles(void* user)
{
    auto* probe = static_cast<PuzzlesProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    ++probe->phaseRenders;
    if (probe->phase == PuzzlesProbe::Finished)
        return;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (probe->phaseRenders > 20000) {
        probe->report << "stuck=" << probe->phase << "\n";
        probe->phase = PuzzlesProbe::Finished;
        quit();
        return;
    }
    if (scenes == nullptr || shownMenu() == nullptr || !loadingOver())
        return; // input made while loading is lost
    const bool puzzles = sceneShown(scenes, "puzzles");
    const bool menu = sceneShown(scenes, "scene_menu_main");
    auto next = [probe](PuzzlesProbe::Phase phase) {
        probe->phase = phase;
        probe->phaseRenders = 0;
        probe->clicked = false;
    };
    switch (probe->phase) {
    case PuzzlesProbe::Menu:
    case PuzzlesProbe::BackClicked:
        if (!probe->clicked && menu && !puzzles) {
            if (probe->phase == PuzzlesProbe::BackClicked) {
                probe->report << "backToMenu=1\n";
            } else if (const GraphicObject* button = SceneManager::instance()->findObjectRecursive("menu_puzzles")) {
                // It stands where the hidden inventory bar would be.
                probe->report << "puzzlesButtonY=" << button->getPosition().y << "\n";
                writeScreenshot(platform, "-menu");
            }
            clickButton(platform, "SCN_menu", "menu_puzzles");
            probe->clicked = true;
        } else if (probe->clicked && puzzles) {
            probe->report << (probe->phase == PuzzlesProbe::Menu ? "opened=1" : "reopened=1")
                          << " menuHidden=" << !menu << "\n";
            next(probe->phase == PuzzlesProbe::Menu ? PuzzlesProbe::Opened : PuzzlesProbe::Reopened);
        }
        break;
    case PuzzlesProbe::Opened:
    case PuzzlesProbe::Lamp:
    case PuzzlesProbe::Solved:
    case PuzzlesProbe::Reset:
    case PuzzlesProbe::Skipped: {
        auto* board =
            dynamic_cast<gui::LightsOutObject*>(SceneManager::instance()->findObjectRecursive("puzzles_lights"));
        pa::PAItem* done = scenes->findItem("puzzles_lights_done", false);
        if (board == nullptr || done == nullptr || !board->isInitialized() || board->isBusy() ||
            probe->phaseRenders < 2)
            break; // drawn once shown, each look over
        const std::string lamps = lampStates(board);
        if (probe->phase == PuzzlesProbe::Opened) {
            writeScreenshot(platform);
            probe->report << "galleryLamps=" << lamps << "\n";
            clickLamp(platform, board, 0);
            next(PuzzlesProbe::Lamp);
        } else if (probe->phase == PuzzlesProbe::Lamp) {
            clickLamp(platform, board, 8);
            next(PuzzlesProbe::Solved);
        } else if (probe->phase == PuzzlesProbe::Solved && done->getState() == 1) {
            probe->report << "galleryClicked=" << lamps << " done=" << done->getState() << "\n";
            clickButton(platform, "SCN_adv_puzzles", "puzzles_lights_reset");
            next(PuzzlesProbe::Reset);
        } else if (probe->phase == PuzzlesProbe::Reset && done->getState() == 0) {
            probe->report << "galleryReset=" << lamps << " done=" << done->getState() << "\n";
            clickButton(platform, "SCN_adv_puzzles", "puzzles_lights_skip");
            next(PuzzlesProbe::Skipped);
        } else if (probe->phase == PuzzlesProbe::Skipped && done->getState() == 1) {
            probe->report << "gallerySkipped=" << lamps << " done=" << done->getState() << "\n";
            writeScreenshot(platform, "-skipped");
            clickButton(platform, "SCN_adv_puzzles", "puzzles_back");
            next(PuzzlesProbe::BackClicked);
        }
        break;
    }
    case PuzzlesProbe::Reopened:
    case PuzzlesProbe::Paging: {
        // Each "Next" waits for the page it leads to, shown alone.
        const std::string shown = shownPuzzlePages(scenes);
        const int page = MenuFlow::instance()->puzzlesPage();
        const int expected = probe->pageClicks % MenuFlow::kPuzzlesPageCount;
        if (menu || page != expected || shown != MenuFlow::kPuzzlesPages[expected])
            break;
        if (probe->pageClicks > 0)
            appendWord(probe->pagesSeen, shown);
        if (probe->pageClicks == MenuFlow::kPuzzlesPageCount + 1) {
            probe->report << "pagesSeen=" << probe->pagesSeen << "\n";
            pressKey(platform, 27);
            next(PuzzlesProbe::Escaped);
            break;
        }
        if (probe->pageClicks == 1)
            writeScreenshot(platform, "-page2");
        const std::string nextButton = std::string(MenuFlow::kPuzzlesPages[expected]) + "_next";
        clickButton(platform, ("SCN_adv_" + std::string(MenuFlow::kPuzzlesPages[expected])).c_str(),
                    nextButton.c_str());
        ++probe->pageClicks;
        probe->phase = PuzzlesProbe::Paging;
        probe->phaseRenders = 0;
        break;
    }
    case PuzzlesProbe::Escaped:
        if (menu && shownPuzzlePages(scenes).empty()) {
            probe->report << "escapeToMenu=1\n";
            probe->phase = PuzzlesProbe::Finished;
            quit();
        }
        break;
    case PuzzlesProbe::Finished:
        break;
    }
}

// ---- the cellar's lights-out panel ---------------------------------------------------

// "save": down to the cellar by the lever, one click on the panel's top-left
// lamp, then left for the main menu (which saves). "load": played on, the
// panel shows the saved lamps, the bottom-right lamp lights them all, and
// the coin in the niche shows.
std::string gLightsMode;

struct LightsProbe : PhasedProbe {
    bool continued = false;
    std::string mode = gLightsMode;
};

std::string lampStates(const gui::LightsOutObject* board)
{
    std::string text;
    for (std::int32_t state : board->getStates())
        text += std::to_string(state);
    return text;
}

void clickLamp(Platform_Impl* platform, const gui::LightsOutObject* board, std::size_t index)
{
    const Sprite* lamp = board->getTiles()[index].sprite;
    const Vector2 at = lamp->localToWorld(lamp->getX(), lamp->getY());
    click(platform, at.x, at.y);
}

void probeLights(void* user)
{
    auto* probe = static_cast<LightsProbe*>(user);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 30000))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    auto* board = dynamic_cast<gui::LightsOutObject*>(SceneManager::instance()->findObjectRecursive("cellar_panel"));
    pa::PAItem* done = scenes->findItem("cellar_panel_done", false);
    pa::PAItem* gem = scenes->findItem("cellar_panel_gem", false);
    if (board == nullptr || done == nullptr || gem == nullptr)
        return; // the cellar is still to be loaded
    const bool ready = board->isInitialized() && !board->isBusy() && board->getTiles().size() == 9;
    switch (probe->phase) {
    case 0:
        if (probe->mode == "load") {
            if (Game::instance()->isAdventureShown() && sceneShown(scenes, "cellar") && hudSettled() && ready) {
                probe->report << "loadedLamps=" << lampStates(board) << "\n";
                clickLamp(platform, board, 8);
                probe->phase = 5;
            }
            break;
        }
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && hudSettled()) {
            clickItem(platform, scenes, "lever");
            ++probe->phase;
        }
        break;
    case 1: // in the cellar, the panel drawn
        if (sceneShown(scenes, "cellar") && hudSettled() && ready) {
            probe->report << "startLamps=" << lampStates(board) << "\n";
            clickLamp(platform, board, 0);
            ++probe->phase;
        }
        break;
    case 2:
        if (ready && lampStates(board) != "001010100") {
            probe->report << "halfLamps=" << lampStates(board) << "\nhalfDone=" << done->getState() << "\n";
            writeScreenshot(platform, "-half");
            leaveForMenu(platform);
            probe->phase = 10;
        }
        break;
    case 5: // the last lamp's look over, the finish test run
        if (ready && done->getState() == 1 && gem->peekGraphicObject()->isVisible()) {
            probe->report << "solvedLamps=" << lampStates(board) << "\nsolved=1\n";
            writeScreenshot(platform, "-solved");
            quit();
            ++probe->phase;
        }
        break;
    case 10: // left for the main menu, which saved the game
        if (!Game::instance()->isAdventureShown() && shownMenu() != nullptr) {
            probe->report << "saved=1\n";
            quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}

// ---- the tower's picture: a tile-swap board solved by clicks --------------------------------

// Up to the tower; then, one swap at a time, takes up the first misplaced
// piece and clicks where its right piece stands, each click once the board
// is idle again, until the picture is whole; the drawer opens and shows the
// coin, which is picked.
struct TowerPictureProbe : PhasedProbe {
    int clicks = 0;
};

void probeTowerPicture(void* user)
{
    auto* probe = static_cast<TowerPictureProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = shownMenu();
    if (stopIfStuck(probe, 30000))
        return;
    const bool settled = hudSettled();
    pa::PAItem* boardItem = scenes != nullptr ? scenes->findItem("tower_picture", false) : nullptr;
    auto* board = boardItem != nullptr ? dynamic_cast<gui::TileSwapObject*>(boardItem->peekGraphicObject()) : nullptr;
    const std::vector<std::int32_t> finish = {1, 2, 3, 4, 5, 6};
    auto clickCell = [&](std::size_t index) {
        const Vector2 centre = board->cellCentre(static_cast<std::uint32_t>(index % board->getColumns()),
                                                 static_cast<std::uint32_t>(index / board->getColumns()));
        const Vector2 at = board->localToWorld(centre.x, centre.y);
        click(platform, at.x, at.y);
    };
    switch (probe->phase) {
    case 0:
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            clickButton(platform, "SCN_menu", "menu_play");
            ++probe->phase;
        }
        break;
    case 1:
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && settled) {
            clickItem(platform, scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 2: // the tower: the picture out of order
        if (sceneShown(scenes, "tower") && !sceneShown(scenes, "courtyard") && settled && board != nullptr &&
            board->isInitialized()) {
            writeScreenshot(platform, "-start");
            probe->report << "startContents=" << board->getCurrentConfig() << "\n";
            ++probe->phase;
        }
        break;
    case 3: // idle: take up the first misplaced piece, or done
        if (board->isBusy() || board->hasSelection())
            break;
        if (board->contents() == finish) {
            probe->phase = 5;
            break;
        }
        for (std::size_t i = 0; i < finish.size(); ++i)
            if (board->contents()[i] != finish[i]) {
                clickCell(i);
                ++probe->clicks;
                break;
            }
        probe->phase = 4;
        break;
    case 4: // a piece taken up: click where its right piece stands
        if (!board->hasSelection())
            break;
        for (std::size_t i = 0; i < finish.size(); ++i)
            if (board->contents()[i] != finish[i]) {
                const auto& now = board->contents();
                const auto j = static_cast<std::size_t>(std::find(now.begin() + static_cast<long>(i) + 1, now.end(),
                                                                  finish[i]) - now.begin());
                clickCell(j);
                ++probe->clicks;
                break;
            }
        probe->phase = 3;
        break;
    case 5: { // whole: the drawer's event opens it once the state is seen
        pa::PAItem* coin = scenes->findItem("tower_coin", false);
        if (coin == nullptr || !coin->isVisible() || !settled)
            break;
        writeScreenshot(platform, "-solved");
        pa::PAItem* drawer = scenes->findItem("tower_drawer", false);
        probe->report << "clicks=" << probe->clicks << "\ndrawerState=" << drawer->getState()
                      << "\ndrawerFrame=" << static_cast<Sprite*>(drawer->peekGraphicObject())->getFrame()
                      << "\nboardEnabled=" << board->isEnabled() << "\nsavedConfig=" << board->getCurrentConfig()
                      << "\n";
        clickItem(platform, scenes, "tower_coin");
        ++probe->phase;
        break;
    }
    case 6:
        if (adventure->getInventory()->findEntry("tower_coin") != nullptr && settled) {
            probe->report << "coinInInventory=1\n";
            quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}

// ---- the courtyard's first look, one step a render --------------------------------------------

// Game time moves by the loop's waits alone (see StillClock): every render
// follows exactly one step, so the courtyard is drawn once before its entry
// rule has run, however fast the machine. The probe's first look at the
// courtyard still finds the tutorial decided and put away; it clicks the
// tower's door at once, and the tower shows.
struct CourtyardFirstLookProbe : PhasedProbe {
    StillClock clock;
    bool continued = false;
};

void probeCourtyardFirstLook(void* user)
{
    auto* probe = static_cast<CourtyardFirstLookProbe*>(user);
    // From the first render: the loop's catch-up after the change of clock
    // falls into the loading, not between the courtyard's steps.
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 20000))
        return;
    const GraphicObject* box = SceneManager::instance()->findObject("MSG_TUTORIAL");
    const bool boxShown = box != nullptr && box->isVisible();
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && sceneShown(at.scenes, "courtyard") && hudSettled()) {
            const pa::PAItem* seen = at.scenes->findItem("tut_seen", false);
            probe->report << "firstLookSeen=" << (seen != nullptr ? seen->getState() : -1)
                          << "\nfirstLookBox=" << boxShown << "\n";
            clickItem(at.platform, at.scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 1:
        if (sceneShown(at.scenes, "tower") && !sceneShown(at.scenes, "courtyard")) {
            probe->report << "reachedTower=1\nboxLeftBehind=" << boxShown << "\n";
            quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's sliding picture: drags, Reset and Skip ------------------------------

// From the main menu's "Puzzles": one row dragged a step (each part of the
// drag once the board shows the one before), "Reset" puts it back, three
// drags solve the picture and "Solved" shows; "Reset" hides it again and
// "Skip" solves it. Then "Back" to the menu, and quit.
struct GalleryTilesProbe : PhasedProbe {
    int drag = 0;     // the row being dragged
    int dragStep = 0; // 0 press, 1 move, 2 release
    std::vector<std::int32_t> before;
};

void probeGalleryTiles(void* user)
{
    auto* probe = static_cast<GalleryTilesProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = shownMenu();
    if (stopIfStuck(probe, 30000))
        return;
    pa::PAItem* boardItem = scenes != nullptr ? scenes->findItem("gallery_tiles", false) : nullptr;
    auto* board = boardItem != nullptr ? dynamic_cast<gui::TileSwapObject*>(boardItem->peekGraphicObject()) : nullptr;
    pa::PAItem* solved = scenes != nullptr ? scenes->findItem("gallery_tiles_solved", false) : nullptr;
    const std::vector<std::int32_t> start = {2, 3, 1, 6, 4, 5, 8, 9, 7};
    const std::vector<std::int32_t> finish = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Row 0 and 2 turn right, row 1 left; the first drag of row 0 comes
    // again after the reset.
    const int rows[] = {0, 0, 1, 2};
    const float directions[] = {30.0f, 30.0f, -30.0f, 30.0f};
    auto inject = [&](int kind, float x, float y) {
        platform->injectInputEvent(kind, kind == PlatformInputEvent::MouseMove ? 0 : PlatformInputEvent::Left, 0, 0,
                                   x, y);
    };
    // One part of a drag per call, each once the board shows the last.
    auto dragRow = [&](int index) -> bool {
        const Vector2 c = board->cellCentre(1, static_cast<std::uint32_t>(rows[index]));
        switch (probe->dragStep) {
        case 0:
            probe->before = board->contents();
            inject(PlatformInputEvent::MouseMove, c.x, c.y);
            inject(PlatformInputEvent::ButtonDown, c.x, c.y);
            probe->dragStep = 1;
            return false;
        case 1:
            if (!board->hasSelection())
                return false;
            inject(PlatformInputEvent::MouseMove, c.x + directions[index], c.y);
            probe->dragStep = 2;
            return false;
        case 2:
            if (board->contents() == probe->before)
                return false;
            inject(PlatformInputEvent::ButtonUp, c.x + directions[index], c.y);
            probe->dragStep = 3;
            return false;
        default:
            if (board->hasSelection())
                return false;
            probe->dragStep = 0;
            return true;
        }
    };
    switch (probe->phase) {
    case 0:
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            clickButton(platform, "SCN_menu", "menu_puzzles");
            ++probe->phase;
        }
        break;
    case 1:
        if (sceneShown(scenes, "puzzles") && board != nullptr && board->isInitialized() && !menu->isVisible()) {
            writeScreenshot(platform, "-start");
            probe->report << "startContents=" << board->getCurrentConfig() << "\n";
            ++probe->phase;
        }
        break;
    case 2: // one row a step, then "Reset"
        if (dragRow(0)) {
            probe->report << "afterDrag=" << board->getCurrentConfig() << "\n";
            clickButton(platform, "SCN_adv_puzzles", "gallery_tiles_reset");
            ++probe->phase;
        }
        break;
    case 3:
        if (!board->isBusy() && board->contents() == start) {
            probe->report << "resetBack=1\n";
            probe->drag = 1;
            ++probe->phase;
        }
        break;
    case 4: // the three rows
        if (dragRow(probe->drag) && ++probe->drag == 4)
            ++probe->phase;
        break;
    case 5:
        if (solved->isVisible() && solved->getState() == 1) {
            writeScreenshot(platform, "-solved");
            probe->report << "solvedByDrags=" << (board->contents() == finish) << "\n";
            clickButton(platform, "SCN_adv_puzzles", "gallery_tiles_reset");
            ++probe->phase;
        }
        break;
    case 6:
        if (!board->isBusy() && board->contents() == start && !solved->isVisible()) {
            probe->report << "resetHidesSolved=1\n";
            clickButton(platform, "SCN_adv_puzzles", "gallery_tiles_skip");
            ++probe->phase;
        }
        break;
    case 7:
        if (!board->isBusy() && solved->isVisible()) {
            probe->report << "skipSolves=" << (board->contents() == finish) << "\n";
            clickButton(platform, "SCN_adv_puzzles", "puzzles_back");
            ++probe->phase;
        }
        break;
    case 8:
        if (menu != nullptr && menu->isVisible() && !sceneShown(scenes, "puzzles")) {
            probe->report << "backToMenu=1\n";
            quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's bridges page ---------------------------------------------------

// From the main menu's "Puzzles", "Next" to the bridges page; four drags
// from island to island (each part once the board shows the one before)
// solve it and "Solved" shows; "Reset" clears it and plays the level again,
// "Skip" solves it. Each look is reported as a line.
struct BridgesProbe : PhasedProbe {
    GalleryWalk walk;
    int drag = 0;
    int dragStep = 0; // 0 press, 1 move, 2 release, 3 settled
    std::size_t bridgesBefore = 0;
};

std::string bridgesLine(const gui::BridgesGameObject* board, pa::PAItem* boardItem, pa::PAItem* done,
                        const GraphicObject* solvedText)
{
    std::string counts;
    std::string frames;
    for (const auto& node : board->getNodes()) {
        counts += std::to_string(node->connectionsNumber);
        const auto* sprite = dynamic_cast<const Sprite*>(node->item->peekGraphicObject());
        frames += std::to_string(sprite != nullptr ? sprite->getFrame() : -1);
    }
    return "bridges=" + std::to_string(board->getConnections().size()) + " counts=" + counts + " frames=" + frames +
           " level=" + std::to_string(boardItem->getState()) + " enabled=" + std::to_string(boardItem->isEnabled()) +
           " done=" + std::to_string(done->getState()) +
           " solvedShown=" + std::to_string(solvedText->isVisible() ? 1 : 0);
}

void probeBridges(void* user)
{
    auto* probe = static_cast<BridgesProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, "puzzles_bridges", 30000);
    if (scenes == nullptr)
        return;
    pa::PAItem* boardItem = scenes->findItem("puzzles_bridges", false);
    auto* board =
        boardItem != nullptr ? dynamic_cast<gui::BridgesGameObject*>(boardItem->peekGraphicObject()) : nullptr;
    pa::PAItem* done = scenes->findItem("puzzles_bridges_done", false);
    GraphicObject* solvedText = SceneManager::instance()->findObjectRecursive("puzzles_bridges_solved");
    if (board == nullptr || done == nullptr || solvedText == nullptr || !board->isInitialized())
        return;
    const std::string line = bridgesLine(board, boardItem, done, solvedText);
    auto inject = [&](int kind, const Vector2& at) {
        platform->injectInputEvent(kind, kind == PlatformInputEvent::MouseMove ? 0 : PlatformInputEvent::Left, 0, 0,
                                   at.x, at.y);
    };
    auto island = [&](int number) {
        const gui::BridgesGameObject::Node* node = board->findNode(number);
        return node != nullptr ? node->object->getPosition() : Vector2();
    };
    // Island pairs: a double bridge 1-2, then 2-4 and 3-4.
    static constexpr int kDrags[][2] = {{1, 2}, {2, 1}, {2, 4}, {3, 4}};
    // One part of a drag per call, each once the board shows the last.
    auto dragBridge = [&](int index) -> bool {
        const Vector2 from = island(kDrags[index][0]);
        const Vector2 to = island(kDrags[index][1]);
        const Vector2 middle = (from + to) * 0.5f;
        switch (probe->dragStep) {
        case 0:
            probe->bridgesBefore = board->getConnections().size();
            inject(PlatformInputEvent::MouseMove, from);
            inject(PlatformInputEvent::ButtonDown, from);
            probe->dragStep = 1;
            return false;
        case 1:
            if (board->getFirstNode() == nullptr)
                return false;
            inject(PlatformInputEvent::MouseMove, middle);
            probe->dragStep = 2;
            return false;
        case 2:
            if (board->getSecondNode() == nullptr)
                return false;
            inject(PlatformInputEvent::ButtonUp, middle);
            probe->dragStep = 3;
            return false;
        default:
            if (board->getFirstNode() != nullptr)
                return false;
            probe->dragStep = 0;
            return true;
        }
    };
    switch (probe->phase) {
    case 2:
        reportLook(probe, "start", line, "-start");
        probe->dragStep = 0;
        ++probe->phase;
        break;
    case 3:
        if (dragBridge(probe->drag)) {
            probe->report << "drag" << probe->drag << "=" << line << "\n";
            if (probe->drag == 2)
                writeScreenshot(platform, "-bridges");
            if (++probe->drag == 4)
                ++probe->phase;
        }
        break;
    case 4:
        if (done->getState() == 1 && solvedText->isVisible())
            reportAndPress(probe, "solved", line, "puzzles_bridges", "reset", "-solved");
        break;
    case 5:
        if (done->getState() == 0 && boardItem->isEnabled() && !solvedText->isVisible() && !board->isFinished())
            reportAndPress(probe, "reset", line, "puzzles_bridges", "skip");
        break;
    case 6:
        if (done->getState() == 1 && solvedText->isVisible())
            reportAndQuit(probe, "skipped", line);
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's untangle page --------------------------------------------------

// From the main menu's "Puzzles", "Next" to the untangle page; two drags of
// pegs (each part once the board shows the one before) free every cord and
// cover the ring, and "Solved" shows; "Reset" puts the pegs back and plays
// the level again, "Skip" solves it. The cord from peg 3 to peg 4 is read
// from the drawn frame while it crosses others and once it is free.
struct UntangleProbe : PhasedProbe {
    GalleryWalk walk;
    int drag = 0;
    int dragStep = 0; // 0 press, 1 move, 2 release, 3 settled
};

std::string untangleLine(const gui::UntangleGameObject* board, pa::PAItem* boardItem, pa::PAItem* done,
                         pa::PAItem* slot, const GraphicObject* solvedText)
{
    std::string wrong;
    for (const auto& c : board->getConnections())
        wrong += c->correct ? '0' : '1';
    std::string at;
    for (const auto& p : board->getPoints()) {
        const Vector2 v = p->object->getPosition();
        appendWord(at, std::to_string(static_cast<int>(v.x)) + ":" + std::to_string(static_cast<int>(v.y)), ",");
    }
    return "crossing=" + wrong + " points=" + at + " slot=" + std::to_string(slot->getState()) +
           " level=" + std::to_string(boardItem->getState()) + " enabled=" + std::to_string(boardItem->isEnabled()) +
           " done=" + std::to_string(done->getState()) +
           " solvedShown=" + std::to_string(solvedText->isVisible() ? 1 : 0);
}

// "red" or "green" by the pixel's stronger channel, with the pixel.
std::string cordColour(std::uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xFF;
    const int g = (pixel >> 8) & 0xFF;
    const char* name = r > g + 60 ? "red" : g > r + 60 ? "green" : "other";
    return std::string(name) + "(" + hex(pixel) + ")";
}

void probeUntangle(void* user)
{
    auto* probe = static_cast<UntangleProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, "puzzles_untangle", 30000);
    if (scenes == nullptr)
        return;
    pa::PAItem* boardItem = scenes->findItem("puzzles_untangle", false);
    auto* board =
        boardItem != nullptr ? dynamic_cast<gui::UntangleGameObject*>(boardItem->peekGraphicObject()) : nullptr;
    pa::PAItem* done = scenes->findItem("puzzles_untangle_done", false);
    pa::PAItem* slot = scenes->findItem("puzzles_untangle_slot_1", false);
    GraphicObject* solvedText = SceneManager::instance()->findObjectRecursive("puzzles_untangle_solved");
    if (board == nullptr || done == nullptr || slot == nullptr || solvedText == nullptr || !board->isInitialized())
        return;
    const std::string line = untangleLine(board, boardItem, done, slot, solvedText);
    auto inject = [&](int kind, const Vector2& at) {
        platform->injectInputEvent(kind, kind == PlatformInputEvent::MouseMove ? 0 : PlatformInputEvent::Left, 0, 0,
                                   at.x, at.y);
    };
    auto peg = [&](int number) {
        for (const auto& p : board->getPoints())
            if (p->number == number)
                return p->object->getPosition();
        return Vector2();
    };
    // Peg 2 out to the right, then peg 3 onto the ring.
    static constexpr struct {
        int number;
        float x, y;
    } kDrags[] = {{2, 640.0f, 330.0f}, {3, 600.0f, 560.0f}};
    auto dragPeg = [&](int index) -> bool {
        const Vector2 to(kDrags[index].x, kDrags[index].y);
        switch (probe->dragStep) {
        case 0:
            inject(PlatformInputEvent::MouseMove, peg(kDrags[index].number));
            inject(PlatformInputEvent::ButtonDown, peg(kDrags[index].number));
            probe->dragStep = 1;
            return false;
        case 1:
            if (board->getHeldPoint() == nullptr)
                return false;
            inject(PlatformInputEvent::MouseMove, to);
            probe->dragStep = 2;
            return false;
        case 2:
            if (peg(kDrags[index].number).x != to.x || peg(kDrags[index].number).y != to.y)
                return false;
            inject(PlatformInputEvent::ButtonUp, to);
            probe->dragStep = 3;
            return false;
        default:
            if (board->isDragging())
                return false;
            probe->dragStep = 0;
            return true;
        }
    };
    switch (probe->phase) {
    case 2:
        reportLook(probe, "start", line, "-start");
        // Peg 3 to peg 4, between the cords 5-1 and 1-2 that cross it.
        probe->report << "crossingCord=" << cordColour(readLogicalPixel(platform, 430.0f, 347.0f)) << "\n";
        probe->dragStep = 0;
        ++probe->phase;
        break;
    case 3:
        if (dragPeg(probe->drag)) {
            probe->report << "drag" << probe->drag << "=" << line << "\n";
            if (++probe->drag == 2)
                ++probe->phase;
        }
        break;
    case 4:
        if (done->getState() == 1 && solvedText->isVisible()) {
            writeScreenshot(platform, "-solved");
            probe->report << "solved=" << line << "\n";
            // The same cord, now from the ring up to peg 4.
            probe->report << "freeCord=" << cordColour(readLogicalPixel(platform, 596.0f, 450.0f)) << "\n";
            clickButton(platform, "SCN_adv_puzzles_untangle", "puzzles_untangle_reset");
            ++probe->phase;
        }
        break;
    case 5:
        if (done->getState() == 0 && boardItem->isEnabled() && !solvedText->isVisible() && !board->isFinished())
            reportAndPress(probe, "reset", line, "puzzles_untangle", "skip");
        break;
    case 6:
        if (done->getState() == 1 && solvedText->isVisible())
            reportAndQuit(probe, "skipped", line);
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's letters page ---------------------------------------------------

// From the main menu's "Puzzles", "Next" to the letters page; the tower's
// word is spelled by clicks on its letters (each once the board shows the
// one before), the W once taken back by a second click on it, and "Solved"
// shows; "Reset" frees the letters, "Skip" solves it. Each look is reported
// as a line.
struct LettersProbe : PhasedProbe {
    GalleryWalk walk;
    int pressed = 0;
    bool waiting = false;
    std::size_t wordBefore = 0;
};

std::string lettersLine(const gui::LettersGameObject* board, pa::PAItem* boardItem, pa::PAItem* done,
                        const GraphicObject* solvedText)
{
    std::string word;
    for (const gui::LettersGameObject::Letter* letter : board->getWord())
        word += letter->character;
    std::string slots;
    for (int k = 1; k <= 5; ++k) {
        const auto* slot = dynamic_cast<const Sprite*>(
            SceneManager::instance()->findObjectRecursive(("puzzles_letters_slot_" + std::to_string(k)).c_str()));
        slots += std::to_string(slot != nullptr ? slot->getFrame() : -1);
    }
    std::string lit;
    for (const char* id : {"puzzles_letters_ring_1", "puzzles_letters_ring_2", "puzzles_letters_line_1",
                           "puzzles_letters_line_2", "puzzles_letters_line_3", "puzzles_letters_line_4"}) {
        const auto* sprite = dynamic_cast<const Sprite*>(SceneManager::instance()->findObjectRecursive(id));
        lit += std::to_string(sprite != nullptr ? sprite->getFrame() : -1);
    }
    // The tiles the data shows lit: those of the word.
    int tiles = 0;
    for (const auto& letter : board->getLetters()) {
        const auto* sprite = dynamic_cast<const Sprite*>(letter->item->peekGraphicObject());
        tiles += sprite != nullptr && sprite->getFrame() == 1 ? 1 : 0;
    }
    return "word=" + (word.empty() ? std::string("-") : word) + " tiles=" + std::to_string(tiles) +
           " slots=" + slots + " lit=" + lit +
           " spelled=" + std::to_string(boardItem->getState()) + " enabled=" + std::to_string(boardItem->isEnabled()) +
           " done=" + std::to_string(done->getState()) +
           " solvedShown=" + std::to_string(solvedText->isVisible() ? 1 : 0);
}

void probeLetters(void* user)
{
    auto* probe = static_cast<LettersProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, "puzzles_letters", 30000);
    if (scenes == nullptr)
        return;
    pa::PAItem* boardItem = scenes->findItem("puzzles_letters", false);
    auto* board =
        boardItem != nullptr ? dynamic_cast<gui::LettersGameObject*>(boardItem->peekGraphicObject()) : nullptr;
    pa::PAItem* done = scenes->findItem("puzzles_letters_done", false);
    GraphicObject* solvedText = SceneManager::instance()->findObjectRecursive("puzzles_letters_solved");
    if (board == nullptr || done == nullptr || solvedText == nullptr || !board->isInitialized())
        return;
    const std::string line = lettersLine(board, boardItem, done, solvedText);
    // T, the centre O, W, W again (taken back), W, E, R: by ring and line.
    static constexpr int kPresses[][2] = {{2, 1}, {0, 0}, {1, 3}, {1, 3}, {1, 3}, {1, 2}, {2, 2}};
    static constexpr std::size_t kWordAfter[] = {1, 2, 3, 2, 3, 4, 5};
    auto click = [&](int ring, int line) {
        const std::string id = "puzzles_letters_letter_" + std::to_string(ring) + "_" + std::to_string(line);
        const gui::LettersGameObject::Letter* letter = nullptr;
        for (const auto& l : board->getLetters())
            if (l->item->getIdString() == id)
                letter = l.get();
        if (letter == nullptr)
            return;
        const Vector2 at = letter->object->getPosition();
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, at.x, at.y);
        platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, at.x, at.y);
        platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, at.x, at.y);
    };
    switch (probe->phase) {
    case 2:
        reportLook(probe, "start", line, "-start");
        probe->pressed = 0;
        probe->waiting = false;
        ++probe->phase;
        break;
    case 3:
        if (probe->waiting) {
            if (board->getWord().size() != kWordAfter[probe->pressed])
                return;
            probe->report << "press" << probe->pressed << "=" << line << "\n";
            if (probe->pressed == 5)
                writeScreenshot(platform, "-spelling");
            probe->waiting = false;
            if (++probe->pressed == static_cast<int>(std::size(kPresses)))
                ++probe->phase;
            return;
        }
        click(kPresses[probe->pressed][0], kPresses[probe->pressed][1]);
        probe->waiting = true;
        break;
    case 4:
        if (done->getState() == 1 && solvedText->isVisible())
            reportAndPress(probe, "solved", line, "puzzles_letters", "reset", "-solved");
        break;
    case 5:
        if (done->getState() == 0 && boardItem->isEnabled() && !solvedText->isVisible() && board->getWord().empty())
            reportAndPress(probe, "reset", line, "puzzles_letters", "skip");
        break;
    case 6:
        if (done->getState() == 1 && solvedText->isVisible())
            reportAndQuit(probe, "skipped", line);
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's magnet maze ------------------------------------------------

// Opens the gallery from the main menu and tilts the magnet maze with its
// arrow buttons (left, down, up, right), each once the balls of the one
// before have come to rest; the solved maze tells its item and shows its
// line.
struct MagnetProbe {
    int phaseRenders = 0; // a fail-safe: a phase that never ends is reported
    int tilts = 0;
    GalleryWalk walk;
    bool opened = false;
    bool finished = false;
    bool lookedMidway = false;
    std::ostringstream report;
};

void probeMagnet(void* user)
{
    static constexpr const char* kArrows[] = {"puzzles_magnet_left", "puzzles_magnet_down", "puzzles_magnet_up",
                                              "puzzles_magnet_right"};
    auto* probe = static_cast<MagnetProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->phaseRenders;
    if (probe->finished)
        return;
    if (probe->phaseRenders > 20000) {
        probe->report << "stuck=" << probe->tilts << "\n";
        probe->finished = true;
        quit();
        return;
    }
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr || shownMenu() == nullptr || !loadingOver())
        return; // input made while loading is lost
    if (!probe->opened) {
        if (walkToGalleryPage(platform, scenes, "puzzles", &probe->walk)) {
            probe->opened = true;
            probe->phaseRenders = 0;
        }
        return;
    }
    pa::PAItem* boardItem = scenes->findItem("puzzles_magnet", false);
    auto* board = boardItem != nullptr ? dynamic_cast<gui::MagnetGameObject*>(boardItem->getGraphicObject()) : nullptr;
    pa::PAItem* done = scenes->findItem("puzzles_magnet_done", false);
    if (board == nullptr || done == nullptr) {
        probe->report << "magnet board is missing\n";
        probe->finished = true;
        quit();
        return;
    }
    // A tilt's rolls run, then the board's next update finds it idle.
    if (board->isBusy() || !board->isIdle() || adventure->getGameActionManager()->isLayerBusy(1))
        return;
    if (probe->tilts == 2 && !probe->lookedMidway) {
        writeScreenshot(platform, "_midway");
        probe->lookedMidway = true;
    }
    if (probe->tilts < 4) {
        if (probe->tilts == 0)
            probe->report << "built=" << board->isBuilt() << " notifiedBefore=" << done->getState() << "\n";
        clickButton(platform, "SCN_adv_puzzles", kArrows[probe->tilts]);
        ++probe->tilts;
        probe->phaseRenders = 0;
        return;
    }
    if (done->getState() != 1 || !done->isVisible())
        return; // the board's update tells the item, whose event shows the line
    int dropped = 0;
    for (const auto& ball : board->getBalls())
        dropped += ball->dropped ? 1 : 0;
    writeScreenshot(platform);
    probe->report << "tilts=" << probe->tilts << " dropped=" << dropped << " notified=" << done->getState()
                  << " lineShown=" << done->isVisible() << " armed=" << board->isArmed() << "\n";
    probe->finished = true;
    quit();
}

// ---- the journal and the strategy guide --------------------------------------------------------

// The main menu's "Guide": its counter, buttons and page, "Next" to its
// second page, closed; then "Play", the HUD's journal on its first page,
// the key, the lever to the cellar, the key on the chest; the journal again:
// "Next" twice to the chest's page, "Back" once. Each phase waits for the
// state its click leads to; the pixels of the page's rectangle are hashed
// per page shown, so a page that does not change the frame is seen.
using JournalBookProbe = PhasedProbe;

// A checksum of the logical rectangle's pixels as drawn.
std::uint32_t areaChecksum(Platform_Impl* platform, float left, float top, float width, float height)
{
    float rx = 1.0f;
    float ry = 1.0f;
    platform->logicalToScreenScale(&rx, &ry);
    int mx = 0;
    int my = 0;
    platform->letterboxMargin(&mx, &my);
    const std::vector<std::uint32_t> pixels =
        platform->readTargetPixels(mx + static_cast<int>(left * rx), my + static_cast<int>(top * ry),
                                   static_cast<int>(width * rx), static_cast<int>(height * ry));
    std::uint32_t sum = 2166136261u;
    for (std::uint32_t p : pixels)
        sum = (sum ^ (p & 0xFFFFFFu)) * 16777619u;
    return sum;
}

int frameOfItem(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes->findItem(id, false);
    return item != nullptr && item->getSprite() != nullptr ? item->getSprite()->getFrame() : -1;
}

int buttonStateOf(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes->findItem(id, false);
    auto* button = item != nullptr ? dynamic_cast<gui::Button*>(item->peekGraphicObject()) : nullptr;
    return button != nullptr ? button->getState() : -1;
}

// The page items of `prefix` 0..count-1 whose picture shows, as "0,2,".
std::string shownPages(pa::PASceneManager* scenes, const char* prefix, int count)
{
    std::string shown;
    for (int page = 0; page < count; ++page) {
        pa::PAItem* item = scenes->findItem((prefix + std::to_string(page)).c_str(), false);
        const GraphicObject* object = item != nullptr ? item->peekGraphicObject() : nullptr;
        if (object != nullptr && object->isVisible() && item->isVisible())
            shown += std::to_string(page) + ",";
    }
    return shown;
}

// A page has settled once its picture is fully faded in.
bool journalPageSettled(pa::PASceneManager* scenes, int page)
{
    pa::PAItem* item = scenes->findItem(("_log_frame_" + std::to_string(page)).c_str(), false);
    const GraphicObject* object = item != nullptr ? item->peekGraphicObject() : nullptr;
    return frameOfItem(scenes, "_log_current_page") == page && object != nullptr && object->isVisible() &&
           object->getAlpha() >= 1.0f;
}

void reportJournalPage(JournalBookProbe* probe, Platform_Impl* platform, pa::PASceneManager* scenes,
                       const char* name)
{
    const std::string at = std::string("journal") + name;
    probe->report << at << "Current=" << frameOfItem(scenes, "_log_current_page") << "\n"
                  << at << "Max=" << frameOfItem(scenes, "_log_max_page") << "\n"
                  << at << "Shown=" << shownPages(scenes, "_log_frame_", 3) << "\n"
                  << at << "Up=" << buttonStateOf(scenes, "_log_arrow_up") << "\n"
                  << at << "Down=" << buttonStateOf(scenes, "_log_arrow_down") << "\n"
                  << at << "NewMarks=";
    for (const char* mark : {"_log_1_1_new", "_log_2_1_new"})
        if (pa::PAItem* item = scenes->findItem(mark, false); item != nullptr && item->isVisible())
            probe->report << mark << ",";
    probe->report << "\n";
    for (int page = 0; page < 3; ++page)
        probe->report << at << "Logic" << page << "=" << frameOfItem(scenes, ("_log_logic_" + std::to_string(page)).c_str())
                      << "\n";
    probe->report << at << "Pixels=" << hex(areaChecksum(platform, 332.0f, 274.0f, 360.0f, 220.0f)) << "\n";
    writeScreenshot(platform, ("-" + at).c_str());
}

void probeJournalBook(void* user)
{
    auto* probe = static_cast<JournalBookProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    Scene* menu = shownMenu();
    auto next = [probe](const char* reached) {
        probe->report << "reached=" << reached << "\n";
        ++probe->phase;
    };
    auto guideText = [scenes]() -> std::string {
        pa::PAItem* item = scenes->findItem("sg_counter", false);
        auto* text = item != nullptr ? dynamic_cast<Text*>(item->peekGraphicObject()) : nullptr;
        return text != nullptr ? text->getText() : "";
    };
    auto reportGuide = [&](const char* name) {
        const std::string at = std::string("guide") + name;
        probe->report << at << "Counter=" << guideText() << "\n"
                      << at << "Shown=" << shownPages(scenes, "sg_frame_", 2) << "\n"
                      << at << "Previous=" << buttonStateOf(scenes, "sg_previousPage") << "\n"
                      << at << "Next=" << buttonStateOf(scenes, "sg_nextPage") << "\n"
                      << at << "Pixels=" << hex(areaChecksum(platform, 332.0f, 274.0f, 360.0f, 220.0f)) << "\n";
        writeScreenshot(platform, ("-" + at).c_str());
    };
    const bool settled = hudSettled();
    if (stopIfStuck(probe, 30000))
        return;
    switch (probe->phase) {
    case 0: // the menu, once everything is loaded and its actions ran: "Guide"
        if (menu != nullptr && menu->isVisible() && loadingOver() && !adventure->getGameActionManager()->isLayerBusy(1)) {
            clickButton(platform, "SCN_menu", "menu_guide");
            next("menu");
        }
        break;
    case 1: // the guide, refreshed as it shows: "Next"
        if (sceneShown(scenes, "scene_guide") && guideText() == "0 / 1" &&
            !adventure->getGameActionManager()->isLayerBusy(1)) {
            reportGuide("First");
            clickButton(platform, "SCN_guide", "sg_nextPage");
            next("guide");
        }
        break;
    case 2: // its second page: closed
        if (scenes->findItem("sg_logic", false)->getState() == 1 && guideText() == "1 / 1") {
            reportGuide("Second");
            clickButton(platform, "SCN_guide", "guide_close");
            next("guideSecond");
        }
        break;
    case 3: // the menu again: "Play"
        if (!sceneShown(scenes, "scene_guide") && menu != nullptr && menu->isVisible()) {
            clickButton(platform, "SCN_menu", "menu_play");
            next("guideClosed");
        }
        break;
    case 4: // the courtyard under its HUD: the HUD's journal
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && sceneShown(scenes, "hud") &&
            settled &&
            !adventure->getGameActionManager()->isLayerBusy(2)) {
            clickButton(platform, "SCN_adv_hud", "hud_button_journal");
            next("courtyard");
        }
        break;
    case 5: // the journal on its only written page: closed
        if (sceneShown(scenes, "journal") && journalPageSettled(scenes, 0) &&
            !adventure->getGameActionManager()->isLayerBusy(2)) {
            reportJournalPage(probe, platform, scenes, "Start");
            clickButton(platform, "SCN_adv_journal", "_hudclose_journal");
            next("journal");
        }
        break;
    case 6: // the key
        if (!sceneShown(scenes, "journal") && settled) {
            clickItem(platform, scenes, "key");
            next("journalClosed");
        }
        break;
    case 7: // the key is in its slot: the lever
        if (inventory->findEntry("key") != nullptr && settled) {
            clickItem(platform, scenes, "lever");
            next("key");
        }
        break;
    case 8: // the cellar: lift the key
        if (sceneShown(scenes, "cellar") && !sceneShown(scenes, "courtyard") && settled) {
            const Vector2 slot = inventory->getItemSlotPosition("key");
            click(platform, slot.x, slot.y);
            next("cellar");
        }
        break;
    case 9: // the key rides the cursor: the chest
        if (inventory->getHeldItem() == scenes->findItem("key", false)) {
            clickItem(platform, scenes, "chest");
            next("keyHeld");
        }
        break;
    case 10: // the chest is open: the journal
        if (!scenes->findItem("chest", false)->isLocked() && !effects->isEffectPlaying("EffectPadlockHide", "chest") &&
            settled && frameOfItem(scenes, "_log_max_page") == 2 && !adventure->getGameActionManager()->isLayerBusy(2)) {
            clickButton(platform, "SCN_adv_hud", "hud_button_journal");
            next("chestOpen");
        }
        break;
    case 11: // still on the first page, two written since: "Next"
        if (sceneShown(scenes, "journal") && journalPageSettled(scenes, 0) &&
            !adventure->getGameActionManager()->isLayerBusy(2)) {
            reportJournalPage(probe, platform, scenes, "Reopened");
            clickButton(platform, "SCN_adv_journal", "_log_arrow_down");
            next("journalAgain");
        }
        break;
    case 12: // the cellar's page: "Next"
        if (journalPageSettled(scenes, 1) && !adventure->getGameActionManager()->isLayerBusy(2)) {
            reportJournalPage(probe, platform, scenes, "Cellar");
            clickButton(platform, "SCN_adv_journal", "_log_arrow_down");
            next("cellarPage");
        }
        break;
    case 13: // the chest's page, the last: "Back"
        if (journalPageSettled(scenes, 2) && !adventure->getGameActionManager()->isLayerBusy(2)) {
            reportJournalPage(probe, platform, scenes, "Chest");
            clickButton(platform, "SCN_adv_journal", "_log_arrow_up");
            next("chestPage");
        }
        break;
    case 14: // back on the cellar's page: done
        if (journalPageSettled(scenes, 1) && !adventure->getGameActionManager()->isLayerBusy(2)) {
            reportJournalPage(probe, platform, scenes, "Back");
            probe->probeQuit = true;
            quit();
            next("back");
        }
        break;
    default:
        break;
    }
}

std::string runJournalBook()
{
    return runProbed<JournalBookProbe>(&probeJournalBook);
}

// ---- the puzzle gallery's node ring ------------------------------------------------

// "Puzzles" on the main menu, then the node ring played by its buttons:
// "Turn" and "Swap" solve it and "Solved" shows; "Reset" puts the start
// back and hides it; "Skip" solves it again.
struct NodeRingProbe {
    enum Phase { Menu, Opened, Turned, Solved, Reset, Skipped, Finished };
    int renders = 0;
    int phaseRenders = 0; // a fail-safe: a phase that never ends is reported
    Phase phase = Menu;
    GalleryWalk walk;
    bool clicked = false;
    std::ostringstream report;
};

std::string nodeContents(const gui::NodeRotationObject* board)
{
    std::string text;
    for (std::int32_t c : board->getContents())
        text += std::to_string(c);
    return text;
}

// The frame every piece shows, in node order.
std::string nodeFrames(const gui::NodeRotationObject* board)
{
    std::string text;
    for (const gui::NodeRotationObject::Node& node : board->getNodes())
        text += std::to_string(node.content->getFrame());
    return text;
}

void probeNodeRing(void* user)
{
    auto* probe = static_cast<NodeRingProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    ++probe->phaseRenders;
    if (probe->phase == NodeRingProbe::Finished)
        return;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (probe->phaseRenders > 20000) {
        probe->report << "stuck=" << probe->phase << "\n";
        probe->phase = NodeRingProbe::Finished;
        quit();
        return;
    }
    if (scenes == nullptr || shownMenu() == nullptr || !loadingOver())
        return; // input made while loading is lost
    auto next = [probe](NodeRingProbe::Phase phase) {
        probe->phase = phase;
        probe->phaseRenders = 0;
        probe->clicked = false;
    };
    if (probe->phase == NodeRingProbe::Menu) {
        if (walkToGalleryPage(platform, scenes, "puzzles", &probe->walk))
            next(NodeRingProbe::Opened);
        return;
    }
    auto* board = dynamic_cast<gui::NodeRotationObject*>(SceneManager::instance()->findObjectRecursive("puzzles_nodes"));
    pa::PAItem* done = scenes->findItem("puzzles_nodes_done", false);
    GraphicObject* solvedText = SceneManager::instance()->findObjectRecursive("puzzles_nodes_solved");
    if (board == nullptr || done == nullptr || solvedText == nullptr || !board->isInitialized() || board->isBusy() ||
        probe->phaseRenders < 2)
        return; // drawn once shown, each move over and its finish test run
    const std::string line = "contents=" + nodeContents(board) + " frames=" + nodeFrames(board) +
                             " done=" + std::to_string(done->getState()) +
                             " solvedShown=" + std::to_string(solvedText->isVisible() ? 1 : 0);
    switch (probe->phase) {
    case NodeRingProbe::Opened:
        writeScreenshot(platform);
        probe->report << "start=" << line << "\n";
        clickButton(platform, "SCN_adv_puzzles", "puzzles_nodes_turn");
        next(NodeRingProbe::Turned);
        break;
    case NodeRingProbe::Turned:
        if (nodeContents(board) != "1342") {
            probe->report << "turned=" << line << "\n";
            clickButton(platform, "SCN_adv_puzzles", "puzzles_nodes_swap");
            next(NodeRingProbe::Solved);
        }
        break;
    case NodeRingProbe::Solved:
        if (done->getState() == 1 && solvedText->isVisible()) {
            probe->report << "solved=" << line << "\n";
            writeScreenshot(platform, "-solved");
            clickButton(platform, "SCN_adv_puzzles", "puzzles_nodes_reset");
            next(NodeRingProbe::Reset);
        }
        break;
    case NodeRingProbe::Reset:
        if (done->getState() == 0 && nodeContents(board) != "1234") {
            probe->report << "reset=" << line << "\n";
            clickButton(platform, "SCN_adv_puzzles", "puzzles_nodes_skip");
            next(NodeRingProbe::Skipped);
        }
        break;
    case NodeRingProbe::Skipped:
        if (done->getState() == 1) {
            probe->report << "skipped=" << line << "\n";
            probe->phase = NodeRingProbe::Finished;
            quit();
        }
        break;
    default:
        break;
    }
}

// The pipes page of the puzzle gallery, reached from the menu through the
// pages' "Next" buttons: the check on the start layout shows its leak, three
// swaps by clicks lay the pipe, the check shows "Solved"; Reset and Skip.
// Every step waits for the state it needs, frame by frame.
struct PipesProbe {
    enum Phase { Menu, Opened, Leaking, Pick, Place, Checking, Reset, Skipped, Finished };
    int renders = 0;
    int phaseRenders = 0; // a fail-safe: a phase that never ends is reported
    Phase phase = Menu;
    bool clicked = false;
    GalleryWalk walk;
    std::size_t swap = 0;
    std::string before; // the layout before the swap under way
    std::string start;  // the layout the page opened with
    std::ostringstream report;
};

// The three swaps that lay the page's pipe, as (column, row) pairs.
constexpr int kPipesSwaps[][4] = {{1, 0, 3, 0}, {1, 2, 4, 1}, {0, 3, 2, 0}};

bool pipesGliding()
{
    ActionManager* actions = ActionManager::instance();
    return actions->hasCategory(gui::PipesObject::kSwitchRun) ||
           actions->hasCategory(gui::PipesObject::kSwitchWithoutHighlightRun);
}

// The water spouts the notify effect shows in a scene.
int waterShown(const Scene* scene)
{
    int count = 0;
    if (scene != nullptr)
        for (const GraphicObject* object : scene->getObjects())
            count += std::string(object->getId()) == std::string(gui::PipesObject::kNotifyRun) + "__water" ? 1 : 0;
    return count;
}

void clickCell(Platform_Impl* platform, const gui::PipesObject* board, int column, int row)
{
    const Vector2 at = board->cellCentre(static_cast<float>(column), static_cast<float>(row));
    click(platform, at.x, at.y);
}

// Clicks the middle of an object of any scene, found by its id.
void clickObject(Platform_Impl* platform, const char* id)
{
    if (const GraphicObject* object = SceneManager::instance()->findObjectRecursive(id)) {
        const Vector2 at = object->localToWorld(object->getX(), object->getY());
        click(platform, at.x, at.y);
    }
}

void probePipes(void* user)
{
    auto* probe = static_cast<PipesProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    ++probe->phaseRenders;
    if (probe->phase == PipesProbe::Finished)
        return;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (probe->phaseRenders > 20000) {
        probe->report << "stuck=" << probe->phase << " swap=" << probe->swap << "\n";
        probe->phase = PipesProbe::Finished;
        quit();
        return;
    }
    if (scenes == nullptr || shownMenu() == nullptr || !loadingOver())
        return; // input made while loading is lost
    auto next = [probe](PipesProbe::Phase phase) {
        probe->phase = phase;
        probe->phaseRenders = 0;
        probe->clicked = false;
    };
    if (probe->phase == PipesProbe::Menu) {
        if (walkToGalleryPage(platform, scenes, "puzzles_pipes", &probe->walk))
            next(PipesProbe::Opened);
        return;
    }
    auto* board = dynamic_cast<gui::PipesObject*>(SceneManager::instance()->findObjectRecursive("puzzles_pipes_board"));
    pa::PAItem* done = scenes->findItem("puzzles_pipes_done", false);
    GraphicObject* solvedText = SceneManager::instance()->findObjectRecursive("puzzles_pipes_solved");
    GraphicObject* flow = SceneManager::instance()->findObjectRecursive("puzzles_pipes_flow");
    if (board == nullptr || done == nullptr || solvedText == nullptr || flow == nullptr || !board->isInitialized() ||
        pipesGliding() || probe->phaseRenders < 2)
        return; // drawn once shown, each glide over
    const std::string line = "layout=" + board->getLayout() + " done=" + std::to_string(done->getState()) +
                             " solvedShown=" + std::to_string(solvedText->isVisible() ? 1 : 0) +
                             " flowShown=" + std::to_string(flow->isVisible() ? 1 : 0);
    const Scene* page = board->getScene();
    switch (probe->phase) {
    case PipesProbe::Opened:
        writeScreenshot(platform);
        probe->report << "start=" << line << "\n";
        probe->start = board->getLayout();
        clickObject(platform, "puzzles_pipes_check");
        next(PipesProbe::Leaking);
        break;
    case PipesProbe::Leaking:
        if (waterShown(page) > 0) {
            writeScreenshot(platform, "-leaks");
            probe->report << "leaking=" << line << " water=" << waterShown(page) << "\n";
            next(PipesProbe::Pick);
        }
        break;
    case PipesProbe::Pick: {
        const int* s = kPipesSwaps[probe->swap];
        if (!probe->clicked) {
            probe->before = board->getLayout();
            clickCell(platform, board, s[0], s[1]);
            probe->clicked = true;
        } else if (board->hasSelection() &&
                   board->getSelected() == Vector2(static_cast<float>(s[0]), static_cast<float>(s[1]))) {
            next(PipesProbe::Place);
        }
        break;
    }
    case PipesProbe::Place: {
        const int* s = kPipesSwaps[probe->swap];
        if (!probe->clicked) {
            clickCell(platform, board, s[2], s[3]);
            probe->clicked = true;
        } else if (!board->hasSelection() && board->getLayout() != probe->before) {
            probe->report << "swap" << probe->swap << "=" << line << "\n";
            if (++probe->swap < std::size(kPipesSwaps)) {
                next(PipesProbe::Pick);
            } else {
                clickObject(platform, "puzzles_pipes_check");
                next(PipesProbe::Checking);
            }
        }
        break;
    }
    case PipesProbe::Checking:
        if (done->getState() == 1 && solvedText->isVisible() && flow->isVisible()) {
            writeScreenshot(platform, "-solved");
            probe->report << "solved=" << line << " water=" << waterShown(page) << "\n";
            clickObject(platform, "puzzles_pipes_reset");
            next(PipesProbe::Reset);
        }
        break;
    case PipesProbe::Reset:
        if (done->getState() == 0 && !solvedText->isVisible() && !flow->isVisible() &&
            board->getLayout() == probe->start) {
            probe->report << "reset=" << line << "\n";
            clickObject(platform, "puzzles_pipes_skip");
            next(PipesProbe::Skipped);
        }
        break;
    case PipesProbe::Skipped:
        if (done->getState() == 1 && solvedText->isVisible() && flow->isVisible()) {
            probe->report << "skipped=" << line << "\n";
            probe->phase = PipesProbe::Finished;
            quit();
        }
        break;
    default:
        break;
    }
}

// ---- the gallery's gear page -------------------------------------------------------

// Opens the gallery from the menu and turns to the gear page with "Next".
// Both levels are played by clicks: each tile off its solution is clicked
// (left to turn it back a quarter, right when three left turns would be
// needed) and the next click waits until the tile turned. The first level's
// finish brings the second; the second's shows "Solved". Then "Reset"
// starts the first level again and "Skip" twice skips both levels.
// Game time moves by the loop's waits alone (see StillClock).
struct GearPageProbe {
    enum Phase { Menu, Page, Level1, Level2, Won, Reset, SkipFirst, SkipSecond, Finished };
    StillClock clock;
    int renders = 0;
    int phaseRenders = 0; // a fail-safe: a phase that never ends is reported
    Phase phase = Menu;
    GalleryWalk walk;
    bool clicked = false;
    int clicks = 0;
    int rightClicks = 0;
    // The tile clicked last and its turn before the click: the next click
    // waits until it turned.
    int waitingCell = -1;
    int waitingRotation = 0;
    std::ostringstream report;
};

// The tiles' lamps in grid order: 0 or 1, "-" where none shows.
std::string gearLamps(const gui::GearPatternObject* board)
{
    std::string text;
    for (const auto& cell : board->getCells())
        text += cell->light->isVisible() ? static_cast<char>('0' + cell->light->getFrame()) : '-';
    return text;
}

// The first turning tile whose teeth differ from the level's solution, or -1.
int gearCellOff(const gui::GearPatternObject* board)
{
    const auto& cells = board->getCells();
    const auto& solution = board->getConfig().solutionNumbers;
    const std::size_t base = static_cast<std::size_t>(board->getLevel()) * cells.size();
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i]->active && cells[i]->type != (solution[base + i] & 0xFF))
            return static_cast<int>(i);
    return -1;
}

void clickGearCell(Platform_Impl* platform, const gui::GearPatternObject* board, int index, bool right)
{
    const auto& cell = *board->getCells()[static_cast<std::size_t>(index)];
    const float size = static_cast<float>(board->getConfig().cellWidth);
    const Vector2 at(board->getX() + size * (static_cast<float>(cell.column) + 0.5f),
                     board->getY() + size * (static_cast<float>(cell.row) + 0.5f));
    const int button = right ? PlatformInputEvent::Right : PlatformInputEvent::Left;
    platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, at.x, at.y);
    platform->injectInputEvent(PlatformInputEvent::ButtonDown, button, 0, 0, at.x, at.y);
    platform->injectInputEvent(PlatformInputEvent::ButtonUp, button, 0, 0, at.x, at.y);
}

void probeGearPage(void* user)
{
    auto* probe = static_cast<GearPageProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders++ == 0)
        platform->setClock(&probe->clock);
    ++probe->phaseRenders;
    if (probe->phase == GearPageProbe::Finished)
        return;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (probe->phaseRenders > 20000) {
        probe->report << "stuck=" << probe->phase << "\n";
        probe->phase = GearPageProbe::Finished;
        quit();
        return;
    }
    if (scenes == nullptr || shownMenu() == nullptr || !loadingOver())
        return; // input made while loading is lost
    auto next = [probe](GearPageProbe::Phase phase) {
        probe->phase = phase;
        probe->phaseRenders = 0;
        probe->clicked = false;
        probe->waitingCell = -1;
    };
    if (probe->phase == GearPageProbe::Menu) {
        if (walkToGalleryPage(platform, scenes, "puzzles_gear", &probe->walk)) {
            probe->report << "pageShown=1\n";
            next(GearPageProbe::Page);
        }
        return;
    }
    auto* board = dynamic_cast<gui::GearPatternObject*>(SceneManager::instance()->findObjectRecursive("puzzles_gear"));
    pa::PAItem* boardItem = scenes->findItem("puzzles_gear", false);
    GraphicObject* solvedText = SceneManager::instance()->findObjectRecursive("puzzles_gear_solved");
    if (board == nullptr || boardItem == nullptr || solvedText == nullptr || probe->phaseRenders < 2)
        return;
    const std::string line = "level=" + std::to_string(board->getLevel()) + " lamps=" + gearLamps(board) +
                             " solved=" + std::to_string(board->isSolved() ? 1 : 0) +
                             " solvedShown=" + std::to_string(solvedText->isVisible() ? 1 : 0);
    // Plays the level shown, a click at a time; true once it is solved.
    auto play = [&]() {
        if (board->isSolved())
            return true;
        if (probe->waitingCell >= 0 &&
            board->getCells()[static_cast<std::size_t>(probe->waitingCell)]->rotation == probe->waitingRotation)
            return false; // the last click has not turned its tile yet
        const int off = gearCellOff(board);
        if (off < 0)
            return false; // all in place: the board's update finishes the level
        const auto& cell = *board->getCells()[static_cast<std::size_t>(off)];
        const auto& solution = board->getConfig().solutionNumbers;
        const auto wanted = solution[static_cast<std::size_t>(board->getLevel()) * board->getCells().size() +
                                     static_cast<std::size_t>(off)] & 0xFF;
        // Three left turns away is one right turn.
        const bool right = gui::GearPatternObject::turned(cell.type, 2) == wanted;
        probe->waitingCell = off;
        probe->waitingRotation = cell.rotation;
        clickGearCell(platform, board, off, right);
        ++probe->clicks;
        probe->rightClicks += right ? 1 : 0;
        return false;
    };
    switch (probe->phase) {
    case GearPageProbe::Page:
        if (board->isBuilt()) {
            writeScreenshot(platform);
            probe->report << "start=" << line << "\n";
            next(GearPageProbe::Level1);
        }
        break;
    case GearPageProbe::Level1:
        if (play()) {
            probe->report << "level1=" << line << " clicks=" << probe->clicks << "\n";
            probe->clicks = 0;
            next(GearPageProbe::Level2);
        }
        break;
    case GearPageProbe::Level2:
        if (board->getLevel() == 1 && (board->isBuilt() || board->isSolved()) && play() && solvedText->isVisible()) {
            probe->report << "level2=" << line << " clicks=" << probe->clicks << " right=" << probe->rightClicks
                          << "\n";
            writeScreenshot(platform, "-solved");
            next(GearPageProbe::Won);
        }
        break;
    case GearPageProbe::Won:
        clickButton(platform, "SCN_adv_puzzles_gear", "puzzles_gear_reset");
        next(GearPageProbe::Reset);
        break;
    case GearPageProbe::Reset:
        if (board->getLevel() == 0 && board->isBuilt() && !board->isSolved() && !solvedText->isVisible()) {
            probe->report << "reset=" << line << " item=" << boardItem->getState() << "\n";
            clickButton(platform, "SCN_adv_puzzles_gear", "puzzles_gear_skip");
            next(GearPageProbe::SkipFirst);
        }
        break;
    case GearPageProbe::SkipFirst:
        if (board->getLevel() == 1 && board->isBuilt() && !board->isSolved()) {
            probe->report << "skippedFirst=" << line << "\n";
            clickButton(platform, "SCN_adv_puzzles_gear", "puzzles_gear_skip");
            next(GearPageProbe::SkipSecond);
        }
        break;
    case GearPageProbe::SkipSecond:
        if (board->isSolved() && solvedText->isVisible()) {
            probe->report << "skippedSecond=" << line << "\n";
            probe->phase = GearPageProbe::Finished;
            quit();
        }
        break;
    default:
        break;
    }
}

// ---- the cellar's stone ring: a node-rotation board in a close-up -----------------------

// "save": down to the cellar by the lever, the ring on the wall clicked (its
// close-up grows out of the click), "Swap" and "Turn" clicked, each once the
// move before is over, then left for the main menu (which saves). "load":
// played on, the close-up shows the saved stones (opened again by a click
// on the wall's ring if the saved game had it shut), "Swap" and "Turn"
// solve it: the niche opens here and on the wall, the ring's buttons go, and
// the steward's letter in the niche is picked into the inventory.
std::string gRingMode;

struct RingProbe : PhasedProbe {
    bool continued = false;
    std::string mode = gRingMode;
    std::string before; // the stones before the last click
};

// The ring seen by the player: its stones in socket order, the frame each
// shows (1 on its place) and whether the notify item was told.
std::string ringLine(const gui::NodeRotationObject* board, const pa::PAItem* done)
{
    return "contents=" + nodeContents(board) + " frames=" + nodeFrames(board) +
           " done=" + std::to_string(done->getState());
}

// Over (no move runs) and drawn as its stones stand: every stone shows
// frame 1 exactly where it is in place.
bool ringSettled(const gui::NodeRotationObject* board)
{
    if (!board->isInitialized() || board->isBusy() || board->getNodes().size() != 5)
        return false;
    const std::vector<std::int32_t> contents = board->getContents();
    for (std::size_t i = 0; i < contents.size(); ++i)
        if ((board->getNodes()[i].content->getFrame() == 1) != (contents[i] == static_cast<std::int32_t>(i) + 1))
            return false;
    return true;
}

int itemFrame(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes->findItem(id, false);
    auto* sprite = item != nullptr ? dynamic_cast<Sprite*>(item->peekGraphicObject()) : nullptr;
    return sprite != nullptr ? static_cast<int>(sprite->getFrame()) : -1;
}

// Whether an item's object is drawn and takes clicks: 1 or 0 for each.
std::string shownAndEnabled(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes->findItem(id, false);
    const GraphicObject* object = item != nullptr ? item->peekGraphicObject() : nullptr;
    if (object == nullptr)
        return "missing";
    return std::to_string(object->isVisible() ? 1 : 0) + std::to_string(object->isEnabled() ? 1 : 0);
}

void probeRing(void* user)
{
    auto* probe = static_cast<RingProbe*>(user);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 30000))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    auto* board = dynamic_cast<gui::NodeRotationObject*>(SceneManager::instance()->findObjectRecursive("cellar_ring_board"));
    pa::PAItem* done = scenes->findItem("cellar_ring_done", false);
    if (board == nullptr || done == nullptr)
        return; // the cellar is still to be loaded
    EffectRegistry* effects = EffectRegistry::instance();
    const bool open = sceneShown(scenes, "cellar_ring") &&
                      !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp") && hudSettled();
    auto press = [&](const char* button) {
        probe->before = nodeContents(board);
        clickButton(platform, "SCN_adv_cellar_ring", button);
    };
    const bool moved = open && ringSettled(board) && nodeContents(board) != probe->before;
    switch (probe->phase) {
    case 0:
        if (!Game::instance()->isAdventureShown() || !hudSettled())
            break;
        if (probe->mode == "load") {
            if (!sceneShown(scenes, "cellar"))
                break;
            probe->report << "loadedOpen=" << sceneShown(scenes, "cellar_ring") << "\n";
            if (!sceneShown(scenes, "cellar_ring"))
                clickItem(platform, scenes, "cellar_ring");
            probe->phase = 5;
        } else if (sceneShown(scenes, "courtyard")) {
            clickItem(platform, scenes, "lever");
            ++probe->phase;
        }
        break;
    case 1: // in the cellar: the ring on the wall opens its close-up
        if (sceneShown(scenes, "cellar") && hudSettled()) {
            clickItem(platform, scenes, "cellar_ring");
            ++probe->phase;
        }
        break;
    case 2:
        if (open && ringSettled(board)) {
            probe->report << "start=" << ringLine(board, done) << "\n";
            writeScreenshot(platform, "-open");
            press("cellar_ring_swap");
            ++probe->phase;
        }
        break;
    case 3:
        if (moved) {
            probe->report << "swapped=" << ringLine(board, done) << "\n";
            press("cellar_ring_turn");
            ++probe->phase;
        }
        break;
    case 4:
        if (moved) {
            probe->report << "half=" << ringLine(board, done) << "\n";
            writeScreenshot(platform, "-half");
            leaveForMenu(platform);
            probe->phase = 10;
        }
        break;
    case 5: // the saved game: the close-up open on the saved stones
        if (open && ringSettled(board)) {
            probe->report << "loaded=" << ringLine(board, done) << "\n";
            press("cellar_ring_swap");
            ++probe->phase;
        }
        break;
    case 6:
        if (moved) {
            probe->report << "swappedAgain=" << ringLine(board, done) << "\n";
            press("cellar_ring_turn");
            ++probe->phase;
        }
        break;
    case 7: { // solved: the niche opens and the letter shows in it
        pa::PAItem* letter = scenes->findItem("cellar_letter", false);
        if (moved && done->getState() == 1 && letter->isVisible() && itemFrame(scenes, "cellar_ring_slab") == 1) {
            probe->report << "solved=" << ringLine(board, done) << "\n";
            probe->report << "niche=" << itemFrame(scenes, "cellar_ring_slab") << itemFrame(scenes, "cellar_ring")
                          << "\nboardEnabled=" << board->isEnabled() << "\nbuttons=";
            for (const char* id : {"cellar_ring_turn", "cellar_ring_swap", "cellar_ring_reset", "cellar_ring_skip"})
                probe->report << shownAndEnabled(scenes, id) << ",";
            probe->report << "\n";
            writeScreenshot(platform, "-solved");
            clickItem(platform, scenes, "cellar_letter");
            ++probe->phase;
        }
        break;
    }
    case 8:
        if (at.inventory->findEntry("cellar_letter") != nullptr && hudSettled()) {
            probe->report << "letterInInventory=1\nletterShown=" << scenes->findItem("cellar_letter", false)->isVisible()
                          << "\n";
            writeScreenshot(platform, "-picked");
            quit();
            ++probe->phase;
        }
        break;
    case 10: // left for the main menu, which saved the game
        if (!Game::instance()->isAdventureShown() && shownMenu() != nullptr) {
            probe->report << "saved=1\n";
            quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}

// ---- the story's boards answer their own Reset and Skip -------------------------------

// Down to the cellar: a lamp of the wall panel clicked, its "Reset" puts the
// lamps back, its "Skip" lights them all (the coin in the niche shows, the
// panel and its buttons rest). The stone ring opened: "Turn", "Reset" (the
// start back), "Skip" (solved, the niche open, the letter shown); its close
// button, the stairs, the tower's door; there one swap of the picture,
// "Reset", "Skip": the drawer opens and shows its coin, which is picked.
struct StorySkipsProbe : PhasedProbe {
    bool continued = false;
    std::vector<std::int32_t> before;
};

void probeStorySkips(void* user)
{
    auto* probe = static_cast<StorySkipsProbe*>(user);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 40000))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    EffectRegistry* effects = EffectRegistry::instance();
    SceneManager* engine = SceneManager::instance();
    auto* lamps = dynamic_cast<gui::LightsOutObject*>(engine->findObjectRecursive("cellar_panel"));
    auto* ring = dynamic_cast<gui::NodeRotationObject*>(engine->findObjectRecursive("cellar_ring_board"));
    auto* picture = dynamic_cast<gui::TileSwapObject*>(engine->findObjectRecursive("tower_picture"));
    if (lamps == nullptr || ring == nullptr || picture == nullptr || !Game::instance()->isAdventureShown())
        return; // every scene is still to be loaded
    const bool settled = hudSettled();
    const bool lampsReady = lamps->isInitialized() && !lamps->isBusy() && lamps->getTiles().size() == 9;
    const bool ringOpen = sceneShown(scenes, "cellar_ring") &&
                          !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp") && settled;
    const bool pictureIdle = picture->isInitialized() && !picture->isBusy() && !picture->hasSelection();
    auto clickCell = [&](std::size_t index) {
        const Vector2 centre = picture->cellCentre(static_cast<std::uint32_t>(index % picture->getColumns()),
                                                   static_cast<std::uint32_t>(index / picture->getColumns()));
        const Vector2 point = picture->localToWorld(centre.x, centre.y);
        click(platform, point.x, point.y);
    };
    auto joined = [](const std::vector<std::int32_t>& values) {
        std::string text;
        for (std::int32_t v : values)
            text += std::to_string(v);
        return text;
    };
    switch (probe->phase) {
    case 0:
        if (sceneShown(scenes, "courtyard") && settled) {
            clickItem(platform, scenes, "lever");
            ++probe->phase;
        }
        break;
    case 1: // the lamp panel: one lamp, then "Reset"
        if (sceneShown(scenes, "cellar") && settled && lampsReady) {
            probe->before = lamps->getStates();
            probe->report << "lampsStart=" << joined(probe->before) << "\n";
            clickLamp(platform, lamps, 0);
            ++probe->phase;
        }
        break;
    case 2:
        if (lampsReady && lamps->getStates() != probe->before) {
            probe->report << "lampsClicked=" << joined(lamps->getStates()) << "\n";
            clickButton(platform, "SCN_adv_cellar", "cellar_panel_reset");
            ++probe->phase;
        }
        break;
    case 3:
        if (lampsReady && lamps->getStates() == probe->before) {
            probe->report << "lampsReset=" << joined(lamps->getStates()) << "\n";
            clickButton(platform, "SCN_adv_cellar", "cellar_panel_skip");
            ++probe->phase;
        }
        break;
    case 4: { // skipped: every lamp lit, the coin shown, the panel at rest
        pa::PAItem* done = scenes->findItem("cellar_panel_done", false);
        if (lampsReady && done->getState() == 1 && scenes->findItem("cellar_panel_gem", false)->isVisible()) {
            probe->report << "lampsSkipped=" << joined(lamps->getStates()) << "\nlampsDone=" << done->getState()
                          << "\nlampsEnabled=" << lamps->isEnabled() << "\nlampsButtons="
                          << shownAndEnabled(scenes, "cellar_panel_reset") << ","
                          << shownAndEnabled(scenes, "cellar_panel_skip") << "\n";
            writeScreenshot(platform, "-lamps");
            clickItem(platform, scenes, "cellar_ring");
            ++probe->phase;
        }
        break;
    }
    case 5: // the stone ring: "Turn", then "Reset"
        if (ringOpen && ringSettled(ring)) {
            probe->before = ring->getContents();
            clickButton(platform, "SCN_adv_cellar_ring", "cellar_ring_turn");
            ++probe->phase;
        }
        break;
    case 6:
        if (ringOpen && ringSettled(ring) && ring->getContents() != probe->before) {
            probe->report << "ringTurned=" << nodeContents(ring) << "\n";
            clickButton(platform, "SCN_adv_cellar_ring", "cellar_ring_reset");
            ++probe->phase;
        }
        break;
    case 7:
        if (ringOpen && ringSettled(ring) && ring->getContents() == probe->before) {
            probe->report << "ringReset=" << nodeContents(ring) << "\n";
            clickButton(platform, "SCN_adv_cellar_ring", "cellar_ring_skip");
            ++probe->phase;
        }
        break;
    case 8: { // skipped: solved, the niche open, the letter shown
        pa::PAItem* done = scenes->findItem("cellar_ring_done", false);
        if (ringOpen && ringSettled(ring) && done->getState() == 1 &&
            scenes->findItem("cellar_letter", false)->isVisible()) {
            probe->report << "ringSkipped=" << ringLine(ring, done) << "\nringNiche="
                          << itemFrame(scenes, "cellar_ring_slab") << itemFrame(scenes, "cellar_ring") << "\n";
            writeScreenshot(platform, "-ring");
            clickButton(platform, "SCN_adv_cellar_ring", "_hudclose_cellar_ring");
            ++probe->phase;
        }
        break;
    }
    case 9: // closed: up the stairs
        if (!sceneShown(scenes, "cellar_ring") && !effects->isEffectPlaying("EffectHideCloseUp", "EffectHideCloseUp") &&
            sceneShown(scenes, "cellar") && settled) {
            clickItem(platform, scenes, "cellar_stairs");
            ++probe->phase;
        }
        break;
    case 10:
        if (sceneShown(scenes, "courtyard") && !sceneShown(scenes, "cellar") && settled) {
            clickItem(platform, scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 11: // the tower's picture: the first piece taken up ...
        if (sceneShown(scenes, "tower") && !sceneShown(scenes, "courtyard") && settled && pictureIdle) {
            probe->before = picture->contents();
            probe->report << "pictureStart=" << joined(probe->before) << "\n";
            clickCell(0);
            ++probe->phase;
        }
        break;
    case 12: // ... and swapped with the second
        if (picture->hasSelection()) {
            clickCell(1);
            ++probe->phase;
        }
        break;
    case 13:
        if (pictureIdle && picture->contents() != probe->before) {
            probe->report << "pictureSwapped=" << joined(picture->contents()) << "\n";
            clickButton(platform, "SCN_adv_tower", "tower_picture_reset");
            ++probe->phase;
        }
        break;
    case 14:
        if (pictureIdle && picture->contents() == probe->before) {
            probe->report << "pictureReset=" << joined(picture->contents()) << "\n";
            clickButton(platform, "SCN_adv_tower", "tower_picture_skip");
            ++probe->phase;
        }
        break;
    case 15: { // skipped: the drawer open, its coin shown, the picture at rest
        pa::PAItem* coin = scenes->findItem("tower_coin", false);
        if (coin == nullptr || !coin->isVisible() || !settled || picture->isBusy())
            break;
        probe->report << "pictureSkipped=" << joined(picture->contents())
                      << "\ndrawerState=" << scenes->findItem("tower_drawer", false)->getState()
                      << "\ndrawerFrame=" << itemFrame(scenes, "tower_drawer") << "\npictureEnabled="
                      << picture->isEnabled() << "\npictureButtons=" << shownAndEnabled(scenes, "tower_picture_reset")
                      << "," << shownAndEnabled(scenes, "tower_picture_skip") << "\n";
        writeScreenshot(platform, "-picture");
        clickItem(platform, scenes, "tower_coin");
        ++probe->phase;
        break;
    }
    case 16:
        if (at.inventory->findEntry("tower_coin") != nullptr && settled) {
            probe->report << "coinInInventory=1\n";
            quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}

// ---- the gallery's rotating rings ------------------------------------------------------

// Opens the gallery from the menu, pages on with "Next" to the rings, turns
// them upright by clicks (the outer ring twice, the middle once, the inner
// back once; each outer turn takes the middle ring along, each middle turn
// the inner), then Reset and Skip. Each step waits for the turns to end.
struct RingsProbe {
    enum Phase { Menu, Opened, Outer1, Outer2, Middle, Inner, Reset, Skipped, Finished };
    int renders = 0;
    int phaseRenders = 0; // a fail-safe: a phase that never ends is reported
    Phase phase = Menu;
    bool clicked = false;
    GalleryWalk walk;
    std::ostringstream report;
};

constexpr const char* kRingsPage = "puzzles_rings";
constexpr const char* kRingIds[] = {"puzzles_rings_ring1", "puzzles_rings_ring2", "puzzles_rings_ring3"};
// The middle of each ring's band, from the rings' centre.
constexpr float kRingRadius[] = {44.0f, 89.0f, 136.0f};

// The angle of every ring in ring order, whole degrees in 0..359.
std::string ringAngles()
{
    std::string text;
    for (const char* id : kRingIds) {
        const GraphicObject* ring = SceneManager::instance()->findObjectRecursive(id);
        const float degrees = ring != nullptr ? ring->getRotation() * 180.0f / 3.14159265f : -1.0f;
        const long whole = ((std::lround(degrees) % 360) + 360) % 360;
        appendWord(text, std::to_string(whole), ",");
    }
    return text;
}

// A click with the button on the band of ring `index`, right of the centre.
void clickRing(Platform_Impl* platform, int index, int button)
{
    const GraphicObject* ring = SceneManager::instance()->findObjectRecursive(kRingIds[index]);
    if (ring == nullptr)
        return;
    const float x = ring->getX() + kRingRadius[index];
    const float y = ring->getY();
    platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, x, y);
    platform->injectInputEvent(PlatformInputEvent::ButtonDown, button, 0, 0, x, y);
    platform->injectInputEvent(PlatformInputEvent::ButtonUp, button, 0, 0, x, y);
}

void probeRings(void* user)
{
    auto* probe = static_cast<RingsProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    ++probe->phaseRenders;
    if (probe->phase == RingsProbe::Finished)
        return;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (probe->phaseRenders > 20000) {
        probe->report << "stuck=" << probe->phase << "\n";
        probe->phase = RingsProbe::Finished;
        quit();
        return;
    }
    if (scenes == nullptr || shownMenu() == nullptr || !loadingOver())
        return; // input made while loading is lost
    auto next = [probe](RingsProbe::Phase phase) {
        probe->phase = phase;
        probe->phaseRenders = 0;
        probe->clicked = false;
    };
    if (probe->phase == RingsProbe::Menu) {
        if (walkToGalleryPage(platform, scenes, kRingsPage, &probe->walk))
            next(RingsProbe::Opened);
        return;
    }
    auto* board = dynamic_cast<gui::RotatingRingsObject*>(SceneManager::instance()->findObjectRecursive(kRingsPage));
    pa::PAItem* done = scenes->findItem("puzzles_rings_done", false);
    GraphicObject* solvedText = SceneManager::instance()->findObjectRecursive("puzzles_rings_solved");
    if (board == nullptr || done == nullptr || solvedText == nullptr || !board->isCollected() || board->isBusy() ||
        probe->phaseRenders < 2)
        return; // drawn once shown, each turn over and its finish test run
    const std::string angles = ringAngles();
    const std::string line = "angles=" + angles + " done=" + std::to_string(done->getState()) +
                             " solvedShown=" + std::to_string(solvedText->isVisible() ? 1 : 0);
    // Each click once its phase begins; the phase ends when the rings stand
    // where the click puts them.
    const auto turn = [&](int ring, int button, const char* wanted, const char* name, RingsProbe::Phase then) {
        if (!probe->clicked) {
            clickRing(platform, ring, button);
            probe->clicked = true;
        } else if (angles == wanted) {
            probe->report << name << "=" << line << "\n";
            next(then);
        }
    };
    switch (probe->phase) {
    case RingsProbe::Opened:
        writeScreenshot(platform);
        probe->report << "start=" << line << "\n";
        next(RingsProbe::Outer1);
        break;
    case RingsProbe::Outer1:
        turn(2, PlatformInputEvent::Left, "0,180,270", "outer1", RingsProbe::Outer2);
        break;
    case RingsProbe::Outer2:
        turn(2, PlatformInputEvent::Left, "0,270,0", "outer2", RingsProbe::Middle);
        break;
    case RingsProbe::Middle:
        turn(1, PlatformInputEvent::Left, "90,0,0", "middle", RingsProbe::Inner);
        break;
    case RingsProbe::Inner:
        if (!probe->clicked) {
            clickRing(platform, 0, PlatformInputEvent::Right);
            probe->clicked = true;
        } else if (done->getState() == 1 && solvedText->isVisible()) {
            probe->report << "solved=" << line << "\n";
            writeScreenshot(platform, "-solved");
            clickButton(platform, "SCN_adv_puzzles_rings", "puzzles_rings_reset");
            next(RingsProbe::Reset);
        }
        break;
    case RingsProbe::Reset:
        if (done->getState() == 0 && angles != "0,0,0") {
            probe->report << "reset=" << line << "\n";
            clickButton(platform, "SCN_adv_puzzles_rings", "puzzles_rings_skip");
            next(RingsProbe::Skipped);
        }
        break;
    case RingsProbe::Skipped:
        if (done->getState() == 1 && solvedText->isVisible()) {
            probe->report << "skipped=" << line << "\n";
            probe->phase = RingsProbe::Finished;
            quit();
        }
        break;
    default:
        break;
    }
}


// ---- the boiler room's steam pipe, laid from the inventory -------------------------------

// "save": the four copper pipes picked in the courtyard, through the iron
// door to the boiler room, the long pipe and the south-east elbow each taken
// from its inventory slot and put on its cell; "Reset" gives both back, they
// are put again, and the game is left for the main menu (which saves).
// "load": played on, the boiler room shows the saved grid; the other two
// pipes are put the same way and the whistle's steam shows. Each click
// waits for the state the last one led to.
std::string gSteamMode;

struct SteamProbe : PhasedProbe {
    bool continued = false;
    std::string mode = gSteamMode;
    std::size_t next = 0; // the next pipe to pick or to put
};

std::string steamGrid(const gui::SteamPipeObject* board)
{
    std::string text;
    for (const gui::SteamPipeCell& cell : board->getCells()) {
        if (!text.empty())
            text += ' ';
        text += !cell.usable ? "#" : cell.empty ? "." : cell.occupant;
    }
    return text;
}

struct SteamPut {
    const char* pipe;
    int column;
    int row;
};

void probeSteam(void* user)
{
    auto* probe = static_cast<SteamProbe*>(user);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 40000))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    pa::PAInventory* inventory = at.inventory;
    auto* board = itemBoard<gui::SteamPipeObject>(scenes, "boiler_board");
    pa::PAItem* steam = scenes->findItem("boiler_steam", false);
    if (board == nullptr || steam == nullptr)
        return; // the boiler room is still to be loaded
    const char* const picks[] = {"pipe_long", "pipe_straight", "pipe_elbow_wn", "pipe_elbow_se"};
    const SteamPut firstHalf[] = {{"pipe_long", 0, 1}, {"pipe_elbow_se", 2, 0}};
    const SteamPut secondHalf[] = {{"pipe_elbow_wn", 2, 1}, {"pipe_straight", 3, 0}};
    const bool inBoiler = Game::instance()->isAdventureShown() && sceneShown(scenes, "boiler") &&
                          !sceneShown(scenes, "courtyard") && hudSettled() && board->isBuilt();
    auto occupantOf = [board](int column, int row) {
        return board->getCells()[static_cast<std::size_t>(row * board->getColumnCount() + column)].occupant;
    };
    // One pipe a step: its slot clicked once nothing is held, then its cell
    // once it is held; true when it lies on its cell.
    auto put = [&](const SteamPut& p) {
        if (occupantOf(p.column, p.row) == p.pipe)
            return true;
        pa::PAItem* pipe = scenes->findItem(p.pipe, false);
        if (inventory->getHeldItem() == nullptr && inventory->findEntry(p.pipe) != nullptr) {
            const Vector2 slot = inventory->getItemSlotPosition(p.pipe);
            click(platform, slot.x, slot.y);
        } else if (inventory->getHeldItem() == pipe) {
            const Vector2 cell = board->cellCentre(p.column, p.row);
            click(platform, cell.x, cell.y);
        }
        return false;
    };
    switch (probe->phase) {
    case 0:
        if (probe->mode == "load") {
            if (inBoiler) {
                probe->report << "loadedGrid=" << steamGrid(board) << "\n";
                writeScreenshot(platform, "-loaded");
                probe->phase = 20;
            }
            break;
        }
        if (Game::instance()->isAdventureShown() && sceneShown(scenes, "courtyard") && hudSettled()) {
            writeScreenshot(platform, "-courtyard");
            ++probe->phase;
        }
        break;
    case 1: // the pipes of the courtyard, one at a time into the inventory
        if (!hudSettled())
            break;
        if (probe->next < std::size(picks)) {
            if (inventory->findEntry(picks[probe->next]) != nullptr)
                ++probe->next;
            else if (!EffectRegistry::instance()->isEffectPlaying("EffectPickItem", "PickItem"))
                clickItem(platform, scenes, picks[probe->next]);
            break;
        }
        probe->report << "picked=" << std::size(picks) << "\n";
        clickItem(platform, scenes, "boiler_door");
        probe->next = 0;
        ++probe->phase;
        break;
    case 2: // the boiler room, the board laid out
        if (inBoiler) {
            probe->report << "startGrid=" << steamGrid(board) << "\n";
            writeScreenshot(platform, "-start");
            ++probe->phase;
        }
        break;
    case 3:
    case 5: // half the pipe laid
        if (!inBoiler)
            break;
        if (probe->next < std::size(firstHalf)) {
            if (put(firstHalf[probe->next]))
                ++probe->next;
            break;
        }
        if (probe->phase == 3) {
            probe->report << "halfGrid=" << steamGrid(board) << "\n";
            writeScreenshot(platform, "-half");
            clickButton(platform, "SCN_adv_boiler", "boiler_reset");
            probe->next = 0;
            probe->phase = 4;
        } else {
            probe->report << "savedGrid=" << steamGrid(board) << "\nsavedSteam=" << steam->getState() << "\n";
            leaveForMenu(platform);
            probe->phase = 10;
        }
        break;
    case 4: // Reset: both pipes back in the inventory
        if (inBoiler && inventory->findEntry("pipe_long") != nullptr &&
            inventory->findEntry("pipe_elbow_se") != nullptr) {
            probe->report << "resetGrid=" << steamGrid(board) << "\n";
            probe->phase = 5;
        }
        break;
    case 10: // left for the main menu, which saved the game
        if (!Game::instance()->isAdventureShown() && shownMenu() != nullptr) {
            probe->report << "saved=1\n";
            quit();
            ++probe->phase;
        }
        break;
    case 20: // the rest of the pipe, then the whistle's steam
        if (!inBoiler)
            break;
        if (probe->next < std::size(secondHalf)) {
            if (put(secondHalf[probe->next]))
                ++probe->next;
            break;
        }
        if (steam->getState() == 1 && steam->peekGraphicObject()->isVisible() && board->isSolved()) {
            const GraphicObject* solved = SceneManager::instance()->findObjectRecursive("boiler_solved");
            probe->report << "solvedGrid=" << steamGrid(board) << "\nsolved=1\nsolvedText="
                          << (solved != nullptr && solved->isVisible() ? 1 : 0) << "\n";
            writeScreenshot(platform, "-solved");
            quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}

// ---- the tower's torn card mended in its frame, and the calculating engine ---------------

// Shared by the tower's card and engine runs: the item's graphic object, the
// middle of an object on the screen, and whether the game is idle for the
// next click (the HUD settled, no scene's actions waiting).
GraphicObject* itemObject(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes->findItem(id, false);
    return item != nullptr ? item->peekGraphicObject() : nullptr;
}

void clickObjectOf(Platform_Impl* platform, pa::PASceneManager* scenes, const char* id)
{
    if (const GraphicObject* object = itemObject(scenes, id)) {
        const Vector2 at = object->localToWorld(object->getX(), object->getY());
        click(platform, at.x, at.y);
    }
}

bool towerIdle(const Played& at)
{
    return Game::instance()->isAdventureShown() && hudSettled() &&
           !at.adventure->getGameActionManager()->isLayerBusy(2) &&
           !EffectRegistry::instance()->isEffectPlaying("EffectSceneCrossFade", "EffectSceneCrossFade");
}

std::string visibleFlags(pa::PASceneManager* scenes, std::initializer_list<const char*> ids)
{
    std::string flags;
    for (const char* id : ids) {
        const GraphicObject* object = itemObject(scenes, id);
        flags += object != nullptr && object->isVisible() ? '1' : '0';
    }
    return flags;
}

std::string alphaOf(pa::PASceneManager* scenes, const char* id)
{
    const GraphicObject* object = itemObject(scenes, id);
    return object != nullptr ? fixed2(object->getAlpha()) : "none";
}

int frameOf(pa::PASceneManager* scenes, const char* id)
{
    const auto* sprite = dynamic_cast<const Sprite*>(itemObject(scenes, id));
    return sprite != nullptr ? sprite->getFrame() : -1;
}

// What the engine's close-up shows: its state, the screen pictures' alpha,
// the lamps, the words on the screen, "Start" and the first-login cell.
void reportEngine(std::ostringstream& report, pa::PASceneManager* scenes, const std::string& prefix)
{
    pa::PAItem* power = scenes->findItem("engine_power", false);
    report << prefix << "Power=" << (power != nullptr ? power->getState() : -1) << "\n";
    report << prefix << "Screen=" << alphaOf(scenes, "_log_computer_off") << " " << alphaOf(scenes, "_log_computer_on")
           << "\n";
    report << prefix << "Lamps=" << visibleFlags(scenes, {"_log_light1", "_log_light2", "_log_light3"}) << "\n";
    report << prefix << "Words=" << visibleFlags(scenes, {"engine_screen_ready", "engine_screen_clue"}) << "\n";
    report << prefix << "StartShown=" << visibleFlags(scenes, {"engine_start"}) << "\n";
    report << prefix << "FirstLogin=" << frameOf(scenes, "HUD_log_first_login") << "\n";
}

constexpr const char* kCardPieces[] = {"card_shred_1", "card_shred_2", "card_shred_3"};
constexpr const char* kCardPlaces[] = {"card_place_1", "card_place_2", "card_place_3"};

// "" plays the whole way: the three pieces picked in the tower, their
// frame (each piece flying from its slot to its place, the places joined
// into the card, which flies into the inventory), the card fed to the
// engine and two starts. "save" quits while the pieces fly to the frame
// (the quit saves); "load" plays that game on until the frame is done.
std::string gTowerCardMode;

// Game time moves by the loop's waits alone: the first frame of the
// pieces' flight comes before any of them has left the inventory, however
// loaded the machine.
struct TowerCardProbe : PhasedProbe {
    StillClock clock;
    bool continued = false;
    std::string mode = gTowerCardMode;
    std::string left;  // the pieces in the order they left the inventory
    std::string shown; // the places in the order they showed
    bool inInventory[3] = {true, true, true};
    bool placeShown[3] = {false, false, false};
    bool placeBeforePiece = false; // a place showed while its piece was still in a slot
    int mostFlights = 0;           // flying pieces seen in one frame
    float startedAt = 0.0f;
    bool startSeen = false;
    bool lampsSeen = false;
};

void watchCardBring(TowerCardProbe* probe, const Played& at)
{
    int flights = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string icon = std::string(RewardEffects::kToPositionPrefix) + kCardPieces[i];
        if (SceneManager::instance()->findObjectRecursive(icon.c_str()) != nullptr)
            ++flights;
        const bool in = at.inventory->findEntry(kCardPieces[i]) != nullptr;
        if (probe->inInventory[i] && !in)
            probe->left += std::to_string(i + 1);
        probe->inInventory[i] = in;
        const GraphicObject* place = itemObject(at.scenes, kCardPlaces[i]);
        const bool shown = place != nullptr && place->isVisible();
        if (shown && !probe->placeShown[i]) {
            probe->shown += std::to_string(i + 1);
            if (in)
                probe->placeBeforePiece = true;
        }
        probe->placeShown[i] = shown;
    }
    probe->mostFlights = std::max(probe->mostFlights, flights);
}

void probeTowerCard(void* user)
{
    auto* probe = static_cast<TowerCardProbe*>(user);
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 60000))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool bringing = effects->isEffectPlaying("EffectBringTaggedItemsToFrame", "combine_card_frame");
    const bool starting = effects->isEffectPlaying("EffectTurnComputerOn", "engine_power");
    const bool idle = towerIdle(at);
    switch (probe->phase) {
    case 0:
        if (probe->mode == "load") {
            if (Game::instance()->isAdventureShown()) {
                probe->report << "loadedFrameShown=" << sceneShown(scenes, "combine_card") << "\n";
                probe->phase = 20;
            }
            break;
        }
        if (idle && sceneShown(scenes, "courtyard") && objectiveCount() == 2) {
            clickItem(platform, scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 1: // the tower: the three pieces lie about
        if (idle && sceneShown(scenes, "tower") && !sceneShown(scenes, "courtyard")) {
            writeScreenshot(platform, "-tower");
            probe->report << "piecesShown=" << visibleFlags(scenes, {kCardPieces[0], kCardPieces[1], kCardPieces[2]})
                          << "\n";
            clickItem(platform, scenes, kCardPieces[0]);
            ++probe->phase;
        }
        break;
    case 2:
    case 3: { // each piece once the one before has landed
        const int landed = probe->phase - 2;
        if (idle && at.inventory->findEntry(kCardPieces[landed]) != nullptr) {
            clickItem(platform, scenes, kCardPieces[landed + 1]);
            ++probe->phase;
        }
        break;
    }
    case 4: // the third picked: the frame opens and the pieces start flying
        if (bringing) {
            int held = 0;
            for (const char* id : kCardPieces)
                held += at.inventory->findEntry(id) != nullptr ? 1 : 0;
            probe->report << "piecesInInventoryAtBring=" << held << "\n";
            probe->report << "frameShownAtBring=" << sceneShown(scenes, "combine_card") << "\n";
            // Each place is set where its piece lands as the flights begin.
            std::string places;
            for (const char* id : kCardPlaces) {
                const GraphicObject* place = itemObject(scenes, id);
                const Vector2 world = place->localToWorld(place->getX(), place->getY());
                places += fixed2(world.x) + " " + fixed2(world.y) + ",";
            }
            probe->report << "placesAt=" << places << "\n";
            watchCardBring(probe, at);
            ++probe->phase;
        }
        break;
    case 5: // one by one into the frame
        watchCardBring(probe, at);
        if (probe->mode == "save" && probe->shown.size() == 1) {
            probe->report << "savedLeft=" << probe->left << "\nsavedShown=" << probe->shown << "\n";
            probe->phase = 30;
            quit();
            break;
        }
        if (probe->shown.size() == 1 && probe->left.size() == 2)
            writeScreenshot(platform, "-bringing");
        if (!bringing) {
            probe->report << "leftOrder=" << probe->left << "\nshownOrder=" << probe->shown << "\n";
            probe->report << "placeBeforePiece=" << probe->placeBeforePiece << "\n";
            probe->report << "mostFlights=" << probe->mostFlights << "\n";
            writeScreenshot(platform, "-gathered");
            ++probe->phase;
        }
        break;
    case 6: { // joined into the whole card; the close button takes it
        pa::PAItem* close = scenes->findItem("_hudclose_combine_card", false);
        if (idle && close != nullptr && close->isEnabled() && close->isVisible()) {
            probe->report << "wholeShown=" << visibleFlags(scenes, {"card_whole_spot", "combine_card_done"}) << " "
                          << alphaOf(scenes, "card_whole_spot") << "\n";
            probe->report << "placesAfterJoin="
                          << visibleFlags(scenes, {kCardPlaces[0], kCardPlaces[1], kCardPlaces[2]}) << "\n";
            probe->report << "cardBeforeClose=" << (at.inventory->findEntry("engine_card") != nullptr) << "\n";
            writeScreenshot(platform, "-whole");
            clickObjectOf(platform, scenes, "_hudclose_combine_card");
            ++probe->phase;
        }
        break;
    }
    case 7: // the card in the inventory, the frame gone
        if (idle && at.inventory->findEntry("engine_card") != nullptr && !sceneShown(scenes, "combine_card")) {
            int pieces = 0;
            for (const char* id : kCardPieces)
                pieces += at.inventory->findEntry(id) != nullptr ? 1 : 0;
            probe->report << "cardInInventory=1\npiecesLeft=" << pieces << "\n";
            writeScreenshot(platform, "-card");
            clickItem(platform, scenes, "engine");
            ++probe->phase;
        }
        break;
    case 8: // the engine close: off, no card
        if (idle && sceneShown(scenes, "closeup_engine") && !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp")) {
            reportEngine(probe->report, scenes, "closed");
            writeScreenshot(platform, "-engine");
            const Vector2 slot = at.inventory->getItemSlotPosition("engine_card");
            click(platform, slot.x, slot.y);
            ++probe->phase;
        }
        break;
    case 9: // the card on the cursor: into the slot
        if (at.inventory->getHeldItem() == scenes->findItem("engine_card", false)) {
            clickItem(platform, scenes, "engine_slot");
            ++probe->phase;
        }
        break;
    case 10: { // fed: "Start"
        pa::PAItem* slot = scenes->findItem("engine_slot", false);
        if (idle && slot->getState() == 1) {
            probe->report << "cardFed=" << visibleFlags(scenes, {"engine_card_in"}) << " held="
                          << (at.inventory->getHeldItem() != nullptr)
                          << " entry=" << (at.inventory->findEntry("engine_card") != nullptr) << "\n";
            reportEngine(probe->report, scenes, "fed");
            clickObjectOf(platform, scenes, "engine_start");
            probe->startedAt = platform->elapsedSeconds();
            ++probe->phase;
        }
        break;
    }
    case 11:
    case 14: // starting up, then on
        if (starting) {
            probe->startSeen = true;
            const GraphicObject* lamp = itemObject(scenes, "_log_light1");
            if (lamp->isVisible() && !probe->lampsSeen) {
                probe->lampsSeen = true;
                writeScreenshot(platform, probe->phase == 11 ? "-starting" : "-restarting");
            }
        } else if (probe->startSeen && idle) {
            const std::string prefix = probe->phase == 11 ? "first" : "second";
            probe->report << prefix << "Seconds=" << fixed2(platform->elapsedSeconds() - probe->startedAt) << "\n";
            probe->report << prefix << "LampsSeen=" << probe->lampsSeen << "\n";
            reportEngine(probe->report, scenes, prefix);
            writeScreenshot(platform, probe->phase == 11 ? "-on" : "-on-again");
            if (probe->phase == 14) {
                probe->phase = 30;
                quit();
                break;
            }
            clickObjectOf(platform, scenes, "_hudclose_closeup_engine");
            probe->startSeen = probe->lampsSeen = false;
            ++probe->phase;
        }
        break;
    case 12: // closed: wound down; open it again
        if (idle && !sceneShown(scenes, "closeup_engine")) {
            clickItem(platform, scenes, "engine");
            ++probe->phase;
        }
        break;
    case 13:
        if (idle && sceneShown(scenes, "closeup_engine") && !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp")) {
            reportEngine(probe->report, scenes, "reopened");
            clickObjectOf(platform, scenes, "engine_start");
            probe->startedAt = platform->elapsedSeconds();
            ++probe->phase;
        }
        break;
    case 20: { // the saved game played on: the pieces join, the close button takes the card
        pa::PAItem* close = scenes->findItem("_hudclose_combine_card", false);
        if (idle && close->isEnabled() && close->isVisible()) {
            probe->report << "loadedPlaces=" << visibleFlags(scenes, {kCardPlaces[0], kCardPlaces[1], kCardPlaces[2]})
                          << " whole=" << visibleFlags(scenes, {"card_whole_spot"}) << "\n";
            clickObjectOf(platform, scenes, "_hudclose_combine_card");
            ++probe->phase;
        }
        break;
    }
    case 21:
        if (idle && !sceneShown(scenes, "combine_card") && !at.inventory->isLandingExpected("engine_card")) {
            int pieces = 0;
            for (const char* id : kCardPieces)
                pieces += at.inventory->findEntry(id) != nullptr ? 1 : 0;
            probe->report << "loadedCard=" << (at.inventory->findEntry("engine_card") != nullptr) << "\n";
            probe->report << "loadedPiecesLeft=" << pieces << "\n";
            probe->report << "loadedPiecesInScene=" << visibleFlags(scenes, {kCardPieces[0], kCardPieces[1], kCardPieces[2]})
                          << "\n";
            probe->phase = 30;
            quit();
        }
        break;
    default:
        break;
    }
}

// "save" starts the engine and quits while it starts up (the quit saves);
// "load" plays that game on: the close-up shows again and the start-up
// goes on to its end, then quits (a save with the engine on); "after" plays
// that on: the engine stands on as it was left, and a start after closing it
// is the quick one.
std::string gEngineMode;

struct EngineProbe : PhasedProbe {
    bool continued = false;
    std::string mode = gEngineMode;
    bool startSeen = false;
    float startedAt = 0.0f;
};

void probeEngine(void* user)
{
    auto* probe = static_cast<EngineProbe*>(user);
    Played at;
    if (!playing(probe, &at) || stopIfStuck(probe, 40000))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool starting = effects->isEffectPlaying("EffectTurnComputerOn", "engine_power");
    const bool idle = towerIdle(at);
    const bool open = sceneShown(scenes, "closeup_engine") &&
                      !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp");
    switch (probe->phase) {
    case 0:
        if (probe->mode == "load") {
            if (Game::instance()->isAdventureShown() && starting) { // the saved start-up goes on
                reportEngine(probe->report, scenes, "replaying");
                probe->report << "replayingShown=" << sceneShown(scenes, "closeup_engine") << "\n";
                probe->phase = 10;
            }
            break;
        }
        if (probe->mode == "after") {
            if (idle && open) {
                reportEngine(probe->report, scenes, "loaded");
                probe->report << "loadedStarting=" << starting << "\n";
                writeScreenshot(platform, "-loaded");
                clickObjectOf(platform, scenes, "_hudclose_closeup_engine");
                probe->phase = 20;
            }
            break;
        }
        if (idle && sceneShown(scenes, "courtyard") && objectiveCount() == 2) {
            clickItem(platform, scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 1:
        if (idle && sceneShown(scenes, "tower") && !sceneShown(scenes, "courtyard")) {
            clickItem(platform, scenes, "engine");
            ++probe->phase;
        }
        break;
    case 2:
        if (idle && open) {
            clickObjectOf(platform, scenes, "engine_start");
            ++probe->phase;
        }
        break;
    case 3: // the lamps blink: quit on the way
        if (starting && itemObject(scenes, "_log_light1")->isVisible()) {
            reportEngine(probe->report, scenes, "quitting");
            probe->phase = 30;
            quit();
        }
        break;
    case 10: // the replay's end: on
        if (!starting && idle) {
            reportEngine(probe->report, scenes, "replayed");
            probe->phase = 30;
            quit();
        }
        break;
    case 20: // closed: wound down; open it again and start it
        if (idle && !sceneShown(scenes, "closeup_engine")) {
            reportEngine(probe->report, scenes, "closed");
            clickItem(platform, scenes, "engine");
            ++probe->phase;
        }
        break;
    case 21:
        if (idle && open) {
            clickObjectOf(platform, scenes, "engine_start");
            probe->startedAt = platform->elapsedSeconds();
            ++probe->phase;
        }
        break;
    case 22:
        if (starting) {
            probe->startSeen = true;
        } else if (probe->startSeen && idle) {
            probe->report << "againSeconds=" << fixed2(platform->elapsedSeconds() - probe->startedAt) << "\n";
            reportEngine(probe->report, scenes, "again");
            probe->phase = 30;
            quit();
        }
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's physics page --------------------------------------------------

// Opens the gallery's physics page and drags the iron weight by its middle
// across the table onto its mark, 20 units a move, each move once the weight
// has come under the pointer of the one before; the first move that puts it
// on the mark shows "solved", then the release lets it go where it is.
struct PhysicsProbe : PhasedProbe {
    GalleryWalk walk;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    float notifiedAt = -1.0f;
};

void probePhysics(void* user)
{
    constexpr float kMarkX = 760.0f;
    auto* probe = static_cast<PhysicsProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, "puzzles_physics", 30000);
    if (scenes == nullptr)
        return;
    pa::PAItem* weightItem = scenes->findItem("puzzles_physics_weight", false);
    auto* weight = weightItem != nullptr ? dynamic_cast<PhysicObject*>(weightItem->peekGraphicObject()) : nullptr;
    pa::PAItem* done = scenes->findItem("puzzles_physics_done", false);
    GraphicObject* solvedText = SceneManager::instance()->findObjectRecursive("puzzles_physics_solved");
    if (weight == nullptr || done == nullptr || solvedText == nullptr || weight->getBody() == nullptr)
        return;
    PhysicManager* physics = PhysicManager::peekInstance();
    const bool held = physics != nullptr && physics->getMouseJoint() != nullptr;
    std::ostringstream look;
    look << "at=" << weight->getX() << "," << weight->getY() << " held=" << held << " done=" << done->getState()
         << " solvedShown=" << (solvedText->isVisible() ? 1 : 0);
    auto movePointer = [&](float x, float y) {
        probe->pointerX = x;
        probe->pointerY = y;
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, x, y);
    };
    switch (probe->phase) {
    case 2:
        writeScreenshot(platform, "-start");
        probe->report << "start=" << look.str() << "\n";
        movePointer(weight->getX(), weight->getY());
        platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, probe->pointerX,
                                   probe->pointerY);
        ++probe->phase;
        break;
    case 3:
        if (!held)
            return;
        probe->report << "held=" << look.str() << "\n";
        movePointer(probe->pointerX + 20.0f, probe->pointerY);
        ++probe->phase;
        break;
    case 4:
        if (weight->getX() != probe->pointerX || weight->getY() != probe->pointerY)
            return; // this move is not done yet
        if (done->getState() == 1 && probe->notifiedAt < 0.0f)
            probe->notifiedAt = weight->getX();
        if (weight->getX() == 500.0f)
            writeScreenshot(platform, "-dragging");
        if (weight->getX() < kMarkX) {
            movePointer(probe->pointerX + 20.0f, probe->pointerY);
            return;
        }
        probe->report << "notifiedAt=" << probe->notifiedAt << "\n";
        probe->report << "onMark=" << look.str() << "\n";
        platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, probe->pointerX,
                                   probe->pointerY);
        ++probe->phase;
        break;
    case 5:
        if (held || !solvedText->isVisible())
            return;
        writeScreenshot(platform, "-solved");
        probe->report << "released=" << look.str() << "\n";
        quit();
        ++probe->phase;
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's match-two and whack-a-mole pages ------------------------------

// A still clock (see StillClock) that a probe can move on by whole leaps:
// a wait of minutes in game time passes in a few hundred renders, and the
// same renders see the same times on every machine.
class LeapClock final : public PlatformClock {
public:
    std::uint64_t milliseconds() override { return mNow; }
    void sleep(std::uint32_t ms) override { mNow += ms; }
    // The loop catches up at most 200 ms a turn: a leap of that much is all game time.
    void leap() { mNow += 184; }

private:
    std::uint64_t mNow = 1000;
};

// Where a page's skip button stands: its wait, its button and its glow.
std::string skipLine(pa::PASceneManager* scenes, const std::string& prefix)
{
    pa::PAItem* logic = scenes->findItem((prefix + "_logic").c_str(), false);
    pa::PAItem* buttonItem = scenes->findItem((prefix + "_button").c_str(), false);
    const auto* button =
        dynamic_cast<const gui::Button*>(SceneManager::instance()->findObjectRecursive((prefix + "_button").c_str()));
    const auto* bar = dynamic_cast<const gui::BaseProgressBar*>(
        SceneManager::instance()->findObjectRecursive((prefix + "_bar").c_str()));
    const GraphicObject* glow = SceneManager::instance()->findObjectRecursive((prefix + "_particles").c_str());
    if (logic == nullptr || buttonItem == nullptr || button == nullptr || bar == nullptr || glow == nullptr)
        return "missing";
    return "logic=" + std::to_string(logic->getState()) + " button=" + std::to_string(button->getState()) +
           " enabled=" + std::to_string(buttonItem->isEnabled() ? 1 : 0) +
           " bar=" + std::to_string(static_cast<int>(bar->getValue() * 100.0f + 0.5f)) + "%" +
           " glow=" + std::to_string(glow->isVisible() ? 1 : 0);
}

// Whether a page's skip button has waited out its game time; until then
// each look leaps the clock on.
bool skipWaitOver(pa::PASceneManager* scenes, const std::string& prefix, LeapClock* clock)
{
    const pa::PAItem* logic = scenes->findItem((prefix + "_logic").c_str(), false);
    if (logic != nullptr && logic->getState() == 1)
        return true;
    clock->leap();
    return false;
}

// Whether a page's skip button takes clicks.
bool skipButtonOpen(const std::string& prefix)
{
    const auto* button = dynamic_cast<const gui::Button*>(
        SceneManager::instance()->findObjectRecursive((prefix + "_button").c_str()));
    return button != nullptr && button->getState() == gui::Button::STATE_NORMAL;
}

// Opens the gallery's match-two page and plays it: one miss (the sun and
// the moon's match turn down again), then the four pairs, each once the one
// before has left the table; "Solved" shows. "Reset" deals the cards face
// down; the skip button stays shut until its wait of game time is over (a
// click on it before does nothing), then "Skip" lays every card face up and
// says solved. Each look is a line of the report.
struct Match2Probe : PhasedProbe {
    LeapClock clock;
    GalleryWalk walk;
    std::size_t next = 0;
    bool waiting = false;
    std::uint64_t shownAt = 0;
    bool lookedAtShow = false;
};

constexpr const char* kMatch2Page = "puzzles_match2";
constexpr const char* kMatch2Skip = "puzzles_match2_skip";

std::string match2Line(pa::PASceneManager* scenes)
{
    std::string up;
    std::string inPlay;
    for (const char* face : {"sun", "moon", "star", "heart"})
        for (const char* end : {"", "_match"}) {
            pa::PAItem* card = scenes->findItem((std::string("puzzles_match2_card_") + face + end).c_str(), false);
            const auto* sprite = card != nullptr ? dynamic_cast<const Sprite*>(card->peekGraphicObject()) : nullptr;
            up += sprite != nullptr ? std::to_string(sprite->getFrame()) : "-";
            inPlay += card != nullptr && card->isEnabled() && sprite->isVisible() ? "1" : "0";
        }
    pa::PAItem* logic = scenes->findItem("puzzles_match2_logic", false);
    const GraphicObject* solved = SceneManager::instance()->findObjectRecursive("puzzles_match2_solved");
    return "faces=" + up + " inPlay=" + inPlay + " logic=" + std::to_string(logic != nullptr ? logic->getState() : -1) +
           " solvedShown=" + std::to_string(solved != nullptr && solved->isVisible() ? 1 : 0);
}

void probeMatch2(void* user)
{
    auto* probe = static_cast<Match2Probe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, kMatch2Page, 40000, &probe->clock, &probe->shownAt);
    if (scenes == nullptr)
        return;
    auto card = [&](const std::string& name) { return scenes->findItem(("puzzles_match2_card_" + name).c_str(), false); };
    auto clickCard = [&](const std::string& name) {
        const GraphicObject* object = card(name)->peekGraphicObject();
        click(platform, object->getPosition().x, object->getPosition().y);
    };
    pa::PAItem* logic = scenes->findItem("puzzles_match2_logic", false);
    const GraphicObject* solved = SceneManager::instance()->findObjectRecursive("puzzles_match2_solved");
    if (logic == nullptr || solved == nullptr || card("sun") == nullptr)
        return;
    // The miss, then the pairs: each pair's first card, then its match.
    static const char* const kClicks[] = {"sun", "moon_match", "sun", "sun_match", "moon", "moon_match",
                                          "star_match", "star", "heart", "heart_match"};
    const std::string line = match2Line(scenes);
    switch (probe->phase) {
    case 2:
        reportLook(probe, "start", line, "-start");
        probe->report << "skipStart=" << skipLine(scenes, kMatch2Skip) << "\n";
        ++probe->phase;
        break;
    case 3: {
        if (probe->waiting) {
            const std::string name = kClicks[probe->next];
            const bool second = probe->next % 2 == 1;
            // A first card: face up. A second: the miss turned down again, a
            // pair gone and its show over.
            // The first pair's show, once its places stand side by side.
            const GraphicObject* shown = SceneManager::instance()->findObjectRecursive("puzzles_match2_actionRight");
            if (probe->next == 3 && !probe->lookedAtShow && shown != nullptr && shown->isVisible() &&
                std::fabs(shown->getPosition().y - 293.0f) < 1.0f && shown->getAlpha() > 0.99f) {
                writeScreenshot(platform, "-showing");
                probe->lookedAtShow = true;
            }
            const bool settled = !second ? card(name)->getState() == 1
                                 : probe->next == 1 ? card("sun")->getState() == 0 && card(name)->getState() == 0
                                                    : !card(name)->isEnabled() && logic->getState() == 2;
            if (!settled)
                return;
            if (second)
                probe->report << (probe->next == 1 ? std::string("miss") : "pair_" + name) << "=" << line << "\n";
            if (probe->next == 5)
                writeScreenshot(platform, "-pair");
            probe->waiting = false;
            if (++probe->next == std::size(kClicks))
                ++probe->phase;
            return;
        }
        clickCard(kClicks[probe->next]);
        probe->waiting = true;
        break;
    }
    case 4:
        if (solved->isVisible())
            reportAndPress(probe, "solved", line, "puzzles_match2", "reset", "-solved");
        break;
    case 5:
        if (!solved->isVisible() && logic->getState() == 0 && card("heart")->isEnabled()) {
            reportLook(probe, "reset", line, nullptr);
            reportAndPress(probe, "skipShut", skipLine(scenes, kMatch2Skip), "puzzles_match2", "skip_button");
        }
        break;
    case 6: {
        if (!skipWaitOver(scenes, kMatch2Skip, &probe->clock))
            return;
        // Read on the render the wait ends: the click made while it was shut
        // solved nothing.
        probe->report << "whileShut=" << line << "\n";
        probe->report << "waited=" << (probe->clock.milliseconds() - probe->shownAt) / 1000 << "\n";
        ++probe->phase;
        break;
    }
    case 7:
        if (skipButtonOpen(kMatch2Skip))
            reportAndPress(probe, "skipOpen", skipLine(scenes, kMatch2Skip), "puzzles_match2", "skip_button", "-skip");
        break;
    case 8:
        if (solved->isVisible())
            reportAndQuit(probe, "skipped", line);
        break;
    default:
        break;
    }
}

// Opens the gallery's whack-a-mole page and whacks a mole each time one
// shows above its mound, one at a time, until eight are hit: the moles stop
// and "Solved" shows. "Reset" sends them home and starts again; after the
// skip button's wait, "Skip" solves it. Each look is a line of the report.
struct MolesProbe : PhasedProbe {
    LeapClock clock;
    GalleryWalk walk;
    int hitsBefore = 0;
    bool waiting = false;
    std::string lastMole;
};

constexpr const char* kMolesSkip = "puzzles_moles_skip";

std::string molesLine(pa::PASceneManager* scenes)
{
    int home = 0;
    int enabled = 0;
    for (int i = 1; i <= 6; ++i) {
        const std::string id = "puzzles_moles_mole_" + std::to_string(i);
        pa::PAItem* mole = scenes->findItem(id.c_str(), false);
        const GraphicObject* box = SceneManager::instance()->findObjectRecursive((id + "_box").c_str());
        if (mole == nullptr || box == nullptr)
            return "missing";
        home += std::fabs(mole->peekGraphicObject()->getPosition().y - box->getPosition().y) < 1.0f ? 1 : 0;
        enabled += mole->isEnabled() ? 1 : 0;
    }
    pa::PAItem* hits = scenes->findItem("puzzles_moles_hits", false);
    const GraphicObject* solved = SceneManager::instance()->findObjectRecursive("puzzles_moles_solved");
    return "hits=" + std::to_string(hits != nullptr ? hits->getState() : -1) + " home=" + std::to_string(home) +
           " enabled=" + std::to_string(enabled) +
           " solvedShown=" + std::to_string(solved != nullptr && solved->isVisible() ? 1 : 0);
}

void probeMoles(void* user)
{
    auto* probe = static_cast<MolesProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, "puzzles_moles", 40000, &probe->clock);
    if (scenes == nullptr)
        return;
    pa::PAItem* hits = scenes->findItem("puzzles_moles_hits", false);
    const GraphicObject* solved = SceneManager::instance()->findObjectRecursive("puzzles_moles_solved");
    if (hits == nullptr || solved == nullptr)
        return;
    const std::string line = molesLine(scenes);
    // A mole standing well above its mound, whose head a click finds.
    auto moleUp = [&](std::string* id, Vector2* head) {
        for (int i = 1; i <= 6; ++i) {
            const std::string name = "puzzles_moles_mole_" + std::to_string(i);
            pa::PAItem* mole = scenes->findItem(name.c_str(), false);
            const GraphicObject* box = SceneManager::instance()->findObjectRecursive((name + "_box").c_str());
            const Vector2 at = mole->peekGraphicObject()->getPosition();
            if (mole->isEnabled() && at.y < box->getPosition().y - 70.0f) {
                *id = name;
                *head = Vector2(at.x, at.y - 20.0f);
                return true;
            }
        }
        return false;
    };
    switch (probe->phase) {
    case 2:
        reportLook(probe, "start", line, "-start");
        ++probe->phase;
        break;
    case 3: {
        if (probe->waiting) {
            if (hits->getState() == probe->hitsBefore)
                return;
            probe->waiting = false;
            if (hits->getState() == 4)
                writeScreenshot(platform, "-playing");
            if (hits->getState() == 8)
                ++probe->phase;
            return;
        }
        std::string id;
        Vector2 head;
        if (!moleUp(&id, &head))
            return;
        probe->hitsBefore = hits->getState();
        click(platform, head.x, head.y);
        probe->waiting = true;
        break;
    }
    case 4:
        if (solved->isVisible())
            reportAndPress(probe, "solved", line, "puzzles_moles", "reset", "-solved");
        break;
    case 5:
        if (!solved->isVisible() && hits->getState() == 0 && molesLine(scenes).find("enabled=6") != std::string::npos) {
            probe->report << "reset=" << line << "\n";
            ++probe->phase;
        }
        break;
    case 6:
        if (!skipWaitOver(scenes, kMolesSkip, &probe->clock))
            return;
        if (!skipButtonOpen(kMolesSkip)) {
            probe->clock.leap();
            return;
        }
        reportAndPress(probe, "skipOpen", skipLine(scenes, kMolesSkip), "puzzles_moles", "skip_button");
        break;
    case 7:
        if (solved->isVisible())
            reportAndQuit(probe, "skipped", line);
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's orbits page ----------------------------------------------------

// From the main menu's "Puzzles", "Next" to the orbits page; the planets
// are set on the center circle's orbits, the sky is scrolled a column to the
// right, "up" shows the top circle and is filled, "down" twice the bottom
// one, and "Solved" shows; "Reset" empties the orbits and brings the center
// circle back, "Skip" solves it. Each click waits for what it does; each
// look is reported as a line.
struct OrbitsProbe : PhasedProbe {
    GalleryWalk walk;
    std::size_t step = 0;
    bool waiting = false;
};

std::string orbitsLine(const gui::OrbitsGameObject* board, pa::PAItem* done, const GraphicObject* solvedText)
{
    std::string slots;
    for (const auto& circle : board->getCircles())
        for (const auto& slot : circle.slots)
            slots += std::to_string(slot.current);
    std::string panel;
    for (const auto& planet : board->getPlanets())
        panel += planet.object->isVisible() ? "1" : "0";
    return "circle=" + std::to_string(board->getActualCircle()) + " slots=" + slots + " panel=" + panel +
           " held=" + std::to_string(board->isHolding() ? 1 : 0) + " done=" + std::to_string(done->getState()) +
           " solvedShown=" + std::to_string(solvedText->isVisible() ? 1 : 0);
}

void probeOrbits(void* user)
{
    auto* probe = static_cast<OrbitsProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, "puzzles_orbits", 30000);
    if (scenes == nullptr)
        return;
    auto* board = itemBoard<gui::OrbitsGameObject>(scenes, "puzzles_orbits");
    pa::PAItem* done = scenes->findItem("puzzles_orbits_done", false);
    GraphicObject* solvedText = SceneManager::instance()->findObjectRecursive("puzzles_orbits_solved");
    if (board == nullptr || done == nullptr || solvedText == nullptr || !board->isUsable())
        return;
    const std::string line = orbitsLine(board, done, solvedText);
    // Where things are on the screen: the panel's planets (kinds 3 1 5 2 4
    // 1 3 5 2 4) and the four slots of the circle in the window, counted
    // from the upper right against the clock.
    const auto planet = [](int i) { return Vector2(400.0f + (static_cast<float>(i) - 4.5f) * 60.0f, 575.0f); };
    const auto slotAt = [](int k) {
        const float a = (45.0f + 90.0f * static_cast<float>(k)) * 3.14159265f / 180.0f;
        return Vector2(400.0f + 100.0f * std::cos(a), 330.0f - 100.0f * std::sin(a));
    };
    struct Move {
        enum Kind { Take, Place, Arrow } kind;
        int index;  // the planet, the slot, or the arrow's circle afterwards
        int circle; // the circle whose slot is placed
        int kindPlaced;
        Vector2 at;
    };
    const Vector2 up(690.0f, 275.0f), down(690.0f, 385.0f), right(745.0f, 330.0f);
    const std::vector<Move> moves = {
        {Move::Take, 4, 0, 0, planet(4)},  {Move::Place, 0, 1, 4, slotAt(0)},
        {Move::Take, 3, 0, 0, planet(3)},  {Move::Place, 2, 1, 2, slotAt(2)},
        {Move::Take, 2, 0, 0, planet(2)},  {Move::Place, 3, 1, 5, slotAt(3)},
        {Move::Arrow, 1, 0, 0, right},     {Move::Arrow, 2, 0, 0, up},
        {Move::Take, 0, 0, 0, planet(0)},  {Move::Place, 0, 2, 3, slotAt(0)},
        {Move::Take, 7, 0, 0, planet(7)},  {Move::Place, 1, 2, 5, slotAt(1)},
        {Move::Take, 1, 0, 0, planet(1)},  {Move::Place, 2, 2, 1, slotAt(2)},
        {Move::Arrow, 1, 0, 0, down},      {Move::Arrow, 0, 0, 0, down},
        {Move::Take, 5, 0, 0, planet(5)},  {Move::Place, 0, 0, 1, slotAt(0)},
        {Move::Take, 6, 0, 0, planet(6)},  {Move::Place, 1, 0, 3, slotAt(1)},
        {Move::Take, 8, 0, 0, planet(8)},  {Move::Place, 3, 0, 2, slotAt(3)},
    };
    const auto press = [&](const Vector2& at) {
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, at.x, at.y);
        platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, at.x, at.y);
        platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, at.x, at.y);
    };
    switch (probe->phase) {
    case 2:
        reportLook(probe, "start", line, "-start");
        ++probe->phase;
        break;
    case 3: {
        const Move& move = moves[probe->step];
        if (probe->waiting) {
            bool arrived = false;
            if (move.kind == Move::Take)
                arrived = board->isHolding();
            else if (move.kind == Move::Place)
                arrived = !board->isHolding() &&
                          board->getCircles()[static_cast<std::size_t>(move.circle)]
                                  .slots[static_cast<std::size_t>(move.index)]
                                  .current == move.kindPlaced;
            else
                arrived = board->getActualCircle() == move.index && !board->isBusy();
            if (!arrived)
                return;
            probe->waiting = false;
            // The win's caption follows through the data's events: the
            // moves' lines stop before it.
            if (move.kind != Move::Take)
                probe->report << "move" << probe->step << "=" << line.substr(0, line.find(" done=")) << "\n";
            if (probe->step == 5 || probe->step == 8)
                writeScreenshot(platform, probe->step == 5 ? "-center" : "-holding");
            if (++probe->step == moves.size())
                ++probe->phase;
            return;
        }
        press(move.at);
        probe->waiting = true;
        break;
    }
    case 4:
        if (done->getState() == 1 && solvedText->isVisible())
            reportAndPress(probe, "solved", line, "puzzles_orbits", "reset", "-solved");
        break;
    case 5:
        if (done->getState() == 0 && !solvedText->isVisible() && board->getActualCircle() == 1 && !board->isBusy())
            reportAndPress(probe, "reset", line, "puzzles_orbits", "skip");
        break;
    case 6:
        if (done->getState() == 1 && solvedText->isVisible())
            reportAndQuit(probe, "skipped", line, "-skipped");
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's mail slide ---------------------------------------------------

// From the main menu's "Puzzles", "Next" to the mail-slide page; the two
// pipes of the rack are carried by clicks onto the gaps right of nodes 5 and
// 11, "Go" sends the letter, which reaches the steward's box: the box lights,
// "Solved" and his letter show. "Reset" takes the pipes back and empties the
// boxes, "Skip" delivers the letter. Each look is reported as a line.
struct MailProbe : PhasedProbe {
    GalleryWalk walk;
    std::size_t laid = 0;
    bool carrying = false;
    bool lookedRunning = false;
};

std::string mailLine(const gui::MailSlideObject* board, pa::PASceneManager* scenes)
{
    int inRack = 0;
    for (const Sprite* piece : board->hudPieces())
        inRack += piece->isVisible() ? 1 : 0;
    std::string laid;
    for (const auto& node : board->getNodes())
        if (node->active && node->activeSpriteTop != nullptr && node->activeSpriteTop->isVisible())
            appendWord(laid, std::to_string(node->number), ",");
    std::string boxes;
    for (const char* id : {"puzzles_mail_box1", "puzzles_mail_box2", "puzzles_mail_box3"}) {
        const pa::PAItem* box = scenes->findItem(id, false);
        boxes += std::to_string(box != nullptr ? box->getState() : -9);
    }
    const pa::PAItem* done = scenes->findItem("puzzles_mail_done", false);
    const GraphicObject* solved = SceneManager::instance()->findObjectRecursive("puzzles_mail_solved");
    const GraphicObject* reward = SceneManager::instance()->findObjectRecursive("puzzles_mail_reward");
    return "rack=" + std::to_string(inRack) + " laid=" + (laid.empty() ? std::string("-") : laid) +
           " letter=" + std::to_string(board->getLetter().actualNode->number) +
           " started=" + std::to_string(board->isStarted() ? 1 : 0) + " boxes=" + boxes +
           " done=" + std::to_string(done != nullptr ? done->getState() : -9) +
           " solvedShown=" + std::to_string(solved != nullptr && solved->isVisible() ? 1 : 0) +
           " letterShown=" + std::to_string(reward != nullptr && reward->isVisible() ? 1 : 0) +
           " go=" + std::to_string(board->getGoButton() != nullptr && board->getGoButton()->isEnabled() ? 1 : 0);
}

void probeMail(void* user)
{
    auto* probe = static_cast<MailProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, "puzzles_mail", 30000);
    if (scenes == nullptr)
        return;
    auto* board = itemBoard<gui::MailSlideObject>(scenes, "puzzles_mail");
    pa::PAItem* done = scenes->findItem("puzzles_mail_done", false);
    GraphicObject* rack = SceneManager::instance()->findObjectRecursive("puzzles_mail_hud");
    if (board == nullptr || done == nullptr || rack == nullptr || !board->isLoaded())
        return;
    const std::string line = mailLine(board, scenes);
    static constexpr std::uint32_t kPlaces[] = {5, 11};
    switch (probe->phase) {
    case 2:
        reportLook(probe, "start", line, "-start");
        ++probe->phase;
        break;
    case 3: {
        // A pipe from the rack, then onto its gap: each click once the one
        // before has shown.
        if (probe->laid == std::size(kPlaces)) {
            probe->report << "laid=" << line << "\n";
            clickButton(platform, "SCN_adv_puzzles_mail", "puzzles_mail_go");
            ++probe->phase;
            break;
        }
        if (!probe->carrying) {
            if (board->isSpriteOnCursor())
                return;
            for (const Sprite* piece : board->hudPieces())
                if (piece->isVisible()) {
                    click(platform, rack->getX() + piece->getX(), rack->getY() + piece->getY());
                    probe->carrying = true;
                    return;
                }
            return;
        }
        if (!board->isSpriteOnCursor())
            return;
        const gui::MailSlideObject::Node* node = board->node(kPlaces[probe->laid]);
        click(platform, board->getX() + node->position.x + 50.0f, board->getY() + node->position.y);
        probe->carrying = false;
        ++probe->laid;
        break;
    }
    case 4:
        if (board->isStarted() && !probe->lookedRunning && board->getLetter().targetNode->number >= 7) {
            probe->lookedRunning = true;
            writeScreenshot(platform, "-running");
            probe->report << "running=" << line << "\n";
        }
        if (!board->isStarted() && done->getState() == 1 && line.find("solvedShown=1") != std::string::npos)
            reportAndPress(probe, "solved", line, "puzzles_mail", "reset", "-solved");
        break;
    case 5:
        if (done->getState() == 0 && line.find("rack=2 laid=-") != std::string::npos &&
            line.find("solvedShown=0") != std::string::npos)
            reportAndPress(probe, "reset", line, "puzzles_mail", "skip");
        break;
    case 6:
        if (done->getState() == 1 && line.find("solvedShown=1") != std::string::npos)
            reportAndQuit(probe, "skipped", line);
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's packing crate ----------------------------------------------------

// From the main menu's "Puzzles", "Next" to the packing page; each piece is
// taken by a click on it, carried over the crate by pointer moves, turned
// there by right clicks (each once the turn before has ended) and put in by
// a click; the domino is first put in upright, where it does not fit, and
// comes back. The full crate shows "Solved"; "Reset" takes every piece out,
// "Skip" solves it. Each look is reported as a line.
struct PackingProbe : PhasedProbe {
    GalleryWalk walk;
    std::size_t piece = 0;
    int step = 0;
    int turnsDone = 0;
    int moves = 0;
    Vector2 carriedFrom;
    std::string shapeBefore;
};

struct PackingMove {
    const char* id;
    int turns;
    int column;
    int row;
};

constexpr PackingMove kPackingMoves[] = {{"h", 0, 1, 4}, {"a", 1, 0, 0}, {"b", 0, 4, 0}, {"c", 1, 0, 1},
                                         {"d", 0, 1, 1}, {"e", 2, 5, 1}, {"f", 0, 5, 2}, {"g", 0, 3, 3},
                                         {"h", 1, 1, 4}};

std::string packingLine(const KanBoard* board, pa::PAItem* done, const GraphicObject* solvedText)
{
    const pa::PAInventory* inventory = pa::currentInventory();
    const pa::PAItem* held = inventory != nullptr ? inventory->getHeldItem() : nullptr;
    int placed = 0;
    int atStart = 0;
    for (const KanPiece* piece : board->getPieces()) {
        bool empty = true;
        for (std::uint32_t row : piece->getPlacedRows())
            empty = empty && row == 0;
        placed += empty ? 0 : 1;
        const GraphicObject* sprite = piece->getSprite();
        atStart += empty && sprite != nullptr && sprite->getPosition() == piece->getStartPosition() &&
                           sprite->getScale().x == 0.5f
                       ? 1
                       : 0;
    }
    return "cells=" + KanBoard::formatRows(board->getCurrentConfig()) + " placed=" + std::to_string(placed) +
           " atStart=" + std::to_string(atStart) + " held=" + (held != nullptr ? held->getIdString() : "-") +
           " done=" + std::to_string(done->getState()) + " solvedShown=" + std::to_string(solvedText->isVisible() ? 1 : 0);
}

void probePacking(void* user)
{
    auto* probe = static_cast<PackingProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, "puzzles_packing", 40000);
    if (scenes == nullptr)
        return;
    auto* board = itemBoard<KanBoard>(scenes, "puzzles_packing");
    pa::PAItem* done = scenes->findItem("puzzles_packing_done", false);
    GraphicObject* solvedText = SceneManager::instance()->findObjectRecursive("puzzles_packing_solved");
    pa::PAInventory* inventory = pa::currentInventory();
    if (board == nullptr || done == nullptr || solvedText == nullptr || inventory == nullptr ||
        !board->isInitialized())
        return;
    const std::string line = packingLine(board, done, solvedText);
    const auto inject = [platform](int type, int button, const Vector2& at) {
        platform->injectInputEvent(type, button, 0, 0, at.x, at.y);
    };
    switch (probe->phase) {
    case 2:
        reportLook(probe, "start", line, "-start");
        ++probe->phase;
        break;
    case 3: {
        if (probe->piece == std::size(kPackingMoves)) {
            ++probe->phase;
            break;
        }
        const PackingMove& move = kPackingMoves[probe->piece];
        const std::string id = std::string("puzzles_packing_") + move.id;
        pa::PAItem* item = scenes->findItem(id.c_str(), false);
        const auto* piece = dynamic_cast<const KanPiece*>(
            SceneManager::instance()->findObjectRecursive((id + "_config").c_str()));
        if (item == nullptr || piece == nullptr || piece->getSprite() == nullptr)
            return;
        const Vector2 origin = board->gridOrigin();
        const Vector2 cell = board->cellSize();
        const Vector2 target(origin.x + cell.x * static_cast<float>(move.column) + piece->getPieceWidth() * 0.5f,
                             origin.y + cell.y * static_cast<float>(move.row) + piece->getPieceHeight() * 0.5f);
        switch (probe->step) {
        case 0: // taken by a click where it lies
            if (inventory->getHeldItem() == nullptr && !ActionManager::instance()->hasCategory(KanPiece::kRotateRun)) {
                const Vector2 at = piece->getSprite()->getPosition();
                inject(PlatformInputEvent::MouseMove, 0, at);
                inject(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, at);
                inject(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, at);
                probe->carriedFrom = at;
                probe->step = 1;
                probe->moves = 0;
            }
            break;
        case 1: // carried over the crate in short moves
            if (inventory->getHeldItem() != item)
                break;
            {
                const Vector2 from = probe->carriedFrom;
                const float t = static_cast<float>(++probe->moves) / 6.0f;
                inject(PlatformInputEvent::MouseMove, 0, from + (target - from) * t);
            }
            if (probe->moves == 6) {
                probe->step = 2;
                probe->turnsDone = 0;
                probe->shapeBefore.clear();
            }
            break;
        case 2: // turned by right clicks, each once the one before has ended
            if (ActionManager::instance()->hasCategory(KanPiece::kRotateRun))
                break;
            if (!probe->shapeBefore.empty()) {
                if (KanBoard::formatRows(piece->getShape()) == probe->shapeBefore)
                    break;
                probe->shapeBefore.clear();
                ++probe->turnsDone;
                if (probe->turnsDone == 1 && move.turns > 0 && probe->piece == 1)
                    writeScreenshot(platform, "-turned");
            }
            if (probe->turnsDone < move.turns) {
                probe->shapeBefore = KanBoard::formatRows(piece->getShape());
                inject(PlatformInputEvent::ButtonDown, PlatformInputEvent::Right, target);
                inject(PlatformInputEvent::ButtonUp, PlatformInputEvent::Right, target);
                break;
            }
            inject(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, target);
            inject(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, target);
            probe->step = 3;
            break;
        case 3: { // put in, or back at its start
            bool empty = true;
            for (std::uint32_t row : piece->getPlacedRows())
                empty = empty && row == 0;
            const bool refusal = probe->piece == 0;
            if (inventory->getHeldItem() != nullptr || empty != refusal)
                break;
            probe->report << (refusal ? "refused=" : std::string("placed_") + move.id + "=") << line << "\n";
            if (probe->piece == 4)
                writeScreenshot(platform, "-half");
            ++probe->piece;
            probe->step = 0;
            break;
        }
        default:
            break;
        }
        break;
    }
    case 4:
        if (done->getState() == 1 && solvedText->isVisible())
            reportAndPress(probe, "solved", line, "puzzles_packing", "reset", "-solved");
        break;
    case 5:
        if (done->getState() == 0 && !solvedText->isVisible() &&
            KanBoard::formatRows(board->getCurrentConfig()) == KanBoard::formatRows(board->getStartConfig()))
            reportAndPress(probe, "reset", line, "puzzles_packing", "skip");
        break;
    case 6:
        if (done->getState() == 1 && solvedText->isVisible())
            reportAndQuit(probe, "skipped", line);
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's glasses and collapse pages --------------------------------------

// From the menu's "Puzzles", "Next" to the glasses page: the first glass is
// taken and poured into the second, the second into the third, each click
// once the one before has shown; the marks reached show "solved". "Reset"
// pours everything back; the skip button stays shut until its wait of game
// time is over (a click on it before does nothing), then "Skip" brings each
// glass to its mark. Each look is reported as a line: every glass's level,
// whether it is taken, and the page's done state and caption.
struct GlassProbe : PhasedProbe {
    LeapClock clock;
    GalleryWalk walk;
    int click = 0;
    bool waiting = false;
    std::uint64_t shownAt = 0;
};

constexpr const char* kGlassSkip = "puzzles_glass_skip";

std::string glassLine(pa::PASceneManager* scenes)
{
    std::string levels;
    std::string taken;
    for (const char* g : {"a", "b", "c"}) {
        const GraphicObject* liquid = SceneManager::instance()->findObjectRecursive(
            ("glass_" + std::string(g) + "_liquid").c_str());
        const pa::PAItem* glass = scenes->findItem(("glass_" + std::string(g)).c_str(), false);
        levels += liquid != nullptr ? std::to_string(static_cast<int>(std::lround((520.0f - liquid->getPosition().y) / 40.0f)))
                                    : std::string("?");
        taken += glass != nullptr ? std::to_string(glass->getState()) : std::string("?");
    }
    const pa::PAItem* done = scenes->findItem("glass_done", false);
    const GraphicObject* solved = SceneManager::instance()->findObjectRecursive("puzzles_glass_solved");
    return "levels=" + levels + " taken=" + taken + " done=" + std::to_string(done != nullptr ? done->getState() : -1) +
           " solvedShown=" + std::to_string(solved != nullptr && solved->isVisible() ? 1 : 0);
}

// Whether any effect of the page (a pour, a skip) still runs.
bool glassesPouring()
{
    std::vector<std::string> names;
    ActionManager::instance()->getCategoryNames(names);
    for (const std::string& name : names)
        if (name.starts_with("EffectGlassFill") || name.starts_with("EffectSkipLiquid"))
            return true;
    return false;
}

void probeGlass(void* user)
{
    auto* probe = static_cast<GlassProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, "puzzles_glass", 30000, &probe->clock, &probe->shownAt);
    if (scenes == nullptr)
        return;
    const pa::PAItem* selected = scenes->findItem("glass_sel", false);
    const pa::PAItem* done = scenes->findItem("glass_done", false);
    if (selected == nullptr || done == nullptr)
        return;
    const std::string line = glassLine(scenes);
    // Take a, pour into b; take b, pour into c. After each click: the glass
    // taken (1 to 3) or none (0) once the pour has ended.
    static constexpr const char* kClicks[] = {"glass_a", "glass_b", "glass_b", "glass_c"};
    static constexpr int kTakenAfter[] = {1, 0, 2, 0};
    switch (probe->phase) {
    case 2:
        reportLook(probe, "start", line, "-start");
        probe->report << "skipStart=" << skipLine(scenes, kGlassSkip) << "\n";
        ++probe->phase;
        break;
    case 3:
        if (probe->waiting) {
            if (selected->getState() != kTakenAfter[probe->click] || glassesPouring())
                return;
            probe->report << "click" << probe->click << "=" << line.substr(0, line.find(" done=")) << "\n";
            probe->waiting = false;
            if (++probe->click == static_cast<int>(std::size(kClicks)))
                ++probe->phase;
            return;
        }
        // A glass stands on its bottom edge: the click goes to its middle.
        if (const GraphicObject* glass = itemObject(scenes, kClicks[probe->click])) {
            click(platform, glass->getPosition().x, glass->getPosition().y - glass->getSize().y / 2.0f);
            probe->waiting = true;
        }
        break;
    case 4:
        if (done->getState() == 1 && line.ends_with("solvedShown=1"))
            reportAndPress(probe, "solved", line, "puzzles_glass", "reset", "-solved");
        break;
    case 5:
        if (done->getState() == 0 && line.ends_with("solvedShown=0")) {
            reportLook(probe, "reset", line, nullptr);
            reportAndPress(probe, "skipShut", skipLine(scenes, kGlassSkip), "puzzles_glass", "skip_button");
        }
        break;
    case 6: {
        if (!skipWaitOver(scenes, kGlassSkip, &probe->clock))
            return;
        // Read on the render the wait ends: the click made while it was shut
        // poured nothing.
        probe->report << "whileShut=" << line << "\n";
        probe->report << "waited=" << (probe->clock.milliseconds() - probe->shownAt) / 1000 << "\n";
        ++probe->phase;
        break;
    }
    case 7:
        if (skipButtonOpen(kGlassSkip))
            reportAndPress(probe, "skipOpen", skipLine(scenes, kGlassSkip), "puzzles_glass", "skip_button", "-skip");
        break;
    case 8:
        if (done->getState() == 1 && !glassesPouring() && line.ends_with("solvedShown=1"))
            reportAndQuit(probe, "skipped", line);
        break;
    default:
        break;
    }
}

// On by "Next" to the collapse page: once a tremor has shaken it (the
// shake's effect and its quake sound), "Back" leaves for the menu, and the
// loop of tremors is seen to end with no tremor after it.
struct CollapseProbe : PhasedProbe {
    GalleryWalk walk;
    int tremors = 0;
    bool shaking = false;
};

bool collapseLoopRunning()
{
    std::vector<std::string> names;
    ActionManager::instance()->getCategoryNames(names);
    for (const std::string& name : names)
        if (name.starts_with("EffectCollapse") && name != "EffectCollapseEvents")
            return true;
    return false;
}

void probeCollapse(void* user)
{
    auto* probe = static_cast<CollapseProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, "puzzles_collapse", 30000);
    if (scenes == nullptr)
        return;
    // A tremor is counted as its shake starts.
    const bool shaking = ActionManager::instance()->hasCategory("EffectCollapseEvents");
    if (shaking && !probe->shaking)
        ++probe->tremors;
    probe->shaking = shaking;
    switch (probe->phase) {
    case 2:
        probe->report << "loopOnEntry=" << collapseLoopRunning() << "\n";
        ++probe->phase;
        break;
    case 3:
        if (probe->tremors >= 1) {
            writeScreenshot(platform, "-shaking");
            probe->report << "tremorsShown=" << probe->tremors << "\n";
            ++probe->phase;
        }
        break;
    case 4:
        if (!shaking) {
            clickButton(platform, "SCN_adv_puzzles_collapse", "puzzles_collapse_back");
            probe->tremors = 0;
            ++probe->phase;
        }
        break;
    case 5:
        if (shownPuzzlePages(scenes).empty() && !collapseLoopRunning()) {
            probe->report << "loopAfterLeaving=0 tremorsAfterLeaving=" << probe->tremors << "\n";
            quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's tangram ------------------------------------------------------

// Opens the tangram page and lays its figure as a player does: each piece
// clicked up from the row, carried to the empty play area (its copy drawn
// at the pointer), turned there by right clicks to its place's turn, and
// put down a few units off its place, where it snaps; the figure is then
// told whole and "The figure is whole!" shows. "Reset" puts the pieces back
// in the row; the skip button stays shut until its wait of game time is
// over (a click on it before lays nothing), then "Skip" lays the figure
// again. Each look is a line of the report.
struct TangramProbe : PhasedProbe {
    LeapClock clock;
    GalleryWalk walk;
    std::uint64_t shownAt = 0;
    int piece = 1;
    int step = 0; // 0 pick up, 1 carry and turn, 2 put down, 3 wait for it to lie
};

constexpr const char* kTangramSkip = "puzzles_tangram_skip";

// Where the play area's empty middle is: pieces are carried and turned there.
const Vector2 kTangramCarry(300.0f, 420.0f);

std::string tangramLine(pa::PASceneManager* scenes)
{
    std::ostringstream line;
    line << "pieces=";
    for (int k = 1; k <= TangramRules::kPieces; ++k) {
        const pa::PAItem* item = scenes->findItem(("puzzles_tangram_piece_" + std::to_string(k)).c_str(), false);
        const GraphicObject* object = item != nullptr ? item->peekGraphicObject() : nullptr;
        if (object == nullptr) {
            line << "missing ";
            continue;
        }
        line << static_cast<int>(std::lround(object->getX())) << "," << static_cast<int>(std::lround(object->getY()))
             << "@" << static_cast<int>(std::lround(item->getRotation() / TangramRules::kStep)) << " ";
    }
    const pa::PAItem* solved = scenes->findItem("puzzles_tangram_solved", false);
    const GraphicObject* caption = SceneManager::instance()->findObjectRecursive("puzzles_tangram_caption");
    line << "solved=" << (solved != nullptr ? solved->getState() : -1)
         << " caption=" << (caption != nullptr && caption->isVisible() ? 1 : 0);
    return line.str();
}

// The held piece's copy: where it is drawn, its turn in steps, and whether
// it and its scene are shown.
std::string heldCopyLine(const Sprite* copy)
{
    const Scene* scene = copy->getScene();
    std::ostringstream line;
    line << "at=" << std::lround(copy->getX()) << "," << std::lround(copy->getY())
         << "@" << std::lround(copy->getRotation() / TangramRules::kStep) << " shown=" << (copy->isVisible() ? 1 : 0)
         << " sceneShown=" << (scene != nullptr && scene->isVisible() ? 1 : 0);
    return line.str();
}

void probeTangram(void* user)
{
    auto* probe = static_cast<TangramProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders == 40000) // where a stuck run stood
        probe->report << "stuckPiece=" << probe->piece << " step=" << probe->step << "\n";
    pa::PASceneManager* scenes =
        galleryPageScenes(probe, &probe->walk, "puzzles_tangram", 40000, &probe->clock, &probe->shownAt);
    if (scenes == nullptr)
        return;
    pa::PAInventory* inventory = pa::currentInventory();
    pa::PAItem* solved = scenes->findItem("puzzles_tangram_solved", false);
    GraphicObject* caption = SceneManager::instance()->findObjectRecursive("puzzles_tangram_caption");
    if (inventory == nullptr || solved == nullptr || caption == nullptr)
        return;
    const TangramRules::Level& level = *TangramRules::level(1);
    const int k = probe->piece;
    pa::PAItem* piece = scenes->findItem(("puzzles_tangram_piece_" + std::to_string(k)).c_str(), false);
    GraphicObject* object = piece != nullptr ? piece->peekGraphicObject() : nullptr;
    if (object == nullptr)
        return;
    auto click = [&](Vector2 at, std::int32_t button) {
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, at.x, at.y);
        platform->injectInputEvent(PlatformInputEvent::ButtonDown, button, 0, 0, at.x, at.y);
        platform->injectInputEvent(PlatformInputEvent::ButtonUp, button, 0, 0, at.x, at.y);
    };
    const Vector2 target = level.target[k - 1];
    const int steps = level.solutionSteps[k - 1];
    const std::string line = tangramLine(scenes);
    switch (probe->phase) {
    case 2:
        if (!hudSettled())
            return;
        reportLook(probe, "start", line, "-start");
        probe->report << "skipStart=" << skipLine(scenes, kTangramSkip) << "\n";
        ++probe->phase;
        break;
    case 3:
        if (probe->step == 0) {
            click(object->getPosition(), PlatformInputEvent::Left);
            probe->step = 1;
        } else if (probe->step == 1) {
            if (inventory->getHeldItem() != piece)
                return;
            // Carried to the empty play area, clear of the row and the
            // figure, and turned there.
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, kTangramCarry.x, kTangramCarry.y);
            for (int i = 0; i < steps; ++i)
                click(kTangramCarry, PlatformInputEvent::Right);
            probe->step = 2;
        } else if (probe->step == 2) {
            const Sprite* copy = inventory->getCursorSprite();
            if (std::fabs(piece->getHeldRotation() - static_cast<float>(steps) * TangramRules::kStep) > 1e-3f ||
                copy == nullptr || copy->getPosition() != kTangramCarry)
                return;
            if (k == 1)
                reportLook(probe, "held1", heldCopyLine(copy), "-holding");
            // A little off its place: the put-down snaps it there.
            click(target + Vector2(4.0f, -3.0f), PlatformInputEvent::Left);
            probe->step = 3;
        } else if (const Vector2 off = object->getPosition() - target;
                   inventory->getHeldItem() == nullptr && std::fabs(off.x) < 0.01f && std::fabs(off.y) < 0.01f) {
            // Laid pieces meet corner to corner, so a neighbour's corner lies
            // as near as the place: either snap lays the piece on its place,
            // to within the tables' thousandths.
            probe->report << "laid" << k << "=" << line << "\n";
            if (k == 1) // nothing laid yet to meet: the place itself won
                probe->report << "laid1Exact=" << (object->getPosition() == target ? 1 : 0) << "\n";
            probe->step = 0;
            if (++probe->piece > TangramRules::kPieces) {
                probe->piece = 1;
                ++probe->phase;
            }
        }
        break;
    case 4:
        if (solved->getState() == 1 && caption->isVisible())
            reportAndPress(probe, "solved", line, "puzzles_tangram", "reset", "-solved");
        break;
    case 5:
        if (solved->getState() == 0 && !caption->isVisible() && object->getPosition() == Vector2(110.0f, 560.0f)) {
            reportLook(probe, "reset", line, nullptr);
            reportAndPress(probe, "skipShut", skipLine(scenes, kTangramSkip), "puzzles_tangram", "skip_button");
        }
        break;
    case 6:
        if (!skipWaitOver(scenes, kTangramSkip, &probe->clock))
            return;
        // Read on the render the wait ends: the click made while it was shut
        // laid nothing.
        probe->report << "whileShut=" << line << "\n";
        probe->report << "waited=" << (probe->clock.milliseconds() - probe->shownAt) / 1000 << "\n";
        ++probe->phase;
        break;
    case 7:
        if (skipButtonOpen(kTangramSkip))
            reportAndPress(probe, "skipOpen", skipLine(scenes, kTangramSkip), "puzzles_tangram", "skip_button", "-skip");
        break;
    case 8:
        if (solved->getState() == 1 && caption->isVisible())
            reportAndQuit(probe, "skipped", line);
        break;
    default:
        break;
    }
}

// ---- the puzzle gallery's painter's corner ---------------------------------------------

// On by "Next" to the painter's page: each pot repaints the still life in
// its colour (the nine pictures, and the berry's pixels on screen) and
// dips the brush; the brush follows the pointer over the canvas and goes
// back to its place when the pointer leaves; "Turn" tips the basket and
// "Mirror" mirrors the framed picture, each undone by a second press;
// "Back" returns to the menu.
struct PaintProbe : PhasedProbe {
    GalleryWalk walk;
};

constexpr const char* kStillLife[] = {"XQ_16_MG_object",   "XQ_16_MG_flower_pick_background", "XQ_16_MG_static_1",
                                      "XQ_16_MG_static_2", "XQ_16_MG_static_3",               "XQ_16_MG_static_4",
                                      "XQ_16_MG_static_5", "XQ_16_MG_basket_front",           "XQ_16_MG_basket_back"};
// A point of the berry that no leaf and no part of the basket covers.
constexpr float kBerryX = 312.0f, kBerryY = 372.0f;

std::string spriteTexture(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes->findItem(id, false);
    auto* sprite = item != nullptr ? dynamic_cast<Sprite*>(item->peekGraphicObject()) : nullptr;
    return sprite != nullptr ? sprite->getTextureId() : "missing";
}

// The paint a pixel shows: "red", "blue", "yellow" or its hex value.
std::string paintOf(std::uint32_t pixel)
{
    const int r = channel(pixel, 16), g = channel(pixel, 8), b = channel(pixel, 0);
    if (r > 150 && g < 100 && b < 100)
        return "red";
    if (b > 150 && r < 120 && g < 140)
        return "blue";
    if (r > 180 && g > 140 && b < 110)
        return "yellow";
    return hex(pixel);
}

// The still life's colour as its nine pictures tell it ("_08_MG_<c>_..."; one
// word when they agree), the brush's picture and the berry's paint on screen.
std::string paintLine(pa::PASceneManager* scenes)
{
    std::set<std::string> colours;
    for (const char* id : kStillLife) {
        const std::string texture = spriteTexture(scenes, id);
        const std::size_t at = texture.find('_', 7);
        colours.insert(texture.starts_with("_08_MG_") && at != std::string::npos ? texture.substr(7, at - 7) : texture);
    }
    std::string still;
    for (const std::string& c : colours)
        appendWord(still, c, "+");
    return "still=" + still + " brush=" + spriteTexture(scenes, "puzzles_paint_brush") +
           " berry=" + paintOf(readLogicalPixel(Platform_Impl::instance(), kBerryX, kBerryY));
}

GraphicObject* paintObject(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes->findItem(id, false);
    return item != nullptr ? item->peekGraphicObject() : nullptr;
}

std::string brushAt(pa::PASceneManager* scenes)
{
    const GraphicObject* brush = paintObject(scenes, "puzzles_paint_brush");
    return brush == nullptr ? "missing"
                            : std::to_string(std::lround(brush->getX())) + "," + std::to_string(std::lround(brush->getY()));
}

// The basket's turn (its two parts, in hundredths of a radian) and the
// framed picture: the sun's place in the frame, whether the sun and the
// picture are flipped, and the paint on screen where the sun now stands.
std::string turnLine(pa::PASceneManager* scenes)
{
    std::ostringstream line;
    line << "basket=";
    for (const char* id : {"XQ_16_MG_basket_back", "XQ_16_MG_basket_front"}) {
        const pa::PAItem* item = scenes->findItem(id, false);
        line << (item != nullptr ? std::lround(item->getRotation() * 100.0f) : -999) << " ";
    }
    auto* frame = dynamic_cast<gui::Frame*>(SceneManager::instance()->findObjectRecursive("puzzles_paint_picture"));
    GraphicObject* sun = frame != nullptr ? frame->findById("puzzles_paint_sun") : nullptr;
    if (sun == nullptr || frame->getBackgroundSprite() == nullptr)
        return line.str() + "picture=missing";
    const Vector2 world = sun->localToWorld(sun->getX(), sun->getY());
    line << "sun=" << std::lround(sun->getX()) << "," << std::lround(sun->getY())
         << " flipped=" << sun->isFlippedHorizontally() << frame->getBackgroundSprite()->isFlippedHorizontally()
         << " sunPaint=" << paintOf(readLogicalPixel(Platform_Impl::instance(), world.x, world.y));
    return line.str();
}

bool paintEffectsRunning()
{
    EffectRegistry* effects = EffectRegistry::instance();
    return effects->isEffectPlaying("EffectPARotateTo", "XQ_16_MG_basket_back") ||
           effects->isEffectPlaying("EffectPARotateTo", "XQ_16_MG_basket_front") ||
           effects->isEffectPlaying("EffectFlipFrameContent", "puzzles_paint_picture");
}

void probePaint(void* user)
{
    auto* probe = static_cast<PaintProbe*>(user);
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(probe, &probe->walk, "puzzles_paint", 30000);
    if (scenes == nullptr)
        return;
    const std::string line = paintLine(scenes);
    auto move = [platform](float x, float y) {
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, x, y);
    };
    switch (probe->phase) {
    case 2:
        if (line.ends_with("berry=yellow")) { // drawn
            reportLook(probe, "start", line + " " + turnLine(scenes), "-start");
            clickItem(platform, scenes, "puzzles_paint_pot_red");
            ++probe->phase;
        }
        break;
    case 3:
        if (line.ends_with("berry=red")) {
            reportLook(probe, "red", line, "-red");
            clickItem(platform, scenes, "puzzles_paint_pot_blue");
            ++probe->phase;
        }
        break;
    case 4:
        if (line.ends_with("berry=blue")) {
            reportLook(probe, "blue", line, nullptr);
            move(200.0f, 300.0f); // over the canvas, where nothing else is
            ++probe->phase;
        }
        break;
    case 5:
        if (brushAt(scenes) == "200,300") {
            reportLook(probe, "brushOver", brushAt(scenes), "-blue");
            move(330.0f, 420.0f); // over the berry and the basket's rim: they let the canvas have it
            ++probe->phase;
        }
        break;
    case 6:
        if (brushAt(scenes) == "330,420") {
            reportLook(probe, "brushFollows", brushAt(scenes), nullptr);
            move(560.0f, 650.0f); // off the canvas, on the bare wall
            ++probe->phase;
        }
        break;
    case 7:
        if (brushAt(scenes) == "930,600") {
            reportLook(probe, "brushRests", brushAt(scenes), nullptr);
            clickItem(platform, scenes, "puzzles_paint_pot_yellow");
            ++probe->phase;
        }
        break;
    case 8:
        if (line.ends_with("berry=yellow")) {
            reportAndPress(probe, "yellow", line, "puzzles_paint", "turn");
            clickButton(platform, "SCN_adv_puzzles_paint", "puzzles_paint_mirror");
        }
        break;
    case 9:
        if (!paintEffectsRunning() && turnLine(scenes).starts_with("basket=35 35 sun=100,-50 flipped=11"))
            reportAndPress(probe, "turned", turnLine(scenes), "puzzles_paint", "turn", "-turned");
        break;
    case 10:
        if (!paintEffectsRunning() && turnLine(scenes).starts_with("basket=0 0")) {
            reportAndPress(probe, "upright", turnLine(scenes), "puzzles_paint", "mirror");
        }
        break;
    case 11:
        if (!paintEffectsRunning() && turnLine(scenes).find("flipped=00") != std::string::npos)
            reportAndPress(probe, "unmirrored", turnLine(scenes), "puzzles_paint", "back");
        break;
    case 12:
        if (shownPuzzlePages(scenes).empty() && shownMenu() != nullptr && shownMenu()->isVisible())
            reportAndQuit(probe, "backToMenu", "1");
        break;
    default:
        break;
    }
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::filesystem::current_path(argv[2]);
    const std::string scenario = argv[1];
    std::string report;
    if (scenario == "sample")
        report = runSample();
    else if (scenario == "adventure")
        report = runAdventure();
    else if (scenario == "menu")
        report = runMenu();
    else if (scenario == "sample-1280x1024")
        report = runSample(1280, 1024);
    else if (scenario == "sample-1920x1080")
        report = runSample(1920, 1080);
    else if (scenario == "effects")
        report = runEffects();
    else if (scenario == "options")
        report = runOptions();
    else if (scenario == "lever")
        report = runLever();
    else if (scenario == "tower")
        report = runTower();
    else if (scenario == "padlock")
        report = runPadlock();
    else if (scenario == "hints")
        report = runHints();
    else if (scenario == "console")
        report = runConsole();
    else if (scenario == "throw")
        report = runThrowing();
    else if (scenario == "scripted-record")
        report = runScripted(true, 0);
    else if (scenario == "scripted-replay")
        report = runScripted(false, 777777);
    else if (scenario == "inventory")
        report = runProbed<InventoryProbe>(&probeInventory);
    else if (scenario == "menu-look")
        report = runProbed<MenuLookProbe>(&probeMenuLook, false);
    else if (scenario == "hud")
        report = runProbed<HudProbe>(&probeHud);
    else if (scenario == "keyturn")
        report = runProbed<KeyTurnProbe>(&probeKeyTurn);
    else if (scenario == "cellar-tooltip")
        report = runProbed<CellarTooltipProbe>(&probeCellarTooltip);
    else if (scenario == "walkthrough")
        report = runWalkthrough();
    else if (scenario == "hud-clear")
        report = runProbed<HudClearProbe>(&probeHudClear, false);
    else if (scenario == "resave")
        report = runResave();
    else if (scenario == "new-player")
        report = runProbed<NewPlayerProbe>(&probeNewPlayer, true, [](NewPlayerProbe& probe, Game* game) {
            probe.report << "state=" << game->getGameState() << "\nprobeQuit=" << probe.probeQuit << "\n";
        });
    else if (scenario == "continue-player")
        report = runProbed<ContinueProbe>(&probeContinue);
    else if (scenario == "broken-player")
        report = runProbed<BrokenPlayerProbe>(&probeBrokenPlayer);
    else if (scenario == "profile-start")
        report = runProfileStart();
    else if (scenario == "kill-play")
        report = runKillPlay();
    else if (scenario == "journal-play")
        report = runProbed<JournalProbe>(&probeJournalPlay);
    else if (scenario == "focus-saving")
        report = runProbed<JournalProbe>(&probeFocusSaving);
    else if (scenario == "quit-save")
        report = runProbed<QuitSaveProbe>(&probeQuitSave, false, [](QuitSaveProbe& probe, Game* game) {
            probe.report << "state=" << game->getGameState() << "\nheavyAfter=" << heavyHash() << "\n";
        });
    else if (scenario == "switches")
        report = runProbed<SwitchesProbe>(&probeSwitches, true, [](SwitchesProbe& probe, Game* game) {
            probe.report << "state=" << game->getGameState() << "\n";
        });
    else if (scenario == "journal-continue")
        report = runProbed<JournalProbe>(&probeJournalContinue);
    else if (scenario == "options-screen")
        report = runProbed<OptionsScreenProbe>(&probeOptionsScreen);
    else if (scenario == "playthrough-record")
        report = runPlaythroughRecord();
    else if (scenario == "saved-game")
        report = runSavedGame();
    else if (scenario == "clears")
        report = runProbed<ClearsProbe>(&probeClears, false);
    else if (scenario == "first-step")
        report = runFirstStep();
    else if (scenario == "pick-flight")
        report = runProbed<PickFlightProbe>(&probePickFlight);
    else if (scenario == "pick-quit")
        report = runProbed<PickQuitProbe>(&probePickQuit);
    else if (scenario == "loading-bar")
        report = runProbed<LoadingBarProbe>(&probeLoadingBar);
    else if (scenario == "tooltip-follow")
        report = runProbed<TooltipFollowProbe>(&probeTooltipFollow);
    else if (scenario == "hint-hud")
        report = runProbed<HintHudProbe>(&probeHintHud);
    else if (scenario == "msgbox")
        report = runProbed<MsgBoxProbe>(&probeMsgBox);
    else if (scenario == "splash")
        report = runSplash();
    else if (scenario == "tutorial" || scenario == "tutorial-again")
        report = runTutorial(scenario == "tutorial");
    else if (scenario == "menu-exit")
        report = runMenuExit();
    else if (scenario == "gallery")
        report = runProbed<GalleryProbe>(&probeGallery);
    else if (scenario == "transitions")
        report = runProbed<TransitionsProbe>(&probeTransitions);
    else if (scenario == "closeup" || scenario == "closeup-save" || scenario == "closeup-load")
        report = runCloseUp(scenario.substr(std::min(scenario.size(), std::size_t{8})));
    else if (scenario == "timed")
        report = runProbed<TimedProbe>(&probeTimed);
    else if (scenario == "tower-leave")
        report = runProbed<TowerLeaveProbe>(&probeTowerLeave);
    else if (scenario == "chest-reward")
        report = runProbed<ChestRewardProbe>(&probeChestReward);
    else if (scenario == "puzzles")
        report = runProbed<PuzzlesProbe>(&probePuzzles);
    else if (scenario == "lights-save" || scenario == "lights-load") {
        gLightsMode = scenario.substr(7);
        report = runProbed<LightsProbe>(&probeLights);
    }
    else if (scenario == "tower-picture")
        report = runProbed<TowerPictureProbe>(&probeTowerPicture);
    else if (scenario == "courtyard-first-look")
        report = runProbed<CourtyardFirstLookProbe>(&probeCourtyardFirstLook);
    else if (scenario == "gallery-tiles")
        report = runProbed<GalleryTilesProbe>(&probeGalleryTiles);
    else if (scenario == "magnet")
        report = runProbed<MagnetProbe>(&probeMagnet);
    else if (scenario == "journal-book")
        report = runJournalBook();
    else if (scenario == "puzzles-nodes")
        report = runProbed<NodeRingProbe>(&probeNodeRing);
    else if (scenario == "puzzles-rings")
        report = runProbed<RingsProbe>(&probeRings);
    else if (scenario == "puzzles-gear")
        report = runProbed<GearPageProbe>(&probeGearPage);
    else if (scenario == "puzzles-pipes")
        report = runProbed<PipesProbe>(&probePipes);
    else if (scenario == "ring-save" || scenario == "ring-load") {
        gRingMode = scenario.substr(5);
        report = runProbed<RingProbe>(&probeRing);
    }
    else if (scenario == "story-skips")
        report = runProbed<StorySkipsProbe>(&probeStorySkips);
    else if (scenario == "puzzles-bridges")
        report = runProbed<BridgesProbe>(&probeBridges);
    else if (scenario == "puzzles-untangle")
        report = runProbed<UntangleProbe>(&probeUntangle);
    else if (scenario == "puzzles-letters")
        report = runProbed<LettersProbe>(&probeLetters);
    else if (scenario == "steam-save" || scenario == "steam-load") {
        gSteamMode = scenario.substr(6);
        report = runProbed<SteamProbe>(&probeSteam);
    }
    else if (scenario == "tower-card" || scenario == "card-save" || scenario == "card-load") {
        gTowerCardMode = scenario == "tower-card" ? "" : scenario.substr(5);
        report = runProbed<TowerCardProbe>(&probeTowerCard);
    } else if (scenario == "engine-save" || scenario == "engine-load" || scenario == "engine-after") {
        gEngineMode = scenario.substr(7);
        report = runProbed<EngineProbe>(&probeEngine);
    }
    else if (scenario == "puzzles-physics")
        report = runProbed<PhysicsProbe>(&probePhysics);
    else if (scenario == "puzzles-match2")
        report = runProbed<Match2Probe>(&probeMatch2);
    else if (scenario == "puzzles-moles")
        report = runProbed<MolesProbe>(&probeMoles);
    else if (scenario == "puzzles-orbits")
        report = runProbed<OrbitsProbe>(&probeOrbits);
    else if (scenario == "puzzles-mail")
        report = runProbed<MailProbe>(&probeMail);
    else if (scenario == "puzzles-packing")
        report = runProbed<PackingProbe>(&probePacking);
    else if (scenario == "puzzles-glass")
        report = runProbed<GlassProbe>(&probeGlass);
    else if (scenario == "puzzles-collapse")
        report = runProbed<CollapseProbe>(&probeCollapse);
    else if (scenario == "puzzles-tangram")
        report = runProbed<TangramProbe>(&probeTangram);
    else if (scenario == "puzzles-paint")
        report = runProbed<PaintProbe>(&probePaint);
    else
        return 2;
    std::cout << report << std::flush;
    return 0;
}
