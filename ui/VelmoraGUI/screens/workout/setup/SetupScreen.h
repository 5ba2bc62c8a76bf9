// CSetupScreen: what the program set-up pages add to the menu-screen base:
// one start for a quick second Go (or start key), and the value fields of
// the page's current row by position.
//
// A second start within kRepeatStartMs of the first is dropped: both
// presses would otherwise post WM_WORKOUT_BEGIN before the main window has
// left the page, and two workouts would start. An entry that a field refuses
// (WM_VALUE_REFUSED) brings a beep and the notice box saying what the field
// takes. GUI thread.
#pragma once

#include "foundation/controls/menu/MenuScreen.h"

class CNumericKeypad;
class CToggleButton;

// Longer than the main window takes to leave the page after a start.
constexpr DWORD kRepeatStartMs = 1000;

class CSetupScreen : public CMenuScreen {
public:
    explicit CSetupScreen(CWnd* parent);

    LRESULT OnButton(WPARAM button, LPARAM index) override;
    LRESULT OnConsoleKey(WPARAM key, LPARAM lParam) override;

    // Field i of the current value row; null past the row.
    CNumericKeypad* Field(int i) const;
    // Field i of value row `row`, whatever the current row.
    static CNumericKeypad* RowField(int row, int i);
    // The value of Field(i); 0 without one.
    double FieldValue(int i) const;
    // Shared button `index` as a toggle; null when it is none.
    static CToggleButton* Toggle(int index);

protected:
    // The category button of this page selected, its caption in the
    // selected style.
    static void SelectCategory(int index);
    // The shared weight field in its column beside the page's content, with
    // the user's weight.
    void ShowWeightColumn();
    // The end of every page's Show: the refresh timer, the window, a paint.
    void FinishShow();
    // False for a start that repeats one made a moment ago; true (and the
    // start noted) otherwise.
    bool TakeStart();
    // The base's start (PrepareWorkoutSettings, then WM_WORKOUT_BEGIN), once.
    void StartOnce();
    // The shared program buttons hidden, for the pages that have none.
    static void HideProgramButtons();
    // `field`, when there is one, takes the range of field kind `kind` and,
    // with `setValue`, shows `value`.
    static void SetUpField(CNumericKeypad* field, int kind, double value, bool setValue);

    afx_msg LRESULT OnValueRefused(WPARAM control, LPARAM reason);

private:
    DWORD _lastStart;
    bool _started;

    DECLARE_MESSAGE_MAP()
};
