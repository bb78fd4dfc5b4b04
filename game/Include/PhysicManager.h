#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace qor {

// The one owner of everything inside Box2D: the worlds, by name, and the
// records of the joints made in them, by name. No world is ever stepped:
// bodies move only when their sprites move, or when the mouse joint's target
// moves (see moveMouseJoint).
//
// A record lives as long as its joint: a joint that Box2D destroys with one
// of its bodies is forgotten through each world's destruction listener, so
// a reloaded scene or a restored object may register its name again.
class PhysicManager {
public:
    // 32 logical screen units per metre, both ways.
    static constexpr float kUnitsPerMetre = 32.0f;
    static constexpr float kMetresPerUnit = 0.03125f;
    static constexpr const char* kMouseJointName = "MOUSE_JOINT";
    static constexpr const char* kDefaultWorld = "default_world";

    struct JointRecord {
        std::string name;
        b2Joint* joint = nullptr; // owned by its world
        std::string body1Id;
        std::string body2Id;
        // Unique per registration: a joint made later at a dead joint's
        // address is never taken for it.
        std::uint64_t serial = 0;
    };
    // Reads a joint from the XML reader's current element, builds it and
    // fills the record without registering it; false when it can't.
    using JointCreator = bool (*)(JointRecord* record);

    // Created on first use.
    static PhysicManager* instance();
    // The manager when it exists; never creates it.
    static PhysicManager* peekInstance();
    // Deletes the manager, with every world, body and joint; the entry
    // point calls it last at exit.
    static void destroyInstance();

    PhysicManager(const PhysicManager&) = delete;
    PhysicManager& operator=(const PhysicManager&) = delete;
    virtual ~PhysicManager();

    // The world of that name, made with gravity (0, 10) and sleeping allowed
    // on first asking. Never null.
    b2World* getWorld(const char* name);
    bool ownsWorld(const b2World* world) const;
    std::size_t worldCount() const { return mWorlds.size(); }

    // False (logged) for a name in use or a null joint; the caller then
    // still owns the joint and destroys it.
    bool registerJoint(const char* jointName, b2Joint* joint, const char* body1Id, const char* body2Id);
    const JointRecord* findJoint(const std::string& name) const;
    std::size_t jointCount() const { return mJoints.size(); }
    // The name itself when free, else the first free "<name>#<n>" from 2.
    std::string freeJointName(const std::string& name) const;
    // Destroys the joint and forgets its record, when the record of that
    // name is still the one of that registration (its joint may have died
    // with a body, and the name been registered again since).
    void destroyJoint(const std::string& name, std::uint64_t serial);

    b2MouseJoint* getMouseJoint() const;
    // Destroys the mouse joint in its world and forgets it; nothing without one.
    void destroyMouseJoint();
    // Moves the mouse joint's target (in metres) and, since no world steps,
    // puts its dragged body where the joint pulls it: the point it was
    // grabbed at lands on the target. Nothing without a mouse joint.
    void moveMouseJoint(const b2Vec2& target);

    // The four joint-kind creators by kind name ("distance-joint", ...).
    const std::map<std::string, JointCreator>& getJointCreators() const { return mJointCreators; }
    static bool createDistanceJoint(JointRecord* record);
    static bool createRevoluteJoint(JointRecord* record);
    static bool createPrismaticJoint(JointRecord* record);
    static bool createPulleyJoint(JointRecord* record);

private:
    PhysicManager();

    // Box2D's word that a joint died with a body: its record goes.
    class Listener : public b2DestructionListener {
    public:
        explicit Listener(PhysicManager* owner)
            : mOwner(owner)
        {
        }
        void SayGoodbye(b2Joint* joint) override;
        void SayGoodbye(b2Fixture*) override {}

    private:
        PhysicManager* mOwner;
    };
    void forget(const b2Joint* joint);

    std::map<std::string, std::unique_ptr<b2World>> mWorlds;
    std::map<std::string, JointRecord> mJoints;
    std::map<std::string, JointCreator> mJointCreators;
    std::uint64_t mLastSerial = 0;
    Listener mListener{this};
};

} // namespace qor
