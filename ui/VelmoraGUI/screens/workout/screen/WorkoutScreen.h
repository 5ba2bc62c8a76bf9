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
// It never drives the machine or a controller: it posts to the main window
// (pause, resume, program changes, speed and incline targets, media
// commands), which passes them on. The refresh copies the workout record
// under CWorkout::Lock and draws outside it.
//
// Owns its children as members, except the 46 readout tiles, which it makes
// with new and deletes. GUI thread only; no sleeps.
//
// Sources by concern: WorkoutScreen.cpp (construction, map, hiding),
// WorkoutCountdown.cpp (start, countdown, timers), WorkoutReadouts.cpp (the
// refresh, notices, course messages), WorkoutViews.cpp (views, program
// choice, video modes, media connections), WorkoutReadoutChoice.cpp (the
// large tiles' pickers).
#pragma once

#include "AnimatedReadout.h"
#include "BarChart.h"
#include "CourseVideoWnd.h"
#include "FitnessTestGraph.h"
#include "HeartRateGraph.h"
#include "MessageBanner.h"
#include "MessageTicker.h"
#include "NoticeBox.h"
#include "ReadoutTile.h"
#include "RemoteKeypad.h"
#include "SidePanel.h"
#include "TrackProgressView.h"
#include "VideoPanel.h"
#include "foundation/TextElement.h"
#include "foundation/controls/popups/QuestionPopup.h"
#include "foundation/controls/popups/ZoomPopup.h"
#include "foundation/controls/values/LevelSlider.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/controls/windows/PageWnd.h"
#include "records/Workout.h"
#include "settings/WorkoutSettings.h"

#include <array>
#include <string>
#include <vector>

constexpr UINT_PTR TIMER_COUNTDOWN = 217;
constexpr UINT_PTR TIMER_HEART_RATE_NOTICE = 218;
constexpr UINT kCountdownStepMs = 1000;
constexpr UINT kHeartRateNoticeMs = 10000;
constexpr int kCountdownSteps = 3;
constexpr int kCountdownBackground = 640;
constexpr int kWorkoutBackground = 579;

// The page's readout tiles come in four families:
// - the five large tiles of the workout view, each showing one readout of a
//   row of alternatives (heart rate, distance, time, calories, pace);
// - the alternative tiles: one small tile per readout, filled by every
//   refresh; a large tile copies its chosen one, and a press on a large tile
//   shows its row of them to choose from;
// - the simple view's tiles: its three large ones (distance, time and a third
//   readout), then one small tile per readout they can show;
// - the overlay tiles: a strip along the foot of the full-screen video, the
//   incline (or level), copies of the five large tiles, and the speed (or
//   cadence).
constexpr int kLargeTileCount = 5;
constexpr int kAlternativeTileCount = 17;
constexpr int kSimpleViewTileCount = 17;
constexpr int kOverlayTileCount = 7;
// The simple view's tiles that show a chosen readout: its first three.
constexpr int kSimpleTileCount = 3;

// The views and media sources of the page.
enum WorkoutView : int { kWorkoutView = 0, kProgramView = 1, kSimpleView = 2, kMediaView = 3 };
enum MediaSource : int { kNoSource = 0, kListSource = 1, kUsbSource = 2, kPanelSource = 3 };

// The large tiles, by the row of readouts each chooses from.
enum LargeTileId : int { kLargeHeartRate, kLargeDistance, kLargeTime, kLargeCalories, kLargePace };
// The time tile's choice that shows the clock.
constexpr int kClockChoice = 3;

// The alternative tiles, in creation order.
enum AlternativeTileId : int {
    kPaceTile,
    kAveragePaceTile,
    kMphTile,
    kKphTile,
    kCaloriesTile,
    kCaloriesPerHourTile,
    kWattsTile,
    kMetsTile,
    kElapsedTile,
    kRemainingTile,
    kTotalTile,
    kClockTile,
    kMilesTile,
    kKilometresTile,
    kHeartRateTile,
    kTargetHeartRateTile,
    kMaxHeartRateTile,
};

// The simple view's tiles, in creation order: its three, then their
// alternatives.
enum SimpleViewTileId : int {
    kSimpleDistance,
    kSimpleTime,
    kSimpleThird,
    kSimpleMiles,
    kSimpleKilometres,
    kSimpleElapsed,
    kSimpleClock,
    kSimpleTotal,
    kSimpleCalories,
    kSimpleHeartRate,
    kSimpleCaloriesPerHour,
    kSimplePace,
    kSimpleMets,
    kSimpleWatts,
    kSimpleIncline,
    kSimpleSpeed,
    kSimpleAveragePace,
};

