// CWorkoutScreen: construction, message map, hiding and destruction.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutMessages.h"
#include "WorkoutStyles.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "playback/MediaListEntry.h"
#include "settings/SystemSettings.h"

using namespace workoutpage;

namespace {

// The images of the page's buttons (normal, pressed; 0 none).
struct ButtonImages {
    int normal, pressed;
};
constexpr ButtonImages kFrameImages[4] = {{421, 555}, {548, 556}, {549, 558}, {550, 557}};
constexpr ButtonImages kTabImages = {608, 607};
constexpr int kViewTabCaptions[4] = {105, 107, 108, 506};
constexpr ButtonImages kProgramTabImages[6] = {{529, 535}, {528, 534}, {527, 533}, {526, 532}, {525, 531}, {524, 530}};
constexpr int kHelpImage = 483;
constexpr ButtonImages kVideoButtonImages[2] = {{246, 0}, {247, 0}};
constexpr ButtonImages kSliderButtonImages = {235, 641};
constexpr ButtonImages kLockImages = {270, 269};
constexpr ButtonImages kMediaButtonImages[6] = {{698, 699}, {700, 701}, {702, 703}, {483, 483}, {483, 483}, {483, 483}};

// The keypads' panels and key frames (background, frame, up held, down held).
struct KeypadImages {
    int background, frame, upHeld, downHeld;
};
constexpr KeypadImages kInclineImages = {605, 218, 220, 219};
constexpr KeypadImages kSpeedImages = {606, 221, 217, 222};
constexpr int kTenInchSpeedKeyImage = 717;
constexpr KeypadImages kSmallKeypadImages = {233, 0, 0, 0};
// Layout indices of the controls at construction.
constexpr int kInclineLayout = 0, kSpeedLayout = 2, kReadOnlySpeedLayout = 6, kSmallLayout = 5;
// The tags the page gives its texts; nothing reads them.
constexpr int kControlTags[4] = {82, 83, 84, 85};

// The layout's readout slots a tile of the page stands in, by what the tile
// shows. A slot's place depends on the arrangement the tile is made in: the
// workout view's (large and alternative tiles), the overlay strip's or the
// simple view's. Slot 17 is no tile's.
enum ReadoutSlot : int {
    kSlotPace,
    kSlotAveragePace,
    kSlotMph,
    kSlotSpeed,
    kSlotIncline,
    kSlotCalories,
    kSlotCaloriesPerHour,
    kSlotWatts,
    kSlotMets,
    kSlotElapsed,
    kSlotRemaining,
    kSlotTotal,
    kSlotClock,
    kSlotMiles,
    kSlotKilometres,
    kSlotHeartRate,
    kSlotTargetHeartRate,
    kSlotMaxHeartRate = 18,
    kSlotLargeHeartRate,
    kSlotLargeDistance,
    kSlotLargeTime,
    kSlotLargeCalories,
    kSlotLargePace,
    kSlotStripIncline,
    kSlotStripHeartRate,
    kSlotStripDistance,
    kSlotStripTime,
    kSlotStripCalories,
    kSlotStripPace,
    kSlotStripSpeed,
    kSlotKph,
    // The simple view's three stand in the first three large slots of their
    // own arrangement.
    kSlotSimpleDistance = kSlotLargeHeartRate,
    kSlotSimpleTime = kSlotLargeDistance,
    kSlotSimpleThird = kSlotLargeTime,
};
static_assert(kSlotKph < kReadoutSlotCount, "every slot in the layout's table");

// Tiles: slot, kind and caption string id of each.
struct TilePlace {
    int slot, kind, caption;
};
constexpr int kWorkoutArrangement = 0, kOverlayArrangement = 1, kSimpleArrangement = 2;
// clang-format off
constexpr TilePlace kLargePlaces[kLargeTileCount] = {
    {kSlotLargeHeartRate, 2, 6}, {kSlotLargeDistance, 2, 26}, {kSlotLargeTime, 3, 76}, {kSlotLargeCalories, 2, 31},
    {kSlotLargePace, 2, 96},
};
constexpr TilePlace kAlternativePlaces[kAlternativeTileCount] = {
    {kSlotPace, 0, 96},        {kSlotAveragePace, 0, 54},  {kSlotMph, 0, 24},
    {kSlotKph, 0, 25},         {kSlotCalories, 0, 31},     {kSlotCaloriesPerHour, 0, 119},
    {kSlotWatts, 0, 13},       {kSlotMets, 0, 125},        {kSlotElapsed, 1, 120},
    {kSlotRemaining, 1, 121},  {kSlotTotal, 1, 98},        {kSlotClock, 1, 122},
    {kSlotMiles, 0, 26},       {kSlotKilometres, 0, 27},   {kSlotHeartRate, 0, 6},
    {kSlotTargetHeartRate, 0, 99}, {kSlotMaxHeartRate, 0, 124},
};
constexpr TilePlace kSimpleViewPlaces[kSimpleViewTileCount] = {
    {kSlotSimpleDistance, 4, 26}, {kSlotSimpleTime, 5, 120},     {kSlotSimpleThird, 4, 31},
    {kSlotMiles, 4, 26},          {kSlotKilometres, 0, 27},      {kSlotElapsed, 5, 120},
    {kSlotClock, 1, 122},         {kSlotTotal, 1, 98},           {kSlotCalories, 4, 31},
    {kSlotHeartRate, 0, 6},       {kSlotCaloriesPerHour, 0, 119}, {kSlotPace, 0, 96},
    {kSlotMets, 0, 125},          {kSlotWatts, 0, 13},           {kSlotIncline, 0, 84},
    {kSlotSpeed, 0, 33},          {kSlotAveragePace, 0, 54},
};
constexpr TilePlace kOverlayPlaces[kOverlayTileCount] = {
    {kSlotStripIncline, 6, 84}, {kSlotStripHeartRate, 7, 64}, {kSlotStripDistance, 7, 26},
    {kSlotStripTime, 7, 121},   {kSlotStripCalories, 7, 31},  {kSlotStripPace, 7, 96},
    {kSlotStripSpeed, 6, 33},
};
// clang-format on
// The simple view's tiles with minute keys.
constexpr int kSimpleStepTiles[2] = {kSimpleTime, kSimpleElapsed};
// On the 10-inch screen the simple view's tiles from the heart rate on take
// the narrow kind.
constexpr int kSimpleTenInchKind = 8, kSimpleFirstSmall = kSimpleHeartRate;
constexpr int kFirstTileTag = 97, kSimpleViewFirstTag = 120, kOverlayFirstTag = 137;

constexpr int kBarChartRows = 14, kBarChartColumns = 32;
constexpr int kNoticeWidth = 520, kNoticeHeight = 200;
constexpr int kCountdownRise = 59;
constexpr int kReloadedImageId = 103;
constexpr int kSliderImageId = 192;
constexpr int kSliderGap = 10;

const WorkoutScreenMetrics& Metrics() { return g_layoutMetrics->workout; }

}  // namespace

