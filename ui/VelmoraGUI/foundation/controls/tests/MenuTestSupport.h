// What the menu-screen and Wi-Fi panel tests share: the console's packs in
// English on a headless display, a menu page whose handlers a test can
// watch, and the real Wi-Fi client on the simulated radio (a device root
// with the factory databases, the location service on 127.0.0.1).
#pragma once

#include "ControlsTestSupport.h"
#include "GuiTestHooks.h"
#include "foundation/Image.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "tests/WifiFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace menutest {

// A menu page that counts PrepareWorkoutSettings and says whether
// WM_WORKOUT_BEGIN was already on its way when it ran; it joins a network
// (the Wi-Fi status's joining animation) when a test says so.
class TestMenuPage : public CMenuScreen {
public:
    using CMenuScreen::CMenuScreen;
    using CMenuScreen::SetValueRow;

    void PrepareWorkoutSettings() override {
        ++prepared;
        MSG msg;
        beginPostedBeforePrepare = beginPostedBeforePrepare ||
                                   PeekMessageW(&msg, ::GetParent(m_hWnd), WM_WORKOUT_BEGIN, WM_WORKOUT_BEGIN, PM_NOREMOVE);
        _workoutSettings._programNumber = 40 + prepared;
    }
    bool ShowsWifiJoin() const override { return joins; }

    bool joins = false;
    int prepared = 0;
    bool beginPostedBeforePrepare = false;
};

class MenuTest : public controlstest::WindowTest {
protected:
    explicit MenuTest(int width = kDefaultWidth, int height = kDefaultHeight) : WindowTest(width, height) {
        UseConsoleDisplay(0);
    }
    ~MenuTest() override {
        _pages.clear();
        StopWifi();
        StageWifiStatus(false, false, 0, 0);
    }

    TestMenuPage* AddPage() {
        _pages.push_back(std::make_unique<TestMenuPage>(Main()));
        return _pages.back().get();
    }
    void DropPage(size_t i) { _pages.erase(_pages.begin() + (long)i); }

    // Messages the pump dispatched to the main window.
    int Count(UINT message) const { return WindowTest::Count(message, MainHwnd()); }

    // ---- the Wi-Fi client on the simulated radio ----
    // The factory databases and the settings, the radio without access
    // points and a client that is g_wifiInterface, its thread started.
    void StartWifi() {
        std::string log, error;
        ASSERT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
        _systemSettings = CSystemSettings();
        _systemSettings.Init();
        _systemSettings.SetLanguage((tagLANGUAGE)0);
        _systemSettings.SetLocationHost(0, L"127.0.0.1");
        _systemSettings.SetLocationPort(_listener.Port());
        PlatformNet_ResetRadio();
        _wifi = std::make_unique<wifitest::ProbeWifi>();
        _wifi->SetParent(MainHwnd());
        _wifi->SetTimeouts(5000, 10000);
        ASSERT_TRUE(_wifi->Start());
        PlatformClock_Settle(10000);
        g_wifiInterface = _wifi.get();
    }
    void StopWifi() {
        g_wifiInterface = nullptr;
        if (!_wifi) return;
        _wifi->StopOnManualClock();
        _wifi.reset();
    }
    static void Radio(const std::string& line) { ASSERT_EQ(PlatformNet_RadioControl(line), "ok") << line; }
    wifitest::ProbeWifi& Wifi() { return *_wifi; }
    // Seconds of the clock, the GUI's timers and the client's running; at
    // the end of each, the main window's look at the client for the page
    // that shows.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            Advance(1000, 1000);
            LookAtLink();
        }
    }
    // What the main window does once a second: the Wi-Fi status from the
    // client, told to the page that shows when it changed.
    void LookAtLink() {
        RefreshWifiStatus(ShownPage(), true);
        Pump();
    }
    // The test's page that shows, if any.
    virtual CPageWnd* ShownPage() {
        for (const auto& page : _pages)
            if (page->IsShown()) return page.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<TestMenuPage>> _pages;
    wifitest::Listener _listener;
    std::unique_ptr<wifitest::ProbeWifi> _wifi;
};

}  // namespace menutest
