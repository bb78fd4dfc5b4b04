/*
 * Binds the names of scene objects, effects and callbacks to the functions that implement them,
 * then hands the pairs to SceneObjectFactory, EffectRegistry and CallbackManager. Scene objects
 * come from one table that already holds their creators. Effects and callbacks take a longer path:
 * provider functions offer entries, the offers are joined into one list, and that list is matched
 * against a fixed list of names. The resulting table keeps listed names, additional offers and a
 * count of names still without a function. Each register function builds its table afresh, skips
 * entries that have no function, and binds no names when its registry does not exist.
 */
#include "GameRegistration.h"

#include "ActionGraph.h"
#include "AmbientEffects.h"
#include "AmbientLoopEffects.h"
#include "AntiSpamEffects.h"
#include "ApplicationCallbacks.h"
#include "BlackBoxEffects.h"
#include "CameraMaskEffects.h"
#include "CloseUpEffects.h"
#include "DisplaceObject.h"
#include "DistortionObject.h"
#include "EditionCallbacks.h"
#include "Game.h"
#include "GearPatternObject.h"
#include "HintBoxEffects.h"
#include "HintCallbacks.h"
#include "HintHudEffects.h"
#include "InventoryCallbacks.h"
#include "InventoryListCallbacks.h"
#include "ItemStateCallbacks.h"
#include "JournalCallbacks.h"
#include "JournalEffects.h"
#include "KanBoard.h"
#include "KanPiece.h"
#include "LogManager.h"
#include "MessageBoxEffects.h"
#include "MouseJointEffects.h"
#include "MiniGameCallbacks.h"
#include "MiniGameEffects.h"
#include "MotionEffects.h"
#include "MoveAndFadeEffects.h"
#include "ObjectiveEffects.h"
#include "OptionsCallbacks.h"
#include "OrbitsGameObject.h"
#include "PadlockEffects.h"
#include "PhysicJointObject.h"
#include "PhysicObject.h"
#include "LightsOutEffects.h"
#include "LightsOutObject.h"
#include "BallEffects.h"
#include "BoardTurnEffects.h"
#include "LiquidEffects.h"
#include "SceneEventCallbacks.h"
#include "BridgesGameObject.h"
#include "UntangleGameObject.h"
#include "LettersEffects.h"
#include "LettersGameObject.h"
#include "MailSlideObject.h"
#include "MagnetGameObject.h"
#include "NodeRotationEffects.h"
#include "NodeRotationObject.h"
#include "PickEffects.h"
#include "PipesEffects.h"
#include "PipesObject.h"
#include "ProfileCallbacks.h"
#include "RewardEffects.h"
#include "RotatingRingsObject.h"
#include "SampleEffects.h"
#include "SavingCallbacks.h"
#include "SceneEffects.h"
#include "SceneObjectCallbacks.h"
#include "ScriptedEffects.h"
#include "SequenceEffects.h"
#include "StateEffects.h"
#include "SteamPipeObject.h"
#include "TangramCallbacks.h"
#include "TileSwapCallbacks.h"
#include "TileSwapEffects.h"
#include "TileSwapObject.h"
#include "StrategyGuideCallbacks.h"
#include "TooltipEffects.h"
#include "TransitionEffects.h"
#include "TutorialEffects.h"

#include <map>
#include <new>
#include <set>
#include <span>
#include <string_view>

