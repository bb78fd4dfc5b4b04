/*
 * Keeps an ordered list of objectives and shows each through up to three objects, a text, a
 * picture and a strike, set out in columns. These objects go into the list's own parent container,
 * so the list must be in one before an objective can show, and its visibility has to be copied to
 * them. load reads the settings, bindPlaceholders turns placeholder objects into column positions,
 * and layout then places each line by its index. insertObjective and completeObjective change the
 * records and play the effects named in the settings. saveObjectives writes the records with the
 * ids of their objects, and loadObjectives finds those objects again or makes new ones. Records
 * are inserted and erased under the ObjectiveLists lock, which saving takes too.
 */
#include "PAObjectiveList.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "LogManager.h"
#include "ObjectiveListManager.h"
#include "PAInventory.h"
#include "PAManager.h"
#include "Random.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "Text.h"
#include "ThreadManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace qor::pa {
namespace {

constexpr std::uint32_t kEffectLayer = 2;

// The pointer must have been a GraphicObject* when it became void*, since the cast back assumes
// exactly that type. removeObjects converts its Text and Sprite pointers first for this reason.
void deleteObject(void* object)
{
    delete static_cast<GraphicObject*>(object);
}

// An optional text child: present → its text (empty without text).
bool readText(const XmlFieldReader& reader, const char* name, std::string* field)
{
    // An absent child leaves the field as it was, so a caller that wants absence to mean empty
    // clears the field beforehand, as load does for the effect names but not for the font.
    if (!reader.has(name))
        return false;
    field->clear();
    reader.read(name, field);
    return true;
}

// Gives 0 for the first word, 1 for the second and 2 for anything else, so "center" reads as 2.
// save writes no element for 2.
std::int32_t readAlignment(const char* text, const char* first, const char* second)
{
    if (std::strcmp(text, first) == 0)
        return 0;
    if (std::strcmp(text, second) == 0)
        return 1;
    return 2;
}

// Null covers three cases: no id, no object with that id, and an object of another type, which the
// dynamic_cast turns down. loadRecords treats them alike and makes the text or picture anew.
template <class T>
T* findSaved(const char* id)
{
    if (id == nullptr || *id == '\0')
        return nullptr;
    SceneManager* scenes = SceneManager::instance();
    return scenes != nullptr ? dynamic_cast<T*>(scenes->findObjectRecursive(id)) : nullptr;
}

// A missing object is saved as an empty id, which findSaved reads back as no object.
const char* idOf(const GraphicObject* object)
{
    return object != nullptr ? object->getId() : "";
}

} // namespace

PAObjectiveList::PAObjectiveList() = default;

// Only the records are dropped here. The texts, pictures and strikes they point to are not deleted
// by the list's destructor.
PAObjectiveList::~PAObjectiveList()
{
    {
        ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
        mObjectives.clear();
    }
    // A list that goes with its scene leaves no dangling registration.
    if (PAManager* manager = PAManager::peekInstance())
        if (ObjectiveListManager* lists = manager->getObjectiveLists())
            lists->unregisterList(this);
}

void PAObjectiveList::registerSceneObjectType()
{
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerCreator("pa-objective-list", []() -> BasicObject* { return new PAObjectiveList(); });
}

// ---- definition ------------------------------------------------------------------------

