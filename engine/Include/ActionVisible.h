#pragma once

#include "FlagAction.h"

namespace qor {

class GraphicObject;

// Shows or hides an object in its update (uses no time).
class ActionVisible : public FlagAction<ObjectTarget<GraphicObject>> {
    QOR_ACTION(ActionVisible)
public:
    ActionVisible();
};

} // namespace qor
