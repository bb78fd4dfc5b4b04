/*
 * Ties an adventure item's logic to the GraphicObject that shows it in a scene. An item is filled
 * from XML by load, and bindToSceneObject then finds the object by the item's id and gives it the
 * stored values and the input listeners. Values set while no object is bound wait in mPending and
 * are handed over once at binding. Mouse events of the object come in through callbacks, are
 * checked against the item's state and go out again as item events, built by takeEvent and sent by
 * fire. Saving takes a snapshot first and writes XML from it; loadState unbinds the item, so it
 * has to be bound again before the object shows the restored values.
 */
#include "PAItem.h"

#include "AdventureEvents.h"
#include "ClickEvent.h"
#include "CursorEnterEvent.h"
#include "CursorLeaveEvent.h"
#include "CursorMoveEvent.h"
#include "EnabledPropertyChangedEvent.h"
#include "EventFactory.h"
#include "FramePropertyChangedEvent.h"
#include "GameActionManager.h"
#include "GameEventFactory.h"
#include "GameEventManager.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "ItemMouseReleaseEvent.h"
#include "LayerPropertyChangedEvent.h"
#include "LogManager.h"
#include "LockedPropertyChangedEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseEnterEvent.h"
#include "MouseLeaveEvent.h"
#include "MouseOverEvent.h"
#include "PAInventory.h"
#include "PAItemPadLock.h"
#include "PAInventory.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PadlockUsedEvent.h"
#include "PositionChangedEvent.h"
#include "ParticleEmitter.h"
#include "RenderPropertiesInterface.h"
#include "RotationChangedEvent.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StatePropertyChangedEvent.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "Text.h"
#include "Texture.h"
#include "TooltipManager.h"
#include "VisiblePropertyChangedEvent.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <unordered_map>

