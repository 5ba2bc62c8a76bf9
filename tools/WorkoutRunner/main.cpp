// WorkoutRunner: one workout of a program, headless, against the machine
// simulator, with the console's own classes: the settings store, the
// machine interface of the machine type, the program on its thread, and a
// message-only window that receives the program's reports and prints the
// workout record on every tick (and each change of state). When the workout
// finishes (or on Ctrl-C) the program is stopped with the machine brought
// to rest and the workout saved for the user, as the console does; the
// line "finish: ..." tells in which state the workout ended, and the last
// line whether the workout was saved. A workout that was not saved for a
// user (a save the user database refused, a program that did not start)
// ends with "not saved: <reason>" and exit status 1. With --course it runs
// the course program on a course of the device's content folders.
//
//   WorkoutRunner [--device-root DIR] [--machine treadmill|elliptical|bike|vertan]
//                 [--model N] [--program-speed N] [--duration SECONDS|-1] [--user SLOT]
//                 [--speed X] [--incline X] [--level N] [--cadence RPM] [--no-grips]
//                 [--program manual|calorie|distance|watts|target-hr|fitness-test|profile]
//                 [--name PROGRAM] [--goal X] [--watts N] [--target-hr N] [--kind 15-18]
//                 [--age N] [--sex 0|1] [--units mph|kmh] [--user-speed X] [--cooldown SECONDS]
//                 [--sim-at SECONDS:LINE ...] [--course NAME]
//
// --name picks the interval program of --program profile ("Custom 1" to "Custom 3"
// from the custom programs database). --level is what the set-up page of the
// program chooses: the program level of a profile or course workout (the
// start level is left as the block is built), the start level of the others; --kind is the target heart-rate program's
// number (15 and 16 steer the incline or level, 17 and 18 the speed; 16 and 18
// take --target-hr as a percent of the maximum). --sim-at sends a line to the
// simulator once the workout has run that many seconds (for instance "hr 190");
// --user-speed is a speed the user sets as soon as the program runs.
//
// A course workout plays the course's videos (GStreamer, no window) and
// prints the course's progress with every record: the frame of the course
// and the play rate.
//
// Without --device-root (or VELMORA_DEVICE_ROOT) it works in a temporary
// device root that it removes at the end; in a given one it lays out the
// databases where missing and puts back the program speed and current user
// it changed. The simulator is the device's (velmora-simd) when one serves
// the root, else one of its own. Without --machine the workout runs on the
// machine the simulator has; a given machine is set in the settings and the
// simulator.
#include "DatabaseBuilder.h"
#include "Scenara.h"
#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "core/Messages.h"
#include "device/Corvix.h"
#include "device/Simulator.h"
#include "programs/ProgramConstantWatts.h"
#include "programs/ProgramGerkin.h"
#include "programs/ProgramGoal.h"
#include "programs/ProgramManual.h"
#include "programs/ProgramProfile.h"
#include "programs/ProgramQV.h"
#include "programs/ProgramTargetHR.h"
#include "records/WorkoutKeeper.h"
#include "settings/SystemSettings.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT_PTR kSignalTimer = 1;
constexpr UINT kSignalCheckMs = 200;
const char* const kMachineNames[] = {"treadmill", "elliptical", "bike", "vertan"};
const char* const kStateNames[] = {"warm-up", "workout", "cool-down", "paused"};

volatile std::sig_atomic_t g_interrupted = 0;

struct Options {
    int machineType = -1;  // -1: the simulator's
    int model = -1;
    int programSpeed = 1;
    int duration = 1200;
    int user = -1;         // -1: the current user setting
    double speed = 3.0;
    double incline = 0.0;
    int level = 4;
    int cadence = 60;
    bool grips = true;
    std::wstring course;  // empty: the manual program
    std::string program = "manual";
    std::string name;
    double goal = 0;
    int watts = 100;
    int targetHR = 130;
    int kind = 17;
    int age = 40;
    int sex = 0;
    int units = -1;  // -1: the settings'
    double userSpeed = -1;  // a speed the user sets once the program runs
    int cooldown = -1;      // -1: the settings' cool-down time
    std::vector<std::pair<int, std::string>> simAt;
};

