// CWorkoutScreen: the page the console shows while a workout runs.
//
// The main window makes it once among its pages, calls BeginWorkout when a
// workout is chosen and UpdateWorkoutData on every WM_PROGRAM_DATA. The page
// counts down three seconds (TIMER_COUNTDOWN, a beep a second), then posts
// WM_WORKOUT_START_PROGRAM to its parent and shows a view: 0 the workout
// view (tiles, controls, program-change tabs), 1 the program view (the
// program's own panel), 2 the simple view (three large tiles), 3 the media
// view. Which child shows in which view is data (the view tables,
// WorkoutViews.cpp), read by one routine.
//
// It drives the machine only at a pause (the keypads stop the belt and the
// incline motor at once); else it posts to the main window (pause, resume,
// program changes, speed and incline targets, media commands), which
// passes them on. The refresh copies the workout record
// under CWorkout::Lock (WorkoutSnapshot) and draws outside it.
//
// The workout's settings are not the page's: it and its parts read those of
// the owner BeginWorkout names (IWorkoutSettingsOwner, in the console the
// workout road), the one copy the program runs with, and ask the owner for
// what the page changes itself (a program changed in place, a goal for the
// running program). No field of the page is public.
//
// Its parts, each with its own header: the readouts (the 46 tiles), the
// program panel (the program view's centre), the countdown, the program
// change (tabs, value box, answers), the keypads (the steering keys and
// the pause's stop), the media (the chooser, the iPod's panels, the
// connections and the media messages) and the notices (popup notices and
// help, the banner, the ticker, the sprint notice box, the zoom). The page
// owns them, makes their windows in its child
// order, hands each the messages of its concern and does what they leave to
// it. GUI thread only; no sleeps.
//
// Sources: WorkoutScreen.cpp (construction, map, the start, the refresh,
// hiding), WorkoutViews.cpp (views, video modes, the media part's
// messages), WorkoutControls.cpp (buttons, pause, the screen lock),
// WorkoutPaint.cpp (paint, the notices part's messages).
#pragma once

#include "AnimatedReadout.h"
#include "SidePanel.h"
#include "WorkoutCountdown.h"
#include "WorkoutKeypads.h"
#include "WorkoutMedia.h"
#include "WorkoutNotices.h"
#include "WorkoutProgramChange.h"
#include "WorkoutProgramPanel.h"
#include "WorkoutReadouts.h"
#include "WorkoutSettingsOwner.h"
#include "foundation/TextElement.h"
#include "foundation/controls/popups/QuestionPopup.h"
#include "foundation/controls/values/LevelSlider.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/controls/windows/PageWnd.h"
#include "records/Workout.h"

#include <array>
#include <string>
#include <vector>

constexpr int kCountdownBackground = 640;
constexpr int kWorkoutBackground = 579;

// What a view does to a group of children.
enum class ViewAct : unsigned char { Keep, Show, Hide, ByMachine, HideUnlessPaused, FirstThree, Chooser, Open };
enum ViewGroup : int {
    kGroupSliderButton,
    kGroupSlider,
    kGroupLock,
    kGroupTabs,
    kGroupLargeTiles,
    kGroupButtonPanel,
    kGroupAlternatives,
    kGroupIncline,
    kGroupSpeedAxis,
    kGroupProgramButtons,
    kGroupValueBox,
    kGroupSimpleTiles,
    kGroupCourseVideo,
    kGroupTrack,
    kGroupFitnessGraph,
    kGroupQuestion,
    kGroupTargetControls,
    kGroupCharts,
    kGroupUsbPanel,
    kGroupMediaList,
    kGroupMediaPanel,
    kGroupVideoButtons,
    kGroupMediaButtons,
    kViewGroupCount
};
struct ViewTable {
    int view;         // the current view it makes
    int selectedTab;  // 4 to 7; -1 keeps the tabs
    ViewAct acts[kViewGroupCount];
};
// The view tables: workout, simple, media chooser, media list, program view
// (before its centre panel), all hidden (before the countdown), iPod panel,
// USB panel.
enum ViewTableId : int {
    kTableWorkout,
    kTableSimple,
    kTableChooser,
    kTableList,
    kTableProgram,
    kTableHideAll,
    kTableIpod,
    kTableUsb,
    kViewTableCount
};
const ViewTable& GetViewTable(ViewTableId id);

class CWorkoutScreen : public CPageWnd {
public:
    explicit CWorkoutScreen(CWnd* parent);
    ~CWorkoutScreen() override;

    // ---- the main window's calls ----
    // Lays the page out for the workout whose settings `owner` writes and
    // counts down 3, 2, 1. The page reads those settings from then on and
    // asks `owner` for the changes it makes (IWorkoutSettingsOwner).
    virtual void BeginWorkout(IWorkoutSettingsOwner& owner);
    // Copies the record under its lock and refreshes every readout.
    void UpdateWorkoutData(CWorkout* workout);
    // The login notice in the shared message popup (true); false only
    // re-arms the tiles' popup rule.
    void ShowNotice(bool show);
    // The course content went: the program view of the program the owner
    // now runs (the manual program).
    void RelayoutPanels();
    void Hide() override;
    virtual void OnTimer(UINT_PTR id);

