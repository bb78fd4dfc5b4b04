// The puzzle boards of the story's scenes: the cellar's lamps and stone
// ring, the tower's picture and the boiler room's steam pipe.

#include "BoardScenarioSteps.h"
#include "ScenarioDriver.h"
#include "ScenarioReading.h"
#include "ScenarioTable.h"

#include "EffectRegistry.h"
#include "LightsOutObject.h"
#include "NodeRotationObject.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SteamPipeObject.h"
#include "TileSwapObject.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace qor::scenarios {

namespace {

// The last phase of a run that saves: once back in the main menu (leaving
// the adventure saved the game), it says so and quits.
void quitOnceSaved(ScenarioDriver& driver, PhasedProbe* probe)
{
    if (driver.backInMenu()) {
        probe->report << "saved=1\n";
        driver.quit();
        ++probe->phase;
    }
}

// ---- the cellar's lights-out panel ---------------------------------------------------

// "save": down to the cellar by the lever, one click on the panel's top-left
// lamp, then left for the main menu (which saves). "load": played on, the
// panel shows the saved lamps, the bottom-right lamp lights them all, and
// the coin in the niche shows; a click on it picks it into the inventory.
struct LightsProbe : PhasedProbe {
    bool continued = false;
    std::string mode;
};

// The lamps drawn with the pointer's outline (their highlight frame), as "8,".
std::string outlinedLamps(const gui::LightsOutObject* board)
{
    std::string outlined;
    for (std::size_t i = 0; i < board->getTiles().size(); ++i)
        if (board->getTiles()[i].sprite->getFrame() != 0)
            outlined += std::to_string(i) + ",";
    return outlined;
}

void probeLights(ScenarioDriver& driver, LightsProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 30000))
        return;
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
            if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "cellar") && driver.hudSettled() && ready) {
                probe->report << "loadedLamps=" << lampStates(board) << "\n";
                clickLamp(driver, board, 8);
                probe->phase = 5;
            }
            break;
        }
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && driver.hudSettled()) {
            driver.clickItem(scenes, "lever");
            ++probe->phase;
        }
        break;
    case 1: // in the cellar, the panel drawn
        if (driver.sceneShown(scenes, "cellar") && driver.hudSettled() && ready) {
            probe->report << "startLamps=" << lampStates(board) << "\n";
            clickLamp(driver, board, 0);
            ++probe->phase;
        }
        break;
    case 2:
        if (ready && lampStates(board) != "001010100") {
            probe->report << "halfLamps=" << lampStates(board) << "\nhalfDone=" << done->getState() << "\n";
            driver.screenshot("-half");
            driver.leaveForMenu();
            probe->phase = 10;
        }
        break;
    case 5: // the last lamp's look over, the finish test run: the pointer goes off the panel
        if (ready && done->getState() == 1 && gem->peekGraphicObject()->isVisible()) {
            probe->report << "solvedLamps=" << lampStates(board) << "\nsolved=1\n";
            at.platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 640, 520);
            probe->phase = 7;
        }
        break;
    case 7: // the panel at rest: no lamp keeps the outline the pointer gave it
        probe->report << "solvedOutlined=" << outlinedLamps(board) << "\n";
        driver.screenshot("-solved");
        driver.clickItem(scenes, "cellar_panel_gem");
        probe->phase = 6;
        break;
    case 6: // the coin clicked: it flies into the inventory
        if (at.inventory->findEntry("cellar_panel_gem") != nullptr && driver.hudSettled()) {
            probe->report << "gemInInventory=1\ngemShown=" << gem->isVisible() << "\n";
            driver.quit();
            ++probe->phase;
        }
        break;
    case 10: // left for the main menu, which saved the game
        quitOnceSaved(driver, probe);
        break;
    default:
        break;
    }
}

// ---- the tower's picture: a tile-swap board solved by clicks --------------------------------

// Up to the tower; then, one swap at a time, takes up the first misplaced
// piece and clicks where its right piece stands, each click once the board
// is idle again, until the picture is whole; the drawer opens and shows the
// coin, which is picked. "exchanged" stops one swap short, with the two
// right-hand lower pieces exchanged, and measures the picture's edges as
// drawn: the step across each edge between two lower pieces (where the
// exchanged ones meet their neighbours) and between two upper ones (whole).
struct TowerPictureProbe : PhasedProbe {
    int clicks = 0;
    std::string mode;
};

