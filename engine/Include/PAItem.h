#pragma once

#include "ActionItem.h"
#include "EventReceiver.h"
#include "EventRouter.h"
#include "GameEventReceiverState.h"
#include "ItemCollaborators.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor {
class GraphicObject;
class ParticleEmitter;
class Scene;
class Sprite;
class Text;
}

namespace qor::pa {

class GameEventReceiver;
class PAItemPadLock;
class PAScene;

// An adventure item: the adventure properties of the engine object that
// carries the same id (state, flags, group, cursor, icon, tooltip and hint
// settings, tags, padlock, game events). Every saved change goes through a
// setter that marks the item for the journal and fires its property event
// on the item's own router, where game events listen.
//
// The object is found when the item binds. Setters called before that keep
// their value and hand it to the object on binding, so nothing is lost and
// nothing null is touched.
class PAItem : public EventRouter, public EventReceiver, public ActionItem {
public:
    explicit PAItem(const ItemCollaborators& collaborators = {});
    ~PAItem() override;

    // Listener additions also switch on the forwarding of the mouse events
    // the new listener needs.
    using EventRouter::addListener;
    void addListener(TypeId type, EventReceiver* receiver, EventCallback callback) override;
    void addListener(const Event* filter, EventReceiver* receiver, EventCallback callback) override;
    void addListener(const Event& filter, EventReceiver* receiver, EventCallback callback) override;
    virtual void onListenerAdded(TypeId type);

    // The "item" definition; nothing for null.
    void load(TiXmlElement* element);
    void setScene(PAScene* scene) { mScene = scene; }
    PAScene* getScene() const { return mScene; }

    // Finds the object of the item's id (in `home`, else in every engine
    // scene) and binds to it; with `activate` the item takes the object's
    // rotation and its game events subscribe. Game events then receive while the item is enabled.
    void bindToSceneObject(bool activate, const Scene* home = nullptr);
    void setGraphicObject(GraphicObject* object);
    // Drops the object (it is going away or the item is restored).
    void unbind();
    // The item bound to that object, or null.
    static PAItem* fromObject(const GraphicObject* object);
    // Counts the changes of every item (each setter's mark) and of where
    // items stand for the player (picked, held, let go, the bar's slots
    // moved): what lies under a resting pointer, or what a message speaks
    // of, may have changed when the count has. Any thread (items are built
    // on the loader's).
    static void noteChange() { sChanges.fetch_add(1, std::memory_order_relaxed); }
    static std::uint32_t changeCount() { return sChanges.load(std::memory_order_relaxed); }

    const char* getId() const { return mId.c_str(); }
    const std::string& getIdString() const { return mId; }
    // Marks the item first: callers change the object through it.
    virtual GraphicObject* getGraphicObject();
    GraphicObject* peekGraphicObject() const { return mGraphicObject; }
    Sprite* getSprite() const { return mSprite; }
    const std::string& getIconSpriteId() const { return mIconSpriteId; }
    // A new sprite of the icon definition, owned by the caller; null when
    // the definition is unknown.
    Sprite* createIconSprite() const;
    Text* getDebugText() const { return mDebugText; }
    const std::string& getTagsText() const { return mTagsText; }
    const std::map<std::string, bool>& getKeyList() const { return mKeyList; }
    const std::vector<GameEventReceiver*>& getGameEvents() const { return mGameEvents; }
    PAItemPadLock* getPadlock() const { return mPadlock.get(); }
    PAItemPadLock* getOrCreatePadlock();

