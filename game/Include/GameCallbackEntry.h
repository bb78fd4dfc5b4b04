#pragma once

#include "CallbackManager.h"

// One named callback a game module offers; start-up registers it.
struct GameCallbackEntry {
    const char* name;
    qor::CallbackManager::Callback callback;
};
