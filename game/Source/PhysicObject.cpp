#include "PhysicObject.h"

#include "BoardSupport.h"
#include "CallbackLookup.h"
#include "Geometry.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PhysicManager.h"
#include "Scene.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "WordListReader.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace qor {
namespace {

constexpr const char* kComponent = "Physics";
constexpr float kScale = PhysicManager::kMetresPerUnit;
// The fixture a shape Box2D would refuse falls back to, when the object's
// own box is no better: one logical unit square.
constexpr float kSmallHalf = 0.5f * kScale;

bool finite(float v)
{
    return std::isfinite(v);
}

float cross(const b2Vec2& a, const b2Vec2& b)
{
    return a.x * b.y - a.y * b.x;
}

// A box Box2D can give mass to: finite, with sides and area above its epsilon.
bool usableBox(float halfWidth, float halfHeight, const b2Vec2& centre)
{
    return finite(halfWidth) && finite(halfHeight) && finite(centre.x) && finite(centre.y) &&
           halfWidth > b2_epsilon && halfHeight > b2_epsilon && 4.0f * halfWidth * halfHeight > 2.0f * b2_epsilon;
}

} // namespace

PhysicObject::PhysicObject()
    : Sprite(0.0f, 0.0f)
{
}

PhysicObject::~PhysicObject()
{
    // The world belongs to the physics manager; at exit it may be gone first.
    PhysicManager* physics = PhysicManager::peekInstance();
    if (mBody != nullptr && physics != nullptr && physics->ownsWorld(mWorld))
        mWorld->DestroyBody(mBody); // its joints go with it, their records through the listener
    mBody = nullptr;
}

void PhysicObject::logBadData(const std::string& what) const
{
    QOR_LOG_COMPONENT(kComponent);
    QOR_LOG_ERROR(what << ", physics object: " << mId << (mFile.empty() ? "" : ", file: ") << mFile);
}

// ---- definition ----------------------------------------------------------------------

void PhysicObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    std::unique_lock lock(mMutex);
    const XmlFieldReader fields(element);
    mFile = fields.getFile();
    mWorldId.clear();
    fields.read("physic-world-id", &mWorldId);

    std::string spriteId;
    if (fields.read("sprite-id", &spriteId, XmlFieldReader::Need::Required) == XmlFieldReader::Result::Read) {
        SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
        if (definitions != nullptr && definitions->applyDefinition(spriteId.c_str(), this))
            mInitialTextureId = mTextureId; // a later save names a texture only when it changed
    }
    lock.unlock(); // the sprite's load runs the hooks
    Sprite::load(element);
    lock.lock();

    // Every number within the bounds Box2D is given: one out of them (or no
    // number) is logged with its element and replaced. Box2D gives no mass
    // to a negative density, and asserts on some.
    const auto refused = [&](const char* name, auto* value, auto least, auto most, const char* taken) {
        BoardSupport::Bounds bounds(fields);
        if (bounds.read(name, value, least, most) != XmlFieldReader::Result::Unreadable)
            return false;
        // Appended, not chained with +: GCC 12 warns falsely (-Wrestrict) on the chain.
        std::string what = "\"";
        what.append(name).append("\" is out of its bounds, ").append(taken).append(" taken, ").append(bounds.why());
        logBadData(what);
        return true;
    };
    mObjectType = 0;
    refused("object-type", &mObjectType, 0, 1, "0");
    mShapeType = 0;
    refused("shape-type", &mShapeType, 0, 1, "0");
    const float most = BoardSupport::kMaxUnits;
    for (auto [name, value] : {std::pair{"density", &mDensity}, std::pair{"friction", &mFriction},
                               std::pair{"restitution", &mRestitution}})
        if (fields.has(name)) {
            *value = 0.0f;
            refused(name, value, 0.0f, most, "0");
        }
    fields.read("fixed-rotation", &mFixedRotation);
    mNotifyItemId.clear();
    mFinalPositionItemId.clear();
    fields.read("notify-item", &mNotifyItemId);
    fields.read("final-position-item", &mFinalPositionItemId);
    // The sprite's own place and size, as Box2D is given them.
    Vector2 given;
    const bool placeRefused = refused("position", &given, -most, most, "the origin");
    const bool sizeRefused = refused("size", &given, 0.0f, most, "a one-unit box");
    lock.unlock();
    if (placeRefused)
        setPosition(0.0f, 0.0f);
    if (sizeRefused)
        setSize(1.0f, 1.0f);

    // A circle is centred on its position: the hotspot field is set without
    // its setter, but the quad follows so the circle is drawn where it is.
    if (mShapeType == 1) {
        mHotspot = Vector2(0.5f, 0.5f);
        Sprite::onHotspotChanged();
    }
    // A saved game given to a started object: the body takes the restored
    // place and shape, or the next update would put the old place back.
    if (mBody != nullptr) {
        mBody->SetType(mObjectType == 1 ? b2_dynamicBody : b2_staticBody);
        mBody->SetFixedRotation(mFixedRotation);
        placeBody();
        createFixtures();
        resolveTargets();
    }
}

void PhysicObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    Sprite::save(element);
    xmlSetName(element, kElementName);
    std::lock_guard lock(mMutex);
    using BoardSupport::appendText;
    using BoardSupport::formatFloat;
    appendText(element, "physic-world-id", mWorldId);
    appendText(element, "object-type", std::to_string(mObjectType));
    appendText(element, "shape-type", std::to_string(mShapeType));
    appendText(element, "density", formatFloat(mDensity));
    appendText(element, "friction", formatFloat(mFriction));
    appendText(element, "restitution", formatFloat(mRestitution));
    appendText(element, "fixed-rotation", mFixedRotation ? "1" : "0");
    appendText(element, "notify-item", mNotifyItemId);
    appendText(element, "final-position-item", mFinalPositionItemId);
}

// ---- life ----------------------------------------------------------------------------

void PhysicObject::startBehaviors()
{
    // Started by its scene, by a joint that needs its body or by its first
    // update, whichever comes first; the others find it started.
    if (mInitialized)
        return;
    mInitialized = true;
    Sprite::startBehaviors();

    {
        std::lock_guard lock(mMutex);
        if (mWorldId.empty())
            mWorldId = mScene != nullptr ? mScene->getId() : PhysicManager::kDefaultWorld;
    }
    mWorld = PhysicManager::instance()->getWorld(mWorldId.c_str());

    b2BodyDef def;
    def.type = mObjectType == 1 ? b2_dynamicBody : b2_staticBody;
    def.position.Set(mPosition.x * kScale, mPosition.y * kScale);
    def.angle = mRotation;
    // Box2D asserts on a body made at a place that is no number.
    if (!finite(def.position.x) || !finite(def.position.y) || !finite(def.angle)) {
        logBadData("position or rotation is not a number, the body starts at the origin");
        def.position.SetZero();
        def.angle = 0.0f;
    }
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = mFixedRotation;
    def.bullet = false;
    def.enabled = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    mBody = mWorld->CreateBody(&def);
    createFixtures();
    resolveTargets();
}

void PhysicObject::resolveTargets()
{
    mNotifyItem = nullptr;
    mFinalPositionObject = nullptr;
    std::string notifyId;
    std::string finalId;
    {
        std::lock_guard lock(mMutex);
        notifyId = mNotifyItemId;
        finalId = mFinalPositionItemId;
    }
    if (notifyId.empty() || finalId.empty())
        return;
    mNotifyItem = BoardSupport::findItem(notifyId);
    pa::PAItem* finalItem = BoardSupport::findItem(finalId);
    mFinalPositionObject = finalItem != nullptr ? finalItem->getGraphicObject() : nullptr;
    if (mNotifyItem == nullptr)
        logBadData("no notify item \"" + notifyId + "\", the object never notifies");
    else if (finalItem == nullptr)
        logBadData("no final-position item \"" + finalId + "\", the object never notifies");
    else if (mFinalPositionObject == nullptr)
        logBadData("the final-position item \"" + finalId + "\" has no graphic object, the object never notifies");
}

void PhysicObject::update(float seconds)
{
    if (!mInitialized)
        startBehaviors();
    Sprite::update(seconds);
    if (mBody != nullptr) {
        const b2Vec2& at = mBody->GetPosition();
        const Vector2 position(at.x * PhysicManager::kUnitsPerMetre, at.y * PhysicManager::kUnitsPerMetre);
        const float angle = mBody->GetAngle();
        // Written past the setters: the body is where the sprite came from.
        // Only a body moved on its own (the mouse joint) changes them, and
        // that is a change the saved game must see.
        if (position.x != mPosition.x || position.y != mPosition.y || angle != mRotation) {
            mPosition = position;
            mRotation = angle;
            markChanged();
        }
    }
    if (!mNotified && mNotifyItem != nullptr && mFinalPositionObject != nullptr && overlaps(mFinalPositionObject)) {
        mNotified = true;
        mNotifyItem->setState(1);
    }
}

