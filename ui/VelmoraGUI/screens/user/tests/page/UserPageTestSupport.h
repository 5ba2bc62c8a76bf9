// What the user page's tests share: the console's packs on a headless
// screen, the factory databases with the five user slots in g_users, a small
// parent window that stands in for the main window (it records what the page
// posts and sends, and relays the cloud client's results to the page as the
// main window does), the page on it, and, for the cloud cases, the real
// Wi-Fi client online against the in-process cloud test server.
#pragma once

#include "CloudServer.h"
#include "DatabaseBuilder.h"
#include "GuiTestHooks.h"
#include "TestSupport.h"
#include "TestWindow.h"
#include "core/Files.h"
#include "core/Time.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/tests/ControlsTestSupport.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "records/UserWorkouts.h"
#include "screens/user/UserScreen.h"
#include "settings/SystemSettings.h"
#include "tests/CloudFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace userpagetest {

inline bool Visible(CWnd* window) { return window && window->m_hWnd && window->IsWindowVisible(); }

using testsupport::Date;

class UserPageTest : public controlstest::WindowTest {
protected:
    explicit UserPageTest(int width = kDefaultWidth, int height = kDefaultHeight) : WindowTest(width, height) {
        std::string log, error;
        EXPECT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
        // Saving a workout removes those older than a year: the tests' month is today's.
        const SYSTEMTIME today = Today();
        EXPECT_TRUE(SetLocalTime(&today));
        _systemSettings = CSystemSettings();
        _systemSettings.Init();
        _systemSettings.SetMachineType((tagMACHINE_TYPE)0);
        _systemSettings.SetModel(1);  // limits 20 to 180 kg, 50 to 400 lb
        _systemSettings.SetCurrentUser(1);
        UseConsoleDisplay(0);
        CUsers::LoadUsers(&g_users);
        SetUserSlots(1);
        parent.onMessage = [this](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
            if (message == WM_WIFI_REQUEST_RESULT) results.push_back({(int)wParam, (int)lParam});
            else if (message >= WM_USER) received.push_back(message);
            // The main window's language change: the language stored and its texts.
            if (message == WM_CONSOLE_SET_LANGUAGE) SetUILanguage((int)wParam);
            // The main window's relay of the cloud results the page asked for.
            if (message == WM_WIFI_REQUEST_RESULT && page &&
                (wParam == WIFI_REQ_LOGIN || wParam == WIFI_REQ_REGISTER || wParam == WIFI_REQ_CHECK_XID ||
                 wParam == WIFI_REQ_RESET_PASSCODE || wParam == WIFI_REQ_USER_CALORIES)) {
                page->SetWorkoutPageCurrent(workoutPageCurrent);
                page->PostMessage(WM_CLOUD_USER_RESULT, wParam, lParam);
            }
            return false;
        };
        parent.Create(MainHwnd(), RECT{0, 0, width, height}, WS_VISIBLE | WS_CHILD);
        page = std::make_unique<CUserScreen>(CWnd::FromHandle(parent.Hwnd()));
        Pump();
    }
    ~UserPageTest() override {
        StopWifi();
        page.reset();
        g_users.clear();
    }

