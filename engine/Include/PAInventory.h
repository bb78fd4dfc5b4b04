#pragma once

namespace qor::pa {

class PAItem;

// The inventory with the held item; a seam until the inventory joins: it
// never holds anything.
class PAInventory {
public:
    void init() {}
    PAItem* getHeldItem() const { return nullptr; }
    bool hasHeldItem() const { return getHeldItem() != nullptr; }
    void releaseHeldItem(bool) {}
    PAItem* findItemAt(float, float) { return nullptr; }
};

} // namespace qor::pa
