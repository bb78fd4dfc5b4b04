// The adventure's heads-up display: the inventory and picked items, tooltips,
// hints, message boxes, rewards and the journal.

#include "BoardScenarioSteps.h"
#include "ScenarioDriver.h"
#include "ScenarioReading.h"
#include "ScenarioTable.h"

#include "ActionManager.h"
#include "CallbackManager.h"
#include "Camera.h"
#include "EffectRegistry.h"
#include "GUI/BaseProgressBar.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "GUI/SliderBar.h"
#include "GameActionManager.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "LightsOutObject.h"
#include "ObjectiveListManager.h"
#include "PACursorManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAObjectiveList.h"
#include "PAScene.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SteamPipeObject.h"
#include "StringHelpers.h"
#include "TerminateSignal.h"
#include "TileSwapObject.h"
#include "Text.h"
#include "TooltipManager.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qor::scenarios {

namespace {

// ---- hints, tooltips, the item cursor and a message box --------------------------------

// From the first scene: hovers the lantern (its tooltip), the notice board
// (its tooltip and cursor) and empty sky (no tooltip); presses the hint
// button; clicks the notice board, whose message box opens, and presses its
// first button ("Read") once the box listens; closes the notice's close-up
// that opens; reports when both have closed. While the box shows, the HUD's
// "Menu" and "Journal" buttons stand lower, out of sight; after, back in place.
struct HintProbe {
    int renders = 0;
    int phase = 0;
    int phaseAt = 0;
    std::string hudBefore; // where the HUD's buttons stood before the box
    std::ostringstream report;
};

// The HUD's buttons that slide out of a message box's way.
constexpr const char* kHudButtons[] = {"hud_button_menu", "hud_button_journal"};

// Each HUD button's place, "x,y" apart by spaces; "missing" for one not found.
std::string hudPlaces()
{
    std::string text;
    for (const char* id : kHudButtons) {
        const GraphicObject* button = SceneManager::instance()->findObject(id);
        appendWord(text, button != nullptr ? fixed2(button->getX()) + "," + fixed2(button->getY()) : "missing");
    }
    return text;
}

// For each HUD button, 1 when its drawn box lies wholly above or below the
// screen (the HUD scene's frame is the screen's).
std::string hudOffScreen()
{
    std::string text;
    for (const char* id : kHudButtons) {
        const GraphicObject* button = SceneManager::instance()->findObject(id);
        Rect box;
        if (button != nullptr)
            button->getBounds(&box);
        text += button != nullptr && (box.bottom <= 0.0f || box.top >= 768.0f) ? "1" : "0";
    }
    return text;
}

void probeHints(ScenarioDriver& driver, HintProbe* probe)
{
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
        driver.playFromMenu(&continued);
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
            driver.click(940, 60); // the hint button
            next();
        }
        break;
    case 5:
        if (!hints->isRecharged() || since > 600) {
            probe->report << "hintSpent=" << !hints->isRecharged() << "\n";
            probe->report << "hintRemaining=" << hints->getRemainingRechargeTime() << "\n";
            probe->hudBefore = hudPlaces();
            probe->report << "hudBefore=" << probe->hudBefore << "\nhudOffBefore=" << hudOffScreen() << "\n";
            driver.click(330, 400); // the notice board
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
            probe->report << "hudOffWhileMsg=" << hudOffScreen() << "\n";
            probe->report << "boxSceneModal=" << frame->getScene()->isModal() << "\n";
            probe->report << "courtyardModal=" << scenes->getScene("courtyard")->getEngineScene()->isModal() << "\n";
            driver.click(420, 430); // the first button
            next();
        } else if (since > 600) {
            probe->report << "msgOpened=0\n";
            driver.quit();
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
            probe->report << "noticeCloseContrast=" << fixed2(contrastWithSurroundings(driver.platform(), close)) << "\n";
            driver.screenshot();
            const Vector2 at = close->localToWorld(close->getX(), close->getY());
            driver.click(at.x, at.y);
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
    case 9: // the box's hiding over: the HUD has slid back
        if (!EffectRegistry::instance()->isEffectPlaying("EffectMsgBoxHide", "msgBoxEffect")) {
            probe->report << "hudAfter=" << hudPlaces() << "\nhudOffAfter=" << hudOffScreen() << "\n";
            probe->report << "hudBack=" << (hudPlaces() == probe->hudBefore) << "\n";
            next();
        }
        break;
    default:
        if (since > 2)
            driver.quit();
        break;
    }
    if (probe->renders > 20000) // never got there: report and stop
        driver.quit();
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

void probeInventory(ScenarioDriver& driver, InventoryProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at))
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
            driver.clickItem(scenes, "coin");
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
            driver.clickItem(scenes, "amulet_piece_1");
            probe->stage = 4;
        }
        break;
    case 4:
        if (countText() == "1/3") {
            probe->report << "amulet1=" << countText() << "\n";
            driver.clickItem(scenes, "amulet_piece_2");
            probe->stage = 5;
        }
        break;
    case 5:
        if (countText() == "2/3") {
            probe->report << "amulet2=" << countText() << "\n";
            driver.clickItem(scenes, "amulet_piece_3");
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
            driver.clickSlot(inventory, "coin");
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
            driver.screenshot();
            driver.click(512, 100); // empty sky: the coin goes back
        } else if (since > 5 && (entry("coin") != nullptr || since > 600)) { // back, or never came back
            probe->report << "heldAfterRelease=" << inventory->hasHeldItem() << "\n";
            probe->report << "coinBack=" << (entry("coin") != nullptr) << "\n";
            // A lifted item comes back as the newest entry: at the end of
            // the bar, the others closed up before it.
            probe->report << "coinSlotAfterRelease=" << (entry("coin") != nullptr ? entry("coin")->slotIndex : -1)
                          << "\n";
            probe->report << "amuletSlotAfterRelease=" << (entry("amulet") != nullptr ? entry("amulet")->slotIndex : -1)
                          << "\n";
            driver.quit();
        }
        break;
    default:
        break;
    }
}

// ---- a bar fuller than its window ---------------------------------------------------------

// Picks the key first and then everything else in the courtyard and two of
// the tower's card pieces: eleven entries for nine slots, each picked item
// scrolled into sight as it lands, the key off the bar's left end. In the
// cellar the left arrow scrolls back to the key; with the coin held the
// arrows scroll and the coin stays held; a press on the key's slot sends
// the coin back and the bottle is picked while it flies: both land in
// sight at the bar's end; the left arrow again, then the key lifted from
// its slot opens the chest, whose ring lands in sight. The amulet whole
// and the chest open, the story's end is told: "Play on", and the game is
// left once the box has gone.
struct InventoryScrollProbe : PhasedProbe {
    bool continued = false;
    std::size_t picked = 0;  // of the scene's list below
    int scrolls = 0;         // clicks on the left arrow before the key showed
    std::string unseen;      // items that landed outside the bar's window
    bool storyEndShown = false;
    std::size_t journalsAtAnswer = 0; // built when "Play on" was pressed
    int settledWithoutJournal = 0;    // frames since, with no journal on its way
    int continuedSlot = 0;            // the bar's first slot shown as the game continued
};

// The story's end box, shown whole and taking presses.
bool storyEndBoxUp()
{
    const GraphicObject* box = SceneManager::instance()->findObject("FRM_msg");
    return box != nullptr && box->isVisible() && box->getAlpha() >= 1.0f &&
           !EffectRegistry::instance()->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect");
}

// "Play on" counted and the box gone, its queue free again.
bool storyEndAnswered(const Played& at)
{
    const GraphicObject* box = SceneManager::instance()->findObject("FRM_msg");
    const pa::PAItem* stay = at.scenes->findItem("story_end_stay", false);
    return stay != nullptr && stay->getState() == 1 && box != nullptr && !box->isVisible() &&
           !at.adventure->getGameActionManager()->isLayerBusy(2);
}

constexpr const char* kCourtyardPicks[] = {"key",           "coin",          "lantern",       "apple",
                                           "pipe_long",     "pipe_straight", "pipe_elbow_wn", "pipe_elbow_se",
                                           "amulet_piece_1", "amulet_piece_2", "amulet_piece_3"};
constexpr const char* kTowerPicks[] = {"card_shred_1", "card_shred_2"};
constexpr const char* kScrollLeft = "inventory_scroll_left";
constexpr const char* kScrollRight = "inventory_scroll_right";

// The bar's arrow, when a player sees it and can press it.
gui::Button* shownArrow(const char* id)
{
    Scene* bar = SceneManager::instance()->findById("SCN_inventory");
    GraphicObject* found = bar != nullptr ? bar->findObject(id) : nullptr;
    auto* arrow = dynamic_cast<gui::Button*>(found);
    return arrow != nullptr && arrow->isVisible() && arrow->isEnabled() ? arrow : nullptr;
}

void pressArrow(ScenarioDriver& driver, gui::Button* arrow)
{
    const Vector2 at = arrow->localToWorld(arrow->getX(), arrow->getY());
    driver.click(at.x, at.y);
}

// Whether the entry's slot lies in the bar's window of visible slots.
bool inWindow(const pa::PAInventory* inventory, const pa::InventoryEntry* entry)
{
    return entry != nullptr && entry->slotIndex >= inventory->mFirstVisibleSlot &&
           entry->slotIndex < inventory->mFirstVisibleSlot + inventory->mVisibleSlots;
}

// The window and the arrows as the player sees them: "first/entries" and
// which arrows show ("<", ">").
std::string barState(const pa::PAInventory* inventory)
{
    int entries = 0;
    for (const auto& [id, entry] : inventory->copyEntries())
        entries += entry->visible ? 1 : 0;
    return std::to_string(inventory->mFirstVisibleSlot) + "/" + std::to_string(entries) +
           (shownArrow(kScrollLeft) != nullptr ? " <" : "") + (shownArrow(kScrollRight) != nullptr ? " >" : "");
}

void probeInventoryScroll(ScenarioDriver& driver, InventoryScrollProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    pa::PAInventory* inventory = at.inventory;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool still = driver.hudSettled() && !effects->isEffectPlaying("EffectInventoryShift", "") &&
                       !effects->isEffectPlaying("EffectReleaseItemToInventory", "");
    auto entryOf = [&](const std::string& id) { return inventory->findEntry(id); };
    auto keyShown = [&] { return inWindow(inventory, entryOf("key")); };
    auto held = [&] { return inventory->getHeldItem() != nullptr ? inventory->getHeldItem()->getIdString() : "none"; };
    // True once the key shows; else the left arrow is pressed, or, with no
    // arrow left to press, the run ends saying so under `stuck`.
    auto scrolledToKey = [&](const char* stuck) {
        if (keyShown())
            return true;
        if (gui::Button* left = shownArrow(kScrollLeft); left != nullptr && probe->scrolls < 10) {
            pressArrow(driver, left);
            ++probe->scrolls;
        } else {
            probe->report << stuck << "=" << barState(inventory) << "\n";
            probe->probeQuit = true;
            driver.quit();
        }
        return false;
    };
    // Picks the next item of the list once the one before has landed, and
    // notes a landing outside the window; true once all have landed.
    auto pickAll = [&](const auto& list) {
        if (!still)
            return false;
        if (probe->picked > 0) {
            const char* last = list[probe->picked - 1];
            // A piece shows in its group's slot, unless the group keeps out.
            const std::string& group = scenes->findItem(last, false)->getGroupItemIdString();
            const std::string key = entryOf(group) != nullptr ? group : std::string(last);
            if (!inWindow(inventory, entryOf(key)))
                probe->unseen += key + ",";
        }
        if (probe->picked == std::size(list)) {
            probe->picked = 0;
            return true;
        }
        driver.clickItem(scenes, list[probe->picked++]);
        return false;
    };
    switch (probe->phase) {
    case 0: // the courtyard: everything in it, the key first
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && pickAll(kCourtyardPicks)) {
            probe->report << "courtyardBar=" << barState(inventory) << "\n";
            driver.clickItem(scenes, "tower_door");
            probe->reached("courtyard");
        }
        break;
    case 1: // the tower: two of the card's pieces, then down its stairs
        if (driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard") && pickAll(kTowerPicks)) {
            probe->report << "unseenLandings=" << probe->unseen << "\n";
            probe->report << "towerBar=" << barState(inventory) << "\n";
            probe->report << "keyShownWhenFull=" << keyShown() << "\n";
            driver.clickItem(scenes, "tower_stairs");
            probe->reached("tower");
        }
        break;
    case 2: // the courtyard again: the lever
        if (driver.sceneShown(scenes, "courtyard") && !driver.sceneShown(scenes, "tower") && still) {
            driver.clickItem(scenes, "lever");
            probe->reached("courtyardAgain");
        }
        break;
    case 3: // the cellar: the left arrow until the key shows
        if (driver.sceneShown(scenes, "cellar") && !driver.sceneShown(scenes, "courtyard") && still) {
            if (probe->scrolls == 0) {
                probe->report << "cellarBar=" << barState(inventory) << "\n";
                driver.screenshot("-full");
            }
            if (scrolledToKey("noWayToTheKey")) {
                probe->report << "scrollsToKey=" << probe->scrolls << "\nscrolledBar=" << barState(inventory) << "\n";
                driver.screenshot("-scrolled");
                driver.clickSlot(inventory, "coin");
                probe->reached("keyShown");
            }
        }
        break;
    case 4: // the coin held: the right arrow scrolls on, the coin stays held
        if (held() == "coin" && still) {
            probe->report << "heldBar=" << barState(inventory) << "\n";
            if (gui::Button* right = shownArrow(kScrollRight)) {
                pressArrow(driver, right);
                probe->reached("coinHeld");
            } else {
                probe->report << "noRightArrowWhileHeld=1\n";
                probe->probeQuit = true;
                driver.quit();
            }
        }
        break;
    case 5: // then back: the key shows again
        if (still && inventory->mFirstVisibleSlot > 0) {
            probe->report << "heldAfterRight=" << held() << "\nrightBar=" << barState(inventory) << "\n";
            if (gui::Button* left = shownArrow(kScrollLeft))
                pressArrow(driver, left);
            probe->reached("scrolledOn");
        }
        break;
    case 6: // a press on the key's slot while the coin is held
        if (still && inventory->mFirstVisibleSlot == 0) {
            probe->report << "heldAfterLeft=" << held() << "\nkeyShownAfterLeft=" << keyShown() << "\n";
            driver.clickSlot(inventory, "key");
            probe->reached("scrolledBack");
        }
        break;
    case 7: // the coin flies back: the bottle picked while it flies
        if (held() == "none" && effects->isEffectPlaying("EffectReleaseItemToInventory", "")) {
            driver.clickItem(scenes, "bottle");
            probe->reached("coinFlying");
        }
        break;
    case 8: // both have landed in sight at the bar's end
        if (still && entryOf("coin") != nullptr && entryOf("bottle") != nullptr) {
            probe->report << "coinBackShown=" << inWindow(inventory, entryOf("coin")) << "\n";
            probe->report << "bottleShown=" << inWindow(inventory, entryOf("bottle")) << "\n";
            probe->report << "keyShownAfterCoinBack=" << keyShown() << "\nbackBar=" << barState(inventory) << "\n";
            probe->scrolls = 0;
            probe->reached("coinBack");
        }
        break;
    case 9: // the left arrow to the key again, the key lifted
        if (still) {
            if (scrolledToKey("noWayBackToTheKey")) {
                probe->report << "scrollsToKeyAgain=" << probe->scrolls << "\n";
                driver.clickSlot(inventory, "key");
                probe->reached("keyShownAgain");
            }
        }
        break;
    case 10: // the key rides the cursor: the chest
        if (held() == "key") {
            driver.clickItem(scenes, "chest");
            probe->reached("keyHeld");
        }
        break;
    case 11: // the chest opens, and its ring lands in sight
        if (!scenes->findItem("chest", false)->isLocked() && entryOf("chest_ring") != nullptr && still &&
            !effects->isEffectPlaying("EffectBringTaggedRewardToInventory", "chest_ring_spot")) {
            probe->report << "chestOpen=1\nkeyEntryAfter=" << (entryOf("key") != nullptr) << "\n";
            probe->report << "ringShown=" << inWindow(inventory, entryOf("chest_ring")) << "\n";
            probe->report << "openedBar=" << barState(inventory) << "\n";
            driver.screenshot("-opened");
            probe->reached("chestOpen");
        }
        break;
    case 12: // the amulet whole and the chest open: the story's end, "Play on"
        if (storyEndBoxUp()) {
            probe->journalsAtAnswer = at.adventure->getSavingManager()->getJournalsBuilt();
            driver.clickButton("SCN_adv_hud", "FRM_msg_BUTTON_2");
            probe->reached("storyEnd");
        }
        break;
    case 13: { // answered, the box gone: killed once a journal since the answer is on disk
        pa::PASavingManager* saving = at.adventure->getSavingManager();
        if (!storyEndAnswered(at) || !saving->isUpToDate())
            break;
        if (saving->getJournalsBuilt() > probe->journalsAtAnswer) {
            saving->waitForJournals(saving->getJournalsBuilt());
            probe->reached("playOn");
            probe->report << "killed=1\n";
            std::cout << probe->report.str() << std::flush;
            std::raise(SIGKILL);
        } else if (++probe->settledWithoutJournal > 120) { // two seconds of settled play: none is coming
            probe->report << "answerJournaled=0\n";
            probe->reached("playOn");
            driver.quit();
        }
        break;
    }
    default:
        break;
    }
}

