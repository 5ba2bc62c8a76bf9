// The whole device's load: CPU while idle and memory through a long workout.
//
// Both boot a set-up treadmill console (1368 x 768) through the launcher, as
// scripts/run does, with the simulator process, headless, and wait for its
// home page and for the update manager's first look at it (its backup made).
//
// BM_IdleCpu: every process of the device (the launcher's programs and the
// simulator) idle on the home page for 10 s: utime + stime from /proc, as a
// percentage of one core (counter "cpu_percent", goal under 1), with each
// program's share and the context switches a second of all their threads
// ("wakeups_per_s": a thread that polls shows there first).
//
// BM_WorkoutMemory: the console's VmRSS at home, through a quick start of
// 60 minutes (the peak of samples taken every second), after it, and over
// 2,000 page switches by touch (home, classic programs, back to home): after
// the first hundred, which fill the image cache, and after the rest. Counters
// in MiB; the goal is under 100 MiB throughout and no growth over the
// switches after the first hundred. The console starts at program speed 1,
// so the workout takes its minutes in real time;
// VELMORA_BENCH_WORKOUT_MINUTES gives a shorter one for a quick look.
//
// VELMORA_BENCH_DISPLAY=sdl runs the console in an SDL window on the X
// display of DISPLAY (an Xvfb will do) instead of headless.
//
// A smoke run (BenchSmoke.h) idles for a second, watches the quick start's
// steps for two seconds once its belt runs, stops it with the stop key and
// makes 20 switches. VELMORA_BENCH_FAULT=stall stops the console's process
// (SIGSTOP) as the workout's steps are watched: its fault test shows that a
// stalled workout fails the run.
//
// Either fails when the console's process is not found (its figures would
// be of nothing), BM_WorkoutMemory also when a reading of its memory fails,
// when it restarted, or when the workout's steps stopped before its minutes
// were over ("workout_minutes" is the time they counted on for).
#include "BenchRatio.h"
#include "BenchSmoke.h"
#include "DeviceRunner.h"
#include "device/Simulator.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const auto kIdleWindow = benchsmoke::Size<std::chrono::milliseconds>(10s, 1s);
// After the home page: what the start leaves behind (the update manager's
// backup, the Wi-Fi client's first round) settles before the idle window.
const auto kSettle = benchsmoke::Size<std::chrono::milliseconds>(5s, 0s);
constexpr int kWorkoutMinutes = 60;
// How long a smoke run lets the quick start run before its stop key.
constexpr auto kSmokeWorkout = 2s;
const int kPageSwitches = benchsmoke::Size(2000, 20);
const int kWarmSwitches = benchsmoke::Size(100, 10);
// For the console's memory to settle after a step, before it is read.
const auto kMemorySettle = benchsmoke::Size<std::chrono::milliseconds>(2s, 500ms);
// Home's "classic programs" button and the set-up page's back button.
constexpr int kClassicX = 167, kClassicY = 480, kBackX = 75, kBackY = 127;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The fields of /proc/<pid>/stat after the command's name; field 0 is the state.
std::vector<std::string> StatFields(const std::string& statPath) {
    const std::string text = ReadAll(statPath);
    const size_t close = text.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) return fields;
    std::istringstream words(text.substr(close + 2));
    for (std::string word; words >> word;) fields.push_back(word);
    return fields;
}

// utime + stime of a process, in clock ticks (-1 when it has gone).
long long CpuTicks(pid_t pid) {
    const std::vector<std::string> f = StatFields("/proc/" + std::to_string(pid) + "/stat");
    return f.size() > 12 ? std::stoll(f[11]) + std::stoll(f[12]) : -1;
}

