/*
 * Runs a puzzle in which the player spells a goal word by pressing letters that lie on rings and
 * lines. The board starts once, at the first enabled update, visible render, left press or
 * command: build looks up the items, and a saved word is then entered again. From there mWord, the
 * letters pressed so far in order, is the state that the lights, the word slots and the board
 * item's state are drawn from. A finished word disables the board's item and raises the notify
 * item's state. Saving reads a copy of the word's ids kept under a lock.
 */
#include "LettersGameObject.h"

#include "BoardSupport.h"
#include "DragBoardInput.h"

#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "PAItem.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "LettersGameObject";

using BoardSupport::appendText;
using BoardSupport::findItem;
using BoardSupport::markForSaving;
using BoardSupport::namedItem;
using BoardSupport::setStateOnChange;
using BoardSupport::trailingNumber;

// A ring or line number the board can hold.
bool withinBoard(std::int32_t number)
{
    return number >= 0 && number <= BoardSupport::kMaxCount;
}

// The character is what follows the last underscore of a tag holding this text: letter_character_A
// names A.
constexpr const char* kCharacterTag = "letter_character_";

} // namespace

LettersGameObject::LettersGameObject() : mBackgroundId(BoardSupport::kInvisibleFrame)
{
    BoardSupport::startFrame(this);
}

LettersGameObject::~LettersGameObject() = default;

void LettersGameObject::refuse(const std::string& why)
{
    BoardSupport::refuse(&mBroken, kComponent, "letters", getId(), mFile, why);
}

// Judges everything before the first change, so a load turned away by takesWhole leaves the board
// and its word as they were. A board not yet started just stores the saved word; start enters it
// later, when the letters are known.
void LettersGameObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    using Need = XmlFieldReader::Need;
    using Result = XmlFieldReader::Result;
    const XmlFieldReader fields(element);
    BoardSupport::Bounds bounds(fields);
    // A board that runs takes a saved word of its own goal only, made of
    // its letters: its word slots were found for that word's letters.
    const bool running = mInitialized && !mBroken;
    if (running)
        bounds.keepsText("goal-word", gameConfig.goalWord);
    // Read whole into copies before any of it is taken.
    Config config = gameConfig;
    bool complete = true;
    const auto required = [&](const char* name, std::string* value) {
        // An element that is present but empty counts as missing. The read comes first in the
        // condition, so it runs whatever the earlier ones gave.
        complete = fields.read(name, value, Need::Required) == Result::Read && !value->empty() && complete;
    };
    required("items-prefix", &config.itemsPrefix);
    std::string background;
    fields.read("background-id", &background);
    required("item-to-notiffy", &config.itemToNotiffyName);
    required("goal-word", &config.goalWord);
    required("first-letter-id", &config.firstLetterId);
    // The word slots are optional: with an empty prefix build looks for none.
    fields.read("word-letters-prefix", &config.wordLettersPrefix);
    // A load replaces the word an earlier one read.
    std::vector<std::string> savedLetters;
    if (TiXmlElement* saved = element->FirstChildElement("saved-letters"))
        for (TiXmlElement* letter = saved->FirstChildElement("saved-letter"); letter != nullptr;
             letter = letter->NextSiblingElement("saved-letter"))
            savedLetters.emplace_back(letter->GetText() != nullptr ? letter->GetText() : "");
    // The picture it draws, its own or the frame's, must be one the game
    // defines.
    std::string framePicture;
    fields.read("background-sprite", &framePicture);
    for (const auto& [name, picture] :
         {std::pair{"background-id", &background}, std::pair{"background-sprite", &framePicture}})
        if (!picture->empty() && !BoardSupport::hasSprite(*picture))
            bounds.fault("no background sprite \"" + *picture + "\" (" + name + ")");
    if (!complete)
        bounds.fault("its definition lacks items-prefix, item-to-notiffy, goal-word or first-letter-id");
    // Just a running board can be judged here, because mLetters is empty until build has run. An
    // empty answer means the word is acceptable.
    if (running && bounds.good())
        bounds.fault(savedWordFault(savedLetters));
    if (!BoardSupport::takesWhole(bounds, mTaken && !mBroken, kComponent, "letters board", getId(),
                                  fields.getFile()))
        return;
    Frame::load(element);
    mFile = fields.getFile();
    mTaken = true;
    gameConfig = std::move(config);
    // Without a background-id the earlier name stays, which at first is the invisible frame.
    if (!background.empty()) {
        mBackgroundId = background;
        setBackgroundSprite(mBackgroundId.c_str());
    }
    mSavedLetters = std::move(savedLetters);
    // Asked after both the frame's load and the id above had their chance to set a picture, so
    // either one is enough.
    if (getBackgroundSprite() == nullptr)
        refuse("no background sprite \"" + mBackgroundId + "\" (background-id)");
    if (!bounds.good())
        refuse(bounds.why());

    // A saved game given to a board that already runs: its word is entered
    // again from what was read.
    if (mInitialized && !mBroken) {
        // The order matters: the lights, the slots and the item's state are worked out from the
        // word just entered.
        enterSavedWord();
        showProgress();
    }
    keepSnapshot();
}

