/*
 * Keeps a set of sprite cursors read from XML, one of them current, and decides whether the sprite
 * or a system cursor is seen. load fills mDefinitions, setCursor chooses an entry, and update and
 * render animate and draw it. Changing the cursor or the shown and enabled flags ends in
 * reapplyCursor, which hides the system cursor or sets the one named by the definition. mCurrent
 * points to a sprite owned by mDefinitions, so the two must be cleared together. holdAt pins the
 * position against moveTo until the hold is no longer renewed.
 */
#include "CursorManager.h"

#include "LogManager.h"
#include "Platform.h"
#include "RenderPropertiesInterface.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace qor {

namespace {

ManagerInstance<CursorManager> gInstance;

// One platform reference for the length of a call, so the manager never
// keeps a platform alive (or dangling) between calls.
class PlatformCall {
public:
    PlatformCall() { acquirePlatform(&mHolder); }
    ~PlatformCall()
    {
        // The platform may be null, which is why callers check get() and why only a reference that
        // was really taken is given back.
        if (mHolder.platform != nullptr)
            mHolder.platform->releaseReference();
    }
    // A copy would release the same reference twice.
    PlatformCall(const PlatformCall&) = delete;
    PlatformCall& operator=(const PlatformCall&) = delete;
    Platform* get() const { return mHolder.platform; }

private:
    PlatformHolder mHolder;
};

} // namespace

CursorManager* CursorManager::instance()
{
    return gInstance.get();
}

void CursorManager::destroyInstance()
{
    gInstance.destroy();
}

CursorManager::CursorManager()
{
    // Names paired with kArrow show the plain arrow, the same result systemCursorId gives for a
    // name it does not know.
    static constexpr std::pair<const char*, int> kSystemCursors[] = {
        {"AppStartingCursor", 32650}, {"ArrowCursor", 32512},     {"CrosshairCursor", 32515},
        {"HandCursor", 32649},        {"HelpCursor", 32651},      {"IBeamCursor", 32513},
        {"NoCursor", 32648},          {"SizeAllCursor", 32646},   {"SizeNESWCursor", 32643},
        {"SizeUpDownCursor", 32645},  {"SizeNWSECursor", 32642},  {"SizeLeftRightCursor", 32644},
        {"UpArrowCursor", 32516},     {"WaitCursor", 32514},      {"ClosedHandCursor", kArrow},
        {"OpenHandCursor", kArrow},   {"SizeLeftCursor", kArrow}, {"SizeRightCursor", kArrow},
        {"SizeUpCursor", kArrow},     {"SizeDownCursor", kArrow}, {"DisappearingItemCursor", kArrow},
    };
    for (const auto& [name, id] : kSystemCursors)
        mSystemCursors.emplace(name, id);
}

void CursorManager::clear()
{
    for (auto& [id, definition] : mDefinitions)
        if (definition.sprite != nullptr)
            definition.sprite->stop();
    mDefinitions.clear();
    // The sprite it pointed to was deleted with the definitions on the line above.
    mCurrent = nullptr;
    mHeld = false;
}

CursorManager::~CursorManager()
{
    clear();
}

