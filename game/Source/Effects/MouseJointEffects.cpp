/*
 * Lets the pointer drag a physics object through a Box2D mouse joint, with one effect each to
 * create, update and delete it. The builders do their work at once and return null, so no action
 * graph is left to play. The joint is held by PhysicManager: create registers it there, update
 * moves its target and delete destroys it, so create has to run first. Each builder starts by
 * resolving the dragged body through draggedBody and stops when there is none.
 */
#include "MouseJointEffects.h"

#include "EffectBuilder.h"
#include "InputManager.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PhysicManager.h"
#include "PhysicObject.h"

#include <box2d/box2d.h>

namespace {

// The dragged object's body; null (logged) for a subject that is no
// physics object or has none yet.
b2Body* draggedBody(const char* owner, EffectArguments* args, qor::PhysicObject** object)
{
    auto* subject = args->subject<qor::GraphicObject>("pobj != NULL");
    if (subject == nullptr)
        return nullptr;
    QOR_LOG_COMPONENT("Effects");
    *object = dynamic_cast<qor::PhysicObject*>(subject);
    if (*object == nullptr) {
        QOR_LOG_ERROR(owner << " needs a physics object, object: " << subject->getId());
        return nullptr;
    }
    (*object)->update(0.0f); // started, so its body exists
    b2Body* body = (*object)->getBody();
    if (body == nullptr)
        QOR_LOG_ERROR(owner << ": the physics object has no body, object: " << subject->getId());
    return body;
}

// The pointer in metres: the replayed one while a record plays.
b2Vec2 pointerTarget()
{
    float x = 0.0f;
    float y = 0.0f;
    if (qor::InputManager* input = qor::InputManager::instance())
        input->getMousePosition(&x, &y);
    // Without an input manager the target is the world's origin.
    return b2Vec2(x * qor::PhysicManager::kMetresPerUnit, y * qor::PhysicManager::kMetresPerUnit);
}

qor::ActionGraph* buildCreate(const char*, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = MouseJointEffects::kCreate;
    EffectArguments args(kOwner, arguments, "the ground item's id");
    qor::PhysicObject* object = nullptr;
    b2Body* body = draggedBody(kOwner, &args, &object);
    qor::WordListReader& words = args.words();
    if (body == nullptr || !words.exactly(1))
        return nullptr;
    const std::string& groundId = words.getWords()[0];
    QOR_LOG_COMPONENT("Effects");
    qor::pa::PAItem* groundItem = EffectObjects::item(kOwner, groundId.c_str());
    if (groundItem == nullptr)
        return nullptr;
    auto* ground = dynamic_cast<qor::PhysicObject*>(groundItem->getGraphicObject());
    if (ground == nullptr) {
        QOR_LOG_ERROR(kOwner << ": the ground item's object is no physics object, item: " << groundId);
        return nullptr;
    }
    ground->update(0.0f);
    b2Body* groundBody = ground->getBody();
    // A joint needs two different bodies of one world, so a ground item that names the dragged
    // object itself is refused before Box2D sees it.
    if (groundBody == nullptr || groundBody == body || groundBody->GetWorld() != body->GetWorld()) {
        QOR_LOG_ERROR(kOwner << ": the ground must be another body of the dragged object's world, item: "
                             << groundId << ", object: " << object->getId());
        return nullptr;
    }
    qor::PhysicManager* physics = qor::PhysicManager::instance();
    // One drag at a time: a joint whose release never came is let go now.
    physics->destroyMouseJoint();
    b2MouseJointDef def;
    def.bodyA = groundBody;
    def.bodyB = body;
    def.collideConnected = false;
    // Box2D takes the first target as the point where the body is grabbed, so the pointer is read
    // before the joint exists.
    def.target = pointerTarget();
    // The limit grows with the mass, so light and heavy objects can be pulled equally fast: a 2 kg
    // body gets 2000 N, which is 1000 m/s² like for any other.
    def.maxForce = 1000.0f * body->GetMass();
    // A 5 Hz spring with damping ratio 0.7, converted for the masses of these two bodies; a ratio
    // below 1 lets the object overshoot slightly before it settles.
    b2LinearStiffness(def.stiffness, def.damping, 5.0f, 0.7f, groundBody, body);
    b2Joint* joint = body->GetWorld()->CreateJoint(&def);
    // A joint the manager refuses is destroyed here, or it would stay in the world unregistered.
    if (!physics->registerJoint(qor::PhysicManager::kMouseJointName, joint, "", object->getId()))
        body->GetWorld()->DestroyJoint(joint);
    body->SetEnabled(true);
    return nullptr;
}

qor::ActionGraph* buildUpdate(const char*, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(MouseJointEffects::kUpdate, arguments, "nothing");
    qor::PhysicObject* object = nullptr;
    b2Body* body = draggedBody(MouseJointEffects::kUpdate, &args, &object);
    if (body == nullptr)
        return nullptr;
    // The target belongs to the manager's one joint; the subject decides merely which body is
    // enabled below.
    qor::PhysicManager::instance()->moveMouseJoint(pointerTarget());
    body->SetEnabled(true);
    return nullptr;
}

qor::ActionGraph* buildDelete(const char*, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(MouseJointEffects::kDelete, arguments, "nothing");
    qor::PhysicObject* object = nullptr;
    b2Body* body = draggedBody(MouseJointEffects::kDelete, &args, &object);
    if (body == nullptr)
        return nullptr;
    qor::PhysicManager::instance()->destroyMouseJoint();
    body->SetEnabled(true);
    return nullptr;
}

} // namespace

namespace MouseJointEffects {

std::span<const GameEffectEntry> effects()
{
    // Static, so the returned span stays valid after the call.
    static constexpr GameEffectEntry kAll[] = {
        {kCreate, &buildCreate, EffectShape::SubjectWords},
        {kUpdate, &buildUpdate, EffectShape::Subject},
        {kDelete, &buildDelete, EffectShape::Subject},
    };
    return kAll;
}

} // namespace MouseJointEffects