// The game above continued: the bar comes back where it stood, the board
// where its window says, and its arrows still scroll it.
void probeInventoryScrollContinued(ScenarioDriver& driver, InventoryScrollProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 20000))
        return;
    pa::PAInventory* inventory = at.inventory;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool still = driver.hudSettled() && !effects->isEffectPlaying("EffectInventoryShift", "");
    // Where the board stands, in slots from its first: its window's first slot when they agree.
    auto boardSlot = [inventory] {
        return fixed2((inventory->mBoardHome.x - inventory->mBoard->getX()) / inventory->mSlotStep.x);
    };
    // Answered before the game was left, the story's end is not told again.
    if (const GraphicObject* box = SceneManager::instance()->findObject("FRM_msg"); box != nullptr && box->isVisible())
        probe->storyEndShown = true;
    switch (probe->phase) {
    case 0:
        if (probe->continued && driver.sceneShown(at.scenes, "cellar") && still) {
            probe->report << "continuedBar=" << barState(inventory) << "\ncontinuedBoardSlot=" << boardSlot() << "\n";
            probe->continuedSlot = inventory->mFirstVisibleSlot;
            if (gui::Button* right = shownArrow(kScrollRight))
                pressArrow(driver, right);
            else if (gui::Button* left = shownArrow(kScrollLeft))
                pressArrow(driver, left);
            probe->reached("continued");
        }
        break;
    case 1:
        if (still && inventory->mFirstVisibleSlot != probe->continuedSlot) {
            probe->report << "rightBar=" << barState(inventory) << "\nrightBoardSlot=" << boardSlot() << "\n";
            probe->report << "storyEndShown=" << probe->storyEndShown << "\n";
            probe->reached("right");
            driver.quit();
        }
        break;
    default:
        break;
    }
}

// A bar full to its window when the tower's card is mended: the courtyard's
// coin, amulet, three pipes, key and apple, then in the tower "Ring",
// "Skip" and its drawer's coin, the slider to the right and its feather:
// nine entries for nine slots. The three card pieces picked, the frame
// mends the card; once its close button shows, the bar is reported as the
// player sees it. "kill" then waits for the journal pass the mended card
// asks for and kills the game; "quit" quits (a full save); "load" plays the
// game on, reports the bar the moment the frame shows again and closes it;
// without a mode the frame is closed at once. Closed, the card flies in and
// the bar is reported once it has settled.
struct BarCardProbe : PhasedProbe {
    bool continued = false;
    std::string mode;
    std::size_t picked = 0;
    int dragStep = 0;
    bool cardLanded = false;
};

constexpr const char* kBarCourtyardPicks[] = {"coin",      "amulet_piece_1", "amulet_piece_2", "amulet_piece_3",
                                              "pipe_long", "pipe_straight",  "pipe_elbow_wn",  "key",
                                              "apple"};
constexpr const char* kBarCardPieces[] = {"card_shred_1", "card_shred_2", "card_shred_3"};

// The bar as drawn: its window and arrows, where the board stands (in slots
// from its home) and each slot's turn.
void reportBar(std::ostringstream& report, const std::string& prefix, const pa::PAInventory* inventory)
{
    report << prefix << "Bar=" << barState(inventory) << "\n";
    gui::Frame* board = inventory->mBoard;
    if (board == nullptr || inventory->mSlotStep.x == 0.0f) {
        report << prefix << "Board=none\n";
        return;
    }
    report << prefix << "BoardSlot=" << fixed2((inventory->mBoardHome.x - board->getX()) / inventory->mSlotStep.x)
           << " " << fixed2(board->getY() - inventory->mBoardHome.y) << "\n";
    report << prefix << "SlotTurns=";
    for (int i = 0;; ++i) {
        const GraphicObject* slot = board->findChildById(("iv_item" + std::to_string(i)).c_str());
        if (slot == nullptr)
            break;
        report << fixed2(slot->getRotation()) << ",";
    }
    report << "\n" << prefix << "Shifting=" << EffectRegistry::instance()->isEffectPlaying("EffectInventoryShift", "")
           << "\n";
}

