#pragma once

#include "ActionNode.h"

namespace qor {

// Switches the sprite mouse cursor on or off in its update (uses no time).
class ActionEnableMouseCursor : public ActionNode {
    QOR_ACTION(ActionEnableMouseCursor)
public:
    ActionEnableMouseCursor() = default;

    void reset() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(bool enabled);

private:
    bool mEnabled = false;
};

} // namespace qor
