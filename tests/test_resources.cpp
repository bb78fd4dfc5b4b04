/*
 * Checks the table that maps resource ids to files: how the list is read, how data is loaded,
 * shared, pinned and freed, and how blocks are read with or without loading. The table is one
 * shared object, so the fixture clears it, loads the install's list again before each test and
 * clears it afterwards. Data stays in memory while an entry has a reference or a pin, and ids with
 * the same url share one entry, its buffer and its count. The tests compare contents with the
 * files on disk and count log lines to tell how often a file was loaded.
 */
#include "InstallFixture.h"
#include "ResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads the disk directly, keeping white space and zero bytes. Paths are relative to the fixture
// install, so the fixture's working directory must be in place.
std::vector<unsigned char> fileBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The fixture's data/misc/blob.bin.
unsigned char blobByte(std::size_t i)
{
    // The factor 7 is odd, so 256 bytes in a row take each value once, zero included: byte 0 is 3,
    // byte 219 is 0 (1536 = 6 * 256) and byte 999 is 84. A block read from the wrong offset
    // therefore shows, unless it is off by a multiple of 256.
    return static_cast<unsigned char>((i * 7 + 3) % 256);
}

// Counts the lines that contain the text, not how often the text occurs.
std::size_t countLines(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

const char* const kLoadLine = "INFO - QOR_Logger.ResourceManager - Loading resource entry";

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resources = ResourceManager::instance();
        resources->clear();
        // A failed ASSERT in SetUp keeps the test body from running on an empty table.
        ASSERT_TRUE(resources->loadResourceList());
        // Removes the lines logged while the list was read, so the load counts in the tests start
        // at zero.
        takeLogLines();
    }
    void TearDown() override { resources->clear(); }

    ScopedWorkingDirectory cwd{fixtureInstall()};
    ResourceManager* resources = nullptr;
};

TEST_F(ResourceTest, ListOfTheFixtureInstall)
{
    struct Row {
        const char* id;
        const char* url; // null: not registered
    };
    const Row rows[] = {
        {"STR_common", "data/strings/common.xml"},
        {"STR_us", "data/Strings/US.xml"},             // '\' taken as '/'
        {"STR_uk", "data/strings/uk.xml"},
        {"BIN_blob", "data/misc/blob.bin"},            // the first record of an id wins
        {"BIN_alias", "data/misc/blob.bin"},
        {"CFG_game", "data/misc/game.xml"},
        {"heavy_profile_template", "data/profile/template.xml"},
        {"\n        BIN_indented", "data/misc/blob.bin"}, // ids are texts as written
        {"BIN_indented", nullptr},
        {"NO_url", nullptr},                           // records without id or url are skipped
        {"bin_blob", nullptr},                         // ids are case-sensitive
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ResourceEntry* entry = resources->findEntry(row.id);
        if (row.url == nullptr) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        // Only the separators are changed. The case stays as the list has it, so STR_us keeps
        // "Strings/US.xml" although the file on disk is in lower case.
        EXPECT_EQ(entry->url, row.url);
        // Registering an entry does not read its file; data is null until something acquires or
        // pins it.
        EXPECT_EQ(entry->data, nullptr);
    }
    // BIN_blob, BIN_alias and the indented id share one url, so ten ids make 10 - 2 = 8 entries.
    EXPECT_EQ(resources->idCount(), 10u);
    // Equal urls share one entry: blob.bin once for three ids.
    EXPECT_EQ(resources->entryCount(), 8u);
    EXPECT_EQ(resources->findEntry("BIN_blob"), resources->findEntry("BIN_alias"));
    EXPECT_STREQ(resources->getProfileTemplateUrl(), "data/profile/template.xml");
}

TEST_F(ResourceTest, MissingOrMalformedListLeavesTheTableAlone)
{
    const std::size_t before = resources->idCount();
    // A failing load neither clears the table nor adds to it; clearing is a separate call, which
    // also drops the profile template's url.
    EXPECT_FALSE(resources->loadResourceList("data/autogen/nothere.xml"));
    EXPECT_FALSE(resources->loadResourceList("data/misc/game.xml")); // no "resources" root
    EXPECT_EQ(resources->idCount(), before);
    resources->clear();
    EXPECT_EQ(resources->getProfileTemplateUrl(), nullptr);
    EXPECT_EQ(resources->findEntry("BIN_blob"), nullptr);
}

