// CWorkoutScreen: the views (one table each, read by ApplyView), the
// running program's adjustment, the program lists' answers, the video
// modes and the media sources.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutMessages.h"
#include "WorkoutStyles.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "playback/MediaListEntry.h"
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

// Captions below the program tabs stand at least this far apart.
constexpr int kProgramCaptionGap = 8;
constexpr int kLevelLabel = 23, kLevelTitle = 127, kChangeLevelTitle = 345;
constexpr int kCaloriesLabel = 31, kMilesLabel = 26, kKilometresLabel = 27;
constexpr int kCalorieTitle = 299, kDistanceTitle = 300, kNewCalorieTitle = 346, kNewDistanceTitle = 347;
constexpr int kNoSwitchText = 291, kManualText = 267, kCustomText = 268;
constexpr int kWattsTitle = 269, kHeartRateTitle = 99, kManualTitle = 87;
constexpr int kCustomTitle = 8;
constexpr int kMediaButtonShift = 100;
constexpr int kMediaBackground = 579;
constexpr int kUsbMarker = 100;

CUsbMediaScreen* UsbWindow() { return g_pageShared._usbMediaWindow; }
CMediaSourceWnd* ListWindow() { return g_pageShared._mediaSourceWindow; }

}  // namespace

const ViewTable& GetViewTable(ViewTableId id) { return kViewTables[id]; }

void CWorkoutScreen::ApplyView(ViewTableId id) {
    const ViewTable& table = kViewTables[id];
    if (table.view >= 0) _currentView = table.view;
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->SetParent(this);
    if (table.selectedTab >= 0) SelectTab(table.selectedTab);
    for (int g = 0; g < kViewGroupCount; ++g) ApplyGroup((ViewGroup)g, table.acts[g]);
}

void CWorkoutScreen::SelectTab(int index) {
    for (int i = 0; i < 4; ++i) _viewTabs[(size_t)i].SetSelected(i + 4 == index);
}

void CWorkoutScreen::ApplyGroup(ViewGroup group, ViewAct act) {
    if (act == ViewAct::Keep) return;
    const bool show = act == ViewAct::Show || act == ViewAct::Open;
    switch (group) {
    case kGroupSliderButton: ShowWindows(show, {&_sliderButton}); break;
    case kGroupSlider: ShowWindows(show, {&_slider}); break;
    case kGroupLock: ShowWindows(show, {&_lockButton}); break;
    case kGroupTabs:
        for (CToggleButton& tab : _viewTabs) ShowWindows(show, {&tab});
        break;
    case kGroupLargeTiles:
        for (CReadoutTile* tile : _largeTiles) ShowWindows(show, {tile});
        break;
    case kGroupButtonPanel: ShowWindows(show, {&_buttonPanel}); break;
    case kGroupMediaPanel: ShowWindows(show, {&_mediaPanel}); break;
    case kGroupAlternatives:
        for (CReadoutTile* tile : _alternativeTiles) ShowWindows(show, {tile});
        break;
    case kGroupIncline: ShowWindows(show, {&_inclineControl}); break;
    case kGroupSpeedAxis:
        if (act == ViewAct::ByMachine) {
            ShowWindows(IsClimber(), {&_secondAxisControl});
            ShowWindows(!IsClimber(), {&_speedControl});
        } else {
            ShowWindows(show, {&_speedControl, &_secondAxisControl});
        }
        break;
    case kGroupProgramButtons:
        // The heart-rate programs keep theirs as the workout's start left them.
        if (show && HasHeartRateTarget(_settings._programNumber)) break;
        for (CToggleButton& b : _programTabs) ShowWindows(show, {&b});
        for (CImageButton& b : _helpButtons) ShowWindows(show, {&b});
        break;
    case kGroupValueBox: ShowWindows(show, {&_valueBox}); break;
    case kGroupSimpleTiles:
        for (int i = 0; i < kSimpleViewTileCount; ++i)
            ShowWindows(act == ViewAct::FirstThree && i < kSimpleTileCount, {_simpleViewTiles[(size_t)i]});
        break;
    case kGroupCourseVideo: ShowWindows(show, {&_courseVideo}); break;
    case kGroupTrack: ShowWindows(show, {&_trackView}); break;
    case kGroupFitnessGraph: ShowWindows(show, {&_fitnessGraph}); break;
    case kGroupQuestion:
        if (act != ViewAct::HideUnlessPaused || !_paused) ShowWindows(show, {&_questionPopup});
        break;
    case kGroupTargetControls: ShowWindows(show, {&_heartRateTargetControl, &_levelControl}); break;
    case kGroupCharts: ShowWindows(show, {&_heartRateGraph, &_barChart}); break;
    case kGroupUsbPanel:
        if (act == ViewAct::Open) OpenUsbPanel();
        else if (UsbWindow()) UsbWindow()->Hide();
        break;
    case kGroupMediaList:
        if (act == ViewAct::Open) ShowMediaList(g_layoutMetrics->workout.mediaWindowRect, kMediaBackground);
        else if (ListWindow()) ListWindow()->Hide();
        break;
    case kGroupVideoButtons:
        for (CImageButton& b : _videoButtons) ShowWindows(show, {&b});
        break;
    case kGroupMediaButtons:
        if (act == ViewAct::Chooser) ShowChooserButtons();
        else
            for (CImageButton& b : _mediaButtons) ShowWindows(show, {&b});
        break;
    default: break;
    }
}

