// The user page's scenes.
#include "UserPageScenes.h"

#include "TestSupport.h"
#include "device/Corvix.h"
#include "foundation/Image.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "screens/user/UserScreen.h"
#include "settings/SystemSettings.h"

#include <memory>
#include <utility>

// What the scenes do that only the cloud or a stored history would do.
class UserPageSceneAccess {
public:
    // Needs the create form to be open. The rows follow the form's order and must number
    // kFormRows: if that constant grew, the missing entries would be null pointers. Sharing and
    // gender are not text rows and are set through the button and its handler.
    static void FillCreateForm(CUserScreen& page) {
        const wchar_t* rows[kFormRows] = {L"12345678901234", L"4321", L"dana.smith@example.com", L"Dana", L"Smith",
                                          L"07/09/1988",     L"75"};
        CUserProfile& profile = page.Profile();
        for (int i = 0; i < kFormRows; ++i) profile.SetFormValue(i, rows[i]);
        static_cast<CToggleButton*>(profile.Button(USER_SHARE))->SetSelected(true);
        profile.OnGender(USER_FEMALE);
    }
    static void ShowCloudProfile(CUserScreen& page) { page.ShowCloudProfile(); }
    // The history of December 2018 with two workouts of the 24th, the second shown.
    static void ShowHistory(CUserScreen& page, std::vector<CWorkout> workouts) {
        CUserHistory& history = page.History();
        // The workouts move into the history before any address is taken, because the summary
        // keeps a pointer into this vector. At least two are needed, as the second is shown.
        history._workouts = std::move(workouts);
        history._calendar.ShowMonth(2018, 12);
        history._shownWorkout = 1;
        history._summary.SetWorkout(&history._workouts[1]);
        history._summary.Show();
        history.UpdatePosition();
        history._nextButton.Show();
        history._previousButton.Show();
        page.Invalidate();
    }
    // Starts from the history, which then owns the workouts, and switches the page to the chart by
    // hand: calendar and tabs hidden, another background, the chart filled from the same workout
    // as the summary.
    static void ShowChart(CUserScreen& page, std::vector<CWorkout> workouts) {
        ShowHistory(page, std::move(workouts));
        // The chart of the shown workout, its intervals as loaded.
        CUserHistory& history = page.History();
        page._subView = SUBVIEW_CHART;
        history._calendar.Hide();
        page.SetBackgroundImage(GetImage(g_imageModule, 638));
        page._historyTab.Hide();
        page._profileTab.Hide();
        history._chart.ShowWorkout(&history._workouts[1]);
        // ShowWorkout does not write the program's name, so it is set here.
        history._chart._programName.SetText(history.ProgramName(history._workouts[1]));
        history._chart.Show();
        // The menu buttons may not exist when a scene is built, hence the test before indexing.
        if (!g_menuButtons.empty()) g_menuButtons[MENU_GO]->Show();
        page.Invalidate();
    }
};

namespace {

using testsupport::Date;

// Five records as the console holds them: the guest and four users, slot 2
// "Dana Smith", linked to an account.
std::vector<CUser> SceneUsers() {
    std::vector<CUser> users(5);
    const wchar_t* names[5] = {L"Guest", L"User A", L"Dana", L"User C", L"User D"};
    for (int i = 0; i < 5; ++i) {
        CUser& user = users[(size_t)i];
        // Both ids equal the slot, so a user's index in the list and its ids agree.
        user._id = user._consoleId = i;
        user._name = names[i];
        user._birthDate = Date(1988, 7, 9, 0);
        user._weight = 165;
        user._xid = L"00000000000000";
        user._displayUnits = 1;
    }
    // Slot 2 is the user that the PIN, profile, history, chart and result scenes open. Its names,
    // birth date and account values match those FillCreateForm enters.
    CUser& dana = users[2];
    dana._lastName = L"Smith";
    dana._sex = true;
    dana._xid = L"12345678901234";
    dana._pin = L"4321";
    dana._email = L"dana.smith@example.com";
    dana._displayUnits = 1;
    dana._shareWorkoutData = 1;
    return users;
}

// Builds two workouts from fixed numbers, so a scene looks the same each time. They differ in
// program type and starting hour, 7 and 8. Ten intervals are more than the eight bars the chart
// shows, so it has something to scroll.
std::vector<CWorkout> SceneWorkouts() {
    std::vector<CWorkout> workouts(2);
    for (int w = 0; w < 2; ++w) {
        CWorkout& workout = workouts[(size_t)w];
        workout._programType = w == 0 ? PROGRAM_TYPE_MANUAL : PROGRAM_TYPE_INTERVALS;
        workout._totals._start = Date(2018, 12, 24, 7 + w);
        for (int i = 0; i < 10; ++i) {
            CWorkoutInterval interval;
            interval._start = workout._totals._start;
            // Starts two minutes apart, at minutes 0 to 18, matching the 120 seconds of each
            // interval.
            interval._start.wMinute = (WORD)(i * 2);
            interval._seconds = 120;
            interval._miles = 0.2 + 0.01 * i;
            interval._kilometers = interval._miles * kKmPerMile;
            interval._calories = 20.5 + i;
            // The incline runs 1, 3, 5, 7 and starts over, and the speed below 5, 6, 7, so
            // neighbouring intervals differ.
            interval._incline = 1.0 + (i % 4) * 2.0;
            interval._mph = 5.0 + (i % 3);
            interval._kph = interval._mph * kKmPerMile;
            interval._heartRate = 120 + i;
            workout._intervals.push_back(interval);
            // Only figures that can be added up are totalled: 1200 seconds, 2.45 miles and 250
            // calories for ten intervals. The other totals keep their default values.
            workout._totals._seconds = workout._totals._seconds + 120;
            workout._totals._miles += interval._miles;
            workout._totals._kilometers += interval._kilometers;
            workout._totals._calories += interval._calories;
        }
    }
    return workouts;
}

// The page and the user list it works on; the console's list comes back
// when the scene goes.
class PageScene : public SceneWindows {
public:
    // The old user list and slots are saved before anything is replaced. The page is created last,
    // so that it finds the scene's users, slot and units in place from the start.
    PageScene(CWnd* parent, int slot) : _saved(std::move(g_users)), _slots{g_currentUserSlot, g_selectedUserSlot} {
        g_users = SceneUsers();
        SetUserSlots(slot);
        _systemSettings.SetCurrentUser(slot);
        _systemSettings.SetUnits(Units::Metric);  // kilometres and kilograms unless a scene says otherwise
        page = std::make_unique<CUserScreen>(parent);
    }
    // The page goes first, while the list it works on still exists. The slots are restored after
    // the list they index.
    ~PageScene() override {
        page.reset();
        g_users = std::move(_saved);
        SetCurrentUserSlot(_slots[0]);
        SetSelectedUserSlot(_slots[1]);
    }
    // The mode is set before Show, so the page comes up in it.
    void Open(int mode) {
        page->SetEntryMode(mode);
        page->Show();
    }
    // SendMessage returns only after the page has handled the click, so a builder can rely on the
    // new form in its next line.
    void Press(int index) { page->SendMessage(WM_BUTTON_CLICK, 0, index); }

