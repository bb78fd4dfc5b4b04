// Ogg Vorbis sources: what they decode, whole and streamed, equals what
// vorbisfile decodes from the same file; bad data is refused cleanly.

#include "OggVorbisLibrary.h"
#include "ResourceManager.h"
#include "SoundFixtures.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace soundtest;

// libvorbisenc leaks one setup block when it encodes a layout without
// channel coupling (the 3-channel fixture); that is the encoder's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer calls this hook by name and drops each leak whose stack has a frame matching
    // the pattern after "leak:". Leaks from elsewhere are still reported.
    return "leak:vorbis_encode_setup_init\n";
}

namespace {

// One encoded test file: its id doubles as resource id and file name, and its length is counted in
// frames, not samples. The quality stays last because it has a default, so the lists below can
// leave it out.
struct Fixture {
    const char* id;
    int channels;
    long rate;
    long frames;
    SampleFunction sample;
    float quality = 0.2f;
};

// Null until the environment's SetUp has run and again after TearDown, so paths can be asked for
// inside tests but not while test parameters are being built.
TempFolder* gFolder = nullptr;

// Each vorbis channel carries its own low tone, for the 5.1 order check.
double channelFrequency(int channel)
{
    // Channels 0 to 5 get 50, 65, 80, 95, 110 and 125 Hz, so a tone found in the output names the
    // channel it came from.
    return 50.0 + 15.0 * channel;
}

// The rate is captured by value because the returned function outlives this call.
SampleFunction channelTones(long rate)
{
    return [rate](int channel, long frame) {
        return 0.4f * static_cast<float>(
                          std::sin(2.0 * M_PI * channelFrequency(channel) * static_cast<double>(frame) / rate));
    };
}

std::vector<Fixture> goodFixtures()
{
    // The frame counts are integer sums worked from left to right: mono has 22050 * 3 / 4 = 16537
    // frames, dropping the half. An id added here also needs a place in the parameter list of
    // DecodeTest to be decoded there.
    return {
        {"mono", 1, 22050, 22050 * 3 / 4, tone(441.0, 22050)},
        {"stereo", 2, 44100, 44100 / 2, tone(1000.0, 44100)},
        {"quad", 4, 48000, 48000 / 3, tone(600.0, 48000)},
        {"surround", 6, 48000, 48000 / 2, channelTones(48000)},
        // Larger than vorbisfile's first read chunk of 64 KiB.
        {"long_noise", 2, 44100, 44100 * 3, noise(7), 0.6f},
        // Exactly two buffers of 5512 frames.
        {"exact", 1, 22050, 11024, tone(441.0, 22050)},
    };
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The folder comes first because each file below is written into it and registered as a
        // resource under its id.
        gFolder = new TempFolder();
        for (const Fixture& f : goodFixtures())
            addResourceFile(*gFolder, f.id, encodeOgg(f.channels, f.rate, f.frames, f.sample, f.quality));
        // Kept out of goodFixtures because three channels have no output format here; a test of
        // its own covers the file.
        addResourceFile(*gFolder, "three_channels", encodeOgg(3, 22050, 11025, tone(300.0, 22050)));
        addResourceFile(*gFolder, "empty", {});
        // The start of a real file: an Ogg page header of 27 bytes, one segment length and the
        // 30-byte Vorbis identification header make a first page of 58 bytes, so 40 bytes end
        // inside that header.
        std::vector<char> header = encodeOgg(1, 22050, 22050, tone(441.0, 22050));
        header.resize(40); // inside the first page
        addResourceFile(*gFolder, "truncated", header);
        std::vector<char> bytes(5000);
        // The fixed seed makes the same 5000 bytes on every run, so a failure can be repeated.
        std::mt19937 generator(3);
        for (char& b : bytes)
            b = static_cast<char>(generator());
        addResourceFile(*gFolder, "random_bytes", bytes);
        // Registered but with no file behind it, unlike the id "not_a_resource" used below, which
        // is not registered at all.
        ResourceManager::instance()->addResource("missing_file", gFolder->file("nothing-here.ogg").c_str());
    }
    void TearDown() override
    {
        delete gFolder;
        gFolder = nullptr;
    }
};

