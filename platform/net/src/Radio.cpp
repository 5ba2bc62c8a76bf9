// The simulated radio: reading its file, the preferred list, joining.
#include "net/internal/Radio.h"

#include "core/Debug.h"
#include "core/DeviceRoot.h"
#include "core/Codec.h"
#include "net/Radio.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <openssl/evp.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace plat::net {
namespace {

// Any value outside the four names falls through to the open setting. JoinedLocked does not use
// this mapping. It fills the Privacy field that RecordOf reports.
ULONG PrivacyOf(Security s) {
    switch (s) {
    case Security::Open: return Ndis802_11WEPDisabled;
    case Security::Wep: return Ndis802_11WEPEnabled;
    case Security::Wpa: return Ndis802_11Encryption2Enabled;
    case Security::Wpa2: return Ndis802_11Encryption3Enabled;
    }
    return Ndis802_11WEPDisabled;
}

// WEP shares the open mode with unencrypted networks, so a caller tells the two apart by the
// Privacy value from PrivacyOf.
NDIS_802_11_AUTHENTICATION_MODE AuthOf(Security s) {
    switch (s) {
    case Security::Wpa: return Ndis802_11AuthModeWPAPSK;
    case Security::Wpa2: return Ndis802_11AuthModeWPA2PSK;
    default: return Ndis802_11AuthModeOpen;
    }
}

std::string SsidOf(const WZC_WLAN_CONFIG& c) {
    // The length comes from a caller's record, so it is cut to the size of the SSID array; a
    // stated length of 200 reads no further than the array's end.
    ULONG length = c.Ssid.SsidLength < NDIS_802_11_LENGTH_SSID ? c.Ssid.SsidLength : NDIS_802_11_LENGTH_SSID;
    return std::string(reinterpret_cast<const char*>(c.Ssid.Ssid), length);
}

// The radio file, up to one byte past its limit (ParseRadio reports the rest).
bool ReadRadioText(const std::string& path, std::string& text) {
    // False means the file could not be opened; an empty file gives true and an empty text.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The extra byte makes an oversized file visible: ParseRadio compares the text's size with the
    // limit, and a file cut exactly at the limit would look complete.
    text.resize(kMaxRadioFileBytes + 1);
    in.read(text.data(), (std::streamsize)text.size());
    text.resize((size_t)in.gcount());
    return true;
}

}  // namespace

// The WPA pre-shared key: PBKDF2 with HMAC-SHA1, the SSID as salt, 4096 rounds, 32 bytes. Because
// of the salt, one pass phrase gives different keys on different SSIDs. The rounds make it slow on
// purpose, which is why KeyFitsLocked caches the results.
std::array<uint8_t, 32> DerivePsk(const std::string& pass, const std::string& ssid) {
    std::array<uint8_t, 32> key{};
    PKCS5_PBKDF2_HMAC_SHA1(pass.data(), (int)pass.size(), reinterpret_cast<const unsigned char*>(ssid.data()),
                           (int)ssid.size(), 4096, (int)key.size(), key.data());
    return key;
}

// Takes the mask off the key bytes of a preferred entry. XOR is its own inverse, so the same steps
// would also put the mask on. `material` must hold WZCCTL_MAX_WEPK_MATERIAL bytes.
std::array<uint8_t, WZCCTL_MAX_WEPK_MATERIAL> UnmaskKey(const UCHAR* material) {
    static const BYTE kMask[13] = WZC_KEY_MATERIAL_MASK;
    std::array<uint8_t, WZCCTL_MAX_WEPK_MATERIAL> key{};
    // The mask is walked in steps of 7 modulo 13: i = 0, 1, 2, 3 use mask bytes 0, 7, 1, 8. As 7
    // and 13 have no common factor, the 13 mask bytes are each used once before the pattern
    // repeats.
    for (size_t i = 0; i < key.size(); ++i) key[i] = material[i] ^ kMask[(7 * i) % 13];
    return key;
}

// The object is created on first use and not destroyed at exit, so calls made while static objects
// are being torn down still find it.
CRadio& CRadio::Get() {
    static CRadio* radio = new CRadio;  // used until the process ends
    return *radio;
}

// Reads the radio file again when it has changed since the last call. The caller holds _mutex.
void CRadio::ReloadLocked() {
    std::string path = PlatformNet_RadioFile();
    struct stat st {};
    // The identity is the path plus inode, size and modification time. A missing file leaves the
    // bare path, so creating or deleting the file counts as a change too. A rename over the file
    // brings in another inode even if size and time agree.
    std::string identity = path;
    if (stat(path.c_str(), &st) == 0)
        identity += ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (identity == _identity) return;
    // The stat was taken before the read, so a file replaced in between has a different identity
    // at the next call and is read then. Storing it here also means that a bad file's errors are
    // printed once per change, not at every scan.
    _identity = identity;
    std::string text;
    if (!ReadRadioText(path, text)) {
        // An unreadable file gives the defaults of RadioConfig: an adapter with no networks in
        // range.
        _config = RadioConfig();
        return;
    }
    std::vector<std::string> errors;
    _config = ParseRadio(text, &errors);
    for (const std::string& e : errors) OutputDebugStringW(FromUtf8("Radio file " + path + ", " + e + "\n").c_str());
}

