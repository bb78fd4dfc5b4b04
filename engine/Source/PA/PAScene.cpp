/*
 * Keeps an adventure scene: its settings, the items it owns and the engine scene behind it. load()
 * reads the definition and builds the items, but no engine scene; that comes later through
 * getEngineScene(), createEngineScene() or adoptEngineScene(), which start it hidden and disabled.
 * bindItems() ties the items to that scene, so it has to follow. The visible, enabled, modal and
 * reachable switches live in the engine scene itself, and the setters here add saving marks,
 * events and resource release around them. The save methods write these switches out, and
 * loadState() and applyState() put them back.
 */
#include "PAScene.h"

#include "ActionManager.h"
#include "AdventureEvents.h"
#include "EnterSceneEvent.h"
#include "EventFactory.h"
#include "GameEventManager.h"
#include "LogManager.h"
#include "ObjectiveListManager.h"
#include "PAItem.h"
#include "PAItemPadLock.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SceneLeaveEffects.h"
#include "SceneManager.h"
#include "StringHelpers.h"
#include "TooltipManager.h"
#include "VisiblePropertyChangedEvent.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {
namespace {

GameEventManager* gameEvents()
{
    PAManager* manager = PAManager::peekInstance();
    return manager != nullptr ? manager->getGameEventManager() : nullptr;
}

void markScene(const PAScene* scene)
{
    PASavingManager::instance()->markSceneChanged(scene);
}

// The engine scene's spare flag is its reachable switch (true by default).
bool reachable(const Scene* scene)
{
    return scene->getUserFlag();
}

// Written as 1 or 0 under the names applyState() reads back; a name changed here has to change
// there too.
void writeSwitches(TiXmlElement* element, const Scene* scene)
{
    xmlAddChildText(element, "visible", formatInt(scene->isVisible() ? 1 : 0));
    xmlAddChildText(element, "enabled", formatInt(scene->isEnabled() ? 1 : 0));
    xmlAddChildText(element, "modal", formatInt(scene->isModal() ? 1 : 0));
}

} // namespace

PAScene::PAScene(const ItemCollaborators& itemCollaborators) : mItemCollaborators(itemCollaborators) {}

PAScene::~PAScene() = default;

// Compares whole words split at spaces, so "A SE_XQ" matches and "SE_XQ2" does not. The manager
// also uses it to let a scene belong to both editions.
bool PAScene::findExtendedEditionWord(const std::string& words)
{
    for (const std::string& word : splitString(words.c_str(), ' '))
        if (word == "SE_XQ")
            return true;
    return false;
}

// Fails on a null element, a missing id or a missing layer, and the manager then drops the object.
// The id is stored before the layer is read so that the layer's error can name the scene.
bool PAScene::load(TiXmlElement* element)
{
    addAdventureEventFamily();
    if (element == nullptr)
        return false;
    const XmlFieldReader reader(element);
    std::string id;
    if (reader.read("id", &id) != XmlFieldReader::Result::Read) {
        QOR_LOG_ERROR("Adventure scene without an id, skipped");
        return false;
    }
    mId = id;
    if (reader.read("layer", &mLayer) != XmlFieldReader::Result::Read) {
        QOR_LOG_ERROR("Adventure scene without a layer, skipped, scene: " << mId);
        return false;
    }
    reader.read("logicLayer", &mLogicLayer);
    reader.read("resourceId", &mResourceId);
    reader.read("type", &mType);
    reader.read("objectiveListId", &mObjectiveListId);
    reader.read("saveState", &mSaveState);
    reader.read("XQ", &mExtendedEdition);
    reader.read("showHintClue", &mShowHintClue);
    reader.read("exclusive", &mExclusive);

    // The edition flags are raised just while this scene's items load and lowered again below;
    // left up, they would carry over to the next scene. Nothing between the two places may return
    // early.
    GameEventManager* events = gameEvents();
    if (events != nullptr) {
        if (findExtendedEditionWord(mType))
            events->setLoadingBothEditions(true);
        events->setLoadingExtended(mExtendedEdition);
    }
    if (TiXmlElement* items = element->FirstChildElement("items")) {
        for (TiXmlElement* e = items->FirstChildElement("item"); e != nullptr; e = e->NextSiblingElement()) {
            // A repeated or missing id is refused before the item exists, so
            // no tag, listener or receiver is ever made for it.
            std::string itemId;
            if (XmlFieldReader(e).read("id", &itemId) != XmlFieldReader::Result::Read) {
                QOR_LOG_ERROR("Item without an id, skipped, scene: " << mId);
                continue;
            }
            if (mItems.count(itemId) != 0) {
                QOR_LOG_ERROR("Item defined twice, the first stays, scene: " << mId << ", item: " << itemId);
                continue;
            }
            auto item = std::make_unique<PAItem>(mItemCollaborators);
            item->load(e);
            item->setScene(this);
            PASavingManager::instance()->markItemChanged(item.get());
            mItems.emplace(item->getIdString(), std::move(item));
        }
    }
    if (events != nullptr) {
        events->setLoadingBothEditions(false);
        events->setLoadingExtended(false);
    }
    return true;
}

