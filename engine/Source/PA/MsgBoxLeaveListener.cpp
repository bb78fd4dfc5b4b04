/*
 * Waits for a mouse press on a scene and then plays a message box's leave effect once. listenOn
 * ties the object to one scene, and onScenePress checks the entry effect, lets go of the scene and
 * starts the leave effect. mScene is the state they share: it is non-null exactly while the
 * listener is registered.
 */
#include "MsgBoxLeaveListener.h"

#include "EffectRegistry.h"
#include "GraphicObject.h"
#include "MouseButtonPressEvent.h"
#include "Scene.h"
#include "SceneManager.h"

#include <utility>

namespace qor::pa {
namespace {

constexpr const char* kTag = "msgBoxEffect";
constexpr std::uint32_t kEffectLayer = 2;

} // namespace

MsgBoxLeaveListener::MsgBoxLeaveListener(std::string frameId, std::string entryEffectId, std::string leaveEffectId,
                                         std::string leaveEffectParam, std::string file)
    : mFrameId(std::move(frameId))
    , mEntryEffectId(std::move(entryEffectId))
    , mLeaveEffectId(std::move(leaveEffectId))
    , mLeaveEffectParam(std::move(leaveEffectParam))
    , mFile(std::move(file))
{
}

MsgBoxLeaveListener::~MsgBoxLeaveListener()
{
    stopListening();
}

// Listens to one scene at a time: an earlier scene is dropped first, even when the new one is null
// and false is returned.
bool MsgBoxLeaveListener::listenOn(Scene* scene)
{
    stopListening();
    if (scene == nullptr)
        return false;
    mScene = scene;
    // The destroy watch clears mScene if the scene dies first, so stopListening never calls into a
    // dead scene.
    mScene->addDestroyWatcher(this);
    mScene->addListener(MouseButtonPressEvent::sTypeId, this, &onScenePress);
    return true;
}

void MsgBoxLeaveListener::stopListening()
{
    if (mScene == nullptr)
        return;
    mScene->removeListener(MouseButtonPressEvent::sTypeId, this);
    mScene->removeDestroyWatcher(this);
    mScene = nullptr;
}

void MsgBoxLeaveListener::onRouterDestroyed(EventRouter* router)
{
    if (router == static_cast<EventRouter*>(mScene))
        mScene = nullptr;
}

bool MsgBoxLeaveListener::onScenePress(EventReceiver* receiver, const Event*)
{
    auto* self = static_cast<MsgBoxLeaveListener*>(receiver);
    EffectRegistry* effects = EffectRegistry::instance();
    // As the box itself would: presses during its entry effect are ignored.
    if (self->mScene == nullptr ||
        (!self->mEntryEffectId.empty() && effects->isEffectPlaying(self->mEntryEffectId.c_str(), kTag)))
        return false;
    SceneManager* scenes = SceneManager::instance();
    GraphicObject* frame = scenes != nullptr ? scenes->findObject(self->mFrameId.c_str()) : nullptr;
    // Letting go before the effect plays makes the press count once. The frame may be null here if
    // its id was not found.
    self->stopListening();
    EffectRegistry::Arguments arguments{frame, const_cast<char*>(self->mLeaveEffectParam.c_str())};
    effects->playFromData(self->mLeaveEffectId.c_str(), EffectShape::SubjectWords,
                          {"msgBox leaveEffectId", self->mFile.c_str()}, kTag, true, &arguments, kEffectLayer);
    return false;
}

} // namespace qor::pa
