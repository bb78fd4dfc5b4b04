#pragma once

#include "GameAction.h"

#include <string>

namespace qor::pa {

// "itemTag": removes and adds tags on its target items, removal first, so a
// tag named in both ends up on the item.
class GameActionItemTag : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "itemTag"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    ItemTargets mTargets;
    std::string mTagRemove; // blank-separated names
    std::string mTagAdd;
    bool mRemoveAllTags = false;
};

} // namespace qor::pa
