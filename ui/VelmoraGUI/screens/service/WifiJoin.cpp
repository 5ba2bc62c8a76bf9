// Joining a network from the set-up pages.
#include "WifiJoin.h"

#include "foundation/LanguageStrings.h"
#include "foundation/TextEscape.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiPanel.h"

namespace {

constexpr int kKeyForString = 513;
constexpr int kHiddenNameString = 512;
constexpr int kHiddenKeyString = 511;

}  // namespace

std::wstring WifiKeyPrompt(const std::wstring& ssid) {
    // A name such as A&B goes into the prompt as A&&B; _pendingName keeps the plain form, which is
    // the one used to join.
    return LoadUIString(kKeyForString) + L" \"" + DoubleAmpersands(ssid) + L"\":";
}

void CWifiJoin::OpenKeyboard(const std::wstring& prompt, bool masked) {
    _keyboard.SetText(std::wstring());
    _keyboard._prompt.SetText(prompt);
    _keyboard.SetMasked(masked);
    _keyboard.Open(0);
    _keyboard.BringWindowToTop();
    _keyboard.Invalidate();
    _keyboard.UpdateWindow();
}

// Sets the name and prompt as AskKey does, but neither opens the keyboard nor changes its masking.
void CWifiJoin::Prepare(const std::wstring& ssid) {
    _keyboard.SetText(std::wstring());
    _keyboard._prompt.SetText(WifiKeyPrompt(ssid));
    _pendingName = ssid;
}

void CWifiJoin::AskKey(const std::wstring& ssid) {
    _pendingName = ssid;
    OpenKeyboard(WifiKeyPrompt(ssid), true);
}

void CWifiJoin::AskHiddenName() { OpenKeyboard(LoadUIString(kHiddenNameString), false); }

void CWifiJoin::AskHiddenKey() {
    // The keyboard's own text is plain: only its posted result is doubled.
    const std::wstring name = _keyboard.GetText();
    // The name must be read before OpenKeyboard, which clears the text. An empty one asks again
    // and leaves _pendingName as it was.
    if (name.empty()) {
        AskHiddenName();
        return;
    }
    _pendingName = name;
    OpenKeyboard(LoadUIString(kHiddenKeyString), true);
}

// True only once the network has been added. A null `typed` counts as an empty key, which kinds
// other than 0 accept.
bool CWifiJoin::Join(WPARAM kind, const std::wstring* typed) {
    const std::wstring key = typed ? UndoubleAmpersands(*typed) : std::wstring();
    if (_pendingName.empty()) return false;
    if (kind == 0 && key.empty()) {
        // Only secured networks are asked for a key; an empty one cannot join.
        AskKey(_pendingName);
        return false;
    }
    AddHiddenNetwork(_pendingName, key);
    return true;
}

void CWifiJoin::AskKeyForPanelRow() {
    if (!g_wifiPanel) return;
    const int row = g_wifiPanel->GetSelectedRow();
    const int entry = g_wifiPanel->GetPage() * kWifiPanelRows + row;
    // The row is checked by itself: -1 on page 1 would give kWifiPanelRows - 1, a valid entry of
    // the page before.
    if (row < 0 || entry >= (int)g_networkList.size()) return;
    AskKey(g_networkList[(size_t)entry].SSID);
}

LRESULT CWifiJoin::OnPanelReport(UINT message, WPARAM kind) {
    if (message == WM_WIFI_PANEL_NEED_KEY) {
        AskKeyForPanelRow();
    } else if (message == WM_WIFI_PANEL_DONE) {
        if (g_wifiPanel) g_wifiPanel->SetBusy(false);
        _keyboard.Hide();
    } else if (message == WM_WIFI_PANEL_MANUAL) {
        // Kind 1 follows kind 0: it takes the name still standing in the keyboard, then asks for
        // the key.
        if (kind == 0) AskHiddenName();
        else if (kind == 1) AskHiddenKey();
    }
    return 0;
}

void CWifiJoin::JoinFromPanel(WPARAM kind, const std::wstring* typed) {
    if (g_wifiPanel) {
        g_wifiPanel->SetBusy(false);
        g_wifiPanel->KillTimer(TIMER_WIFI_PANEL);
        g_wifiPanel->SetTimer(TIMER_WIFI_PANEL, 1000, nullptr);
    }
    // Join stands first so that it runs for every kind; only an added network of kind 1 refreshes
    // the list.
    if (Join(kind, typed) && kind == 1) RefreshNetworkList(g_wifiPanel);
}

void ReturnWifiPanel(CWnd* page) {
    // Only the page that now holds the panel may hand it back, so a late call cannot take it from
    // another page.
    if (!g_wifiPanel || !g_wifiPanel->m_hWnd || !page->m_hWnd || ::GetParent(g_wifiPanel->m_hWnd) != page->m_hWnd)
        return;
    g_wifiPanel->Hide();
    g_wifiPanel->SetParent(page->GetParent());
}
