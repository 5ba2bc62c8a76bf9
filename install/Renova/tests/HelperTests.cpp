// The update manager's file and process helpers and its path rules.
#include "UpdateHelpers.h"
#include "UpdateSteps.h"

#include "CoreTestHooks.h"
#include "TestSupport.h"
#include "core/Codec.h"
#include "core/Files.h"
#include "core/Process.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

// POSIX leaves the declaration of this variable to the program. The console test below copies it
// to build its child's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Each test gets its own device root, in which a device path such as "\NAND\x" is the host file
// "NAND/x" below the root. Disk space overrides are not part of that root, so the destructor
// clears them and no later test sees a made-up volume size.
class HelperTest : public ::testing::Test {
protected:
    ~HelperTest() override { plat::ClearDiskSpaceOverrides(); }
    testsupport::TempDeviceRoot root;
};

TEST_F(HelperTest, KillProcessByPathEndsTheProcessOfThatFileNameWhateverItsCase) {
    fs::create_directories(root.HostPath("Nand Flash"));
    // The process is found by its file name, so a plain sleep under the console's name will do.
    // Its 30 seconds also bound how long it lingers if the kill fails.
    fs::copy_file("/bin/sleep", root.HostPath("Nand Flash/RQ773.exe"));
    // CreateProcessW takes a writable command line, so the arguments sit in a string of their own
    // and not in a literal.
    std::wstring arguments = L"30";
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(L"\\Nand Flash\\RQ773.exe", arguments.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, &info));
    EXPECT_TRUE(KillProcessByPath(L"\\nand flash\\tunara.exe"));  // nothing of that name runs
    // A wait of 0 ms only asks for the state: the timeout shows that the call above, though it
    // returned true, left the sleep running.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), (DWORD)WAIT_TIMEOUT);
    EXPECT_TRUE(KillProcessByPath(L"\\NAND FLASH\\RQ773.EXE"));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 5000), (DWORD)WAIT_OBJECT_0);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

