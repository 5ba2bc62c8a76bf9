// velmora-test-env <program> [arguments...]
// What ctest starts each test program with (cmake/Velmora.cmake): the test
// runs in a folder of its own in the tests' temporary folder,
// "test-XXXXXX", which holds the test's command in "test" and its
// temporary folder (TMPDIR), home and runtime folder, so that it neither
// reads nor writes the home, the configuration or the sound server of the
// person who runs the tests, and whatever it leaves names the test. The
// folders it left empty are removed after it; a test that left anything in
// them fails, naming what it left, and the folder stays for the
// temporary-folder check to name too.
//
// What the test starts ends with it: the launcher is the reaper of every
// process the test started (PR_SET_CHILD_SUBREAPER), so a program whose
// parent ended (the console a device's launcher started) is still below it.
// SIGTERM, SIGINT and SIGHUP to the launcher are passed on to the test; once
// the test has ended, what it left running is asked to end (SIGTERM) and
// killed after a grace. ctest's timeout kills the launcher and everything
// below it; the folder then stays with no end mark ("ended"), which the
// temporary-folder check reports as the killed test's (cmake/TempFolder.cmake).
// Where the temporary folder is not the tests' (the build listing a
// program's tests, a program run by hand), the program runs as it is.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Where the sound server, the configuration and the caches are looked for
// when their own variables do not say: under the home folder, or nowhere.
const char* const kClearedVariables[] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",     "XDG_STATE_HOME",
                                         "PULSE_SERVER",    "PULSE_COOKIE",   "PULSE_RUNTIME_PATH"};
// Enough of what a test left to find what wrote it.
constexpr int kNamedEntries = 20;
// How long what a test left running has to end when asked (a console brings
// its machine to rest first) before it is killed.
constexpr auto kEndGrace = std::chrono::seconds(10);
// The signals that stop a test from outside: passed on to it.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

[[noreturn]] void Fail(const std::string& what) {
    perror(("velmora-test-env: " + what).c_str());
    exit(125);
}

std::string NewFolder(const std::string& base, const char* prefix) {
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail(pattern);
    return pattern;
}

std::string MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0) Fail(path);
    return path;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    if (!out.flush()) Fail(path);
}

// Removes `folder` when it is empty; else names what is in it and keeps it.
bool RemoveIfEmpty(const std::string& folder, const char* what) {
    if (rmdir(folder.c_str()) == 0 || errno == ENOENT) return true;
    fprintf(stderr, "velmora-test-env: the test left in its %s folder %s:\n", what, folder.c_str());
    int named = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (++named > kNamedEntries) {
            fprintf(stderr, "  ...\n");
            break;
        }
        fprintf(stderr, "  %s\n", fs::relative(it->path(), folder).c_str());
    }
    return false;
}

// Read with read(2): a process that ends between the open and the read
// makes the read fail (ESRCH), which a file stream's buffer throws for.
std::string ProcFile(pid_t pid, const char* name) {
    std::string text;
    const int fd = open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, (size_t)got);
    close(fd);
    return text;
}

// This process's children that have not ended, by /proc.
std::vector<pid_t> LiveChildren() {
    std::vector<pid_t> children;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const pid_t pid = (pid_t)atoi(entry.path().filename().c_str());
        if (pid <= 0) continue;
        // "<pid> (<name>) <state> <ppid> ...": the name may hold anything.
        const std::string stat = ProcFile(pid, "stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid() && state != 'Z')
            children.push_back(pid);
    }
    return children;
}

void ReapEnded() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Waits for one of `signals` for at most `ms`; the signal, or 0.
int WaitForSignal(const sigset_t& signals, long ms) {
    const timespec wait{ms / 1000, (ms % 1000) * 1000000};
    siginfo_t info{};
    const int signal = sigtimedwait(&signals, &info, &wait);
    return signal > 0 ? signal : 0;
}

// Runs the test and waits for it, passing the stop signals on. Orphans the
// test leaves are this process's children meanwhile: they are reaped as
// they end, as the system's reaper would. `stoppedBy` is the stop signal
// the launcher got, if any.
int Run(char** argv, const sigset_t& handled, const sigset_t& previous, int* stoppedBy) {
    const pid_t child = fork();
    if (child < 0) Fail("fork");
    if (child == 0) {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        execvp(argv[0], argv);
        perror(("velmora-test-env: " + std::string(argv[0])).c_str());
        _exit(127);
    }
    for (;;) {
        int status = 0;
        pid_t ended;
        while ((ended = waitpid(-1, &status, WNOHANG)) > 0)
            if (ended == child) return status;
        const int signal = WaitForSignal(handled, 1000);
        if (signal > 0 && signal != SIGCHLD) {
            *stoppedBy = signal;
            kill(child, signal);
        }
    }
}

