/*
 * Turns an adventure item to a given angle over a given time. buildRotateTo() marks the item for
 * saving and sets its filtering while it builds, then returns a graph with the turn as its single
 * node.
 */
#include "ItemRotationEffects.h"

#include "BoardSupport.h"
#include "EffectBuilder.h"

#include "ActionPARotateTo.h"
#include "GraphicObject.h"
#include "PAItem.h"
#include "RenderPropertiesInterface.h"

namespace {

constexpr const char* kOwner = ItemRotationEffects::kRotateTo;

qor::ActionGraph* buildRotateTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(kOwner, arguments, "an angle and a duration");
    auto* item = args.subject<qor::pa::PAItem>("item != NULL");
    qor::WordListReader& words = args.words();
    float angle = 0.0f;
    float seconds = 0.0f;
    // Nothing is changed before this check, so bad arguments leave the item as it was.
    if (item == nullptr || !words.exactly(2) || !words.read(0, &angle) || !words.read(1, &seconds))
        return nullptr;
    BoardSupport::markForSaving(item);
    // The graph holds no step that puts the old filtering back. An item without a graphic object
    // skips this and still gets its turn.
    if (qor::GraphicObject* object = item->getGraphicObject())
        object->setFilteringMode(qor::RenderPropertiesInterface::parseFilteringMode("BILINEAR"));
    EffectBuilder b(runName, CategoryPolicy::None);
    qor::ActionItem* target = item;
    b.chain(EffectBuilder::kRoot,
            b.addNode<qor::pa::ActionPARotateTo>(target, angle, effectSeconds(kOwner, "the turn", seconds),
                                                 qor::EASEINOUT, nullptr, 0u));
    return b.release();
}

} // namespace

namespace ItemRotationEffects {

std::span<const GameEffectEntry> effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {kRotateTo, &buildRotateTo},
    };
    return kAll;
}

} // namespace ItemRotationEffects
