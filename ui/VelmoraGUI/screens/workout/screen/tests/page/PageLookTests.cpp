// The look of the workout page on both screens; the countdown, the workout
// and the simple view and the two notices also in German and Japanese.
#include "WorkoutLookSupport.h"
#include "WorkoutPageScenes.h"

namespace {

using namespace workoutlook;

using PageLook = SceneLook<&WorkoutPageScenes>;
using PageLookEnglish = PageLook;

TEST_P(PageLookEnglish, ProgramTrack) { Check("page-program-track"); }
TEST_P(PageLookEnglish, ProgramHeartRate) { Check("page-program-heart-rate"); }
TEST_P(PageLookEnglish, ProgramBarChart) { Check("page-program-bar-chart"); }
TEST_P(PageLookEnglish, ProgramFitnessTest) { Check("page-program-fitness-test"); }
TEST_P(PageLookEnglish, ProgramCourse) { Check("page-program-course"); }
TEST_P(PageLookEnglish, ProgramClimber) { Check("page-program-climber"); }
TEST_P(PageLookEnglish, MediaChooser) { Check("page-media-chooser"); }
TEST_P(PageLookEnglish, Locked) { Check("page-locked"); }
TEST_P(PageLookEnglish, Paused) { Check("page-paused"); }
TEST_P(PageLookEnglish, IpodPanel) { Check("page-ipod-panel"); }

INSTANTIATE_TEST_SUITE_P(Screens, PageLookEnglish, kScreensInEnglish, CaseName);

TEST_P(PageLook, Countdown) { Check("page-countdown"); }
TEST_P(PageLook, WorkoutLevelBox) { Check("page-workout-level-box"); }
TEST_P(PageLook, Simple) { Check("page-simple"); }
TEST_P(PageLook, HeartRateNotice) { Check("page-heart-rate-notice"); }
TEST_P(PageLook, SafetyNotice) { Check("page-safety-notice"); }

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, PageLook, kScreensAndLanguages, CaseName);

}  // namespace