void PAObjectiveList::load(TiXmlElement* element)
{
    GraphicObject::load(element);
    // Taken before the null check, so even a load without an element brings the list's flag in
    // line with the object's own visibility.
    mListVisible = isVisible();
    if (element == nullptr)
        return;
    // Both forms are emptied first, so loading twice does not add the same columns twice. The raw
    // text is kept beside the split words because save writes it back unchanged.
    mColumnPlaceholders.clear();
    mColumnPlaceholderText.clear();
    const XmlFieldReader reader(element);
    if (readText(reader, "column-placeholder-list", &mColumnPlaceholderText))
        for (const std::string& word : splitString(mColumnPlaceholderText.c_str(), ' '))
            if (!word.empty())
                mColumnPlaceholders.push_back(word);
    std::int32_t lines = 0;
    if (reader.read("lines-per-column", &lines) == XmlFieldReader::Result::Read) {
        // layout divides by this number, so a value below 1 is refused and the former one stays.
        if (lines >= 1)
            mLinesPerColumn = lines;
        else
            QOR_LOG_WARN("Objective list's lines per column must be at least 1, value skipped, list: "
                         << mId << ", value: " << lines);
    }
    reader.read("line-spacing", &mLineSpacing);
    reader.read("remove-completed-objectives", &mRemoveCompleted);
    // These are cleared because an effect missing from the element means no effect, and the code
    // that plays them tests for an empty name.
    mAppearEffect.clear();
    mDisappearEffect.clear();
    mHintEffect.clear();
    readText(reader, "objective-appear-effect", &mAppearEffect);
    readText(reader, "objective-disappear-effect", &mDisappearEffect);
    readText(reader, "objective-hint-effect", &mHintEffect);
    // The file name is kept for the effect calls, which pass it along with the element name as the
    // place the effect data came from.
    mFile = reader.getFile();
    readText(reader, "font", &mFont);
    readText(reader, "strikethrough-sprite", &mStrikeSpriteId);
    reader.readColor("font-color", &mFontColor);
    reader.read("font-scale", &mFontScale);
    std::string alignment;
    if (reader.read("horizontal-alignment", &alignment) == XmlFieldReader::Result::Read)
        mHorizontalAlignment = readAlignment(alignment.c_str(), "left", "right");
    // The same string serves both alignments. Testing the result keeps a horizontal word left in
    // it from being taken as the vertical one when that element is absent.
    if (reader.read("vertical-alignment", &alignment) == XmlFieldReader::Result::Read)
        mVerticalAlignment = readAlignment(alignment.c_str(), "top", "bottom");
    // Once set, the flag stays set over further loads until loadRecords uses it up. It says that
    // mAutoId came from a definition and not from earlier play.
    mAutoIdRead = reader.read("auto-id", &mAutoId) == XmlFieldReader::Result::Read || mAutoIdRead;
}

void PAObjectiveList::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "pa-objective-list");
    xmlAddChildText(element, "column-placeholder-list", mColumnPlaceholderText.c_str());
    xmlAddChildText(element, "lines-per-column", formatInt(mLinesPerColumn));
    xmlAddChildText(element, "line-spacing", formatInt(mLineSpacing));
    xmlAddChildText(element, "remove-completed-objectives", formatInt(mRemoveCompleted ? 1 : 0));
    xmlAddChildText(element, "objective-appear-effect", mAppearEffect.c_str());
    xmlAddChildText(element, "objective-disappear-effect", mDisappearEffect.c_str());
    xmlAddChildText(element, "objective-hint-effect", mHintEffect.c_str());
    xmlAddChildText(element, "font", mFont.c_str());
    xmlAddChildText(element, "strikethrough-sprite", mStrikeSpriteId.c_str());
    char color[16];
    // A 32-bit value needs at most ten characters and the terminator here, so it fits the buffer.
    std::snprintf(color, sizeof color, "0x%x", static_cast<unsigned>(mFontColor));
    xmlAddChildText(element, "font-color", color);
    xmlAddChildText(element, "font-scale", formatVector2(mFontScale.x, mFontScale.y));
    if (mHorizontalAlignment != 2)
        xmlAddChildText(element, "horizontal-alignment", mHorizontalAlignment == 0 ? "left" : "right");
    if (mVerticalAlignment != 2)
        xmlAddChildText(element, "vertical-alignment", mVerticalAlignment == 0 ? "top" : "bottom");
    xmlAddChildText(element, "auto-id", formatUInt(mAutoId));
}

// ---- visibility and layout -------------------------------------------------------------

void PAObjectiveList::setVisible(bool visible)
{
    // The base call reaches only the list itself. The objectives' objects are its siblings in the
    // parent container, so applyVisible has to pass the change on.
    GraphicObject::setVisible(visible);
    ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
    mListVisible = visible;
    applyVisible();
}

