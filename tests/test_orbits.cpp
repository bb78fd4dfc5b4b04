// The orbits board on the board fixture: filled across its three circles by
// arrow and slot clicks through the input router and notifying once; the
// arrows kept to their enabled flags and the circles in range; reset back
// to the true start circle; a planet taken out of a slot being the hidden
// one; the loop sound; reset, skip and focus loss by their commands; a
// partly filled board saved and restored before and after start (loaded
// twice); and the data it refuses.

#include "BoardFixture.h"

#include "MoveAndFadeEffects.h"
#include "MotionEffects.h"
#include "OrbitsGameObject.h"

#include "LogManager.h"
#include "RollerBufferAppender.h"
#include "Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace boardtest;
using qor::gui::OrbitsGameObject;
using Arrow = OrbitsGameObject::Arrow;

namespace {

// A board centred on (400, 300). The sky: ten columns and `rows` rows of
// 100. The vertical board holds the circles one step (100) apart, the
// center one in the window at y 300 when `start` is 1; each circle has two
// 16 x 16 slots at x 380 and 420. The panel at y 500 holds six planets at
// x 300, 340 ... 500: kinds 1, 1, 2, 2, 3, 4. Arrows: up (600, 200), right
// (600, 300), down (600, 400), left (200, 300).
struct BoardData {
    std::string bottom = "1 2";
    std::string center = "3 0";
    std::string top = "2 1";
    int rows = 3;
    int start = 1;
    bool withIndicator = true;
    bool withNotify = true;
    bool buttonArrows = false; // button widgets instead of plain sprites
    bool mislabelledPlanet = false; // the last planet (kind 4) shows a 1
};

constexpr float kSlotLeft = 380.0f;
constexpr float kSlotRight = 420.0f;
constexpr float kWindowY = 300.0f;
const float kPlanetX[] = {300, 340, 380, 420, 460, 500};
const int kPlanetKind[] = {1, 1, 2, 2, 3, 4};
constexpr float kPanelY = 500.0f;

std::string sprite(const std::string& id, const std::string& spriteId, float x, float y, float size,
                   const std::string& extra = "")
{
    return "<sprite><id>" + id + "</id><sprite-id>" + spriteId + "</sprite-id><position>" + std::to_string(x) + " " +
           std::to_string(y) + "</position><size>" + std::to_string(size) + " " + std::to_string(size) +
           "</size><pick-method>PICK_AABB</pick-method>" + extra + "</sprite>";
}

std::string frame(const std::string& id, float x, float y, float w, float h, const std::string& children)
{
    return "<frame><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>" + std::to_string(w) + " " + std::to_string(h) +
           "</size><crop-content>0</crop-content><children>" + children + "</children></frame>";
}

std::string arrowButton(const BoardData& d, const std::string& id, float x, float y)
{
    if (!d.buttonArrows)
        return sprite(id, "SPR_empty", x, y, 40);
    return "<button><id>" + id + "</id><sprite-id>SPR_planet_1</sprite-id><position>" + std::to_string(x) + " " +
           std::to_string(y) + "</position><size>40 40</size><state><id>normal</id><frame>0</frame></state>"
           "<state><id>disabled</id><frame>3</frame></state></button>";
}

std::string boardElement(const BoardData& d)
{
    // The circle in view sits at y 300: the others one step up or down.
    const auto circleY = [&](int index) { return kWindowY - static_cast<float>((index - d.start) * 100); };
    const float boardY = kWindowY + static_cast<float>((1 - d.start) * 100) - 0.0f;
    std::string circles;
    const char* names[] = {"bottom", "center", "top"};
    for (int c = 0; c < 3; ++c) {
        const std::string n = names[c];
        circles += frame("ob_vertical_circle_" + n, 400, circleY(c), 100, 80,
                         sprite("ob_slot_" + n + "_0", "SPR_empty", kSlotLeft, circleY(c), 16) +
                             sprite("ob_slot_" + n + "_1", "SPR_empty", kSlotRight, circleY(c), 16));
    }
    std::string planets;
    for (int k = 0; k < 6; ++k)
        planets += sprite("ob_planets_horizontal_" + std::to_string(k) + "_" + std::to_string(kPlanetKind[k]),
                          "SPR_planet_" + std::to_string(d.mislabelledPlanet && k == 5 ? 1 : kPlanetKind[k]),
                          kPlanetX[k], kPanelY, 24);
    // The vertical board is (rows + 1) steps high, centred between the top
    // and the bottom circle.
    const float boardHeight = static_cast<float>((d.rows + 1) * 100);
    std::string children =
        frame("ob_sky_frame", 400, 300, 1000, static_cast<float>(d.rows * 100), "") +
        frame("ob_VerticalBoard", 400, boardY, 100, boardHeight, circles) +
        frame("ob_horizontal_panel", 400, kPanelY, 300, 40, planets) +
        arrowButton(d, "ob_button_up", 600, 200) + arrowButton(d, "ob_button_down", 600, 400) +
        arrowButton(d, "ob_button_right", 600, 300) + arrowButton(d, "ob_button_left", 200, 300) +
        sprite("ob_hide_planet", "SPR_empty", 150, 100, 40);
    if (d.withIndicator)
        children += sprite("ob_position_indicator", "SPR_empty", 650, 120, 40);
    return "<orbits-game-object><id>ob_board</id><position>400 300</position><size>600 500</size>"
           "<layer>10</layer><transparent-pick>0</transparent-pick><children>" +
           children +
           "</children><prefix>ob_</prefix><columns>10</columns><rows>" + std::to_string(d.rows) +
           "</rows><move-duration>0.25</move-duration><bottom-conf>" + d.bottom + "</bottom-conf><center-conf>" +
           d.center + "</center-conf><top-conf>" + d.top + "</top-conf><notify-item>" +
           (d.withNotify ? "ob_done" : "ob_nobody") + "</notify-item><actual-circle>" + std::to_string(d.start) +
           "</actual-circle></orbits-game-object>";
}

std::string items()
{
    return "<item><id>ob_board</id><visible>1</visible><enabled>1</enabled></item>"
           "<item><id>ob_done</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
}

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

class OrbitsTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        registerEffects({MotionEffects::effects(), MoveAndFadeEffects::effects()});
        registerCallbacks({OrbitsGameObject::callbacks()});
        registerBoard<OrbitsGameObject>(OrbitsGameObject::kElementName);
        soundIds = {"MG_11_Orbit_MarblesLoop", "MG_11_Orbit_PlaceMarbles", "MG_11_Orbit_PickMarble"};
        textures = {"invisibleImageMap", "ob_vertical_1ImageMap", "ob_vertical_2ImageMap", "ob_vertical_3ImageMap",
                    "ob_vertical_4ImageMap"};
        sprites = {{"SPR_empty", "invisibleImageMap"},
                   {"SPR_planet_1", "ob_vertical_1ImageMap"},
                   {"SPR_planet_2", "ob_vertical_2ImageMap"},
                   {"SPR_planet_3", "ob_vertical_3ImageMap"},
                   {"SPR_planet_4", "ob_vertical_4ImageMap"}};
    }

    void startWith(const BoardData& data) { startWithElement(boardElement(data)); }
    void startWithElement(const std::string& element)
    {
        defineScene(items(), element +
                                 sprite("ob_on_cursor", "SPR_planet_1", 0, 0, 24, "<visible>0</visible>") +
                                 boxObject("ob_done", 900, 700));
        startBoard();
        qor::SoundManager::instance()->stopThread();
        step();
    }

    OrbitsGameObject* orbits() const { return board<OrbitsGameObject>("ob_board"); }
    qor::Sprite* spriteOf(const std::string& id) const { return dynamic_cast<qor::Sprite*>(object(id.c_str())); }
    std::int32_t notified() const { return item("ob_done")->getState(); }
    const OrbitsGameObject::OrbitSlot& slot(int circle, int index) const
    {
        return orbits()->getCircles()[static_cast<std::size_t>(circle)].slots[static_cast<std::size_t>(index)];
    }
    std::vector<bool> panelShown() const
    {
        std::vector<bool> shown;
        for (const auto& planet : orbits()->getPlanets())
            shown.push_back(planet.object->isVisible());
        return shown;
    }
    void settleMoves()
    {
        stepUntil([this] { return !orbits()->isBusy(); });
        step();
    }
    // Takes planet k from the panel and sets it into a slot of the circle
    // in view.
    void place(int planet, float slotX)
    {
        click(kPlanetX[planet], kPanelY);
        ASSERT_TRUE(orbits()->isHolding()) << "planet " << planet;
        click(slotX, kWindowY);
    }
    void arrow(Arrow which)
    {
        const float at[][2] = {{600, 200}, {600, 400}, {600, 300}, {200, 300}};
        const auto& p = at[static_cast<int>(which)];
        click(p[0], p[1]);
        settleMoves();
    }
    // The board started and played some way: what the saved-state tests save.
    void startPlayed()
    {
        startWith({});
        place(4, kSlotLeft);
        arrow(Arrow::Left);
    }
};

} // namespace

