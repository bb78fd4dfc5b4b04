/*
 * Turns one XML joint element into a Box2D joint between two physics objects, and writes it back
 * as XML. load() fills the parameters, the first update() after it runs startBehaviors(), which
 * finds both objects in the scenes, has build() make the joint and registers it with
 * PhysicManager. The object keeps the registered name and serial instead of the b2Joint pointer,
 * so a joint that died with a body is noticed at the next lookup. The definition is guarded by
 * mMutex. PhysicManager's own XML creators call build() too, so both routes pass the same checks.
 */
#include "PhysicJointObject.h"

#include "BoardSupport.h"
#include "LogManager.h"
#include "PhysicManager.h"
#include "PhysicObject.h"
#include "SceneManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <box2d/box2d.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

namespace qor {
namespace {

constexpr const char* kComponent = "Physics";
// Positions, sizes, lengths and translations are held in scene units and multiplied by this on
// their way to Box2D. Torques, forces and motor speeds go through as they are.
constexpr float kScale = PhysicManager::kMetresPerUnit;
// Pi over 180: a limit of 90 degrees becomes about 1.5708 radians.
constexpr float kRadiansPerDegree = 0.017453292f;

struct KindName {
    PhysicJointObject::Kind kind;
    const char* name;
};
// One table serves both directions, elementName() and kindOf(). A new kind needs a row here, a
// case in forEachField() and a case in build().
constexpr KindName kKinds[] = {
    {PhysicJointObject::Kind::Distance, "joint-distance"},
    {PhysicJointObject::Kind::Revolute, "joint-revolute"},
    {PhysicJointObject::Kind::Prismatic, "joint-prismatic"},
    {PhysicJointObject::Kind::Pulley, "joint-pulley"},
};

// False for NaN and for both infinities.
bool finite(float v)
{
    return std::isfinite(v);
}

bool finite(const Vector2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

b2Vec2 metres(const Vector2& v)
{
    return b2Vec2(v.x * kScale, v.y * kScale);
}

// The size in scene units after the object's own scale, before kScale is applied: width 50 at
// scale 2 gives 100.
Vector2 scaledSize(const PhysicObject& object)
{
    return Vector2(object.getWidth() * object.getScaleX(), object.getHeight() * object.getScaleY());
}

// A number Box2D would take badly is logged and replaced.
float checked(const char* owner, const char* what, float value, float fallback)
{
    // An infinity is replaced as well, not just NaN. The fallback may carry a meaning of its own:
    // build() passes -1 for the length, which makes it measure the distance.
    if (finite(value))
        return value;
    QOR_LOG_COMPONENT(kComponent);
    QOR_LOG_ERROR(owner << ": \"" << what << "\" is not a number, " << fallback << " taken");
    return fallback;
}

// Box2D asserts on a lower limit above the upper one.
void ordered(const char* owner, const char* what, float* lower, float* upper)
{
    // Equal limits pass. Both values have to be finite already, because a comparison with NaN is
    // false and would lead to the swap; build() runs them through checked() first. Limits of 30
    // and -10 come out as -10 and 30.
    if (*lower <= *upper)
        return;
    QOR_LOG_COMPONENT(kComponent);
    QOR_LOG_ERROR(owner << ": the lower " << what << " is above the upper one, the two swapped");
    std::swap(*lower, *upper);
}

// A joint's number within the bounds every joint takes; one out of them (or
// no number) is logged with its element and file, and the default kept.
template <typename Value>
void readBounded(const XmlFieldReader& fields, const std::string& owner, const char* name, Value* value)
{
    // Made anew for each field, so good() and why() speak of this field alone.
    BoardSupport::Bounds bounds(fields);
    bounds.read(name, value, -BoardSupport::kMaxUnits, BoardSupport::kMaxUnits);
    if (bounds.good())
        return;
    QOR_LOG_COMPONENT(kComponent);
    QOR_LOG_ERROR(owner << ": " << bounds.why() << ", its default kept, file: " << fields.getFile());
}

// These overloads let the generic lambda in load() choose the reader by the field's type; a field
// of a new type needs one here and an appendField() to match.
void readField(const XmlFieldReader& fields, const std::string& owner, const char* name, float* value)
{
    readBounded(fields, owner, name, value);
}

void readField(const XmlFieldReader& fields, const std::string& owner, const char* name, Vector2* value)
{
    readBounded(fields, owner, name, value);
}

// A flag has no range to check, so it skips readBounded() and the owner goes unused.
void readField(const XmlFieldReader& fields, const std::string&, const char* name, bool* value)
{
    fields.read(name, value);
}

// Both coordinates go into one text, x first, with a space between them.
void appendField(TiXmlElement* element, const char* name, const Vector2& v)
{
    BoardSupport::appendText(element, name, BoardSupport::formatFloat(v.x) + " " + BoardSupport::formatFloat(v.y));
}

void appendField(TiXmlElement* element, const char* name, float v)
{
    BoardSupport::appendText(element, name, BoardSupport::formatFloat(v));
}

void appendField(TiXmlElement* element, const char* name, bool v)
{
    BoardSupport::appendText(element, name, v ? "1" : "0");
}

// Each kind's fields, in the order they are saved: loading and saving walk
// the one list, so neither can miss a field the other has.
template <typename Parameters, typename Visit>
void forEachField(Parameters& p, Visit&& field)
{
    using Kind = PhysicJointObject::Kind;
    // The parameter type is a template argument so that load() can pass a mutable object and
    // save() a const one. Invalid visits nothing, so an unknown element has no parameter read.
    switch (p.kind) {
    case Kind::Distance:
        field("body1-hotspot", p.body1Hotspot);
        field("body2-hotspot", p.body2Hotspot);
        field("frequency", p.frequency);
        field("damping-ratio", p.dampingRatio);
        field("length", p.length);
        field("collide-connected", p.collideConnected);
        break;
    case Kind::Revolute:
        field("pivot-point", p.pivotPoint);
        field("lower-angle", p.lowerAngle);
        field("upper-angle", p.upperAngle);
        field("enable-limit", p.enableLimit);
        field("max-motor-torque", p.maxMotorTorque);
        field("motor-speed", p.motorSpeed);
        field("enable-motor", p.enableMotor);
        break;
    case Kind::Prismatic:
        field("pivot-point", p.pivotPoint);
        field("world-axis", p.worldAxis);
        field("lower-translation", p.lowerTranslation);
        field("upper-translation", p.upperTranslation);
        field("enable-limit", p.enableLimit);
        field("max-motor-force", p.maxMotorForce);
        field("motor-speed", p.motorSpeed);
        field("enable-motor", p.enableMotor);
        break;
    case Kind::Pulley:
        field("body1-hotspot", p.body1Hotspot);
        field("body2-hotspot", p.body2Hotspot);
        field("ground-anchor1", p.groundAnchor1);
        field("ground-anchor2", p.groundAnchor2);
        field("ratio", p.ratio);
        // The two length limits are loaded and saved with the rest, but build() makes no use of
        // them.
        field("max-length1", p.maxLength1);
        field("max-length2", p.maxLength2);
        field("collide-connected", p.collideConnected);
        break;
    case Kind::Invalid:
        break;
    }
}

} // namespace

// The manager may be gone before this object. peekInstance() then gives null, and the joint has
// already been freed along with its world.
PhysicJointObject::~PhysicJointObject()
{
    // The joint goes with its object, so a scene built again registers it
    // afresh; one that died with a body has no record left to match.
    if (PhysicManager* physics = PhysicManager::peekInstance())
        physics->destroyJoint(mRegisteredName, mSerial);
}

// Null for Invalid, so a caller must rule that kind out before making a std::string of the result.
const char* PhysicJointObject::elementName(Kind kind)
{
    for (const KindName& k : kKinds)
        if (k.kind == kind)
            return k.name;
    return nullptr;
}

// Takes mMutex because load() can change the kind. An object without a valid kind answers with the
// base class's name.
const char* PhysicJointObject::getElementName() const
{
    std::lock_guard lock(mMutex);
    const char* name = elementName(mParameters.kind);
    return name != nullptr ? name : GraphicObject::getElementName();
}

// The match is exact: "joint-distance" gives Distance, while "distance-joint", the form
// PhysicManager's creators use, gives Invalid, as does null.
PhysicJointObject::Kind PhysicJointObject::kindOf(const char* name)
{
    for (const KindName& k : kKinds)
        if (name != nullptr && std::strcmp(k.name, name) == 0)
            return k.kind;
    return Kind::Invalid;
}

b2Joint* PhysicJointObject::getJoint() const
{
    // Only peeks, so asking for a joint does not bring a manager into being.
    PhysicManager* physics = PhysicManager::peekInstance();
    const PhysicManager::JointRecord* record = physics != nullptr ? physics->findJoint(mRegisteredName) : nullptr;
    // The name alone is not enough: once this joint has died, another may be registered under the
    // same name. Its serial differs, and the answer is then null. The pointer is good only until
    // the joint is destroyed, so callers should ask again instead of keeping it.
    return record != nullptr && record->serial == mSerial ? record->joint : nullptr;
}

// ---- definition ----------------------------------------------------------------------

void PhysicJointObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // A definition given to a started joint (a restored game) builds it
    // again from what it now says.
    if (mInitialized) {
        if (PhysicManager* physics = PhysicManager::peekInstance())
            physics->destroyJoint(mRegisteredName, mSerial);
        mSerial = 0;
        mRegisteredName.clear();
        // Lets the next update() run startBehaviors() again with the new definition.
        mInitialized = false;
    }
    std::lock_guard lock(mMutex);
    const XmlFieldReader fields(element);
    mFile = fields.getFile();
    Parameters& p = mParameters;
    p.kind = kindOf(element->Value());
    // Loading goes on after the error, so the id and body names are still taken; startBehaviors()
    // later stops at the Invalid kind.
    if (p.kind == Kind::Invalid) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("Not a joint element, nothing is built: " << element->Value() << ", file: " << mFile);
    }
    // Emptied first, so names from an earlier load do not linger in the new definition.
    mJointName.clear();
    mBody1Id.clear();
    mBody2Id.clear();
    fields.read("joint-name", &mJointName);
    fields.read("body1", &mBody1Id);
    fields.read("body2", &mBody2Id);
    // The element's id, when it has one, names the object in scenes.
    std::string id = mId;
    // Starts out as the present mId, so an element without an id leaves the object's name as it
    // was.
    fields.read("id", &id);
    setId(id.c_str()); // a holder indexes its objects by id
    // Heads the log messages, for example joint-pulley "rope". The Invalid case is split off
    // because elementName() returns null for it.
    const std::string owner = std::string(p.kind == Kind::Invalid ? "joint" : elementName(p.kind)) + " \"" + mId + "\"";
    forEachField(p, [&](const char* name, auto& value) { readField(fields, owner, name, &value); });
}

void PhysicJointObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // The base class writes its part first; the element is renamed and the joint's fields are
    // added after that.
    GraphicObject::save(element);
    std::lock_guard lock(mMutex);
    const Parameters& p = mParameters;
    // The static lookup is used because getElementName() would lock mMutex a second time.
    const char* name = elementName(p.kind);
    if (name == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A joint of no kind is saved as a plain object, id: " << mId);
        return;
    }
    // load() takes the kind from the element's name, so without this the saved joint could not be
    // read back as one.
    xmlSetName(element, name);
    BoardSupport::appendText(element, "joint-name", mJointName);
    BoardSupport::appendText(element, "body1", mBody1Id);
    BoardSupport::appendText(element, "body2", mBody2Id);
    forEachField(p, [element](const char* name, const auto& value) { appendField(element, name, value); });
}

// ---- life ----------------------------------------------------------------------------

void PhysicJointObject::startBehaviors()
{
    if (mInitialized)
        return;
    // Set before anything can fail, so a joint that cannot be built is logged once and not tried
    // again on each update(). Only load() clears it.
    mInitialized = true;
    BasicObject::startBehaviors();

    Parameters parameters;
    std::string jointName;
    std::string body1Id;
    std::string body2Id;
    std::string file;
    {
        // The definition is copied under the lock and used after its release, so mMutex is not
        // held while other objects are updated and the joint is built.
        std::lock_guard lock(mMutex);
        parameters = mParameters;
        jointName = mJointName;
        body1Id = mBody1Id;
        body2Id = mBody2Id;
        file = mFile;
    }
    if (parameters.kind == Kind::Invalid)
        return;
    QOR_LOG_COMPONENT(kComponent);
    const std::string owner = std::string(elementName(parameters.kind)) + " \"" + mId + "\"";
    SceneManager* scenes = SceneManager::instance();
    auto find = [scenes](const std::string& id) {
        // An object that has the id but is no PhysicObject counts as not found.
        return dynamic_cast<PhysicObject*>(scenes != nullptr ? scenes->findObjectRecursive(id.c_str()) : nullptr);
    };
    PhysicObject* body1 = find(body1Id);
    PhysicObject* body2 = find(body2Id);
    if (body1 == nullptr || body2 == nullptr) {
        // Names one id only: if both are missing, the first.
        QOR_LOG_ERROR(owner << ": no physics object \"" << (body1 == nullptr ? body1Id : body2Id)
                            << "\" in any scene, nothing is built, file: " << file);
        return;
    }
    // Their bodies are made by their start.
    body1->update(0.0f);
    body2->update(0.0f);
    std::string why;
    b2Joint* joint = build(parameters, body1, body2, owner.c_str(), &why);
    if (joint == nullptr) {
        QOR_LOG_ERROR(why << ", nothing is built, file: " << file);
        return;
    }
    PhysicManager* physics = PhysicManager::instance();
    // Joints the data leaves unnamed get a name of their own, so two of them
    // never claim one record.
    const std::string name = !jointName.empty()
                                 ? jointName
                                 : physics->freeJointName(std::string(elementName(parameters.kind)) + ":" + body1Id +
                                                          ":" + body2Id);
    // This comes after build() because a record needs a finished joint. A name given in the data
    // can clash with one already registered, which freeJointName() rules out for the generated
    // ones.
    if (!physics->registerJoint(name.c_str(), joint, body1Id.c_str(), body2Id.c_str())) {
        QOR_LOG_ERROR(owner << ": the joint name is taken, the joint is not built, file: " << file);
        // The joint already lives in the world but got no record, so no later destroyJoint() could
        // reach it.
        joint->GetBodyA()->GetWorld()->DestroyJoint(joint);
        return;
    }
    mRegisteredName = name;
    // The registration has just succeeded, so the record is there. Its serial is what getJoint(),
    // load() and the destructor use to tell this joint from a later one of the same name.
    mSerial = physics->findJoint(name)->serial;
}

