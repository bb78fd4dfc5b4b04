/*
 * Builds the action graphs for the adventure's own effects: floor changes, transition clips,
 * collapses with a shaking camera, the grabbing cursor, the extras page and the loading bar. A
 * typical builder parses its words, looks up the items it needs, adds nodes to an EffectBuilder
 * and releases the graph; on bad input it stops early and releases what it has so far. Not
 * everything waits for the graph to run: a clip, the cursor, the camera's starting position and
 * the description text are changed while the builder itself executes. Several builders also report
 * the items they work on to the saving manager through markChanged. The table at the end ties the
 * effect names to the builders.
 */
#include "SceneEffects.h"

#include "ActionCallback.h"
#include "ActionJitter.h"
#include "ActionScaleTo.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "ActionWaitRandom.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "InterpolatableAction.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "Camera.h"
#include "CursorManager.h"
#include "Platform.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "Text.h"
#include "TagRegistry.h"
#include "Vector2.h"
#include "VideoObject.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using Arguments = EffectRegistry::Arguments;

// Also false when there is no adventure or no scene manager yet, in which case the caller goes on
// with the item ids that lack the XQ prefix.
bool extendedEdition()
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    return scenes != nullptr && scenes->isExtendedEdition();
}

void markChanged(const qor::pa::PAItem* item)
{
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::instance())
        saving->markItemChanged(item);
}

// The floor pictures slide together by whole floors; the data sets the
// floor item's new state itself.
ActionGraph* buildSceneChange(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectSceneChange";
    EffectArguments args(kOwner, arguments, "a target floor, a tag and an optional duration");
    EffectBuilder b(runName, CategoryPolicy::None);
    qor::WordListReader& words = args.words();
    std::int32_t target = 0;
    std::string tag;
    // The tests run left to right, so no word is read before the count is known to be enough. A
    // failure releases a graph with no nodes.
    if (!words.atLeast(2) || !words.read(0, &target) || !words.read(1, &tag))
        return b.release();
    const bool xq = extendedEdition();
    const qor::pa::PAItem* floor = EffectObjects::item(kOwner, xq ? "XQ_00_floor_number" : "_00_floor_number");
    // The item still holds the floor being left, which is what the distance below is measured
    // from. Asking for the current floor leaves the graph empty.
    if (floor == nullptr || target == floor->getState())
        return b.release();
    float duration = 5.0f;
    // The duration is read only when there are exactly three words. A failed read sets the default
    // again, so nothing depends on what the reader left in the variable.
    if (words.size() == 3 && !words.read(2, &duration))
        duration = 5.0f;

    GraphicObject* frame = EffectObjects::itemGraphic(kOwner, xq ? "XQ_00_move_0_1_frame" : "_00_move_0_1_frame");
    // One floor is as high as the frame. Going from floor 1 to floor 3 with a frame 600 high gives
    // (3 - 1) * 600 = 1200, and the way back gives -1200.
    const float dy = frame != nullptr ? static_cast<float>(target - floor->getState()) * frame->getSize().y : 0.0f;
    // The zero wait is a common starting point: the picture branches all hang on it and so begin
    // together. It stays in the graph even when the frame or the tag is missing.
    const std::uint32_t start = b.addNode<qor::ActionWait>(0.0f);
    b.chain(EffectBuilder::kRoot, start);
    if (frame == nullptr)
        return b.release();
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    const qor::pa::TagRegistry* tags = adventure != nullptr ? adventure->getTagRegistry() : nullptr;
    const qor::pa::TagRegistry::ItemMap* pictures = tags != nullptr ? tags->findTagEntry(tag) : nullptr;
    if (pictures == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": no item carries the tag \"" << tag << "\"; nothing moves");
        return b.release();
    }
    for (const auto& [item, unused] : *pictures) {
        (void)unused;
        GraphicObject* picture = item->getGraphicObject();
        if (picture == nullptr)
            continue;
        markChanged(item);
        // The picture is made visible first and its move is chained behind that, so it does not
        // slide unseen. All the pictures get the same distance and duration, which keeps their
        // spacing.
        const std::uint32_t shown = b.addNode<qor::ActionVisible>(picture, true);
        b.chain(start, shown);
        b.moveBy(picture, 0.0f, dy, duration, qor::EASEINOUT, shown);
    }
    return b.release();
}

