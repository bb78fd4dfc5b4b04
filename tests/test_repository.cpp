/*
 * Drives the per-user file store against a temporary folder: saving, loading, listing, renaming
 * and deleting, the names it refuses, the root folder it picks and its use from several threads.
 * The fixture unsets XDG_DATA_HOME and HOME, so there is no per-user root until a test calls
 * pointAtTemp or sets a variable itself. The tests compare a call's result with the files on disk,
 * read without the repository, and with the lines it logged. Taking the log lines also removes
 * them, so the places where they are taken decide which call a line can be blamed on.
 */
#include "DataRepositoryManager.h"
#include "FileManager.h"
#include "InstallFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using qor::DataRepositoryManager;

namespace {

// Reads past the repository, so a save is checked against the disk itself. A missing file gives an
// empty string, the same as an empty file.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file and folder below a folder.
std::set<std::string> tree(const fs::path& root)
{
    // Paths are relative to the root and sorted by the set, so two snapshots compare equal
    // whatever order the disk lists them in. A root that does not exist throws.
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        paths.insert(fs::relative(entry.path(), root).string());
    return paths;
}

class RepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataHome = temp.path() / "share";
        // Only the root is made. The folders below it are left out so that tests can see which
        // calls create them.
        fs::create_directories(dataHome);
        // Drops what earlier tests logged, so that a test finds only its own lines.
        takeLogLines();
    }

    TempFolder temp;
    fs::path dataHome;
    ScopedEnv xdg{"XDG_DATA_HOME", nullptr};
    ScopedEnv home{"HOME", nullptr};
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    const char* saveFolder = "Varnhold/Fixture Quest/save";

    // Call it before the first use of the repository in a test. UserFolderRoot leaves it out
    // because it sets the variables row by row.
    void pointAtTemp() { ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1); }
};

TEST_F(RepositoryTest, SaveIntoAMissingFolderThenListLoadAndDelete)
{
    pointAtTemp();
    const fs::path folder = dataHome / "Varnhold" / "Fixture Quest" / "save";
    ASSERT_FALSE(fs::exists(dataHome / "Varnhold"));

    const std::string bytes = "<profile id=\"0\"/>";
    ASSERT_TRUE(repository->SaveFile(saveFolder, "light_profile_0.xml", bytes.data(),
                                     static_cast<std::uint32_t>(bytes.size())));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(readFile(folder / "light_profile_0.xml"), bytes);

    // The old entry shows that a successful listing replaces the caller's list instead of adding
    // to it.
    std::list<std::string> files{"stale"};
    ASSERT_TRUE(repository->ListFiles(saveFolder, files));
    EXPECT_EQ(files, (std::list<std::string>{"light_profile_0.xml"}));

    std::uint32_t size = 0;
    char* loaded = repository->LoadFile(saveFolder, "light_profile_0.xml", &size);
    ASSERT_NE(loaded, nullptr);
    // The size counts the zero byte put after the contents: 17 bytes saved, 18 reported. The
    // comparison below relies on that zero to end the string.
    EXPECT_EQ(size, bytes.size() + 1);
    EXPECT_EQ(std::string(loaded), bytes);
    // A loaded buffer belongs to the caller until it is handed back here.
    repository->FreeBuffer(loaded);

    const std::vector<std::string> lines = takeLogLines();
    EXPECT_TRUE(anyLineContains(lines, "INFO - QOR_Logger.DataRepositoryManager - Saving file"));
    // The file manager's lines nest under the repository's component.
    EXPECT_TRUE(anyLineContains(lines, "QOR_Logger.DataRepositoryManager.FileManager - Loading file"));

    EXPECT_TRUE(repository->DeleteFile(saveFolder, "light_profile_0.xml"));
    EXPECT_FALSE(fs::exists(folder / "light_profile_0.xml"));
    // The second delete finds no file and reports failure. The folder itself stays, so the listing
    // after it succeeds and comes back empty.
    EXPECT_FALSE(repository->DeleteFile(saveFolder, "light_profile_0.xml"));
    ASSERT_TRUE(repository->ListFiles(saveFolder, files));
    EXPECT_TRUE(files.empty());
}

