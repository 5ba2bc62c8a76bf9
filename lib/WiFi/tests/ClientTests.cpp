// The client object: the network list and signal bars, the engineering
// texts, the machine state, standby, certificates and the posting rules of
// the cloud requests.
#include "TestCertificate.h"
#include "WifiFixture.h"

#include "core/Files.h"
#include "core/Text.h"
#include "net/CertStore.h"
#include "records/User.h"
#include "records/Workout.h"
#include "LayerThread.h"

#include <atomic>
#include <cstdio>
#include <utility>
#include <cwctype>

namespace wifitest {
namespace {

using W = KVTWifiInterface;

TEST_F(WifiTest, NetworkListGivesBarsFromTheSignalAndOneEntryPerSsid) {
    struct Case {
        const char* ssid;
        int rssi;
        int bars;
    } cases[] = {{"A", -90, 1}, {"B", -91, 0}, {"C", -77, 1}, {"D", -76, 2},
                 {"E", -70, 2}, {"F", -69, 3}, {"G", -100, 0}, {"H", 0, 3}};
    for (const Case& c : cases) Radio(std::string("add ") + c.ssid + " rssi=" + std::to_string(c.rssi));
    Radio("add A rssi=-40");  // a second access point of A: one entry, the first one seen
    Radio("add Lock security=wep pass=abcde");
    Radio("add Caf%C3%A9 security=wpa pass=12345678");
    Start();
    Ticks(1);
    std::vector<W::Network> list;
    wifi->GetNetworkList(&list);
    ASSERT_EQ(list.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(list[i].SSID, plat::FromUtf8(cases[i].ssid));
        EXPECT_EQ(list[i].Signal, cases[i].bars) << cases[i].rssi;
        EXPECT_FALSE(list[i].Secured);
    }
    EXPECT_TRUE(list[8].Secured);
    EXPECT_EQ(list[9].SSID, L"Caf\u00e9");  // UTF-8 SSIDs show as text
    EXPECT_TRUE(list[9].Secured);
}

TEST_F(WifiTest, SignalStrengthFollowsTheCurrentNetworkAndIsZeroWhenItGoes) {
    Radio("add Caf%C3%A9 rssi=-72 security=wpa2 pass=12345678");
    Start();
    Ticks(1);
    PreferredNetwork cafe = Network(L"Caf\u00e9", L"12345678", false, 7, 6);
    wifi->AddPreferredNetwork(&cafe, false);
    EXPECT_EQ(TicksUntil(W::WIFI_ONLINE, 3), 1);  // a UTF-8 SSID is joined by its name
    EXPECT_EQ(wifi->GetSignalStrength(), 2);
    Radio("rssi Caf%C3%A9 -50");
    EXPECT_EQ(wifi->GetSignalStrength(), 3);
    Radio("remove Caf%C3%A9");
    EXPECT_EQ(wifi->GetSignalStrength(), 0);
    EXPECT_EQ(wifi->GetCurrentSSID(), L"Caf\u00e9");
}

TEST_F(WifiTest, EngineeringTexts) {
    Radio("add Cafe");
    Store(Network(L"Cafe", L""));
    Start();
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(4), L"http://");  // no location reply yet
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(2), L"000000000000");  // no adapter yet
    ASSERT_GT(TicksUntil(W::WIFI_ONLINE, 3), 0);
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(1), HostAddress());
    const BYTE* mac = wifi->GetMACAddress();
    std::wstring hex = plat::Format(L"%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(2), hex);
    EXPECT_EQ(hex.size(), 12u);
    for (wchar_t c : hex) EXPECT_TRUE(std::iswdigit(c) || (c >= L'a' && c <= L'f'));
    _systemSettings.SetMachineId(L"12345678-1234-1234-1234-123456789abcdef");
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(3), L"12345678-1234-1234-1234-123456789abc");
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(0), L"");
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(5), L"");
}

TEST_F(WifiTest, MachineStateIsStoredOnlyWithAnAdapter) {
    Radio("add Cafe");
    Start();
    wifi->SetMachineState(2);
    EXPECT_EQ(wifi->GetMachineState(), W::MACHINE_IN_WORKOUT);
    Ticks(1);
    ASSERT_TRUE(wifi->IsHardwarePresent());
    // The plain numbers the main window passes.
    const std::pair<int, W::MACHINE_STATE> states[] = {
        {1, W::MACHINE_IDLE}, {2, W::MACHINE_PAUSED}, {0, W::MACHINE_IN_WORKOUT}};
    for (const auto& [number, state] : states) {
        wifi->SetMachineState(number);
        EXPECT_EQ(wifi->GetMachineState(), state) << number;
    }
}

