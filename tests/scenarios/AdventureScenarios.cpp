// The adventure's scenes as a player walks them: the courtyard, the tower
// and the cellar, their transitions, close-ups and timed things, and the
// tower's card and engine.

#include "BoardScenarioSteps.h"
#include "ScenarioDriver.h"
#include "ScenarioReading.h"
#include "ScenarioTable.h"

#include "Camera.h"
#include "EffectRegistry.h"
#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "GUI/SliderEvent.h"
#include "GUI/SliderBar.h"
#include "GameActionManager.h"
#include "Mask.h"
#include "ObjectiveListManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAItemPadLock.h"
#include "PAObjectiveList.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PAStep.h"
#include "RewardEffects.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "StepManager.h"
#include "TagRegistry.h"
#include "TileSwapObject.h"
#include "TooltipManager.h"
#include "Text.h"
#include "VideoObject.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qor::scenarios {

namespace {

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

void probeAdventure(ScenarioDriver& driver, AdventureProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    // The menu follows the loading scene once everything is loaded; its
    // "play" button leaves it for the first adventure scene.
    Scene* menu = driver.shownMenu();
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
        driver.quit();
    }
    if (probe->renders > 20000) // never reached the scene: report and stop
        driver.quit();
}

void reportAdventureShown(AdventureProbe& probe, Game* game)
{
    probe.report << "shown=" << game->isAdventureShown() << "\n";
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

void probeLever(ScenarioDriver& driver, LeverProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    driver.playFromMenu(&probe->continued);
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
        driver.quit();
    }
    if (probe->renders > 20000) // never got there: report and stop
        driver.quit();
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

void probeTower(ScenarioDriver& driver, TowerProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    if (probe->renders > 20000) { // never got there: report and stop
        driver.quit();
        return;
    }
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    driver.playFromMenu(&probe->continued);
    if (probe->shownAt < 0 && Game::instance()->isAdventureShown())
        probe->shownAt = probe->renders;
    if (probe->shownAt < 0 || scenes == nullptr)
        return;
    if (!probe->doorClicked && probe->renders == probe->shownAt + 2) {
        driver.click(100, 300);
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
        driver.click(at.x, at.y);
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
    if (probe->dragStep <= 3) {
        driver.dragSlider(slider, 1.0f, probe->dragStep++);
        return;
    }
    if (!feather->isVisible())
        return;
    if (probe->featherAt < 0)
        probe->featherAt = probe->renders;
    if (probe->renders < probe->featherAt + 2) // drawn by then
        return;
    probe->report << "featherPixel=" << hex(readLogicalPixel(platform, 260, 300)) << "\n";
    probe->report << "slider=" << slider->getValue() << "\n";
    probe->report << "telescopeDegrees=" << std::lround(telescope->getRotation() * 180.0 / 3.14159265358979) << "\n";
    probe->report << "featherShown=" << feather->isVisible() << "\n";
    probe->report << "featherX=" << feather->peekGraphicObject()->getX() << "\n";
    probe->report << "humVolumeAfter=" << sound->getInstanceVolume(probe->hum) << "\n";
    driver.screenshot();
    driver.quit();
    probe->dragStep = -1000000; // reported once
}

// ---- the tower's panel in a continued game ------------------------------------------------

// A player's game left in the courtyard, as the tutorial box has gone:
// "quit" through the menus ("Main menu" saves, then "Quit" and "Yes"), or
// "kill": the courtyard's journal on disk, then SIGKILL. Without a mode the
// game "Play" brings (new or continued) goes up to the tower and presses its
// panel: "Ring", the slider dragged to its right end, one swap of the picture by
// hand then "Reset", and "Skip". Each press waits for the widget's own event
// (the press reached it) and for the game actions it queued to run out, then
// reports what it changed.
struct TowerPanelProbe : PhasedProbe, EventReceiver {
    bool continued = false;
    std::string mode;
    MenuWalk walk;
    int heard = 0;   // clicks and slider changes the panel's widgets sent out
    int waitFor = 0; // the count the press in hand waits for
    int dragStep = 0;
    std::vector<std::int32_t> before;

    static bool onWidget(EventReceiver* receiver, const Event*)
    {
        ++static_cast<TowerPanelProbe*>(receiver)->heard;
        return false;
    }
};

void probeTowerPanel(ScenarioDriver& driver, TowerPanelProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    SceneManager* engine = SceneManager::instance();
    const bool settled = Game::instance()->isAdventureShown() && driver.hudSettled() &&
                         at.adventure->getGameActionManager()->queuedCount() == 0;
    auto* picture = dynamic_cast<gui::TileSwapObject*>(engine->findObjectRecursive("tower_picture"));
    auto* slider = dynamic_cast<gui::SliderBar*>(engine->findObjectRecursive("tower_turn"));
    const bool pictureIdle = picture != nullptr && picture->isInitialized() && !picture->isBusy() && !picture->hasSelection();
    const bool answered = probe->heard >= probe->waitFor && settled && pictureIdle;
    auto press = [&](const char* button) {
        ++probe->waitFor;
        driver.clickButton("SCN_adv_tower", button);
    };
    const bool inCourtyard = driver.sceneShown(scenes, "courtyard") && settled;
    switch (probe->phase) {
    case 0:
        if (!inCourtyard)
            break;
        if (probe->mode == "quit") {
            probe->phase = 20;
        } else if (probe->mode == "kill") {
            probe->phase = 30;
        } else {
            driver.clickItem(scenes, "tower_door");
            probe->reached("courtyard");
        }
        break;
    case 1: // the tower, its input handed over: the widgets listened to, "Ring"
        if (driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard") && settled && pictureIdle &&
            scenes->getScene("tower")->getEngineScene()->isEnabled()) {
            for (const char* id : {"tower_ring", "tower_picture_reset", "tower_picture_skip"})
                engine->findObjectRecursive(id)->addListener(gui::ButtonClickEvent::sTypeId, probe, &TowerPanelProbe::onWidget);
            slider->addListener(gui::SliderEvent::sTypeId, probe, &TowerPanelProbe::onWidget);
            press("tower_ring");
            probe->reached("tower");
        }
        break;
    case 2: { // rung: the slider dragged from its knob to its right end
        if (probe->dragStep == 0 && !answered)
            break;
        if (probe->dragStep == 0) {
            pa::PAItem* beacon = scenes->findItem("beacon", false);
            std::vector<std::uint32_t> hum;
            SoundManager::instance()->getGroupInstances(30, hum);
            probe->report << "ring=" << beacon->getState() << "," << at.adventure->getTagRegistry()->hasItem("lit", beacon)
                          << "," << hum.size() << "\n";
        }
        if (probe->dragStep == 3)
            ++probe->waitFor;
        if (driver.dragSlider(slider, 1.0f, probe->dragStep++))
            probe->reached("ring");
        break;
    }
    case 3: // dragged: one swap of the picture by hand
        if (answered) {
            pa::PAItem* telescope = scenes->findItem("telescope", false);
            probe->report << "slider=" << std::lround(telescope->getRotation() * 180.0 / 3.14159265358979) << ","
                          << scenes->findItem("feather", false)->isVisible() << "\n";
            probe->before = picture->contents();
            clickPiece(driver, picture, 0);
            probe->reached("slider");
        }
        break;
    case 4:
        if (picture->hasSelection()) {
            clickPiece(driver, picture, 1);
            probe->reached("taken");
        }
        break;
    case 5: // swapped: "Reset"
        if (pictureIdle && settled && picture->contents() != probe->before) {
            probe->report << "swapped=" << (picture->contents() != probe->before) << "\n";
            press("tower_picture_reset");
            probe->reached("swapped");
        }
        break;
    case 6: // reset: "Skip"
        if (answered) {
            probe->report << "reset=" << (picture->contents() == probe->before) << "\n";
            press("tower_picture_skip");
            probe->reached("reset");
        }
        break;
    case 7:
        if (answered) {
            probe->report << "skip=" << scenes->findItem("tower_drawer", false)->getState() << ","
                          << scenes->findItem("tower_coin", false)->isVisible() << "\n";
            probe->reached("skip");
            driver.quit();
        }
        break;
    case 20: // left through the menus
        if (driver.quitThroughTheMenus(probe->walk, scenes))
            probe->phase = 21;
        break;
    case 30: { // the courtyard's journal on disk: killed
        pa::PASavingManager* saving = at.adventure->getSavingManager();
        if (saving->isUpToDate() && saving->getJournalsBuilt() > 0) {
            saving->waitForJournals(saving->getJournalsBuilt());
            probe->report << "killed=1\n";
            std::cout << probe->report.str() << std::flush;
            std::raise(SIGKILL);
        }
        break;
    }
    default:
        break;
    }
}

// ---- the tower's feather, picked, stays picked ---------------------------------------------

// A player's game: up to the tower (a new game) or where it was left (the
// continued one, the tower), the slider to the right, the feather picked
// once it shows, then the slider to the left and to the right again; each
// time the drag's actions have run, the telescope's turn, whether the feather
// shows in the scene and what is drawn where it stood. A new game then quits
// (a full save); the continued one reports where the slider stands first.
struct FeatherProbe : PhasedProbe {
    bool continued = false; // "Play" pressed
    std::string mode;       // "continued": the game left in the tower
    int dragStep = 0;
    int drags = 0;         // the drags done
    Vector2 featherAt;     // where the feather stood in the scene
};

void probeFeather(ScenarioDriver& driver, FeatherProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    SceneManager* engine = SceneManager::instance();
    const bool settled = Game::instance()->isAdventureShown() && driver.hudSettled() &&
                         at.adventure->getGameActionManager()->queuedCount() == 0;
    const bool inTower = settled && driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard") &&
                         scenes->getScene("tower")->getEngineScene()->isEnabled();
    auto* slider = dynamic_cast<gui::SliderBar*>(engine->findObjectRecursive("tower_turn"));
    pa::PAItem* telescope = scenes->findItem("telescope", false);
    pa::PAItem* feather = scenes->findItem("feather", false);
    auto degrees = [&] { return std::lround(telescope->getRotation() * 180.0 / 3.14159265358979); };
    auto landed = [&] { return at.inventory->findEntry("feather") != nullptr && !at.inventory->isLandingExpected("feather"); };
    // One drag a render until released, then the drag's actions run out.
    auto drag = [&](float to, const char* name) {
        if (probe->dragStep < 4) {
            if (driver.dragSlider(slider, to, probe->dragStep++))
                probe->dragStep = 4;
            return false;
        }
        if (!settled)
            return false;
        const GraphicObject* shown = feather->peekGraphicObject();
        probe->report << name << "=" << degrees() << "," << (shown->isVisible() && feather->isVisible()) << ","
                      << feather->getState() << "\n";
        probe->dragStep = 0;
        return true;
    };
    switch (probe->phase) {
    case 0:
        if (probe->mode == "continued") {
            if (inTower) {
                probe->report << "continuedSlider=" << fixed2(slider->getValue()) << "," << degrees() << ","
                              << feather->isVisible() << "\n";
                probe->phase = 3;
            }
        } else if (settled && driver.sceneShown(scenes, "courtyard")) {
            driver.clickItem(scenes, "tower_door");
            probe->reached("courtyard");
        }
        break;
    case 1: // the tower: the slider to the right shows the feather
        if (inTower && drag(1.0f, "up"))
            probe->reached("tower");
        break;
    case 2:
        if (feather->isVisible()) {
            probe->featherAt = feather->peekGraphicObject()->getPosition();
            driver.clickItem(scenes, "feather");
            probe->reached("featherShown");
        }
        break;
    case 3: // picked (or continued): to the left, the telescope down
        if ((probe->mode == "continued" || landed()) && drag(0.0f, "down"))
            probe->reached("down");
        break;
    case 4: // up again: no feather
        if (drag(1.0f, "upAgain"))
            probe->reached("upAgain");
        break;
    case 5: // drawn by now
        if (settled) {
            if (probe->mode.empty())
                probe->report << "featherPixelUpAgain="
                              << hex(readLogicalPixel(at.platform, probe->featherAt.x, probe->featherAt.y)) << "\n";
            driver.screenshot(probe->mode.empty() ? "-new" : "-continued");
            probe->reached("looked");
            driver.quit();
        }
        break;
    default:
        break;
    }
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

void probePadlock(ScenarioDriver& driver, PadlockProbe* probe)
{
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
        driver.playFromMenu(&continued);
        if (continued)
            next();
        break;
    }
    case 1: // the courtyard: its first objectives, then the key
        if (Game::instance()->isAdventureShown() && objectiveCount() == 2 &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "")) {
            reportObjectives(probe, "courtyard");
            driver.clickItem(scenes, "key");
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
            driver.click(640, 420);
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
            driver.screenshot("-padlock");
            driver.click(640, 420);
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
            driver.clickSlot(inventory, "key");
            next();
        }
        break;
    case 6: // the key rides the cursor: the chest
        if (inventory->getHeldItem() == scenes->findItem("key", false)) {
            probe->report << "keyHeld=1\n";
            driver.click(640, 420);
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
            driver.screenshot();
            next();
        }
        break;
    default:
        break;
    }
    if (probe->phase == 8 || (probe->phase < 8 && probe->renders > 20000)) { // done, or never got there
        probe->report << "phase=" << probe->phase << "\n";
        probe->phase = 9; // reported once
        driver.quit();
    }
}

