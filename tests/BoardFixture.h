#pragma once

// Puzzle boards on a small adventure: one adventure scene "board" whose
// items and engine objects a test writes, the game modules' own effects and
// callbacks in the real registries, the action manager ticking at a fixed step,
// pointer input through the platform queue and the input router, a recorder
// of the sounds played, and a restore that goes the way a loaded game does:
// the scene built again from its definition, then the saved elements given
// to the live objects' `load`, before or after the board started.

#include "AdventureGame.h"
#include "ScenePlatform.h"
#include "SoundFixtures.h"

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "GameCallbackEntry.h"
#include "GameEffectEntry.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "SceneObjectFactory.h"
#include "GlobalOptions.h"
#include "InputManager.h"
#include "LogManager.h"
#include "RollerBufferAppender.h"
#include "PAInventory.h"
#include "PlatformInputEvent.h"
#include "EventFactory.h"
#include "MouseButtonPressEvent.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "Text.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace boardtest {

constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kScene = "board";
constexpr const char* kEngineScene = "SCN_board";

// How many lines of the log hold `text`, and `also` and `third` where given.
inline int logged(const std::string& text, const std::string& also = "", const std::string& third = "")
{
    int count = 0;
    for (const std::string& line : qor::LogManager::instance()->getBufferAppender()->getLines())
        count += line.find(text) != std::string::npos && line.find(also) != std::string::npos &&
                         line.find(third) != std::string::npos
                     ? 1
                     : 0;
    return count;
}

// Every sound the manager is asked to play, in order, with its first group.
class SoundRecorder {
public:
    struct Play {
        std::string id;
        std::uint32_t group;
    };

    void attach() { qor::SoundManager::instance()->setPlayObserver(&SoundRecorder::heard, this); }
    void detach()
    {
        if (qor::SoundManager* sound = qor::SoundManager::instance())
            sound->setPlayObserver(nullptr, nullptr);
    }
    std::vector<Play> plays() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mPlays;
    }
    int count(const std::string& id) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return static_cast<int>(std::count_if(mPlays.begin(), mPlays.end(), [&](const Play& p) { return p.id == id; }));
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mPlays.clear();
    }

private:
    static void heard(void* context, const char* id, const std::vector<std::uint32_t>& groups)
    {
        auto* self = static_cast<SoundRecorder*>(context);
        std::lock_guard<std::mutex> lock(self->mMutex);
        self->mPlays.push_back({id, groups.empty() ? 0u : groups.front()});
    }

    mutable std::mutex mMutex;
    std::vector<Play> mPlays;
};

// The numbers at the edges of what data can hold. Each board's table of bad
// data tries every one in every number its definition and saved state read.
// A huge number is written in full: "1e30" is 1 to a whole number's "%d"
// (with a warning) and huge only to a float's.
inline const std::vector<std::string>& extremes()
{
    static const std::vector<std::string> all = {"-1",  "0",   "2147483647", "4294967295", "nan",
                                                 "inf", "99999999999999999999", "word"};
    return all;
}

// A number of a board's element: the whole text of its first child
// `element`, or word `word` (from 0) of the list it holds; the extremes that
// lie within the bounds the board states there; whether a number out of them
// in a definition is dropped with the part that holds it (the board plays on)
// rather than leaving the board inert; the form of the text or word, the
// number standing for "%" ("%x3" for the columns of a level written "3x3");
// what separates the list's words; and whether a saved element with it is
// taken with that part dropped where it is laid out, the board recovering
// what it held (the steam-pipe grid, whose hidden pieces come back), rather
// than refused whole.
struct NumberAt {
    std::string element;
    int word = -1;
    std::vector<std::string> within = {};
    bool dropped = false;
    std::string form = "%";
    char separator = ' ';
    bool droppedWhenSaved = false;
};

// How expectExtremesBothWays gives the saved element: the board, whose save
// the refused element leaves as it was, the element the scene starts with
// before it (the board's own when empty), the saved items given with it, and
// whether a frame runs first so the board is built.
struct GivenAfterStart {
    std::function<qor::GraphicObject*()> board;
    std::string running = {};
    std::function<std::vector<TiXmlElement>()> items = {};
    bool frameFirst = true;
};

