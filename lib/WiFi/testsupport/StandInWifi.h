// StandInWifi: the Wi-Fi client as tests, scenes, the page gallery and the
// benchmarks use it. Its link is whatever the caller sets (adapter, current
// network, state) instead of what the thread's ticks find; a caller that
// starts the thread gets the real link state machine going on from there.
// Owned and called by one thread (the GUI thread for pages); the radio it
// finds is the platform's simulated one (net/Radio.h).
#pragma once

#include "KVTWifiInterface.h"

#include <string>

namespace wifitest {

class StandInWifi : public KVTWifiInterface {
public:
    // Names the radio's adapter, as the first tick does: the network list,
    // the signal and the MAC address are then the radio's.
    void FindAdapter();
    // The state GetWifiState reports until a tick changes it.
    using KVTWifiInterface::SetState;
    // The adapter found and joined to `currentSsid`, in `state`.
    void Pretend(const std::wstring& currentSsid, WIFI_STATE state);

    DWORD ThreadId() const { return _threadId; }
    // Stops a started thread on the manual clock: the thread may sleep in a
    // write to the adapter, so the clock moves on a second at a time until it
    // has read its WM_QUIT and ended.
    void StopOnManualClock();
};

}  // namespace wifitest
