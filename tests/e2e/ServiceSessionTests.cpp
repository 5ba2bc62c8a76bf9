// The settings page's service tools on the whole device, as a technician
// plays them with scripts/run and velmora-sim (coordinates on the treadmill's
// 1368x768 screen; every line below is `velmora-sim --device-root DIR ...`):
//
// The touch calibration, on a panel that reports touches skewed:
//   touch panel 0.97 0.02 0 -0.0263 0.9154 43.5
//   touch tap 5 5, 5 763, 1363 763, 1363 5      (the home page's corners: the settings)
//   touch tap 123 302  (Settings)   touch tap 843 725  (To Maximum: the skew misses it)
//   touch tap 123 476  (Test)       touch tap 1267 120 (Display test)
//   touch tap 684 384 three times   (red, green, blue: the touch test's guide lines)
//   touch down 200 650, touch move ..., touch up 1100 650   (a trace off the lines: failed)
//   touch tap 707 125  (Continue: the calibration's crosses)
//   touch tap 684 384, 171 96, 1197 96, 1197 672, 171 672   (the five crosses where drawn)
//   (the console restarts: scripts/run again)
//   touch tap 5 5, 5 763, 1363 763, 1363 5, 123 302, 843 725 (To Maximum now lands: the incline climbs)
// The same with `key tap 32` (back) at the first cross: nothing is stored.
//
// The incline's calibration moves (a new console's stored maximum, 1000):
//   touch tap 5 5, 5 763, 1363 763, 1363 5, 123 302 (Settings)
//   touch tap 843 725  (To Maximum: `status` shows incline_adc climbing to 1000,
//                       the Current Incline ADC row follows every two seconds)
//   touch tap 648 725  (To Minimum)   touch tap 1039 725  (Stop: the incline stays)
//
// The key test:
//   touch tap 5 5, 5 763, 1363 763, 1363 5, 123 476 (Test), 1267 178 (Key test)
//   key tap 38         (the list shows 1, 0x26, Speed up, No)
#include "GuiTestHooks.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::Point;

// The home page's corners (the gesture that opens the settings).
constexpr Point kTopLeft = {5, 5}, kBottomLeft = {5, 763}, kBottomRight = {1363, 763}, kTopRight = {1363, 5};
// The settings page's side buttons.
constexpr Point kSettingsSection = {123, 302}, kTestSection = {123, 476};
// The Settings section's incline moves along the bottom.
constexpr Point kToMinimum = {648, 725}, kToMaximum = {843, 725}, kStop = {1039, 725};
// The Test section's choices at the right.
constexpr Point kDisplayTest = {1267, 120}, kKeyTest = {1267, 178};
// The engineering page: anywhere for the colours, its Continue button.
constexpr Point kColourTap = {684, 384};
constexpr Point kContinue = {707, 125};

// A panel that reports a touch at (x, y) at (a x + b y + c, d x + e y + f):
// below the middle of the screen it reports touches 40 or more pixels too
// high, more than half the height of the incline buttons along the bottom;
// the corners, the side buttons, the Test choices and Continue it still
// reports on them (and the corners off the home page's own buttons).
struct Panel {
    double a, b, c, d, e, f;
    Point Raw(Point p) const {
        auto coordinate = [](double v) { return (int)std::clamp(std::llround(v), 0LL, 16383LL); };
        return Point{coordinate(a * p.x + b * p.y + c), coordinate(d * p.x + e * p.y + f)};
    }
    std::string Line() const {
        std::ostringstream line;
        line << "touch panel " << a << " " << b << " " << c << " " << d << " " << e << " " << f;
        return line.str();
    }
};
constexpr Panel kSkewed = {0.97, 0.02, 0, -0.0263, 0.9154, 43.5};

// Real time between looks at the simulator.
void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The four corners, then a side button of the settings page.
::testing::AssertionResult OpenSettings(e2e::Session& s, Point section) {
    if (auto tapped = s.TapGesture({kTopLeft, kBottomLeft, kBottomRight, kTopRight}); !tapped) return tapped;
    const ::testing::AssertionResult opened = s.WaitForLook("settings", "settings");
    if (!opened) return opened;
    if (!s.TapAll({section})) return ::testing::AssertionFailure() << "the side button";
    return ::testing::AssertionSuccess();
}

// From the settings page: the Test section's display test, the colours, a
// trace that fails, Continue: the calibration screen waits for its first cross.
::testing::AssertionResult StartCalibration(e2e::Session& s) {
    if (!s.TapAll({kTestSection, kDisplayTest, kColourTap, kColourTap, kColourTap}))
        return ::testing::AssertionFailure() << "the display test";
    s.Sim("touch down 200 650");
    for (int x = 300; x < 1100; x += 100) s.Sim("touch move " + std::to_string(x) + " 650");
    s.Sim("touch up 1100 650");
    if (!s.TapAll({kContinue})) return ::testing::AssertionFailure() << "Continue";
    return s.WaitForLook("calibration", "calibration-target");
}

// The calibration's five crosses on this screen, in order.
std::vector<Point> Crosses(e2e::Session& s) {
    POINT targets[5];
    plat::CalibrationTargets(s.Width(), s.Height(), targets);
    std::vector<Point> crosses;
    for (POINT t : targets) crosses.push_back(Point{(int)t.x, (int)t.y});
    return crosses;
}

// The incline has moved on from `from` within `limit`.
bool InclineMoves(e2e::Session& s, long from, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return e2e::WaitUntil([&] { return (long)s.Status("incline_adc") > from + 20; }, limit);
}

