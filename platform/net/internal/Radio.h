// The simulated radio of this process: the radio file as last read, the
// adapter's preferred list, and which network the adapter has joined.
#pragma once

#include "RadioFile.h"
#include "net/Wzc.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat::net {

class CRadio {
public:
    static CRadio& Get();

    // A consistent picture of the radio, the file read again when it changed.
    struct View {
        RadioConfig config;
        std::vector<WZC_WLAN_CONFIG> preferred;
        int joined = -1;  // index into config.networks, -1: none
    };
    View Snapshot();
    void SetPreferred(std::vector<WZC_WLAN_CONFIG> list);
    void Reset();

    // The visible networks: every access point that announces itself, and the
    // hidden ones whose SSID the preferred list holds.
    static std::vector<WZC_WLAN_CONFIG> Visible(const View& view);
    // The record of access point `index` as a scan shows it.
    static WZC_WLAN_CONFIG RecordOf(const AccessPoint& ap, int index);

private:
    CRadio() = default;
    void ReloadLocked();
    bool KeyFitsLocked(const AccessPoint& ap, const WZC_WLAN_CONFIG& entry);
    int JoinedLocked();

    std::mutex _mutex;
    RadioConfig _config;
    std::string _identity;  // path, inode, size and time of the file last read
    std::vector<WZC_WLAN_CONFIG> _preferred;
    std::map<std::string, std::array<uint8_t, 32>> _psk;  // by pass phrase and SSID
};

// The WPA pre-shared key: PBKDF2-HMAC-SHA1 of the pass phrase, salted with
// the SSID, 4096 rounds, 32 bytes.
std::array<uint8_t, 32> DerivePsk(const std::string& pass, const std::string& ssid);

// The key material of a record with the mask of net/Wzc.h taken off (or put on).
std::array<uint8_t, WZCCTL_MAX_WEPK_MATERIAL> UnmaskKey(const UCHAR* material);

// The host's first non-loopback IPv4 interface: its address, mask and MAC;
// 127.0.0.1, 255.0.0.0 and zero bytes when there is none.
struct HostAddress {
    std::string ip = "127.0.0.1";
    std::string mask = "255.0.0.0";
    uint8_t mac[6] = {};
};
HostAddress FirstHostInterface();

}  // namespace plat::net
