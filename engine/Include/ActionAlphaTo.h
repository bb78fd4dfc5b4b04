#pragma once

#include "TweenAction.h"

namespace qor {

class GraphicObject;

// Fades an object's alpha to a value in 0..1; every written value is
// clamped to 0..1.
class ActionAlphaTo : public TweenAction<ObjectTarget<GraphicObject>> {
    QOR_ACTION(ActionAlphaTo)
public:
    ActionAlphaTo();
};

} // namespace qor
