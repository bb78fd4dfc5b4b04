#pragma once

#include "SpriteAnimation.h"

#include <map>
#include <string>

// One named sprite of the registry: its texture and its animations by name
// (byte order).
struct SpriteDefinition {
    std::string textureId;
    std::map<std::string, SpriteAnimation> animations;
};