void probeBarCard(ScenarioDriver& driver, BarCardProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 60000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    pa::PAInventory* inventory = at.inventory;
    EffectRegistry* effects = EffectRegistry::instance();
    SceneManager* engine = SceneManager::instance();
    const bool settled = Game::instance()->isAdventureShown() && driver.hudSettled() &&
                         at.adventure->getGameActionManager()->queuedCount() == 0;
    const bool still = settled && !effects->isEffectPlaying("EffectInventoryShift", "");
    auto* picture = dynamic_cast<gui::TileSwapObject*>(engine->findObjectRecursive("tower_picture"));
    const bool pictureIdle = picture != nullptr && picture->isInitialized() && !picture->isBusy();
    auto landed = [&](const char* id) {
        const pa::PAItem* item = scenes->findItem(id, false);
        const std::string& group = item != nullptr ? item->getGroupItemIdString() : std::string();
        return (inventory->findEntry(id) != nullptr || (!group.empty() && inventory->findEntry(group) != nullptr)) &&
               !inventory->isLandingExpected(id);
    };
    // The frame's close button shown and taking presses.
    auto closeShown = [&] {
        pa::PAItem* close = scenes->findItem("_hudclose_combine_card", false);
        return driver.sceneShown(scenes, "combine_card") && close != nullptr && close->isVisible() && close->isEnabled();
    };
    switch (probe->phase) {
    case 0:
        if (probe->mode == "load") {
            if (closeShown() && Game::instance()->isAdventureShown() && driver.hudSettled()) {
                probe->report << "continuedAtFrame=" << probe->continued << "\n";
                reportBar(probe->report, "frame", inventory);
                driver.screenshot("-loaded");
                driver.clickObjectOf(scenes, "_hudclose_combine_card");
                probe->phase = 10;
            }
            break;
        }
        // The courtyard: each pick once the one before has landed.
        if (!still || !driver.sceneShown(scenes, "courtyard"))
            break;
        if (probe->picked > 0 && !landed(kBarCourtyardPicks[probe->picked - 1]))
            break;
        if (probe->picked < std::size(kBarCourtyardPicks)) {
            driver.clickItem(scenes, kBarCourtyardPicks[probe->picked++]);
            break;
        }
        probe->report << "courtyardBar=" << barState(inventory) << "\n";
        probe->picked = 0;
        driver.clickItem(scenes, "tower_door");
        probe->reached("courtyard");
        break;
    case 1: // the tower: "Ring"
        if (still && driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard") && pictureIdle &&
            scenes->getScene("tower")->getEngineScene()->isEnabled()) {
            driver.clickButton("SCN_adv_tower", "tower_ring");
            probe->reached("tower");
        }
        break;
    case 2: // rung: "Skip" opens the drawer
        if (still && pictureIdle && scenes->findItem("beacon", false)->getState() == 1) {
            driver.clickButton("SCN_adv_tower", "tower_picture_skip");
            probe->reached("rung");
        }
        break;
    case 3:
        if (still && scenes->findItem("tower_coin", false)->isVisible()) {
            driver.clickItem(scenes, "tower_coin");
            probe->reached("drawer");
        }
        break;
    case 4: // the coin in: the slider to the right
        if (probe->dragStep == 0 && !(still && landed("tower_coin")))
            break;
        if (driver.dragSlider(dynamic_cast<gui::SliderBar*>(engine->findObjectRecursive("tower_turn")), 1.0f,
                              probe->dragStep++))
            probe->reached("towerCoin");
        break;
    case 5:
        if (still && scenes->findItem("feather", false)->isVisible()) {
            driver.clickItem(scenes, "feather");
            probe->reached("slid");
        }
        break;
    case 6: // the bar full: the card's pieces, each once the one before has landed
        if (!still || (probe->picked == 0 && !landed("feather")) ||
            (probe->picked > 0 && !landed(kBarCardPieces[probe->picked - 1])))
            break;
        if (probe->picked == 0)
            reportBar(probe->report, "full", inventory);
        driver.clickItem(scenes, kBarCardPieces[probe->picked++]);
        if (probe->picked == std::size(kBarCardPieces))
            probe->reached("pieces");
        break;
    case 7: // mended: the bar while the frame shows
        if (still && closeShown()) {
            reportBar(probe->report, "frame", inventory);
            driver.screenshot("-mended");
            if (probe->mode == "quit") {
                probe->phase = 20;
                driver.quit();
            } else if (probe->mode == "kill") {
                probe->phase = 30;
            } else {
                driver.clickObjectOf(scenes, "_hudclose_combine_card");
                probe->phase = 10;
            }
        }
        break;
    case 10: // closed: the card flies in and the bar shifts to it
        // The frame closes as the card flies out of it: gone by the time
        // the card lands in its slot.
        if (!probe->cardLanded && inventory->findEntry("engine_card") != nullptr) {
            probe->cardLanded = true;
            probe->report << "frameShownAtLanding=" << driver.sceneShown(scenes, "combine_card") << "\n";
        }
        if (still && !driver.sceneShown(scenes, "combine_card") && landed("engine_card")) {
            reportBar(probe->report, "closed", inventory);
            probe->phase = 20;
            driver.quit();
        }
        break;
    case 30: { // the mended card's journal pass on disk: killed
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

// A second press on the bar's right arrow while the bar still slides from
// the first keeps the held item: with eleven entries for nine slots the key
// is lifted from the bar's start, the right arrow pressed, and pressed again
// where it stood while the board moves.
struct HeldSlideProbe : InventoryScrollProbe {
    Vector2 arrowAt;
};

void probeHeldSlide(ScenarioDriver& driver, HeldSlideProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::PAInventory* inventory = at.inventory;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool sliding = effects->isEffectPlaying("EffectInventoryShift", "");
    const bool still = driver.hudSettled() && !sliding && !effects->isEffectPlaying("EffectReleaseItemToInventory", "");
    auto held = [&] { return inventory->getHeldItem() != nullptr ? inventory->getHeldItem()->getIdString() : "none"; };
    switch (probe->phase) {
    case 0: // the courtyard: everything in it, the key first
        if (!Game::instance()->isAdventureShown() || !driver.sceneShown(at.scenes, "courtyard") || !still)
            break;
        if (probe->picked == std::size(kCourtyardPicks)) {
            probe->picked = 0;
            driver.clickItem(at.scenes, "tower_door");
            probe->reached("courtyard");
        } else {
            driver.clickItem(at.scenes, kCourtyardPicks[probe->picked++]);
        }
        break;
    case 1: // the tower: two of the card's pieces
        if (!driver.sceneShown(at.scenes, "tower") || driver.sceneShown(at.scenes, "courtyard") || !still)
            break;
        if (probe->picked == std::size(kTowerPicks)) {
            probe->report << "fullBar=" << barState(inventory) << "\n";
            probe->reached("picked");
        } else {
            driver.clickItem(at.scenes, kTowerPicks[probe->picked++]);
        }
        break;
    case 2: // back to the bar's start
        if (!still)
            break;
        if (gui::Button* left = shownArrow(kScrollLeft)) {
            pressArrow(driver, left);
        } else {
            driver.clickSlot(inventory, "key");
            probe->reached("atStart");
        }
        break;
    case 3: // the key held: the right arrow
        if (held() == "key" && still) {
            probe->report << "heldBar=" << barState(inventory) << "\n";
            gui::Button* right = shownArrow(kScrollRight);
            if (right == nullptr) {
                probe->report << "noRightArrow=1\n";
                probe->phase = 20;
                driver.quit();
                break;
            }
            probe->arrowAt = right->localToWorld(right->getX(), right->getY());
            driver.click(probe->arrowAt.x, probe->arrowAt.y);
            probe->reached("firstPress");
        }
        break;
    case 4: // the bar slides: the same place pressed again
        if (sliding) {
            probe->report << "arrowShownWhileSliding=" << (shownArrow(kScrollRight) != nullptr) << "\n";
            driver.click(probe->arrowAt.x, probe->arrowAt.y);
            probe->reached("secondPress");
        }
        break;
    case 5: // settled
        if (still && !sliding) {
            probe->report << "heldAfter=" << held() << "\nsettledBar=" << barState(inventory) << "\n";
            probe->phase = 20;
            driver.quit();
        }
        break;
    default:
        break;
    }
}

// ---- a bar longer than the board's first twelve slots ---------------------------------------

// The board of a scene's puzzle (the lamp panel or the tower's picture),
// once it takes clicks.
bool boardReady(const char* id)
{
    GraphicObject* board = SceneManager::instance()->findObjectRecursive(id);
    if (auto* lamps = dynamic_cast<gui::LightsOutObject*>(board))
        return lamps->isInitialized() && !lamps->isBusy();
    auto* picture = dynamic_cast<gui::TileSwapObject*>(board);
    return picture != nullptr && picture->isInitialized() && !picture->isBusy();
}

// The long game: everything in the courtyard; in the tower the book, the
// drawer's coin (the picture skipped), the feather (the telescope's slider)
// and the card mended from its three pieces; in the cellar the bottle, the
// mouse, the pear and the niche's coin (the lamp panel skipped): sixteen
// entries for the bar's nine slots, the bar at its end. In the boiler room
// the long pipe, the straight one and the west-north elbow are laid on
// their cells from the bar, the elbow taken back (it lands at the bar's
// end), taken again from there and laid again; "Reset" gives the three
// back, and each of the four pipes is taken from its slot and sent back by
// a click on the wall. "quit" then leaves through the menus (a full save).
// "continued" plays that game on in the boiler room: each pipe is taken from
// its slot and laid, and the whistle blows. The bar is reported as the
// player sees it each time it changes: the entries that stand on no frame
// of the board or off its rectangle, where a press never reaches them.
struct LongBarProbe : PhasedProbe {
    bool continued = false;
    std::string mode;
    int dragStep = 0;
    int clickedAt = 0;   // the render a slot was clicked on
    std::string taken;   // the pipes taken from their slots, in turn
    std::vector<std::uint32_t> elbowLook; // its slot as drawn before it sat in the grid
    MenuWalk walk;
};

struct PipeCell {
    const char* pipe;
    int column;
    int row;
};

// Each pipe's cell on the solved grid.
constexpr PipeCell kPipeCells[] = {
    {"pipe_long", 0, 1}, {"pipe_straight", 3, 0}, {"pipe_elbow_wn", 2, 1}, {"pipe_elbow_se", 2, 0}};

// The visible entries no press can take: on no frame of the board ("iv_item"
// of its slot, standing where the entry does) or reaching off the board's
// rectangle, as "id:slot,".
std::string unframedEntries(const pa::PAInventory* inventory)
{
    std::string out;
    gui::Frame* board = inventory->mBoard;
    for (const auto& [id, entry] : inventory->copyEntries()) {
        if (!entry->visible || entry->icon == nullptr || board == nullptr)
            continue;
        const GraphicObject* frame = board->findChildById(("iv_item" + std::to_string(entry->slotIndex)).c_str());
        const Vector2 at = entry->icon->getPosition() + board->getPosition(); // in the board's parent
        const float half = entry->icon->getSize().x / 2.0f - 1.0f;
        const bool onBoard = board->hitTest(at.x - half, at.y) && board->hitTest(at.x + half, at.y);
        if (frame == nullptr || !frame->isVisible() || frame->getPosition() != entry->icon->getPosition() || !onBoard)
            out += id + ":" + std::to_string(entry->slotIndex) + ",";
    }
    return out;
}

void probeLongBar(ScenarioDriver& driver, LongBarProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 60000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    pa::PAInventory* inventory = at.inventory;
    EffectRegistry* effects = EffectRegistry::instance();
    SceneManager* engine = SceneManager::instance();
    const bool still = Game::instance()->isAdventureShown() && driver.hudSettled() &&
                       !effects->isEffectPlaying("EffectInventoryShift", "") &&
                       !effects->isEffectPlaying("EffectReleaseItemToInventory", "") &&
                       !effects->isEffectPlaying("EffectPickItem", "PickItem") &&
                       at.adventure->getGameActionManager()->queuedCount() == 0;
    auto in = [&](const char* scene, const char* left) {
        return still && driver.sceneShown(scenes, scene) && !driver.sceneShown(scenes, left);
    };
    auto landed = [&](const char* id) {
        return still && inventory->findEntry(id) != nullptr && !inventory->isLandingExpected(id);
    };
    auto pieceIn = [&](const char* id) { // in, on its own or counted towards its group's entry
        return still && !scenes->findItem(id, false)->isVisible() && !inventory->isLandingExpected(id);
    };
    auto shown = [&](const char* id) { return still && scenes->findItem(id, false)->isVisible(); };
    auto click = [&](const char* id) { return [&driver, scenes, id] { driver.clickItem(scenes, id); }; };
    auto button = [&driver](const char* scene, const char* id) {
        return [&driver, scene, id] { driver.clickButton(scene, id); };
    };
    auto* pipes = itemBoard<gui::SteamPipeObject>(scenes, "boiler_board");
    const bool inBoiler = pipes != nullptr && pipes->isBuilt() && in("boiler", "courtyard");
    auto held = [&] { return inventory->getHeldItem() != nullptr ? inventory->getHeldItem()->getIdString() : ""; };
    auto onCell = [&](const PipeCell& cell) {
        return pipes != nullptr &&
               pipes->getCells()[static_cast<std::size_t>(cell.row * pipes->getColumnCount() + cell.column)].occupant ==
                   cell.pipe;
    };
    auto pressCell = [&](int column, int row) {
        const Vector2 centre = pipes->cellCentre(column, row);
        driver.click(centre.x, centre.y);
    };
    auto reportBar = [&](const char* prefix) {
        probe->report << prefix << "Bar=" << barState(inventory) << "\n"
                      << prefix << "Unframed=" << unframedEntries(inventory) << "\n";
    };
    // The entry shown in the bar's window: the bar's arrows pressed towards
    // it until it is; true then.
    auto inSight = [&](const char* id) {
        const pa::InventoryEntry* entry = inventory->findEntry(id);
        if (!still || !inBoiler || entry == nullptr || !held().empty())
            return false;
        if (inWindow(inventory, entry))
            return true;
        if (gui::Button* arrow = shownArrow(entry->slotIndex < inventory->mFirstVisibleSlot ? kScrollLeft : kScrollRight))
            pressArrow(driver, arrow);
        return false;
    };
    auto clickSlot = [&](const char* id) {
        return [&driver, inventory, probe, id] {
            driver.clickSlot(inventory, id);
            probe->clickedAt = probe->renders;
        };
    };
    // Its slot clicked, the pipe rides the cursor; a pipe still in its slot
    // two dozen renders later never will: said, and the run ends.
    auto lifted = [&](const char* id) {
        if (held() == id) {
            probe->taken += std::string(id) + ",";
            return true;
        }
        if (probe->renders - probe->clickedAt > 24 && inventory->findEntry(id) != nullptr) {
            probe->report << "notTaken=" << id << "\ntaken=" << probe->taken << "\n";
            driver.screenshot("-notTaken");
            probe->phase = 1000;
            driver.quit();
        }
        return false;
    };
    struct Step {
        const char* reached;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> steps;
    auto add = [&steps](const char* reached, std::function<bool()> ready, std::function<void()> act) {
        steps.push_back({reached, std::move(ready), std::move(act)});
    };
    // A pipe from its slot onto its cell. Its slot as drawn is kept for the
    // elbow, and "turn" tries the right button on the held pipe first.
    auto lay = [&](const PipeCell& cell, bool turn = false) {
        add(cell.pipe, [&, cell] { return inSight(cell.pipe); }, [&, cell] {
            if (std::string(cell.pipe) == "pipe_elbow_wn" && probe->elbowLook.empty()) {
                const Vector2 slot = inventory->getItemSlotPosition(cell.pipe);
                probe->elbowLook = readBox(at.platform, slot.x, slot.y);
            }
            clickSlot(cell.pipe)();
        });
        if (turn) {
            add("held", [&, cell] { return lifted(cell.pipe); }, [&] {
                at.platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Right, 0, 0, 900, 560);
                at.platform->injectInputEvent(PlatformInputEvent::ButtonUp, PlatformInputEvent::Right, 0, 0, 900, 560);
            });
            add("turned", [&, cell] { return still && held() == cell.pipe; }, [&, cell] {
                const Sprite* copy = inventory->getCursorSprite();
                probe->report << "heldPipeTurn=" << fixed2(copy != nullptr ? copy->getRotation() : -1.0f) << "\n";
                pressCell(cell.column, cell.row);
            });
        } else {
            add("held", [&, cell] { return lifted(cell.pipe); }, [&, cell] { pressCell(cell.column, cell.row); });
        }
        add("laid", [&, cell] { return still && onCell(cell); }, [] {});
    };
    if (probe->mode == "continued") {
        add("continued", [&] { return probe->continued && inBoiler; }, [&] {
            reportBar("continued");
            driver.screenshot("-continued");
        });
        for (const PipeCell& cell : kPipeCells)
            lay(cell);
        add("solved", [&] { return still && pipes->isSolved() && scenes->findItem("boiler_steam", false)->getState() == 1; },
            [&] {
                probe->report << "solved=1\ntaken=" << probe->taken << "\n";
                reportBar("solved");
                driver.quit();
            });
    } else {
        add("courtyard", [&] { return in("courtyard", "cellar"); }, click(kCourtyardPicks[0]));
        for (std::size_t i = 1; i < std::size(kCourtyardPicks); ++i)
            add(kCourtyardPicks[i - 1], [&, i] { return pieceIn(kCourtyardPicks[i - 1]); }, click(kCourtyardPicks[i]));
        add("courtyardPicked", [&] { return pieceIn(kCourtyardPicks[std::size(kCourtyardPicks) - 1]); },
            click("tower_door"));
        add("tower", [&] { return in("tower", "courtyard") && boardReady("tower_picture"); }, click("book"));
        add("book", [&] { return landed("book"); }, button("SCN_adv_tower", "tower_picture_skip"));
        add("drawer", [&] { return shown("tower_coin"); }, click("tower_coin"));
        add("towerCoin",
            [&] {
                return landed("tower_coin") &&
                       driver.dragSlider(dynamic_cast<gui::SliderBar*>(engine->findObjectRecursive("tower_turn")), 1.0f,
                                         probe->dragStep++);
            },
            [] {});
        add("slid", [&] { return shown("feather"); }, click("feather"));
        add("feather", [&] { return landed("feather"); }, click("card_shred_1"));
        add("shred1", [&] { return landed("card_shred_1"); }, click("card_shred_2"));
        add("shred2", [&] { return landed("card_shred_2"); }, click("card_shred_3"));
        add("mended",
            [&] {
                pa::PAItem* close = scenes->findItem("_hudclose_combine_card", false);
                return still && driver.sceneShown(scenes, "combine_card") && close->isVisible() && close->isEnabled();
            },
            [&] { driver.clickObjectOf(scenes, "_hudclose_combine_card"); });
        add("card", [&] { return landed("engine_card") && !driver.sceneShown(scenes, "combine_card"); },
            click("tower_stairs"));
        add("courtyardAgain", [&] { return in("courtyard", "tower"); }, click("lever"));
        add("cellar", [&] { return in("cellar", "courtyard") && boardReady("cellar_panel"); }, click("bottle"));
        add("bottle", [&] { return landed("bottle"); }, click("mouse"));
        add("mouse", [&] { return landed("mouse"); }, click("pear"));
        add("pear", [&] { return pieceIn("pear"); }, button("SCN_adv_cellar", "cellar_panel_skip"));
        add("panel", [&] { return shown("cellar_panel_gem"); }, click("cellar_panel_gem"));
        add("nicheCoin", [&] { return landed("cellar_panel_gem"); }, click("cellar_stairs"));
        add("courtyardLast", [&] { return in("courtyard", "cellar"); }, click("boiler_door"));
        add("boiler", [&] { return inBoiler; }, [&] {
            reportBar("boiler");
            driver.screenshot("-boiler");
        });
        for (std::size_t i = 0; i < 3; ++i)
            lay(kPipeCells[i], i == 0);
        // The elbow taken back lands at the bar's end, and is taken from there again.
        add("threeLaid", [&] { return still && held().empty(); }, [&] { pressCell(2, 1); });
        add("elbowBack", [&] { return landed("pipe_elbow_wn"); }, [&] {
            const Vector2 slot = inventory->getItemSlotPosition("pipe_elbow_wn");
            probe->report << "elbowSlot=" << inventory->findEntry("pipe_elbow_wn")->slotIndex << "\n"
                          << "elbowLookChanged=" << clearlyDifferent(probe->elbowLook, readBox(at.platform, slot.x, slot.y))
                          << "\n";
            reportBar("elbowBack");
            driver.screenshot("-elbowBack");
        });
        lay(kPipeCells[2]);
        add("elbowAgain", [&] { return still && held().empty(); }, button("SCN_adv_boiler", "boiler_reset"));
        add("reset",
            [&] {
                for (const PipeCell& cell : kPipeCells)
                    if (!landed(cell.pipe))
                        return false;
                return true;
            },
            [&] {
                probe->report << "resetSlots=";
                for (const PipeCell& cell : kPipeCells)
                    probe->report << inventory->findEntry(cell.pipe)->slotIndex << ",";
                probe->report << "\n";
                reportBar("reset");
                driver.screenshot("-reset");
            });
        // Each pipe taken from its slot, then sent back by a click on the wall.
        for (const PipeCell& cell : kPipeCells) {
            add(cell.pipe, [&, cell] { return inSight(cell.pipe); }, clickSlot(cell.pipe));
            add("held", [&, cell] { return lifted(cell.pipe); }, [&driver] { driver.click(900.0f, 560.0f); });
            add("sentBack", [&, cell] { return landed(cell.pipe) && held().empty(); }, [] {});
        }
        add("allTaken", [&] { return still; }, [&] {
            probe->report << "taken=" << probe->taken << "\n";
            reportBar("sentBack");
        });
        add("left", [&] { return driver.quitThroughTheMenus(probe->walk, scenes); }, [] {});
    }
    if (probe->phase < static_cast<int>(steps.size()) && steps[static_cast<std::size_t>(probe->phase)].ready()) {
        const Step& step = steps[static_cast<std::size_t>(probe->phase)];
        step.act();
        probe->reached(step.reached);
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

// The contrast ratio of two colours (1 to 21).
double contrast(std::uint32_t a, std::uint32_t b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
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

void probeHud(ScenarioDriver& driver, HudProbe* probe)
{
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
        driver.playFromMenu(&probe->continued);
        if (probe->continued)
            next();
        break;
    case 1: { // the courtyard has settled: the inventory bar's board, shown and hidden
        Scene* bar = engineScenes->findById("SCN_inventory");
        if (Game::instance()->isAdventureShown() && objectiveCount() == 2 && bar != nullptr && bar->isVisible() &&
            inventory != nullptr && inventory->mInventoryFrame != nullptr &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "") &&
            !effects->isEffectPlaying("EffectInventoryShift", "")) {
            driver.screenshot("-courtyard");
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
            driver.screenshot("-tooltip");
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
        driver.click(notice.x, notice.y);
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
            driver.screenshot("-msgbox");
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
        driver.click(at.x, at.y);
        next();
        break;
    }
    case 10: // the box has closed: the lever, down to the cellar
        if (!adventure->getGameActionManager()->isLayerBusy(2)) {
            const Vector2 lever = itemAt("lever");
            driver.click(lever.x, lever.y);
            next();
        }
        break;
    case 11: { // the cellar's list has settled: the completed objective's text
        pa::PAScene* cellar = scenes->getScene("cellar");
        pa::PAObjectiveList::Objective* done = completed();
        if (cellar != nullptr && cellar->getEngineScene() != nullptr && cellar->getEngineScene()->isVisible() &&
            objectiveCount() == 3 && done != nullptr && !effects->isEffectPlaying("EffectObjectiveAppear", "") &&
            !effects->isEffectPlaying("EffectObjectiveDisappear", "")) {
            driver.screenshot("-objectives");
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
            driver.screenshot("-cellar");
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
        driver.quit();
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

void probeKeyTurn(ScenarioDriver& driver, KeyTurnProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at))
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
            driver.clickItem(scenes, "key");
            next();
        }
        break;
    case 2:
        if (inventory->findEntry("key") != nullptr && !effects->isEffectPlaying("EffectPickItem", "PickItem") &&
            !effects->isEffectPlaying("EffectInventoryShift", "")) {
            driver.clickSlot(inventory, "key");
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
            driver.screenshot();
            driver.quit();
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

void probeCellarTooltip(ScenarioDriver& driver, CellarTooltipProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at))
        return;
    Platform_Impl* platform = at.platform;
    pa::PAManager* adventure = at.adventure;
    pa::PASceneManager* scenes = at.scenes;
    EffectRegistry* effects = EffectRegistry::instance();
    pa::TooltipManager* tooltips = adventure->getTooltipManager();
    switch (probe->stage) {
    case 0:
        if (Game::instance()->isAdventureShown()) {
            driver.clickItem(scenes, "lever");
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
            driver.screenshot();
            driver.quit();
            ++probe->stage;
        }
        break;
    default:
        break;
    }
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

void probeTooltipFollow(ScenarioDriver& driver, TooltipFollowProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 20000))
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
        if (Game::instance()->isAdventureShown() && driver.hudSettled() && frame != nullptr && follow != nullptr) {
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
            driver.screenshot("-follow");
            driver.clickItem(scenes, "coin");
            ++probe->phase;
        }
        break;
    case 3:
        if (inventory->findEntry("coin") != nullptr && driver.hudSettled()) {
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
            driver.screenshot("-inventory");
            probe->probeQuit = true;
            driver.quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}

// ---- nothing to click under the inventory bar ----------------------------------------------

// Once every scene is bound: the items that show or can be picked whose
// rectangle meets the inventory bar's or one of its arrows'.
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

void probeHudClear(ScenarioDriver& driver, HudClearProbe* probe)
{
    ++probe->renders;
    if (probe->done)
        return;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = driver.shownMenu();
    Scene* bar = SceneManager::instance()->findById("SCN_inventory");
    GraphicObject* frame = bar != nullptr ? bar->findObject("FRM_inventory") : nullptr;
    if (probe->renders > 20000 || (menu != nullptr && frame == nullptr)) {
        probe->report << "bar=" << (frame != nullptr) << "\n";
        probe->done = true;
        driver.quit();
        return;
    }
    if (menu == nullptr || scenes == nullptr || !scenes->isAllLoaded())
        return;
    // The bar and its arrows, shown or not: an arrow shows whenever the
    // bar holds more than its window.
    std::vector<Box> hud{boxOf(frame)};
    for (const char* id : {"inventory_scroll_left", "inventory_scroll_right"})
        if (const GraphicObject* arrow = bar->findObject(id))
            hud.push_back(boxOf(arrow));
    probe->report << "barParts=" << hud.size() << "\n";
    int checked = 0;
    std::string under;
    std::vector<pa::PAItem*> items;
    scenes->collectAllItems(items);
    for (pa::PAItem* item : items) {
        const GraphicObject* object = item->peekGraphicObject();
        if (object == nullptr || !(item->isVisible() || item->isPickable()))
            continue;
        // The splash pictures fill the game area before there is a bar.
        if (item->getScene() != nullptr && item->getScene()->getId() == "scene_splash")
            continue;
        ++checked;
        const Box box = boxOf(object);
        for (const Box& part : hud)
            if (box.left < part.right && part.left < box.right && box.top < part.bottom && part.top < box.bottom) {
                under += item->getIdString() + ",";
                break;
            }
    }
    probe->report << "itemsChecked=" << checked << "\nunderBar=" << under << "\n";
    probe->done = true;
    driver.quit();
}

// ---- the HUD's looks over the scenes ---------------------------------------------------

// Play: once the hint button's "ready" glow is in full flow, the middle of
// its magnifier's lens is read (the glow must not cover it); then, for the
// scenes the HUD shows over, the HUD's buttons that stand over a shown
// object of the scene other than its backdrop; last a look at the tower.
struct HudLooksProbe : PhasedProbe {
    bool continued = false;
};

constexpr const char* kHudButtonIds[] = {"hud_hint_btn", "hud_show_where", "hud_button_menu", "hud_button_journal"};
constexpr const char* kScenesUnderTheHud[] = {"courtyard",    "cellar",         "tower",         "boiler",
                                              "cellar_ring",  "combine_card",   "closeup_engine", "closeup_notice"};

// What meets a box: "button/object," for each shown object of the scene's
// top level (its backdrop aside) whose box meets the button's.
std::string overlapsOf(const char* buttonId, const Box& button, const Scene* scene)
{
    std::string found;
    for (const GraphicObject* object : scene->getObjects()) {
        if (!object->isVisible() || object->getWidth() >= 1024.0f)
            continue;
        const Box box = boxOf(object);
        if (box.left < button.right && button.left < box.right && box.top < button.bottom && button.top < box.bottom)
            found += std::string(buttonId) + "/" + object->getId() + ",";
    }
    return found;
}

void probeHudLooks(ScenarioDriver& driver, HudLooksProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 20000))
        return;
    if (probe->phase == 1) { // the tower, under the HUD, for a look
        if (driver.sceneShown(at.scenes, "tower") && !driver.sceneShown(at.scenes, "courtyard") && driver.hudSettled()) {
            driver.screenshot("-tower");
            probe->reached("tower");
            driver.quit();
        }
        return;
    }
    pa::PAHintManager* hints = at.adventure->getHintManager();
    auto* ready = dynamic_cast<ParticleEmitter*>(SceneManager::instance()->findObjectRecursive("hud_PAR_hint_ready"));
    if (probe->phase != 0 || !Game::instance()->isAdventureShown() || !driver.hudSettled() || hints == nullptr ||
        !hints->isRecharged() || ready == nullptr || !ready->isEmitting() || ready->getParticleCount() < 10)
        return;
    // Four points of the lens, clear of its rim and its gleam.
    std::string lens;
    for (const auto& [x, y] : {std::pair{938.0f, 58.0f}, {941.0f, 58.0f}, {938.0f, 61.0f}, {941.0f, 61.0f}})
        appendWord(lens, hex(readLogicalPixel(at.platform, x, y)));
    probe->report << "lensWhileGlowing=" << lens << "\n";
    driver.screenshot("-glow");
    std::string over;
    for (const char* id : kHudButtonIds) {
        const GraphicObject* button = SceneManager::instance()->findObjectRecursive(id);
        if (button == nullptr) {
            over += std::string(id) + "/missing,";
            continue;
        }
        for (const char* sceneId : kScenesUnderTheHud)
            if (pa::PAScene* scene = at.scenes->getScene(sceneId); scene != nullptr && scene->getEngineScene() != nullptr)
                over += overlapsOf(id, boxOf(button), scene->getEngineScene());
    }
    probe->report << "hudOverScenes=" << over << "\n";
    driver.clickItem(at.scenes, "tower_door");
    probe->reached("looked");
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

void probePickFlight(ScenarioDriver& driver, PickFlightProbe* probe)
{
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 20000))
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    auto entry = [&](const char* id) { return at.inventory->findEntry(id); };
    auto object = [](const char* id) { return SceneManager::instance()->findObjectRecursive(id); };
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "hud") && driver.hudSettled()) {
            driver.clickItem(at.scenes, "coin");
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
            driver.screenshot("_flight");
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
            driver.clickItem(at.scenes, "amulet_piece_1");
            ++probe->phase;
        }
        break;
    case 4:
        if (entry("amulet") != nullptr && driver.hudSettled()) {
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
            driver.clickSlot(at.inventory, "coin");
            ++probe->phase;
        }
        break;
    case 7:
        if (at.inventory->getHeldItem() != nullptr) {
            probe->report << "held=" << at.inventory->getHeldItem()->getIdString() << "\n";
            at.scenes->findItem("black_box_wrong_use_logic", false)->setState(5);
            driver.click(512, 100); // empty sky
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
                driver.screenshot("_sway");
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
            driver.quit();
        }
        break;
    }
    default:
        break;
    }
}

