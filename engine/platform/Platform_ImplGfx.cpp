#include "Platform_Impl.h"

#include "Assert.h"
#include "GlHeaders.h"
#include "GlQuadRenderer.h"
#include "TextureUploader.h"
#include "PlatformRenderTarget.h"
#include "QuadClip.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Matrices are row-major with row vectors (v' = v * M), as the engine's
// camera transforms are written. Sent to GL untransposed, GL reads the
// transpose, which is the same transform for its column vectors.
using Matrix = float[16];

void identity(float* m)
{
    std::memset(m, 0, sizeof(Matrix));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void multiply(float* out, const float* a, const float* b)
{
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = s;
        }
    std::memcpy(out, r, sizeof(Matrix));
}

void translation(float* m, float x, float y)
{
    identity(m);
    m[12] = x;
    m[13] = y;
}

void scaling(float* m, float x, float y)
{
    identity(m);
    m[0] = x;
    m[5] = y;
}

void rotationZ(float* m, float angle)
{
    identity(m);
    const float c = std::cos(angle), s = std::sin(angle);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

// Left-handed orthographic off-centre projection, depth 0 to 1.
void orthoOffCenter(float* m, float l, float r, float b, float t)
{
    identity(m);
    m[0] = 2.0f / (r - l);
    m[5] = 2.0f / (t - b);
    m[10] = 1.0f;
    m[12] = (l + r) / (l - r);
    m[13] = (t + b) / (b - t);
    m[14] = 0.0f;
}

// Logical units over [left, left + width] x [top, top + height]. On the
// screen y is flipped so logical y 0 is the top row. Render targets are not
// flipped, so their texture row 0 holds logical y 0, as uploaded images do.
// GL pixel centres already sit at .5, so Direct3D's half-pixel shift is left
// out.
void logicalProjection(float* m, float left, float top, float width, float height, bool target)
{
    if (width == 0.0f)
        width = 1.0f;
    if (height == 0.0f)
        height = 1.0f;
    if (target) {
        orthoOffCenter(m, left, left + width, top, top + height);
        return;
    }
    Matrix flip, ortho;
    scaling(flip, 1.0f, -1.0f);
    orthoOffCenter(ortho, left, left + width, -(top + height), -top);
    multiply(m, flip, ortho);
}

bool isIdentity(const float* m)
{
    Matrix id;
    identity(id);
    return std::memcmp(m, id, sizeof(Matrix)) == 0;
}

GLenum stencilOp(int code, GLenum previous)
{
    switch (code) {
    case 1:
        return GL_KEEP;
    case 2:
        return GL_ZERO;
    case 3:
        return GL_REPLACE;
    case 4:
        return GL_INCR;
    case 5:
        return GL_DECR;
    case 6:
        return GL_INVERT;
    case 7:
        return GL_INCR_WRAP;
    case 8:
        return GL_DECR_WRAP;
    default:
        return previous;
    }
}

GLenum stencilFunc(int code, GLenum previous)
{
    static const GLenum funcs[9] = {0, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return code >= 1 && code <= 8 ? funcs[code] : previous;
}

// GL stencil state as last sent, so an unknown code keeps it.
struct StencilState {
    GLenum fail = GL_KEEP, depthFail = GL_KEEP, pass = GL_KEEP;
    GLenum func = GL_ALWAYS;
    GLint reference = 0;
    GLuint mask = 0xFF;
};
StencilState gStencil;

// A clip rectangle in logical units to pixels of a target `boundW` by
// `boundH`: width 0 means the whole target, a negative corner shrinks the
// size, and the result is clamped to the target.
void clipToPixels(int x, int y, int width, int height, float rx, float ry, int boundW, int boundH, int* px, int* py,
                  int* pw, int* ph)
{
    *px = static_cast<int>(static_cast<float>(x) * rx);
    *py = static_cast<int>(static_cast<float>(y) * ry);
    *pw = static_cast<int>(static_cast<float>(width) * rx);
    *ph = static_cast<int>(static_cast<float>(height) * ry);
    if (*pw == 0) {
        *px = *py = 0;
        *pw = boundW;
        *ph = boundH;
        return;
    }
    if (*px < 0) {
        *pw += *px;
        *px = 0;
    }
    if (*py < 0) {
        *ph += *py;
        *py = 0;
    }
    *pw = std::max(0, std::min(*pw, boundW - *px));
    *ph = std::max(0, std::min(*ph, boundH - *py));
}

} // namespace

bool Platform_Impl::initGraphics()
{
    // Full screen is the desktop's size; the game area is scaled into it.
    const bool full = !mWindowed;
    const bool standIn = full && mDesktopOverride;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (full)
        flags |= standIn ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Otherwise made at its windowed place, which it keeps where no window
    // manager carries full screen out.
    WindowRect place{0, 0, mDesktopWidth, mDesktopHeight};
    if (!standIn)
        place = windowedPlacement();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    for (int attempt = 0; attempt < 2 && !mContext; ++attempt) {
        mWindow = SDL_CreateWindow(mTitle.c_str(), place.x, place.y, place.width, place.height, flags);
        if (!mWindow) {
            const std::string message = std::string("Can't create window: ") + SDL_GetError();
            postError(message.c_str());
            return false;
        }
        mContext = SDL_GL_CreateContext(mWindow);
        if (mContext)
            break;
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
        if (attempt == 0) {
            postError("No Stencil Buffer Allowed");
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        } else {
            const std::string message = std::string("Can't create GL context: ") + SDL_GetError();
            postError(message.c_str());
            return false;
        }
    }
    if (!mContext)
        return false;
    SDL_GL_MakeCurrent(mWindow, mContext);
    SDL_GL_SetSwapInterval(mFrameRate < 0 ? 1 : 0);
    mUploader = TextureUploader::create(mWindow, mContext);
    setTextureUploads(mTextureUploads);

    writeLogLine("GL Driver: %s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    writeLogLine("Description: %s", reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    writeLogLine("Version: %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    mRenderer = std::make_unique<GlQuadRenderer>();
    std::string error;
    if (!mRenderer->init(&error)) {
        const std::string message = "Can't create GL quad renderer: " + error;
        postError(message.c_str());
        return false;
    }
    mColourDepth = 32;
    recomputeRatios();
    writeLogLine("\nMode: %d x %d x %s\n", mScreenWidth, mScreenHeight, "A8R8G8B8");

    mSceneActive = false;
    logicalProjection(mProjection, 0.0f, 0.0f, static_cast<float>(mLogicalWidth), static_cast<float>(mLogicalHeight),
                      false);
    identity(mView);
    mViewIsIdentity = true;
    mClipX = mClipY = 0.0f;
    mClipWidth = static_cast<float>(mLogicalWidth);
    mClipHeight = static_cast<float>(mLogicalHeight);
    if (!setUpDeviceState())
        return false;
    warmUpDrawing();
    clearTarget(0);
    return true;
}

// A software rasteriser compiles the code for each kind of drawing the
// first time it is drawn (a hundred ms on a busy machine), in whichever
// frame that is: the sprites' own kind, a texture in the default state, is
// drawn once here, under the first clear, so no later frame pays for it.
void Platform_Impl::warmUpDrawing()
{
    const std::uint32_t texel = 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    GlQuadRenderer::BatchKey key;
    key.state.filter = screenFilter(key.state.filter);
    key.texture = texture;
    QuadVertex vertices[4] = {};
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = vertices[i].u = (i == 1 || i == 2) ? 1.0f : 0.0f;
        vertices[i].y = vertices[i].v = i >= 2 ? 1.0f : 0.0f;
        vertices[i].z = 0.5f;
    }
    mRenderer->queue(key, vertices);
    mRenderer->submit();
    glDeleteTextures(1, &texture);
    mRenderer->invalidateState();
    mRenderer->resetDrawCalls();
}

int Platform_Impl::screenFilter(int filter) const
{
    // A game area scaled down has fewer pixels than the texels drawn into
    // it: sampling the nearest texel would skip some columns and rows
    // whole, and a one-pixel stem of a small letter with them. Filtered,
    // each texel's ink reaches the pixels over it.
    if (filter == 0 && !mCurrentTarget && (mLogicalToScreenX < 1.0f || mLogicalToScreenY < 1.0f))
        return 1;
    return filter;
}

bool Platform_Impl::setUpDeviceState()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mCurrentTarget = nullptr;
    recomputeRatios();
    applyViewport(0, 0, mAreaWidth, mAreaHeight, true);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    mScissorOn = false;
    mClipByCpu = mClipCuts = false;
    mViewportFull = true;
    glDisable(GL_STENCIL_TEST);
    mStencilEnabled = false;
    gStencil = StencilState();
    glStencilOp(gStencil.fail, gStencil.depthFail, gStencil.pass);
    glStencilFunc(gStencil.func, gStencil.reference, gStencil.mask);
    glStencilMask(gStencil.mask);
    glEnable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    mRenderer->setDepthBuffer(mDepthBuffer);
    mStencilDirty = true;
    mEffectiveState = QuadRenderState();
    mRenderer->invalidateState();
    // The screen's alpha reads as 1, as an X8R8G8B8 back buffer's does.
    mRenderer->setAlphaWrites(false);
    std::memcpy(mDeviceProjection, mProjection, sizeof mDeviceProjection);
    uploadMatrix();
    return glGetError() == GL_NO_ERROR;
}

