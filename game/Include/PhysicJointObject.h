#pragma once

#include "GraphicObject.h"
#include "Vector2.h"

#include <cstdint>
#include <mutex>
#include <string>

class b2Joint;

namespace qor {

class PhysicObject;

// A Box2D joint between the bodies of two physics objects, placed by scene
// definitions as "joint-distance", "joint-revolute", "joint-prismatic" or
// "joint-pulley". At start it finds both objects by id (starting them when
// needed), builds the joint and registers it with the physics manager under
// its name; a joint without a name gets one made of its kind and bodies.
// The object destroys its joint when it dies, so a reloaded scene builds and
// registers it afresh. Draws nothing.
class PhysicJointObject : public GraphicObject {
public:
    enum class Kind : std::int32_t { Invalid = -1, Distance = 0, Revolute = 1, Prismatic = 2, Pulley = 3 };

    // What builds a joint, with the defaults an element that leaves a value
    // out gets. Positions are logical units, angles degrees.
    struct Parameters {
        Kind kind = Kind::Invalid;
        Vector2 body1Hotspot;
        Vector2 body2Hotspot;
        float frequency = 4.0f;
        float dampingRatio = 0.5f;
        float length = -1.0f; // negative: measured between the bodies
        bool collideConnected = false;
        Vector2 pivotPoint;
        float lowerAngle = 0.0f;
        float upperAngle = 0.0f;
        bool enableLimit = true;
        float maxMotorTorque = 0.0f;
        float motorSpeed = 0.0f;
        bool enableMotor = false;
        Vector2 worldAxis;
        float lowerTranslation = 0.0f;
        float upperTranslation = 0.0f;
        float maxMotorForce = 0.0f;
        Vector2 groundAnchor1;
        Vector2 groundAnchor2;
        float ratio = 1.0f;
        // Box2D 2.4's pulley has no length limits: kept and saved here only.
        float maxLength1 = 0.0f;
        float maxLength2 = 0.0f;
    };

    PhysicJointObject() = default;
    ~PhysicJointObject() override;

    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    // Its kind's name, "graphic-object" for a joint of no kind (as save writes).
    const char* getElementName() const override;
    // Builds and registers the joint, once.
    void startBehaviors() override;
    void update(float seconds) override;

    bool isStarted() const { return mInitialized; }
    Kind getKind() const { return mParameters.kind; }
    const Parameters& getParameters() const { return mParameters; }
    const std::string& getJointName() const { return mJointName; }
    // The name the joint is registered under (made up when the data gave none).
    const std::string& getRegisteredName() const { return mRegisteredName; }
    b2Joint* getJoint() const;

    // "joint-distance" ... ; null for an invalid kind.
    static const char* elementName(Kind kind);
    static Kind kindOf(const char* elementName);

    // Builds the joint between the two objects' bodies by the rules of its
    // kind. Null with the reason in `why` when it can't be built (no body,
    // one body twice, bodies of two worlds, an invalid kind); values Box2D
    // would refuse are logged under `owner` and mended.
    static b2Joint* build(const Parameters& parameters, PhysicObject* body1, PhysicObject* body2, const char* owner,
                          std::string* why);

private:
    bool mInitialized = false;
    std::string mJointName;
    std::string mBody1Id;
    std::string mBody2Id;
    Parameters mParameters;
    std::string mRegisteredName;
    std::uint64_t mSerial = 0; // of the registration, 0 without one
    std::string mFile;
    // Held by load, start and save: the save writer's thread reads the
    // definition while the main thread may load it.
    mutable std::mutex mMutex;
};

} // namespace qor
