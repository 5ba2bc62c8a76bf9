#include "Session.h"

#include "LayoutCheck.h"
#include "LookCheck.h"
#include "gui/internal/LayoutScene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace e2e {

namespace {

// The file layer's line for a file call of the key thread on a removable drive.
constexpr char kKeyThreadDriveCall[] = ": a file call of the key thread on a removable drive";

// VELMORA_UPDATE_LOOKS=missing writes only the references that are not
// there yet: a new session's pages, while the others are still checked.
// VELMORA_UPDATE_LOOKS=changed first waits, as a check does, for the screen
// to look like the reference, and writes it only when it never does (a page
// whose look has changed); a screen still filling in (a network list after
// the Wi-Fi client's round) is then not taken for the page.
std::string UpdateMode() {
    const char* v = std::getenv("VELMORA_UPDATE_LOOKS");
    return v && *v && std::string(v) != "0" ? v : "";
}

bool UpdatingLook(const std::string& reference) {
    const std::string mode = UpdateMode();
    if (mode.empty() || mode == "changed") return false;
    return mode != "missing" || !fs::exists(reference);
}

bool SamePixels(const plat::PngImage& a, const plat::PngImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

}  // namespace

plat::PngImage Crop(const plat::PngImage& picture, const Region& region) {
    plat::PngImage part;
    if (region.left < 0 || region.top < 0 || region.right > picture.width || region.bottom > picture.height ||
        region.left >= region.right || region.top >= region.bottom)
        return part;
    part.width = region.right - region.left;
    part.height = region.bottom - region.top;
    part.pixels.reserve((size_t)part.width * part.height);
    for (int y = region.top; y < region.bottom; ++y) {
        const auto row = picture.pixels.begin() + (ptrdiff_t)y * picture.width;
        part.pixels.insert(part.pixels.end(), row + region.left, row + region.right);
    }
    return part;
}

SessionOptions SetUpConsole(const std::string& machine) {
    SessionOptions options;
    options.machine = machine;
    options.firstBoot = false;
    options.environment = {kQuietUpdateManager};
    return options;
}

Session::Session(const std::string& name, const SessionOptions& options)
    : _name(name), _options(options), _device(true, Console::Real) {
    if (options.machine != "treadmill" && options.machine != "0") {
        _width = 1024;
        _height = 600;
    }
    _artifacts = std::string(VELMORA_BUILD_DIR) + "/artifacts/e2e/" + name;
    std::error_code ec;
    fs::remove_all(_artifacts, ec);
    fs::create_directories(_artifacts, ec);
    if (!options.firstBoot) _device.SetConfig("FirstBoot", 0);
    _device.StartSimulator(options.machine, options.model);
}

Session::~Session() {
    _device.StopRunning();
    const std::string text = _device.Log();
    // The device's log beside the pictures, for whoever looks at a failed run.
    std::FILE* log = std::fopen((_artifacts + "/device.log").c_str(), "w");
    if (log) {
        std::fwrite(text.data(), 1, text.size(), log);
        std::fclose(log);
    }
    // The file layer names every file call of the console's key thread on a
    // removable drive, whatever built the path: the session fails on each.
    for (size_t at = text.find(kKeyThreadDriveCall); at != std::string::npos;
         at = text.find(kKeyThreadDriveCall, at + 1)) {
        const size_t begin = text.rfind('\n', at) + 1;  // npos + 1: the log's first line
        ADD_FAILURE() << _name << ": " << text.substr(begin, text.find('\n', at) - begin);
    }
}

::testing::AssertionResult Session::Boot(std::chrono::milliseconds limit) {
    // Every snapshot writes its layout scene beside the picture.
    std::vector<std::string> environment = {"VELMORA_SCREEN=" + ScreenName(), "VELMORA_LAYOUT_TRACE=1"};
    environment.insert(environment.end(), _options.environment.begin(), _options.environment.end());
    _device.StartRunning(environment);
    return WaitFor(
        "the console's window", [&] { return _device.ConsoleUp(); }, limit);
}

namespace {

std::string TapLine(const Point& p) { return "touch tap " + std::to_string(p.x) + " " + std::to_string(p.y); }

// The simulator's reply to a touch that the console's window took.
bool TakenByConsole(const std::string& reply) {
    return reply.rfind("ok", 0) == 0 && reply.find("RQ773") != std::string::npos;
}

}  // namespace

bool Session::Tap(int x, int y) { return TakenByConsole(Sim(TapLine(Point{x, y}))); }

std::string Session::StepFolder(const std::string& step) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", ++_steps);
    const std::string folder = _artifacts + "/" + number + step;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

plat::PngImage Session::PictureIn(const std::string& folder, const std::string& program) {
    plat::PngImage picture;
    if (Sim("screen snapshot " + folder).rfind("ok", 0) != 0 ||
        !plat::ReadPng(folder + "/" + program + ".png", &picture))
        picture = plat::PngImage();
    return picture;
}

void Session::CheckLayout(const std::string& folder, const std::string& step, const std::string& program,
                          const plat::PngImage& picture) {
    const std::string path = folder + "/" + program + ".layout";
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    plat::LayoutScene scene;
    if (!in || !plat::ReadLayoutScene(text.str(), &scene)) {
        ADD_FAILURE() << step << ": no layout scene " << path << " beside the picture";
        return;
    }
    EXPECT_TRUE(testsupport::SceneLayoutHolds(scene, picture, "e2e-" + _name + "-" + step));
}

plat::PngImage Session::Snapshot(const std::string& step, const std::string& program) {
    const std::string folder = StepFolder(step);
    // A program still busy when its snapshot's wait for it ran out writes the
    // screen as it is, without a scene: not settled yet, so looked at again.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    plat::PngImage picture = PictureIn(folder, program);
    while (picture.width > 0 && !fs::exists(folder + "/" + program + ".layout") &&
           std::chrono::steady_clock::now() < end)
        picture = PictureIn(folder, program);
    if (picture.width > 0) CheckLayout(folder, step, program, picture);
    return picture;
}

plat::PngImage Session::Picture() {
    const std::string folder = _artifacts + "/watching";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return PictureIn(folder, kConsoleProgram);
}

::testing::AssertionResult Session::TapAll(std::initializer_list<Point> points) {
    for (const Point& p : points)
        if (!Tap(p.x, p.y))
            return ::testing::AssertionFailure() << "the console did not take the touch at " << p.x << "," << p.y;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Session::TapGesture(const std::vector<Point>& points) {
    std::vector<std::string> lines;
    for (const Point& p : points) lines.push_back(TapLine(p));
    const std::vector<std::string> replies = _device.SimLines(lines);
    for (size_t i = 0; i < replies.size(); ++i)
        if (!TakenByConsole(replies[i]))
            return ::testing::AssertionFailure() << "the console did not take the touch at " << points[i].x << ","
                                                 << points[i].y << ": " << replies[i];
    return ::testing::AssertionSuccess();
}

double StatusNumber(const std::string& status, const std::string& key) {
    std::istringstream words(status);
    std::string word;
    while (words >> word)
        if (word.rfind(key + "=", 0) == 0) return std::atof(word.c_str() + key.size() + 1);
    return -1;
}

double Session::Status(const std::string& key) { return StatusNumber(Sim("status"), key); }

::testing::AssertionResult Session::WaitForLook(const std::string& step, const std::string& reference,
                                                std::chrono::milliseconds limit, const std::string& program) {
    return WaitForLook(step, reference, Region{0, 0, _width, _height}, limit, program);
}

::testing::AssertionResult Session::WaitForLook(const std::string& step, const std::string& reference,
                                                std::chrono::milliseconds limit,
                                                const testsupport::LookTolerance& tolerance) {
    return WaitForLook(step, reference, Region{0, 0, _width, _height}, limit, kConsoleProgram, tolerance);
}

::testing::AssertionResult Session::WaitForLook(const std::string& step, const std::string& reference,
                                                const Region& region, std::chrono::milliseconds limit,
                                                const std::string& program,
                                                const testsupport::LookTolerance& tolerance) {
    const std::string referencePath = std::string(E2E_TEST_DIR) + "/looks/" + reference + "-" + ScreenName() + ".png";
    const std::string folder = StepFolder(step);
    const std::string picturePath = folder + "/" + program + ".png";
    const std::string layoutPath = folder + "/" + program + ".layout";
    plat::PngImage expected, picture, previous;
    const bool updating = UpdatingLook(referencePath);
    if (!updating && !plat::ReadPng(referencePath, &expected))
        return ::testing::AssertionFailure()
               << "no reference " << referencePath << " (run with VELMORA_UPDATE_LOOKS=1 to make it)";
    const auto end = std::chrono::steady_clock::now() + limit;
    bool taken = false;
    while (std::chrono::steady_clock::now() < end) {
        previous = picture;
        taken = Sim("screen snapshot " + folder).rfind("ok", 0) == 0 && plat::ReadPng(picturePath, &picture);
        if (taken) picture = Crop(picture, region);
        taken = taken && picture.width > 0;
        // Updating: the screen has settled when two pictures a moment apart
        // agree. A program still busy when the snapshot's wait for it ran out
        // writes the screen without its layout scene: not settled yet either.
        if (taken && fs::exists(layoutPath) &&
            (updating ? SamePixels(picture, previous) : testsupport::LookMatches(picture, expected, tolerance)))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(updating ? 500 : 100));
    }
    if (!taken) return ::testing::AssertionFailure() << step << ": no picture of " << program << "\n" << _device.Log();
    plat::PngImage whole;  // the layout is judged on the whole screen, whatever part the look compares
    if (plat::ReadPng(picturePath, &whole)) CheckLayout(folder, step, program, whole);
    // Writing only the missing or the changed references, the others are
    // checked without being written.
    const std::string mode = UpdateMode();
    if (!updating && !mode.empty()) {
        if (testsupport::LookMatches(picture, expected, tolerance)) return ::testing::AssertionSuccess();
        if (mode != "changed")
            return ::testing::AssertionFailure()
                   << step << ": the screen (" << picturePath << ") does not look like " << referencePath;
        // A changed page: written once it has stopped changing.
        const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            previous = picture;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (Sim("screen snapshot " + folder).rfind("ok", 0) == 0 && plat::ReadPng(picturePath, &picture))
                picture = Crop(picture, region);
        } while (!SamePixels(picture, previous) && std::chrono::steady_clock::now() < settled);
    }
    return testsupport::LooksLike(picture, referencePath, tolerance);
}

::testing::AssertionResult Session::WaitFor(const std::string& what, const std::function<bool()>& done,
                                            std::chrono::milliseconds limit) {
    if (WaitUntil(done, limit)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << limit.count() << " ms for " << what
                                         << " in vain; the device's log:\n"
                                         << _device.Log();
}

}  // namespace e2e
