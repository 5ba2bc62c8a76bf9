// What the pages that are not built yet do of the operations the main
// window calls.
#include "PlaceholderPages.h"

#include "BaseWnd.h"
#include "ConsoleMessages.h"
#include "Scenara.h"
#include "core/Text.h"
#include "settings/SystemSettings.h"

CScenaraCourseScreen::CScenaraCourseScreen(CWnd* parent)
    : CPlaceholderPage(parent, L"CScenaraCourseScreen", kCourseListBackground) {
    BuildCourseList();
}

void CScenaraCourseScreen::BuildCourseList() { SetStatusText(std::to_wstring(QV_GetWorkoutCount()) + L" courses"); }

void CUserScreen::SetEntryMode(int mode) { _entryMode = mode; }

void CUserScreen::ShowWorkoutResult(const CWorkout& workout) {
    CWorkout::Lock();
    _result = workout;
    CWorkout::Unlock();
    _entryMode = 3;
    SetStatusText(L"Result: " + std::to_wstring(_result._intervals.size()) + L" intervals, " +
                  std::to_wstring((int)_result._runTime) + L" s");
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_CONSOLE_ACTIVITY, 0, 0);
}

BEGIN_MESSAGE_MAP(CWorkoutScreen, CPlaceholderPage)
ON_WM_TIMER()
END_MESSAGE_MAP()

void CWorkoutScreen::BeginWorkout(const WorkoutSettings* settings) {
    if (settings) _settings = *settings;
    _countdown = kCountdownSteps;
    SetBackground(kCountdownBackground);
    SetStatusText(std::to_wstring(_countdown));
    Show();
    KillTimer(TIMER_COUNTDOWN);
    SetTimer(TIMER_COUNTDOWN, kCountdownStepMs, nullptr);
}

void CWorkoutScreen::OnTimer(UINT_PTR id) {
    if (id != TIMER_COUNTDOWN) return;
    --_countdown;
    const bool keyOut = g_safetyKeyOut && _systemSettings.GetMachineType() == MACHINE_TREADMILL;
    if (keyOut || !IsWindowVisible()) {
        KillTimer(TIMER_COUNTDOWN);
        return;
    }
    if (_countdown > 0) {
        SetStatusText(std::to_wstring(_countdown));
        return;
    }
    KillTimer(TIMER_COUNTDOWN);
    SetBackground(kWorkoutBackground);
    SetStatusText(L"");
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_WORKOUT_START_PROGRAM, 0, 0);
}

void CWorkoutScreen::UpdateWorkoutData(CWorkout* workout) {
    if (!workout) return;
    CWorkout::Lock();
    const int seconds = workout->_runTime;
    CWorkout::Unlock();
    wchar_t text[32];
    wsprintfW(text, L"%d:%02d", seconds / 60, seconds % 60);
    SetStatusText(text);
}

void CWorkoutScreen::ShowNotice(int notice) { SetStatusText(L"Notice " + std::to_wstring(notice)); }

void CWorkoutScreen::RelayoutPanels() { Invalidate(FALSE); }

void CSettingsScreen::Open(bool fromServiceKeys) {
    _fromServiceKeys = fromServiceKeys;
    SetStatusText(fromServiceKeys ? L"Service" : L"Settings");
    Show();
}

void CRegionSetupScreen::SetVanderoState(int state) {
    _vanderoState = state;
    SetStatusText(L"Vandero " + std::to_wstring(state));
}
