/*
 * Slides tiles to target points, or sets their alpha to half or full. The move effect fills an
 * action graph with one move for each usable pair and hands it back to be played. The two alpha
 * effects change their tiles at once through a shared helper and return null, since nothing is
 * left to play. The table at the end ties each effect name to its builder and its argument shape.
 */
#include "TileSwapEffects.h"

#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "InterpolatableAction.h"
#include "LogManager.h"
#include "Vector2.h"

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;

void logOddList(const char* owner, std::size_t size)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << " needs pairs of a tile and its target, the last element left out, list of " << size);
}

ActionGraph* buildSwitch(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectTileSwapSwitch";
    if (!listHolds(kOwner, arguments, 0, "pairs of a tile and its target"))
        return nullptr;
    if (arguments->size() % 2 != 0)
        logOddList(kOwner, arguments->size());
    EffectBuilder b(runName, CategoryPolicy::None);
    // Testing i + 1 keeps the last read in range: a list of 5 gives the pairs at 0 and 2, and
    // element 4 is skipped. A null in a pair drops that pair alone.
    for (std::size_t i = 0; i + 1 < arguments->size(); i += 2) {
        auto* tile = static_cast<GraphicObject*>((*arguments)[i]);
        const auto* target = static_cast<const Vector2*>((*arguments)[i + 1]);
        if (tile == nullptr || target == nullptr)
            continue;
        tile->setAlpha(1.0f);
        const Vector2 local = tile->worldToLocal(target->x, target->y);
        const Vector2 from = tile->getPosition();
        // The move is relative, so the target is first brought into the tile's local space: local
        // (300, 200) from position (100, 200) moves by (200, 0).
        b.moveBy(tile, local.x - from.x, local.y - from.y, 0.5f, qor::EASEINOUT);
    }
    return b.release();
}

void setAlphas(const char* owner, EffectRegistry::Arguments* arguments, float alpha)
{
    if (!listHolds(owner, arguments, 0, "tiles"))
        return;
    for (void* element : *arguments)
        if (element != nullptr)
            static_cast<GraphicObject*>(element)->setAlpha(alpha);
}

ActionGraph* buildSelect(const char*, EffectRegistry::Arguments* arguments)
{
    setAlphas("EffectTileSwapSelect", arguments, 0.5f);
    return nullptr;
}

ActionGraph* buildUnselect(const char*, EffectRegistry::Arguments* arguments)
{
    setAlphas("EffectTileSwapUnselect", arguments, 1.0f);
    return nullptr;
}

constexpr GameEffectEntry kEffects[] = {
    {"EffectTileSwapSwitch", &buildSwitch, EffectShape::ObjectTargetPairs},
    {"EffectTileSwapSelect", &buildSelect, EffectShape::Objects},
    {"EffectTileSwapUnselect", &buildUnselect, EffectShape::Objects},
};

} // namespace

namespace TileSwapEffects {

std::span<const GameEffectEntry> effects()
{
    return kEffects;
}

} // namespace TileSwapEffects
