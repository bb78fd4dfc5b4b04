/*
 * Loads, saves, deletes, renames and lists files in folders below a per-user data root. A call's
 * sub-folder and file names are checked first, then the sub-folder is resolved to a full path
 * under the root taken from the environment, and the file manager does the actual file work. Some
 * operations create a missing folder, others treat it as a failure. The helpers share a
 * mutex-guarded set of folders already cleaned in this process. Listing and folder locking work on
 * the file system directly.
 */
#include "DataRepositoryManager.h"

#include "FileManager.h"
#include "LogManager.h"
#include "StringHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace qor {
namespace {

ManagerInstance<DataRepositoryManager> gInstance;

constexpr const char* kComponent = "DataRepositoryManager";

// A string_view must not be built from a null pointer. Null becomes empty text here, which the
// name checks then refuse.
std::string_view viewOf(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

// stat() follows symbolic links, so a link to a directory counts as one.
bool isDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Folders whose stale temporaries were removed in this process.
std::mutex gCleanedMutex;
std::set<std::string> gCleaned;

// The first use of a folder removes what killed saves left behind.
void cleanOnFirstUse(const std::string& folder)
{
    {
        std::lock_guard<std::mutex> guard(gCleanedMutex);
        // insert() reports whether the path was new, so one thread alone cleans each folder. The
        // lock is released before the disk work, which therefore does not hold up calls on other
        // folders.
        if (!gCleaned.insert(folder).second)
            return;
    }
    FileManager::removeStaleTemporaries(folder);
}

// Splits at both kinds of slash and keeps empty parts: "a/b" gives "a" and "b", "a/" gives "a" and
// "", and empty text gives one empty part. The safety check relies on those empty parts. The views
// point into the caller's text, which must outlive them.
std::vector<std::string_view> splitComponents(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Root + "/" + sub-folder with '/' separators; false without a root.
bool joinFolder(const char* subFolder, std::string* path)
{
    if (!DataRepositoryManager::userDataRoot(path))
        return false;
    // Rebuilding from the parts turns backslashes into '/', so "a\b" ends up as root/a/b. Nothing
    // is checked here; callers have passed the sub-folder through isSafeSubFolder() before.
    for (std::string_view part : splitComponents(viewOf(subFolder))) {
        *path += '/';
        path->append(part);
    }
    return true;
}

// The folder of one call: root + "/" + sub-folder with '/' separators.
// Failures are logged once, with the reason and the path (a missing folder
// only when `operation` names the caller).
bool resolveFolder(const char* operation, const char* subFolder, bool create, std::string* folder)
{
    // Cleared first and filled only at the very end, so the result is empty after any failure.
    folder->clear();
    std::string path;
    if (!joinFolder(subFolder, &path)) {
        QOR_LOG_ERROR((operation ? operation : "ListFiles")
                      << ": no per-user folder. reason: neither XDG_DATA_HOME nor HOME is an absolute path");
        return false;
    }
    if (create) {
        if (!FileManager::createFolders(path))
            return false; // logged with its reason
    } else if (!isDirectory(path)) {
        if (operation != nullptr) // listing a folder not made yet is normal
            QOR_LOG_ERROR(operation << ": no per-user folder. reason: " << std::strerror(ENOENT)
                                    << ", path: " << printable(path));
        return false;
    }
    // Comes after the folder is known to exist. Any earlier, a missing folder would be marked as
    // cleaned and skipped once it was made.
    cleanOnFirstUse(path);
    *folder = std::move(path);
    return true;
}

// Logs and refuses names that could leave the per-user folder.
bool checkNames(const char* operation, const char* subFolder, const char* fileName)
{
    if (!DataRepositoryManager::isSafeSubFolder(viewOf(subFolder))) {
        QOR_LOG_ERROR(operation << ": unsafe sub-folder refused, path: " << printable(viewOf(subFolder)));
        return false;
    }
    // A null file name skips the file tests, which lets ListFiles check a sub-folder alone.
    // Callers that need a file must test for null themselves.
    if (fileName != nullptr && !DataRepositoryManager::isSafeFileName(viewOf(fileName))) {
        QOR_LOG_ERROR(operation << ": unsafe file name refused, filename: " << printable(viewOf(fileName)));
        return false;
    }
    if (fileName != nullptr && std::strlen(fileName) > FileManager::MAX_FILE_NAME_LENGTH) {
        QOR_LOG_ERROR(operation << ": file name refused. reason: longer than " << FileManager::MAX_FILE_NAME_LENGTH
                                << " bytes, filename: " << printable(viewOf(fileName)));
        return false;
    }
    // Such a name cannot belong to a user's file: ListFiles leaves it out as a save in progress.
    if (fileName != nullptr && FileManager::isTemporaryName(fileName)) {
        QOR_LOG_ERROR(operation << ": file name refused. reason: the name of a save's temporary, filename: "
                                << printable(viewOf(fileName)));
        return false;
    }
    return true;
}

} // namespace

DataRepositoryManager* DataRepositoryManager::instance()
{
    return gInstance.get();
}

void DataRepositoryManager::destroyInstance()
{
    gInstance.destroy();
}

// Accepts exactly one path component. The dot names and both slashes are refused because they
// would lead to another folder.
bool DataRepositoryManager::isSafeFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Taken as unsigned, so bytes of 0x80 and above, as in UTF-8 text, are not negative and do not
    // fall under the control character test.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    return true;
}

// Every component must pass as a file name, so "a/../b", "a//b", "a/" and empty or null text are
// all refused.
bool DataRepositoryManager::isSafeSubFolder(std::string_view subFolder)
{
    // A leading separator (an absolute path) gives an empty first component.
    for (std::string_view part : splitComponents(subFolder))
        if (!isSafeFileName(part))
            return false;
    return true;
}

// Takes XDG_DATA_HOME if it is absolute, else .local/share under an absolute HOME. If neither will
// do, it returns false and leaves root unwritten.
bool DataRepositoryManager::userDataRoot(std::string* root)
{
    // The basedir rules ignore a relative XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        *root = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return false;
        *root = std::string(home) + "/.local/share";
    }
    // joinFolder() adds its own slash, so "/data//" is cut to "/data". A lone "/" is kept.
    while (root->size() > 1 && root->back() == '/')
        root->pop_back();
    return true;
}