// Plays the clip from the stage the player is at to the target; the run
// name stays busy for six seconds whatever the clip's length.
ActionGraph* buildSceneChangeVideo(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectSceneChangeVideo";
    EffectArguments args(kOwner, arguments, "a stage item id, a target stage and a video base name");
    EffectBuilder b(runName, CategoryPolicy::None);
    qor::WordListReader& words = args.words();
    std::string stageId;
    std::int32_t to = 0;
    std::string base;
    if (!words.exactly(3) || !words.read(0, &stageId) || !words.read(1, &to) || !words.read(2, &base))
        return b.release();
    const qor::pa::PAItem* stage = EffectObjects::item(kOwner, stageId.c_str());
    if (stage == nullptr)
        return b.release();
    // The stage is taken from the item's state at build time, so the item must not have been moved
    // on to the target before this effect is played; the two would then be equal and no clip would
    // start.
    const std::int32_t from = stage->getState();
    if (from <= 0 || to <= 0) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": stages start at 1 (" << stageId << " is at " << from << ", the target " << to
                             << "); nothing plays");
        return b.release();
    }
    if (from == to)
        return b.release();
    char id[256];
    // The clip's id is put together from the base name and both stages: base "clip" from stage 2
    // to stage 3 gives "clip_2_3". Each direction therefore has its own clip. An id longer than
    // 255 characters is cut to fit.
    std::snprintf(id, sizeof id, "%s_%d_%d", base.c_str(), static_cast<int>(from), static_cast<int>(to));
    // Added before the clip is looked up, so the wait takes place even if the clip turns out to be
    // missing.
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionWait>(SceneEffects::kVideoSeconds));
    qor::SceneManager* scenes = qor::SceneManager::instance();
    // The cast of a null pointer is null, so a missing scene manager, an unknown id and an object
    // that is not a video all end in the same error branch.
    auto* video = dynamic_cast<qor::VideoObject*>(scenes != nullptr ? scenes->findObjectRecursive(id) : nullptr);
    if (video == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": no video \"" << id << "\" in any scene; the effect only waits");
    } else {
        // Started directly, not as a node, so the clip begins while the graph is still being
        // built.
        video->play();
    }
    return b.release();
}

// A collapse after every random wait until the category is removed from
// outside. The collapse shakes only the game's own locations.
ActionGraph* buildCollapse(const char* runName, Arguments* arguments)
{
    EffectArguments args("EffectCollapse", arguments, "a shortest and a longest wait in seconds");
    EffectBuilder b(runName, CategoryPolicy::None);
    qor::WordListReader& words = args.words();
    float shortest = 0.0f;
    float longest = 0.0f;
    if (!words.exactly(2) || !words.read(0, &shortest) || !words.read(1, &longest))
        return b.release();
    const std::uint32_t wait = b.addNode<qor::ActionWaitRandom>(shortest, longest);
    b.chain(EffectBuilder::kRoot, wait);
    const std::uint32_t collapse = b.addNode<qor::ActionCallback>("ActionCollapseFindScene", "");
    b.chain(wait, collapse);
    // Leads back to the wait, not straight to the collapse, so a new random wait comes before each
    // one. With the words 20 and 40, the first collapse also comes only after 20 to 40 seconds.
    b.loopBack(collapse, wait);
    return b.release();
}

