// What is really heard: sound objects rendered through OpenAL Soft's
// loopback device (on demand, deterministic), and the sound manager heard
// through the wave-file writer.

#include "OggVorbisLibrary.h"
#include "SoundFixtures.h"
#include "SoundManager.h"
#include "SoundObject.h"
#include "ThreadManager.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

using namespace soundtest;
using qor::SoundObject;

// OpenAL Soft's mixer thread and the calling thread share its buffers
// through atomics in the uninstrumented library; ThreadSanitizer sees only
// the memcpy and allocation inside it. Scoped to that library alone.
extern "C" const char* __tsan_default_suppressions()
{
    // One suppression per line, in the form type:pattern. The literal has static storage, so the
    // pointer stays valid for as long as the sanitizer's runtime uses it.
    return "race:libopenal.so.1\n";
}

namespace {

// The loopback context renders at the same rate as the "tone" and "exact" files, so one sample in
// the file is one sample heard and lengths can be compared directly.
constexpr int kRate = 22050;
// 22050 * 40 / 1000 = 882 frames.
constexpr int kTickFrames = kRate * 40 / 1000; // one sound tick of rendering

// Made and deleted by the environment below, so it is valid only while tests run. The wave-writer
// helpers take their paths from it.
TempFolder* gFolder = nullptr;

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        gFolder = new TempFolder();
        // The manager opens the default device: make it the wave writer. Set
        // before OpenAL's first call, which reads the configuration once.
        const std::string conf = gFolder->file("alsoft.conf");
        writeFile(conf, [&] {
            // The stereo int16 layout here is what readWave assumes when it steps through the data
            // four bytes at a time, and 44100 is the rate passed to toneEnergy. Change them
            // together.
            const std::string text = "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                                     "[wave]\nfile = " + gFolder->file("out.wav") + "\n";
            return std::vector<char>(text.begin(), text.end());
        }());
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);

        // 0.75 s: three full buffers and a one-frame tail.
        addResourceFile(*gFolder, "tone", encodeOgg(1, kRate, kRate * 3 / 4, tone(441.0, kRate)));
        // Exactly two buffers.
        addResourceFile(*gFolder, "exact", encodeOgg(1, kRate, 11024, tone(441.0, kRate)));
        // Encoded at the wave writer's 44100 Hz and half a second long, so it ends well inside
        // hearBeep's deadline.
        addResourceFile(*gFolder, "beep", encodeOgg(1, 44100, 44100 / 2, tone(1000.0, 44100)));
        addResourceFile(*gFolder, "empty", {});
        std::vector<char> header = encodeOgg(1, kRate, kRate, tone(441.0, kRate));
        // Forty bytes end inside the first Ogg page, so the stream begins with a valid signature
        // but its headers cannot be completed.
        header.resize(40);
        addResourceFile(*gFolder, "truncated", header);
        std::vector<char> bytes(3000, 'x');
        addResourceFile(*gFolder, "text", bytes);
    }
    void TearDown() override
    {
        delete gFolder;
        gFolder = nullptr;
    }
};

// The variable exists only to make the registration run during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment and deletes it.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// A loopback device and context made current for one test.
class Loopback {
public:
    // A missing extension or a failed open leaves mContext null instead of throwing, so a test
    // must check ok() before it calls tick, which uses mRender without a check.
    Loopback()
    {
        auto openDevice =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        mRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (openDevice == nullptr || mRender == nullptr)
            return;
        mDevice = openDevice(nullptr);
        // The attribute list ends with 0. Stereo float must match the interleaved buffer in tick:
        // two floats for each frame.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, kRate, 0};
        if (mDevice != nullptr)
            mContext = alcCreateContext(mDevice, attributes);
        if (mContext != nullptr)
            alcMakeContextCurrent(mContext);
    }
    // The context is detached first, then destroyed, and the device is closed last, as a device
    // should not be closed while it still has a context. Tests declare their SoundObject after the
    // Loopback, so the object is destroyed while the context is still current.
    ~Loopback()
    {
        alcMakeContextCurrent(nullptr);
        if (mContext != nullptr)
            alcDestroyContext(mContext);
        if (mDevice != nullptr)
            alcCloseDevice(mDevice);
    }
    bool ok() const { return mContext != nullptr; }