bool CWorkoutScreen::s_mediaButtonsMoved = false;

BEGIN_MESSAGE_MAP(CWorkoutScreen, CPageWnd)
ON_WM_TIMER()
ON_MESSAGE(WM_BUTTON_PRESS, &CWorkoutScreen::OnButtonPress)
ON_MESSAGE(WM_WORKOUT_TILE_PRESSED, &CWorkoutScreen::OnTilePressed)
ON_MESSAGE(WM_PROGRAM_TABS_CLEAR, &CWorkoutScreen::OnClearProgramButtons)
ON_MESSAGE(WM_QUESTION_CHOICE, &CWorkoutScreen::OnProgramChoice)
ON_MESSAGE(WM_PROGRAM_SPEED_CHANGED, &CWorkoutScreen::OnSpeedChanged)
ON_MESSAGE(WM_PROGRAM_INCLINE_CHANGED, &CWorkoutScreen::OnInclineChanged)
ON_MESSAGE(WM_PROGRAM_LEVEL_CHANGED, &CWorkoutScreen::OnLevelChanged)
ON_MESSAGE(WM_PROGRAM_CONTROLS, &CWorkoutScreen::OnProgramControls)
ON_MESSAGE(WM_QV_MESSAGE, &CWorkoutScreen::OnCourseMessage)
ON_MESSAGE(WM_PROGRAM_SET_VIDEO_RECT, &CWorkoutScreen::OnVideoMode)
ON_MESSAGE(WM_MEDIA_LIST_ITEM, &CWorkoutScreen::OnMediaNotification)
ON_MESSAGE(WM_MEDIA_DEVICE_NAME, &CWorkoutScreen::OnMediaNotification)
ON_MESSAGE(WM_MEDIA_LIST_BEGIN, &CWorkoutScreen::OnMediaNotification)
ON_MESSAGE(WM_MEDIA_TRACK_INFO, &CWorkoutScreen::OnMediaNotification)
ON_MESSAGE(WM_MEDIA_PLAY_STATUS, &CWorkoutScreen::OnMediaNotification)
ON_MESSAGE(WM_MEDIA_PLAY_FLAGS, &CWorkoutScreen::OnMediaNotification)
ON_MESSAGE(WM_MEDIA_POSITION, &CWorkoutScreen::OnMediaNotification)
ON_MESSAGE(WM_MEDIA_SELECTION_DONE, &CWorkoutScreen::OnMediaNotification)
ON_MESSAGE(WM_MEDIA_NAV_STATE, &CWorkoutScreen::OnMediaNotification)
ON_MESSAGE(WM_MEDIA_CONNECTION, &CWorkoutScreen::OnMediaConnection)
ON_MESSAGE(WM_MEDIA_SELECT_ITEM, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_UNDO_SELECT, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_QUERY_CONNECTION, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_GET_LIST, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_PLAY_PAUSE, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_PLAY, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_NEXT, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_PREVIOUS, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_FAST_FORWARD, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_REWIND, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_END_FAST_FORWARD, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_END_REWIND, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_SET_VIDEO_RECT, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_PROGRAM_SET_VOLUME, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_GET_NEXT_TRACKS, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_SEEK, &CWorkoutScreen::OnMediaCommand)
ON_MESSAGE(WM_MEDIA_PANEL_CLOSED, &CWorkoutScreen::OnMediaListClosed)
ON_MESSAGE(WM_WORKOUT_VALUE_CANCEL, &CWorkoutScreen::OnValueCancel)
ON_MESSAGE(WM_PROGRAM_HOLD_GRIPS, &CWorkoutScreen::OnHoldGrips)
ON_MESSAGE(WM_PROGRAM_HEART_RATE_NOTICE, &CWorkoutScreen::OnHeartRateNotice)
ON_MESSAGE(WM_SAFETY_KEY_NOTICE, &CWorkoutScreen::OnSafetyKeyNotice)
ON_MESSAGE(WM_BUTTON_CLICK, &CWorkoutScreen::OnButton)
ON_MESSAGE(WM_VALUE_INFO, &CWorkoutScreen::OnKeypadLabel)
ON_MESSAGE(WM_VALUE_PAINTED, &CWorkoutScreen::OnValuePainted)
ON_MESSAGE(WM_VALUE_CHANGED, &CWorkoutScreen::OnKeypadValue)
ON_MESSAGE(WM_WORKOUT_FINISH, &CWorkoutScreen::OnFinishConfirmed)
ON_MESSAGE(WM_SIDE_PANEL_CLOSED, &CWorkoutScreen::OnSidePanelClosed)
ON_MESSAGE(WM_WORKOUT_VALUE_ACCEPT, &CWorkoutScreen::OnChangeValueEntered)
ON_MESSAGE(WM_QUESTION_YES, &CWorkoutScreen::OnChangeProgramConfirmed)
ON_MESSAGE(WM_QUESTION_NO, &CWorkoutScreen::OnChangeProgramCancelled)
ON_MESSAGE(WM_WORKOUT_BEGIN, &CWorkoutScreen::OnResumeRequest)
ON_MESSAGE(WM_CLOUD_NO_RESPONSE, &CWorkoutScreen::OnCloudNotResponding)
ON_MESSAGE(WM_CONSOLE_SPEED_UP, &CWorkoutScreen::OnSpeedUpKey)
ON_MESSAGE(WM_CONSOLE_SPEED_DOWN, &CWorkoutScreen::OnSpeedDownKey)
ON_MESSAGE(WM_CONSOLE_INCLINE_UP, &CWorkoutScreen::OnInclineUpKey)
ON_MESSAGE(WM_CONSOLE_INCLINE_DOWN, &CWorkoutScreen::OnInclineDownKey)
ON_MESSAGE(WM_CONSOLE_LEVEL_UP, &CWorkoutScreen::OnLevelUpKey)
ON_MESSAGE(WM_CONSOLE_LEVEL_DOWN, &CWorkoutScreen::OnLevelDownKey)
END_MESSAGE_MAP()

