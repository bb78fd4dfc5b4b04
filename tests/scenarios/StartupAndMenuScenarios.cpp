// Start-up and the menus: the loading scene and its bar, the splash, the main
// menu and its screens (options, players, guide, exit), the debug console,
// the application's switches and the exception guard.

#include "ScenarioDriver.h"
#include "ScenarioReading.h"
#include "ScenarioTable.h"

#include "ActionCallback.h"
#include "ActionManager.h"
#include "ActionWait.h"
#include "ApplicationManager.h"
#include "CallbackManager.h"
#include "Camera.h"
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
#include "GameActionManager.h"
#include "KeyPressEvent.h"
#include "LogManager.h"
#include "OptionsCallbacks.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "PhysicManager.h"
#include "RollerBufferAppender.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "Text.h"
#include "TooltipManager.h"
#include "VideoObject.h"

#include <SDL.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qor::scenarios {

namespace {

// ---- the sample data -----------------------------------------------------------------

struct FrameProbe {
    bool sdlPointer = false; // the pointer moves by a real SDL event, not injected
    int renders = 0;
    std::ostringstream report;
    std::uint32_t backgroundAt100 = 0;
    int movedAt = -1; // the render after which the pointer moved
};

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

// The loading scene's look a few frames in; the pointer once the loading
// mode is over (input made while loading is lost), and the cursor after it.
void probeLoadingScene(ScenarioDriver& driver, FrameProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    if (probe->renders == 6) {
        probe->report << "quads=" << platform->quadCount() << "\n";
        driver.screenshot();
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
        // The clip's box, bottom right: the levels of light a picture shows
        // (a square of one colour has one).
        std::vector<bool> levels(16, false);
        const LogicalPixels clip(platform, 816, 592, 128, 96);
        for (int y = 592; y < 688; ++y)
            for (int x = 816; x < 944; ++x)
                levels[std::min(15, static_cast<int>(luminance(clip.at(x, y)) * 16.0))] = true;
        probe->report << "clipLightLevels=" << std::count(levels.begin(), levels.end(), true) << "\n";
        reportSceneObjects(probe->report);
        // Looked at: the loader may go (the run holds it back until now).
        if (pa::PAManager* adventure = pa::PAManager::peekInstance())
            adventure->getSceneManager()->setLoaderPaused(false);
    } else if (probe->renders > 6 && probe->movedAt < 0 && driver.loadingOver()) {
        // Move the pointer to logical (300, 600); the cursor follows in the
        // next frame.
        probe->movedAt = probe->renders;
        if (probe->sdlPointer) {
            int ax = 0, ay = 0, aw = 0, ah = 0;
            platform->gameArea(&ax, &ay, &aw, &ah);
            probe->report << "area=" << ax << "," << ay << "," << aw << "," << ah << "\n";
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.windowID = SDL_GetWindowID(ScenarioDriver::window());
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
        driver.quit(); // the game quits at its next update
    }
}

std::string teardownLine()
{
    std::string trace;
    for (const std::string& step : ApplicationManager::teardownTrace())
        trace += step + ",";
    return "teardown=" + trace + "\n";
}

// On a desktop of that size when given (full screen then fills it).
std::string runSample(ScenarioDriver& driver, int desktopWidth = 0, int desktopHeight = 0)
{
    FrameProbe probe;
    Game* game = Game::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    if (desktopWidth > 0) {
        Platform_Impl::instance()->setDesktopSize(desktopWidth, desktopHeight);
        probe.sdlPointer = true;
    }
    driver.watchEveryRender(manager, &probe, &probeLoadingScene);
    manager->run(game);
    probe.report << "state=" << game->getGameState() << "\n";
    if (LogManager* log = LogManager::instance()) // what went wrong, when the settings log it
        for (const std::string& line : log->getBufferAppender()->getLines())
            probe.report << "log=" << line;
    probe.report << "renders=" << probe.renders << "\n";
    ScenarioDriver::tearDown(game, manager);
    probe.report << teardownLine();
    probe.report << "managersGone="
                 << (ApplicationManager::instance() == nullptr && SceneManager::instance() == nullptr &&
                     FileManager::instance() == nullptr && LogManager::instance() == nullptr)
                 << "\n";
    QOR_LOG_ERROR("after the teardown"); // logging is a no-op now
    return probe.report.str();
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

void probeMenuScene(ScenarioDriver& driver, MenuProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    SceneManager* scenes = SceneManager::instance();
    Scene* menu = driver.shownMenu();
    if (menu == nullptr) {
        if (probe->renders > 20000) { // never came: report and quit
            probe->report << "menuShown=0\n";
            driver.quit();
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
            driver.quit();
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
        driver.screenshot();
        platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0, at.x, at.y);
        break;
    }
    case 4: {
        probe->report << "clicks=" << probe->clicks << "\n";
        probe->report << "releaseState=" << probe->button->getState() << "\n";
        probe->report << "adventureShown=" << Game::instance()->isAdventureShown() << "\n";
        probe->button->removeListener(gui::ButtonClickEvent::sTypeId, probe);
        driver.quit();
        break;
    }
    default: break;
    }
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

void probeOptions(ScenarioDriver& driver, OptionsProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    Scene* menu = driver.shownMenu();
    if (menu == nullptr || probe->renders > 40000) {
        if (probe->renders > 40000) {
            probe->report << "menuShown=" << (menu != nullptr) << "\nstuckAt=" << probe->step << "\n";
            driver.quit();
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
        driver.quit();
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
        if (!driver.loadingOver())
            return;
        probe->report << "widgets=1\n";
        driver.screenshot("-menu");
        driver.clickButton("SCN_menu", "menu_options");
        break;
    case 1: // the screen shows, read from the player's settings: the music is heard
        if (!driver.sceneShown(scenes, "scene_menu_options") || musicOn->getState() != gui::Button::STATE_TOGGLED)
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
        driver.screenshot("-options");
        driver.lookAtCloseButton("SCN_menu_options", "options_cancel");
        driver.clickButton("SCN_menu_options", "options_apply");
        break;
    case 7: // applied: hidden, the player keeps the quarter
        if (driver.sceneShown(scenes, "scene_menu_options"))
            return;
        probe->report << "volumeApplied=" << sound->getTypeVolume(1) << "\n";
        probe->report << "profileMusic=" << profiles->getCurrentProfile()->getMusicVolume() << "\n";
        driver.clickButton("SCN_menu", "menu_players");
        break;
    case 8: // the players' screen: the name, one key at a time
        if (!driver.profileScreenReady(scenes) || !driver.typeInto(scenes, "profile_name", "ANNA"))
            return;
        probe->report << "name=" << driver.itemText(scenes, "profile_name") << "\n";
        probe->report << "inputOn="
                      << dynamic_cast<gui::InputBox*>(scenes->findItem("profile_name", false)->peekGraphicObject())
                             ->isInputEnabled()
                      << "\n";
        driver.clickObjectOf(scenes, "profile_create");
        break;
    case 9: // made: the welcome line names the player
        if (driver.itemText(scenes, "profile_welcome") != "Welcome, ANNA")
            return;
        probe->report << "echo=" << driver.itemText(scenes, "profile_welcome") << "\n";
        driver.quit();
        break;
    default: return;
    }
    ++probe->step;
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

void probeConsole(ScenarioDriver& driver, ConsoleProbe* probe)
{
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
        driver.quit();
        return;
    }
    switch (probe->step) {
    case 0: { // the menu is up: the scene's pixel under the panel, then the key
        Scene* menu = driver.shownMenu();
        if (menu == nullptr || !menu->isVisible())
            return;
        probe->report << "consoleCreated=" << (console != nullptr) << "\n";
        if (console == nullptr) { // the shipped settings
            probe->step = 99;
            driver.quit();
            return;
        }
        probe->sceneBefore = readLogicalPixel(platform, 1000, 200);

        driver.pressKey(220);
        next();
        break;
    }
    case 1: // slides in
        if (!console->isOpen() || console->isMoving() || console->getOffset().y != 0.0f)
            return;
        probe->report << "opened=1\n";
        driver.typeKeys("SHOWFPS 1\r");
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
        driver.typeKeys("SHOWF");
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
        driver.screenshot();
        driver.pressKey(9);
        next();
        break;
    }
    case 4: // Tab completed the command word
        if (std::string(console->getInputBox().getText()) != "showfps ")
            return;
        reportInputLine(probe, platform, console, "completed");
        // Ctrl held while Up goes in: the previous line comes back.
        SDL_SetModState(KMOD_LCTRL);
        driver.pressKey(38);
        next();
        break;
    case 5:
        if (console->getHistoryCursor() == static_cast<int>(console->getHistory().size()))
            return;
        SDL_SetModState(KMOD_NONE);
        reportInputLine(probe, platform, console, "recalled");
        // Past the newest entry the line empties; then more lines than fit.
        SDL_SetModState(KMOD_LCTRL);
        driver.pressKey(40);
        next();
        break;
    case 6:
        if (console->getHistoryCursor() != static_cast<int>(console->getHistory().size()))
            return;
        SDL_SetModState(KMOD_NONE);
        reportInputLine(probe, platform, console, "walkedBack");
        driver.typeKeys("HELP\r");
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
        driver.pressKey(38);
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
        driver.pressKey(220);
        next();
        break;
    }
    case 9: // slides out: the scene shows again
        if (console->isOpen() || console->isMoving())
            return;
        probe->report << "closed=1\nsceneAfter=" << hex(readLogicalPixel(platform, 1000, 200)) << "\n";
        next();
        driver.quit();
        break;
    default:
        break;
    }
}

std::string runConsole(ScenarioDriver& driver)
{
    ConsoleProbe probe;
    Game* game = Game::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    driver.watchEveryRender(manager, &probe, &probeConsole);
    manager->run(game);
    ScenarioDriver::tearDown(game, manager);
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

std::string runThrowing(ScenarioDriver&)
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
    ScenarioDriver::tearDown(game, manager);
    out << "teardownSteps=" << ApplicationManager::teardownTrace().size() << "\n";
    return out.str();
}

// ---- the menu's widgets as the player sees them ---------------------------------------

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

// Reads back what shows: the disabled "Online" label against its button,
// then a name typed into the players' screen's box and its caret against the
// box; then, back in the menu, scrolls the menu's frame to its end with the
// Down key and reads the nested frame's label.
struct MenuLookProbe {
    int renders = 0;
    int stage = 0;
    std::ostringstream report;
};

void probeMenuLook(ScenarioDriver& driver, MenuLookProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    Scene* menu = driver.shownMenu();
    if (probe->renders > 40000) { // something never came: report what is there
        probe->report << "gaveUpAtStage=" << probe->stage << "\n";
        driver.quit();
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
        driver.quit();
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
        driver.clickButton("SCN_menu", "menu_players");
        probe->stage = 1;
        break;
    }
    case 1: // one key a frame, each once the one before it shows
        if (driver.profileScreenReady(scenes) && driver.typeInto(scenes, "profile_name", "ANNA"))
            probe->stage = 2;
        break;
    case 2: {
        if (!box->isInputEnabled() || !box->getCursorObject().isVisible())
            break; // the caret blinks: read it while it shows
        driver.screenshot("-top");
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
        driver.clickObjectOf(scenes, "profile_done");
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
        driver.screenshot("-end");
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
        driver.quit();
        probe->stage = 6;
        break;
    }
    default: break;
    }
}

// ---- the options screen ------------------------------------------------------------------

// Over the menu, with a player: the options screen shows (modal, as the
// menus' "Options" shows it) with its controls read from the player's
// settings; the music's switch mutes it at once, its slider moves nothing
// while muted and unmuting takes the slider; the effects' slider is heard;
// particles are switched; "Apply" stores and hides. Run twice on one
// folder, the second run shows what the first applied.
struct OptionsScreenProbe : PhasedProbe {
    int particlesState = -1; // the particles switch before its click
};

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
void clickSliderAt(ScenarioDriver& driver, gui::SliderBar* slider, float fraction)
{
    const Vector2 corner = slider->getPosition() - Vector2(slider->getWidth() * slider->getHotspotX(),
                                                           slider->getHeight() * slider->getHotspotY());
    const Vector2 first = corner + slider->getFirstPoint();
    const Vector2 second = corner + slider->getSecondPoint();
    const Vector2 local = first + (second - first) * fraction;
    const Vector2 at = slider->getParent() != nullptr ? slider->localToWorld(local.x, local.y) : local;
    driver.click(at.x, at.y);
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

void probeOptionsScreen(ScenarioDriver& driver, OptionsScreenProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = SceneManager::instance()->findById("SCN_menu");
    SoundManager* sound = SoundManager::instance();
    pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
    pa::PAProfile* profile = profiles != nullptr && profiles->isInitialized() ? profiles->getCurrentProfile() : nullptr;
    if (driver.stopIfStuck(probe, 40000))
        return;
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
            probe->reached("menu");
        }
        break;
    case 1: // read from the player's settings as it shows: the voices' switch is on unless muted
        if (driver.sceneShown(scenes, "scene_menu_options") &&
            optionsButton(scenes, "options_vo_button")->getState() == gui::Button::STATE_TOGGLED) {
            reportOptionsScreen(probe->report, scenes);
            driver.screenshot("-options");
            if (musicOn->getState() == gui::Button::STATE_NORMAL) // muted by an earlier run: heard again first
                driver.clickObjectOf(scenes, "options_music_button");
            probe->reached("shown");
        }
        break;
    case 2: // the music's switch off
        if (musicOn->getState() == gui::Button::STATE_TOGGLED || musicOn->getState() == gui::Button::STATE_TOGGLED_HOVER) {
            probe->report << "musicBeforeMute=" << fixed2(sound->getTypeVolume(1)) << "\n";
            driver.clickObjectOf(scenes, "options_music_button");
            probe->reached("musicOn");
        }
        break;
    case 3: // muted at once; its slider moves, the music stays silent
        if (sound->getTypeVolume(1) == 0.0f) {
            probe->report << "musicMutedButton=" << musicOn->getState() << "\n";
            clickSliderAt(driver, music, 0.25f);
            probe->reached("muted");
        }
        break;
    case 4:
        if (music->getValue() < 0.5f) {
            probe->report << "musicSliderWhileMuted=" << fixed2(music->getValue()) << "\n";
            probe->report << "musicWhileMuted=" << fixed2(sound->getTypeVolume(1)) << "\n";
            driver.clickObjectOf(scenes, "options_music_button");
            probe->reached("slid");
        }
        break;
    case 5: // heard again at the slider's value; the effects' slider is heard as it moves
        if (sound->getTypeVolume(1) > 0.0f) {
            probe->report << "musicUnmuted=" << fixed2(sound->getTypeVolume(1)) << "\n";
            probe->report << "musicSlider=" << fixed2(music->getValue()) << "\n";
            clickSliderAt(driver, effects, 0.5f);
            probe->reached("unmuted");
        }
        break;
    case 6:
        if (std::fabs(sound->getTypeVolume(0) - 0.5f) < 0.05f) {
            probe->report << "effectsSlider=" << fixed2(effects->getValue()) << "\n";
            probe->report << "effectsVolume=" << fixed2(sound->getTypeVolume(0)) << "\n";
            probe->report << "particlesBefore=" << profile->isParticlesEnabled() << "\n";
            probe->particlesState = optionsButton(scenes, "options_particles")->getState();
            driver.clickObjectOf(scenes, "options_particles");
            probe->reached("effects");
        }
        break;
    case 7: // the window mode changed elsewhere: the switch, made stale here, follows the platform
        if (optionsButton(scenes, "options_particles")->getState() != probe->particlesState) {
            optionsButton(scenes, "options_fullscreen")->setToggled(platform->boolState(Platform::kWindowed));
            scenes->findItem("menu_settings_fullscreen_refresh", false)->setState(1);
            probe->reached("particles");
        }
        break;
    case 8: // "Apply"
        if (scenes->findItem("menu_settings_fullscreen_refresh", false)->getState() == 0) {
            const int state = optionsButton(scenes, "options_fullscreen")->getState();
            probe->report << "refreshedOn=" << (state == gui::Button::STATE_TOGGLED) << "\nrefreshedWindowed="
                          << platform->boolState(Platform::kWindowed) << "\nrefreshedProfile="
                          << profile->isFullscreen() << "\n";
            driver.clickObjectOf(scenes, "options_apply");
            probe->reached("refreshed");
        }
        break;
    case 9: // stored and hidden; the menu is there again
        if (!driver.sceneShown(scenes, "scene_menu_options")) {
            probe->report << "profile.sfx=" << fixed2(profile->getSfxVolume()) << "\nprofile.music="
                          << fixed2(profile->getMusicVolume()) << "\nprofile.musicMuted=" << profile->isMusicMuted()
                          << "\nprofile.particles=" << profile->isParticlesEnabled() << "\nmenuVisible="
                          << menu->isVisible() << "\n";
            driver.quit();
            probe->reached("applied");
        }
        break;
    default:
        break;
    }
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
    bool escapeClosing = false; // Escape pressed to close the in-game menu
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
    probe->report << row << "cursorScene=" << ScenarioDriver::sceneShown(scenes, "scene_cursor_while_paused")
                  << sceneModal(scenes, "scene_cursor_while_paused") << "\n"
                  << row << "inGameMenu=" << ScenarioDriver::sceneShown(scenes, "scene_menu_ingame")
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

void probeSwitches(ScenarioDriver& driver, SwitchesProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders == 0)
        platform->setClock(&probe->clock);
    Played at;
    if (!driver.playing(probe, &at))
        return;
    Scene* menu = driver.shownMenu();
    if (menu != nullptr)
        probe->clock.mLoading = false;
    Game* game = Game::instance();
    pa::PASceneManager* scenes = at.scenes;
    pa::GameActionManager* actions = at.adventure->getGameActionManager();
    const bool quiet = !actions->isLayerBusy(0) && !actions->isLayerBusy(1) && !actions->isLayerBusy(2) &&
                       !EffectRegistry::instance()->isEffectPlaying("EffectObjectiveAppear", "") &&
                       !EffectRegistry::instance()->isEffectPlaying("EffectPickItem", "PickItem");
    switch (probe->phase) {
    case 0: // the main menu, before "Play": its row, then the game
        if (menu != nullptr && menu->isVisible() && scenes->isAllLoaded() && quiet) {
            probe->report << "ignoreEscapeInMenu=" << game->isIgnoreEscape() << "\n";
            driver.screenshot("-menu");
            loseFocus(probe, scenes);
            game->onFocusGained();
            reportFocus(probe, scenes, "gained");
            ++probe->row;
            probe->continued = false; // "Play" now
            probe->reached("menu");
        }
        break;
    case 1: // the courtyard, Escape given to the game by its data
        if (game->isAdventureShown() && driver.sceneShown(scenes, "hud") && !game->isIgnoreEscape() && quiet) {
            probe->report << "saveBeforeQuitting=" << game->isSaveBeforeQuitting() << "\n";
            probe->reached("courtyard");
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
        if (driver.sceneShown(scenes, "scene_cursor_while_paused"))
            driver.screenshot("-paused");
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
        // Its first node runs in the coming frames; meanwhile the data opens
        // the in-game menu for the table's Escape: put away, so the next
        // presses meet the courtyard as the table's did (over the open menu
        // Escape closes it).
        if (!game->isIgnoreEscapeRequest() || !driver.sceneShown(scenes, "scene_menu_ingame") ||
            actions->isLayerBusy(1))
            break;
        clearFocusRow(scenes);
        press("heldByRun", 27);
        ActionManager::instance()->removeCategory(kHoldRun);
        press("afterRunStopped", 27);
        probe->reached("escapeTable");
        break;
    }
    case 5: // the data opened the in-game menu: "Resume"
        if (driver.sceneShown(scenes, "scene_menu_ingame") && !actions->isLayerBusy(1)) {
            driver.screenshot("-ingame");
            probe->report << "menuByEscape=" << sceneModal(scenes, "scene_menu_ingame")
                          << scenes->findItem("hud_button_menu", false)->isEnabled() << "\n";
            driver.clickButton("SCN_menu_ingame", "menu_ingame_resume");
            probe->reached("inGameMenu");
        }
        break;
    case 6: // resumed: the HUD's menu button opens the menu too, then the key into the inventory
        if (driver.sceneShown(scenes, "scene_menu_ingame") && probe->hudButtonClicked && !probe->hudMenuShown &&
            !actions->isLayerBusy(1)) {
            probe->hudMenuShown = true;
            probe->report << "menuByButton=" << sceneModal(scenes, "scene_menu_ingame") << "\n";
            driver.pressKey(27); // Escape closes it as it opens it
            probe->escapeClosing = true;
        } else if (!driver.sceneShown(scenes, "scene_menu_ingame") && quiet) {
            if (!probe->hudButtonClicked) {
                probe->report << "resumedButton=" << scenes->findItem("hud_button_menu", false)->isEnabled() << "\n";
                driver.clickButton("SCN_adv_hud", "hud_button_menu");
                probe->hudButtonClicked = true;
            } else if (probe->hudMenuShown) {
                if (probe->escapeClosing) {
                    probe->report << "closedByEscape=" << scenes->findItem("hud_button_menu", false)->isEnabled()
                                  << scenes->findItem("menu_ingame_escape_check", false)->getState() << "\n";
                    probe->escapeClosing = false;
                }
                driver.clickItem(scenes, "key");
                probe->reached("resumed");
            }
        }
        break;
    case 7: // lifted onto the cursor
        if (at.inventory->findEntry("key") != nullptr && quiet) {
            driver.clickSlot(at.inventory, "key");
            probe->reached("keyPicked");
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
            probe->reached("keyHeld");
        }
        break;
    case 9: { // the box asks; "No"
        GraphicObject* box = SceneManager::instance()->findObjectRecursive("FRM_exit");
        if (box != nullptr && box->isVisible() && box->getAlpha() >= 1.0f &&
            !EffectRegistry::instance()->isEffectPlaying("EffectReleaseItemToInventory", "")) {
            probe->report << "keyBack=" << (at.inventory->findEntry("key") != nullptr) << "\n";
            driver.screenshot("-exit");
            probe->report << "exitBoxOver=" << driver.sceneShown(scenes, "courtyard") << sceneModal(scenes, "scene_menu_exit")
                          << "\n";
            driver.clickButton("SCN_menu_exit", "FRM_exit_BUTTON_2");
            probe->reached("exitBox");
        }
        break;
    }
    case 10: // gone again, asked once; the close request once more, and "Yes"
        if (!driver.sceneShown(scenes, "scene_menu_exit") && !actions->isLayerBusy(1)) {
            probe->report << "afterNo=" << scenes->findItem("mbb_immediate_exit", false)->getState()
                          << game->getGameState() << "\n";
            game->onCloseRequest();
            driver.confirmQuit();
            probe->reached("no");
        }
        break;
    default:
        break;
    }
    driver.stopIfStuck(probe, 40000);
}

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

