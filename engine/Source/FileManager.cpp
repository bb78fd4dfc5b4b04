#include "FileManager.h"

#include "Assert.h"
#include "LogManager.h"
#include "ThreadManager.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using qor::LockId::Files;
using Lock = qor::ThreadManager::ScopedLock;

namespace {

std::mutex gInstanceMutex;
std::atomic<FileManager*> gInstance{nullptr};
bool gGone = false; // guarded by gInstanceMutex

constexpr std::uint64_t kSizeLimit = 0xFFFFFFFFull; // sizes are 32-bit counts

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y && std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

bool pathExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The name in `folder` that equals `name` without regard to case, or "".
// Of several, the smallest byte-wise, so the choice never depends on the
// order the folder lists them in.
std::string findNoCase(const std::string& folder, std::string_view name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        if (equalsNoCase(entry->d_name, name) && (found.empty() || found > entry->d_name))
            found = entry->d_name;
    }
    ::closedir(dir);
    return found;
}

// Opens a regular file for reading; folders and devices do not count.
std::FILE* openForReading(const std::string& path, std::uint64_t* size)
{
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr)
        return nullptr;
    struct stat st;
    if (::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    *size = static_cast<std::uint64_t>(st.st_size);
    return file;
}

long systemWrite(int fd, const void* data, std::size_t size)
{
    return static_cast<long>(::write(fd, data, size));
}

int systemCreate(const char* path, int flags, unsigned mode)
{
    return ::open(path, flags, static_cast<mode_t>(mode));
}

const FileManager::SystemCalls kRealCalls{&systemWrite, &::fsync, &::rename, &::unlink, &::flock, &systemCreate};
std::atomic<const FileManager::SystemCalls*> gCalls{&kRealCalls};

// The call a test put in place of the real one, or the real one.
template <class Call>
Call systemCall(Call FileManager::SystemCalls::*member)
{
    const FileManager::SystemCalls* calls = gCalls.load(std::memory_order_acquire);
    return calls->*member != nullptr ? calls->*member : kRealCalls.*member;
}

// The reason of a failed step; errno unless the step set its own.
struct Failure {
    const char* message = nullptr;
    std::string reason;
};

