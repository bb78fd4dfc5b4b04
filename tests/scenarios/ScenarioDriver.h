// The driver every whole-game scenario runs on: it runs the program with the
// scenario's step on each render and does for it what all scenarios do the
// same way: clicks and keys through the platform, the waits for the menu,
// the loading's end and a scene, screenshots, leaving the adventure for the
// main menu and quitting, and the splash pictures and the tutorial box put
// away before the step sees a render.
#pragma once

#include "Game.h"
#include "PAManager.h"
#include "PlatformClock.h"
#include "Platform_Impl.h"

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

struct SDL_Window;

namespace qor {
class ApplicationManager;
class GraphicObject;
class Scene;
namespace gui {
class SliderBar;
}
namespace pa {
class PAInventory;
class PAItem;
class PASceneManager;
} // namespace pa
} // namespace qor

namespace qor::scenarios {

class ScenarioDriver;

// A scenario's state that walks through numbered phases, one render at a time.
struct PhasedProbe {
    int renders = 0;
    int phase = 0;
    bool probeQuit = false;
    std::ostringstream report;

    // On to the next phase, the report saying which one was reached.
    void reached(const char* name)
    {
        report << "reached=" << name << "\n";
        ++phase;
    }
};

// What a scenario that plays from the menu works with, once the adventure exists.
struct Played {
    Platform_Impl* platform = nullptr;
    pa::PAManager* adventure = nullptr;
    pa::PASceneManager* scenes = nullptr;
    pa::PAInventory* inventory = nullptr;
};

// A clock that stands still except when the loop sleeps: game time moves by
// the loop's waits alone, so a loaded machine steps it as an idle one does,
// and whatever the loop slept before the first frame shows as a count.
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

// Where a walk out through the menus has got (see quitThroughTheMenus).
struct MenuWalk {
    int step = 0;
};

// How the driver runs a scenario's state and step (see ScenarioDriver::run).
template <class Probe>
struct RunOf {
    bool withLog = true;                                  // the log's lines end the report
    std::function<void(ScenarioDriver&, Probe&)> before;  // sets the run up before the game starts
    void (*unheld)(ScenarioDriver&, Probe*) = nullptr;    // sees every render, even those held
    std::function<void(Probe&, Game*)> after;             // adds to the report once the game stopped
};

class ScenarioDriver {
public:
    // ---- running ------------------------------------------------------------------

    // Runs the game with `step` on the scenario's own state each render that
    // the splash and tutorial holds let through, after the driver's own
    // steps (leaving for the menu, the exit box's "Yes"). With QOR_PLAYER set
    // a player of that name is made as soon as the profiles are up, so that
    // "Play" goes straight into the game. Returns the state's report, then a
    // line if a hold never ended, what `how.after` adds and the log's lines.
    template <class Probe>
    std::string run(void (*step)(ScenarioDriver&, Probe*), const RunOf<Probe>& how = {});

    // Full screen on a desktop of the size QOR_DESKTOP asks ("1280x720"),
    // for a scenario that looks at the game at that size; without it, the
    // platform's own.
    static void useDesktopAsked();
    // For a scenario that runs the manager itself: `step` sees every render,
    // and the driver does nothing else for it.
    template <class Probe>
    void watchEveryRender(ApplicationManager* manager, Probe* probe, void (*step)(ScenarioDriver&, Probe*));

    // The end of a run, in the order of the game's entry point.
    static void tearDown(Game* game, ApplicationManager* manager);

    // ---- the splash, the tutorial and the ways out --------------------------------

    // The scenario looks at the splash pictures, or the tutorial box, itself:
    // the driver leaves them alone.
    void watchSplash() { mWatchingSplash = true; }
    void watchTutorial() { mWatchingTutorial = true; }

    // Leaves the adventure for the main menu as a player does: Escape opens
    // the in-game menu, whose "Main menu" is clicked once it shows.
    void leaveForMenu();
    // "Yes" in the exit box, once it has faded in.
    void confirmQuit() { mConfirmingQuit = true; }
    // The main menu's "Quit", and "Yes" in the exit box it asks with.
    void quitFromMenu();
    // Ends the run as the exit box's "Yes" does: the game saves when its
    // state is being saved, and stops at its next update.
    static void quit();

    // Out of the adventure step by step as the menus have it: Escape, the
    // in-game menu's "Main menu" (a full save), "Quit" and "Yes", each once
    // what it needs shows. Everything the menus ask of a played run is here
    // and in pressPlay, so that a change of the menus changes these alone.
    // True once the last click is made.
    static bool quitThroughTheMenus(MenuWalk& walk, pa::PASceneManager* scenes);
    static void pressPlay();

    // ---- waiting ------------------------------------------------------------------

    // The main menu's scene once it has shown (it exists, hidden, from the
    // start, and shows as loading ends); null before.
    Scene* shownMenu();
    // Whether the loading screen has handed over: every scene loaded, its
    // item "splash_finish" at 4 and the frames reading input again.
    static bool loadingOver();
    static bool sceneShown(pa::PASceneManager* scenes, const char* id);
    // Whether the HUD's own animations have ended: the objective lines, a
    // pick's flight into the inventory and the overlay of a fade through
    // black (which takes the clicks while it is on).
    static bool hudSettled();

