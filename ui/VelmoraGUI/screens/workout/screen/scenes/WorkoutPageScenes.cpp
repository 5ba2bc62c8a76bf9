// The workout page's scenes.
#include "WorkoutPageScenes.h"

#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "programs/ProgramTable.h"
#include "records/Workout.h"
#include "screens/workout/screen/WorkoutScreen.h"
#include "settings/SystemSettings.h"

#include <memory>

namespace {

// The page on the main window, the machine set for it while it lives.
class PageScene : public SceneWindows {
public:
    // Order matters here: the initialiser saves the machine type in force before the body
    // overwrites it, and the page is built last, so its constructor already runs under `machine`.
    PageScene(CWnd* parent, tagMACHINE_TYPE machine) : _machine(_systemSettings.GetMachineType()) {
        _systemSettings.SetMachineType(machine);
        page = std::make_unique<CWorkoutScreen>(parent);
    }
    // The page is destroyed by hand because members otherwise go only after this body, when the
    // old machine type would already be back.
    ~PageScene() override {
        page.reset();
        _systemSettings.SetMachineType(_machine);
    }
    // The settings the page reads: no road runs them.
    CWorkoutSettingsHolder owner;
    // Declared after `owner`, which BeginWorkout receives, so the holder outlives the page.
    std::unique_ptr<CWorkoutScreen> page;

private:
    // The type to put back. It is a global setting, so scenes alive together must end in reverse
    // order of building, or the wrong type stays set.
    tagMACHINE_TYPE _machine;
};

// Ten minutes into a 20-minute workout of `program`.
void FillRecord(CWorkout& w, int program) {
    // The numbers agree with each other, so keep them in step: 600 + 600 makes the 1200 of
    // _workoutTime, and 40 + 80 makes _runTarget.
    w._state = 1;
    w._workoutTime = 1200;
    w._warmupTime = 120;
    w._cooldownTime = 300;
    w._phaseTime = 600;
    w._remainingTime = 600;
    w._runTime = 40;
    w._runTarget = 120;
    w._runRemaining = 80;
    w._segment = 5;
    w._targetHeartRate = 140;
    w._maxHeartRate = 190;
    // 720 is _phaseTime plus _warmupTime. The metric fields match the others: 1.23 miles is 1.98
    // km, 6.2 mph is 9.98 kph, and 3600 / 6.2 gives the pace of 581 seconds.
    w._totals._seconds = 720;
    w._totals._miles = 1.23;
    w._totals._kilometers = 1.98;
    w._totals._calories = 102.6;
    w._totals._caloriesPerHour = 512;
    // A program with a watts target reads exactly on it, 150 of 150; the others show 96.
    w._totals._watts = HasWattsTarget(program) ? 150 : 96;
    w._totals._targetWatts = 150;
    w._totals._mets = 7.25;
    w._totals._heartRate = 132;
    w._totals._heartRateFlag = true;
    w._totals._rpm = 78;
    w._totals._level = 6;
    w._totals._incline = 2.5;
    w._totals._mph = 6.2;
    w._totals._kph = 9.98;
    w._totals._pacePerMile = 581;
    w._totals._pacePerKilometer = 361;
}

// Common start of the scenes in this table. With `countdown` false it returns straight after
// BeginWorkout; with true it runs the countdown out and feeds the page a filled record.
std::unique_ptr<PageScene> Start(CWnd* parent, const std::function<void()>& pump, tagMACHINE_TYPE machine, int program,
                                 bool countdown) {
    auto scene = std::make_unique<PageScene>(parent, machine);
    CWorkoutScreen& page = *scene->page;
    WorkoutSettings settings;
    settings._programNumber = program;
    settings._time = 1200;
    settings._goal = 3.0;
    // Stored in the scene before BeginWorkout, so the holder handed to the page lives as long as
    // the scene and not just this call.
    scene->owner = CWorkoutSettingsHolder(settings);
    page.BeginWorkout(scene->owner);
    pump();
    if (!countdown) return scene;
    // The timer handler is called directly, so the countdown ends at once without waiting for real
    // ticks.
    for (int step = 0; step < kCountdownSteps; ++step) page.OnTimer(TIMER_COUNTDOWN);
    pump();
    CWorkout record;
    FillRecord(record, program);
    for (int i = 0; i < 2; ++i) page.UpdateWorkoutData(&record);
    pump();
    return scene;
}

// Start stops before the countdown, then a single tick is given, so the page stays at its first
// step and gets no record.
std::unique_ptr<SceneWindows> BuildCountdown(CWnd* parent, const std::function<void()>& pump) {
    auto scene = Start(parent, pump, MACHINE_TREADMILL, 0, false);
    scene->page->OnTimer(TIMER_COUNTDOWN);
    pump();
    return scene;
}

std::unique_ptr<SceneWindows> BuildWorkoutLevelBox(CWnd* parent, const std::function<void()>& pump) {
    auto scene = Start(parent, pump, MACHINE_TREADMILL, 1, true);
    scene->page->ShowWorkoutView();
    pump();
    return scene;
}

// Program and machine are template arguments because the scene table holds plain function
// addresses that take only the parent and the pump; each pair gets its own function.
template <int Program, tagMACHINE_TYPE Machine = MACHINE_TREADMILL>
std::unique_ptr<SceneWindows> BuildProgramView(CWnd* parent, const std::function<void()>& pump) {
    return Start(parent, pump, Machine, Program, true);
}

std::unique_ptr<SceneWindows> BuildSimple(CWnd* parent, const std::function<void()>& pump) {
    auto scene = Start(parent, pump, MACHINE_TREADMILL, 0, true);
    scene->page->ShowSimpleView();
    pump();
    return scene;
}

std::unique_ptr<SceneWindows> BuildMediaChooser(CWnd* parent, const std::function<void()>& pump) {
    auto scene = Start(parent, pump, MACHINE_BIKE, 2, true);
    scene->page->ShowMediaView();
    pump();
    return scene;
}

// The press goes straight to the page's handler, which has returned before the pump runs.
std::unique_ptr<SceneWindows> BuildLocked(CWnd* parent, const std::function<void()>& pump) {
    auto scene = Start(parent, pump, MACHINE_TREADMILL, 1, true);
    scene->page->OnButton(0, 25);
    pump();
    return scene;
}

// After the button the page also gets a second record. FillRecord sets _state to 1, so the paused
// values must be written after it; 25 and 275 add up to 300 seconds.
std::unique_ptr<SceneWindows> BuildPaused(CWnd* parent, const std::function<void()>& pump) {
    auto scene = Start(parent, pump, MACHINE_TREADMILL, 0, true);
    scene->page->OnButton(0, 2);
    CWorkout record;
    FillRecord(record, 0);
    record._state = 3;
    record._pauseSeconds = 25;
    record._pauseRemaining = 275;
    scene->page->UpdateWorkoutData(&record);
    pump();
    return scene;
}

// SendMessage returns only once the page has handled the message, so the pump that follows works
// on the result.
std::unique_ptr<SceneWindows> BuildHeartRateNotice(CWnd* parent, const std::function<void()>& pump) {
    auto scene = Start(parent, pump, MACHINE_TREADMILL, 16, true);
    scene->page->SendMessage(WM_PROGRAM_HEART_RATE_NOTICE, 0, 0);
    pump();
    return scene;
}

std::unique_ptr<SceneWindows> BuildSafetyNotice(CWnd* parent, const std::function<void()>& pump) {
    auto scene = Start(parent, pump, MACHINE_TREADMILL, 0, true);
    scene->page->SendMessage(WM_SAFETY_KEY_NOTICE, 0, 0);
    pump();
    return scene;
}

std::unique_ptr<SceneWindows> BuildIpodPanel(CWnd* parent, const std::function<void()>& pump) {
    auto scene = Start(parent, pump, MACHINE_TREADMILL, 0, true);
    scene->page->ShowMediaSource(kPanelSource);
    pump();
    return scene;
}

}  // namespace

// Built on the first call and kept to the program's end, so the reference stays valid. The table
// holds only names and functions; no window exists until a caller runs an entry.
const std::vector<GalleryScene>& WorkoutPageScenes() {
    static const std::vector<GalleryScene> scenes = {
        {"page-countdown", &BuildCountdown},
        {"page-workout-level-box", &BuildWorkoutLevelBox},
        {"page-program-track", &BuildProgramView<0>},
        {"page-program-heart-rate", &BuildProgramView<16>},
        {"page-program-bar-chart", &BuildProgramView<20, MACHINE_BIKE>},
        {"page-program-fitness-test", &BuildProgramView<8>},
        {"page-program-course", &BuildProgramView<19>},
        {"page-program-climber", &BuildProgramView<1, MACHINE_VERTAN>},
        {"page-simple", &BuildSimple},
        {"page-media-chooser", &BuildMediaChooser},
        {"page-locked", &BuildLocked},
        {"page-paused", &BuildPaused},
        {"page-heart-rate-notice", &BuildHeartRateNotice},
        {"page-safety-notice", &BuildSafetyNotice},
        {"page-ipod-panel", &BuildIpodPanel},
    };
    return scenes;
}
