/*
 * Runs the whole game under a scenario: the application manager calls back on each render, and the
 * driver holds that render, clicks its own way through a menu, or hands it to the scenario's step.
 * Nothing here blocks. Input is injected into the platform as mouse and key events, and waits are
 * polled from the game's scenes, items and effects, so a helper that is not ready is simply asked
 * again on a later render. Flags on the driver carry a request, such as leaving for the menu, from
 * the call that made it to the renders that carry it out.
 */
#include "ScenarioDriver.h"

#include "ScenarioReading.h"

#include "ApplicationManager.h"
#include "EffectRegistry.h"
#include "GUI/Button.h"
#include "GUI/InputBox.h"
#include "GUI/SliderBar.h"
#include "GameActionManager.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAProfileManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PhysicManager.h"
#include "RollerBufferAppender.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Text.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

namespace qor::scenarios {

namespace {

// A hold that never ends (a box whose click went astray) stops the run
// with a report, as a scenario's own limit does, instead of keeping the
// scenario waiting for ever.
constexpr int kHoldLimit = 20000;

// The contrast of each close or back button a scenario clicked, the lowest
// seen: every one must stand out from what is under it.
std::map<std::string, double> gCloseContrasts;

bool closesOrGoesBack(std::string_view id)
{
    // The size test must come first: for an id shorter than the ending the subtraction would wrap
    // round, and substr would throw.
    const auto endsWith = [id](std::string_view end) {
        return id.size() >= end.size() && id.substr(id.size() - end.size()) == end;
    };
    // Searching backwards from position 0 can match only at the very start. So "_hudclose_map" and
    // "letter_close" count, while "close_letter" does not.
    return id.rfind("_hudclose_", 0) == 0 || endsWith("_close") || endsWith("_back") || endsWith("_cancel");
}

void noteCloseContrast(const std::string& id, const GraphicObject* button)
{
    // A hidden button is left out, so that its figure cannot become the lowest one reported.
    if (!closesOrGoesBack(id) || !button->isVisible())
        return;
    const double contrast = contrastWithSurroundings(Platform_Impl::instance(), button);
    // emplace leaves an existing entry as it is and says so in its second result; only then is the
    // minimum taken. Looks of 4.0, 3.2 and 5.0 leave 3.2.
    const auto [seen, first] = gCloseContrasts.emplace(id, contrast);
    if (!first)
        seen->second = std::min(seen->second, contrast);
}

} // namespace

// ---- running ----------------------------------------------------------------------

void ScenarioDriver::useDesktopAsked()
{
    const char* asked = std::getenv("QOR_DESKTOP");
    int width = 0, height = 0;
    // Both numbers must be read and be positive: "1280" gives one conversion and "0x720" a zero
    // width, and either leaves the platform's own size alone.
    if (asked == nullptr || std::sscanf(asked, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
        return;
    // The platform is the game's and its manager's: they are made first, as the run will find them.
    Game::instance();
    ApplicationManager::instance();
    platform()->setDesktopSize(width, height);
}

// The manager's observer is a plain function with an untyped pointer. play() hands over the driver
// itself, which is what the cast gets back.
void ScenarioDriver::observe(void* driver)
{
    static_cast<ScenarioDriver*>(driver)->render();
}

// Goes round render(), so there are no holds, no menu clicks and no player made here. mStep must
// be set before the observer is, as calling an empty std::function throws.
void ScenarioDriver::observeEveryRender(void* driver)
{
    static_cast<ScenarioDriver*>(driver)->mStep();
}

// The manager is given a bare pointer to this driver, so the driver and the state its step refers
// to must last as long as the manager renders.
void ScenarioDriver::watchEveryRender(ApplicationManager* manager)
{
    manager->setRenderObserver(&ScenarioDriver::observeEveryRender, this);
}

// Everything that reads the game, the manager or the log comes after run() returns and before
// tearDown deletes them. A scenario's `after` therefore still gets a live game.
void ScenarioDriver::play(std::ostringstream& report, bool withLog, const std::function<void(Game*)>& after)
{
    Game* game = Game::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    // Only the variable's presence is noted here; the name itself is read when the player is made.
    mGivenPlayer = std::getenv("QOR_PLAYER") != nullptr;
    manager->setRenderObserver(&ScenarioDriver::observe, this);
    manager->run(game);
    if (mHoldStuck)
        report << "stuckAt=splash or tutorial\n";
    if (after)
        after(game);
    for (const auto& [id, contrast] : gCloseContrasts)
        report << "closeContrast " << id << "=" << fixed2(contrast) << "\n";
    // The map belongs to the process and not to the driver, so a second run would otherwise repeat
    // the first one's buttons in its report.
    gCloseContrasts.clear();
    // The log is not even asked for when the scenario does without it. Its lines go out as they
    // are, with no line end added here.
    if (LogManager* log = withLog ? LogManager::instance() : nullptr)
        for (const std::string& line : log->getBufferAppender()->getLines())
            report << "log=" << line;
    tearDown(game, manager);
}

// Both pointers dangle afterwards, so the caller must have taken all it wants from the game and
// the manager.
void ScenarioDriver::tearDown(Game* game, ApplicationManager* manager)
{
    delete game;
    delete manager;
    PhysicManager::destroyInstance(); // last, as the game's entry point does
}

// One render: the holds first, then the driver's own steps, then the
// scenario's (the in-game menu and the exit box are clicked before the
// scenario looks).
void ScenarioDriver::render()
{
    // Called before the hold is decided, which is how this step gets to see the held renders too.
    if (mUnheld)
        mUnheld();
    if (holdForSplashAndTutorial()) {
        // Compared for equality, so that the stop is asked for once, although renders may go on
        // being held and counted until the game ends.
        if (++mHeldRenders == kHoldLimit) {
            mHoldStuck = true;
            quit();
        }
        // Leaving this early also puts off the in-game menu, the exit box and the given player,
        // not only the scenario's step.
        return;
    }
    // The limit is for one unbroken hold: 15000 held renders, a free one and 15000 more do not
    // reach 20000.
    mHeldRenders = 0;
    if (mLeavingForMenu) {
        pa::PAManager* adventure = pa::PAManager::peekInstance();
        pa::PAScene* menu = adventure != nullptr ? adventure->getSceneManager()->getScene("scene_menu_ingame") : nullptr;
        const bool shown = menu != nullptr && menu->peekEngineScene() != nullptr && menu->peekEngineScene()->isVisible();
        // The menu can be visible while its layer still runs actions. The request stays set until
        // the layer is idle, and the click is made then.
        if (shown && !adventure->getGameActionManager()->isLayerBusy(1)) {
            clickButton("SCN_menu_ingame", "menu_ingame_main");
            mLeavingForMenu = false;
        } else if (!shown && !mEscapePressed && !Game::instance()->isIgnoreEscape()) {
            // As soon as the adventure's data gave Escape to the game.
            pressKey(27);
            // One press for each request: without this, every render between the key and the
            // menu's showing would send another Escape. leaveForMenu clears it.
            mEscapePressed = true;
        }
    }
    if (mConfirmingQuit) {
        GraphicObject* box = SceneManager::instance()->findObjectRecursive("FRM_exit");
        // The box is visible from the start of its fade, so full alpha is what tells that it has
        // finished. Until then the request stays set and is looked at again on the next render.
        if (box != nullptr && box->isVisible() && box->getAlpha() >= 1.0f) {
            clickButton("SCN_menu_exit", "FRM_exit_BUTTON_1");
            mConfirmingQuit = false;
        }
    }
    if (mGivenPlayer)
        makeGivenPlayer();
    mStep();
}

void ScenarioDriver::makeGivenPlayer()
{
    if (mPlayerMade)
        return;
    pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
    if (profiles != nullptr && profiles->isInitialized()) {
        // A player is made only where there are none, so an existing profile is kept whatever
        // QOR_PLAYER says. Either way the matter is settled and the profiles are not looked at
        // again.
        if (profiles->getProfileCount() == 0)
            profiles->createProfile(std::getenv("QOR_PLAYER"));
        mPlayerMade = true;
    }
}

// The splash pictures at start and the courtyard's tutorial box on a
// player's first visit are put away as a player would, with one click
// each, unless the scenario watches them itself; the scenario's step waits
// meanwhile, so its clicks never fall on them. True while they hold it.
// The courtyard's entry rule decides about the box a step after the
// courtyard shows: "tut_seen" stays 0 until the box is on its way (then 1),
// so the step waits for that too. Let in at once, it could leave the
// courtyard as the box opened behind it, and the box would then wait for
// ever for the click that puts it away.
bool ScenarioDriver::holdForSplashAndTutorial()
{
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    // Before the adventure has its scenes there is nothing to put away, and the scenario's step
    // may run.
    if (scenes == nullptr)
        return false;
    EffectRegistry* effects = EffectRegistry::instance();
    // A scenario that watches the splash gets a null here, which skips the splash branch alone;
    // the tutorial box is still dealt with below.
    const pa::PAScene* splash = mWatchingSplash ? nullptr : scenes->getScene("scene_splash");
    const Scene* splashScene = splash != nullptr ? splash->peekEngineScene() : nullptr;
    if (splashScene != nullptr && splashScene->isVisible()) {
        // The splash holds the step all the time it shows, but its one click waits for the loading
        // to end.
        if (!mSplashClicked && !ApplicationManager::instance()->isLoading()) {
            click(512.0f, 384.0f);
            mSplashClicked = true;
        }
        return true;
    }
    if (mWatchingTutorial)
        return false;
    const pa::PAScene* courtyard = scenes->getScene("courtyard");
    const Scene* courtyardScene = courtyard != nullptr ? courtyard->peekEngineScene() : nullptr;
    const pa::PAItem* seen = scenes->findItem("tut_seen", false);
    if (courtyardScene != nullptr && courtyardScene->isVisible() && seen != nullptr && seen->getState() == 0)
        return true;
    const GraphicObject* box = SceneManager::instance()->findObject("MSG_TUTORIAL");
    const bool shown = box != nullptr && box->isVisible();
    // Covers the renders in which the box is on its way in or out. The sequence is: the box
    // appears and the step is held, it stands still and gets its click, it hides and the camera
    // moves with the step still held, then nothing shows or moves and the step is let through.
    const bool moving = effects->isEffectPlaying("EffectMsgBoxTutorialShow", "msgBoxEffect") ||
                        effects->isEffectPlaying("EffectMsgBoxTutorialHideByClick", "msgBoxEffect") ||
                        effects->isEffectPlaying("EffectZoomCamera", "tower_door");
    if (shown && !moving && !mTutorialClicked) {
        click(512.0f, 384.0f);
        mTutorialClicked = true;
    }
    // Each player's first visit shows it: one click each time.
    if (!shown && !moving)
        mTutorialClicked = false;
    // Held until the camera is back after the click.
    return shown || moving;
}

// ---- the ways out -------------------------------------------------------------------

void ScenarioDriver::leaveForMenu()
{
    // Only files the request; render() carries it out over the following renders. Clearing
    // mEscapePressed lets the same run leave a second time.
    mLeavingForMenu = true;
    mEscapePressed = false;
}

void ScenarioDriver::quitFromMenu()
{
    // The "Yes" can be asked for before the box exists, because render() keeps the request until
    // the box has faded in.
    confirmQuit();
    clickButton("SCN_menu", "menu_quit");
}

void ScenarioDriver::quit()
{
    Game::instance()->setGameState(Game::STATE_QUITTING);
}

void ScenarioDriver::pressPlay()
{
    clickButton("SCN_menu", "menu_play");
}

// The caller keeps `walk` between renders and calls again while this is false. Each call makes at
// most one input, and `scenes` must not be null, since the steps after the first look scenes up in
// it.
bool ScenarioDriver::quitThroughTheMenus(MenuWalk& walk, pa::PASceneManager* scenes)
{
    Scene* menu = SceneManager::instance()->findById("SCN_menu");
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    // Without an adventure this is false, so the steps that need it wait instead of clicking.
    const bool menusIdle = adventure != nullptr && !adventure->getGameActionManager()->isLayerBusy(1);
    switch (walk.step) {
    case 0: // in the adventure, once its data gave Escape to the game
        if (!Game::instance()->isIgnoreEscape()) {
            pressKey(27);
            ++walk.step;
        }
        return false;
    case 1: // the in-game menu: back to the main menu
        if (sceneShown(scenes, "scene_menu_ingame") && menusIdle) {
            clickButton("SCN_menu_ingame", "menu_ingame_main");
            ++walk.step;
        }
        return false;
    case 2: // the main menu over no adventure scene: "Quit"
        // The main menu's own visibility is not enough: the adventure's scenes must be gone and
        // layer 1 idle as well before "Quit" is clicked.
        if (menu != nullptr && menu->isVisible() && !Game::instance()->isAdventureShown() &&
            !sceneShown(scenes, "cellar") && !sceneShown(scenes, "courtyard") && menusIdle) {
            clickButton("SCN_menu", "menu_quit");
            ++walk.step;
        }
        return false;
    case 3: { // the exit box, once it has faded in: "Yes"
        GraphicObject* box = SceneManager::instance()->findObjectRecursive("FRM_exit");
        if (box != nullptr && box->isVisible() && box->getAlpha() >= 1.0f) {
            clickButton("SCN_menu_exit", "FRM_exit_BUTTON_1");
            ++walk.step;
            // True comes with the click itself, while the game is still running. Later calls land
            // in the default case and stay true.
            return true;
        }
        return false;
    }
    default:
        return true;
    }
}

// ---- waiting ----------------------------------------------------------------------

Scene* ScenarioDriver::shownMenu()
{
    Scene* menu = SceneManager::instance()->findById("SCN_menu");
    // The flag stays set once the menu has shown, so later calls return the scene even while it is
    // hidden. A caller that needs it on screen must check that itself.
    if (menu != nullptr && menu->isVisible())
        mMenuSeen = true;
    return mMenuSeen ? menu : nullptr;
}

bool ScenarioDriver::loadingOver()
{
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    // A missing adventure, scene manager or item all count as still loading, so this can be asked
    // from the first render on.
    const pa::PAItem* finish = scenes != nullptr ? scenes->findItem("splash_finish", false) : nullptr;
    return finish != nullptr && finish->getState() == 4 && !ApplicationManager::instance()->isLoading();
}

// `scenes` must not be null here, unlike in profileItem; an unknown scene, or one with no engine
// scene, counts as not shown.
bool ScenarioDriver::sceneShown(pa::PASceneManager* scenes, const char* id)
{
    pa::PAScene* scene = scenes->getScene(id);
    return scene != nullptr && scene->getEngineScene() != nullptr && scene->getEngineScene()->isVisible();
}

bool ScenarioDriver::hudSettled()
{
    EffectRegistry* effects = EffectRegistry::instance();
    return !effects->isEffectPlaying("EffectObjectiveAppear", "") &&
           !effects->isEffectPlaying("EffectObjectiveDisappear", "") &&
           !effects->isEffectPlaying("EffectPickItem", "PickItem") &&
           !effects->isEffectPlaying("EffectSceneFadeBlack", "EffectSceneFadeBlack");
}

bool ScenarioDriver::backInMenu()
{
    // shownMenu keeps answering once the menu has been seen, so it is the first test that tells
    // the menu from the adventure. Both also hold on the first visit, before any play.
    return !Game::instance()->isAdventureShown() && shownMenu() != nullptr;
}

void ScenarioDriver::playFromMenu(bool* continued)
{
    Scene* menu = shownMenu();
    // A button that is not found, or is of another type, leaves `continued` false, and the next
    // render tries again.
    auto* play = menu != nullptr ? dynamic_cast<gui::Button*>(menu->findObject("menu_play")) : nullptr;
    if (*continued || play == nullptr)
        return;
    const Vector2 at = play->localToWorld(play->getX(), play->getY());
    click(at.x, at.y);
    *continued = true;
}

bool ScenarioDriver::stopIfStuck(PhasedProbe* probe, int limit)
{
    // With a limit of 600 the 601st render is the one that stops. probeQuit keeps the report to a
    // single stuckAt line, although renders may follow before the game ends.
    if (probe->renders > limit && !probe->probeQuit) {
        probe->report << "stuckAt=" << probe->phase << "\n";
        probe->probeQuit = true;
        quit();
        return true;
    }
    return false;
}

// ---- input ------------------------------------------------------------------------

void ScenarioDriver::click(float x, float y)
{
    // The move goes first, so that the pointer is already on the target when the press arrives.
    // All three events are injected in one call, unlike a slider's drag.
    Platform_Impl* platform = Platform_Impl::instance();
    platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, x, y);
    platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, x, y);
    platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, x, y);
}

