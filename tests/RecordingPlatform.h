/*
 * Stands in for the device so that engine code can run and be checked through public fields. Calls
 * that start something report success, so callers carry on, while queries give neutral answers
 * such as zero, false or an empty string. Quads and textures are the exception: they are kept, and
 * a test reads them after the code under test has run. Nothing here resets the records, so a test
 * that wants figures for one step clears them or compares before and after.
 */
#pragma once

#include "Platform.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A Platform for tests without a window: textures live in memory (images
// decoded by the engine's image codec and padded to powers of two like the
// real one), drawn quads are recorded, everything else does nothing. While one exists,
// acquirePlatform and getPlatform hand it out. Tests may derive from it to
// feed input or watch more calls.
class RecordingPlatform : public Platform {
public:
    // Two sizes are kept because callers may ask for either one. The pixel array has realWidth *
    // realHeight entries, with the picture in the top left corner and zeros in the padding.
    struct TextureRecord {
        int width = 0; // as asked for, or the image's own size
        int height = 0;
        int realWidth = 0;
        int realHeight = 0;
        std::vector<std::uint32_t> pixels; // real size, ARGB
        // Locks not yet matched by an unlock; 0 once the calls are balanced. It does not drop
        // below zero.
        int locks = 0;
    };

    // Construction makes this the platform in use at once, so it has to come before the code under
    // test asks for one.
    RecordingPlatform();
    ~RecordingPlatform() override;

    // What tests look at.
    std::vector<RenderQuad> drawn;
    // Holds just the live textures, as freeing erases the record. Whatever remains at the end of a
    // test was not freed.
    std::map<TextureHandle, TextureRecord> textures;
    // Refused or undecodable textures are not counted, so created minus freed equals the size of
    // the map unless a test edits the map itself.
    int texturesCreated = 0;
    int texturesFreed = 0;
    std::atomic<int> references{0}; // the scene loader builds objects too
    // Refuses every texture when set (as the device would on failure).
    bool failTextures = false;
    // The game's time the loop has run, as tests set it.
    float elapsed = 0.0f;

    // Static, so a test can work out the padded size it expects without a platform.
    static int nextPowerOfTwo(int value);