// The initializer runs before main and registers the environment in time for the test run.
// GoogleTest owns the object and deletes it, so nothing here may.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

std::string pathOf(const char* id)
{
    return gFolder->file(std::string(id) + ".ogg");
}

// Returns null when the library refuses the id; otherwise the caller must hand the source to
// close. The casts give both branches of the conditional one common pointer type.
qor::OggSoundSourceBase* open(const char* id, bool streamed)
{
    OggVorbisLibrary* library = OggVorbisLibrary::instance();
    return streamed ? static_cast<qor::OggSoundSourceBase*>(library->openStreamSource(id))
                    : static_cast<qor::OggSoundSourceBase*>(library->openSource(id));
}

// Everything the source yields, buffer by buffer.
std::vector<char> drain(qor::OggSoundSourceBase* source, std::vector<std::uint32_t>* sizes = nullptr)
{
    // Draining moves the source to its end, so a second call yields nothing more unless the source
    // is rewound first. The optional list receives the byte count of each filled buffer.
    std::vector<char> pcm;
    for (;;) {
        const std::uint32_t n = OggVorbisLibrary::instance()->fillBuffer(source);
        if (n == 0)
            break;
        if (sizes != nullptr)
            sizes->push_back(n);
        // Copies just the n bytes this call produced, as the last buffer may be partly filled.
        pcm.insert(pcm.end(), source->mBuffer.get(), source->mBuffer.get() + n);
    }
    return pcm;
}

// The decoder's channel order rearranged to OpenAL's 5.1 order.
std::vector<char> toOpenAl51(const std::vector<char>& pcm)
{
    std::vector<char> out(pcm.size());
    const auto* in = reinterpret_cast<const std::int16_t*>(pcm.data());
    auto* o = reinterpret_cast<std::int16_t*>(out.data());
    // Indexed by output slot and giving the decoder's channel: a decoded frame a b c d e f becomes
    // a c b f d e. The 12 in the loop is one frame, six samples of two bytes.
    static constexpr int kFrom[6] = {0, 2, 1, 5, 3, 4};
    for (std::size_t f = 0; f < pcm.size() / 12; ++f) {
        for (int s = 0; s < 6; ++s)
            o[f * 6 + s] = in[f * 6 + kFrom[s]];
    }
    return out;
}

std::vector<float> channelSamples(const std::vector<char>& pcm, int channels, int channel)
{
    const auto* s = reinterpret_cast<const std::int16_t*>(pcm.data());
    // Bytes are divided by two and then by the channel count to get frames: 24 bytes of six
    // channels are two frames, and channel 2 takes samples 2 and 8. Dividing by 32768 maps the
    // 16-bit range to -1 up to just under 1.
    std::vector<float> out(pcm.size() / 2 / channels);
    for (std::size_t f = 0; f < out.size(); ++f)
        out[f] = s[f * channels + channel] / 32768.0f;
    return out;
}

// What an opened source should report; the buffer size is in bytes.
struct Layout {
    int channels;
    long rate;
    std::uint32_t bufferSize;
};

Layout expectedLayout(const char* id)
{
    for (const Fixture& f : goodFixtures()) {
        if (std::strcmp(f.id, id) == 0) {
            const auto r = static_cast<std::uint32_t>(f.rate);
            // A quarter of a second in bytes, rounded down to whole frames and indexed by channel
            // count. Mono at 22050 gives 22050 / 2 = 11025, then 11024 bytes, or 5512 frames. Six
            // channels at 48000 give 144000 bytes, or 12000 frames. Counts without a format stay
            // 0.
            const std::uint32_t sizes[7] = {0, r / 2 / 2 * 2, r / 4 * 4, 0, 2 * r / 8 * 8, 0, 3 * r / 12 * 12};
            return {f.channels, f.rate, sizes[f.channels]};
        }
    }
    // An unknown id gives a layout of zeros, which no opened fixture matches.
    return {};
}

} // namespace

