/*
 * Brings the engine up, runs each turn of the main loop and takes the engine down again. run()
 * calls init(), which loads the settings, locks the save folder, opens log, profiles and window,
 * starts the game and then gives the platform its callbacks. These reach the one manager through
 * gManager, and its mLoading flag picks between the loading scene and the normal update. The first
 * failure text stays in mFailure, and run() still saves profiles, recording and frame checksums
 * after a failed start. The destructor clears the callbacks first and lets the platform go last.
 */
#include "ApplicationManager.h"

#include "ActionFactory.h"
#include "ActionManager.h"
#include "Application.h"
#include "BehaviorFactory.h"
#include "CallbackManager.h"
#include "CRCManager.h"
#include "ConsoleManager.h"
#include "CursorManager.h"
#include "EngineCallbacks.h"
#include "DataRepositoryManager.h"
#include "EffectRegistry.h"
#include "EventFactory.h"
#include "FileManager.h"
#include "FontManager.h"
#include "GUI/Button.h"
#include "GUI/CircularProgressBar.h"
#include "GUI/Frame.h"
#include "GUI/InputBox.h"
#include "GUI/LinearProgressBar.h"
#include "GUI/SliderBar.h"
#include "GlobalOptions.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "LanguageManager.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "MouseButtonPressEvent.h"
#include "OggVorbisLibrary.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "PlaybackKeyPressEvent.h"
#include "PlaybackRecordManager.h"
#include "ProfileManager.h"
#include "Random.h"
#include "ResourceManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "SoundManager.h"
#include "SpriteDefinitionManager.h"
#include "StartupTrace.h"
#include "TerminateSignal.h"
#include "Text.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"
#include "VideoObject.h"
#include "WordListReader.h"
#include "XmlReader.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

namespace qor {

namespace {

ApplicationManager* gManager = nullptr;
// Set by the destructor. From then on instance() returns null instead of building a second
// manager, so code that may run during exit has to test the pointer.
bool gManagerGone = false;
// Kept outside the object, so that the list can still be read after the destructor has filled it.
std::vector<std::string> gTeardownTrace;

constexpr int kLogLock = 5555;

// Win32's IsDebuggerPresent: a tracer is attached.
#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

// The console's keys, as the platform reports them.
constexpr int kKeyBackslash = 220;
constexpr int kKeyTab = 9;
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;

// A developer's switch for the debug keys in any build.
bool developerCommandsRequested()
{
    // Exactly "1" counts: an unset variable, "true" or "01" leaves the switch off.
    const char* value = std::getenv("VARNHOLD_DEBUG_COMMANDS");
    return value != nullptr && std::string(value) == "1";
}

// Reads the TracerPid line that Linux keeps for the process. The offset 10 is the length of
// "TracerPid:", and atoi skips the blank after it, so a 0 there gives false and a process number
// such as 4211 gives true. Without the file or the line the answer is false, and run() takes its
// path with the exception handlers.
bool debuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::atoi(line.c_str() + 10) != 0;
    return false;
}

// ---- the recorder's input side: the input manager and the platform ----------------

Platform* hookPlatform()
{
    return gManager != nullptr ? gManager->getPlatformInterface() : nullptr;
}

// Called through the recorder's hooks: the recorder then hears the playback key events, and its
// four control keys are registered as pass-through keys. Without an input manager nothing is
// attached.
void attachRecorder(PlaybackRecordManager* recorder)
{
    InputManager* input = InputManager::instance();
    if (input == nullptr)
        return;
    input->addListener(PlaybackKeyPressEvent::sTypeId, recorder, &PlaybackRecordManager::onPlaybackKey);
    for (int key : {PlaybackRecordManager::kKeyEscape, PlaybackRecordManager::kKeyAdd,
                    PlaybackRecordManager::kKeySubtract, PlaybackRecordManager::kKeyMultiply})
        input->addPassThroughKey(key);
}

void detachRecorder(PlaybackRecordManager* recorder)
{
    // Takes back the listener alone; the pass-through keys stay with the input manager.
    if (InputManager* input = InputManager::instance())
        input->removeListener(PlaybackKeyPressEvent::sTypeId, recorder);
}

// Built at the first call and kept until the program ends, because setInputHooks() receives the
// address. Each hook looks up its manager or the platform when it is called, so a missing one
// gives a neutral result: playback does not start, the update multiplier is 1, and setters do
// nothing.
const PlaybackRecordManager::InputHooks& recorderHooks()
{
    static const PlaybackRecordManager::InputHooks hooks = [] {
        PlaybackRecordManager::InputHooks h;
        h.attach = &attachRecorder;
        h.detach = &detachRecorder;
        h.startRecording = [](float interval) {
            if (InputManager* input = InputManager::instance())
                input->startRecording(interval);
        };
        h.getRecording = []() {
            InputManager* input = InputManager::instance();
            // Without input the recorder still gets a block of eight zero bytes, not an empty one.
            return input != nullptr ? input->getRecording() : std::vector<std::uint8_t>(8, 0);
        };
        h.startPlayback = [](const std::uint8_t* block, std::size_t size) {
            InputManager* input = InputManager::instance();
            return input != nullptr && input->startPlayback(block, size);
        };
        h.stopPlayback = []() {
            if (InputManager* input = InputManager::instance())
                input->stopPlayback();
        };
        h.setFrameRate = [](int fps) {
            if (Platform* p = hookPlatform())
                p->setIntState(Platform::kFrameRate, fps);
        };
        h.getUpdateMultiplier = []() {
            Platform* p = hookPlatform();
            return p != nullptr ? p->intState(Platform::kUpdateMultiplier) : 1;
        };
        h.setUpdateMultiplier = [](int multiplier) {
            if (Platform* p = hookPlatform())
                p->setIntState(Platform::kUpdateMultiplier, multiplier);
        };
        return h;
    }();
    return hooks;
}

// The engine's scene-object names whose classes live above the scene layer,
// and the loader's particle emitters.
void registerEngineObjectTypes()
{
    // init() calls this after the window is open and before the game's own init(), so the names
    // are known by the time the game builds its scenes.
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerCreator("text", []() -> BasicObject* { return new Text(); });
    gui::Button::registerSceneObjectType();
    gui::Frame::registerSceneObjectType();
    gui::SliderBar::registerSceneObjectType();
    gui::InputBox::registerSceneObjectType();
    gui::LinearProgressBar::registerSceneObjectType();
    gui::CircularProgressBar::registerSceneObjectType();
    VideoObject::registerSceneObjectType();
    setParticleEmitterCreator(
        [](TiXmlElement* element) -> GraphicObject* { return ParticleEmitter::createFromElement(element); });
}

} // namespace

