// Joining a Wi-Fi network from the set-up pages (the region page's
// connection tab, the first-boot page's Wi-Fi step and summary).
//
// CWifiJoin is a helper that a set-up page owns beside its keyboard: it asks
// for a secured network's key, for a hidden network's name and then its key,
// keeps the name of the network being typed for, and joins (AddHiddenNetwork)
// with what was typed. The keyboard hands its text with every "&" doubled;
// the name and key are undoubled before they reach the Wi-Fi client. An empty
// hidden-network name, or an empty key for a listed secured network, opens
// the keyboard again under the same prompt and joins nothing. GUI thread
// only.
#pragma once

#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/controls/windows/ConsoleMessages.h"

#include <string>

// The prompt for the key of network `ssid`: string kKeyForString, a blank and the name
// in quotation marks, drawn as it is (ampersands doubled for the prompt).
std::wstring WifiKeyPrompt(const std::wstring& ssid);

class CWifiJoin {
public:
    explicit CWifiJoin(CKeyboard& keyboard) : _keyboard(keyboard) {}

    // Masked keyboard, empty, under the key prompt of `ssid`, on top.
    void AskKey(const std::wstring& ssid);
    // The hidden network's name: an empty, unmasked keyboard under kHiddenNameString.
    void AskHiddenName();
    // The name typed so far becomes the pending name, then the keyboard asks
    // for its key (kHiddenKeyString), masked; an empty name asks for the name again.
    void AskHiddenKey();
    // Sets the prompt and pending name for `ssid` without opening.
    void Prepare(const std::wstring& ssid);
    // A keyboard result (WM_ENTRY_DONE wParam 0 or 1 with the keyboard's
    // doubled text): joins the pending network with the undoubled key, or,
    // for an empty key of a listed network, asks again and returns false.
    bool Join(WPARAM kind, const std::wstring* typed);

    // ---- the shared Wi-Fi panel's reports, the same on both pages ----
    // One report (ON_WIFI_PANEL_REPORTS below): WM_WIFI_PANEL_NEED_KEY asks
    // for the key of the panel's selected network; WM_WIFI_PANEL_DONE frees
    // the panel and hides the keyboard; WM_WIFI_PANEL_MANUAL asks for the
    // hidden network's name (`kind` 0) or its key (1). Answers 0.
    LRESULT OnPanelReport(UINT message, WPARAM kind);
    // A keyboard result of a panel flow: the panel free, its poll restarted,
    // the network joined (and the panel's list refreshed for a hidden one).
    void JoinFromPanel(WPARAM kind, const std::wstring* typed);

private:
    void OpenKeyboard(const std::wstring& prompt, bool masked);
    void AskKeyForPanelRow();

    CKeyboard& _keyboard;
    std::wstring _pendingName;
};

// The shared Wi-Fi panel's reports in the message map of a page that owns a
// CWifiJoin `join`: each goes to join.OnPanelReport.
#define ON_WIFI_PANEL_REPORTS(join)                                                                           \
    AFX_MSG_ENTRY(WM_WIFI_PANEL_NEED_KEY, *result = self->join.OnPanelReport(WM_WIFI_PANEL_NEED_KEY, wParam)) \
    AFX_MSG_ENTRY(WM_WIFI_PANEL_DONE, *result = self->join.OnPanelReport(WM_WIFI_PANEL_DONE, wParam))         \
    AFX_MSG_ENTRY(WM_WIFI_PANEL_MANUAL, *result = self->join.OnPanelReport(WM_WIFI_PANEL_MANUAL, wParam))

// The shared Wi-Fi panel back to the page's parent, hidden, when the page
// that holds it goes: the panel outlives the pages.
void ReturnWifiPanel(CWnd* page);