long long ThreadSwitches(const std::string& taskPath) {
    long long total = 0;
    std::istringstream status(ReadAll(taskPath + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::stoll(line.substr(line.find(':') + 1));
    return total;
}

// The context switches of each thread of the processes, by "program/thread
// name (tid)".
std::map<std::string, long long> ThreadSwitchesOf(const std::vector<pid_t>& pids) {
    std::map<std::string, long long> out;
    for (pid_t pid : pids) {
        const std::string program = ReadAll("/proc/" + std::to_string(pid) + "/comm");
        std::error_code ec;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
            std::string name = ReadAll(task.path().string() + "/comm");
            const std::string key = program.substr(0, program.find('\n')) + "/" + name.substr(0, name.find('\n')) +
                                    " (" + task.path().filename().string() + ")";
            out[key] = ThreadSwitches(task.path().string());
        }
    }
    return out;
}

std::string ProgramName(pid_t pid) {
    std::string name = ReadAll("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// The device's processes: those started with its root in their environment
// (the launcher and what it starts) and the simulator, whose command line
// names the root. With benchratio::SubjectFault() those of a root where no
// device runs (none).
std::vector<pid_t> DeviceProcesses(const std::string& deviceRoot) {
    const std::string root = deviceRoot + (benchratio::SubjectFault() ? "/none" : "");
    const std::string environment = "VELMORA_DEVICE_ROOT=" + root + '\0';
    const std::string argument = std::string("--device-root") + '\0' + root + '\0';
    std::vector<pid_t> pids;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = (pid_t)std::stoi(name);
        if (pid == getpid()) continue;
        const std::vector<std::string> stat = StatFields(entry.path().string() + "/stat");
        if (stat.empty() || stat[0] == "Z") continue;
        if (ReadAll(entry.path().string() + "/environ").find(environment) != std::string::npos ||
            ReadAll(entry.path().string() + "/cmdline").find(argument) != std::string::npos)
            pids.push_back(pid);
    }
    return pids;
}

// The quick start's minutes: VELMORA_BENCH_WORKOUT_MINUTES, else 60.
int WorkoutMinutes() {
    const char* text = std::getenv("VELMORA_BENCH_WORKOUT_MINUTES");
    const int minutes = text ? std::atoi(text) : 0;
    return minutes > 0 ? minutes : kWorkoutMinutes;
}

// The device's display variables: headless unless VELMORA_BENCH_DISPLAY=sdl
// asks for a window on DISPLAY.
std::vector<std::string> DisplayEnvironment() {
    const char* kind = std::getenv("VELMORA_BENCH_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    if (!kind || std::strcmp(kind, "sdl") != 0 || !display) return {};
    return {"VELMORA_DISPLAY=sdl", std::string("DISPLAY=") + display};
}

// Stores an integer of the console's configuration, also one that has no row
// yet (a setting still at its default).
bool StoreConfig(e2e::Device& device, const std::string& name, int value) {
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(device.Host("Nand Flash/data/velmora_config.db").c_str(), &db, SQLITE_OPEN_READWRITE,
                                nullptr) == SQLITE_OK;
    const std::string sql = "INSERT INTO system_config (name, int_val) VALUES ('" + name + "', " +
                            std::to_string(value) + ") ON CONFLICT (name) DO UPDATE SET int_val = excluded.int_val;";
    done = done && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

bool IsConsole(pid_t pid) { return ProgramName(pid).rfind("RQ773", 0) == 0; }

pid_t ConsolePidOf(const std::vector<pid_t>& pids) {
    const auto console = std::find_if(pids.begin(), pids.end(), IsConsole);
    return console != pids.end() ? *console : -1;
}

// The console's process, or -1.
pid_t ConsolePid(const std::string& root) { return ConsolePidOf(DeviceProcesses(root)); }

double RssMiB(pid_t pid) {
    std::istringstream status(ReadAll("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// A set-up treadmill console booted through the launcher, on its home page.
class BootedDevice {
public:
    explicit BootedDevice(int workoutMinutes = 0) : _device(true, e2e::Console::Real) {
        _device.SetConfig("FirstBoot", 0);
        // The console reads its settings once, at its start.
        if (workoutMinutes > 0) StoreConfig(_device, "time", workoutMinutes * 60);
        _device.StartSimulator();
        // The update manager looks at the console soon, so that its backup is
        // behind us when the measurements start.
        std::vector<std::string> environment = {"VELMORA_SCREEN=1368x768", "VELMORA_RENOVA_WAIT_MS=1000"};
        for (std::string& entry : DisplayEnvironment()) environment.push_back(std::move(entry));
        _device.StartRunning(environment);
    }
    e2e::Device& Device() { return _device; }
    const std::string& Root() const { return _device.Root(); }

    // The console's window up, its home page presented, the update manager's
    // backup made and what the start left behind settled; empty, or what
    // did not come.
    std::string WaitHome() {
        if (!e2e::WaitUntil([&] { return _device.ConsoleUp(); }, 30s)) return "the console's window";
        const std::string pictures = _device.Host("../pictures");
        fs::create_directories(pictures);
        if (!Send("screen snapshot " + pictures, 10000)) return "the home page";
        if (!e2e::WaitUntil(
                [&] { return _device.Exists("NAND/UpdateLog.TXT") || _device.Exists("Storage Card/UpdateLog.TXT"); },
                60s))
            return "the update manager's backup";
        std::this_thread::sleep_for(kSettle);
        return "";
    }
    // One line to the simulator over a connection kept open; true on "ok".
    bool Send(const std::string& line, int timeoutMs = 2000) {
        if (!_client.IsConnected() && !_client.Connect(PlatformDevice_SocketPath())) return false;
        std::string reply;
        return _client.Send(line, reply, timeoutMs) && reply.rfind("ok", 0) == 0;
    }
    // A number of the simulator's status line, or -1.
    double Status(const std::string& key) {
        if (!_client.IsConnected() && !_client.Connect(PlatformDevice_SocketPath())) return -1;
        std::string reply;
        if (!_client.Send("status", reply)) return -1;
        std::istringstream words(reply);
        for (std::string word; words >> word;)
            if (word.rfind(key + "=", 0) == 0) return std::atof(word.c_str() + key.size() + 1);
        return -1;
    }

private:
    e2e::Device _device;
    CSimClient _client;
};

void BM_IdleCpu(benchmark::State& state) {
    BootedDevice device;
    if (const std::string missing = device.WaitHome(); !missing.empty()) {
        state.SkipWithError(("the device did not come up: " + missing).c_str());
        return;
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    for (auto _ : state) {
        const std::vector<pid_t> before = DeviceProcesses(device.Root());
        // Without the console's process the figure would be of nothing.
        if (!benchratio::Did(state, std::any_of(before.begin(), before.end(), IsConsole),
                             "the console's process was not found"))
            break;
        std::map<pid_t, long long> cpuBefore;
        for (pid_t pid : before) cpuBefore[pid] = CpuTicks(pid);
        const std::map<std::string, long long> switchesBefore = ThreadSwitchesOf(before);
        const auto start = Clock::now();
        std::this_thread::sleep_for(kIdleWindow);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const std::vector<pid_t> after = DeviceProcesses(device.Root());
        if (!benchratio::Did(state, std::find(after.begin(), after.end(), ConsolePidOf(before)) != after.end(),
                             "the console's process ended while idle"))
            break;
        double total = 0;
        std::map<std::string, double> byProgram;
        for (pid_t pid : after) {
            const long long ticks = CpuTicks(pid) - (cpuBefore.count(pid) ? cpuBefore[pid] : 0);
            const double percent = 100.0 * (double)ticks / (double)ticksPerSecond / seconds;
            total += percent;
            byProgram[ProgramName(pid)] += percent;
        }
        // The threads that woke most, for whoever looks for a waker.
        std::vector<std::pair<double, std::string>> threads;
        double switches = 0;
        for (const auto& [thread, count] : ThreadSwitchesOf(after)) {
            const auto was = switchesBefore.find(thread);
            const double perSecond = (double)(count - (was != switchesBefore.end() ? was->second : 0)) / seconds;
            switches += perSecond;
            threads.emplace_back(perSecond, thread);
        }
        std::sort(threads.rbegin(), threads.rend());
        for (size_t i = 0; i < threads.size() && i < 8; ++i)
            fprintf(stderr, "%8.1f wake-ups/s  %s\n", threads[i].first, threads[i].second.c_str());
        state.counters["cpu_percent"] = total;
        state.counters["wakeups_per_s"] = switches;
        for (const auto& [program, percent] : byProgram) state.counters[program + "_percent"] = percent;
    }
}
BENCHMARK(BM_IdleCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Taps home -> classic programs -> home `switches` times over; false when a
// touch was not taken.
bool SwitchPages(BootedDevice& device, int switches) {
    for (int i = 0; i < switches; ++i) {
        const bool toSetup = i % 2 == 0;
        const int x = toSetup ? kClassicX : kBackX, y = toSetup ? kClassicY : kBackY;
        if (!device.Send("touch tap " + std::to_string(x) + " " + std::to_string(y))) return false;
        // A page takes its touches once it is on show.
        std::this_thread::sleep_for(30ms);
    }
    return true;
}

// The belt running after the countdown, the stop key, and the belt standing
// once the result shows.
bool StopWorkout(BootedDevice& device) {
    return e2e::WaitUntil([&] { return device.Status("belt_rpm") > 0; }, 30s) && device.Send("key tap stop") &&
           e2e::WaitUntil([&] { return device.Status("belt_rpm") == 0; }, 30s);
}

void BM_WorkoutMemory(benchmark::State& state) {
    const int minutes = WorkoutMinutes();
    BootedDevice device(minutes);
    if (const std::string missing = device.WaitHome(); !missing.empty()) {
        state.SkipWithError(("the device did not come up: " + missing).c_str());
        return;
    }
    for (auto _ : state) {
        const pid_t console = ConsolePid(device.Root());
        if (!benchratio::Did(state, console > 0, "the console's process was not found")) break;
        // Each reading of the console's memory; -1 when it could not be read
        // (the process gone).
        bool read = true;
        auto rss = [&] {
            const double mib = RssMiB(console);
            read = read && mib > 0;
            return mib;
        };
        const double home = rss();
        if (!benchratio::Did(state, device.Send("key tap start"), "the start key was not taken")) break;
        const bool smoke = benchsmoke::On();
        // A smoke run watches the steps once the countdown is over.
        if (smoke && !benchratio::Did(state, e2e::WaitUntil([&] { return device.Status("belt_rpm") > 0; }, 30s),
                                      "the belt did not start"))
            break;
        const bool stall = benchratio::MadeFault("stall");
        if (stall) kill(console, SIGSTOP);
        // The workout runs while the program's exercise steps count on; a
        // smoke run's short window waits for its first step.
        const auto begun = Clock::now();
        const auto limit = begun + (smoke ? kSmokeWorkout : std::chrono::minutes(minutes) + 2min);
        double peak = home, last = device.Status("seq");
        auto lastStep = begun;
        while ((Clock::now() < limit || (smoke && lastStep == begun)) && Clock::now() - lastStep < 10s) {
            std::this_thread::sleep_for(1s);
            peak = std::max(peak, rss());
            const double seq = device.Status("seq");
            if (seq != last) lastStep = Clock::now(), last = seq;
        }
        if (stall) kill(console, SIGCONT);
        // The minutes the steps counted on for: a workout that stalled
        // before its end would give the figures of a shorter one. A smoke
        // run's steps counted on if any came.
        const double ran = std::chrono::duration<double>(lastStep - begun).count() / 60;
        if (!benchratio::Did(state, smoke ? lastStep > begun : ran >= minutes * 0.95,
                             "the workout stalled before its end"))
            break;
        if (smoke && !benchratio::Did(state, StopWorkout(device), "the stop key did not end the workout")) break;
        const double after = rss();
        // Back home from the result page.
        device.Send("key tap back");
        std::this_thread::sleep_for(kMemorySettle);
        const double beforeSwitches = rss();
        // The first switches decode the set-up page's pictures into the
        // image cache: growth is counted from after them.
        if (!benchratio::Did(state, SwitchPages(device, kWarmSwitches), "a touch was not taken")) break;
        std::this_thread::sleep_for(kMemorySettle);
        const double warm = rss();
        if (!benchratio::Did(state, SwitchPages(device, kPageSwitches - kWarmSwitches), "a touch was not taken")) break;
        std::this_thread::sleep_for(kMemorySettle);
        const double end = rss();
        if (!benchratio::Did(state, read && ConsolePid(device.Root()) == console,
                             "the console's memory could not be read: it ended or restarted"))
            break;
        state.counters["workout_minutes"] = ran;
        state.counters["sdl_window"] = DisplayEnvironment().empty() ? 0 : 1;
        state.counters["home_mib"] = home;
        state.counters["workout_peak_mib"] = peak;
        state.counters["after_workout_mib"] = after;
        state.counters["before_switches_mib"] = beforeSwitches;
        state.counters["after_switches_mib"] = end;
        state.counters["after_first_switches_mib"] = warm;
        state.counters["switch_growth_mib"] = end - warm;
        state.counters["growth_mib"] = end - home;
    }
}
BENCHMARK(BM_WorkoutMemory)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
