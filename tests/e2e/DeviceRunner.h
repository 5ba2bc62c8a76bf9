// Whole-device scenarios of the update tools: a device root laid out by the
// install step (made once per test program, copied for each test), its
// programs started as real processes the way the device runner starts them,
// and what a test needs to look at the result.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// The console program a device root is laid out with: the stand-in (a window
// named as the console's, nothing more) or the console the build made.
enum class Console { StandIn, Real };

// The laid-out device of the build; `withFonts` false leaves out the big
// font files.
const std::string& TemplateRoot(bool withFonts, Console console = Console::StandIn);

// A device root of its own, with a free port base of its own for its audio
// players (".system/player-ports"), so that devices run side by side.
class Device {
public:
    explicit Device(bool withFonts = true, Console console = Console::StandIn);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const std::string& Root() const { return _root; }
    std::string Host(const std::string& relative) const { return _root + "/" + relative; }
    bool Exists(const std::string& relative) const;
    std::string Read(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& bytes) const;

    // A program of the device, with the device's environment (headless) and
    // `extra` variables ("NAME=value", winning over the others); its output
    // goes to the device's log.
    pid_t Start(const std::string& program, const std::vector<std::string>& arguments = {},
                const std::vector<std::string>& extra = {});
    // Boots through the launcher and waits for it to end.
    void Boot(const std::vector<std::string>& extra = {});
    // Runs the device as scripts/run does, on a thread of its own: boots
    // through the launcher and, whenever every process of the device has
    // ended on a reboot request, removes the request and boots again.
    // StopRunning (or the end of the Device) powers the device off.
    void StartRunning(const std::vector<std::string>& extra = {});
    void StopRunning();
    // Boots after the first one, that is reboot requests the runner followed.
    int Reboots() const { return _reboots; }
    // When the launcher last started the device's programs (boot or reboot).
    std::chrono::steady_clock::time_point LastStart() const {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(_lastStart.load()));
    }
    // The machine's hardware (the simulator process), for the drive, the
    // board, the touch panel and the screen.
    void StartSimulator(const std::string& machine = "treadmill", int model = 0);
    // One velmora-sim line; the simulator's reply line ("ok ...", "error
    // ..."), or "error " and velmora-sim's message when no simulator answered.
    std::string Sim(const std::string& line) const;
    // Several lines over one connection to the simulator, sent one after
    // the other without a program started for each (for steps that must
    // come within a second); their reply lines, "error ..." where none came.
    std::vector<std::string> SimLines(const std::vector<std::string>& lines) const;
    // An integer of the console's configuration database (system_config).
    bool SetConfig(const std::string& name, int value) const;
    // Ends every process of the device (by the records the layer keeps).
    void PowerOff();
    bool AnyProcessAlive() const;

    bool ConsoleUp() const;
    std::string Log() const;

    std::string BinFolder() const;

private:
    void RunLoop(std::vector<std::string> extra);
    void ReapChildren();
    // Ends the device's programs that PowerOff's records do not name yet.
    void EndStragglers();

    std::string _root;
    std::string _scratch;
    pid_t _simulator = -1;
    std::mutex _childrenMutex;
    std::vector<pid_t> _children;
    std::thread _runner;
    std::atomic<bool> _running{false};
    std::atomic<int> _reboots{0};
    std::atomic<std::chrono::steady_clock::rep> _lastStart{0};
};

// The file version of a program or library of the device, a device path
// ("\\Nand Flash\\RQ773.exe"), from its version record: major * 100 + minor;
// -1 when it cannot be read.
int FileVersionOf(const std::wstring& devicePath);

// The text of /proc/<pid>/<name>; empty when the process is gone, also when
// it ends while the file is read.
std::string ProcessFile(pid_t pid, const char* name);

// Waits in real time until `done` holds; false after `limit`.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Path -> SHA-256 (hex) of every file below a host folder.
typedef std::map<std::string, std::string> Tree;
Tree TreeOf(const std::string& hostFolder);
std::string Describe(const Tree& a, const Tree& b);

}  // namespace e2e
