#pragma once

#include "Platform.h"
#include "PlatformClock.h"
#include "WindowSystemSize.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;
struct SDL_Cursor;
class GlQuadRenderer;
class TextureUploader;

// A window's client area in a work area with the window manager's frame
// around it: the game's size (width x height) where that fits, else the
// largest size of the logical aspect that does (never larger than the
// game's), centred in the room the frame leaves.
WindowRect fitWindow(WindowRect workArea, WindowFrame frame, int width, int height, int logicalWidth,
                     int logicalHeight);

// The platform over SDL2 (window, events, timing, cursor, clipboard, URLs)
// and OpenGL 3.3 (drawing). One instance at a time, main thread only.
class Platform_Impl final : public Platform {
public:
    Platform_Impl();
    ~Platform_Impl() override;
    Platform_Impl(const Platform_Impl&) = delete;
    Platform_Impl& operator=(const Platform_Impl&) = delete;

    // The instance that acquirePlatform made, or null.
    static Platform_Impl* instance();

    void releaseReference() override;
    bool System_Initiate() override;
    void finishSystem() override;
    bool System_Start() override;
    const char* lastErrorText() override;
    void writeLogLine(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    bool openInShell(const char* address) override;
    bool showMessageBox(const char* title, const char* text) override;
    void saveScreenshot(const char*, int, int) override {}
    std::vector<std::uint32_t> readFramePixels(int* width, int* height) override;
    bool queryFlag() override { return false; }

    void setBoolState(int state, bool value) override;
    void setCallbackState(int state, PlatformCallback function) override;
    void setIntState(int state, int value) override;
    void setStringState(int state, const char* value) override;
    void setUserInt(int state, int value) override;
    bool boolState(int state) override;
    PlatformCallback callbackState(int state) override;
    int intState(int state) override;
    const char* stringState(int state) override;
    int userInt(int state) override;
    PlatformWindowHandle windowHandleState(int state) override;
    void setWindowHandleState(int state, PlatformWindowHandle window) override;

    void Pixels_CopyReverse32(std::uint32_t* destination, const std::uint32_t* source, int count) override;
    void Pixels_Swap32(std::uint32_t* pixels, int count) override;
    void Pixels_Swap16(std::uint16_t* data, int count) override;
    bool takePendingFlag() override;

    int quadCount() override { return mQuadCount; }
    // Clears of the screen in the scene under way, Gfx_BeginScene's own included.
    int screenClearCount() const { return mScreenClears; }
    int culledQuadCount() override { return mCulledCount; }
    float elapsedSeconds() override { return mElapsedSeconds; }
    float stepSeconds() override { return mStepSeconds; }
    int framesPerSecond() override { return mFramesPerSecond; }

    void mousePosition(float* x, float* y) override;
    void moveMouseTo(float x, float y) override;
    int wheelDelta() override { return mWheel; }
    bool isCursorInside() override { return mCursorInside; }
    bool keyWentDown(int key) override;
    bool keyWentUp(int key) override;
    bool isKeyHeld(int key) override;
    const char* keyDisplayName(int key) override;
    int lastKey() override { return mLastKey; }
    int lastChar() override { return mLastChar; }
    bool popInputEvent(PlatformInputEvent* event) override;
    void injectInputEvent(int kind, int key, int scanCode, int flags, float x, float y) override;

    bool Gfx_BeginScene(PlatformRenderTarget* target = nullptr) override;
    void finishScene() override;
    void clearTarget(std::uint32_t argb) override;
    void drawLine(float, float, float, float, std::uint32_t, float) override {}
    void drawTriangle(const void*) override {}
    void drawQuad(const RenderQuad* quad, bool flush = true) override;
    void flushQuads() override;
    QuadVertex* beginDirectBatch(int, TextureHandle, int* maxPrimitives) override;
    void finishDirectBatch(int) override {}
    void setClipRect(int x, int y, int width, int height) override;
    void clipRect(int* x, int* y, int* width, int* height) override;
    void setTargetClipRect(int x, int y, int width, int height) override;
    void setProjection(int width, int height) override;
    void setGlobalTransform(float x, float y, float dx, float dy, float rotation, float hscale, float vscale) override;
    void globalTransform(float* x, float* y, float* dx, float* dy, float* rotation, float* hscale, float* vscale) override;
    void screenToLogicalScale(float* x, float* y) override;
    void logicalToScreenScale(float* x, float* y) override;
    void enableStencil(bool on) override;
    void clearStencil(int value) override;
    void setStencilOps(int fail, int depthFail, int pass) override;
    void setStencilTest(int function, int reference, std::uint32_t mask) override;

    PlatformRenderTarget* createRenderTarget(int width, int height, bool zbuffer) override;
    void freeRenderTarget(PlatformRenderTarget* target) override;
    TextureHandle renderTargetTexture(PlatformRenderTarget* target) override;
    TextureHandle createTexture(int width, int height, bool renderTarget) override;
    TextureHandle loadTextureFromMemory(const void* data, std::uint32_t size, bool mipmaps) override;
    TextureHandle createTextureFromPixels(const std::uint32_t* pixels, int width, int height) override;
    TextureHandle createTextureInSlices(std::vector<std::uint32_t>&& pixels, int pitch, int width, int height,
                                        int rows) override;
    TextureHandle createTextureInBackground(std::vector<std::uint32_t>&& pixels, int pitch, int width, int height,
                                            int rows) override;
    bool uploadsInBackground() const override
    {
        return mUploader != nullptr && mTextureUploads != TextureUploads::OnMainThread;
    }
    bool uploadTextureRows(TextureHandle texture, int rows) override;
    void freeTexture(TextureHandle texture) override;
    int textureWidth(TextureHandle texture, bool recorded) override;
    int textureHeight(TextureHandle texture, bool recorded) override;
    std::uint32_t* lockTexture(TextureHandle texture, bool readOnly) override;
    void unlockTexture(TextureHandle texture) override;
    void writeTexturePixels(TextureHandle texture, const std::uint32_t* pixels, int width, int height) override;
    std::unique_ptr<std::uint32_t[]> readTexturePixels(TextureHandle texture, int* count) override;

    void setSystemCursor(int win32CursorId) override;
    void hideSystemCursor() override;
    std::string clipboardText() override;
    bool saveTextureAsBmp(TextureHandle texture, const char* path) override;

    // Seams for tests and tools.
    // The frame loop's clock; null restores the system clock. Not owned.
    void setClock(PlatformClock* clock);
    // Handles every waiting window event (the loop's first step); false once
    // the window was closed.
    bool pumpEvents();
    // ARGB pixels of a rectangle of the current target in its own pixels
    // (the whole drawable for the screen, letterbox bars included), top row
    // first.
    std::vector<std::uint32_t> readTargetPixels(int x, int y, int width, int height);
    // GL draw calls issued since the last Gfx_BeginScene.
    int drawCallCount() const;
    // On (the default), a clip rectangle on the screen cuts quads on the CPU
    // (the scissor those it can't), so changing it doesn't send the batch;
    // off, it sets the viewport and projection as render targets always do.
    // Takes effect at the next setClipRect; for comparing both.
    void setClipOnCpu(bool on) { mClipOnCpu = on; }
    // Where the game area sits in the drawable, in real pixels: scaled to
    // fill it with the logical aspect kept, centred, bars on the longer side.
    // Before the window exists: the screen size at (0, 0).
    void gameArea(int* x, int* y, int* width, int* height) const;
    // The game area's corner in real pixels (its bars).
    void letterboxMargin(int* x, int* y) const;
    // The desktop to work with in place of the display's, before
    // System_Initiate (the offscreen driver has one 1024 x 768 mode). Full
    // screen is then a borderless window covering it.
    void setDesktopSize(int width, int height);
    // Stands in the window system's answer for the window's real size (a
    // window that keeps its size whatever is asked, as under an X server
    // without a window manager); empty asks the window system again.
    void setWindowSystemSize(std::function<void(int* width, int* height)> size);
    // Stands in the desktop's work area (where windows go, panels left out)
    // and the frame the window manager puts around a window, before
    // System_Initiate. Without it: the display's usable bounds and the
    // manager's frame; over a stand-in desktop: that desktop, no frame.
    void setWorkArea(int x, int y, int width, int height, WindowFrame frame = {});
    // Stands in a window manager's answer to the window requests made so
    // far (a switch of mode, a placement): while it says false, the manager
    // is still at them. Empty: the window system's own answer.
    void setWindowManagerAnswer(std::function<bool()> answered);
    // How long, on the frame loop's clock, frames wait for the window
    // system's answer to each window request before the window is taken as
    // it is (WindowManagerLink::kAnswerLimitMs); kNoLimit waits for ever (a
    // test holding a manager still).
    static constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};
    void setWindowManagerLimit(std::uint64_t ms) { mWindowManagerLimitMs = ms; }
    // Whether the window system carried out the window requests made so far
    // (full screen or a window's place). Until then frames are drawn but not
    // shown: none at a size the window does not end up with.
    bool windowSizeSettled() const;
    // The size frames are drawn at: the drawable as last followed.
    void frameSize(int* width, int* height) const
    {
        *width = mDrawableWidth;
        *height = mDrawableHeight;
    }
    // Called with each frame about to be shown (the drawable holds it).
    void setPresentObserver(std::function<void()> observer) { mPresentObserver = std::move(observer); }
    // How images decoded ahead of their use become textures, so a benchmark
    // can compare the ways on the same work: by the uploader in pieces a
    // frame (the default), by it each whole in one call, or on the main
    // thread in slices of rows. Without a shared context, always the last.
    enum class TextureUploads { InPieces, Whole, OnMainThread };
    void setTextureUploads(TextureUploads uploads);

private:
    friend Platform* acquirePlatform(PlatformHolder* holder);

