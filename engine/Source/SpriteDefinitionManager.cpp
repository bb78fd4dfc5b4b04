/*
 * Reads sprite definitions from XML into mDefinitions and equips qor::Sprite objects from them.
 * load walks the "sprite" elements and passes each "animation" child to readAnimation, which
 * reports faulty values and keeps what it can. createSprite and applyDefinition look a definition
 * up through find, then give the sprite its texture, id and animations. A name can only be found
 * after a load has stored it, and the first definition stored under a name stays.
 */
#include "SpriteDefinitionManager.h"

#include "FileManager.h"
#include "LogManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using qor::XmlFieldReader;

ManagerInstance<SpriteDefinitionManager> gInstance;

// One "animation" element at the reader's cursor; false (logged) when it
// lacks what every animation needs.
bool readAnimation(XmlReader* reader, const std::string& sprite, std::string* name, SpriteAnimation* animation)
{
    const char* idText = nullptr;
    const char* cellsText = nullptr;
    if (!reader->readChildText("id", &idText)) {
        QOR_LOG_ERROR("Animation without \"id\" skipped, sprite: " << sprite);
        return false;
    }
    *name = idText;
    if (!reader->readChildText("cells", &cellsText)) {
        QOR_LOG_ERROR("Animation without \"cells\" skipped, sprite: " << sprite << ", animation: " << *name);
        return false;
    }
    animation->flags = SpriteAnimation::kForward;
    animation->fps = 0.0f;
    const XmlFieldReader fields(reader->currentElement());
    float fps = 0.0f;
    // NaN fails the comparison with 0 and infinity fails isfinite, so fps keeps the 0 set above
    // for these as well as for a missing, zero or negative value.
    if (fields.read("fps", &fps) == XmlFieldReader::Result::Read && fps > 0.0f && std::isfinite(fps)) {
        animation->fps = fps;
    } else {
        // Kept, but it shows its first cell and never advances.
        QOR_LOG_ERROR("Animation \"fps\" missing or not positive, it will not advance, sprite: "
                      << sprite << ", animation: " << *name);
    }
    if (std::int32_t loop = 0; fields.read("loop", &loop) == XmlFieldReader::Result::Read && loop != 0)
        animation->flags |= SpriteAnimation::kLoop;
    // Every piece is a cell, in play order; one that is no cell number (two
    // blanks in a row give an empty piece) shows cell 0 in its place.
    animation->cells.clear();
    std::string bad;
    std::string loose; // read with text after the number passed over
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "\"" + s + "\"".
    const auto quoted = [](const std::string& piece) {
        std::string text = "\"";
        text += printable(piece);
        text += '"';
        return text;
    };
    // Each piece gives exactly one cell, so a bad one does not shift the cells after it. For "3 x
    // 5a" the cells become 3, 0, 5: "x" is collected in bad, while "5a" is read as 5 and collected
    // in loose with its note. An empty text has no pieces and leaves the animation without cells.
    for (const std::string& piece : splitString(cellsText, ' ')) {
        std::int32_t cell = 0;
        std::string note;
        if (!parseInt(piece.c_str(), &cell, &note) || cell < 0) {
            appendWord(bad, quoted(piece), ", ");
            // Needed for negative numbers: parseInt accepts "-2" and has already stored it in
            // cell.
            cell = 0;
        } else if (!note.empty()) {
            appendWord(loose, quoted(piece) + " " + note, ", ");
        }
        animation->cells.push_back(cell);
    }
    // Faulty pieces are gathered over the whole loop, so an animation gets at most one error and
    // one warning for its cells, however many are affected.
    if (!bad.empty())
        QOR_LOG_ERROR("Cells that are no cell number read as 0, element: animation/cells, sprite: "
                      << sprite << ", animation: " << *name << ", values: " << bad << ", file: " << fields.getFile());
    if (!loose.empty())
        QOR_LOG_WARN("Cells read as sscanf reads them, element: animation/cells, sprite: "
                     << sprite << ", animation: " << *name << ", values: " << loose << ", file: " << fields.getFile());
    return true;
}

} // namespace

