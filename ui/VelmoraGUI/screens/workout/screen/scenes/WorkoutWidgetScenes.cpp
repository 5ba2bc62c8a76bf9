// The workout widget scenes.
#include "WorkoutWidgetScenes.h"

#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/controls/scenes/SceneSupport.h"
#include "foundation/layout/LayoutMetrics.h"
#include "screens/workout/screen/AnimatedReadout.h"
#include "screens/workout/screen/BarChart.h"
#include "screens/workout/screen/CourseVideoWnd.h"
#include "screens/workout/screen/FitnessTestGraph.h"
#include "screens/workout/screen/HeartRateGraph.h"
#include "screens/workout/screen/MessageBanner.h"
#include "screens/workout/screen/MessageTicker.h"
#include "screens/workout/screen/NoticeBox.h"
#include "screens/workout/screen/TrackProgressView.h"
#include "settings/SystemSettings.h"

#include <cmath>

namespace {

// Image number used twice: for the page behind the widgets and for the ticker, which is given the
// background itself.
constexpr int kWorkoutBackground = 579;
// String numbers for LoadUIString and the value boxes, so the texts follow the current language.
constexpr int kHoldGripsString = 280, kSprintSoonString = 473, kChangeLevelString = 127;
constexpr int kLevelString = 23, kCaloriesString = 31, kMilesString = 26;
// Length of the time axis of the bar chart and the heart-rate graph; the fitness-test graph sets
// its own.
constexpr int kWorkoutSeconds = 1200;

using ScenePage = scenes::CaptionedPage<CBaseWnd>;

// The workout page's background on a full-screen page, the page kept first
// and so destroyed last.
class Scene : public scenes::Windows {
public:
    // Keep takes ownership and hands back a plain pointer. The page must exist before the widgets,
    // since they are created as its children.
    explicit Scene(CWnd* parent) {
        page = Keep(std::make_unique<ScenePage>());
        page->SetBackgroundImage(GetImage(g_imageModule, kWorkoutBackground));
        page->Create(parent, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
        page->Show();
    }
    // Not owning: the object belongs to the scene through Keep, and the pointer is good while the
    // scene lives.
    ScenePage* page = nullptr;
};

// Looked up at each call and not cached, so a scene uses the layout in force when it is built;
// g_layoutMetrics must be set by then.
const WorkoutScreenMetrics& Metrics() { return g_layoutMetrics->workout; }

// For widgets whose Create takes just a parent and four edges (right and bottom, not width and
// height). Those that need an image module or a background are created by hand below. The scene
// owns the result, and showing it is left to the caller.
template <class T>
T* CreateAt(Scene& scene, const RECT& r) {
    T* window = scene.Keep(std::make_unique<T>());
    window->Create(scene.page, r.left, r.top, r.right, r.bottom);
    return window;
}

// The chart has 14 rows and 32 columns. Over 1200 seconds a column covers 37.5 seconds; the line's
// axis ends at 400 watts and the columns' axis at 140 rpm.
CBarChart* MakeBarChart(Scene& scene) {
    const RECT& r = Metrics().profileChartRect;
    auto* chart = scene.Keep(std::make_unique<CBarChart>());
    chart->Create(scene.page, r.left, r.top, r.right, r.bottom, g_imageModule, 14, 32);
    chart->Clear();
    chart->SetRanges(kWorkoutSeconds, 400.0, 140);
    chart->Show();
    return chart;
}

// No samples are added, so the bare grid and its labels are what is seen.
std::unique_ptr<SceneWindows> BuildBarChartEmpty(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    MakeBarChart(*scene);
    return scene;
}

// Ten minutes of a 20-minute constant-watts workout: the watts settle on the
// target, the pedalling rate wanders.
std::unique_ptr<SceneWindows> BuildBarChartHalfWay(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    CBarChart* chart = MakeBarChart(*scene);
    // The last sample, at 600 seconds, falls in column 600 / 37.5 = 16, the first of the right
    // half.
    for (int t = 0; t <= kWorkoutSeconds / 2; t += 5) {
        // The ramp meets the plateau without a jump: 60 at the start, 170 at 55 seconds, 180 from
        // 60 on.
        const double watts = t < 60 ? 60.0 + 2.0 * t : 180.0;
        // A slow wave of 18 either side of 70, plus a small sawtooth of 0 to 3 from the integer
        // division. At t = 140 that is 70 + 18 + 2 = 90; the whole stays between 52 and 91, below
        // the axis end of 140.
        const int rpm = 70 + (int)std::lround(18.0 * std::sin(t / 90.0)) + (t % 40) / 10;
        chart->SetColumnValue(t, watts, rpm);
    }
    return scene;
}

std::unique_ptr<SceneWindows> BuildHeartRateGraph(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    const RECT& r = Metrics().profileChartRect;
    auto* graph = scene->Keep(std::make_unique<CHeartRateGraph>());
    graph->Create(scene->page, r.left, r.top, r.right, r.bottom, g_imageModule);
    graph->Clear();
    // The axis runs from 0 to 220, which puts the reference of 110 halfway up.
    graph->SetTimeSpan(kWorkoutSeconds);
    graph->SetTarget(140);
    graph->SetMinimum(0);
    graph->SetReference(110);
    graph->SetMaximum(220);
    for (int t = 0; t <= 700; t += 10) {
        // Starts at 150 - 60 = 90 and climbs towards 150, with a ripple of at most 4. At 700
        // seconds it gives 145, so the trace stays well inside the axis.
        const int rate = (int)std::lround(150.0 - 60.0 * std::exp(-t / 180.0) + 4.0 * std::sin(t / 40.0));
        // The target steps from 140 to 150 at 400 seconds, so the picture also covers a target
        // that changes during the workout.
        graph->AddSample(t, rate, t < 400 ? 140 : 150);
    }
    graph->Show();
    return scene;
}

std::unique_ptr<SceneWindows> BuildFitnessTestGraph(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    auto* graph = CreateAt<CFitnessTestGraph>(*scene, Metrics().childRectC);
    // Samples run to 540 of these 900 seconds, so the lines end at three fifths of the width.
    graph->SetDuration(900);
    graph->SetCap(220);
    graph->Clear();
    for (int t = 0; t <= 540; t += 10) {
        // Rises from 95 to about 160 with a ripple of 3, which keeps it under the cap of 220.
        const int rate = (int)std::lround(95.0 + t * 0.12 + 3.0 * std::sin(t / 25.0));
        // Integer division makes a staircase: 100 up to 170 seconds, 115 from 180, 130 from 360,
        // and 145 for the last sample at 540.
        graph->AddSample(t, rate, 100 + (t / 180) * 15);
    }
    graph->Show();
    return scene;
}

// `position` counts in points of the layout's track, so callers derive it from pointCount to suit
// each screen size. The progress values are the same for both scenes.
std::unique_ptr<SceneWindows> BuildTrackView(CWnd* parent, int program, int position) {
    auto scene = std::make_unique<Scene>(parent);
    auto* view = CreateAt<CTrackProgressView>(*scene, Metrics().childRectA);
    view->SetMode(program);
    view->SetPosition(position);
    view->SetProgress(62.5f, 95);
    return scene;
}

std::unique_ptr<SceneWindows> BuildTrackViewWithBar(CWnd* parent, const std::function<void()>&) {
    // Multiplied before dividing to keep the integer result: 100 points give 60, whereas 3 / 5 on
    // its own would be 0.
    return BuildTrackView(parent, 1, Metrics().track.pointCount * 3 / 5);
}

std::unique_ptr<SceneWindows> BuildTrackViewMarkerOnly(CWnd* parent, const std::function<void()>&) {
    return BuildTrackView(parent, 0, Metrics().track.pointCount / 4);
}

std::unique_ptr<SceneWindows> BuildNoticeBox(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    const int cx = CSystemSettings::GetScreenWidth() / 2, cy = CSystemSettings::GetScreenHeight() / 2;
    // A fixed 520 by 200 box around the screen's centre, not a place from the layout. On a 1024 by
    // 768 screen it spans 252 to 772 across and 284 to 484 down.
    auto* notice = CreateAt<CNoticeBox>(*scene, RECT{cx - 260, cy - 100, cx + 260, cy + 100});
    notice->SetText(LoadUIString(kSprintSoonString));
    notice->Show();
    return scene;
}

// The callers fill this by position, so the order of the fields must stay as it is; it is also the
// order of the arguments of CAnimatedReadout::Open. `label` and `title` are string numbers.
struct BoxOpening {
    double value, minimum, maximum;
    int decimals;
    double step;
    int label, title;
};

std::unique_ptr<SceneWindows> BuildValueBox(CWnd* parent, const BoxOpening& o) {
    auto scene = std::make_unique<Scene>(parent);
    auto* box = CreateAt<CAnimatedReadout>(*scene, Metrics().buttonPanelRect);
    box->Open(o.value, o.minimum, o.maximum, o.decimals, o.step, o.label, o.title);
    return scene;
}

// The number in a value-box scene's name is the title string it opens with, here 127; change the
// two together.
std::unique_ptr<SceneWindows> BuildValueBoxLevel(CWnd* parent, const std::function<void()>&) {
    return BuildValueBox(parent, {5.0, 1.0, 20.0, 0, 1.0, kLevelString, kChangeLevelString});
}

std::unique_ptr<SceneWindows> BuildValueBoxChangeLevel(CWnd* parent, const std::function<void()>&) {
    return BuildValueBox(parent, {12.0, 1.0, 20.0, 0, 1.0, kLevelString, 345});
}

std::unique_ptr<SceneWindows> BuildValueBoxCalories(CWnd* parent, const std::function<void()>&) {
    return BuildValueBox(parent, {1500.0, 100.0, 3000.0, 0, 10.0, kCaloriesString, 346});
}

// Two decimals, because the step of 0.25 could not be shown with fewer.
std::unique_ptr<SceneWindows> BuildValueBoxDistance(CWnd* parent, const std::function<void()>&) {
    return BuildValueBox(parent, {12.25, 1.0, 30.0, 2, 0.25, kMilesString, 347});
}

// The mode is set before the text, so the banner is already in it when the text is shown.
CMessageBanner* MakeBanner(Scene& scene, int mode, const std::wstring& text) {
    auto* banner = CreateAt<CMessageBanner>(scene, Metrics().childRectD);
    banner->SetOverlayMode(mode);
    banner->ShowText(text, 10000, false);
    return banner;
}

// A text long enough to wrap onto a second line.
std::unique_ptr<SceneWindows> BuildBannerNormal(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    // Two table strings joined, so the text is long in whichever language is loaded.
    MakeBanner(*scene, 0, LoadUIString(kHoldGripsString) + L" " + LoadUIString(kChangeLevelString));
    return scene;
}

// Over the course video in its normal place, which shows through.
std::unique_ptr<SceneWindows> BuildBannerOverlay(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    // The video is set up in full before the banner is made over it.
    auto* video = CreateAt<CCourseVideoWnd>(*scene, Metrics().largeVideoRect);
    video->SetMode(CCourseVideoWnd::kNormal);
    video->Show();
    MakeBanner(*scene, 1, LoadUIString(kHoldGripsString));
    return scene;
}

std::unique_ptr<SceneWindows> BuildBannerSprint(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    MakeBanner(*scene, 2, LoadUIString(kSprintSoonString));
    return scene;
}

std::unique_ptr<SceneWindows> BuildTicker(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    const RECT& r = Metrics().childRectB;
    // Made by hand because Create also takes the background image, the same one the page has.
    auto* ticker = scene->Keep(std::make_unique<CMessageTicker>());
    ticker->Create(scene->page, r.left, r.top, r.right, r.bottom, GetImage(g_imageModule, kWorkoutBackground));
    ticker->ShowBlinkingText(LoadUIString(kHoldGripsString));
    return scene;
}

}  // namespace

// Built once on the first call; the names are what callers look scenes up by, so they must stay
// unique.
const std::vector<GalleryScene>& WorkoutWidgetScenes() {
    static const std::vector<GalleryScene> scenes = {
        {"bar-chart-empty", &BuildBarChartEmpty},
        {"bar-chart-half-way", &BuildBarChartHalfWay},
        {"heart-rate-graph", &BuildHeartRateGraph},
        {"fitness-test-graph", &BuildFitnessTestGraph},
        {"track-view-with-bar", &BuildTrackViewWithBar},
        {"track-view-marker-only", &BuildTrackViewMarkerOnly},
        {"notice-box", &BuildNoticeBox},
        {"value-box-127", &BuildValueBoxLevel},
        {"value-box-345", &BuildValueBoxChangeLevel},
        {"value-box-346", &BuildValueBoxCalories},
        {"value-box-347", &BuildValueBoxDistance},
        {"banner-mode-0", &BuildBannerNormal},
        {"banner-mode-1", &BuildBannerOverlay},
        {"banner-mode-2", &BuildBannerSprint},
        {"ticker", &BuildTicker},
    };
    return scenes;
}
