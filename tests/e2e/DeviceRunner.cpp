/*
 * Runs a whole device on the host for the end-to-end tests. TemplateRoot installs the build once
 * for each kind of device, and a Device copies that template into a scratch folder, starts
 * programs on it with their own environment and finds them again through the records in
 * .system/pids. Boot starts the device once; StartRunning gives the job to a thread that also
 * starts it again after a reboot request, until StopRunning. That thread and the test share the
 * list of started children, which a mutex guards. The rest talks to the simulator, changes
 * settings and compares folders.
 */
#include "DeviceRunner.h"

#include "PackageArchive.h"
#include "TestSupport.h"
#include "core/DeviceRoot.h"
#include "core/Version.h"
#include "core/internal/Processes.h"
#include "device/Simulator.h"
#include "gui/Windows.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace e2e {
namespace {

// mkdtemp replaces the six X in the string itself, so the pattern holds the real name afterwards.
// The result is empty if the folder could not be made.
std::string MakeTemporaryFolder(const char* tag) {
    std::string pattern = (fs::temp_directory_path() / (std::string("velmora-e2e-") + tag + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Waits for the command to end. posix_spawn does not search PATH, so the first word must be a full
// path. Returns -1 if the command did not start or was ended by a signal.
int Run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    std::vector<std::string> args = command;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns the new root, or an empty string if the install failed. The fonts decide the folder's
// tag only for a device without the real console.
std::string LayOut(bool withFonts, Console console) {
    const std::string root = MakeTemporaryFolder(console == Console::Real ? "console"
                                                 : withFonts              ? "template"
                                                                          : "small");
    // The log lies beside the root and not in it, so it is not copied into the devices.
    const std::string log = root + ".install.log";
    std::string command = std::string("'") + VELMORA_CMAKE + "' --install '" + VELMORA_BUILD_DIR + "' --prefix '" + root +
                          "' > '" + log + "' 2>&1";
    if (system(command.c_str()) != 0) return std::string();
    if (console == Console::StandIn)
        fs::copy_file(VELMORA_CONSOLE_STAND_IN, root + "/Nand Flash/RQ773.exe", fs::copy_options::overwrite_existing);
    fs::create_directories(root + "/Storage Card");
    if (!withFonts) fs::remove_all(root + "/Nand Flash/fonts");
    return root;
}

std::string Hex(const plat::pkg::Sha256& digest) {
    std::string text;
    // Two digits and the closing NUL; 0x0a becomes "0a", so a digest's text has the same length
    // whatever its bytes are.
    char byte[3];
    for (uint8_t b : digest) {
        snprintf(byte, sizeof byte, "%02x", b);
        text += byte;
    }
    return text;
}

}  // namespace

// The lock is held during the install too, so a second caller waits for the template and does not
// build it again. The reference stays valid because a std::map does not move its elements. A
// failed install is kept as an empty string and not tried again.
const std::string& TemplateRoot(bool withFonts, Console console) {
    static std::mutex mutex;
    static std::map<std::pair<bool, Console>, std::string> roots;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = roots.find({withFonts, console});
    if (it == roots.end()) {
        it = roots.emplace(std::make_pair(withFonts, console), LayOut(withFonts, console)).first;
        // Made after the map, and so destroyed before it: at exit the destructor still finds the
        // paths it has to remove.
        static struct Cleanup {
            ~Cleanup() {
                for (auto& [kind, root] : roots) {
                    std::error_code ec;
                    fs::remove_all(root, ec);
                    fs::remove(root + ".install.log", ec);
                }
            }
        } cleanup;
    }
    return it->second;
}

// Asks before it looks at the clock, so a condition that already holds succeeds even with a limit
// of zero. The limit is checked between calls and does not cut short a slow one.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

Device::Device(bool withFonts, Console console) {
    _scratch = MakeTemporaryFolder("device");
    testsupport::RemoveAgainAtExit(_scratch);
    _root = _scratch + "/device";
    const std::string& from = TemplateRoot(withFonts, console);
    // The target must not exist yet: cp then makes it the copy itself, where an existing folder
    // would get the template inside it. -a keeps modes, times and links.
    if (!from.empty()) Run({"/bin/cp", "-a", from, _root});
    // Points the test process's own platform calls, such as the window search in ConsoleUp, at
    // this device.
    PlatformSetDeviceRoot(_root);
    // Audio players of its own: devices on one host never share their ports.
    const int playerPorts = testsupport::BindFreeUdpPorts(3);
    if (playerPorts > 0) Write(".system/player-ports", std::to_string(playerPorts) + "\n");
}

// The order matters. The runner thread goes first, or it could start the device again after the
// power is off. PowerOff follows on its own because StopRunning does nothing when no thread was
// started. The folder goes last, once the programs that could write to it have been ended.
Device::~Device() {
    StopRunning();
    PowerOff();
    if (_simulator > 0) {
        kill(_simulator, SIGTERM);
        waitpid(_simulator, nullptr, 0);
    }
    EndStragglers();
    std::error_code ec;
    fs::remove_all(_scratch, ec);
}

// PowerOff finds the device's programs by their records; a program that was
// being started as it looked records itself only once it runs, and a device
// whose folder was emptied from under it (another run emptying the temporary
// folder) has no records left. Either would live on and make the removed
// folder again. Every program of the device has its root in its environment
// from its start, which finds it.
void Device::EndStragglers() {
    const std::string entry = "VELMORA_DEVICE_ROOT=" + fs::absolute(_root).lexically_normal().string();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        bool any = false;
        std::error_code ec;
        for (const auto& process : fs::directory_iterator("/proc", ec)) {
            // atoi gives 0 for the names in /proc that are no process numbers. The test process is
            // passed over so that it cannot end itself.
            const pid_t pid = (pid_t)atoi(process.path().filename().c_str());
            if (pid <= 0 || pid == getpid()) continue;
            // The entries stand one after the other, each ended by a NUL.
            const std::string environment = '\0' + ProcessFile(pid, "environ");
            // The added NULs make the match exact: the first variable is found like the others,
            // and a root ending in "/device" does not match one ending in "/device2".
            const bool ours = environment.find('\0' + entry + '\0') != std::string::npos;
            plat::ProcStat stat;
            // A zombie has already ended and cannot be killed; counting it would keep the loop
            // going until the time limit.
            if (!ours || !plat::ReadProcStat(pid, stat) || stat.state == 'Z') continue;
            kill(pid, SIGKILL);
            any = true;
        }
        ReapChildren();
        // Ends only after a pass that found nothing to kill, since a program may have started
        // another just before it was killed. After ten seconds it gives up.
        if (!any || std::chrono::steady_clock::now() > end) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string Device::BinFolder() const { return fs::path(VELMORA_CONSOLE_STAND_IN).parent_path().string(); }

bool Device::Exists(const std::string& relative) const {
    std::error_code ec;
    // Looks at the name itself and does not follow a link, so a link whose target is missing still
    // counts as there.
    return fs::exists(fs::symlink_status(Host(relative), ec));
}

// A missing file reads as an empty string; Exists tells the two apart.
std::string Device::Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Device::Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories(fs::path(Host(relative)).parent_path());
    std::ofstream(Host(relative), std::ios::binary | std::ios::trunc) << bytes;
}

// Starts a program and returns at once with its pid, or -1. The environment comes from three
// sources in falling rank: `extra`, the device's own two settings, then the test's environment
// without its VELMORA_ entries, so that settings of the host do not reach the device.
pid_t Device::Start(const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& extra) {
    // `extra` first: an entry there wins over the same name below.
    std::vector<std::string> env = extra;
    // Compares up to and including the "=", so VELMORA_DISPLAY is not taken for a longer name that
    // starts the same way.
    auto named = [&env](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const std::string& e : env)
            if (e.compare(0, name.size(), name) == 0) return true;
        return false;
    };
    for (const std::string& entry : {"VELMORA_DEVICE_ROOT=" + _root, std::string("VELMORA_DISPLAY=headless")})
        if (!named(entry)) env.push_back(entry);
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "VELMORA_", 8) != 0 && !named(*e)) env.push_back(*e);
    std::vector<char*> envp, argv;
    // The pointers lead into the strings of env, so nothing may be added to it after this.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = _scratch + "/device.log";
    // Many programs share this log; O_APPEND puts each write at the end, so they do not overwrite
    // one another.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The actions run in the order they were added, so descriptor 1 is already the log when 2
    // becomes a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // After a failed spawn the value of pid is unspecified, so it is set back to -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid > 0) {
        // The runner thread also starts programs, while the test may be starting or reaping some.
        std::lock_guard<std::mutex> lock(_childrenMutex);
        _children.push_back(pid);
    }
    return pid;
}

