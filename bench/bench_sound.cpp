// How long the sound tick holds lock 2222 while 32 streams play on the null
// device, against the time to decode the same buffers alone. Main-thread
// sound calls (button sounds, effects) wait for the first figure.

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
    const std::string config = folder.file("sounds.xml");
    const std::string text = "<sounds><sound><soundId>music</soundId><resourceId>music</resourceId>"
                             "<streaming>1</streaming><loop>1</loop><type>MUSIC</type></sound></sounds>";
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
    {
        qor::SoundManager manager;
        manager.loadConfig(config.c_str());
        for (int i = 0; i < kStreams; ++i)
            manager.playSoundByName("music", 1);
        manager.resetTickStatistics();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        held = manager.maxTickLockMicros();
        std::printf("streams playing: %zu, device: %s\n", manager.instanceCount(),
                    manager.hasDevice() ? "yes" : "no");
    }
    std::printf("sound: lock2222-max-hold us=%llu decode-alone us=%llu streams=%d\n",
                static_cast<unsigned long long>(held), static_cast<unsigned long long>(decodeAlone), kStreams);
    return 0;
}
