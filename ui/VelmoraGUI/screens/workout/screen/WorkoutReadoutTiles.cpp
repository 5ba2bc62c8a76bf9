// CWorkoutReadouts: the tiles made in their slots, set back for a workout,
// shown and hidden by the page's views, locked with the screen.
#include "WorkoutReadouts.h"

#include "WorkoutPageHelpers.h"

#include "CourseVideoWnd.h"
#include "WorkoutStyles.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include <utility>

using namespace workoutpage;

namespace {

// The layout's readout slots a tile of the page stands in, by what the tile
// shows. A slot's place depends on the arrangement the tile is made in: the
// workout view's (large and alternative tiles), the overlay strip's or the
// simple view's. Slot 17 is no tile's.
enum ReadoutSlot : int {
    // The values count up from 0 and are handed to the tiles as slot numbers, so a name inserted
    // in the middle would move all the following tiles to other slots.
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
    // The explicit value skips 17, as the name before it is 16. Counting goes on from here: the
    // large tiles get 19 to 23, the strip 24 to 30 and km/h 31.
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
    // The simple names are shifted by one against the large ones: the simple time is slot 20,
    // which is the distance in the workout arrangement. The arrangement passed to Create tells the
    // two apart.
    kSlotSimpleTime = kSlotLargeDistance,
    kSlotSimpleThird = kSlotLargeTime,
};
// Slot 31 is the highest value although aliases follow it in the list, so testing this one covers
// them all. A slot added with a higher value must take its place here.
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
// Create stores row i as tile i, so the order must match the alternative tiles' index constants:
// the third row is the mph tile, the fourth the km/h tile.
constexpr TilePlace kAlternativePlaces[kAlternativeTileCount] = {
    {kSlotPace, 0, 96},        {kSlotAveragePace, 0, 54},  {kSlotMph, 0, 24},
    {kSlotKph, 0, 25},         {kSlotCalories, 0, 31},     {kSlotCaloriesPerHour, 0, 119},
    {kSlotWatts, 0, 13},       {kSlotMets, 0, 125},        {kSlotElapsed, 1, 120},
    {kSlotRemaining, 1, 121},  {kSlotTotal, 1, 98},        {kSlotClock, 1, 122},
    {kSlotMiles, 0, 26},       {kSlotKilometres, 0, 27},   {kSlotHeartRate, 0, 6},
    {kSlotTargetHeartRate, 0, 99}, {kSlotMaxHeartRate, 0, 124},
};
// The first three rows are the main tiles and the rest their alternatives. Code here and in the
// pickers separates the two by comparing the index with kSimpleTileCount, so the main tiles must
// stay in front.
constexpr TilePlace kSimpleViewPlaces[kSimpleViewTileCount] = {
    {kSlotSimpleDistance, 4, 26}, {kSlotSimpleTime, 5, 120},     {kSlotSimpleThird, 4, 31},
    {kSlotMiles, 4, 26},          {kSlotKilometres, 0, 27},      {kSlotElapsed, 5, 120},
    {kSlotClock, 1, 122},         {kSlotTotal, 1, 98},           {kSlotCalories, 4, 31},
    {kSlotHeartRate, 0, 6},       {kSlotCaloriesPerHour, 0, 119}, {kSlotPace, 0, 96},
    {kSlotMets, 0, 125},          {kSlotWatts, 0, 13},           {kSlotIncline, 0, 84},
    {kSlotSpeed, 0, 33},          {kSlotAveragePace, 0, 54},
};
// Incline stands first and speed last; the five between follow the order of the large tiles, which
// the arithmetic with OverlayOfLarge relies on.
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

// The captions the start of a workout gives.
constexpr int kTimeCaptionWorkout = 105, kTimeCaptionWarmUp = 76;
constexpr int kMphCaption = 24, kKphCaption = 25, kBikeSpeedCaption = 86, kClimberSpeedCaption = 275;
constexpr int kInclineCaption = 84, kResistanceCaption = 85, kPaceCaption = 96;
constexpr int kHeartRateCaption = 6, kCaloriesCaption = 31;

// The unit style is used for a step tile alone, so callers pass 0 for plain tiles. The caller owns
// the result; the arrays keep it until the destructor.
CReadoutTile* MakeTile(bool step, int value, int caption, int unit) {
    if (step) return new CStepReadoutTile(Style(value), Style(caption), Style(unit));
    return new CReadoutTile(Style(value), Style(caption));
}

void ShowTiles(bool show, CReadoutTile* tile) {
    if (show) tile->Show();
    else tile->Hide();
}

}  // namespace

