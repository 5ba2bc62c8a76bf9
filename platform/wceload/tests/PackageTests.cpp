// The console package: its reader's checks, and the installer that uses it.
#include "PackageArchive.h"

#include "TestSupport.h"
#include "core/Codec.h"
#include "core/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

// Tests packages in two ways: in memory against the reader, and on a temporary device root against
// the installer program. Package() has pkg::WritePackage build a real package file and hands back
// its bytes, which the tests may cut or patch before Check() reads the table and then verifies the
// contents. The installer tests put such bytes on the device as a file, run WCELOAD_PROGRAM as a
// child process and judge it by its exit code, its printed lines and what is left in the flash
// folder. gtest builds the fixtures anew for each test, so nothing carries over between tests.
extern char** environ;

namespace fs = std::filesystem;
using namespace plat;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same to the caller.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read back at once.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

pkg::ReadAt Reader(const std::string& bytes) { return pkg::MemoryReader(bytes); }

// Writes a package of (path, content, flags) entries and returns its bytes.
std::string Package(const std::string& folder, const std::vector<std::tuple<std::wstring, std::string, uint16_t>>& files) {
    // The two lists run in step: the host file at index i holds the content of the entry at index
    // i. Just the path and the flags are filled in here; the size, offset and hash that the reader
    // later finds come from WritePackage.
    std::vector<pkg::Entry> entries;
    std::vector<std::string> hostFiles;
    int n = 0;
    for (const auto& [path, content, flags] : files) {
        const std::string host = folder + "/content-" + std::to_string(n++);
        WriteAll(host, content);
        pkg::Entry e;
        e.path = path;
        e.flags = flags;
        entries.push_back(e);
        hostFiles.push_back(host);
    }
    std::string error;
    // The writer has to accept paths and entry lists that the reader refuses, or the refusal tests
    // could not build their packages. This is an EXPECT because gtest's ASSERT macros need a
    // function that returns void.
    EXPECT_TRUE(pkg::WritePackage(folder + "/package.vpk", entries, hostFiles, error)) << error;
    return ReadAll(folder + "/package.vpk");
}

// The contents are verified only after the table has been read, because VerifyContents works from
// the entries that ReadTable put into the package. The error text comes from whichever step
// failed.
bool Check(const std::string& bytes, std::string& error) {
    pkg::Package package;
    return pkg::ReadTable(Reader(bytes), bytes.size(), package, error) &&
           pkg::VerifyContents(Reader(bytes), package, error);
}

// The table's first record: path length at 16, flags at 18, size at 20, hash at 28, path at 60.
void Put(std::string& bytes, size_t at, uint64_t value, int width) {
    // Writes the lowest byte first and never lengthens the string, so at + width must lie within
    // it. Put(b, 18, 0x80, 2) stores the bytes 80 00, and Put(b, 20, 1ull << 40, 8) stores a
    // single 1 at offset 25 and zeros around it.
    for (int i = 0; i < width; ++i) bytes[at + i] = (char)(value >> (8 * i));
}

// Holds one good package of three entries, which the damage cases copy and change. The order
// matters: the first record, the one that Put's offsets address, belongs to RQ773.exe with its 7
// bytes of content.
class PackageReader : public ::testing::Test {
protected:
    PackageReader() {
        good = Package(root.Path(), {{L"RQ773.exe", "console", 0}, {L"sounds\\beep.wav", "beep", 0},
                                     {L"Setup.dll", "setup", pkg::kSetupLibrary}});
    }
    testsupport::TempDeviceRoot root;
    std::string good;
};

TEST_F(PackageReader, AGoodPackageReadsBackEntryForEntry) {
    pkg::Package package;
    std::string error;
    ASSERT_TRUE(pkg::ReadTable(Reader(good), good.size(), package, error)) << error;
    ASSERT_TRUE(pkg::VerifyContents(Reader(good), package, error)) << error;
    // An ASSERT, since the lines below index into the entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(package.entries.size(), 3u);
    EXPECT_EQ(package.entries[1].path, L"sounds\\beep.wav");
    EXPECT_EQ(package.entries[1].size, 4u);
    // An entry's offset counts from the start of the whole package and not from the start of the
    // contents, so it can be used on the file's bytes directly.
    EXPECT_EQ(good.substr(package.entries[1].offset, 4), "beep");
    EXPECT_EQ(package.Setup().path, L"Setup.dll");
}

