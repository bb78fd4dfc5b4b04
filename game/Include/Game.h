#pragma once

#include "Application.h"
#include "EventReceiver.h"
#include "Platform.h"
#include "RunHolds.h"

#include <cstdint>
#include <set>
#include <string>

namespace qor {
class Event;
namespace pa {
class PAScene;
}
} // namespace qor

// The game application the engine's application manager drives: start-up
// loading and registration, the per-frame update by game state, focus loss,
// the close request and Escape. Exactly one exists, made by instance() and
// deleted by the entry point. The game's data flips its four switches
// through named callbacks and answers the items it sets (the in-game menu,
// the exit box). The sample's own menu flow is MenuFlow's, advanced by the
// update while the game runs.
class Game : public qor::EventReceiver, public qor::Application {
public:
    enum State { STATE_NONE = 0, STATE_RUNNING = 1, STATE_QUITTING = 2 };

    static Game* instance();
    ~Game() override;

    virtual void setGameState(std::int32_t state) { mGameState = state; }
    virtual std::int32_t getGameState() const { return mGameState; }

    // Losing the window focus pauses the game.
    void setCanLoseFocus(bool canLoseFocus) { mCanLoseFocus = canLoseFocus; }
    bool canLoseFocus() const { return mCanLoseFocus; }
    // Escape and the window's close request are both ignored. Asked for by
    // an effect's node, the ignoring lasts only while that effect's run
    // does, so an effect stopped halfway can't leave Escape dead; clearing
    // it clears every such hold too.
    void setIgnoreEscapeRequest(bool ignore);
    bool isIgnoreEscapeRequest();
    // Escape alone is ignored (the data clears it once Escape may open the
    // in-game menu).
    void setIgnoreEscape(bool ignore) { mIgnoreEscape = ignore; }
    bool isIgnoreEscape() const { return mIgnoreEscape; }
    // Quitting makes a full save first.
    void setSaveBeforeQuitting(bool save) { mSaveBeforeQuitting = save; }
    bool isSaveBeforeQuitting() const { return mSaveBeforeQuitting; }

    int besideWindowJobs() const override { return 2; }
    void runBesideWindow(int job) override;
    bool init() override;
    bool update(float dt) override;
    void render() override {}
    void onFocusLost() override;
    void onFocusGained() override;
    bool onCloseRequest() override;
    // Quits as the data's exit does, without asking: the quit save when the
    // adventure shows, then the loop ends (the settings are written after).
    bool onTerminateRequest() override;
    void onGraphicsRestored() override;
    void onGameLoaded() override;
    std::string startupFailure() const override { return mStartupFailure; }

    // Escape arms the in-game menu's escape check; never handled.
    static bool onKeyPress(qor::EventReceiver* receiver, const qor::Event* event);
    // Enter in the new profile's name box acts as its OK button; never handled.
    static bool onProfileNameEntered(qor::EventReceiver* receiver, const qor::Event* event);

    // The pause effect: a quarter of a second, then the platform's loop
    // pauses. Stopping it also lets the loop run again.
    void playPauseEffect();
    void stopPauseEffect();

    // Gives the engine's change records back after a focus loss switched
    // them off: on focus gain, and when the in-game menu closes.
    void restoreSavingAfterFocus();

    // The sample's flow (MenuFlow) as the scenario tests see it.
    bool isAdventureShown() const;
    bool isProfileScreenShown() const;

protected:
    Game() = default;

    PlatformHolder mPlatform;
    std::int32_t mGameState = STATE_NONE;

private:
    // A scene the focus handling needs; a missing one is logged once.
    qor::pa::PAScene* requiredScene(const char* id);
    // A scene the game cannot run without fails start-up when it can't load.
    bool checkRequiredScene(const char* resourceId);

    bool mCanLoseFocus = true;
    bool mIgnoreEscapeRequest = false;
    qor::RunHolds mEscapeHeldByRuns;
    bool mIgnoreEscape = true;
    bool mSaveBeforeQuitting = true;
    // The quit comes from a terminate signal: it ends whatever the save does.
    bool mTerminating = false;
    // A save failed and the player is still to be told: the HUD's box shows
    // it, so a save that failed as the game was left waits for the game.
    bool mSaveFailureUntold = false;
    // Focus loss with the in-game menu armed switched the engine's change
    // records off; focus gain or the menu's closing switches them on again.
    bool mSavingOffForFocus = false;
    std::set<std::string> mMissingLogged; // what was missing, said once each
    std::string mStartupFailure;
    bool mPrepared[2] = {false, false}; // the jobs beside the window ran for the coming init
};
