/*
 * Turns a run name and a list of argument words into a graph of actions: paths, texture scrolls,
 * rotations and sound fades. A builder reads and checks its arguments first and gives null when it
 * cannot use them. It then adds nodes to an EffectBuilder, links them forward with chain and
 * closes laps with loopBack, and release hands the graph to the caller. Nodes describe work for
 * later, whereas calls made directly on an object, a camera or the sound manager take effect while
 * the graph is still being built. The sound builders meet in the manager's groups, where old
 * instances must leave a group before the new one joins it. The table at the end ties effect names
 * to builders.
 */
#include "AmbientEffects.h"

#include "ActionCallback.h"
#include "ActionDisplaceTexture.h"
#include "ActionEnable.h"
#include "ActionMasterSoundVolume.h"
#include "ActionMove.h"
#include "ActionMovePath.h"
#include "ActionRotate.h"
#include "ActionScaleTo.h"
#include "ActionSoundVolume.h"
#include "ActionStopSound.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "Camera.h"
#include "Curve.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "Platform.h"
#include "Scene.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "TagRegistry.h"
#include "Vector2.h"

#include <algorithm>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;
using Points = std::vector<Vector2>;

constexpr float kPi = std::numbers::pi_v<float>;
// The error text in buildFollowPathInTimeForNodes spells this name out again, so the two have to
// change together.
constexpr const char* kCamera = "default camera";

void logError(const char* owner, const std::string& what)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << ": " << what);
}

// A curve of the kind through the points, or false (logged) when the kind
// is unknown or the points make no segment: such a curve would throw the
// object to (0, 0).
bool isDrawable(const char* owner, std::int32_t curveType, const Points& points)
{
    // A trial curve, built only to be asked whether it exists and has segments, and freed on
    // return. The path node gets the raw points later, from addPath.
    const std::unique_ptr<qor::Curve> curve(
        qor::Curve::create(curveType, points.data(), static_cast<std::uint32_t>(points.size())));
    if (curve == nullptr) {
        logError(owner, "unknown curve type " + std::to_string(curveType) + ", nothing is played");
        return false;
    }
    if (curve->getSegmentCount() == 0) {
        logError(owner, std::to_string(points.size()) + " point(s) make no " + qor::curveTypeName(curveType) +
                            " curve, nothing is played");
        return false;
    }
    return true;
}

// Only adds the node; the caller still has to chain it. Type and points are passed on unchecked,
// so builders that take the curve type or the number of points from their words call isDrawable
// first.
std::uint32_t addPath(EffectBuilder& b, GraphicObject* object, const Points& points, std::int32_t curveType,
                      float seconds)
{
    return b.addNode<qor::ActionMovePath>(object, points.data(), static_cast<std::uint32_t>(points.size()), curveType,
                                          false, seconds, qor::LINEAR, nullptr, 0u);
}

// Points from the words at `first`, x before y; a word that does not read
// keeps the value of the point before.
Points readPoints(qor::WordListReader& words, std::size_t first, std::size_t count)
{
    // There is no length check here: the callers match the word count beforehand, so that 2 *
    // count words follow `first`.
    Points points;
    points.reserve(count);
    // Declared outside the loop so that its values carry over: the words 10 20 abc 40 give the
    // points (10, 20) and (10, 40).
    Vector2 point;
    for (std::size_t i = 0; i < count; ++i) {
        words.read(first + 2 * i, &point.x);
        words.read(first + 2 * i + 1, &point.y);
        points.push_back(point);
    }
    return points;
}

