#pragma once

#include "ActionSizeTo.h"

namespace qor {

// Sizes an object by an amount, added to its size at start.
class ActionSize : public ActionSizeTo {
    QOR_ACTION(ActionSize)
public:
    ActionSize() = default;

    void saveState(TiXmlElement* element) const override;

protected:
    bool byAmount() const override { return true; }
};

} // namespace qor
