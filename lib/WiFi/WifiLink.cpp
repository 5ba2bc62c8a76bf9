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

// A visible network's scanned record takes the key; WEP with a key asks for
// shared authentication.
void DescribeVisible(WZC_WLAN_CONFIG& record, const std::string& key) {
    record.KeyLength = (ULONG)key.size();
    record.KeyIndex = 0;
    if (!key.empty() && record.Privacy == Ndis802_11WEPEnabled) record.AuthenticationMode = Ndis802_11AuthModeShared;
}

// The key material, masked as the adapter expects it: a WEP key as it is, a
// WPA pass phrase as the key it derives.
void PutKeyMaterial(WZC_WLAN_CONFIG& record, const std::string& key) {
    if (record.Privacy == Ndis802_11WEPEnabled) {
        record.KeyLength = (ULONG)key.size();
        record.dwCtlFlags |= WZCCTL_WEPK_PRESENT;
        std::memset(record.KeyMaterial, 0, sizeof record.KeyMaterial);
        std::memcpy(record.KeyMaterial, key.data(), std::min<size_t>(key.size(), WZCCTL_MAX_WEPK_MATERIAL));
        ScrambleKeyMaterial(record.KeyMaterial);
    } else if (record.Privacy == Ndis802_11Encryption2Enabled || record.Privacy == Ndis802_11Encryption3Enabled) {
        record.KeyLength = (ULONG)key.size();
        wifi::WzcPassword2Key(&record, key.c_str());
        ScrambleKeyMaterial(record.KeyMaterial);
        record.dwCtlFlags |= WZCCTL_WEPK_PRESENT | WZCCTL_WEPK_XFORMAT | WZCCTL_ONEX_ENABLED;
        record.EapolParams.bEnable8021x = TRUE;
        record.EapolParams.dwEapFlags = 0x80000000;
        record.EapolParams.dwEapType = 13;  // EAP-TLS
        record.WPAMCastCipher = Ndis802_11Encryption2Enabled;
    }
}

enum class ListWrite { Failed, AlreadyThere, Written };

// The record goes into the entry's preferred list: first, or over an entry of
// the same SSID when `replace`; a list the adapter gave in a short buffer is
// replaced by the record alone. AlreadyThere: an entry of the same SSID is
// kept (not `replace`).
ListWrite PlaceRecord(INTF_ENTRY_EX& entry, const WZC_WLAN_CONFIG& record, bool replace) {
    auto* list = reinterpret_cast<WZC_802_11_CONFIG_LIST*>(entry.rdStSSIDList.pData);
    if (list && entry.rdStSSIDList.dwDataLen < WZC_CONFIG_LIST_SIZE(list->NumberOfItems)) list = nullptr;
    if (!list) {
        LocalFree(entry.rdStSSIDList.pData);
        entry.rdStSSIDList = RAW_DATA{};
        auto* fresh = static_cast<WZC_802_11_CONFIG_LIST*>(LocalAlloc(LPTR, WZC_CONFIG_LIST_SIZE(1)));
        if (!fresh) return ListWrite::Failed;
        fresh->NumberOfItems = 1;
        fresh->Index = 0;
        fresh->Config[0] = record;
        entry.rdStSSIDList.pData = reinterpret_cast<LPBYTE>(fresh);
        entry.rdStSSIDList.dwDataLen = (DWORD)WZC_CONFIG_LIST_SIZE(1);
        return ListWrite::Written;
    }
    WZC_WLAN_CONFIG* same = nullptr;
    for (ULONG i = 0; i < list->NumberOfItems && !same; ++i)
        if (SameSsid(list->Config[i], record)) same = &list->Config[i];
    if (same && !replace) return ListWrite::AlreadyThere;
    if (same) {
        *same = record;
        return ListWrite::Written;
    }
    const ULONG count = list->NumberOfItems + 1;
    auto* longer = static_cast<WZC_802_11_CONFIG_LIST*>(LocalAlloc(LPTR, WZC_CONFIG_LIST_SIZE(count)));
    if (!longer) return ListWrite::Failed;
    longer->NumberOfItems = count;
    longer->Index = list->Index;
    longer->Config[0] = record;
    std::memcpy(&longer->Config[1], list->Config, list->NumberOfItems * sizeof(WZC_WLAN_CONFIG));
    LocalFree(list);
    entry.rdStSSIDList.pData = reinterpret_cast<LPBYTE>(longer);
    entry.rdStSSIDList.dwDataLen = (DWORD)WZC_CONFIG_LIST_SIZE(count);
    return ListWrite::Written;
}

