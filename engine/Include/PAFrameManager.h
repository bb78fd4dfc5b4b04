#pragma once

#include "EventRouter.h"

namespace qor {
class GraphicObject;
}

namespace qor::pa {

// The router on which the adventure layer announces that its dialog frame
// has closed ("activeFrameClosed" listens here).
class PAFrameManager : public EventRouter {
public:
    ~PAFrameManager() override = default;
    // A pooled FrameClosedEvent to every listener.
    void raiseFrameClosedEvent();

    GraphicObject* mCurrentFrame = nullptr; // the dialog frame shown last; not owned
};

} // namespace qor::pa