// The object runs the curve every 5 s for as long as the category lives.
ActionGraph* buildFollowPath(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectFollowPath";
    EffectArguments args(kOwner, arguments, "an absolute flag, then x y pairs");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr)
        return nullptr;
    qor::WordListReader& words = args.words();
    // One flag plus pairs makes an odd count: 7 words are the flag and 3 points. A lone flag
    // passes with 0 points, which leaves the empty list for isDrawable to judge.
    if (words.size() % 2 != 1) {
        logError(kOwner, "path.size() % 2 == 1 failed with " + std::to_string(words.size()) + " word(s)");
        return nullptr;
    }
    Points points = readPoints(words, 1, (words.size() - 1) / 2);
    if (!isDrawable(kOwner, qor::CURVE_CATMULL, points))
        return nullptr;
    bool absolute = false;
    words.read(0, &absolute); // a bad flag stays relative: both give the same lap
    // Relative points are offsets from where the object stands now: at (100, 50) the point (10, 0)
    // becomes (110, 50). The position is read once, while building, so later laps use the same
    // fixed points.
    if (!absolute) {
        const Vector2 at = object->getPosition();
        for (Vector2& point : points)
            point = point + at;
    }
    EffectBuilder b(runName);
    const std::uint32_t path = addPath(b, object, points, qor::CURVE_CATMULL, 5.0f);
    b.chain(EffectBuilder::kRoot, path);
    // The path is its own successor, so its end starts the next lap. Links that close a lap go
    // through loopBack, the others through chain.
    b.loopBack(path, path);
    // After building: an earlier lap of the run name ends where it is going.
    b.applyPolicy(CategoryPolicy::FinishAndRemove);
    return b.release();
}

// The path in D seconds, then (with a respawn wait) hidden for R seconds and
// shown again; with the loop flag, endlessly.
ActionGraph* buildFollowPathInTime(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectFollowPathInTime";
    EffectArguments args(kOwner, arguments,
                         "a duration, a point count n, a curve type, a respawn wait, a loop flag and n x y pairs");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr)
        return nullptr;
    qor::WordListReader& words = args.words();
    float duration = 0.0f;
    std::int32_t count = 0;
    std::int32_t curveType = 0;
    float respawn = 0.0f;
    bool loop = false;
    // The count is checked in two stages: five words must be there before the point count can be
    // read, and only that count tells how long the whole list has to be.
    if (!words.atLeast(5))
        return nullptr;
    words.read(0, &duration);
    words.read(1, &count);
    words.read(2, &curveType);
    words.read(3, &respawn);
    words.read(4, &loop);
    // Must come before the cast to std::size_t below, which would turn -1 into a huge number.
    if (count < 0) {
        logError(kOwner, "a negative point count, nothing is played");
        return nullptr;
    }
    // Three points need 5 + 2 * 3 = 11 words; one word more or less is refused.
    if (!words.exactly(5 + 2 * static_cast<std::size_t>(count)))
        return nullptr;
    // These points are used as they stand. Unlike in buildFollowPath, the object's position is not
    // added.
    const Points points = readPoints(words, 5, static_cast<std::size_t>(count));
    if (!isDrawable(kOwner, curveType, points))
        return nullptr;
    EffectBuilder b(runName);
    const std::uint32_t path = addPath(b, object, points, curveType, duration);
    b.chain(EffectBuilder::kRoot, path);
    // A wait of zero or less adds none of the five extra nodes, and the object stays visible and
    // enabled at the path's end.
    if (respawn > 0.0f) {
        const std::uint32_t hide = b.addNode<qor::ActionVisible>(object, false);
        const std::uint32_t disable = b.addNode<qor::ActionEnable>(object, false);
        const std::uint32_t wait = b.addNode<qor::ActionWait>(respawn);
        const std::uint32_t show = b.addNode<qor::ActionVisible>(object, true);
        const std::uint32_t enable = b.addNode<qor::ActionEnable>(object, true);
        b.chain(path, hide);
        b.chain(path, disable);
        // Hiding and disabling both follow directly from the path's end and both lead into the one
        // wait, after which the object is shown first and then enabled.
        b.chain(hide, wait);
        b.chain(disable, wait);
        b.chain(wait, show);
        b.chain(show, enable);
        // The lap closes from the last step and not from the path, so that the object is shown and
        // enabled again before it sets off. Without the loop flag it is left that way at the
        // path's end.
        if (loop)
            b.loopBack(enable, path);
    } else if (loop) {
        b.loopBack(path, path);
    }
    return b.release();
}

