#pragma once

#include "GameEventReceiver.h"

#include <cstddef>

namespace qor::pa {

// The receiver classes whose sources are not built yet, by element name and
// class name. They load (so the numbering of every receiver stays as it
// will be) but subscribe to nothing and never fire.
struct PendingGameEventName {
    const char* element;
    const char* className;
};

inline constexpr PendingGameEventName kPendingGameEvents[] = {
    {"itemPosition", "GameEventItemPosition"},
    {"itemRotation", "GameEventItemRotation"},
    {"padlockUsed", "GameEventPadlockUsed"},
};

template <std::size_t Index>
class GameEventPending final : public GameEventReceiver {
public:
    static constexpr const char* sTypeName = kPendingGameEvents[Index].className;
    static constexpr TypeId sTypeId = hashTypeName(kPendingGameEvents[Index].className);
    QOR_STATIC_POOL(GameEventPending, ::qor::pa::GameEventReceiver)
    TypeId getTypeId() const override { return sTypeId; }

    void load(TiXmlElement* element) override;
};

// The index of an element name in the table, or -1.
constexpr int pendingGameEventIndex(const char* element)
{
    for (std::size_t i = 0; i < sizeof kPendingGameEvents / sizeof kPendingGameEvents[0]; ++i) {
        const char* a = kPendingGameEvents[i].element;
        const char* b = element;
        while (*a != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == *b)
            return static_cast<int>(i);
    }
    return -1;
}

void warnPendingGameEvent(const char* element);

template <std::size_t Index>
void GameEventPending<Index>::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    warnPendingGameEvent(kPendingGameEvents[Index].element);
}

} // namespace qor::pa
