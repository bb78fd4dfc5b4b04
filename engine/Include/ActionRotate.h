#pragma once

#include "TweenAction.h"

namespace qor {

class GraphicObject;

// Turns an object by an amount: from its rotation at start to start + amount.
class ActionRotate : public TweenAction<ObjectTarget<GraphicObject>> {
    QOR_ACTION(ActionRotate)
public:
    ActionRotate();
};

} // namespace qor
