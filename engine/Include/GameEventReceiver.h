#pragma once

#include "EventReceiver.h"

class TiXmlElement;

namespace qor::pa {

class PAItem;

// A data-defined trigger that watches an item, a tag, a scene or a widget.
// The concrete classes come with the game events; this base is what items
// and tags hold and call.
class GameEventReceiver : public EventReceiver {
public:
    ~GameEventReceiver() override = default;

    virtual void load(TiXmlElement*) {}
    // Subscribes to its source; the owner item is passed when there is one.
    virtual void activate(PAItem*) {}
    virtual void reset() {}
    virtual void saveState(TiXmlElement*) {}
    virtual void loadState(TiXmlElement*) {}
    // Hears an event of its source; game events never report it handled.
    virtual bool handle(const Event*) { return false; }

    // The one plain callback of every game-event listener.
    static bool eventCallback(EventReceiver* receiver, const Event* event)
    {
        static_cast<GameEventReceiver*>(receiver)->handle(event);
        return false;
    }
};

} // namespace qor::pa
