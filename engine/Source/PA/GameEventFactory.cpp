#include "GameEventFactory.h"

#include "GameEventItemEnabled.h"
#include "GameEventItemFrame.h"
#include "GameEventItemLayer.h"
#include "GameEventItemLocked.h"
#include "GameEventItemLockedMouseClick.h"
#include "GameEventItemMouseClick.h"
#include "GameEventItemMouseRelease.h"
#include "GameEventItemState.h"
#include "GameEventItemVisible.h"
#include "GameEventPending.h"
#include "LogManager.h"

namespace qor::pa {
namespace {

GameEventFactory* gFactory = nullptr;

template <int Index>
void registerPending(GameEventFactory& factory)
{
    static_assert(Index >= 0, "not a pending game event");
    factory.registerClass<GameEventPending<static_cast<std::size_t>(Index)>>(kPendingGameEvents[Index].element);
}

} // namespace

void warnPendingGameEvent(const char* element)
{
    QOR_LOG_WARN("Game event kind not built yet; it never fires, event: " << element);
}

GameEventFactory* GameEventFactory::instance()
{
    if (gFactory == nullptr)
        gFactory = new GameEventFactory();
    return gFactory;
}

void GameEventFactory::destroyInstance()
{
    delete gFactory;
    gFactory = nullptr;
}

// Every receiver name of the definition language, in its fixed order.
GameEventFactory::GameEventFactory()
{
    registerPending<pendingGameEventIndex("activeFrameClosed")>(*this);
    registerPending<pendingGameEventIndex("buttonClicked")>(*this);
    registerPending<pendingGameEventIndex("enterScene")>(*this);
    registerPending<pendingGameEventIndex("inventoryItemComplete")>(*this);
    registerClass<GameEventItemEnabled>("itemEnabled");
    registerClass<GameEventItemFrame>("itemFrame");
    registerClass<GameEventItemLayer>("itemLayer");
    registerClass<GameEventItemLocked>("itemLocked");
    registerClass<GameEventItemMouseClick>("itemMouseClick");
    registerPending<pendingGameEventIndex("itemMouseEnter")>(*this);
    registerPending<pendingGameEventIndex("itemMouseLeave")>(*this);
    registerPending<pendingGameEventIndex("itemMouseOver")>(*this);
    registerClass<GameEventItemMouseRelease>("itemMouseRelease");
    registerClass<GameEventItemLockedMouseClick>("itemLockedMouseClick");
    registerPending<pendingGameEventIndex("itemPosition")>(*this);
    registerPending<pendingGameEventIndex("itemRotation")>(*this);
    registerClass<GameEventItemState>("itemState");
    registerClass<GameEventItemVisible>("itemVisible");
    registerPending<pendingGameEventIndex("padlockUsed")>(*this);
    registerPending<pendingGameEventIndex("sceneVisible")>(*this);
    registerPending<pendingGameEventIndex("sliderChanged")>(*this);
}

} // namespace qor::pa
