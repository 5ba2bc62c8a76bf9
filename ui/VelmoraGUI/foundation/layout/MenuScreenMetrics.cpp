// The menu and set-up pages' metrics. Straight stores of each screen's
// values in member order; the settings title's x is the one value that
// follows the real screen width.
#include "LayoutMetrics.h"

#include "LayoutValues.h"
#include "settings/SystemSettings.h"

namespace {

// Keyboard key origins of one set. Rows hold keys 0 to 11, 12 to 22 and 23
// to 31; within a row each run of character keys steps by one key pitch.
struct KeyboardRows {
    LONG left;                    // keys 0, 12 and 23
    // Top row first. The rows are 75 apart on the large screen (73, 148, 223) and 56 apart on the
    // 10-inch one.
    std::array<LONG, 3> rowY;
    LONG pitch;
    LONG firstRowRun;             // keys 1 to 10
    // Key 13 stands here. Set B moves it 35 pixels right on the large screen (184 to 219) and 27
    // on the 10-inch one (143 to 170).
    LONG secondRowRun;            // keys 13 onward
    LONG secondRowRunEnd;         // last key of that run (20 or 21)
    // Read when secondRowRunEnd is below 21. The B tables run up to key 21 and store 0 here, which
    // is then ignored.
    LONG key21;
    LONG rightEdgeKey11;
    LONG key22;
    LONG thirdRowRun;             // keys 24 to 29
    LONG key30;
    LONG key31;
};

// Turns one compact row table into the origins of keys 0 to 31. secondRowRunEnd has to be 20 or
// 21: with 19, key 20 would be left at the {0, 0} the array starts with. The array needs at least
// 32 entries, as the highest index written is 31.
std::array<POINT, kKeyboardKeyCount> KeyboardKeys(const KeyboardRows& k)
{
    std::array<POINT, kKeyboardKeyCount> keys{};
    keys[0] = {k.left, k.rowY[0]};
    // Key 10 of the large set lands at 149 + 70 * 9 = 779, one pitch short of key 11 at 849, so
    // the separately stored key 11 closes the row without a gap.
    for (int i = 1; i <= 10; ++i) keys[i] = {k.firstRowRun + k.pitch * (i - 1), k.rowY[0]};
    keys[11] = {k.rightEdgeKey11, k.rowY[0]};
    keys[12] = {k.left, k.rowY[1]};
    // On the large screen set A ends with key 20 at 184 + 70 * 7 = 674, and set B with key 21 at
    // 219 + 70 * 8 = 779.
    for (int i = 13; i <= k.secondRowRunEnd; ++i) keys[i] = {k.secondRowRun + k.pitch * (i - 13), k.rowY[1]};
    // Without this test the unused 0 of a B table would overwrite the position the run has just
    // given key 21.
    if (k.secondRowRunEnd < 21) keys[21] = {k.key21, k.rowY[1]};
    keys[22] = {k.key22, k.rowY[1]};
    keys[23] = {k.left, k.rowY[2]};
    // Key 29 of the large sets comes to 254 + 70 * 5 = 604, so key 30 at 674 continues the pitch,
    // while key 31 keeps to the right edge.
    for (int i = 24; i <= 29; ++i) keys[i] = {k.thirdRowRun + k.pitch * (i - 24), k.rowY[2]};
    keys[30] = {k.key30, k.rowY[2]};
    keys[31] = {k.key31, k.rowY[2]};
    return keys;
}

// Set A holds the letters (its key 21 types "l"); set B the digits and
// symbols, whose second row starts half a key further right.
constexpr KeyboardRows kKeysLargeA{20, {73, 148, 223}, 70, 149, 184, 20, 744, 849, 849, 254, 674, 849};
constexpr KeyboardRows kKeysLargeB{20, {73, 148, 223}, 70, 149, 219, 21, 0, 849, 849, 254, 674, 849};
// Key 11 is at x 647 but keys 22 and 31 are at 646, so the three right-hand keys cannot share one
// field.
constexpr KeyboardRows kKeysTenA{21, {57, 113, 169}, 53, 117, 143, 20, 567, 647, 646, 196, 514, 646};
constexpr KeyboardRows kKeysTenB{21, {57, 113, 169}, 53, 117, 170, 21, 0, 647, 647, 196, 514, 646};

}  // namespace

