// Drawing through the real platform on Mesa: pixels are read back and
// compared with colours computed from the render-state tables.

#include "PlatformTestSupport.h"
#include "QuadClip.h"

#include <SDL2/SDL.h>

#include <array>
#include <memory>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using Colour = std::array<double, 4>; // r, g, b, a in 0..1

Colour unpack(std::uint32_t argb)
{
    return {channel(argb, 16) / 255.0, channel(argb, 8) / 255.0, channel(argb, 0) / 255.0, channel(argb, 24) / 255.0};
}

std::uint32_t pack(const Colour& c)
{
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

// The blend factor of a code for channel ch (3 = alpha).
double blendFactor(int code, int ch, const Colour& s, const Colour& d)
{
    switch (code) {
    case 1: return 0.0;
    case 2: return 1.0;
    case 3: return s[ch];
    case 4: return 1.0 - s[ch];
    case 5: return s[3];
    case 6: return 1.0 - s[3];
    case 7: return d[3];
    case 8: return 1.0 - d[3];
    case 9: return d[ch];
    case 10: return 1.0 - d[ch];
    default: return ch == 3 ? 1.0 : std::min(s[3], 1.0 - d[3]);
    }
}

std::uint32_t expectedBlend(int src, int dst, std::uint32_t source, std::uint32_t dest)
{
    const Colour s = unpack(source), d = unpack(dest);
    Colour r;
    for (int ch = 0; ch < 4; ++ch)
        r[ch] = s[ch] * blendFactor(src, ch, s, d) + d[ch] * blendFactor(dst, ch, s, d);
    return pack(r);
}

std::uint32_t expectedTexOp(int op, std::uint32_t texel, std::uint32_t vertex)
{
    const Colour t = unpack(texel), c = unpack(vertex);
    Colour r;
    for (int ch = 0; ch < 3; ++ch) {
        switch (op) {
        case 0: r[ch] = t[ch] * c[ch]; break;
        case 1: r[ch] = t[ch] * t[3] + c[ch] * (1.0 - t[3]); break;
        case 2: r[ch] = t[ch] * t[ch] + (1.0 - t[ch]) * c[ch]; break;
        case 3: r[ch] = t[ch]; break;
        default: r[ch] = std::min(1.0, t[ch] + c[ch]); break;
        }
    }
    r[3] = op == 1 ? c[3] : op == 3 ? t[3] : t[3] * c[3];
    return pack(r);
}

QuadRenderState state(int src, int dst, int op = 0, int filter = 0)
{
    QuadRenderState s;
    s.sourceBlend = src;
    s.destinationBlend = dst;
    s.textureOp = op;
    s.filter = filter;
    return s;
}

class PlatformGfx : public PlatformTest {
protected:
    void draw(RenderQuad q, const QuadRenderState& s, int addressU = 0, int addressV = 0, bool flush = true)
    {
        q.state = s;
        q.addressU = addressU;
        q.addressV = addressV;
        mPlatform->drawQuad(&q, flush);
    }
    std::uint32_t screenPixel(int x, int y) { return mPlatform->readTargetPixels(x, y, 1, 1).at(0); }
};

constexpr std::uint32_t kSource = 0x80C04020u;
constexpr std::uint32_t kDest = 0x6030A0F0u;
constexpr std::uint32_t kTexel = 0x8040C060u;
constexpr std::uint32_t kVertex = 0xC0A030F0u;
constexpr int kCell = 8;

// Every blend pair, texture op, filter, address mode and a stencil mask cut
// by the alpha test, drawn into one render target and read back.
TEST_F(PlatformGfx, PixelGridMatchesTheRenderStateTables)
{
    PlatformRenderTarget* target = mPlatform->createRenderTarget(128, 128, false);
    ASSERT_NE(target, nullptr) << mPlatform->lastErrorText();
    const std::uint32_t texel[1] = {kTexel};
    const TextureHandle solid = mPlatform->createTextureFromPixels(texel, 1, 1);
    const std::uint32_t blackWhite[2] = {0xFF000000u, 0xFFFFFFFFu};
    const TextureHandle ramp = mPlatform->createTextureFromPixels(blackWhite, 2, 1);
    const std::uint32_t redGreen[2] = {0xFFFF0000u, 0xFF00FF00u};
    const TextureHandle wrapU = mPlatform->createTextureFromPixels(redGreen, 2, 1);
    const TextureHandle wrapV = mPlatform->createTextureFromPixels(redGreen, 1, 2);
    const std::uint32_t halfMask[2] = {0x00FFFFFFu, 0xFFFFFFFFu};
    const TextureHandle mask = mPlatform->createTextureFromPixels(halfMask, 2, 1);
    ASSERT_TRUE(solid && ramp && wrapU && wrapV && mask);

    ASSERT_TRUE(mPlatform->Gfx_BeginScene(target));
    for (int s = 1; s <= 11; ++s)
        for (int d = 1; d <= 11; ++d) {
            const float x = static_cast<float>((s - 1) * kCell), y = static_cast<float>((d - 1) * kCell);
            draw(makeQuad(x, y, kCell, kCell, kDest), state(2, 1));
            draw(makeQuad(x, y, kCell, kCell, kSource), state(s, d));
        }
    for (int op = 0; op <= 4; ++op)
        draw(makeQuad(static_cast<float>(op * kCell), 96, kCell, kCell, kVertex, solid), state(2, 1, op));
    for (int f = 0; f <= 3; ++f)
        draw(makeQuad(static_cast<float>(48 + f * kCell), 96, kCell, kCell, 0xFFFFFFFFu, ramp), state(2, 1, 0, f));
    draw(makeQuad(0, 104, kCell, kCell, 0xFFFFFFFFu, wrapU, 0, 0, 2, 1), state(2, 1), 1, 0);
    draw(makeQuad(8, 104, kCell, kCell, 0xFFFFFFFFu, wrapU, 0, 0, 2, 1), state(2, 1), 0, 0);
    draw(makeQuad(16, 104, kCell, kCell, 0xFFFFFFFFu, wrapV, 0, 0, 1, 2), state(2, 1), 0, 1);
    draw(makeQuad(24, 104, kCell, kCell, 0xFFFFFFFFu, wrapV, 0, 0, 1, 2), state(2, 1), 0, 0);
    // The mask writes stencil where its texels pass the alpha test, without
    // colour (zero / one); the red quad then shows only there.
    draw(makeQuad(0, 112, 16, kCell, 0xFF0000FFu), state(2, 1));
    mPlatform->clearStencil(0);
    mPlatform->enableStencil(true);
    mPlatform->setStencilTest(8, 1, 0xFF);
    mPlatform->setStencilOps(1, 1, 3);
    draw(makeQuad(0, 112, 16, kCell, 0xFFFFFFFFu, mask), state(1, 2));
    mPlatform->setStencilTest(3, 1, 0xFF);
    mPlatform->setStencilOps(1, 1, 1);
    draw(makeQuad(0, 112, 16, kCell, 0xFFFF0000u), state(2, 1));
    mPlatform->enableStencil(false);
    mPlatform->finishScene();

    int count = 0;
    const std::unique_ptr<std::uint32_t[]> pixels = mPlatform->readTexturePixels(mPlatform->renderTargetTexture(target), &count);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(count, 128 * 128);
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 128 + x]; };

    for (int s = 1; s <= 11; ++s)
        for (int d = 1; d <= 11; ++d)
            EXPECT_TRUE(colourNear(at((s - 1) * kCell + 4, (d - 1) * kCell + 4), expectedBlend(s, d, kSource, kDest), 2))
                << "blend " << s << " / " << d;
    for (int op = 0; op <= 4; ++op)
        EXPECT_TRUE(colourNear(at(op * kCell + 4, 100), expectedTexOp(op, kTexel, kVertex), 2)) << "texture op " << op;
    // Pixel 3 of 8 samples u = 0.4375: texel 0 when nearest, 37.5 % white
    // when linear (one level, so trilinear agrees). Anisotropic sampling is
    // the driver's own footprint: only its being filtered is checked.
    const int filterGrey[4] = {0, 96, 96, 96};
    const int filterTolerance[4] = {1, 3, 3, 16};
    for (int f = 0; f <= 3; ++f) {
        const std::uint32_t g = static_cast<std::uint32_t>(filterGrey[f]);
        EXPECT_TRUE(colourNear(at(48 + f * kCell + 3, 100), 0xFF000000u | g << 16 | g << 8 | g, filterTolerance[f]))
            << "filter " << f;
    }
    // Pixel 5 of 8 over two repeats: wrap gives the first texel again,
    // clamp stays on the last.
    EXPECT_TRUE(colourNear(at(5, 108), 0xFFFF0000u, 1)) << "wrap u";
    EXPECT_TRUE(colourNear(at(8 + 5, 108), 0xFF00FF00u, 1)) << "clamp u";
    EXPECT_TRUE(colourNear(at(20, 104 + 5), 0xFFFF0000u, 1)) << "wrap v";
    EXPECT_TRUE(colourNear(at(28, 104 + 5), 0xFF00FF00u, 1)) << "clamp v";
    EXPECT_TRUE(colourNear(at(3, 116), 0xFF0000FFu, 1)) << "masked off by the alpha test";
    EXPECT_TRUE(colourNear(at(12, 116), 0xFFFF0000u, 1)) << "inside the stencil mask";
    // Untouched texels of a target stay transparent.
    EXPECT_EQ(at(127, 127), 0u);
    mPlatform->freeRenderTarget(target);
}