TEST_F(ResourceTest, SharedUrlLoadsOnceAndFreesAfterTheLastRelease)
{
    std::uint32_t sizeA = 0, sizeB = 0;
    const char* a = resources->acquireResource("BIN_blob", &sizeA);
    const char* b = resources->acquireResource("BIN_alias", &sizeB);
    ASSERT_NE(a, nullptr);
    // The pointers are equal, not just the contents: the second id gets the buffer that the first
    // one loaded.
    EXPECT_EQ(a, b);
    // Binary data is reported at its file size, without the extra zero byte that text resources
    // get.
    EXPECT_EQ(sizeA, 1000u);
    EXPECT_EQ(sizeB, 1000u);
    EXPECT_EQ(std::vector<unsigned char>(a, a + sizeA), fileBytes("data/misc/blob.bin"));
    EXPECT_EQ(countLines(takeLogLines(), kLoadLine), 1u);
    // The count belongs to the entry, so asking through one id also shows the reference taken
    // through the other.
    EXPECT_EQ(resources->referenceCount("BIN_blob"), 2);

    resources->releaseResource("BIN_blob");
    // One of two references is left, so the data stays, even though the id that loaded it has been
    // released.
    EXPECT_TRUE(resources->isLoaded("BIN_alias"));
    resources->releaseResource("BIN_alias");
    EXPECT_FALSE(resources->isLoaded("BIN_alias"));

    // Acquire, release, acquire of an unpinned resource loads twice.
    resources->acquireResource("BIN_blob", &sizeA);
    // This drops the count to 0 with no pin, so the data is freed and the next acquire has to read
    // the file again.
    resources->releaseResource("BIN_blob");
    resources->acquireResource("BIN_blob", &sizeA);
    resources->releaseResource("BIN_blob");
    EXPECT_EQ(countLines(takeLogLines(), kLoadLine), 2u);
}

TEST_F(ResourceTest, PinKeepsDataUntilUnpinnedWithNoReference)
{
    // A pin loads the data at once but is not a reference, hence the count of 0 beside loaded
    // data.
    resources->pinResource("CFG_game");
    EXPECT_TRUE(resources->isLoaded("CFG_game"));
    EXPECT_EQ(resources->referenceCount("CFG_game"), 0);

    std::uint32_t size = 0;
    const char* data = resources->acquireResource("CFG_game", &size);
    resources->releaseResource("CFG_game");
    EXPECT_TRUE(resources->isLoaded("CFG_game"));
    EXPECT_EQ(countLines(takeLogLines(), kLoadLine), 1u); // the pin's load only
    // An unpaired release is ignored: it cannot drive the count below zero
    // and keep the data after the unpin.
    resources->releaseResource("CFG_game");
    EXPECT_EQ(resources->referenceCount("CFG_game"), 0);

    data = resources->acquireResource("CFG_game", &size);
    // Taking the pin off does not free data that still has a reference; the release below does.
    resources->unpinResource("CFG_game");
    EXPECT_TRUE(resources->isLoaded("CFG_game")); // still referenced
    EXPECT_NE(data, nullptr);
    resources->releaseResource("CFG_game");
    EXPECT_FALSE(resources->isLoaded("CFG_game"));

    resources->pinResource("CFG_game");
    // With no reference left, the unpin itself frees the data.
    resources->unpinResource("CFG_game");
    EXPECT_FALSE(resources->isLoaded("CFG_game"));
}

TEST_F(ResourceTest, TextResourcesAreZeroTerminatedAndFoundWhateverTheCase)
{
    // Written "data\Strings\US.xml"; on disk data/strings/us.xml.
    std::uint32_t size = 0;
    const char* text = resources->acquireResource("STR_us", &size);
    ASSERT_NE(text, nullptr);
    const std::size_t fileSize = fileBytes("data/strings/us.xml").size();
    EXPECT_EQ(size, fileSize + 1);
    EXPECT_EQ(text[size - 1], '\0');
    // The zero byte after the contents is the first one in the buffer, so the text can be read as
    // a C string to its full length.
    EXPECT_EQ(std::strlen(text), fileSize);
    resources->releaseResource("STR_us");
}

