#include "PAFrameManager.h"

#include "EventFactory.h"
#include "FrameClosedEvent.h"

#include <algorithm>

namespace qor::pa {

PAFrameManager::~PAFrameManager() = default;

void PAFrameManager::raiseFrameClosedEvent()
{
    EventFactory* factory = EventFactory::instance();
    if (auto* event = factory != nullptr ? factory->create<FrameClosedEvent>() : nullptr) {
        dispatch(event);
        factory->release(event);
    }
}

void PAFrameManager::dropSpent()
{
    // A spent listener may have stopped listening inside its own dispatch;
    // it is freed here, on a later call, never under that dispatch.
    std::erase_if(mLeaveListeners, [](const auto& listener) { return listener->isSpent(); });
}

void PAFrameManager::keepLeaveListener(std::unique_ptr<MsgBoxLeaveListener> listener)
{
    if (listener == nullptr)
        return;
    dropLeaveListener(listener->getFrameId());
    mLeaveListeners.push_back(std::move(listener));
}

void PAFrameManager::dropLeaveListener(const std::string& frameId)
{
    dropSpent();
    std::erase_if(mLeaveListeners, [&](const auto& listener) { return listener->getFrameId() == frameId; });
}

} // namespace qor::pa
