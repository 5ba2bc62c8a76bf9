// The one display of the process, its options, snapshots and the headless backend.
#include "gui/internal/Display.h"

#include "core/Messages.h"
#include "core/Sync.h"
#include "gui/internal/Compose.h"
#include "gui/internal/DisplayBackend.h"
#include "gui/Gdi.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace plat {

namespace {

struct DisplayState {
    std::mutex mutex;
    std::shared_ptr<DisplayBackend> backend;
    DisplayKind kind = DisplayKind::Auto;
    std::string snapshotPath;
    DWORD guiThread = 0;
    std::atomic<void (*)()> closeHandler{nullptr};
    std::atomic<DWORD> presenter{0};  // the GUI thread, while a display runs
    std::atomic<uint64_t> handOvers{0};
    // Passes of the GUI thread through its idle point, for DisplayWaitIdle.
    std::mutex idleMutex;
    std::condition_variable idleChanged;
    uint64_t idlePasses = 0;
    std::function<void()> atIdle;  // DisplayWaitIdle's errand for the next pass
    bool atExitRegistered = false;
};

DisplayState& State() {
    static DisplayState* s = new DisplayState;  // reached from atexit and from the display thread
    return *s;
}

bool ParseKind(const char* text, DisplayKind* kind) {
    static const struct {
        const char* name;
        DisplayKind kind;
    } kKinds[] = {{"auto", DisplayKind::Auto}, {"headless", DisplayKind::Headless}, {"sdl", DisplayKind::Sdl}};
    for (const auto& k : kKinds)
        if (std::strcmp(text, k.name) == 0) {
            *kind = k.kind;
            return true;
        }
    return false;
}

// Takes "--name=VALUE" or "--name VALUE" at argv[i]: the value, and how many
// arguments it used (0 when argv[i] is something else).
int TakeOption(int argc, char** argv, int i, const char* name, const char** value) {
    const size_t n = std::strlen(name);
    if (std::strncmp(argv[i], name, n) != 0) return 0;
    if (argv[i][n] == '=') {
        *value = argv[i] + n + 1;
        return 1;
    }
    if (argv[i][n] == '\0' && i + 1 < argc) {
        *value = argv[i + 1];
        return 2;
    }
    return 0;
}

class HeadlessBackend : public DisplayBackend {
public:
    bool Start(const DisplayOptions&, std::string*) override { return true; }
    // The framebuffer is all there is: snapshots compose it when asked.
    void Present() override {}
    bool Flush(DWORD) override { return true; }
    void Stop() override {}
};

}  // namespace

std::unique_ptr<DisplayBackend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

bool DisplayParseOptions(int& argc, char** argv, DisplayOptions* options, std::string* error) {
    DisplayOptions parsed = *options;
    if (const char* env = std::getenv("VELMORA_DISPLAY"); env && *env && !ParseKind(env, &parsed.kind)) {
        if (error) *error = std::string("VELMORA_DISPLAY: unknown display \"") + env + "\" (auto, headless or sdl)";
        return false;
    }
    if (const char* env = std::getenv("VELMORA_SNAPSHOT"); env && *env) parsed.snapshotPath = env;

    std::vector<char*> rest(argv, argv + (argc > 0 ? 1 : 0));
    for (int i = 1; i < argc;) {
        const char* value = nullptr;
        int used = TakeOption(argc, argv, i, "--display", &value);
        if (used) {
            if (!ParseKind(value, &parsed.kind)) {
                if (error) *error = std::string("--display: unknown display \"") + value + "\" (auto, headless or sdl)";
                return false;
            }
        } else if ((used = TakeOption(argc, argv, i, "--snapshot", &value))) {
            parsed.snapshotPath = value;
        }
        if (!used) rest.push_back(argv[i]);
        i += used ? used : 1;
    }
    // Only now that everything parsed: drop the options from argv.
    for (size_t i = 0; i < rest.size(); ++i) argv[i] = rest[i];
    if ((int)rest.size() < argc) argv[rest.size()] = nullptr;
    argc = (int)rest.size();
    *options = parsed;
    return true;
}

DisplayKind DisplayResolveKind(DisplayKind kind) {
    if (kind != DisplayKind::Auto) return kind;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland) ? DisplayKind::Sdl : DisplayKind::Headless;
}

const char* DisplayKindName(DisplayKind kind) {
    switch (kind) {
    case DisplayKind::Headless:
        return "headless";
    case DisplayKind::Sdl:
        return "sdl";
    default:
        return "auto";
    }
}