// With QOR_PLAYER: an amulet piece is picked and the game quits while it
// flies (the quit saves); with QOR_PICK_MOMENT=tail, once it has landed
// and the journal pass its landing asked for was taken, while its flight's
// tail still plays (its icon fading, its trail dying out). With
// QOR_PICK_CONTINUE the saved game is played on and the amulet's count read
// once nothing flies. "pick-signal" ends the first run with SIGTERM instead,
// its handler taken as main takes it.
struct PickQuitProbe : PhasedProbe {
    bool continued = false;
    bool bySignal = false; // a terminate signal ends the game, not the exit box
    bool atTail = std::getenv("QOR_PICK_MOMENT") != nullptr && std::string(std::getenv("QOR_PICK_MOMENT")) == "tail";
    std::uint64_t passesBeforeLanding = 0;
};

// The journal's turn counted in game time from now on, as the tail's is:
// however fast the frames run, the landing's pass falls within the tail.
void turnInGameTime(pa::PASavingManager* saving, Platform_Impl* platform)
{
    using Clock = pa::PASavingManager::Clock;
    const Clock::time_point from = Clock::now();
    const double gameFrom = platform->elapsedSeconds();
    saving->setClock([=] {
        return from + std::chrono::duration_cast<Clock::duration>(
                          std::chrono::duration<double>(platform->elapsedSeconds() - gameFrom));
    });
}

// As the game's entry point does before it runs the game.
void takeTerminateSignals(ScenarioDriver&, PickQuitProbe& probe)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    TerminateSignal::install();
    probe.bySignal = true;
}

void probePickQuit(ScenarioDriver& driver, PickQuitProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    const bool ready = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "hud") && driver.hudSettled() &&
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
            driver.quit();
        } else {
            if (probe->atTail)
                turnInGameTime(at.adventure->getSavingManager(), at.platform);
            driver.clickItem(at.scenes, "amulet_piece_1");
            ++probe->phase;
        }
        break;
    case 1: {
        const std::uint64_t passes = at.adventure->getSavingManager()->getJournalsBuilt();
        const bool landed = at.inventory->findEntry("amulet") != nullptr;
        if (!landed)
            probe->passesBeforeLanding = passes;
        // At the tail: once the landing's pass was taken, whether the trail
        // still dies out (a pass that ended the tail deleted it).
        const bool quitNow = probe->atTail
                                 ? landed && passes > probe->passesBeforeLanding
                                 : EffectRegistry::instance()->isEffectPlaying("EffectPickItem", "PickItem");
        if (quitNow) {
            probe->report << "amuletEntryAtQuit=" << landed << "\n";
            if (probe->atTail)
                probe->report << "tailAfterTheLandingsPass="
                              << (SceneManager::instance()->findObjectRecursive("particle_amulet_piece_1") != nullptr &&
                                  EffectRegistry::instance()->isEffectPlaying("EffectPickItem", "PickItem"))
                              << "\n";
            ++probe->phase;
            if (probe->bySignal)
                std::raise(SIGTERM);
            else
                driver.quit();
        }
        break;
    }
    default:
        break;
    }
}


// ---- a tooltip across a continue --------------------------------------------------------

// The key opens the cellar's chest and the game quits while the open chest's
// tooltip fades in under the resting pointer. With QOR_TOOLTIP_CONTINUE the
// saved game is played on: no tooltip shows while the pointer rests on
// nothing; on the chest its tooltip reads open, and off it the tooltip goes.
// Game time moves by the loop's waits alone (see StillClock): the fade lasts
// a tenth of a second, which a loaded machine's turn of several steps would
// pass between two renders, and the quit would never see it playing.
struct TooltipContinueProbe : PhasedProbe {
    StillClock clock;
    bool continued = false;
};

// Whether the tooltip's frame is drawn at all.
bool tooltipDrawn(const pa::TooltipManager* tooltips)
{
    const GraphicObject* frame = tooltips->getFrame();
    return frame != nullptr && frame->isVisible() && frame->getAlpha() > 0.01f;
}

// Whether no show or hide of the tooltip is on its way.
bool tooltipStill()
{
    EffectRegistry* effects = EffectRegistry::instance();
    return !effects->isEffectPlaying("EffectTooltipShow", "EffectTooltipShow") &&
           !effects->isEffectPlaying("EffectTooltipHide", "EffectTooltipHide");
}

void probeTooltipContinue(ScenarioDriver& driver, TooltipContinueProbe* probe)
{
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 30000))
        return;
    pa::TooltipManager* tooltips = at.adventure->getTooltipManager();
    const bool ready = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "hud") && driver.hudSettled() &&
                       !at.adventure->getGameActionManager()->isLayerBusy(0);
    const bool tooltipSettled = tooltipStill();
    const GraphicObject* chest = itemObject(at.scenes, "chest");
    auto move = [&](float x, float y) { at.platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, x, y); };
    auto drawn = [&](const char* name) {
        probe->report << name << "Drawn=" << tooltipDrawn(tooltips) << "\n";
        probe->report << name << "Key=" << tooltips->getCurrentTooltipId() << "\n";
        probe->report << name << "Text=" << (tooltips->getText() != nullptr ? tooltips->getText()->getText() : "") << "\n";
    };
    if (probe->phase == 0 && std::getenv("QOR_TOOLTIP_CONTINUE") != nullptr)
        probe->phase = 10;
    switch (probe->phase) {
    case 0:
        if (ready && objectiveCount() == 2) {
            driver.clickItem(at.scenes, "key");
            ++probe->phase;
        }
        break;
    case 1: // the key has landed: the lever, down to the cellar
        if (ready && at.inventory->findEntry("key") != nullptr) {
            driver.clickItem(at.scenes, "lever");
            ++probe->phase;
        }
        break;
    case 2: // the cellar: the key from its slot
        if (ready && driver.sceneShown(at.scenes, "cellar") && objectiveCount() == 3) {
            driver.clickSlot(at.inventory, "key");
            ++probe->phase;
        }
        break;
    case 3: // the key rides the cursor: the chest
        if (at.inventory->getHeldItem() == at.scenes->findItem("key", false)) {
            driver.clickItem(at.scenes, "chest");
            ++probe->phase;
        }
        break;
    case 4: // the open chest's tooltip fades in under the pointer: quit (the game saves)
        if (tooltips->getCurrentTooltipId() == "TXT_item_chest_open" && !tooltipSettled) {
            probe->report << "quitWhileFading=1\n";
            probe->phase = 20;
            driver.quit();
        }
        break;
    case 10: // the continued game, the pointer where "Play" was: nothing under it
        if (ready && driver.sceneShown(at.scenes, "cellar") && tooltipSettled && chest != nullptr) {
            drawn("continued");
            move(chest->getX(), chest->getY());
            ++probe->phase;
        }
        break;
    case 11: // on the chest
        if (!tooltips->getCurrentTooltipId().empty() && tooltipSettled) {
            drawn("onChest");
            move(chest->getX(), 120.0f); // the cellar's bare wall
            ++probe->phase;
        }
        break;
    case 12: // off it
        if (tooltips->getCurrentTooltipId().empty() && tooltipSettled) {
            drawn("offChest");
            probe->phase = 20;
            driver.quit();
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

void probeChestReward(ScenarioDriver& driver, ChestRewardProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 30000))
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
    const bool ready = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "hud") && driver.hudSettled() &&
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
            driver.clickItem(at.scenes, "key");
            ++probe->phase;
        }
        break;
    case 1: // the key has landed: the lever, down to the cellar
        if (ready && at.inventory->findEntry("key") != nullptr) {
            driver.clickItem(at.scenes, "lever");
            ++probe->phase;
        }
        break;
    case 2: // the cellar, its objectives settled: the key from its slot
        if (ready && driver.sceneShown(at.scenes, "cellar") && objectiveCount() == 3) {
            driver.clickSlot(at.inventory, "key");
            ++probe->phase;
        }
        break;
    case 3: // the key rides the cursor: the chest
        if (at.inventory->getHeldItem() == at.scenes->findItem("key", false)) {
            probe->report << "ringEntryBefore=" << hasRing << "\n";
            driver.clickItem(at.scenes, "chest");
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
            driver.screenshot("_reward");
            if (std::getenv("QOR_REWARD_QUIT") != nullptr) {
                probe->report << "quitMidFlight=1\n";
                probe->phase = 20;
                driver.quit();
                break;
            }
            ++probe->phase;
        }
        break;
    }
    case 6: // landed and the flight over
        if (!effects->isEffectCategoryPlaying(kChestRewardRun)) {
            driver.screenshot("_landed");
            probe->report << "iconGone=" << (icon == nullptr) << "\n";
            probe->report << "ringEntry=" << hasRing << "\n";
            probe->report << "landings=" << probe->landings << "\n";
            probe->report << "iconsSeen=" << probe->iconsSeen << "\n";
            probe->phase = 20;
            driver.quit();
        }
        break;
    case 10: // the saved game, once nothing flies
        if (!effects->isEffectCategoryPlaying(kChestRewardRun) && !at.inventory->isLandingExpected("chest_ring")) {
            probe->report << "continuedScene=" << (driver.sceneShown(at.scenes, "cellar") ? "cellar" : "other") << "\n";
            probe->report << "ringEntry=" << hasRing << "\n";
            probe->report << "ringEntries=" << at.inventory->getEntries().count("chest_ring") << "\n";
            probe->report << "chestOpen=" << !chest->isLocked() << "\n";
            probe->report << "iconsSeen=" << probe->iconsSeen << "\n";
            probe->report << "iconLeft=" << (icon != nullptr) << "\n";
            probe->phase = 20;
            driver.quit();
        }
        break;
    default:
        break;
    }
}

// ---- the hint button, the black box and "show me where to use" ---------------------------

// Play; press the HUD's hint button: its particle flies to the notice board
// (the strongest hint) while the black box tells the hint's text, the
// button is spent and its bar fills with the recharge. Then pick the key,
// pull the lever and press "Where?" in the cellar: one particle flies to the
// key's slot, one to the chest it opens.
struct HintHudProbe {
    int renders = 0;
    int stage = 0;
    int waitFrom = 0;
    bool continued = false;
    std::uint32_t boxPixelBefore = 0;
    std::ostringstream report;
};

void probeHintHud(ScenarioDriver& driver, HintHudProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at))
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
        if (Game::instance()->isAdventureShown() && hints != nullptr && hints->isRecharged() && driver.hudSettled()) {
            auto* ready = dynamic_cast<ParticleEmitter*>(object("hud_PAR_hint_ready"));
            probe->report << "readyEmitting=" << (ready != nullptr && ready->isEmitting()) << "\n";
            // Inside the box at its place, left of its words.
            probe->boxPixelBefore = readLogicalPixel(platform, 380, object("hud_blackbox_place")->getY());
            driver.click(940, 60); // the hint button
            next();
        } else if (since > 3000) {
            probe->report << "stuckAt=ready\n";
            driver.quit();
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
            driver.quit();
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
            probe->report << "boxPixelChanged=" << (readLogicalPixel(platform, 380, object("hud_blackbox_place")->getY()) != probe->boxPixelBefore)
                          << "\n";
            probe->report << "hideBoxEnabled=" << at.scenes->findItem("hide_blk_box", false)->isEnabled() << "\n";
            probe->report << "soundWaveShown=" << at.scenes->findItem("hud_soundwave", false)->isVisible() << "\n";
            driver.screenshot();
            next();
        } else if (since > 600) {
            probe->report << "stuckAt=arrival arrived=" << arrived << " boxUp=" << boxUp << "\n";
            driver.quit();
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
            driver.clickItem(at.scenes, "key");
            next();
        } else if (since > 1200) {
            probe->report << "stuckAt=recharge gone=" << gone << "\n";
            driver.quit();
        }
        break;
    }
    case 4: // the key in its slot: down to the cellar, where it is used
        if (at.inventory->findEntry("key") != nullptr && driver.hudSettled()) {
            driver.clickItem(at.scenes, "lever");
            next();
        } else if (since > 1200) {
            probe->report << "stuckAt=key\n";
            driver.quit();
        }
        break;
    case 5:
        if (driver.sceneShown(at.scenes, "cellar") && !driver.sceneShown(at.scenes, "courtyard") &&
            driver.hudSettled()) {
            driver.clickButton("SCN_adv_hud", "hud_show_where");
            next();
        } else if (since > 1200) {
            probe->report << "stuckAt=cellar\n";
            driver.quit();
        }
        break;
    case 6: {
        GraphicObject* toPlace = object("hintEffectShowMeWhereToUse_place");
        if (toPlace != nullptr && near(toPlace->getPosition(), worldOf(object("chest")))) {
            probe->report << "placeArrived=1\n";
            auto* text = dynamic_cast<Text*>(object("HUD_BLK_BOX_TEXT"));
            probe->report << "whereText=" << (text != nullptr ? text->getText() : "") << "\n";
            GraphicObject* toSlot = object("hintEffectShowMeWhereToUse_inventory");
            const pa::InventoryEntry* key = at.inventory->findEntry("key");
            probe->report << "slotArrived="
                          << (toSlot != nullptr && key != nullptr && key->icon != nullptr &&
                              near(toSlot->getPosition(), worldOf(key->icon)))
                          << "\n";
            driver.screenshot("_where");
            next();
        } else if (since > 600) {
            probe->report << "stuckAt=where\n";
            driver.quit();
        }
        break;
    }
    default:
        if (since > 2)
            driver.quit();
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
    bool slidSeen = false;
    float alphaSliding = 0;  // the box's highest alpha while the HUD still slid
    std::uint32_t panelBefore = 0;
    std::uint32_t buttonBefore = 0;
    std::uint32_t coinBefore = 0;
    std::ostringstream report;
};

void probeMsgBox(ScenarioDriver& driver, MsgBoxProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at))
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
            probe->buttonBefore = readLogicalPixel(platform, 147, 652);
            driver.click(330, 400); // the notice board
            ++probe->phase;
        }
        break;
    case 1:
        if (effects->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect")) {
            // The HUD slides 150 down, out of sight: from 652 to 802.
            if (hudY < 802.0f)
                probe->alphaSliding = std::max(probe->alphaSliding, box->getAlpha());
            else if (!probe->slidSeen && box->getAlpha() > 0.0f) {
                probe->slidAt = hudY;
                probe->slidSeen = true;
            }
        }
        if (ran("EffectMsgBoxShow")) {
            probe->report << "showAlphaWhileSliding=" << probe->alphaSliding << "\n";
            probe->report << "showHudWhenFading=" << probe->slidAt << "\n";
            probe->report << "shownAlpha=" << box->getAlpha() << "\n";
            probe->report << "shownVisible=" << box->isVisible() << "\n";
            probe->report << "shownHud=" << hudY << "\n";
            probe->report << "shownPanelChanged=" << differs(readLogicalPixel(platform, 400, 300), probe->panelBefore)
                          << "\n";
            probe->report << "shownButtonGone=" << differs(readLogicalPixel(platform, 147, 652), probe->buttonBefore)
                          << "\n";
            probe->report << "shownButtonsOffScreen=" << hudOffScreen() << "\n";
            driver.screenshot("-shown");
            driver.click(604, 430); // "Leave it"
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
            probe->report << "hiddenButtonBack=" << !differs(readLogicalPixel(platform, 147, 652), probe->buttonBefore)
                          << "\n";
            driver.click(560, 440); // the lever: down to the cellar
            ++probe->phase;
        }
        break;
    case 3: {
        pa::PAScene* cellar = at.scenes->getScene("cellar");
        if (cellar->getEngineScene()->isVisible() && objectiveCount() == 3 && reward != nullptr && overlay != nullptr &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "") &&
            !effects->isEffectPlaying("EffectObjectiveDisappear", "")) {
            probe->coinBefore = readLogicalPixel(platform, 512, 374);
            driver.clickItem(at.scenes, "crate");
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
            driver.screenshot("-reward");
            driver.click(512, 462); // "Take it"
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
            driver.quit();
        }
        break;
    default:
        break;
    }
}

