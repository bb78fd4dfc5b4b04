/*
 * Tests FileManager against real files in a fresh folder under /tmp, reading results back with
 * plain standard streams so that it does not check itself. Log output counts as part of the
 * behaviour: the fixture clears a shared line buffer and tests compare whole lines. Saves go
 * through a temporary file that is locked, flushed and renamed over the target, and most of the
 * later tests disturb one of these steps. They do so by swapping in replacement system calls
 * through a process-wide setting, which has to be put back to null before ordinary saves are
 * expected to work again.
 */
#include "FileManager.h"
#include "LogManager.h"
#include "RollerBufferAppender.h"
#include "ThreadManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Opened in binary so that zero bytes and line ends arrive unchanged. A file that cannot be opened
// gives an empty string, just as an empty file does, so tests that care about the difference check
// existence separately.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeAll(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary object, so it is flushed and closed at the end of this statement
    // and the bytes can be read as soon as the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qor_files_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        files = FileManager::instance();
        ASSERT_NE(files, nullptr);
        // Several tests expect DEBUG lines, which need the level lowered first. The buffer belongs
        // to the logging singleton and is shared by all tests, hence the clear that follows.
        qor::LogManager::instance()->setLogLevel(qor::LogManager::DEBUG_LEVEL);
        buffer = qor::LogManager::instance()->getBufferAppender();
        buffer->clear();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::vector<std::string> lines() const { return buffer->getLines(); }

    bool logged(const std::string& line) const
    {
        // Compares complete lines, including the level, the component and the closing newline, so
        // a line that only contains the text does not count.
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
        // The reported size includes the added zero byte: ten characters of text give 11, while
        // the same ten in an .ogg file give 10.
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
        // Starts with a value that no case expects, so a load that never wrote the size would be
        // noticed.
        std::uint32_t size = 12345;
        char* data = files->load(path(c.name).c_str(), &size, c.asText);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(std::string(data, c.content.size()), c.content);
        if (c.zero) {
            EXPECT_EQ(data[c.content.size()], '\0');
        }
        files->freeBuffer(data);
        // getFileSize takes only a path and so cannot know that a caller asked for text. For
        // f.ogg, load reports 11 because of the flag, so the two sizes are compared only where the
        // extension alone decides.
        if (!c.asText) {
            EXPECT_EQ(files->getFileSize(path(c.name).c_str()), c.size);
        }
    }
}

TEST_F(FileTest, ExtensionsAndTextFiles)
{
    EXPECT_STREQ(FileManager::findExtension("data/a.b/c.XML"), ".XML");
    // The search takes the last dot in the whole path, even one in a folder name. The result
    // ".b/c" is harmless for choosing text files because it equals no known text extension.
    EXPECT_STREQ(FileManager::findExtension("data/a.b/c"), ".b/c");
    EXPECT_STREQ(FileManager::findExtension("data/readme"), "");
    for (const char* text : {".xml", ".XAML", ".txt", ".Cfg", ".rc", ".ini", ".FNT"})
        EXPECT_TRUE(FileManager::isTextFile(text)) << text;
    // The whole extension has to match, dot included: ".xmlx" is too long, ".xm" too short and
    // "xml" lacks the dot.
    for (const char* other : {".ogg", ".xm", ".xmlx", "xml", "", ".b/c.txt2"})
        EXPECT_FALSE(FileManager::isTextFile(other)) << other;
    EXPECT_FALSE(FileManager::isTextFile(nullptr));
}