// The mean step (the largest of the three channels) across the drawn edge
// between the board's cells `left` and `left` + 1, just inside the pieces'
// rims.
double drawnEdgeStep(const gui::TileSwapObject* board, std::size_t left)
{
    const auto column = static_cast<std::uint32_t>(left % board->getColumns());
    const auto line = static_cast<std::uint32_t>(left / board->getColumns());
    const Vector2 ca = board->cellCentre(column, line);
    const Vector2 cb = board->cellCentre(column + 1, line);
    const Vector2 a = board->localToWorld(ca.x, ca.y);
    const Vector2 b = board->localToWorld(cb.x, cb.y);
    const float half = board->getCellSize().x / 2.0f;
    double sum = 0.0;
    int rows = 0;
    for (float dy = -half + 6.0f; dy <= half - 6.0f; dy += 1.0f, ++rows) {
        const std::uint32_t p = readLogicalPixel(Platform_Impl::instance(), a.x + half - 5.0f, a.y + dy);
        const std::uint32_t q = readLogicalPixel(Platform_Impl::instance(), b.x - half + 4.0f, b.y + dy);
        int most = 0;
        for (int shift : {0, 8, 16})
            most = std::max(most, std::abs(static_cast<int>((p >> shift) & 0xFFu) - static_cast<int>((q >> shift) & 0xFFu)));
        sum += most;
    }
    return rows > 0 ? sum / rows : 0.0;
}