bool CWorkoutScreen::GroupShown(ViewGroup group) {
    auto visible = [](CWnd* w) { return w && w->m_hWnd && w->IsWindowVisible(); };
    switch (group) {
    case kGroupSliderButton: return visible(&_sliderButton);
    case kGroupSlider: return visible(&_slider);
    case kGroupLock: return visible(&_lockButton);
    case kGroupTabs: return visible(&_viewTabs[0]);
    case kGroupLargeTiles: return visible(_largeTiles[kLargeHeartRate]);
    case kGroupButtonPanel: return visible(&_buttonPanel);
    case kGroupMediaPanel: return visible(&_mediaPanel);
    case kGroupAlternatives: return visible(_alternativeTiles[kPaceTile]);
    case kGroupIncline: return visible(&_inclineControl);
    case kGroupSpeedAxis: return visible(IsClimber() ? &_secondAxisControl : &_speedControl);
    case kGroupProgramButtons: return visible(&_programTabs[0]);
    case kGroupValueBox: return visible(&_valueBox);
    case kGroupSimpleTiles: return visible(_simpleViewTiles[kSimpleDistance]);
    case kGroupCourseVideo: return visible(&_courseVideo);
    case kGroupTrack: return visible(&_trackView);
    case kGroupFitnessGraph: return visible(&_fitnessGraph);
    case kGroupQuestion: return visible(&_questionPopup);
    case kGroupTargetControls: return visible(&_heartRateTargetControl);
    case kGroupCharts: return visible(&_heartRateGraph);
    case kGroupUsbPanel: return visible(static_cast<CWnd*>(UsbWindow()));
    case kGroupMediaList: return visible(static_cast<CWnd*>(ListWindow()));
    case kGroupVideoButtons: return visible(&_videoButtons[0]);
    case kGroupMediaButtons: return visible(&_mediaButtons[0]);
    default: return false;
    }
}

// ---- the views -------------------------------------------------------------

void CWorkoutScreen::ShowWorkoutView() {
    _banner.Clear();
    ApplyView(kTableWorkout);
    FitProgramTabCaptions();
    const int p = _settings._programNumber;
    for (CToggleButton& tab : _programTabs) tab.SetSelected(false);
    if (ProgramTabOf(p) != ProgramTab::None) _programTabs[(size_t)ProgramTabOf(p)].SetSelected(true);
    OpenProgramAdjustment();
    Invalidate(FALSE);
}