// The locomotive's round: a short straight run with two item states on the
// way and a long curve, then it vanishes and comes back at the start.
ActionGraph* buildAnimationWithDelay(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectAnimationWithDelay";
    // Thirteen points. The first one is repeated as text in `home` below and the count in the
    // choice of `first`, so a change to the track touches all three places.
    static const Vector2 kTrack[] = {{70, 107},  {114, 107}, {204, 273}, {241, 273}, {241, 273},
                                     {322, 402}, {419, 324}, {524, 321}, {421, 244}, {529, 206},
                                     {451, 176}, {800, 1},   {800, 0}};
    EffectArguments args(kOwner, arguments,
                         "the first path's time, a pause, the second path's time, a respawn wait and a mode");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr)
        return nullptr;
    qor::WordListReader& words = args.words();
    if (!words.exactly(5))
        return nullptr;
    float firstTime = 0.0f;
    float pause = 0.0f;
    float secondTime = 0.0f;
    float respawn = 0.0f;
    // The default counts when the word does not read as a number: the effect then runs as mode 1.
    std::int32_t mode = 1;
    words.read(0, &firstTime);
    words.read(1, &pause);
    words.read(2, &secondTime);
    words.read(3, &respawn);
    words.read(4, &mode);

    const Points all(std::begin(kTrack), std::end(kTrack));
    // In mode 2 the line node covers the whole track, otherwise only the first three points, (70,
    // 107) to (204, 273). The curve takes the remaining ten, from (241, 273) on, in both modes.
    const Points first(all.begin(), all.begin() + (mode == 2 ? 13 : 3));
    const Points second(all.begin() + 3, all.end());
    EffectBuilder b(runName);
    // The nodes from here to `back` are added for any mode; the mode only decides how they are
    // linked.
    const std::uint32_t show = b.addNode<qor::ActionVisible>(object, true);
    const std::uint32_t enable = b.addNode<qor::ActionEnable>(object, true);
    const std::uint32_t line = addPath(b, object, first, qor::CURVE_LINE, firstTime);
    const std::uint32_t curve = addPath(b, object, second, qor::CURVE_CATMULL, secondTime);
    const std::uint32_t hide = b.addNode<qor::ActionVisible>(object, false);
    const std::uint32_t disable = b.addNode<qor::ActionEnable>(object, false);
    const std::uint32_t wait = b.addNode<qor::ActionWait>(respawn);
    // The callback takes its target and position as one text. It moves the object named by
    // kLocomotive, as the state changes below also do, while paths and visibility act on the
    // subject, so the round fits together only when both are the same object.
    const std::string home = std::string(AmbientEffects::kLocomotive) + " 70.0 107.0";
    const std::uint32_t back = b.addNode<qor::ActionCallback>("ActionSetPosition", home.c_str());
    // The round from the curve's end back to the start, shared by both modes.
    auto round = [&] {
        // Leaves open what follows the line, because the modes differ there: mode 1 goes on
        // through the item states to the curve, mode 2 goes straight to hiding.
        b.chain(curve, hide);
        b.chain(hide, disable);
        b.chain(disable, wait);
        b.chain(wait, back);
        b.loopBack(back, show);
        b.chain(show, enable);
        b.chain(enable, line);
    };
    // Mode 1 runs: wait, show, enable, line, state 2, pause, state 3, curve, hide, disable, wait,
    // back to the start, show and so on. The respawn time also serves as the wait before the first
    // round.
    if (mode == 1) {
        const std::uint32_t firstWait = b.addNode<qor::ActionWait>(respawn);
        // setStateByCallback is given the node to follow, here the line, so no chain call links
        // the two. State 3 follows the pause in the same way.
        const std::uint32_t state2 = b.setStateByCallback(AmbientEffects::kLocomotive, 2, line);
        const std::uint32_t pauseWait = b.addNode<qor::ActionWait>(pause);
        const std::uint32_t state3 = b.setStateByCallback(AmbientEffects::kLocomotive, 3, pauseWait);
        b.chain(EffectBuilder::kRoot, firstWait);
        b.chain(firstWait, show);
        round();
        b.chain(state2, pauseWait);
        b.chain(state3, curve);
    } else if (mode == 2) {
        // Mode 2 plays the curve once, at the very start. After the first respawn the line node
        // carries the object over all 13 points in the first path's time, with no item states and
        // no pause, and then goes back to hiding.
        b.chain(EffectBuilder::kRoot, curve);
        round();
        b.loopBack(line, hide);
    } else {
        // No link is made for such a mode, so nothing hangs from the root. The caller still gets a
        // graph here, not null.
        logError(kOwner, "mode " + std::to_string(mode) + " is neither 1 nor 2, nothing moves");
        b.graph()->setDeleteFinishedNodes(false);
    }
    return b.release();
}

