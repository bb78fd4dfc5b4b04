/*
 * Makes the adventure's event classes known to an EventFactory. addAdventureEventFamily passes the
 * address of registerAdventureEvents to EventFactory, and that function registers the classes on
 * whichever factory it is given. No state is kept here.
 */
#include "AdventureEvents.h"

#include "ClickEvent.h"
#include "CursorEnterEvent.h"
#include "CursorLeaveEvent.h"
#include "CursorMoveEvent.h"
#include "EnabledPropertyChangedEvent.h"
#include "EnterSceneEvent.h"
#include "FrameClosedEvent.h"
#include "EventFactory.h"
#include "FramePropertyChangedEvent.h"
#include "InventoryItemCompleteEvent.h"
#include "ItemMouseReleaseEvent.h"
#include "LayerPropertyChangedEvent.h"
#include "LockedPropertyChangedEvent.h"
#include "PadlockUsedEvent.h"
#include "PositionChangedEvent.h"
#include "RotationChangedEvent.h"
#include "StatePropertyChangedEvent.h"
#include "VisiblePropertyChangedEvent.h"

namespace qor::pa {

// Each class is named by its type alone, so an event class added to this family needs both its
// header above and a line here.
void registerAdventureEvents(EventFactory& factory)
{
    factory.registerClass<InventoryItemCompleteEvent>();
    factory.registerClass<PadlockUsedEvent>();
    factory.registerClass<LockedPropertyChangedEvent>();
    factory.registerClass<VisiblePropertyChangedEvent>();
    factory.registerClass<FramePropertyChangedEvent>();
    factory.registerClass<EnabledPropertyChangedEvent>();
    factory.registerClass<StatePropertyChangedEvent>();
    factory.registerClass<LayerPropertyChangedEvent>();
    factory.registerClass<ClickEvent>();
    factory.registerClass<ItemMouseReleaseEvent>();
    factory.registerClass<PositionChangedEvent>();
    factory.registerClass<RotationChangedEvent>();
    factory.registerClass<CursorEnterEvent>();
    factory.registerClass<CursorLeaveEvent>();
    factory.registerClass<CursorMoveEvent>();
    factory.registerClass<EnterSceneEvent>();
    factory.registerClass<FrameClosedEvent>();
}

void addAdventureEventFamily()
{
    // This hands over the function without calling it, so no class is registered by this line
    // itself.
    EventFactory::addFamily(&registerAdventureEvents);
}

} // namespace qor::pa
