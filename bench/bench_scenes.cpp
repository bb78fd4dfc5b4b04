// The cost of dispatching 1,000 mouse moves from the platform's queue through
// the input manager and the scene manager to 10 scenes of 5 object layers
// with 50 move-listening objects each (hover tests included). Ends with one
// summary line.

#include "GraphicObject.h"
#include "InputManager.h"
#include "MouseMoveEvent.h"
#include "OffscreenPlatform.h"
#include "Platform_Impl.h"
#include "SceneManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Does no work of its own, so the timed loop measures dispatch and hit tests rather than a
// listener's reaction.
bool ignore(qor::EventReceiver*, const qor::Event*)
{
    return false;
}

} // namespace

int main()
{
    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    // Without a working platform the line still appears, with us=n/a and the platform's error
    // text, and the exit code stays 0.
    if (!platform->System_Initiate()) {
        std::printf("scenes: 1000-mouse-moves-10-scenes-5-layers-50-objects us=n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }

    qor::SceneManager* manager = qor::SceneManager::instance();
    qor::EventReceiver watcher;
    TiXmlElement element("scene");
    for (int s = 0; s < 10; ++s) {
        qor::Scene* scene = manager->createScene(&element, static_cast<std::uint32_t>(s));
        for (int layer = 0; layer < 5; ++layer) {
            for (int i = 0; i < 50; ++i) {
                auto* object = new qor::GraphicObject();
                object->setHotspot(0, 0);
                // Ten columns by five rows, shifted 7 units right per layer: i = 23 on layer 2
                // lies at x = 300 + 14, y = 300. The 90 by 140 size leaves gaps of 10, so a point
                // meets at most one object per layer.
                object->setPosition(static_cast<float>((i % 10) * 100 + layer * 7), static_cast<float>((i / 10) * 150));
                object->setSize(90, 140);
                scene->add(object, static_cast<std::uint32_t>(layer));
                object->addListener(qor::MouseMoveEvent::sTypeId, &watcher, &ignore);
            }
        }
    }

    qor::InputManager* input = qor::InputManager::instance();
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int move = 0; move < 1000; ++move) {
            // The strides scatter the moves yet repeat exactly in every run, so runs compare: move
            // 28 gives x = 1036 % 1024 = 12.
            const float x = static_cast<float>((move * 37) % 1024);
            const float y = static_cast<float>((move * 53) % 768);
            platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, x, y);
            // Updating after each injection makes every move pay for its own update.
            input->update(0.016f);
        }
        const auto used = std::chrono::steady_clock::now() - start;
        // Keeps the fastest run's total for all 1,000 moves, not a per-move time.
        best = std::min(best, std::chrono::duration<double, std::micro>(used).count());
    }

    manager->deleteAllScenes();
    platform->releaseReference();
    std::printf("scenes: 1000-mouse-moves-10-scenes-5-layers-50-objects us=%.0f\n", best);
    return 0;
}