// A cut-scene: the subject wriggles for T seconds, then runs its Bezier
// paths while the camera zooms in, sweeps and zooms out; Escape is ignored
// until the end.
ActionGraph* buildFollowPathInTimeForNodes(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectFollowPathInTimeForNodes";
    EffectArguments args(kOwner, arguments,
                         "a lead time, a path count n and n times four x y points and a duration");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr)
        return nullptr;
    qor::WordListReader& words = args.words();
    float lead = 0.0f;
    std::int32_t count = 0;
    if (!words.atLeast(2))
        return nullptr;
    words.read(0, &lead);
    words.read(1, &count);
    if (count < 0) {
        logError(kOwner, "a negative path count, nothing is played");
        return nullptr;
    }
    // Each path takes nine words, eight for its four points and one for its duration. Two paths
    // need 2 + 9 * 2 = 20 words; the second starts at word 11 and has its duration at word 19.
    if (!words.exactly(2 + 9 * static_cast<std::size_t>(count)))
        return nullptr;
    // Scene and camera are looked up before anything is changed, so a refusal leaves the camera
    // where it is and starts no wriggle.
    qor::Scene* scene = object->getScene();
    if (scene == nullptr) {
        logError(kOwner, "scene != NULL failed: the subject is in no scene, nothing is played");
        return nullptr;
    }
    qor::Camera* camera = scene->getCamera(kCamera);
    if (camera == nullptr) {
        logError(kOwner, "camera != NULL failed: the scene has no \"default camera\", nothing is played");
        return nullptr;
    }
    std::vector<Points> paths;
    std::vector<float> durations;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::size_t first = 2 + 9 * static_cast<std::size_t>(k);
        paths.push_back(readPoints(words, first, 4));
        float seconds = 0.0f;
        words.read(first + 8, &seconds);
        durations.push_back(seconds);
    }
    Vector2 screen;
    PlatformHolder holder;
    if (Platform* platform = acquirePlatform(&holder)) {
        screen = Vector2(static_cast<float>(platform->intState(Platform::kLogicalWidth)),
                         static_cast<float>(platform->intState(Platform::kLogicalHeight)));
        // The reference is needed only while the two sizes are read and is given back at once.
        platform->releaseReference();
    }
    // With the hotspot in the middle of the camera and the camera in the middle of the screen, the
    // zoom below grows about the screen's centre.
    camera->setHotspot(0.5f, 0.5f);
    camera->setPosition(screen.x / 2.0f, screen.y / 2.0f);
    // At a scale of 1.15 a width of 1000 grows by 150, which is 75 on either side. The shift is
    // 150 * 0.45 = 67.5, so it stays just inside that margin. The height works the same way.
    const float dx = (1.15f * screen.x - screen.x) * 0.45f;
    const float dy = (1.15f * screen.y - screen.y) * 0.45f;

    std::ostringstream wriggle;
    wriggle << "-15 -15 15 15 " << lead << " 0";
    // A named string, because the arguments below hold a bare pointer into it and it has to live
    // until playEffect returns.
    const std::string wriggleText = wriggle.str();
    EffectRegistry::Arguments wriggleArguments{object, const_cast<char*>(wriggleText.c_str())};
    // Starts right away as a run with a name of its own, so it is not part of the graph built
    // below. The two are matched only by `lead`, which is both a word of the wriggle and the wait
    // before the first path.
    EffectRegistry::instance()->playEffect("EffectSpotWriggle", "EffectWriggleLetter", false, &wriggleArguments, 2);

    EffectBuilder b(runName);
    const std::uint32_t ignore = b.addNode<qor::ActionCallback>("ActionSetIgnoreEscapeRequest", "1");
    const std::uint32_t allow = b.addNode<qor::ActionCallback>("ActionSetIgnoreEscapeRequest", "0");
    // A wait of no time that serves as a fork: the lead wait, the zoom and the first camera move
    // all set off from it. The camera therefore starts together with the lead wait, not after it.
    const std::uint32_t start = b.addNode<qor::ActionWait>(0.0f);
    const std::uint32_t leadWait = b.addNode<qor::ActionWait>(lead);
    const std::uint32_t zoomIn =
        b.addNode<qor::ActionScaleTo>(camera, 1.15f, 1.15f, 1.8f, qor::LINEAR, nullptr, 0u);
    // The three camera moves add up to nothing: (dx, -dy), then (-2dx, 0), then (dx, dy), so the
    // camera ends where it began. Changing one means balancing the others.
    b.moveBy(camera, dx, -dy, 1.8f, qor::LINEAR, start);
    const std::uint32_t driftDown = b.addNode<qor::ActionMove>(camera, dx, dy, 1.8f, qor::LINEAR, nullptr, 0u);
    const std::uint32_t sweep = b.addNode<qor::ActionMove>(camera, -2.0f * dx, 0.0f, 0.65f, qor::LINEAR, nullptr, 0u);
    const std::uint32_t zoomOut = b.addNode<qor::ActionScaleTo>(camera, 1.0f, 1.0f, 1.8f, qor::LINEAR, nullptr, 0u);
    b.chain(EffectBuilder::kRoot, ignore);
    b.chain(ignore, start);
    b.chain(start, leadWait);
    b.chain(start, zoomIn);
    // The last move and the zoom out both follow the sweep. From the fork on, the camera needs 1.8
    // + 0.65 + 1.8 = 4.25 s.
    b.chain(sweep, driftDown);
    b.chain(zoomIn, sweep);
    b.chain(sweep, zoomOut);
    // The paths form one line behind the lead wait, each starting when the one before ends. With a
    // count of 0 the camera reset follows the lead wait directly.
    std::uint32_t last = leadWait;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        const std::uint32_t path = addPath(b, object, paths[k], qor::CURVE_BEZIER, durations[k]);
        b.chain(last, path);
        last = path;
    }
    const std::uint32_t reset = b.addNode<qor::ActionCallback>("ActionResetCamera", scene->getId());
    // The reset hangs on the last path alone and does not wait for the camera moves, so the lead
    // and the durations decide when the scene ends. Escape is allowed again only after the reset.
    b.chain(last, reset);
    b.chain(reset, allow);
    b.applyPolicy(CategoryPolicy::Finish);
    return b.release();
}

