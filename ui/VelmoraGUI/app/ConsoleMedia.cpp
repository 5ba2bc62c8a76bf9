// CConsoleMedia: commands to the active media controller, the source switch,
// the hardware volume, the course program's audio, the earphone and the USB
// drive.
#include "ConsoleMedia.h"

#include "Scenara.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/PageWnd.h"
#include "playback/DemoPlayer.h"
#include "programs/ProgramQV.h"
#include "settings/SystemSettings.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

// WM_MEDIA_SOURCE's sources.
constexpr LPARAM kSourceUsb = 0;
constexpr LPARAM kSourceIPod = 1;
// Course content on these roots lies on the USB drive.
const wchar_t* const kDriveCourseRoots[] = {L"\\HDD\\Qv", L"\\HDD2\\Qv"};
constexpr int kEarphoneIn = 1;

// The engine's course list: each course's folder and name, in order.
std::vector<std::wstring> ListedCourses() {
    std::vector<std::wstring> listed;
    for (int i = 0, count = QV_GetWorkoutCount(); i < count; ++i)
        listed.push_back(std::wstring(QV_GetWorkoutRootLocation(i).GetBuffer()) + L"\\" +
                         QV_GetWorkoutName(i).GetBuffer());
    return listed;
}

}  // namespace

CConsoleMedia::CConsoleMedia(IMediaHost& host) : _host(host) {}

void CConsoleMedia::StartUsb(HWND window) {
    _host.CourseProgram().SetContentWindow(window);
    _usb.Init(kUsbDriveFolder, true);
    _usb.Start(window);
    g_usbController = &_usb;
}

// Whatever the machine type, through the treadmill interface.
void CConsoleMedia::SetHardwareVolume() {
    _host.SetMachineVolume(DemoPlayer::EarphoneVolumeFor(_systemSettings.GetAVVolume()));
}

bool CConsoleMedia::UsbSelected() const { return _host.WorkoutPageSelectsUsb(); }

CMessageThread& CConsoleMedia::ActiveController() {
    if (UsbSelected()) return _usb;
    return _iPod;
}

LRESULT CConsoleMedia::Forward(UINT message, WPARAM wParam, LPARAM lParam) {
    if (UsbSelected()) _usb.StopSelection();
    else _iPod.StopSelection();
    ActiveController().PostMessage(message, wParam, lParam);
    return 0;
}

LRESULT CConsoleMedia::OnQueryConnection(WPARAM wParam, LPARAM lParam) {
    SetHardwareVolume();
    return Forward(WM_MEDIA_QUERY_CONNECTION, wParam, lParam);
}

LRESULT CConsoleMedia::OnSelectSource(WPARAM, LPARAM source) {
    if (source != kSourceUsb && source != kSourceIPod) return 0;
    const bool usb = source == kSourceUsb;
    if (usb) _iPod.PostMessage(WM_MEDIA_PAUSE, 0, 0);
    else _usb.PostMessage(WM_MEDIA_PAUSE, 0, 0);
    _usb._active = usb;
    _iPod._active = !usb;
    return 0;
}

void CConsoleMedia::ApplyCourseAudio(bool anyEarphone) {
    const bool club = _systemSettings.GetIsInClub();
    const int earphone = _host.EarphoneStatus();
    ProgramQV& course = _host.CourseProgram();
    course.SetBackgroundMusic(_systemSettings.GetEnableQVBackgroundMusic() && !_iPod.DeviceIsConnected() &&
                              (!club || earphone != 0));
    course.SetSoundEffects(!club || (anyEarphone ? earphone != 0 : earphone == kEarphoneIn));
}

LRESULT CConsoleMedia::OnConnection(WPARAM wParam, LPARAM lParam) {
    SetHardwareVolume();
    ApplyCourseAudio(false);
    for (ConsolePage page : {kWorkoutPage, kHomePage}) _host.TellPage(page, WM_MEDIA_CONNECTION, wParam, lParam);
    return 0;
}

LRESULT CConsoleMedia::OnEarphone(WPARAM pluggedIn, LPARAM) {
    const bool club = _systemSettings.GetIsInClub();
    ProgramQV& course = _host.CourseProgram();
    if (pluggedIn == 0) {
        ActiveController().PostMessage(WM_MEDIA_PAUSE_AUDIO, 0, 0);
        if (!club) return 0;
        course.SetBackgroundMusic(false);
        course.SetSoundEffects(false);
        _host.SetAudioLineIn(false);
    } else if (club) {
        course.SetBackgroundMusic(_systemSettings.GetEnableQVBackgroundMusic() && !_iPod.DeviceIsConnected());
        course.SetSoundEffects(true);
        _host.SetAudioLineIn(true);
    }
    return 0;
}

LRESULT CConsoleMedia::OnUsbDriveChanged(WPARAM arrived, LPARAM) {
    ProgramQV& course = _host.CourseProgram();
    if (arrived == 0 && _host.CourseWorkoutShows()) {
        const CQVString root = QV_GetWorkoutRootLocation(QV_GetSelectedWorkout());
        for (const wchar_t* driveRoot : kDriveCourseRoots)
            if (std::wcscmp(root, driveRoot) == 0) {
                _host.CourseContentGone();
                break;
            }
    }
    _driveIn = arrived != 0;
    // The reader looks whether the drive can be read before it reads it
    // (WM_QV_DRIVE_LOOKED): this thread touches no drive, not even its folder.
    course.ReloadContent();
    if (!_driveIn) _usb.Disconnect();
    return 0;
}

LRESULT CConsoleMedia::OnDriveLooked(WPARAM readable, LPARAM) {
    // A look that ended after the drive went connects nothing.
    if (readable != 0 && _driveIn) _usb.Connect();
    return 0;
}

LRESULT CConsoleMedia::OnCourseContentRead(WPARAM folder, LPARAM content) {
    const std::vector<std::wstring> before = ListedCourses();
    _host.CourseProgram().TakeContent(folder, content);
    // A list read again as it was (Back reads the drive too) leaves the
    // course page as the user left it.
    if (ListedCourses() != before) _host.RebuildCourseList();
    return 0;
}

void CConsoleMedia::FollowConnections() {
    if (UsbSelected()) {
        if (const int shown = _host.MediaWindowConnection(true); shown >= 0)
            _usb.SetDeviceConnectionStatus((MEDIA_PLAYER_CONNECTION_STATE)shown);
        return;
    }
    if (const int shown = _host.MediaWindowConnection(false); shown >= 0)
        _iPod.SetDeviceConnectionStatus((MEDIA_PLAYER_CONNECTION_STATE)shown);
    if (_iPod.iPodIsOpen() && !_iPod.DeviceIsConnected()) _iPod.iPodClose();
}

void CConsoleMedia::BreakConnections() {
    _iPod.BreakConnection();
    _usb.BreakConnection();
}