void Platform_Impl::releaseGraphics()
{
    if (!mContext) {
        mRenderer.reset();
        return;
    }
    SDL_GL_MakeCurrent(mWindow, mContext);
    mUploader.reset();
    if (mRenderer)
        mRenderer->submit();
    mSceneActive = false;
    if (mFrameFence != nullptr) {
        glDeleteSync(static_cast<GLsync>(mFrameFence));
        mFrameFence = nullptr;
    }
    while (!mTargets.empty())
        freeRenderTarget(mTargets.front());
    for (auto& [handle, record] : mTextures)
        if (record.glTexture)
            glDeleteTextures(1, &record.glTexture);
    mTextures.clear();
    if (mRenderer)
        mRenderer->shutdown();
    mRenderer.reset();
    SDL_GL_DeleteContext(mContext);
    mContext = nullptr;
}

void Platform_Impl::targetRealSize(int* width, int* height) const
{
    if (mCurrentTarget) {
        *width = mCurrentTarget->width;
        *height = mCurrentTarget->height;
    } else {
        *width = mAreaWidth;
        *height = mAreaHeight;
    }
}

void Platform_Impl::uploadMatrix()
{
    if (!mRenderer)
        return;
    Matrix m;
    multiply(m, mView, mDeviceProjection);
    mRenderer->setMatrix(m);
}