void ScenarioDriver::clickAt(const GraphicObject* object)
{
    // Takes the object's own coordinates as those of the screen, so it suits objects without a
    // displaced parent. clickObjectOf is the one that counts the parents.
    if (object != nullptr)
        click(object->getX(), object->getY());
}

void ScenarioDriver::clickItem(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes->findItem(id, false);
    clickAt(item != nullptr ? item->peekGraphicObject() : nullptr);
}

void ScenarioDriver::clickObjectOf(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = profileItem(scenes, id);
    const GraphicObject* object = item != nullptr ? item->peekGraphicObject() : nullptr;
    if (object == nullptr)
        return;
    // Measured before the click goes in, as the click may take the button away.
    noteCloseContrast(id, object);
    const Vector2 at = object->localToWorld(object->getX(), object->getY());
    click(at.x, at.y);
}

namespace {

// Null for a missing scene, a missing object and an object that is not a button alike, so callers
// have one test to make.
gui::Button* buttonOf(const char* sceneId, const char* buttonId)
{
    Scene* scene = SceneManager::instance()->findById(sceneId);
    return scene != nullptr ? dynamic_cast<gui::Button*>(scene->findObject(buttonId)) : nullptr;
}

} // namespace

void ScenarioDriver::lookAtCloseButton(const char* sceneId, const char* buttonId)
{
    if (gui::Button* button = buttonOf(sceneId, buttonId))
        noteCloseContrast(buttonId, button);
}

