// What the main window does for its parts (the host interfaces in the parts'
// headers): each call names the part or page it reaches, so that the parts
// need not know the window, the pages' classes or each other.
#include "ConsolePages.h"
#include "ConsoleWnd.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/PageWnd.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"

// The null test matters before the first page switch: with no current page, a page that is not
// made yet would otherwise compare equal, null to null, and count as showing.
bool CConsoleWnd::Showing(ConsolePage page) const { return _currentPage && _currentPage == _pages[page]; }

bool CConsoleWnd::SafetyKeyOut() const { return _safety.KeyOut(); }

// Posted, not sent: the call returns before the page has acted, and messages arrive in the order
// posted. A hardware key relies on this: the page gets WM_CONSOLE_KEY first and the action from
// ActOnKey after it. With no current page the message is dropped.
void CConsoleWnd::TellShownPage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (_currentPage) PostMessageW(_currentPage->m_hWnd, message, wParam, lParam);
}

// Reaches the page whether it shows or not. Since the message waits in a queue, anything a
// parameter points to must outlive this call.
void CConsoleWnd::TellPage(ConsolePage page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (_pages[page]) PostMessageW(_pages[page]->m_hWnd, message, wParam, lParam);
}

// ---- the window's timers ----

void CConsoleWnd::StopIdleReturn() { KillTimer(TIMER_IDLE_RETURN); }
// Setting a timer that already runs starts its count again, so standby comes a full 900 s after
// the last call.
void CConsoleWnd::StartStandbyTimer() { SetTimer(TIMER_STANDBY, kStandbyMs, nullptr); }
void CConsoleWnd::StopStandbyTimer() { KillTimer(TIMER_STANDBY); }
void CConsoleWnd::UpdateStandby() { _timers.UpdateStandby(); }
// OnEndRequest starts this timer before its first EndWhenAtRest, which may stop it at once; the
// other way round, the timer would go on running after the quit was posted. At 100 ms a poll, the
// 10000 ms limit allows about 100 polls.
void CConsoleWnd::StartEndAtRestTimer() { SetTimer(TIMER_END_AT_REST, kEndAtRestPollMs, nullptr); }
void CConsoleWnd::StopEndAtRestTimer() { KillTimer(TIMER_END_AT_REST); }
void CConsoleWnd::StartHoldOffTimer() { SetTimer(TIMER_SAFETY_HOLDOFF, kSafetyHoldOffMs, nullptr); }
void CConsoleWnd::StopHoldOffTimer() { KillTimer(TIMER_SAFETY_HOLDOFF); }

void CConsoleWnd::StartVanderoPoll() {
    KillTimer(TIMER_VANDERO_POLL);
    SetTimer(TIMER_VANDERO_POLL, kVanderoPollMs, nullptr);
}

// A timer message already in the queue can still arrive after this.
void CConsoleWnd::StopVanderoPoll() { KillTimer(TIMER_VANDERO_POLL); }

// ---- pages ----

void CConsoleWnd::GoHome() { SwitchScreen(_pages[kHomePage], kModeHome); }
void CConsoleWnd::OpenServiceSettings() { EnterServicePage(kSettingsPage, true); }

void CConsoleWnd::ShowNoticeOn(ConsolePage page, bool show) {
    if (_pages[page]) _pages[page]->ShowOverlayIds(show);
}

void CConsoleWnd::ShowVanderoState(int state) {
    if (_pages[kRegionSetupPage]) RegionSetupScreen()->SetVanderoState(state);
}

// The user page must have been made before this is called.
void CConsoleWnd::TellUserPageOverWorkout(bool workoutShows) { UserScreen()->SetWorkoutPageCurrent(workoutShows); }

// Also false while the workout page is not made.
bool CConsoleWnd::WorkoutPageSelectsUsb() const {
    return _pages[kWorkoutPage] && WorkoutScreen()->MediaSource() == kUsbSource;
}

// Gives -1 when the window asked about does not exist, otherwise its connection value as a number;
// callers must rule out -1 before they read it as a connection.
int CConsoleWnd::MediaWindowConnection(bool usb) const {
    if (usb) return g_pageShared._usbMediaWindow ? (int)g_pageShared._usbMediaWindow->Pane().GetConnection() : -1;
    return g_pageShared._mediaSourceWindow ? (int)g_pageShared._mediaSourceWindow->GetConnection() : -1;
}

void CConsoleWnd::RebuildCourseList() {
    if (_pages[kCoursePage]) CourseScreen()->BuildCourseList();
}

// ---- the machines, the link and the audio lines ----

void CConsoleWnd::BringMachineToRest() { _machines.BringToRest(); }
void CConsoleWnd::UseVanderoLink(bool on) { _machines.UseVandero(on); }
void CConsoleWnd::SetVanderoSearch(bool on) { _machines.Link().SetVanderoState(on); }
int CConsoleWnd::VanderoLinkState() { return _machines.Link().GetVanderoStatus(); }
void CConsoleWnd::SetLinkSafetyStatus(bool keyOut) { _machines.Link().SetSafetyStatus(keyOut); }
// Sets the speed alone; BringMachineToRest is the call for stopping whatever machine is in use.
void CConsoleWnd::ZeroTreadmillSpeed() { _machines.Treadmill()->SetMPH(0.0); }
void CConsoleWnd::SetMachineVolume(int volume) { _machines.Treadmill()->SetVolume(volume); }
int CConsoleWnd::EarphoneStatus() { return _gpio.EarphoneGetStatus(); }