CWorkoutScreen::CWorkoutScreen(CWnd* parent)
    : CPageWnd(parent), _inclineControl(g_layoutMetrics, g_imageModule, kInclineImages.background, kInclineImages.frame,
                                        kInclineImages.upHeld, kInclineImages.downHeld, false),
      _speedControl(g_layoutMetrics, g_imageModule, kSpeedImages.background, kSpeedImages.frame,
                    CSystemSettings::IsLargeScreen() ? kSpeedImages.upHeld : kTenInchSpeedKeyImage,
                    kSpeedImages.downHeld, false),
      _secondAxisControl(g_layoutMetrics, g_imageModule, kSpeedImages.background, kSpeedImages.frame,
                         kSpeedImages.upHeld, kSpeedImages.downHeld, false),
      _heartRateTargetControl(g_layoutMetrics, g_imageModule, kSmallKeypadImages.background, 0, 0, 0, false),
      _levelControl(g_layoutMetrics, g_imageModule, kSmallKeypadImages.background, 0, 0, 0, false) {
    // Its readouts change every second: a kept picture would never come back.
    PlatformGui_KeepWindowPicture(m_hWnd, FALSE);
    SetBackgroundImage(GetImage(g_imageModule, kCountdownBackground));
    AddReloadable(GetImage(g_imageModule, kCountdownBackground));
    AddReloadable(GetImage(g_imageModule, kReloadedImageId));
    CreateFrameButtons();
    CreateControls();
    CreateTiles();
    CreateProgramButtons();
    CreatePanels();
}

