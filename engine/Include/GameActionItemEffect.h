#pragma once

#include "GameAction.h"
#include "ItemTargets.h"

#include <string>

namespace qor::pa {

// The part the effect actions share: the target items and the effect's
// name ("effectId"), read and saved before each action's own fields.
class GameActionItemEffect : public GameAction {
public:
    void reset() override;
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;

    ItemTargets mTargets;
    std::string mEffectId;

protected:
    // The "itemId" and "effectId" lines of the action's parameter log.
    void logTargetAndEffect() const;
};

} // namespace qor::pa
