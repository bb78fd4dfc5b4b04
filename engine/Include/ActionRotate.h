#pragma once

#include "ActionRotateTo.h"

namespace qor {

// Turns an object by an amount: from its rotation at start to start + amount.
class ActionRotate : public ActionRotateTo {
    QOR_ACTION(ActionRotate)
public:
    ActionRotate() = default;

    void start() override;
    void saveState(TiXmlElement* element) const override;
};

} // namespace qor
