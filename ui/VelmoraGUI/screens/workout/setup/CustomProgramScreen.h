// CCustomProgramScreen: the classic-programs page (set-up step 0): Manual,
// Intervals, Weight loss, the three custom programs and Saved workouts on
// the program buttons, the value fields each program needs, and for the
// custom programs the editor of their stored intervals, one list per user
// (level = user slot + 1: interval 0 the warm-up, 1 to N the stages; the
// cool-down is not stored). Each custom program is read from the file the
// first time it is used.
//
// The stage bar (CStageBar) picks the interval the fields show. Whatever
// leaves a shown warm-up or stage (a button, another stage, Go, the start
// and back keys, the page being hidden) writes it to
// "\nand flash\data\CustomPrograms.db" first; the cool-down is never
// written. A user list without a warm-up or a stage is filled from the
// guest's list (else from a fixed warm-up and stage) before it is shown.
//
// Posts to the main window: WM_CONSOLE_ACTIVITY, WM_CONSOLE_SHOW_RESULT for
// Saved workouts, and the base's WM_WORKOUT_BEGIN, WM_CONSOLE_BACK and
// WM_CONSOLE_GOTO_MENU. Made once by the main window; GUI thread.
#pragma once

#include "SetupScreen.h"
#include "StageBar.h"
#include "programs/StoredProgram.h"

#include <array>

constexpr int kCustomProgramCount = 3;
constexpr wchar_t kCustomProgramsDatabase[] = L"\\nand flash\\data\\CustomPrograms.db";

class CCustomProgramScreen : public CSetupScreen {
public:
    explicit CCustomProgramScreen(CWnd* parent);
    ~CCustomProgramScreen() override;

    void Show() override;
    void Hide() override;
    void PrepareWorkoutSettings() override;
    LRESULT OnButton(WPARAM button, LPARAM index) override;
    LRESULT OnConsoleKey(WPARAM key, LPARAM lParam) override;

    afx_msg LRESULT OnStageSelected(WPARAM index, LPARAM save);
    afx_msg LRESULT OnAddStage(WPARAM, LPARAM);
    afx_msg LRESULT OnRemoveStage(WPARAM, LPARAM);

    int GetCustomIndex() const { return _customIndex; }
    int GetEditIndex() const { return _editIndex; }
    CStageBar& GetStageBar() { return _stageBar; }
    // Custom program i (0 to 2), read from the file the first time it is asked for.
    StoredProgram& GetCustomProgram(int i);

    DECLARE_MESSAGE_MAP()

private:
    int UserLevel() const;
    std::vector<StoredProgram::Interval>& UserList();
    void SetUpManualFields();
    void SetUpLevelProgramFields(int button);
    void SetUpCustomFields();
    void ChooseCustom(int custom);
    // Writes the shown warm-up or stage; nothing for the cool-down.
    void SaveShownInterval();
    void ShowInterval(int index);
    void ShowCoolDown();
    void LockFields(bool locked);
    void FillShortList();
    int SelectedProgram() const;
    int ProgramOfButton(int button) const;
    void ShowPageTabs(bool show);

    CStageBar _stageBar;
    std::array<StoredProgram, kCustomProgramCount> _programs;
    std::array<bool, kCustomProgramCount> _loaded;
    int _customIndex;
    int _editIndex;
    // The user list (level) and units the fields were filled for; -1: none.
    int _shownLevel;
    bool _shownMetric;
};
