// The workout and media screens' metrics. On the 10-inch set the readout
// slots follow the real screen (x from half its width, y from its height, as
// each arrangement says); every other member is a constant of its screen.
#include "LayoutMetrics.h"

#include "LayoutValues.h"
#include "TrackPath.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

// One listed readout slot: its arrangement, slot and top-left corner on
// each screen (10-inch values for 1024 x 600).
struct SlotPlace {
    int arrangement;
    int slot;
    POINT large;
    POINT tenInch;
};

constexpr LONG kArrangement0ColumnsLarge[5] = {1050, 838, 541, 329, 117};
constexpr LONG kArrangement0ColumnsTen[5] = {788, 631, 399, 242, 85};
constexpr LONG kArrangement0RowsLarge[4] = {658, 546, 434, 322};
constexpr LONG kArrangement0RowsTen[4] = {507, 409, 311, 213};
constexpr LONG kArrangement1ColumnsLarge[5] = {1137, 840, 583, 241, -56};
constexpr LONG kArrangement1ColumnsTen[5] = {864, 632, 436, 165, -67};
constexpr LONG kArrangement1RowsLarge[4] = {641, 529, 417, 305};
constexpr LONG kArrangement1RowsTen[4] = {490, 392, 294, 196};

// Column and row (0 based) of the slots of arrangements 0 and 1: each large
// readout's column holds its alternatives above it.
struct GridCell {
    int slot;
    int column;
    int row;
};
constexpr GridCell kGridCells[] = {
    {0, 0, 0},  {1, 0, 1},  {2, 0, 2},  {31, 0, 3}, {5, 1, 0},  {6, 1, 1},  {7, 1, 2},  {8, 1, 3},
    {9, 2, 0},  {10, 2, 1}, {11, 2, 2}, {12, 2, 3}, {13, 3, 0}, {14, 3, 1}, {15, 4, 0}, {16, 4, 2},
    {17, 4, 2}, {18, 4, 1}, {19, 4, 0}, {20, 3, 0}, {21, 2, 0}, {22, 1, 0}, {23, 0, 0},
};

constexpr SlotPlace kArrangement2[] = {
    {2, 19, {146, 325}, {107, 253}}, {2, 13, {146, 325}, {107, 253}}, {2, 20, {453, 284}, {347, 230}},
    {2, 9, {453, 284}, {347, 230}},  {2, 21, {930, 325}, {687, 253}}, {2, 5, {930, 325}, {687, 253}},
    {2, 14, {191, 469}, {146, 379}}, {2, 12, {541, 493}, {399, 416}}, {2, 11, {0, 0}, {0, 0}},
    {2, 15, {930, 105}, {687, 89}},  {2, 6, {930, 469}, {687, 379}},  {2, 0, {930, 579}, {687, 461}},
    {2, 8, {1142, 105}, {687, 171}}, {2, 7, {1142, 215}, {843, 89}},  {2, 4, {930, 215}, {843, 171}},
    {2, 3, {1142, 469}, {843, 379}}, {2, 1, {1142, 579}, {843, 461}},
};

constexpr int kStripFirstSlot = 24;
constexpr int kStripLastSlot = 30;

// A 10-inch slot moved with the screen; a place on screen never moves off
// its left or top edge, whatever the screen size.
LONG Follow(LONG value, LONG shift)
{
    return value >= 0 ? std::max<LONG>(0, value + shift) : value + shift;
}

using SlotTable = std::array<std::array<POINT, kReadoutSlotCount>, kReadoutArrangementCount>;

SlotTable ReadoutSlots(bool large, LONG width, LONG height)
{
    SlotTable slots{};
    const LONG dx = large ? 0 : width / 2 - 512, dy = large ? 0 : height - 600;
    for (const GridCell& cell : kGridCells) {
        slots[0][cell.slot] = large ? POINT{kArrangement0ColumnsLarge[cell.column], kArrangement0RowsLarge[cell.row]}
                                    : POINT{Follow(kArrangement0ColumnsTen[cell.column], dx),
                                            Follow(kArrangement0RowsTen[cell.row], dy)};
        slots[1][cell.slot] = large ? POINT{kArrangement1ColumnsLarge[cell.column], kArrangement1RowsLarge[cell.row]}
                                    : POINT{Follow(kArrangement1ColumnsTen[cell.column], dx),
                                            Follow(kArrangement1RowsTen[cell.row], dy)};
    }
    slots[1][21] = large ? POINT{538, 624} : POINT{Follow(397, dx), Follow(473, dy)};
    // The strip along the bottom of the full-screen video stays where it is.
    for (int a = kStripFirstSlot; a <= kStripLastSlot; ++a)
        slots[1][a] = large ? POINT{1 + 195 * (a - kStripFirstSlot), 658} : POINT{1 + 146 * (a - kStripFirstSlot), 490};
    for (const SlotPlace& place : kArrangement2)
        slots[place.arrangement][place.slot] =
            large ? place.large : POINT{Follow(place.tenInch.x, dx), place.tenInch.y};
    return slots;
}

