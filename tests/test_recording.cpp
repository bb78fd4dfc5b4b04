// The input recorder on its own: seeds through record and replay, the record
// file's layout, refusal of truncated and lying records, playback keys.

#include "FileManager.h"
#include "InstallFixture.h"
#include "PlaybackRecordManager.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

using namespace qor;

namespace {

// A fake input side that remembers what it was asked.
struct FakeInput {
    // Eight zero bytes are the smallest input block: a key count of 0, then a sample count of 0,
    // each four bytes.
    static inline std::vector<std::uint8_t> block = std::vector<std::uint8_t>(8, 0);
    static inline std::vector<std::uint8_t> replayed;
    static inline int frameRate = 30;
    static inline int multiplier = 1;
    static inline bool stopped = false;
    // The lambdas capture nothing and reach the fake's state through its static members, so a test
    // can set or read that state without holding the hooks.
    static PlaybackRecordManager::InputHooks hooks()
    {
        PlaybackRecordManager::InputHooks h;
        h.getRecording = [] { return block; };
        h.startPlayback = [](const std::uint8_t* data, std::size_t size) {
            // The bytes are copied here, so a test can compare them after the recorder's buffer is
            // gone.
            replayed.assign(data, data + size);
            return true;
        };
        h.stopPlayback = [] { stopped = true; };
        h.setFrameRate = [](int fps) { frameRate = fps; };
        h.getUpdateMultiplier = [] { return multiplier; };
        h.setUpdateMultiplier = [](int m) { multiplier = m; };
        return h;
    }
};

// Spells numbers as the record file does, lowest byte first whatever the host's byte order: 1234
// is 0x04D2 and becomes D2 04 00 00.
std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> values)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
}

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is handed the address of this table, so it is static and outlives each
        // test's fixture object.
        static const PlaybackRecordManager::InputHooks hooks = FakeInput::hooks();
        PlaybackRecordManager::setInputHooks(&hooks);
        recorder = PlaybackRecordManager::instance();
        // The recorder is shared by the tests, so state from an earlier one goes first. The fake's
        // fields are set afterwards, which also overwrites whatever the reset did through the
        // hooks.
        recorder->reset();
        FakeInput::block.assign(8, 0);
        FakeInput::replayed.clear();
        FakeInput::frameRate = 30;
        FakeInput::multiplier = 1;
        FakeInput::stopped = false;
    }
    void TearDown() override
    {
        recorder->reset();
        PlaybackRecordManager::setInputHooks(nullptr);
    }
    std::vector<std::uint8_t> readFile(const std::string& name) const
    {
        std::ifstream in(folder.path() / name, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(folder.path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The order matters: cwd is built from folder's path, and members are destroyed in reverse, so
    // cwd goes before the folder does.
    TempFolder folder;
    ScopedWorkingDirectory cwd{folder.path()};
    PlaybackRecordManager* recorder = nullptr;
};

TEST_F(RecordingTest, OneSeedAndNoInputGiveTwentyBytes)
{
    recorder->startRecording(0.1f, "one.rec");
    EXPECT_EQ(FakeInput::frameRate, 60);
    Random::instance()->seed(1234);
    ASSERT_TRUE(recorder->saveRecord());
    // Five words of four bytes: seed count 1, input block size 8, the seed 1234, then the block's
    // own key count 0 and sample count 0.
    EXPECT_EQ(readFile("one.rec"), words({1, 8, 1234, 0, 0}));
    EXPECT_TRUE(recorder->isRecording()); // stays set after the save
}

TEST_F(RecordingTest, ReplayHandsOutRecordedSeedsThenTheGamesOwn)
{
    // Two seeds, 77 and 88, and a block of 28 bytes: the key count 1, one key entry of 20 bytes
    // and a sample count of 0 appended below.
    std::vector<std::uint8_t> record = words({2, 8 + 20, 77, 88, 1});
    const std::vector<std::uint8_t> key(20, 0xAB);
    record.insert(record.end(), key.begin(), key.end());
    const std::vector<std::uint8_t> noSamples = words({0});
    record.insert(record.end(), noSamples.begin(), noSamples.end());
    writeFile("two.rec", record);

    ASSERT_TRUE(recorder->startPlayback("two.rec"));
    EXPECT_TRUE(recorder->isReplaying());
    EXPECT_EQ(FakeInput::frameRate, 60);
    // The input side gets the block alone. It starts at byte 16: 4 for the seed count, 4 for the
    // block size and 2 * 4 for the seeds.
    EXPECT_EQ(FakeInput::replayed, std::vector<std::uint8_t>(record.begin() + 16, record.end()));
    // Recording during a replay records the seeds actually used.
    recorder->startRecording(0.0f, "again.rec");
    Random::instance()->seed(5);
    // The argument 5 is overridden by the recorded 77, and 6 by 88 below. The third call finds no
    // recorded seed left and keeps its own 7.
    EXPECT_EQ(Random::instance()->lastSeed(), 77u);
    Random::instance()->seed(6);
    EXPECT_EQ(Random::instance()->lastSeed(), 88u);
    Random::instance()->seed(7);
    EXPECT_EQ(Random::instance()->lastSeed(), 7u);
    EXPECT_EQ(recorder->getRecordedSeeds(), (std::list<std::uint32_t>{77, 88, 7}));
}

TEST_F(RecordingTest, TruncatedAndLyingRecordsAreRefusedAndTheGameStaysLive)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The block size of 8 matches the bytes present, so only a check of the key count against the
    // block can refuse this: three keys would need 60 bytes more.
    std::vector<std::uint8_t> keyCountLies = words({0, 8, 3, 0});
    std::vector<std::uint8_t> sampleCountLies = words({0, 8, 0, 0x10000000});
    // 4 * 0x40000000 is 2^32, which is 0 in 32 bits, so a check done in that width would find room
    // for the seeds in this file of eight bytes.
    std::vector<std::uint8_t> wraps = words({0x40000000, 8}); // 4 S would wrap 32 bits
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the header", {1, 0, 0}},
        {"seed count past the end", words({3, 8, 1, 2})},
        {"seed count that wraps", wraps},
        {"no input block", words({1, 8, 42})},
        {"key count past the end", keyCountLies},
        {"sample count past the end", sampleCountLies},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("bad.rec", c.bytes);
        EXPECT_FALSE(recorder->startPlayback("bad.rec"));
        EXPECT_FALSE(recorder->isReplaying());
        EXPECT_EQ(FakeInput::frameRate, 30);
        EXPECT_TRUE(FakeInput::replayed.empty());
        // A refused record must leave no seeds behind either: the "no input block" case holds a
        // readable 42, yet the game's own 99 has to win.
        Random::instance()->seed(99);
        EXPECT_EQ(Random::instance()->lastSeed(), 99u);
    }
    EXPECT_FALSE(recorder->startPlayback("missing.rec"));
    EXPECT_FALSE(recorder->isReplaying());
}

