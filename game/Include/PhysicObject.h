#pragma once

#include "GameCallbackEntry.h"
#include "Sprite.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace qor {

namespace pa {
class PAItem;
}

// A sprite that owns one Box2D body with one fixture ("physic-object"). The
// body is made at start where the sprite stands, turned as it is turned, and
// its fixture follows the sprite's size, scale, hotspot and flips; every
// later move or turn of the sprite moves the body, and every update copies
// the body's place back into the sprite (the mouse joint is what moves a
// body on its own). When it first overlaps the graphic object of its
// final-position item, it sets its notify item to state 1, once.
class PhysicObject : public Sprite {
public:
    static constexpr const char* kElementName = "physic-object";

    PhysicObject();
    ~PhysicObject() override;

    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    // Makes the body and its fixture, once.
    void startBehaviors() override;
    void update(float seconds) override;

    void onPositionChanged() override;
    void onHotspotChanged() override;
    void onSizeChanged() override { onShapeChanged(); }
    void onScaleChanged() override { onShapeChanged(); }
    void onRotationChanged() override;
    void onFlipHorizontalChanged() override { onShapeChanged(); }
    void onFlipVerticalChanged() override { onShapeChanged(); }
    void onShapeChanged();

    b2Body* getBody() const { return mBody; }
    b2World* getWorld() const { return mBody != nullptr ? mWorld : nullptr; }
    const std::string& getWorldId() const { return mWorldId; }
    bool isStarted() const { return mInitialized; }
    bool isNotified() const { return mNotified; }
    void setNotified(bool notified) { mNotified = notified; }
    std::int32_t getObjectType() const { return mObjectType; }
    std::int32_t getShapeType() const { return mShapeType; }
    // The box the overlap test uses (see overlaps).
    void overlapBox(float* left, float* top, float* right, float* bottom) const;
    // Whether this object's box and the other's overlap; touching is not.
    bool overlaps(const GraphicObject* other) const;
    // Replaces the body's fixture with one built from the current geometry.
    void createFixtures();

    // Whether Box2D's polygon takes the points (metres) without asserting:
    // 3 to 8 finite points, at least 3 apart after its welding, a hull that
    // is no line and encloses an area. False with the reason otherwise.
    static bool usablePolygon(const std::vector<b2Vec2>& points, std::string* why);

    // "ActionPhysicsRemoveObjectForces", "ActionPhysicsSetActiveObject" and
    // "ActionFlowerPickSetNotified".
    static std::span<const GameCallbackEntry> callbacks();

private:
    void resolveTargets();
    void placeBody();
    void logBadData(const std::string& what) const;

    b2Body* mBody = nullptr;
    std::int32_t mObjectType = 0;
    std::int32_t mShapeType = 0;
    float mDensity = 0.0f;
    float mFriction = 0.0f;
    float mRestitution = 0.0f;
    bool mFixedRotation = false;
    std::string mWorldId;
    b2World* mWorld = nullptr; // the physics manager's
    bool mInitialized = false;
    std::string mNotifyItemId;
    std::string mFinalPositionItemId;
    bool mNotified = false;
    pa::PAItem* mNotifyItem = nullptr;
    GraphicObject* mFinalPositionObject = nullptr;
    std::string mFile; // of the definition last loaded, for the log
    // Held by load, start and save: the save writer's thread reads the
    // settings while the main thread may change them.
    mutable std::mutex mMutex;
};

} // namespace qor