void Platform_Impl::applyViewport(int x, int y, int width, int height, bool withMargin)
{
    if (mCurrentTarget) {
        glViewport(x, y, width, height);
        return;
    }
    int mx = 0, my = 0;
    if (withMargin)
        letterboxMargin(&mx, &my);
    glViewport(x + mx, mDrawableHeight - (y + my) - height, width, height);
}

void Platform_Impl::selectTarget(PlatformRenderTarget* target)
{
    mRenderer->submit();
    scissorOff();
    mClipByCpu = mClipCuts = false;
    mViewportFull = true;
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer : 0);
    mCurrentTarget = target;
    mRenderer->setDepthBuffer(target || mDepthBuffer);
    mStencilDirty = true;
    mRenderer->setAlphaWrites(target != nullptr);
    if (target) {
        logicalProjection(mDeviceProjection, 0.0f, 0.0f, static_cast<float>(target->width),
                          static_cast<float>(target->height), true);
        glViewport(0, 0, target->width, target->height);
    } else {
        logicalProjection(mDeviceProjection, 0.0f, 0.0f, static_cast<float>(mLogicalWidth),
                          static_cast<float>(mLogicalHeight), false);
        applyViewport(0, 0, mAreaWidth, mAreaHeight, true);
    }
    identity(mView);
    mViewIsIdentity = true;
    uploadMatrix();
}

bool Platform_Impl::Gfx_BeginScene(PlatformRenderTarget* target)
{
    mQuadCount = 0;
    mCulledCount = 0;
    if (!mRenderer) {
        postError("Gfx_BeginScene: graphics not initialised");
        return false;
    }
    mRenderer->resetDrawCalls();
    if (mSceneActive) {
        postError("Gfx_BeginScene: Scene is already being rendered");
        return false;
    }
    if (target != mCurrentTarget) {
        if (target && std::find(mTargets.begin(), mTargets.end(), target) == mTargets.end()) {
            postError("Gfx_BeginScene: Can't set render target");
            return false;
        }
        selectTarget(target);
    }
    mSceneActive = true;
    mLogicalPending = 0;
    mScreenClears = 0;
    clearTarget(0);
    return true;
}