// ---- the whole sample, as a player walks it ----------------------------------------------

// Menu, courtyard, the tower and back down its stairs, the key, the lever to
// the cellar, the pear, the key on the chest, Escape to the menu and "Play"
// back to the cellar, its stairs back up, Escape and the menu's "Quit". Every click is at the real position of what it
// aims at; each phase waits for the state its click leads to.
using WalkthroughProbe = PhasedProbe;

void probeWalkthrough(ScenarioDriver& driver, WalkthroughProbe* probe)
{
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    Scene* menu = driver.shownMenu();
    const bool settled = driver.hudSettled();
    if (driver.stopIfStuck(probe, 30000))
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
            driver.clickButton("SCN_menu", "menu_play");
            probe->reached("menu");
        }
        break;
    case 1: // the courtyard: its door to the tower
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && settled) {
            driver.clickItem(scenes, "tower_door");
            probe->reached("courtyard");
        }
        break;
    case 2: // the tower: its stairs lead back down
        if (driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard")) {
            driver.clickItem(scenes, "tower_stairs");
            probe->reached("tower");
        }
        break;
    case 3: // back in the courtyard: the key
        if (driver.sceneShown(scenes, "courtyard") && !driver.sceneShown(scenes, "tower") && settled) {
            probe->report << "objectivesAfterTower=" << objectiveCount() << "\n";
            driver.clickItem(scenes, "key");
            probe->reached("courtyardAgain");
        }
        break;
    case 4: // the key is in its slot: the lever
        if (inventory->findEntry("key") != nullptr && settled) {
            driver.clickItem(scenes, "lever");
            probe->reached("key");
        }
        break;
    case 5: // the cellar: the pear, one of the fruit basket's two
        if (driver.sceneShown(scenes, "cellar") && !driver.sceneShown(scenes, "courtyard") && settled) {
            driver.clickItem(scenes, "pear");
            probe->reached("cellar");
        }
        break;
    case 6: // the basket's slot shows its icon and counts 1/2: lift the key
        if (const pa::InventoryEntry* basket = inventory->findEntry("fruit_basket"); basket != nullptr && settled) {
            probe->report << "basketIcon=" << (basket->icon != nullptr ? basket->icon->getSpriteId() : "none") << "\n";
            probe->report << "basketCount=" << (basket->countText != nullptr ? basket->countText->getText() : "")
                          << "\n";
            driver.clickSlot(inventory, "key");
            probe->reached("pear");
        }
        break;
    case 7: // the key rides the cursor: the chest
        if (inventory->getHeldItem() == scenes->findItem("key", false)) {
            driver.clickItem(scenes, "chest");
            probe->reached("keyHeld");
        }
        break;
    case 8: // the chest is open: Escape leaves for the menu
        if (!scenes->findItem("chest", false)->isLocked() && !effects->isEffectPlaying("EffectPadlockHide", "chest") &&
            settled) {
            driver.screenshot();
            driver.leaveForMenu();
            probe->reached("chestOpen");
        }
        break;
    case 9: // the menu over no adventure scene: "Play" goes back to the cellar
        if (menu->isVisible() && !Game::instance()->isAdventureShown() && !driver.sceneShown(scenes, "cellar")) {
            probe->report << "barHidden=" << !SceneManager::instance()->findById("SCN_inventory")->isVisible() << "\n";
            driver.clickButton("SCN_menu", "menu_play");
            probe->reached("menuFromCellar");
        }
        break;
    case 10: // the cellar again, not the courtyard: its stairs back up
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "cellar") && !menu->isVisible()) {
            probe->report << "courtyardOnResume=" << driver.sceneShown(scenes, "courtyard") << "\n";
            probe->report << "barOnResume=" << SceneManager::instance()->findById("SCN_inventory")->isVisible() << "\n";
            driver.clickItem(scenes, "cellar_stairs");
            probe->reached("cellarAgain");
        }
        break;
    case 11: // the courtyard again: Escape leaves for the menu
        if (driver.sceneShown(scenes, "courtyard") && !driver.sceneShown(scenes, "cellar")) {
            driver.leaveForMenu();
            probe->reached("outOfCellar");
        }
        break;
    case 12: // the menu: "Quit"
        if (menu->isVisible() && !Game::instance()->isAdventureShown() && !driver.sceneShown(scenes, "courtyard")) {
            driver.quitFromMenu();
            probe->reached("menuAgain");
        }
        break;
    default:
        break;
    }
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

