// The user-page widget scenes.
#include "UserWidgetScenes.h"

#include "device/Corvix.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/controls/popups/InfoPopup.h"
#include "foundation/controls/popups/TextViewer.h"
#include "foundation/controls/scenes/SceneSupport.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/ProgramMessages.h"
#include "records/User.h"
#include "records/Workout.h"
#include "screens/user/WorkoutCalendar.h"
#include "screens/user/WorkoutStatsChart.h"
#include "screens/user/WorkoutSummaryPanel.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

namespace {

// Builds the gallery scenes of the user page's widgets. A builder makes a Scene, whose constructor
// puts the background page on the given parent, then hands its widgets to Keep, fills and opens
// them over that page, and returns the scene as the owner of it all. Records that widgets point to
// go into the SceneData base, so they stay valid as long as the windows. The keyboard-caps and
// calendar builders also run the caller's pump before they press a key or touch the calendar.
// UserWidgetScenes pairs the builders with their scene names.
constexpr int kMenuBackground = 104;
constexpr int kEmailPrompt = 531, kFirstNamePrompt = 185, kNetworkKeyPrompt = 511, kPinPrefix = 530;

// The page under the widgets: a window with the menu pages' background.
using ScenePage = CBaseWnd;

// What the scene's windows point to: it outlives them.
struct SceneData {
    // SceneData must stay the first base of Scene: C++ destroys bases in reverse order, so the
    // windows go before the records they point to.
    std::vector<CUser> users;
    // Widgets get the address of an element here, so push a workout first and take its address
    // afterwards: a later push may move the elements.
    std::vector<CWorkout> workouts;
};

// The scene's objects, destroyed newest first; the page is the first.
class Scene : public SceneData, public scenes::Windows {
public:
    // The page is made and shown before any widget, since the builders pass it as the parent. It
    // starts at 0, 0 and fills the screen, so widget positions can be worked out in screen
    // coordinates.
    explicit Scene(CWnd* parent) {
        _page = Keep(std::make_unique<ScenePage>());
        _page->SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
        _page->Create(parent, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
        _page->Show();
    }
    ScenePage* Page() { return _page; }

private:
    // Borrowed: Keep took the ownership, and the pointer is good as long as the scene.
    ScenePage* _page = nullptr;
};

int ScreenWidth() { return CSystemSettings::GetScreenWidth(); }
int ScreenHeight() { return CSystemSettings::GetScreenHeight(); }

// A keyboard over the lower part of the page, opened with `text` under
// `prompt` in `layout`.
CKeyboard* OpenKeyboard(Scene& scene, int prompt, const std::wstring& text, int layout, bool masked) {
    auto* keyboard = scene.Keep(std::make_unique<CKeyboard>());
    // The box image sets the size of the keyboard window, so the two match without a size written
    // here.
    CImage* box = GetImage(g_imageModule, 661);
    const int w = box->GetWidth(), h = box->GetHeight();
    // Centred, with 20 pixels left below. On a screen of 1000 by 600 a box of 600 by 300 gets left
    // 200 and top 280, and ends at 580.
    const int left = (ScreenWidth() - w) / 2, top = ScreenHeight() - h - 20;
    keyboard->Create(scene.Page(), left, top, left + w, top + h);
    keyboard->SetText(text);
    keyboard->SetMasked(masked);
    keyboard->_prompt.SetStringId(prompt);
    keyboard->Open(layout);
    return keyboard;
}

std::unique_ptr<SceneWindows> BuildKeyboardCaps(CWnd* parent, const std::function<void()>& pump) {
    auto scene = std::make_unique<Scene>(parent);
    CKeyboard* keyboard = OpenKeyboard(*scene, kEmailPrompt, L"sam.rivers&&co@example.com", KEYBOARD_LETTERS, false);
    pump();
    // Calls the key handler directly instead of sending a touch, so the scene needs no key
    // position. It comes after Open and the pump, so the keyboard is shown as it is after the
    // shift key, not as it opened.
    keyboard->OnKeyUp(0, KEY_SHIFT_OR_SYMBOLS);
    return scene;
}

std::unique_ptr<SceneWindows> BuildKeyboardDigits(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    OpenKeyboard(*scene, kFirstNamePrompt, L"Anna-Lena 2", KEYBOARD_DIGITS_PUNCTUATION, false);
    return scene;
}

std::unique_ptr<SceneWindows> BuildKeyboardSymbolsMasked(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    OpenKeyboard(*scene, kNetworkKeyPrompt, L"s3cret&&key", KEYBOARD_SYMBOL_KEYS, true);
    return scene;
}

std::unique_ptr<SceneWindows> BuildEntryPads(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    // The time pad below gets its text in the 12-hour form, so the global time format is set
    // before any pad is made.
    _systemSettings.SetTimeFormat(0);
    CImage* box = GetImage(g_imageModule, 685);
    const int w = box->GetWidth(), h = box->GetHeight();
    // Three pads leave four equal gaps. With a screen of 1000 and pads of 280 the gap is (1000 -
    // 840) / 4 = 40, and the pads start at 40, 360 and 680. The division drops a remainder of up
    // to 3 pixels, which ends up at the right.
    const int gap = (ScreenWidth() - 3 * w) / 4, top = g_layoutMetrics->menu.entryWidgetOrigins[0].y;
    struct PadCase {
        int mode;
        // Null for the time pad: its text needs a string of the current language, so the loop
        // builds it.
        const wchar_t* text;
        bool masked;
    };
    const PadCase cases[] = {{ENTRY_DATE, L"12/24/2018", false}, {ENTRY_TIME_SETS_CLOCK, nullptr, false},
                             {ENTRY_NUMBER, L"1234", true}};
    for (int i = 0; i < 3; ++i) {
        auto* pad = scene->Keep(std::make_unique<CEntryPad>());
        const int left = gap + (w + gap) * i;
        pad->Create(scene->Page(), left, top, left + w, top + h);
        // The time in the 12-hour form of the language: 11:30 before noon.
        pad->SetText(cases[i].text ? std::wstring(cases[i].text) : L"11:30 " + LoadUIString(270));
        pad->SetMasked(cases[i].masked);
        // The number pad stands for a PIN entry, so it alone gets the prefix text and a length
        // bound, both before Open.
        if (cases[i].mode == ENTRY_NUMBER) {
            pad->Display().SetValueText(LoadUIString(kPinPrefix));
            pad->_lengthBound = 3;
        }
        pad->Open(cases[i].mode);
    }
    return scene;
}

// A workout of `intervals` intervals, distinct figures in each.
CWorkout MakeWorkout(int programType, int intervals) {
    CWorkout workout;
    workout._programType = programType;
    SYSTEMTIME start{};
    start.wYear = 2018;
    start.wMonth = 12;
    start.wDay = 24;
    start.wHour = 7;
    workout._totals._start = start;
    // The totals are fixed figures, not sums of the intervals: 12 intervals of 120 seconds make
    // 1440 seconds, while the total says 1500.
    workout._totals._miles = 2.5;
    workout._totals._kilometers = 4.02;
    workout._totals._seconds = 1500;
    workout._totals._calories = 250.9;
    workout._totals._incline = 3.4;
    workout._totals._watts = 142.5;
    workout._totals._mets = 8.25;
    workout._totals._heartRate = 131;
    for (int i = 0; i < intervals; ++i) {
        CWorkoutInterval interval;
        interval._start = start;
        // Starts lie two minutes apart, matching the 120 seconds below: the twelfth interval
        // starts at 7:22. The minute is not carried into the hour, so at most 30 intervals get a
        // valid time.
        interval._start.wMinute = (WORD)(i * 2);
        interval._miles = 0.2 + 0.01 * i;
        interval._kilometers = interval._miles * kKmPerMile;
        interval._seconds = 120;
        interval._calories = 20.5 + i;
        // Runs through 1, 3, 5, 7, 9 and 11 and begins again at the seventh interval, so
        // neighbouring bars differ in height.
        interval._incline = 1.0 + (i % 6) * 2.0;
        interval._watts = 120 + 5 * i;
        interval._mets = 7.5;
        interval._heartRate = 120 + i;
        workout._intervals.push_back(interval);
    }
    return workout;
}

std::unique_ptr<SceneWindows> BuildCalendarSummary(CWnd* parent, const std::function<void()>& pump) {
    auto scene = std::make_unique<Scene>(parent);
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    auto* calendar = scene->Keep(std::make_unique<CWorkoutCalendar>());
    CImage* grid = GetImage(g_imageModule, 166);
    const POINT at{m.userChildRects[0].x, m.userChildRects[0].y + 60};
    calendar->Create(scene->Page(), at.x, at.y, at.x + grid->GetWidth(), at.y + grid->GetHeight());
    // December 2018 needs split cells: 23 shares its cell with 30, and 24 with 31.
    calendar->ShowMonth(2018, 12);
    calendar->Show(false, false);
    pump();
    // The week label of the fifth week: the 23rd to the 31st.
    const POINT week{m.calendar.weekLabel.x, m.calendar.weekLabel.y + m.calendar.cellStep.cy * 4};
    // A real press and release, so the calendar's own touch handling selects the week. The
    // position is relative to the calendar, not to the page: the first label's point moved down by
    // four rows.
    calendar->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(week.x, week.y));
    calendar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(week.x, week.y));
    scene->workouts.push_back(MakeWorkout(PROGRAM_TYPE_FITNESS_TEST, 1));
    // Set on the stored copy, before the panel gets its address below.
    scene->workouts.back()._score = 42.3;
    scene->workouts.back()._scoreIndex = 4;
    auto* summary = scene->Keep(std::make_unique<CWorkoutSummaryPanel>());
    const RECT place = m.userPage.childRect;
    summary->Create(scene->Page(), place.left, place.top, place.right, place.bottom);
    summary->SetWorkout(&scene->workouts.back());
    summary->Show();
    return scene;
}

