// CMenuScreen: showing, touches, keys and paint; the shared controls in
// MenuShared.cpp.
#include "MenuScreen.h"

#include "KVTWifiInterface.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/popups/ZoomPopup.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/controls/windows/MemoryOverlay.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <algorithm>
#include <climits>
#include <vector>

bool g_statusIconAtBanner = false;

void SetStatusIconAtBanner(bool atBanner) { g_statusIconAtBanner = atBanner; }

namespace {

constexpr int kMenuBackground = 104;
constexpr int kGoImage = 523, kGoPressedImage = 522;
constexpr UINT kGoCaption = 100;
constexpr int kGoStyle = 6, kGoStyleTenInchJapanese = 36;
constexpr int kCategoryStyle = 8;
// The bar's captions stand apart as a reader tells captions apart (see
// CategoryCaptionsFit); a caption broken onto a second line keeps to the
// pitch less kCategoryCaptionGap and stays kCategoryCaptionBottom above the
// page's bottom edge.
constexpr int kCategoryCaptionSpaces = 3, kCategoryCaptionFactor = 3;
constexpr int kCategoryCaptionGap = 8, kCategoryCaptionBottom = 4;
CTextStyle* g_categoryCaptionStyle = nullptr;
// Category 2's caption follows the machine type.
constexpr int kFitnessCategory = 2;
// Status icon: online with s bars shows 668 - s, more than three bars 665.
constexpr int kNoBarsImage = 668, kFullBarsImage = 665;

CImageButton* MenuButton(int index) {
    return index >= 0 && index < (int)g_menuButtons.size() ? g_menuButtons[(size_t)index] : nullptr;
}

CToggleButton* MenuToggle(int index) { return dynamic_cast<CToggleButton*>(MenuButton(index)); }

// The status icon while online: the signal bars.
CImage* OnlineIcon() {
    const int bars = std::max(g_wifiBars, 0);
    return GetImage(g_imageModule, bars <= 3 ? kNoBarsImage - bars : kFullBarsImage);
}

// While online, the status icon becomes the joining animation's first frame.
void KeepOnlineIconAsFirstFrame() {
    if (g_wifiConnected && g_wifiState == KVTWifiInterface::WIFI_ONLINE) g_pageShared._signalImages[0] = OnlineIcon();
}

// The distance between the centres of neighbouring category buttons.
int CategoryPitch() {
    const auto& nav = g_layoutMetrics->menu.navButtons;
    return nav[MENU_FIRST_CATEGORY + 1].x - nav[MENU_FIRST_CATEGORY].x;
}

// Whether the category captions stand apart in `style`: each on one line,
// or, with a room, broken between its words onto lines that fit the room
// and stay above the page's bottom edge; no two neighbours closer than a
// space, nor within kCategoryCaptionSpaces spaces where the bar's other
// gaps are kCategoryCaptionFactor times as wide or more (they read as one
// caption).
bool CategoryCaptionsFit(CTextStyle* style, int room, int pageHeight) {
    std::vector<int> widths;
    for (int i = MENU_FIRST_CATEGORY; i < MENU_FIRST_CHOICE; ++i) {
        CImageButton* category = MenuButton(i);
        if (!category || !category->GetCaption()) continue;
        CTextElement probe(category->GetCaption()->GetText(), style);
        int width = probe.GetTextWidth();
        if (room > 0 && width > room) {
            const CTextElement& caption = *category->GetCaption();
            const int top = caption.IsRectMode() ? caption.GetBoundingRect().top : caption.GetTextRect().top;
            if (probe.GetWidestUnbrokenWidth() > room ||
                top + probe.MeasureWrapped(room) > pageHeight - kCategoryCaptionBottom)
                return false;
            width = room;
        }
        widths.push_back(width);
    }
    const int space = CTextElement(L" ", style).GetTextWidth();
    std::vector<int> gaps;
    for (size_t i = 0; i + 1 < widths.size(); ++i)
        gaps.push_back(CategoryPitch() - (widths[i] + widths[i + 1] + 1) / 2);
    for (size_t i = 0; i < gaps.size(); ++i) {
        int others = INT_MAX;
        for (size_t j = 0; j < gaps.size(); ++j)
            if (j != i) others = std::min(others, gaps[j]);
        if (gaps[i] < space ||
            (gaps[i] <= space * kCategoryCaptionSpaces && gaps[i] * kCategoryCaptionFactor <= others))
            return false;
    }
    return true;
}

}  // namespace

