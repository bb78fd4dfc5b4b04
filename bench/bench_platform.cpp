// Quads per second through Platform_Impl against SDL2's own batching
// renderer (SDL_RenderGeometry on its opengl driver), both on the same
// offscreen GL, at 100 to 100,000 quads per frame. The quads are the
// engine's kind: textured, tinted, alpha blended, each drawn with a flush, a
// few textures interleaved in runs. A frame ends when its pixels are done
// (a one-pixel read back). The two sides take turns, five rounds per size,
// and the best round of each counts; the last frames of both are compared
// pixel for pixel. The floor, a frame of 0 quads (clear, read back, swap),
// is timed the same way; what a frame costs above it, divided by its quads,
// is each side's cost per quad.
// First line: floor us-per-frame ours=N sdl=N
// One line per size: quads/s N=<quads per frame> ours=N sdl=N ratio=R
// cpu-ratio=R (quads/s by the wall clock; the same by the process's CPU
// time) us-per-quad ours=N sdl=N
// Last line, the smallest ratios, the floor and the per-quad cost at the
// largest size: quads/s min-ratio=R at N=... min-cpu-ratio=R at N=...
// floor-us ours=N sdl=N us-per-quad ours=N sdl=N at N=...

#include "OffscreenPlatform.h"
#include "Platform_Impl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr int kSizes[] = {0, 100, 1000, 10000, 100000};
constexpr int kFloorFrames = 600;
constexpr int kQuadsPerRound = 600000; // frames per round = this / quads per frame
constexpr int kRounds = 5;
constexpr int kTextures = 4;
constexpr int kRun = 50; // quads per texture before the next one
constexpr float kQuad = 16.0f;

struct Placement {
    float x, y;
    std::uint32_t argb;
    int texture;
};

std::vector<Placement> placements(int count)
{
    std::vector<Placement> out;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < count; ++i) {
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

// The process's CPU time, the rasteriser's threads included: on a loaded
// machine it shows the work done where the wall clock shows the waiting.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Timing {
    double wall = 1e30;
    double cpu = 1e30;
    void keepBest(const Timing& t)
    {
        wall = std::min(wall, t.wall);
        cpu = std::min(cpu, t.cpu);
    }
};

template <class F>
Timing timed(F&& run)
{
    const double cpu = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    return {seconds(std::chrono::steady_clock::now() - start), cpuSeconds() - cpu};
}

class Ours {
public:
    Ours()
    {
        platform_ = openOffscreenPlatform(holder_, kSize, kSize);
        if (!platform_->System_Initiate()) {
            std::fprintf(stderr, "platform: %s\n", platform_->lastErrorText());
            std::exit(1);
        }
        window_ = SDL_GL_GetCurrentWindow();
        context_ = SDL_GL_GetCurrentContext();
        for (int t = 0; t < kTextures; ++t) {
            const std::vector<std::uint32_t> pixels = texturePixels(t);
            textures_[t] = platform_->createTextureFromPixels(pixels.data(), 32, 32);
        }
        quad_.state = QuadRenderState(); // 5 / 6, MODULATE, NEAREST
    }
    ~Ours() { holder_.platform->releaseReference(); }

    void frame(const std::vector<Placement>& quads, std::vector<std::uint32_t>* pixels)
    {
        platform_->Gfx_BeginScene(nullptr);
        for (const Placement& p : quads) {
            const float xs[4] = {p.x, p.x + kQuad, p.x + kQuad, p.x};
            const float ys[4] = {p.y, p.y, p.y + kQuad, p.y + kQuad};
            const float us[4] = {0, 1, 1, 0};
            const float vs[4] = {0, 0, 1, 1};
            for (int i = 0; i < 4; ++i)
                quad_.vertices[i] = {xs[i], ys[i], 0.5f, p.argb, us[i], vs[i]};
            quad_.texture = textures_[p.texture];
            platform_->drawQuad(&quad_, true);
        }
        if (pixels)
            *pixels = platform_->readTargetPixels(0, 0, kSize, kSize);
        else
            platform_->readTargetPixels(0, 0, 1, 1); // waits for the pixels
        platform_->finishScene();
    }

    Timing round(const std::vector<Placement>& quads, int frames)
    {
        SDL_GL_MakeCurrent(window_, context_);
        frame(quads, nullptr); // warm-up
        return timed([&] {
            for (int f = 0; f < frames; ++f)
                frame(quads, nullptr);
        });
    }

    std::vector<std::uint32_t> pixels(const std::vector<Placement>& quads)
    {
        SDL_GL_MakeCurrent(window_, context_);
        std::vector<std::uint32_t> out;
        frame(quads, &out);
        return out;
    }

    int drawCalls() const { return platform_->drawCallCount(); }

private:
    PlatformHolder holder_;
    Platform_Impl* platform_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    TextureHandle textures_[kTextures] = {};
    RenderQuad quad_;
};

class Sdl {
public:
    Sdl()
    {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window_ = SDL_CreateWindow("bench", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!renderer_) {
            std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
            std::exit(1);
        }
        for (int t = 0; t < kTextures; ++t) {
            textures_[t] = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 32, 32);
            const std::vector<std::uint32_t> pixels = texturePixels(t);
            SDL_UpdateTexture(textures_[t], nullptr, pixels.data(), 32 * 4);
            SDL_SetTextureBlendMode(textures_[t], SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(textures_[t], SDL_ScaleModeNearest);
        }
    }
    ~Sdl()
    {
        for (SDL_Texture* t : textures_)
            SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
    }

