// CWifiPanel.
#include "WifiPanel.h"

#include "WifiNetworks.h"
#include "WifiStatus.h"
#include "foundation/Image.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/PopupPictures.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"
#include "gui/Sip.h"

namespace {

constexpr int kChoiceImage = 536, kChoicePressedImage = 537;
constexpr int kRowFrameImage = 716;
constexpr int kConnectedImage = 664;
// Signal bars 0 to 3, and the joining animation's frames (frame 0 is never
// drawn: steps 1 to 4 fill the bars up).
constexpr int kBarsImages[4] = {668, 667, 666, 665};
// Frame n above 0 shows the same picture as signal n - 1: frame 1 is image 668, frame 4 is image
// 665.
constexpr int kJoiningImages[5] = {668, 668, 667, 666, 665};

constexpr UINT kTitleString = 541;
constexpr UINT kManualCaption = 514, kRefreshCaption = 515;
constexpr int kTitleStyle = 5, kCaptionStyle = 12, kRowStyle = 69;

constexpr int kTopLarge = 198, kTopTenInch = 130;
// A name ends this far before the in-use mark.
constexpr int kRowTextGap = 6;
constexpr int kRowsPerPage = kWifiPanelRows;

constexpr RECT kRowRectsLarge[kWifiPanelRows] = {
    {58, 91, 458, 134}, {58, 138, 458, 181}, {58, 185, 458, 228}, {58, 232, 458, 275}};
constexpr RECT kRowRectsTenInch[kWifiPanelRows] = {
    {44, 89, 394, 127}, {44, 138, 394, 176}, {44, 187, 394, 225}, {44, 236, 394, 274}};

}  // namespace

BEGIN_MESSAGE_MAP(CWifiPanel, CTimerWnd)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_BUTTON_CLICK, &CWifiPanel::OnButton)
ON_MESSAGE(WM_WIFI_LIST_UPDATED, &CWifiPanel::OnListUpdated)
ON_WM_TIMER()
END_MESSAGE_MAP()

CWifiPanel::CWifiPanel()
    : _title(L"", TextStyle(kTitleStyle)), _page(0), _selectedRow(-1), _rowFilled{}, _busy(false),
      _rowFrame(nullptr), _joiningFrames{}, _connectedImage(nullptr), _rowRects{} {
    SetPaintUnder(PaintUnder::kParent);
    SetDrawToIncludesParent(true);
    SetBackgroundImage(GetImage(g_imageModule, kPopupBoxImage));
    AddReloadable(GetBackgroundImage());
    LoadImages();
    // The rows' touch areas depend on the screen size and are set before Create, which lays the
    // texts out in them.
    const RECT* rows = CSystemSettings::IsLargeScreen() ? kRowRectsLarge : kRowRectsTenInch;
    for (int r = 0; r < kWifiPanelRows; ++r) _rowRects[(size_t)r] = rows[r];
}

CWifiPanel::~CWifiPanel() {
    if (m_hWnd) KillTimer(TIMER_WIFI_PANEL);
}

void CWifiPanel::LoadImages() {
    _rowFrame = GetImage(g_imageModule, kRowFrameImage);
    for (int i = 0; i < 5; ++i) _joiningFrames[(size_t)i] = GetImage(g_imageModule, kJoiningImages[i]);
    _connectedImage = GetImage(g_imageModule, kConnectedImage);
}