namespace qor::pa {
namespace {

// Which item an object carries. The object's own user word is 32 bits and
// cannot hold a pointer, so the link lives here. Main thread only.
std::unordered_map<const GraphicObject*, PAItem*>& itemsByObject()
{
    // Being local to the function, the map is built on first use, so it exists for whichever item
    // binds first.
    static std::unordered_map<const GraphicObject*, PAItem*> map;
    return map;
}

TagRegistry* tagRegistry()
{
    // Without a manager there is no registry, and callers then skip their tag work instead of
    // failing.
    PAManager* manager = PAManager::peekInstance();
    return manager != nullptr ? manager->getTagRegistry() : nullptr;
}

// A present child without text (or with a value that cannot be read, which
// the reader logs) leaves a field as it was; an absent one gives the field
// its default.
template <class T>
void readField(const XmlFieldReader& reader, const char* name, T* field, T absent)
{
    if (reader.read(name, field) == XmlFieldReader::Result::Absent)
        *field = absent;
}

} // namespace

PAItem::PAItem(const ItemCollaborators& collaborators) : mCollaborators(collaborators)
{
    addAdventureEventFamily();
}

PAItem::~PAItem()
{
    // The engine scene outlives its items (the adventure layer is torn down
    // first), so the object's router and the scene are still there.
    if (mDebugText != nullptr) {
        if (Scene* scene = mDebugText->getScene())
            scene->remove(mDebugText);
        delete mDebugText;
        mDebugText = nullptr;
    }
    // This has to run while mGraphicObject is still set, because the listeners are removed from
    // that object.
    removeObjectListeners();
    if (mGraphicObject != nullptr)
        itemsByObject().erase(mGraphicObject);
    // Leaving the tags here keeps the registry free of dangling items.
    if (TagRegistry* tags = tagRegistry()) {
        // The names are collected into a local list first, so the loop does not depend on registry
        // data that leaving an entry changes.
        std::vector<std::string> names;
        tags->getTagsOfItem(this, names);
        for (const std::string& name : names)
            if (TagEntry* entry = tags->getOrCreateEntry(name))
                entry->leave(this);
    }
    GameEventFactory* factory = GameEventFactory::instance();
    // The receivers were made by the factory in load, so they go back to it after a reset instead
    // of being deleted here.
    for (GameEventReceiver* receiver : mGameEvents) {
        receiver->reset();
        factory->release(receiver);
    }
}

// ---- listeners -------------------------------------------------------------------------

void PAItem::addListener(TypeId type, EventReceiver* receiver, EventCallback callback)
{
    // The listener is registered with the item first; onListenerAdded then makes sure the matching
    // object event is forwarded. The two overloads below do the same with the type taken from
    // their filter.
    EventRouter::addListener(type, receiver, callback);
    onListenerAdded(type);
}

void PAItem::addListener(const Event* filter, EventReceiver* receiver, EventCallback callback)
{
    QOR_ASSERT_VOID(filter != nullptr);
    EventRouter::addListener(filter, receiver, callback);
    onListenerAdded(filter->getType());
}

void PAItem::addListener(const Event& filter, EventReceiver* receiver, EventCallback callback)
{
    EventRouter::addListener(filter, receiver, callback);
    onListenerAdded(filter.getType());
}

// Listens to the object only for events somebody wants. The first listener for CursorMoveEvent,
// for example, sets mForwardOver and subscribes the item to the object's MouseOverEvent; a second
// one finds the flag set and changes nothing. Event types outside the table are ignored.
void PAItem::onListenerAdded(TypeId type)
{
    struct Forward {
        TypeId itemEvent;
        bool PAItem::*flag;
        TypeId objectEvent;
        EventCallback callback;
    };
    // Each row pairs an item event with its flag, the object event that causes it and the callback
    // that translates it. addObjectListeners repeats these pairs and removeObjectListeners lists
    // the object events, so a new row needs a change in both.
    static const Forward forwards[] = {
        {ItemMouseReleaseEvent::sTypeId, &PAItem::mForwardRelease, MouseButtonReleaseEvent::sTypeId,
         &PAItem::onObjectRelease},
        {CursorMoveEvent::sTypeId, &PAItem::mForwardOver, MouseOverEvent::sTypeId, &PAItem::onObjectOver},
        {CursorEnterEvent::sTypeId, &PAItem::mForwardEnter, MouseEnterEvent::sTypeId, &PAItem::onObjectEnter},
        {CursorLeaveEvent::sTypeId, &PAItem::mForwardLeave, MouseLeaveEvent::sTypeId, &PAItem::onObjectLeave},
    };
    for (const Forward& forward : forwards) {
        if (forward.itemEvent != type || this->*forward.flag)
            continue;
        // The flag is set even when no object is bound yet; addObjectListeners reads it at binding
        // and subscribes then. It also survives unbind, so the next object gets the same
        // listeners.
        this->*forward.flag = true;
        if (mGraphicObject != nullptr)
            mGraphicObject->addListener(forward.objectEvent, this, forward.callback);
    }
}

// Needs a bound object. The press listener is added whether or not anybody listens to the item,
// since picking and padlocks depend on it; the others follow the forward flags.
void PAItem::addObjectListeners()
{
    mGraphicObject->addListener(MouseButtonPressEvent::sTypeId, this, &PAItem::onObjectPress);
    if (mForwardRelease)
        mGraphicObject->addListener(MouseButtonReleaseEvent::sTypeId, this, &PAItem::onObjectRelease);
    if (mForwardOver)
        mGraphicObject->addListener(MouseOverEvent::sTypeId, this, &PAItem::onObjectOver);
    if (mForwardEnter)
        mGraphicObject->addListener(MouseEnterEvent::sTypeId, this, &PAItem::onObjectEnter);
    if (mForwardLeave)
        mGraphicObject->addListener(MouseLeaveEvent::sTypeId, this, &PAItem::onObjectLeave);
}

void PAItem::removeObjectListeners()
{
    if (mGraphicObject == nullptr)
        return;
    // The optional listeners may not have been added, so each type is checked before it is
    // removed.
    for (TypeId type : {MouseButtonPressEvent::sTypeId, MouseButtonReleaseEvent::sTypeId, MouseOverEvent::sTypeId,
                        MouseEnterEvent::sTypeId, MouseLeaveEvent::sTypeId})
        if (mGraphicObject->hasListener(type, this))
            mGraphicObject->removeListener(type, this);
}

// Input reaches the item only while it is enabled, in its scene and its
// scene's logic layer has no running action (a message box, a blocking
// effect) at the front of its queue.
bool PAItem::takesInput() const
{
    // Location 0 means the item is in its scene; with another value, such as 1, a disabled or an
    // enabled item alike gets no input.
    if (!mEnabled || mLocationId != 0)
        return false;
    GameActionManager* queues = mCollaborators.actionQueues;
    // An item without a scene is checked against layer 2. With no action queues at all, no layer
    // counts as busy.
    const auto layer = static_cast<std::uint32_t>(mScene != nullptr ? mScene->getLogicLayer() : 2);
    return queues == nullptr || !queues->isLayerBusy(layer);
}

// The built-in reaction of a left press comes before the click event, so
// game events see the item as the press left it (already picked, or its
// padlock opened).
bool PAItem::onObjectPress(EventReceiver* receiver, const Event* event)
{
    // The cast holds because the item passes itself as the receiver when it subscribes to the
    // object; the other callbacks rely on the same thing.
    auto* item = static_cast<PAItem*>(receiver);
    if (!item->takesInput())
        return false;
    const std::int32_t button = static_cast<const MouseButtonPressEvent*>(event)->mButton;
    PAInventory* inventory = item->mCollaborators.inventory;
    // With a held item, a left press tries it as a key and does not pick anything up. The padlock
    // is shown before the attempt, and the result is stored in the inventory, where the branch
    // below reads it.
    if (button == 0 && inventory != nullptr && inventory->hasHeldItem()) {
        if (item->mLocked) {
            item->showPadlock();
            inventory->setHeldItemUsed(item->useHeldItemOnPadlock(inventory->getHeldItem()));
        }
    } else if (button == 0) {
        // A lock takes precedence over picking: a pickable item that is still locked falls through
        // to the padlock branch.
        if (item->mPickable && !item->mLocked) {
            // inventory may be null, in which case the press has no built-in effect but the click
            // event below still goes out.
            if (inventory != nullptr)
                inventory->pickItem(item, false, true);
        } else if (item->mLocked && (inventory == nullptr || !inventory->isHeldItemUsed())) {
            item->togglePadlock();
        }
    }
    // The click event goes out for the other buttons too, since only the built-in reactions are
    // limited to button 0.
    item->fireClickEvent(button, false);
    return false;
}

bool PAItem::onObjectRelease(EventReceiver* receiver, const Event* event)
{
    auto* item = static_cast<PAItem*>(receiver);
    if (item->takesInput())
        item->fireMouseReleaseEvent(static_cast<const MouseButtonReleaseEvent*>(event)->mButton);
    return false;
}

// Moves are reported also while the layer is busy.
bool PAItem::onObjectOver(EventReceiver* receiver, const Event*)
{
    auto* item = static_cast<PAItem*>(receiver);
    if (item->mEnabled && item->mLocationId == 0)
        item->fireCursorMoveEvent();
    return false;
}

bool PAItem::onObjectEnter(EventReceiver* receiver, const Event*)
{
    auto* item = static_cast<PAItem*>(receiver);
    if (item->takesInput())
        item->fireCursorEnterEvent();
    return false;
}

bool PAItem::onObjectLeave(EventReceiver* receiver, const Event*)
{
    auto* item = static_cast<PAItem*>(receiver);
    if (item->takesInput())
        item->fireCursorLeaveEvent();
    return false;
}

// ---- definition ------------------------------------------------------------------------

std::uint32_t PAItem::defaultPriority()
{
    // Zero is the priority if the option lookup leaves the variable untouched.
    std::uint32_t priority = 0;
    GlobalOptions::readNumber("PuzzleAdventure", "DefaultItemHintPriority", &priority, true);
    return priority;
}

// Fields are read in two ways. Those going through readField fall back to a fixed default when
// their element is absent, while those using reader.read directly are given no default here, so
// they rely on what the item held before.
void PAItem::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    // Cleared first, so that a definition without an id does not keep an earlier one.
    mId.clear();
    reader.read("id", &mId);
    reader.read("propagateId", &mPropagateId);
    readField(reader, "blockPick", &mBlockPick, false);
    readField(reader, "groupNr", &mGroupNr, 0);
    readField(reader, "state", &mState, 0);
    reader.read("groupItemId", &mGroupItemId);
    reader.read("cursorId", &mCursorId);
    readField(reader, "allowHeldItemCursor", &mAllowHeldItemCursor, false);
    reader.read("iconSpriteId", &mIconSpriteId);
    readField(reader, "iconFrame", &mIconFrame, 0);
    reader.readEnum("iconFilterMode", &mIconFilterMode, &RenderPropertiesInterface::parseFilteringMode);
    reader.read("inventoryBackSpriteId", &mInventoryBackSpriteId);
    reader.read("particleEmitterName", &mParticleEmitterName);
    // The vector starts from the current hotspot, and the fields are written only after a
    // successful read, so a bad value cannot change just one coordinate.
    Vector2 spot(mParticleEmitterHotspot[0], mParticleEmitterHotspot[1]);
    if (reader.read("particleEmitterHostspot", &spot) == XmlFieldReader::Result::Read) {
        mParticleEmitterHotspot[0] = spot.x;
        mParticleEmitterHotspot[1] = spot.y;
    }
    // Absent flags become false, so an element that does not mention visible and enabled gives a
    // hidden item that takes no input.
    for (auto [name, field] : {std::pair{"visible", &mVisible}, std::pair{"enabled", &mEnabled},
                               std::pair{"locked", &mLocked}, std::pair{"lockedOr", &mLockedOr},
                               std::pair{"showLock", &mShowLock}, std::pair{"pickable", &mPickable},
                               std::pair{"dontPickToInventory", &mDontPickToInventory},
                               std::pair{"rotatable", &mRotatable}})
        readField(reader, name, field, false);
    reader.read("sceneType", &mSceneType);
    reader.read("sceneTooltipTextId", &mSceneTooltipTextId);
    reader.read("inventoryTooltipTextId", &mInventoryTooltipTextId);
    for (auto [name, field] : {std::pair{"showHint", &mShowHint}, std::pair{"forceHint", &mForceHint},
                               std::pair{"forceClue", &mForceClue}, std::pair{"showDebugId", &mShowDebugId}})
        readField(reader, name, field, false);
    // The global default is looked up only when the element is absent. A priority that is present
    // but unreadable keeps the current value, as with readField.
    if (!reader.has("priority"))
        mPriority = defaultPriority();
    else
        reader.read("priority", &mPriority);
    reader.read("hintTextId", &mHintTextId);
    reader.read("userData", &mUserData);

