#pragma once

#include "EventFactory.h"
#include "GameEventReceiver.h"

#include <cstdint>
#include <string>

namespace qor::pa {

// What the six property events share: they hear every change of one
// property of their item (or of the items of their tag) and compare the new
// value with "value", negated with "not" where the kind has it; the frame
// kind also demands an item state. The flag therefore follows the item.
class GameEventItemProperty : public GameEventReceiver {
public:
    bool handle(const Event* event) override;
    void load(TiXmlElement* element) override;
    void activate(PAItem* owner) override;
    void reset() override;

    std::string mItemId;
    std::string mTag;
    std::int32_t mValue = 0;
    bool mNot = false;
    std::int32_t mState = -1;

protected:
    struct Kind {
        const char* name;     // log name and logger
        TypeId eventType;     // the property-changed event heard
        bool hasNot;          // "not" read and logged
        bool hasState;        // "state" read, logged and tested
        Event* (*makeCarrier)();
    };
    explicit GameEventItemProperty(const Kind& kind) : mKind(kind) {}

private:
    const Kind& mKind;
    Event* mCarrier = nullptr; // the event type given to the tag registry
};

// One receiver class per property event.
#define QOR_ITEM_PROPERTY_EVENT(Name, EventClass, LogName, HasNot, HasState)             \
    class Name final : public GameEventItemProperty {                                    \
    public:                                                                              \
        QOR_GAME_EVENT(Name)                                                             \
        Name() : GameEventItemProperty(sKind) {}                                         \
                                                                                         \
    private:                                                                             \
        static Event* makeCarrier() { return makePropertyCarrier<EventClass>(); }        \
        static inline const Kind sKind{LogName, EventClass::sTypeId, HasNot, HasState, \
                                       &Name::makeCarrier};                              \
    };

// An event of the type from the event factory (null without one).
template <class E>
Event* makePropertyCarrier()
{
    EventFactory* factory = EventFactory::instance();
    return factory != nullptr ? factory->create<E>() : nullptr;
}

} // namespace qor::pa