void probeLoadingBar(ScenarioDriver& driver, LoadingBarProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    if (probe->done)
        return;
    if (probe->renders > 20000) { // never handed over: report and stop
        probe->report << "menuShown=0\n";
        probe->done = true;
        driver.quit();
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
        driver.quit();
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
            driver.screenshot("_bar");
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
    driver.screenshot("_menu");
    probe->report << "menuShown=1\n";
    probe->report << "splashStill4=" << (finish->getState() == 4) << "\n";
    probe->report << "loadingAtMenu=" << ApplicationManager::instance()->isLoading() << "\n";
    probe->report << "loadingRenders=" << probe->loadingRenders << "\n";
    probe->report << "valueMismatches=" << probe->valueMismatches << "\n";
    probe->report << "pixelMismatches=" << probe->pixelMismatches << "\n";
    probe->report << "fell=" << probe->fell << "\n";
    probe->report << "menuEarly=" << probe->menuEarly << "\n";
    probe->done = true;
    driver.quit();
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

void probeClears(ScenarioDriver& driver, ClearsProbe* probe)
{
    const int clears = Platform_Impl::instance()->screenClearCount();
    probe->fewest = std::min(probe->fewest, clears);
    probe->most = std::max(probe->most, clears);
    if (++probe->renders == 30) {
        probe->report << "renders=" << probe->renders << "\nfewestClears=" << probe->fewest
                      << "\nmostClears=" << probe->most << "\n";
        driver.quit();
    }
}

// ---- the first step at once ------------------------------------------------------------

struct FirstStepProbe {
    StillClock clock;
    int renders = 0;
    std::ostringstream report;
};

void probeFirstStep(ScenarioDriver& driver, FirstStepProbe* probe)
{
    if (++probe->renders == 1) {
        probe->report << "sleepsBeforeFirstFrame=" << probe->clock.sleeps << "\n";
        driver.quit();
    }
}

// The loop's first step and the loading scene's first frame come at once
// after start-up, not a step after the window opened.
std::string runFirstStep(ScenarioDriver& driver)
{
    FirstStepProbe probe;
    Game* game = Game::instance();
    ApplicationManager* manager = ApplicationManager::instance();
    Platform_Impl::instance()->setClock(&probe.clock);
    driver.watchEveryRender(manager, &probe, &probeFirstStep);
    manager->run(game);
    if (Platform_Impl* platform = Platform_Impl::instance())
        platform->setClock(nullptr);
    probe.report << "renders=" << probe.renders << "\n";
    ScenarioDriver::tearDown(game, manager);
    return probe.report.str();
}

// ---- the splash pictures, the tutorial box and the main menu's exit ---------------------

// The splash after loading: the first picture comes in full, then the
// second replaces it; a click during the second puts the splash away and
// the main menu shows. The menu never shows before that.
struct SplashProbe : PhasedProbe {
    bool menuBeforeClick = false;
};

void probeSplash(ScenarioDriver& driver, SplashProbe* probe)
{
    ++probe->renders;
    if (driver.stopIfStuck(probe, 40000))
        return;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr)
        return;
    SceneManager* engine = SceneManager::instance();
    const GraphicObject* first = engine->findObjectRecursive("splash_1");
    const GraphicObject* second = engine->findObjectRecursive("splash_2");
    const bool menu = driver.sceneShown(scenes, "scene_menu_main");
    EffectRegistry* effects = EffectRegistry::instance();
    switch (probe->phase) {
    case 0: // the first picture in full
        probe->menuBeforeClick = probe->menuBeforeClick || menu;
        if (driver.sceneShown(scenes, "scene_splash") && first != nullptr && first->getAlpha() >= 1.0f) {
            probe->report << "splashShown=1\nsecondAlphaWithFirst=" << second->getAlpha() << "\n";
            // The picture fills the game area: no black band at its foot.
            probe->report << "firstFootDrawn="
                          << differs(readLogicalPixel(Platform_Impl::instance(), 512.0f, 760.0f), 0xff000000u) << "\n";
            driver.screenshot("-first");
            ++probe->phase;
        }
        break;
    case 1: // then the second, the first gone
        probe->menuBeforeClick = probe->menuBeforeClick || menu;
        if (second != nullptr && second->getAlpha() >= 1.0f) {
            probe->report << "firstAlphaWithSecond=" << first->getAlpha() << "\n";
            probe->report << "secondFootDrawn="
                          << differs(readLogicalPixel(Platform_Impl::instance(), 512.0f, 760.0f), 0xff000000u) << "\n";
            probe->report << "splashPlayingBeforeClick=" << effects->isEffectPlaying("EffectSplashScreen", "splash_1")
                          << "\n";
            driver.screenshot("-second");
            driver.click(512.0f, 384.0f);
            ++probe->phase;
        }
        break;
    case 2: // the click: the menu
        if (menu) {
            probe->report << "menuBeforeClick=" << probe->menuBeforeClick << "\n";
            probe->report << "menuAfterClick=1\nsplashHidden=" << !driver.sceneShown(scenes, "scene_splash") << "\n";
            probe->report << "splashPlayingAfterClick=" << effects->isEffectPlaying("EffectSplashScreen", "splash_1")
                          << "\n";
            probe->report << "splashItemEnabled=" << scenes->findItem("splash_1", false)->isEnabled() << "\n";
            ++probe->phase;
            driver.quit();
        }
        break;
    default: break;
    }
}

// The scenario watches the splash itself.
void watchingSplash(ScenarioDriver& driver, SplashProbe&)
{
    driver.watchSplash();
}

// The courtyard's tutorial box. With "first" the player's first visit:
// the box comes in while the camera zooms towards the tower's door, a click
// on the door only puts the box away (the courtyard stays), the sparkle goes
// out and the camera comes back; then the game is left through the menus so
// that the player's profile is written. Otherwise a later run of the same
// player: the courtyard settles without the box.
struct TutorialProbe : PhasedProbe {
    bool firstVisit = true;
    bool continued = false;
    bool boxSeen = false;
    MenuWalk walk;
};

void probeTutorial(ScenarioDriver& driver, TutorialProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at))
        return;
    if (driver.stopIfStuck(probe, 40000))
        return;
    SceneManager* engine = SceneManager::instance();
    EffectRegistry* effects = EffectRegistry::instance();
    GraphicObject* box = engine->findObject("MSG_TUTORIAL");
    GraphicObject* door = engine->findObject("tower_door");
    Scene* courtyard = door != nullptr ? door->getScene() : nullptr;
    Camera* camera = courtyard != nullptr ? courtyard->getCamera("default camera") : nullptr;
    if (box == nullptr || camera == nullptr)
        return;
    const bool inCourtyard = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard");
    probe->boxSeen = probe->boxSeen || box->isVisible();
    pa::PAItem* seen = at.scenes->findItem("tut_seen", false);
    switch (probe->phase) {
    case 0:
        if (!probe->firstVisit) { // a later visit: the courtyard settles, its objectives in
            if (inCourtyard && objectiveCount() == 2 && driver.hudSettled() && seen->getState() == 1 &&
                !at.adventure->getGameActionManager()->isLayerBusy(1)) {
                probe->report << "tutorialShown=" << probe->boxSeen << "\n";
                probe->report << "cameraScale=" << camera->getScaleX() << "\n";
                probe->phase = 9;
                driver.quit();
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
            driver.screenshot("-tutorial");
            // A click on the door, where it shows in the zoomed view.
            const Vector2 onScreen = (door->getPosition() - camera->getPosition()) * camera->getScaleX();
            driver.click(onScreen.x, onScreen.y);
            ++probe->phase;
        }
        break;
    case 1: // the box away, the camera back
        if (!box->isVisible() && !effects->isEffectPlaying("EffectMsgBoxTutorialHideByClick", "msgBoxEffect") &&
            !effects->isEffectPlaying("EffectZoomCamera", "tower_door") && camera->getScaleX() == 1.0f) {
            auto* sparkle = dynamic_cast<ParticleEmitter*>(engine->findObject("tut_sparkle"));
            probe->report << "hiddenCamera=" << camera->getPosition().x << "," << camera->getPosition().y << ","
                          << camera->getScaleX() << "\n";
            probe->report << "courtyardAfterClick=" << driver.sceneShown(at.scenes, "courtyard")
                          << "\ntowerAfterClick=" << driver.sceneShown(at.scenes, "tower") << "\n";
            probe->report << "sparkleAfter=" << (sparkle != nullptr && sparkle->isEmitting()) << ","
                          << (sparkle != nullptr && sparkle->isVisible()) << "\n";
            driver.screenshot("-after");
            ++probe->phase;
        }
        break;
    case 2: // out through the menus: the game and the profile are written
        if (driver.hudSettled() && driver.quitThroughTheMenus(probe->walk, at.scenes))
            ++probe->phase;
        break;
    default: break;
    }
}

