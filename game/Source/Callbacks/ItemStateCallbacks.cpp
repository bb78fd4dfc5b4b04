/*
 * Changes single properties of named items, such as visibility, state, layer, position or a shown
 * number, and shows or hides whole scenes. Callbacks taking an item and one value go through
 * itemAndValue(), which checks the word count, reads the value and finds the item. Scene callbacks
 * go through findScene() and hideAndDisable(), and the slider callback first fills a SliderTurn.
 * The data reaches these functions by name through the table in callbacks(). Items and scenes hold
 * all the state, so a call depends only on its parameter and on what they hold at that moment.
 */
#include "ItemStateCallbacks.h"

#include "CallbackLookup.h"
#include "GUI/SliderBar.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Random.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "Text.h"
#include "WordListReader.h"

#include <cstdint>
#include <cstdio>
#include <string>

using qor::pa::PAItem;
using qor::pa::PAScene;
using qor::pa::PASceneManager;

namespace {

using CallbackLookup::requireItem;
using CallbackLookup::text;

// "<item> <value>": the item, with the second word read into `value`. A
// word that does not read is logged and leaves `value` at its default, as a
// value the data did not give.
template <class T>
PAItem* itemAndValue(const char* owner, const char* parameter, const char* usage, T* value)
{
    qor::WordListReader list(owner, text(parameter), usage);
    // The count check also guards the getWords()[0] below. `value` must hold its default before
    // the call, since the result of read() is not passed on.
    if (!list.exactly(2))
        return nullptr;
    list.read(1, value);
    return requireItem(owner, list.getWords()[0]);
}

void addToTextCounter(const char* parameter)
{
    std::int32_t delta = 0;
    PAItem* item = itemAndValue("ActionAddToTextCounter", parameter, "an item id and a number", &delta);
    // Null for a missing item as well as for one that is no text; only the second case is logged
    // here, as requireItem() reports the first.
    auto* counter = item != nullptr ? dynamic_cast<qor::Text*>(item->getGraphicObject()) : nullptr;
    if (counter == nullptr) {
        if (item != nullptr) {
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR("ActionAddToTextCounter needs a text item, item: \"" << item->getIdString() << "\"");
        }
        return;
    }
    // A text that shows no number counts from 0.
    std::int32_t shown = 0;
    // Set again on failure, so the sum does not rest on what a failed parse leaves behind.
    if (!parseInt(counter->getText(), &shown))
        shown = 0;
    // Summed wide: a shown number near the end of the range never overflows.
    char sum[32];
    // A shown 12 with a delta of -5 gives "7", and 2147483647 plus 1 gives "2147483648". Two
    // 32-bit numbers sum to at most 11 characters with the sign, well within the buffer.
    std::snprintf(sum, sizeof sum, "%lld", static_cast<long long>(shown) + delta);
    counter->setTextSource(sum, true);
}

void stopItemAnimation(const char* parameter)
{
    // An item that is not a sprite is passed over without a log entry.
    PAItem* item = requireItem("ActionStopItemAnimation", text(parameter));
    // Frozen on its frame: no event and no save, as a paused picture.
    if (auto* sprite = item != nullptr ? dynamic_cast<qor::Sprite*>(item->peekGraphicObject()) : nullptr)
        sprite->stop();
}

void setItemVisible(const char* parameter)
{
    // The default matters: a flag that does not read hides the item.
    bool visible = false;
    if (PAItem* item = itemAndValue("ActionSetItemVisible", parameter, "an item id and a flag", &visible))
        item->setVisible(visible);
}

void setItemEnabled(const char* parameter)
{
    // As with visibility, an unreadable flag counts as false and disables the item.
    bool enabled = false;
    if (PAItem* item = itemAndValue("ActionSetItemEnabled", parameter, "an item id and a flag", &enabled))
        item->setEnabled(enabled);
}

void setItemState(const char* parameter)
{
    // An unreadable state sets the item to 0 instead of leaving it as it was.
    std::int32_t state = 0;
    if (PAItem* item = itemAndValue("ActionSetItemState", parameter, "an item id and a state", &state))
        item->setState(state);
}

void incrementState(const char* parameter)
{
    std::int32_t delta = 0;
    if (PAItem* item = itemAndValue("ActionIncrementState", parameter, "an item id and a number", &delta)) {
        // Added in 64 bits, then held between 0 and INT32_MAX: state 2 with -5 gives 0, not -3,
        // and a sum past the top stays at the top instead of wrapping.
        const std::int64_t sum = static_cast<std::int64_t>(item->getState()) + delta;
        item->setState(sum <= 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX)));
    }
}