    // Renders one tick, appends the left channel, then runs the object's
    // update as the sound thread would.
    void tick(SoundObject& object, std::vector<float>& heard)
    {
        // 882 frames of two samples, 1764 floats, with left at even indexes and right at odd ones.
        float frames[kTickFrames * 2];
        // Time on a loopback device advances only by rendering, so this call alone moves playback
        // on by 40 ms, however long the test really takes.
        mRender(mDevice, frames, kTickFrames);
        for (int i = 0; i < kTickFrames; ++i)
            heard.push_back(frames[i * 2]);
        // The step of 0.04 s matches the frames just rendered. As the update comes after them,
        // whatever it starts or queues is first heard in the next tick.
        object.updateStream(0.04f);
    }

private:
    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
    LPALCRENDERSAMPLESSOFT mRender = nullptr;
};

// The longest run of silent samples from `from` on.
std::size_t longestSilence(const std::vector<float>& heard, std::size_t from, std::size_t to)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t i = from; i < to && i < heard.size(); ++i) {
        // Any sample at or above the threshold resets the run. With 0.5, 0, 0, 0.5, 0 the runs
        // reach 2 and then 1, so the result is 2.
        run = std::abs(heard[i]) < 1e-3f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Gives the index just past the last audible sample, not a count of audible ones: 0, 0.5, 0, 0.5,
// 0 gives 4. Gaps inside are included, which is why tests pair it with longestSilence. Returns 0
// when all is silent.
std::size_t soundingSamples(const std::vector<float>& heard)
{
    std::size_t last = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (std::abs(heard[i]) >= 1e-3f)
            last = i + 1;
    }
    return last;
}

// Brings an object to the point where it can be started, without starting it. The caller still has
// to call play, requestPlay or loadState, and to release the object at the end.
void prepare(SoundObject& object, const char* id, bool streaming, bool loop)
{
    object.onAcquire();
    object.create(id, streaming);
    object.setLoop(loop);
    object.setSourceRelative(true);
}

} // namespace

// The parameters are the resource id and whether the sound is streamed.
class LoopTest : public ::testing::TestWithParam<std::tuple<const char*, bool>> {};

TEST_P(LoopTest, LoopingSoundPlaysOnWithoutGaps)
{
    const auto [id, streaming] = GetParam();
    Loopback device;
    ASSERT_TRUE(device.ok());
    SoundObject object;
    prepare(object, id, streaming, true);
    object.play(0);
    std::vector<float> heard;
    // 75 * 882 = 66150 frames, about four rounds of "tone" (16537 frames) and six of "exact"
    // (11024), so the seam between end and start is crossed several times.
    for (int i = 0; i < 75; ++i) // 3 s: several rounds of the file
        device.tick(object, heard);
    EXPECT_TRUE(object.isPlaying());
    // A 441 Hz tone is near zero for a sample at a crossing, never longer.
    EXPECT_LT(longestSilence(heard, 8, heard.size()), 8u);
    object.release();
}

// Two files times streamed or not gives four cases. "tone" ends in a one-frame buffer and "exact"
// on a buffer boundary, the two ends where a loop seam is most likely to go wrong.
INSTANTIATE_TEST_SUITE_P(Files, LoopTest,
                         ::testing::Combine(::testing::Values("tone", "exact"), ::testing::Bool()));

TEST(SoundObjectOutput, OneShotPlaysItsWholeLengthOnceThenStops)
{
    Loopback device;
    ASSERT_TRUE(device.ok());
    SoundObject object;
    prepare(object, "tone", false, false);
    object.play(0);
    std::vector<float> heard;
    // The tone needs 19 ticks (16537 / 882 = 18.75). The limit of 40 keeps a sound that fails to
    // stop from hanging the test.
    for (int i = 0; i < 40 && !object.isStopped(); ++i)
        device.tick(object, heard);
    EXPECT_TRUE(object.isStopped());
    EXPECT_FALSE(object.hasOpenSource());
    // 0.75 s of tone, no gap inside, and it ended within two ticks of its end.
    const std::size_t length = soundingSamples(heard);
    EXPECT_NEAR(static_cast<double>(length), kRate * 0.75, 40.0);
    EXPECT_LT(longestSilence(heard, 8, length), 8u);
    // With a length near 16537 the limit is about 19183 samples, so the object must report stopped
    // by tick 21 (18522 samples).
    EXPECT_LT(heard.size(), length + 3u * kTickFrames);
    object.release();
}

