// The home page: construction, its buttons and what they ask of the main
// window, the quick start, the information popups, the user-slot selector,
// showing and hiding, the one-second refresh of the user buttons, what
// starts and stops the attract mode, and the repaint when the Wi-Fi icon
// changed.
#include "HomeScreen.h"

#include "KVTWifiInterface.h"
#include "MachineSetup.h"
#include "core/Time.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/MemoryOverlay.h"
#include "foundation/controls/windows/PageOverlay.h"
#include "foundation/layout/RoundButtonFaces.h"
#include "foundation/layout/StaticTables.h"
#include "settings/SystemSettings.h"

#include <iterator>

namespace {

constexpr int kHomeBackground = 102;

// The buttons made from a table: index, normal and pressed image, caption
// (0 none), caption style and placement.
struct ButtonRow {
    int index;
    int normal, pressed;
    int caption, style, placement;
};

constexpr int kInfoImage = 483;
constexpr ButtonRow kButtonTable[] = {
    {kHomeQuickStart, 486, 489, 100, 1, kCaptionInside},
    {1, 482, 506, 5, 3, kCaptionBelow},
    {2, 481, 503, 12, 3, kCaptionBelow},
    {3, 480, 493, 15, 3, kCaptionBelow},
    {4, 479, 496, 7, 3, kCaptionBelow},
    {5, 478, 504, 99, 3, kCaptionBelow},
    {6, 477, 505, 92, 3, kCaptionBelow},
    {8, kInfoImage, 0, 0, 0, kCaptionNone},
    {9, kInfoImage, 0, 0, 0, kCaptionNone},
    {10, kInfoImage, 0, 0, 0, kCaptionNone},
    {11, kInfoImage, 0, 0, 0, kCaptionNone},
    {12, kInfoImage, 0, 0, 0, kCaptionNone},
    {13, kInfoImage, 0, 0, 0, kCaptionNone},
    {kHomeUserSettings, 208, 207, 0, 0, kCaptionNone},
    {kHomeUserSettingsInfo, kInfoImage, 0, 0, 0, kCaptionNone},
    {kHomeLock, 270, 269, 0, 0, kCaptionNone},
    {kHomeRegion, 659, 660, 0, 0, kCaptionNone},
};
constexpr int kCaptionGap = 6;
constexpr int kGoRingClearance = 3;

constexpr int kSlotImage = 536, kSlotPressedImage = 537;
constexpr int kSlotStyle = 10, kSlotSelectedStyle = 7;
constexpr int kGuestName = 1;

// The user settings' information popup: title and body. Those of the
// programs are their categories' (ProgramCategoryPair).
constexpr int kUserSettingsTitle = 265, kUserSettingsBody = 266;
// The program button whose category the machine type decides.
constexpr int kFitnessProgramButton = 3;

constexpr int kOutOfOrderText = 479, kOutOfOrderStyle = 73, kOutOfOrderMargin = 18;
constexpr int kMediaSupportedStyle = 47, kMediaOtherStyle = 48;
constexpr int kMediaConnected = 2;

// The repaint that the refresh counts up to.
constexpr int kRepaintEvery = 3;

}  // namespace

BEGIN_MESSAGE_MAP(CHomeScreen, CPageWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CHomeScreen::OnButtonClick)
ON_MESSAGE(WM_POPUP_CONFIRM, &CHomeScreen::OnPopupConfirm)
ON_MESSAGE(WM_WORKOUT_BEGIN, &CHomeScreen::OnStartKey)
ON_MESSAGE(WM_MEDIA_SPORTS_SUPPORTED, &CHomeScreen::OnSportsSupported)
ON_MESSAGE(WM_MEDIA_CONNECTION, &CHomeScreen::OnMediaConnection)
ON_MESSAGE(WM_CONSOLE_KEY, &CHomeScreen::OnConsoleKey)
ON_MESSAGE(WM_DEMO_PANEL_TOUCHED, &CHomeScreen::OnDemoPanelTouched)
ON_MESSAGE(WM_CLOUD_NO_RESPONSE, &CHomeScreen::OnCloudNoResponse)
ON_WM_TIMER()
END_MESSAGE_MAP()