// The console is asked to end through its window first (it brings the
// machine to rest and saves a running workout), and ends by itself: a
// program of its name that shows "KVT_GUI_CONSOLE" and ends on WM_CLOSE.
TEST_F(HelperTest, KillProcessByPathAsksTheConsoleToEndFirst) {
    fs::create_directories(root.HostPath("Nand Flash"));
    fs::copy_file(std::string(RENOVA_BIN_FOLDER) + "/velmora-window-helper", root.HostPath("Nand Flash/RQ773.exe"));
    // Two pipes: `in` becomes the child's standard input and `out` its standard output. Element 0
    // is the reading end and element 1 the writing end.
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // argv needs mutable pointers, so each argument is a named string that outlives the spawn.
    std::string program = root.HostPath("Nand Flash/RQ773.exe"), deviceRoot = root.Path();
    std::string className = "CONSOLE_STAND_IN", title = "KVT_GUI_CONSOLE";
    char* argv[] = {program.data(), deviceRoot.data(), className.data(), title.data(), nullptr};
    // A program of the device: it lists itself among the device's processes.
    std::string inDevice = "VELMORA_DEVICE_ROOT=" + deviceRoot;
    // The child's own device root goes in first, and the loop drops an inherited entry of the same
    // name, so the child finds one definition. The vector only borrows its pointers, from
    // `inDevice` and from `environ`.
    std::vector<char*> environment{inDevice.data()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("VELMORA_DEVICE_ROOT=", 0) != 0) environment.push_back(*e);
    // posix_spawn finds the end of the environment by this null pointer.
    environment.push_back(nullptr);
    pid_t console = -1;
    ASSERT_EQ(posix_spawn(&console, program.c_str(), &actions, nullptr, argv, environment.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its copies of the child's ends. If it kept out[1], a child that died
    // early would never give end of file, and the reads below would hang.
    close(in[0]);
    close(out[1]);
    // Reads byte by byte, so nothing after the newline is taken from the next call. End of file
    // ends the line too: a child that died yields "", and the comparison fails instead of
    // blocking.
    const auto line = [&] {
        std::string text;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') text += c;
        return text;
    };
    // The kill waits for this line, so the request to close cannot come before the helper reports
    // that it is up.
    ASSERT_EQ(line(), "ready");

    EXPECT_TRUE(KillProcessByPath(L"\\NAND FLASH\\RQ773.EXE"));
    EXPECT_EQ(line(), "closed");
    int status = 0;
    ASSERT_EQ(waitpid(console, &status, 0), console);
    // WIFEXITED holds for a process that returned or called exit, not for one ended by a signal,
    // so a forced kill fails here even if "closed" was printed before it.
    EXPECT_TRUE(WIFEXITED(status)) << "ended from outside";
    // The child's input is held open until this point, so an end of file there cannot be what made
    // it end.
    close(in[1]);
    close(out[0]);
}

// The result is true only if the whole tree was copied, but one failure does not stop the walk. A
// missing source is a failure, while an empty one is a success with nothing to do.
TEST_F(HelperTest, CopyFolderTreeCopiesEverythingItCanAndReportsWhatItCouldNot) {
    root.WriteHostFile("NAND/src/a.txt", "a");
    root.WriteHostFile("NAND/src/sub/b.txt", "b");
    root.WriteHostFile("NAND/src/c.txt", "c");
    root.WriteHostFile("NAND/dst/c.txt", "old");
    SetFileAttributesW(L"\\NAND\\dst\\c.txt", FILE_ATTRIBUTE_READONLY);  // overwritten all the same
    EXPECT_TRUE(CopyFolderTree(L"\\NAND\\src", L"\\NAND\\dst"));
    EXPECT_EQ(root.ReadHostFile("NAND/dst/sub/b.txt"), "b");
    EXPECT_EQ(root.ReadHostFile("NAND/dst/c.txt"), "c");

    // "a.txt" cannot be written over a folder, which gives the false below. "c.txt" must arrive
    // all the same.
    fs::create_directories(root.HostPath("NAND/dst2/a.txt"));  // a folder where a file must go
    EXPECT_FALSE(CopyFolderTree(L"\\NAND\\src", L"\\NAND\\dst2"));
    EXPECT_EQ(root.ReadHostFile("NAND/dst2/c.txt"), "c");  // the rest is copied
    EXPECT_FALSE(CopyFolderTree(L"\\NAND\\missing", L"\\NAND\\dst"));
    fs::create_directories(root.HostPath("NAND/empty"));
    EXPECT_TRUE(CopyFolderTree(L"\\NAND\\empty", L"\\NAND\\dst"));
}

// A database copied while another connection is in the middle of a write
// holds what was committed, and the journal stays behind.
TEST_F(HelperTest, CopyFolderTreeCopiesADatabaseUnderAReadLock) {
    fs::create_directories(root.HostPath("Nand Flash/data"));
    fs::create_directories(root.HostPath("NAND/copy"));
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(root.HostPath("Nand Flash/data/users.db").c_str(), &writer), SQLITE_OK);
    // Without a BEGIN, each statement commits by itself, so row 1 is in the database before the
    // copy starts.
    ASSERT_EQ(sqlite3_exec(writer, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once but still lets others read. Row 2 stays
    // uncommitted while the folder is copied.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO t VALUES(2);", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(CopyFolderTree(L"\\Nand Flash", L"\\NAND\\copy"));
    // The commit comes after the copy, so row 2 may reach the source only. Had the copy taken the
    // open write along, the count below would be 2.
    sqlite3_exec(writer, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(writer);

    // SQLite may take a journal beside a database for the remains of a broken write and roll it
    // back into the file, so the copy must have none.
    EXPECT_FALSE(root.HostFileExists("NAND/copy/data/users.db-journal"));
    sqlite3* copy = nullptr;
    ASSERT_EQ(sqlite3_open(root.HostPath("NAND/copy/data/users.db").c_str(), &copy), SQLITE_OK);
    // Starts at -1 so that a query that fails, and never calls back, cannot pass for a count.
    int rows = -1;
    // SQLite hands the count over as text, here "1", and a return of 0 tells it to go on.
    sqlite3_exec(copy, "SELECT count(*) FROM t;", [](void* n, int, char** v, char**) {
        *(int*)n = atoi(v[0]);
        return 0;
    }, &rows, nullptr);
    sqlite3_close(copy);
    EXPECT_EQ(rows, 1);
}

// Both the file and the folder that holds it are read-only, so the deletion has to get past the
// attribute at both levels. A folder with nothing in it must go as well.
TEST_F(HelperTest, DeleteFolderTreeRemovesReadOnlyAndEmptyFolders) {
    root.WriteHostFile("NAND/old/x/y.txt", "y");
    SetFileAttributesW(L"\\NAND\\old\\x\\y.txt", FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(L"\\NAND\\old\\x", FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(DeleteFolderTree(L"\\NAND\\old"));
    EXPECT_FALSE(fs::exists(root.HostPath("NAND/old")));
    fs::create_directories(root.HostPath("NAND/empty"));
    EXPECT_TRUE(DeleteFolderTree(L"\\NAND\\empty"));
    EXPECT_FALSE(fs::exists(root.HostPath("NAND/empty")));
}

TEST_F(HelperTest, FolderSizesAndVolumeSpaceAreCountedIn64Bits) {
    root.WriteHostFile("NAND/big/a.bin", "12345");
    // Growing the file leaves a hole, so 5 GiB take next to no room on the host. The total is
    // 5368709120 + 3 = 5368709123 bytes; a sum kept in 32 bits would come out as 1073741827.
    fs::resize_file(root.HostPath("NAND/big/a.bin"), 5ull << 30);  // sparse
    root.WriteHostFile("NAND/big/sub/b.bin", "123");
    EXPECT_EQ(GetFolderSize(L"\\NAND\\big"), (5ull << 30) + 3);

    // 6 GiB free of 8 GiB in all. With true the answer is the free space, 6144 MiB; with false it
    // is the space in use, 8 - 6 = 2 GiB or 2048 MiB.
    plat::SetDiskSpaceOverride(L"Storage Card", 6ull << 30, 8ull << 30);
    EXPECT_EQ(GetVolumeSpaceMiB(L"\\Storage Card\\", true), 6 * 1024);
    EXPECT_EQ(GetVolumeSpaceMiB(L"\\Storage Card\\", false), 2 * 1024);
    // A path that climbs above the root names no volume, and the answer is 0.
    EXPECT_EQ(GetVolumeSpaceMiB(L"\\..\\x", true), 0);
}

// A drive's file system may hold links the device's never have: a link back
// up the tree would make a walk endless, one beside it would reach outside.
TEST_F(HelperTest, FolderWalksDoNotFollowLinks) {
    root.WriteHostFile("hdd/Music/a.mp3", "12345");
    root.WriteHostFile("hdd/Music/Rock/b.mp3", "123");
    root.WriteHostFile("hdd/Other/c.mp3", "1234567");
    // Link targets are relative to the folder that holds the link: ".." in Rock is Music itself,
    // and "../../Other" is hdd/Other.
    fs::create_directory_symlink("..", root.HostPath("hdd/Music/Rock/again"));
    fs::create_directory_symlink("../../Other", root.HostPath("hdd/Music/Rock/other"));
    // 5 bytes of a.mp3 and 3 of b.mp3. Following the second link would add the 7 of c.mp3.
    EXPECT_EQ(GetFolderSize(L"\\hdd\\Music"), 8u);

    fs::create_directories(root.HostPath("Storage Card/Music"));
    EXPECT_TRUE(CopyFolderTree(L"\\hdd\\Music", L"\\Storage Card\\Music"));
    EXPECT_EQ(root.ReadHostFile("Storage Card/Music/Rock/b.mp3"), "123");
    // symlink_status looks at the link itself. A plain exists() follows it, and a copied "other"
    // would point to "Storage Card/Other", which is not there, so the stray link would go
    // unnoticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root.HostPath("Storage Card/Music/Rock/again"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root.HostPath("Storage Card/Music/Rock/other"))));

    // Removing the tree removes the links, not what they name.
    EXPECT_TRUE(DeleteFolderTree(L"\\hdd\\Music"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root.HostPath("hdd/Music"))));
    EXPECT_EQ(root.ReadHostFile("hdd/Other/c.mp3"), "1234567");
}

TEST_F(HelperTest, GetFileVersionReadsMajorAndMinorOfTheVersionRecord) {
    fs::create_directories(root.HostPath("Nand Flash"));
    // The running test program serves as the console, since it carries a version record.
    fs::copy_file("/proc/self/exe", root.HostPath("Nand Flash/RQ773.exe"));  // built with version 1,0,0,0
    // Neither 9 is an expected answer, so both values must really be written. A 0 here would hide
    // a minor number that was never set.
    int major = 9, minor = 9;
    EXPECT_TRUE(GetFileVersion(L"\\Nand Flash\\RQ773.exe", major, minor));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    major = minor = 0;
    EXPECT_FALSE(GetFileVersion(L"\\Nand Flash\\missing.exe", major, minor));
    EXPECT_EQ(major, 0);
}

// An accepted name has at least one part and may use either slash. The refusals cover an empty
// name, a leading slash, an empty part as in "os\\x", the parts "." and "..", and a colon, which
// would name a disk or device.
TEST(UpdatePaths, UpdateFilesAreRelativeNamesOnTheDrive) {
    struct Case {
        const wchar_t* name;
        bool allowed;
    } cases[] = {
        {L"Velmora.vpk", true},      {L"os\\NK.bin", true},         {L"a/b.txt", true},
        {L"", false},                {L"\\Storage Card\\x", false}, {L"/etc/passwd", false},
        {L"..\\NK.bin", false},      {L"os\\..\\..\\x", false},     {L"C:\\x", false},
        {L"os\\\\x", false},         {L".\\x", false},              {L"DSK1:", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDriveRelativeName(c.name), c.allowed) << plat::ToUtf8(c.name);
}

// A target must lie strictly below \Nand Flash, \NAND or \Storage Card, in any case of letters.
// The path is judged by where it leads: "\NAND\..\windows\x" ends in \windows, and "\\NAND\\.\" is
// the NAND folder itself, so both are refused. The drive, \hdd, is no target either.
TEST(UpdatePaths, FileOperationsStayBelowTheDevicesUpdateFolders) {
    struct Case {
        const wchar_t* path;
        bool allowed;
    } cases[] = {
        {L"\\Nand Flash\\old.txt", true}, {L"\\NAND\\Music\\a", true},   {L"\\storage card\\x", true},
        {L"\\Nand Flash", false},         {L"\\NAND\\", false},          {L"\\\\NAND\\\\.\\", false},
        {L"\\windows\\wceload.exe", false}, {L"\\hdd\\x", false},       {L"\\NAND\\..\\windows\\x", false},
        {L"NAND", false},                 {L"\\", false},                {L"\\Nand\\x\\..\\..\\y", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsFileIOTarget(c.path), c.allowed) << plat::ToUtf8(c.path);
}

// Every spelling by which the file layer, or a volume that strips trailing
// dots and blanks, would reach the users' databases, their folder or the
// factory-reset marker; and the software's files beside them, which stay
// open to updates.
TEST(UpdatePaths, EverySpellingOfTheUsersDataIsKnown) {
    // The answer is also true for the folders above the data, "\Nand Flash" and "\", since an
    // operation on them would take the databases along. Names match whole, apart from SQLite's
    // endings -journal, -wal and -shm: "user_data.db.bak" and "user_data.dbx" stay open, and so
    // does a "data" folder on another volume.
    struct Case {
        const wchar_t* path;
        bool reaches;
    } cases[] = {
        {L"\\Nand Flash\\data\\user_data.db", true},
        {L"\\nand flash\\DATA\\Velmora_Config.DB", true},
        {L"\\Nand Flash\\data\\u\u017Fer_data.db", true},  // the long s folds to "s"
        {L"\\Nand Flash\\data\\Cu\u017FtomPrograms.db", true},
        {L"/Nand Flash/data/CustomPrograms.db", true},
        {L"\\\\Nand Flash\\.\\data\\\\user_data.db", true},
        {L"\\Nand Flash\\data\\..\\data\\user_data.db", true},
        {L"\\Nand Flash\\data\\user_data.db-journal", true},
        {L"\\Nand Flash\\data\\velmora_config.db-wal", true},
        {L"\\Nand Flash\\data\\CustomPrograms.db-shm", true},
        {L"\\Nand Flash\\data\\user_data.db.", true},
        {L"\\Nand Flash\\data\\user_data.db ", true},
        {L"\\Nand Flash\\data. \\user_data.db", true},
        {L"\\Nand Flash\\data\\user_data.db\\x", true},
        {L"\\Nand Flash\\data", true},
        {L"\\NAND FLASH\\Data\\", true},
        {L"\\Nand Flash", true},
        {L"\\", true},
        {L"\\NAND\\RestoreFactory.txt", true},
        {L"\\nand\\restorefactory.TXT\\sub", true},
        {L"\\Nand Flash\\data\\VelmoraPrograms.db", false},
        {L"\\Nand Flash\\data\\uiConfig.db", false},
        {L"\\Nand Flash\\data\\user_data.db.bak", false},
        {L"\\Nand Flash\\data\\user_data.dbx", false},
        {L"\\Nand Flash\\database\\user_data.db", false},
        {L"\\Nand Flash\\RQ773.exe", false},
        {L"\\NAND\\Music", false},
        {L"\\Storage Card\\data\\user_data.db", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ReachesUsersData(c.path), c.reaches) << plat::ToUtf8(c.path);
}

// The name is what follows the first backslash after the first character. In "\hdd\Music\Rock" the
// search starts at "h" and stops before "Music", giving "Music\Rock"; "Music\Rock" has no leading
// backslash and so loses "Music". With no such backslash the name is empty.
TEST(UpdatePaths, CopyDirTargetNameDropsTheDestinationsFirstPart) {
    struct Case {
        const wchar_t* destination;
        const wchar_t* name;
    } cases[] = {
        {L"\\hdd\\Music\\Rock", L"Music\\Rock"},
        {L"\\hdd\\Music", L"Music"},
        {L"\\Music", L""},  // no backslash after the first character
        {L"Music\\Rock", L"Rock"},
        {L"", L""},
        {L"\\", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(CopyDirTargetName(c.destination), c.name) << plat::ToUtf8(c.destination);
}

TEST_F(HelperTest, ReplaceFolderSwapsInAWholeTreeOrChangesNothing) {
    root.WriteHostFile("NAND/Backup/old.txt", "old");
    // The callback fills a staging folder beside the target, and its result decides the swap. It
    // fails here with something already inside, so the staging folder must be removed with its
    // contents while the old backup stays.
    EXPECT_FALSE(ReplaceFolder(L"\\NAND\\Backup", [](const std::wstring& staging) {
        CreateDirectoryW((staging + L"\\half").c_str(), nullptr);
        return false;
    }));
    EXPECT_EQ(root.ReadHostFile("NAND/Backup/old.txt"), "old");
    EXPECT_FALSE(fs::exists(root.HostPath("NAND/Backup.staging")));

    // The file is written by its host path, so the return value checks that the device path handed
    // in names that same folder.
    EXPECT_TRUE(ReplaceFolder(L"\\NAND\\Backup", [&](const std::wstring& staging) {
        root.WriteHostFile("NAND/Backup.staging/new.txt", "new");
        return staging == L"\\NAND\\Backup.staging";
    }));
    EXPECT_EQ(root.ReadHostFile("NAND/Backup/new.txt"), "new");
    // The new tree takes the old one's place and is not merged into it, so a file found only in
    // the old tree is gone.
    EXPECT_FALSE(fs::exists(root.HostPath("NAND/Backup/old.txt")));
    EXPECT_FALSE(fs::exists(root.HostPath("NAND/Backup.staging")));

    // A folder that was not there is made.
    fs::create_directories(root.HostPath("Storage Card"));
    EXPECT_TRUE(ReplaceFolder(L"\\Storage Card\\Backup", [&](const std::wstring&) {
        root.WriteHostFile("Storage Card/Backup.staging/first.txt", "1");
        return true;
    }));
    EXPECT_EQ(root.ReadHostFile("Storage Card/Backup/first.txt"), "1");
}

// The removal goes by known folders and not by the ".staging" ending, so a folder of someone
// else's that happens to end that way survives with its contents.
TEST_F(HelperTest, StagingFoldersLeftBehindAreRemoved) {
    root.WriteHostFile("Nand Flash.staging/half.exe", "x");
    root.WriteHostFile("NAND/Backup.staging/a/b", "x");
    root.WriteHostFile("NAND/Keep.staging/c", "x");  // not one of the update manager's
    RemoveLeftoverStaging();
    EXPECT_FALSE(fs::exists(root.HostPath("Nand Flash.staging")));
    EXPECT_FALSE(fs::exists(root.HostPath("NAND/Backup.staging")));
    EXPECT_TRUE(fs::exists(root.HostPath("NAND/Keep.staging/c")));
}

}  // namespace