CWorkoutReadouts::CWorkoutReadouts(const CWorkoutSettingsView& settings) : _settings(settings) {}

CWorkoutReadouts::~CWorkoutReadouts() {
    // The entry is set to null before the tile's own destructor runs, so nothing that reads the
    // array meanwhile finds a dying tile. Deleting a null entry does nothing.
    for (CReadoutTile*& tile : _largeTiles) delete std::exchange(tile, nullptr);
    for (CReadoutTile*& tile : _alternativeTiles) delete std::exchange(tile, nullptr);
    for (CReadoutTile*& tile : _simpleViewTiles) delete std::exchange(tile, nullptr);
    for (CReadoutTile*& tile : _overlayTiles) delete std::exchange(tile, nullptr);
}

// Must run before the other methods, which use the tiles without testing for null, and just once,
// since a second call would replace the owned pointers.
void CWorkoutReadouts::Create(CBaseWnd* page) {
    using namespace workoutstyles;
    for (int i = 0; i < kLargeTileCount; ++i) {
        const TilePlace& p = kLargePlaces[i];
        // Row 2 is the time tile, the one large tile with minute keys. ShowMinuteKeys and
        // CancelMinutePresses cast it to the step type, so this test and those casts must change
        // together.
        CReadoutTile* tile = MakeTile(i == 2, kLargeTileValue, kLargeTileCaption, kStepUnit);
        _largeTiles[(size_t)i] = tile;
        tile->Create(page, p.slot, kWorkoutArrangement, p.kind, p.caption);
    }
    for (int i = 0; i < kAlternativeTileCount; ++i) {
        const TilePlace& p = kAlternativePlaces[i];
        _alternativeTiles[(size_t)i] = MakeTile(false, kSmallTileValue, kSmallTileCaption, 0);
        _alternativeTiles[(size_t)i]->Create(page, p.slot, kWorkoutArrangement, p.kind, p.caption);
    }
    const bool large = CSystemSettings::IsLargeScreen();
    for (int i = 0; i < kSimpleViewTileCount; ++i) {
        const TilePlace& p = kSimpleViewPlaces[i];
        // These two must be step tiles for the same casts.
        const bool step = i == kSimpleStepTiles[0] || i == kSimpleStepTiles[1];
        const bool simple = i < kSimpleTileCount;
        _simpleViewTiles[(size_t)i] = MakeTile(step, simple ? kSimpleValue : kSmallTileValue,
                                               simple ? kSimpleCaption : kSmallTileCaption, kSimpleUnit);
        // On the small screen the kind from the table is replaced from the heart rate on: calories
        // at index 8 keeps its kind 4, heart rate at index 9 gets 8 instead of 0.
        const int kind = !large && i >= kSimpleFirstSmall ? kSimpleTenInchKind : p.kind;
        _simpleViewTiles[(size_t)i]->Create(page, p.slot, kSimpleArrangement, kind, p.caption);
    }
    for (int i = 0; i < kOverlayTileCount; ++i) {
        const TilePlace& p = kOverlayPlaces[i];
        _overlayTiles[(size_t)i] = MakeTile(false, kOverlayValue, kOverlayCaption, 0);
        _overlayTiles[(size_t)i]->Create(page, p.slot, kOverlayArrangement, p.kind, p.caption);
    }
    // All tiles start hidden; the page's views then show the set they need.
    for (CReadoutTile* tile : _largeTiles) tile->Hide();
    for (auto* set : {&_alternativeTiles, &_simpleViewTiles})
        for (CReadoutTile* tile : *set) tile->Hide();
    for (CReadoutTile* tile : _overlayTiles) tile->Hide();
    (void)kFirstTileTag;
    (void)kSimpleViewFirstTag;
    (void)kOverlayFirstTag;
}