TEST_F(PackageReader, RefusesEveryKindOfDamage) {
    // Works on a fresh copy of the good package, so one case's damage does not reach the next.
    auto damaged = [&](const std::function<void(std::string&)>& change) {
        std::string bytes = good;
        change(bytes);
        return bytes;
    };
    // The cases change one thing at a time. The cuts follow the layout: 10 bytes end inside the
    // header, which is 16 long, and 40 bytes end inside the first record's hash, which runs from
    // 28 to 59. The entry size of 8 is one more than the 7 bytes of "console", the smallest
    // overrun there is.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the header", good.substr(0, 10)},
        {"cut in the table", good.substr(0, 40)},
        {"cut in the contents", good.substr(0, good.size() - 1)},
        {"bytes after the last entry", good + "x"},
        {"wrong magic", damaged([](std::string& b) { b[0] = 'X'; })},
        {"no entries", damaged([](std::string& b) { Put(b, 8, 0, 4); })},
        {"too many entries", damaged([](std::string& b) { Put(b, 8, 0xFFFFFFFF, 4); })},
        {"table larger than the file", damaged([](std::string& b) { Put(b, 12, 0x00400000, 4); })},
        {"entry too big", damaged([](std::string& b) { Put(b, 20, 1ull << 40, 8); })},
        {"entry size past the end", damaged([](std::string& b) { Put(b, 20, 8, 8); })},
        {"wrong hash", damaged([](std::string& b) { b[b.size() - 10] ^= 1; })},
        {"unknown flags", damaged([](std::string& b) { Put(b, 18, 0x80, 2); })},
        {"path length zero", damaged([](std::string& b) { Put(b, 16, 0, 2); })},
        {"path not UTF-8", damaged([](std::string& b) { b[60] = (char)0xFF; })},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Check(c.bytes, error)) << c.what;
        // A refusal must also say why; returning false with an empty error fails the case.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST_F(PackageReader, RefusesPathsOutsideTheInstallFolder) {
    // In order: a step up at the start, a rooted path, a step up in the middle, an empty part, a
    // drive, a forward slash, a lone dot, a wildcard character, and a name of 260 characters.
    const std::wstring paths[] = {L"..\\windows\\wceload.exe", L"\\Nand Flash\\x", L"a\\..\\..\\x", L"a\\\\b",
                                  L"C:\\x", L"a/b", L".", L"x?", std::wstring(260, L'a')};
    for (const std::wstring& path : paths) {
        // The setup library goes in as well because a package without one is refused anyway, as
        // the second list below shows; with it, the path is the one thing left to refuse.
        const std::string bytes = Package(root.Path(), {{path, "x", 0}, {L"Setup.dll", "s", pkg::kSetupLibrary}});
        std::string error;
        EXPECT_FALSE(Check(bytes, error)) << ToUtf8(path);
    }
    // Three faults of the list as a whole: two paths that differ only in case, no setup library at
    // all, and two setup libraries.
    const std::vector<std::tuple<std::wstring, std::string, uint16_t>> twice[] = {
        {{L"a.txt", "1", 0}, {L"A.TXT", "2", 0}, {L"Setup.dll", "s", pkg::kSetupLibrary}},
        {{L"a.txt", "1", 0}},
        {{L"Setup.dll", "s", pkg::kSetupLibrary}, {L"Other.dll", "s", pkg::kSetupLibrary}},
    };
    for (const auto& files : twice) {
        std::string error;
        EXPECT_FALSE(Check(Package(root.Path(), files), error));
    }
}

// ---- the installer as a process ----

