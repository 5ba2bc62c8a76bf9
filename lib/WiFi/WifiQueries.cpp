// The link's queries: adapter, scan list, network list, signal bars, IP and
// MAC address, the online test, the engineering texts, and emptying the
// adapter's preferred list.
#include "KVTWifiInterface.h"

#include "TextBuffers.h"
#include "WzcCalls.h"
#include "core/Memory.h"
#include "core/Text.h"
#include "core/Time.h"
#include "net/IpHelper.h"
#include "net/Winsock.h"

#include <cstring>
#include <memory>

namespace {

constexpr DWORD kPreferredListSettleMs = 4000;  // the adapter leaves its network
constexpr int kConnectTimeoutMs = 5000;  // real time: the network does not follow the layer's clock

// Bars of a signal in dBm: below -90 none, to -77 one, to -70 two, else three.
int SignalBars(LONG rssi) {
    if (rssi < -90) return 0;
    if (rssi <= -77) return 1;
    if (rssi <= -70) return 2;
    return 3;
}

std::string SsidBytes(const WZC_WLAN_CONFIG& c) {
    ULONG length = c.Ssid.SsidLength < NDIS_802_11_LENGTH_SSID ? c.Ssid.SsidLength : NDIS_802_11_LENGTH_SSID;
    return std::string(reinterpret_cast<const char*>(c.Ssid.Ssid), length);
}

// An SSID as the pages show it: its bytes as UTF-8 when they are, else one
// character per byte. UTF-8 keeps a network picked from the list the same
// network when its SSID goes back over the air.
std::wstring SsidText(const std::string& bytes) {
    if (bytes.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), (int)bytes.size(), nullptr, 0);
    if (n <= 0) return WidenString(bytes);
    std::wstring text((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), (int)bytes.size(), text.data(), n);
    return text;
}

// The adapters of IP Helper: one adapter's room first, then what it asks for.
std::unique_ptr<BYTE[]> AdaptersInfo(bool& oneAdapter) {
    ULONG size = sizeof(IP_ADAPTER_INFO);
    auto buffer = std::make_unique<BYTE[]>(size);
    DWORD result = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.get()), &size);
    oneAdapter = result == ERROR_SUCCESS;
    if (result == ERROR_BUFFER_OVERFLOW) {
        buffer = std::make_unique<BYTE[]>(size);
        result = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.get()), &size);
    }
    return result == ERROR_SUCCESS ? std::move(buffer) : nullptr;
}

}  // namespace

// ---- adapter and scan list ----

bool KVTWifiInterface::GetFirstWirelessCard() {
    INTFS_KEY_TABLE table{};
    DWORD result = wifi::WzcEnumInterfaces(&table);
    CriticalSectionLock lock(&_linkLock);
    _adapterName[0] = 0;
    if (result != ERROR_SUCCESS || table.dwNumIntfs == 0 || !table.pIntfs) {
        LocalFree(table.pIntfs);
        return false;
    }
    if (table.pIntfs[0].wszGuid) lstrcpynW(_adapterName, table.pIntfs[0].wszGuid, (int)std::size(_adapterName));
    LocalFree(table.pIntfs);
    return true;
}

void KVTWifiInterface::UpdateSSIDList() {
    INTF_ENTRY_EX entry{};
    std::wstring adapter;
    {
        CriticalSectionLock lock(&_linkLock);
        adapter = _adapterName;
    }
    entry.wszGuid = adapter.data();
    DWORD result = wifi::WzcQueryInterface(INTF_ALL, &entry);
    CriticalSectionLock lock(&_linkLock);
    if (result != ERROR_SUCCESS) {
        _scanList.clear();
    } else if (entry.rdBSSIDList.pData && entry.rdBSSIDList.dwDataLen >= WZC_CONFIG_LIST_SIZE(0)) {
        const auto* list = reinterpret_cast<const WZC_802_11_CONFIG_LIST*>(entry.rdBSSIDList.pData);
        ULONG count = list->NumberOfItems;
        ULONG room = (ULONG)((entry.rdBSSIDList.dwDataLen - WZC_CONFIG_LIST_SIZE(0)) / sizeof(WZC_WLAN_CONFIG));
        if (count > room) count = room;
        _scanList.clear();
        for (ULONG i = 0; i < count; ++i) {
            const WZC_WLAN_CONFIG& item = list->Config[i];
            if (item.Length == 0 || item.Ssid.SsidLength == 0 || item.Ssid.Ssid[0] == 0) continue;
            bool taken = false;
            for (const WZC_WLAN_CONFIG& other : _scanList)
                taken = taken || std::memcmp(other.Ssid.Ssid, item.Ssid.Ssid, NDIS_802_11_LENGTH_SSID) == 0;
            if (!taken) _scanList.push_back(item);
        }
    }
    wifi::WzcDeleteIntfObj(&entry);
}

void KVTWifiInterface::GetNetworkList(std::vector<Network>* networks) {
    if (!networks) return;
    UpdateSSIDList();
    CriticalSectionLock lock(&_linkLock);
    std::vector<Network> list;
    for (const WZC_WLAN_CONFIG& c : _scanList)
        list.push_back(Network{SsidText(SsidBytes(c)), SignalBars(c.Rssi), c.Privacy != Ndis802_11WEPDisabled});
    *networks = std::move(list);
}