// A render target's row 0 is logical y 0, so drawing its texture on the
// screen shows it upright; its transparent part is dropped by the alpha test.
TEST_F(PlatformGfx, RenderTargetShowsUprightOnTheScreen)
{
    PlatformRenderTarget* target = mPlatform->createRenderTarget(64, 64, false);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(target));
    draw(makeQuad(0, 0, 64, 32, 0xFFFF0000u), state(5, 6));
    mPlatform->finishScene();

    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    mPlatform->clearTarget(0xFF0000FFu);
    draw(makeQuad(0, 0, 64, 64, 0xFFFFFFFFu, mPlatform->renderTargetTexture(target)), state(5, 6));
    EXPECT_TRUE(colourNear(screenPixel(10, 10), 0xFFFF0000u, 1, false));
    EXPECT_TRUE(colourNear(screenPixel(10, 50), 0xFF0000FFu, 1, false));
    EXPECT_TRUE(colourNear(screenPixel(100, 100), 0xFF0000FFu, 1, false));
    mPlatform->finishScene();
    mPlatform->freeRenderTarget(target);
}

// Depth and stencil are cleared only once something may have written them,
// and the depth test comes on with the first quad that writes depth: a quad
// in front still hides a farther one, and nothing left by one frame holds
// back the next.
TEST_F(PlatformGfx, DepthAndStencilWrittenInOneFrameAreGoneInTheNext)
{
    PlatformRenderTarget* target = mPlatform->createRenderTarget(32, 32, false);
    ASSERT_NE(target, nullptr) << mPlatform->lastErrorText();
    auto at = [&](int x, int y) {
        int count = 0;
        const std::unique_ptr<std::uint32_t[]> pixels =
            mPlatform->readTexturePixels(mPlatform->renderTargetTexture(target), &count);
        return count == 32 * 32 ? pixels[static_cast<std::size_t>(y) * 32 + x] : 0u;
    };
    QuadRenderState writesDepth = state(2, 1);
    writesDepth.zWrite = true;
    RenderQuad near = makeQuad(0, 0, 16, 32, 0xFF00FF00u);
    for (QuadVertex& v : near.vertices)
        v.z = 0.1f;

    ASSERT_TRUE(mPlatform->Gfx_BeginScene(target));
    draw(near, writesDepth);
    // Stencil 1 over the right half.
    mPlatform->enableStencil(true);
    mPlatform->setStencilTest(8, 1, 0xFF);
    mPlatform->setStencilOps(1, 1, 3);
    draw(makeQuad(16, 0, 16, 32, 0xFF0000FFu), state(2, 1));
    mPlatform->enableStencil(false);
    // Farther than the green quad: hidden behind it, drawn beside it.
    draw(makeQuad(0, 0, 32, 32, 0xFFFF0000u), state(2, 1));
    mPlatform->finishScene();
    EXPECT_TRUE(colourNear(at(8, 16), 0xFF00FF00u, 1)) << "the nearer quad stays in front";
    EXPECT_TRUE(colourNear(at(24, 16), 0xFFFF0000u, 1));

    ASSERT_TRUE(mPlatform->Gfx_BeginScene(target));
    // Passes only where the stencil is 0 again.
    mPlatform->enableStencil(true);
    mPlatform->setStencilTest(3, 0, 0xFF);
    mPlatform->setStencilOps(1, 1, 1);
    draw(makeQuad(0, 0, 32, 32, 0xFFFFFF00u), state(2, 1));
    mPlatform->enableStencil(false);
    mPlatform->finishScene();
    EXPECT_TRUE(colourNear(at(8, 16), 0xFFFFFF00u, 1)) << "depth left by the last frame";
    EXPECT_TRUE(colourNear(at(24, 16), 0xFFFFFF00u, 1)) << "stencil left by the last frame";
    mPlatform->freeRenderTarget(target);
}