bool writeAll(int fd, const char* data, std::size_t size, Failure* failure)
{
    auto* write = systemCall(&FileManager::SystemCalls::write);
    while (size > 0) {
        const long written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // Nothing written and no error would loop forever.
            failure->message = "Error writing the file.";
            failure->reason = written == 0 ? "nothing was written" : std::strerror(errno);
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool flush(int fd)
{
    auto* fsync = systemCall(&FileManager::SystemCalls::fsync);
    int result;
    do {
        result = fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

int renameTemporary(const std::string& from, const std::string& to)
{
    return systemCall(&FileManager::SystemCalls::rename)(from.c_str(), to.c_str());
}

bool flushFolder(const std::string& folder, std::string* reason)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    const bool flushed = flush(fd);
    if (!flushed)
        *reason = std::strerror(errno);
    ::close(fd);
    return flushed;
}

constexpr char kTemporaryEnd[] = ".tmp";
constexpr std::size_t kRandomLength = 8;

bool allOf(std::string_view text, bool (*test)(unsigned char))
{
    for (unsigned char c : text)
        if (!test(c))
            return false;
    return !text.empty();
}
bool isAlnum(unsigned char c) { return std::isalnum(c) != 0; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The temporary's tag: 8 random letters or digits, or the older
// "<pid>.<counter>". Gives the length of the tag at the end of `inner`, 0
// when it has none.
std::size_t tagLength(std::string_view inner)
{
    if (inner.size() > kRandomLength + 1 && inner[inner.size() - kRandomLength - 1] == '.' &&
        allOf(inner.substr(inner.size() - kRandomLength), isAlnum))
        return kRandomLength;
    const std::size_t second = inner.rfind('.');
    if (second == std::string_view::npos || second == 0)
        return 0;
    const std::size_t first = inner.rfind('.', second - 1);
    if (first == std::string_view::npos || !allOf(inner.substr(second + 1), isDigit) ||
        !allOf(inner.substr(first + 1, second - first - 1), isDigit))
        return 0;
    return inner.size() - first - 1;
}

// ".<name>.<tag>.tmp"; `name` empty matches any target.
bool matchesTemporary(std::string_view entry, std::string_view name)
{
    const std::size_t endLength = sizeof kTemporaryEnd - 1;
    if (entry.size() < 2 + endLength || entry.front() != '.' || entry.substr(entry.size() - endLength) != kTemporaryEnd)
        return false;
    const std::string_view inner = entry.substr(1, entry.size() - 1 - endLength);
    const std::size_t tag = tagLength(inner);
    if (tag == 0 || inner.size() < tag + 2)
        return false;
    const std::string_view target = inner.substr(0, inner.size() - tag - 1);
    return name.empty() || target == name;
}

std::string randomTag()
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kRandomLength];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet: the clock, the process and a counter still differ.
        static std::atomic<std::uint64_t> sCounter{0};
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^
                          (sCounter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
        for (unsigned char& b : bytes) {
            x ^= x >> 33;
            x *= 0xff51afd7ed558ccdull;
            b = static_cast<unsigned char>(x >> 56);
        }
    }
    std::string tag;
    for (unsigned char b : bytes)
        tag += kAlphabet[b % (sizeof kAlphabet - 1)];
    return tag;
}

// Said once a process: the folder's saves go without their locks.
void noteSavingWithoutLocks(const std::string& folder, int error)
{
    static std::atomic<bool> sSaid{false};
    if (sSaid.exchange(true))
        return;
    QOR_LOG_WARN("The file system keeps no locks, saves go without them (said once), reason: "
                 << std::strerror(error) << ", path: " << folder);
}

// Creates a new temporary for the target and holds a lock on it for as long
// as the save runs, so that a cleaner never removes a live one. Where the
// file system keeps no locks, cleaners go by age and a new file is safe
// unlocked. A temporary that can't be used is never left behind.
int createTemporary(const std::string& folder, const std::string& name, std::string* temporary, Failure* failure)
{
    auto* create = systemCall(&FileManager::SystemCalls::create);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = folder + "/." + name + "." + randomTag() + kTemporaryEnd;
        const int fd = create(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            failure->message = "Error opening the file.";
            failure->reason = std::strerror(errno);
            return -1;
        }
        struct stat st;
        switch (FileManager::lockExclusive(fd)) {
        case FileManager::FileLock::Taken:
            // A cleaner may have taken the new file for a stale one before
            // the lock: it is gone then, and another name is tried.
            if (::fstat(fd, &st) == 0 && st.st_nlink > 0)
                return fd;
            break;
        case FileManager::FileLock::Unsupported:
            noteSavingWithoutLocks(folder, errno);
            return fd;
        case FileManager::FileLock::Held:
            // A cleaner holds it and removes it; should it not, this does.
            ::unlink(temporary->c_str());
            break;
        case FileManager::FileLock::Failed:
            failure->message = "Error locking the file.";
            failure->reason = std::strerror(errno);
            ::unlink(temporary->c_str());
            ::close(fd);
            return -1;
        }
        ::close(fd);
    }
    failure->message = "Error opening the file.";
    failure->reason = "no free temporary name";
    return -1;
}

// Whether a temporary that no lock can guard was last written long enough
// ago to be a killed save's.
bool oldEnough(const struct stat& st)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec >= FileManager::STALE_TEMPORARY_SECONDS;
}

