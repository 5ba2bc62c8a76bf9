// The link state machine: one step per timer tick, auto-connect, and writing
// a network to the adapter's preferred list.
#include "KVTWifiInterface.h"

#include "TextBuffers.h"
#include "WzcCalls.h"
#include "core/Debug.h"
#include "core/Memory.h"
#include "core/Text.h"
#include "core/Time.h"

#include <cstring>

namespace {

constexpr int kChecksEvery = 3;        // ticks between adapter checks and online tests
constexpr int kFailedOnlineLimit = 2;  // failed online tests in a row that drop the link
constexpr int kWaitTicks = 6;          // ticks in AUTO_CONNECT or WAIT_FOR_IP before trying the others
constexpr int kHiddenRounds = 3;       // a hidden network is written up to this + 1 times
constexpr DWORD kHiddenRetryMs = 5000;

// The adapter expects key material masked (net/Wzc.h).
void ScrambleKeyMaterial(UCHAR* material) {
    const BYTE table[13] = WZC_KEY_MATERIAL_MASK;
    for (int i = 0; i < WZCCTL_MAX_WEPK_MATERIAL; ++i) material[i] ^= table[(7 * i) % 13];
}

bool SameSsidText(const WZC_WLAN_CONFIG& a, const WZC_WLAN_CONFIG& b) {
    return std::strncmp(reinterpret_cast<const char*>(a.Ssid.Ssid), reinterpret_cast<const char*>(b.Ssid.Ssid),
                        NDIS_802_11_LENGTH_SSID) == 0;
}

bool SameSsid(const WZC_WLAN_CONFIG& a, const WZC_WLAN_CONFIG& b) {
    return a.Ssid.SsidLength == b.Ssid.SsidLength && std::memcmp(a.Ssid.Ssid, b.Ssid.Ssid, NDIS_802_11_LENGTH_SSID) == 0;
}

}  // namespace

// ---- one tick ----

void KVTWifiInterface::ResetLink() {
    _sequence = 0;
    _adapterPresent = false;
    _waitCounter = 0;
    {
        CriticalSectionLock lock(&_linkLock);
        _autoConnectStatus = -6;
        _autoConnectBusy = false;
    }
    _locationKnown = false;
    _locationRetry = false;
    _onlineSetupDone = false;
    SetState(WIFI_NO_ADAPTER);
}