struct CullCase {
    const char* name;
    QuadVertex corners[4];
    bool culled;
};

TEST_F(PlatformGfx, CullingNeedsAllCornersBeyondOneEdge)
{
    const CullCase cases[] = {
        {"corner on the left edge", {{-8, 0}, {0, 0}, {0, 8}, {-8, 8}}, false},
        {"wholly left", {{-20, 0}, {-12, 0}, {-12, 8}, {-20, 8}}, true},
        {"wholly below", {{0, 130}, {8, 130}, {8, 138}, {0, 138}}, true},
        {"straddling the corner diagonally", {{-5, 20}, {20, -5}, {21, -4}, {-4, 21}}, false},
        {"on the bottom-right edge", {{128, 128}, {136, 128}, {136, 136}, {128, 136}}, false},
    };
    for (const CullCase& c : cases) {
        ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
        RenderQuad q = makeQuad(0, 0, 1, 1, 0xFFFFFFFFu);
        for (int i = 0; i < 4; ++i) {
            q.vertices[i].x = c.corners[i].x;
            q.vertices[i].y = c.corners[i].y;
        }
        mPlatform->drawQuad(&q, true);
        EXPECT_EQ(mPlatform->culledQuadCount(), c.culled ? 1 : 0) << c.name;
        EXPECT_EQ(mPlatform->quadCount(), c.culled ? 0 : 1) << c.name;
        mPlatform->finishScene();
    }
}