// The whole play: planets set into the slots of the center circle, then up
// to the top and down twice to the bottom; a right slot spins, the up arrow
// is disabled on the top circle and the down arrow on the bottom one; the
// notify item turns 1 once, when the last slot is filled.
TEST_F(OrbitsTest, ArrowsAndSlotClicksFillTheThreeCirclesAndNotifyOnce)
{
    startWith({});
    OrbitsGameObject* b = orbits();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isUsable());
    ASSERT_EQ(b->getCircles().size(), 3u);
    ASSERT_EQ(b->getPlanets().size(), 6u);
    EXPECT_EQ(b->getColumnWidth(), 100);
    EXPECT_EQ(b->getRowHeight(), 100);
    EXPECT_EQ(b->getBoardStep(), 100);
    EXPECT_EQ(b->getActualCircle(), 1);
    EXPECT_EQ(slot(0, 1).target, 2);
    EXPECT_EQ(slot(1, 1).target, 0);

    // Center: the 3 into the left slot spins; the right one stays empty.
    click(kPlanetX[4], kPanelY);
    ASSERT_TRUE(b->isHolding());
    EXPECT_TRUE(b->getCursorPlanet()->isVisible());
    EXPECT_EQ(b->getCursorPlanet()->getFrame(), 1);
    EXPECT_FALSE(b->getPlanets()[4].object->isVisible());
    EXPECT_EQ(recorder.count("MG_11_Orbit_PickMarble"), 1);
    click(kSlotLeft, kWindowY);
    EXPECT_FALSE(b->isHolding());
    EXPECT_FALSE(b->getCursorPlanet()->isVisible());
    EXPECT_EQ(slot(1, 0).current, 3);
    EXPECT_STREQ(slot(1, 0).sprite->getTextureId(), "ob_vertical_3ImageMap");
    EXPECT_EQ(slot(1, 0).sprite->getSize(), qor::Vector2(16.0f, 16.0f));
    EXPECT_EQ(recorder.count("MG_11_Orbit_PlaceMarbles"), 2);
    EXPECT_TRUE(qor::ActionManager::instance()->hasCategory(slot(1, 0).spinRun.c_str()));
    EXPECT_TRUE(b->isOneCorrect());
    step(10);
    EXPECT_NE(slot(1, 0).sprite->getRotation(), 0.0f);

    // Up to the top circle: the sky a row down, the board a step down.
    const float skyY = b->getSkyFrame()->getPosition().y;
    const float boardY = b->getVerticalBoard()->getPosition().y;
    arrow(Arrow::Up);
    EXPECT_EQ(b->getActualCircle(), 2);
    EXPECT_FLOAT_EQ(b->getSkyFrame()->getPosition().y, skyY + 100.0f);
    EXPECT_FLOAT_EQ(b->getVerticalBoard()->getPosition().y, boardY + 100.0f);
    EXPECT_FALSE(b->getButton(Arrow::Up)->isEnabled());
    place(2, kSlotLeft);  // 2
    place(0, kSlotRight); // 1
    EXPECT_EQ(slot(2, 0).current, 2);
    EXPECT_EQ(slot(2, 1).current, 1);

    arrow(Arrow::Down);
    EXPECT_TRUE(b->getButton(Arrow::Up)->isEnabled());
    arrow(Arrow::Down);
    EXPECT_EQ(b->getActualCircle(), 0);
    EXPECT_FALSE(b->getButton(Arrow::Down)->isEnabled());
    place(1, kSlotLeft); // 1
    EXPECT_EQ(notified(), 0);
    place(3, kSlotRight); // 2
    EXPECT_EQ(notified(), 1);
    EXPECT_TRUE(b->isSolved());
    // The spins stop at the finish.
    for (int c = 0; c < 3; ++c)
        for (int s = 0; s < 2; ++s) {
            EXPECT_FALSE(qor::ActionManager::instance()->hasCategory(slot(c, s).spinRun.c_str()));
            EXPECT_EQ(slot(c, s).sprite->getRotation(), 0.0f);
        }
    EXPECT_EQ(panelShown(), (std::vector<bool>{false, false, false, false, false, true}));

    // A press on a solved circle tells nobody again.
    item("ob_done")->setState(0);
    click(kSlotLeft + 30.0f, kWindowY);
    EXPECT_EQ(notified(), 0);
}

