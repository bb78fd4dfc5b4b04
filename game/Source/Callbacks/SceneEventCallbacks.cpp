/*
 * Implements the scene callbacks that the game's data calls by name: repainting a set of flower
 * pictures, moving and recolouring a painting brush, and shaking the location on screen. Control
 * enters through the table at the end, which pairs each name with a function taking one raw text
 * parameter. The flower and brush functions look up their items by id, queue them for the saving
 * manager, and then change the graphic object behind them. The shake changes no item: it works out
 * which scene is visible and passes a built argument text to the effect registry.
 */
#include "SceneEventCallbacks.h"

#include "CallbackLookup.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "GraphicObject.h"
#include "InputManager.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Random.h"
#include "Scene.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "Vector2.h"
#include "WordListReader.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using CallbackLookup::text;
using qor::pa::PAItem;

namespace {

constexpr const char* kComponent = "Game";

// Callers pass an item they have already checked for null. With no saving manager the mark is
// skipped and the visible change still goes ahead.
void queueForSaving(const PAItem* item)
{
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance())
        saving->markItemChanged(item);
}

// ---- the flower-picking game -----------------------------------------------------------

// The nine items and the middle of their pictures' names, "_08_MG_<c>_" +
// part + "ImageMap".
struct Painted {
    // The id the item is looked up by.
    const char* item;
    const char* part;
};
// The order matters within a call: the items found are kept in a list with the same indexes, and
// each picture name is built from the entry at its item's index.
constexpr Painted kFlowerPictures[] = {
    {"XQ_16_MG_object", "berry"},
    {"XQ_16_MG_flower_pick_background", "background"},
    {"XQ_16_MG_static_1", "leaf1"},
    {"XQ_16_MG_static_2", "leaf2"},
    {"XQ_16_MG_static_3", "leaf3"},
    {"XQ_16_MG_static_4", "leaf4"},
    {"XQ_16_MG_static_5", "leaf5"},
    {"XQ_16_MG_basket_front", "jar_front"},
    {"XQ_16_MG_basket_back", "jar"},
};

// The whole text is the colour: "RED", "BLUE" or "YELLOW" exactly; any
// other text keeps every picture (logged, it is the data's slip).
void flowerPickSetTextures(const char* parameter)
{
    constexpr const char* kOwner = "ActionFlowerPickSetTextures";
    const std::string_view colour = text(parameter);
    // The comparison is case-sensitive, so "Red" ends as null just like an empty text.
    const char* c = colour == "RED" ? "red" : colour == "BLUE" ? "blue" : colour == "YELLOW" ? "yellow" : nullptr;
    std::vector<PAItem*> items;
    for (const Painted& painted : kFlowerPictures)
        if (PAItem* item = CallbackLookup::findItem(painted.item)) {
            // Marked during the lookup, ahead of the colour check, so the items found are queued
            // even when no picture changes.
            queueForSaving(item);
            items.push_back(item);
        } else {
            // A null holds the place of a missing item; without it every later item would get its
            // neighbour's picture.
            items.push_back(nullptr);
        }
    if (c == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR(kOwner << " knows the colours RED, BLUE and YELLOW, no picture changes, colour: \"" << colour
                             << "\"");
        return;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The cast gives null both for an item with no graphic object and for one that is not a
        // sprite; such an entry is passed over and the rest still change.
        auto* sprite = items[i] != nullptr ? dynamic_cast<qor::Sprite*>(items[i]->getGraphicObject()) : nullptr;
        if (sprite == nullptr)
            continue;
        // For "RED" and the entry at index 2 this gives "_08_MG_red_leaf1ImageMap".
        const std::string picture = std::string("_08_MG_") + c + "_" + kFlowerPictures[i].part + "ImageMap";
        sprite->setTexture(picture.c_str(), true);
    }
}

// ---- the painting game -----------------------------------------------------------------

// The replayed pointer while input is replayed, else the platform's.
qor::Vector2 pointer()
{
    qor::Vector2 at;
    // With no input manager the result is whatever a default Vector2 holds.
    if (qor::InputManager* input = qor::InputManager::instance())
        input->getMousePosition(&at.x, &at.y);
    return at;
}

// The whole parameter is the brush's item id. One call places the brush once, at the pointer's
// position taken without conversion, so following the pointer takes repeated calls.
void paintingMoveBrush(const char* parameter)
{
    PAItem* brush = CallbackLookup::requireItem("ActionPaintingMoveBrush", text(parameter));
    if (brush == nullptr)
        return;
    queueForSaving(brush);
    const qor::Vector2 at = pointer();
    if (qor::GraphicObject* object = brush->getGraphicObject())
        object->setPosition(at.x, at.y);
}

