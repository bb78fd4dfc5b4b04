#pragma once

#include "ActionScaleTo.h"

namespace qor {

// Scales an object by an amount, added to its scale at start.
class ActionScale : public ActionScaleTo {
    QOR_ACTION(ActionScale)
public:
    ActionScale() = default;

    void saveState(TiXmlElement* element) const override;

protected:
    bool byAmount() const override { return true; }
};

} // namespace qor
