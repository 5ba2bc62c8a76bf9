/*
 * Drives the Win32 registry calls against a text file inside a temporary device root, then checks
 * both the returned values and the text on disk. The fixture wraps create, open, set and get, and
 * goes around the API to read the file or swap in another one, which the next call has to pick up.
 * The damage tests build on that by planting bad lines or whole unreadable files and checking what
 * is kept. The last test starts copies of this same program; a static initializer turns them into
 * writers before main runs, and the parent then looks for their values.
 */
#include "TestSupport.h"
#include "core/Debug.h"
#include "core/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// posix_spawn takes a complete environment, so the multi-process test copies this one and adds its
// own variables.
extern char** environ;

namespace {

// With the 4-byte wchar_t used here, L"abc" gives 16 bytes and an empty string still gives 4.
std::vector<BYTE> Str(const std::wstring& s) {  // with its terminator, as callers pass strings
    std::vector<BYTE> b((s.size() + 1) * sizeof(wchar_t));
    memcpy(b.data(), s.c_str(), b.size());
    return b;
}

// The bytes are in the machine's own order, as when a caller passes the address of a DWORD.
std::vector<BYTE> Dword(DWORD d) {
    std::vector<BYTE> b(4);
    memcpy(b.data(), &d, 4);
    return b;
}

class Registry : public ::testing::Test {
protected:
    // A failed create is recorded with EXPECT_EQ, because the ASSERT macros need a function
    // returning void, so the test runs on after it. The caller closes the handle.
    HKEY Create(const wchar_t* path, HKEY root = HKEY_LOCAL_MACHINE, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition),
                  ERROR_SUCCESS)
            << path;
        return key;
    }
    // Hands the result code back instead of checking it, since several tests expect the open to
    // fail.
    LONG Open(const wchar_t* path, HKEY& key, HKEY root = HKEY_LOCAL_MACHINE) {
        return RegOpenKeyExW(root, path, 0, 0xF003F, &key);
    }
    // An empty vector passes size 0 with a pointer that may be null, as the NoBytes value does.
    // Null with a size above 0 is an error, which SizeQueriesFollowWin32 checks.
    LONG Set(HKEY key, const wchar_t* name, DWORD type, const std::vector<BYTE>& data) {
        return RegSetValueExW(key, name, 0, type, data.data(), (DWORD)data.size());
    }
    // The value's type and bytes, read with a size query first.
    LONG Get(HKEY key, const wchar_t* name, DWORD& type, std::vector<BYTE>& data) {
        DWORD size = 0;
        LONG r = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
        // A missing value or a deleted key ends here, with data left as the caller had it.
        if (r != ERROR_SUCCESS) return r;
        // The filler makes bytes that the second call fails to write show up as differences; zeros
        // could pass for a string terminator.
        data.assign(size, 0xAA);
        // A separate variable goes into the second call, so that the size it reports can be
        // compared with the size the query promised.
        DWORD got = size;
        r = RegQueryValueExW(key, name, nullptr, &type, data.data(), &got);
        EXPECT_EQ(got, size);
        return r;
    }
    // Reads the bytes on disk without going through the registry calls, so a test can compare the
    // stored text with what the API reports.
    std::string FileText() const { return root.ReadHostFile(".system/registry"); }
    // Replaces the file the way another process does (a new file renamed
    // over the old one), so that this process has to read it again.
    void ReplaceFile(const std::string& text) const {
        // The text is written under another name first and rename puts it in place in one step, so
        // the registry file is not seen half written. A failed ASSERT leaves this helper but not
        // the test that called it.
        root.WriteHostFile(".system/registry.other", text);
        ASSERT_EQ(rename(root.HostPath(".system/registry.other").c_str(), root.HostPath(".system/registry").c_str()),
                  0);
    }

    // gtest builds a new fixture object for each test, so the root is new as well. In Create and
    // Open the HKEY parameter of the same name hides this member.
    testsupport::TempDeviceRoot root;
};

