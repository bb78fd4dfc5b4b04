#pragma once

#include <cstdint>
#include <string>

namespace qor::pa {

class PAItem;

// One hint added by the game definition.
struct HintRecord {
    std::string hintId;
    std::string hintTextId;  // empty: no text
    PAItem* item = nullptr;  // not owned
    bool showPosition = false;
    bool spendHint = false;
    bool ignoreIfAddedAgain = false;
    bool showOnlyIfEmpty = false;
    std::uint32_t priority = 0;
};

} // namespace qor::pa
