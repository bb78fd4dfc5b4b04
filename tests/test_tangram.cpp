// The tangram: its rules on plain numbers (every level's finished figure,
// turned and exchanged twins, near misses, turn and corner snapping at and
// beyond the radius), its three callbacks on the fixture game (a held
// piece put down, skip then check, bad words and missing pieces logged), and
// the gallery's bundled pieces and figure picture against the level tables.

#include "AdventureGame.h"
#include "CallbackManager.h"
#include "InputManager.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "RollerBufferAppender.h"
#include "ScenePlatform.h"
#include "TangramCallbacks.h"
#include "TangramRules.h"
#include "XmlReader.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;
using TangramRules::Pose;

namespace {

constexpr float kStep = TangramRules::kStep;

bool logged(const std::string& text)
{
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// The level's finished figure from its finish table, moved by `shift`.
std::array<Pose, 7> figure(const TangramRules::Level& level, Vector2 shift)
{
    std::array<Pose, 7> poses;
    for (int i = 0; i < 7; ++i)
        poses[i] = {level.expected[i] + shift, static_cast<float>(level.expectedSteps[i]) * kStep};
    return poses;
}

// The solution skip lays out.
std::array<Pose, 7> laidOut(const TangramRules::Level& level)
{
    std::array<Pose, 7> poses;
    for (int i = 0; i < 7; ++i)
        poses[i] = {level.target[i], static_cast<float>(level.solutionSteps[i]) * kStep};
    return poses;
}

void exchange(std::array<Pose, 7>* poses, int a, int b)
{
    std::swap((*poses)[a - 1], (*poses)[b - 1]);
}

class TangramLevelTest : public ::testing::TestWithParam<int> {};

TEST_P(TangramLevelTest, RecognisesTheFigureAnywhereWithTwinsInEitherPlace)
{
    const TangramRules::Level* level = TangramRules::level(GetParam());
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(TangramRules::isFinished(*level, figure(*level, {0.0f, 0.0f})));
    EXPECT_TRUE(TangramRules::isFinished(*level, figure(*level, {-213.5f, 141.25f})));
    EXPECT_TRUE(TangramRules::isFinished(*level, laidOut(*level)));
    for (auto [a, b] : {std::pair{1, 4}, std::pair{2, 5}}) {
        SCOPED_TRACE(a);
        std::array<Pose, 7> poses = figure(*level, {30.0f, -12.0f});
        exchange(&poses, a, b);
        EXPECT_TRUE(TangramRules::isFinished(*level, poses));
    }
    std::array<Pose, 7> both = figure(*level, {0.0f, 0.0f});
    exchange(&both, 1, 4);
    exchange(&both, 2, 5);
    EXPECT_TRUE(TangramRules::isFinished(*level, both));
}

TEST_P(TangramLevelTest, AcceptsPiecesWithinTheTolerancesAndRefusesNearMisses)
{
    const TangramRules::Level* level = TangramRules::level(GetParam());
    ASSERT_NE(level, nullptr);
    // Piece 7 fixes the shift, so the others carry the error.
    for (int piece : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(piece);
        struct Miss {
            Vector2 offset;
            float turn;
            bool finished;
        };
        for (const Miss& miss : {Miss{{4.9f, 0.0f}, 0.0f, true}, Miss{{3.0f, -3.9f}, 0.0f, true},
                                 Miss{{0.0f, 0.0f}, 0.055f, true}, Miss{{0.0f, 0.0f}, -0.055f, true},
                                 Miss{{5.2f, 0.0f}, 0.0f, false}, Miss{{-3.7f, 3.7f}, 0.0f, false},
                                 Miss{{0.0f, 0.0f}, 0.065f, false}, Miss{{0.0f, 0.0f}, -0.065f, false},
                                 Miss{{0.0f, 0.0f}, 2.0f * 3.14159265f, false}}) {
            std::array<Pose, 7> poses = figure(*level, {12.0f, 7.0f});
            poses[piece - 1].position = poses[piece - 1].position + miss.offset;
            poses[piece - 1].rotation += miss.turn;
            EXPECT_EQ(TangramRules::isFinished(*level, poses), miss.finished)
                << miss.offset.x << "," << miss.offset.y << " turned " << miss.turn;
        }
    }
    // Piece 7 moved alone drags the shift: everything else is off.
    std::array<Pose, 7> poses = figure(*level, {0.0f, 0.0f});
    poses[6].position = poses[6].position + Vector2(6.0f, 0.0f);
    EXPECT_FALSE(TangramRules::isFinished(*level, poses));
}

INSTANTIATE_TEST_SUITE_P(Levels, TangramLevelTest, ::testing::Values(1, 2, 3));

TEST(TangramRulesTest, TwinsExchangedNeedTheirTurnsExchangedToo)
{
    // Level 1's large twins want different turns (0 and 7 steps).
    const TangramRules::Level& level = *TangramRules::level(1);
    std::array<Pose, 7> poses = figure(level, {0.0f, 0.0f});
    std::swap(poses[0].position, poses[3].position);
    EXPECT_FALSE(TangramRules::isFinished(level, poses));
    // In their own places but one of them turned as its twin should be.
    poses = figure(level, {0.0f, 0.0f});
    poses[0].rotation = 7.0f * kStep;
    EXPECT_FALSE(TangramRules::isFinished(level, poses));
    // One twin in its own place, the other on top of it.
    poses = figure(level, {0.0f, 0.0f});
    poses[3] = poses[0];
    EXPECT_FALSE(TangramRules::isFinished(level, poses));
}

TEST(TangramRulesTest, OnlyLevelsOneToThreeAndDigitsOneToSevenExist)
{
    EXPECT_EQ(TangramRules::level(0), nullptr);
    EXPECT_EQ(TangramRules::level(4), nullptr);
    EXPECT_EQ(TangramRules::level(-1), nullptr);
    struct Case {
        const char* id;
        int piece;
    };
    for (const Case& c : {Case{"tan_1", 1}, Case{"tan_7", 7}, Case{"tan_8", 0}, Case{"tan_0", 0}, Case{"tan", 0},
                          Case{"", 0}, Case{"piece17", 7}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(TangramRules::pieceNumber(c.id), c.piece);
    }
}

struct TurnCase {
    const char* name;
    float rotation;
    int period;
    float snapped;
};

class TangramTurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TangramTurnTest, SnapsToTheNearestStepWithinThePiecesPeriod)
{
    const TurnCase& c = GetParam();
    EXPECT_NEAR(TangramRules::snapRotation(c.rotation, c.period), c.snapped, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TangramTurnTest,
    ::testing::Values(TurnCase{"Unturned", 0.0f, 8, 0.0f}, TurnCase{"JustPastAStep", 3.0f * kStep + 0.3f, 8, 3.0f * kStep},
                      TurnCase{"JustShortOfAStep", 5.0f * kStep - 0.3f, 8, 5.0f * kStep},
                      TurnCase{"BeyondAWholeTurn", 7.0f, 8, kStep},
                      TurnCase{"NearlyAWholeTurnIsNone", 6.2f, 8, 0.0f},
                      TurnCase{"TurnedBackALittleIsTheLastStep", -0.7f, 8, 7.0f * kStep},
                      TurnCase{"SquareQuarterTurnIsNone", 2.0f * kStep, 2, 0.0f},
                      TurnCase{"SquareEighthTurn", kStep + 0.1f, 2, kStep},
                      TurnCase{"HalfPeriodPiece", 2.5f, 4, 3.0f * kStep},
                      TurnCase{"HalfPeriodPieceHalfTurnIsNone", 4.0f * kStep + 0.2f, 4, 0.0f},
                      TurnCase{"NoPeriodKeepsTheTurn", 1.23f, 0, 1.23f}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

struct PlaceCase {
    const char* name;
    int piece;
    Vector2 mouse;               // relative to the piece's own level-3 target
    std::vector<Vector2> held;   // relative to the mouse
    std::vector<Vector2> fixed;  // relative to the mouse
    Vector2 placed;              // relative to the piece's own target
};

class TangramPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(TangramPlaceTest, GoesToTargetCornerOrMouse)
{
    const PlaceCase& c = GetParam();
    const TangramRules::Level& level = *TangramRules::level(3);
    const Vector2 own = c.piece >= 1 ? level.target[c.piece - 1] : Vector2(300.0f, 500.0f);
    const Vector2 mouse = own + c.mouse;
    std::vector<Vector2> held;
    std::vector<Vector2> fixed;
    for (const Vector2& h : c.held)
        held.push_back(mouse + h);
    for (const Vector2& f : c.fixed)
        fixed.push_back(mouse + f);
    const Vector2 at =
        TangramRules::placePiece(level, c.piece, mouse, TangramRules::nearestCorners(held, fixed));
    EXPECT_NEAR(at.x, own.x + c.placed.x, 1e-3f);
    EXPECT_NEAR(at.y, own.y + c.placed.y, 1e-3f);
}

// Piece 3 (no twin) far from every other target unless said otherwise;
// corners: h = 10 left of the mouse, f placed at a distance from it.
INSTANTIATE_TEST_SUITE_P(
    Placing, TangramPlaceTest,
    ::testing::Values(
        PlaceCase{"NoCornersFarFromTargetStaysAtMouse", 3, {120.0f, 90.0f}, {}, {}, {120.0f, 90.0f}},
        PlaceCase{"CornerJustInsideRadiusSnaps", 3, {120.0f, 90.0f}, {{-10.0f, 0.0f}}, {{-10.0f, 29.9f}},
                  {120.0f, 119.9f}},
        PlaceCase{"CornerAtRadiusDoesNot", 3, {120.0f, 90.0f}, {{-10.0f, 0.0f}}, {{-10.0f, 30.0f}}, {120.0f, 90.0f}},
        PlaceCase{"CornerJustBeyondRadiusDoesNot", 3, {120.0f, 90.0f}, {{-10.0f, 0.0f}}, {{8.0f, 24.1f}},
                  {120.0f, 90.0f}},
        PlaceCase{"NearestOfSeveralPairsWins", 3, {120.0f, 90.0f}, {{-10.0f, 0.0f}, {10.0f, 0.0f}},
                  {{-10.0f, 20.0f}, {14.0f, 3.0f}, {-10.0f, -25.0f}}, {124.0f, 93.0f}},
        PlaceCase{"TargetNearerThanCornersWins", 3, {12.0f, 16.0f}, {{0.0f, 0.0f}}, {{15.0f, 20.0f}}, {0.0f, 0.0f}},
        PlaceCase{"CornerNearerThanTargetWins", 3, {12.0f, 16.0f}, {{0.0f, 0.0f}}, {{6.0f, 8.0f}}, {18.0f, 24.0f}},
        PlaceCase{"TargetJustInsideRadiusWins", 3, {0.0f, 29.9f}, {}, {}, {0.0f, 0.0f}},
        PlaceCase{"TargetAtRadiusLeavesTheMouse", 3, {0.0f, 30.0f}, {}, {}, {0.0f, 30.0f}},
        // Level 3: piece 2's twin target lies 39.2 below its own.
        PlaceCase{"TwinTargetStrictlyNearerWins", 2, {3.0f, 25.0f}, {}, {}, {0.0f, 39.2f}},
        PlaceCase{"TwinSeesItsTwinsTargetToo", 5, {2.0f, -30.0f}, {}, {}, {0.0f, -39.2f}},
        PlaceCase{"NotAPieceSnapsToCornersOnly", 0, {0.0f, 0.0f}, {{0.0f, 0.0f}}, {{5.0f, 0.0f}}, {5.0f, 0.0f}},
        PlaceCase{"NotAPieceWithoutCornersStaysAtMouse", 0, {7.0f, 7.0f}, {}, {}, {7.0f, 7.0f}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(TangramRulesTest, AtEqualDistanceAPieceKeepsItsOwnTarget)
{
    // Targets whose distances compare exactly.
    TangramRules::Level level{};
    level.target[0] = {100.0f, 100.0f};
    level.target[3] = {120.0f, 100.0f};
    const TangramRules::CornerSnap none;
    EXPECT_EQ(TangramRules::placePiece(level, 1, {110.0f, 104.0f}, none), Vector2(100.0f, 100.0f));
    EXPECT_EQ(TangramRules::placePiece(level, 4, {110.0f, 104.0f}, none), Vector2(120.0f, 100.0f));
    EXPECT_EQ(TangramRules::placePiece(level, 1, {110.5f, 104.0f}, none), Vector2(120.0f, 100.0f));
}

TEST(TangramRulesTest, CornersArePlacedTurnedAboutTheHotspot)
{
    // A 40 x 20 object, hotspot in its middle, corner (1, 0) turned a quarter.
    const Vector2 corner = TangramRules::placeCorner({100.0f, 50.0f}, 2.0f * kStep, {0.5f, 0.5f}, {40.0f, 20.0f},
                                                     {1.0f, 0.0f});
    EXPECT_NEAR(corner.x, 110.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 70.0f, 1e-4f);
}

// ---- the callbacks on the fixture game ----------------------------------------------------------

std::string piece(int k, int state)
{
    return "<item><id>tan_" + std::to_string(k) + "</id><visible>1</visible><enabled>1</enabled>"
           "<pickable>1</pickable><dontPickToInventory>1</dontPickToInventory><rotatable>1</rotatable>"
           "<tags>tan</tags><state>" + std::to_string(state) + "</state></item>";
}

// A 40 x 40 square, hotspot in the middle, at (x, y).
std::string pieceObject(int k, int x, int y)
{
    return "<graphic-object><id>tan_" + std::to_string(k) + "</id><position>" + std::to_string(x) + " " +
           std::to_string(y) + "</position><size>40 40</size><hotspot>0.5 0.5</hotspot>"
           "<collision-polygon>0 0 1 0 1 1 0 1</collision-polygon></graphic-object>";
}

class TangramCallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.text["CFG_game_scenes"] = "<sceneResources>"
                                        "<scene-resource><id>PAS_table</id><preInit>1</preInit></scene-resource>"
                                        "</sceneResources>";
        std::string items = "<item><id>tan_done</id><visible>1</visible><enabled>1</enabled></item>";
        std::string objects = boxObject("tan_done", 10, 10);
        for (int k = 1; k <= 7; ++k) {
            items += piece(k, k == 3 ? 2 : 8);
            objects += pieceObject(k, 100 * k, 600);
        }
        files.text["PAS_table"] = adventureScene("table", 10, "SCN_table", items);
        files.text["SCN_table"] = "<scene><objects>" + objects + "</objects></scene>";
        manager = startAdventure(files);
        scenes = manager->getSceneManager();
        scenes->setSceneVisible("table", true);
        scenes->setSceneEnabled("table", true);
        for (const GameCallbackEntry& entry : TangramCallbacks::callbacks())
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override { stopAdventure(); }

    static void call(const char* name, const char* parameter)
    {
        CallbackManager::instance()->callCallback(parameter, name);
    }
    PAItem* find(const std::string& id) { return scenes->findItem(id.c_str(), false); }
    Vector2 at(const std::string& id) { return find(id)->getGraphicObject()->getPosition(); }
    // Puts piece k on the cursor, turned by `turn`, the pointer at (x, y).
    void hold(int k, float turn, float x, float y)
    {
        PAItem* item = find("tan_" + std::to_string(k));
        manager->getInventory()->pickItem(item, true, false);
        item->setHeldRotation(turn);
        platform.mouseX = x;
        platform.mouseY = y;
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
};

TEST_F(TangramCallbackTest, PuttingDownSnapsTheTurnAndGoesToTheTarget)
{
    const TangramRules::Level& level = *TangramRules::level(2);
    const Vector2 target = level.target[6];
    hold(7, 7.0f, target.x + 12.0f, target.y - 9.0f);
    call("ActionTangramPutPiece", "tan 2");
    PAItem* seven = find("tan_7");
    EXPECT_FALSE(manager->getInventory()->hasHeldItem());
    EXPECT_NEAR(seven->getRotation(), kStep, 1e-5f);
    EXPECT_NEAR(seven->getGraphicObject()->getRotation(), kStep, 1e-5f);
    EXPECT_EQ(at("tan_7"), target);
    EXPECT_TRUE(seven->isVisible());
    EXPECT_TRUE(seven->isEnabled());
    EXPECT_TRUE(seven->isBlockPick());
    EXPECT_FALSE(seven->getGraphicObject()->isTransparentPick());
}

TEST_F(TangramCallbackTest, PuttingDownFarFromTargetsSnapsCornerToCorner)
{
    // Piece 2 lies at (200, 600), its corners 20 from its middle; piece 6 is
    // put down so that its lower left corner is (5, 6) from piece 2's upper right.
    hold(6, 0.0f, 200.0f + 20.0f + 20.0f + 5.0f, 600.0f - 20.0f - 20.0f + 6.0f);
    call("ActionTangramPutPiece", "tan 1");
    EXPECT_NEAR(at("tan_6").x, 240.0f, 1e-3f);
    EXPECT_NEAR(at("tan_6").y, 560.0f, 1e-3f);
    // A tag nobody carries: no corners, the piece stays where it was put.
    hold(5, 0.0f, 245.0f, 566.0f);
    call("ActionTangramPutPiece", "nothing 1");
    EXPECT_EQ(at("tan_5"), Vector2(245.0f, 566.0f));
}

TEST_F(TangramCallbackTest, SkipLaysOutTheFigureAndTheCheckTellsOnce)
{
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        find("tan_done")->setState(0);
        const std::string number = std::to_string(level);
        call("ActionTangramCheckFinished", ("tan_ tan_done " + number).c_str());
        EXPECT_EQ(find("tan_done")->getState(), 0);
        call("ActionTangramSkip", ("tan_ " + number).c_str());
        for (int k = 1; k <= 7; ++k)
            EXPECT_EQ(at("tan_" + std::to_string(k)), TangramRules::level(level)->target[k - 1]) << k;
        call("ActionTangramCheckFinished", ("tan_ tan_done " + number).c_str());
        EXPECT_EQ(find("tan_done")->getState(), 1);
    }
}

TEST_F(TangramCallbackTest, PiecesPutDownOneByOneFinishTheFigure)
{
    // Each piece put down near its place, turned a little off its step.
    const TangramRules::Level& level = *TangramRules::level(3);
    for (int k = 1; k <= 7; ++k) {
        const int steps = level.solutionSteps[k - 1];
        hold(k, static_cast<float>(steps) * kStep + 0.2f, level.target[k - 1].x + 3.0f, level.target[k - 1].y - 2.0f);
        call("ActionTangramPutPiece", "tan 3");
        call("ActionTangramCheckFinished", "tan_ tan_done 3");
        EXPECT_EQ(find("tan_done")->getState(), k == 7 ? 1 : 0) << k;
    }
}

TEST_F(TangramCallbackTest, BadWordsAndMissingPiecesAreLoggedAndChangeNothing)
{
    hold(1, 0.0f, 300.0f, 300.0f);
    call("ActionTangramPutPiece", "tan 4");
    EXPECT_TRUE(logged("ActionTangramPutPiece knows levels 1 to 3 only, level: \"4\""));
    EXPECT_TRUE(manager->getInventory()->hasHeldItem());
    call("ActionTangramPutPiece", "tan");
    EXPECT_TRUE(manager->getInventory()->hasHeldItem());
    manager->getInventory()->releaseHeldItem(true);

    const Vector2 before = at("tan_1");
    call("ActionTangramSkip", "tan_ 0");
    EXPECT_TRUE(logged("ActionTangramSkip knows levels 1 to 3 only, level: \"0\""));
    EXPECT_EQ(at("tan_1"), before);
    call("ActionTangramSkip", "tan_ 1");
    call("ActionTangramCheckFinished", "tan_ tan_done x");
    EXPECT_TRUE(logged("ActionTangramCheckFinished knows levels 1 to 3 only, level: \"x\""));
    EXPECT_EQ(find("tan_done")->getState(), 0);
    call("ActionTangramCheckFinished", "tile_ tan_done 1");
    EXPECT_TRUE(logged("ActionTangramCheckFinished names no item, item: \"tile_1\""));
    EXPECT_EQ(find("tan_done")->getState(), 0);
    call("ActionTangramCheckFinished", "tan_ nobody 1");
    EXPECT_TRUE(logged("names no item, item: \"nobody\""));
    // No piece on the cursor: nothing to put down.
    call("ActionTangramPutPiece", "tan 1");
    EXPECT_EQ(at("tan_1"), TangramRules::level(1)->target[0]);
}

TEST_F(TangramCallbackTest, AnItemThatIsNoPieceIsPutDownWithoutATarget)
{
    PAItem* done = find("tan_done");
    manager->getInventory()->pickItem(done, true, false);
    platform.mouseX = 486.0f;
    platform.mouseY = 331.0f;
    call("ActionTangramPutPiece", "tan 1");
    EXPECT_TRUE(logged("does not end in a piece number 1 to 7, item: \"tan_done\""));
    EXPECT_EQ(at("tan_done"), Vector2(486.0f, 331.0f));
}

// ---- the gallery's bundled pieces and figure ----------------------------------------------

// A piece of the puzzle gallery's tangram as its scene gives it.
struct ScenePiece {
    Vector2 size;
    Vector2 hotspot{0.5f, 0.5f};
    std::vector<Vector2> polygon; // in units of the size
};

struct GalleryTangram {
    std::array<ScenePiece, 7> pieces;
    Vector2 figureAt;   // the figure picture's middle
    Vector2 figureSize;
};

std::vector<float> numbers(const char* text)
{
    std::istringstream in(text != nullptr ? text : "");
    std::vector<float> values;
    for (float v = 0.0f; in >> v;)
        values.push_back(v);
    return values;
}

Vector2 readPair(const char* text)
{
    const std::vector<float> v = numbers(text);
    return v.size() == 2 ? Vector2(v[0], v[1]) : Vector2();
}

// Reads the pieces and the figure sprite of the bundled tangram scene.
bool readGalleryTangram(GalleryTangram* tangram)
{
    const char* path = "../data/scenes/adv_puzzles_tangram.xml";
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    XmlReader* xml = XmlReader::instance();
    if (!xml->parse(text.str().c_str(), path) || !xml->firstChildNamed("objects") || !xml->firstChild())
        return false;
    int found = 0;
    const std::string prefix = "puzzles_tangram_piece_";
    do {
        const char* id = nullptr;
        if (!xml->readChildText("id", &id))
            continue;
        const char* text = nullptr;
        if (std::string(id) == "puzzles_tangram_figure") {
            if (xml->readChildText("position", &text))
                tangram->figureAt = readPair(text);
            if (xml->readChildText("size", &text))
                tangram->figureSize = readPair(text);
            ++found;
            continue;
        }
        if (std::string(id).rfind(prefix, 0) != 0)
            continue;
        const int k = TangramRules::pieceNumber(id);
        if (k == 0)
            continue;
        ScenePiece& piece = tangram->pieces[k - 1];
        if (xml->readChildText("size", &text))
            piece.size = readPair(text);
        if (xml->readChildText("hotspot", &text))
            piece.hotspot = readPair(text);
        if (xml->readChildText("collision-polygon", &text)) {
            const std::vector<float> v = numbers(text);
            for (std::size_t i = 0; i + 1 < v.size(); i += 2)
                piece.polygon.push_back({v[i], v[i + 1]});
        }
        ++found;
    } while (xml->nextSiblingElement());
    xml->reset();
    return found == 8;
}

using Outline = std::vector<Vector2>;

// Piece k's outline laid at `position`, turned `steps` eighth turns.
Outline laid(const ScenePiece& piece, Vector2 position, int steps)
{
    Outline outline;
    for (const Vector2& p : piece.polygon)
        outline.push_back(TangramRules::placeCorner(position, static_cast<float>(steps) * kStep, piece.hotspot,
                                                    piece.size, p));
    return outline;
}

float cross(Vector2 a, Vector2 b, Vector2 p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

float area(const Outline& o)
{
    float twice = 0.0f;
    for (std::size_t i = 0; i < o.size(); ++i) {
        const Vector2 a = o[i], b = o[(i + 1) % o.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5f * twice;
}

// The area two convex outlines share (clipping one by the other).
float overlap(Outline subject, Outline clipper)
{
    if (area(clipper) < 0.0f)
        std::reverse(clipper.begin(), clipper.end());
    for (std::size_t i = 0; i < clipper.size() && !subject.empty(); ++i) {
        const Vector2 a = clipper[i], b = clipper[(i + 1) % clipper.size()];
        Outline kept;
        for (std::size_t j = 0; j < subject.size(); ++j) {
            const Vector2 p = subject[j], q = subject[(j + 1) % subject.size()];
            const float sp = cross(a, b, p), sq = cross(a, b, q);
            if (sp >= 0.0f)
                kept.push_back(p);
            if ((sp >= 0.0f) != (sq >= 0.0f))
                kept.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        subject = kept;
    }
    return subject.size() >= 3 ? std::fabs(area(subject)) : 0.0f;
}

float pointToSegment(Vector2 p, Vector2 a, Vector2 b)
{
    const Vector2 ab = b - a, ap = p - a;
    const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    const Vector2 d = ap - ab * t;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// How far apart two outlines' edges come (0 where they meet).
float gap(const Outline& a, const Outline& b)
{
    float best = 1e9f;
    for (int pass = 0; pass < 2; ++pass) {
        const Outline& from = pass == 0 ? a : b;
        const Outline& to = pass == 0 ? b : a;
        for (const Vector2& p : from)
            for (std::size_t i = 0; i < to.size(); ++i)
                best = std::min(best, pointToSegment(p, to[i], to[(i + 1) % to.size()]));
    }
    return best;
}

class TangramGalleryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(readGalleryTangram(&tangram)); }
    GalleryTangram tangram;
};

// The seven are one square cut up: the large triangles four small ones'
// worth, the square, parallelogram and middle triangle two.
TEST_F(TangramGalleryTest, PiecesAreOneSquareCutUp)
{
    const float small = std::fabs(area(laid(tangram.pieces[1], {}, 0)));
    ASSERT_GT(small, 100.0f);
    const float shares[7] = {4, 1, 2, 4, 1, 2, 2};
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(std::fabs(area(laid(tangram.pieces[k - 1], {}, 0))), shares[k - 1] * small, 0.01f * small);
    }
}

// Laid as each level's tables say (where pieces snap to, and the finished
// figure), the pieces make one figure: none lies over another beyond a
// hairline (level 2's tables hold one piece 0.8 off), and all hang together,
// edge to edge or corner to corner.
TEST_F(TangramGalleryTest, EachLevelsTablesLayOneFigureWithoutOverlaps)
{
    constexpr float kHairline = 80.0f; // a sliver one unit deep along a small triangle's long side
    for (int number = 1; number <= 3; ++number) {
        const TangramRules::Level& level = *TangramRules::level(number);
        for (bool finish : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(number) + (finish ? " finished figure" : " targets"));
            std::array<Outline, 7> laidOut;
            for (int i = 0; i < 7; ++i)
                laidOut[i] = finish ? laid(tangram.pieces[i], level.expected[i], level.expectedSteps[i])
                                    : laid(tangram.pieces[i], level.target[i], level.solutionSteps[i]);
            int joined = 1; // pieces reached from piece 1 over meeting outlines
            for (int round = 0; round < 7; ++round)
                for (int i = 0; i < 7; ++i)
                    for (int j = 0; j < 7; ++j)
                        if ((joined >> i & 1) != 0 && gap(laidOut[i], laidOut[j]) < 1.0f)
                            joined |= 1 << j;
            EXPECT_EQ(joined, 0x7f);
            for (int i = 0; i < 7; ++i)
                for (int j = i + 1; j < 7; ++j)
                    EXPECT_LT(overlap(laidOut[i], laidOut[j]), kHairline) << "pieces " << i + 1 << " and " << j + 1;
        }
    }
}

// A player lays level 1 piece by piece, each put down a few units off its
// place beside the ones already laid: a neighbour's corner is then as near
// as the place, and either snap lays the piece on its place.
TEST_F(TangramGalleryTest, PiecesPutDownBesideLaidOnesLieOnTheirPlaces)
{
    const TangramRules::Level& level = *TangramRules::level(1);
    std::vector<Vector2> fixed;
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const Vector2 mouse = level.target[k - 1] + Vector2(4.0f, -3.0f);
        const Outline held = laid(tangram.pieces[k - 1], mouse, level.solutionSteps[k - 1]);
        const Vector2 at =
            TangramRules::placePiece(level, k, mouse, TangramRules::nearestCorners(held, fixed));
        EXPECT_NEAR(at.x, level.target[k - 1].x, 0.01f);
        EXPECT_NEAR(at.y, level.target[k - 1].y, 0.01f);
        const Outline there = laid(tangram.pieces[k - 1], at, level.solutionSteps[k - 1]);
        fixed.insert(fixed.end(), there.begin(), there.end());
    }
}

// The figure picture shows level 1's laid figure whole: every laid piece's
// middle and corners (a little inside) fall on it, and its drawn pixels are
// one silhouette.
TEST_F(TangramGalleryTest, FigurePictureCoversLevelOnesLaidFigure)
{
    int w = 0, h = 0, n = 0;
    unsigned char* image = stbi_load("../data/textures/tangram_figure.png", &w, &h, &n, 4);
    ASSERT_NE(image, nullptr);
    const auto alpha = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h ? image[(y * w + x) * 4 + 3] : 0; };
    const Vector2 origin = tangram.figureAt - tangram.figureSize * 0.5f;
    const TangramRules::Level& level = *TangramRules::level(1);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        const Outline outline = laid(tangram.pieces[i], level.target[i], level.solutionSteps[i]);
        Vector2 middle;
        for (const Vector2& p : outline)
            middle = middle + p * (1.0f / static_cast<float>(outline.size()));
        std::vector<Vector2> looks{middle};
        for (const Vector2& p : outline) {
            const Vector2 in = middle - p;
            looks.push_back(p + in * (8.0f / std::sqrt(in.x * in.x + in.y * in.y)));
        }
        for (const Vector2& look : looks) {
            const Vector2 at = look - origin;
            EXPECT_GT(alpha(static_cast<int>(at.x), static_cast<int>(at.y)), 128) << look.x << "," << look.y;
        }
    }
    // One silhouette: every drawn pixel is reached from the first.
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    std::vector<int> todo;
    int drawn = 0;
    for (int p = 0; p < w * h; ++p)
        if (image[p * 4 + 3] > 0 && drawn++ == 0) {
            todo.push_back(p);
            seen[static_cast<std::size_t>(p)] = 1;
        }
    int reached = 0;
    while (!todo.empty()) {
        const int p = todo.back();
        todo.pop_back();
        ++reached;
        const int x = p % w, y = p / w;
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
            if (alpha(x + dx, y + dy) > 0 && !seen[static_cast<std::size_t>((y + dy) * w + x + dx)]) {
                seen[static_cast<std::size_t>((y + dy) * w + x + dx)] = 1;
                todo.push_back((y + dy) * w + x + dx);
            }
    }
    stbi_image_free(image);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(reached, drawn);
}

} // namespace
