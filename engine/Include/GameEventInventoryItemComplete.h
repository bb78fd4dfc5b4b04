#pragma once

#include "GameEventReceiver.h"

#include <string>

namespace qor::pa {

class InventoryItemCompleteEvent;
class PAInventory;

// "inventoryItemComplete": fires when the inventory completes the group of
// its item. It listens on the inventory keyed by the item's id, so other
// groups never reach it.
class GameEventInventoryItemComplete : public GameEventReceiver {
public:
    QOR_GAME_EVENT(GameEventInventoryItemComplete)
    ~GameEventInventoryItemComplete() override;

    bool handle(const Event* event) override;
    void load(TiXmlElement* element) override;
    void activate(PAItem* owner) override;
    void reset() override;

    std::string mItemId;

private:
    void unsubscribe();

    InventoryItemCompleteEvent* mKey = nullptr; // from the event factory
    PAInventory* mInventory = nullptr;          // where the key is filed
};

} // namespace qor::pa
