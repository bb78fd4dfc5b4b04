#pragma once

#include <string>

namespace qor {
class MouseMoveEvent;
}

namespace qor::pa {

// Item tooltips; a seam until tooltips join: none is ever shown.
class TooltipManager {
public:
    void onMouseMove(const MouseMoveEvent*) {}
    const std::string& getCurrentTooltipId() const { return mCurrentTooltipId; }
    // Hides a shown tooltip as the hide effect would.
    void hideTooltip() { mCurrentTooltipId.clear(); }

private:
    std::string mCurrentTooltipId;
};

} // namespace qor::pa
