#include "UntangleGameObject.h"

#include "BoardSupport.h"
#include "DragBoardInput.h"

#include "Geometry.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "PAItem.h"
#include "Platform.h"
#include "Rect.h"
#include "RenderQuad.h"
#include "Texture.h"
#include "TextureRegistry.h"
#include "WordListReader.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "UntangleGameObject";

using BoardSupport::appendText;
using BoardSupport::findItem;
using BoardSupport::markForSaving;
using BoardSupport::namedItem;
using BoardSupport::setStateOnChange;
using BoardSupport::trailingNumber;

float dot(const Vector2& a, const Vector2& b)
{
    return a.x * b.x + a.y * b.y;
}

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
    setCropContent(false);
}

UntangleGameObject::~UntangleGameObject() = default;

void UntangleGameObject::refuse(const std::string& why)
{
    BoardSupport::refuse(&mBroken, kComponent, "untangle", getId(), mSourceFile, why);
}

void UntangleGameObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::load(element);
    using Need = XmlFieldReader::Need;
    using Result = XmlFieldReader::Result;
    const XmlFieldReader fields(element);
    mSourceFile = fields.getFile();
    bool complete = true;
    const auto required = [&](const char* name, std::string* value) {
        complete = fields.read(name, value, Need::Required) == Result::Read && !value->empty() && complete;
    };
    required("items-prefix", &gameConfig.objectsPrefix);
    required("conn-texture-id", &gameConfig.textureName);
    required("item-to-notiffy", &gameConfig.itemToNotiffyName);
    fields.read("audio-logic-item", &gameConfig.audioLogicItemName);
    fields.read("level-nr", &mLevelNr);
    if (fields.read("background-id", &gameConfig.backgroundId) == Result::Read && !gameConfig.backgroundId.empty()) {
        setBackgroundSprite(gameConfig.backgroundId.c_str());
        if (getBackgroundSprite() == nullptr)
            refuse("no background sprite \"" + gameConfig.backgroundId + "\"");
    }
    if (!complete)
        refuse("its definition lacks items-prefix, conn-texture-id or item-to-notiffy");
    for (const auto& [name, colour] : {std::pair{"correct-argb", &gameConfig.correctColor},
                                       std::pair{"wrong-argb", &gameConfig.wrongColor}}) {
        std::string text;
        if (fields.read(name, &text) != Result::Read)
            continue;
        std::vector<std::int32_t> values;
        if (!BoardSupport::readNumbers(kComponent, text.c_str(), "alpha, red, green and blue, 0 to 255", &values) ||
            values.size() != 4) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR("An untangle colour needs four numbers, element: " << name << ", value: \"" << text
                                                                             << "\", board: " << getId()
                                                                             << ", file: " << mSourceFile);
            continue;
        }
        std::copy(values.begin(), values.end(), *colour);
    }

    // The designed places a saved game carries replace those known.
    if (const TiXmlElement* starts = element->FirstChildElement("start-positions")) {
        const char* text = starts->GetText();
        std::map<std::int32_t, Vector2> designed;
        qor::WordListReader words(kComponent, text != nullptr ? text : "", "point numbers each with x and y");
        if (words.size() % 3 != 0) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR("Untangle start positions need a number, x and y per point, element: start-positions"
                          << ", board: " << getId() << ", file: " << mSourceFile);
        } else {
            for (std::size_t i = 0; i + 2 < words.size(); i += 3) {
                std::int32_t number = 0;
                Vector2 at;
                if (words.read(i, &number) && words.read(i + 1, &at.x) && words.read(i + 2, &at.y))
                    designed[number] = at;
            }
            mDesigned = std::move(designed);
            for (const auto& point : mPoints) {
                const auto found = mDesigned.find(point->number);
                if (found != mDesigned.end())
                    point->startPosition = found->second;
            }
        }
    }
    keepSnapshot();
}

void UntangleGameObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    element->SetValue(kElementName);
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
        if (mSnapshot.levelNr == mLevelNr && mSnapshot.designed.size() == mDesigned.size() &&
            std::equal(mDesigned.begin(), mDesigned.end(), mSnapshot.designed.begin(),
                       [](const auto& a, const auto& b) {
                           return a.first == b.first && a.second.x == b.second.x && a.second.y == b.second.y;
                       }))
            return;
        mSnapshot.levelNr = mLevelNr;
        mSnapshot.designed = mDesigned;
    }
    markChanged();
}

qor::pa::PAItem* UntangleGameObject::ownItem() const
{
    return qor::pa::PAItem::fromObject(this);
}

void UntangleGameObject::endDrag()
{
    if (!mDragging && mHeldPoint == nullptr)
        return;
    mDragging = false;
    mHeldPoint = nullptr;
    setAudioState(0);
}