// Takes no lock itself; both callers hold the ObjectiveLists lock around it. Strikes get no
// visibility when they are made, so this pass also brings them in line after a load.
void PAObjectiveList::applyVisible()
{
    for (Objective& objective : mObjectives)
        for (GraphicObject* object : {static_cast<GraphicObject*>(objective.mText),
                                      static_cast<GraphicObject*>(objective.mPicture),
                                      static_cast<GraphicObject*>(objective.mStrike)})
            if (object != nullptr)
                object->setVisible(mListVisible);
}

// Needs the list to be in its container already, since the placeholders are looked up there. Until
// it has run there are no column positions, and layout parks every line at x -1000.
void PAObjectiveList::bindPlaceholders()
{
    {
        ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
        mColumnPositions.clear(); // read again, never appended to those held
        LayeredContainer<GraphicObject>* parent = getParent();
        for (const std::string& id : mColumnPlaceholders) {
            GraphicObject* placeholder = parent != nullptr ? parent->findById(id.c_str()) : nullptr;
            if (placeholder == nullptr) {
                QOR_LOG_WARN("Objective list's column placeholder not found, skipped, list: " << mId
                                                                                             << ", placeholder: " << id);
                // A missing placeholder leaves no gap. With the ids a, b and c and no object b,
                // the positions are those of a and c, and the second column of lines lands on c.
                continue;
            }
            mColumnPositions.push_back(placeholder->getPosition());
            // A placeholder only marks a place, so once its position is taken it is switched off
            // and hidden.
            placeholder->setEnabled(false);
            placeholder->setVisible(false);
        }
    }
    layout();
}

// Places each line from its index alone, so it must run after every change to the order or the
// columns. With 3 lines per column and a spacing of 20, index 4 gives column 1 and row 1, which is
// 20 below that column's position. The text, picture and strike of one objective all get the same
// point.
void PAObjectiveList::layout()
{
    for (std::size_t i = 0; i < mObjectives.size(); ++i) {
        // The place for a line that has no column. With two columns of 3 lines, index 6 asks for
        // column 2 and stays here until a removal moves it up.
        float x = -1000.0f;
        float y = 0.0f;
        if (mLinesPerColumn > 0) {
            const std::size_t lines = static_cast<std::size_t>(mLinesPerColumn);
            const std::size_t column = i / lines;
            if (column < mColumnPositions.size()) {
                x = mColumnPositions[column].x;
                // Signed: a negative spacing stacks the lines upwards.
                const auto row = static_cast<std::int64_t>(i - column * lines);
                y = mColumnPositions[column].y + static_cast<float>(row * mLineSpacing);
            }
        }
        Objective& objective = mObjectives[i];
        for (GraphicObject* object : {static_cast<GraphicObject*>(objective.mText),
                                      static_cast<GraphicObject*>(objective.mPicture),
                                      static_cast<GraphicObject*>(objective.mStrike)})
            if (object != nullptr)
                object->setPosition(x, y);
    }
}

// ---- objectives ------------------------------------------------------------------------

std::vector<PAObjectiveList::Objective>::iterator PAObjectiveList::find(const char* id)
{
    // A null id matches nothing, which also keeps it out of the string comparison below. The
    // iterator holds only until the vector next changes.
    if (id == nullptr)
        return mObjectives.end();
    for (auto it = mObjectives.begin(); it != mObjectives.end(); ++it)
        if (it->mId == id)
            return it;
    return mObjectives.end();
}

const PAObjectiveList::Objective* PAObjectiveList::findObjective(const char* id) const
{
    // The const_cast lets both lookups share one search; find itself changes nothing. The pointer
    // returned is into the vector, so an insertion or removal can make it stale.
    const auto it = const_cast<PAObjectiveList*>(this)->find(id);
    return it != mObjectives.end() ? &*it : nullptr;
}

std::string PAObjectiveList::addObjective(const char* textKey, const char* spriteName, std::int32_t orderGroup,
                                          bool randomPosition)
{
    std::string id;
    {
        // The saving thread writes the counter with the records.
        ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
        // With the key "KEY" and the counter at 4 the id is "AUTO_ID_KEY4", and the counter moves
        // on to 5. The number is spent even if the insertion is then refused.
        id = std::string("AUTO_ID_") + (textKey != nullptr ? textKey : "") + formatUInt(mAutoId++);
    }
    // Called after the lock above is released, as insertObjective takes the same lock itself.
    insertObjective(id, textKey, spriteName, orderGroup, randomPosition);
    return id;
}

