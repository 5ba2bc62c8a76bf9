// The painters of the picture table: each draws one family of pictures into
// a canvas of the row's size. Parameters come from the row's Look; geometry
// that depends on the screen is chosen here, per screen, by hand.
#pragma once

#include "ImageTable.h"

namespace art {

inline bool IsLarge(Screen s) { return s == Screen::Large; }
// Picks the large-screen or the 10-inch value.
inline double Pick(Screen s, double large, double tenInch) { return IsLarge(s) ? large : tenInch; }

// Full-screen backgrounds; Look::variant is a Backdrop.
enum Backdrop { kSplash, kHome, kMenu, kWorkout, kCountdown, kWorkoutAlt, kUserPage, kListPage };
void PaintBackground(Canvas&, const ImageSpec&, Screen);

// Buttons. Look::variant is a ButtonShape for PaintButton. kRoundedSignAbove
// is the rounded plate with its sign in the top band: a caption centred over
// the picture (where one is given) reads on the bare face under the sign.
enum ButtonShape { kRounded, kPill, kCircle, kKey, kKeyCorner, kSegment, kRoundedSignAbove };
void PaintButton(Canvas&, const ImageSpec&, Screen);
void PaintProgramTile(Canvas&, const ImageSpec&, Screen);  // home tiles (variant 0) and category tabs (1)
void PaintQuickStart(Canvas&, const ImageSpec&, Screen);
void PaintViewTab(Canvas&, const ImageSpec&, Screen);
void PaintIconOnly(Canvas&, const ImageSpec&, Screen);

// Boxes and panels. Variants are listed with each painter.
enum PopupVariant { kMessageBox, kCommonBox, kNarrowNotice };
void PaintPopupBox(Canvas&, const ImageSpec&, Screen);
void PaintZoomBox(Canvas&, const ImageSpec&, Screen);
void PaintValueBox(Canvas&, const ImageSpec&, Screen);
enum MediaVariant { kIpodPanel, kUsbPanel };
void PaintMediaPanel(Canvas&, const ImageSpec&, Screen);
void PaintVideoPanel(Canvas&, const ImageSpec&, Screen);
enum PlainVariant { kRemoteKeypad, kButtonStrip, kLevelPanel, kCourseItem, kSummary };
void PaintPlainPanel(Canvas&, const ImageSpec&, Screen);
void PaintStageBar(Canvas&, const ImageSpec&, Screen);
void PaintSetupPanel(Canvas&, const ImageSpec&, Screen);
void PaintCalendar(Canvas&, const ImageSpec&, Screen);
void PaintCalendarSelection(Canvas&, const ImageSpec&, Screen);
void PaintStatsChart(Canvas&, const ImageSpec&, Screen);
void PaintKeyboard(Canvas&, const ImageSpec&, Screen);
void PaintEntryPad(Canvas&, const ImageSpec&, Screen);
void PaintKeyCell(Canvas&, const ImageSpec&, Screen);
void PaintTrackView(Canvas&, const ImageSpec&, Screen);
enum GraphVariant { kFitnessGraph, kHeartRatePlot };
void PaintGraph(Canvas&, const ImageSpec&, Screen);
enum TileVariant {
    kTileSmall,
    kTileTime,
    kTileLarge,
    kTileLargeTime,
    kTileWide,
    kTileStep,
    kTileOverlayEnd,
    kTileOverlayMid,
    kTileCompact
};
void PaintReadoutTile(Canvas&, const ImageSpec&, Screen);
void PaintLevelSlider(Canvas&, const ImageSpec&, Screen);

// Gauges of the numeric keypad. Variant: GaugeKind; for frames, variant =
// GaugeKind * 4 + frame (0 plain, 1 up held, 2 down held).
void PaintGauge(Canvas&, const ImageSpec&, Screen);
void PaintKeyFace(Canvas&, const ImageSpec&, Screen);
void PaintGaugeFrame(Canvas&, const ImageSpec&, Screen);
enum MarkerVariant { kMarkerCurrent, kMarkerPrevious, kMarkerConfirm, kMarkerAlternate };
void PaintValueMarker(Canvas&, const ImageSpec&, Screen);

// Bars, cells, small parts. Variant 0 is the empty/unlit/background one.
enum BarVariant { kBarEmpty, kBarFull, kBarSelected };
void PaintGaugeBar(Canvas&, const ImageSpec&, Screen);     // 512, 513
void PaintChartBar(Canvas&, const ImageSpec&, Screen);     // 181, 184
void PaintLevelCell(Canvas&, const ImageSpec&, Screen);    // 191, 194
void PaintLevelBar(Canvas&, const ImageSpec&, Screen);     // 197, 198
void PaintSliderBar(Canvas&, const ImageSpec&, Screen);    // 258, 266
void PaintProgress(Canvas&, const ImageSpec&, Screen);     // 256, 257, 655, 656
void PaintProfileCell(Canvas&, const ImageSpec&, Screen);  // 695-697
void PaintZoneStrip(Canvas&, const ImageSpec&, Screen);    // 600-604: variant = zone 0-4
void PaintTrackMarker(Canvas&, const ImageSpec&, Screen);  // 203 (variant 0, outward), 228 (1, back)
void PaintGraphMarker(Canvas&, const ImageSpec&, Screen);  // 692 (0, target), 693 (1, trace)
void PaintDivider(Canvas&, const ImageSpec&, Screen);
void PaintFieldFrame(Canvas&, const ImageSpec&, Screen);  // 642 (0, editable), 716 (1, read-only)
void PaintDecoration(Canvas&, const ImageSpec&, Screen);
void PaintListArrow(Canvas&, const ImageSpec&, Screen);

}  // namespace art
