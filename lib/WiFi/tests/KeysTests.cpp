// Network keys: masked for the adapter, protected in the settings, never
// printed, and nowhere in the device root in the clear.
#include "WifiFixture.h"

#include <openssl/evp.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wifitest {
namespace {

namespace fs = std::filesystem;
using W = KVTWifiInterface;

// The adapter's preferred list as written, with the key material unmasked.
std::vector<WZC_WLAN_CONFIG> PreferredList() {
    INTF_ENTRY_EX entry{};
    entry.wszGuid = const_cast<LPWSTR>(L"WLAN1");
    std::vector<WZC_WLAN_CONFIG> items;
    if (WZCQueryInterfaceEx(nullptr, INTF_ALL, &entry, nullptr) != ERROR_SUCCESS) return items;
    if (auto* list = reinterpret_cast<WZC_802_11_CONFIG_LIST*>(entry.rdStSSIDList.pData))
        items.assign(list->Config, list->Config + list->NumberOfItems);
    WZCDeleteIntfObjEx(&entry);
    return items;
}

std::string Unmasked(const WZC_WLAN_CONFIG& c) {
    const BYTE mask[13] = WZC_KEY_MATERIAL_MASK;
    std::string key(32, '\0');
    for (int i = 0; i < 32; ++i) key[(size_t)i] = (char)(c.KeyMaterial[i] ^ mask[(7 * i) % 13]);
    return key;
}

std::string Raw(const WZC_WLAN_CONFIG& c) { return std::string(reinterpret_cast<const char*>(c.KeyMaterial), 32); }

std::string Psk(const std::string& pass, const std::string& ssid) {
    unsigned char key[32];
    PKCS5_PBKDF2_HMAC_SHA1(pass.data(), (int)pass.size(), reinterpret_cast<const unsigned char*>(ssid.data()),
                           (int)ssid.size(), 4096, 32, key);
    return std::string(reinterpret_cast<char*>(key), 32);
}

TEST_F(WifiTest, KeysAreMaskedForTheAdapterProtectedWhenStoredAndNeverPrinted) {
    const std::string wpaKey = "Sup3r secret phrase", wepKey = "k3y!!";
    Radio("add Home security=wpa2 pass=Sup3r%20secret%20phrase");
    Radio("add Old rssi=-50 security=wep pass=k3y!!");
    PlatformDebug_BeginCapture();
    Start();
    Ticks(1);

    // A visible WEP network with a key: shared-key authentication, the key
    // itself as key material, masked.
    PreferredNetwork old = Network(L"Old", L"k3y!!", false, 0, 0);
    wifi->AddPreferredNetwork(&old, false);
    EXPECT_EQ(TicksUntil(W::WIFI_ONLINE, 3), 1);
    std::vector<WZC_WLAN_CONFIG> written = PreferredList();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].AuthenticationMode, Ndis802_11AuthModeShared);
    EXPECT_EQ(written[0].KeyLength, wepKey.size());
    EXPECT_EQ(Unmasked(written[0]).substr(0, 5), wepKey);
    EXPECT_EQ(Raw(written[0]).find(wepKey), std::string::npos);

    // WPA2: the pre-shared key of the pass phrase and the SSID, masked.
    PreferredNetwork home = Network(L"Home", L"Sup3r secret phrase", false, 7, 6);
    wifi->AddPreferredNetwork(&home, false);
    EXPECT_EQ(TicksUntil(W::WIFI_ONLINE, 3), 1);
    written = PreferredList();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(Unmasked(written[0]), Psk(wpaKey, "Home"));
    EXPECT_NE(Raw(written[0]), Psk(wpaKey, "Home"));
    EXPECT_EQ(written[0].AuthenticationMode, Ndis802_11AuthModeWPA2PSK);

    std::wstring printed = PlatformDebug_EndCapture();
    EXPECT_NE(printed.find(L"writing \"Home\""), std::wstring::npos);  // the writes were printed ...
    EXPECT_EQ(printed.find(L"Sup3r"), std::wstring::npos);             // ... without their keys
    EXPECT_EQ(printed.find(L"k3y!!"), std::wstring::npos);

    // Both keys are stored, readable through the settings only.
    ASSERT_EQ(_systemSettings.GetNumPreferredNetworks(), 2);
    EXPECT_EQ(_systemSettings.GetPreferredNetwork(0).Key, L"k3y!!");
    EXPECT_EQ(_systemSettings.GetPreferredNetwork(1).Key, L"Sup3r secret phrase");

    // No file of the device root holds a key in the clear (UTF-8 or UTF-16),
    // but the radio's own description of its access points.
    wifi->StopAndWait();
    const std::string wide = std::string("S\0u\0p\0" "3\0r\0", 10);
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root.Path())) {
        if (!e.is_regular_file() || e.path().filename() == "radio") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        const std::string bytes = all.str();
        ++files;
        EXPECT_EQ(bytes.find("Sup3r"), std::string::npos) << e.path();
        EXPECT_EQ(bytes.find(wide), std::string::npos) << e.path();
        EXPECT_EQ(bytes.find(wepKey), std::string::npos) << e.path();
    }
    EXPECT_GT(files, 5);
}

}  // namespace
}  // namespace wifitest
