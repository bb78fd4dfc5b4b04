#pragma once

#include "GameCallbackEntry.h"

#include <cstdint>
#include <span>
#include <string>

namespace qor::pa {
class PAItem;
}

// The named callbacks behind the journal (its pages, arrows, "new" marks
// and reading states), the extras screen's stars, the measuring glass, and
// the text items and message-box buttons the data writes. They keep no
// state. Main thread.
class JournalCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
};

// One journal's items: the standard one ("_log_") or the extended
// edition's ("XQ_log_"). Its page counters are sprite frames the data may
// write, so every frame read as a page is clamped to 0..lastPage (logged).
struct JournalBook {
    const char* prefix;          // "_log_" or "XQ_log_"
    std::int32_t lastPage;       // the highest page index the book has
    const char* arrowsCallback;  // refreshes the book's arrows

    std::string itemId(const char* suffix) const { return std::string(prefix) + suffix; }
    // prefix + middle + page + tail ("_log_frame_3", "_log_3_1_new").
    std::string pageItemId(const char* middle, std::int32_t page, const char* tail = "") const
    {
        return std::string(prefix) + middle + std::to_string(page) + tail;
    }
    // The page a counter's frame (or a page number the data gives) stands
    // for, inside 0..lastPage; one outside is logged under `owner`.
    std::int32_t clampPage(const char* owner, const char* what, std::int32_t page) const;
    // The frame of the item's sprite: 0 without the item or its sprite.
    static std::int32_t frameOf(const qor::pa::PAItem* item);
};

inline constexpr JournalBook kStandardJournal{"_log_", 9, "ActionCheckLogArrows"};
inline constexpr JournalBook kExtendedJournal{"XQ_log_", 5, "ActionCheckLogArrowsXQ"};