// ---- geometry ------------------------------------------------------------------------

void PhysicObject::overlapBox(float* left, float* top, float* right, float* bottom) const
{
    if (!hasCollisionPolygon()) {
        Rect bounds;
        getBounds(&bounds);
        *left = bounds.left;
        *top = bounds.top;
        *right = bounds.right;
        *bottom = bounds.bottom;
        return;
    }
    float minX = mCollisionPolygon.front().x;
    float maxX = minX;
    float minY = mCollisionPolygon.front().y;
    float maxY = minY;
    for (const Vector2& p : mCollisionPolygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Unscaled and unturned: the polygon's box in the quad's own size.
    const float w = mSize.x;
    const float h = mSize.y;
    const float ox = mPosition.x - mHotspot.x * w;
    const float oy = mPosition.y - mHotspot.y * h;
    *left = ox + minX * w;
    *top = oy + minY * h;
    *right = ox + maxX * w;
    *bottom = oy + maxY * h;
}

bool PhysicObject::overlaps(const GraphicObject* other) const
{
    if (other == nullptr)
        return false;
    Rect4 mine;
    overlapBox(&mine.x1, &mine.y1, &mine.x2, &mine.y2);
    Rect4 theirs;
    if (const auto* physical = dynamic_cast<const PhysicObject*>(other)) {
        physical->overlapBox(&theirs.x1, &theirs.y1, &theirs.x2, &theirs.y2);
    } else if (other->hasCollisionPolygon()) {
        const std::vector<Vector2>& points = other->getCollisionPolygon();
        float minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
        for (const Vector2& p : points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        const Vector2 size = other->getSize();
        const Vector2 hotspot = other->getHotspot();
        const Vector2 at = other->getPosition();
        const float ox = at.x - hotspot.x * size.x;
        const float oy = at.y - hotspot.y * size.y;
        theirs = Rect4{ox + minX * size.x, oy + minY * size.y, ox + maxX * size.x, oy + maxY * size.y};
    } else {
        Rect bounds;
        other->getBounds(&bounds);
        theirs = Rect4{bounds.left, bounds.top, bounds.right, bounds.bottom};
    }
    return rectanglesOverlap(mine, theirs);
}

bool PhysicObject::usablePolygon(const std::vector<b2Vec2>& points, std::string* why)
{
    const auto refuse = [why](const char* reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    if (points.size() < 3)
        return refuse("a polygon needs at least 3 points");
    if (points.size() > static_cast<std::size_t>(b2_maxPolygonVertices))
        return refuse("a polygon has at most 8 points");
    for (const b2Vec2& p : points)
        if (!finite(p.x) || !finite(p.y))
            return refuse("a polygon point is not a number");
    // Box2D's own steps: points closer than half its linear slop are one...
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    std::vector<b2Vec2> ps;
    for (const b2Vec2& p : points) {
        const bool unique = std::none_of(ps.begin(), ps.end(), [&](const b2Vec2& q) { return b2DistanceSquared(p, q) < weld; });
        if (unique)
            ps.push_back(p);
    }
    if (ps.size() < 3)
        return refuse("a polygon needs at least 3 distinct points");
    // ...then the hull by gift wrapping from the rightmost point...
    const int n = static_cast<int>(ps.size());
    int i0 = 0;
    for (int i = 1; i < n; ++i)
        if (ps[i].x > ps[i0].x || (ps[i].x == ps[i0].x && ps[i].y < ps[i0].y))
            i0 = i;
    std::vector<int> hull;
    int ih = i0;
    for (;;) {
        if (static_cast<int>(hull.size()) >= n)
            return refuse("a polygon's hull can't be found");
        hull.push_back(ih);
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull.back()];
            const b2Vec2 v = ps[j] - ps[hull.back()];
            const float c = cross(r, v);
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared()))
                ie = j;
        }
        ih = ie;
        if (ie == i0)
            break;
    }
    if (hull.size() < 3)
        return refuse("a polygon's points lie on one line");
    // ...whose edges must have a length and which must enclose an area
    // (with a margin over Box2D's limits for its own rounding).
    float area = 0.0f;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const b2Vec2 edge = ps[hull[(i + 1) % hull.size()]] - ps[hull[i]];
        if (!(edge.LengthSquared() > 4.0f * b2_epsilon * b2_epsilon))
            return refuse("a polygon has an edge without length");
        if (i >= 1 && i + 1 < hull.size())
            area += 0.5f * cross(ps[hull[i]] - ps[hull[0]], ps[hull[i + 1]] - ps[hull[0]]);
    }
    if (!(area > 2.0f * b2_epsilon))
        return refuse("a polygon encloses no area");
    return true;
}