struct KindRow {
    SIZE size;
    POINT labelAnchor;
    POINT valueAnchor;
    LONG imageId;
};

constexpr KindRow kKindsLarge[kReadoutKindCount] = {
    {{202, 102}, {101, 80}, {101, 38}, 596}, {{287, 102}, {143, 80}, {143, 38}, 591},
    {{202, 102}, {101, 80}, {101, 38}, 590}, {{287, 102}, {15, 80}, {142, 38}, 589},
    {{292, 136}, {146, 105}, {146, 50}, 112}, {{462, 201}, {231, 160}, {231, 75}, 111},
    {{195, 110}, {97, 75}, {97, 25}, 249},   {{195, 110}, {97, 75}, {97, 25}, 250},
    {{202, 102}, {101, 80}, {101, 38}, 652},
};
constexpr KindRow kKindsTen[kReadoutKindCount] = {
    {{152, 88}, {76, 70}, {76, 33}, 596},    {{227, 88}, {113, 70}, {113, 33}, 591},
    {{152, 88}, {74, 70}, {74, 33}, 590},    {{227, 88}, {15, 70}, {113, 33}, 589},
    {{230, 122}, {115, 100}, {115, 45}, 112}, {{330, 182}, {165, 140}, {165, 80}, 111},
    {{145, 110}, {72, 60}, {72, 25}, 249},   {{145, 110}, {72, 60}, {72, 25}, 250},
    {{152, 78}, {76, 60}, {76, 29}, 652},
};

}  // namespace

