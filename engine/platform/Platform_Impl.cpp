#include "Platform_Impl.h"

#include "GlQuadRenderer.h"
#include "TextureUploader.h"
#include "LogManager.h"
#include "TerminateSignal.h"
#include "WindowSystemSize.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <initializer_list>

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of this toolchain tracks dynamically loaded TLS through
// __tls_get_addr and can record a garbage block for one of the GL driver's
// libraries, then crash scanning it at exit. Untracked, those blocks are
// still found through the thread's own vector, so no leak goes unseen.
// Options given in ASAN_OPTIONS still win.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

namespace {

Platform_Impl* gInstance = nullptr;

class SystemClock final : public PlatformClock {
public:
    std::uint64_t milliseconds() override { return SDL_GetTicks64(); }
    void sleep(std::uint32_t ms) override { SDL_Delay(ms); }
};

void logWaylandMessage(const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    QOR_LOG_INFO("Wayland client: " << line);
}

// libwayland-client writes its complaints straight to stderr: SDL probing for
// a compositor without XDG_RUNTIME_DIR would put a line of the library's
// before ours. They go to the log instead. Looked up at run time: SDL brings
// the library in, or has no Wayland and nothing prints.
void routeWaylandMessagesToTheLog()
{
    using Handler = void (*)(const char*, va_list);
    using SetHandler = void (*)(Handler);
    if (auto* set = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "wl_log_set_handler_client")))
        set(&logWaylandMessage);
}

} // namespace

Platform* acquirePlatform(PlatformHolder* holder)
{
    if (!gInstance)
        gInstance = new Platform_Impl();
    ++gInstance->mReferences;
    if (holder)
        holder->platform = gInstance;
    return gInstance;
}

Platform* getPlatform()
{
    static PlatformHolder holder;
    // The cached pointer goes stale once the object was released for good.
    if (!holder.platform || holder.platform != gInstance)
        acquirePlatform(&holder);
    return holder.platform;
}

Platform_Impl* Platform_Impl::instance()
{
    return gInstance;
}

Platform_Impl::Platform_Impl()
    : mSystemClock(std::make_unique<SystemClock>())
{
    mClock = mSystemClock.get();
    routeWaylandMessagesToTheLog();
    mSdlVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!mSdlVideo)
        mVideoInitError = SDL_GetError();
    SDL_DisplayMode desktop;
    if (mSdlVideo && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        mDesktopWidth = desktop.w;
        mDesktopHeight = desktop.h;
    }
    mTransform[5] = mTransform[6] = 1.0f;
    recomputeRatios();
}

