// CConsoleMachines: the motor board's link thread and the four machine
// interfaces on it (treadmill, elliptical, bike, climber), made once at the
// start, and what the console asks of them as a whole: the current model's
// limits to the interface of the machine type (which becomes
// g_machineInterface), the Vandero link on or off, the machine at rest.
//
// A member of the main window, which starts the link thread with its window
// and stops it with the other workers; the interfaces go with this object,
// after the window's end has cleared g_machineInterface. GUI thread only.
#pragma once

#include "device/Corvix.h"

class CConsoleMachines {
public:
    CConsoleMachines();
    ~CConsoleMachines();
    CConsoleMachines(const CConsoleMachines&) = delete;
    CConsoleMachines& operator=(const CConsoleMachines&) = delete;

    // The four interfaces, on the link thread; once, after the board's probe.
    void Create();
    // The interface of a machine type (tagMACHINE_TYPE); null for another value.
    IMachineInterface* ForType(int machineType) const;
    TreadmillInterface* Treadmill() const { return _treadmill; }
    MOTLINKThread& Link() { return _link; }
    // The current model's limits to the interface of the machine type, which
    // becomes g_machineInterface.
    void ApplyLimits();
    // The link thread and the four interfaces take the Vandero link on or off.
    void UseVandero(bool on);
    // The machine of the machine type at rest, as a workout's end leaves it.
    void BringToRest();

private:
    MOTLINKThread _link;
    TreadmillInterface* _treadmill = nullptr;
    BikeInterface* _bike = nullptr;
    EPInterface* _elliptical = nullptr;
    VertanInterface* _vertan = nullptr;
};