TEST(SoundObjectOutput, PauseLetsTheQueuePlayOutAndPlayResumes)
{
    Loopback device;
    ASSERT_TRUE(device.ok());
    SoundObject object;
    prepare(object, "tone", true, true);
    object.play(0);
    std::vector<float> heard;
    for (int i = 0; i < 10; ++i)
        device.tick(object, heard);
    // The source is left to drain: pausing ends the refilling, but buffers already queued are
    // still heard, as the checks below require.
    object.pause();
    const std::size_t pausedAt = heard.size();
    for (int i = 0; i < 40; ++i) // 1.6 s: longer than the queued second
        device.tick(object, heard);
    EXPECT_TRUE(object.isPaused());
    EXPECT_TRUE(object.hasOpenSource());
    EXPECT_GT(soundingSamples(heard), pausedAt) << "queued audio should play out";
    // After 50 ticks 44100 samples have been heard, so the last five ticks begin at 39690. The
    // pause came at 8820 and a queued second ends by about 30870, which leaves a clear margin.
    const std::size_t tail = heard.size() - kTickFrames * 5;
    EXPECT_EQ(soundingSamples(heard) <= tail, true) << "nothing refilled while paused";

    object.play(0);
    const std::size_t resumedAt = heard.size();
    for (int i = 0; i < 10; ++i)
        device.tick(object, heard);
    EXPECT_TRUE(object.isPlaying());
    // The first two ticks after resuming are left out, as the queue has run dry and must be filled
    // again before sound is continuous.
    EXPECT_LT(longestSilence(heard, resumedAt + 2 * kTickFrames, heard.size()), 8u);
    object.release();
}

TEST(SoundObjectOutput, SoundRestoredAsPausedStaysQuietUntilPlayed)
{
    Loopback device;
    ASSERT_TRUE(device.ok());
    SoundObject first;
    prepare(first, "tone", false, true);
    first.play(0);
    std::vector<float> heard;
    for (int i = 0; i < 5; ++i)
        device.tick(first, heard);
    first.pause();
    TiXmlElement saved("x");
    first.saveState(&saved);
    // The saved XML is all that passes from the first object to the second, so the first can be
    // released before the restore.
    first.release();
    ASSERT_STREQ(saved.FirstChildElement("state")->GetText(), "PAUSED");
    ASSERT_NE(saved.FirstChildElement("sound-source-file-buffer-offset"), nullptr);

    SoundObject restored;
    prepare(restored, "tone", false, true);
    restored.loadState(&saved);
    EXPECT_TRUE(restored.isPaused());
    // Drops what the first object played, so that the silence check covers the restored one alone.
    heard.clear();
    for (int i = 0; i < 15; ++i)
        device.tick(restored, heard);
    EXPECT_EQ(soundingSamples(heard), 0u) << "a paused sound came back audible";
    restored.play(0);
    for (int i = 0; i < 10; ++i)
        device.tick(restored, heard);
    EXPECT_GT(soundingSamples(heard), 0u);
    restored.release();
}

TEST(SoundObjectOutput, BadDataStaysSilentAndStopped)
{
    Loopback device;
    ASSERT_TRUE(device.ok());
    for (const char* id : {"empty", "truncated", "text", "no_such_resource"}) {
        // Both ways of loading must reject the data.
        for (bool streaming : {false, true}) {
            SoundObject object;
            prepare(object, id, streaming, false);
            object.play(0);
            // Checked before any tick: play itself must leave the object stopped when the data
            // cannot be opened.
            EXPECT_TRUE(object.isStopped()) << id;
            EXPECT_FALSE(object.hasOpenSource()) << id;
            std::vector<float> heard;
            for (int i = 0; i < 3; ++i)
                device.tick(object, heard);
            EXPECT_EQ(soundingSamples(heard), 0u) << id;
            object.release();
        }
    }
    // The count is shared by all objects, so a file left open by any of the eight combinations
    // shows up here.
    EXPECT_EQ(OggVorbisLibrary::instance()->openCount(), 0u);
}

TEST(SoundObjectOutput, ReleaseDeletesTheOpenAlNames)
{
    Loopback device;
    ASSERT_TRUE(device.ok());
    SoundObject object;
    prepare(object, "tone", false, false);
    EXPECT_EQ(object.getSourceId(), 0u) << "made before its first start";
    object.play(0);
    // The name is copied before release so that OpenAL can be asked about it afterwards.
    // alIsSource needs a current context, so the device must still be alive.
    const ALuint source = object.getSourceId();
    ASSERT_TRUE(alIsSource(source));
    object.release();
    EXPECT_FALSE(alIsSource(source));
    EXPECT_TRUE(object.isStopped());
    EXPECT_EQ(OggVorbisLibrary::instance()->openCount(), 0u);
}

// ---------------------------------------------------------------- wave writer

