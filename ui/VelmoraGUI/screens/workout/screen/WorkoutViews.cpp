// CWorkoutScreen: the views (one table each, read by ApplyView), the video
// modes and the media part's messages.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutMessages.h"
#include "WorkoutStyles.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "records/Numbers.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "settings/SystemSettings.h"

#include <cstring>

using namespace workoutpage;

namespace {

using A = ViewAct;
constexpr A K = A::Keep, S = A::Show, H = A::Hide, M = A::ByMachine, P = A::HideUnlessPaused;

// Groups in ViewGroup order: slider button, slider, lock, tabs, large tiles,
// button panel, alternative tiles, incline, speed or second axis, program
// buttons, value box, simple view's tiles, course video, track, fitness graph,
// question, target controls, charts, USB panel, media list, media panel, video
// buttons, media buttons.
// clang-format off
static_assert(kViewGroupCount == 23, "one act per group in every table");
// A row holds one act per group by position, so a new group needs its entry at the same place in
// every row. A row left too short still compiles: the missing acts become zero, which is Keep, and
// the assert above only checks the enum's count.
constexpr ViewTable kViewTables[kViewTableCount] = {
    /* workout */ {kWorkoutView, 4, {S, H, S, S, S, H, H, S, M, S, H, H, H, H, H, K, H, H, H, H, H, H, H}},
    /* simple  */ {kSimpleView, 6, {S, H, S, S, H, H, H, H, H, H, H, A::FirstThree, H, H, H, P, H, H, H, H, H, H, H}},
    /* chooser */ {kMediaView, 7, {S, H, S, S, S, K, H, S, M, H, H, H, H, H, H, P, H, H, K, K, K, H, A::Chooser}},
    /* list    */ {kMediaView, 7, {K, K, S, S, S, H, H, S, M, H, H, H, H, H, H, P, H, K, H, A::Open, K, H, H}},
    /* program */ {kProgramView, 5, {S, H, S, S, S, H, H, S, M, H, H, H, K, K, K, P, H, H, H, H, H, K, H}},
    /* hide    */ {-1, 5, {K, K, K, H, H, K, H, H, H, H, H, H, H, H, H, P, H, H, K, H, K, K, K}},
    /* iPod    */ {kMediaView, 7, {K, K, S, S, S, H, H, S, M, H, H, H, H, H, H, P, H, K, K, H, S, H, H}},
    /* USB     */ {kMediaView, 7, {K, K, S, S, S, H, H, S, M, H, H, H, H, H, H, P, H, K, A::Open, H, K, H, H}},
};
// clang-format on

// The view tab `index` (4 to 7) selected, no other.
void SelectTab(std::array<CToggleButton, 4>& tabs, int index) {
    // Tabs are numbered as buttons 4 to 7 but stored at 0 to 3: index 6, the simple view's,
    // selects element 2 and clears the other three.
    for (int i = 0; i < 4; ++i) tabs[(size_t)i].SetSelected(i + 4 == index);
}

CUsbMediaScreen* UsbWindow() { return g_pageShared._usbMediaWindow; }
CMediaSourceWnd* ListWindow() { return g_pageShared._mediaSourceWindow; }

}  // namespace

// No range check: `id` must name a row, and kViewTableCount is not one.
const ViewTable& GetViewTable(ViewTableId id) { return kViewTables[id]; }

// Works through the groups in enum order, so a caller that wants a child to differ from its row
// must show or hide it after this call.
void CWorkoutScreen::ApplyView(ViewTableId id) {
    const ViewTable& table = kViewTables[id];
    // The hide row has -1 here, so blanking the page leaves CurrentView() at the view that was
    // last shown.
    if (table.view >= 0) _currentView = table.view;
    // The popup is shared between pages, so each view change takes it over for this page; it may
    // not exist yet.
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->SetParent(this);
    if (table.selectedTab >= 0) SelectTab(_viewTabs, table.selectedTab);
    for (int g = 0; g < kViewGroupCount; ++g) ApplyGroup((ViewGroup)g, table.acts[g]);
}

