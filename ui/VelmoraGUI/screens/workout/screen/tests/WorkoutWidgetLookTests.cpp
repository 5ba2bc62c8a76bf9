// The look of the workout widgets' scenes on both screens, the texts of the
// value box, notice, banner and ticker also in German and Japanese, against
// the references in looks/ (VELMORA_UPDATE_LOOKS=1 remakes them).
#include "WorkoutLookSupport.h"
#include "WorkoutWidgetScenes.h"

namespace {

using namespace workoutlook;

using WorkoutWidgetLook = SceneLook<&WorkoutWidgetScenes>;

// Charts, graphs and the track: numbers and one caption, in English.
using WorkoutChartLook = WorkoutWidgetLook;

TEST_P(WorkoutChartLook, BarChartEmpty) { Check("bar-chart-empty"); }
TEST_P(WorkoutChartLook, BarChartHalfWay) { Check("bar-chart-half-way"); }
TEST_P(WorkoutChartLook, HeartRateGraph) { Check("heart-rate-graph"); }
TEST_P(WorkoutChartLook, FitnessTestGraph) { Check("fitness-test-graph"); }
TEST_P(WorkoutChartLook, TrackViewWithBar) { Check("track-view-with-bar"); }
TEST_P(WorkoutChartLook, TrackViewMarkerOnly) { Check("track-view-marker-only"); }

INSTANTIATE_TEST_SUITE_P(Screens, WorkoutChartLook, kScreensInEnglish, CaseName);

TEST_P(WorkoutWidgetLook, NoticeBox) { Check("notice-box"); }
TEST_P(WorkoutWidgetLook, ValueBoxLevel) { Check("value-box-127"); }
TEST_P(WorkoutWidgetLook, ValueBoxChangeLevel) { Check("value-box-345"); }
TEST_P(WorkoutWidgetLook, ValueBoxCalorieGoal) { Check("value-box-346"); }
TEST_P(WorkoutWidgetLook, ValueBoxDistanceGoal) { Check("value-box-347"); }
TEST_P(WorkoutWidgetLook, BannerNormal) { Check("banner-mode-0"); }
TEST_P(WorkoutWidgetLook, BannerOverTheVideo) { Check("banner-mode-1"); }
TEST_P(WorkoutWidgetLook, BannerSprint) { Check("banner-mode-2"); }
TEST_P(WorkoutWidgetLook, Ticker) { Check("ticker"); }

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, WorkoutWidgetLook, kScreensAndLanguages, CaseName);

}  // namespace