// Value-initialises the listed members first, so array slots the body does not write stay zero,
// then stores one screen's values. Some stores read earlier ones: the button clusters reuse the
// pair's heights, and UserPageControls reads userPage.childRect. Keep those in order when moving
// lines.
MenuScreenMetrics::MenuScreenMetrics()
    : setupPanelImages{}, heartRateTexts{}, navButtons{}, valueControlOrigins{}, programButtons{}, infoButtons{},
      courseItemButtons{}, keyboardKeys{}, entryPadKeys{}, calendar{}, entryWidgetOrigins{}, userPage{}, summaryPanel{},
      userChildRects{}, statsChart{}, levelPage{}, userProfileTexts{}, buttonClusters{}, customProgram{},
      settingsColumns{}, regionButtons{}, regionTexts{}, regionLists{}, wifiPanel{}, settingsPage{}, courseList{},
      settingsButtons{}, firstBoot{}, regionPage{}, wifiJoinList{}, userPageLists{},
      timeZoneSelector{}, entryLine{}, infoPopup{}, textViewer{} {
    // The screen class and width are read once here. An object already built keeps its values if
    // the settings report something else later.
    const bool large = CSystemSettings::IsLargeScreen();
    const LONG screenWidth = CSystemSettings::GetScreenWidth();

    zoomOrigin = Pick(large, {1218, 458}, {911, 384});
    setupPanelImages[0] = Pick(large, {1148, 300}, {852, 253});
    setupPanelImages[1] = Pick(large, {1165, 358}, {865, 308});
    setupPanelTitle = PickRect(large, {1153, 315, 1348, 340}, {854, 261, 1001, 293});
    heartRateTexts[0] = Pick(large, {1251, 375}, {941, 318});
    heartRateTexts[1] = Pick(large, {1251, 418}, {925, 362});
    setupValueText = Pick(large, {1260, 375}, {938, 316});

    navButtons[0] = Pick(large, {1183, 83}, {907, 81});
    navButtons[1] = Pick(large, {37, 89}, {19, 28});
    // Buttons 2 to 7 form one row: x runs from 343 to 928 in steps of 117 at y 637, or from 200 to
    // 725 in steps of 105 at y 490.
    for (int i = 2; i <= 7; ++i)
        navButtons[i] = large ? POINT{343 + 117 * (i - 2), 637} : POINT{200 + 105 * (i - 2), 490};
    // Buttons 8 and 9 are stacked at the left on the large screen but at the right on the 10-inch
    // one, so neither position can be scaled from the other.
    navButtons[8] = Pick(large, {38, 219}, {865, 245});
    navButtons[9] = Pick(large, {38, 277}, {865, 305});
    userExitButton = Pick(large, {1267, 676}, {959, 523});

    // The menu-screen base's rows of three, four and three.
    static constexpr POINT kValueOriginsLarge[10] = {{401, 90}, {619, 90}, {837, 90}, {310, 90}, {528, 90},
                                                     {746, 90}, {964, 90}, {401, 28}, {619, 28}, {837, 28}};
    // The large table steps by 218 in all three rows. Here the rows of three step by 180 and the
    // row of four by 160, so a single scale factor would not reproduce this table.
    static constexpr POINT kValueOriginsTen[10] = {{280, 59}, {460, 59}, {640, 59}, {220, 59}, {380, 59},
                                                   {540, 59}, {700, 59}, {280, 20}, {460, 20}, {640, 20}};
    // Slots 0 to 2 and 3 to 6 share one height and interleave in x; slots 7 to 9 stand above them.
    // Slots 10 and 11 are filled separately below.
    for (int i = 0; i < 10; ++i) valueControlOrigins[i] = large ? kValueOriginsLarge[i] : kValueOriginsTen[i];
    // The engineering test screen's two keypads (created 20 pixels further
    // left), side by side at the right edge.
    valueControlOrigins[10] = Pick(large, {940, 125}, {700, 95});
    valueControlOrigins[11] = Pick(large, {1180, 125}, {878, 95});

    // On the 10-inch screen the info buttons end where the first value
    // control of the middle row starts (x 220).
    for (int i = 0; i < kProgramButtonCount; ++i) {
        programButtons[i] = large ? POINT{36, 218 + 58 * i} : POINT{19, 119 + 50 * i};
        infoButtons[i] = large ? POINT{222, 218 + 58 * i} : POINT{176, 119 + 50 * i};
    }
    courseItemButtons[0] = Pick(large, {24, 24}, {21, 18});
    courseItemButtons[1] = Pick(large, {777, 24}, {470, 18});

    // Index 0 is the letter set and index 1 the digit and symbol set.
    keyboardKeys[0] = KeyboardKeys(large ? kKeysLargeA : kKeysTenA);
    keyboardKeys[1] = KeyboardKeys(large ? kKeysLargeB : kKeysTenB);
    static constexpr LONG kPadColumnsLarge[kEntryPadColumns] = {20, 90, 160, 230};
    static constexpr LONG kPadColumnsTen[kEntryPadColumns] = {10, 63, 116, 169};
    static constexpr LONG kPadRowsLarge[3] = {78, 153, 228};
    static constexpr LONG kPadRowsTen[3] = {57, 113, 169};
    for (int k = 0; k < kEntryPadKeyCount; ++k) {
        // Keys are numbered along the rows. With four columns key 5 is column 1, row 1, which
        // gives {90, 153} or {63, 113}. The row tables hold three entries, so more than twelve
        // keys would read past their end.
        const int column = k % kEntryPadColumns, row = k / kEntryPadColumns;
        entryPadKeys[k] = large ? POINT{kPadColumnsLarge[column], kPadRowsLarge[row]}
                                : POINT{kPadColumnsTen[column], kPadRowsTen[row]};
    }
    // The entry pad's cells and number stand as far inside the display's well
    // (x 26 | 20) on both screens.
    entryPadDisplayOrigin = Pick(large, {37, 30}, {31, 20});
    keyboardDisplayOrigin = Pick(large, {37, 30}, {23, 20});
    userListRect = PickRect(large, {313, 178, 1033, 602}, {200, 159, 777, 503});
    programRail = PickRect(large, {20, 202, 286, 618}, {6, 108, 230, 474});

    calendar.title = Pick(large, {360, 38}, {286, 29});
    // The step equals the width in calendar.cellStep (90 | 72), which keeps the heads on the same
    // pitch as the cells. Change both together. The last head is at 90 * 7 + 44 = 674, or 72 * 7 +
    // 36 = 540.
    for (int c = 0; c < 8; ++c) calendar.columnHeads[c] = large ? POINT{90 * c + 44, 97} : POINT{72 * c + 36, 79};
    calendar.dayNumber = Pick(large, {82, 128}, {69, 101});
    calendar.weekLabel = Pick(large, {44, 145}, {36, 118});
    calendar.marker = Pick(large, {44, 149}, {36, 119});
    calendar.selection = Pick(large, {0, 111}, {1, 88});
    calendar.cellStep = large ? SIZE{90, 61} : SIZE{72, 49};
    calendar.cellTouch = SIZE{89, 60};
    calendar.previousArrow = PickRect(large, {105, 15, 157, 67}, {75, 10, 119, 54});
    calendar.nextArrow = PickRect(large, {562, 15, 614, 67}, {456, 10, 500, 54});
    calendar.splitOffset = 20;
    calendar.arrowSlack = 5;

    entryWidgetOrigins[0] = Pick(large, {180, 447}, {130, 366});
    entryWidgetOrigins[1] = Pick(large, {496, 447}, {378, 366});
    userPage.buttons[0] = Pick(large, {1093, 285}, {800, 191});
    userPage.buttons[1] = Pick(large, {1249, 285}, {962, 191});
    // This is 207 x 255 on both screens, the size of the summary panel's image; only the position
    // differs. It must be stored before the call to UserPageControls, which places buttons from
    // its edges.
    userPage.childRect = PickRect(large, {1094, 348, 1301, 603}, {800, 245, 1007, 500});
    keyboardRight = Pick(large, 1175, 893);
    entryPadSize = large ? SIZE{376, 321} : SIZE{269, 234};
    UserPageControls(large);

    // Inside the panel image kPanelImage (207 x 255 on both screens).
    summaryPanel.noWorkoutRect = {10, 95, 197, 255};
    // These are offsets from the panel's corner, and x 103 is the middle of its 207 pixels. Only
    // the first anchor's height depends on the screen.
    summaryPanel.anchors = {{Pick(large, {103, 20}, {103, 15}), {103, 40}, {103, 60}, {103, 95}}};
    summaryPanel.scoreRect = {5, 215, 202, 255};
    userChildRects[0] = Pick(large, {270, 59}, {186, 59});
    userChildRects[1] = Pick(large, {948, 641}, {778, 564});

    statsChart.plotFrame = PickRect(large, {113, 380, 568, 515}, {97, 296, 498, 462});
    // The last of the nine figures is at 161 + 22 * 8 = 337, or 121 + 18 * 8 = 265, above the plot
    // frame's top at 380 | 296. A larger valueStep has to keep that clearance.
    statsChart.intervalValues = Pick(large, {137, 161}, {112, 121});
    statsChart.totals = Pick(large, {400, 161}, {350, 121});
    // Nine interval figures stand between the heading and the bar well.
    statsChart.valueStep = Pick(large, 22, 18);
    statsChart.intervalDate = Pick(large, {330, 55}, {300, 56});
    statsChart.title = Pick(large, {400, 120}, {350, 92});
    statsChart.segmentLabel = Pick(large, {140, 120}, {112, 92});
    statsChart.infoButton = Pick(large, {604, 21}, {540, 11});
    statsChart.backArrow = Pick(large, {22, 509}, {20, 441});
    // The touch area is stored apart from the arrow's origin, so moving the arrow means changing
    // both. The same holds for the forward arrow.
    statsChart.backArrowTouch = PickRect(large, {22, 510, 74, 562}, {19, 441, 65, 487});
    statsChart.forwardArrow = Pick(large, {606, 509}, {530, 441});
    statsChart.forwardArrowTouch = PickRect(large, {607, 510, 659, 562}, {529, 441, 574, 486});
    statsChart.maxBars = 8;
    statsChart.barHeight = 100;
    statsChart.barGap = 22;
    // Twice the slack is 14, below the bar gap of 22, so bars widened by it on both sides still
    // leave 8 pixels between neighbours.
    statsChart.barTouchSlack = 7;
    statsChart.barNumberGap = 5;
    summaryFrame = {545, 440, 621, 520};

    // Only the origin, weight column and value text are set here; LevelPageControls fills in other
    // levelPage fields at the end of the constructor.
    levelPage.origin = Pick(large, {1156, 246}, {850, 215});
    levelPage.weightColumn = large ? SIZE{185, 503} : SIZE{150, 386};
    levelPage.valueText = Pick(large, {979, 257}, {714, 205});
    userProfileTexts.firstLine = Pick(large, {524, 187}, {345, 144});
    userProfileTexts.lineStep = Pick(large, 47, 44);
    userProfileTexts.firstIcon = Pick(large, {540, 175}, {350, 132});
    userProfileTexts.buttons[0] = Pick(large, {1241, 89}, {937, 28});
    userProfileTexts.buttons[1] = Pick(large, {138, 89}, {105, 28});
    keyboardDisplayHeight = Pick(large, 33, 30);

    // The first index is the number of buttons less one and the second is the button within the
    // cluster: row 0 is a lone button, row 1 the pair.
    buttonClusters[0][0] = Pick(large, {642, 102}, {463, 90});
    buttonClusters[1][0] = Pick(large, {450, 156}, {335, 129});
    buttonClusters[1][1] = Pick(large, {470, 77}, {359, 70});
    // Three and more stage buttons stand in a zigzag like the pair's, low
    // first, centred right of the warm-up and cool-down buttons; buttons of
    // one line stay a button apart.
    const LONG clusterCentre = Pick(large, 590, 406), clusterPitch = Pick(large, 42, 37);
    // Taken from the pair stored above. Read before those stores, both heights would be 0 and the
    // zigzag would collapse onto the top edge.
    const LONG lowY = buttonClusters[1][0].y, highY = buttonClusters[1][1].y;
    // Rows beyond this count, and slots beyond a row's own buttons, keep the {0, 0} of the
    // initialiser.
    const int clusterRows = large ? kButtonClusterRows : kTenInchClusterRows;
    for (int n = 3; n <= clusterRows; ++n) {
        for (int i = 0; i < n; ++i) {
            // Three buttons on the large screen get x 548, 590 and 632; four get 527, 569, 611 and
            // 653. With the 10-inch pitch of 37 and an even count the half pixel is dropped: four
            // buttons start at 406 - 111 / 2 = 351.
            const LONG x = clusterCentre - clusterPitch * (n - 1) / 2 + clusterPitch * i;
            buttonClusters[size_t(n - 1)][size_t(i)] = {x, i % 2 == 0 ? lowY : highY};
        }
    }

    customProgram.upperButtons[0] = Pick(large, {248, 81}, {157, 70});
    customProgram.upperButtons[1] = Pick(large, {292, 37}, {189, 29});
    customProgram.chartRect = PickRect(large, {318, 550, 1143, 768}, {253, 420, 823, 580});
    customProgram.lowerButtons[0] = Pick(large, {104, 37}, {84, 42});
    customProgram.lowerButtons[1] = Pick(large, {15, 37}, {31, 42});
    customProgram.caption = Pick(large, {790, 25}, {560, 20});
    settingsEntryButton = Pick(large, {1175, 65}, {870, 30});
    settingsColumns.leftHead = Pick(large, {707, 90}, {505, 55});
    // The first row is exactly one rowStep below the head: 90 + 45 = 135, or 55 + 40 = 95. A new
    // step needs a new first row to keep the spacing even.
    settingsColumns.firstRow = Pick(large, {707, 135}, {505, 95});
    settingsColumns.rowStep = Pick(large, 45, 40);
    settingsColumns.rightHead = Pick(large, {682, 90}, {480, 55});

    static constexpr POINT kRegionButtonsLarge[6] = {{499, 540}, {687, 540}, {610, 211},
                                                     {610, 288}, {499, 460}, {687, 460}};
    static constexpr POINT kRegionButtonsTen[6] = {{357, 420}, {518, 420}, {447, 188},
                                                   {447, 241}, {357, 370}, {518, 370}};
    for (int i = 0; i < 6; ++i) regionButtons[i] = large ? kRegionButtonsLarge[i] : kRegionButtonsTen[i];
    menuBanner = Pick(large, {835, 216}, {617, 200});
    regionTexts[0] = Pick(large, {677, 190}, {509, 142});
    regionTexts[1] = Pick(large, {677, 350}, {509, 262});
    // The second list is 160 | 120 below the first, the same distance as between the two texts, so
    // each text stays 30 | 18 above its list.
    regionLists[0] = PickRect(large, {407, 220, 956, 319}, {317, 160, 709, 229});
    regionLists[1] = PickRect(large, {407, 380, 956, 479}, {317, 280, 709, 349});

    wifiPanel.networkButtons[0] = Pick(large, {475, 93}, {424, 78});
    wifiPanel.networkButtons[1] = Pick(large, {475, 165}, {424, 153});
    wifiPanel.lowerButtons[0] = Pick(large, {58, 296}, {43, 280});
    wifiPanel.lowerButtons[1] = Pick(large, {406, 296}, {349, 280});
    // Rows of the panel (frame kRowFrameImage) at y 91 + 47 r | 89 + 49 r: the
    // signal icon at the left, the name after it, the in-use mark at the
    // right end.
    for (int r = 0; r < kWifiRowCount; ++r) {
        // Row 2 starts at 91 + 94 = 185, or 89 + 98 = 187. Icon, text and mark are placed from
        // this top, so they move together when the pitch changes.
        const LONG top = large ? 91 + 47 * r : 89 + 49 * r;
        wifiPanel.rowIcons[r] = Pick(large, {68, top + 6}, {52, top + 6});
        wifiPanel.rowTexts[r] = Pick(large, {116, top + 11}, {92, top + 9});
        wifiPanel.rowMarks[r] = Pick(large, {416, top + 6}, {360, top + 6});
    }
    // Starts at the top of row 0 but has its own fixed bottom, which does not follow the row
    // pitch.
    wifiPanel.listTouch = PickRect(large, {58, 91, 458, 275}, {44, 89, 394, 274});

    settingsPage.firstSwitch = PickRect(large, {1040, 84, 1090, 118}, {795, 50, 837, 80});
    // Same step as settingsColumns.rowStep. If the two part, switches and text rows drift further
    // apart with each line.
    settingsPage.switchStep = Pick(large, 45, 40);
    settingsPage.firstListRow[0] = Pick(large, {707, 83}, {505, 70});
    settingsPage.firstListRow[1] = Pick(large, {682, 83}, {470, 70});
    settingsPage.listStep = Pick(large, 41, 35);
    settingsPage.headY = Pick(large, 42, 35);
    settingsPage.cornerButton = Pick(large, {1268, 676}, {960, 524});
    courseList.frame = PickRect(large, {257, 33, 1110, 514}, {245, 49, 778, 349});
    // The name strip (image kItemBackground) across the foot of the picture.
    courseList.listRect = PickRect(large, {257, 414, 1110, 514}, {245, 269, 778, 349});
    courseList.itemName = Pick(large, {426, 50}, {275, 40});
    statsChartTitle = Pick(large, {330, 28}, {300, 32});

    // The three buttons form a column 70 pixels apart on the large screen and a row along y 510 on
    // the 10-inch one.
    settingsButtons.buttons[0] = Pick(large, {1175, 536}, {190, 510});
    settingsButtons.buttons[1] = Pick(large, {1175, 606}, {437, 510});
    settingsButtons.buttons[2] = Pick(large, {1175, 676}, {681, 510});
    // Centred on the real screen, whatever its width.
    settingsButtons.titles[0] = {screenWidth / 2, 70};
    // Unlike the settings title, this x is fixed and does not follow screenWidth.
    firstBoot.title = Pick(large, {683, 70}, {517, 60});
    firstBoot.buttons[0] = Pick(large, {143, 384}, {107, 300});
    firstBoot.buttons[1] = Pick(large, {1172, 384}, {872, 300});
    userPageLists.firstRow = Pick(large, {524, 140}, {380, 100});
    userPageLists.textX = 539;
    timeZoneSelector.button = Pick(large, {95, 45}, {110, 20});
    timeZoneSelector.boxTop = Pick(large, 198, 130);
    timeZoneSelector.regionBoxTop = Pick(large, 260, 152);
    timeZoneSelector.captionX = Pick(large, 339, 317);
    // The rows start under the box's title band; the paging buttons stand in
    // a column right of them.
    timeZoneSelector.firstRow = {110, 38};
    timeZoneSelector.upButton = Pick(large, {622, 110}, {572, 90});
    FirstBootControls(large);
    // The large lines are 401 x 44, 80 apart; the 10-inch ones are 48 x 38 at the right, 48 apart.
    regionPage.lines =
        large ? std::array<RECT, kRegionLineCount>{{{549, 133, 950, 177},
                                                    {549, 213, 950, 257},
                                                    {549, 293, 950, 337},
                                                    {549, 373, 950, 417}}}
              : std::array<RECT, kRegionLineCount>{
                    {{710, 112, 758, 150}, {710, 160, 758, 198}, {710, 208, 758, 246}, {710, 256, 758, 294}}};
    // On the large screen the label ends 15 left of the line's edge at 549 and the value starts 12
    // inside it, so both must follow if that edge moves. The 10-inch figures are not tied to its
    // line rectangles.
    regionPage.labelRight = Pick(large, 549 - 15, 395);
    regionPage.valueLeft = Pick(large, 549 + 12, 410);
    regionPage.valueInset = Pick(large, 50, 45);
    regionPage.firstLanguageButton = Pick(large, {400, 440}, {280, 320});
    regionPage.languageStep = large ? SIZE{190, 62} : SIZE{160, 52};
    wifiJoinList.firstRow = PickRect(large, {485, 160, 885, 202}, {324, 129, 674, 167});
    wifiJoinList.rowStep = Pick(large, 47, 49);
    // The insets match the Wi-Fi panel's rows: there the icon is at 58 + 10 = 68, the text at 58 +
    // 58 = 116 and the mark at 458 - 42 = 416. On the 10-inch screen 44 + 8, 44 + 48 and 394 - 34
    // give 52, 92 and 360.
    wifiJoinList.iconInset = Pick(large, 10, 8);
    wifiJoinList.textInset = Pick(large, 58, 48);
    wifiJoinList.checkFromRight = Pick(large, 42, 34);
    wifiJoinList.markTop = Pick(large, 5, 6);
    LevelPageControls(large);

    entryLine.keyboardCellWidth = Pick(large, 28, 20);
    entryLine.padCellWidth = 20;
    entryLine.promptGap = 15;
    entryLine.promptInset = 10;
    entryLine.padValueDisplay = PickRect(large, {37, 27, 348, 63}, {31, 12, 255, 52});
    entryLine.padAmPmOffset = {105, 15};
    infoPopup.shiftLeft = Pick(large, 76, 31);
    infoPopup.titleY = 10;
    infoPopup.rowY = {110, 155, 200, 245};
    infoPopup.valueGap = 20;
    infoPopup.closeButton = Pick(large, {570, 13}, {578, 13});
    infoPopup.decoration = Pick(large, {430, 300}, {380, 260});
    // Five more than buttonsFromRight on both screens, so the text stops 5 pixels short of the
    // buttons.
    textViewer.textRightMargin = Pick(large, 61, 69);
    textViewer.buttonsFromRight = Pick(large, 56, 64);
    textViewer.upButtonY = Pick(large, 90, 48);
    textViewer.downButtonY = Pick(large, 160, 126);
    textViewer.popupTop = Pick(large, 198, 130);
    textViewer.titleY = 10;
    // The viewer ends left of the close and accept buttons, whose column
    // takes the box's right end (740 / 680 wide).
    textViewer.viewer = PickRect(large, {18, 46, 119, 312}, {18, 46, 111, 312});
    textViewer.closeButton = Pick(large, {622, 13}, {570, 13});
    // 740 - 119 = 621 and 680 - 111 = 569 give this x: the viewer's right value counts from the
    // box's right end, so change it together with this button.
    textViewer.acceptButton = Pick(large, {621, 293}, {569, 284});
}

