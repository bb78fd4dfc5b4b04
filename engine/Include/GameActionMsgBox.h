#pragma once

#include "EventReceiver.h"
#include "GameAction.h"
#include "Vector2.h"

#include <string>

namespace qor {
class GraphicObject;
}

namespace qor::pa {

// "msgBox": shows a dialog frame of the scene data (controls "_TEXT",
// "_TEXT_1", "_TEXT_2", "_BUTTON_1", "_BUTTON_2", "_SPRITE" after its id),
// plays its entry effect, waits for a press on a button (counting up the
// button's control item) or in the frame's scene, plays the leave effect and
// closes. A modal box, or one with a button in use, holds its queue until
// the leave effect has ended. Its press listeners never outlive it in the
// pool: they go when the box closes and when it is released. A box that
// finishes at once hands its leave effect to a MsgBoxLeaveListener.
class GameActionMsgBox : public GameAction, public EventReceiver {
public:
    GameActionMsgBox() = default;
    GameActionMsgBox(const GameActionMsgBox&) = default;
    GameActionMsgBox& operator=(const GameActionMsgBox&) = default;
    ~GameActionMsgBox() override;

    void reset() override;
    const char* getName() const override { return "msgBox"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void update(float dt) override;
    void trigger() override { triggerClone(*this); }
    void onRelease() override { unsubscribe(); }

    static bool onScenePress(EventReceiver* receiver, const Event* event);
    static bool onButton1Press(EventReceiver* receiver, const Event* event);
    static bool onButton2Press(EventReceiver* receiver, const Event* event);

    bool mButton2Listening = false;
    bool mButton1Listening = false;
    std::string mTextId;
    std::string mTextId1;
    std::string mTextId2;
    std::string mTextureId;
    std::string mFrameId;
    Vector2 mPosition;
    bool mModal = false;
    std::string mEntryEffectId;
    std::string mLeaveEffectId;
    std::string mEntryEffectParam;
    std::string mLeaveEffectParam;
    bool mWaitingClickEvent = false;
    bool mEntryEffectRunning = false;
    bool mLeaveEffect = false;
    std::string mButtonControlId1;
    std::string mButtonControlId2;
    std::string mButtonTextId1;
    std::string mButtonTextId2;
    std::string mButtonLeaveEffect1;
    std::string mButtonLeaveEffect2;
    // The leave effect actually started, whose end closes the box.
    std::string mPlayedLeaveEffect;

private:
    GraphicObject* findFrame() const;
    GraphicObject* findControl(GraphicObject* frame, const char* suffix) const;
    bool entryEffectDone() const;
    void subscribeToClicks();
    // Removes every press listener of this box (scene and buttons).
    void unsubscribe();
    void pressButton(int n);
    void close(int choice);

    Vector2 mFramePositionBefore;
};

} // namespace qor::pa
