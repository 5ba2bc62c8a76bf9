// What the set-up page tests share: the console's packs on a headless
// screen (MenuTest), a parent window standing in for the main window (it
// records what the pages post and send, and answers WM_CONSOLE_SET_LANGUAGE
// as the main window does: the language stored, its library and text styles
// loaded), a client that pretends a Wi-Fi state without a thread, and the
// real client on the simulated radio.
#pragma once

#include "KVTWifiInterface.h"
#include "StandInWifi.h"
#include "TestWindow.h"
#include "foundation/LanguageStrings.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/tests/MenuTestSupport.h"
#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/windows/ConsoleMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace setuptest {

class SetupPageTest : public menutest::MenuTest {
protected:
    explicit SetupPageTest(int width = kDefaultWidth, int height = kDefaultHeight) : MenuTest(width, height) {
        _parent.onMessage = [this](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
            if (message != WM_CONSOLE_SET_LANGUAGE) return false;
            languageAtSend = (int)_systemSettings.GetLanguage();
            // What the main window does before the sent message returns.
            SetUILanguage((int)wParam);
            const LanguageFace face = FaceForLanguage((int)wParam);
            SetupTextStyles(face.face, face.charset);
            ReloadAllTexts();
            *result = 0;
            return true;
        };
        _parent.Create(MainHwnd(), RECT{0, 0, width, height}, WS_VISIBLE | WS_CHILD);
        g_users.assign(5, CUser());
        SetCurrentUserSlot(0);
        SetWifiChosenNetwork(L"");
        StageWifiStatus(false, false, 0, 0);
    }
    ~SetupPageTest() override {
        if (g_wifiInterface == &_pretend) g_wifiInterface = nullptr;
        g_users.clear();
        SetCurrentUserSlot(0);
    }

    // The factory databases and a settings cache loaded from them.
    void UseFactorySettings() {
        std::string log, error;
        EXPECT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
        _systemSettings = CSystemSettings();
        _systemSettings.Init();
    }

    CWnd* Parent() { return CWnd::FromHandle(_parent.Hwnd()); }
    // The stored language when the last WM_CONSOLE_SET_LANGUAGE arrived.
    int languageAtSend = -1;
    // What the page posted or sent to its parent.
    int ToParent(UINT message) const { return _parent.Count(message); }
    std::vector<guitest::Seen> ParentSaw(UINT message) const { return _parent.Of(message); }
    void ClearParent() { _parent.Clear(); }

    // A client that is never started as g_wifiInterface: it finds the
    // adapter, scans the radio holding `lines` and reports the state and
    // network it is told; the Wi-Fi status read from it.
    wifitest::StandInWifi& Pretend(const std::wstring& current, KVTWifiInterface::WIFI_STATE state,
                                   const std::vector<std::string>& lines = {}) {
        PlatformNet_RadioControl("clear");
        PlatformNet_RadioControl("adapter on");
        for (const std::string& line : lines) Radio(line);
        _pretend.Pretend(current, state);
        g_wifiInterface = &_pretend;
        // The main window's look at it: the status the pages read.
        RefreshWifiStatus(nullptr, false);
        return _pretend;
    }

    // A click of a page's button as its parent sees it.
    static void Click(CWnd& page, int index) { page.SendMessage(WM_BUTTON_CLICK, 0, index); }
    void TapAt(POINT p) { Tap(p.x, p.y); }
    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

private:
    guitest::TestWindow _parent{RGB(0, 0, 0)};
    wifitest::StandInWifi _pretend;
};

// A test of one set-up page: the page made on the stand-in parent when it
// first shows and gone at the test's end (before the parent), its buttons
// clicked as the parent would, and its keyboard's Done.
template <class Page>
class OnePageTest : public SetupPageTest {
protected:
    ~OnePageTest() override { _page.reset(); }

    Page& ShowPage() {
        if (!_page) _page = std::make_unique<Page>(Parent());
        _page->Show();
        Pump();
        ClearParent();
        return *_page;
    }
    void Press(int index) {
        Click(*_page, index);
        Pump();
    }
    // The keyboard's Done with `text` typed; its result comes 500 ms later.
    void TypeAndDone(const std::wstring& text) {
        CKeyboard& keyboard = _page->Keyboard();
        keyboard.SetText(text);
        keyboard.SendMessage(WM_BUTTON_CLICK, 0, KEY_DONE);
        Advance(600, 100);
        Pump();
    }

    CPageWnd* ShownPage() override { return _page && _page->IsShown() ? _page.get() : nullptr; }

    std::unique_ptr<Page> _page;
};

}  // namespace setuptest
