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
class InputBox;
class LinearProgressBar;
class SliderBar;
} // namespace gui
} // namespace qor

// The game application the engine's application manager drives: start-up
// loading and registration, the per-frame update by game state, focus loss,
// the close request and Escape. Exactly one exists, made by instance() and
// deleted by the entry point. Parts that need the adventure layer (menus,
// the pause effect, saving) join when it exists.
class Game : public qor::EventReceiver, public qor::Application {
public:
    enum State { STATE_NONE = 0, STATE_RUNNING = 1, STATE_QUITTING = 2 };

    static Game* instance();
    ~Game() override;

    virtual void setGameState(std::int32_t state) { mGameState = state; }
    virtual std::int32_t getGameState() const { return mGameState; }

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

    // The sample menu scene, shown in place of the loading scene.
    void showMenuScene();
    // The options panel's listeners: the volume slider sets the music's
    // volume and the two bars follow it; Enter in the name box greets.
    static bool onVolumeSlider(qor::EventReceiver* receiver, const qor::Event* event);
    static bool onNameEntered(qor::EventReceiver* receiver, const qor::Event* event);

protected:
    Game() = default;

    PlatformHolder mPlatform;
    std::int32_t mGameState = STATE_NONE;

private:
    void showFirstAdventureScene();
    void leaveAdventure();
    void requestQuit();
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
    qor::gui::InputBox* mNameBox = nullptr;
    qor::gui::LinearProgressBar* mVolumeBar = nullptr;
    qor::gui::CircularProgressBar* mVolumeDial = nullptr;
};