// The six captions share one size, chosen or not (a chosen tab's frame
// marks it): the row's style when each fits its column (the tabs' pitch
// less a gap), else the smaller one. Either a caption in its own size ran
// into the next or stood smaller than the others.
void CWorkoutScreen::FitProgramTabCaptions() {
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    const int room = m.workoutButtonRows[1].x - m.workoutButtonRows[0].x - kProgramCaptionGap;
    CTextStyle* style = Style(workoutstyles::kProgramTabCaption);
    for (CToggleButton& tab : _programTabs) {
        CTextElement* caption = tab.GetCaption();
        if (!caption) continue;
        caption->SetTextStyle(Style(workoutstyles::kProgramTabCaption));
        if (caption->GetTextWidth() > room) style = Style(workoutstyles::kProgramTabCaptionSmall);
    }
    for (CToggleButton& tab : _programTabs) tab.SetCaptionStyles(style, style);
}

void CWorkoutScreen::ShowSimpleView() {
    _banner.Clear();
    ApplyView(kTableSimple);
    const bool compact = _systemSettings.GetLanguage() == 2;
    _simpleViewTiles[kSimpleThird]->SetCaptionStyle(
        Style(compact ? workoutstyles::kSimpleCompactCaption : workoutstyles::kSimpleCaption));
    Invalidate(FALSE);
}

void CWorkoutScreen::ShowMediaView() {
    _currentView = kMediaView;
    _banner.Clear();
    _heartRateGraph.Hide();
    _barChart.Hide();
    LockCourseMediaButtons();
    if (_mediaSource == kListSource) ShowMediaListView();
    else if (_mediaSource == kUsbSource) ShowUsbMediaView();
    else if (_mediaSource == kPanelSource) ShowIpodMediaView();
    else ApplyView(kTableChooser);
    Invalidate(FALSE);
}

// The chooser's source buttons (USB and iPod with their help) move right
// once in the process's life, the first time the chooser shows.
void CWorkoutScreen::ShowChooserButtons() {
    if (!s_mediaButtonsMoved) {
        s_mediaButtonsMoved = true;
        for (int i : {4, 1, 3, 0}) {
            const RECT r = _mediaButtons[(size_t)i].GetRect();
            _mediaButtons[(size_t)i].MoveTo(r.left + kMediaButtonShift, r.top);
        }
    }
    for (int i : {4, 1, 3, 0}) _mediaButtons[(size_t)i].Show();
    _mediaButtons[5].Hide();
    _mediaButtons[2].Hide();
}

void CWorkoutScreen::ShowMediaListView() {
    _currentView = kMediaView;
    _mediaSource = kListSource;
    PostToParent(WM_MEDIA_SOURCE, 0, 1);
    if (UsbWindow()) UsbWindow()->GetPane().SetVideoFlag(false);
    _banner.Clear();
    ApplyView(kTableList);
    Invalidate(FALSE);
}

void CWorkoutScreen::ShowIpodMediaView() {
    _mediaSource = kPanelSource;
    ApplyView(kTableIpod);
    Invalidate(FALSE);
}

void CWorkoutScreen::ShowUsbMediaView() {
    _mediaSource = kUsbSource;
    PostToParent(WM_MEDIA_SOURCE, 0, 0);
    ApplyView(kTableUsb);
    Invalidate(FALSE);
}

// The USB window in this page: told whether the course runs, its held-back
// video shown again, then opened at the USB-panel rectangle.
void CWorkoutScreen::OpenUsbPanel() {
    CUsbMediaScreen* usb = UsbWindow();
    if (!usb) return;
    usb->GetPane().SetCourseRunning(RunsCourse());
    if (usb->IsVideoPending()) {
        usb->GetPane().SetVideoFlag(true);
        usb->SetVideoPending(false);
    }
    ShowMediaPanel(g_layoutMetrics->workout.usbMediaWindowRect, kMediaBackground);
}