    void frame(const std::vector<Placement>& quads, std::vector<std::uint32_t>* pixels)
    {
        static const int indices[6] = {0, 1, 2, 2, 3, 0};
        SDL_Vertex v[4];
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Placement& p : quads) {
            const float xs[4] = {p.x, p.x + kQuad, p.x + kQuad, p.x};
            const float ys[4] = {p.y, p.y, p.y + kQuad, p.y + kQuad};
            const float us[4] = {0, 1, 1, 0};
            const float vs[4] = {0, 0, 1, 1};
            const SDL_Color c = {static_cast<Uint8>(p.argb >> 16), static_cast<Uint8>(p.argb >> 8),
                                 static_cast<Uint8>(p.argb), static_cast<Uint8>(p.argb >> 24)};
            for (int i = 0; i < 4; ++i)
                v[i] = {{xs[i], ys[i]}, c, {us[i], vs[i]}};
            SDL_RenderGeometry(renderer_, textures_[p.texture], v, 4, indices, 6);
        }
        if (pixels) {
            pixels->assign(static_cast<std::size_t>(kSize) * kSize, 0);
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), kSize * 4);
        } else {
            Uint32 pixel = 0;
            const SDL_Rect one = {0, 0, 1, 1};
            SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4); // waits for the pixels
        }
        SDL_RenderPresent(renderer_);
    }

    Timing round(const std::vector<Placement>& quads, int frames)
    {
        frame(quads, nullptr);
        return timed([&] {
            for (int f = 0; f < frames; ++f)
                frame(quads, nullptr);
        });
    }

    std::vector<std::uint32_t> pixels(const std::vector<Placement>& quads)
    {
        std::vector<std::uint32_t> out;
        frame(quads, &out);
        return out;
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* textures_[kTextures] = {};
};

// Pixels whose colour (alpha aside: the screen's alpha is not written)
// differs between the two frames.
long differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size())
        return -1;
    long differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ += (a[i] & 0x00FFFFFFu) != (b[i] & 0x00FFFFFFu);
    return differ;
}

} // namespace

// Arguments, for profiling one side: [quads per frame [ours|sdl]].
int main(int argc, char** argv)
{
    const int onlySize = argc > 1 ? std::atoi(argv[1]) : 0;
    const std::string onlySide = argc > 2 ? argv[2] : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("rasteriser threads: %s\n", threads ? threads : "default");
    int failures = 0;
    double minRatio = 1e30, minCpuRatio = 1e30;
    int minAt = 0, minCpuAt = 0;
    double floorOurs = 0.0, floorSdl = 0.0; // seconds per frame of 0 quads
    double perQuadOurs = 0.0, perQuadSdl = 0.0;
    int perQuadAt = 0;
    {
        Ours ours;
        Sdl sdl;
        std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
        if (onlySize > 0)
            sizes.assign(1, onlySize);
        for (int n : sizes) {
            const std::vector<Placement> quads = placements(n);
            const int frames = n > 0 ? std::max(10, kQuadsPerRound / n) : kFloorFrames;
            Timing bestOurs, bestSdl;
            for (int r = 0; r < kRounds; ++r) {
                if (onlySide != "sdl")
                    bestOurs.keepBest(ours.round(quads, frames));
                if (onlySide != "ours")
                    bestSdl.keepBest(sdl.round(quads, frames));
            }
            const long differ = differingPixels(ours.pixels(quads), sdl.pixels(quads));
            if (differ != 0) {
                std::printf("N=%d: %ld pixels differ between the two sides\n", n, differ);
                ++failures;
            }
            if (n == 0) {
                floorOurs = bestOurs.wall / frames;
                floorSdl = bestSdl.wall / frames;
                std::printf("floor (0 quads) us-per-frame ours=%.1f sdl=%.1f (frames=%d)\n", floorOurs * 1e6,
                            floorSdl * 1e6, frames);
                std::fflush(stdout);
                continue;
            }
            const double quadsDone = static_cast<double>(n) * frames;
            const double ratio = bestSdl.wall / bestOurs.wall;
            const double cpuRatio = bestSdl.cpu / bestOurs.cpu;
            perQuadOurs = (bestOurs.wall / frames - floorOurs) / n;
            perQuadSdl = (bestSdl.wall / frames - floorSdl) / n;
            perQuadAt = n;
            std::printf("quads/s N=%d ours=%.0f sdl=%.0f ratio=%.2f cpu-ratio=%.2f us-per-quad ours=%.3f sdl=%.3f "
                        "(frames=%d draw-calls=%d)\n",
                        n, quadsDone / bestOurs.wall, quadsDone / bestSdl.wall, ratio, cpuRatio, perQuadOurs * 1e6,
                        perQuadSdl * 1e6, frames, ours.drawCalls());
            std::fflush(stdout);
            if (ratio < minRatio) {
                minRatio = ratio;
                minAt = n;
            }
            if (cpuRatio < minCpuRatio) {
                minCpuRatio = cpuRatio;
                minCpuAt = n;
            }
        }
    }
    SDL_Quit();
    std::printf("quads/s min-ratio=%.2f at N=%d min-cpu-ratio=%.2f at N=%d floor-us ours=%.1f sdl=%.1f "
                "us-per-quad ours=%.3f sdl=%.3f at N=%d pixels-equal=%s\n",
                minRatio, minAt, minCpuRatio, minCpuAt, floorOurs * 1e6, floorSdl * 1e6, perQuadOurs * 1e6,
                perQuadSdl * 1e6, perQuadAt, failures ? "no" : "yes");
    return failures ? 1 : 0;
}