void paintingSetTextureBrush(const char* parameter)
{
    constexpr const char* kOwner = "ActionPaintingSetTextureBrush";
    qor::WordListReader words(kOwner, text(parameter), "a brush item and a picture id");
    if (!words.exactly(2))
        return;
    PAItem* brush = CallbackLookup::requireItem(kOwner, words.getWords()[0]);
    if (brush == nullptr)
        return;
    queueForSaving(brush);
    // An item without an object and one whose object is another kind both give null here and share
    // the message below.
    auto* sprite = dynamic_cast<qor::Sprite*>(brush->getGraphicObject());
    if (sprite == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR(kOwner << " needs an item shown by a sprite, item: \"" << brush->getIdString()
                             << "\", file: " << CallbackLookup::fileOf(brush));
        return;
    }
    sprite->setTexture(words.getWords()[1].c_str(), true);
}

// ---- the collapse ----------------------------------------------------------------------

constexpr const char* kLocations[] = {
    "scene_XQ_99_LVL_front_door", "scene_XQ_97_LVL_firefly_hub",    "scene_XQ_98_LVL_between_walls",
    "scene_XQ_13_LVL_gallery",    "scene_XQ_07_LVL_luxury_elevator", "scene_XQ_04_LVL_clockwork_elevator",
    "scene_XQ_05_LVL_workshop",   "scene_XQ_06_LVL_spare_parts",
};
// One of these being visible is enough to hold back the shake, even when a location is visible
// too.
constexpr const char* kCloseUps[] = {
    "scene_XQ_14_CU_sewing",         "scene_XQ_05_CU_cabinet",      "scene_XQ_14_MG_kanoodle",
    "scene_XQ_16_MG_flower_pick",    "scene_XQ_16_CU_picnic_vase",  "scene_XQ_18_MG_tangram",
    "scene_XQ_10_MG_lockpick",       "scene_XQ_18_MG_nr_eagle",     "scene_XQ_18_MG_nr_monkey",
    "scene_XQ_97_MG_node_rotation",  "scene_XQ_97_MG_untangled",    "scene_XQ_98_MG_kanoodle",
    "scene_XQ_99_CU_ff_tube",        "scene_XQ_98_MG_door",         "scene_XQ_97_MG_bridges",
};

// The engine scene of an adventure scene that is shown now; null otherwise.
qor::Scene* shown(const qor::pa::PASceneManager* scenes, const std::string& id)
{
    // A missing manager, an unknown id, a scene without an engine scene and a hidden one all end
    // as null, so callers need a single test.
    qor::pa::PAScene* scene = scenes != nullptr ? scenes->getScene(id) : nullptr;
    qor::Scene* engine = scene != nullptr ? scene->peekEngineScene() : nullptr;
    return engine != nullptr && engine->isVisible() ? engine : nullptr;
}

// The shake of the location shown, named by its adventure scene (the camera
// callback at the shake's end finds it so); the parameter is not read. The
// quake sounds on every call; with no location shown, or a close-up open,
// nothing shakes, and the loops that call go on.
void collapseFindScene(const char* /*parameter*/)
{
    const qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    const char* location = nullptr;
    for (const char* id : kLocations)
        if (shown(scenes, id) != nullptr) {
            // The first visible id in list order wins.
            location = id;
            break;
        }
    bool closeUp = false;
    for (const char* id : kCloseUps)
        closeUp = closeUp || shown(scenes, id) != nullptr;
    // Drawn before the early return, so each call uses up one random number whether or not
    // anything shakes.
    const float jitterTime = Random::instance()->rangeFloat(0.6f, 1.0f);
    // Ends what still runs under this name before a new shake can start, so repeated calls don't
    // pile up; it also happens when no new shake follows.
    if (qor::ActionManager* actions = qor::ActionManager::peekInstance())
        actions->finishCategory(SceneEventCallbacks::kCollapseEvents);
    if (qor::SoundManager* sounds = qor::SoundManager::instance())
        sounds->playSoundByName(SceneEventCallbacks::kQuakeSound, 0);
    if (location == nullptr || closeUp)
        return;
    char shake[320];
    // A time of 0.75 in the workshop gives "1.025 1.025 1.0 1.0 0.750 scene_XQ_05_LVL_workshop";
    // the ids listed above fit the buffer with plenty to spare.
    std::snprintf(shake, sizeof shake, "1.025 1.025 1.0 1.0 %.3f %s", static_cast<double>(jitterTime), location);
    EffectRegistry::Arguments arguments{shake};
    if (EffectRegistry* effects = EffectRegistry::instance())
        effects->playEffect(SceneEventCallbacks::kCollapseEvents, SceneEventCallbacks::kCollapseEvents, false,
                            &arguments, 2);
}

} // namespace

std::span<const GameCallbackEntry> SceneEventCallbacks::callbacks()
{
    // Static storage keeps the table alive after the return, which the span needs because it only
    // points at the entries.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionFlowerPickSetTextures", &flowerPickSetTextures},
        {"ActionPaintingMoveBrush", &paintingMoveBrush},
        {"ActionPaintingSetTextureBrush", &paintingSetTextureBrush},
        {"ActionCollapseFindScene", &collapseFindScene},
    };
    return kAll;
}