    // The definition and the saved state, read-only; changes go through the
    // setters below.
    const std::string& getPropagateId() const { return mPropagateId; }
    // Null when not given.
    const char* getGroupItemId() const { return mGroupItemId.empty() ? nullptr : mGroupItemId.c_str(); }
    const std::string& getGroupItemIdString() const { return mGroupItemId; }
    std::int32_t getGroupNr() const { return mGroupNr; }
    // Null when not given.
    const char* getUserData() const { return mUserData.empty() ? nullptr : mUserData.c_str(); }
    const std::string& getUserDataString() const { return mUserData; }
    std::int32_t getIconFrame() const { return mIconFrame; }
    std::int32_t getIconFilterMode() const { return mIconFilterMode; }
    const std::string& getInventoryBackSpriteId() const { return mInventoryBackSpriteId; }
    const std::string& getParticleEmitterName() const { return mParticleEmitterName; }
    // x and y as fractions of the icon's size.
    const float* getParticleEmitterHotspot() const { return mParticleEmitterHotspot; }
    const std::string& getCursorId() const { return mCursorId; }
    bool isAllowHeldItemCursor() const { return mAllowHeldItemCursor; }
    float getHeldRotation() const { return mHeldRotation; }
    bool isVisible() const { return mVisible; }
    bool isBlockPick() const { return mBlockPick; }
    bool isEnabled() const { return mEnabled; }
    bool isLocked() const { return mLocked; }
    bool isLockedOr() const { return mLockedOr; }
    bool isShowLock() const { return mShowLock; }
    bool isPickable() const { return mPickable; }
    bool isDontPickToInventory() const { return mDontPickToInventory; }
    bool isRotatable() const { return mRotatable; }
    bool isShowHint() const { return mShowHint; }
    bool isForceClue() const { return mForceClue; }
    bool isForceHint() const { return mForceHint; }
    std::uint32_t getPriority() const { return mPriority; }
    std::int32_t getState() const { return mState; }
    const std::string& getHintTextId() const { return mHintTextId; }
    const std::string& getSceneType() const { return mSceneType; }
    const std::string& getSceneTooltipTextId() const { return mSceneTooltipTextId; }
    const std::string& getInventoryTooltipTextId() const { return mInventoryTooltipTextId; }
    std::int32_t getLocationId() const { return mLocationId; }
    bool forwardsMouseEnter() const { return mForwardEnter; }

    // The setters: each marks the item and most fire their property event.
    void setLocked(bool locked);
    void setVisible(bool visible);
    virtual void setEnabled(bool enabled);
    void setFrame(std::int32_t frame);
    void advanceFrame(std::int32_t delta);
    void setLayer(std::int32_t layer);
    void setState(std::int32_t state);
    virtual void setRotation(float radians);
    virtual float getRotation() const { return mRotation; }
    void setPosition(float x, float y);
    virtual void setPositionAndQueueSave(float x, float y);
    void setX(float x);
    void setY(float y);
    void setLocationId(std::int32_t location);
    void setForceClue(bool force);
    void setPriority(std::uint32_t priority);
    void setSceneTooltipTextId(const char* text);
    void setUserData(const char* text);
    void setShowDebugIds(bool shown);
    void setGroupNr(std::int32_t count);
    // The turn of the item held on the cursor: the saved rotation without
    // touching the object or firing the rotation event.
    void setHeldRotation(float radians);
    // No property event for these; they mark, and alpha and emitting set
    // before binding reach the object when it binds.
    void setPickable(bool pickable);
    void setCursorId(const char* cursor);
    void setBlockPick(bool block);
    void setAlpha(float alpha);
    // Only an item whose object is a particle emitter emits.
    void setEmitting(bool emitting);

    // Padlock, made on first need; show and toggle act only with showLock.
    void showPadlock();
    void togglePadlock();
    // Offers the held item to the padlock; an accepted key is spent and
    // PadlockUsedEvent fires. Whether it was accepted.
    bool useHeldItemOnPadlock(PAItem* held);

    void fireClickEvent(std::int32_t button, bool inInventory);
    void fireMouseReleaseEvent(std::int32_t button);
    void fireCursorEnterEvent();
    void fireCursorLeaveEvent();
    void fireCursorMoveEvent();
    void updateDebugText();

