/*
 * Shows a message box in an existing frame object and waits for the player to close it. execute
 * fills the frame, hooks up the buttons and starts the entry effect. A press leads to close, which
 * starts the leave effect, and update then ends the modal state, raises the closed event and
 * finishes. A box that is neither modal nor has a usable button finishes inside execute. Listeners
 * hold a plain pointer to this action, so they must be gone before the pool gets it back.
 */
#include "GameActionMsgBox.h"

#include "EffectRegistry.h"
#include "GUI/Button.h"
#include "GraphicObject.h"
#include "LayeredContainer.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MsgBoxLeaveListener.h"
#include "PAFrameManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "Text.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <memory>

namespace qor::pa {
namespace {

// Both entry and leave effects are played under this tag, and running asks for it, so the calls
// must agree on it.
constexpr const char* kTag = "msgBoxEffect";
constexpr std::uint32_t kEffectLayer = 2;

bool running(const std::string& effect)
{
    // An empty id counts as not running, so a box without a leave effect is finished by the first
    // update after it closes.
    return !effect.empty() && EffectRegistry::instance()->isEffectPlaying(effect.c_str(), kTag);
}

} // namespace

GameActionMsgBox::~GameActionMsgBox()
{
    // The scene and the buttons may still hold a pointer to this action as their listener.
    unsubscribe();
}

void GameActionMsgBox::reset()
{
    GameAction::reset();
    // This also clears mFrameId, which unsubscribe needs to find the frame, so listeners have to
    // be removed before reset.
    for (std::string* text : {&mTextId, &mTextId1, &mTextId2, &mTextureId, &mFrameId, &mEntryEffectId, &mLeaveEffectId,
                              &mEntryEffectParam, &mLeaveEffectParam, &mButtonControlId1, &mButtonControlId2,
                              &mButtonTextId1, &mButtonTextId2, &mButtonLeaveEffect1, &mButtonLeaveEffect2,
                              &mPlayedLeaveEffect})
        text->clear();
    mPosition = Vector2();
    mModal = mWaitingClickEvent = mEntryEffectRunning = mLeaveEffect = false;
    mButton1Listening = mButton2Listening = false;
}

void GameActionMsgBox::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    for (auto [name, field] :
         {std::pair{"textId", &mTextId}, std::pair{"textId1", &mTextId1}, std::pair{"textId2", &mTextId2},
          std::pair{"textureId", &mTextureId}, std::pair{"frameId", &mFrameId},
          std::pair{"entryEffectId", &mEntryEffectId}, std::pair{"leaveEffectId", &mLeaveEffectId},
          std::pair{"entryEffectParam", &mEntryEffectParam}, std::pair{"leaveEffectParam", &mLeaveEffectParam},
          std::pair{"buttonControlId1", &mButtonControlId1}, std::pair{"buttonControlId2", &mButtonControlId2},
          std::pair{"buttonTextId1", &mButtonTextId1}, std::pair{"buttonTextId2", &mButtonTextId2},
          std::pair{"buttonLeaveEffect1", &mButtonLeaveEffect1}, std::pair{"buttonLeaveEffect2", &mButtonLeaveEffect2},
          std::pair{"playedLeaveEffect", &mPlayedLeaveEffect}})
        reader.read(name, field);
    reader.read("position", &mPosition);
    for (auto [name, field] : {std::pair{"modal", &mModal}, std::pair{"leaveEffect", &mLeaveEffect},
                               std::pair{"waitingClickEvent", &mWaitingClickEvent}})
        reader.read(name, field);
    // A box stored while leaving, but with no played effect named, falls back to the general leave
    // effect so that update knows what to wait for.
    if (mLeaveEffect && mPlayedLeaveEffect.empty())
        mPlayedLeaveEffect = mLeaveEffectId;
    // Listeners are not part of the saved data, so the flags start out false and let
    // subscribeToClicks attach them afresh.
    mButton1Listening = mButton2Listening = false;
    // Still to be answered: its frame is no part of the saved game, so the
    // queue opens the box again rather than wait on one nobody can see.
    if (mRunning && !mFinished && mWaitingClickEvent && !mLeaveEffect) {
        // Clearing mRunning makes the queue call execute again, which fills the frame and attaches
        // the listeners, so nothing is subscribed here.
        mRunning = false;
        return;
    }
    if (mWaitingClickEvent)
        subscribeToClicks();
}

