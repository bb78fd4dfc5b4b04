/*
 * Runs a board on which the player drags points until the lines joining them no longer cross and a
 * point overlaps each slot. Loading fills the settings, and start then finds the enabled items
 * whose ids match the prefix and joins the points by their tags. Each update judges lines and
 * slots afresh and, once solved with no drag going on, disables the board's item and sets the
 * notify item's state. The mouse handlers only move the held point; the result shows at the next
 * evaluation. A refused board stays inert, and saving reads level and designed places from a
 * snapshot guarded by a mutex.
 */
#include "UntangleGameObject.h"

#include "BoardSupport.h"
#include "DragBoardInput.h"

#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "PAItem.h"
#include "Rect.h"
#include "TextureRegistry.h"
#include "WordListReader.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "UntangleGameObject";

using BoardSupport::appendText;
using BoardSupport::markForSaving;
using BoardSupport::namedItem;
using BoardSupport::setStateOnChange;
using BoardSupport::trailingNumber;

float dot(const Vector2& a, const Vector2& b)
{
    return a.x * b.x + a.y * b.y;
}

// A missing point or object gives the origin, so line building needs no null checks of its own.
Vector2 positionOf(const UntangleGameObject::Point* point)
{
    return point != nullptr && point->object != nullptr ? point->object->getPosition() : Vector2(0.0f, 0.0f);
}

Rect4 boundsOf(GraphicObject* object)
{
    Rect bounds;
    object->getBounds(&bounds);
    return {bounds.left, bounds.top, bounds.right, bounds.bottom};
}

// The array runs alpha, red, green, blue, and only its alpha is scaled by the given factor. Each
// part is clamped and cut to a whole number before shifting, so none can spill into its neighbour:
// alpha 255 at a factor of 0.5 is 127.5 and becomes 127 in the top byte.
std::uint32_t packColour(const std::int32_t argb[4], float alpha)
{
    const auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f)); };
    return (byte(static_cast<float>(argb[0]) * alpha) << 24) | (byte(static_cast<float>(argb[1])) << 16) |
           (byte(static_cast<float>(argb[2])) << 8) | byte(static_cast<float>(argb[3]));
}

// Whether v lies strictly between the two bounds, in either order.
bool strictlyBetween(float v, float a, float b)
{
    return (a < v && v < b) || (b < v && v < a);
}

} // namespace

UntangleGameObject::UntangleGameObject()
{
    BoardSupport::startFrame(this);
}

UntangleGameObject::~UntangleGameObject() = default;

void UntangleGameObject::refuse(const std::string& why)
{
    BoardSupport::refuse(&mBroken, kComponent, "untangle", getId(), mSourceFile, why);
}

