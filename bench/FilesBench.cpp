// The cost of the path layer on the hot road of a file open: CreateFileW +
// WriteFile of 40 bytes + CloseHandle (one error-code record), against the
// same open/write/close straight to POSIX on the same host file; and the
// same open with the path in another case than on disk, against the exact
// case (goal: at most 1.5 times). Every open, write and close must have
// written its record, else the benchmark fails; VELMORA_BENCH_FAULT=subject
// (the layer's road) or floor (POSIX, and the exact case) names a folder that
// is not there, so that nothing is written.
#include "BenchRatio.h"
#include "BenchSmoke.h"
#include "TestSupport.h"
#include "core/Files.h"
#include "core/internal/DevicePath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

const char kRecord[40] = "0123456789012345678901234567890123456";

struct Device {
    testsupport::TempDeviceRoot root;
    std::string host;
    Device() {
        root.WriteHostFile("Nand Flash/data/errorcode.log", std::string(40, 'x'));
        host = root.HostPath("Nand Flash/data/errorcode.log");
    }
};

// One open, write and close; false when the record was not written.
bool LayerOnce(const wchar_t* path) {
    if (benchratio::SubjectFault()) path = L"\\Nand Flash\\missing\\errorcode.log";
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, kRecord, sizeof kRecord, &written, nullptr);
    CloseHandle(h);
    return written == sizeof kRecord;
}

bool PosixOnce(const std::string& host) {
    const std::string path = benchratio::FloorFault() ? host + ".missing/errorcode.log" : host;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    ssize_t n = write(fd, kRecord, sizeof kRecord);
    close(fd);
    return n == (ssize_t)sizeof kRecord;
}

// Fails the benchmark when an open, write and close of `road` did not write
// its record.
void CheckWritten(benchmark::State& state, bool written, const char* road) {
    benchratio::Did(state, written, std::string("a record was not written ") + road);
}
constexpr const char* kThroughLayer = "through the layer";
constexpr const char* kThroughPosix = "through POSIX";

void BM_PosixOpenWriteClose(benchmark::State& state) {
    Device d;
    bool written = true;
    for (auto _ : state) written &= PosixOnce(d.host);
    CheckWritten(state, written, kThroughPosix);
}
BENCHMARK(BM_PosixOpenWriteClose);

void BM_LayerOpenWriteClose(benchmark::State& state) {
    Device d;
    bool written = true;
    for (auto _ : state) written &= LayerOnce(L"\\Nand Flash\\data\\errorcode.log");
    CheckWritten(state, written, kThroughLayer);
}
BENCHMARK(BM_LayerOpenWriteClose);

// The system also names the file as "\nand flash\..." and "\NAND FLASH\...":
// every other case of the name costs a folder lookup.
void BM_LayerOpenWriteClose_OtherCase(benchmark::State& state) {
    Device d;
    bool written = true;
    for (auto _ : state) written &= LayerOnce(L"\\NAND FLASH\\DATA\\ErrorCode.log");
    CheckWritten(state, written, kThroughLayer);
}
BENCHMARK(BM_LayerOpenWriteClose_OtherCase);

void BM_MapDevicePath(benchmark::State& state) {
    Device d;
    const wchar_t* path = state.range(0) ? L"\\nand flash\\data\\ERRORCODE.LOG" : L"\\Nand Flash\\data\\errorcode.log";
    std::string host;
    for (auto _ : state) {
        plat::MapDevicePath(path, host);
        benchmark::DoNotOptimize(host.data());
    }
    state.SetLabel(state.range(0) ? "other case" : "exact case");
}
BENCHMARK(BM_MapDevicePath)->Arg(0)->Arg(1);

// Both roads in alternating batches, so that drift of the machine hits both
// alike; the ratio is the counter to read (target: under 1.5).
void BM_LayerOverPosixRatio(benchmark::State& state) {
    Device d;
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 200;
    double layerNs = 0, posixNs = 0;
    bool posixWritten = true, layerWritten = true;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) posixWritten &= PosixOnce(d.host);
        auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) layerWritten &= LayerOnce(L"\\Nand Flash\\data\\errorcode.log");
        auto t2 = Clock::now();
        posixNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        layerNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    CheckWritten(state, layerWritten, kThroughLayer);
    CheckWritten(state, posixWritten, kThroughPosix);
    const double n = (double)state.iterations() * kBatch;
    state.counters["posix_ns"] = posixNs / n;
    state.counters["layer_ns"] = layerNs / n;
    benchratio::Report(state, "ratio", layerNs, posixNs);
}
BENCHMARK(BM_LayerOverPosixRatio)->Unit(benchmark::kMillisecond);

// Exact case and another case, one open each in turn, each timed alone. Arg 1:
// before every open a journal is made and removed in the file's folder, as
// SQLite does beside a database at every transaction.
void BM_OtherCaseOverExactRatio(benchmark::State& state) {
    Device d;
    using Clock = std::chrono::steady_clock;
    const bool churn = state.range(0) != 0;
    const std::string journal = d.host + "-journal";
    auto churnFolder = [&] {
        if (!churn) return;
        close(open(journal.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
        unlink(journal.c_str());
    };
    // The floor's fault: the exact case of a folder that is not there.
    const wchar_t* const exactPath =
        benchratio::FloorFault() ? L"\\Nand Flash\\missing\\errorcode.log" : L"\\Nand Flash\\data\\errorcode.log";
    auto timed = [](const wchar_t* path, bool& written) {
        auto start = Clock::now();
        written &= LayerOnce(path);
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    std::vector<double> exact, other;
    bool exactWritten = true, otherWritten = true;
    for (auto _ : state) {
        churnFolder();
        exact.push_back(timed(exactPath, exactWritten));
        churnFolder();
        other.push_back(timed(L"\\NAND FLASH\\DATA\\ErrorCode.log", otherWritten));
    }
    CheckWritten(state, otherWritten, "in another case");
    CheckWritten(state, exactWritten, "in the exact case");
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double exactNs = median(exact), otherNs = median(other);
    state.counters["exact_ns"] = exactNs;
    state.counters["other_case_ns"] = otherNs;
    benchratio::Report(state, "ratio", otherNs, exactNs);
    state.counters["goal_ratio"] = 1.5;
}
BENCHMARK(BM_OtherCaseOverExactRatio)->Arg(0)->Arg(1)->Iterations(benchsmoke::Iterations(100000));

}  // namespace