BOOL CWifiPanel::Create(CWnd* parent) {
    CImage* box = GetBackgroundImage();
    // Without the box picture the panel has no size. Otherwise it is centred across the screen: a
    // width of 800 and a box of 500 give a left edge of 150.
    const int w = box ? box->GetWidth() : 0, h = box ? box->GetHeight() : 0;
    const int left = (CSystemSettings::GetScreenWidth() - w) / 2;
    const int top = CSystemSettings::IsLargeScreen() ? kTopLarge : kTopTenInch;
    BOOL created = CBaseWnd::Create(parent, left, top, left + w, top + h);
    _title.SetPosition(w / 2, 10, kAnchorCentreTop, kTextCentreTop);
    AddReloadable(&_title);

    const WifiPanelMetrics& m = g_layoutMetrics->menu.wifiPanel;
    for (int r = 0; r < kWifiPanelRows; ++r) {
        const RECT& row = _rowRects[(size_t)r];
        CTextElement& text = _rowTexts[(size_t)r];
        text.SetTextStyle(TextStyle(kRowStyle));
        // The text box ends short of the in-use mark: with the mark at x = 400 the name gets room
        // up to 394.
        text.SetBoundingRect(m.rowTexts[(size_t)r].x, row.top, m.rowMarks[(size_t)r].x - kRowTextGap, row.bottom,
                             kAnchorLeftTop, kTextLeftMiddle);
        // One line by its fitting, unclipped: descenders may reach below the
        // line's height.
        text.SetSingleLine(false);
    }
    struct Place {
        CImageButton* button;
        int normal, pressed;
        POINT at;
        int index;
    };
    // The index given to each button is what OnButton later switches on, so a button added here
    // needs a case there and in GetButton.
    const Place places[] = {
        {&_manualButton, kChoiceImage, kChoicePressedImage, m.lowerButtons[0], WIFI_PANEL_MANUAL},
        {&_refreshButton, kChoiceImage, kChoicePressedImage, m.lowerButtons[1], WIFI_PANEL_REFRESH},
        {&_closeButton, kPopupCloseImage, kPopupClosePressedImage, g_layoutMetrics->messagePopup.closeButton,
         WIFI_PANEL_CLOSE},
        {&_nextButton, kPageDownImage, kPageDownPressedImage, m.networkButtons[1], WIFI_PANEL_NEXT},
        {&_previousButton, kPageUpImage, kPageUpPressedImage, m.networkButtons[0], WIFI_PANEL_PREVIOUS},
    };
    for (const Place& p : places) {
        p.button->Create(this, g_imageModule, p.normal, p.pressed, p.at.x, p.at.y, p.index);
        AddButton(p.button);
    }
    _manualButton.CreateCaptionText(L"", TextStyle(kCaptionStyle), kCaptionInside, 0, 0);
    _manualButton.SetCaptionId(kManualCaption);
    _refreshButton.CreateCaptionText(L"", TextStyle(kCaptionStyle), kCaptionInside, 0, 0);
    _refreshButton.SetCaptionId(kRefreshCaption);
    return created;
}

// Any index without a case of its own gives the previous-page button, so the reference is always
// valid.
CImageButton& CWifiPanel::GetButton(int index) {
    switch (index) {
    case WIFI_PANEL_MANUAL: return _manualButton;
    case WIFI_PANEL_REFRESH: return _refreshButton;
    case WIFI_PANEL_CLOSE: return _closeButton;
    case WIFI_PANEL_NEXT: return _nextButton;
    default: return _previousButton;
    }
}

// ---- showing ----

void CWifiPanel::Show() {
    _title.SetStringId((int)kTitleString);
    // This calls back into ShowFirstPage, so the page, the filled rows and the two paging buttons
    // are settled before the window appears.
    RefreshNetworkList(this);
    _selectedRow = -1;
    KillTimer(TIMER_WIFI_PANEL);
    // The tick just repaints once a second. PaintRow reads the client's state each time, so the
    // joining frames and the in-use mark keep up without a message of their own.
    SetTimer(TIMER_WIFI_PANEL, 1000, nullptr);
    _manualButton.Show();
    _refreshButton.Show();
    _closeButton.Show();
    CBaseWnd::Show();
    Invalidate();
}

void CWifiPanel::Hide() {
    KillTimer(TIMER_WIFI_PANEL);
    CBaseWnd::Hide();
}

void CWifiPanel::Close() {
    // A selection is kept only while a network is connected. Unlike Hide, Close also puts the
    // on-screen keyboard away.
    if (!g_wifiConnected) _selectedRow = -1;
    SipShowIM(SIPF_OFF);
    KillTimer(TIMER_WIFI_PANEL);
    Hide();
}

