#include "FileManager.h"
#include "LogManager.h"
#include "RollerBufferAppender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qor_files_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        files = FileManager::instance();
        ASSERT_NE(files, nullptr);
        qor::LogManager::instance()->setLogLevel(qor::LogManager::DEBUG_LEVEL);
        buffer = qor::LogManager::instance()->getBufferAppender();
        buffer->clear();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::vector<std::string> lines() const { return buffer->getLines(); }

    bool logged(const std::string& line) const
    {
        for (const std::string& kept : lines()) {
            if (kept == line)
                return true;
        }
        return false;
    }

    fs::path dir;
    FileManager* files = nullptr;
    qor::RollerBufferAppender* buffer = nullptr;
};

TEST_F(FileTest, LoadAddsTheZeroByteToTextFilesOnly)
{
    struct Case {
        const char* name;
        std::string content;
        bool asText;
        std::uint32_t size; // as load reports it
        bool zero;
    };
    const Case cases[] = {
        {"a.xml", "0123456789", false, 11, true},
        {"b.Txt", "0123456789", false, 11, true},
        {"c.XAML", "x", false, 2, true},
        {"d.fnt", "x", false, 2, true},
        {"e.ogg", "0123456789", false, 10, false},
        {"f.ogg", "0123456789", true, 11, true},
        {"g.txt", "", false, 1, true},         // an empty text is one zero byte
        {"h.png", "", false, 0, false},
        {"v1.2/readme", "abcdef", false, 6, false}, // the dot lies in the folder name
        {"i.xml.bak", "ab", false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path(c.name), c.content);
        std::uint32_t size = 12345;
        char* data = files->load(path(c.name).c_str(), &size, c.asText);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(std::string(data, c.content.size()), c.content);
        if (c.zero) {
            EXPECT_EQ(data[c.content.size()], '\0');
        }
        files->freeBuffer(data);
        if (!c.asText) {
            EXPECT_EQ(files->getFileSize(path(c.name).c_str()), c.size);
        }
    }
}

TEST_F(FileTest, ExtensionsAndTextFiles)
{
    EXPECT_STREQ(FileManager::findExtension("data/a.b/c.XML"), ".XML");
    EXPECT_STREQ(FileManager::findExtension("data/a.b/c"), ".b/c");
    EXPECT_STREQ(FileManager::findExtension("data/readme"), "");
    for (const char* text : {".xml", ".XAML", ".txt", ".Cfg", ".rc", ".ini", ".FNT"})
        EXPECT_TRUE(FileManager::isTextFile(text)) << text;
    for (const char* other : {".ogg", ".xm", ".xmlx", "xml", "", ".b/c.txt2"})
        EXPECT_FALSE(FileManager::isTextFile(other)) << other;
    EXPECT_FALSE(FileManager::isTextFile(nullptr));
}

TEST_F(FileTest, LoadLogsItsLines)
{
    writeAll(path("fonts.xml"), "0123456789");
    std::uint32_t size = 0;
    files->freeBuffer(files->load(path("fonts.xml").c_str(), &size));
    const std::string prefix = "QOR_Logger.FileManager - ";
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "INFO - " + prefix + "Loading file\n",
                           "DEBUG - " + prefix + "filename: " + path("fonts.xml") + "\n",
                           "DEBUG - " + prefix + "loadAsString: 1\n",
                           "DEBUG - " + prefix + "filesize: 11\n",
                       }));
}

TEST_F(FileTest, BlockReads)
{
    std::string content(1000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i % 251);
    writeAll(path("music.ogg"), content);

    struct Case {
        std::uint32_t offset;
        std::uint32_t block;
        std::uint32_t read;
    };
    const Case cases[] = {
        {900, 4096, 100},         // 100 bytes before the end
        {0, 1000, 1000},
        {10, 20, 20},
        {999, 4096, 1},
        {1000, 4096, 0},          // at the end
        {1001, 4096, 0},          // past the end
        {0xFFFFFFFFu, 4096, 0},   // far past the end: no wrap-around
        {500, 0, 0},
    };
    std::vector<char> block(4096);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::uint32_t read = 777;
        std::fill(block.begin(), block.end(), '\x7F');
        EXPECT_TRUE(files->loadBlock(path("music.ogg").c_str(), block.data(), c.offset, c.block, &read));
        ASSERT_EQ(read, c.read);
        if (read > 0) {
            EXPECT_EQ(std::string(block.data(), read), content.substr(c.offset, read));
        }
        EXPECT_EQ(block[read], '\x7F') << "wrote past what it read";
    }
}