    if (TiXmlElement* events = element->FirstChildElement("gameEvents")) {
        GameEventFactory* factory = GameEventFactory::instance();
        for (TiXmlElement* e = events->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            GameEventReceiver* receiver = factory->createByName(e->Value());
            // An event name the factory has nothing for is skipped, and the remaining events still
            // load.
            if (receiver == nullptr)
                continue;
            receiver->load(e);
            // From here the item is responsible for the receiver and gives it back to the factory
            // in its destructor. Receivers are added to those already in the list.
            mGameEvents.push_back(receiver);
        }
    }
    if (TiXmlElement* keys = element->FirstChildElement("unlockItemList")) {
        for (TiXmlElement* e = keys->FirstChildElement("itemId"); e != nullptr; e = e->NextSiblingElement()) {
            const char* key = xmlElementText(e);
            mKeyList.emplace(key != nullptr ? key : "", false);
        }
    }
    if (TiXmlElement* tags = element->FirstChildElement("tags")) {
        const char* text = xmlElementText(tags);
        // The raw text is kept even when no tag registry exists and addTags therefore does
        // nothing.
        mTagsText = text != nullptr ? text : "";
        addTags(mTagsText.c_str());
    }
}

void PAItem::addTags(const char* text)
{
    TagRegistry* tags = tagRegistry();
    if (tags == nullptr)
        return;
    // Tags are separated by single spaces, so the text "red key" registers the item under two
    // names, red and key.
    for (const std::string& name : splitString(text, ' '))
        tags->addItem(name, this);
}