// ---- the engine scene ------------------------------------------------------------------

void PAScene::prepareEngineScene()
{
    // Shared by the three ways a first engine scene arrives, which have checked the pointer
    // before. Hidden, disabled and not receiving is the starting state; setVisible(), setEnabled()
    // or a saved state turns it on.
    mEngineScene->setId(mResourceId.c_str());
    mEngineScene->setPickingConstraint(Scene::PICK_ALL);
    mEngineScene->setPickingVisibilityConstraint(Scene::PICK_ANY_VISIBILITY);
    mEngineScene->setReceiving(false);
    mEngineScene->setVisible(false);
    mEngineScene->setEnabled(false);
}

// Loads on the first call and returns the stored scene afterwards. A failure is remembered too:
// later calls return null at once, so the resource is not tried again and the error is logged
// once. loadState() lifts that when it succeeds.
Scene* PAScene::getEngineScene()
{
    if (mEngineScene != nullptr || mEngineSceneFailed)
        return mEngineScene;
    SceneManager* scenes = SceneManager::instance();
    mEngineScene = scenes != nullptr ? scenes->loadScene(mResourceId.c_str(), static_cast<std::uint32_t>(mLayer),
                                                         static_cast<std::uint32_t>(mLogicLayer))
                                     : nullptr;
    if (mEngineScene == nullptr) {
        mEngineSceneFailed = true;
        QOR_LOG_ERROR("Adventure scene without its engine scene, scene: " << mId << ", resource: " << mResourceId);
        return nullptr;
    }
    prepareEngineScene();
    return mEngineScene;
}

// The same contract as getEngineScene(), but built from an element already in memory. A null
// element counts as a failure and blocks later attempts as well.
Scene* PAScene::createEngineScene(TiXmlElement* sceneElement)
{
    if (mEngineScene != nullptr || mEngineSceneFailed)
        return mEngineScene;
    SceneManager* scenes = SceneManager::instance();
    mEngineScene = scenes != nullptr && sceneElement != nullptr
                       ? scenes->createScene(sceneElement, static_cast<std::uint32_t>(mLayer),
                                             static_cast<std::uint32_t>(mLogicLayer))
                       : nullptr;
    if (mEngineScene == nullptr) {
        mEngineSceneFailed = true;
        QOR_LOG_ERROR("Adventure scene without its engine scene, scene: " << mId << ", resource: " << mResourceId);
        return nullptr;
    }
    prepareEngineScene();
    return mEngineScene;
}

// Takes ownership of built on each path: it is stored, or deleted when a scene is already there,
// an earlier attempt failed or there is no scene manager. The caller must not delete it
// afterwards.
Scene* PAScene::adoptEngineScene(Scene* built)
{
    if (mEngineScene != nullptr || mEngineSceneFailed) {
        delete built;
        return mEngineScene;
    }
    SceneManager* scenes = SceneManager::instance();
    if (built == nullptr || scenes == nullptr) {
        delete built;
        mEngineSceneFailed = true;
        QOR_LOG_ERROR("Adventure scene without its engine scene, scene: " << mId << ", resource: " << mResourceId);
        return nullptr;
    }
    mEngineScene = built;
    scenes->add(mEngineScene, static_cast<std::uint32_t>(mLayer));
    prepareEngineScene();
    return mEngineScene;
}

// ---- items -----------------------------------------------------------------------------

