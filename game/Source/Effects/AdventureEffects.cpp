/*
 * Builds the action graphs for the padlock and objective effects. Each builder takes its objects
 * from the arguments by position, gives null when one it cannot do without is missing, and
 * otherwise returns the graph of an EffectSteps filled with one chain of steps per object. Some
 * properties, such as a start alpha or a slot's position, are set at once while the graph is
 * built; the rest changes when the steps run.
 */
#include "AdventureEffects.h"

#include "ActionAlphaTo.h"
#include "ActionScaleTo.h"
#include "ActionVisible.h"
#include "EffectRegistry.h"
#include "EffectSteps.h"
#include "GraphicObject.h"
#include "PAItemPadLock.h"
#include "Sprite.h"
#include "Text.h"

#include <vector>

namespace {

using qor::GraphicObject;
using qor::pa::PAItemPadLock;

// Showing and hiding the padlock share this fade time; the objective effects pass their own.
constexpr float kFadeSeconds = 0.3f;
constexpr float kSlotSpacing = 56.0f;
constexpr float kSlotDrop = 60.0f;

// The lock picture, then every slot's marker and icon.
std::vector<GraphicObject*> padlockParts(EffectRegistry::Arguments* arguments)
{
    // The lock picture goes in first, and buildPadlockShow relies on that. An empty list means
    // that the lock or the key map is missing. Slots may lack a marker or an icon, so null sprites
    // are left out.
    std::vector<GraphicObject*> parts;
    auto* main = static_cast<GraphicObject*>(effectArgument(arguments, 0));
    const auto* keys = static_cast<const PAItemPadLock::KeyMap*>(effectArgument(arguments, 1));
    if (main == nullptr || keys == nullptr)
        return parts;
    parts.push_back(main);
    for (const auto& entry : *keys)
        for (GraphicObject* part : {static_cast<GraphicObject*>(entry.second.mMarkerSprite),
                                    static_cast<GraphicObject*>(entry.second.mIconSprite)})
            if (part != nullptr)
                parts.push_back(part);
    return parts;
}

// The alpha is cleared at once, before the object is made visible, so it does not flash up at its
// old alpha before the fade begins.
void fadeIn(EffectSteps& steps, GraphicObject* object, float seconds)
{
    object->setAlpha(0.0f);
    auto* show = steps.make<qor::ActionVisible>();
    show->setup(object, true);
    auto* fade = steps.make<qor::ActionAlphaTo>();
    fade->setup(object, 1.0f, seconds, qor::EASEOUT, nullptr, 0);
    steps.then(steps.first(show), fade);
}

// Swells to the peak in 0.15 seconds and settles in 0.25. It ends at scale 1 whatever the scale
// was before, so it suits objects whose normal scale is 1.
void pulse(EffectSteps& steps, GraphicObject* object, float peak)
{
    auto* swell = steps.make<qor::ActionScaleTo>();
    swell->setup(object, peak, peak, 0.15f, qor::EASEOUT, nullptr, 0);
    auto* settle = steps.make<qor::ActionScaleTo>();
    settle->setup(object, 1.0f, 1.0f, 0.25f, qor::EASEIN, nullptr, 0);
    steps.then(steps.first(swell), settle);
}

qor::ActionGraph* buildPadlockShow(const char* runName, EffectRegistry::Arguments* arguments)
{
    const std::vector<GraphicObject*> parts = padlockParts(arguments);
    if (parts.empty())
        return nullptr;
    // The slots sit in a row under the lock, in key order.
    const GraphicObject* main = parts.front();
    // Not null here, since padlockParts gives an empty list without a key map.
    const auto* keys = static_cast<const PAItemPadLock::KeyMap*>(effectArgument(arguments, 1));
    // The offset of the first slot, which centres the row on the lock. Three keys give -0.5 * 56 *
    // 2 = -56, so the indices 0, 1 and 2 lie at -56, 0 and +56 from the lock. With no keys the
    // value is not used.
    const float first = -0.5f * kSlotSpacing * static_cast<float>(keys->size() - 1);
    for (const auto& entry : *keys) {
        const float x = main->getX() + first + kSlotSpacing * static_cast<float>(entry.second.mIndex);
        // Marker and icon of a slot share one position.
        for (GraphicObject* part : {static_cast<GraphicObject*>(entry.second.mMarkerSprite),
                                    static_cast<GraphicObject*>(entry.second.mIconSprite)})
            if (part != nullptr)
                part->setPosition(x, main->getY() + kSlotDrop);
    }
    EffectSteps steps(runName);
    for (GraphicObject* part : parts)
        fadeIn(steps, part, kFadeSeconds);
    return steps.graph();
}

qor::ActionGraph* buildPadlockHide(const char* runName, EffectRegistry::Arguments* arguments)
{
    const std::vector<GraphicObject*> parts = padlockParts(arguments);
    if (parts.empty())
        return nullptr;
    EffectSteps steps(runName);
    // The reverse of fadeIn: the part is made invisible only after its fade has ended, or the fade
    // would not be seen.
    for (GraphicObject* part : parts) {
        auto* fade = steps.make<qor::ActionAlphaTo>();
        fade->setup(part, 0.0f, kFadeSeconds, qor::EASEIN, nullptr, 0);
        auto* hide = steps.make<qor::ActionVisible>();
        hide->setup(part, false);
        steps.then(steps.first(fade), hide);
    }
    return steps.graph();
}

qor::ActionGraph* buildPadlockUseItem(const char* runName, EffectRegistry::Arguments* arguments)
{
    // The only argument used here is the marker of the slot, not the lock.
    auto* marker = static_cast<GraphicObject*>(effectArgument(arguments, 0));
    if (marker == nullptr)
        return nullptr;
    EffectSteps steps(runName);
    pulse(steps, marker, 1.5f);
    return steps.graph();
}

// Objective effects run under their bare name: a new play ends the one
// before it in its final state instead of cutting it short.
qor::ActionGraph* buildObjectiveAppear(const char* runName, EffectRegistry::Arguments* arguments)
{
    auto* text = static_cast<GraphicObject*>(effectArgument(arguments, 1));
    if (text == nullptr)
        return nullptr;
    // Must come before fadeIn. Finishing an earlier play puts the text into its final, opaque
    // state, which would undo the cleared alpha if it happened afterwards.
    qor::ActionManager::instance()->finishCategory(runName);
    EffectSteps steps(runName);
    fadeIn(steps, text, 0.5f);
    return steps.graph();
}

// The list dims a completed text to 0.15, too faint to read on any
// backing; it stays dimmed, but readable.
constexpr float kCompletedTextAlpha = 0.6f;

qor::ActionGraph* buildObjectiveDisappear(const char* runName, EffectRegistry::Arguments* arguments)
{
    // The text is optional and the strike picture is not: without a text the strike fades in at
    // the scale it has.
    auto* text = dynamic_cast<qor::Text*>(static_cast<GraphicObject*>(effectArgument(arguments, 1)));
    auto* strike = static_cast<GraphicObject*>(effectArgument(arguments, 2));
    if (strike == nullptr)
        return nullptr;
    if (text != nullptr) {
        text->setAlpha(kCompletedTextAlpha);
        // The strike picture's line runs from its middle (laid on the
        // text's start) to its right edge: stretched to twice the first
        // line's width, it ends where the text does.
        const float half = 0.5f * strike->getWidth();
        // Guards the division for a picture without width. With a width of 200, half is 100; a
        // text 150 wide gives a scale of 1.5, so the right half covers 150.
        if (half > 0.0f)
            strike->setScale(text->getTextWidth(false) / half, strike->getScaleY());
    }
    qor::ActionManager::instance()->finishCategory(runName);
    EffectSteps steps(runName);
    fadeIn(steps, strike, 0.4f);
    return steps.graph();
}

// Takes the text from argument 0, while the other two objective effects find it at 1.
qor::ActionGraph* buildObjectiveHint(const char* runName, EffectRegistry::Arguments* arguments)
{
    auto* text = static_cast<GraphicObject*>(effectArgument(arguments, 0));
    if (text == nullptr)
        return nullptr;
    // Ends an earlier pulse first, so the new one does not compete with it for the text's scale.
    qor::ActionManager::instance()->finishCategory(runName);
    EffectSteps steps(runName);
    pulse(steps, text, 1.3f);
    return steps.graph();
}

} // namespace

std::span<const GameEffectEntry> AdventureEffects::effects()
{
    // Static, as the returned span points into it.
    static constexpr GameEffectEntry kAll[] = {
        {kPadlockShow, &buildPadlockShow},
        {kPadlockHide, &buildPadlockHide},
        {kPadlockUseItem, &buildPadlockUseItem},
        {kObjectiveAppear, &buildObjectiveAppear},
        {kObjectiveDisappear, &buildObjectiveDisappear},
        {kObjectiveHint, &buildObjectiveHint},
    };
    return kAll;
}
