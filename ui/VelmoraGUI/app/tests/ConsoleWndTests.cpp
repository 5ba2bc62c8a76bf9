// The main window's construction and page creation.
#include "ConsoleTestSupport.h"
#include "app/ConsolePages.h"
#include "app/ProcessEntry.h"
#include "app/SplashWnd.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/layout/LayoutMetrics.h"
#include "screens/user/UserScreen.h"
#include "screens/workout/screen/WorkoutScreen.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// What the tests read of the window's members.
struct ConsoleWndTestAccess {
    // The references and pointers handed out here lead into the live window, so a test has to
    // finish with them before EndConsole destroys it.
    static CSplashWnd* Splash(CConsoleWnd& w) { return w._splash; }
    static KVTWifiInterface& Wifi(CConsoleWnd& w) { return w._wifi.Client(); }
    static int CloudNoResponses(CConsoleWnd& w) { return w._wifi.NoResponses(); }
    static USBMonitor& UsbMonitor(CConsoleWnd& w) { return w._media.UsbMonitor(); }
    static IProgram* CurrentProgram(CConsoleWnd& w) { return w._workout._currentProgram; }
    static IProgram* Manual(CConsoleWnd& w) { return &w._workout._programs.Manual(); }
    static IMachineInterface* Treadmill(CConsoleWnd& w) { return w._machines.Treadmill(); }
    static IMachineInterface* Elliptical(CConsoleWnd& w) { return w._machines.ForType(MACHINE_ELLIPTICAL); }
    // The road's settings, and the window as the workout page's owner of them.
    static WorkoutSettings& RoadSettings(CConsoleWnd& w) { return w._workout._settings; }
    // Returning the window as its IWorkoutSettingsOwner base gives BeginWorkout the same owner the
    // program uses, so a number written through RoadSettings can be read back from the page's
    // Settings().
    static IWorkoutSettingsOwner& PageOwner(CConsoleWnd& w) { return w; }
};

namespace {

using consoletest::ConsoleTest;
using Access = ConsoleWndTestAccess;

// The class of a page.
std::wstring ClassName(CPageWnd* page) {
    // typeid on the dereferenced pointer gives the page's real class, not CPageWnd, so the pointer
    // must not be null.
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter rather than delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*page).name(), nullptr, nullptr, &status),
                                                std::free);
    // The name is widened character by character, which is enough for plain ASCII identifiers. A
    // failed demangling gives an empty string, which matches no expected name.
    return status == 0 ? std::wstring(name.get(), name.get() + std::strlen(name.get())) : std::wstring();
}

TEST_F(ConsoleTest, TheWindowIsTheTopMostFullScreenConsoleWindowFoundByItsTitle) {
    CConsoleWnd& console = StartConsole();
    EXPECT_EQ(FindWindowW(nullptr, kConsoleWindowTitle), console.m_hWnd);
    RECT rect;
    GetWindowRect(console.m_hWnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 1368);
    EXPECT_EQ(rect.bottom - rect.top, 768);
    EXPECT_TRUE(console.IsWindowVisible());
    EXPECT_EQ(GetParent(console.m_hWnd), nullptr);
    // The window object is destroyed here and `console` dangles afterwards, which is why the last
    // check searches by title and does not touch the reference.
    EndConsole();
    EXPECT_EQ(FindWindowW(nullptr, kConsoleWindowTitle), nullptr);
}

TEST_F(ConsoleTest, ThirteenPagesUnderTheirClassNamesTheSplashGoneAfterwards) {
    CConsoleWnd& console = StartConsole();
    // Indexed by page number, so the order must follow ConsolePage, and a page added to the
    // enumeration needs its entry here before the loop reaches it.
    const std::vector<std::wstring> names = {
        L"CHomeScreen",          L"CCustomProgramScreen",   L"CLevelScreen",    L"CTreadmillUserDataScreen",
        L"CProgramSetupScreen",  L"CTargetHeartRateScreen", L"CScenaraCourseScreen", L"CUserScreen",
        L"CWorkoutScreen",       L"CSettingsScreen",        L"CRegionSetupScreen",   L"CFirstBootSetupScreen",
        L"CUserDataScreen"};
    for (int page = 0; page < kPageCount; ++page) {
        // An assertion that stops the test, because the checks below dereference the page.
        ASSERT_NE(console.Page((ConsolePage)page), nullptr);
        if (page != kHomePage) {
            EXPECT_EQ(ClassName(console.Page((ConsolePage)page)), names[page]);
        }
        EXPECT_EQ(GetParent(console.Page((ConsolePage)page)->m_hWnd), console.m_hWnd);
    }
    EXPECT_EQ((CPageWnd*)console.WorkoutScreen(), console.Page(kWorkoutPage));
    EXPECT_FALSE(Access::Splash(console)->IsWindowVisible());
    // The objects all pages share, made once, now with the page shown.
    EXPECT_EQ(g_pageShared._pageCount, kPageCount);
    // There is one memory overlay for all pages, a child of whichever page is current rather than
    // of the main window.
    EXPECT_EQ(GetParent(g_pageShared._memoryOverlay->m_hWnd), console.CurrentPage()->m_hWnd);
}

