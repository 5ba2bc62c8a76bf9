// The main window's start-up and its end.
#include "ConsoleWnd.h"

#include "MachineSetup.h"
#include "ProcessEntry.h"
#include "SplashWnd.h"
#include "core/Files.h"
#include "core/Process.h"
#include "core/Time.h"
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
#include "records/WorkoutKeeper.h"
#include "settings/DebugOut.h"
#include "settings/SystemSettings.h"

namespace {

constexpr int kLargeScreenWidth = 1368;
// The platform cursor made current before the pointer is parked off screen.
constexpr int kConsoleCursor = 445;
constexpr POINT kParkedAt = {1500, 1000};

}  // namespace

CConsoleWnd::ImageCacheGuard::~ImageCacheGuard() { FreeImageCache(); }

CConsoleWnd::CConsoleWnd()
    : _currentPage(nullptr), _mode(kModeNone), _splash(nullptr), _pages{}, _media(*this), _wifi(*this), _vandero(*this),
      _safety(*this), _keys(*this), _timers(*this), _workout(*this) {
    _gpio.BslRstSetHigh();  // before any board call
    ProbeMotorBoard(MotlinkBoard());
    SettleMachineAndUser();
    _machines.Create();
    InitGpio();
    _media.IPod().Init(&_gpio);
    LoadStartupResources();
    CreateMainWindow();
    ShowSplash();
    SetUpLanguage();
    StartHardware();
    _wifi.Start(m_hWnd);
    _media.StartUsb(m_hWnd);
}

CConsoleWnd::~CConsoleWnd() {
    // However the loop ended, the machine is at rest before the console goes:
    // a workout still running ends saved, as its stop saves it.
    _workout.Current()->StopAndWait(WorkoutSave::Yes, MachineStop::Yes);
    _machines.BringToRest();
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
    // The machine interfaces go with their part.
    g_machineInterface = nullptr;
    g_wifiInterface = nullptr;
    g_usbController = nullptr;
}

// The screen decides the machine type; the backlight and program speed
// follow; club mode and the current user settle.
void CConsoleWnd::SettleMachineAndUser() {
    CSystemSettings& s = _systemSettings;
    ApplyScreenRule();
    CConsoleMachines::SetBacklight((unsigned char)(s.GetBrightness() & 0xFF));
    s.SetProgramSpeed(1);
    ApplyClubRule();
    SetUserSlots(SettleCurrentUser());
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
    _workout.SetReturnPage(0);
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
    _media.UsbMonitor().Start(m_hWnd);
    _machines.ApplyLimits();
    // A console that went away during a workout may have left the belt running.
    _machines.BringToRest();
    _machines.Link().Start(m_hWnd);
    IProgram::_useQVForMusic = true;
    SetTimer(TIMER_HW_STATUS, kHardwareStatusMs, nullptr);
    _vandero.SendStatus(1);
    const bool active = _systemSettings.GetVanderoActive() == 1;
    _vandero.UseLink(active);
    _gpio.Start(m_hWnd);
}

// Every worker the window owns, stopped and joined before anything it holds
// goes: their threads use the members, the settings and the window.
void CConsoleWnd::StopWorkers() {
    _media.IPod().StopAndWait();
    _media.Usb().StopAndWait();
    for (IProgram* program : _workout.Programs().All()) program->StopAndWait(WorkoutSave::No, MachineStop::Yes);
    _media.UsbMonitor().StopAndWait();
    _machines.Link().Stop();
    _wifi.Client().StopAndWait();
    // A workout still waiting for a busy database stays in its pending file.
    vcs::StopWorkoutKeeper();
}
