// What a game frame pays for sound while 8, 32 and 128 looping streams play
// on the null device: the main thread's wait to take lock 2222, and, with
// 2222 already held, the own time of a volume change (every frame) and of a
// click's play-and-forget (every tenth frame). Beside them, for scale, the
// work a click's start needs: opening the click and decoding its first
// buffers. Each figure is the longest of a run, the best of several runs;
// one line per stream count, then a summary line.

#include "OggVorbisLibrary.h"
#include "ResourceManager.h"
#include "SoundFixtures.h"
#include "SoundManager.h"
#include "ThreadManager.h"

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

struct Worst {
    std::uint64_t lockWait = 0;   // main thread blocked on 2222
    std::uint64_t volumeCall = 0; // setInstanceVolume with 2222 held
    std::uint64_t clickCall = 0;  // playSoundByName with 2222 held

    void keepBest(const Worst& run, bool first)
    {
        lockWait = first ? run.lockWait : std::min(lockWait, run.lockWait);
        volumeCall = first ? run.volumeCall : std::min(volumeCall, run.volumeCall);
        clickCall = first ? run.clickCall : std::min(clickCall, run.clickCall);
    }
};

// One run: `streams` looping streams, and a frame's sound work every 5 ms.
Worst run(const std::string& config, int streams)
{
    Worst out;
    qor::SoundManager manager;
    manager.loadConfig(config.c_str());
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < streams; ++i)
        ids.push_back(manager.playSoundByName("music", 1));
    qor::ThreadManager* threads = qor::ThreadManager::instance();
    const auto end = Clock::now() + kRunLength;
    for (int frame = 0; Clock::now() < end; ++frame) {
        auto start = Clock::now();
        threads->lock(qor::LockId::SoundTable);
        out.lockWait = std::max(out.lockWait, micros(Clock::now() - start));
        // 2222 is held: the calls below take it again without waiting, so
        // their time is their own (and whatever else they wait for).
        start = Clock::now();
        manager.setInstanceVolume(ids[static_cast<std::size_t>(frame % streams)], (frame % 2) != 0 ? 0.9f : 1.0f);
        out.volumeCall = std::max(out.volumeCall, micros(Clock::now() - start));
        if (frame % 10 == 0) {
            start = Clock::now();
            manager.playSoundByName("click", 2);
            out.clickCall = std::max(out.clickCall, micros(Clock::now() - start));
        }
        threads->unlock(qor::LockId::SoundTable);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return out;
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
    std::vector<Worst> worst;
    for (int streams : kStreamCounts) {
        Worst best;
        for (int r = 0; r < kRuns; ++r)
            best.keepBest(run(config, streams), r == 0);
        worst.push_back(best);
        std::printf("streams=%d main-thread max us (best of %d runs): lock2222-wait=%llu set-volume-call=%llu "
                    "play-click-call=%llu\n",
                    streams, kRuns, static_cast<unsigned long long>(best.lockWait),
                    static_cast<unsigned long long>(best.volumeCall), static_cast<unsigned long long>(best.clickCall));
        std::fflush(stdout);
    }
    std::printf("sound: streams=8/32/128 lock2222-wait-max us=%llu/%llu/%llu play-click-call-max us=%llu/%llu/%llu "
                "set-volume-call-max us=%llu/%llu/%llu click-open-decode us=%llu\n",
                static_cast<unsigned long long>(worst[0].lockWait), static_cast<unsigned long long>(worst[1].lockWait),
                static_cast<unsigned long long>(worst[2].lockWait), static_cast<unsigned long long>(worst[0].clickCall),
                static_cast<unsigned long long>(worst[1].clickCall), static_cast<unsigned long long>(worst[2].clickCall),
                static_cast<unsigned long long>(worst[0].volumeCall),
                static_cast<unsigned long long>(worst[1].volumeCall),
                static_cast<unsigned long long>(worst[2].volumeCall), static_cast<unsigned long long>(startWork));
    return 0;
}
