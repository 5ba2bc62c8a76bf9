// CMenuScreen: the base of every page on which the user sets something up
// (the program set-up pages, the user, settings, region and first-boot
// pages), and the controls those pages share.
//
// The shared controls exist once for the program (g_menuShared,
// g_menuButtons): the first menu screen makes them on itself, every menu
// screen takes them into itself when it shows (Show) and shows the subset it
// needs; the last one to go deletes the value fields and the zoom popup.
// The 24 buttons are objects of static storage made on first use; the Wi-Fi
// panel lives until the program ends.
//
// Button indexes: 0 Go, 1 back, 2 to 7 the program categories, 8 and 9 the
// two-way choice, 10 to 16 the program buttons, 17 to 23 the info buttons,
// 24 a page's own zoom button.
//
// Posted to the parent (the main window): WM_CONSOLE_ACTIVITY for every
// touch and report, WM_WORKOUT_BEGIN with the address of the page's
// WorkoutSettings (Go, kConsoleKeyGo), WM_CONSOLE_BACK (back, kConsoleKeyBack) and
// WM_CONSOLE_GOTO_MENU (a category). It draws the Wi-Fi status icon from the
// Wi-Fi status (WifiStatus.h) and repaints when the main window says it
// changed (WM_WIFI_STATUS_CHANGED). GUI thread only.
#pragma once

#include "foundation/controls/windows/PageWnd.h"
#include "settings/WorkoutSettings.h"

#include <array>
#include <vector>

class CImageButton;
class CNumericKeypad;
class CWifiPanel;
class CZoomPopup;

constexpr int kMenuButtonCount = 24;
constexpr int kMenuValueFieldCount = 10;
constexpr int kMenuValueRowCount = 7;
constexpr int kMenuValueRowLength = 4;
constexpr int kMenuInfoButtonCount = 7;

enum MenuButtonIndex : int {
    MENU_GO = 0,
    MENU_BACK = 1,
    MENU_FIRST_CATEGORY = 2,
    MENU_FIRST_CHOICE = 8,
    MENU_FIRST_PROGRAM = 10,
    MENU_FIRST_INFO = 17,
    MENU_ZOOM = 24,
};

struct MenuShared {
    CZoomPopup* _zoomPopup;  // owned
    // Title and body string ids of the info buttons 17 to 23, filled by the
    // pages before they show the buttons.
    UINT _infoTitleIds[kMenuInfoButtonCount];
    UINT _infoBodyIds[kMenuInfoButtonCount];
    CNumericKeypad* _extraValueField;  // owned: the weight field the pages move
    // Row r holds the fields a page with value row r shows; null after the end.
    CNumericKeypad* _valueRows[kMenuValueRowCount][kMenuValueRowLength];
    CWifiPanel* _wifiPanel;
    CNumericKeypad* _valueFields[kMenuValueFieldCount];  // owned
    int _menuCount;                                      // live menu screens
};
extern MenuShared g_menuShared;
// The 24 shared buttons, index i at position i, while a menu screen lives.
extern std::vector<CImageButton*> g_menuButtons;
// The two-way choice's buttons (8 and 9) hidden, the one way the pages hide
// them; nothing while no menu screen lives.
void HideMenuChoices();
// The extra value field of g_menuShared.
extern CNumericKeypad* g_sharedKeypad;

// Set by the region page while it shows its own layout: the status icon then
// stands at the menu banner.
extern bool g_statusIconAtBanner;
void SetStatusIconAtBanner(bool atBanner);

class CTextStyle;

class CMenuScreen : public CPageWnd {
public:
    explicit CMenuScreen(CWnd* parent);
    ~CMenuScreen() override;

    // The page's standard show: takes the shared controls, hides all but
    // back, Go and the categories, resets the value fields and starts the
    // refresh timer. Derived pages call it first.
    void Show() override;
    void Hide() override;
    // The page's background is opaque and covers the screen: its parts are
    // copied, not keyed, for the page and for the children composed over it.
    BOOL DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) override;
    bool BackgroundCovers(int left, int top, int right, int bottom) override;
    void DrawContent(HDC dc) override;
    // Reports activity; ends every press of the shared buttons and fields.
    void OnMouseMove(UINT flags, CPoint point) override;

    // ---- the pages' operations ----
    // Fills the workout settings before Go sends them.
    virtual void PrepareWorkoutSettings();
    // The page's own content into dc, over the background, before the status
    // icon.
    virtual void PaintPage(HDC dc);
    // After program button `index` (10 to 16) was selected.
    virtual void OnProgramButton(int index);
    afx_msg virtual void OnTimer(UINT_PTR id);
    afx_msg virtual LRESULT OnButton(WPARAM button, LPARAM index);
    afx_msg virtual LRESULT OnValueInfo(WPARAM control, LPARAM tapRect);
    afx_msg virtual LRESULT OnConsoleKey(WPARAM key, LPARAM);
    afx_msg virtual void OnCloudNoResponse();
    afx_msg LRESULT OnStartRequest(WPARAM, LPARAM);
    afx_msg LRESULT OnActivity(WPARAM, LPARAM);
    // Also keeps the online icon as the joining animation's first frame.
    afx_msg LRESULT OnWifiStatusChanged(WPARAM, LPARAM) override;

    // `chosen`'s family in the size the category bar's captions share in
    // this language (each in its room under its button): the style a
    // page's own category takes.
    static CTextStyle* CategoryCaptionStyle(CTextStyle* chosen);

    // Hides the ten value fields, then shows the first value-count fields of
    // the value row in this page, their presses cleared.
    void AttachSharedControls();

    WorkoutSettings& GetWorkoutSettings() { return _workoutSettings; }
    int GetValueCount() const { return _valueCount; }

    DECLARE_MESSAGE_MAP()

protected:
    void SetValueRow(int row, int count) {
        _valueRow = row;
        _valueCount = count;
    }
    void PostToParent(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void StartWorkout();

    WorkoutSettings _workoutSettings;
    int _valueRow;
    int _valueCount;

private:
    void FitCategoryCaptions();
    void CreateSharedControls();
    void CreateButtons();
    void CreateValueFields();
    static void DeleteSharedControls();
    // The shared windows this page holds go to its parent, hidden, so that
    // they outlive it while other menu screens remain.
    void HandOverSharedControls();
    void DrawStatusIcon(HDC dc);
};
