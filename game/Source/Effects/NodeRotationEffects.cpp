#include "NodeRotationEffects.h"

#include "EffectBuilder.h"

#include "ActionCallback.h"
#include "GraphicObject.h"
#include "InterpolatableAction.h"
#include "PASavingManager.h"
#include "Sprite.h"
#include "Vector2.h"
#include "WordListReader.h"

namespace {

// The journal waits while the contents travel, so no pass holds them
// half-way; saving itself goes on (a full save or a quit writes the board's
// progress, which the move already holds). The mark is raised once a move is
// built and lifted by the last one's end; a list without a complete pair
// builds nothing and leaves the mark alone.
qor::ActionGraph* buildSwitch(const char* runName, EffectRegistry::Arguments* arguments)
{
    if (!listHolds(NodeRotationEffects::kSwitch, arguments, 2, "pairs of a content and its target"))
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t unmark = b.addNode<qor::ActionCallback>("ActionSetAnimationInProgress", "0");
    bool moved = false;
    for (std::size_t i = 0; i + 1 < arguments->size(); i += 2) {
        auto* object = static_cast<qor::GraphicObject*>((*arguments)[i]);
        const auto* target = static_cast<const qor::Vector2*>((*arguments)[i + 1]);
        if (object == nullptr || target == nullptr)
            continue;
        const qor::Vector2 at = object->getPosition();
        const std::uint32_t move = b.moveBy(object, target->x - at.x, target->y - at.y,
                                            NodeRotationEffects::kSwitchSeconds, qor::EASEINOUT);
        b.chain(move, unmark);
        moved = true;
    }
    if (!moved)
        return nullptr;
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance())
        saving->setAnimationInProgress(true);
    return b.release();
}

qor::ActionGraph* buildChangeFrame(const char*, EffectRegistry::Arguments* arguments)
{
    if (!listHolds(NodeRotationEffects::kChangeFrame, arguments, 0, "pairs of a content and its frame"))
        return nullptr;
    for (std::size_t i = 0; i + 1 < arguments->size(); i += 2) {
        auto* sprite = objectAt<qor::Sprite>(NodeRotationEffects::kChangeFrame, *arguments, i);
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
        {kSwitch, &buildSwitch, EffectShape::ObjectTargetPairs},
        {kChangeFrame, &buildChangeFrame, EffectShape::ObjectTextPairs},
    };
    return kAll;
}

} // namespace NodeRotationEffects