TEST_F(RepositoryTest, LoadingAndListingNeverCreateFoldersTestingDoes)
{
    pointAtTemp();
    // A value no load would give here, so the check below shows that a failed load leaves the
    // caller's size as it was.
    std::uint32_t size = 99;
    EXPECT_EQ(repository->LoadFile(saveFolder, "light_profile_0.xml", &size), nullptr);
    EXPECT_EQ(size, 99u);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "ERROR - QOR_Logger.DataRepositoryManager - LoadFile: no per-user "
                                                "folder. reason: No such file or directory, path: " +
                                                    (dataHome / saveFolder).string() + "\n"));
    // A failed listing keeps the caller's entries, while a successful one replaces them.
    std::list<std::string> files{"kept"};
    EXPECT_FALSE(repository->ListFiles(saveFolder, files));
    EXPECT_EQ(files, std::list<std::string>{"kept"});
    EXPECT_TRUE(tree(dataHome).empty());

    // The answer is no, yet the call makes the whole folder path. The load after it therefore
    // fails for another reason than the first one: the folder is there and the file is not, which
    // gives a different log line.
    EXPECT_FALSE(repository->FileExists(saveFolder, "light_profile_0.xml"));
    EXPECT_TRUE(fs::is_directory(dataHome / saveFolder));
    EXPECT_EQ(repository->LoadFile(saveFolder, "light_profile_0.xml", &size), nullptr);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Error occurred while checking the file."));
}

TEST_F(RepositoryTest, ListingSkipsFoldersAndSavesInProgress)
{
    pointAtTemp();
    const fs::path folder = dataHome / "Varnhold" / "T" / "debug";
    fs::create_directories(folder / "nested");
    // The files are created out of order, while the listing expected below is in byte order, with
    // '.' ahead of the letters. A leading dot alone does not hide a file; only the name shaped
    // like a save's temporary is left out.
    for (const char* name : {"b.xml", "a.xml", "c", ".hidden", ".b.xml.123.0.tmp"})
        std::ofstream(folder / name) << "x";
    std::list<std::string> files;
    ASSERT_TRUE(repository->ListFiles("Varnhold\\T\\debug", files)); // '\' works as a separator
    EXPECT_EQ(files, (std::list<std::string>{".hidden", "a.xml", "b.xml", "c"}));
}

TEST_F(RepositoryTest, ANonTextFileComesBackZeroTerminatedAndSavesReplaceWhole)
{
    pointAtTemp();
    const std::string first(300, 'a');
    const std::string second = "short";
    ASSERT_TRUE(repository->SaveFile(saveFolder, "snapshot.dat", first.data(), 300));
    // Writing five bytes over the first 300 in place would leave 295 of the old ones behind. A
    // reported size of 6, five and the zero byte, shows that the old contents are gone.
    ASSERT_TRUE(repository->SaveFile(saveFolder, "snapshot.dat", second.data(), 5));
    std::uint32_t size = 0;
    char* loaded = repository->LoadFile(saveFolder, "snapshot.dat", &size);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(size, 6u);
    // Built with the explicit size so that the terminator takes part in the comparison; built from
    // the pointer alone, the string would stop before it.
    EXPECT_EQ(std::string(loaded, size), std::string("short") + '\0');
    repository->FreeBuffer(loaded);
    // Only the file itself is left in the folder: no temporary files.
    EXPECT_EQ(tree(dataHome / saveFolder), std::set<std::string>{"snapshot.dat"});
}