    // After a frame is shown: flushes it and waits for the one before.
    void boundFramesInFlight();

    enum class TextureFormat { Argb8, Xrgb8, Dxt1, Dxt3, Dxt5 };
    struct TextureRecord {
        unsigned glTexture = 0;
        int width = 0; // as asked for, or the image file's own size
        int height = 0;
        int realWidth = 0;
        int realHeight = 0;
        TextureFormat format = TextureFormat::Argb8;
        bool renderTarget = false;
        bool mipmaps = false;
        // The CPU copy that lock hands out (32-bit formats only).
        std::vector<std::uint32_t> shadow;
        bool locked = false;
        bool lockedReadOnly = false;
        // Rows of the shadow on the GPU, for a texture made in slices (-1
        // for any other, kInBackground while the uploader makes it).
        int rowsUploaded = -1;
        std::uint64_t uploadJob = 0;
    };
    static constexpr int kInBackground = -2;

    void postError(const char* message);
    void recomputeRatios();
    void clearStepInput();
    void updateCursorInside();
    void handleEvent(const SDL_Event& event);
    void handleInputEvent(const SDL_Event& event);
    bool askExitQuery();
    void closeWindow();
    void setActive(bool active);
    void switchMode(bool windowed);
    bool runStep(std::uint64_t now, bool* quit);