// `xml` with that number replaced by `number`.
inline std::string withNumber(std::string xml, const NumberAt& at, const std::string& number)
{
    std::string value = at.form;
    value.replace(value.find('%'), 1, number);
    const std::string open = "<" + at.element + ">";
    const std::size_t start = xml.find(open);
    const std::size_t end = start == std::string::npos ? start : xml.find("</" + at.element + ">", start);
    if (end == std::string::npos) {
        ADD_FAILURE() << "no element " << at.element;
        return xml;
    }
    const std::size_t from = start + open.size();
    if (at.word < 0)
        return xml.replace(from, end - from, value);
    std::string text = xml.substr(from, end - from);
    std::size_t wordStart = 0;
    for (int i = 0; i < at.word && wordStart != std::string::npos; ++i) {
        wordStart = text.find(at.separator, wordStart);
        if (wordStart != std::string::npos)
            ++wordStart;
    }
    if (wordStart == std::string::npos) {
        ADD_FAILURE() << "no word " << at.word << " in " << at.element;
        return xml;
    }
    const std::size_t wordEnd = std::min(text.find(at.separator, wordStart), text.size());
    text.replace(wordStart, wordEnd - wordStart, value);
    return xml.replace(from, end - from, text);
}

// An element as its file holds it, and back.
inline std::string xmlText(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}
// The element's text with the children a frame saves ("children") in one
// order: a save loaded onto a live frame reloads its children by id where
// they stand, so their order is the frame's own, not the save's.
inline std::string canonicalText(const TiXmlElement& element)
{
    std::string text = std::string("<") + element.Value() + ">";
    if (const char* own = element.GetText())
        text += own;
    std::vector<std::string> children;
    for (const TiXmlElement* child = element.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        children.push_back(canonicalText(*child));
    if (std::string(element.Value()) == "children")
        std::sort(children.begin(), children.end());
    for (const std::string& child : children)
        text += child;
    return text + "</" + element.Value() + ">";
}
inline TiXmlElement parsedElement(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.RootElement() == nullptr) {
        ADD_FAILURE() << "not an element: " << text;
        return TiXmlElement("none");
    }
    return *document.RootElement();
}

// Whether a saved board is given back before anything started it, or after
// its scene was updated and drawn (a load after start must re-apply).
enum class RestoreOrder { BeforeStart, AfterStart };

inline const char* orderName(RestoreOrder order)
{
    return order == RestoreOrder::BeforeStart ? "before start" : "after start";
}

