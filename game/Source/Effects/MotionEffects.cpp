/*
 * Builds effects that move, turn and wriggle objects, fill a progress bar and run a game of
 * clicking pieces in order. The builders read their numbers from a word list, check them, and work
 * out relative moves or random targets from where the object stands at that moment. The wriggle
 * effects share one builder, steered by a small table of word positions for each effect. The order
 * game works differently: it starts and stops other effects by run name and returns empty graphs.
 * Its run names are made from the pieces' states, so starting and stopping must see the same
 * state.
 */
#include "MotionEffects.h"

#include "ActionMove.h"
#include "ActionMoveItem.h"
#include "ActionMovePath.h"
#include "ActionProgressValue.h"
#include "ActionRotate.h"
#include "ActionWait.h"
#include "Curve.h"
#include "EffectBuilder.h"
#include "GUI/BaseProgressBar.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Random.h"
#include "Rect.h"
#include "TagRegistry.h"
#include "Vector2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;
using qor::pa::PAItem;

constexpr std::uint32_t kRoot = EffectBuilder::kRoot;
// The data's degrees are turned with pi in single precision.
constexpr float kPi = std::numbers::pi_v<float>;

// 180 gives pi and 90 gives about 1.5708.
float radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

void logSkip(const char* owner, const std::string& what)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << ": " << what);
}

// A number word; one that does not read is logged by the reader and keeps
// the default, as the data expects.
float number(qor::WordListReader& words, std::size_t index, float fallback = 0.0f)
{
    float value = fallback;
    if (index < words.size())
        words.read(index, &value);
    return value;
}

// Works like number(): an absent or unreadable word keeps the fallback. The wriggles rely on this
// to loop when no flag is given.
bool flag(qor::WordListReader& words, std::size_t index, bool fallback)
{
    bool value = fallback;
    if (index < words.size())
        words.read(index, &value);
    return value;
}

// Empty when the list is too short, so callers need no bounds check of their own.
std::string word(qor::WordListReader& words, std::size_t index)
{
    return index < words.size() ? words.getWords()[index] : std::string();
}

// A node that repeats itself (the builder relays it through a wait of no
// time).
void repeatItself(EffectBuilder& b, std::uint32_t node)
{
    b.loopBack(node, node);
}

// The area of an object: the item named by the prefix and the object's id,
// and that item's graphic object. Null (logged) when either is missing.
GraphicObject* areaOf(const char* owner, const std::string& prefix, const GraphicObject* subject)
{
    // With the prefix "area_" and an object "fly1" this looks for "area_fly1", so one word list
    // can serve many objects, each with its own area.
    const std::string id = prefix + (subject->getId() != nullptr ? subject->getId() : "");
    // Looked up quietly: the one line says what is missing.
    const qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    PAItem* area = scenes != nullptr ? scenes->findItem(id.c_str(), false) : nullptr;
    GraphicObject* object = area != nullptr ? area->getGraphicObject() : nullptr;
    if (object == nullptr)
        logSkip(owner, "area!=NULL failed for \"" + id + "\"; nothing is built");
    return object;
}

// ---- moves ---------------------------------------------------------------

ActionGraph* buildMoveItemTo(const char* owner, bool bySpeed, const char* runName,
                             EffectRegistry::Arguments* arguments)
{
    EffectArguments args(owner, arguments, bySpeed ? "x, y and a speed" : "x, y and a duration");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr || !args.words().exactly(3))
        return nullptr;
    qor::WordListReader& words = args.words();
    const float x = number(words, 0);
    const float y = number(words, 1);
    const float third = number(words, 2);
    PAItem* item = EffectObjects::item(owner, object->getId());
    GraphicObject* graphic = item != nullptr ? item->getGraphicObject() : nullptr;
    if (graphic == nullptr)
        return nullptr;
    const Vector2 at = graphic->getPosition();
    const float dx = x - at.x;
    const float dy = y - at.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Already there: no graph is built, and the item is left alone.
    if (length == 0.0f)
        return nullptr;
    // From (100, 100) to (400, 500) the offset is 300 and 400 and the length 500, so a speed of
    // 250 gives 2 s. A speed of 0 gives infinity and a negative one a negative time, and the next
    // check refuses both.
    const float duration = bySpeed ? length / third : third;
    // A speed of 0 (or below) reaches no point in any time: no move at all.
    if (!std::isfinite(duration) || duration < 0.0f) {
        std::ostringstream what;
        what << (bySpeed ? "speed " : "duration ") << third << " gives no finite time for " << length
             << " units; the item stays";
        logSkip(owner, what.str());
        return nullptr;
    }
    EffectBuilder b(runName, CategoryPolicy::None);
    b.chain(kRoot, b.addNode<qor::ActionMoveItem>(item, dx, dy, duration, qor::EASEINOUT, nullptr, 0u));
    return b.release();
}