std::string parentFolder(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save replaces: the path, or the file its symbolic links lead
// to, so a link stays a link and its target gets the bytes. False (with the
// reason) for a chain of links that loops or can't be read.
bool followLinks(const std::string& path, std::string* file, std::string* reason)
{
    // The kernel's own limit on links followed in one path.
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *file = current;
            return true;
        }
        std::string text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        const ssize_t length = ::readlink(current.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
            *reason = length < 0 ? std::strerror(errno) : "the link changed while it was read";
            return false;
        }
        text.resize(static_cast<std::size_t>(length));
        // A relative link is read from the link's own folder.
        current = text.front() == '/' ? text : parentFolder(current) + "/" + text;
    }
    *reason = std::strerror(ELOOP);
    return false;
}

std::string pathFor(const char* path, FileManager::PathMatch match)
{
    if (match == FileManager::PathMatch::Data)
        return FileManager::resolvePath(path);
    std::string exact(path);
    for (char& c : exact) {
        if (c == '\\')
            c = '/';
    }
    return exact;
}

} // namespace

void FileManager::setSystemCalls(const SystemCalls* calls)
{
    gCalls.store(calls != nullptr ? calls : &kRealCalls, std::memory_order_release);
}

FileManager::FileLock FileManager::lockExclusive(int fd)
{
    auto* lock = systemCall(&SystemCalls::flock);
    int result;
    do {
        result = lock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return FileLock::Taken;
    switch (errno) {
    case EWOULDBLOCK:
        return FileLock::Held;
    case ENOLCK:
    case EOPNOTSUPP:
    case ENOSYS:
        return FileLock::Unsupported;
    default:
        return FileLock::Failed;
    }
}

bool FileManager::isTemporaryName(const char* name)
{
    return name != nullptr && matchesTemporary(name, {});
}

int FileManager::removeStaleTemporaries(const std::string& folder, const char* name)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    const std::string_view target = name != nullptr ? std::string_view(name) : std::string_view();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!matchesTemporary(entry->d_name, target))
            continue;
        // A save in progress holds a lock on its temporary; a killed one
        // held it only while it ran. Without locks, age tells them apart.
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            const FileLock lock = lockExclusive(fd);
            if ((lock == FileLock::Taken || (lock == FileLock::Unsupported && oldEnough(st))) &&
                ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
                ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

bool FileManager::createFolders(const std::string& path)
{
    QOR_LOG_COMPONENT("FileManager");
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        struct stat st;
        if (!prefix.empty() && ::stat(prefix.c_str(), &st) != 0) {
            if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
                QOR_LOG_ERROR("Error creating the folder. reason: " << std::strerror(errno) << ", path: " << prefix);
                return false;
            }
            // The new folder survives a power loss only once its parent is
            // flushed.
            std::string reason;
            if (!flushFolder(parentFolder(prefix), &reason)) {
                QOR_LOG_ERROR("Error flushing the folder. reason: " << reason << ", path: " << parentFolder(prefix));
                return false;
            }
        }
        if (slash == std::string::npos)
            break;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        QOR_LOG_ERROR("Error creating the folder. reason: not a folder, path: " << path);
        return false;
    }
    return true;
}

FileManager* FileManager::instance()
{
    if (FileManager* manager = gInstance.load(std::memory_order_acquire))
        return manager;
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    if (gGone)
        return nullptr;
    FileManager* manager = gInstance.load(std::memory_order_relaxed);
    if (manager == nullptr) {
        manager = new FileManager();
        gInstance.store(manager, std::memory_order_release);
    }
    return manager;
}

void FileManager::destroyInstance()
{
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    gGone = true;
    delete gInstance.exchange(nullptr, std::memory_order_acq_rel);
}

FileManager::FileManager()
{
    if (qor::ThreadManager* threads = qor::ThreadManager::instance())
        threads->createLock(Files);
}

FileManager::~FileManager()
{
    if (qor::ThreadManager* threads = qor::ThreadManager::instance())
        threads->deleteLock(Files);
}

const char* FileManager::findExtension(const char* path)
{
    if (path == nullptr)
        return "";
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr ? dot : "";
}

