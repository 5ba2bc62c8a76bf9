// velmora-test-env <program> [arguments...]
// What ctest starts each test program with (cmake/Velmora.cmake): the test
// runs with a home and a runtime folder of its own, two new folders in the
// tests' temporary folder, so that it neither reads nor writes the home,
// the configuration or the sound server of the person who runs the tests.
// The folders it left empty are removed after it; a test that left anything
// in them fails, naming what it left, and the folders stay for the
// temporary-folder check to name too. Where the temporary folder is not the
// tests' (the build listing a program's tests, a program run by hand), the
// program runs as it is.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

std::string NewFolder(const std::string& base, const char* prefix) {
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        perror(("velmora-test-env: " + pattern).c_str());
        exit(125);
    }
    return pattern;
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

int Run(char** argv) {
    const pid_t child = fork();
    if (child < 0) {
        perror("velmora-test-env: fork");
        return 125;
    }
    if (child == 0) {
        execvp(argv[0], argv);
        perror(("velmora-test-env: " + std::string(argv[0])).c_str());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return 125;
    return status;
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
    const std::string home = NewFolder(temporary, "home");
    const std::string runtime = NewFolder(temporary, "runtime");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    for (const char* name : kClearedVariables) unsetenv(name);
    // GStreamer's list of its plugins, made once for all the tests: each made
    // it again in a home of its own otherwise (seconds of scanning).
    setenv("GST_REGISTRY", VELMORA_TEST_GST_REGISTRY, 1);

    const int status = Run(argv + 1);
    const bool runtimeLeftEmpty = RemoveIfEmpty(runtime, "runtime");
    const bool homeLeftEmpty = RemoveIfEmpty(home, "home");
    if (WIFSIGNALED(status)) {
        // Ended as the test ended, so that ctest reports the signal.
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 125;
    if (code == 0 && !(runtimeLeftEmpty && homeLeftEmpty)) return 1;
    return code;
}
