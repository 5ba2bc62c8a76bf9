// The link state machine on the simulated radio.
#include "WifiFixture.h"


namespace wifitest {
namespace {

using W = KVTWifiInterface;

TEST_F(WifiTest, FromNoAdapterToConnectedToOnline) {
    Radio("adapter off");
    Radio("add Home security=wpa2 pass=correct%20horse%20battery");
    Store(Network(L"Home", L"correct horse battery"));
    Start();
    Ticks(3);
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_NO_ADAPTER);
    EXPECT_FALSE(wifi->IsHardwarePresent());
    EXPECT_EQ(wifi->GetIPAddress(), L"0.0.0.0");
    std::vector<UINT> posted = Posted();
    EXPECT_EQ(Count(posted, WM_WIFI_LIST_UPDATED), 3);  // every tick, adapter or not
    EXPECT_EQ(Count(posted, WM_WIFI_ONLINE), 0);

    // One tick finds the adapter, sees the network and starts auto-connect;
    // the network is written to the adapter after the list's 4 s reset.
    Radio("adapter on");
    Ticks(1);
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_AUTO_CONNECT);
    EXPECT_TRUE(wifi->IsHardwarePresent());
    Seconds(5);
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_RECONNECT);
    EXPECT_EQ(wifi->GetCurrentSSID(), L"Home");

    // The next tick passes WAIT_FOR_IP and CONNECTED: the adapter has the
    // host's address and the location service answers on 127.0.0.1.
    Seconds(5);
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_ONLINE);
    posted = Posted();
    EXPECT_EQ(Count(posted, WM_WIFI_ONLINE), 1);
    EXPECT_EQ(Count(posted, WM_WIFI_LIST_UPDATED), 2);
    EXPECT_EQ(wifi->GetIPAddress(), HostAddress());
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(1), wifi->GetIPAddress());
    EXPECT_EQ(wifi->Count(WM_WIFI_CMD_LOCATION), 1);  // the location is asked for at once
    Ticks(6);
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_ONLINE);  // the online tests keep passing
    EXPECT_EQ(Count(Posted(), WM_WIFI_ONLINE), 0);
}

TEST_F(WifiTest, WithoutStoredNetworksAutoConnectStopsAndTheSixthTickTriesNothing) {
    Radio("add Cafe");
    Start();
    Ticks(1);
    ASSERT_EQ(wifi->GetWifiState(), W::WIFI_AUTO_CONNECT);
    int status = 0;
    EXPECT_FALSE(wifi->GetAutoConnectStatus(status));
    EXPECT_EQ(status, -5);
    EXPECT_EQ(TicksUntil(W::WIFI_TRY_PREFERRED, 10), 5);  // the sixth tick in AUTO_CONNECT
    Ticks(3);
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_TRY_PREFERRED);
    EXPECT_EQ(wifi->Count(WM_WIFI_CMD_ADD_NETWORK), 0);
}

TEST_F(WifiTest, AStoredNetworkOutOfRangeIsPassedOverForTheNextOne) {
    Radio("add Cafe");
    Store(Network(L"Office", L"", false, 0, 0, 0));  // Order 0, not in range
    Store(Network(L"Cafe", L"", false, 0, 0, 1));
    Start();
    Ticks(1);
    int status = 0;
    EXPECT_FALSE(wifi->GetAutoConnectStatus(status));
    EXPECT_EQ(status, -1);  // the Order-0 network is not visible
    // Sixth tick: TRY_PREFERRED tries index 0 (not visible), the next tick index 1.
    EXPECT_EQ(TicksUntil(W::WIFI_TRY_PREFERRED, 10), 5);
    EXPECT_EQ(TicksUntil(W::WIFI_ONLINE, 4), 2);
    EXPECT_EQ(wifi->GetCurrentSSID(), L"Cafe");
    // Online, Cafe is stored first and the other steps back.
    EXPECT_EQ(_systemSettings.GetPreferredNetwork(1).SSID, L"Cafe");
    EXPECT_EQ(_systemSettings.GetPreferredNetwork(1).Order, 0);
    EXPECT_EQ(_systemSettings.GetPreferredNetwork(0).Order, 1);
}