// The tutorial box, the amulet piece its zoom shows and the courtyard's
// camera; null members while the courtyard is not loaded.
struct TutorialView {
    GraphicObject* box = nullptr;
    GraphicObject* piece = nullptr;
    Camera* camera = nullptr;
};

TutorialView tutorialView()
{
    SceneManager* engine = SceneManager::instance();
    TutorialView view{engine->findObject("MSG_TUTORIAL"), engine->findObject("amulet_piece_1")};
    Scene* courtyard = view.piece != nullptr ? view.piece->getScene() : nullptr;
    view.camera = courtyard != nullptr ? courtyard->getCamera("default camera") : nullptr;
    return view;
}

// Items answer where they are drawn while the camera moves: once the
// tutorial box is put away the camera zooms back out, and a click on the
// amulet piece where it shows in that frame picks it.
struct TutorialZoomProbe : PhasedProbe {
    bool continued = false;
    float scaleAtClick = 0.0f;
};

void probeTutorialZoomClick(ScenarioDriver& driver, TutorialZoomProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    const TutorialView view = tutorialView();
    GraphicObject* box = view.box;
    GraphicObject* piece = view.piece;
    Camera* camera = view.camera;
    if (box == nullptr || camera == nullptr)
        return;
    pa::PAItem* item = at.scenes->findItem("amulet_piece_1", false);
    switch (probe->phase) {
    case 0: // the box shows over the zoomed courtyard; a click puts it away
        if (driver.sceneShown(at.scenes, "courtyard") && box->isVisible() &&
            !effects->isEffectPlaying("EffectMsgBoxTutorialShow", "msgBoxEffect")) {
            driver.click(512.0f, 600.0f);
            ++probe->phase;
        }
        break;
    case 1: // the camera on its way back: a click where the piece is drawn
        if (!box->isVisible() && camera->getScaleX() > 1.01f) {
            const Vector2 onScreen = (piece->getPosition() - camera->getPosition()) * camera->getScaleX();
            probe->scaleAtClick = camera->getScaleX();
            driver.click(onScreen.x, onScreen.y);
            ++probe->phase;
        } else if (!box->isVisible() && camera->getScaleX() == 1.0f && !effects->isEffectPlaying("EffectZoomCamera", "tower_door")) {
            probe->report << "zoomClick=missed the zoom\n";
            driver.quit();
            probe->phase = 9;
        }
        break;
    case 2: // once the camera is back, the piece is the player's
        if (camera->getScaleX() == 1.0f && !effects->isEffectPlaying("EffectZoomCamera", "tower_door") &&
            driver.hudSettled()) {
            probe->report << "zoomClickScale=" << (probe->scaleAtClick > 1.0f) << "\n";
            probe->report << "zoomClickPicked=" << (item != nullptr && item->getLocationId() != 0) << "\n";
            driver.quit();
            ++probe->phase;
        }
        break;
    default: break;
    }
}

