// What the workout page's tests share: the console's packs on a headless
// screen, the machine set before the page is made (the page reads it while
// it builds itself), and a record to hand the refresh.
#pragma once

#include "audio/SoundTest.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/tests/ControlsTestSupport.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "records/Workout.h"
#include "screens/workout/screen/WorkoutScreen.h"

#include <memory>
#include <utility>
#include <vector>

namespace workoutpagetest {

// The owner of the page's settings in the tests, in place of the workout
// road: it keeps the changes the page asks for, in order, and writes the
// program number and the goal as asked (no program, so no rule runs).
class StandInOwner : public IWorkoutSettingsOwner {
public:
    WorkoutSettings settings;
    std::vector<std::pair<int, int>> changes;  // the program, the value
    std::vector<double> goals;

    const WorkoutSettings& Settings() const override { return settings; }
    void ChangeProgram(int number, int value) override {
        changes.emplace_back(number, value);
        settings._programNumber = number;
    }
    void SetGoal(double goal) override {
        goals.push_back(goal);
        settings._goal = goal;
    }
};

class PageTest : public controlstest::WindowTest {
protected:
    explicit PageTest(int width = kDefaultWidth, int height = kDefaultHeight, int language = 0)
        : WindowTest(width, height) {
        // Each test's page is the process's first: the chooser's buttons
        // move at its first showing, whatever a test before showed.
        CWorkoutMedia::ForgetChooserShown();
        UseConsolePacks(language);
        _systemSettings.SetBeeper(true);
        _systemSettings.SetUnits(Units::Imperial);
        SetSafetyKeyOut(false);
    }
    ~PageTest() override {
        page.reset();
        SetSafetyKeyOut(false);
        _systemSettings.UnlockScreen();
        _systemSettings.SetMachineType(MACHINE_TREADMILL);
    }

    CWorkoutScreen& MakePage(tagMACHINE_TYPE machine = MACHINE_TREADMILL, int units = 1) {
        page.reset();
        _systemSettings.SetMachineType(machine);
        _systemSettings.SetUnits(UnitsFromStored(units));
        page = std::make_unique<CWorkoutScreen>(Main());
        Pump();
        return *page;
    }

    // BeginWorkout with `program` and the default settings, shown as the
    // main window shows it; with `countdown` the three seconds run out.
    void Begin(int program, bool countdown = true, int seconds = 1200) {
        owner.settings = WorkoutSettings();
        owner.settings._programNumber = program;
        owner.settings._time = seconds;
        owner.changes.clear();
        owner.goals.clear();
        page->BeginWorkout(owner);
        Pump();
        if (countdown) Advance(3000);
    }

    // Posts to the main window, in order.
    std::vector<guitest::Dispatched> MainPosts(UINT message) const {
        std::vector<guitest::Dispatched> posts;
        for (const guitest::Dispatched& d : LogOf(message))
            if (d.hwnd == MainHwnd()) posts.push_back(d);
        return posts;
    }

    void Refresh(CWorkout& record) {
        page->UpdateWorkoutData(&record);
        Pump();
    }

    StandInOwner owner;
    std::unique_ptr<CWorkoutScreen> page;
};

// A part of the page made on its own: a plain window over the screen
// stands in for the page, on a treadmill in miles.
class PartTest : public controlstest::WindowTest {
protected:
    PartTest() {
        UseConsolePacks(0);
        _systemSettings.SetMachineType(MACHINE_TREADMILL);
        _systemSettings.SetUnits(Units::Imperial);
        host.Create(Main(), 0, 0, kDefaultWidth, kDefaultHeight);
        host.Show();
    }
    ~PartTest() override {
        SetSafetyKeyOut(false);
        _systemSettings.SetMachineType(MACHINE_TREADMILL);
    }

    // Posts to the main window, the host's parent, in order.
    std::vector<guitest::Dispatched> MainPosts(UINT message) const {
        std::vector<guitest::Dispatched> posts;
        for (const guitest::Dispatched& d : LogOf(message))
            if (d.hwnd == MainHwnd()) posts.push_back(d);
        return posts;
    }

    // The part's settings, which the test writes as their owner would.
    StandInOwner owner;
    WorkoutSettings& settings = owner.settings;
    CWorkoutSettingsView view{owner};
    CBaseWnd host;
};

// A record in `state` with totals of one workout second.
inline void Fill(CWorkout& w, int state, int seconds) {
    w._state = state;
    w._totals._seconds = seconds;
    w._phaseTime = seconds;
    w._workoutTime = 1200;
    w._warmupTime = 120;
    w._cooldownTime = 300;
    w._remainingTime = 1200 - seconds;
}

}  // namespace workoutpagetest