// Left and right scroll the sky a column and turn the indicator 45 degrees;
// past the last column the sky jumps back by columns - 2 while its move goes
// on, so eight presses one way bring it home.
TEST_F(OrbitsTest, SidewaysArrowsScrollTheSkyRoundItsColumns)
{
    startWith({});
    OrbitsGameObject* b = orbits();
    const float x0 = b->getSkyFrame()->getPosition().x;
    const float r0 = b->getPositionIndicator()->getRotation();
    arrow(Arrow::Right);
    EXPECT_FLOAT_EQ(b->getSkyFrame()->getPosition().x, x0 - 100.0f);
    EXPECT_NEAR(b->getPositionIndicator()->getRotation(), r0 + 45.0f * kDegree, 1e-4f);
    for (int i = 1; i < 8; ++i)
        arrow(Arrow::Right);
    EXPECT_FLOAT_EQ(b->getSkyFrame()->getPosition().x, x0);
    for (int i = 0; i < 8; ++i)
        arrow(Arrow::Left);
    EXPECT_FLOAT_EQ(b->getSkyFrame()->getPosition().x, x0);
    EXPECT_EQ(b->getActualCircle(), 1);
}

// A disabled arrow does nothing; up or down while the sky still scrolls
// sideways moves neither the sky nor the board (the circle stays the one
// in view); pressing past the top or bottom never leaves circles 0 to 2.
TEST_F(OrbitsTest, ArrowsHonourTheirEnabledFlagAndTheCircleStaysInRange)
{
    startWith({});
    OrbitsGameObject* b = orbits();
    const float boardY = b->getVerticalBoard()->getPosition().y;
    b->getButton(Arrow::Up)->setEnabled(false);
    arrow(Arrow::Up);
    EXPECT_EQ(b->getActualCircle(), 1);
    EXPECT_FLOAT_EQ(b->getVerticalBoard()->getPosition().y, boardY);
    b->getButton(Arrow::Up)->setEnabled(true);

    // Up pressed while the sideways scroll runs: refused as a whole.
    click(600, 300);
    ASSERT_TRUE(qor::ActionManager::instance()->hasCategory(OrbitsGameObject::kSkyRun));
    click(600, 200);
    EXPECT_EQ(b->getActualCircle(), 1);
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory(OrbitsGameObject::kMoveRun));
    settleMoves();
    EXPECT_FLOAT_EQ(b->getVerticalBoard()->getPosition().y, boardY);

    for (int i = 0; i < 4; ++i) {
        b->getButton(Arrow::Up)->setEnabled(true); // even an arrow the data enables again
        arrow(Arrow::Up);
        EXPECT_LE(b->getActualCircle(), 2);
    }
    EXPECT_EQ(b->getActualCircle(), 2);
    EXPECT_FLOAT_EQ(b->getVerticalBoard()->getPosition().y, boardY + 100.0f);
    for (int i = 0; i < 5; ++i) {
        b->getButton(Arrow::Down)->setEnabled(true);
        arrow(Arrow::Down);
        EXPECT_GE(b->getActualCircle(), 0);
    }
    EXPECT_EQ(b->getActualCircle(), 0);
    EXPECT_FLOAT_EQ(b->getVerticalBoard()->getPosition().y, boardY - 100.0f);
    // A slot click still lands on the circle in view.
    place(0, kSlotLeft);
    EXPECT_EQ(slot(0, 0).current, 1);
}

