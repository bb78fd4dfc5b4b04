#pragma once

#include "ActionTextScaleTo.h"

namespace qor {

// Scales a text by an amount, added to its text scale at start.
class ActionTextScale : public ActionTextScaleTo {
    QOR_ACTION(ActionTextScale)
public:
    ActionTextScale() = default;

    void saveState(TiXmlElement* element) const override;

protected:
    bool byAmount() const override { return true; }
};

} // namespace qor