void CWifiPanel::ShowFirstPage() {
    // The page has to be reset before FillRows, which works from it. RefreshNetworkList ends here,
    // so every refresh takes the user back to the first page.
    _page = 0;
    FillRows();
    // Four networks fit without paging and hide both buttons; a fifth one shows them.
    const bool paging = (int)g_networkList.size() > kRowsPerPage;
    for (CImageButton* button : {&_previousButton, &_nextButton}) {
        if (paging) button->Show();
        else button->Hide();
    }
}

// ---- the rows and their pages ----

void CWifiPanel::FillRows() {
    _rowFilled.fill(false);
    const int n = (int)g_networkList.size();
    // With 6 networks, page 1 starts at entry 4: rows 0 and 1 are filled, rows 2 and 3 stay empty.
    const int first = n > kRowsPerPage ? _page * kRowsPerPage : 0;
    for (int r = 0; r < kRowsPerPage; ++r) _rowFilled[(size_t)r] = first + r < n;
    _busy = false;
    Invalidate();
}

void CWifiPanel::NextPage() {
    const int n = (int)g_networkList.size();
    // From here on there is at least one full page, so the last page number cannot fall below 0.
    if (n < kRowsPerPage) return;
    const int whole = n / kRowsPerPage;
    // The last page: the last full one when the list fills its pages, else
    // the one holding the rest.
    const int last = n % kRowsPerPage == 0 ? whole - 1 : whole;
    if (_page + 1 > last) {
        // A list that shrank under a later page shows its last page.
        if (_page != last) {
            _page = last;
            FillRows();
        }
        return;
    }
    ++_page;
    FillRows();
}

void CWifiPanel::PreviousPage() {
    if ((int)g_networkList.size() < kRowsPerPage || _page == 0) return;
    --_page;
    FillRows();
}

int CWifiPanel::RowEntry(int row) const {
    // The marks date from the last FillRows while the list is shared and may have changed since,
    // so the index is checked against the present size as well. A row without an entry gives -1.
    if (!IsRowFilled(row)) return -1;
    const int n = (int)g_networkList.size();
    const int entry = (n > kRowsPerPage ? _page * kRowsPerPage : 0) + row;
    return entry < n ? entry : -1;
}

// ---- touch ----

void CWifiPanel::OnLButtonDown(UINT, CPoint point) {
    if (_busy) return;
    for (int r = 0; r < kWifiPanelRows; ++r) {
        if (!PtInRect(&_rowRects[(size_t)r], point)) continue;
        PickRow(r);
        return;
    }
}

void CWifiPanel::PickRow(int row) {
    _busy = true;
    const int entry = _page * kRowsPerPage + row;
    if (entry >= (int)g_networkList.size()) {
        // An empty row: the page only closes its keyboard.
        PostToParent(WM_WIFI_PANEL_DONE);
    } else {
        _selectedRow = row;
        // A copy, so the name stays usable even if the shared list is rebuilt.
        const KVTWifiInterface::Network network = g_networkList[(size_t)entry];
        // A secured network is only reported to the parent: no join starts here and the chosen
        // network stays as it was.
        if (network.Secured) {
            PostToParent(WM_WIFI_PANEL_NEED_KEY);
        } else {
            PostToParent(WM_WIFI_PANEL_DONE);
            // Restarting the timer makes the next tick come a full second after the pick.
            KillTimer(TIMER_WIFI_PANEL);
            SetTimer(TIMER_WIFI_PANEL, 1000, nullptr);
            // An open network is joined with an empty key. This also makes it the chosen network,
            // the name PaintRow looks for when it draws the joining frames.
            AddHiddenNetwork(network.SSID, L"");
        }
    }
    _busy = false;
    Invalidate();
}

void CWifiPanel::OnLButtonUp(UINT, CPoint point) {
    // A row was already dealt with at touch-down, so its release says nothing. A release elsewhere
    // on the panel tells the parent that the touch is done.
    for (const RECT& row : _rowRects)
        if (PtInRect(&row, point)) return;
    PostToParent(WM_WIFI_PANEL_DONE);
}

// Moves are dropped: sliding to another row does not change the pick made at touch-down.
void CWifiPanel::OnMouseMove(UINT, CPoint) {}