// Escape pressed while the crate's reward box waits for its "Take it" does
// nothing, then or later: once the box has gone and the game is idle again,
// no in-game menu opens by itself. The HUD's "Journal" and "Menu" are out of
// sight, 150 lower, while the box shows.
struct EscapeBoxProbe : PhasedProbe {
    bool continued = false;
    bool seen = false;
    // Hears the game's key presses: the step knows one went through a frame.
    struct Keys final : EventReceiver {
        bool escapeHeard = false;
        static bool onKey(EventReceiver* receiver, const Event* event)
        {
            if (static_cast<const KeyPressEvent*>(event)->mKey == 27)
                static_cast<Keys*>(receiver)->escapeHeard = true;
            return false;
        }
    } keys;
};

void probeEscapeBox(ScenarioDriver& driver, EscapeBoxProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 30000))
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool ready = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "hud") && driver.hudSettled() &&
                       !at.adventure->getGameActionManager()->isLayerBusy(0);
    auto ran = [&](const char* name) {
        const bool now = effects->isEffectPlaying(name, "msgBoxEffect");
        probe->seen = probe->seen || now;
        if (!probe->seen || now)
            return false;
        probe->seen = false;
        return true;
    };
    const pa::PAItem* check = at.scenes->findItem("menu_ingame_escape_check", false);
    switch (probe->phase) {
    case 0:
        if (ready && objectiveCount() == 2) {
            driver.clickItem(at.scenes, "lever");
            ++probe->phase;
        }
        break;
    case 1: // the cellar: the crate
        if (ready && driver.sceneShown(at.scenes, "cellar") && objectiveCount() == 3) {
            driver.clickItem(at.scenes, "crate");
            ++probe->phase;
        }
        break;
    case 2: // the reward box waits: Escape
        if (ran("EffectMsgBoxShowReward")) {
            const GraphicObject* journal = SceneManager::instance()->findObject("hud_button_journal");
            probe->report << "journalYWithBox=" << (journal != nullptr ? fixed2(journal->getY()) : "missing") << "\n";
            probe->report << "hudOffScreenWithBox=" << hudOffScreen() << "\n";
            InputManager::instance()->addListener(KeyPressEvent::sTypeId, &probe->keys, &EscapeBoxProbe::Keys::onKey);
            driver.pressKey(27);
            ++probe->phase;
        }
        break;
    case 3: // a frame has gone by with it: "Take it"
        if (probe->keys.escapeHeard) {
            InputManager::instance()->removeListener(KeyPressEvent::sTypeId, &probe->keys);
            probe->report << "menuWithBox=" << driver.sceneShown(at.scenes, "scene_menu_ingame") << "\n";
            probe->report << "escapeCheckWithBox=" << (check != nullptr ? check->getState() : -1) << "\n";
            driver.click(512, 462); // "Take it"
            ++probe->phase;
        }
        break;
    case 4: // the box gone, the coin in the bar, every queue idle
        if (ran("EffectMsgBoxHideReward"))
            ++probe->phase;
        break;
    case 5:
        if (ready && at.inventory->findEntry("crate_coin") != nullptr &&
            !at.adventure->getGameActionManager()->isLayerBusy(1)) {
            probe->report << "menuAfterBox=" << driver.sceneShown(at.scenes, "scene_menu_ingame") << "\n";
            probe->report << "escapeCheckAfterBox=" << (check != nullptr ? check->getState() : -1) << "\n";
            probe->phase = 20;
            driver.quit();
        }
        break;
    default:
        break;
    }
}

// ---- the story's end -----------------------------------------------------------------------

// The amulet restored, then the key opens the chest: with the journal's last
// page written, a box says the tale ends here for now. Its "Main menu" leads
// back to the main menu; with QOR_STORY_STAY its "Play on" leaves the player
// in the cellar.
struct StoryEndProbe : PhasedProbe {
    bool continued = false;
    std::size_t picked = 0;
};

int frameOfItem(pa::PASceneManager* scenes, const char* id); // the sprite's frame of an item, or -1

constexpr const char* kAmuletPieces[] = {"amulet_piece_1", "amulet_piece_2", "amulet_piece_3", "key"};

void probeStoryEnd(ScenarioDriver& driver, StoryEndProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 30000))
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool ready = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "hud") && driver.hudSettled() &&
                       !at.adventure->getGameActionManager()->isLayerBusy(0) &&
                       !effects->isEffectPlaying("EffectPickItem", "PickItem");
    const GraphicObject* box = SceneManager::instance()->findObject("FRM_msg");
    const bool boxUp = box != nullptr && box->isVisible() && box->getAlpha() >= 1.0f &&
                       !effects->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect");
    switch (probe->phase) {
    case 0: // the amulet's pieces, then the key
        if (!ready || objectiveCount() < 2)
            break;
        if (probe->picked < std::size(kAmuletPieces)) {
            driver.clickItem(at.scenes, kAmuletPieces[probe->picked++]);
        } else if (at.inventory->findEntry("key") != nullptr) {
            probe->report << "boxBeforeTheChest=" << (box != nullptr && box->isVisible()) << "\n";
            driver.clickItem(at.scenes, "lever");
            probe->reached("picked");
        }
        break;
    case 1: // the cellar: the key from its slot
        if (ready && driver.sceneShown(at.scenes, "cellar") && objectiveCount() == 3) {
            driver.clickSlot(at.inventory, "key");
            ++probe->phase;
        }
        break;
    case 2: // the key rides the cursor: the chest
        if (at.inventory->getHeldItem() == at.scenes->findItem("key", false)) {
            driver.clickItem(at.scenes, "chest");
            ++probe->phase;
        }
        break;
    case 3: // the end's box
        if (boxUp) {
            const auto* text = dynamic_cast<const Text*>(SceneManager::instance()->findObjectRecursive("FRM_msg_TEXT"));
            const std::string said = text != nullptr ? text->getText() : "";
            probe->report << "endBoxFirstLine=" << said.substr(0, said.find('\n')) << "\n";
            probe->report << "ringInBar=" << (at.inventory->findEntry("chest_ring") != nullptr) << "\n";
            probe->report << "journalLastPage=" << frameOfItem(at.scenes, "_log_max_page") << "\n";
            driver.screenshot("-end");
            driver.clickButton("SCN_adv_hud", std::getenv("QOR_STORY_STAY") != nullptr ? "FRM_msg_BUTTON_2" : "FRM_msg_BUTTON_1");
            ++probe->phase;
        }
        break;
    case 4: // gone to the main menu, or played on
        if (driver.shownMenu() != nullptr && !Game::instance()->isAdventureShown()) {
            probe->report << "after=menu\n";
            probe->phase = 20;
            driver.quitFromMenu();
        } else if (std::getenv("QOR_STORY_STAY") != nullptr && box != nullptr && !box->isVisible() && ready) {
            probe->report << "after=" << (driver.sceneShown(at.scenes, "cellar") ? "cellar" : "other") << "\n";
            probe->phase = 20;
            driver.quit();
        }
        break;
    default:
        break;
    }
}

// ---- the coins, each looking like itself ---------------------------------------------------

// Picks the courtyard's coin; in the cellar the lamp panel's "Skip" shows
// the niche's coin, which is picked, and the crate's reward box gives its
// copper coin; in the tower the picture's "Skip" opens the drawer, whose
// coin is picked. Then the four coins' slots as drawn, side by side: no two
// alike.
struct CoinLooksProbe : PhasedProbe {
    bool continued = false;
    bool seen = false; // the reward box's effect was seen playing
};

constexpr const char* kCoins[] = {"coin", "cellar_panel_gem", "crate_coin", "tower_coin"};

void probeCoinLooks(ScenarioDriver& driver, CoinLooksProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool still = Game::instance()->isAdventureShown() && driver.hudSettled() &&
                       !effects->isEffectPlaying("EffectInventoryShift", "") &&
                       !at.adventure->getGameActionManager()->isLayerBusy(0);
    auto in = [&](const char* scene, const char* left) {
        return driver.sceneShown(scenes, scene) && !driver.sceneShown(scenes, left) && still;
    };
    auto landed = [&](const char* id) { return at.inventory->findEntry(id) != nullptr && still; };
    auto shown = [&](const char* id) { return scenes->findItem(id, false)->isVisible() && still; };
    auto click = [&](const char* id) { return [&driver, scenes, id] { driver.clickItem(scenes, id); }; };
    auto skip = [&driver](const char* scene, const char* button) {
        return [&driver, scene, button] { driver.clickButton(scene, button); };
    };
    // The reward box's effect seen through: its coin is read, "Take it" pressed.
    auto rewardShown = [&] {
        const bool showing = effects->isEffectPlaying("EffectMsgBoxShowReward", "msgBoxEffect");
        probe->seen = probe->seen || showing;
        return probe->seen && !showing;
    };
    auto takeReward = [&] {
        probe->report << "rewardCoin=" << hex(readLogicalPixel(at.platform, 512, 374)) << "\n";
        driver.screenshot("-reward");
        driver.clickButton("SCN_adv_hud", "MSG_BOX_REWARD_BUTTON_1");
    };
    // The four coins in their slots, each drawn as its slot shows it.
    auto compareCoins = [&] {
        std::vector<std::vector<std::uint32_t>> looks;
        for (const char* id : kCoins) {
            const Vector2 slot = at.inventory->getItemSlotPosition(id);
            looks.push_back(readBox(at.platform, slot.x, slot.y));
        }
        std::string alike;
        for (std::size_t a = 0; a < looks.size(); ++a)
            for (std::size_t b = a + 1; b < looks.size(); ++b)
                if (clearlyDifferent(looks[a], looks[b]) < 200)
                    alike += std::string(kCoins[a]) + "/" + kCoins[b] + ",";
        probe->report << "coinsAlike=" << alike << "\n";
        driver.screenshot("-bar");
        driver.quit();
    };
    // The walk: each step waits for what it names, then acts.
    struct Step {
        const char* reached;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"courtyard", [&] { return in("courtyard", "cellar"); }, click("coin")},
        {"coin", [&] { return landed("coin"); }, click("lever")},
        {"cellar", [&] { return in("cellar", "courtyard") && boardReady("cellar_panel"); },
         skip("SCN_adv_cellar", "cellar_panel_skip")},
        {"nicheCoinShown", [&] { return shown("cellar_panel_gem"); }, click("cellar_panel_gem")},
        {"nicheCoin", [&] { return landed("cellar_panel_gem"); }, click("crate")},
        {"reward", rewardShown, takeReward},
        {"crateCoin", [&] { return landed("crate_coin"); }, click("cellar_stairs")},
        {"courtyardAgain", [&] { return in("courtyard", "cellar"); }, click("tower_door")},
        {"tower", [&] { return in("tower", "courtyard") && boardReady("tower_picture"); },
         skip("SCN_adv_tower", "tower_picture_skip")},
        {"towerCoinShown", [&] { return shown("tower_coin"); }, click("tower_coin")},
        {"towerCoin", [&] { return landed("tower_coin"); }, compareCoins},
    };
    if (probe->phase < static_cast<int>(std::size(steps)) && steps[probe->phase].ready()) {
        const Step& step = steps[probe->phase];
        step.act();
        probe->reached(step.reached);
    }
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

// The "New" marks of the sample journal's three pages.
constexpr const char* kJournalMarks[] = {"_log_0_1_new", "_log_1_1_new", "_log_2_1_new"};

void reportJournalPage(ScenarioDriver& driver, JournalBookProbe* probe, Platform_Impl* platform, pa::PASceneManager* scenes,
                       const char* name)
{
    const std::string at = std::string("journal") + name;
    probe->report << at << "Current=" << frameOfItem(scenes, "_log_current_page") << "\n"
                  << at << "Max=" << frameOfItem(scenes, "_log_max_page") << "\n"
                  << at << "Shown=" << shownPages(scenes, "_log_frame_", 3) << "\n"
                  << at << "Up=" << buttonStateOf(scenes, "_log_arrow_up") << "\n"
                  << at << "Down=" << buttonStateOf(scenes, "_log_arrow_down") << "\n"
                  << at << "NewMarks=";
    for (const char* mark : kJournalMarks)
        if (pa::PAItem* item = scenes->findItem(mark, false); item != nullptr && item->isVisible())
            probe->report << mark << ",";
    probe->report << "\n" << at << "DrawnMarks=";
    for (const char* mark : kJournalMarks)
        if (pa::PAItem* item = scenes->findItem(mark, false);
            item != nullptr && item->isVisible() && item->peekGraphicObject()->getAlpha() > 0.0f)
            probe->report << mark << ",";
    probe->report << "\n";
    for (int page = 0; page < 3; ++page)
        probe->report << at << "Logic" << page << "=" << frameOfItem(scenes, ("_log_logic_" + std::to_string(page)).c_str())
                      << "\n";
    probe->report << at << "Pixels=" << hex(areaChecksum(platform, 332.0f, 274.0f, 360.0f, 220.0f)) << "\n";
    driver.screenshot(("-" + at).c_str());
}

void probeJournalBook(ScenarioDriver& driver, JournalBookProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    Scene* menu = driver.shownMenu();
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
        driver.screenshot(("-" + at).c_str());
    };
    const bool settled = driver.hudSettled();
    if (driver.stopIfStuck(probe, 30000))
        return;
    switch (probe->phase) {
    case 0: // the menu, once everything is loaded and its actions ran: "Guide"
        if (menu != nullptr && menu->isVisible() && driver.loadingOver() && !adventure->getGameActionManager()->isLayerBusy(1)) {
            driver.clickButton("SCN_menu", "menu_guide");
            probe->reached("menu");
        }
        break;
    case 1: // the guide, refreshed as it shows: "Next"
        if (driver.sceneShown(scenes, "scene_guide") && !guideText().empty() &&
            !adventure->getGameActionManager()->isLayerBusy(1)) {
            reportGuide("First");
            driver.clickButton("SCN_guide", "sg_nextPage");
            probe->reached("guide");
        }
        break;
    case 2: // its second page: closed
        if (scenes->findItem("sg_logic", false)->getState() == 1 && !adventure->getGameActionManager()->isLayerBusy(1)) {
            reportGuide("Second");
            driver.clickButton("SCN_guide", "guide_close");
            probe->reached("guideSecond");
        }
        break;
    case 3: // the menu again: "Play"
        if (!driver.sceneShown(scenes, "scene_guide") && menu != nullptr && menu->isVisible()) {
            driver.clickButton("SCN_menu", "menu_play");
            probe->reached("guideClosed");
        }
        break;
    case 4: // the courtyard under its HUD: the HUD's journal
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && driver.sceneShown(scenes, "hud") &&
            settled &&
            !adventure->getGameActionManager()->isLayerBusy(2)) {
            driver.clickButton("SCN_adv_hud", "hud_button_journal");
            probe->reached("courtyard");
        }
        break;
    case 5: // the journal on its only written page: closed
        if (driver.sceneShown(scenes, "journal") && journalPageSettled(scenes, 0) &&
            !adventure->getGameActionManager()->isLayerBusy(2)) {
            reportJournalPage(driver, probe, platform, scenes, "Start");
            driver.clickButton("SCN_adv_journal", "_hudclose_journal");
            probe->reached("journal");
        }
        break;
    case 6: // the key
        if (!driver.sceneShown(scenes, "journal") && settled) {
            driver.clickItem(scenes, "key");
            probe->reached("journalClosed");
        }
        break;
    case 7: // the key is in its slot: the lever
        if (inventory->findEntry("key") != nullptr && settled) {
            driver.clickItem(scenes, "lever");
            probe->reached("key");
        }
        break;
    case 8: // the cellar: lift the key
        if (driver.sceneShown(scenes, "cellar") && !driver.sceneShown(scenes, "courtyard") && settled) {
            driver.clickSlot(inventory, "key");
            probe->reached("cellar");
        }
        break;
    case 9: // the key rides the cursor: the chest
        if (inventory->getHeldItem() == scenes->findItem("key", false)) {
            driver.clickItem(scenes, "chest");
            probe->reached("keyHeld");
        }
        break;
    case 10: // the chest is open: the journal
        if (!scenes->findItem("chest", false)->isLocked() && !effects->isEffectPlaying("EffectPadlockHide", "chest") &&
            settled && frameOfItem(scenes, "_log_max_page") == 2 && !adventure->getGameActionManager()->isLayerBusy(2)) {
            driver.clickButton("SCN_adv_hud", "hud_button_journal");
            probe->reached("chestOpen");
        }
        break;
    case 11: // still on the first page, two written since: "Next"
        if (driver.sceneShown(scenes, "journal") && journalPageSettled(scenes, 0) &&
            !adventure->getGameActionManager()->isLayerBusy(2)) {
            reportJournalPage(driver, probe, platform, scenes, "Reopened");
            driver.clickButton("SCN_adv_journal", "_log_arrow_down");
            probe->reached("journalAgain");
        }
        break;
    case 12: // the cellar's page: "Next"
        if (journalPageSettled(scenes, 1) && !adventure->getGameActionManager()->isLayerBusy(2)) {
            reportJournalPage(driver, probe, platform, scenes, "Cellar");
            driver.clickButton("SCN_adv_journal", "_log_arrow_down");
            probe->reached("cellarPage");
        }
        break;
    case 13: // the chest's page, the last: "Back"
        if (journalPageSettled(scenes, 2) && !adventure->getGameActionManager()->isLayerBusy(2)) {
            reportJournalPage(driver, probe, platform, scenes, "Chest");
            driver.clickButton("SCN_adv_journal", "_log_arrow_up");
            probe->reached("chestPage");
        }
        break;
    case 14: // back on the cellar's page: done
        if (journalPageSettled(scenes, 1) && !adventure->getGameActionManager()->isLayerBusy(2)) {
            reportJournalPage(driver, probe, platform, scenes, "Back");
            probe->probeQuit = true;
            driver.quit();
            probe->reached("back");
        }
        break;
    default:
        break;
    }
}