std::unique_ptr<SceneWindows> BuildChartScrolled(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    scene->workouts.push_back(MakeWorkout(PROGRAM_TYPE_INTERVALS, 12));
    auto* chart = scene->Keep(std::make_unique<CWorkoutStatsChart>());
    chart->Create(scene->Page(), m.userChildRects[0].x, m.userChildRects[0].y, m.userChildRects[1].x,
                  m.userChildRects[1].y);
    chart->ShowWorkout(&scene->workouts.back());
    chart->_programName.SetStringId(14);
    // Eight steps from the first interval select the ninth. Eight bars fit at once, so the last
    // step makes the chart scroll by one.
    for (int i = 0; i < 8; ++i) chart->SelectNext();
    return scene;
}

std::unique_ptr<SceneWindows> BuildInfoPopup(CWnd* parent, const std::function<void()>&) {
    auto scene = std::make_unique<Scene>(parent);
    scene->users.assign(5, CUser());
    // The remainder keeps the index within the five records whatever the current user number is: 7
    // gives record 2. The cast makes a negative number unsigned first, as a negative remainder
    // would be out of range.
    CUser& user = scene->users[(size_t)_systemSettings.GetCurrentUser() % 5];
    user._caloriesAnswer[0] = 500;
    user._caloriesAnswer[1] = 2000;
    user._caloriesAnswer[2] = 800;
    auto* popup = scene->Keep(std::make_unique<CInfoPopup>());
    // The popup gets the address of the list, so the list is filled first and not resized
    // afterwards.
    popup->SetUserList(&scene->users);
    popup->Create(scene->Page());
    popup->Show();
    return scene;
}

