// CStageBar.
#include "StageBar.h"

#include "SetupMessages.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <algorithm>

namespace {

// Turns touches on the stage, warm-up, cool-down, add and remove buttons into a stage count and a
// selection, and tells the parent window about both. OnButton is the entry point: it changes the
// count through SetStageCount, which lays the buttons out, and finishes in SelectStage, which
// restyles them. Reports are posted, not sent, so the parent handles them when the bar already
// holds its new count and selection.
constexpr int kBackground = 231;
constexpr int kStageImage = 242, kStagePressedImage = 646;
constexpr int kAddImage = 238, kAddPressedImage = 240;
constexpr int kRemoveImage = 232, kRemovePressedImage = 239;
constexpr int kCaptionStyle = 72;
constexpr int kButtonStyle = 66, kSelectedButtonStyle = 67;
constexpr int kLargeMaximum = 10, kTenInchMaximum = 8;

void StyleAs(CToggleButton& button, bool selected) {
    button.SetSelected(selected);
    button.SetCaptionStyle(TextStyle(selected ? kSelectedButtonStyle : kButtonStyle));
}

}  // namespace

BEGIN_MESSAGE_MAP(CStageBar, CTimerWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CStageBar::OnButton)
END_MESSAGE_MAP()

CStageBar::CStageBar() : _stageCount(0), _selection(0), _maximum(kLargeMaximum) {
    SetPaintUnder(PaintUnder::kParent);
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    const POINT at = g_layoutMetrics->menu.customProgram.caption;
    _caption.SetTextStyle(TextStyle(kCaptionStyle));
    _caption.SetPosition(at.x, at.y, kAnchorRightTop, kTextCentreMiddle);
}

CStageBar::~CStageBar() = default;

BOOL CStageBar::Create(CWnd* parent, int left, int top, int right, int bottom) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    const CustomProgramMetrics& m = g_layoutMetrics->menu.customProgram;
    // Stage buttons carry the ids 0 to 9, so an id is also the stage index; one more would collide
    // with STAGE_BAR_WARM_UP, which is 10. They stay hidden at 0, 0 until SetStageCount places
    // them.
    for (int i = 0; i < kStageButtonCount; ++i) {
        CToggleButton& button = _stageButtons[(size_t)i];
        button.Create(this, g_imageModule, kStageImage, kStagePressedImage, 0, 0, i);
        button.CreateCaptionString(std::to_wstring(i + 1), TextStyle(kButtonStyle), kCaptionInside, 0, 0);
        button.Hide();
    }
    _warmUp.Create(this, g_imageModule, kStageImage, kStagePressedImage, m.upperButtons[0].x, m.upperButtons[0].y,
                   STAGE_BAR_WARM_UP);
    _warmUp.CreateCaptionString(L"W", TextStyle(kButtonStyle), kCaptionInside, 0, 0);
    _coolDown.Create(this, g_imageModule, kStageImage, kStagePressedImage, m.upperButtons[1].x, m.upperButtons[1].y,
                     STAGE_BAR_COOL_DOWN);
    _coolDown.CreateCaptionString(L"C", TextStyle(kButtonStyle), kCaptionInside, 0, 0);
    _add.Create(this, g_imageModule, kAddImage, kAddPressedImage, m.lowerButtons[0].x, m.lowerButtons[0].y,
                STAGE_BAR_ADD);
    _remove.Create(this, g_imageModule, kRemoveImage, kRemovePressedImage, m.lowerButtons[1].x, m.lowerButtons[1].y,
                   STAGE_BAR_REMOVE);
    for (CImageButton* button : {(CImageButton*)&_warmUp, (CImageButton*)&_coolDown, &_add, &_remove}) button->Show();
    return created;
}

void CStageBar::SetCaption(const std::wstring& text) {
    _caption.SetText(text);
    Invalidate(FALSE);
}

void CStageBar::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a window of its own or a parent the report is dropped.
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (parent) ::PostMessageW(parent, message, wParam, lParam);
}

void CStageBar::SetStageCount(int n) {
    // The screen size is asked here because the constructor assumes the large screen. On the
    // smaller one a request for 12 gives 8; a negative request gives 0.
    _maximum = CSystemSettings::IsLargeScreen() ? kLargeMaximum : kTenInchMaximum;
    _stageCount = std::clamp(n, 0, _maximum);
    const RECT size = _stageButtons[0].GetButtonRect();
    const int halfWidth = (size.right - size.left) / 2, halfHeight = (size.bottom - size.top) / 2;
    if (_stageCount > 0) {
        // Row n - 1 holds the centres for n buttons, so 3 stages read row 2. Half the button size
        // is taken off to get from centre to corner; button 0 stands for all, as they share one
        // image pair.
        const auto& row = g_layoutMetrics->menu.buttonClusters[(size_t)(_stageCount - 1)];
        for (int i = 0; i < _stageCount; ++i) {
            CToggleButton& button = _stageButtons[(size_t)i];
            button.MoveTo(row[(size_t)i].x - halfWidth, row[(size_t)i].y - halfHeight);
            button.Show();
        }
    }
    for (int i = _stageCount; i < kStageButtonCount; ++i) _stageButtons[(size_t)i].Hide();
    Show();
}

void CStageBar::SelectStage(int index, int save) {
    _selection = index;
    for (int i = 0; i < kStageButtonCount; ++i) StyleAs(_stageButtons[(size_t)i], i == index);
    StyleAs(_warmUp, index == kWarmUpStage);
    StyleAs(_coolDown, index == kCoolDownStage);
    // Warm-up and cool-down go out as negative indices widened to WPARAM, so the receiver has to
    // cast back to int. The report goes out even when the selection has not changed.
    Post(WM_STAGE_SELECTED, (WPARAM)index, save != 0 ? 1 : 0);
}

LRESULT CStageBar::OnButton(WPARAM, LPARAM lParam) {
    const int index = (int)lParam;
    if (index == STAGE_BAR_ADD) {
        if (_stageCount >= _maximum) return 0;
        SetStageCount(_stageCount + 1);
        Post(WM_STAGE_ADDED, 0, 0);
        // The selection stays where it was; the stage just added is not selected.
        SelectStage(_selection, 1);
    } else if (index == STAGE_BAR_REMOVE) {
        // One stage has to remain.
        if (_stageCount < 2) return 0;
        SetStageCount(_stageCount - 1);
        Post(WM_STAGE_REMOVED, (WPARAM)(_selection < 0 ? _stageCount - 1 : _selection), 0);
        // Removing the last of 5 stages while it is selected (index 4) moves the selection to 3;
        // the negative warm-up and cool-down indices pass through min unchanged.
        SelectStage(std::min(_selection, _stageCount - 1), 1);
    } else if (index == STAGE_BAR_WARM_UP) {
        SelectStage(kWarmUpStage, 1);
    } else if (index == STAGE_BAR_COOL_DOWN) {
        SelectStage(kCoolDownStage, 1);
    } else if (index >= 0 && index < kStageButtonCount) {
        SelectStage(index, 1);
    }
    return 0;
}

void CStageBar::DrawContent(HDC back) {
    RECT drawn;
    _caption.Draw(&drawn, back, 0, 0);
}
