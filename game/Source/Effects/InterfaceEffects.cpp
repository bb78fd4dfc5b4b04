#include "InterfaceEffects.h"

#include "ActionAlphaTo.h"
#include "ActionEnable.h"
#include "ActionVisible.h"
#include "EffectRegistry.h"
#include "EffectSteps.h"
#include "GraphicObject.h"

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using Arguments = EffectRegistry::Arguments;

constexpr std::uint32_t kNone = 0xFFFFFFFFu; // no step chained yet

void fadeTo(EffectSteps& steps, std::uint32_t* last, GraphicObject* object, float alpha, float seconds)
{
    auto* fade = steps.make<qor::ActionAlphaTo>();
    fade->setup(object, alpha, seconds, qor::EASEINOUT, nullptr, 0);
    *last = *last == kNone ? steps.first(fade) : steps.then(*last, fade);
}

// The frame given first fades to the alpha; a start alpha below 0 keeps its own.
ActionGraph* fadeFrame(const char* runName, Arguments* arguments, float from, float to, float seconds)
{
    auto* frame = static_cast<GraphicObject*>(effectArgument(arguments, 0));
    if (frame == nullptr)
        return nullptr;
    if (from >= 0.0f)
        frame->setAlpha(from);
    EffectSteps steps(runName);
    std::uint32_t last = kNone;
    fadeTo(steps, &last, frame, to, seconds);
    return steps.graph();
}

ActionGraph* buildTooltipShow(const char* runName, Arguments* arguments)
{
    return fadeFrame(runName, arguments, -1.0f, 1.0f, 0.15f);
}

ActionGraph* buildTooltipHide(const char* runName, Arguments* arguments)
{
    return fadeFrame(runName, arguments, -1.0f, 0.0f, 0.15f);
}

ActionGraph* buildMsgBoxIn(const char* runName, Arguments* arguments)
{
    return fadeFrame(runName, arguments, 0.0f, 1.0f, 0.3f);
}

ActionGraph* buildMsgBoxOut(const char* runName, Arguments* arguments)
{
    auto* frame = static_cast<GraphicObject*>(effectArgument(arguments, 0));
    if (frame == nullptr)
        return nullptr;
    EffectSteps steps(runName);
    std::uint32_t last = kNone;
    fadeTo(steps, &last, frame, 0.0f, 0.3f);
    auto* hide = steps.make<qor::ActionVisible>();
    hide->setup(frame, false);
    // Hidden frames still pick: out of the way of presses too.
    auto* off = steps.make<qor::ActionEnable>();
    off->setup(frame, false);
    steps.then(steps.then(last, hide), off);
    return steps.graph();
}

} // namespace

std::span<const GameEffectEntry> InterfaceEffects::effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {"EffectTooltipShow", &buildTooltipShow},
        {"EffectTooltipHide", &buildTooltipHide},
        {kMsgBoxIn, &buildMsgBoxIn},
        {kMsgBoxOut, &buildMsgBoxOut},
    };
    return kAll;
}