// The overlay tiles, left to right: between the incline and the speed, the
// copies of the large tiles in their order.
enum OverlayTileId : int {
    kOverlayIncline,
    kOverlayHeartRate,
    kOverlayDistance,
    kOverlayTime,
    kOverlayCalories,
    kOverlayPace,
    kOverlaySpeed,
};
// The overlay copy of large tile `large`.
constexpr int OverlayOfLarge(int large) { return kOverlayHeartRate + large; }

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

// How long a course message of `length` characters stays on the banner.
int CourseMessageMs(size_t length);

class CWorkoutScreen : public CPageWnd {
public:
    explicit CWorkoutScreen(CWnd* parent);
    ~CWorkoutScreen() override;

    // ---- the main window's calls ----
    // Lays the page out for the workout and counts down 3, 2, 1.
    virtual void BeginWorkout(const WorkoutSettings* settings);
    // Copies the record under its lock and refreshes every readout.
    void UpdateWorkoutData(CWorkout* workout);
    // The login notice in the shared message popup (true); false only
    // re-arms the tiles' popup rule.
    void ShowNotice(bool show);
    // The course content changed: program 0's program view.
    void RelayoutPanels();
    void Hide() override;
    virtual void OnTimer(UINT_PTR id);

    // ---- views ----
    void ShowWorkoutView();
    void ShowProgramView();
    void ShowSimpleView();
    void ShowMediaView();
    void ShowMediaListView();
    void ShowUsbMediaView();
    void ShowIpodMediaView();
    void HideAllPanels();
    void UnlockControls();
    void SyncReadoutTiles();

    void DrawContent(HDC dc) override;
    BOOL DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;