void probeTowerLeave(ScenarioDriver& driver, TowerLeaveProbe* probe)
{
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = driver.shownMenu();
    if (driver.stopIfStuck(probe, 30000))
        return;
    const bool inTower = scenes != nullptr && driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard")
                         && scenes->getScene("tower")->getEngineScene()->isEnabled();
    const bool chiming = EffectRegistry::instance()->isEffectPlaying("EffectPlayMixGroup", "beacon")
                         && !playingChimes().empty();
    switch (probe->phase) {
    case 0:
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            driver.clickButton("SCN_menu", "menu_play");
            probe->reached("menu");
        }
        break;
    case 1:
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && driver.hudSettled()) {
            driver.clickItem(scenes, "tower_door");
            probe->reached("courtyard");
        }
        break;
    case 2:
        if (inTower) {
            reportChimes(probe, "BeforeRing");
            GraphicObject* ring = SceneManager::instance()->findObjectRecursive("tower_ring");
            const Vector2 at = ring->localToWorld(ring->getX(), ring->getY());
            driver.click(at.x, at.y);
            probe->reached("tower");
        }
        break;
    case 3: // the first chime sounds: down the stairs
        if (chiming) {
            driver.clickItem(scenes, "tower_stairs");
            probe->reached("chime");
        }
        break;
    case 4: // the courtyard: nothing of the loop is left; up again
        if (driver.sceneShown(scenes, "courtyard") && !driver.sceneShown(scenes, "tower") && driver.hudSettled()) {
            reportChimes(probe, "InCourtyard");
            driver.clickItem(scenes, "tower_door");
            probe->reached("courtyardAgain");
        }
        break;
    case 5: // the loop starts anew on entering: Escape to the menu
        if (inTower && chiming) {
            driver.leaveForMenu();
            probe->reached("towerAgain");
        }
        break;
    case 6:
        if (menu->isVisible() && !Game::instance()->isAdventureShown() && !driver.sceneShown(scenes, "tower")) {
            reportChimes(probe, "InMenu");
            driver.quitFromMenu();
            probe->reached("menuAgain");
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

void probeTransitions(ScenarioDriver& driver, TransitionsProbe* probe)
{
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!driver.playing(probe, &at))
        return;
    if (probe->renders > 30000) {
        probe->report << "stuckAt=" << probe->phase << "\n";
        driver.quit();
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
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && driver.hudSettled() &&
            objectiveCount() == 2) {
            probe->courtyardHigh = readLogicalPixel(platform, kHighX, kHighY);
            probe->courtyardLow = readLogicalPixel(platform, kHighX, kLowY);
            driver.clickItem(scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 1: // the cross-fade: half-way both scenes show, mixed
        if (running("EffectSceneCrossFade") && !probe->seenMiddle && courtyard->getAlpha() <= 0.6f &&
            courtyard->getAlpha() >= 0.4f) {
            probe->seenMiddle = true;
            probe->middle = readLogicalPixel(platform, kHighX, kHighY);
            probe->report << "crossBothShown=" << (driver.sceneShown(scenes, "courtyard") && driver.sceneShown(scenes, "tower"))
                          << "\n";
            probe->report << "crossInputDuring=" << (takesInput("courtyard") || takesInput("tower")) << "\n";
            driver.screenshot("-cross");
        }
        if (probe->seenMiddle && !running("EffectSceneCrossFade")) {
            const std::uint32_t tower = readLogicalPixel(platform, kHighX, kHighY);
            probe->report << "crossMixed=" << between(probe->middle, probe->courtyardHigh, tower) << "\n";
            probe->report << "crossAfter=" << driver.sceneShown(scenes, "tower") << !driver.sceneShown(scenes, "courtyard")
                          << takesInput("tower") << courtyard->getAlpha() << "\n";
            probe->seenMiddle = false;
            driver.clickItem(scenes, "tower_stairs"); // the tower answers
            ++probe->phase;
        }
        break;
    case 2: // back in the courtyard: the lever
        if (driver.sceneShown(scenes, "courtyard") && !driver.sceneShown(scenes, "tower") && driver.hudSettled()) {
            probe->report << "towerAnswered=1\n";
            driver.clickItem(scenes, "lever");
            ++probe->phase;
        }
        break;
    case 3: { // the fade through black: black at its middle, the scenes switched behind it
        GraphicObject* black = SceneManager::instance()->findObject("_black_fade");
        // The first frame after the switch: the overlay has only just begun to clear.
        if (black != nullptr && running("EffectSceneFadeBlack") && !probe->seenMiddle &&
            driver.sceneShown(scenes, "cellar") && black->isVisible()) {
            probe->report << "blackAlpha=" << (black->getAlpha() >= 0.9f) << "\n";
            probe->seenMiddle = true;
            probe->report << "blackMiddle=" << isBlack(readLogicalPixel(platform, kHighX, kHighY))
                          << isBlack(readLogicalPixel(platform, kHighX, kLowY)) << "\n";
            driver.screenshot("-black");
        }
        if (probe->seenMiddle && !running("EffectSceneFadeBlack")) {
            probe->report << "blackAfter=" << driver.sceneShown(scenes, "cellar") << !driver.sceneShown(scenes, "courtyard")
                          << takesInput("cellar") << !black->isVisible() << "\n";
            probe->seenMiddle = false;
            ++probe->phase;
        }
        break;
    }
    case 4: // the cellar, settled: its pixel, then its stairs
        if (driver.hudSettled()) {
            probe->cellarHigh = readLogicalPixel(platform, kHighX, kHighY);
            driver.clickItem(scenes, "cellar_stairs");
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
            driver.screenshot("-scroll");
        }
        if (probe->seenMiddle && !running("EffectScrollTransition")) {
            pa::PAScene* cellar = scenes->getScene("cellar");
            probe->report << "scrollAfter=" << driver.sceneShown(scenes, "courtyard") << !driver.sceneShown(scenes, "cellar")
                          << takesInput("courtyard") << (cellar->getEngineScene()->getMask() == nullptr) << "\n";
            driver.clickItem(scenes, "tower_door"); // the courtyard answers
            ++probe->phase;
        }
        break;
    }
    case 6:
        if (driver.sceneShown(scenes, "tower") && !running("EffectSceneCrossFade")) {
            probe->report << "courtyardAnswered=1\n";
            probe->report << "phase=" << probe->phase << "\n";
            ++probe->phase;
            driver.quit();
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

// Game time moves by the loop's waits alone: the frames read while the
// close-up grows and shrinks come at the same steps on a loaded machine.
struct CloseUpProbe : PhasedProbe {
    StillClock clock;
    bool continued = false;
    std::string mode; // "", "save" or "load"
    Vector2 point; // where "Read" was clicked
    std::uint32_t sheetBefore = 0;
    std::uint32_t skyBefore = 0;
    double hudBefore = 0.0; // the hint button's brightness before the close-up
    double barBefore = 0.0; // the inventory bar's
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

// The mean brightness of the box round a point: the HUD's hint button, and
// the inventory bar at its left end (neither slides out of a box's way).
constexpr float kHudX = 940.0f;
constexpr float kHudY = 60.0f;
constexpr float kBarX = 120.0f;
constexpr float kBarY = 735.0f;

double brightness(Platform_Impl* platform, float x, float y)
{
    const std::vector<std::uint32_t> box = readBox(platform, x, y);
    double sum = 0.0;
    for (std::uint32_t pixel : box)
        sum += luminance(pixel);
    return box.empty() ? 0.0 : sum / static_cast<double>(box.size());
}

void probeCloseUp(ScenarioDriver& driver, CloseUpProbe* probe)
{
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 30000))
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
        driver.quit();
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
            if (Game::instance()->isAdventureShown() && engine->isVisible() && driver.hudSettled()) {
                probe->point = Vector2(420.0f, 430.0f); // where the saving run clicked "Read"
                probe->report << "loadedKept=" << kept->getUserDataString() << "\n";
                reportState("loaded");
                driver.screenshot("-loaded");
                driver.click(button.x, button.y);
                probe->phase = 5;
            }
            break;
        }
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && driver.hudSettled() &&
            objectiveCount() == 2) {
            probe->sheetBefore = readLogicalPixel(platform, kSheetX, kSheetY);
            probe->skyBefore = readLogicalPixel(platform, kSkyX, kSkyY);
            probe->hudBefore = brightness(platform, kHudX, kHudY);
            probe->barBefore = brightness(platform, kBarX, kBarY);
            driver.clickItem(scenes, "notice_board");
            ++probe->phase;
        }
        break;
    case 1: { // the question: "Read"
        GraphicObject* read = SceneManager::instance()->findObjectRecursive("FRM_msg_BUTTON_1");
        if (read != nullptr && read->isVisible() && !effects->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect") &&
            at.adventure->getGameActionManager()->isLayerBusy(2)) {
            probe->point = read->localToWorld(read->getX(), read->getY());
            probe->report << "readAt=" << probe->point.x << " " << probe->point.y << "\n";
            driver.click(probe->point.x, probe->point.y);
            ++probe->phase;
        }
        break;
    }
    case 2: // growing about the point; a click on the lever meets the blocker
        if (running("EffectShowCloseUp")) {
            reportState("growing");
            driver.clickItem(scenes, "lever");
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, kAsideX, kAsideY);
            ++probe->phase;
        }
        break;
    case 3:
        if (running("EffectShowCloseUp") && midway("growing")) {
            driver.screenshot("-growing");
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
            // The HUD and the bar under the shade as the sky is, as under the journal.
            if (probe->mode != "load")
                probe->report << "openHudDimmed=" << (brightness(platform, kHudX, kHudY) < probe->hudBefore * 0.6)
                              << (brightness(platform, kBarX, kBarY) < probe->barBefore * 0.6) << "\n";
            driver.screenshot("-open");
            if (probe->mode == "save") {
                driver.leaveForMenu();
                probe->phase = 10;
                break;
            }
            driver.clickItem(scenes, "lever"); // the modal close-up takes it
            driver.click(button.x, button.y);
            ++probe->phase;
        }
        break;
    case 5: // shrinking into the point; the lever's click meets the blocker again
        if (running("EffectHideCloseUp")) {
            reportState("shrinking");
            driver.clickItem(scenes, "lever");
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, kAsideX, kAsideY);
            ++probe->phase;
        }
        break;
    case 6:
        if (running("EffectHideCloseUp") && midway("shrinking")) {
            driver.screenshot("-shrinking");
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
            driver.clickItem(scenes, "lever");
            ++probe->phase;
        }
        break;
    case 8:
        if (lever->getState() == 1) {
            probe->report << "courtyardAnswered=1\n";
            probe->report << "phase=" << probe->phase << "\n";
            ++probe->phase;
            driver.quit();
        }
        break;
    case 10: // left for the main menu, which saved the game
        if (driver.backInMenu()) {
            probe->report << "savedOpen=1\n";
            probe->report << "phase=" << probe->phase << "\n";
            ++probe->phase;
            driver.quit();
        }
        break;
    default:
        break;
    }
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

