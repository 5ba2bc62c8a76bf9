// CConsoleMedia: commands to the active media controller, the source switch,
// the hardware volume, the course program's audio, the earphone and the USB
// drive.
#include "ConsoleMedia.h"

#include "ConsolePages.h"
#include "ConsoleWnd.h"
#include "Scenara.h"
#include "core/Files.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "playback/DemoPlayer.h"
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

bool UsbDriveMounted() {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(kUsbDriveFolder, &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

// The engine's course list: each course's folder and name, in order.
std::vector<std::wstring> ListedCourses() {
    std::vector<std::wstring> listed;
    for (int i = 0, count = QV_GetWorkoutCount(); i < count; ++i)
        listed.push_back(std::wstring(QV_GetWorkoutRootLocation(i).GetBuffer()) + L"\\" +
                         QV_GetWorkoutName(i).GetBuffer());
    return listed;
}

}  // namespace

CConsoleMedia::CConsoleMedia(CConsoleWnd& window) : _window(window) {}

void CConsoleMedia::StartUsb(HWND window) {
    _window.Workout().Programs().Course().SetContentWindow(window);
    _usb.Init(kUsbDriveFolder, true);
    _usb.Start(window);
    g_usbController = &_usb;
}

// Whatever the machine type, through the treadmill interface.
void CConsoleMedia::SetHardwareVolume() {
    _window.Machines().Treadmill()->SetVolume(DemoPlayer::EarphoneVolumeFor(_systemSettings.GetAVVolume()));
}

bool CConsoleMedia::UsbSelected() const {
    return _window.Page(kWorkoutPage) && _window.WorkoutScreen()->_mediaSource == kUsbSource;
}

CMessageThread& CConsoleMedia::ActiveController() {
    if (UsbSelected()) return _usb;
    return _iPod;
}

LRESULT CConsoleMedia::Forward(WPARAM wParam, LPARAM lParam) {
    if (UsbSelected()) _usb.StopSelection();
    else _iPod.StopSelection();
    ActiveController().PostMessage(CWnd::GetCurrentMessage()->message, wParam, lParam);
    return 0;
}

LRESULT CConsoleMedia::OnQueryConnection(WPARAM wParam, LPARAM lParam) {
    SetHardwareVolume();
    return Forward(wParam, lParam);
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
    const int earphone = _window.Gpio().EarphoneGetStatus();
    ProgramQV& course = _window.Workout().Programs().Course();
    course.SetBackgroundMusic(_systemSettings.GetEnableQVBackgroundMusic() && !_iPod.DeviceIsConnected() &&
                              (!club || earphone != 0));
    course.SetSoundEffects(!club || (anyEarphone ? earphone != 0 : earphone == kEarphoneIn));
}

LRESULT CConsoleMedia::OnConnection(WPARAM wParam, LPARAM lParam) {
    SetHardwareVolume();
    ApplyCourseAudio(false);
    for (ConsolePage page : {kWorkoutPage, kHomePage})
        if (CPageWnd* p = _window.Page(page)) PostMessageW(p->m_hWnd, WM_MEDIA_CONNECTION, wParam, lParam);
    return 0;
}

LRESULT CConsoleMedia::OnEarphone(WPARAM pluggedIn, LPARAM) {
    const bool club = _systemSettings.GetIsInClub();
    ProgramQV& course = _window.Workout().Programs().Course();
    if (pluggedIn == 0) {
        ActiveController().PostMessage(WM_MEDIA_PAUSE_AUDIO, 0, 0);
        if (!club) return 0;
        course.SetBackgroundMusic(false);
        course.SetSoundEffects(false);
        _window.Gpio().AudioLineInDisable();
    } else if (club) {
        course.SetBackgroundMusic(_systemSettings.GetEnableQVBackgroundMusic() && !_iPod.DeviceIsConnected());
        course.SetSoundEffects(true);
        _window.Gpio().AudioLineInEnable();
    }
    return 0;
}

LRESULT CConsoleMedia::OnUsbDriveChanged(WPARAM arrived, LPARAM) {
    CConsoleWorkout& workout = _window.Workout();
    ProgramQV& course = workout.Programs().Course();
    if (arrived == 0 && _window.CurrentPage() && _window.CurrentPage() == _window.Page(kWorkoutPage) &&
        workout.Current() == &course) {
        const CQVString root = QV_GetWorkoutRootLocation(QV_GetSelectedWorkout());
        for (const wchar_t* driveRoot : kDriveCourseRoots)
            if (std::wcscmp(root, driveRoot) == 0) {
                workout.ContinueCourseAsManual();
                break;
            }
    }
    course.ReloadContent();
    if (arrived != 0) {
        if (UsbDriveMounted()) _usb.Connect();
    } else {
        _usb.Disconnect();
    }
    return 0;
}

LRESULT CConsoleMedia::OnCourseContentRead(WPARAM folder, LPARAM content) {
    const std::vector<std::wstring> before = ListedCourses();
    _window.Workout().Programs().Course().TakeContent(folder, content);
    // A list read again as it was (Back reads the drive too) leaves the
    // course page as the user left it.
    if (_window.Page(kCoursePage) && ListedCourses() != before) _window.CourseScreen()->BuildCourseList();
    return 0;
}
