// A program's start: the layer's options, the screen's size, the display.
#include "gui/ProgramStart.h"

#include "core/DeviceRoot.h"
#include "device/Simulator.h"
#include "gui/internal/Compose.h"
#include "gui/internal/Display.h"
#include "gui/internal/Input.h"
#include "gui/internal/LayoutScene.h"
#include "gui/internal/Png.h"
#include "gui/internal/Screen.h"
#include "gui/internal/TouchCalibration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// "WxH" with both numbers positive.
bool ParseSize(const char* text, int* width, int* height) {
    char* end = nullptr;
    const long w = strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) return false;
    const char* second = end + 1;
    const long h = strtol(second, &end, 10);
    if (end == second || *end != '\0' || w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    *width = (int)w;
    *height = (int)h;
    return true;
}

// Takes "--screen WxH" or "--screen=WxH" out of argv; the value, or null.
const char* TakeScreenOption(int& argc, char** argv, std::string* value) {
    static const char kOption[] = "--screen";
    const size_t n = sizeof kOption - 1;
    const char* found = nullptr;
    std::vector<char*> rest(argv, argv + (argc > 0 ? 1 : 0));
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kOption, n) == 0 && argv[i][n] == '=') {
            *value = argv[i] + n + 1;
            found = value->c_str();
        } else if (std::strcmp(argv[i], kOption) == 0 && i + 1 < argc) {
            *value = argv[++i];
            found = value->c_str();
        } else {
            rest.push_back(argv[i]);
        }
    }
    for (size_t i = 0; i < rest.size(); ++i) argv[i] = rest[i];
    if ((int)rest.size() < argc) argv[rest.size()] = nullptr;
    argc = (int)rest.size();
    return found;
}

// How long a snapshot waits for the GUI thread to settle: a thread busy for
// longer is taken as it stands (the simulator waits 5 s for the answer).
constexpr DWORD kSettleMs = 4000;

// How long a touch that ends waits for the GUI thread: within the 2 s the
// simulator waits for a touch's answer.
constexpr DWORD kTouchSettleMs = 1500;

// A touch that ends (an up, a tap) is answered once the GUI thread has
// handled it and what it posted (a button's click, the page it opens), at
// most kTouchSettleMs: a next touch sent at once lands on what this one
// showed, not on the page it left.
bool Touch(plat::dev::PanelTouch phase, int x, int y) {
    using plat::TouchPhase;
    bool taken = false;
    switch (phase) {
    case plat::dev::PanelTouch::Down: return plat::InjectTouch(TouchPhase::Down, x, y) != nullptr;
    case plat::dev::PanelTouch::Move: return plat::InjectTouch(TouchPhase::Move, x, y) != nullptr;
    case plat::dev::PanelTouch::Up: taken = plat::InjectTouch(TouchPhase::Up, x, y) != nullptr; break;
    case plat::dev::PanelTouch::Tap:
        taken = plat::InjectTouch(TouchPhase::Down, x, y) != nullptr;
        plat::InjectTouch(TouchPhase::Up, x, y);
        break;
    }
    if (taken) plat::DisplayWaitIdle(kTouchSettleMs);
    return taken;
}

// Written beside its place and renamed into it: a reader never sees half a file.
bool WriteWhole(const std::string& hostPath, const std::function<bool(const std::string&)>& write) {
    const std::string partial = hostPath + ".partial";
    if (write(partial) && std::rename(partial.c_str(), hostPath.c_str()) == 0) return true;
    std::remove(partial.c_str());
    return false;
}

// The layout check's scene and the picture it describes, both taken by the
// GUI thread at its idle point, so that no paint comes between them; shared
// with it, since a thread that stays busy past the wait takes them later.
struct SceneErrand {
    std::mutex mutex;
    bool taken = false;
    std::string text;
    plat::PngImage picture;
};

