/*
 * Turns lists of tiles, targets and leaks into the visible feedback of a tile puzzle. Frame
 * changes are applied at once inside the builder, which then returns null because nothing is left
 * to run; glides and the leak report come back as an action graph. Water sprites enter the scene
 * while the graph is being built, and the graph removes them later. The table at the end ties
 * effect names to builders, and the two glide builders share one routine.
 */
#include "PipesEffects.h"

#include "EffectBuilder.h"

#include "ActionCallback.h"
#include "ActionChangeLayer.h"
#include "ActionDeleteObject.h"
#include "ActionSetFrame.h"
#include "ActionWait.h"
#include "InterpolatableAction.h"
#include "LogManager.h"
#include "PAItem.h"
#include "Scene.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "Vector2.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using qor::ActionGraph;
using qor::Sprite;
using qor::Vector2;

constexpr std::int32_t kRestFrame = 0;
// This frame doubles as a mark: buildHighlight reads it from the tile itself to decide whether to
// leave that tile alone.
constexpr std::int32_t kSelectedFrame = 2;

// The number is the pointer value itself, not something it points to, so a null element reads as 0
// and the element must not be dereferenced.
std::int32_t integerOf(const void* element)
{
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(element));
}

void logOddList(const char* owner, std::size_t size)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << " needs pairs, the last element left out, list of " << size);
}

void playSound(const char* name)
{
    if (qor::SoundManager* sound = qor::SoundManager::instance())
        sound->playSoundByName(name, 0);
}

ActionGraph* buildHighlight(const char*, EffectRegistry::Arguments* arguments)
{
    if (!listHolds(PipesEffects::kHighlight, arguments, 0, "(tile, frame) pairs"))
        return nullptr;
    // Comparing i + 1 with the size keeps the frame read in range: of five elements, the pairs 0-1
    // and 2-3 are applied and element 4 is ignored.
    for (std::size_t i = 0; i + 1 < arguments->size(); i += 2) {
        auto* tile = objectAt<Sprite>(PipesEffects::kHighlight, *arguments, i);
        // A selected or gliding tile keeps its look.
        if (tile != nullptr && tile->getFrame() != kSelectedFrame)
            tile->setFrame(integerOf((*arguments)[i + 1]));
    }
    return nullptr;
}

// Returns true once the list is accepted, even if some tiles are missing, so buildSelect plays its
// sound once per list and not once per tile.
bool showFrame(const char* owner, EffectRegistry::Arguments* arguments, std::int32_t frame)
{
    if (!listHolds(owner, arguments, 0, "tiles"))
        return false;
    for (std::size_t i = 0; i < arguments->size(); ++i)
        if (Sprite* tile = objectAt<Sprite>(owner, *arguments, i))
            tile->setFrame(frame);
    return true;
}

ActionGraph* buildSelect(const char*, EffectRegistry::Arguments* arguments)
{
    if (showFrame(PipesEffects::kSelect, arguments, kSelectedFrame))
        playSound(PipesEffects::kPickSound);
    return nullptr;
}

ActionGraph* buildUnselect(const char*, EffectRegistry::Arguments* arguments)
{
    showFrame(PipesEffects::kUnselect, arguments, kRestFrame);
    return nullptr;
}

// Each tile rises to layer 0 for its glide, so it passes over the others,
// and returns to its own layer when it lands.
ActionGraph* buildGlide(const char* owner, const char* runName, EffectRegistry::Arguments* arguments, bool lit)
{
    if (!listHolds(owner, arguments, 0, "(tile, target) pairs"))
        return nullptr;
    if (arguments->size() % 2 != 0)
        logOddList(owner, arguments->size());
    EffectBuilder b(runName, CategoryPolicy::None);
    for (std::size_t i = 0; i + 1 < arguments->size(); i += 2) {
        auto* tile = objectAt<Sprite>(owner, *arguments, i);
        const auto* target = static_cast<const Vector2*>((*arguments)[i + 1]);
        if (tile == nullptr || target == nullptr)
            continue;
        // The target is in world coordinates, so it is converted before the tile's position is
        // subtracted: local (160, 50) from (100, 50) gives a move by (60, 0). Both are read at
        // build time.
        const Vector2 local = tile->worldToLocal(target->x, target->y);
        const Vector2 from = tile->getPosition();
        const std::uint32_t look = b.addNode<qor::ActionSetFrame>(tile, lit ? kSelectedFrame : kRestFrame, 0.0f);
        // Chaining to the root lets the tiles glide side by side.
        b.chain(EffectBuilder::kRoot, look);
        const std::uint32_t rise = b.addNode<qor::ActionChangeLayer>(tile, 0u);
        b.chain(look, rise);
        const std::uint32_t move = b.moveBy(tile, local.x - from.x, local.y - from.y, PipesEffects::kGlideSeconds,
                                            qor::EASEINOUT, rise);
        // getLayer is called now, before the rise node has acted, so this node holds the layer the
        // tile had at build time.
        const std::uint32_t land = b.addNode<qor::ActionChangeLayer>(tile, tile->getLayer());
        b.chain(move, land);
        if (lit)
            b.chain(land, b.addNode<qor::ActionSetFrame>(tile, kRestFrame, PipesEffects::kRestSeconds));
    }
    return b.release();
}

