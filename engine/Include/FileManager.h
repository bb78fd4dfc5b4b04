#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The one place that touches plain files: whole-file and block reads, saves,
// deletion, existence and size. Relative paths start at the install folder;
// per-user files come with absolute paths. Every operation runs under lock
// 6666 and logs under the "FileManager" component.
//
// Data paths: '\' is taken as '/', and a path that is not found as written is
// matched without regard to case, folder by folder (the data was made on a
// case-insensitive file system). Only regular files count: a folder is never
// "a file that can be opened".
//
// Sizes are unsigned 32-bit: a file of 4 GiB or more is refused with a logged
// error, as is a read that returns fewer bytes than the file holds.
class FileManager {
public:
    // How a path is looked up: data paths fall back to a case-insensitive
    // match; per-user paths are taken exactly as written.
    enum class PathMatch { Data, Exact };

    // A saved file's name leaves room for its temporary's suffix within the
    // file system's 255-byte name limit.
    static constexpr std::size_t MAX_FILE_NAME_LENGTH = 241;

    // The calls a save or a deletion makes to the system, replaceable so
    // that tests can inject faults (short writes, failing flushes or
    // deletions) or act just before the rename. Null restores the real ones;
    // a null member stands for the real call.
    struct SystemCalls {
        long (*write)(int fd, const void* data, std::size_t size);
        int (*fsync)(int fd);
        int (*rename)(const char* from, const char* to) = nullptr;
        int (*unlink)(const char* path) = nullptr;
        // The locks on temporaries and on a folder's lock file: a file
        // system that keeps none answers ENOLCK, EOPNOTSUPP or ENOSYS.
        int (*flock)(int fd, int operation) = nullptr;
        // Creates a save's temporary: a read-only folder answers EROFS.
        int (*create)(const char* path, int flags, unsigned mode) = nullptr;
    };
    static void setSystemCalls(const SystemCalls* calls);

    // How taking an exclusive lock on an open file went. Unsupported: the
    // file system keeps no locks (ENOLCK, EOPNOTSUPP, ENOSYS), which is no
    // sign of anybody else; Held: another open file holds it. errno says why
    // for all but Taken.
    enum class FileLock { Taken, Held, Unsupported, Failed };
    // flock(LOCK_EX | LOCK_NB), through the system calls above.
    static FileLock lockExclusive(int fd);
    // Where locks are Unsupported, a temporary is stale once it was last
    // written this long ago: a save takes seconds, and the margin covers
    // the clocks of other machines on a network file system.
    static constexpr long STALE_TEMPORARY_SECONDS = 3600;

    // What a save achieved. NotDurable: the file holds the new bytes, but the
    // folder could not be opened or flushed after the rename, so a power loss
    // may still bring the old file back. It is saved all the same: tests for
    // success (`if (save(...))`) take it as saved.
    class SaveResult {
    public:
        enum Status { Failed, Saved, NotDurable };
        constexpr SaveResult(Status status) : mStatus(status) {}
        explicit operator bool() const { return mStatus != Failed; }
        Status status() const { return mStatus; }

    private:
        Status mStatus;
    };

    // Created on first use (creates lock 6666). Null once destroyInstance ran.
    static FileManager* instance();
    static void destroyInstance(); // deletes lock 6666

    // A new buffer with the whole file, freed through freeBuffer. Text files
    // (see isTextFile) and loads with loadAsText get one zero byte after the
    // content, counted in outSize. Null and outSize 0 when the file cannot
    // be read.
    char* load(const char* path, std::uint32_t* outSize, bool loadAsText = false,
               PathMatch match = PathMatch::Data);
    // Reads up to blockSize bytes from startOffset into the caller's buffer;
    // outBytesRead is what was read (less at the end, 0 at or past the end).
    // False when the file cannot be read.
    bool loadBlock(const char* path, void* buffer, std::uint32_t startOffset,
                   std::uint32_t blockSize, std::uint32_t* outBytesRead);
    // Writes exactly size bytes. The old file is replaced only once the new
    // bytes are on disk: they go to a temporary file in the same folder
    // (".<name>.<random>.tmp", created exclusively and locked until it has
    // been renamed; unlocked where the file system keeps no locks), which is
    // flushed and then renamed over the old one, and the folder is flushed.
    // No failure leaves the temporary behind. A path that is a symbolic link is written
    // through: the file it leads to is replaced (beside that file) and the
    // link stays. Temporaries left by killed saves of the same target are
    // removed first. Failed (logged at error level with the
    // reason) when the name is too long, the folder is missing, links loop
    // or any step up to the rename fails; the old file is then untouched. NotDurable (logged
    // as a warning) when only the folder's flush failed. Lock 6666 is not held
    // while the bytes go to disk, so loads on other threads do not wait for it.
    SaveResult save(const void* buffer, const char* path, std::uint32_t size,
                    PathMatch match = PathMatch::Data);
    bool deleteFile(const char* path, PathMatch match = PathMatch::Data);
    // Renames a regular file within its folder (absolute paths, exact names)
    // and flushes the folder. Never replaces a file: false (logged) when `to`
    // exists, `from` is missing or not a regular file, or the rename fails.
    bool renameFile(const char* from, const char* to);
    // True when the file can be opened for reading.
    bool exists(const char* path, PathMatch match = PathMatch::Data);
    // The size load would report (one more for a text file); 0 when the file
    // cannot be read.
    std::uint32_t getFileSize(const char* path);
    void freeBuffer(void* buffer);

    // ".xml", ".xaml", ".txt", ".cfg", ".rc", ".ini", ".fnt" in any case.
    static bool isTextFile(const char* extension);
    // The part of the path from its last '.' on, or "" when there is none.
    static const char* findExtension(const char* path);
    // The text of a buffer loaded as text: its bytes, without the zero byte
    // after them that the size counts.
    static std::string_view textOf(const char* buffer, std::uint32_t size)
    {
        return {buffer, size > 0 ? size - 1 : 0};
    }
    // The path as it is found on disk: '\' taken as '/', then a
    // case-insensitive match where the path as written does not exist.
    // Returns the path with only the separators changed when nothing matches.
    static std::string resolvePath(const char* path);

    // Whether a bare file name has the form of a save's temporary.
    static bool isTemporaryName(const char* name);
    // Removes the temporaries in the folder that no running save holds: all
    // of them, or only those of the file `name` when it is given. A running
    // save holds its temporary's lock; on a file system without locks, a
    // temporary not written for STALE_TEMPORARY_SECONDS counts as stale.
    // Returns how many were removed.
    static int removeStaleTemporaries(const std::string& folder, const char* name = nullptr);
    // Creates each missing folder of an absolute path (mode 0700) and flushes
    // each new folder into its parent. False (logged) on failure.
    static bool createFolders(const std::string& path);

private:
    FileManager();
    ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;
};
