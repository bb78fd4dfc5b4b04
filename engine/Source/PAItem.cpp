/*
 * Finds items by id through an installed function; without one, or without an id, null.
 */
#include "PAItem.h"

namespace qor::pa {
namespace {

PAItemFinder gFinder = nullptr;

} // namespace

void setPAItemFinder(PAItemFinder finder) { gFinder = finder; }

PAItem* findPAItem(const char* id)
{
    return gFinder != nullptr && id != nullptr ? gFinder(id) : nullptr;
}

} // namespace qor::pa
