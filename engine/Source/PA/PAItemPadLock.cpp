/*
 * Runs the padlock of an item: one main sprite plus an icon and a marker for each key, found by
 * name in the owner's scene or created on first need. Using a held key marks its slot as used,
 * swaps its marker for the glowing one and, once the lock's condition is met, unlocks the owner
 * and hides the padlock. The scene holds the sprites, while link and unlink keep the pointers here
 * in step with mWatched, so a sprite destroyed elsewhere leaves a null. Showing, hiding and key
 * use play as effects keyed by the owner's id. Loading drops the pointers, and drawAfterLoad then
 * needs the loaded scene in place.
 */
#include "PAItemPadLock.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PASavingManager.h"
#include "Scene.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cmath>

namespace qor::pa {
namespace {

// Passed to playEffect, unlike the three below, which are layers given to Scene::add.
constexpr std::uint32_t kEffectLayer = 2;
constexpr std::uint32_t kMainLayer = 7;
constexpr std::uint32_t kMarkerLayer = 6;
constexpr std::uint32_t kIconLayer = 5;
constexpr int kBilinear = 1;

// A sprite of the definition the option names; null (logged) when the
// option or the definition is missing.
Sprite* spriteFromOption(const char* key)
{
    const GlobalOptions* options = GlobalOptions::instance();
    const char* definition = options != nullptr ? options->getValue("PuzzleAdventure", key) : nullptr;
    if (definition == nullptr || *definition == '\0') {
        QOR_LOG_ERROR("Option missing, group: PuzzleAdventure, key: " << key);
        return nullptr;
    }
    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    Sprite* sprite = definitions != nullptr ? definitions->createSprite(definition) : nullptr;
    if (sprite == nullptr)
        QOR_LOG_ERROR("Padlock sprite definition unknown, key: " << key << ", sprite: " << definition);
    return sprite;
}

// The pointer comes back from void* as GraphicObject*, so callers must convert to that type before
// passing it; a Sprite* handed over directly could give a different address.
void deleteObject(void* object)
{
    delete static_cast<GraphicObject*>(object);
}

// Shared by both save methods so that their fields agree. The bindToScene field is left out, not
// written as 0, when no sprites were created.
void writeState(TiXmlElement* element, bool shown, bool spritesCreated, const std::string& used)
{
    if (element == nullptr)
        return;
    xmlAddChildText(element, "visible", formatInt(shown ? 1 : 0));
    if (spritesCreated)
        xmlAddChildText(element, "bindToScene", "1");
    xmlAddChildText(element, "itemsUsed", used.c_str());
}

} // namespace

// Accepts a rotation within about 0.314 radians (18 degrees) of a full turn, in either direction.
// The remainder keeps its sign, so fabs folds negative angles: 6.5 leaves about 0.217 and passes,
// -6.0 becomes 6.0 and passes the upper bound, while 1.0 fails both.
bool PAItemPadLock::isUpright(float heldRotation)
{
    const double turn = static_cast<double>(6.2831855f);
    const double a = std::fabs(std::fmod(static_cast<double>(heldRotation), turn));
    return a <= static_cast<double>(0.31415927f) || a >= static_cast<double>(5.969026f);
}

// Sprite names join the owner's id and the key's position in the key list, so for owner "door" the
// second key gets "PadLock_item_door1". Sprites are looked up by these names later, so a changed
// key order would pair keys with other pictures. Without an owner the key map stays empty.
PAItemPadLock::PAItemPadLock(PAItem* owner, PAInventory* inventory) : mOwner(owner), mInventory(inventory)
{
    const std::string ownerId = owner != nullptr ? owner->getIdString() : std::string();
    mMainName = "PadLock_" + ownerId + "_Main";
    if (owner == nullptr)
        return;
    std::int32_t index = 0;
    for (const auto& [keyId, used] : owner->getKeyList()) {
        KeySlot& slot = mKeys[keyId];
        slot.mIconName = "PadLock_item_" + ownerId + formatInt(index);
        slot.mMarkerName = "PadLock_cog_" + ownerId + formatInt(index);
        // May be null; createSprites then logs the key and leaves its icon out.
        slot.mKeyItem = findPAItem(keyId.c_str());
        slot.mIndex = index++;
        slot.mUsed = used;
    }
}

PAItemPadLock::~PAItemPadLock()
{
    // The sprites stay in their scene, but must lose their watcher and listener: one that outlives
    // this object would otherwise call into it.
    forgetSprites();
}

Scene* PAItemPadLock::ownerScene() const
{
    GraphicObject* object = mOwner != nullptr ? mOwner->peekGraphicObject() : nullptr;
    return object != nullptr ? object->getScene() : nullptr;
}

// Stores the address of the slot, which therefore must not move while linked; entries of mKeys are
// added only in the constructor. A null sprite just empties the slot.
void PAItemPadLock::link(Sprite*& slot, Sprite* sprite, bool listen)
{
    unlink(slot);
    slot = sprite;
    if (sprite == nullptr)
        return;
    // Converted to the base type because onRouterDestroyed searches mWatched with an EventRouter
    // pointer.
    EventRouter* router = sprite;
    router->addDestroyWatcher(this);
    mWatched[router] = &slot;
    // The check keeps a sprite from being registered twice, which could handle one press twice.
    if (listen && !sprite->hasListener(MouseButtonPressEvent::sTypeId, this))
        sprite->addListener(MouseButtonPressEvent::sTypeId, this, &PAItemPadLock::mousePressCallback);
}

// Needs a sprite that is still alive, since it calls into it. It ends the tie only and deletes
// nothing.
void PAItemPadLock::unlink(Sprite*& slot)
{
    if (slot == nullptr)
        return;
    EventRouter* router = slot;
    router->removeDestroyWatcher(this);
    mWatched.erase(router);
    if (slot->hasListener(MouseButtonPressEvent::sTypeId, this))
        slot->removeListener(MouseButtonPressEvent::sTypeId, this);
    slot = nullptr;
}

// Touches only the map and the slot, not the dying sprite, so later code sees null instead of a
// dangling pointer.
void PAItemPadLock::onRouterDestroyed(EventRouter* router)
{
    if (const auto found = mWatched.find(router); found != mWatched.end()) {
        *found->second = nullptr;
        mWatched.erase(found);
    }
}

void PAItemPadLock::forgetSprites()
{
    unlink(mMainSprite);
    for (auto& entry : mKeys) {
        unlink(entry.second.mIconSprite);
        unlink(entry.second.mMarkerSprite);
    }
    // Makes the next show, useItem or hitTest look the sprites up again.
    mSpritesCreated = false;
}

// Fills only null pointers, so it can be called repeatedly. It looks in the scene by name first,
// which reuses pictures already there instead of doubling them. False means there is no scene; a
// sprite that could not be made leaves its pointer null and the result is still true.
bool PAItemPadLock::createSprites()
{
    PASavingManager::instance()->markItemChanged(mOwner);
    Scene* scene = ownerScene();
    if (scene == nullptr) {
        QOR_LOG_ERROR("Padlock of an item in no scene, item: " << (mOwner != nullptr ? mOwner->getId() : ""));
        return false;
    }
    if (mMainSprite == nullptr) {
        auto* main = dynamic_cast<Sprite*>(scene->findObject(mMainName.c_str()));
        if (main == nullptr && (main = spriteFromOption("padlockSpriteId")) != nullptr) {
            main->setFilteringMode(kBilinear);
            // Must start invisible: show returns early for a visible padlock and would not play
            // its effect.
            main->setVisible(false);
            main->setId(mMainName.c_str());
            PASavingManager::instance()->markItemChanged(mOwner);
            // The owner and its graphic object are not null here, because the scene was reached
            // through them.
            main->setPosition(mOwner->peekGraphicObject()->getPosition());
            scene->add(main, kMainLayer);
        }
        link(mMainSprite, main, true);
    }
    for (auto& [keyId, slot] : mKeys) {
        if (slot.mMarkerSprite == nullptr) {
            auto* marker = dynamic_cast<Sprite*>(scene->findObject(slot.mMarkerName.c_str()));
            if (marker == nullptr &&
                (marker = spriteFromOption(slot.mUsed ? "padlockKeyGlowSpriteId" : "padlockKeySpriteId")) != nullptr) {
                marker->setId(slot.mMarkerName.c_str());
                marker->setFilteringMode(kBilinear);
                marker->setVisible(false);
                scene->add(marker, kMarkerLayer);
            }
            // Markers get no press listener; only the main sprite and the icons do.
            link(slot.mMarkerSprite, marker, false);
        }
        if (slot.mIconSprite == nullptr) {
            auto* icon = dynamic_cast<Sprite*>(scene->findObject(slot.mIconName.c_str()));
            if (icon == nullptr && slot.mKeyItem == nullptr)
                QOR_LOG_ERROR("Padlock key names no item, item: " << mOwner->getId() << ", key: " << keyId);
            if (icon == nullptr && slot.mKeyItem != nullptr && (icon = slot.mKeyItem->createIconSprite()) != nullptr) {
                icon->setId(slot.mIconName.c_str());
                icon->setFilteringMode(kBilinear);
                icon->setVisible(false);
                scene->add(icon, kIconLayer);
            }
            link(slot.mIconSprite, icon, true);
        }
    }
    // Set even when a sprite is missing, so show and hitTest do not retry and log the same error
    // on each call.
    mSpritesCreated = true;
    return true;
}

void PAItemPadLock::show()
{
    // Set before the conditions below, so the wish to be shown is kept, and saved, even when
    // nothing can be drawn now.
    mShown = true;
    if (!mSpritesCreated)
        createSprites();
    // The sprite test comes first because it also covers a missing owner: without one there is no
    // scene, hence no main sprite, and mOwner is not dereferenced.
    if (mMainSprite == nullptr || !mOwner->isShowLock() || !mOwner->isLocked() || mOwner->getLocationId() != 0)
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    // A hide under way counts as hidden: the show replaces it instead of
    // letting it finish under a padlock that is meant to be shown.
    const bool hiding = effects->isEffectPlaying(kHideEffect, mOwner->getId());
    if (mMainSprite->isVisible() && !hiding)
        return;
    effects->stopEffect(kHideEffect, mOwner->getId());
    EffectRegistry::Arguments arguments{mMainSprite, &mKeys};
    effects->playEffect(kShowEffect, mOwner->getId(), true, &arguments, kEffectLayer);
}

void PAItemPadLock::hide()
{
    if (!mShown)
        return;
    mShown = false;
    EffectRegistry* effects = EffectRegistry::instance();
    // Stopped first, so that showing and hiding do not both drive the same sprites.
    effects->stopEffect(kShowEffect, mOwner->getId());
    EffectRegistry::Arguments arguments{mMainSprite, &mKeys};
    effects->playEffect(kHideEffect, mOwner->getId(), true, &arguments, kEffectLayer);
}

// With one of two keys used, an "or" lock opens and the other kind does not. With no keys at all
// both kinds open.
bool PAItemPadLock::opens() const
{
    bool any = false;
    bool all = true;
    for (const auto& entry : mKeys) {
        any = any || entry.second.mUsed;
        all = all && entry.second.mUsed;
    }
    return mOwner->isLockedOr() ? any || mKeys.empty() : all;
}

// True means the held item is one of the keys, even one used before; a null, tilted or foreign
// item gives false and changes no slot.
bool PAItemPadLock::useItem(PAItem* held)
{
    if (held == nullptr || mOwner == nullptr)
        return false;
    if (!mSpritesCreated)
        createSprites();
    if (!isUpright(held->getHeldRotation()))
        return false;
    const auto found = mKeys.find(held->getIdString());
    if (found == mKeys.end())
        return false;
    KeySlot& slot = found->second;
    slot.mUsed = true;
    EffectRegistry* effects = EffectRegistry::instance();
    const char* ownerId = mOwner->getId();
    // Every padlock effect lets go of the old marker before it is deleted:
    // the show and a hide under way end in their final state.
    effects->finishEffect(kShowEffect, ownerId);
    effects->stopEffect(kShowEffect, ownerId);
    effects->finishEffect(kHideEffect, ownerId);
    effects->stopEffect(kHideEffect, ownerId);
    // An earlier use of the same key may still be animating the marker that is replaced below.
    effects->stopEffect(kUseItemEffect, ownerId);
    PASavingManager::instance()->markItemChanged(mOwner);

    Sprite* glow = nullptr;
    if (Scene* scene = ownerScene(); scene != nullptr && (glow = spriteFromOption("padlockKeyGlowSpriteId")) != nullptr) {
        Sprite* old = slot.mMarkerSprite;
        glow->setFilteringMode(kBilinear);
        glow->setVisible(true);
        if (old != nullptr)
            glow->setPosition(old->getPosition());
        glow->setId(slot.mMarkerName.c_str());
        if (old != nullptr) {
            // Taken out of the watch list and the scene before the glow goes in: both carry the
            // same name, and the later deletion of the old marker must not clear the slot that
            // then holds the glow.
            unlink(slot.mMarkerSprite);
            if (LayeredContainer<GraphicObject>* parent = old->getParent())
                parent->remove(old);
            ActionManager::instance()->runAfterPass(&deleteObject, static_cast<GraphicObject*>(old));
        }
        scene->add(glow, kMarkerLayer);
        link(slot.mMarkerSprite, glow, false);
    }
    if (glow != nullptr) {
        EffectRegistry::Arguments arguments{glow};
        effects->playEffect(kUseItemEffect, ownerId, true, &arguments, kEffectLayer);
    }
    // Comes before unlocking, since show draws nothing for an unlocked owner. It also sets mShown,
    // without which hide would return at once.
    show();
    if (opens()) {
        mOwner->setLocked(false);
        hide();
    }
    return true;
}

// Tests the markers, not the icons, and returns the first hit in map order. The result can be null
// on a hit too, when the key names no item.
PAItem* PAItemPadLock::hitTest(float x, float y)
{
    if (!mShown)
        return nullptr;
    if (!mSpritesCreated)
        createSprites();
    for (const auto& entry : mKeys)
        if (entry.second.mMarkerSprite != nullptr && entry.second.mMarkerSprite->hitTest(x, y))
            return entry.second.mKeyItem;
    return nullptr;
}

// Goes through the owner instead of calling useItem directly, and tells the inventory whether the
// held item was used. The result is false either way.
bool PAItemPadLock::mousePressCallback(EventReceiver* receiver, const Event* event)
{
    auto* padlock = static_cast<PAItemPadLock*>(receiver);
    PAItem* owner = padlock->mOwner;
    const auto* press = static_cast<const MouseButtonPressEvent*>(event);
    PAInventory* inventory = padlock->mInventory;
    if (owner == nullptr || !owner->isEnabled() || press->mButton != 0 || inventory == nullptr ||
        !inventory->hasHeldItem() || !owner->isLocked())
        return false;
    inventory->setHeldItemUsed(owner->useHeldItemOnPadlock(inventory->getHeldItem()));
    return false;
}

// Lists the three effects this class plays; a new padlock effect has to be added here as well.
void PAItemPadLock::appendRunNames(const std::string& ownerId, std::vector<std::string>& runs)
{
    for (const char* effect : {kShowEffect, kHideEffect, kUseItemEffect})
        runs.push_back(effect + ownerId);
}

void PAItemPadLock::drawAfterLoad()
{
    Scene* scene = ownerScene();
    if (scene == nullptr)
        return;
    if (mShown && mOwner->isShowLock() && mOwner->isLocked() && mOwner->getLocationId() == 0) {
        if (!createSprites() || mMainSprite == nullptr)
            return;
        // Pictures a full save held may stand anywhere along the show: it
        // plays from its start and ends at once.
        mMainSprite->setVisible(false);
        // The main sprite was just made invisible, so show does not take its early return for a
        // visible padlock.
        show();
        EffectRegistry::instance()->finishEffect(kShowEffect, mOwner->getId());
        return;
    }
    // Only what is there is hidden: a padlock not shown needs no pictures.
    auto hideNamed = [scene](const std::string& name) {
        if (GraphicObject* object = scene->findObject(name.c_str()))
            object->setVisible(false);
    };
    // Hidden by name because loadState dropped the pointers, while the loaded scene may still
    // contain the pictures.
    hideNamed(mMainName);
    for (const auto& entry : mKeys) {
        hideNamed(entry.second.mIconName);
        hideNamed(entry.second.mMarkerName);
    }
}

// Used keys "a" and "b" are written as "a b ". The space is the separator loadState splits on, so
// a key id must not contain one.
void PAItemPadLock::saveState(TiXmlElement* element) const
{
    std::string used;
    for (const auto& [keyId, slot] : mKeys)
        if (slot.mUsed)
            used += keyId + " ";
    writeState(element, mShown, mSpritesCreated, used);
}

// Writes what a padlock that was never shown or used would write: not visible, no bindToScene, no
// used keys.
void PAItemPadLock::saveUnusedState(TiXmlElement* element)
{
    writeState(element, false, false, std::string());
}

void PAItemPadLock::loadState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("visible", &mShown, false);
    // The saved list names only used keys, so the flags are cleared first; otherwise keys used
    // before the load would stay used. Ids that match no key are skipped.
    for (auto& entry : mKeys)
        entry.second.mUsed = false;
    std::string used;
    if (reader.read("itemsUsed", &used) == XmlFieldReader::Result::Read)
        for (const std::string& id : splitString(used.c_str(), ' '))
            if (const auto found = mKeys.find(id); found != mKeys.end())
                found->second.mUsed = true;
    // The pointers may belong to the state being replaced; the next createSprites finds or makes
    // the sprites anew, choosing new markers by the flags just read.
    forgetSprites();
}

} // namespace qor::pa