// Fills userPage through a reference and needs childRect already stored. With an empty rectangle
// the workout and calories buttons would gather around the screen's corner.
void MenuScreenMetrics::UserPageControls(bool large) {
    UserPageMetrics& u = userPage;
    u.firstFormRow = Pick(large, {560, 140}, {330, 100});
    u.formRowStep = Pick(large, 44, 38);
    u.firstLocalRowY = Pick(large, 200, 140);
    u.localRowStep = Pick(large, 64, 52);
    u.titleY = Pick(large, 85, 58);
    u.positionBelowSummary = Pick(large, 40, 30);
    u.firstConsent = Pick(large, {1060, 314}, {760, 238});
    u.consentStep = Pick(large, 60, 50);
    // On the large screen the lines end under the buttons' right edge (1355).
    u.consentRightMargin = Pick(large, 13, 4);
    const RECT summary = u.childRect;
    // Hangs from the summary's lower right corner: {1301 - 52, 603 + 14} = {1249, 617}, or {1007 -
    // 44, 500 + 6} = {963, 506}. The previous button copies this y, so it has to come second.
    u.nextWorkoutButton = {summary.right - Pick(large, 52, 44), summary.bottom + Pick(large, 14, 6)};
    u.previousWorkoutButton = {summary.left, u.nextWorkoutButton.y};
    u.historyTab = Pick(large, {1220, 470}, {880, 376});  // under the toggles
    u.deleteButton = Pick(large, {1250, 560}, {930, 446});
    u.caloriesInfoButton = {summary.left - Pick(large, 70, 56), summary.top};
    const LONG toggleLeft = Pick(large, 1000, 712), toggleRight = Pick(large, 1180, 866);
    const LONG genderY = Pick(large, 120, 86), unitsY = Pick(large, 186, 142);
    u.genderToggles = {{{toggleLeft, genderY}, {toggleRight, genderY}}};
    u.unitsToggles = {{{toggleLeft, unitsY}, {toggleRight, unitsY}}};
    // Signed distances from a centre line, not screen positions; the negative ones lie to its
    // left.
    u.cloudButtonsFromCentre =
        large ? std::array<LONG, 4>{-190, 70, -260, 200} : std::array<LONG, 4>{-150, 50, -210, 160};
    u.cloudButtonsY = Pick(large, 260, 200);
    // Each toggle stands beside its consent line, a little above its middle.
    const LONG toggleRaise = Pick(large, 24, 20);
    // Uses firstConsent and consentStep, so both must be set before. The second toggle is at 314 +
    // 60 - 24 = 350, or 238 + 50 - 20 = 268.
    for (int i = 0; i < 2; ++i)
        u.consentToggles[size_t(i)] = {toggleLeft, u.firstConsent.y + u.consentStep * i - toggleRaise};
    // Negative on both axes: an offset to the left and up, to be added to another position.
    u.resetPasscodeOffset = Pick(large, {-58, -27}, {-48, -22});
}