// Builds the manager at the first call. gManager is assigned only once the constructor has
// returned, so nothing run from the constructor may call instance(): it would find null there and
// start a second manager.
ApplicationManager* ApplicationManager::instance()
{
    if (gManager == nullptr && !gManagerGone)
        gManager = new ApplicationManager();
    return gManager;
}

ApplicationManager::ApplicationManager()
{
    StartupTrace::begin();
    // The counterpart is releaseReference() near the end of the destructor.
    acquirePlatform(&mPlatform);
    StartupTrace::mark("video subsystem");
}

const std::vector<std::string>& ApplicationManager::teardownTrace()
{
    return gTeardownTrace;
}

// The user pointer is handed back untouched at each call, so it has to stay valid while the
// observer is set. A null observer switches the call off.
void ApplicationManager::setRenderObserver(RenderObserver observer, void* user)
{
    mRenderObserver = observer;
    mRenderObserverUser = user;
}

// ---- run -------------------------------------------------------------------------

void ApplicationManager::logCaught(const std::string& text, int line)
{
    // Just the first failure is kept: if failStartup() has already named a cause, an exception
    // that follows is logged but does not replace it.
    mCaughtException = true;
    if (mFailure.empty())
        mFailure = text;
    LogManager* log = LogManager::instance();
    ThreadManager* threads = ThreadManager::instance();
    if (log == nullptr)
        return;
    log->resetLogger();
    // The lock is left out when there is no ThreadManager, and the message is logged all the same.
    // Both calls must name the same lock.
    if (threads != nullptr)
        threads->lock(kLogLock);
    if (log->isEnabled(LogManager::FATAL_LEVEL))
        log->forcedLog(LogManager::FATAL_LEVEL, text, "ApplicationManager", line);
    if (threads != nullptr)
        threads->unlock(kLogLock);
}

void ApplicationManager::run(Application* application)
{
    mApplication = application;
    // With a tracer attached no handler stands in the way, so an exception stays uncaught and the
    // debugger stops on it. Otherwise both handlers turn it into a logged failure, and run() goes
    // on to the saving below.
    if (debuggerAttached()) {
        if (init() && mPlatform.platform != nullptr)
            mPlatform.platform->System_Start();
    } else {
        try {
            initAndStart();
        } catch (const std::exception& e) {
            logCaught(std::string("Caught Exception: ") + e.what(), 446);
        } catch (...) {
            logCaught("Caught Unknown Exception!", 451);
        }
    }
    // Also after a failed start or a caught exception: whatever the player
    // chose so far is kept.
    if (mUsePAProfileManager)
        if (pa::PAProfileManager* profiles = pa::PAProfileManager::instance(); profiles->isInitialized())
            profiles->save();
    if (PlaybackRecordManager* recorder = PlaybackRecordManager::instance(); recorder != nullptr && recorder->isRecording())
        recorder->saveRecord();
    writeFrameChecks();
}

void ApplicationManager::initAndStart()
{
    if (init() && mPlatform.platform != nullptr)
        mPlatform.platform->System_Start();
}

// Returns false so that init() can log, keep the reason and leave in a single return statement at
// each step that fails.
bool ApplicationManager::failStartup(const std::string& reason)
{
    QOR_LOG_FATAL("Start-up stops: " << reason);
    if (mFailure.empty())
        mFailure = reason;
    return false;
}

