// The wireless configuration calls and the adapter addresses over the
// simulated radio.
#include "TestSupport.h"
#include "core/Codec.h"
#include "core/Debug.h"
#include "core/Memory.h"
#include "core/Process.h"
#include "net/IpHelper.h"
#include "net/Radio.h"
#include "net/Wzc.h"
#include "net/internal/Radio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace plat::net;

namespace {

// Drives the wireless calls and GetAdaptersInfo against a radio described by a text file in a
// temporary device root. A test writes the file with Radio, may hand over a preferred list with
// SetPreferred, and then reads the outcome through Visible (the scan) or Joined (the network and
// IP address). Both the file and the preferred list decide what is seen and joined, and a change
// to either shows in the next query. The lists that queries return belong to the caller and are
// released with WZCDeleteIntfObjEx.
class WzcTest : public ::testing::Test {
protected:
    // Runs after `root` has been constructed, so the reset and the calls that follow it already
    // meet the new device root.
    void SetUp() override { PlatformNet_ResetRadio(); }
    void Radio(const std::string& lines) { root.WriteHostFile(".system/radio", "VelmoraRadio 1\n" + lines); }

    // The visible networks by SSID, in order.
    std::vector<WZC_WLAN_CONFIG> Visible() {
        INTF_ENTRY_EX entry{};
        // The field wants a writable pointer but is given a literal, so neither the query nor the
        // delete call may write to or free the name.
        entry.wszGuid = const_cast<LPWSTR>(L"WLAN1");
        EXPECT_EQ(WZCQueryInterfaceEx(nullptr, INTF_ALL, &entry, nullptr), (DWORD)ERROR_SUCCESS);
        std::vector<WZC_WLAN_CONFIG> list;
        auto* raw = reinterpret_cast<WZC_802_11_CONFIG_LIST*>(entry.rdBSSIDList.pData);
        // The byte count must agree with the item count. No list at all is held to the size for
        // zero items.
        EXPECT_EQ(entry.rdBSSIDList.dwDataLen, WZC_CONFIG_LIST_SIZE(raw ? raw->NumberOfItems : 0));
        // Copied out before WZCDeleteIntfObjEx, which releases the block and sets the pointer to
        // null.
        if (raw) list.assign(raw->Config, raw->Config + raw->NumberOfItems);
        WZCDeleteIntfObjEx(&entry);
        EXPECT_EQ(entry.rdBSSIDList.pData, nullptr);
        return list;
    }
    // The SSID is a counted byte array, so the length field and not a terminating zero decides
    // where it ends.
    static std::string Ssid(const WZC_WLAN_CONFIG& c) {
        return std::string(reinterpret_cast<const char*>(c.Ssid.Ssid), c.Ssid.SsidLength);
    }
    // A preferred entry for `ssid` with the key a client would write.
    static WZC_WLAN_CONFIG Entry(const std::string& ssid, ULONG privacy, const std::string& key) {
        WZC_WLAN_CONFIG c{};
        c.Length = sizeof c;
        c.Ssid.SsidLength = (ULONG)ssid.size();
        std::memcpy(c.Ssid.Ssid, ssid.data(), ssid.size());
        c.Privacy = privacy;
        c.KeyLength = (ULONG)key.size();
        // For the two WPA ciphers the key is derived from the pass phrase and the SSID, so the
        // SSID has to be filled in before this. Other entries carry the key bytes as they are, at
        // most 32 of them.
        if (privacy == Ndis802_11Encryption2Enabled || privacy == Ndis802_11Encryption3Enabled)
            WZCPassword2Key(&c, key.c_str());
        else
            std::memcpy(c.KeyMaterial, key.data(), std::min<size_t>(key.size(), 32));
        // Up to here the key is in the clear, but the preferred list is expected to hold it
        // masked. UnmaskKey therefore serves to put the mask on.
        auto masked = UnmaskKey(c.KeyMaterial);  // the mask is its own inverse
        std::memcpy(c.KeyMaterial, masked.data(), masked.size());
        return c;
    }
    static DWORD SetPreferred(const std::vector<WZC_WLAN_CONFIG>& items) {
        INTF_ENTRY_EX entry{};
        entry.wszGuid = const_cast<LPWSTR>(L"wlan1");  // names match without regard to case
        if (!items.empty()) {
            // Taken from LocalAlloc because WZCDeleteIntfObjEx below releases it; a list on the
            // stack could not be handed to that call.
            auto* list = static_cast<WZC_802_11_CONFIG_LIST*>(LocalAlloc(LPTR, WZC_CONFIG_LIST_SIZE(items.size())));
            list->NumberOfItems = (ULONG)items.size();
            std::memcpy(list->Config, items.data(), items.size() * sizeof(WZC_WLAN_CONFIG));
            entry.rdStSSIDList.pData = reinterpret_cast<LPBYTE>(list);
            entry.rdStSSIDList.dwDataLen = (DWORD)WZC_CONFIG_LIST_SIZE(items.size());
        }
        DWORD result = WZCSetInterfaceEx(nullptr, INTF_PREFLIST, &entry, nullptr);
        // The list is released as soon as the call returns, so the layer has to work from a copy
        // of its own from then on.
        WZCDeleteIntfObjEx(&entry);
        return result;
    }
    // The joined SSID and the adapter's IP text.
    static std::string Joined(std::string* ip = nullptr) {
        INTF_ENTRY_EX entry{};
        entry.wszGuid = const_cast<LPWSTR>(L"WLAN1");
        WZCQueryInterfaceEx(nullptr, INTF_ALL, &entry, nullptr);
        std::string ssid(reinterpret_cast<const char*>(entry.rdSSID.pData), entry.rdSSID.dwDataLen);
        // The media state and the SSID must tell the same story: connected exactly when a name is
        // given.
        EXPECT_EQ(entry.ulMediaState, ssid.empty() ? (ULONG)NdisMediaStateDisconnected : (ULONG)NdisMediaStateConnected);
        WZCDeleteIntfObjEx(&entry);
        if (ip) {
            // Room for one record is enough, as the simulated radio has at most one adapter.
            IP_ADAPTER_INFO info;
            ULONG size = sizeof info;
            EXPECT_EQ(GetAdaptersInfo(&info, &size), (DWORD)ERROR_SUCCESS);
            *ip = info.IpAddressList.IpAddress.String;
        }
        return ssid;
    }

