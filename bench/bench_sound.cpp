// How long the sound thread holds lock 2222 at a stretch (the tick's table
// passes and every refill's hand-over) while 8, 32 and 128 streams play on
// the null device, against the time to decode 32 buffers alone, and the
// main thread's longest wait for a volume change and for a click meanwhile:
// what a game frame can stall on. One line per stream count, then a summary.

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

constexpr int kDecodeStreams = 32;
constexpr int kStreamCounts[] = {8, 32, 128};

std::uint64_t micros(std::chrono::steady_clock::duration d)
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

struct Stalls {
    std::uint64_t held = 0;
    std::uint64_t volumeCall = 0;
    std::uint64_t clickCall = 0;
};

// `streams` looping streams, and a frame's worth of main-thread sound work
// every 5 ms for 3 s: a volume change each frame, a click every tenth.
Stalls play(const std::string& config, int streams)
{
    Stalls out;
    qor::SoundManager manager;
    manager.loadConfig(config.c_str());
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < streams; ++i)
        ids.push_back(manager.playSoundByName("music", 1));
    manager.resetTickStatistics();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int frame = 0; std::chrono::steady_clock::now() < end; ++frame) {
        auto start = std::chrono::steady_clock::now();
        manager.setInstanceVolume(ids[static_cast<std::size_t>(frame % streams)], (frame % 2) != 0 ? 0.9f : 1.0f);
        out.volumeCall = std::max(out.volumeCall, micros(std::chrono::steady_clock::now() - start));
        if (frame % 10 == 0) {
            start = std::chrono::steady_clock::now();
            manager.playSoundByName("click", 2);
            out.clickCall = std::max(out.clickCall, micros(std::chrono::steady_clock::now() - start));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    out.held = manager.maxTickLockMicros();
    std::printf("streams=%d playing=%zu device=%s lock2222-max-hold us=%llu main-wait-max us: set-volume=%llu "
                "play-click=%llu\n",
                streams, manager.instanceCount(), manager.hasDevice() ? "yes" : "no",
                static_cast<unsigned long long>(out.held), static_cast<unsigned long long>(out.volumeCall),
                static_cast<unsigned long long>(out.clickCall));
    std::fflush(stdout);
    return out;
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

    // The decode alone: one quarter-second buffer for each of 32 streams;
    // the worst of the rounds.
    std::uint64_t decodeAlone = 0;
    {
        std::vector<qor::OggStreamSoundSource*> sources;
        for (int i = 0; i < kDecodeStreams; ++i)
            sources.push_back(OggVorbisLibrary::instance()->openStreamSource("music"));
        for (int round = 0; round < 12; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (auto* source : sources) {
                if (OggVorbisLibrary::instance()->fillBuffer(source) < source->mBufferSize)
                    OggVorbisLibrary::instance()->rewind(source);
            }
            decodeAlone = std::max(decodeAlone, micros(std::chrono::steady_clock::now() - start));
        }
        for (auto* source : sources)
            OggVorbisLibrary::instance()->close(source);
    }

    // A click on a quiet manager: its own open and decode, for scale.
    std::uint64_t clickAlone = 0;
    {
        qor::SoundManager manager;
        manager.loadConfig(config.c_str());
        for (int i = 0; i < 20; ++i) {
            const auto start = std::chrono::steady_clock::now();
            manager.playSoundByName("click", 2);
            clickAlone = std::max(clickAlone, micros(std::chrono::steady_clock::now() - start));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    Stalls worst;
    int worstAt = 0;
    for (int streams : kStreamCounts) {
        const Stalls s = play(config, streams);
        if (s.held >= worst.held)
            worstAt = streams;
        worst.held = std::max(worst.held, s.held);
        worst.volumeCall = std::max(worst.volumeCall, s.volumeCall);
        worst.clickCall = std::max(worst.clickCall, s.clickCall);
    }
    std::printf("sound: lock2222-max-hold us=%llu (at %d streams) decode-32-alone us=%llu main-wait-max us: "
                "set-volume=%llu play-click=%llu play-click-alone=%llu\n",
                static_cast<unsigned long long>(worst.held), worstAt, static_cast<unsigned long long>(decodeAlone),
                static_cast<unsigned long long>(worst.volumeCall), static_cast<unsigned long long>(worst.clickCall),
                static_cast<unsigned long long>(clickAlone));
    return 0;
}