PAItem* PAScene::findItem(const char* id, bool enabledOnly) const
{
    if (id == nullptr)
        return nullptr;
    const auto found = mItems.find(id);
    if (found == mItems.end() || (enabledOnly && !found->second->isEnabled()))
        return nullptr;
    return found->second.get();
}

void PAScene::appendItemsTo(std::vector<PAItem*>& items) const
{
    for (const auto& entry : mItems)
        items.push_back(entry.second.get());
}

// Being enabled and at location 0 is needed even for a forced hint. With those met, an unpickable
// item with isForceHint() is collected, while a pickable one without it also needs isShowHint().
void PAScene::collectHintItems(std::vector<PAItem*>& items) const
{
    for (const auto& [id, item] : mItems)
        if (item->isEnabled() && item->getLocationId() == 0 && ((item->isPickable() && item->isShowHint()) || item->isForceHint()))
            items.push_back(item.get());
}

void PAScene::collectClueItems(std::vector<PAItem*>& items) const
{
    for (const auto& [id, item] : mItems)
        if (item->isEnabled() && item->getLocationId() == 0 && ((item->isPickable() && item->isShowHint()) || item->isForceClue()))
            items.push_back(item.get());
}

void PAScene::collectGroupItems(const char* groupItemId, std::vector<PAItem*>& items) const
{
    if (groupItemId == nullptr)
        return;
    for (const auto& [id, item] : mItems)
        if (item->isEnabled() && item->isPickable() && item->getLocationId() == 0 && item->getGroupItemIdString() == groupItemId)
            items.push_back(item.get());
}

// Unlike collectGroupItems() this also reaches pieces that are unpickable or not at location 0. An
// empty id is turned away, since it names no group.
void PAScene::disableGroupItems(const char* groupItemId)
{
    if (groupItemId == nullptr || *groupItemId == '\0')
        return;
    for (const auto& [id, item] : mItems)
        if (!item->getGroupItemIdString().empty() && item->getGroupItemIdString() == groupItemId)
            item->setEnabled(false);
}

// Call it once the engine scene is there, as mEngineScene is passed on as it is. The manager
// passes true when scenes are first loaded and false from rebindAfterLoad().
void PAScene::bindItems(bool firstLoad)
{
    for (const auto& entry : mItems)
        entry.second->bindToSceneObject(firstLoad, mEngineScene);
}

void PAScene::setShowDebugIds(bool shown)
{
    for (const auto& entry : mItems)
        entry.second->setShowDebugIds(shown);
}

// Does nothing on a disabled scene, which is why setEnabled() hides the padlocks before it
// switches the scene off. Hiding skips padlocks of items without isShowLock(), and both directions
// skip disabled items.
void PAScene::updatePadlocks(bool show)
{
    if (mEngineScene == nullptr || !mEngineScene->isEnabled())
        return;
    for (const auto& [id, item] : mItems) {
        if (!item->isEnabled())
            continue;
        if (show)
            item->showPadlock();
        else if (item->getPadlock() != nullptr && item->isShowLock())
            item->getPadlock()->hide();
    }
}

int PAScene::countVisiblePadlocks() const
{
    int count = 0;
    for (const auto& entry : mItems)
        if (entry.second->getPadlock() != nullptr && entry.second->getPadlock()->isShown())
            ++count;
    return count;
}

// Returns the item that hitTest() yields for the point rather than the entry that holds the
// padlock. The first shown padlock with a hit ends the search.
PAItem* PAScene::findPadlockAt(float x, float y) const
{
    for (const auto& entry : mItems)
        if (PAItemPadLock* padlock = entry.second->getPadlock(); padlock != nullptr && padlock->isShown())
            if (PAItem* key = padlock->hitTest(x, y))
                return key;
    return nullptr;
}

// ---- switches --------------------------------------------------------------------------

void PAScene::stopEffectsIfStillLeft(void* argument)
{
    // Only a scene its manager still holds: the pointer is not followed
    // before it is found there.
    PASceneManager* scenes = PAManager::peekSceneManager();
    if (scenes == nullptr)
        return;
    for (const auto& entry : scenes->getScenesByLayer())
        if (entry.second == argument) {
            const Scene* engine = entry.second->mEngineScene;
            if (engine != nullptr && !engine->isVisible())
                stopEndlessEffectsOfScene(*entry.second);
            return;
        }
}