// Shared by both terms scenes. How many pages there are depends on the text, so the last one is
// found by paging down until the down button is hidden; a text of a single page needs no step.
std::unique_ptr<SceneWindows> BuildTerms(CWnd* parent, bool lastPage) {
    auto scene = std::make_unique<Scene>(parent);
    auto* popup = scene->Keep(std::make_unique<CTextViewerPopup>());
    popup->Create(scene->Page());
    popup->Show();
    if (lastPage)
        while (popup->Viewer().DownButton().IsShown()) popup->Viewer().PageDown();
    return scene;
}

// The scene table takes functions of one signature, so this one and BuildTermsLast fix the flag
// for BuildTerms.
std::unique_ptr<SceneWindows> BuildTermsFirst(CWnd* parent, const std::function<void()>&) {
    return BuildTerms(parent, false);
}

std::unique_ptr<SceneWindows> BuildTermsLast(CWnd* parent, const std::function<void()>&) {
    return BuildTerms(parent, true);
}

}  // namespace

const std::vector<GalleryScene>& UserWidgetScenes() {
    // Made on the first call and kept until the program ends, so callers may hold on to the
    // reference. A new scene needs a builder above and a row here.
    static const std::vector<GalleryScene> scenes = {
        {"keyboard-caps", &BuildKeyboardCaps},
        {"keyboard-digits", &BuildKeyboardDigits},
        {"keyboard-symbols-masked", &BuildKeyboardSymbolsMasked},
        {"entry-pads", &BuildEntryPads},
        {"calendar-summary", &BuildCalendarSummary},
        {"chart-scrolled", &BuildChartScrolled},
        {"info-popup", &BuildInfoPopup},
        {"terms-first-page", &BuildTermsFirst},
        {"terms-last-page", &BuildTermsLast},
    };
    return scenes;
}