// Arrow buttons show whether they can be used: up on the top circle and
// down on the bottom one are disabled, and come back as the circle leaves
// it or a reset returns to the start.
TEST_F(OrbitsTest, ArrowButtonsShowTheirEnabledState)
{
    BoardData data;
    data.buttonArrows = true;
    startWith(data);
    OrbitsGameObject* b = orbits();
    ASSERT_TRUE(b->isUsable());
    const auto state = [b](Arrow arrow) { return dynamic_cast<qor::gui::Button*>(b->getButton(arrow))->getState(); };
    EXPECT_EQ(state(Arrow::Up), qor::gui::Button::STATE_NORMAL);
    arrow(Arrow::Up);
    EXPECT_EQ(b->getActualCircle(), 2);
    EXPECT_EQ(state(Arrow::Up), qor::gui::Button::STATE_DISABLED);
    arrow(Arrow::Down);
    arrow(Arrow::Down);
    EXPECT_EQ(state(Arrow::Up), qor::gui::Button::STATE_NORMAL);
    EXPECT_EQ(state(Arrow::Down), qor::gui::Button::STATE_DISABLED);
    callback("ActionResetOrbitsGame", "ob_board");
    settleMoves();
    EXPECT_EQ(b->getActualCircle(), 1);
    EXPECT_EQ(state(Arrow::Down), qor::gui::Button::STATE_NORMAL);
    EXPECT_TRUE(b->getButton(Arrow::Down)->isEnabled());
}