// One start of the console: the stored first-boot flag, then the page and mode it must come up in.
struct FirstPageCase {
    bool firstBoot;
    ConsolePage page;
    int mode;
};

TEST_F(ConsoleTest, TheFirstPageIsTheFirstBootPageUntilTheConsoleIsSetUp) {
    for (FirstPageCase c : {FirstPageCase{true, kFirstBootPage, kModeMenu}, FirstPageCase{false, kHomePage, kModeHome}}) {
        // The flag has to be stored before StartConsole, which settles the first page while it
        // builds the window.
        _systemSettings.SetFirstBootFlag(c.firstBoot);
        CConsoleWnd& console = StartConsole();
        EXPECT_EQ(console.CurrentPage(), console.Page(c.page)) << c.firstBoot;
        EXPECT_EQ(console.Mode(), c.mode);
        EXPECT_TRUE(console.Page(c.page)->IsWindowVisible());
        int visible = 0;
        for (int page = 0; page < kPageCount; ++page) visible += console.Page((ConsolePage)page)->IsWindowVisible();
        EXPECT_EQ(visible, 1);
        // Each round must end its console itself. StartConsole assigns a new window over the old
        // one, so without this call the two would exist together for a while, and the old one
        // would join its workers with no helper moving the manual clock on.
        EndConsole();
    }
}

struct FaceCase {
    // Held as a plain int so that a case can store a value outside the known languages, such as 9
    // or -1.
    int language;
    const wchar_t* face;
    BYTE charset;
};

TEST_F(ConsoleTest, TheStoredLanguageChoosesTheFacesAndTheLanguageLibrary) {
    const FaceCase cases[] = {{0, L"Avenir LT 65 Medium", 0}, {1, L"Avenir LT 65 Medium", 0},
                              {5, L"Avenir LT 65 Medium", 0}, {6, L"MingLiU", 136},
                              {7, L"DFGHSGothic-W3", 128},    {8, L"MingLiU", 136},
                              {9, L"Avenir LT 65 Medium", 0}, {-1, L"Avenir LT 65 Medium", 0}};
    for (const FaceCase& c : cases) {
        // Stored before the start, because the faces are chosen while the window is built.
        _systemSettings.SetLanguage((tagLANGUAGE)c.language);
        StartConsole();
        EXPECT_STREQ(TextStyle(1)->GetFont().lfFaceName, c.face) << c.language;
        EXPECT_EQ(TextStyle(1)->GetFont().lfCharSet, c.charset) << c.language;
        // Languages 0 to 8 are kept and anything else falls back to 0. So 6 stays 6 and takes
        // MingLiU, while 9 and -1 both end as 0 with the Avenir face.
        const int used = c.language >= 0 && c.language <= 8 ? c.language : 0;
        EXPECT_EQ((int)_systemSettings.GetLanguage(), used) << "an unknown language is stored as English";
        EndConsole();
    }
}

TEST_F(ConsoleTest, NoProfileIsLoggedInToTheCloudAfterAStart) {
    // This changes the database after the fixture has loaded the settings, so finding setup 1 in
    // g_users below shows that the start itself reads the profiles.
    consoletest::RunSql(UserDataPath(), "UPDATE users SET setup = 1");
    CConsoleWnd& console = StartConsole();
    // Stops the test on a wrong count, since g_users[1] is indexed further down.
    ASSERT_EQ(g_users.size(), 5u);
    for (const CUser& user : g_users) EXPECT_FALSE(user._cloudLinked);
    EXPECT_EQ(g_users[1]._setup, 1);
    EXPECT_EQ(Access::CloudNoResponses(console), 0);
    EXPECT_EQ(Access::CurrentProgram(console), Access::Manual(console));
}

