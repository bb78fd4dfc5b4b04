/*
 * Keeps the table from ids to textures and fills it from XML definition files. The table stores
 * plain pointers and owns what they point to until a texture is unregistered or all are deleted.
 * Lookups share one mutex, while adding and removing take it alone. The lock covers the table
 * only, not the textures found through it. A scene file can also be searched for the textures it
 * names, so that they are prefetched.
 */
#include "TextureRegistry.h"

#include "FileManager.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "ResourceTexture.h"
#include "SpriteDefinitionManager.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace qor {
namespace {

// The table holds plain values, so a pointer is stored as a number and turned back here; whatever
// is put in must be a Texture pointer.
Texture* asTexture(NameIdTable::Value value) { return reinterpret_cast<Texture*>(value); }

// Made at the first call, so it is ready whichever static object asks for it first. It is not
// recursive: a function that holds it must not call findTexture or addTexture.
std::shared_mutex& tableMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

// Adds under the table's lock; false when the id is taken.
bool addTexture(const char* id, Texture* texture)
{
    // Check and insertion happen under one exclusive hold, so two threads cannot both find the
    // same id free.
    std::unique_lock<std::shared_mutex> guard(tableMutex());
    NameIdTable::Value value = 0;
    if (getTextureTable().findValue(id, &value))
        return false;
    getTextureTable().add(id, reinterpret_cast<NameIdTable::Value>(texture));
    return true;
}

// Missing and empty ones count as 0, as the data expects; one that is no
// whole number, or a negative one, is logged with its element and file and
// counts as 0 too, so no grid arithmetic ever sees it.
int readCount(const XmlReader& reader, const char* name)
{
    std::int32_t value = 0;
    XmlFieldReader(reader.currentElement()).read(name, &value, 0, std::numeric_limits<std::int32_t>::max());
    return value;
}

} // namespace

// Takes no lock itself; the functions in this file hold tableMutex around their use of it.
NameIdTable& getTextureTable()
{
    static NameIdTable table;
    return table;
}

// The lock ends with the call, so the pointer is good only until the texture is deleted, for
// instance by deleteAllTextures.
Texture* findTexture(const char* id)
{
    NameIdTable::Value value = 0;
    if (id == nullptr)
        return nullptr;
    std::shared_lock<std::shared_mutex> guard(tableMutex());
    if (!getTextureTable().findValue(id, &value))
        return nullptr;
    return asTexture(value);
}

// Takes ownership in either case: on false the texture has been deleted, and the caller must not
// touch it again.
bool registerTexture(const char* id, Texture* texture)
{
    if (id == nullptr || texture == nullptr || !addTexture(id, texture)) {
        QOR_LOG_ERROR("Texture id taken or empty, texture dropped, id: " << (id != nullptr ? id : "(null)"));
        delete texture;
        return false;
    }
    return true;
}

// Hands ownership back: the texture leaves the table but is not deleted, so the caller has to do
// that.
Texture* unregisterTexture(const char* id)
{
    if (id == nullptr)
        return nullptr;
    std::unique_lock<std::shared_mutex> guard(tableMutex());
    NameIdTable::Value value = 0;
    if (!getTextureTable().findValue(id, &value))
        return nullptr;
    getTextureTable().remove(id);
    return asTexture(value);
}

// Returns how many textures were added; skipped and duplicate definitions do not count.
int loadTextureDefinitions(const char* path)
{
    QOR_LOG_COMPONENT("TextureManager");
    int added = 0;
    readRegistryFile(path, "textures", "Texture definitions", [&](XmlReader& reader) {
        if (!reader.firstChildNamed("texture"))
            return;
        do {
            const char* idText = nullptr;
            const char* resourceText = nullptr;
            if (!reader.readChildText("id", &idText)) {
                QOR_LOG_ERROR("Texture without \"id\" skipped, path: " << path);
                // In a do-while loop this jumps to the condition, so the reader still moves on to
                // the next texture.
                continue;
            }
            const std::string id = idText;
            reader.readChildText("resource-id", &resourceText);
            ResourceTexture::Definition definition;
            definition.rows = readCount(reader, "rows");
            definition.columns = readCount(reader, "columns");
            definition.cellWidth = readCount(reader, "cell-width");
            definition.cellHeight = readCount(reader, "cell-height");
            definition.textureWidth = readCount(reader, "texture-width");
            definition.textureHeight = readCount(reader, "texture-height");
            // Only a warning: the definition is registered with its zeros all the same.
            if (definition.rows == 0 || definition.columns == 0)
                QOR_LOG_WARN("Texture without cells: shown as one cell, texture: " << id);
            auto texture =
                std::make_unique<ResourceTexture>(resourceText != nullptr ? resourceText : "", definition);
            // The unique_ptr owns the texture until the table has accepted it. A duplicate is thus
            // deleted at the continue, and release() below must come only after success.
            if (!addTexture(id.c_str(), texture.get())) {
                QOR_LOG_WARN("Texture defined twice, the first stays, texture: " << id);
                continue;
            }
            texture.release();
            ++added;
        } while (reader.nextSibling("texture"));
    });
    return added;
}

// Returns the number of different textures asked to prefetch, or 0 if the scene cannot be found,
// read or parsed. Three sprites on one texture count as 1.
int prefetchSceneFileTextures(const char* sceneResourceId)
{
    ResourceManager* resources = ResourceManager::instance();
    if (resources == nullptr || sceneResourceId == nullptr || resources->findEntry(sceneResourceId) == nullptr)
        return 0;
    std::string text;
    TiXmlDocument document;
    if (!resources->copyText(sceneResourceId, &text) || text.empty() ||
        !parseXmlDocument(document, text, nullptr, nullptr, XmlRoots::One, XmlReport::ByCaller))
        return 0;
    const SpriteDefinitionManager* sprites = SpriteDefinitionManager::instance();
    std::set<Texture*> read;
    // Walks the tree with a stack of its own instead of recursion. The text of each element is
    // tried as a name, whatever the element is called; text that names neither a sprite nor a
    // texture has no effect.
    std::vector<const TiXmlElement*> pending{document.RootElement()};
    while (!pending.empty()) {
        const TiXmlElement* element = pending.back();
        pending.pop_back();
        for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            pending.push_back(child);
        const char* name = xmlElementText(element);
        if (name == nullptr || *name == '\0')
            continue;
        // A sprite id wins over a texture id of the same name and leads to the sprite's texture.
        const SpriteDefinition* sprite = sprites != nullptr ? sprites->find(name) : nullptr;
        Texture* texture = findTexture(sprite != nullptr ? sprite->textureId.c_str() : name);
        if (texture != nullptr && read.insert(texture).second)
            texture->prefetch();
    }
    return static_cast<int>(read.size());
}

// The pointers are copied out and the table emptied under the lock, but deleting waits until it is
// free: a destructor that came back to the registry would otherwise block on the mutex its own
// thread holds.
void deleteAllTextures()
{
    std::vector<Texture*> textures;
    {
        std::unique_lock<std::shared_mutex> guard(tableMutex());
        NameIdTable& table = getTextureTable();
        for (const auto& named : table.byName())
            textures.push_back(asTexture(named.second->value));
        table.deleteEntries();
    }
    for (Texture* texture : textures)
        delete texture;
}

// Only frees the handles; each texture creates a new one at its next acquireUse. Handles obtained
// earlier must not be used afterwards. The table itself is only read, so a shared lock is enough.
void restoreAllTextures()
{
    std::shared_lock<std::shared_mutex> guard(tableMutex());
    for (const auto& named : getTextureTable().byName())
        asTexture(named.second->value)->releaseHandle();
}

} // namespace qor
