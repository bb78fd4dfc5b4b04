#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qor {
class ParticleEmitter;
class Sprite;
class Text;
}

namespace qor::pa {

class PAItem;

// One entry of the inventory: a plain item, or the counter of an item group
// keyed by its group item. The objects live on the inventory board, which
// owns them; the entry only points at them. The loaded ids hold what a load
// read until the re-binding finds the objects again.
struct InventoryEntry {
    std::int32_t posIndex = 0;
    std::int32_t slotIndex = 0;
    bool updated = false;
    PAItem* item = nullptr;
    std::string loadedItemId;
    Sprite* icon = nullptr;
    std::string loadedIconId;
    Sprite* background = nullptr;
    std::string loadedBackgroundId;
    ParticleEmitter* particle = nullptr;
    std::string loadedParticleId;
    Text* countText = nullptr;
    std::string loadedTextId;
    bool enabled = false;
    std::int32_t nr = 0;
    std::int32_t groupNr = 0;
    bool locked = false;
    bool visible = false;
    std::optional<std::string> objectiveListId;
    std::optional<std::string> objectiveId;
    std::optional<std::string> objectiveTextId;
};

} // namespace qor::pa