// Tells why a running board cannot take these ids, or gives an empty string. It checks length,
// known ids and repeats, but not whether the letters spell the goal word. It is stricter than
// enterSavedWord, which passes over bad ids and keeps the rest.
std::string LettersGameObject::savedWordFault(const std::vector<std::string>& ids) const
{
    if (ids.size() > gameConfig.goalWord.size())
        return "a saved word longer than the goal word, element: saved-letters, letters: " +
               std::to_string(ids.size()) + ", goal-word: " + gameConfig.goalWord;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (findLetter(ids[i]) == nullptr)
            return "no letter has its id, element: saved-letter, id: \"" + ids[i] + "\"";
        // Searches the ids ahead of this one, so of two equal ids the second is the one reported.
        const auto before = ids.begin() + static_cast<std::ptrdiff_t>(i);
        if (std::find(ids.begin(), before, ids[i]) != before)
            return "the word holds it already, element: saved-letter, id: \"" + ids[i] + "\"";
    }
    return {};
}

void LettersGameObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    Frame::save(element);
    element->SetValue(kElementName);
    appendText(element, "items-prefix", gameConfig.itemsPrefix);
    appendText(element, "background-id", mBackgroundId);
    appendText(element, "goal-word", gameConfig.goalWord);
    appendText(element, "item-to-notiffy", gameConfig.itemToNotiffyName);
    appendText(element, "first-letter-id", gameConfig.firstLetterId);
    appendText(element, "word-letters-prefix", gameConfig.wordLettersPrefix);
    TiXmlElement letters("saved-letters");
    {
        // The main thread may replace the list in keepSnapshot, so the lock is held for the whole
        // walk over it.
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        for (const std::string& id : mSnapshot)
            appendText(&letters, "saved-letter", id);
    }
    element->InsertEndChild(letters);
}

// Main thread: the word changed, so the next save pass writes the board.
// Before the board starts, the saved word is what it holds.
void LettersGameObject::keepSnapshot()
{
    // The new list is built before the lock is taken, which keeps the time a save may have to wait
    // short.
    std::vector<std::string> now;
    if (mInitialized)
        for (const Letter* letter : mWord)
            now.push_back(letter->item->getIdString());
    else
        now = mSavedLetters;
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        // An unchanged word ends here without markChanged, so a wrong first press on an empty word
        // does not have the board written again.
        if (now == mSnapshot)
            return;
        mSnapshot = std::move(now);
    }
    markChanged();
}

qor::pa::PAItem* LettersGameObject::ownItem() const
{
    return qor::pa::PAItem::fromObject(this);
}