    // Back in the main menu, the adventure gone (after leaveForMenu: the
    // game was saved on the way).
    bool backInMenu();

    // Clicks the menu's "Play" once it is there; `continued` says it was.
    void playFromMenu(bool* continued);
    // One render of a scenario that plays from the menu: counts it, presses
    // "Play" once the menu is up, and says whether the adventure's parts are
    // there yet; a scenario that never gets there is stopped.
    template <class Probe>
    bool playing(Probe* probe, Played* at);
    // A run that has not got on after `limit` renders says where it stuck
    // and stops; true then (and after).
    static bool stopIfStuck(PhasedProbe* probe, int limit);

    // ---- input --------------------------------------------------------------------

    static Platform_Impl* platform() { return Platform_Impl::instance(); }
    // The game's window, for events pushed as SDL would deliver them.
    static SDL_Window* window()
    {
        return static_cast<SDL_Window*>(platform()->windowHandleState(Platform::kWindowHandle));
    }
    static void click(float x, float y);
    // Clicks an object of a scene at its position.
    static void clickAt(const GraphicObject* object);
    // Clicks an adventure item's object at its position, wherever the data put it.
    static void clickItem(pa::PASceneManager* scenes, const char* id);
    // Clicks the middle of an item's object on the screen (its parents' place counted).
    static void clickObjectOf(pa::PASceneManager* scenes, const char* id);
    static void clickButton(const char* sceneId, const char* buttonId);
    // Every close or back button clicked is measured against what is round
    // it (the report's "closeContrast <id>=" lines); this measures one the
    // scenario leaves by other means.
    static void lookAtCloseButton(const char* sceneId, const char* buttonId);
    // Clicks an item's slot in the inventory bar: lifts it onto the cursor.
    static void clickSlot(pa::PAInventory* inventory, const char* id);
    // One input a call (`step` 0 to 3) of a drag of a slider's knob to
    // `fraction` of its way: the pointer onto the knob, the press, the move,
    // the release. True once released.
    static bool dragSlider(const gui::SliderBar* slider, float fraction, int step);
    static void pressKey(int key);
    static void typeKeys(const char* keys);

    // ---- the players' screen ------------------------------------------------------

    static pa::PAItem* profileItem(pa::PASceneManager* scenes, const char* id);
    static bool profileScreenReady(pa::PASceneManager* scenes);
    // What an item of the players' screen shows: a text's, a button's or a box's text.
    static std::string itemText(pa::PASceneManager* scenes, const char* id);
    // Types the next key of `keys` (capitals and blanks) once the box shows
    // all typed before it; true once the box holds them all.
    static bool typeInto(pa::PASceneManager* scenes, const char* box, const std::string& keys);

    // ---- looks --------------------------------------------------------------------

    // A look at the frame, when asked (QOR_SCREENSHOT names the PNG file; a
    // scenario with several looks puts `suffix` before its extension).
    static void screenshot(const char* suffix = "");

private:
    static void observe(void* driver);
    static void observeEveryRender(void* driver);
    void watchEveryRender(ApplicationManager* manager);
    void render();
    bool holdForSplashAndTutorial();
    void makeGivenPlayer();
    void play(std::ostringstream& report, bool withLog, const std::function<void(Game*)>& after);

    std::function<void()> mStep;   // the scenario's step on its state
    std::function<void()> mUnheld; // a step that sees the held renders too
    bool mMenuSeen = false;
    bool mGivenPlayer = false; // QOR_PLAYER names a player to make
    bool mPlayerMade = false;
    bool mWatchingSplash = false;
    bool mWatchingTutorial = false;
    bool mSplashClicked = false;
    bool mTutorialClicked = false;
    int mHeldRenders = 0;
    bool mHoldStuck = false;
    bool mLeavingForMenu = false;
    bool mEscapePressed = false;
    bool mConfirmingQuit = false;
};

template <class Probe>
std::string ScenarioDriver::run(void (*step)(ScenarioDriver&, Probe*), const RunOf<Probe>& how)
{
    Probe probe;
    if (how.before)
        how.before(*this, probe);
    mStep = [this, step, &probe] { step(*this, &probe); };
    if (how.unheld != nullptr)
        mUnheld = [this, unheld = how.unheld, &probe] { unheld(*this, &probe); };
    std::function<void(Game*)> after;
    if (how.after)
        after = [&how, &probe](Game* game) { how.after(probe, game); };
    play(probe.report, how.withLog, after);
    return probe.report.str();
}

template <class Probe>
void ScenarioDriver::watchEveryRender(ApplicationManager* manager, Probe* probe, void (*step)(ScenarioDriver&, Probe*))
{
    mStep = [this, step, probe] { step(*this, probe); };
    watchEveryRender(manager);
}

template <class Probe>
bool ScenarioDriver::playing(Probe* probe, Played* at)
{
    at->platform = Platform_Impl::instance();
    ++probe->renders;
    at->adventure = pa::PAManager::peekInstance();
    at->scenes = at->adventure != nullptr ? at->adventure->getSceneManager() : nullptr;
    at->inventory = at->adventure != nullptr ? at->adventure->getInventory() : nullptr;
    playFromMenu(&probe->continued);
    if (probe->renders > 20000) { // never got there
        quit();
        return false;
    }
    return at->scenes != nullptr && at->inventory != nullptr;
}

} // namespace qor::scenarios
