#pragma once

#include "ManagerInstance.h"

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

namespace qor {

// Files under the user's own data folder, so that profiles, saved games and
// debug snapshots live outside the install folder. A caller names a
// sub-folder ("Varnhold/<title>/save"; '\' is taken as '/') and a bare file
// name; the folder is $XDG_DATA_HOME (or ~/.local/share) joined with the
// sub-folder. Saving, deleting and testing create missing folders; loading
// and listing do not. Names that could leave the folder are refused with a
// logged error. Paths are built per call, so the main thread and the save
// writer may call at the same time; file access runs under lock 6666.
class DataRepositoryManager {
public:
    // Null once destroyInstance ran.
    static DataRepositoryManager* instance();
    static void destroyInstance();

    DataRepositoryManager(const DataRepositoryManager&) = delete;
    DataRepositoryManager& operator=(const DataRepositoryManager&) = delete;

    // The file's bytes with a terminating zero (counted in *size as the file
    // manager counts it), freed through FreeBuffer; null when the folder or
    // the file is missing or a name is refused.
    char* LoadFile(const char* subFolder, const char* fileName, std::uint32_t* size);
    void FreeBuffer(void* buffer);
    // Replaces the file only once the new bytes are on disk (temporary file in
    // the same folder, flushed, renamed over the old one). True also when it
    // is saved but not yet durable (FileManager::SaveResult::NotDurable).
    bool SaveFile(const char* subFolder, const char* fileName, const void* data, std::uint32_t size);
    bool DeleteFile(const char* subFolder, const char* fileName);
    bool FileExists(const char* subFolder, const char* fileName);
    // Renames a file of the sub-folder to another name in the same folder in
    // one step; never replaces a file (false when `to` exists).
    bool RenameFile(const char* subFolder, const char* from, const char* to);
    // Clears the list and fills it with the bare names of the files (not the
    // folders, nor saves still being written) in the sub-folder, sorted. False, list unchanged, when
    // the sub-folder is missing or a name is refused. With `unreadable`,
    // a sub-folder that exists but can't be listed also says why there
    // (its path and the system's reason); it stays empty otherwise.
    bool ListFiles(const char* subFolder, std::list<std::string>& files, std::string* unreadable = nullptr);

    // A single path component: not empty, not "." or "..", no '/' or '\',
    // no NUL or other control character.
    static bool isSafeFileName(std::string_view name);
    // One or more safe components joined by '/' or '\'; not absolute.
    static bool isSafeSubFolder(std::string_view subFolder);
    // $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
    static bool userDataRoot(std::string* root);
    // The absolute path of a per-user sub-folder, created when missing (as a
    // save would); false when there is no per-user root or it can't be made.
    static bool userFolderPath(const char* subFolder, std::string* path);
    // "Varnhold/<title>/save" and "Varnhold/<title>/debug"; false (logged)
    // when the title is not a safe single component.
    static bool formUserFolders(const char* title, std::string* saveFolder, std::string* debugFolder);

    // How taking a per-user folder for this process went.
    struct FolderLock {
        int descriptor = -1;      // held while it stays open (close-on-exec)
        bool heldElsewhere = false; // another process holds the folder
        std::string path;         // the lock file's
        std::string reason;       // why it was not taken, otherwise
    };
    // An exclusive lock on a per-user sub-folder (created when missing): an
    // flock on the file `lockName` there, created empty when missing and
    // never written, without waiting. The kernel lets go of it when the
    // process ends in any way; closing the descriptor lets go earlier.
    static FolderLock lockUserFolder(const char* subFolder, const char* lockName);

private:
    friend class ManagerInstance<DataRepositoryManager>;
    DataRepositoryManager() = default;
    ~DataRepositoryManager() = default;
};

} // namespace qor