// A new player's "Play", pressed and released in one batch from the menu:
// the box shows over the zoomed courtyard and stays. With the pointer
// resting where the zoom drew the amulet piece, no tooltip shows under the
// box; a click on the box puts it away.
struct TutorialFastPlayProbe : PhasedProbe {
    bool continued = false;
};

void probeTutorialFastPlay(ScenarioDriver& driver, TutorialFastPlayProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    const TutorialView view = tutorialView();
    GraphicObject* box = view.box;
    GraphicObject* piece = view.piece;
    Camera* camera = view.camera;
    pa::TooltipManager* tooltips = at.adventure != nullptr ? at.adventure->getTooltipManager() : nullptr;
    if (box == nullptr || camera == nullptr || tooltips == nullptr)
        return;
    const bool tooltipSettled = !effects->isEffectPlaying("EffectTooltipShow", "EffectTooltipShow") &&
                                !effects->isEffectPlaying("EffectTooltipHide", "EffectTooltipHide");
    const bool closing = effects->isEffectPlaying("EffectMsgBoxTutorialHideByClick", "msgBoxEffect") ||
                         !box->isEnabled() || !box->isVisible();
    switch (probe->phase) {
    case 0: // the box in, the zoom done: the pointer onto the piece as drawn
        if (driver.sceneShown(at.scenes, "courtyard") && box->isVisible() &&
            !effects->isEffectPlaying("EffectMsgBoxTutorialShow", "msgBoxEffect") && camera->getScaleX() > 1.0f) {
            const pa::PAItem* seen = at.scenes->findItem("tut_seen", false);
            probe->report << "fastPlayBoxShown=1\ntutSeen=" << (seen != nullptr ? seen->getState() : -1) << "\n";
            const Vector2 onScreen = (piece->getPosition() - camera->getPosition()) * camera->getScaleX();
            driver.platform()->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, onScreen.x, onScreen.y);
            ++probe->phase;
        }
        break;
    case 1: // the move taken and the tooltip settled: a click on the box
        if (tooltipSettled) {
            probe->report << "tooltipUnderBox=" << tooltips->getCurrentTooltipId() << "\n";
            driver.screenshot("-tooltip");
            driver.platform()->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0,
                                                box->getX(), box->getY());
            driver.platform()->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Left, 0, 0,
                                                box->getX(), box->getY());
            ++probe->phase;
        }
        break;
    case 2: // the click puts it away
        if (closing) {
            probe->report << "closedByClick=1\n";
            ++probe->phase;
            driver.quit();
        }
        break;
    default: break;
    }
}