void GameActionMsgBox::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    xmlAddChildText(element, "textId", mTextId.c_str());
    xmlAddChildText(element, "textId1", mTextId1.c_str());
    xmlAddChildText(element, "textId2", mTextId2.c_str());
    xmlAddChildText(element, "textureId", mTextureId.c_str());
    xmlAddChildText(element, "frameId", mFrameId.c_str());
    std::string position = formatFloat(mPosition.x); // one shared buffer: one call at a time
    position += " ";
    position += formatFloat(mPosition.y);
    xmlAddChildText(element, "position", position.c_str());
    xmlAddChildText(element, "modal", formatInt(mModal ? 1 : 0));
    xmlAddChildText(element, "entryEffectId", mEntryEffectId.c_str());
    xmlAddChildText(element, "leaveEffectId", mLeaveEffectId.c_str());
    xmlAddChildText(element, "entryEffectParam", mEntryEffectParam.c_str());
    xmlAddChildText(element, "leaveEffectParam", mLeaveEffectParam.c_str());
    xmlAddChildText(element, "waitingClickEvent", formatInt(mWaitingClickEvent ? 1 : 0));
    xmlAddChildText(element, "leaveEffect", formatInt(mLeaveEffect ? 1 : 0));
    xmlAddChildText(element, "buttonControlId1", mButtonControlId1.c_str());
    xmlAddChildText(element, "buttonControlId2", mButtonControlId2.c_str());
    xmlAddChildText(element, "buttonTextId1", mButtonTextId1.c_str());
    xmlAddChildText(element, "buttonTextId2", mButtonTextId2.c_str());
    xmlAddChildText(element, "buttonLeaveEffect1", mButtonLeaveEffect1.c_str());
    xmlAddChildText(element, "buttonLeaveEffect2", mButtonLeaveEffect2.c_str());
    xmlAddChildText(element, "playedLeaveEffect", mPlayedLeaveEffect.c_str());
}

// The frame is looked up by id on each use instead of being kept as a pointer, so a frame that no
// longer exists shows up as null.
GraphicObject* GameActionMsgBox::findFrame() const
{
    SceneManager* scenes = SceneManager::instance();
    return scenes != nullptr && !mFrameId.empty() ? scenes->findObject(mFrameId.c_str()) : nullptr;
}

GraphicObject* GameActionMsgBox::findControl(GraphicObject* frame, const char* suffix) const
{
    // Controls are found by the frame's id plus a suffix: in frame "BOX" the first button is
    // "BOX_BUTTON_1". A null frame or one that is not a container fails the cast and gives null,
    // so callers need no test of their own.
    auto* container = dynamic_cast<LayeredContainer<GraphicObject>*>(frame);
    return container != nullptr ? container->findById((mFrameId + suffix).c_str()) : nullptr;
}

bool GameActionMsgBox::entryEffectDone() const
{
    return mEntryEffectId.empty() || !running(mEntryEffectId);
}

