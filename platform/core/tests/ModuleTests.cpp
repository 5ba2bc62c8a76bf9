/*
 * Covers loading modules by device path or bare name: built-in ones known by file name, shared
 * libraries copied under a temporary device root, and files claimed by a registered loader. A load
 * yields a handle for looking up exports and asking for the file name, and loads are counted, so a
 * test frees a module as often as it loaded it. Names match in any case, while a module loaded
 * from a file reports the spelling on disk. The rest checks how host paths turn into device paths,
 * and that COM can be entered and left.
 */
#include "TestSupport.h"
#include "core/Codec.h"
#include "core/Com.h"
#include "core/Process.h"
#include "core/internal/Modules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ModuleTest : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;

    // Puts a real loadable library under the device root in exactly the spelling given, which lets
    // a test load it in another case and see which spelling is reported.
    void InstallTestModule(const std::string& relative) {
        fs::path to = root.HostPath(relative);
        fs::create_directories(to.parent_path());
        fs::copy_file(VELMORA_TEST_MODULE, to, fs::copy_options::overwrite_existing);
    }
    static std::wstring FileName(HMODULE module) {
        wchar_t name[MAX_PATH];
        EXPECT_GT(GetModuleFileNameW(module, name, MAX_PATH), 0u);
        return name;
    }
};

TEST_F(ModuleTest, BuiltinModuleIsFoundByFileNameWhateverTheFolderAndCase) {
    HMODULE a = LoadLibraryW(L"coredll.dll");
    HMODULE b = LoadLibraryW(L"\\Windows\\COREDLL.DLL");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // The export is the very function linked into this program, not a copy or a wrapper.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressW(a, L"KernelIoControl")), reinterpret_cast<void*>(&KernelIoControl));
    EXPECT_EQ(GetProcAddress(a, "kernelIoControl"), nullptr);  // export names keep their case
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
    // Win32 passes an ordinal as a small number in place of the name pointer. The value must be
    // recognised before it is read as a string.
    EXPECT_EQ(GetProcAddressW(a, reinterpret_cast<LPCWSTR>(1)), nullptr);  // no ordinals
    EXPECT_EQ(GetModuleHandleW(L"CoreDll.dll"), a);
    // The first load gave only a bare name, but the module reports a full path in the windows
    // folder.
    EXPECT_EQ(FileName(a), L"\\windows\\coredll.dll");

    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_TRUE(FreeLibrary(b));  // one free per load
    EXPECT_FALSE(FreeLibrary(a));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    // After the last free the module is no longer found by name, and the old handle gives no
    // exports, although the function itself is still part of the program.
    EXPECT_EQ(GetModuleHandleW(L"coredll.dll"), nullptr);
    EXPECT_EQ(GetProcAddressW(a, L"KernelIoControl"), nullptr);
}

TEST_F(ModuleTest, SharedLibraryIsLoadedByDevicePathOnce) {
    InstallTestModule("Nand Flash/TestMod.dll");
    HMODULE module = LoadLibraryW(L"\\NAND FLASH\\testmod.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "VelmoraTestModule_Answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // A "." in the path is ignored and the case differs, yet the same module comes back and its
    // count rises. That is why two frees succeed below and a third fails.
    EXPECT_EQ(LoadLibraryW(L"\\nand flash\\.\\TESTMOD.DLL"), module);
    EXPECT_EQ(FileName(module), L"\\Nand Flash\\TestMod.dll");
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module));
}

TEST_F(ModuleTest, BareNameIsLookedForInTheWindowsFolderThenTheRoot) {
    InstallTestModule("Windows/Late.dll");
    InstallTestModule("Early.dll");
    HMODULE late = LoadLibraryW(L"late.dll");
    HMODULE early = LoadLibraryW(L"EARLY.DLL");
    ASSERT_NE(late, nullptr);
    ASSERT_NE(early, nullptr);
    // A bare name says nothing about the folder, so the reported file name shows where each
    // library was found.
    EXPECT_EQ(FileName(late), L"\\Windows\\Late.dll");
    EXPECT_EQ(FileName(early), L"\\Early.dll");
    FreeLibrary(late);
    FreeLibrary(early);
}

