#pragma once

#include "TweenAction.h"

namespace qor {

class GraphicObject;

// Fades an object's alpha by an amount in -1..1 (negative fades out); every
// written value is clamped to 0..1.
class ActionAlpha : public TweenAction<ObjectTarget<GraphicObject>> {
    QOR_ACTION(ActionAlpha)
public:
    ActionAlpha();
};

} // namespace qor