CTextStyle* CMenuScreen::CategoryCaptionStyle(CTextStyle* chosen) {
    const LONG height =
        (g_categoryCaptionStyle ? g_categoryCaptionStyle : TextStyle(kCategoryStyle))->GetFont().lfHeight;
    return LargestFittingStyle(chosen, [&](CTextStyle* style) { return style->GetFont().lfHeight <= height; });
}

// The bar's captions share one size and stand apart: the category style
// when they do on one line, else the largest of its family in which they
// do, else the largest in which the longer ones break onto more lines in
// their room (the pitch less the gap).
void CMenuScreen::FitCategoryCaptions() {
    const int height = GetHeight(), room = CategoryPitch() - kCategoryCaptionGap;
    CTextStyle* style = TextStyle(kCategoryStyle);
    auto oneLine = [&](CTextStyle* s) { return CategoryCaptionsFit(s, 0, height); };
    int brokenRoom = 0;
    if (!oneLine(style)) {
        style = LargestFittingStyle(style, oneLine);
        if (!oneLine(style)) {
            style = LargestFittingStyle(TextStyle(kCategoryStyle),
                                        [&](CTextStyle* s) { return CategoryCaptionsFit(s, room, height); });
            brokenRoom = room;
        }
    }
    g_categoryCaptionStyle = style;
    for (int i = MENU_FIRST_CATEGORY; i < MENU_FIRST_CHOICE; ++i)
        if (CImageButton* category = MenuButton(i)) {
            category->SetCaptionStyle(style);
            category->SetCaptionRoom(brokenRoom);
        }
}

BEGIN_MESSAGE_MAP(CMenuScreen, CPageWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CMenuScreen::OnButton)
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_VALUE_INFO, &CMenuScreen::OnValueInfo)
ON_MESSAGE(WM_WORKOUT_BEGIN, &CMenuScreen::OnStartRequest)
ON_MESSAGE(WM_CONSOLE_KEY, &CMenuScreen::OnConsoleKey)
AFX_MSG_ENTRY(WM_CLOUD_NO_RESPONSE, self->OnCloudNoResponse())
ON_MESSAGE(WM_CONSOLE_ACTIVITY, &CMenuScreen::OnActivity)
ON_WM_TIMER()
END_MESSAGE_MAP()

CMenuScreen::CMenuScreen(CWnd* parent) : CPageWnd(parent), _valueRow(0), _valueCount(0) {
    SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
    AddReloadable(GetBackgroundImage());
    if (g_menuShared._menuCount > 0) {
        ++g_menuShared._menuCount;
        return;
    }
    CreateSharedControls();
    g_menuShared._menuCount = 1;
}

CMenuScreen::~CMenuScreen() {
    // A page that goes is hidden at once: the shared controls leaving it
    // then uncover nothing of it, window by window.
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
    if (--g_menuShared._menuCount < 1) DeleteSharedControls();
    else HandOverSharedControls();
}

void CMenuScreen::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (parent) ::PostMessageW(parent, message, wParam, lParam);
}

// ---- showing ----

void CMenuScreen::Show() {
    PostToParent(WM_CONSOLE_ACTIVITY);
    for (CImageButton* button : g_menuButtons) {
        button->SetParent(this);
        button->Hide();
    }
    if (CImageButton* back = MenuButton(MENU_BACK)) back->Show();
    CPageWnd::Show();
    if (g_pageShared._memoryOverlay) g_pageShared._memoryOverlay->Hide();
    if (g_menuShared._zoomPopup) g_menuShared._zoomPopup->SetParent(this);
    for (int i = MENU_FIRST_CATEGORY; i < MENU_FIRST_CHOICE; ++i) {
        if (CToggleButton* category = MenuToggle(i)) {
            category->SetSelected(false);
            category->SetCaptionStyle(TextStyle(kCategoryStyle));
        }
    }
    SetValueRow(0, 0);
    AttachSharedControls();
    for (int i = MENU_FIRST_PROGRAM; i < MENU_FIRST_INFO; ++i) {
        if (CToggleButton* program = MenuToggle(i)) {
            program->SetSelected(false);
            program->Hide();
        }
    }
    for (int i = MENU_FIRST_INFO; i < kMenuButtonCount; ++i)
        if (CImageButton* info = MenuButton(i)) info->Hide();
    if (CImageButton* go = MenuButton(MENU_GO)) {
        go->CreateCaption(kGoCaption, TextStyle(kGoStyle), kCaptionInside, 0, 0);
        if (!CSystemSettings::IsLargeScreen() && _systemSettings.GetLanguage() == LANGUAGE_JAPANESE)
            go->SetCaptionStyle(TextStyle(kGoStyleTenInchJapanese));
        go->SetImages(g_imageModule, kGoImage, kGoPressedImage);
        go->Show();
    }
    for (int i = MENU_FIRST_CATEGORY; i < MENU_FIRST_CHOICE; ++i)
        if (CImageButton* category = MenuButton(i)) category->Show();
    if (g_menuShared._extraValueField) g_menuShared._extraValueField->Hide();
    if (CImageButton* fitness = MenuButton(MENU_FIRST_CATEGORY + kFitnessCategory))
        fitness->SetCaptionId((UINT)ProgramCategoryCaption(kFitnessCategory, _systemSettings.GetMachineType()));
    FitCategoryCaptions();
    KeepOnlineIconAsFirstFrame();
    StartTimer();
    Invalidate();
}

