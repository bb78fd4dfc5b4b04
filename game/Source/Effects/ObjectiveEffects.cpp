#include "ObjectiveEffects.h"

#include "ActionAlphaTo.h"
#include "ActionScaleTo.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "InterpolatableAction.h"
#include "LayeredContainer.h"
#include "Text.h"

#include <string>

namespace {

using qor::GraphicObject;

// Alpha 0 and shown now, then faded in.
void fadeIn(EffectBuilder& b, GraphicObject* object, float seconds)
{
    object->setAlpha(0.0f);
    object->setVisible(true);
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionAlphaTo>(object, 1.0f, seconds, qor::EASEOUT, nullptr, 0u));
}

qor::ActionGraph* buildAppear(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(ObjectiveEffects::kAppear, arguments, "");
    auto* text = args.at<GraphicObject>(1, "text != NULL");
    if (!args.isGood())
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Finish);
    fadeIn(b, text, 0.5f);
    return b.release();
}

// The objective's bullet: its picture, beside its text in the list's
// container, named after it.
GraphicObject* bulletOf(const qor::Text& text)
{
    qor::LayeredContainer<GraphicObject>* parent = text.getParent();
    const std::string id = std::string(text.getId()) + "_sprite";
    return parent != nullptr ? parent->findById(id.c_str()) : nullptr;
}

qor::ActionGraph* buildDisappear(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(ObjectiveEffects::kDisappear, arguments, "");
    auto* text = dynamic_cast<qor::Text*>(args.at<GraphicObject>(1, "text != NULL"));
    auto* strike = args.at<GraphicObject>(2, "strike != NULL");
    if (!args.isGood())
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Finish);
    if (text != nullptr) {
        text->setAlpha(ObjectiveEffects::kCompletedTextAlpha);
        // The strike picture's line runs from its middle (laid on the
        // text's start) to its right edge: stretched to twice the first
        // line's width, it ends where the text does.
        const float half = 0.5f * strike->getWidth();
        if (half > 0.0f)
            strike->setScale(text->getTextWidth(false) / half, strike->getScaleY());
        // The bullet goes with its text: dimmed as far, in the line's red.
        if (GraphicObject* bullet = bulletOf(*text)) {
            bullet->setColor(ObjectiveEffects::kStruckBulletColor);
            bullet->setAlpha(ObjectiveEffects::kCompletedTextAlpha);
        }
    }
    fadeIn(b, strike, 0.4f);
    return b.release();
}

qor::ActionGraph* buildHint(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(ObjectiveEffects::kHint, arguments, "");
    auto* text = args.subject<GraphicObject>("text != NULL");
    if (!args.isGood())
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Finish);
    const std::uint32_t swell = b.addNode<qor::ActionScaleTo>(text, 1.3f, 1.3f, 0.15f, qor::EASEOUT, nullptr, 0u);
    b.chain(EffectBuilder::kRoot, swell);
    b.chain(swell, b.addNode<qor::ActionScaleTo>(text, 1.0f, 1.0f, 0.25f, qor::EASEIN, nullptr, 0u));
    return b.release();
}

constexpr GameEffectEntry kEffects[] = {
    {ObjectiveEffects::kAppear, &buildAppear, EffectShape::ObjectiveAppear},
    {ObjectiveEffects::kDisappear, &buildDisappear, EffectShape::ObjectiveDisappear},
    {ObjectiveEffects::kHint, &buildHint, EffectShape::Subject},
};

} // namespace

std::span<const GameEffectEntry> ObjectiveEffects::effects()
{
    return kEffects;
}