// Used for the first definition and for later loads into the same board. Everything is read into
// local copies, checked, and only then moved into the members. A first load tolerates clamped
// colours and skipped places with a log entry; a board already holding a good state treats the
// same findings as faults.
void UntangleGameObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    using Need = XmlFieldReader::Need;
    using Result = XmlFieldReader::Result;
    const XmlFieldReader fields(element);
    // Read whole into copies before any of it is taken.
    BoardSupport::Bounds bounds(fields);
    // The copies start from the present values, so an optional field missing from the element
    // keeps what the board already has.
    Config config = gameConfig;
    std::int32_t levelNr = mLevelNr;
    std::map<std::int32_t, Vector2> designed = mDesigned;
    bool complete = true;
    const auto required = [&](const char* name, std::string* value) {
        // The read stands first and the old flag last, because && stops at the first false: this
        // way the remaining fields are still read after one has failed.
        complete = fields.read(name, value, Need::Required) == Result::Read && !value->empty() && complete;
    };
    required("items-prefix", &config.objectsPrefix);
    required("conn-texture-id", &config.textureName);
    required("item-to-notiffy", &config.itemToNotiffyName);
    fields.read("audio-logic-item", &config.audioLogicItemName);
    // A level within the board's bounds: the next one is counted on from it.
    bounds.read("level-nr", &levelNr, 0, BoardSupport::kMaxCount);
    std::string background;
    if (fields.read("background-id", &background) == Result::Read && !background.empty()) {
        config.backgroundId = background;
        if (!BoardSupport::hasSprite(background))
            bounds.fault("no background sprite \"" + background + "\"");
    }
    if (!complete)
        bounds.fault("its definition lacks items-prefix, conn-texture-id or item-to-notiffy");
    // What the board holds to its rules: a colour held to its range, places
    // skipped.
    std::vector<std::string> held;
    // The pointers lead into the local config, so a clamped colour reaches the board only if the
    // whole load is taken.
    for (const auto& [name, colour] : {std::pair{"correct-argb", &config.correctColor},
                                       std::pair{"wrong-argb", &config.wrongColor}}) {
        std::string text;
        if (fields.read(name, &text) == Result::Read)
            if (std::string why = readColour(name, text, colour); !why.empty())
                held.push_back(why);
    }
    // The designed places a saved game carries replace those known.
    if (std::string text; fields.read("start-positions", &text) == Result::Read)
        if (std::string why = readDesigned(text, &designed); !why.empty())
            held.push_back(why);
    // A board that holds a state takes none of it held or skipped.
    const bool holds = mTaken && !mBroken;
    if (holds)
        for (const std::string& why : held)
            bounds.fault(why);
    // Leaving here happens before any member is written, so a board in play goes on with its old
    // settings, level and places.
    if (!BoardSupport::takesWhole(bounds, holds, kComponent, "untangle board", getId(), fields.getFile()))
        return;
    Frame::load(element);
    // Set before the messages below, since both the log lines and refuse name this file.
    mSourceFile = fields.getFile();
    mTaken = true;
    gameConfig = std::move(config);
    mLevelNr = levelNr;
    mDesigned = std::move(designed);
    if (!background.empty())
        setBackgroundSprite(background.c_str());
    for (const std::string& why : held) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("An untangle board holds its data to its rules: " << why << ", board: " << getId()
                                                                       << ", file: " << mSourceFile);
    }
    // On a load that was taken in spite of faults, the board is refused only after its fields are
    // stored, so save still has the definition's values to write.
    if (!bounds.good())
        refuse(bounds.why());
    keepSnapshot();
}

// Returns an empty string when all is well, otherwise the complaint to log. Text without exactly
// four numbers leaves the colour untouched. Numbers outside the range are still used, floored and
// clamped: "300 12.7 -4 90" becomes 255, 12, 0, 90 and is reported.
std::string UntangleGameObject::readColour(const char* name, const std::string& text, Argb* colour)
{
    const std::vector<std::string> words = BoardSupport::wordsOf(text);
    std::vector<float> values(words.size(), 0.0f);
    const float most = std::numeric_limits<float>::max();
    bool numbers = words.size() == 4;
    // The limits are those of float itself, so 300 or -4 passes as a number here and is clamped
    // below instead of making the whole colour unusable.
    for (std::size_t i = 0; i < words.size() && numbers; ++i)
        numbers = BoardSupport::numberWithin(words[i], -most, most, &values[i]);
    const std::string where = std::string(", element: ") + name + ", value: \"" + text + "\"";
    if (!numbers)
        return "a colour needs four numbers; kept" + where;
    const auto outside = [](float v) { return v < 0.0f || v > 255.0f || std::floor(v) != v; };
    for (std::size_t i = 0; i < values.size(); ++i)
        (*colour)[i] = static_cast<std::int32_t>(std::clamp(std::floor(values[i]), 0.0f, 255.0f));
    if (std::any_of(values.begin(), values.end(), outside))
        return "a colour's numbers go from 0 to 255; held to that range" + where;
    return {};
}

