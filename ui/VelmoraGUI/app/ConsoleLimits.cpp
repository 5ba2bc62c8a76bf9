// The machine's limits, from the settings of the current model to the
// machine interface of the machine type.
#include "ConsoleWnd.h"

#include "foundation/ProgramGlobals.h"
#include "settings/SystemSettings.h"

// Switches on the machine type, hands the matching interface the current model's limits and then
// makes it g_machineInterface, so code that goes through that pointer reaches a machine whose
// limits are already set. Speeds are stored in hundredths and divided by a double, which keeps the
// fraction: 1250 becomes 12.5. The incline maximum has two scales: a stored 150 becomes 1.5 for
// the treadmill but 15.0 for the Vertan. An unknown type sets no limits and leaves
// g_machineInterface as it was.
void CConsoleWnd::ApplyMachineLimits() {
    CSystemSettings& s = _systemSettings;
    const int model = s.GetModel();
    const double lowRpm = s.GetLowSpeedRPM(), highRpm = s.GetHighSpeedRPM();
    switch (s.GetMachineType()) {
    case MACHINE_TREADMILL:
        _treadmillInterface->SetLimits(s.GetModelMinMPH() / 100.0, s.GetModelMaxMPH() / 100.0,
                                       s.GetModelMinKPH() / 100.0, s.GetModelMaxKPH() / 100.0, lowRpm, highRpm,
                                       s.GetMinInclineADC(), s.GetMaxInclineADC(), s.GetModelMaxIncline() / 100.0,
                                       model == 3 || model == 4);
        g_machineInterface = _treadmillInterface;
        break;
    case MACHINE_ELLIPTICAL:
        _ellipticalInterface->SetLimits(lowRpm, highRpm, model);
        g_machineInterface = _ellipticalInterface;
        break;
    case MACHINE_BIKE:
        _bikeInterface->SetLimits(s.GetModelMinMPH() / 100.0, s.GetModelMaxMPH() / 100.0, s.GetModelMinKPH() / 100.0,
                                  s.GetModelMaxKPH() / 100.0, lowRpm, highRpm, model);
        g_machineInterface = _bikeInterface;
        break;
    case MACHINE_VERTAN:
        _vertanInterface->SetLimits(lowRpm, highRpm, model, s.GetMinInclineADC(), s.GetMaxInclineADC(),
                                    s.GetModelMaxIncline() / 10.0);
        g_machineInterface = _vertanInterface;
        break;
    default: break;
    }
}