// The file in the per-user "debug" folder (the previous run's kept beside
// it) and stderr, both at "LogLevel".
void ApplicationManager::openLogSinks()
{
    LogManager* log = LogManager::instance();
    if (log == nullptr)
        return;
    log->setLogLevel(mSettings.logLevel);
    log->attachStderrAppender();
    // At the off level no file is opened, while the stderr sink above is attached in any case.
    if (mSettings.logLevel >= LogManager::OFF_LEVEL)
        return;
    std::string debug;
    std::string folder;
    if (!mSettings.formUserFolders(nullptr, &debug) || !DataRepositoryManager::userFolderPath(debug.c_str(), &folder)) {
        QOR_LOG_WARN("No per-user debug folder: the log is kept in memory only");
        return;
    }
    const std::string path = folder + "/" + LOG_FILE_NAME;
    // mLogFilePath is filled only when the file was opened: init() points to it in the text of a
    // failed game start and leaves the hint out while it is empty.
    if (log->startLogFile(path))
        mLogFilePath = path;
    else
        QOR_LOG_WARN("The log file can't be written, path: " << path);
}

// Opens the window while the game's preparation jobs run beside it. The game tells how many jobs
// it has, and each is called by its index, captured by value because the loop variable is gone by
// the time the job runs. The result is that of System_Initiate(). Without a ThreadManager the jobs
// run first, in order, and the window opens after them, so a job must not count on the window or
// GL being there.
bool ApplicationManager::openWindowBesidePreparation(Platform* platform)
{
    std::vector<std::function<void()>> jobs;
    for (int i = 0, count = mApplication != nullptr ? mApplication->besideWindowJobs() : 0; i < count; ++i)
        jobs.emplace_back([this, i] { mApplication->runBesideWindow(i); });
    const auto openWindow = [platform] {
        const bool opened = platform->System_Initiate();
        StartupTrace::mark("window and GL");
        return opened;
    };
    bool opened = false;
    if (ThreadManager* threads = ThreadManager::instance()) {
        opened = threads->runBeside(jobs, openWindow);
    } else {
        for (const std::function<void()>& job : jobs)
            job();
        opened = openWindow();
    }
    StartupTrace::mark("waiting for the work beside the window");
    return opened;
}