void CMenuScreen::Hide() {
    StopTimer();
    CBaseWnd::Hide();
}

void CMenuScreen::AttachSharedControls() {
    for (CNumericKeypad* field : g_menuShared._valueFields) {
        if (!field) continue;
        field->SetFlag(false);
        field->SetParent(this);
        field->Hide();
    }
    if (g_menuShared._extraValueField) g_menuShared._extraValueField->SetParent(this);
    if (_valueRow < 0 || _valueRow >= kMenuValueRowCount) return;
    const int count = std::min(_valueCount, kMenuValueRowLength);
    for (int i = 0; i < count; ++i) {
        CNumericKeypad* field = g_menuShared._valueRows[_valueRow][i];
        if (!field) continue;
        field->SetParent(this);
        field->ResetKeys();
        field->Show();
        field->BringWindowToTop();
    }
}

// ---- the pages' operations ----

void CMenuScreen::PrepareWorkoutSettings() {}

void CMenuScreen::PaintPage(HDC) {}

void CMenuScreen::OnProgramButton(int) {}

void CMenuScreen::StartWorkout() {
    PrepareWorkoutSettings();
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    PostToParent(WM_WORKOUT_BEGIN, reinterpret_cast<WPARAM>(&_workoutSettings));
}

LRESULT CMenuScreen::OnButton(WPARAM, LPARAM lParam) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    const int index = (int)lParam;
    if (index == MENU_GO) {
        PrepareWorkoutSettings();
        PostToParent(WM_WORKOUT_BEGIN, reinterpret_cast<WPARAM>(&_workoutSettings));
    } else if (index == MENU_BACK) {
        PostToParent(WM_CONSOLE_BACK, 0);
    } else if (index >= MENU_FIRST_CATEGORY && index < MENU_FIRST_CHOICE) {
        CToggleButton* category = MenuToggle(index);
        if (!category || !category->IsSelected())
            PostToParent(WM_CONSOLE_GOTO_MENU, (WPARAM)(index - MENU_FIRST_CATEGORY));
    } else if (index >= MENU_FIRST_CHOICE && index < MENU_FIRST_PROGRAM) {
        for (int i = MENU_FIRST_CHOICE; i < MENU_FIRST_PROGRAM; ++i)
            if (CToggleButton* choice = MenuToggle(i)) choice->SetSelected(i == index);
    } else if (index >= MENU_FIRST_PROGRAM && index < MENU_FIRST_INFO) {
        for (int i = MENU_FIRST_PROGRAM; i < MENU_FIRST_INFO; ++i)
            if (CToggleButton* program = MenuToggle(i)) program->SetSelected(i == index);
        OnProgramButton(index);
    } else if (index >= MENU_FIRST_INFO && index < MENU_ZOOM) {
        CImageButton* info = MenuButton(index);
        if (info && IsWindowVisible() && g_pageShared._messagePopup) {
            const int entry = index - MENU_FIRST_INFO;
            g_pageShared._messagePopup->Show(g_menuShared._infoTitleIds[entry], g_menuShared._infoBodyIds[entry],
                                             info->GetRect().left, info->GetRect().top, false, false);
        }
    } else if (index == MENU_ZOOM) {
        CZoomPopup* zoom = g_menuShared._zoomPopup;
        const POINT at = g_layoutMetrics->menu.zoomOrigin;
        if (zoom && !zoom->IsShown()) zoom->Open(at.x, at.y);
    }
    return 0;
}