// Needs both switches off: a scene hidden but still enabled keeps its resources until
// setEnabled(false) follows. setVisible() and setEnabled() both call it after their change, so the
// order of the two does not matter. The callers have checked mEngineScene.
void PAScene::releaseIfDormant()
{
    if (!mEngineScene->isVisible() && !mEngineScene->isEnabled())
        mEngineScene->releaseResources();
}

void PAScene::setVisible(bool visible)
{
    if (mEngineScene == nullptr) {
        QOR_LOG_ERROR("Adventure scene shown or hidden before its engine scene exists, scene: " << mId);
        return;
    }
    // Read before the switch changes, otherwise hiding could not be told from already hidden. A
    // second setVisible(false) gives false here and schedules nothing.
    const bool left = !visible && mEngineScene->isVisible();
    mEngineScene->setVisible(visible);
    markScene(this);
    releaseIfDormant();
    // After the pass, and only if it is still hidden then: a scene hidden
    // and shown again within one pass was never left.
    if (left) {
        ActionManager::instance()->runAfterPass(&stopEffectsIfStillLeft, this);
        if (PAManager* manager = PAManager::peekInstance())
            if (TooltipManager* tooltips = manager->getTooltipManager())
                tooltips->onSceneLeft(this);
    }
    if (!mObjectiveListId.empty())
        if (PAManager* manager = PAManager::peekInstance(); manager != nullptr && manager->getObjectiveLists() != nullptr)
            manager->getObjectiveLists()->setListVisible(mObjectiveListId, visible);
    EventFactory* factory = EventFactory::instance();
    if (visible) {
        // Sent on each setVisible(true), even if the scene was visible before. The event is handed
        // back to the factory once it is dispatched.
        if (auto* event = factory->create<EnterSceneEvent>()) {
            event->setSource(this);
            dispatch(event);
            factory->release(event);
        }
    }
    if (auto* event = factory->create<VisiblePropertyChangedEvent>()) {
        event->setSource(this);
        event->mValue = mEngineScene->isVisible() ? 1 : 0;
        dispatch(event);
        factory->release(event);
    }
}

void PAScene::setEnabled(bool enabled)
{
    if (mEngineScene == nullptr) {
        QOR_LOG_ERROR("Adventure scene enabled or disabled before its engine scene exists, scene: " << mId);
        return;
    }
    if (!enabled)
        updatePadlocks(false); // while the scene still counts as enabled
    mEngineScene->setEnabled(enabled);
    markScene(this);
    releaseIfDormant();
    mEngineScene->setReceiving(enabled);
}

// Stored even without an engine scene, because the methods that create one later pass mLayer on.
void PAScene::setLayer(int layer)
{
    mLayer = layer;
    if (mEngineScene != nullptr)
        if (SceneManager* scenes = SceneManager::instance())
            scenes->moveToLayer(mEngineScene, static_cast<std::uint32_t>(layer));
}

// The flag is kept in the engine scene, so without one the call changes nothing and isReachable()
// goes on answering true. Object records are dropped in both directions, item records just when
// the scene becomes unreachable, whose saved form holds no items.
void PAScene::setReachable(bool isReachable)
{
    if (mEngineScene == nullptr)
        return;
    mEngineScene->setUserFlag(isReachable);
    markScene(this);
    if (SavingManager* saving = SavingManager::instance())
        saving->forgetSceneObjects(mId.c_str());
    if (!isReachable)
        PASavingManager::instance()->forgetSceneItems(mId.c_str());
}

bool PAScene::isReachable() const
{
    return mEngineScene == nullptr || reachable(mEngineScene);
}

// ---- saved forms -----------------------------------------------------------------------

void PAScene::saveState(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    if (mEngineScene == nullptr || !reachable(mEngineScene)) {
        saveUnreachable(element);
        return;
    }
    xmlSetName(element, "scene");
    // The inner "scene" holds the engine scene's own form, which loadState() hands to
    // createScene(); the outer element of the same name is the adventure scene.
    mEngineScene->save(xmlAddChild(element, "scene"));
    xmlAddChildText(element, "id", mId.c_str());
    xmlAddChildText(element, "layer", formatInt(mLayer));
    writeSwitches(element, mEngineScene);
    TiXmlElement* items = xmlAddChild(element, "items");
    for (const auto& entry : mItems)
        entry.second->saveState(xmlAddChild(items, "item"));
}

