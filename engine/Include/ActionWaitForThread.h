#pragma once

#include "ActionNode.h"

#include <cstdint>

namespace qor {

// Waits while a ThreadManager thread runs, at most the maximum wait time
// (negative: no limit). A forced update ends it even while the thread runs,
// so finishing its category never spins. Saved as an "action-wait-for-sound"
// holding no sound, since thread ids do not survive a restart.
class ActionWaitForThread : public ActionNode {
    QOR_ACTION(ActionWaitForThread)
public:
    ActionWaitForThread() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(std::int32_t threadId, float maxWaitTime);

    std::int32_t getThreadId() const { return mThreadId; }
    float getWaitedTime() const { return mWaitedTime; }

private:
    bool threadRunning() const;

    std::int32_t mThreadId = -1;
    float mMaxWaitTime = 0.0f;
    float mWaitedTime = 0.0f;
};

} // namespace qor