void PAObjectiveList::insertObjective(const std::string& id, const char* textKey, const char* spriteName,
                                      std::int32_t orderGroup, bool randomPosition)
{
    Text* text = nullptr;
    {
        ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
        // Checked before any object is made, so a refused objective leaves nothing to clean up and
        // plays no effect.
        if (find(id.c_str()) != mObjectives.end()) {
            QOR_LOG_WARN("Objective id already in the list, the new objective is not added, list: "
                         << mId << ", id: " << id << ", text: " << (textKey != nullptr ? textKey : ""));
            return;
        }
        LayeredContainer<GraphicObject>* parent = getParent();
        if (parent == nullptr)
            QOR_LOG_ERROR("Objective list in no container, its objectives show nothing, list: " << mId);
        // Without a parent the record is still inserted, with null objects, and can be found,
        // completed and saved like others.
        text = parent != nullptr ? makeText(id, textKey) : nullptr;
        Sprite* picture = parent != nullptr ? makePicture(id, spriteName) : nullptr;
        // Descending order groups; a new objective goes after its own group.
        std::size_t at = 0;
        std::size_t run = 0;
        // at stops at the first lower group, and run counts the equal groups that end just before
        // it. With groups 5, 5, 3 and a new 5, at is 2 and run is 2; with a new 3, at is 3 and run
        // is 1.
        for (; at < mObjectives.size() && mObjectives[at].mOrderGroup >= orderGroup; ++at)
            run = at > 0 && mObjectives[at].mOrderGroup == mObjectives[at - 1].mOrderGroup ? run + 1 : 1;
        if (randomPosition && run > 0)
            at -= static_cast<std::size_t>(Random::instance()->rangeInt(0, static_cast<std::int32_t>(run)));
        Objective objective;
        objective.mId = id;
        objective.mTextKey = textKey != nullptr ? textKey : "";
        objective.mSpriteName = spriteName != nullptr ? spriteName : "";
        objective.mText = text;
        objective.mPicture = picture;
        objective.mOrderGroup = orderGroup;
        mObjectives.insert(mObjectives.begin() + static_cast<std::ptrdiff_t>(at), objective);
        // A text or picture exists only if there was a parent, so testing the object is enough
        // before the parent is used.
        if (text != nullptr)
            parent->add(text, kTextLayer);
        if (picture != nullptr)
            parent->add(picture, kPictureLayer);
        // Lines behind the insertion point have moved down by one, so all are placed again, and
        // the new objects get their first position.
        layout();
    }
    if (!mAppearEffect.empty()) {
        // Played after the lock is released and after layout, when the text is already in its
        // place. The text may be null here if the objective has no text key.
        EffectRegistry::Arguments arguments{static_cast<GraphicObject*>(this), static_cast<GraphicObject*>(text)};
        EffectRegistry::instance()->playFromData(mAppearEffect.c_str(), EffectShape::ObjectiveAppear,
                                                 {"objective-appear-effect", mFile.c_str()}, "", true, &arguments,
                                                 kEffectLayer);
    }
}

// Returns a text that is in no container yet; the caller adds it to the parent. Null for an empty
// key is a valid result and means an objective without a text, for instance one with only a
// picture.
Text* PAObjectiveList::makeText(const std::string& id, const char* textKey) const
{
    if (textKey == nullptr || *textKey == '\0')
        return nullptr;
    auto* text = new Text();
    text->setId(id.c_str());
    if (!mFont.empty())
        text->setFontByName(mFont.c_str());
    text->setHorizontalAlignment(mHorizontalAlignment);
    text->setVerticalAlignment(mVerticalAlignment);
    text->setTextSource(textKey, false);
    text->setTextScale(mFontScale);
    text->setColor(mFontColor);
    // An objective added to a hidden list must start hidden, since applyVisible runs only when the
    // visibility changes or a load ends.
    text->setVisible(mListVisible);
    return text;
}

