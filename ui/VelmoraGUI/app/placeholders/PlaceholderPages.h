// The pages that are not built yet, each under its own class name with the
// operations the main window calls on it. A page's library replaces its
// class here when it lands; the page factory (ConsoleScreens.cpp) then
// includes that library's header instead.
#pragma once

#include "PlaceholderPage.h"
#include "records/Workout.h"
#include "settings/WorkoutSettings.h"

// Backgrounds of the pages.
constexpr int kMenuBackground = 104;
constexpr int kWorkoutBackground = 579;
constexpr int kCountdownBackground = 640;
constexpr int kCourseListBackground = 638;
constexpr int kUserBackground = 619;

// The workout page's countdown before the program starts.
constexpr UINT_PTR TIMER_COUNTDOWN = 217;
constexpr UINT kCountdownStepMs = 1000;
constexpr int kCountdownSteps = 3;

class CWorkoutScreen : public CPlaceholderPage {
public:
    explicit CWorkoutScreen(CWnd* parent) : CPlaceholderPage(parent, L"CWorkoutScreen", kWorkoutBackground) {}
    ~CWorkoutScreen() override;

    // Copies the settings and counts 3, 2, 1 a second apart; then posts
    // WM_WORKOUT_START_PROGRAM to the main window, unless the page was left or
    // a treadmill's safety key came out meanwhile.
    void BeginWorkout(const WorkoutSettings* settings);
    // Shows the record's workout time, read under the record's lock.
    void UpdateWorkoutData(CWorkout* workout);
    void ShowNotice(int notice);
    void RelayoutPanels();

    // What the main window reads and writes of the page.
    WorkoutSettings _settings;
    int _mediaSource = 1;           // 1 the iPod and AV window, 2 the USB media screen
    int _cloudNoResponseCount = 0;  // cloud replies without response during this workout
    int _countdown = 0;

    DECLARE_MESSAGE_MAP()
    afx_msg void OnTimer(UINT_PTR id);
    // The media lists' entries come to the page, which owns them.
    afx_msg LRESULT OnMediaListItem(WPARAM entry, LPARAM);
};