// Reads groups of number, x and y into the map, overwriting a point already there and leaving the
// others. The text "1 10 20 2 30" has five words: point 1 is stored, the remainder counts as one
// bad group, and the returned text reports one skipped.
std::string UntangleGameObject::readDesigned(const std::string& text, std::map<std::int32_t, Vector2>* designed)
{
    const std::vector<std::string> words = BoardSupport::wordsOf(text);
    std::size_t bad = words.size() % 3 == 0 ? 0 : 1; // a triple cut short
    // This collector is local, so a bad number here is only counted as a skipped group and adds no
    // fault to the bounds of load.
    BoardSupport::Bounds bounds;
    for (std::size_t i = 0; i + 2 < words.size(); i += 3) {
        std::int32_t number = 0;
        Vector2 at;
        // The three reads are chained so that the map changes only when number, x and y are all
        // valid; a half-read group never leaves a place behind.
        if (bounds.word("start-positions", i, words[i], &number, 1, BoardSupport::kMaxCount) &&
            bounds.word("start-positions", i + 1, words[i + 1], &at.x, -BoardSupport::kMaxUnits,
                        BoardSupport::kMaxUnits) &&
            bounds.word("start-positions", i + 2, words[i + 2], &at.y, -BoardSupport::kMaxUnits,
                        BoardSupport::kMaxUnits))
            (*designed)[number] = at;
        else
            ++bad;
    }
    if (bad == 0)
        return {};
    return "start positions need a point number, x and y per point; " + std::to_string(bad) +
           " badly formed skipped, element: start-positions, value: \"" + text + "\"";
}

void UntangleGameObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    Frame::save(element);
    element->SetValue(kElementName);
    // Level and designed places are copied under the lock and written out afterwards, which keeps
    // the lock short and makes the two belong to the same moment.
    Snapshot now;
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        now = mSnapshot;
    }
    appendText(element, "items-prefix", gameConfig.objectsPrefix);
    if (!gameConfig.backgroundId.empty())
        appendText(element, "background-id", gameConfig.backgroundId);
    appendText(element, "conn-texture-id", gameConfig.textureName);
    appendText(element, "item-to-notiffy", gameConfig.itemToNotiffyName);
    appendText(element, "level-nr", std::to_string(now.levelNr));
    appendText(element, "audio-logic-item", gameConfig.audioLogicItemName);
    appendText(element, "correct-argb",
               BoardSupport::joinNumbers({std::begin(gameConfig.correctColor), std::end(gameConfig.correctColor)}));
    appendText(element, "wrong-argb",
               BoardSupport::joinNumbers({std::begin(gameConfig.wrongColor), std::end(gameConfig.wrongColor)}));
    // Written as number, x, y, separated by blanks, which is the layout readDesigned takes apart.
    // With no places known the element is left out, and a later load then keeps the places it has.
    if (!now.designed.empty()) {
        std::string text;
        for (const auto& [number, at] : now.designed) {
            if (!text.empty())
                text += ' ';
            text += std::to_string(number) + ' ' + BoardSupport::formatFloat(at.x) + ' ' +
                    BoardSupport::formatFloat(at.y);
        }
        appendText(element, "start-positions", text);
    }
}

// Main thread: what a save writes changed, so the next save pass writes the
// board.
void UntangleGameObject::keepSnapshot()
{
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        // The sizes are compared first because std::equal walks the second map by the length of
        // the first and would run past its end if that were shorter. Equal contents return early,
        // so an unchanged board is not marked for another save.
        if (mSnapshot.levelNr == mLevelNr && mSnapshot.designed.size() == mDesigned.size() &&
            std::equal(mDesigned.begin(), mDesigned.end(), mSnapshot.designed.begin(),
                       [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }))
            return;
        mSnapshot.levelNr = mLevelNr;
        mSnapshot.designed = mDesigned;
    }
    // Called after the inner block has released the mutex, so marking the board never runs with
    // the snapshot locked.
    markChanged();
}

qor::pa::PAItem* UntangleGameObject::ownItem() const
{
    return qor::pa::PAItem::fromObject(this);
}

// The finished state has no flag of its own: finish disables the board's item, and that is what is
// asked here. A board without an item counts as unfinished.
bool UntangleGameObject::isFinished() const
{
    const qor::pa::PAItem* own = ownItem();
    return own != nullptr && !own->isEnabled();
}

// The one place where a drag ends, whether by release, reset, skip, win, restart or leaving the
// limits. Without a drag it returns early, so the audio item's state is not set to 0 for nothing.
void UntangleGameObject::endDrag()
{
    if (!mDragging && mHeldPoint == nullptr)
        return;
    mDragging = false;
    mHeldPoint = nullptr;
    setAudioState(0);
}

