#pragma once

#include "Application.h"
#include "EventReceiver.h"
#include "Platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qor {
class Event;
class Scene;
namespace gui {
class Button;
class CircularProgressBar;
class LinearProgressBar;
class SliderBar;
} // namespace gui
} // namespace qor

// The game application the engine's application manager drives: start-up
// loading and registration, the per-frame update by game state, focus loss,
// the close request and Escape. Exactly one exists, made by instance() and
// deleted by the entry point. Parts that need the adventure layer (menus,
// the pause effect, saving) join when it exists. With the profile system on,
// the adventure is the current player's: "Play" continues it from the
// player's saved game, leaving it or quitting from it makes a full save.
class Game : public qor::EventReceiver, public qor::Application {
public:
    enum State { STATE_NONE = 0, STATE_RUNNING = 1, STATE_QUITTING = 2 };

    static Game* instance();
    ~Game() override;

    virtual void setGameState(std::int32_t state) { mGameState = state; }
    virtual std::int32_t getGameState() const { return mGameState; }
    // Whether quitting makes a full save first (the data's switch).
    void setSaveBeforeQuitting(bool save) { mSaveBeforeQuitting = save; }
    bool isSaveBeforeQuitting() const { return mSaveBeforeQuitting; }
    void setCanLoseFocus(bool canLose) { mCanLoseFocus = canLose; }
    bool canLoseFocus() const { return mCanLoseFocus; }
    void setIgnoreEscapeRequest(bool ignore) { mIgnoreEscapeRequest = ignore; }
    bool isIgnoreEscapeRequest() const { return mIgnoreEscapeRequest; }
    void setIgnoreEscape(bool ignore) { mIgnoreEscape = ignore; }
    bool isIgnoreEscape() const { return mIgnoreEscape; }

    bool init() override;
    bool update(float dt) override;
    void render() override {}
    void onFocusLost() override;
    void onFocusGained() override;
    bool onCloseRequest() override;
    void onGraphicsRestored() override;
    void onGameLoaded() override;
    std::string startupFailure() const override { return mStartupFailure; }

    // The listener for key presses on the input manager; never handled.
    static bool onKeyPress(qor::EventReceiver* receiver, const qor::Event* event);
    // The menu's "play" button leaves the menu for the first adventure
    // scene once everything is loaded; never handled.
    static bool onPlayClicked(qor::EventReceiver* receiver, const qor::Event* event);
    bool isAdventureShown() const { return mAdventureShown; }
    // The menu's "effects" button shows the effects scene; Escape there goes
    // back to the menu. Never handled.
    static bool onEffectsClicked(qor::EventReceiver* receiver, const qor::Event* event);
    // The menu's "quit" button quits as the window's close button does.
    static bool onQuitClicked(qor::EventReceiver* receiver, const qor::Event* event);
    // The menu's "players" button shows the players' screen over the menu.
    static bool onPlayersClicked(qor::EventReceiver* receiver, const qor::Event* event);
    bool isProfileScreenShown() const { return mProfilesShown; }

    // The sample menu scene, shown in place of the loading scene.
    void showMenuScene();
    // The options panel's listener: the volume slider sets the music's
    // volume and the two bars follow it.
    static bool onVolumeSlider(qor::EventReceiver* receiver, const qor::Event* event);

protected:
    Game() = default;

    PlatformHolder mPlatform;
    std::int32_t mGameState = STATE_NONE;

private:
    void showFirstAdventureScene();
    void showAdventureScenes(std::vector<std::string> shown);
    void leaveAdventure();
    void requestQuit();
    // The full save into the current profile, while the adventure shows.
    void saveAdventure();
    void catchLateScenes();
    // The players' screen: shown over the menu, which takes no input
    // meanwhile; its data hides it again ("Done"), which the update notices.
    void showProfileScreen(bool playAfter);
    void hideProfileScreen();
    void onProfileScreenClosed();
    void refreshMenuPlayer();
    bool mProfilesShown = false;
    bool mSaveBeforeQuitting = true;
    bool mCanLoseFocus = true;
    bool mIgnoreEscapeRequest = false;
    bool mIgnoreEscape = true;
    // Focus loss with the in-game menu armed switched the engine's change
    // records off; focus gain or the menu's closing switches them on again.
    bool mSavingOffForFocus = false;
    void restoreSavingAfterFocus();
    bool mPlayAfterProfiles = false;
    // The game the adventure layer holds: whose it is, and whether one was
    // played or loaded in this run at all (else it is the initial state).
    bool mGameInMemory = false;
    std::uint32_t mGameProfileId = 0;
    bool mInitialStateSaved = false;
    bool mLoadPending = false;
    // A new game is saved in full as it shows: the journals written while
    // it is played replay over that save after a crash.
    bool mSaveWhenShown = false;
    std::vector<std::string> mLeftScenes; // shown when the adventure was left for the menu
    // A scene the game cannot run without fails start-up when it can't load.
    bool checkRequiredScene(const char* resourceId);
    std::string mStartupFailure;
    bool mContinueRequested = false;
    bool mAdventureShown = false;
    void showEffectsScene(bool shown);
    bool mEffectsRequested = false;
    bool mEffectsShown = false;
    float mLoadingTime = 0.0f;
    bool mMenuShown = false;
    void attachMenuOptions(qor::Scene* menu);
    void detachMenuOptions();
    void showVolume(float volume);

    qor::gui::SliderBar* mVolumeSlider = nullptr;
    qor::gui::LinearProgressBar* mVolumeBar = nullptr;
    qor::gui::CircularProgressBar* mVolumeDial = nullptr;
};
