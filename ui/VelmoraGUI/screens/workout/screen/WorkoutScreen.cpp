// CWorkoutScreen: construction, message map, the start of a workout (the
// controls set up, the countdown's end), the refresh, hiding and
// destruction.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutMessages.h"
#include "WorkoutStyles.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/windows/MemoryOverlay.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "playback/MediaListEntry.h"
#include "records/Numbers.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "settings/KeyBeep.h"
#include "settings/SystemSettings.h"

using namespace workoutpage;

namespace {

// The images of the page's buttons (normal, pressed; 0 none).
struct ButtonImages {
    int normal, pressed;
};
// Indexed by button number, 0 to 3. The third pair is the pause button's and equals the first pair
// of kPauseImages, so the two must change together.
constexpr ButtonImages kFrameImages[4] = {{421, 555}, {548, 556}, {549, 558}, {550, 557}};
constexpr ButtonImages kTabImages = {608, 607};
constexpr int kViewTabCaptions[4] = {105, 107, 108, 506};
constexpr ButtonImages kVideoButtonImages[2] = {{246, 0}, {247, 0}};
constexpr ButtonImages kSliderButtonImages = {235, 641};
constexpr ButtonImages kLockImages = {270, 269};

constexpr int kReloadedImageId = 103;
constexpr int kSliderImageId = 192;
constexpr int kSliderGap = 10;

// Each array holds the normal and then the pressed image. The first is for a running workout, the
// second for a paused one.
constexpr int kPauseImages[2] = {549, 558}, kPausedImages[2] = {143, 144};

// Looked up on each call and dereferenced at once, so g_layoutMetrics must be set before the page
// is constructed.
const WorkoutScreenMetrics& Metrics() { return g_layoutMetrics->workout; }

}  // namespace

// Many messages share one handler, and a handler receives only the two parameters. OnKeypadMessage
// therefore reads the message's number from GetCurrentMessage to tell them apart. A new message
// for a shared handler needs an entry here as well as its case in the part that handles it.
BEGIN_MESSAGE_MAP(CWorkoutScreen, CPageWnd)
ON_WM_TIMER()
ON_MESSAGE(WM_BUTTON_PRESS, &CWorkoutScreen::OnButtonPress)
ON_MESSAGE(WM_WORKOUT_TILE_PRESSED, &CWorkoutScreen::OnTilePressed)
ON_MESSAGE(WM_PROGRAM_TABS_CLEAR, &CWorkoutScreen::OnProgramChangeMessage)
ON_MESSAGE(WM_QUESTION_CHOICE, &CWorkoutScreen::OnProgramChangeMessage)
ON_MESSAGE(WM_PROGRAM_SPEED_CHANGED, &CWorkoutScreen::OnKeypadMessage)
ON_MESSAGE(WM_PROGRAM_INCLINE_CHANGED, &CWorkoutScreen::OnKeypadMessage)
ON_MESSAGE(WM_PROGRAM_LEVEL_CHANGED, &CWorkoutScreen::OnKeypadMessage)
ON_MESSAGE(WM_PROGRAM_CONTROLS, &CWorkoutScreen::OnKeypadMessage)
ON_MESSAGE(WM_QV_MESSAGE, &CWorkoutScreen::OnNoticeMessage)
ON_MESSAGE(WM_PROGRAM_SET_VIDEO_RECT, &CWorkoutScreen::OnVideoMode)
ON_MESSAGE(WM_MEDIA_LIST_ITEM, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_DEVICE_NAME, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_LIST_BEGIN, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_TRACK_INFO, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_PLAY_STATUS, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_PLAY_FLAGS, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_POSITION, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_SELECTION_DONE, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_NAV_STATE, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_CONNECTION, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_SELECT_ITEM, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_UNDO_SELECT, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_QUERY_CONNECTION, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_GET_LIST, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_PLAY_PAUSE, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_PLAY, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_NEXT, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_PREVIOUS, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_FAST_FORWARD, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_REWIND, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_END_FAST_FORWARD, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_END_REWIND, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_SET_VIDEO_RECT, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_PROGRAM_SET_VOLUME, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_GET_NEXT_TRACKS, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_SEEK, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_MEDIA_PANEL_CLOSED, &CWorkoutScreen::OnMediaMessage)
ON_MESSAGE(WM_WORKOUT_VALUE_CANCEL, &CWorkoutScreen::OnProgramChangeMessage)
ON_MESSAGE(WM_PROGRAM_HOLD_GRIPS, &CWorkoutScreen::OnNoticeMessage)
ON_MESSAGE(WM_PROGRAM_HEART_RATE_NOTICE, &CWorkoutScreen::OnNoticeMessage)
ON_MESSAGE(WM_SAFETY_KEY_NOTICE, &CWorkoutScreen::OnNoticeMessage)
ON_MESSAGE(WM_BUTTON_CLICK, &CWorkoutScreen::OnButton)
ON_MESSAGE(WM_VALUE_INFO, &CWorkoutScreen::OnNoticeMessage)
ON_MESSAGE(WM_VALUE_PAINTED, &CWorkoutScreen::OnValuePainted)
ON_MESSAGE(WM_VALUE_CHANGED, &CWorkoutScreen::OnKeypadMessage)
ON_MESSAGE(WM_WORKOUT_FINISH, &CWorkoutScreen::OnFinishConfirmed)
ON_MESSAGE(WM_SIDE_PANEL_CLOSED, &CWorkoutScreen::OnSidePanelClosed)
ON_MESSAGE(WM_WORKOUT_VALUE_ACCEPT, &CWorkoutScreen::OnProgramChangeMessage)
ON_MESSAGE(WM_QUESTION_YES, &CWorkoutScreen::OnProgramChangeMessage)
ON_MESSAGE(WM_QUESTION_NO, &CWorkoutScreen::OnProgramChangeMessage)
ON_MESSAGE(WM_WORKOUT_BEGIN, &CWorkoutScreen::OnResumeRequest)
ON_MESSAGE(WM_CLOUD_NO_RESPONSE, &CWorkoutScreen::OnNoticeMessage)
ON_MESSAGE(WM_CONSOLE_SPEED_UP, &CWorkoutScreen::OnKeypadMessage)
ON_MESSAGE(WM_CONSOLE_SPEED_DOWN, &CWorkoutScreen::OnKeypadMessage)
ON_MESSAGE(WM_CONSOLE_INCLINE_UP, &CWorkoutScreen::OnKeypadMessage)
ON_MESSAGE(WM_CONSOLE_INCLINE_DOWN, &CWorkoutScreen::OnKeypadMessage)
ON_MESSAGE(WM_CONSOLE_LEVEL_UP, &CWorkoutScreen::OnKeypadMessage)
ON_MESSAGE(WM_CONSOLE_LEVEL_DOWN, &CWorkoutScreen::OnKeypadMessage)
END_MESSAGE_MAP()

