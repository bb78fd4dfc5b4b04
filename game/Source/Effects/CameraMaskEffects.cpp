/*
 * Builds the action graphs of four effects: two move or turn an object's mask, two shake or zoom
 * the default camera of the scene that holds the object. The table returned at the end ties each
 * effect's name to its builder. A builder checks its subject, its word count and the mask or
 * camera it needs first and returns null if one is missing. It then reads its numbers, chains the
 * nodes onto the root and hands the graph over with release(). The camera effects use the subject
 * to find the camera, and they keep escape requests ignored while the camera moves.
 */
#include "CameraMaskEffects.h"

#include "ActionCallback.h"
#include "ActionJitter.h"
#include "ActionMove.h"
#include "ActionMoveMask.h"
#include "ActionRotateMask.h"
#include "ActionScaleTo.h"
#include "Camera.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "Mask.h"
#include "Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;

constexpr std::uint32_t kRoot = EffectBuilder::kRoot;
// Degrees to radians, the single-precision value the data was tuned with.
constexpr float kRadiansPerDegree = 0.017453292f;
// How long the shake takes to zoom in and to zoom back out.
constexpr float kShakeZoomSeconds = 0.25f;

void logMissing(const char* owner, const char* what)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << ": " << what << ", nothing is played");
}

// Word `index` as a number. The result of read is not passed on and the value starts at 0, so the
// builders check the number of words before they call this.
float number(qor::WordListReader& words, std::size_t index)
{
    float value = 0.0f;
    words.read(index, &value);
    return value;
}

// The subject's mask; null (logged) without one.
qor::Mask* maskOf(const char* owner, const GraphicObject* object)
{
    qor::Mask* mask = object->getMask();
    if (mask == nullptr)
        logMissing(owner, ("object \"" + object->getIdString() + "\" has no mask").c_str());
    return mask;
}

// The default camera of the scene that holds the subject; null (logged)
// when the subject is in no scene or the scene has no such camera.
qor::Camera* cameraOf(const char* owner, const GraphicObject* object)
{
    qor::Scene* scene = object->getScene();
    if (scene == nullptr) {
        logMissing(owner, ("scene != NULL failed: object \"" + object->getIdString() + "\" is in no scene").c_str());
        return nullptr;
    }
    qor::Camera* camera = scene->getCamera(CameraMaskEffects::kCamera);
    if (camera == nullptr)
        logMissing(owner, "camera != NULL failed: the scene has no \"default camera\"");
    return camera;
}

// Escape requests are ignored from the first node to the last.
std::uint32_t ignoreEscape(EffectBuilder& b, bool ignore)
{
    return b.addNode<qor::ActionCallback>("ActionSetIgnoreEscapeRequest", ignore ? "1" : "0");
}

// Adds a linear scale that starts when `after` ends, and returns its node so that the caller can
// chain the next step behind it.
std::uint32_t scaleTo(EffectBuilder& b, GraphicObject* object, float x, float y, float seconds, std::uint32_t after)
{
    const std::uint32_t node = b.addNode<qor::ActionScaleTo>(object, x, y, seconds, qor::LINEAR, nullptr, 0u);
    b.chain(after, node);
    return node;
}

// The mask is looked up only to make sure there is one: the action is given the object, and dx and
// dy as they stand, since it moves by an offset and needs no starting place.
ActionGraph* buildMoveMaskBy(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectMoveMaskBy";
    EffectArguments args(kOwner, arguments, "dx, dy and a duration");
    auto* object = args.subject<GraphicObject>("object != NULL");
    if (object == nullptr || !args.words().exactly(3) || maskOf(kOwner, object) == nullptr)
        return nullptr;
    qor::WordListReader& words = args.words();
    const float dx = number(words, 0);
    const float dy = number(words, 1);
    const float seconds = effectSeconds(kOwner, "the move", number(words, 2));
    EffectBuilder b(runName, CategoryPolicy::None);
    b.chain(kRoot, b.addNode<qor::ActionMoveMask>(object, dx, dy, seconds, qor::LINEAR, nullptr, 0u));
    return b.release();
}

ActionGraph* buildRotateMaskBy(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectRotateMaskBy";
    EffectArguments args(kOwner, arguments, "an angle in degrees and a duration");
    auto* object = args.subject<GraphicObject>("object != NULL");
    // The mask is looked up only once the subject and the word count are right, so the single null
    // test below covers all three failures.
    qor::Mask* mask = object != nullptr && args.words().exactly(2) ? maskOf(kOwner, object) : nullptr;
    if (mask == nullptr)
        return nullptr;
    qor::WordListReader& words = args.words();
    // The target is taken now: a turn that starts later still ends here.
    const float target = mask->getRotation() + number(words, 0) * kRadiansPerDegree;
    const float seconds = effectSeconds(kOwner, "the turn", number(words, 1));
    EffectBuilder b(runName, CategoryPolicy::None);
    b.chain(kRoot, b.addNode<qor::ActionRotateMask>(object, target, seconds, qor::LINEAR, nullptr, 0u));
    return b.release();
}

