// The media side of the main window: commands to the active media
// controller, the source switch, the hardware volume, the course program's
// audio, the earphone and the USB drive.
#include "ConsoleWnd.h"

#include "ConsolePages.h"
#include "Scenara.h"
#include "core/Files.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "playback/DemoPlayer.h"
#include "settings/SystemSettings.h"

#include <cwchar>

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

}  // namespace

// Whatever the machine type, through the treadmill interface.
void CConsoleWnd::SetHardwareVolume() {
    _treadmillInterface->SetVolume(DemoPlayer::EarphoneVolumeFor(_systemSettings.GetAVVolume()));
}

bool CConsoleWnd::UsbMediaSelected() const {
    return _pages[kWorkoutPage] && WorkoutScreen()->_mediaSource == kUsbSource;
}

CMessageThread& CConsoleWnd::ActiveMediaController() {
    if (UsbMediaSelected()) return _usbController;
    return _iPodController;
}

// An unfinished list selection is abandoned before the next command.
LRESULT CConsoleWnd::ForwardToMedia(WPARAM wParam, LPARAM lParam) {
    if (UsbMediaSelected()) _usbController.StopSelection();
    else _iPodController.StopSelection();
    ActiveMediaController().PostMessage(GetCurrentMessage()->message, wParam, lParam);
    return 0;
}

LRESULT CConsoleWnd::OnQueryMediaConnection(WPARAM wParam, LPARAM lParam) {
    SetHardwareVolume();
    return ForwardToMedia(wParam, lParam);
}

LRESULT CConsoleWnd::OnSelectMediaSource(WPARAM, LPARAM source) {
    if (source != kSourceUsb && source != kSourceIPod) return 0;
    const bool usb = source == kSourceUsb;
    if (usb) _iPodController.PostMessage(WM_MEDIA_PAUSE, 0, 0);
    else _usbController.PostMessage(WM_MEDIA_PAUSE, 0, 0);
    _usbController._active = usb;
    _iPodController._active = !usb;
    return 0;
}

void CConsoleWnd::ApplyCourseAudio(bool anyEarphone) {
    const bool club = _systemSettings.GetIsInClub();
    const int earphone = _gpio.EarphoneGetStatus();
    _courseProgram.SetBackgroundMusic(_systemSettings.GetEnableQVBackgroundMusic() &&
                                      !_iPodController.DeviceIsConnected() && (!club || earphone != 0));
    _courseProgram.SetSoundEffects(!club || (anyEarphone ? earphone != 0 : earphone == kEarphoneIn));
}

LRESULT CConsoleWnd::OnMediaConnection(WPARAM wParam, LPARAM lParam) {
    SetHardwareVolume();
    ApplyCourseAudio(false);
    for (ConsolePage page : {kWorkoutPage, kHomePage})
        if (_pages[page]) PostMessageW(_pages[page]->m_hWnd, WM_MEDIA_CONNECTION, wParam, lParam);
    return 0;
}

LRESULT CConsoleWnd::OnEarphone(WPARAM pluggedIn, LPARAM) {
    const bool club = _systemSettings.GetIsInClub();
    if (pluggedIn == 0) {
        ActiveMediaController().PostMessage(WM_MEDIA_PAUSE_AUDIO, 0, 0);
        if (!club) return 0;
        _courseProgram.SetBackgroundMusic(false);
        _courseProgram.SetSoundEffects(false);
        _gpio.AudioLineInDisable();
    } else if (club) {
        _courseProgram.SetBackgroundMusic(_systemSettings.GetEnableQVBackgroundMusic() &&
                                          !_iPodController.DeviceIsConnected());
        _courseProgram.SetSoundEffects(true);
        _gpio.AudioLineInEnable();
    }
    return 0;
}

// The course program's content went with the drive: it is stopped and its
// thread joined before the manual program takes the workout record on, so
// that the two never tick together.
void CConsoleWnd::ContinueCourseAsManual() {
    QV_SetState(0);
    _courseProgram.StopAndWait(WorkoutSave::No, MachineStop::No);
    _currentProgram = &_manualProgram;
    StartProgram(true);
    _workoutSettings._programNumber = PROGRAM_MANUAL;
    WorkoutScreen()->RelayoutPanels();
}

LRESULT CConsoleWnd::OnUsbDriveChanged(WPARAM arrived, LPARAM) {
    if (arrived == 0 && _currentPage && _currentPage == _pages[kWorkoutPage] && _currentProgram == &_courseProgram) {
        const CQVString root = QV_GetWorkoutRootLocation(QV_GetSelectedWorkout());
        for (const wchar_t* driveRoot : kDriveCourseRoots)
            if (std::wcscmp(root, driveRoot) == 0) {
                ContinueCourseAsManual();
                break;
            }
    }
    _courseProgram.ReloadContent();
    if (_pages[kCoursePage]) CourseScreen()->BuildCourseList();
    if (arrived != 0) {
        if (UsbDriveMounted()) _usbController.Connect();
    } else {
        _usbController.Disconnect();
    }
    return 0;
}