    // ---- message handlers ----
    afx_msg LRESULT OnButtonPress(WPARAM button, LPARAM index);
    afx_msg LRESULT OnTilePressed(WPARAM tile, LPARAM);
    afx_msg LRESULT OnProgramChoice(WPARAM index, LPARAM list);
    afx_msg LRESULT OnCourseMessage(WPARAM, LPARAM key);
    afx_msg LRESULT OnVideoMode(WPARAM mode, LPARAM rect);
    afx_msg LRESULT OnMediaConnection(WPARAM state, LPARAM marker);
    afx_msg LRESULT OnMediaListClosed(WPARAM, LPARAM);
    afx_msg LRESULT OnMediaCommand(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMediaNotification(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpeedChanged(WPARAM speed, LPARAM);
    afx_msg LRESULT OnInclineChanged(WPARAM incline, LPARAM);
    afx_msg LRESULT OnLevelChanged(WPARAM level, LPARAM);
    afx_msg LRESULT OnProgramControls(WPARAM incline, LPARAM speed);
    afx_msg LRESULT OnValueCancel(WPARAM, LPARAM);
    afx_msg LRESULT OnHeartRateNotice(WPARAM, LPARAM);
    afx_msg LRESULT OnSafetyKeyNotice(WPARAM, LPARAM);
    afx_msg LRESULT OnHoldGrips(WPARAM show, LPARAM);
    afx_msg LRESULT OnClearProgramButtons(WPARAM, LPARAM);
    // ---- buttons, keys and answers (WorkoutControls.cpp, WorkoutKeys.cpp,
    // WorkoutConfirmations.cpp) ----
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);
    afx_msg LRESULT OnKeypadLabel(WPARAM keypad, LPARAM rect);
    afx_msg LRESULT OnCloudNotResponding(WPARAM, LPARAM);
    afx_msg LRESULT OnResumeRequest(WPARAM, LPARAM);
    afx_msg LRESULT OnSpeedUpKey(WPARAM, LPARAM);
    afx_msg LRESULT OnSpeedDownKey(WPARAM, LPARAM);
    afx_msg LRESULT OnInclineUpKey(WPARAM, LPARAM);
    afx_msg LRESULT OnInclineDownKey(WPARAM, LPARAM);
    afx_msg LRESULT OnLevelUpKey(WPARAM, LPARAM);
    afx_msg LRESULT OnLevelDownKey(WPARAM, LPARAM);
    afx_msg LRESULT OnValuePainted(WPARAM control, LPARAM);
    afx_msg LRESULT OnKeypadValue(WPARAM keypad, LPARAM);
    afx_msg LRESULT OnFinishConfirmed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSidePanelClosed(WPARAM, LPARAM);
    afx_msg LRESULT OnChangeProgramConfirmed(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnChangeProgramCancelled(WPARAM, LPARAM);
    afx_msg LRESULT OnChangeValueEntered(WPARAM hundredths, LPARAM);
    void LockControls();

    DECLARE_MESSAGE_MAP()

public:
    // ---- what the main window and the tests read ----
    WorkoutSettings _settings;
    int _mediaSource = kNoSource;
    int _countdown = 0;
    // Cloud replies without response while a server is known; the main
    // window counts them here and posts the notice at the third.
    int _cloudNoResponseCount = 0;

    int CurrentView() const { return _currentView; }
    bool IsPaused() const { return _paused; }
    bool IsCoolDown() const { return _coolDown; }
    bool IsOverlayShown() const { return _overlay; }
    bool VideoFromCourse() const { return _videoSource; }
    int RequestedProgram() const { return _requestedProgram; }
    int IpodConnection() const { return _ipodConnection; }
    int UsbConnection() const { return _usbConnection; }
    int LargeChoice(int tile) const { return _largeChoice[(size_t)tile]; }
    int SimpleChoice(int tile) const { return _simpleChoice[(size_t)tile]; }
    const CTextElement& CountdownText() const { return _countdownText; }
    CReadoutTile* LargeTile(int i) const { return _largeTiles[(size_t)i]; }
    CReadoutTile* AlternativeTile(int i) const { return _alternativeTiles[(size_t)i]; }
    CReadoutTile* SimpleViewTile(int i) const { return _simpleViewTiles[(size_t)i]; }
    CReadoutTile* OverlayTile(int i) const { return _overlayTiles[(size_t)i]; }
    CStepReadoutTile* StepTile() const { return static_cast<CStepReadoutTile*>(_largeTiles[kLargeTime]); }
    CImageButton& Button(int index);
    CToggleButton& Tab(int index);
    CNumericKeypad& InclineControl() { return _inclineControl; }
    CNumericKeypad& SpeedControl() { return _speedControl; }
    CNumericKeypad& SecondAxisControl() { return _secondAxisControl; }
    CNumericKeypad& TargetControl() { return _heartRateTargetControl; }
    CNumericKeypad& LevelControl() { return _levelControl; }
    CAnimatedReadout& ValueBox() { return _valueBox; }
    CQuestionPopup& Question() { return _questionPopup; }
    CCourseVideoWnd& CourseVideo() { return _courseVideo; }
    CTrackProgressView& TrackView() { return _trackView; }
    CFitnessTestGraph& FitnessGraph() { return _fitnessGraph; }
    CHeartRateGraph& HeartRateGraph() { return _heartRateGraph; }
    CBarChart& BarChart() { return _barChart; }
    CMessageBanner& Banner() { return _banner; }
    CMessageTicker& Ticker() { return _ticker; }
    CNoticeBox& NoticeBox() { return _noticeBox; }
    CLevelSlider& Slider() { return _slider; }
    CVideoPanel& MediaPanel() { return _mediaPanel; }
    CRemoteKeypad& ButtonPanel() { return _buttonPanel; }
    // Whether a group of children stands as a view left it (tests).
    bool GroupShown(ViewGroup group);
    // The chooser as never shown in this process, its source buttons not
    // yet moved (tests: one process runs many pages one after another).
    static void ForgetChooserShown() { s_mediaButtonsMoved = false; }

private:
    // ---- construction (WorkoutScreen.cpp) ----
    void CreateFrameButtons();
    void CreateControls();
    void CreateTiles();
    void CreatePanels();
    void CreateProgramButtons();
    void FitProgramTabCaptions();
    CReadoutTile* MakeTile(bool step, int value, int caption, int unit);

    // ---- start and countdown (WorkoutCountdown.cpp) ----
    void ResetReadouts();
    void SetUpMachineControls();
    void SetUpProgramControls();
    void CountdownStep();
    void FinishCountdown();

    // ---- refresh (WorkoutReadouts.cpp) ----
    struct Snapshot;
    void ShowTimes(const Snapshot& s);
    bool InSprintCoolDown(const Snapshot& s) const;
    void ShowHeartRate(const Snapshot& s);
    void ShowSimpleViewReadouts(const Snapshot& s);
    void ShowTargets(const Snapshot& s);
    void FollowState(const Snapshot& s);
    void FollowWorkoutState(const Snapshot& s);
    void ShowTrackPosition(const Snapshot& s);
    void ShowFitnessSample(const Snapshot& s);
    void ShowBurstNotice(const Snapshot& s);
    int AveragePace(const Snapshot& s) const;
    void ShowPace(CReadoutTile* tile, const Snapshot& s) const;

    // ---- views (WorkoutViews.cpp) ----
    void ApplyView(ViewTableId id);
    void ApplyGroup(ViewGroup group, ViewAct act);
    void SelectTab(int index);
    void ShowCentrePanel();
    void OpenProgramAdjustment();
    bool OpenAdjustment(int program, bool current);
    void OpenLevelBox(const char* name, bool current, int titleId);
    void SetVideoModeTiles(int mode);
    void ShowChooserButtons();
    bool OverlayCaptionCompact(int large, bool pressed) const;
    void OpenUsbPanel();

    // ---- readout choice (WorkoutReadoutChoice.cpp) ----
    bool PressOverlayTile(CReadoutTile* tile);
    bool PressLargeAlternative(CReadoutTile* tile);
    bool PressLargeTile(CReadoutTile* tile);
    bool PressSimpleAlternative(CReadoutTile* tile);
    bool PressSimpleTile(CReadoutTile* tile);
    int LargeAlternativeCount(int large) const;
    void TakeClockStyle(bool clock);
    void ShortenSimpleCaptions();

    // ---- paint (WorkoutPaint.cpp) ----
    RECT OverlayBand() const;
    void DrawWifiIndicator(HDC dc);

    // ---- buttons and keys ----
    void ShowHelp(int index, int titleId, int textId);
    void SetVideoMode(int mode);
    void Pause();
    void Resume();
    void OnProgramTab(int index);
    LRESULT OnSpeedKey(bool up);
    bool BurstAllowsStep();
    LRESULT OnInclineKey(bool up);
    LRESULT OnLevelKey(bool up);
    void ChangeProgramInPlace(int requested, LPARAM value);

    // ---- the screen lock (WorkoutKeys.cpp) ----
    std::vector<CImageButton*> ScreenLockButtons();
    std::vector<CReadoutTile*> ScreenLockTiles() const;
    // What the shared message popup covers: the visible large tiles and the
    // elapsed-time tile (the popup rule).
    std::vector<CReadoutTile*> PopupCoveredTiles() const;
    static bool MessagePopupShown();
    void LockCourseMediaButtons();
    static void DimButton(CImageButton& button, bool dim);

    bool IsTreadmill() const;
    bool IsClimber() const;
    // The running program shows a course (its video, messages and audio).
    bool RunsCourse() const;
    void PostToParent(UINT message, WPARAM wParam, LPARAM lParam);
    void Beep();
    void ShowWindows(bool show, std::initializer_list<CBaseWnd*> windows);

    // Children, in construction order.
    std::array<CImageButton, 4> _frameButtons;  // 0 cool-down, 1 back, 2 pause, 3 stop
    std::array<CToggleButton, 4> _viewTabs;     // 4 to 7
    std::array<CToggleButton, 6> _programTabs;  // 8 to 13
    std::array<CImageButton, 6> _helpButtons;   // 14 to 19
    std::array<CImageButton, 2> _videoButtons;  // 22, 23
    CImageButton _sliderButton;                 // 24
    CImageButton _lockButton;                   // 25
    std::array<CImageButton, 6> _mediaButtons;  // 26 to 31
    CNumericKeypad _inclineControl;
    CNumericKeypad _speedControl;
    CNumericKeypad _secondAxisControl;
    CNumericKeypad _heartRateTargetControl;
    CNumericKeypad _levelControl;
    CAnimatedReadout _valueBox;
    CQuestionPopup _questionPopup;
    CCourseVideoWnd _courseVideo;
    CMessageTicker _ticker;
    CTrackProgressView _trackView;
    CSidePanel _sidePanel;
    CLevelSlider _slider;
    CFitnessTestGraph _fitnessGraph;
    CZoomPopup _zoomPopup;
    CMessageBanner _banner;
    CNoticeBox _noticeBox;
    CHeartRateGraph _heartRateGraph;
    CBarChart _barChart;
    CVideoPanel _mediaPanel;
    CRemoteKeypad _buttonPanel;
    CTextElement _countdownText;

    std::array<CReadoutTile*, kLargeTileCount> _largeTiles{};
    std::array<CReadoutTile*, kAlternativeTileCount> _alternativeTiles{};
    std::array<CReadoutTile*, kSimpleViewTileCount> _simpleViewTiles{};
    std::array<CReadoutTile*, kOverlayTileCount> _overlayTiles{};

    bool _paused = false;
    int _lastState = 0;
    bool _coolDown = false;
    bool _tilesEnabled = true;
    int _currentView = kProgramView;
    int _ipodConnection = 0;
    int _usbConnection = 0;
    bool _overlay = false;
    bool _videoSource = true;
    int _requestedProgram = 0;
    double _requestedValue = 0.0;
    std::array<int, kLargeTileCount> _largeChoice{};
    std::array<int, kSimpleTileCount> _simpleChoice{};
    bool _speedWasAdjustable = false;
    bool _inclineWasAdjustable = false;
    bool _programChanged = false;
    // The speed keys' burst: its start value and the last press's tick.
    bool _burstStarted = false;
    DWORD _lastSpeedKeyTick = 0;
    double _burstBaseline = 0.0;
    bool _heartRateBlink = false;
    bool _simpleHeartRateBlink = false;
    // The media source buttons moved right once, the first time the chooser
    // showed in this process.
    static bool s_mediaButtonsMoved;
};