bool FileManager::isTextFile(const char* extension)
{
    if (extension == nullptr)
        return false;
    static constexpr const char* kText[] = {".xml", ".xaml", ".txt", ".cfg", ".rc", ".ini", ".fnt"};
    for (const char* text : kText) {
        if (equalsNoCase(extension, text))
            return true;
    }
    return false;
}

std::string FileManager::resolvePath(const char* path)
{
    if (path == nullptr)
        return {};
    std::string written(path);
    for (char& c : written) {
        if (c == '\\')
            c = '/';
    }
    if (written.empty() || pathExists(written))
        return written;

    // Folder by folder: take each part as written when it exists, else the
    // entry that matches it without regard to case; the rest stays as written
    // from the first part that matches nothing.
    std::string resolved = written[0] == '/' ? "/" : "";
    std::size_t start = written[0] == '/' ? 1 : 0;
    bool matching = true;
    while (start <= written.size()) {
        std::size_t end = written.find('/', start);
        if (end == std::string::npos)
            end = written.size();
        std::string part = written.substr(start, end - start);
        if (matching && !part.empty() && part != "." && part != "..") {
            std::string candidate = resolved + part;
            if (!pathExists(candidate)) {
                std::string match = findNoCase(resolved, part);
                if (match.empty())
                    matching = false;
                else
                    part = match;
            }
        }
        resolved += part;
        if (end < written.size())
            resolved += '/';
        start = end + 1;
    }
    return resolved;
}

char* FileManager::load(const char* path, std::uint32_t* outSize, bool loadAsText, PathMatch match)
{
    std::uint32_t ignored = 0;
    if (outSize == nullptr)
        outSize = &ignored;
    *outSize = 0;
    QOR_ASSERT_RETURN(path != nullptr, nullptr);

    QOR_LOG_COMPONENT("FileManager");
    char* buffer = nullptr;
    {
        Lock hold(Files);
        if (!loadAsText)
            loadAsText = isTextFile(findExtension(path));
        QOR_LOG_INFO("Loading file");
        QOR_LOG_DEBUG("filename: " << path);
        QOR_LOG_DEBUG("loadAsString: " << (loadAsText ? 1 : 0));

        std::uint64_t size = 0;
        std::FILE* file = openForReading(pathFor(path, match), &size);
        if (file == nullptr)
            return nullptr;
        // The reported size must fit in 32 bits, the zero byte included.
        const std::uint64_t reported = size + (loadAsText ? 1 : 0);
        if (reported > kSizeLimit) {
            std::fclose(file);
            QOR_LOG_ERROR("File too large, filename: " << path << ", filesize: " << size);
            return nullptr;
        }
        buffer = static_cast<char*>(std::malloc(reported > 0 ? reported : 1));
        if (buffer == nullptr) {
            std::fclose(file);
            QOR_LOG_ERROR("Out of memory loading the file, filename: " << path);
            return nullptr;
        }
        const std::size_t got = size > 0 ? std::fread(buffer, 1, size, file) : 0;
        std::fclose(file);
        if (got != size) {
            std::free(buffer);
            QOR_LOG_ERROR("Error reading the file, filename: " << path << ", read: " << got
                                                                 << ", filesize: " << size);
            return nullptr;
        }
        if (loadAsText)
            buffer[size] = '\0';
        *outSize = static_cast<std::uint32_t>(reported);
    }
    QOR_LOG_DEBUG("filesize: " << *outSize);
    return buffer;
}

