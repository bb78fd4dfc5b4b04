#pragma once

#include "GameCallbackEntry.h"
#include "GUI/Frame.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace qor {
class Sprite;
namespace pa {
class PAItem;
}
} // namespace qor

namespace qor::gui {

// The letters board ("letters-game-object"): letter items of the scene sit
// where numbered rings cross numbered lines, one in the centre (ring 0,
// line 0). The player spells the goal word from the first letter on; each
// next letter carries the word's next character and shares a ring or a line
// with the one before (the centre shares with all), and none is used twice.
// Pressing the last letter again takes it back; any other wrong press starts
// over. The board only sets item states: letters 0 free, 2 in the word,
// 3 taken back; the last letter's ring and line 1; its own item the word's
// length; the notify item one more when the word is complete, after which
// the board's item is disabled. Word slots, when named, show frame 1 per
// letter entered.
class LettersGameObject : public Frame {
public:
    static constexpr const char* kElementName = "letters-game-object";
    static constexpr std::int32_t kFree = 0;
    static constexpr std::int32_t kInWord = 2;
    static constexpr std::int32_t kTakenBack = 3;

    struct Letter {
        std::int32_t line = 0;
        std::int32_t ring = 0;
        char character = '*'; // until a "letter_character_X" tag names it
        std::string name;
        qor::pa::PAItem* item = nullptr;
        GraphicObject* object = nullptr;
    };
    struct NumberedItem {
        std::int32_t number = 0;
        qor::pa::PAItem* item = nullptr;
    };
    struct Config {
        std::string itemsPrefix;
        std::string wordLettersPrefix;
        std::string itemToNotiffyName;
        std::string goalWord;
        std::string firstLetterId;
    };

    LettersGameObject();
    ~LettersGameObject() override;

    // A second load replaces the saved word the first read; given to a
    // started board, the saved word is entered again at once.
    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps, so the save writer's
    // thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    // Finds the letters, rings, lines, word slots and the notify item, and
    // enters the saved word. Runs once; the update, render, a press or a
    // command start it. Data it can't play is logged with the board's id
    // and leaves it inert.
    void start();
    void update(float seconds) override;
    void render(float x, float y) override;
    void render() override { render(0.0f, 0.0f); }
    // The board hears every press over it, as the drag boards do, without
    // waiting for a listener of the data.
    void subscribeInput() override;
    void unsubscribeInput() override;
    void onListenerAdded(TypeId) override {}
    void onListenerRemoved(TypeId) override {}
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;

    // The puzzle step for one pressed letter.
    void pressLetter(Letter* letter);
    // The word emptied, every letter free, rings, lines and notify item 0.
    // The board's item and the slots are left as they are: a press that
    // resets sets them at its end.
    void reset();
    // Finishes the word: the board's item disabled, the notify item one
    // more. Once: a finished board's item is disabled, so a second skip
    // advances nothing.
    void skip();

    bool isInitialized() const { return mInitialized; }
    bool isUsable() const { return !mBroken; }
    const Config& getConfig() const { return gameConfig; }
    const std::vector<std::unique_ptr<Letter>>& getLetters() const { return mLetters; }
    const std::vector<Letter*>& getWord() const { return mWord; }
    const std::vector<std::unique_ptr<NumberedItem>>& getRingItems() const { return mRingItems; }
    const std::vector<std::unique_ptr<NumberedItem>>& getLineItems() const { return mLineItems; }
    // The letter of that item id, or null.
    Letter* findLetter(const std::string& itemId) const;
    // Whether the two letters share a ring or a line, or one is the centre.
    static bool linked(const Letter& a, const Letter& b);

    // "ActionResetLettersGame", "ActionSkipLettersGame": the board of the
    // item named by the parameter.
    static std::span<const GameCallbackEntry> callbacks();

private:
    void refuse(const std::string& why);
    bool build();
    void enterSavedWord();
    using NumberedItems = std::vector<std::unique_ptr<NumberedItem>>;
    static NumberedItems::const_iterator findNumbered(const NumberedItems& list, std::int32_t number);
    // Why a saved word can't be entered on the running board (an id of no
    // letter, a letter twice, more letters than the goal word); empty when
    // it can.
    std::string savedWordFault(const std::vector<std::string>& ids) const;
    void showProgress();
    void showSlots();
    void keepSnapshot();
    qor::pa::PAItem* ownItem() const;

    bool mInitialized = false;
    bool mBroken = false;
    bool mTaken = false; // a definition was taken: a later element is refused whole or taken
    qor::pa::PAItem* gameItem = nullptr;
    qor::pa::PAItem* mNotifyItem = nullptr;
    Config gameConfig;
    std::string mBackgroundId; // the game's invisible frame picture unless the data names one
    std::string mFile; // the definition's file, for the log
    std::vector<std::unique_ptr<Letter>> mLetters;
    std::vector<Letter*> mWord;
    std::vector<std::unique_ptr<NumberedItem>> mRingItems;
    std::vector<std::unique_ptr<NumberedItem>> mLineItems;
    std::vector<Sprite*> mWordSlots;
    std::vector<std::string> mSavedLetters;

    // The word's item ids save writes, kept by the main thread.
    mutable std::mutex mSnapshotMutex;
    std::vector<std::string> mSnapshot;
};

} // namespace qor::gui