TEST_F(Registry, EveryTypeRoundTripsThroughTheFile) {
    // Dropping the terminator leaves 3 * 4 = 12 bytes. The value has to come back with exactly
    // that length, so the registry may not add a terminator of its own.
    std::vector<BYTE> noTerminator = Str(L"abc");
    noTerminator.resize(noTerminator.size() - sizeof(wchar_t));
    // The length is given because a constructor taking just the literal would stop at the first
    // zero. 3 + 1 + 9 + 1 + 1 = 15 characters: two strings, their terminators and the one that
    // ends the list.
    const std::wstring multi(L"one\0two words\0\0", 15);
    std::vector<BYTE> multiBytes((multi.size()) * sizeof(wchar_t));
    memcpy(multiBytes.data(), multi.data(), multiBytes.size());
    // Mixes characters that the text form has to escape with ones whose UTF-8 form takes two,
    // three and four bytes.
    std::wstring awkward = L"quote\" back\\slash\nline\ttab\x01 \u00e9\u4e2d\U0001F600";
    awkward += (wchar_t)0xD800;  // not a character: kept as it is

    // A REG_SZ of 3 bytes is not a whole number of characters and a REG_DWORD of 3 bytes is not a
    // full number, yet both must keep their type and bytes. The empty name is the key's default
    // value.
    struct Case {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {L"Text", REG_SZ, Str(L"hello")},
        {L"Empty", REG_SZ, Str(L"")},
        {L"Awkward", REG_SZ, Str(awkward)},
        {L"Unterminated", REG_SZ, noTerminator},
        {L"Odd", REG_SZ, {0x61, 0, 0}},
        {L"Expand", REG_EXPAND_SZ, Str(L"%TEMP%\\x")},
        {L"List", REG_MULTI_SZ, multiBytes},
        {L"EmptyList", REG_MULTI_SZ, Str(L"")},
        {L"Number", REG_DWORD, Dword(0xDEADBEEF)},
        {L"ShortNumber", REG_DWORD, {1, 2, 3}},
        {L"Blob", REG_BINARY, {0, 1, 0x7F, 0x80, 0xFF}},
        {L"NoBytes", REG_BINARY, {}},
        {L"", REG_SZ, Str(L"the default value")},
        {L"Quad", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    HKEY key = Create(L"Software\\Types");
    for (const Case& c : cases) ASSERT_EQ(Set(key, c.name, c.type, c.data), ERROR_SUCCESS);

    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            DWORD type = 0;
            std::vector<BYTE> data;
            // c refers to an element of the array, so subtracting the array's start gives the
            // index of the failing value.
            ASSERT_EQ(Get(key, c.name, type, data), ERROR_SUCCESS) << "pass " << pass << " value " << (&c - cases);
            EXPECT_EQ(type, c.type) << pass;
            EXPECT_EQ(data, c.data) << pass;
        }
        ReplaceFile(FileText());  // the second pass reads everything back from the text
    }

    std::string text = FileText();
    // These are searched as substrings, so the Awkward entry can stop after the UTF-8 bytes of
    // U+00E9. Type 11 is written with its number in hex, hence hex(b). The list shows its strings
    // without the closing terminators.
    for (const char* line : {"[HKEY_LOCAL_MACHINE\\Software\\Types]", "\"Text\"=\"hello\"", "\"Number\"=dword:deadbeef",
                             "\"Expand\"=expand:\"%TEMP%\\\\x\"", "\"List\"=multi:\"one\",\"two words\"",
                             "\"Blob\"=hex:00,01,7f,80,ff", "\"Quad\"=hex(b):01,02,03,04,05,06,07,08",
                             "\"Awkward\"=\"quote\\\" back\\\\slash\\nline\\ttab\\x{1} \xc3\xa9"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    RegCloseKey(key);
}

TEST_F(Registry, SizeQueriesFollowWin32) {
    HKEY key = Create(L"Software\\Sizes");
    ASSERT_EQ(Set(key, L"Name", REG_SZ, Str(L"abcd")), ERROR_SUCCESS);
    const DWORD needed = 5 * sizeof(wchar_t);  // four characters and the terminator, 4 bytes each

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(type, (DWORD)REG_SZ);
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);  // it exists

    wchar_t buffer[8];
    // The filler shows whether a refused read touched the buffer.
    wmemset(buffer, L'#', 8);
    // 19 bytes, one short of the 20 needed. The call must fail, yet still report the type and the
    // full size, so that a caller can allocate and try again.
    size = needed - 1;
    type = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, (LPBYTE)buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(type, (DWORD)REG_SZ);
    EXPECT_EQ(buffer[0], L'#');

    // On success the size goes down from the buffer's 32 bytes to the 20 that were copied.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, (LPBYTE)buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, needed);
    EXPECT_STREQ(buffer, L"abcd");

    // With a buffer but no size the call cannot know how much fits, so it must refuse.
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, (LPBYTE)buffer, nullptr), ERROR_INVALID_PARAMETER);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, nullptr, (LPBYTE)buffer, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueExW(key, L"Bad", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(Registry, NamesMatchWithoutCaseAndKeepTheirCase) {
    DWORD disposition = 0;
    // The trailing backslash does not count: the create below reaches the same key without one.
    HKEY key = Create(L"Software\\MyApp\\", HKEY_LOCAL_MACHINE, &disposition);
    EXPECT_EQ(disposition, (DWORD)REG_CREATED_NEW_KEY);
    ASSERT_EQ(Set(key, L"Speed", REG_DWORD, Dword(5)), ERROR_SUCCESS);

    // The same key in another spelling, so it is opened, and the 7 written through it replaces the
    // 5.
    HKEY same = Create(L"SOFTWARE\\myapp", HKEY_LOCAL_MACHINE, &disposition);
    EXPECT_EQ(disposition, (DWORD)REG_OPENED_EXISTING_KEY);
    ASSERT_EQ(Set(same, L"SPEED", REG_DWORD, Dword(7)), ERROR_SUCCESS);
    HKEY opened = nullptr;
    ASSERT_EQ(Open(L"software\\MYAPP", opened), ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(Get(opened, L"speed", type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, Dword(7));

    HKEY sub = Create(L"Sub\u00c9", opened);  // Latin-1 letters fold too
    HKEY subAgain = nullptr;
    EXPECT_EQ(Open(L"software\\myapp\\sub\u00e9", subAgain), ERROR_SUCCESS);
    EXPECT_EQ(Open(L"Software\\Other", subAgain), ERROR_FILE_NOT_FOUND);
    // Paths are relative to the root handle, so a root's name at the front is looked up as an
    // ordinary subkey and not found.
    EXPECT_EQ(Open(L"HKEY_LOCAL_MACHINE\\Software", subAgain), ERROR_FILE_NOT_FOUND);

    std::string text = FileText();
    // The spelling used at creation stays in the file: "Speed" holds the 7 that was written as
    // "SPEED".
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\MyApp]\n\"Speed\"=dword:00000007\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\MyApp\\Sub\xc3\x89]"), std::string::npos) << text;
    for (HKEY k : {key, same, opened, sub}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

// One RegDeleteKeyW call takes the whole tree, where Windows itself refuses a key that still has
// subkeys. Handles into the tree stay open, but their keys count as deleted.
TEST_F(Registry, DeletingAKeyTakesItsSubkeys) {
    // Creates the missing keys A and B on the way to C.
    HKEY deep = Create(L"Software\\A\\B\\C");
    ASSERT_EQ(Set(deep, L"V", REG_DWORD, Dword(1)), ERROR_SUCCESS);
    HKEY sibling = Create(L"Software\\Kept");
    HKEY b = Create(L"Software\\A\\B");

    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"software\\a"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(Open(L"Software\\A", gone), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(L"Software\\A\\B\\C", gone), ERROR_FILE_NOT_FOUND);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(deep, L"V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    // Writing through such a handle fails as well; it does not bring the key back.
    EXPECT_EQ(Set(b, L"W", REG_DWORD, Dword(2)), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\A"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(L"Software\\Kept", gone), ERROR_SUCCESS);
    EXPECT_EQ(FileText().find("\\A"), std::string::npos) << FileText();

    ASSERT_EQ(Set(sibling, L"X", REG_DWORD, Dword(3)), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(sibling, L"x"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(sibling, L"X"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(sibling, L"X", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // Handles to deleted keys still have to be closed, and closing them succeeds.
    for (HKEY k : {deep, sibling, b, gone}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(Registry, HandlesAndRootsFollowWin32) {
    HKEY key = Create(L"Software\\H");
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegFlushKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);  // roots stay usable
    HKEY again = nullptr;
    EXPECT_EQ(Open(L"Software\\H", again), ERROR_SUCCESS);
    RegCloseKey(again);
    // A leading backslash is refused, although a trailing one is accepted when a key is created.
    EXPECT_EQ(Open(L"\\Software", again), ERROR_BAD_PATHNAME);
    // A line break in a key name is refused; in string data it is escaped instead, as the Awkward
    // value shows.
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Bad\nName", 0, nullptr, 0, 0, nullptr, &again, nullptr),
              ERROR_INVALID_PARAMETER);

    // The four roots are separate trees.
    HKEY user = Create(L"Software\\H", HKEY_CURRENT_USER);
    ASSERT_EQ(Set(user, L"Where", REG_SZ, Str(L"user")), ERROR_SUCCESS);
    ASSERT_EQ(Open(L"Software\\H", again), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(again, L"Where", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(L"Software\\H", again, HKEY_CLASSES_ROOT), ERROR_FILE_NOT_FOUND);
    RegCloseKey(user);
}

// Both handles are opened before the swap. The first must go on working because its path is in the
// new file; the second must report a deleted key because its path is not.
TEST_F(Registry, ReadsTheFileAgainAfterAnotherProcessReplacedIt) {
    HKEY key = Create(L"System\\Version");
    ASSERT_EQ(Set(key, L"OS", REG_DWORD, Dword(1)), ERROR_SUCCESS);
    HKEY doomed = Create(L"Software\\Doomed");

    // The text differs in places from what a write produces: a root in lower case, a comment line,
    // and a dword without leading zeros, where 2a is 42.
    ReplaceFile("VelmoraRegistry 1\n"
                "; written elsewhere\n"
                "[hkey_local_machine\\System\\Version]\n"
                "\"OS\"=dword:2a\n"
                "\"Other\"=\"x\"\n");
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(Get(key, L"OS", type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, Dword(42));
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(doomed, L"V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);

    // A change is made on top of what the other process wrote.
    ASSERT_EQ(Set(key, L"Mine", REG_DWORD, Dword(9)), ERROR_SUCCESS);
    std::string text = FileText();
    EXPECT_NE(text.find("\"Other\"=\"x\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Mine\"=dword:00000009"), std::string::npos) << text;
    RegCloseKey(key);
    RegCloseKey(doomed);
}

// ---- damaged files ----

class RegistryDamage : public Registry {
protected:
    // The files "registry.damaged-..." beside the registry.
    std::vector<std::string> KeptFiles() const {
        std::vector<std::string> names;
        // Directory order is unspecified, so a caller that needs the names in order sorts them.
        // rfind with position 0 tests for the prefix.
        for (const auto& entry : std::filesystem::directory_iterator(root.HostPath(".system")))
            if (entry.path().filename().string().rfind("registry.damaged-", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    }
    // Returns 0xDEAD for a key that does not open, a value that is missing or data that is not 4
    // bytes long, so tests should not store that number themselves.
    DWORD ReadDword(const wchar_t* path, const wchar_t* name) {
        HKEY key = nullptr;
        if (Open(path, key) != ERROR_SUCCESS) return 0xDEAD;
        DWORD type = 0;
        std::vector<BYTE> data;
        LONG r = Get(key, name, type, data);
        RegCloseKey(key);
        DWORD value = 0xDEAD;
        if (r == ERROR_SUCCESS && data.size() == 4) memcpy(&value, data.data(), 4);
        return value;
    }
};

// One bad line among good ones: every other key reads, the line is reported
// and it is still in the file, where it stood, after another key is written.
TEST_F(RegistryDamage, ABadLineLosesNothingElseAndSurvivesTheNextWrite) {
    struct Case {
        const char* what;
        std::string bad;  // one or more lines
    };
    // The byte string is given its length, 3 + 7 = 10, because it starts with a zero byte.
    const Case cases[] = {
        {"value of a bad number", "\"Bad\"=dword:zz"},
        {"unterminated string", "\"Bad\"=\"unterminated"},
        {"bytes", std::string("\x00\xff\x13garbage", 10)},
        {"hex bytes of one digit", "\"Bad\"=hex:1,2"},
        {"trailing text", "\"Bad\"=dword:1 trailing"},
        {"key under no root, with its value", "[HKEY_NOWHERE\\Software\\X]\n\"Lost\"=dword:7"},
        {"key with an empty name", "[HKEY_LOCAL_MACHINE\\Software\\\\X]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = "VelmoraRegistry 1\n"
                                   "[HKEY_LOCAL_MACHINE\\System\\A]\n"
                                   "\"One\"=dword:00000001\n" +
                                   c.bad +
                                   "\n"
                                   "\"Two\"=dword:00000002\n"
                                   "[HKEY_LOCAL_MACHINE\\System\\B]\n"
                                   "\"Three\"=dword:00000003\n";
        ReplaceFile(before);
        // The file is read again on the first call after the swap, so capturing has to start
        // before that call to catch the report.
        PlatformDebug_BeginCapture();
        EXPECT_EQ(ReadDword(L"System\\A", L"One"), 1u);
        EXPECT_EQ(ReadDword(L"System\\B", L"Three"), 3u);
        std::wstring said = PlatformDebug_EndCapture();
        EXPECT_NE(said.find(L"line 4 is not registry text; skipped and kept"), std::wstring::npos) << said;

        // This change goes to an unrelated key, so the bad line has to be carried along when the
        // file is written out.
        HKEY video = Create(L"Software\\Video");
        ASSERT_EQ(Set(video, L"Open", REG_DWORD, Dword(1)), ERROR_SUCCESS);
        RegCloseKey(video);
        const std::string after = FileText();
        EXPECT_NE(after.find(c.bad), std::string::npos) << after;
        // Read afresh, as the next process does: everything is there.
        ReplaceFile(after);
        EXPECT_EQ(ReadDword(L"System\\B", L"Three"), 3u);
        EXPECT_EQ(ReadDword(L"Software\\Video", L"Open"), 1u);
        // A value line that stood under the key it was read with still does.
        if (c.bad[0] != '[') {
            // "Two" stands after the bad text. When that is a key line, "Two" no longer follows
            // A's own line, so these checks are made for bad value lines alone.
            EXPECT_EQ(ReadDword(L"System\\A", L"One"), 1u);
            EXPECT_EQ(ReadDword(L"System\\A", L"Two"), 2u);
            EXPECT_LT(after.find("\"One\""), after.find(c.bad));
            EXPECT_LT(after.find(c.bad), after.find("[HKEY_LOCAL_MACHINE\\System\\B]"));
        }
        HKEY none = nullptr;
        EXPECT_EQ(Open(L"Software\\X", none), ERROR_FILE_NOT_FOUND);  // a bad key line makes no key
        EXPECT_TRUE(KeptFiles().empty());
    }
}

// A file that cannot be read at all reads as empty; it is renamed aside, byte
// for byte, before the next change writes a new one.
TEST_F(RegistryDamage, AnUnreadableFileIsKeptAsideBeforeTheNextWrite) {
    // The names of the kept files carry the time, so a fixed clock makes the names checked at the
    // end predictable.
    testsupport::UseManualClock();
    // What these share is the lack of a version 1 header on the first line; even well-formed keys
    // below a missing or different header are not used.
    const std::string unreadable[] = {
        std::string("\x00\xff\x13garbage", 10),
        "",
        "[HKEY_LOCAL_MACHINE\\Software\\X]\n\"V\"=dword:1\n",  // no header
        "VelmoraRegistry 2\n[HKEY_LOCAL_MACHINE\\Software\\X]\n",
    };
    size_t kept = 0;
    for (const std::string& bytes : unreadable) {
        ReplaceFile(bytes);
        PlatformDebug_BeginCapture();
        HKEY key = nullptr;
        EXPECT_EQ(Open(L"Software\\X", key), ERROR_FILE_NOT_FOUND) << bytes;
        EXPECT_NE(PlatformDebug_EndCapture().find(L"is not registry text; read as empty"), std::wstring::npos) << bytes;
        EXPECT_EQ(FileText(), bytes);  // reading changes nothing

        // Create and Set are two changes, but the first already leaves a good file behind, so the
        // count of kept files goes up by one per round.
        key = Create(L"Software\\Y");
        ASSERT_EQ(Set(key, L"V", REG_DWORD, Dword(1)), ERROR_SUCCESS);
        RegCloseKey(key);
        // Comparing the whole text shows that nothing from the unreadable file got into the new
        // one.
        EXPECT_EQ(FileText(), "VelmoraRegistry 1\n[HKEY_LOCAL_MACHINE\\Software\\Y]\n\"V\"=dword:00000001\n");
        std::vector<std::string> names = KeptFiles();
        ASSERT_EQ(names.size(), ++kept) << bytes;
        bool found = false;  // the same second each time: the later names get "-2", "-3" ...
        for (const std::string& name : names) found |= root.ReadHostFile(".system/" + name) == bytes;
        EXPECT_TRUE(found) << bytes;
    }
    EXPECT_EQ(KeptFiles().size(), 4u);
    std::vector<std::string> names = KeptFiles();
    std::sort(names.begin(), names.end());
    // A name sorts before the same name with a suffix, so index 0 has none and index 3 has "-4".
    EXPECT_EQ(names[0], "registry.damaged-20260101-120000");
    EXPECT_EQ(names[3], "registry.damaged-20260101-120000-4");
}

// A registry that is there but cannot be read (here a folder in its place)
// is not written over either.
TEST_F(RegistryDamage, AFileThatCannotBeReadIsKeptAside) {
    std::filesystem::create_directories(root.HostPath(".system/registry"));
    // This file shows that the folder was moved with its contents.
    root.WriteHostFile(".system/registry/inside", "x");
    PlatformDebug_BeginCapture();
    HKEY key = Create(L"Software\\Y");
    ASSERT_EQ(Set(key, L"V", REG_DWORD, Dword(5)), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_NE(PlatformDebug_EndCapture().find(L"cannot be read"), std::wstring::npos);
    ASSERT_EQ(KeptFiles().size(), 1u);
    EXPECT_EQ(root.ReadHostFile(".system/" + KeptFiles()[0] + "/inside"), "x");
    EXPECT_EQ(ReadDword(L"Software\\Y", L"V"), 5u);
}

// ---- several processes changing the registry at once ----

constexpr int kWorkerWrites = 40;
// Set by the parent and read by the child; its value is the worker's number, which becomes part of
// the names it writes.
constexpr const char* kWorkerVariable = "VELMORA_REGISTRY_WORKER";

// A copy of this test program started with kWorkerVariable set writes its
// values and exits before any test runs.
int RunWorkerIfAsked() {
    const char* id = getenv(kWorkerVariable);
    if (!id) return 0;
    HKEY key = nullptr;
    // No fixture exists here: the device root comes from the environment the parent passed. Exit
    // codes 2 and 3 tell a failed create from a failed write.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Shared", 0, nullptr, 0, 0, nullptr, &key, nullptr) != ERROR_SUCCESS)
        _exit(2);
    for (int i = 0; i < kWorkerWrites; ++i) {
        // Names differ between workers, as in w0-0 and w1-0, so a value missing later was lost and
        // not overwritten by another worker.
        std::wstring name = L"w" + std::to_wstring(atoi(id)) + L"-" + std::to_wstring(i);
        DWORD value = (DWORD)i;
        if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, (const BYTE*)&value, 4) != ERROR_SUCCESS) _exit(3);
    }
    RegCloseKey(key);
    // _exit ends the process without static destructors, and main is not reached.
    _exit(0);
}
// The initializer runs before main. Static objects of other source files may not be built yet, so
// the registry calls a worker makes must not depend on them.
[[maybe_unused]] const int kWorker = RunWorkerIfAsked();

TEST_F(Registry, ProcessesWritingAtOnceLoseNoChange) {
    // The workers are all started before the first wait, so their writes can overlap: 3 * 40 = 120
    // values go into one key.
    const int kWorkers = 3;
    std::vector<pid_t> pids;
    for (int w = 0; w < kWorkers; ++w) {
        // env holds pointers into these two strings, so they have to live until posix_spawn
        // returns.
        std::string rootVar = "VELMORA_DEVICE_ROOT=" + root.Path();
        std::string idVar = std::string(kWorkerVariable) + "=" + std::to_string(w);
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(rootVar.data());
        env.push_back(idVar.data());
        env.push_back(nullptr);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self, nullptr, nullptr, argv, env.data()), 0);
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    HKEY key = nullptr;
    ASSERT_EQ(Open(L"Shared", key), ERROR_SUCCESS);
    for (int w = 0; w < kWorkers; ++w) {
        for (int i = 0; i < kWorkerWrites; ++i) {
            std::wstring name = L"w" + std::to_wstring(w) + L"-" + std::to_wstring(i);
            // 0xFFFF is outside the range 0 to 39 that the workers write, so a variable left
            // untouched fails the comparison.
            DWORD value = 0xFFFF, size = 4;
            EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, (LPBYTE)&value, &size), ERROR_SUCCESS);
            EXPECT_EQ(value, (DWORD)i);
        }
    }
    RegCloseKey(key);
}

}  // namespace
