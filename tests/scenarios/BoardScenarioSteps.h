// Steps the board scenarios share: the walk from the main menu into the
// puzzle gallery and on to a page, the looks reported as lines, and what the
// boards that show in several places read and click.
#pragma once

#include "ScenarioDriver.h"
#include "ScenarioReading.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace qor::gui {
class LightsOutObject;
class NodeRotationObject;
class SteamPipeObject;
class TileSwapObject;
} // namespace qor::gui

namespace qor::scenarios {

// The board an item shows, if it shows one of that kind.
template <typename Board>
Board* itemBoard(pa::PASceneManager* scenes, const char* id)
{
    return dynamic_cast<Board*>(itemObject(scenes, id));
}

// The ids of the gallery's pages shown now, blank-separated.
std::string shownPuzzlePages(pa::PASceneManager* scenes);

// Where a walk into the puzzle gallery has got: the menu's "Puzzles" clicked,
// and the page whose "Next" was clicked last.
struct GalleryWalk {
    bool menuClicked = false;
    int nextClickedOn = -1;
};

// From the main menu into the puzzle gallery, and on by "Next" to `page`:
// called each render, true once that page is shown alone. Each click waits
// until what it asked for shows, so none is lost.
bool walkToGalleryPage(ScenarioDriver& driver, pa::PASceneManager* scenes, const std::string& page, GalleryWalk* walk);

// The start of each render of a scenario that plays one gallery page:
// counts the render (a still clock, if given, runs the game from the
// first), stops a stuck run, and walks from the menu to `page`. The scenes
// once the page is shown, null on every render before; `shownAt`, if
// given, is the clock's time as the page showed.
pa::PASceneManager* galleryPageScenes(ScenarioDriver& driver, PhasedProbe* probe, GalleryWalk* walk, const char* page,
                                      int stuckAfter, PlatformClock* clock = nullptr, std::uint64_t* shownAt = nullptr);

// What a gallery page's scenario reads: the page's item `page`, the board
// it shows if of that kind, its item "<page>_done" and its text
// "<page>_solved"; each null until it exists.
template <typename Board>
struct PageParts {
    pa::PAItem* item = nullptr;
    Board* board = nullptr;
    pa::PAItem* done = nullptr;
    GraphicObject* solvedText = nullptr;
};

PageParts<GraphicObject> pageObjects(pa::PASceneManager* scenes, const std::string& page);

template <typename Board>
PageParts<Board> pageParts(pa::PASceneManager* scenes, const std::string& page)
{
    const PageParts<GraphicObject> parts = pageObjects(scenes, page);
    return {parts.item, dynamic_cast<Board*>(parts.board), parts.done, parts.solvedText};
}

// A look at a gallery page reported as "name=line", after a screenshot if
// `shot` is given.
void reportLook(ScenarioDriver& driver, PhasedProbe* probe, const char* name, const std::string& line, const char* shot);
// A look reported (see reportLook), then the page's `button` clicked and the
// scenario on to its next phase.
void reportAndPress(ScenarioDriver& driver, PhasedProbe* probe, const char* name, const std::string& line,
                    const std::string& page, const char* button, const char* shot = nullptr);
// The last look reported (see reportLook), then the game quits.
void reportAndQuit(ScenarioDriver& driver, PhasedProbe* probe, const char* name, const std::string& line,
                   const char* shot = nullptr);

// A page's last three phases from `first` on: once `solved`, the look is
// reported and "Reset" pressed; once `reset`, reported and "Skip" pressed;
// once solved again, reported and the game quits (after a screenshot if
// `skippedShot` is given).
void solveResetAndSkip(ScenarioDriver& driver, PhasedProbe* probe, int first, const std::string& line,
                       const std::string& page, bool solved, bool reset, const char* skippedShot = nullptr);

// For a scenario that plays the gallery through named phases: its state
// derives from GalleryPhases, and its own `enum Phase` lists them, Menu
// first and Finished last.

struct GalleryPhases {
    int renders = 0;
    int phaseRenders = 0; // a fail-safe: a phase that never ends is reported
    int phase = 0;        // Menu
    bool clicked = false;
    GalleryWalk walk;
    std::ostringstream report;
};

// On to `phase`, its renders counted from 0 and its click still to make.
template <class Probe>
void enterPhase(Probe* probe, typename Probe::Phase phase)
{
    probe->phase = phase;
    probe->phaseRenders = 0;
    probe->clicked = false;
}

// The start of each of its renders: counts the render, reports a phase
// that never ends (`stuckAlso` after it) and stops, and waits for the
// loading's end. The scenes once it may play, null on every render before
// and once finished.
template <class Probe>
pa::PASceneManager* galleryPhaseScenes(ScenarioDriver& driver, Probe* probe, const std::string& stuckAlso = "")
{
    ++probe->renders;
    ++probe->phaseRenders;
    if (probe->phase == Probe::Finished)
        return nullptr;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (probe->phaseRenders > 20000) {
        probe->report << "stuck=" << probe->phase << stuckAlso << "\n";
        probe->phase = Probe::Finished;
        driver.quit();
        return nullptr;
    }
    if (scenes == nullptr || driver.shownMenu() == nullptr || !driver.loadingOver())
        return nullptr; // input made while loading is lost
    return scenes;
}

// In its Menu phase: the walk from the menu to `page` (see
// walkToGalleryPage), on to Opened once the page is shown. True while it
// walks.
template <class Probe>
bool walkingToPage(ScenarioDriver& driver, pa::PASceneManager* scenes, Probe* probe, const char* page)
{
    if (probe->phase != Probe::Menu)
        return false;
    if (walkToGalleryPage(driver, scenes, page, &probe->walk))
        enterPhase(probe, Probe::Opened);
    return true;
}

// Its last look reported as "name=line"; then the game quits.
template <class Probe>
void finishPhases(ScenarioDriver& driver, Probe* probe, const char* name, const std::string& line)
{
    probe->report << name << "=" << line << "\n";
    probe->phase = Probe::Finished;
    driver.quit();
}

// A lights-out board's lamps, 0 or 1 each, and a click on one of them.
std::string lampStates(const gui::LightsOutObject* board);
void clickLamp(ScenarioDriver& driver, const gui::LightsOutObject* board, std::size_t index);

// A click on a tile-swap board's cell, counted in reading order.
void clickPiece(ScenarioDriver& driver, const gui::TileSwapObject* board, std::size_t index);

// A steam pipe board's cells in reading order: "#" unusable, "." empty,
// else the piece on it.
std::string steamGrid(const gui::SteamPipeObject* board);

// A node ring's contents in node order, and the frame every piece shows.
std::string nodeContents(const gui::NodeRotationObject* board);
std::string nodeFrames(const gui::NodeRotationObject* board);

} // namespace qor::scenarios