WorkoutScreenMetrics::WorkoutScreenMetrics()
    : workoutButtons{}, workoutValueControls{}, panelButtons{}, panelTexts{}, workoutButtonRows{}, readoutSlots{},
      readoutKinds{}, readoutStepButtons{}, mediaButtons{}, usbMediaButtons{}, track{}, buttonStripButtons{},
      sideButtons{}, extraValueControls{}, workoutPaintPoints{}, trackProgress{}, levelSlider{},
      workoutButtonsSecond{}, videoPanelButtons{}, remoteKeys{}
{
    const LONG width = CSystemSettings::GetScreenWidth();
    const LONG height = CSystemSettings::GetScreenHeight();
    bool large = CSystemSettings::IsLargeScreen();

    workoutButtons[0] = Pick(large, {137, 29}, {98, 17});
    workoutButtons[1] = Pick(large, {30, 29}, {14, 17});
    workoutButtons[2] = Pick(large, {1150, 29}, {860, 17});
    workoutButtons[3] = Pick(large, {1257, 29}, {943, 17});
    for (int i = 4; i <= 7; ++i)
        workoutButtons[i] = large ? POINT{262 + 212 * (i - 4), 49} : POINT{192 + 163 * (i - 4), 40};
    workoutButtons[8] = Pick(large, {1278, 683}, {958, 528});
    workoutValueControls[0] = Pick(large, {30, 125}, {13, 95});
    // The speed keypad ends at the right edge of the 10-inch screen (image
    // 606 is 166 wide there), where its key face stays in reach.
    workoutValueControls[1] = Pick(large, {1150, 125}, {858, 95});
    workoutValueControls[2] = Pick(large, {1150, 125}, {842, 95});
    panelButtons = large ? std::array<POINT, 4>{{{456, 81}, {176, 81}, {595, 79}, {31, 79}}}
                         : std::array<POINT, 4>{{{412, 48}, {173, 48}, {563, 48}, {19, 48}}};
    panelTexts[0] = Pick(large, {339, 30}, {315, 20});
    panelTexts[1] = Pick(large, {339, 106}, {315, 75});
    for (int i = 0; i < 6; ++i) {
        workoutButtonRows[i] = large ? POINT{354 + 115 * i, 180} : POINT{222 + 102 * i, 160};
        workoutButtonRows[6 + i] = large ? POINT{375 + 115 * i, 317} : POINT{238 + 102 * i, 270};
    }

    large = CSystemSettings::IsLargeScreen();
    mediaTitle = Pick(large, {308, 27}, {247, 25});
    usbMediaTitle = Pick(large, {377, 15}, {247, 25});
    // The 10-inch panel fills the room between the two keypads: its video
    // window (695 x 378) and its button row.
    // On the 10-inch screen the panel ends above the readout tiles (their
    // row starts at 507): its video window is shorter there.
    videoPanelRect = PickRect(large, {349, 129, 1045, 578}, {163, 95, 858, 495});
    sidePanelRect = {40, 125, 218, 612};
    mediaWindowRect = PickRect(large, {379, 129, 992, 584}, {267, 92, 757, 455});
    usbMediaWindowRect = PickRect(large, {304, 105, 1062, 605}, {267, 92, 757, 455});
    mediaPaneRect = PickRect(large, {0, 42, 613, 383}, {1, 35, 488, 312});
    usbMediaPaneRect = PickRect(large, {0, 25, 758, 452}, {1, 35, 488, 312});
    mediaVideoRect = PickRect(large, {379, 171, 992, 512}, {268, 127, 755, 404});
    usbMediaVideoRect = PickRect(large, {304, 130, 1062, 557}, {268, 127, 755, 404});
    cornerButton = Pick(large, {33, 683}, {21, 527});
    bottomBarRect = PickRect(large, {0, 653, 199, 736}, {0, 486, 196, 567});

    large = CSystemSettings::IsLargeScreen();
    readoutSlots = ReadoutSlots(large, width, height);
    for (int kind = 0; kind < kReadoutKindCount; ++kind) {
        const KindRow& row = large ? kKindsLarge[kind] : kKindsTen[kind];
        readoutKinds[kind] = {row.size, row.labelAnchor, row.valueAnchor, row.imageId};
    }
    readoutStepButtons[3] = {Pick(large, {265, 80}, {218, 70}),
                             {Pick(large, {229, 5}, {180, 7}), Pick(large, {5, 5}, {3, 7})},
                             {599, 588, 597, 598}};
    readoutStepButtons[5] = {{0, 0},
                             {Pick(large, {397, 50}, {280, 5}), Pick(large, {16, 50}, {6, 5})},
                             {594, 595, 592, 593}};

    large = CSystemSettings::IsLargeScreen();
    buttonPanelRect = PickRect(large, {345, 410, 1023, 572}, {197, 340, 827, 453});
    questionPopupRect = PickRect(large, {375, 180, 994, 505}, {195, 120, 830, 453});
    // The notice stays up for ten seconds while the workout goes on: over the
    // top of the program view, clear of the page's buttons and tabs.
    heartRateNoticeRect = PickRect(large, {494, 140, 874, 340}, {322, 110, 702, 310});
    largeVideoRect = PickRect(large, {259, 119, 1107, 599}, {256, 108, 768, 408});
    fullScreenVideoRect = PickRect(large, {0, 0, 1368, 658}, {0, 0, 1024, 490});
    childRectA = PickRect(large, {269, 140, 1092, 595}, {172, 114, 850, 459});
    childRectB = PickRect(large, {270, 105, 1095, 150}, {190, 80, 835, 120});
    // Back, next, previous, play: on every screen they stand back, previous,
    // play, next from left to right, so that a hand finds them in one place
    // on every machine.
    mediaButtons = large ? std::array<POINT, 4>{{{1, 383}, {460, 383}, {154, 383}, {307, 383}}}
                         : std::array<POINT, 4>{{{0, 313}, {369, 313}, {123, 313}, {246, 313}}};
    usbMediaButtons = large ? std::array<POINT, 4>{{{0, 452}, {570, 452}, {190, 452}, {380, 452}}}
                            : std::array<POINT, 4>{{{0, 313}, {369, 313}, {123, 313}, {246, 313}}};
    mediaStateIcon = Pick(large, {590, 15}, {455, 15});
    mediaProgress = Pick(large, {33, 268}, {21, 221});
    usbMediaProgress = Pick(large, {106, 255}, {21, 221});

    large = CSystemSettings::IsLargeScreen();
    const TrackPathShape& shape = large ? kTrackPathLarge : kTrackPathTenInch;
    const std::vector<TrackPixel> points = TrackPathPoints(shape);
    track.pointCount = shape.pointCount;
    track.halfIndex = shape.halfIndex;
    track.path = std::make_unique<POINT[]>(size_t(shape.pointCount));
    for (size_t i = 0; i < points.size() && i < size_t(shape.pointCount); ++i)
        track.path[i] = {LONG(points[i].x), LONG(points[i].y)};
    track.markerOffset = {0, 0};

    large = CSystemSettings::IsLargeScreen();
    buttonStripButtons[0] = Pick(large, {47, 16}, {48, 17});
    buttonStripButtons[1] = Pick(large, {110, 16}, {111, 17});
    sideButtons[0] = Pick(large, {634, 668}, {462, 500});
    sideButtons[1] = Pick(large, {634, 608}, {462, 440});
    // The small keypads stand beside the centre panels, not over them: the
    // bar chart and the heart-rate graph take profileChartRect, whose left
    // edge the first one keeps clear of; the second ends before the speed
    // and second-axis keypads.
    extraValueControls[0] = Pick(large, {225, 197}, {168, 155});
    extraValueControls[1] = Pick(large, {1030, 197}, {742, 155});
    childRectC = PickRect(large, {355, 200, 1005, 450}, {287, 132, 737, 382});
    profileChartRect = PickRect(large, {350, 145, 1017, 605}, {270, 115, 760, 420});
    workoutPaintPoints[0] = Pick(large, {220, 446}, {165, 402});
    workoutPaintPoints[1] = Pick(large, {960, 446}, {715, 402});
    trackProgress.frame = Pick(large, {14, 416}, {39, 325});
    trackProgress.fillOrigin = Pick(large, {14, 416}, {39, 325});
    trackProgress.fillBottom = Pick(large, 426, 333);
    trackProgress.markerTip = Pick(large, {22, 108}, {20, 88});
    trackProgress.frameEnd = Pick(large, 20, 16);
    levelSlider.textAnchor = Pick(large, {30, 49}, {20, 35});
    levelSlider.levelWidth = Pick(large, 20, 14);
    levelSlider.barLeft = Pick(large, 115, 82);
    childRectD = PickRect(large, {409, 335, 959, 433}, {316, 265, 708, 335});
    childRectE = PickRect(large, {275, 124, 1090, 274}, {195, 408, 830, 505});
    childRectF = PickRect(large, {275, 20, 1090, 170}, {195, 20, 830, 150});
    // The panels' third place, over the middle of the page.
    childRectG = PickRect(large, {275, 330, 1090, 480}, {195, 250, 830, 380});

    large = CSystemSettings::IsLargeScreen();
    workoutButtonsSecond = large ? std::array<POINT, 6>{{{426, 260}, {637, 260}, {838, 260},
                                                         {445, 400}, {656, 400}, {867, 400}}}
                                 : std::array<POINT, 6>{{{448, 180}, {284, 180}, {612, 180},
                                                         {472, 280}, {308, 280}, {636, 280}}};
    // The button row stands right under the panel's video window.
    const LONG videoButtonsTop = Pick(large, 378, 340);
    videoPanelButtons = {
        {{46, videoButtonsTop}, {500, videoButtonsTop}, {348, videoButtonsTop}, {198, videoButtonsTop}}};
    remoteKeys[0] = {65, 250};
    static constexpr LONG kKeyColumns[3] = {9, 65, 121};
    static constexpr LONG kKeyRows[3] = {82, 138, 194};
    for (int k = 1; k <= 9; ++k) remoteKeys[k] = {kKeyColumns[(k - 1) % 3], kKeyRows[(k - 1) / 3]};
    // The keypad window is the same on both screens, and so are its keys.
    static constexpr LONG kExtraRows[3] = {306, 362, 418};
    for (int k = 10; k < kRemoteKeyCount; ++k) remoteKeys[k] = {kKeyColumns[(k - 10) % 3], kExtraRows[(k - 10) / 3]};
    remoteKeys[kRemoteKeyCount] = {9, 250};
    remoteKeys[kRemoteKeyCount + 1] = {121, 250};
    remoteKeys[kRemoteKeyCount + 2] = {120, 8};
    remoteKeypadText = {60, 32};
    statusItem = Pick(large, {330, 5}, {180, 5});
    // 848 x 480 on the large screen, 512 x 300 on the 10-inch screen.
    courseVideoRect = PickRect(large, {259, 119, 1107, 599}, {256, 108, 768, 408});
    longPaceShift = Pick(large, 10, 0);
}
