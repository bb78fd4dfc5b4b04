// The cost of one mouse move over a frame of buttons, from the scene's
// pointer handler down to every button's hover test and state change, and
// the heap allocations per move once warm; against the same buttons held by
// the scene itself, for 100, 500 and 2000 buttons.
//
// Then the render time per frame with crops cut on the CPU against crops
// set as the viewport (which sends the batch at every clip change), both in
// one run, best of several rounds, drawing finished (a pixel read back):
// 1, 10 and 100 cropping frames of four captioned buttons each; and the
// game's main menu on the bundled sample (the whole render pass: begin,
// clear, scenes, cursor, present), in a child started as `bench_gui menu`.
// Ends with one summary line.

#include "AllocationCounter.h"
#include "ApplicationManager.h"
#include "Game.h"
#include "MemoryTexture.h"
#include "Sprite.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "MouseMoveEvent.h"
#include "OffscreenPlatform.h"
#include "Platform_Impl.h"
#include "SceneManager.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <unistd.h>

namespace {

constexpr int kMoves = 2000;

// Captioned buttons of 40 by 20 in rows of 25 from (12, 10); moves walk a fixed path
// across them, so most moves leave one button and enter another.
void fill(qor::LayeredContainer<qor::GraphicObject>& container, int count, float dx, float dy)
{
    for (int i = 0; i < count; ++i) {
        auto* button = new qor::gui::Button("SPR_bench_button", nullptr);
        button->setSize(40, 20);
        button->setText("Caption", true);
        button->setPosition(12.0f + static_cast<float>(i % 25) * 40.0f + 20.0f - dx,
                            10.0f + static_cast<float>(i / 25) * 20.0f + 10.0f - dy);
        container.add(button, 0);
    }
}

qor::Vector2 pathPoint(int move, int count)
{
    // Over the buttons, and on the screen (which the frame covers).
    const int height = std::min(std::max(1, count / 25) * 20, 740);
    return qor::Vector2(static_cast<float>(15 + (move * 37) % 1000), static_cast<float>(12 + (move * 13) % height));
}

struct Result {
    double usPerMove = 0.0;
    double allocsPerMove = 0.0;
};

Result measure(qor::Scene* scene, int count)
{
    qor::MouseMoveEvent event;
    auto run = [&](int moves, int offset) {
        for (int move = 0; move < moves; ++move) {
            event.mPosition = pathPoint(move + offset, count);
            scene->onMouseMove(event);
        }
    };
    run(kMoves, 0); // warm-up: pools, listener tables, texts
    Result result;
    const long long before = gAllocations.load();
    run(kMoves, kMoves);
    result.allocsPerMove = static_cast<double>(gAllocations.load() - before) / kMoves;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run(kMoves, round * 7);
        best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    result.usPerMove = best / kMoves;
    return result;
}

constexpr int kRounds = 5;

// Best time of one frame over rounds of `frames`, the two clip modes
// alternating round by round so both see the same machine load: the wall
// time (the rasteriser's threads included) and the main thread's CPU time.
// Index 0 is the viewport's clip, 1 the CPU's; draws are GL draw calls per
// frame.
double threadCpuMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

struct FrameTimes {
    double us[2] = {1e30, 1e30};
    double mainUs[2] = {1e30, 1e30};
    int draws[2] = {0, 0};
    int quads = 0;
};

FrameTimes timeFrames(Platform_Impl* platform, int frames, const std::function<void()>& frame)
{
    FrameTimes times;
    for (int round = 0; round < kRounds; ++round)
        for (int mode = 0; mode < 2; ++mode) {
            platform->setClipOnCpu(mode == 1);
            for (int i = 0; i < 3; ++i)
                frame();
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = threadCpuMicroseconds();
            for (int i = 0; i < frames; ++i) {
                frame();
                // The drawing done, not only queued.
                platform->readTargetPixels(0, 0, 1, 1);
            }
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            times.us[mode] = std::min(times.us[mode], us / frames);
            times.mainUs[mode] = std::min(times.mainUs[mode], (threadCpuMicroseconds() - startCpu) / frames);
            times.draws[mode] = platform->drawCallCount();
            times.quads = platform->quadCount();
        }
    platform->setClipOnCpu(true);
    return times;
}

std::string describe(const char* name, const FrameTimes& t)
{
    char text[320];
    std::snprintf(text, sizeof text,
                  " %s quads=%d us_per_frame viewport_clip=%.1f cpu_clip=%.1f ratio=%.2f main_thread_us viewport_clip=%.1f"
                  " cpu_clip=%.1f ratio=%.2f draws=%d/%d;",
                  name, t.quads, t.us[0], t.us[1], t.us[0] / t.us[1], t.mainUs[0], t.mainUs[1], t.mainUs[0] / t.mainUs[1],
                  t.draws[0], t.draws[1]);
    return text;
}

// `count` cropping frames of four sprites on one texture, in a grid over
// the screen, each sprite reaching past its frame's edges.
qor::Scene* croppedFrames(qor::SceneManager* manager, TiXmlElement& element, int count)
{
    qor::Scene* scene = manager->createScene(&element, 0);
    const int columns = count < 10 ? count : 10;
    for (int i = 0; i < count; ++i) {
        auto* frame = new qor::gui::Frame();
        const float x = 51.0f + static_cast<float>(i % columns) * 100.0f;
        const float y = 40.0f + static_cast<float>(i / columns) * 72.0f;
        frame->setSize(90, 60);
        frame->setPosition(x, y);
        for (int b = 0; b < 4; ++b) {
            auto* sprite = new qor::Sprite("#BenchGuiTexture#");
            sprite->setSize(50, 34);
            // Children sit relative to their frame.
            sprite->setPosition(-40.0f + static_cast<float>(b % 2) * 80.0f, -25.0f + static_cast<float>(b / 2) * 50.0f);
            frame->add(sprite, 0);
        }
        scene->add(frame, 0);
    }
    return scene;
}

// The child: the game up to its main menu, then the menu's render timed in
// both clip modes; one line "menu", the figures of FrameTimes and the
// number of pixels that differ between a frame drawn with each clip.
struct MenuProbe {
    int menuFrames = 0;
    bool measuring = false;
    FrameTimes times;
    std::vector<std::uint32_t>* capture = nullptr; // the next frame's pixels, when set
    int pixelsDiffering = -1; // between the two clips' frames
    bool done = false;
};

void onMenuRendered(void* user)
{
    auto* probe = static_cast<MenuProbe*>(user);
    if (probe->measuring && probe->capture != nullptr)
        *probe->capture = Platform_Impl::instance()->readFramePixels(nullptr, nullptr);
    if (probe->measuring || probe->done)
        return;
    const qor::Scene* menu = qor::SceneManager::instance()->findById("SCN_menu");
    if (menu == nullptr || !menu->isVisible() || ++probe->menuFrames < 120)
        return; // the menu's fades settle first
    Platform_Impl* platform = Platform_Impl::instance();
    platform->finishScene();
    probe->measuring = true;
    probe->times = timeFrames(platform, 100, [] { qor::ApplicationManager::onRender(); });
    // The same frame drawn with each clip.
    std::vector<std::uint32_t> frames[2];
    for (int mode = 0; mode < 2; ++mode) {
        platform->setClipOnCpu(mode == 1);
        qor::ApplicationManager::onRender();
        probe->capture = &frames[mode];
        qor::ApplicationManager::onRender();
        probe->capture = nullptr;
    }
    platform->setClipOnCpu(true);
    if (!frames[0].empty() && frames[0].size() == frames[1].size()) {
        probe->pixelsDiffering = 0;
        for (std::size_t i = 0; i < frames[0].size(); ++i)
            probe->pixelsDiffering += frames[0][i] != frames[1][i];
    }
    probe->measuring = false;
    probe->done = true;
    platform->Gfx_BeginScene(nullptr); // the frame this was called in ends as it began
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

int menuChild()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!std::filesystem::exists("data/config/applicationConfig.xml"))
        std::filesystem::current_path(QOR_SOURCE_ROOT);
    char folder[] = "/tmp/qor_bench_gui_XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    setenv("XDG_DATA_HOME", folder, 1);
    MenuProbe probe;
    Game* game = Game::instance();
    qor::ApplicationManager* manager = qor::ApplicationManager::instance();
    manager->setRenderObserver(&onMenuRendered, &probe);
    manager->run(game);
    delete game;
    delete manager;
    std::filesystem::remove_all(folder);
    if (!probe.done)
        return 1;
    const FrameTimes& t = probe.times;
    std::printf("menu %f %f %f %f %d %d %d %d\n", t.us[0], t.us[1], t.mainUs[0], t.mainUs[1], t.draws[0], t.draws[1],
                t.quads, probe.pixelsDiffering);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "menu")
        return menuChild();
    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::printf("gui: mouse-move-over-frame-500-buttons us=n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    // One sprite definition on a texture that is only made when drawn.
    const std::string folder = "/tmp";
    const std::string textures = folder + "/qor_bench_gui_textures.xml";
    const std::string sprites = folder + "/qor_bench_gui_sprites.xml";
    std::ofstream(textures) << "<textures><texture><id>TEX_bench</id><resource-id>none</resource-id><rows>1</rows>"
                               "<columns>1</columns><cell-width>40</cell-width><cell-height>20</cell-height>"
                               "<texture-width>64</texture-width><texture-height>32</texture-height></texture></textures>";
    std::ofstream(sprites) << "<sprites><sprite><id>SPR_bench_button</id><texture>TEX_bench</texture></sprite></sprites>";
    qor::loadTextureDefinitions(textures.c_str());
    SpriteDefinitionManager::instance()->load(sprites.c_str());
    std::remove(textures.c_str());
    std::remove(sprites.c_str());

    qor::SceneManager* manager = qor::SceneManager::instance();
    TiXmlElement element("scene");
    char line[512];
    int used = std::snprintf(line, sizeof line, "gui: mouse-move");
    for (int count : {100, 500, 2000}) {
        // The buttons in a frame covering the screen.
        qor::Scene* framed = manager->createScene(&element, 0);
        auto* frame = new qor::gui::Frame();
        frame->setSize(1024, 768);
        frame->setPosition(512, 384);
        frame->setTransparentPick(false);
        fill(*frame, count, 512, 384);
        framed->add(frame, 0);
        const Result inFrame = measure(framed, count);
        manager->deleteAllScenes();

        // The same buttons held by the scene.
        qor::Scene* plain = manager->createScene(&element, 0);
        fill(*plain, count, 0, 0);
        const Result inScene = measure(plain, count);
        manager->deleteAllScenes();

        used += std::snprintf(line + used, sizeof line - used,
                              " frame-%d-buttons us_per_move=%.2f allocs_per_move=%.2f scene-%d-buttons us_per_move=%.2f"
                              " allocs_per_move=%.2f;",
                              count, inFrame.usPerMove, inFrame.allocsPerMove, count, inScene.usPerMove,
                              inScene.allocsPerMove);
    }

    // Cropping frames drawn with both clips.
    Platform_Impl* impl = Platform_Impl::instance();
    auto* pixels = new std::uint32_t[32 * 32];
    for (int i = 0; i < 32 * 32; ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    qor::registerTexture("#BenchGuiTexture#", new qor::MemoryTexture(pixels, 32, 32, true));
    std::string crops;
    for (int count : {1, 10, 100}) {
        qor::Scene* scene = croppedFrames(manager, element, count);
        const FrameTimes times = timeFrames(impl, 200, [&] {
            impl->Gfx_BeginScene(nullptr);
            scene->render();
            impl->finishScene();
        });
        manager->deleteAllScenes();
        const std::string part = describe((std::to_string(count) + "-cropped-frames").c_str(), times);
        std::printf("render:%s\n", part.c_str());
        crops += part;
    }
    platform->releaseReference();

    // The game's menu, in a process of its own.
    std::string menu = " menu n/a;";
    const std::string command = "/proc/" + std::to_string(getpid()) + "/exe menu 2>/dev/null";
    if (FILE* child = popen(command.c_str(), "r")) {
        char text[256] = {};
        FrameTimes t;
        int differing = -1;
        while (std::fgets(text, sizeof text, child) != nullptr)
            if (std::sscanf(text, "menu %lf %lf %lf %lf %d %d %d %d", &t.us[0], &t.us[1], &t.mainUs[0], &t.mainUs[1],
                            &t.draws[0], &t.draws[1], &t.quads, &differing) == 8)
                menu = describe("menu-render", t) + " menu-pixels-differing=" + std::to_string(differing) + ";";
        pclose(child);
    }
    std::printf("%s\n", line);
    std::printf("gui:%s%s\n", menu.c_str(), crops.c_str());
    return 0;
}