void CConsoleWnd::SetAudioLineIn(bool enabled) {
    if (enabled) _gpio.AudioLineInEnable();
    else _gpio.AudioLineInDisable();
}

// ---- the other parts ----

void CConsoleWnd::PauseMedia() { _media.ActiveController().PostMessage(WM_MEDIA_PAUSE, 0, 0); }
void CConsoleWnd::FollowWifi() { _wifi.Follow(true); }
void CConsoleWnd::EnterWifiStandby() { _wifi.EnterStandby(); }
void CConsoleWnd::LeaveWifiStandby() { _wifi.Client().LeaveEup(); }
void CConsoleWnd::FollowMediaConnections() { _media.FollowConnections(); }
void CConsoleWnd::BreakMediaConnections() { _media.BreakConnections(); }
void CConsoleWnd::HardwareStatus(unsigned short status) { _safety.OnStatus(status, 0); }
void CConsoleWnd::PollVandero() { _vandero.Poll(); }
void CConsoleWnd::EndSafetyHoldOff() { _safety.EndHoldOff(); }
// Meant to be called again and again: it returns with nothing done while the belt turns and the
// time limit has not passed, then stops its own timer and posts the quit.
void CConsoleWnd::EndWhenAtRest() { _keys.EndWhenAtRest(); }

// ---- told to the workout road ----

ProgramQV& CConsoleWnd::CourseProgram() { return _workout.Programs().Course(); }

// Compares addresses, not contents: the current program must be the very course object. A course
// that is current while another page shows gives false.
bool CConsoleWnd::CourseWorkoutShows() {
    return Showing(kWorkoutPage) && _workout.Current() == &_workout.Programs().Course();
}

void CConsoleWnd::EndWorkoutProgram() { _workout.EndRunningProgram(false); }
void CConsoleWnd::BlockWorkoutStart() { _workout.BlockStart(); }
void CConsoleWnd::LeaveWorkoutPage() { _workout.LeaveWorkoutPage(); }
void CConsoleWnd::ShowResultOrGoBack() { _workout.ShowResultOrGoBack(); }
// The stop key gets here only in workout mode with keys allowed; an end request gets here in
// workout mode whatever the safety key says, and brings the machine to rest afterwards.
void CConsoleWnd::StopWorkout() { _workout.Stop(); }
void CConsoleWnd::CourseContentGone() { _workout.ContinueCourseAsManual(); }

// ---- what the workout page asks of the owner of its settings ----

// The road changes the program at once, so that the page, which goes on
// with the change when this returns, reads the settings the new program
// runs with.
void CConsoleWnd::ChangeProgram(int number, int value) { _workout.ChangeProgram(number, value); }

// ---- what the workout road asks ----

void CConsoleWnd::SwitchTo(ConsolePage page, int mode, bool byCaller) {
    // The page is used as an index, so kPageCount, which SetupStepPage returns for a step without
    // a page, must be ruled out by the caller.
    SwitchScreen(_pages[page], mode, byCaller ? PageShow::ByCaller : PageShow::Now);
}

void CConsoleWnd::StopUserLeaveTimer() {
    // This timer belongs to the user page's own window; killing the same number on the main window
    // would not stop it.
    if (_pages[kUserPage]) _pages[kUserPage]->KillTimer(TIMER_USER_LEAVE);
}

// The result shows: no standby, and home again after the idle time.
void CConsoleWnd::RestartResultTimers() {
    KillTimer(TIMER_STANDBY);
    KillTimer(TIMER_IDLE_RETURN);
    // The idle time counts from here: if 100 s had already passed, the return home still comes 120
    // s after this call.
    SetTimer(TIMER_IDLE_RETURN, kIdleReturnMs, nullptr);
}

// The window hands itself over so that the page can call back to it. This call and the workout
// page calls below need that page to exist.
void CConsoleWnd::BeginWorkoutPage() { WorkoutScreen()->BeginWorkout(*this); }
void CConsoleWnd::ShowWorkoutData(CWorkout* record) { WorkoutScreen()->UpdateWorkoutData(record); }
void CConsoleWnd::RelayoutWorkoutPanels() { WorkoutScreen()->RelayoutPanels(); }
void CConsoleWnd::SetWorkoutMediaList(bool shown) { _pages[kWorkoutPage]->SetMediaListFlag(shown); }
void CConsoleWnd::ShowWorkoutResult(CWorkout& workout) { UserScreen()->ShowWorkoutResult(workout); }

// The popup is shared by the pages and may not exist yet; a notice asked for before then is
// dropped, not kept for later.
void CConsoleWnd::ShowSharedNotice(UINT bodyId) {
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->ShowIds(0, bodyId, false, false);
}

// The controller is looked up at each call, so after a change of source the next message goes to
// the new one.
void CConsoleWnd::TellMedia(UINT message, WPARAM wParam, LPARAM lParam) {
    _media.ActiveController().PostMessage(message, wParam, lParam);
}

// Acts on the USB player even when another source is active. False calls Play without asking
// whether the player was paused.
void CConsoleWnd::PauseUsbPlayer(bool pause) {
    if (pause) _media.Usb().Pause();
    else _media.Usb().Play();
}

void CConsoleWnd::TellUsbPlayer(UINT message, WPARAM wParam, LPARAM lParam) {
    _media.Usb().PostMessage(message, wParam, lParam);
}