void Platform_Impl::finishScene()
{
    if (!mRenderer)
        return;
    if (mSceneActive) {
        logicalFlush();
        mRenderer->submit();
        mSceneActive = false;
    }
    if (mCurrentTarget || !mWindow)
        return;
    if (windowSizeSettled()) {
        if (mPresentObserver)
            mPresentObserver();
        SDL_GL_SwapWindow(mWindow);
    }
    boundFramesInFlight();
    // The uploader's next pieces go while the next frame is made.
    if (mUploader)
        mUploader->nextFrame();
}

void Platform_Impl::boundFramesInFlight()
{
    // A window's swap waits for the frame to be drawn; an offscreen one
    // returns at once, and a software GL rasterises only what is flushed:
    // frame after frame went into one batch, drawn whole by whatever waited
    // for the GL next (a buffer written again, a texture made on the
    // uploader's context). Each frame is flushed, and the one before it is
    // drawn before the next begins, as a window's would be.
    const GLsync frame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (mFrameFence != nullptr) {
        glClientWaitSync(static_cast<GLsync>(mFrameFence), 0, GL_TIMEOUT_IGNORED);
        glDeleteSync(static_cast<GLsync>(mFrameFence));
    }
    mFrameFence = frame;
}

void Platform_Impl::clearTarget(std::uint32_t argb)
{
    if (!mRenderer)
        return;
    if (!mCurrentTarget)
        ++mScreenClears;
    mRenderer->submit();
    scissorOff(); // the clear covers the whole target
    const float a = static_cast<float>(argb >> 24) / 255.0f;
    const float r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(argb & 0xFF) / 255.0f;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(r, g, b, mCurrentTarget ? a : 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    // A software rasteriser fills every buffer it is asked to clear: depth
    // and stencil only when something may have written them.
    GLbitfield buffers = GL_COLOR_BUFFER_BIT;
    const bool depth = mRenderer->depthDirty();
    if (depth)
        buffers |= GL_DEPTH_BUFFER_BIT;
    if (mStencilDirty || mStencilEnabled)
        buffers |= GL_STENCIL_BUFFER_BIT;
    glClear(buffers);
    mStencilDirty = mStencilEnabled;
    if (depth)
        mRenderer->depthCleared();
    glStencilMask(gStencil.mask);
    // Only the masks were touched: the rest of the batch state still holds.
    mRenderer->restoreDepthMask();
    mRenderer->setAlphaWrites(mCurrentTarget != nullptr);
}

bool Platform_Impl::culled(const RenderQuad& quad) const
{
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        const float x = quad.vertices[i].x, y = quad.vertices[i].y;
        if (mViewIsIdentity) {
            xs[i] = x;
            ys[i] = y;
        } else {
            xs[i] = x * mView[0] + y * mView[4] + mView[12];
            ys[i] = x * mView[1] + y * mView[5] + mView[13];
        }
    }
    const float right = mClipX + mClipWidth, bottom = mClipY + mClipHeight;
    auto all = [](const float* v, auto beyond) { return beyond(v[0]) && beyond(v[1]) && beyond(v[2]) && beyond(v[3]); };
    return all(xs, [&](float v) { return v < mClipX; }) || all(xs, [&](float v) { return v > right; }) ||
           all(ys, [&](float v) { return v < mClipY; }) || all(ys, [&](float v) { return v > bottom; });
}