// A resource's text is the file's bytes: a text file's without the zero the
// load puts after them, a binary file's all of them, zero bytes and all.
// Nothing stays acquired.
TEST_F(ResourceTest, CopiedTextsHoldTheFilesBytes)
{
    struct Row {
        const char* id;
        const char* file; // null: nothing read
    };
    const Row rows[] = {
        {"CFG_game", "data/misc/game.xml"},
        {"BIN_blob", "data/misc/blob.bin"},
        {"STR_missing_file", nullptr},
        {"NOT_an_id", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Old contents must go even when the call fails: the rows without a file expect an empty
        // string.
        std::string text = "stale";
        EXPECT_EQ(resources->copyText(row.id, &text), row.file != nullptr);
        const std::vector<unsigned char> bytes(text.begin(), text.end());
        EXPECT_EQ(bytes, row.file != nullptr ? fileBytes(row.file) : std::vector<unsigned char>());
        EXPECT_EQ(resources->referenceCount(row.id), 0);
        EXPECT_FALSE(resources->isLoaded(row.id));
    }
}

TEST_F(ResourceTest, SizesLoadedOrNot)
{
    struct Row {
        const char* id;
        std::uint32_t size;
    };
    const Row rows[] = {
        {"CFG_game", 33},   // 32 bytes of XML and its zero byte
        {"BIN_blob", 1000},
        {"STR_missing_file", 0},
        {"NOT_an_id", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Asked before and after the acquire, so the size worked out without loading must agree
        // with that of the loaded data, text terminator included.
        EXPECT_EQ(resources->getResourceSize(row.id), row.size);
        std::uint32_t size = 0;
        resources->acquireResource(row.id, &size);
        EXPECT_EQ(resources->getResourceSize(row.id), row.size);
        // Needed for the unreadable file too, since an acquire that returns null for a known id
        // still counts a reference.
        resources->releaseResource(row.id);
    }
}

TEST_F(ResourceTest, BlockReadsFromFileAndFromLoadedData)
{
    struct Row {
        std::uint32_t offset;
        std::uint32_t block;
        std::uint32_t expected;
    };
    // Expected is the smaller of the block and what is left of the 1000 bytes: at 990 that is 10
    // of 16. The offset 0xFFFFFFF0 plus 64 wraps to 48 in 32 bits, so a check of that sum would
    // take it for a place inside the file.
    const Row rows[] = {
        {0, 16, 16},
        {990, 16, 10},            // less at the end
        {999, 4096, 1},
        {1000, 16, 0},            // at the end: nothing, not a huge count
        {5000, 16, 0},            // past the end
        {0xFFFFFFF0u, 64, 0},
        {10, 0, 0},
    };
    // The first round reads from the file, the second from memory. A pin rather than an acquire
    // loads the data, so the count can be expected to be 0 in both.
    for (bool loaded : {false, true}) {
        if (loaded)
            resources->pinResource("BIN_blob");
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "loaded " << loaded << " offset " << row.offset);
            // The eight spare bytes make buffer[read] valid even for a block of 0, and their fill
            // value shows a write past the count.
            std::vector<unsigned char> buffer(row.block + 8, 0xEE);
            std::uint32_t read = 12345;
            EXPECT_TRUE(resources->readResourceBlock("BIN_blob", row.offset, buffer.data(), row.block, &read));
            ASSERT_EQ(read, row.expected);
            for (std::uint32_t i = 0; i < read; ++i)
                ASSERT_EQ(buffer[i], blobByte(row.offset + i)) << i;
            EXPECT_EQ(buffer[read], 0xEE); // nothing written past the count
        }
        // A block read neither loads nor counts a reference.
        EXPECT_EQ(resources->isLoaded("BIN_blob"), loaded);
        EXPECT_EQ(resources->referenceCount("BIN_blob"), 0);
    }
    resources->unpinResource("BIN_blob");
}

