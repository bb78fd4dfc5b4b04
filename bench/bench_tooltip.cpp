// The tooltip's look for what lies under a resting pointer, once a frame:
// the old way compared two counts of changes (Scene::viewChanges,
// PAItem::changeCount); now a third count (GraphicObject::shownChanges) and
// the objects the last look met under the pointer (at most four) are
// compared too, so a button slid or faded from under the pointer counts.
// Over 10, 100 and 1,000 generated scenes of 50 items, all enabled, with the
// pointer where an item of each scene lies (the four watched objects are
// there): the steady frame's cost of the old compare and of
// TooltipManager::update, and, for scale, one look at the point (the walk
// of every scene the compare spares). Best of three rounds each. Ends with
// one summary line.

#include "PAItem.h"
#include "PAScene.h"
#include "ProfiledGame.h"
#include "Scene.h"
#include "TooltipManager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

using bench::generate;
using bench::loadRegistries;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 3;

// Nanoseconds per call of `work`, the best of the rounds.
template <class Work>
double bestNs(int calls, Work&& work)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i)
            work();
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls);
    }
    return best;
}

struct Figures {
    double oldNs = 0;
    double newNs = 0;
    double lookUs = 0;
    std::size_t under = 0; // items under the pointer
};

Figures measure()
{
    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* scenes = manager->getSceneManager();
    scenes->setLoaderPaused(false);
    while (!scenes->isAllLoaded()) {
        manager->update(0.016f);
        qor::SceneManager::instance()->update(0.016f);
    }
    for (const auto& entry : scenes->getScenesByLayer())
        if (entry.second->peekEngineScene() != nullptr)
            entry.second->setEnabled(true);

    Figures f;
    // Item 0 of every generated scene lies here.
    const float x = 50.0f, y = 60.0f;
    f.under = manager->findItemsAt(x, y).size();
    qor::pa::TooltipManager tooltips;
    tooltips.update();     // takes the counts as seen
    tooltips.showAt(x, y); // and the objects there
    volatile bool unchanged = false;
    const std::uint32_t views = qor::Scene::viewChanges();
    const std::uint32_t items = qor::pa::PAItem::changeCount();
    f.oldNs = bestNs(1000000, [&] {
        unchanged = qor::Scene::viewChanges() == views && qor::pa::PAItem::changeCount() == items;
    });
    f.newNs = bestNs(1000000, [&] { tooltips.update(); });
    f.lookUs = bestNs(200, [&] { tooltips.showAt(x, y); }) / 1000.0;

    qor::pa::PAManager::destroyInstance();
    qor::SceneManager::instance()->deleteAllScenes();
    qor::ThreadManager::instance()->reapFinished();
    qor::restoreAllTextures();
    return f;
}

} // namespace

int main()
{
    bench::SavingBench setUp("tooltip");
    if (!setUp.ok())
        return 0;
    std::string summary = "tooltip:";
    for (int count : {10, 100, 1000}) {
        loadRegistries(generate(setUp.caseFolder(std::to_string(count)), count, 50, true, false, true));
        const Figures f = measure();
        std::printf("tooltip: scenes=%d items_under_pointer=%zu steady_frame_ns old_counts=%.1f update=%.1f "
                    "look_us=%.1f\n",
                    count, f.under, f.oldNs, f.newNs, f.lookUs);
        std::fflush(stdout);
        char part[120];
        std::snprintf(part, sizeof part, " %d(old=%.1f new=%.1f look=%.1f)", count, f.oldNs, f.newNs, f.lookUs);
        summary += part;
    }
    std::printf("%s (scenes(steady frame ns: the old compare of two counts, TooltipManager::update with four objects "
                "watched; look us: one walk of every scene at the point), best of %d rounds)\n",
                summary.c_str(), kRounds);
    return 0;
}