// Waits for the launcher alone; the programs it started go on running after Boot returns.
void Device::Boot(const std::vector<std::string>& extra) {
    _lastStart = std::chrono::steady_clock::now().time_since_epoch().count();
    pid_t pid = Start(Host("Nand Flash/Ostrel.exe"), {}, extra);
    if (pid > 0) waitpid(pid, nullptr, 0);
}

void Device::StartRunning(const std::vector<std::string>& extra) {
    // Assigning to a std::thread that is still joinable would end the test run, so an earlier
    // runner is joined first.
    StopRunning();
    // Set before the thread starts, which would otherwise find it false and leave at once.
    _running = true;
    _runner = std::thread([this, extra] { RunLoop(extra); });
}

void Device::StopRunning() {
    if (!_runner.joinable()) return;
    // Cleared before the power goes off. The other way round, the loop could see the programs
    // gone, find a reboot request and start the device again. PowerOff then ends what the thread
    // is waiting for, so the join can return.
    _running = false;
    PowerOff();
    _runner.join();
}

void Device::RunLoop(std::vector<std::string> extra) {
    while (_running) {
        _lastStart = std::chrono::steady_clock::now().time_since_epoch().count();
        pid_t launcher = Start(Host("Nand Flash/Ostrel.exe"), {}, extra);
        // A PowerOff on the other thread may have reaped the launcher already; waitpid then fails
        // at once and the loop goes on.
        if (launcher > 0) waitpid(launcher, nullptr, 0);
        // The launcher ends once it has started the device's programs.
        while (_running && AnyProcessAlive()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // With all programs gone and no request, the device has switched itself off, and the
        // thread ends. It stays joinable until StopRunning.
        if (!_running || !Exists(".system/reboot-request")) return;
        std::error_code ec;
        // Removed before the next start, or a later shutdown would be taken for another reboot.
        fs::remove(Host(".system/reboot-request"), ec);
        ++_reboots;
    }
}

// The simulator gets its root as an option, so an inherited VELMORA_DEVICE_ROOT is dropped. Its
// pid is not among the children; the destructor ends it separately. Waits up to ten seconds for
// its first "ok".
void Device::StartSimulator(const std::string& machine, int model) {
    std::vector<std::string> args{VELMORA_SIMD, "--device-root",      _root, "--machine", machine,
                                  "--model",    std::to_string(model)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "VELMORA_DEVICE_ROOT=", 20) != 0) envp.push_back(*e);
    envp.push_back(nullptr);
    posix_spawn(&_simulator, VELMORA_SIMD, nullptr, nullptr, argv.data(), envp.data());
    WaitUntil([&] { return Sim("help").rfind("ok", 0) == 0; }, std::chrono::seconds(10));
}

