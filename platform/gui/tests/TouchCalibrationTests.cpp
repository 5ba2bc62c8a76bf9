// The touch calibration: the screen's five targets, what is stored, and the
// map every touch goes through afterwards.
#include "CalibrationToucher.h"
#include "GuiTestFixture.h"
#include "core/Registry.h"
#include "gui/Touch.h"
#include "gui/internal/TouchCalibration.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace guitest;

namespace {

// Checks that five touches on known targets give a stored text and a map that turns raw panel
// reports into screen positions. Skewed and Drifted play panels that report wrongly: a test picks
// a screen point, passes it through one of them, injects the result with Landed and expects the
// page to see the chosen point again. The stored value and the map in force carry over from one
// run to the next, so the table tests store and load a value before each case. Stored points are
// raw reports in touching order: centre, top left, top right, bottom right, bottom left.
const wchar_t* const kTouchKey = L"HARDWARE\\DEVICEMAP\\TOUCH";

// The stored value, or "(none)".
std::string StoredCalibration() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTouchKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "(none)";
    char data[512];
    DWORD size = sizeof data, type = 0;
    // A value longer than the buffer makes the query fail, so it reads as "(none)" just like a
    // missing one.
    const LONG r = RegQueryValueExW(key, L"CalibrationData", nullptr, &type, (BYTE*)data, &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_BINARY ? std::string(data, size) : "(none)";
}

void Store(const std::string& text) {
    HKEY key;
    DWORD disposition;
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTouchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
        ERROR_SUCCESS);
    // The size leaves out the terminating null, so StoredCalibration gives back exactly this text.
    RegSetValueExW(key, L"CalibrationData", 0, REG_BINARY, (const BYTE*)text.data(), (DWORD)text.size());
    RegCloseKey(key);
}

// A panel that reports 80 % of the way across plus 30, and 90 % down less 10.
POINT Skewed(POINT p) { return POINT{(LONG)std::lround(p.x * 0.8 + 30), (LONG)std::lround(p.y * 0.9 - 10)}; }

class TouchCalibration : public GuiTestFixture {
protected:
    TouchCalibration() : GuiTestFixture(400, 300) {}

    void SetUp() override {
        page.Create(nullptr, {0, 0, 400, 300});
        // Creation messages are drained before the page's record is cleared, so that they cannot
        // turn up in a later check.
        Pump();
        page.Clear();
    }
    // Where a touch reported at `raw` lands on the page.
    POINT Landed(POINT raw) {
        page.Clear();
        TouchDown(raw.x, raw.y);
        TouchUp(raw.x, raw.y);
        std::vector<Seen> down = page.Of(WM_LBUTTONDOWN);
        // Anything but exactly one press gives (-1, -1) in place of a position.
        if (down.size() != 1) return POINT{-1, -1};
        return POINT{GET_X_LPARAM(down[0].lParam), GET_Y_LPARAM(down[0].lParam)};
    }

    // Fills the screen from its origin, so its client coordinates are screen coordinates and
    // Landed needs no conversion.
    TestWindow page{RGB(0, 0, 100)};
};

TEST_F(TouchCalibration, TheFiveTouchesAreStoredAndMapEveryLaterTouchOntoTheScreen) {
    const std::vector<POINT> raw = RawTargets(Skewed);
    BOOL made;
    {
        // The finger must exist before the call, because TouchCalibrate returns only when the run
        // is over; the block ends it before Landed sends touches of its own.
        CalibrationToucher finger(raw);
        made = TouchCalibrate();
    }
    EXPECT_NE(made, FALSE);
    // The centre (200,150) is reported as 200 * 0.8 + 30 = 190 and 150 * 0.9 - 10 = 125. The top
    // left target (50,37) gives 70 and 23.3, rounded to 23.
    EXPECT_EQ(StoredCalibration(), "190,125 70,23 310,23 310,227 70,227");
    EXPECT_LE(StoredCalibration().size(), 256u);
    EXPECT_EQ(FindWindowW(L"PlatformTouchCalibration", nullptr), nullptr);
    // None of these points was touched in the run, and the last two lie outside the rectangle of
    // targets, so the map has to extrapolate. (0,0) is reported as (30,-10), which is off the
    // screen. The 1 px tolerance covers rounding: half a raw pixel across is 0.5 / 0.8 = 0.625
    // screen pixels.
    for (POINT target : {POINT{100, 200}, POINT{0, 0}, POINT{399, 299}}) {
        const POINT landed = Landed(Skewed(target));
        EXPECT_NEAR(landed.x, target.x, 1) << target.x << "," << target.y;
        EXPECT_NEAR(landed.y, target.y, 1) << target.x << "," << target.y;
    }
}

