// The cost of one mouse move over a frame of buttons, from the scene's
// pointer handler down to every button's hover test and state change, and
// the heap allocations per move once warm; against the same buttons held by
// the scene itself, for 100, 500 and 2000 buttons. Ends with one summary
// line.

#include "AllocationCounter.h"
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
#include <fstream>
#include <string>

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

} // namespace

int main()
{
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
    platform->releaseReference();
    std::printf("%s\n", line);
    return 0;
}