void CWorkoutScreen::ShowProgramView() {
    ApplyView(kTableProgram);
    if (IsClimber()) {
        _levelControl.Show();
        _levelControl.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ShowCentrePanel();
    Invalidate(FALSE);
}

// The program view's centre: the program's own panel, or the lap track.
void CWorkoutScreen::ShowCentrePanel() {
    const int p = _settings._programNumber;
    switch (ProgramPanel(p)) {
    case CentrePanel::Course:
        _courseVideo.Show();
        ShowWindows(false, {&_trackView, &_fitnessGraph});
        break;
    case CentrePanel::HeartRate:
        ShowWindows(false, {&_courseVideo, &_trackView});
        ShowWindows(true, {&_heartRateTargetControl, &_heartRateGraph});
        break;
    case CentrePanel::Watts:
        ShowWindows(false, {&_courseVideo, &_trackView});
        ShowWindows(true, {&_heartRateTargetControl, &_barChart});
        break;
    case CentrePanel::FitnessTest:
        ShowWindows(false, {&_courseVideo, &_trackView});
        ShowWindows(true, {&_fitnessGraph, &_heartRateTargetControl, &_levelControl});
        break;
    case CentrePanel::Track:
        _trackView.SetMode(p);
        ShowWindows(false, {&_courseVideo, &_fitnessGraph});
        break;
    }
}

void CWorkoutScreen::HideAllPanels() {
    ApplyView(kTableHideAll);
    Invalidate(FALSE);
}

void CWorkoutScreen::RelayoutPanels() {
    _settings._programNumber = PROGRAM_MANUAL;
    ShowProgramView();
}

// ---- the running program's adjustment and the program lists ----------------

// The level box over the named level table, from the running program's
// level or from 1.
void CWorkoutScreen::OpenLevelBox(const char* name, bool current, int titleId) {
    const int maximum = _systemSettings.GetMaxProgramLevels(std::wstring(name, name + strlen(name)));
    _valueBox.Open(current ? _settings._programLevel : 1, 1, maximum, 0, 1.0, kLevelLabel, titleId);
}

// Opens what adjusts the program, or confirms a change to it, as its row
// says; `current`: the program runs, the box starts from its own values.
// False when the program has nothing to open.
bool CWorkoutScreen::OpenAdjustment(int program, bool current) {
    const bool miles = _systemSettings.UnitsInUse() == Units::Imperial;
    switch (ProgramAdjustmentOf(program)) {
    case ProgramAdjustment::None: return false;
    case ProgramAdjustment::Level: OpenLevelBox(ProgramLevelTable(program, IsTreadmill()), current, kLevelTitle); break;
    case ProgramAdjustment::CourseLevel:
        _valueBox.Open(_settings._programLevel, 1, 20, 0, 1.0, kLevelLabel, kLevelTitle);
        break;
    case ProgramAdjustment::CalorieGoal:
        if (current) _valueBox.Open(WholeNumber(_settings._goal), 100, 3000, 0, 10.0, kCaloriesLabel, kCalorieTitle);
        else _valueBox.Open(500, 100, 3000, 0, 10.0, kCaloriesLabel, kNewCalorieTitle);
        break;
    case ProgramAdjustment::DistanceGoal: {
        const int label = miles ? kMilesLabel : kKilometresLabel, maximum = miles ? 30 : 50;
        if (current) _valueBox.Open(_settings._goal, 1, maximum, 2, 0.25, label, kDistanceTitle);
        else _valueBox.Open(1.0, 1, maximum, 2, 0.25, label, kNewDistanceTitle);
        break;
    }
    case ProgramAdjustment::HeartRateQuestion:
        _questionPopup.Open(kHeartRateTitle, kNoSwitchText, QuestionMode::kYesNo);
        break;
    case ProgramAdjustment::WattsQuestion: _questionPopup.Open(kWattsTitle, kNoSwitchText, QuestionMode::kYesNo); break;
    case ProgramAdjustment::FitnessTestQuestion:
        _questionPopup.Open(ProgramCategoryPair((int)ProgramTab::FitnessTest, _systemSettings.GetMachineType()).titleId,
                            kNoSwitchText, QuestionMode::kYesNo);
        break;
    case ProgramAdjustment::ConfirmManual: _questionPopup.Open(kManualTitle, kManualText, QuestionMode::kYesNo); break;
    case ProgramAdjustment::ConfirmCustom: _questionPopup.Open(kCustomTitle, kCustomText, QuestionMode::kYesNo); break;
    }
    return true;
}

void CWorkoutScreen::OpenProgramAdjustment() {
    const int p = _settings._programNumber;
    const ProgramAdjustment adjustment = ProgramAdjustmentOf(p);
    if (adjustment == ProgramAdjustment::ConfirmManual || adjustment == ProgramAdjustment::ConfirmCustom) return;
    if (OpenAdjustment(p, true)) _requestedProgram = p;
}

namespace {

// The program of a list's button; -1 for none. The bike's races are the
// longer two.
int ChosenProgram(QuestionMode mode, int button, bool bike) {
    if (mode == QuestionMode::kProgramChoice && button >= 5 && button <= 7) return PROGRAM_CUSTOM1 + button - 5;
    if (mode == QuestionMode::kProgramChoice && button == 2) return PROGRAM_MANUAL;
    if (mode == QuestionMode::kProgramChoice && button == 3) return PROGRAM_INTERVALS;
    if (mode == QuestionMode::kProgramChoice && button == 4) return PROGRAM_FAT_BURN;
    if (mode == QuestionMode::kGoalChoice && button == 2) return bike ? PROGRAM_20K : PROGRAM_5K;
    if (mode == QuestionMode::kGoalChoice && button == 4) return bike ? PROGRAM_30K : PROGRAM_10K;
    if (mode == QuestionMode::kGoalChoice && button == 5) return PROGRAM_CALORIE_GOAL;
    if (mode == QuestionMode::kGoalChoice && button == 7) return PROGRAM_DISTANCE_GOAL;
    return -1;
}

}  // namespace

LRESULT CWorkoutScreen::OnProgramChoice(WPARAM index, LPARAM list) {
    const int button = (int)index;
    const QuestionMode mode = (QuestionMode)list;
    if (button == -1 && (int)list == -1) {
        // The popup's close zone: a cancel, no program tab stays lit.
        for (CToggleButton& tab : _programTabs) tab.SetSelected(false);
        return 0;
    }
    const int program = ChosenProgram(mode, button, _systemSettings.GetMachineType() == MACHINE_BIKE);
    if (program < 0) {
        _valueBox.Open(1, 1, 20, 0, 1.0, kLevelLabel, kChangeLevelTitle);
        return 0;
    }
    OpenAdjustment(program, program == _settings._programNumber);
    _requestedProgram = program;
    return 0;
}

// ---- video modes -------------------------------------------------------------

LRESULT CWorkoutScreen::OnVideoMode(WPARAM mode, LPARAM rect) {
    const bool course = rect != kUsbVideoRequest;
    _videoSource = course;
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    if (course && mode == 2) {
        _banner.SetWindowRect(&m.childRectD, TRUE);
        _banner.SetOverlayMode(CSystemSettings::IsLargeScreen() ? 1 : 0);
        for (CReadoutTile* tile : _largeTiles) tile->Show();
        _sliderButton.Show();
    } else if (course && (mode == 1 || mode == 3)) {
        _banner.SetWindowRect(&m.childRectF, TRUE);
        _banner.SetOverlayMode(1);
        for (CReadoutTile* tile : _largeTiles) tile->Hide();
        for (CReadoutTile* tile : _alternativeTiles) tile->Hide();
        _sliderButton.Hide();
    }
    SetVideoModeTiles((int)mode);
    _overlay = mode == 3;
    if (course) {
        if (_ticker.GetMode() == CMessageTicker::kIdle) _ticker.Reset();
        else _ticker.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        _banner.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Only the course program's request goes on: the USB window's (38)
        // is no rectangle, and the course program would read it as one.
        PostToParent(WM_PROGRAM_SET_VIDEO_RECT, mode, rect);
    }
    Invalidate(FALSE);
    return 0;
}

void CWorkoutScreen::SetVideoModeTiles(int mode) {
    auto top = [](CWnd& w) { w.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); };
    if (mode == 1) {
        _videoButtons[0].Show();
        top(_videoButtons[0]);
        _videoButtons[1].Hide();
        for (CReadoutTile* tile : _overlayTiles) tile->Hide();
    } else if (mode == 2) {
        for (CImageButton& b : _videoButtons) b.Hide();
        for (CReadoutTile* tile : _overlayTiles) tile->Hide();
    } else if (mode == 3) {
        _videoButtons[1].Show();
        top(_videoButtons[1]);
        _videoButtons[0].Hide();
        for (int i = 0; i < kOverlayTileCount; ++i) {
            CReadoutTile* tile = _overlayTiles[(size_t)i];
            tile->SetValueStyle(Style(workoutstyles::kOverlayValue));
            tile->SetCaptionStyle(Style(workoutstyles::kOverlayCaption));
            const int large = i - OverlayOfLarge(0);
            if (large >= 0 && large < kLargeTileCount) {
                tile->SetCaptionId(_largeTiles[(size_t)large]->GetCaptionId());
                tile->SetValueText(_largeTiles[(size_t)large]->GetValueText());
            }
            tile->Show();
            top(*tile);
        }
        for (int large = 0; large < kLargeTileCount; ++large)
            if (OverlayCaptionCompact(large, false))
                _overlayTiles[(size_t)OverlayOfLarge(large)]->SetCaptionStyle(Style(workoutstyles::kCompact));
        if (_largeChoice[kLargeTime] == kClockChoice)
            _overlayTiles[kOverlayTime]->SetValueStyle(Style(workoutstyles::kClockValue));
    }
}

