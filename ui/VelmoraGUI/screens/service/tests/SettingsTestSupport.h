// What the settings page's tests share: the console's packs in English on a
// headless screen, a device root with the factory databases and the settings
// loaded from them, the in-process machine simulator, and the page on a
// full-screen parent that records what the page posts and answers the
// language message as the main window does.
#pragma once

#include "DatabaseBuilder.h"
#include "TestWindow.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/tests/ControlsTestSupport.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "screens/service/SettingsScreen.h"

#include "device/Simulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace settingstest {

// The console's packs in English on a headless screen, a device root with the
// factory databases and the settings loaded from them, and the in-process
// machine simulator: what the page and its parts run on.
class SettingsDeviceTest : public controlstest::WindowTest {
protected:
    explicit SettingsDeviceTest(int width = kDefaultWidth, int height = kDefaultHeight) : WindowTest(width, height) {
        std::string log, error;
        EXPECT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
        _systemSettings = CSystemSettings();
        _systemSettings.Init();
        UseConsolePacks(0);
        PlatformDevice_Reset();
    }
    ~SettingsDeviceTest() override { PlatformDevice_Reset(); }
};

class SettingsPageTest : public SettingsDeviceTest {
protected:
    explicit SettingsPageTest(int width = kDefaultWidth, int height = kDefaultHeight)
        : SettingsDeviceTest(width, height) {
        _console.onMessage = [this](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
            if (message != WM_CONSOLE_SET_LANGUAGE) return false;
            // As the main window: the strings and styles of the new language.
            UseConsolePacks((int)wParam);
            ReloadAllTexts();
            languageSent = (int)wParam;
            *result = 0;
            return true;
        };
        _console.Create(nullptr, RECT{0, 0, width, height}, WS_VISIBLE | WS_POPUP);
        page = std::make_unique<CSettingsScreen>(CWnd::FromHandle(_console.Hwnd()));
        Pump();
    }
    ~SettingsPageTest() override { page.reset(); }

    void Open(int access = ACCESS_SERVICE) {
        page->Open(access);
        Pump();
    }
    void Press(int id) {
        page->PostMessage(WM_BUTTON_CLICK, 0, (LPARAM)id);
        Pump();
    }
    void ShowSection(int section) { Press(SideButtonOf(section)); }
    void TouchListRow(int row) { Tap(Centre(g_layoutMetrics->service.listRowTouch[(size_t)row])); }
    void Enter(const std::wstring& text) {
        std::wstring entered = text;
        page->SendMessage(WM_ENTRY_DONE, 0, (LPARAM)&entered);
        Pump();
    }
    void Answer(bool yes) {
        page->PostMessage(yes ? WM_QUESTION_YES : WM_QUESTION_NO, 0, 0);
        Pump();
    }
    // What the page posted to its parent.
    int Posted(UINT message) const { return _console.Count(message); }

    // ---- the simulator ----
    static std::string Sim(const std::string& line) { return PlatformDevice_Control(line); }
    // A value of the simulator's status line ("key=value").
    static std::string SimStatus(const std::string& key) {
        const std::string status = " " + Sim("status") + " ";
        const size_t at = status.find(" " + key + "=");
        if (at == std::string::npos) return "?";
        const size_t start = at + key.size() + 2;
        return status.substr(start, status.find(' ', start) - start);
    }

    static std::wstring S(int id) { return LoadUIString(id); }

    std::unique_ptr<CSettingsScreen> page;
    int languageSent = -1;

private:
    guitest::TestWindow _console{RGB(0, 0, 0)};
};

}  // namespace settingstest