// ---- binding ---------------------------------------------------------------------------

PAItem* PAItem::fromObject(const GraphicObject* object)
{
    // An object that no item has bound, and a null pointer too, gives null, because
    // setGraphicObject does not enter null in the map.
    const auto found = itemsByObject().find(object);
    return found != itemsByObject().end() ? found->second : nullptr;
}

// Connects the item to its object and starts its game events. When no object has the item's id, an
// existing binding stays as it is and the receivers are still handled.
void PAItem::bindToSceneObject(bool activate, const Scene* home)
{
    // The item's own engine scene first: a search of every scene per item
    // made binding a large game grow with the square of its items.
    GraphicObject* object = home != nullptr ? home->findObject(mId.c_str()) : nullptr;
    if (object == nullptr)
        if (SceneManager* scenes = SceneManager::instance())
            object = scenes->findObjectRecursive(mId.c_str());
    if (object != nullptr) {
        // Read before setGraphicObject, because applyPending clears the pending flags.
        const bool rotationPending = mPending.rotation;
        setGraphicObject(object);
        // A rotation set or restored before binding wins over the object's own angle; otherwise
        // the item adopts the angle the object has in the scene. If the same object was already
        // bound, setGraphicObject returned early, and this call is what passes a restored angle
        // on.
        if (activate)
            setRotation(rotationPending ? mRotation : object->getRotation());
    }
    // All receivers are activated before the second loop lets the first one receive, so none of
    // them reacts while others are still inactive.
    if (activate)
        for (GameEventReceiver* receiver : mGameEvents)
            receiver->activate(this);
    for (GameEventReceiver* receiver : mGameEvents)
        receiver->setReceiving(mEnabled);
}

void PAItem::setGraphicObject(GraphicObject* object)
{
    // Binding the same object again does nothing, which avoids duplicate listeners. Null is let
    // through, so passing it detaches the item.
    if (object == mGraphicObject && object != nullptr)
        return;
    // The old object must be released while mGraphicObject still points to it, or its listeners
    // and map entry would stay behind.
    unbind();
    mGraphicObject = object;
    // Both casts give null for other kinds of object. Frame and emitter code tests these pointers
    // instead of the object's type.
    mSprite = dynamic_cast<Sprite*>(object);
    mParticleEmitter = dynamic_cast<ParticleEmitter*>(object);
    if (object == nullptr)
        return;
    // If another item had bound this object, the entry now names this one; unbind checks for that
    // before erasing.
    itemsByObject()[object] = this;
    object->setVisible(mVisible);
    object->setEnabled(mEnabled);
    // The two flags are opposites: an item that blocks picking has an object that is not
    // transparent to it.
    object->setTransparentPick(!mBlockPick);
    addObjectListeners();
    // Pending values come after mSprite and mParticleEmitter are set, because frame and emitting
    // need them, and before the debug text, which is placed at the object's position.
    applyPending();
    updateDebugText();
}

// Detaches the item from its object without changing the object's look. mPending is left alone, so
// values waiting there reach the next object.
void PAItem::unbind()
{
    if (mDebugText != nullptr) {
        if (Scene* scene = mDebugText->getScene())
            scene->remove(mDebugText);
        delete mDebugText;
        mDebugText = nullptr;
    }
    removeObjectListeners();
    if (mGraphicObject != nullptr) {
        auto& map = itemsByObject();
        // The entry is erased only if it still names this item; another item may have bound the
        // same object since.
        if (const auto found = map.find(mGraphicObject); found != map.end() && found->second == this)
            map.erase(found);
    }
    mGraphicObject = nullptr;
    mSprite = nullptr;
    mParticleEmitter = nullptr;
}

// Hands over what the setters stored while the item had no object. The caller must have set
// mGraphicObject.
void PAItem::applyPending()
{
    if (mPending.position)
        mGraphicObject->setPosition(mPending.x, mPending.y);
    if (mPending.rotation)
        mGraphicObject->setRotation(mRotation);
    if (mPending.frame && mSprite != nullptr)
        mSprite->setFrame(mPending.frameNumber);
    // Layers belong to the parent, so the move goes through it. For an object without a parent the
    // stored layer is dropped by the reset below, like a frame for an object that is not a sprite.
    if (mPending.layer && mGraphicObject->getParent() != nullptr)
        mGraphicObject->getParent()->moveToLayer(mGraphicObject, static_cast<std::uint32_t>(mPending.layerNumber));
    if (mPending.alpha)
        mGraphicObject->setAlpha(mPending.alphaValue);
    if (mPending.emitting && mParticleEmitter != nullptr)
        mParticleEmitter->setEmitting(mPending.emittingValue);
    // The reset makes each stored value apply once; without it an old position would be forced on
    // an object bound later.
    mPending = Pending();
}

GraphicObject* PAItem::getGraphicObject()
{
    // The caller can change the object through the returned pointer, unseen by the setters, so
    // asking for it already counts as a change.
    mark();
    return mGraphicObject;
}