// ---- the HUD out of a message box's way, at every screen size ------------------------------

// Full screen on the desktop QOR_DESKTOP asks for: in the courtyard, the
// HUD's "Journal" and "Menu" as drawn (the drawable's pixels); the notice
// board's box: once it shows, where they are drawn now against the game
// area's bottom edge, and whether "Journal" takes the pointer where it is
// (or as near as the pointer gets); "Leave it": back where they stood, "Journal" under the pointer
// again and pressed, which opens the journal.
struct HudBoxProbe : PhasedProbe {
    bool continued = false;
    int phaseAt = 0;
    std::string placesBefore;
};

void probeHudBox(ScenarioDriver& driver, HudBoxProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 30000))
        return;
    Platform_Impl* platform = at.platform;
    EffectRegistry* effects = EffectRegistry::instance();
    SceneManager* engine = SceneManager::instance();
    GraphicObject* box = engine->findObject("FRM_msg");
    auto places = [&] {
        std::string text;
        for (const char* id : kHudButtons)
            appendWord(text, printed(screenRectOf(platform, engine->findObject(id))));
        return text;
    };
    // 1 for each button drawn wholly below the game area's bottom edge.
    auto belowTheArea = [&] {
        float sx = 1.0f, sy = 1.0f;
        platform->logicalToScreenScale(&sx, &sy);
        int mx = 0, my = 0;
        platform->letterboxMargin(&mx, &my);
        const int bottom = my + static_cast<int>(std::lround(768.0f * sy));
        std::string text;
        for (const char* id : kHudButtons)
            text += screenRectOf(platform, engine->findObject(id)).top >= bottom ? "1" : "0";
        return text;
    };
    auto pointAt = [&](const char* id) {
        const GraphicObject* button = engine->findObject(id);
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, button->getX(), button->getY());
    };
    const int since = probe->renders - probe->phaseAt;
    auto next = [&](const char* name) {
        probe->reached(name);
        probe->phaseAt = probe->renders;
    };
    const bool idle = driver.hudSettled() && !at.adventure->getGameActionManager()->isLayerBusy(2);
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard") && idle && box != nullptr) {
            probe->placesBefore = places();
            probe->report << "placesBefore=" << probe->placesBefore << "\nbelowBefore=" << belowTheArea() << "\n";
            driver.clickItem(at.scenes, "notice_board");
            next("courtyard");
        }
        break;
    case 1: // the box shown and listening: the pointer where "Journal" stood
        if (box->isVisible() && box->getAlpha() >= 1.0f && !effects->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect") &&
            at.adventure->getGameActionManager()->isLayerBusy(2)) {
            probe->report << "placesWithBox=" << places() << "\nbelowWithBox=" << belowTheArea() << "\n";
            // Where "Journal" is now, as near as the pointer gets.
            const GraphicObject* journal = engine->findObject("hud_button_journal");
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, journal->getX(),
                                       std::min(journal->getY(), 767.0f));
            driver.screenshot("-box");
            next("box");
        }
        break;
    case 2: // three renders on: "Journal" took no hover; "Leave it"
        if (since >= 3) {
            probe->report << "journalHoverWithBox=" << (buttonStateOf(at.scenes, "hud_button_journal") == gui::Button::STATE_HOVER)
                          << "\n";
            driver.clickButton("SCN_adv_hud", "FRM_msg_BUTTON_2");
            next("hovered");
        }
        break;
    case 3: // the box gone, the HUD back: the pointer onto "Journal"
        if (!box->isVisible() && !effects->isEffectPlaying("EffectMsgBoxHide", "msgBoxEffect") && idle) {
            probe->report << "placesAfter=" << places() << "\nbelowAfter=" << belowTheArea() << "\n"
                          << "placesBack=" << (places() == probe->placesBefore) << "\n";
            pointAt("hud_button_journal");
            next("boxGone");
        }
        break;
    case 4:
        if (since >= 3) {
            probe->report << "journalHoverAfter=" << (buttonStateOf(at.scenes, "hud_button_journal") == gui::Button::STATE_HOVER)
                          << "\n";
            driver.clickButton("SCN_adv_hud", "hud_button_journal");
            next("hoveredAfter");
        }
        break;
    case 5:
        if (driver.sceneShown(at.scenes, "journal")) {
            probe->report << "journalOpened=1\n";
            driver.screenshot("-journal");
            driver.quit();
            next("journal");
        }
        break;
    default:
        break;
    }
}

// ---- every scene's hints answer -------------------------------------------------------------

// A new game (the hint's recharge made short by the test) walks every
// adventure scene and asks each for a hint, where things are left to do and
// once they are done: the hint button, then "Where?", each once the box
// before has gone and the button is charged again. Each ask reports what
// answered: the black box's words, or "disabled" when the button showed
// it had nothing (its ready glow out), or "nothing".
struct HintsEverywhereProbe : PhasedProbe {
    bool continued = false;
    int asking = 0;        // 0 and 2 to press the hint button or "Where?", 1 and 3 pressed
    int askedAt = 0;       // the render of the press
    std::string answer;    // what the press brought
    std::size_t picked = 0;
    int dragStep = 0;
};

constexpr const char* kCellarPicks[] = {"bottle", "mouse", "pear"};
constexpr const char* kTowerHintPicks[] = {"book", "card_shred_1", "card_shred_2", "card_shred_3"};

// Whether the box's words, as laid out, stand inside the box right of the
// sound wave's brazier (logical units); in the boiler room, whether the box
// covers the panel's words.
void reportBoxFit(std::ostringstream& report, const char* label, const GraphicObject* box, Text* text)
{
    SceneManager* engine = SceneManager::instance();
    float width = 0.0f, height = 0.0f;
    if (text->getWrap() && text->getFont() != nullptr)
        text->getFont()->getWrappedTextSize(text->getText(), text->getWidth(), &width, &height);
    else
        width = text->getTextWidth(true), height = text->getTextHeight();
    const Vector2 at = text->localToWorld(text->getX(), text->getY());
    const Vector2 boxAt = box->localToWorld(box->getX(), box->getY());
    float left = boxAt.x - box->getWidth() / 2.0f;
    if (const GraphicObject* wave = engine->findObjectRecursive("hud_soundwave"))
        left = std::max(left, wave->getX() + wave->getWidth() / 2.0f);
    const bool fits = at.x - width / 2.0f >= left && at.x + width / 2.0f <= boxAt.x + box->getWidth() / 2.0f &&
                      height <= box->getHeight();
    report << label << "Fits=" << fits << "\n";
    if (std::string(label).rfind("boiler", 0) == 0) {
        Platform_Impl* platform = Platform_Impl::instance();
        const ScreenRect boxRect = screenRectOf(platform, box);
        bool covers = false;
        for (const char* id : {"boiler_title", "boiler_hint"})
            if (const GraphicObject* words = engine->findObjectRecursive(id); words != nullptr && words->isVisible())
                covers = covers || boxRect.intersects(screenRectOf(platform, words));
        report << label << "CoversPanel=" << covers << "\n";
    }
}

void probeHintsEverywhere(ScenarioDriver& driver, HintsEverywhereProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 60000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    pa::PAInventory* inventory = at.inventory;
    pa::PAHintManager* hints = at.adventure->getHintManager();
    EffectRegistry* effects = EffectRegistry::instance();
    SceneManager* engine = SceneManager::instance();
    GraphicObject* box = engine->findObjectRecursive("HUD_BLK_BOX");
    auto* boxText = dynamic_cast<Text*>(engine->findObjectRecursive("HUD_BLK_BOX_TEXT"));
    auto* ready = dynamic_cast<ParticleEmitter*>(engine->findObjectRecursive("hud_PAR_hint_ready"));
    const bool settled = Game::instance()->isAdventureShown() && driver.hudSettled() &&
                         at.adventure->getGameActionManager()->queuedCount() == 0 &&
                         !effects->isEffectPlaying("EffectInventoryShift", "");
    const bool boxGone = box != nullptr && !box->isVisible() && engine->findObjectRecursive("EffectHintShowPrefix_hud_PAR_hint") == nullptr &&
                         !effects->isEffectPlaying("EffectShowMeWhereToUse", "");
    auto shown = [&](const char* id) {
        return driver.sceneShown(scenes, id) && scenes->getScene(id)->getEngineScene()->isEnabled();
    };
    auto only = [&](const char* id) {
        for (const char* other : {"courtyard", "cellar", "tower", "boiler"})
            if (std::string(other) != id && driver.sceneShown(scenes, other))
                return false;
        return shown(id);
    };
    auto landed = [&](const char* id) { // in its slot, or its group's
        const pa::PAItem* item = scenes->findItem(id, false);
        const std::string& group = item != nullptr ? item->getGroupItemIdString() : std::string();
        return (inventory->findEntry(id) != nullptr || (!group.empty() && inventory->findEntry(group) != nullptr)) &&
               !inventory->isLandingExpected(id);
    };
    // Both buttons asked in turn, each once the box before has gone (the
    // hint button once it is charged); true once both have answered.
    auto ask = [&](const char* label) {
        switch (probe->asking) {
        case 0:
        case 2:
            if (!settled || !boxGone || (probe->asking == 0 && !hints->isRecharged()))
                return false;
            driver.clickButton("SCN_adv_hud", probe->asking == 0 ? "hud_hint_btn" : "hud_show_where");
            probe->askedAt = probe->renders;
            ++probe->asking;
            return false;
        default: // pressed: the box's words once it shows, else, two seconds of frames on, the button's look
            if (box != nullptr && box->isVisible() && boxText != nullptr && boxText->getText()[0] != '\0') {
                probe->answer = boxText->getText();
                reportBoxFit(probe->report, label, box, boxText);
            } else if (probe->renders - probe->askedAt > 120)
                probe->answer = ready != nullptr && !ready->isEmitting() ? "disabled" : "nothing";
            else
                return false;
            probe->report << label << (probe->asking == 1 ? "Hint=" : "Where=") << probe->answer << "\n";
            driver.screenshot((std::string("-") + label + (probe->asking == 1 ? "Hint" : "Where")).c_str());
            probe->asking = (probe->asking + 1) % 4;
            return probe->asking == 0;
        }
    };
    auto* picture = dynamic_cast<gui::TileSwapObject*>(engine->findObjectRecursive("tower_picture"));
    switch (probe->phase) {
    case 0: // the courtyard, everything to do
        if (only("courtyard") && ask("courtyard"))
            probe->reached("courtyardAsked");
        break;
    case 1:
        if (settled) {
            driver.clickItem(scenes, "tower_door");
            probe->reached("toTower");
        }
        break;
    case 2: // the tower, everything to do
        if (only("tower") && picture != nullptr && picture->isInitialized() && ask("tower"))
            probe->reached("towerAsked");
        break;
    case 3: // the picture skipped: the drawer's coin
        if (settled && boxGone) {
            driver.clickButton("SCN_adv_tower", "tower_picture_skip");
            probe->reached("skip");
        }
        break;
    case 4:
        if (settled && scenes->findItem("tower_coin", false)->isVisible()) {
            driver.clickItem(scenes, "tower_coin");
            probe->reached("coin");
        }
        break;
    case 5: // the slider to the right: the feather
        if (probe->dragStep == 0 && !(settled && landed("tower_coin")))
            break;
        if (driver.dragSlider(dynamic_cast<gui::SliderBar*>(engine->findObjectRecursive("tower_turn")), 1.0f,
                              probe->dragStep++))
            probe->reached("slid");
        break;
    case 6:
        if (settled && scenes->findItem("feather", false)->isVisible()) {
            driver.clickItem(scenes, "feather");
            probe->reached("feather");
        }
        break;
    case 7: // the book and the card's pieces, each once the one before has landed (the third
            // goes on into the card's frame)
        if (probe->picked == std::size(kTowerHintPicks)) {
            probe->picked = 0;
            probe->reached("towerPicked");
            break;
        }
        if (!settled || (probe->picked == 0 && !landed("feather")) ||
            (probe->picked > 0 && !landed(kTowerHintPicks[probe->picked - 1])))
            break;
        driver.clickItem(scenes, kTowerHintPicks[probe->picked++]);
        break;
    case 8: { // the mended card: its frame closed
        pa::PAItem* close = scenes->findItem("_hudclose_combine_card", false);
        if (settled && driver.sceneShown(scenes, "combine_card") && close != nullptr && close->isVisible() && close->isEnabled() &&
            ask("card")) {
            driver.clickObjectOf(scenes, "_hudclose_combine_card");
            probe->reached("mended");
        }
        break;
    }
    case 9: // the tower done
        if (!driver.sceneShown(scenes, "combine_card") && landed("engine_card") && only("tower") && ask("towerDone"))
            probe->reached("towerDoneAsked");
        break;
    case 10: // the engine's close-up, the card in the bar
        if (settled) {
            driver.clickItem(scenes, "engine");
            probe->reached("toEngine");
        }
        break;
    case 11:
        if (shown("closeup_engine") && !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp") && ask("engine")) {
            driver.clickObjectOf(scenes, "_hudclose_closeup_engine");
            probe->reached("engineAsked");
        }
        break;
    case 12:
        if (settled && !driver.sceneShown(scenes, "closeup_engine") && boxGone) {
            driver.clickItem(scenes, "tower_stairs");
            probe->reached("down");
        }
        break;
    case 13:
        if (only("courtyard") && settled) {
            driver.clickItem(scenes, "boiler_door");
            probe->reached("toBoiler");
        }
        break;
    case 14: // the boiler room, its pipe to lay
        if (only("boiler") && ask("boiler"))
            probe->reached("boilerAsked");
        break;
    case 15:
        if (settled && boxGone) {
            driver.clickButton("SCN_adv_boiler", "boiler_skip");
            probe->reached("boilerSkip");
        }
        break;
    case 16: // the steam up
        if (scenes->findItem("boiler_steam", false)->getState() == 1 && ask("boilerDone"))
            probe->reached("boilerDoneAsked");
        break;
    case 17:
        if (settled) {
            driver.clickButton("SCN_adv_boiler", "boiler_back");
            probe->reached("back");
        }
        break;
    case 18: // the courtyard again: the key, then down the lever
        if (only("courtyard") && settled) {
            driver.clickItem(scenes, "key");
            probe->reached("courtyardAgain");
        }
        break;
    case 19:
        if (settled && landed("key")) {
            driver.clickItem(scenes, "lever");
            probe->reached("key");
        }
        break;
    case 20: // the cellar, its things to pick
        if (only("cellar") && ask("cellar"))
            probe->reached("cellarAsked");
        break;
    case 21:
        if (!settled || (probe->picked > 0 && !landed(kCellarPicks[probe->picked - 1])))
            break;
        if (probe->picked == std::size(kCellarPicks)) {
            probe->reached("cellarPicked");
            break;
        }
        driver.clickItem(scenes, kCellarPicks[probe->picked++]);
        break;
    case 22: // the cellar with nothing left to pick, the ring and the chest still to do
        if (only("cellar") && ask("cellarDone"))
            probe->reached("cellarDoneAsked");
        break;
    case 23: // the stone ring's close-up
        if (settled && boxGone) {
            driver.clickItem(scenes, "cellar_ring");
            probe->reached("toRing");
        }
        break;
    case 24:
        if (shown("cellar_ring") && !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp") && ask("ring")) {
            driver.clickButton("SCN_adv_cellar_ring", "cellar_ring_skip");
            probe->reached("ringAsked");
        }
        break;
    case 25: // the ring solved: its letter, then nothing but the way out
        if (scenes->findItem("cellar_ring_done", false)->getState() == 1 && settled && ask("ringSolved"))
            probe->reached("ringSolvedAsked");
        break;
    case 26:
        if (settled && boxGone) {
            driver.clickItem(scenes, "cellar_letter");
            probe->reached("letter");
        }
        break;
    case 27:
        if (settled && landed("cellar_letter") && ask("ringDone")) {
            probe->reached("ringDoneAsked");
            driver.quit();
        }
        break;
    default:
        break;
    }
}

// ---- the journal's "New" marks, read and killed ------------------------------------------------

// A player's game in four runs, the first two killed once the journal pass
// their last step asked for is on disk. Without a mode: the amulet's pieces
// and the key; the journal in the courtyard; down the lever; the journal in
// the cellar, "Next" to the cellar's page, closed; killed. "after-kill":
// the journal again, "Back" to the courtyard's page, closed there; the key
// opens the chest and the story's end is answered "Play on"; killed.
// "end-kill": the journal, open where it was left, "Next" twice to the
// chest's page, closed; quit (a full save). "after-quit": the journal,
// "Back" twice to the courtyard's page, closed; quit. Each look at a page reports it as "<name>=<page open>:<marks
// drawn>" and "<name>Ink=<pixels>", the pixels of the frame where the marks
// stand that stand off the sheet.
struct JournalMarksProbe : PhasedProbe {
    bool continued = false;
    std::string mode;
    std::size_t picked = 0;
    std::uint64_t passesBefore = 0; // journals built when the step that asks for one was taken
};

constexpr const char* kJournalPicks[] = {"amulet_piece_1", "amulet_piece_2", "amulet_piece_3", "key"};

