// The update and restart steps of a person's session on the whole device,
// each played on a running Session as a person plays it with scripts/run
// and velmora-sim: a console software package brought on a USB drive, a
// broken package refused, and the clock set on the region page up to the
// nightly restart. Each step checks what the device must show and keep, and
// answers with the first thing that went wrong.
#pragma once

#include "Session.h"

#include <chrono>
#include <string>

namespace e2e {

// Every row of every table of the console's user database
// ("\Nand Flash\data\user_data.db"), one line a row, tables by name: what the
// users and their history are. Read as another program reads it while the
// console keeps its own connection; empty when it cannot be read.
std::string UserDataRows(Session& s);

// The device's local time as the console reads it: the host's UTC clock
// moved by the correction and the zone's bias that the console keeps in
// "<root>/.system/clock" (the clock is set only through the console).
struct DeviceTime {
    int year = 0, month = 0, day = 0;
    int weekday = 0;  // 0 Sunday to 6
    int hour = 0, minute = 0, second = 0;
    // Seconds since midnight.
    int Seconds() const { return (hour * 60 + minute) * 60 + second; }
};
DeviceTime DeviceLocalTime(Session& s);

// A package made by tools/UpdatePackager from the device's own root, in a
// folder beside it (`name`): the console software stamped `version`
// ("1.1"), the items (UpdatePackager's --items) and a breakage (its --break,
// empty for none). The folder's absolute path, as `usb insert` takes it.
::testing::AssertionResult MakeUpdatePackage(Session& s, const std::string& name, const std::string& version,
                                             const std::string& items, const std::string& breakage,
                                             std::string* folder);

// Waits until the update manager watches for drives: after its look at the
// console (VELMORA_RENOVA_WAIT_MS after the latest boot or restart) and, at the first good
// start, the backup of the flash folder, whose recovery counter it writes
// last. A drive put in before that is not seen.
::testing::AssertionResult WaitForUpdateManager(Session& s, std::chrono::milliseconds limit = std::chrono::seconds(90));

// Step: the console software `version` (major.minor, "1.1") on a USB drive.
//   velmora-sim usb insert <package folder>
//     (the update manager's status window: the console is ended and the
//      package installed; then "Please remove the USB drive")
//   velmora-sim usb remove  (the device restarts into the new version)
// Holds when the status window asked for the drive (look reference
// `update-remove-drive`), the device restarted once, the console came up
// with RQ773.exe's version record at `version`, and the users and history
// are as they were.
::testing::AssertionResult UpdateFromUsbDrive(Session& s, const std::string& version);

// Bad input: a console package that ends early (UpdatePackager --break
// cut-package) for a newer version. The installer refuses it before writing
// anything: the status window shows the package's error text in red (look
// reference `update-refused`) and the update manager stops there; taking
// the drive out restarts nothing. As the update manager asks, the device is
// then switched off and on (the session's Boot again): the console comes up
// with the version it had, the users and history as they were.
//   velmora-sim usb insert <broken package folder>
//   velmora-sim usb remove
//   (scripts/run ended with Ctrl-C and started again)
::testing::AssertionResult RefuseBrokenPackage(Session& s);

// Step: the clock set to `hour`:`minute` (24-hour) by touch on the region
// page, from the home page and back to it, on either screen. On the large one:
//   touch tap 60 49     (the globe: the region page)
//   touch tap 123 302   (Region)       touch tap 775 486 (24 Hour)
//   touch tap 749 235   (Clock: the entry pad with the time)
//   touch tap <the four digits on the pad> and its done key (796 634)
//   touch tap 75 127    (Back: home)
// Holds when the device's clock reads that time afterwards.
::testing::AssertionResult SetClockOnRegionPage(Session& s, int hour, int minute);

// Step: the nightly restart. With the clock just before 03:00 (see
// SetClockOnRegionPage), waits past 03:00 and on until 03:00:30, beyond the
// restart's window and its next ticks: the device restarts exactly once,
// the console comes up again and the users and history are as they were.
::testing::AssertionResult NightlyRestart(Session& s);

}  // namespace e2e
