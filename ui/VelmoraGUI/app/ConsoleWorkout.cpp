// Starting the current program on the machine.
#include "ConsoleWnd.h"

#include "device/MOTLINK.h"
#include "settings/SystemSettings.h"

namespace {

// The board repeats these console keys while held, at these rates.
struct KeyRepeat {
    unsigned char key;
    int treadmill;
    int others;
};
constexpr KeyRepeat kKeyRepeats[] = {{38, 16, 30}, {30, 50, 30}, {39, 30, 30}, {31, 30, 30}};
// Speed up on a treadmill in miles repeats faster.
constexpr int kSpeedUpRepeatMiles = 10;
constexpr int kUnitsMiles = 1;

}  // namespace

void CConsoleWnd::StartProgram(bool resume) {
    if (_startBlocked) return;
    CSystemSettings& s = _systemSettings;
    const bool treadmill = s.GetMachineType() == MACHINE_TREADMILL;
    MOTLINK_ClearKeyRepeat();
    for (const KeyRepeat& r : kKeyRepeats) {
        int rate = treadmill ? r.treadmill : r.others;
        if (treadmill && r.key == 38 && s.GetUnits() == kUnitsMiles) rate = kSpeedUpRepeatMiles;
        MOTLINK_SetKeyRepeat(r.key, false, rate);
    }
    if (!resume) ApplyMachineLimits();
    IMachineInterface* machine = nullptr;
    switch (s.GetMachineType()) {
    case MACHINE_TREADMILL: machine = _treadmillInterface; break;
    case MACHINE_ELLIPTICAL: machine = _ellipticalInterface; break;
    case MACHINE_BIKE: machine = _bikeInterface; break;
    case MACHINE_VERTAN: machine = _vertanInterface; break;
    default: return;
    }
    _currentProgram->Start(machine, &_workoutSettings, m_hWnd, resume);
}
