/*
 * Owns the Box2D worlds by name and keeps a record of each registered joint by name. A world is
 * made when first asked for, and its destruction listener drops the record of a joint that Box2D
 * destroys along with a body. Each registration gets a new serial, and destroyJoint() acts only if
 * name and serial both match, so an old holder cannot remove a newer joint of the same name. The
 * XML creators build a joint through PhysicJointObject::build() and fill in a record, but do not
 * register it. The mouse joint is an ordinary record under a fixed name.
 */
#include "PhysicManager.h"

#include "LogManager.h"
#include "PhysicJointObject.h"
#include "PhysicObject.h"
#include "SceneManager.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <cmath>

namespace qor {
namespace {

// Null before the first instance() and after destroyInstance(), so users of peekInstance() have to
// check.
PhysicManager* gInstance = nullptr;

constexpr const char* kComponent = "Physics";

bool finite(const b2Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The physics object of a scene object id, started so that its body exists.
PhysicObject* startedObject(const char* owner, const std::string& id, std::string* why)
{
    SceneManager* scenes = SceneManager::instance();
    // A missing object and one of another type end alike: null is returned and *why tells which id
    // was wanted.
    auto* object = dynamic_cast<PhysicObject*>(scenes != nullptr ? scenes->findObjectRecursive(id.c_str()) : nullptr);
    if (object == nullptr) {
        *why = std::string(owner) + ": no physics object \"" + id + "\" in any scene";
        return nullptr;
    }
    object->update(0.0f);
    return object;
}

// A creator's common part: the header fields, the kind's parameters, the
// joint built. The reader's current element is the joint's.
bool createJoint(PhysicManager::JointRecord* record, PhysicJointObject::Kind kind, const char* owner)
{
    QOR_LOG_COMPONENT(kComponent);
    XmlReader* reader = XmlReader::instance();
    const TiXmlElement* element = reader != nullptr ? reader->currentElement() : nullptr;
    if (record == nullptr || element == nullptr) {
        QOR_LOG_ERROR(owner << ": no joint element to read");
        return false;
    }
    const XmlFieldReader fields(element);
    const auto required = XmlFieldReader::Need::Required;
    // Reading stops at the first field that fails, so on false the record may be partly filled and
    // should not be used.
    if (fields.read("name", &record->name, required) != XmlFieldReader::Result::Read ||
        fields.read("body1", &record->body1Id, required) != XmlFieldReader::Result::Read ||
        fields.read("body2", &record->body2Id, required) != XmlFieldReader::Result::Read)
        return false;

    PhysicJointObject::Parameters p;
    p.kind = kind;
    using Kind = PhysicJointObject::Kind;
    // Only these two kinds attach at hotspots; the default is the middle of each object.
    if (kind == Kind::Distance || kind == Kind::Pulley) {
        fields.read("body1_hotspot", &p.body1Hotspot, Vector2(0.5f, 0.5f));
        fields.read("body2_hotspot", &p.body2Hotspot, Vector2(0.5f, 0.5f));
    }
    // The names here have underscores, as in pivot_point, where PhysicJointObject::load() expects
    // pivot-point. The defaults are set here too, so a change in forEachField() does not reach
    // this format.
    switch (kind) {
    case Kind::Distance:
        // Above zero, so an element that gives no frequency gets a spring, not a rigid rod.
        fields.read("frequency", &p.frequency, 4.0f);
        fields.read("damping_ratio", &p.dampingRatio, 0.5f);
        fields.read("collide_connected", &p.collideConnected, false);
        // A negative length makes build() measure the distance between the objects.
        fields.read("length", &p.length, -1.0f);
        break;
    case Kind::Revolute:
        fields.read("pivot_point", &p.pivotPoint, Vector2());
        fields.read("lower_angle", &p.lowerAngle, 0.0f);
        fields.read("upper_angle", &p.upperAngle, 0.0f);
        // The limit is on and both angles are 0 by default, so an element that gives none of them
        // holds the bodies at their starting angle.
        fields.read("enable_limit", &p.enableLimit, true);
        fields.read("max_motor_torque", &p.maxMotorTorque, 0.0f);
        fields.read("motor_speed", &p.motorSpeed, 0.0f);
        fields.read("enable_motor", &p.enableMotor, false);
        break;
    case Kind::Prismatic:
        fields.read("pivot_point", &p.pivotPoint, Vector2());
        fields.read("world_axis", &p.worldAxis, Vector2(1.0f, 0.0f));
        fields.read("lower_translation", &p.lowerTranslation, 0.0f);
        fields.read("upper_translation", &p.upperTranslation, 0.0f);
        fields.read("enable_limit", &p.enableLimit, true);
        fields.read("max_motor_force", &p.maxMotorForce, 0.0f);
        fields.read("motor_speed", &p.motorSpeed, 0.0f);
        fields.read("enable_motor", &p.enableMotor, false);
        break;
    case Kind::Pulley:
        fields.read("ground_anchor1", &p.groundAnchor1, Vector2());
        fields.read("ground_anchor2", &p.groundAnchor2, Vector2());
        fields.read("ratio", &p.ratio, 1.0f);
        // Connected bodies collide by default here, unlike with the distance joint.
        fields.read("collide_connected", &p.collideConnected, true);
        // Box2D 2.4's pulley keeps no length limits: read for the log's
        // sake of a bad value, then left.
        fields.read("max_length1", &p.maxLength1);
        fields.read("max_length2", &p.maxLength2);
        break;
    case Kind::Invalid:
        return false;
    }

    std::string why;
    PhysicObject* body1 = startedObject(owner, record->body1Id, &why);
    // Skipped once the first object has failed, so why still names the first one missing.
    PhysicObject* body2 = body1 != nullptr ? startedObject(owner, record->body2Id, &why) : nullptr;
    b2Joint* joint = body2 != nullptr ? PhysicJointObject::build(p, body1, body2, owner, &why) : nullptr;
    if (joint == nullptr) {
        QOR_LOG_ERROR(why << ", joint: " << record->name << ", file: " << fields.getFile());
        return false;
    }
    // Only the pointer is stored. The serial is given out by registerJoint(), which is not called
    // here.
    record->joint = joint;
    return true;
}

} // namespace

PhysicManager* PhysicManager::instance()
{
    if (gInstance == nullptr)
        gInstance = new PhysicManager();
    return gInstance;
}

PhysicManager* PhysicManager::peekInstance()
{
    return gInstance;
}

void PhysicManager::destroyInstance()
{
    // The global is cleared before the delete, so code that runs during destruction and calls
    // peekInstance() sees no manager instead of a half-destroyed one.
    PhysicManager* doomed = gInstance;
    gInstance = nullptr;
    delete doomed;
}

PhysicManager::PhysicManager()
{
    // The names are the reverse of PhysicJointObject's: "distance-joint" here, "joint-distance"
    // there.
    mJointCreators = {
        {"distance-joint", &createDistanceJoint},
        {"revolute-joint", &createRevoluteJoint},
        {"prismatic-joint", &createPrismaticJoint},
        {"pulley-joint", &createPulleyJoint},
    };
}

PhysicManager::~PhysicManager()
{
    // Worlds go in name order and take their bodies and joints with them;
    // no listener is told, so the records are simply dropped after.
    for (auto& [name, world] : mWorlds)
        world.reset();
    mWorlds.clear();
    mJoints.clear();
    mJointCreators.clear();
}

// Creates the world on first use, so it does not return null. A null name means the world with the
// empty name. The manager keeps ownership, and callers must not delete the result.
b2World* PhysicManager::getWorld(const char* name)
{
    const std::string key = name != nullptr ? name : "";
    auto it = mWorlds.find(key);
    if (it == mWorlds.end()) {
        // Gravity is 10 along positive y.
        auto world = std::make_unique<b2World>(b2Vec2(0.0f, 10.0f));
        world->SetAllowSleeping(true);
        // Without it a body's destruction would leave records pointing at freed joints. Box2D
        // keeps only the bare pointer, so the listener has to outlive the world.
        world->SetDestructionListener(&mListener);
        it = mWorlds.emplace(key, std::move(world)).first;
    }
    return it->second.get();
}

// Compares addresses and does not read through the pointer, so it can also be asked about a world
// that may be gone.
bool PhysicManager::ownsWorld(const b2World* world) const
{
    for (const auto& [name, owned] : mWorlds)
        if (owned.get() == world)
            return true;
    return false;
}

// On false the joint is untouched and still the caller's to destroy, as startBehaviors() does. An
// existing record is not replaced.
bool PhysicManager::registerJoint(const char* jointName, b2Joint* joint, const char* body1Id, const char* body2Id)
{
    QOR_LOG_COMPONENT(kComponent);
    const std::string name = jointName != nullptr ? jointName : "";
    if (joint == nullptr) {
        QOR_LOG_ERROR("No joint to register, joint: " << name);
        return false;
    }
    if (mJoints.find(name) != mJoints.end()) {
        QOR_LOG_ERROR("A joint of that name is registered already, joint: " << name);
        return false;
    }
    // The serial is raised with each registration, so a name used again still gets a different
    // one.
    mJoints[name] = JointRecord{name, joint, body1Id != nullptr ? body1Id : "", body2Id != nullptr ? body2Id : "",
                                ++mLastSerial};
    return true;
}

// The pointer leads into the map and goes stale as soon as that record is erased.
const PhysicManager::JointRecord* PhysicManager::findJoint(const std::string& name) const
{
    const auto it = mJoints.find(name);
    return it != mJoints.end() ? &it->second : nullptr;
}

// With "rope" and "rope#2" taken, the answer is "rope#3". Nothing is reserved, so register the
// joint before asking for another name.
std::string PhysicManager::freeJointName(const std::string& name) const
{
    if (mJoints.find(name) == mJoints.end())
        return name;
    for (int n = 2;; ++n) {
        std::string candidate = name + "#" + std::to_string(n);
        if (mJoints.find(candidate) == mJoints.end())
            return candidate;
    }
}

void PhysicManager::destroyJoint(const std::string& name, std::uint64_t serial)
{
    // A joint already gone, or replaced by another under its name, is quietly left alone.
    const auto it = mJoints.find(name);
    if (it == mJoints.end() || it->second.serial != serial)
        return;
    b2Joint* doomed = it->second.joint;
    // Box2D does not call the listener for an explicit DestroyJoint(), so the record is erased
    // here. The name may be a reference into that very record, as from destroyMouseJoint(), and
    // must not be read after this.
    mJoints.erase(it);
    doomed->GetBodyA()->GetWorld()->DestroyJoint(doomed);
}

b2MouseJoint* PhysicManager::getMouseJoint() const
{
    const JointRecord* record = findJoint(kMouseJointName);
    // The cast is unchecked, so whatever is registered under this name has to be a b2MouseJoint.
    return record != nullptr ? static_cast<b2MouseJoint*>(record->joint) : nullptr;
}

void PhysicManager::destroyMouseJoint()
{
    if (const JointRecord* record = findJoint(kMouseJointName))
        destroyJoint(record->name, record->serial);
}

// Moves the grabbed body at once instead of letting the joint pull it there. Without a mouse
// joint, or with a target that is not finite, nothing happens.
void PhysicManager::moveMouseJoint(const b2Vec2& target)
{
    b2MouseJoint* joint = getMouseJoint();
    if (joint == nullptr || !finite(target))
        return;
    b2Body* body = joint->GetBodyB();
    // Where the grabbed point sits relative to the body, before the move.
    const b2Vec2 grip = joint->GetAnchorB() - body->GetPosition();
    joint->SetTarget(target);
    // Puts the grabbed point on the target and keeps the angle. With the body at (2, 3), the grip
    // at (2.5, 3) and the target (5, 5), the body goes to (4.5, 5).
    body->SetTransform(target - grip, body->GetAngle());
}

// Box2D hands over only the pointer, so the records are searched one by one. The joint itself must
// not be destroyed here, as Box2D is already doing that. A joint without a record is ignored.
void PhysicManager::forget(const b2Joint* joint)
{
    for (auto it = mJoints.begin(); it != mJoints.end(); ++it) {
        if (it->second.joint == joint) {
            mJoints.erase(it);
            return;
        }
    }
}

// Box2D calls this for a joint that goes because one of its bodies is destroyed.
void PhysicManager::Listener::SayGoodbye(b2Joint* joint)
{
    mOwner->forget(joint);
}

// The creators share one signature so that the map can hold them. Each adds just its kind and the
// name used in log messages.
bool PhysicManager::createDistanceJoint(JointRecord* record)
{
    return createJoint(record, PhysicJointObject::Kind::Distance, "distance-joint");
}

bool PhysicManager::createRevoluteJoint(JointRecord* record)
{
    return createJoint(record, PhysicJointObject::Kind::Revolute, "revolute-joint");
}

bool PhysicManager::createPrismaticJoint(JointRecord* record)
{
    return createJoint(record, PhysicJointObject::Kind::Prismatic, "prismatic-joint");
}

bool PhysicManager::createPulleyJoint(JointRecord* record)
{
    return createJoint(record, PhysicJointObject::Kind::Pulley, "pulley-joint");
}

} // namespace qor