// The sprite subject of the texture effects; null (logged) for another object.
qor::Sprite* spriteSubject(EffectArguments& args, const char* owner)
{
    auto* object = args.subject<GraphicObject>("sprite != NULL");
    auto* sprite = dynamic_cast<qor::Sprite*>(object);
    // Casting a null pointer gives null as well, so testing the object keeps getId off a missing
    // subject and limits this message to objects of another kind.
    if (object != nullptr && sprite == nullptr)
        logError(owner, std::string("sprite != NULL failed: \"") + object->getId() + "\" is no sprite");
    return sprite;
}

// Hangs the scroll straight from the root, so several scrolls added to one builder run side by
// side, which buildPanTexture relies on.
std::uint32_t addScroll(EffectBuilder& b, qor::Sprite* sprite, float dx, float dy, float seconds, bool loop)
{
    const std::uint32_t scroll =
        b.addNode<qor::ActionDisplaceTexture>(sprite, dx, dy, seconds, qor::LINEAR, nullptr, 0u);
    b.chain(EffectBuilder::kRoot, scroll);
    if (loop)
        b.loopBack(scroll, scroll);
    return scroll;
}

// Clouds: the texture scrolls 10 units a second along x, endlessly.
ActionGraph* buildCloudsMove(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args("EffectCloudsMove", arguments, "no words");
    qor::Sprite* sprite = spriteSubject(args, "EffectCloudsMove");
    if (sprite == nullptr)
        return nullptr;
    EffectBuilder b(runName);
    addScroll(b, sprite, 10.0f, 0.0f, 1.0f, true);
    return b.release();
}