// Reset from two circles away goes back to the start circle, with the
// sky, the board and the indicator where they began and both arrows usable
// as that circle wants; every slot is empty and every planet on the panel.
TEST_F(OrbitsTest, ResetReturnsToTheTrueStartCircle)
{
    BoardData data;
    data.rows = 5; // two rows of sky each way
    data.start = 0;
    startWith(data);
    OrbitsGameObject* b = orbits();
    ASSERT_TRUE(b->isUsable());
    const qor::Vector2 sky = b->getSkyFrame()->getPosition();
    const qor::Vector2 vertical = b->getVerticalBoard()->getPosition();
    const float r0 = b->getPositionIndicator()->getRotation();
    EXPECT_FALSE(b->getButton(Arrow::Down)->isEnabled());
    place(0, kSlotLeft);
    arrow(Arrow::Up);
    arrow(Arrow::Up);
    ASSERT_EQ(b->getActualCircle(), 2);
    place(2, kSlotLeft);
    arrow(Arrow::Left);
    arrow(Arrow::Left);
    arrow(Arrow::Left);
    click(kPlanetX[4], kPanelY); // holding at the reset
    ASSERT_TRUE(b->isHolding());

    callback("ActionResetOrbitsGame", "ob_board");
    settleMoves();
    EXPECT_EQ(b->getActualCircle(), 0);
    EXPECT_EQ(b->getSkyFrame()->getPosition(), sky);
    EXPECT_EQ(b->getVerticalBoard()->getPosition(), vertical);
    EXPECT_NEAR(b->getPositionIndicator()->getRotation(), r0, 1e-4f);
    EXPECT_TRUE(b->getButton(Arrow::Up)->isEnabled());
    EXPECT_FALSE(b->getButton(Arrow::Down)->isEnabled());
    EXPECT_FALSE(b->isHolding());
    for (int c = 0; c < 3; ++c)
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(slot(c, s).current, 0);
            EXPECT_STREQ(slot(c, s).sprite->getTextureId(), "invisibleImageMap");
        }
    EXPECT_EQ(panelShown(), std::vector<bool>(6, true));
    // The circle in view takes the planets again.
    place(0, kSlotLeft);
    EXPECT_EQ(slot(0, 0).current, 1);
}

// Two planets of kind 1: one set into a slot, one left on the panel.
// Taking the slot's planet out, or swapping another planet in, takes the
// hidden one to the pointer; the panel's stays where it is, and returning
// the held planet shows both again.
TEST_F(OrbitsTest, APlanetTakenFromASlotIsTheHiddenOneOfItsKind)
{
    startWith({});
    OrbitsGameObject* b = orbits();
    place(1, kSlotRight); // the second kind-1 planet
    EXPECT_EQ(panelShown(), (std::vector<bool>{true, false, true, true, true, true}));

    click(kSlotRight, kWindowY); // out again
    ASSERT_TRUE(b->isHolding());
    EXPECT_EQ(b->getHeldPlanet(), &b->getPlanets()[1]);
    EXPECT_EQ(slot(1, 1).current, 0);
    EXPECT_STREQ(slot(1, 1).sprite->getTextureId(), "invisibleImageMap");
    EXPECT_TRUE(b->getPlanets()[0].object->isVisible());
    click(kSlotRight, kWindowY);
    EXPECT_EQ(slot(1, 1).current, 1);

    // A 2 swapped in: the slot's 1 comes out, the panel's 1 stays.
    place(2, kSlotRight);
    ASSERT_TRUE(b->isHolding());
    EXPECT_EQ(b->getHeldPlanet(), &b->getPlanets()[1]);
    EXPECT_EQ(slot(1, 1).current, 2);
    EXPECT_EQ(panelShown(), (std::vector<bool>{true, false, false, true, true, true}));
    click(900, 650); // outside the panel and the circle: back to the panel
    EXPECT_FALSE(b->isHolding());
    EXPECT_EQ(panelShown(), (std::vector<bool>{true, true, false, true, true, true}));
}

// Two slots wanting the same kind spin apart: taking the planet out of one
// stops its spin and sets it upright; the other spins on.
TEST_F(OrbitsTest, SlotsOfOneKindSpinEachOnItsOwn)
{
    startWith({});
    OrbitsGameObject* b = orbits();
    arrow(Arrow::Down);
    place(0, kSlotLeft); // bottom: 1 where a 1 belongs
    arrow(Arrow::Up);
    arrow(Arrow::Up);
    place(1, kSlotRight); // top: the other 1 where a 1 belongs
    qor::ActionManager* actions = qor::ActionManager::instance();
    ASSERT_NE(slot(0, 0).spinRun, slot(2, 1).spinRun);
    EXPECT_TRUE(actions->hasCategory(slot(0, 0).spinRun.c_str()));
    EXPECT_TRUE(actions->hasCategory(slot(2, 1).spinRun.c_str()));
    step(10);
    click(kSlotRight, kWindowY); // the top one out
    EXPECT_FALSE(actions->hasCategory(slot(2, 1).spinRun.c_str()));
    EXPECT_EQ(slot(2, 1).sprite->getRotation(), 0.0f);
    EXPECT_TRUE(actions->hasCategory(slot(0, 0).spinRun.c_str()));
    const float turned = slot(0, 0).sprite->getRotation();
    step(5);
    EXPECT_NE(slot(0, 0).sprite->getRotation(), turned);
    EXPECT_TRUE(b->isOneCorrect());
}

