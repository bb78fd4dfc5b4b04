/*
 * Links the receiver names used in definitions to the classes that implement them, and holds the
 * single factory object. The first instance() call builds the factory, whose constructor fills in
 * the names, and destroyInstance drops it again. A new receiver class needs both its include and a
 * registration line here before it can be found by name.
 */
#include "GameEventFactory.h"

#include "GameEventActiveFrameClosed.h"
#include "GameEventButtonClicked.h"
#include "GameEventEnterScene.h"
#include "GameEventInventoryItemComplete.h"
#include "GameEventItemEnabled.h"
#include "GameEventItemFrame.h"
#include "GameEventItemLayer.h"
#include "GameEventItemLocked.h"
#include "GameEventItemLockedMouseClick.h"
#include "GameEventItemMouseClick.h"
#include "GameEventItemMouseEnter.h"
#include "GameEventItemMouseLeave.h"
#include "GameEventItemMouseOver.h"
#include "GameEventItemMouseRelease.h"
#include "GameEventItemPosition.h"
#include "GameEventItemRotation.h"
#include "GameEventItemState.h"
#include "GameEventItemVisible.h"
#include "GameEventPadlockUsed.h"
#include "GameEventSceneVisible.h"
#include "GameEventSliderChanged.h"
#include "LogManager.h"

namespace qor::pa {
namespace {

// Null before the first instance() call and again after destroyInstance, which is how instance()
// knows that it has to build one.
GameEventFactory* gFactory = nullptr;

} // namespace

GameEventFactory* GameEventFactory::instance()
{
    if (gFactory == nullptr)
        gFactory = new GameEventFactory();
    return gFactory;
}

void GameEventFactory::destroyInstance()
{
    // Deleting null does nothing, so a repeated call is harmless. Pointers obtained earlier from
    // instance() must not be used after this.
    delete gFactory;
    gFactory = nullptr;
}

// Every receiver name of the definition language, in its fixed order.
GameEventFactory::GameEventFactory()
{
    // The template argument is the class to make and the string is the name it is found by, so
    // changing a string changes what definitions have to write.
    registerClass<GameEventActiveFrameClosed>("activeFrameClosed");
    registerClass<GameEventButtonClicked>("buttonClicked");
    registerClass<GameEventEnterScene>("enterScene");
    registerClass<GameEventInventoryItemComplete>("inventoryItemComplete");
    registerClass<GameEventItemEnabled>("itemEnabled");
    registerClass<GameEventItemFrame>("itemFrame");
    registerClass<GameEventItemLayer>("itemLayer");
    registerClass<GameEventItemLocked>("itemLocked");
    registerClass<GameEventItemMouseClick>("itemMouseClick");
    registerClass<GameEventItemMouseEnter>("itemMouseEnter");
    registerClass<GameEventItemMouseLeave>("itemMouseLeave");
    registerClass<GameEventItemMouseOver>("itemMouseOver");
    registerClass<GameEventItemMouseRelease>("itemMouseRelease");
    // This class derives its behaviour from the itemMouseClick receiver; its reset differs by
    // turning on the locked flag that goes into the subscription key.
    registerClass<GameEventItemLockedMouseClick>("itemLockedMouseClick");
    registerClass<GameEventItemPosition>("itemPosition");
    registerClass<GameEventItemRotation>("itemRotation");
    registerClass<GameEventItemState>("itemState");
    registerClass<GameEventItemVisible>("itemVisible");
    registerClass<GameEventPadlockUsed>("padlockUsed");
    registerClass<GameEventSceneVisible>("sceneVisible");
    registerClass<GameEventSliderChanged>("sliderChanged");
}

} // namespace qor::pa