TEST_F(RepositoryTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    pointAtTemp();
    // Taken from the folder above dataHome, so that a name climbing out with ".." would show up as
    // well.
    const std::set<std::string> before = tree(temp.path());
    // The length 3 keeps the zero byte inside the string. The name is tried only on isSafeFileName
    // below, because the calls that take a C string would see just "a".
    const std::string nul("a\0b", 3);
    const char* badNames[] = {"..", ".", "", "../escape.xml", "a/b.xml", "a\\b.xml", "/tmp/escape.xml",
                              "..\\escape.xml", "line\nbreak.xml", "tab\t.xml", "bell\a", "del\x7F"};
    for (const char* name : badNames) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(repository->SaveFile(saveFolder, name, "x", 1));
        EXPECT_TRUE(anyLineContains(takeLogLines(), "SaveFile: unsafe file name refused"));
        std::uint32_t size = 0;
        EXPECT_EQ(repository->LoadFile(saveFolder, name, &size), nullptr);
        EXPECT_FALSE(repository->DeleteFile(saveFolder, name));
        EXPECT_FALSE(repository->FileExists(saveFolder, name));
        // One check for three calls: it shows that at least one of load, delete and exists logged
        // the refusal, while their results above are checked one by one.
        EXPECT_TRUE(anyLineContains(takeLogLines(), "unsafe file name refused"));
    }
    // Unlike a file name, a sub-folder may contain separators, so each part between them has to
    // hold up: no empty part, no "." or "..", no control character and no leading or trailing
    // separator.
    const char* badFolders[] = {"../escape", "Varnhold/../..", "/tmp", "Varnhold//save", "Varnhold\\..\\x",
                                "", "Varnhold/", "ok/\x01", "Varnhold/./save"};
    for (const char* folder : badFolders) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(repository->SaveFile(folder, "file.xml", "x", 1));
        EXPECT_TRUE(anyLineContains(takeLogLines(), "SaveFile: unsafe sub-folder refused"));
        std::list<std::string> files;
        EXPECT_FALSE(repository->ListFiles(folder, files));
        EXPECT_FALSE(repository->FileExists(folder, "file.xml"));
    }
    // Nothing was written or created anywhere.
    EXPECT_EQ(tree(temp.path()), before);

    // A logged name never breaks the line it is logged on.
    repository->SaveFile(saveFolder, "evil\nERROR - forged", "x", 1);
    // The first newline in a line must also be its last character. A name logged raw would put one
    // after "evil" and start what looks like a second entry.
    for (const std::string& line : takeLogLines())
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;

    EXPECT_FALSE(DataRepositoryManager::isSafeFileName(nul));
    EXPECT_TRUE(DataRepositoryManager::isSafeFileName("heavy_profile_0_XQBackup.xml"));
    // Two dots are refused only as a whole name; inside a longer one they cannot climb to the
    // parent folder.
    EXPECT_TRUE(DataRepositoryManager::isSafeFileName("a..b"));
    EXPECT_TRUE(DataRepositoryManager::isSafeSubFolder("Varnhold\\Fixture Quest\\save"));
}