// The joint is built lazily at the first update, when the objects it names can be looked up in the
// scenes. The time step is not used.
void PhysicJointObject::update(float)
{
    if (!mInitialized)
        startBehaviors();
}

// ---- construction --------------------------------------------------------------------

b2Joint* PhysicJointObject::build(const Parameters& parameters, PhysicObject* object1, PhysicObject* object2,
                                  const char* owner, std::string* why)
{
    // Each refusal below fills *why, so why must not be null. A bad number, by contrast, is logged
    // and replaced, and the joint is still built.
    const std::string who = owner != nullptr ? owner : "joint";
    b2Body* bodyA = object1 != nullptr ? object1->getBody() : nullptr;
    b2Body* bodyB = object2 != nullptr ? object2->getBody() : nullptr;
    if (bodyA == nullptr || bodyB == nullptr) {
        *why = who + ": a physics object has no body";
        return nullptr;
    }
    // Box2D asserts on a joint of a body with itself, and corrupts both
    // worlds with one across two.
    if (bodyA == bodyB) {
        *why = who + ": both ends are one body";
        return nullptr;
    }
    if (bodyA->GetWorld() != bodyB->GetWorld()) {
        *why = who + ": the bodies live in different worlds";
        return nullptr;
    }
    b2World* world = bodyA->GetWorld();
    const char* log = who.c_str();
    const Parameters& p = parameters;
    // All five points are checked whatever the kind, so a bad pivot stops a distance joint too.
    // The world axis is left out because the prismatic case replaces a bad one.
    for (const Vector2* v : {&p.body1Hotspot, &p.body2Hotspot, &p.pivotPoint, &p.groundAnchor1, &p.groundAnchor2}) {
        if (!finite(*v)) {
            *why = who + ": a point is not a number";
            return nullptr;
        }
    }
    switch (p.kind) {
    case Kind::Distance: {
        // Hotspots are fractions of the scaled size, so (0.5, 0.5) gives a zero offset at any
        // size.
        const Vector2 size1 = scaledSize(*object1);
        const Vector2 size2 = scaledSize(*object2);
        b2DistanceJointDef jd;
        jd.bodyA = bodyA;
        jd.bodyB = bodyB;
        // Body-local offsets from the quad's centre; rotation plays no part.
        jd.localAnchorA.Set((0.5f - p.body1Hotspot.x) * size1.x * kScale, (0.5f - p.body1Hotspot.y) * size1.y * kScale);
        jd.localAnchorB.Set((0.5f - p.body2Hotspot.x) * size2.x * kScale, (0.5f - p.body2Hotspot.y) * size2.y * kScale);
        const float length = checked(log, "length", p.length, -1.0f);
        // Zero is a valid length. A negative one, or a bad one that checked() turned into -1,
        // means the length is measured.
        if (length >= 0.0f) {
            jd.length = length * kScale;
        } else {
            // Measured between the objects' positions, not between the anchors: (0, 0) and (30,
            // 40) give 50 units, then scaled to metres.
            const Vector2 d = object2->getPosition() - object1->getPosition();
            jd.length = std::sqrt(d.x * d.x + d.y * d.y) * kScale;
        }
        const float frequency = checked(log, "frequency", p.frequency, 0.0f);
        const float dampingRatio = checked(log, "damping-ratio", p.dampingRatio, 0.0f);
        // Box2D wants stiffness and damping, which this derives from the frequency, the damping
        // ratio and the masses of the two bodies. The masses count as they are now; a later change
        // does not alter the spring.
        b2LinearStiffness(jd.stiffness, jd.damping, frequency, dampingRatio, bodyA, bodyB);
        // Without a spring the joint is the rigid rod it always was.
        if (frequency <= 0.0f) {
            // Equal limits leave the length no room to change.
            jd.minLength = jd.length;
            jd.maxLength = jd.length;
        } else {
            // Wide open limits leave the length to the spring alone.
            jd.minLength = 0.0f;
            jd.maxLength = FLT_MAX;
        }
        jd.collideConnected = p.collideConnected;
        return world->CreateJoint(&jd);
    }
    case Kind::Revolute: {
        b2RevoluteJointDef jd;
        // Initialize() turns the world point into an anchor on each body and takes their present
        // angle difference as zero, so the bodies must already stand in their starting pose. The
        // limits count from there.
        jd.Initialize(bodyA, bodyB, metres(p.pivotPoint));
        float lower = checked(log, "lower-angle", p.lowerAngle, 0.0f) * kRadiansPerDegree;
        float upper = checked(log, "upper-angle", p.upperAngle, 0.0f) * kRadiansPerDegree;
        ordered(log, "angle", &lower, &upper);
        jd.enableLimit = p.enableLimit;
        jd.lowerAngle = lower;
        jd.upperAngle = upper;
        jd.enableMotor = p.enableMotor;
        // Not converted like the limits: the value is in Box2D's radians per second.
        jd.motorSpeed = checked(log, "motor-speed", p.motorSpeed, 0.0f);
        jd.maxMotorTorque = checked(log, "max-motor-torque", p.maxMotorTorque, 0.0f);
        // This kind has no collide-connected field, so the joined pair is set not to collide.
        jd.collideConnected = false;
        return world->CreateJoint(&jd);
    }
    case Kind::Prismatic: {
        b2Vec2 axis(p.worldAxis.x, p.worldAxis.y);
        // An axis of almost no length cannot be normalised into a direction. Any longer one will
        // do, since Box2D normalises it itself.
        if (!finite(p.worldAxis) || axis.Length() < b2_epsilon) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR(log << ": \"world-axis\" has no direction, (1, 0) taken");
            axis.Set(1.0f, 0.0f);
        }
        b2PrismaticJointDef jd;
        jd.Initialize(bodyA, bodyB, metres(p.pivotPoint), axis);
        // Limits are in scene units and become metres here; the motor speed below is not scaled
        // and is taken as metres per second.
        float lower = checked(log, "lower-translation", p.lowerTranslation, 0.0f) * kScale;
        float upper = checked(log, "upper-translation", p.upperTranslation, 0.0f) * kScale;
        ordered(log, "translation", &lower, &upper);
        jd.lowerTranslation = lower;
        jd.upperTranslation = upper;
        jd.enableLimit = p.enableLimit;
        jd.enableMotor = p.enableMotor;
        jd.maxMotorForce = checked(log, "max-motor-force", p.maxMotorForce, 0.0f);
        jd.motorSpeed = checked(log, "motor-speed", p.motorSpeed, 0.0f);
        jd.collideConnected = false;
        return world->CreateJoint(&jd);
    }
    case Kind::Pulley: {
        // The scene point of each object's quad at the joint's hotspot.
        auto anchor = [](const PhysicObject& object, const Vector2& hotspot) {
            // The object's position marks its own hotspot, so subtracting that share of the size
            // gives the quad's corner, and the joint's hotspot counts from there. With x 100,
            // width 40, own hotspot 0.5 and joint hotspot 1, the result is 100 - 20 + 40 = 120
            // units. Rotation is not considered.
            const Vector2 size = scaledSize(object);
            return b2Vec2((object.getX() - object.getHotspotX() * size.x + hotspot.x * size.x) * kScale,
                          (object.getY() - object.getHotspotY() * size.y + hotspot.y * size.y) * kScale);
        };
        float ratio = checked(log, "ratio", p.ratio, 1.0f);
        // checked() has dealt with NaN and infinity, so this catches zero, negative and tiny
        // ratios, on which Box2D asserts.
        if (!(ratio > b2_epsilon)) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR(log << ": \"ratio\" must be above 0, 1 taken");
            ratio = 1.0f;
        }
        b2PulleyJointDef jd;
        // The rope lengths are not given: Initialize() measures them from each ground anchor to
        // its body anchor, so the objects' positions at this moment decide them.
        jd.Initialize(bodyA, bodyB, metres(p.groundAnchor1), metres(p.groundAnchor2), anchor(*object1, p.body1Hotspot),
                      anchor(*object2, p.body2Hotspot), ratio);
        jd.collideConnected = p.collideConnected;
        return world->CreateJoint(&jd);
    }
    case Kind::Invalid:
        break;
    }
    *why = who + ": a joint of no kind";
    return nullptr;
}

} // namespace qor