Platform_Impl::~Platform_Impl()
{
    if (mWindow)
        finishSystem();
    if (mSdlVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (gInstance == this)
        gInstance = nullptr;
}

void Platform_Impl::releaseReference()
{
    if (--mReferences > 0)
        return;
    delete this;
}

void Platform_Impl::setClock(PlatformClock* clock)
{
    mClock = clock ? clock : mSystemClock.get();
}

// ---------------------------------------------------------------------------
// Errors and the platform log

void Platform_Impl::postError(const char* message)
{
    writeLogLine("%s", message);
    mLastError = message;
}

const char* Platform_Impl::lastErrorText()
{
    return mLastError.c_str();
}

void Platform_Impl::writeLogLine(const char* format, ...)
{
    if (mLogPath.empty() || !format)
        return;
    std::FILE* f = std::fopen(mLogPath.c_str(), "a");
    if (!f)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputc('\n', f);
    std::fclose(f);
}

bool Platform_Impl::openInShell(const char* address)
{
    // Data and callbacks name web pages only; anything else (files, other
    // schemes, option-looking or multi-line text) is refused.
    if (!address) {
        postError("openInShell: no address");
        return false;
    }
    std::string text(address);
    std::string scheme = text.substr(0, text.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool web = (scheme == "http" || scheme == "https") && text.compare(scheme.size(), 3, "://") == 0 &&
                     text.size() > scheme.size() + 3;
    const bool clean = std::none_of(text.begin(), text.end(),
                                    [](unsigned char c) { return c <= ' ' || c == 0x7F; });
    if (!web || !clean) {
        postError("openInShell: only http and https addresses are opened");
        return false;
    }
    // SDL starts xdg-open directly (no shell between).
    return SDL_OpenURL(address) == 0;
}

bool Platform_Impl::showMessageBox(const char* title, const char* text)
{
    // The offscreen and dummy drivers have no display: a box there would
    // wait unseen for a click that never comes.
    const char* driver = mSdlVideo ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver == nullptr || SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0)
        return false;
    // The box waits for its click in a process of its own (SDL's box forks
    // again, or runs zenity): the program waits for that process or a
    // terminate signal, and a signal ends the box's whole process group.
    // Should the program die otherwise, the box goes with it.
    int closed[2];
    if (::pipe2(closed, O_CLOEXEC) != 0)
        return false;
    const pid_t parent = ::getpid();
    const pid_t box = ::fork();
    if (box == 0) {
        ::setpgid(0, 0);
        ::close(closed[0]);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            ::sigaction(signal, &byDefault, nullptr);
        // The parent's death kills this process; killGroup then takes its own children along.
        struct sigaction killGroup {};
        killGroup.sa_handler = [](int) { ::kill(0, SIGKILL); };
        ::sigaction(SIGUSR1, &killGroup, nullptr);
        ::prctl(PR_SET_PDEATHSIG, SIGUSR1);
        if (::getppid() != parent)
            ::_exit(1);
        const int shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title != nullptr ? title : "",
                                                   text != nullptr ? text : "", mWindow);
        ::_exit(shown == 0 ? 0 : 1);
    }
    ::close(closed[1]);
    if (box < 0) {
        ::close(closed[0]);
        return false;
    }
    ::setpgid(box, box);
    // The box's end closes the pipe's other end (its process held it).
    const bool answered = qor::TerminateSignal::waitFor(closed[0]);
    ::close(closed[0]);
    if (!answered)
        ::kill(-box, SIGKILL);
    int status = 0;
    while (::waitpid(box, &status, 0) < 0 && errno == EINTR) {
    }
    return answered && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---------------------------------------------------------------------------
// States

// The game area and the ratios between logical units and its real pixels.
// With a window the logical area is scaled to fill the drawable with its
// aspect kept (bars only on the longer side), in every mode; before, it is
// the screen size.
void Platform_Impl::recomputeRatios()
{
    int dw = mScreenWidth, dh = mScreenHeight;
    if (mWindow)
        realDrawableSize(&dw, &dh);
    mDrawableWidth = dw;
    mDrawableHeight = dh;
    mAreaX = mAreaY = 0;
    mAreaWidth = dw;
    mAreaHeight = dh;
    if (mWindow && mLogicalWidth > 0 && mLogicalHeight > 0 && dw > 0 && dh > 0) {
        const double scale = std::min(static_cast<double>(dw) / mLogicalWidth, static_cast<double>(dh) / mLogicalHeight);
        mAreaWidth = std::clamp(static_cast<int>(std::lround(mLogicalWidth * scale)), 1, dw);
        mAreaHeight = std::clamp(static_cast<int>(std::lround(mLogicalHeight * scale)), 1, dh);
        mAreaX = (dw - mAreaWidth) / 2;
        mAreaY = (dh - mAreaHeight) / 2;
    }
    mScreenToLogicalX = mAreaWidth > 0 ? static_cast<float>(mLogicalWidth) / mAreaWidth : 1.0f;
    mScreenToLogicalY = mAreaHeight > 0 ? static_cast<float>(mLogicalHeight) / mAreaHeight : 1.0f;
    mLogicalToScreenX = mLogicalWidth > 0 ? static_cast<float>(mAreaWidth) / mLogicalWidth : 1.0f;
    mLogicalToScreenY = mLogicalHeight > 0 ? static_cast<float>(mAreaHeight) / mLogicalHeight : 1.0f;
}

void Platform_Impl::gameArea(int* x, int* y, int* width, int* height) const
{
    if (x)
        *x = mAreaX;
    if (y)
        *y = mAreaY;
    if (width)
        *width = mAreaWidth;
    if (height)
        *height = mAreaHeight;
}

void Platform_Impl::letterboxMargin(int* x, int* y) const
{
    gameArea(x, y, nullptr, nullptr);
}

void Platform_Impl::setDesktopSize(int width, int height)
{
    if (mWindow || width <= 0 || height <= 0)
        return;
    mDesktopOverride = true;
    mDesktopWidth = width;
    mDesktopHeight = height;
}

void Platform_Impl::setWindowSystemSize(std::function<void(int*, int*)> size)
{
    mWindowSystemSize = std::move(size);
}

void Platform_Impl::setWorkArea(int x, int y, int width, int height, WindowFrame frame)
{
    if (mWindow || width <= 0 || height <= 0)
        return;
    mWorkAreaOverride = true;
    const int area[4] = {x, y, width, height};
    std::copy(area, area + 4, mWorkArea);
    mFrameOverride = frame;
}

void Platform_Impl::workArea(int* x, int* y, int* width, int* height) const
{
    int area[4] = {0, 0, mDesktopWidth, mDesktopHeight};
    SDL_Rect usable;
    if (mWorkAreaOverride) {
        std::copy(mWorkArea, mWorkArea + 4, area);
    } else if (!mDesktopOverride &&
               SDL_GetDisplayUsableBounds(mWindow ? std::max(0, SDL_GetWindowDisplayIndex(mWindow)) : 0, &usable) == 0 &&
               usable.w > 0 && usable.h > 0) {
        const int display[4] = {usable.x, usable.y, usable.w, usable.h};
        std::copy(display, display + 4, area);
    }
    if (area[2] <= 0 || area[3] <= 0) {
        area[2] = mScreenWidthAsked;
        area[3] = mScreenHeightAsked;
    }
    *x = area[0];
    *y = area[1];
    *width = area[2];
    *height = area[3];
}

// The frame a window gets: the manager's answer before the window was first
// shown (and after each of its answers since), or a stand-in's.
WindowFrame Platform_Impl::windowFrame() const
{
    if (mWorkAreaOverride)
        return mFrameOverride;
    if (!mWindow || mDesktopOverride)
        return WindowFrame();
    if (mWindowManager)
        return mWindowedFrame;
    WindowFrame frame;
    if (!mShown || SDL_GetWindowBordersSize(mWindow, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        return WindowFrame();
    return frame;
}

WindowRect fitWindow(WindowRect workArea, WindowFrame frame, int width, int height, int logicalWidth,
                     int logicalHeight)
{
    const int roomWidth = std::max(1, workArea.width - frame.left - frame.right);
    const int roomHeight = std::max(1, workArea.height - frame.top - frame.bottom);
    int w = std::max(1, width);
    int h = std::max(1, height);
    if (w > roomWidth || h > roomHeight) {
        // Never larger than the game's own size, and no bars inside.
        const long long lw = logicalWidth > 0 ? logicalWidth : w;
        const long long lh = logicalHeight > 0 ? logicalHeight : h;
        const long long boxWidth = std::min(w, roomWidth);
        const long long boxHeight = std::min(h, roomHeight);
        if (boxWidth * lh <= boxHeight * lw) {
            w = static_cast<int>(boxWidth);
            h = static_cast<int>(std::max(1LL, boxWidth * lh / lw));
        } else {
            h = static_cast<int>(boxHeight);
            w = static_cast<int>(std::max(1LL, boxHeight * lw / lh));
        }
    }
    return {workArea.x + frame.left + std::max(0, (roomWidth - w) / 2),
            workArea.y + frame.top + std::max(0, (roomHeight - h) / 2), w, h};
}

WindowRect Platform_Impl::windowedPlacement() const
{
    WindowRect area;
    workArea(&area.x, &area.y, &area.width, &area.height);
    return fitWindow(area, windowFrame(), mScreenWidthAsked, mScreenHeightAsked, mLogicalWidth, mLogicalHeight);
}

void Platform_Impl::placeWindow()
{
    mPlacedFrame = windowFrame();
    placeWindowClient(mWindow, windowedPlacement(), mPlacedFrame);
}

void Platform_Impl::realDrawableSize(int* width, int* height) const
{
    if (mWindowSystemSize)
        mWindowSystemSize(width, height);
    else
        windowSystemSize(mWindow, width, height);
}

void Platform_Impl::followDrawable()
{
    if (mRenderer) {
        mRenderer->submit();
        setUpDeviceState();
    } else {
        recomputeRatios();
    }
}

bool Platform_Impl::windowSizeSettled() const
{
    return !mAwaitingWindowSystem;
}

void Platform_Impl::setWindowManagerAnswer(std::function<bool()> answered)
{
    mWindowManagerAnswer = std::move(answered);
}

// After the game's own window requests (a mode switch, a placement), frames
// wait for the window system to carry them out: at once where nothing stands
// between the game and the server, else until the window manager answered a
// question asked after them, or for the limit at most: a manager that lost
// or ignores one question must not freeze the picture.
void Platform_Impl::askWindowSystem()
{
    mAwaitingWindowSystem = true;
    mAskedAtMs = mClock->milliseconds();
    if (!mWindowManagerAnswer && mWindowManager && !mWindowManagerLate)
        mWindowManager->ask();
    checkWindowSize();
}

bool Platform_Impl::windowSystemAnswered()
{
    if (mWindowManagerLate)
        return true;
    if (mWindowManagerAnswer ? mWindowManagerAnswer() : !mWindowManager || mWindowManager->answered())
        return true;
    const std::uint64_t now = mClock->milliseconds();
    if (now < mAskedAtMs || now - mAskedAtMs < mWindowManagerLimitMs)
        return false;
    // Unanswered: what the server made of the requests is all there is, as
    // where no manager stands between.
    QOR_LOG_WARN("The window manager did not answer within " << mWindowManagerLimitMs / 1000
                                                             << " s: the window is taken as it is");
    mWindowManagerLate = true;
    return true;
}

// Full screen covers the display the window is on.
bool Platform_Impl::fullScreenTook() const
{
    int desktopWidth = mDesktopWidth, desktopHeight = mDesktopHeight;
    SDL_DisplayMode display;
    if (!mDesktopOverride && SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(mWindow)), &display) == 0) {
        desktopWidth = display.w;
        desktopHeight = display.h;
    }
    int width = 0, height = 0;
    realDrawableSize(&width, &height);
    if (width <= 0 || height <= 0 || (width >= desktopWidth && height >= desktopHeight))
        return true;
    QOR_LOG_INFO("Full screen did not take: the window is " << width << "x" << height << " on a " << desktopWidth
                                                            << "x" << desktopHeight
                                                            << " desktop, the game goes on in a window");
    return false;
}

// Each turn, while the window system has requests of the game's to carry
// out: once it answered, the window is what it ends up as.
void Platform_Impl::checkWindowSize()
{
    if (!mWindow || mSceneActive || !mAwaitingWindowSystem || !windowSystemAnswered())
        return;
    mAwaitingWindowSystem = false;
    if (!mWindowed && !fullScreenTook()) {
        // No window manager carried it out: a window, placed as one. SDL's
        // record of the window follows, so drawing, the pointer and the next
        // Alt+Enter start from there.
        mWindowed = true;
        mFullScreenRefused = true;
        mPlacedAgain = false;
        applyWindowMode(true);
        askWindowSystem();
        return;
    }
    if (mWindowed) {
        if (mWindowManager && !mWindowManagerAnswer && mWindowManager->frame() != WindowFrame())
            mWindowedFrame = mWindowManager->frame();
        // Where the manager put the window elsewhere (a size of its own
        // memory, a frame known only now), it is placed once more; what the
        // manager makes of that is final.
        int width = 0, height = 0;
        realDrawableSize(&width, &height);
        const WindowRect wanted = windowedPlacement();
        if (!mPlacedAgain && (windowFrame() != mPlacedFrame || width != wanted.width || height != wanted.height)) {
            mPlacedAgain = true;
            placeWindow();
            askWindowSystem();
            return;
        }
    }
    mPlacedAgain = false;
    mWindowManagerLate = false; // the next request waits for it again
    int width = 0, height = 0;
    realDrawableSize(&width, &height);
    if (width != mDrawableWidth || height != mDrawableHeight)
        followDrawable();
    followPointer();
    if (mSwitching) {
        mSwitching = false;
        if (mWindowed != mWindowedBeforeSwitch)
            mFullScreenRefused = false;
        // Only a switch that took effect restores what the engine keeps per
        // mode, and tells the game of the new mode.
        if (mWindowed != mWindowedBeforeSwitch && mGraphicsRestoredFunc)
            mGraphicsRestoredFunc();
    }
}

// The window moved or changed size under a pointer that stayed: the game's
// pointer goes where the real one now is over the game area.
void Platform_Impl::followPointer()
{
    if (mCaptured)
        return;
    int x = 0, y = 0;
    pointerInWindow(mWindow, &x, &y);
    int lx = 0, ly = 0;
    realToLogical(static_cast<float>(x), static_cast<float>(y), &lx, &ly);
    if (static_cast<float>(lx) == mMouseX && static_cast<float>(ly) == mMouseY)
        return;
    queueInputEvent(PlatformInputEvent::MouseMove, 0, modifierFlags(SDL_GetModState()), static_cast<float>(lx),
                    static_cast<float>(ly), true, true, 0, 0);
}

void Platform_Impl::setBoolState(int state, bool value)
{
    switch (state) {
    case kWindowed:
        if (mSceneActive || mParentWindow)
            return;
        // A window asked for: full screen is no longer what was asked last.
        if (value)
            mFullScreenRefused = false;
        if (!mGraphicsInitialised || value == mWindowed) {
            mWindowed = value;
            return;
        }
        if (value && mFullScreenForced)
            return;
        switchMode(value);
        return;
    case kAllowWindowedOnSmallDesktop:
        mAllowWindowedSmallDesktop = value;
        return;
    case kWindowedDirect:
        mWindowed = value;
        return;
    case kDepthBuffer:
        if (!mGraphicsInitialised)
            mDepthBuffer = value;
        return;
    case kKeepRunningInactive:
        mKeepRunningInactive = value;
        return;
    case kHideSystemCursor:
        // The pointer maps to the game area whichever cursor shows, so the
        // kept position stays.
        mHideSystemCursor = value;
        return;
    case kManageSystemCursor:
        mManageSystemCursor = value;
        if (mWindow) {
            if (mActive && mHideSystemCursor)
                hideSystemCursor();
            else
                setSystemCursor(32512);
        }
        return;
    case kConfineCursor:
        mConfineCursor = value;
        if (mWindow)
            SDL_SetWindowGrab(mWindow, mActive && value ? SDL_TRUE : SDL_FALSE);
        return;
    case kAltEnterToggles:
        mAltEnterToggles = value;
        return;
    case kPaused:
        mPaused = value;
        return;
    case kUnthrottled:
        // Back on the clock, the next step waits a whole step from now.
        if (mUnthrottled && !value)
            mLastFrameTime = mClock->milliseconds();
        mUnthrottled = value;
        return;
    default:
        return;
    }
}

bool Platform_Impl::boolState(int state)
{
    switch (state) {
    case kWindowed:
        return mWindowed;
    case kAllowWindowedOnSmallDesktop:
        return mAllowWindowedSmallDesktop;
    case kFullScreenForced:
        return mFullScreenForced;
    case kWindowActive:
        return mActive;
    case kFullScreenRefused:
        return mFullScreenRefused;
    case kDepthBuffer:
        return mDepthBuffer;
    case kKeepRunningInactive:
        return mKeepRunningInactive;
    case kHideSystemCursor:
        return mHideSystemCursor;
    case kManageSystemCursor:
        return mManageSystemCursor;
    case kConfineCursor:
        return mConfineCursor;
    case kAltEnterToggles:
        return mAltEnterToggles;
    case kPaused:
        return mPaused;
    case kUnthrottled:
        return mUnthrottled;
    default:
        return false;
    }
}

void Platform_Impl::setCallbackState(int state, PlatformCallback function)
{
    switch (state) {
    case kFrameFunc:
        mFrameFunc = function;
        return;
    case kRenderFunc:
        mRenderFunc = function;
        return;
    case kFocusLostFunc:
        mFocusLostFunc = function;
        return;
    case kFocusGainedFunc:
        mFocusGainedFunc = function;
        return;
    case kGraphicsRestoredFunc:
        mGraphicsRestoredFunc = function;
        return;
    case kExitQueryFunc:
        mExitQueryFunc = function;
        return;
    case kMouseMoveFunc:
        mMouseMoveFunc = function;
        return;
    default:
        return;
    }
}

PlatformCallback Platform_Impl::callbackState(int state)
{
    switch (state) {
    case kFrameFunc:
        return mFrameFunc;
    case kRenderFunc:
        return mRenderFunc;
    case kFocusLostFunc:
        return mFocusLostFunc;
    case kFocusGainedFunc:
        return mFocusGainedFunc;
    case kExitQueryFunc:
        return mExitQueryFunc;
    case kMouseMoveFunc:
        return mMouseMoveFunc;
    default:
        return nullptr; // 120 included: it cannot be read back
    }
}

void Platform_Impl::setIntState(int state, int value)
{
    switch (state) {
    case kScreenWidth:
        if (mGraphicsInitialised)
            return;
        mScreenWidthAsked = value;
        mScreenWidth = mDesktopWidth > 0 ? std::min(value, mDesktopWidth) : value;
        break;
    case kScreenHeight:
        if (mGraphicsInitialised)
            return;
        mScreenHeightAsked = value;
        mScreenHeight = mDesktopHeight > 0 ? std::min(value, mDesktopHeight) : value;
        break;
    case kLogicalWidth:
        mLogicalWidth = value;
        break;
    case kLogicalHeight:
        mLogicalHeight = value;
        break;
    case kColourDepth:
        if (mGraphicsInitialised)
            return;
        mColourDepth = value;
        break;
    case kFrameRate: {
        if (mSceneActive)
            return;
        const bool wasVsync = mFrameRate < 0;
        mFrameRate = value;
        mFixedStepMs = value > 0 ? 1000 / value : 0;
        mFixedStepSeconds = static_cast<float>(mFixedStepMs) * 0.001f;
        if (mContext && wasVsync != (value < 0))
            SDL_GL_SetSwapInterval(value < 0 ? 1 : 0);
        return;
    }
    case kUpdateMultiplier:
        // Kept as given (playback's subtract at 1 reads back 0); the loop
        // makes at least one call per step.
        mUpdateMultiplier = value;
        return;
    default:
        return;
    }
    recomputeRatios();
}

int Platform_Impl::intState(int state)
{
    switch (state) {
    case kScreenWidth:
        return mScreenWidth;
    case kScreenHeight:
        return mScreenHeight;
    case kLogicalWidth:
        return mLogicalWidth;
    case kLogicalHeight:
        return mLogicalHeight;
    case kColourDepth:
        return mColourDepth;
    case kFrameRate:
        return mFrameRate;
    case kUpdateMultiplier:
        return mUpdateMultiplier;
    case kUserValue:
        return mUserValue;
    default:
        return 0;
    }
}

void Platform_Impl::setStringState(int state, const char* value)
{
    switch (state) {
    case kIcon:
        // Kept as a copy: the caller's text may be a temporary. Linux has no
        // icon resources by number, so the window keeps its default icon.
        mIconSet = value != nullptr;
        mIcon = value ? value : "";
        return;
    case kTitle:
        mTitle = value ? value : "";
        if (mWindow)
            SDL_SetWindowTitle(mWindow, mTitle.c_str());
        return;
    case kLogPath: {
        mLogPath = value ? value : "";
        if (mLogPath.empty())
            return;
        std::FILE* f = std::fopen(mLogPath.c_str(), "w");
        if (f)
            std::fclose(f);
        else
            mLogPath.clear();
        return;
    }
    default:
        return;
    }
}

const char* Platform_Impl::stringState(int state)
{
    switch (state) {
    case kIcon:
        return mIconSet ? mIcon.c_str() : nullptr;
    case kTitle:
        return mTitle.c_str();
    default:
        return nullptr; // 261 included: the log path is not handed out
    }
}

void Platform_Impl::setUserInt(int state, int value)
{
    if (state == kUserValue)
        mUserValue = value;
}

int Platform_Impl::userInt(int state)
{
    return state == kUserValue ? mUserValue : 0;
}

PlatformWindowHandle Platform_Impl::windowHandleState(int state)
{
    if (state == kWindowHandle)
        return mWindow;
    if (state == kParentWindow)
        return mParentWindow;
    return nullptr;
}

void Platform_Impl::setWindowHandleState(int state, PlatformWindowHandle window)
{
    // Child windows are a Win32 embedding; the handle is kept but the
    // platform always runs its own top-level window.
    if (state == kParentWindow && !mWindow)
        mParentWindow = window;
}

void Platform_Impl::Pixels_CopyReverse32(std::uint32_t* destination, const std::uint32_t* source, int count)
{
    if (!destination || !source)
        return;
    for (int i = 0; i < count; ++i)
        destination[i] = __builtin_bswap32(source[i]);
}

void Platform_Impl::Pixels_Swap32(std::uint32_t* pixels, int count)
{
    if (!pixels)
        return;
    for (int i = 0; i < count; ++i)
        pixels[i] = __builtin_bswap32(pixels[i]);
}

void Platform_Impl::Pixels_Swap16(std::uint16_t* data, int count)
{
    if (!data)
        return;
    for (int i = 0; i < count; ++i)
        data[i] = __builtin_bswap16(data[i]);
}

bool Platform_Impl::takePendingFlag()
{
    return false;
}

// ---------------------------------------------------------------------------
// Life

bool Platform_Impl::System_Initiate()
{
    if (mWindow) {
        postError("System_Initiate: already initiated");
        return false;
    }
    if (!mSdlVideo) {
        const std::string message = "No display to open a window on: " + mVideoInitError;
        postError(message.c_str());
        return false;
    }
    // With no display SDL falls back on its offscreen driver and the game
    // would run unseen: only when that driver was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != nullptr && SDL_strcasecmp(driver, "offscreen") == 0 &&
        (wanted == nullptr || SDL_strcasestr(wanted, "offscreen") == nullptr)) {
        postError("No display to open a window on: set DISPLAY or WAYLAND_DISPLAY "
                  "(SDL_VIDEODRIVER=offscreen runs without one)");
        return false;
    }
    SDL_DisplayMode desktop;
    if (!mDesktopOverride && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        mDesktopWidth = desktop.w;
        mDesktopHeight = desktop.h;
    }
    if (!mAllowWindowedSmallDesktop && mScreenWidth >= mDesktopWidth && mScreenHeight >= mDesktopHeight) {
        mFullScreenForced = true;
        mWindowed = false;
        mAltEnterToggles = false;
    }

    writeLogLine("Platform Started..\n");
    writeLogLine("Platform version: %X.%X", 1, 0x80);
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    writeLogLine("Date: %02d.%02d.%d, %02d:%02d:%02d\n", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                 local.tm_hour, local.tm_min, local.tm_sec);
    writeLogLine("Application: %s", mTitle.c_str());
    utsname os{};
    if (uname(&os) == 0)
        writeLogLine("OS: %s %s %s", os.sysname, os.release, os.version);
    struct sysinfo mem{};
    if (sysinfo(&mem) == 0)
        writeLogLine("Memory: %luK total, %luK free\n",
                     static_cast<unsigned long>(mem.totalram / 1024 * mem.mem_unit),
                     static_cast<unsigned long>(mem.freeram / 1024 * mem.mem_unit));

    if (!initGraphics()) {
        finishSystem();
        return false;
    }
    // Asked of the window manager before the window is shown, the frame it
    // will get lets the window fit the work area from its first map; in full
    // screen that is also where the manager puts it back on leaving.
    if (!mDesktopOverride && !mWorkAreaOverride && !mWindowManagerAnswer) {
        mWindowManager = WindowManagerLink::open(mWindow);
        if (mWindowManager != nullptr && !mWindowManager->frameBeforeMap(&mWindowedFrame)) {
            QOR_LOG_WARN("The window manager did not say which frame it puts round a window");
            mWindowManager.reset();
        }
    }
    if (mWindowed || !mDesktopOverride)
        placeWindow();
    blankWhileResized(mWindow);
    SDL_ShowWindow(mWindow);
    mShown = true;
    askWindowSystem();

    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    int lx = 0, ly = 0;
    realToLogical(static_cast<float>(mx), static_cast<float>(my), &lx, &ly);
    mMouseX = static_cast<float>(lx);
    mMouseY = static_cast<float>(ly);
    mKeyFlags.fill(0);

    writeLogLine("Init done.\n");
    mElapsedSeconds = 0.0f;
    mRenderCount = 0;
    mFramesPerSecond = 0;
    mLastFrameTime = mLastFpsTime = mClock->milliseconds();
    mGraphicsInitialised = true;
    mWindowClosed = false;
    return true;
}