Sprite* PAItem::createIconSprite() const
{
    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    Sprite* sprite = definitions != nullptr ? definitions->createSprite(mIconSpriteId.c_str()) : nullptr;
    if (sprite == nullptr)
        return nullptr;
    // A filter mode of -1 means none was chosen, and the sprite keeps the mode it was created
    // with.
    if (mIconFilterMode != -1)
        sprite->setFilteringMode(mIconFilterMode);
    if (mIconFrame != 0)
        sprite->setFrame(mIconFrame);
    return sprite;
}

PAItemPadLock* PAItem::getOrCreatePadlock()
{
    // Made on first need, so an item whose lock is not touched has no padlock; captureState
    // handles that case separately.
    if (mPadlock == nullptr)
        mPadlock = std::make_unique<PAItemPadLock>(this, mCollaborators.inventory);
    return mPadlock.get();
}

// ---- setters ---------------------------------------------------------------------------

void PAItem::mark() const
{
    // The setters call this before they fire their event, so a listener finds the change already
    // recorded.
    PASavingManager::instance()->markItemChanged(this);
    noteChange();
}

template <class E>
E* PAItem::takeEvent()
{
    // Without a factory the result is null, and callers then send no event; the property change
    // itself has already happened.
    EventFactory* factory = EventFactory::instance();
    E* event = factory != nullptr ? factory->create<E>() : nullptr;
    if (event != nullptr)
        event->setSource(this);
    return event;
}

// Accepts null so that the result of takeEvent can be passed straight in. The event returns to the
// factory right after dispatch, so listeners must not keep the pointer.
void PAItem::fire(Event* event)
{
    if (event == nullptr)
        return;
    dispatch(event);
    EventFactory::instance()->release(event);
}

void PAItem::setLocked(bool locked)
{
    // The old value is not compared: setting the same value again still marks the item and fires
    // the event. The other setters that fire events work the same way.
    mLocked = locked;
    mark();
    if (auto* event = takeEvent<LockedPropertyChangedEvent>()) {
        event->mValue = locked ? 1 : 0;
        fire(event);
    }
}

void PAItem::setVisible(bool visible)
{
    mVisible = visible;
    if (mGraphicObject != nullptr)
        mGraphicObject->setVisible(visible);
    // The padlock display closes on either change, to visible as well as to hidden, and is not
    // reopened here.
    if (mLocked && mShowLock && mPadlock != nullptr)
        mPadlock->hide();
    mark();
    if (auto* event = takeEvent<VisiblePropertyChangedEvent>()) {
        event->mValue = visible ? 1 : 0;
        fire(event);
    }
}

void PAItem::setEnabled(bool enabled)
{
    mEnabled = enabled;
    mark();
    // mEnabled has to be set already, because it is one of the conditions for the debug text.
    updateDebugText();
    if (mGraphicObject != nullptr)
        mGraphicObject->setEnabled(enabled);
    // Disabling stops the emitter, but enabling does not restart it; that takes a call to
    // setEmitting.
    if (!enabled && mParticleEmitter != nullptr)
        mParticleEmitter->setEmitting(false);
    for (GameEventReceiver* receiver : mGameEvents)
        receiver->setReceiving(enabled);
    if (auto* event = takeEvent<EnabledPropertyChangedEvent>()) {
        event->mValue = enabled ? 1 : 0;
        fire(event);
    }
}

void PAItem::setFrame(std::int32_t frame)
{
    std::int32_t shown = frame;
    if (mSprite != nullptr) {
        mSprite->setFrame(frame);
        // The event reports the frame the sprite ends up with, which need not be the one
        // requested.
        shown = mSprite->getFrame();
    } else if (mGraphicObject == nullptr) {
        // Stored only when nothing is bound. A bound object that is not a sprite has no frame to
        // set, yet the event still goes out with the requested number.
        mPending.frame = true;
        mPending.frameNumber = frame;
    }
    mark();
    if (auto* event = takeEvent<FramePropertyChangedEvent>()) {
        event->mValue = shown;
        fire(event);
    }
}

void PAItem::advanceFrame(std::int32_t delta)
{
    std::int32_t shown = 0;
    if (mSprite != nullptr) {
        shown = mSprite->getFrame();
        if (const Texture* texture = mSprite->getTexture()) {
            const std::int64_t cells = static_cast<std::int64_t>(texture->getColumns()) * texture->getRows();
            if (cells > 0) {
                // Wraps in both directions. With 8 cells, frame 1 and delta -3, the sum is -2,
                // whose remainder in C++ is -2; adding 8 gives 6, and the last remainder keeps 6.
                // A positive sum such as 9 becomes 1, then 9, then 1 again. The 64-bit type keeps
                // the sum from overflowing.
                const std::int64_t next = ((static_cast<std::int64_t>(shown) + delta) % cells + cells) % cells;
                mSprite->showCell(static_cast<std::int32_t>(next));
                shown = mSprite->getFrame();
            }
        }
    }
    mark();
    if (auto* event = takeEvent<FramePropertyChangedEvent>()) {
        event->mValue = shown;
        fire(event);
    }
}