// Takes the start-up steps in a fixed order and leaves with false at the first required one that
// fails. Nothing is undone here: what has been built by then is taken down by the destructor.
bool ApplicationManager::init()
{
    Platform* platform = mPlatform.platform;
    mLoading = false;
    if (platform == nullptr)
        return failStartup("no platform");
    {
        QOR_LOG_COMPONENT("ApplicationManager");
        // Every data url is relative to the working folder.
        std::error_code ignored;
        // The overloads with an error code don't throw: a folder that can't be examined counts as
        // missing, and a failed current_path() leaves an empty name in the message.
        if (!std::filesystem::is_directory("data", ignored)) {
            const std::string here = std::filesystem::current_path(ignored).string();
            return failStartup("no data folder \"data/\" in " + here +
                               ": start the game from the folder that holds data/");
        }
        // The loader's own error text comes first; the general one that names the file is for a
        // failure that left no text.
        if (!mSettings.load(ApplicationSettings::DEFAULT_PATH))
            return failStartup(mSettings.error.empty() ? std::string("settings file ") +
                                                             ApplicationSettings::DEFAULT_PATH + " rejected"
                                                       : mSettings.error);
    }
    // Off whatever the file says, except for developers: a debug build
    // honours "EnableDebugCommands", and VARNHOLD_DEBUG_COMMANDS=1 turns them
    // on in any build. The shipped settings leave the console inert.
    mEnableDebugCommands = (kDebugBuild && mSettings.enableDebugCommands) || developerCommandsRequested();
    mEnableSystemLog = false;
    // Overrides the settings file. The window's mode is taken from the current profile further
    // down.
    mSettings.windowed = false;
    mUsePAProfileManager = mSettings.usePAProfileManager;
    mEnableDebugInfoToggle = mSettings.enableDebugInfoToggle;
    mEnableConsole = mSettings.enableConsole;
    mShowFPS = mSettings.showFPS;
    mShowDebugInfo = false;
    mBuildNumber = mSettings.buildNumber;

    // Before any file of the per-user folders is touched (the log's too):
    // two games on one save folder would split a player's progress.
    std::string lockWarning;
    if (mUsePAProfileManager) {
        std::string save;
        if (mSettings.formUserFolders(&save, nullptr)) {
            // The lock is held as an open descriptor for the whole run and given back by the
            // destructor. Three results are told apart: held elsewhere stops the start, a
            // descriptor of 0 or more is kept, and a negative one that comes with a path leads to
            // a warning only.
            const DataRepositoryManager::FolderLock lock = DataRepositoryManager::lockUserFolder(save.c_str(), kSaveFolderLock);
            if (lock.heldElsewhere) {
                // The log sinks are not open yet, so the player gets the reason in a message box.
                // The text names the folder and not the lock file: a path "saves/x" is shown as
                // "saves".
                const std::string reason = "another copy of the game is running on the save folder " +
                                           std::filesystem::path(lock.path).parent_path().string() + ": quit it first";
                platform->showMessageBox(mSettings.applicationTitle.c_str(), reason.c_str());
                return failStartup(reason);
            }
            mSaveFolderLock = lock.descriptor;
            // No folder at all is the profiles' start-up failure, said by them.
            if (mSaveFolderLock < 0 && !lock.path.empty())
                lockWarning = "The save folder is not locked, a second copy of the game could use it too, path: " +
                              lock.path + ", reason: " + lock.reason;
        }
    }

    openLogSinks();
    QOR_LOG_COMPONENT("ApplicationManager");
    // Held back until here, because the file and stderr sinks have only just been attached.
    if (!lockWarning.empty())
        QOR_LOG_WARN(lockWarning);
    StartupTrace::mark("settings and log");
    StartupTrace::startLogging();

    // These states are set ahead of openWindowBesidePreparation(), so that they are in place when
    // System_Initiate() runs.
    platform->setStringState(Platform::kTitle, mSettings.applicationTitle.c_str());
    if (!mSettings.icon.empty())
        platform->setStringState(Platform::kIcon, mSettings.icon.c_str());
    platform->setIntState(Platform::kScreenWidth, mSettings.screenWidth);
    platform->setIntState(Platform::kScreenHeight, mSettings.screenHeight);
    platform->setIntState(Platform::kColourDepth, mSettings.screenBPP);
    platform->setIntState(Platform::kLogicalWidth, mSettings.applicationWidth);
    platform->setIntState(Platform::kLogicalHeight, mSettings.applicationHeight);
    platform->setBoolState(Platform::kAllowWindowedOnSmallDesktop,
                           mSettings.allowWindowedModeOnLowerDesktopResolution);
    platform->setBoolState(Platform::kManageSystemCursor, false);
    platform->setIntState(Platform::kFrameRate, mSettings.fps);
    if (SceneManager* scenes = SceneManager::instance())
        scenes->setLoadingSceneId(mSettings.loadingScene.c_str());

    // The hooks go in before a recording or a replay is started, since the recorder reaches the
    // input manager and the platform through them.
    PlaybackRecordManager::setInputHooks(&recorderHooks());
    if (mSettings.recordGame)
        PlaybackRecordManager::instance()->startRecording(mSettings.recordLogInterval,
                                                          mSettings.recordFilename.c_str());
    // Frame checks are prepared only if the replay did start; if it did not, start-up goes on
    // without them.
    if (mSettings.playbackGame && PlaybackRecordManager::instance()->startPlayback(mSettings.playbackFilename.c_str())) {
        startFrameChecks();
        // From the very first turn: one step and one render each, however
        // long start-up took, so every frame a check names is drawn.
        if (mPlatform.platform != nullptr)
            mPlatform.platform->setBoolState(Platform::kUnthrottled, true);
    }

    if (mUsePAProfileManager) {
        std::string save;
        std::string debug;
        // The lock step above passes over folder names that can't be formed. Here that ends the
        // start-up, because the profiles need the folder to be read from and saved to.
        if (!mSettings.formUserFolders(&save, &debug))
            return failStartup("the application title \"" + mSettings.applicationTitle +
                               "\" can't name the per-user folders");
        pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
        if (!profiles->init(save.c_str(), debug.c_str(), mSettings.buildNumber.c_str(), mSettings.crc)) {
            const ProfileManager* files = ProfileManager::instance();
            return failStartup(files != nullptr && !files->initFailure().empty() ? files->initFailure()
                                                                                   : "the player profiles could not be read");
        }
        // The window opens in the current profile's mode; without a profile
        // it opens full screen.
        const pa::PAProfile* profile = profiles->getCurrentProfile();
        platform->setBoolState(Platform::kWindowedDirect, profile != nullptr && !profile->isFullscreen());
    }
    StartupTrace::mark("recorder and player profiles");

    // Comes after the profiles, which decide the window's mode, and before the game's init(),
    // which can then count on an open window.
    if (!openWindowBesidePreparation(platform))
        return failStartup(std::string("cannot open the game window: ") + platform->lastErrorText());
    registerEngineObjectTypes();
    // The game's own failure text is used if it gives one. Otherwise the general text follows,
    // with the path of the log file if there is one.
    if (mApplication == nullptr || !mApplication->init()) {
        if (mApplication != nullptr && !mApplication->startupFailure().empty())
            return failStartup(mApplication->startupFailure());
        return failStartup("the game's start-up failed" +
                           (mLogFilePath.empty() ? std::string() : " (see " + mLogFilePath + ")"));
    }
    // A restored saved game ends with the game's own game-loaded step.
    if (pa::PAManager* adventure = pa::PAManager::peekInstance())
        adventure->setGameLoadedHandler([] {
            // The manager and the game are looked up at each call, so once the destructor has
            // cleared mApplication the handler does nothing.
            ApplicationManager* manager = instance();
            if (manager != nullptr && manager->mApplication != nullptr)
                manager->mApplication->onGameLoaded();
        });
    if (mEnableConsole) {
        ConsoleManager* console = ConsoleManager::instance();
        // An enabled console is not optional: if it can't start, the game doesn't either.
        if (console == nullptr ||
            !console->init(mSettings.consoleBufferLinesLimit, mSettings.consoleMaximumVisibleLines,
                           mSettings.consoleFont.c_str(), mSettings.consoleTransparency,
                           mSettings.consoleBackground.c_str(), mSettings.consoleInputBoxBackground.c_str()))
            return failStartup("the debug console could not start");
        // The console switches the two flags that renderFrame() reads. The lambdas capture nothing
        // and go through gManager.
        console->setFlagSetters([](bool show) { if (gManager != nullptr) gManager->mShowFPS = show; },
                                [](bool show) { if (gManager != nullptr) gManager->mShowDebugInfo = show; });
        if (InputManager* input = InputManager::instance()) {
            // Registered whenever the console is enabled. The handlers test mEnableDebugCommands
            // themselves, and without it they let each key and click pass.
            input->addListener(KeyPressEvent::sTypeId, this, &ApplicationManager::handleDebugKey);
            input->addListener(MouseButtonPressEvent::sTypeId, this, &ApplicationManager::pasteClipboardText);
        }
    }
    pa::registerEngineCallbacks();

    // Owned by the manager and deleted in the destructor, ahead of the FontManager.
    mInfoText = new Text();
    mInfoText->setFontByName(mSettings.infoFont.c_str());

    // Set near the end, when what the callbacks use has been built; a failed init() doesn't get
    // this far. The destructor clears the same seven states, so a callback added here has to be
    // added to its list too.
    platform->setCallbackState(Platform::kFrameFunc, &ApplicationManager::onFrame);
    platform->setCallbackState(Platform::kRenderFunc, &ApplicationManager::onRender);
    platform->setCallbackState(Platform::kExitQueryFunc, &ApplicationManager::onCloseRequest);
    platform->setCallbackState(Platform::kFocusLostFunc, &ApplicationManager::onFocusLost);
    platform->setCallbackState(Platform::kFocusGainedFunc, &ApplicationManager::onFocusGained);
    platform->setCallbackState(Platform::kMouseMoveFunc, &CursorManager::onMouseReentered);
    platform->setCallbackState(Platform::kGraphicsRestoredFunc, &ApplicationManager::onGraphicsRestored);
    // The loop's first turn runs its step at once rather than a step after
    // the window opened: the loading scene's first frame as early as it can
    // be. The first frame puts the loop back on the clock (a replay stays off it).
    platform->setBoolState(Platform::kUnthrottled, true);
    StartupTrace::mark("console and engine callbacks");
    return true;
}

