// The page factory: the thirteen pages from one table, in the order they
// are made (the home page first: the first page made builds the objects all
// pages share), and the first page shown.
#include "ConsolePages.h"
#include "ConsoleWnd.h"
#include "HomeScreen.h"
#include "SplashWnd.h"
#include "foundation/controls/windows/PageWnd.h"
#include "foundation/layout/LayoutMetrics.h"
#include "screens/workout/media/MediaScreenHooks.h"
#include "settings/SystemSettings.h"

namespace {

template <class Page>
CPageWnd* Make(CWnd* parent) {
    return new Page(parent);
}

struct PageEntry {
    ConsolePage page;
    CPageWnd* (*make)(CWnd* parent);
};

const PageEntry kPageFactory[kPageCount] = {
    {kHomePage, &Make<CHomeScreen>},
    {kCustomProgramsPage, &Make<CCustomProgramScreen>},
    {kLevelPage, &Make<CLevelScreen>},
    {kTreadmillUserDataPage, &Make<CTreadmillUserDataScreen>},
    {kUserDataPage, &Make<CUserDataScreen>},
    {kProgramSetupPage, &Make<CProgramSetupScreen>},
    {kTargetHeartRatePage, &Make<CTargetHeartRateScreen>},
    {kCoursePage, &Make<CScenaraCourseScreen>},
    {kUserPage, &Make<CUserScreen>},
    {kWorkoutPage, &Make<CWorkoutScreen>},
    {kSettingsPage, &Make<CSettingsScreen>},
    {kRegionSetupPage, &Make<CRegionSetupScreen>},
    {kFirstBootPage, &Make<CFirstBootSetupScreen>},
};

}  // namespace

void CConsoleWnd::CreateScreens() {
    SetPageMediaHooks(MediaScreenHooks());
    for (const PageEntry& entry : kPageFactory) _pages[entry.page] = entry.make(this);
    // The drive's courses come later, read off this thread
    // (WM_QV_CONTENT_READ): a drive that does not answer holds no page.
    _workout.Programs().Course().InitQV(g_layoutMetrics->workout.courseVideoRect, ProgramQV::DriveFolders::OnTheReader);
    // The course page was made before the engine read the installed courses.
    CourseScreen()->BuildCourseList();
    _splash->Hide();
    _systemSettings.SetFirstBootFlagChanged(false);
    KillTimer(TIMER_NIGHTLY);
    SetTimer(TIMER_NIGHTLY, kNightlyMs, nullptr);
    if (_systemSettings.GetFirstBootFlag()) {
        _safety.ShowNotice(false);
        SwitchScreen(_pages[kFirstBootPage], kModeMenu);
    } else {
        SwitchScreen(_pages[kHomePage], kModeHome);
    }
    _media.IPod().Start(m_hWnd);
    _media.SetHardwareVolume();
}

CHomeScreen* CConsoleWnd::HomeScreen() const { return static_cast<CHomeScreen*>(_pages[kHomePage]); }
CCustomProgramScreen* CConsoleWnd::CustomProgramScreen() const {
    return static_cast<CCustomProgramScreen*>(_pages[kCustomProgramsPage]);
}
CLevelScreen* CConsoleWnd::LevelScreen() const { return static_cast<CLevelScreen*>(_pages[kLevelPage]); }
CTreadmillUserDataScreen* CConsoleWnd::TreadmillUserDataScreen() const {
    return static_cast<CTreadmillUserDataScreen*>(_pages[kTreadmillUserDataPage]);
}
CProgramSetupScreen* CConsoleWnd::ProgramSetupScreen() const {
    return static_cast<CProgramSetupScreen*>(_pages[kProgramSetupPage]);
}
CTargetHeartRateScreen* CConsoleWnd::TargetHeartRateScreen() const {
    return static_cast<CTargetHeartRateScreen*>(_pages[kTargetHeartRatePage]);
}
CScenaraCourseScreen* CConsoleWnd::CourseScreen() const { return static_cast<CScenaraCourseScreen*>(_pages[kCoursePage]); }
CUserScreen* CConsoleWnd::UserScreen() const { return static_cast<CUserScreen*>(_pages[kUserPage]); }
CWorkoutScreen* CConsoleWnd::WorkoutScreen() const { return static_cast<CWorkoutScreen*>(_pages[kWorkoutPage]); }
CSettingsScreen* CConsoleWnd::SettingsScreen() const { return static_cast<CSettingsScreen*>(_pages[kSettingsPage]); }
CRegionSetupScreen* CConsoleWnd::RegionSetupScreen() const {
    return static_cast<CRegionSetupScreen*>(_pages[kRegionSetupPage]);
}
CFirstBootSetupScreen* CConsoleWnd::FirstBootScreen() const {
    return static_cast<CFirstBootSetupScreen*>(_pages[kFirstBootPage]);
}
CUserDataScreen* CConsoleWnd::UserDataScreen() const { return static_cast<CUserDataScreen*>(_pages[kUserDataPage]); }