// Every readout a large tile can show back to 0; the large tiles at their
// first readout; the captions that depend on units, machine and program.
void CWorkoutReadouts::Reset() {
    for (CReadoutTile* tile : _alternativeTiles) tile->SetInteger(0);
    // Follows the loop that writes a plain 0 everywhere, so the time readouts end in their minutes
    // and seconds form.
    for (int t : {kElapsedTile, kRemainingTile, kTotalTile, kClockTile})
        _alternativeTiles[(size_t)t]->SetMinutesSeconds(0);
    for (CReadoutTile* tile : _simpleViewTiles) tile->SetInteger(0);
    for (int t : {kSimpleTime, kSimpleElapsed, kSimpleClock, kSimpleTotal})
        _simpleViewTiles[(size_t)t]->SetMinutesSeconds(0);
    // Cleared before ResetCaptions, which then sets the choices that depend on units, machine and
    // program. In the other order a metric workout would lose its kilometres.
    _largeChoice.fill(0);
    _simpleChoice.fill(0);
    // Removes what the last workout's choices left behind, such as the long-pace shift or the
    // clock's style. It also comes before ResetCaptions, whose narrower French heart-rate caption
    // would otherwise be overwritten.
    for (CReadoutTile* tile : _largeTiles) {
        tile->SetValueOffset(0, 0);
        tile->SetValueStyle(Style(workoutstyles::kLargeTileValue));
        tile->SetCaptionStyle(Style(workoutstyles::kLargeTileCaption));
    }
    ResetCaptions();
    _alternativeTiles[kHeartRateTile]->SetInteger(0);
    _simpleViewTiles[kSimpleHeartRate]->SetInteger(0);
    const bool steps = HasTimeSteps(_settings->_programNumber);
    ShowMinuteKeys(steps);
    if (!steps) _largeTiles[kLargeTime]->SetValueStyle(Style(workoutstyles::kLargeTileValue));
    // Marks the popup rule as not applied, so if the popup is up, the next ApplyPopupRule call
    // disables the covered tiles.
    _tilesEnabled = true;
}

void CWorkoutReadouts::ResetCaptions() {
    const int p = _settings->_programNumber;
    _largeTiles[kLargeHeartRate]->SetCaptionId(kHeartRateCaption);
    if (!CSystemSettings::IsLargeScreen() && _systemSettings.GetLanguage() == LANGUAGE_FRENCH)
        _largeTiles[kLargeHeartRate]->SetCaptionStyle(Style(workoutstyles::kNarrowCaption));
    // The caption follows the program's countdown kind; any kind but warm-up gets the workout
    // caption.
    _largeTiles[kLargeTime]->SetCaptionId(ProgramCountdownCaption(p) == CountdownCaption::WarmUp ? kTimeCaptionWarmUp
                                                                                                 : kTimeCaptionWorkout);
    StepTile()->SetUnitTime(_settings->_time);
    _largeTiles[kLargeCalories]->SetCaptionId(kCaloriesCaption);
    // Gives all five the elapsed text, which Reset has just set to zero time. The lines below
    // replace it on the other four, so it remains on the time tile.
    for (CReadoutTile* tile : _largeTiles) tile->SetValueText(_alternativeTiles[kElapsedTile]->GetValueText());
    _largeTiles[kLargeHeartRate]->SetValueText(L"0");
    _largeTiles[kLargeDistance]->SetValueText(L"0");
    _largeTiles[kLargeCalories]->SetValueText(L"0");
    _largeTiles[kLargePace]->SetValueText(L"00:00");
    // A program that repeats a stored workout starts with calories even if it has a heart-rate
    // target.
    const bool heartRate = HasHeartRateTarget(p) && !RepeatsStoredWorkout(p);
    _simpleViewTiles[kSimpleThird]->SetCaptionId(heartRate ? kHeartRateCaption : kCaloriesCaption);
    // The number is the place in the third tile's row, where calories is 0 and heart rate is 1; it
    // must agree with the caption above or SyncChosen would show the other value under it.
    _simpleChoice[kSimpleThird] = heartRate ? 1 : 0;
    _alternativeTiles[kMphTile]->SetCaptionId(kMphCaption);
    _alternativeTiles[kKphTile]->SetCaptionId(kKphCaption);

    const bool miles = _systemSettings.UnitsInUse() == Units::Imperial, treadmill = IsTreadmill();
    _simpleViewTiles[kSimpleSpeed]->SetCaptionId(miles ? kMphCaption : kKphCaption);
    // Miles stand at place 0 and kilometres at place 1 in the distance rows of both views.
    _largeChoice[kLargeDistance] = miles ? 0 : 1;
    _simpleChoice[kSimpleDistance] = miles ? 0 : 1;
    // The caption is taken from the alternative tile, as a press on that alternative would do, so
    // the start and a later choice look the same.
    _largeTiles[kLargeDistance]->SetCaptionId(_alternativeTiles[miles ? kMilesTile : kKilometresTile]->GetCaptionId());
    _simpleViewTiles[kSimpleDistance]->SetCaptionId(
        _alternativeTiles[miles ? kMilesTile : kKilometresTile]->GetCaptionId());
    const int machine = _systemSettings.GetMachineType();
    _overlayTiles[kOverlaySpeed]->SetCaptionId(treadmill                 ? (miles ? kMphCaption : kKphCaption)
                                               : machine == MACHINE_BIKE ? kBikeSpeedCaption
                                                                         : kClimberSpeedCaption);
    _overlayTiles[kOverlayIncline]->SetCaptionId(treadmill ? kInclineCaption : kResistanceCaption);
    _simpleViewTiles[kSimpleIncline]->SetCaptionId(treadmill ? kInclineCaption : kResistanceCaption);
    if (treadmill) {
        _largeTiles[kLargePace]->SetCaptionId(kPaceCaption);
        _largeChoice[kLargePace] = 0;
    } else {
        // Off the treadmill the pace tile starts as a speed: places 2 and 3 of its row are mph and
        // km/h.
        _largeChoice[kLargePace] = miles ? 2 : 3;
        _largeTiles[kLargePace]->SetCaptionId(miles ? kMphCaption : kKphCaption);
    }
    // Comes last because the strip copies the captions and texts the large tiles have just been
    // given.
    for (int large = 0; large < kLargeTileCount; ++large) {
        CReadoutTile* copy = _overlayTiles[(size_t)OverlayOfLarge(large)];
        copy->SetCaptionId(_largeTiles[(size_t)large]->GetCaptionId());
        copy->SetValueText(_largeTiles[(size_t)large]->GetValueText());
    }
}

