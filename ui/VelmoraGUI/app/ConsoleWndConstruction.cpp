// The main window's start-up and its end.
#include "ConsoleWnd.h"

#include "MachineSetup.h"
#include "ProcessEntry.h"
#include "SplashWnd.h"
#include "core/Files.h"
#include "core/Process.h"
#include "core/Time.h"
#include "device/MOTLINK.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/windows/PageWnd.h"
#include "foundation/layout/LayoutMetrics.h"
#include "playback/MediaListEntry.h"
#include "settings/DebugOut.h"
#include "settings/SystemSettings.h"

namespace {

constexpr int kLargeScreenWidth = 1368;
// The platform cursor made current before the pointer is parked off screen.
constexpr int kConsoleCursor = 445;
constexpr POINT kParkedAt = {1500, 1000};
// Certificates of the cloud service's secure connections.
const wchar_t* const kCertificateFiles[] = {L"\\Nand Flash\\certs\\GoDaddy.cer", L"\\Nand Flash\\certs\\certfile.cer"};

}  // namespace

CConsoleWnd::ImageCacheGuard::~ImageCacheGuard() { FreeImageCache(); }

CConsoleWnd::CConsoleWnd()
    : _currentPage(nullptr), _mode(kModeNone), _splash(nullptr), _pages{}, _returnPage(0), _startTick(GetTickCount()),
      _currentProgram(nullptr), _program5K(L"5K"), _program10K(L"10K"), _program20K(L"20K"), _program30K(L"30K"),
      _intervalsTreadmillProgram(L"Intervals Treadmill"), _intervalsProgram(L"Intervals"),
      _fatBurnTreadmillProgram(L"Fat Burn Treadmill"), _fatBurnProgram(L"Fat Burn"), _custom1Program(L"Custom 1"),
      _custom2Program(L"Custom 2"), _custom3Program(L"Custom 3"), _burst8Program(L"Burst 8"),
      _burst8VertanProgram(L"Burst8 Vertan"), _startBlocked(false), _lastWorkout(nullptr), _treadmillInterface(nullptr),
      _bikeInterface(nullptr), _ellipticalInterface(nullptr), _vertanInterface(nullptr), _safetyKeyOut(false),
      _vanderoWorkout(false), _startHoldOff(false) {
    _gpio.BslRstSetHigh();  // before any board call
    ProbeMotorBoard(MotlinkBoard());
    SettleMachineAndUser();
    CreateMachineInterfaces();
    _currentProgram = &_manualProgram;
    InitGpio();
    _iPodController.Init(&_gpio);
    _safetyKeyOut = false;
    LoadStartupResources();
    CreateMainWindow();
    ShowSplash();
    SetUpLanguage();
    StartHardware();
    SetupWifi();
    SetupUsbPlayer();
}

CConsoleWnd::~CConsoleWnd() {
    // However the loop ended, the machine is at rest before the console goes:
    // a workout still running ends saved, as its stop saves it.
    _currentProgram->StopAndWait(WorkoutSave::Yes, MachineStop::Yes);
    StopMachine();
    StopWorkers();
    // List entries the media controllers posted and nobody took.
    DrainListEntries(m_hWnd);
    // No page is current while the pages go.
    SwitchScreen(nullptr, kModeNone, PageShow::ByCaller);
    for (CPageWnd*& page : _pages) {
        delete page;
        page = nullptr;
    }
    delete _splash;
    _splash = nullptr;
    DestroyWindow();
    FreeStartupResources();
    g_machineInterface = nullptr;
    delete _treadmillInterface;
    delete _bikeInterface;
    delete _ellipticalInterface;
    delete _vertanInterface;
    g_wifiInterface = nullptr;
    g_usbController = nullptr;
}

// The screen decides the machine type; the backlight and program speed
// follow; the custom programs read their own database; club mode and the
// current user settle.
void CConsoleWnd::SettleMachineAndUser() {
    CSystemSettings& s = _systemSettings;
    ApplyScreenRule();
    MOTLINK_SetBackLight((unsigned char)(s.GetBrightness() & 0xFF));
    s.SetProgramSpeed(1);
    for (ProgramProfile* custom : {&_custom1Program, &_custom2Program, &_custom3Program})
        custom->SetDatabase(ProgramProfile::kCustomDatabase);
    ApplyClubRule();
    SetUserSlots(SettleCurrentUser());
}

void CConsoleWnd::CreateMachineInterfaces() {
    _treadmillInterface = new TreadmillInterface(&_linkThread);
    _bikeInterface = new BikeInterface(&_linkThread);
    _ellipticalInterface = new EPInterface(&_linkThread);
    _vertanInterface = new VertanInterface(&_linkThread);
}