CWorkoutScreen::CWorkoutScreen(CWnd* parent) : CPageWnd(parent) {
    // Its readouts change every second: a kept picture would never come back.
    PlatformGui_KeepWindowPicture(m_hWnd, FALSE);
    // The countdown's picture is the first background. FinishCountdown replaces it with the
    // workout's, and BeginWorkout puts it back for the next workout.
    SetBackgroundImage(GetImage(g_imageModule, kCountdownBackground));
    AddReloadable(GetImage(g_imageModule, kCountdownBackground));
    AddReloadable(GetImage(g_imageModule, kReloadedImageId));
    // The controls are created once, here. Later workouts reuse them, and BeginWorkout returns
    // them to their starting state.
    CreateFrameButtons();
    _keypads.CreateMain(this);
    _readouts.Create(this);
    CreatePanels();
}

// List entries still queued for the page are heap copies it owns.
CWorkoutScreen::~CWorkoutScreen() { DrainListEntries(m_hWnd); }

// The last argument of each Create is the button's number, which must match the ranges in Button:
// 0 to 3 for the frame buttons, 4 to 7 for the view tabs. The same numbers index the positions in
// the layout.
void CWorkoutScreen::CreateFrameButtons() {
    const WorkoutScreenMetrics& m = Metrics();
    for (int i = 0; i < 4; ++i) {
        _frameButtons[(size_t)i].Create(this, g_imageModule, kFrameImages[i].normal, kFrameImages[i].pressed,
                                        m.workoutButtons[(size_t)i].x, m.workoutButtons[(size_t)i].y, i);
        AddButton(&_frameButtons[(size_t)i]);
    }
    for (int i = 0; i < 4; ++i) {
        CToggleButton& tab = _viewTabs[(size_t)i];
        tab.Create(this, g_imageModule, kTabImages.normal, kTabImages.pressed, m.workoutButtons[(size_t)i + 4].x,
                   m.workoutButtons[(size_t)i + 4].y, i + 4);
        tab.CreateCaption((UINT)kViewTabCaptions[i], Style(workoutstyles::kTabCaption), kCaptionInside, 0, 0);
        tab.SetCaptionStyles(Style(workoutstyles::kTabCaption), Style(workoutstyles::kTabCaptionSelected));
        // Tab 0, the workout view's, starts as the selected one.
        tab.SetSelected(i == 0);
        AddButton(&tab);
    }
    _media.CreateButtons(this);
}