int KVTWifiInterface::GetSignalStrength() {
    UpdateSSIDList();
    CriticalSectionLock lock(&_linkLock);
    const std::string current = WideToUtf8(_currentSSID);
    for (const WZC_WLAN_CONFIG& c : _scanList)
        if (SsidBytes(c) == current) return SignalBars(c.Rssi);
    return 0;
}

std::wstring KVTWifiInterface::GetCurrentSSID() {
    CriticalSectionLock lock(&_linkLock);
    return _currentSSID;
}

// ---- addresses ----

std::wstring KVTWifiInterface::GetIPAddress() {
    if (!_adapterPresent) return L"0.0.0.0";
    bool oneAdapter = false;
    std::unique_ptr<BYTE[]> buffer = AdaptersInfo(oneAdapter);
    CriticalSectionLock lock(&_linkLock);
    for (auto* a = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.get()); a; a = a->Next)
        if (std::strcmp(a->AdapterName, _narrowAdapterName) == 0)
            return WidenString(std::string(a->IpAddressList.IpAddress.String,
                                           strnlen(a->IpAddressList.IpAddress.String, 16)));
    return L"0.0.0.0";
}

const BYTE* KVTWifiInterface::GetMACAddress() {
    thread_local BYTE copy[6];
    BYTE mac[6] = {};
    if (_adapterPresent) {
        bool oneAdapter = false;
        std::unique_ptr<BYTE[]> buffer = AdaptersInfo(oneAdapter);
        auto* first = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.get());
        CriticalSectionLock lock(&_linkLock);
        if (first && oneAdapter) {
            std::memcpy(mac, first->Address, 6);
        } else {
            for (auto* a = first; a; a = a->Next)
                if (std::strcmp(a->AdapterName, _narrowAdapterName) == 0) {
                    std::memcpy(mac, a->Address, 6);
                    break;
                }
        }
    }
    CriticalSectionLock lock(&_linkLock);
    std::memcpy(_macAddress, mac, 6);
    std::memcpy(copy, mac, 6);
    return copy;
}

bool KVTWifiInterface::IsConnectedSSID() {
    std::wstring ip = GetIPAddress();
    CriticalSectionLock lock(&_linkLock);
    _ipAddress = ip;
    return ip != L"0.0.0.0";
}

// ---- the online test ----

// A bare TCP connect to the location service, on the current endpoint's
// port, with a time-out so that a host that drops the connection does not
// hold the client's thread.
bool KVTWifiInterface::IsOnline() {
    char host[256] = {};
    WideCharToMultiByte(CP_ACP, 0, _locationHost.c_str(), -1, host, (int)sizeof host - 1, nullptr, nullptr);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    bool online = false;
    SOCKET s = INVALID_SOCKET;
    if (getaddrinfo(host, _portText.c_str(), &hints, &found) == 0 && found) {
        s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ULONG nonBlocking = 1;
        if (s != INVALID_SOCKET && ioctlsocket(s, FIONBIO, &nonBlocking) == 0) {
            if (connect(s, found->ai_addr, found->ai_addrlen) == 0) {
                online = true;
            } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
                // poll, not select: a descriptor number has no upper bound here.
                WSAPOLLFD wait{};
                wait.fd = s;
                wait.events = POLLOUT;
                int error = 0;
                socklen_t size = sizeof error;
                online = WSAPoll(&wait, 1, kConnectTimeoutMs) == 1 &&
                         getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            }
        }
    }
    if (found) freeaddrinfo(found);
    if (s != INVALID_SOCKET) closesocket(s);
    if (!online) {
        // Live data gathered while the cloud cannot be reached is dropped.
        CriticalSectionLock lock(&_batchLock);
        _batchLength = 0;
        std::memset(_batch, 0, sizeof _batch);
    }
    return online;
}

// ---- engineering texts ----

std::wstring KVTWifiInterface::GetWifiEngineeringInfo(int type) {
    switch (type) {
    case 1: {
        CriticalSectionLock lock(&_linkLock);
        return _ipAddress;
    }
    case 2: {
        const BYTE* mac = GetMACAddress();
        return plat::Format(L"%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    }
    case 3:
        return _systemSettings.GetMachineId().substr(0, 36);
    case 4: {
        CriticalSectionLock lock(&_linkLock);
        std::wstring url = _endpointSecure ? L"https://" : L"http://";
        return url + Utf8ToWide(std::string(_endpointHost, strnlen(_endpointHost, sizeof _endpointHost))) +
               Utf8ToWide(std::string(_endpointPath, strnlen(_endpointPath, sizeof _endpointPath)));
    }
    default:
        return std::wstring();
    }
}

// ---- standby and writes: emptying the preferred list ----

bool KVTWifiInterface::ResetPreferredList(const std::wstring& adapterName) {
    std::wstring adapter = adapterName;
    INTF_ENTRY_EX entry{};
    entry.wszGuid = adapter.data();
    if (wifi::WzcQueryInterface(INTF_ALL, &entry) != ERROR_SUCCESS) {
        wifi::WzcDeleteIntfObj(&entry);
        return false;
    }
    RAW_DATA detached = entry.rdStSSIDList;
    entry.rdStSSIDList = RAW_DATA{};
    bool written = wifi::WzcSetInterface(INTF_PREFLIST, &entry) == ERROR_SUCCESS;
    LocalFree(detached.pData);
    wifi::WzcDeleteIntfObj(&entry);
    Sleep(kPreferredListSettleMs);
    return written;
}