ActionGraph* buildMoveItemToWithSpeed(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildMoveItemTo(MotionEffects::kMoveItemToWithSpeed, true, runName, arguments);
}

ActionGraph* buildMoveItemToWithTime(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildMoveItemTo(MotionEffects::kMoveItemToWithTime, false, runName, arguments);
}

// The random source takes no inverted range: the data's rectangle must run
// from its minimum to its maximum.
bool isRange(const char* owner, const char* axis, float minimum, float maximum)
{
    // Equal bounds pass and fix the value on that axis. A NaN bound fails the comparison and is
    // refused like an inverted range.
    if (minimum <= maximum)
        return true;
    std::ostringstream what;
    what << "minimum <= maximum failed for " << axis << " (" << minimum << " > " << maximum
         << "); nothing is built";
    logSkip(owner, what.str());
    return false;
}

ActionGraph* buildMoveRandomlyInArea(const char* runName, EffectRegistry::Arguments* arguments)
{
    const char* owner = MotionEffects::kMoveRandomlyInArea;
    EffectArguments args(owner, arguments, "min x, min y, max x, max y and a duration");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr || !args.words().exactly(5))
        return nullptr;
    qor::WordListReader& words = args.words();
    const float minX = number(words, 0);
    const float minY = number(words, 1);
    const float maxX = number(words, 2);
    const float maxY = number(words, 3);
    // Both axes are checked before the first draw, so a bad rectangle uses up no random numbers.
    if (!isRange(owner, "x", minX, maxX) || !isRange(owner, "y", minY, maxY))
        return nullptr;
    Random* random = Random::instance();
    const float x = random->rangeFloat(minX, maxX);
    const float y = random->rangeFloat(minY, maxY);
    EffectBuilder b(runName, CategoryPolicy::None);
    b.moveTo(object, x, y, number(words, 4), qor::LINEAR);
    return b.release();
}

// A range that the area's scale or turn left empty shrinks to the area's
// edge on that side, so the random source never sees it inverted.
float drawToward(const char* owner, float minimum, float maximum, float edge)
{
    if (minimum <= maximum)
        return Random::instance()->rangeFloat(minimum, maximum);
    std::ostringstream what;
    what << "the range " << minimum << ".." << maximum << " is empty in a scaled or turned area; the edge " << edge
         << " is taken";
    logSkip(owner, what.str());
    return edge;
}