const char* const kPrograms[] = {"manual", "calorie", "distance", "watts", "target-hr", "fitness-test", "profile"};

void Usage() {
    fprintf(stderr,
            "usage: WorkoutRunner [--device-root DIR] [--machine treadmill|elliptical|bike|vertan] [--model N]\n"
            "                     [--program-speed N] [--duration SECONDS|-1] [--user 0-4] [--speed X]\n"
            "                     [--incline X] [--level N] [--cadence RPM] [--no-grips]\n"
            "                     [--program manual|calorie|distance|watts|target-hr|fitness-test|profile]\n"
            "                     [--name PROGRAM] [--goal X] [--watts N] [--target-hr N] [--kind 15-18]\n"
            "                     [--age N] [--sex 0|1] [--units mph|kmh] [--user-speed X] [--cooldown SECONDS]\n"
            "                     [--sim-at SECONDS:LINE ...] [--course NAME]\n");
}

bool ParseInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    out = (int)v;
    return true;
}

bool ParseDouble(const char* text, double low, double high, double& out) {
    char* end = nullptr;
    double v = strtod(text, &end);
    if (!*text || *end || !(v >= low && v <= high)) return false;
    out = v;
    return true;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (a == "--no-grips") {
            o.grips = false;
            continue;
        }
        if (!v) return false;
        if (a == "--machine") {
            ok = false;
            for (int t = 0; t < 4; ++t)
                if (strcmp(v, kMachineNames[t]) == 0) o.machineType = t, ok = true;
            if (!ok) ok = ParseInt(v, 0, 3, o.machineType);
        } else if (a == "--model") {
            ok = ParseInt(v, 0, 9, o.model);
        } else if (a == "--program-speed") {
            ok = ParseInt(v, 1, 1000, o.programSpeed);
        } else if (a == "--duration") {
            ok = ParseInt(v, -1, 99 * 60, o.duration) && o.duration != 0;
        } else if (a == "--user") {
            ok = ParseInt(v, 0, 4, o.user);
        } else if (a == "--speed") {
            ok = ParseDouble(v, 0, 30, o.speed);
        } else if (a == "--incline") {
            ok = ParseDouble(v, 0, 100, o.incline);
        } else if (a == "--level") {
            ok = ParseInt(v, 1, 30, o.level);
        } else if (a == "--course") {
            o.course = plat::FromUtf8(v);
            ok = !o.course.empty();
        } else if (a == "--cadence") {
            ok = ParseInt(v, 0, 200, o.cadence);
        } else if (a == "--program") {
            ok = false;
            for (const char* p : kPrograms)
                if (strcmp(v, p) == 0) o.program = v, ok = true;
        } else if (a == "--name") {
            o.name = v;
        } else if (a == "--goal") {
            ok = ParseDouble(v, 0.1, 10000, o.goal);
        } else if (a == "--watts") {
            ok = ParseInt(v, 10, 1000, o.watts);
        } else if (a == "--target-hr") {
            ok = ParseInt(v, 30, 250, o.targetHR);
        } else if (a == "--kind") {
            ok = ParseInt(v, 15, 18, o.kind);
        } else if (a == "--age") {
            ok = ParseInt(v, 10, 99, o.age);
        } else if (a == "--sex") {
            ok = ParseInt(v, 0, 1, o.sex);
        } else if (a == "--units") {
            ok = strcmp(v, "mph") == 0 || strcmp(v, "kmh") == 0;
            o.units = strcmp(v, "mph") == 0 ? 1 : 0;
        } else if (a == "--cooldown") {
            ok = ParseInt(v, 0, 3600, o.cooldown);
        } else if (a == "--user-speed") {
            ok = ParseDouble(v, 0, 30, o.userSpeed);
        } else if (a == "--sim-at") {
            const char* colon = strchr(v, ':');
            int at = 0;
            ok = colon && ParseInt(std::string(v, colon).c_str(), 0, 100000, at) && colon[1];
            if (ok) o.simAt.emplace_back(at, colon + 1);
        } else {
            ok = false;
        }
        if (!ok) return false;
        ++i;
    }
    return true;
}