// The scenario watches the tutorial box itself, on the player's first visit or a later one.
std::function<void(ScenarioDriver&, TutorialProbe&)> tutorialVisit(bool first)
{
    return [first](ScenarioDriver& driver, TutorialProbe& probe) {
        driver.watchTutorial();
        probe.firstVisit = first;
    };
}

// The main menu's "Quit" and "Yes": the menu's exit sequence clears it away
// (the buttons' frame slides off, the title fades, the menu's item is
// disabled at its end) and then the game ends by itself.
struct MenuExitProbe : PhasedProbe {
    float buttonsX = 0.0f;
    float maxShift = 0.0f;
    bool sequenceSeen = false;
};

void probeMenuExit(ScenarioDriver& driver, MenuExitProbe* probe)
{
    ++probe->renders;
    if (driver.stopIfStuck(probe, 40000))
        return;
    Scene* menu = driver.shownMenu();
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
        driver.quitFromMenu();
        ++probe->phase;
        break;
    case 1:
        if (playingExit && buttons->getPosition().x - probe->buttonsX >= 500.0f) {
            driver.screenshot("-leaving");
            ++probe->phase;
        }
        break;
    case 2: {
        const GraphicObject* text = menu->findObject("menu_main_text_mockup");
        if (playingExit && text != nullptr && text->getAlpha() <= 0.5f) {
            driver.screenshot("-zoomed");
            ++probe->phase;
        }
        break;
    }
    default: break;
    }
}

