#pragma once

#include "PlatformInputEvent.h"
#include "RenderQuad.h"
#include "TextureHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A texture that can be drawn into (opaque; see createRenderTarget).
struct PlatformRenderTarget;

// Every callback state takes no argument; the frame function's true result
// ends the loop and the exit query's false result refuses the close. The
// others' results are ignored.
using PlatformCallback = bool (*)();

// The native window (an SDL_Window here); opaque above the platform.
using PlatformWindowHandle = void*;

// The window, timing, raw input and drawing that every engine part uses.
// Callers configure it through numbered states; bool, callback, int and
// string states are separate number spaces. Coordinates are logical units.
class Platform {
public:
    // Bool states.
    static constexpr int kWindowed = 10;
    static constexpr int kAllowWindowedOnSmallDesktop = 11;
    static constexpr int kFullScreenForced = 12;
    static constexpr int kWindowedDirect = 13;
    // Read only: the window has the input focus and is not minimised.
    static constexpr int kWindowActive = 14;
    // Read only: full screen was asked for last and not carried out (no
    // window manager did), so the game goes on in a window.
    static constexpr int kFullScreenRefused = 15;
    static constexpr int kDepthBuffer = 20;
    static constexpr int kKeepRunningInactive = 50;
    static constexpr int kHideSystemCursor = 60;
    static constexpr int kManageSystemCursor = 65;
    static constexpr int kConfineCursor = 66;
    static constexpr int kAltEnterToggles = 80;
    static constexpr int kPaused = 90;
    // Steps follow one another at once, one fixed step and one render per
    // loop turn, never waiting for the clock (a replay runs so).
    static constexpr int kUnthrottled = 92;
    // Callback states.
    static constexpr int kFrameFunc = 80;
    static constexpr int kRenderFunc = 90;
    static constexpr int kFocusLostFunc = 100;
    static constexpr int kFocusGainedFunc = 110;
    static constexpr int kGraphicsRestoredFunc = 120;
    static constexpr int kExitQueryFunc = 130;
    static constexpr int kMouseMoveFunc = 140;
    // Int states.
    static constexpr int kScreenWidth = 170;
    static constexpr int kLogicalWidth = 171;
    static constexpr int kScreenHeight = 180;
    static constexpr int kLogicalHeight = 181;
    static constexpr int kColourDepth = 190;
    static constexpr int kFrameRate = 230;
    static constexpr int kUpdateMultiplier = 250;
    static constexpr int kUserValue = 290;
    // String states.
    static constexpr int kIcon = 250;
    static constexpr int kTitle = 260;
    static constexpr int kLogPath = 261;
    // Window-handle states.
    static constexpr int kWindowHandle = 150;
    static constexpr int kParentWindow = 160;