// A value of the simulator's status line ("" when absent).
std::string SimStatus(const std::string& key) {
    std::istringstream in(PlatformDevice_Control("status"));
    std::string field;
    while (in >> field)
        if (field.rfind(key + "=", 0) == 0) return field.substr(key.size() + 1);
    return "";
}

std::unique_ptr<IMachineInterface> MakeMachine(int type) {
    switch (type) {
    case MACHINE_TREADMILL: return std::make_unique<TreadmillInterface>(nullptr);
    case MACHINE_ELLIPTICAL: return std::make_unique<EPInterface>(nullptr);
    case MACHINE_BIKE: return std::make_unique<BikeInterface>(nullptr);
    default: return std::make_unique<VertanInterface>(nullptr);
    }
}

using ProgramPtr = std::unique_ptr<IProgram>;

template <class T>
ProgramPtr Make() {
    return std::make_unique<T>();
}

ProgramPtr MakeProgram(const Options& o) {
    if (o.program == "calorie") return Make<ProgramCalorieGoal>();
    if (o.program == "distance") return Make<ProgramDistanceGoal>();
    if (o.program == "watts") return Make<ProgramConstantWatts>();
    if (o.program == "target-hr") return Make<ProgramTargetHR>();
    if (o.program == "fitness-test") return Make<ProgramGerkin>();
    if (o.program == "profile") {
        auto profile = std::make_unique<ProgramProfile>();
        if (o.name.rfind("Custom ", 0) == 0) profile->SetDatabase(ProgramProfile::kCustomDatabase);
        profile->SetProgramName(std::wstring(o.name.begin(), o.name.end()));
        return profile;
    }
    return Make<ProgramManual>();
}

struct Runner {
    ProgramPtr program;
    bool isCourse = false;
    bool stopped = false;
    bool ran = false;         // the program reported at least once: its thread ran
    int notSavedUser = -1;    // the user whose workout the user database did not take
    int lastSeconds = -1, lastPause = -1, lastState = -1;
    std::vector<std::pair<int, std::string>> simAt;
    double userSpeed = -1;  // set through the program once it reports
};
Runner* g_runner = nullptr;

