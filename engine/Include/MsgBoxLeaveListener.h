#pragma once

#include "EventReceiver.h"

#include <string>

namespace qor {
class Scene;
}

namespace qor::pa {

// What a message box that finishes at once (not modal, no button in use)
// leaves behind when it has a leave effect: a press in the frame's scene
// plays that effect, once. It lives apart from the box, which the action pool
// takes back as it finishes and may hand out again at once.
class MsgBoxLeaveListener : public EventReceiver {
public:
    // `file` is the box's data file, named when its effect does not fit.
    MsgBoxLeaveListener(std::string frameId, std::string entryEffectId, std::string leaveEffectId,
                        std::string leaveEffectParam, std::string file);
    ~MsgBoxLeaveListener() override;
    MsgBoxLeaveListener(const MsgBoxLeaveListener&) = delete;
    MsgBoxLeaveListener& operator=(const MsgBoxLeaveListener&) = delete;

    // Listens for presses on the scene; false when it has none.
    bool listenOn(Scene* scene);
    // Played its effect or lost its scene: nothing left to do.
    bool isSpent() const { return mScene == nullptr; }
    const std::string& getFrameId() const { return mFrameId; }

    void onRouterDestroyed(EventRouter* router) override;
    static bool onScenePress(EventReceiver* receiver, const Event* event);

private:
    void stopListening();

    std::string mFrameId;
    std::string mEntryEffectId;
    std::string mLeaveEffectId;
    std::string mLeaveEffectParam;
    std::string mFile;
    Scene* mScene = nullptr; // not owned; watched, so a deleted scene is never touched
};

} // namespace qor::pa