TEST_F(WifiTest, StandbyEmptiesThePreferredListOnceAndLeavingStartsTheLinkAnew) {
    Radio("add Cafe");
    Store(Network(L"Cafe", L""));
    Start();
    ASSERT_GT(TicksUntil(W::WIFI_ONLINE, 3), 0);
    wifi->LeaveEup();  // not in standby: nothing
    PlatformClock_Settle(10000);
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_ONLINE);

    // EnterEup waits 4 s on the calling thread: call it from a thread of its own.
    std::atomic<bool> done{false};
    testsupport::LayerThread enter([&] { wifi->EnterEup(); done = true; });
    PlatformClock_Settle(10000);
    EXPECT_FALSE(done);
    Seconds(4);
    enter.Join();
    EXPECT_TRUE(done);
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_ONLINE);  // the state stays; the adapter has left
    INTF_ENTRY_EX entry{};
    entry.wszGuid = const_cast<LPWSTR>(L"WLAN1");
    ASSERT_EQ(WZCQueryInterfaceEx(nullptr, INTF_ALL, &entry, nullptr), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(entry.rdStSSIDList.pData, nullptr);
    EXPECT_EQ(entry.ulMediaState, (ULONG)NdisMediaStateDisconnected);
    WZCDeleteIntfObjEx(&entry);
    testsupport::LayerThread again([&] { wifi->EnterEup(); });  // once only: no second wait
    again.Join();

    wifi->LeaveEup();
    PlatformClock_Settle(10000);
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_NO_ADAPTER);
    EXPECT_EQ(TicksUntil(W::WIFI_ONLINE, 3), 2);
}

class CertificateTest : public WifiTest {
protected:
    std::string StoreText() {
        std::string path = PlatformNet_CertStoreFile(L"Root");
        return root.HostFileExists(path.substr(root.Path().size() + 1)) ? root.ReadHostFile(path.substr(root.Path().size() + 1))
                                                                        : std::string();
    }
};

// The factory databases made "nand flash": the files go there too, since a
// path names the folder of its own case when two fit.
TEST_F(CertificateTest, QueuedCertificatesAreAddedWheneverAnAdapterIsFound) {
    std::string pem;
    root.WriteHostFile("nand flash/certs/GoDaddy.cer", nettest::MakeCertificate("Root one"));
    nettest::MakeCertificate("Root two", &pem);
    root.WriteHostFile("nand flash/certs/certfile.cer", pem);
    root.WriteHostFile("nand flash/certs/broken.cer", "not a certificate");
    Radio("adapter off");
    Radio("add Cafe");
    Start({L"\\Nand Flash\\certs\\GoDaddy.cer", L"\\nand flash\\certs\\CERTFILE.cer", L"\\Nand Flash\\certs\\broken.cer",
           L"\\Nand Flash\\certs\\missing.cer"});
    root.WriteHostFile("nand flash/certs/late.cer", nettest::MakeCertificate("Late"));
    wifi->AddCertificateFile(L"\\Nand Flash\\certs\\late.cer");  // running, no adapter: dropped
    Ticks(2);
    EXPECT_EQ(StoreText(), "");
    Radio("adapter on");
    Ticks(1);
    EXPECT_EQ(nettest::CountPem(StoreText()), 2);

    // Lost and found again: the queued ones are added again.
    std::remove(PlatformNet_CertStoreFile(L"Root").c_str());
    Radio("adapter off");
    ASSERT_GT(TicksUntil(W::WIFI_NO_ADAPTER, 3), 0);
    Radio("adapter on");
    ASSERT_GT(TicksUntil(W::WIFI_AUTO_CONNECT, 2), 0);
    EXPECT_EQ(nettest::CountPem(StoreText()), 2);

    wifi->AddCertificateFile(L"\\Nand Flash\\certs\\late.cer");  // running with an adapter: added
    PlatformClock_Settle(10000);
    EXPECT_EQ(nettest::CountPem(StoreText()), 3);
}