// ---- frame -----------------------------------------------------------------------

Scene* ApplicationManager::findLoadingScene() const
{
    SceneManager* scenes = SceneManager::instance();
    return scenes != nullptr ? scenes->getLoadingScene() : nullptr;
}

// In a replay the position comes from the input manager, so moving the real mouse can't disturb
// it; otherwise the platform is asked. With neither at hand the two values stay as the caller left
// them, which is why both callers set them to 0 first.
void ApplicationManager::getPointerPosition(float* x, float* y) const
{
    InputManager* input = InputManager::instance();
    if (input != nullptr && input->isReplaying()) {
        input->getMousePosition(x, y);
        return;
    }
    if (mPlatform.platform != nullptr)
        mPlatform.platform->mousePosition(x, y);
}

// One step of the loop; true makes the game quit. Actions move first, then either the loading
// scene alone or input, cursor, scenes and sound, and after them the game and the console. Input
// is updated ahead of the scenes, so that they work with this step's keys and not those of the
// step before.
bool ApplicationManager::onFrame()
{
    ApplicationManager* self = gManager;
    if (self == nullptr || self->mPlatform.platform == nullptr)
        return true;
    // A signal is put to the game once. The flag is set before asking, so a game that answers
    // false runs on and isn't asked again at each later step. Without a game the loop ends at
    // once.
    if (const int signal = TerminateSignal::pending(); signal != 0 && !self->mTerminateTaken) {
        self->mTerminateTaken = true;
        QOR_LOG_COMPONENT("ApplicationManager");
        QOR_LOG_INFO("Terminate signal " << signal << ": the game quits");
        if (self->mApplication == nullptr || self->mApplication->onTerminateRequest())
            return true;
    }
    const float dt = self->mPlatform.platform->stepSeconds();
    // Counted at the start of the step, so the first step is frame 1. checkFrame() looks up its
    // frames by this number.
    ++self->mFrameCount;
    // The loop's first step comes a step after the window opened, however
    // soon start-up was over.
    if (self->mFrameCount == 1 && !self->mFirstFrameTraced)
        StartupTrace::mark("until the loop's first step");
    if (ActionManager* actions = ActionManager::instance())
        actions->update(dt);
    if (self->mLoading) {
        // Only the loading scene moves; input waits (and is dropped).
        if (Scene* loading = self->findLoadingScene())
            loading->update(dt);
    } else {
        if (InputManager* input = InputManager::instance())
            input->update(dt);
        float x = 0.0f;
        float y = 0.0f;
        self->getPointerPosition(&x, &y);
        if (CursorManager* cursors = CursorManager::instance()) {
            cursors->update(dt);
            cursors->moveTo(x, y);
        }
        if (SceneManager* scenes = SceneManager::instance())
            scenes->update(dt);
        if (SoundManager* sound = SoundManager::instance())
            sound->updateFrame(dt);
    }
    // Runs while loading too. The answer is held until the console and the finished threads have
    // had their turn, so the last step is a complete one.
    const bool quit = self->mApplication != nullptr && self->mApplication->update(dt);
    if (self->mEnableConsole)
        if (ConsoleManager* console = ConsoleManager::peekInstance())
            console->update(dt);
    if (ThreadManager* threads = ThreadManager::instance())
        threads->reapFinished();
    // A replay runs as fast as its frames go (each one drawn); live input,
    // also once the replay's input ran out, runs on the clock.
    InputManager* input = InputManager::instance();
    self->mPlatform.platform->setBoolState(Platform::kUnthrottled, input != nullptr && input->isReplaying());
    return quit;
}