void setItemLayer(const char* parameter)
{
    std::uint32_t layer = 0;
    // Read as unsigned and capped before the cast, which keeps the layer from turning negative:
    // 3000000000 becomes 2147483647.
    if (PAItem* item = itemAndValue("ActionSetItemLayer", parameter, "an item id and a layer", &layer))
        item->setLayer(static_cast<std::int32_t>(std::min<std::uint32_t>(layer, INT32_MAX)));
}

void setPosition(const char* parameter)
{
    qor::WordListReader list("ActionSetPosition", text(parameter), "an item id and a position x y");
    if (!list.exactly(3))
        return;
    // A coordinate that does not read stays 0, and the item is still moved.
    float x = 0.0f;
    float y = 0.0f;
    list.read(1, &x);
    list.read(2, &y);
    if (PAItem* item = requireItem("ActionSetPosition", list.getWords()[0]))
        item->setPositionAndQueueSave(x, y);
}

// Drawn from the engine's generator as it stands: re-seeding from the clock
// would make a recorded game replay differently.
void setItemRandomState(const char* parameter)
{
    qor::WordListReader list("ActionSetItemRandomState", text(parameter), "a lowest and a highest state and item ids");
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    if (!list.atLeast(3))
        return;
    list.read(0, &lowest);
    list.read(1, &highest);
    PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    Random* random = Random::instance();
    // Item ids start at the third word. Each item found gets a draw of its own, so listed items
    // may end in different states; an id that finds nothing is skipped and uses up no draw.
    for (std::size_t i = 2; i < list.size() && scenes != nullptr; ++i)
        if (PAItem* item = scenes->findItem(list.getWords()[i].c_str(), false))
            item->setState(random->rangeInt(lowest, highest));
}

// "<slider> <item> <degrees at 0> <degrees at 1>": the slider, the item and
// the turn the slider's ends stand for, in radians.
struct SliderTurn {
    qor::gui::SliderBar* slider = nullptr;
    PAItem* item = nullptr;
    // Degrees while they are being read, radians once readSliderTurn() has returned true.
    float first = 0.0f;
    float last = 0.0f;
};

// The fields of `turn` may be used only after a true result; a false one can leave them partly
// filled. Unlike itemAndValue(), this refuses numbers that do not read.
bool readSliderTurn(const char* owner, const char* parameter, SliderTurn* turn)
{
    qor::WordListReader list(owner, text(parameter), "a slider id, an item id and the degrees at either end");
    if (!list.exactly(4) || !list.read(2, &turn->first) || !list.read(3, &turn->last))
        return false;
    qor::SceneManager* engine = qor::SceneManager::instance();
    const std::string& sliderId = list.getWords()[0];
    // The cast gives null both for an id that finds nothing and for an object that is no slider,
    // so one message covers both.
    turn->slider = engine != nullptr ? dynamic_cast<qor::gui::SliderBar*>(engine->findObjectRecursive(sliderId.c_str())) : nullptr;
    if (turn->slider == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " names no slider, slider: \"" << sliderId << "\"");
        return false;
    }
    turn->item = requireItem(owner, list.getWords()[1]);
    // 90 degrees become about 1.571.
    constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
    turn->first *= kRadiansPerDegree;
    turn->last *= kRadiansPerDegree;
    return turn->item != nullptr && turn->item->peekGraphicObject() != nullptr;
}