// Where the exit sequence left the menu once the game ended.
void reportMenuExit(MenuExitProbe& probe, Game* game)
{
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    const pa::PAItem* enabled = scenes != nullptr ? scenes->findItem("menu_main_menu_enabled", false) : nullptr;
    const GraphicObject* logo = SceneManager::instance()->findObjectRecursive("menu_main_logo");
    const GraphicObject* buttons = SceneManager::instance()->findObjectRecursive("menu_main_buttons_back");
    probe.report << "sequenceSeen=" << probe.sequenceSeen << "\nbuttonsFrom=" << probe.buttonsX << "\nbuttonsShift="
                 << (buttons != nullptr ? buttons->getPosition().x - probe.buttonsX : 0.0f) << "\n";
    probe.report << "menuItemEnabled=" << (enabled == nullptr || enabled->isEnabled()) << "\n";
    probe.report << "logoAlpha=" << (logo != nullptr ? logo->getAlpha() : -1.0f) << "\n";
    stateAndQuitLines(probe, game);
}

} // namespace

ScenarioList startupAndMenuScenarios()
{
    return {
        {"sample", [](ScenarioDriver& driver) { return runSample(driver); }},
        {"sample-1280x1024", [](ScenarioDriver& driver) { return runSample(driver, 1280, 1024); }},
        {"sample-1920x1080", [](ScenarioDriver& driver) { return runSample(driver, 1920, 1080); }},
        probed("menu", &probeMenuScene).withoutLog(),
        probed("options", &probeOptions).withoutLog(),
        {"console", &runConsole},
        {"throw", &runThrowing},
        probed("menu-look", &probeMenuLook).withoutLog(),
        probed("options-screen", &probeOptionsScreen),
        probed("switches", &probeSwitches).after(&stateLine<SwitchesProbe>),
        probed("loading-bar", &probeLoadingBar),
        probed("clears", &probeClears).withoutLog(),
        {"first-step", &runFirstStep},
        probed("splash", &probeSplash).before(&watchingSplash),
        probed("tutorial", &probeTutorial).before(tutorialVisit(true)),
        probed("tutorial-again", &probeTutorial).before(tutorialVisit(false)),
        probed("tutorial-fast-play", &probeTutorialFastPlay)
            .before([](ScenarioDriver& driver, TutorialFastPlayProbe&) { driver.watchTutorial(); }),
        probed("tutorial-zoom-click", &probeTutorialZoomClick)
            .before([](ScenarioDriver& driver, TutorialZoomProbe&) { driver.watchTutorial(); }),
        probed("menu-exit", &probeMenuExit).after(&reportMenuExit),
    };
}

} // namespace qor::scenarios