// A file set aside is renamed in one step within its folder; a rename never
// replaces a file nor leaves the folder.
TEST_F(RepositoryTest, RenameKeepsBothFilesAndTheFolder)
{
    pointAtTemp();
    const fs::path folder = dataHome / saveFolder;
    EXPECT_FALSE(repository->RenameFile(saveFolder, "light_profile_1.xml", "aside.xml")); // no folder yet
    ASSERT_TRUE(repository->SaveFile(saveFolder, "light_profile_1.xml", "one", 3));
    ASSERT_TRUE(repository->SaveFile(saveFolder, "light_profile_2.xml", "two", 3));
    // Clears the lines of the two saves, so that the next check sees the rename's own.
    takeLogLines();
    ASSERT_TRUE(repository->RenameFile(saveFolder, "light_profile_1.xml", "corrupt_5_light_profile_1.xml"));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "INFO - QOR_Logger.DataRepositoryManager - Renaming file"));
    EXPECT_EQ(tree(folder), (std::set<std::string>{"corrupt_5_light_profile_1.xml", "light_profile_2.xml"}));
    EXPECT_EQ(readFile(folder / "corrupt_5_light_profile_1.xml"), "one");

    // An existing target is never replaced.
    EXPECT_FALSE(repository->RenameFile(saveFolder, "light_profile_2.xml", "corrupt_5_light_profile_1.xml"));
    // The reason ends in the system's text for EEXIST, so the refusal comes from the rename
    // itself.
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Error renaming the file. reason: the rename failed, File exists"));
    EXPECT_EQ(readFile(folder / "corrupt_5_light_profile_1.xml"), "one");
    EXPECT_EQ(readFile(folder / "light_profile_2.xml"), "two");
    // Nor is a missing file or a folder renamed.
    EXPECT_FALSE(repository->RenameFile(saveFolder, "light_profile_3.xml", "x.xml"));
    fs::create_directories(folder / "sub");
    EXPECT_FALSE(repository->RenameFile(saveFolder, "sub", "x"));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "reason: not a regular file"));

    const std::set<std::string> before = tree(temp.path());
    // Each name is tried as the target and as the source. The last one is harmless as a path and
    // is refused because it has the shape of a save's temporary, which would be hidden from
    // listings and cleared away.
    for (const char* bad :
         {"../escape.xml", "a/b.xml", "..", "", "line\nbreak.xml", ".light_profile_2.xml.Ab3dEf9h.tmp"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(repository->RenameFile(saveFolder, "light_profile_2.xml", bad));
        EXPECT_FALSE(repository->RenameFile(saveFolder, bad, "y.xml"));
        EXPECT_TRUE(anyLineContains(takeLogLines(), "RenameFile: "));
    }
    EXPECT_FALSE(repository->RenameFile("../escape", "light_profile_2.xml", "y.xml"));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "RenameFile: unsafe sub-folder refused"));
    EXPECT_EQ(tree(temp.path()), before);
}

// Per-user names are exact: only reading the install folder's data falls
// back to another case.
TEST_F(RepositoryTest, PerUserNamesAreMatchedExactly)
{
    pointAtTemp();
    ASSERT_TRUE(repository->SaveFile(saveFolder, "Anna.xml", "first", 5));
    // This needs a file system that tells upper from lower case: on one that does not, the second
    // save would replace the first and the checks below would fail.
    ASSERT_TRUE(repository->SaveFile(saveFolder, "anna.xml", "second", 6));
    EXPECT_EQ(readFile(dataHome / saveFolder / "Anna.xml"), "first");
    EXPECT_EQ(readFile(dataHome / saveFolder / "anna.xml"), "second");
    std::uint32_t size = 0;
    EXPECT_EQ(repository->LoadFile(saveFolder, "ANNA.XML", &size), nullptr);
    EXPECT_FALSE(repository->FileExists(saveFolder, "ANNA.XML"));
    EXPECT_FALSE(repository->DeleteFile(saveFolder, "ANNA.XML"));
    std::list<std::string> files;
    ASSERT_TRUE(repository->ListFiles(saveFolder, files));
    // Byte order again: 'A' comes before 'a'.
    EXPECT_EQ(files, (std::list<std::string>{"Anna.xml", "anna.xml"}));
}

