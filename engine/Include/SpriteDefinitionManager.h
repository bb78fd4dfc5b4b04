#pragma once

#include "ManagerInstance.h"
#include "SpriteDefinition.h"

#include <map>
#include <string>

namespace qor {
class Sprite;
}

// Every named sprite of the game, read once from "data/autogen/sprites.xml"
// after the textures; hands out ready-made sprites by name.
class SpriteDefinitionManager {
public:
    static constexpr const char* DEFAULT_PATH = "data/autogen/sprites.xml";

    static SpriteDefinitionManager* instance();
    static void destroyInstance();

    // Adds the file's definitions ("sprites" > "sprite" with "id", "texture"
    // and "animation" elements holding "id", "fps", "loop", "cells"); the
    // first definition of a name stays. Returns how many were added.
    int load(const char* path = DEFAULT_PATH);
    // A new sprite (owned by the caller) on the definition's texture with
    // every animation added in name order, so the last by name is selected
    // and not playing. Null (logged) for an unknown name.
    qor::Sprite* createSprite(const char* name) const;
    // Gives an existing sprite the definition's texture and animations.
    // False (logged) for an unknown name.
    bool applyDefinition(const char* name, qor::Sprite* sprite) const;

    const SpriteDefinition* find(const char* name) const;
    std::size_t size() const { return mDefinitions.size(); }
    // Forgets every definition.
    void clear() { mDefinitions.clear(); }

    ~SpriteDefinitionManager() = default;

private:
    friend class ManagerInstance<SpriteDefinitionManager>;
    SpriteDefinitionManager() = default;

    std::map<std::string, SpriteDefinition, std::less<>> mDefinitions;
};