// Adds to the definitions already loaded and returns how many cursors were new. A missing resource
// or unreadable XML gives 0, while a bad single entry is skipped and the rest still load.
int CursorManager::load(const char* resourceId)
{
    QOR_LOG_COMPONENT("CursorManager");
    ResourceManager* resources = ResourceManager::instance();
    SpriteDefinitionManager* sprites = SpriteDefinitionManager::instance();
    if (resources == nullptr || sprites == nullptr || resourceId == nullptr)
        return 0;
    std::string text;
    if (!resources->copyText(resourceId, &text)) {
        QOR_LOG_ERROR("Cursor definitions not found, resource: " << resourceId);
        return 0;
    }
    std::unique_ptr<XmlDocumentHandle> document = parseXmlText(text, resources->findEntry(resourceId)->url.c_str());
    TiXmlElement* root = document != nullptr ? document->document->RootElement() : nullptr;
    if (root == nullptr) {
        QOR_LOG_ERROR("Cursor definitions do not parse, resource: " << resourceId);
        return 0;
    }
    int added = 0;
    for (TiXmlElement* e = root->FirstChildElement("cursor"); e != nullptr; e = e->NextSiblingElement("cursor")) {
        const char* idText = xmlChildText(e, "id");
        const std::string id = idText != nullptr ? idText : "";
        if (mDefinitions.find(std::string_view(id)) != mDefinitions.end()) {
            // Replacing would delete a sprite that may be current.
            QOR_LOG_WARN("Cursor defined twice, the first stays, cursor: " << id);
            continue;
        }
        const char* spriteId = xmlChildText(e, "sprite-id");
        // Owned from the start, so the sprite is freed if the entry is given up before it reaches
        // the map.
        std::unique_ptr<Sprite> sprite(sprites->createSprite(spriteId != nullptr ? spriteId : ""));
        if (sprite == nullptr) {
            QOR_LOG_ERROR("Cursor without a usable sprite skipped, cursor: "
                          << id << ", sprite: " << (spriteId != nullptr ? spriteId : "(none)"));
            continue;
        }
        Definition definition;
        definition.id = id;
        if (const char* system = xmlChildText(e, "system-id"))
            definition.systemId = system;
        // The sprite carries the cursor's id, because setCursor and reapplyCursor identify the
        // current definition by mCurrent->getId().
        sprite->setId(id.c_str());
        const XmlFieldReader fields(e);
        Vector2 hotspot; // (0, 0) when missing or unreadable
        fields.read("hotspot", &hotspot);
        sprite->setHotspot(hotspot.x, hotspot.y);
        // Color and rotation are applied only when they were actually read; otherwise the sprite
        // keeps the values it was created with.
        if (std::uint32_t color = 0; fields.readColor("color", &color) == XmlFieldReader::Result::Read)
            sprite->setColor(color);
        if (float rotation = 0.0f; fields.read("rotation", &rotation) == XmlFieldReader::Result::Read)
            sprite->setRotation(rotation);
        if (const char* filter = xmlChildText(e, "filter")) {
            const int mode = RenderPropertiesInterface::parseFilteringMode(filter);
            if (mode >= 0)
                sprite->setFilteringMode(mode);
            else
                QOR_LOG_ERROR("Unknown \"filter\", kept, cursor: " << id << ", filter: " << filter);
        }
        if (const char* animation = xmlChildText(e, "animation-id"))
            sprite->setAnimation(animation);
        else
            sprite->setAnimation(nullptr);
        // Moving the unique_ptr leaves the sprite at its address, so the plain pointer setCursor
        // takes from it later stays good until clear.
        definition.sprite = std::move(sprite);
        mDefinitions.emplace(id, std::move(definition));
        ++added;
    }
    return added;
}

const CursorManager::Definition* CursorManager::findDefinition(const char* id) const
{
    if (id == nullptr)
        return nullptr;
    auto it = mDefinitions.find(std::string_view(id));
    return it != mDefinitions.end() ? &it->second : nullptr;
}

void CursorManager::setCursor(const char* id)
{
    if (id == nullptr)
        return;
    // Asking for the current cursor again does nothing, so calling this every frame does not
    // restart its animation.
    if (mCurrent != nullptr) {
        if (std::string_view(mCurrent->getId()) == id)
            return;
    }
    const Definition* definition = findDefinition(id);
    if (definition == nullptr) {
        QOR_LOG_WARN("Unknown cursor, current kept, cursor: " << id);
        return;
    }
    // The new sprite takes over the old one's position, so the cursor does not jump when its look
    // changes. The first cursor starts at the default position until moveTo or holdAt places it.
    Vector2 position;
    if (mCurrent != nullptr) {
        mCurrent->stop();
        position = mCurrent->getPosition();
    }
    mCurrent = definition->sprite.get();
    mCurrent->setPosition(position);
    if (mCurrent->getCurrentAnimation() != nullptr)
        mCurrent->play();
    reapplyCursor();
}

