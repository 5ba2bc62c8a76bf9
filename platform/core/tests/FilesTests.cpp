/*
 * Runs a Win32-style file API, from CreateFileW and FindFirstFileW to CopyFileW, against a
 * temporary folder on a POSIX host. A test acts through device paths such as \Nand Flash\X.txt and
 * then looks at the host files directly, so the API's answer and its real effect are both checked.
 * Device paths match without regard to case while the host keeps the case given at creation, which
 * is why one file is often spelled several ways here. The last error is treated as part of each
 * result: a known value is planted before a call so that GetLastError afterwards shows what the
 * call itself set.
 */
#include "PipeReaders.h"
#include "TestSupport.h"
#include "core/Codec.h"
#include "core/Files.h"
#include "core/internal/StreamDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>

namespace {

// Planted where the expected last error may be zero: a call that succeeds without setting the last
// error would leave this value behind and fail the check, which a planted 0 would hide.
constexpr DWORD kSentinel = 0xDEADBEEF;
constexpr DWORD kRW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareRW = FILE_SHARE_READ | FILE_SHARE_WRITE;

// gtest builds a new fixture object for each test, so a test starts with its own root and an empty
// "Nand Flash" folder, and nothing may rely on files made by an earlier test.
class Files : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;

    // Only this folder exists at the start. Tests that use \hdd make it themselves, and the find
    // test counts on it being absent.
    void SetUp() override { std::filesystem::create_directories(root.HostPath("Nand Flash")); }

    // Passes no security attributes and no template. An attributes value of 0 is turned into
    // FILE_ATTRIBUTE_NORMAL, so a real 0 cannot be passed through here. Failure is
    // INVALID_HANDLE_VALUE, not null, and the caller closes what it gets.
    static HANDLE Open(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD attributes = 0) {
        return CreateFileW(path, access, share, nullptr, disposition, attributes ? attributes : FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    }
    // Names in a host folder below the root, sorted.
    std::vector<std::string> HostNames(const std::string& relative) const {
        std::vector<std::string> names;
        // The iterator leaves out "." and ".." but returns folders as well as files, and it throws
        // if the folder is missing, so the folder must exist before this is called.
        for (const auto& e : std::filesystem::directory_iterator(root.HostPath(relative)))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified on the host. The sort is by bytes, so capitals come
        // before small letters: "MixedCase", "X.txt", but "B.DB" before "a.db". Expected lists
        // must be written in that order.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Folds success and byte count into one text, so a single comparison covers both: "3" after
    // writing "abc", a smaller number for a short write, "failed" for FALSE. On failure the last
    // error is left for the caller to read.
    static std::string Write(HANDLE h, const std::string& bytes) {
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr)) return "failed";
        return std::to_string(written);
    }
    // Keeps end of file apart from failure: TRUE with 0 bytes gives "", FALSE gives "failed".
    static std::string Read(HANDLE h, DWORD max) {
        std::string buffer(max, '\0');
        // If ReadFile returned TRUE without setting the count, this huge value would make substr
        // return the whole buffer of max zero bytes, and a comparison with "" would fail for any
        // max above 0.
        DWORD read = kSentinel;
        if (!ReadFile(h, buffer.data(), max, &read, nullptr)) return "failed";
        return buffer.substr(0, read);
    }
};

