// CWorkoutReadouts: which readout each large, simple and overlay tile shows
// (the pickers), the copy of the chosen readouts after each refresh and the
// popup rule.
#include "WorkoutReadouts.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutStyles.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include <algorithm>

using namespace workoutpage;

namespace {

// The alternatives of each large tile among the alternative tiles.
const std::vector<int> kLargeRows[kLargeTileCount] = {
    {kHeartRateTile, kMaxHeartRateTile},
    {kMilesTile, kKilometresTile},
    {kElapsedTile, kRemainingTile, kTotalTile, kClockTile},
    {kCaloriesTile, kCaloriesPerHourTile, kWattsTile, kMetsTile},
    {kPaceTile, kAveragePaceTile, kMphTile, kKphTile},
};
// The alternatives of the simple view's three among its other tiles.
const std::vector<int> kSimpleRows[kSimpleTileCount] = {
    {kSimpleMiles, kSimpleKilometres},
    {kSimpleElapsed, kSimpleClock},
    {kSimpleCalories, kSimpleHeartRate, kSimpleCaloriesPerHour, kSimplePace, kSimpleMets, kSimpleWatts, kSimpleIncline,
     kSimpleSpeed, kSimpleAveragePace},
};
// A pace of six characters or more moves by the layout's long-pace shift.
constexpr size_t kLongPace = 6;
// Cycling an overlay tile reaches km/h on no machine.
constexpr int kOverlayPaceCountTreadmill = 2, kOverlayPaceCountOther = 3;

// The first of `rows` that lists `tile` among `tiles`, and the tile's place
// in it; false when none does.
template <size_t RowCount, size_t TileCount>
bool FindInRows(const std::vector<int> (&rows)[RowCount], const std::array<CReadoutTile*, TileCount>& tiles,
                const CReadoutTile* tile, int* found, int* place) {
    // A place of -1 means the row does not list the tile. The found row is written only on
    // success, while the place is overwritten in any case, so callers use both only after a true
    // result.
    for (size_t r = 0; r < RowCount; ++r) {
        *place = -1;
        for (size_t i = 0; i < rows[r].size(); ++i)
            if (tiles[(size_t)rows[r][i]] == tile) *place = (int)i;
        if (*place < 0) continue;
        *found = (int)r;
        return true;
    }
    return false;
}

}  // namespace

// Tries the handlers in turn and stops at the first that knows the tile. Each one returns false
// before changing anything when the tile is not its own, so a null or foreign tile leaves all
// choices as they were.
bool CWorkoutReadouts::Press(CReadoutTile* tile) {
    return tile && (PressOverlayTile(tile) || PressLargeAlternative(tile) || PressLargeTile(tile) ||
                    PressSimpleAlternative(tile) || PressSimpleTile(tile));
}

int CWorkoutReadouts::LargeAlternativeCount(int large) const {
    // On a treadmill the pace picker offers the first two of its row, pace and average pace;
    // elsewhere it offers all four, speeds included. This relies on the speeds standing last in
    // the row.
    if (large == kLargePace && IsTreadmill()) return 2;
    return (int)kLargeRows[large].size();
}

// The time tile's value style when it shows the clock (or stops showing it).
void CWorkoutReadouts::TakeClockStyle(bool clock) {
    CStepReadoutTile* time = StepTile();
    // The combination of a small screen and an Asian typeface takes the box style below, but only
    // while the clock is shown together with the minute keys.
    const bool narrow = !CSystemSettings::IsLargeScreen() && HasAsianFace(_systemSettings.GetLanguage());
    if (!clock) time->SetValueStyle(Style(workoutstyles::kLargeTileValue));
    else if (!time->StepButtonsShown()) time->SetValueStyle(Style(workoutstyles::kLargeTileValue));
    else time->SetValueStyle(Style(narrow ? workoutstyles::kBoxValue : workoutstyles::kClockValue));
}

bool CWorkoutReadouts::PressOverlayTile(CReadoutTile* tile) {
    // The copies of the large tiles stand side by side in the strip in the order of the large
    // tiles, so the offset from the first copy is the large tile's index. A tile outside this run
    // is not handled here.
    const auto copies = _overlayTiles.begin() + OverlayOfLarge(0);
    auto at = std::find(copies, copies + kLargeTileCount, tile);
    if (at == copies + kLargeTileCount) return false;
    const int large = (int)(at - copies);
    int count = (int)kLargeRows[large].size();
    if (large == kLargePace) count = IsTreadmill() ? kOverlayPaceCountTreadmill : kOverlayPaceCountOther;
    int& choice = _largeChoice[(size_t)large];
    // Steps to the next readout and wraps. Pace on a treadmill goes 0, 1, 0; on other machines 0,
    // 1, 2, 0. A metric bike starts at 3 (km/h, from ResetCaptions), and its first tap gives (3 +
    // 1) % 3 = 1, average pace.
    choice = (choice + 1) % count;
    // The choice is shared with the large tile, so SyncChosen feeds both from this same source at
    // the next refresh. Caption and text are copied now so that the tap shows without waiting for
    // it.
    CReadoutTile* source = _alternativeTiles[(size_t)kLargeRows[large][(size_t)choice]];
    tile->SetCaptionId(source->GetCaptionId());
    tile->SetValueText(source->GetValueText());
    tile->SetValueStyle(Style(workoutstyles::kLargeTileValue));
    // OverlayCaptionCompact reads the choice just stored, so this must follow the step above.
    tile->SetCaptionStyle(
        Style(OverlayCaptionCompact(large, true) ? workoutstyles::kCompact : workoutstyles::kLargeTileCaption));
    if (large == kLargeTime) {
        const bool clock = choice == kClockChoice;
        tile->SetValueStyle(Style(clock ? workoutstyles::kClockValue : workoutstyles::kLargeTileValue));
        // Keeps the large time tile's style in line with the shared choice while the strip is in
        // front of it.
        TakeClockStyle(clock);
    }
    return true;
}