// Ignored during a hold, so pointer movement cannot pull the cursor off the held place.
void CursorManager::moveTo(float x, float y)
{
    if (mCurrent != nullptr && !mHeld)
        mCurrent->setPosition(x, y);
}

// Each call restarts both counts, so a caller keeps the hold alive by calling again, and it ends
// by itself in update once the calls stop.
void CursorManager::holdAt(float x, float y)
{
    mHeld = true;
    mHeldSeconds = 0.0f;
    mHeldUpdates = 0;
    if (mCurrent != nullptr)
        mCurrent->setPosition(x, y);
}

void CursorManager::showSpriteCursor()
{
    mShown = true;
    reapplyCursor();
}

void CursorManager::hideSpriteCursor()
{
    mShown = false;
    reapplyCursor();
}

// Enabled and shown are separate flags, and the sprite is drawn only when both are set. Showing a
// cursor while sprites are disabled therefore has no visible effect until they are enabled.
void CursorManager::enableSpriteCursors()
{
    mEnabled = true;
    reapplyCursor();
}

void CursorManager::disableSpriteCursors()
{
    mEnabled = false;
    reapplyCursor();
}

void CursorManager::render()
{
    if (mCurrent != nullptr && mEnabled && mShown)
        mCurrent->render();
}

void CursorManager::update(float seconds)
{
    if (mHeld) {
        mHeldSeconds += seconds;
        // Both counts: a long frame alone, or many short ones, don't end a
        // hold that is renewed on time.
        if (++mHeldUpdates >= 2 && mHeldSeconds >= kHoldLapse)
            mHeld = false;
    }
    // Does not ask for mShown, so a hidden cursor's animation goes on and is not frozen when it is
    // shown again.
    if (mCurrent != nullptr && mEnabled)
        mCurrent->update(seconds);
}

int CursorManager::systemCursorId(const char* name) const
{
    auto it = name != nullptr ? mSystemCursors.find(std::string_view(name)) : mSystemCursors.end();
    return it != mSystemCursors.end() ? it->second : kArrow;
}

void CursorManager::setSystemCursor(const char* name)
{
    const int id = systemCursorId(name);
    // Recorded even when there is no platform to pass it to; hideSystemCursor stores 0 here in the
    // same way.
    mShownSystemCursor = id;
    PlatformCall call;
    if (Platform* p = call.get())
        p->setSystemCursor(id);
}

void CursorManager::hideSystemCursor()
{
    mShownSystemCursor = 0;
    PlatformCall call;
    if (Platform* p = call.get())
        p->hideSystemCursor();
}

// Without a current sprite cursor the system cursor is left as it is.
void CursorManager::reapplyCursor()
{
    if (mCurrent == nullptr)
        return;
    const Definition* definition = findDefinition(mCurrent->getId());
    if (definition == nullptr)
        return;
    bool platformHides = false;
    {
        // The inner block gives this platform reference back before the calls below take their
        // own.
        PlatformCall call;
        platformHides = call.get() != nullptr && call.get()->boolState(Platform::kHideSystemCursor);
    }
    // The system cursor is hidden only if the sprite is really being drawn and the platform's flag
    // asks for it. Otherwise the definition's system cursor is set, and a definition without a
    // known system name gets the arrow.
    if (mEnabled && mShown && platformHides)
        hideSystemCursor();
    else
        setSystemCursor(definition->systemId.c_str());
}

// Repeats the choice between hiding and setting the system cursor with the present flags; the
// current sprite, its position and its animation are not touched.
bool CursorManager::onMouseReentered()
{
    if (CursorManager* cursors = instance())
        cursors->reapplyCursor();
    return false;
}

} // namespace qor