// Builds the board from the scene's items, at first use or again on the reload action. A refused
// board returns before building, so a reload does not revive it.
void UntangleGameObject::start()
{
    // The held point is about to go: the drag ends with it.
    endDrag();
    if (mBroken)
        return;
    // Set before build, so a failed build is not tried again on every update and render.
    mInitialized = true;
    if (!build()) {
        // A failed build may have collected some points already. The connections go first because
        // they hold plain pointers to the points owned by mPoints.
        mConnections.clear();
        mPoints.clear();
        mSlots.clear();
        return;
    }
    evaluate();
    keepSnapshot();
}

// Looks everything up that play needs; false (logged, the board inert) when
// something is missing.
bool UntangleGameObject::build()
{
    mConnections.clear();
    mPoints.clear();
    mSlots.clear();
    mTexture = findTexture(gameConfig.textureName.c_str());
    if (mTexture == nullptr) {
        refuse("no connection texture, conn-texture-id: \"" + gameConfig.textureName + "\"");
        return false;
    }
    if (ownItem() == nullptr) {
        refuse("the board is no adventure item's object");
        return false;
    }
    std::string missing;
    // finish uses the notify item without a null check, so a failed lookup has to end the build
    // here. The audio item may be absent, which setAudioState allows for.
    mNotifyItem = namedItem("notify item", "item-to-notiffy", gameConfig.itemToNotiffyName, false, &missing);
    mAudioLogicItem = namedItem("audio logic item", "audio-logic-item", gameConfig.audioLogicItemName, true, &missing);
    if (!missing.empty()) {
        refuse(missing);
        return false;
    }

    // The patterns are searched anywhere in an item's id. With the prefix "net", the id
    // "room_net_point_3" is a point and "net_slot_1" a slot.
    const std::string pointPattern = gameConfig.objectsPrefix + "_point_";
    const std::string slotPattern = gameConfig.objectsPrefix + "_slot_";
    for (qor::pa::PAItem* item : BoardSupport::allItems()) {
        if (!item->isEnabled())
            continue;
        const std::string& id = item->getIdString();
        const bool point = id.find(pointPattern) != std::string::npos;
        const bool slot = id.find(slotPattern) != std::string::npos;
        if (!point && !slot)
            continue;
        GraphicObject* object = item->getGraphicObject();
        if (object == nullptr) {
            refuse("no graphic object for the item \"" + id + "\"");
            return false;
        }
        if (!object->isVisible())
            item->setVisible(true);
        if (slot)
            mSlots.push_back(item);
        if (!point)
            continue;
        markForSaving(item);
        auto p = std::make_unique<Point>();
        p->object = object;
        p->item = item;
        // The number comes from the graphic object's id, not from the item's id that matched the
        // pattern.
        p->number = trailingNumber(object->getId());
        if (p->number <= 0 || p->number > BoardSupport::kMaxCount) {
            refuse("the point item \"" + id + "\" needs an object id ending in \"_\" and a number of 1 to " +
                   std::to_string(BoardSupport::kMaxCount));
            return false;
        }
        // Numbers must be unique because tags refer to points by number and mDesigned stores
        // places under it; a duplicate would make both ambiguous.
        if (std::any_of(mPoints.begin(), mPoints.end(), [&](const auto& q) { return q->number == p->number; })) {
            refuse("two point items have the number " + std::to_string(p->number));
            return false;
        }
        // The first start keeps where the scene placed the point; later ones
        // (a reload, a restored game) go on knowing it.
        mDesigned.try_emplace(p->number, object->getPosition());
        mPoints.push_back(std::move(p));
    }
    // The order matters in two places: where points overlap, a press picks the one with the lowest
    // number, and the movement limits below use the size of the one with the highest.
    std::sort(mPoints.begin(), mPoints.end(), [](const auto& a, const auto& b) { return a->number < b->number; });

    for (const auto& p : mPoints) {
        // A tag such as "point_4" joins this point to point 4. Tags naming an unknown number or
        // the point itself are passed over. It is enough for one of the two to carry the tag; if
        // both do, addConnection drops the second.
        for (const std::string& name : BoardSupport::tagsOf(p->item)) {
            if (name.find("point_") == std::string::npos)
                continue;
            const std::int32_t number = trailingNumber(name);
            const auto q = std::find_if(mPoints.begin(), mPoints.end(),
                                        [number](const auto& other) { return other->number == number; });
            if (q == mPoints.end() || q->get() == p.get())
                continue;
            if (!(*q)->object->isVisible())
                (*q)->item->setVisible(true);
            addConnection(p.get(), q->get());
        }
    }
    // Nothing to untangle and nothing to cover would be won at once.
    if (mPoints.empty() || (mConnections.empty() && mSlots.empty())) {
        refuse("no enabled point items named \"" + pointPattern + "N\" joined by \"point_N\" tags, and no slot items "
               "named \"" + slotPattern + "N\"");
        return false;
    }

    const Vector2 at = getPosition();
    const Vector2 size = getSize();
    const Vector2 last = mPoints.back()->object->getSize();
    // The limits hold for a point's position, taking positions as centres, so they are drawn in by
    // half a point's size. A board at x 400, 600 wide, with a point 40 wide gives 400 + 280 = 680
    // and 400 - 280 = 120.
    mMaxX = static_cast<std::int32_t>(at.x + (size.x - last.x) * 0.5f);
    mMinX = static_cast<std::int32_t>(at.x - (size.x - last.x) * 0.5f);
    mMaxY = static_cast<std::int32_t>(at.y + (size.y - last.y) * 0.5f);
    mMinY = static_cast<std::int32_t>(at.y - (size.y - last.y) * 0.5f);
    return true;
}