    // Reads only: an item without a padlock writes a new padlock's state.
    void saveState(TiXmlElement* element);
    // What saveState writes, copied on the main thread so that the journal
    // writer makes the elements (most of a journal's cost) on its own.
    struct SavedState {
        std::string id;
        bool visible = false, enabled = false, locked = false, pickable = false, blockPick = false;
        std::int32_t groupNr = 0;
        float rotation = 0.0f;
        std::int32_t locationId = 0;
        std::int32_t state = 0;
        std::string cursorId, sceneTooltipTextId;
        std::uint32_t priority = 0;
        std::string userData, tags;
        std::shared_ptr<TiXmlElement> padlock; // null: a new padlock's state
        std::vector<GameEventReceiverState> events;
    };
    SavedState captureState() const;
    static void writeState(const SavedState& state, TiXmlElement* element);
    void loadState(TiXmlElement* element);
    void loadStateWithoutEvents(TiXmlElement* element);
    // Values the scene manager settles once every scene is loaded: part of
    // loading, so raw, unmarked and silent.
    void restoreGroupNr(std::int32_t count) { mGroupNr = count; }
    void restorePickable(bool pickable) { mPickable = pickable; }

    // Enabled, in its scene, and its logic layer not held by a running
    // action (a message box): what the pointer does reaches it.
    bool takesInput() const;

private:
    static inline std::atomic<std::uint32_t> sChanges{0};
    template <class E>
    E* takeEvent();
    void fire(Event* event);
    void mark() const;
    void addTags(const char* text);
    void addObjectListeners();
    void removeObjectListeners();
    void applyPending();
    void restore(TiXmlElement* element);
    static std::uint32_t defaultPriority();

    static bool onObjectPress(EventReceiver* receiver, const Event* event);
    static bool onObjectRelease(EventReceiver* receiver, const Event* event);
    static bool onObjectOver(EventReceiver* receiver, const Event* event);
    static bool onObjectEnter(EventReceiver* receiver, const Event* event);
    static bool onObjectLeave(EventReceiver* receiver, const Event* event);

    bool mForwardRelease = false;
    bool mForwardOver = false;
    bool mForwardEnter = false;
    bool mForwardLeave = false;
    bool mDebugIdsShown = false;
    std::string mId;
    std::string mPropagateId;
    std::string mTagsText;
    std::string mIconSpriteId;
    std::int32_t mIconFrame = 0;
    std::int32_t mIconFilterMode = -1;
    std::string mInventoryBackSpriteId;
    std::string mParticleEmitterName;
    float mParticleEmitterHotspot[2] = {0.0f, 0.0f};
    std::string mCursorId;
    bool mAllowHeldItemCursor = false;
    float mHeldRotation = 0.0f;
    bool mVisible = false;
    bool mBlockPick = false;
    bool mEnabled = false;
    bool mLocked = false;
    bool mLockedOr = false;
    bool mShowLock = false;
    bool mPickable = false;
    bool mDontPickToInventory = false;
    bool mRotatable = false;
    float mRotation = 0.0f;
    bool mShowHint = true;
    bool mForceClue = false;
    bool mForceHint = false;
    bool mShowDebugId = false;
    std::uint32_t mPriority = 0;
    std::int32_t mState = 0;
    std::string mHintTextId;
    std::string mUserData;
    std::string mSceneType;
    std::string mSceneTooltipTextId;
    std::string mInventoryTooltipTextId;
    std::int32_t mLocationId = 0;
    std::string mGroupItemId;
    std::int32_t mGroupNr = 0;

    GraphicObject* mGraphicObject = nullptr;
    Text* mDebugText = nullptr; // owned; held by the object's scene while shown
    Sprite* mSprite = nullptr;
    ParticleEmitter* mParticleEmitter = nullptr;
    PAScene* mScene = nullptr;
    ItemCollaborators mCollaborators;
    std::unique_ptr<PAItemPadLock> mPadlock;
    std::map<std::string, bool> mKeyList;
    std::vector<GameEventReceiver*> mGameEvents; // owned

    // Geometry set while unbound, handed to the object when it binds.
    struct Pending {
        bool position = false, frame = false, layer = false;
        float x = 0.0f, y = 0.0f;
        std::int32_t frameNumber = 0, layerNumber = 0;
        bool rotation = false;
        bool alpha = false, emitting = false;
        float alphaValue = 0.0f;
        bool emittingValue = false;
    } mPending;
};

// How actions find their item again by id (enabled or not) when they are
// restored: the adventure scene manager's items, or the finder installed
// (tests use their own items).
using PAItemFinder = PAItem* (*)(const char* id);
void setPAItemFinder(PAItemFinder finder);
PAItem* findPAItem(const char* id);

} // namespace qor::pa
