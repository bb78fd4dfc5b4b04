#pragma once

#include "EventReceiver.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor {
class Event;
class Scene;
}

namespace qor::pa {

class GameActionManager;
class GameEventManager;
class ObjectiveListManager;
class PACursorManager;
class PAFrameManager;
class PAHintManager;
class PAInventory;
class PAItem;
class PASavingManager;
class PASceneManager;
class RuleManager;
class StepManager;
class TagRegistry;
class TooltipManager;

// The root of the adventure layer: owns every sub-manager, reads the game
// definition, builds the game scene that catches stray clicks and keys,
// advances the layer once per frame and answers which items lie under a
// point. One instance, made on first use; main thread.
class PAManager : public EventReceiver {
public:
    // The named callback a full save into the profile calls, with no
    // parameter, when the game registers it.
    static constexpr const char* kAllowSaveTemplate = "ActionAllowSaveTemplate";

    static PAManager* instance();
    // The instance when one exists; never creates it.
    static PAManager* peekInstance();
    // The existing instance's scene manager, or null; never creates either.
    static PASceneManager* peekSceneManager();
    static void destroyInstance();

    // Sub-managers, game definition, loading, hints and tooltips.
    void init();
    // The steps of init, in its order, for callers that drive them apart.
    void createSubManagers();
    void loadGameDefinition();
    void startLoading();
    void createLateManagers();

    // The layer-0 scene that catches presses, moves and keys; then the
    // first step.
    void createGameScene();
    void update(float dt);
    // Cleared and refilled on every call: the enabled items under the screen
    // point, nearest scene first, ending at a disabled item that blocks
    // picks whose object is enabled (an overlay an effect shows), which
    // stands for all that lies under it.
    std::vector<PAItem*>& findItemsAt(float x, float y);

    static bool onMousePress(EventReceiver* receiver, const Event* event);
    static bool onMouseMove(EventReceiver* receiver, const Event* event);
    static bool onKeyPress(EventReceiver* receiver, const Event* event);
    void handleDebugKey(const Event* event);

    StepManager* getStepManager() const { return mStepManager.get(); }
    RuleManager* getRuleManager() const { return mRuleManager.get(); }
    PASceneManager* getSceneManager() const { return mSceneManager.get(); }
    TagRegistry* getTagRegistry() const { return mTagRegistry.get(); }
    TooltipManager* getTooltipManager() const { return mTooltipManager.get(); }
    PACursorManager* getCursorManager() const { return mCursorManager.get(); }
    PAInventory* getInventory() const { return mInventory.get(); }
    ObjectiveListManager* getObjectiveLists() const { return mObjectiveLists.get(); }
    PAHintManager* getHintManager() const { return mHintManager.get(); }
    PAFrameManager* getFrameManager() const { return mFrameManager.get(); }
    PASavingManager* getSavingManager() const { return mSavingManager; }
    GameActionManager* getGameActionManager() const { return mGameActionManager.get(); }
    GameEventManager* getGameEventManager() const { return mGameEventManager.get(); }
    Scene* getGameScene() const { return mGameScene; }

    // The saved game: buildSaveGame appends its twelve sections to the
    // root; saveGame and loadGame carry out the pending request (run by the
    // update, which ignores their result). saveGame: true when something
    // was saved (a save into the profile only when the full save, the
    // removal of the journals it replaces and the settings all succeeded).
    // loadGame: true when a saved game was found and applied.
    void buildSaveGame(TiXmlElement* root);
    bool saveGame();
    bool loadGame();
    // The running effects a saved game leaves out: the flights into the
    // inventory (saved as its landings) and the padlocks' effects (their
    // pictures are made at run time; a loaded padlock draws itself).
    std::vector<std::string> runsNotSaved() const;

