#pragma once

#include "GameAction.h"

namespace qor::pa {

// "cursorReleaseItem": lets go of the held item and uses it up (a key
// turned in its door is gone); with nothing held it does nothing.
class GameActionCursorReleaseItem : public GameAction {
public:
    const char* getName() const override { return "cursorReleaseItem"; }
    void load(TiXmlElement* element) override { loadCommon(element); }
    void execute() override;
    void trigger() override { triggerClone(*this); }
};

} // namespace qor::pa