// The parameters are a fixture id and whether the source is streamed, so both ways of reading are
// held to the same reference.
class DecodeTest : public ::testing::TestWithParam<std::tuple<const char*, bool>> {};

TEST_P(DecodeTest, MatchesVorbisfileByteForByte)
{
    const auto [id, streamed] = GetParam();
    int channels = 0;
    std::vector<char> reference = referenceDecode(pathOf(id), &channels);
    ASSERT_FALSE(reference.empty());
    // vorbisfile delivers six channels in Vorbis order while the source delivers OpenAL's, so the
    // reference is rearranged before the bytes are compared.
    if (channels == 6)
        reference = toOpenAl51(reference);

    qor::OggSoundSourceBase* source = open(id, streamed);
    ASSERT_NE(source, nullptr);
    const Layout layout = expectedLayout(id);
    EXPECT_EQ(source->mChannels, layout.channels);
    EXPECT_EQ(source->mFrequency, layout.rate);
    EXPECT_EQ(source->mBufferSize, layout.bufferSize);
    EXPECT_NE(source->mFormat, 0);

    std::vector<std::uint32_t> sizes;
    const std::vector<char> pcm = drain(source, &sizes);
    EXPECT_EQ(pcm, reference);
    // Every buffer but the last is full; none splits a frame.
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], source->mBufferSize);
    // Two bytes per sample times the channel count is one frame; a remainder would shift the
    // channels in the next buffer.
    for (std::uint32_t n : sizes)
        EXPECT_EQ(n % (2u * static_cast<std::uint32_t>(channels)), 0u);
    OggVorbisLibrary::instance()->close(source);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DecodeTest,
                         ::testing::Combine(::testing::Values("mono", "stereo", "quad", "surround", "long_noise",
                                                              "exact"),
                                            ::testing::Bool()));

TEST(VorbisLayout, BufferSizesAndFormatsFollowTheChannelTable)
{
    struct Case {
        const char* id;
        std::uint32_t bytes;
        ALenum format;
    };
    // The byte counts are written out rather than computed, as a check independent of
    // expectedLayout. The quad and 5.1 formats belong to an OpenAL extension, so their values are
    // looked up by name at run time.
    const Case cases[] = {
        {"mono", 11024, AL_FORMAT_MONO16},
        {"stereo", 44100, AL_FORMAT_STEREO16},
        {"quad", 96000, alGetEnumValue("AL_FORMAT_QUAD16")},
        {"surround", 144000, alGetEnumValue("AL_FORMAT_51CHN16")},
    };
    for (const Case& c : cases) {
        qor::OggSoundSourceBase* source = open(c.id, false);
        ASSERT_NE(source, nullptr) << c.id;
        EXPECT_EQ(source->mBufferSize, c.bytes) << c.id;
        EXPECT_EQ(source->mFormat, c.format) << c.id;
        OggVorbisLibrary::instance()->close(source);
    }
}

TEST(VorbisLayout, SurroundReachesOpenAlInItsChannelOrder)
{
    // Vorbis channel c carries its own tone; OpenAL's order FL FR FC LFE RL
    // RR takes vorbis channels 0 2 1 5 3 4.
    qor::OggSoundSourceBase* source = open("surround", false);
    ASSERT_NE(source, nullptr);
    const std::vector<char> pcm = drain(source);
    OggVorbisLibrary::instance()->close(source);
    static constexpr int kVorbisChannel[6] = {0, 2, 1, 5, 3, 4};
    for (int slot = 0; slot < 6; ++slot) {
        const std::vector<float> samples = channelSamples(pcm, 6, slot);
        // With no energy at any of the six tones this stays -1, so a silent slot fails too.
        int loudest = -1;
        double best = 0.0;
        for (int channel = 0; channel < 6; ++channel) {
            // Slot 3, the LFE, should answer loudest at 125 Hz, the tone of Vorbis channel 5. The
            // rate must be the fixture's 48000.
            const double energy = toneEnergy(samples, channelFrequency(channel), 48000.0);
            if (energy > best) {
                best = energy;
                loudest = channel;
            }
        }
        EXPECT_EQ(loudest, kVorbisChannel[slot]) << "slot " << slot;
    }
}