    // Input.
    // Positions are real pixels of the client area unless logical is set
    // (injected events, which carry their logical position exactly).
    void queueInputEvent(int kind, int key, int flags, float x, float y, bool hasPosition, bool logical, int character,
                         int wheel);
    int modifierFlags(unsigned sdlMods) const;
    // Real pixels of the client area to a logical position, clamped to it.
    void realToLogical(float x, float y, int* lx, int* ly) const;

    // Graphics.
    bool initGraphics();
    void warmUpDrawing();
    // The filter a quad on the current target is sampled with.
    int screenFilter(int filter) const;
    bool setUpDeviceState();
    void releaseGraphics();
    void submitBatch();
    void logicalFlush();
    bool culled(const RenderQuad& quad) const;
    void selectTarget(PlatformRenderTarget* target);
    void applyViewport(int x, int y, int width, int height, bool withMargin);
    void targetRealSize(int* width, int* height) const;
    void uploadMatrix();
    // The scissor at the clip rectangle (on) or not cutting inside it (off).
    void applyScissor(bool on);
    void scissorOff();
    // The window's mode: SDL's full screen on the display's desktop, a
    // borderless window over a stand-in desktop.
    void applyWindowMode(bool windowed);
    // The drawable's size as the window system has it, which SDL's record
    // may not be.
    void realDrawableSize(int* width, int* height) const;
    // After the game's window requests: frames wait for the window system's
    // answer, and each turn checks for it, up to the limit.
    void askWindowSystem();
    bool windowSystemAnswered();
    void checkWindowSize();
    // Whether the window covers its display; logged when not.
    bool fullScreenTook() const;
    // The game area and device state after the drawable's size changed.
    void followDrawable();
    // The game's pointer to where the real one is over the game area.
    void followPointer();
    // The window's place in windowed mode: the game's size, or where that
    // does not fit the work area with the window manager's frame, the
    // largest size of the game's aspect that does; centred there.
    WindowRect windowedPlacement() const;
    void placeWindow();
    void workArea(int* x, int* y, int* width, int* height) const;
    WindowFrame windowFrame() const;