// The hand cursor closes its fingers for a moment; its click area is then
// switched off. A new play starts over.
ActionGraph* buildPlayGrabbingAnimation(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectPlayGrabbingAnimation";
    EffectBuilder b(runName, CategoryPolicy::Remove);
    // The words are taken from the second place in the list. A missing list, a short one or a null
    // entry counts as no words and leaves the duration at 0.8 s.
    const char* text = arguments != nullptr && arguments->size() > 1 ? static_cast<const char*>((*arguments)[1]) : "";
    qor::WordListReader words(kOwner, text != nullptr ? text : "", "an optional duration in seconds");
    float duration = 0.8f;
    if (words.size() > 0 && !words.read(0, &duration))
        duration = 0.8f;
    qor::CursorManager* cursors = qor::CursorManager::instance();
    // The hand has to be set before the current cursor is fetched, since the lines below animate
    // whatever getCurrent returns.
    if (cursors != nullptr)
        cursors->setCursor("CUR_cursor_hand");
    qor::Sprite* pointer = cursors != nullptr ? cursors->getCurrent() : nullptr;
    if (pointer == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": no sprite cursor to animate");
        return b.release();
    }
    pointer->setAnimation("hud_close");
    // The callback takes one string, the sprite's id and the animation name with a space between
    // them. The name must match the one given to setAnimation above.
    const std::string animate = std::string(pointer->getId()) + " hud_close";
    const std::uint32_t play = b.addNode<qor::ActionCallback>("ActionPlaySpriteAnimation", animate.c_str());
    b.chain(EffectBuilder::kRoot, play);
    const std::uint32_t wait = b.addNode<qor::ActionWait>(duration);
    b.chain(play, wait);
    // Clearing the animation and switching the area off both hang on the wait, so neither happens
    // before the duration is over.
    b.chain(wait, b.addNode<qor::ActionCallback>("ActionClearSpriteAnimation", pointer->getId()));
    b.chain(wait, b.addNode<qor::ActionCallback>("ActionSetItemEnabled", "hud_cursor_animatio_area 0"));
    return b.release();
}

// The logical screen (the units positions are in); zero without a platform.
qor::Vector2 logicalScreen()
{
    qor::Vector2 size;
    PlatformHolder holder;
    // The reference taken here is given back once both sizes have been read. If no platform is
    // acquired, there is nothing to release.
    if (Platform* platform = acquirePlatform(&holder)) {
        size = qor::Vector2(static_cast<float>(platform->intState(Platform::kLogicalWidth)),
                            static_cast<float>(platform->intState(Platform::kLogicalHeight)));
        platform->releaseReference();
    }
    return size;
}

// The camera zooms in about the screen centre (the move makes up for the
// growth), shakes at that size, and zooms back; Escape is ignored
// throughout.
ActionGraph* buildCollapseEvents(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectCollapseEvents";
    EffectBuilder b(runName, CategoryPolicy::None);
    // Here the words are in the first place of the list, not the second as in
    // buildPlayGrabbingAnimation. All six are required; there are no optional ones.
    const char* text = arguments != nullptr && !arguments->empty() ? static_cast<const char*>((*arguments)[0]) : "";
    qor::WordListReader words(kOwner, text != nullptr ? text : "",
                              "zoom x and y, jitter x and y, jitter time and a scene id");
    float zoomX = 1.0f;
    float zoomY = 1.0f;
    float jitterX = 0.0f;
    float jitterY = 0.0f;
    float jitterTime = 0.0f;
    std::string sceneId;
    if (!words.exactly(6) || !words.read(0, &zoomX) || !words.read(1, &zoomY) || !words.read(2, &jitterX) ||
        !words.read(3, &jitterY) || !words.read(4, &jitterTime) || !words.read(5, &sceneId))
        return b.release();
    qor::SceneManager* scenes = qor::SceneManager::instance();
    // The engine's own scenes are searched first. The adventure's scenes are consulted only if
    // that finds nothing.
    qor::Scene* scene = scenes != nullptr ? scenes->findById(sceneId.c_str()) : nullptr;
    // The id may name the adventure scene instead, as the camera's callback
    // at the end wants it.
    if (const qor::pa::PASceneManager* adventure = qor::pa::PAManager::peekSceneManager(); scene == nullptr && adventure)
        if (qor::pa::PAScene* location = adventure->getScene(sceneId))
            scene = location->peekEngineScene();
    qor::Camera* camera = scene != nullptr ? scene->getCamera("default camera") : nullptr;
    if (camera == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": " << (scene == nullptr ? "no scene" : "no \"default camera\" in the scene")
                             << " \"" << sceneId << "\"; nothing moves");
        return b.release();
    }
    // The offsets below are measured from the origin. Starting anywhere else would make the zoom
    // drift off centre and jump when the camera is placed after the shake.
    camera->setPosition(0.0f, 0.0f);
    const qor::Vector2 screen = logicalScreen();
    // Half of the growth on each axis. On a screen of 1000 by 600, a zoom of 1.2 gives dx = (1200
    // - 1000) * 0.5 = 100 and dy = (720 - 600) * 0.5 = 60. A zoom of 1 gives no move, and neither
    // does a screen size of zero.
    const float dx = (zoomX * screen.x - screen.x) * 0.5f;
    const float dy = (zoomY * screen.y - screen.y) * 0.5f;

    const std::uint32_t ignore = b.addNode<qor::ActionCallback>("ActionSetIgnoreEscapeRequest", "1");
    b.chain(EffectBuilder::kRoot, ignore);
    const std::uint32_t zoomIn = b.addNode<qor::ActionScaleTo>(camera, zoomX, zoomY, 0.25f, qor::LINEAR, nullptr, 0u);
    b.chain(ignore, zoomIn);
    // Runs beside the zoom, with the same start, time and linear easing. The three must stay
    // equal, or the picture would slide away from the centre during the zoom.
    b.moveBy(camera, dx, dy, 0.25f, qor::LINEAR, ignore);
    const std::uint32_t shake = b.addNode<qor::ActionJitter>(camera, jitterX, jitterY, jitterTime);
    b.chain(zoomIn, shake);
    char position[320];
    std::snprintf(position, sizeof position, "%s %f %f", sceneId.c_str(), static_cast<double>(dx),
                  static_cast<double>(dy));
    // Puts the camera at exactly (dx, dy) once the shake is over, so that the move back by (-dx,
    // -dy) ends at the origin. The callback gets the scene id and the two offsets as one string.
    const std::uint32_t place = b.addNode<qor::ActionCallback>("ActionSetCameraPosViaSceneID", position);
    b.chain(shake, place);
    const std::uint32_t zoomOut = b.addNode<qor::ActionScaleTo>(camera, 1.0f, 1.0f, 0.25f, qor::LINEAR, nullptr, 0u);
    b.chain(place, zoomOut);
    const std::uint32_t back = b.moveBy(camera, -dx, -dy, 0.25f, qor::LINEAR, place);
    // Escape is accepted again only after the move back, which ends together with the zoom out:
    // both start from the placing and take 0.25 s.
    b.chain(back, b.addNode<qor::ActionCallback>("ActionSetIgnoreEscapeRequest", "0"));
    return b.release();
}