// Picks a random spot for the firefly in its area, far from where it sits along the longer side.
// It goes toward the low edge if half the area's length fits on that side, and otherwise toward
// the high edge. On the shorter side the whole extent is open. A square area counts as tall.
ActionGraph* buildFireflySlipAway(const char* runName, EffectRegistry::Arguments* arguments)
{
    const char* owner = MotionEffects::kFireflySlipAway;
    EffectArguments args(owner, arguments, "a duration and an area prefix");
    auto* firefly = args.subject<GraphicObject>();
    if (firefly == nullptr || !args.words().exactly(2))
        return nullptr;
    qor::WordListReader& words = args.words();
    const float duration = number(words, 0);
    GraphicObject* area = areaOf(owner, word(words, 1), firefly);
    if (area == nullptr)
        return nullptr;
    const float w = area->getSize().x;
    const float h = area->getSize().y;
    qor::Rect bounds;
    area->getBounds(&bounds);
    const Vector2 at = firefly->getPosition();
    // Away along the long side, at least half the area from where it sits;
    // across it anywhere. Each range with the area edge it shrinks to.
    float range[2][3] = {{bounds.left, bounds.right, bounds.right}, {bounds.top, bounds.bottom, bounds.bottom}};
    if (w > h) {
        // With an area from 100 to 500, so w = 400, a firefly at 400 gets the range 100..200, as
        // 400 - 200 = 200 lies beyond the left edge. One at 250 would reach 50, which is outside,
        // so it gets 450..500.
        if (bounds.left < at.x - w * 0.5f)
            range[0][1] = range[0][2] = at.x - w * 0.5f;
        else
            range[0][0] = at.x + w * 0.5f;
    } else {
        if (bounds.top < at.y - h * 0.5f)
            range[1][1] = range[1][2] = at.y - h * 0.5f;
        else
            range[1][0] = at.y + h * 0.5f;
    }
    // The half lengths come from the area's size but the edges from its bounds, and these differ
    // once the area is scaled. With bounds 100..500, a size of 600 and a firefly at 400, the lower
    // limit becomes 700; that range is empty, so 500 is taken.
    const float x = drawToward(owner, range[0][0], range[0][1], range[0][2]);
    const float y = drawToward(owner, range[1][0], range[1][1], range[1][2]);
    EffectBuilder b(runName, CategoryPolicy::None);
    b.moveTo(firefly, x, y, duration, qor::LINEAR);
    return b.release();
}

// ---- turns and the bar ---------------------------------------------------

std::uint32_t rotate(EffectBuilder& b, GraphicObject* object, float change, float seconds, std::uint32_t easing,
                     std::uint32_t after)
{
    const std::uint32_t node = b.addNode<qor::ActionRotate>(object, change, seconds, easing, nullptr, 0u);
    b.chain(after, node);
    return node;
}

ActionGraph* buildRotateItem(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(MotionEffects::kRotateItem, arguments, "an angle in degrees and a duration");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr || !args.words().exactly(2))
        return nullptr;
    qor::WordListReader& words = args.words();
    // The word is an absolute angle, the action takes a change. The difference is not wrapped to
    // the shorter way: going from 350 to 10 degrees turns back by 340.
    const float change = radians(number(words, 0)) - object->getRotation();
    EffectBuilder b(runName, CategoryPolicy::None);
    rotate(b, object, change, number(words, 1), qor::EASEINOUT, kRoot);
    return b.release();
}

// Plays a list of relative turns one after the other, each taking an equal share of the total
// time. The words "1 3.0 10 -20 10" give three turns of 1 second each, and as these add up to 0
// the loop returns to its starting angle. Other sums carry the object further with each round.
ActionGraph* buildRotateBy(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(MotionEffects::kRotateBy, arguments, "a loop flag, a total duration and angles");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr || !args.words().atLeast(3))
        return nullptr;
    qor::WordListReader& words = args.words();
    const bool loop = flag(words, 0, false);
    // The list has at least three words here, so there is at least one turn, and neither the
    // subtraction nor the division below can go wrong.
    const std::size_t turns = words.size() - 2;
    const float step = number(words, 1) / static_cast<float>(turns);
    EffectBuilder b(runName, CategoryPolicy::None);
    std::uint32_t first = kRoot;
    std::uint32_t last = kRoot;
    for (std::size_t k = 0; k < turns; ++k) {
        last = rotate(b, object, radians(number(words, 2 + k)), step, qor::LINEAR, last);
        // The root id doubles as the mark for "no turn yet", so only the first turn is stored as
        // the loop's target.
        if (first == kRoot)
            first = last;
    }
    if (loop) {
        // One turn is both first and last, so it has to repeat itself; a longer list links its
        // last turn back to its first.
        if (first == last)
            repeatItself(b, first);
        else
            b.loopBack(last, first);
    }
    return b.release();
}

