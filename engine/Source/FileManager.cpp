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
#include <sys/stat.h>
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

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string parentFolder(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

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

char* FileManager::load(const char* path, std::uint32_t* outSize, bool loadAsText)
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
        std::FILE* file = openForReading(resolvePath(path), &size);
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

bool FileManager::save(const void* buffer, const char* path, std::uint32_t size)
{
    QOR_ASSERT_RETURN(path != nullptr && path[0] != '\0', false);
    QOR_ASSERT_RETURN(buffer != nullptr || size == 0, false);

    QOR_LOG_COMPONENT("FileManager");
    Lock hold(Files);
    QOR_LOG_INFO("Saving file");
    QOR_LOG_DEBUG("filename: " << path);
    QOR_LOG_DEBUG("fileBufferSize: " << size);

    const std::string target = resolvePath(path);
    const std::string folder = parentFolder(target);
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    // A crash at any moment leaves either the old file or the new one: the
    // bytes go to a temporary file in the same folder (so the rename stays on
    // one file system), reach the disk, and only then replace the old file.
    static std::atomic<unsigned> sCounter{0};
    const std::string temporary = folder + "/." + name + "." + std::to_string(::getpid()) + "." +
                                  std::to_string(sCounter.fetch_add(1)) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        QOR_LOG_ERROR("Error opening the file.");
        QOR_LOG_DEBUG("reason: " << std::strerror(errno));
        return false;
    }
    // The new file keeps the old one's permissions.
    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(fd, old.st_mode & 07777);

    const bool written = writeAll(fd, static_cast<const char*>(buffer), size) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        QOR_LOG_ERROR("Error writing the file.");
        QOR_LOG_DEBUG("reason: " << std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        QOR_LOG_ERROR("Error replacing the file.");
        QOR_LOG_DEBUG("reason: " << std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    // Makes the rename itself survive a power loss.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        (void)::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

bool FileManager::deleteFile(const char* path)
{
    QOR_ASSERT_RETURN(path != nullptr, false);
    QOR_LOG_COMPONENT("FileManager");
    Lock hold(Files);
    QOR_LOG_INFO("Deleting file");
    QOR_LOG_DEBUG("filename: " << path);
    // unlink, not remove: a folder is never deleted here.
    return ::unlink(resolvePath(path).c_str()) == 0;
}

bool FileManager::exists(const char* path)
{
    if (path == nullptr)
        return false;
    Lock hold(Files);
    std::uint64_t size = 0;
    std::FILE* file = openForReading(resolvePath(path), &size);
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