bool CWorkoutReadouts::PressLargeAlternative(CReadoutTile* tile) {
    int large = 0, place = 0;
    if (!FindInRows(kLargeRows, _alternativeTiles, tile, &large, &place)) return false;
    // Hides the whole row, including alternatives that the picker may not have shown, which does
    // no harm.
    for (int index : kLargeRows[large]) _alternativeTiles[(size_t)index]->Hide();
    CReadoutTile* target = _largeTiles[(size_t)large];
    // The time tile keeps the countdown caption that ResetCaptions gave it, whichever time is
    // chosen.
    if (large != kLargeTime) target->SetCaptionId(tile->GetCaptionId());
    target->SetValueText(tile->GetValueText());
    target->SetValueStyle(Style(workoutstyles::kLargeTileValue));
    target->SetCaptionStyle(Style(workoutstyles::kLargeTileCaption));
    // Must follow the plain style set above, which would otherwise overwrite the clock's style.
    if (large == kLargeTime) TakeClockStyle(place == kClockChoice);
    target->Show();
    // Stores the place in the row, not the tile's index: choosing watts in the calories row stores
    // 2. SyncChosen looks the source up by this place.
    _largeChoice[(size_t)large] = place;
    return true;
}

// Opens the picker: the alternatives appear on top and the large tile disappears until
// PressLargeAlternative brings it back with the choice.
bool CWorkoutReadouts::PressLargeTile(CReadoutTile* tile) {
    auto at = std::find(_largeTiles.begin(), _largeTiles.end(), tile);
    if (at == _largeTiles.end()) return false;
    const int large = (int)(at - _largeTiles.begin());
    const std::vector<int>& row = kLargeRows[large];
    const bool compact = _systemSettings.GetLanguage() == LANGUAGE_FRENCH;
    // Puts all captions back to the plain style first, so that a shorter style from an earlier
    // language does not stay.
    for (int index : row) _alternativeTiles[(size_t)index]->SetCaptionStyle(Style(workoutstyles::kLargeTileCaption));
    if (large == kLargeHeartRate && compact) {
        if (CSystemSettings::IsLargeScreen()) {
            _alternativeTiles[kMaxHeartRateTile]->SetCaptionStyle(Style(workoutstyles::kLargeScreenCompact));
        } else {
            _alternativeTiles[kHeartRateTile]->SetCaptionStyle(Style(workoutstyles::kCompact));
            _alternativeTiles[kMaxHeartRateTile]->SetCaptionStyle(Style(workoutstyles::kNarrowCaption));
        }
    }
    // A range test on the language ids: it takes in each id from German to Italian, so it depends
    // on the order of those constants.
    if (large == kLargePace && !CSystemSettings::IsLargeScreen() && _systemSettings.GetLanguage() >= LANGUAGE_GERMAN &&
        _systemSettings.GetLanguage() <= LANGUAGE_ITALIAN)
        _alternativeTiles[kAveragePaceTile]->SetCaptionStyle(Style(workoutstyles::kCompact));
    for (int i = 0; i < LargeAlternativeCount(large); ++i) {
        CReadoutTile* alternative = _alternativeTiles[(size_t)row[(size_t)i]];
        alternative->Show();
        alternative->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    tile->Hide();
    return true;
}

bool CWorkoutReadouts::PressSimpleAlternative(CReadoutTile* tile) {
    int simple = 0, place = 0;
    // The three main tiles are in none of the rows, so a press on one falls through to
    // PressSimpleTile.
    if (!FindInRows(kSimpleRows, _simpleViewTiles, tile, &simple, &place)) return false;
    CReadoutTile* target = _simpleViewTiles[(size_t)simple];
    target->SetCaptionId(tile->GetCaptionId());
    target->SetValueText(tile->GetValueText());
    target->SetValueStyle(Style(workoutstyles::kSimpleValue));
    target->SetCaptionStyle(Style(workoutstyles::kSimpleCaption));
    target->Show();
    for (int index : kSimpleRows[simple]) _simpleViewTiles[(size_t)index]->Hide();
    _simpleChoice[(size_t)simple] = place;
    return true;
}

bool CWorkoutReadouts::PressSimpleTile(CReadoutTile* tile) {
    // Searches the first three entries alone, because the same array holds the alternatives after
    // them.
    auto at = std::find(_simpleViewTiles.begin(), _simpleViewTiles.begin() + kSimpleTileCount, tile);
    if (at == _simpleViewTiles.begin() + kSimpleTileCount) return false;
    const std::vector<int>& row = kSimpleRows[at - _simpleViewTiles.begin()];
    tile->Hide();
    CReadoutTile* first = _simpleViewTiles[(size_t)row.front()];
    first->SetValueStyle(Style(workoutstyles::kSimpleValue));
    first->SetCaptionStyle(Style(workoutstyles::kSimpleCaption));
    ShortenSimpleCaptions();
    for (int index : row) {
        _simpleViewTiles[(size_t)index]->Show();
        _simpleViewTiles[(size_t)index]->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0,
                                                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return true;
}

// On the 10-inch screen the average-pace and heart-rate alternatives of the
// third simple tile take shorter styles in the languages with long words.
void CWorkoutReadouts::ShortenSimpleCaptions() {
    if (CSystemSettings::IsLargeScreen()) return;
    CReadoutTile* averagePace = _simpleViewTiles[kSimpleAveragePace];
    CReadoutTile* heartRate = _simpleViewTiles[kSimpleHeartRate];
    // Both captions start from the plain large style, which stays for languages without a case
    // below.
    averagePace->SetCaptionStyle(Style(workoutstyles::kLargeTileCaption));
    heartRate->SetCaptionStyle(Style(workoutstyles::kLargeTileCaption));
    switch (_systemSettings.GetLanguage()) {
    case LANGUAGE_GERMAN: averagePace->SetCaptionStyle(Style(workoutstyles::kCompact)); break;
    case LANGUAGE_FRENCH:
        averagePace->SetCaptionStyle(Style(workoutstyles::kSecondCompactCaption));
        heartRate->SetCaptionStyle(Style(workoutstyles::kCompact));
        break;
    case LANGUAGE_ITALIAN: averagePace->SetCaptionStyle(Style(workoutstyles::kSecondCompactCaption)); break;
    default: break;
    }
}

// The list depends on the moment: a large tile hidden by its own state or by a hidden parent is
// left out, while the elapsed alternative is always added, shown or not.
std::vector<CReadoutTile*> CWorkoutReadouts::PopupCoveredTiles() const {
    std::vector<CReadoutTile*> covered;
    for (CReadoutTile* tile : _largeTiles)
        if (tile->IsWindowVisible()) covered.push_back(tile);
    covered.push_back(_alternativeTiles[kElapsedTile]);
    return covered;
}

// Carries value texts only; captions and caption styles are set by the presses and by
// ResetCaptions. It must run after the source tiles have got their new values, or the chosen tiles
// lag one refresh behind.
void CWorkoutReadouts::SyncChosen() {
    for (int large = 0; large < kLargeTileCount; ++large) {
        const std::vector<int>& row = kLargeRows[large];
        // Keeps the index inside the row, so a choice of 3 in a row of two reads place 1. The rows
        // must not be empty, since the upper bound would then be -1.
        const int choice = std::clamp(_largeChoice[(size_t)large], 0, (int)row.size() - 1);
        const std::wstring text = _alternativeTiles[(size_t)row[(size_t)choice]]->GetValueText();
        _largeTiles[(size_t)large]->SetValueText(text);
        _overlayTiles[(size_t)OverlayOfLarge(large)]->SetValueText(text);
        if (large == kLargePace) {
            // "12:34" has five characters and stays in place; "100:00" has six and moves. The
            // offset is set at each refresh, so it goes back to 0 when the text becomes short
            // again.
            const LONG shift = text.size() >= kLongPace ? g_layoutMetrics->workout.longPaceShift : 0;
            _largeTiles[(size_t)large]->SetValueOffset(shift, 0);
        }
    }
    for (int simple = 0; simple < kSimpleTileCount; ++simple) {
        const std::vector<int>& row = kSimpleRows[simple];
        const int choice = std::clamp(_simpleChoice[(size_t)simple], 0, (int)row.size() - 1);
        // Source and target are in one array, but the rows name no main tile, so no text is read
        // after being overwritten here.
        _simpleViewTiles[(size_t)simple]->SetValueText(_simpleViewTiles[(size_t)row[(size_t)choice]]->GetValueText());
    }
}

void CWorkoutReadouts::ApplyPopupRule() {
    // The popup rule: tiles under the shared message popup take no touches.
    const bool popupShown = MessagePopupShown();
    const std::vector<CReadoutTile*> covered = PopupCoveredTiles();
    // _tilesEnabled remembers which side of the rule was applied last, so the tiles change once
    // when the popup appears and once when it goes, not at each call.
    if (popupShown && _tilesEnabled) {
        for (CReadoutTile* tile : covered) {
            tile->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            tile->Disable();
        }
        _tilesEnabled = false;
    } else if (!popupShown && !_tilesEnabled) {
        // Under a locked screen the tiles stay disabled, yet the flag is still set back;
        // Lock(false) enables them later.
        if (!_systemSettings.ScreenIsLocked())
            for (CReadoutTile* tile : covered) tile->Enable();
        _tilesEnabled = true;
    }
}