ActionGraph* buildDisplaceTexture(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectDisplaceTexture";
    EffectArguments args(kOwner, arguments, "optionally dx, dy, a duration and a loop flag");
    qor::Sprite* sprite = spriteSubject(args, kOwner);
    if (sprite == nullptr)
        return nullptr;
    // Without words the texture makes the clouds' step, 10 along x in 1 s, but only once. The
    // words 5 0 2 make it 5 along x in 2 s, and a fourth word can make that repeat.
    float dx = 10.0f;
    float dy = 0.0f;
    float seconds = 1.0f;
    bool loop = false;
    qor::WordListReader& words = args.words();
    // Fewer than three words keep every default.
    if (words.size() >= 3) {
        words.read(0, &dx);
        words.read(1, &dy);
        words.read(2, &seconds);
    }
    if (words.size() >= 4)
        words.read(3, &loop);
    EffectBuilder b(runName);
    addScroll(b, sprite, dx, dy, seconds, loop);
    return b.release();
}

// The pictures of a tag scroll side by side in alternating directions. The
// tag's set is keyed by address, so the items are taken in id order: the
// same picture goes the same way on every run.
ActionGraph* buildPanTexture(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectPanTexture";
    // The text is taken whole as the tag and is not split into words, so a tag may contain spaces.
    std::string tag;
    if (arguments != nullptr && arguments->size() >= 2 && (*arguments)[1] != nullptr)
        tag = static_cast<const char*>((*arguments)[1]);
    // Each lookup passes a null on to the next, so a missing manager, a missing registry and an
    // unknown tag all end in the one message below.
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    const qor::pa::TagRegistry* tags = adventure != nullptr ? adventure->getTagRegistry() : nullptr;
    const qor::pa::TagRegistry::ItemMap* items = tags != nullptr ? tags->findTagEntry(tag) : nullptr;
    if (items == nullptr) {
        logError(kOwner, "no tag \"" + tag + "\", nothing is played");
        return nullptr;
    }
    std::vector<qor::pa::PAItem*> ordered;
    for (const auto& [item, unused] : *items) {
        (void)unused;
        ordered.push_back(item);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const qor::pa::PAItem* a, const qor::pa::PAItem* b) { return a->getIdString() < b->getIdString(); });
    EffectBuilder b(runName);
    float dx = 10.0f;
    for (qor::pa::PAItem* item : ordered) {
        auto* sprite = dynamic_cast<qor::Sprite*>(item->getGraphicObject());
        if (sprite == nullptr)
            logError(kOwner, "item \"" + item->getIdString() + "\" shows no sprite, it is left out");
        else
            addScroll(b, sprite, dx, 0.0f, 1.0f, true);
        // The direction also turns after an item that was left out. With three items of which the
        // second shows no sprite, the first and the third both scroll by +10.
        dx = -dx;
    }
    return b.release();
}

// A hanging sign: out to one side, over to the other and back to rest in
// 8 s, again and again.
ActionGraph* buildBalance(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args("EffectBalance", arguments, "no words");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr)
        return nullptr;
    // Set on the object itself during building; nothing in this effect puts the former mode back.
    object->setFilteringMode(qor::RenderPropertiesInterface::parseFilteringMode("TRILINEAR"));
    EffectBuilder b(runName);
    // The angles are steps and add up to zero: -11.25, +22.5 and -11.25 degrees. The sign is thus
    // at rest again before the next lap and does not creep to one side. The easings slow it down
    // at both ends of the swing and let it pass the middle at speed.
    const std::uint32_t out = b.addNode<qor::ActionRotate>(object, -kPi / 16.0f, 2.0f, qor::EASEOUT, nullptr, 0u);
    const std::uint32_t over = b.addNode<qor::ActionRotate>(object, kPi / 8.0f, 4.0f, qor::EASEINOUT, nullptr, 0u);
    const std::uint32_t back = b.addNode<qor::ActionRotate>(object, -kPi / 16.0f, 2.0f, qor::EASEIN, nullptr, 0u);
    b.chain(EffectBuilder::kRoot, out);
    b.chain(out, over);
    b.chain(over, back);
    b.loopBack(back, out);
    return b.release();
}