void CWorkoutScreen::ApplyGroup(ViewGroup group, ViewAct act) {
    // Keep leaves a group as the previous view left it. The slider, for instance, stays open when
    // the list, iPod or USB row is applied.
    if (act == ViewAct::Keep) return;
    // Only Show and Open count as showing. ByMachine, FirstThree, Chooser and HideUnlessPaused
    // read as hide here, so they have their special meaning only in the cases below that test
    // `act` themselves.
    const bool show = act == ViewAct::Show || act == ViewAct::Open;
    switch (group) {
    case kGroupSliderButton: ShowWindows(show, {&_sliderButton}); break;
    case kGroupSlider: ShowWindows(show, {&_slider}); break;
    case kGroupLock: ShowWindows(show, {&_lockButton}); break;
    case kGroupTabs:
        for (CToggleButton& tab : _viewTabs) ShowWindows(show, {&tab});
        break;
    case kGroupLargeTiles: _readouts.ShowLargeTiles(show); break;
    case kGroupButtonPanel: ShowWindows(show, {&_media.ButtonPanel()}); break;
    case kGroupMediaPanel: ShowWindows(show, {&_media.MediaPanel()}); break;
    case kGroupAlternatives: _readouts.ShowAlternatives(show); break;
    case kGroupIncline: ShowWindows(show, {&_keypads.Incline()}); break;
    case kGroupSpeedAxis:
        // Each of the two controls gets the opposite flag, so a climber has the second axis and
        // other machines have speed. A plain Show would put up both, while Hide takes both away
        // without asking the machine.
        if (act == ViewAct::ByMachine) {
            ShowWindows(IsClimber(), {&_keypads.SecondAxis()});
            ShowWindows(!IsClimber(), {&_keypads.Speed()});
        } else {
            ShowWindows(show, {&_keypads.Speed(), &_keypads.SecondAxis()});
        }
        break;
    case kGroupProgramButtons:
        // The heart-rate programs keep theirs as the workout's start left them.
        if (show && HasHeartRateTarget(_settings->_programNumber)) break;
        // Only showing is skipped above; a Hide still reaches the tabs of a heart-rate program.
        _programChange.ShowTabs(show);
        break;
    case kGroupValueBox: ShowWindows(show, {&_programChange.ValueBox()}); break;
    // FirstThree is the one act that shows these tiles; a plain Show in this column would hide
    // them.
    case kGroupSimpleTiles: _readouts.ShowSimpleTiles(act == ViewAct::FirstThree); break;
    case kGroupCourseVideo: ShowWindows(show, {&_programPanel.CourseVideo()}); break;
    case kGroupTrack: ShowWindows(show, {&_programPanel.TrackView()}); break;
    case kGroupFitnessGraph: ShowWindows(show, {&_programPanel.FitnessGraph()}); break;
    case kGroupQuestion:
        // While paused, HideUnlessPaused leaves the popup alone, so changing views does not take
        // away a question that is up. When not paused, `show` is false for that act and the popup
        // is hidden.
        if (act != ViewAct::HideUnlessPaused || !_paused) ShowWindows(show, {&_questionPopup});
        break;
    case kGroupTargetControls: ShowWindows(show, {&_keypads.Target(), &_keypads.Level()}); break;
    case kGroupCharts: ShowWindows(show, {&_programPanel.HeartRateGraph(), &_programPanel.BarChart()}); break;
    // The USB panel and the list need Open; a plain Show would pass false and close them.
    case kGroupUsbPanel: _media.ShowUsbPanel(act == ViewAct::Open); break;
    case kGroupMediaList: _media.ShowList(act == ViewAct::Open); break;
    case kGroupVideoButtons:
        for (CImageButton& b : _videoButtons) ShowWindows(show, {&b});
        break;
    case kGroupMediaButtons:
        // Chooser must be tested before the general call, because `show` is false for it and
        // ShowButtons would be told to hide.
        if (act == ViewAct::Chooser) _media.ShowChooser();
        else _media.ShowButtons(show);
        break;
    default: break;
    }
}

