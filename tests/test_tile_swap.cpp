// The tile-swap board on a small adventure stepped at a fixed 20 ms, its
// pointer input injected through its scene's router: the tap and the three
// slide modes solve their boards, a saved board comes back from
// "current-config" whether it had started or not, the drag boards hear the
// pointer outside their area, and the faults a data author or a player can
// reach (shared cell sprites, presses during a swap, a drag leaving the
// grid, commands on an unstarted board, buttons made twice) stay out.

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "EventFactory.h"
#include "GUI/Button.h"
#include "InstallFixture.h"
#include "LogManager.h"
#include "MouseButtonDragEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "MoveAndFadeEffects.h"
#include "PadlockEffects.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "RollerBufferAppender.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "TileSwapCallbacks.h"
#include "TileSwapEffects.h"
#include "TileSwapObject.h"
#include "XmlElements.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;
using qor::gui::TileSwapObject;

namespace {

constexpr float kStep = 0.02f;
// Board at (200, 200), cells of 40 x 40.
constexpr float kCell = 40.0f;

struct BoardDef {
    int columns = 3;
    int lines = 2;
    std::string start = "2 1 3 4 5 6";
    std::string finish = "1 2 3 4 5 6";
    int single = 1;
    int column = 0;
    int line = 0;
    int mode = 0;
    std::string notify = "done";
    std::string switchEffect = "EffectTileSwapSwitch"; // of all three switches
    std::string extra; // more children of the element
};

std::string element(const BoardDef& d)
{
    auto child = [](const char* name, const std::string& text) {
        return "<" + std::string(name) + ">" + text + "</" + name + ">";
    };
    return "<tile-swap-game-object><id>ts</id><position>200 200</position>" +
           child("column-count", std::to_string(d.columns)) + child("line-count", std::to_string(d.lines)) +
           child("column-button", "colbtn") + child("line-button", "linebtn") + child("tile-prefix", "t") +
           child("single-select", std::to_string(d.single)) + child("column-select", std::to_string(d.column)) +
           child("line-select", std::to_string(d.line)) + child("grabbing-sound-id", "grab") +
           child("dropping-sound-id", "drop") + child("dragging-sound-id", "drag") + child("start-config", d.start) +
           child("finish-config", d.finish) + child("notify-item", d.notify) +
           child("switch-single-effect-id", d.switchEffect) + child("switch-column-effect-id", d.switchEffect) +
           child("switch-line-effect-id", d.switchEffect) +
           child("select-single-effect-id", "EffectTileSwapSelect") +
           child("select-column-effect-id", "EffectTileSwapSelect") +
           child("select-line-effect-id", "EffectTileSwapSelect") +
           child("unselect-effect-id", "EffectTileSwapUnselect") + child("arrows-prefix", "arrow") +
           child("input-mode", std::to_string(d.mode)) + d.extra + "</tile-swap-game-object>";
}

std::string hiddenBox(const std::string& id)
{
    return "<graphic-object><id>" + id + "</id><position>-100 -100</position><size>10 10</size>"
           "<visible>0</visible></graphic-object>";
}

std::string templateButton(const std::string& id)
{
    return "<button><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><position>-300 -300</position>"
           "<size>20 20</size><state><id>normal</id><frame>0</frame></state></button>";
}

std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

std::vector<std::int32_t> numbers(const std::string& text)
{
    std::vector<std::int32_t> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(std::stoi(text.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

class TileSwapTest : public ::testing::Test {
public:
    void SetUp() override
    {
        static const bool registered = (registerActionLibrary(), true);
        (void)registered;
        LogManager::instance()->getBufferAppender()->clear();
    }

    // The room holds the board "ts" and the tiles t1 ... t9 (frames of
    // SPR_grid), the notify item "done", two button templates and the four
    // arrow markers, hidden.
    void build(const BoardDef& d, const std::map<std::string, std::string>& itemExtras = {})
    {
        gui::Button::registerSceneObjectType();
        SceneObjectFactory::instance()->registerCreator("tile-swap-game-object",
                                                        []() -> BasicObject* { return new TileSwapObject(); });
        std::string items = item("ts") + item("done");
        std::string objects = element(d) + hiddenBox("done") + templateButton("colbtn") + templateButton("linebtn");
        for (int k = 1; k <= 9; ++k) {
            const std::string id = "t" + std::to_string(k);
            const auto extra = itemExtras.find(id);
            items += "<item><id>" + id + "</id><visible>0</visible><enabled>0</enabled>" +
                     (extra != itemExtras.end() ? extra->second : "") + "</item>";
            objects += "<sprite><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><frame>" + std::to_string((k - 1) % 4) +
                       "</frame><position>-100 -100</position><size>40 40</size><visible>0</visible></sprite>";
        }
        for (const char* side : {"up", "down", "left", "right"})
            objects += hiddenBox(std::string("arrow_") + side);
        files.text["CFG_game_scenes"] = "<sceneResources><scene-resource><id>PAS_room</id><preInit>1</preInit>"
                                        "</scene-resource></sceneResources>";
        files.text["PAS_room"] = adventureScene("room", 10, "SCN_room", items);
        files.text["SCN_room"] = "<scene><objects>" + objects + "</objects></scene>";
        manager = startAdventure(files);
        EffectRegistry* effects = EffectRegistry::instance();
        for (const GameEffectEntry& entry : TileSwapEffects::effects())
            effects->registerEffect(entry.name, entry.builder, entry.shape);
        for (const GameEffectEntry& entry : MoveAndFadeEffects::effects())
            effects->registerEffect(entry.name, entry.builder, entry.shape);
        for (const GameCallbackEntry& entry : TileSwapCallbacks::callbacks())
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
    }

    void TearDown() override
    {
        ActionManager::instance()->clear();
        for (TileSwapObject* extra : extras) {
            scene()->remove(extra);
            delete extra;
        }
        stopAdventure();
        EffectRegistry::destroyInstance();
    }

    Scene* scene() { return manager->getSceneManager()->getScene("room")->getEngineScene(); }
    TileSwapObject* board() { return dynamic_cast<TileSwapObject*>(scene()->findObject("ts")); }
    PAItem* find(const char* id) { return manager->getSceneManager()->findItem(id, false); }

    // One frame: the actions, then the board, as the program orders them.
    void frame(TileSwapObject* b)
    {
        ActionManager::instance()->update(kStep);
        b->update(kStep);
    }
    // Frames until no swap plays; then one more, which runs the finish test.
    void settle(TileSwapObject* b)
    {
        for (int i = 0; i < 1000 && b->isBusy(); ++i)
            frame(b);
        ASSERT_FALSE(b->isBusy());
        frame(b);
    }

    template <class E>
    bool send(float x, float y, int button = 0)
    {
        auto* event = EventFactory::instance()->create<E>();
        event->mPosition = Vector2(x, y);
        if constexpr (std::is_base_of_v<MouseButtonEvent, E>)
            event->mButton = button;
        const bool handled = scene()->dispatch(event);
        EventFactory::instance()->release(event);
        return handled;
    }
    bool press(float x, float y, int button = 0) { return send<MouseButtonPressEvent>(x, y, button); }
    bool release(float x, float y, int button = 0) { return send<MouseButtonReleaseEvent>(x, y, button); }
    bool move(float x, float y) { return send<MouseMoveEvent>(x, y); }
    // A press and release at the centre of a cell.
    void tap(TileSwapObject* b, int column, int line)
    {
        const Vector2 c = b->cellCentre(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(line));
        press(c.x, c.y);
        release(c.x, c.y);
    }

    static std::unique_ptr<TiXmlElement> saved(TileSwapObject* b)
    {
        auto e = std::make_unique<TiXmlElement>("x");
        b->save(e.get());
        return e;
    }
    static std::unique_ptr<TiXmlElement> parse(const std::string& text)
    {
        TiXmlDocument document;
        document.Parse(text.c_str());
        return std::unique_ptr<TiXmlElement>(document.RootElement()->Clone()->ToElement());
    }
    // A board made as a game restored before it started loads it: the
    // definition, then the saved state, on one new object in the room.
    TileSwapObject* restoredFresh(const BoardDef& d, TiXmlElement* state)
    {
        auto* b = new TileSwapObject();
        std::unique_ptr<TiXmlElement> definition = parse(element(d));
        b->load(definition.get());
        b->load(state);
        scene()->add(b, 3);
        extras.push_back(b);
        return b;
    }

    static bool logged(const std::string& text)
    {
        for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Every tile's sprite stands at the centre of its cell.
    static void expectPlaced(TileSwapObject* b)
    {
        for (std::size_t i = 0; i < b->getTiles().size(); ++i) {
            const Vector2 c = b->cellCentre(static_cast<std::uint32_t>(i % b->getColumns()),
                                            static_cast<std::uint32_t>(i / b->getColumns()));
            const Vector2 p = b->getTiles()[i].sprite->getPosition();
            EXPECT_NEAR(p.x, c.x - b->getX(), 1e-3f) << i;
            EXPECT_NEAR(p.y, c.y - b->getY(), 1e-3f) << i;
        }
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    std::vector<TileSwapObject*> extras;
};

} // namespace

namespace {

// One player's action on a tap board: a tile's cell, or a column or line
// button.
struct Act {
    char kind; // 't' tile, 'c' column button, 'l' line button
    int a = 0;
    int b = 0;
};

struct TapCase {
    const char* name;
    BoardDef def;
    std::vector<Act> before; // up to the save, half-way
    std::string halfWay;     // the arrangement then
    std::vector<Act> after;  // on to the solution
};

class TapTest : public TileSwapTest, public ::testing::WithParamInterface<TapCase> {
protected:
    void act(TileSwapObject* b, const Act& a)
    {
        if (a.kind == 't') {
            tap(b, a.a, a.b);
        } else {
            const std::string id = std::string("button_") + (a.kind == 'c' ? "column_" : "line_") + std::to_string(a.a);
            const GraphicObject* button = nullptr;
            for (GraphicObject* child : b->LayeredContainer<GraphicObject>::getObjects())
                if (child->getIdString().ends_with(id))
                    button = child;
            ASSERT_NE(button, nullptr) << id;
            const Vector2 at = button->localToWorld(button->getX(), button->getY());
            press(at.x, at.y);
            release(at.x, at.y);
        }
        settle(b);
    }
};

// Solved by taps, saved half-way; the saved state brings back the half-way
// arrangement on a board that had not started and on the playing one (which
// had gone on meanwhile), and the played-on board solves again from there.
TEST_P(TapTest, SolvedByTapsAndRestoredFromTheSavedArrangementInBothOrders)
{
    const TapCase& c = GetParam();
    build(c.def);
    TileSwapObject* b = board();
    LogManager::instance()->getBufferAppender()->clear(); // what the adventure's start said
    frame(b);
    for (const Act& a : c.before)
        act(b, a);
    EXPECT_EQ(b->getCurrentConfig(), c.halfWay);
    EXPECT_EQ(find("done")->getState(), 0);
    const std::unique_ptr<TiXmlElement> half = saved(b);
    EXPECT_EQ(xmlChildText(half.get(), "current-config"), c.halfWay);
    for (const Act& a : c.after)
        act(b, a);
    EXPECT_EQ(b->contents(), numbers(c.def.finish));
    EXPECT_EQ(find("done")->getState(), 1);
    expectPlaced(b);

    // Not started: it starts from the saved arrangement.
    TileSwapObject* fresh = restoredFresh(c.def, half.get());
    EXPECT_FALSE(fresh->isInitialized());
    frame(fresh);
    EXPECT_EQ(fresh->contents(), numbers(c.halfWay));
    expectPlaced(fresh);
    EXPECT_EQ(fresh->LayeredContainer<GraphicObject>::getObjects().size(),
              b->LayeredContainer<GraphicObject>::getObjects().size());

    // Started: the load puts its tiles back at once, and it plays on.
    find("done")->setState(0);
    b->load(half.get());
    EXPECT_EQ(b->contents(), numbers(c.halfWay));
    expectPlaced(b);
    frame(b);
    EXPECT_EQ(find("done")->getState(), 0);
    for (const Act& a : c.after)
        act(b, a);
    EXPECT_EQ(b->contents(), numbers(c.def.finish));
    EXPECT_EQ(find("done")->getState(), 1);
    EXPECT_FALSE(logged("ERROR")) << LogManager::instance()->getBufferAppender()->getLines().back();
}

BoardDef def(std::string start, int single, int column, int line, int columns = 3, int lines = 2)
{
    BoardDef d;
    d.start = std::move(start);
    d.single = single;
    d.column = column;
    d.line = line;
    d.columns = columns;
    d.lines = lines;
    d.finish.clear();
    for (int i = 1; i <= columns * lines; ++i)
        appendWord(d.finish, std::to_string(i));
    return d;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TapTest,
    ::testing::Values(
        // The selected tile pressed again ends the selection, nothing moves.
        TapCase{"Tiles", def("2 1 3 4 6 5", 1, 0, 0), {{'t', 0, 0}, {'t', 0, 0}, {'t', 0, 0}, {'t', 1, 0}},
                "1 2 3 4 6 5", {{'t', 2, 1}, {'t', 1, 1}}},
        // With columns only, a tile stands for its column.
        TapCase{"ColumnsByTiles", def("2 3 1 5 6 4", 0, 1, 0), {{'t', 0, 1}, {'t', 2, 0}}, "1 3 2 4 6 5",
                {{'t', 1, 0}, {'t', 2, 1}}},
        TapCase{"LinesByTiles", def("7 8 9 1 2 3 4 5 6", 0, 0, 1, 3, 3), {{'t', 2, 0}, {'t', 0, 1}},
                "1 2 3 7 8 9 4 5 6", {{'t', 1, 2}, {'t', 0, 1}}},
        // A column button twice selects and deselects; another column's
        // button moves the selection; the swap is the press that follows.
        TapCase{"ColumnButtons", def("3 1 2 6 4 5", 1, 1, 0),
                {{'c', 0}, {'c', 0}, {'c', 1}, {'c', 0}, {'t', 1, 1}}, "1 3 2 4 6 5", {{'c', 1}, {'t', 2, 0}}},
        TapCase{"LineButtons", def("4 5 6 7 8 9 1 2 3", 1, 0, 1, 3, 3), {{'l', 2}, {'t', 0, 0}},
                "1 2 3 7 8 9 4 5 6", {{'l', 1}, {'t', 1, 2}}}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// One pointer event of a drag: 'p' press, 'm' move, 'r' release.
struct Pointer {
    char kind;
    float x;
    float y;
    int button = 0;
};

struct SlideCase {
    const char* name;
    BoardDef def;
    std::vector<Pointer> events;
    std::string solvedAt; // what the selection was when the last move came: "line 1", "column 0"
};

class SlideTest : public TileSwapTest, public ::testing::WithParamInterface<SlideCase> {};

BoardDef slideDef(std::string start, int mode)
{
    BoardDef d = def(std::move(start), 1, 0, 0);
    d.mode = mode;
    return d;
}

// The grid of the 3 x 2 board runs from (140, 160) to (260, 240); the
// drags end outside it and are still heard. Each board is solved by its
// drag, notified once the release ends the grab, and comes back from the
// saved arrangement as a new board.
TEST_P(SlideTest, SolvedByDragsThatLeaveTheBoardAndRestoredFromTheSavedArrangement)
{
    const SlideCase& c = GetParam();
    build(c.def);
    TileSwapObject* b = board();
    frame(b);
    std::string selection;
    for (const Pointer& p : c.events) {
        if (p.kind == 'p')
            press(p.x, p.y, p.button);
        else if (p.kind == 'm')
            move(p.x, p.y);
        else
            release(p.x, p.y, p.button);
        if (b->hasSelection() && b->contents() == numbers(c.def.finish) && selection.empty())
            selection = (b->getSelectionMode() == TileSwapObject::SLIDE_LINE ? "line " : "column ") +
                        std::to_string(static_cast<int>(b->getSelectionMode() == TileSwapObject::SLIDE_LINE
                                                            ? b->getSelectedCell().y
                                                            : b->getSelectedCell().x));
        frame(b);
        if (p.kind != 'r') {
            EXPECT_EQ(find("done")->getState(), 0) << "notified while the grab holds";
        }
    }
    EXPECT_EQ(selection, c.solvedAt);
    EXPECT_FALSE(b->hasSelection());
    EXPECT_EQ(b->contents(), numbers(c.def.finish));
    EXPECT_EQ(find("done")->getState(), 1);
    expectPlaced(b);
    const std::unique_ptr<TiXmlElement> state = saved(b);
    TileSwapObject* fresh = restoredFresh(c.def, state.get());
    frame(fresh);
    EXPECT_EQ(fresh->contents(), numbers(c.def.finish));
    expectPlaced(fresh);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SlideTest,
    ::testing::Values(
        // Mode 1 grabs lines: 140 units to the right is one step (one per event).
        SlideCase{"LinesMode1", slideDef("2 3 1 4 5 6", 1), {{'p', 160, 180}, {'m', 300, 180}, {'r', 300, 180}},
                  "line 0"},
        // Back and forth: 26 to the left, 26 back, 26 back again.
        SlideCase{"LinesBackAndForthMode1", slideDef("1 2 3 5 6 4", 1),
                  {{'p', 200, 220}, {'m', 174, 220}, {'m', 200, 220}, {'m', 226, 220}, {'r', 226, 220}}, "line 1"},
        // Mode 2: the right button turns to columns; 30 up, above the grid.
        SlideCase{"ColumnsMode2", slideDef("4 2 3 1 5 6", 2),
                  {{'p', 160, 180, 1}, {'p', 160, 180}, {'m', 160, 150}, {'r', 160, 150}}, "column 0"},
        // Mode 3: 12 right and 1 down grabs the line under the pointer.
        SlideCase{"LineDecidedMode3", slideDef("1 2 3 6 4 5", 3),
                  {{'p', 240, 220}, {'m', 228, 221}, {'m', 200, 221}, {'r', 200, 221}}, "line 1"},
        // 3 right and 15 down grabs the column; then 30 further down, below the grid.
        SlideCase{"ColumnDecidedMode3", slideDef("1 5 3 4 2 6", 3),
                  {{'p', 200, 180}, {'m', 203, 195}, {'m', 203, 250}, {'r', 203, 250}}, "column 1"}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

// A drag board hears the pointer through its input router alone: a
// listener added to its own router changes nothing, one taken away does not
// take its press away, and it never asks for drags.
TEST_F(TileSwapTest, ADragBoardHearsItsRouterWhateverListensOnItsOwn)
{
    build(slideDef("2 3 1 4 5 6", 1));
    TileSwapObject* b = board();
    frame(b);
    Scene* room = scene();
    EventReceiver* receiver = b;
    for (TypeId type : {MouseMoveEvent::sTypeId, MouseButtonPressEvent::sTypeId, MouseButtonReleaseEvent::sTypeId})
        EXPECT_TRUE(room->hasListener(type, receiver)) << type;
    EXPECT_FALSE(room->hasListener(MouseButtonDragEvent::sTypeId, receiver));

    GraphicObject watcher;
    b->addListener(MouseButtonDragEvent::sTypeId, &watcher, [](EventReceiver*, const Event*) { return false; });
    b->addListener(MouseButtonPressEvent::sTypeId, &watcher, [](EventReceiver*, const Event*) { return false; });
    b->removeListener(MouseButtonPressEvent::sTypeId, &watcher);
    b->removeListener(MouseButtonDragEvent::sTypeId, &watcher);
    EXPECT_FALSE(room->hasListener(MouseButtonDragEvent::sTypeId, receiver));
    EXPECT_TRUE(room->hasListener(MouseButtonPressEvent::sTypeId, receiver));

    // A press outside the grid reaches the board, which leaves it alone.
    EXPECT_FALSE(press(100, 100));
    EXPECT_FALSE(b->hasSelection());
    // A press on a tile grabs its line; a move far outside still slides it.
    EXPECT_TRUE(press(160, 180));
    EXPECT_TRUE(move(600, 500));
    EXPECT_EQ(b->contents(), numbers("1 2 3 4 5 6"));
    EXPECT_TRUE(release(600, 500));
    EXPECT_FALSE(b->hasSelection());

    // Taken out of the room, it hears nothing more.
    room->remove(b);
    for (TypeId type : {MouseMoveEvent::sTypeId, MouseButtonPressEvent::sTypeId, MouseButtonReleaseEvent::sTypeId})
        EXPECT_FALSE(room->hasListener(type, receiver)) << type;
    room->add(b, 3);
}

} // namespace

namespace {

int childCount(TileSwapObject* b, bool buttons)
{
    int n = 0;
    for (GraphicObject* child : b->LayeredContainer<GraphicObject>::getObjects())
        n += (dynamic_cast<gui::Button*>(child) != nullptr) == buttons ? 1 : 0;
    return n;
}

// Repeated tile numbers: every cell has a sprite of its own, named by the
// board and the cell, and a skip leaves in place a record that already
// holds its number.
TEST_F(TileSwapTest, EveryCellHasItsOwnSpriteEvenWhereTileNumbersRepeat)
{
    BoardDef d = def("1 1 2 2", 1, 0, 0, 2, 2);
    d.finish = "1 2 1 2";
    build(d);
    TileSwapObject* b = board();
    frame(b);
    std::set<Sprite*> sprites;
    std::set<std::string> ids;
    for (const TileSwapObject::Tile& tile : b->getTiles()) {
        sprites.insert(tile.sprite);
        ids.insert(tile.sprite->getIdString());
    }
    EXPECT_EQ(sprites.size(), 4u);
    EXPECT_EQ(ids, (std::set<std::string>{"ts_cell_0", "ts_cell_1", "ts_cell_2", "ts_cell_3"}));
    EXPECT_EQ(childCount(b, false), 4);
    Sprite* first = b->getTiles()[0].sprite;
    Sprite* last = b->getTiles()[3].sprite;
    CallbackManager::instance()->callCallback("ts", "ActionTileSwapSkip");
    settle(b);
    EXPECT_EQ(b->contents(), numbers("1 2 1 2"));
    EXPECT_EQ(b->getTiles()[0].sprite, first);
    EXPECT_EQ(b->getTiles()[3].sprite, last);
    EXPECT_EQ(find("done")->getState(), 1);
    // The ids follow the cells, so a saved board finds each cell's sprite.
    EXPECT_EQ(b->getTiles()[1].sprite->getIdString(), "ts_cell_1");
    expectPlaced(b);
}

// Moves are relative: a press while a swap plays is not taken, so the
// tiles land on their cells.
TEST_F(TileSwapTest, PressesDuringASwapAreIgnoredAndTheTilesLandOnTheirCells)
{
    build(def("2 1 3 4 6 5", 1, 0, 0));
    TileSwapObject* b = board();
    frame(b);
    tap(b, 0, 0);
    tap(b, 1, 0);
    ASSERT_TRUE(b->isBusy());
    frame(b);
    tap(b, 2, 1);
    tap(b, 1, 1);
    EXPECT_FALSE(b->hasSelection());
    settle(b);
    EXPECT_EQ(b->contents(), numbers("1 2 3 4 6 5"));
    expectPlaced(b);
    for (const TileSwapObject::Tile& tile : b->getTiles())
        EXPECT_FLOAT_EQ(tile.sprite->getAlpha(), 1.0f);
}

// A definition that names, as its switch, an effect that reads another
// list (here the padlock's, which takes a key map) plays nothing: one line
// names the effect, the element and the file; the swap still counts.
TEST_F(TileSwapTest, ASwitchEffectThatReadsAnotherListPlaysNothing)
{
    BoardDef d = def("2 1 3 4 5 6", 1, 0, 0);
    d.switchEffect = "EffectPadlockShow";
    build(d);
    for (const GameEffectEntry& entry : PadlockEffects::effects())
        EffectRegistry::instance()->registerEffect(entry.name, entry.builder, entry.shape);
    TileSwapObject* b = board();
    frame(b);
    takeLogLines();
    tap(b, 0, 0);
    tap(b, 1, 0);
    EXPECT_FALSE(b->isBusy());
    const std::vector<std::string> errors = errorLines(takeLogLines());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("EffectPadlockShow, element: switch-single-effect-id, file: "), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("SCN_room"), std::string::npos) << errors[0];
    settle(b);
    EXPECT_EQ(b->contents(), numbers("1 2 3 4 5 6"));
}

// Mode 3 takes the cell under the pointer when the drag decides its
// direction, also where the pointer has already left the grid: the
// nearest cell.
TEST_F(TileSwapTest, ADirectionDecidedOffTheGridTakesTheNearestCell)
{
    build(slideDef("1 2 3 6 4 5", 3));
    TileSwapObject* b = board();
    frame(b);
    press(240, 220);
    move(300, 300); // 60 right, 80 down: a column, past the bottom right corner
    ASSERT_TRUE(b->hasSelection());
    EXPECT_EQ(b->getSelectionMode(), TileSwapObject::SLIDE_COLUMN);
    EXPECT_FLOAT_EQ(b->getSelectedCell().x, 2.0f);
    EXPECT_FLOAT_EQ(b->getSelectedCell().y, 1.0f);
    release(300, 300);
    EXPECT_FALSE(b->hasSelection());
    const Vector2 farLeft = b->cellAt(-500, 190);
    const Vector2 farDown = b->cellAt(205, 9000);
    EXPECT_EQ(std::make_pair(farLeft.x, farLeft.y), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(std::make_pair(farDown.x, farDown.y), std::make_pair(1.0f, 1.0f));
}

// A command before the first update starts the board first: the skip
// solves it, the reset brings back the start.
TEST_F(TileSwapTest, CommandsOnAnUnstartedBoardStartItFirst)
{
    build(def("2 1 3 4 6 5", 1, 0, 0));
    TileSwapObject* b = board();
    ASSERT_FALSE(b->isInitialized());
    CallbackManager::instance()->callCallback("ts", "ActionTileSwapSkip");
    EXPECT_TRUE(b->isInitialized());
    settle(b);
    EXPECT_EQ(b->contents(), numbers("1 2 3 4 5 6"));
    EXPECT_EQ(find("done")->getState(), 1);
    CallbackManager::instance()->callCallback("ts", "ActionTileSwapReset");
    settle(b);
    EXPECT_EQ(b->contents(), numbers("2 1 3 4 6 5"));
    expectPlaced(b);
}

// A skip while a tile is taken up brings the solution at once, but the
// board notifies only once the selection ends.
TEST_F(TileSwapTest, ASkipDuringASelectionNotifiesOnceTheSelectionEnds)
{
    build(def("2 1 3 4 6 5", 1, 0, 0));
    TileSwapObject* b = board();
    frame(b);
    tap(b, 2, 1);
    ASSERT_TRUE(b->hasSelection());
    CallbackManager::instance()->callCallback("ts", "ActionTileSwapSkip");
    settle(b);
    EXPECT_EQ(b->contents(), numbers("1 2 3 4 5 6"));
    EXPECT_EQ(find("done")->getState(), 0);
    tap(b, 2, 1);
    EXPECT_FALSE(b->hasSelection());
    settle(b);
    EXPECT_EQ(b->contents(), numbers("1 2 3 4 5 6"));
    EXPECT_EQ(find("done")->getState(), 1);
}

// The column and line buttons a started board made come back with a saved
// board; a start after the load, and a second load, reuse them by id.
TEST_F(TileSwapTest, ButtonsComeBackOnceWithASavedBoard)
{
    const BoardDef d = def("3 1 2 6 4 5", 1, 1, 1);
    build(d);
    TileSwapObject* b = board();
    frame(b);
    EXPECT_EQ(childCount(b, true), 5);
    const std::unique_ptr<TiXmlElement> state = saved(b);
    TileSwapObject* fresh = restoredFresh(d, state.get());
    fresh->load(state.get());
    frame(fresh);
    EXPECT_EQ(childCount(fresh, true), 5);
    EXPECT_EQ(childCount(fresh, false), 6);
    b->load(state.get());
    b->load(state.get());
    EXPECT_EQ(childCount(b, true), 5);
    EXPECT_EQ(childCount(b, false), 6);
    // The reused buttons answer the new board.
    for (GraphicObject* child : fresh->LayeredContainer<GraphicObject>::getObjects())
        if (child->getIdString().ends_with("button_column_2")) {
            const Vector2 at = child->localToWorld(child->getX(), child->getY());
            scene()->remove(b);
            press(at.x, at.y);
            release(at.x, at.y);
            scene()->add(b, 3);
        }
    EXPECT_TRUE(fresh->hasSelection());
    EXPECT_EQ(fresh->getSelectionMode(), TileSwapObject::COLUMN);
    EXPECT_FLOAT_EQ(fresh->getSelectedCell().x, 2.0f);
}

} // namespace

namespace {

// The four callbacks on the board of an item; the wrong item or number is
// logged and changes nothing.
TEST_F(TileSwapTest, CallbacksReachTheBoardOfTheirItem)
{
    build(def("1 2 3 4 5 6", 1, 0, 0), {{"t3", "<tags>tmissing</tags>"}});
    TileSwapObject* b = board();
    find("ts")->setVisible(false);
    frame(b);
    Sprite* third = b->getTiles()[2].sprite;
    EXPECT_FALSE(third->isVisible());
    EXPECT_TRUE(b->getTiles()[1].sprite->isVisible());
    CallbackManager* callbacks = CallbackManager::instance();

    struct Bad {
        const char* parameter;
        const char* callback;
        const char* logged;
    };
    const Bad bad[] = {
        {"ts 0", "ActionTileSwapShowMissing", "needs a tile number from 1"},
        {"ts", "ActionTileSwapShowMissing", "needs a board item and a tile number"},
        {"done", "ActionTileSwapReset", "needs a tile-swap board, item: \"done\""},
        {"nothing", "ActionTileSwapSkip", "names no item, item: \"nothing\""},
        {"ts 1 -40", "ActionTileSlideAll", "needs a board item, a word, dy and a duration"},
    };
    for (const Bad& call : bad) {
        SCOPED_TRACE(call.parameter);
        LogManager::instance()->getBufferAppender()->clear();
        callbacks->callCallback(call.parameter, call.callback);
        EXPECT_TRUE(logged(call.logged));
    }
    EXPECT_FALSE(third->isVisible());
    EXPECT_FALSE(b->isBusy());

    callbacks->callCallback("ts 3", "ActionTileSwapShowMissing");
    EXPECT_TRUE(third->isVisible());
    EXPECT_TRUE(find("ts")->isVisible());

    // The second word is not used: both slide every tile 40 up in 0.3 s.
    for (const char* parameter : {"ts 99 -40 0.3", "ts 0 -40 0.3"}) {
        SCOPED_TRACE(parameter);
        std::vector<float> before;
        for (const TileSwapObject::Tile& tile : b->getTiles())
            before.push_back(tile.sprite->getY());
        callbacks->callCallback(parameter, "ActionTileSlideAll");
        auto moving = [&] {
            for (const TileSwapObject::Tile& tile : b->getTiles())
                if (ActionManager::instance()->hasCategory(("EffectMoveTo" + tile.sprite->getIdString()).c_str()))
                    return true;
            return false;
        };
        int frames = 0;
        for (; moving() && frames < 1000; ++frames)
            frame(b);
        EXPECT_NEAR(frames * kStep, 0.3f, 2.5f * kStep);
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(b->getTiles()[i].sprite->getY(), before[i] - 40.0f, 1e-3f) << i;
    }
    EXPECT_EQ(b->contents(), numbers("1 2 3 4 5 6"));
}

// The swap effect takes its targets in world coordinates, makes its tiles
// opaque at once and ends when the last move has; a pair left incomplete is
// left out. Select and unselect schedule nothing.
TEST_F(TileSwapTest, TheSwapLooksMoveTilesToWorldTargetsAndSetTheirAlpha)
{
    build(def("1 2 3 4 5 6", 1, 0, 0));
    TileSwapObject* b = board();
    frame(b);
    Sprite* a = b->getTiles()[0].sprite;
    Sprite* c = b->getTiles()[1].sprite;
    EffectRegistry* effects = EffectRegistry::instance();
    EffectRegistry::Arguments list{a, c};
    effects->playEffect("EffectTileSwapSelect", "look", false, &list, 2);
    EXPECT_NEAR(a->getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_NEAR(c->getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_FALSE(ActionManager::instance()->hasCategory("look"));
    Vector2 targetA(300.0f, 100.0f);
    Vector2 targetC(0.0f, 0.0f);
    EffectRegistry::Arguments pairs{a, &targetA, c, &targetC, b->getTiles()[2].sprite};
    const Vector2 third = b->getTiles()[2].sprite->getPosition();
    effects->playEffect("EffectTileSwapSwitch", "swap", false, &pairs, 2);
    EXPECT_TRUE(logged("EffectTileSwapSwitch needs pairs"));
    EXPECT_FLOAT_EQ(a->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(c->getAlpha(), 1.0f);
    int frames = 0;
    for (; ActionManager::instance()->hasCategory("swap") && frames < 1000; ++frames)
        ActionManager::instance()->update(kStep);
    EXPECT_NEAR(frames * kStep, 0.5f, 2.5f * kStep);
    EXPECT_NEAR(a->getX(), 100.0f, 1e-3f); // the board stands at (200, 200)
    EXPECT_NEAR(a->getY(), -100.0f, 1e-3f);
    EXPECT_NEAR(c->getX(), -200.0f, 1e-3f);
    EXPECT_NEAR(c->getY(), -200.0f, 1e-3f);
    EXPECT_EQ(b->getTiles()[2].sprite->getPosition(), third);
    effects->playEffect("EffectTileSwapUnselect", "look", false, &list, 2);
    a->setAlpha(0.2f);
    effects->playEffect("EffectTileSwapUnselect", "look", false, &list, 2);
    EXPECT_FLOAT_EQ(a->getAlpha(), 1.0f);
}

// Cells are the first tile's picture plus the offset; the grid's edge is
// outside it.
TEST_F(TileSwapTest, CellsTakeTheOffsetAndTheGridsEdgeIsOutside)
{
    BoardDef d = def("2 1 3 4 5 6", 1, 0, 0);
    d.extra = "<tile-offset>4 6</tile-offset>";
    build(d);
    TileSwapObject* b = board();
    frame(b);
    EXPECT_EQ(b->getCellSize(), Vector2(44.0f, 46.0f));
    EXPECT_EQ(b->getSize(), Vector2(132.0f, 92.0f));
    const std::unique_ptr<TiXmlElement> state = saved(b);
    EXPECT_STREQ(xmlChildText(state.get(), "tile-offset"), "4.000 6.000");
    EXPECT_FALSE(press(134.0f, 200.0f)); // the left edge: 200 - 132 / 2
    EXPECT_FALSE(b->hasSelection());
    EXPECT_TRUE(press(134.5f, 200.0f));
    EXPECT_TRUE(b->hasSelection());
}

struct BadBoard {
    const char* name;
    BoardDef def;
    const char* logged;
    bool plays; // starts and takes presses
};

class BadBoardTest : public TileSwapTest, public ::testing::WithParamInterface<BadBoard> {};

// Bad data is logged with the board's id; a board that cannot start
// disables itself and answers nothing, never touching what is not there.
TEST_P(BadBoardTest, IsLoggedAndLeavesABoardThatPlaysOrRests)
{
    const BadBoard& c = GetParam();
    build(c.def);
    TileSwapObject* b = board();
    frame(b);
    frame(b);
    EXPECT_TRUE(logged(c.logged)) << c.logged;
    EXPECT_TRUE(logged("id: ts"));
    EXPECT_EQ(b->isInitialized(), c.plays);
    EXPECT_EQ(b->isEnabled(), c.plays);
    b->skip();
    b->reset();
    b->showMissing(0);
    b->slideAll(10.0f, 0.1f);
    tap(b, 0, 0);
    settle(b);
    EXPECT_EQ(b->getTiles().size(), c.plays ? 6u : 0u);
    const std::unique_ptr<TiXmlElement> state = saved(b);
    EXPECT_EQ(xmlChildText(state.get(), "current-config") != nullptr, c.plays);
}

BoardDef badDef(const char* start, const char* finish, const char* extra = "", int mode = 0, int columns = 3)
{
    BoardDef d = def(start, 1, 0, 0);
    d.finish = finish;
    d.extra = extra;
    d.mode = mode;
    d.columns = columns;
    return d;
}

INSTANTIATE_TEST_SUITE_P(
    Data, BadBoardTest,
    ::testing::Values(
        BadBoard{"ShortConfig", badDef("1 2 3", "1 2 3 4 5 6"), "current-config has 3 and finish-config 6", false},
        BadBoard{"NoTileItem", badDef("1 2 3 4 5 12", "1 2 3 4 5 12"), "no tile item with a sprite \"t12\"", false},
        BadBoard{"NotARearrangement", badDef("1 2 3 4 5 6", "1 2 3 4 5 5"), "no rearrangement", false},
        BadBoard{"NoCells", badDef("", "", "", 0, 0), "no cells", false},
        BadBoard{"ThreeOffsetWords", badDef("1 2 3 4 5 6", "1 2 3 4 5 6", "<tile-offset>4 5 6</tile-offset>"),
                 "needs two numbers in \"tile-offset\"", true},
        BadBoard{"UnknownInputMode", badDef("2 1 3 4 5 6", "1 2 3 4 5 6", "", 7), "\"input-mode\" is 0 to 3", true}),
    [](const ::testing::TestParamInfo<BadBoard>& info) { return std::string(info.param.name); });

TEST_F(TileSwapTest, AMissingNotifyItemRestsTheBoard)
{
    BoardDef d = def("2 1 3 4 5 6", 1, 0, 0);
    d.notify = "nobody";
    build(d);
    TileSwapObject* b = board();
    frame(b);
    EXPECT_TRUE(logged("no notify item \"nobody\", id: ts"));
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(press(160, 180));
}

} // namespace

// ---- through the game's own input and load paths ------------------------------------------

#include "BoardFixture.h"

namespace {

struct ModeCase {
    const char* name;
    BoardDef def;
    std::vector<Pointer> firstHalf;
    std::string halfWay;
    std::vector<Pointer> secondHalf;
    int grabs, drags, drops; // the sounds of both halves
};

// The board on the board fixture: its registries, sounds and scene of six
// tiles around the element given.
class TileSwapOnBoard : public boardtest::BoardFixture {
protected:
    void startWithElement(const std::string& element)
    {
        static const bool library = (registerActionLibrary(), true);
        (void)library;
        registerBoard<TileSwapObject>("tile-swap-game-object");
        registerEffects({TileSwapEffects::effects(), MoveAndFadeEffects::effects()});
        registerCallbacks({TileSwapCallbacks::callbacks()});
        // The board's three sounds name no file: what is asked to play is
        // recorded, and nothing is left decoding when the scene's files go.
        std::string sounds = "<sounds>";
        for (const char* id : {"grab", "drop", "drag"})
            if (qor::SoundManager::instance()->findConfig(id) == nullptr)
                sounds += std::string("<sound><soundId>") + id + "</soundId><resourceId>SND_tile_swap_none</resourceId>"
                                                                "</sound>";
        qor::SoundManager::instance()->loadConfig(files.files.writeText("tile_swap_sounds.xml", sounds + "</sounds>").c_str());
        std::string items = "<item><id>ts</id><visible>1</visible><enabled>1</enabled></item>"
                            "<item><id>done</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
        std::string objects = element + hiddenBox("done");
        for (int k = 1; k <= 6; ++k) {
            const std::string id = "t" + std::to_string(k);
            items += "<item><id>" + id + "</id><visible>0</visible><enabled>0</enabled></item>";
            objects += "<sprite><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><frame>" + std::to_string(k % 4) +
                       "</frame><position>-100 -100</position><size>40 40</size><visible>0</visible></sprite>";
        }
        for (const char* side : {"up", "down", "left", "right"})
            objects += hiddenBox(std::string("arrow_") + side);
        defineScene(items, objects);
        startBoard();
    }
    TileSwapObject* ts() const { return board<TileSwapObject>("ts"); }
};

class TileSwapBoardTest : public TileSwapOnBoard,
                          public ::testing::WithParamInterface<std::tuple<ModeCase, boardtest::RestoreOrder>> {
protected:
    void SetUp() override
    {
        TileSwapOnBoard::SetUp();
        startWithElement(element(std::get<0>(GetParam()).def));
    }

    // Each event in its own frame; a swap is let land before the next.
    void play(const std::vector<Pointer>& events)
    {
        for (const Pointer& p : events) {
            const int button = p.button == 1 ? PlatformInputEvent::Right : PlatformInputEvent::Left;
            if (p.kind == 'p')
                press(p.x, p.y, button);
            else if (p.kind == 'm')
                move(p.x, p.y);
            else
                release(p.x, p.y, button);
            stepUntil([this] { return !ts()->isBusy(); });
        }
        step();
    }
};

// Solved by the player's pointer through the game's input; the board saved
// half-way comes back through the game's load before or after it started,
// and is solved again from there. The slide modes sound their grab, every
// step and the drop.
TEST_P(TileSwapBoardTest, SolvedSavedHalfWayAndRestoredThroughTheGamesLoad)
{
    const ModeCase& c = std::get<0>(GetParam());
    const boardtest::RestoreOrder order = std::get<1>(GetParam());
    SCOPED_TRACE(boardtest::orderName(order));
    step();
    render();
    ASSERT_NE(ts(), nullptr);
    ASSERT_TRUE(ts()->isInitialized());
    play(c.firstHalf);
    EXPECT_EQ(ts()->getCurrentConfig(), c.halfWay);
    const std::vector<TiXmlElement> objects{save(ts())};
    const std::vector<TiXmlElement> items{saveItem("done")};
    play(c.secondHalf);
    EXPECT_EQ(ts()->contents(), numbers(c.def.finish));
    EXPECT_EQ(item("done")->getState(), 1);
    EXPECT_EQ(recorder.count("grab"), c.grabs);
    EXPECT_EQ(recorder.count("drag"), c.drags);
    EXPECT_EQ(recorder.count("drop"), c.drops);

    restore(objects, items, order);
    step();
    ASSERT_TRUE(ts()->isInitialized());
    EXPECT_EQ(ts()->contents(), numbers(c.halfWay));
    EXPECT_EQ(item("done")->getState(), 0);
    TileSwapTest::expectPlaced(ts());
    int sprites = 0;
    for (GraphicObject* child : ts()->LayeredContainer<GraphicObject>::getObjects())
        sprites += dynamic_cast<Sprite*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(sprites, 6);
    play(c.secondHalf);
    EXPECT_EQ(ts()->contents(), numbers(c.def.finish));
    EXPECT_EQ(item("done")->getState(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TileSwapBoardTest,
    ::testing::Combine(
        ::testing::Values(
            ModeCase{"Tap", def("2 1 3 4 6 5", 1, 0, 0),
                     {{'p', 160, 180}, {'r', 160, 180}, {'p', 200, 180}, {'r', 200, 180}}, "1 2 3 4 6 5",
                     {{'p', 240, 220}, {'r', 240, 220}, {'p', 200, 220}, {'r', 200, 220}}, 0, 0, 0},
            ModeCase{"SlideLines", slideDef("2 3 1 5 6 4", 1), {{'p', 160, 180}, {'m', 300, 180}, {'r', 300, 180}},
                     "1 2 3 5 6 4", {{'p', 200, 220}, {'m', 226, 220}, {'r', 226, 220}}, 2, 2, 2},
            // The right button turns to columns and back to lines (the way
            // a board starts, saved or not).
            ModeCase{"SlideToggled", slideDef("5 2 3 1 6 4", 2),
                     {{'p', 160, 180, 1}, {'r', 160, 180, 1}, {'p', 160, 180}, {'m', 160, 150}, {'r', 160, 150},
                      {'p', 160, 180, 1}, {'r', 160, 180, 1}},
                     "1 2 3 5 6 4", {{'p', 200, 220}, {'m', 226, 220}, {'r', 226, 220}}, 0, 2, 2},
            ModeCase{"SlideEitherWay", slideDef("1 4 3 6 2 5", 3),
                     {{'p', 200, 180}, {'m', 203, 195}, {'m', 203, 225}, {'r', 203, 225}}, "1 2 3 6 4 5",
                     {{'p', 240, 220}, {'m', 228, 221}, {'m', 200, 221}, {'r', 200, 221}}, 2, 2, 2}),
        ::testing::Values(boardtest::RestoreOrder::BeforeStart, boardtest::RestoreOrder::AfterStart)),
    [](const ::testing::TestParamInfo<std::tuple<ModeCase, boardtest::RestoreOrder>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == boardtest::RestoreOrder::BeforeStart ? "BeforeStart" : "AfterStart");
    });

// Every number of the definition and the saved arrangement at the
// extremes: a side, a tile number or an offset out of the board's bounds
// (two sides of 2147483649 would make two tiles in 32 bits) leaves a
// definition inert with one line naming the element and the file, before any
// cell is built; a saved arrangement given to the running board is refused
// whole with such a line, and the board plays on.
class TileSwapNumbersTest : public TileSwapOnBoard {
protected:
    // The board started and two tiles swapped: what the saved-state tests
    // save.
    void startPlayed()
    {
        startWithElement(element(def("2 1 3 4 6 5", 1, 0, 0)));
        step();
        render();
        click(160, 180);
        click(200, 180);
        stepUntil([this] { return !ts()->isBusy(); });
    }
    // Two more swapped and the skip.
    void playOn()
    {
        click(160, 220);
        click(200, 220);
        stepUntil([this] { return !ts()->isBusy(); });
        callback("ActionTileSwapSkip", "ts");
        step(2);
    }
    bool inert() const { return !ts()->isEnabled() && ts()->getTiles().empty(); }
};

TEST_F(TileSwapNumbersTest, NumbersOutOfBoundsLeaveADefinitionInertAndRefuseASavedState)
{
    // Two sides whose product wraps to two cells in 32 bits, and presses:
    // with the long side across, the first press anywhere on the board
    // would grab a line of two billion cells.
    struct Wrapped {
        const char* side;
        BoardDef def;
    };
    BoardDef down = def("2 1", 1, 0, 0, 2, 1);
    down.finish = "1 2";
    BoardDef across = def("2 1", 1, 0, 0, 1, 2);
    across.finish = "1 2";
    across.mode = 1;
    across.extra = "<collision-polygon>0 0 1 0 1 1 0 1</collision-polygon>";
    for (const Wrapped& wrapped : {Wrapped{"line-count", down}, Wrapped{"column-count", across}}) {
        SCOPED_TRACE(wrapped.side);
        qor::LogManager::instance()->getBufferAppender()->clear();
        startWithElement(boardtest::withNumber(element(wrapped.def), {wrapped.side}, "2147483649"));
        step();
        render();
        click(160, 180);
        click(200, 180);
        click(160, 220);
        step(2);
        EXPECT_FALSE(ts()->isEnabled());
        EXPECT_TRUE(ts()->getTiles().empty());
        EXPECT_EQ(boardtest::logged("element: " + std::string(wrapped.side) + ",", "file: "), 1);
        stopBoard();
    }

    const std::vector<boardtest::NumberAt> numbers = {
        {"column-count", -1, {"0"}},
        {"line-count", -1, {"0"}},
        {"start-config", 0, {"0"}},
        {"finish-config", 5, {"0"}},
        {"current-config", 2, {"0"}},
        {"tile-offset", 0, {"-1", "0"}},
        {"tile-offset", 1, {"-1", "0"}},
    };
    BoardDef d = def("2 1 3 4 6 5", 1, 0, 0);
    d.extra = "<current-config>2 1 3 4 6 5</current-config><tile-offset>4 4</tile-offset>";
    expectExtremesBothWays(
        numbers, element(d), [this](const std::string& board) { startWithElement(board); },
        [this] {
            step();
            render();
            for (int i = 0; i < 2; ++i) {
                click(160, 180);
                click(200, 180);
                stepUntil([this] { return !ts()->isBusy(); });
            }
            for (const char* command : {"ActionTileSwapSkip", "ActionTileSwapReset"})
                callback(command, "ts");
            step(2);
        },
        [this] { return !ts()->isEnabled() && ts()->getTiles().empty(); }, {.board = [this] { return ts(); }});
}

// A saved arrangement of another grid given to the running board (its own
// save with a side changed, or of no columns) is refused with one line; the
// board keeps its tiles and plays on.
TEST_F(TileSwapNumbersTest, ASavedStateOfAnotherShapeIsRefusedByTheRunningBoard)
{
    expectSavedShapesJudged({{{"column-count"}, "2"},
                             {{"column-count"}, "6"},
                             {{"line-count"}, "3"},
                             {{"column-count"}, "0"}},
                            [this] { startPlayed(); }, [this] { return ts(); }, [this] { playOn(); },
                            [this] { return inert(); });
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(TileSwapNumbersTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice([this] { startPlayed(); }, [this] { return ts(); }, [this] { playOn(); },
                                           [this] { return inert(); });
}

// A save holding a sprite without an id among the board's children, given
// back to the live board journal after journal: the sprite is the board's
// own after the first, reloaded in place, never added again, and the save
// holds it once.
TEST_F(TileSwapNumbersTest, ASavedChildWithoutAnIdIsAddedOnceHoweverOftenTheSaveIsGivenBack)
{
    startPlayed();
    TiXmlElement saved = save(ts());
    TiXmlElement* children = saved.FirstChildElement("children");
    ASSERT_NE(children, nullptr);
    children->InsertEndChild(boardtest::parsedElement(
        "<sprite><sprite-id>SPR_grid</sprite-id><position>10 10</position><size>4 4</size></sprite>"));
    const std::size_t held = ts()->getObjects().size();
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(round);
        loadSaved({saved}, {});
        step();
        EXPECT_EQ(ts()->getObjects().size(), held + 1);
        const TiXmlElement again = save(ts());
        std::size_t written = 0;
        for (const TiXmlElement* child = again.FirstChildElement("children")->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            ++written;
        EXPECT_EQ(written, held + 1);
        saved = again;
    }
}

} // namespace