void GameActionMsgBox::execute()
{
    QOR_LOG_INFO("Executing Action MsgBox");
    QOR_LOG_COMPONENT("MsgBox");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("textId: " << mTextId);
        QOR_LOG_DEBUG("textId1: " << mTextId1);
        QOR_LOG_DEBUG("textId2: " << mTextId2);
        QOR_LOG_DEBUG("frameId: " << mFrameId);
        QOR_LOG_DEBUG("position: " << mPosition.x << ", " << mPosition.y);
        QOR_LOG_DEBUG("modal: " << mModal);
        QOR_LOG_DEBUG("entryEffectId: " << mEntryEffectId);
        QOR_LOG_DEBUG("leaveEffectId: " << mLeaveEffectId);
        QOR_LOG_DEBUG("buttonControlId1: " << mButtonControlId1);
        QOR_LOG_DEBUG("buttonControlId2: " << mButtonControlId2);
        QOR_LOG_DEBUG("buttonTextId1: " << mButtonTextId1);
        QOR_LOG_DEBUG("buttonTextId2: " << mButtonTextId2);
        QOR_LOG_DEBUG("buttonLeaveEffect1: " << mButtonLeaveEffect1);
        QOR_LOG_DEBUG("buttonLeaveEffect2: " << mButtonLeaveEffect2);
    }
    // Progress from an earlier run is dropped, since a box that load has set back to not running
    // passes through here again.
    mRunning = mFinished = mEntryEffectRunning = mLeaveEffect = false;
    GraphicObject* frame = findFrame();
    if (frame == nullptr) {
        QOR_LOG_ERROR("Message box frame not found, frameId: " << mFrameId);
        // Without a frame there is nothing to press, so the action finishes now instead of
        // blocking its queue.
        finish();
        return;
    }
    PAManager* manager = PAManager::peekInstance();
    PAFrameManager* frames = manager != nullptr ? manager->getFrameManager() : nullptr;
    if (frames != nullptr) {
        frames->mCurrentFrame = frame;
        frames->dropLeaveListener(mFrameId); // this box takes the frame over
    }
    // Read before the frame is moved, because the entry effect is given both the old and the new
    // position.
    mFramePositionBefore = frame->getPosition();
    frame->setPosition(mPosition);
    frame->setVisible(true);
    frame->setEnabled(true);

    // The main text is set even from an empty id, whereas the two numbered texts keep what they
    // show when their id is empty.
    if (auto* text = dynamic_cast<Text*>(findControl(frame, "_TEXT")))
        text->setTextSource(mTextId, false);
    if (auto* text = dynamic_cast<Text*>(findControl(frame, "_TEXT_1")); text != nullptr && !mTextId1.empty())
        text->setTextSource(mTextId1, false);
    if (auto* text = dynamic_cast<Text*>(findControl(frame, "_TEXT_2")); text != nullptr && !mTextId2.empty())
        text->setTextSource(mTextId2, false);

    bool buttonInUse = false;
    // The table holds references to the members, so both buttons share one loop without copying
    // strings.
    const struct {
        const char* suffix;
        const std::string& control;
        const std::string& label;
        EventCallback handler;
    } buttons[] = {{"_BUTTON_1", mButtonControlId1, mButtonTextId1, &onButton1Press},
                   {"_BUTTON_2", mButtonControlId2, mButtonTextId2, &onButton2Press}};
    for (const auto& b : buttons) {
        auto* button = dynamic_cast<gui::Button*>(findControl(frame, b.suffix));
        if (button == nullptr)
            continue;
        // A button is used when it has a control item; a label alone is not enough. With a control
        // for button 1 and none for button 2, the first is shown and the second hidden.
        if (b.control.empty()) {
            button->setVisible(false);
            continue;
        }
        // Without a label id the button keeps the text it already has.
        if (!b.label.empty())
            button->setText(b.label.c_str(), false);
        button->setVisible(true);
        button->addListener(MouseButtonPressEvent::sTypeId, this, b.handler);
        // Set after the button was found in the frame, so a control id with no matching button
        // does not keep the box waiting.
        buttonInUse = true;
    }
    if (auto* sprite = dynamic_cast<Sprite*>(findControl(frame, "_SPRITE"))) {
        if (!mTextureId.empty()) {
            sprite->setTexture(mTextureId.c_str(), true);
            sprite->setVisible(true);
        } else {
            sprite->setVisible(false);
        }
    }

    if (mModal) {
        if (Scene* scene = frame->getScene())
            scene->setModal(true);
        // A modal box waits even without buttons, because a press anywhere in its scene can close
        // it.
        mRunning = true;
    } else if (buttonInUse) {
        mRunning = true;
    } else {
        // Finished at once: the pool takes the box back now, so the press
        // that still plays its leave effect is heard by a listener of its own.
        finish();
        // With a control id set, a press on the scene must not close the box, so the separate
        // listener is made just for boxes without one. It also needs a leave effect to play and a
        // frame manager to own it.
        if (!mLeaveEffectId.empty() && mButtonControlId1.empty() && mButtonControlId2.empty() && frames != nullptr) {
            auto listener = std::make_unique<MsgBoxLeaveListener>(mFrameId, mEntryEffectId, mLeaveEffectId,
                                                                  mLeaveEffectParam, mFile);
            // Ownership moves to the frame manager if listening succeeded; otherwise the listener
            // is destroyed at the end of this block.
            if (listener->listenOn(frame->getScene()))
                frames->keepLeaveListener(std::move(listener));
        }
    }
    // This runs for a box that has already finished too, so the entry effect does not depend on
    // the action still waiting.
    if (!mEntryEffectId.empty()) {
        EffectRegistry::Arguments arguments{frame, &mFramePositionBefore, &mPosition,
                                            const_cast<char*>(mEntryEffectParam.c_str())};
        EffectRegistry::instance()->playFromData(mEntryEffectId.c_str(), EffectShape::MessageBoxEntry,
                                                 {"msgBox entryEffectId", mFile.c_str()}, kTag, true, &arguments);
        mWaitingClickEvent = true;
        // Clicks on the scene are not subscribed yet: for a modal box, update does that when the
        // entry effect has ended. Without an entry effect, the branch below subscribes at once.
        mEntryEffectRunning = true;
    } else if (mModal) {
        mWaitingClickEvent = true;
        subscribeToClicks();
    }
    // A box that finished above goes back to the pool right after this pass, so no listener may
    // keep pointing to it.
    if (mFinished)
        unsubscribe();
}