// A connection has no direction: a pair already joined is recognised either way round and not
// added again. A double would lie exactly on the first and could never be untangled.
void UntangleGameObject::addConnection(Point* p, Point* q)
{
    if (p == nullptr || q == nullptr)
        return;
    for (const auto& c : mConnections)
        if ((c->point1 == p && c->point2 == q) || (c->point1 == q && c->point2 == p))
            return;
    auto connection = std::make_unique<Connection>();
    connection->point1 = p;
    connection->point2 = q;
    mConnections.push_back(std::move(connection));
}

bool UntangleGameObject::crosses(const Connection& a, const Connection& b) const
{
    // Compared by address, so this tells whether the two connections share a point, not whether
    // two points lie at the same place. The order must match the pairs in the Line overload.
    const bool distinct[4] = {b.point1 != a.point1, b.point1 != a.point2, b.point2 != a.point1,
                              b.point2 != a.point2};
    return crosses(lineOf(positionOf(a.point1), positionOf(a.point2)),
                   lineOf(positionOf(b.point1), positionOf(b.point2)), distinct);
}

bool UntangleGameObject::crosses(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2,
                                 const bool distinct[4])
{
    return crosses(lineOf(a1, a2), lineOf(b1, b2), distinct);
}

// Stores the line with a normal at right angles to it and an offset, so that dot(normal, p) +
// offset is the signed distance of p from the line. From (0,0) to (10,0) the normal is (0,1) and
// the offset 0, so (5,-5) lies at -5.
UntangleGameObject::Line UntangleGameObject::lineOf(const Vector2& from, const Vector2& to)
{
    Line line{from, to, Vector2(-(to.y - from.y), to.x - from.x), 0.0f};
    line.normal.normalize();
    line.offset = -dot(line.normal, from);
    return line;
}

