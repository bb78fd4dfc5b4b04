#pragma once

#include "EventReceiver.h"
#include "EventRouter.h"
#include "InventoryEntry.h"
#include "Vector2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor {
class Event;
class GraphicObject;
class ParticleEmitter;
class Scene;
class Sprite;
class Text;
namespace gui {
class Frame;
}
}

namespace qor::pa {

class PAItem;

// The player's inventory: the collected items, each shown in a slot of the
// board, item groups counted towards their group item, and the one item
// held on the cursor. Completing a group fires InventoryItemCompleteEvent on
// the inventory's own router. The view (slots, scrolling, slot presses,
// positions for effects, highlighting) is part of the same class. Main
// thread only.
class PAInventory : public EventReceiver, public EventRouter {
public:
    using EntryMap = std::map<std::string, std::unique_ptr<InventoryEntry>>;
    // The run the board's shift plays under (the effect's own name).
    static constexpr const char* kShiftRun = "EffectInventoryShift";

    PAInventory();
    ~PAInventory() override;
    PAInventory(const PAInventory&) = delete;
    PAInventory& operator=(const PAInventory&) = delete;

    // Reads the options and builds the slot view.
    void init();

    // A plain item gets its own entry (once); a piece counts towards its
    // group's entry; the group item itself only opens the entry. The
    // objective arguments are used only when an entry is created.
    void addItem(PAItem* item, bool visible, const char* objectiveListId = nullptr,
                 const char* objectiveTextId = nullptr, const char* objectiveSpriteId = nullptr,
                 bool randomObjectivePosition = false);
    // Takes the item's entry out; the item held on the cursor is let go of
    // too, used up.
    void removeItem(PAItem* item);
    void completeGroup(const char* groupItemId, bool completeObjective);
    void completeGroupByObjective(const char* objectiveId);
    // Takes the item out of its scene: into the inventory through the pick
    // effect, or onto the cursor.
    void pickItem(PAItem* item, bool toCursor, bool playEffect);
    // Lets go of the held item; with returnIt it goes back (to its scene
    // or into the inventory), without it the item is used up.
    void releaseHeldItem(bool returnIt);
    void highlightItemObjective(const char* itemId);
    // A copy of the map; the entries are shared.
    std::map<std::string, InventoryEntry*> copyEntries() const;
    const EntryMap& getEntries() const { return mEntries; }
    InventoryEntry* findEntry(const std::string& itemId) const;

    PAItem* getHeldItem() const { return mHeldItem; }
    bool hasHeldItem() const { return mHeldItem != nullptr; }
    // The held item's fate within one frame: a left press on the game scene
    // asks to put it back, which a padlock that used it or a click event
    // that keeps it overrules. Settled and forgotten once per frame.
    void requestHeldItemRelease() { mHeldItemReleaseRequested = true; }
    void setHeldItemUsed(bool used) { mHeldItemUsed = used; }
    bool isHeldItemUsed() const { return mHeldItemUsed; }
    void keepHeldItem() { mKeepHeldItem = true; }
    bool hasHeldItemRequests() const { return mHeldItemReleaseRequested || mHeldItemUsed || mKeepHeldItem; }
    void settleHeldItem();
    Sprite* getCursorSprite() const { return mCursorSprite; }
    // The held copy turns with its item.
    void onItemRotated(const PAItem* item);

    // An item on its way into the inventory: it lands when the flight
    // playing under `runName` calls back, or, should that run be stopped
    // first, at the next landStrandedFlights. A save taken during the
    // flight keeps the record, so the loaded game lands the item once:
    // through its flight when the save restored it, else at once.
    void expectLanding(const char* itemId, const char* runName);
    bool isLandingExpected(const char* itemId) const;
    bool hasLandingsExpected() const { return !mLandings.empty(); }
    // The runs of every flight into the inventory this game started: those
    // still to land, and those landed whose tail still plays (the icon
    // fading, the trail dying out, both made when the flight played).
    std::vector<std::string> getLandingRuns() const;
    // Once a frame: lands every item whose flight's run is gone.
    void landStrandedFlights();