CHomeScreen::CHomeScreen(CWnd* parent)
    : CPageWnd(parent), _mediaStatus(std::wstring(), TextStyle(kMediaOtherStyle)),
      _outOfOrder(kOutOfOrderText, TextStyle(kOutOfOrderStyle)), _lockCover(*this), _infoTopic(0), _corners{},
      _lastCornerTick(GetTickCount()), _lockAllowed(true), _mediaConnection(0), _slotListOpen(false),
      _repaintCounter(0) {
    // The capture keeps the large screen's size on both screens.
    _capture.CreateDIB(1376, 768);
    SetBackgroundImage(GetImage(g_imageModule, kHomeBackground));
    AddReloadable(&_outOfOrder);
    AddReloadable(&_mediaStatus);
    CreateButtons();
    _attract.Create(*this);
    _lockCover.Create(this, 0, 0, GetWidth(), GetHeight());
    _lockCover.Hide();
    _outOfOrder.SetBoundingRect(kOutOfOrderMargin, kOutOfOrderMargin, GetWidth() - kOutOfOrderMargin,
                                GetHeight() - kOutOfOrderMargin, kAnchorLeftTop, kTextCentreMiddle);
}

void CHomeScreen::CreateButtons() {
    const auto& at = g_layoutMetrics->home.buttons;
    for (const ButtonRow& row : kButtonTable) {
        CImageButton& b = _homeButtons[row.index];
        b.Create(this, g_imageModule, row.normal, row.pressed, at[row.index].x, at[row.index].y, row.index);
        if (row.caption)
            b.CreateCaption(row.caption, TextStyle(row.style), row.placement, 0,
                            row.placement == kCaptionBelow ? kCaptionGap : 0);
        AddButton(&b);
        b.Show();
    }
    // Go's caption stays on the face inside the button's ring, a few pixels off it.
    CImageButton& go = _homeButtons[kHomeQuickStart];
    go.SetCaptionCircle((int)QuickStartFaceRadius(go.GetButtonRect().right) - kGoRingClearance);
    for (int slot = 0; slot < 5; ++slot) {
        CToggleButton& b = _slotButtons[slot];
        const int index = kHomeFirstSlot + slot;
        b.Create(this, g_imageModule, kSlotImage, kSlotPressedImage, at[index].x, at[index].y, index);
        b.CreateCaptionText(L"", TextStyle(kSlotStyle), kCaptionInside, 0, 0);
        b.SetCaptionStyles(TextStyle(kSlotStyle), TextStyle(kSlotSelectedStyle));
        AddButton(&b);
    }
    _currentUserButton.Create(this, g_imageModule, kSlotImage, kSlotPressedImage, at[kHomeCurrentUser].x,
                              at[kHomeCurrentUser].y, kHomeCurrentUser);
    _currentUserButton.CreateCaptionText(L"", TextStyle(kSlotStyle), kCaptionInside, 0, 0);
    _currentUserButton.SetCaptionStyles(TextStyle(kSlotStyle), TextStyle(kSlotSelectedStyle));
    AddButton(&_currentUserButton);
}

CImageButton& CHomeScreen::Button(int index) {
    if (index >= kHomeFirstSlot && index <= kHomeLastSlot) return _slotButtons[index - kHomeFirstSlot];
    if (index == kHomeCurrentUser) return _currentUserButton;
    return _homeButtons[index];
}

void CHomeScreen::PostToMain(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* parent = GetParent()) parent->PostMessage(message, wParam, lParam);
}

void CHomeScreen::NoteActivity() {
    PostToMain(WM_CONSOLE_ACTIVITY);
    _attract.RestartTimer();
}

bool CHomeScreen::IsClubMode() const { return _systemSettings.GetIsInClub(); }

bool CHomeScreen::IsOnline() const { return g_wifiState == KVTWifiInterface::WIFI_ONLINE; }

// ---- show and hide ----

void CHomeScreen::Show() {
    if (_systemSettings.ScreenIsLocked()) Unlock();
    if (_systemSettings.GetOutOfOrder()) {
        for (CImageButton* b : _buttons) b->Hide();
        ComposeOutOfOrder();
        CPageWnd::Show();
        return;
    }
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    for (int i = kHomeFirstProgram; i <= kHomeLastInfo; ++i)
        if (_homeButtons[i].m_hWnd) _homeButtons[i].Show();
    _homeButtons[kHomeQuickStart].Show();
    _homeButtons[kHomeLock].Show();
    _homeButtons[kHomeRegion].Show();
    CPageWnd::Show();
    if (g_pageShared._memoryOverlay) g_pageShared._memoryOverlay->Hide();
    ApplyClubRule();
    ShowUserButtons();
    const bool treadmill = _systemSettings.GetMachineType() == MACHINE_TREADMILL;
    _homeButtons[kFitnessProgramButton].SetCaptionId(
        ProgramCategoryPair(kFitnessProgramButton - kHomeFirstProgram, _systemSettings.GetMachineType()).titleId);
    ApplyCaptionStyles();
    if (_attract.Allowed()) {
        if (treadmill && GetOverlay() && GetOverlay()->IsShown()) _attract.Start();
        else _attract.RestartTimer();
    }
    StartTimer();
    Invalidate(FALSE);
}