ActionGraph* buildRotateRose(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(MotionEffects::kRotateRose, arguments, "no words");
    auto* rose = args.subject<GraphicObject>();
    if (rose == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    // About -60 degrees in radians, relative to the present angle, so each run turns the rose on
    // from where it is.
    rotate(b, rose, -1.047f, 2.0f, qor::EASEOUT, kRoot);
    return b.release();
}

ActionGraph* buildProgressBarFill(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(MotionEffects::kProgressBarFill, arguments, "from, to and a duration");
    auto* bar = dynamic_cast<qor::gui::BaseProgressBar*>(args.subject<GraphicObject>("bar != NULL"));
    // Null may mean a missing subject or one of another type. Only when the arguments themselves
    // were good is the wrong type logged here.
    if (bar == nullptr) {
        if (args.isGood())
            logSkip(MotionEffects::kProgressBarFill, "the subject is not a progress bar; nothing is built");
        return nullptr;
    }
    if (!args.words().exactly(3))
        return nullptr;
    qor::WordListReader& words = args.words();
    // Applied at once, so the fill starts from this value and not from what the bar showed before.
    bar->setValue(number(words, 0));
    EffectBuilder b(runName, CategoryPolicy::None);
    b.chain(kRoot, b.addNode<qor::ActionProgressValue>(bar, number(words, 1), number(words, 2), qor::LINEAR,
                                                       nullptr, 0u));
    return b.release();
}

// ---- wriggles ------------------------------------------------------------

// Where the random points of a wriggle come from: x in [minX, maxX] and y in
// [minY, maxY], added to `base`.
struct WriggleRanges {
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    Vector2 base;
};

// A closed loop through random points: point 1 is where the object stands,
// and the last three repeat the first three, so the curve runs from the
// start back to it with matching tangents.
std::array<Vector2, MotionEffects::kWrigglePoints> wrigglePath(const WriggleRanges& r, Vector2 start)
{
    std::array<Vector2, MotionEffects::kWrigglePoints> points;
    Random* random = Random::instance();
    for (int i = 0; i < MotionEffects::kWrigglePoints; ++i) {
        if (i == 1)
            continue;
        // Indices 18 to 20 are drawn here too and overwritten below.
        const float x = random->rangeFloat(r.minX, r.maxX);
        const float y = random->rangeFloat(r.minY, r.maxY);
        points[i] = Vector2(r.base.x + x, r.base.y + y);
    }
    points[1] = start;
    // A Catmull-Rom curve runs from the second point to the last but one and uses the outer points
    // only for direction. Here it runs from point 1 to point 19, the same place. The direction at
    // the start follows points 0 and 2, at the end points 18 and 20, and these are equal, so the
    // loop closes without a kink. The copies must come after point 1 is set.
    points[18] = points[0];
    points[19] = points[1];
    points[20] = points[2];
    return points;
}

// The offset range clipped to the area's edges; when the object stands so
// far out that nothing is left, the area's nearer edge.
void clip(const char* owner, const char* axis, float at, float lowEdge, float highEdge, float* minimum,
          float* maximum)
{
    const float low = std::max(lowEdge, at + *minimum);
    const float high = std::min(highEdge, at + *maximum);
    if (low <= high) {
        *minimum = low;
        *maximum = high;
        return;
    }
    // At 400 with offsets -50..50 and edges 80..300, the low end 350 lies above the high end 300.
    // The offset range does not end below 80, so the upper edge, 300, is taken for both ends. The
    // edge must be picked before the two values are overwritten.
    const float edge = at + *maximum < lowEdge ? lowEdge : highEdge;
    std::ostringstream what;
    what << "the object at " << axis << " = " << at << " leaves no room in its area (" << lowEdge << ".."
         << highEdge << "); it wriggles on the edge " << edge;
    logSkip(owner, what.str());
    *minimum = *maximum = edge;
}

// Where each wriggle effect keeps its numbers in the word list. The loop flag has no field, as it
// sits right after the required words, at the index given by the word count.
struct WriggleSpec {
    const char* owner;
    const char* usage;
    std::size_t words;    // without the optional loop flag
    std::size_t rangeAt;  // index of min x; npos: the whole area
    std::size_t durationAt;
    std::size_t areaAt;   // npos: no area
    bool waits;           // word 0 is a wait before the path
};

// Marks a field that an effect does not have. It is the largest index possible, so it cannot clash
// with a real position.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Sends the object round a closed random path that begins and ends where it stands. The points
// come from an offset range around the object, from such a range clipped to an area, or from a
// whole area. The path is drawn once for each build, so a looping wriggle repeats the same curve.
ActionGraph* buildWriggle(const WriggleSpec& spec, const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(spec.owner, arguments, spec.usage);
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr || !args.words().atLeast(spec.words))
        return nullptr;
    qor::WordListReader& words = args.words();
    // One extra word, the loop flag, is allowed. For the plain spot wriggle 5 or 6 words pass and
    // 7 are refused.
    if (words.size() > spec.words + 1) {
        words.exactly(spec.words + 1); // logs the long list
        return nullptr;
    }
    const Vector2 at = object->getPosition();
    WriggleRanges ranges;
    if (spec.rangeAt != kNone) {
        ranges.minX = number(words, spec.rangeAt);
        ranges.minY = number(words, spec.rangeAt + 1);
        ranges.maxX = number(words, spec.rangeAt + 2);
        ranges.maxY = number(words, spec.rangeAt + 3);
        if (!isRange(spec.owner, "x", ranges.minX, ranges.maxX) || !isRange(spec.owner, "y", ranges.minY, ranges.maxY))
            return nullptr;
        ranges.base = at;
    }
    if (spec.areaAt != kNone) {
        GraphicObject* area = areaOf(spec.owner, word(words, spec.areaAt), object);
        if (area == nullptr)
            return nullptr;
        qor::Rect bounds;
        area->getBounds(&bounds);
        // Without a range of its own the effect uses the whole area. With one, the offsets are
        // clipped to the area and become absolute, so in both cases the base has to be zero.
        if (spec.rangeAt == kNone) {
            ranges.minX = bounds.left;
            ranges.maxX = bounds.right;
            ranges.minY = bounds.top;
            ranges.maxY = bounds.bottom;
        } else {
            clip(spec.owner, "x", at.x, bounds.left, bounds.right, &ranges.minX, &ranges.maxX);
            clip(spec.owner, "y", at.y, bounds.top, bounds.bottom, &ranges.minY, &ranges.maxY);
        }
        ranges.base = Vector2(0.0f, 0.0f);
    }
    const bool loop = flag(words, spec.words, true);
    const std::array<Vector2, MotionEffects::kWrigglePoints> points = wrigglePath(ranges, at);

    EffectBuilder b(runName);
    std::uint32_t after = kRoot;
    if (spec.waits) {
        // Comes before the path only once: the loop leads back to the path and not to this wait.
        after = b.addNode<qor::ActionWait>(number(words, 0));
        b.chain(kRoot, after);
    }
    const std::uint32_t path =
        b.addNode<qor::ActionMovePath>(object, points.data(), static_cast<std::uint32_t>(points.size()),
                                       qor::CURVE_CATMULL, true, number(words, spec.durationAt), qor::LINEAR,
                                       nullptr, 0u);
    b.chain(after, path);
    if (loop)
        repeatItself(b, path);
    // After building: a wriggle running under this name stops where it is.
    b.applyPolicy(CategoryPolicy::Remove);
    return b.release();
}