// What a run leaves: its result, the stored value and where a touch lands.
struct RunCase {
    const char* name;
    std::function<std::vector<CalibrationToucher::Step>(const std::vector<POINT>& targets)> script;
    const char* stored;  // null: the run fails and the value before stays
};

using Toucher = CalibrationToucher;

// The targets touched through the skewed panel, with `at` moved by (dx, dy).
std::vector<POINT> Slipped(const std::vector<POINT>& targets, size_t at, int dx, int dy) {
    std::vector<POINT> raw;
    for (POINT t : targets) raw.push_back(Skewed(t));
    // The slip is added after the skew, so it counts in raw units: 3 across amounts to 3 / 0.8 =
    // 3.75 screen pixels.
    raw[at].x += dx;
    raw[at].y += dy;
    return raw;
}

// A panel that drifted the other way: the calibration in force before each run.
POINT Drifted(POINT p) { return POINT{p.x + 20, p.y - 15}; }

constexpr const char* kMade = "190,125 70,23 310,23 310,227 70,227";

TEST_F(TouchCalibration, ARunStoresAndAppliesOnlyFiveTouchesThatFitAndOtherwiseChangesNothing) {
    // With a panel that reports truly, the raw targets are the screen positions themselves, which
    // the scripts then distort as they need.
    const std::vector<POINT> targets = RawTargets([](POINT p) { return p; });
    std::vector<POINT> skewed;
    for (POINT t : targets) skewed.push_back(Skewed(t));
    const std::vector<RunCase> cases = {
        {"good fit", [&](auto&) { return Toucher::Touches(skewed); }, kMade},
        {"a slip of 3 px at the centre still fits", [&](auto& t) { return Toucher::Touches(Slipped(t, 0, 3, 0)); },
         "193,125 70,23 310,23 310,227 70,227"},
        {"other keys do nothing",
         [&](auto&) {
             // The keys fall between the second and third touch, so the run must keep the two
             // points it has and take the rest from index 2 on.
             std::vector<Toucher::Step> steps = Toucher::Touches({skewed[0], skewed[1]});
             steps.push_back(Toucher::Key(0x60 + 37));
             steps.push_back(Toucher::Key(0x60 + 29));
             for (size_t i = 2; i < skewed.size(); ++i) steps.push_back(Toucher::Touch(skewed[i]));
             return steps;
         },
         kMade},
        {"29.999 s between touches",
         [&](auto&) {
             std::vector<Toucher::Step> steps;
             for (POINT p : skewed) {
                 // The five waits add up to about 150 s, so the run passes only if the time limit
                 // starts afresh with each touch.
                 steps.push_back(Toucher::Wait(29999));
                 steps.push_back(Toucher::Touch(p));
             }
             return steps;
         },
         kMade},
        {"key 32 after two targets",
         [&](auto&) {
             // The run stops with two points taken; neither may reach the stored value or the map.
             std::vector<Toucher::Step> steps = Toucher::Touches({skewed[0], skewed[1]});
             steps.push_back(Toucher::Key(0x60 + 32));
             return steps;
         },
         nullptr},
        {"30 s without a touch after two targets",
         [&](auto&) {
             // The last two waits make 29999 + 1 = 30000 ms since the second touch, which pins the
             // limit to the millisecond together with the passing case above.
             return std::vector<Toucher::Step>{Toucher::Wait(29999), Toucher::Touch(skewed[0]),
                                               Toucher::Wait(29999), Toucher::Touch(skewed[1]),
                                               Toucher::Wait(29999), Toucher::Wait(1)};
         },
         nullptr},
        // The fit spreads a slip over all five touches: most of one at the
        // centre shows, a third of one at a corner.
        {"the centre 10 px off", [&](auto& t) { return Toucher::Touches(Slipped(t, 0, 10, 0)); }, nullptr},
        {"a corner 20 px off", [&](auto& t) { return Toucher::Touches(Slipped(t, 3, 0, -20)); }, nullptr},
        {"all in one line",
         [&](auto&) {
             // Five equal points span no area, so no map can be worked out from them.
             return Toucher::Touches(std::vector<POINT>(5, POINT{50, 50}));
         },
         nullptr},
    };
    // The targets as Drifted reports them: the centre (200,150) becomes (220,135).
    const std::string before = "220,135 70,22 370,22 370,248 70,248";
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A good case leaves its own value and map behind, so both are put back for the next one;
        // storing alone does not change the map in force until it is loaded.
        Store(before);
        plat::LoadTouchCalibration();
        // Proves the old map is active, else "changes nothing" would mean little: (100,200) is
        // reported as (120,185) and must land at 100 again.
        ASSERT_NEAR(Landed(Drifted(POINT{100, 200})).x, 100, 1);
        BOOL made;
        {
            Toucher finger(c.script(targets));
            made = TouchCalibrate();
        }
        EXPECT_EQ(made != FALSE, c.stored != nullptr);
        EXPECT_EQ(FindWindowW(L"PlatformTouchCalibration", nullptr), nullptr);
        // A failed run must leave the earlier text as it was, byte for byte.
        EXPECT_EQ(StoredCalibration(), c.stored ? c.stored : before);
        // The map in force: the new panel's after a calibration, else the old one's.
        const std::function<POINT(POINT)> panel = c.stored ? Skewed : Drifted;
        for (POINT target : {POINT{100, 200}, POINT{0, 0}, POINT{399, 299}}) {
            const POINT landed = Landed(panel(target));
            // The accepted 3 px slip pulls the fitted map a little off the exact one, so the bound
            // is wider than the 1 px used for an exact fit.
            EXPECT_NEAR(landed.x, target.x, 2) << target.x << "," << target.y;
            EXPECT_NEAR(landed.y, target.y, 2) << target.x << "," << target.y;
        }
    }
}