namespace {

// The left channel of the 16-bit stereo file the wave writer wrote.
std::vector<float> readWave(const std::string& path)
{
    // A file that cannot be opened yields no bytes and so an empty result, which the callers' size
    // checks turn into a failure.
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> left;
    // Skips the 12-byte RIFF header: "RIFF", a size and "WAVE". Chunks follow, each with a
    // four-byte tag and a four-byte size.
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            const auto* s = reinterpret_cast<const std::int16_t*>(&bytes[at + 8]);
            // The size in the header is capped by the bytes really present. Dividing by 4 turns
            // bytes into stereo 16-bit frames: 400 bytes give 100 samples of the left channel.
            const std::size_t count = std::min<std::size_t>(size, bytes.size() - at - 8) / 4;
            for (std::size_t i = 0; i < count; ++i)
                left.push_back(s[i * 2] / 32768.0f);
            break;
        }
        at += 8 + size;
    }
    return left;
}

// Plays the beep through a manager on the wave writer; returns what was
// written once the device closed.
std::vector<float> hearBeep(float sfxVolume)
{
    const std::string xml = gFolder->file("sounds.xml");
    const std::string text =
        "<sounds><sound><soundId>beep</soundId><resourceId>beep</resourceId><sourceRelative>1</sourceRelative>"
        "</sound></sounds>";
    writeFile(xml, std::vector<char>(text.begin(), text.end()));
    {
        // The inner scope matters: the manager must be destroyed, closing the device, before
        // readWave opens the file.
        qor::SoundManager manager;
        EXPECT_TRUE(manager.hasDevice());
        manager.loadConfig(xml.c_str());
        manager.setTypeVolume(qor::SoundManager::SFX, sfxVolume);
        const std::uint32_t id = manager.playSoundByName("beep", 1);
        // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(id, qor::SoundManager::kNoInstance);
        // Playback here runs in real time without any update call from this thread, so the end can
        // only be polled for. The steady clock keeps the limit independent of changes to the
        // system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (manager.hasInstance(id) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(manager.hasInstance(id)) << "the finished beep was not removed";
    }
    return readWave(gFolder->file("out.wav"));
}

} // namespace

TEST(WaveWriter, ToneIsHeardAtItsFrequencyAndVolumeZeroIsSilence)
{
    const std::vector<float> loud = hearBeep(1.0f);
    // More than 22050 samples, half a second at 44100 Hz, so the energy is measured over a real
    // stretch of sound.
    ASSERT_GT(loud.size(), 44100u / 2) << "the wave writer wrote nothing";
    const double at = toneEnergy(loud, 1000.0, 44100.0);
    // 1500 Hz is the control: noise or a wrong pitch would not put a hundred times more energy at
    // 1000 Hz than here.
    const double off = toneEnergy(loud, 1500.0, 44100.0);
    EXPECT_GT(at, 1e-5);
    EXPECT_GT(at, 100.0 * off);

    const std::vector<float> quiet = hearBeep(0.0f);
    // Silence must have been written as samples. Without this check an empty file would pass the
    // peak test.
    ASSERT_GT(quiet.size(), 44100u / 2);
    float peak = 0.0f;
    for (float x : quiet)
        peak = std::max(peak, std::abs(x));
    // In 16-bit steps this allows at most 3 (3 / 32768 is about 0.00009).
    EXPECT_LT(peak, 1e-4f);
}

TEST(SoundObjectOutput, RequestedPlayIsPlayingAtOnceAndHeardFromTheNextUpdate)
{
    Loopback device;
    ASSERT_TRUE(device.ok());
    SoundObject object;
    prepare(object, "tone", false, false);
    // The request changes the state at once but leaves opening the file to the next update, so a
    // caller is not held up by it.
    EXPECT_TRUE(object.requestPlay());
    EXPECT_TRUE(object.isPlaying());
    EXPECT_FALSE(object.hasOpenSource()) << "the request opened the sound itself";
    EXPECT_FALSE(object.requestPlay()) << "a playing sound asked for a second start";
    std::vector<float> heard;
    device.tick(object, heard); // rendered before the update that starts it
    EXPECT_EQ(soundingSamples(heard), 0u);
    EXPECT_TRUE(object.hasOpenSource());
    for (int i = 0; i < 40 && !object.isStopped(); ++i)
        device.tick(object, heard);
    EXPECT_TRUE(object.isStopped());
    // The whole tone once, without a gap, from the tick after the request.
    std::size_t first = 0;
    while (first < heard.size() && std::abs(heard[first]) < 1e-3f)
        ++first;
    // 882 samples make a tick, so a result of 1 means that the first audible sample lies between
    // 882 and 1763, in the second tick.
    EXPECT_EQ(first / kTickFrames, 1u);
    const std::size_t end = soundingSamples(heard);
    // Measured from the first audible sample, because the silent first tick would otherwise count
    // towards the length.
    EXPECT_NEAR(static_cast<double>(end - first), kRate * 0.75, 40.0);
    EXPECT_LT(longestSilence(heard, first + 8, end), 8u);
    EXPECT_EQ(OggVorbisLibrary::instance()->openCount(), 0u);
    object.release();
}