TEST(VorbisLoop, RewindDecodesTheFileAgainWithoutGapOrOverlap)
{
    for (bool streamed : {false, true}) {
        const std::vector<char> reference = referenceDecode(pathOf("long_noise"));
        qor::OggSoundSourceBase* source = open("long_noise", streamed);
        ASSERT_NE(source, nullptr);
        std::vector<char> twice = drain(source);
        // The source stands at its end here. The 529200 bytes of this file are exactly twelve
        // buffers of 44100, so the end shows as an empty fill rather than a short one.
        ASSERT_TRUE(OggVorbisLibrary::instance()->rewind(source));
        const std::vector<char> again = drain(source);
        twice.insert(twice.end(), again.begin(), again.end());
        std::vector<char> expected = reference;
        expected.insert(expected.end(), reference.begin(), reference.end());
        EXPECT_EQ(twice, expected) << (streamed ? "streamed" : "whole");
        OggVorbisLibrary::instance()->close(source);
    }
}

TEST(VorbisSeek, RestoringASavedPositionContinuesThereNotFromTheStart)
{
    // Past the first 64 KiB, where a decoder without the stream's true end
    // cannot seek.
    const std::vector<char> reference = referenceDecode(pathOf("long_noise"));
    for (bool streamed : {false, true}) {
        qor::OggSoundSourceBase* first = open("long_noise", streamed);
        ASSERT_NE(first, nullptr);
        // Ten buffers of 44100 bytes take the decoder 2.5 seconds into the three-second file.
        for (int i = 0; i < 10; ++i)
            OggVorbisLibrary::instance()->fillBuffer(first);
        // Read before close, since the source is gone afterwards. This is a position in the
        // compressed file, unlike the PCM byte counts compared further down.
        const std::uint32_t offset = OggVorbisLibrary::instance()->tellRaw(first);
        OggVorbisLibrary::instance()->close(first);
        EXPECT_GT(offset, 65536u);

        qor::OggSoundSourceBase* restored = open("long_noise", streamed);
        ASSERT_NE(restored, nullptr);
        ASSERT_TRUE(OggVorbisLibrary::instance()->seekRaw(restored, offset));
        const std::uint32_t n = OggVorbisLibrary::instance()->fillBuffer(restored);
        // Guarantees that the slice from 2048 to 4096 searched for below lies within what was
        // decoded.
        ASSERT_GT(n, 4096u);
        // The restored audio is a later stretch of the reference.
        const auto found = std::search(reference.begin(), reference.end(), restored->mBuffer.get() + 2048,
                                       restored->mBuffer.get() + 4096);
        ASSERT_NE(found, reference.end());
        // Ten buffers had been played, 441000 bytes; one buffer of tolerance leaves 9 * 44100 =
        // 396900 as the earliest accepted place. Noise does not repeat itself, so a match marks
        // the true position.
        EXPECT_GE(found - reference.begin(), 9 * 44100) << "resumed before the saved point";
        OggVorbisLibrary::instance()->close(restored);
    }
}

TEST(VorbisBadData, IsRefusedAndHoldsNothing)
{
    // Three files with bad contents, one resource whose file does not exist and one id that was
    // never registered.
    const char* ids[] = {"empty", "truncated", "random_bytes", "missing_file", "not_a_resource"};
    for (const char* id : ids) {
        for (bool streamed : {false, true}) {
            // Emptied for each attempt, so the message looked for below must come from this open.
            clearLog();
            const std::size_t openBefore = OggVorbisLibrary::instance()->openCount();
            EXPECT_EQ(open(id, streamed), nullptr) << id;
            // A refused open must leave neither an entry in the library nor a reference on the
            // resource.
            EXPECT_EQ(OggVorbisLibrary::instance()->openCount(), openBefore) << id;
            EXPECT_EQ(ResourceManager::instance()->referenceCount(id), 0) << id;
            EXPECT_TRUE(logged(id)) << "no error logged for " << id;
        }
    }
    EXPECT_EQ(OggVorbisLibrary::instance()->fillBuffer(nullptr), 0u);
}

