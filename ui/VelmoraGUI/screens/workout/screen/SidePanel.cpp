// CSidePanel.
#include "SidePanel.h"

#include "WorkoutMessages.h"
#include "foundation/Image.h"
#include "foundation/layout/LayoutMetrics.h"

namespace {

// Forwards taps on a strip to the parent window as posted messages that carry no data. Create sets
// up two buttons, whose clicks come back through OnButton, while OnLButtonUp tests the tab's
// rectangle itself. The active flag, false until SetActive, gates the tab and the mouse moves;
// OnButton does not consult it.
constexpr int kBackground = 234;
struct ButtonImages {
    int index, normal, pressed;
};
constexpr ButtonImages kButtons[] = {{1, 236, 241}, {2, 237, 229}};
// The tab along the strip's left edge.
constexpr RECT kTab = {0, 25, 40, 60};

}  // namespace

BEGIN_MESSAGE_MAP(CSidePanel, CTimerWnd)
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_BUTTON_CLICK, &CSidePanel::OnButton)
END_MESSAGE_MAP()

CSidePanel::CSidePanel() : _active(false) {}

CSidePanel::~CSidePanel() = default;

BOOL CSidePanel::Create(CWnd* parent, int left, int top, int right, int bottom) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    const auto& origins = g_layoutMetrics->workout.buttonStripButtons;
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        // The slot in _buttons goes by index, the origin by table order: button 1 stands at
        // origins[0], button 2 at origins[1].
        CImageButton& button = _buttons[(size_t)kButtons[i].index];
        button.Create(this, g_imageModule, kButtons[i].normal, kButtons[i].pressed, origins[i].x, origins[i].y,
                      kButtons[i].index);
        button.Show();
        AddButton(&button);
    }
    return created;
}

void CSidePanel::Post(UINT message) { ::PostMessageW(::GetParent(m_hWnd), message, 0, 0); }

void CSidePanel::OnLButtonUp(UINT, CPoint point) {
    // PtInRect leaves out the right and bottom edges, so the tab takes x 0 to 39 and y 25 to 59.
    if (!_active || !PtInRect(&kTab, point)) return;
    Post(WM_SIDE_PANEL_CLOSED);
    Hide();
}

void CSidePanel::OnMouseMove(UINT flags, CPoint point) {
    if (_active) CBaseWnd::OnMouseMove(flags, point);
}

LRESULT CSidePanel::OnButton(WPARAM, LPARAM index) {
    if (index == 1) Post(WM_SIDE_PANEL_BUTTON1);
    else if (index == 2) Post(WM_SIDE_PANEL_BUTTON2);
    return 0;
}