void ScenarioDriver::clickButton(const char* sceneId, const char* buttonId)
{
    gui::Button* button = buttonOf(sceneId, buttonId);
    if (button == nullptr)
        return;
    noteCloseContrast(buttonId, button);
    const Vector2 at = button->localToWorld(button->getX(), button->getY());
    click(at.x, at.y);
}

void ScenarioDriver::clickSlot(pa::PAInventory* inventory, const char* id)
{
    const Vector2 slot = inventory->getItemSlotPosition(id);
    click(slot.x, slot.y);
}

bool ScenarioDriver::dragSlider(const gui::SliderBar* slider, float fraction, int step)
{
    // The position is that of the hotspot, while the end points are counted from the corner. At x
    // 512, 200 wide with hotspot 0.5, the corner is at 412; end points 10 and 190 then lie at 422
    // and 602, if no parent shifts them, and a value of 0.5 puts the knob at 512.
    const Vector2 corner = slider->getPosition() - Vector2(slider->getWidth() * slider->getHotspotX(),
                                                           slider->getHeight() * slider->getHotspotY());
    const Vector2 origin = slider->localToWorld(corner.x, corner.y);
    const Vector2 first = origin + slider->getFirstPoint();
    const Vector2 second = origin + slider->getSecondPoint();
    // Worked out anew from the slider's value on each call, so it follows the knob once the drag
    // has moved it. That is why the release uses the target's x and not the knob's.
    const Vector2 knob = first + (second - first) * slider->getValue();
    const Vector2 to = first + (second - first) * fraction;
    Platform_Impl* platform = Platform_Impl::instance();
    switch (step) {
    case 0: platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, knob.x, knob.y); return false;
    case 1: platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0, knob.x, knob.y); return false;
    case 2: platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, to.x, knob.y); return false;
    // Also taken for steps beyond 3, so the caller must stop at the first true or the release is
    // sent again.
    default: platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, to.x, knob.y); return true;
    }
}