void UntangleGameObject::start()
{
    // The held point is about to go: the drag ends with it.
    endDrag();
    if (mBroken)
        return;
    mInitialized = true;
    mFinished = false;
    if (!build()) {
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
    if (findTexture(gameConfig.textureName.c_str()) == nullptr) {
        refuse("no connection texture, conn-texture-id: \"" + gameConfig.textureName + "\"");
        return false;
    }
    if (ownItem() == nullptr) {
        refuse("the board is no adventure item's object");
        return false;
    }
    std::string missing;
    mNotifyItem = namedItem("notify item", "item-to-notiffy", gameConfig.itemToNotiffyName, false, &missing);
    mAudioLogicItem = namedItem("audio logic item", "audio-logic-item", gameConfig.audioLogicItemName, true, &missing);
    if (!missing.empty()) {
        refuse(missing);
        return false;
    }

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
        p->number = trailingNumber(object->getId());
        if (p->number <= 0) {
            refuse("the point item \"" + id + "\" needs an object id ending in \"_\" and a number above 0");
            return false;
        }
        if (std::any_of(mPoints.begin(), mPoints.end(), [&](const auto& q) { return q->number == p->number; })) {
            refuse("two point items have the number " + std::to_string(p->number));
            return false;
        }
        // The first start keeps where the scene placed the point; later ones
        // (a reload, a restored game) go on knowing it.
        const auto designed = mDesigned.try_emplace(p->number, object->getPosition()).first;
        p->startPosition = designed->second;
        mPoints.push_back(std::move(p));
    }
    std::sort(mPoints.begin(), mPoints.end(), [](const auto& a, const auto& b) { return a->number < b->number; });

    for (const auto& p : mPoints) {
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
    mMaxX = static_cast<std::int32_t>(at.x + (size.x - last.x) * 0.5f);
    mMinX = static_cast<std::int32_t>(at.x - (size.x - last.x) * 0.5f);
    mMaxY = static_cast<std::int32_t>(at.y + (size.y - last.y) * 0.5f);
    mMinY = static_cast<std::int32_t>(at.y - (size.y - last.y) * 0.5f);
    return true;
}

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
    const bool distinct[4] = {b.point1 != a.point1, b.point1 != a.point2, b.point2 != a.point1,
                              b.point2 != a.point2};
    return crosses(positionOf(a.point1), positionOf(a.point2), positionOf(b.point1), positionOf(b.point2), distinct);
}

bool UntangleGameObject::crosses(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2,
                                 const bool distinct[4])
{
    const Vector2* pairs[4][2] = {{&b1, &a1}, {&b1, &a2}, {&b2, &a1}, {&b2, &a2}};
    for (int i = 0; i < 4; ++i)
        if (distinct[i] && pairs[i][0]->x == pairs[i][1]->x && pairs[i][0]->y == pairs[i][1]->y)
            return true;

    Vector2 nA(-(a2.y - a1.y), a2.x - a1.x);
    nA.normalize();
    const float cA = -dot(nA, a1);
    const float s1 = dot(nA, b1) + cA;
    const float s2 = dot(nA, b2) + cA;
    Vector2 nB(-(b2.y - b1.y), b2.x - b1.x);
    nB.normalize();
    const float cB = -dot(nB, b1);

    // On one horizontal line: crossing unless one lies wholly beside the other.
    if (nA.x * nA.x == nB.x * nB.x && b1.y == b2.y && b2.y == a1.y && a1.y == a2.y) {
        const bool left = b1.x < a1.x && b1.x < a2.x && b2.x < a1.x && b2.x < a2.x;
        const bool right = b1.x > a1.x && b1.x > a2.x && b2.x > a1.x && b2.x > a2.x;
        if (!left && !right)
            return true;
    }
    if (nA.y * nA.y == nB.y * nB.y && b1.x == b2.x && b2.x == a1.x && a1.x == a2.x) {
        const bool above = b1.y < a1.y && b1.y < a2.y && b2.y < a1.y && b2.y < a2.y;
        const bool below = b1.y > a1.y && b1.y > a2.y && b2.y > a1.y && b2.y > a2.y;
        if (!above && !below)
            return true;
    }
    const float s = s1 * s2;
    if (-0.001f < s && s < 0.001f && std::fabs(nA.y * nB.x - nB.y * nA.x) <= 0.008f &&
        (strictlyBetween(a1.x, b1.x, b2.x) || strictlyBetween(a2.x, b1.x, b2.x)))
        return true;
    const float t1 = dot(nB, a1) + cB;
    const float t2 = dot(nB, a2) + cB;
    return s < -0.1f && t1 * t2 < -0.1f;
}

void UntangleGameObject::evaluate()
{
    for (const auto& c : mConnections)
        c->correct = true;
    for (std::size_t i = 0; i < mConnections.size(); ++i)
        for (std::size_t j = i + 1; j < mConnections.size(); ++j)
            if (crosses(*mConnections[j], *mConnections[i])) {
                mConnections[i]->correct = false;
                mConnections[j]->correct = false;
            }
    for (const auto& p : mPoints)
        setStateOnChange(p->item, 1);
    for (qor::pa::PAItem* slot : mSlots) {
        GraphicObject* slotObject = slot->getGraphicObject();
        bool covered = false;
        if (slotObject != nullptr) {
            const Rect4 slotBounds = boundsOf(slotObject);
            for (const auto& p : mPoints)
                if (rectanglesOverlap(boundsOf(p->object), slotBounds)) {
                    covered = true;
                    break;
                }
        }
        setStateOnChange(slot, covered ? 1 : 0);
    }
}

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
    if (mBroken || mFinished)
        return;
    evaluate();
    if (isSolved())
        finish();
}