// The pointer belongs to mLetters and is good until that list is cleared. Each letter has its own
// allocation, so growing the list does not move it, and mWord can hold such pointers.
LettersGameObject::Letter* LettersGameObject::findLetter(const std::string& itemId) const
{
    for (const auto& letter : mLetters)
        if (letter->item->getIdString() == itemId)
            return letter.get();
    return nullptr;
}

bool LettersGameObject::linked(const Letter& a, const Letter& b)
{
    const auto centre = [](const Letter& l) { return l.ring == 0 && l.line == 0; };
    return a.ring == b.ring || a.line == b.line || centre(a) || centre(b);
}

void LettersGameObject::start()
{
    if (mInitialized || mBroken)
        return;
    // Set before build and left set when it fails, so the lookup is tried once and its error is
    // not logged again at each update or render.
    mInitialized = true;
    if (!build()) {
        // A failed build may have filled some lists already; they are emptied so that no half of a
        // board remains.
        mLetters.clear();
        mRingItems.clear();
        mLineItems.clear();
        mWordSlots.clear();
        mWord.clear();
        gameItem = mNotifyItem = nullptr;
        return;
    }
    enterSavedWord();
    showProgress();
    keepSnapshot();
}

// Looks everything up that play needs; false (logged, the board inert) when
// something is missing.
bool LettersGameObject::build()
{
    mLetters.clear();
    mRingItems.clear();
    mLineItems.clear();
    mWordSlots.clear();
    mWord.clear();
    gameItem = ownItem();
    if (gameItem == nullptr) {
        refuse("the board is no adventure item's object");
        return false;
    }
    std::string missing;
    mNotifyItem = namedItem("notify item", "item-to-notiffy", gameConfig.itemToNotiffyName, false, &missing);
    if (mNotifyItem == nullptr) {
        refuse(missing);
        return false;
    }

    const std::string letterPattern = gameConfig.itemsPrefix + "_letter_";
    const std::string linePattern = gameConfig.itemsPrefix + "_line_";
    const std::string ringPattern = gameConfig.itemsPrefix + "_ring_";
    for (qor::pa::PAItem* item : BoardSupport::allItems()) {
        const std::string& id = item->getIdString();
        if (const std::size_t at = id.find(letterPattern); at != std::string::npos) {
            GraphicObject* object = item->getGraphicObject();
            const std::string rest = id.substr(at + letterPattern.size());
            auto letter = std::make_unique<Letter>();
            if (object == nullptr || !BoardSupport::numberPair(rest, &letter->ring, &letter->line) ||
                !withinBoard(letter->ring) || !withinBoard(letter->line)) {
                refuse("the letter item \"" + id + "\" needs a graphic object and an id ending in \"" + letterPattern +
                       "RING_LINE\", each from 0 to " + std::to_string(BoardSupport::kMaxCount));
                return false;
            }
            if (!object->isVisible())
                item->setVisible(true);
            letter->item = item;
            letter->object = object;
            letter->name = "letter_" + rest;
            markForSaving(item);
            bool named = false;
            for (const std::string& name : BoardSupport::tagsOf(item))
                if (name.find(kCharacterTag) != std::string::npos) {
                    // The first tag that matches decides, even if it ends in the underscore and so
                    // names nothing. One character is taken: a tag ending in _AB gives A.
                    const std::size_t last = name.rfind('_');
                    named = last + 1 < name.size();
                    if (named)
                        letter->character = name[last + 1];
                    break;
                }
            // Played all the same: such a letter only ever starts the word
            // over, so the data's slip is told.
            if (!named) {
                QOR_LOG_COMPONENT(kComponent);
                QOR_LOG_ERROR("A letter item has no \"" << kCharacterTag << "X\" tag naming its character, board: "
                                                         << getId() << ", item: " << id << ", file: " << mFile);
            }
            mLetters.push_back(std::move(letter));
        } else if (id.find(linePattern) != std::string::npos || id.find(ringPattern) != std::string::npos) {
            // Items are sorted by line first: an id holding both patterns goes to the lines. The
            // number at its end ties it to the letters' line or ring.
            auto numbered = std::make_unique<NumberedItem>();
            numbered->item = item;
            if (!trailingNumber(id, &numbered->number) || !withinBoard(numbered->number)) {
                refuse("the ring or line item \"" + id + "\" needs an id ending in \"_N\", N from 0 to " +
                       std::to_string(BoardSupport::kMaxCount));
                return false;
            }
            (id.find(linePattern) != std::string::npos ? mLineItems : mRingItems).push_back(std::move(numbered));
        }
    }
    // An empty word accepts no other letter than this one, so without it the puzzle could never
    // begin.
    if (findLetter(gameConfig.firstLetterId) == nullptr) {
        refuse("no letter item \"" + gameConfig.firstLetterId + "\" (first-letter-id) among \"" + letterPattern +
               "RING_LINE\"");
        return false;
    }
    if (!gameConfig.wordLettersPrefix.empty()) {
        SceneManager* scenes = SceneManager::instance();
        // Slots are numbered from 1 while mWordSlots counts from 0: a goal word of three letters
        // needs the prefix followed by 1, 2 and 3, stored at 0, 1 and 2.
        for (std::size_t k = 1; k <= gameConfig.goalWord.size(); ++k) {
            const std::string slotId = gameConfig.wordLettersPrefix + std::to_string(k);
            // An object of the right name that is not a Sprite gives null too and is refused like
            // a missing one, since showSlots needs frames to set.
            auto* slot = dynamic_cast<Sprite*>(scenes != nullptr ? scenes->findObjectRecursive(slotId.c_str())
                                                                 : nullptr);
            if (slot == nullptr) {
                refuse("no word slot sprite \"" + slotId + "\" (word-letters-prefix)");
                return false;
            }
            mWordSlots.push_back(slot);
        }
    }
    return true;
}