// Tells whether a preferred entry carries the right key for an access point; JoinedLocked has
// already matched the SSID. The caller holds _mutex because the key cache _psk may grow here.
bool CRadio::KeyFitsLocked(const AccessPoint& ap, const WZC_WLAN_CONFIG& entry) {
    auto key = UnmaskKey(entry.KeyMaterial);
    switch (ap.security) {
    case Security::Open:
        return entry.Privacy == Ndis802_11WEPDisabled || entry.KeyLength == 0;
    case Security::Wep:
        // CheckAccessPoint limits a WEP pass to 5 or 13 characters, so the comparison stays inside
        // the unmasked key.
        return entry.Privacy == Ndis802_11WEPEnabled && entry.KeyLength == ap.pass.size() &&
               std::memcmp(key.data(), ap.pass.data(), ap.pass.size()) == 0;
    case Security::Wpa:
    case Security::Wpa2: {
        // Either WPA cipher is accepted for either WPA generation; the key decides.
        if (entry.Privacy != Ndis802_11Encryption2Enabled && entry.Privacy != Ndis802_11Encryption3Enabled)
            return false;
        // The zero byte keeps the two parts apart: pass "abcdefgh" with SSID "ij" and pass
        // "abcdefghi" with SSID "j" would otherwise share one cache entry.
        std::string cacheKey = ap.pass + '\0' + ap.ssid;
        auto it = _psk.find(cacheKey);
        if (it == _psk.end()) it = _psk.emplace(cacheKey, DerivePsk(ap.pass, ap.ssid)).first;
        return std::memcmp(key.data(), it->second.data(), 32) == 0;
    }
    }
    return false;
}

// Returns the index in _config.networks of the access point the adapter is joined to, or -1. The
// order of the preferred list comes before signal strength: a weak match for the first entry beats
// a strong match for the second. Hidden networks are joined like others.
int CRadio::JoinedLocked() {
    if (!_config.hasAdapter) return -1;
    for (const WZC_WLAN_CONFIG& entry : _preferred) {
        std::string ssid = SsidOf(entry);
        int best = -1;
        for (size_t i = 0; i < _config.networks.size(); ++i) {
            const AccessPoint& ap = _config.networks[i];
            if (ap.ssid != ssid || !KeyFitsLocked(ap, entry)) continue;
            // Among access points that fit the same entry the strongest wins, -50 over -70. On a
            // tie the earlier one in the file stays.
            if (best < 0 || ap.rssi > _config.networks[(size_t)best].rssi) best = (int)i;
        }
        if (best >= 0) return best;
    }
    return -1;
}

// The way in for the WZC calls: refreshes the file, works out the join and copies the result under
// one lock. As `joined` is an index into the copied config.networks, the two must come from the
// same moment; callers then use the view without a lock.
CRadio::View CRadio::Snapshot() {
    std::lock_guard<std::mutex> lock(_mutex);
    ReloadLocked();
    View view;
    view.config = _config;
    view.preferred = _preferred;
    view.joined = JoinedLocked();
    return view;
}

// Replaces the whole list; an empty one leaves the adapter with nothing to join. The join itself
// is not stored but worked out again at the next Snapshot.
void CRadio::SetPreferred(std::vector<WZC_WLAN_CONFIG> list) {
    // The service keeps no pointer of its caller's.
    for (WZC_WLAN_CONFIG& c : list) {
        c.rdUserData = RAW_DATA{};
        c.rdNetworkData = RAW_DATA{};
        c.EapolParams.dwAuthDataLen = 0;
        c.EapolParams.pbAuthData = nullptr;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _preferred = std::move(list);
}

// _psk may stay, since its keys depend on nothing but pass phrase and SSID. Clearing _identity
// makes the next Snapshot read the file again even if it did not change.
void CRadio::Reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _preferred.clear();
    _identity.clear();
}