constexpr WriggleSpec kSpotWriggle{MotionEffects::kSpotWriggle,
                                   "min x, min y, max x, max y, a duration and an optional loop flag", 5, 0, 4, kNone,
                                   false};
// One place further along than the plain wriggle, since word 0 is the wait: the range at 1 to 4,
// the duration at 5 and the loop flag at 6.
constexpr WriggleSpec kWaitAndSpotWriggle{
    MotionEffects::kWaitAndSpotWriggle, "a wait, min x, min y, max x, max y, a duration and an optional loop flag", 6,
    1, 5, kNone, true};
constexpr WriggleSpec kSpotWriggleInArea{
    MotionEffects::kSpotWriggleInArea,
    "min x, min y, max x, max y, a duration, an area prefix and an optional loop flag", 6, 0, 4, 5, false};
// No range of its own: word 0 is the area prefix, word 1 the duration and word 2 the loop flag.
constexpr WriggleSpec kSpotWriggleInWholeArea{MotionEffects::kSpotWriggleInWholeArea,
                                              "an area prefix, a duration and an optional loop flag", 2, kNone, 1, 0,
                                              false};

ActionGraph* buildSpotWriggle(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildWriggle(kSpotWriggle, runName, arguments);
}

ActionGraph* buildWaitAndSpotWriggle(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildWriggle(kWaitAndSpotWriggle, runName, arguments);
}