void Platform_Impl::finishSystem()
{
    writeLogLine("\nFinishing..");
    clearStepInput();
    for (auto& [id, cursor] : mCursors)
        SDL_FreeCursor(cursor);
    mCursors.clear();
    if (mCaptured)
        SDL_CaptureMouse(SDL_FALSE);
    mCaptured = false;
    releaseGraphics();
    if (mWindow) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
    mShown = false;
    mPlacedFrame = mWindowedFrame = WindowFrame();
    mWindowManager.reset();
    mAwaitingWindowSystem = mSwitching = mPlacedAgain = mWindowManagerLate = false;
    writeLogLine("The End.");
    mGraphicsInitialised = false;
    mActive = false;
    recomputeRatios();
}

bool Platform_Impl::System_Start()
{
    if (!mWindow || mWindowClosed) {
        postError("System_Start: System_Initiate wasn't called");
        return false;
    }
    if (!mFrameFunc) {
        postError("System_Start: No frame function defined");
        return false;
    }
    mActive = true;
    mHasFocus = true;
    mMinimised = false;
    bool quit = false;
    while (!quit) {
        if (!pumpEvents())
            break;
        updateCursorInside();
        // A terminate signal's quit needs a step, paused or not.
        if (((mActive || mKeepRunningInactive) && !mPaused) || qor::TerminateSignal::pending() != 0) {
            // Wait for the next step by sleeping rather than polling: the
            // steps come out the same and the game leaves the core alone.
            std::uint64_t now = mClock->milliseconds();
            const std::uint64_t wanted = static_cast<std::uint64_t>(std::max(1, mFixedStepMs));
            if (!mUnthrottled && mLastFrameTime > now) {
                // The loop's own time ran ahead of the clock (a replay's
                // steps): it restarts from now rather than sleeping for the
                // time gained, and a signal is answered within a step.
                mLastFrameTime = now;
            }
            if (mUnthrottled) {
                // The loop's own time: exactly one step is due.
                now = mLastFrameTime + wanted;
            } else if (now < mLastFrameTime + wanted) {
                mClock->sleep(static_cast<std::uint32_t>(mLastFrameTime + wanted - now));
                now = mClock->milliseconds();
                if (now < mLastFrameTime + 1)
                    continue;
            }
            runStep(now, &quit);
        } else {
            mClock->sleep(16);
        }
    }
    clearStepInput();
    mActive = false;
    return true;
}

