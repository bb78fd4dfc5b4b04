/*
 * Builds the one event factory and fills it with the event classes it knows. Other modules hand in
 * a registrar through addFamily, before or after the factory exists. The list of registrars
 * outlives the factory, so one created anew after destroyInstance gets the same families again.
 */
#include "EventFactory.h"

#include "FloatEvent.h"
#include "GenericEvent.h"
#include "IntEvent.h"
#include "KeyPressEvent.h"
#include "KeyReleaseEvent.h"
#include "KeyRepeatEvent.h"
#include "MouseButtonDragEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseEnterEvent.h"
#include "MouseLeaveEvent.h"
#include "MouseMoveEvent.h"
#include "MouseOverEvent.h"
#include "MouseWheelEvent.h"
#include "MultiTouchBeginEvent.h"
#include "MultiTouchEndEvent.h"
#include "MultiTouchMoveEvent.h"
#include "PlaybackKeyPressEvent.h"
#include "PlaybackKeyReleaseEvent.h"
#include "StringEvent.h"

#include <algorithm>
#include <vector>

namespace qor {
namespace {

EventFactory* gInstance = nullptr;

std::vector<EventFactory::FamilyRegistrar>& registrars()
{
    // A function-local static is built on first use, so addFamily works even from another file's
    // static initialiser, whatever the initialisation order.
    static std::vector<EventFactory::FamilyRegistrar> list;
    return list;
}

} // namespace

EventFactory* EventFactory::instance()
{
    if (gInstance == nullptr)
        gInstance = new EventFactory();
    return gInstance;
}

void EventFactory::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

void EventFactory::addFamily(FamilyRegistrar registrar)
{
    auto& list = registrars();
    // A registrar handed in twice is listed only once.
    if (std::find(list.begin(), list.end(), registrar) != list.end())
        return;
    list.push_back(registrar);
    // An existing factory has already walked the list, so the newcomer is run at once; otherwise
    // the constructor does it.
    if (gInstance != nullptr)
        registrar(*gInstance);
}

// gInstance is still null while the first factory is built, so a registrar run from here must use
// the factory passed to it and not call instance() or addFamily.
EventFactory::EventFactory()
{
    registerClass<MouseEnterEvent>();
    registerClass<MouseLeaveEvent>();
    registerClass<MouseOverEvent>();
    registerClass<GenericEvent>();
    registerClass<IntEvent>();
    registerClass<FloatEvent>();
    registerClass<StringEvent>();
    registerClass<MouseEvent>();
    registerClass<MouseMoveEvent>();
    registerClass<MouseButtonEvent>();
    registerClass<MouseButtonPressEvent>();
    registerClass<MouseButtonReleaseEvent>();
    registerClass<MouseButtonDragEvent>();
    registerClass<MouseWheelEvent>();
    registerClass<KeyEvent>();
    registerClass<KeyPressEvent>();
    registerClass<KeyReleaseEvent>();
    registerClass<KeyRepeatEvent>();
    registerClass<PlaybackKeyPressEvent>();
    registerClass<PlaybackKeyReleaseEvent>();
    // The adventure, widget and video events come in through addFamily.
    for (FamilyRegistrar registrar : registrars())
        registrar(*this);
    registerClass<MultiTouchBeginEvent>();
    registerClass<MultiTouchMoveEvent>();
    registerClass<MultiTouchEndEvent>();
}

} // namespace qor