// List entries still queued for the page are heap copies it owns.
CWorkoutScreen::~CWorkoutScreen() {
    DrainListEntries(m_hWnd);
    for (CReadoutTile*& tile : _largeTiles) delete std::exchange(tile, nullptr);
    for (CReadoutTile*& tile : _alternativeTiles) delete std::exchange(tile, nullptr);
    for (CReadoutTile*& tile : _simpleViewTiles) delete std::exchange(tile, nullptr);
    for (CReadoutTile*& tile : _overlayTiles) delete std::exchange(tile, nullptr);
}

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
        tab.SetSelected(i == 0);
        AddButton(&tab);
    }
    for (int i : {1, 0, 3, 4, 5, 2}) {
        const POINT at = m.workoutButtonsSecond[(size_t)i];
        _mediaButtons[(size_t)i].Create(this, g_imageModule, kMediaButtonImages[i].normal,
                                        kMediaButtonImages[i].pressed, at.x, at.y, 26 + i);
    }
}

void CWorkoutScreen::CreateControls() {
    const WorkoutScreenMetrics& m = Metrics();
    const bool treadmill = IsTreadmill();
    _inclineControl.CreateControls(this, g_imageModule, m.workoutValueControls[0].x, m.workoutValueControls[0].y);
    _speedControl.CreateControls(this, g_imageModule, m.workoutValueControls[1].x, m.workoutValueControls[1].y);
    _secondAxisControl.CreateControls(this, g_imageModule, m.workoutValueControls[2].x, m.workoutValueControls[2].y);
    _speedControl.SetMaxJump(_systemSettings.UnitsInUse() == Units::Imperial ? 1.0 : (double)(float)1.6);
    _inclineControl.SetLayoutIndex(kInclineLayout);
    _secondAxisControl.SetLayoutIndex(kSpeedLayout);
    _speedControl.SetLayoutIndex(treadmill ? kSpeedLayout : kReadOnlySpeedLayout);
    _speedControl.SetFlag(!treadmill);
    SetFieldRange(&_inclineControl, kFieldIncline, false);
    if (treadmill) {
        SetFieldRange(&_speedControl, kFieldClubSpeed, false);
    } else {
        SetFieldRange(&_speedControl, kFieldCadence, false);
        _speedControl.SetHelpIds(0, 0);
        SetFieldRange(&_secondAxisControl, kFieldFineIncline, false);
    }
    _inclineControl.SetTitleTag(kControlTags[0]);
    _speedControl.SetTitleTag(kControlTags[1]);
    _heartRateTargetControl.SetTitleTag(kControlTags[2]);
    _levelControl.SetTitleTag(kControlTags[3]);
}

