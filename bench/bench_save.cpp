// A full save into the current profile and the load of it back, for
// generated games of 100, 1,000 and 10,000 items (50 a scene, every scene
// saved), on the real platform offscreen. Beside each figure, the floor of
// the same work: writing the heavy file's bytes once through the data
// repository, and parsing them once. Ends with one summary line whose growth
// is the 10,000-item time over the 1,000-item time.

#include "ProfiledGame.h"
#include "PAItem.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <algorithm>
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
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

template <class Work>
double median(int rounds, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(ms(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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

    const int rounds = scenes >= 100 ? 3 : 7;
    result.saveMs = median(rounds, [&] { result.ok = manager->saveGame() && result.ok; });
    result.loadMs = median(rounds, [&] { result.ok = manager->loadGame() && result.ok; });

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
        std::printf("items=%-6zu heavy-bytes=%-9zu full-save-ms=%.2f (write floor %.2f) load-ms=%.2f (parse floor %.2f)%s\n",
                    r.items, r.bytes, r.saveMs, r.writeFloorMs, r.loadMs, r.parseFloorMs,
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
