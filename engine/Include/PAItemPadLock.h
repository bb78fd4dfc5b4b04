#pragma once

#include "EventReceiver.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor {
class Event;
class EventRouter;
class Scene;
class Sprite;
}

namespace qor::pa {

class PAInventory;
class PAItem;

// The padlock of a locked item: a lock picture with one slot per key item of
// the owner's key list. A key held upright is placed in its slot; when every
// key is placed (any one for lockedOr) the owner unlocks and the padlock
// goes. Its sprites belong to the owner's scene and are found again by name
// after a restore; the look and motion are the game's three padlock effects.
// Main thread, except saveState, which the save writer calls.
class PAItemPadLock : public EventReceiver {
public:
    struct KeySlot {
        Sprite* mIconSprite = nullptr;   // the key's icon, layer 5
        Sprite* mMarkerSprite = nullptr; // key not used, or glowing once used; layer 6
        std::string mIconName;
        std::string mMarkerName;
        PAItem* mKeyItem = nullptr;
        std::int32_t mIndex = 0;
        bool mUsed = false;
    };
    using KeyMap = std::map<std::string, KeySlot>;

    static constexpr const char* kShowEffect = "EffectPadlockShow";
    static constexpr const char* kHideEffect = "EffectPadlockHide";
    static constexpr const char* kUseItemEffect = "EffectPadlockUseItem";
    // Held rotations within a tenth of a turn either side of upright.
    static bool isUpright(float heldRotation);

    PAItemPadLock(PAItem* owner, PAInventory* inventory);
    ~PAItemPadLock() override;
    PAItemPadLock(const PAItemPadLock&) = delete;
    PAItemPadLock& operator=(const PAItemPadLock&) = delete;

    void show();
    void hide();
    // True when the held item was taken as one of the keys (opened or not).
    bool useItem(PAItem* held);
    // The key item of the first shown slot whose marker is under the point.
    PAItem* hitTest(float x, float y);
    static bool mousePressCallback(EventReceiver* receiver, const Event* event);

    // Reads only: the save writer calls it while the main thread plays.
    void saveState(TiXmlElement* element) const;
    // The state of an item that never needed a padlock, written without
    // making one.
    static void saveUnusedState(TiXmlElement* element);
    // Nothing for null.
    void loadState(TiXmlElement* element);
    void forgetSprites();
    // Its pictures and effects are made at run time and never saved: after a
    // load it draws itself from its state, shown as the show effect ends, or
    // with whatever the loaded scene holds of it hidden.
    void drawAfterLoad();
    // The run names of the padlock's effects for an owner: what a saved game
    // leaves out.
    static void appendRunNames(const std::string& ownerId, std::vector<std::string>& runs);

    bool isShown() const { return mShown; }
    PAItem* getOwner() const { return mOwner; }
    Sprite* getMainSprite() const { return mMainSprite; }
    const KeyMap& getKeys() const { return mKeys; }

    void onRouterDestroyed(EventRouter* router) override;

private:
    bool createSprites();
    Scene* ownerScene() const;
    void link(Sprite*& slot, Sprite* sprite, bool listen);
    void unlink(Sprite*& slot);
    bool opens() const;

    Sprite* mMainSprite = nullptr;
    std::string mMainName;
    PAItem* mOwner;
    PAInventory* mInventory; // may be null
    bool mSpritesCreated = false;
    KeyMap mKeys;
    bool mShown = false;
    // Each watched sprite's router and the link it fills, so a sprite the
    // scene deletes is dropped here too.
    std::map<EventRouter*, Sprite**> mWatched;
};

} // namespace qor::pa
