// CWorkoutProgramChange: the change of program while a workout runs. The six
// program tabs (with their help buttons) ask for a program as the program
// table says: a question under the category's title, a level or goal box
// (the value box), or a list to choose from in the page's question popup.
// The answers come back to the page as messages, which it hands to
// OnMessage: the program changes in place, or the main window ends the
// workout for the set-up page of the new program.
//
// Owns the tabs, the help buttons, the value box and the program asked for.
// Reads the workout's settings and never writes them: a change in place and
// a goal entered for the running program it asks of the settings' owner
// (IWorkoutSettingsOwner), which has run the program-change rule on them
// when the call returns; opens and hides the page's question popup; posts
// WM_WORKOUT_FINISH and WM_PROGRAM_SET_LEVEL to the page's parent, the main
// window. The page does the rest of a change as OnMessage's outcome says.
// GUI thread only.
#pragma once

#include "AnimatedReadout.h"
#include "WorkoutSettingsOwner.h"
#include "foundation/controls/popups/QuestionPopup.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>

class CBaseWnd;
class CWnd;

class CWorkoutProgramChange {
public:
    // What the page does after an answer.
    enum class Outcome {
        Nothing,
        ShowProgramView,  // the change was cancelled or a level set
        ChangedInPlace,   // the program changed without ending the workout
    };

    CWorkoutProgramChange(const CWorkoutSettingsView& settings, CQuestionPopup& question);

    // ---- made by the page, each in its place among its children ----
    // The tabs (8 to 13) under their captions and the help (14 to 19), the
    // page's buttons.
    void CreateTabs(CBaseWnd* page);
    void CreateValueBox(CBaseWnd* page);

    // The six captions in one size: the row's own when each fits its
    // column, else the smaller one.
    void FitTabCaptions();
    // The fitness-test tab's caption for the machine (constant watts off
    // the treadmill).
    void ResetTabCaptions();
    void ShowTabs(bool show);
    // The running program's tab lit, no other.
    void LightRunningTab();
    void ClearTabs();
    // The running program's own adjustment (its level or goal box), if it
    // has one.
    void OpenForRunningProgram();
    // A press on program tab `index` (8 to 13).
    void OnTab(int index);
    // WM_QUESTION_CHOICE, WM_QUESTION_YES, WM_QUESTION_NO,
    // WM_WORKOUT_VALUE_ACCEPT, WM_WORKOUT_VALUE_CANCEL, WM_PROGRAM_TABS_CLEAR.
    Outcome OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The program asked for has sprints: their notices stay up.
    bool KeepsNotice() const;

    int RequestedProgram() const { return _requestedProgram; }
    CAnimatedReadout& ValueBox() { return _valueBox; }
    CToggleButton& Tab(int i) { return _tabs[(size_t)i]; }
    CImageButton& HelpButton(int i) { return _helpButtons[(size_t)i]; }

private:
    void OnChoice(int button, QuestionMode mode);
    Outcome Confirmed(WPARAM value);
    Outcome ValueEntered(WPARAM hundredths);
    Outcome ChangeInPlace(int requested, LPARAM value);
    // Opens what adjusts `program`, or confirms a change to it, as its row
    // says; `current`: it runs, the box starts from its own values. False
    // when the program has nothing to open.
    bool OpenAdjustment(int program, bool current);
    void OpenLevelBox(const char* levelTable, bool current, int titleId);

    const CWorkoutSettingsView& _settings;
    CQuestionPopup& _question;
    CWnd* _page = nullptr;
    std::array<CToggleButton, 6> _tabs;
    std::array<CImageButton, 6> _helpButtons;
    CAnimatedReadout _valueBox;
    int _requestedProgram = 0;
};