TEST_F(ResourceTest, UnknownIdsAndUnreadableFiles)
{
    // An unknown id leaves the size untouched at 77, while a known id whose file cannot be read
    // sets it to 0 below.
    std::uint32_t size = 77;
    EXPECT_EQ(resources->acquireResource("NOT_an_id", &size), nullptr);
    EXPECT_EQ(size, 77u);
    resources->releaseResource("NOT_an_id");
    resources->pinResource("NOT_an_id");
    resources->unpinResource("NOT_an_id");
    std::uint32_t read = 5;
    unsigned char buffer[4];
    EXPECT_FALSE(resources->readResourceBlock("NOT_an_id", 0, buffer, sizeof buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(resources->acquireResource(nullptr, &size), nullptr);

    // The reference counts even when the file cannot be read.
    EXPECT_EQ(resources->acquireResource("STR_missing_file", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(resources->referenceCount("STR_missing_file"), 1);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "ERROR - QOR_Logger.ResourceManager - Resource file not readable"));
    resources->releaseResource("STR_missing_file");
    EXPECT_EQ(resources->referenceCount("STR_missing_file"), 0);
    EXPECT_FALSE(resources->readResourceBlock("STR_missing_file", 0, buffer, sizeof buffer, &read));
    EXPECT_EQ(read, 0u);
}

// Four threads acquire, read blocks, pin and release shared resources while
// the table logs and reads files: every byte they see must be the file's.
TEST_F(ResourceTest, FourThreadsShareResourcesSafely)
{
    const std::vector<unsigned char> game = fileBytes("data/misc/game.xml");
    std::atomic<int> failures{0};
    auto worker = [&](int seed) {
        // Each thread has its own generator with a fixed start, so its choices are the same on
        // each run and only the interleaving varies. Unsigned overflow wraps by definition.
        unsigned state = static_cast<unsigned>(seed) * 2654435761u + 1;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            // The low bits are dropped because the lowest one merely flips at each step: with odd
            // factor and odd addend, a plain % 2 would alternate between the two ids.
            return state >> 8;
        };
        const char* blobIds[] = {"BIN_blob", "BIN_alias"};
        for (int i = 0; i < 300; ++i) {
            // Both ids lead to the same entry, so the threads compete for one buffer and one count
            // under different names.
            const char* id = blobIds[next() % 2];
            std::uint32_t size = 0;
            switch (next() % 4) {
            case 0: {
                const char* data = resources->acquireResource(id, &size);
                // The data has to be looked at before the release, which may free it.
                if (data == nullptr || size != 1000 || static_cast<unsigned char>(data[size - 1]) != blobByte(999))
                    ++failures;
                resources->releaseResource(id);
                break;
            }
            case 1: {
                unsigned char block[64];
                // Offsets run from 0 to 1099, so some fall past the end. The test against 1000
                // below keeps the subtraction from wrapping: 990 expects 10 bytes and 1050 none.
                const std::uint32_t offset = next() % 1100;
                std::uint32_t read = 0;
                resources->readResourceBlock(id, offset, block, sizeof block, &read);
                const std::uint32_t expected = offset < 1000 ? std::min<std::uint32_t>(64, 1000 - offset) : 0;
                if (read != expected)
                    ++failures;
                for (std::uint32_t k = 0; k < read; ++k)
                    if (block[k] != blobByte(offset + k))
                        ++failures;
                break;
            }
            case 2: {
                const char* data = resources->acquireResource("CFG_game", &size);
                if (data == nullptr || size != game.size() + 1 ||
                    std::memcmp(data, game.data(), game.size()) != 0)
                    ++failures;
                resources->releaseResource("CFG_game");
                break;
            }
            default:
                resources->pinResource(id);
                // Another thread may unpin the same entry at this moment, so the worker does not
                // ask whether it is loaded. The size must be right either way.
                if (resources->getResourceSize(id) != 1000)
                    ++failures;
                resources->unpinResource(id);
                break;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(worker, t + 1);
    for (std::thread& thread : threads)
        thread.join();

    // Each worker pairs its acquires with releases and its pins with unpins, so once all have
    // joined no count or loaded data may remain.
    EXPECT_EQ(failures.load(), 0);
    for (const char* id : {"BIN_blob", "BIN_alias", "CFG_game"}) {
        EXPECT_EQ(resources->referenceCount(id), 0) << id;
        EXPECT_FALSE(resources->isLoaded(id)) << id;
    }
}

} // namespace
