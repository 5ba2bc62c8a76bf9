// What the main window's routing tests share: the window's members they read
// and set, a program that records what reaches its thread, the pages' view
// of the messages the window posted, and the simulator's state.
#pragma once

#include "ConsoleTestSupport.h"
#include "PostedMessages.h"
#include "StandInWifi.h"
#include "app/ConsolePages.h"
#include "app/ProcessEntry.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/PageOverlay.h"
#include "programs/IProgram.h"

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

struct RoutingTestAccess {
    static bool SafetyKeyOut(CConsoleWnd& w) { return w._safety.KeyOut(); }
    static bool StartBlocked(CConsoleWnd& w) { return w._workout._startBlocked; }
    static bool StartHoldOff(CConsoleWnd& w) { return w._safety.HeldOff(); }
    static bool VanderoWorkout(CConsoleWnd& w) { return w._vandero.InWorkout(); }
    static IProgram*& CurrentProgram(CConsoleWnd& w) { return w._workout._currentProgram; }
    static IProgram* Manual(CConsoleWnd& w) { return &w._workout._programs.Manual(); }
    static IPodPlayerController& IPod(CConsoleWnd& w) { return w._media.IPod(); }
    static USBPlayerController& Usb(CConsoleWnd& w) { return w._media.Usb(); }
    static KVTWifiInterface& Wifi(CConsoleWnd& w) { return w._wifi.Client(); }
    static IMachineInterface* Treadmill(CConsoleWnd& w) { return w._machines.Treadmill(); }
    static WorkoutSettings& Settings(CConsoleWnd& w) { return w._workout._settings; }
    static int& CloudNoResponses(CConsoleWnd& w) { return w._wifi._noResponses; }
    // The workout page's change of program in place, as the page asks it of
    // the owner of its settings.
    static void ChangeProgram(CConsoleWnd& w, int number, int value) {
        static_cast<IWorkoutSettingsOwner&>(w).ChangeProgram(number, value);
    }
};

namespace routingtest {

// A program whose thread keeps every message it gets.
class RecordingProgram : public IProgram {
public:
    std::vector<testsupport::PostedMessage> Received() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }

protected:
    int TranslateMessage(MSG* msg) override {
        std::lock_guard<std::mutex> lock(_mutex);
        _received.push_back({msg->message, msg->wParam, msg->lParam});
        return 1;
    }
    void InitInstance() override {}
    void TermInstance() override {}

private:
    std::mutex _mutex;
    std::vector<testsupport::PostedMessage> _received;
};

// A stand-in Wi-Fi client in the pages' pointer for as long as the object
// lives; then the console's own client again, with no status staged.
class ScopedStandInWifi {
public:
    ScopedStandInWifi() : _own(g_wifiInterface) { g_wifiInterface = &_client; }
    ~ScopedStandInWifi() {
        g_wifiInterface = _own;
        _client.SetState(KVTWifiInterface::WIFI_NO_ADAPTER);
        StageWifiStatus(false, false, 0, 0);
    }
    ScopedStandInWifi(const ScopedStandInWifi&) = delete;
    ScopedStandInWifi& operator=(const ScopedStandInWifi&) = delete;
    wifitest::StandInWifi& Client() { return _client; }

private:
    wifitest::StandInWifi _client;
    KVTWifiInterface* const _own;
};

// One value of the simulator's state ("status" line), "" when absent.
inline std::string SimulatorState(const std::string& key) {
    std::istringstream words(PlatformDevice_Control("status"));
    std::string word;
    while (words >> word)
        if (word.rfind(key + "=", 0) == 0) return word.substr(key.size() + 1);
    return "";
}

class RoutingTest : public consoletest::ConsoleTest {
protected:
    explicit RoutingTest(int width = kDefaultWidth, int height = kDefaultHeight) : ConsoleTest(width, height) {
        _systemSettings.SetFirstBootFlag(false);
    }

    CConsoleWnd& Start() {
        CConsoleWnd& console = StartConsole();
        ClearLog();
        return console;
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageW(Console().m_hWnd, message, wParam, lParam);
    }
    // A console key as the message loop hands it on.
    void ConsoleKey(int code) {
        Send(WM_CONSOLE_KEY, 96 + code, 1);
        Pump();
    }
    HWND PageWindow(ConsolePage page) { return Console().Page(page)->m_hWnd; }
    // How many WM_WIFI_STATUS_CHANGED the page got since the log was last cleared.
    size_t WifiStatusChanges(ConsolePage page) { return To(PageWindow(page), WM_WIFI_STATUS_CHANGED).size(); }
    // The messages of this number the window system delivered to `hwnd` since
    // the log was last cleared.
    std::vector<guitest::Dispatched> To(HWND hwnd, UINT message) {
        std::vector<guitest::Dispatched> to;
        for (const guitest::Dispatched& d : LogOf(message))
            if (d.hwnd == hwnd) to.push_back(d);
        return to;
    }
    // The pages that got this message, by their place in the page table.
    std::vector<int> PagesGot(UINT message) {
        std::vector<int> pages;
        for (int page = 0; page < kPageCount; ++page)
            if (!To(PageWindow((ConsolePage)page), message).empty()) pages.push_back(page);
        return pages;
    }
    // Whether the page would show the safety notice: the page is made visible
    // for the look, as it was.
    bool OverlayShown(ConsolePage page) {
        CWnd* overlay = (CWnd*)Console().Page(page)->GetOverlay();
        const HWND hwnd = PageWindow(page);
        const bool wasVisible = (bool)::IsWindowVisible(hwnd);
        ShowWindow(hwnd, SW_SHOW);
        const bool shown = overlay && overlay->IsWindowVisible() && GetParent(overlay->m_hWnd) == hwnd;
        if (!wasVisible) ShowWindow(hwnd, SW_HIDE);
        return shown;
    }
};

}  // namespace routingtest
