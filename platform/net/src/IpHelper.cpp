// GetAdaptersInfo: the simulated wireless adapter with the host's addresses.
#include "net/IpHelper.h"
#include "net/internal/Radio.h"

#include <cstdio>
#include <cstring>

using namespace plat::net;

namespace {

// Answers the adapter query with a single record, made from a snapshot of the simulated radio and
// the host's first interface. GetAdaptersInfo checks the adapter and the buffer before it fills
// anything, and SetAddress writes each address and mask as text, cut to the field's size.
void SetAddress(IP_ADDR_STRING& to, const std::string& ip, const std::string& mask) {
    std::snprintf(to.IpAddress.String, sizeof to.IpAddress.String, "%s", ip.c_str());
    std::snprintf(to.IpMask.String, sizeof to.IpMask.String, "%s", mask.c_str());
}

}  // namespace

extern "C" DWORD GetAdaptersInfo(PIP_ADAPTER_INFO pAdapterInfo, PULONG pOutBufLen) {
    if (!pOutBufLen) return ERROR_INVALID_PARAMETER;
    CRadio::View view = CRadio::Get().Snapshot();
    if (!view.config.hasAdapter) return ERROR_NO_DATA;
    // A caller may pass null to learn the size: it gets the length and ERROR_BUFFER_OVERFLOW, then
    // calls again.
    if (!pAdapterInfo || *pOutBufLen < sizeof(IP_ADAPTER_INFO)) {
        *pOutBufLen = sizeof(IP_ADAPTER_INFO);
        return ERROR_BUFFER_OVERFLOW;
    }
    HostAddress host = FirstHostInterface();
    IP_ADAPTER_INFO& info = *pAdapterInfo;
    std::memset(&info, 0, sizeof info);
    // Adapter names are plain ASCII (net/Radio.h), the same in every code page.
    std::snprintf(info.AdapterName, sizeof info.AdapterName, "%s", view.config.adapterName.c_str());
    std::snprintf(info.Description, sizeof info.Description, "Simulated 802.11 adapter");
    info.AddressLength = 6;
    std::memcpy(info.Address, host.mac, 6);
    info.Index = 1;
    info.ComboIndex = 1;
    info.Type = IF_TYPE_IEEE80211;
    info.DhcpEnabled = 1;
    // joined is an index, so 0 is a network too and only -1 means none; without one the address
    // and mask read 0.0.0.0.
    bool joined = view.joined >= 0;
    SetAddress(info.IpAddressList, joined ? host.ip : "0.0.0.0", joined ? host.mask : "0.0.0.0");
    SetAddress(info.GatewayList, "0.0.0.0", "0.0.0.0");
    SetAddress(info.DhcpServer, "0.0.0.0", "0.0.0.0");
    SetAddress(info.PrimaryWinsServer, "0.0.0.0", "0.0.0.0");
    SetAddress(info.SecondaryWinsServer, "0.0.0.0", "0.0.0.0");
    return ERROR_SUCCESS;
}