struct StoredCase {
    const char* value;
    // False means that touches pass through with their raw position.
    bool mapped;
};

TEST_F(TouchCalibration, OnlyAStoredCalibrationThatReadsAndFitsMapsTheTouches) {
    // The good value comes first, so its map is in force when the bad ones are loaded and each
    // must yield raw positions again. They are a point too few, a point too many, five equal
    // points, a centre 10 px off and plain text.
    for (StoredCase c :
         {StoredCase{"190,125 70,23 310,23 310,227 70,227", true}, StoredCase{"190,125 70,23 310,23 310,227", false},
          StoredCase{"190,125 70,23 310,23 310,227 70,227 1,1", false},
          StoredCase{"12,12 12,12 12,12 12,12 12,12", false}, StoredCase{"200,125 70,23 310,23 310,227 70,227", false},
          StoredCase{"calibrated", false}}) {
        Store(c.value);
        plat::LoadTouchCalibration();
        const POINT target{100, 200};
        // (100,200) is reported as (110,170), far enough apart for the 1 px tolerance to tell
        // mapped from raw.
        const POINT raw = Skewed(target);
        const POINT landed = Landed(raw);
        const POINT expected = c.mapped ? target : raw;
        EXPECT_NEAR(landed.x, expected.x, 1) << c.value;
        EXPECT_NEAR(landed.y, expected.y, 1) << c.value;
    }
}

}  // namespace
