// The puzzle gallery's boards, opened from the main menu: its first page
// (lights-out, sliding picture, magnet maze, node ring) and the gear, rings,
// pipes, bridges, untangle and letters pages.

#include "BoardScenarioSteps.h"
#include "ScenarioDriver.h"
#include "ScenarioReading.h"
#include "ScenarioTable.h"

#include "ActionManager.h"
#include "GUI/Button.h"
#include "BridgesGameObject.h"
#include "GameActionManager.h"
#include "GearPatternObject.h"
#include "LettersGameObject.h"
#include "LightsOutObject.h"
#include "MagnetGameObject.h"
#include "MenuFlow.h"
#include "NodeRotationObject.h"
#include "PAItem.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PipesObject.h"
#include "RotatingRingsObject.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "TileSwapObject.h"
#include "UntangleGameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace qor::scenarios {

namespace {

// ---- the puzzle gallery -------------------------------------------------------------

// "Puzzles" on the main menu opens the gallery over a hidden menu; its
// lights-out board is solved by two clicks, put back by "Reset" and solved by
// "Skip"; "Back" returns. On a second visit the "Next" buttons walk every
// page and round to the first, one more "Next", then Escape returns.
struct PuzzlesProbe : GalleryPhases {
    enum Phase { Menu, Opened, Lamp, Solved, Reset, Skipped, BackClicked, Reopened, Paging, Escaped, Finished };
    int pageClicks = 0;
    std::string pagesSeen;
};

void probePuzzles(ScenarioDriver& driver, PuzzlesProbe* probe)
{
    pa::PASceneManager* scenes = galleryPhaseScenes(driver, probe);
    if (scenes == nullptr)
        return;
    const bool puzzles = driver.sceneShown(scenes, "puzzles");
    const bool menu = driver.sceneShown(scenes, "scene_menu_main");
    switch (probe->phase) {
    case PuzzlesProbe::Menu:
    case PuzzlesProbe::BackClicked:
        if (!probe->clicked && menu && !puzzles) {
            if (probe->phase == PuzzlesProbe::BackClicked) {
                probe->report << "backToMenu=1\n";
            } else if (const GraphicObject* button = SceneManager::instance()->findObjectRecursive("menu_puzzles")) {
                // It stands where the hidden inventory bar would be.
                probe->report << "puzzlesButtonY=" << button->getPosition().y << "\n";
                driver.screenshot("-menu");
            }
            driver.clickButton("SCN_menu", "menu_puzzles");
            probe->clicked = true;
        } else if (probe->clicked && puzzles) {
            probe->report << (probe->phase == PuzzlesProbe::Menu ? "opened=1" : "reopened=1")
                          << " menuHidden=" << !menu << "\n";
            enterPhase(probe, probe->phase == PuzzlesProbe::Menu ? PuzzlesProbe::Opened : PuzzlesProbe::Reopened);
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
            driver.screenshot();
            probe->report << "galleryLamps=" << lamps << "\n";
            clickLamp(driver, board, 0);
            enterPhase(probe, PuzzlesProbe::Lamp);
        } else if (probe->phase == PuzzlesProbe::Lamp) {
            clickLamp(driver, board, 8);
            enterPhase(probe, PuzzlesProbe::Solved);
        } else if (probe->phase == PuzzlesProbe::Solved && done->getState() == 1) {
            probe->report << "galleryClicked=" << lamps << " done=" << done->getState() << "\n";
            driver.clickButton("SCN_adv_puzzles", "puzzles_lights_reset");
            enterPhase(probe, PuzzlesProbe::Reset);
        } else if (probe->phase == PuzzlesProbe::Reset && done->getState() == 0) {
            probe->report << "galleryReset=" << lamps << " done=" << done->getState() << "\n";
            driver.clickButton("SCN_adv_puzzles", "puzzles_lights_skip");
            enterPhase(probe, PuzzlesProbe::Skipped);
        } else if (probe->phase == PuzzlesProbe::Skipped && done->getState() == 1) {
            probe->report << "gallerySkipped=" << lamps << " done=" << done->getState() << "\n";
            driver.screenshot("-skipped");
            driver.clickButton("SCN_adv_puzzles", "puzzles_back");
            enterPhase(probe, PuzzlesProbe::BackClicked);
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
            driver.pressKey(27);
            enterPhase(probe, PuzzlesProbe::Escaped);
            break;
        }
        if (probe->pageClicks == 1)
            driver.screenshot("-page2");
        const std::string nextButton = std::string(MenuFlow::kPuzzlesPages[expected]) + "_next";
        driver.clickButton(("SCN_adv_" + std::string(MenuFlow::kPuzzlesPages[expected])).c_str(),
                    nextButton.c_str());
        ++probe->pageClicks;
        probe->phase = PuzzlesProbe::Paging;
        probe->phaseRenders = 0;
        break;
    }
    case PuzzlesProbe::Escaped:
        if (menu && shownPuzzlePages(scenes).empty())
            finishPhases(driver, probe, "escapeToMenu", "1");
        break;
    case PuzzlesProbe::Finished:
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

void probeGalleryTiles(ScenarioDriver& driver, GalleryTilesProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = driver.shownMenu();
    if (driver.stopIfStuck(probe, 30000))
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
            driver.clickButton("SCN_menu", "menu_puzzles");
            ++probe->phase;
        }
        break;
    case 1:
        if (driver.sceneShown(scenes, "puzzles") && board != nullptr && board->isInitialized() && !menu->isVisible()) {
            driver.screenshot("-start");
            probe->report << "startContents=" << board->getCurrentConfig() << "\n";
            ++probe->phase;
        }
        break;
    case 2: // one row a step, then "Reset"
        if (dragRow(0)) {
            probe->report << "afterDrag=" << board->getCurrentConfig() << "\n";
            driver.clickButton("SCN_adv_puzzles", "gallery_tiles_reset");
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
            driver.screenshot("-solved");
            probe->report << "solvedByDrags=" << (board->contents() == finish) << "\n";
            driver.clickButton("SCN_adv_puzzles", "gallery_tiles_reset");
            ++probe->phase;
        }
        break;
    case 6:
        if (!board->isBusy() && board->contents() == start && !solved->isVisible()) {
            probe->report << "resetHidesSolved=1\n";
            driver.clickButton("SCN_adv_puzzles", "gallery_tiles_skip");
            ++probe->phase;
        }
        break;
    case 7:
        if (!board->isBusy() && solved->isVisible()) {
            probe->report << "skipSolves=" << (board->contents() == finish) << "\n";
            driver.clickButton("SCN_adv_puzzles", "puzzles_back");
            ++probe->phase;
        }
        break;
    case 8:
        if (menu != nullptr && menu->isVisible() && !driver.sceneShown(scenes, "puzzles")) {
            probe->report << "backToMenu=1\n";
            driver.quit();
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

void probeBridges(ScenarioDriver& driver, BridgesProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles_bridges", 30000);
    if (scenes == nullptr)
        return;
    const auto [boardItem, board, done, solvedText] = pageParts<gui::BridgesGameObject>(scenes, "puzzles_bridges");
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
        reportLook(driver, probe, "start", line, "-start");
        probe->dragStep = 0;
        ++probe->phase;
        break;
    case 3:
        if (dragBridge(probe->drag)) {
            probe->report << "drag" << probe->drag << "=" << line << "\n";
            if (probe->drag == 2)
                driver.screenshot("-bridges");
            if (++probe->drag == 4)
                ++probe->phase;
        }
        break;
    case 4:
    case 5:
    case 6: // solved, reset and skipped
        solveResetAndSkip(driver, probe, 4, line, "puzzles_bridges", done->getState() == 1 && solvedText->isVisible(),
                      done->getState() == 0 && boardItem->isEnabled() && !solvedText->isVisible() && !board->isFinished());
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

void probeUntangle(ScenarioDriver& driver, UntangleProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles_untangle", 30000);
    if (scenes == nullptr)
        return;
    const auto [boardItem, board, done, solvedText] = pageParts<gui::UntangleGameObject>(scenes, "puzzles_untangle");
    pa::PAItem* slot = scenes->findItem("puzzles_untangle_slot_1", false);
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
        reportLook(driver, probe, "start", line, "-start");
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
            driver.screenshot("-solved");
            probe->report << "solved=" << line << "\n";
            // The same cord, now from the ring up to peg 4.
            probe->report << "freeCord=" << cordColour(readLogicalPixel(platform, 596.0f, 450.0f)) << "\n";
            driver.clickButton("SCN_adv_puzzles_untangle", "puzzles_untangle_reset");
            ++probe->phase;
        }
        break;
    case 5:
        if (done->getState() == 0 && boardItem->isEnabled() && !solvedText->isVisible() && !board->isFinished())
            reportAndPress(driver, probe, "reset", line, "puzzles_untangle", "skip");
        break;
    case 6:
        if (done->getState() == 1 && solvedText->isVisible())
            reportAndQuit(driver, probe, "skipped", line);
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

void probeLetters(ScenarioDriver& driver, LettersProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles_letters", 30000);
    if (scenes == nullptr)
        return;
    const auto [boardItem, board, done, solvedText] = pageParts<gui::LettersGameObject>(scenes, "puzzles_letters");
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
        reportLook(driver, probe, "start", line, "-start");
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
                driver.screenshot("-spelling");
            probe->waiting = false;
            if (++probe->pressed == static_cast<int>(std::size(kPresses)))
                ++probe->phase;
            return;
        }
        click(kPresses[probe->pressed][0], kPresses[probe->pressed][1]);
        probe->waiting = true;
        break;
    case 4:
    case 5:
    case 6: // solved, reset and skipped
        solveResetAndSkip(driver, probe, 4, line, "puzzles_letters", done->getState() == 1 && solvedText->isVisible(),
                      done->getState() == 0 && boardItem->isEnabled() && !solvedText->isVisible() && board->getWord().empty());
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

void probeMagnet(ScenarioDriver& driver, MagnetProbe* probe)
{
    static constexpr const char* kArrows[] = {"puzzles_magnet_left", "puzzles_magnet_down", "puzzles_magnet_up",
                                              "puzzles_magnet_right"};
    ++probe->phaseRenders;
    if (probe->finished)
        return;
    if (probe->phaseRenders > 20000) {
        probe->report << "stuck=" << probe->tilts << "\n";
        probe->finished = true;
        driver.quit();
        return;
    }
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr || driver.shownMenu() == nullptr || !driver.loadingOver())
        return; // input made while loading is lost
    if (!probe->opened) {
        if (walkToGalleryPage(driver, scenes, "puzzles", &probe->walk)) {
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
        driver.quit();
        return;
    }
    // A tilt's rolls run, then the board's next update finds it idle.
    if (board->isBusy() || !board->isIdle() || adventure->getGameActionManager()->isLayerBusy(1))
        return;
    if (probe->tilts == 2 && !probe->lookedMidway) {
        driver.screenshot("_midway");
        probe->lookedMidway = true;
    }
    if (probe->tilts < 4) {
        if (probe->tilts == 0)
            probe->report << "built=" << board->isBuilt() << " notifiedBefore=" << done->getState() << "\n";
        driver.clickButton("SCN_adv_puzzles", kArrows[probe->tilts]);
        ++probe->tilts;
        probe->phaseRenders = 0;
        return;
    }
    if (done->getState() != 1 || !done->isVisible())
        return; // the board's update tells the item, whose event shows the line
    int dropped = 0;
    for (const auto& ball : board->getBalls())
        dropped += ball->dropped ? 1 : 0;
    driver.screenshot();
    probe->report << "tilts=" << probe->tilts << " dropped=" << dropped << " notified=" << done->getState()
                  << " lineShown=" << done->isVisible() << " armed=" << board->isArmed() << "\n";
    probe->finished = true;
    driver.quit();
}

// ---- the puzzle gallery's node ring ------------------------------------------------

// "Puzzles" on the main menu, then the node ring played by its buttons:
// "Turn" and "Swap" solve it and "Solved" shows; "Reset" puts the start
// back and hides it; "Skip" solves it again.
struct NodeRingProbe : GalleryPhases {
    enum Phase { Menu, Opened, Turned, Solved, Reset, Skipped, Finished };
};

void probeNodeRing(ScenarioDriver& driver, NodeRingProbe* probe)
{
    pa::PASceneManager* scenes = galleryPhaseScenes(driver, probe);
    if (scenes == nullptr || walkingToPage(driver, scenes, probe, "puzzles"))
        return;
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
        driver.screenshot();
        probe->report << "start=" << line << "\n";
        driver.clickButton("SCN_adv_puzzles", "puzzles_nodes_turn");
        enterPhase(probe, NodeRingProbe::Turned);
        break;
    case NodeRingProbe::Turned:
        if (nodeContents(board) != "1342") {
            probe->report << "turned=" << line << "\n";
            driver.clickButton("SCN_adv_puzzles", "puzzles_nodes_swap");
            enterPhase(probe, NodeRingProbe::Solved);
        }
        break;
    case NodeRingProbe::Solved:
        if (done->getState() == 1 && solvedText->isVisible()) {
            probe->report << "solved=" << line << "\n";
            driver.screenshot("-solved");
            driver.clickButton("SCN_adv_puzzles", "puzzles_nodes_reset");
            enterPhase(probe, NodeRingProbe::Reset);
        }
        break;
    case NodeRingProbe::Reset:
        if (done->getState() == 0 && nodeContents(board) != "1234") {
            probe->report << "reset=" << line << "\n";
            driver.clickButton("SCN_adv_puzzles", "puzzles_nodes_skip");
            enterPhase(probe, NodeRingProbe::Skipped);
        }
        break;
    case NodeRingProbe::Skipped:
        if (done->getState() == 1)
            finishPhases(driver, probe, "skipped", line);
        break;
    default:
        break;
    }
}

// The pipes page of the puzzle gallery, reached from the menu through the
// pages' "Next" buttons: the check on the start layout shows its leak, three
// swaps by clicks lay the pipe, the check shows "Solved"; Reset and Skip.
// Every step waits for the state it needs, frame by frame.
struct PipesProbe : GalleryPhases {
    enum Phase { Menu, Opened, Leaking, Pick, Place, Checking, Reset, Skipped, Finished };
    std::size_t swap = 0;
    std::string before; // the layout before the swap under way
    std::string start;  // the layout the page opened with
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

void clickCell(ScenarioDriver& driver, const gui::PipesObject* board, int column, int row)
{
    const Vector2 at = board->cellCentre(static_cast<float>(column), static_cast<float>(row));
    driver.click(at.x, at.y);
}

// Clicks the middle of an object of any scene, found by its id.
void clickObject(ScenarioDriver& driver, const char* id)
{
    if (const GraphicObject* object = SceneManager::instance()->findObjectRecursive(id)) {
        const Vector2 at = object->localToWorld(object->getX(), object->getY());
        driver.click(at.x, at.y);
    }
}

void probePipes(ScenarioDriver& driver, PipesProbe* probe)
{
    pa::PASceneManager* scenes = galleryPhaseScenes(driver, probe, " swap=" + std::to_string(probe->swap));
    if (scenes == nullptr || walkingToPage(driver, scenes, probe, "puzzles_pipes"))
        return;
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
        driver.screenshot();
        probe->report << "start=" << line << "\n";
        probe->start = board->getLayout();
        clickObject(driver, "puzzles_pipes_check");
        enterPhase(probe, PipesProbe::Leaking);
        break;
    case PipesProbe::Leaking:
        if (waterShown(page) > 0) {
            driver.screenshot("-leaks");
            probe->report << "leaking=" << line << " water=" << waterShown(page) << "\n";
            enterPhase(probe, PipesProbe::Pick);
        }
        break;
    case PipesProbe::Pick: {
        const int* s = kPipesSwaps[probe->swap];
        if (!probe->clicked) {
            probe->before = board->getLayout();
            clickCell(driver, board, s[0], s[1]);
            probe->clicked = true;
        } else if (board->hasSelection() &&
                   board->getSelected() == Vector2(static_cast<float>(s[0]), static_cast<float>(s[1]))) {
            enterPhase(probe, PipesProbe::Place);
        }
        break;
    }
    case PipesProbe::Place: {
        const int* s = kPipesSwaps[probe->swap];
        if (!probe->clicked) {
            clickCell(driver, board, s[2], s[3]);
            probe->clicked = true;
        } else if (!board->hasSelection() && board->getLayout() != probe->before) {
            probe->report << "swap" << probe->swap << "=" << line << "\n";
            if (++probe->swap < std::size(kPipesSwaps)) {
                enterPhase(probe, PipesProbe::Pick);
            } else {
                clickObject(driver, "puzzles_pipes_check");
                enterPhase(probe, PipesProbe::Checking);
            }
        }
        break;
    }
    case PipesProbe::Checking:
        if (done->getState() == 1 && solvedText->isVisible() && flow->isVisible()) {
            driver.screenshot("-solved");
            probe->report << "solved=" << line << " water=" << waterShown(page) << "\n";
            clickObject(driver, "puzzles_pipes_reset");
            enterPhase(probe, PipesProbe::Reset);
        }
        break;
    case PipesProbe::Reset:
        if (done->getState() == 0 && !solvedText->isVisible() && !flow->isVisible() &&
            board->getLayout() == probe->start) {
            probe->report << "reset=" << line << "\n";
            clickObject(driver, "puzzles_pipes_skip");
            enterPhase(probe, PipesProbe::Skipped);
        }
        break;
    case PipesProbe::Skipped:
        if (done->getState() == 1 && solvedText->isVisible() && flow->isVisible())
            finishPhases(driver, probe, "skipped", line);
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
struct GearPageProbe : GalleryPhases {
    enum Phase { Menu, Page, Level1, Level2, Won, Reset, SkipFirst, SkipSecond, Finished };
    StillClock clock;
    int clicks = 0;
    int rightClicks = 0;
    // The tile clicked last and its turn before the click: the next click
    // waits until it turned.
    int waitingCell = -1;
    int waitingRotation = 0;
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

void probeGearPage(ScenarioDriver& driver, GearPageProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders == 0)
        platform->setClock(&probe->clock);
    pa::PASceneManager* scenes = galleryPhaseScenes(driver, probe);
    if (scenes == nullptr)
        return;
    auto next = [probe](GearPageProbe::Phase phase) {
        enterPhase(probe, phase);
        probe->waitingCell = -1;
    };
    if (probe->phase == GearPageProbe::Menu) {
        if (walkToGalleryPage(driver, scenes, "puzzles_gear", &probe->walk)) {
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
            driver.screenshot();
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
            driver.screenshot("-solved");
            next(GearPageProbe::Won);
        }
        break;
    case GearPageProbe::Won:
        driver.clickButton("SCN_adv_puzzles_gear", "puzzles_gear_reset");
        next(GearPageProbe::Reset);
        break;
    case GearPageProbe::Reset:
        if (board->getLevel() == 0 && board->isBuilt() && !board->isSolved() && !solvedText->isVisible()) {
            probe->report << "reset=" << line << " item=" << boardItem->getState() << "\n";
            driver.clickButton("SCN_adv_puzzles_gear", "puzzles_gear_skip");
            next(GearPageProbe::SkipFirst);
        }
        break;
    case GearPageProbe::SkipFirst:
        if (board->getLevel() == 1 && board->isBuilt() && !board->isSolved()) {
            probe->report << "skippedFirst=" << line << "\n";
            driver.clickButton("SCN_adv_puzzles_gear", "puzzles_gear_skip");
            next(GearPageProbe::SkipSecond);
        }
        break;
    case GearPageProbe::SkipSecond:
        if (board->isSolved() && solvedText->isVisible())
            finishPhases(driver, probe, "skippedSecond", line);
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
struct RingsProbe : GalleryPhases {
    enum Phase { Menu, Opened, Outer1, Outer2, Middle, Inner, Reset, Skipped, Finished };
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

void probeRings(ScenarioDriver& driver, RingsProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPhaseScenes(driver, probe);
    if (scenes == nullptr || walkingToPage(driver, scenes, probe, kRingsPage))
        return;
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
            enterPhase(probe, then);
        }
    };
    switch (probe->phase) {
    case RingsProbe::Opened:
        driver.screenshot();
        probe->report << "start=" << line << "\n";
        enterPhase(probe, RingsProbe::Outer1);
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
            driver.screenshot("-solved");
            driver.clickButton("SCN_adv_puzzles_rings", "puzzles_rings_reset");
            enterPhase(probe, RingsProbe::Reset);
        }
        break;
    case RingsProbe::Reset:
        if (done->getState() == 0 && angles != "0,0,0") {
            probe->report << "reset=" << line << "\n";
            driver.clickButton("SCN_adv_puzzles_rings", "puzzles_rings_skip");
            enterPhase(probe, RingsProbe::Skipped);
        }
        break;
    case RingsProbe::Skipped:
        if (done->getState() == 1 && solvedText->isVisible())
            finishPhases(driver, probe, "skipped", line);
        break;
    default:
        break;
    }
}

// ---- the first page's boards and their buttons, on the screen --------------------------------

// Full screen on the desktop QOR_DESKTOP asks for, the gallery's first page
// once its sliding picture is built: where the picture and its "Reset" and
// "Skip" are drawn, in the drawable's pixels, and every button of the page
// that stands over one of its boards (the picture, the lamps, the magnet's).
struct BoardsClearProbe : PhasedProbe {
    GalleryWalk walk;
};

void probeBoardsClear(ScenarioDriver& driver, BoardsClearProbe* probe)
{
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles", 30000);
    if (scenes == nullptr || probe->phase != 2)
        return;
    Scene* page = SceneManager::instance()->findById("SCN_adv_puzzles");
    auto* picture = itemBoard<gui::TileSwapObject>(scenes, "gallery_tiles");
    if (page == nullptr || picture == nullptr || !picture->isInitialized() || picture->isBusy())
        return;
    Platform_Impl* platform = driver.platform();
    const ScreenRect drawn = screenRectOf(platform, picture);
    probe->report << "tilesPicture=" << printed(drawn) << "\n";
    int gap = 1 << 20; // from the picture's right edge to the nearest of its buttons
    for (const char* id : {"gallery_tiles_reset", "gallery_tiles_skip"}) {
        const GraphicObject* button = page->findObject(id);
        const ScreenRect at = screenRectOf(platform, button);
        probe->report << id << "=" << printed(at) << "\n";
        gap = std::min(gap, at.left - drawn.right);
    }
    probe->report << "tilesGap=" << gap << "\n";
    // The boards drawn as one rectangle (the node ring's frame is the
    // screen, its nodes lie where the data puts them).
    auto isBoard = [](const GraphicObject* object) {
        return dynamic_cast<const gui::TileSwapObject*>(object) != nullptr ||
               dynamic_cast<const gui::LightsOutObject*>(object) != nullptr ||
               dynamic_cast<const gui::MagnetGameObject*>(object) != nullptr;
    };
    std::string over;
    for (const GraphicObject* board : page->LayeredContainer<GraphicObject>::getObjects()) {
        if (!isBoard(board) || !board->isVisible())
            continue;
        const ScreenRect boardAt = screenRectOf(platform, board);
        for (const GraphicObject* button : page->LayeredContainer<GraphicObject>::getObjects())
            if (dynamic_cast<const gui::Button*>(button) != nullptr && button->isVisible() &&
                screenRectOf(platform, button).intersects(boardAt))
                appendWord(over, std::string(button->getId()) + "/" + board->getId());
    }
    probe->report << "buttonsOverBoards=" << over << "\n";
    driver.screenshot();
    driver.quit();
    probe->reached("looked");
}

} // namespace

ScenarioList galleryBoardScenarios()
{
    return {
        probed("puzzles", &probePuzzles),
        probed("gallery-tiles", &probeGalleryTiles),
        probed("puzzles-bridges", &probeBridges),
        probed("puzzles-untangle", &probeUntangle),
        probed("puzzles-letters", &probeLetters),
        probed("magnet", &probeMagnet),
        probed("puzzles-nodes", &probeNodeRing),
        probed("puzzles-pipes", &probePipes),
        probed("puzzles-gear", &probeGearPage),
        probed("puzzles-rings", &probeRings),
        probed("boards-clear", &probeBoardsClear).before([](ScenarioDriver&, BoardsClearProbe&) {
            ScenarioDriver::useDesktopAsked();
        }),
    };
}

} // namespace qor::scenarios
