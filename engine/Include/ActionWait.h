/*
 * A timed pause for an action graph whose only own field is its length, so elapsed time is not
 * stored here.
 */
#pragma once

#include "ActionNode.h"

namespace qor {

// Waits a fixed time; ends early when forced.
class ActionWait : public ActionNode {
    QOR_ACTION(ActionWait)
public:
    ActionWait() = default;

    void reset() override;
    float update(float dt, bool force) override;
    float getQuietUntil() const override { return mDuration; }
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(float duration);

    float getDuration() const { return mDuration; }

private:
    // A wait left at 0 ends at once.
    float mDuration = 0.0f;
};

} // namespace qor
