/*
 * Builds short graphs for tooltips and hint controls. Each builder fetches raw pointers from the
 * argument list, finds the objects it needs, and returns null when nothing remains to animate.
 * Steps are strung into a single line through a last id, which starts as kNone and moves on with
 * each link. Enabling, disabling and bar changes are steps of the graph too, so they take effect
 * when it runs and not during the build.
 */
#include "InterfaceEffects.h"

#include "ActionAlphaTo.h"
#include "ActionEnable.h"
#include "ActionProgressValue.h"
#include "ActionScaleTo.h"
#include "ActionSetText.h"
#include "ActionVisible.h"
#include "EffectRegistry.h"
#include "EffectSteps.h"
#include "GUI/BaseProgressBar.h"
#include "GUI/Frame.h"
#include "GraphicObject.h"
#include "PAHintManager.h"
#include "PAItem.h"
#include "Scene.h"
#include "Text.h"

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using Arguments = EffectRegistry::Arguments;

constexpr std::uint32_t kNone = 0xFFFFFFFFu; // no step chained yet

// The hint manager's frame and an object inside it (or in its scene).
GraphicObject* hintObject(Arguments* arguments, const char* id)
{
    // The list holds untyped pointers, so this cast relies on the caller having put a hint manager
    // at index 0; nothing checks it at run time.
    auto* hints = static_cast<qor::pa::PAHintManager*>(effectArgument(arguments, 0));
    qor::gui::Frame* frame = hints != nullptr ? hints->getHintFrame() : nullptr;
    if (frame == nullptr)
        return nullptr;
    // The frame's own child wins over an object of the same id elsewhere in the scene.
    if (GraphicObject* inside = frame->findById(id))
        return inside;
    return frame->getScene() != nullptr ? frame->getScene()->findObject(id) : nullptr;
}

// Appends a fade and advances last to it. With last at kNone the fade opens the graph; otherwise
// it waits for the step named there.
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
    // Both tooltip effects pass -1, so a tooltip hidden halfway through its appearance fades from
    // its current alpha and doesn't jump.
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

// The button greys out and the bar shows the recharge.
ActionGraph* buildHintUpdate(const char* runName, Arguments* arguments)
{
    auto* hints = static_cast<qor::pa::PAHintManager*>(effectArgument(arguments, 0));
    auto* bar = dynamic_cast<qor::gui::BaseProgressBar*>(hintObject(arguments, InterfaceEffects::kHintProgress));
    GraphicObject* button = hintObject(arguments, InterfaceEffects::kHintButton);
    // One of the two controls is enough, so a HUD with just a bar or just a button still gets its
    // part of the update.
    if (hints == nullptr || (bar == nullptr && button == nullptr))
        return nullptr;
    EffectSteps steps(runName);
    std::uint32_t last = kNone;
    if (bar != nullptr) {
        auto* value = steps.make<qor::ActionProgressValue>();
        // The progress is read now and applied in 0 s, so the bar jumps to it when the step runs.
        value->setup(bar, hints->getRechargeProgress(), 0.0f, qor::LINEAR, nullptr, 0);
        last = steps.first(value);
    }
    // Once the button is disabled, repeated updates touch just the bar and don't start the fade to
    // 0.4 again.
    if (button != nullptr && button->isEnabled()) {
        auto* off = steps.make<qor::ActionEnable>();
        off->setup(button, false);
        // Without a bar no step exists yet, so disabling the button has to open the graph itself.
        last = last == kNone ? steps.first(off) : steps.then(last, off);
        fadeTo(steps, &last, button, 0.4f, 0.2f);
    }
    return steps.graph();
}