void PrintRecord() {
    if (g_runner->userSpeed >= 0) {
        g_runner->program->SetSpeed(g_runner->userSpeed);  // as the user would, on the running program
        g_runner->userSpeed = -1;
    }
    CWorkout& w = IProgram::_activeWorkout;
    CWorkout::Lock();
    const int seconds = w._totals._seconds;
    const double miles = w._totals._miles, kilometers = w._totals._kilometers;
    const double mph = w._totals._mph, kph = w._totals._kph;
    const double incline = w._totals._incline, calories = w._totals._calories;
    const int level = w._totals._level, heartRate = w._totals._heartRate;
    const int state = w._state, remaining = w._remainingTime, pause = w._pauseSeconds;
    const int target = w._targetHeartRate, segment = w._segment;
    const double score = w._score;
    CWorkout::Unlock();
    for (auto& [at, line] : g_runner->simAt) {
        if (at < 0 || seconds < at) continue;
        printf("simulator at %d s: %s -> %s\n", seconds, line.c_str(), PlatformDevice_Control(line).c_str());
        at = -1;
    }
    if (state != g_runner->lastState && g_runner->lastState >= 0 && state >= 0 && state < 4)
        printf("state: %s at %d s\n", kStateNames[state], seconds);
    if (seconds == g_runner->lastSeconds && pause == g_runner->lastPause && state == g_runner->lastState) return;
    g_runner->lastSeconds = seconds;
    g_runner->lastPause = pause;
    g_runner->lastState = state;

    const bool metric = _systemSettings.UnitsInUse() == Units::Metric;
    const int type = _systemSettings.GetMachineType();
    char load[48];
    if (type == MACHINE_TREADMILL) snprintf(load, sizeof load, "incline %4.1f %%", incline);
    else if (type == MACHINE_VERTAN) snprintf(load, sizeof load, "level %2d ramp %5.1f", level, incline);
    else snprintf(load, sizeof load, "level %2d", level);
    printf("%3d:%02d  left %3d:%02d  %7.3f %s  %5.2f %s  %s  hr %3d  %7.2f kcal  %s", seconds / 60, seconds % 60,
           remaining / 60, remaining % 60, metric ? kilometers : miles, metric ? "km" : "mi", metric ? kph : mph,
           metric ? "km/h" : "mph", load, heartRate, calories,
           state >= 0 && state < 4 ? kStateNames[state] : "?");
    if (state == PROGRAM_STATE_PAUSED) printf(" (%d s)", pause);
    printf("  target %d  segment %d  score %.1f", target, segment, score);
    if (g_runner->isCourse) {
        int rate = 0;
        QV_GetVideoStats(&rate, nullptr);
        printf("  course frame %d rate %d %%", QV_GetCurrentFrameAccumulated(), rate);
    }
    printf("\n");
    fflush(stdout);
}

// Stops the program as the console does at the end of a workout: the machine
// to rest, the workout saved; then leaves the message loop.
void StopWorkout(const char* why) {
    if (g_runner->stopped) return;
    g_runner->stopped = true;
    CWorkout& w = IProgram::_activeWorkout;
    const int state = w._state;
    printf("finish: %s in state %s at %d s, workout phase %d s, cool-down %d, score %.1f class %d\n", why,
           state >= 0 && state < 4 ? kStateNames[state] : "?", (int)w._totals._seconds, (int)w._workoutTime,
           (int)w._cooldownIncluded, (double)w._score, (int)w._scoreIndex);
    printf("%s: stopping the program (machine to rest, saving the workout)\n", why);
    fflush(stdout);
    g_runner->program->StopAndWait(WorkoutSave::Yes, MachineStop::Yes);
    PostQuitMessage(0);
}

LRESULT ReportProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PROGRAM_DATA:
        g_runner->ran = true;
        PrintRecord();
        return 0;
    case WM_PROGRAM_SAVE_FAILED: g_runner->notSavedUser = (int)wParam; return 0;
    case WM_WORKOUT_FINISH: StopWorkout("workout finished"); return 0;
    case WM_PROGRAM_HEART_RATE_NOTICE: printf("heart rate found\n"); return 0;
    case WM_PROGRAM_SPEED_CHANGED: printf("program speed readout %.1f\n", (int)wParam * 0.1); return 0;
    case WM_PROGRAM_LEVEL_CHANGED:
    case WM_PROGRAM_INCLINE_CHANGED: printf("program incline/level readout %.1f\n", (int)wParam * 0.1); return 0;
    case WM_VANDERO_LOST: printf("Vandero link lost\n"); return 0;
    case WM_TIMER:
        if (wParam == kSignalTimer && g_interrupted) StopWorkout("interrupted");
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

