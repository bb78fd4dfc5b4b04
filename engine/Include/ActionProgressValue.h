#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

namespace gui {
class BaseProgressBar;
}

// Moves a progress bar's value to a final value (not clamped: the bar takes
// it as given). Reports no target id.
class ActionProgressValue : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionProgressValue)
public:
    ActionProgressValue() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(gui::BaseProgressBar* bar, float value, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override;

private:
    gui::BaseProgressBar* mBar = nullptr;
    float mFinalValue = 0.0f;
    float mInitialValue = 0.0f;
    float mOffsetValue = 0.0f;
};

} // namespace qor