TEST(VorbisBadData, UnsupportedChannelCountOpensButYieldsNothing)
{
    qor::OggSoundSourceBase* source = open("three_channels", false);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->mChannels, 3);
    // Format 0 and a buffer size of 0 mark a layout that cannot be played. A fill then returns 0,
    // which drain takes for the end.
    EXPECT_EQ(source->mFormat, 0);
    EXPECT_EQ(source->mBufferSize, 0u);
    EXPECT_EQ(OggVorbisLibrary::instance()->fillBuffer(source), 0u);
    OggVorbisLibrary::instance()->close(source);
}

TEST(VorbisSources, WholeSourceHoldsOneReferenceUntilClosed)
{
    qor::OggSoundSourceBase* source = open("stereo", false);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ResourceManager::instance()->referenceCount("stereo"), 1);
    OggVorbisLibrary::instance()->close(source);
    EXPECT_EQ(ResourceManager::instance()->referenceCount("stereo"), 0);
    EXPECT_FALSE(ResourceManager::instance()->isLoaded("stereo"));

    // A streamed source loads nothing.
    source = open("stereo", true);
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(ResourceManager::instance()->isLoaded("stereo"));
    OggVorbisLibrary::instance()->close(source);
}

TEST(VorbisSources, MemoryReadStopsAtTheEndAndSeeksFromAnyOrigin)
{
    // Built by hand around a local array, without the library, so the callbacks are tested on
    // known bytes.
    qor::OggSoundSource source;
    const char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    source.mData = data;
    source.mDataSize = sizeof(data);
    source.mReadPosition = 6;
    char out[16] = {};
    // From position 6 of 10 a request for 16 bytes gets the four that are left, 6 to 9.
    EXPECT_EQ(qor::OggSoundSource::readCallback(out, 1, 16, &source), 4u);
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(source.mReadPosition, 10u);
    EXPECT_EQ(qor::OggSoundSource::readCallback(out, 1, 16, &source), 0u);
    EXPECT_EQ(qor::OggSoundSourceBase::seekCallback(&source, 0, SEEK_SET), 0);
    EXPECT_EQ(qor::OggSoundSource::readCallback(out, 1, 1, &source), 1u);
    EXPECT_EQ(out[0], 0);
    // Three before the end of ten bytes is position 7.
    EXPECT_EQ(qor::OggSoundSourceBase::seekCallback(&source, -3, SEEK_END), 0);
    EXPECT_EQ(qor::OggSoundSourceBase::tellCallback(&source), 7);
    // 7 - 20 lies before the start: the seek is refused with -1 and the position stays at 7.
    EXPECT_EQ(qor::OggSoundSourceBase::seekCallback(&source, -20, SEEK_CUR), -1);
    EXPECT_EQ(qor::OggSoundSourceBase::tellCallback(&source), 7);
}

TEST(VorbisSources, StreamUsesTheByteCountReallyRead)
{
    // The file shrinks under an open stream: the source must advance only by
    // what was read, never past the data that exists.
    const std::string path = gFolder->file("shrinking.ogg");
    // A file of its own, because the cut below would spoil a shared fixture for other tests.
    writeFile(path, encodeOgg(2, 44100, 44100 * 2, noise(11)));
    ResourceManager::instance()->addResource("shrinking", path.c_str());
    qor::OggSoundSourceBase* source = open("shrinking", true);
    ASSERT_NE(source, nullptr);
    const std::uintmax_t cut = 30000;
    std::filesystem::resize_file(path, cut);
    // The decoded audio is of no interest here; draining just makes the stream read as far as it
    // can.
    drain(source);
    EXPECT_LE(source->mReadPosition, cut);
    OggVorbisLibrary::instance()->close(source);
}