void CWorkoutScreen::CreatePanels() {
    const WorkoutScreenMetrics& m = Metrics();
    _programChange.CreateTabs(this);
    // Position and number differ for this button: it takes entry 8 of the layout's positions but
    // answers to number 25, because 8 to 13 belong to the program tabs.
    _lockButton.Create(this, g_imageModule, kLockImages.normal, kLockImages.pressed, m.workoutButtons[8].x,
                       m.workoutButtons[8].y, 25);
    AddButton(&_lockButton);
    auto create = [this](CBaseWnd& window, const RECT& r) { window.Create(this, r.left, r.top, r.right, r.bottom); };
    _programChange.CreateValueBox(this);
    create(_questionPopup, m.questionPopupRect);
    // Raises the popup above its sibling windows. The flags make the call ignore the zero position
    // and size and leave the activation alone.
    _questionPopup.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    _programPanel.CreateCourseVideo(this);
    _notices.CreateTicker(this);
    _programPanel.CreateTrack(this);
    create(_sidePanel, m.sidePanelRect);
    _sliderButton.Create(this, g_imageModule, kSliderButtonImages.normal, kSliderButtonImages.pressed, m.cornerButton.x,
                         m.cornerButton.y, 24);
    _sliderButton.Show();
    _sidePanel.Hide();
    // The slider takes its size from its image. If the image is not found the size is 0 by 0, and
    // creation goes on with an empty rectangle.
    CImage* sliderImage = GetImage(g_imageModule, kSliderImageId);
    const int sliderWidth = sliderImage ? sliderImage->GetWidth() : 0;
    const int sliderHeight = sliderImage ? sliderImage->GetHeight() : 0;
    // The slider stands above the corner button and shares its left edge. With the button at y 500
    // and an image 200 high, the bottom is 490 and the top 290.
    const int sliderBottom = m.cornerButton.y - kSliderGap;
    _slider.Create(this, m.cornerButton.x, sliderBottom - sliderHeight, m.cornerButton.x + sliderWidth, sliderBottom);
    _slider.Hide();
    for (int i = 0; i < 2; ++i) {
        // Numbers 22 and 23, the two that Button maps back to this array.
        _videoButtons[(size_t)i].Create(this, g_imageModule, kVideoButtonImages[i].normal,
                                        kVideoButtonImages[i].pressed, m.sideButtons[(size_t)i].x,
                                        m.sideButtons[(size_t)i].y, 22 + i);
        AddButton(&_videoButtons[(size_t)i]);
    }
    _keypads.CreateSmall(this);
    _programPanel.CreateFitnessGraph(this);

    const int width = CSystemSettings::GetScreenWidth(), height = CSystemSettings::GetScreenHeight();
    // The countdown is given the whole screen's size, not a rectangle from the layout.
    _countdown.Create(width, height);
    _notices.CreateOverlays(this);
    _programPanel.CreateCharts(this);
    _media.CreatePanels(this);
    // Children that repaint themselves after the page's background.
    for (CBaseWnd* w : std::initializer_list<CBaseWnd*>{
             &_keypads.Incline(), &_keypads.Speed(), &_programPanel.CourseVideo(), &_programPanel.TrackView(),
             &_programPanel.FitnessGraph(), &_programPanel.HeartRateGraph(), &_programPanel.BarChart()})
        AddUnderlay(w);
}

// Turns a button number back into its control by subtracting the start of its range: 17 is help
// button 3 (17 - 14), 28 is media button 2 (28 - 26). The ranges must stay in step with the
// numbers given at creation.
CImageButton& CWorkoutScreen::Button(int index) {
    if (index >= 0 && index < 4) return _frameButtons[(size_t)index];
    if (index >= 4 && index < 8) return _viewTabs[(size_t)index - 4];
    if (index >= 8 && index < 14) return _programChange.Tab(index - 8);
    if (index >= 14 && index < 20) return _programChange.HelpButton(index - 14);
    if (index == 22 || index == 23) return _videoButtons[(size_t)index - 22];
    if (index == 24) return _sliderButton;
    if (index == 25) return _lockButton;
    if (index >= 26 && index < 32) return _media.Buttons()[(size_t)index - 26];
    // A number outside the ranges, such as 20 or 21, yields the first frame button, so the caller
    // gets a valid reference but not a sign that the number was unknown.
    return _frameButtons[0];
}