// One loop turn's steps, render and counters. Returns whether a step ran.
bool Platform_Impl::runStep(std::uint64_t now, bool* quit)
{
    const std::uint64_t step = static_cast<std::uint64_t>(mFixedStepMs);
    // A turn catches up at most 200 ms, but always at least one step: a step
    // longer than the cap would otherwise never run.
    std::uint64_t delta = std::min<std::uint64_t>(now - mLastFrameTime, std::max<std::uint64_t>(200, step));
    int steps = 0;
    while (delta != 0 && delta >= step) {
        float length;
        if (step > 0) {
            length = mFixedStepSeconds;
            delta -= step;
        } else {
            length = static_cast<float>(delta) * 0.001f;
            delta = 0;
        }
        mStepSeconds = length;
        const int calls = std::max(1, mUpdateMultiplier);
        for (int i = 0; i < calls; ++i) {
            mElapsedSeconds += length;
            if (mFrameFunc && mFrameFunc()) {
                *quit = true;
                break;
            }
        }
        if (*quit)
            break;
        ++steps;
        clearStepInput();
    }
    if (mRenderFunc && steps > 0) {
        mRenderFunc();
        ++mRenderCount;
    }
    if (mLastFrameTime - mLastFpsTime > 1000) {
        mFramesPerSecond = mRenderCount;
        mRenderCount = 0;
        mLastFpsTime = mLastFrameTime;
    }
    // The part of delta below one step is dropped once a step ran.
    if (steps > 0)
        mLastFrameTime = now;
    return steps > 0;
}