// With the layout trace on, each snapshot <name>.png has the layout scene of
// the same moment beside it, <name>.layout (gui/internal/LayoutScene.h).
std::string Snapshot(const std::string& hostPath) {
    std::shared_ptr<SceneErrand> scene;
    if (plat::TextTraceOn()) {
        scene = std::make_shared<SceneErrand>();
        plat::DisplayWaitIdle(kSettleMs, [scene] {
            std::string text = plat::WriteLayoutScene(plat::CaptureLayoutScene());
            plat::PngImage picture = plat::ComposeScreen();
            std::lock_guard<std::mutex> lock(scene->mutex);
            scene->text = std::move(text);
            scene->picture = std::move(picture);
            scene->taken = true;
        });
    } else {
        plat::DisplayWaitIdle(kSettleMs);
    }
    // Without a scene (no trace, or the GUI thread stayed busy) the screen
    // as it is now; no scene is written to judge it by.
    std::string sceneText;
    plat::PngImage picture;
    bool withScene = false;
    if (scene) {
        std::lock_guard<std::mutex> lock(scene->mutex);
        if (scene->taken) {
            sceneText = std::move(scene->text);
            picture = std::move(scene->picture);
            withScene = true;
        }
    }
    if (!withScene) picture = plat::ComposeScreen();
    if (!WriteWhole(hostPath, [&](const std::string& path) { return plat::WritePng(path, picture); }))
        return "cannot write " + hostPath;
    const std::string layoutPath = hostPath.substr(0, hostPath.rfind('.')) + ".layout";
    if (!withScene) {
        // A scene of an earlier snapshot of that name would judge this one.
        std::error_code ec;
        std::filesystem::remove(layoutPath, ec);
        return ec ? "cannot remove " + layoutPath : std::string();
    }
    if (!WriteWhole(layoutPath, [&](const std::string& path) {
            std::FILE* f = std::fopen(path.c_str(), "w");
            if (!f) return false;
            const bool written = std::fwrite(sceneText.data(), 1, sceneText.size(), f) == sceneText.size();
            return std::fclose(f) == 0 && written;
        }))
        return "cannot write " + layoutPath;
    return std::string();
}

// VELMORA_LAYOUT_TRACE set (not "0"): the text trace runs from the start, and
// every snapshot writes its layout scene too (the whole-device sessions).
void StartLayoutTrace() {
    const char* on = std::getenv("VELMORA_LAYOUT_TRACE");
    if (on && *on && std::strcmp(on, "0") != 0) plat::SetTextTrace(true);
}

// The display first: that releases a snapshot waiting for the GUI thread.
void EndProgram() {
    plat::DisplayStop();
    PlatformDevice_EndDisplayLink();
}

}  // namespace

bool PlatformProgramStart(int& argc, char** argv, const char* title, std::string* error) {
    std::string message;
    int width = plat::kDefaultScreenWidth, height = plat::kDefaultScreenHeight;
    std::string option;
    const char* screen = TakeScreenOption(argc, argv, &option);
    const char* source = "--screen";
    if (!screen) {
        screen = std::getenv("VELMORA_SCREEN");
        source = "VELMORA_SCREEN";
        if (screen && !*screen) screen = nullptr;
    }
    if (screen && !ParseSize(screen, &width, &height)) {
        message = std::string(source) + ": \"" + screen + "\" is no screen size (WIDTHxHEIGHT, such as 1024x600)";
    }
    plat::DisplayOptions options;
    if (title) options.title = title;
    if (message.empty() && !plat::DisplayParseOptions(argc, argv, &options, &message) && message.empty())
        message = "the display options cannot be read";
    if (message.empty()) {
        PlatformParseDeviceRootOption(argc, argv);
        if (!plat::ConfigureScreen(width, height)) message = "the screen cannot be made";
    }
    if (message.empty()) plat::LoadTouchCalibration();
    if (message.empty() && !plat::DisplayStart(options, &message) && message.empty())
        message = "the display cannot start";
    if (message.empty()) {
        static bool atExitRegistered = false;
        if (!atExitRegistered) {
            atExitRegistered = true;
            std::atexit(EndProgram);  // runs before the display's own stop, registered earlier
        }
        StartLayoutTrace();
        // The display's link to the simulator process (the touch panel and
        // the snapshots), ended before the process ends.
        PlatformDevice_StartDisplayLink(argc > 0 ? argv[0] : nullptr, Touch, Snapshot);
        return true;
    }
    if (error) *error = message;
    return false;
}

void PlatformProgramEnd() { EndProgram(); }