TEST_F(WifiTest, ANetworkPickedByTheUserIsJoinedAndStoredFirst) {
    Radio("add Cafe rssi=-80");
    Radio("add Home rssi=-50 security=wpa2 pass=correct%20horse");
    Store(Network(L"Old", L"", false, 0, 0, 0));
    Store(Network(L"Home", L"stale key", false, 4, 4, 1));
    Start();
    Ticks(1);
    PreferredNetwork home = Network(L"Home", L"correct horse", false, 7, 6, 1);
    EXPECT_TRUE(wifi->AddPreferredNetwork(&home, true));
    EXPECT_EQ(TicksUntil(W::WIFI_ONLINE, 3), 1);
    // An SSID already stored keeps its index and gets its fields rewritten.
    ASSERT_EQ(_systemSettings.GetNumPreferredNetworks(), 2);
    PreferredNetwork stored = _systemSettings.GetPreferredNetwork(1);
    EXPECT_EQ(stored.Key, L"correct horse");
    EXPECT_EQ(stored.Auth, 7);
    EXPECT_EQ(stored.Order, 0);
    EXPECT_EQ(_systemSettings.GetPreferredNetwork(0).Order, 1);
}

TEST_F(WifiTest, SecuredNetworksNeedTheRightPassPhrase) {
    Radio("add Home security=wpa2 pass=correct%20horse");
    Start();
    Ticks(1);
    PreferredNetwork wrong = Network(L"Home", L"wrong horse", false, 7, 6);
    wifi->AddPreferredNetwork(&wrong, false);
    // Written, but the adapter never gets an address: six ticks in
    // WAIT_FOR_IP, then the stored networks are tried (none is stored).
    EXPECT_EQ(TicksUntil(W::WIFI_WAIT_FOR_IP, 2), 1);
    EXPECT_EQ(TicksUntil(W::WIFI_TRY_PREFERRED, 8), 5);
    EXPECT_EQ(Count(Posted(), WM_WIFI_ONLINE), 0);
    EXPECT_EQ(_systemSettings.GetNumPreferredNetworks(), 0);  // only a network that went online is stored

    PreferredNetwork right = Network(L"Home", L"correct horse", false, 7, 6);
    wifi->AddPreferredNetwork(&right, true);
    EXPECT_EQ(TicksUntil(W::WIFI_ONLINE, 3), 1);
    EXPECT_EQ(_systemSettings.GetPreferredNetwork(0).Key, L"correct horse");
}

TEST_F(WifiTest, HiddenNetworksAreWrittenUntilTheProbeFindsThem) {
    Radio("add Attic hidden rssi=-72 security=wpa2 pass=battery%20staple");
    Radio("add Cafe");
    Start();
    Ticks(1);
    std::vector<KVTWifiInterface::Network> list;
    wifi->GetNetworkList(&list);
    ASSERT_EQ(list.size(), 1u);  // a hidden network does not show before it is probed for

    PreferredNetwork attic = Network(L"Attic", L"battery staple", true, 7, 6);
    wifi->AddPreferredNetwork(&attic, false);
    EXPECT_EQ(TicksUntil(W::WIFI_ONLINE, 3), 1);  // 4 s reset, a first round, 5 s, a second round
    EXPECT_EQ(wifi->GetCurrentSSID(), L"Attic");
    wifi->GetNetworkList(&list);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(_systemSettings.GetPreferredNetwork(0).Hidden);
}

TEST_F(WifiTest, AnOpenHiddenNetworkIsStoredWithoutEncryption) {
    Radio("add Shed hidden");
    Radio("add Cafe");
    Start();
    Ticks(1);
    PreferredNetwork shed = Network(L"Shed", L"", true, 4, 4);
    wifi->AddPreferredNetwork(&shed, false);
    EXPECT_EQ(TicksUntil(W::WIFI_ONLINE, 3), 1);
    PreferredNetwork stored = _systemSettings.GetPreferredNetwork(0);
    EXPECT_EQ(stored.SSID, L"Shed");
    EXPECT_EQ(stored.Enc, 0);
}

