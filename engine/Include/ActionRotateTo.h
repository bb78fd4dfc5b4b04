#pragma once

#include "TweenAction.h"

namespace qor {

class GraphicObject;

// Turns an object to an angle (radians, never wrapped): sets start + eased
// change every update.
class ActionRotateTo : public TweenAction<ObjectTarget<GraphicObject>> {
    QOR_ACTION(ActionRotateTo)
public:
    ActionRotateTo();
};

} // namespace qor
