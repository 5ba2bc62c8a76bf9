// Where the device root lies on the host.
#include "core/DeviceRoot.h"

#include "core/internal/Processes.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct RootState {
    std::mutex mutex;
    std::string root;  // empty until first asked or set
};

RootState& State() {
    static RootState* s = new RootState;
    return *s;
}

std::string Absolute(const std::string& path) {
    std::string p = path.empty() ? std::string("./device") : path;
    if (p[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) p = std::string(cwd) + "/" + p;
    }
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

// The process's record among the device's processes follows the root; it is
// moved outside the lock, since recording asks nothing of the root.
void PlatformSetDeviceRoot(const std::string& hostPath) {
    RootState& s = State();
    std::string root;
    bool changed;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        root = Absolute(hostPath);
        changed = root != s.root;
        s.root = root;
    }
    if (changed) plat::DeviceProcesses_RootChanged(root);
}

std::string PlatformGetDeviceRoot() {
    RootState& s = State();
    std::string root;
    bool resolved = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.root.empty()) {
            const char* env = getenv("VELMORA_DEVICE_ROOT");
            s.root = Absolute(env && *env ? env : "./device");
            resolved = true;
        }
        root = s.root;
    }
    if (resolved) plat::DeviceProcesses_RootChanged(root);
    return root;
}

// mkdir -p: makes every missing folder of an absolute path.
static void MakeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

std::string PlatformSystemPath(const std::string& name) {
    std::string dir = PlatformGetDeviceRoot() + "/.system";
    MakeFolders(dir);
    return name.empty() ? dir : dir + "/" + name;
}

int PlatformPlayerPortBase() {
    constexpr int kDefaultBase = 7557;
    // A few digits and a line end at most: anything longer is not a port.
    char text[16] = {};
    FILE* file = fopen((PlatformGetDeviceRoot() + "/.system/player-ports").c_str(), "r");
    if (!file) return kDefaultBase;
    const size_t got = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[got] = 0;
    char* end = nullptr;
    errno = 0;
    const long base = strtol(text, &end, 10);
    while (end && (*end == '\n' || *end == '\r' || *end == ' ')) ++end;
    if (errno || end == text || *end || got == sizeof text - 1) return kDefaultBase;
    return base >= 1024 && base <= 65535 - 2 ? (int)base : kDefaultBase;
}

void PlatformParseDeviceRootOption(int& argc, char** argv) {
    static const char kOption[] = "--device-root";
    const size_t n = sizeof kOption - 1;
    for (int i = 1; i < argc; ++i) {
        int take = 0;
        if (strncmp(argv[i], kOption, n) == 0 && argv[i][n] == '=') {
            PlatformSetDeviceRoot(argv[i] + n + 1);
            take = 1;
        } else if (strcmp(argv[i], kOption) == 0 && i + 1 < argc) {
            PlatformSetDeviceRoot(argv[i + 1]);
            take = 2;
        }
        if (take) {
            for (int j = i; j + take <= argc; ++j) argv[j] = argv[j + take];
            argc -= take;
            --i;
        }
    }
}