    // Textures.
    // A texture the uploader is making is waited for first.
    TextureRecord* findTexture(TextureHandle texture);
    // Takes a texture made in the background once done (or waits for it);
    // false while it is not.
    bool settleUpload(TextureRecord& record, bool wait);
    // The record's GL texture, its storage undefined; false (error posted,
    // no texture) when the driver refuses it.
    bool allocateGlTexture(TextureRecord& record);
    TextureHandle addTexture(TextureRecord&& record);
    void uploadShadow(TextureRecord& record);
    void refreshShadowFromGpu(TextureRecord& record);
    void copyIntoShadow(TextureRecord& record, const std::uint32_t* pixels, int width, int height);

    // Life.
    // Objects built on the scene loader thread take references too.
    std::atomic<int> mReferences{0};
    bool mSdlVideo = false;
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
    bool mWindowClosed = false;
    bool mCloseEchoPending = false; // a window close was asked in this pump
    PlatformWindowHandle mParentWindow = nullptr;
    bool mActive = false;
    bool mGraphicsInitialised = false;
    std::string mLastError;
    std::string mVideoInitError; // why SDL's video did not start
    std::string mLogPath;
    std::string mIcon;
    bool mIconSet = false;
    std::string mTitle = "ZODOZ";

    // States.
    bool mWindowed = false;
    bool mAllowWindowedSmallDesktop = true;
    bool mFullScreenForced = false;
    bool mDepthBuffer = false;
    bool mKeepRunningInactive = false;
    bool mHideSystemCursor = true;
    bool mManageSystemCursor = true;
    bool mConfineCursor = false;
    bool mAltEnterToggles = true;
    bool mPaused = false;
    // The pointer left the window (the system cursor shows outside); state
    // 60 stays what the application set.
    bool mPointerOutside = false;
    // Activation is focus and not minimised, as the window events said.
    bool mHasFocus = true;
    bool mMinimised = false;
    bool mDesktopOverride = false;
    std::function<void(int*, int*)> mWindowSystemSize;
    std::function<bool()> mWindowManagerAnswer;
    std::unique_ptr<WindowManagerLink> mWindowManager; // where one answers round trips
    bool mAwaitingWindowSystem = false; // window requests not carried out yet
    std::uint64_t mAskedAtMs = 0;       // the last question's time on mClock
    std::uint64_t mWindowManagerLimitMs = WindowManagerLink::kAnswerLimitMs;
    // The manager let a question pass its limit: until the window settles,
    // the requests that follow are not waited for either.
    bool mWindowManagerLate = false;
    bool mPlacedAgain = false;          // placed once more after the manager's answer
    bool mSwitching = false;            // a switch of mode not carried out yet
    bool mWindowedBeforeSwitch = false;
    bool mFullScreenRefused = false;    // state 15
    std::function<void()> mPresentObserver;
    PlatformCallback mFrameFunc = nullptr;
    PlatformCallback mRenderFunc = nullptr;
    PlatformCallback mFocusLostFunc = nullptr;
    PlatformCallback mFocusGainedFunc = nullptr;
    PlatformCallback mGraphicsRestoredFunc = nullptr;
    PlatformCallback mExitQueryFunc = nullptr;
    PlatformCallback mMouseMoveFunc = nullptr;
    int mScreenWidth = 1024;
    int mScreenHeight = 768;
    // As asked, before the desktop's limit: a window keeps this aspect.
    int mScreenWidthAsked = 1024;
    int mScreenHeightAsked = 768;
    bool mWorkAreaOverride = false;
    int mWorkArea[4] = {};
    WindowFrame mFrameOverride;
    bool mShown = false;             // the window was mapped
    WindowFrame mPlacedFrame;        // the frame the window was last placed for
    WindowFrame mWindowedFrame;      // the manager's frame round a window
    int mLogicalWidth = 1024;
    int mLogicalHeight = 768;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;
    int mColourDepth = 32;
    int mFrameRate = 0;
    int mUpdateMultiplier = 1;
    int mUserValue = 0;
    float mScreenToLogicalX = 1.0f;
    float mScreenToLogicalY = 1.0f;
    float mLogicalToScreenX = 1.0f;
    float mLogicalToScreenY = 1.0f;
    int mDrawableWidth = 1024; // the window's real drawable, or the screen size before it
    int mDrawableHeight = 768;
    int mAreaX = 0; // the game area in the drawable, real pixels
    int mAreaY = 0;
    int mAreaWidth = 1024;
    int mAreaHeight = 768;