// Holding a planet: a right press, a press on a planet of its kind or a
// press outside the panel and the circle puts it back; a press on another
// kind swaps; an arrow press scrolls nothing.
TEST_F(OrbitsTest, AHeldPlanetGoesBackToThePanel)
{
    startWith({});
    OrbitsGameObject* b = orbits();
    struct Case {
        const char* what;
        float x;
        float y;
        int button;
        bool holding;
    };
    const Case cases[] = {
        {"right press", kSlotLeft, kWindowY, PlatformInputEvent::Right, false},
        {"same kind", kPlanetX[1], kPanelY, PlatformInputEvent::Left, false},
        {"outside", 150, 450, PlatformInputEvent::Left, false},
        {"arrow", 600, 300, PlatformInputEvent::Left, false},
        {"other kind", kPlanetX[2], kPanelY, PlatformInputEvent::Left, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click(kPlanetX[0], kPanelY);
        ASSERT_TRUE(b->isHolding());
        const float skyX = b->getSkyFrame()->getPosition().x;
        click(c.x, c.y, c.button);
        EXPECT_EQ(b->isHolding(), c.holding);
        EXPECT_TRUE(b->getPlanets()[0].object->isVisible());
        EXPECT_FALSE(b->isBusy());
        EXPECT_EQ(b->getSkyFrame()->getPosition().x, skyX);
        if (c.holding) {
            EXPECT_EQ(b->getHeldPlanet(), &b->getPlanets()[2]);
            click(150, 450);
        }
        EXPECT_EQ(panelShown(), std::vector<bool>(6, true));
        EXPECT_EQ(b->getCursorPlanet()->isVisible(), false);
    }
}

// Over a hide area the held planet is hidden, elsewhere shown.
TEST_F(OrbitsTest, TheHeldPlanetHidesOverItsHideArea)
{
    startWith({});
    OrbitsGameObject* b = orbits();
    click(kPlanetX[0], kPanelY);
    move(150, 100);
    step();
    EXPECT_FALSE(b->getCursorPlanet()->isVisible());
    move(300, 200);
    step();
    EXPECT_TRUE(b->getCursorPlanet()->isVisible());
    EXPECT_EQ(b->getCursorPlanet()->getPosition(), qor::Vector2(300.0f, 200.0f));
}

// One right slot starts the loop sound in group 55; focus loss stops it
// until the next update; no right slot left stops it.
TEST_F(OrbitsTest, TheLoopSoundPlaysWhileASlotIsRight)
{
    startWith({});
    OrbitsGameObject* b = orbits();
    qor::SoundManager* sound = qor::SoundManager::instance();
    const auto inLoopGroup = [sound] {
        std::vector<std::uint32_t> ids;
        sound->getGroupInstances(OrbitsGameObject::kLoopGroup, ids);
        return ids.size();
    };
    place(4, kSlotLeft);
    step();
    EXPECT_TRUE(b->isSoundPlaying());
    EXPECT_EQ(recorder.count("MG_11_Orbit_MarblesLoop"), 1);
    EXPECT_EQ(inLoopGroup(), 1u);
    callback("ActionOrbitsGameLostFocus", "ob_board");
    EXPECT_FALSE(b->isSoundPlaying());
    EXPECT_EQ(inLoopGroup(), 0u);
    step();
    EXPECT_EQ(recorder.count("MG_11_Orbit_MarblesLoop"), 2);
    // A wrong planet swapped in: nothing is right any more.
    place(0, kSlotLeft);
    step();
    EXPECT_FALSE(b->isOneCorrect());
    EXPECT_FALSE(b->isSoundPlaying());
    EXPECT_EQ(inLoopGroup(), 0u);
}

// Skip fills every slot with its target and notifies once; a second skip
// tells nobody again; reset empties the board again. A command for an item
// of another class is logged and ignored.
TEST_F(OrbitsTest, SkipSolvesAndResetEmptiesByTheirCommands)
{
    startWith({});
    OrbitsGameObject* b = orbits();
    click(kPlanetX[5], kPanelY);
    callback("ActionSkipOrbitsGame", "ob_board");
    EXPECT_EQ(notified(), 1);
    EXPECT_FALSE(b->isHolding());
    for (int c = 0; c < 3; ++c)
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ(slot(c, s).current, slot(c, s).target);
    EXPECT_STREQ(slot(0, 1).sprite->getTextureId(), "ob_vertical_2ImageMap");
    EXPECT_EQ(panelShown(), (std::vector<bool>{false, false, false, false, false, true}));
    item("ob_done")->setState(0);
    callback("ActionSkipOrbitsGame", "ob_board");
    EXPECT_EQ(notified(), 0);

    callback("ActionResetOrbitsGame", "ob_board");
    EXPECT_FALSE(b->isSolved());
    EXPECT_EQ(panelShown(), std::vector<bool>(6, true));
    EXPECT_EQ(slot(1, 0).current, 0);

    callback("ActionResetOrbitsGame", "ob_done");
    EXPECT_GE(logged("ActionResetOrbitsGame needs an orbits board's item, item: ob_done"), 1);
}

// A partly filled board saved with the top circle in view and the sky a
// column aside comes back, given to a board before or after it started (and
// loaded twice): the same slots hold the same planets, the panel shows the
// rest, the sky, the dial and the vertical board stand where they stood,
// the right slot spins, and play goes on to the win.
TEST_F(OrbitsTest, APartlyFilledBoardIsSavedAndRestored)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith({});
        OrbitsGameObject* b = orbits();
        place(4, kSlotLeft); // center: 3, right
        arrow(Arrow::Up);
        place(0, kSlotLeft); // top: a 1 where a 2 belongs
        arrow(Arrow::Left);
        click(kPlanetX[2], kPanelY); // held at the save: not saved
        const float skyX = b->getSkyFrame()->getPosition().x;
        const float turn = b->getPositionIndicator()->getRotation();
        const float skyY = b->getSkyFrame()->getPosition().y;
        const float boardY = b->getVerticalBoard()->getPosition().y;
        TiXmlElement saved = save(b);
        EXPECT_STREQ(saved.Value(), "orbits-game-object");

        restore({saved, saved}, {}, order);
        step();
        b = orbits();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isUsable());
        EXPECT_EQ(b->getActualCircle(), 2);
        EXPECT_EQ(b->getStartCircle(), 1);
        EXPECT_FLOAT_EQ(b->getSkyFrame()->getPosition().y, skyY);
        EXPECT_FLOAT_EQ(b->getSkyFrame()->getPosition().x, skyX);
        EXPECT_NEAR(b->getPositionIndicator()->getRotation(), turn, 1e-4f);
        EXPECT_FLOAT_EQ(b->getVerticalBoard()->getPosition().y, boardY);
        EXPECT_FALSE(b->getButton(Arrow::Up)->isEnabled());
        EXPECT_FALSE(b->isHolding());
        EXPECT_EQ(b->getCircles().size(), 3u);
        EXPECT_EQ(slot(1, 0).current, 3);
        EXPECT_EQ(slot(2, 0).current, 1);
        EXPECT_EQ(slot(1, 1).current, 0);
        EXPECT_EQ(panelShown(), (std::vector<bool>{false, true, true, true, false, true}));
        EXPECT_TRUE(qor::ActionManager::instance()->hasCategory(slot(1, 0).spinRun.c_str()));
        EXPECT_TRUE(b->isOneCorrect());

        // Play on: the top circle right, then the bottom one.
        click(kSlotLeft, kWindowY); // the 1 out
        click(kSlotRight, kWindowY); // and into the right slot
        place(2, kSlotLeft);
        arrow(Arrow::Down);
        arrow(Arrow::Down);
        place(1, kSlotLeft);
        place(3, kSlotRight);
        EXPECT_EQ(notified(), 1);
        stopBoard();
    }
}

