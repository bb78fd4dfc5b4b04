#include "NodeRotationEffects.h"

#include "EffectBuilder.h"

#include "ActionCallback.h"
#include "GraphicObject.h"
#include "InterpolatableAction.h"
#include "Sprite.h"
#include "Vector2.h"
#include "WordListReader.h"

namespace {

// Saving on quit is off from the start of the moves until the last one
// ends; a list without a complete pair builds nothing, so it never switches
// saving off with nothing to switch it back.
qor::ActionGraph* buildSwitch(const char* runName, EffectRegistry::Arguments* arguments)
{
    if (arguments == nullptr || arguments->size() < 2)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t on = b.addNode<qor::ActionCallback>("ActionSetSaveBeforeQuitting", "true");
    bool moved = false;
    for (std::size_t i = 0; i + 1 < arguments->size(); i += 2) {
        auto* object = static_cast<qor::GraphicObject*>((*arguments)[i]);
        const auto* target = static_cast<const qor::Vector2*>((*arguments)[i + 1]);
        if (object == nullptr || target == nullptr)
            continue;
        const qor::Vector2 at = object->getPosition();
        const std::uint32_t move = b.moveBy(object, target->x - at.x, target->y - at.y,
                                            NodeRotationEffects::kSwitchSeconds, qor::EASEINOUT);
        b.chain(move, on);
        moved = true;
    }
    if (!moved)
        return nullptr;
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionCallback>("ActionSetSaveBeforeQuitting", "false"));
    return b.release();
}

qor::ActionGraph* buildChangeFrame(const char*, EffectRegistry::Arguments* arguments)
{
    if (arguments == nullptr)
        return nullptr;
    for (std::size_t i = 0; i + 1 < arguments->size(); i += 2) {
        auto* sprite = static_cast<qor::Sprite*>((*arguments)[i]);
        const auto* text = static_cast<const char*>((*arguments)[i + 1]);
        std::int32_t frame = 0;
        qor::WordListReader words(NodeRotationEffects::kChangeFrame, text != nullptr ? text : "", "a frame number");
        if (sprite != nullptr && words.exactly(1) && words.read(0, &frame))
            sprite->setFrame(frame);
    }
    return nullptr;
}

} // namespace

namespace NodeRotationEffects {

std::span<const GameEffectEntry> effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {kSwitch, &buildSwitch},
        {kChangeFrame, &buildChangeFrame},
    };
    return kAll;
}

} // namespace NodeRotationEffects