// The saved word's letters, in order: an id no letter has or one given
// twice is passed over (logged), and a word never grows past the goal word,
// whose character at the word's length names the next letter wanted.
void LettersGameObject::enterSavedWord()
{
    mWord.clear();
    for (const std::string& id : mSavedLetters) {
        Letter* letter = findLetter(id);
        const bool again = letter != nullptr && std::find(mWord.begin(), mWord.end(), letter) != mWord.end();
        if (letter == nullptr || again) {
            QOR_LOG_COMPONENT(kComponent);
            const char* why = again ? "the word holds it already" : "no letter has its id";
            QOR_LOG_ERROR("A saved letter is passed over: " << why << ", board: " << getId()
                                                            << ", element: saved-letter, id: \"" << id
                                                            << "\", file: " << mFile);
            continue;
        }
        // The length is checked after the id, so entries passed over do not count. Six good ids
        // for a goal word of four letters keep the first four.
        if (mWord.size() >= gameConfig.goalWord.size()) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR("A saved word longer than the goal word is cut to its length, board: "
                          << getId() << ", element: saved-letters, goal-word: " << gameConfig.goalWord
                          << ", file: " << mFile);
            break;
        }
        mWord.push_back(letter);
    }
    // The word's letters are taken; the rest that the word held before are
    // free again.
    for (const auto& letter : mLetters) {
        const bool inWord = std::find(mWord.begin(), mWord.end(), letter.get()) != mWord.end();
        if (inWord) {
            if (letter->item->isEnabled())
                letter->item->setEnabled(false);
            setStateOnChange(letter->item, kInWord);
        } else if (!letter->item->isEnabled() && letter->item->getState() == kInWord) {
            // Freed only if it is both disabled and marked as in the word; a letter that the game
            // disabled for another reason keeps its state.
            letter->item->setEnabled(true);
            letter->item->setState(kFree);
        }
    }
    // From here on mWord is the record. Old ids left behind would be entered again by a later
    // call.
    mSavedLetters.clear();
}

void LettersGameObject::update(float seconds)
{
    Frame::update(seconds);
    if (isEnabled() && !mInitialized)
        start();
}

