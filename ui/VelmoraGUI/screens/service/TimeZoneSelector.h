// CTimeZoneSelector: the popup in which the user picks the console's time
// zone from the 74 rows of g_timeZones, six at a time; and the text form of
// a zone that the set-up pages show.
//
// Each set-up page owns one as a member child window, creates it once
// (Create) and shows it when its time-zone line is tapped. Choosing another
// zone stores its number, moves the local clock by the difference of the two
// zones' offsets and asks the Wi-Fi client for network time; then it posts
// WM_ENTRY_DONE (0, 0) to the page and hides. Choosing the zone already
// selected, or the close button, only hides it.
//
// The list takes one size, chosen at each show for the language: the
// largest of the row style's family (and of the chosen row's bold one) in
// which every zone's name, wrapped, stays inside its row. A name wider than
// its row in that size takes one line in a smaller size of the same face,
// its chosen style alike: a row is never broken onto two lines of its
// one-line field. No size is smaller than the screen's floor for the face
// (the layout metrics' textFloor): a name too wide at the floor keeps its
// start and an ellipsis.
//
// Button indices: 1 up, 2 down, 3 close, 4 to 9 the six zone rows.
// GUI thread only.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/layout/StaticTables.h"

#include <array>
#include <string>

constexpr int kTimeZoneRows = 6;
constexpr int kTimeZoneLast = kTimeZoneCount - 1;  // 73

enum TimeZoneSelectorButton : int {
    TIME_ZONE_UP = 1,
    TIME_ZONE_DOWN = 2,
    TIME_ZONE_CLOSE = 3,
    TIME_ZONE_FIRST_ROW = 4,
};

class CTimeZoneSelector : public CTimerWnd {
public:
    CTimeZoneSelector();
    ~CTimeZoneSelector() override;

    using CTimerWnd::Create;
    // The hidden window of the background's size, centred horizontally, on
    // `parent` at `top`; rows, paging and close buttons placed.
    BOOL Create(CWnd* parent, LONG top);
    // Opens on the page of the stored zone (kept as it was when the stored
    // number is out of range) and shows itself.
    void Show() override;
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);

    // Rows first .. first + 5 (at most up to zone 73), paging buttons by page.
    void ShowPage();
    void NextPage();
    void PreviousPage();
    // Row 0 to 5 chosen: see the header comment.
    void SelectZone(int row);

    int GetCurrentZone() const { return _currentZone; }
    int GetFirstZone() const { return _firstZone; }
    CToggleButton& Row(int row) { return _rows[(size_t)row]; }
    CImageButton& Button(int index);
    // The list's styles of the rows and of the chosen row since the last
    // show; a row whose name is wider than its row in them takes smaller ones.
    CTextStyle* RowStyle() const { return _rowStyle; }
    CTextStyle* ChosenStyle() const { return _chosenStyle; }

    DECLARE_MESSAGE_MAP()

private:
    void FitStyles();
    // Row `r`'s caption styles for its name (see the header comment).
    void FitRow(int r);

    CTextElement _caption;
    std::array<CToggleButton, kTimeZoneRows> _rows;
    CImageButton _closeButton;
    CImageButton _upButton;
    CImageButton _downButton;
    int _currentZone;
    int _firstZone;
    CTextStyle* _rowStyle;
    CTextStyle* _chosenStyle;
    // The smaller sizes of the rows whose names are wider than the list's size.
    std::array<CTextStyle, kTimeZoneRows> _smallerRowStyles;
    std::array<CTextStyle, kTimeZoneRows> _smallerChosenStyles;
    int _fittedLanguage = -1;  // the language the styles were chosen for
};

// The stored zone's text; a stored number outside 0 to 73 is stored as 0
// and zone 0's text returned.
std::wstring GetTimeZoneText();
// "(UTC+hh:mm)", "(UTC-hh:mm)" or "(UTC)" directly followed by the zone's
// name in the current language.
std::wstring FormatTimeZoneEntry(const TimeZoneEntry& entry);
// `prefix` followed by `text`.
std::wstring ConcatText(const wchar_t* prefix, const std::wstring& text);