TEST_F(PlatformGfx, CullingUsesTheCameraTransform)
{
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    mPlatform->clearTarget(0xFF000000u);
    // The camera looks 200 units to the right.
    mPlatform->setGlobalTransform(0, 0, -200, 0, 0, 1, 1);
    draw(makeQuad(210, 10, 8, 8, 0xFF00FF00u), state(5, 6));
    draw(makeQuad(10, 10, 8, 8, 0xFFFF0000u), state(5, 6));
    EXPECT_EQ(mPlatform->culledQuadCount(), 1);
    EXPECT_EQ(mPlatform->quadCount(), 1);
    EXPECT_TRUE(colourNear(screenPixel(12, 12), 0xFF00FF00u, 1, false));
    // A vertical scale of 0 means no transform, whatever the rest says.
    mPlatform->setGlobalTransform(5, 7, -200, 30, 1.0f, 3, 0);
    draw(makeQuad(40, 40, 8, 8, 0xFFFFFF00u), state(5, 6));
    EXPECT_TRUE(colourNear(screenPixel(44, 44), 0xFFFFFF00u, 1, false));
    mPlatform->setGlobalTransform(0, 0, 0, 0, 0, 1, 1);
    mPlatform->finishScene();
}

// Quads count as drawn at the caller's flush; the GL draws are batched per
// texture and state run.
TEST_F(PlatformGfx, QuadCountFollowsFlushesWhileDrawsAreBatched)
{
    const std::uint32_t white[1] = {0xFFFFFFFFu};
    const TextureHandle a = mPlatform->createTextureFromPixels(white, 1, 1);
    const TextureHandle b = mPlatform->createTextureFromPixels(white, 1, 1);
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    draw(makeQuad(0, 0, 4, 4, 0xFFFFFFFFu, a), state(5, 6), 0, 0, false);
    draw(makeQuad(4, 0, 4, 4, 0xFFFFFFFFu, a), state(5, 6), 0, 0, false);
    EXPECT_EQ(mPlatform->quadCount(), 0);
    mPlatform->flushQuads();
    EXPECT_EQ(mPlatform->quadCount(), 2);
    for (int run = 0; run < 4; ++run)
        for (int i = 0; i < 10; ++i)
            draw(makeQuad(static_cast<float>(i * 4), static_cast<float>(8 + run * 4), 4, 4, 0xFFFFFFFFu, run % 2 ? b : a),
                 state(5, 6));
    EXPECT_EQ(mPlatform->quadCount(), 42);
    mPlatform->readTargetPixels(0, 0, 1, 1);
    // The first run joins the two quads before it: four runs, four draws.
    EXPECT_EQ(mPlatform->drawCallCount(), 4);
    mPlatform->finishScene();
}

// More quads than the batch holds, none flushed by the caller.
TEST_F(PlatformGfx, AFullBatchIsDrawnBeforeTheNextQuad)
{
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    mPlatform->clearTarget(0xFF000000u);
    for (int i = 0; i < 2500; ++i)
        draw(makeQuad(static_cast<float>(i % 50), static_cast<float>(i / 50), 1, 1, 0xFF00FF00u), state(5, 6), 0, 0, false);
    mPlatform->flushQuads();
    EXPECT_EQ(mPlatform->quadCount(), 2500);
    const std::vector<std::uint32_t> area = mPlatform->readTargetPixels(0, 0, 50, 50);
    EXPECT_TRUE(std::all_of(area.begin(), area.end(), [](std::uint32_t p) { return colourNear(p, 0xFF00FF00u, 1, false); }));
    EXPECT_EQ(mPlatform->drawCallCount(), 3);
    mPlatform->finishScene();
}