// One member stands for its whole group, so a group that is only partly shown reads by that
// member. On a climber with a course program, ShowProgramView shows the level control without the
// target, and kGroupTargetControls reads as false.
bool CWorkoutScreen::GroupShown(ViewGroup group) {
    // The shared media windows can be null and a child may have no window yet; both count as
    // hidden. IsWindowVisible also asks the ancestors, so a hidden page makes its groups read as
    // hidden.
    auto visible = [](CWnd* w) { return w && w->m_hWnd && w->IsWindowVisible(); };
    switch (group) {
    case kGroupSliderButton: return visible(&_sliderButton);
    case kGroupSlider: return visible(&_slider);
    case kGroupLock: return visible(&_lockButton);
    case kGroupTabs: return visible(&_viewTabs[0]);
    case kGroupLargeTiles: return visible(_readouts.LargeTile(kLargeHeartRate));
    case kGroupButtonPanel: return visible(&_media.ButtonPanel());
    case kGroupMediaPanel: return visible(&_media.MediaPanel());
    case kGroupAlternatives: return visible(_readouts.AlternativeTile(kPaceTile));
    case kGroupIncline: return visible(&_keypads.Incline());
    case kGroupSpeedAxis: return visible(IsClimber() ? &_keypads.SecondAxis() : &_keypads.Speed());
    case kGroupProgramButtons: return visible(&_programChange.Tab(0));
    case kGroupValueBox: return visible(&_programChange.ValueBox());
    case kGroupSimpleTiles: return visible(_readouts.SimpleViewTile(kSimpleDistance));
    case kGroupCourseVideo: return visible(&_programPanel.CourseVideo());
    case kGroupTrack: return visible(&_programPanel.TrackView());
    case kGroupFitnessGraph: return visible(&_programPanel.FitnessGraph());
    case kGroupQuestion: return visible(&_questionPopup);
    case kGroupTargetControls: return visible(&_keypads.Target());
    case kGroupCharts: return visible(&_programPanel.HeartRateGraph());
    case kGroupUsbPanel: return visible(static_cast<CWnd*>(UsbWindow()));
    case kGroupMediaList: return visible(static_cast<CWnd*>(ListWindow()));
    case kGroupVideoButtons: return visible(&_videoButtons[0]);
    case kGroupMediaButtons: return visible(&_media.Buttons()[0]);
    default: return false;
    }
}

// ---- the views -------------------------------------------------------------

void CWorkoutScreen::ShowWorkoutView() {
    _notices.ClearBanner();
    ApplyView(kTableWorkout);
    _programChange.FitTabCaptions();
    _programChange.LightRunningTab();
    // Stays after ApplyView: the workout row hides the value box, and would hide it again if this
    // call had opened it earlier.
    _programChange.OpenForRunningProgram();
    InvalidatePage();
}

void CWorkoutScreen::ShowSimpleView() {
    _notices.ClearBanner();
    ApplyView(kTableSimple);
    _readouts.DressSimpleView();
    InvalidatePage();
}

void CWorkoutScreen::ShowMediaView() {
    // Set ahead of the table, so that the calls before ApplyView already find the media view as
    // the current one.
    _currentView = kMediaView;
    _notices.ClearBanner();
    // The list, iPod and USB rows keep the charts, so charts left by the program view would stay
    // up over the media without these two calls.
    _programPanel.HeartRateGraph().Hide();
    _programPanel.BarChart().Hide();
    _media.DimForCourse();
    // The chooser appears only while no source is selected; otherwise the view returns to the
    // source in use. The ShowChooser outcome of a media message also comes through here and
    // follows the same test.
    if (_media.Source() == kNoSource) ApplyView(kTableChooser);
    else ShowMediaSource(_media.Source());
    InvalidatePage();
}

void CWorkoutScreen::ShowMediaSource(int source) {
    _media.Choose(source);
    if (source == kListSource) _notices.ClearBanner();
    // Anything that is neither the list nor USB gets the iPod row, kNoSource included, so a caller
    // that may have no source goes through ShowMediaView.
    ApplyView(source == kListSource ? kTableList : source == kUsbSource ? kTableUsb : kTableIpod);
    InvalidatePage();
}