void CWifiPanel::PostToParent(UINT message) {
    // Posting lets the panel finish its own work, such as hiding itself, before the parent reacts.
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (parent) ::PostMessageW(parent, message, 0, 0);
}

// ---- messages ----

LRESULT CWifiPanel::OnButton(WPARAM, LPARAM index) {
    switch ((int)index) {
    case WIFI_PANEL_MANUAL:
        _busy = false;
        PostToParent(WM_WIFI_PANEL_MANUAL);
        break;
    case WIFI_PANEL_REFRESH:
        RefreshNetworkList(this);
        PostToParent(WM_WIFI_PANEL_DONE);
        Invalidate();
        break;
    case WIFI_PANEL_CLOSE:
        Close();
        PostToParent(WM_WIFI_PANEL_DONE);
        break;
    // Paging stays within the panel: the parent gets no message for it.
    case WIFI_PANEL_NEXT: NextPage(); break;
    case WIFI_PANEL_PREVIOUS: PreviousPage(); break;
    default: break;
    }
    return 0;
}

LRESULT CWifiPanel::OnListUpdated(WPARAM, LPARAM) {
    RefreshNetworkList(this);
    Invalidate();
    return 0;
}

void CWifiPanel::OnTimer(UINT_PTR id) {
    if (id == TIMER_WIFI_PANEL) {
        // A repaint is all the tick does; the network list is not read from the client again.
        Invalidate();
    }
    Default();
}

// ---- paint ----

void CWifiPanel::DrawContent(HDC back) {
    for (int r = 0; r < kWifiPanelRows; ++r) PaintRow(back, r);
    RECT drawn;
    _title.Draw(&drawn, back, 0, 0);
}

void CWifiPanel::PaintRow(HDC dc, int row) {
    const RECT& r = _rowRects[(size_t)row];
    // The frame is drawn before the entry is looked up, so empty rows keep their frame and the
    // panel always shows four.
    if (_rowFrame)
        _rowFrame->DrawStretched(dc, r.left, r.top, r.right, r.bottom, 0, 0, _rowFrame->GetWidth(),
                                 _rowFrame->GetHeight(), true);
    const int entry = RowEntry(row);
    if (entry < 0) return;
    const KVTWifiInterface::Network& network = g_networkList[(size_t)entry];

    CTextElement& text = _rowTexts[(size_t)row];
    const RECT& box = text.GetBoundingRect();
    // The text elements belong to rows, not networks, so the name is set and fitted anew at each
    // paint; after paging the same element holds another network's name.
    text.SetText(FitOutsideText(network.SSID, text, box.right - box.left));
    RECT drawn;
    text.Draw(&drawn, dc, 0, 0);

    const WifiPanelMetrics& m = g_layoutMetrics->menu.wifiPanel;
    // An empty name is never the one being joined, whatever the chosen one.
    const bool joining = IsJoiningState(g_wifiState) && !network.SSID.empty() && network.SSID == g_wifiChosenNetwork;
    // The client gives 0 to 3 bars; anything else shows none.
    const bool bars = network.Signal >= 0 && network.Signal <= 3;
    // Joining takes precedence over the signal. Otherwise a signal of 3 gives image 665, and a
    // value such as -1 or 4 falls back to frame 0, image 668, the same picture as a signal of 0.
    CImage* icon = joining ? _joiningFrames[(size_t)WifiRowFrame()]
                           : (bars ? GetImage(g_imageModule, kBarsImages[network.Signal]) : _joiningFrames[0]);
    const POINT at = m.rowIcons[(size_t)row];
    if (icon) icon->Draw(dc, at.x, at.y, true);
    // The mark goes by name alone, so two entries with the connected network's name would both
    // carry it. The empty-name test keeps nameless entries from matching an empty g_wifiNetwork.
    if (g_wifiConnected && !network.SSID.empty() && network.SSID == g_wifiNetwork && _connectedImage) {
        const POINT mark = m.rowMarks[(size_t)row];
        _connectedImage->Draw(dc, mark.x, mark.y, true);
    }
}