void PAItem::setLayer(std::int32_t layer)
{
    std::int32_t now = layer;
    if (mGraphicObject != nullptr) {
        if (auto* parent = mGraphicObject->getParent())
            parent->moveToLayer(mGraphicObject, static_cast<std::uint32_t>(layer));
        // Read back from the object, so the event gives its real layer even if it had no parent
        // and could not move.
        now = static_cast<std::int32_t>(mGraphicObject->getLayer());
    } else {
        mPending.layer = true;
        mPending.layerNumber = layer;
    }
    mark();
    if (auto* event = takeEvent<LayerPropertyChangedEvent>()) {
        event->mValue = now;
        fire(event);
    }
}

void PAItem::setState(std::int32_t state)
{
    mState = state;
    mark();
    if (auto* event = takeEvent<StatePropertyChangedEvent>()) {
        event->mValue = state;
        fire(event);
    }
}

void PAItem::setRotation(float radians)
{
    // The angle itself lives in mRotation, so mPending needs only a flag for it, not a value.
    mRotation = mHeldRotation = radians;
    if (mGraphicObject != nullptr)
        mGraphicObject->setRotation(radians);
    else
        mPending.rotation = true;
    if (mCollaborators.inventory != nullptr)
        mCollaborators.inventory->onItemRotated(this);
    mark();
    if (auto* event = takeEvent<RotationChangedEvent>()) {
        event->mAngle = radians;
        fire(event);
    }
}

void PAItem::setPosition(float x, float y)
{
    if (mGraphicObject != nullptr) {
        mGraphicObject->setPosition(x, y);
        // Read back so that the event carries the position the object actually took.
        x = mGraphicObject->getX();
        y = mGraphicObject->getY();
    } else {
        mPending.position = true;
        mPending.x = x;
        mPending.y = y;
    }
    mark();
    if (auto* event = takeEvent<PositionChangedEvent>()) {
        event->mX = x;
        event->mY = y;
        fire(event);
    }
}

void PAItem::setPositionAndQueueSave(float x, float y)
{
    setPosition(x, y);
    mark();
}

void PAItem::setX(float x)
{
    // The other coordinate comes from wherever the position currently lives, the object or
    // mPending, so setX followed by setY on an unbound item keeps both values.
    setPosition(x, mGraphicObject != nullptr ? mGraphicObject->getY() : mPending.y);
}

void PAItem::setY(float y)
{
    setPosition(mGraphicObject != nullptr ? mGraphicObject->getX() : mPending.x, y);
}

void PAItem::setLocationId(std::int32_t location)
{
    // Only the step out of the scene counts, for example from 0 to 1: an item that has left can no
    // longer clear its tooltip through cursor events, because takesInput refuses them.
    if (!mSceneTooltipTextId.empty() && mLocationId == 0 && location != 0) {
        PAManager* manager = PAManager::peekInstance();
        if (TooltipManager* tooltips = manager != nullptr ? manager->getTooltipManager() : nullptr)
            if (!tooltips->getCurrentTooltipId().empty())
                tooltips->hideTooltip();
    }
    mLocationId = location;
    mark();
    updateDebugText();
    // Location 0 shows the item and 1 hides it; other values leave its visibility alone.
    // mLocationId is already set at this point, so listeners of the visibility event see the new
    // location.
    if (location == 0)
        setVisible(true);
    else if (location == 1)
        setVisible(false);
}

void PAItem::setForceClue(bool force)
{
    mForceClue = force;
    mark();
}

void PAItem::setPriority(std::uint32_t priority)
{
    mPriority = priority;
    mark();
}

void PAItem::setSceneTooltipTextId(const char* text)
{
    mSceneTooltipTextId = text != nullptr ? text : "";
    mark();
}

void PAItem::setUserData(const char* text)
{
    mUserData = text != nullptr ? text : "";
    mark();
}

void PAItem::setGroupNr(std::int32_t count)
{
    mGroupNr = count;
    mark();
}

void PAItem::setHeldRotation(float radians)
{
    // Unlike setRotation, this neither turns the scene object nor tells the inventory nor fires an
    // event; it only changes the stored angles, which saving then picks up.
    mRotation = mHeldRotation = radians;
    mark();
}

void PAItem::setShowDebugIds(bool shown)
{
    mDebugIdsShown = shown;
    updateDebugText();
}

void PAItem::setPickable(bool pickable)
{
    mPickable = pickable;
    mark();
}

void PAItem::setCursorId(const char* cursor)
{
    mCursorId = cursor != nullptr ? cursor : "";
    mark();
}

void PAItem::setBlockPick(bool block)
{
    mBlockPick = block;
    if (mGraphicObject != nullptr)
        mGraphicObject->setTransparentPick(!block);
    mark(); // binding hands the flag to the object
}

void PAItem::setAlpha(float alpha)
{
    if (mGraphicObject != nullptr) {
        mGraphicObject->setAlpha(alpha);
    } else {
        mPending.alpha = true;
        mPending.alphaValue = alpha;
    }
    mark();
}

void PAItem::setEmitting(bool emitting)
{
    if (mParticleEmitter != nullptr) {
        // A bound object that is not an emitter ignores the request; it is stored only when
        // nothing is bound.
        mParticleEmitter->setEmitting(emitting);
    } else if (mGraphicObject == nullptr) {
        mPending.emitting = true;
        mPending.emittingValue = emitting;
    }
    mark();
}

// ---- padlock and input events ----------------------------------------------------------

void PAItem::showPadlock()
{
    if (mShowLock)
        getOrCreatePadlock()->show();
}

