#pragma once

#include "EventRouter.h"
#include "MsgBoxLeaveListener.h"

#include <memory>
#include <string>
#include <vector>

namespace qor {
class GraphicObject;
}

namespace qor::pa {

// The router on which the adventure layer announces that its dialog frame
// has closed ("activeFrameClosed" listens here). It also keeps the leave
// listeners of message boxes that finished at once.
class PAFrameManager : public EventRouter {
public:
    ~PAFrameManager() override;
    // A pooled FrameClosedEvent to every listener.
    void raiseFrameClosedEvent();

    // One per frame: a newer box on the same frame replaces the older one's.
    void keepLeaveListener(std::unique_ptr<MsgBoxLeaveListener> listener);
    // A box shown on the frame takes it over from an earlier box's listener.
    void dropLeaveListener(const std::string& frameId);

    GraphicObject* mCurrentFrame = nullptr; // the dialog frame shown last; not owned

private:
    void dropSpent();

    std::vector<std::unique_ptr<MsgBoxLeaveListener>> mLeaveListeners;
};

} // namespace qor::pa