class Installer : public ::testing::Test {
protected:
    Installer() {
        root.WriteHostFile("Nand Flash/RQ773.exe", "old console");
        root.WriteHostFile("Nand Flash/data/users.db", "users");
        root.WriteHostFile("Nand Flash/fonts/font.ttf", "font");
        // The read-only mark shows whether the setup library ran. That library clears it, so the
        // tests expect it still set after a refusal and expect the file replaced after a good
        // install.
        SetFileAttributesW(L"\\Nand Flash\\RQ773.exe", FILE_ATTRIBUTE_READONLY);
    }
    std::string MakePackage(const std::string& consoleContent, bool realSetup = true) {
        // The plain text in place of a library is hashed like any other content, so such a package
        // passes the reader and fails only when the setup library is to be used: exit code 4 and
        // not 3.
        const std::string setup = realSetup ? ReadAll(WCELOAD_SETUP_LIBRARY) : std::string("not a library");
        std::string bytes = Package(root.HostPath("build"), {{L"RQ773.exe", consoleContent, 0},
                                                             {L"sounds\\beep.wav", "beep", 0},
                                                             {L"Setup.dll", setup, pkg::kSetupLibrary}});
        // The build folder lies inside the device root, so it is removed before the installer runs
        // there.
        fs::remove_all(root.HostPath("build"));
        return bytes;
    }
    // Returns the installer's exit code, -1 if it could not be started or was ended by a signal,
    // and -2 if it had to be stopped here.
    int Run(const std::vector<std::string>& arguments) {
        std::vector<std::string> args{WCELOAD_PROGRAM};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // These pointers lead into the strings of args, which must not grow or change from here
        // on.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string variable = "VELMORA_DEVICE_ROOT=" + root.Path();
        // The test's own root comes first, and the loop below drops an inherited entry of that
        // name (20 characters with the "="), so the child finds exactly one.
        std::vector<char*> env{const_cast<char*>(variable.c_str())};
        for (char** e = environ; *e; ++e)
            if (strncmp(*e, "VELMORA_DEVICE_ROOT=", 20) != 0) env.push_back(*e);
        env.push_back(nullptr);
        // What the installer prints goes to a file the test reads (Output).
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 2 is the standard error stream. O_TRUNC empties the log at each start, so
        // Output() shows the latest run alone.
        posix_spawn_file_actions_addopen(&actions, 2, root.HostPath("installer.log").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid;
        const int spawned = posix_spawn(&pid, WCELOAD_PROGRAM, &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        // An installer still running after 30 seconds is stuck: ended, and -2.
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs. 3000 rounds of 10 ms make
        // the 30 seconds.
        for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
            if (waited == 3000) {
                kill(pid, SIGKILL);
                // Waits without WNOHANG, since a killed child stays a zombie until it is
                // collected.
                waitpid(pid, &status, 0);
                return -2;
            }
            usleep(10000);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() const { return root.ReadHostFile("installer.log"); }
    std::vector<std::string> Arguments(const std::string& package) {
        return {"/noaskdest", "/delete", "0", "/noui", "/nouninstall", package};
    }
    testsupport::TempDeviceRoot root;
};

TEST_F(Installer, InstallsAGoodPackageIntoTheFlashFolderAsAWhole) {
    root.WriteHostFile("hdd/Velmora.vpk", MakePackage("new console"));
    // A staging folder left by an earlier install must neither stop this one nor reach the flash
    // folder.
    root.WriteHostFile("Nand Flash.staging/left/over", "x");
    EXPECT_EQ(Run(Arguments("\\hdd\\Velmora.vpk")), 0);
    EXPECT_EQ(root.ReadHostFile("Nand Flash/RQ773.exe"), "new console");  // was read-only: Install_Init ran
    EXPECT_EQ(root.ReadHostFile("Nand Flash/sounds/beep.wav"), "beep");
    EXPECT_EQ(root.ReadHostFile("Nand Flash/data/users.db"), "users");
    EXPECT_FALSE(root.HostFileExists("Nand Flash/Setup.dll"));
    EXPECT_FALSE(fs::exists(root.HostPath("Nand Flash.staging")));
}

TEST_F(Installer, RefusesWithoutTouchingTheFlashFolder) {
    std::string cut = MakePackage("new console");
    // The setup library is the last entry, so the cut takes its end and leaves the table whole.
    // The package cut and the one with a flipped bit both end in exit code 3.
    cut.resize(cut.size() - 100);
    std::string wrong = MakePackage("new console");
    wrong[wrong.size() - 1] ^= 1;  // inside the setup library: it must not run
    root.WriteHostFile("hdd/cut.vpk", cut);
    root.WriteHostFile("hdd/wrong.vpk", wrong);
    root.WriteHostFile("hdd/nosetup.vpk", MakePackage("new console", false));
    // The codes tell the stages apart: 1 for arguments without a package, 2 for a package that
    // cannot be opened, 3 for one the reader refuses, 4 for a setup library that cannot be used.
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{"/noui"}, 1},
        {Arguments("\\hdd\\missing.vpk"), 2},
        {Arguments("\\hdd\\cut.vpk"), 3},
        {Arguments("\\hdd\\wrong.vpk"), 3},
        {Arguments("\\hdd\\nosetup.vpk"), 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.arguments), c.exitCode) << c.arguments.back();
        EXPECT_EQ(root.ReadHostFile("Nand Flash/RQ773.exe"), "old console");
        EXPECT_EQ(GetFileAttributesW(L"\\Nand Flash\\RQ773.exe") & FILE_ATTRIBUTE_READONLY,
                  (DWORD)FILE_ATTRIBUTE_READONLY);  // the setup library did not run
        // The new folder would be the first trace of a package that was unpacked only in part.
        EXPECT_FALSE(fs::exists(root.HostPath("Nand Flash/sounds")));
    }
}