void PAScene::saveUnreachable(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    xmlSetName(element, "scene");
    if (mEngineScene == nullptr)
        return;
    xmlAddChildText(element, "id", mId.c_str());
    // loadSceneData() takes the mere presence of this element as unreachable and does not read its
    // value, so the full form in saveState() must not contain a "reachable" element.
    xmlAddChildText(element, "reachable", "0");
}

// Holds the switches applyState() reads, without the engine scene's form or the items. Without an
// engine scene the element is left as it came, not even renamed.
void PAScene::saveStateWithoutItems(TiXmlElement* element) const
{
    if (element == nullptr || mEngineScene == nullptr)
        return;
    xmlSetName(element, "scene");
    xmlAddChildText(element, "id", mId.c_str());
    if (!reachable(mEngineScene)) {
        xmlAddChildText(element, "reachable", "0");
        return;
    }
    xmlAddChildText(element, "layer", formatInt(mLayer));
    writeSwitches(element, mEngineScene);
}

void PAScene::loadState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    SceneManager* scenes = SceneManager::instance();
    TiXmlElement* engine = element->FirstChildElement("scene");
    // Checked before anything is let go: a record without its engine scene leaves the present
    // scene and its bindings as they are.
    if (scenes == nullptr || engine == nullptr) {
        QOR_LOG_ERROR("Saved adventure scene without its engine scene, scene: " << mId);
        return;
    }
    // The items let go of the old objects before they are deleted.
    for (const auto& entry : mItems)
        entry.second->unbind();
    // Deleted after the scene manager's next update, never under its walk.
    if (mEngineScene != nullptr && scenes->LayeredContainer<Scene>::contains(mEngineScene))
        scenes->removeScene(mEngineScene);
    mEngineScene = scenes->createScene(engine, static_cast<std::uint32_t>(mLayer), 2);
    // The old scene is already given up at this point, so a failure leaves mEngineScene null and
    // the items unbound.
    if (mEngineScene == nullptr) {
        QOR_LOG_ERROR("Saved engine scene does not load, scene: " << mId);
        return;
    }
    mEngineSceneFailed = false;
    // Still named after its resource, as before the restore: effects and
    // lookups by that name find it whatever was loaded.
    mEngineScene->setId(mResourceId.c_str());
    // Switches first, then the items. This method does not bind the items to the new objects; that
    // is left to rebindAfterLoad().
    applyState(element);
    if (TiXmlElement* items = element->FirstChildElement("items"))
        for (TiXmlElement* e = items->FirstChildElement("item"); e != nullptr; e = e->NextSiblingElement()) {
            std::string id;
            if (XmlFieldReader(e).read("id", &id) != XmlFieldReader::Result::Read)
                continue;
            if (PAItem* item = findItem(id.c_str(), false))
                item->loadState(e);
        }
}

void PAScene::applyState(TiXmlElement* element)
{
    if (element == nullptr || mEngineScene == nullptr)
        return;
    const XmlFieldReader reader(element);
    constexpr auto kRead = XmlFieldReader::Result::Read;
    bool flag = true;
    // Saving is on just around setReachable() and is off afterwards, whatever it was before.
    if (reader.read("reachable", &flag) == kRead) {
        PASavingManager* saving = PASavingManager::instance();
        saving->setSavingEnabled(true);
        setReachable(flag);
        saving->setSavingEnabled(false);
        // Goes through the full setters, with their events, padlocks and resource release, and
        // ignores the remaining fields of the record.
        if (!flag) {
            setVisible(false);
            setEnabled(false);
            return;
        }
    }
    // Set straight on the engine scene, so restoring sends no events from here, marks no change
    // and releases no resources, unlike setVisible() and setEnabled(). A field missing from the
    // record leaves its switch alone.
    if (reader.read("visible", &flag) == kRead)
        mEngineScene->setVisible(flag);
    if (reader.read("enabled", &flag) == kRead) {
        mEngineScene->setEnabled(flag);
        mEngineScene->setReceiving(flag);
    }
    if (reader.read("modal", &flag) == kRead)
        mEngineScene->setModal(flag);
}

} // namespace qor::pa