// The adapter's preferred list read, the record placed and the list written;
// the entry (and the key material it carries) freed.
ListWrite WriteToPreferredList(std::wstring adapter, const WZC_WLAN_CONFIG& record, bool replace) {
    INTF_ENTRY_EX entry{};
    entry.wszGuid = adapter.data();
    ListWrite result = ListWrite::Failed;
    if (wifi::WzcQueryInterface(INTF_ALL, &entry) == ERROR_SUCCESS) result = PlaceRecord(entry, record, replace);
    if (result == ListWrite::Written) wifi::WzcSetInterface(INTF_PREFLIST, &entry);
    wifi::WzcDeleteIntfObj(&entry);
    return result;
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
    if (CountTick()) CheckAdapterAndCloud();
    FindAdapter();
    WaitForNetworks();
    AimAtLocationService();
    WaitForAddress();
    WaitForCloud();
    SetUpOnline();
    GiveUpWaiting();
    TryNextStoredNetwork();
}

// The checks run every kChecksEvery ticks: true on the ticks they run.
bool KVTWifiInterface::CountTick() {
    if (_linkState == WIFI_NO_ADAPTER) _tickCounter = 0;
    if (_linkState != WIFI_ONLINE) _failedOnlineCounter = 0;
    const bool checks = _tickCounter >= kChecksEvery - 1;
    _tickCounter = checks ? 0 : _tickCounter + 1;
    return checks;
}

// The adapter is still there; online, the cloud host answers.
void KVTWifiInterface::CheckAdapterAndCloud() {
    if (_linkState != WIFI_NO_ADAPTER && !GetFirstWirelessCard()) ResetLink();
    if (_linkState != WIFI_ONLINE) return;
    if (IsOnline()) {
        _failedOnlineCounter = 0;
    } else if (++_failedOnlineCounter >= kFailedOnlineLimit) {
        _failedOnlineCounter = 0;
        ResetLink();
    }
}

void KVTWifiInterface::FindAdapter() {
    if (_linkState != WIFI_NO_ADAPTER || !GetFirstWirelessCard()) return;
    CriticalSectionLock lock(&_linkLock);
    int n = WideCharToMultiByte(CP_ACP, 0, _adapterName, -1, _narrowAdapterName, (int)sizeof _narrowAdapterName - 1,
                                nullptr, nullptr);
    _narrowAdapterName[n > 0 ? n - 1 : 0] = 0;
    SetState(WIFI_ADAPTER_FOUND);
}

// Networks in range: the certificates go to the adapter and auto-connect begins.
void KVTWifiInterface::WaitForNetworks() {
    if (_linkState != WIFI_ADAPTER_FOUND) return;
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
    std::vector<std::wstring> certificates;
    {
        CriticalSectionLock lock(&_linkLock);
        if (_networkList.empty()) return;
        certificates = _certificatePaths;
    }
    _adapterPresent = true;
    for (const std::wstring& path : certificates) AddCert(path);
    SetState(WIFI_AUTO_CONNECT);
    AutoConnectSSID();
}

// A network was written: requests go to the location service again.
void KVTWifiInterface::AimAtLocationService() {
    if (_linkState != WIFI_RECONNECT) return;
    _requestPath = _locationPath;
    _portText = std::to_string(_locationPort);
    _http.SetServer(_locationHost, _locationPort, false);
    SetState(WIFI_WAIT_FOR_IP);
}

void KVTWifiInterface::WaitForAddress() {
    if (_linkState != WIFI_WAIT_FOR_IP || !IsConnectedSSID()) return;
    _waitCounter = 0;
    SetState(WIFI_CONNECTED);
}