// Data the board cannot play is logged with the board's id and leaves it
// inert: a press or a command changes nothing and nothing crashes.
TEST_F(OrbitsTest, BadDataIsLoggedAndTheBoardStaysInert)
{
    struct Case {
        const char* what;
        BoardData data;
        const char* log;
    };
    BoardData noIndicator;
    noIndicator.withIndicator = false;
    BoardData shortConf;
    shortConf.center = "3";
    BoardData tooMany;
    tooMany.bottom = "3 3"; // one planet of kind 3 only
    BoardData noNotify;
    noNotify.withNotify = false;
    BoardData mislabelled;
    mislabelled.mislabelledPlanet = true;
    const Case cases[] = {
        {"missing child", noIndicator, "ob_position_indicator"},
        {"short configuration", shortConf, "has 2 slots but its configuration names 1"},
        {"too few planets", tooMany, "want 3 planets of kind 3"},
        {"no notify item", noNotify, "no notify item, notify-item: \"ob_nobody\""},
        {"planet showing another kind", mislabelled, "shows \"ob_vertical_1ImageMap\", not ob_vertical_4ImageMap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWith(c.data);
        OrbitsGameObject* b = orbits();
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isUsable());
        EXPECT_GE(logged(c.log), 1);
        EXPECT_GE(logged("The orbits board is disabled"), 1);
        click(kPlanetX[0], kPanelY);
        EXPECT_FALSE(b->isHolding());
        callback("ActionSkipOrbitsGame", "ob_board");
        callback("ActionResetOrbitsGame", "ob_board");
        arrow(Arrow::Up);
        EXPECT_EQ(notified(), 0);
        stopBoard();
    }
}