// However an entry spells them, no package replaces the users' databases
// or puts a journal beside them (SQLite would roll it into the database);
// the entry is left out and the rest installs, the software's programs
// database beside them too. An entry the package format refuses ("/",
// "..") refuses the whole package.
TEST_F(Installer, NeverReplacesTheUsersData) {
    const std::map<std::string, std::string> data = {
        {"user_data.db", "users"}, {"velmora_config.db", "settings"}, {"CustomPrograms.db", "programs"}};
    // Code 0 means the entry was left out and the rest installed; 3 means the reader refused the
    // whole package.
    struct Case {
        const wchar_t* entry;
        int exitCode;
    } cases[] = {
        {L"data\\user_data.db", 0},
        {L"Data\\User_Data.db", 0},
        {L"DATA\\VELMORA_CONFIG.DB", 0},
        {L"data\\customprograms.DB", 0},
        {L"data\\u\u017Fer_data.db", 0},  // the long s, which the file layer folds to "s"
        {L"data\\Cu\u017FtomPrograms.db", 0},
        {L"data\\user_data.db-journal", 0},
        {L"data\\velmora_config.db-wal", 0},
        {L"data\\CustomPrograms.db-shm", 0},
        {L"data\\velmora_config.db.", 0},  // a volume that strips trailing dots and blanks
        {L"data\\CustomPrograms.db ", 0},
        {L"data.\\user_data.db", 0},
        {L"data", 0},  // the folder, as a file
        {L"data/user_data.db", 3},
        {L"data\\..\\data\\velmora_config.db", 3},
    };
    const std::string setup = ReadAll(WCELOAD_SETUP_LIBRARY);
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.entry));
        // Starts each case from the three databases alone. Otherwise a VelmoraPrograms.db from the
        // case before would still be there and upset the comparison of names.
        fs::remove_all(root.HostPath("Nand Flash/data"));
        for (const auto& [name, content] : data) root.WriteHostFile("Nand Flash/data/" + name, content);
        root.WriteHostFile("hdd/Velmora.vpk",
                           Package(root.HostPath("build"), {{c.entry, "the maker's", 0},
                                                            {L"data\\VelmoraPrograms.db", "newer programs", 0},
                                                            {L"Setup.dll", setup, pkg::kSetupLibrary}}));
        fs::remove_all(root.HostPath("build"));
        EXPECT_EQ(Run(Arguments("\\hdd\\Velmora.vpk")), c.exitCode);
        // Collects whatever the folder really holds, so a file under an unforeseen spelling shows
        // up as well as a missing one.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(root.HostPath("Nand Flash/data")))
            names.insert(entry.path().filename().string());
        std::set<std::string> expected;
        for (const auto& [name, content] : data) {
            EXPECT_EQ(root.ReadHostFile("Nand Flash/data/" + name), content);
            expected.insert(name);
        }
        // Only an accepted package brings the programs database. After code 3 the folder must hold
        // the three old files and nothing more.
        if (c.exitCode == 0) {
            EXPECT_EQ(root.ReadHostFile("Nand Flash/data/VelmoraPrograms.db"), "newer programs");
            expected.insert("VelmoraPrograms.db");
            // The message must give the entry as the package spells it, not in a folded or trimmed
            // form.
            EXPECT_NE(Output().find("Refused " + ToUtf8(c.entry) + ":"), std::string::npos) << Output();
        }
        EXPECT_EQ(names, expected);  // no journal or other spelling beside them
        EXPECT_FALSE(fs::exists(root.HostPath("Nand Flash/data.")));
    }
}

// The open of a pipe would wait for a writer for ever.
TEST_F(Installer, RefusesAPackageThatIsNoFile) {
    // mkfifo does not create parent folders.
    fs::create_directories(root.HostPath("hdd"));
    ASSERT_EQ(mkfifo(root.HostPath("hdd/Velmora.vpk").c_str(), 0644), 0);
    // The same code as for a missing package. An installer that hung on the pipe would come back
    // as -2 after Run's time limit.
    EXPECT_EQ(Run(Arguments("\\hdd\\Velmora.vpk")), 2);
    EXPECT_EQ(root.ReadHostFile("Nand Flash/RQ773.exe"), "old console");
}

}  // namespace
