// The continue sweep: every control a player can press in a scene group (an
// adventure scene, the close-ups and message boxes it opens, its boards'
// buttons) is pressed in a new game, and again in the same game continued
// at the next start from a full save or from its journals alone; each
// press's changes are reported, and the test compares the runs.
//
// The groups' table names each group's scene and the clicks that lead there
// from a new game, the scenes over it whose controls are swept there too
// (the HUD's, with the journal it opens) and the pieces put on a board's
// cells from the inventory. The controls come from the data as loaded: the widgets
// that the scene's items' receivers listen to and the Button and SliderBar
// objects of its engine scene, the items with a click receiver or a pick,
// the uses their receivers ask for (an item held on the cursor) and the keys
// of their padlocks. Each is pressed once per game, those that open a
// close-up before those that leave the scene; a control hidden, disabled or
// missing its held item waits for a later round, and one that never becomes
// pressable is reported as such. A press that leads elsewhere is followed by
// the way back (a control there whose scene link shows the group's scene); a
// close-up or message box that shows is played through (its controls, its
// exit last) before the scene goes on.

#include "BoardScenarioSteps.h"
#include "ScenarioDriver.h"
#include "ScenarioReading.h"
#include "ScenarioTable.h"

#include "ActionManager.h"
#include "CallbackManager.h"
#include "ClickEvent.h"
#include "EffectRegistry.h"
#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "GUI/SliderBar.h"
#include "GUI/SliderEvent.h"
#include "GameActionLinkScene.h"
#include "GameActionManager.h"
#include "GameEventItemMouseClick.h"
#include "GameEventWidget.h"
#include "LayeredContainer.h"
#include "ObjectiveListManager.h"
#include "PAFrameManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAObjectiveList.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "SteamPipeObject.h"
#include "Sprite.h"
#include "TagRegistry.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qor::scenarios {