    testsupport::TempDeviceRoot root;
};

TEST_F(WzcTest, TheModuleIsTheLayersOwnAndItsEntryPointsAreFoundByName) {
    // Loaded by a full path in capitals, and still found as the layer's own module.
    HMODULE module = LoadLibraryW(L"\\windows\\WZCSAPI.DLL");
    ASSERT_NE(module, nullptr);
    // Comparing addresses shows that the lookup by name gives the very function this test is
    // linked with, not a second copy with state of its own.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "WZCQueryInterfaceEx")),
              reinterpret_cast<void*>(&WZCQueryInterfaceEx));
    for (const char* name : {"WZCEnumInterfaces", "WZCSetInterfaceEx", "WZCDeleteIntfObjEx", "WZCPassword2Key"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
}

TEST_F(WzcTest, EnumerationFollowsTheRadioFile) {
    INTFS_KEY_TABLE table{};
    ASSERT_EQ(WZCEnumInterfaces(nullptr, &table), (DWORD)ERROR_SUCCESS);  // no file: the default adapter
    ASSERT_EQ(table.dwNumIntfs, 1u);
    EXPECT_STREQ(table.pIntfs[0].wszGuid, L"WLAN1");
    LocalFree(table.pIntfs);  // one block, names included

    Radio("adapter none\n");
    // The table still holds the count and the freed pointer from the first call, so both must be
    // overwritten even though there is nothing to list.
    ASSERT_EQ(WZCEnumInterfaces(nullptr, &table), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(table.dwNumIntfs, 0u);
    EXPECT_EQ(table.pIntfs, nullptr);
    INTF_ENTRY_EX entry{};
    entry.wszGuid = const_cast<LPWSTR>(L"WLAN1");
    EXPECT_EQ(WZCQueryInterfaceEx(nullptr, INTF_ALL, &entry, nullptr), (DWORD)ERROR_FILE_NOT_FOUND);
    ULONG size = 0;
    // With no adapter the answer is ERROR_NO_DATA, even though the buffer is null and its size 0;
    // a request for a larger buffer would be wrong here.
    EXPECT_EQ(GetAdaptersInfo(nullptr, &size), (DWORD)ERROR_NO_DATA);

    Radio("adapter Wifi0\n");
    // `entry` still asks for WLAN1 while the file now names Wifi0. A name other than the current
    // adapter's is refused rather than served by the one adapter there is.
    EXPECT_EQ(WZCQueryInterfaceEx(nullptr, INTF_ALL, &entry, nullptr), (DWORD)ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(WZCEnumInterfaces(nullptr, &table), (DWORD)ERROR_SUCCESS);
    EXPECT_STREQ(table.pIntfs[0].wszGuid, L"Wifi0");
    LocalFree(table.pIntfs);
}

TEST_F(WzcTest, ScanShowsAnnouncedNetworksAndHiddenOnesOnlyWhenProbedFor) {
    // Five access points, of which the hidden Attic must stay out of the first scan. Home appears
    // twice with different strengths and must come back as two items, in file order.
    Radio("network \"Home\" rssi=-55 security=wpa2 pass=\"correct horse\"\n"
          "network \"Attic\" hidden rssi=-72 security=wpa pass=\"battery staple\"\n"
          "network \"Home\" rssi=-80 security=wpa2 pass=\"correct horse\"\n"
          "network \"Cafe\" rssi=-81\n"
          "network \"Old\" security=wep pass=\"abcde\"\n");
    std::vector<WZC_WLAN_CONFIG> seen = Visible();
    ASSERT_EQ(seen.size(), 4u);
    // "Old" has no rssi in the file and gets -60. Its WEP shows in the privacy field alone, as its
    // authentication mode is open, the same as for Cafe.
    struct Expect {
        const char* ssid;
        LONG rssi;
        ULONG privacy;
        int auth;
    } expect[] = {
        {"Home", -55, Ndis802_11Encryption3Enabled, Ndis802_11AuthModeWPA2PSK},
        {"Home", -80, Ndis802_11Encryption3Enabled, Ndis802_11AuthModeWPA2PSK},
        {"Cafe", -81, Ndis802_11WEPDisabled, Ndis802_11AuthModeOpen},
        {"Old", -60, Ndis802_11WEPEnabled, Ndis802_11AuthModeOpen},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Ssid(seen[i]), expect[i].ssid);
        EXPECT_EQ(seen[i].Length, sizeof(WZC_WLAN_CONFIG));
        EXPECT_EQ(seen[i].Rssi, expect[i].rssi);
        EXPECT_EQ(seen[i].Privacy, expect[i].privacy);
        EXPECT_EQ(seen[i].AuthenticationMode, expect[i].auth);
    }
    // The two items share an SSID, so the MAC address is what tells the access points apart.
    EXPECT_NE(std::memcmp(seen[0].MacAddress, seen[1].MacAddress, 6), 0);  // two access points

    // Naming Attic in the preferred list is what makes the scan probe for it. It then appears at
    // its place in the file, index 1, and the count goes from 4 to 5.
    ASSERT_EQ(SetPreferred({Entry("Attic", Ndis802_11Encryption2Enabled, "battery staple")}), (DWORD)ERROR_SUCCESS);
    seen = Visible();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(Ssid(seen[1]), "Attic");
}

TEST_F(WzcTest, TheAdapterJoinsTheFirstPreferredNetworkWhoseKeyFits) {
    Radio("network \"Home\" rssi=-55 security=wpa2 pass=\"correct horse\"\n"
          "network \"Shop\" rssi=-60 security=wpa pass=\"battery staple\"\n"
          "network \"Cafe\" rssi=-81\n"
          "network \"Old\" security=wep pass=\"abcde\"\n");
    const ULONG open = Ndis802_11WEPDisabled, wep = Ndis802_11WEPEnabled, tkip = Ndis802_11Encryption2Enabled,
                aes = Ndis802_11Encryption3Enabled;
    // Each case replaces the preferred list of the one before. "wrong horse!" has 12 characters, a
    // valid length for a pass phrase, so it fails because the key differs and not because of its
    // form. "abcdf" differs from the WEP key in its last byte only. In the last case Cafe at -81
    // wins over Home at -55, whose key fits too: the order of the list decides, not the signal.
    struct Case {
        std::vector<WZC_WLAN_CONFIG> preferred;
        const char* joined;
    } cases[] = {
        {{}, ""},
        {{Entry("Home", aes, "correct horse")}, "Home"},
        {{Entry("Home", aes, "wrong horse!")}, ""},
        {{Entry("Home", open, "")}, ""},                 // a secured network needs its key
        {{Entry("Shop", aes, "battery staple")}, "Shop"},  // WPA takes either cipher
        {{Entry("Cafe", open, "")}, "Cafe"},
        {{Entry("Cafe", wep, "")}, "Cafe"},              // no key: open
        {{Entry("Cafe", aes, "correct horse")}, ""},
        {{Entry("Old", wep, "abcde")}, "Old"},
        {{Entry("Old", wep, "abcdf")}, ""},
        {{Entry("Old", tkip, "abcde")}, ""},
        {{Entry("Nowhere", open, "")}, ""},
        {{Entry("Home", aes, "wrong horse!"), Entry("Cafe", open, "")}, "Cafe"},
        {{Entry("Cafe", open, ""), Entry("Home", aes, "correct horse")}, "Cafe"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_EQ(SetPreferred(cases[i].preferred), (DWORD)ERROR_SUCCESS);
        std::string ip;
        EXPECT_EQ(Joined(&ip), cases[i].joined) << "case " << i;
        EXPECT_EQ(ip == "0.0.0.0", *cases[i].joined == 0) << "case " << i << " ip " << ip;
    }
}

TEST_F(WzcTest, AJoinedNetworkGivesTheHostsAddressAndLosesItWhenItGoes) {
    Radio("network \"Cafe\" rssi=-81\n");
    ASSERT_EQ(SetPreferred({Entry("Cafe", Ndis802_11WEPDisabled, "")}), (DWORD)ERROR_SUCCESS);
    // The expected values come from the host at run time, so the test isn't tied to one machine's
    // address.
    HostAddress host = FirstHostInterface();
    IP_ADAPTER_INFO info;
    // Too small on purpose: the call must fail and write the size it needs into `size`, which the
    // next call then passes on unchanged.
    ULONG size = 10;
    EXPECT_EQ(GetAdaptersInfo(&info, &size), (DWORD)ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, sizeof(IP_ADAPTER_INFO));
    ASSERT_EQ(GetAdaptersInfo(&info, &size), (DWORD)ERROR_SUCCESS);
    EXPECT_STREQ(info.AdapterName, "WLAN1");
    EXPECT_EQ(info.AddressLength, 6u);
    EXPECT_EQ(std::memcmp(info.Address, host.mac, 6), 0);
    EXPECT_EQ(info.IpAddressList.IpAddress.String, host.ip);
    EXPECT_EQ(info.Next, nullptr);

    // Only the radio file changes here. The preferred list still names Cafe, yet the next query
    // must find the adapter disconnected without a new call to WZCSetInterfaceEx.
    EXPECT_EQ(PlatformNet_RadioControl("remove Cafe"), "ok");
    EXPECT_EQ(Joined(), "");
    ASSERT_EQ(GetAdaptersInfo(&info, &size), (DWORD)ERROR_SUCCESS);
    EXPECT_STREQ(info.IpAddressList.IpAddress.String, "0.0.0.0");
    EXPECT_EQ(std::memcmp(info.Address, host.mac, 6), 0);  // the adapter keeps its MAC
}

TEST_F(WzcTest, PreferredListsAreCheckedAndReadBack) {
    Radio("network \"Cafe\"\n");
    INTF_ENTRY_EX entry{};
    entry.wszGuid = const_cast<LPWSTR>(L"WLAN1");
    // This list is on the stack, so `entry` isn't given to WZCDeleteIntfObjEx in this test, unlike
    // in SetPreferred.
    WZC_802_11_CONFIG_LIST list{};
    list.NumberOfItems = 2;  // more items than bytes
    list.Config[0] = Entry("Cafe", Ndis802_11WEPDisabled, "");
    entry.rdStSSIDList.pData = reinterpret_cast<LPBYTE>(&list);
    entry.rdStSSIDList.dwDataLen = sizeof list;
    EXPECT_EQ(WZCSetInterfaceEx(nullptr, INTF_PREFLIST, &entry, nullptr), (DWORD)ERROR_INVALID_DATA);
    list.NumberOfItems = 1;
    // The item count is put right first, so the wrong Length is the only thing left to object to.
    // Length has to be sizeof(WZC_WLAN_CONFIG), as the accepted call below shows.
    list.Config[0].Length = 100;
    EXPECT_EQ(WZCSetInterfaceEx(nullptr, INTF_PREFLIST, &entry, nullptr), (DWORD)ERROR_INVALID_DATA);
    list.Config[0].Length = sizeof(WZC_WLAN_CONFIG);
    // Points into the test's own stack. Had the layer stored it, a later reader would follow a
    // pointer it doesn't own; the list read back must hold null instead.
    list.Config[0].rdUserData.pData = reinterpret_cast<LPBYTE>(&list);  // not kept
    list.Config[0].rdUserData.dwDataLen = 4;
    DWORD served = 0;
    EXPECT_EQ(WZCSetInterfaceEx(nullptr, INTF_PREFLIST, &entry, &served), (DWORD)ERROR_SUCCESS);
    // The last argument reports which of the requested parts were dealt with.
    EXPECT_EQ(served, (DWORD)INTF_PREFLIST);

    INTF_ENTRY_EX read{};
    read.wszGuid = const_cast<LPWSTR>(L"WLAN1");
    ASSERT_EQ(WZCQueryInterfaceEx(nullptr, INTF_ALL, &read, &served), (DWORD)ERROR_SUCCESS);
    // INTF_ALL asks for many parts at once, so only the bit of interest is picked out of the
    // answer.
    EXPECT_EQ(served & INTF_PREFLIST, (DWORD)INTF_PREFLIST);
    auto* back = reinterpret_cast<WZC_802_11_CONFIG_LIST*>(read.rdStSSIDList.pData);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->NumberOfItems, 1u);
    EXPECT_EQ(Ssid(back->Config[0]), "Cafe");
    EXPECT_EQ(back->Config[0].rdUserData.pData, nullptr);
    EXPECT_STREQ(read.wszGuid, L"WLAN1");  // the caller's, untouched
    WZCDeleteIntfObjEx(&read);

    EXPECT_EQ(SetPreferred({}), (DWORD)ERROR_SUCCESS);  // no data: an empty list
    // `read` is used again after its lists were released. The query fills it anew, and an empty
    // preferred list comes back as a null pointer rather than a list of zero items.
    ASSERT_EQ(WZCQueryInterfaceEx(nullptr, INTF_ALL, &read, nullptr), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(read.rdStSSIDList.pData, nullptr);
    WZCDeleteIntfObjEx(&read);
}

// The pre-shared key of IEEE 802.11i, annex H.4 (pass phrase "password", SSID "IEEE").
TEST_F(WzcTest, PassPhraseToKeyIsTheWpaPreSharedKey) {
    // The SSID goes into the key along with the pass phrase, so it must be set before the call;
    // the same phrase under another SSID gives another key.
    WZC_WLAN_CONFIG c{};
    c.Ssid.SsidLength = 4;
    std::memcpy(c.Ssid.Ssid, "IEEE", 4);
    ASSERT_EQ(WZCPassword2Key(&c, "password"), (DWORD)ERROR_SUCCESS);
    const uint8_t expected[32] = {0xf4, 0x2c, 0x6f, 0xc5, 0x2d, 0xf0, 0xeb, 0xef, 0x9e, 0xbb, 0x4b,
                                  0x90, 0xb3, 0x8a, 0x5f, 0x90, 0x2e, 0x83, 0xfe, 0x1b, 0x13, 0x5a,
                                  0x70, 0xe2, 0x3a, 0xed, 0x76, 0x2e, 0x97, 0x10, 0xa1, 0x2e};
    // The key is compared as it stands, so WZCPassword2Key leaves it unmasked. That is why Entry
    // puts the mask on afterwards.
    EXPECT_EQ(std::memcmp(c.KeyMaterial, expected, 32), 0);
    EXPECT_EQ(WZCPassword2Key(nullptr, "x"), (DWORD)ERROR_INVALID_PARAMETER);
}

// A runaway radio file (megabytes of access points, a version of its own):
// a scan reads no more than the limits allow and says so on the debug output.
TEST_F(WzcTest, AnOversizedRadioFileIsReadUpToItsLimits) {
    std::string text = "VelmoraRadio 9\n";
    // Grows the text to 4 MiB, sixteen times the 262144 bytes that are read. The part that is read
    // still holds thousands of network lines, so both limits are reached in one scan.
    for (int i = 0; text.size() < 4 * 1024 * 1024; ++i) text += "network \"Net" + std::to_string(i) + "\" rssi=-50\n";
    root.WriteHostFile(".system/radio", text);
    // The capture has to surround the scan, since the file is read during the query and its
    // messages go out then.
    PlatformDebug_BeginCapture();
    const std::vector<WZC_WLAN_CONFIG> visible = Visible();
    const std::string log = plat::ToUtf8(PlatformDebug_EndCapture());
    ASSERT_EQ(visible.size(), kMaxRadioNetworks);
    EXPECT_EQ(Ssid(visible.back()), "Net255");
    for (const char* line : {"line 1: unknown version 'VelmoraRadio 9'", "larger than 262144 bytes",
                             "line 258: more than 256 access points"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
