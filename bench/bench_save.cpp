// A full save into the current profile and the load of it back, for
// generated games of 100, 1,000 and 10,000 items (50 a scene, every scene
// saved), on the real platform offscreen. Beside each figure, the floor of
// the same work: writing the heavy file's bytes once through the data
// repository, and parsing them once. Each figure is a median over enough
// rounds that its odd and even rounds agree within 10 %. Ends with one summary line whose growth
// is the 10,000-item time over the 1,000-item time.

#include "ProfiledGame.h"
#include "PAItem.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Result {
    std::size_t items = 0;
    std::size_t bytes = 0;
    double saveMs = 0;
    double loadMs = 0;
    double writeFloorMs = 0;
    double parseFloorMs = 0;
    bool ok = true;
    bool settled = true; // the save and load medians repeat within 10 %
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double middle(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// The median over at least `rounds` rounds, more while the medians of the
// odd and even rounds (two halves run alike) differ by over 10 %, so that
// the figure repeats from one run of the benchmark to the next.
// `settled` is false when 31 rounds did not get there.
template <class Work>
double median(int rounds, Work work, bool* settled = nullptr)
{
    constexpr int kMaxRounds = 31;
    std::vector<double> times;
    std::vector<double> halves[2];
    for (int i = 0; i < kMaxRounds; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(ms(Clock::now() - start));
        halves[i % 2].push_back(times.back());
        if (static_cast<int>(times.size()) < rounds)
            continue;
        const double a = middle(halves[0]);
        const double b = middle(halves[1]);
        if (std::abs(a - b) <= 0.1 * std::max(a, b)) {
            if (settled != nullptr)
                *settled = true;
            return middle(times);
        }
    }
    if (settled != nullptr)
        *settled = false;
    return middle(times);
}

Result run(const fs::path& folder, int scenes)
{
    Result result;
    bench::ProfiledGame game(folder, scenes);
    qor::pa::PAManager* manager = game.manager;
    qor::pa::PAProfile* profile = game.profile;
    const std::string& saveFolder = game.saveFolder;
    qor::pa::PASceneManager* sceneManager = game.sceneManager();
    // A game under way: a third of the items changed.
    std::vector<qor::pa::PAItem*> items;
    sceneManager->collectAllItems(items);
    result.items = items.size();
    for (std::size_t i = 0; i < items.size(); i += 3)
        items[i]->setState(static_cast<std::int32_t>(i % 7) + 1);

    const int rounds = 5;
    bool settled[2] = {};
    result.saveMs = median(rounds, [&] { result.ok = manager->saveGame() && result.ok; }, &settled[0]);
    result.loadMs = median(rounds, [&] { result.ok = manager->loadGame() && result.ok; }, &settled[1]);
    result.settled = settled[0] && settled[1];

    // The floor: the heavy file's own bytes written once and parsed once.
    const std::string heavy = qor::ProfileManager::instance()->heavyFileName(profile->getId(), "");
    std::uint32_t size = 0;
    qor::DataRepositoryManager* repository = qor::DataRepositoryManager::instance();
    if (char* bytes = repository->LoadFile(saveFolder.c_str(), heavy.c_str(), &size)) {
        const std::string text(bytes, size > 0 ? size - 1 : 0);
        repository->FreeBuffer(bytes);
        result.bytes = text.size();
        result.writeFloorMs = median(rounds, [&] {
            repository->SaveFile(saveFolder.c_str(), "floor.xml", text.data(), static_cast<std::uint32_t>(text.size()));
        });
        const std::size_t document = text.find('<');
        result.parseFloorMs = median(rounds, [&] {
            TiXmlDocument parsed;
            parseXmlDocument(parsed, text.c_str() + (document == std::string::npos ? 0 : document), "floor.xml");
        });
    } else {
        result.ok = false;
    }
    return result;
}

} // namespace

int main()
{
    bench::SavingBench bench("save");
    if (!bench.ok())
        return 0;
    std::string summary = "save:";
    double full1000 = 0;
    double load1000 = 0;
    double full10000 = 0;
    double load10000 = 0;
    for (int items : {100, 1000, 10000}) {
        const Result r = run(bench.caseFolder(std::to_string(items)), items / 50);
        std::printf("items=%-6zu heavy-bytes=%-9zu full-save-ms=%.2f (write floor %.2f) load-ms=%.2f (parse floor %.2f)"
                    "%s%s\n",
                    r.items, r.bytes, r.saveMs, r.writeFloorMs, r.loadMs, r.parseFloorMs,
                    r.settled ? "" : " (unsettled: halves differ by over 10 % after 31 rounds)",
                    r.ok ? "" : " FAILED");
        char part[120];
        std::snprintf(part, sizeof part, " items=%d full_ms=%.2f load_ms=%.2f", items, r.saveMs, r.loadMs);
        summary += part;
        if (items == 1000) {
            full1000 = r.saveMs;
            load1000 = r.loadMs;
        } else if (items == 10000) {
            full10000 = r.saveMs;
            load10000 = r.loadMs;
        }
    }
    std::printf("%s growth=%.1f/%.1f (full/load)\n", summary.c_str(), full1000 > 0 ? full10000 / full1000 : 0.0,
                load1000 > 0 ? load10000 / load1000 : 0.0);
    return 0;
}