namespace {

// ---- the groups --------------------------------------------------------------------------

// A piece put on a board's cell from the inventory, or with no piece a
// click on the cell with nothing held (which takes its piece back).
struct BoardPut {
    const char* board;
    const char* piece;
    int column;
    int row;
};

struct SweepGroup {
    const char* name;
    const char* home;              // the adventure scene the game is continued in
    std::vector<const char*> walk; // the items clicked from a new game's courtyard to get there
    std::vector<const char*> also; // scenes over it whose controls are swept there too
    std::vector<BoardPut> puts;    // a board's pieces, pressed before its buttons
};

const std::vector<SweepGroup>& sweepGroups()
{
    static const std::vector<SweepGroup> groups = {
        {"courtyard", "courtyard", {}, {}, {}},
        {"tower", "tower", {"tower_door"}, {}, {}},
        // The HUD's controls where the journal has pages to turn.
        {"cellar", "cellar", {"key", "lever"}, {"hud"}, {}},
        // Two pipes laid and one taken back, so that "Reset" and "Skip"
        // still have work.
        {"boiler",
         "boiler",
         {"pipe_long", "pipe_straight", "pipe_elbow_wn", "pipe_elbow_se", "boiler_door"},
         {},
         {{"boiler_board", "pipe_long", 0, 1}, {"boiler_board", "pipe_elbow_se", 2, 0}, {"boiler_board", nullptr, 0, 1}}},
    };
    return groups;
}

// Effects that loop until something stops them: a press that starts one is
// settled without its end. The pointer's tooltip comes and goes with the
// pointer, not with a press: neither waited for nor recorded.
bool endless(const std::string& run)
{
    for (const char* name : {"EffectPlayMixGroup", "EffectPlayAnimationRandomly", "EffectBlinkRandomly"})
        if (run.rfind(name, 0) == 0)
            return true;
    return false;
}

bool pointerDriven(const std::string& run)
{
    return run.rfind("EffectTooltip", 0) == 0;
}

// ---- the controls ------------------------------------------------------------------------

enum class Kind { Button, Slider, Click, Use };

struct Control {
    std::string id;     // as reported: the widget or item, "item+held" for a use
    Kind kind = Kind::Click;
    std::string target; // the widget or the item
    std::string held;   // a use's item, lifted from the inventory first
    int rank = 0;       // 0 acts in place, 1 opens a close-up, 2 leaves the scene
    int order = -1;     // its first receiver's place in the definition; -1 for none
    int column = -1;    // a board's cell, where the press goes on one
    int row = -1;
};

// Where a receiver stands in the definition: the game event numbering's
// (whichever edition numbered it, never what a load restored).
int definitionOrder(const pa::GameEventReceiver* receiver)
{
    return receiver->mMainId >= 0 ? receiver->mMainId : receiver->mExtendedId;
}

// What a receiver's scene links do to `scene`: 2 when one hides it, 1 when
// one shows a close-up (modal) over it, else 0.
int linkRank(const pa::GameEventReceiver* receiver, const std::string& scene)
{
    int rank = 0;
    for (const pa::GameAction* action : receiver->getActions())
        if (const auto* link = dynamic_cast<const pa::GameActionLinkScene*>(action)) {
            if (link->mSceneIdHide == scene)
                rank = std::max(rank, 2);
            else if (link->mShowModal)
                rank = std::max(rank, 1);
        }
    return rank;
}

// Whether a receiver's scene links show `scene`.
bool linksTo(const pa::GameEventReceiver* receiver, const std::string& scene)
{
    for (const pa::GameAction* action : receiver->getActions())
        if (const auto* link = dynamic_cast<const pa::GameActionLinkScene*>(action); link != nullptr &&
                                                                                        link->mSceneIdShow == scene)
            return true;
    return false;
}

void collectWidgets(const LayeredContainer<GraphicObject>* container, std::vector<GraphicObject*>& widgets)
{
    for (GraphicObject* object : container->getObjects()) {
        if (dynamic_cast<gui::Button*>(object) != nullptr || dynamic_cast<gui::SliderBar*>(object) != nullptr)
            widgets.push_back(object);
        if (const auto* inner = dynamic_cast<const LayeredContainer<GraphicObject>*>(object))
            collectWidgets(inner, widgets);
    }
}

// Controls left out: the in-game menu's button opens the menus, no saved
// scene; the runs that quit go out through it.
bool swept(const std::string& id)
{
    return id != "hud_button_menu";
}

void pressOrder(std::vector<Control>& controls)
{
    std::stable_sort(controls.begin(), controls.end(), [](const Control& a, const Control& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
    });
}

// Every control of the scene, close-up openers after the rest and the ways
// out last, each group in the order the definition gives its receivers
// (a board's "Skip" after its other buttons), those without one first.
// `widgets`: also the buttons and sliders of its engine scene that no
// receiver names (a board's).
std::vector<Control> controlsOf(pa::PAScene* scene, bool widgets = true)
{
    std::map<std::string, Control> found;
    auto add = [&found](Control control) {
        if (!swept(control.id))
            return;
        auto [at, added] = found.emplace(control.id, control);
        if (!added) {
            at->second.rank = std::max(at->second.rank, control.rank);
            if (at->second.order < 0 || (control.order >= 0 && control.order < at->second.order))
                at->second.order = control.order;
        }
    };
    SceneManager* engine = SceneManager::instance();
    for (const auto& [id, item] : scene->getItems()) {
        for (const pa::GameEventReceiver* receiver : item->getGameEvents()) {
            const int rank = linkRank(receiver, scene->getId());
            const int order = definitionOrder(receiver);
            if (const auto* widget = dynamic_cast<const pa::GameEventWidget*>(receiver)) {
                GraphicObject* object = engine->findObjectRecursive(widget->getWidgetId().c_str());
                const Kind kind = dynamic_cast<gui::SliderBar*>(object) != nullptr ? Kind::Slider : Kind::Button;
                add({widget->getWidgetId(), kind, widget->getWidgetId(), "", rank, order});
            } else if (const auto* click = dynamic_cast<const pa::GameEventItemMouseClick*>(receiver)) {
                const std::string target = click->mItemId.empty() ? id : click->mItemId;
                if (!click->mTag.empty() && click->mItemId.empty())
                    continue; // a tag's clicks: its items' own controls
                if (!click->mHeldItemId.empty())
                    add({target + "+" + click->mHeldItemId, Kind::Use, target, click->mHeldItemId, rank, order});
                else
                    add({target, Kind::Click, target, "", rank, order});
            }
        }
        if (item->isPickable())
            add({id, Kind::Click, id, "", 0});
        // A locked item: a click shows its padlock, each of its keys opens it.
        if (!item->getKeyList().empty()) {
            add({id, Kind::Click, id, "", 0});
            for (const auto& [key, used] : item->getKeyList())
                add({id + "+" + key, Kind::Use, id, key, 0});
        }
    }
    if (const Scene* own = scene->peekEngineScene(); own != nullptr && widgets) {
        std::vector<GraphicObject*> objects;
        collectWidgets(own, objects);
        for (GraphicObject* object : objects)
            add({object->getIdString(),
                 dynamic_cast<gui::SliderBar*>(object) != nullptr ? Kind::Slider : Kind::Button,
                 object->getIdString(), "", 0});
    }
    std::vector<Control> controls;
    for (auto& [id, control] : found)
        controls.push_back(control);
    pressOrder(controls);
    return controls;
}

// ---- what a press changes ----------------------------------------------------------------

using Fields = std::map<std::string, std::string>;

// The state a press may change: every item of the saved scenes (state,
// visibility, enabled, lock, tags, frame, a board's grid), the saved scenes shown, the
// objectives, the inventory and the held item.
Fields capture(pa::PAManager* adventure)
{
    Fields fields;
    pa::PASceneManager* scenes = adventure->getSceneManager();
    pa::TagRegistry* tags = adventure->getTagRegistry();
    std::string shown;
    for (const auto& [layer, scene] : scenes->getScenesByLayer()) {
        if (!scene->getSaveState())
            continue;
        if (const Scene* engine = scene->peekEngineScene(); engine != nullptr && engine->isVisible())
            shown += scene->getId() + ",";
        for (const auto& [id, item] : scene->getItems()) {
            std::vector<std::string> names;
            tags->getTagsOfItem(item.get(), names);
            std::sort(names.begin(), names.end());
            std::string tagText;
            for (const std::string& name : names)
                tagText += name + ",";
            fields[id + ".state"] = std::to_string(item->getState());
            fields[id + ".visible"] = std::to_string(item->isVisible());
            fields[id + ".enabled"] = std::to_string(item->isEnabled());
            fields[id + ".locked"] = std::to_string(item->isLocked());
            fields[id + ".tags"] = tagText;
            // A sprite's frame holds state too (the journal's page); one
            // that plays on its own is only said to play.
            if (const Sprite* sprite = item->getSprite())
                fields[id + ".frame"] = sprite->isPlaying() ? "playing" : std::to_string(sprite->getFrame());
            if (const auto* pipes = dynamic_cast<const gui::SteamPipeObject*>(item->peekGraphicObject()))
                fields[id + ".grid"] = steamGrid(pipes);
        }
    }
    fields["scenes"] = shown;
    std::string objectives;
    if (pa::PAObjectiveList* list = adventure->getObjectiveLists()->getList("OBJ_journal"))
        for (const pa::PAObjectiveList::Objective& objective : list->getObjectives())
            objectives += objective.mId + (objective.mComplete ? ":done," : ":open,");
    fields["objectives"] = objectives;
    std::string inventory;
    for (const auto& [id, entry] : adventure->getInventory()->getEntries())
        inventory += id + "x" + std::to_string(entry->nr) + ",";
    fields["inventory"] = inventory;
    const pa::PAItem* held = adventure->getInventory()->getHeldItem();
    fields["held"] = held != nullptr ? held->getIdString() : "";
    return fields;
}

// ---- the probe ---------------------------------------------------------------------------

// A sound or effect started, and the action category that started it ("" when
// none: a game action, an input handler).
struct Start {
    std::string name;
    std::string by;
};

struct SweepProbe : PhasedProbe, EventReceiver {
    // What the driver counts on the way into the game (its limit is for a
    // game that never starts; a sweep plays for many renders).
    struct {
        int renders = 0;
        bool continued = false;
    } menu;
    const SweepGroup* group = nullptr;
    std::string mode; // "fresh", "quit", "kill" or "continue"
    StillClock clock;
    MenuWalk menuWalk;
    std::size_t walked = 0;      // the walk's clicks made
    std::uint64_t builtBefore = 0; // journals built before the pass asked for at the home