// Uses the same numbers as Button but returns the toggle type. Numbers outside 4 to 13 yield the
// first view tab.
CToggleButton& CWorkoutScreen::Tab(int index) {
    if (index >= 8 && index < 14) return _programChange.Tab(index - 8);
    return _viewTabs[(size_t)(index >= 4 && index < 8 ? index - 4 : 0)];
}

// The notices, the timer and the shared popup are dealt with even when the page is not shown. Only
// the window itself is guarded by _shown, so a second call does no harm.
void CWorkoutScreen::Hide() {
    _notices.Clear();
    StopTimer();
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    if (_shown) {
        ShowWindow(SW_HIDE);
        _shown = false;
    }
}

// ---- the start -----------------------------------------------------------------

void CWorkoutScreen::BeginWorkout(IWorkoutSettingsOwner& owner) {
    // Comes first because the later steps read the running program through _settings, as
    // SetUpProgram and FinishCountdown do.
    _settings.Follow(owner);
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    _media.Begin();
    // A workout that ended while paused leaves the paused images on the button. They are replaced
    // here because _paused is cleared below, and FollowState restores the images only while that
    // flag is set.
    _frameButtons[2].SetImages(g_imageModule, kPauseImages[0], kPauseImages[1]);
    // Only a climber hands its level keypad to the program panel; the other machines pass null.
    _programPanel.Begin(IsClimber() ? &_keypads.Level() : nullptr);
    _keypads.Begin();
    _readouts.Reset();
    _sliderButton.Hide();
    _programChange.ResetTabCaptions();
    _lockButton.Hide();
    UnlockControls();
    // Undoes what FollowState did to this tab in the last workout's cool-down, where it got the
    // cool-down style and, as released below, a lock.
    _viewTabs[0].SetCaptionStyles(Style(workoutstyles::kTabCaption), Style(workoutstyles::kTabCaptionSelected));
    for (CImageButton& b : _videoButtons) b.Hide();
    _readouts.HideOverlay();
    _paused = false;
    _questionPopup.Hide();
    _coolDown = false;
    _viewTabs[0].SetLocked(false);
    // The frame buttons stay hidden through the countdown. FinishCountdown shows those that fit
    // the program and the machine.
    for (CImageButton& b : _frameButtons) b.Hide();
    _slider.Hide();
    _overlay = false;
    _notices.Begin();
    _keypads.SetUpProgram();
    // From here the countdown advances by timer: each TIMER_COUNTDOWN tick reaches OnTimer, and
    // the last one leads to FinishCountdown.
    _countdown.Start(this);
    SetBackgroundImage(GetImage(g_imageModule, kCountdownBackground));
    // Hides the views' controls for the countdown; the first view is chosen when it ends.
    ApplyView(kTableHideAll);
    _keypads.ClearKeys();
    Show();
    InvalidatePage();
}

void CWorkoutScreen::OnTimer(UINT_PTR id) {
    if (id == TIMER_COUNTDOWN) {
        // Repeated on every tick, so a shared message raised during the countdown lasts no longer
        // than the next tick.
        if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
        // Step moves the countdown on by one and reports Done on its last step, which is what
        // triggers the change to the workout page.
        if (_countdown.Step(this) == CWorkoutCountdown::Tick::Done) FinishCountdown();
    } else {
        _notices.OnTimer(id);
    }
}