void PhysicObject::createFixtures()
{
    if (mBody == nullptr)
        return;
    while (b2Fixture* old = mBody->GetFixtureList())
        mBody->DestroyFixture(old);

    // A negative scale mirrors like a flip; the shape's extent is its size.
    // One past the bounds (a scale of the data's) would overflow the mass
    // Box2D gives it: it is no size at all.
    float w = std::fabs(mSize.x * mScale.x);
    float h = std::fabs(mSize.y * mScale.y);
    if (!(w <= BoardSupport::kMaxUnits) || !(h <= BoardSupport::kMaxUnits)) {
        logBadData("its size times its scale is past " + BoardSupport::wantedNumber(0.0f, BoardSupport::kMaxUnits) +
                   " units, a one-unit shape taken");
        w = 0.0f;
        h = 0.0f;
    }
    // The box and circle centre as it has always been placed: the quad's
    // centre mirrored about the body origin, (hotspot * size - size / 2).
    // The polygon below puts the quad the way it is drawn instead (the
    // hotspot on the origin); the two agree only for the hotspot
    // (0.5, 0.5), which every circle has. Saved puzzles were laid out with
    // this centre, so it is kept.
    b2Vec2 centre((mHotspot.x * w - w / 2.0f) * kScale, (mHotspot.y * h - h / 2.0f) * kScale);
    if (mFlipHorizontal)
        centre.x = -centre.x;
    if (mFlipVertical)
        centre.y = -centre.y;

    b2CircleShape circle;
    b2PolygonShape polygon;
    b2Shape* shape = &polygon;
    if (mShapeType == 1) {
        circle.m_p = centre;
        circle.m_radius = std::max(w, h) / 2.0f * kScale;
        if (!finite(circle.m_radius) || !finite(centre.x) || !finite(centre.y)) {
            logBadData("the circle's size is not a number, a one-unit circle taken");
            circle.m_p.SetZero();
            circle.m_radius = kSmallHalf;
        }
        shape = &circle;
    } else {
        bool made = false;
        if (hasCollisionPolygon() && w > 0.0f && h > 0.0f) {
            // Ordered by angle round the body origin; a point whose angle
            // equals an earlier one goes before it.
            std::vector<std::pair<float, b2Vec2>> ordered;
            for (const Vector2& p : mCollisionPolygon) {
                b2Vec2 v(p.x * w - mHotspot.x * w, p.y * h - mHotspot.y * h);
                if (mFlipHorizontal)
                    v.x = -v.x;
                if (mFlipVertical)
                    v.y = -v.y;
                const float angle = std::atan2(v.y, v.x);
                auto at = std::find_if(ordered.begin(), ordered.end(), [&](const auto& e) { return !(e.first < angle); });
                ordered.insert(at, {angle, v});
            }
            std::vector<b2Vec2> points;
            for (const auto& [angle, v] : ordered)
                points.emplace_back(v.x * kScale, v.y * kScale);
            std::string why;
            if (usablePolygon(points, &why)) {
                polygon.Set(points.data(), static_cast<int32>(points.size()));
                made = true;
            } else {
                logBadData("\"collision-polygon\" can't be a body's shape (" + why + "), its box taken");
            }
        }
        if (!made) {
            const float hx = w / 2.0f * kScale;
            const float hy = h / 2.0f * kScale;
            if (usableBox(hx, hy, centre)) {
                polygon.SetAsBox(hx, hy, centre, 0.0f);
            } else {
                if (mObjectType == 1 && mDensity > 0.0f)
                    logBadData("the object has no size a body can weigh, a one-unit box taken");
                polygon.SetAsBox(kSmallHalf, kSmallHalf);
            }
        }
    }

    b2FixtureDef def;
    def.shape = shape;
    def.density = mDensity;
    def.friction = mFriction;
    def.restitution = mRestitution;
    def.isSensor = false;
    def.filter.categoryBits = 0x0001;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = 0;
    mBody->CreateFixture(&def);
}

