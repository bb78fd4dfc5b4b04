// One journal pass for 100, 1,000 and 10,000 changed items of a generated
// game (50 items a scene), on the real platform offscreen. The main thread's
// share is the frame's update that builds the journal tree; the writer's is
// the time from the hand-over until the journal file is on disk. The main
// thread's share and its floor are given by the wall clock and by the main
// thread's own CPU time, which a loaded machine does not inflate. Beside
// each, the floor of the same work: the same items' saveState into one bare
// element, and printing that tree and writing its bytes through the data
// repository. Ends with one summary line.

#include "ProfiledGame.h"
#include "PAItem.h"
#include "PASavingManager.h"
#include "ThreadClock.h"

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
    std::size_t changed = 0;
    double mainUs = 0;
    double mainCpuUs = 0;
    double buildFloorUs = 0;
    double buildFloorCpuUs = 0;
    double writerMs = 0;
    double writeFloorMs = 0;
    bool ok = true;
};

double us(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

Result run(const fs::path& folder, int changed)
{
    Result result;
    bench::ProfiledGame game(folder, std::max(1, changed / 50));
    qor::pa::PAManager* manager = game.manager;
    const std::string& saveFolder = game.saveFolder;
    qor::pa::PASceneManager* sceneManager = game.sceneManager();
    qor::pa::PASavingManager* saving = manager->getSavingManager();
    Clock::time_point now = Clock::now();
    saving->setClock([&now] { return now; });
    saving->setSavingEnabled(true);

    std::vector<qor::pa::PAItem*> items;
    sceneManager->collectAllItems(items);
    items.resize(std::min<std::size_t>(items.size(), static_cast<std::size_t>(changed)));
    result.changed = items.size();

    std::vector<double> mainTimes;
    std::vector<double> mainCpu;
    std::vector<double> writerTimes;
    std::vector<double> buildFloor;
    std::vector<double> buildFloorCpu;
    std::vector<double> writeFloor;
    qor::DataRepositoryManager* repository = qor::DataRepositoryManager::instance();
    for (int round = 0; round < 7; ++round) {
        for (qor::pa::PAItem* item : items)
            item->setState(round % 2 + 1);
        saving->setUpToDate(false);
        now += qor::pa::PASavingManager::kTurn;
        const std::uint64_t built = saving->getJournalsBuilt();
        auto start = Clock::now();
        double cpu = bench::threadCpuMs();
        saving->update();
        const auto handed = Clock::now();
        mainTimes.push_back(us(handed - start));
        mainCpu.push_back((bench::threadCpuMs() - cpu) * 1000.0);
        if (saving->getJournalsBuilt() != built + 1) {
            result.ok = false;
            break;
        }
        saving->waitForJournals(built + 1);
        writerTimes.push_back(us(Clock::now() - handed) / 1000.0);

        // The floors: the same items written into a bare element, then that
        // tree printed and its bytes written.
        start = Clock::now();
        cpu = bench::threadCpuMs();
        TiXmlElement bare("items");
        for (qor::pa::PAItem* item : items)
            item->saveState(static_cast<TiXmlElement*>(bare.LinkEndChild(new TiXmlElement("item"))));
        buildFloor.push_back(us(Clock::now() - start));
        buildFloorCpu.push_back((bench::threadCpuMs() - cpu) * 1000.0);
        start = Clock::now();
        TiXmlPrinter printer;
        printer.SetIndent("");
        printer.SetLineBreak("");
        bare.Accept(&printer);
        repository->SaveFile(saveFolder.c_str(), "floor.xml", printer.CStr(),
                             static_cast<std::uint32_t>(printer.Size()));
        writeFloor.push_back(us(Clock::now() - start) / 1000.0);
    }
    result.ok = result.ok && saving->getJournalsFailed() == 0;
    result.mainUs = median(mainTimes);
    result.mainCpuUs = median(mainCpu);
    result.writerMs = median(writerTimes);
    result.buildFloorUs = median(buildFloor);
    result.buildFloorCpuUs = median(buildFloorCpu);
    result.writeFloorMs = median(writeFloor);
    return result;
}

} // namespace

int main()
{
    bench::SavingBench bench("journal");
    if (!bench.ok())
        return 0;
    std::string summary = "journal:";
    for (int changed : {100, 1000, 10000}) {
        const Result r = run(bench.caseFolder(std::to_string(changed)), changed);
        std::printf("changed=%-6zu main-thread-us wall=%.0f cpu=%.0f (items into a bare element wall=%.0f cpu=%.0f) "
                    "writer-ms=%.2f (print and write floor %.2f)%s\n",
                    r.changed, r.mainUs, r.mainCpuUs, r.buildFloorUs, r.buildFloorCpuUs, r.writerMs, r.writeFloorMs,
                    r.ok ? "" : " FAILED");
        char part[160];
        std::snprintf(part, sizeof part, " changed=%d main_us=%.0f/%.0f writer_ms=%.2f", changed, r.mainUs,
                      r.mainCpuUs, r.writerMs);
        summary += part;
    }
    std::printf("%s (main_us wall/main-thread CPU, median of 7 passes)\n", summary.c_str());
    return 0;
}
