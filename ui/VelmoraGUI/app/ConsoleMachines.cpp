// CConsoleMachines: the interfaces, the model's limits, the Vandero link's
// switch and the machine at rest.
#include "ConsoleMachines.h"

#include "device/MOTLINK.h"
#include "foundation/ProgramGlobals.h"
#include "programs/IProgram.h"
#include "settings/SystemSettings.h"

#include <initializer_list>

// Owns the link and the four interfaces built on it, and steers the rest of the console to one of
// them through g_machineInterface. The pointers stay null until Create has run, and ApplyLimits
// and UseVandero use them unchecked, so Create comes first. ApplyLimits then picks the current
// interface, which BringToRest acts on. The board calls at the end are static and need none of
// this state.
CConsoleMachines::CConsoleMachines() = default;

// The deletes run before the members are destroyed, so _link still exists while the interfaces
// that were given its address go. g_machineInterface is not cleared here and would dangle if it
// still pointed at one of them.
CConsoleMachines::~CConsoleMachines() {
    delete _treadmill;
    delete _bike;
    delete _elliptical;
    delete _vertan;
}

// Each interface gets the address of _link, which stays valid because this object cannot be
// copied. The pointers are overwritten without a delete, so a second call would leak the first
// four.
void CConsoleMachines::Create() {
    _treadmill = new TreadmillInterface(&_link);
    _bike = new BikeInterface(&_link);
    _elliptical = new EPInterface(&_link);
    _vertan = new VertanInterface(&_link);
}

IMachineInterface* CConsoleMachines::ForType(int machineType) const {
    switch (machineType) {
    case MACHINE_TREADMILL: return _treadmill;
    case MACHINE_ELLIPTICAL: return _elliptical;
    case MACHINE_BIKE: return _bike;
    case MACHINE_VERTAN: return _vertan;
    default: return nullptr;
    }
}

void CConsoleMachines::ApplyLimits() {
    CSystemSettings& s = _systemSettings;
    const int model = s.GetModel();
    const double lowRpm = s.GetLowSpeedRPM(), highRpm = s.GetHighSpeedRPM();
    switch (s.GetMachineType()) {
    case MACHINE_TREADMILL:
        // Speeds are stored in hundredths (1250 is 12.5), and so is the treadmill's incline
        // maximum. The last argument is true for models 3 and 4 only; the other types take the
        // model number itself.
        _treadmill->SetLimits(s.GetModelMinMPH() / 100.0, s.GetModelMaxMPH() / 100.0, s.GetModelMinKPH() / 100.0,
                              s.GetModelMaxKPH() / 100.0, lowRpm, highRpm, s.GetMinInclineADC(), s.GetMaxInclineADC(),
                              s.GetModelMaxIncline() / 100.0, model == 3 || model == 4);
        g_machineInterface = _treadmill;
        break;
    case MACHINE_ELLIPTICAL:
        _elliptical->SetLimits(lowRpm, highRpm, model);
        g_machineInterface = _elliptical;
        break;
    case MACHINE_BIKE:
        _bike->SetLimits(s.GetModelMinMPH() / 100.0, s.GetModelMaxMPH() / 100.0, s.GetModelMinKPH() / 100.0,
                         s.GetModelMaxKPH() / 100.0, lowRpm, highRpm, model);
        g_machineInterface = _bike;
        break;
    case MACHINE_VERTAN:
        // The incline maximum is divided by 10 here, not by 100 as for the treadmill: a stored 150
        // means 15.0.
        _vertan->SetLimits(lowRpm, highRpm, model, s.GetMinInclineADC(), s.GetMaxInclineADC(),
                           s.GetModelMaxIncline() / 10.0);
        g_machineInterface = _vertan;
        break;
    // An unknown type keeps the previous g_machineInterface and its limits.
    default: break;
    }
}

// All four interfaces are told, not just the current one, so a later change of machine type in
// ApplyLimits finds the new interface in the same state as the link.
void CConsoleMachines::UseVandero(bool on) {
    _link.SetVanderoState(on);
    for (IMachineInterface* machine :
         std::initializer_list<IMachineInterface*>{_treadmill, _bike, _elliptical, _vertan})
        machine->UseVandero(on);
}

void CConsoleMachines::BringToRest() {
    // The pointer can be null before ApplyLimits has chosen an interface and after the window's
    // end has cleared it.
    if (g_machineInterface) BringMachineToRest(g_machineInterface);
}

// ---- the board's link ----

bool CConsoleMachines::BeltStands() {
    unsigned short speed = 0;
    // The result is tested before the value: after a failed read, speed may still hold its initial
    // 0, which must not pass for a standing belt.
    return MOTLINK_GetSpeed(&speed) == MOTLINK_OK && speed == 0;
}

// This only gives the command and drops its result; whether the belt has come to a stand is told
// by BeltStands.
void CConsoleMachines::StopBelt() { MOTLINK_SetSpeed(0); }
void CConsoleMachines::ClearKeyRepeats() { MOTLINK_ClearKeyRepeat(); }

void CConsoleMachines::SetKeyRepeat(unsigned char key, bool exclusive, int rate) {
    MOTLINK_SetKeyRepeat(key, exclusive, rate);
}

bool CConsoleMachines::ReadHardwareStatus(unsigned short& status) { return MOTLINK_GetHWStatus(&status) == MOTLINK_OK; }

void CConsoleMachines::WriteVanderoStatus(unsigned char* record, unsigned char length) {
    MOTLINK_SetVanderoStatus(record, length);
}

bool CConsoleMachines::ReadVanderoStatus(unsigned char* record, int length) {
    return MOTLINK_GetVanderoStatus(record, length) == MOTLINK_OK;
}

void CConsoleMachines::SetBacklight(unsigned char level) { MOTLINK_SetBackLight(level); }
