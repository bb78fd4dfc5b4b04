#pragma once

#include "FlagAction.h"

namespace qor {

// Shows or hides a whole scene by its plain visible flag; nothing is told.
// Reports no target id.
class ActionSceneVisible : public FlagAction<SceneTarget> {
    QOR_ACTION(ActionSceneVisible)
public:
    ActionSceneVisible();
};

} // namespace qor
