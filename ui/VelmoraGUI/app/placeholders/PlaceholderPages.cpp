// What the pages that are not built yet do of the operations the main
// window calls.
#include "PlaceholderPages.h"

#include "BaseWnd.h"
#include "ConsoleMessages.h"
#include "Scenara.h"
#include "core/Text.h"
#include "settings/SystemSettings.h"

// These pages take the main window's calls, keep the values passed in and, for most of them, show
// a line of state through SetStatusText. The course page counts its courses on construction and
// again at each BuildCourseList.
CScenaraCourseScreen::CScenaraCourseScreen(CWnd* parent)
    : CPlaceholderPage(parent, L"CScenaraCourseScreen", kCourseListBackground) {
    BuildCourseList();
}

void CScenaraCourseScreen::BuildCourseList() { SetStatusText(std::to_wstring(QV_GetWorkoutCount()) + L" courses"); }

void CUserScreen::SetEntryMode(int mode) { _entryMode = mode; }

// Copies the workout under CWorkout's lock and builds the text from the copy after the lock is
// released. Entry mode 3 replaces whatever SetEntryMode set before.
void CUserScreen::ShowWorkoutResult(const CWorkout& workout) {
    CWorkout::Lock();
    _result = workout;
    CWorkout::Unlock();
    _entryMode = 3;
    SetStatusText(L"Result: " + std::to_wstring(_result._intervals.size()) + L" intervals, " +
                  std::to_wstring((int)_result._runTime) + L" s");
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_CONSOLE_ACTIVITY, 0, 0);
}

void CSettingsScreen::Open(bool fromServiceKeys) {
    _fromServiceKeys = fromServiceKeys;
    SetStatusText(fromServiceKeys ? L"Service" : L"Settings");
    Show();
}

void CRegionSetupScreen::SetVanderoState(int state) {
    _vanderoState = state;
    SetStatusText(L"Vandero " + std::to_wstring(state));
}