    std::unique_ptr<CUserScreen> page;

private:
    std::vector<CUser> _saved;
    int _slots[2];
};

std::unique_ptr<SceneWindows> BuildSelection(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<PageScene>(parent, 1);
    scene->Open(USER_SELECT);
    return scene;
}

// The press opens the empty form, and only then are there rows to fill.
std::unique_ptr<SceneWindows> BuildCreateForm(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<PageScene>(parent, 1);
    scene->Open(USER_SELECT);
    scene->Press(USER_CREATE);
    UserPageSceneAccess::FillCreateForm(*scene->page);
    return scene;
}

std::unique_ptr<SceneWindows> BuildLoginForm(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<PageScene>(parent, 1);
    scene->Open(USER_SELECT);
    scene->Press(USER_LOGIN);
    return scene;
}

std::unique_ptr<SceneWindows> BuildPinForm(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<PageScene>(parent, 2);
    // Changed after PageScene has installed the scene's users and before the page opens, so the
    // page finds slot 2 already marked when it is shown.
    g_users[2]._setup = 1;
    scene->Open(USER_SELECT);
    return scene;
}

std::unique_ptr<SceneWindows> BuildLocalProfile(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<PageScene>(parent, 2);
    // Overrides the metric units set by PageScene. It comes before Open, so the profile is shown
    // with the new units.
    _systemSettings.SetUnits(Units::Imperial);
    scene->Open(USER_PROFILE);
    return scene;
}

// Opens the local profile and then calls the page's own cloud view directly, so no cloud answer is
// needed.
std::unique_ptr<SceneWindows> BuildCloudProfile(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<PageScene>(parent, 2);
    scene->Open(USER_PROFILE);
    UserPageSceneAccess::ShowCloudProfile(*scene->page);
    return scene;
}

// The tab press brings up the history view first; ShowHistory then puts the prepared workouts into
// it.
std::unique_ptr<SceneWindows> BuildHistory(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<PageScene>(parent, 2);
    scene->Open(USER_PROFILE);
    scene->Press(USER_HISTORY_TAB);
    UserPageSceneAccess::ShowHistory(*scene->page, SceneWorkouts());
    return scene;
}

// Enters the history directly by its mode, without the tab press of BuildHistory, since ShowChart
// hides the tabs anyway.
std::unique_ptr<SceneWindows> BuildChart(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<PageScene>(parent, 2);
    scene->Open(USER_HISTORY);
    UserPageSceneAccess::ShowChart(*scene->page, SceneWorkouts());
    return scene;
}

// Shows the second workout, the one of the intervals type. Open is not called, because
// ShowWorkoutResult is the way into this view.
std::unique_ptr<SceneWindows> BuildResult(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<PageScene>(parent, 2);
    scene->page->ShowWorkoutResult(SceneWorkouts()[1]);
    return scene;
}

// The form is filled before the terms are opened, so they appear over a form in use.
std::unique_ptr<SceneWindows> BuildTerms(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<PageScene>(parent, 1);
    scene->Open(USER_SELECT);
    scene->Press(USER_CREATE);
    UserPageSceneAccess::FillCreateForm(*scene->page);
    scene->Press(USER_TERMS);
    return scene;
}

// Uses the linked user of slot 2 and stops at the question, which is left unanswered.
std::unique_ptr<SceneWindows> BuildDeleteQuestion(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<PageScene>(parent, 2);
    scene->Open(USER_PROFILE);
    scene->Press(USER_DELETE);
    return scene;
}

}  // namespace

const std::vector<GalleryScene>& UserPageScenes() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. An entry pairs a scene's name with its builder, and no page is created until that
    // builder is called.
    static const std::vector<GalleryScene> scenes = {
        {"user-selection", &BuildSelection},
        {"user-create-form", &BuildCreateForm},
        {"user-login-form", &BuildLoginForm},
        {"user-pin-form", &BuildPinForm},
        {"user-local-profile", &BuildLocalProfile},
        {"user-cloud-profile", &BuildCloudProfile},
        {"user-history", &BuildHistory},
        {"user-chart", &BuildChart},
        {"user-result", &BuildResult},
        {"user-terms", &BuildTerms},
        {"user-delete-question", &BuildDeleteQuestion},
    };
    return scenes;
}