// Makes the folder if it is missing. A null path or an unsafe sub-folder fails without a log line.
bool DataRepositoryManager::userFolderPath(const char* subFolder, std::string* path)
{
    if (path == nullptr || !isSafeSubFolder(viewOf(subFolder)))
        return false;
    return resolveFolder("UserFolder", subFolder, true, path);
}

// Only forms the names, relative to the user data root; nothing is created on disk. Either result
// may be null if it is not wanted.
bool DataRepositoryManager::formUserFolders(const char* title, std::string* saveFolder,
                                            std::string* debugFolder)
{
    // Also stops a null title, which viewOf() turns into empty text, before it is appended to a
    // string below.
    if (!isSafeFileName(viewOf(title))) {
        QOR_LOG_ERROR("The application title cannot name a per-user folder, title: "
                      << printable(viewOf(title)));
        return false;
    }
    const std::string base = std::string("Varnhold/") + title;
    if (saveFolder != nullptr)
        *saveFolder = base + "/save";
    if (debugFolder != nullptr)
        *debugFolder = base + "/debug";
    return true;
}

// On success the result carries an open descriptor, and the lock lasts as long as that stays open,
// so the caller must keep it and close it. On failure reason says why, and heldElsewhere tells a
// lock in use from a real error.
DataRepositoryManager::FolderLock DataRepositoryManager::lockUserFolder(const char* subFolder, const char* lockName)
{
    FolderLock lock;
    std::string folder;
    if (!isSafeFileName(viewOf(lockName)) || !userFolderPath(subFolder, &folder)) {
        lock.reason = "no per-user folder " + printable(viewOf(subFolder)) + " to lock";
        return lock;
    }
    lock.path = folder + "/" + lockName;
    // Read and write: a lock taken over a network file system needs both.
    // Close-on-exec: a program the game starts must not keep it held.
    const int fd = ::open(lock.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A symbolic link under the lock's name ends here too, since O_NOFOLLOW makes open() fail on
    // it.
    if (fd < 0) {
        lock.reason = std::strerror(errno);
        return lock;
    }
    const FileManager::FileLock taken = FileManager::lockExclusive(fd);
    if (taken != FileManager::FileLock::Taken) {
        lock.heldElsewhere = taken == FileManager::FileLock::Held;
        // Read before close(), which may change errno.
        lock.reason = std::strerror(errno);
        ::close(fd);
        return lock;
    }
    lock.descriptor = fd;
    return lock;
}

// The returned buffer is to be released with FreeBuffer(). Null means failure, and size is written
// only once loading was attempted, so an early refusal leaves the caller's value as it was.
char* DataRepositoryManager::LoadFile(const char* subFolder, const char* fileName, std::uint32_t* size)
{
    QOR_LOG_COMPONENT(kComponent);
    QOR_LOG_INFO("Loading file");
    QOR_LOG_DEBUG("filename: " << printable(viewOf(fileName)));
    QOR_LOG_DEBUG("path: " << printable(viewOf(subFolder)));
    // checkNames() lets a null file name pass, hence the extra test; that case is not logged.
    if (!checkNames("LoadFile", subFolder, fileName) || fileName == nullptr)
        return nullptr;
    std::string folder;
    if (!resolveFolder("LoadFile", subFolder, false, &folder))
        return nullptr;
    const std::string fullPath = folder + "/" + fileName;
    FileManager* files = FileManager::instance();
    if (files == nullptr || !files->exists(fullPath.c_str(), FileManager::PathMatch::Exact)) {
        QOR_LOG_ERROR("Error occurred while checking the file. reason: not a readable file, path: "
                      << printable(fullPath));
        return nullptr;
    }
    std::uint32_t loaded = 0;
    char* buffer = files->load(fullPath.c_str(), &loaded, true, FileManager::PathMatch::Exact);
    if (size != nullptr)
        *size = loaded;
    QOR_LOG_INFO("dataSize: " << loaded);
    return buffer;
}

void DataRepositoryManager::FreeBuffer(void* buffer)
{
    if (buffer == nullptr)
        return;
    // A buffer may be released after the file manager is gone. It then goes straight to std::free.
    if (FileManager* files = FileManager::instance())
        files->freeBuffer(buffer);
    else
        std::free(buffer);
}

bool DataRepositoryManager::SaveFile(const char* subFolder, const char* fileName, const void* data,
                                     std::uint32_t size)
{
    QOR_LOG_COMPONENT(kComponent);
    QOR_LOG_INFO("Saving file");
    QOR_LOG_DEBUG("filename: " << printable(viewOf(fileName)));
    QOR_LOG_DEBUG("path: " << printable(viewOf(subFolder)));
    QOR_LOG_DEBUG("dataSize: " << size);
    if (!checkNames("SaveFile", subFolder, fileName) || fileName == nullptr)
        return false;
    // Null data is accepted only together with size 0.
    if (data == nullptr && size > 0)
        return false;
    std::string folder;
    if (!resolveFolder("SaveFile", subFolder, true, &folder))
        return false;
    const std::string fullPath = folder + "/" + fileName;
    // The file manager logs a failure with its reason and the path.
    FileManager* files = FileManager::instance();
    return files != nullptr && files->save(data, fullPath.c_str(), size, FileManager::PathMatch::Exact);
}

bool DataRepositoryManager::DeleteFile(const char* subFolder, const char* fileName)
{
    // Declared outside the block because the path is still needed after the log component scope
    // has ended.
    std::string fullPath;
    {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_INFO("Deleting file");
        QOR_LOG_DEBUG("filename: " << printable(viewOf(fileName)));
        QOR_LOG_DEBUG("path: " << printable(viewOf(subFolder)));
        if (!checkNames("DeleteFile", subFolder, fileName) || fileName == nullptr)
            return false;
        std::string folder;
        if (!resolveFolder("DeleteFile", subFolder, true, &folder))
            return false;
        fullPath = folder + "/" + fileName;
    }
    // Popped first: the file manager's lines log under its own name.
    FileManager* files = FileManager::instance();
    return files != nullptr && files->deleteFile(fullPath.c_str(), FileManager::PathMatch::Exact);
}

// Both names lie in the same sub-folder, so a file cannot be moved between folders this way.
bool DataRepositoryManager::RenameFile(const char* subFolder, const char* from, const char* to)
{
    std::string folder;
    {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_INFO("Renaming file");
        QOR_LOG_DEBUG("filename: " << printable(viewOf(from)) << ", to: " << printable(viewOf(to)));
        QOR_LOG_DEBUG("path: " << printable(viewOf(subFolder)));
        if (!checkNames("RenameFile", subFolder, from) || !checkNames("RenameFile", subFolder, to) ||
            from == nullptr || to == nullptr)
            return false;
        // The folder is not created: without it there is no file to rename.
        if (!resolveFolder("RenameFile", subFolder, false, &folder))
            return false;
    }
    // Popped first: the file manager's lines log under its own name.
    FileManager* files = FileManager::instance();
    return files != nullptr && files->renameFile((folder + "/" + from).c_str(), (folder + "/" + to).c_str());
}

bool DataRepositoryManager::FileExists(const char* subFolder, const char* fileName)
{
    QOR_LOG_COMPONENT(kComponent);
    // Null is passed as empty text, which the name check refuses with a log line. The file name is
    // therefore not null when the path is put together below.
    if (!checkNames("FileExists", subFolder, fileName != nullptr ? fileName : ""))
        return false;
    std::string folder;
    // The folder is made if missing, so asking about a file before the first save does not log a
    // missing folder.
    if (!resolveFolder("FileExists", subFolder, true, &folder))
        return false;
    FileManager* files = FileManager::instance();
    return files != nullptr && files->exists((folder + "/" + fileName).c_str(), FileManager::PathMatch::Exact);
}

// On success the list is replaced by the sorted file names, without folders and save temporaries.
// On false it is left alone; unreadable, if given, then holds a text when something is there but
// could not be listed, and is empty when the folder is missing, the name was refused or there is
// no root.
bool DataRepositoryManager::ListFiles(const char* subFolder, std::list<std::string>& files, std::string* unreadable)
{
    if (unreadable != nullptr)
        unreadable->clear();
    if (!isSafeSubFolder(viewOf(subFolder))) {
        QOR_LOG_COMPONENT(kComponent);
        // Called only to log the refusal; the result is already known.
        checkNames("ListFiles", subFolder, nullptr);
        return false;
    }
    std::string folder;
    std::error_code error;
    if (!resolveFolder(nullptr, subFolder, false, &folder)) {
        // Something other than a folder in its place can't be listed either.
        std::string path;
        // symlink_status() does not follow links, so a link that leads nowhere also counts as
        // something in the folder's place.
        if (unreadable != nullptr && joinFolder(subFolder, &path) &&
            std::filesystem::exists(std::filesystem::symlink_status(path, error)))
            *unreadable = path + ": " + std::make_error_code(std::errc::not_a_directory).message();
        return false;
    }
    // Captures by reference, so it reports the value error has at the time of the call.
    const auto refuse = [&] {
        // Gone since it was found: as missing as before.
        if (unreadable != nullptr && error != std::errc::no_such_file_or_directory)
            *unreadable = folder + ": " + error.message();
        return false;
    };
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return refuse();
    // Collected apart from the caller's list, which a failure halfway must not leave partly
    // filled.
    std::vector<std::string> names;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return refuse();
        // Kept separate from error, so an entry whose kind cannot be read does not fail the
        // listing. It is then treated as a file.
        std::error_code kindError;
        if (it->is_directory(kindError))
            continue;
        std::string name = it->path().filename().string();
        // A save in progress on another thread is not a file yet.
        if (FileManager::isTemporaryName(name.c_str()))
            continue;
        names.push_back(std::move(name));
    }
    // Sorted, so that every run sees the same order.
    std::sort(names.begin(), names.end());
    files.assign(names.begin(), names.end());
    return true;
}

} // namespace qor
