/*
 * Keeps a numbered list of fonts read from XML and builds each qor::Font only while someone uses
 * it. load fills mEntries, which owns the records, and mTable, which leads from ids and numbers to
 * their addresses, so clear empties both together. Callers turn an id into a number, then pair
 * each successful acquireFont with one releaseFont; those two share one lock around the use count.
 */
#include "FontManager.h"

#include "FileManager.h"
#include "Font.h"
#include "LogManager.h"
#include "XmlReader.h"

#include <cstring>

namespace {
ManagerInstance<FontManager> gInstance;
}

FontManager* FontManager::instance()
{
    return gInstance.get();
}

void FontManager::destroyInstance()
{
    gInstance.destroy();
}

FontManager::~FontManager()
{
    clear();
}

void FontManager::clear()
{
    // Fonts go whatever their use count, so no pointer from acquireFont may be used after this.
    for (auto& e : mEntries) {
        delete e->font;
        e->font = nullptr;
    }
    mEntries.clear();
    // The old table holds the addresses of the records just freed, so it has to go with them.
    mTable = std::make_unique<NameIdTable>();
}

void FontManager::FontEntry::createFont()
{
    if (font == nullptr)
        font = new qor::Font(spriteId.c_str(), resourceId.c_str());
}

int FontManager::load(const char* path)
{
    QOR_LOG_COMPONENT("FontManager");
    FileManager* files = FileManager::instance();
    XmlReader* reader = XmlReader::instance();
    if (files == nullptr || reader == nullptr || path == nullptr)
        return 0;
    std::uint32_t size = 0;
    char* buffer = files->load(path, &size, true);
    if (buffer == nullptr) {
        QOR_LOG_ERROR("Font list not found, path: " << path);
        return 0;
    }
    int added = 0;
    const bool parsed = reader->parse(FileManager::textOf(buffer, size), path, XmlRoots::Distinct);
    files->freeBuffer(buffer); // the document holds copies (see readRegistryFile)
    if (!parsed || (std::strcmp(reader->currentName(), "fonts") != 0 && !reader->nextSibling("fonts"))) {
        QOR_LOG_ERROR("No \"fonts\" element, path: " << path);
    } else if (reader->firstChildNamed("font")) {
        do {
            const char* id = nullptr;
            const char* resource = nullptr;
            const char* sprite = nullptr;
            // The id is read first so that the message can still name a font whose other fields
            // are missing.
            if (!reader->readChildText("id", &id) || !reader->readChildText("fontResourceID", &resource) ||
                !reader->readChildText("fontSpriteID", &sprite)) {
                QOR_LOG_ERROR("Font without \"id\", \"fontResourceID\" or \"fontSpriteID\" skipped, font: "
                              << (id != nullptr ? id : "(none)"));
                // In a do-while, continue jumps to the condition, so nextSibling still moves on to
                // the next font.
                continue;
            }
            auto e = std::make_unique<FontEntry>();
            e->resourceId = resource;
            e->spriteId = sprite;
            if (std::uint32_t existing = 0; mTable->findId(id, &existing))
                QOR_LOG_WARN("Font defined twice, the first answers look-ups, font: " << id);
            // The address outlives the move below: moving a unique_ptr leaves the record where it
            // is on the heap.
            mTable->add(id, reinterpret_cast<NameIdTable::Value>(e.get()));
            mEntries.push_back(std::move(e));
            ++added;
        } while (reader->nextSibling("font"));
    }
    reader->reset();
    return added;
}

FontManager::FontEntry* FontManager::entry(std::int32_t number) const
{
    // Tested before the cast, which would turn -1 into 4294967295.
    if (number < 0)
        return nullptr;
    const NameIdTable::Entry* e = mTable->findById(static_cast<std::uint32_t>(number));
    return e != nullptr ? reinterpret_cast<FontEntry*>(e->value) : nullptr;
}

std::recursive_mutex& FontManager::useLock()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// After two acquires and one release the count is 1 and the font lives on; the second release
// deletes it, and a later acquire builds it anew.
qor::Font* FontManager::acquireFont(std::int32_t number)
{
    std::lock_guard<std::recursive_mutex> guard(useLock());
    FontEntry* e = entry(number);
    if (e == nullptr)
        return nullptr;
    e->createFont();
    ++e->useCount;
    return e->font;
}

void FontManager::releaseFont(std::int32_t number)
{
    std::lock_guard<std::recursive_mutex> guard(useLock());
    FontEntry* e = entry(number);
    if (e == nullptr || e->useCount == 0)
        return;
    if (--e->useCount == 0) {
        delete e->font;
        e->font = nullptr;
    }
}

std::int32_t FontManager::findFontNumber(const char* id) const
{
    std::uint32_t number = 0;
    return mTable->findId(id, &number) ? static_cast<std::int32_t>(number) : -1;
}

const char* FontManager::getFontId(std::int32_t number) const
{
    if (number < 0)
        return nullptr;
    const NameIdTable::Entry* e = mTable->findById(static_cast<std::uint32_t>(number));
    return e != nullptr ? e->name.c_str() : nullptr;
}

const FontManager::FontEntry* FontManager::getEntry(std::int32_t number) const
{
    return entry(number);
}

// An unknown id gives -1, so acquireFont returns null, the height is 0 and releaseFont does
// nothing. A font nobody holds is built and deleted again within this one call.
float FontManager::getLineHeight(const char* id)
{
    const std::int32_t number = findFontNumber(id);
    qor::Font* font = acquireFont(number);
    const float height = font != nullptr ? font->getLineHeight() : 0.0f;
    releaseFont(number);
    return height;
}