Sprite* PAObjectiveList::makePicture(const std::string& id, const char* spriteName) const
{
    if (spriteName == nullptr || *spriteName == '\0')
        return nullptr;
    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    Sprite* picture = definitions != nullptr ? definitions->createSprite(spriteName) : nullptr;
    if (picture == nullptr) {
        QOR_LOG_WARN("Objective picture's sprite definition unknown, list: " << mId << ", sprite: " << spriteName);
        return nullptr;
    }
    // One id per objective, so that a load finds each picture again.
    picture->setId((id + "_sprite").c_str());
    picture->setVisible(mListVisible);
    return picture;
}

// Makes at most one strike per objective, so completing the same one again adds no second. It
// needs a text that is in a container, because the strike takes its position and its parent from
// that text. The sprite's visibility is left to the caller.
void PAObjectiveList::addStrike(Objective& objective)
{
    LayeredContainer<GraphicObject>* parent = objective.mText != nullptr ? objective.mText->getParent() : nullptr;
    if (mStrikeSpriteId.empty() || objective.mStrike != nullptr || parent == nullptr)
        return;
    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    Sprite* strike = definitions != nullptr ? definitions->createSprite(mStrikeSpriteId.c_str()) : nullptr;
    if (strike == nullptr)
        return;
    strike->setPosition(objective.mText->getPosition());
    strike->setId((objective.mId + "_strike").c_str());
    parent->add(strike, kStrikeLayer);
    objective.mStrike = strike;
}

void PAObjectiveList::removeObjects(Objective& objective)
{
    // The list's effects let go of the objects before they are deleted.
    EffectRegistry* effects = EffectRegistry::instance();
    // All three effects are ended whichever of them is running, as each may have been given one of
    // these objects as an argument. They are addressed by name, so effects of the list's other
    // lines end too.
    for (const std::string* effect : {&mAppearEffect, &mDisappearEffect, &mHintEffect})
        if (!effect->empty()) {
            effects->finishEffect(effect->c_str(), "");
            effects->stopEffect(effect->c_str(), "");
        }
    // The object leaves its container first, so the container keeps no pointer to it. Taking the
    // member by reference lets the lambda null it, so a second call on the same record finds
    // nothing to drop.
    const auto drop = [](auto*& object) {
        if (object == nullptr)
            return;
        GraphicObject* graphic = object;
        if (LayeredContainer<GraphicObject>* parent = graphic->getParent())
            parent->remove(graphic);
        // Deletion is handed to the action manager and not done on the spot, because the call may
        // come while actions are still working with the object.
        ActionManager::instance()->runAfterPass(&deleteObject, graphic);
        object = nullptr;
    };
    drop(objective.mText);
    drop(objective.mPicture);
    drop(objective.mStrike);
}

// Either removes the record with its objects, or keeps it and marks it complete, dimmed and struck
// through. The disappear effect plays only for a line that is kept. id is read again after the
// record may have been erased, so it must not point into that record.
void PAObjectiveList::completeObjective(const char* id, bool notifyInventory, bool forceRemoval)
{
    EffectRegistry* effects = EffectRegistry::instance();
    // Ended before the lookup, so a running hint stops even if the id is not in the list.
    if (!mHintEffect.empty())
        effects->finishEffect(mHintEffect.c_str(), "");
    auto it = find(id);
    if (it == mObjectives.end())
        return;
    const std::string objectiveId = it->mId;
    if (mRemoveCompleted || forceRemoval) {
        ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
        removeObjects(*it);
        // Objects first, then the record: once it is erased, nothing in the list leads to them any
        // more. The iterator is dead after this line.
        mObjectives.erase(it);
        layout();
    } else {
        Objective& objective = *it;
        {
            ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
            objective.mComplete = true;
        }
        if (objective.mText != nullptr) {
            objective.mText->setAlpha(kCompleteAlpha);
            {
                ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
                // The strike must exist before the effect is played, since it is one of the
                // effect's arguments. It stays null if no strike sprite is set.
                addStrike(objective);
            }
            if (objective.mText->isVisible()) {
                if (!mDisappearEffect.empty())
                    playDisappearEffect(objective.mText, objective.mStrike);
            } else if (objective.mStrike != nullptr) {
                // A strike is made without regard to the list's visibility, so on a hidden line it
                // has to be hidden here. applyVisible shows it later together with its text.
                objective.mStrike->setVisible(false);
            }
        }
    }
    // The inventory is told last, when the list already shows the objective as done or gone.
    if (notifyInventory && id != nullptr)
        if (PAInventory* inventory = currentInventory())
            inventory->completeGroupByObjective(id);
    layout();
}

