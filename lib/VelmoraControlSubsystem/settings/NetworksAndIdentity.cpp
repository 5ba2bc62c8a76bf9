// Preferred Wi-Fi networks, the serial number and the time zone: the settings
// with more behaviour than one key and one default.
#include "settings/DataProtection.h"
#include "settings/DebugOut.h"
#include "settings/ModelTables.h"
#include "settings/SettingsKeys.h"
#include "settings/SystemSettings.h"

#include <cstdio>

using namespace vcs;

namespace {

std::wstring NetworkKey(NetworkField field, int number) {
    return kNetworkKeys[field].prefix + std::to_wstring(number);
}

}  // namespace

// ---- preferred networks ----

int CSystemSettings::GetNumPreferredNetworks() { return ReadInt(kNumPreferredNetworks); }

PreferredNetwork CSystemSettings::GetPreferredNetwork(int number) {
    PreferredNetwork network;
    network.SSID = GetConfig(NetworkKey(kNetSSID, number), std::wstring());
    CDataProtection::Unprotect(GetConfig(NetworkKey(kNetKey, number), std::wstring()), network.Key);
    network.Hidden = GetConfig(NetworkKey(kNetHidden, number), 0) == 1;
    network.Auth = GetConfig(NetworkKey(kNetAuth, number), 0);
    network.Enc = GetConfig(NetworkKey(kNetEnc, number), 0);
    network.Eap = GetConfig(NetworkKey(kNetEap, number), 0);
    network.Order = GetConfig(NetworkKey(kNetOrder, number), 0);
    return network;
}

// The network key never reaches the table in plain text.
void CSystemSettings::StorePreferredNetwork(int number, const PreferredNetwork& network, int order) {
    std::wstring sealed;
    if (!CDataProtection::Protect(network.Key, sealed))
        DebugOut(L"CSystemSettings: the key of network " + std::to_wstring(number) +
                 L" cannot be protected and is stored empty");
    UpdateConfig(NetworkKey(kNetSSID, number), network.SSID);
    UpdateConfig(NetworkKey(kNetKey, number), sealed);
    UpdateConfig(NetworkKey(kNetHidden, number), network.Hidden ? 1 : 0);
    UpdateConfig(NetworkKey(kNetAuth, number), network.Auth);
    UpdateConfig(NetworkKey(kNetEnc, number), network.Enc);
    UpdateConfig(NetworkKey(kNetEap, number), network.Eap);
    UpdateConfig(NetworkKey(kNetOrder, number), order);
}

int CSystemSettings::AddPreferredNetwork(PreferredNetwork& network) {
    const int count = GetNumPreferredNetworks();
    for (int i = 0; i < count; ++i) {
        if (GetConfig(NetworkKey(kNetSSID, i), std::wstring()) == network.SSID) {
            StorePreferredNetwork(i, network, network.Order);
            return i;
        }
    }
    // A new network is the one joined last: it is tried first.
    StorePreferredNetwork(count, network, 0);
    WriteInt(kNumPreferredNetworks, count + 1);
    return -1;
}

void CSystemSettings::OrderPreferredNetwork(int number) {
    const int count = GetNumPreferredNetworks();
    if (number == -1) {
        // The last network was just added with order 0; every earlier one
        // steps back.
        for (int i = 0; i < count - 1; ++i) {
            PreferredNetwork network = GetPreferredNetwork(i);
            network.Order = 1;
            AddPreferredNetwork(network);
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        PreferredNetwork network = GetPreferredNetwork(i);
        network.Order = (i == number) ? 0 : 1;
        AddPreferredNetwork(network);
    }
}

// The per-network keys stay and are overwritten as networks are added again.
void CSystemSettings::ClearPreferredNetworks() { WriteInt(kNumPreferredNetworks, 0); }

// ---- serial number ----

std::wstring CSystemSettings::GetSerialNumber() {
    char group[16];
    std::wstring serial;
    for (int setting : {kSerialNumber1, kSerialNumber2, kSerialNumber3}) {
        snprintf(group, sizeof group, "%05d", ReadInt(setting));
        for (const char* c = group; *c; ++c) serial += (wchar_t)*c;
    }
    return serial;
}

// The asset-management reply carries exactly 15 digits. Anything else is
// refused with a line on the debug output, so a damaged reply cannot clobber
// the stored serial number.
void CSystemSettings::SetSerialNumber(std::wstring text) {
    bool digits = text.size() == 15;
    for (wchar_t c : text) digits = digits && c >= L'0' && c <= L'9';
    if (!digits) {
        DebugOut(L"CSystemSettings: serial number \"" + text + L"\" is not 15 digits; the stored one is kept");
        return;
    }
    const int settings[3] = {kSerialNumber1, kSerialNumber2, kSerialNumber3};
    for (int part = 0; part < 3; ++part) {
        int value = 0;
        for (int i = 0; i < 5; ++i) value = value * 10 + (text[(size_t)(part * 5 + i)] - L'0');
        WriteInt(settings[part], value);
    }
}

// ---- time zone ----

std::wstring CSystemSettings::GetTimeZone() {
    const SettingKey& k = kSettingKeys[kTimeZone];
    return GetConfig(k.key, std::wstring(k.textDefault));
}

int CSystemSettings::GetTimeZoneNumber() { return ReadInt(kZoneNumber); }

void CSystemSettings::SetTimeZoneNumber(int number) {
    if (number < 0 || number >= kTimeZoneCount) number = 0;
    WriteInt(kZoneNumber, number);
    UpdateConfig(kSettingKeys[kTimeZone].key, std::wstring(g_timeZoneNames[number]));
}

void CSystemSettings::SetTimeZone(std::wstring name) {
    int first = -1, count = 0;
    for (int i = 0; i < kTimeZoneCount; ++i) {
        if (name == g_timeZoneNames[i]) {
            if (first < 0) first = i;
            ++count;
        }
    }
    if (first < 0) {
        const SettingKey& zone = kSettingKeys[kTimeZone];
        const SettingKey& number = kSettingKeys[kZoneNumber];
        UpdateConfig(zone.key, std::wstring(zone.textDefault));
        WriteInt(kZoneNumber, number.intDefault);
        return;
    }
    UpdateConfig(kSettingKeys[kTimeZone].key, name);
    // A stored number among the name's entries is kept: several entries (with
    // labels of their own in the console's list) share one zone name.
    int stored = GetConfig(kSettingKeys[kZoneNumber].key, 0);
    if (stored < first || stored > first + count - 1) WriteInt(kZoneNumber, first);
}