class BoardFixture : public ::testing::Test {
protected:
    // The scene's items and engine objects; textures (id -> 2 x 2 cells of
    // the fixture's 32 x 32 image), sprite definitions (id -> texture) and
    // sounds (ids, each a short tone) the board's data names. Call before
    // startBoard().
    void defineScene(const std::string& items, const std::string& objects)
    {
        mItems = items;
        mObjects = objects;
    }
    std::vector<std::string> textures;
    std::vector<std::pair<std::string, std::string>> sprites;
    std::vector<std::string> soundIds;
    // With an inventory bar (scene "SCN_inv": six slots 60 apart from
    // (250, 700)) and a hold scene for the item on the cursor. Set before
    // startBoard().
    bool withInventory = false;
    // The adventure scene's id. Set before startBoard().
    std::string sceneId = kScene;

    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        // The widgets' element names, as the application manager registers them.
        static const bool widgets = [] {
            qor::registerActionLibrary(); // the effects' nodes
            // Sounds start on the asking thread: no sound thread is left
            // decoding at the program's exit, where it can hold up the leak
            // check.
            qor::SoundManager::instance()->stopThread();
            qor::gui::Button::registerSceneObjectType();
            qor::gui::Frame::registerSceneObjectType();
            return true;
        }();
        (void)widgets;
    }

    // What the game's start-up registers, module by module: the effects
    // and callbacks of the families given, and a board's element name.
    static void registerEffects(std::initializer_list<std::span<const GameEffectEntry>> families)
    {
        for (std::span<const GameEffectEntry> family : families)
            for (const GameEffectEntry& entry : family)
                EffectRegistry::instance()->registerEffect(entry.name, entry.builder, entry.shape);
    }
    static void registerCallbacks(std::initializer_list<std::span<const GameCallbackEntry>> families)
    {
        for (std::span<const GameCallbackEntry> family : families)
            for (const GameCallbackEntry& entry : family)
                qor::CallbackManager::instance()->registerCallback(entry.name, entry.callback);
    }
    template <class Board>
    static void registerBoard(const char* elementName)
    {
        SceneObjectFactory::instance()->registerCreator(elementName, []() -> qor::BasicObject* { return new Board(); });
    }

    void TearDown() override
    {
        recorder.detach();
        stopBoard();
        if (qor::SoundManager* sound = qor::SoundManager::instance()) {
            sound->clearInstances();
            sound->setPaused(false);
        }
    }

    // Builds the adventure with the scene shown and enabled.
    void startBoard()
    {
        files.text.clear();
        files.text["CFG_game_scenes"] = "<sceneResources><scene-resource><id>PAS_board</id><preInit>1</preInit>"
                                        "</scene-resource></sceneResources>";
        files.text["CFG_XQ_game_scenes"] = "<sceneResources/>";
        files.text["CFG_game_steps"] = "<steps><step><id>1</id><andLogic>0</andLogic></step></steps>";
        files.text["CFG_game_rules"] = "<rules/>";
        files.text["PAS_board"] = adventureScene(sceneId.c_str(), 10, kEngineScene, mItems);
        files.text[kEngineScene] = "<scene><objects>" + mObjects + "</objects></scene>";
        if (withInventory)
            writeInventoryBar();
        manager = startAdventure(files, [this] {
            loadExtras();
            if (withInventory)
                loadInventoryBar();
        });
        scenes = manager->getSceneManager();
        scenes->setSceneVisible(sceneId, true);
        scenes->setSceneEnabled(sceneId, true);
        qor::SoundManager::instance()->setPaused(true); // nothing removed behind the test's back
        recorder.attach();
        mStarted = true;
    }

    void stopBoard()
    {
        if (!mStarted)
            return;
        mStarted = false;
        qor::ActionManager::instance()->clear();
        stopAdventure();
    }

    // One frame as the game runs it: actions, input, scenes, the adventure.
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            qor::ActionManager::instance()->update(kStep);
            qor::InputManager::instance()->update(kStep);
            qor::SceneManager::instance()->update(kStep);
            manager->update(kStep);
        }
    }

    // Steps until `done` holds; false (and a failure) if it never comes
    // within `limit` frames, a bound far above any effect's length.
    bool stepUntil(const std::function<bool()>& done, int limit = 6000)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            step();
        }
        ADD_FAILURE() << "the awaited state never came in " << limit << " frames";
        return done();
    }

    // Steps until no category of the run name exists.
    bool settle(const char* runName)
    {
        return stepUntil([runName] { return !qor::ActionManager::instance()->hasCategory(runName); });
    }

    void render() { qor::SceneManager::instance()->render(); }

    // Pointer input in screen coordinates, delivered by the next frame.
    void press(float x, float y, int button = PlatformInputEvent::Left)
    {
        platform.mouseX = x;
        platform.mouseY = y;
        platform.push(PlatformInputEvent::ButtonDown, button, x, y);
        step();
    }
    void release(float x, float y, int button = PlatformInputEvent::Left)
    {
        platform.mouseX = x;
        platform.mouseY = y;
        platform.push(PlatformInputEvent::ButtonUp, button, x, y);
        step();
    }
    void move(float x, float y)
    {
        platform.mouseX = x;
        platform.mouseY = y;
        platform.push(PlatformInputEvent::MouseMove, 0, x, y);
        step();
    }
    void click(float x, float y, int button = PlatformInputEvent::Left)
    {
        platform.mouseX = x;
        platform.mouseY = y;
        platform.push(PlatformInputEvent::ButtonDown, button, x, y);
        platform.push(PlatformInputEvent::ButtonUp, button, x, y);
        step();
    }

    // A named callback as the game data runs it.
    static void callback(const char* name, const char* parameters)
    {
        qor::CallbackManager::instance()->callCallback(parameters, name);
    }

    qor::pa::PAItem* item(const char* id) const { return scenes->findItem(id, false); }
    qor::GraphicObject* object(const char* id) const
    {
        qor::Scene* scene = qor::SceneManager::instance()->findById(kEngineScene);
        return scene != nullptr ? scene->findObject(id) : nullptr;
    }
    template <class Board>
    Board* board(const char* id) const
    {
        return dynamic_cast<Board*>(object(id));
    }

    // What a save writes for the object, as the save writer's pass does.
    static TiXmlElement save(qor::GraphicObject* object)
    {
        TiXmlElement element("object");
        if (object != nullptr)
            object->save(&element);
        return element;
    }
    // The saved state of an item.
    TiXmlElement saveItem(const char* id) const
    {
        TiXmlElement element("item");
        if (qor::pa::PAItem* it = item(id))
            it->saveState(&element);
        return element;
    }

    // A loaded game: the scene built again from its definition, started
    // (updated and drawn, then `started` run: a test's own start of the
    // board) or not, then the saved objects and items read back through the
    // scene manager's restore.
    void restore(const std::vector<TiXmlElement>& objects, const std::vector<TiXmlElement>& items,
                 RestoreOrder order, const std::function<void()>& started = {})
    {
        recorder.detach();
        stopBoard();
        startBoard();
        if (order == RestoreOrder::AfterStart) {
            step();
            render();
            if (started)
                started();
        }
        loadSaved(objects, items);
    }

    // Each extreme in each number: `start` builds the board's scene with it
    // and plays the board (clicks, commands, frames), `inert` tells whether
    // the board then stayed inert. A number out of its bounds leaves the
    // board inert (or, where the table says so, its saved part dropped) with
    // one log line naming its element and the file; a number within them is
    // never refused for being out of them (other data errors it makes may
    // still be told). Under the sanitizers no case may report, and a
    // count that is refused late would exhaust the memory instead.
    void expectExtremes(const std::vector<NumberAt>& numbers,
                        const std::function<void(const NumberAt&, const std::string&)>& start,
                        const std::function<bool()>& inert)
    {
        for (const NumberAt& at : numbers)
            for (const std::string& value : extremes()) {
                SCOPED_TRACE(at.element + (at.word >= 0 ? " word " + std::to_string(at.word + 1) : std::string()) +
                             " = " + value);
                qor::LogManager::instance()->getBufferAppender()->clear();
                start(at, value);
                const std::string named = "element: " + at.element + ",";
                if (std::find(at.within.begin(), at.within.end(), value) != at.within.end()) {
                    EXPECT_EQ(logged(named + " value: \"" + value + "\""), 0);
                } else {
                    EXPECT_EQ(inert(), !at.dropped);
                    EXPECT_EQ(logged(named, "file: "), 1);
                }
                stopBoard();
            }
    }

    // A saved element given to a board that holds a state (its definition
    // taken, started or not), with each extreme in each number: `start`
    // builds the scene and plays the board up to the load, `saved` is the
    // element's text then. A number out of its bounds refuses the element
    // whole, with one line naming the element and the file: the board keeps
    // its state (its save unchanged) and plays on (`play`), never inert. A
    // number within them is never refused for being out of them; one in a
    // part the board drops when it lays it out (`droppedWhenSaved`) is
    // logged once there, and the board plays on.
    void expectSavedExtremesRefusedWhole(const std::vector<NumberAt>& numbers, const std::function<void()>& start,
                                         const std::function<std::string()>& saved,
                                         const std::function<qor::GraphicObject*()>& board,
                                         const std::function<void()>& play, const std::function<bool()>& inert,
                                         const std::function<std::vector<TiXmlElement>()>& items = {})
    {
        ASSERT_TRUE(board) << "the board whose state must stay";
        for (const NumberAt& at : numbers)
            for (const std::string& value : extremes()) {
                SCOPED_TRACE(at.element + (at.word >= 0 ? " word " + std::to_string(at.word + 1) : std::string()) +
                             " = " + value);
                start();
                const std::string before = xmlText(save(board()));
                const std::string changed = withNumber(saved(), at, value);
                qor::LogManager::instance()->getBufferAppender()->clear();
                loadSaved({parsedElement(changed)}, items ? items() : std::vector<TiXmlElement>{});
                const std::string named = "element: " + at.element + ",";
                const bool within = std::find(at.within.begin(), at.within.end(), value) != at.within.end();
                if (within) {
                    EXPECT_EQ(logged(named + " value: \"" + value + "\""), 0);
                    play();
                } else if (at.droppedWhenSaved) {
                    play();
                    EXPECT_EQ(logged(named, "file: "), 1);
                    EXPECT_FALSE(inert());
                } else {
                    EXPECT_EQ(logged("refused whole", named, "file: "), 1);
                    EXPECT_EQ(logged(named, "file: "), 1);
                    EXPECT_EQ(xmlText(save(board())), before);
                    EXPECT_FALSE(inert());
                    play();
                    EXPECT_FALSE(inert());
                }
                stopBoard();
            }
    }

    // The table both ways a board reads its element: each number in the
    // definition its scene starts with (out of bounds: inert, as rule 3
    // has it), then in a saved element given to the board once its scene
    // has started (refused whole, the board plays on). `start` builds the
    // scene around an element, `play` plays the board.
    void expectExtremesBothWays(const std::vector<NumberAt>& numbers, const std::string& element,
                                const std::function<void(const std::string&)>& start,
                                const std::function<void()>& play, const std::function<bool()>& inert,
                                const GivenAfterStart& after)
    {
        {
            SCOPED_TRACE("definition");
            expectExtremes(
                numbers,
                [&](const NumberAt& at, const std::string& value) {
                    start(withNumber(element, at, value));
                    play();
                },
                inert);
        }
        SCOPED_TRACE("saved element given after start");
        expectSavedExtremesRefusedWhole(
            numbers,
            [&] {
                start(after.running.empty() ? element : after.running);
                if (after.frameFirst) {
                    step();
                    render();
                }
            },
            [&] { return element; }, after.board, play, inert, after.items);
    }

    // The table in the board's own saved element: `start` builds the scene
    // and plays the board up to a save, the save of `board` with the number
    // is given back to it (with the saved `items`), and `play` plays on.
    void expectExtremesInSave(const std::vector<NumberAt>& numbers, const std::function<void()>& start,
                              const std::function<qor::GraphicObject*()>& board, const std::function<void()>& play,
                              const std::function<bool()>& inert,
                              const std::function<std::vector<TiXmlElement>()>& items = {})
    {
        expectSavedExtremesRefusedWhole(
            numbers, start, [&] { return xmlText(save(board())); }, board, play, inert, items);
    }

    // A saved element given to a board that runs, its own save with one
    // dimension or count changed: refused whole with one line naming the
    // element and the file, whether the value lies within the bounds the
    // board reads it in or not (a zero count where the board needs one), and
    // the board keeps its state (its save unchanged) and plays on. `start`
    // builds the scene and plays the board some way; `edit` changes the saved
    // text first (to leave a part out); `play` plays on. Under the sanitizers
    // no case may report.
    struct Reshape {
        NumberAt at;
        std::string value;
    };
    void expectSavedShapesJudged(const std::vector<Reshape>& cases, const std::function<void()>& start,
                                 const std::function<qor::GraphicObject*()>& board, const std::function<void()>& play,
                                 const std::function<bool()>& inert,
                                 const std::function<std::string(std::string)>& edit = {})
    {
        for (const Reshape& c : cases) {
            SCOPED_TRACE(c.at.element + (c.at.word >= 0 ? " word " + std::to_string(c.at.word + 1) : std::string()) +
                         " = " + c.value);
            start();
            const std::string before = xmlText(save(board()));
            const std::string text = edit ? edit(before) : before;
            qor::LogManager::instance()->getBufferAppender()->clear();
            loadSaved({parsedElement(withNumber(text, c.at, c.value))}, {});
            const std::string named = "element: " + c.at.element + ",";
            EXPECT_EQ(logged("refused whole", named, "file: "), 1);
            EXPECT_FALSE(inert());
            EXPECT_EQ(xmlText(save(board())), before);
            play();
            EXPECT_FALSE(inert());
            stopBoard();
        }
        // Later tests count their own lines.
        qor::LogManager::instance()->getBufferAppender()->clear();
    }

    // A board's save given back the way a loaded game gives it, before and
    // after the board started, and then once more, as a second journal
    // would: the board saves what it was given (nothing doubled, nothing
    // dropped; a frame's children in any order), and the same again when
    // that save is given back so; then it plays on. `start` builds the scene
    // and plays the board some way; `items` are the saved items given with
    // it. A board that saves its frame's content as it was last loaded
    // (`sameAsGiven` false) saves once more what it saved after the first.
    void expectSaveRestoredInBothOrdersAndTwice(const std::function<void()>& start,
                                                const std::function<qor::GraphicObject*()>& board,
                                                const std::function<void()>& play, const std::function<bool()>& inert,
                                                const std::function<std::vector<TiXmlElement>()>& items = {},
                                                bool sameAsGiven = true)
    {
        for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
            SCOPED_TRACE(orderName(order));
            start();
            const TiXmlElement given = save(board());
            const std::vector<TiXmlElement> savedItems = items ? items() : std::vector<TiXmlElement>{};
            const auto restoreTwice = [&](const TiXmlElement& saved) {
                restore({saved}, savedItems, order);
                loadSaved({saved}, savedItems);
                step();
                render();
                step();
                return save(board());
            };
            const TiXmlElement first = restoreTwice(given);
            if (sameAsGiven) {
                EXPECT_EQ(canonicalText(first), canonicalText(given));
            }
            EXPECT_EQ(canonicalText(restoreTwice(first)), canonicalText(first));
            play();
            EXPECT_FALSE(inert());
            stopBoard();
        }
    }

    // A board that is a frame: it has the invisible picture by default when
    // the game defines one, and its frame settings go into a saved game and
    // come back from it. `start` builds the scene; `frame` finds the board.
    void expectFrameSettingsSaved(const std::function<void()>& start, const std::function<qor::gui::Frame*()>& frame)
    {
        sprites.push_back({"invisibleImageMap", "TEX_grid"});
        start();
        step();
        ASSERT_NE(frame(), nullptr);
        ASSERT_NE(frame()->getBackgroundSprite(), nullptr);
        EXPECT_EQ(frame()->getBackgroundSprite()->getSpriteId(), std::string("invisibleImageMap"));
        frame()->setDraggable(true);
        TiXmlElement saved = save(frame());
        const TiXmlElement* picture = saved.FirstChildElement("background-sprite");
        ASSERT_NE(picture, nullptr);
        EXPECT_STREQ(picture->GetText(), "invisibleImageMap");
        const TiXmlElement* draggable = saved.FirstChildElement("draggable");
        ASSERT_NE(draggable, nullptr);
        EXPECT_STREQ(draggable->GetText(), "1");

        restore({saved}, {}, RestoreOrder::AfterStart);
        EXPECT_TRUE(frame()->isDraggable());
    }

    // A saved game read back into the live scene, as a load over a running
    // game does: the objects' elements given to their `load`, the items'
    // states restored.
    void loadSaved(const std::vector<TiXmlElement>& objects, const std::vector<TiXmlElement>& items)
    {
        TiXmlElement journal("journal");
        TiXmlElement gObjs("gObjs");
        for (const TiXmlElement& e : objects)
            gObjs.InsertEndChild(e);
        journal.InsertEndChild(gObjs);
        TiXmlElement itemSection("items");
        for (const TiXmlElement& e : items)
            itemSection.InsertEndChild(e);
        journal.InsertEndChild(itemSection);
        scenes->loadScenesState({&journal});
    }

    ScenePlatform platform;
    AdventureFiles files;
    SoundRecorder recorder;
    qor::pa::PAManager* manager = nullptr;
    qor::pa::PASceneManager* scenes = nullptr;

    qor::pa::PAInventory* inventory() const { return manager != nullptr ? manager->getInventory() : nullptr; }
    // Where the inventory shows an item, in the inventory board's space.
    qor::Vector2 slotOf(const char* id) const
    {
        const qor::pa::InventoryEntry* entry = inventory()->findEntry(id);
        return entry != nullptr && entry->icon != nullptr ? entry->icon->getPosition() : qor::Vector2(-1.0f, -1.0f);
    }
    // Takes the item from its inventory slot onto the cursor, as a press on
    // the slot does.
    void holdFromInventory(const char* id)
    {
        auto* event = qor::EventFactory::instance()->create<qor::MouseButtonPressEvent>();
        event->mPosition = slotOf(id);
        event->mButton = 0;
        qor::pa::PAInventory::onSlotPressed(inventory(), event);
        qor::EventFactory::instance()->release(event);
    }

