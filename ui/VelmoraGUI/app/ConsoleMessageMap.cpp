// The main window's message map: one table. Each message goes to the
// window's own handler (pages and forwarding) or, by a call, to the part it
// is for (ON_PART_MESSAGE). A message without an entry gets the default
// handling.
#include "ConsoleWnd.h"

#include "ProcessEntry.h"
#include "foundation/controls/windows/ConsoleMessages.h"

namespace {

// Forwarded to the page that shows; nothing in the system sends it.
constexpr UINT kUnnamedPageNotice = WM_USER + 90;

}  // namespace

// A message for a part: its handler takes wParam and lParam and returns the result.
#define ON_PART_MESSAGE(message, part, handler) AFX_MSG_ENTRY(message, *result = self->part.handler(wParam, lParam))

// Entries take three forms. ON_MESSAGE names a member of the window, ON_PART_MESSAGE stores a
// part's return value in *result, and a bare AFX_MSG_ENTRY runs any expression, as for ApplyLimits
// or OnTimer, which set no result here. Media commands go to _media, which passes most of them to
// the active player, while lists, track data and positions go to the workout page. In the
// WM_WIFI_LIST_UPDATED entry the comma makes Follow run before the page gets the list. WM_CLOSE
// needs its entry: the default handling would destroy the window at once, before the belt stands.
BEGIN_MESSAGE_MAP(CConsoleWnd, CWnd)
ON_MESSAGE(WM_CONSOLE_GOTO_SETTINGS, &CConsoleWnd::OnShowSettings)
ON_MESSAGE(WM_CONSOLE_GOTO_SETUP, &CConsoleWnd::OnShowRegionSetup)
ON_MESSAGE(WM_CONSOLE_SET_LANGUAGE, &CConsoleWnd::OnLanguageChange)
ON_MESSAGE(WM_CONSOLE_GOTO_MENU, &CConsoleWnd::OnShowSetupStep)
ON_MESSAGE(WM_CONSOLE_GOTO_USER, &CConsoleWnd::OnShowUserScreen)
ON_PART_MESSAGE(WM_CONSOLE_BACK, _workout, OnBack)
ON_PART_MESSAGE(WM_WORKOUT_BEGIN, _workout, OnBegin)
ON_PART_MESSAGE(WM_WORKOUT_FINISH, _workout, OnFinish)
ON_PART_MESSAGE(WM_WORKOUT_RESUME, _workout, OnResume)
ON_MESSAGE(WM_PROGRAM_START_COOLDOWN, &CConsoleWnd::ForwardToProgram)
ON_PART_MESSAGE(WM_WORKOUT_PAUSE, _workout, OnPause)
ON_PART_MESSAGE(WM_PROGRAM_DATA, _workout, OnProgramData)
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
ON_PART_MESSAGE(WM_CONSOLE_KEY, _keys, OnHardwareKey)
ON_MESSAGE(WM_CONSOLE_SHOW_RESULT, &CConsoleWnd::OnShowCustomForLogin)
ON_MESSAGE(WM_PROGRAM_SET_INCLINE, &CConsoleWnd::ForwardToProgram)
ON_MESSAGE(WM_PROGRAM_SET_SPEED, &CConsoleWnd::ForwardToProgram)
ON_MESSAGE(WM_PROGRAM_SET_VOLUME, &CConsoleWnd::ForwardToProgram)
ON_PART_MESSAGE(WM_MEDIA_SELECT_ITEM, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_UNDO_SELECT, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_GET_LIST, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_PLAY_PAUSE, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_PLAY, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_NEXT, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_PREVIOUS, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_FAST_FORWARD, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_SEEK, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_REWIND, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_END_FAST_FORWARD, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_END_REWIND, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_QUERY_CONNECTION, _media, OnQueryConnection)
ON_PART_MESSAGE(WM_MEDIA_GET_NEXT_TRACKS, _media, Forward)
ON_PART_MESSAGE(WM_MEDIA_SET_VIDEO_RECT, _media, Forward)
ON_MESSAGE(WM_MEDIA_SPORTS_SUPPORTED, &CConsoleWnd::ForwardToHomeScreen)
ON_PART_MESSAGE(WM_MEDIA_SOURCE, _media, OnSelectSource)
ON_MESSAGE(WM_MEDIA_LIST_ITEM, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_DEVICE_NAME, &CConsoleWnd::ForwardToWorkoutScreen)
ON_PART_MESSAGE(WM_MEDIA_CONNECTION, _media, OnConnection)
ON_MESSAGE(WM_MEDIA_LIST_BEGIN, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_TRACK_INFO, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_NAV_STATE, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_PLAY_STATUS, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_PLAY_FLAGS, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_POSITION, &CConsoleWnd::ForwardToWorkoutScreen)
ON_MESSAGE(WM_MEDIA_SELECTION_DONE, &CConsoleWnd::ForwardToWorkoutScreen)
ON_PART_MESSAGE(WM_USB_DRIVE_CHANGED, _media, OnUsbDriveChanged)
ON_PART_MESSAGE(WM_WORKOUT_REPEAT, _workout, OnRepeat)
ON_MESSAGE(WM_PROGRAM_SET_LEVEL, &CConsoleWnd::ForwardToProgram)
ON_PART_MESSAGE(WM_WORKOUT_CHANGE_PROGRAM, _workout, OnChangeProgram)
ON_PART_MESSAGE(WM_WORKOUT_START_PROGRAM, _workout, OnStartProgram)
ON_PART_MESSAGE(WM_VANDERO_ENABLE, _vandero, OnLinkOn)
ON_PART_MESSAGE(WM_CONSOLE_ACTIVITY, _keys, OnUserActivity)
AFX_MSG_ENTRY(WM_CONSOLE_APPLY_LIMITS, self->_machines.ApplyLimits())
AFX_MSG_ENTRY(WM_CONSOLE_CALIBRATE_TOUCH, self->_keys.CalibrateTouch())
AFX_MSG_ENTRY(WM_CONSOLE_RESET_CLOUD_FAILURES, SetCloudNoResponseCount(0))
ON_PART_MESSAGE(WM_HW_STATUS, _safety, OnStatus)
ON_MESSAGE(WM_LOG_ERROR_CODE, &CConsoleWnd::OnLogError)
ON_PART_MESSAGE(WM_VANDERO_LOST, _vandero, OnLinkLost)
ON_PART_MESSAGE(WM_KEY_BEEP, _keys, OnBeep)
ON_PART_MESSAGE(WM_EARPHONE, _media, OnEarphone)
ON_PART_MESSAGE(WM_WIFI_ADD_NETWORK, _wifi, OnAddPreferredNetwork)
ON_PART_MESSAGE(WM_WIFI_REQUEST_RESULT, _wifi, OnRequestResult)
ON_PART_MESSAGE(WM_WIFI_ONLINE, _wifi, OnOnline)
// The status after each of the client's rounds, then the list to the set-up page that shows.
AFX_MSG_ENTRY(WM_WIFI_LIST_UPDATED, (self->_wifi.Follow(false), *result = self->ForwardToSetupScreens(wParam, lParam)))
ON_MESSAGE(WM_TERMS_ACCEPTED, &CConsoleWnd::ForwardToUserScreen)
ON_MESSAGE(WM_TERMS_DECLINED, &CConsoleWnd::ForwardToUserScreen)
ON_PART_MESSAGE(WM_WORKOUT_REFRESH, _workout, OnActiveWorkoutData)
ON_MESSAGE(WM_WORKOUT_SHOW_NOTICE, &CConsoleWnd::OnWorkoutNotice)
ON_PART_MESSAGE(WM_PROGRAM_SAVE_FAILED, _workout, OnSaveFailed)
ON_PART_MESSAGE(WM_CLOSE, _keys, OnEndRequest)
AFX_MSG_ENTRY(WM_TIMER, self->_timers.OnTimer((UINT_PTR)wParam))
END_MESSAGE_MAP()

#undef ON_PART_MESSAGE