// Shared by the on and off effects: the button is enabled or disabled first, then fades over 0.3 s
// to alpha 1 or 0.4.
ActionGraph* buildHintButton(const char* runName, Arguments* arguments, bool available)
{
    GraphicObject* button = hintObject(arguments, InterfaceEffects::kHintButton);
    if (button == nullptr)
        return nullptr;
    EffectSteps steps(runName);
    auto* enable = steps.make<qor::ActionEnable>();
    enable->setup(button, available);
    std::uint32_t last = steps.first(enable);
    if (auto* bar = dynamic_cast<qor::gui::BaseProgressBar*>(hintObject(arguments, InterfaceEffects::kHintProgress))) {
        auto* full = steps.make<qor::ActionProgressValue>();
        // The bar is filled in both cases, for an unavailable hint as well as an available one.
        full->setup(bar, 1.0f, 0.0f, qor::LINEAR, nullptr, 0);
        last = steps.then(last, full);
    }
    fadeTo(steps, &last, button, available ? 1.0f : 0.4f, 0.3f);
    return steps.graph();
}

ActionGraph* buildHintOn(const char* runName, Arguments* arguments)
{
    return buildHintButton(runName, arguments, true);
}

ActionGraph* buildHintOff(const char* runName, Arguments* arguments)
{
    return buildHintButton(runName, arguments, false);
}

// Swells the object to 1.5 times in 0.25 s and settles it in 0.4 s, 0.65 s together. Both scales
// are absolute, so the object ends at 1 whatever its scale was before.
ActionGraph* pulse(const char* runName, GraphicObject* object)
{
    if (object == nullptr)
        return nullptr;
    EffectSteps steps(runName);
    auto* swell = steps.make<qor::ActionScaleTo>();
    swell->setup(object, 1.5f, 1.5f, 0.25f, qor::EASEOUT, nullptr, 0);
    auto* settle = steps.make<qor::ActionScaleTo>();
    settle->setup(object, 1.0f, 1.0f, 0.4f, qor::EASEIN, nullptr, 0);
    steps.then(steps.first(swell), settle);
    return steps.graph();
}

// Arguments: the manager, the position, the item's object, the spent flag.
ActionGraph* buildHintShow(const char* runName, Arguments* arguments)
{
    // Just the object at index 2 matters here; a null one makes pulse return no graph.
    return pulse(runName, static_cast<GraphicObject*>(effectArgument(arguments, 2)));
}

// Arguments: the manager, the text key, the item's object, the spent flag.
ActionGraph* buildHintShowText(const char* runName, Arguments* arguments)
{
    auto* text = dynamic_cast<qor::Text*>(hintObject(arguments, InterfaceEffects::kHintText));
    const auto* key = static_cast<const char*>(effectArgument(arguments, 1));
    if (text == nullptr || key == nullptr)
        return nullptr;
    EffectSteps steps(runName);
    auto* set = steps.make<qor::ActionSetText>();
    set->setup(text, key, false);
    // The text changes before the fade begins, so the fade brings in the new wording and not the
    // old.
    std::uint32_t last = steps.first(set);
    fadeTo(steps, &last, text, 1.0f, 0.3f);
    return steps.graph();
}

ActionGraph* buildHintShowClue(const char* runName, Arguments* arguments)
{
    auto* item = static_cast<qor::pa::PAItem*>(effectArgument(arguments, 0));
    // A null item and an item without a graphic object end the same way, with pulse returning
    // null.
    return pulse(runName, item != nullptr ? item->getGraphicObject() : nullptr);
}

} // namespace

std::span<const GameEffectEntry> InterfaceEffects::effects()
{
    // Ready and enabled share one builder, so a change to buildHintOn affects both. The table is
    // static because the returned span merely points into it.
    static constexpr GameEffectEntry kAll[] = {
        {"EffectTooltipShow", &buildTooltipShow},
        {"EffectTooltipHide", &buildTooltipHide},
        {"EffectHintUpdate", &buildHintUpdate},
        {"EffectHintReady", &buildHintOn},
        {"EffectHintEnabled", &buildHintOn},
        {"EffectHintDisabled", &buildHintOff},
        {"EffectHintShow", &buildHintShow},
        {"EffectHintShowText", &buildHintShowText},
        {"EffectHintShowClue", &buildHintShowClue},
    };
    return kAll;
}
