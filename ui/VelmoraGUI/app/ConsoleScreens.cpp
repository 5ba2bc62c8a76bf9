// The page factory: the pages from their rows (ConsoleIds.h), in the order
// they are made, their typed accessors, and the first page shown.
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

// The pages' makers, in the rows' order.
#define CONSOLE_PAGE_MAKER(page, cls, ...) &Make<cls>,
CPageWnd* (*const kPageMakers[kPageCount])(CWnd* parent) = {CONSOLE_PAGES(CONSOLE_PAGE_MAKER)};
#undef CONSOLE_PAGE_MAKER

}  // namespace

void CConsoleWnd::CreateScreens() {
    SetPageMediaHooks(MediaScreenHooks());
    for (int page = 0; page < kPageCount; ++page) _pages[page] = kPageMakers[page](this);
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

#define CONSOLE_PAGE_ACCESSOR_DEFINITION(page, cls, accessor, ...) \
    cls* CConsoleWnd::accessor() const { return static_cast<cls*>(_pages[page]); }
CONSOLE_PAGES(CONSOLE_PAGE_ACCESSOR_DEFINITION)
#undef CONSOLE_PAGE_ACCESSOR_DEFINITION