ActionGraph* buildSpotWriggleInArea(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildWriggle(kSpotWriggleInArea, runName, arguments);
}

ActionGraph* buildSpotWriggleInWholeArea(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildWriggle(kSpotWriggleInWholeArea, runName, arguments);
}

// ---- the order game ------------------------------------------------------

// A tag's pieces by state, smallest first; pieces of one state by id, so
// every run orders them alike.
std::vector<PAItem*> piecesOf(const std::string& tag)
{
    std::vector<PAItem*> pieces;
    const qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance();
    const qor::pa::TagRegistry* tags = manager != nullptr ? manager->getTagRegistry() : nullptr;
    const qor::pa::TagRegistry::ItemMap* items = tags != nullptr ? tags->findTagEntry(tag) : nullptr;
    if (items != nullptr)
        for (const auto& entry : *items)
            pieces.push_back(entry.first);
    // The id settles ties. The sort by itself does not keep equal entries in order, and
    // buildCheckOrder depends on which of several equal states comes last.
    std::sort(pieces.begin(), pieces.end(), [](const PAItem* a, const PAItem* b) {
        return a->getState() != b->getState() ? a->getState() < b->getState()
                                              : a->getIdString() < b->getIdString();
    });
    return pieces;
}

// Named by state and not by id, so pieces of equal state share one run name. A piece whose state
// changes while it wriggles can no longer be stopped under the name made from its new state.
std::string pieceRun(std::int32_t state)
{
    std::ostringstream run;
    run << MotionEffects::kPieceWriggleRun << state;
    return run.str();
}

// Shows the solution: the pieces wriggle one after the other, lowest state first. The wriggles are
// separate effects started from here, so the graph returned is empty.
ActionGraph* buildShowRightOrder(const char*, EffectRegistry::Arguments* arguments)
{
    const char* owner = MotionEffects::kShowRightOrder;
    EffectArguments args(owner, arguments, "a tag name");
    if (!args.words().exactly(1))
        return nullptr;
    const std::string tag = word(args.words(), 0);
    const std::vector<PAItem*> pieces = piecesOf(tag);
    if (pieces.empty())
        logSkip(owner, "tag \"" + tag + "\" holds no pieces; nothing wriggles");
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        GraphicObject* object = pieces[i]->getGraphicObject();
        if (object == nullptr) {
            // The waits go by the index, so a piece that is left out still takes up its second in
            // the sequence.
            logSkip(owner, "piece \"" + pieces[i]->getIdString() + "\" has no graphic object; it is left out");
            continue;
        }
        // One second apart, offsets 0..10, a 2 s loop, looping.
        std::ostringstream words;
        // The third piece, i = 2, gets "2 0 0 10 10 2 1": wait 2 s, offsets 0..10 on both axes, a
        // 2 s path, looping. The order must fit the table of the wait-and-wriggle effect above.
        words << i << " 0 0 10 10 " << 2 << " 1";
        // Held in a named string because the arguments point into it; the characters must live
        // until playEffect returns.
        const std::string text = words.str();
        EffectRegistry::Arguments wriggle{object, const_cast<char*>(text.c_str())};
        EffectRegistry::instance()->playEffect(MotionEffects::kWaitAndSpotWriggle,
                                               pieceRun(pieces[i]->getState()).c_str(), false, &wriggle, 2);
    }
    return new ActionGraph();
}