TEST_F(ConsoleTest, TheWorkersRunWhileTheWindowLivesAndAreJoinedWhenItGoes) {
    CConsoleWnd& console = StartConsole();
    EXPECT_EQ(g_wifiInterface, &Access::Wifi(console));
    EXPECT_NE(g_usbController, nullptr);
    EXPECT_EQ(g_machineInterface, Access::Treadmill(console));
    // The workers post to the window; the window's timers run.
    EXPECT_TRUE(KillTimer(console.m_hWnd, TIMER_HW_STATUS));
    // KillTimer succeeds only for a timer that exists, so its result doubles as the test that the
    // timer was running.
    EXPECT_TRUE(KillTimer(console.m_hWnd, TIMER_NIGHTLY));
    EndConsole();
    // g_wifiInterface pointed at a member of the window, as checked above. These globals must be
    // null once the window is gone, or the next console in this process would start with dangling
    // pointers.
    EXPECT_EQ(g_wifiInterface, nullptr);
    EXPECT_EQ(g_usbController, nullptr);
    EXPECT_EQ(g_machineInterface, nullptr);
    EXPECT_EQ(g_imageModule, nullptr);
    EXPECT_EQ(g_layoutMetrics, nullptr);
}

TEST_F(ConsoleTest, AStartWithoutImagePackComesUpWithoutPictures) {
    // Only the copy at the device root is removed. A test program does not lie in the device root,
    // so the bare library name is looked up there, and the copy under Nand Flash does not stand in
    // for it.
    std::filesystem::remove(DeviceRoot().HostPath("VelmoraImages.dll"));
    PlatformDebug_BeginCapture();
    CConsoleWnd& console = StartConsole();
    const std::wstring debug = PlatformDebug_EndCapture();
    EXPECT_EQ(g_imageModule, nullptr);
    EXPECT_NE(debug.find(L"no image library"), std::wstring::npos);
    // The test stores no first-boot flag, so this page follows from the factory database.
    EXPECT_EQ(console.CurrentPage(), console.Page(kFirstBootPage));
}

TEST_F(ConsoleTest, TheMissingCertificatesAreDebugLines) {
    // The capture has to open before StartConsole, because the lines are written during the start.
    PlatformDebug_BeginCapture();
    StartConsole();
    const std::wstring debug = PlatformDebug_EndCapture();
    EXPECT_NE(debug.find(L"no certificate \\Nand Flash\\certs\\GoDaddy.cer"), std::wstring::npos);
    EXPECT_NE(debug.find(L"no certificate \\Nand Flash\\certs\\certfile.cer"), std::wstring::npos);
}

TEST_F(ConsoleTest, TheWorkoutPageCountsThreeSecondsThenAsksForTheProgram) {
    CConsoleWnd& console = StartConsole();
    // Set on the road's settings, not on the page, so the 9 read from the page at the end shows
    // that it takes them from its owner.
    Access::RoadSettings(console)._programNumber = 9;
    console.WorkoutScreen()->BeginWorkout(Access::PageOwner(console));
    console.SwitchScreen(console.Page(kWorkoutPage), kModeWorkout);
    ClearLog();
    // The manual clock stands at 2990 ms of the 3000, so one second is still showing and nothing
    // has been sent. The next 20 ms pass the end, at 3010, and exactly one request goes out.
    Advance(2990);
    EXPECT_TRUE(LogOf(WM_WORKOUT_START_PROGRAM).empty());
    EXPECT_EQ(console.WorkoutScreen()->Countdown().Left(), 1);
    Advance(20);
    std::vector<guitest::Dispatched> starts = LogOf(WM_WORKOUT_START_PROGRAM);
    ASSERT_EQ(starts.size(), 1u);
    // The request is addressed to the main window, not to the workout page that counted.
    EXPECT_EQ(starts[0].hwnd, console.m_hWnd);
    EXPECT_EQ(console.WorkoutScreen()->Settings()._programNumber, 9);
    // Another full countdown's length passes and the log still holds the single request, so the
    // countdown does not start over.
    Advance(3000);
    EXPECT_EQ(LogOf(WM_WORKOUT_START_PROGRAM).size(), 1u);
}

TEST_F(ConsoleTest, AWorkoutPageLeftDuringItsCountdownStartsNothing) {
    CConsoleWnd& console = StartConsole();
    console.WorkoutScreen()->BeginWorkout(Access::PageOwner(console));
    console.SwitchScreen(console.Page(kWorkoutPage), kModeWorkout);
    // The page is left with two of its three seconds to go; the 5000 ms that follow would be ample
    // for a countdown that was still running.
    Advance(1000);
    console.SwitchScreen(console.Page(kHomePage), kModeHome);
    ClearLog();
    Advance(5000);
    EXPECT_TRUE(LogOf(WM_WORKOUT_START_PROGRAM).empty());
}

