#include "ActionWaitForThread.h"

#include "ActionStateXml.h"
#include "StringHelpers.h"
#include "ThreadManager.h"

#include <tinyxml.h>

namespace qor {

void ActionWaitForThread::reset()
{
    ActionNode::reset();
    mThreadId = -1;
    mMaxWaitTime = 0.0f;
    mWaitedTime = 0.0f;
}

void ActionWaitForThread::setup(std::int32_t threadId, float maxWaitTime)
{
    mThreadId = threadId;
    mMaxWaitTime = maxWaitTime;
    setInitialized();
}

bool ActionWaitForThread::threadRunning() const
{
    const ThreadManager* threads = ThreadManager::instance();
    return threads != nullptr && threads->isRunning(mThreadId);
}

void ActionWaitForThread::start()
{
    ActionNode::start();
    if (!threadRunning())
        finish(true);
    mWaitedTime = 0.0f;
}

float ActionWaitForThread::update(float dt, bool force)
{
    mWaitedTime += dt;
    // Forced: ends even while the thread runs, or finishing the effect would
    // spin until the thread is done.
    if (force || !threadRunning() || (mMaxWaitTime >= 0.0f && mWaitedTime >= mMaxWaitTime))
        finish(true);
    return 0.0f;
}

bool ActionWaitForThread::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateInt(element, "thread-id", &mThreadId);
    readStateFloat(element, "max-wait-time", &mMaxWaitTime);
    readStateFloat(element, "duration", &mWaitedTime);
    return true;
}

// Written as a sound wait: thread ids do not survive a restart, and a sound
// wait without a sound ends at its first update after the load.
void ActionWaitForThread::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-wait-for-sound");
    appendStateText(element, "thread-id", formatInt(mThreadId));
    appendStateText(element, "max-wait-time", formatFloat(mMaxWaitTime));
    appendStateText(element, "duration", formatFloat(mWaitedTime));
}

} // namespace qor
