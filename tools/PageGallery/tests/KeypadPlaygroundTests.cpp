// The gallery's interactive keypad on the SDL display of a private Xvfb,
// driven by xdotool as a person would: up held down repeats faster after
// 2 s, and typing 12.5 and Enter sets 12.5.
#include "TestSupport.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using testsupport::ChildProcess;
using testsupport::XvfbServer;

namespace {

const std::string kGallery = VELMORA_PAGE_GALLERY;
// SDL's system libraries leave blocks behind at exit (see the display tests).
const std::string kNoSystemLeakReports = "LSAN_OPTIONS=detect_leaks=0";

struct Place {
    long x, y;
};

class KeypadPlayground : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (!testsupport::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        std::string error;
        // The screen's size: the window then stands at (0, 0).
        ASSERT_TRUE(_x.Start(1368, 768, &error)) << error;
        ASSERT_TRUE(_gallery.Start({kGallery, "--interactive-keypad", "--display=sdl"},
                                   {"DISPLAY=" + _x.Display(), kNoSystemLeakReports, "TMPDIR=" + _galleryTemp.Path()}));
        ASSERT_EQ(_gallery.WaitForLine("ready", 30000), "ready") << _gallery.Output();
        ASSERT_FALSE(_gallery.WaitForLine("key 14 ", 5000).empty()) << _gallery.Output();
        ReadPlaces();
    }

    // "up x y", "key-face x y", "key i x y".
    void ReadPlaces() {
        std::istringstream lines(_gallery.Output());
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string what;
            Place p{};
            words >> what;
            if (what == "key") {
                int index = 0;
                words >> index >> p.x >> p.y;
                _places["key " + std::to_string(index)] = p;
            } else if (what == "up" || what == "key-face") {
                words >> p.x >> p.y;
                _places[what] = p;
            }
        }
    }
    void Tool(const std::vector<std::string>& argv) {
        EXPECT_EQ(testsupport::RunTool(argv, _x.Display()), 0) << argv[1];
    }
    void MoveTo(const std::string& place) {
        const Place p = _places.at(place);
        Tool({"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y)});
    }
    void Click(const std::string& place) {
        MoveTo(place);
        Tool({"xdotool", "click", "1"});
    }
    // The times of the "value" lines printed so far.
    std::vector<long> StepTimes() {
        std::vector<long> times;
        std::istringstream lines(_gallery.Output());
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string what, value;
            long ms = 0;
            if (words >> what >> value >> ms && what == "value") times.push_back(ms);
        }
        return times;
    }

    XvfbServer _x;
    // The gallery's temporary folder (its device root): it ends by SIGTERM,
    // before it could remove it; removed after the gallery has ended.
    testsupport::TempFolder _galleryTemp;
    ChildProcess _gallery;
    std::map<std::string, Place> _places;
};

TEST_F(KeypadPlayground, HeldUpRepeatsFasterAfterTwoSecondsAndTwelvePointFiveIsTyped) {
    // The schedule itself is the keypad's own test, on a clock the test
    // moves; here, on the real clock, held Up is held until it has stepped
    // seven times, however slow the machine.
    MoveTo("up");
    Tool({"xdotool", "mousedown", "1"});
    for (int step = 0; step < 7; ++step)
        ASSERT_FALSE(_gallery.WaitForLine("value ", 30000).empty()) << step << "\n" << _gallery.Output();
    Tool({"xdotool", "mouseup", "1"});
    ASSERT_FALSE(_gallery.WaitForLine("changed ", 30000).empty()) << _gallery.Output();
    const std::vector<long> times = StepTimes();
    ASSERT_GE(times.size(), 7u) << _gallery.Output();
    // Steps at the press, +1000, +1500, +2000 ms, then every 100 ms: a timer
    // never comes early, and the steps after two seconds come faster than
    // the first one.
    EXPECT_GE(times[1] - times[0], 800) << _gallery.Output();
    EXPECT_GE(times[2] - times[1], 300) << _gallery.Output();
    EXPECT_GE(times[3] - times[2], 300) << _gallery.Output();
    long fastest = times[1] - times[0];
    for (size_t i = 4; i < times.size(); ++i) fastest = std::min(fastest, times[i] - times[i - 1]);
    EXPECT_LT(fastest, times[1] - times[0]) << _gallery.Output();

    Click("key-face");
    for (const char* key : {"key 0", "key 1", "key 9", "key 4", "key 13"}) Click(key);
    EXPECT_EQ(_gallery.WaitForLine("changed 12.5", 10000), "changed 12.5") << _gallery.Output();
}

}  // namespace