TEST_F(PlatformGfx, CodesOutsideTheTablesKeepThePreviousState)
{
    PlatformRenderTarget* target = mPlatform->createRenderTarget(16, 16, false);
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(target));
    draw(makeQuad(0, 0, 16, 16, kDest), state(2, 1));
    // Replace (one / zero) stays in force: the source lands unblended.
    draw(makeQuad(0, 0, 16, 16, kSource), state(-1, 12, 7, 9));
    mPlatform->finishScene();
    const std::unique_ptr<std::uint32_t[]> pixels = mPlatform->readTexturePixels(mPlatform->renderTargetTexture(target), nullptr);
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(colourNear(pixels[8 * 16 + 8], kSource, 1));
    mPlatform->freeRenderTarget(target);
}

TEST_F(PlatformGfx, SecondBeginSceneFails)
{
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    EXPECT_FALSE(mPlatform->Gfx_BeginScene(nullptr));
    EXPECT_STREQ(mPlatform->lastErrorText(), "Gfx_BeginScene: Scene is already being rendered");
    mPlatform->finishScene();
    EXPECT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    mPlatform->finishScene();
}

// Logical 256 over a real 128: the ratios are 2 and 0.5.
class PlatformClip : public PlatformGfx {
protected:
    void SetUp() override
    {
        PlatformConfig config;
        config.logicalWidth = config.logicalHeight = 256;
        start(config);
    }
};

TEST_F(PlatformClip, ClipRectangleRules)
{
    struct Case {
        const char* name;
        int in[4];
        int out[4];
    };
    const Case cases[] = {
        {"width 0 is the whole screen", {0, 0, 0, 0}, {0, 0, 256, 256}},
        {"cut at the right edge", {200, 0, 100, 50}, {200, 0, 56, 50}},
        {"negative x shrinks the width", {-20, 10, 100, 100}, {0, 10, 80, 100}},
        {"width 1 is 0 real pixels: whole screen", {10, 10, 1, 1}, {0, 0, 256, 256}},
    };
    for (const Case& c : cases) {
        mPlatform->setClipRect(c.in[0], c.in[1], c.in[2], c.in[3]);
        int out[4] = {};
        mPlatform->clipRect(&out[0], &out[1], &out[2], &out[3]);
        EXPECT_EQ(std::vector<int>(out, out + 4), std::vector<int>(c.out, c.out + 4)) << c.name;
    }
    // Drawing lands inside the clip only.
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    mPlatform->clearTarget(0xFF000000u);
    mPlatform->setClipRect(64, 64, 128, 128);
    draw(makeQuad(0, 0, 256, 256, 0xFFFFFFFFu), state(5, 6));
    EXPECT_TRUE(colourNear(screenPixel(40, 40), 0xFFFFFFFFu, 1, false));
    EXPECT_TRUE(colourNear(screenPixel(20, 20), 0xFF000000u, 1, false));
    mPlatform->setClipRect(0, 0, 0, 0);
    mPlatform->finishScene();
}

// Full screen on a 1280 x 1024 desktop with the 1024 x 768 game area: the
// area is scaled by 1.25 to 1280 x 960, bars of 32 pixels above and below.
class PlatformFullScreen : public PlatformGfx {
protected:
    void SetUp() override
    {
        PlatformConfig config;
        config.windowed = false;
        config.desktopWidth = 1280;
        config.desktopHeight = 1024;
        config.screenWidth = config.logicalWidth = 1024;
        config.screenHeight = config.logicalHeight = 768;
        start(config);
    }
};

TEST_F(PlatformFullScreen, TheGameAreaFillsTheScreenWithItsAspectKept)
{
    int ax = 0, ay = 0, aw = 0, ah = 0;
    mPlatform->gameArea(&ax, &ay, &aw, &ah);
    EXPECT_EQ(std::vector<int>({ax, ay, aw, ah}), std::vector<int>({0, 32, 1280, 960}));
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    mPlatform->clearTarget(0xFF000000u);
    draw(makeQuad(0, 0, 8, 8, 0xFFFF0000u), state(5, 6));
    draw(makeQuad(1016, 760, 8, 8, 0xFF00FF00u), state(5, 6));
    mPlatform->setClipRect(512, 384, 8, 8); // the clip lands in the scaled area too
    draw(makeQuad(0, 0, 1024, 768, 0xFF0000FFu), state(5, 6));
    mPlatform->setClipRect(0, 0, 0, 0);
    EXPECT_TRUE(colourNear(screenPixel(0, 32), 0xFFFF0000u, 1, false));
    EXPECT_TRUE(colourNear(screenPixel(9, 41), 0xFFFF0000u, 1, false));   // 8 logical are 10 real
    EXPECT_TRUE(colourNear(screenPixel(0, 31), 0xFF000000u, 1, false));   // the bar above
    EXPECT_TRUE(colourNear(screenPixel(1279, 991), 0xFF00FF00u, 1, false));
    EXPECT_TRUE(colourNear(screenPixel(1279, 992), 0xFF000000u, 1, false)); // the bar below
    EXPECT_TRUE(colourNear(screenPixel(640, 512), 0xFF0000FFu, 1, false));
    EXPECT_TRUE(colourNear(screenPixel(651, 523), 0xFF000000u, 1, false));
    mPlatform->finishScene();
}


constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Cutting quads to a crop on the CPU: where the corners and their texture
// coordinates land, and which quads are left to the scissor.
TEST(QuadClipTest, CutsPositionsAndTextureCoordinatesTogether)
{
    struct Corner {
        float x, y, u, v;
    };
    struct Case {
        const char* name;
        Corner in[4];
        QuadClip result;
        Corner out[4]; // when cut
        bool scaledView = false; // x and y scaled by 2, then moved by (5, 5)
        std::uint32_t colours[4] = {kWhite, kWhite, kWhite, kWhite};
    };
    // Every case cuts against (10, 10)-(50, 50).
    const Case cases[] = {
        {"inside", {{12, 12, 0, 0}, {40, 12, 1, 0}, {40, 40, 1, 1}, {12, 40, 0, 1}}, QuadClip::Whole, {}},
        {"cut on the left",
         {{0, 20, 0, 0}, {30, 20, 1, 0}, {30, 40, 1, 1}, {0, 40, 0, 1}},
         QuadClip::Cut,
         {{10, 20, 1.0f / 3, 0}, {30, 20, 1, 0}, {30, 40, 1, 1}, {10, 40, 1.0f / 3, 1}}},
        {"cut on the right, top and bottom",
         {{40, 0, 0, 0}, {60, 0, 1, 0}, {60, 60, 1, 1}, {40, 60, 0, 1}},
         QuadClip::Cut,
         {{40, 10, 0, 1.0f / 6}, {50, 10, 0.5f, 1.0f / 6}, {50, 50, 0.5f, 5.0f / 6}, {40, 50, 0, 5.0f / 6}}},
        {"a mirrored sprite keeps its mirror",
         {{0, 20, 1, 0}, {20, 20, 0, 0}, {20, 40, 0, 1}, {0, 40, 1, 1}},
         QuadClip::Cut,
         {{10, 20, 0.5f, 0}, {20, 20, 0, 0}, {20, 40, 0, 1}, {10, 40, 0.5f, 1}}},
        {"corners in the other turn, an atlas cell",
         {{20, 0, 0.5f, 0.25f}, {20, 20, 0.5f, 0.5f}, {40, 20, 0.75f, 0.5f}, {40, 0, 0.75f, 0.25f}},
         QuadClip::Cut,
         {{20, 10, 0.5f, 0.375f}, {20, 20, 0.5f, 0.5f}, {40, 20, 0.75f, 0.5f}, {40, 10, 0.75f, 0.375f}}},
        {"through a camera: corners in the quad's space",
         {{0, 0, 0, 0}, {20, 0, 1, 0}, {20, 20, 1, 1}, {0, 20, 0, 1}},
         QuadClip::Cut,
         {{2.5f, 2.5f, 0.125f, 0.125f}, {20, 2.5f, 1, 0.125f}, {20, 20, 1, 1}, {2.5f, 20, 0.125f, 1}},
         true},
        {"only touching the edge", {{50, 20, 0, 0}, {70, 20, 1, 0}, {70, 40, 1, 1}, {50, 40, 0, 1}}, QuadClip::Empty, {}},
        {"no area, across the edge", {{0, 20, 0, 0}, {30, 20, 1, 0}, {30, 20, 1, 1}, {0, 20, 0, 1}}, QuadClip::Empty, {}},
        {"turned", {{10, 0, 0, 0}, {30, 20, 1, 0}, {10, 40, 1, 1}, {-10, 20, 0, 1}}, QuadClip::Unsuited, {}},
        {"a distortion cell: coordinates not linear",
         {{0, 20, 0, 0}, {30, 20, 1, 0}, {30, 40, 0.8f, 1}, {0, 40, 0, 1}},
         QuadClip::Unsuited,
         {}},
        {"a gradient",
         {{0, 20, 0, 0}, {30, 20, 1, 0}, {30, 40, 1, 1}, {0, 40, 0, 1}},
         QuadClip::Unsuited,
         {},
         false,
         {kWhite, kWhite, 0xFF000000u, 0xFF000000u}},
        {"a gradient inside", {{12, 12, 0, 0}, {40, 12, 1, 0}, {40, 40, 1, 1}, {12, 40, 0, 1}}, QuadClip::Whole, {}, false,
         {kWhite, kWhite, 0xFF000000u, 0xFF000000u}},
    };
    float scaled[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 5, 5, 0, 1};
    for (const Case& c : cases) {
        QuadVertex in[4], out[4];
        for (int i = 0; i < 4; ++i) {
            in[i].x = c.in[i].x;
            in[i].y = c.in[i].y;
            in[i].u = c.in[i].u;
            in[i].v = c.in[i].v;
            in[i].colour = c.colours[i];
        }
        const QuadClip result = clipQuad(in, c.scaledView ? scaled : nullptr, 10, 10, 50, 50, out);
        EXPECT_EQ(result, c.result) << c.name;
        if (result != QuadClip::Cut || c.result != QuadClip::Cut)
            continue;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(out[i].x, c.out[i].x, 1e-5) << c.name << ", corner " << i;
            EXPECT_NEAR(out[i].y, c.out[i].y, 1e-5) << c.name << ", corner " << i;
            EXPECT_NEAR(out[i].u, c.out[i].u, 1e-6) << c.name << ", corner " << i;
            EXPECT_NEAR(out[i].v, c.out[i].v, 1e-6) << c.name << ", corner " << i;
            EXPECT_EQ(out[i].z, in[i].z) << c.name;
            EXPECT_EQ(out[i].colour, in[i].colour) << c.name;
        }
    }
}