void Platform_Impl::setActive(bool active)
{
    if (active == mActive)
        return;
    mActive = active;
    if (mConfineCursor && mWindow)
        SDL_SetWindowGrab(mWindow, active ? SDL_TRUE : SDL_FALSE);
    if (!mGraphicsInitialised)
        return;
    PlatformCallback callback = active ? mFocusGainedFunc : mFocusLostFunc;
    if (callback)
        callback();
}

bool Platform_Impl::askExitQuery()
{
    return !mExitQueryFunc || mExitQueryFunc();
}

// The window goes away as a Win32 window would after an allowed close; the
// GL context stays until finishSystem so textures can still be released.
void Platform_Impl::closeWindow()
{
    setActive(false);
    mWindowClosed = true;
    if (mWindow)
        SDL_HideWindow(mWindow);
}

bool Platform_Impl::pumpEvents()
{
    SDL_Event event;
    while (!mWindowClosed && SDL_PollEvent(&event))
        handleEvent(event);
    mCloseEchoPending = false;
    if (!mWindowClosed)
        checkWindowSize();
    return !mWindowClosed;
}

void Platform_Impl::handleEvent(const SDL_Event& event)
{
    const Uint32 ourId = mWindow ? SDL_GetWindowID(mWindow) : 0;
    switch (event.type) {
    case SDL_QUIT:
        // SDL follows the last window's close with a quit of its own: that
        // close was asked already. A quit on its own is a terminate signal
        // or the session ending, which nobody can be asked about.
        if (mCloseEchoPending)
            mCloseEchoPending = false;
        else
            closeWindow();
        return;
    case SDL_WINDOWEVENT:
        if (event.window.windowID != ourId)
            return;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            mCloseEchoPending = true;
            if (askExitQuery())
                closeWindow();
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            mHasFocus = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            setActive(mHasFocus && !mMinimised);
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            mMinimised = event.window.event == SDL_WINDOWEVENT_MINIMIZED;
            setActive(mHasFocus && !mMinimised);
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The game area follows the new drawable (a window manager's
            // resize, full screen taking effect once shown).
            if (mGraphicsInitialised && !mSceneActive)
                setUpDeviceState();
            else
                recomputeRatios();
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            if (mGraphicsInitialised && mRenderFunc && mWindowed && !mSceneActive)
                mRenderFunc();
            return;
        case SDL_WINDOWEVENT_LEAVE:
            // SDL has no window frame: leaving the client area stands in for
            // the pointer moving over it, where the system cursor shows. The
            // application's state 60 is its own and stays.
            if (mWindowed && mHideSystemCursor && !mPointerOutside) {
                mPointerOutside = true;
                if (mMouseMoveFunc)
                    mMouseMoveFunc();
            }
            return;
        default:
            return;
        }
    default:
        break;
    }
    handleInputEvent(event);
}