// Ends what the test left running: asked to end (SIGTERM), killed after the
// grace. A program that ends leaves its own children to this process, which
// asks them in turn. Returns the names of the programs found.
std::vector<std::string> EndLeftRunning(const sigset_t& handled) {
    std::vector<std::string> found;
    std::set<pid_t> asked;
    const auto killAfter = std::chrono::steady_clock::now() + kEndGrace;
    for (;;) {
        ReapEnded();
        const std::vector<pid_t> children = LiveChildren();
        if (children.empty()) return found;
        const bool late = std::chrono::steady_clock::now() > killAfter;
        for (pid_t pid : children) {
            if (asked.insert(pid).second) {
                std::string name = ProcFile(pid, "comm");
                if (!name.empty() && name.back() == '\n') name.pop_back();
                found.push_back(std::to_string(pid) + " " + name);
                kill(pid, SIGTERM);
            } else if (late) {
                kill(pid, SIGKILL);
            }
        }
        WaitForSignal(handled, 20);
    }
}

// What names the test in its folder: its command.
std::string Command(char** argv) {
    std::string command;
    for (char** a = argv; *a; ++a) command += (command.empty() ? "" : " ") + std::string(*a);
    return command;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: velmora-test-env <program> [arguments...]\n");
        return 2;
    }
    const char* temporary = getenv("TMPDIR");
    if (!temporary || fs::path(temporary).lexically_normal() != fs::path(VELMORA_TEST_TMPDIR).lexically_normal()) {
        execvp(argv[1], argv + 1);
        perror(("velmora-test-env: " + std::string(argv[1])).c_str());
        return 127;
    }
    const std::string folder = NewFolder(temporary, "test");
    WriteFile(folder + "/test", Command(argv + 1) + "\n");
    const std::string tmp = MakeFolder(folder + "/tmp");
    const std::string home = MakeFolder(folder + "/home");
    const std::string runtime = MakeFolder(folder + "/runtime");
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    for (const char* name : kClearedVariables) unsetenv(name);
    // GStreamer's list of its plugins, made once for all the tests: each made
    // it again in a home of its own otherwise (seconds of scanning).
    setenv("GST_REGISTRY", VELMORA_TEST_GST_REGISTRY, 1);

    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) Fail("PR_SET_CHILD_SUBREAPER");
    sigset_t handled, previous;
    sigemptyset(&handled);
    sigaddset(&handled, SIGCHLD);
    for (int signal : kStopSignals) sigaddset(&handled, signal);
    sigprocmask(SIG_BLOCK, &handled, &previous);
    int stoppedBy = 0;
    const int status = Run(argv + 1, handled, previous, &stoppedBy);
    const std::vector<std::string> leftRunning = EndLeftRunning(handled);
    if (!leftRunning.empty()) {
        fprintf(stderr, "velmora-test-env: the test left running, ended now:\n");
        for (const std::string& program : leftRunning) fprintf(stderr, "  %s\n", program.c_str());
    }

    // A test that did not end by itself (stopped, killed, crashed) has its
    // failure already: what it left is kept for a look, and the
    // temporary-folder check names it without failing again. One that ended
    // and left anything fails, and its folder is marked for the check.
    const int signal = stoppedBy ? stoppedBy : WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    bool leftEmpty = true;
    for (const auto& [path, what] :
         {std::pair{tmp, "temporary"}, std::pair{home, "home"}, std::pair{runtime, "runtime"}})
        leftEmpty = RemoveIfEmpty(path, what) && leftEmpty;
    if (leftEmpty) {
        std::error_code ec;
        fs::remove(folder + "/test", ec);
        rmdir(folder.c_str());
    } else if (!signal) {
        WriteFile(folder + "/ended", "the test ended and left this folder\n");
    }
    if (signal) {
        // Ended as the test ended (or as the launcher was asked to), so that
        // ctest reports the signal.
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::signal(signal, SIG_DFL);
        raise(signal);
        return 128 + signal;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 125;
    if (code == 0 && !leftEmpty) return 1;
    return code;
}