LRESULT CMenuScreen::OnStartRequest(WPARAM, LPARAM) {
    CImageButton* go = MenuButton(MENU_GO);
    if (go && go->IsWindowVisible()) StartWorkout();
    PostToParent(WM_CONSOLE_ACTIVITY);
    return 0;
}

LRESULT CMenuScreen::OnConsoleKey(WPARAM key, LPARAM) {
    // Go is not asked: a page on which the key must not start a workout
    // overrides this.
    if ((int)key == kConsoleKeyGo) StartWorkout();
    else if ((int)key == kConsoleKeyBack) PostToParent(WM_CONSOLE_BACK, 0);
    return 0;
}

LRESULT CMenuScreen::OnValueInfo(WPARAM control, LPARAM tapRect) {
    auto* field = reinterpret_cast<CValueControl*>(control);
    const auto* tap = reinterpret_cast<const RECT*>(tapRect);
    // A field without help has nothing to show.
    const bool hasHelp = field && (field->GetHelpTitleId() != 0 || field->GetHelpTextId() != 0);
    if (hasHelp && tap && IsWindowVisible() && g_pageShared._messagePopup) {
        RECT screen;
        field->GetWindowRect(&screen);
        g_pageShared._messagePopup->Show(field->GetHelpTitleId(), field->GetHelpTextId(),
                                         screen.left + (tap->left + tap->right) / 2,
                                         screen.top + (tap->top + tap->bottom) / 2, false, false);
    }
    PostToParent(WM_CONSOLE_ACTIVITY);
    return 0;
}

void CMenuScreen::OnCloudNoResponse() { ShowDefaultNotice(); }

LRESULT CMenuScreen::OnActivity(WPARAM, LPARAM) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    return 0;
}

void CMenuScreen::OnMouseMove(UINT flags, CPoint point) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    CPageWnd::OnMouseMove(flags, point);
    for (CImageButton* button : g_menuButtons) button->CancelPress();
    // A finger that left a field's button for the page ends the field's press.
    auto pass = [&](CNumericKeypad* field) {
        if (!field || !field->m_hWnd) return;
        const RECT& place = field->GetRect();
        field->OnMouseMove(flags, CPoint(point.x - place.left, point.y - place.top));
    };
    for (CNumericKeypad* field : g_menuShared._valueFields) pass(field);
    pass(g_menuShared._extraValueField);
}

// ---- status ----

LRESULT CMenuScreen::OnWifiStatusChanged(WPARAM, LPARAM) {
    KeepOnlineIconAsFirstFrame();
    Invalidate();
    return 0;
}

void CMenuScreen::OnTimer(UINT_PTR) { Default(); }

void CMenuScreen::DrawStatusIcon(HDC dc) {
    CImage* icon = nullptr;
    if (g_wifiConnected) {
        icon = g_wifiState == KVTWifiInterface::WIFI_ONLINE ? OnlineIcon() : g_pageShared._pendingImage;
    } else if (g_wifiConnecting) {
        icon = g_pageShared._signalImages[(size_t)WifiIconFrame()];
    }
    if (!icon) return;
    const POINT at = g_statusIconAtBanner ? g_layoutMetrics->menu.menuBanner : g_layoutMetrics->workout.statusItem;
    icon->Draw(dc, at.x, at.y, true);
}

BOOL CMenuScreen::DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) {
    if (!_backgroundImage) return CPageWnd::DrawTo(requester, left, top, right, bottom, dc);
    _backgroundImage->DrawStretched(dc, 0, 0, right - left, bottom - top, left, top, right, bottom, false);
    if (!requester) return TRUE;
    for (CBaseWnd* underlay : _underlays)
        if (underlay->IsWindowVisible()) underlay->PaintOverlapInto(requester, left, top, right, bottom, dc);
    return TRUE;
}

bool CMenuScreen::BackgroundCovers(int left, int top, int right, int bottom) {
    // DrawTo copies the picture's part as it is; a part reaching past the
    // picture leaves the rest alone.
    return _backgroundImage && left >= 0 && top >= 0 && left < right && top < bottom && _backgroundImage->GetBitmap() &&
           right <= _backgroundImage->GetWidth() && bottom <= _backgroundImage->GetHeight();
}

void CMenuScreen::DrawContent(HDC back) {
    PaintPage(back);
    DrawStatusIcon(back);
    for (CImageButton* button : g_menuButtons)
        if (::GetParent(button->m_hWnd) == m_hWnd) button->DrawOutsideCaption(back, 0, 0);
}