    void saveState(TiXmlElement* element) const;
    void loadState(TiXmlElement* element);
    void reinitAfterLoad();

    // The view.
    void arrangeSlots();
    void shift(int n, bool noClamp);
    PAItem* findItemAt(float x, float y);
    Vector2 getItemSlotPosition(const char* itemId);
    Vector2 scrollToItem(const char* itemId);
    void highlightSceneRelatedItems(bool highlightSlots, bool highlightObjectives, const char* objectiveListId);
    static bool onSlotPressed(EventReceiver* receiver, const Event* event);

    void onRouterDestroyed(EventRouter* router) override;

    // Read directly by the effects that move the board and fly items.
    Scene* mInventoryScene = nullptr;
    Scene* mHoldItemScene = nullptr;
    gui::Frame* mInventoryFrame = nullptr;
    gui::Frame* mBoard = nullptr;
    std::vector<Vector2> mSlotPositions;
    int mIconLayer = 0;
    int mTextLayer = 0;
    int mVisibleEntryCount = 0;
    int mNextPosIndex = 0;
    int mFirstVisibleSlot = 0;
    int mVisibleSlots = 0;
    Vector2 mBoardHome;
    Vector2 mSlotStep;
    int mSlotCount = 0;
    Vector2 mTextOffset;
    Text* mTextTemplate = nullptr;

private:
    InventoryEntry* createEntry(PAItem* item, bool visible, const char* objectiveListId,
                                const char* objectiveTextId, const char* objectiveSpriteId, bool random);
    void buildObjects(InventoryEntry& entry);
    void dressCountText(Text* text) const;
    void eraseEntry(EntryMap::iterator it);
    void deleteBoardObject(GraphicObject* object);
    const std::string& keyOf(const PAItem* item) const;
    Vector2 slotPosition(int slot) const;
    const InventoryEntry* entryShowing(const char* itemId) const;
    Vector2 framePosition() const;
    int placedEntryCount() const;
    void playShift(int* amount);
    // The board stands at the window's first slot, taken from where the
    // board was restored, with no shift played.
    void placeRestoredBoard();
    // Slots 0 to count - 1 lie on the board's rectangle, where a press
    // reaches them: a board narrower than its slots is widened.
    void reachSlots(int count);
    void listenOnBoard();
    void stopListeningOnBoard();
    void listenOnScene();
    void stopListeningOnScene();
    void findScenes();
    // The held copy (and its particles) shown at `at`, in the hold scene.
    void showHeldCopyAt(const Vector2& at);
    static bool onHeldMove(EventReceiver* receiver, const Event* event);
    static bool onHeldPress(EventReceiver* receiver, const Event* event);
    static bool onBoardIgnored(EventReceiver* receiver, const Event* event);

    Vector2 mSlotHalf;     // half a slot's size: its icon's reach about its position
    int mSlotsReached = 0; // slots known to lie on the board
    PAItem* mHeldItem = nullptr;
    bool mHeldItemReleaseRequested = false;
    bool mHeldItemUsed = false;
    bool mKeepHeldItem = false;
    std::string mPendingHeldItemId;
    struct Landing {
        std::string itemId;
        std::string runName;
    };
    std::vector<Landing> mLandings;
    std::vector<std::string> mFlightRuns; // every flight's run name, once
    Sprite* mCursorSprite = nullptr;             // owned; held by the hold-item scene
    ParticleEmitter* mCursorParticle = nullptr;  // owned; held by the hold-item scene
    EntryMap mEntries;
    bool mListeningOnScene = false;
    bool mFollowingPointer = false; // the copy hears moves on the hold scene
};

// The adventure manager's inventory, or null (no manager or none yet).
PAInventory* currentInventory();

// Whether a piece (groupItemId set, groupNr 0) goes into the inventory as
// itself rather than counting towards its group: so it does when its group
// item (`group`, the item its groupItemId names) is kept out of the
// inventory (dontPickToInventory). Such a group is no collection to
// complete; it only marks its pieces as kin, as a puzzle board reads them.
bool isCollectedAlone(const PAItem& piece, const PAItem* group);

} // namespace qor::pa
