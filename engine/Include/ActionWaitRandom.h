#pragma once

#include "ActionNode.h"

namespace qor {

// Waits a time drawn from [minimum, maximum] at each start. Once started it
// is saved as an "action-wait", so a restored one waits out the duration
// already drawn; before that it is saved as itself, so that it still draws
// (a fixed wait of the undrawn duration 0 would end at once).
class ActionWaitRandom : public ActionNode {
    QOR_ACTION(ActionWaitRandom)
public:
    ActionWaitRandom() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    float getQuietUntil() const override { return mDuration; }
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(float minimum, float maximum);

    float getDuration() const { return mDuration; }

private:
    float mMinDuration = 0.0f;
    float mMaxDuration = 0.0f;
    float mDuration = 0.0f;
    bool mStarted = false;
};

} // namespace qor