void ScenarioDriver::pressKey(int key)
{
    Platform_Impl* platform = Platform_Impl::instance();
    platform->injectInputEvent(PlatformInputEvent::KeyDown, key, 0, 0, 0, 0);
    platform->injectInputEvent(PlatformInputEvent::KeyUp, key, 0, 0, 0, 0);
}

void ScenarioDriver::typeKeys(const char* keys)
{
    // Each character is sent as its own key code, without Shift and all in the same call. typeInto
    // is the one that waits for the box between keys.
    for (const char* c = keys; *c != '\0'; ++c)
        pressKey(*c);
}

// ---- the players' screen ------------------------------------------------------------

pa::PAItem* ScenarioDriver::profileItem(pa::PASceneManager* scenes, const char* id)
{
    return scenes != nullptr ? scenes->findItem(id, false) : nullptr;
}

bool ScenarioDriver::profileScreenReady(pa::PASceneManager* scenes)
{
    pa::PAItem* welcome = profileItem(scenes, "profile_welcome");
    auto* text = welcome != nullptr ? dynamic_cast<Text*>(welcome->peekGraphicObject()) : nullptr;
    // Its data fills the welcome line as it shows.
    return Game::instance()->isProfileScreenShown() && sceneShown(scenes, "profiles") && text != nullptr &&
           *text->getText() != '\0' && !EffectRegistry::instance()->isEffectPlaying("EffectMsgBoxShowOnly", "msgBoxEffect");
}

