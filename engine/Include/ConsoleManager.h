#pragma once

#include "EventReceiver.h"
#include "GUI/InputBox.h"

#include <list>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qor {

class Event;
class GraphicObject;
class Sprite;
class Text;

namespace pa {
class PAItem;
class PAScene;
} // namespace pa

// The drop-down debug console: the newest log lines and command output over
// a one-line command input, sliding in from the top of the screen. Typed
// lines run as commands; it keeps a history, completes words with Tab,
// scrolls back, and offers a picking mode that lists the objects under a
// click and drags one of them.
//
// Lines may arrive from any thread (through the log appender); everything
// else runs on the main thread. The line list and the view that depends on
// it are guarded by the console's own mutex.
class ConsoleManager : public EventReceiver {
public:
    using Words = std::vector<std::string>;
    using Command = bool (ConsoleManager::*)(const Words& arguments);
    // A command with what "help" prints for it.
    struct CommandEntry {
        Command run;
        const char* usage;   // the words it takes, "" for none
        const char* summary; // what it does
    };
    using ItemSetter = bool (ConsoleManager::*)(pa::PAItem* item, const Words& values);
    using SceneSetter = bool (ConsoleManager::*)(pa::PAScene* scene, const Words& values);
    using Completion = void (ConsoleManager::*)(const std::string& partial, Words& candidates);
    // Where "showfps" and "showdebuginfo" write; the application manager sets
    // them when it creates the console.
    using FlagSetter = void (*)(bool value);

    static constexpr int HISTORY_LIMIT = 50;
    static constexpr float SLIDE_SPEED = 2000.0f; // logical units per second
    static constexpr std::uint32_t INPUT_CHAR_LIMIT = 100;
    // The typed text's place inside the input bar, clear of its top edge.
    static constexpr Vector2 INPUT_TEXT_MARGIN{4.0f, 2.0f};

    // Made on first use (tables only, no graphics).
    static ConsoleManager* instance();
    // The console when one exists; never creates one (any thread).
    static ConsoleManager* peekInstance();
    // Detaches the log appender first, so no thread reaches a console that
    // is going.
    static void destroyInstance();

    bool init(int keptLineLimit, int visibleLineCount, const char* fontId, float transparency,
              const char* backgroundTextureId, const char* inputBackgroundSprite);
    bool isInitialized() const { return mInitialized; }

    // Any thread.
    void print(const char* text);
    void update(float seconds);
    void render();

    void setOpen(bool open);
    bool isOpen() const { return mOpen; }
    bool isMoving() const { return mMoving; }
    void scrollView(int delta);
    void moveInHistory(int steps);
    void completeInput();
    // Inserts text at the input's cursor; never runs it.
    void pasteText(const char* text);
    void executeCommand(const char* line);

    static bool onTextEntered(EventReceiver* receiver, const Event* event);
    static bool onPickPress(EventReceiver* receiver, const Event* event);
    static bool onPickRelease(EventReceiver* receiver, const Event* event);
    static bool onPickMove(EventReceiver* receiver, const Event* event);
    void startPicking();
    void stopPicking();
    bool isPicking() const { return mPicking; }

    void setFlagSetters(FlagSetter showFps, FlagSetter showDebugInfo);

    // For tests and the debug listeners.
    std::vector<std::string> getLines() const;
    // The lines the panel shows now, oldest at the top.
    std::vector<std::string> getShownLines();
    const std::vector<std::string>& getHistory() const { return mHistory; }
    int getHistoryCursor() const { return mHistoryCursor; }
    int getViewEnd() const;
    // The panel's line texts, top first (those past the shown count hold
    // stale text).
    const std::vector<Text*>& getLineTexts() const { return mLineTexts; }
    gui::InputBox& getInputBox() { return mInput; }
    Vector2 getOffset() const { return mOffset; }
    float getPanelHeight() const;
    Sprite* getBackground() const { return mBackground; }
    bool getForceAlphaPicking() const { return mForceAlphaPicking; }
    GraphicObject* getSelectedObject() const { return mSelectedObject; }

    // A name "load" and "save" accept: one plain file name (no folders,
    // "..", control characters) that fits the per-user folder.
    static bool isAcceptedSaveName(const std::string& name);

    ~ConsoleManager() override;

private:
    ConsoleManager();
    ConsoleManager(const ConsoleManager&) = delete;
    ConsoleManager& operator=(const ConsoleManager&) = delete;