// The overlay captions that are too long for the 10-inch strip in some
// languages, by the readout their large tile shows; a tap (`pressed`) on the
// overlay's pace tile also shortens it in language 3.
bool CWorkoutScreen::OverlayCaptionCompact(int large, bool pressed) const {
    if (CSystemSettings::IsLargeScreen()) return false;
    const int language = _systemSettings.GetLanguage(), choice = _largeChoice[(size_t)large];
    switch (large) {
    case kLargeHeartRate: return (language == 2 || language == 3) && (!pressed || choice == 0);
    case kLargeTime: return (language == 1 && choice <= 1) || (language == 4 && choice == 0);
    case kLargePace: return choice == 1 && (language == 1 || language == 2 || (pressed && language == 3));
    default: return false;
    }
}

// ---- media sources -----------------------------------------------------------

LRESULT CWorkoutScreen::OnMediaConnection(WPARAM state, LPARAM marker) {
    const int s = (int)state;
    if (marker != kUsbMarker) {
        _ipodConnection = s;
        if ((s == 2 || s == 3) && _countdown == 0) ShowMediaListView();
        if (ListWindow()) static_cast<CWnd*>(ListWindow())->PostMessage(WM_MEDIA_CONNECTION, state, marker);
        return 0;
    }
    if (RunsCourse()) return 0;
    _usbConnection = s;
    if ((s == 2 || s == 3) && _countdown == 0) ShowUsbMediaView();
    if (UsbWindow()) static_cast<CWnd*>(UsbWindow())->PostMessage(WM_MEDIA_CONNECTION, state, marker);
    return 0;
}