TEST_F(FileTest, MissingFilesAndFolders)
{
    const std::string missing = path("nothing.xml");
    std::uint32_t size = 99;
    EXPECT_EQ(files->load(missing.c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(files->exists(missing.c_str()));
    EXPECT_EQ(files->getFileSize(missing.c_str()), 0u);
    std::uint32_t read = 99;
    char byte = 0;
    EXPECT_FALSE(files->loadBlock(missing.c_str(), &byte, 0, 1, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(files->deleteFile(missing.c_str()));

    // A folder is not a file.
    fs::create_directories(dir / "folder.xml");
    EXPECT_FALSE(files->exists(path("folder.xml").c_str()));
    EXPECT_EQ(files->load(path("folder.xml").c_str(), &size), nullptr);
    EXPECT_FALSE(files->deleteFile(path("folder.xml").c_str()));
    EXPECT_TRUE(fs::is_directory(dir / "folder.xml"));

    // A missing file is an ordinary answer for a read: no error line.
    for (const std::string& line : lines())
        EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;

    EXPECT_FALSE(files->save("abc", path("no/such/folder/a.xml").c_str(), 3));
    EXPECT_TRUE(logged("ERROR - QOR_Logger.FileManager - Error opening the file.\n"));
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST_F(FileTest, SaveReplacesTheFileAndLeavesNothingElse)
{
    const std::string target = path("light_profile_1.xml");
    ASSERT_TRUE(files->save("a longer first version", target.c_str(), 22));
    ::chmod(target.c_str(), 0640);
    buffer->clear();
    ASSERT_TRUE(files->save("short\0bin", target.c_str(), 9));
    EXPECT_EQ(readAll(target), std::string("short\0bin", 9));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"light_profile_1.xml"});

    const std::string prefix = "QOR_Logger.FileManager - ";
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "INFO - " + prefix + "Saving file\n",
                           "DEBUG - " + prefix + "filename: " + target + "\n",
                           "DEBUG - " + prefix + "fileBufferSize: 9\n",
                       }));

    ASSERT_TRUE(files->save(nullptr, target.c_str(), 0));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_TRUE(files->deleteFile(target.c_str()));
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(FileTest, DataPathsWithBackslashesAndOtherCase)
{
    writeAll(dir / "Data" / "Config" / "Options.XML", "<Globals/>");
    const std::string written = dir.string() + "\\data\\CONFIG\\options.xml";
    EXPECT_TRUE(files->exists(written.c_str()));
    EXPECT_EQ(files->getFileSize(written.c_str()), 11u);
    std::uint32_t size = 0;
    char* data = files->load(written.c_str(), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data, "<Globals/>");
    files->freeBuffer(data);
    EXPECT_EQ(FileManager::resolvePath(written.c_str()), (dir / "Data/Config/Options.XML").string());

    // A new file goes into the folder as it exists.
    ASSERT_TRUE(files->save("x", (dir.string() + "/data/config/New.xml").c_str(), 1));
    EXPECT_EQ(readAll(dir / "Data/Config/New.xml"), "x");
    // Only the part that matches nothing stays as written.
    EXPECT_EQ(FileManager::resolvePath((dir.string() + "/DATA/nope/x.xml").c_str()),
              (dir / "Data/nope/x.xml").string());
}

TEST_F(FileTest, SizesOf4GiBOrMoreAreRefused)
{
    // Sparse files: no disk space is used.
    auto makeSparse = [&](const char* name, std::uint64_t size) {
        std::ofstream(path(name)).close();
        fs::resize_file(path(name), size);
    };
    makeSparse("big.ogg", 0x100000000ull);
    makeSparse("huge.xml", 0xFFFFFFFFull); // one zero byte more would wrap to 0

    std::uint32_t size = 99;
    EXPECT_EQ(files->load(path("big.ogg").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(files->getFileSize(path("big.ogg").c_str()), 0u);
    std::uint32_t read = 99;
    char block[16];
    EXPECT_FALSE(files->loadBlock(path("big.ogg").c_str(), block, 0, sizeof block, &read));
    EXPECT_EQ(read, 0u);

    EXPECT_EQ(files->load(path("huge.xml").c_str(), &size), nullptr);
    EXPECT_EQ(files->getFileSize(path("huge.xml").c_str()), 0u);
    EXPECT_TRUE(logged("ERROR - QOR_Logger.FileManager - File too large, filename: " +
                       path("huge.xml") + ", filesize: 4294967295\n"));
}

TEST_F(FileTest, ShortReadFailsCleanly)
{
    // Kernel attribute files claim a page but hold a few bytes.
    const char* candidates[] = {"/sys/kernel/mm/transparent_hugepage/enabled",
                                "/sys/devices/system/cpu/online", "/sys/kernel/profiling"};
    const char* shortFile = nullptr;
    for (const char* candidate : candidates) {
        struct stat st;
        if (::stat(candidate, &st) == 0 && st.st_size > 0 &&
            readAll(candidate).size() < static_cast<std::size_t>(st.st_size)) {
            shortFile = candidate;
            break;
        }
    }
    if (shortFile == nullptr)
        GTEST_SKIP() << "no file that reads shorter than its size";
    std::uint32_t size = 99;
    EXPECT_EQ(files->load(shortFile, &size), nullptr);
    EXPECT_EQ(size, 0u);
    bool reported = false;
    for (const std::string& line : lines())
        reported = reported || line.rfind("ERROR - QOR_Logger.FileManager - Error reading the file", 0) == 0;
    EXPECT_TRUE(reported);
}

// A child saves two versions in turn and is killed at a random moment, many
// times over: the file must always hold one whole version.
TEST_F(FileTest, KilledSaveNeverLosesThePreviousFile)
{
    const std::string target = path("heavy_profile_1.xml");
    const std::string first(512 * 1024, 'A');
    const std::string second(300 * 1024, 'B');
    ASSERT_TRUE(files->save(first.data(), target.c_str(), first.size()));

    int sawSecond = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(10); // never outlive the test
            for (int i = 1;; ++i) {
                const std::string& version = i % 2 ? second : first;
                FileManager::instance()->save(version.data(), target.c_str(), version.size());
            }
        }
        ::usleep(1000 + (round * 2777) % 9000);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const std::string now = readAll(target);
        ASSERT_TRUE(now == first || now == second)
            << "round " << round << ": " << now.size() << " bytes";
        sawSecond += now == second;
    }
    EXPECT_GT(sawSecond, 0) << "the child never finished a save: the test proves nothing";
}

// Four threads load, save, read blocks and log at once; one of them keeps
// replacing a file the others read.
TEST_F(FileTest, FourThreadsOnFilesAndLogging)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 60;
    const std::string shared = path("shared.bin");
    auto version = [](std::uint32_t k) {
        std::string bytes(1000 + (k % 7) * 100, static_cast<char>('a' + k % 26));
        std::memcpy(bytes.data(), &k, sizeof k);
        return bytes;
    };
    ASSERT_TRUE(files->save(version(0).data(), shared.c_str(), version(0).size()));

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            FileManager* fm = FileManager::instance();
            const std::string component = "Worker" + std::to_string(t);
            const std::string own = path("own" + std::to_string(t) + ".bin");
            for (std::uint32_t k = 1; k <= kRounds; ++k) {
                QOR_LOG_COMPONENT(component.c_str());
                QOR_LOG_INFO("round " << k << " of worker " << t);
                if (t == 0) {
                    const std::string next = version(k);
                    failures += !fm->save(next.data(), shared.c_str(), next.size());
                }
                const std::string mine(200 + k, static_cast<char>('0' + t));
                failures += !fm->save(mine.data(), own.c_str(), mine.size());

                std::uint32_t size = 0;
                char* data = fm->load(shared.c_str(), &size);
                if (data == nullptr || size < 4) {
                    ++failures;
                } else {
                    std::uint32_t seen = 0;
                    std::memcpy(&seen, data, sizeof seen);
                    failures += std::string(data, size) != version(seen);
                }
                fm->freeBuffer(data);

                char block[64];
                std::uint32_t read = 0;
                failures += !fm->loadBlock(own.c_str(), block, 150, sizeof block, &read);
                failures += read != std::min<std::uint32_t>(64, 50 + k);
                failures += fm->getFileSize(own.c_str()) != 200 + k;
            }
            QOR_LOG_COMPONENT(component.c_str());
            failures += !fm->deleteFile(own.c_str());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);

    // Every kept line names the worker whose file or round it reports.
    for (const std::string& line : lines()) {
        const std::size_t at = line.find("QOR_Logger.Worker");
        ASSERT_NE(at, std::string::npos) << line;
        const char worker = line[at + 17];
        if (line.find("/own") != std::string::npos) {
            EXPECT_NE(line.find(std::string("/own") + worker + ".bin"), std::string::npos) << line;
        }
        if (line.find("of worker ") != std::string::npos) {
            EXPECT_NE(line.find(std::string("of worker ") + worker + "\n"), std::string::npos) << line;
        }
    }
}

} // namespace