    // ---- views ----
    void ShowWorkoutView();
    void ShowProgramView();
    void ShowSimpleView();
    void ShowMediaView();
    // The view of a media source (kListSource, kUsbSource, kPanelSource),
    // the source the one in use.
    void ShowMediaSource(int source);
    void UnlockControls();

    void DrawContent(HDC dc) override;
    BOOL DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;

    // ---- message handlers ----
    afx_msg LRESULT OnButtonPress(WPARAM button, LPARAM index);
    afx_msg LRESULT OnTilePressed(WPARAM tile, LPARAM);
    afx_msg LRESULT OnProgramChangeMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVideoMode(WPARAM mode, LPARAM rect);
    afx_msg LRESULT OnMediaMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnKeypadMessage(WPARAM wParam, LPARAM lParam);
    // The notices' messages, to the notices part.
    afx_msg LRESULT OnNoticeMessage(WPARAM wParam, LPARAM lParam);
    // ---- buttons, keys and answers (WorkoutControls.cpp) ----
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);
    afx_msg LRESULT OnResumeRequest(WPARAM, LPARAM);
    afx_msg LRESULT OnValuePainted(WPARAM control, LPARAM);
    afx_msg LRESULT OnFinishConfirmed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSidePanelClosed(WPARAM, LPARAM);
    void LockControls();

    DECLARE_MESSAGE_MAP()

private:
    // The workout's settings, read only: those of the owner BeginWorkout
    // names (the main window's, the workout road's), before the first
    // workout the defaults the page holds itself.
    CWorkoutSettingsHolder _noWorkout;
    CWorkoutSettingsView _settings{_noWorkout};

public:
    // ---- what the main window and the tests read ----
    const WorkoutSettings& Settings() const { return *_settings; }
    // The media source the page has selected (kNoSource until one is).
    int MediaSource() const { return _media.Source(); }
    int CurrentView() const { return _currentView; }
    bool IsPaused() const { return _paused; }
    bool IsCoolDown() const { return _coolDown; }
    bool IsOverlayShown() const { return _overlay; }
    bool VideoFromCourse() const { return _videoSource; }
    const CWorkoutCountdown& Countdown() const { return _countdown; }
    CWorkoutReadouts& Readouts() { return _readouts; }
    CImageButton& Button(int index);
    CToggleButton& Tab(int index);
    CWorkoutKeypads& Keypads() { return _keypads; }
    CWorkoutProgramChange& ProgramChange() { return _programChange; }
    CQuestionPopup& Question() { return _questionPopup; }
    CWorkoutProgramPanel& Panel() { return _programPanel; }
    CWorkoutNotices& Notices() { return _notices; }
    CWorkoutMedia& Media() { return _media; }
    // Whether a group of children stands as a view left it (tests).
    bool GroupShown(ViewGroup group);

private:
    // ---- construction (WorkoutScreen.cpp) ----
    void CreateFrameButtons();
    // The program tabs, the lock and every later child.
    void CreatePanels();

    // ---- the end of the countdown and the refresh (WorkoutScreen.cpp) ----
    void FinishCountdown();
    void FollowState(const WorkoutSnapshot& s);

    // ---- paint (WorkoutPaint.cpp) ----
    // The page to be painted again, with the buttons that compose its part.
    void InvalidatePage();

    // ---- views (WorkoutViews.cpp) ----
    void ApplyView(ViewTableId id);
    void ApplyGroup(ViewGroup group, ViewAct act);
    void SetVideoModeTiles(int mode);

    // ---- buttons and keys (WorkoutControls.cpp) ----
    void SetVideoMode(int mode);
    void Pause();
    void Resume();

    // ---- the screen lock (WorkoutControls.cpp) ----
    std::vector<CImageButton*> ScreenLockButtons();

    // Children, in construction order.
    std::array<CImageButton, 4> _frameButtons;  // 0 cool-down, 1 back, 2 pause, 3 stop
    std::array<CToggleButton, 4> _viewTabs;     // 4 to 7
    std::array<CImageButton, 2> _videoButtons;  // 22, 23
    CImageButton _sliderButton;                 // 24
    CImageButton _lockButton;                   // 25
    CWorkoutMedia _media{_settings};            // the buttons 26 to 31, the panels
    CWorkoutKeypads _keypads{_settings};
    CQuestionPopup _questionPopup;
    CWorkoutProgramChange _programChange{_settings, _questionPopup};
    CWorkoutProgramPanel _programPanel{_settings};
    CSidePanel _sidePanel;
    CLevelSlider _slider;
    CWorkoutCountdown _countdown;

    CWorkoutReadouts _readouts{_settings};
    // The ticker, the zoom popup, the banner and the notice box.
    CWorkoutNotices _notices{_settings, _questionPopup, _readouts, _keypads.Incline()};

    bool _paused = false;
    int _lastState = 0;
    bool _coolDown = false;
    int _currentView = kProgramView;
    bool _overlay = false;
    bool _videoSource = true;
};