void Platform_Impl::drawQuad(const RenderQuad* quad, bool flush)
{
    QOR_ASSERT_VOID(quad != nullptr);
    if (culled(*quad)) {
        ++mCulledCount;
        return;
    }
    if (!mSceneActive || !mRenderer)
        return;
    // Codes outside their tables keep what is in force.
    const QuadRenderState& s = quad->state;
    if (s.sourceBlend >= 1 && s.sourceBlend <= 11)
        mEffectiveState.sourceBlend = s.sourceBlend;
    if (s.destinationBlend >= 1 && s.destinationBlend <= 11)
        mEffectiveState.destinationBlend = s.destinationBlend;
    if (s.textureOp >= 0 && s.textureOp <= 4)
        mEffectiveState.textureOp = s.textureOp;
    if (s.filter >= 0 && s.filter <= 3)
        mEffectiveState.filter = s.filter;
    mEffectiveState.zWrite = s.zWrite;

    // A crop of the screen: what lies outside is cut off here, so no
    // viewport change sends the batch; the scissor cuts what can't be.
    const QuadVertex* vertices = quad->vertices;
    QuadVertex cut[4];
    bool scissor = false;
    if (mClipCuts) {
        switch (clipQuad(quad->vertices, mViewIsIdentity ? nullptr : mView, mClipX, mClipY, mClipX + mClipWidth,
                         mClipY + mClipHeight, cut)) {
        case QuadClip::Whole:
            break;
        case QuadClip::Cut:
            vertices = cut;
            break;
        case QuadClip::Empty:
            vertices = nullptr;
            break;
        case QuadClip::Unsuited:
            scissor = true;
            break;
        }
    }
    if (mScissorOn || scissor)
        applyScissor(scissor);

    GlQuadRenderer::BatchKey key;
    key.state = mEffectiveState;
    key.state.filter = screenFilter(key.state.filter);
    key.wrapU = quad->addressU == 1;
    key.wrapV = quad->addressV == 1;
    if (quad->texture) {
        auto it = mTextures.find(quad->texture);
        if (it != mTextures.end()) {
            key.texture = it->second.glTexture;
            key.alphaIsOne = it->second.format == TextureFormat::Xrgb8;
            key.mipmapped = it->second.mipmaps;
        }
    }
    // A quad with nothing inside still counts as drawn, as the viewport's
    // clip would have drawn it.
    if (vertices)
        mRenderer->queue(key, vertices);
    ++mLogicalPending;
    if (flush)
        logicalFlush();
}

// The caller's flush: counts the quads as drawn. The GL draw itself waits
// until the state changes, the batch is full or the pixels are needed.
void Platform_Impl::logicalFlush()
{
    mQuadCount += mLogicalPending;
    mLogicalPending = 0;
}

void Platform_Impl::flushQuads()
{
    logicalFlush();
}

QuadVertex* Platform_Impl::beginDirectBatch(int, TextureHandle, int* maxPrimitives)
{
    if (maxPrimitives)
        *maxPrimitives = 0;
    return nullptr;
}

int Platform_Impl::drawCallCount() const
{
    return mRenderer ? mRenderer->drawCalls() : 0;
}

void Platform_Impl::setClipRect(int x, int y, int width, int height)
{
    int px, py, pw, ph;
    clipToPixels(x, y, width, height, mLogicalToScreenX, mLogicalToScreenY, mAreaWidth, mAreaHeight, &px, &py, &pw,
                 &ph);
    mClipX = static_cast<float>(px) * mScreenToLogicalX;
    mClipY = static_cast<float>(py) * mScreenToLogicalY;
    mClipWidth = static_cast<float>(pw) * mScreenToLogicalX;
    mClipHeight = static_cast<float>(ph) * mScreenToLogicalY;
    const int pixels[4] = {px, py, pw, ph};
    std::memcpy(mClipPixels, pixels, sizeof pixels);
    logicalFlush();
    if (!mRenderer)
        return;
    if (mClipOnCpu && !mCurrentTarget) {
        // The viewport and projection stay those of the whole area, as the
        // viewport's clip to the whole area sets them; the clip is applied
        // to each quad.
        if (!mViewportFull) {
            mRenderer->submit();
            applyViewport(0, 0, mAreaWidth, mAreaHeight, true);
            logicalProjection(mDeviceProjection, 0.0f, 0.0f, static_cast<float>(mAreaWidth) * mScreenToLogicalX,
                              static_cast<float>(mAreaHeight) * mScreenToLogicalY, false);
            uploadMatrix();
            mViewportFull = true;
        }
        mClipByCpu = true;
        mClipCuts = px != 0 || py != 0 || pw != mAreaWidth || ph != mAreaHeight;
        return;
    }
    mRenderer->submit();
    scissorOff();
    mClipByCpu = mClipCuts = false;
    mViewportFull = false;
    applyViewport(px, py, pw, ph, true);
    logicalProjection(mDeviceProjection, mClipX, mClipY, mClipWidth, mClipHeight, mCurrentTarget != nullptr);
    uploadMatrix();
}