void CHomeScreen::ShowUserButtons() {
    for (CToggleButton& b : _slotButtons) b.Hide();
    _slotListOpen = false;
    if (IsClubMode()) {
        _currentUserButton.Hide();
        _homeButtons[kHomeUserSettings].Hide();
        _homeButtons[kHomeUserSettingsInfo].Hide();
        _systemSettings.SetCurrentUser(0);
        SetCurrentUserSlot(0);
        SetSelectedUserSlot(0);
        return;
    }
    if (g_currentUserSlot > 0) _homeButtons[kHomeUserSettings].Show();
    else _homeButtons[kHomeUserSettings].Hide();
    _homeButtons[kHomeUserSettingsInfo].Hide();
    _currentUserButton.SetSelected(IsCloudLoggedIn(g_currentUserSlot));
    for (int slot = 1; slot < 5; ++slot) SetSlotCaption(_slotButtons[slot], slot);
    _slotButtons[0].SetCaption(LoadUIString(kGuestName));
    SetSlotCaption(_currentUserButton, g_currentUserSlot);
    _currentUserButton.Show();
    SetSelectedUserSlot(g_currentUserSlot);
}

void CHomeScreen::Hide() {
    KillTimer(TIMER_ATTRACT);
    KillTimer(TIMER_DEMO_NEXT);
    StopTimer();
    CBaseWnd::Hide();
}

// ---- messages ----

LRESULT CHomeScreen::OnButtonClick(WPARAM, LPARAM index) {
    NoteActivity();
    const int i = (int)index;
    if (i == kHomeQuickStart) {
        FillQuickStart();
        PostToMain(WM_WORKOUT_BEGIN, (WPARAM)&_quickStart);
    } else if (i >= kHomeFirstProgram && i <= kHomeLastProgram) {
        PostToMain(WM_CONSOLE_GOTO_MENU, (WPARAM)(i - kHomeFirstProgram));
    } else if ((i >= kHomeFirstInfo && i <= kHomeLastInfo) || i == kHomeUserSettingsInfo) {
        ShowInfo(i);
    } else if (i == kHomeUserSettings) {
        PostToMain(WM_CONSOLE_GOTO_USER);
    } else if (i >= kHomeFirstSlot && i <= kHomeLastSlot) {
        ChooseSlot(i - kHomeFirstSlot);
    } else if (i == kHomeCurrentUser) {
        OpenSlotList();
    } else if (i == kHomeLock) {
        ToggleLock();
    } else if (i == kHomeRegion) {
        PostToMain(WM_CONSOLE_GOTO_SETUP);
    }
    return 0;
}

// The action button of an information popup opens that program's menu; of
// the quick start (topic 0), it starts the workout.
LRESULT CHomeScreen::OnPopupConfirm(WPARAM, LPARAM) {
    if (_infoTopic > 0) {
        PostToMain(WM_CONSOLE_GOTO_MENU, (WPARAM)(_infoTopic - 1));
        return 0;
    }
    FillQuickStart();
    PostToMain(WM_WORKOUT_BEGIN, (WPARAM)&_quickStart);
    return 0;
}

// The console's start key: the quick start, filled for the current user as
// the button fills it, not with an earlier user's age and weight.
LRESULT CHomeScreen::OnStartKey(WPARAM, LPARAM) {
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    FillQuickStart();
    PostToMain(WM_WORKOUT_BEGIN, (WPARAM)&_quickStart);
    return 0;
}

LRESULT CHomeScreen::OnSportsSupported(WPARAM, LPARAM) {
    _mediaStatus.SetTextStyle(TextStyle(kMediaSupportedStyle));
    Invalidate(FALSE);
    return 0;
}