bool FileManager::loadBlock(const char* path, void* buffer, std::uint32_t startOffset,
                            std::uint32_t blockSize, std::uint32_t* outBytesRead)
{
    std::uint32_t ignored = 0;
    if (outBytesRead == nullptr)
        outBytesRead = &ignored;
    *outBytesRead = 0;
    QOR_ASSERT_RETURN(path != nullptr, false);
    QOR_ASSERT_RETURN(buffer != nullptr || blockSize == 0, false);

    QOR_LOG_COMPONENT("FileManager");
    std::uint64_t size = 0;
    {
        Lock hold(Files);
        QOR_LOG_INFO("Loading file block");
        QOR_LOG_DEBUG("filename: " << path);
        QOR_LOG_DEBUG("startOffset: " << startOffset);
        QOR_LOG_DEBUG("blockSize: " << blockSize);

        std::FILE* file = openForReading(resolvePath(path), &size);
        if (file == nullptr)
            return false;
        if (size > kSizeLimit) {
            std::fclose(file);
            QOR_LOG_ERROR("File too large, filename: " << path << ", filesize: " << size);
            return false;
        }
        // At or past the end there is nothing to read; the subtraction below
        // only happens when the offset lies inside the file.
        std::uint64_t wanted = 0;
        if (startOffset < size)
            wanted = std::min<std::uint64_t>(blockSize, size - startOffset);
        std::size_t got = 0;
        if (wanted > 0) {
            if (::fseeko(file, static_cast<off_t>(startOffset), SEEK_SET) == 0)
                got = std::fread(buffer, 1, wanted, file);
        }
        std::fclose(file);
        *outBytesRead = static_cast<std::uint32_t>(got);
        if (got != wanted) {
            QOR_LOG_ERROR("Error reading the file block, filename: " << path << ", read: " << got
                                                                       << ", expected: " << wanted);
            return false;
        }
    }
    QOR_LOG_DEBUG("filesize: " << size);
    return true;
}

FileManager::SaveResult FileManager::save(const void* buffer, const char* path, std::uint32_t size, PathMatch match)
{
    QOR_ASSERT_RETURN(path != nullptr && path[0] != '\0', SaveResult::Failed);
    QOR_ASSERT_RETURN(buffer != nullptr || size == 0, SaveResult::Failed);

    QOR_LOG_COMPONENT("FileManager");
    QOR_LOG_INFO("Saving file");
    QOR_LOG_DEBUG("filename: " << path);
    QOR_LOG_DEBUG("fileBufferSize: " << size);

    std::string target;
    std::string linkFailure;
    if (!followLinks(pathFor(path, match), &target, &linkFailure)) {
        QOR_LOG_ERROR("Error opening the file. reason: " << linkFailure << ", path: " << path);
        return SaveResult::Failed;
    }
    const std::string folder = parentFolder(target);
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name.size() > MAX_FILE_NAME_LENGTH) {
        QOR_LOG_ERROR("Error opening the file. reason: the name must have 1 to " << MAX_FILE_NAME_LENGTH
                                                                                 << " bytes, path: " << path);
        return SaveResult::Failed;
    }

    // A crash at any moment leaves either the old file or the new one: the
    // bytes go to a temporary file in the same folder (so the rename stays on
    // one file system), reach the disk, and only then replace the old file.
    Failure failure;
    std::string temporary;
    int fd = -1;
    {
        // Only the clean-up and the name choice need the lock; the bytes go
        // to disk without it.
        Lock hold(Files);
        removeStaleTemporaries(folder, name.c_str());
        fd = createTemporary(folder, name, &temporary, &failure);
    }
    std::string notDurable;
    if (fd >= 0) {
        // The new file keeps the old one's permissions.
        struct stat old;
        if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
            (void)::fchmod(fd, old.st_mode & 07777);
        if (writeAll(fd, static_cast<const char*>(buffer), size, &failure) && !flush(fd)) {
            failure.message = "Error writing the file.";
            failure.reason = std::strerror(errno);
        }
        // Renamed while still open and locked: closing first would drop the
        // lock, and a clean-up (a save of the same target, a folder's first
        // use, another process) could take the temporary for a stale one.
        if (failure.message == nullptr && renameTemporary(temporary, target) != 0) {
            failure.message = "Error replacing the file.";
            failure.reason = std::strerror(errno);
        }
        if (failure.message != nullptr)
            ::unlink(temporary.c_str());
        // The bytes were flushed before the rename, so a failing close can
        // only cost durability once the file is in place.
        if (::close(fd) != 0 && failure.message == nullptr)
            notDurable = std::string("Error closing the file. reason: ") + std::strerror(errno);
        // Makes the rename itself survive a power loss.
        std::string reason;
        if (failure.message == nullptr && !flushFolder(folder, &reason) && notDurable.empty())
            notDurable = "Error flushing the folder. reason: " + reason;
    }
    if (failure.message != nullptr) {
        QOR_LOG_ERROR(failure.message << " reason: " << failure.reason << ", path: " << path);
        return SaveResult::Failed;
    }
    // The new bytes are in place: the save is done, though a power loss
    // might still undo it.
    if (!notDurable.empty()) {
        QOR_LOG_WARN("Saved, not yet durable: " << notDurable << ", path: " << path);
        return SaveResult::NotDurable;
    }
    return SaveResult::Saved;
}