// Runs the command-line tool through the shell, which splits the unquoted `line` into words. Only
// the first line of output is returned. If the tool ends with another status, say 2 after printing
// "no socket", the reply is "error no socket".
std::string Device::Sim(const std::string& line) const {
    const std::string out = _scratch + "/sim.out";
    const std::string command = std::string("'") + VELMORA_SIM + "' --device-root '" + _root + "' " + line + " > '" + out +
                                "' 2>&1";
    const int rc = system(command.c_str());
    std::ifstream in(out);
    std::string reply;
    std::getline(in, reply);
    // Exit status 0 and 1: the simulator answered, "ok ..." or "error ...".
    const bool answered = WIFEXITED(rc) && (WEXITSTATUS(rc) == 0 || WEXITSTATUS(rc) == 1);
    return answered ? reply : "error " + reply;
}

// Sends the lines over one connection, without a new process for each as in Sim. There is one
// reply per line in the same order, even if the connection failed.
std::vector<std::string> Device::SimLines(const std::vector<std::string>& lines) const {
    std::vector<std::string> replies;
    CSimClient client;
    const bool connected = client.Connect(_root + "/.system/sim.sock");
    for (const std::string& line : lines) {
        std::string reply;
        replies.push_back(connected && client.Send(line, reply) ? reply : "error no reply to " + line);
    }
    return replies;
}

