// CWorkoutReadouts: the workout page's readout tiles, 46 of them, and which
// readout each large, simple and overlay tile shows.
//
// Every refresh fills each readout from the record's snapshot; a large or
// simple tile copies the alternative it was set to, a press on one shows its
// row of alternatives to choose from (the pickers), a press on an overlay
// tile moves it on to the next readout. The popup rule: while the shared
// message popup shows, the tiles under it take no touches.
//
// Owns the tiles (made with new, children of the page, deleted with the
// part) and the choices. Reads the workout's settings (the running
// program, its time), the machine, units and language, and whether the
// shared message popup shows; touches no other window and posts nothing:
// a tile posts WM_WORKOUT_TILE_PRESSED to the page, which hands it to Press.
// GUI thread only.
#pragma once

#include "ReadoutTile.h"
#include "WorkoutSettingsOwner.h"
#include "WorkoutSnapshot.h"

#include <array>
#include <vector>

class CBaseWnd;

// The readout tiles come in four families:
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

class CWorkoutReadouts {
public:
    explicit CWorkoutReadouts(const CWorkoutSettingsView& settings);
    ~CWorkoutReadouts();
    CWorkoutReadouts(const CWorkoutReadouts&) = delete;
    CWorkoutReadouts& operator=(const CWorkoutReadouts&) = delete;

    // The tiles, children of `page`, all hidden.
    void Create(CBaseWnd* page);
    // The start of a workout: every readout 0, the large and simple tiles at
    // their first readout, the captions of units, machine and program, the
    // time tiles' minute keys as the program allows, the popup rule armed.
    void Reset();
    // One refresh: every readout from the snapshot, the chosen ones copied,
    // the popup rule applied.
    void Show(const WorkoutSnapshot& s);
    // The time tile's caption and time for the workout's phase: warm-up,
    // workout (its stage or sprint), cool-down (no minute keys), pause.
    void ShowPhase(const WorkoutSnapshot& s);
    // The program changed in place: the minute keys follow whether it lets
    // the time change.
    void FollowProgramChange();
    // A released tile: the picker's step. False for a tile of no picker.
    bool Press(CReadoutTile* tile);

    // ---- the views ----
    void ShowLargeTiles(bool show);
    void ShowAlternatives(bool show);
    // The simple view's three, or none of its tiles.
    void ShowSimpleTiles(bool show);
    // The simple view's third caption in the language's size.
    void DressSimpleView();
    // The strip along the foot of the video in `mode` (CCourseVideoWnd):
    // shown with copies of the large tiles over the enlarged video, hidden
    // in the other modes.
    void ShowOverlay(int mode);
    void HideOverlay();

    // ---- the screen lock and the popup rule ----
    // Locked: no tile takes a touch. Unlocked: every tile does, but those
    // the popup rule took while the popup still shows.
    void Lock(bool locked);
    // The popup rule starts over (the page's notice).
    void RearmPopupRule() { _tilesEnabled = true; }
    // The tiles the popup covers: the visible large tiles and the elapsed
    // time.
    std::vector<CReadoutTile*> PopupCoveredTiles() const;

    // ---- what the page repaints or cancels with its controls ----
    void RepaintOverIncline();
    void RepaintOverSpeed();
    void CancelMinutePresses();

    int LargeChoice(int tile) const { return _largeChoice[(size_t)tile]; }
    CReadoutTile* LargeTile(int i) const { return _largeTiles[(size_t)i]; }
    CReadoutTile* AlternativeTile(int i) const { return _alternativeTiles[(size_t)i]; }
    CReadoutTile* SimpleViewTile(int i) const { return _simpleViewTiles[(size_t)i]; }
    CReadoutTile* OverlayTile(int i) const { return _overlayTiles[(size_t)i]; }
    CStepReadoutTile* StepTile() const { return static_cast<CStepReadoutTile*>(_largeTiles[kLargeTime]); }

private:
    // ---- the refresh (WorkoutReadouts.cpp) ----
    void ShowTimes(const WorkoutSnapshot& s);
    void ShowHeartRate(const WorkoutSnapshot& s);
    void ShowSimpleViewReadouts(const WorkoutSnapshot& s);
    void ShowPace(CReadoutTile* tile, const WorkoutSnapshot& s) const;

    // ---- the tiles' captions, minute keys and overlay (WorkoutReadoutTiles.cpp) ----
    void ShowMinuteKeys(bool shown);
    void ResetCaptions();
    // The overlay copy's caption of large tile `large` is too long for the
    // 10-inch strip in the language (`pressed`: after a tap on it).
    bool OverlayCaptionCompact(int large, bool pressed) const;
    std::vector<CReadoutTile*> AllTiles() const;

    // ---- the pickers and the popup rule (WorkoutReadoutChoice.cpp) ----
    void SyncChosen();
    void ApplyPopupRule();
    bool PressOverlayTile(CReadoutTile* tile);
    bool PressLargeAlternative(CReadoutTile* tile);
    bool PressLargeTile(CReadoutTile* tile);
    bool PressSimpleAlternative(CReadoutTile* tile);
    bool PressSimpleTile(CReadoutTile* tile);
    int LargeAlternativeCount(int large) const;
    void TakeClockStyle(bool clock);
    void ShortenSimpleCaptions();

    const CWorkoutSettingsView& _settings;
    std::array<CReadoutTile*, kLargeTileCount> _largeTiles{};
    std::array<CReadoutTile*, kAlternativeTileCount> _alternativeTiles{};
    std::array<CReadoutTile*, kSimpleViewTileCount> _simpleViewTiles{};
    std::array<CReadoutTile*, kOverlayTileCount> _overlayTiles{};
    std::array<int, kLargeTileCount> _largeChoice{};
    std::array<int, kSimpleTileCount> _simpleChoice{};
    // False while the popup rule holds the covered tiles.
    bool _tilesEnabled = true;
    bool _heartRateBlink = false;
    bool _simpleHeartRateBlink = false;
};