// Draws one frame between Gfx_BeginScene() and finishScene(). The checksum is taken when the whole
// frame is drawn but before the observer is called, so that nothing the observer draws can change
// it.
bool ApplicationManager::onRender()
{
    ApplicationManager* self = gManager;
    if (self == nullptr || self->mPlatform.platform == nullptr)
        return false;
    Platform* platform = self->mPlatform.platform;
    // Beginning the scene clears the screen already: a second clear would
    // fill every pixel again for nothing.
    platform->Gfx_BeginScene(nullptr);
    platform->setGlobalTransform(0, 0, 0, 0, 0, 0, 0);
    self->renderFrame();
    if (!self->mFrameChecks.empty())
        self->checkFrame();
    if (self->mRenderObserver != nullptr)
        self->mRenderObserver(self->mRenderObserverUser);
    platform->finishScene();
    // The flag is shared with onFrame(), whose mark for the first step is made only while no frame
    // has been drawn.
    if (!self->mFirstFrameTraced) {
        self->mFirstFrameTraced = true;
        StartupTrace::mark("first frame");
    }
    return false;
}

// Later calls draw over earlier ones: the scene lies at the bottom, then come the game's own
// drawing, the information text and the console, with the cursor on top. While loading, the
// loading scene takes the place of the others and the rest is unchanged.
void ApplicationManager::renderFrame()
{
    if (mLoading) {
        if (Scene* loading = findLoadingScene())
            loading->render();
    } else if (SceneManager* scenes = SceneManager::instance()) {
        scenes->render();
    }
    if (mApplication != nullptr)
        mApplication->render();
    // Either flag brings up the FPS line; the list below it needs mShowDebugInfo.
    if ((mShowFPS || mShowDebugInfo) && mInfoText != nullptr && mPlatform.platform != nullptr) {
        Platform* platform = mPlatform.platform;
        mInfoText->setHorizontalAlignment(0);
        mInfoText->setVerticalAlignment(0);
        char line[256];
        std::snprintf(line, sizeof(line), "FPS: %d", platform->framesPerSecond());
        mInfoText->drawTextInRect(0, 0, 0, 0, line);
        if (mShowDebugInfo) {
            FontManager* fonts = FontManager::instance();
            const float step = fonts != nullptr ? fonts->getLineHeight(mSettings.infoFont.c_str()) : 0.0f;
            // The FPS line stands at 0 and the list starts one line below it: with a line height
            // of 16 its lines lie at 16, 32, 48 and so on.
            float y = step;
            float px = 0.0f;
            float py = 0.0f;
            getPointerPosition(&px, &py);
            const std::string lines[] = {
                "Polygon Count: " + std::to_string(platform->quadCount()),
                "Polygon Cull Count: " + std::to_string(platform->culledQuadCount()),
                [&] {
                    char text[96];
                    // Rounded to whole numbers for display: 12.6 is shown as 13.
                    std::snprintf(text, sizeof(text), "Mouse Position - x:%.0f, y:%.0f", px, py);
                    return std::string(text);
                }(),
                "Build Number: " + mBuildNumber,
                "Active Scenes: ",
                "Toggle Debug Information on/off: CTRL + d",
                "Toggle Item Information on/off: CTRL + i",
                "Pick an available pickable item: CTRL + p",
                "Hint an available pickable item: CTRL + h",
            };
            for (const std::string& text : lines) {
                // The colour stays set on mInfoText, so the lines after this one and the frames
                // that follow are drawn in white as well.
                if (text == "Active Scenes: ")
                    mInfoText->setColor(0xFFFFFFFFu); // no adventure scenes yet
                mInfoText->drawTextInRect(0, y, 0, 0, text.c_str());
                y += step;
            }
        }
    }
    if (mEnableConsole)
        if (ConsoleManager* console = ConsoleManager::peekInstance())
            console->render();
    if (CursorManager* cursors = CursorManager::instance())
        cursors->render();
}

// Turns the list of frame numbers into map entries with an empty text, which means not checked
// yet. No frames in the settings is the plain case without checks. Frames without a file name are
// reported as an error, and the map stays empty, so onRender() and writeFrameChecks() pass over
// the checks.
void ApplicationManager::startFrameChecks()
{
    QOR_LOG_COMPONENT("ApplicationManager");
    mFrameChecks.clear();
    mFrameChecksFile = mSettings.playbackChecksumFilename;
    if (mSettings.playbackChecksumFrames.empty())
        return;
    if (mFrameChecksFile.empty()) {
        QOR_LOG_ERROR("Frames to check are set but no \"PlaybackChecksumFilename\": no frame is checked");
        return;
    }
    WordListReader frames("PlaybackChecksumFrames", mSettings.playbackChecksumFrames.c_str(), "frame numbers");
    // A word that can't be read adds nothing, and a frame named twice gives one entry, because
    // emplace keeps the first.
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (std::uint32_t frame = 0; frames.read(i, &frame))
            mFrameChecks.emplace(frame, std::string());
}

