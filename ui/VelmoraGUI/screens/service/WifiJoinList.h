// CWifiJoinList: the first-boot page's own list of Wi-Fi networks, six rows
// to a page, drawn into the page's back buffer (not a window).
//
// It shows g_networkList, which it fills from the Wi-Fi client: on entering
// the Wi-Fi step as the client scanned it (Enter), on a refresh with the
// network in use put first when the scan lacks it (Refresh). A row shows a
// network's signal bars, its name and, for the network in use, a check mark;
// the row of the network being joined shows none to three bars by the Wi-Fi
// status's joining frame (WifiRowFrame) while the client joins it.
//
// Rows 0 to 5 of seven row rectangles are used; the seventh is never filled.
// GUI thread only; owned by the first-boot page.
#pragma once

#include "KVTWifiInterface.h"
#include "foundation/TextElement.h"

#include <array>

class CImage;

constexpr int kWifiJoinRows = 6;
constexpr int kWifiJoinRowRects = 7;

class CWifiJoinList {
public:
    CWifiJoinList();

    // A fresh scan into g_networkList as it is, page 0, tapped row none.
    void Enter();
    // A fresh scan, the network in use first when the scan missed it; page 0.
    void Refresh();
    void NextPage();
    void PreviousPage();
    // The rows of the current page filled again; busy cleared.
    void FillPage();

    // The row (0 to 5) whose rectangle holds the point; -1 elsewhere.
    int RowAt(POINT point) const;
    // The network index shown by `row` of the current page; -1 when the
    // row is beyond the list.
    int EntryOf(int row) const;

    // The rows into dc: frame, bars (or the joining frame `frame`, 1 to 4),
    // name, and the check mark of the network in use.
    void Draw(HDC dc, int frame);

    int GetPage() const { return _page; }
    bool IsRowUsed(int row) const { return row >= 0 && row < kWifiJoinRows && _used[(size_t)row]; }
    bool busy;
    int tappedRow;
    const RECT& GetRowRect(int row) const { return _rowRects[(size_t)row]; }
    // Where a row's bars and check mark stand, on the page.
    POINT IconAt(int row) const;
    POINT CheckAt(int row) const;

private:
    void DrawRow(HDC dc, int row, int frame, int state, const std::wstring& current);

    int _page;
    std::array<bool, kWifiJoinRows> _used;
    std::array<RECT, kWifiJoinRowRects> _rowRects;
    std::array<CTextElement, kWifiJoinRowRects> _rowTexts;
};
