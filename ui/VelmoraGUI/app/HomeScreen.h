// CHomeScreen: the console's first page (mode 1). The quick-start button, six
// program buttons with their information buttons, the user-slot selector,
// the user-settings and region buttons, a screen lock, the Wi-Fi icon and,
// while the console stands idle, an attract mode that plays the demo videos
// full screen behind a demo panel.
//
// The main window makes it first among the pages and owns it. It talks to
// the main window only by posted messages (the button table's requests,
// WM_CONSOLE_ACTIVITY for every touch, WM_WORKOUT_BEGIN with its quick-start
// settings, WM_CONSOLE_GOTO_SETTINGS for the four-corner gesture); the main
// window forwards it the start key, media reports and the cloud's silence.
// Its part CHomeAttract (HomeAttract.h) is the attract mode: the page hands
// it the attract timers' ticks, the touches that stop it and the
// safety-key notice. Files by concern: buttons, user slots and messages
// (HomeScreen.cpp), lock, its cover and the corner gesture (HomeLock.cpp),
// paint (HomePaint.cpp). GUI thread only; the demo plays on the demo player's
// thread, which the page polls once a second.
#pragma once

#include "HomeAttract.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextElement.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/controls/windows/PageWnd.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/WorkoutSettings.h"

#include <string>
#include <vector>

// The home page's timers besides the attract mode's (HomeAttract.h; the
// refresh, 241, is the window base's).
constexpr UINT_PTR TIMER_LOCK_DEBOUNCE = 248;
constexpr UINT kLockDebounceMs = 1400;
constexpr UINT kUnlockDebounceMs = 700;

// Button indices of the home page.
enum HomeButton {
    kHomeQuickStart = 0,
    kHomeFirstProgram = 1,  // 1-6: the program categories
    kHomeLastProgram = 6,
    kHomeFirstInfo = 8,  // 8-13: information on the program above
    kHomeFitnessInfo = 10,
    kHomeLastInfo = 13,
    kHomeUserSettings = 14,
    kHomeUserSettingsInfo = 15,
    kHomeFirstSlot = 16,  // 16-20: user slots 0-4
    kHomeLastSlot = 20,
    kHomeCurrentUser = 21,
    kHomeLock = 22,
    kHomeRegion = 24,
};

class CHomeScreen : public CPageWnd {
public:
    explicit CHomeScreen(CWnd* parent);

    void RedrawButtons() override;
    void Show() override;
    void Hide() override;
    void DrawContent(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void ShowOverlayMessage(bool show, const std::wstring& title, const std::wstring& message) override;
    void ShowOverlayIds(bool show) override;
    virtual void OnHomeTimer(UINT_PTR id);

    // What tests and the gallery read.
    const CHomeAttract& Attract() const { return _attract; }
    const WorkoutSettings& QuickStartSettings() const { return _quickStart; }
    int InfoTopic() const { return _infoTopic; }
    bool IsLockAllowed() const { return _lockAllowed; }
    CImageButton& Button(int index);
    CToggleButton& SlotButton(int slot) { return _slotButtons[slot]; }
    CToggleButton& CurrentUserButton() { return _currentUserButton; }

    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT OnButtonClick(WPARAM button, LPARAM index);
    afx_msg LRESULT OnPopupConfirm(WPARAM, LPARAM);
    afx_msg LRESULT OnStartKey(WPARAM, LPARAM);
    afx_msg LRESULT OnSportsSupported(WPARAM, LPARAM);
    afx_msg LRESULT OnMediaConnection(WPARAM state, LPARAM);
    afx_msg LRESULT OnConsoleKey(WPARAM, LPARAM);
    afx_msg LRESULT OnDemoPanelTouched(WPARAM, LPARAM);
    afx_msg LRESULT OnCloudNoResponse(WPARAM, LPARAM);
    // The Wi-Fi icon changed: the page repaints and its repaint count starts again.
    afx_msg LRESULT OnWifiStatusChanged(WPARAM, LPARAM) override;
    afx_msg void OnTimer(UINT_PTR id);

private:
    // While the screen is locked: the page as it showed when it was locked,
    // darkened, over every window of the page but the lock button (which
    // stays on top and usable). A touch where a locked button lies does
    // nothing, as on the button; elsewhere it reaches the page, which the
    // cover calls directly (a piece of the page, not a child that reports).
    class CLockCover : public CBaseWnd {
    public:
        explicit CLockCover(CHomeScreen& page);
        // The cover's next paint takes what the screen shows under it,
        // darkened by `factor`, as its picture (the page's capture surface);
        // the paints after it copy that picture.
        void DarkenAtNextPaint(double factor) { _darkening = factor; }
        void PreparePaint() override;
        void DrawContent(HDC dc) override;
        void OnLButtonDown(UINT flags, CPoint point) override;
        void OnLButtonUp(UINT flags, CPoint point) override;
        void OnMouseMove(UINT flags, CPoint point) override;

    private:
        void TakePicture(HDC dc);
        bool OverLockedButton(CPoint point) const;

        CHomeScreen& _page;
        double _darkening = 0;  // the factor of the picture still to take; 0 once taken
    };

    // ---- buttons and user slots (HomeScreen.cpp) ----
    void CreateButtons();
    void PostToMain(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // WM_CONSOLE_ACTIVITY and the attract timer again: someone uses the console.
    void NoteActivity();
    void FillQuickStart();
    void ShowInfo(int index);
    void OpenSlotList();
    void ChooseSlot(int slot);
    void ChooseGuest();
    void ShowUserButtons();
    void RefreshTick();
    std::wstring SlotName(int slot) const;
    // The slot's name as the button's caption.
    void SetSlotCaption(CImageButton& button, int slot);
    bool IsCloudLoggedIn(int slot) const;
    void SetCloudLoggedIn(int slot, bool on);
    bool IsOnline() const;
    bool IsClubMode() const;

    // ---- lock, its cover and corner gesture (HomeLock.cpp) ----
    void ToggleLock();
    void Lock();
    void Unlock();
    void CornerTap(CPoint point);

    // ---- paint (HomePaint.cpp) ----
    // The out-of-order notice over the background, dimmed, into _capture:
    // at each show and language change while the console is out of order;
    // the paint copies it.
    void ComposeOutOfOrder();
    // The caption styles of the language and the screen, at each show and
    // language change.
    void ApplyCaptionStyles();
    void DrawWifiIcon(HDC dc);

    CMemoryDC _capture;
    CTextElement _mediaStatus;
    CTextElement _outOfOrder;
    CImageButton _homeButtons[kHomeButtonCount];  // 7, 16-21 and 23 stay unmade
    CHomeAttract _attract;
    CToggleButton _slotButtons[5];
    CToggleButton _currentUserButton;
    CLockCover _lockCover;
    WorkoutSettings _quickStart;
    int _infoTopic;
    bool _corners[4];
    DWORD _lastCornerTick;
    bool _lockAllowed;
    int _mediaConnection;
    bool _slotListOpen;
    int _repaintCounter;
};