void PAItem::togglePadlock()
{
    if (!mShowLock)
        return;
    PAItemPadLock* padlock = getOrCreatePadlock();
    if (padlock->isShown())
        padlock->hide();
    else
        padlock->show();
}

bool PAItem::useHeldItemOnPadlock(PAItem* held)
{
    // mShowLock is not consulted, so a key also works on an item whose padlock is not displayed.
    if (held == nullptr || !getOrCreatePadlock()->useItem(held))
        return false;
    // The id is copied before the held item is released, so the event does not depend on that item
    // afterwards.
    const std::string keyId = held->getIdString();
    if (mCollaborators.inventory != nullptr)
        mCollaborators.inventory->releaseHeldItem(false); // the key is spent
    mark();
    if (auto* event = takeEvent<PadlockUsedEvent>()) {
        event->mValue = keyId;
        fire(event);
    }
    return true;
}

// Buttons other than left, right and middle click as the reset value, left.
void PAItem::fireClickEvent(std::int32_t button, bool inInventory)
{
    if (auto* event = takeEvent<ClickEvent>()) {
        // Button 4, for example, is reported as 0.
        event->mButton = button >= 0 && button <= 2 ? button : 0;
        event->mLocked = mLocked;
        event->mInInventory = inInventory;
        event->mState = mState;
        event->mHeldItem = mCollaborators.inventory != nullptr ? mCollaborators.inventory->getHeldItem() : nullptr;
        fire(event);
    }
}

void PAItem::fireMouseReleaseEvent(std::int32_t button)
{
    if (auto* event = takeEvent<ItemMouseReleaseEvent>()) {
        event->mButton = button >= 0 && button <= 2 ? button : 0;
        event->mState = mState;
        fire(event);
    }
}

void PAItem::fireCursorEnterEvent()
{
    fire(takeEvent<CursorEnterEvent>());
}

void PAItem::fireCursorLeaveEvent()
{
    fire(takeEvent<CursorLeaveEvent>());
}

void PAItem::fireCursorMoveEvent()
{
    fire(takeEvent<CursorMoveEvent>());
}

void PAItem::updateDebugText()
{
    // All conditions must hold for the label to exist, so every method that changes one of them
    // while the item is bound has to end up here.
    const bool wanted =
        mLocationId == 0 && mEnabled && mShowDebugId && mDebugIdsShown && mGraphicObject != nullptr;
    if (wanted && mDebugText == nullptr) {
        Scene* scene = mGraphicObject->getScene();
        // The object is not in a scene yet, so there is nowhere to put the label; a later call
        // tries again.
        if (scene == nullptr)
            return;
        mDebugText = new Text();
        mDebugText->setPosition(mGraphicObject->getX(), mGraphicObject->getY());
        mDebugText->setFont(0);
        mDebugText->setTextSource(mId.c_str(), true);
        mDebugText->setVisible(mEnabled);
        mDebugText->setFilteringMode(3);
        scene->add(mDebugText, 0);
    } else if (!wanted && mDebugText != nullptr) {
        // The scene lets go of the text before it is deleted, so it is not left with a dangling
        // pointer.
        if (Scene* scene = mDebugText->getScene())
            scene->remove(mDebugText);
        delete mDebugText;
        mDebugText = nullptr;
    }
}

// ---- saved state -----------------------------------------------------------------------

void PAItem::saveState(TiXmlElement* element)
{
    if (element != nullptr)
        writeState(captureState(), element);
}

// Copies everything a save needs into a value of its own, so that writeState can work without
// touching the item.
PAItem::SavedState PAItem::captureState() const
{
    SavedState saved;
    saved.id = mId;
    // Visibility is taken from the object, not from mVisible, so an unbound item is saved as not
    // visible.
    saved.visible = mGraphicObject != nullptr && mGraphicObject->isVisible();
    saved.enabled = mEnabled;
    saved.locked = mLocked;
    saved.pickable = mPickable;
    saved.blockPick = mBlockPick;
    saved.groupNr = mGroupNr;
    saved.rotation = mRotation;
    saved.locationId = mLocationId;
    saved.state = mState;
    saved.cursorId = mCursorId;
    saved.sceneTooltipTextId = mSceneTooltipTextId;
    saved.priority = mPriority;
    saved.userData = mUserData;
    // The tags come from the registry rather than mTagsText, so tags gained or lost during play
    // are saved as they stand.
    if (TagRegistry* tags = tagRegistry()) {
        std::vector<std::string> names;
        tags->getTagsOfItem(this, names);
        for (const std::string& name : names)
            appendWord(saved.tags, name);
    }
    // Saving never makes a padlock: an item without one writes what a new
    // one would.
    if (const PAItemPadLock* existing = mPadlock.get()) {
        // Held by a shared pointer, so copies of the snapshot share one padlock element.
        saved.padlock = std::make_shared<TiXmlElement>("itemPadLock");
        existing->saveState(saved.padlock.get());
    }
    saved.events.reserve(mGameEvents.size());
    for (const GameEventReceiver* receiver : mGameEvents)
        saved.events.push_back(receiver->captureState());
    return saved;
}