// The cloud host answers: the network joined is stored, and the location asked for.
void KVTWifiInterface::WaitForCloud() {
    if (_linkState != WIFI_CONNECTED || !IsOnline()) return;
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

// Online: the first set-up once the location is known; the location asked
// for again after a failed reply.
void KVTWifiInterface::SetUpOnline() {
    if (_linkState == WIFI_ONLINE && _locationKnown && !_onlineSetupDone) {
        InitOnlineState();
        _onlineSetupDone = true;
    }
    if (_linkState == WIFI_ONLINE && _locationRetry) {
        _locationRetry = false;
        GetKoraLocation();
    }
}

// Waited too long for auto-connect or an address: the stored networks are
// tried one by one.
void KVTWifiInterface::GiveUpWaiting() {
    if (_linkState != WIFI_AUTO_CONNECT && _linkState != WIFI_WAIT_FOR_IP) return;
    if (++_waitCounter < kWaitTicks) return;
    {
        CriticalSectionLock lock(&_linkLock);
        _autoConnectBusy = false;
        _autoConnectStatus = 0;
    }
    _waitCounter = 0;
    SetState(WIFI_TRY_PREFERRED);
}

// The next stored network (the auto-connect status is its index here).
void KVTWifiInterface::TryNextStoredNetwork() {
    if (_linkState != WIFI_TRY_PREFERRED) return;
    int index = -1;
    {
        CriticalSectionLock lock(&_linkLock);
        if (!_autoConnectBusy && _autoConnectStatus < _systemSettings.GetNumPreferredNetworks())
            index = _autoConnectStatus++;
    }
    if (index >= 0) AutoConnectEverySSIDImpl(index);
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
    // The adapter leaves whatever it had joined; what goes over the air is UTF-8.
    ResetPreferredList(adapter);
    const AirText text{WideToUtf8(network.SSID), WideToUtf8(network.Key)};

    for (int hiddenRounds = 0;;) {
        WZC_WLAN_CONFIG record{};
        record.Length = sizeof record;
        ScanFor(network.SSID);
        bool oneMoreRound = false;
        if (ScannedRecord(text.ssid, record)) {
            DescribeVisible(record, text.key);
            hiddenRounds = 0;
        } else if (network.Hidden) {
            if (!DescribeHidden(network, text, record, ++hiddenRounds, replace)) return;
            oneMoreRound = true;
        }
        if (record.Ssid.Ssid[0] == 0) return;  // neither visible nor hidden: nothing to write
        PutKeyMaterial(record, text.key);
        NKDbgPrintfW(L"KVTWifiInterface: writing \"%s\" to the preferred list (privacy %u, round %d)\r\n",
                     network.SSID.c_str(), (unsigned)record.Privacy, hiddenRounds);
        const ListWrite written = WriteToPreferredList(adapter, record, replace);
        std::memset(record.KeyMaterial, 0, sizeof record.KeyMaterial);
        if (written == ListWrite::Failed) return;
        // A hidden network gets another round while the probe has not found it.
        if (written == ListWrite::Written && oneMoreRound && network.Hidden) {
            Sleep(kHiddenRetryMs);
            continue;
        }
        _waitCounter = 0;
        SetState(WIFI_RECONNECT);
        return;
    }
}

// A fresh scan, looking for `ssid`.
void KVTWifiInterface::ScanFor(const std::wstring& ssid) {
    {
        CriticalSectionLock lock(&_linkLock);
        _currentSSID = ssid;
    }
    UpdateSSIDList();
}

// The record of a visible network as scanned.
bool KVTWifiInterface::ScannedRecord(const std::string& ssid, WZC_WLAN_CONFIG& record) {
    WZC_WLAN_CONFIG wanted{};
    std::memcpy(wanted.Ssid.Ssid, ssid.data(), std::min<size_t>(ssid.size(), NDIS_802_11_LENGTH_SSID));
    CriticalSectionLock lock(&_linkLock);
    for (const WZC_WLAN_CONFIG& scanned : _scanList) {
        if (!SameSsidText(scanned, wanted)) continue;
        record = scanned;
        return true;
    }
    return false;
}

// A hidden network, described from its stored fields and written again, up
// to kHiddenRounds + 1 times, until the adapter's probe finds it: false when
// the rounds are used up. One without a key is written open, and is stored so.
bool KVTWifiInterface::DescribeHidden(PreferredNetwork& network, const AirText& text, WZC_WLAN_CONFIG& record,
                                      int round, bool& replace) {
    UpdateSSIDList();
    record.Ssid.SsidLength = (ULONG)std::min<size_t>(text.ssid.size(), NDIS_802_11_LENGTH_SSID);
    std::memcpy(record.Ssid.Ssid, text.ssid.data(), record.Ssid.SsidLength);
    record.KeyIndex = 0;
    record.KeyLength = (ULONG)text.key.size();
    replace = true;
    if (text.key.empty()) {
        network.Enc = 0;
        {
            CriticalSectionLock lock(&_linkLock);
            if (_pendingNetwork.SSID == network.SSID) _pendingNetwork.Enc = 0;
        }
        record.AuthenticationMode = Ndis802_11AuthModeOpen;
    } else {
        record.AuthenticationMode = Ndis802_11AuthModeWPA2PSK;
        record.Privacy = Ndis802_11Encryption3Enabled;
    }
    return round <= kHiddenRounds;
}