namespace GameRegistration {
namespace {

// One instantiation per class turns a constructor into a plain function whose address fits the
// factory's creator type. T must be default-constructible and convertible to qor::BasicObject, or
// the table below does not compile.
template <class T>
qor::BasicObject* create()
{
    // The nothrow form yields null when memory runs out, and the constructor is then not run; an
    // exception thrown by the constructor itself would still get through. The raw pointer is not
    // kept here, so the object belongs to whoever called the creator.
    return new (std::nothrow) T();
}

// The element names in registration order. A null creator waits for its
// class (named beside it); the four joints share one creator, since the
// object reads its joint kind from its own definition.
constexpr SceneObjectFactory::Creator kJointCreator = &create<qor::PhysicJointObject>;
// To add a type, put its element name beside the matching create instantiation. The name is the
// key given to the factory, so it has to match the element's spelling exactly. A row with a null
// creator still appears in the table but is counted as pending and not registered.
const SceneObjectType kSceneObjectTypes[] = {
    {"magnet-game-object", &create<qor::gui::MagnetGameObject>},
    {"gear-pattern-object", &create<qor::gui::GearPatternObject>},
    {"orbits-game-object", &create<qor::gui::OrbitsGameObject>},
    {"steam-pipe-object", &create<qor::gui::SteamPipeObject>},
    {"mail-slide-object", &create<qor::gui::MailSlideObject>},
    {"rotating-rings-object", &create<qor::gui::RotatingRingsObject>},
    {"untangle-game-object", &create<qor::gui::UntangleGameObject>},
    {"bridges-game-object", &create<qor::gui::BridgesGameObject>},
    {"letters-game-object", &create<qor::gui::LettersGameObject>},
    {"physic-object", &create<qor::PhysicObject>},
    {"joint-distance", kJointCreator},
    {"joint-revolute", kJointCreator},
    {"joint-prismatic", kJointCreator},
    {"joint-pulley", kJointCreator},
    {"node-rotation-game-object", &create<qor::gui::NodeRotationObject>},
    {"tile-swap-game-object", &create<qor::gui::TileSwapObject>},
    {"displace-object", &create<qor::DisplaceObject>},
    {"distortion-object", &create<qor::DistortionObject>},
    {"lights-out-game-object", &create<qor::gui::LightsOutObject>},
    {"kan-board", &create<qor::KanBoard>},
    {"kan-piece", &create<qor::KanPiece>},
    {"pipes-game-object", &create<qor::gui::PipesObject>},
};

// The effect names in registration order.
constexpr const char* kEffectNames[] = {
    "EffectPadlockShow", "EffectPadlockHide", "EffectPadlockUseItem", "EffectTooltipShow", "EffectTooltipHide",
    "EffectHintShow", "EffectHintShowText", "EffectHintInit", "EffectHintEnabled", "EffectHintDisabled",
    "EffectHintReady", "EffectHintUpdate", "EffectHintShowClue", "EffectPickItem", "EffectWaitObjectiveHighlighted",
    "EffectInventoryHide", "EffectInventoryShow", "EffectInventoryShift", "EffectLightsOutSet",
    "EffectLightsOutSwitch", "EffectLightsOutHighlight", "EffectMsgBoxShow", "EffectMsgBoxHide",
    "EffectMsgBoxShowReward", "EffectMsgBoxHideReward", "EffectMsgBoxShowOnly", "EffectMsgBoxHideOnly",
    "EffectMsgBoxHint", "EffectMsgBoxShowBlackBoxes", "EffectWait2Seconds", "EffectMoveBy", "EffectLinearMoveBy",
    "EffectLinearMoveReturnBy", "EffectMoveFromCursorTo", "EffectMoveTo", "EffectLetterMoveToNode", "EffectFadeTo",
    "EffectMoveInventory", "EffectMoveItem", "EffectExitGame", "EffectResetGame", "EffectButtonEnable",
    "EffectSpotPickItem", "EffectSpotMoveItem", "EffectFollowPath", "EffectParticleEmitting",
    "EffectWaitAndSetFrame", "EffectMiniGameWrongClick", "EffectTurnComputerOn", "EffectLogMove",
    "EffectLowerHalfPipe", "EffectWait", "EffectBalance", "EffectFadeObjectTo", "EffectCloudsMove",
    "EffectWaitAndSetEnabled", "EffectHideMainMenu", "EffectCutsceneFadeTagTo", "EffectCutsceneMoveTo",
    "EffectCutsceneMoveBy", "EffectCutsceneWaitAndSetEnabled", "EffectHudSlide", "EffectToggleButton",
    "EffectPanTexture", "EffectPlayCutsceneIntro", "EffectRotateHandle", "EffectAnimationWithDelay",
    "EffectSceneChange", "EffectSceneChangeVideo", "EffectFollowPathInTime", "EffectFollowPathInTimeForNodes",
    "EffectCheckHeldItem", "EffectMoveBall", "EffectMoveBallInHole", "EffectRotateInOutItem", "EffectRotateItem",
    "EffectScrollSky", "EffectFlowerParticles", "EffectRotateRose", "EffectFinishPatternGame", "EffectBaloonPath",
    "EffectSpotWriggle", "EffectWaitAndSpotWriggle", "EffectMsgBoxBlockHintShow", "EffectMsgBoxBlockHintHide",
    "EffectCutsceneFadeTagToOneByOne", "EffectCrossFadeTo", "EffectPriorityCrossFadeTo",
    "EffectSoundVolumeToAndStop", "EffectSetInputEnable", "EffectGlassFill", "EffectSkipLiquid",
    "EffectMoveItemToWithSpeed", "EffectWaitAndSetState", "EffectMoveItemToWithTime", "EffectMsgBoxHintUntimed",
    "EffectMsgBoxHintHide", "EffectReleaseItemToInventory", "EffectMasterSoundVolumeTo",
    "EffectPlayCutsceneIntroProlog", "EffectHintClueCycle", "EffectQuickHideMainMenu", "EffectQuickShowMainMenu",
    "EffectMoveRandomlyInArea", "EffectProgressBarFill", "EffectPauseGame", "EffectBlink",
    "EffectBringTaggedItemsToFrame", "EffectCombineTaggedItems", "EffectBringTaggedRewardToInventory",
    "EffectInventoryItemToPosition", "EffectNodeRotationSwitch", "EffectNodeRotationChangeFrame",
    "EffectTileSwapSwitch", "EffectTileSwapSelect", "EffectTileSwapUnselect", "EffectCreateMouseJointOnObject",
    "EffectUpdateMouseJointOnObject", "EffectDeleteMouseJointOnObject", "EffectMoveMaskBy", "EffectRotateBy",
    "EffectWaitAndSetVisible", "EffectShakeCamera", "EffectSceneFadeBlack", "EffectSceneCrossFade",
    "EffectScrollTransition", "EffectZoomTransition", "EffectShowCloseUp", "EffectHideCloseUp",
    "EffectHideCloseUpForMagnet", "EffectFireflySlipAway", "EffectSpotWriggleInArea", "EffectPlayMixGroup",
    "EffectScaleTo", "EffectScaleBetween", "EffectSpotWriggleInWholeArea", "EffectPlayAnimationRandomly",
    "EffectBlinkRandomly", "EffectAntiSpamIncrement", "EffectAntiSpam", "EffectAntiSpamRefreshBlock",
    "EffectZoomCamera", "EffectMsgBoxTutorialShow", "EffectMsgBoxTutorialHide", "EffectRotateMaskBy",
    "EffectMsgBoxTutorialHideByClick", "EffectSplashScreen", "EffectItemFromPositionToInventory",
    "EffectSimonSaysShowRightOrder", "EffectSimonSaysCheckOrder", "EffectRewardToInventory", "EffectCheckMatch2",
    "EffectPlayGrabbingAnimation", "EffectInitializeWhackAMoleObject", "EffectFullLoadSceneManager",
    "EffectWhackAMoleOnMouse", "EffectWhackAMoleResume", "EffectWhackAMolePause", "EffectWaitAndIncState",
    "EffectResetWhackAMoleObject", "EffectFlipFrameContent", "EffectMGSkipProgressBarFill", "EffectDisplaceTexture",
    "EffectLettersMGCheck", "EffectItemRotationToIconRotation", "EffectPARotateTo", "EffectPipesObjectNotify",
    "EffectPipesObjectHighlight", "EffectPipesObjectSwitch", "EffectPipesObjectSwitchWithoutHighlight",
    "EffectPipesObjectSelect", "EffectPipesObjectUnselect", "EffectCollapseEvents", "EffectCollapse",
    "EffectLogMoveXQ", "EffectShowMeWhereToUse", "EffectExtrasSetDescription", "EffectExtrasScroll",
    "EffectSetAsDesktop", "EffectMsgBoxHideKeepSceneModal",
};

// The callback names in registration order. Three come twice
// (ActionSetItemState, ActionOptionsCanceled, ActionSetItemEnabled): both
// entries get the same function, so the second changes nothing.
constexpr const char* kCallbackNames[] = {
    "ActionGoToVarnhold", "ActionRefreshStrategyGuidePage", "ActionChangeStrategyGuidePage",
    "ActionXQChangeHintAfterBlkBox", "ActionCheckLogArrowsXQ", "ActionChangesOnPageXQ", "ActionClearHints",
    "ActionPaintingMoveBrush", "ActionPaintingSetTextureBrush", "ActionTangramPutPiece",
    "ActionTangramCheckFinished", "ActionTangramSkip", "ActionFlowerPickSetTextures", "ActionFlowerPickSetNotified",
    "ActionLightsOutReset", "ActionLightsOutSkip", "ActionPhysicsRemoveObjectForces", "ActionPhysicsSetActiveObject",
    "ActionSetHintsTextures", "ActionRefreshProfileButtons", "ActionCreateNewProfile", "ActionDeleteProfile",
    "ActionSelectProfile", "ActionUntoggleAndEnable", "ActionClearText", "ActionCheckEmptyProfile",
    "ActionSetTransparentPickTag", "ActionToggleButton", "ActionRefreshWelcomeText", "ActionConfigGame",
    "ActionAddToTextCounter", "ActionSetItemState", "ActionSetPosition", "ActionFinishPickEffect", "ActionLinkScene",
    "ActionMagnetMaze", "ActionMagnetClick", "ActionMagnetReset", "ActionLoadMagnetGame",
    "ActionLoadGearPatternGame", "ActionReloadPatternGame", "ActionSkipGearPatternGame",
    "ActionFollowCursorRotation", "ActionLoadSteamPipeGame", "ActionMailSlideGameLostFocus",
    "ActionSkipRotatingRingsGame", "ActionSkipUntangleGame", "ActionSetUntangleNr", "ActionReloadUntangleGame",
    "ActionResetUntangleGame", "ActionResetLettersGame", "ActionSkipLettersGame", "ActionResetRotatingRingsGame",
    "ActionStartMailSlideGame", "ActionResetMailSlideGame", "ActionSkipMailSlideGame", "ActionResetOrbitsGame",
    "ActionResetBridgesGame", "ActionSkipBridgesGame", "ActionReloadBridgesGame", "ActionOrbitsGameLostFocus",
    "ActionSkipOrbitsGame", "ActionSkipSteamPipeGame", "ActionAddItemToInventory", "ActionHideScene",
    "ActionMirrorCursor", "ActionOffsetCursor", "ActionMirrorClick", "ActionOffsetClick", "ActionCursorBlockSet",
    "ActionCheckLogArrows", "ActionChangesOnPage", "ActionCheckGlassContent", "ActionAddItemToObjectiveList",
    "ActionFollowCursor", "ActionRefreshExtrasStars", "ActionOptionsCanceled", "ActionRefreshSoundSettings",
    "ActionSetTextItemText", "ActionStopItemAnimation", "ActionSetItemVisible", "ActionSetItemEnabled",
    "ActionSetItemState", "ActionIncrementState", "ActionSetItemLayer", "ActionSetMsgBoxButtons",
    "ActionUserApplySettings", "ActionCheckCursor", "ActionCheckFullscreen", "ActionFullscreenRefresh",
    "ActionCheckMusic", "ActionCheckSound", "ActionCheckVO", "ActionSliderVO", "ActionSliderSound",
    "ActionSliderMusic", "ActionOptionsRefreshGUI", "ActionOptionsSet", "ActionOptionsCanceled", "ActionPlayVideo",
    "ActionStopVideo", "ActionCheckVideo", "ActionReleaseItemToInventory", "ActionHintManagerShowClue",
    "ActionScrollInventoryToItem", "ActionInventoryItemToPosition", "ActionSetTextTag", "ActionSetPlatformPaused",
    "ActionNodeRotationRotate", "ActionNodeRotationMoveBy", "ActionNodeRotationShow", "ActionNodeRotationReset",
    "ActionNodeRotationSkip", "ActionTileSwapReset", "ActionTileSwapShowMissing", "ActionTileSwapSkip",
    "ActionTileSlideAll", "ActionSetMaskPosition", "ActionStopAnimation", "ActionSetIgnoreEscapeRequest",
    "ActionSetIgnoreEscape", "ActionSetCanLoseFocusRequest", "ActionSetCameraPos", "ActionSetCameraHotspot",
    "ActionSetCameraPosition", "ActionSetCameraSc", "ActionSetMousePos", "ActionSurveyFinish", "ActionDummyCall",
    "ActionSetItemEnabled", "ActionResetGearPatternGame", "ActionSetCursorPosition",
    "ActionQuickReleaseItemToInventory", "ActionResetSteamPipeGame", "ActionSetLevelSelect",
    "ActionSetItemRandomState", "ActionFullLoadSceneManager", "ActionUpdateLoadingBar", "ActionFlipObject",
    "ActionSetHardMode", "ActionInitSkipButton", "ActionStopSkipButton", "ActionSetForceClue",
    "ActionResetSkipButton", "ActionMatch2CorrectEffect", "ActionVideoSoundTo", "ActionResetCamera", "ActionSetXQ",
    "ActionBindScene", "ActionCheckParticles", "ActionSwapButtonTexture", "ActionRemoveSceneTooltip",
    "ActionKanBoardInit", "ActionKanBoardSkip", "ActionKanBoardReset", "ActionSetSceneReachable",
    "ActionPipesObjectReset", "ActionPipesObjectApplyFinish", "ActionPipesObjectCheckFinish",
    "ActionToggleForceClue", "ActionCollapseFindScene", "ActionSetCameraPosViaSceneID", "ActionSetSavingAllowed",
    "ActionEndPickEffects", "ActionSuspendPASavingManagerThread", "ActionWriteToProfile",
    "ActionClearSpriteAnimation", "ActionPlaySpriteAnimation", "ActionReadProfileField",
    "ActionSetSaveBeforeQuitting", "ActionShowMeWhereToUse", "ActionRemoveObjectFromScene",
    "ActionSEXQConfiguration", "ActionCleanHeavyAndMediumProfile", "ActionShowCorruptedProfileMessage",
    "ActionSetSceneEnabled", "ActionCheckSoundDeviceCreated", "ActionSetSceneLayer", "ActionResetSceneMask",
};

// Names the data may play freely that schedule nothing: no graph, so no
// category is left behind.
qor::ActionGraph* buildNothing(const char*, EffectRegistry::Arguments*)
{
    // The null is the result of playing the effect, not a missing binding: the function's own
    // address is non-null, so names bound to it are registered and do not count as pending.
    return nullptr;
}

// Offers the effect names that are bound to buildNothing. They go through the same matching as the
// offers of the other providers, and since each of them is also in kEffectNames, they end up among
// the listed entries and not the extras.
std::span<const GameEffectEntry> sharedEffects()
{
    // Static storage is needed because the function returns a span, which only points at the
    // entries. With an ordinary local array the caller would read memory that is gone once the
    // function returns.
    static constexpr GameEffectEntry kAll[] = {
        {"EffectHintInit", &buildNothing, EffectShape::None},
        {"EffectInventoryHide", &buildNothing, EffectShape::None},
        {"EffectInventoryShow", &buildNothing, EffectShape::None},
        {"EffectQuickHideMainMenu", &buildNothing, EffectShape::None},
        {"EffectQuickShowMainMenu", &buildNothing, EffectShape::None},
        {"EffectAntiSpamRefreshBlock", &buildNothing, EffectShape::None},
    };
    return kAll;
}

// The providers: each module that offers effects or callbacks adds its
// line here.
using EffectProvider = std::span<const GameEffectEntry> (*)();
using CallbackProvider = std::span<const GameCallbackEntry> (*)();
// The order matters when two modules offer one name, because the first offer wins. With
// sharedEffects at the front, a later module offering EffectHintInit with its own builder would
// not replace buildNothing; bindNames would log the clash and keep the earlier entry. The array
// holds only function addresses, so no provider runs until a table is built.
constexpr EffectProvider kEffectProviders[] = {
    &sharedEffects,
    &ObjectiveEffects::effects,
    &PadlockEffects::effects,
    &TooltipEffects::effects,
    &PickEffects::effects,
    &SampleEffects::effects,
    &StateEffects::effects,
    &SceneEffects::effects,
    &HintHudEffects::effects,
    &BlackBoxEffects::effects,
    &MessageBoxEffects::effects,
    &HintBoxEffects::effects,
    &CloseUpEffects::effects,
    &TransitionEffects::effects,
    &MoveAndFadeEffects::effects,
    &AmbientEffects::effects,
    &MotionEffects::effects,
    &ScriptedEffects::effects,
    &CameraMaskEffects::effects, &AmbientLoopEffects::effects, &AntiSpamEffects::effects,
    &RewardEffects::effects,
    &TutorialEffects::effects, &SequenceEffects::effects,
    &LightsOutEffects::effects,
    &TileSwapEffects::effects,
    &BallEffects::effects,
    &JournalEffects::effects,
    &NodeRotationEffects::effects,
    &PipesEffects::effects,
    &LettersEffects::effects,
    &MouseJointEffects::effects,
    &MiniGameEffects::effects,
    &LiquidEffects::effects, &BoardTurnEffects::effects,
};
// The same precedence holds here: an earlier line beats a later one for the same callback name. A
// module that offers both kinds, such as TransitionEffects or AntiSpamEffects, needs a line in
// each array, as the two lists are read independently.
constexpr CallbackProvider kCallbackProviders[] = {
    &InventoryCallbacks::callbacks,
    &ItemStateCallbacks::callbacks,
    &ProfileCallbacks::callbacks,
    &SavingCallbacks::callbacks,
    &EditionCallbacks::callbacks,
    &OptionsCallbacks::callbacks,
    &ApplicationCallbacks::callbacks,
    &InventoryListCallbacks::callbacks,
    &HintCallbacks::callbacks,
    &SceneObjectCallbacks::callbacks,
    &TransitionEffects::callbacks,
    &AntiSpamEffects::callbacks,
    &qor::gui::LightsOutObject::callbacks,
    &TileSwapCallbacks::callbacks,
    &qor::gui::MagnetGameObject::callbacks,
    &JournalCallbacks::callbacks,
    &StrategyGuideCallbacks::callbacks,
    &qor::gui::NodeRotationObject::callbacks,
    &qor::gui::RotatingRingsObject::callbacks,
    &qor::gui::GearPatternObject::callbacks,
    &qor::gui::PipesObject::callbacks,
    &qor::gui::BridgesGameObject::callbacks,
    &qor::gui::UntangleGameObject::callbacks,
    &qor::gui::SteamPipeObject::callbacks,
    &qor::gui::LettersGameObject::callbacks,
    &qor::PhysicObject::callbacks,
    &MiniGameCallbacks::callbacks,
    &qor::gui::OrbitsGameObject::callbacks,
    &qor::gui::MailSlideObject::callbacks,
    &qor::KanBoard::callbacks,
    &SceneEventCallbacks::callbacks,
    &TangramCallbacks::callbacks,
};

// Joins the entries of all providers into one list, in provider order and, within a provider, in
// its own order. Duplicates are kept, since bindNames needs to see them to report a clash. Entry
// is named by the caller because it can't be deduced from the arguments, while the provider type
// and the array length are.
template <class Entry, class Provider, std::size_t N>
std::vector<Entry> offered(const Provider (&providers)[N])
{
    std::vector<Entry> all;
    // Entries are copied out while the span is being walked, so the result does not depend on the
    // spans afterwards. A provider's entries must still outlive its own return, and an empty span
    // simply adds nothing.
    for (Provider provider : providers)
        for (const Entry& entry : provider())
            all.push_back(entry);
    return all;
}

// Binds each listed name to the first offer of it (its function and, for an
// effect, its shape); the offers of names not listed follow, each once. A
// name offered twice keeps its first function (logged: two modules claim it).
template <class Entry, class Function, std::size_t N>
Table<Entry> bindNames(const char* const (&names)[N], const std::vector<Entry>& offers, Function Entry::*function)
{
    // An example with names A, B, A and offers A(f), C(g), C(h): listed becomes A(f), B(null),
    // A(f), pending becomes 1, extras becomes C(g), and one warning is logged for C. The function
    // argument is a pointer to the member that holds the function, which lets one template serve
    // effects (builder) and callbacks (callback).
    QOR_LOG_COMPONENT("Game");
    // The map points into the offers instead of copying them, so that vector must stay alive and
    // unchanged until the table is complete. The callers pass a temporary, which lasts until the
    // whole call has finished. Keys compare by text, so equal names from different modules meet in
    // one slot.
    std::map<std::string_view, const Entry*> first;
    for (const Entry& entry : offers) {
        // emplace leaves an existing key untouched, which is what makes the first offer win. The
        // lookup on the right runs only after a failed emplace, so the key is sure to exist and
        // operator[] can't insert a null pointer. An offer that repeats the same function passes
        // without a warning.
        if (!first.emplace(entry.name, &entry).second && first[entry.name]->*function != entry.*function)
            QOR_LOG_WARN("A name is offered twice, the first stays: " << entry.name);
    }
    Table<Entry> table;
    // Holds the names already placed in the table, so that the last loop can tell which offers are
    // still left over.
    std::set<std::string_view> listed;
    // Walks the name list, not the offers, so the listed part keeps the registration order and has
    // exactly one entry per list position, repeated names included.
    for (const char* name : names) {
        const auto it = first.find(name);
        // Starting from an empty entry leaves the function null when no offer is found. The
        // register functions test for that null to skip the name.
        Entry entry{};
        if (it != first.end())
            entry = *it->second;
        else
            ++table.pending;
        // For a name without an offer this is the only field filled in, so the table still shows
        // which name is waiting. For a found one it writes the same text again.
        entry.name = name;
        table.listed.push_back(entry);
        listed.insert(name);
    }
    // Leftover offers follow in provider order. insert reports true only for a name not seen
    // before, which drops both the listed names and repeated offers. The entry is taken from the
    // map, so it is the first offer that gets stored, in line with the listed names.
    for (const Entry& entry : offers)
        if (listed.insert(entry.name).second)
            table.extras.push_back(*first[entry.name]);
    return table;
}

} // namespace

// Copies the static rows into the same table form that effects and callbacks use. There are no
// providers to match against, so extras stays empty, and pending counts the rows whose creator is
// null.
Table<SceneObjectType> sceneObjectTable()
{
    Table<SceneObjectType> table;
    for (const SceneObjectType& type : kSceneObjectTypes) {
        table.listed.push_back(type);
        if (type.creator == nullptr)
            ++table.pending;
    }
    return table;
}

// Gives the raw offers before any matching: repeated names are still present and names that nobody
// offers are absent. effectTable gives the resolved view.
std::vector<GameEffectEntry> offeredEffects()
{
    return offered<GameEffectEntry>(kEffectProviders);
}

// The callback counterpart of offeredEffects, equally unmatched. The list is collected again on
// each call, so callers get their own copy.
std::vector<GameCallbackEntry> offeredCallbacks()
{
    return offered<GameCallbackEntry>(kCallbackProviders);
}

// Resolves the effect names against a fresh set of offers. Passing the builder member makes it the
// function that is compared when a name is offered twice; the shape travels along with the entry
// that wins.
Table<GameEffectEntry> effectTable()
{
    return bindNames(kEffectNames, offeredEffects(), &GameEffectEntry::builder);
}

// Resolves the callback names in the same way, with the callback member as the function compared.
// A name that stands twice in the list gives two listed entries, and if nobody offers it, it adds
// two to pending.
Table<GameCallbackEntry> callbackTable()
{
    return bindNames(kCallbackNames, offeredCallbacks(), &GameCallbackEntry::callback);
}

// Needs the factory to exist already: without one it returns before building the table or logging,
// and it does not try again later. It should therefore be called after the factory is set up and
// before scene objects are created by name.
void registerSceneObjectTypes()
{
    QOR_LOG_COMPONENT("Game");
    SceneObjectFactory* factory = SceneObjectFactory::instance();
    if (factory == nullptr)
        return;
    const Table<SceneObjectType> table = sceneObjectTable();
    // Rows with a null creator are left out, so the factory is not given a name it can't build.
    for (const SceneObjectType& type : table.listed)
        if (type.creator != nullptr)
            factory->registerCreator(type.name, type.creator);
    QOR_LOG_DEBUG("Scene-object types: bound " << table.bound() << ", pending " << table.pending);
}

// Registers the listed effects first and the extras after them, each with its builder and shape. A
// missing registry ends the function early, and the BlackBoxEffects call near the end is then
// skipped too.
void registerEffects()
{
    QOR_LOG_COMPONENT("Game");
    EffectRegistry* effects = EffectRegistry::instance();
    if (effects == nullptr)
        return;
    const Table<GameEffectEntry> table = effectTable();
    // The braces hold pointers to the two vectors, so the loop visits both without copying them.
    // Extras can't collide with listed names, because bindNames has already removed any name found
    // in the list.
    for (const std::vector<GameEffectEntry>* part : {&table.listed, &table.extras})
        for (const GameEffectEntry& entry : *part)
            if (entry.builder != nullptr)
                effects->registerEffect(entry.name, entry.builder, entry.shape);
    // Runs once the registration loop is done, and only when the registry exists.
    BlackBoxEffects::keepRunsOutOfSaves();
    QOR_LOG_DEBUG("Effects: bound " << table.bound() << ", pending " << table.pending << ", the sample's own "
                                    << table.extras.size());
}

// Does two jobs: it installs the quit switch for SavingCallbacks, then registers the callbacks,
// listed ones before extras. Only the second job depends on the callback manager.
void registerCallbacks()
{
    QOR_LOG_COMPONENT("Game");
    // Set before the manager check, so the switch is in place even when the function returns
    // early. The lambda captures nothing and looks up the game each time it is called, so the Game
    // object need not exist yet during registration, but it must exist by the time the switch is
    // used.
    SavingCallbacks::setQuitSwitch([](bool save) { Game::instance()->setSaveBeforeQuitting(save); });
    qor::CallbackManager* callbacks = qor::CallbackManager::instance();
    if (callbacks == nullptr)
        return;
    const Table<GameCallbackEntry> table = callbackTable();
    // Entries with a null callback are the pending names; they are passed over here and show up
    // only in the count logged below.
    for (const std::vector<GameCallbackEntry>* part : {&table.listed, &table.extras})
        for (const GameCallbackEntry& entry : *part)
            if (entry.callback != nullptr)
                callbacks->registerCallback(entry.name, entry.callback);
    QOR_LOG_DEBUG("Callbacks: bound " << table.bound() << ", pending " << table.pending << ", the sample's own "
                                      << table.extras.size());
}

} // namespace GameRegistration