// Decides in stages: different points on the same spot, lines lying along each other, then the
// plain crossing. The exact tests for level and upright lines come before the one with tolerances.
bool UntangleGameObject::crosses(const Line& a, const Line& b, const bool distinct[4])
{
    const Vector2& a1 = a.from;
    const Vector2& a2 = a.to;
    const Vector2& b1 = b.from;
    const Vector2& b2 = b.to;
    const Vector2* pairs[4][2] = {{&b1, &a1}, {&b1, &a2}, {&b2, &a1}, {&b2, &a2}};
    // Two different points stacked on one spot count as a crossing, so a tangle can't be hidden by
    // piling points up. Ends that are the same point are left out by distinct, as they coincide by
    // nature.
    for (int i = 0; i < 4; ++i)
        if (distinct[i] && *pairs[i][0] == *pairs[i][1])
            return true;

    const Vector2& nA = a.normal;
    const Vector2& nB = b.normal;
    const float s1 = dot(nA, b1) + a.offset;
    const float s2 = dot(nA, b2) + a.offset;

    // On one horizontal line: crossing unless one lies wholly beside the other.
    if (nA.x * nA.x == nB.x * nB.x && b1.y == b2.y && b2.y == a1.y && a1.y == a2.y) {
        const bool left = b1.x < a1.x && b1.x < a2.x && b2.x < a1.x && b2.x < a2.x;
        const bool right = b1.x > a1.x && b1.x > a2.x && b2.x > a1.x && b2.x > a2.x;
        if (!left && !right)
            return true;
    }
    // The same for one vertical line. With a from y 0 to 10 and b from 5 to 15, b is neither
    // wholly above nor wholly below, so they cross. The comparison is exact; a slightly slanted
    // pair goes on to the tests below.
    if (nA.y * nA.y == nB.y * nB.y && b1.x == b2.x && b2.x == a1.x && a1.x == a2.x) {
        const bool above = b1.y < a1.y && b1.y < a2.y && b2.y < a1.y && b2.y < a2.y;
        const bool below = b1.y > a1.y && b1.y > a2.y && b2.y > a1.y && b2.y > a2.y;
        if (!above && !below)
            return true;
    }
    const float s = s1 * s2;
    // For slanted lines along each other: s near 0 puts an end of b on a's line, and the cross
    // product of the unit normals, the sine of their angle, allows about half a degree. With a
    // from (2,2) to (8,8) and b from (0,0) to (5,5), s is 0 and a's x of 2 lies between 0 and 5,
    // so they cross.
    if (-0.001f < s && s < 0.001f && std::fabs(nA.y * nB.x - nB.y * nA.x) <= 0.008f &&
        (strictlyBetween(a1.x, b1.x, b2.x) || strictlyBetween(a2.x, b1.x, b2.x)))
        return true;
    const float t1 = dot(nB, a1) + b.offset;
    const float t2 = dot(nB, a2) + b.offset;
    // Each line's ends must lie on opposite sides of the other, which makes both products
    // negative. For a from (0,0) to (10,0) and b from (5,-5) to (5,5), both are -25. Connections
    // meeting in a shared point give a product near 0, and the margin of -0.1 keeps these from
    // counting as crossed.
    return s < -0.1f && t1 * t2 < -0.1f;
}

// The lines and the points' bounds are worked out once; every pair of
// connections and every slot then reads them.
void UntangleGameObject::evaluate()
{
    // mLines is filled in step with mConnections, so one index serves both. All connections must
    // be set to correct before the pair loop, which only ever clears the flag.
    mLines.clear();
    for (const auto& c : mConnections) {
        c->correct = true;
        mLines.push_back(lineOf(positionOf(c->point1), positionOf(c->point2)));
    }
    // Starting j after i tests each pair once and no connection against itself: 10 connections
    // need 45 tests. A crossing marks both partners as wrong.
    for (std::size_t i = 0; i < mConnections.size(); ++i)
        for (std::size_t j = i + 1; j < mConnections.size(); ++j) {
            const Connection& a = *mConnections[j];
            const Connection& b = *mConnections[i];
            const bool distinct[4] = {b.point1 != a.point1, b.point1 != a.point2, b.point2 != a.point1,
                                      b.point2 != a.point2};
            if (crosses(mLines[j], mLines[i], distinct)) {
                mConnections[i]->correct = false;
                mConnections[j]->correct = false;
            }
        }
    for (const auto& p : mPoints)
        setStateOnChange(p->item, 1);
    mPointBounds.clear();
    // The points' bounds serve the slots alone, so a board without slots skips them.
    if (!mSlots.empty())
        for (const auto& p : mPoints)
            mPointBounds.push_back(boundsOf(p->object));
    for (qor::pa::PAItem* slot : mSlots) {
        GraphicObject* slotObject = slot->getGraphicObject();
        bool covered = false;
        if (slotObject != nullptr) {
            const Rect4 slotBounds = boundsOf(slotObject);
            covered = std::any_of(mPointBounds.begin(), mPointBounds.end(),
                                  [&](const Rect4& bounds) { return rectanglesOverlap(bounds, slotBounds); });
        }
        setStateOnChange(slot, covered ? 1 : 0);
    }
}

