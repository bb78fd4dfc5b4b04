// The puzzle gallery's later pages: physics, match-two, whack-a-mole,
// orbits, mail slide, packing crate, glasses, collapse, tangram and the
// painter's corner.

#include "BoardScenarioSteps.h"
#include "ScenarioDriver.h"
#include "ScenarioReading.h"
#include "ScenarioTable.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "GUI/BaseProgressBar.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "KanBoard.h"
#include "KanPiece.h"
#include "MailSlideObject.h"
#include "OrbitsGameObject.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PhysicManager.h"
#include "PhysicObject.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "TangramRules.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qor::scenarios {

namespace {

// ---- the puzzle gallery's physics page --------------------------------------------------

// Opens the gallery's physics page and drags the iron weight by its middle
// across the table onto its mark, 20 units a move, each move once the weight
// has come under the pointer of the one before; the first move that puts it
// on the mark shows "solved", then the release lets it go where it is.
// "Reset" puts it back at its start, unsolved; "Skip" sets it on its mark,
// which solves the page again.
struct PhysicsProbe : PhasedProbe {
    GalleryWalk walk;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    float notifiedAt = -1.0f;
};

void probePhysics(ScenarioDriver& driver, PhysicsProbe* probe)
{
    constexpr float kMarkX = 760.0f;
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles_physics", 30000);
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
        driver.screenshot("-start");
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
            driver.screenshot("-dragging");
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
        reportAndPress(driver, probe, "released", look.str(), "puzzles_physics", "reset", "-solved");
        break;
    case 6: // "Reset": the weight back at its start, the page unsolved
        if (held || done->getState() != 0 || solvedText->isVisible() || weight->getX() != 260.0f)
            return;
        reportAndPress(driver, probe, "reset", look.str(), "puzzles_physics", "skip");
        break;
    case 7: // "Skip": the weight set on its mark solves the page
        if (held || done->getState() != 1 || !solvedText->isVisible())
            return;
        reportAndQuit(driver, probe, "skipped", look.str(), "-skipped");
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

// Phases 6 and 7 of a page whose skip button waits, "Skip" pressed while it
// was shut: the wait leapt through and the page read on the render it ends
// (the click made while it was shut did nothing), then "Skip" pressed once
// it opens.
template <class Probe>
void skipOnceOpen(ScenarioDriver& driver, Probe* probe, pa::PASceneManager* scenes, const std::string& skip,
                  const std::string& page, const std::string& line)
{
    if (probe->phase == 6) {
        if (!skipWaitOver(scenes, skip, &probe->clock))
            return;
        probe->report << "whileShut=" << line << "\n";
        probe->report << "waited=" << (probe->clock.milliseconds() - probe->shownAt) / 1000 << "\n";
        ++probe->phase;
    } else if (skipButtonOpen(skip)) {
        reportAndPress(driver, probe, "skipOpen", skipLine(scenes, skip), page, "skip_button", "-skip");
    }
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

void probeMatch2(ScenarioDriver& driver, Match2Probe* probe)
{
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, kMatch2Page, 40000, &probe->clock, &probe->shownAt);
    if (scenes == nullptr)
        return;
    auto card = [&](const std::string& name) { return scenes->findItem(("puzzles_match2_card_" + name).c_str(), false); };
    auto clickCard = [&](const std::string& name) {
        const GraphicObject* object = card(name)->peekGraphicObject();
        driver.click(object->getPosition().x, object->getPosition().y);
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
        reportLook(driver, probe, "start", line, "-start");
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
                driver.screenshot("-showing");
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
                driver.screenshot("-pair");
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
            reportAndPress(driver, probe, "solved", line, "puzzles_match2", "reset", "-solved");
        break;
    case 5:
        if (!solved->isVisible() && logic->getState() == 0 && card("heart")->isEnabled()) {
            reportLook(driver, probe, "reset", line, nullptr);
            reportAndPress(driver, probe, "skipShut", skipLine(scenes, kMatch2Skip), "puzzles_match2", "skip_button");
        }
        break;
    case 6:
    case 7: // the skip button's wait, then "Skip"
        skipOnceOpen(driver, probe, scenes, kMatch2Skip, "puzzles_match2", line);
        break;
    case 8:
        if (solved->isVisible())
            reportAndQuit(driver, probe, "skipped", line);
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

void probeMoles(ScenarioDriver& driver, MolesProbe* probe)
{
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles_moles", 40000, &probe->clock);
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
        reportLook(driver, probe, "start", line, "-start");
        ++probe->phase;
        break;
    case 3: {
        if (probe->waiting) {
            if (hits->getState() == probe->hitsBefore)
                return;
            probe->waiting = false;
            if (hits->getState() == 4)
                driver.screenshot("-playing");
            if (hits->getState() == 8)
                ++probe->phase;
            return;
        }
        std::string id;
        Vector2 head;
        if (!moleUp(&id, &head))
            return;
        probe->hitsBefore = hits->getState();
        driver.click(head.x, head.y);
        probe->waiting = true;
        break;
    }
    case 4:
        if (solved->isVisible())
            reportAndPress(driver, probe, "solved", line, "puzzles_moles", "reset", "-solved");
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
        reportAndPress(driver, probe, "skipOpen", skipLine(scenes, kMolesSkip), "puzzles_moles", "skip_button");
        break;
    case 7:
        if (solved->isVisible())
            reportAndQuit(driver, probe, "skipped", line);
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

void probeOrbits(ScenarioDriver& driver, OrbitsProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles_orbits", 30000);
    if (scenes == nullptr)
        return;
    const auto [boardItem, board, done, solvedText] = pageParts<gui::OrbitsGameObject>(scenes, "puzzles_orbits");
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
        reportLook(driver, probe, "start", line, "-start");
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
                driver.screenshot(probe->step == 5 ? "-center" : "-holding");
            if (++probe->step == moves.size())
                ++probe->phase;
            return;
        }
        press(move.at);
        probe->waiting = true;
        break;
    }
    case 4:
    case 5:
    case 6: // solved, reset and skipped
        solveResetAndSkip(driver, probe, 4, line, "puzzles_orbits", done->getState() == 1 && solvedText->isVisible(),
                      done->getState() == 0 && !solvedText->isVisible() && board->getActualCircle() == 1 && !board->isBusy(), "-skipped");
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

void probeMail(ScenarioDriver& driver, MailProbe* probe)
{
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles_mail", 30000);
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
        reportLook(driver, probe, "start", line, "-start");
        ++probe->phase;
        break;
    case 3: {
        // A pipe from the rack, then onto its gap: each click once the one
        // before has shown.
        if (probe->laid == std::size(kPlaces)) {
            probe->report << "laid=" << line << "\n";
            driver.clickButton("SCN_adv_puzzles_mail", "puzzles_mail_go");
            ++probe->phase;
            break;
        }
        if (!probe->carrying) {
            if (board->isSpriteOnCursor())
                return;
            for (const Sprite* piece : board->hudPieces())
                if (piece->isVisible()) {
                    driver.click(rack->getX() + piece->getX(), rack->getY() + piece->getY());
                    probe->carrying = true;
                    return;
                }
            return;
        }
        if (!board->isSpriteOnCursor())
            return;
        const gui::MailSlideObject::Node* node = board->node(kPlaces[probe->laid]);
        driver.click(board->getX() + node->position.x + 50.0f, board->getY() + node->position.y);
        probe->carrying = false;
        ++probe->laid;
        break;
    }
    case 4:
        if (board->isStarted() && !probe->lookedRunning && board->getLetter().targetNode->number >= 7) {
            probe->lookedRunning = true;
            driver.screenshot("-running");
            probe->report << "running=" << line << "\n";
        }
        if (!board->isStarted() && done->getState() == 1 && line.find("solvedShown=1") != std::string::npos)
            reportAndPress(driver, probe, "solved", line, "puzzles_mail", "reset", "-solved");
        break;
    case 5:
        if (done->getState() == 0 && line.find("rack=2 laid=-") != std::string::npos &&
            line.find("solvedShown=0") != std::string::npos)
            reportAndPress(driver, probe, "reset", line, "puzzles_mail", "skip");
        break;
    case 6:
        if (done->getState() == 1 && line.find("solvedShown=1") != std::string::npos)
            reportAndQuit(driver, probe, "skipped", line);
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

void probePacking(ScenarioDriver& driver, PackingProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles_packing", 40000);
    if (scenes == nullptr)
        return;
    const auto [boardItem, board, done, solvedText] = pageParts<KanBoard>(scenes, "puzzles_packing");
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
        reportLook(driver, probe, "start", line, "-start");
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
                    driver.screenshot("-turned");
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
                driver.screenshot("-half");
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
    case 5:
    case 6: // solved, reset and skipped
        solveResetAndSkip(driver, probe, 4, line, "puzzles_packing", done->getState() == 1 && solvedText->isVisible(),
                          done->getState() == 0 && !solvedText->isVisible() &&
                              KanBoard::formatRows(board->getCurrentConfig()) ==
                                  KanBoard::formatRows(board->getStartConfig()));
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

void probeGlass(ScenarioDriver& driver, GlassProbe* probe)
{
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles_glass", 30000, &probe->clock, &probe->shownAt);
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
        reportLook(driver, probe, "start", line, "-start");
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
            driver.click(glass->getPosition().x, glass->getPosition().y - glass->getSize().y / 2.0f);
            probe->waiting = true;
        }
        break;
    case 4:
        if (done->getState() == 1 && line.ends_with("solvedShown=1"))
            reportAndPress(driver, probe, "solved", line, "puzzles_glass", "reset", "-solved");
        break;
    case 5:
        if (done->getState() == 0 && line.ends_with("solvedShown=0")) {
            reportLook(driver, probe, "reset", line, nullptr);
            reportAndPress(driver, probe, "skipShut", skipLine(scenes, kGlassSkip), "puzzles_glass", "skip_button");
        }
        break;
    case 6:
    case 7: // the skip button's wait, then "Skip"
        skipOnceOpen(driver, probe, scenes, kGlassSkip, "puzzles_glass", line);
        break;
    case 8:
        if (done->getState() == 1 && !glassesPouring() && line.ends_with("solvedShown=1"))
            reportAndQuit(driver, probe, "skipped", line);
        break;
    default:
        break;
    }
}

// On by "Next" to the collapse page: once two tremors have shaken it (each
// the shake of the page's camera, beside the quake sound), "Back" leaves for
// the menu, and the page's data ends the waits between tremors, with no
// tremor after it.
struct CollapseProbe : PhasedProbe {
    GalleryWalk walk;
    int tremors = 0;
    bool shaking = false;
};

constexpr const char* kCollapseItem = "puzzles_collapse_cellar";

bool collapseLoopRunning()
{
    return ActionManager::instance()->hasCategory((std::string("EffectWaitAndSetState") + kCollapseItem).c_str());
}

void probeCollapse(ScenarioDriver& driver, CollapseProbe* probe)
{
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles_collapse", 30000);
    if (scenes == nullptr)
        return;
    // A tremor is counted as its shake starts.
    const bool shaking = ActionManager::instance()->hasCategory((std::string("EffectShakeCamera") + kCollapseItem).c_str());
    if (shaking && !probe->shaking)
        ++probe->tremors;
    probe->shaking = shaking;
    switch (probe->phase) {
    case 2:
        probe->report << "loopOnEntry=" << collapseLoopRunning() << "\n";
        ++probe->phase;
        break;
    case 3:
        if (probe->tremors >= 2) {
            driver.screenshot("-shaking");
            probe->report << "tremorsShown=" << probe->tremors << "\n";
            ++probe->phase;
        }
        break;
    case 4:
        if (!shaking) {
            driver.clickButton("SCN_adv_puzzles_collapse", "puzzles_collapse_back");
            probe->tremors = 0;
            ++probe->phase;
        }
        break;
    case 5:
        if (shownPuzzlePages(scenes).empty() && !collapseLoopRunning()) {
            probe->report << "loopAfterLeaving=0 tremorsAfterLeaving=" << probe->tremors << "\n";
            driver.quit();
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

void probeTangram(ScenarioDriver& driver, TangramProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders == 40000) // where a stuck run stood
        probe->report << "stuckPiece=" << probe->piece << " step=" << probe->step << "\n";
    pa::PASceneManager* scenes =
        galleryPageScenes(driver, probe, &probe->walk, "puzzles_tangram", 40000, &probe->clock, &probe->shownAt);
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
        if (!driver.hudSettled())
            return;
        reportLook(driver, probe, "start", line, "-start");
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
                reportLook(driver, probe, "held1", heldCopyLine(copy), "-holding");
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
            reportAndPress(driver, probe, "solved", line, "puzzles_tangram", "reset", "-solved");
        break;
    case 5:
        if (solved->getState() == 0 && !caption->isVisible() && object->getPosition() == Vector2(110.0f, 560.0f)) {
            reportLook(driver, probe, "reset", line, nullptr);
            reportAndPress(driver, probe, "skipShut", skipLine(scenes, kTangramSkip), "puzzles_tangram", "skip_button");
        }
        break;
    case 6:
    case 7: // the skip button's wait, then "Skip"
        skipOnceOpen(driver, probe, scenes, kTangramSkip, "puzzles_tangram", line);
        break;
    case 8:
        if (solved->getState() == 1 && caption->isVisible())
            reportAndQuit(driver, probe, "skipped", line);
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

void probePaint(ScenarioDriver& driver, PaintProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    pa::PASceneManager* scenes = galleryPageScenes(driver, probe, &probe->walk, "puzzles_paint", 30000);
    if (scenes == nullptr)
        return;
    const std::string line = paintLine(scenes);
    auto move = [platform](float x, float y) {
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, x, y);
    };
    switch (probe->phase) {
    case 2:
        if (line.ends_with("berry=yellow")) { // drawn
            reportLook(driver, probe, "start", line + " " + turnLine(scenes), "-start");
            driver.clickItem(scenes, "puzzles_paint_pot_red");
            ++probe->phase;
        }
        break;
    case 3:
        if (line.ends_with("berry=red")) {
            reportLook(driver, probe, "red", line, "-red");
            driver.clickItem(scenes, "puzzles_paint_pot_blue");
            ++probe->phase;
        }
        break;
    case 4:
        if (line.ends_with("berry=blue")) {
            reportLook(driver, probe, "blue", line, nullptr);
            move(200.0f, 300.0f); // over the canvas, where nothing else is
            ++probe->phase;
        }
        break;
    case 5:
        if (brushAt(scenes) == "200,300") {
            reportLook(driver, probe, "brushOver", brushAt(scenes), "-blue");
            move(330.0f, 420.0f); // over the berry and the basket's rim: they let the canvas have it
            ++probe->phase;
        }
        break;
    case 6:
        if (brushAt(scenes) == "330,420") {
            reportLook(driver, probe, "brushFollows", brushAt(scenes), nullptr);
            move(560.0f, 650.0f); // off the canvas, on the bare wall
            ++probe->phase;
        }
        break;
    case 7:
        if (brushAt(scenes) == "930,600") {
            reportLook(driver, probe, "brushRests", brushAt(scenes), nullptr);
            driver.clickItem(scenes, "puzzles_paint_pot_yellow");
            ++probe->phase;
        }
        break;
    case 8:
        if (line.ends_with("berry=yellow")) {
            reportAndPress(driver, probe, "yellow", line, "puzzles_paint", "turn");
            driver.clickButton("SCN_adv_puzzles_paint", "puzzles_paint_mirror");
        }
        break;
    case 9:
        if (!paintEffectsRunning() && turnLine(scenes).starts_with("basket=35 35 sun=100,-50 flipped=11"))
            reportAndPress(driver, probe, "turned", turnLine(scenes), "puzzles_paint", "turn", "-turned");
        break;
    case 10:
        if (!paintEffectsRunning() && turnLine(scenes).starts_with("basket=0 0")) {
            reportAndPress(driver, probe, "upright", turnLine(scenes), "puzzles_paint", "mirror");
        }
        break;
    case 11:
        if (!paintEffectsRunning() && turnLine(scenes).find("flipped=00") != std::string::npos)
            reportAndPress(driver, probe, "unmirrored", turnLine(scenes), "puzzles_paint", "back");
        break;
    case 12:
        if (shownPuzzlePages(scenes).empty() && driver.shownMenu() != nullptr && driver.shownMenu()->isVisible())
            reportAndQuit(driver, probe, "backToMenu", "1");
        break;
    default:
        break;
    }
}

} // namespace

ScenarioList galleryMiniGameScenarios()
{
    return {
        probed("puzzles-physics", &probePhysics),
        probed("puzzles-match2", &probeMatch2),
        probed("puzzles-moles", &probeMoles),
        probed("puzzles-orbits", &probeOrbits),
        probed("puzzles-mail", &probeMail),
        probed("puzzles-packing", &probePacking),
        probed("puzzles-glass", &probeGlass),
        probed("puzzles-collapse", &probeCollapse),
        probed("puzzles-tangram", &probeTangram),
        probed("puzzles-paint", &probePaint),
    };
}

} // namespace qor::scenarios
