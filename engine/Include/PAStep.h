#pragma once

#include "EventReceiver.h"
#include "GameEventList.h"

#include <cstdint>

class TiXmlElement;

namespace qor::pa {

// One stage of the story: begins by queueing its actions and switching its
// events on; complete when all (andLogic) or any of its events triggered.
class PAStep : public EventReceiver {
public:
    PAStep() = default;
    ~PAStep() override;
    PAStep(const PAStep&) = delete;
    PAStep& operator=(const PAStep&) = delete;

    // "id" and "andLogic" (both required) and the two lists; false, with
    // nothing kept, when either required element is missing.
    bool load(TiXmlElement* element);
    void start();
    // Switches its events off.
    void finish();
    bool isComplete() const;

    std::int32_t mId = 0;
    bool mAndLogic = false;
    GameEventList mLists;
};

} // namespace qor::pa
