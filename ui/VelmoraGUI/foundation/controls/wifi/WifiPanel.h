// CWifiPanel: the panel in which the user sees the Wi-Fi networks around
// the console and picks one, four to a page, with their signal bars, the
// network being joined animated and the network in use marked.
//
// One panel exists: the first menu screen makes it (g_menuShared, g_wifiPanel)
// and the set-up pages re-parent and show it. It reads the shared network
// list (g_networkList, WifiNetworks.h) and the Wi-Fi status (WifiStatus.h),
// and repaints once a second while it shows (TIMER_WIFI_PANEL): while the
// client joins, the chosen network's row (g_wifiChosenNetwork) shows the
// status's joining frame. It joins an open network itself
// (AddHiddenNetwork) and reports to the page it is a child of by posting:
//   WM_WIFI_PANEL_NEED_KEY  a secured network was touched: the page asks for
//                           the key of the selected row and joins;
//   WM_WIFI_PANEL_DONE      an open network was joined, an empty row touched,
//                           the list refreshed, the panel closed, or a touch
//                           released on the panel outside the rows;
//   WM_WIFI_PANEL_MANUAL    the manual button: the page asks for a hidden
//                           network's name.
// The page forwards WM_WIFI_LIST_UPDATED to it. Network names show as they
// are: each row draws its name on one line, clipped to the row, with every
// "&" doubled for the text element.
//
// Button indexes: 0 manual, 1 refresh, 2 close, 3 next page, 4 previous page.
// GUI thread only; it lives until the program ends.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>

class CImage;

constexpr UINT_PTR TIMER_WIFI_PANEL = 249;
constexpr int kWifiPanelRows = 4;

enum WifiPanelButton : int {
    WIFI_PANEL_MANUAL = 0,
    WIFI_PANEL_REFRESH = 1,
    WIFI_PANEL_CLOSE = 2,
    WIFI_PANEL_NEXT = 3,
    WIFI_PANEL_PREVIOUS = 4,
};

class CWifiPanel : public CTimerWnd {
public:
    CWifiPanel();
    ~CWifiPanel() override;

    using CTimerWnd::Create;
    // The hidden panel, its box centred horizontally on the screen, on
    // `parent`; its buttons and texts placed.
    BOOL Create(CWnd* parent);
    // Refreshes the list and shows the first page; the poll starts.
    void Show() override;
    void Hide() override;
    // Hides the panel; the selected row goes unless connected.
    void Close();

    void DrawContent(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    // Nothing: a move over the panel ends no press.
    void OnMouseMove(UINT flags, CPoint point) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);
    afx_msg LRESULT OnListUpdated(WPARAM, LPARAM);

    // Page 0 of the shared list: rows 0 to 3 from its first networks, the
    // paging buttons only for five networks or more, busy cleared.
    void ShowFirstPage();

    // ---- state the pages read and set ----
    int GetPage() const { return _page; }
    int GetSelectedRow() const { return _selectedRow; }
    bool IsRowFilled(int row) const { return row >= 0 && row < kWifiPanelRows && _rowFilled[(size_t)row]; }
    bool IsBusy() const { return _busy; }
    // The pages keep the panel busy while they ask for a key.
    void SetBusy(bool busy) { _busy = busy; }
    const RECT& GetRowRect(int row) const { return _rowRects[(size_t)row]; }
    CImageButton& GetButton(int index);

    DECLARE_MESSAGE_MAP()

private:
    void LoadImages();
    // Every row empty, then the rows of the current page filled.
    void FillRows();
    void NextPage();
    void PreviousPage();
    void PickRow(int row);
    void PostToParent(UINT message);
    // The index in the shared list of the network a filled row shows; -1
    // for an empty row, or when the list has changed under the row.
    int RowEntry(int row) const;
    void PaintRow(HDC dc, int row);

    CTextElement _title;
    CImageButton _closeButton;
    CImageButton _manualButton;
    CImageButton _refreshButton;
    CImageButton _previousButton;
    CImageButton _nextButton;
    std::array<CTextElement, kWifiPanelRows> _rowTexts;
    int _page;
    int _selectedRow;
    std::array<bool, kWifiPanelRows> _rowFilled;
    bool _busy;
    CImage* _rowFrame;
    std::array<CImage*, 5> _joiningFrames;
    CImage* _connectedImage;
    std::array<RECT, kWifiPanelRows> _rowRects;
};
