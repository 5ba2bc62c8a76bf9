// PageGallery --interactive-menu: a menu page with the Wi-Fi panel on the
// display and the real Wi-Fi client on the simulated radio of the device
// root, for a person to join networks that `velmora-sim radio ...` puts in
// range (and for a desktop check, which reads what it prints).
#include "KVTWifiInterface.h"
#include "Playground.h"
#include "Sheets.h"
#include "StandInWifi.h"
#include "core/Codec.h"
#include "core/Debug.h"
#include "core/DeviceRoot.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "gui/internal/Display.h"
#include "gui/internal/Screen.h"
#include "settings/SystemSettings.h"

#include <cstdio>
#include <string>

namespace {

// Nothing listens here: the client's online test fails at once, and a
// joined network stays connected without going online.
constexpr int kClosedLocationPort = 1;

std::string Utf8(const std::wstring& text) { return plat::ToUtf8(text); }

// The page that shows the panel: at the client's rounds it takes the Wi-Fi
// status from it, as the console's main window does, and passes the list
// updates on to the panel; it says what the panel reports.
class PlaygroundPage : public CMenuScreen {
public:
    using CMenuScreen::CMenuScreen;

    afx_msg LRESULT OnListUpdated(WPARAM wParam, LPARAM lParam) {
        RefreshWifiStatus(this, false);
        if (g_wifiPanel && g_wifiPanel->IsWindowVisible()) g_wifiPanel->PostMessage(WM_WIFI_LIST_UPDATED, wParam, lParam);
        return 0;
    }
    afx_msg LRESULT OnPanelReport(WPARAM, LPARAM) {
        const UINT message = GetCurrentMessage()->message;
        std::printf("%s\n", message == WM_WIFI_PANEL_NEED_KEY ? "report need-key"
                            : message == WM_WIFI_PANEL_MANUAL ? "report manual"
                                                              : "report done");
        std::fflush(stdout);
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PlaygroundPage, CMenuScreen)
ON_MESSAGE(WM_WIFI_LIST_UPDATED, &PlaygroundPage::OnListUpdated)
ON_MESSAGE(WM_WIFI_PANEL_NEED_KEY, &PlaygroundPage::OnPanelReport)
ON_MESSAGE(WM_WIFI_PANEL_DONE, &PlaygroundPage::OnPanelReport)
ON_MESSAGE(WM_WIFI_PANEL_MANUAL, &PlaygroundPage::OnPanelReport)
END_MESSAGE_MAP()

// What the panel shows, in lines: "row <i> <x> <y> <ssid>" for each filled
// row (its centre on the screen), "link <the client's state>", then "status
// <connected 0|1> <current ssid>"; printed whenever it changes.
std::string Describe(CWifiPanel& panel) {
    std::string text;
    const RECT& place = panel.GetRect();
    for (int r = 0; r < kWifiPanelRows; ++r) {
        const size_t entry = (size_t)(panel.GetPage() * kWifiPanelRows + r);
        if (!panel.IsRowFilled(r) || entry >= g_networkList.size()) continue;
        const RECT& row = panel.GetRowRect(r);
        text += "row " + std::to_string(r) + " " + std::to_string(place.left + (row.left + row.right) / 2) + " " +
                std::to_string(place.top + (row.top + row.bottom) / 2) + " " + Utf8(g_networkList[entry].SSID) + "\n";
    }
    const bool connected = g_wifiConnected && g_wifiInterface;
    text += "link " + std::to_string(g_wifiInterface ? (int)g_wifiInterface->GetWifiState() : 0) + "\n";
    text += "status " + std::string(connected ? "1" : "0") + " " +
            (connected ? Utf8(g_wifiInterface->GetCurrentSSID()) : std::string()) + "\n";
    return text;
}

void RunLoop(CWifiPanel& panel) {
    std::string last;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
        const std::string now = Describe(panel);
        if (now == last) continue;
        last = now;
        std::printf("%s", now.c_str());
        std::fflush(stdout);
    }
}

void RunPlayground(const PlaygroundOptions& options) {
    PlatformDebug_BeginCapture();  // the settings have no database here, and say so
    _systemSettings.SetLocationHost(0, L"127.0.0.1");
    _systemSettings.SetLocationPort(kClosedLocationPort);
    PlatformDebug_EndCapture();
    CWnd main;
    main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, options.width, options.height, nullptr, nullptr);
    {
        PlaygroundPage page(&main);
        // The client, told where its adapter is before its thread runs, so
        // that the panel lists the radio's networks at once.
        wifitest::StandInWifi wifi;
        wifi.FindAdapter();
        wifi.SetParent(page.m_hWnd);
        wifi.Start();
        g_wifiInterface = &wifi;
        page.Show();
        CWifiPanel& panel = *g_wifiPanel;
        panel.SetParent(&page);
        panel.Show();
        panel.BringWindowToTop();
        plat::DisplayPresent();
        plat::DisplayFlush(5000);
        std::printf("ready\ndevice-root %s\n", PlatformGetDeviceRoot().c_str());
        std::fflush(stdout);
        RunLoop(panel);
        panel.Hide();
        g_wifiInterface = nullptr;
        wifi.StopAndWait();
    }
    main.DestroyWindow();
}

}  // namespace

int RunMenuPlayground(int argc, char** argv) {
    return RunPlaygroundProgram(
        argc, argv,
        PlaygroundProgram{"--interactive-menu", "--device-root", "Velmora page gallery: Wi-Fi panel",
                          "[--device-root DIR] [--size WxH] [--language en|de|ja] [--display KIND]", &RunPlayground});
}