TEST_F(Files, OneFileUnderEveryCaseOfItsNameAndCreationKeepsCase) {
    HANDLE h = Open(L"\\Nand Flash\\X.txt", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Write(h, "abc"), "3");
    CloseHandle(h);

    // Both the folder and the file are spelled in another case, so the lookup has to ignore case
    // at each level of the path.
    h = Open(L"\\nand flash\\x.TXT", GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Read(h, 10), "abc");
    CloseHandle(h);
    EXPECT_EQ(HostNames("Nand Flash"), std::vector<std::string>{"X.txt"});
    // A lookup that took "nand flash" literally could have made a second folder beside the first;
    // the root must still hold one.
    EXPECT_EQ(HostNames(""), std::vector<std::string>{"Nand Flash"});

    ASSERT_TRUE(CreateDirectoryW(L"\\NAND FLASH\\MixedCase", nullptr));
    SetLastError(0);
    // A case-sensitive mkdir on the host would succeed here, so the existing entry has to be found
    // by a caseless search first.
    EXPECT_FALSE(CreateDirectoryW(L"\\nand flash\\mixedcase", nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(HostNames("Nand Flash"), (std::vector<std::string>{"MixedCase", "X.txt"}));
}

TEST_F(Files, DotDotIsRefusedEverywhereAndReachesNothingOutsideTheRoot) {
    // The process id keeps test runs that go on at the same time from tripping over each other's
    // name, as this path lies outside the private root.
    const std::string outsideName = "velmora-outside-" + std::to_string(getpid());
    const std::string outside = std::filesystem::path(root.Path()).parent_path().string() + "/" + outsideName;
    // The first ".." climbs from \nand flash to the root and the second to the root's parent, so
    // this path would name exactly the file in outside if it were followed.
    const std::wstring bad = L"\\nand flash\\..\\..\\" + plat::FromUtf8(outsideName);
    const std::wstring good = L"\\nand flash\\ok.txt";
    root.WriteHostFile("Nand Flash/ok.txt", "ok");
    WIN32_FIND_DATAW fd;
    // Each entry returns true if its call succeeded. Some of these paths would come back inside
    // the root, such as \nand flash\..\nand flash\ok.txt, and are refused all the same: the rule
    // is about the ".." component, not about where the path ends.
    std::function<bool()> calls[] = {
        [&] { return Open(bad.c_str(), kRW, 0, CREATE_ALWAYS) != INVALID_HANDLE_VALUE; },
        [&] { return Open(L"\\nand flash\\..\\etc", GENERIC_READ, kShareRW, OPEN_EXISTING) != INVALID_HANDLE_VALUE; },
        [&] { return CreateDirectoryW(bad.c_str(), nullptr) != FALSE; },
        [&] { return CopyFileW(good.c_str(), bad.c_str(), FALSE) != FALSE; },
        [&] { return MoveFileW(good.c_str(), bad.c_str()) != FALSE; },
        [&] { return DeleteFileW(L"\\nand flash\\..\\nand flash\\ok.txt") != FALSE; },
        [&] { return GetFileAttributesW(L"\\..") != INVALID_FILE_ATTRIBUTES; },
        [&] { return FindFirstFileW(L"\\nand flash\\..\\*", &fd) != INVALID_HANDLE_VALUE; },
        [&] { return SetFileAttributesW(L"\\..\\nand flash\\ok.txt", FILE_ATTRIBUTE_READONLY) != FALSE; },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SetLastError(0);
        EXPECT_FALSE(calls[i]()) << "call " << i;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_NAME) << "call " << i;
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    // ok.txt was the source of the copy and the move, and the aim of the delete and the attribute
    // change, so its content and its NORMAL attribute show that none of them took partial effect.
    EXPECT_EQ(root.ReadHostFile("Nand Flash/ok.txt"), "ok");
    EXPECT_EQ(GetFileAttributesW(good.c_str()), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Files, DispositionsGiveTheirResultsAndLastErrors) {
    // The error is checked on success too. CREATE_ALWAYS and OPEN_ALWAYS over an existing file
    // open it and still report ERROR_ALREADY_EXISTS, which is how a caller tells a found file from
    // a new one; the other successes must reset the last error to ERROR_SUCCESS.
    struct Case {
        DWORD disposition;
        bool existsBefore;
        bool opens;
        DWORD error;
        // An empty string is a file of zero length, which differs from null: CREATE_ALWAYS over
        // "old" leaves "", while OPEN_EXISTING without a file leaves nothing.
        const char* contentAfter;  // null: no file
    } cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    // The same table through the name's own case and through another case; a
    // new file takes the case given, an existing one keeps its name.
    struct {
        const wchar_t* path;
        const char* newName;
    } spellings[] = {{L"\\Nand Flash\\Data.bin", "Data.bin"}, {L"\\NAND FLASH\\data.BIN", "data.BIN"}};
    for (const auto& spelling : spellings) {
        for (const Case& c : cases) {
            // Each row starts from a clean folder, otherwise the file left by one row would turn
            // the next "without a file" row into the other case.
            std::filesystem::remove_all(root.HostPath("Nand Flash"));
            if (c.existsBefore) root.WriteHostFile("Nand Flash/Data.bin", "old");
            // Needed for rows without a file, where nothing else has put the folder back after
            // remove_all; without it they would fail with a missing path rather than a missing
            // file.
            std::filesystem::create_directories(root.HostPath("Nand Flash"));
            SetLastError(kSentinel);
            HANDLE h = Open(spelling.path, kRW, 0, c.disposition);
            const std::string where = plat::ToUtf8(spelling.path) + " disposition " + std::to_string(c.disposition) +
                                      (c.existsBefore ? " over a file" : " without a file");
            EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << where;
            // Must come before CloseHandle and the host checks, since a later call may set the
            // last error again.
            EXPECT_EQ(GetLastError(), c.error) << where;
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
            std::vector<std::string> expected;
            // With data.BIN as the spelling, a row over an existing file still expects "Data.bin",
            // and a row that creates the file expects "data.BIN".
            const std::string name = c.existsBefore ? "Data.bin" : spelling.newName;
            if (c.contentAfter) expected.push_back(name);
            // For a null contentAfter the expected list is empty, so this also proves that a
            // failed open made no file.
            EXPECT_EQ(HostNames("Nand Flash"), expected) << where;
            if (c.contentAfter) {
                EXPECT_EQ(root.ReadHostFile("Nand Flash/" + name), c.contentAfter) << where;
            }
        }
    }

    // A missing folder in the path is ERROR_PATH_NOT_FOUND, unlike a missing last name, which is
    // ERROR_FILE_NOT_FOUND. The creating dispositions do not make folders on the way.
    for (DWORD disposition : {(DWORD)CREATE_NEW, (DWORD)OPEN_EXISTING, (DWORD)OPEN_ALWAYS}) {
        SetLastError(0);
        EXPECT_EQ(Open(L"\\nand flash\\no folder\\x.bin", kRW, 0, disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND) << disposition;
    }
    SetLastError(0);
    // A folder exists but is not a file that can be opened, so the answer is access denied rather
    // than not found.
    EXPECT_EQ(Open(L"\\nand flash", GENERIC_READ, kShareRW, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    SetLastError(0);
    // Dispositions run from CREATE_NEW (1) to TRUNCATE_EXISTING (5), so 0 is refused as a
    // parameter. The file does not exist either, but that is not the error reported.
    EXPECT_EQ(Open(L"\\nand flash\\x", GENERIC_READ, 0, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(Files, ShareModesAmongHandlesOfThisProcess) {
    // Two opens agree when each one's access is allowed by the other's share mode, so the test
    // goes both ways. In the second row the newcomer shares everything but wants to write, and the
    // first shares only reading: refused. In the fifth the first already writes and the newcomer
    // shares only reading: refused as well. A handle with access 0 still imposes its share mode on
    // later opens.
    struct Case {
        DWORD access1, share1, access2, share2;
        bool second;
    } cases[] = {
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, kShareRW, false},  // first does not share writing
        {GENERIC_WRITE, 0, GENERIC_READ, kShareRW, false},                // a log opened without sharing
        {GENERIC_READ, kShareRW, GENERIC_WRITE, FILE_SHARE_READ, true},
        {GENERIC_WRITE, kShareRW, GENERIC_READ, FILE_SHARE_READ, false},  // second does not share writing
        {kRW, kShareRW, kRW, kShareRW, true},
        {0, 0, GENERIC_READ, kShareRW, false},
        {0, 0, 0, 0, true},
    };
    root.WriteHostFile("Nand Flash/log.txt", "content");
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.access1) + "/" + std::to_string(c.share1) + " then " +
                                  std::to_string(c.access2) + "/" + std::to_string(c.share2);
        HANDLE first = Open(L"\\Nand Flash\\log.txt", c.access1, c.share1, OPEN_EXISTING);
        ASSERT_NE(first, INVALID_HANDLE_VALUE) << where;
        SetLastError(0);
        // The other spelling shows that share modes are kept for the file itself and not for the
        // path text it was opened by.
        HANDLE second = Open(L"\\nand flash\\LOG.TXT", c.access2, c.share2, OPEN_EXISTING);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second) << where;
        if (second != INVALID_HANDLE_VALUE)
            CloseHandle(second);
        else
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION) << where;
        CloseHandle(first);
        // Closed: the file opens without sharing again.
        HANDLE again = Open(L"\\nand flash\\log.txt", kRW, 0, OPEN_EXISTING);
        // Asking for reading and writing with no sharing would clash with a leftover handle from
        // any row above, so this also shows that a refused second open left no entry behind.
        EXPECT_NE(again, INVALID_HANDLE_VALUE) << where;
        CloseHandle(again);
    }

    // A refused CREATE_ALWAYS leaves the file as it was.
    HANDLE reader = Open(L"\\nand flash\\log.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    SetLastError(0);
    // CREATE_ALWAYS would empty the file, so the share check has to come before any truncation;
    // the next content check fails if the order is turned round.
    EXPECT_EQ(Open(L"\\nand flash\\log.txt", GENERIC_WRITE, kShareRW, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_EQ(root.ReadHostFile("Nand Flash/log.txt"), "content");

    // Deleting and renaming need FILE_SHARE_DELETE from every open handle.
    SetLastError(0);
    // The reader shares reading only, which does not cover a delete or a rename. A POSIX host
    // would allow both on an open file, so the refusal has to come from the layer's own
    // bookkeeping.
    EXPECT_FALSE(DeleteFileW(L"\\nand flash\\log.txt"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    SetLastError(0);
    EXPECT_FALSE(MoveFileW(L"\\nand flash\\log.txt", L"\\nand flash\\moved.txt"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    CloseHandle(reader);
    // This handle stays open across the rename and the delete. The delete names the file by its
    // new path, so the open handle must not stand in the way under either name.
    HANDLE sharing = Open(L"\\nand flash\\log.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
    EXPECT_TRUE(MoveFileW(L"\\nand flash\\log.txt", L"\\nand flash\\moved.txt"));
    EXPECT_TRUE(DeleteFileW(L"\\nand flash\\moved.txt"));
    CloseHandle(sharing);
}

TEST_F(Files, AFileOpenedWithoutSharingHasOneHolderAcrossThreads) {
    // Every thread names the file in a case of its own; in each round the
    // threads race to create it.
    const wchar_t* names[] = {L"\\nand flash\\errorcode.log", L"\\NAND FLASH\\ERRORCODE.LOG",
                              L"\\Nand Flash\\ErrorCode.log", L"/nand flash/errorcode.LOG"};
    // holders counts the threads that are between a successful open and their close; with no
    // sharing it must not pass 1. The counters are checked after the threads have been joined.
    std::atomic<int> holders{0}, opened{0}, wrongErrors{0}, overlaps{0};
    for (int round = 0; round < 40; ++round) {
        std::atomic<int> ready{0};
        auto worker = [&](int i) {
            // A starting gate: each thread reports in and spins until all four have done so, which
            // makes the first opens of a round collide as often as possible.
            ++ready;
            while (ready.load() < 4) std::this_thread::yield();
            for (int n = 0; n < 5; ++n) {
                HANDLE h = Open(names[i], kRW, 0, OPEN_ALWAYS);
                if (h == INVALID_HANDLE_VALUE) {
                    // Losing the race is normal and must show as a sharing violation. Another
                    // code, such as file not found or already exists, would mean that two threads
                    // tangled while looking up and creating the name.
                    if (GetLastError() != ERROR_SHARING_VIOLATION) ++wrongErrors;
                    continue;
                }
                // fetch_add returns the count before the addition, so anything but 0 means that
                // another thread held the file at this moment.
                if (holders.fetch_add(1) != 0) ++overlaps;
                ++opened;
                Write(h, "x");
                // Has to come before CloseHandle. After the close another thread may open the file
                // at once, and a holder still counted here would be taken for an overlap.
                holders.fetch_sub(1);
                CloseHandle(h);
            }
        };
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) threads.emplace_back(worker, i);
        for (auto& t : threads) t.join();
        // Four spellings race through OPEN_ALWAYS, so a lookup and a creation that were not one
        // step could leave two files, for instance errorcode.log and ERRORCODE.LOG.
        ASSERT_EQ(HostNames("Nand Flash").size(), 1u) << "round " << round;  // made once, in one case
        // Which spelling won is not known beforehand, so it is read from the folder. The removal
        // makes the next round race for the creation again, not just for an existing file.
        std::filesystem::remove(root.HostPath("Nand Flash/" + HostNames("Nand Flash")[0]));
    }
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(wrongErrors.load(), 0);
    // A refusal needs a holder, so at least one open succeeds in each of the 40 rounds. Of the 800
    // attempts no higher number can be promised.
    EXPECT_GE(opened.load(), 40);
}

TEST_F(Files, ReadsAndWritesAtThePointerAndReadsZeroBytesAtTheEnd) {
    HANDLE h = Open(L"\\nand flash\\f.bin", kRW, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Write(h, "hello"), "5");
    // Reading and writing share one pointer, which stands at 5 after the write; without the rewind
    // the read would return 0 bytes.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_EQ(Read(h, 10), "hello");
    EXPECT_EQ(Read(h, 10), "");  // end of file: TRUE with 0 bytes
    EXPECT_EQ(Read(h, 0), "");

    // The rows run in order and build on each other over a 5-byte file: to 3, back 1 to 2, then 5
    // - 2 = 3; 3 - 4 = -1 is refused; then 5 + 10 = 15, past the end. Method 7 is no valid origin
    // and must leave the pointer at 15 for the write that follows.
    struct {
        LONG move;
        DWORD method;
        DWORD result;
        DWORD error;
    } seeks[] = {
        {3, FILE_BEGIN, 3, NO_ERROR},      {-1, FILE_CURRENT, 2, NO_ERROR},
        {-2, FILE_END, 3, NO_ERROR},       {-4, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
        {10, FILE_END, 15, NO_ERROR},      {0, 7, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
    };
    for (const auto& s : seeks) {
        // Success must set NO_ERROR explicitly, because the return value INVALID_SET_FILE_POINTER
        // can also be the low half of a valid position, and callers tell the two apart by the last
        // error.
        SetLastError(kSentinel);
        EXPECT_EQ(SetFilePointer(h, s.move, nullptr, s.method), s.result) << s.move << "/" << s.method;
        EXPECT_EQ(GetLastError(), s.error) << s.move << "/" << s.method;
    }
    // Writing past the end fills the gap with zeros; SetEndOfFile cuts at the pointer.
    EXPECT_EQ(Write(h, "!"), "1");
    // Seeking to 15 did not grow the file; the write did: 5 bytes of text, 10 zeros and the "!" at
    // offset 15 make 16.
    EXPECT_EQ(GetFileSize(h, nullptr), 16u);
    EXPECT_EQ(root.ReadHostFile("Nand Flash/f.bin"), std::string("hello") + std::string(10, '\0') + "!");
    SetFilePointer(h, 2, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 2u);
    // The pointer is still at 2, now the end of the file, so the read succeeds with nothing.
    EXPECT_EQ(Read(h, 10), "");
    EXPECT_TRUE(FlushFileBuffers(h));
    CloseHandle(h);

    // A handle reads or writes only what it was opened for.
    h = Open(L"\\nand flash\\f.bin", GENERIC_READ, kShareRW, OPEN_EXISTING);
    SetLastError(0);
    EXPECT_EQ(Write(h, "x"), "failed");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    // Changing the length counts as writing, so it needs GENERIC_WRITE just like WriteFile.
    EXPECT_FALSE(SetEndOfFile(h));
    CloseHandle(h);
    h = Open(L"\\nand flash\\f.bin", GENERIC_WRITE, kShareRW, OPEN_EXISTING);
    SetLastError(0);
    EXPECT_EQ(Read(h, 1), "failed");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    CloseHandle(h);
}

TEST_F(Files, PointerAndSizeBeyondFourGiBUseTheHighPart) {
    HANDLE h = Open(L"\\nand flash\\big.bin", kRW, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LONG high = 1;
    // With a high part the distance is (1 << 32) + 5. The low half of the new position is returned
    // and the high half is written back through the pointer.
    EXPECT_EQ(SetFilePointer(h, 5, &high, FILE_BEGIN), 5u);
    EXPECT_EQ(high, 1);
    ASSERT_TRUE(SetEndOfFile(h));  // sparse: 4 GiB + 5 bytes
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 5u);
    EXPECT_EQ(sizeHigh, 1u);

    // Without the high part a result beyond 32 bits fails and does not move.
    SetLastError(0);
    // The end lies at 4 GiB + 5, which does not fit the 32-bit return value, and there is no
    // second half to report it in. Returning just 5 would silently name a wrong place.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    high = 0;
    // A move by 0 from FILE_CURRENT only reads the position. high is input as well as output, so
    // it is set to 0 first; the 1 left from the earlier call would otherwise move the pointer by 4
    // GiB.
    EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_CURRENT), 5u);
    EXPECT_EQ(high, 1);

    // A position whose low part is 0xFFFFFFFF is a success told by the last error.
    high = 0;
    SetLastError(kSentinel);
    // With a high part given, the low part is an unsigned half and not a signed distance: 0 and -1
    // make 0x00000000FFFFFFFF. Sign-extending it would give a seek to -1 and a wrong
    // ERROR_NEGATIVE_SEEK.
    EXPECT_EQ(SetFilePointer(h, -1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);  // high 0, low -1: 4 GiB - 1
    EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
    EXPECT_EQ(high, 0);
    high = 0;
    EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_BEGIN), 0u);
    SetLastError(kSentinel);
    // The pointer was just set to 0, so the relative move lands on the same position as the
    // absolute one above and must be told as a success in the same way.
    EXPECT_EQ(SetFilePointer(h, -1, &high, FILE_CURRENT), INVALID_SET_FILE_POINTER);  // + 0x00000000FFFFFFFF
    EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
    high = -1;
    // The high part carries the sign: (-1 << 32) + 0 is -4 GiB, before the start of the file.
    EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);  // -4 GiB
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
    CloseHandle(h);

    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(L"\\nand flash\\BIG.BIN", &fd);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // The found size is split into the same two halves: 1 * 4 GiB + 5.
    EXPECT_EQ(fd.nFileSizeHigh, 1u);
    EXPECT_EQ(fd.nFileSizeLow, 5u);
    FindClose(find);
}

TEST_F(Files, FindListsMatchesWithoutDotEntriesWithFoldersAndFilledData) {
    root.WriteHostFile("Nand Flash/data/a.db", "12345");
    root.WriteHostFile("Nand Flash/data/B.DB", "12");
    root.WriteHostFile("Nand Flash/data/readme", "");
    root.WriteHostFile("Nand Flash/data/ab.db-journal", "");
    root.WriteHostFile("Nand Flash/data/Sub/inner.db", "");
    // Gathers the names in the order in which the find calls give them and does not sort, so the
    // expected lists also fix that order: by bytes, with "B.DB" and "Sub/" before "a.db". Folders
    // get a trailing "/". error is written only when the first call fails.
    auto list = [](const wchar_t* pattern, DWORD* error = nullptr) {
        std::vector<std::string> names;
        WIN32_FIND_DATAW fd;
        SetLastError(0);
        HANDLE h = FindFirstFileW(pattern, &fd);
        if (h == INVALID_HANDLE_VALUE) {
            if (error) *error = GetLastError();
            return names;
        }
        // FindFirstFileW has already filled fd with the first match, so the entry is taken before
        // the next one is asked for.
        do {
            std::string name = plat::ToUtf8(fd.cFileName);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) name += "/";
            names.push_back(name);
        } while (FindNextFileW(h, &fd));
        // FindNextFileW returns FALSE both at the end and on a failure; this last error is what
        // marks a normal end.
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(h));
        return names;
    };
    using V = std::vector<std::string>;
    // The rows fix the pattern rules. "*.*" and "readme.*" also match names without a dot, such as
    // readme and Sub; "?" stands for one character, so "?.DB" leaves out ab.db-journal; "*.db"
    // must match to the end of the name. A path without wildcards names the entry itself, so \nand
    // flash\data gives the folder and not its contents.
    struct {
        const wchar_t* pattern;
        V names;
    } cases[] = {
        {L"\\nand flash\\data\\*.*", V{"B.DB", "Sub/", "a.db", "ab.db-journal", "readme"}},
        {L"\\NAND FLASH\\DATA\\*", V{"B.DB", "Sub/", "a.db", "ab.db-journal", "readme"}},
        {L"\\nand flash\\data\\*.db", V{"B.DB", "a.db"}},
        {L"\\nand flash\\data\\?.DB", V{"B.DB", "a.db"}},
        {L"\\nand flash\\data\\*.db*", V{"B.DB", "a.db", "ab.db-journal"}},
        {L"\\nand flash\\data\\README", V{"readme"}},
        {L"\\nand flash\\data\\readme.*", V{"readme"}},
        {L"\\nand flash\\data\\s*", V{"Sub/"}},
        {L"\\nand flash\\data\\*b*", V{"B.DB", "Sub/", "a.db", "ab.db-journal"}},
        {L"/nand flash/data/sub/*.*", V{"inner.db"}},
        {L"\\nand flash\\data", V{"data/"}},
        {L"\\hdd", V{}},
    };
    for (const auto& c : cases) EXPECT_EQ(list(c.pattern), c.names) << plat::ToUtf8(c.pattern);

    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(L"\\nand flash\\data\\A.DB", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(fd.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(fd.nFileSizeLow, 5u);
    EXPECT_EQ(fd.nFileSizeHigh, 0u);
    struct stat st;
    ASSERT_EQ(stat(root.HostPath("Nand Flash/data/a.db").c_str(), &st), 0);
    const uint64_t written = ((uint64_t)fd.ftLastWriteTime.dwHighDateTime << 32) | fd.ftLastWriteTime.dwLowDateTime;
    // FILETIME counts steps of 100 ns from 1601. Dividing by 10000000 gives seconds, and
    // 11644473600 is the number of seconds from 1601 to 1970, where st_mtime starts.
    EXPECT_EQ(written / 10000000 - 11644473600ULL, (uint64_t)st.st_mtime);
    EXPECT_NE(fd.ftCreationTime.dwHighDateTime, 0u);
    SetLastError(0);
    EXPECT_FALSE(FindNextFileW(h, &fd));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    SetLastError(0);
    // The first FindClose ended the handle, so a second one must be reported as an invalid handle
    // and not quietly accepted.
    EXPECT_FALSE(FindClose(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

    DWORD error = 0;
    // An existing folder without a match gives ERROR_FILE_NOT_FOUND, while a missing folder, as in
    // the next call, gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(list(L"\\nand flash\\data\\*.mp4", &error), V{});
    EXPECT_EQ(error, (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(list(L"\\nand flash\\nothing\\*.*", &error), V{});
    EXPECT_EQ(error, (DWORD)ERROR_PATH_NOT_FOUND);

    // The layer's own folder at the root is never listed.
    PlatformSystemPath("registry");
    EXPECT_EQ(list(L"\\*"), V{"Nand Flash/"});
    EXPECT_EQ(list(L"\\.sys*"), V{});
    // Asking for the exact name in another case gets the same answer as a name that does not
    // exist, so hiding it from wildcard lists alone would not be enough.
    EXPECT_EQ(list(L"\\.SYSTEM", &error), V{});  // by its name too
    EXPECT_EQ(error, (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, CopyRules) {
    root.WriteHostFile("Nand Flash/factory/a.db", "factory");
    // The target is on disk as A.DB while the copies name it a.db, so the overwrite must find and
    // keep the existing entry and not add a second file.
    root.WriteHostFile("Nand Flash/data/A.DB", "working");
    ASSERT_EQ(chmod(root.HostPath("Nand Flash/factory/a.db").c_str(), 0444), 0);
    // Access and modification time, both set to a fixed moment far in the past. A copy that just
    // kept the time of copying could not match it by chance.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, root.HostPath("Nand Flash/factory/a.db").c_str(), old, 0), 0);

    SetLastError(0);
    // TRUE means fail if the target exists, and a target that differs only in case counts as
    // existing.
    EXPECT_FALSE(CopyFileW(L"\\nand flash\\factory\\a.db", L"\\nand flash\\data\\a.db", TRUE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
    EXPECT_EQ(root.ReadHostFile("Nand Flash/data/A.DB"), "working");

    // Overwriting keeps the target's name and takes the source's attributes and time.
    EXPECT_TRUE(CopyFileW(L"\\nand flash\\factory\\a.db", L"\\nand flash\\data\\a.db", FALSE));
    EXPECT_EQ(HostNames("Nand Flash/data"), std::vector<std::string>{"A.DB"});
    EXPECT_EQ(root.ReadHostFile("Nand Flash/data/A.DB"), "factory");
    // The source has mode 0444, so it is read-only, and the copy must carry that over.
    EXPECT_EQ(GetFileAttributesW(L"\\nand flash\\data\\a.db"), FILE_ATTRIBUTE_READONLY);
    struct stat st;
    ASSERT_EQ(stat(root.HostPath("Nand Flash/data/A.DB").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000);

    // A read-only target is not overwritten; a new target is made.
    SetLastError(0);
    // The very copy that worked a moment ago is now refused, because it made the target read-only.
    EXPECT_FALSE(CopyFileW(L"\\nand flash\\factory\\a.db", L"\\nand flash\\data\\a.db", FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CopyFileW(L"\\nand flash\\factory\\a.db", L"\\nand flash\\data\\New.db", TRUE));
    EXPECT_EQ(HostNames("Nand Flash/data"), (std::vector<std::string>{"A.DB", "New.db"}));

    // All of these run with overwriting allowed, so an existing target is not in itself the reason
    // for failing. A folder as source or as target is access denied, and so is a copy of the file
    // onto itself under another spelling.
    struct {
        const wchar_t* from;
        const wchar_t* to;
        DWORD error;
    } failures[] = {
        {L"\\nand flash\\factory\\none.db", L"\\nand flash\\data\\x.db", ERROR_FILE_NOT_FOUND},
        {L"\\nand flash\\nofolder\\a.db", L"\\nand flash\\data\\x.db", ERROR_PATH_NOT_FOUND},
        {L"\\nand flash\\factory\\a.db", L"\\nand flash\\nofolder\\x.db", ERROR_PATH_NOT_FOUND},
        {L"\\nand flash\\factory", L"\\nand flash\\data\\x.db", ERROR_ACCESS_DENIED},
        {L"\\nand flash\\factory\\a.db", L"\\nand flash\\data", ERROR_ACCESS_DENIED},
        {L"\\nand flash\\factory\\a.db", L"\\NAND FLASH\\FACTORY\\A.DB", ERROR_ACCESS_DENIED},
    };
    for (const auto& f : failures) {
        SetLastError(0);
        EXPECT_FALSE(CopyFileW(f.from, f.to, FALSE)) << plat::ToUtf8(f.to);
        EXPECT_EQ(GetLastError(), f.error) << plat::ToUtf8(f.from) << " -> " << plat::ToUtf8(f.to);
    }
    EXPECT_EQ(HostNames("Nand Flash/data"), (std::vector<std::string>{"A.DB", "New.db"}));  // no temporary files

    // A target held open without sharing is not replaced.
    root.WriteHostFile("Nand Flash/data/log.txt", "log");
    HANDLE h = Open(L"\\nand flash\\data\\log.txt", GENERIC_WRITE, 0, OPEN_EXISTING);
    SetLastError(0);
    // log.txt is writable and overwriting is allowed, so the open handle is what blocks this copy.
    EXPECT_FALSE(CopyFileW(L"\\nand flash\\data\\new.db", L"\\nand flash\\data\\log.txt", FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    EXPECT_EQ(root.ReadHostFile("Nand Flash/data/log.txt"), "log");
}

// A drive can hold a pipe, a socket or a folder under any name a reader
// opens. Nothing but a regular file is opened, by any call, and no open
// waits for a pipe's other end (a reader on the GUI thread would hang).
TEST_F(Files, OnlyRegularFilesOpenAndNoOpenWaitsOnAPipe) {
    // The host path of the pipe is kept because the timed calls below take it along with the work
    // they run.
    const std::string pipe = testsupport::MakeHostPipe(root, "hdd/Qv/INFO");
    const std::string socketPath = root.HostPath("hdd/Qv/song.mp3");
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array. Strictly less than its size leaves room for the closing
    // zero, which is already there because address was zero-initialised.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // Binding is what puts the socket file on disk. There is no need to listen, as the test only
    // wants an entry of that type.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    root.WriteHostFile("hdd/Qv/a/a.evt", "events");
    ASSERT_TRUE(CreateDirectoryW(L"\\nand flash\\data", nullptr));

    // Opening a pipe normally waits for the other end, for a writer when reading and for a reader
    // when writing, so both directions are tried, along with the dispositions that would create or
    // truncate.
    struct {
        DWORD access;
        DWORD disposition;
    } opens[] = {{GENERIC_READ, OPEN_EXISTING},
                 {GENERIC_WRITE, OPEN_EXISTING},
                 {kRW, OPEN_ALWAYS},
                 {GENERIC_WRITE, CREATE_ALWAYS},
                 {GENERIC_WRITE, TRUNCATE_EXISTING}};
    // The pipe comes twice, once in another case and once by its exact name, so a shortcut for
    // exact names cannot get round the file type check. A socket and a folder follow.
    for (const wchar_t* path : {L"\\hdd\\qv\\info", L"\\hdd\\Qv\\INFO", L"\\hdd\\Qv\\song.mp3", L"\\hdd\\Qv\\a"}) {
        const std::string name = plat::ToUtf8(path);
        for (const auto& o : opens) {
            HANDLE h = nullptr;
            DWORD error = 0;
            ASSERT_TRUE(testsupport::EndsWithin(std::chrono::seconds(5),
                                                [&] {
                                                    h = Open(path, o.access, kShareRW, o.disposition);
                                                    // Read inside the call, right after Open: the last
                                                    // error belongs to the thread that made the call,
                                                    // and that need not be the test's own thread.
                                                    error = GetLastError();
                                                },
                                                {pipe}))
                << name << " opened with " << o.access << ", " << o.disposition << " waited";
            EXPECT_EQ(h, INVALID_HANDLE_VALUE) << name;
            EXPECT_EQ(error, (DWORD)ERROR_ACCESS_DENIED) << name << " " << o.access << ", " << o.disposition;
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        }
        // The starting values are ones the checks below reject, TRUE and a descriptor of 0, so a
        // result that was never stored cannot pass as a refusal.
        BOOL copied = TRUE;
        int fd = 0;
        DWORD copyError = 0, openError = 0;
        ASSERT_TRUE(testsupport::EndsWithin(std::chrono::seconds(5),
                                            [&] {
                                                copied = CopyFileW(path, L"\\nand flash\\data\\copy", FALSE);
                                                copyError = GetLastError();
                                                fd = PlatformFile_OpenForReading(path);
                                                openError = GetLastError();
                                            },
                                            {pipe}))
            << name << " copied or opened for reading waited";
        EXPECT_FALSE(copied) << name;
        EXPECT_EQ(copyError, (DWORD)ERROR_ACCESS_DENIED) << name;
        EXPECT_EQ(fd, -1) << name;
        EXPECT_EQ(openError, (DWORD)ERROR_ACCESS_DENIED) << name;
        if (fd >= 0) close(fd);
    }
    // Neither the copy nor a temporary file may be left behind by the refused copies.
    EXPECT_EQ(HostNames("Nand Flash/data"), std::vector<std::string>{});
    close(listener);

    // A regular file opens for reading, its reads blocking as usual.
    std::string host;
    const int fd = PlatformFile_OpenForReading(L"\\HDD\\QV\\A\\A.EVT", &host);
    ASSERT_GE(fd, 0);
    // The second argument receives the host path in the case found on disk, not in the capitals
    // that were asked for.
    EXPECT_EQ(host, root.HostPath("hdd/Qv/a/a.evt"));
    // O_RDONLY is 0, so this one comparison checks two things: the access mode is read-only, and
    // O_NONBLOCK is off. Even if the flag is used to keep the open from waiting, it must not
    // remain on the descriptor handed out.
    EXPECT_EQ(fcntl(fd, F_GETFL) & (O_NONBLOCK | O_ACCMODE), O_RDONLY);
    // Without close-on-exec, a child process started later would inherit the descriptor and keep
    // the file open.
    EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    char bytes[16] = {};
    EXPECT_EQ(read(fd, bytes, sizeof bytes), 6);
    close(fd);
    EXPECT_EQ(PlatformFile_OpenForReading(L"\\hdd\\qv\\none"), -1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, ACopyCutOffHalfWayLeavesTheOldTarget) {
    root.WriteHostFile("Nand Flash/big.bin", std::string(1 << 20, 'n'));
    root.WriteHostFile("Nand Flash/data/big.bin", "old");
    // Writes past 64 KiB fail in this process, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, so the saved value can be restored without privileges. With
    // SIGXFSZ ignored, a write past the limit returns an error instead of ending the process. The
    // source is 1 MiB, so the copy breaks off after 64 KiB at the latest.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SetLastError(0);
    BOOL copied = CopyFileW(L"\\nand flash\\big.bin", L"\\nand flash\\data\\big.bin", FALSE);
    DWORD error = GetLastError();
    // The limit holds for the whole process, so it is lifted before any check, whose own output
    // could otherwise be cut off. The last error is saved first for the same reason: later calls
    // may change it.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(copied);
    EXPECT_EQ(error, (DWORD)ERROR_DISK_FULL);
    // The old content can survive only if the new data is not written straight into the target.
    EXPECT_EQ(root.ReadHostFile("Nand Flash/data/big.bin"), "old");
    // What was written before the failure must be removed as well, not just kept away from the
    // target's name.
    EXPECT_EQ(HostNames("Nand Flash/data"), std::vector<std::string>{"big.bin"});
}

TEST_F(Files, MoveRules) {
    root.WriteHostFile("Nand Flash/qorsa.exe", "new");
    root.WriteHostFile("Nand Flash/renova.exe", "old");
    SetLastError(0);
    // A move does not replace an existing file, and a host rename would do so silently, so the
    // target has to be looked for first, here under another case.
    EXPECT_FALSE(MoveFileW(L"\\nand flash\\qorsa.exe", L"\\nand flash\\RENOVA.EXE"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(root.ReadHostFile("Nand Flash/renova.exe"), "old");

    // The launcher's hand-over: delete, then rename.
    EXPECT_TRUE(DeleteFileW(L"\\nand flash\\renova.exe"));
    EXPECT_TRUE(MoveFileW(L"\\nand flash\\qorsa.exe", L"\\nand flash\\renova.exe"));
    EXPECT_EQ(HostNames("Nand Flash"), std::vector<std::string>{"renova.exe"});
    EXPECT_EQ(root.ReadHostFile("Nand Flash/renova.exe"), "new");

    // Across folders, folders themselves, and a change of case only.
    ASSERT_TRUE(CreateDirectoryW(L"\\nand flash\\Backup", nullptr));
    EXPECT_TRUE(MoveFileW(L"\\NAND FLASH\\RENOVA.EXE", L"\\nand flash\\backup\\renova.exe"));
    EXPECT_TRUE(MoveFileW(L"\\nand flash\\backup", L"\\nand flash\\Saved"));
    // The target name finds the source itself here. It must not count as an existing file, or a
    // change of case could never be made.
    EXPECT_TRUE(MoveFileW(L"\\nand flash\\saved\\renova.exe", L"\\nand flash\\saved\\Renova.EXE"));
    EXPECT_EQ(HostNames("Nand Flash"), std::vector<std::string>{"Saved"});
    EXPECT_EQ(HostNames("Nand Flash/Saved"), std::vector<std::string>{"Renova.EXE"});

    // The fourth row moves a folder onto its own parent, which exists and so gives
    // ERROR_ALREADY_EXISTS. The last shows that the root itself cannot be moved.
    struct {
        const wchar_t* from;
        const wchar_t* to;
        DWORD error;
    } failures[] = {
        {L"\\nand flash\\none.exe", L"\\nand flash\\x.exe", ERROR_FILE_NOT_FOUND},
        {L"\\nand flash\\nofolder\\a", L"\\nand flash\\x.exe", ERROR_PATH_NOT_FOUND},
        {L"\\nand flash\\saved\\renova.exe", L"\\nand flash\\nofolder\\x.exe", ERROR_PATH_NOT_FOUND},
        {L"\\nand flash\\saved", L"\\nand flash", ERROR_ALREADY_EXISTS},
        {L"\\", L"\\moved", ERROR_ACCESS_DENIED},
    };
    for (const auto& f : failures) {
        SetLastError(0);
        EXPECT_FALSE(MoveFileW(f.from, f.to)) << plat::ToUtf8(f.to);
        EXPECT_EQ(GetLastError(), f.error) << plat::ToUtf8(f.from) << " -> " << plat::ToUtf8(f.to);
    }
}

TEST_F(Files, FoldersAndDeletes) {
    // The steps run in order and each relies on what the earlier ones left: a\b fails while a is
    // missing, succeeds once A has been made, and then keeps a from being removed. In the step
    // that creates f.txt, CloseHandle is given INVALID_HANDLE_VALUE if the creation fails, so the
    // step fails too. New steps must fit the state at their place.
    struct {
        std::function<BOOL()> call;
        DWORD error;  // ERROR_SUCCESS: succeeds
    } steps[] = {
        {[] { return CreateDirectoryW(L"\\nand flash\\a\\b", nullptr); }, ERROR_PATH_NOT_FOUND},
        {[] { return CreateDirectoryW(L"\\nand flash\\A", nullptr); }, ERROR_SUCCESS},
        {[] { return CreateDirectoryW(L"\\nand flash\\a\\b", nullptr); }, ERROR_SUCCESS},
        {[] { return CreateDirectoryW(L"\\nand flash\\a", nullptr); }, ERROR_ALREADY_EXISTS},
        {[] { return RemoveDirectoryW(L"\\nand flash\\a"); }, ERROR_DIR_NOT_EMPTY},
        {[] { return DeleteFileW(L"\\nand flash\\a\\b"); }, ERROR_ACCESS_DENIED},
        {[] { return DeleteFileW(L"\\nand flash\\a\\none.txt"); }, ERROR_FILE_NOT_FOUND},
        {[] { return DeleteFileW(L"\\nand flash\\none\\none.txt"); }, ERROR_PATH_NOT_FOUND},
        {[] { return RemoveDirectoryW(L"\\nand flash\\a\\b"); }, ERROR_SUCCESS},
        {[] { return RemoveDirectoryW(L"\\nand flash\\a\\b"); }, ERROR_FILE_NOT_FOUND},
        {[] { return CloseHandle(CreateFileW(L"\\nand flash\\a\\f.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)); },
         ERROR_SUCCESS},
        {[] { return RemoveDirectoryW(L"\\nand flash\\A\\F.TXT"); }, ERROR_DIRECTORY},
        {[] { return DeleteFileW(L"\\nand flash\\A\\F.TXT"); }, ERROR_SUCCESS},
        {[] { return RemoveDirectoryW(L"\\NAND FLASH\\a"); }, ERROR_SUCCESS},
        {[] { return RemoveDirectoryW(L"\\"); }, ERROR_ACCESS_DENIED},
    };
    int i = 0;
    for (const auto& s : steps) {
        SetLastError(kSentinel);
        BOOL ok = s.call();
        EXPECT_EQ(ok != FALSE, s.error == ERROR_SUCCESS) << "step " << i;
        if (!ok) {
            // The last error is compared only after a failure, since a successful step here makes
            // no promise about it.
            EXPECT_EQ(GetLastError(), s.error) << "step " << i;
        }
        ++i;
    }
    // The last removals undo everything, so a leftover here means that some step reported success
    // without acting.
    EXPECT_EQ(HostNames("Nand Flash"), std::vector<std::string>{});
}

TEST_F(Files, AttributesReadOnlyIsTheWriteBitsAndIsEnforced) {
    root.WriteHostFile("Nand Flash/data/f.txt", "x");
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(L"\\nand flash\\data\\none"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(L"\\nand flash\\none\\none"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    // Folders report DIRECTORY alone; NORMAL stands for a file with no other attribute and is not
    // combined with others.
    EXPECT_EQ(GetFileAttributesW(L"\\NAND FLASH\\DATA"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(L"\\"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(L"\\nand flash\\data\\F.TXT"), FILE_ATTRIBUTE_NORMAL);

    ASSERT_TRUE(SetFileAttributesW(L"\\nand flash\\data\\F.TXT", FILE_ATTRIBUTE_READONLY));
    struct stat st;
    ASSERT_EQ(stat(root.HostPath("Nand Flash/data/f.txt").c_str(), &st), 0);
    // All three write bits, for owner, group and others, must be gone: 0222 covers them together.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(GetFileAttributesW(L"\\nand flash\\data\\f.txt"), FILE_ATTRIBUTE_READONLY);
    // Refused even to a host user who could write anyway (tests run as root).
    for (DWORD disposition : {(DWORD)OPEN_EXISTING, (DWORD)CREATE_ALWAYS, (DWORD)TRUNCATE_EXISTING}) {
        SetLastError(0);
        // Two of the dispositions would empty the file, so the refusal must come before any
        // truncation; the content is compared with "x" further down.
        EXPECT_EQ(Open(L"\\nand flash\\data\\f.txt", GENERIC_WRITE, 0, disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED) << disposition;
    }
    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(L"\\nand flash\\data\\f.txt"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    HANDLE h = Open(L"\\nand flash\\data\\f.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(root.ReadHostFile("Nand Flash/data/f.txt"), "x");

    // Clearing it, as the installer does for a whole tree.
    ASSERT_TRUE(SetFileAttributesW(L"\\nand flash\\data\\f.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(L"\\nand flash\\data\\f.txt"), FILE_ATTRIBUTE_NORMAL);
    // Deleting follows the file's own read-only attribute, not the rights on its folder as on a
    // POSIX host, so it works again once the attribute is cleared.
    EXPECT_TRUE(DeleteFileW(L"\\nand flash\\data\\f.txt"));
    SetLastError(0);
    EXPECT_FALSE(SetFileAttributesW(L"\\nand flash\\data\\f.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, HiddenSystemAndArchiveAreKeptWhereTheHostHasExtendedAttributes) {
    root.WriteHostFile("Nand Flash/probe", "");
    // Only some file systems accept attributes in the user namespace, so this is tried on a file
    // in the same root first, and the test is skipped rather than failed where they are refused.
    if (setxattr(root.HostPath("Nand Flash/probe").c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "no user extended attributes on this file system";

    // Given at creation (the touch calibration file is created hidden) ...
    HANDLE h = Open(L"\\nand flash\\RegCalibrate.dat", GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(GetFileAttributesW(L"\\nand flash\\regcalibrate.dat"), FILE_ATTRIBUTE_HIDDEN);
    // ... and not changed by a later open.
    h = Open(L"\\nand flash\\RegCalibrate.dat", GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_SYSTEM);
    CloseHandle(h);
    // The attributes passed to an open count only when that open creates the file. The second open
    // asked for SYSTEM and found the file already there, so HIDDEN stays and SYSTEM is not added.
    EXPECT_EQ(GetFileAttributesW(L"\\nand flash\\regcalibrate.dat"), FILE_ATTRIBUTE_HIDDEN);

    const DWORD all = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesW(L"\\nand flash\\regcalibrate.dat", all));
    // The call replaces the whole set, and NORMAL disappears as soon as another attribute is
    // present.
    EXPECT_EQ(GetFileAttributesW(L"\\nand flash\\regcalibrate.dat"), all);
    ASSERT_TRUE(SetFileAttributesW(L"\\nand flash", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    // DIRECTORY comes from what the entry is: it was not in the value set, yet it is reported
    // together with the two that were.
    EXPECT_EQ(GetFileAttributesW(L"\\nand flash"),
              FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    // A read-only folder still takes new files, as on the device.
    h = Open(L"\\nand flash\\new.txt", GENERIC_WRITE, 0, CREATE_NEW);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // NORMAL clears all four attributes at once, and it has to work on a file that is read-only at
    // that moment.
    ASSERT_TRUE(SetFileAttributesW(L"\\nand flash\\regcalibrate.dat", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(L"\\nand flash\\regcalibrate.dat"), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Files, DiskFreeSpaceIsTheHostFileSystemsSpace) {
    ULARGE_INTEGER available{}, total{}, free{};
    // A trailing backslash and another case must both be accepted in the folder's path.
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"\\NAND FLASH\\", &available, &total, &free));
    struct statvfs vfs;
    ASSERT_EQ(statvfs(root.HostPath("Nand Flash").c_str(), &vfs), 0);
    // f_blocks is counted in units of f_frsize. The cast comes before the multiplication so that
    // the product is formed in 64 bits.
    EXPECT_EQ(total.QuadPart, (uint64_t)vfs.f_blocks * vfs.f_frsize);
    EXPECT_GT(total.QuadPart, 0u);
    // Free space can change between the two calls, so only the order is checked: what the caller
    // may use is at most what is free, as a host can hold blocks back, and that is at most the
    // total.
    EXPECT_LE(available.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    SetLastError(0);
    EXPECT_FALSE(GetDiskFreeSpaceExW(L"\\Storage Card\\", &available, &total, &free));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

TEST_F(Files, CallsOnAHandleOfTheWrongKindFail) {
    root.WriteHostFile("Nand Flash/f.txt", "x");
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(L"\\nand flash\\*", &fd);
    HANDLE file = Open(L"\\nand flash\\f.txt", kRW, 0, OPEN_EXISTING);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE closed = Open(L"\\nand flash\\f.txt", kRW, 0, OPEN_EXISTING);
    // Proves that file really is a live, unshared handle before it is closed and the name opened
    // again.
    EXPECT_EQ(closed, INVALID_HANDLE_VALUE);  // held without sharing
    CloseHandle(file);
    closed = Open(L"\\nand flash\\f.txt", kRW, 0, OPEN_EXISTING);
    // closed now holds a value that was a valid file handle a moment ago. Nothing is opened after
    // this, so the value cannot have been given to another object when the calls below use it.
    CloseHandle(closed);
    char byte;
    DWORD n;
    std::function<bool(HANDLE)> calls[] = {
        [&](HANDLE h) { return ReadFile(h, &byte, 1, &n, nullptr) != FALSE; },
        [&](HANDLE h) { return WriteFile(h, &byte, 1, &n, nullptr) != FALSE; },
        [&](HANDLE h) { return SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER; },
        [&](HANDLE h) { return GetFileSize(h, nullptr) != INVALID_FILE_SIZE; },
        [&](HANDLE h) { return SetEndOfFile(h) != FALSE; },
        [&](HANDLE h) { return FlushFileBuffers(h) != FALSE; },
    };
    // Three ways of being wrong: a live handle of another kind, a handle already closed, and a
    // value that was never a handle. All must give the same error.
    for (HANDLE h : {find, closed, INVALID_HANDLE_VALUE}) {
        for (size_t i = 0; i < std::size(calls); ++i) {
            SetLastError(0);
            EXPECT_FALSE(calls[i](h)) << "call " << i;
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE) << "call " << i;
        }
    }
    SetLastError(0);
    EXPECT_FALSE(FindNextFileW(closed, &fd));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    // find was passed to all the file calls above and must have survived them, or this close would
    // fail.
    EXPECT_TRUE(CloseHandle(find));  // a find handle is a handle like any other
}

TEST_F(Files, StreamDeviceNamesOpenWhatAPlatformLibraryRegistered) {
    // Deriving from KernelObject lets the object stand behind a handle. It only records the
    // arguments it was opened with.
    struct Device : plat::KernelObject {
        DWORD access, share, disposition;
    };
    // The registered function fills this in by reference, so the test can compare the object it
    // made with the one behind the handle.
    std::shared_ptr<Device> made;
    plat::RegisterStreamDevice(L"TST1:", [&](DWORD access, DWORD share, DWORD disposition) {
        made = std::make_shared<Device>();
        made->access = access, made->share = share, made->disposition = disposition;
        return made;
    });
    // Registered as TST1: and opened as tst1:, so device names ignore case as file names do.
    HANDLE h = Open(L"tst1:", kRW, kShareRW, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Compares the pointers: the handle must lead to the very object the registered function
    // returned.
    EXPECT_EQ(plat::HandleGetAs<Device>(h), made);
    EXPECT_EQ(made->access, kRW);
    EXPECT_EQ(made->share, kShareRW);
    EXPECT_EQ(made->disposition, (DWORD)OPEN_EXISTING);
    EXPECT_TRUE(CloseHandle(h));

    // A null function takes the registration away. The earlier one refers to local variables of
    // this test, so it must not be called once the test has returned.
    plat::RegisterStreamDevice(L"TST1:", nullptr);
    // A name that was taken away and one not registered here must look alike to the caller: file
    // not found.
    for (const wchar_t* name : {L"TST1:", L"I2C1:"}) {
        SetLastError(0);
        EXPECT_EQ(Open(name, kRW, kShareRW, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    }
}

}  // namespace
