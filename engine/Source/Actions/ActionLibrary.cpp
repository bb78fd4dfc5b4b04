/*
 * Registers the library's action types with the action factory, each under a type id and an XML
 * tag. registerActionLibrary() hands registerFamily() to the factory; that function receives the
 * factory to fill and calls add() once for each class. add() collects the class's static id and
 * pool functions, with releaseReset() in place of the plain release. The tags are part of the
 * saved format, so each must equal the one its class writes.
 */
#include "ActionLibrary.h"

#include "ActionAddObjectToScene.h"
#include "ActionAlpha.h"
#include "ActionAlphaTo.h"
#include "ActionBlendColorTo.h"
#include "ActionChangeLayer.h"
#include "ActionDeleteObject.h"
#include "ActionDeleteScene.h"
#include "ActionDisplaceTexture.h"
#include "ActionEnable.h"
#include "ActionEnableMouseCursor.h"
#include "ActionEnablePAItem.h"
#include "ActionFactory.h"
#include "ActionJitter.h"
#include "ActionMasterSoundVolume.h"
#include "ActionMove.h"
#include "ActionMoveItem.h"
#include "ActionMoveMask.h"
#include "ActionMovePath.h"
#include "ActionPARotateTo.h"
#include "ActionParticleEmitting.h"
#include "ActionPlayAnimation.h"
#include "ActionPlaySound.h"
#include "ActionProgressValue.h"
#include "ActionRemoveObjectFromScene.h"
#include "ActionRotate.h"
#include "ActionRotateAround.h"
#include "ActionRotateMask.h"
#include "ActionRotateTo.h"
#include "ActionScale.h"
#include "ActionScaleMask.h"
#include "ActionScaleTo.h"
#include "ActionSceneAlphaTo.h"
#include "ActionSceneVisible.h"
#include "ActionSetFrame.h"
#include "ActionSetMask.h"
#include "ActionSetText.h"
#include "ActionSize.h"
#include "ActionSizeTo.h"
#include "ActionSoundGroupVolume.h"
#include "ActionSoundVolume.h"
#include "ActionStopSound.h"
#include "ActionStopSoundGroup.h"
#include "ActionTextScale.h"
#include "ActionTextScaleTo.h"
#include "ActionVisible.h"
#include "ActionWaitForAnimation.h"
#include "ActionWaitForSound.h"

namespace qor {
namespace {

// A library node is reset as it goes back to its pool: it then holds no
// pointer to an object that may be freed later, and a sound instance it made
// but never played is removed.
template <class C>
void releaseReset(ActionNode* node)
{
    // The order matters: once released, the node belongs to the pool and may be handed out again,
    // so a later reset could wipe an action already in use.
    node->reset();
    C::poolRelease(node);
}

// A class added here must offer sTypeId, poolCreate, poolRelease and poolClear. For ActionMove the
// factory gets ActionMove::sTypeId, "action-move", its create and clear functions, and
// releaseReset<ActionMove>, which ends in ActionMove::poolRelease.
template <class C>
void add(ActionFactory& factory, const char* name)
{
    factory.registerType(C::sTypeId, name, &C::poolCreate, &releaseReset<C>, &C::poolClear);
}

// In the order of the factory's table; the waits, the callback and the plain
// node are the factory's own.
void registerFamily(ActionFactory& f)
{
    add<ActionAlpha>(f, "action-alpha");
    add<ActionAlphaTo>(f, "action-alpha-to");
    add<ActionSceneAlphaTo>(f, "action-scene-alpha-to");
    // ActionBlendColorTo::saveState() writes this same tag as a literal of its own. If only one of
    // the two changes, the tag in a save no longer matches the registered name.
    add<ActionBlendColorTo>(f, "action-blend-color-to");
    add<ActionChangeLayer>(f, "action-change-layer");
    add<ActionDeleteObject>(f, "action-delete-object");
    add<ActionDeleteScene>(f, "action-delete-scene");
    add<ActionDisplaceTexture>(f, "action-displace-texture");
    // This tag is repeated in the element field of the class's traits, and the two must agree.
    add<ActionEnable>(f, "action-enable");
    add<ActionEnableMouseCursor>(f, "action-enable-mouse-cursor");
    add<pa::ActionEnablePAItem>(f, "action-enable-pa-item");
    add<ActionJitter>(f, "action-jitter");
    add<ActionMove>(f, "action-move");
    add<ActionMovePath>(f, "action-move-path");
    add<ActionMoveItem>(f, "action-move-item");
    add<ActionParticleEmitting>(f, "action-particle-emitting");
    add<ActionPlayAnimation>(f, "action-play-animation");
    add<ActionPlaySound>(f, "action-play-sound");
    add<ActionProgressValue>(f, "action-progress-value");
    add<ActionRotate>(f, "action-rotate");
    add<ActionRotateAround>(f, "action-rotate-around");
    add<ActionRotateTo>(f, "action-rotate-to");
    add<pa::ActionPARotateTo>(f, "action-pa-rotate-to");
    add<ActionScale>(f, "action-scale");
    add<ActionScaleTo>(f, "action-scale-to");
    add<ActionSceneVisible>(f, "action-scene-visible");
    add<ActionSetFrame>(f, "action-set-frame");
    add<ActionSetText>(f, "action-set-text");
    add<ActionSize>(f, "action-size");
    add<ActionSizeTo>(f, "action-size-to");
    add<ActionSoundGroupVolume>(f, "action-sound-group-volume");
    add<ActionSoundVolume>(f, "action-sound-volume");
    // Here too the traits of the class carry the tag a second time.
    add<ActionMasterSoundVolume>(f, "action-master-sound-volume");
    add<ActionStopSound>(f, "action-stop-sound");
    add<ActionStopSoundGroup>(f, "action-stop-sound-group");
    add<ActionTextScale>(f, "action-text-scale");
    add<ActionTextScaleTo>(f, "action-text-scale-to");
    add<ActionVisible>(f, "action-visible");
    add<ActionWaitForAnimation>(f, "action-wait-for-animation");
    add<ActionWaitForSound>(f, "action-wait-for-sound");
    add<ActionAddObjectToScene>(f, "action-add-object-to-scene");
    add<ActionRemoveObjectFromScene>(f, "action-remove-object-from-scene");
    // ActionMoveMask gets its tag written by ActionMaskAction::saveState() from mElement, which
    // therefore has to hold this same text.
    add<ActionMoveMask>(f, "action-move-mask");
    add<ActionSetMask>(f, "action-set-mask");
    add<ActionScaleMask>(f, "action-scale-mask");
    add<ActionRotateMask>(f, "action-rotate-mask");
}

} // namespace

// Passes on the function without running it here; the types are known to a factory once it has
// called registerFamily() with itself as the argument.
void registerActionLibrary() { ActionFactory::addFamily(&registerFamily); }

} // namespace qor
