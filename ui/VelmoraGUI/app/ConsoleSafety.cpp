// The safety key's notice on the pages.
#include "ConsoleWnd.h"

#include "PageWnd.h"

namespace {

// The pages that show the notice; the settings, region set-up and first-boot
// pages never do.
constexpr ConsolePage kNoticePages[] = {kHomePage,      kCustomProgramsPage,  kLevelPage,  kTreadmillUserDataPage,
                                        kProgramSetupPage, kTargetHeartRatePage, kCoursePage, kUserPage,
                                        kWorkoutPage,   kUserDataPage};

}  // namespace

void CConsoleWnd::ShowSafetyOverlay(bool show) {
    for (ConsolePage page : kNoticePages)
        if (_pages[page]) _pages[page]->ShowOverlayIds(show);
}