// Builds the record a scan reports for one access point. The SSID must have passed
// CheckAccessPoint, as it is copied without a further length check. The pass phrase is left out,
// and the key fields stay zero.
WZC_WLAN_CONFIG CRadio::RecordOf(const AccessPoint& ap, int index) {
    WZC_WLAN_CONFIG c{};
    c.Length = sizeof c;
    // The last two bytes come from the position in the network list, so access points with the
    // same SSID still differ: index 0 ends in 00 01, index 1 in 00 02. WZCQueryInterfaceEx passes
    // the same index for the joined network, so its BSSID matches the one in the list.
    const uint8_t bssid[6] = {0x02, 0x56, 0x4C, 0x00, (uint8_t)(index >> 8), (uint8_t)(index + 1)};
    std::memcpy(c.MacAddress, bssid, 6);
    c.Ssid.SsidLength = (ULONG)ap.ssid.size();
    std::memcpy(c.Ssid.Ssid, ap.ssid.data(), ap.ssid.size());
    c.Privacy = PrivacyOf(ap.security);
    c.Rssi = ap.rssi;
    c.NetworkTypeInUse = Ndis802_11OFDM24;
    c.Configuration.Length = sizeof c.Configuration;
    c.Configuration.BeaconPeriod = 100;
    c.Configuration.DSConfig = 2437000;  // channel 6
    c.InfrastructureMode = Ndis802_11Infrastructure;
    const UCHAR rates[8] = {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24};
    std::memcpy(c.SupportedRates, rates, 8);
    c.AuthenticationMode = AuthOf(ap.security);
    c.WPAMCastCipher = ap.security == Security::Wpa    ? Ndis802_11Encryption2Enabled
                       : ap.security == Security::Wpa2 ? Ndis802_11Encryption3Enabled
                                                       : 0;
    return c;
}

// Lists what a scan shows. A hidden network appears once a preferred entry names its SSID, whether
// or not the key fits.
std::vector<WZC_WLAN_CONFIG> CRadio::Visible(const View& view) {
    std::vector<WZC_WLAN_CONFIG> list;
    if (!view.config.hasAdapter) return list;
    for (size_t i = 0; i < view.config.networks.size(); ++i) {
        const AccessPoint& ap = view.config.networks[i];
        bool probed = false;
        for (const WZC_WLAN_CONFIG& entry : view.preferred) probed = probed || SsidOf(entry) == ap.ssid;
        // The index is the position in the file's list, not in the result, so leaving out a hidden
        // network does not change the others' BSSIDs.
        if (!ap.hidden || probed) list.push_back(RecordOf(ap, (int)i));
    }
    return list;
}

// Finds the address, mask and MAC of the first interface that is up, has an IPv4 address and is
// not loopback. Without one, the default HostAddress is returned.
HostAddress FirstHostInterface() {
    HostAddress host;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return host;
    const ifaddrs* chosen = nullptr;
    for (const ifaddrs* a = all; a && !chosen; a = a->ifa_next)
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET && (a->ifa_flags & IFF_UP) &&
            !(a->ifa_flags & IFF_LOOPBACK))
            chosen = a;
    if (chosen) {
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(chosen->ifa_addr)->sin_addr, text, sizeof text);
        host.ip = text;
        if (chosen->ifa_netmask) {
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(chosen->ifa_netmask)->sin_addr, text,
                      sizeof text);
            host.mask = text;
        }
        // getifaddrs gives an entry per address family, so the MAC sits in a separate AF_PACKET
        // entry that shares the interface name. Hardware addresses that are not 6 bytes long are
        // not copied.
        for (const ifaddrs* a = all; a; a = a->ifa_next) {
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || std::strcmp(a->ifa_name, chosen->ifa_name))
                continue;
            const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
            if (link->sll_halen == 6) std::memcpy(host.mac, link->sll_addr, 6);
            break;
        }
    }
    // `chosen` points into this list, so everything needed from it has to be copied out before
    // this call.
    freeifaddrs(all);
    return host;
}

}  // namespace plat::net

using namespace plat::net;

std::string PlatformNet_RadioFile() { return PlatformSystemPath("radio"); }

// Edits run under a lock file, so the simulator and a test (or two
// simulator connections) never lose each other's changes; readers need no
// lock, since the file is replaced whole by a rename.
std::string PlatformNet_RadioControl(const std::string& line) {
    std::string path = PlatformNet_RadioFile();
    // The lock sits on a file of its own because the rename below replaces the radio file's inode;
    // a lock on the radio file would stay with the old one.
    int lockFd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0 || flock(lockFd, LOCK_EX) != 0) {
        if (lockFd >= 0) close(lockFd);
        return "error cannot lock the radio file";
    }
    std::string text;
    // An edit rewrites the file from the parsed model, so comments and lines that did not parse
    // are not carried over. A missing file starts from the defaults.
    RadioConfig config = ReadRadioText(path, text) ? ParseRadio(text) : RadioConfig();
    bool changed = false;
    std::string reply = ApplyRadioControl(config, line, changed);
    if (changed) {
        std::string temporary = path + ".new";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatRadio(config);
        // Closing flushes the buffer, so a write failure shows in the stream's state before the
        // rename puts the new text in place.
        out.close();
        if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) reply = "error cannot write the radio file";
    }
    // Closing the descriptor releases the flock. The lock file itself stays for the next edit.
    close(lockFd);
    return reply;
}

void PlatformNet_ResetRadio() { CRadio::Get().Reset(); }