TEST_F(ModuleTest, LoadFailsForMissingOrForeignFiles) {
    root.WriteHostFile("nand flash/notalib.dll", "text");
    // The library really exists, so the cases with ".." and with the bare name fail because of the
    // lookup rules and not for want of a file.
    InstallTestModule("nand flash/real.dll");
    struct Case {
        const wchar_t* name;
        DWORD error;
    } cases[] = {
        {L"\\nand flash\\missing.dll", ERROR_MOD_NOT_FOUND},
        {L"\\nand flash\\..\\nand flash\\real.dll", ERROR_MOD_NOT_FOUND},
        {L"real.dll", ERROR_MOD_NOT_FOUND},  // not beside the program, in \windows or the root
        {L"\\nand flash\\notalib.dll", ERROR_BAD_EXE_FORMAT},
        {L"", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // Several cases expect the same error, so one left over from the case before could
        // otherwise pass for this one.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(c.name), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
}

int Probe() { return 7; }

// A module without code: each export lookup gives null. Its type lets the test tell which loader
// made the module.
class FakePack : public plat::ModuleObject {
public:
    void* FindExport(const std::string&) override { return nullptr; }
};

TEST_F(ModuleTest, OtherPlatformLibrariesAddBuiltinsAndLoaders) {
    // Registered in mixed case and loaded below in lower case with a folder in front, as with the
    // built-in module above.
    plat::RegisterBuiltinModule(L"WlanTest.dll", {{"Probe", reinterpret_cast<void*>(&Probe)}});
    HMODULE wlan = LoadLibraryW(L"\\windows\\wlantest.dll");
    ASSERT_NE(wlan, nullptr);
    EXPECT_EQ(reinterpret_cast<int (*)()>(GetProcAddress(wlan, "Probe"))(), 7);
    FreeLibrary(wlan);

    // A loader claims the files it knows; the others go on to dlopen.
    plat::RegisterModuleLoader([](const std::string& hostPath) -> std::shared_ptr<plat::ModuleObject> {
        std::ifstream in(hostPath, std::ios::binary);
        char magic[4] = {};
        // A file shorter than four bytes leaves zeros in the array, so the comparison fails and
        // the file is declined. The array has no terminator, hence the explicit length below.
        in.read(magic, 4);
        if (std::string(magic, 4) != "PACK") return nullptr;
        return std::make_shared<FakePack>();
    });
    root.WriteHostFile("Nand Flash/Strings.dll", "PACK and resources");
    InstallTestModule("Nand Flash/Code.dll");
    HMODULE pack = LoadLibraryW(L"\\nand flash\\strings.dll");
    HMODULE code = LoadLibraryW(L"\\nand flash\\code.dll");
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(code, nullptr);
    EXPECT_NE(plat::HandleGetAs<FakePack>((HANDLE)pack), nullptr);
    // Asking for the wrong type gives null, which shows that the ordinary library did not go
    // through the loader.
    EXPECT_EQ(plat::HandleGetAs<FakePack>((HANDLE)code), nullptr);
    EXPECT_EQ(FileName(pack), L"\\Nand Flash\\Strings.dll");
    EXPECT_EQ(GetModuleHandleW(L"STRINGS.DLL"), pack);
    FreeLibrary(pack);
    FreeLibrary(code);
}

TEST_F(ModuleTest, FileNamesOfTheProgramAndOfHostFiles) {
    // This test program lies outside the device root: its host path.
    std::wstring self = plat::FromUtf8(fs::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(FileName(nullptr), self);
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));
    // The running program can also be found by its bare file name, with the same handle as for
    // null.
    EXPECT_EQ(GetModuleHandleW(fs::read_symlink("/proc/self/exe").filename().wstring().c_str()),
              GetModuleHandleW(nullptr));

    wchar_t small[5];
    // Five characters hold four of the name and the terminator. The return value is then the
    // buffer size, not the number of characters copied, and the error marks the cut.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(small), self.substr(0, 4));

    fs::create_directories(root.HostPath("Nand Flash"));
    root.WriteHostFile("Nand Flash/RQ773.exe", "");
    struct Case {
        std::string host;
        const wchar_t* device;  // null: not in the device root
    } cases[] = {
        {root.HostPath("Nand Flash/../Nand Flash/RQ773.exe"), L"\\Nand Flash\\RQ773.exe"},
        {root.Path() + "/Nand Flash", L"\\Nand Flash"},
        {root.Path(), nullptr},
        {root.Path() + "x/file", nullptr},
        {"/bin/sh", nullptr},
        {"", nullptr},
    };
    // A path counts as inside only if the root is followed by a separator, so a neighbour whose
    // name merely begins like the root is refused. The root itself and an empty path have no
    // device path either, while ".." within the root is resolved first.
    for (const Case& c : cases) {
        std::wstring device;
        EXPECT_EQ(plat::HostToDevicePath(c.host, device), c.device != nullptr) << c.host;
        // The text is compared only where a device path is expected, as a refused path promises
        // nothing about it.
        if (c.device) {
            EXPECT_EQ(device, c.device);
        }
    }
}

TEST(Com, EnteringAndLeavingAlwaysSucceed) {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // Entering again on the same thread gives S_OK as well, where Windows would answer S_FALSE.
    // Each entry is matched by one leave below.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
    CoUninitialize();
}

}  // namespace