    // Counts one reference down; the last one finishes and deletes the object.
    virtual void releaseReference() = 0;
    virtual bool System_Initiate() = 0;
    virtual void finishSystem() = 0;
    // The frame loop; returns when the frame function says so or the window
    // closes.
    virtual bool System_Start() = 0;
    virtual const char* lastErrorText() = 0;
    // Appends one printf-style line to the platform log when a path is set.
    virtual void writeLogLine(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // Only http and https addresses are opened.
    virtual bool openInShell(const char* address) = 0;
    // Tells the player something that stops the game, in a box of the
    // system's (over the window when it is up) where a display can show one;
    // returns once it is closed, or at a terminate signal, which closes it.
    // False when none was shown or a signal closed it.
    virtual bool showMessageBox(const char* /*title*/, const char* /*text*/) { return false; }
    virtual void saveScreenshot(const char* path, int width, int height) = 0; // does nothing
    // The frame drawn so far on the screen: ARGB pixels of the whole
    // drawable, top row first, and its size; empty without graphics.
    virtual std::vector<std::uint32_t> readFramePixels(int* width, int* height) = 0;
    virtual bool queryFlag() = 0; // always false

    virtual void setBoolState(int state, bool value) = 0;
    virtual void setCallbackState(int state, PlatformCallback function) = 0;
    virtual void setIntState(int state, int value) = 0;
    virtual void setStringState(int state, const char* value) = 0;
    virtual void setUserInt(int state, int value) = 0;
    virtual bool boolState(int state) = 0;
    virtual PlatformCallback callbackState(int state) = 0;
    virtual int intState(int state) = 0;
    virtual const char* stringState(int state) = 0;
    virtual int userInt(int state) = 0;
    virtual PlatformWindowHandle windowHandleState(int state) = 0;
    virtual void setWindowHandleState(int state, PlatformWindowHandle window) = 0;

    // Byte-order helpers: reverse the four bytes of each pixel, in a copy or
    // in place; swap the two bytes of each 16-bit word.
    virtual void Pixels_CopyReverse32(std::uint32_t* destination, const std::uint32_t* source, int count) = 0;
    virtual void Pixels_Swap32(std::uint32_t* pixels, int count) = 0;
    virtual void Pixels_Swap16(std::uint16_t* data, int count) = 0;
    virtual bool takePendingFlag() = 0; // always false

    // Quads drawn and culled since the last Gfx_BeginScene.
    virtual int quadCount() = 0;
    virtual int culledQuadCount() = 0;
    virtual float elapsedSeconds() = 0;
    virtual float stepSeconds() = 0;
    virtual int framesPerSecond() = 0;

    // Input; key codes are Win32 virtual-key codes (record files use them).
    virtual void mousePosition(float* x, float* y) = 0;
    virtual void moveMouseTo(float x, float y) = 0;
    virtual int wheelDelta() = 0;
    virtual bool isCursorInside() = 0;
    virtual bool keyWentDown(int key) = 0;
    virtual bool keyWentUp(int key) = 0;
    virtual bool isKeyHeld(int key) = 0;
    virtual const char* keyDisplayName(int key) = 0;
    virtual int lastKey() = 0;
    virtual int lastChar() = 0;
    virtual bool popInputEvent(PlatformInputEvent* event) = 0;
    virtual void injectInputEvent(int kind, int key, int scanCode, int flags, float x, float y) = 0;

    // Drawing. A scene draws into the screen (target null) or a render target,
    // which Gfx_BeginScene clears first (the screen to black, a target to
    // transparent black).
    virtual bool Gfx_BeginScene(PlatformRenderTarget* target = nullptr) = 0;
    virtual void finishScene() = 0;
    virtual void clearTarget(std::uint32_t argb) = 0;
    virtual void drawLine(float x1, float y1, float x2, float y2, std::uint32_t argb, float z) = 0; // does nothing
    virtual void drawTriangle(const void* triangle) = 0;                                        // does nothing
    virtual void drawQuad(const RenderQuad* quad, bool flush = true) = 0;
    virtual void flushQuads() = 0;
    virtual QuadVertex* beginDirectBatch(int primitiveType, TextureHandle texture, int* maxPrimitives) = 0; // null
    virtual void finishDirectBatch(int primitiveCount) = 0; // does nothing
    virtual void setClipRect(int x, int y, int width, int height) = 0;
    virtual void clipRect(int* x, int* y, int* width, int* height) = 0;
    virtual void setTargetClipRect(int x, int y, int width, int height) = 0;
    virtual void setProjection(int width, int height) = 0;
    virtual void setGlobalTransform(float x, float y, float dx, float dy, float rotation, float hscale, float vscale) = 0;
    virtual void globalTransform(float* x, float* y, float* dx, float* dy, float* rotation, float* hscale, float* vscale) = 0;
    virtual void screenToLogicalScale(float* x, float* y) = 0;
    virtual void logicalToScreenScale(float* x, float* y) = 0;
    // Stencil codes are Direct3D's: operations 1 KEEP, 2 ZERO, 3 REPLACE,
    // 4 INCRSAT, 5 DECRSAT, 6 INVERT, 7 INCR, 8 DECR; functions 1 NEVER,
    // 2 LESS, 3 EQUAL, 4 LESSEQUAL, 5 GREATER, 6 NOTEQUAL, 7 GREATEREQUAL,
    // 8 ALWAYS. The mask is both the read and the write mask.
    virtual void enableStencil(bool on) = 0;
    virtual void clearStencil(int value) = 0;
    virtual void setStencilOps(int fail, int depthFail, int pass) = 0;
    virtual void setStencilTest(int function, int reference, std::uint32_t mask) = 0;

    // Textures and render targets. Pixels are 32-bit A8R8G8B8 words.
    virtual PlatformRenderTarget* createRenderTarget(int width, int height, bool zbuffer) = 0;
    virtual void freeRenderTarget(PlatformRenderTarget* target) = 0;
    virtual TextureHandle renderTargetTexture(PlatformRenderTarget* target) = 0;
    virtual TextureHandle createTexture(int width, int height, bool renderTarget) = 0;
    virtual TextureHandle loadTextureFromMemory(const void* data, std::uint32_t size, bool mipmaps) = 0;
    virtual TextureHandle createTextureFromPixels(const std::uint32_t* pixels, int width, int height) = 0;
    // A texture from pixels whose rows lie `pitch` apart, taken over as they
    // are; a platform that pads to powers of two may upload only the first
    // `rows` rows now and the rest through uploadTextureRows, so a large
    // image goes up over several frames. It is drawn only once every row is
    // up. This fallback uploads it all at once.
    virtual TextureHandle createTextureInSlices(std::vector<std::uint32_t>&& pixels, int pitch, int width,
                                                int height, int /*rows*/)
    {
        std::vector<std::uint32_t> packed;
        if (width > 0 && height > 0 && pitch >= width &&
            pixels.size() >= static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height)) {
            if (pitch == width)
                return createTextureFromPixels(pixels.data(), width, height);
            packed.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            for (int y = 0; y < height; ++y)
                packed.insert(packed.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y) * pitch,
                              pixels.begin() + static_cast<std::ptrdiff_t>(y) * pitch + width);
        }
        return createTextureFromPixels(packed.empty() ? nullptr : packed.data(), width, height);
    }
    // As createTextureInSlices, for pixels decoded ahead of their use: a
    // platform may make the texture off the main thread, then
    // uploadTextureRows tells when it is done (and waits for it when asked
    // for 8192 rows, as many as any texture has). This fallback makes it in
    // slices.
    virtual TextureHandle createTextureInBackground(std::vector<std::uint32_t>&& pixels, int pitch, int width,
                                                    int height, int rows)
    {
        return createTextureInSlices(std::move(pixels), pitch, width, height, rows);
    }
    // Whether createTextureInBackground makes textures off the main thread.
    virtual bool uploadsInBackground() const { return false; }
    // Uploads up to `rows` more rows of a texture made in slices (0 only
    // asks); true once every row is up, at once for a texture made any
    // other way.
    virtual bool uploadTextureRows(TextureHandle /*texture*/, int /*rows*/) { return true; }
    virtual void freeTexture(TextureHandle texture) = 0;
    // recorded: the size asked for (or the image file's); else the real one.
    virtual int textureWidth(TextureHandle texture, bool recorded) = 0;
    virtual int textureHeight(TextureHandle texture, bool recorded) = 0;
    // Rows are the real width apart. Null for textures not in a 32-bit format.
    virtual std::uint32_t* lockTexture(TextureHandle texture, bool readOnly) = 0;
    virtual void unlockTexture(TextureHandle texture) = 0;
    virtual void writeTexturePixels(TextureHandle texture, const std::uint32_t* pixels, int width, int height) = 0;
    // The real-size pixels row after row; count receives their number.
    virtual std::unique_ptr<std::uint32_t[]> readTexturePixels(TextureHandle texture, int* count) = 0;

    // Services the engine needs beyond the above.
    // Shows a standard cursor by its Win32 id (32512 arrow, ...).
    virtual void setSystemCursor(int win32CursorId) = 0;
    virtual void hideSystemCursor() = 0;
    virtual std::string clipboardText() = 0;
    // Writes the texture's real-size pixels as a 32-bit BMP file.
    virtual bool saveTextureAsBmp(TextureHandle texture, const char* path) = 0;

protected:
    virtual ~Platform() = default;
};

// A holder of one platform reference.
struct PlatformHolder {
    Platform* platform = nullptr;
};

// Creates the single platform object on first use, stores it in the holder
// and counts one reference per call.
Platform* acquirePlatform(PlatformHolder* holder);
// The platform through a process-wide holder that takes one reference.
Platform* getPlatform();