bool FileManager::deleteFile(const char* path, PathMatch match)
{
    QOR_ASSERT_RETURN(path != nullptr, false);
    QOR_LOG_COMPONENT("FileManager");
    Lock hold(Files);
    QOR_LOG_INFO("Deleting file");
    QOR_LOG_DEBUG("filename: " << path);
    // unlink, not remove: a folder is never deleted here.
    return systemCall(&SystemCalls::unlink)(pathFor(path, match).c_str()) == 0;
}

bool FileManager::renameFile(const char* from, const char* to)
{
    QOR_ASSERT_RETURN(from != nullptr && to != nullptr, false);
    QOR_LOG_COMPONENT("FileManager");
    const char* failure = nullptr;
    int error = 0;
    {
        Lock hold(Files);
        QOR_LOG_INFO("Renaming file");
        QOR_LOG_DEBUG("filename: " << from << ", to: " << to);
        struct stat st;
        if (::lstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
            failure = "not a regular file";
            error = errno;
        } else if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) != 0) {
            error = errno;
            // File systems without the no-replace flag: the test and the
            // rename then run under this lock only.
            if (error == EINVAL || error == ENOSYS) {
                error = pathExists(to) ? EEXIST : (::rename(from, to) != 0 ? errno : 0);
            }
            if (error != 0)
                failure = "the rename failed";
        }
    }
    if (failure != nullptr) {
        QOR_LOG_ERROR("Error renaming the file. reason: " << failure << ", " << std::strerror(error)
                                                          << ", path: " << from << ", to: " << to);
        return false;
    }
    std::string reason;
    if (!flushFolder(parentFolder(to), &reason))
        QOR_LOG_WARN("Renamed, not yet durable: Error flushing the folder. reason: " << reason << ", path: " << to);
    return true;
}

bool FileManager::exists(const char* path, PathMatch match)
{
    if (path == nullptr)
        return false;
    Lock hold(Files);
    std::uint64_t size = 0;
    std::FILE* file = openForReading(pathFor(path, match), &size);
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

std::uint32_t FileManager::getFileSize(const char* path)
{
    if (path == nullptr)
        return 0;
    Lock hold(Files);
    std::uint64_t size = 0;
    std::FILE* file = openForReading(resolvePath(path), &size);
    if (file == nullptr)
        return 0;
    std::fclose(file);
    const std::uint64_t reported = size + (isTextFile(findExtension(path)) ? 1 : 0);
    if (reported > kSizeLimit) {
        QOR_LOG_COMPONENT("FileManager");
        QOR_LOG_ERROR("File too large, filename: " << path << ", filesize: " << size);
        return 0;
    }
    return static_cast<std::uint32_t>(reported);
}

void FileManager::freeBuffer(void* buffer)
{
    Lock hold(Files);
    std::free(buffer);
}