void PAItem::writeState(const SavedState& saved, TiXmlElement* element)
{
    xmlSetName(element, "item");
    xmlAddChildText(element, "id", saved.id.c_str());
    xmlAddChildText(element, "visible", formatInt(saved.visible ? 1 : 0));
    xmlAddChildText(element, "enabled", formatInt(saved.enabled ? 1 : 0));
    xmlAddChildText(element, "locked", formatInt(saved.locked ? 1 : 0));
    xmlAddChildText(element, "pickable", formatInt(saved.pickable ? 1 : 0));
    xmlAddChildText(element, "blockPick", formatInt(saved.blockPick ? 1 : 0));
    xmlAddChildText(element, "groupNr", formatInt(saved.groupNr));
    xmlAddChildText(element, "rotation", formatFloat(saved.rotation));
    xmlAddChildText(element, "locationId", formatInt(saved.locationId));
    xmlAddChildText(element, "state", formatInt(saved.state));
    xmlAddChildText(element, "cursorId", saved.cursorId.c_str());
    xmlAddChildText(element, "sceneTooltipTextId", saved.sceneTooltipTextId.c_str());
    xmlAddChildText(element, "priority", formatUInt(saved.priority));
    xmlAddChildText(element, "userData", saved.userData.c_str());
    xmlAddChildText(element, "tags", saved.tags.c_str());
    if (saved.padlock != nullptr) {
        // TinyXML inserts a clone of the node, so the snapshot keeps its own element and can be
        // written again.
        element->InsertEndChild(*saved.padlock);
    } else {
        PAItemPadLock::saveUnusedState(xmlAddChild(element, "itemPadLock"));
    }
    TiXmlElement* events = xmlAddChild(element, "gameEvents");
    for (const GameEventReceiver::SavedState& event : saved.events)
        GameEventReceiver::writeState(event, xmlAddChild(events, "gEv"));
}

// Needs a non-null element, which both callers check. Fields are written directly instead of
// through the setters, so no property events fire and the object sees visible, enabled and
// blockPick only when the item binds.
void PAItem::restore(TiXmlElement* element)
{
    const XmlFieldReader reader(element);
    readField(reader, "state", &mState, 0);
    for (auto [name, field] : {std::pair{"visible", &mVisible}, std::pair{"enabled", &mEnabled},
                               std::pair{"locked", &mLocked}, std::pair{"pickable", &mPickable}})
        readField(reader, name, field, false);
    if (!reader.has("priority"))
        mPriority = defaultPriority();
    else
        reader.read("priority", &mPriority);
    readField(reader, "blockPick", &mBlockPick, false);
    reader.read("groupNr", &mGroupNr);
    if (reader.read("rotation", &mRotation) == XmlFieldReader::Result::Read) {
        mHeldRotation = mRotation;
        mPending.rotation = true; // the object takes it when the item binds again
    }
    reader.read("locationId", &mLocationId);
    // Cleared first, so a text missing from the save ends up empty instead of keeping the value
    // from the definition.
    mCursorId.clear();
    mSceneTooltipTextId.clear();
    mUserData.clear();
    reader.read("cursorId", &mCursorId);
    reader.read("sceneTooltipTextId", &mSceneTooltipTextId);
    reader.read("userData", &mUserData);
    // Old memberships go first; otherwise a tag from the definition that was removed before saving
    // would come back.
    if (TagRegistry* tags = tagRegistry())
        tags->removeItemFromAllTags(this);
    if (TiXmlElement* tags = element->FirstChildElement("tags")) {
        const char* text = xmlElementText(tags);
        mTagsText = text != nullptr ? text : "";
        addTags(mTagsText.c_str());
    }
    // Called even if the save has no padlock element, in which case null is passed. A restored
    // item therefore has a padlock object from here on.
    getOrCreatePadlock()->loadState(element->FirstChildElement("itemPadLock"));
}

void PAItem::loadState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // Unbinding first matters: setGraphicObject returns early for an object that is already bound,
    // and the restored values would not reach it.
    unbind();
    restore(element);
    TiXmlElement* events = element->FirstChildElement("gameEvents");
    PAManager* manager = PAManager::peekInstance();
    GameEventManager* receivers = manager != nullptr ? manager->getGameEventManager() : nullptr;
    if (events == nullptr || receivers == nullptr)
        return;
    for (TiXmlElement* e = events->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        std::int32_t id = 0;
        // Receivers are matched by their saved id and not by position. An entry without a readable
        // id, or with one the manager does not know, is skipped.
        if (XmlFieldReader(e).read("evId", &id) != XmlFieldReader::Result::Read)
            continue;
        if (GameEventReceiver* receiver = receivers->getReceiver(id))
            receiver->loadState(e);
    }
}

// Restores the item's fields only: the binding stays and the game event receivers keep their
// current state.
void PAItem::loadStateWithoutEvents(TiXmlElement* element)
{
    if (element != nullptr)
        restore(element);
}

namespace {
PAItemFinder gFinder = nullptr;
}

// Passing null brings back the search through the scene manager.
void setPAItemFinder(PAItemFinder finder) { gFinder = finder; }

PAItem* findPAItem(const char* id)
{
    if (id == nullptr)
        return nullptr;
    // A finder that is set replaces the normal search completely: if it returns null, the scenes
    // are not searched as well.
    if (gFinder != nullptr)
        return gFinder(id);
    PAManager* adventure = PAManager::peekInstance();
    PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    return scenes != nullptr ? scenes->findItem(id, false) : nullptr;
}

} // namespace qor::pa
