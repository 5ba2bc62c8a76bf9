// A person's session on a whole device, as a test plays it: a fresh device
// root laid out by the install step with the console the build made, the
// machine's simulator, the device run through the launcher as scripts/run
// runs it (reboots followed and counted), and the lines a person would type
// with velmora-sim. Each step's screen is kept as the run's artifacts, in
// <build>/artifacts/e2e/<session>/<NN>-<step>/<program>.png.
//
// What a session waits for is bounded: a condition that does not come true
// in its time fails the test with what the device logged.
#pragma once

#include "DeviceRunner.h"
#include "LookCheck.h"
#include "gui/internal/Png.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {

// The update manager looks for the console only after this: it stays out
// of a short session's way.
inline constexpr char kQuietUpdateManager[] = "VELMORA_RENOVA_WAIT_MS=60000";

// The displays' names in snapshots: the console's program file,
// "\Nand Flash\RQ773.exe", and the update manager's, "\nand flash\renova.exe".
inline constexpr char kConsoleProgram[] = "RQ773";
inline constexpr char kUpdateManagerProgram[] = "renova";

// A point on the console's screen, as `touch` takes it.
struct Point {
    int x, y;
};

// A part of the console's screen: left and top inside, right and bottom outside.
struct Region {
    int left, top, right, bottom;
};

// The part of a picture (empty when it does not lie inside).
plat::PngImage Crop(const plat::PngImage& picture, const Region& region);

struct SessionOptions {
    std::string machine = "treadmill";  // velmora-simd's --machine
    int model = 0;
    bool firstBoot = true;  // false: a console that has been set up (FirstBoot 0)
    // Extra environment entries of the device's programs ("NAME=value").
    std::vector<std::string> environment;
};

// A console that has been set up on `machine`, its update manager quiet.
SessionOptions SetUpConsole(const std::string& machine = "treadmill");

// A number of a velmora-sim status line ("belt_mph" ...), or -1.
double StatusNumber(const std::string& status, const std::string& key);

class Session {
public:
    // `name` names the artifacts folder (made fresh).
    Session(const std::string& name, const SessionOptions& options = SessionOptions());
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Device& device() { return _device; }
    const SessionOptions& Options() const { return _options; }
    // The device's screen: 1368x768 on a treadmill, 1024x600 on the other machines.
    int Width() const { return _width; }
    int Height() const { return _height; }
    std::string ScreenName() const { return std::to_string(_width) + "x" + std::to_string(_height); }

    // Boots the device and waits until the console's window is listed.
    ::testing::AssertionResult Boot(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // One velmora-sim line; its reply.
    std::string Sim(const std::string& line) { return _device.Sim(line); }
    // `touch tap X Y`, true when the console's window took it.
    bool Tap(int x, int y);
    // Each point tapped in turn; fails at the first touch the console did not take.
    ::testing::AssertionResult TapAll(std::initializer_list<Point> points);
    // The same over one connection to the simulator, without a velmora-sim
    // run for each tap: for a gesture the console times (the four corners,
    // each within two seconds of the one before), which a loaded machine
    // would otherwise stretch.
    ::testing::AssertionResult TapGesture(const std::vector<Point>& points);

    // Every display's screen now, kept as the next step's artifacts; the
    // picture of `program`'s display, by default the console's ("renova" is
    // the update manager's; empty when it could not be taken). The layout
    // check judges the program's windows as they stood at that moment (the
    // scene written beside the picture), as scene e2e-<session>-<step> of
    // tests/layout-open.txt; a finding fails the test.
    plat::PngImage Snapshot(const std::string& step, const std::string& program = kConsoleProgram);
    // The console's picture now, not kept (for a session that watches the
    // screen change); empty when it could not be taken.
    plat::PngImage Picture();
    // A number of velmora-sim's status line ("belt_mph" ...), or -1.
    double Status(const std::string& key);
    // Takes snapshots until `program`'s screen looks like the reference
    // `looks/<reference>-<screen>.png` beside the tests (the look harness's
    // tolerance; VELMORA_UPDATE_LOOKS=1 writes the reference from the screen
    // once it has stopped changing). The last one is kept as the step, and
    // its layout is checked as a snapshot's is.
    // A page that shows measured values (a workout's figures) may take a
    // tolerance.
    ::testing::AssertionResult WaitForLook(const std::string& step, const std::string& reference,
                                           std::chrono::milliseconds limit = std::chrono::seconds(20),
                                           const std::string& program = kConsoleProgram);
    ::testing::AssertionResult WaitForLook(const std::string& step, const std::string& reference,
                                           std::chrono::milliseconds limit,
                                           const testsupport::LookTolerance& tolerance);
    // The same for one part of the screen, where the rest moves (a running
    // workout's readouts): the reference holds only that part.
    ::testing::AssertionResult WaitForLook(const std::string& step, const std::string& reference, const Region& region,
                                           std::chrono::milliseconds limit = std::chrono::seconds(20),
                                           const std::string& program = kConsoleProgram,
                                           const testsupport::LookTolerance& tolerance = {});

    // Waits for `done`; fails with `what` and the device's log after `limit`.
    ::testing::AssertionResult WaitFor(const std::string& what, const std::function<bool()>& done,
                                       std::chrono::milliseconds limit = std::chrono::seconds(20));

    int Reboots() const { return _device.Reboots(); }
    const std::string& ArtifactsFolder() const { return _artifacts; }

private:
    std::string StepFolder(const std::string& step);
    // The layout check of the scene `program` wrote beside its picture in `folder`.
    void CheckLayout(const std::string& folder, const std::string& step, const std::string& program,
                     const plat::PngImage& picture);
    plat::PngImage PictureIn(const std::string& folder, const std::string& program);

    std::string _name;
    SessionOptions _options;
    Device _device;
    int _width = 1368;
    int _height = 768;
    std::string _artifacts;
    int _steps = 0;
};

}  // namespace e2e