    // Frame timing.
    std::unique_ptr<PlatformClock> mSystemClock;
    PlatformClock* mClock = nullptr;
    float mElapsedSeconds = 0.0f;
    float mStepSeconds = 0.0f;
    int mFixedStepMs = 0;
    bool mUnthrottled = false;
    float mFixedStepSeconds = 0.0f;
    int mFramesPerSecond = 0;
    std::uint64_t mLastFrameTime = 0;
    std::uint64_t mLastFpsTime = 0;
    int mRenderCount = 0;

    // Input.
    std::deque<PlatformInputEvent> mInputQueue;
    std::array<std::uint8_t, 256> mKeyFlags{};
    int mLastKey = 0;
    int mLastChar = 0;
    int mWheel = 0;
    float mMouseX = 0.0f;
    float mMouseY = 0.0f;
    bool mCursorInside = false;
    bool mCaptured = false;
    std::map<int, SDL_Cursor*> mCursors;

    // Graphics.
    std::unique_ptr<GlQuadRenderer> mRenderer;
    // Makes textures decoded ahead of their use off the main thread; null
    // where no shared context can be had.
    std::unique_ptr<TextureUploader> mUploader;
    TextureUploads mTextureUploads = TextureUploads::InPieces;
    bool mSceneActive = false;
    // The last finished frame's fence (GLsync): waited for when the next
    // finishes, so the GL is never more than a frame behind.
    void* mFrameFence = nullptr;
    PlatformRenderTarget* mCurrentTarget = nullptr;
    std::vector<PlatformRenderTarget*> mTargets; // newest first
    int mQuadCount = 0;
    int mScreenClears = 0;
    int mCulledCount = 0;
    int mLogicalPending = 0; // queued since the caller's last flush
    float mClipX = 0.0f;
    float mClipY = 0.0f;
    float mClipWidth = 1024.0f;
    float mClipHeight = 768.0f;
    int mClipPixels[4] = {0, 0, 1024, 768}; // the clip rectangle in real pixels of the area
    bool mClipOnCpu = true;
    bool mClipByCpu = false;    // the clip in force is applied on the CPU (and the scissor)
    bool mClipCuts = false;     // ... and is narrower than the area
    bool mViewportFull = true;  // the viewport and projection cover the whole target
    bool mScissorOn = false;
    int mScissor[4] = {};       // in real pixels of the area, while on
    float mTransform[7] = {0, 0, 0, 0, 0, 1, 1};
    float mView[16];
    float mProjection[16];       // what setProjection keeps for the next set-up
    float mDeviceProjection[16]; // what drawing uses now
    bool mViewIsIdentity = true;
    QuadRenderState mEffectiveState; // codes outside the tables keep these
    bool mStencilEnabled = false;
    // The stencil buffer may hold something other than 0.
    bool mStencilDirty = true;

    // Textures.
    std::map<TextureHandle, TextureRecord> mTextures;
    TextureHandle mNextHandle = 1;
};