// The item turns with the slider, its ends the given angles: moved back,
// the slider turns it back.
void turnItemBySlider(const char* parameter)
{
    SliderTurn turn;
    // Straight interpolation between the ends: 0 and 90 degrees with the slider at 0.5 give 45
    // degrees, about 0.785. The angle is set outright rather than added, so repeated calls do not
    // build up a turn.
    if (readSliderTurn("ActionTurnItemBySlider", parameter, &turn))
        turn.item->setRotation(turn.first + (turn.last - turn.first) * turn.slider->getValue());
}

PAScene* findScene(const std::string& id)
{
    PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    // An empty or unknown id is stopped and logged here, before getScene() is asked for it.
    if (scenes == nullptr || id.empty() || !scenes->hasScene(id)) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR("A scene link names no adventure scene, scene: \"" << id << "\"");
        return nullptr;
    }
    return scenes->getScene(id);
}

// Takes null, so the result of findScene() can be passed straight in.
void hideAndDisable(PAScene* scene)
{
    if (scene == nullptr)
        return;
    scene->setVisible(false);
    scene->setEnabled(false);
}

void linkScene(const char* parameter)
{
    const std::vector<std::string> words = splitString(text(parameter), ' ');
    // Links are modal unless a third word says otherwise. That word is used only for the scene
    // being shown.
    bool modal = true;
    if (words.size() > 2) {
        qor::WordListReader list("ActionLinkScene", words, "a scene to hide, a scene to show and a modal flag");
        list.read(2, &modal);
    }
    // Hiding comes before showing, so a link that names the same scene twice leaves it visible and
    // enabled. An empty word skips its half of the link without a log entry.
    if (!words.empty() && !words[0].empty())
        hideAndDisable(findScene(words[0]));
    if (words.size() > 1 && !words[1].empty())
        if (PAScene* shown = findScene(words[1])) {
            shown->setVisible(true);
            shown->setEnabled(true);
            if (qor::Scene* engine = shown->getEngineScene())
                engine->setModal(modal);
        }
}

void hideScene(const char* parameter)
{
    struct Elevator {
        const char* standard;
        const char* extended;
    };
    // The row number is the item's state, so the order of the rows matters.
    static constexpr Elevator kElevators[] = {
        {"scene_04_LVL_clockwork_elevator", "scene_XQ_04_LVL_clockwork_elevator"},
        {"scene_07_LVL_luxury_elevator", "scene_XQ_07_LVL_luxury_elevator"},
        {"scene_15_LVL_nature_elevator", "scene_XQ_15_LVL_nature_elevator"},
        {"scene_19_LVL_surface_elevator", "scene_19_LVL_surface_elevator"},
    };
    PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    PAItem* item = scenes != nullptr ? scenes->findItem(text(parameter), false) : nullptr;
    // Keeps the state inside the four rows; a change to the table has to change this bound too.
    // States outside it hide nothing.
    if (item == nullptr || item->getState() < 0 || item->getState() > 3)
        return;
    // State 2 picks the third row, and the edition then picks the column.
    const Elevator& elevator = kElevators[item->getState()];
    hideAndDisable(findScene(scenes->isExtendedEdition() ? elevator.extended : elevator.standard));
}

} // namespace

std::span<const GameCallbackEntry> ItemStateCallbacks::callbacks()
{
    // The span points into this array, which is static so that it outlives the call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionAddToTextCounter", &addToTextCounter},
        {"ActionStopItemAnimation", &stopItemAnimation},
        {"ActionSetItemVisible", &setItemVisible},
        {"ActionSetItemEnabled", &setItemEnabled},
        {"ActionSetItemState", &setItemState},
        {"ActionIncrementState", &incrementState},
        {"ActionSetItemLayer", &setItemLayer},
        {"ActionSetPosition", &setPosition},
        {"ActionSetItemRandomState", &setItemRandomState},
        {"ActionLinkScene", &linkScene},
        {"ActionHideScene", &hideScene},
        {"ActionTurnItemBySlider", &turnItemBySlider},
    };
    return kAll;
}