    std::vector<Control> controls;   // the home's, in press order
    std::set<std::string> pressed;   // each once per game

    // The press under way.
    bool pressing = false;
    std::string pressId;
    int pressedAt = 0;
    int dragStep = -1;
    std::string lifting;     // a use's held item, while it is lifted
    Control pending;         // the use waiting for its lift
    Fields before;
    std::set<std::string> categoriesBefore;
    int heard = 0;
    std::string heardBy;     // a field whose change says the press was heard
    std::mutex startsLock;   // sounds are told under the sound table's lock
    std::vector<Start> sounds;
    std::vector<Start> effects;
    int presses = 0;

    static bool onHeard(EventReceiver* receiver, const Event*)
    {
        ++static_cast<SweepProbe*>(receiver)->heard;
        return false;
    }
    static void onSound(void* context, const char* soundId, const std::vector<std::uint32_t>&)
    {
        auto* probe = static_cast<SweepProbe*>(context);
        ActionManager* actions = ActionManager::peekInstance();
        std::lock_guard<std::mutex> guard(probe->startsLock);
        probe->sounds.push_back({soundId, actions != nullptr ? actions->updatingCategoryName() : ""});
    }
    static void onEffect(void* context, const char* name, const char*)
    {
        auto* probe = static_cast<SweepProbe*>(context);
        ActionManager* actions = ActionManager::peekInstance();
        std::lock_guard<std::mutex> guard(probe->startsLock);
        probe->effects.push_back({name, actions != nullptr ? actions->updatingCategoryName() : ""});
    }
};

std::set<std::string> categoryNames()
{
    std::vector<std::string> names;
    if (ActionManager* actions = ActionManager::peekInstance())
        actions->getCategoryNames(names);
    return {names.begin(), names.end()};
}

// The saved scene shown in front (the lowest layer): the group's scene, a
// close-up over it or a scene a press led to.
pa::PAScene* topScene(pa::PASceneManager* scenes)
{
    for (const auto& [layer, scene] : scenes->getScenesByLayer())
        if (const Scene* engine = scene->peekEngineScene();
            scene->getSaveState() && engine != nullptr && engine->isVisible())
            return scene;
    return nullptr;
}

// The message box shown, if any, and its first button.
gui::Button* messageBoxButton(pa::PAManager* adventure)
{
    GraphicObject* frame = adventure->getFrameManager()->mCurrentFrame;
    if (frame == nullptr || !frame->isVisible() || frame->getScene() == nullptr)
        return nullptr;
    auto* button = dynamic_cast<gui::Button*>(frame->getScene()->findObject((frame->getIdString() + "_BUTTON_1").c_str()));
    return button != nullptr && button->isVisible() && button->isEnabled() ? button : nullptr;
}

GraphicObject* widget(const Control& control)
{
    return SceneManager::instance()->findObjectRecursive(control.target.c_str());
}

bool pressable(const Control& control, pa::PASceneManager* scenes, pa::PAInventory* inventory)
{
    if (control.kind == Kind::Button || control.kind == Kind::Slider) {
        const GraphicObject* object = widget(control);
        // A button greyed out (the journal's arrow at its first page) shows
        // but takes no press.
        const auto* button = dynamic_cast<const gui::Button*>(object);
        return object != nullptr && object->isVisible() && object->isEnabled() &&
               (button == nullptr || button->getState() != gui::Button::STATE_DISABLED);
    }
    const pa::PAItem* item = scenes->findItem(control.target.c_str(), false);
    const GraphicObject* object = item != nullptr ? item->peekGraphicObject() : nullptr;
    if (object == nullptr || !item->isVisible() || !item->isEnabled())
        return false;
    if (const auto* pipes = dynamic_cast<const gui::SteamPipeObject*>(object); pipes != nullptr && control.column >= 0)
        if (pipes->isSolved())
            return false;
    return control.kind != Kind::Use || inventory->findEntry(control.held) != nullptr;
}

// Game actions run out (or waiting for the message box shown), the HUD's
// own motions over, no held item waiting to settle, the shown scene taking
// input, and every category begun since the press ended (but the endless
// ones and the pointer's).
bool settled(ScenarioDriver& driver, const Played& at, const SweepProbe& probe)
{
    const bool waitingForBox = messageBoxButton(at.adventure) != nullptr;
    if ((!waitingForBox && at.adventure->getGameActionManager()->queuedCount() != 0) || !driver.hudSettled() ||
        at.inventory->hasHeldItemRequests() || at.inventory->hasLandingsExpected())
        return false;
    pa::PAScene* top = topScene(at.scenes);
    if (top == nullptr || !top->peekEngineScene()->isEnabled())
        return false;
    for (const std::string& name : categoryNames())
        if (probe.categoriesBefore.count(name) == 0 && !endless(name) && !pointerDriven(name))
            return false;
    return true;
}

void listen(SweepProbe* probe, const Control& control, pa::PASceneManager* scenes)
{
    if (control.kind == Kind::Button) {
        if (GraphicObject* object = widget(control))
            object->addListener(gui::ButtonClickEvent::sTypeId, probe, &SweepProbe::onHeard);
    } else if (control.kind == Kind::Slider) {
        if (GraphicObject* object = widget(control))
            object->addListener(gui::SliderEvent::sTypeId, probe, &SweepProbe::onHeard);
    } else if (control.column >= 0) {
        // The scene routes a press on a board's cell to the board alone:
        // heard when its grid changed.
        probe->heardBy = control.target + ".grid";
    } else if (pa::PAItem* item = scenes->findItem(control.target.c_str(), false)) {
        item->addListener(pa::ClickEvent::sTypeId, probe, &SweepProbe::onHeard);
    }
}

// The press begins: the state and the categories before it, then the
// click (a slider's drag goes on over the next renders).
void beginPress(ScenarioDriver& driver, SweepProbe* probe, const Played& at, const Control& control, const std::string& id)
{
    probe->before = capture(at.adventure);
    probe->categoriesBefore = categoryNames();
    {
        std::lock_guard<std::mutex> guard(probe->startsLock);
        probe->sounds.clear();
        probe->effects.clear();
    }
    probe->heard = 0;
    probe->heardBy.clear();
    probe->pressing = true;
    probe->pressId = id;
    probe->pressedAt = probe->renders;
    ++probe->presses;
    listen(probe, control, at.scenes);
    if (control.kind == Kind::Slider) {
        probe->dragStep = 0;
        probe->pending = control;
    } else if (control.kind == Kind::Button) {
        const GraphicObject* object = widget(control);
        const Vector2 point = object->localToWorld(object->getX(), object->getY());
        driver.click(point.x, point.y);
    } else if (const auto* pipes = itemBoard<gui::SteamPipeObject>(at.scenes, control.target.c_str());
               pipes != nullptr && control.column >= 0) {
        const Vector2 cell = pipes->cellCentre(control.column, control.row);
        driver.click(cell.x, cell.y);
    } else {
        driver.clickObjectOf(at.scenes, control.target.c_str());
    }
}

// A slider is dragged from its knob to half way, a step a render.
void dragSlider(ScenarioDriver& driver, SweepProbe* probe)
{
    const auto* slider = dynamic_cast<const gui::SliderBar*>(widget(probe->pending));
    if (slider == nullptr || driver.dragSlider(slider, 0.5f, probe->dragStep++)) {
        probe->dragStep = -1;
        probe->pressedAt = probe->renders;
    }
}

std::string startsLine(const std::vector<Start>& starts, const std::set<std::string>& ambient)
{
    std::vector<std::string> names;
    for (const Start& start : starts)
        if ((start.by.empty() || ambient.count(start.by) == 0) && !pointerDriven(start.name))
            names.push_back(start.name);
    std::sort(names.begin(), names.end());
    std::string line;
    for (const std::string& name : names)
        line += name + ",";
    return line;
}

// The press has settled: its line, "press=<id>|heard=<n>|<field>=<before>><after>|...|sounds=...|effects=...".
void endPress(SweepProbe* probe, const Played& at)
{
    const Fields after = capture(at.adventure);
    if (!probe->heardBy.empty() && after.count(probe->heardBy) != 0 &&
        after.at(probe->heardBy) != probe->before[probe->heardBy])
        ++probe->heard;
    probe->report << "press=" << probe->pressId << "|heard=" << (probe->heard > 0 ? 1 : 0);
    for (const auto& [field, value] : after) {
        const auto was = probe->before.find(field);
        const std::string old = was != probe->before.end() ? was->second : "";
        if (old != value)
            probe->report << "|" << field << "=" << old << ">" << value;
    }
    std::lock_guard<std::mutex> guard(probe->startsLock);
    probe->report << "|sounds=" << startsLine(probe->sounds, probe->categoriesBefore)
                  << "|effects=" << startsLine(probe->effects, probe->categoriesBefore) << "\n";
    probe->pressing = false;
}

// The control of `scene` whose scene link leads back to the group's scene,
// or for a close-up the one that hides it.
const Control* wayBack(pa::PAScene* scene, const std::string& home, bool closeUp, std::vector<Control>& scratch)
{
    scratch = controlsOf(scene);
    if (closeUp) {
        for (const Control& control : scratch)
            if (control.rank == 2)
                return &control;
        return nullptr;
    }
    for (const auto& [id, item] : scene->getItems())
        for (const pa::GameEventReceiver* receiver : item->getGameEvents()) {
            if (!linksTo(receiver, home))
                continue;
            const auto* widgetEvent = dynamic_cast<const pa::GameEventWidget*>(receiver);
            const std::string target = widgetEvent != nullptr ? widgetEvent->getWidgetId() : id;
            for (const Control& control : scratch)
                if (control.target == target && control.kind != Kind::Use)
                    return &control;
        }
    return nullptr;
}

// One step of the sweep once the last press settled: a message box's
// button, the next control of the close-up or scene on top, the way back
// to the group's scene, or the end. False at the end.
bool nextPress(ScenarioDriver& driver, SweepProbe* probe, const Played& at)
{
    if (gui::Button* button = messageBoxButton(at.adventure)) {
        Control control{button->getIdString(), Kind::Button, button->getIdString(), "", 0};
        beginPress(driver, probe, at, control, control.id);
        return true;
    }
    pa::PAScene* top = topScene(at.scenes);
    const std::string home = probe->group->home;
    const bool closeUp = top != nullptr && top->getId() != home && top->peekEngineScene()->isModal();
    if (top != nullptr && (top->getId() == home || closeUp)) {
        std::vector<Control> controls = top->getId() == home ? probe->controls : controlsOf(top);
        for (const Control& control : controls) {
            if (probe->pressed.count(control.id) != 0 || !pressable(control, at.scenes, at.inventory))
                continue;
            // A close-up's way out waits for the rest of it.
            if (closeUp && control.rank == 2) {
                bool rest = false;
                for (const Control& other : controls)
                    rest = rest || (other.rank != 2 && probe->pressed.count(other.id) == 0 &&
                                    pressable(other, at.scenes, at.inventory));
                if (rest)
                    continue;
            }
            probe->pressed.insert(control.id);
            if (control.kind == Kind::Use) {
                probe->pending = control;
                probe->lifting = control.held;
                driver.clickSlot(at.inventory, control.held.c_str());
                probe->pressedAt = probe->renders;
                return true;
            }
            beginPress(driver, probe, at, control, control.id);
            return true;
        }
        if (top->getId() == home)
            return false;
    }
    // Elsewhere, or a close-up played through: the way back, pressed again
    // whenever it is needed; from elsewhere only while the group's scene
    // has a control left to press.
    if (!closeUp) {
        bool left = false;
        for (const Control& control : probe->controls)
            left = left || (probe->pressed.count(control.id) == 0 && pressable(control, at.scenes, at.inventory));
        if (!left)
            return false;
    }
    std::vector<Control> scratch;
    const Control* back = top != nullptr ? wayBack(top, home, closeUp, scratch) : nullptr;
    if (back == nullptr || !pressable(*back, at.scenes, at.inventory)) {
        probe->report << "stuckIn=" << (top != nullptr ? top->getId() : "none") << "\n";
        return false;
    }
    const Control control = *back;
    beginPress(driver, probe, at, control, control.id + "(back)");
    return true;
}

// The home's controls and those its group sweeps there from the scenes
// over it (their receivers' only: the HUD's message box buttons are
// pressed as boxes show).
void startSweep(SweepProbe* probe, pa::PAScene* home, pa::PASceneManager* scenes)
{
    probe->controls = controlsOf(home);
    std::vector<Control> puts;
    for (const BoardPut& put : probe->group->puts) {
        const std::string cell = "@c" + std::to_string(put.column) + "r" + std::to_string(put.row);
        Control control{std::string(put.board) + (put.piece != nullptr ? std::string("+") + put.piece : "") + cell,
                        put.piece != nullptr ? Kind::Use : Kind::Click,
                        put.board,
                        put.piece != nullptr ? put.piece : "",
                        0};
        control.column = put.column;
        control.row = put.row;
        puts.push_back(control);
    }
    probe->controls.insert(probe->controls.begin(), puts.begin(), puts.end());
    for (const char* id : probe->group->also)
        if (pa::PAScene* over = scenes->getScene(id)) {
            const std::vector<Control> more = controlsOf(over, false);
            probe->controls.insert(probe->controls.end(), more.begin(), more.end());
        } else {
            probe->report << "missingScene=" << id << "\n";
        }
    pressOrder(probe->controls);
    probe->report << "controls=";
    for (const Control& control : probe->controls)
        probe->report << control.id << ",";
    probe->report << "\n";
    SoundManager::instance()->setPlayObserver(&SweepProbe::onSound, probe);
    EffectRegistry::instance()->setPlayObserver(&SweepProbe::onEffect, probe);
}

void stopSweep(SweepProbe* probe, const Played& at)
{
    SoundManager::instance()->setPlayObserver(nullptr, nullptr);
    EffectRegistry::instance()->setPlayObserver(nullptr, nullptr);
    probe->report << "unpressed=";
    for (const Control& control : probe->controls)
        if (probe->pressed.count(control.id) == 0)
            probe->report << control.id << (pressable(control, at.scenes, at.inventory) ? "" : "(never)") << ",";
    probe->report << "\npresses=" << probe->presses << "\n";
}

enum Phase { Walking, Home, Sweeping, Quitting, Done };

void probeSweep(ScenarioDriver& driver, SweepProbe* probe)
{
    Played at;
    if (probe->renders++ == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    if (!driver.playing(&probe->menu, &at))
        return;
    probe->menu.renders = 0;
    if (probe->phase != Done && probe->renders > probe->pressedAt + 5000) {
        probe->report << "stuckAt=" << probe->phase << " press=" << probe->pressId << " waiting=";
        for (const std::string& name : categoryNames())
            if (probe->categoriesBefore.count(name) == 0)
                probe->report << name << ",";
        probe->report << " queued=" << (at.adventure != nullptr ? at.adventure->getGameActionManager()->queuedCount() : 0)
                      << "\n";
        probe->phase = Done;
        driver.quit();
        return;
    }
    // The way out through the menus goes on in the main menu.
    if (probe->phase == Done || (!Game::instance()->isAdventureShown() && probe->phase != Quitting))
        return;
    const bool continuing = probe->mode == "continue";
    switch (probe->phase) {
    case Walking: // from the courtyard, a click at a time
        if (continuing || probe->walked == probe->group->walk.size()) {
            probe->phase = Home;
        } else if (probe->renders >= probe->pressedAt + 3 && settled(driver, at, *probe) &&
                   driver.sceneShown(at.scenes, "courtyard")) {
            probe->categoriesBefore = categoryNames();
            driver.clickObjectOf(at.scenes, probe->group->walk[probe->walked++]);
            probe->pressedAt = probe->renders;
        }
        break;
    case Home: { // the group's scene, settled
        pa::PAScene* top = topScene(at.scenes);
        if (probe->renders < probe->pressedAt + 3 || top == nullptr || top->getId() != probe->group->home ||
            !settled(driver, at, *probe))
            break;
        probe->reached("home");
        probe->pressedAt = probe->renders;
        if (probe->mode == "kill") {
            // A journal pass asked for as the data asks where the game
            // settles (not every scene's entry asks for one).
            probe->builtBefore = at.adventure->getSavingManager()->getJournalsBuilt();
            CallbackManager::instance()->callCallback("0", "ActionSuspendPASavingManagerThread");
            probe->phase = Quitting;
        } else if (probe->mode == "quit") {
            probe->phase = Quitting;
        } else {
            startSweep(probe, top, at.scenes);
            probe->phase = Sweeping;
        }
        break;
    }
    case Sweeping: {
        if (probe->dragStep >= 0) {
            dragSlider(driver, probe);
            break;
        }
        if (probe->renders < probe->pressedAt + 3 || !settled(driver, at, *probe))
            break;
        if (!probe->lifting.empty()) { // a use: held now, the target clicked
            const pa::PAItem* held = at.inventory->getHeldItem();
            const Control control = probe->pending;
            probe->lifting.clear();
            if (held == nullptr || held->getIdString() != control.held) {
                probe->report << "press=" << control.id << "|lifted=0\n";
                break;
            }
            beginPress(driver, probe, at, control, control.id);
            break;
        }
        if (probe->pressing)
            endPress(probe, at);
        if (!nextPress(driver, probe, at)) {
            stopSweep(probe, at);
            probe->phase = Done;
            driver.quit();
        }
        break;
    }
    case Quitting:
        if (probe->mode == "kill") { // that journal on disk: killed
            pa::PASavingManager* saving = at.adventure->getSavingManager();
            if (saving->isUpToDate() && saving->getJournalsBuilt() > probe->builtBefore) {
                saving->waitForJournals(saving->getJournalsBuilt());
                probe->report << "killed=1\n";
                std::cout << probe->report.str() << std::flush;
                std::raise(SIGKILL);
            }
        } else if (driver.quitThroughTheMenus(probe->menuWalk, at.scenes)) {
            probe->phase = Done;
        }
        break;
    default:
        break;
    }
}

} // namespace

ScenarioList continueSweepScenarios()
{
    // "sweep-<group>" plays the group in a new game; "-quit" and "-kill"
    // leave a new game at the group's scene; "-continue" plays it on.
    static std::deque<std::string> names;
    ScenarioList scenarios;
    for (const SweepGroup& group : sweepGroups())
        for (const char* mode : {"fresh", "quit", "kill", "continue"}) {
            std::string name = "sweep-";
            name += group.name;
            if (std::string(mode) != "fresh")
                name.append("-").append(mode);
            names.push_back(name);
            const SweepGroup* chosen = &group;
            const std::string how = mode;
            scenarios.push_back(probed(names.back().c_str(), &probeSweep).before([chosen, how](ScenarioDriver&, SweepProbe& probe) {
                probe.group = chosen;
                probe.mode = how;
            }));
        }
    return scenarios;
}

} // namespace qor::scenarios
