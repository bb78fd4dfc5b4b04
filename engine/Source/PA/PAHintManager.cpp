/*
 * Runs the hint button of the game: it counts down a recharge time, finds out whether there is
 * anything to hint at, and shows one hint chosen at random among those with the highest priority.
 * Hints come from two sources, items offered by the scene manager and records added by id, and
 * collect gathers both. update moves between recharging and ready, showHint uses a hint up and
 * starts the recharge again. What the player sees is left to named effects that receive this
 * object and details of the hint.
 */
#include "PAHintManager.h"

#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "GUI/Frame.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PlatformInputEvent.h"
#include "Random.h"
#include "Scene.h"
#include "SceneManager.h"
#include "../ScopedPlatform.h"
#include "StringHelpers.h"
#include "Vector2.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>

namespace qor::pa {
namespace {

constexpr std::uint32_t kHintLogicLayer = 2;

const char* option(const char* key)
{
    const GlobalOptions* options = GlobalOptions::instance();
    return options != nullptr ? options->getValue("PuzzleAdventure", key) : nullptr;
}

void readTime(const char* key, float* value)
{
    GlobalOptions::readNumber("PuzzleAdventure", key, value, true);
}

PASceneManager* sceneManager()
{
    PAManager* manager = PAManager::peekInstance();
    return manager != nullptr ? manager->getSceneManager() : nullptr;
}

bool isHardMode()
{
    const PAProfile* profile = PAProfileManager::instance()->getCurrentProfile();
    return profile != nullptr && profile->isHardMode();
}

// Without a layer manager hints count as enabled. The layer is created on first use, before its
// state is asked for.
bool layerEnabled()
{
    LogicLayerManager* layers = LogicLayerManager::instance();
    if (layers == nullptr)
        return true;
    if (!layers->hasLayer(kHintLogicLayer))
        layers->addLayer(kHintLogicLayer);
    return layers->isLayerEnabled(kHintLogicLayer);
}

void markChanged(const PAItem* item)
{
    if (PASavingManager* saving = PASavingManager::instance())
        saving->markItemChanged(item);
}

// The scene has to be in the collected set and its engine scene has to be both enabled and
// visible.
bool sceneShown(const PAScene* scene, const std::set<std::string>& visible)
{
    if (scene == nullptr || visible.count(scene->getId()) == 0)
        return false;
    const Scene* engine = scene->peekEngineScene();
    return engine != nullptr && engine->isEnabled() && engine->isVisible();
}

} // namespace

PAHintManager* PAHintManager::current()
{
    PAManager* manager = PAManager::peekInstance();
    return manager != nullptr ? manager->getHintManager() : nullptr;
}

void PAHintManager::loadOptions()
{
    SceneManager* scenes = SceneManager::instance();
    const char* frameId = option("HintFrame");
    mHintFrame = scenes != nullptr && frameId != nullptr ? dynamic_cast<gui::Frame*>(scenes->findObject(frameId))
                                                         : nullptr;
    readTime("HintRechargeTime", &mRechargeTime);
    readTime("HardModeHintRechargeExtraTime", &mRechargeTimeHardModeDiff);
    // The remaining time is left alone, so if it is 0 the next update with the layer enabled goes
    // straight to the ready step.
    mRecharged = false;
}

// The hard mode extra is looked up on each call, so it follows the current profile. With a base of
// 30 and an extra of 15, hard mode gives 45 and normal mode 30.
float PAHintManager::fullRechargeTime() const
{
    return mRechargeTime + (isHardMode() ? mRechargeTimeHardModeDiff : 0.0f);
}

void PAHintManager::play(const char* effect)
{
    EffectRegistry::Arguments arguments{this};
    EffectRegistry::instance()->playEffect(effect, "", true, &arguments, kHintLogicLayer);
}

// Records tied to an item count only while its scene is shown; records without an item always
// count. Those marked showOnlyIfEmpty are returned only when no other record qualifies, so the
// result never mixes the two kinds. The pointers lead into mHints and must not be kept across a
// change to it.
std::vector<const HintRecord*> PAHintManager::collectHintRecords(const std::set<std::string>& visibleSceneIds) const
{
    std::vector<const HintRecord*> result;
    std::vector<const HintRecord*> fallback;
    for (const auto& [id, record] : mHints) {
        if (record.item != nullptr && !sceneShown(record.item->getScene(), visibleSceneIds))
            continue;
        (record.showOnlyIfEmpty ? fallback : result).push_back(&record);
    }
    return result.empty() ? fallback : result;
}

// Fills two places: items go into the member mCandidates, records into the argument. The scene
// manager also reports the visible scene ids, which the record filter needs, so it has to be asked
// first.
bool PAHintManager::collect(std::vector<const HintRecord*>& records)
{
    mCandidates.clear();
    std::set<std::string> visible;
    if (PASceneManager* scenes = sceneManager())
        scenes->collectHintItems(mCandidates, &visible);
    records = collectHintRecords(visible);
    return !mCandidates.empty() || !records.empty();
}

void PAHintManager::update(float dt)
{
    if (!layerEnabled())
        return;
    std::vector<const HintRecord*> records;
    if (mRecharged) {
        // The enabled flag is tested only once recharged, so the recharge goes on while hints are
        // switched off.
        if (!mEnabled)
            return;
        const bool available = collect(records);
        // mHintAvailable remembers what was last announced. The effects therefore play only when
        // availability changes, not on every frame.
        if (!available && mHintAvailable) {
            play("EffectHintDisabled");
            mHintAvailable = false;
        } else if (available && !mHintAvailable) {
            play("EffectHintEnabled");
            mHintAvailable = true;
        }
    } else if (mRemainingRechargeTime > 0.0f) {
        play("EffectHintUpdate");
        // The time may drop below zero here: 0.01 left with a step of 0.016 gives -0.006. The next
        // update then takes the last branch, sets it to 0 and marks the hint as recharged.
        mRemainingRechargeTime -= dt;
    } else {
        const bool available = collect(records);
        mRemainingRechargeTime = 0.0f;
        if (available) {
            play("EffectHintReady");
            mHintAvailable = true;
        }
        mRecharged = true;
    }
}

// Neither mRecharged nor mEnabled is tested here, so a caller that wants the button's rules has to
// check them first.
void PAHintManager::showHint(bool autoPlay)
{
    std::vector<const HintRecord*> records;
    if (!collect(records))
        return;
    std::uint32_t best = 0;
    std::vector<PAItem*> bestItems;
    std::vector<const HintRecord*> bestRecords;
    for (PAItem* item : mCandidates) {
        // A higher priority throws away what was gathered before. Items with priorities 2, 5 and 5
        // leave the two fives in bestItems and 5 in best.
        if (item->getPriority() > best) {
            bestItems.clear();
            best = item->getPriority();
        }
        if (item->getPriority() == best)
            bestItems.push_back(item);
    }
    for (const HintRecord* record : records) {
        // Fallback records compete only if no item has a priority above 0; items of priority 0
        // stay in the draw beside them.
        if (record->showOnlyIfEmpty) {
            if (best == 0)
                bestRecords.push_back(record);
            continue;
        }
        // Records go on from the items' best value. If that is 5, a record with 5 joins the draw,
        // while a record with 7 empties both lists and leads alone.
        if (record->priority > best) {
            bestItems.clear();
            bestRecords.clear();
            best = record->priority;
        }
        if (record->priority == best)
            bestRecords.push_back(record);
    }
    const auto count = static_cast<std::int32_t>(bestItems.size() + bestRecords.size());
    if (count == 0)
        return;
    // One draw covers both lists, items first. With 2 items and 3 records, index 1 is the second
    // item and index 3 is record 3 - 2 = 1. The index must stay below count, so rangeInt is relied
    // on to leave out its upper bound.
    const std::int32_t index = Random::instance()->rangeInt(0, count);

    Vector2 position;
    bool hasPosition = false;
    const char* textId = nullptr;
    GraphicObject* object = nullptr;
    bool spent = false;
    PAItem* hinted = nullptr;
    if (index < static_cast<std::int32_t>(bestItems.size())) {
        hinted = bestItems[static_cast<std::size_t>(index)];
        if (!hinted->getHintTextId().empty())
            textId = hinted->getHintTextId().c_str();
        object = hinted->getGraphicObject();
        if (object != nullptr) {
            position = object->getPosition();
            hasPosition = true;
        }
        markChanged(hinted);
        // A piece points at its group's objective as well.
        if (!autoPlay && !hinted->getGroupItemIdString().empty())
            if (PAInventory* inventory = currentInventory())
                inventory->highlightItemObjective(hinted->getGroupItemId());
        // A hint on an item always costs the recharge; a record decides for itself through
        // spendHint.
        spent = true;
    } else {
        const HintRecord* record = bestRecords[static_cast<std::size_t>(index) - bestItems.size()];
        hinted = record->item;
        if (hinted != nullptr) {
            markChanged(hinted);
            object = hinted->getGraphicObject();
        }
        // A record that asks for a position without an item has none to give.
        if (record->showPosition && object != nullptr) {
            position = object->getPosition();
            hasPosition = true;
        }
        if (!record->hintTextId.empty())
            textId = record->hintTextId.c_str();
        spent = record->spendHint;
    }
    if (autoPlay && object != nullptr) {
        // The engine's left button: the platform code that input maps to 0.
        const Vector2 centre = object->getPolygonCenter();
        ScopedPlatform platform;
        // The press is placed at the centre of the object's polygon, with the fractions cut off:
        // 103.7 becomes 103.
        if (platform)
            platform->injectInputEvent(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 0, 0,
                                       static_cast<float>(static_cast<int>(centre.x)),
                                       static_cast<float>(static_cast<int>(centre.y)));
    }
    // The recharge restarts before the effects play, so anything they trigger already sees the
    // hint as used. A hint that is not spent leaves the ready state as it was.
    if (spent) {
        mRemainingRechargeTime = fullRechargeTime();
        mRecharged = false;
        mHintAvailable = false;
    }
    playHintEffects(hasPosition ? &position : nullptr, textId, object, spent);
}

// Either effect is skipped when its position or text is null, so a hint with neither shows
// nothing. The position is copied first because the arguments take non-const pointers.
void PAHintManager::playHintEffects(const Vector2* position, const char* textId, GraphicObject* object, bool spent)
{
    EffectRegistry* effects = EffectRegistry::instance();
    Vector2 where = position != nullptr ? *position : Vector2();
    if (position != nullptr) {
        EffectRegistry::Arguments arguments{this, &where, object, &spent};
        effects->playEffect("EffectHintShow", "", true, &arguments, kHintLogicLayer);
    }
    if (textId != nullptr) {
        EffectRegistry::Arguments arguments{this, const_cast<char*>(textId), object, &spent};
        effects->playEffect("EffectHintShowText", "", true, &arguments, kHintLogicLayer);
    }
}

// Shows one record directly, without looking at priority, scene visibility or recharge. The
// spendHint flag is only passed to the effects here; the recharge time does not change.
void PAHintManager::showHintById(const std::string& hintId)
{
    const auto found = mHints.find(hintId);
    if (found == mHints.end())
        return;
    const HintRecord& record = found->second;
    GraphicObject* object = nullptr;
    if (record.item != nullptr) {
        object = record.item->getGraphicObject();
        markChanged(record.item);
    }
    Vector2 position;
    const bool hasPosition = record.showPosition && object != nullptr;
    if (hasPosition)
        position = object->getPosition();
    playHintEffects(hasPosition ? &position : nullptr, record.hintTextId.empty() ? nullptr : record.hintTextId.c_str(),
                    object, record.spendHint);
}

// Clues come from their own collection call and cost no recharge. mCandidates is shared with the
// hint search, so its earlier contents are lost.
void PAHintManager::showClue()
{
    mCandidates.clear();
    if (PASceneManager* scenes = sceneManager())
        scenes->collectClueItems(mCandidates);
    if (mCandidates.empty())
        return;
    const std::int32_t index = Random::instance()->rangeInt(0, static_cast<std::int32_t>(mCandidates.size()));
    EffectRegistry::Arguments arguments{mCandidates[static_cast<std::size_t>(index)]};
    EffectRegistry::instance()->playEffect("EffectHintShowClue", "", true, &arguments, kHintLogicLayer);
}

// The callback is optional: nothing happens without the option or when no callback of that name is
// registered.
void PAHintManager::notifyChange()
{
    const char* name = option("HintChangeCallback");
    CallbackManager* callbacks = CallbackManager::instance();
    if (name != nullptr && callbacks != nullptr && callbacks->hasCallback(name))
        callbacks->callCallback("", name);
}

void PAHintManager::addHint(const std::string& hintId, const char* itemId, const std::string& hintTextId,
                            bool showPosition, bool spendHint, bool ignoreIfAddedAgain, bool showOnlyIfEmpty,
                            std::uint32_t priority)
{
    HintRecord record;
    record.hintId = hintId;
    record.hintTextId = hintTextId;
    // An empty item id, or one that finds no item, leaves the record without an item. Such a
    // record passes the scene filter everywhere but has no position to show.
    if (itemId != nullptr && *itemId != '\0')
        if (PASceneManager* scenes = sceneManager())
            record.item = scenes->findItem(itemId, false);
    record.showPosition = showPosition;
    record.spendHint = spendHint;
    record.ignoreIfAddedAgain = ignoreIfAddedAgain;
    record.showOnlyIfEmpty = showOnlyIfEmpty;
    record.priority = priority;

    const auto ignored = std::find(mIgnoredHintIds.begin(), mIgnoredHintIds.end(), hintId);
    // Ids in mIgnoredHintIds block additions that ask to be ignored when repeated. Adding "a"
    // twice with the flag set keeps the first record and drops the second. Adding it without the
    // flag lifts the block and replaces the record.
    if (ignoreIfAddedAgain) {
        if (ignored != mIgnoredHintIds.end())
            return;
        mIgnoredHintIds.push_back(hintId);
    } else if (ignored != mIgnoredHintIds.end()) {
        mIgnoredHintIds.erase(ignored);
    }
    mHints[hintId] = std::move(record);
    notifyChange();
}

void PAHintManager::removeHint(const std::string& hintId)
{
    const auto ignored = std::find(mIgnoredHintIds.begin(), mIgnoredHintIds.end(), hintId);
    const auto found = mHints.find(hintId);
    if (found == mHints.end()) {
        // Removing an id that was never added still blocks it, so a later addition with
        // ignoreIfAddedAgain has no effect.
        if (ignored == mIgnoredHintIds.end())
            mIgnoredHintIds.push_back(hintId);
        return;
    }
    // A removed record with the flag stays blocked afterwards; one without it can be added again
    // in either way.
    if (found->second.ignoreIfAddedAgain) {
        if (ignored == mIgnoredHintIds.end())
            mIgnoredHintIds.push_back(hintId);
    } else if (ignored != mIgnoredHintIds.end()) {
        mIgnoredHintIds.erase(ignored);
    }
    mHints.erase(found);
    notifyChange();
}

// Forgets the blocked ids too, so every hint can be added again.
void PAHintManager::clearHints()
{
    mHints.clear();
    mIgnoredHintIds.clear();
    notifyChange();
}

void PAHintManager::setEnabled(bool enabled)
{
    mEnabled = enabled;
    if (enabled) {
        std::vector<const HintRecord*> records;
        const bool available = collect(records);
        // Enabling during the recharge announces nothing; update does so when the time is up.
        if (mRecharged && available && !mHintAvailable) {
            play("EffectHintEnabled");
            mHintAvailable = true;
        }
    } else {
        play("EffectHintDisabled");
        mHintAvailable = false;
    }
}

// Runs from 0 at the start to 1 when done: 7.5 left of 30 gives 0.75. A full time of zero or less
// counts as done, which also avoids dividing by zero.
float PAHintManager::getRechargeProgress() const
{
    const float full = fullRechargeTime();
    if (full <= 0.0f)
        return 1.0f;
    return 1.0f - mRemainingRechargeTime / full;
}

void PAHintManager::restartRecharge()
{
    mRecharged = false;
    mRemainingRechargeTime = fullRechargeTime();
}

void PAHintManager::saveState(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    xmlSetName(element, "hintManager");
    xmlAddChildText(element, "active", formatInt(mActive ? 1 : 0));
    xmlAddChildText(element, "recharged", formatInt(mRecharged ? 1 : 0));
    xmlAddChildText(element, "rechargedTime", formatFloat(mRechargeTime));
    xmlAddChildText(element, "mRechargeTimeHardModeDiff", formatFloat(mRechargeTimeHardModeDiff));
    xmlAddChildText(element, "remainingRechargeTime", formatFloat(mRemainingRechargeTime));
    xmlAddChildText(element, "enabled", formatInt(mEnabled ? 1 : 0));
    // LinkEndChild takes ownership of the elements, so they are created with new and not deleted
    // here.
    auto* hints = new TiXmlElement("hints");
    for (const auto& [id, record] : mHints) {
        auto* hint = new TiXmlElement("hint");
        xmlAddChildText(hint, "hintId", record.hintId.c_str());
        xmlAddChildText(hint, "hintTextId", record.hintTextId.c_str());
        // An empty item id stands for no item, which is how addHint reads it back.
        xmlAddChildText(hint, "itemId", record.item != nullptr ? record.item->getId() : "");
        xmlAddChildText(hint, "showPosition", formatInt(record.showPosition ? 1 : 0));
        xmlAddChildText(hint, "spendHint", formatInt(record.spendHint ? 1 : 0));
        xmlAddChildText(hint, "ignoreIfAddedAgain", formatInt(record.ignoreIfAddedAgain ? 1 : 0));
        xmlAddChildText(hint, "showOnlyIfEmpty", formatInt(record.showOnlyIfEmpty ? 1 : 0));
        xmlAddChildText(hint, "priority", formatUInt(record.priority));
        hints->LinkEndChild(hint);
    }
    element->LinkEndChild(hints);
}

void PAHintManager::loadState(TiXmlElement* element)
{
    mHints.clear();
    // The blocked ids have to go before the hints are read, or addHint would refuse saved hints
    // whose ids are still listed. They are not saved themselves; addHint lists them again for
    // records with ignoreIfAddedAgain.
    mIgnoredHintIds.clear();
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    for (auto [name, flag] :
         {std::pair{"active", &mActive}, std::pair{"recharged", &mRecharged}, std::pair{"enabled", &mEnabled}})
        reader.read(name, flag);
    for (auto [name, value] : {std::pair{"rechargedTime", &mRechargeTime},
                               std::pair{"mRechargeTimeHardModeDiff", &mRechargeTimeHardModeDiff},
                               std::pair{"remainingRechargeTime", &mRemainingRechargeTime}})
        reader.read(name, value);
    const TiXmlElement* hints = element->FirstChildElement("hints");
    for (const TiXmlElement* hint = hints != nullptr ? hints->FirstChildElement("hint") : nullptr; hint != nullptr;
         hint = hint->NextSiblingElement("hint")) {
        const XmlFieldReader fields(hint, reader.getFile());
        std::string hintId, textId, itemId;
        for (auto [name, field] :
             {std::pair{"hintId", &hintId}, std::pair{"hintTextId", &textId}, std::pair{"itemId", &itemId}})
            fields.read(name, field);
        // Values for fields the save does not have. Repeated additions are ignored unless the save
        // says otherwise.
        bool showPosition = false, spendHint = false, ignore = true, onlyIfEmpty = false;
        for (auto [name, flag] : {std::pair{"showPosition", &showPosition}, std::pair{"spendHint", &spendHint},
                                  std::pair{"ignoreIfAddedAgain", &ignore}, std::pair{"showOnlyIfEmpty", &onlyIfEmpty}})
            fields.read(name, flag);
        std::uint32_t priority = 0;
        // Only a missing or empty priority falls back to the option; a saved 0 stays 0.
        if (const XmlFieldReader::Result given = fields.read("priority", &priority);
            given == XmlFieldReader::Result::Absent || given == XmlFieldReader::Result::Empty) {
            GlobalOptions::readNumber("PuzzleAdventure", "AddedHintDefaultPriority", &priority, false);
        }
        // Items are looked up by id inside this call, so they must exist before hints are loaded.
        // Each accepted hint also triggers the change callback.
        addHint(hintId, itemId.c_str(), textId, showPosition, spendHint, ignore, onlyIfEmpty, priority);
    }
}

} // namespace qor::pa
