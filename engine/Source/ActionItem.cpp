/*
 * Finds items through a function set from outside; without one it returns null.
 */
#include "ActionItem.h"

namespace qor {
namespace {
ActionItemFinder gFinder = nullptr;
}

void setActionItemFinder(ActionItemFinder finder) { gFinder = finder; }

ActionItem* findActionItem(const char* id) { return id != nullptr && gFinder != nullptr ? gFinder(id) : nullptr; }

} // namespace qor