void CWorkoutReadouts::ShowMinuteKeys(bool shown) {
    // The casts hold because Create makes exactly these three as step tiles.
    for (CReadoutTile* tile :
         {_largeTiles[kLargeTime], _simpleViewTiles[kSimpleTime], _simpleViewTiles[kSimpleElapsed]})
        static_cast<CStepReadoutTile*>(tile)->ShowStepButtons(shown);
}

void CWorkoutReadouts::FollowProgramChange() {
    const bool fixedTime = !HasTimeSteps(_settings->_programNumber);
    if (fixedTime) StepTile()->SetValueStyle(TextStyle(workoutstyles::kSmallTileValue));
    StepTile()->ShowStepButtons(!fixedTime);
    static_cast<CStepReadoutTile*>(_simpleViewTiles[kSimpleTime])->ShowStepButtons(!fixedTime);
    static_cast<CStepReadoutTile*>(_simpleViewTiles[kSimpleElapsed])->ShowStepButtons(fixedTime);
}

// ---- the views ---------------------------------------------------------------

void CWorkoutReadouts::ShowLargeTiles(bool show) {
    for (CReadoutTile* tile : _largeTiles) ShowTiles(show, tile);
}

void CWorkoutReadouts::ShowAlternatives(bool show) {
    for (CReadoutTile* tile : _alternativeTiles) ShowTiles(show, tile);
}

void CWorkoutReadouts::ShowSimpleTiles(bool show) {
    // Showing the simple view also hides its alternatives, so a picker left open is closed; with
    // show false all of them go.
    for (int i = 0; i < kSimpleViewTileCount; ++i) ShowTiles(show && i < kSimpleTileCount, _simpleViewTiles[(size_t)i]);
}

void CWorkoutReadouts::DressSimpleView() {
    const bool compact = _systemSettings.GetLanguage() == LANGUAGE_FRENCH;
    _simpleViewTiles[kSimpleThird]->SetCaptionStyle(
        Style(compact ? workoutstyles::kSimpleCompactCaption : workoutstyles::kSimpleCaption));
}

void CWorkoutReadouts::HideOverlay() {
    for (CReadoutTile* tile : _overlayTiles) tile->Hide();
}