void probeTimed(ScenarioDriver& driver, TimedProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders++ == 0)
        platform->setClock(&probe->clock);
    driver.playFromMenu(&probe->continued);
    if (probe->renders > 2000000) { // far beyond the run's few seconds of game time
        probe->report << "stuckAt=" << probe->phase << "\n";
        driver.quit();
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
        driver.quit();
        return;
    }
    const bool timer = effects->isEffectPlaying("EffectWaitAndSetState", "candle");
    const bool walking = effects->isEffectPlaying("EffectSceneChangeVideo", "tower_way");
    auto towerReached = [&] {
        return driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard") && takesInput("tower") &&
               !effects->isEffectPlaying("EffectSceneCrossFade", "EffectSceneCrossFade") && driver.hudSettled();
    };
    switch (probe->phase) {
    case 0:
        if (driver.sceneShown(scenes, "courtyard") && driver.hudSettled() && objectiveCount() == 2) {
            probe->courtyardHigh = readLogicalPixel(platform, kStairX, kStairY);
            driver.clickItem(scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 1: // the tower: the candle is out; light it
        if (towerReached()) {
            probe->towerMiddle = readLogicalPixel(platform, kStairX, kStairY);
            probe->candleOut = readBox(platform, kCandleX, kCandleY);
            probe->report << "candleBefore=" << candle->getState() << "," << candle->getSprite()->getFrame() << "\n";
            driver.clickItem(scenes, "candle");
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
        driver.screenshot("-candle");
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
        driver.clickItem(scenes, "tower_stairs");
        ++probe->phase;
        break;
    case 4: // the way down plays over the tower; a click on the candle is swallowed
        if (walking && video->getState() == VideoObject::STATE_PLAYING && video->getShownFrameNumber() >= 24) {
            const std::uint32_t stair = readLogicalPixel(platform, kStairX, kStairY);
            probe->report << "videoMiddle=" << video->isVisible() << driver.sceneShown(scenes, "tower")
                          << differs(stair, probe->towerMiddle) << differs(stair, probe->courtyardHigh) << "\n";
            driver.screenshot("-video");
            driver.clickItem(scenes, "candle");
            ++probe->phase;
        }
        break;
    case 5: // at the foot: the courtyard, taking input again
        if (!walking && driver.sceneShown(scenes, "courtyard") && driver.hudSettled()) {
            probe->report << "videoAfter=" << !driver.sceneShown(scenes, "tower") << takesInput("courtyard")
                          << !video->isVisible() << (video->getState() == VideoObject::STATE_STOPPED) << "\n";
            probe->report << "stage=" << way->getState() << "\n";
            probe->report << "candleClickSwallowed=" << (candle->getState() == 0 && !timer) << "\n";
            probe->report << "courtyardPixel=" << !differs(readLogicalPixel(platform, kStairX, kStairY),
                                                           probe->courtyardHigh)
                          << "\n";
            driver.clickItem(scenes, "tower_door"); // the courtyard answers
            ++probe->phase;
        }
        break;
    case 6: // up again: the way starts over from the top
        if (towerReached()) {
            probe->report << "stageAgain=" << way->getState() << "\n";
            probe->firstLast = video->getShownFrameNumber();
            driver.clickItem(scenes, "tower_stairs");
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
            driver.quit();
        }
        break;
    default:
        break;
    }
}

// ---- the lever at the foot of the tower's stairs -------------------------------------------

// Down the tower's stairs with the pointer resting where the courtyard's
// lever will stand: the way down shows no tooltip (its video takes the
// pointer); the first render with the lever's tooltip up, one click, and the
// lever answers it, on to the cellar.
struct StairsLeverProbe : PhasedProbe {
    bool continued = false;
    int clickedAt = -1;
};

void probeStairsLever(ScenarioDriver& driver, StairsLeverProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    pa::GameActionManager* queues = at.adventure->getGameActionManager();
    const bool idle = driver.hudSettled() && queues->queuedCount() == 0 && !queues->isLayerBusy(2);
    pa::PAItem* lever = scenes->findItem("lever", false);
    const GraphicObject* leverObject = lever != nullptr ? lever->peekGraphicObject() : nullptr;
    const Scene* courtyard = scenes->getScene("courtyard")->getEngineScene();
    const Scene* tower = scenes->getScene("tower")->getEngineScene();
    if (leverObject == nullptr || courtyard == nullptr || tower == nullptr)
        return;
    const bool walking = EffectRegistry::instance()->isEffectPlaying("EffectSceneChangeVideo", "tower_way");
    const std::string& tooltip = at.adventure->getTooltipManager()->getCurrentTooltipId();
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && courtyard->isVisible() && idle) {
            driver.clickItem(scenes, "tower_door");
            probe->reached("courtyard");
        }
        break;
    case 1: // the tower, its input handed over: the stairs, then the pointer to rest
        if (tower->isVisible() && tower->isEnabled() && !courtyard->isVisible() && idle) {
            driver.clickItem(scenes, "tower_stairs");
            at.platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, leverObject->getX(),
                                          leverObject->getY());
            probe->reached("tower");
        }
        break;
    case 2: // on the way down, then the lever's tooltip: one click
        if (walking && tooltip == "TXT_item_lever")
            probe->report << "tooltipWhileWalking=1\n";
        if (tooltip == "TXT_item_lever") {
            probe->report << "tooltipShownWith=" << courtyard->isVisible() << courtyard->isEnabled() << tower->isVisible()
                          << "\n";
            driver.click(leverObject->getX(), leverObject->getY());
            probe->clickedAt = probe->renders;
            probe->reached("tooltip");
        }
        break;
    case 3: // the frame after the click: its actions have run, or nothing came of it
        if (probe->renders > probe->clickedAt) {
            probe->report << "leverAfterFirstClick=" << lever->getState() << "\n";
            probe->report << "torchAfterFirstClick=" << scenes->findItem("torch", false)->getState() << "\n";
            if (lever->getState() != 1) {
                probe->probeQuit = true;
                driver.quit();
            }
            probe->reached("clicked");
        }
        break;
    case 4: // the lever's rule: through black to the cellar
        if (driver.sceneShown(scenes, "cellar") && !courtyard->isVisible() && idle) {
            probe->report << "cellarShown=1\n";
            probe->probeQuit = true;
            driver.quit();
            probe->reached("cellar");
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

void probeCourtyardFirstLook(ScenarioDriver& driver, CourtyardFirstLookProbe* probe)
{
    // From the first render: the loop's catch-up after the change of clock
    // falls into the loading, not between the courtyard's steps.
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 20000))
        return;
    const GraphicObject* box = SceneManager::instance()->findObject("MSG_TUTORIAL");
    const bool boxShown = box != nullptr && box->isVisible();
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard") && driver.hudSettled()) {
            const pa::PAItem* seen = at.scenes->findItem("tut_seen", false);
            probe->report << "firstLookSeen=" << (seen != nullptr ? seen->getState() : -1)
                          << "\nfirstLookBox=" << boxShown << "\n";
            driver.clickItem(at.scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 1:
        if (driver.sceneShown(at.scenes, "tower") && !driver.sceneShown(at.scenes, "courtyard")) {
            probe->report << "reachedTower=1\nboxLeftBehind=" << boxShown << "\n";
            driver.quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}

// ---- the tower's torn card mended in its frame, and the calculating engine ---------------

// Shared by the tower's card and engine runs: whether the game is idle for
// the next click (the HUD settled, no scene's actions waiting), and what
// the items show.
bool towerIdle(ScenarioDriver& driver, const Played& at)
{
    return Game::instance()->isAdventureShown() && driver.hudSettled() &&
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

// Game time moves by the loop's waits alone: the first frame of the
// pieces' flight comes before any of them has left the inventory, however
// loaded the machine.
struct TowerCardProbe : PhasedProbe {
    StillClock clock;
    bool continued = false;
    std::string mode;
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

void probeTowerCard(ScenarioDriver& driver, TowerCardProbe* probe)
{
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 60000))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool bringing = effects->isEffectPlaying("EffectBringTaggedItemsToFrame", "combine_card_frame");
    const bool starting = effects->isEffectPlaying("EffectTurnComputerOn", "engine_power");
    const bool idle = towerIdle(driver, at);
    switch (probe->phase) {
    case 0:
        if (probe->mode == "load") {
            if (Game::instance()->isAdventureShown()) {
                probe->report << "loadedFrameShown=" << driver.sceneShown(scenes, "combine_card") << "\n";
                probe->phase = 20;
            }
            break;
        }
        if (idle && driver.sceneShown(scenes, "courtyard") && objectiveCount() == 2) {
            driver.clickItem(scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 1: // the tower: the three pieces lie about
        if (idle && driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard")) {
            driver.screenshot("-tower");
            probe->report << "piecesShown=" << visibleFlags(scenes, {kCardPieces[0], kCardPieces[1], kCardPieces[2]})
                          << "\n";
            driver.clickItem(scenes, kCardPieces[0]);
            ++probe->phase;
        }
        break;
    case 2:
    case 3: { // each piece once the one before has landed
        const int landed = probe->phase - 2;
        if (idle && at.inventory->findEntry(kCardPieces[landed]) != nullptr) {
            driver.clickItem(scenes, kCardPieces[landed + 1]);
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
            probe->report << "frameShownAtBring=" << driver.sceneShown(scenes, "combine_card") << "\n";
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
            driver.quit();
            break;
        }
        if (probe->shown.size() == 1 && probe->left.size() == 2)
            driver.screenshot("-bringing");
        if (!bringing) {
            probe->report << "leftOrder=" << probe->left << "\nshownOrder=" << probe->shown << "\n";
            probe->report << "placeBeforePiece=" << probe->placeBeforePiece << "\n";
            probe->report << "mostFlights=" << probe->mostFlights << "\n";
            driver.screenshot("-gathered");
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
            driver.screenshot("-whole");
            driver.clickObjectOf(scenes, "_hudclose_combine_card");
            ++probe->phase;
        }
        break;
    }
    case 7: // the card in the inventory, the frame gone
        if (idle && at.inventory->findEntry("engine_card") != nullptr && !driver.sceneShown(scenes, "combine_card")) {
            int pieces = 0;
            for (const char* id : kCardPieces)
                pieces += at.inventory->findEntry(id) != nullptr ? 1 : 0;
            probe->report << "cardInInventory=1\npiecesLeft=" << pieces << "\n";
            driver.screenshot("-card");
            driver.clickItem(scenes, "engine");
            ++probe->phase;
        }
        break;
    case 8: // the engine close: off, no card
        if (idle && driver.sceneShown(scenes, "closeup_engine") && !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp")) {
            reportEngine(probe->report, scenes, "closed");
            driver.screenshot("-engine");
            driver.clickSlot(at.inventory, "engine_card");
            ++probe->phase;
        }
        break;
    case 9: // the card on the cursor: into the slot
        if (at.inventory->getHeldItem() == scenes->findItem("engine_card", false)) {
            driver.clickItem(scenes, "engine_slot");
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
            driver.clickObjectOf(scenes, "engine_start");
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
                driver.screenshot(probe->phase == 11 ? "-starting" : "-restarting");
            }
        } else if (probe->startSeen && idle) {
            const std::string prefix = probe->phase == 11 ? "first" : "second";
            probe->report << prefix << "Seconds=" << fixed2(platform->elapsedSeconds() - probe->startedAt) << "\n";
            probe->report << prefix << "LampsSeen=" << probe->lampsSeen << "\n";
            reportEngine(probe->report, scenes, prefix);
            driver.screenshot(probe->phase == 11 ? "-on" : "-on-again");
            if (probe->phase == 14) {
                probe->phase = 30;
                driver.quit();
                break;
            }
            driver.clickObjectOf(scenes, "_hudclose_closeup_engine");
            probe->startSeen = probe->lampsSeen = false;
            ++probe->phase;
        }
        break;
    case 12: // closed: wound down; open it again
        if (idle && !driver.sceneShown(scenes, "closeup_engine")) {
            driver.clickItem(scenes, "engine");
            ++probe->phase;
        }
        break;
    case 13:
        if (idle && driver.sceneShown(scenes, "closeup_engine") && !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp")) {
            reportEngine(probe->report, scenes, "reopened");
            driver.clickObjectOf(scenes, "engine_start");
            probe->startedAt = platform->elapsedSeconds();
            ++probe->phase;
        }
        break;
    case 20: { // the saved game played on: the pieces join, the close button takes the card
        pa::PAItem* close = scenes->findItem("_hudclose_combine_card", false);
        if (idle && close->isEnabled() && close->isVisible()) {
            probe->report << "loadedPlaces=" << visibleFlags(scenes, {kCardPlaces[0], kCardPlaces[1], kCardPlaces[2]})
                          << " whole=" << visibleFlags(scenes, {"card_whole_spot"}) << "\n";
            driver.clickObjectOf(scenes, "_hudclose_combine_card");
            ++probe->phase;
        }
        break;
    }
    case 21:
        if (idle && !driver.sceneShown(scenes, "combine_card") && !at.inventory->isLandingExpected("engine_card")) {
            int pieces = 0;
            for (const char* id : kCardPieces)
                pieces += at.inventory->findEntry(id) != nullptr ? 1 : 0;
            probe->report << "loadedCard=" << (at.inventory->findEntry("engine_card") != nullptr) << "\n";
            probe->report << "loadedPiecesLeft=" << pieces << "\n";
            probe->report << "loadedPiecesInScene=" << visibleFlags(scenes, {kCardPieces[0], kCardPieces[1], kCardPieces[2]})
                          << "\n";
            probe->phase = 30;
            driver.quit();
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

struct EngineProbe : PhasedProbe {
    bool continued = false;
    std::string mode;
    bool startSeen = false;
    float startedAt = 0.0f;
};

void probeEngine(ScenarioDriver& driver, EngineProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    Platform_Impl* platform = at.platform;
    pa::PASceneManager* scenes = at.scenes;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool starting = effects->isEffectPlaying("EffectTurnComputerOn", "engine_power");
    const bool idle = towerIdle(driver, at);
    const bool open = driver.sceneShown(scenes, "closeup_engine") &&
                      !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp");
    switch (probe->phase) {
    case 0:
        if (probe->mode == "load") {
            if (Game::instance()->isAdventureShown() && starting) { // the saved start-up goes on
                reportEngine(probe->report, scenes, "replaying");
                probe->report << "replayingShown=" << driver.sceneShown(scenes, "closeup_engine") << "\n";
                probe->phase = 10;
            }
            break;
        }
        if (probe->mode == "after") {
            if (idle && open) {
                reportEngine(probe->report, scenes, "loaded");
                probe->report << "loadedStarting=" << starting << "\n";
                driver.screenshot("-loaded");
                driver.clickObjectOf(scenes, "_hudclose_closeup_engine");
                probe->phase = 20;
            }
            break;
        }
        if (idle && driver.sceneShown(scenes, "courtyard") && objectiveCount() == 2) {
            driver.clickItem(scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 1:
        if (idle && driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard")) {
            driver.clickItem(scenes, "engine");
            ++probe->phase;
        }
        break;
    case 2:
        if (idle && open) {
            driver.clickObjectOf(scenes, "engine_start");
            ++probe->phase;
        }
        break;
    case 3: // the lamps blink: quit on the way
        if (starting && itemObject(scenes, "_log_light1")->isVisible()) {
            reportEngine(probe->report, scenes, "quitting");
            probe->phase = 30;
            driver.quit();
        }
        break;
    case 10: // the replay's end: on
        if (!starting && idle) {
            reportEngine(probe->report, scenes, "replayed");
            probe->phase = 30;
            driver.quit();
        }
        break;
    case 20: // closed: wound down; open it again and start it
        if (idle && !driver.sceneShown(scenes, "closeup_engine")) {
            reportEngine(probe->report, scenes, "closed");
            driver.clickItem(scenes, "engine");
            ++probe->phase;
        }
        break;
    case 21:
        if (idle && open) {
            driver.clickObjectOf(scenes, "engine_start");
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
            driver.quit();
        }
        break;
    default:
        break;
    }
}

} // namespace

ScenarioList adventureScenarios()
{
    return {
        probed("adventure", &probeAdventure).after(&reportAdventureShown),
        probed("lever", &probeLever),
        probed("tower", &probeTower),
        probed("tower-panel", &probeTowerPanel),
        probed("tower-quit", &probeTowerPanel).inMode("quit"),
        probed("tower-kill", &probeTowerPanel).inMode("kill"),
        probed("tower-feather", &probeFeather),
        probed("tower-feather-continued", &probeFeather).inMode("continued"),
        probed("padlock", &probePadlock),
        probed("walkthrough", &probeWalkthrough).after(&stateAndQuitLines<WalkthroughProbe>),
        probed("tower-leave", &probeTowerLeave),
        probed("transitions", &probeTransitions),
        probed("closeup", &probeCloseUp),
        probed("closeup-save", &probeCloseUp).inMode("save"),
        probed("closeup-load", &probeCloseUp).inMode("load"),
        probed("timed", &probeTimed),
        probed("stairs-lever", &probeStairsLever),
        probed("courtyard-first-look", &probeCourtyardFirstLook),
        probed("tower-card", &probeTowerCard),
        probed("card-save", &probeTowerCard).inMode("save"),
        probed("card-load", &probeTowerCard).inMode("load"),
        probed("engine-save", &probeEngine).inMode("save"),
        probed("engine-load", &probeEngine).inMode("load"),
        probed("engine-after", &probeEngine).inMode("after"),
    };
}

} // namespace qor::scenarios
