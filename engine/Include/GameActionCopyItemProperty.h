#pragma once

#include "GameAction.h"

#include <string>

namespace qor::pa {

// "copyItemProperty": copies the flagged properties from one item to
// another; the empty one of the two ids is the inherited item (the source
// first). Positions are copied through world space.
class GameActionCopyItemProperty : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "copyItemProperty"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::string mSourceItemId;
    std::string mDestinationItemId;
    bool mEnabled = false;
    bool mVisible = false;
    bool mLocked = false;
    bool mFrame = false;
    bool mRotation = false;
    bool mX = false;
    bool mY = false;
    bool mPickable = false;
    bool mAlpha = false;

private:
    void copy(PAItem& source, PAItem& destination) const;
};

} // namespace qor::pa