void Platform_Impl::applyScissor(bool on)
{
    const bool atClip = mScissorOn && std::memcmp(mScissor, mClipPixels, sizeof mScissor) == 0;
    // A scissor at the clip cuts nothing that the CPU left in.
    if (atClip || (!on && !mScissorOn))
        return;
    mRenderer->submit();
    if (!on) {
        scissorOff();
        return;
    }
    std::memcpy(mScissor, mClipPixels, sizeof mScissor);
    int mx = 0, my = 0;
    letterboxMargin(&mx, &my);
    glScissor(mScissor[0] + mx, mDrawableHeight - (mScissor[1] + my) - mScissor[3], mScissor[2], mScissor[3]);
    if (!mScissorOn)
        glEnable(GL_SCISSOR_TEST);
    mScissorOn = true;
}

void Platform_Impl::scissorOff()
{
    if (mScissorOn)
        glDisable(GL_SCISSOR_TEST);
    mScissorOn = false;
}

void Platform_Impl::clipRect(int* x, int* y, int* width, int* height)
{
    if (x)
        *x = static_cast<int>(mClipX);
    if (y)
        *y = static_cast<int>(mClipY);
    if (width)
        *width = static_cast<int>(mClipWidth);
    if (height)
        *height = static_cast<int>(mClipHeight);
}

void Platform_Impl::setTargetClipRect(int x, int y, int width, int height)
{
    float rx = mLogicalToScreenX, ry = mLogicalToScreenY;
    int boundW = mAreaWidth, boundH = mAreaHeight;
    if (mCurrentTarget) {
        rx = mLogicalWidth > 0 ? static_cast<float>(mCurrentTarget->width) / mLogicalWidth : 1.0f;
        ry = mLogicalHeight > 0 ? static_cast<float>(mCurrentTarget->height) / mLogicalHeight : 1.0f;
        boundW = mCurrentTarget->width;
        boundH = mCurrentTarget->height;
    }
    int px, py, pw, ph;
    clipToPixels(x, y, width, height, rx, ry, boundW, boundH, &px, &py, &pw, &ph);
    logicalFlush();
    if (!mRenderer)
        return;
    mRenderer->submit();
    if (mClipByCpu) {
        // The projection the viewport's clip would have left in force.
        scissorOff();
        mClipByCpu = mClipCuts = false;
        logicalProjection(mDeviceProjection, mClipX, mClipY, mClipWidth, mClipHeight, false);
        uploadMatrix();
    }
    mViewportFull = false;
    applyViewport(px, py, pw, ph, false);
}

void Platform_Impl::setProjection(int width, int height)
{
    logicalProjection(mProjection, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), false);
}

void Platform_Impl::setGlobalTransform(float x, float y, float dx, float dy, float rotation, float hscale, float vscale)
{
    const float values[7] = {x, y, dx, dy, rotation, hscale, vscale};
    std::memcpy(mTransform, values, sizeof values);
    logicalFlush();
    if (vscale == 0.0f) {
        identity(mView);
    } else {
        Matrix t1, s, r, t2;
        translation(t1, -x, -y);
        scaling(s, hscale, vscale);
        rotationZ(r, -rotation);
        translation(t2, hscale * (x + dx), vscale * (y + dy));
        multiply(mView, t1, s);
        multiply(mView, mView, r);
        multiply(mView, mView, t2);
    }
    mViewIsIdentity = isIdentity(mView);
    uploadMatrix();
}

void Platform_Impl::globalTransform(float* x, float* y, float* dx, float* dy, float* rotation, float* hscale, float* vscale)
{
    float* out[7] = {x, y, dx, dy, rotation, hscale, vscale};
    for (int i = 0; i < 7; ++i)
        if (out[i])
            *out[i] = mTransform[i];
}

void Platform_Impl::screenToLogicalScale(float* x, float* y)
{
    if (x)
        *x = mScreenToLogicalX;
    if (y)
        *y = mScreenToLogicalY;
}

void Platform_Impl::logicalToScreenScale(float* x, float* y)
{
    if (x)
        *x = mLogicalToScreenX;
    if (y)
        *y = mLogicalToScreenY;
}