TEST_F(WifiTest, AHiddenNetworkOutOfRangeIsWrittenThreeTimesAndLeftAlone) {
    Radio("add Cafe");
    Start();
    Ticks(1);
    PlatformDebug_BeginCapture();
    PreferredNetwork ghost = Network(L"Ghost", L"battery staple", true, 7, 6);
    wifi->AddPreferredNetwork(&ghost, false);
    Ticks(3);
    std::wstring printed = PlatformDebug_EndCapture();
    size_t rounds = 0;
    for (size_t at = 0; (at = printed.find(L"writing \"Ghost\"", at)) != std::wstring::npos; ++at) ++rounds;
    EXPECT_EQ(rounds, 3u);
    EXPECT_NE(wifi->GetWifiState(), W::WIFI_RECONNECT);
    EXPECT_NE(wifi->GetWifiState(), W::WIFI_WAIT_FOR_IP);
}

TEST_F(WifiTest, TwoFailedOnlineTestsResetTheLink) {
    Radio("add Cafe");
    Store(Network(L"Cafe", L""));
    Start();
    ASSERT_GT(TicksUntil(W::WIFI_ONLINE, 3), 0);
    listener.Close();
    // The test runs every third tick; one failure leaves the link online.
    int ticks = 0;
    while (wifi->GetWifiState() == W::WIFI_ONLINE && ticks < 10) {
        Ticks(1);
        ++ticks;
    }
    EXPECT_GT(ticks, 3);
    EXPECT_LE(ticks, 6);
    // The reset starts over at once: the adapter is found again in the same tick.
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_AUTO_CONNECT);
    EXPECT_TRUE(wifi->IsHardwarePresent());
}

TEST_F(WifiTest, ALostAdapterIsNoticedWithinThreeTicks) {
    Radio("add Cafe");
    Store(Network(L"Cafe", L""));
    Start();
    ASSERT_GT(TicksUntil(W::WIFI_ONLINE, 3), 0);
    Radio("adapter off");
    int ticks = TicksUntil(W::WIFI_NO_ADAPTER, 4);
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 3);
    EXPECT_FALSE(wifi->IsHardwarePresent());
    EXPECT_EQ(wifi->GetIPAddress(), L"0.0.0.0");
}

TEST_F(WifiTest, UpdateZentaBoxDropsTheLinkAndTheMachineId) {
    Radio("add Cafe");
    Store(Network(L"Cafe", L""));
    Start();
    ASSERT_GT(TicksUntil(W::WIFI_ONLINE, 3), 0);
    _systemSettings.SetMachineId(L"12345678-1234-1234-1234-123456789abc");
    wifi->UpdateZentaBox();
    PlatformClock_Settle(10000);
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_NO_ADAPTER);
    EXPECT_FALSE(wifi->IsHardwarePresent());
    EXPECT_EQ(_systemSettings.GetMachineId(), L"00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(4), L"http://");
    EXPECT_EQ(TicksUntil(W::WIFI_ONLINE, 3), 2);  // and the link comes back by itself
}

TEST_F(WifiTest, ATimerMessageOfAnotherTimerDoesNothing) {
    Radio("add Cafe");
    Start();
    PostThreadMessageW(wifi->ThreadId(), WM_TIMER, wifi->TimerId() + 100, 0);
    PlatformClock_Settle(10000);
    EXPECT_EQ(wifi->Count(WM_TIMER), 1);
    EXPECT_EQ(wifi->GetWifiState(), W::WIFI_NO_ADAPTER);
    EXPECT_TRUE(Posted().empty());
    wifi->UpdatePreferredList();  // the thread answers at once
    PlatformClock_Settle(10000);
    EXPECT_EQ(Posted(), std::vector<UINT>{WM_WIFI_LIST_UPDATED});
}

}  // namespace
}  // namespace wifitest
