/*
 * Builds the action graphs that show and hide message boxes, the reward box and the hint boxes.
 * Each builder takes the box from the effect's arguments, returns null when there is none, sets
 * the starting look directly on the objects and leaves the timed part to the graph it releases.
 * The HUD moves with some boxes: the show builders push its items by a fixed distance, and the
 * hide builder pushes them back by the same distance. The moves are relative, so a show that slid
 * the HUD needs exactly one matching hide. The table at the end ties effect names to builders.
 */
#include "MessageBoxEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionMove.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "EffectBuilder.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "HintBoxEffects.h"
#include "InterpolatableAction.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "Sprite.h"
#include "TagRegistry.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using Arguments = EffectRegistry::Arguments;

constexpr const char* kRewardBox = "MSG_BOX_REWARD";
constexpr float kFade = 0.5f;
// As long as kFade, so the reward box starts to fade in just as the HUD items, which slide for
// kFade, come to rest.
constexpr float kRewardDelay = 0.5f;

// Null when the arguments carry no usable box; the callers then build nothing. The effect name is
// passed in only to label what the argument reader reports.
GraphicObject* boxOf(const char* effect, Arguments* arguments)
{
    EffectArguments args(effect, arguments, "no parameters");
    return args.subject<GraphicObject>("box != NULL");
}

// The graphic objects of the HUD items, each taken through its item so the
// save writer sees it moved.
std::vector<GraphicObject*> hudObjects()
{
    std::vector<GraphicObject*> objects;
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    // The peeked manager and its registry may both be missing. That gives the same empty list as
    // an unused tag, and callers must cope with it.
    const qor::pa::TagRegistry* tags = adventure != nullptr ? adventure->getTagRegistry() : nullptr;
    const qor::pa::TagRegistry::ItemMap* items =
        tags != nullptr ? tags->findTagEntry(MessageBoxEffects::kHudTag) : nullptr;
    if (items == nullptr)
        return objects;
    for (const auto& [item, unused] : *items) {
        (void)unused;
        // Items without a graphic object are left out, so the list holds no null pointers and
        // callers use its entries unchecked.
        if (GraphicObject* object = item->getGraphicObject())
            objects.push_back(object);
    }
    return objects;
}

// The item standing for the box, when the data has one (not every box has).
qor::pa::PAItem* boxItem(const GraphicObject* box)
{
    const qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    return scenes != nullptr ? scenes->findItem(box->getId(), false) : nullptr;
}

// Alpha drops to 0 before the box becomes visible, so it enters the fade transparent and does not
// flash up at full strength. The caller must add a fade to 1, or the box stays enabled but unseen.
void showNow(GraphicObject* object)
{
    object->setAlpha(0.0f);
    object->setVisible(true);
    object->setEnabled(true);
}

// Only creates the node. It has no predecessor until the caller chains it, which lets one fade
// hang on several moves, as in buildShow.
std::uint32_t fadeTo(EffectBuilder& b, GraphicObject* object, float alpha)
{
    return b.addNode<qor::ActionAlphaTo>(object, alpha, kFade, qor::EASEOUT, nullptr, 0u);
}