LRESULT CHomeScreen::OnMediaConnection(WPARAM state, LPARAM) {
    _mediaConnection = (int)state;
    if (_mediaConnection != kMediaConnected) {
        _mediaStatus.SetTextStyle(TextStyle(kMediaOtherStyle));
        Invalidate(FALSE);
    }
    return 0;
}

LRESULT CHomeScreen::OnCloudNoResponse(WPARAM, LPARAM) {
    ShowDefaultNotice();
    return 0;
}

void CHomeScreen::OnTimer(UINT_PTR id) { OnHomeTimer(id); }

void CHomeScreen::OnHomeTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_ATTRACT: _attract.Start(); break;
    case TIMER_DEMO_NEXT: _attract.Next(); break;
    case TIMER_LOCK_DEBOUNCE:
        KillTimer(TIMER_LOCK_DEBOUNCE);
        _lockAllowed = true;
        break;
    case TIMER_REFRESH: RefreshTick(); break;
    default: break;
    }
}

// ---- quick start and information ----

void CHomeScreen::FillQuickStart() {
    CSystemSettings& s = _systemSettings;
    CUser user;
    if (g_currentUserSlot > 0 && CUsers::CopyUser(&g_users, g_currentUserSlot, user)) {
        _quickStart._age = user.Age();
        _quickStart._weight = (int)user._weight;
    } else {
        _quickStart._age = s.GetAge();
        _quickStart._weight = s.GetWeight();
    }
    _quickStart._programNumber = PROGRAM_MANUAL;
    _quickStart._time = s.GetTime();
    _quickStart._startSpeed = s.GetClubMinSpeed() * 0.01;
    _quickStart._startIncline = 0;
    _quickStart._startLevel = 1;
    _quickStart._programLevel = 1;
}

void CHomeScreen::ShowInfo(int index) {
    if (!IsWindowVisible() || !g_pageShared._messagePopup) return;
    int title = 0, body = 0;
    if (index >= kHomeFirstInfo && index <= kHomeLastInfo) {
        const ProgramCategoryText info = ProgramCategoryPair(index - kHomeFirstInfo, _systemSettings.GetMachineType());
        title = info.titleId;
        body = info.descriptionId;
    } else if (index == kHomeUserSettingsInfo) {
        title = kUserSettingsTitle;
        body = kUserSettingsBody;
    }
    // The action button opens the program's menu: button i informs on topic i − 7.
    const bool action = index != kHomeUserSettingsInfo;
    if (action) _infoTopic = index - (kHomeFirstInfo - 1);
    const RECT& r = _homeButtons[index].GetRect();
    g_pageShared._messagePopup->Show(title, body, (r.left + r.right) / 2, (r.top + r.bottom) / 2, action, false);
}

// ---- user slots ----

std::wstring CHomeScreen::SlotName(int slot) const {
    if (slot <= 0) return LoadUIString(kGuestName);
    CUser user;
    return CUsers::CopyUser(&g_users, slot, user) ? user._name : std::wstring();
}

void CHomeScreen::SetSlotCaption(CImageButton& button, int slot) {
    // A user's name is typed text: it is shown as typed, and a long one ends
    // in an ellipsis inside the button instead of wrapping out of it.
    if (slot <= 0 || !button.GetCaption()) button.SetCaption(SlotName(slot));
    else button.SetCaption(FitOutsideText(SlotName(slot), *button.GetCaption(), button.InsideCaptionWidth()));
}

bool CHomeScreen::IsCloudLoggedIn(int slot) const {
    CUser user;
    return CUsers::CopyUser(&g_users, slot, user) && user._cloudLinked;
}

void CHomeScreen::SetCloudLoggedIn(int slot, bool on) {
    CUsersLock lock;
    if (slot >= 0 && slot < (int)g_users.size()) g_users[slot]._cloudLinked = on;
}

void CHomeScreen::OpenSlotList() {
    for (int slot = 0; slot < 4; ++slot) SetSlotCaption(_slotButtons[slot], slot);
    for (int slot = 0; slot < 5; ++slot) {
        _slotButtons[slot].SetSelected(slot == g_currentUserSlot && IsCloudLoggedIn(slot));
        _slotButtons[slot].Show();
    }
    _homeButtons[kHomeUserSettings].Hide();
    _currentUserButton.Hide();
    _slotListOpen = true;
    Invalidate(FALSE);
}

