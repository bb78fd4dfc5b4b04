#pragma once

#include "FlagAction.h"

namespace qor {

class GraphicObject;

// Switches an object's enabled flag in its update (uses no time).
class ActionEnable : public FlagAction<ObjectTarget<GraphicObject>> {
    QOR_ACTION(ActionEnable)
public:
    ActionEnable();
};

} // namespace qor