bool DisplayStart(const DisplayOptions& options, std::string* error) {
    DisplayState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.backend) {
        if (error) *error = "a display is already running";
        return false;
    }
    DisplayKind kind = DisplayResolveKind(options.kind);
    std::shared_ptr<DisplayBackend> backend =
        kind == DisplayKind::Sdl ? std::shared_ptr<DisplayBackend>(MakeSdlBackend()) : MakeHeadlessBackend();
    s.guiThread = GetCurrentThreadId();
    std::string why;
    if (!backend->Start(options, &why)) {
        if (error) *error = why;
        return false;
    }
    s.backend = std::move(backend);
    s.presenter = s.guiThread;
    s.kind = kind;
    s.snapshotPath = options.snapshotPath;
    if (!s.atExitRegistered) {
        s.atExitRegistered = true;
        std::atexit([] { DisplayStop(); });
    }
    return true;
}

void DisplayStop() {
    DisplayState& s = State();
    std::shared_ptr<DisplayBackend> backend;
    std::string snapshot;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        backend = std::move(s.backend);
        s.presenter = 0;
        snapshot = s.snapshotPath;
        s.kind = DisplayKind::Auto;
    }
    {
        std::lock_guard<std::mutex> lock(s.idleMutex);
        s.idleChanged.notify_all();  // no idle point is coming
    }
    if (!backend) return;
    if (!snapshot.empty() && !WritePng(snapshot, ComposeScreen()))
        std::fprintf(stderr, "display: cannot write the snapshot %s\n", snapshot.c_str());
    backend->Stop();
}

DisplayKind DisplayRunningKind() {
    DisplayState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.kind;
}

namespace {
std::shared_ptr<DisplayBackend> Running() {
    DisplayState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.backend;
}
}  // namespace

void DisplayPresent() {
    if (std::shared_ptr<DisplayBackend> backend = Running()) backend->Present();
}

void DisplayIdle() {
    DisplayState& s = State();
    const DWORD presenter = s.presenter.load(std::memory_order_relaxed);
    if (!presenter || presenter != GetCurrentThreadId()) return;
    DisplayPresent();
    std::unique_lock<std::mutex> lock(s.idleMutex);
    if (std::function<void()> errand = std::move(s.atIdle)) {
        s.atIdle = nullptr;
        lock.unlock();
        errand();
        lock.lock();
    }
    ++s.idlePasses;
    s.idleChanged.notify_all();
}

// How often a GUI thread without a message queue yet is asked again.
constexpr std::chrono::milliseconds kQueueRetry{10};

bool DisplayWaitIdle(DWORD timeoutMs, std::function<void()> atIdle) {
    DisplayState& s = State();
    const DWORD presenter = s.presenter.load();
    if (!presenter || presenter == GetCurrentThreadId()) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(s.idleMutex);
    const uint64_t before = s.idlePasses;
    s.atIdle = std::move(atIdle);
    // A thread message wakes a GUI thread that waits in GetMessageW; it
    // reaches its idle point again only once everything queued before is
    // done. A thread still starting has no queue yet: it is asked again until
    // it has one, and its first idle point comes after what it is doing.
    bool posted = false;
    while (s.idlePasses == before && s.presenter.load() && std::chrono::steady_clock::now() < deadline) {
        if (!posted) {
            lock.unlock();
            posted = PostThreadMessageW(presenter, WM_NULL, 0, 0);
            lock.lock();
        }
        s.idleChanged.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + kQueueRetry));
    }
    s.atIdle = nullptr;  // not run: the thread stayed busy
    return s.idlePasses != before;
}

void DisplayHandOver() {
    // One refresh at 60 Hz: a frame that has not shown by then is not waited
    // for longer, so an animation never holds its thread much beyond its
    // drawing.
    constexpr DWORD kFrameWaitMs = 17;
    std::shared_ptr<DisplayBackend> backend = Running();
    if (!backend) return;
    State().handOvers.fetch_add(1, std::memory_order_relaxed);
    backend->Present();
    backend->Flush(kFrameWaitMs);
}

uint64_t DisplayHandOverCount() { return State().handOvers.load(std::memory_order_relaxed); }

bool DisplayFlush(DWORD timeoutMs) {
    std::shared_ptr<DisplayBackend> backend = Running();
    return !backend || backend->Flush(timeoutMs);
}

bool DisplaySnapshot(const std::string& hostPath) {
    std::string path = hostPath;
    if (path.empty()) {
        DisplayState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        path = s.snapshotPath;
    }
    return !path.empty() && WritePng(path, ComposeScreen());
}

void DisplaySetCloseHandler(void (*handler)()) { State().closeHandler.store(handler); }

void DisplayRequestClose() {
    DisplayState& s = State();
    if (void (*handler)() = s.closeHandler.load()) {
        handler();
        return;
    }
    DWORD thread;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        thread = s.guiThread;
    }
    if (thread) PostThreadMessageW(thread, WM_QUIT, 0, 0);
}

}  // namespace plat

extern "C" BOOL GdiFlush() {
    plat::DisplayHandOver();
    return TRUE;
}