// Every instance of the group leaves it now and fades out, then stops.
void fadeOutGroup(EffectBuilder& b, std::uint32_t group, float seconds)
{
    qor::SoundManager* sound = qor::SoundManager::instance();
    std::vector<std::uint32_t> ids;
    // The ids are copied into a list first, so taking instances out of the group inside the loop
    // does not disturb the walk.
    sound->getGroupInstances(group, ids);
    for (std::uint32_t id : ids) {
        sound->removeFromGroup(id, group);
        const std::uint32_t fade = b.addNode<qor::ActionSoundVolume>(id, 0.0f, seconds, qor::LINEAR, nullptr, 0u);
        b.chain(EffectBuilder::kRoot, fade);
        // Fading alone would leave the instance playing unheard, so a stop follows each fade.
        b.chain(fade, b.addNode<qor::ActionStopSound>(id));
    }
}

// The new sound starts now, silent, in the group, and fades in. A sound the
// definitions lack is logged and only the fade-out plays.
void fadeInSound(EffectBuilder& b, const char* owner, const std::string& soundId, bool fromSet, std::uint32_t group,
                 float seconds)
{
    qor::SoundManager* sound = qor::SoundManager::instance();
    const std::uint32_t id = fromSet ? sound->createRandomInstanceFromSetByName(soundId.c_str(), group)
                                     : sound->createInstanceByName(soundId.c_str(), group);
    if (id == qor::SoundManager::kNoInstance) {
        logError(owner, std::string(fromSet ? "sound set \"" : "sound \"") + soundId +
                            "\" cannot be played, nothing fades in");
        return;
    }
    sound->setAutoRemove(id, true);
    // The volume goes to zero before play, otherwise the sound could be heard at its starting
    // volume until the fade takes hold.
    sound->setInstanceVolume(id, 0.0f);
    sound->play(id);
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionSoundVolume>(id, 1.0f, seconds, qor::LINEAR, nullptr, 0u));
}

ActionGraph* buildCrossFadeTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectCrossFadeTo";
    EffectArguments args(kOwner, arguments, "a group, a sound id and a duration");
    qor::WordListReader& words = args.words();
    if (!words.exactly(3))
        return nullptr;
    std::uint32_t group = 0;
    std::string soundId;
    float seconds = 0.0f;
    words.read(0, &group);
    words.read(1, &soundId);
    words.read(2, &seconds);
    EffectBuilder b(runName, CategoryPolicy::Remove);
    // Must come before fadeInSound: the new sound joins the same group and would otherwise be
    // collected here and faded out with the old ones. Both fades last the same time, so the old
    // sounds sink while the new one rises.
    fadeOutGroup(b, group, seconds);
    fadeInSound(b, kOwner, soundId, false, group, seconds);
    return b.release();
}

// A sound of the priority group keeps the stage: nothing changes while one
// plays there.
ActionGraph* buildPriorityCrossFadeTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectPriorityCrossFadeTo";
    EffectArguments args(kOwner, arguments,
                         "a sound or sound-set id, a random-set flag, a duration, a group and a priority group");
    qor::WordListReader& words = args.words();
    if (!words.exactly(5))
        return nullptr;
    std::string soundId;
    bool fromSet = false;
    float seconds = 0.0f;
    std::uint32_t group = 0;
    std::uint32_t priority = 0;
    words.read(0, &soundId);
    words.read(1, &fromSet);
    words.read(2, &seconds);
    words.read(3, &group);
    words.read(4, &priority);
    EffectBuilder b(runName, CategoryPolicy::Remove);
    // With group 3 and priority group 5, one sound in group 5 is enough to get an empty graph
    // back. When both numbers are the same, the test would ask about the very group to be
    // replaced, so it is skipped and the shared group is faded out as well.
    if (priority != group) {
        std::vector<std::uint32_t> playing;
        qor::SoundManager::instance()->getGroupInstances(priority, playing);
        if (!playing.empty())
            return b.release();
    } else {
        fadeOutGroup(b, AmbientEffects::kSharedFadeGroup, seconds);
    }
    // If `group` is itself the shared group, its instances have already left it in the call above,
    // so they do not get a second fade.
    fadeOutGroup(b, group, seconds);
    fadeInSound(b, kOwner, soundId, fromSet, group, seconds);
    return b.release();
}