// How long an incline that a missed touch left standing is watched.
constexpr std::chrono::seconds kStandingWatch{4};

TEST(ServiceSession, ACalibrationThroughASkewedPanelMakesTouchesLandOnTheirButtonsAfterARestart) {
    e2e::Session s("touch-calibration", e2e::SetUpConsole());
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    ASSERT_EQ(s.Sim(kSkewed.Line()), "ok 0.97 0.02 0 -0.0263 0.9154 43.5");

    // Skewed, To Maximum is missed: the touch lands above the button.
    ASSERT_TRUE(OpenSettings(s, kSettingsSection));
    const long resting = (long)s.Status("incline_adc");
    ASSERT_TRUE(s.TapAll({kToMaximum}));
    EXPECT_FALSE(InclineMoves(s, resting, kStandingWatch));

    ASSERT_TRUE(StartCalibration(s));
    std::string expected;
    for (const Point& cross : Crosses(s)) {
        ASSERT_TRUE(s.TapAll({cross}));
        const Point raw = kSkewed.Raw(cross);
        expected += (expected.empty() ? "" : " ") + std::to_string(raw.x) + "," + std::to_string(raw.y);
    }
    // The page saves what the calibration stored.
    EXPECT_TRUE(
        s.WaitFor("the calibration saved", [&] { return s.device().Read("Nand Flash/RegCalibrate.dat") == expected; }));

    // A restart reads the calibration again: To Maximum lands.
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home-again", "home"));
    ASSERT_TRUE(OpenSettings(s, kSettingsSection));
    const long before = (long)s.Status("incline_adc");
    ASSERT_TRUE(s.TapAll({kToMaximum}));
    EXPECT_TRUE(InclineMoves(s, before));
    ASSERT_TRUE(s.TapAll({kStop}));
}

TEST(ServiceSession, ACalibrationCancelledByTheBackKeyChangesNothing) {
    e2e::Session s("touch-calibration-cancelled", e2e::SetUpConsole());
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    ASSERT_EQ(s.Sim(kSkewed.Line()).rfind("ok", 0), 0u);
    ASSERT_TRUE(OpenSettings(s, kTestSection));
    ASSERT_TRUE(StartCalibration(s));
    ASSERT_EQ(s.Sim("key tap 32"), "ok");
    // The settings page is back; the crosses touched now are plain touches.
    ASSERT_TRUE(s.WaitForLook("cancelled", "settings-test-section"));
    for (const Point& cross : Crosses(s)) s.Sim("touch tap " + std::to_string(cross.x) + " " + std::to_string(cross.y));
    EXPECT_FALSE(s.device().Exists("Nand Flash/RegCalibrate.dat"));
    // Still skewed, To Maximum is missed.
    ASSERT_TRUE(s.TapAll({kSettingsSection}));
    const long resting = (long)s.Status("incline_adc");
    ASSERT_TRUE(s.TapAll({kToMaximum}));
    EXPECT_FALSE(InclineMoves(s, resting, kStandingWatch));
}

TEST(ServiceSession, TheInclineMovesClimbToTheStoredMaximumAndStop) {
    e2e::Session s("incline-moves", e2e::SetUpConsole());
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    ASSERT_TRUE(OpenSettings(s, kSettingsSection));
    // The current-incline row shows the page's first reading of the incline.
    ASSERT_TRUE(s.WaitForLook("settings", "settings-section-treadmill"));
    const long start = (long)s.Status("incline_adc");
    ASSERT_TRUE(s.TapAll({kToMaximum}));

    // The row follows the climb: once To Maximum shows pressed, the page's
    // picture changes while the incline moves.
    ASSERT_TRUE(InclineMoves(s, start));
    const plat::PngImage first = s.Snapshot("climbing");
    EXPECT_TRUE(s.WaitFor("the current-ADC row to follow", [&] {
        const plat::PngImage now = s.Snapshot("climbing");
        return now.width > 0 && now.pixels != first.pixels;
    }));
    EXPECT_TRUE(s.WaitFor(
        "the stored maximum", [&] { return (long)s.Status("incline_adc") == 1000; }, std::chrono::seconds(40)));
    // The row reads the incline every two seconds: then it shows the maximum.
    EXPECT_TRUE(s.WaitForLook("at-maximum", "settings-incline-maximum"));

    // Down again; Stop halts it where it is.
    ASSERT_TRUE(s.TapAll({kToMinimum}));
    ASSERT_TRUE(s.WaitFor("the incline going down", [&] { return (long)s.Status("incline_adc") < 900; }));
    ASSERT_TRUE(s.TapAll({kStop}));
    Pause(500);
    const long stopped = (long)s.Status("incline_adc");
    Pause(2500);
    EXPECT_EQ((long)s.Status("incline_adc"), stopped);
    EXPECT_GT(stopped, 500);
}

TEST(ServiceSession, TheKeyTestListsAKeyWithItsCodeAndFunction) {
    e2e::Session s("key-test", e2e::SetUpConsole());
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    ASSERT_TRUE(OpenSettings(s, kTestSection));
    ASSERT_TRUE(s.TapAll({kKeyTest}));
    ASSERT_TRUE(s.WaitForLook("key-test", "key-test"));
    ASSERT_EQ(s.Sim("key tap 38"), "ok");
    EXPECT_TRUE(s.WaitForLook("speed-up", "key-test-0x26"));
}

}  // namespace