void KVTWifiInterface::CheckWifiState() {
    // 1. Counters: the checks run every third tick.
    if (_linkState == WIFI_NO_ADAPTER) _tickCounter = 0;
    if (_linkState != WIFI_ONLINE) _failedOnlineCounter = 0;
    bool checks = _tickCounter >= kChecksEvery - 1;
    _tickCounter = checks ? 0 : _tickCounter + 1;

    // 2. Checks: the adapter is still there; online, the cloud host answers.
    if (checks) {
        if (_linkState != WIFI_NO_ADAPTER && !GetFirstWirelessCard()) ResetLink();
        if (_linkState == WIFI_ONLINE) {
            if (IsOnline()) {
                _failedOnlineCounter = 0;
            } else if (++_failedOnlineCounter >= kFailedOnlineLimit) {
                _failedOnlineCounter = 0;
                ResetLink();
            }
        }
    }

    // 3. Find the adapter.
    if (_linkState == WIFI_NO_ADAPTER && GetFirstWirelessCard()) {
        CriticalSectionLock lock(&_linkLock);
        int n = WideCharToMultiByte(CP_ACP, 0, _adapterName, -1, _narrowAdapterName,
                                    (int)sizeof _narrowAdapterName - 1, nullptr, nullptr);
        _narrowAdapterName[n > 0 ? n - 1 : 0] = 0;
        SetState(WIFI_ADAPTER_FOUND);
    }

    // 4. Wait for networks in range, then connect automatically.
    if (_linkState == WIFI_ADAPTER_FOUND) {
        _sequence = 0;
        INTF_ENTRY_EX entry{};
        std::wstring adapter;
        {
            CriticalSectionLock lock(&_linkLock);
            adapter = _adapterName;
        }
        entry.wszGuid = adapter.data();
        DWORD result = wifi::WzcQueryInterface(INTF_ALL, &entry);
        wifi::WzcDeleteIntfObj(&entry);
        if (result != ERROR_SUCCESS) return;
        GetNetworkList(&_networkList);
        {
            CriticalSectionLock lock(&_linkLock);
            if (_networkList.empty()) return;
        }
        _adapterPresent = true;
        std::vector<std::wstring> certificates;
        {
            CriticalSectionLock lock(&_linkLock);
            certificates = _certificatePaths;
        }
        for (const std::wstring& path : certificates) AddCert(path);
        SetState(WIFI_AUTO_CONNECT);
        AutoConnectSSID();
    }

    // 5. A network was written: aim at the location service again.
    if (_linkState == WIFI_RECONNECT) {
        _requestPath = _locationPath;
        _portText = std::to_string(_locationPort);
        _http.SetServer(_locationHost, _locationPort, false);
        SetState(WIFI_WAIT_FOR_IP);
    }

    // 6. Wait for an address.
    if (_linkState == WIFI_WAIT_FOR_IP && IsConnectedSSID()) {
        _waitCounter = 0;
        SetState(WIFI_CONNECTED);
    }

    // 7. Wait until the cloud host answers; the network joined is stored first.
    if (_linkState == WIFI_CONNECTED && IsOnline()) {
        PreferredNetwork joined;
        {
            CriticalSectionLock lock(&_linkLock);
            _pendingNetwork.Order = 0;
            joined = _pendingNetwork;
        }
        _systemSettings.OrderPreferredNetwork(_systemSettings.AddPreferredNetwork(joined));
        SetState(WIFI_ONLINE);
        _waitCounter = 0;
        {
            CriticalSectionLock lock(&_linkLock);
            _autoConnectBusy = false;
        }
        _locationKnown = false;
        _onlineSetupDone = false;
        _locationRetry = false;
        PostToParent(WM_WIFI_ONLINE, 0, 0);
        GetKoraLocation();
    }

    // 8. Online: the first set-up once the location is known; ask for the
    // location again after a failed reply.
    if (_linkState == WIFI_ONLINE && _locationKnown && !_onlineSetupDone) {
        InitOnlineState();
        _onlineSetupDone = true;
    }
    if (_linkState == WIFI_ONLINE && _locationRetry) {
        _locationRetry = false;
        GetKoraLocation();
    }

    // 9. Waited too long: try the stored networks one by one.
    if (_linkState == WIFI_AUTO_CONNECT || _linkState == WIFI_WAIT_FOR_IP) {
        if (++_waitCounter >= kWaitTicks) {
            {
                CriticalSectionLock lock(&_linkLock);
                _autoConnectBusy = false;
                _autoConnectStatus = 0;
            }
            _waitCounter = 0;
            SetState(WIFI_TRY_PREFERRED);
        }
    }

    // 10. The next stored network (the status is its index here).
    if (_linkState == WIFI_TRY_PREFERRED) {
        int index = -1;
        {
            CriticalSectionLock lock(&_linkLock);
            if (!_autoConnectBusy && _autoConnectStatus < _systemSettings.GetNumPreferredNetworks())
                index = _autoConnectStatus++;
        }
        if (index >= 0) AutoConnectEverySSIDImpl(index);
    }
}

// ---- auto-connect ----

int KVTWifiInterface::AutoConnectSSID() {
    bool hasNetworks;
    {
        CriticalSectionLock lock(&_linkLock);
        _autoConnectBusy = true;
        hasNetworks = !_networkList.empty();
        int result = 0;
        if (!_adapterPresent)
            result = -2;
        else if (!hasNetworks)
            result = -3;
        else if ((_autoConnectStatus = _systemSettings.GetNumPreferredNetworks()) <= 0)
            result = -5;
        if (result) {
            _autoConnectStatus = result;
            _autoConnectBusy = false;
            return result;
        }
    }
    AutoConnectSSIDImpl();
    return 0;
}

void KVTWifiInterface::AutoConnectSSIDImpl() {
    const int count = _systemSettings.GetNumPreferredNetworks();
    for (int i = 0; i < count; ++i) {
        if (_systemSettings.GetPreferredNetwork(i).Order != 0) continue;
        {
            CriticalSectionLock lock(&_linkLock);
            _autoConnectStatus = i;
        }
        if (MatchConnectSSID(i)) return;  // the attempt goes on, busy
        break;
    }
    CriticalSectionLock lock(&_linkLock);
    _autoConnectBusy = false;
    _autoConnectStatus = -1;
}

bool KVTWifiInterface::MatchConnectSSID(int index) {
    PreferredNetwork network = _systemSettings.GetPreferredNetwork(index);
    bool visible = false;
    {
        CriticalSectionLock lock(&_linkLock);
        for (const Network& n : _networkList) visible = visible || n.SSID == network.SSID;
    }
    if (!visible) return false;
    AddPreferredNetwork(&network, false);
    return true;
}