    // Lowers the count and nothing more. The object is not deleted at zero, because its lifetime
    // belongs to the test.
    void releaseReference() override { --references; }
    bool System_Initiate() override { return true; }
    void finishSystem() override {}
    bool System_Start() override { return true; }
    const char* lastErrorText() override { return ""; }
    void writeLogLine(const char*, ...) override {}
    bool openInShell(const char*) override { return false; }
    void saveScreenshot(const char*, int, int) override {}
    // No frame exists, so both sizes become 0 to agree with the empty result. The two pointers
    // must not be null.
    std::vector<std::uint32_t> readFramePixels(int* width, int* height) override
    {
        *width = *height = 0;
        return {};
    }
    bool queryFlag() override { return false; }
    void setBoolState(int, bool) override {}
    void setCallbackState(int, PlatformCallback) override {}
    void setIntState(int, int) override {}
    void setStringState(int, const char*) override {}
    void setUserInt(int, int) override {}
    bool boolState(int) override { return false; }
    PlatformCallback callbackState(int) override { return nullptr; }
    int intState(int) override { return 0; }
    const char* stringState(int) override { return ""; }
    int userInt(int) override { return 0; }
    PlatformWindowHandle windowHandleState(int) override { return nullptr; }
    void setWindowHandleState(int, PlatformWindowHandle) override {}
    void Pixels_CopyReverse32(std::uint32_t*, const std::uint32_t*, int) override {}
    void Pixels_Swap32(std::uint32_t*, int) override {}
    void Pixels_Swap16(std::uint16_t*, int) override {}
    bool takePendingFlag() override { return false; }
    // The total since the list was last cleared, not the quads of one frame, because beginning a
    // scene does not empty the list.
    int quadCount() override { return static_cast<int>(drawn.size()); }
    int culledQuadCount() override { return 0; }
    float elapsedSeconds() override { return elapsed; }
    // Fixed and independent of elapsed: setting the elapsed time does not change the step, and
    // reading the step does not advance the time.
    float stepSeconds() override { return 0.016f; }
    int framesPerSecond() override { return 60; }
    void mousePosition(float* x, float* y) override { *x = *y = 0.0f; }
    void moveMouseTo(float, float) override {}
    int wheelDelta() override { return 0; }
    bool isCursorInside() override { return true; }
    bool keyWentDown(int) override { return false; }
    bool keyWentUp(int) override { return false; }
    bool isKeyHeld(int) override { return false; }
    const char* keyDisplayName(int) override { return "?"; }
    int lastKey() override { return 0; }
    int lastChar() override { return 0; }
    // False at once, so a loop that drains events ends without a pass. The event is left as it
    // was.
    bool popInputEvent(PlatformInputEvent*) override { return false; }
    void injectInputEvent(int, int, int, int, float, float) override {}
    // Reports success so that drawing code goes on to issue its quads; a refusal would leave
    // nothing to record.
    bool Gfx_BeginScene(PlatformRenderTarget*) override { return true; }
    void finishScene() override {}
    void clearTarget(std::uint32_t) override {}
    void drawLine(float, float, float, float, std::uint32_t, float) override {}
    void drawTriangle(const void*) override {}
    // Stores a copy, so the caller may reuse its quad for the next call. The pointer must not be
    // null, and the flag is not recorded.
    void drawQuad(const RenderQuad* quad, bool) override { drawn.push_back(*quad); }
    void flushQuads() override {}
    // Null means no batch was given, and the int is not written. Quads meant for a direct batch
    // therefore do not show up in the drawn list.
    QuadVertex* beginDirectBatch(int, TextureHandle, int*) override { return nullptr; }
    void finishDirectBatch(int) override {}
    void setClipRect(int, int, int, int) override {}
    void clipRect(int* x, int* y, int* w, int* h) override { *x = *y = *w = *h = 0; }
    void setTargetClipRect(int, int, int, int) override {}
    void setProjection(int, int) override {}
    void setGlobalTransform(float, float, float, float, float, float, float) override {}
    // Leaves the seven outputs untouched, so a caller sees the values it put there beforehand. The
    // two scale queries below behave the same way.
    void globalTransform(float*, float*, float*, float*, float*, float*, float*) override {}
    void screenToLogicalScale(float*, float*) override {}
    void logicalToScreenScale(float*, float*) override {}
    void enableStencil(bool) override {}
    void clearStencil(int) override {}
    void setStencilOps(int, int, int) override {}
    void setStencilTest(int, int, std::uint32_t) override {}
    // Render targets are refused, and the texture of one is handle 0, which no recorded texture
    // has.
    PlatformRenderTarget* createRenderTarget(int, int, bool) override { return nullptr; }
    void freeRenderTarget(PlatformRenderTarget*) override {}
    TextureHandle renderTargetTexture(PlatformRenderTarget*) override { return 0; }
    TextureHandle createTexture(int width, int height, bool renderTarget) override;
    TextureHandle loadTextureFromMemory(const void* data, std::uint32_t size, bool mipmaps) override;
    TextureHandle createTextureFromPixels(const std::uint32_t* pixels, int width, int height) override;
    void freeTexture(TextureHandle texture) override;
    int textureWidth(TextureHandle texture, bool recorded) override;
    int textureHeight(TextureHandle texture, bool recorded) override;
    std::uint32_t* lockTexture(TextureHandle texture, bool readOnly) override;
    void unlockTexture(TextureHandle texture) override;
    // Does not change the recorded pixels. To alter them, a test goes through lockTexture or the
    // record itself.
    void writeTexturePixels(TextureHandle, const std::uint32_t*, int, int) override {}
    std::unique_ptr<std::uint32_t[]> readTexturePixels(TextureHandle, int* count) override;
    void setSystemCursor(int) override {}
    void hideSystemCursor() override {}
    std::string clipboardText() override { return ""; }
    bool saveTextureAsBmp(TextureHandle, const char*) override { return false; }

private:
    // The one place where a record enters the map, which keeps handles and the creation count in
    // step.
    TextureHandle add(TextureRecord&& record);
    TextureHandle mNextHandle = 1;
};