bool Device::SetConfig(const std::string& name, int value) const {
    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so a missing database is a failure and not a new empty
    // file. The steps below run only while `done` holds.
    bool done = sqlite3_open_v2(Host("Nand Flash/data/velmora_config.db").c_str(), &db, SQLITE_OPEN_READWRITE,
                                nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    done = done && sqlite3_prepare_v2(db, "UPDATE system_config SET int_val = ?1 WHERE name = ?2;", -1, &statement,
                                      nullptr) == SQLITE_OK;
    done = done && sqlite3_bind_int(statement, 1, value) == SQLITE_OK &&
           sqlite3_bind_text(statement, 2, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
           sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) == 1;
    // Both calls run after a failure too: they accept null, and SQLite may hand out a connection
    // that needs closing even when the open failed.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return done;
}

// The records name each process with its start time; a pid that another
// process has taken since is left alone.
void Device::PowerOff() {
    // Up to three passes, because a program that was starting during one pass may have written its
    // record by the next.
    for (int round = 0; round < 3; ++round) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(_root + "/.system/pids", ec)) {
            const pid_t pid = (pid_t)atoi(entry.path().filename().c_str());
            plat::ProcStat stat;
            if (!plat::ReadProcStat(pid, stat)) continue;
            std::ifstream record(entry.path());
            uint64_t start = 0;
            // The file's name is the pid and its content the start time; an empty or unreadable
            // record kills nothing.
            if (record >> start && start == stat.startTime) kill(pid, SIGKILL);
        }
        ReapChildren();
        if (!AnyProcessAlive()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ReapChildren();
}

void Device::ReapChildren() {
    std::lock_guard<std::mutex> lock(_childrenMutex);
    // WNOHANG passes over children still running. Without this, ended ones would stay zombies for
    // as long as the test process lives.
    for (pid_t child : _children) waitpid(child, nullptr, WNOHANG);
}

// Zombies do not count, since they have ended and just wait to be collected. Without a pids folder
// the loop has nothing to visit and the answer is no.
bool Device::AnyProcessAlive() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(_root + "/.system/pids", ec)) {
        plat::ProcStat stat;
        if (plat::ReadProcStat((pid_t)atoi(entry.path().filename().c_str()), stat) && stat.state != 'Z') return true;
    }
    return false;
}

std::string ProcessFile(pid_t pid, const char* name) {
    // Read with read(2): a process that ends while its file is read makes
    // the read fail (ESRCH), which a stream buffer would throw through an
    // istreambuf_iterator and end the test run.
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string();
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, (size_t)n);
    close(fd);
    // A failed read drops the part already read, so callers get the whole file or an empty string.
    return n < 0 ? std::string() : text;
}

bool Device::ConsoleUp() const { return FindWindowW(nullptr, L"KVT_GUI_CONSOLE") != nullptr; }

std::string Device::Log() const {
    std::ifstream in(_scratch + "/device.log");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Gives the version as one number: "2,15,0,0" becomes 2 * 100 + 15 = 215. The result is -1 if the
// file has no version text, or if the text does not begin with a number.
int FileVersionOf(const std::wstring& devicePath) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(devicePath.c_str(), &handle);
    std::vector<BYTE> block(size);
    LPVOID value = nullptr;
    UINT length = 0;
    if (!size || !GetFileVersionInfoW(devicePath.c_str(), 0, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", &value, &length))
        return -1;
    int major = 0, minor = -1;
    swscanf((const wchar_t*)value, L"%d,%d", &major, &minor);
    return major * 100 + minor;
}

// Maps the path of each regular file, relative to the folder, to the hash of its content. Folders
// themselves are left out, so an empty one makes no difference. A missing folder gives an empty
// tree.
Tree TreeOf(const std::string& hostFolder) {
    Tree tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(hostFolder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        tree[fs::relative(it->path(), hostFolder).string()] = Hex(plat::pkg::Sha256Of(bytes.data(), bytes.size()));
    }
    return tree;
}

// An empty result means the trees are equal. The first pass finds files that are missing from b or
// differ, the second those that only b has. The text is cut at 2000 characters to keep a failure
// message readable.
std::string Describe(const Tree& a, const Tree& b) {
    std::string text;
    for (const auto& [path, hash] : a) {
        auto it = b.find(path);
        if (it == b.end()) text += "only first: " + path + "\n";
        else if (it->second != hash) text += "differs: " + path + "\n";
    }
    for (const auto& [path, hash] : b)
        if (!a.count(path)) text += "only second: " + path + "\n";
    return text.substr(0, 2000);
}

}  // namespace e2e
