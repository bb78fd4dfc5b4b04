#pragma once

#include "ActionMemory.h"

namespace qor {

class ActionScheduler;

// A category's holder of one scheduler. It always owns and deletes the
// scheduler (and so its graph and remaining actions); the weak-reference flag
// is only saved and restored.
class ActionElement : public ActionMemoryObject {
public:
    ActionElement(ActionScheduler* scheduler, bool weakReference);
    virtual ~ActionElement();
    ActionElement(const ActionElement&) = delete;
    ActionElement& operator=(const ActionElement&) = delete;

    ActionScheduler* getScheduler() const { return mScheduler; }
    bool isWeakReference() const { return mWeakReference; }

private:
    ActionScheduler* mScheduler;
    bool mWeakReference;
};

} // namespace qor
