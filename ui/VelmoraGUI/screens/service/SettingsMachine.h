// CSettingsMachine: the Settings section of the settings page, the machine's
// configuration.
//
// Owns the row set shown (treadmill, other machines, induction brake), the
// texts of the calibration rows as typed, the entry's target, the three
// incline buttons (58 to 60), the quick standby's offer and whether this
// opening of the page has logged an edit of the accumulated use. It writes the
// machine settings, the board's calibration and incline through the board
// link, and the page's rows, choices, entry pad and the shared keypad; it asks
// the page (ISettingsPage) for the access level, for the section shown afresh
// after a change of type, model or club use, and tells the main window of new
// limits (WM_CONSOLE_APPLY_LIMITS) and of the quick standby
// (WM_CONSOLE_RESET_CLOUD_FAILURES). GUI thread only.
#pragma once

#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <functional>
#include <string>

class CBaseWnd;
class ISettingsPage;

class CSettingsMachine {
public:
    explicit CSettingsMachine(ISettingsPage& page);

    // The incline buttons on the page, hidden, among the page's buttons.
    void CreateInclineButtons(CBaseWnd* page);
    void HideInclineButtons();
    // 0 to minimum, 1 to maximum, 2 stop.
    CToggleButton& InclineButton(int i);

    // A new opening of the page: the next edit of the use is logged again.
    void Opened() { _accumulatedEditLogged = 0; }
    // Fills the rows of the machine's row set.
    void Show();
    // The rows shown (and divided).
    int RowCount() const;

    void Touch(CPoint point);
    void Choose(int index);
    // The shared keypad's value for the open row; false when the row takes none.
    bool ApplyValue(double value);
    void ApplyEntry(const std::wstring& text);
    // SETTINGS_INCLINE_MIN, _MAX or _STOP.
    void MoveIncline(int id);
    // The quick-standby key: the choice that sends the board to standby.
    void OfferQuickStandby();

private:
    int RowAt(int row) const;
    void FillRows();
    void ReadBrakePoints();
    void SetRowValue(int row, int kind);
    int OpenRow(int row);
    int OfferModels(int row);
    void OpenCalibrationEntry(const std::wstring& text, int lengthBound);
    int OpenKeypad(const std::function<void()>& setUp);
    void ApplyChoice(int index);
    void ApplyCalibration();
    void LogAccumulatedEditOnce();
    void QuickStandby();

    ISettingsPage& _page;
    CToggleButton _inclineMinButton;
    CToggleButton _inclineMaxButton;
    CToggleButton _inclineStopButton;
    std::wstring _minInclineAdcText;
    std::wstring _maxInclineAdcText;
    std::wstring _minRpmText;
    std::wstring _maxRpmText;
    std::array<std::wstring, 5> _pwmTexts;
    int _rowSet;
    int _entryTarget;
    bool _quickStandbyOffered;
    bool _accumulatedEditLogged;
};
