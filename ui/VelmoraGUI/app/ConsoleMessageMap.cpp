// The main window's message map: one table, with the handlers in the files
// of their concern. A message without an entry gets the default handling.
// The workout road's entries (ConsoleWorkout.cpp) stand among the others in
// their places.
#include "ConsoleWnd.h"

#include "ConsoleMessages.h"

namespace {

// Forwarded to the page that shows; nothing in the system sends it.
constexpr UINT kUnnamedPageNotice = WM_USER + 90;

}  // namespace

BEGIN_MESSAGE_MAP(CConsoleWnd, CWnd)
ON_MESSAGE(WM_CONSOLE_GOTO_SETTINGS, &CConsoleWnd::OnShowSettings)
ON_MESSAGE(WM_CONSOLE_GOTO_SETUP, &CConsoleWnd::OnShowRegionSetup)
ON_MESSAGE(WM_CONSOLE_SET_LANGUAGE, &CConsoleWnd::OnLanguageChange)
ON_MESSAGE(WM_CONSOLE_GOTO_MENU, &CConsoleWnd::OnShowSetupStep)
ON_MESSAGE(WM_CONSOLE_GOTO_USER, &CConsoleWnd::OnShowUserScreen)
// workout road: WM_CONSOLE_BACK, WM_WORKOUT_BEGIN, WM_WORKOUT_FINISH, WM_WORKOUT_RESUME
ON_MESSAGE(WM_PROGRAM_START_COOLDOWN, &CConsoleWnd::ForwardToProgram)
// workout road: WM_WORKOUT_PAUSE, WM_PROGRAM_DATA
ON_MESSAGE(WM_PROGRAM_CHANGE_TIME, &CConsoleWnd::ForwardToProgram)
ON_MESSAGE(WM_PROGRAM_SPEED_CHANGED, &CConsoleWnd::ForwardToCurrentScreen)
ON_MESSAGE(WM_PROGRAM_INCLINE_CHANGED, &CConsoleWnd::ForwardToCurrentScreen)
ON_MESSAGE(WM_PROGRAM_LEVEL_CHANGED, &CConsoleWnd::ForwardToCurrentScreen)
ON_MESSAGE(kUnnamedPageNotice, &CConsoleWnd::ForwardToCurrentScreen)
ON_MESSAGE(WM_PROGRAM_CONTROLS, &CConsoleWnd::ForwardToCurrentScreen)
ON_MESSAGE(WM_QV_MESSAGE, &CConsoleWnd::ForwardToCurrentScreen)
ON_MESSAGE(WM_PROGRAM_HEART_RATE_NOTICE, &CConsoleWnd::ForwardToCurrentScreen)
ON_MESSAGE(WM_PROGRAM_HOLD_GRIPS, &CConsoleWnd::ForwardToCurrentScreen)
ON_MESSAGE(WM_SAFETY_KEY_NOTICE, &CConsoleWnd::ForwardToCurrentScreen)
ON_MESSAGE(WM_PROGRAM_SET_VIDEO_RECT, &CConsoleWnd::ForwardToProgram)
ON_MESSAGE(WM_CONSOLE_KEY, &CConsoleWnd::OnHardwareKey)
ON_MESSAGE(WM_CONSOLE_SHOW_RESULT, &CConsoleWnd::OnShowCustomForLogin)
ON_MESSAGE(WM_PROGRAM_SET_INCLINE, &CConsoleWnd::ForwardToProgram)
ON_MESSAGE(WM_PROGRAM_SET_SPEED, &CConsoleWnd::ForwardToProgram)
ON_MESSAGE(WM_PROGRAM_SET_VOLUME, &CConsoleWnd::ForwardToProgram)
ON_MESSAGE(WM_MEDIA_SELECT_ITEM, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_UNDO_SELECT, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_GET_LIST, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_PLAY_PAUSE, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_PLAY, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_NEXT, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_PREVIOUS, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_FAST_FORWARD, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_SEEK, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_REWIND, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_END_FAST_FORWARD, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_END_REWIND, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_QUERY_CONNECTION, &CConsoleWnd::OnQueryMediaConnection)
ON_MESSAGE(WM_MEDIA_GET_NEXT_TRACKS, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_SET_VIDEO_RECT, &CConsoleWnd::ForwardToMedia)
ON_MESSAGE(WM_MEDIA_SPORTS_SUPPORTED, &CConsoleWnd::ForwardToHomeScreen)
ON_MESSAGE(WM_MEDIA_SOURCE, &CConsoleWnd::OnSelectMediaSource)
ON_MESSAGE(WM_MEDIA_LIST_ITEM, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_DEVICE_NAME, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_CONNECTION, &CConsoleWnd::OnMediaConnection)
ON_MESSAGE(WM_MEDIA_LIST_BEGIN, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_TRACK_INFO, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_NAV_STATE, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_PLAY_STATUS, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_PLAY_FLAGS, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_POSITION, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_SELECTION_DONE, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_USB_DRIVE_CHANGED, &CConsoleWnd::OnUsbDriveChanged)
// workout road: WM_WORKOUT_REPEAT
ON_MESSAGE(WM_PROGRAM_SET_LEVEL, &CConsoleWnd::ForwardToProgram)
// workout road: WM_WORKOUT_CHANGE_PROGRAM, WM_WORKOUT_START_PROGRAM
ON_MESSAGE(WM_VANDERO_ENABLE, &CConsoleWnd::OnVanderoOn)
ON_MESSAGE(WM_CONSOLE_ACTIVITY, &CConsoleWnd::OnUserActivity)
AFX_MSG_ENTRY(WM_CONSOLE_APPLY_LIMITS, self->ApplyMachineLimits())
ON_MESSAGE(WM_HW_STATUS, &CConsoleWnd::OnSafetyKey)
ON_MESSAGE(WM_LOG_ERROR_CODE, &CConsoleWnd::OnLogError)
ON_MESSAGE(WM_VANDERO_LOST, &CConsoleWnd::OnVanderoOff)
ON_MESSAGE(WM_KEY_BEEP, &CConsoleWnd::OnBeep)
ON_MESSAGE(WM_EARPHONE, &CConsoleWnd::OnEarphone)
ON_MESSAGE(WM_WIFI_ADD_NETWORK, &CConsoleWnd::OnAddPreferredNetwork)
ON_MESSAGE(WM_WIFI_REQUEST_RESULT, &CConsoleWnd::OnWifiRequestResult)
ON_MESSAGE(WM_WIFI_ONLINE, &CConsoleWnd::OnWifiOnline)
ON_MESSAGE(WM_WIFI_LIST_UPDATED, &CConsoleWnd::ForwardToSetupScreens)
ON_MESSAGE(WM_TERMS_ACCEPTED, &CConsoleWnd::ForwardToUserScreen)
ON_MESSAGE(WM_TERMS_DECLINED, &CConsoleWnd::ForwardToUserScreen)
// workout road: WM_WORKOUT_REFRESH
ON_MESSAGE(WM_WORKOUT_SHOW_NOTICE, &CConsoleWnd::OnWorkoutNotice)
ON_WM_TIMER()
END_MESSAGE_MAP()
