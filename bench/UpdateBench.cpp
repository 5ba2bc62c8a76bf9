// The update manager's heavy work against the plain floor of each:
// - a restore of the flash folder (a staged copy of the folder overlaid with
//   the backup and exchanged in one step, the old tree removed) against a
//   plain recursive copy of the backup over the folder, which is what a
//   restore without staging would do;
// - a system image written to the flash disk "DSK1:" (CRC check, a request
//   a track) against writing its bytes to a file in blocks of a track.
// The trees and the image are made once; each run does the same work. A
// smoke run (BenchSmoke.h) makes a tree of 2 large and 20 small files and an
// image of 1 MiB.
#include "BenchSmoke.h"
#include "FlashWriter.h"
#include "UpdateHelpers.h"
#include "UpdateMonitor.h"
#include "UpdatePackaging.h"

#include "GuiTestHooks.h"
#include "TestSupport.h"
#include "core/Files.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const size_t kImageBytes = benchsmoke::Size<size_t>(16u << 20, 1u << 20);
const int kLargeFiles = benchsmoke::Size(24, 2);
const int kSmallFiles = benchsmoke::Size(600, 20);

// A flash folder like the installed one: some large files (libraries,
// resource packs, fonts) and many small ones; its backup is a copy.
struct Device {
    testsupport::TempDeviceRoot root;
    Device() {
        plat::ConfigureScreen(1368, 768);
        for (int i = 0; i < kLargeFiles; ++i)
            root.WriteHostFile("Nand Flash/lib" + std::to_string(i) + ".so", std::string(1u << 20, (char)i));
        for (int i = 0; i < kSmallFiles; ++i)
            root.WriteHostFile("Nand Flash/media/clip" + std::to_string(i) + ".dat", std::string(8192, (char)i));
        root.WriteHostFile("Nand Flash/renova.exe", "update manager");
        fs::create_directories(root.HostPath("NAND"));
        fs::copy(root.HostPath("Nand Flash"), root.HostPath("NAND/Backup"), fs::copy_options::recursive);
        root.WriteHostFile("hdd/NK.bin", updpkg::MakeSystemImage(kImageBytes, 5));
    }
};

Device& TheDevice() {
    static Device device;  // its folder removed at the program's end
    return device;
}

void BM_RestoreStagedAndExchanged(benchmark::State& state) {
    Device& device = TheDevice();
    CUpdateMonitor monitor;
    monitor._backupVolume = 0;
    for (auto _ : state) {
        device.root.WriteHostFile("NAND/UpdateLog.TXT", std::string(4, '\0'));
        if (!monitor.RestoreBackup()) state.SkipWithError("restore failed");
    }
}
BENCHMARK(BM_RestoreStagedAndExchanged)->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::Iterations(5));

void BM_PlainCopyOfTheTree(benchmark::State& state) {
    TheDevice();
    for (auto _ : state)
        if (!CopyFolderTree(L"\\NAND\\Backup", L"\\Nand Flash")) state.SkipWithError("copy failed");
}
BENCHMARK(BM_PlainCopyOfTheTree)->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::Iterations(5));

void BM_ImageThroughTheFlashDisk(benchmark::State& state) {
    TheDevice();
    for (auto _ : state) {
        CFlashWriter writer;
        if (!writer.WriteImage(L"\\hdd\\NK.bin")) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kImageBytes);
}
BENCHMARK(BM_ImageThroughTheFlashDisk)->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::Iterations(5));

void BM_ImageBytesToAFile(benchmark::State& state) {
    TheDevice();
    std::vector<char> block(64 * 512);
    for (auto _ : state) {
        HANDLE in = CreateFileW(L"\\hdd\\NK.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        HANDLE out = CreateFileW(L"\\NAND\\image.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD read = 0, written = 0;
        while (ReadFile(in, block.data(), (DWORD)block.size(), &read, nullptr) && read > 0)
            WriteFile(out, block.data(), read, &written, nullptr);
        CloseHandle(in);
        CloseHandle(out);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kImageBytes);
}
BENCHMARK(BM_ImageBytesToAFile)->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::Iterations(5));

}  // namespace