void Platform_Impl::enableStencil(bool on)
{
    if (!mRenderer)
        return;
    mRenderer->submit();
    mStencilEnabled = on;
    mStencilDirty = mStencilDirty || on;
    if (on)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
}

void Platform_Impl::clearStencil(int value)
{
    if (!mRenderer)
        return;
    mRenderer->submit();
    scissorOff();
    glStencilMask(0xFF);
    glClearStencil(value);
    glClear(GL_STENCIL_BUFFER_BIT);
    mStencilDirty = value != 0 || mStencilEnabled;
    glStencilMask(gStencil.mask);
}

void Platform_Impl::setStencilOps(int fail, int depthFail, int pass)
{
    if (!mRenderer)
        return;
    mRenderer->submit();
    gStencil.fail = stencilOp(fail, gStencil.fail);
    gStencil.depthFail = stencilOp(depthFail, gStencil.depthFail);
    gStencil.pass = stencilOp(pass, gStencil.pass);
    glStencilOp(gStencil.fail, gStencil.depthFail, gStencil.pass);
}

void Platform_Impl::setStencilTest(int function, int reference, std::uint32_t mask)
{
    if (!mRenderer)
        return;
    mRenderer->submit();
    gStencil.func = stencilFunc(function, gStencil.func);
    gStencil.reference = reference;
    gStencil.mask = mask;
    glStencilFunc(gStencil.func, gStencil.reference, gStencil.mask);
    glStencilMask(gStencil.mask);
}

std::vector<std::uint32_t> Platform_Impl::readTargetPixels(int x, int y, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    if (!mRenderer || width <= 0 || height <= 0)
        return pixels;
    mRenderer->submit();
    pixels.resize(static_cast<std::size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (mCurrentTarget) {
        glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    std::vector<std::uint32_t> upside(pixels.size());
    glReadPixels(x, mDrawableHeight - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE, upside.data());
    for (int row = 0; row < height; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(row) * width],
                    &upside[static_cast<std::size_t>(height - 1 - row) * width], sizeof(std::uint32_t) * width);
    return pixels;
}

std::vector<std::uint32_t> Platform_Impl::readFramePixels(int* width, int* height)
{
    // The screen's frame only: while a render target is bound it is drawn to.
    const bool screen = mRenderer && !mCurrentTarget;
    if (width != nullptr)
        *width = screen ? mDrawableWidth : 0;
    if (height != nullptr)
        *height = screen ? mDrawableHeight : 0;
    if (!screen)
        return {};
    return readTargetPixels(0, 0, mDrawableWidth, mDrawableHeight);
}

// The mode switch: GL keeps its context and resources, so only the window
// and the device state change. Once the window system carried the switch
// out, the restored callback runs where it took effect, so the engine
// re-creates what it keeps per mode (checkWindowSize).
void Platform_Impl::switchMode(bool windowed)
{
    if (!mWindow || !mRenderer)
        return;
    mRenderer->submit();
    if (!mSwitching) {
        mSwitching = true;
        mWindowedBeforeSwitch = mWindowed;
    }
    mWindowed = windowed;
    mPlacedAgain = false;
    applyWindowMode(windowed);
    mColourDepth = 32;
    setUpDeviceState();
    askWindowSystem();
}

void Platform_Impl::applyWindowMode(bool windowed)
{
    if (mDesktopOverride) {
        SDL_SetWindowBordered(mWindow, windowed ? SDL_TRUE : SDL_FALSE);
        if (!windowed) {
            SDL_SetWindowSize(mWindow, mDesktopWidth, mDesktopHeight);
            SDL_SetWindowPosition(mWindow, 0, 0);
        }
    } else {
        // SDL keeps the pointer where it was in the window, which moves it on
        // the screen: the player's pointer stays where the hand left it.
        int x = 0, y = 0, nowX = 0, nowY = 0;
        pointerOnScreen(mWindow, &x, &y);
        SDL_SetWindowFullscreen(mWindow, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        pointerOnScreen(mWindow, &nowX, &nowY);
        if (nowX != x || nowY != y)
            putPointerOnScreen(mWindow, x, y);
    }
    if (windowed)
        placeWindow();
}