// What killed saves leave behind goes on the folder's first use, and names of
// temporaries or too long for one are refused with a reason.
TEST_F(RepositoryTest, TemporariesAreNeverTakenForSavedFiles)
{
    pointAtTemp();
    const fs::path folder = dataHome / saveFolder;
    fs::create_directories(folder);
    // Temporaries come in two shapes, one with a process id and a counter, one with eight mixed
    // characters. Adding 1 to the id makes this one look like another process's, not a save that
    // this process is still writing.
    const std::string stale = ".profile.xml." + std::to_string(::getpid() + 1) + ".0.tmp";
    std::ofstream(folder / stale) << "half";
    std::ofstream(folder / ".other.xml.Ab3dEf9h.tmp") << "half";
    std::uint32_t size = 0;
    EXPECT_EQ(repository->LoadFile(saveFolder, stale.c_str(), &size), nullptr);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "LoadFile: file name refused. reason: the name of a save's temporary"));
    EXPECT_FALSE(repository->FileExists(saveFolder, ".other.xml.Ab3dEf9h.tmp"));
    EXPECT_FALSE(repository->SaveFile(saveFolder, ".other.xml.Ab3dEf9h.tmp", "x", 1));
    // The first call that reaches the folder clears it.
    EXPECT_FALSE(repository->FileExists(saveFolder, "profile.xml"));
    // Both leftovers are gone, and asking for profile.xml did not create it.
    EXPECT_EQ(tree(folder), std::set<std::string>{});

    // Tests the limit from both sides: a name of exactly the maximum length is saved, one byte
    // more is refused and leaves no file.
    const std::string longest(FileManager::MAX_FILE_NAME_LENGTH, 'n');
    EXPECT_TRUE(repository->SaveFile(saveFolder, longest.c_str(), "x", 1));
    EXPECT_FALSE(repository->SaveFile(saveFolder, (longest + "n").c_str(), "x", 1));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "SaveFile: file name refused. reason: longer than " +
                                                    std::to_string(FileManager::MAX_FILE_NAME_LENGTH) + " bytes"));
    EXPECT_EQ(tree(folder), std::set<std::string>{longest});
}

// Each folder made for a per-user file is flushed into its parent, so that
// the file saved into it survives a power loss; a failure is reported.
TEST_F(RepositoryTest, NewFoldersAreFlushedIntoTheirParents)
{
    pointAtTemp();
    // The functions in the table below capture nothing, so what they share with the test has to be
    // static. It is cleared before use because it outlives a run of the test.
    static std::vector<std::string> flushed;
    static bool failFolders = false;
    flushed.clear();
    const FileManager::SystemCalls calls{
        [](int fd, const void* data, std::size_t size) { return static_cast<long>(::write(fd, data, size)); },
        [](int fd) {
            struct stat st;
            // Only folders are noted and made to fail; the flush of the saved file itself goes
            // straight on to fsync.
            if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
                // A flush gets just a descriptor. On Linux, the link under /proc/self/fd gives the
                // path it was opened on.
                flushed.push_back(fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string());
                if (failFolders) {
                    errno = EIO;
                    return -1;
                }
            }
            return ::fsync(fd);
        }};
    FileManager::setSystemCalls(&calls);
    EXPECT_TRUE(repository->SaveFile("Varnhold/T/save", "p.xml", "x", 1));
    // The links read above hold resolved paths, so the expected ones must be resolved too, or a
    // symbolic link on the way to the temporary folder would make them differ.
    const fs::path root = fs::canonical(dataHome);
    // The root is flushed for the new Varnhold, Varnhold for T and T for save. The last entry is
    // save itself, flushed once the file has been renamed into it.
    EXPECT_EQ(flushed, (std::vector<std::string>{root.string(), (root / "Varnhold").string(),
                                                 (root / "Varnhold/T").string(), (root / "Varnhold/T/save").string()}));
    failFolders = true;
    // The debug folder is new, so its parent T must be flushed first. That fails, and the save is
    // given up and reported as failed.
    EXPECT_FALSE(repository->SaveFile("Varnhold/T/debug", "p.xml", "x", 1));
    // In a folder that exists, only the flush after the rename fails: the
    // file is saved, not yet durable, and the caller is told it is saved.
    EXPECT_TRUE(repository->SaveFile("Varnhold/T/save", "p.xml", "y", 1));
    EXPECT_EQ(readFile(root / "Varnhold/T/save/p.xml"), "y");
    // The table is a local of this test, so it has to be taken out before the test returns. Keep
    // the checks above as EXPECT: a failing ASSERT would return early and leave the pointer
    // installed.
    FileManager::setSystemCalls(nullptr);
    failFolders = false;
    EXPECT_TRUE(anyLineContains(takeLogLines(), "ERROR - QOR_Logger.DataRepositoryManager.FileManager - Error flushing "
                                                "the folder. reason: Input/output error, path: " +
                                                    (root / "Varnhold/T").string() + "\n"));
}