// The description text shows the chosen extra's id as a text key.
ActionGraph* buildExtrasSetDescription(const char*, Arguments* arguments)
{
    // The text is changed at once and there is nothing to run afterwards, so null is returned on
    // success as well as on failure.
    constexpr const char* kOwner = "EffectExtrasSetDescription";
    EffectArguments args(kOwner, arguments, "the id of the description text item");
    auto* chosen = args.subject<GraphicObject>("obj != NULL");
    std::string textId;
    qor::WordListReader& words = args.words();
    if (chosen == nullptr || !words.atLeast(1) || !words.read(0, &textId))
        return nullptr;
    qor::pa::PAItem* item = EffectObjects::item(kOwner, textId.c_str());
    if (item == nullptr)
        return nullptr;
    markChanged(item);
    // The cast covers both an item without a graphic object and one whose object is of another
    // kind.
    auto* text = dynamic_cast<qor::Text*>(item->getGraphicObject());
    if (text == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": \"" << textId << "\" is not a text (text != NULL); nothing changes");
        return nullptr;
    }
    text->setTextSource(chosen->getId(), false);
    return nullptr;
}

// One step of the extras page inside its parent; a step that would pass an
// end stops exactly there, and at an end nothing moves.
ActionGraph* buildExtrasScroll(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectExtrasScroll";
    EffectArguments args(kOwner, arguments, "a step factor and the id of the item one step high");
    EffectBuilder b(runName, CategoryPolicy::None);
    auto* frame = args.subject<GraphicObject>("frame != NULL");
    float factor = 0.0f;
    std::string stepId;
    qor::WordListReader& words = args.words();
    if (frame == nullptr || !words.exactly(2) || !words.read(0, &factor) || !words.read(1, &stepId))
        return b.release();
    auto* parent = dynamic_cast<GraphicObject*>(frame->getParent());
    qor::pa::PAItem* item = EffectObjects::item(kOwner, stepId.c_str());
    GraphicObject* unit = item != nullptr ? item->getGraphicObject() : nullptr;
    if (parent == nullptr || unit == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": " << (parent == nullptr ? "the page has no parent frame" : "no step item")
                             << "; nothing scrolls");
        return b.release();
    }
    markChanged(item);
    // The page's y has to stay between bottom and top, in the parent's coordinates. With the
    // hotspot at 0, a parent 600 high and a page 1500 high, top is 0 and bottom is 0 - (1500 -
    // 600) = -900. The range presumes a page at least as high as its parent.
    const float top = -(parent->getHotspotY() * parent->getSize().y);
    const float bottom = top - (frame->getSize().y - parent->getSize().y);
    const float step = unit->getSize().y * factor;
    const float y = frame->getPosition().y;
    float offset = step;
    // With bottom at -900, a page at -800 and a step of -200 would land at -1000, so the offset
    // becomes -900 + 800 = -100. A page already at the end gets 0.
    if (bottom > y + step)
        offset = bottom - y;
    else if (top < y + step)
        offset = top - y;
    // A zero offset adds no node, and a unit without height is ruled out because the duration
    // divides by it. The time follows the distance, half a second per unit height: an offset of
    // 100 with a unit of 200 takes 0.25 s, so a shortened step keeps the usual pace.
    if (offset != 0.0f && unit->getSize().y != 0.0f)
        b.moveBy(frame, 0.0f, offset, std::abs(offset / unit->getSize().y) * 0.5f, qor::EASEINOUT);
    return b.release();
}

