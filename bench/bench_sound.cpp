// What a game frame pays for sound while 8, 32 and 128 looping streams play
// on the null device: a volume change (every frame) and a click's
// play-and-forget (every tenth frame), each timed as the game calls it, so
// its wait for lock 2222 against the streaming thread is in the figure.
// Beside them, for scale, the work a click's start needs: opening the click
// and decoding its first buffers. Each figure is the worst call over all
// runs, with the 99th percentile (a worst call on a loaded machine is often
// the main thread's own preemption) and the median, and the longest the
// sound thread held lock 2222 at a stretch; one line per stream count, then
// a summary line.

#include "OggVorbisLibrary.h"
#include "ResourceManager.h"
#include "SoundFixtures.h"
#include "SoundManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace soundtest;

namespace {

constexpr int kStreamCounts[] = {8, 32, 128};
constexpr int kRuns = 3;
constexpr auto kRunLength = std::chrono::seconds(2);

using Clock = std::chrono::steady_clock;

std::uint64_t micros(Clock::duration d)
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

// Every call's time over all runs, microseconds.
struct Calls {
    std::vector<std::uint64_t> volume; // setInstanceVolume
    std::vector<std::uint64_t> click;  // playSoundByName
    std::uint64_t tickHold = 0;        // the sound thread's longest hold of 2222
};

// One run: `streams` looping streams, and a frame's sound work every 5 ms.
void run(const std::string& config, int streams, Calls& calls)
{
    qor::SoundManager manager;
    manager.loadConfig(config.c_str());
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < streams; ++i)
        ids.push_back(manager.playSoundByName("music", 1));
    const auto end = Clock::now() + kRunLength;
    for (int frame = 0; Clock::now() < end; ++frame) {
        auto start = Clock::now();
        manager.setInstanceVolume(ids[static_cast<std::size_t>(frame % streams)], (frame % 2) != 0 ? 0.9f : 1.0f);
        calls.volume.push_back(micros(Clock::now() - start));
        if (frame % 10 == 0) {
            start = Clock::now();
            manager.playSoundByName("click", 2);
            calls.click.push_back(micros(Clock::now() - start));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    calls.tickHold = std::max(calls.tickHold, manager.maxTickLockMicros());
}

struct Figures {
    std::uint64_t worst = 0;
    std::uint64_t p99 = 0;
    std::uint64_t median = 0;
};

Figures figures(std::vector<std::uint64_t> times)
{
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    return {times.back(), times[(times.size() - 1) * 99 / 100], times[times.size() / 2]};
}

// Opening the click and decoding its first four buffers, as a start does.
std::uint64_t clickStartWork()
{
    std::uint64_t best = 0;
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        OggVorbisLibrary* library = OggVorbisLibrary::instance();
        qor::OggSoundSource* source = library->openSource("click");
        for (int b = 0; b < 4 && source != nullptr; ++b)
            library->fillBuffer(source);
        library->close(source);
        const std::uint64_t took = micros(Clock::now() - start);
        best = i == 0 ? took : std::min(best, took);
    }
    return best;
}

} // namespace

int main()
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    TempFolder folder;
    addResourceFile(folder, "music", encodeOgg(2, 44100, 44100 * 4, noise(5, 0.4f), 0.4f));
    addResourceFile(folder, "click", encodeOgg(1, 22050, 22050 / 10, tone(880.0, 22050)));
    const std::string config = folder.file("sounds.xml");
    const std::string text = "<sounds><sound><soundId>music</soundId><resourceId>music</resourceId>"
                             "<streaming>1</streaming><loop>1</loop><type>MUSIC</type></sound>"
                             "<sound><soundId>click</soundId><resourceId>click</resourceId></sound></sounds>";
    writeFile(config, std::vector<char>(text.begin(), text.end()));

    const std::uint64_t startWork = clickStartWork();
    std::string summary = "sound: streams=8/32/128 play-click-call us worst/p99/median=";
    std::string volumes = " set-volume-call us worst/p99/median=";
    std::string holds = " tick-2222-hold us worst=";
    for (int streams : kStreamCounts) {
        Calls calls;
        for (int r = 0; r < kRuns; ++r)
            run(config, streams, calls);
        const Figures click = figures(calls.click);
        const Figures volume = figures(calls.volume);
        std::printf("streams=%d main-thread us over %d runs, lock waits included: play-click-call worst=%llu "
                    "p99=%llu median=%llu (calls=%zu) set-volume-call worst=%llu p99=%llu median=%llu (calls=%zu) "
                    "sound-thread 2222 hold us worst=%llu\n",
                    streams, kRuns, static_cast<unsigned long long>(click.worst),
                    static_cast<unsigned long long>(click.p99), static_cast<unsigned long long>(click.median),
                    calls.click.size(), static_cast<unsigned long long>(volume.worst),
                    static_cast<unsigned long long>(volume.p99), static_cast<unsigned long long>(volume.median),
                    calls.volume.size(), static_cast<unsigned long long>(calls.tickHold));
        std::fflush(stdout);
        const char* separator = streams == kStreamCounts[0] ? "" : ",";
        char part[96];
        std::snprintf(part, sizeof part, "%s%llu/%llu/%llu", separator, static_cast<unsigned long long>(click.worst),
                      static_cast<unsigned long long>(click.p99), static_cast<unsigned long long>(click.median));
        summary += part;
        std::snprintf(part, sizeof part, "%s%llu/%llu/%llu", separator, static_cast<unsigned long long>(volume.worst),
                      static_cast<unsigned long long>(volume.p99), static_cast<unsigned long long>(volume.median));
        volumes += part;
        std::snprintf(part, sizeof part, "%s%llu", separator, static_cast<unsigned long long>(calls.tickHold));
        holds += part;
    }
    std::printf("%s%s%s click-open-decode us=%llu\n", summary.c_str(), volumes.c_str(), holds.c_str(),
                static_cast<unsigned long long>(startWork));
    return 0;
}