    // A save or load of the named file in the debug folder (empty: the
    // current profile), made in the next update.
    void requestSave(const std::string& fileName);
    void requestLoad(const std::string& fileName);
    // The game actions' requests: the profile or the memory slot.
    void requestGameSave(bool saveTemplate, bool toMemory);
    void requestGameLoad(bool fromMemory);
    bool isSaveRequested() const { return mSaveRequested; }
    bool isLoadRequested() const { return mLoadRequested; }
    const std::string& getSaveFileName() const { return mSaveFileName; }
    const std::string& getLoadFileName() const { return mLoadFileName; }
    // Any request the next update has still to act on.
    bool hasPendingRequests() const;

    // The mini-games' skip wait in seconds, and what hard mode adds to it
    // (options "MGSkipTime" and "MGHardModeExtraSkipTime", read with the
    // game definition).
    float getMGSkipTime() const { return mMGSkipTime; }
    float getMGHardModeExtraSkipTime() const { return mMGHardModeExtraSkipTime; }

    // Whether item changes are journaled for saving at all.
    void setSaveStateEnabled(bool enabled) { mSaveStateEnabled = enabled; }
    bool isSaveStateEnabled() const { return mSaveStateEnabled; }
    bool isExtendedEdition() const { return mExtendedEdition; }
    // The running edition, passed on to the managers that filter by it.
    void setExtendedEdition(bool extended);
    // The in-memory saved game of the running edition, or null.
    const TiXmlElement* getMemorySave() const;
    // Told after a saved game was applied (the application's game-loaded).
    using GameLoadedHandler = void (*)();
    void setGameLoadedHandler(GameLoadedHandler handler) { mGameLoadedHandler = handler; }

    // Debug keys act only while the application allows debug commands.
    void setDebugCommandsEnabled(bool enabled) { mDebugCommandsEnabled = enabled; }
    void setShowDebugIds(bool shown);
    bool isShowingDebugIds() const { return mShowDebugIds; }

private:
    PAManager() = default;
    ~PAManager() override;
    PAManager(const PAManager&) = delete;
    PAManager& operator=(const PAManager&) = delete;

    bool saveToProfile(std::unique_ptr<TiXmlElement> root);
    bool saveToFile(std::unique_ptr<TiXmlElement> root);
    void applySavedGame(TiXmlElement* source, TiXmlElement* journal, const std::vector<TiXmlElement*>& journals);
    void clearChangeRecords();

    std::unique_ptr<StepManager> mStepManager;
    std::unique_ptr<RuleManager> mRuleManager;
    std::unique_ptr<PASceneManager> mSceneManager;
    std::unique_ptr<TagRegistry> mTagRegistry;
    std::unique_ptr<TooltipManager> mTooltipManager;
    std::unique_ptr<PACursorManager> mCursorManager;
    std::unique_ptr<PAInventory> mInventory;
    std::unique_ptr<ObjectiveListManager> mObjectiveLists;
    std::unique_ptr<PAHintManager> mHintManager;
    std::unique_ptr<PAFrameManager> mFrameManager;
    PASavingManager* mSavingManager = nullptr; // the single instance, deleted here
    std::unique_ptr<GameActionManager> mGameActionManager;
    std::unique_ptr<GameEventManager> mGameEventManager;
    std::vector<PAItem*> mItemsAtPoint;
    std::unique_ptr<TiXmlElement> mMemorySave;
    std::unique_ptr<TiXmlElement> mMemorySaveExtended;
    Scene* mGameScene = nullptr; // owned by the engine scene manager
    GameLoadedHandler mGameLoadedHandler = nullptr;
    bool mDebugCommandsEnabled = false;
    bool mSaveRequested = false;
    bool mLoadRequested = false;
    bool mMemorySlot = false;
    bool mSaveTemplate = false;
    // A load's fold after a journal failed its read: the journals it folds go
    // aside, not away.
    bool mSetAsideJournals = false;
    bool mSaveStateEnabled = false;
    std::string mLoadFileName;
    std::string mSaveFileName;
    bool mShowDebugIds = false;
    bool mExtendedEdition = false;
    float mMGSkipTime = 0.0f;
    float mMGHardModeExtraSkipTime = 0.0f;
};

} // namespace qor::pa
