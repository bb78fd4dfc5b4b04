/*
 * Shows board tiles as lit or unlit, at once or with a dissolve, and marks a tile as highlighted.
 * The argument list is flat, each tile followed by its flags. buildSet() and buildHighlight()
 * change sprites directly and return null, having nothing to play; buildSwitch() also changes
 * textures directly but returns a graph that fades copies of the old look.
 */
#include "LightsOutEffects.h"

#include "EffectBuilder.h"

#include "ActionAlphaTo.h"
#include "ActionDeleteObject.h"
#include "InterpolatableAction.h"
#include "LayeredContainer.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"

#include <string>

namespace {

// The pointer itself is the flag and is not dereferenced: null is unlit, anything else is lit.
const char* textureFor(const void* flag)
{
    return flag != nullptr ? LightsOutEffects::kLitTexture : LightsOutEffects::kUnlitTexture;
}

qor::ActionGraph* buildSet(const char*, EffectRegistry::Arguments* arguments)
{
    if (!listHolds(LightsOutEffects::kSet, arguments, 0, "(tile, lit) pairs"))
        return nullptr;
    // With 5 entries this handles 0-1 and 2-3 and leaves the last. Adding to i, not subtracting
    // from the unsigned size, avoids wrapping on an empty list.
    for (std::size_t i = 0; i + 1 < arguments->size(); i += 2)
        if (auto* sprite = objectAt<qor::Sprite>(LightsOutEffects::kSet, *arguments, i))
            sprite->setTexture(textureFor((*arguments)[i + 1]), false);
    return nullptr;
}

// The old look dissolves over the new: a copy of each tile, showing what it
// showed, fades out above it and is deleted. Incomplete triples are left out.
qor::ActionGraph* buildSwitch(const char* runName, EffectRegistry::Arguments* arguments)
{
    if (!listHolds(LightsOutEffects::kSwitch, arguments, 0, "(tile, lit, lit next) triples"))
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::None);
    for (std::size_t i = 0; i + 2 < arguments->size(); i += 3) {
        auto* tile = objectAt<qor::Sprite>(LightsOutEffects::kSwitch, *arguments, i);
        if (tile == nullptr)
            continue;
        auto* parent = tile->getParent();
        qor::Sprite* copy = SpriteDefinitionManager::instance()->createSprite(tile->getSpriteId());
        if (copy != nullptr && parent != nullptr) {
            copy->setSpriteId(tile->getSpriteId());
            // The old look is read from the tile itself; the triple's middle flag is not used.
            copy->setTexture(tile->getTextureId(), false);
            copy->setFrame(tile->getFrame());
            copy->setPosition(tile->getPosition());
            copy->setSize(tile->getSize());
            copy->setScale(tile->getScale());
            copy->setFilteringMode(tile->getFilteringMode());
            copy->setColor(tile->getColor());
            copy->setAlpha(1.0f);
            copy->setHotspot(0.5f, 0.5f);
            copy->setVisible(true);
            copy->setId((std::string(runName) + "__sprite").c_str());
            parent->add(copy, 0);
        } else {
            // A copy with no parent to join is deleted here. Set to null it gets no fade below,
            // and the tile still takes its new texture.
            delete copy;
            copy = nullptr;
        }
        // This has to follow the copying above, or the copy would show the new texture and nothing
        // would dissolve.
        tile->setTexture(textureFor((*arguments)[i + 2]), false);
        if (copy != nullptr) {
            const std::uint32_t fade =
                b.addNode<qor::ActionAlphaTo>(copy, 0.0f, LightsOutEffects::kFadeSeconds, qor::LINEAR, nullptr, 0u);
            // Each fade starts at the root, so the tiles dissolve together, and each copy is
            // deleted after its own fade.
            b.chain(EffectBuilder::kRoot, fade);
            b.chain(fade, b.addNode<qor::ActionDeleteObject>(copy));
        }
    }
    return b.release();
}

qor::ActionGraph* buildHighlight(const char*, EffectRegistry::Arguments* arguments)
{
    if (!listHolds(LightsOutEffects::kHighlight, arguments, 3, "a tile, its lit flag and the highlight flag"))
        return nullptr;
    // The highlight is a frame, 1 for on and 0 for off; the lit flag in entry 1 is not read.
    if (auto* sprite = objectAt<qor::Sprite>(LightsOutEffects::kHighlight, *arguments, 0))
        sprite->setFrame((*arguments)[2] != nullptr ? 1 : 0);
    return nullptr;
}

} // namespace

namespace LightsOutEffects {

std::span<const GameEffectEntry> effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {kSet, &buildSet, EffectShape::ObjectNumberPairs},
        {kSwitch, &buildSwitch, EffectShape::ObjectNumberTriples},
        {kHighlight, &buildHighlight, EffectShape::ObjectNumberTriples},
    };
    return kAll;
}

} // namespace LightsOutEffects
