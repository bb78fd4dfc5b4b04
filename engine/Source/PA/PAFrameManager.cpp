#include "PAFrameManager.h"

#include "EventFactory.h"
#include "FrameClosedEvent.h"

namespace qor::pa {

void PAFrameManager::raiseFrameClosedEvent()
{
    EventFactory* factory = EventFactory::instance();
    if (auto* event = factory != nullptr ? factory->create<FrameClosedEvent>() : nullptr) {
        dispatch(event);
        factory->release(event);
    }
}

} // namespace qor::pa