void GameActionMsgBox::update(float)
{
    // Clearing the flag makes this happen once. A box that is not modal never gets a scene
    // listener here and relies on the button listeners from execute.
    if (mEntryEffectRunning && mModal && !running(mEntryEffectId)) {
        subscribeToClicks();
        mEntryEffectRunning = false;
    }
    // Waits for the effect that close recorded, which may be a button's own rather than the
    // general one.
    if (mLeaveEffect && !running(mPlayedLeaveEffect)) {
        mLeaveEffect = false;
        GraphicObject* frame = findFrame();
        // If the frame has gone in the meantime, just the modal reset is skipped; the event is
        // still raised and the action still finishes.
        if (Scene* scene = frame != nullptr ? frame->getScene() : nullptr)
            scene->setModal(false);
        PAManager* manager = PAManager::peekInstance();
        if (PAFrameManager* frames = manager != nullptr ? manager->getFrameManager() : nullptr)
            frames->raiseFrameClosedEvent();
        // Must come before the action is released, which the queue does as soon as this update
        // returns with the action finished.
        unsubscribe();
        finish();
    }
}

// Can be called more than once: the scene is asked whether this box already listens, and each
// button has a flag for it.
void GameActionMsgBox::subscribeToClicks()
{
    GraphicObject* frame = findFrame();
    if (frame == nullptr)
        return;
    if (Scene* scene = frame->getScene(); scene != nullptr && !scene->hasListener(MouseButtonPressEvent::sTypeId, this))
        scene->addListener(MouseButtonPressEvent::sTypeId, this, &onScenePress);
    const struct {
        const char* suffix;
        const std::string& control;
        bool& listening;
        EventCallback handler;
    } buttons[] = {{"_BUTTON_1", mButtonControlId1, mButton1Listening, &onButton1Press},
                   {"_BUTTON_2", mButtonControlId2, mButton2Listening, &onButton2Press}};
    for (const auto& b : buttons) {
        GraphicObject* button = findControl(frame, b.suffix);
        if (button == nullptr || b.listening || b.control.empty())
            continue;
        b.listening = true;
        // execute adds the button listeners without setting the flags, so one may already be
        // there. Removing it first leaves a single listener, and one press is not handled twice.
        button->removeListener(MouseButtonPressEvent::sTypeId, this);
        button->addListener(MouseButtonPressEvent::sTypeId, this, b.handler);
    }
}