// Reads the flags and slot states left by evaluate, so evaluate has to run first. While a drag
// lasts the answer is no, so passing through a solved position does not win; the point has to be
// let go.
bool UntangleGameObject::isSolved() const
{
    if (mDragging)
        return false;
    for (const auto& c : mConnections)
        if (!c->correct)
            return false;
    for (const qor::pa::PAItem* slot : mSlots)
        if (slot->getState() != 1)
            return false;
    return true;
}

void UntangleGameObject::update(float seconds)
{
    Frame::update(seconds);
    if (!isEnabled())
        return;
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    // Judged on every update, since reset and the mouse handlers move points without evaluating
    // anything themselves.
    evaluate();
    if (isSolved())
        finish();
}

void UntangleGameObject::render(float x, float y)
{
    Frame::render(x, y);
    if (!isVisible())
        return;
    // Whichever of update and render comes first starts the board, so a visible but disabled one,
    // which update leaves alone, still shows its lines.
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    // The top byte of the board's own colour fades the lines along with the board: 128 gives about
    // 0.5.
    const float alpha = static_cast<float>(getColor() >> 24) / 255.0f;
    mStrips.clear();
    for (const auto& connection : mConnections)
        drawConnection(*connection, alpha);
    BoardSupport::drawStrips(*this, mTexture, mStrips, x, y);
}

// One strip on the line, in the right colour above the wrong ones.
void UntangleGameObject::drawConnection(const Connection& connection, float alpha)
{
    const std::uint32_t colour =
        packColour(connection.correct ? gameConfig.correctColor : gameConfig.wrongColor, alpha);
    mStrips.push_back({positionOf(connection.point1), positionOf(connection.point2), 0.0f,
                       connection.correct ? 0.5f : 0.4f, colour});
}

void UntangleGameObject::subscribeInput()
{
    DragBoardInput::subscribe(*this);
}

void UntangleGameObject::unsubscribeInput()
{
    DragBoardInput::unsubscribe(*this);
}

// Picking up a point does not change the return value, which comes from Frame. Only button 0
// starts a drag, and the inner loop stops at the first point hit, so one point at most is held.
bool UntangleGameObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (event == nullptr)
        return false;
    const bool taken = Frame::onMouseButtonPress(event);
    if (!isEnabled() || !mInitialized || mBroken)
        return false;
    if (event->mButton != 0)
        return taken;
    const float ex = event->mPosition.x;
    const float ey = event->mPosition.y;
    // Only over the board: a point item lying outside it is not picked.
    Rect area;
    getBounds(&area);
    if (ex < area.left || ex > area.right || ey < area.top || ey > area.bottom)
        return taken;
    if (!mDragging)
        for (const auto& point : mPoints)
            if (point->object->hitTest(ex, ey)) {
                mDragging = true;
                mHeldPoint = point.get();
                setAudioState(1);
                break;
            }
    // Moves are measured from here, so the point shifts by the pointer's travel and does not jump
    // to centre itself under the pointer.
    mLastPointer = event->mPosition;
    return taken;
}

bool UntangleGameObject::onMouseMove(const MouseMoveEvent* event)
{
    if (event == nullptr)
        return false;
    const bool taken = Frame::onMouseMove(event);
    if (!isEnabled())
        return false;
    if (!mDragging || mHeldPoint == nullptr)
        return taken;
    // Only the step since the last accepted move is added, which preserves the distance between
    // the pointer and the point's centre.
    const Vector2 d = event->mPosition - mLastPointer;
    GraphicObject* object = mHeldPoint->object;
    const Vector2 moved = object->getPosition() + d;
    // The limits are tested on coordinates cut to whole numbers, while the full value is stored.
    // With an upper limit of 680, a position of 680.9 is still accepted, and 681 ends the drag.
    const auto nx = static_cast<std::int32_t>(moved.x);
    const auto ny = static_cast<std::int32_t>(moved.y);
    if (mMinX <= nx && nx <= mMaxX && mMinY <= ny && ny <= mMaxY) {
        object->setPosition(moved);
        mLastPointer = event->mPosition;
    } else {
        endDrag(); // the point stays inside, where it was
    }
    return taken;
}