// The picture is saved for the player (the callback never touches the
// desktop).
ActionGraph* buildSetAsDesktop(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectSetAsDesktop";
    EffectArguments args(kOwner, arguments, "");
    EffectBuilder b(runName, CategoryPolicy::None);
    auto* object = args.subject<GraphicObject>("object != NULL");
    // The subject's id serves as the item id, so the object and its item have to share it.
    qor::pa::PAItem* item = object != nullptr ? EffectObjects::item(kOwner, object->getId()) : nullptr;
    if (item == nullptr)
        return b.release();
    markChanged(item);
    auto* sprite = dynamic_cast<const qor::Sprite*>(item->getGraphicObject());
    if (sprite == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": \"" << object->getId() << "\" shows no texture; nothing is saved");
        return b.release();
    }
    // The texture id is read now, but the saving is left to the callback when the node runs.
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionCallback>("ActionSetDesktopBackground", sprite->getTextureId()));
    return b.release();
}

// Loads every scene, then redraws the loading bar every 0.2 s until the
// category is removed.
ActionGraph* buildFullLoadSceneManager(const char* runName, Arguments*)
{
    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t load = b.addNode<qor::ActionCallback>("ActionFullLoadSceneManager", "");
    b.chain(EffectBuilder::kRoot, load);
    const std::uint32_t bar = b.addNode<qor::ActionCallback>("ActionUpdateLoadingBar", "");
    b.chain(load, bar);
    const std::uint32_t wait = b.addNode<qor::ActionWait>(SceneEffects::kLoadingBarPeriod);
    b.chain(bar, wait);
    // The loop returns to the bar and not to the load, so the scenes are loaded once while the bar
    // goes on being redrawn.
    b.loopBack(wait, bar);
    return b.release();
}

// The shape has to agree with what the builder reads. The SubjectWords builders fetch a subject
// and words, buildSetAsDesktop only a subject, and buildFullLoadSceneManager ignores its
// arguments. Changing how a builder reads its list means checking its row here.
constexpr GameEffectEntry kEffects[] = {
    {"EffectSceneChange", &buildSceneChange, EffectShape::Words},
    {"EffectSceneChangeVideo", &buildSceneChangeVideo, EffectShape::Words},
    {"EffectPlayGrabbingAnimation", &buildPlayGrabbingAnimation, EffectShape::Words},
    {"EffectCollapse", &buildCollapse, EffectShape::Words},
    {"EffectCollapseEvents", &buildCollapseEvents, EffectShape::CodeOnly},
    {"EffectExtrasSetDescription", &buildExtrasSetDescription, EffectShape::SubjectWords},
    {"EffectExtrasScroll", &buildExtrasScroll, EffectShape::SubjectWords},
    {"EffectSetAsDesktop", &buildSetAsDesktop, EffectShape::Subject},
    {"EffectFullLoadSceneManager", &buildFullLoadSceneManager, EffectShape::None},
};

} // namespace

// The span points at the constant table above and copies nothing, so it stays valid for as long as
// the program runs.
std::span<const GameEffectEntry> SceneEffects::effects()
{
    return kEffects;
}
