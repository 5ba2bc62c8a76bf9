/*
 * Sets the client's link by hand, adapter before state, and ends a started thread that may wait on
 * simulated time.
 */
#include "StandInWifi.h"

#include "core/Handles.h"
#include "core/Sync.h"
#include "core/TestClock.h"

namespace wifitest {

void StandInWifi::FindAdapter() { GetFirstWirelessCard(); }

void StandInWifi::Pretend(const std::wstring& currentSsid, WIFI_STATE state) {
    FindAdapter();
    {
        CriticalSectionLock lock(&_linkLock);
        _currentSSID = currentSsid;
    }
    SetState(state);
}

void StandInWifi::StopOnManualClock() {
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, _threadId);
    Stop();
    // A zero wait only polls, leaving this loop to move the clock, for at most 60 simulated
    // seconds.
    for (int i = 0; thread && i < 60 && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; ++i)
        PlatformClock_AdvanceBy(1000, 1000);
    if (thread) CloseHandle(thread);
    StopAndWait();
}

}  // namespace wifitest