// A negative count means all. With 5 objectives, a count of 2 leaves 3, and a count of 9 stops
// once the list is empty.
void PAObjectiveList::completeRandomObjectives(std::int32_t count)
{
    if (count < 0)
        count = static_cast<std::int32_t>(mObjectives.size());
    for (std::int32_t i = 0; i < count && !mObjectives.empty(); ++i) {
        const auto index = Random::instance()->rangeInt(0, static_cast<std::int32_t>(mObjectives.size()));
        // A copy is needed: completeObjective erases the record, and with it the original string,
        // before it passes the id to the inventory. The index is used as drawn, so the upper bound
        // of the range has to be exclusive.
        const std::string id = mObjectives[static_cast<std::size_t>(index)].mId;
        // Forced removal shortens the list on each pass, so no objective is drawn twice even when
        // completed ones are normally kept.
        completeObjective(id.c_str(), true, true);
    }
}

void PAObjectiveList::setObjectiveText(const char* id, const char* text)
{
    ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
    auto it = find(id);
    // Only the shown text changes. The record keeps its text key, and that key is what
    // saveObjectives writes.
    if (it != mObjectives.end() && it->mText != nullptr)
        it->mText->setTextSource(text, true);
}

// Does nothing for an unknown id or without a hint effect. Either argument may be null, as an
// objective can lack its text or its picture.
void PAObjectiveList::highlightObjective(const char* id)
{
    auto it = find(id);
    if (it != mObjectives.end() && !mHintEffect.empty()) {
        EffectRegistry::Arguments arguments{static_cast<GraphicObject*>(it->mText),
                                            static_cast<GraphicObject*>(it->mPicture)};
        EffectRegistry::instance()->playFromData(mHintEffect.c_str(), EffectShape::ObjectiveHint,
                                                 {"objective-hint-effect", mFile.c_str()}, "", true, &arguments,
                                                 kEffectLayer);
    }
}

// Shared by a completion and by loadObjectives, so a strike made again after a load goes through
// the same effect as a fresh one. The strike may be null.
void PAObjectiveList::playDisappearEffect(Text* text, Sprite* strike)
{
    EffectRegistry::Arguments arguments{static_cast<GraphicObject*>(this), static_cast<GraphicObject*>(text),
                                        static_cast<GraphicObject*>(strike)};
    EffectRegistry::instance()->playFromData(mDisappearEffect.c_str(), EffectShape::ObjectiveDisappear,
                                             {"objective-disappear-effect", mFile.c_str()}, "", true, &arguments);
}

// ---- saved state -----------------------------------------------------------------------

namespace {

// A generated id's number: the rest of the id, digits only, as "%u" writes
// it ("3x" or "03" is no generated number).
bool decimalId(std::string_view digits, std::uint32_t* number)
{
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0'))
        return false;
    // A number too large for 32 bits fails through ec, and trailing characters fail through ptr,
    // so "12a" is refused although its start parses.
    const std::from_chars_result result = std::from_chars(digits.data(), digits.data() + digits.size(), *number);
    return result.ec == std::errc() && result.ptr == digits.data() + digits.size();
}

} // namespace

