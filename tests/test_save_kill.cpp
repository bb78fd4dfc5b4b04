// Saves killed at random points: a child process saves numbered versions of
// one file and is killed in the middle of one, many times over, for a small,
// a medium and a large file.

#include "FileManager.h"
#include "KillSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Save number n: its number in the first bytes, then one of two fills, so
// that each save differs from the one before. The fills are made once and
// then only their first bytes change: on a virtual machine every page the
// parent writes after a fork costs a fault.
class Versions {
public:
    explicit Versions(std::size_t size) : mFills{std::string(size, 'a'), std::string(size, 'b')} {}

    const std::string& get(std::uint32_t n)
    {
        std::string& fill = mFills[n % 2];
        std::memcpy(fill.data(), &n, sizeof n);
        return fill;
    }

    // The number of the whole version the file holds, or -1 when it holds
    // none (torn, short or missing). Read in small pieces, for the same
    // reason.
    long long held(const std::string& path) const
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        const std::size_t size = mFills[0].size();
        char piece[64 * 1024];
        std::uint32_t n = 0;
        std::size_t offset = 0;
        bool whole = true;
        for (;;) {
            const ssize_t got = ::read(fd, piece, sizeof piece);
            if (got < 0 || offset + static_cast<std::size_t>(got) > size) {
                whole = false;
                break;
            }
            if (got == 0)
                break;
            if (offset == 0 && got >= static_cast<ssize_t>(sizeof n))
                std::memcpy(&n, piece, sizeof n);
            const std::string& fill = mFills[n % 2];
            const std::size_t skip = offset < sizeof n ? sizeof n - offset : 0;
            if (static_cast<std::size_t>(got) > skip &&
                std::memcmp(piece + skip, fill.data() + offset + skip, static_cast<std::size_t>(got) - skip) != 0) {
                whole = false;
                break;
            }
            offset += static_cast<std::size_t>(got);
        }
        ::close(fd);
        return whole && offset == size ? static_cast<long long>(n) : -1;
    }

private:
    std::string mFills[2];
};

std::vector<std::string> folderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A memory file system when there is one with room, so that the disk's speed
// does not set the test's length; the rename rules are the same.
fs::path scratchRoot()
{
    struct statfs info {};
    if (::statfs("/dev/shm", &info) == 0 && info.f_type == TMPFS_MAGIC &&
        static_cast<std::uint64_t>(info.f_bavail) * info.f_bsize > (64u << 20) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return fs::temp_directory_path();
}

class SaveKill : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override
    {
        std::string pattern = (scratchRoot() / "qor_kill_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        FileManager::setSystemCalls(&kWithoutFlush);
    }
    void TearDown() override
    {
        FileManager::setSystemCalls(nullptr);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

// The child reports each finished save over a pipe with its duration; once it
// reported one, it is killed at a random point of the next. The file must then
// hold the reported version or the next one, whole, and the next save leaves
// no temporary behind.
TEST_P(SaveKill, KilledSaveNeverLosesOrTearsTheFile)
{
    constexpr int kRounds = 200;
    const std::size_t size = GetParam();
    const std::string target = (dir / "heavy_profile_1.xml").string();
    Versions versions(size);
    std::uint32_t next = 0;
    ASSERT_TRUE(FileManager::instance()->save(versions.get(next).data(), target.c_str(), size));
    ++next;
    std::mt19937 random(static_cast<unsigned>(size));
    int killedMidSave = 0;
    for (int round = 0; round < kRounds; ++round) {
        int report[2];
        ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
        const std::uint32_t first = next;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            ::alarm(60); // never outlive the test
            for (std::uint32_t n = first;; ++n) {
                const std::string& bytes = versions.get(n);
                const std::uint64_t start = nowMicroseconds();
                if (!FileManager::instance()->save(bytes.data(), target.c_str(), size))
                    ::_exit(3);
                const std::uint64_t done[2] = {n, nowMicroseconds() - start};
                if (::write(report[1], done, sizeof done) != static_cast<ssize_t>(sizeof done))
                    ::_exit(4);
            }
        }
        ::close(report[1]);
        std::uint64_t done[2] = {0, 0};
        ASSERT_EQ(::read(report[0], done, sizeof done), static_cast<ssize_t>(sizeof done)) << "round " << round;
        // Somewhere in the next save, which takes about as long as this one.
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<std::uint64_t>(0, done[1])(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child failed a save, status " << status;
        // Reports sent meanwhile are saves that finished too.
        std::uint32_t reported = static_cast<std::uint32_t>(done[0]);
        while (::read(report[0], done, sizeof done) == static_cast<ssize_t>(sizeof done))
            reported = static_cast<std::uint32_t>(done[0]);
        ::close(report[0]);

        const long long held = versions.held(target);
        ASSERT_GE(held, 0) << "round " << round << ": torn or lost file";
        ASSERT_TRUE(held == reported || held == reported + 1)
            << "round " << round << ": holds save " << held << " after save " << reported << " finished";
        killedMidSave += held == reported;

        next = static_cast<std::uint32_t>(held) + 1;
        ASSERT_TRUE(FileManager::instance()->save(versions.get(next).data(), target.c_str(), size));
        ASSERT_EQ(folderNames(dir), std::vector<std::string>{"heavy_profile_1.xml"}) << "round " << round;
        ++next;
    }
    // Kills that land after the next save finished prove nothing.
    EXPECT_GT(killedMidSave, kRounds / 10);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaveKill,
                         ::testing::Values(std::size_t(1024), std::size_t(300 * 1024), std::size_t(5 * 1024 * 1024)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::to_string(info.param / 1024) + "KB";
                         });

} // namespace