void LettersGameObject::render(float x, float y)
{
    Frame::render(x, y);
    // A visible board starts even while disabled, so its saved word and lights are shown before it
    // can be played.
    if (isVisible() && !mInitialized)
        start();
}

void LettersGameObject::subscribeInput()
{
    DragBoardInput::subscribe(*this);
}

void LettersGameObject::unsubscribeInput()
{
    DragBoardInput::unsubscribe(*this);
}

// The answer is the frame's own, whether or not a letter was hit, except that a disabled board
// answers false.
bool LettersGameObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (event == nullptr)
        return false;
    const bool taken = Frame::onMouseButtonPress(event);
    if (!isEnabled())
        return false;
    if (event->mButton != 0)
        return taken;
    // A press may come before the first update or render; without this there would be no letters
    // to test.
    start();
    if (mBroken)
        return taken;
    // Disabled letters are tried as well, because the word's last letter is disabled and a press
    // on it takes it back. The first letter hit is the one pressed, even if others overlap it.
    for (const auto& letter : mLetters)
        if (letter->object->hitTest(event->mPosition.x, event->mPosition.y)) {
            pressLetter(letter.get());
            break;
        }
    return taken;
}

// A press starts the word, takes back its last letter, adds the next one or, when wrong, clears
// the word. All these cases then meet in the same ending, which shows whatever mWord has become.
void LettersGameObject::pressLetter(Letter* letter)
{
    start();
    if (mBroken || letter == nullptr)
        return;
    // Every press darkens every ring and line first and lights those of the
    // last letter at its end: the data hears 0, then 1.
    for (const auto& numbered : mLineItems)
        numbered->item->setState(0);
    for (const auto& numbered : mRingItems)
        numbered->item->setState(0);
    if (mWord.empty()) {
        // The start is decided by the item's id and not by its character, so another letter with
        // the same character does not begin the word.
        if (letter->item->getIdString() == gameConfig.firstLetterId) {
            letter->item->setEnabled(false);
            letter->item->setState(kInWord);
            mWord.push_back(letter);
        } else {
            mNotifyItem->setState(0);
        }
    } else if (letter == mWord.back()) {
        // The letter gets a state of its own here, so the game's data can tell a letter taken back
        // from one freed by a reset, which gets kFree.
        letter->item->setState(kTakenBack);
        letter->item->setEnabled(true);
        mWord.pop_back();
    } else {
        // A word as long as the goal has no next character: any other letter
        // is a wrong one.
        const std::size_t next = mWord.size();
        // With the goal word SUN and S entered, next is 1: the letter must be a U, not yet used,
        // and linked to that S. A goal word with a repeated character needs a separate item for
        // each occurrence.
        const bool fits = next < gameConfig.goalWord.size() && letter->character == gameConfig.goalWord[next] &&
                          std::find(mWord.begin(), mWord.end(), letter) == mWord.end() &&
                          linked(*letter, *mWord.back());
        if (!fits) {
            // The wrong letter is not entered as a new beginning; the word is empty afterwards and
            // the first letter must be pressed again.
            reset();
        } else {
            letter->item->setEnabled(false);
            letter->item->setState(kInWord);
            mWord.push_back(letter);
            if (mWord.size() == gameConfig.goalWord.size())
                skip();
        }
    }
    if (const Letter* last = mWord.empty() ? nullptr : mWord.back()) {
        // The centre lies on every line, so all lines are lit and no ring is.
        if (last->ring == 0 && last->line == 0) {
            for (const auto& numbered : mLineItems)
                numbered->item->setState(1);
        } else {
            // A line or ring without an item of its number is passed over: the letter still
            // counts, there is just nothing to light.
            if (const auto line = findNumbered(mLineItems, last->line); line != mLineItems.end())
                (*line)->item->setState(1);
            if (const auto ring = findNumbered(mRingItems, last->ring); ring != mRingItems.end())
                (*ring)->item->setState(1);
        }
    }
    // Read after all cases are done, so the item tells the final length: 2 after a second letter,
    // 0 after a wrong one.
    gameItem->setState(static_cast<std::int32_t>(mWord.size()));
    showSlots();
    keepSnapshot();
}