std::string ScenarioDriver::itemText(pa::PASceneManager* scenes, const char* id)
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

bool ScenarioDriver::typeInto(pa::PASceneManager* scenes, const char* box, const std::string& keys)
{
    const std::string typed = itemText(scenes, box);
    if (typed == keys)
        return true;
    // What the box shows is the only record of progress. With keys "ANNA" and "AN" in the box, the
    // character at index 2 is typed, and a later call that reads "ANNA" returns true. If the box
    // holds anything else, such as "AX", nothing is typed and the answer stays false.
    if (typed.size() < keys.size() && keys.compare(0, typed.size(), typed) == 0) {
        const char key = keys[typed.size()];
        Platform_Impl* platform = Platform_Impl::instance();
        // Shift goes with every key but the blank, which is why `keys` is meant to hold capitals
        // and blanks only.
        platform->injectInputEvent(PlatformInputEvent::KeyDown, key, 0, key == ' ' ? 0 : PlatformInputEvent::Shift, 0, 0);
        platform->injectInputEvent(PlatformInputEvent::KeyUp, key, 0, 0, 0, 0);
    }
    return false;
}

// ---- looks ------------------------------------------------------------------------

void ScenarioDriver::screenshot(const char* suffix)
{
    const char* named = std::getenv("QOR_SCREENSHOT");
    if (named == nullptr)
        return;
    std::string file = named;
    if (*suffix != '\0') {
        // The last dot marks the extension: "shot.png" with the suffix "_menu" becomes
        // "shot_menu.png", and a name without a dot gets the suffix at its end.
        const std::size_t dot = file.rfind('.');
        file.insert(dot == std::string::npos ? file.size() : dot, suffix);
    }
    Platform_Impl* platform = Platform_Impl::instance();
    int w = 0, h = 0;
    // The size is asked in pixels, since on a high-density display the window's own size can be
    // smaller than the frame to be read back.
    SDL_GL_GetDrawableSize(window(), &w, &h);
    writePng(file, w, h, platform->readTargetPixels(0, 0, w, h));
}

} // namespace qor::scenarios