LRESULT CWorkoutScreen::OnMediaListClosed(WPARAM, LPARAM) {
    _mediaSource = kNoSource;
    ShowMediaView();
    return 0;
}

LRESULT CWorkoutScreen::OnMediaCommand(WPARAM wParam, LPARAM lParam) {
    PostToParent((UINT)GetCurrentMessage()->message, wParam, lParam);
    return 0;
}

// The controllers' reports go to the window of the source in use; the USB
// window's navigation state settles its held-back video. A list entry goes on
// with its heap copy, or is freed here when there is no window to take it.
LRESULT CWorkoutScreen::OnMediaNotification(WPARAM wParam, LPARAM lParam) {
    const UINT message = GetCurrentMessage()->message;
    CWnd* window = nullptr;
    if (_mediaSource == kUsbSource) {
        CUsbMediaScreen* usb = UsbWindow();
        if (usb && message == WM_MEDIA_NAV_STATE) {
            if (lParam == 0 || lParam == 1) {
                usb->SetVideoPending(false);
                usb->GetPane().SetVideoFlag(lParam == 0);
            }
            return 0;
        }
        window = static_cast<CWnd*>(usb);
    } else {
        window = static_cast<CWnd*>(ListWindow());
    }
    const HWND target = window ? window->m_hWnd : nullptr;
    if (message == WM_MEDIA_LIST_ITEM) {
        if (target) ForwardListEntry(target, wParam, lParam);
        else TakeListEntry(wParam);
    } else if (target) {
        ::PostMessageW(target, message, wParam, lParam);
    }
    return 0;
}