// The last step: buttons and the first view, then the program's start. No
// pause after the post: nothing waits for it, and the GUI thread never sleeps.
void CWorkoutScreen::FinishCountdown() {
    _sliderButton.Show();
    // A manual program leaves the first frame button hidden, and only a treadmill gets the pause
    // button below.
    if (_settings->_programNumber != PROGRAM_MANUAL) _frameButtons[0].Show();
    _frameButtons[1].Show();
    _frameButtons[3].Show();
    if (IsTreadmill()) _frameButtons[2].Show();
    // A program that runs a course opens on the program view with its video. Any other opens on
    // the media source if one is connected, otherwise on the program view, and keeps the course
    // video hidden.
    if (RunsCourse(_settings->_programNumber)) {
        ShowProgramView();
        _programPanel.CourseVideo().SetMode(CCourseVideoWnd::kNormal);
        _programPanel.CourseVideo().Show();
    } else {
        if (_media.SourceConnected()) ShowMediaSource(_media.Source());
        else ShowProgramView();
        _programPanel.CourseVideo().Hide();
    }
    if (g_pageShared._memoryOverlay) {
        // The overlay is shared between pages, so it is made a child of this one before use and
        // stays hidden for now.
        g_pageShared._memoryOverlay->SetParent(this);
        g_pageShared._memoryOverlay->Hide();
    }
    SetBackgroundImage(GetImage(g_imageModule, kWorkoutBackground));
    InvalidatePage();
    // Posted last, so the parent starts the program only after this handler has set up the page.
    PostToParent(this, WM_WORKOUT_START_PROGRAM, 0, 0);
}

// ---- the refresh -------------------------------------------------------------

void CWorkoutScreen::UpdateWorkoutData(CWorkout* workout) {
    if (!workout) return;
    // One snapshot serves the whole refresh, so the readouts, keypads and graphs all show the same
    // moment of the workout.
    const WorkoutSnapshot s = TakeWorkoutSnapshot(*workout);
    // Kept for OnKeypadMessage, which runs between refreshes and has no snapshot of its own.
    _lastState = s.state;
    _readouts.Show(s);
    _keypads.Follow(s);
    _programPanel.Follow(s);
    // Must follow Show: the phase's caption and style are then the last word on the time tile.
    _readouts.ShowPhase(s);
    _keypads.ShowStage(s);
    FollowState(s);
    _notices.FollowSprints(s);
}

// The pause button, the climber's and bike's keypads and the workout tab by
// the workout's phase.
void CWorkoutScreen::FollowState(const WorkoutSnapshot& s) {
    // Changes the images only when a pause has just ended. Warm-up and cool-down refreshes without
    // a pause before them leave the button alone.
    auto restorePauseButton = [this] {
        if (_paused) _frameButtons[2].SetImages(g_imageModule, kPauseImages[0], kPauseImages[1]);
        _paused = false;
    };
    switch (s.state) {
    case PROGRAM_STATE_WARMUP: restorePauseButton(); break;
    case PROGRAM_STATE_COOLDOWN:
        restorePauseButton();
        // Both styles are the same, so the caption looks alike whether the tab is selected or not.
        _viewTabs[0].SetCaptionStyles(Style(workoutstyles::kCoolDownTabCaption),
                                      Style(workoutstyles::kCoolDownTabCaption));
        _coolDown = true;
        _viewTabs[0].SetLocked(true);
        // The workout view is closed during the cool-down. If it is the open one, the page moves
        // to the program view; any other view stays as it is.
        if (_viewTabs[0].IsSelected()) ShowProgramView();
        break;
    case PROGRAM_STATE_PAUSED:
        if (IsTreadmill()) _frameButtons[2].SetImages(g_imageModule, kPausedImages[0], kPausedImages[1]);
        // Set on every machine, though only a treadmill changes its button, because the keypads'
        // handling and the way out of the pause depend on it.
        _paused = true;
        _keypads.FollowPause(true);
        break;
    default:
        // True only on the first running refresh after a pause, so the images and the keypads are
        // switched back once, not on every refresh.
        if (_paused) {
            _frameButtons[2].SetImages(g_imageModule, kPauseImages[0], kPauseImages[1]);
            _keypads.FollowPause(false);
        }
        _paused = false;
        break;
    }
}

LRESULT CWorkoutScreen::OnTilePressed(WPARAM tile, LPARAM) {
    // The message carries the tile's pointer in its first parameter. The page repaints only if the
    // tile belonged to a picker and Press acted on it.
    if (_readouts.Press(reinterpret_cast<CReadoutTile*>(tile))) InvalidatePage();
    return 0;
}

// The steering keys, the program's reports and the keypads' values: the
// keypads', and a heart-rate target entered goes on to the graph.
LRESULT CWorkoutScreen::OnKeypadMessage(WPARAM wParam, LPARAM lParam) {
    // The keypads judge the message by the pause flag and state of the last refresh. The result is
    // the new heart-rate target, or a negative number when the message set none, which is why 0
    // still passes the test below.
    const int target = _keypads.OnMessage(GetCurrentMessage()->message, wParam, lParam, _paused, _lastState);
    if (target >= 0) _programPanel.SetHeartRateTarget(target);
    return 0;
}
