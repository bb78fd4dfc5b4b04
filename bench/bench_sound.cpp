// How long the sound tick holds lock 2222 while 32 streams play on the null
// device, against the time to decode the same buffers alone, and the longest
// main-thread sound calls (a volume change, a click played) meanwhile: what a
// game frame can stall on.

#include "OggVorbisLibrary.h"
#include "ResourceManager.h"
#include "SoundFixtures.h"
#include "SoundManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace soundtest;

namespace {

constexpr int kStreams = 32;

std::uint64_t micros(std::chrono::steady_clock::duration d)
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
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

    // The decode alone: one quarter-second buffer for each of 32 streams,
    // the most a tick can have to refill at once; the worst of the rounds.
    std::uint64_t decodeAlone = 0;
    {
        std::vector<qor::OggStreamSoundSource*> sources;
        for (int i = 0; i < kStreams; ++i)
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

    std::uint64_t held = 0;
    std::uint64_t volumeCall = 0;
    std::uint64_t clickCall = 0;
    std::uint64_t clickAlone = 0;
    std::uint64_t clickMixing = 0;
    {
        qor::SoundManager manager;
        manager.loadConfig(config.c_str());
        // A click on a quiet manager: its own open and decode, for scale.
        for (int i = 0; i < 20; ++i) {
            const auto start = std::chrono::steady_clock::now();
            manager.playSoundByName("click", 2);
            clickAlone = std::max(clickAlone, micros(std::chrono::steady_clock::now() - start));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < kStreams; ++i)
            ids.push_back(manager.playSoundByName("music", 1));
        manager.resetTickStatistics();
        // A frame's worth of main-thread sound work every 5 ms for 3 s.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (int frame = 0; std::chrono::steady_clock::now() < end; ++frame) {
            auto start = std::chrono::steady_clock::now();
            manager.setInstanceVolume(ids[frame % kStreams], (frame % 2) != 0 ? 0.9f : 1.0f);
            volumeCall = std::max(volumeCall, micros(std::chrono::steady_clock::now() - start));
            if (frame % 10 == 0) {
                start = std::chrono::steady_clock::now();
                manager.playSoundByName("click", 2);
                clickCall = std::max(clickCall, micros(std::chrono::steady_clock::now() - start));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        held = manager.maxTickLockMicros();
        // The same clicks with the tick held but 32 sources still mixing
        // what they have queued: OpenAL's own share of a click.
        manager.setPaused(true);
        for (int i = 0; i < 20; ++i) {
            const auto start = std::chrono::steady_clock::now();
            manager.playSoundByName("click", 2);
            clickMixing = std::max(clickMixing, micros(std::chrono::steady_clock::now() - start));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        manager.setPaused(false);
        std::printf("streams playing: %zu, device: %s\n", manager.instanceCount(),
                    manager.hasDevice() ? "yes" : "no");
    }
    std::printf("sound: lock2222-max-hold us=%llu decode-alone us=%llu streams=%d main-call-max us: set-volume=%llu "
                "play-click=%llu play-click-alone=%llu play-click-tick-paused=%llu\n",
                static_cast<unsigned long long>(held), static_cast<unsigned long long>(decodeAlone), kStreams,
                static_cast<unsigned long long>(volumeCall), static_cast<unsigned long long>(clickCall),
                static_cast<unsigned long long>(clickAlone), static_cast<unsigned long long>(clickMixing));
    return 0;
}