// Every number of the definition and the saved play at the extremes: a
// count of columns or rows (one more than the last whole number would
// overflow), a duration, a planet kind, a circle, a place or a turn out of
// the board's bounds leaves a definition inert with one line naming the
// element and the file; a saved element given to the running board is
// refused whole with such a line, and the board plays on.
TEST_F(OrbitsTest, NumbersOutOfBoundsLeaveADefinitionInertAndRefuseASavedState)
{
    std::string element = boardElement({});
    element.insert(element.rfind("</"), "<initial-sky-x>400</initial-sky-x><initial-sky-y>300</initial-sky-y>"
                                        "<initial-board-y>300</initial-board-y>"
                                        "<initial-indicator-rotation>0</initial-indicator-rotation>");
    const std::vector<NumberAt> definition = {
        {"columns"},
        {"rows"},
        {"move-duration"},
        {"bottom-conf", 0, {"0"}},
        {"center-conf", 1, {"0"}},
        {"actual-circle", -1, {"0"}},
        {"initial-sky-x", -1, {"-1", "0"}},
        {"initial-sky-y", -1, {"-1", "0"}},
        {"initial-board-y", -1, {"-1", "0"}},
        {"initial-indicator-rotation", -1, {"-1", "0"}},
    };
    const auto play = [this] {
        step();
        render();
        click(kPlanetX[4], kPanelY);
        click(kSlotLeft, kWindowY);
        arrow(Arrow::Up);
        arrow(Arrow::Left);
        callback("ActionSkipOrbitsGame", "ob_board");
        settleMoves();
        callback("ActionResetOrbitsGame", "ob_board");
        settleMoves();
    };
    expectExtremesBothWays(
        definition, element, [this](const std::string& board) { startWithElement(board); }, play,
        [this] { return !orbits()->isUsable(); }, {.board = [this] { return orbits(); }, .frameFirst = false});

    const std::vector<NumberAt> saved = {
        {"sky-x", -1, {"-1", "0"}},
        {"indicator-rotation", -1, {"-1", "0"}},
        {"slot-kinds", 2, {"0"}},
        {"start-circle", -1, {"0"}},
    };
    expectExtremesInSave(
        saved,
        [this] { startPlayed(); },
        [this] { return orbits(); }, play, [this] { return !orbits()->isUsable(); });
}

// A saved element of another sky or other slots given to the running board
// (its own save with the columns, the rows or the slots' count changed) is
// refused with one line; the planets stay set and the board plays on. Two
// columns, out of its bounds, are refused alike.
TEST_F(OrbitsTest, ASavedStateOfAnotherShapeIsRefusedByTheRunningBoard)
{
    expectSavedShapesJudged({{{"columns"}, "12"},
                             {{"rows"}, "5"},
                             {{"slot-kinds", 0}, "0 0"},
                             {{"columns"}, "2"}},
                            [this] { startPlayed(); },
                            [this] { return orbits(); },
                            [this] {
                                step();
                                render();
                                arrow(Arrow::Up);
                                callback("ActionSkipOrbitsGame", "ob_board");
                                settleMoves();
                                callback("ActionResetOrbitsGame", "ob_board");
                                settleMoves();
                            },
                            [this] { return !orbits()->isUsable(); });
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves again what it saved after the first (its
// frame's content is kept as last loaded, the saved play applied) and plays
// on.
TEST_F(OrbitsTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] { startPlayed(); },
        [this] { return orbits(); },
        [this] {
            step();
            render();
            callback("ActionSkipOrbitsGame", "ob_board");
            settleMoves();
            EXPECT_TRUE(orbits()->isSolved());
        },
        [this] { return !orbits()->isUsable(); }, {}, false);
}

TEST(OrbitsNames, KindsComeFromTheNumberAfterTheLastUnderscore)
{
    const std::pair<const char*, int> cases[] = {
        {"invisibleImageMap", 0},       {"ob_vertical_3ImageMap", 3}, {"ob_planets_horizontal_0_3", 3},
        {"ob_vertical_12ImageMap_x", 12}, {"nothing", 0},             {"ob_vertical_ImageMap", 0},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(OrbitsGameObject::kindFromName(name), kind) << name;
}