void probeJournalMarks(ScenarioDriver& driver, JournalMarksProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    pa::PASavingManager* saving = at.adventure->getSavingManager();
    EffectRegistry* effects = EffectRegistry::instance();
    const bool idle = Game::instance()->isAdventureShown() && driver.hudSettled() &&
                      at.adventure->getGameActionManager()->queuedCount() == 0 &&
                      !at.adventure->getGameActionManager()->isLayerBusy(0) &&
                      !effects->isEffectPlaying("EffectPickItem", "PickItem") &&
                      !effects->isEffectPlaying("EffectInventoryShift", "");
    const bool journalShown = driver.sceneShown(scenes, "journal");
    const int current = frameOfItem(scenes, "_log_current_page");
    const bool pageSettled = journalShown && journalPageSettled(scenes, current) && idle;
    auto look = [&](const char* name) {
        probe->report << name << "=" << current << ":";
        for (const char* id : kJournalMarks) {
            pa::PAItem* mark = scenes->findItem(id, false);
            const GraphicObject* drawn = mark != nullptr ? mark->peekGraphicObject() : nullptr;
            if (drawn != nullptr && mark->isVisible() && drawn->isVisible() && drawn->getAlpha() > 0.0f)
                probe->report << id << ",";
        }
        probe->report << "\n" << name << "Pages=";
        for (int page = 0; page <= 2; ++page) {
            const GraphicObject* text = itemObject(scenes, ("_log_frame_" + std::to_string(page)).c_str());
            if (text != nullptr && text->isVisible() && text->getAlpha() > 0.0f)
                probe->report << page << ",";
        }
        // Every mark stands at one place of the sheet: what the frame shows there.
        const GraphicObject* place = nullptr;
        for (const char* id : kJournalMarks)
            if (place == nullptr)
                place = itemObject(scenes, id);
        const Rect area = place != nullptr ? worldBounds(*place) : Rect{};
        probe->report << "\n" << name << "Ink=" << inkIn(at.platform, area, area.left - 6.0f).pixels << "\n";
        driver.screenshot((std::string("-") + name).c_str());
    };
    auto close = [&] {
        probe->passesBefore = saving->getJournalsBuilt();
        driver.clickButton("SCN_adv_journal", "_hudclose_journal");
    };
    // Killed once a pass asked for after the last step is on disk.
    auto killOncePassed = [&] {
        if (!idle || journalShown || !saving->isUpToDate() || saving->getJournalsBuilt() <= probe->passesBefore)
            return;
        saving->waitForJournals(saving->getJournalsBuilt());
        probe->report << "killed=1\n";
        std::cout << probe->report.str() << std::flush;
        std::raise(SIGKILL);
    };
    const GraphicObject* box = SceneManager::instance()->findObject("FRM_msg");
    const bool boxUp = box != nullptr && box->isVisible() && box->getAlpha() >= 1.0f &&
                       !effects->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect");
    if (probe->mode == "after-kill" && probe->phase < 20)
        probe->phase = 20;
    if (probe->mode == "end-kill" && probe->phase < 40)
        probe->phase = 40;
    if (probe->mode == "after-quit" && probe->phase < 60)
        probe->phase = 60;
    switch (probe->phase) {
    case 0: // the courtyard: the amulet's pieces and the key, each once the one before has landed
        if (!idle || !driver.sceneShown(scenes, "courtyard") || objectiveCount() < 2)
            break;
        if (probe->picked > 0 && at.inventory->isLandingExpected(kJournalPicks[probe->picked - 1]))
            break;
        if (probe->picked < std::size(kJournalPicks)) {
            driver.clickItem(scenes, kJournalPicks[probe->picked++]);
        } else if (at.inventory->findEntry("key") != nullptr) {
            driver.clickButton("SCN_adv_hud", "hud_button_journal");
            probe->reached("picked");
        }
        break;
    case 1:
        if (pageSettled) {
            look("courtyardJournal");
            close();
            probe->reached("courtyardJournal");
        }
        break;
    case 2:
        if (idle && !journalShown) {
            driver.clickItem(scenes, "lever");
            probe->reached("closed");
        }
        break;
    case 3:
        if (idle && driver.sceneShown(scenes, "cellar") && !driver.sceneShown(scenes, "courtyard") && objectiveCount() == 3) {
            driver.clickButton("SCN_adv_hud", "hud_button_journal");
            probe->reached("cellar");
        }
        break;
    case 4:
        if (pageSettled) {
            look("cellarOpened");
            driver.clickButton("SCN_adv_journal", "_log_arrow_down");
            probe->reached("cellarOpened");
        }
        break;
    case 5:
        if (pageSettled && current == 1) {
            look("cellarPage");
            close();
            probe->reached("cellarPage");
        }
        break;
    case 6:
        killOncePassed();
        break;
    case 20: // after the kill: the journal
        if (idle && driver.sceneShown(scenes, "cellar")) {
            driver.clickButton("SCN_adv_hud", "hud_button_journal");
            probe->reached("continued");
        }
        break;
    case 21:
        if (pageSettled) {
            look("afterKill");
            driver.clickButton("SCN_adv_journal", "_log_arrow_up");
            probe->reached("afterKill");
        }
        break;
    case 22: // closed on the courtyard's page, where the next run opens it
        if (pageSettled && current == 0) {
            look("courtyardAfterKill");
            close();
            probe->reached("courtyardAfterKill");
        }
        break;
    case 23: // the key from its slot onto the chest
        if (idle && !journalShown) {
            driver.clickSlot(at.inventory, "key");
            probe->reached("closedAfterKill");
        }
        break;
    case 24:
        if (at.inventory->getHeldItem() == scenes->findItem("key", false)) {
            driver.clickItem(scenes, "chest");
            probe->reached("keyHeld");
        }
        break;
    case 25: // the story's end: "Play on"
        if (boxUp) {
            probe->passesBefore = saving->getJournalsBuilt();
            driver.clickButton("SCN_adv_hud", "FRM_msg_BUTTON_2");
            probe->reached("storyEnd");
        }
        break;
    case 26:
        if (box != nullptr && !box->isVisible())
            killOncePassed();
        break;
    case 40: // after the second kill: the journal, "Next" twice to the chest's page
        if (idle && driver.sceneShown(scenes, "cellar")) {
            driver.clickButton("SCN_adv_hud", "hud_button_journal");
            probe->reached("continuedAtTheEnd");
        }
        break;
    case 41:
        if (pageSettled) {
            look("endKill");
            driver.clickButton("SCN_adv_journal", "_log_arrow_down");
            probe->reached("endKill");
        }
        break;
    case 42: // a journal opened on the wrong page is at the chest's already: reported, not stuck
        if (pageSettled && current >= 1) {
            if (current == 1)
                driver.clickButton("SCN_adv_journal", "_log_arrow_down");
            probe->reached("cellarAtTheEnd");
        }
        break;
    case 43:
        if (pageSettled && current == 2) {
            look("chestPage");
            close();
            probe->reached("chestPage");
        }
        break;
    case 44:
        if (idle && !journalShown) {
            driver.quit();
            probe->reached("closedAtTheEnd");
        }
        break;
    case 60: // continued after the quit: the journal, "Back" twice to the courtyard's page
        if (idle && driver.sceneShown(scenes, "cellar")) {
            driver.clickButton("SCN_adv_hud", "hud_button_journal");
            probe->reached("continuedAfterQuit");
        }
        break;
    case 61:
        if (pageSettled) {
            look("afterQuit");
            driver.clickButton("SCN_adv_journal", "_log_arrow_up");
            probe->reached("afterQuit");
        }
        break;
    case 62:
        if (pageSettled && current == 1) {
            driver.clickButton("SCN_adv_journal", "_log_arrow_up");
            probe->reached("cellarAfterQuit");
        }
        break;
    case 63:
        if (pageSettled && current == 0) {
            look("courtyardAfterQuit");
            close();
            probe->reached("courtyardAfterQuit");
        }
        break;
    case 64:
        if (idle && !journalShown) {
            driver.quit();
            probe->reached("closedAfterQuit");
        }
        break;
    default:
        break;
    }
}

// ---- the black box never holds the story back --------------------------------------------

// A new player picks the key and the coin and presses "Where?": the black box
// tells something and must leave by itself; once the hint is back, "Where?"
// again and with the box up the lever is pulled: the cellar must strike
// "Find the cellar". There "Where?" names the key and points at the chest,
// and leaves by itself. "Where?" again, out to the menu under the box and
// "Play" back; "Where?" once more, and with the box up the key opens the
// chest: "Open the chest" is struck and the journal gets its page.
struct WhereStoryProbe : PhasedProbe {
    bool continued = false;
    int phaseAt = 0;
};

bool blackBoxUp()
{
    const GraphicObject* box = SceneManager::instance()->findObjectRecursive("HUD_BLK_BOX");
    return box != nullptr && box->isVisible() && (box->getColor() >> 24) == 0xFF;
}

std::string blackBoxText()
{
    auto* text = dynamic_cast<Text*>(SceneManager::instance()->findObjectRecursive("HUD_BLK_BOX_TEXT"));
    return text != nullptr ? text->getText() : "";
}

// Whether the objective of that text key is on the list, and struck through.
std::string objectiveState(const char* textKey)
{
    pa::PAObjectiveList* list = pa::PAManager::peekInstance()->getObjectiveLists()->getList("OBJ_journal");
    if (list != nullptr)
        for (const pa::PAObjectiveList::Objective& objective : list->getObjectives())
            if (objective.mTextKey == textKey)
                return objective.mComplete ? "struck" : "open";
    return "missing";
}

// The box's runs still going: a box left up, or a loop that never ends.
std::string blackBoxRuns()
{
    std::string runs;
    for (const char* run : {"EffectShowMeWhereToUse", "EffectHintShowText"})
        if (ActionManager::instance()->hasCategory(run))
            appendWord(runs, run);
    return runs;
}

void probeWhereStory(ScenarioDriver& driver, WhereStoryProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 20000))
        return;
    const bool settled = driver.hudSettled();
    const int since = probe->renders - probe->phaseAt;
    auto next = [&](const char* name) {
        probe->reached(name);
        probe->phaseAt = probe->renders;
    };
    auto worldOf = [](const GraphicObject* o) { return o->localToWorld(o->getX(), o->getY()); };
    constexpr int kBoxLimit = 1500; // a box past its 3 s plus fades is far gone by then
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard") && settled &&
            at.adventure->getHintManager()->isRecharged()) {
            driver.clickItem(at.scenes, "key");
            next("courtyard");
        }
        break;
    case 1:
        if (at.inventory->findEntry("key") != nullptr && settled) {
            driver.clickItem(at.scenes, "coin");
            next("key");
        }
        break;
    case 2:
        if (at.inventory->findEntry("coin") != nullptr && settled) {
            driver.clickButton("SCN_adv_hud", "hud_show_where");
            next("coin");
        }
        break;
    case 3: // the box is up
        if (blackBoxUp()) {
            probe->report << "courtyardBoxText=" << blackBoxText() << "\n";
            next("courtyardBox");
        }
        break;
    case 4: // it leaves by itself, and nothing of it runs on
        if (!blackBoxUp() && blackBoxRuns().empty()) {
            probe->report << "courtyardBoxLeft=1\n";
            next("courtyardBoxLeft");
        } else if (since > kBoxLimit) {
            probe->report << "courtyardBoxLeft=0\ncourtyardRunsLeft=" << blackBoxRuns() << "\n";
            driver.screenshot("-courtyardBoxLeft");
            next("courtyardBoxLeft");
        }
        break;
    case 5: // a hint again once there is one: "Where?"
        if (at.adventure->getHintManager()->isRecharged() || since > 3 * kBoxLimit) {
            driver.clickButton("SCN_adv_hud", "hud_show_where");
            next("recharged");
        }
        break;
    case 6: // the box is up: the lever
        if (blackBoxUp() || since > kBoxLimit) {
            probe->report << "boxUpAtLever=" << blackBoxUp() << "\n";
            driver.clickItem(at.scenes, "lever");
            next("lever");
        }
        break;
    case 7: // the cellar, the lever's rule and the cellar's run
        if (driver.sceneShown(at.scenes, "cellar") && !driver.sceneShown(at.scenes, "courtyard") && settled &&
            !at.adventure->getGameActionManager()->isLayerBusy(2)) {
            probe->report << "cellarObjective=" << objectiveState("TXT_objective_cellar") << "\n";
            probe->report << "chestObjective=" << objectiveState("TXT_objective_chest") << "\n";
            probe->report << "boxAfterLeaving=" << blackBoxUp() << "\n";
            driver.clickButton("SCN_adv_hud", "hud_show_where");
            next("cellar");
        } else if (since > kBoxLimit) {
            probe->report << "cellarObjective=" << objectiveState("TXT_objective_cellar") << "\n";
            probe->report << "cellarSceneShown=" << driver.sceneShown(at.scenes, "cellar") << "\n";
            probe->report << "layerBusy=" << at.adventure->getGameActionManager()->isLayerBusy(2) << "\n";
            probe->report << "runsAtCellar=" << blackBoxRuns() << "\n";
            driver.quit();
            probe->probeQuit = true;
            next("stuckBeforeCellar");
        }
        break;
    case 8: { // the key's place: its particle lands on the chest
        const GraphicObject* toPlace = SceneManager::instance()->findObjectRecursive("hintEffectShowMeWhereToUse_place");
        const GraphicObject* chest = at.scenes->findItem("chest", false)->peekGraphicObject();
        const bool landed = toPlace != nullptr &&
                            std::fabs(toPlace->getX() - worldOf(chest).x) < 1.0f &&
                            std::fabs(toPlace->getY() - worldOf(chest).y) < 1.0f;
        if ((blackBoxUp() && landed) || since > kBoxLimit) {
            probe->report << "cellarBoxText=" << (blackBoxUp() ? blackBoxText() : "<none>") << "\n";
            probe->report << "whereToChest=" << landed << "\n";
            driver.screenshot("-cellarBox");
            next("cellarBox");
        }
        break;
    }
    case 9: // it leaves by itself, and nothing of it runs on
        if (!blackBoxUp() && blackBoxRuns().empty()) {
            probe->report << "cellarBoxLeft=1\n";
            driver.clickButton("SCN_adv_hud", "hud_show_where"); // again
            next("cellarBoxLeft");
        } else if (since > kBoxLimit) {
            probe->report << "cellarBoxLeft=0\nrunsLeft=" << blackBoxRuns() << "\n";
            driver.clickButton("SCN_adv_hud", "hud_show_where");
            next("cellarBoxLeft");
        }
        break;
    case 10: // up again: out to the main menu under it
        if (blackBoxUp() || since > kBoxLimit) {
            probe->report << "boxUpAtMenu=" << blackBoxUp() << "\n";
            driver.leaveForMenu();
            next("boxAgain");
        }
        break;
    case 11: // the menu, where no box follows: "Play" again
        if (driver.backInMenu() && !at.adventure->getGameActionManager()->isLayerBusy(1)) {
            const GraphicObject* box = SceneManager::instance()->findObjectRecursive("HUD_BLK_BOX");
            probe->report << "boxInMenu=" << (box != nullptr && box->isVisible()) << "\n";
            probe->report << "runsInMenu=" << blackBoxRuns() << "\n";
            probe->continued = false;
            next("menu");
        }
        break;
    case 12: // the game continued in the cellar, without the box: "Where?"
        if (Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "cellar") && settled &&
            !at.adventure->getGameActionManager()->isLayerBusy(2)) {
            const GraphicObject* box = SceneManager::instance()->findObjectRecursive("HUD_BLK_BOX");
            probe->report << "boxAfterContinue=" << (box != nullptr && box->isVisible()) << "\n";
            driver.clickButton("SCN_adv_hud", "hud_show_where");
            next("continued");
        }
        break;
    case 13: // up again, or not: the key from its slot
        if (blackBoxUp() || since > kBoxLimit) {
            probe->report << "chestBoxUp=" << blackBoxUp() << "\n";
            driver.clickSlot(at.inventory, "key");
            next("chestBox");
        }
        break;
    case 14: // the key rides the cursor: the chest
        if (at.inventory->getHeldItem() == at.scenes->findItem("key", false)) {
            probe->report << "boxUpAtChest=" << blackBoxUp() << "\n";
            driver.clickItem(at.scenes, "chest");
            next("keyHeld");
        } else if (since > kBoxLimit) {
            probe->report << "keyNotHeld=1\n";
            next("keyHeld");
        }
        break;
    case 15: // the chest opened: its objective and the journal's page
        if ((!at.scenes->findItem("chest", false)->isLocked() && settled &&
             !at.adventure->getGameActionManager()->isLayerBusy(2) &&
             !EffectRegistry::instance()->isEffectPlaying("EffectPadlockUseItem", "chest")) ||
            since > kBoxLimit) {
            probe->report << "chestLocked=" << at.scenes->findItem("chest", false)->isLocked() << "\n";
            probe->report << "chestObjectiveAfter=" << objectiveState("TXT_objective_chest") << "\n";
            probe->report << "journalMaxPage=" << frameOfItem(at.scenes, "_log_max_page") << "\n";
            probe->report << "runsAtEnd=" << blackBoxRuns() << "\n";
            driver.screenshot("-chest");
            probe->probeQuit = true;
            driver.quit();
            next("chest");
        }
        break;
    default:
        break;
    }
}

// ---- a tooltip goes with what it names ----------------------------------------------------------

