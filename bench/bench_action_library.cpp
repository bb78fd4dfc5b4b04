// The update cost of running library actions: move, alpha and scale nodes
// (five per sprite, one effect per sprite) advanced by the action manager,
// against a plain loop doing the same eased writes to the same sprites. The
// sizes are swept; heap allocations per frame are counted after warm-up.
// Ends with one line for 10,000 actions on 2,000 sprites.
#include "AllocationCounter.h"

#include "ActionAlpha.h"
#include "ActionAlphaTo.h"
#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "ActionMove.h"
#include "ActionScaleTo.h"
#include "OffscreenPlatform.h"
#include "Sprite.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Must equal the number of add calls per sprite in measure and of direct entries per sprite, since
// it sizes the reserve and gives the printed action count: 2,000 sprites make 10,000 actions.
constexpr int kActionsPerSprite = 5;
constexpr float kStep = 1.0f / 60.0f;
// Warm-up and timing together advance 65 steps, about 1.08 s of this million, so no action ends
// and the load stays constant.
constexpr float kLong = 1.0e6f; // the actions run through the whole measurement
constexpr int kWarmFrames = 5;
constexpr int kFrames = 60;

struct Result {
    double libraryUs = 0.0;
    double directUs = 0.0;
    double allocationsPerFrame = 0.0;
};

// The same work without the action engine: start + eased change written to
// the same properties in the same order.
struct DirectAction {
    // Borrowed from the sprites vector in measure, which has to outlive these records.
    qor::Sprite* sprite;
    int kind; // 0 move, 1 alpha, 2 scale
    float elapsed;
    // Alpha entries use only x of start and change; moves and scales use both components.
    qor::Vector2 start;
    // Used by moves alone: the position this entry reached last frame, from which the next step is
    // taken.
    qor::Vector2 last;
    qor::Vector2 change;
};

// Divides by kFrames, so the span passed in must cover exactly that many updates: 6 ms over 60
// frames gives 100.
double microsecondsPerFrame(const std::chrono::steady_clock::duration& elapsed)
{
    return std::chrono::duration<double, std::micro>(elapsed).count() / kFrames;
}