void PhysicObject::placeBody()
{
    if (mBody == nullptr)
        return;
    const b2Vec2 at(mPosition.x * kScale, mPosition.y * kScale);
    if (!finite(at.x) || !finite(at.y) || !finite(mRotation)) {
        logBadData("position or rotation is not a number, the body stays");
        return;
    }
    mBody->SetTransform(at, mRotation);
    mBody->SetAwake(true);
}

// ---- hooks ---------------------------------------------------------------------------

void PhysicObject::onPositionChanged()
{
    Sprite::onPositionChanged();
    if (mBody == nullptr)
        return;
    const b2Vec2 at(mPosition.x * kScale, mPosition.y * kScale);
    if (!finite(at.x) || !finite(at.y)) {
        logBadData("position is not a number, the body stays");
        return;
    }
    mBody->SetTransform(at, mBody->GetAngle());
    mBody->SetAwake(true);
}

void PhysicObject::onRotationChanged()
{
    Sprite::onRotationChanged();
    if (mBody == nullptr)
        return;
    if (!finite(mRotation)) {
        logBadData("rotation is not a number, the body stays");
        return;
    }
    mBody->SetTransform(mBody->GetPosition(), mRotation);
    mBody->SetAwake(true);
}

void PhysicObject::onHotspotChanged()
{
    Sprite::onHotspotChanged();
    if (mBody == nullptr)
        return;
    createFixtures();
    mBody->SetAwake(true);
}

void PhysicObject::onShapeChanged()
{
    markChanged();
    updateQuadScale();
    if (mBody == nullptr)
        return;
    createFixtures();
    mBody->SetAwake(true);
}

// ---- commands ------------------------------------------------------------------------

namespace {

// The physics object of the item named by the first word; a miss is logged.
PhysicObject* commanded(const char* owner, const char* parameter, bool* flag, bool fallback)
{
    const std::vector<std::string> words = splitString(CallbackLookup::text(parameter), ' ');
    std::vector<std::string> kept;
    for (const std::string& word : words)
        if (!word.empty())
            kept.push_back(word);
    QOR_LOG_COMPONENT("Game");
    if (kept.empty()) {
        QOR_LOG_ERROR(owner << " needs an item id");
        return nullptr;
    }
    if (flag != nullptr) {
        *flag = fallback;
        if (kept.size() > 1 && !parseBool(kept[1].c_str(), flag)) {
            QOR_LOG_ERROR(owner << ": \"" << kept[1] << "\" is no flag, " << (fallback ? "true" : "false")
                                << " taken");
            *flag = fallback;
        }
    }
    auto* object = BoardSupport::requireBoard<PhysicObject>(owner, kept[0], "a physics object's item");
    if (object != nullptr && object->getBody() == nullptr)
        object->update(0.0f); // started now, so the command finds its body
    return object;
}

void removeObjectForces(const char* parameter)
{
    PhysicObject* object = commanded("ActionPhysicsRemoveObjectForces", parameter, nullptr, false);
    b2Body* body = object != nullptr ? object->getBody() : nullptr;
    if (body == nullptr || body->GetType() == b2_staticBody)
        return;
    body->SetAngularVelocity(0.0f);
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f)); // a zero velocity wakes nothing
}

void setActiveObject(const char* parameter)
{
    bool awake = true;
    PhysicObject* object = commanded("ActionPhysicsSetActiveObject", parameter, &awake, true);
    if (b2Body* body = object != nullptr ? object->getBody() : nullptr)
        body->SetAwake(awake);
}

void setNotifiedFlag(const char* parameter)
{
    bool notified = false;
    if (PhysicObject* object = commanded("ActionFlowerPickSetNotified", parameter, &notified, false))
        object->setNotified(notified);
}

} // namespace

std::span<const GameCallbackEntry> PhysicObject::callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionPhysicsRemoveObjectForces", &removeObjectForces},
        {"ActionPhysicsSetActiveObject", &setActiveObject},
        {"ActionFlowerPickSetNotified", &setNotifiedFlag},
    };
    return kAll;
}

} // namespace qor