ActionGraph* buildSwitch(const char* runName, EffectRegistry::Arguments* arguments)
{
    // Plays while the graph is being built, so it does not wait for the glide.
    playSound(PipesEffects::kPlaceSound);
    return buildGlide(PipesEffects::kSwitch, runName, arguments, true);
}

ActionGraph* buildSwitchWithoutHighlight(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildGlide(PipesEffects::kSwitchWithoutHighlight, runName, arguments, false);
}

const char* waterFor(const char* direction)
{
    // Only the first letter counts, so "E" and "East" agree. Null and letters without a case of
    // their own, N included, take the default.
    switch (direction != nullptr ? direction[0] : '\0') {
    case 'E': return PipesEffects::kWaterRight;
    case 'S': return PipesEffects::kWaterDown;
    case 'W': return PipesEffects::kWaterLeft;
    default: return PipesEffects::kWaterUp;
    }
}

ActionGraph* buildNotify(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = PipesEffects::kNotify;
    // The last two elements are the item id and the result, so an odd count would misalign the
    // pairs before them. The id may not be null, but the result is not tested, since a plain 0
    // looks like null.
    if (arguments == nullptr || arguments->size() < 2 || arguments->size() % 2 != 0 ||
        (*arguments)[arguments->size() - 2] == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << " needs (leak, direction) pairs, the notify item's id and the result, list of "
                             << (arguments != nullptr ? arguments->size() : 0));
        return nullptr;
    }
    // Six elements give 6 / 2 - 1 = 2 leaks, with the id at index 4 and the result at 5; two
    // elements give no leaks. The size check above keeps the subtraction from wrapping.
    const std::size_t leaks = arguments->size() / 2 - 1;
    const auto* itemId = static_cast<const char*>((*arguments)[arguments->size() - 2]);
    const std::int32_t result = integerOf(arguments->back());

    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    // Added before the scene is looked up, so the graph released without water still carries the
    // result.
    b.setStateByCallback(itemId, result);
    // Taking the object marks the item for saving.
    qor::pa::PAItem* item = EffectObjects::item(kOwner, itemId);
    qor::GraphicObject* shown = item != nullptr ? item->getGraphicObject() : nullptr;
    qor::Scene* scene = shown != nullptr ? shown->getScene() : nullptr;
    if (scene == nullptr) {
        if (leaks > 0) {
            QOR_LOG_COMPONENT("Effects");
            QOR_LOG_ERROR(kOwner << " shows no water: the notify item is in no scene, item: \"" << itemId << "\"");
        }
        return b.release();
    }
    // One wait serves the whole list, so the water sprites are deleted together.
    const std::uint32_t wait = b.addNode<qor::ActionWait>(PipesEffects::kWaterSeconds);
    b.chain(EffectBuilder::kRoot, wait);
    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    for (std::size_t i = 0; i < leaks; ++i) {
        const auto* at = static_cast<const Vector2*>((*arguments)[2 * i]);
        const char* definition = waterFor(static_cast<const char*>((*arguments)[2 * i + 1]));
        // A null position ends in the same log line as a missing definition, and the loop goes on
        // with the next leak.
        Sprite* water = at != nullptr && definitions != nullptr ? definitions->createSprite(definition) : nullptr;
        if (water == nullptr) {
            QOR_LOG_COMPONENT("Effects");
            QOR_LOG_ERROR(kOwner << " has no water sprite \"" << definition << "\" for leak " << i);
            continue;
        }
        water->setSpriteId(definition);
        water->setId((std::string(runName) + "__water").c_str());
        water->setHotspot(0.5f, 0.5f);
        water->setPosition(*at);
        water->setVisible(true);
        water->setAnimation(PipesEffects::kWaterAnimation);
        water->play();
        // The water is in the scene from here on, before the graph runs; the delete node chained
        // to the wait takes it away.
        scene->add(water, 0);
        b.chain(wait, b.addNode<qor::ActionDeleteObject>(water));
    }
    return b.release();
}

constexpr GameEffectEntry kEffects[] = {
    {PipesEffects::kNotify, &buildNotify, EffectShape::LeakReport},
    {PipesEffects::kHighlight, &buildHighlight, EffectShape::ObjectNumberPairs},
    {PipesEffects::kSwitch, &buildSwitch, EffectShape::ObjectTargetPairs},
    {PipesEffects::kSwitchWithoutHighlight, &buildSwitchWithoutHighlight, EffectShape::ObjectTargetPairs},
    {PipesEffects::kSelect, &buildSelect, EffectShape::Objects},
    {PipesEffects::kUnselect, &buildUnselect, EffectShape::Objects},
};

} // namespace

namespace PipesEffects {

// The span views a constant array with static storage, so it stays valid after the call.
std::span<const GameEffectEntry> effects()
{
    return kEffects;
}

} // namespace PipesEffects
