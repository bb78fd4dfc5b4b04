#pragma once

#include "GameAction.h"

#include <string>

namespace qor::pa {

class PAHintManager;

// The hint actions that name one record ("hintId") and hand it to the hint
// manager; they differ only in what the manager does with it.
class GameActionHintById : public GameAction {
public:
    void reset() override;
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;

    std::string mHintId;

protected:
    // The name in the log lines ("Executing Action <name>").
    virtual const char* getLogName() const = 0;
    virtual void apply(PAHintManager& manager) = 0;
};

} // namespace qor::pa
