#pragma once

#include "TweenAction.h"

namespace qor {

// Fades a whole scene's alpha to a value in 0..1; every written value is
// clamped to 0..1. Reports no target id.
class ActionSceneAlphaTo : public TweenAction<SceneTarget> {
    QOR_ACTION(ActionSceneAlphaTo)
public:
    ActionSceneAlphaTo();
};

} // namespace qor