void CHomeScreen::ChooseSlot(int slot) {
    SetSelectedUserSlot(slot);
    for (CToggleButton& b : _slotButtons) b.Hide();
    _slotListOpen = false;
    if (slot == 0) {
        ChooseGuest();
        return;
    }
    _homeButtons[kHomeUserSettings].Show();
    // The Wi-Fi state is read once: the rest of the choice follows from it.
    const bool online = IsOnline();
    CUser chosen;
    const bool linked = CUsers::CopyUser(&g_users, slot, chosen) && chosen._setup != 0;
    if (!(online && linked)) {
        SetCloudLoggedIn(g_currentUserSlot, false);
        if (slot != g_currentUserSlot) {
            SetCurrentUserSlot(slot);
            _systemSettings.SetCurrentUser(slot);
            SetSlotCaption(_currentUserButton, slot);
            SetCloudLoggedIn(slot, false);
        }
    }
    if (IsCloudLoggedIn(g_currentUserSlot) && slot == g_currentUserSlot) {
        _currentUserButton.SetSelected(true);
        _currentUserButton.Show();
        return;
    }
    SetCloudLoggedIn(slot, false);
    PostToMain(WM_CONSOLE_GOTO_USER, online ? 1 : 0);
}

void CHomeScreen::ChooseGuest() {
    SetCloudLoggedIn(g_currentUserSlot, false);
    _homeButtons[kHomeUserSettings].Hide();
    const bool changed = g_currentUserSlot != 0;
    if (changed) {
        _systemSettings.SetCurrentUser(0);
        SetCurrentUserSlot(0);
        _currentUserButton.SetCaption(LoadUIString(kGuestName));
        SetCloudLoggedIn(0, false);
    }
    // The guest keeps the weight of the settings.
    CUser guest;
    const int weight = _systemSettings.GetWeight();
    if (CUsers::CopyUser(&g_users, 0, guest) && (int)guest._weight != weight) {
        guest._weight = weight;
        guest.SaveUser();
        CUsers::StoreUser(&g_users, 0, guest);
    }
    _currentUserButton.SetSelected(IsCloudLoggedIn(0));
    _currentUserButton.Show();
    if (changed) Invalidate(FALSE);
}

// ---- the one-second refresh ----

void CHomeScreen::RefreshTick() {
    if (!IsOnline()) SetCloudLoggedIn(g_currentUserSlot, false);
    if (!_systemSettings.ScreenIsLocked()) {
        if (_slotListOpen) {
            for (int slot = 1; slot < 5; ++slot) {
                SetSlotCaption(_slotButtons[slot], slot);
                _slotButtons[slot].SetSelected(slot == g_currentUserSlot && IsCloudLoggedIn(slot));
            }
            ++_repaintCounter;
        } else if (g_currentUserSlot > 0 && _currentUserButton.IsShown()) {
            SetSlotCaption(_currentUserButton, g_currentUserSlot);
            _currentUserButton.SetSelected(IsCloudLoggedIn(g_currentUserSlot));
            ++_repaintCounter;
        }
    }
    if (_repaintCounter >= kRepaintEvery) {
        _repaintCounter = 0;
        Invalidate(FALSE);
    }
}

LRESULT CHomeScreen::OnWifiStatusChanged(WPARAM, LPARAM) {
    _repaintCounter = 0;
    Invalidate(FALSE);
    return 0;
}

// ---- what starts and stops the attract mode ----

LRESULT CHomeScreen::OnConsoleKey(WPARAM, LPARAM) {
    if (_attract.IsShowing()) _attract.Stop();
    return 0;
}

LRESULT CHomeScreen::OnDemoPanelTouched(WPARAM, LPARAM) {
    _attract.Stop();
    return 0;
}

// The safety-key notice starts the demo on a visible page and its end stops it.
void CHomeScreen::ShowOverlayIds(bool show) {
    if (_systemSettings.ScreenIsLocked()) Unlock();
    CPageWnd::ShowOverlayIds(show);
    if (show && IsWindowVisible() && !_systemSettings.GetEUP()) _attract.Start();
    else if (!show && _attract.IsShowing()) _attract.Stop();
}

void CHomeScreen::ShowOverlayMessage(bool show, const std::wstring& title, const std::wstring& message) {
    if (_systemSettings.ScreenIsLocked()) Unlock();
    CPageWnd::ShowOverlayMessage(show, title, message);
}