SpriteDefinitionManager* SpriteDefinitionManager::instance()
{
    return gInstance.get();
}

void SpriteDefinitionManager::destroyInstance()
{
    gInstance.destroy();
}

// Returns how many definitions were new; skipped and repeated sprites do not count. mDefinitions
// is not cleared here, so a later call adds to what earlier calls stored, and on a name clash the
// earlier file wins.
int SpriteDefinitionManager::load(const char* path)
{
    QOR_LOG_COMPONENT("SpriteDefinitionManager");
    int added = 0;
    readRegistryFile(path, "sprites", "Sprite definitions", [&](XmlReader& reader) {
        if (!reader.firstChildNamed("sprite"))
            return;
        do {
            const char* idText = nullptr;
            // continue in a do-while jumps to its condition, so nextSibling still moves on to the
            // next sprite. A sprite without an id is passed over with no message here.
            if (!reader.readChildText("id", &idText))
                continue;
            const std::string name = idText;
            const char* textureText = nullptr;
            if (!reader.readChildText("texture", &textureText)) {
                QOR_LOG_ERROR("Sprite without \"texture\" skipped, sprite: " << name);
                continue;
            }
            SpriteDefinition definition;
            definition.textureId = textureText;
            if (reader.firstChildNamed("animation")) {
                do {
                    std::string animationName;
                    SpriteAnimation animation;
                    if (readAnimation(&reader, name, &animationName, &animation))
                        definition.animations.emplace(animationName, std::move(animation));
                } while (reader.nextSibling("animation"));
                // Climbs back from the animations to their sprite. Without it,
                // nextSibling("sprite") would search among the animation elements. It belongs
                // inside the if, because the reader only descended when an animation was found.
                reader.parent();
            }
            // emplace leaves an existing entry alone and reports false in second, which is how a
            // repeated id is noticed.
            if (mDefinitions.emplace(name, std::move(definition)).second)
                ++added;
            else
                QOR_LOG_WARN("Sprite defined twice, the first stays, sprite: " << name);
        } while (reader.nextSibling("sprite"));
    });
    return added;
}

// Gives null for a null or unknown name. The result points into mDefinitions, so it must not be
// used after that entry is gone.
const SpriteDefinition* SpriteDefinitionManager::find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto it = mDefinitions.find(std::string_view(name));
    return it != mDefinitions.end() ? &it->second : nullptr;
}

// The sprite is created with new and handed over as a raw pointer, so the caller has to see to its
// deletion. Null means the name is unknown. Past the check name cannot be null, since find rejects
// that.
qor::Sprite* SpriteDefinitionManager::createSprite(const char* name) const
{
    const SpriteDefinition* definition = find(name);
    if (definition == nullptr) {
        QOR_LOG_ERROR("Unknown sprite definition, sprite: " << (name != nullptr ? name : "(null)"));
        return nullptr;
    }
    auto* sprite = new qor::Sprite(definition->textureId.c_str());
    sprite->setSpriteId(name);
    for (const auto& [animationName, animation] : definition->animations)
        sprite->addAnimation(animation, animationName.c_str());
    return sprite;
}

// Works on a sprite that already exists, and returns false before touching it if it is null or the
// definition is unknown. Animations are only added here; none that the sprite already holds are
// removed by this method.
bool SpriteDefinitionManager::applyDefinition(const char* name, qor::Sprite* sprite) const
{
    const SpriteDefinition* definition = find(name);
    if (definition == nullptr || sprite == nullptr) {
        QOR_LOG_ERROR("Unknown sprite definition not applied, sprite: " << (name != nullptr ? name : "(null)"));
        return false;
    }
    sprite->setTexture(definition->textureId.c_str(), true);
    sprite->setSpriteId(name);
    for (const auto& [animationName, animation] : definition->animations)
        sprite->addAnimation(animation, animationName.c_str());
    return true;
}