class RequestTest : public WifiTest {
protected:
    void SetUp() override {
        WifiTest::SetUp();
        users.resize(5);
        for (int i = 0; i < 5; ++i) users[(size_t)i]._name = L"User" + std::to_wstring(i);
    }
    void Online() {
        Radio("add Cafe");
        Store(Network(L"Cafe", L""));
        Start();
        wifi->SetUserList(&users);
        ASSERT_GT(TicksUntil(W::WIFI_ONLINE, 3), 0);
        // The location request of the way online finds no service here; its
        // result is in before a test sets the location by hand.
        MSG msg;
        for (int i = 0; i < 100; ++i) {
            PlatformClock_Settle(500);
            if (PeekMessageW(&msg, parent, WM_WIFI_REQUEST_RESULT, WM_WIFI_REQUEST_RESULT, PM_REMOVE)) break;
        }
    }
    // Every request once; the number of thread messages they posted.
    int PostAll() {
        size_t before = wifi ? wifi->Handled().size() : 0;
        CWorkout workout;
        wifi->SyncClock();
        wifi->RestoreToFactoryDefaults();
        wifi->SendAssetManagement(&users[1]);
        wifi->SyncUser(&users[1]);
        wifi->LoginUser(&users[1]);
        wifi->RegisterUser(&users[1]);
        wifi->RequestMachineId();
        wifi->CheckXid(&users[1]);
        wifi->ResetUserPasscode(&users[1]);
        wifi->GetUserCalories(&users[1]);
        wifi->UnlinkUser(&users[1]);
        wifi->SendWorkout(&users[1], &workout);
        wifi->GetKoraLocation();
        wifi->GetConsoleSkinRequest(nullptr);
        PlatformClock_Settle(10000);
        return (int)(wifi->Handled().size() - before);
    }
    std::vector<CUser> users;
};

TEST_F(RequestTest, OfflineNothingIsPostedButTheRestoreFlagIsStored) {
    Radio("adapter off");
    Start();
    EXPECT_EQ(PostAll(), 0);
    EXPECT_EQ(_systemSettings.GetRestoreToFactoryFlag(), 1);
    EXPECT_EQ(Count(Posted(), WM_WIFI_REQUEST_RESULT), 0);
}

TEST_F(RequestTest, OnlineWithoutALocationOnlyTheLocationAndSkinRequestsGo) {
    Online();
    EXPECT_EQ(PostAll(), 2);
    EXPECT_EQ(wifi->Count(WM_WIFI_CMD_LOCATION), 2);  // one when the link came online
    EXPECT_EQ(wifi->Count(WM_WIFI_CMD_CONSOLE_SKIN), 1);
}

TEST_F(RequestTest, WithTheLocationKnownRequestsCarryCopiesAndWorkoutsNeedACloudUser) {
    Online();
    wifi->SetLocationKnown();
    EXPECT_EQ(PostAll(), 12);  // all but the asset report and the workout: user 1 is not in the cloud
    EXPECT_EQ(wifi->Count(WM_WIFI_CMD_ASSET_MANAGEMENT), 0);
    EXPECT_EQ(wifi->Count(WM_WIFI_CMD_WORKOUT_COMPLETE), 0);

    // The copy is the record as it was when the request was posted. (The
    // location request above found no service here and forgot the location.)
    wifi->SetLocationKnown();
    users[1]._cloudLinked = true;
    CWorkout workout;
    workout._programType = 7;
    wifi->LoginUser(&users[1]);
    {
        CUsersLock lock;  // the list is shared with the client's thread
        users[1]._name = L"Changed";
    }
    wifi->SendWorkout(&users[1], &workout);
    wifi->SendAssetManagement(&users[1]);
    CUser outside;
    outside._name = L"Outside";
    wifi->UnlinkUser(&outside);
    PlatformClock_Settle(10000);
    std::vector<std::wstring> carried = wifi->Carried();
    ASSERT_GE(carried.size(), 3u);
    EXPECT_EQ(carried[carried.size() - 3], L"1:User1");
    EXPECT_EQ(carried[carried.size() - 2], L"1:Changed:7");
    EXPECT_EQ(carried[carried.size() - 1], L"-1:Outside");
    EXPECT_EQ(wifi->Count(WM_WIFI_CMD_ASSET_MANAGEMENT), 1);
}

}  // namespace
}  // namespace wifitest