void CWorkoutScreen::ShowProgramView() {
    // Comes first because the program row hides the target and level controls, which the lines
    // below bring back where they are needed. It keeps the course video, track and fitness graph
    // as they are.
    ApplyView(kTableProgram);
    if (IsClimber()) {
        _keypads.Level().Show();
        // The zeros are ignored because of the flags: only the stacking order changes, and the
        // focus stays where it is.
        _keypads.Level().SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The program panel, and the controls beside it: the target (or the
    // fitness test's stage) and the fitness test's heart rate.
    _programPanel.Show();
    const CentrePanel centre = ProgramPanel(_settings->_programNumber);
    // Course and track panels go without the target control. A fitness test gets both the target
    // and, on the next line, the level.
    if (centre != CentrePanel::Course && centre != CentrePanel::Track) _keypads.Target().Show();
    if (centre == CentrePanel::FitnessTest) _keypads.Level().Show();
    InvalidatePage();
}

// The whole view is laid out again from the current program number, so the owner must have changed
// the program before this call.
void CWorkoutScreen::RelayoutPanels() { ShowProgramView(); }

// ---- video modes -------------------------------------------------------------

LRESULT CWorkoutScreen::OnVideoMode(WPARAM mode, LPARAM rect) {
    // One message serves two senders: USB video puts a fixed marker in `rect`, the course its
    // rectangle. USB requests change only the video buttons, the overlay and the flags.
    const bool course = rect != kUsbVideoRequest;
    _videoSource = course;
    if (course) _notices.FitBannerToVideo((int)mode);
    // Mode 2 brings back the large tiles and the slider button that modes 1 and 3 take away. The
    // alternative tiles are not brought back here.
    if (course && mode == 2) {
        _readouts.ShowLargeTiles(true);
        _sliderButton.Show();
    } else if (course && (mode == 1 || mode == 3)) {
        _readouts.ShowLargeTiles(false);
        _readouts.ShowAlternatives(false);
        _sliderButton.Hide();
    }
    SetVideoModeTiles((int)mode);
    _overlay = mode == 3;
    if (course) {
        // Follows SetVideoModeTiles, which puts a video button on top of the stacking order and
        // would otherwise cover what is raised here.
        _notices.RaiseOverVideo();
        // Only the course program's request goes on: the USB window's (38)
        // is no rectangle, and the course program would read it as one.
        PostToParent(this, WM_PROGRAM_SET_VIDEO_RECT, mode, rect);
    }
    InvalidatePage();
    return 0;
}

// The video buttons of the mode, and the readout strip over the full screen.
void CWorkoutScreen::SetVideoModeTiles(int mode) {
    auto top = [](CWnd& w) { w.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); };
    // Mode 1 has the first button, mode 3 the second, mode 2 neither. The shown button is also
    // raised, since showing alone does not change its place in the stacking order.
    if (mode == 1) {
        _videoButtons[0].Show();
        top(_videoButtons[0]);
        _videoButtons[1].Hide();
    } else if (mode == 2) {
        for (CImageButton& b : _videoButtons) b.Hide();
    } else if (mode == 3) {
        _videoButtons[1].Show();
        top(_videoButtons[1]);
        _videoButtons[0].Hide();
    }
    // Any other mode matches no branch above either, so the buttons and the strip stay as they
    // were.
    if (mode >= 1 && mode <= 3) _readouts.ShowOverlay(mode);
}

// ---- media ------------------------------------------------------------------

// The media part keeps what a message says and hands it on; the page shows
// the view it asks for in between.
LRESULT CWorkoutScreen::OnMediaMessage(WPARAM wParam, LPARAM lParam) {
    // A message handler receives only the two parameters, so the number comes from MFC's record of
    // the message being dispatched. Called directly, this method would read the number of some
    // other message.
    const UINT message = GetCurrentMessage()->message;
    // The last argument tells the media part whether the countdown has run out.
    switch (_media.OnMessage(message, wParam, lParam, _countdown.Left() == 0)) {
    case CWorkoutMedia::Outcome::Nothing: break;
    case CWorkoutMedia::Outcome::ShowList: ShowMediaSource(kListSource); break;
    case CWorkoutMedia::Outcome::ShowUsb: ShowMediaSource(kUsbSource); break;
    case CWorkoutMedia::Outcome::ShowChooser: ShowMediaView(); break;
    }
    // Runs for each outcome, Nothing included, and after the view has changed, so whoever receives
    // the message finds the new view in place.
    _media.PassOn(message, wParam, lParam);
    return 0;
}