private:
    void writeInventoryBar()
    {
        std::string slots;
        for (int i = 0; i < 6; ++i)
            slots += "<graphic-object><id>ph_inventory_item_" + std::to_string(i) + "</id><position>" +
                     std::to_string(250 + 60 * i) + " 700</position><size>40 40</size><layer>3</layer>"
                     "</graphic-object>";
        files.text["SCN_inv"] =
            "<scene><objects><frame><id>FRM_inv</id><position>500 700</position><size>800 100</size>"
            "<transparent-pick>0</transparent-pick><children><frame><id>BRD_inv</id><position>500 700</position>"
            "<size>800 100</size><transparent-pick>0</transparent-pick><crop-content>0</crop-content><children>" +
            slots +
            "<text><id>ph_inventory_item_text_0</id><text>x</text><position>260 720</position><size>40 20</size>"
            "<layer>0</layer></text></children></frame></children></frame></objects></scene>";
        files.text["SCN_hold"] = "<scene><objects/></scene>";
    }
    static void loadInventoryBar()
    {
        SceneObjectFactory::instance()->registerCreator("text", []() -> qor::BasicObject* { return new qor::Text(); });
        GlobalOptions* options = GlobalOptions::instance();
        for (auto [key, value] : {std::pair{"InventoryFrame", "FRM_inv"}, std::pair{"InventoryBoard", "BRD_inv"},
                                  std::pair{"InventoryTile", "0"}, std::pair{"InventoryVisibleSlots", "6"},
                                  std::pair{"HoldItemSceneId", "SCN_hold"}})
            options->setValue("PuzzleAdventure", key, value);
        for (const char* id : {"SCN_inv", "SCN_hold"})
            qor::SceneManager::instance()->loadScene(id, 1)->setId(id);
    }

    void loadExtras()
    {
        std::string textureXml = "<textures>";
        for (const std::string& id : textures)
            textureXml += "<texture><id>" + id +
                          "</id><resource-id>IMG_grid</resource-id><rows>2</rows><columns>2</columns>"
                          "<cell-width>16</cell-width><cell-height>16</cell-height><texture-width>32"
                          "</texture-width><texture-height>32</texture-height></texture>";
        qor::loadTextureDefinitions(files.files.writeText("board_textures.xml", textureXml + "</textures>").c_str());
        std::string spriteXml = "<sprites>";
        for (const auto& [id, texture] : sprites)
            spriteXml += "<sprite><id>" + id + "</id><texture>" + texture + "</texture></sprite>";
        SpriteDefinitionManager::instance()->load(
            files.files.writeText("board_sprites.xml", spriteXml + "</sprites>").c_str());
        if (!soundIds.empty()) {
            const std::vector<char> ogg = soundtest::encodeOgg(1, 22050, 2205, soundtest::tone(441.0, 22050));
            soundtest::writeFile(files.files.path("board_tone.ogg"), ogg);
            ResourceManager::instance()->addResource("SND_board_tone", files.files.path("board_tone.ogg").c_str());
            std::string soundXml = "<sounds>";
            for (const std::string& id : soundIds)
                if (qor::SoundManager::instance()->findConfig(id.c_str()) == nullptr) // kept across tests
                    soundXml += "<sound><soundId>" + id + "</soundId><resourceId>SND_board_tone</resourceId></sound>";
            qor::SoundManager::instance()->loadConfig(
                files.files.writeText("board_sounds.xml", soundXml + "</sounds>").c_str());
        }
    }

    std::string mItems;
    std::string mObjects;
    bool mStarted = false;
};

} // namespace boardtest