// Red, green and blue of every pixel, rows from the top: the alpha of the
// screen's buffer is never seen.
void ApplicationManager::checkFrame()
{
    // If the same frame is drawn again before the next step, the first result stands: a text that
    // is already filled ends the method here.
    const auto found = mFrameChecks.find(mFrameCount);
    if (found == mFrameChecks.end() || !found->second.empty())
        return;
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> pixels = mPlatform.platform->readFramePixels(&width, &height);
    std::string bytes;
    bytes.reserve(pixels.size() * 3);
    // Each pixel is packed as ARGB, so the shifts 16, 8 and 0 pick red, green and blue in that
    // order. 0xFF336699 adds the bytes 33, 66 and 99 in hexadecimal, and the leading FF is left
    // out.
    for (std::uint32_t argb : pixels)
        for (int shift : {16, 8, 0})
            bytes.push_back(static_cast<char>((argb >> shift) & 0xFFu));
    char line[64];
    // The size is part of the result, so the same bytes in another shape do not match. A frame of
    // 800 by 600 gives "800x600", a blank and eight hexadecimal digits, well within the 64
    // characters.
    std::snprintf(line, sizeof(line), "%dx%d %08x", width, height, CRCManager::checksum(bytes));
    found->second = line;
}

// Called at the end of run(), when no more frames will be drawn. Each requested frame gets a line
// with its number and its result. A frame that was not reached is written as "none": asking for
// frame 900 of a run that ended after 500 gives "900 none".
void ApplicationManager::writeFrameChecks()
{
    if (mFrameChecks.empty())
        return;
    QOR_LOG_COMPONENT("ApplicationManager");
    std::string text;
    for (const auto& [frame, check] : mFrameChecks)
        text += std::to_string(frame) + " " + (check.empty() ? std::string("none") : check) + "\n";
    FileManager* files = FileManager::instance();
    if (files == nullptr ||
        !files->save(text.data(), mFrameChecksFile.c_str(), static_cast<std::uint32_t>(text.size())))
        QOR_LOG_ERROR("Frame checksums not written, file: " << mFrameChecksFile);
}

// The sound is paused before the game hears of the change, and also when there is no game.
// onFocusGained() takes the same two steps to undo it.
bool ApplicationManager::onFocusLost()
{
    if (SoundManager* sound = SoundManager::instance())
        sound->setPaused(true);
    if (gManager != nullptr && gManager->mApplication != nullptr)
        gManager->mApplication->onFocusLost();
    return false;
}

bool ApplicationManager::onFocusGained()
{
    if (SoundManager* sound = SoundManager::instance())
        sound->setPaused(false);
    if (gManager != nullptr && gManager->mApplication != nullptr)
        gManager->mApplication->onFocusGained();
    return false;
}

// Passes on the game's answer; without a manager or a game the answer is false.
bool ApplicationManager::onCloseRequest()
{
    return gManager != nullptr && gManager->mApplication != nullptr && gManager->mApplication->onCloseRequest();
}

bool ApplicationManager::onGraphicsRestored()
{
    // The textures come back first, so that the game's own handler can already use them.
    restoreAllTextures();
    if (gManager != nullptr && gManager->mApplication != nullptr)
        gManager->mApplication->onGraphicsRestored();
    return false;
}

// Works the console's keys; true means the key was used here. The receiver arrives as its base
// type and is cast back to the manager. While the console is closed only the backslash key does
// anything. While it is open, up and down scroll the view, or step through the history with ctrl
// held, tab completes the input, and other keys are left to others.
bool ApplicationManager::handleDebugKey(EventReceiver* receiver, const Event* event)
{
    auto* self = dynamic_cast<ApplicationManager*>(receiver);
    ConsoleManager* console = ConsoleManager::peekInstance();
    const auto* key = dynamic_cast<const KeyPressEvent*>(event);
    if (self == nullptr || !self->mEnableDebugCommands || console == nullptr || key == nullptr)
        return false;
    if (key->mKey == kKeyBackslash) {
        // Holds the new state, not the present one. The scenes get its opposite, and the two calls
        // must stay together: if closing skipped setReceiving(), the scenes would go on hearing
        // nothing.
        const bool open = !console->isOpen();
        // The scenes hear nothing while the console is open.
        if (SceneManager* scenes = SceneManager::instance())
            scenes->setReceiving(!open);
        console->setOpen(open);
        return true;
    }
    if (!console->isOpen())
        return false;
    InputManager* input = InputManager::instance();
    const bool ctrl = input != nullptr && (input->isKeyDown(17) || input->isKeyDown(124) || input->isKeyDown(125));
    switch (key->mKey) {
    case kKeyUp:
        if (ctrl)
            console->moveInHistory(-1);
        else
            console->scrollView(-1);
        return true;
    case kKeyDown:
        if (ctrl)
            console->moveInHistory(1);
        else
            console->scrollView(1);
        return true;
    case kKeyTab:
        console->completeInput();
        return true;
    default:
        return false;
    }
}

