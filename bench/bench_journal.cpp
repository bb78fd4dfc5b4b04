// One journal pass for 100, 1,000 and 10,000 changed items of a generated
// game (50 items a scene), on the real platform offscreen. The main thread's
// share is the frame's update that builds the journal tree; the writer's is
// the time from the hand-over until the journal file is on disk. Beside
// each, the floor of the same work: the same items' saveState into one bare
// element, and printing that tree and writing its bytes through the data
// repository. Ends with one summary line.

#include "DataRepositoryManager.h"
#include "GeneratedAdventure.h"
#include "GlobalOptions.h"
#include "OffscreenPlatform.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "ProfileManager.h"
#include "SceneManager.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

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
    double buildFloorUs = 0;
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
    const int scenes = std::max(1, changed / 50);
    bench::loadRegistries(bench::generate(folder, scenes, 50, true, true));
    const std::string userData = (folder / "user").string();
    ::setenv("XDG_DATA_HOME", userData.c_str(), 1);
    std::string saveFolder;
    std::string debugFolder;
    qor::DataRepositoryManager::formUserFolders("bench", &saveFolder, &debugFolder);
    qor::pa::PAProfileManager* profiles = qor::pa::PAProfileManager::instance();
    profiles->init(saveFolder.c_str(), debugFolder.c_str(), "bench", true);
    profiles->createProfile("bench");

    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* sceneManager = manager->getSceneManager();
    sceneManager->setLoaderPaused(false);
    while (!sceneManager->isAllLoaded())
        manager->update(0.016f);
    manager->setSaveStateEnabled(true);
    qor::pa::PASavingManager* saving = manager->getSavingManager();
    Clock::time_point now = Clock::now();
    saving->setClock([&now] { return now; });
    saving->setSavingEnabled(true);

    std::vector<qor::pa::PAItem*> items;
    sceneManager->collectAllItems(items);
    items.resize(std::min<std::size_t>(items.size(), static_cast<std::size_t>(changed)));
    result.changed = items.size();

    std::vector<double> mainTimes;
    std::vector<double> writerTimes;
    std::vector<double> buildFloor;
    std::vector<double> writeFloor;
    qor::DataRepositoryManager* repository = qor::DataRepositoryManager::instance();
    for (int round = 0; round < 7; ++round) {
        for (qor::pa::PAItem* item : items)
            item->setState(round % 2 + 1);
        saving->setUpToDate(false);
        now += qor::pa::PASavingManager::kTurn;
        const std::uint64_t built = saving->getJournalsBuilt();
        auto start = Clock::now();
        saving->update();
        const auto handed = Clock::now();
        mainTimes.push_back(us(handed - start));
        if (saving->getJournalsBuilt() != built + 1) {
            result.ok = false;
            break;
        }
        saving->waitForJournals(built + 1);
        writerTimes.push_back(us(Clock::now() - handed) / 1000.0);

        // The floors: the same items written into a bare element, then that
        // tree printed and its bytes written.
        start = Clock::now();
        TiXmlElement bare("items");
        for (qor::pa::PAItem* item : items)
            item->saveState(static_cast<TiXmlElement*>(bare.LinkEndChild(new TiXmlElement("item"))));
        buildFloor.push_back(us(Clock::now() - start));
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
    result.writerMs = median(writerTimes);
    result.buildFloorUs = median(buildFloor);
    result.writeFloorMs = median(writeFloor);

    qor::pa::PAManager::destroyInstance();
    qor::SceneManager::instance()->deleteAllScenes();
    qor::ThreadManager::instance()->reapFinished();
    qor::pa::PAProfileManager::destroyInstance();
    qor::ProfileManager::destroyInstance();
    return result;
}

} // namespace

int main()
{
    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::printf("journal: n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    char pattern[] = "/tmp/qor_bench_journal_XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    bench::loadRegistries({});
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    GlobalOptions::instance()->load();

    std::string summary = "journal:";
    for (int changed : {100, 1000, 10000}) {
        const fs::path case_ = folder / std::to_string(changed);
        fs::create_directories(case_);
        const Result r = run(case_, changed);
        std::printf("changed=%-6zu main-thread-us=%.0f (items into a bare element %.0f) writer-ms=%.2f (print and "
                    "write floor %.2f)%s\n",
                    r.changed, r.mainUs, r.buildFloorUs, r.writerMs, r.writeFloorMs, r.ok ? "" : " FAILED");
        char part[120];
        std::snprintf(part, sizeof part, " changed=%d main_us=%.0f writer_ms=%.2f", changed, r.mainUs, r.writerMs);
        summary += part;
    }
    fs::remove_all(folder);
    GlobalOptions::instance()->clear();
    platform->releaseReference();
    std::printf("%s\n", summary.c_str());
    return 0;
}