// The counter goes with the game, not the process: data names generated
// ids ("AUTO_ID_<key>0") as a new game makes them. A loaded game counts on
// past the highest id it holds. A record that does not say its text key
// counts every number its id may end in, so no later id meets it.
std::uint32_t PAObjectiveList::nextAutoId(const std::vector<Objective>& objectives)
{
    constexpr std::string_view kGenerated = "AUTO_ID_";
    std::uint32_t next = 0;
    const auto count = [&next](std::string_view digits) {
        std::uint32_t number = 0;
        // The largest value is left out because adding 1 would wrap the counter round to 0.
        if (decimalId(digits, &number) && number < std::numeric_limits<std::uint32_t>::max())
            next = std::max(next, number + 1);
    };
    for (const Objective& objective : objectives) {
        const std::string_view id = objective.mId;
        if (!objective.mTextKey.empty()) {
            const std::string prefix = std::string(kGenerated) + objective.mTextKey;
            // With a known key the split is certain: for the key "KEY1" the id "AUTO_ID_KEY12"
            // holds the number 2, so the counter goes on from 3.
            if (id.size() > prefix.size() && id.starts_with(prefix))
                count(id.substr(prefix.size()));
        } else if (id.starts_with(kGenerated)) {
            // Without the key, "AUTO_ID_KEY12" could end in 2 or in 12. The loop grows the ending
            // one digit at a time, counts both and arrives at 13. It stops at the first character
            // that is no digit, and at the fixed prefix.
            for (std::size_t at = id.size();
                 at > kGenerated.size() && std::isdigit(static_cast<unsigned char>(id[at - 1])) != 0;)
                count(id.substr(--at));
        }
    }
    return next;
}

// Records are written in list order and loadRecords appends them in that order, so the lines keep
// their places over a save.
void PAObjectiveList::saveObjectives(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
    xmlAddChildText(element, "id", mId.c_str());
    xmlAddChildText(element, "visible", formatInt(mListVisible ? 1 : 0));
    TiXmlElement objectives("objectives");
    for (const Objective& objective : mObjectives) {
        TiXmlElement one("objective");
        xmlAddChildText(&one, "id", objective.mId.c_str());
        xmlAddChildText(&one, "textObjId", idOf(objective.mText));
        xmlAddChildText(&one, "objectiveSpriteObjId", idOf(objective.mPicture));
        xmlAddChildText(&one, "strikeObjId", idOf(objective.mStrike));
        xmlAddChildText(&one, "complete", formatInt(objective.mComplete ? 1 : 0));
        xmlAddChildText(&one, "textId", objective.mTextKey.c_str());
        xmlAddChildText(&one, "spriteId", objective.mSpriteName.c_str());
        // InsertEndChild stores a copy of the node, so each element must be complete before it is
        // inserted; children added to it afterwards would not reach the document.
        objectives.InsertEndChild(one);
    }
    element->InsertEndChild(objectives);
    xmlAddChildText(element, "auto-id", formatUInt(mAutoId));
}

void PAObjectiveList::loadObjectives(TiXmlElement* element)
{
    // Strikes made anew are sized by the list's effect, as a completion
    // sizes them (left at the picture's own width they overrun the line),
    // and shown at its end at once: a load drops the actions under way.
    std::vector<std::pair<Text*, Sprite*>> restruck;
    // Done first and on its own, since it holds the lock while the records are replaced. The
    // effects below run after the lock is released.
    loadRecords(element, restruck);
    if (mDisappearEffect.empty())
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    for (const auto& [text, strike] : restruck) {
        const bool shown = text->isVisible();
        playDisappearEffect(text, strike);
        // Effects are finished by name, so each one is brought to its end before the next line
        // starts the same effect.
        effects->finishEffect(mDisappearEffect.c_str(), "");
        strike->setVisible(shown); // a hidden list shows it with its line
    }
}

