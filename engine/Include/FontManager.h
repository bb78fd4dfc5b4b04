#pragma once

#include "ManagerInstance.h"
#include "NameIdTable.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qor {
class Font;
}

// The fonts of "data/config/fonts.xml" ("fonts" > "font" with "id",
// "fontResourceID", "fontSpriteID"), numbered 0, 1, 2 ... in file order. A
// font is built on its first acquire and deleted when its last user gives it
// back. Main thread only.
class FontManager {
public:
    static constexpr const char* DEFAULT_PATH = "data/config/fonts.xml";

    struct FontEntry {
        std::string resourceId;
        std::string spriteId;
        qor::Font* font = nullptr; // owned; null until first needed
        std::uint32_t useCount = 0;
        void createFont();
    };

    // Null once destroyInstance ran.
    static FontManager* instance();
    static void destroyInstance();

    // Adds the file's fonts. An entry without "id", "fontResourceID" or
    // "fontSpriteID" is skipped (logged). Returns how many were added.
    int load(const char* path = DEFAULT_PATH);
    // Counts one use; null for a number no entry has.
    qor::Font* acquireFont(std::int32_t number);
    // Fonts are shared by every text, and the scene loader builds texts on
    // its own thread while the main thread draws: a text holds this lock
    // while it binds a font, lends it its settings, measures or draws with
    // it; use counts change under it too.
    static std::recursive_mutex& useLock();
    // One use less; the last deletes the font. A count at 0 stays 0.
    void releaseFont(std::int32_t number);
    // The number of an id, or -1.
    std::int32_t findFontNumber(const char* id) const;
    // The id of a number, or null.
    const char* getFontId(std::int32_t number) const;
    const FontEntry* getEntry(std::int32_t number) const;
    // The descriptor's line height of the font with that id (built for the
    // question and given back); 0 for an unknown id.
    float getLineHeight(const char* id);
    std::size_t size() const { return mTable->size(); }
    const NameIdTable& table() const { return *mTable; }
    // Forgets every entry and deletes every font (tests; fonts in use dangle).
    void clear();

    ~FontManager();

private:
    friend class ManagerInstance<FontManager>;
    FontManager() = default;

    FontEntry* entry(std::int32_t number) const;

    // Values are FontEntry pointers into mEntries; replaced by clear so that
    // numbering starts at 0 again.
    std::unique_ptr<NameIdTable> mTable = std::make_unique<NameIdTable>();
    std::vector<std::unique_ptr<FontEntry>> mEntries;
};
