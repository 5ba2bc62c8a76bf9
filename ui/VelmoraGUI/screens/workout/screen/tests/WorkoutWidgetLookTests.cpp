// The look of the workout widgets' scenes on both screens, the texts of the
// value box, notice, banner and ticker also in German and Japanese, against
// the references in looks/ (VELMORA_UPDATE_LOOKS=1 remakes them).
#include "ControlsTestSupport.h"
#include "LookCheck.h"
#include "WorkoutWidgetScenes.h"

#include <cstring>

namespace {

struct LookCase {
    int width, height;
    int language;
    const char* code;
};

class WorkoutWidgetLook : public controlstest::WindowTest, public ::testing::WithParamInterface<LookCase> {
protected:
    WorkoutWidgetLook() : WindowTest(GetParam().width, GetParam().height) { UseConsolePacks(GetParam().language); }

    void Check(const char* name) {
        const std::vector<GalleryScene>& all = WorkoutWidgetScenes();
        auto scene = std::find_if(all.begin(), all.end(), [&](const GalleryScene& s) { return !std::strcmp(s.name, name); });
        ASSERT_NE(scene, all.end()) << name;
        std::unique_ptr<SceneWindows> windows = scene->build(Main(), [this] { Pump(); });
        Pump();
        const LookCase& c = GetParam();
        const std::string reference = std::string(VELMORA_WORKOUT_TEST_DIR) + "/looks/" + scene->name + "-" +
                                      std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + c.code + ".png";
        EXPECT_TRUE(testsupport::ScreenLooksLike(reference));
    }
};

std::string CaseName(const ::testing::TestParamInfo<LookCase>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" + info.param.code;
}

// Charts, graphs and the track: numbers and one caption, in English.
using WorkoutChartLook = WorkoutWidgetLook;

TEST_P(WorkoutChartLook, BarChartEmpty) { Check("bar-chart-empty"); }
TEST_P(WorkoutChartLook, BarChartHalfWay) { Check("bar-chart-half-way"); }
TEST_P(WorkoutChartLook, HeartRateGraph) { Check("heart-rate-graph"); }
TEST_P(WorkoutChartLook, FitnessTestGraph) { Check("fitness-test-graph"); }
TEST_P(WorkoutChartLook, TrackViewWithBar) { Check("track-view-with-bar"); }
TEST_P(WorkoutChartLook, TrackViewMarkerOnly) { Check("track-view-marker-only"); }

INSTANTIATE_TEST_SUITE_P(Screens, WorkoutChartLook,
                         ::testing::Values(LookCase{1368, 768, 0, "en"}, LookCase{1024, 600, 0, "en"}), CaseName);

TEST_P(WorkoutWidgetLook, NoticeBox) { Check("notice-box"); }
TEST_P(WorkoutWidgetLook, ValueBoxLevel) { Check("value-box-127"); }
TEST_P(WorkoutWidgetLook, ValueBoxChangeLevel) { Check("value-box-345"); }
TEST_P(WorkoutWidgetLook, ValueBoxCalorieGoal) { Check("value-box-346"); }
TEST_P(WorkoutWidgetLook, ValueBoxDistanceGoal) { Check("value-box-347"); }
TEST_P(WorkoutWidgetLook, BannerNormal) { Check("banner-mode-0"); }
TEST_P(WorkoutWidgetLook, BannerOverTheVideo) { Check("banner-mode-1"); }
TEST_P(WorkoutWidgetLook, BannerSprint) { Check("banner-mode-2"); }
TEST_P(WorkoutWidgetLook, Ticker) { Check("ticker"); }

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, WorkoutWidgetLook,
                         ::testing::Values(LookCase{1368, 768, 0, "en"}, LookCase{1368, 768, 1, "de"},
                                           LookCase{1368, 768, 7, "ja"}, LookCase{1024, 600, 0, "en"},
                                           LookCase{1024, 600, 1, "de"}, LookCase{1024, 600, 7, "ja"}),
                         CaseName);

}  // namespace