// Crops on the screen no longer send the batch, and still crop.
TEST_F(PlatformGfx, ACropKeepsTheBatchAndStillCuts)
{
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    mPlatform->clearTarget(0xFF000000u);
    draw(makeQuad(0, 0, 16, 16, 0xFFFF0000u), state(5, 6));
    mPlatform->setClipRect(8, 8, 32, 32);
    draw(makeQuad(0, 0, 64, 64, 0xFF00FF00u), state(5, 6));
    draw(makeQuad(60, 60, 8, 8, 0xFFFFFFFFu), state(5, 6)); // wholly outside: culled
    mPlatform->setClipRect(0, 0, 0, 0);
    draw(makeQuad(100, 100, 8, 8, 0xFF0000FFu), state(5, 6));
    EXPECT_EQ(mPlatform->quadCount(), 3);
    EXPECT_EQ(mPlatform->culledQuadCount(), 1);
    EXPECT_TRUE(colourNear(screenPixel(4, 4), 0xFFFF0000u, 1, false));
    EXPECT_TRUE(colourNear(screenPixel(20, 20), 0xFF00FF00u, 1, false));
    EXPECT_TRUE(colourNear(screenPixel(45, 20), 0xFF000000u, 1, false));
    EXPECT_TRUE(colourNear(screenPixel(104, 104), 0xFF0000FFu, 1, false));
    EXPECT_EQ(mPlatform->drawCallCount(), 1);
    mPlatform->finishScene();
}

constexpr std::uint32_t kBackground = 0xFF102030u;