// The last letter's ring and line lit (every line for the centre) and the
// rest dark, the board's item at the word's length, a slot shown per
// letter. Only what differs is set, so a restore fires no needless events.
void LettersGameObject::showProgress()
{
    const Letter* last = mWord.empty() ? nullptr : mWord.back();
    const bool centre = last != nullptr && last->ring == 0 && last->line == 0;
    // An end iterator as lit matches no item, so without a last letter, or when no item has its
    // number, the whole list goes dark.
    const auto light = [](const NumberedItems& list, bool all, const NumberedItems::const_iterator lit) {
        for (auto it = list.begin(); it != list.end(); ++it)
            setStateOnChange((*it)->item, all || it == lit ? 1 : 0);
    };
    light(mLineItems, centre, last != nullptr && !centre ? findNumbered(mLineItems, last->line) : mLineItems.end());
    light(mRingItems, false, last != nullptr && !centre ? findNumbered(mRingItems, last->ring) : mRingItems.end());
    setStateOnChange(gameItem, static_cast<std::int32_t>(mWord.size()));
    showSlots();
}

// The first item of the number is lit, as a player sees one.
LettersGameObject::NumberedItems::const_iterator LettersGameObject::findNumbered(const NumberedItems& list,
                                                                                 std::int32_t number)
{
    return std::find_if(list.begin(), list.end(),
                        [number](const auto& numbered) { return numbered->number == number; });
}

// The first slots, as many as the word has letters, show frame 1 and the rest frame 0: two letters
// in four slots give 1, 1, 0, 0. Without slots nothing happens.
void LettersGameObject::showSlots()
{
    for (std::size_t k = 0; k < mWordSlots.size(); ++k)
        mWordSlots[k]->setFrame(k < mWord.size() ? 1 : 0);
}

// Frees all letters, not just those of the word, and sets the states without asking whether they
// differ. The board's item is not enabled again here, so a board ended by skip does not come back
// through this call.
void LettersGameObject::reset()
{
    start();
    if (mBroken)
        return;
    mWord.clear();
    for (const auto& letter : mLetters) {
        letter->item->setState(kFree);
        letter->item->setEnabled(true);
    }
    for (const auto& numbered : mRingItems)
        numbered->item->setState(0);
    for (const auto& numbered : mLineItems)
        numbered->item->setState(0);
    mNotifyItem->setState(0);
    // The board's item and the slots follow at the end of a press; a reset
    // by the command leaves them as they are.
    keepSnapshot();
}

// Ends the puzzle, for a finished word as well as for the command. The word is left as it stands,
// so there is nothing new for keepSnapshot. A disabled board item stops a second call, so the
// notify item's state is raised once, for instance from 0 to 1.
void LettersGameObject::skip()
{
    start();
    if (mBroken || !gameItem->isEnabled())
        return;
    gameItem->setEnabled(false);
    mNotifyItem->setState(mNotifyItem->getState() + 1);
}

namespace {

// The parameter names the board's item. Both commands do nothing when no board comes back.
LettersGameObject* boardOf(const char* owner, const char* parameter)
{
    return BoardSupport::requireBoardNamedBy<LettersGameObject>(owner, parameter, "a letters board's item");
}

void actionReset(const char* parameter)
{
    if (LettersGameObject* board = boardOf("ActionResetLettersGame", parameter))
        board->reset();
}

void actionSkip(const char* parameter)
{
    if (LettersGameObject* board = boardOf("ActionSkipLettersGame", parameter))
        board->skip();
}

} // namespace

std::span<const GameCallbackEntry> LettersGameObject::callbacks()
{
    // Static because the returned span just points at the table, which must outlive the call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionResetLettersGame", &actionReset},
        {"ActionSkipLettersGame", &actionSkip},
    };
    return kAll;
}

} // namespace qor::gui
