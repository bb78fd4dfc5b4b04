// Quads per second through Platform_Impl against SDL2's own batching
// renderer (SDL_RenderGeometry on its opengl driver), both on the same
// offscreen GL. The quads are the engine's kind: textured, tinted, alpha
// blended, each drawn with a flush, a few textures interleaved in runs.
// The last line reads: quads/s ours=N sdl=N ratio=R

#include "OffscreenPlatform.h"
#include "Platform_Impl.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr int kQuadsPerFrame = 20000;
constexpr int kFrames = 30;
constexpr int kTextures = 4;
constexpr int kRun = 50; // quads per texture before the next one
constexpr float kQuad = 16.0f;

struct Placement {
    float x, y;
    std::uint32_t argb;
    int texture;
};

std::vector<Placement> placements()
{
    std::vector<Placement> out;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < kQuadsPerFrame; ++i) {
        const float x = static_cast<float>(next() % (kSize - 16));
        const float y = static_cast<float>(next() % (kSize - 16));
        const std::uint32_t tint = 0x80000000u | (next() & 0x00FFFFFFu);
        out.push_back({x, y, tint, (i / kRun) % kTextures});
    }
    return out;
}

std::vector<std::uint32_t> texturePixels(int which)
{
    std::vector<std::uint32_t> p(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            p[static_cast<std::size_t>(y) * 32 + x] =
                ((x + y + which) % 3 ? 0xFFFFFFFFu : 0xC0808080u) ^ (static_cast<std::uint32_t>(which) << 4);
    return p;
}

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double runOurs(const std::vector<Placement>& quads)
{
    PlatformHolder holder;
    Platform_Impl* platform = openOffscreenPlatform(holder, kSize, kSize);
    if (!platform->System_Initiate()) {
        std::fprintf(stderr, "platform: %s\n", platform->lastErrorText());
        std::exit(1);
    }
    TextureHandle textures[kTextures];
    for (int t = 0; t < kTextures; ++t) {
        const std::vector<std::uint32_t> pixels = texturePixels(t);
        textures[t] = platform->createTextureFromPixels(pixels.data(), 32, 32);
    }
    RenderQuad q;
    q.state = QuadRenderState(); // 5 / 6, MODULATE, NEAREST
    auto frame = [&] {
        platform->Gfx_BeginScene(nullptr);
        for (const Placement& p : quads) {
            const float xs[4] = {p.x, p.x + kQuad, p.x + kQuad, p.x};
            const float ys[4] = {p.y, p.y, p.y + kQuad, p.y + kQuad};
            const float us[4] = {0, 1, 1, 0};
            const float vs[4] = {0, 0, 1, 1};
            for (int i = 0; i < 4; ++i)
                q.vertices[i] = {xs[i], ys[i], 0.5f, p.argb, us[i], vs[i]};
            q.texture = textures[p.texture];
            platform->drawQuad(&q, true);
        }
        platform->readTargetPixels(0, 0, 1, 1); // waits for the GPU
        platform->finishScene();
    };
    frame(); // warm-up: shader variants, buffers
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f)
        frame();
    const double elapsed = seconds(std::chrono::steady_clock::now() - start);
    std::printf("ours: %d quads in %d frames, %.3f s, %d draw calls per frame\n", kQuadsPerFrame * kFrames, kFrames,
                elapsed, platform->drawCallCount());
    holder.platform->releaseReference();
    return kQuadsPerFrame * kFrames / elapsed;
}

double runSdl(const std::vector<Placement>& quads)
{
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_Texture* textures[kTextures];
    for (int t = 0; t < kTextures; ++t) {
        textures[t] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 32, 32);
        const std::vector<std::uint32_t> pixels = texturePixels(t);
        SDL_UpdateTexture(textures[t], nullptr, pixels.data(), 32 * 4);
        SDL_SetTextureBlendMode(textures[t], SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(textures[t], SDL_ScaleModeNearest);
    }
    const int indices[6] = {0, 1, 2, 2, 3, 0};
    SDL_Vertex v[4];
    auto frame = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        for (const Placement& p : quads) {
            const float xs[4] = {p.x, p.x + kQuad, p.x + kQuad, p.x};
            const float ys[4] = {p.y, p.y, p.y + kQuad, p.y + kQuad};
            const float us[4] = {0, 1, 1, 0};
            const float vs[4] = {0, 0, 1, 1};
            const SDL_Color c = {static_cast<Uint8>(p.argb >> 16), static_cast<Uint8>(p.argb >> 8),
                                 static_cast<Uint8>(p.argb), static_cast<Uint8>(p.argb >> 24)};
            for (int i = 0; i < 4; ++i)
                v[i] = {{xs[i], ys[i]}, c, {us[i], vs[i]}};
            SDL_RenderGeometry(renderer, textures[p.texture], v, 4, indices, 6);
        }
        Uint32 pixel = 0;
        const SDL_Rect one = {0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4); // waits for the GPU
        SDL_RenderPresent(renderer);
    };
    frame();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f)
        frame();
    const double elapsed = seconds(std::chrono::steady_clock::now() - start);
    std::printf("sdl:  %d quads in %d frames, %.3f s\n", kQuadsPerFrame * kFrames, kFrames, elapsed);
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return kQuadsPerFrame * kFrames / elapsed;
}

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::vector<Placement> quads = placements();
    const double ours = runOurs(quads);
    const double sdl = runSdl(quads);
    std::printf("quads/s ours=%.0f sdl=%.0f ratio=%.2f\n", ours, sdl, ours / sdl);
    return 0;
}