void MenuScreenMetrics::FirstBootControls(bool large) {
    FirstBootMetrics& f = firstBoot;
    f.subtitle = Pick(large, {683, 114}, {517, 94});
    f.stepColumns = large ? std::array<LONG, 3>{400, 792, 0} : std::array<LONG, 3>{190, 437, 684};
    // The sizes add up to 14 on both screens (4 + 10, or 4 + 8 + 2). The large screen's third
    // column is empty, which is why its x is 0 as well. Keep the totals equal when moving entries
    // between columns.
    f.stepColumnSizes = large ? std::array<LONG, 3>{4, 10, 0} : std::array<LONG, 3>{4, 8, 2};
    f.stepTop = Pick(large, 130, 110);
    f.stepPitch = Pick(large, 62, 54);
    f.summaryList = Pick(large, {990, 130}, {40, 60});
    f.summaryPitch = Pick(large, 62, 54);
    f.clockFormat =
        large ? std::array<POINT, 2>{{{538, 340}, {764, 340}}} : std::array<POINT, 2>{{{395, 262}, {595, 262}}};
    f.wifiButtons =
        large ? std::array<POINT, 2>{{{485, 450}, {709, 450}}} : std::array<POINT, 2>{{{324, 420}, {524, 420}}};
    f.pageButtons =
        large ? std::array<POINT, 2>{{{905, 160}, {905, 230}}} : std::array<POINT, 2>{{{690, 129}, {690, 190}}};
    // The 10-inch summary lines stand one pixel below the clock's.
    f.firstClockLine = PickRect(large, {538, 178, 940, 220}, {395, 128, 745, 166});
    f.firstSummaryLine = PickRect(large, {538, 178, 940, 220}, {395, 129, 745, 167});
    // Lines are 42 | 38 high, so this step leaves 6 | 11 pixels between them.
    f.lineStep = Pick(large, 48, 49);
    f.valueInset = Pick(large, 50, 45);
}