void probeTowerPicture(ScenarioDriver& driver, TowerPictureProbe* probe)
{
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = driver.shownMenu();
    if (driver.stopIfStuck(probe, 30000))
        return;
    const bool settled = driver.hudSettled();
    pa::PAItem* boardItem = scenes != nullptr ? scenes->findItem("tower_picture", false) : nullptr;
    auto* board = boardItem != nullptr ? dynamic_cast<gui::TileSwapObject*>(boardItem->peekGraphicObject()) : nullptr;
    const std::vector<std::int32_t> finish =
        probe->mode == "exchanged" ? std::vector<std::int32_t>{1, 2, 3, 4, 6, 5} : std::vector<std::int32_t>{1, 2, 3, 4, 5, 6};
    auto clickCell = [&](std::size_t index) { clickPiece(driver, board, index); };
    switch (probe->phase) {
    case 0:
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            driver.clickButton("SCN_menu", "menu_play");
            ++probe->phase;
        }
        break;
    case 1:
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && settled) {
            driver.clickItem(scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 2: // the tower: the picture out of order
        if (driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard") && settled && board != nullptr &&
            board->isInitialized()) {
            driver.screenshot("-start");
            probe->report << "startContents=" << board->getCurrentConfig() << "\n";
            ++probe->phase;
        }
        break;
    case 3: // idle: take up the first misplaced piece, or done
        if (board->isBusy() || board->hasSelection())
            break;
        if (board->contents() == finish) {
            probe->phase = probe->mode == "exchanged" ? 20 : 5;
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
        driver.screenshot("-solved");
        pa::PAItem* drawer = scenes->findItem("tower_drawer", false);
        probe->report << "clicks=" << probe->clicks << "\ndrawerState=" << drawer->getState()
                      << "\ndrawerFrame=" << static_cast<Sprite*>(drawer->peekGraphicObject())->getFrame()
                      << "\nboardEnabled=" << board->isEnabled() << "\nsavedConfig=" << board->getCurrentConfig()
                      << "\n";
        driver.clickItem(scenes, "tower_coin");
        ++probe->phase;
        break;
    }
    case 6:
        if (adventure->getInventory()->findEntry("tower_coin") != nullptr && settled) {
            probe->report << "coinInInventory=1\n";
            driver.quit();
            ++probe->phase;
        }
        break;
    case 20: // exchanged, drawn: the edges measured
        if (settled && !board->isBusy()) {
            probe->report << "exchangedContents=" << board->getCurrentConfig() << "\n"
                          << "lowerEdges=" << fixed2(drawnEdgeStep(board, 3)) << "," << fixed2(drawnEdgeStep(board, 4)) << "\n"
                          << "upperEdges=" << fixed2(drawnEdgeStep(board, 0)) << "," << fixed2(drawnEdgeStep(board, 1)) << "\n"
                          << "drawerState=" << scenes->findItem("tower_drawer", false)->getState() << "\n";
            driver.screenshot("-exchanged");
            driver.quit();
            ++probe->phase;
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
struct RingProbe : PhasedProbe {
    bool continued = false;
    std::string mode;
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
    return {object->isVisible() ? '1' : '0', object->isEnabled() ? '1' : '0'};
}

void probeRing(ScenarioDriver& driver, RingProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 30000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    auto* board = dynamic_cast<gui::NodeRotationObject*>(SceneManager::instance()->findObjectRecursive("cellar_ring_board"));
    pa::PAItem* done = scenes->findItem("cellar_ring_done", false);
    if (board == nullptr || done == nullptr)
        return; // the cellar is still to be loaded
    EffectRegistry* effects = EffectRegistry::instance();
    const bool open = driver.sceneShown(scenes, "cellar_ring") &&
                      !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp") && driver.hudSettled();
    auto press = [&](const char* button) {
        probe->before = nodeContents(board);
        driver.clickButton("SCN_adv_cellar_ring", button);
    };
    const bool moved = open && ringSettled(board) && nodeContents(board) != probe->before;
    switch (probe->phase) {
    case 0:
        if (!Game::instance()->isAdventureShown() || !driver.hudSettled())
            break;
        if (probe->mode == "load") {
            if (!driver.sceneShown(scenes, "cellar"))
                break;
            probe->report << "loadedOpen=" << driver.sceneShown(scenes, "cellar_ring") << "\n";
            if (!driver.sceneShown(scenes, "cellar_ring"))
                driver.clickItem(scenes, "cellar_ring");
            probe->phase = 5;
        } else if (driver.sceneShown(scenes, "courtyard")) {
            driver.clickItem(scenes, "lever");
            ++probe->phase;
        }
        break;
    case 1: // in the cellar: the ring on the wall opens its close-up
        if (driver.sceneShown(scenes, "cellar") && driver.hudSettled()) {
            driver.clickItem(scenes, "cellar_ring");
            ++probe->phase;
        }
        break;
    case 2:
        if (open && ringSettled(board)) {
            probe->report << "start=" << ringLine(board, done) << "\n";
            driver.screenshot("-open");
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
            driver.screenshot("-half");
            driver.leaveForMenu();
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
            driver.screenshot("-solved");
            driver.clickItem(scenes, "cellar_letter");
            ++probe->phase;
        }
        break;
    }
    case 8:
        if (at.inventory->findEntry("cellar_letter") != nullptr && driver.hudSettled()) {
            probe->report << "letterInInventory=1\nletterShown=" << scenes->findItem("cellar_letter", false)->isVisible()
                          << "\n";
            driver.screenshot("-picked");
            driver.quit();
            ++probe->phase;
        }
        break;
    case 10: // left for the main menu, which saved the game
        quitOnceSaved(driver, probe);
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

void probeStorySkips(ScenarioDriver& driver, StorySkipsProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    EffectRegistry* effects = EffectRegistry::instance();
    SceneManager* engine = SceneManager::instance();
    auto* lamps = dynamic_cast<gui::LightsOutObject*>(engine->findObjectRecursive("cellar_panel"));
    auto* ring = dynamic_cast<gui::NodeRotationObject*>(engine->findObjectRecursive("cellar_ring_board"));
    auto* picture = dynamic_cast<gui::TileSwapObject*>(engine->findObjectRecursive("tower_picture"));
    if (lamps == nullptr || ring == nullptr || picture == nullptr || !Game::instance()->isAdventureShown())
        return; // every scene is still to be loaded
    const bool settled = driver.hudSettled();
    const bool lampsReady = lamps->isInitialized() && !lamps->isBusy() && lamps->getTiles().size() == 9;
    const bool ringOpen = driver.sceneShown(scenes, "cellar_ring") &&
                          !effects->isEffectPlaying("EffectShowCloseUp", "EffectShowCloseUp") && settled;
    const bool pictureIdle = picture->isInitialized() && !picture->isBusy() && !picture->hasSelection();
    auto clickCell = [&](std::size_t index) { clickPiece(driver, picture, index); };
    auto joined = [](const std::vector<std::int32_t>& values) {
        std::string text;
        for (std::int32_t v : values)
            text += std::to_string(v);
        return text;
    };
    switch (probe->phase) {
    case 0:
        if (driver.sceneShown(scenes, "courtyard") && settled) {
            driver.clickItem(scenes, "lever");
            ++probe->phase;
        }
        break;
    case 1: // the lamp panel: one lamp, then "Reset"
        if (driver.sceneShown(scenes, "cellar") && settled && lampsReady) {
            probe->before = lamps->getStates();
            probe->report << "lampsStart=" << joined(probe->before) << "\n";
            clickLamp(driver, lamps, 0);
            ++probe->phase;
        }
        break;
    case 2:
        if (lampsReady && lamps->getStates() != probe->before) {
            probe->report << "lampsClicked=" << joined(lamps->getStates()) << "\n";
            driver.clickButton("SCN_adv_cellar", "cellar_panel_reset");
            ++probe->phase;
        }
        break;
    case 3:
        if (lampsReady && lamps->getStates() == probe->before) {
            probe->report << "lampsReset=" << joined(lamps->getStates()) << "\n";
            driver.clickButton("SCN_adv_cellar", "cellar_panel_skip");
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
            driver.screenshot("-lamps");
            driver.clickItem(scenes, "cellar_ring");
            ++probe->phase;
        }
        break;
    }
    case 5: // the stone ring: "Turn", then "Reset"
        if (ringOpen && ringSettled(ring)) {
            probe->before = ring->getContents();
            driver.clickButton("SCN_adv_cellar_ring", "cellar_ring_turn");
            ++probe->phase;
        }
        break;
    case 6:
        if (ringOpen && ringSettled(ring) && ring->getContents() != probe->before) {
            probe->report << "ringTurned=" << nodeContents(ring) << "\n";
            driver.clickButton("SCN_adv_cellar_ring", "cellar_ring_reset");
            ++probe->phase;
        }
        break;
    case 7:
        if (ringOpen && ringSettled(ring) && ring->getContents() == probe->before) {
            probe->report << "ringReset=" << nodeContents(ring) << "\n";
            driver.clickButton("SCN_adv_cellar_ring", "cellar_ring_skip");
            ++probe->phase;
        }
        break;
    case 8: { // skipped: solved, the niche open, the letter shown
        pa::PAItem* done = scenes->findItem("cellar_ring_done", false);
        if (ringOpen && ringSettled(ring) && done->getState() == 1 &&
            scenes->findItem("cellar_letter", false)->isVisible()) {
            probe->report << "ringSkipped=" << ringLine(ring, done) << "\nringNiche="
                          << itemFrame(scenes, "cellar_ring_slab") << itemFrame(scenes, "cellar_ring") << "\n";
            driver.screenshot("-ring");
            driver.clickButton("SCN_adv_cellar_ring", "_hudclose_cellar_ring");
            ++probe->phase;
        }
        break;
    }
    case 9: // closed: up the stairs
        if (!driver.sceneShown(scenes, "cellar_ring") && !effects->isEffectPlaying("EffectHideCloseUp", "EffectHideCloseUp") &&
            driver.sceneShown(scenes, "cellar") && settled) {
            driver.clickItem(scenes, "cellar_stairs");
            ++probe->phase;
        }
        break;
    case 10:
        if (driver.sceneShown(scenes, "courtyard") && !driver.sceneShown(scenes, "cellar") && settled) {
            driver.clickItem(scenes, "tower_door");
            ++probe->phase;
        }
        break;
    case 11: // the tower's picture: the first piece taken up ...
        if (driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard") && settled && pictureIdle) {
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
            driver.clickButton("SCN_adv_tower", "tower_picture_reset");
            ++probe->phase;
        }
        break;
    case 14:
        if (pictureIdle && picture->contents() == probe->before) {
            probe->report << "pictureReset=" << joined(picture->contents()) << "\n";
            driver.clickButton("SCN_adv_tower", "tower_picture_skip");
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
        driver.screenshot("-picture");
        driver.clickItem(scenes, "tower_coin");
        ++probe->phase;
        break;
    }
    case 16:
        if (at.inventory->findEntry("tower_coin") != nullptr && settled) {
            probe->report << "coinInInventory=1\n";
            driver.quit();
            ++probe->phase;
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
struct SteamProbe : PhasedProbe {
    bool continued = false;
    std::string mode;
    std::size_t next = 0; // the next pipe to pick or to put
};

struct SteamPut {
    const char* pipe;
    int column;
    int row;
};

void probeSteam(ScenarioDriver& driver, SteamProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::PASceneManager* scenes = at.scenes;
    pa::PAInventory* inventory = at.inventory;
    auto* board = itemBoard<gui::SteamPipeObject>(scenes, "boiler_board");
    pa::PAItem* steam = scenes->findItem("boiler_steam", false);
    if (board == nullptr || steam == nullptr)
        return; // the boiler room is still to be loaded
    const char* const picks[] = {"pipe_long", "pipe_straight", "pipe_elbow_wn", "pipe_elbow_se"};
    const SteamPut firstHalf[] = {{"pipe_long", 0, 1}, {"pipe_elbow_se", 2, 0}};
    const SteamPut secondHalf[] = {{"pipe_elbow_wn", 2, 1}, {"pipe_straight", 3, 0}};
    const bool inBoiler = Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "boiler") &&
                          !driver.sceneShown(scenes, "courtyard") && driver.hudSettled() && board->isBuilt();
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
            driver.clickSlot(inventory, p.pipe);
        } else if (inventory->getHeldItem() == pipe) {
            const Vector2 cell = board->cellCentre(p.column, p.row);
            driver.click(cell.x, cell.y);
        }
        return false;
    };
    switch (probe->phase) {
    case 0:
        if (probe->mode == "load") {
            if (inBoiler) {
                probe->report << "loadedGrid=" << steamGrid(board) << "\n";
                driver.screenshot("-loaded");
                probe->phase = 20;
            }
            break;
        }
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && driver.hudSettled()) {
            driver.screenshot("-courtyard");
            ++probe->phase;
        }
        break;
    case 1: // the pipes of the courtyard, one at a time into the inventory
        if (!driver.hudSettled())
            break;
        if (probe->next < std::size(picks)) {
            if (inventory->findEntry(picks[probe->next]) != nullptr)
                ++probe->next;
            else if (!EffectRegistry::instance()->isEffectPlaying("EffectPickItem", "PickItem"))
                driver.clickItem(scenes, picks[probe->next]);
            break;
        }
        probe->report << "picked=" << std::size(picks) << "\n";
        driver.clickItem(scenes, "boiler_door");
        probe->next = 0;
        ++probe->phase;
        break;
    case 2: // the boiler room, the board laid out
        if (inBoiler) {
            probe->report << "startGrid=" << steamGrid(board) << "\n";
            driver.screenshot("-start");
            driver.lookAtCloseButton("SCN_adv_boiler", "boiler_back");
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
            driver.screenshot("-half");
            driver.clickButton("SCN_adv_boiler", "boiler_reset");
            probe->next = 0;
            probe->phase = 4;
        } else {
            probe->report << "savedGrid=" << steamGrid(board) << "\nsavedSteam=" << steam->getState() << "\n";
            driver.leaveForMenu();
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
        quitOnceSaved(driver, probe);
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
            driver.screenshot("-solved");
            driver.quit();
            ++probe->phase;
        }
        break;
    default:
        break;
    }
}

// ---- the tower's picture and its buttons, on the screen ----------------------------------------

// Full screen on the desktop QOR_DESKTOP asks for: into the tower, where the
// picture on the wall, once built, and its "Reset" and "Skip" are measured
// as drawn, in the drawable's pixels.
struct TowerClearProbe : PhasedProbe {
    bool continued = false;
};

void probeTowerClear(ScenarioDriver& driver, TowerClearProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    auto* picture = itemBoard<gui::TileSwapObject>(at.scenes, "tower_picture");
    switch (probe->phase) {
    case 0:
        if (driver.sceneShown(at.scenes, "courtyard") && driver.hudSettled()) {
            driver.clickItem(at.scenes, "tower_door");
            probe->reached("courtyard");
        }
        break;
    case 1: {
        if (!driver.sceneShown(at.scenes, "tower") || driver.sceneShown(at.scenes, "courtyard") ||
            !driver.hudSettled() || picture == nullptr || !picture->isInitialized() || picture->isBusy())
            break;
        const ScreenRect drawn = screenRectOf(at.platform, picture);
        probe->report << "towerPicture=" << printed(drawn) << "\n";
        int gap = 1 << 20; // from the picture's right edge to the nearest of its buttons
        std::string over;
        for (const char* id : {"tower_picture_reset", "tower_picture_skip"}) {
            const GraphicObject* button = itemObject(at.scenes, id);
            const ScreenRect place = screenRectOf(at.platform, button);
            probe->report << id << "=" << printed(place) << "\n";
            gap = std::min(gap, place.left - drawn.right);
            if (place.intersects(drawn))
                over += std::string(id) + " ";
        }
        probe->report << "towerGap=" << gap << "\ntowerButtonsOver=" << over << "\n";
        driver.screenshot();
        driver.quit();
        probe->reached("looked");
        break;
    }
    default:
        break;
    }
}

} // namespace

ScenarioList storyBoardScenarios()
{
    return {
        probed("lights-save", &probeLights).inMode("save"),
        probed("lights-load", &probeLights).inMode("load"),
        probed("tower-picture", &probeTowerPicture),
        probed("tower-picture-exchanged", &probeTowerPicture).inMode("exchanged"),
        probed("ring-save", &probeRing).inMode("save"),
        probed("ring-load", &probeRing).inMode("load"),
        probed("story-skips", &probeStorySkips),
        probed("steam-save", &probeSteam).inMode("save"),
        probed("steam-load", &probeSteam).inMode("load"),
        probed("tower-clear", &probeTowerClear).before([](ScenarioDriver&, TowerClearProbe&) {
            ScenarioDriver::useDesktopAsked();
        }),
    };
}

} // namespace qor::scenarios
