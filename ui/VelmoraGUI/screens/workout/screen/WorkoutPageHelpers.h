// Small helpers the workout page's sources share.
#pragma once

#include "core/Types.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/controls/windows/PageWnd.h"
#include "programs/ProgramTable.h"
#include "settings/SystemSettings.h"

#include <initializer_list>

namespace workoutpage {

// A speed, incline or level target as the programs read it: times ten,
// rounded.
inline WPARAM Tenths(double value) { return (WPARAM)(LONG)(value * 10.0 + 0.5); }

inline CTextStyle* Style(int number) { return TextStyle(number); }

inline bool IsTreadmill() { return _systemSettings.GetMachineType() == MACHINE_TREADMILL; }
// The climbing trainer.
inline bool IsClimber() { return _systemSettings.IsVERTAN(); }

// The program shows a course (its video, messages and audio).
inline bool RunsCourse(int program) { return ProgramPanel(program) == CentrePanel::Course; }

// A message to the parent of `window` (the page's: the main window).
inline void PostToParent(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* parent = window ? window->GetParent() : nullptr) parent->PostMessage(message, wParam, lParam);
}

inline void ShowWindows(bool show, std::initializer_list<CBaseWnd*> windows) {
    for (CBaseWnd* w : windows) {
        if (show) w->Show();
        else w->Hide();
    }
}

// A button the screen lock (or a course) takes: dimmed and without touches.
inline void DimButton(CImageButton& button, bool dim) {
    constexpr double kDimmed = 0.4, kFull = 1.0;
    button.SetLocked(dim);
    button.SetAlpha(dim ? kDimmed : kFull);
    button.Invalidate(FALSE);
}

// The message popup the pages share shows on screen.
inline bool MessagePopupShown() {
    CMessagePopup* popup = g_pageShared._messagePopup;
    return popup && popup->m_hWnd && popup->IsWindowVisible();
}

}  // namespace workoutpage