// Zooms in while moving so the zoom grows from the screen's centre, shakes,
// and goes back to the whole scene.
ActionGraph* buildShakeCamera(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectShakeCamera";
    EffectArguments args(kOwner, arguments, "zoom x, zoom y, jitter x, jitter y and a jitter time");
    auto* object = args.subject<GraphicObject>("obj != NULL");
    if (object == nullptr || !args.words().exactly(5))
        return nullptr;
    qor::Camera* camera = cameraOf(kOwner, object);
    if (camera == nullptr)
        return nullptr;
    qor::WordListReader& words = args.words();
    const float sx = number(words, 0);
    const float sy = number(words, 1);
    const float ax = number(words, 2);
    const float ay = number(words, 3);
    const float seconds = effectSeconds(kOwner, "the shake", number(words, 4));
    // Done at once, before any node runs. The moves below are relative, so starting from 0, 0
    // makes dx, dy the place where the zoom ends as well as the distance to it, and the way back
    // ends at 0, 0.
    camera->setPosition(0.0f, 0.0f);
    const Vector2 screen = logicalScreenSize();
    // Half of what the zoom adds to the screen's size, which keeps the centre in place. A zoom of
    // 1.2 on a screen 1000 wide gives 0.2 * 1000 / 2 = 100; a zoom of 1 gives no move.
    const float dx = (sx - 1.0f) * screen.x / 2.0f;
    const float dy = (sy - 1.0f) * screen.y / 2.0f;
    // The callback takes its arguments as text: the subject's id, then the camera's position at
    // full zoom.
    char position[256];
    std::snprintf(position, sizeof position, "%s %f %f", object->getId(), dx, dy);

    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t ignore = ignoreEscape(b, true);
    b.chain(kRoot, ignore);
    // The zoom and the move start together and last equally long, so chaining the shake behind the
    // zoom alone is enough for both to be over.
    const std::uint32_t zoomIn = scaleTo(b, camera, sx, sy, kShakeZoomSeconds, ignore);
    b.moveBy(camera, dx, dy, kShakeZoomSeconds, qor::LINEAR, ignore);
    const std::uint32_t shake = b.addNode<qor::ActionJitter>(camera, ax, ay, seconds);
    b.chain(zoomIn, shake);
    // The jitter's steps add up: the camera is put back where the zoom left it.
    const std::uint32_t settle = b.addNode<qor::ActionCallback>("ActionSetCameraPos", position);
    b.chain(shake, settle);
    scaleTo(b, camera, 1.0f, 1.0f, kShakeZoomSeconds, settle);
    // Runs beside the zoom out for the same time, so escape requests are let through again when
    // both have ended.
    const std::uint32_t back = b.moveBy(camera, -dx, -dy, kShakeZoomSeconds, qor::LINEAR, settle);
    b.chain(back, ignoreEscape(b, false));
    return b.release();
}

// Zooms onto the subject; a zoom of 1 goes back to the whole scene.
ActionGraph* buildZoomCamera(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectZoomCamera";
    EffectArguments args(kOwner, arguments, "a zoom and a duration");
    auto* object = args.subject<GraphicObject>("obj != NULL");
    if (object == nullptr || !args.words().exactly(2))
        return nullptr;
    qor::Camera* camera = cameraOf(kOwner, object);
    if (camera == nullptr)
        return nullptr;
    qor::WordListReader& words = args.words();
    // The test below is written as "not above 0" so that NaN, for which every comparison is false,
    // is turned away along with 0 and negative zooms; isfinite adds infinity.
    const float zoom = number(words, 0);
    // The focus divides by the zoom.
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": a zoom of " << zoom << " is not above 0, nothing is played");
        return nullptr;
    }
    const float seconds = effectSeconds(kOwner, "the zoom", number(words, 1));
    const Vector2 target = CameraMaskEffects::focusTarget(zoom, object->getPosition(), logicalScreenSize());
    // moveBy takes a distance, so the camera's present position is subtracted. It is not reset
    // first as in the shake: a zoom may start from a camera that an earlier zoom has moved.
    const Vector2 offset = target - camera->getPosition();

    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t ignore = ignoreEscape(b, true);
    b.chain(kRoot, ignore);
    const std::uint32_t zoomed = scaleTo(b, camera, zoom, zoom, seconds, ignore);
    const std::uint32_t moved = b.moveBy(camera, offset.x, offset.y, seconds, qor::LINEAR, ignore);
    const std::uint32_t done = ignoreEscape(b, false);
    b.chain(zoomed, done);
    b.chain(moved, done);
    return b.release();
}

// Into [0, limit], or [limit, 0] when the limit is negative (a zoom below 1).
float clampToEdges(float value, float limit)
{
    // std::clamp is undefined when its lower bound is above the upper one, hence the min and max
    // around a limit of either sign.
    return std::clamp(value, std::min(0.0f, limit), std::max(0.0f, limit));
}

} // namespace

namespace CameraMaskEffects {

// The camera position that puts `point` in the middle of the view, held so that the view stays
// inside the scene; `zoom` must be above 0. On a screen 1000 wide at zoom 2 the limit is 1000 -
// 500 = 500: a point at 600 gives 600 - 250 = 350, one at 900 gives 650 and is held at 500. At
// zoom 1 the limit is 0, so any point gives 0 and the whole scene is back.
Vector2 focusTarget(float zoom, Vector2 point, Vector2 screen)
{
    return Vector2(clampToEdges(point.x - screen.x / (2.0f * zoom), screen.x - screen.x / zoom),
                   clampToEdges(point.y - screen.y / (2.0f * zoom), screen.y - screen.y / zoom));
}

std::span<const GameEffectEntry> effects()
{
    // Static, because the returned span only points at the entries and must stay valid after the
    // call.
    static constexpr GameEffectEntry kAll[] = {
        {"EffectMoveMaskBy", &buildMoveMaskBy, EffectShape::SubjectWords},
        {"EffectRotateMaskBy", &buildRotateMaskBy, EffectShape::SubjectWords},
        {"EffectShakeCamera", &buildShakeCamera, EffectShape::SubjectWords},
        {"EffectZoomCamera", &buildZoomCamera, EffectShape::SubjectWords},
    };
    return kAll;
}

} // namespace CameraMaskEffects
