// CWifiJoinList.
#include "WifiJoinList.h"

#include "foundation/Image.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/layout/LayoutMetrics.h"

#include <algorithm>

namespace {

constexpr int kRowFrameImage = 716;
constexpr int kCheckImage = 664;
// Signal bars 0 to 3, and the joining frames 1 to 4 (none to three bars).
constexpr int kBarsImages[4] = {668, 667, 666, 665};
// Indexed by the frame number itself, which DrawRow clamps to 1 to 4, so entry 0 only keeps the
// index unshifted. Frame 3 gives 666, the picture kBarsImages holds for two bars.
constexpr int kJoiningImages[5] = {668, 668, 667, 666, 665};
constexpr int kRowStyle = 69;
constexpr int kTextGap = 6;

// Read through g_layoutMetrics at each call, so the metrics must be set before a list is
// constructed. The row rectangles are worked out once, in the constructor.
const WifiJoinListMetrics& Places() { return g_layoutMetrics->menu.wifiJoinList; }

RECT RowRect(int r) {
    RECT row = Places().firstRow;
    OffsetRect(&row, 0, Places().rowStep * r);
    return row;
}

// The list is cleared before the client is asked for, so without a client it ends up empty instead
// of keeping the last scan.
void Scan() {
    g_networkList.clear();
    if (g_wifiInterface) g_wifiInterface->GetNetworkList(&g_networkList);
}

}  // namespace

// Lays out all the row rectangles and texts but fills no row: until Enter or Refresh runs, Draw
// paints bare frames.
CWifiJoinList::CWifiJoinList() : busy(false), tappedRow(-1), _page(0), _used{}, _rowRects{} {
    const WifiJoinListMetrics& m = Places();
    for (int r = 0; r < kWifiJoinRowRects; ++r) {
        _rowRects[(size_t)r] = RowRect(r);
        const RECT& row = _rowRects[(size_t)r];
        const int textLeft = row.left + m.textInset;
        // The name stops kTextGap short of the check mark's left edge, whether or not the row gets
        // a mark.
        const int textRight = row.right - m.checkFromRight - kTextGap;
        CTextElement& text = _rowTexts[(size_t)r];
        text.SetTextStyle(TextStyle(kRowStyle));
        text.SetBoundingRect(textLeft, row.top, textRight, row.bottom, kAnchorLeftTop, kTextLeftMiddle);
        // One line by its fitting, unclipped: descenders may reach below the
        // line's height.
        text.SetSingleLine(false);
    }
}

POINT CWifiJoinList::IconAt(int row) const {
    const RECT& r = _rowRects[(size_t)row];
    return POINT{r.left + Places().iconInset, r.top + Places().markTop};
}

POINT CWifiJoinList::CheckAt(int row) const {
    const RECT& r = _rowRects[(size_t)row];
    return POINT{r.right - Places().checkFromRight, r.top + Places().markTop};
}

void CWifiJoinList::Enter() {
    Scan();
    tappedRow = -1;
    _page = 0;
    FillPage();
}

void CWifiJoinList::Refresh() {
    // The panel's refresh puts the network in use first; only the rows
    // are the list's own.
    RefreshNetworkList(nullptr);
    _page = 0;
    FillPage();
}

// Up to six networks are shown as one page whatever _page says. With 14 networks, page 2 starts at
// entry 12, so rows 0 and 1 are used and the other four are not.
void CWifiJoinList::FillPage() {
    _used.fill(false);
    const int n = (int)g_networkList.size();
    for (int r = 0; r < kWifiJoinRows; ++r) {
        const int entry = n <= kWifiJoinRows ? r : kWifiJoinRows * _page + r;
        _used[(size_t)r] = entry < n;
    }
    busy = false;
}

// Must use the same sum as FillPage. With 14 networks on page 2, row 1 is entry 13 and row 2 gives
// -1.
int CWifiJoinList::EntryOf(int row) const {
    const int n = (int)g_networkList.size();
    const int entry = n <= kWifiJoinRows ? row : kWifiJoinRows * _page + row;
    return row >= 0 && row < kWifiJoinRows && entry < n ? entry : -1;
}

void CWifiJoinList::NextPage() {
    const int n = (int)g_networkList.size();
    // Whole pages only. With 14 networks this is 2 and the last page index is 2, a partial page;
    // with 12 it is also 2 but the last index is 1, hence the two limits below.
    const int pages = n / kWifiJoinRows;
    if (pages == 0) return;
    ++_page;
    if (n % kWifiJoinRows == 0) {
        if (_page >= pages) {
            _page = pages - 1;
            return;
        }
    } else if (_page > pages) {
        _page = pages;
        return;
    }
    FillPage();
}

void CWifiJoinList::PreviousPage() {
    const int pages = (int)g_networkList.size() / kWifiJoinRows;
    if (pages == 0 || _page == 0) return;
    --_page;
    FillPage();
}

// Unused rows are hit too, and EntryOf then answers -1 for them. PtInRect leaves out the right and
// bottom edges, so rows that touch never share a point.
int CWifiJoinList::RowAt(POINT p) const {
    for (int r = 0; r < kWifiJoinRows; ++r) {
        const RECT& row = _rowRects[(size_t)r];
        if (PtInRect(&row, p)) return r;
    }
    return -1;
}

void CWifiJoinList::Draw(HDC dc, int frame) {
    const int state = g_wifiState;
    // Empty while not connected, which keeps the check mark off every row.
    const std::wstring current = g_wifiConnected ? g_wifiNetwork : L"";
    for (int r = 0; r < kWifiJoinRows; ++r) DrawRow(dc, r, frame, state, current);
}

void CWifiJoinList::DrawRow(HDC dc, int row, int frame, int state, const std::wstring& current) {
    const RECT& r = _rowRects[(size_t)row];
    if (CImage* background = GetImage(g_imageModule, kRowFrameImage)) background->Draw(dc, r.left, r.top, true);
    if (!_used[(size_t)row]) return;
    // _used dates from the last FillPage while g_networkList is shared and may have shrunk since,
    // so the entry is checked again before it is read.
    const int entry = EntryOf(row);
    if (entry < 0) return;
    const KVTWifiInterface::Network& network = g_networkList[(size_t)entry];
    // The test for an empty name keeps a nameless network from matching an empty chosen name.
    const bool joining = IsJoiningState(state) && !network.SSID.empty() && network.SSID == g_wifiChosenNetwork;
    const int bars = std::clamp(network.Signal, 0, 3);
    const int picture = joining ? kJoiningImages[(size_t)std::clamp(frame, 1, 4)] : kBarsImages[(size_t)bars];
    const POINT icon = IconAt(row);
    if (CImage* image = GetImage(g_imageModule, picture)) image->Draw(dc, icon.x, icon.y, true);
    CTextElement& text = _rowTexts[(size_t)row];
    const RECT& box = text.GetBoundingRect();
    text.SetText(FitOutsideText(network.SSID, text, box.right - box.left));
    RECT drawn;
    text.Draw(&drawn, dc, 0, 0);
    if (!current.empty() && network.SSID == current) {
        const POINT check = CheckAt(row);
        if (CImage* mark = GetImage(g_imageModule, kCheckImage)) mark->Draw(dc, check.x, check.y, true);
    }
}