// The pointer rests on the courtyard's lever until its tooltip shows, and
// pulls it there: while the courtyard fades to black the tooltip goes,
// though the courtyard is left only in the dark. In the cellar the key opens
// the chest (the amulet restored before), and the pointer rests on the
// HUD's "Journal" until its tooltip shows; the story's end then comes as a
// message box the HUD makes way for, sliding or fading the button from
// under the resting pointer: its tooltip goes too. Game time moves by the
// loop's waits alone (see StillClock): each step is looked at.
struct TooltipAwayProbe : PhasedProbe {
    StillClock clock;
    bool continued = false;
    std::size_t picked = 0;
    Vector2 pointer;
};

void probeTooltipAway(ScenarioDriver& driver, TooltipAwayProbe* probe)
{
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::TooltipManager* tooltips = at.adventure->getTooltipManager();
    EffectRegistry* effects = EffectRegistry::instance();
    const bool ready = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "hud") && driver.hudSettled() &&
                       !at.adventure->getGameActionManager()->isLayerBusy(0) &&
                       !effects->isEffectPlaying("EffectPickItem", "PickItem");
    const bool tooltipSettled = tooltipStill();
    const GraphicObject* box = SceneManager::instance()->findObject("FRM_msg");
    const bool boxShown = box != nullptr && box->isVisible() && box->getAlpha() > 0.0f;
    // Rests the pointer on an item's object, where the player sees it.
    auto restOn = [&](const char* id) {
        const GraphicObject* object = itemObject(at.scenes, id);
        if (object == nullptr)
            return false;
        probe->pointer = object->localToWorld(object->getX(), object->getY());
        at.platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, probe->pointer.x, probe->pointer.y);
        return true;
    };
    switch (probe->phase) {
    case 0: // the amulet's pieces, then the key
        if (!ready || objectiveCount() < 2)
            break;
        if (probe->picked < std::size(kAmuletPieces)) {
            driver.clickItem(at.scenes, kAmuletPieces[probe->picked++]);
        } else if (at.inventory->findEntry("key") != nullptr && restOn("lever")) {
            probe->reached("picked");
        }
        break;
    case 1: // the lever's tooltip up: pulled where the pointer rests
        if (tooltips->getCurrentTooltipId() == "TXT_item_lever" && tooltipSettled) {
            probe->report << "leverTooltip=" << tooltips->getCurrentTooltipId() << "\n";
            driver.click(probe->pointer.x, probe->pointer.y);
            probe->reached("lever");
        }
        break;
    case 2: { // half way to black, the courtyard still there
        const GraphicObject* overlay = itemObject(at.scenes, "_black_fade");
        if (overlay != nullptr && overlay->isVisible() && overlay->getAlpha() >= 0.5f &&
            driver.sceneShown(at.scenes, "courtyard")) {
            probe->report << "tooltipInFade=" << tooltips->getCurrentTooltipId() << "\n";
            probe->reached("fade");
        }
        break;
    }
    case 3: // the cellar: the key from its slot
        if (ready && driver.sceneShown(at.scenes, "cellar") && !driver.sceneShown(at.scenes, "courtyard") &&
            objectiveCount() == 3) {
            driver.clickSlot(at.inventory, "key");
            ++probe->phase;
        }
        break;
    case 4: // the key rides the cursor: the chest
        if (at.inventory->getHeldItem() == at.scenes->findItem("key", false)) {
            driver.clickItem(at.scenes, "chest");
            ++probe->phase;
        }
        break;
    case 5: // the chest open: the pointer onto "Journal"
        if (!at.scenes->findItem("chest", false)->isLocked() && !at.inventory->hasHeldItem() && restOn("hud_button_journal"))
            probe->reached("chest");
        break;
    case 6: // its tooltip up, before the story's end comes
        if (tooltips->getCurrentTooltipId() == "TXT_item_hud_journal" && tooltipSettled) {
            probe->report << "journalTooltip=" << tooltips->getCurrentTooltipId() << "\n";
            probe->report << "boxBeforeJournalTooltip=" << boxShown << "\n";
            probe->reached("journal");
        }
        break;
    case 7: // the end's box up whole and the tooltip settled
        if (boxShown && box->getAlpha() >= 1.0f && !effects->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect") &&
            tooltipSettled) {
            bool journalUnder = false;
            for (pa::PAItem* item : at.adventure->findItemsAt(probe->pointer.x, probe->pointer.y))
                journalUnder = journalUnder || (item->getIdString() == "hud_button_journal" &&
                                                item->peekGraphicObject()->getAlpha() > 0.0f);
            probe->report << "journalUnderPointerWithBox=" << journalUnder << "\n";
            probe->report << "tooltipWithBox=" << tooltips->getCurrentTooltipId() << "\n";
            probe->report << "tooltipDrawnWithBox=" << tooltipDrawn(tooltips) << "\n";
            driver.screenshot("-box");
            probe->probeQuit = true;
            driver.quit();
            probe->reached("box");
        }
        break;
    default:
        break;
    }
}

// ---- the hint buttons' tooltips ------------------------------------------------------------

// In the courtyard the pointer rests on the hint button, then on "Where?":
// each reports the tooltip that shows, or none once the tooltip manager has
// looked there and sixty frames have passed without one.
struct HintTooltipProbe : PhasedProbe {
    bool continued = false;
    int restedAt = 0;
};

constexpr const char* kHintButtons[] = {"hud_hint_btn", "hud_show_where"};

void probeHintTooltips(ScenarioDriver& driver, HintTooltipProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 20000))
        return;
    pa::TooltipManager* tooltips = at.adventure->getTooltipManager();
    const bool idle = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard") &&
                      driver.hudSettled() && !at.adventure->getGameActionManager()->isLayerBusy(2);
    const std::size_t button = static_cast<std::size_t>(probe->phase / 2);
    if (button >= std::size(kHintButtons)) {
        if (probe->phase == 2 * static_cast<int>(std::size(kHintButtons))) {
            driver.quit();
            ++probe->phase;
        }
        return;
    }
    if (probe->phase % 2 == 0) { // the pointer onto the button, where the player sees it
        const GraphicObject* object = itemObject(at.scenes, kHintButtons[button]);
        if (!idle || object == nullptr)
            return;
        const Vector2 centre = object->localToWorld(object->getX(), object->getY());
        at.platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, centre.x, centre.y);
        probe->restedAt = probe->renders;
        ++probe->phase;
        return;
    }
    const std::string& shown = tooltips->getCurrentTooltipId();
    if ((!shown.empty() && tooltipStill()) || probe->renders - probe->restedAt > 60) {
        probe->report << kHintButtons[button] << "Tooltip=" << shown << "\n";
        driver.screenshot((std::string("-") + kHintButtons[button]).c_str());
        ++probe->phase;
    }
}

// ---- a tooltip follows what is under the resting pointer ---------------------------------

// In the cellar the pointer rests on the locked chest: its tooltip. The key
// opens the chest with the pointer still there: the open chest's tooltip,
// without a move. The cellar's camera then slides the chest away from the
// resting pointer: no tooltip. The camera back: the chest's again.
struct TooltipRestProbe : PhasedProbe {
    bool continued = false;
};

void probeTooltipRest(ScenarioDriver& driver, TooltipRestProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 20000))
        return;
    pa::TooltipManager* tooltips = at.adventure->getTooltipManager();
    const bool settled = driver.hudSettled();
    pa::PAItem* chest = at.scenes->findItem("chest", false);
    Scene* cellar = chest != nullptr && chest->peekGraphicObject() != nullptr ? chest->peekGraphicObject()->getScene() : nullptr;
    Camera* camera = cellar != nullptr ? cellar->getCamera("default camera") : nullptr;
    if (tooltips == nullptr || camera == nullptr)
        return;
    auto idle = [&] { return settled && !at.adventure->getGameActionManager()->isLayerBusy(2); };
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard") && settled) {
            driver.clickItem(at.scenes, "key");
            probe->reached("courtyard");
        }
        break;
    case 1:
        if (at.inventory->findEntry("key") != nullptr && settled) {
            driver.clickItem(at.scenes, "lever");
            probe->reached("key");
        }
        break;
    case 2: // the cellar: the pointer onto the chest
        if (driver.sceneShown(at.scenes, "cellar") && !driver.sceneShown(at.scenes, "courtyard") && idle()) {
            driver.clickSlot(at.inventory, "key");
            probe->reached("cellar");
        }
        break;
    case 3: // the key in hand: onto the chest, which it opens
        if (at.inventory->getHeldItem() == at.scenes->findItem("key", false)) {
            driver.clickItem(at.scenes, "chest");
            probe->reached("keyHeld");
        }
        break;
    case 4: // open, the pointer resting where it clicked
        if (!chest->isLocked() && idle() && chest->getSceneTooltipTextId() == "TXT_item_chest_open" &&
            !EffectRegistry::instance()->isEffectPlaying("EffectPadlockUseItem", "chest") &&
            !EffectRegistry::instance()->isEffectPlaying("EffectPadlockHide", "chest") &&
            !EffectRegistry::instance()->isEffectPlaying("EffectTooltipShow", "EffectTooltipShow")) {
            probe->report << "tooltipOpened=" << tooltips->getCurrentTooltipId() << "\n";
            driver.screenshot("-opened");
            camera->setPosition(camera->getX(), camera->getY() + 5000.0f); // far below the cellar
            probe->reached("opened");
        }
        break;
    case 5: // a frame ran since the camera moved: nothing is under the pointer
        probe->report << "tooltipCameraAway=" << tooltips->getCurrentTooltipId() << "\n";
        camera->setPosition(camera->getX(), camera->getY() - 5000.0f);
        probe->reached("cameraAway");
        break;
    case 6: // and back
        probe->report << "tooltipCameraBack=" << tooltips->getCurrentTooltipId() << "\n";
        probe->probeQuit = true;
        driver.quit();
        probe->reached("cameraBack");
        break;
    default:
        break;
    }
}

} // namespace

// A tooltip goes with the scene it was shown in: the lever's, shown while
// the pointer rests on it, is gone once its pull has led to the cellar.
struct TooltipLeaveProbe : PhasedProbe {
    bool continued = false;
};

void probeTooltipLeave(ScenarioDriver& driver, TooltipLeaveProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::TooltipManager* tooltips = at.adventure->getTooltipManager();
    pa::PAItem* lever = at.scenes->findItem("lever", false);
    const GraphicObject* object = lever != nullptr ? lever->peekGraphicObject() : nullptr;
    if (tooltips == nullptr || object == nullptr)
        return;
    switch (probe->phase) {
    case 0: // the pointer rests on the lever
        if (Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard") && driver.hudSettled()) {
            const Vector2 on = object->localToWorld(object->getX(), object->getY());
            at.platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, on.x, on.y);
            ++probe->phase;
        }
        break;
    case 1: // its tooltip shows; the lever is pulled
        if (!tooltips->getCurrentTooltipId().empty()) {
            probe->report << "tooltipAtLever=" << tooltips->getCurrentTooltipId() << "\n";
            driver.clickItem(at.scenes, "lever");
            ++probe->phase;
        }
        break;
    case 2: // in the cellar, the courtyard's tooltip is gone
        if (driver.sceneShown(at.scenes, "cellar") && !driver.sceneShown(at.scenes, "courtyard") &&
            driver.hudSettled()) {
            probe->report << "tooltipInCellar=" << tooltips->getCurrentTooltipId() << "\n";
            driver.quit();
            ++probe->phase;
        }
        break;
    default: break;
    }
}

// ---- the count on a set's slot -------------------------------------------------------------

// Full screen on the desktop QOR_DESKTOP asks for: the apple is picked in the
// courtyard and the fruit basket's slot counts "1/2". The count's ink is
// what the screen shows differently with the count and without it (and the
// same in two frames with it); reported in the drawable's pixels beside the
// slot's frame.
struct CountBadgeProbe : PhasedProbe {
    bool continued = false;
    ScreenRect box;    // read back round the slot
    ScreenRect slot;   // the slot's frame
    std::vector<std::uint32_t> shown, hidden;
};

void probeCountBadge(ScenarioDriver& driver, CountBadgeProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    const pa::InventoryEntry* basket = at.inventory->findEntry("fruit_basket");
    Text* count = basket != nullptr ? basket->countText : nullptr;
    auto read = [&] {
        const ScreenRect& b = probe->box;
        return at.platform->readTargetPixels(b.left, b.top, b.right - b.left, b.bottom - b.top);
    };
    switch (probe->phase) {
    case 0:
        if (driver.sceneShown(at.scenes, "courtyard") && driver.hudSettled()) {
            driver.clickItem(at.scenes, "apple");
            probe->reached("courtyard");
        }
        break;
    case 1: { // the count shows: read with it, then without it
        const GraphicObject* frame = at.inventory->mBoard != nullptr ? at.inventory->mBoard->findChildById("iv_item0")
                                                                     : nullptr;
        if (count == nullptr || std::string(count->getText()) != "1/2" || frame == nullptr || !driver.hudSettled() ||
            EffectRegistry::instance()->isEffectPlaying("EffectInventoryShift", ""))
            break;
        const Vector2 c = at.inventory->getItemSlotPosition("fruit_basket");
        const float w = frame->getWidth() * frame->getScaleX();
        const float h = frame->getHeight() * frame->getScaleY();
        probe->slot = screenRect(at.platform, c.x - w / 2.0f, c.y - h / 2.0f, c.x + w / 2.0f, c.y + h / 2.0f);
        probe->box = screenRect(at.platform, c.x - w, c.y - h, c.x + w, c.y + h);
        probe->shown = read();
        count->setVisible(false);
        probe->reached("counted");
        break;
    }
    case 2:
        probe->hidden = read();
        count->setVisible(true);
        ++probe->phase;
        break;
    case 3: {
        const std::vector<std::uint32_t> again = read();
        const int width = probe->box.right - probe->box.left;
        ScreenRect ink{probe->box.right, probe->box.bottom, probe->box.left, probe->box.top};
        for (std::size_t i = 0; i < again.size() && i < probe->shown.size() && i < probe->hidden.size(); ++i) {
            if (!differs(probe->shown[i], probe->hidden[i]) || differs(probe->shown[i], again[i]))
                continue;
            const int x = probe->box.left + static_cast<int>(i) % width;
            const int y = probe->box.top + static_cast<int>(i) / width;
            ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
        }
        const ScreenRect& slot = probe->slot;
        probe->report << "countSlot=" << printed(slot) << "\ncountInk=" << printed(ink)
                      << "\ncountInkHeight=" << ink.bottom - ink.top << "\ncountMargins=" << ink.left - slot.left << ","
                      << ink.top - slot.top << "," << slot.right - ink.right << "," << slot.bottom - ink.bottom << "\n";
        driver.screenshot();
        driver.quit();
        probe->reached("looked");
        break;
    }
    default:
        break;
    }
}

ScenarioList adventureHudScenarios()
{
    return {
        probed("hints", &probeHints),
        probed("journal-marks", &probeJournalMarks),
        probed("journal-marks-after-kill", &probeJournalMarks).inMode("after-kill"),
        probed("journal-marks-end-kill", &probeJournalMarks).inMode("end-kill"),
        probed("journal-marks-after-quit", &probeJournalMarks).inMode("after-quit"),
        probed("hints-everywhere", &probeHintsEverywhere).before([](ScenarioDriver&, HintsEverywhereProbe&) { ScenarioDriver::useDesktopAsked(); }),
        probed("hud-box", &probeHudBox).before([](ScenarioDriver&, HudBoxProbe&) { ScenarioDriver::useDesktopAsked(); }),
        probed("tooltip-leave", &probeTooltipLeave),
        probed("inventory", &probeInventory),
        probed("inventory-scroll", &probeInventoryScroll),
        probed("held-slide", &probeHeldSlide),
        probed("long-bar", &probeLongBar).inMode("quit"),
        probed("long-bar-continued", &probeLongBar).inMode("continued"),
        probed("bar-card", &probeBarCard),
        probed("bar-card-kill", &probeBarCard).inMode("kill"),
        probed("bar-card-quit", &probeBarCard).inMode("quit"),
        probed("bar-card-load", &probeBarCard).inMode("load"),
        probed("escape-box", &probeEscapeBox),
        probed("story-end", &probeStoryEnd),
        probed("inventory-scroll-continued", &probeInventoryScrollContinued),
        probed("hud-looks", &probeHudLooks),
        probed("coin-looks", &probeCoinLooks),
        probed("hud", &probeHud),
        probed("keyturn", &probeKeyTurn),
        probed("cellar-tooltip", &probeCellarTooltip),
        probed("tooltip-follow", &probeTooltipFollow),
        probed("hud-clear", &probeHudClear).withoutLog(),
        probed("pick-flight", &probePickFlight),
        probed("pick-quit", &probePickQuit),
        probed("pick-signal", &probePickQuit).before(&takeTerminateSignals),
        probed("chest-reward", &probeChestReward),
        probed("tooltip-continue", &probeTooltipContinue),
        probed("tooltip-away", &probeTooltipAway),
        probed("hint-hud", &probeHintHud),
        probed("where-story", &probeWhereStory),
        probed("tooltip-rest", &probeTooltipRest),
        probed("hint-tooltips", &probeHintTooltips),
        probed("msgbox", &probeMsgBox),
        probed("journal-book", &probeJournalBook),
        probed("count-badge", &probeCountBadge).before([](ScenarioDriver&, CountBadgeProbe&) {
            ScenarioDriver::useDesktopAsked();
        }),
    };
}

} // namespace qor::scenarios
