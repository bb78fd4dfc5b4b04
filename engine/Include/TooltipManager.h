#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qor {
class GraphicObject;
class MouseMoveEvent;
class Text;
} // namespace qor

namespace qor::pa {

class PAItem;
class PAScene;

// Shows the tooltip text of the adventure item under the mouse (in its
// scene, in an inventory slot or in a padlock's key slot) next to the
// pointer, through the effects "EffectTooltipShow" and "EffectTooltipHide".
// Needs the objects "TOOLTIP_FRAME" (top level of a scene), "TOOLTIP_TEXT"
// and "TOOLTIP_OFFSET" (inside the frame); without the frame or the text it
// shows nothing. Main thread.
class TooltipManager {
public:
    TooltipManager();
    TooltipManager(const TooltipManager&) = delete;
    TooltipManager& operator=(const TooltipManager&) = delete;

    // Finds the frame and its text again (after every load).
    void bindObjects();
    void onMouseMove(const MouseMoveEvent* event);
    // Once a frame: what lies under the pointer changes without a move too
    // (a camera's move, a scene or close-up shown or left, an item's state
    // or its tooltip text, the held item, the bar's slots, an object shown
    // or hidden over it, a button slid or faded away from under it), and the
    // tooltip follows it. The pointer's place is looked at again only when
    // the counts of such changes (Scene::viewChanges, PAItem::changeCount,
    // GraphicObject::shownChanges) have moved, when an object the last look
    // met under the pointer has moved, been shown, hidden or faded (a
    // compare of a few objects), or after a load.
    void update();
    // The tooltip of whatever lies at the point, or none. A scene item drawn
    // faded out shows none: the player sees nothing there to name.
    void showAt(float x, float y);
    void showText(float x, float y, PAItem* item, bool inInventory, bool onPadlock);
    const std::string& getCurrentTooltipId() const { return mCurrentKey; }
    // Hides a shown tooltip (an item leaving its scene under the pointer).
    void hideTooltip();
    // Hides the tooltip of an item of a scene the player leaves: the next
    // scene may show nothing under the pointer to replace it.
    void onSceneLeft(const PAScene* scene);

    // Moves the frame so that it and its text lie whole inside the logical
    // screen (the game area, whatever the window); on a screen too small,
    // their left and top edges stay on it.
    void keepOnScreen();

    GraphicObject* getFrame() const { return mFrame; }
    Text* getText() const { return mText; }

private:
    // What a look saw of an object under the pointer: where it is drawn,
    // whether it is shown and enabled and how opaque, its parents counted.
    struct Seen {
        const GraphicObject* object = nullptr;
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        float alpha = 0.0f;
        bool shown = false;
        bool operator==(const Seen&) const = default;
    };
    static Seen see(const GraphicObject* object);
    // Whether an object the last look met has changed since. Read only while
    // the shown changes are counted as seen: then each is still there.
    bool seenChanged() const;
    void watch(const GraphicObject* object);

    GraphicObject* mFrame = nullptr; // not owned
    Text* mText = nullptr;           // not owned
    std::string mCurrentKey;
    const PAScene* mCurrentScene = nullptr; // the shown item's scene; null in a slot
    bool mLookAgain = true;            // bound anew: look whatever the counts say
    std::uint32_t mViewChangesSeen = 0; // the counts looked at last
    std::uint32_t mItemChangesSeen = 0;
    std::uint32_t mShownChangesSeen = 0;
    // The scene items the last look met under the pointer, from the top
    // down to the one it chose or the one that stopped it; the rest lie
    // under those. Not owned.
    static constexpr std::size_t kWatched = 4;
    std::array<Seen, kWatched> mWatched{};
    std::size_t mWatchedCount = 0;
    float mWidthMargin = 0.0f;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
};

} // namespace qor::pa