// Completes levelPage without reading the fields set earlier, so unlike UserPageControls it does
// not depend on where it is called.
void MenuScreenMetrics::LevelPageControls(bool large) {
    LevelPageMetrics& l = levelPage;
    l.title = Pick(large, {440, 92}, {330, 72});
    l.header = Pick(large, {765, 160}, {560, 122});
    l.firstRow = Pick(large, {765, 206}, {560, 158});
    l.rowStep = Pick(large, 34, 26);
    l.firstCell = Pick(large, {300, 130}, {225, 100});
    // Exceeds the cell height (72 | 54) by 16 | 12, the gap between stacked cells.
    l.cellStep = Pick(large, 88, 66);
    l.cell = large ? SIZE{280, 72} : SIZE{210, 54};
    l.cellNumber = Pick(large, {40, 36}, {30, 27});
    l.firstBar = PickRect(large, {80, 23, 116, 45}, {58, 17, 85, 35});
    // Equals the first bar's width (116 - 80 = 36, 85 - 58 = 27). Five such widths end at 260 |
    // 193, inside the cell's 280 | 210; a sixth would reach 296 | 220 and overrun it.
    l.barGrowth = Pick(large, 36, 27);
    l.panel = Pick(large, {950, 130}, {682, 100});
    // In the well at the foot of the panel (its picture's info area).
    l.infoIcon = Pick(large, {1019, 394}, {742, 286});
    // Starts at the same corner as the panel, so the two must be moved together.
    l.infoRect = PickRect(large, {950, 130, 1142, 470}, {682, 100, 846, 350});
}