CReadoutTile* CWorkoutScreen::MakeTile(bool step, int value, int caption, int unit) {
    if (step) return new CStepReadoutTile(Style(value), Style(caption), Style(unit));
    return new CReadoutTile(Style(value), Style(caption));
}

void CWorkoutScreen::CreateTiles() {
    using namespace workoutstyles;
    for (int i = 0; i < kLargeTileCount; ++i) {
        const TilePlace& p = kLargePlaces[i];
        CReadoutTile* tile = MakeTile(i == 2, kLargeTileValue, kLargeTileCaption, kStepUnit);
        _largeTiles[(size_t)i] = tile;
        tile->Create(this, p.slot, kWorkoutArrangement, p.kind, p.caption);
    }
    for (int i = 0; i < kAlternativeTileCount; ++i) {
        const TilePlace& p = kAlternativePlaces[i];
        _alternativeTiles[(size_t)i] = MakeTile(false, kSmallTileValue, kSmallTileCaption, 0);
        _alternativeTiles[(size_t)i]->Create(this, p.slot, kWorkoutArrangement, p.kind, p.caption);
    }
    const bool large = CSystemSettings::IsLargeScreen();
    for (int i = 0; i < kSimpleViewTileCount; ++i) {
        const TilePlace& p = kSimpleViewPlaces[i];
        const bool step = i == kSimpleStepTiles[0] || i == kSimpleStepTiles[1];
        const bool simple = i < kSimpleTileCount;
        _simpleViewTiles[(size_t)i] = MakeTile(step, simple ? kSimpleValue : kSmallTileValue,
                                               simple ? kSimpleCaption : kSmallTileCaption, kSimpleUnit);
        const int kind = !large && i >= kSimpleFirstSmall ? kSimpleTenInchKind : p.kind;
        _simpleViewTiles[(size_t)i]->Create(this, p.slot, kSimpleArrangement, kind, p.caption);
    }
    for (int i = 0; i < kOverlayTileCount; ++i) {
        const TilePlace& p = kOverlayPlaces[i];
        _overlayTiles[(size_t)i] = MakeTile(false, kOverlayValue, kOverlayCaption, 0);
        _overlayTiles[(size_t)i]->Create(this, p.slot, kOverlayArrangement, p.kind, p.caption);
    }
    for (CReadoutTile* tile : _largeTiles) tile->Hide();
    for (auto* set : {&_alternativeTiles, &_simpleViewTiles})
        for (CReadoutTile* tile : *set) tile->Hide();
    for (CReadoutTile* tile : _overlayTiles) tile->Hide();
    (void)kFirstTileTag;
    (void)kSimpleViewFirstTag;
    (void)kOverlayFirstTag;
}