// The box fades in once every HUD item has slid down. With no HUD item it
// fades in at once: a box that never shows would lock the game behind it.
ActionGraph* buildShow(const char* runName, Arguments* arguments)
{
    GraphicObject* box = boxOf("EffectMsgBoxShow", arguments);
    if (box == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    const std::vector<GraphicObject*> hud = hudObjects();
    if (hud.empty()) {
        b.showAndFadeIn(box);
        return b.release();
    }
    showNow(box);
    const std::uint32_t fade = fadeTo(b, box, 1.0f);
    // The one fade node gets an incoming link from each HUD move. The slides take 0.5 s and the
    // fade another 0.5 s, so the box is fully shown after about 1 second.
    for (GraphicObject* object : hud)
        b.chain(b.moveBy(object, 0.0f, MessageBoxEffects::kHudSlide, kFade, qor::EASEOUT), fade);
    return b.release();
}

// The reward picture and its glow copied to the overlay, which then fades in
// with the box; the box's own copies are hidden so the reward is seen once.
void prepareRewardOverlay(EffectBuilder& b, GraphicObject* box, std::uint32_t wait)
{
    constexpr const char* kOwner = "EffectMsgBoxShowReward";
    GraphicObject* overlay = EffectObjects::sceneObject(kOwner, "MSG_BOX_REWARD_TO_INVENTORY");
    // Leaving here, before anything is hidden, keeps the reward visible in the box itself when the
    // scene has no overlay.
    if (overlay == nullptr)
        return;
    auto* overlaySprite =
        dynamic_cast<qor::Sprite*>(EffectObjects::child(kOwner, overlay, "MSG_BOX_REWARD_TO_INVENTORY_SPRITE"));
    GraphicObject* overlayGlow = EffectObjects::child(kOwner, overlay, "MSG_BOX_REWARD_INVENTORY_GLOW");
    auto* reward = dynamic_cast<qor::Sprite*>(EffectObjects::child(kOwner, box, "MSG_BOX_REWARD_SPRITE"));
    GraphicObject* glow = EffectObjects::child(kOwner, box, "MSG_BOX_REWARD_GLOW");
    if (overlaySprite != nullptr && reward != nullptr)
        overlaySprite->setTexture(reward->getTextureId(), true);
    if (overlayGlow != nullptr)
        overlayGlow->setAlpha(1.0f);
    overlay->setPosition(box->getPosition());
    overlay->setEnabled(true);
    overlay->setVisible(true);
    overlay->setAlpha(0.0f);
    // The box's own picture is hidden only when the overlay has a sprite to stand in for it; with
    // one of the two missing, the picture stays in the box. The scale returns to 1 so that a
    // leftover one does not distort the copied size.
    if (overlaySprite != nullptr && reward != nullptr) {
        overlaySprite->setPosition(reward->getPosition());
        overlaySprite->setSize(reward->getSize());
        overlaySprite->setScale(1.0f, 1.0f);
        reward->setVisible(false);
    }
    if (overlayGlow != nullptr && glow != nullptr) {
        overlayGlow->setPosition(glow->getPosition());
        overlayGlow->setSize(glow->getSize());
        glow->setVisible(false);
    }
    // Hangs on the same wait and lasts as long as the box's fade, so box and overlay appear in
    // step, from 0.5 s to 1 s.
    b.chain(wait, fadeTo(b, overlay, 1.0f));
}

ActionGraph* buildShowReward(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectMsgBoxShowReward";
    GraphicObject* box = boxOf(kOwner, arguments);
    if (box == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    // prepareRewardOverlay hides these two parts, so an earlier showing may have left them
    // invisible. They must be shown again before it runs, since it decides afresh which to hide.
    for (const char* id : {"MSG_BOX_REWARD_GLOW", "MSG_BOX_REWARD_SPRITE"})
        if (GraphicObject* part = EffectObjects::child(kOwner, box, id))
            part->setVisible(true);
    showNow(box);
    const std::uint32_t fade = fadeTo(b, box, 1.0f);
    const std::uint32_t wait = b.addNode<qor::ActionWait>(kRewardDelay);
    b.chain(EffectBuilder::kRoot, wait);
    b.chain(wait, fade);
    // The fade hangs on the fixed wait and not on these moves, so an empty HUD needs no branch of
    // its own here, unlike in buildShow.
    for (GraphicObject* object : hudObjects())
        b.moveBy(object, 0.0f, MessageBoxEffects::kHudSlide, kFade, qor::EASEOUT);
    if (std::strcmp(box->getId(), kRewardBox) == 0)
        prepareRewardOverlay(b, box, wait);
    return b.release();
}

// Fades the box out and parks it; the HUD slides back once it is gone.
ActionGraph* buildHide(const char* runName, Arguments* arguments)
{
    GraphicObject* box = boxOf("EffectMsgBoxHide", arguments);
    if (box == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    box->setVisible(true);
    // The item is disabled first and the graphic object enabled after it, so the graphic object
    // ends up enabled whatever the item's call does to it.
    if (qor::pa::PAItem* item = boxItem(box))
        item->setEnabled(false);
    box->setEnabled(true);
    const EffectBuilder::Steps hidden = b.fadeAndHide(box);
    // Undoes the slide of buildShow and buildShowReward with the opposite sign. Each move hangs on
    // the end of the box's fade, so the HUD does not return while the box is still visible.
    for (GraphicObject* object : hudObjects())
        b.moveBy(object, 0.0f, -MessageBoxEffects::kHudSlide, kFade, qor::EASEIN, hidden.alsoLast);
    return b.release();
}

// Leaves the HUD where it is, so it pairs with the hide-only builders; buildHide would slide the
// HUD back from a place it never left.
ActionGraph* buildShowOnly(const char* runName, Arguments* arguments)
{
    GraphicObject* box = boxOf("EffectMsgBoxShowOnly", arguments);
    if (box == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    b.showAndFadeIn(box);
    return b.release();
}

// Shared by the two hides that leave the HUD alone. The owner is the effect name used in log
// lines, so each effect reports under its own name.
ActionGraph* hideOnly(const char* owner, const char* runName, Arguments* arguments, bool keepSceneModal)
{
    GraphicObject* box = boxOf(owner, arguments);
    if (box == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    box->setVisible(true);
    box->setEnabled(true);
    b.fadeAndHide(box);
    if (keepSceneModal) {
        // Takes effect while the graph is being built, not when the fade ends, so the scene is
        // modal during the fade too. A box outside a scene is logged and still fades out.
        if (qor::Scene* scene = box->getScene()) {
            scene->setModal(true);
        } else {
            QOR_LOG_COMPONENT("Effects");
            QOR_LOG_ERROR(owner << ": the box \"" << box->getId() << "\" is in no scene to keep modal");
        }
    }
    return b.release();
}

ActionGraph* buildHideOnly(const char* runName, Arguments* arguments)
{
    return hideOnly("EffectMsgBoxHideOnly", runName, arguments, false);
}

ActionGraph* buildHideKeepSceneModal(const char* runName, Arguments* arguments)
{
    return hideOnly("EffectMsgBoxHideKeepSceneModal", runName, arguments, true);
}

// The HUD hint box for the "BlkBoxMsgDuration" option, then it fades out by
// itself; the HUD's own box runs its waves and sound wave until stopped.
ActionGraph* buildHint(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectMsgBoxHint";
    GraphicObject* box = boxOf(kOwner, arguments);
    if (box == nullptr)
        return nullptr;
    float duration = 0.0f;
    GlobalOptions::readNumber("PuzzleAdventure", "BlkBoxMsgDuration", &duration, true);

    qor::pa::PAItem* closer = EffectObjects::item(kOwner, "hide_blk_box");
    const qor::pa::PAItem* item = EffectObjects::item(kOwner, box->getId());
    EffectRegistry* effects = EffectRegistry::instance();
    // A hide still running for this box would work against the new showing, so it is finished
    // before the new graph is built. State 1 is what the graph below sets while the hint is up; it
    // sets 0 at the end.
    if (item != nullptr && item->getState() == 1 && effects->isEffectPlaying("EffectMsgBoxHintHide", box->getId()))
        effects->finishEffect("EffectMsgBoxHintHide", box->getId());
    if (closer != nullptr)
        closer->setEnabled(true);

    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t shown = b.setStateByCallback(box->getId(), 1);
    // The main line runs alpha 0, visible, fade in, wait, fade out, hidden. With a duration of 4
    // the hint takes about 0.5 + 4 + 0.5 = 5 seconds.
    const std::uint32_t keep = b.alphaStep(box, 0.0f);
    const std::uint32_t visible = b.addNode<qor::ActionVisible>(box, true);
    b.chain(keep, visible);
    const std::uint32_t fadeIn = fadeTo(b, box, 1.0f);
    b.chain(visible, fadeIn);
    const std::uint32_t wait = b.addNode<qor::ActionWait>(duration);
    b.chain(fadeIn, wait);
    const std::uint32_t fadeOut = fadeTo(b, box, 0.0f);
    b.chain(wait, fadeOut);
    const std::uint32_t hidden = b.addNode<qor::ActionVisible>(box, false);
    b.chain(fadeOut, hidden);
    // Alpha returns to 1 only after the box is hidden, so the reset cannot be seen. The state goes
    // to 0 last of all.
    b.setStateByCallback(box->getId(), 0, b.alphaStep(box, 1.0f, hidden));

    if (std::strcmp(box->getId(), HintBoxEffects::kHudBox) == 0) {
        b.hintBoxWaves(box, kOwner, shown);
        b.soundWaveOn(kOwner, shown);
        // Hangs on the wait, so the sound wave is switched off as the fade-out begins and not
        // after it.
        const EffectBuilder::Steps off = b.soundWaveOff(wait);
        HintBoxEffects::showExtendedEditionButton(kOwner);
        HintBoxEffects::restoreExtendedEditionButton(b, off.first);
    }
    return b.release();
}

ActionGraph* buildBlockHintShow(const char* runName, Arguments* arguments)
{
    GraphicObject* box = boxOf("EffectMsgBoxBlockHintShow", arguments);
    if (box == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    // Both nodes hang on the root, so the cursor callback does not wait for the fade.
    b.chain(EffectBuilder::kRoot, fadeTo(b, box, 1.0f));
    b.chain(EffectBuilder::kRoot,
            b.addNode<qor::ActionCallback>("ActionCursorBlockSet", "1 hud_cursor_textImageMap 78.0 60.0"));
    return b.release();
}

ActionGraph* buildBlockHintHide(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectMsgBoxBlockHintHide";
    GraphicObject* box = boxOf(kOwner, arguments);
    if (box == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    const std::uint32_t fade = fadeTo(b, box, 0.0f);
    b.chain(EffectBuilder::kRoot, fade);
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionCallback>("ActionCursorBlockSet", "0"));
    const std::uint32_t hidden = b.addNode<qor::ActionVisible>(box, false);
    b.chain(fade, hidden);
    // Restores full alpha once the box is hidden; done any earlier, the box would flash up after
    // its fade.
    b.alphaStep(box, 1.0f, hidden);
    if (qor::pa::PAItem* light = EffectObjects::item(kOwner, "shadow_light", true))
        light->setVisible(false);
    return b.release();
}

// Hiding the reward box uses the same builder as the plain hide, so its log lines carry the plain
// hide's name. The table has static storage, so the span handed out by effects() stays valid.
constexpr GameEffectEntry kEffects[] = {
    {"EffectMsgBoxShow", &buildShow, EffectShape::Subject},
    {"EffectMsgBoxShowReward", &buildShowReward, EffectShape::Subject},
    {"EffectMsgBoxHide", &buildHide, EffectShape::Subject},
    {"EffectMsgBoxHideReward", &buildHide, EffectShape::Subject},
    {"EffectMsgBoxShowOnly", &buildShowOnly, EffectShape::Subject},
    {"EffectMsgBoxHideOnly", &buildHideOnly, EffectShape::Subject},
    {"EffectMsgBoxHideKeepSceneModal", &buildHideKeepSceneModal, EffectShape::Subject},
    {"EffectMsgBoxHint", &buildHint, EffectShape::Subject},
    {"EffectMsgBoxBlockHintShow", &buildBlockHintShow, EffectShape::Subject},
    {"EffectMsgBoxBlockHintHide", &buildBlockHintHide, EffectShape::Subject},
};

} // namespace

std::span<const GameEffectEntry> MessageBoxEffects::effects()
{
    return kEffects;
}