bool RootGiven(int argc, char** argv) {
    if (getenv("VELMORA_DEVICE_ROOT")) return true;
    for (int i = 1; i < argc; ++i)
        if (strncmp(argv[i], "--device-root", 13) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool rootGiven = RootGiven(argc, argv);
    PlatformParseDeviceRootOption(argc, argv);
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        Usage();
        return 2;
    }
    std::string tempRoot;
    if (!rootGiven) {
        std::string base = std::filesystem::temp_directory_path().string() + "/velmora-workout-XXXXXX";
        if (!mkdtemp(base.data())) {
            perror("WorkoutRunner: mkdtemp");
            return 1;
        }
        tempRoot = base;
        PlatformSetDeviceRoot(tempRoot);
    }
    std::string log, error;
    if (!devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) {
        fprintf(stderr, "WorkoutRunner: %s\n", error.c_str());
        return 1;
    }
    _systemSettings.Init();
    printf("device root %s%s\n", PlatformGetDeviceRoot().c_str(), tempRoot.empty() ? "" : " (temporary)");

    // The machine: as asked (settings and simulator), else the simulator's.
    if (o.machineType >= 0) {
        const int model = o.model >= 0 ? o.model : 0;
        std::string reply = PlatformDevice_Control(std::string("machine ") + kMachineNames[o.machineType] + " " +
                                                   std::to_string(model));
        if (reply != "ok") {
            fprintf(stderr, "WorkoutRunner: the simulator refused the machine: %s\n", reply.c_str());
            return 2;
        }
        _systemSettings.SetMachineType((tagMACHINE_TYPE)o.machineType);
        _systemSettings.SetModel(model);
    } else {
        int type = 0, model = 0;
        if (!ParseInt(SimStatus("type").c_str(), 0, 3, type) || !ParseInt(SimStatus("model").c_str(), 0, 99, model)) {
            fprintf(stderr, "WorkoutRunner: the simulator does not answer\n");
            return 1;
        }
        if (type != _systemSettings.GetMachineType() || model != _systemSettings.GetModel())
            printf("the settings name machine %d model %d; running on the simulator's %d model %d\n",
                   (int)_systemSettings.GetMachineType(), _systemSettings.GetModel(), type, model);
        o.machineType = type;
        if (type != _systemSettings.GetMachineType()) _systemSettings.SetMachineType((tagMACHINE_TYPE)type);
        if (model != _systemSettings.GetModel()) _systemSettings.SetModel(model);
    }
    const int oldSpeed = _systemSettings.GetProgramSpeed();
    const int oldUser = _systemSettings.GetCurrentUser();
    _systemSettings.SetProgramSpeed(o.programSpeed);
    if (o.user >= 0) _systemSettings.SetCurrentUser(o.user);

    // The simulated user: pedalling on a brake machine, holding the grips.
    if (o.machineType != MACHINE_TREADMILL) PlatformDevice_Control("cadence " + std::to_string(o.cadence));
    PlatformDevice_Control(o.grips ? "grips on" : "grips off");
    PlatformDevice_Control("user age " + std::to_string(o.age));
    const Units oldUnits = _systemSettings.UnitsInUse();
    if (o.units >= 0) _systemSettings.SetUnits(UnitsFromStored(o.units));
    const int oldCooldown = _systemSettings.GetCoolDownTime();
    if (o.cooldown >= 0) _systemSettings.SetCoolDownTime(o.cooldown);

    WNDCLASSW wc{};
    wc.lpfnWndProc = ReportProc;
    wc.lpszClassName = L"WORKOUT_RUNNER";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window) {
        fprintf(stderr, "WorkoutRunner: no window for the reports\n");
        return 1;
    }
    SetTimer(window, kSignalTimer, kSignalCheckMs, nullptr);
    std::signal(SIGINT, [](int) { g_interrupted = 1; });
    std::signal(SIGTERM, [](int) { g_interrupted = 1; });

    std::unique_ptr<IMachineInterface> machine = MakeMachine(o.machineType);
    Runner runner;  // after the machine: the program goes before the machine it drives
    runner.program = MakeProgram(o);
    runner.simAt = o.simAt;
    g_runner = &runner;
    WorkoutSettings settings;
    settings._time = o.duration;
    settings._startSpeed = o.speed;
    settings._startIncline = o.incline;
    // As the set-up pages fill the block: the interval programs and courses
    // choose their program level, the others their starting resistance.
    if (o.program == "profile" || !o.course.empty()) settings._programLevel = o.level;
    else settings._startLevel = o.level;
    if (!o.course.empty()) {
        auto qv = std::make_unique<ProgramQV>();
        qv->InitQV(RECT{0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()});
        const int index = QV_GetWorkoutIndex(CQVString(o.course.c_str()));
        if (index < 0 || QV_SelectWorkout(index) != 0) {
            fprintf(stderr, "WorkoutRunner: no course \"%s\" among the %d courses of the device\n",
                    plat::ToUtf8(o.course).c_str(), QV_GetWorkoutCount());
            return 2;
        }
        runner.program = std::move(qv);
        runner.isCourse = true;
    }
    settings._goal = o.goal;
    settings._targetWatts = o.watts;
    settings._targetHR = o.targetHR;
    settings._age = o.age;
    settings._sex = o.sex;
    settings._programNumber = o.kind;
    if (o.program == "target-hr" && (o.kind == 16 || o.kind == 18))
        settings._targetHR = (int)((220 - o.age) * o.targetHR * 0.01);  // the set-up page's percent as beats
    const std::string label = o.course.empty() ? o.program : "course \"" + plat::ToUtf8(o.course) + "\"";
    printf("%s workout%s%s: %s model %d, %s, program speed %d (a tick every %d ms), user %d\n",
           label.c_str(), o.name.empty() ? "" : " ", o.name.c_str(), kMachineNames[o.machineType], _systemSettings.GetModel(),
           o.duration < 0 ? "open-ended" : (std::to_string(o.duration) + " s").c_str(), o.programSpeed,
           1000 / o.programSpeed, _systemSettings.GetCurrentUser());
    fflush(stdout);
    runner.userSpeed = o.userSpeed;
    runner.program->Start(machine.get(), &settings, window, false);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    // The stop's report of a failed save may come after the quit.
    while (PeekMessageW(&msg, window, WM_PROGRAM_SAVE_FAILED, WM_PROGRAM_SAVE_FAILED, PM_REMOVE))
        DispatchMessageW(&msg);
    // A save still waiting for a busy database is not waited for here: it
    // stays in its pending file for the console's next start.
    vcs::StopWorkoutKeeper();
    const bool pending = !vcs::PendingWorkoutFiles().empty();

    CWorkout& w = IProgram::_activeWorkout;
    printf("done: %d s, %.3f mi, %.1f kcal, %zu intervals\n", (int)w._totals._seconds, w._totals._miles,
           w._totals._calories, w._intervals.size());
    std::string notSaved;
    if (!runner.ran) notSaved = "the program did not start (a program without intervals?)";
    else if (runner.notSavedUser >= 0)
        notSaved = "the user database did not take the workout of user " + std::to_string(runner.notSavedUser);
    else if (pending) notSaved = "the user database was busy; the workout is kept for the console's next start";
    if (!notSaved.empty()) printf("not saved: %s\n", notSaved.c_str());
    else if (_systemSettings.GetCurrentUser() >= 1 && !_systemSettings.GetIsInClub()) printf("saved\n");
    else printf("not saved (guest or club)\n");
    fflush(stdout);

    DestroyWindow(window);
    if (runner.isCourse) QV_Uninitialize();  // ends the course's playback
    if (tempRoot.empty()) {
        _systemSettings.SetProgramSpeed(oldSpeed);
        _systemSettings.SetCurrentUser(oldUser);
        _systemSettings.SetUnits(oldUnits);
        _systemSettings.SetCoolDownTime(oldCooldown);
    } else {
        std::error_code ec;
        std::filesystem::remove_all(tempRoot, ec);
    }
    return notSaved.empty() ? 0 : 1;
}
