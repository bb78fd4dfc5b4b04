#pragma once

#include "ApplicationSettings.h"
#include "EventReceiver.h"
#include "Platform.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qor {

class Application;
class Event;
class Scene;
class Text;

// The spine of the running program: reads the settings, brings the platform
// up, lets the game initialise, hands the platform its callbacks and runs the
// frame loop inside one exception guard; each frame steps the engine's
// services in a fixed order, each render draws the scenes, the game, the
// overlay and the cursor last. Deleting it tears every engine singleton down
// in a fixed order; once gone, a manager stays gone.
class ApplicationManager : public EventReceiver {
public:
    // Created on first use (taking one platform reference); null once the
    // manager was deleted.
    static ApplicationManager* instance();

    // The whole life of the program between creation and deletion.
    void run(Application* application);
    // Reads the settings and sets everything up; false stops start-up.
    bool init();
    void initAndStart();

    // Platform callbacks.
    static bool onFrame();
    static bool onRender();
    static bool onFocusLost();
    static bool onFocusGained();
    static bool onCloseRequest();
    static bool onGraphicsRestored();
    void renderFrame();

    // The debug listeners; without debug commands (always) they do nothing.
    static bool handleDebugKey(EventReceiver* receiver, const Event* event);
    static bool pasteClipboardText(EventReceiver* receiver, const Event* event);

    bool areDebugCommandsEnabled() const { return mEnableDebugCommands; }
    // Frame-function calls since the frame loop began (the first is 1).
    std::uint64_t getFrameCount() const { return mFrameCount; }
    bool isLoading() const { return mLoading; }
    void setLoading(bool loading) { mLoading = loading; }
    bool getShowFPS() const { return mShowFPS; }
    Platform* getPlatformInterface() const { return mPlatform.platform; }
    // The pointer: the replayed position while replaying, else the platform's.
    void getPointerPosition(float* x, float* y) const;

    // Seams for tests and tools: called after the drawing of each render,
    // before the frame is presented.
    using RenderObserver = void (*)(void* user);
    void setRenderObserver(RenderObserver observer, void* user);
    // The teardown steps of the last deletion, in the order they ran.
    static const std::vector<std::string>& teardownTrace();
    // Set during the exception guard: whether an exception was caught.
    bool caughtException() const { return mCaughtException; }
    // Why the program could not start or had to stop, in one line (what is
    // missing or wrong, which file); empty after a normal run. The entry
    // point prints it and exits with a failure status.
    const std::string& failure() const { return mFailure; }
    // The file name of the log in the per-user "debug" folder.
    static constexpr const char* LOG_FILE_NAME = "varnhold.log";
    // In the save folder, held locked while a game runs on it.
    static constexpr const char* kSaveFolderLock = "varnhold.lock";

    ~ApplicationManager() override;

private:
    ApplicationManager();
    ApplicationManager(const ApplicationManager&) = delete;
    ApplicationManager& operator=(const ApplicationManager&) = delete;

    void logCaught(const std::string& text, int line);
    // Logs the reason at fatal level, keeps it for the entry point, false.
    bool failStartup(const std::string& reason);
    void openLogSinks();
    // Runs the application's jobs beside the window on threads while the
    // window opens, and waits for them to return.
    bool openWindowBesidePreparation(Platform* platform);
    Scene* findLoadingScene() const;
    // While replaying, the frames the settings name are checked: a checksum
    // of each one's picture, read back as it is drawn, goes to the file the
    // settings name at the end of the run, one line per frame ("<frame>
    // <width>x<height> <checksum>", "<frame> none" for one never drawn).
    void startFrameChecks();
    void checkFrame();
    void writeFrameChecks();

    PlatformHolder mPlatform;
    Application* mApplication = nullptr;
    ApplicationSettings mSettings;
    bool mUsePAProfileManager = false;
    bool mEnableDebugCommands = false;
    bool mEnableDebugInfoToggle = false;
    bool mEnableSystemLog = false;
    bool mEnableConsole = false;
    Text* mInfoText = nullptr; // owned
    bool mShowFPS = false;
    bool mShowDebugInfo = false;
    bool mFirstFrameTraced = false;
    std::string mBuildNumber;
    bool mLoading = false;
    std::uint64_t mFrameCount = 0;
    bool mTerminateTaken = false; // a terminate signal was handed to the application
    std::map<std::uint64_t, std::string> mFrameChecks; // frame -> its line's rest, empty until drawn
    std::string mFrameChecksFile;
    bool mCaughtException = false;
    std::string mFailure;
    std::string mLogFilePath;
    int mSaveFolderLock = -1; // the save folder's lock file, held open for the whole run
    RenderObserver mRenderObserver = nullptr;
    void* mRenderObserverUser = nullptr;
};

} // namespace qor