TEST_F(RepositoryTest, UserFolderRoot)
{
    struct Case {
        const char* xdg;  // null: unset
        bool homeSet;
        std::string expected; // empty: no root
    };
    const std::string homePath = (temp.path() / "home").string();
    const Case cases[] = {
        {"/data/home/", true, "/data/home"},
        {"relative/path", true, homePath + "/.local/share"}, // a relative value is ignored
        {"", true, homePath + "/.local/share"},
        {nullptr, true, homePath + "/.local/share"},
        {nullptr, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // The guards live for one row, so each row starts from its own pair of variables.
        ScopedEnv xdgCase("XDG_DATA_HOME", c.xdg);
        ScopedEnv homeCase("HOME", c.homeSet ? homePath.c_str() : nullptr);
        // Preset so that a call which succeeds without writing the root fails the comparison.
        std::string root = "none";
        EXPECT_EQ(DataRepositoryManager::userDataRoot(&root), !c.expected.empty());
        if (!c.expected.empty()) {
            EXPECT_EQ(root, c.expected);
        }
    }
    // Without XDG_DATA_HOME the save goes below ~/.local/share.
    ScopedEnv homeCase("HOME", homePath.c_str());
    // Nothing has made the home folder yet, so the save creates it along with .local/share and the
    // folders below.
    ASSERT_TRUE(repository->SaveFile(saveFolder, "p.xml", "x", 1));
    EXPECT_EQ(readFile(fs::path(homePath) / ".local/share" / saveFolder / "p.xml"), "x");
}

// The save writer and the main thread use the repository at once: each must
// get its own paths and its own bytes back.
TEST_F(RepositoryTest, TwoThreadsSaveAndLoadAtOnce)
{
    pointAtTemp();
    // The workers only count, and the main thread checks the total once after the joins.
    std::atomic<int> failures{0};
    auto worker = [&](int id) {
        const std::string name = "medium_profile_" + std::to_string(id) + ".xml";
        // Threads 0 and 2 share the debug folder, 1 and 3 the save folder. Each writes its own
        // file name, so whatever it loads must be what it saved last.
        const char* folder = id % 2 ? "Varnhold/T/save" : "Varnhold/T/debug";
        for (int i = 0; i < 40; ++i) {
            // Thread and round are part of the contents, so bytes from another thread or an
            // earlier round are noticed.
            const std::string bytes = "<journal thread=\"" + std::to_string(id) + "\" n=\"" + std::to_string(i) + "\"/>";
            if (!repository->SaveFile(folder, name.c_str(), bytes.data(), static_cast<std::uint32_t>(bytes.size())))
                ++failures;
            std::uint32_t size = 0;
            char* loaded = repository->LoadFile(folder, name.c_str(), &size);
            if (loaded == nullptr || bytes != loaded)
                ++failures;
            repository->FreeBuffer(loaded);
            std::list<std::string> files;
            // The worker's own file was saved just before and nobody deletes it, so an empty list
            // counts as a failure.
            if (!repository->ListFiles(folder, files) || files.empty())
                ++failures;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(worker, t);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Only the odd ids save here. The exact set also shows that no temporary is left after 80
    // saves into this folder.
    EXPECT_EQ(tree(dataHome / "Varnhold/T/save"),
              (std::set<std::string>{"medium_profile_1.xml", "medium_profile_3.xml"}));
}

} // namespace