// Button 2 pastes the clipboard's text while the console is open. Unlike the key handler this
// returns false even after it has acted, so the click is not reported as used. An empty clipboard
// pastes nothing.
bool ApplicationManager::pasteClipboardText(EventReceiver* receiver, const Event* event)
{
    auto* self = dynamic_cast<ApplicationManager*>(receiver);
    ConsoleManager* console = ConsoleManager::peekInstance();
    const auto* press = dynamic_cast<const MouseButtonPressEvent*>(event);
    if (self == nullptr || !self->mEnableDebugCommands || console == nullptr || !console->isOpen() ||
        press == nullptr || press->mButton != 2 || self->mPlatform.platform == nullptr)
        return false;
    const std::string text = self->mPlatform.platform->clipboardText();
    if (!text.empty())
        console->pasteText(text.c_str());
    return false;
}

// ---- teardown --------------------------------------------------------------------

ApplicationManager::~ApplicationManager()
{
    gTeardownTrace.clear();
    // A name is added once its part is gone, so the list gives the order in which the teardown
    // really went.
    auto step = [](const char* name) { gTeardownTrace.emplace_back(name); };
    // The game is not owned and not deleted here. With the pointer cleared, a callback that still
    // arrives finds no game to call.
    mApplication = nullptr;
    if (Platform* platform = mPlatform.platform) {
        // The platform lives on through nearly all the steps below, so it must not be able to call
        // into managers that are already gone.
        for (int state : {Platform::kFrameFunc, Platform::kRenderFunc, Platform::kExitQueryFunc,
                          Platform::kFocusLostFunc, Platform::kFocusGainedFunc, Platform::kMouseMoveFunc,
                          Platform::kGraphicsRestoredFunc})
            platform->setCallbackState(state, nullptr);
    }
    step("callbacks");
    // The adventure layer goes with the game, before this teardown.
    ConsoleManager::destroyInstance();
    step("ConsoleManager");
    delete mInfoText;
    mInfoText = nullptr;
    step("InfoText");
    GlobalOptions::destroyInstance();
    step("GlobalOptions");
    PlaybackRecordManager::destroyInstance();
    // Taken away after the recorder is destroyed, so that the recorder can still reach the input
    // manager through the hooks while it goes. The input manager itself follows several steps
    // later.
    PlaybackRecordManager::setInputHooks(nullptr);
    step("PlaybackRecordManager");
    pa::PAProfileManager::destroyInstance();
    step("PAProfileManager");
    // The profile layer above rests on this manager, as init() shows when it asks it for the
    // reason of a failure, so that layer goes first.
    ProfileManager::destroyInstance();
    step("ProfileManager");
    ActionManager::destroyInstance();
    step("ActionManager");
    BehaviorFactory::destroyInstance();
    step("BehaviorFactory");
    SceneManager::destroyInstance();
    step("SceneManager");
    LogicLayerManager::destroyInstance();
    step("LogicLayerManager");
    CursorManager::destroyInstance();
    step("CursorManager");
    InputManager::destroyInstance();
    step("InputManager");
    FontManager::destroyInstance();
    step("FontManager");
    SpriteDefinitionManager::destroyInstance();
    step("SpriteDefinitionManager");
    ParticleEmitterFactory::destroyInstance();
    step("ParticleEmitterFactory");
    // Comes after the scenes, cursors, fonts, sprite definitions and emitters, which may use
    // textures, and while the platform is still there.
    deleteAllTextures();
    step("TextureTable");
    LanguageManager::destroyInstance();
    step("LanguageManager");
    // The log goes here, so the steps below must not count on it for their messages.
    LogManager::destroyInstance();
    step("LogManager");
    SoundManager::destroyInstance();
    OggVorbisLibrary::destroyInstance();
    step("SoundManager");
    XmlReader::destroyInstance();
    step("XmlReader");
    DataRepositoryManager::destroyInstance();
    step("DataRepositoryManager");
    // Every file of the save folder is written: another copy may take it.
    if (mSaveFolderLock >= 0)
        ::close(mSaveFolderLock);
    // Descriptor 0 is a valid one, so -1 is what marks the lock as given back.
    mSaveFolderLock = -1;
    ResourceManager::destroyInstance();
    step("ResourceManager");
    Random::destroyInstance();
    step("Random");
    CallbackManager::destroyInstance();
    step("CallbackManager");
    EffectRegistry::destroyInstance();
    step("EffectRegistry");
    ActionFactory::destroyInstance();
    EventFactory::destroyInstance();
    step("Factories");
    SceneObjectFactory::destroyInstance();
    step("SceneObjectFactory");
    FileManager::destroyInstance();
    step("FileManager");
    // Goes after the other managers, so that a destructor above that still needs a thread or a
    // lock can find it.
    ThreadManager::destroyInstance();
    step("ThreadManager");
    if (mPlatform.platform != nullptr) {
        // The system is shut down while the reference is still held. After releaseReference() the
        // pointer must not be used again, so it is cleared at once.
        mPlatform.platform->finishSystem();
        step("finishSystem");
        mPlatform.platform->releaseReference();
        mPlatform.platform = nullptr;
    }
    step("platform");
    // Changed only at the very end: until here instance() still returns this object to a manager
    // that asks for it while being destroyed.
    gManager = nullptr;
    gManagerGone = true;
}

} // namespace qor
