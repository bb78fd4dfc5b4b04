#pragma once

#include <string>

namespace qor::pa {
class PAItem;
}

// What the game's named callbacks share to read their parameter and reach
// the adventure's items.
namespace CallbackLookup {

// A null parameter reads as the empty text.
inline const char* text(const char* parameter)
{
    return parameter != nullptr ? parameter : "";
}

// Among all items of all scenes, enabled or not; null without the adventure.
qor::pa::PAItem* findItem(const std::string& id);
// The same, a miss logged as the data's error of the callback `owner`.
qor::pa::PAItem* requireItem(const char* owner, const std::string& id);

// The file of the item's scene that defines its object (its picture, place
// and size), for the log line of its bad data; empty when it can't be told.
std::string fileOf(const qor::pa::PAItem* item);

} // namespace CallbackLookup