TEST_F(FileTest, LoadLogsItsLines)
{
    writeAll(path("fonts.xml"), "0123456789");
    std::uint32_t size = 0;
    // No text flag is passed, yet the log is expected to say loadAsString: 1, since the .xml
    // extension turns it on. The logged file size likewise already counts the zero byte.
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
    // The bytes repeat only after 251 positions, so a block read from a slightly wrong offset
    // would not match.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i % 251);
    writeAll(path("music.ogg"), content);

    struct Case {
        std::uint32_t offset;
        std::uint32_t block;
        std::uint32_t read;
    };
    // Reading at or past the end succeeds with 0 bytes. In 32 bits, 0xFFFFFFFF + 4096 would wrap
    // round to 4095, so the end of a block cannot simply be computed as offset plus size.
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
        // The buffer is refilled for each case, so the byte just after the data shows whether more
        // was written than reported. The largest read is 1000 bytes, which keeps that index inside
        // the 4096.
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
    // A failed load must reset the size to 0, so a caller that looks only at the size does not
    // work with an old value.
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
    // The folder is named like a text file, so it is the kind of the entry, not its name, that
    // must make these calls refuse it.
    EXPECT_FALSE(files->exists(path("folder.xml").c_str()));
    EXPECT_EQ(files->load(path("folder.xml").c_str(), &size), nullptr);
    EXPECT_FALSE(files->deleteFile(path("folder.xml").c_str()));
    EXPECT_TRUE(fs::is_directory(dir / "folder.xml"));

    // A missing file is an ordinary answer for a read: no error line.
    for (const std::string& line : lines())
        EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;

    // A save does create an error line, so it has to come after the loop that expects none. It
    // does not create missing folders either, as the last check confirms.
    EXPECT_FALSE(files->save("abc", path("no/such/folder/a.xml").c_str(), 3));
    EXPECT_TRUE(logged("ERROR - QOR_Logger.FileManager - Error opening the file. reason: No such file or "
                       "directory, path: " + path("no/such/folder/a.xml") + "\n"));
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST_F(FileTest, SaveReplacesTheFileAndLeavesNothingElse)
{
    const std::string target = path("light_profile_1.xml");
    // The first version is longer than the second, so leftover bytes at the end would show if the
    // file were overwritten in place without being shortened.
    ASSERT_TRUE(files->save("a longer first version", target.c_str(), 22));
    ::chmod(target.c_str(), 0640);
    buffer->clear();
    // The length 9 covers five letters, the zero byte and three more letters. The expected string
    // is built with the same explicit length, because a plain conversion would stop at the zero.
    ASSERT_TRUE(files->save("short\0bin", target.c_str(), 9));
    EXPECT_EQ(readAll(target), std::string("short\0bin", 9));
    // The new file keeps the old one's mode 0640, although its bytes were first written to a
    // different file.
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

    // A null buffer is accepted together with size 0 and leaves an empty file instead of failing.
    ASSERT_TRUE(files->save(nullptr, target.c_str(), 0));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_TRUE(files->deleteFile(target.c_str()));
    EXPECT_FALSE(fs::exists(target));
}

// A save through a symbolic link writes the file the link leads to, beside
// that file, and leaves the link a link; links that loop fail the save.
TEST_F(FileTest, SaveWritesThroughSymbolicLinks)
{
    struct Case {
        const char* name;
        // Text without "@" is stored as given and is therefore relative to the folder of the link.
        // Absolute targets need the marker because the test folder's name is known only at run
        // time.
        std::vector<std::pair<std::string, std::string>> links; // link -> what it holds ("@" is the folder)
        const char* saved;                                      // the file that gets the bytes
    };
    const Case cases[] = {
        {"absolute", {{"saves/profile.xml", "@/real/profile.xml"}}, "real/profile.xml"},
        {"relative", {{"saves/profile.xml", "../real/profile.xml"}}, "real/profile.xml"},
        {"chain", {{"saves/profile.xml", "hop.xml"}, {"saves/hop.xml", "../real/profile.xml"}}, "real/profile.xml"},
        {"to no file yet", {{"saves/profile.xml", "../real/new.xml"}}, "real/new.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty folders; links from the case before would otherwise make
        // create_symlink throw.
        fs::remove_all(dir / "saves");
        fs::remove_all(dir / "real");
        fs::create_directories(dir / "saves");
        writeAll(dir / "real" / "profile.xml", "old");
        ::chmod(path("real/profile.xml").c_str(), 0640);
        for (const auto& [link, held] : c.links) {
            std::string text = held;
            if (text.front() == '@')
                text = dir.string() + text.substr(1);
            fs::create_symlink(text, dir / link);
        }
        ASSERT_TRUE(files->save("new bytes", path("saves/profile.xml").c_str(), 9));
        EXPECT_EQ(readAll(dir / c.saved), "new bytes");
        for (const auto& [link, held] : c.links)
            EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
        // Only an existing file has a mode to keep, so the case that creates new.xml is left out.
        if (std::string(c.saved) == "real/profile.xml") {
            EXPECT_EQ(fs::status(dir / c.saved).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        std::size_t entries = 0;
        for (const char* folder : {"saves", "real"})
            entries += static_cast<std::size_t>(std::distance(fs::directory_iterator(dir / folder), {}));
        // Expected are the links plus the files in "real". The chain has 2 links and 1 file, and
        // the case without a file yet has 1 link and 2 files, since the untouched profile.xml
        // stays beside new.xml.
        EXPECT_EQ(entries, c.links.size() + (std::string(c.saved) == "real/profile.xml" ? 1u : 2u))
            << "a temporary left behind or a link replaced";
    }

    // Links that loop: nothing is written, both stay links.
    fs::create_symlink("b.xml", dir / "saves" / "a.xml");
    fs::create_symlink("a.xml", dir / "saves" / "b.xml");
    // a.xml leads to b.xml and back, so following the links has to give up at some point instead
    // of running on for ever.
    EXPECT_FALSE(files->save("x", path("saves/a.xml").c_str(), 1));
    EXPECT_TRUE(fs::is_symlink(dir / "saves" / "a.xml"));
    EXPECT_TRUE(fs::is_symlink(dir / "saves" / "b.xml"));
}

TEST_F(FileTest, DataPathsWithBackslashesAndOtherCase)
{
    writeAll(dir / "Data" / "Config" / "Options.XML", "<Globals/>");
    // Both the separators and the case differ from what is on disk, so on a case-sensitive file
    // system each folder has to be matched by listing it or by a similar search.
    const std::string written = dir.string() + "\\data\\CONFIG\\options.xml";
    EXPECT_TRUE(files->exists(written.c_str()));
    // The text has 10 characters, and the .XML extension adds the zero byte.
    EXPECT_EQ(files->getFileSize(written.c_str()), 11u);
    std::uint32_t size = 0;
    char* data = files->load(written.c_str(), &size);
    ASSERT_NE(data, nullptr);
    // Comparing as a C string relies on that added zero byte.
    EXPECT_STREQ(data, "<Globals/>");
    files->freeBuffer(data);
    EXPECT_EQ(FileManager::resolvePath(written.c_str()), (dir / "Data/Config/Options.XML").string());

    // A new file goes into the folder as it exists.
    ASSERT_TRUE(files->save("x", (dir.string() + "/data/config/New.xml").c_str(), 1));
    // Read through the real spelling of the folders, so a second "data/config" created beside them
    // would make this fail.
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
    // This size still fits into 32 bits, but it is a text file: 4294967295 + 1 would become 0 and
    // ask for an empty buffer. The .ogg file of 4294967296 bytes does not fit at all.
    makeSparse("huge.xml", 0xFFFFFFFFull); // one zero byte more would wrap to 0

    std::uint32_t size = 99;
    EXPECT_EQ(files->load(path("big.ogg").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(files->getFileSize(path("big.ogg").c_str()), 0u);
    std::uint32_t read = 99;
    char block[16];
    // Even a block of 16 bytes at offset 0 is refused, so the limit applies to the file as a whole
    // and not to the part being read.
    EXPECT_FALSE(files->loadBlock(path("big.ogg").c_str(), block, 0, sizeof block, &read));
    EXPECT_EQ(read, 0u);

    EXPECT_EQ(files->load(path("huge.xml").c_str(), &size), nullptr);
    EXPECT_EQ(files->getFileSize(path("huge.xml").c_str()), 0u);
    // The message gives the size on disk, without the zero byte.
    EXPECT_TRUE(logged("ERROR - QOR_Logger.FileManager - File too large, filename: " +
                       path("huge.xml") + ", filesize: 4294967295\n"));
}

TEST_F(FileTest, ShortReadFailsCleanly)
{
    // Kernel attribute files claim a page but hold a few bytes.
    const char* candidates[] = {"/sys/kernel/mm/transparent_hugepage/enabled",
                                "/sys/devices/system/cpu/online", "/sys/kernel/profiling"};
    // Takes the first candidate that exists and really reads shorter than its reported size on
    // this machine. Where none does, for example without /sys, the test is skipped.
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
    // The size was taken before reading, so running out of bytes early must count as an error and
    // not return a partly filled buffer.
    EXPECT_EQ(files->load(shortFile, &size), nullptr);
    EXPECT_EQ(size, 0u);
    bool reported = false;
    for (const std::string& line : lines())
        reported = reported || line.rfind("ERROR - QOR_Logger.FileManager - Error reading the file", 0) == 0;
    EXPECT_TRUE(reported);
}

std::vector<std::string> folderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order; sorting lets tests compare the full list of names
    // and so catch unexpected extra files.
    std::sort(names.begin(), names.end());
    return names;
}

// Temporaries of killed saves never stop a later save: not one with the name
// the next process would have chosen under the older pid-and-counter scheme,
// nor a random one. A temporary that a running save holds stays.
TEST_F(FileTest, StaleTemporariesAreRemovedAndLiveOnesKept)
{
    const std::string target = path("anna.xml");
    const std::string nextPid = std::to_string(::getpid() + 1);
    // The names cover a pid-and-counter form with another process's number, the same form with
    // this process's own number, and the random form. None of them is locked, and that alone makes
    // them stale.
    const std::vector<std::string> stale = {".anna.xml." + nextPid + ".0.tmp", ".anna.xml.Zq81xK0a.tmp",
                                            ".anna.xml." + std::to_string(::getpid()) + ".0.tmp"};
    for (const std::string& name : stale)
        writeAll(dir / name, "half a save");
    // Held the way a running save holds its temporary.
    writeAll(dir / ".anna.xml.LIVEsave.tmp", "in progress");
    const int live = ::open(path(".anna.xml.LIVEsave.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    // The lock belongs to this open descriptor, so a second open of the same file, even in this
    // process, meets it as held. An exclusive flock does not need write access.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    // Another file's temporary and names that only look alike stay too.
    for (const char* other : {".bob.xml.Zq81xK0a.tmp", ".anna.xml.tmp", ".anna.xml.short.tmp"})
        writeAll(dir / other, "x");

    ASSERT_TRUE(files->save("new", target.c_str(), 3));
    EXPECT_EQ(readAll(target), "new");
    // The locked temporary stays, as do names that belong to bob.xml or lack a full random part.
    // All three stale ones are gone after a single save.
    EXPECT_EQ(folderNames(dir), (std::vector<std::string>{".anna.xml.LIVEsave.tmp", ".anna.xml.short.tmp",
                                                          ".anna.xml.tmp", ".bob.xml.Zq81xK0a.tmp", "anna.xml"}));
    ::close(live);
    // Closing the descriptor has released the lock, so the same file now counts as left behind and
    // this save removes it.
    ASSERT_TRUE(files->save("newer", target.c_str(), 5));
    EXPECT_FALSE(fs::exists(dir / ".anna.xml.LIVEsave.tmp"));

    EXPECT_TRUE(FileManager::isTemporaryName(".anna.xml.Zq81xK0a.tmp"));
    EXPECT_TRUE(FileManager::isTemporaryName((".a." + nextPid + ".12.tmp").c_str()));
    EXPECT_FALSE(FileManager::isTemporaryName(".anna.xml.tmp"));
    EXPECT_FALSE(FileManager::isTemporaryName("anna.xml.Zq81xK0a.tmp"));
    // With only one part between the dot and .tmp, there is no name left for the file being saved.
    EXPECT_FALSE(FileManager::isTemporaryName(".Zq81xK0a.tmp"));
}

TEST_F(FileTest, NamesLeaveRoomForTheTemporary)
{
    // A temporary such as .anna.xml.Zq81xK0a.tmp is 14 bytes longer than its target's name, so the
    // target must stay that much below the file system's own limit. The exact maximum has to work
    // and one byte more has to be refused with its own reason.
    const std::string longest(FileManager::MAX_FILE_NAME_LENGTH, 'n');
    ASSERT_TRUE(files->save("x", path(longest).c_str(), 1));
    EXPECT_EQ(readAll(dir / longest), "x");
    const std::string tooLong = longest + "n";
    EXPECT_FALSE(files->save("x", path(tooLong).c_str(), 1));
    EXPECT_TRUE(logged("ERROR - QOR_Logger.FileManager - Error opening the file. reason: the name must have 1 to " +
                       std::to_string(FileManager::MAX_FILE_NAME_LENGTH) + " bytes, path: " + path(tooLong) + "\n"));
}

// A file system that keeps no locks answers flock with ENOLCK, EOPNOTSUPP
// or ENOSYS: saves go without the temporary's lock there, said once. A lock
// held at every try (a cleaner's) runs out of names, and any other fault of
// the lock fails the save; no case leaves a temporary behind or the old
// file changed.
int gLockError = 0;

// Stands in for flock and reports failure the way the system does, by returning -1 with the reason
// in errno. The reason comes from a global because the replacement is a plain function pointer.
int failingFlock(int, int)
{
    errno = gLockError;
    return -1;
}

// Entries left null keep the system's own call, so only locking fails here.
const FileManager::SystemCalls kNoLocks{nullptr, nullptr, nullptr, nullptr, &failingFlock};

TEST_F(FileTest, WhereFlockFailsSavesGoWithoutItAndLeaveNoTemporary)
{
    struct Case {
        const char* name;
        int error;
        const char* failure; // null: saved
        FileManager::FileLock lock;
    };
    using Lock = FileManager::FileLock;
    const Case cases[] = {
        {"no locks available", ENOLCK, nullptr, Lock::Unsupported},
        {"locks not supported", EOPNOTSUPP, nullptr, Lock::Unsupported},
        {"no flock at all", ENOSYS, nullptr, Lock::Unsupported},
        {"held at every try", EWOULDBLOCK, "Error opening the file. reason: no free temporary name", Lock::Held},
        {"another fault", EIO, "Error locking the file. reason: Input/output error", Lock::Failed},
    };
    const std::string target = path("heavy_profile_1.xml");
    int saidOnce = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved with the real calls, to give every case a known old file before the faults begin.
        ASSERT_TRUE(files->save("old", target.c_str(), 3));
        buffer->clear();
        gLockError = c.error;
        FileManager::setSystemCalls(&kNoLocks);
        const FileManager::SaveResult result = files->save("new", target.c_str(), 3);
        const int lockFile = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        // Asks the lock function directly as well, to check how each errno is sorted: unsupported,
        // held or failed.
        EXPECT_EQ(FileManager::lockExclusive(lockFile), c.lock);
        ::close(lockFile);
        // The real calls come back before anything is checked, so a failing check cannot leave the
        // replacement in place for the rest of the loop.
        FileManager::setSystemCalls(nullptr);

        EXPECT_EQ(result.status(), c.failure == nullptr ? FileManager::SaveResult::Saved : FileManager::SaveResult::Failed);
        EXPECT_EQ(readAll(target), c.failure == nullptr ? "new" : "old");
        EXPECT_EQ(folderNames(dir), std::vector<std::string>{"heavy_profile_1.xml"});
        int errors = 0;
        for (const std::string& line : lines()) {
            errors += line.rfind("ERROR", 0) == 0;
            saidOnce += line == "WARN - QOR_Logger.FileManager - The file system keeps no locks, saves go without them "
                                "(said once), reason: " + std::string(std::strerror(c.error)) + ", path: " + dir.string() + "\n";
        }
        EXPECT_EQ(errors, c.failure != nullptr ? 1 : 0);
        if (c.failure != nullptr) {
            EXPECT_TRUE(logged(std::string("ERROR - QOR_Logger.FileManager - ") + c.failure + ", path: " + target + "\n"));
        }
    }
    // Counted over all the cases together, of which three could produce the line. Zero is
    // accepted, because an earlier save in this process may already have used up the one time it
    // is said.
    EXPECT_LE(saidOnce, 1);
}

// Without locks a running save's temporary can't be told from a killed
// one's by its lock: a temporary last written STALE_TEMPORARY_SECONDS ago
// or more is stale, a newer one is left to the save that may be writing it.
TEST_F(FileTest, WithoutLocksStaleTemporariesGoByAge)
{
    // Writes the file first and then moves its time back, since writing would set it to now.
    const auto age = [this](const char* name, long seconds) {
        writeAll(dir / name, "a save's bytes");
        fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
    };
    age(".anna.xml.Zq81xK0a.tmp", FileManager::STALE_TEMPORARY_SECONDS + 5);
    // The margin of 60 seconds keeps this file below the limit even when the test runs slowly.
    age(".anna.xml.LIVEsave.tmp", FileManager::STALE_TEMPORARY_SECONDS - 60);
    age(".bob.xml.Old0Save.tmp", FileManager::STALE_TEMPORARY_SECONDS + 5);
    gLockError = ENOLCK;
    FileManager::setSystemCalls(&kNoLocks);
    const bool saved = static_cast<bool>(files->save("new", path("anna.xml").c_str(), 3));
    // The names are collected between the two clean-ups because they differ in reach: a save
    // removes only its own target's old temporaries, while removeStaleTemporaries also takes the
    // one of bob.xml.
    const std::vector<std::string> afterSave = folderNames(dir);
    const int removed = FileManager::removeStaleTemporaries(dir.string());
    FileManager::setSystemCalls(nullptr);
    EXPECT_TRUE(saved);
    EXPECT_EQ(afterSave, (std::vector<std::string>{".anna.xml.LIVEsave.tmp", ".bob.xml.Old0Save.tmp", "anna.xml"}));
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(folderNames(dir), (std::vector<std::string>{".anna.xml.LIVEsave.tmp", "anna.xml"}));
}

// A read-only folder refuses the temporary itself: the save fails with the
// system's reason, creates nothing and keeps the old file.
int readOnlyCreate(const char*, int, unsigned)
{
    // EROFS is what the system gives for creating a file on a read-only file system, so the test
    // needs no such mount.
    errno = EROFS;
    return -1;
}

TEST_F(FileTest, AReadOnlyFolderFailsTheSaveAndKeepsTheOldFile)
{
    const std::string target = path("light_profile_1.xml");
    ASSERT_TRUE(files->save("old", target.c_str(), 3));
    buffer->clear();
    // A local object is enough, because the setting returns to null before this goes out of scope.
    const FileManager::SystemCalls readOnly{nullptr, nullptr, nullptr, nullptr, nullptr, &readOnlyCreate};
    FileManager::setSystemCalls(&readOnly);
    const FileManager::SaveResult result = files->save("new", target.c_str(), 3);
    FileManager::setSystemCalls(nullptr);
    EXPECT_EQ(result.status(), FileManager::SaveResult::Failed);
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(folderNames(dir), std::vector<std::string>{"light_profile_1.xml"});
    EXPECT_TRUE(logged("ERROR - QOR_Logger.FileManager - Error opening the file. reason: Read-only file system, path: " +
                       target + "\n"));
}

// Faults injected into the system calls of a save. None before the rename may
// report success or lose the old file, each is logged once at error level
// with its reason and the path; a fault after the rename is a save not yet
// durable, logged once as a warning. Lock 6666 is never held while bytes go
// to disk.
struct Faults {
    int writeCalls = 0;
    // Counted from 0, so 2 means the third call; -1 never matches and lets every write through.
    int failWriteAt = -1;   // this write call fails
    long failWriteWith = 0; // 0 or -1
    int failWriteErrno = 0;
    std::size_t chunk = 0; // writes at most this many bytes per call when set
    bool failFileFlush = false;
    bool failFolderFlush = false;
    // Counts calls made while the lock was held. It is only counted here and checked by the test
    // after the save.
    int lockedDuringIo = 0;
    std::vector<std::string> flushedFolders;
};
// The replaced calls carry no context of their own, so they share their settings and counters
// through this one object.
Faults gFaults;

bool filesLockHeld()
{
    qor::ThreadManager* threads = qor::ThreadManager::instance();
    // Without a thread manager there is no lock to hold, so that counts as not held.
    return threads != nullptr && threads->lockCount(qor::LockId::Files) > 0;
}

long faultyWrite(int fd, const void* data, std::size_t size)
{
    gFaults.lockedDuringIo += filesLockHeld();
    // The count goes up even for the call that fails, so one Faults object makes exactly one write
    // fail, not every later one as well.
    if (gFaults.writeCalls++ == gFaults.failWriteAt) {
        errno = gFaults.failWriteErrno;
        return gFaults.failWriteWith;
    }
    if (gFaults.chunk > 0)
        size = std::min(size, gFaults.chunk);
    // Everything not chosen to fail reaches the disk for real, so the file's content can be
    // checked afterwards.
    return static_cast<long>(::write(fd, data, size));
}

int faultyFsync(int fd)
{
    gFaults.lockedDuringIo += filesLockHeld();
    struct stat st;
    // Files and folders are flushed through the same call, and the descriptor's type is the only
    // thing that tells them apart here.
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (folder) {
        char link[64];
        // Only a descriptor is passed in, so the folder's path is recovered from the link that
        // Linux keeps for it under /proc.
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        gFaults.flushedFolders.push_back(fs::read_symlink(link).string());
    }
    if (folder ? gFaults.failFolderFlush : gFaults.failFileFlush) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

const FileManager::SystemCalls kFaultyCalls{&faultyWrite, &faultyFsync};

// Keeps the faults active for one scope. The constructor copies them in with fresh counters, and
// the destructor restores the real calls even when a check leaves the scope early. The recorded
// counts stay in gFaults, so they can still be read afterwards.
struct InjectFaults {
    explicit InjectFaults(const Faults& faults)
    {
        gFaults = faults;
        FileManager::setSystemCalls(&kFaultyCalls);
    }
    ~InjectFaults() { FileManager::setSystemCalls(nullptr); }
};

TEST_F(FileTest, FaultsDuringASaveAreReportedAndKeepTheOldFile)
{
    struct Case {
        const char* name;
        Faults faults;
        // Null also covers the save that is not durable, which counts as successful but has its
        // own status and a warning.
        const char* error; // null: the save succeeds
        FileManager::SaveResult::Status result;
    };
    Faults nothingWritten;
    // The other settings keep their defaults, so the first write returns 0 with errno 0. That must
    // be reported as a failure, not tried again for ever.
    nothingWritten.failWriteAt = 0;
    Faults diskFull;
    // With pieces of at most 1000 bytes, 2000 of the 5000 are written before the third call fails.
    // The half-written temporary must vanish and the old file remain.
    diskFull.failWriteAt = 2;
    diskFull.failWriteWith = -1;
    diskFull.failWriteErrno = ENOSPC;
    diskFull.chunk = 1000;
    Faults fileFlush;
    fileFlush.failFileFlush = true;
    Faults folderFlush;
    folderFlush.failFolderFlush = true;
    Faults shortWrites;
    // 5000 bytes in pieces of 777 take seven writes, six full ones and a last one of 338, so the
    // save must carry on from where each write ended.
    shortWrites.chunk = 777;
    using Status = FileManager::SaveResult::Status;
    const Case cases[] = {
        {"write returns 0", nothingWritten, "Error writing the file. reason: nothing was written", Status::Failed},
        {"disk full", diskFull, "Error writing the file. reason: No space left on device", Status::Failed},
        {"file flush fails", fileFlush, "Error writing the file. reason: Input/output error", Status::Failed},
        {"folder flush fails", folderFlush, nullptr, Status::NotDurable},
        {"short writes", shortWrites, nullptr, Status::Saved},
    };
    const std::string target = path("profile.xml");
    const std::string old(5000, 'o');
    const std::string fresh(5000, 'f');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the old content back with the real calls, since the case before may have replaced
        // it.
        ASSERT_TRUE(files->save(old.data(), target.c_str(), old.size()));
        buffer->clear();
        {
            // The inner scope ends the faults before the log and the folder are examined.
            InjectFaults inject(c.faults);
            const FileManager::SaveResult result = files->save(fresh.data(), target.c_str(), fresh.size());
            EXPECT_EQ(result.status(), c.result);
            EXPECT_EQ(static_cast<bool>(result), c.error == nullptr); // not durable is saved
            EXPECT_EQ(gFaults.lockedDuringIo, 0) << "lock 6666 held while bytes go to disk";
        }
        int errors = 0;
        for (const std::string& line : lines())
            errors += line.rfind("ERROR", 0) == 0;
        if (c.error != nullptr) {
            EXPECT_EQ(errors, 1);
            EXPECT_TRUE(logged(std::string("ERROR - QOR_Logger.FileManager - ") + c.error + ", path: " + target + "\n"));
        } else {
            EXPECT_EQ(errors, 0);
        }
        // Checked in both directions: the warning must appear for the save that is not durable and
        // must be missing in every other case.
        EXPECT_EQ(logged("WARN - QOR_Logger.FileManager - Saved, not yet durable: Error flushing the folder. reason: "
                         "Input/output error, path: " + target + "\n"),
                  c.result == Status::NotDurable);
        // A failed flush of the folder comes after the rename: the new bytes
        // are in place but not known to be durable, and the caller is told.
        const bool replaced = c.error == nullptr || c.faults.failFolderFlush;
        EXPECT_EQ(readAll(target), replaced ? fresh : old);
        // The folder is flushed once the new file is in place.
        EXPECT_EQ(gFaults.flushedFolders, replaced ? std::vector<std::string>{dir.string()} : std::vector<std::string>{});
        EXPECT_EQ(folderNames(dir), std::vector<std::string>{"profile.xml"});
    }
}

// What a clean-up does if it runs just before a save's rename: a temporary
// that no lock holds any more looks stale. The save keeps its temporary open
// and locked until it is renamed, so every clean-up leaves it alone.
int (*gBeforeRename)(const char* from) = nullptr;

int renameAfterHook(const char* from, const char* to)
{
    // The hook is taken out before it runs. One of the hooks saves a file itself and so comes back
    // to this function, where it must find none and simply rename.
    if (auto hook = std::exchange(gBeforeRename, nullptr))
        hook(from);
    return ::rename(from, to);
}

TEST_F(FileTest, ACleanUpJustBeforeTheRenameLeavesTheLiveTemporary)
{
    // These are static because the clean-ups below must convert to plain function pointers, which
    // a lambda with captures cannot do.
    static std::string sFolder;
    static std::string sTarget;
    static int sRemoved;
    sFolder = dir.string();
    sTarget = path("profile.xml");
    struct Case {
        const char* name;
        int (*cleanUp)(const char* temporary);
        const char* expected; // the file's content at the end
    };
    const Case cases[] = {
        // The per-user folder's first-use clean-up takes no lock.
        {"the folder's clean-up",
         [](const char*) { return sRemoved = FileManager::removeStaleTemporaries(sFolder); }, "outer"},
        // A concurrent save of the same target clears its stale temporaries
        // first, and renames before the outer save does.
        {"a save of the same target",
         [](const char*) { return sRemoved = FileManager::instance()->save("inner", sTarget.c_str(), 5) ? 0 : -1; },
         "outer"},
    };
    const FileManager::SystemCalls calls{nullptr, nullptr, &renameAfterHook};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(files->save("old", sTarget.c_str(), 3));
        buffer->clear();
        // Neither clean-up is expected to give -2, so a hook that never ran cannot pass for one
        // that removed nothing.
        sRemoved = -2;
        gBeforeRename = c.cleanUp;
        FileManager::setSystemCalls(&calls);
        const FileManager::SaveResult result = files->save("outer", sTarget.c_str(), 5);
        FileManager::setSystemCalls(nullptr);
        EXPECT_EQ(gBeforeRename, nullptr) << "the rename was reached";
        EXPECT_EQ(sRemoved, 0);
        EXPECT_EQ(result.status(), FileManager::SaveResult::Saved);
        // In the second case the inner save puts "inner" in place first, and the outer rename then
        // replaces it, so the last rename decides.
        EXPECT_EQ(readAll(sTarget), c.expected);
        EXPECT_EQ(folderNames(dir), std::vector<std::string>{"profile.xml"});
        for (const std::string& line : lines())
            EXPECT_EQ(line.rfind("ERROR", 0), std::string::npos) << line;
    }
}

// Four threads load, save, read blocks and log at once; one of them keeps
// replacing a file the others read.
TEST_F(FileTest, FourThreadsOnFilesAndLogging)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 60;
    const std::string shared = path("shared.bin");
    // Builds content that describes itself: the first four bytes hold k, and both length and
    // filler follow from k. For k = 9 that is 1200 bytes filled with "j". A reader can therefore
    // rebuild what it should have seen, and a mix of two versions would not match.
    auto version = [](std::uint32_t k) {
        std::string bytes(1000 + (k % 7) * 100, static_cast<char>('a' + k % 26));
        std::memcpy(bytes.data(), &k, sizeof k);
        return bytes;
    };
    // The shared file must exist before the threads start, because each worker loads it in its
    // first round.
    ASSERT_TRUE(files->save(version(0).data(), shared.c_str(), version(0).size()));

    // Workers only count what went wrong; the total is checked once on the main thread after all
    // have joined.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied, since the loop variable changes while the threads are running.
        threads.emplace_back([&, t] {
            FileManager* fm = FileManager::instance();
            const std::string component = "Worker" + std::to_string(t);
            const std::string own = path("own" + std::to_string(t) + ".bin");
            for (std::uint32_t k = 1; k <= kRounds; ++k) {
                QOR_LOG_COMPONENT(component.c_str());
                QOR_LOG_INFO("round " << k << " of worker " << t);
                // A single writer replaces the shared file, and the others may see any whole
                // version of it, older or newer.
                if (t == 0) {
                    const std::string next = version(k);
                    failures += !fm->save(next.data(), shared.c_str(), next.size());
                }
                // Each worker's own file grows by one byte per round, so a size left over from an
                // earlier round would be noticed.
                const std::string mine(200 + k, static_cast<char>('0' + t));
                failures += !fm->save(mine.data(), own.c_str(), mine.size());

                std::uint32_t size = 0;
                char* data = fm->load(shared.c_str(), &size);
                // At least four bytes are needed before the version number can be copied out.
                if (data == nullptr || size < 4) {
                    ++failures;
                } else {
                    std::uint32_t seen = 0;
                    std::memcpy(&seen, data, sizeof seen);
                    failures += std::string(data, size) != version(seen);
                }
                // Also called when the load failed and data is null.
                fm->freeBuffer(data);

                char block[64];
                std::uint32_t read = 0;
                failures += !fm->loadBlock(own.c_str(), block, 150, sizeof block, &read);
                // From offset 150 a file of 200 + k bytes has 50 + k left. Round 1 reads 51 bytes,
                // and from round 14 on the block of 64 is full.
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
        // "QOR_Logger.Worker" has 17 characters, so the next one is the worker's number. A single
        // digit is enough for four threads; ten or more workers would need a longer read here.
        const char worker = line[at + 17];
        if (line.find("/own") != std::string::npos) {
            // A component name set by one thread must not appear on another thread's line, so the
            // number in the path has to match the one in the line's heading.
            EXPECT_NE(line.find(std::string("/own") + worker + ".bin"), std::string::npos) << line;
        }
        if (line.find("of worker ") != std::string::npos) {
            EXPECT_NE(line.find(std::string("of worker ") + worker + "\n"), std::string::npos) << line;
        }
    }
}

} // namespace