void CConsoleWnd::InitGpio() {
    _gpio.iPodCoprocessorReset();
    _gpio.Usb1PortEnable();
    _gpio.Usb2PortEnable();
    _gpio.Usb1LedTurnOff();
    _gpio.Usb2LedTurnOff();
    _gpio.AudioPortEnable();
    _gpio.AudioLineInEnable();
    _gpio.BacklightEnable();
    _gpio.WifiPortDisable();
    _gpio.WifiLedDisable();
    _gpio.ExtendPowerOn();
    _gpio.VideoPowerOn();
    _gpio.ChargeOff();
    _gpio.BslclkSetupInput();
    _gpio.iPodGetStatus();
    _gpio.AudioSelectChannel((tag_AUDIO_CHANNEL)3);
    if (_systemSettings.GetIsInClub())
        _gpio.AudioLineInDisable();
    else
        _gpio.AudioLineInEnable();
}

// The image library of the screen, the layout metrics and the user list,
// before any window reads them.
void CConsoleWnd::LoadStartupResources() {
    const int width = CSystemSettings::GetScreenWidth();
    g_imageModule = LoadLibraryW(width == kLargeScreenWidth ? L"VelmoraImages.dll" : L"VelmoraImages10Inch.dll");
    if (!g_imageModule) vcs::DebugOut(L"Start-up: no image library; the console shows no pictures");
    g_layoutMetrics = new CLayoutMetrics;
    CUsers::LoadUsers(&g_users);
    // No profile counts as logged in to the cloud after a start.
    CUsers::Lock();
    for (CUser& user : g_users) user._cloudLinked = false;
    CUsers::Unlock();
    SetCloudNoResponseCount(0);
}

void CConsoleWnd::FreeStartupResources() {
    if (g_imageModule) FreeLibrary(g_imageModule);
    g_imageModule = nullptr;
    delete g_layoutMetrics;
    g_layoutMetrics = nullptr;
}

// Full screen, top-most, visible, no parent; the pointer parked off screen.
void CConsoleWnd::CreateMainWindow() {
    const RECT screen{0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()};
    CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), kConsoleWindowTitle, WS_VISIBLE, screen, nullptr, 0);
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(kConsoleCursor)));
    SetCursorPos(kParkedAt.x, kParkedAt.y);
    InstallFonts();
}

void CConsoleWnd::ShowSplash() {
    SwitchScreen(nullptr, kModeNone, PageShow::ByCaller);
    _returnPage = 0;
    _splash = new CSplashWnd(this);
    _splash->Show();
    UpdateWindow();
}

void CConsoleWnd::SetUpLanguage() {
    const int language = SettleLanguage();
    const LanguageFace face = FaceForLanguage(language);
    SetupTextStyles(face.face, face.charset);
    SetUILanguage(language);
    ReloadAllTexts();
}

// From here on the workers run and may post to the window; their messages
// wait in the queue until the message loop runs.
void CConsoleWnd::StartHardware() {
    _usbMonitor.Start(m_hWnd);
    ApplyMachineLimits();
    // A console that went away during a workout may have left the belt running.
    StopMachine();
    _linkThread.Start(m_hWnd);
    IProgram::_useQVForMusic = true;
    _startBlocked = false;
    _startHoldOff = false;
    SetTimer(TIMER_HW_STATUS, kHardwareStatusMs, nullptr);
    SendVanderoStatus(1);
    const bool active = _systemSettings.GetVanderoActive() == 1;
    UseVanderoLink(active);
    _gpio.Start(m_hWnd);
}

void CConsoleWnd::SetupWifi() {
    _wifiClient.SetParent(m_hWnd);
    _wifiClient.SetUserList(&g_users);
    for (const wchar_t* certificate : kCertificateFiles) {
        if (GetFileAttributesW(certificate) == INVALID_FILE_ATTRIBUTES)
            vcs::DebugOut(std::wstring(L"Start-up: no certificate ") + certificate);
        _wifiClient.AddCertificateFile(certificate);
    }
    _wifiClient.Start();
    g_wifiInterface = &_wifiClient;
}

void CConsoleWnd::SetupUsbPlayer() {
    _usbController.Init(kUsbDriveFolder, true);
    _usbController.Start(m_hWnd);
    g_usbController = &_usbController;
}

// Every worker the window owns, stopped and joined before anything it holds
// goes: their threads use the members, the settings and the window.
void CConsoleWnd::StopWorkers() {
    _iPodController.StopAndWait();
    _usbController.StopAndWait();
    for (IProgram* program : std::initializer_list<IProgram*>{
             &_manualProgram, &_calorieGoalProgram, &_distanceGoalProgram, &_program5K, &_program10K, &_program20K,
             &_program30K, &_intervalsTreadmillProgram, &_intervalsProgram, &_fatBurnTreadmillProgram,
             &_fatBurnProgram, &_custom1Program, &_custom2Program, &_custom3Program, &_burst8Program,
             &_burst8VertanProgram, &_targetHRProgram, &_savedTargetHRProgram, &_constantWattsProgram,
             &_savedWattsProgram, &_fitnessTestProgram, &_savedProfileProgram, &_courseProgram})
        program->StopAndWait(WorkoutSave::No, MachineStop::Yes);
    _usbMonitor.StopAndWait();
    _linkThread.Stop();
    _wifiClient.StopAndWait();
}
