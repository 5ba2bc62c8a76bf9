// Ostrel ("\Nand Flash\Ostrel.exe"): the first program of the console
// software that the device starts at boot. It puts a newly delivered update
// manager in place ("\nand flash\qorsa.exe" becomes renova.exe), starts the
// update manager and then the console program "\Nand Flash\RQ773.exe" (the
// platform shell when the console cannot be started), and ends without
// waiting for either. Messages go to the debug output.
#pragma once

// The hand-over and the start of the update manager; false when it was not started.
bool StartRenova();
// The whole launcher; returns 0.
int RunLauncher();