// The strip belongs to the enlarged course video; any other mode hides it.
void CWorkoutReadouts::ShowOverlay(int mode) {
    if (mode != CCourseVideoWnd::kEnlarged) {
        HideOverlay();
        return;
    }
    for (int i = 0; i < kOverlayTileCount; ++i) {
        CReadoutTile* tile = _overlayTiles[(size_t)i];
        tile->SetValueStyle(Style(workoutstyles::kOverlayValue));
        tile->SetCaptionStyle(Style(workoutstyles::kOverlayCaption));
        // The result is the large tile's index for a copy, and out of range for incline and speed,
        // which keep their own caption and text.
        const int large = i - OverlayOfLarge(0);
        if (large >= 0 && large < kLargeTileCount) {
            tile->SetCaptionId(_largeTiles[(size_t)large]->GetCaptionId());
            tile->SetValueText(_largeTiles[(size_t)large]->GetValueText());
        }
        tile->Show();
        // Raised one by one after being shown, so the strip lies over the siblings, the video
        // among them.
        tile->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Runs after the loop above, which has given each tile the plain overlay caption style.
    for (int large = 0; large < kLargeTileCount; ++large)
        if (OverlayCaptionCompact(large, false))
            _overlayTiles[(size_t)OverlayOfLarge(large)]->SetCaptionStyle(Style(workoutstyles::kCompact));
    // The loop also reset the value style, so a clock chosen earlier has to get its own style
    // again.
    if (_largeChoice[kLargeTime] == kClockChoice)
        _overlayTiles[kOverlayTime]->SetValueStyle(Style(workoutstyles::kClockValue));
}

// The overlay captions that are too long for the 10-inch strip in some
// languages, by the readout their large tile shows; a tap (`pressed`) on the
// overlay's pace tile also shortens it in Italian.
bool CWorkoutReadouts::OverlayCaptionCompact(int large, bool pressed) const {
    // The answer rests on the stored choice, so a caller must store a new choice before asking.
    if (CSystemSettings::IsLargeScreen()) return false;
    const int language = _systemSettings.GetLanguage(), choice = _largeChoice[(size_t)large];
    switch (large) {
    case kLargeHeartRate:
        // When the strip opens, the caption is shortened whichever readout is chosen; after a tap,
        // just for place 0, the current heart rate.
        return (language == LANGUAGE_FRENCH || language == LANGUAGE_ITALIAN) && (!pressed || choice == 0);
    case kLargeTime:
        // Places 0 and 1 are elapsed and remaining time: German shortens both, Spanish the first
        // alone.
        return (language == LANGUAGE_GERMAN && choice <= 1) || (language == LANGUAGE_SPANISH && choice == 0);
    case kLargePace:
        // Place 1 is the average pace; the other pace readouts keep the plain caption.
        return choice == 1 && (language == LANGUAGE_GERMAN || language == LANGUAGE_FRENCH ||
                               (pressed && language == LANGUAGE_ITALIAN));
    default: return false;
    }
}

// ---- the screen lock -----------------------------------------------------------

std::vector<CReadoutTile*> CWorkoutReadouts::AllTiles() const {
    std::vector<CReadoutTile*> tiles(_largeTiles.begin(), _largeTiles.end());
    tiles.insert(tiles.end(), _alternativeTiles.begin(), _alternativeTiles.end());
    tiles.insert(tiles.end(), _simpleViewTiles.begin(), _simpleViewTiles.end());
    tiles.insert(tiles.end(), _overlayTiles.begin(), _overlayTiles.end());
    return tiles;
}

void CWorkoutReadouts::Lock(bool locked) {
    // Unlocking enables all tiles, hidden ones and those under the popup included, so the popup
    // rule has to be applied again below.
    for (CReadoutTile* tile : AllTiles()) locked ? tile->Disable() : tile->Enable();
    // Tiles the popup rule took stay so until the popup closes.
    if (!locked && !_tilesEnabled && MessagePopupShown())
        for (CReadoutTile* tile : PopupCoveredTiles()) tile->Disable();
}

// ---- repaints with the page's controls -----------------------------------------

// The heart-rate readouts stand over the incline control.
void CWorkoutReadouts::RepaintOverIncline() {
    // The repaint is queued for the next paint message, and FALSE leaves the background unerased.
    _alternativeTiles[kTargetHeartRateTile]->Invalidate(FALSE);
    _alternativeTiles[kMaxHeartRateTile]->Invalidate(FALSE);
}

// The speed readouts stand over the speed control, painted at once.
void CWorkoutReadouts::RepaintOverSpeed() {
    for (int t : {kAveragePaceTile, kMphTile, kKphTile}) {
        _alternativeTiles[(size_t)t]->Invalidate(FALSE);
        // UpdateWindow sends the paint message directly instead of waiting for the queue, so the
        // readout is drawn again before this call returns.
        _alternativeTiles[(size_t)t]->UpdateWindow();
    }
}

void CWorkoutReadouts::CancelMinutePresses() {
    // Both keys of each tile are cancelled, as the caller does not say which one is held down. The
    // cast relies on Create having made these two as step tiles.
    for (CReadoutTile* tile : {_largeTiles[kLargeTime], _simpleViewTiles[kSimpleTime]}) {
        auto* step = static_cast<CStepReadoutTile*>(tile);
        step->Button(CStepReadoutTile::kMinuteMore).CancelPress();
        step->Button(CStepReadoutTile::kMinuteLess).CancelPress();
    }
}