TEST_F(RecordingTest, EmptyNameRecordsIntoGameRec)
{
    recorder->startRecording(0.0f, "");
    EXPECT_EQ(recorder->getRecordFileName(), "game.rec");
    Random::instance()->seed(3);
    ASSERT_TRUE(recorder->saveRecord());
    EXPECT_EQ(readFile("game.rec"), words({1, 8, 3, 0, 0}));
    recorder->reset();
    EXPECT_FALSE(recorder->saveRecord()); // not recording: nothing written
}

TEST_F(RecordingTest, PlaybackKeysChangeTheMultiplierAndEscapeStops)
{
    recorder->handlePlaybackKey(PlaybackRecordManager::kKeyAdd); // not replaying: ignored
    EXPECT_EQ(FakeInput::multiplier, 1);
    writeFile("keys.rec", words({0, 8, 0, 0}));
    ASSERT_TRUE(recorder->startPlayback("keys.rec"));
    // The steps build on each other from a multiplier of 1: 107 adds one, 106 goes back to 1, 109
    // takes one off, and 65 changes nothing.
    const struct {
        int key;
        int multiplier;
    } steps[] = {{107, 2}, {107, 3}, {106, 1}, {109, 0}, {65, 0}};
    for (const auto& s : steps) {
        recorder->handlePlaybackKey(s.key);
        EXPECT_EQ(FakeInput::multiplier, s.multiplier) << s.key;
    }
    recorder->handlePlaybackKey(PlaybackRecordManager::kKeyEscape);
    EXPECT_FALSE(recorder->isReplaying());
    EXPECT_TRUE(FakeInput::stopped);
    EXPECT_EQ(FakeInput::multiplier, 1);
    EXPECT_EQ(FakeInput::frameRate, 60); // stays
}

} // namespace