TEST_F(ConsoleTest, TheIdleTimerRunsOnMenuPagesButNotOnSettingsOrHome) {
    CConsoleWnd& console = StartConsole();
    struct {
        ConsolePage page;
        int mode;
        // The level page and the settings page are both entered in kModeMenu with opposite
        // results, so the mode alone does not decide whether the timer runs.
        bool idle;
    } cases[] = {{kLevelPage, kModeMenu, true},
                 {kUserPage, kModeResult, true},
                 {kSettingsPage, kModeMenu, false},
                 {kHomePage, kModeHome, false},
                 {kWorkoutPage, kModeWorkout, false}};
    for (const auto& c : cases) {
        console.SwitchScreen(console.Page(c.page), c.mode);
        // KillTimer both answers whether the timer was running and removes it, so a timer found in
        // one case cannot be mistaken for one in the next.
        EXPECT_EQ((bool)KillTimer(console.m_hWnd, TIMER_IDLE_RETURN), c.idle) << c.page;
    }
}

TEST_F(ConsoleTest, TheStandbyTimerRunsOnlyOnTheHomePageWithEnergySavingOn) {
    _systemSettings.SetEUP(true);
    CConsoleWnd& console = StartConsole();
    // An explicit switch, because a start from the factory database comes up on the first-boot
    // page.
    console.SwitchScreen(console.Page(kHomePage), kModeHome);
    EXPECT_TRUE(KillTimer(console.m_hWnd, TIMER_STANDBY));
    console.SwitchScreen(console.Page(kLevelPage), kModeMenu);
    EXPECT_FALSE(KillTimer(console.m_hWnd, TIMER_STANDBY));
    // The setting is changed while the level page shows and takes effect at the next switch to the
    // home page, which then starts no timer.
    _systemSettings.SetEUP(false);
    console.SwitchScreen(console.Page(kHomePage), kModeHome);
    EXPECT_FALSE(KillTimer(console.m_hWnd, TIMER_STANDBY));
}

TEST_F(ConsoleTest, TheSafetyNoticeShowsOnTenPagesNeverOnSettingsRegionOrFirstBoot) {
    CConsoleWnd& console = StartConsole();
    console.Safety().ShowNotice(true);
    for (int page = 0; page < kPageCount; ++page) {
        // Three of the thirteen pages are exempt, which leaves the ten of the test's name.
        const bool setup = page == kSettingsPage || page == kRegionSetupPage || page == kFirstBootPage;
        CPageWnd* p = console.Page((ConsolePage)page);
        // Every page has its own overlay, and the notice is set on all of them at once, including
        // those not on display, so it is already there when the page is switched.
        EXPECT_EQ(p->GetOverlay()->IsShown(), !setup) << page;
    }
    console.Safety().ShowNotice(false);
    for (int page = 0; page < kPageCount; ++page) EXPECT_FALSE(console.Page((ConsolePage)page)->GetOverlay()->IsShown());
}

}  // namespace

namespace {

class TenInchConsole : public consoletest::ConsoleTest {
protected:
    // The size goes through the base constructor because the screen must have it before
    // StartConsole, which picks the image pack and machine type by it.
    TenInchConsole() : ConsoleTest(1024, 600) {}
};

std::wstring ModuleName(HMODULE module) {
    // Zeroed, so a failed call returns an empty string and the searches below fail rather than
    // read garbage.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

TEST_F(ConsoleTest, TheLargeScreenTakesTheLargeImagesAndATreadmill) {
    // A bike is stored first so that the treadmill found afterwards can only come from the start,
    // which overrides the stored type on the large screen.
    _systemSettings.SetMachineType(MACHINE_BIKE);
    CConsoleWnd& console = StartConsole();
    // The extension directly after the name matters: "VelmoraImages" alone would also match the
    // ten-inch pack.
    EXPECT_NE(ModuleName(g_imageModule).find(L"\\VelmoraImages.dll"), std::wstring::npos) << ModuleName(g_imageModule);
    EXPECT_EQ(_systemSettings.GetMachineType(), MACHINE_TREADMILL);
    EXPECT_EQ(g_machineInterface, ConsoleWndTestAccess::Treadmill(console));
}

TEST_F(TenInchConsole, AnyOtherScreenTakesTheTenInchImagesAndNoTreadmill) {
    CConsoleWnd& console = StartConsole();
    EXPECT_NE(ModuleName(g_imageModule).find(L"\\VelmoraImages10Inch.dll"), std::wstring::npos);
    EXPECT_EQ(_systemSettings.GetMachineType(), MACHINE_ELLIPTICAL);
    EXPECT_EQ(_systemSettings.GetModel(), 1);
    EXPECT_EQ(g_machineInterface, ConsoleWndTestAccess::Elliptical(console));
    RECT rect;
    GetWindowRect(console.m_hWnd, &rect);
    // The right and bottom edges equal the screen's size only if the window also begins at 0,0, so
    // this checks position and size together.
    EXPECT_EQ(rect.right, 1024);
    EXPECT_EQ(rect.bottom, 600);
}

}  // namespace