// Rebuilds the list from the saved element and reports in restruck each text whose strike had to
// be made anew. Strikes found in the scene are not reported.
void PAObjectiveList::loadRecords(TiXmlElement* element, std::vector<std::pair<Text*, Sprite*>>& restruck)
{
    ThreadManager::ScopedLock lock(LockId::ObjectiveLists);
    // The value that remains if the element is null or has no "visible" child.
    mListVisible = false;
    // The saved records replace those held; objects of the old ones that
    // the new ones don't take over go at the end.
    std::vector<Objective> old = std::move(mObjectives);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before records
    // are added.
    mObjectives.clear();
    // An object found again by its id can be the very one an old record points to. Such pointers
    // are nulled in the old record first, so that removeObjects deletes only what no new record
    // uses. It must therefore run after all new records are in place.
    const auto dropUnused = [this, &old] {
        for (Objective& gone : old) {
            for (const Objective& kept : mObjectives) {
                if (gone.mText == kept.mText)
                    gone.mText = nullptr;
                if (gone.mPicture == kept.mPicture)
                    gone.mPicture = nullptr;
                if (gone.mStrike == kept.mStrike)
                    gone.mStrike = nullptr;
            }
            removeObjects(gone);
        }
    };
    // The counter saved: with the records, or else with the list's object
    // when this load restored it; a list of neither counts from its records.
    const bool definitionRead = std::exchange(mAutoIdRead, false);
    if (element == nullptr) {
        dropUnused();
        mAutoId = 0;
        applyVisible();
        return;
    }
    std::uint32_t savedAutoId = 0;
    XmlFieldReader(element).read("auto-id", &savedAutoId);
    // The higher counter wins. With 4 in the records' element, 6 in the definition and an id
    // "AUTO_ID_KEY7" among the records, this gives 6, and the final maximum below gives 8.
    if (definitionRead)
        savedAutoId = std::max(savedAutoId, mAutoId);
    XmlFieldReader(element).read("visible", &mListVisible);
    if (TiXmlElement* objectives = element->FirstChildElement("objectives")) {
        for (TiXmlElement* e = objectives->FirstChildElement("objective"); e != nullptr;
             e = e->NextSiblingElement("objective")) {
            const XmlFieldReader fields(e);
            Objective objective;
            fields.read("id", &objective.mId);
            // Checked before any object is looked up or made, so a skipped record leaves no object
            // behind. A record without an id counts as the empty id, and only the first such is
            // kept.
            if (find(objective.mId.c_str()) != mObjectives.end())
                continue; // a repeated id keeps the first
            std::string text, picture, strike;
            fields.read("textObjId", &text);
            fields.read("objectiveSpriteObjId", &picture);
            fields.read("strikeObjId", &strike);
            objective.mText = findSaved<Text>(text.c_str());
            objective.mPicture = findSaved<Sprite>(picture.c_str());
            objective.mStrike = findSaved<Sprite>(strike.c_str());
            fields.read("complete", &objective.mComplete);
            // Its group is not saved: it ranks first, so one added later goes
            // after the restored ones, where the saved game put it unless its
            // group was above theirs (a story's groups fall as it goes on).
            objective.mOrderGroup = std::numeric_limits<std::int32_t>::max();
            fields.read("textId", &objective.mTextKey);
            fields.read("spriteId", &objective.mSpriteName);
            // A scene that is not saved lost its objects with the game left:
            // they are made again from what the record says they show.
            LayeredContainer<GraphicObject>* parent = getParent();
            if (objective.mText == nullptr && parent != nullptr)
                if ((objective.mText = makeText(objective.mId, objective.mTextKey.c_str())) != nullptr)
                    parent->add(objective.mText, kTextLayer);
            if (objective.mPicture == nullptr && parent != nullptr)
                if ((objective.mPicture = makePicture(objective.mId, objective.mSpriteName.c_str())) != nullptr)
                    parent->add(objective.mPicture, kPictureLayer);
            if (objective.mComplete && objective.mText != nullptr) {
                // Applied to found and remade texts alike, since a new text starts without the
                // dimming.
                objective.mText->setAlpha(kCompleteAlpha);
                if (objective.mStrike == nullptr) {
                    addStrike(objective);
                    if (objective.mStrike != nullptr)
                        restruck.emplace_back(objective.mText, objective.mStrike);
                }
            }
            mObjectives.push_back(objective);
        }
    }
    // Needs the finished records, whose ids set the lower limit for the counter.
    mAutoId = std::max(savedAutoId, nextAutoId(mObjectives));
    dropUnused();
    layout();
    // Last, because objects found in the scene carry their own visibility and new strikes have
    // none set; from here on all follow the loaded flag.
    applyVisible();
}

} // namespace qor::pa
