// What the pages that are not built yet do of the operations the main
// window calls.
#include "PlaceholderPages.h"

#include "BaseWnd.h"
#include "ConsoleMessages.h"
#include "Scenara.h"
#include "core/Text.h"
#include "media/MediaListEntry.h"
#include "settings/SystemSettings.h"

BEGIN_MESSAGE_MAP(CWorkoutScreen, CPlaceholderPage)
ON_WM_TIMER()
ON_MESSAGE(WM_MEDIA_LIST_ITEM, &CWorkoutScreen::OnMediaListItem)
END_MESSAGE_MAP()

CWorkoutScreen::~CWorkoutScreen() { DrainListEntries(m_hWnd); }

LRESULT CWorkoutScreen::OnMediaListItem(WPARAM entry, LPARAM) {
    TakeListEntry(entry);
    return 0;
}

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
