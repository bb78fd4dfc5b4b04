#pragma once

#include "GameAction.h"

#include <cstdint>
#include <string>

namespace qor::pa {

// "addRemoveObjective": on one objective list, completes objectives chosen
// at random ("removeRandom"), or adds one ("textId" names its picture, "id"
// its text key), or completes the objective "id". Instant.
class GameActionAddRemoveObjective : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "addRemoveObjective"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::string mId;
    std::string mTextId;
    std::string mObjectiveListId;
    std::int32_t mRemoveRandom = 0;
    bool mRandomObjectivePosition = false;
    std::int32_t mOrderGroup = 0;
};

} // namespace qor::pa