TEST(SoundObjectOutput, WaitingStartFollowsWhatCameBeforeIt)
{
    Loopback device;
    ASSERT_TRUE(device.ok());
    struct Case {
        const char* name;
        const char* id;
        std::function<void(SoundObject&)> before; // after requestPlay, before the start
        SoundObject::State state;                 // once the start ran
        // Whether the sound source should be open after the start. A stop or pause made while the
        // start is waiting cancels it, so the file stays closed.
        bool open;
    };
    const Case cases[] = {
        {"nothing", "tone", [](SoundObject&) {}, SoundObject::PLAYING, true},
        {"stop", "tone", [](SoundObject& o) { o.stop(); }, SoundObject::STOPPED, false},
        {"pause", "tone", [](SoundObject& o) { o.pause(); }, SoundObject::PAUSED, false},
        {"pause, request", "tone", [](SoundObject& o) { o.pause(); EXPECT_TRUE(o.requestPlay()); },
         SoundObject::PLAYING, true},
        {"pause, play now", "tone", [](SoundObject& o) { o.pause(); o.play(0); }, SoundObject::PLAYING, true},
        {"stop, request", "tone", [](SoundObject& o) { o.stop(); EXPECT_TRUE(o.requestPlay()); },
         SoundObject::PLAYING, true},
        {"bad data", "text", [](SoundObject&) {}, SoundObject::STOPPED, false},
        {"missing resource", "no_such_resource", [](SoundObject&) {}, SoundObject::STOPPED, false},
    };
    for (const Case& c : cases) {
        SoundObject object;
        // Streamed and looping, so the sound cannot end by itself within the five ticks heard
        // below.
        prepare(object, c.id, true, true);
        ASSERT_TRUE(object.requestPlay()) << c.name;
        c.before(object);
        // Runs the waiting start directly, so the result does not depend on an update. In the
        // "play now" case the sound is already playing and must stay so.
        object.startPending(object.generation());
        EXPECT_EQ(object.getState(), c.state) << c.name;
        EXPECT_EQ(object.hasOpenSource(), c.open) << c.name;
        std::vector<float> heard;
        for (int i = 0; i < 5; ++i)
            device.tick(object, heard);
        EXPECT_EQ(soundingSamples(heard) > 0, c.state == SoundObject::PLAYING) << c.name;
        object.release();
        EXPECT_EQ(OggVorbisLibrary::instance()->openCount(), 0u) << c.name;
    }

    // A start meant for an object since released and taken again is dropped.
    SoundObject object;
    prepare(object, "tone", false, false);
    object.requestPlay();
    // The generation tells one use of an object from the next. Preparing it again begins a new
    // use, so the old number no longer matches and startPending must leave the object stopped.
    const std::uint32_t stale = object.generation();
    prepare(object, "tone", false, false);
    object.startPending(stale);
    EXPECT_TRUE(object.isStopped());
    EXPECT_FALSE(object.hasOpenSource());
    object.release();
}

TEST(SoundObjectOutput, SoundRestoredAsPausedSavesItsPlaceAgainUntilPlayed)
{
    Loopback device;
    ASSERT_TRUE(device.ok());
    SoundObject first;
    prepare(first, "tone", false, true);
    first.play(0);
    std::vector<float> heard;
    // Eight ticks are 7056 frames, more than one buffer of 5512, so the saved offset has moved
    // away from the start.
    for (int i = 0; i < 8; ++i)
        device.tick(first, heard);
    first.pause();
    TiXmlElement saved("x");
    first.saveState(&saved);
    first.release();
    // The text belongs to the saved element, so that element must outlive the comparison below.
    const char* offset = saved.FirstChildElement("sound-source-file-buffer-offset")->GetText();
    // With an offset of 0, a restore that lost its place would pass unnoticed.
    ASSERT_STRNE(offset, "0");

    SoundObject restored;
    prepare(restored, "tone", false, true);
    restored.loadState(&saved);
    TiXmlElement again("x");
    // Saved again without a play in between: the place must come from what was loaded, not from a
    // source that has been running.
    restored.saveState(&again);
    ASSERT_NE(again.FirstChildElement("sound-source-file-buffer-offset"), nullptr);
    EXPECT_STREQ(again.FirstChildElement("sound-source-file-buffer-offset")->GetText(), offset);
    EXPECT_STREQ(again.FirstChildElement("state")->GetText(), "PAUSED");
    restored.release();
}