// Judges a click in the order game: the piece is right when its state equals the counter's. A
// right click ends that piece's wriggle. A wrong one ends the wriggles of the whole tag, drops the
// piece that was due and closes the round. The work happens here, so the graphs returned are
// empty.
ActionGraph* buildCheckOrder(const char*, EffectRegistry::Arguments* arguments)
{
    const char* owner = MotionEffects::kCheckOrder;
    EffectArguments args(owner, arguments, "an order counter item id and a result item id");
    auto* clicked = args.subject<GraphicObject>();
    if (clicked == nullptr)
        return nullptr;
    qor::WordListReader& words = args.words();
    PAItem* piece = EffectObjects::item(owner, clicked->getId(), true);
    PAItem* counter = EffectObjects::item(owner, word(words, 0).c_str(), true);
    PAItem* result = EffectObjects::item(owner, word(words, 1).c_str(), true);
    // Without the clicked piece or the counter there is nothing to judge.
    if (piece == nullptr || counter == nullptr)
        return new ActionGraph();
    std::vector<PAItem*> pieces;
    std::vector<std::string> tags;
    if (const qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance())
        if (const qor::pa::TagRegistry* registry = manager->getTagRegistry())
            registry->getTagsOfItem(piece, tags);
    if (!tags.empty())
        pieces = piecesOf(tags.front());
    EffectRegistry* effects = EffectRegistry::instance();

    if (piece->getState() == counter->getState()) {
        effects->stopEffectCategory(pieceRun(piece->getState()).c_str());
        // Starting from the clicked piece's own state keeps this valid when the piece has no tag
        // and the list is empty.
        std::int32_t highest = piece->getState();
        for (const PAItem* other : pieces)
            highest = std::max(highest, other->getState());
        // Only a click on the last piece changes the counter here. With states up to 5, a right
        // click on piece 5 sets it to 6, a state no piece of the tag has.
        if (piece->getState() == highest)
            counter->setState(highest + 1);
        return new ActionGraph();
    }

    PAItem* expected = nullptr;
    for (PAItem* other : pieces) {
        effects->stopEffectCategory(pieceRun(other->getState()).c_str());
        if (other->getState() == counter->getState())
            expected = other; // the last of equal states in the pieces' order
    }
    // No piece carries the counter's state, so the clicked one is dropped in its place and the
    // player still sees a piece fall.
    if (expected == nullptr)
        expected = piece;
    if (GraphicObject* object = expected->getGraphicObject()) {
        std::ostringstream words;
        // The first word is the piece's present x, so it keeps its column while it drops. The
        // stream writes six significant digits, so 1234.567 becomes 1234.57.
        words << object->getPosition().x << " 786 1.0";
        const std::string text = words.str();
        EffectRegistry::Arguments drop{object, const_cast<char*>(text.c_str())};
        effects->playEffect("EffectMoveTo", MotionEffects::kDropRun, false, &drop, 2);
    }
    // The round is over, so the counter is disabled whether or not there was a graphic object to
    // drop. The result item is optional and takes state 1 when it exists.
    counter->setEnabled(false);
    if (result != nullptr)
        result->setState(1);
    return new ActionGraph();
}

// The shape has to fit what the builder reads: the order display takes only words, the rose only
// its subject, and the others both.
constexpr GameEffectEntry kEffects[] = {
    {MotionEffects::kMoveItemToWithSpeed, &buildMoveItemToWithSpeed, EffectShape::SubjectWords},
    {MotionEffects::kMoveItemToWithTime, &buildMoveItemToWithTime, EffectShape::SubjectWords},
    {MotionEffects::kMoveRandomlyInArea, &buildMoveRandomlyInArea, EffectShape::SubjectWords},
    {MotionEffects::kFireflySlipAway, &buildFireflySlipAway, EffectShape::SubjectWords},
    {MotionEffects::kRotateItem, &buildRotateItem, EffectShape::SubjectWords},
    {MotionEffects::kRotateBy, &buildRotateBy, EffectShape::SubjectWords},
    {MotionEffects::kRotateRose, &buildRotateRose, EffectShape::Subject},
    {MotionEffects::kProgressBarFill, &buildProgressBarFill, EffectShape::SubjectWords},
    {MotionEffects::kSpotWriggle, &buildSpotWriggle, EffectShape::SubjectWords},
    {MotionEffects::kWaitAndSpotWriggle, &buildWaitAndSpotWriggle, EffectShape::SubjectWords},
    {MotionEffects::kSpotWriggleInArea, &buildSpotWriggleInArea, EffectShape::SubjectWords},
    {MotionEffects::kSpotWriggleInWholeArea, &buildSpotWriggleInWholeArea, EffectShape::SubjectWords},
    {MotionEffects::kShowRightOrder, &buildShowRightOrder, EffectShape::Words},
    {MotionEffects::kCheckOrder, &buildCheckOrder, EffectShape::SubjectWords},
};

} // namespace

std::span<const GameEffectEntry> MotionEffects::effects()
{
    return kEffects;
}