void CWorkoutScreen::CreateProgramButtons() {
    const WorkoutScreenMetrics& m = Metrics();
    for (int i = 0; i < 6; ++i) {
        CToggleButton& tab = _programTabs[(size_t)i];
        const POINT at = m.workoutButtonRows[(size_t)i];
        tab.Create(this, g_imageModule, kProgramTabImages[i].normal, kProgramTabImages[i].pressed, at.x, at.y, 8 + i);
        const int caption = ProgramCategoryCaption(i, _systemSettings.GetMachineType());
        tab.CreateCaption((UINT)caption, Style(workoutstyles::kProgramTabCaption), kCaptionBelow, 0, 0);
        AddButton(&tab);
    }
    FitProgramTabCaptions();
    for (int i = 0; i < 6; ++i) {
        const POINT at = m.workoutButtonRows[(size_t)i + 6];
        _helpButtons[(size_t)i].Create(this, g_imageModule, kHelpImage, 0, at.x, at.y, 14 + i);
        AddButton(&_helpButtons[(size_t)i]);
    }
    _lockButton.Create(this, g_imageModule, kLockImages.normal, kLockImages.pressed, m.workoutButtons[8].x,
                       m.workoutButtons[8].y, 25);
    AddButton(&_lockButton);
}

void CWorkoutScreen::CreatePanels() {
    const WorkoutScreenMetrics& m = Metrics();
    auto create = [this](CBaseWnd& window, const RECT& r) { window.Create(this, r.left, r.top, r.right, r.bottom); };
    create(_valueBox, m.buttonPanelRect);
    create(_questionPopup, m.questionPopupRect);
    _questionPopup.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    create(_courseVideo, m.largeVideoRect);
    _ticker.Create(this, m.childRectB.left, m.childRectB.top, m.childRectB.right, m.childRectB.bottom,
                   GetImage(g_imageModule, kWorkoutBackground));
    create(_trackView, m.childRectA);
    _trackView.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    create(_sidePanel, m.sidePanelRect);
    _sliderButton.Create(this, g_imageModule, kSliderButtonImages.normal, kSliderButtonImages.pressed, m.cornerButton.x,
                         m.cornerButton.y, 24);
    _sliderButton.Show();
    _sidePanel.Hide();
    CImage* sliderImage = GetImage(g_imageModule, kSliderImageId);
    const int sliderWidth = sliderImage ? sliderImage->GetWidth() : 0;
    const int sliderHeight = sliderImage ? sliderImage->GetHeight() : 0;
    const int sliderBottom = m.cornerButton.y - kSliderGap;
    _slider.Create(this, m.cornerButton.x, sliderBottom - sliderHeight, m.cornerButton.x + sliderWidth, sliderBottom);
    _slider.Hide();
    for (int i = 0; i < 2; ++i) {
        _videoButtons[(size_t)i].Create(this, g_imageModule, kVideoButtonImages[i].normal,
                                        kVideoButtonImages[i].pressed, m.sideButtons[(size_t)i].x,
                                        m.sideButtons[(size_t)i].y, 22 + i);
        AddButton(&_videoButtons[(size_t)i]);
    }
    _heartRateTargetControl.CreateControls(this, g_imageModule, m.extraValueControls[0].x, m.extraValueControls[0].y);
    _levelControl.CreateControls(this, g_imageModule, m.extraValueControls[1].x, m.extraValueControls[1].y);
    create(_fitnessGraph, m.childRectC);
    SetFieldRange(&_heartRateTargetControl, kFieldHeartRate, false);
    _heartRateTargetControl.SetHelpIds(0, 0);
    _heartRateTargetControl.SetLayoutIndex(kSmallLayout);
    _heartRateTargetControl.SetFlag(true);
    SetFieldRange(&_levelControl, IsTreadmill() ? kFieldIncline : kFieldResistance, false);
    _levelControl.SetLayoutIndex(kSmallLayout);
    _levelControl.SetFlag(true);
    _heartRateTargetControl.SetTextStyle(Style(workoutstyles::kSmallKeypadText));
    _levelControl.SetTextStyle(Style(workoutstyles::kSmallKeypadText));

    const int width = CSystemSettings::GetScreenWidth(), height = CSystemSettings::GetScreenHeight();
    _countdownText.SetTextStyle(Style(workoutstyles::kCountdown));
    _countdownText.SetText(L"");
    _countdownText.SetPosition(width / 2, height / 2 - kCountdownRise, kAnchorCentreMiddle, kTextCentreMiddle);
    _zoomPopup.Create(this);
    create(_banner, m.childRectD);
    _banner.Hide();
    const RECT notice{width / 2 - kNoticeWidth / 2, height / 2 - kNoticeHeight / 2, width / 2 + kNoticeWidth / 2,
                      height / 2 + kNoticeHeight / 2};
    create(_noticeBox, notice);
    _noticeBox.Hide();
    const RECT& chart = m.profileChartRect;
    _heartRateGraph.Create(this, chart.left, chart.top, chart.right, chart.bottom, g_imageModule);
    _barChart.Create(this, chart.left, chart.top, chart.right, chart.bottom, g_imageModule, kBarChartRows,
                     kBarChartColumns);
    const RECT& video = m.videoPanelRect;
    _mediaPanel.CreateAt(this, video.left, video.top, video.right - video.left, video.bottom - video.top);
    _mediaPanel.Hide();
    create(_buttonPanel, m.sidePanelRect);
    _buttonPanel.Hide();
    // Children that repaint themselves after the page's background.
    for (CBaseWnd* w : std::initializer_list<CBaseWnd*>{&_inclineControl, &_speedControl, &_courseVideo, &_trackView,
                                                        &_fitnessGraph, &_heartRateGraph, &_barChart})
        AddUnderlay(w);
}