    // ---- the page ----
    void Open(int mode) {
        page->SetEntryMode(mode);
        page->Show();
        Pump();
        received.clear();
    }
    // A press and release on the page's own button or a shared one.
    void Press(int index) {
        page->SendMessage(WM_BUTTON_CLICK, 0, index);
        Pump();
    }
    void Key(int code) {
        page->SendMessage(WM_CONSOLE_KEY, (WPARAM)code, 0);
        Pump();
    }
    void TouchAt(POINT at) {
        page->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
        Pump();
    }
    void TouchFormRow(int row) { TouchAt(Centre(page->Profile().FormRowRect(row))); }
    void TouchLocalRow(int row) { TouchAt(Centre(page->Profile().LocalRowRect(row))); }
    // What the keyboard or the pad hands over when an entry is done.
    void Enter(const std::wstring& text) {
        entered = text;
        page->SendMessage(WM_ENTRY_DONE, 0, (LPARAM)&entered);
        Pump();
    }
    static SYSTEMTIME Today() { return Date(2026, 12, 14, 12); }
    // A stored workout of `userId` that began at `start`: `intervals` minutes.
    static void SaveWorkoutOn(int userId, SYSTEMTIME start, int programType = 3, int intervals = 2,
                              const std::wstring& title = L"") {
        CWorkout workout;
        workout._programType = programType;
        workout._title = title;
        workout._totals._start = start;
        for (int i = 0; i < intervals; ++i) {
            CWorkoutInterval interval;
            interval._start = start;
            interval._start.wMinute = (WORD)(i % 60);
            interval._seconds = 60;
            interval._miles = 0.1;
            interval._kilometers = 0.16;
            workout._intervals.push_back(interval);
        }
        EXPECT_TRUE(workout.SaveWorkout(userId));
    }
    CImageButton* Shared(int index) { return g_menuButtons.at((size_t)index); }
    bool Shows(int index) {
        CImageButton* button = index < kMenuButtonCount ? Shared(index) : page->Button(index);
        return Visible(button);
    }
    // Messages of the page to its parent since the last Open.
    int Sent(UINT message) const { return (int)std::count(received.begin(), received.end(), message); }
    CUser Record(int slot) {
        CUser copy;
        CUsers::CopyUser(&g_users, slot, copy);
        return copy;
    }
    static CUser Stored(int slot) { return CUser(slot); }
    std::wstring PopupText() const {
        CMessagePopup* popup = g_pageShared._messagePopup;
        return popup && popup->IsWindowVisible() ? popup->GetBody().GetText() : std::wstring();
    }

    // ---- the cloud ----
    // The client online on network "Home" against the test server, its
    // location known and its first set-up done; it is g_wifiInterface.
    void Online() {
        ASSERT_TRUE(server.Start());
        _systemSettings.SetLocationHost(0, L"127.0.0.1");
        _systemSettings.SetLocationPort(server.HttpPort());
        wifitest::KeepModelLimits(server);
        PlatformNet_ResetRadio();
        ASSERT_EQ(PlatformNet_RadioControl("add Home"), "ok");
        PreferredNetwork home;
        home.SSID = L"Home";
        _systemSettings.AddPreferredNetwork(home);
        wifi = std::make_unique<wifitest::ProbeWifi>();
        wifi->SetParent(parent.Hwnd());
        wifi->SetTimeouts(5000, 10000);
        wifi->SetUserList(&g_users);
        wifi->AddCertificateFile(wifitest::WriteCertificateFile(server));
        ASSERT_TRUE(wifi->Start());
        PlatformClock_Settle(10000);
        g_wifiInterface = wifi.get();
        for (int i = 0; i < 3 && wifi->GetWifiState() != KVTWifiInterface::WIFI_ONLINE; ++i) Advance(10000, 1000);
        ASSERT_EQ(wifi->GetWifiState(), KVTWifiInterface::WIFI_ONLINE);
        RefreshWifiStatus(nullptr, false);  // the main window's look: the status the page reads
        ASSERT_NE(WaitFor(WIFI_REQ_LOCATION), -100);
        Advance(10000, 1000);
        ASSERT_NE(WaitFor(WIFI_REQ_SYNC_CLOCK), -100);
        for (int i = 0; i < 20 && !PlatformClock_Settle(1000); ++i) {
        }
        Pump();
        results.clear();
        received.clear();
    }
    void StopWifi() {
        g_wifiInterface = nullptr;
        RefreshWifiStatus(nullptr, false);
        if (!wifi) return;
        wifi->StopOnManualClock();
        wifi.reset();
        server.Stop();
    }
    // Waits (in real time, the clock standing still) until the client has
    // reported `request` to the parent, which relayed it to the page; the
    // results up to it are taken. Its status, or -100 when none came.
    int WaitFor(int request, int waits = 120) {
        for (int i = 0; i < waits; ++i) {
            PlatformClock_Settle(500);
            Pump();
            for (size_t k = 0; k < results.size(); ++k)
                if (results[k].first == request) {
                    const int status = results[k].second;
                    results.erase(results.begin(), results.begin() + (long)k + 1);
                    Pump();
                    return status;
                }
            ::usleep(20000);
        }
        return -100;
    }

    guitest::TestWindow parent{RGB(0, 0, 0)};
    std::unique_ptr<CUserScreen> page;
    bool workoutPageCurrent = false;
    std::wstring entered;
    cloudtest::CloudServer server;
    std::unique_ptr<wifitest::ProbeWifi> wifi;
    std::vector<std::pair<int, int>> results;  // request id, status
    std::vector<UINT> received;
};

}  // namespace userpagetest
