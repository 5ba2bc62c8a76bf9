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
    // WM_WIFI_PANEL_NEED_KEY: the key of the panel's selected network.
    void AskKeyForPanelRow();
    // WM_WIFI_PANEL_DONE: the panel is free again; the keyboard hides.
    void ClosePanelKeyboard();
    // WM_WIFI_PANEL_MANUAL: 0 the hidden network's name, 1 its key.
    void AskHidden(WPARAM kind);
    // A keyboard result of a panel flow: the panel free, its poll restarted,
    // the network joined (and the panel's list refreshed for a hidden one).
    void JoinFromPanel(WPARAM kind, const std::wstring* typed);

    const std::wstring& PendingName() const { return _pendingName; }

private:
    void OpenKeyboard(const std::wstring& prompt, bool masked);

    CKeyboard& _keyboard;
    std::wstring _pendingName;
};

// The shared Wi-Fi panel back to the page's parent, hidden, when the page
// that holds it goes: the panel outlives the pages.
void ReturnWifiPanel(CWnd* page);