ActionGraph* buildSoundVolumeToAndStop(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args("EffectSoundVolumeToAndStop", arguments, "a group, a duration, a volume and a stop flag");
    qor::WordListReader& words = args.words();
    if (!words.exactly(4))
        return nullptr;
    std::uint32_t group = 0;
    float seconds = 0.0f;
    float volume = 0.0f;
    bool stop = false;
    words.read(0, &group);
    words.read(1, &seconds);
    words.read(2, &volume);
    words.read(3, &stop);
    qor::SoundManager* sound = qor::SoundManager::instance();
    std::vector<std::uint32_t> ids;
    // The list is taken now: a sound that joins the group after the effect has started keeps its
    // volume.
    sound->getGroupInstances(group, ids);
    EffectBuilder b(runName);
    for (std::uint32_t id : ids) {
        const std::uint32_t fade = b.addNode<qor::ActionSoundVolume>(id, volume, seconds, qor::LINEAR, nullptr, 0u);
        b.chain(EffectBuilder::kRoot, fade);
        // With the stop flag the instances leave the group at once, though they can still be heard
        // until their fade ends. Without it they stay members and play on at the new volume.
        if (stop) {
            sound->removeFromGroup(id, group);
            b.chain(fade, b.addNode<qor::ActionStopSound>(id));
        }
    }
    return b.release();
}

ActionGraph* buildMasterSoundVolumeTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args("EffectMasterSoundVolumeTo", arguments, "a sound type, a duration and a volume");
    qor::WordListReader& words = args.words();
    if (!words.exactly(3))
        return nullptr;
    std::int32_t type = 0;
    float seconds = 0.0f;
    float volume = 0.0f;
    words.read(0, &type);
    words.read(1, &seconds);
    words.read(2, &volume);
    EffectBuilder b(runName);
    // The words give the duration before the volume, while the action takes the volume first.
    b.chain(EffectBuilder::kRoot,
            b.addNode<qor::ActionMasterSoundVolume>(type, volume, seconds, qor::LINEAR, nullptr, 0u));
    return b.release();
}

// The shape has to agree with what the builder reads: Subject for an object alone, SubjectWords
// for an object and words, Words for text without an object. The names match the owner names the
// builders use in their messages.
constexpr GameEffectEntry kEffects[] = {
    {"EffectFollowPath", &buildFollowPath, EffectShape::SubjectWords},
    {"EffectFollowPathInTime", &buildFollowPathInTime, EffectShape::SubjectWords},
    {"EffectAnimationWithDelay", &buildAnimationWithDelay, EffectShape::SubjectWords},
    {"EffectFollowPathInTimeForNodes", &buildFollowPathInTimeForNodes, EffectShape::SubjectWords},
    {"EffectCloudsMove", &buildCloudsMove, EffectShape::Subject},
    {"EffectDisplaceTexture", &buildDisplaceTexture, EffectShape::SubjectWords},
    {"EffectPanTexture", &buildPanTexture, EffectShape::Words},
    {"EffectBalance", &buildBalance, EffectShape::Subject},
    {"EffectCrossFadeTo", &buildCrossFadeTo, EffectShape::Words},
    {"EffectPriorityCrossFadeTo", &buildPriorityCrossFadeTo, EffectShape::Words},
    {"EffectSoundVolumeToAndStop", &buildSoundVolumeToAndStop, EffectShape::Words},
    {"EffectMasterSoundVolumeTo", &buildMasterSoundVolumeTo, EffectShape::Words},
};

} // namespace

// The span only points at the table, which lives as long as the program, so callers may keep it.
std::span<const GameEffectEntry> AmbientEffects::effects()
{
    return kEffects;
}
