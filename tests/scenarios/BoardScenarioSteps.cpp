/*
 * Building blocks for scripted runs that play puzzle boards through the real interface. A run
 * calls them repeatedly, and progress between calls lives in the probe's phase and in the
 * GalleryWalk, so a step that isn't ready simply returns and is tried again. galleryPageScenes
 * owns phases 0 and 1, walking from the menu to the wanted page, and hands out the scene manager
 * from phase 2 on. The board readers then turn state into text, the click helpers aim at single
 * pieces, and the report helpers log a line and move the phase on.
 */
#include "BoardScenarioSteps.h"

#include "LightsOutObject.h"
#include "MenuFlow.h"
#include "NodeRotationObject.h"
#include "PAItem.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SteamPipeObject.h"
#include "StringHelpers.h"
#include "TileSwapObject.h"

namespace qor::scenarios {

std::string shownPuzzlePages(pa::PASceneManager* scenes)
{
    std::string shown;
    for (const char* page : MenuFlow::kPuzzlesPages)
        if (ScenarioDriver::sceneShown(scenes, page))
            appendWord(shown, page);
    return shown;
}

// Makes at most one click per call and returns true only once the wanted page is showing with the
// menu hidden, so it must be called until then.
bool walkToGalleryPage(ScenarioDriver& driver, pa::PASceneManager* scenes, const std::string& page, GalleryWalk* walk)
{
    Scene* menu = driver.shownMenu();
    if (scenes == nullptr || menu == nullptr || !driver.loadingOver())
        return false; // input made while loading is lost
    const std::string shown = shownPuzzlePages(scenes);
    if (shown.empty()) {
        // menuClicked latches, so later calls wait for the first page instead of pressing the
        // button again.
        if (!walk->menuClicked && menu->isVisible() && scenes->isAllLoaded()) {
            driver.clickButton("SCN_menu", "menu_puzzles");
            walk->menuClicked = true;
        }
        return false;
    }
    const int at = MenuFlow::instance()->puzzlesPage();
    // The page on screen must agree with the menu flow's own index; while the two differ, clicking
    // on would act on a page that is still changing.
    if (menu->isVisible() || shown != MenuFlow::kPuzzlesPages[at])
        return false;
    if (shown == page)
        return true;
    // Remembering the index limits each page to one press of its next button while the walk waits
    // for the index to move.
    if (walk->nextClickedOn != at) {
        walk->nextClickedOn = at;
        driver.clickButton(("SCN_adv_" + shown).c_str(), (shown + "_next").c_str());
    }
    return false;
}

PageParts<GraphicObject> pageObjects(pa::PASceneManager* scenes, const std::string& page)
{
    pa::PAItem* item = scenes->findItem(page.c_str(), false);
    return {item, item != nullptr ? item->peekGraphicObject() : nullptr, scenes->findItem((page + "_done").c_str(), false),
            SceneManager::instance()->findObjectRecursive((page + "_solved").c_str())};
}

pa::PASceneManager* galleryPageScenes(ScenarioDriver& driver, PhasedProbe* probe, GalleryWalk* walk, const char* page,
                                      int stuckAfter, PlatformClock* clock, std::uint64_t* shownAt)
{
    // The post-increment makes this true on the first call only, so the clock is installed before
    // any waiting begins.
    if (probe->renders++ == 0 && clock != nullptr)
        driver.platform()->setClock(clock);
    if (driver.stopIfStuck(probe, stuckAfter))
        return nullptr;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    if (scenes == nullptr || driver.shownMenu() == nullptr || !driver.loadingOver())
        return nullptr; // input made while loading is lost
    // Even the call that arrives returns null after setting phase 2, so board steps start on the
    // following call.
    if (probe->phase <= 1) {
        const bool shown = walkToGalleryPage(driver, scenes, page, walk);
        probe->phase = shown ? 2 : 1;
        // A caller passing shownAt must also pass a clock, because the time is read from it.
        if (shown && shownAt != nullptr)
            *shownAt = clock->milliseconds();
        return nullptr;
    }
    return scenes;
}

void reportLook(ScenarioDriver& driver, PhasedProbe* probe, const char* name, const std::string& line, const char* shot)
{
    if (shot != nullptr)
        driver.screenshot(shot);
    probe->report << name << "=" << line << "\n";
}

void reportAndPress(ScenarioDriver& driver, PhasedProbe* probe, const char* name, const std::string& line,
                    const std::string& page, const char* button, const char* shot)
{
    reportLook(driver, probe, name, line, shot);
    driver.clickButton(("SCN_adv_" + page).c_str(), (page + "_" + button).c_str());
    ++probe->phase;
}

void reportAndQuit(ScenarioDriver& driver, PhasedProbe* probe, const char* name, const std::string& line,
                   const char* shot)
{
    reportLook(driver, probe, name, line, shot);
    driver.quit();
    ++probe->phase;
}

// With first = 2, a solved board in phase 2 presses reset, a reset board in phase 3 presses skip,
// and a solved board in phase 4 quits, leaving phase 5, which matches nothing. The else-if chain
// allows one step per call, so the flags are read afresh after each press.
void solveResetAndSkip(ScenarioDriver& driver, PhasedProbe* probe, int first, const std::string& line,
                       const std::string& page, bool solved, bool reset, const char* skippedShot)
{
    if (probe->phase == first && solved)
        reportAndPress(driver, probe, "solved", line, page, "reset", "-solved");
    else if (probe->phase == first + 1 && reset)
        reportAndPress(driver, probe, "reset", line, page, "skip");
    else if (probe->phase == first + 2 && solved)
        reportAndQuit(driver, probe, "skipped", line, skippedShot);
}

std::string lampStates(const gui::LightsOutObject* board)
{
    std::string text;
    // Digits are joined without separators, so states 1, 0, 1 give "101".
    for (std::int32_t state : board->getStates())
        text += std::to_string(state);
    return text;
}

void clickLamp(ScenarioDriver& driver, const gui::LightsOutObject* board, std::size_t index)
{
    const Sprite* lamp = board->getTiles()[index].sprite;
    const Vector2 at = lamp->localToWorld(lamp->getX(), lamp->getY());
    driver.click(at.x, at.y);
}

void clickPiece(ScenarioDriver& driver, const gui::TileSwapObject* board, std::size_t index)
{
    // Cells are numbered row by row: with 3 columns, index 5 is column 2, row 1.
    const Vector2 centre = board->cellCentre(static_cast<std::uint32_t>(index % board->getColumns()),
                                             static_cast<std::uint32_t>(index / board->getColumns()));
    const Vector2 at = board->localToWorld(centre.x, centre.y);
    driver.click(at.x, at.y);
}

std::string steamGrid(const gui::SteamPipeObject* board)
{
    std::string text;
    for (const gui::SteamPipeCell& cell : board->getCells()) {
        if (!text.empty())
            text += ' ';
        // The unusable test comes first, so such a cell shows "#" even if it is also marked empty.
        text += !cell.usable ? "#" : cell.empty ? "." : cell.occupant;
    }
    return text;
}

std::string nodeContents(const gui::NodeRotationObject* board)
{
    std::string text;
    for (std::int32_t c : board->getContents())
        text += std::to_string(c);
    return text;
}

std::string nodeFrames(const gui::NodeRotationObject* board)
{
    std::string text;
    for (const gui::NodeRotationObject::Node& node : board->getNodes())
        text += std::to_string(node.content->getFrame());
    return text;
}

} // namespace qor::scenarios