// Everything a crop meets, drawn under several crops with `unit` logical
// units to a step: cut on each side, texture coordinates flipped, scaled and
// wrapped, both filters, a camera's scale, a camera's turn and a gradient
// (the scissor's), a clear and a stencil clear between them. The whole
// drawable afterwards. The sizes keep pixel centres off texel edges, where
// rounding alone decides and any change of projection may tip a texel.
std::vector<std::uint32_t> drawCroppedScene(Platform_Impl* platform, TextureHandle texture, float unit, bool onCpu)
{
    platform->setClipOnCpu(onCpu);
    platform->setClipRect(0, 0, 0, 0);
    EXPECT_TRUE(platform->Gfx_BeginScene(nullptr));
    platform->clearTarget(0xFF000000u);
    auto at = [unit](float v) { return v * unit; };
    auto quad = [&](float x, float y, float w, float h, float u0, float v0, float u1, float v1, int filter,
                    int wrap = 0, std::uint32_t colour = 0xFFFFFFFFu) {
        RenderQuad q = makeQuad(at(x), at(y), at(w), at(h), colour, texture, u0, v0, u1, v1);
        q.state = state(5, 6, 0, filter);
        q.addressU = q.addressV = wrap;
        platform->drawQuad(&q, true);
    };
    const int crops[][4] = {{16, 16, 64, 48}, {37, 5, 71, 101}, {0, 70, 128, 30}, {90, 90, 100, 100}};
    int round = 0;
    for (const auto& crop : crops) {
        platform->setClipRect(static_cast<int>(at(static_cast<float>(crop[0]))),
                              static_cast<int>(at(static_cast<float>(crop[1]))),
                              static_cast<int>(at(static_cast<float>(crop[2]))),
                              static_cast<int>(at(static_cast<float>(crop[3]))));
        quad(4, 10, 40.37f, 30.71f, 0, 0, 1, 1, 0);
        quad(50, 3, 37.29f, 29.33f, 1, 0, 0, 1, 1);
        quad(20, 60, 90.41f, 50.27f, 0.25f, 0.1f, 3.75f, 2.3f, 0, 1);
        quad(70.5f, 40.25f, 33.31f, 21.73f, 0.9f, 0.8f, 0.1f, 0.05f, 1);
        RenderQuad gradient = makeQuad(at(10), at(80), at(100.37f), at(30.29f), 0xFFFFFFFFu, texture);
        gradient.vertices[2].colour = gradient.vertices[3].colour = 0xFF2040FFu;
        gradient.state = state(5, 6);
        platform->drawQuad(&gradient, true);
        platform->setGlobalTransform(at(10), at(10), at(3.1f), at(-2), 0, 1.5f, 1.25f);
        quad(10, 10, 61.37f, 40.73f, 0, 0, 1, 1, round % 2);
        platform->setGlobalTransform(at(60), at(60), 0, 0, 0.3f, 1, 1);
        quad(30, 30, 60, 60, 0, 0, 1, 1, 1);
        platform->setGlobalTransform(0, 0, 0, 0, 0, 0, 0);
        if (round == 0)
            platform->clearTarget(kBackground);
        if (round == 2)
            platform->clearStencil(0);
        ++round;
    }
    platform->setClipRect(0, 0, 0, 0);
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels = platform->readFramePixels(&width, &height);
    platform->finishScene();
    return pixels;
}

// The crops cut on the CPU draw what the viewport's clip drew: exactly 1:1
// and scaled by 0.5. Scaled by 1.25 into a letterboxed full screen the two
// projections round apart: the filter's last bit may differ, and a turned
// edge passing a pixel centre by a hair may take or leave a pixel or two
// (a wrong cut or scissor differs in thousands).
void expectCpuCropsMatchTheViewport(Platform_Impl* platform, float unit, int tolerance, std::size_t edgePixels)
{
    std::uint32_t texels[64];
    for (int i = 0; i < 64; ++i)
        texels[i] = 0xFF000000u | static_cast<std::uint32_t>((i % 8) * 32) << 16 |
                    static_cast<std::uint32_t>((i / 8) * 32) << 8 | static_cast<std::uint32_t>(i * 4);
    const TextureHandle texture = platform->createTextureFromPixels(texels, 8, 8);
    ASSERT_NE(texture, 0u);
    const std::vector<std::uint32_t> viewport = drawCroppedScene(platform, texture, unit, false);
    const std::vector<std::uint32_t> cpu = drawCroppedScene(platform, texture, unit, true);
    ASSERT_EQ(cpu.size(), viewport.size());
    ASSERT_FALSE(cpu.empty());
    std::size_t differing = 0, first = 0, background = 0;
    for (std::size_t i = 0; i < cpu.size(); ++i) {
        const bool same = tolerance == 0 ? cpu[i] == viewport[i] : colourNear(cpu[i], viewport[i], tolerance);
        if (!same && differing++ == 0)
            first = i;
        background += cpu[i] == kBackground;
    }
    EXPECT_LE(differing, edgePixels) << "first at pixel " << first << ": 0x" << std::hex << cpu[first] << " against 0x"
                             << viewport[first];
    // Something was drawn, and something was cut.
    EXPECT_GT(background, cpu.size() / 20);
    EXPECT_LT(background, cpu.size() * 19 / 20);
    platform->setClipOnCpu(true);
}

TEST_F(PlatformGfx, CropsCutOnTheCpuDrawWhatTheViewportDrew)
{
    expectCpuCropsMatchTheViewport(mPlatform, 1.0f, 0, 0);
}

TEST_F(PlatformClip, CropsCutOnTheCpuDrawWhatTheViewportDrew)
{
    expectCpuCropsMatchTheViewport(mPlatform, 2.0f, 0, 0);
}

TEST_F(PlatformFullScreen, CropsCutOnTheCpuDrawWhatTheViewportDrew)
{
    expectCpuCropsMatchTheViewport(mPlatform, 8.0f, 1, 2);
}

} // namespace