    void fillTables();
    void refresh(); // under mLinesMutex
    void printf(const std::string& text) { print(text.c_str()); }

    // Commands.
    bool cmdHelp(const Words&);
    bool cmdClear(const Words&);
    bool cmdPAItemInfo(const Words&);
    bool cmdEffectsInfo(const Words&);
    bool cmdPATagInfo(const Words&);
    bool cmdPAItemTags(const Words&);
    bool cmdSetPAItem(const Words&);
    bool cmdSetPATag(const Words&);
    bool cmdSetPAScene(const Words&);
    bool cmdListPAScenes(const Words&);
    bool cmdListPAItems(const Words&);
    bool cmdListPAHints(const Words&);
    bool cmdShowFps(const Words&);
    bool cmdCallback(const Words&);
    bool cmdLoad(const Words&);
    bool cmdSave(const Words&);
    bool cmdSetUpdateMultiplier(const Words&);
    bool cmdPickObject(const Words&);
    bool cmdSetConsoleAlpha(const Words&);
    bool cmdShowDebugInfo(const Words&);
    bool cmdSetParticleRenderEnabled(const Words&);
    bool requestLoadOrSave(const Words& arguments, bool save);

    // Item properties.
    bool itemAlpha(pa::PAItem*, const Words&);
    bool itemBlockPick(pa::PAItem*, const Words&);
    bool itemCursor(pa::PAItem*, const Words&);
    bool itemEmit(pa::PAItem*, const Words&);
    bool itemEnabled(pa::PAItem*, const Words&);
    bool itemFilter(pa::PAItem*, const Words&);
    bool itemFrame(pa::PAItem*, const Words&);
    bool itemLayer(pa::PAItem*, const Words&);
    bool itemLocation(pa::PAItem*, const Words&);
    bool itemLocked(pa::PAItem*, const Words&);
    bool itemPosition(pa::PAItem*, const Words&);
    bool itemRotation(pa::PAItem*, const Words&);
    bool itemState(pa::PAItem*, const Words&);
    bool itemVisible(pa::PAItem*, const Words&);
    // The item's graphic object, or null after printing the message.
    GraphicObject* needGraphic(pa::PAItem* item);

    // Scene properties.
    bool sceneEnabled(pa::PAScene*, const Words&);
    bool sceneModal(pa::PAScene*, const Words&);
    bool sceneVisible(pa::PAScene*, const Words&);
    bool sceneVisnabled(pa::PAScene*, const Words&);

    // Completions.
    void completeItems(const std::string&, Words&);
    void completeTags(const std::string&, Words&);
    void completeItemProperties(const std::string&, Words&);
    void completeScenes(const std::string&, Words&);
    void completeSceneProperties(const std::string&, Words&);
    void completeHintWords(const std::string&, Words&);
    void completeCallbacks(const std::string&, Words&);

    void printItemLine(pa::PAItem* item, const char* prefix);
    void printOptions(const char* heading, bool items);

    bool mInitialized = false;
    int mVisibleLineCount = 25;
    int mKeptLineLimit = 100;
    int mViewEnd = -1;       // under mLinesMutex
    int mShownCount = 0;     // under mLinesMutex
    bool mViewChanged = false; // under mLinesMutex
    bool mOpen = false;
    bool mMoving = false;
    Vector2 mOffset;
    int mHistoryLimit = HISTORY_LIMIT;
    int mHistoryCursor = 0;
    bool mPicking = false;
    GraphicObject* mSelectedObject = nullptr;
    std::list<GraphicObject*> mPickedObjects;
    bool mDragged = false;
    Vector2 mLastPointer;
    bool mForceAlphaPicking = false;
    mutable std::mutex mLinesMutex;
    std::vector<std::string> mLines; // under mLinesMutex
    std::vector<std::string> mHistory;
    std::vector<Text*> mLineTexts; // owned
    gui::InputBox mInput;
    Sprite* mBackground = nullptr; // owned
    std::map<std::string, CommandEntry> mCommands;
    std::map<std::string, ItemSetter> mItemProperties;
    std::map<std::string, SceneSetter> mSceneProperties;
    std::map<std::pair<std::string, int>, Completion> mCompletions;
    FlagSetter mShowFpsSetter = nullptr;
    FlagSetter mShowDebugInfoSetter = nullptr;
    bool mAppenderAttached = false;
};

} // namespace qor
