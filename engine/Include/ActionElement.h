#pragma once

namespace qor {

class ActionScheduler;

// A category's holder of one scheduler. It always owns and deletes the
// scheduler (and so its graph and remaining actions); the weak-reference flag
// is only saved and restored. Held by value in its category's list, so the
// walk reaches the scheduler without a block of the element's own; moving
// hands the scheduler over. A scheduler built in its category's own room
// (`inPlace`) is only destroyed, its memory being the category's.
class ActionElement {
public:
    ActionElement(ActionScheduler* scheduler, bool weakReference, bool inPlace = false);
    ~ActionElement();
    ActionElement(ActionElement&& other) noexcept;
    ActionElement& operator=(ActionElement&& other) noexcept;
    ActionElement(const ActionElement&) = delete;
    ActionElement& operator=(const ActionElement&) = delete;

    ActionScheduler* getScheduler() const { return mScheduler; }
    bool isWeakReference() const { return mWeakReference; }

private:
    void release();

    ActionScheduler* mScheduler;
    bool mWeakReference;
    bool mInPlace;
};

} // namespace qor
