// The touch calibration: the screen's five targets, what is stored, and the
// map every touch goes through afterwards.
#include "CalibrationToucher.h"
#include "GuiTestFixture.h"
#include "core/Registry.h"
#include "gui/Touch.h"
#include "gui/internal/TouchCalibration.h"

#include <cmath>
#include <string>

using namespace guitest;

namespace {

const wchar_t* const kTouchKey = L"HARDWARE\\DEVICEMAP\\TOUCH";

// The stored value, or "(none)".
std::string StoredCalibration() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTouchKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "(none)";
    char data[512];
    DWORD size = sizeof data, type = 0;
    const LONG r = RegQueryValueExW(key, L"CalibrationData", nullptr, &type, (BYTE*)data, &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_BINARY ? std::string(data, size) : "(none)";
}

void Store(const std::string& text) {
    HKEY key;
    DWORD disposition;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTouchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
        ERROR_SUCCESS);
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
        Pump();
        page.Clear();
    }
    // Where a touch reported at `raw` lands on the page.
    POINT Landed(POINT raw) {
        page.Clear();
        TouchDown(raw.x, raw.y);
        TouchUp(raw.x, raw.y);
        std::vector<Seen> down = page.Of(WM_LBUTTONDOWN);
        if (down.size() != 1) return POINT{-1, -1};
        return POINT{GET_X_LPARAM(down[0].lParam), GET_Y_LPARAM(down[0].lParam)};
    }

    TestWindow page{RGB(0, 0, 100)};
};

TEST_F(TouchCalibration, TheFiveTouchesAreStoredAndMapEveryLaterTouchOntoTheScreen) {
    const std::vector<POINT> raw = RawTargets(Skewed);
    BOOL made;
    {
        CalibrationToucher finger(raw);
        made = TouchCalibrate();
    }
    EXPECT_NE(made, FALSE);
    EXPECT_EQ(StoredCalibration(), "190,125 70,23 310,23 310,227 70,227");
    EXPECT_LE(StoredCalibration().size(), 256u);
    EXPECT_EQ(FindWindowW(L"PlatformTouchCalibration", nullptr), nullptr);
    for (POINT target : {POINT{100, 200}, POINT{0, 0}, POINT{399, 299}}) {
        const POINT landed = Landed(Skewed(target));
        EXPECT_NEAR(landed.x, target.x, 1) << target.x << "," << target.y;
        EXPECT_NEAR(landed.y, target.y, 1) << target.x << "," << target.y;
    }
}

TEST_F(TouchCalibration, AKeyCancelsAndTheCalibrationInForceStays) {
    Store("190,125 70,23 310,23 310,227 70,227");
    plat::LoadTouchCalibration();
    BOOL made;
    {
        // Two targets touched, then a key.
        CalibrationToucher finger({POINT{10, 10}, POINT{20, 20}}, 0x60 + 32);
        made = TouchCalibrate();
    }
    EXPECT_EQ(made, FALSE);
    EXPECT_EQ(StoredCalibration(), "190,125 70,23 310,23 310,227 70,227");
    const POINT landed = Landed(Skewed(POINT{100, 200}));
    EXPECT_NEAR(landed.x, 100, 1);
    EXPECT_NEAR(landed.y, 200, 1);
}

TEST_F(TouchCalibration, TouchesInOneLineStartTheTargetsAgain) {
    std::vector<POINT> touches(5, POINT{50, 50});
    for (POINT p : RawTargets(Skewed)) touches.push_back(p);
    BOOL made;
    {
        CalibrationToucher finger(touches);
        made = TouchCalibrate();
    }
    EXPECT_NE(made, FALSE);
    EXPECT_EQ(StoredCalibration(), "190,125 70,23 310,23 310,227 70,227");
}

struct StoredCase {
    const char* value;
    bool mapped;
};

TEST_F(TouchCalibration, OnlyAStoredCalibrationThatReadsAndFitsMapsTheTouches) {
    for (StoredCase c :
         {StoredCase{"190,125 70,23 310,23 310,227 70,227", true}, StoredCase{"190,125 70,23 310,23 310,227", false},
          StoredCase{"190,125 70,23 310,23 310,227 70,227 1,1", false},
          StoredCase{"12,12 12,12 12,12 12,12 12,12", false}, StoredCase{"calibrated", false}}) {
        Store(c.value);
        plat::LoadTouchCalibration();
        const POINT target{100, 200};
        const POINT raw = Skewed(target);
        const POINT landed = Landed(raw);
        const POINT expected = c.mapped ? target : raw;
        EXPECT_NEAR(landed.x, expected.x, 1) << c.value;
        EXPECT_NEAR(landed.y, expected.y, 1) << c.value;
    }
}

}  // namespace