void UntangleGameObject::render(float x, float y)
{
    Frame::render(x, y);
    if (!isVisible())
        return;
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    mAlpha = static_cast<float>(getColor() >> 24) / 255.0f;
    for (const auto& connection : mConnections)
        drawConnection(*connection, x, y);
}

void UntangleGameObject::drawConnection(const Connection& connection, float x, float y)
{
    Texture* texture = findTexture(gameConfig.textureName.c_str());
    if (texture == nullptr)
        return;
    PlatformHolder holder;
    Platform* platform = acquirePlatform(&holder);
    if (platform == nullptr)
        return;
    TextureHandle handle = texture->getHandle();
    if (handle == 0)
        handle = texture->createHandle();
    std::int32_t height = platform->textureHeight(handle, true);
    height -= height % 2;
    const float width = static_cast<float>(std::max(1, platform->textureWidth(handle, true)));

    const Vector2 p1 = positionOf(connection.point1);
    const Vector2 p2 = positionOf(connection.point2);
    const Vector2 d = p2 - p1;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    Vector2 u = d;
    u.normalize();
    const Vector2 p(-u.y, u.x); // a quarter turn
    const Vector2 h = p * (static_cast<float>(height) * 0.5f);
    const Vector2 corners[4] = {p1 - h, p1 + h, p2 + h, p2 - h};
    const float us[4] = {0.0f, 0.0f, length / width, length / width};
    const float vs[4] = {1.0f, 0.0f, 0.0f, 1.0f};

    RenderQuad quad;
    quad.texture = handle;
    quad.state.sourceBlend = getSourceBlendFactor();
    quad.state.destinationBlend = getDestinationBlendFactor();
    quad.state.textureOp = getTextureEnvOperation();
    quad.state.filter = getFilteringMode();
    quad.state.zWrite = getZWrite();
    quad.addressU = 1;
    quad.addressV = 1;
    const std::uint32_t colour =
        packColour(connection.correct ? gameConfig.correctColor : gameConfig.wrongColor, mAlpha);
    for (int i = 0; i < 4; ++i) {
        quad.vertices[i].x = corners[i].x + x;
        quad.vertices[i].y = corners[i].y + y;
        quad.vertices[i].z = connection.correct ? 0.5f : 0.4f;
        quad.vertices[i].colour = colour;
        quad.vertices[i].u = us[i];
        quad.vertices[i].v = vs[i];
    }
    platform->drawQuad(&quad, true);
    platform->releaseReference();
}

void UntangleGameObject::subscribeInput()
{
    DragBoardInput::subscribe(*this);
}

void UntangleGameObject::unsubscribeInput()
{
    DragBoardInput::unsubscribe(*this);
}

bool UntangleGameObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (event == nullptr)
        return false;
    const bool taken = Frame::onMouseButtonPress(event);
    if (!isEnabled() || !mInitialized || mBroken || mFinished)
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
    const Vector2 d = event->mPosition - mLastPointer;
    GraphicObject* object = mHeldPoint->object;
    const Vector2 moved = object->getPosition() + d;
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

void UntangleGameObject::reset()
{
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    endDrag();
    for (const auto& point : mPoints)
        point->object->setPosition(point->startPosition);
}

void UntangleGameObject::skip()
{
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    endDrag();
    finish();
}

void UntangleGameObject::setLevelNr(std::int32_t level)
{
    mLevelNr = level;
    keepSnapshot();
}

// The level is won: told once, the board's item disabled and given the next
// level, the notify item the level won.
void UntangleGameObject::finish()
{
    qor::pa::PAItem* own = ownItem();
    if (mFinished || own == nullptr || !own->isEnabled())
        return;
    mFinished = true;
    endDrag();
    own->setEnabled(false);
    const std::int32_t won = mLevelNr;
    mNotifyItem->setState(won);
    markForSaving(mNotifyItem);
    mLevelNr = won + 1;
    own->setState(mLevelNr);
    markForSaving(own);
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

void actionSetNumber(const char* parameter)
{
    constexpr const char* kOwner = "ActionSetUntangleNr";
    qor::WordListReader words(kOwner, CallbackLookup::text(parameter), "an untangle board's item id and a level");
    if (!words.exactly(2))
        return;
    std::int32_t level = 1;
    if (!words.read(1, &level))
        level = 1;
    if (UntangleGameObject* board = boardOf(kOwner, words.getWords()[0]))
        board->setLevelNr(level);
}

} // namespace

std::span<const GameCallbackEntry> UntangleGameObject::callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionResetUntangleGame", &actionReset},
        {"ActionReloadUntangleGame", &actionReload},
        {"ActionSkipUntangleGame", &actionSkip},
        {"ActionSetUntangleNr", &actionSetNumber},
    };
    return kAll;
}

} // namespace qor::gui
