// The simulated radio as the Wi-Fi pages use it: a scan (the interface
// queried with all fields: radio file checked, visible and preferred lists
// built, the joined network found) with 20 access points in range and a
// WPA2 network joined, and the adapter addresses.
#include "TestSupport.h"
#include "core/Memory.h"
#include "net/IpHelper.h"
#include "net/Radio.h"
#include "net/Wzc.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

struct Radio {
    testsupport::TempDeviceRoot root;
    Radio() {
        PlatformNet_ResetRadio();
        for (int i = 0; i < 19; ++i) PlatformNet_RadioControl("add Net" + std::to_string(i) + " rssi=-" + std::to_string(50 + i));
        PlatformNet_RadioControl("add Home security=wpa2 pass=correct%20horse");
        WZC_WLAN_CONFIG c{};
        c.Length = sizeof c;
        c.Ssid.SsidLength = 4;
        std::memcpy(c.Ssid.Ssid, "Home", 4);
        c.Privacy = Ndis802_11Encryption3Enabled;
        WZCPassword2Key(&c, "correct horse");
        const BYTE mask[13] = WZC_KEY_MATERIAL_MASK;
        for (int i = 0; i < 32; ++i) c.KeyMaterial[i] ^= mask[(7 * i) % 13];
        auto* list = static_cast<WZC_802_11_CONFIG_LIST*>(LocalAlloc(LPTR, WZC_CONFIG_LIST_SIZE(1)));
        list->NumberOfItems = 1;
        list->Config[0] = c;
        INTF_ENTRY_EX entry{};
        entry.wszGuid = const_cast<LPWSTR>(L"WLAN1");
        entry.rdStSSIDList = RAW_DATA{(DWORD)WZC_CONFIG_LIST_SIZE(1), reinterpret_cast<LPBYTE>(list)};
        WZCSetInterfaceEx(nullptr, INTF_PREFLIST, &entry, nullptr);
        WZCDeleteIntfObjEx(&entry);
    }
};

void BM_ScanWithTwentyNetworks(benchmark::State& state) {
    Radio radio;
    for (auto _ : state) {
        INTF_ENTRY_EX entry{};
        entry.wszGuid = const_cast<LPWSTR>(L"WLAN1");
        WZCQueryInterfaceEx(nullptr, INTF_ALL, &entry, nullptr);
        if (entry.ulMediaState != NdisMediaStateConnected) state.SkipWithError("not joined");
        WZCDeleteIntfObjEx(&entry);
    }
}
BENCHMARK(BM_ScanWithTwentyNetworks);

void BM_AdapterAddresses(benchmark::State& state) {
    Radio radio;
    IP_ADAPTER_INFO info;
    for (auto _ : state) {
        ULONG size = sizeof info;
        benchmark::DoNotOptimize(GetAdaptersInfo(&info, &size));
    }
}
BENCHMARK(BM_AdapterAddresses);

}  // namespace