// Times the library first and the plain loop second on the same sprites, so the loop starts from
// whatever values the library run left behind.
Result measure(int spriteCount)
{
    std::vector<std::unique_ptr<qor::Sprite>> sprites;
    for (int i = 0; i < spriteCount; ++i) {
        sprites.push_back(std::make_unique<qor::Sprite>(16.0f, 16.0f));
        sprites.back()->setPosition(static_cast<float>(i % 1000), static_cast<float>(i / 1000));
    }
    qor::ActionFactory* factory = qor::ActionFactory::instance();
    qor::ActionManager* manager = qor::ActionManager::instance();
    for (int i = 0; i < spriteCount; ++i) {
        qor::Sprite* s = sprites[i].get();
        auto* graph = new qor::ActionGraph();
        // Every node hangs directly on the root, so a sprite's five actions run side by side
        // instead of one after another.
        auto add = [&](qor::ActionNode* node) { graph->connectToRoot(graph->addNextNode(node)); };
        auto* m1 = factory->create<qor::ActionMove>();
        m1->setup(s, 100, 0, kLong, qor::LINEAR, nullptr, 0);
        add(m1);
        auto* a1 = factory->create<qor::ActionAlphaTo>();
        a1->setup(s, 0.0f, kLong, qor::EASEINOUT, nullptr, 0);
        add(a1);
        auto* s1 = factory->create<qor::ActionScaleTo>();
        s1->setup(s, 2, 2, kLong, qor::EASEOUT, nullptr, 0);
        add(s1);
        auto* m2 = factory->create<qor::ActionMove>();
        m2->setup(s, 0, 50, kLong, qor::EASEIN, nullptr, 0);
        add(m2);
        auto* a2 = factory->create<qor::ActionAlpha>();
        a2->setup(s, -0.5f, kLong, qor::LINEAR, nullptr, 0);
        add(a2);
        // The index gives each graph a category name of its own, fx0, fx1 and so on.
        manager->schedule(graph, ("fx" + std::to_string(i)).c_str(), 2, true);
    }
    Result result;
    // The first updates carry the start-up work of the actions, so they run before the counter and
    // the clock are read.
    for (int i = 0; i < kWarmFrames; ++i)
        manager->update(kStep);
    const long long allocationsBefore = gAllocations.load();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i)
        manager->update(kStep);
    result.libraryUs = microsecondsPerFrame(std::chrono::steady_clock::now() - start);
    result.allocationsPerFrame = static_cast<double>(gAllocations.load() - allocationsBefore) / kFrames;
    // Ends the library's actions before the loop writes to the same sprites, and before those
    // sprites are destroyed on return.
    manager->clear();

    std::vector<DirectAction> direct;
    // Widened before multiplying; 20,000 sprites need 100,000 entries, and reserving them avoids
    // regrowth while filling.
    direct.reserve(static_cast<std::size_t>(spriteCount) * kActionsPerSprite);
    for (auto& s : sprites) {
        const qor::Vector2 p = s->getPosition();
        direct.push_back({s.get(), 0, 0, p, p, {100, 0}});
        // The change is the target minus the current value. For a target of 0 that is the negated
        // alpha: from 1 the change is -1.
        direct.push_back({s.get(), 1, 0, {s->getAlpha(), 0}, {}, {-s->getAlpha(), 0}});
        direct.push_back({s.get(), 2, 0, s->getScale(), {}, qor::Vector2(2, 2) - s->getScale()});
        direct.push_back({s.get(), 0, 0, p, p, {0, 50}});
        direct.push_back({s.get(), 1, 0, {s->getAlpha(), 0}, {}, {-0.5f, 0}});
    }
    auto runDirect = [&] {
        for (DirectAction& a : direct) {
            a.elapsed += kStep;
            // Capped at 1, so an entry that outlasts its duration would stay at its end value.
            const float f = std::min(a.elapsed / kLong, 1.0f);
            if (a.kind == 0) {
                const qor::Vector2 p(a.start.x + f * a.change.x, a.start.y + f * a.change.y);
                // Two move entries share each sprite, so each adds only its own step since last
                // frame; writing an absolute position would wipe out the other's movement.
                a.sprite->move(p - a.last);
                a.last = p;
            } else if (a.kind == 1) {
                // Alpha is written absolutely, so the later of a sprite's two alpha entries wins
                // each frame. The clamp matters for the -0.5 change: from 0.3 it would end at
                // -0.2.
                a.sprite->setAlpha(std::clamp(a.start.x + f * a.change.x, 0.0f, 1.0f));
            } else {
                a.sprite->setScaleX(a.start.x + f * a.change.x);
                a.sprite->setScaleY(a.start.y + f * a.change.y);
            }
        }
    };
    for (int i = 0; i < kWarmFrames; ++i)
        runDirect();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i)
        runDirect();
    result.directUs = microsecondsPerFrame(std::chrono::steady_clock::now() - start);
    return result;
}

} // namespace

int main()
{
    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::printf("action library: actions=10000 sprites=2000 us/frame=n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        // A machine without an offscreen display still gets a summary line, marked n/a, and a
        // successful exit code.
        return 0;
    }
    qor::registerActionLibrary();
    Result main;
    for (int sprites : {200, 2000, 20000}) {
        const Result r = measure(sprites);
        std::printf("actions=%d sprites=%d library-us/frame=%.1f direct-us/frame=%.1f ratio=%.2f allocs/frame=%.1f\n",
                    sprites * kActionsPerSprite, sprites, r.libraryUs, r.directUs, r.libraryUs / r.directUs,
                    r.allocationsPerFrame);
        // The closing line spells out 10000 actions and 2000 sprites as fixed text, so this size
        // has to stay in the sweep and agree with kActionsPerSprite.
        if (sprites == 2000)
            main = r;
    }
    // Both singletons go while the platform is still held; the sprites are already gone, as
    // measure owns them.
    qor::ActionManager::destroyInstance();
    qor::ActionFactory::destroyInstance();
    platform->releaseReference();
    std::printf("action library: actions=10000 sprites=2000 us/frame=%.1f direct-us/frame=%.1f ratio=%.2f "
                "allocs/frame=%.1f\n",
                main.libraryUs, main.directUs, main.libraryUs / main.directUs, main.allocationsPerFrame);
    return 0;
}
