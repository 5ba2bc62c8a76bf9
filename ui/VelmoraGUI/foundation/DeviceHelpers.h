// What the console asks of the device itself: whether an update package
// waits on the storage card, and the restart.
// GUI thread.
#pragma once

// True when "\Storage Card\version.xml" exists: an update package waits on
// the storage card.
bool IsUpdateCardPresent();

// Brings the machine of the machine interface (g_machineInterface) to rest,
// then asks the platform to restart the device (KernelIoControl, looked up
// in "coredll.dll"); does nothing more when it cannot be found.
void RebootDevice();

// Standby's part that the nightly standby and the settings page's quick one
// share: the current user must log in to the cloud again, and the motor
// board suspends.
void SuspendForStandby();