bool UntangleGameObject::onMouseButtonRelease(const MouseButtonReleaseEvent* event)
{
    if (event == nullptr)
        return false;
    const bool taken = Frame::onMouseButtonRelease(event);
    if (!isEnabled())
        return false;
    // Released anywhere: a drag that left the board must not stay held.
    if (event->mButton == 0)
        endDrag();
    return taken;
}

void UntangleGameObject::setAudioState(std::int32_t state)
{
    if (mAudioLogicItem != nullptr)
        mAudioLogicItem->setState(state);
}

// Puts the points back where mDesigned has them and leaves level and notify item alone. The lines'
// colours follow at the next evaluation.
void UntangleGameObject::reset()
{
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    endDrag();
    for (const auto& point : mPoints)
        if (const auto designed = mDesigned.find(point->number); designed != mDesigned.end())
            point->object->setPosition(designed->second);
}

// Wins the level without looking at lines or slots, with the same effects as a solved board.
void UntangleGameObject::skip()
{
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    endDrag();
    finish();
}

// A level out of range is logged and the old one kept. Only the number changes; the points stay as
// they are.
void UntangleGameObject::setLevelNr(std::int32_t level)
{
    // The next level is counted on from it.
    if (level < 0 || level > BoardSupport::kMaxCount) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("An untangle level goes from 0 to " << BoardSupport::kMaxCount << ", kept " << mLevelNr
                                                          << ", board: " << getId() << ", level: " << level);
        return;
    }
    mLevelNr = level;
    keepSnapshot();
}

// The level is won: told once, the board's item disabled and given the next
// level, the notify item the level won.
void UntangleGameObject::finish()
{
    qor::pa::PAItem* own = ownItem();
    // Disabling the item below makes this check stop any further call, so a level is not counted
    // twice even if update or skip comes here again.
    if (own == nullptr || !own->isEnabled())
        return;
    endDrag();
    own->setEnabled(false);
    // Winning level 3 sets the notify item to 3, and both the board's level and its own item's
    // state to 4.
    const std::int32_t won = mLevelNr;
    mNotifyItem->setState(won); // setState marks the items for saving
    mLevelNr = won + 1;
    own->setState(mLevelNr);
    keepSnapshot();
}

namespace {

UntangleGameObject* boardOf(const char* owner, const std::string& id)
{
    return BoardSupport::requireBoard<UntangleGameObject>(owner, id, "an untangle board's item");
}

UntangleGameObject* boardOf(const char* owner, const char* parameter)
{
    return BoardSupport::requireBoardNamedBy<UntangleGameObject>(owner, parameter, "an untangle board's item");
}

void actionReset(const char* parameter)
{
    if (UntangleGameObject* board = boardOf("ActionResetUntangleGame", parameter))
        board->reset();
}

void actionSkip(const char* parameter)
{
    if (UntangleGameObject* board = boardOf("ActionSkipUntangleGame", parameter))
        board->skip();
}

void actionReload(const char* parameter)
{
    if (UntangleGameObject* board = boardOf("ActionReloadUntangleGame", parameter))
        board->start();
}

// Takes exactly two words, the id of the board's item and the level; any other count does nothing.
void actionSetNumber(const char* parameter)
{
    constexpr const char* kOwner = "ActionSetUntangleNr";
    qor::WordListReader words(kOwner, CallbackLookup::text(parameter), "an untangle board's item id and a level");
    if (!words.exactly(2))
        return;
    std::int32_t level = 1;
    // A level that can't be read becomes 1, whatever the failed read may have left in the
    // variable.
    if (!words.read(1, &level))
        level = 1;
    if (UntangleGameObject* board = boardOf(kOwner, words.getWords()[0]))
        board->setLevelNr(level);
}

} // namespace

std::span<const GameCallbackEntry> UntangleGameObject::callbacks()
{
    // The table is static, so the returned span stays valid after the call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionResetUntangleGame", &actionReset},
        {"ActionReloadUntangleGame", &actionReload},
        {"ActionSkipUntangleGame", &actionSkip},
        {"ActionSetUntangleNr", &actionSetNumber},
    };
    return kAll;
}

} // namespace qor::gui
