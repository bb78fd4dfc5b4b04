/*
 * Shows and hides the message box for hints. The untimed effect reveals the box and, for the HUD
 * box, runs wave loops and a sound wave that don't end by themselves. The hide effect therefore
 * stops the other box effects through the registry before it fades the box out. In the extended
 * edition, showing also changes the hint button at once, and hiding restores it through a callback
 * in the graph.
 */
#include "HintBoxEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionManager.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "GUI/Button.h"
#include "GraphicObject.h"
#include "InterpolatableAction.h"
#include "PAItem.h"
#include "PAManager.h"
#include "SoundManager.h"

#include <cstring>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using Arguments = EffectRegistry::Arguments;

// These names serve both the effect table and the stopEffect and removeCategory calls, so a
// changed spelling must reach both.
constexpr const char* kUntimed = "EffectMsgBoxHintUntimed";
constexpr const char* kHide = "EffectMsgBoxHintHide";
constexpr const char* kHintText = "EffectHintShowText";
constexpr float kFade = 0.5f;

// Counts as the standard edition while no adventure manager exists, because peeking may return
// null.
bool extendedEdition()
{
    const qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    return adventure != nullptr && adventure->isExtendedEdition();
}

GraphicObject* boxOf(const char* effect, Arguments* arguments)
{
    EffectArguments args(effect, arguments, "no parameters");
    return args.subject<GraphicObject>("box != NULL");
}

// Held open until the hide stops it. A second play while one runs ends the
// first (run to its end, then dropped): two wave loops on one strip would
// move it twice as fast.
ActionGraph* buildUntimed(const char* runName, Arguments* arguments)
{
    GraphicObject* box = boxOf(kUntimed, arguments);
    if (box == nullptr)
        return nullptr;
    // The earlier run is finished inside this constructor, before the box is shown below. In the
    // other order, its final steps could undo the new state.
    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    qor::ActionManager::instance()->removeCategory(kHintText);
    box->setVisible(true);
    box->setEnabled(true);
    if (qor::pa::PAItem* closer = EffectObjects::item(kUntimed, "hide_blk_box"))
        closer->setEnabled(true);

    // A wait of 0 s gives the fade, the waves and the sound wave one common parent, so they start
    // together.
    const std::uint32_t start = b.addNode<qor::ActionWait>(0.0f);
    b.chain(EffectBuilder::kRoot, start);
    b.chain(start, b.addNode<qor::ActionAlphaTo>(box, 1.0f, kFade, qor::EASEOUT, nullptr, 0u));
    // Other boxes just fade in; the strips, the sound wave and the button belong to the HUD box.
    if (std::strcmp(box->getId(), HintBoxEffects::kHudBox) == 0) {
        b.hintBoxWaves(box, kUntimed, start);
        b.soundWaveOn(kUntimed, start);
        HintBoxEffects::showExtendedEditionButton(kUntimed);
    }
    return b.release();
}

// Ends every hint box where it stands and fades this one out.
ActionGraph* buildHide(const char* runName, Arguments* arguments)
{
    GraphicObject* box = boxOf(kHide, arguments);
    if (box == nullptr)
        return nullptr;
    // The running effects go first: an endless wave loop or an unfinished fade would otherwise
    // keep working on the box during the fade-out.
    EffectRegistry* effects = EffectRegistry::instance();
    effects->stopEffect("EffectMsgBoxHint", HintBoxEffects::kBoxTag);
    effects->stopEffect(kUntimed, HintBoxEffects::kBoxTag);
    effects->stopEffect(kHide, "MSG_BOX_HINT");
    qor::ActionManager::instance()->removeCategory(kHintText);
    box->setEnabled(false);

    EffectBuilder b(runName, CategoryPolicy::None);
    // Nothing is on screen to fade, so the graph stays empty: no sound-wave stop and no button
    // callback is queued either.
    if (!box->isVisible() || box->getAlpha() == 0.0f)
        return b.release();
    const std::uint32_t fade = b.addNode<qor::ActionAlphaTo>(box, 0.0f, kFade, qor::EASEOUT, nullptr, 0u);
    b.chain(EffectBuilder::kRoot, fade);
    const std::uint32_t hidden = b.addNode<qor::ActionVisible>(box, false);
    b.chain(fade, hidden);
    // The fade left alpha at 0, and adding 1 brings it back to 1. Chaining this behind the hide
    // keeps the box from flashing up.
    b.alphaStep(box, 1.0f, hidden);
    const EffectBuilder::Steps off = b.soundWaveOff(fade);
    // Hangs on the stop step, not the hide step, so the button is restored alongside the hiding of
    // the sound wave.
    HintBoxEffects::restoreExtendedEditionButton(b, off.first);
    return b.release();
}

constexpr GameEffectEntry kEffects[] = {
    {kUntimed, &buildUntimed, EffectShape::Subject},
    {kHide, &buildHide, EffectShape::Subject},
};

} // namespace

// Acts at once during the build, not as a graph step. The sound plays even when the button can't
// be found.
void HintBoxEffects::showExtendedEditionButton(const char* owner)
{
    if (!extendedEdition())
        return;
    auto* button = dynamic_cast<qor::gui::Button*>(EffectObjects::itemGraphic(owner, "hud_hint_btn"));
    if (qor::SoundManager* sounds = qor::SoundManager::instance())
        sounds->playSoundByName("GP_PembrewickMsg", 0);
    if (button != nullptr)
        button->setSprite("HUD_hintPemberwickXQImageMap");
}

// Works as a graph step, so the button changes after the step given and not at build time. Outside
// the extended edition the graph is left as it is.
void HintBoxEffects::restoreExtendedEditionButton(EffectBuilder& builder, std::uint32_t after)
{
    if (!extendedEdition())
        return;
    builder.chain(after, builder.addNode<qor::ActionCallback>("ActionXQChangeHintAfterBlkBox", "hud_soundwave 0"));
}

std::span<const GameEffectEntry> HintBoxEffects::effects()
{
    return kEffects;
}