CImageButton& CWorkoutScreen::Button(int index) {
    if (index >= 0 && index < 4) return _frameButtons[(size_t)index];
    if (index >= 4 && index < 8) return _viewTabs[(size_t)index - 4];
    if (index >= 8 && index < 14) return _programTabs[(size_t)index - 8];
    if (index >= 14 && index < 20) return _helpButtons[(size_t)index - 14];
    if (index == 22 || index == 23) return _videoButtons[(size_t)index - 22];
    if (index == 24) return _sliderButton;
    if (index == 25) return _lockButton;
    if (index >= 26 && index < 32) return _mediaButtons[(size_t)index - 26];
    return _frameButtons[0];
}

CToggleButton& CWorkoutScreen::Tab(int index) {
    if (index >= 8 && index < 14) return _programTabs[(size_t)index - 8];
    return _viewTabs[(size_t)(index >= 4 && index < 8 ? index - 4 : 0)];
}

void CWorkoutScreen::Hide() {
    _ticker.Reset();
    _banner.Clear();
    StopTimer();
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    if (_shown) {
        ShowWindow(SW_HIDE);
        _shown = false;
    }
}

bool CWorkoutScreen::IsTreadmill() const { return _systemSettings.GetMachineType() == MACHINE_TREADMILL; }

bool CWorkoutScreen::IsClimber() const { return _systemSettings.IsVERTAN(); }

bool CWorkoutScreen::RunsCourse() const { return ProgramPanel(_settings._programNumber) == CentrePanel::Course; }

void CWorkoutScreen::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* parent = GetParent()) parent->PostMessage(message, wParam, lParam);
}

void CWorkoutScreen::ShowWindows(bool show, std::initializer_list<CBaseWnd*> windows) {
    for (CBaseWnd* w : windows) {
        if (show) w->Show();
        else w->Hide();
    }
}