void GameActionMsgBox::unsubscribe()
{
    mButton1Listening = mButton2Listening = false;
    SceneManager* scenes = SceneManager::instance();
    GraphicObject* frame = scenes != nullptr && !mFrameId.empty() ? scenes->findObject(mFrameId.c_str()) : nullptr;
    if (frame == nullptr)
        return;
    if (Scene* scene = frame->getScene())
        scene->removeListener(MouseButtonPressEvent::sTypeId, this);
    // Both buttons are tried whatever the flags said, because listeners added by execute are not
    // recorded in them.
    for (const char* suffix : {"_BUTTON_1", "_BUTTON_2"})
        if (GraphicObject* button = findControl(frame, suffix))
            button->removeListener(MouseButtonPressEvent::sTypeId, this);
}

bool GameActionMsgBox::onScenePress(EventReceiver* receiver, const Event*)
{
    // The receiver is the pointer given to addListener, so these handlers may be registered with a
    // message box and nothing else.
    auto* box = static_cast<GameActionMsgBox*>(receiver);
    // A press on the scene closes a box without button controls, once its entry effect is done.
    // With a control set, the player has to use a button.
    if (box->mButtonControlId1.empty() && box->mButtonControlId2.empty() && box->entryEffectDone())
        box->close(0);
    return false;
}

bool GameActionMsgBox::onButton1Press(EventReceiver* receiver, const Event*)
{
    static_cast<GameActionMsgBox*>(receiver)->pressButton(1);
    return false;
}

bool GameActionMsgBox::onButton2Press(EventReceiver* receiver, const Event*)
{
    static_cast<GameActionMsgBox*>(receiver)->pressButton(2);
    return false;
}

// n is 1 or 2, and the same number goes on to close as the choice.
void GameActionMsgBox::pressButton(int n)
{
    const std::string& control = n == 1 ? mButtonControlId1 : mButtonControlId2;
    PAManager* manager = PAManager::peekInstance();
    PASceneManager* scenes = manager != nullptr ? manager->getSceneManager() : nullptr;
    // The player's answer reaches the rest of the game as a state one higher on the control item:
    // 0 becomes 1. A missing item is logged and does not stop the box from closing.
    if (PAItem* item = scenes != nullptr ? scenes->findItem(control.c_str(), false) : nullptr)
        item->setState(item->getState() + 1);
    else
        QOR_LOG_ERROR("Message box button control item not found, itemId: " << control);
    // While the entry effect still plays the box stays open, so the leave effect does not start on
    // top of it.
    if (entryEffectDone())
        close(n);
}

void GameActionMsgBox::close(int choice)
{
    GraphicObject* frame = findFrame();
    unsubscribe();
    // Choice 0 is a press on the scene; 1 and 2 are the buttons. With general effect "fade",
    // "slide" for button 1 and nothing for button 2, choice 1 plays slide and choices 0 and 2 play
    // fade.
    const std::string& own = choice == 1 ? mButtonLeaveEffect1 : choice == 2 ? mButtonLeaveEffect2 : mLeaveEffectId;
    // Kept in a member because update has to wait for this very effect, and save writes it for a
    // box stored while leaving.
    mPlayedLeaveEffect = own.empty() ? mLeaveEffectId : own;
    if (!mPlayedLeaveEffect.empty()) {
        EffectRegistry::Arguments arguments{frame, const_cast<char*>(mLeaveEffectParam.c_str())};
        EffectRegistry::instance()->playFromData(mPlayedLeaveEffect.c_str(), EffectShape::SubjectWords,
                                                 {"msgBox leaveEffectId", mFile.c_str()}, kTag, true, &arguments,
                                                 kEffectLayer);
    }
    mWaitingClickEvent = false;
    // Finishing is left to update, even when no effect was played, so the action is not ended from
    // within an event handler. With this flag set, load does not open the box again.
    mLeaveEffect = true;
}

} // namespace qor::pa
