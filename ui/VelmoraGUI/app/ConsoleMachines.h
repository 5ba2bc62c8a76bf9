// CConsoleMachines: the motor board's link thread and the four machine
// interfaces on it (treadmill, elliptical, bike, climber), made once at the
// start, and what the console asks of them as a whole: the current model's
// limits to the interface of the machine type (which becomes
// g_machineInterface), the Vandero link on or off, the machine at rest.
//
// It is also the one place in app/ that speaks to the motor board's link
// directly (the static operations below): the other parts ask the board
// through these, never through MOTLINK_ calls of their own.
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

    // ---- the board's link, for the window and its parts ----
    // The belt's speed was read and is 0 (a speed that cannot be read counts
    // as a belt that still turns).
    static bool BeltStands();
    // The belt's speed command back to 0.
    static void StopBelt();
    // The console keys' repeat: cleared; one key's set.
    static void ClearKeyRepeats();
    static void SetKeyRepeat(unsigned char key, bool exclusive, int rate);
    // The hardware status word; false when it could not be read.
    static bool ReadHardwareStatus(unsigned short& status);
    // The Vandero box's status record written; its workout record read
    // (false when it could not be).
    static void WriteVanderoStatus(unsigned char* record, unsigned char length);
    static bool ReadVanderoStatus(unsigned char* record, int length);
    static void SetBacklight(unsigned char level);

private:
    MOTLINKThread _link;
    TreadmillInterface* _treadmill = nullptr;
    BikeInterface* _bike = nullptr;
    EPInterface* _elliptical = nullptr;
    VertanInterface* _vertan = nullptr;
};
