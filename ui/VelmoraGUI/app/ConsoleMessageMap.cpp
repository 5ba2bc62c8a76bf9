// The main window's message map: one table, with the handlers in the files
// of their concern. A message without an entry gets the default handling.
#include "ConsoleWnd.h"

#include "ConsoleMessages.h"

BEGIN_MESSAGE_MAP(CConsoleWnd, CWnd)
// workout road
ON_MESSAGE(WM_CONSOLE_BACK, &CConsoleWnd::OnBack)
ON_MESSAGE(WM_WORKOUT_BEGIN, &CConsoleWnd::OnWorkoutBegin)
ON_MESSAGE(WM_WORKOUT_FINISH, &CConsoleWnd::OnWorkoutFinish)
ON_MESSAGE(WM_WORKOUT_RESUME, &CConsoleWnd::OnProgramRestart)
ON_MESSAGE(WM_WORKOUT_PAUSE, &CConsoleWnd::OnPause)
ON_MESSAGE(WM_PROGRAM_DATA, &CConsoleWnd::OnProgramData)
ON_MESSAGE(WM_WORKOUT_REPEAT, &CConsoleWnd::OnRepeatWorkout)
ON_MESSAGE(WM_WORKOUT_CHANGE_PROGRAM, &CConsoleWnd::OnChangeProgram)
ON_MESSAGE(WM_WORKOUT_START_PROGRAM, &CConsoleWnd::OnStartProgram)
ON_MESSAGE(WM_WORKOUT_REFRESH, &CConsoleWnd::OnActiveWorkoutData)
ON_MESSAGE(WM_PROGRAM_SAVE_FAILED, &CConsoleWnd::OnProgramSaveFailed)
END_MESSAGE_MAP()