void KVTWifiInterface::AutoConnectEverySSIDImpl(int index) {
    bool busy = MatchConnectSSID(index);
    CriticalSectionLock lock(&_linkLock);
    _autoConnectBusy = busy;
}

bool KVTWifiInterface::GetAutoConnectStatus(int& status) {
    CriticalSectionLock lock(&_linkLock);
    status = _autoConnectStatus;
    return _autoConnectBusy;
}

// ---- writing a network to the adapter ----

bool KVTWifiInterface::AddPreferredNetwork(PreferredNetwork* network, bool replace) {
    if (!network) return false;
    {
        CriticalSectionLock lock(&_linkLock);
        _pendingNetwork = *network;
    }
    PostMessage(WM_WIFI_CMD_ADD_NETWORK, replace ? 1 : 0, 0);
    return true;
}

void KVTWifiInterface::AddPreferredNetworkImpl(bool replace) {
    std::wstring adapter;
    PreferredNetwork network;
    {
        CriticalSectionLock lock(&_linkLock);
        adapter = _adapterName;
        network = _pendingNetwork;
    }
    // 1. The adapter leaves whatever it had joined.
    ResetPreferredList(adapter);

    // 2. What goes over the air is UTF-8.
    const std::string ssid = WideToUtf8(network.SSID);
    const std::string key = WideToUtf8(network.Key);

    for (int retries = 0;;) {
        // 3.1 A fresh record and a fresh scan.
        bool oneMoreRound = false;
        WZC_WLAN_CONFIG record{};
        record.Length = sizeof record;
        {
            CriticalSectionLock lock(&_linkLock);
            _currentSSID = network.SSID;
        }
        UpdateSSIDList();

        // 3.2 A visible network: its record as scanned.
        WZC_WLAN_CONFIG wanted{};
        std::memcpy(wanted.Ssid.Ssid, ssid.data(), std::min<size_t>(ssid.size(), NDIS_802_11_LENGTH_SSID));
        bool visible = false;
        {
            CriticalSectionLock lock(&_linkLock);
            for (const WZC_WLAN_CONFIG& scanned : _scanList) {
                if (!SameSsidText(scanned, wanted)) continue;
                record = scanned;
                visible = true;
                break;
            }
        }
        if (visible) {
            record.KeyLength = (ULONG)key.size();
            record.KeyIndex = 0;
            if (!key.empty() && record.Privacy == Ndis802_11WEPEnabled)
                record.AuthenticationMode = Ndis802_11AuthModeShared;
            retries = 0;
        } else if (network.Hidden) {
            // 3.3 A hidden network: described from the stored fields, written
            // again until the adapter's probe finds it.
            UpdateSSIDList();
            record.Ssid.SsidLength = (ULONG)std::min<size_t>(ssid.size(), NDIS_802_11_LENGTH_SSID);
            std::memcpy(record.Ssid.Ssid, ssid.data(), record.Ssid.SsidLength);
            record.KeyIndex = 0;
            record.AuthenticationMode = (NDIS_802_11_AUTHENTICATION_MODE)network.Auth;
            record.KeyLength = (ULONG)key.size();
            ++retries;
            if (key.empty()) {
                network.Enc = 0;
                {
                    CriticalSectionLock lock(&_linkLock);
                    if (_pendingNetwork.SSID == network.SSID) _pendingNetwork.Enc = 0;
                }
                record.AuthenticationMode = Ndis802_11AuthModeOpen;
                replace = true;
                if (retries > kHiddenRounds) return;
                oneMoreRound = true;
            } else {
                if (retries > kHiddenRounds) return;
                oneMoreRound = true;
                record.AuthenticationMode = Ndis802_11AuthModeWPA2PSK;
                replace = true;
                record.Privacy = Ndis802_11Encryption3Enabled;
            }
        }

        // 3.4 Neither visible nor hidden: nothing to write.
        if (record.Ssid.Ssid[0] == 0) return;

        // 3.5 Key material, masked as the adapter expects it.
        if (record.Privacy == Ndis802_11WEPEnabled) {
            record.KeyLength = (ULONG)key.size();
            record.dwCtlFlags |= WZCCTL_WEPK_PRESENT;
            std::memset(record.KeyMaterial, 0, sizeof record.KeyMaterial);
            std::memcpy(record.KeyMaterial, key.data(), std::min<size_t>(key.size(), WZCCTL_MAX_WEPK_MATERIAL));
            ScrambleKeyMaterial(record.KeyMaterial);
        } else if (record.Privacy == Ndis802_11Encryption2Enabled ||
                   record.Privacy == Ndis802_11Encryption3Enabled) {
            record.KeyLength = (ULONG)key.size();
            wifi::WzcPassword2Key(&record, key.c_str());
            ScrambleKeyMaterial(record.KeyMaterial);
            record.dwCtlFlags |= WZCCTL_WEPK_PRESENT | WZCCTL_WEPK_XFORMAT | WZCCTL_ONEX_ENABLED;
            record.EapolParams.bEnable8021x = TRUE;
            record.EapolParams.dwEapFlags = 0x80000000;
            record.EapolParams.dwEapType = 13;  // EAP-TLS
            record.WPAMCastCipher = Ndis802_11Encryption2Enabled;
        }
        NKDbgPrintfW(L"KVTWifiInterface: writing \"%s\" to the preferred list (privacy %u, round %d)\r\n",
                     network.SSID.c_str(), (unsigned)record.Privacy, retries);

        // 3.6 The adapter's current preferred list.
        INTF_ENTRY_EX entry{};
        entry.wszGuid = adapter.data();
        if (wifi::WzcQueryInterface(INTF_ALL, &entry) != ERROR_SUCCESS) {
            wifi::WzcDeleteIntfObj(&entry);
            return;
        }

        // 3.7 The record goes first, or over an entry of the same SSID.
        auto* list = reinterpret_cast<WZC_802_11_CONFIG_LIST*>(entry.rdStSSIDList.pData);
        if (list && entry.rdStSSIDList.dwDataLen < WZC_CONFIG_LIST_SIZE(list->NumberOfItems)) list = nullptr;
        if (!list) {
            LocalFree(entry.rdStSSIDList.pData);
            auto* fresh = static_cast<WZC_802_11_CONFIG_LIST*>(LocalAlloc(LPTR, WZC_CONFIG_LIST_SIZE(1)));
            if (!fresh) {
                entry.rdStSSIDList = RAW_DATA{};
                wifi::WzcDeleteIntfObj(&entry);
                return;
            }
            fresh->NumberOfItems = 1;
            fresh->Index = 0;
            fresh->Config[0] = record;
            entry.rdStSSIDList.pData = reinterpret_cast<LPBYTE>(fresh);
            entry.rdStSSIDList.dwDataLen = (DWORD)WZC_CONFIG_LIST_SIZE(1);
        } else {
            WZC_WLAN_CONFIG* same = nullptr;
            for (ULONG i = 0; i < list->NumberOfItems && !same; ++i)
                if (SameSsid(list->Config[i], record)) same = &list->Config[i];
            if (same && !replace) {
                wifi::WzcDeleteIntfObj(&entry);
                _waitCounter = 0;
                SetState(WIFI_RECONNECT);
                return;
            }
            if (same) {
                *same = record;
            } else {
                const ULONG count = list->NumberOfItems + 1;
                auto* longer = static_cast<WZC_802_11_CONFIG_LIST*>(LocalAlloc(LPTR, WZC_CONFIG_LIST_SIZE(count)));
                if (!longer) {
                    wifi::WzcDeleteIntfObj(&entry);
                    return;
                }
                longer->NumberOfItems = count;
                longer->Index = list->Index;
                longer->Config[0] = record;
                std::memcpy(&longer->Config[1], list->Config, list->NumberOfItems * sizeof(WZC_WLAN_CONFIG));
                LocalFree(list);
                entry.rdStSSIDList.pData = reinterpret_cast<LPBYTE>(longer);
                entry.rdStSSIDList.dwDataLen = (DWORD)WZC_CONFIG_LIST_SIZE(count);
            }
        }

        // 3.8 Written; the record's key material goes with the entry.
        wifi::WzcSetInterface(INTF_PREFLIST, &entry);
        wifi::WzcDeleteIntfObj(&entry);
        std::memset(record.KeyMaterial, 0, sizeof record.KeyMaterial);

        // 3.9 A hidden network gets another round while the probe has not found it.
        if (oneMoreRound && network.Hidden) {
            Sleep(kHiddenRetryMs);
            continue;
        }
        _waitCounter = 0;
        SetState(WIFI_RECONNECT);
        return;
    }
}
