// Small helpers the workout page's sources share.
#pragma once

#include "core/Types.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/PageWnd.h"
#include "programs/ProgramTable.h"
#include "settings/SystemSettings.h"

namespace workoutpage {

// A speed, incline or level target as the programs read it: times ten,
// rounded.
inline WPARAM Tenths(double value) { return (WPARAM)(LONG)(value * 10.0 + 0.5); }

inline CTextStyle* Style(int number) { return TextStyle(number); }

inline bool IsTreadmill() { return _systemSettings.GetMachineType() == MACHINE_TREADMILL; }
// The climbing trainer.
inline bool IsClimber() { return _systemSettings.IsVERTAN(); }

// The message popup the pages share shows on screen.
inline bool MessagePopupShown() {
    CMessagePopup* popup = g_pageShared._messagePopup;
    return popup && popup->m_hWnd && popup->IsWindowVisible();
}

}  // namespace workoutpage
