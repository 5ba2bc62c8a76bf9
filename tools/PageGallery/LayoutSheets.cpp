// The layout metrics' sheets. Each puts a page's background (or the box or
// panel picture its members are relative to) under the members of one
// sub-object: buttons drawn with their normal picture and outlined, windows
// and text rectangles outlined, text anchors and image origins as crosses,
// each named. The readout sheets draw every tile the workout page makes in
// its arrangement; the track sheet puts the path's points over image 248.
#include "Sheets.h"
#include "foundation/layout/GaugeFaces.h"
#include "foundation/layout/LayoutMetrics.h"

#include <string>

namespace {

using std::to_wstring;

// Takes right and bottom as width and height, which holds as long as screenRect starts at 0, 0.
SIZE ScreenSheet(const SheetContext& c) {
    return {c.metrics.screenRect.right, c.metrics.screenRect.bottom};
}

// Gives the origin of a box. Passed to Button or to Add, it turns members that are relative to the
// box into places on the sheet.
POINT Corner(const RECT& r) { return {r.left, r.top}; }

// Shifts both corners, so the size stays: {10, 20, 30, 40} moved by {5, 7} is {15, 27, 35, 47}.
RECT Moved(const RECT& r, POINT by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

POINT Add(POINT a, POINT b) { return {a.x + b.x, a.y + b.y}; }

// Draws the picture and returns the rectangle it covers on the sheet. The size comes from the
// picture itself, so members laid over it line up with what is really drawn, whatever the screen
// size.
RECT BoxAt(SheetCanvas& canvas, int id, LONG left, LONG top) {
    const SIZE s = canvas.Picture(id, left, top);
    return {left, top, left + s.cx, top + s.cy};
}

// Halves the screen and the picture separately, which can differ by a pixel from halving the
// difference. A box 801 wide on a 1368 wide screen starts at 684 - 400 = 284, where (1368 - 801) /
// 2 would give 283.
RECT CentredBox(SheetCanvas& canvas, const SheetContext& c, int id, LONG top) {
    const SIZE s = canvas.PictureSize(id);
    return BoxAt(canvas, id, c.metrics.screenRect.right / 2 - s.cx / 2, top);
}

// ---- home ---------------------------------------------------------------------

void HomeSheet(const SheetContext& c, SheetCanvas& canvas) {
    canvas.Picture(102, 0, 0);
    // Picture numbers in the order of home.buttons. A 0, as at 7 and 23, means that no button is
    // drawn for that index, while the others keep their own number as label.
    const int images[kHomeButtonCount] = {486, 482, 481, 480, 479, 478, 477, 0,   483, 483, 483, 483, 483,
                                          483, 208, 483, 536, 536, 536, 536, 536, 536, 270, 0,   659};
    for (int i = 0; i < kHomeButtonCount; ++i)
        if (images[i]) canvas.Button(c.metrics.home.buttons[size_t(i)], images[i], kButtonMark, to_wstring(i));
    // The status item's place is read from the workout metrics, so a change there moves it on this
    // sheet and on the workout sheet alike.
    canvas.Point(c.metrics.workout.statusItem, kImageMark, L"statusItem");
    canvas.Title(L"home: HomeScreenMetrics.buttons");
}

// ---- menu pages -----------------------------------------------------------------

void MenuSheet(const SheetContext& c, SheetCanvas& canvas) {
    const MenuScreenMetrics& m = c.metrics.menu;
    canvas.Picture(104, 0, 0);
    for (int i = 0; i < 10; ++i) {
        const POINT o = m.valueControlOrigins[size_t(i)];
        // Picture 573 is measured for its size and not drawn. The ten value fields share that size
        // and differ in origin alone.
        const SIZE s = canvas.PictureSize(573);
        canvas.Outline(RECT{o.x, o.y, o.x + s.cx, o.y + s.cy}, kWindowMark, L"value " + to_wstring(i));
    }
    // Indexed like navButtons: entry i is the picture of button i, so the two must keep the same
    // order.
    const int nav[kNavButtonCount] = {523, 521, 529, 528, 527, 526, 525, 524, 536, 536};
    for (int i = 0; i < kNavButtonCount; ++i)
        canvas.Button(m.navButtons[size_t(i)], nav[i], kButtonMark, L"nav " + to_wstring(i));
    for (int i = 0; i < kProgramButtonCount; ++i) {
        // The labels are button numbers, not array indices: i = 0 is marked program 10 and 17, i =
        // 1 is marked program 11 and 18.
        canvas.Button(m.programButtons[size_t(i)], 536, kButtonMark, L"program " + to_wstring(10 + i));
        canvas.Button(m.infoButtons[size_t(i)], 483, kButtonMark, to_wstring(17 + i));
    }
    canvas.Point(m.setupPanelImages[0], kImageMark, L"setupPanelImages 0");
    canvas.Point(m.setupPanelImages[1], kImageMark, L"setupPanelImages 1");
    canvas.Outline(m.setupPanelTitle, kTextMark, L"setupPanelTitle");
    canvas.Point(m.heartRateTexts[0], kTextMark, L"heartRateTexts 0");
    canvas.Point(m.heartRateTexts[1], kTextMark, L"heartRateTexts 1");
    canvas.Point(m.setupValueText, kTextMark, L"setupValueText");
    canvas.Point(m.zoomOrigin, kButtonMark, L"zoomOrigin");
    canvas.Point(m.menuBanner, kImageMark, L"menuBanner");
    canvas.Outline(m.programRail, kImageMark, L"programRail");
    canvas.Title(L"menu: navigation, program and info buttons, value fields, set-up panel");
}

void UserSheet(const SheetContext& c, SheetCanvas& canvas) {
    // Gathers anchors from several pages over one background, so marks that lie on each other here
    // need not meet on a real page.
    const MenuScreenMetrics& m = c.metrics.menu;
    canvas.Picture(104, 0, 0);
    canvas.Outline(m.userListRect, kWindowMark, L"userListRect");
    // userChildRects holds two points that are the opposite corners of one rectangle: entry 0 is
    // the top left, entry 1 the bottom right.
    canvas.Outline(RECT{m.userChildRects[0].x, m.userChildRects[0].y, m.userChildRects[1].x, m.userChildRects[1].y},
                   kWindowMark, L"userChildRects");
    canvas.Outline(m.userPage.childRect, kWindowMark, L"userPage.childRect");
    canvas.Button(m.userPage.buttons[0], 536, kButtonMark, L"userPage 0");
    canvas.Button(m.userPage.buttons[1], 536, kButtonMark, L"userPage 1");
    canvas.Point(m.userExitButton, kButtonMark, L"userExitButton");
    canvas.Point(m.entryWidgetOrigins[0], kWindowMark, L"entryWidgetOrigins 0");
    canvas.Point(m.entryWidgetOrigins[1], kWindowMark, L"entryWidgetOrigins 1");
    // Four text lines spaced by lineStep from the first one, so the last stands three steps below
    // it.
    for (int i = 0; i < 4; ++i)
        canvas.Point(POINT{m.userProfileTexts.firstLine.x, m.userProfileTexts.firstLine.y + i * m.userProfileTexts.lineStep},
                     kTextMark, L"profile " + to_wstring(i));
    canvas.Point(m.userProfileTexts.firstIcon, kImageMark, L"profile icon");
    canvas.Point(m.userProfileTexts.buttons[0], kButtonMark, L"profile button 0");
    canvas.Point(m.userProfileTexts.buttons[1], kButtonMark, L"profile button 1");
    canvas.Point(m.userPageLists.firstRow, kTextMark, L"userPageLists");
    // The first-boot title and its two buttons are drawn here, while FirstBootSheet leaves them
    // out and shows the steps.
    canvas.Point(m.firstBoot.title, kTextMark, L"firstBoot title");
    canvas.Point(m.firstBoot.buttons[0], kButtonMark, L"firstBoot 0");
    canvas.Point(m.firstBoot.buttons[1], kButtonMark, L"firstBoot 1");
    canvas.Point(m.levelPage.origin, kImageMark, L"levelPage");
    canvas.Point(m.levelPage.valueText, kTextMark, L"levelPage value");
    canvas.Point(m.timeZoneSelector.button, kButtonMark, L"timeZoneSelector");
    canvas.Title(L"user, first-boot and level pages (telling values)");
}

// The user page's own controls over its background: the form and local
// profile rows, the consent lines and every button the page places.
void UserControlsSheet(const SheetContext& c, SheetCanvas& canvas) {
    const UserPageMetrics& u = c.metrics.menu.userPage;
    const LONG width = c.metrics.screenRect.right, centre = width / 2;
    canvas.Picture(619, 0, 0);
    // Measured once and used for the form rows' outlines and again below, where the reset button
    // is placed from the frame's right edge.
    const SIZE frame = canvas.PictureSize(642);
    for (int i = 0; i < 7; ++i) {
        // The metrics give the text anchor of a row. Its frame starts 15 to the right of the
        // anchor and 20 above it, so an anchor at 300, 200 has its frame's corner at 315, 180.
        const POINT at{u.firstFormRow.x, u.firstFormRow.y + u.formRowStep * i};
        canvas.Outline(RECT{at.x + 15, at.y - 20, at.x + 15 + frame.cx, at.y - 20 + frame.cy}, kWindowMark, L"");
        canvas.Point(at, kTextMark, L"form " + to_wstring(i));
    }
    // The local rows share the form rows' x but have a first y and a step of their own. They are
    // drawn over the form rows, as both belong to the same page.
    for (int i = 0; i < 4; ++i)
        canvas.Point(POINT{u.firstFormRow.x, u.firstLocalRowY + u.localRowStep * i}, kTextMark,
                     L"local " + to_wstring(i));
    canvas.Point(POINT{centre, u.titleY}, kTextMark, L"title (half the width)");
    for (int i = 0; i < 2; ++i) {
        // firstConsent.y is the middle of a line, and the box reaches half a step up and down.
        // With y 500 and step 40 the lines cover 480 to 520 and 520 to 560, so they touch without
        // overlapping.
        const LONG middle = u.firstConsent.y + u.consentStep * i;
        canvas.Outline(RECT{u.firstConsent.x, middle - u.consentStep / 2, width - u.consentRightMargin,
                            middle + u.consentStep / 2},
                       kTextMark, i ? L"terms" : L"share");
        canvas.Button(u.consentToggles[size_t(i)], 690, kButtonMark, L"");
    }
    canvas.Outline(u.childRect, kWindowMark, L"summary");
    const RECT& summary = u.childRect;
    // The text is centred under the summary: x is the middle of the rectangle, y counts from its
    // bottom edge.
    canvas.Point(POINT{(summary.left + summary.right) / 2, summary.bottom + u.positionBelowSummary}, kTextMark,
                 L"position");
    canvas.Button(u.nextWorkoutButton, 189, kButtonMark, L"next");
    canvas.Button(u.previousWorkoutButton, 190, kButtonMark, L"previous");
    canvas.Button(u.historyTab, 210, kButtonMark, L"historyTab");
    canvas.Button(u.deleteButton, 262, kButtonMark, L"deleteButton");
    canvas.Button(u.caloriesInfoButton, 719, kButtonMark, L"calories info");
    // The first row names the gender buttons, the second the units buttons, and the loop below
    // takes one of each per turn.
    const wchar_t* toggles[2][2] = {{L"male", L"female"}, {L"metric", L"standard"}};
    for (int i = 0; i < 2; ++i) {
        canvas.Button(u.genderToggles[size_t(i)], 536, kButtonMark, toggles[0][i]);
        canvas.Button(u.unitsToggles[size_t(i)], 536, kButtonMark, toggles[1][i]);
    }
    // Pictures and names run in the order of cloudButtonsFromCentre. The last two buttons are
    // drawn without a name.
    const int cloud[4] = {686, 688, 483, 483};
    const wchar_t* cloudNames[4] = {L"create", L"log in", L"", L""};
    // The four share one y, and their x counts from the middle of the screen: an offset of -200 on
    // a 1368 wide screen gives 484.
    for (int i = 0; i < 4; ++i)
        canvas.Button(POINT{centre + u.cloudButtonsFromCentre[size_t(i)], u.cloudButtonsY}, cloud[i], kButtonMark,
                      cloudNames[i]);
    // The anchor of form row 1. The button's x offset counts from the right edge of that row's
    // frame, hence the 15 and the frame's width: anchor 300, frame 400 and offset 10 give 725. Its
    // y offset counts from the anchor itself.
    const POINT pin{u.firstFormRow.x, u.firstFormRow.y + u.formRowStep};
    canvas.Button(POINT{pin.x + 15 + frame.cx + u.resetPasscodeOffset.x, pin.y + u.resetPasscodeOffset.y}, 483,
                  kButtonMark, L"reset passcode (row 1)");
    canvas.Title(L"user page: form rows, consent lines and the page's buttons (not all shown at once)");
}

// The first-boot page's steps (buttons, lines, the network rows) and the
// region page's lines and language buttons, which share its background.
void FirstBootSheet(const SheetContext& c, SheetCanvas& canvas) {
    const FirstBootMetrics& f = c.metrics.menu.firstBoot;
    canvas.Picture(619, 0, 0);
    canvas.Point(f.subtitle, kTextMark, L"subtitle");
    // stepColumnSizes tells how many buttons stand in a column, so it needs an entry for each of
    // stepColumns. Rows go down by stepPitch from the shared stepTop, and the top button alone
    // carries the column's label.
    for (size_t column = 0; column < f.stepColumns.size(); ++column)
        for (LONG row = 0; row < f.stepColumnSizes[column]; ++row)
            canvas.Button(POINT{f.stepColumns[column], f.stepTop + f.stepPitch * row}, 536, kButtonMark,
                          row ? L"" : L"step column " + to_wstring(column));
    for (int i = 0; i < 2; ++i) {
        canvas.Button(f.clockFormat[size_t(i)], 536, kButtonMark, i ? L"24 h" : L"12 h");
        canvas.Button(f.wifiButtons[size_t(i)], 536, kButtonMark, i ? L"refresh" : L"hidden network");
        // Entry 0 is page up with picture 599, entry 1 page down with 597. WifiSheet pairs the
        // same pictures with its network buttons.
        canvas.Button(f.pageButtons[size_t(i)], i ? 597 : 599, kButtonMark, i ? L"page down" : L"page up");
    }
    for (int i = 0; i < 3; ++i) {
        // The clock lines move down by lineStep and the summary buttons by summaryPitch. They
        // share a loop because there are three of both.
        canvas.Outline(Moved(f.firstClockLine, POINT{0, f.lineStep * i}), kWindowMark, i ? L"" : L"clock lines");
        canvas.Button(POINT{f.summaryList.x, f.summaryList.y + f.summaryPitch * i}, 536, kButtonMark,
                      i ? L"" : L"summary buttons");
    }
    // The summary lines use the same lineStep as the clock lines above, so changing it moves both
    // groups.
    for (int i = 0; i < 6; ++i)
        canvas.Outline(Moved(f.firstSummaryLine, POINT{0, f.lineStep * i}), kTextMark, i ? L"" : L"summary lines");
    const WifiJoinListMetrics& wifi = c.metrics.menu.wifiJoinList;
    // The icon and the text are inset from the row's left edge, the check mark from its right
    // edge, so the mark follows when the row gets wider. The icon and the mark share markTop, the
    // text anchor stays at the row's top.
    for (int r = 0; r < 7; ++r) {
        const RECT row = Moved(wifi.firstRow, POINT{0, wifi.rowStep * r});
        canvas.Outline(row, kPathMark, r ? L"" : L"network rows");
        canvas.Point(POINT{row.left + wifi.iconInset, row.top + wifi.markTop}, kImageMark, L"");
        canvas.Point(POINT{row.left + wifi.textInset, row.top}, kTextMark, L"");
        canvas.Point(POINT{row.right - wifi.checkFromRight, row.top + wifi.markTop}, kImageMark, L"");
    }
    canvas.Title(L"first-boot page: steps, lines and network rows (not all shown at once)");
}

void RegionSheet(const SheetContext& c, SheetCanvas& canvas) {
    const RegionPageMetrics& r = c.metrics.menu.regionPage;
    canvas.Picture(619, 0, 0);
    for (int i = 0; i < kRegionLineCount; ++i) {
        const RECT& line = r.lines[size_t(i)];
        // Label and value have one x each for the whole page. Their y is the middle of the line,
        // so a line that moves or changes height takes its texts along.
        const LONG middle = (line.top + line.bottom) / 2;
        canvas.Outline(line, kWindowMark, L"line " + to_wstring(i));
        canvas.Point(POINT{r.labelRight, middle}, kTextMark, i ? L"" : L"label");
        canvas.Point(POINT{r.valueLeft, middle}, kTextMark, i ? L"" : L"value");
    }
    // A grid three wide, filled row by row: i % 3 is the column and i / 3 the row. Language 5
    // therefore stands in column 2 of row 1, two steps right and one down from the first button.
    for (int i = 0; i < 9; ++i)
        canvas.Button(POINT{r.firstLanguageButton.x + r.languageStep.cx * (i % 3),
                            r.firstLanguageButton.y + r.languageStep.cy * (i / 3)},
                      536, kButtonMark, L"language " + to_wstring(i));
    canvas.Title(L"region page: lines and language buttons");
}

void LevelSheet(const SheetContext& c, SheetCanvas& canvas) {
    const LevelPageMetrics& l = c.metrics.menu.levelPage;
    canvas.Picture(104, 0, 0);
    // weightColumn is a size, not a rectangle, so its far corner has to be built from the origin.
    canvas.Outline(RECT{l.origin.x, l.origin.y, l.origin.x + l.weightColumn.cx, l.origin.y + l.weightColumn.cy},
                   kWindowMark, L"weightColumn");
    canvas.Point(l.title, kTextMark, L"title");
    canvas.Point(l.header, kTextMark, L"header");
    for (int k = 0; k < 5; ++k) canvas.Point(POINT{l.firstRow.x, l.firstRow.y + l.rowStep * k}, kTextMark, L"");
    for (int i = 0; i < 5; ++i) {
        // Cells are placed by a fixed step from the first one. The number and the bar are relative
        // to the cell, so they move with it.
        const POINT cell{l.firstCell.x, l.firstCell.y + l.cellStep * i};
        canvas.Picture(192, cell.x, cell.y);
        canvas.Outline(RECT{cell.x, cell.y, cell.x + l.cell.cx, cell.y + l.cell.cy}, kWindowMark,
                       L"cell " + to_wstring(i));
        canvas.Point(Add(cell, l.cellNumber), kTextMark, L"");
        // The bars share left, top and bottom, and the right end grows with the cell number. Cell
        // 0 has firstBar itself, cell 4 a bar wider by four times barGrowth.
        canvas.Outline(RECT{cell.x + l.firstBar.left, cell.y + l.firstBar.top,
                            cell.x + l.firstBar.right + i * l.barGrowth, cell.y + l.firstBar.bottom},
                       kImageMark, L"");
    }
    // Drawn before the info rectangle and icon so that they show on top of it. Those two are
    // places on the page and are not moved by the panel's origin.
    canvas.Picture(193, l.panel.x, l.panel.y);
    canvas.Point(l.panel, kImageMark, L"panel");
    canvas.Outline(l.infoRect, kWindowMark, L"infoRect");
    canvas.Button(l.infoIcon, 483, kButtonMark, L"infoIcon");
    canvas.Title(L"level page: rows, cells and their bars, panel");
}

void SettingsSheet(const SheetContext& c, SheetCanvas& canvas) {
    const MenuScreenMetrics& m = c.metrics.menu;
    canvas.Picture(104, 0, 0);
    // The cross marks the stored point. As the label says, its x is half the width, so the title
    // is centred on it.
    canvas.Point(m.settingsButtons.titles[0], kTextMark, L"title (half the width)");
    for (int i = 0; i < 3; ++i) canvas.Button(m.settingsButtons.buttons[size_t(i)], 536, kButtonMark, to_wstring(i));
    canvas.Button(m.settingsEntryButton, 536, kButtonMark, L"settingsEntryButton");
    canvas.Point(m.settingsPage.cornerButton, kButtonMark, L"corner");
    for (int k = 0; k < kSettingsSwitchCount; ++k) {
        // Top and bottom move by the same k * switchStep, which keeps the height of the first
        // switch for the following ones.
        const RECT& s = m.settingsPage.firstSwitch;
        canvas.Outline(RECT{s.left, s.top + k * m.settingsPage.switchStep, s.right, s.bottom + k * m.settingsPage.switchStep},
                       kWindowMark, k ? L"" : L"switch");
    }
    // Two lists with their own first row and a shared listStep. Rows 0, 3, 6 and so on are marked,
    // with k still the true row number, so a wrong step would add up visibly down the list.
    for (int list = 0; list < 2; ++list)
        for (int k = 0; k < kSettingsListRows; k += 3)
            canvas.Point(POINT{m.settingsPage.firstListRow[size_t(list)].x,
                               m.settingsPage.firstListRow[size_t(list)].y + k * m.settingsPage.listStep},
                         kTextMark, list ? L"" : L"row " + to_wstring(k));
    for (int i = 0; i < 6; ++i) canvas.Point(m.regionButtons[size_t(i)], kButtonMark, L"region " + to_wstring(i));
    canvas.Outline(m.regionLists[0], kWindowMark, L"regionLists 0");
    canvas.Outline(m.regionLists[1], kWindowMark, L"regionLists 1");
    canvas.Point(m.regionTexts[0], kTextMark, L"regionTexts 0");
    canvas.Point(m.regionTexts[1], kTextMark, L"regionTexts 1");
    canvas.Title(L"settings and region pages");
}

void CourseListSheet(const SheetContext& c, SheetCanvas& canvas) {
    const MenuScreenMetrics& m = c.metrics.menu;
    canvas.Picture(104, 0, 0);
    canvas.Outline(m.courseList.frame, kImageMark, L"courseList.frame");
    canvas.Outline(m.courseList.listRect, kWindowMark, L"courseList.listRect");
    // The item's buttons and name are relative to the item's own window. The first item starts at
    // the list's top left corner, so that corner serves as the origin here.
    const POINT item = Corner(m.courseList.listRect);
    canvas.Button(m.courseItemButtons[0], 141, kButtonMark, L"previous", item);
    canvas.Button(m.courseItemButtons[1], 139, kButtonMark, L"next", item);
    canvas.Point(Add(m.courseList.itemName, item), kTextMark, L"itemName");
    canvas.Title(L"virtual-course page: list and item buttons (first item)");
}

void KeyboardSheet(const SheetContext& c, SheetCanvas& canvas) {
    const MenuScreenMetrics& m = c.metrics.menu;
    // The keys are relative to the keyboard's box. The box sits at 0, 0, which is why the display
    // cells further down need no offset added.
    const RECT keyboard = BoxAt(canvas, 661, 0, 0);
    for (int k = 0; k < kKeyboardKeyCount; ++k) {
        // Picture 173 is the plain key. The tests below give keys 0, 11, 12, 22, 23 and 31 another
        // picture, and since a button is outlined from its picture, a wrong number here would also
        // show a wrong size.
        int id = 173;
        if (k == 0) id = 704;
        if (k == 11) id = 628;
        if (k == 12 || k == 23) id = 169;
        if (k == 22) id = 171;
        if (k == 31) id = 630;
        canvas.Button(m.keyboardKeys[0][size_t(k)], id, kButtonMark, to_wstring(k), Corner(keyboard));
        // Set B's second row, where it differs, below set A's.
        if (k >= 13 && k <= 20)
            canvas.Point(Add(m.keyboardKeys[1][size_t(k)], Corner(keyboard)), kWindowMark, k == 13 ? L"set B" : L"");
    }
    // Six sample cells, 20 wide, to show where the text runs: cell 2 covers 40 to 60 from the
    // origin. The width is set here, the height comes from the metrics.
    for (int i = 0; i < 6; ++i)
        canvas.Outline(RECT{m.keyboardDisplayOrigin.x + 20 * i, m.keyboardDisplayOrigin.y,
                            m.keyboardDisplayOrigin.x + 20 * i + 20, m.keyboardDisplayOrigin.y + m.keyboardDisplayHeight},
                       kTextMark, i ? L"" : L"cells");
    // Placed 10 to the right of the keyboard. Unlike the keyboard's, the pad's keys and display
    // need the box's corner added.
    const RECT pad = BoxAt(canvas, 685, keyboard.right + 10, 0);
    // Indexed by key number like entryPadKeys, so a picture has to move together with its key.
    const int padImages[kEntryPadKeyCount] = {173, 173, 173, 169, 173, 173, 173, 171, 173, 173, 173, 169};
    for (int k = 0; k < kEntryPadKeyCount; ++k)
        canvas.Button(m.entryPadKeys[size_t(k)], padImages[k], kButtonMark, to_wstring(k), Corner(pad));
    canvas.Point(Add(m.entryPadDisplayOrigin, Corner(pad)), kTextMark, L"display");
    canvas.Title(L"on-screen keyboard (set A) and entry pad");
}

// Has to hold the keyboard box, the gap of 10 and the pad side by side. The numbers are fixed, so
// a wider picture needs them raised as well.
SIZE KeyboardSize(const SheetContext& c) {
    return {c.large ? 1400 : 1064, c.large ? 340 : 260};
}

void StageBarSheet(const SheetContext& c, SheetCanvas& canvas) {
    const MenuScreenMetrics& m = c.metrics.menu;
    // The number of bars depends on the screen, and StageBarSize must work it out in the same way,
    // or the sheet's height no longer fits what is drawn.
    const int rows = c.large ? kButtonClusterRows : kTenInchClusterRows;
    const SIZE bar = canvas.PictureSize(231);
    const SIZE stage = canvas.PictureSize(242);
    // One bar for each group size, from one button to the most.
    for (int n = 1; n <= rows; ++n) {
        // Bars are stacked with a gap of 4. With a bar 218 high the third one starts at 2 * 222 =
        // 444.
        const LONG top = (n - 1) * (bar.cy + 4);
        const RECT box = BoxAt(canvas, 231, 0, top);
        canvas.Button(m.customProgram.upperButtons[0], 242, kButtonMark, L"W", Corner(box));
        canvas.Button(m.customProgram.upperButtons[1], 242, kButtonMark, L"C", Corner(box));
        canvas.Button(m.customProgram.lowerButtons[0], 238, kButtonMark, L"add", Corner(box));
        canvas.Button(m.customProgram.lowerButtons[1], 232, kButtonMark, L"remove", Corner(box));
        for (int i = 0; i < n; ++i) {
            // The metrics store a set of places for each group size: index n - 1 picks the group,
            // i the button in it. For n = 3 that is entry 2 with its buttons 0 to 2. The places
            // are centres, so half the picture's size comes off before drawing.
            const POINT centre = m.buttonClusters[size_t(n - 1)][size_t(i)];
            canvas.Button(POINT{centre.x - stage.cx / 2, centre.y - stage.cy / 2}, 242, kWindowMark, to_wstring(i + 1),
                          Corner(box));
        }
        canvas.Point(Add(m.customProgram.caption, Corner(box)), kTextMark, L"caption, " + to_wstring(n));
    }
}

SIZE StageBarSize(const SheetContext& c) {
    const int rows = c.large ? kButtonClusterRows : kTenInchClusterRows;
    // 218 and 160 stand for the bar's height on the two screens, and the 4 is the gap used in
    // StageBarSheet. One bar thus takes 222 or 164, and a change of the gap has to be made in both
    // places.
    return {c.large ? 825 : 570, rows * ((c.large ? 218 : 160) + 4)};
}

// ---- workout page -----------------------------------------------------------------

void WorkoutSheet(const SheetContext& c, SheetCanvas& canvas) {
    const WorkoutScreenMetrics& w = c.metrics.workout;
    canvas.Picture(579, 0, 0);
    canvas.Outline(w.profileChartRect, kWindowMark, L"profileChartRect");
    canvas.Outline(w.childRectA, kWindowMark, L"childRectA");
    canvas.Outline(w.childRectB, kWindowMark, L"childRectB");
    canvas.Outline(w.childRectC, kWindowMark, L"childRectC");
    canvas.Outline(w.childRectD, kWindowMark, L"childRectD");
    canvas.Outline(w.buttonPanelRect, kWindowMark, L"buttonPanelRect");
    canvas.Outline(w.bottomBarRect, kWindowMark, L"bottomBarRect");
    // The two keypad pictures are drawn at their origins before the crosses, so the crosses stay
    // visible on them.
    canvas.Picture(605, w.workoutValueControls[0].x, w.workoutValueControls[0].y);
    canvas.Picture(606, w.workoutValueControls[1].x, w.workoutValueControls[1].y);
    canvas.Point(w.workoutValueControls[0], kWindowMark, L"keypad 0");
    canvas.Point(w.workoutValueControls[1], kWindowMark, L"keypad 1, 2");
    canvas.Point(w.extraValueControls[0], kWindowMark, L"extra keypad 0");
    canvas.Point(w.extraValueControls[1], kWindowMark, L"extra keypad 1");
    const int top[9] = {421, 548, 549, 550, 608, 608, 608, 608, 270};
    // Place in workoutButtons and button number part ways at the end: the ninth entry is button
    // 25, not 8. The labels show the number.
    const int topIndex[9] = {0, 1, 2, 3, 4, 5, 6, 7, 25};
    for (int i = 0; i < 9; ++i) canvas.Button(w.workoutButtons[size_t(i)], top[i], kButtonMark, to_wstring(topIndex[i]));
    const int tabs[6] = {529, 528, 527, 526, 525, 524};
    // workoutButtonRows holds two rows of six in one array. Entries 0 to 5 are buttons 8 to 13
    // with their own pictures, entries 6 to 11 are buttons 14 to 19, which share picture 483.
    for (int i = 0; i < 6; ++i) {
        canvas.Button(w.workoutButtonRows[size_t(i)], tabs[i], kButtonMark, to_wstring(8 + i));
        canvas.Button(w.workoutButtonRows[size_t(6 + i)], 483, kButtonMark, to_wstring(14 + i));
    }
    canvas.Button(w.sideButtons[0], 246, kButtonMark, L"22");
    canvas.Button(w.sideButtons[1], 247, kButtonMark, L"23");
    canvas.Button(w.cornerButton, 235, kButtonMark, L"24");
    canvas.Point(w.statusItem, kImageMark, L"statusItem");
    canvas.Point(w.workoutPaintPoints[0], kImageMark, L"paint 0");
    canvas.Point(w.workoutPaintPoints[1], kImageMark, L"paint 1");
    canvas.Title(L"workout page: buttons 0-25, keypads, child windows");
}

void WorkoutMoreSheet(const SheetContext& c, SheetCanvas& canvas) {
    // Holds the panels that would cover those of WorkoutSheet, over the same background.
    const WorkoutScreenMetrics& w = c.metrics.workout;
    canvas.Picture(579, 0, 0);
    canvas.Outline(w.childRectE, kWindowMark, L"childRectE");
    canvas.Outline(w.childRectF, kWindowMark, L"childRectF");
    canvas.Outline(w.childRectG, kWindowMark, L"childRectG");
    canvas.Outline(w.heartRateNoticeRect, kWindowMark, L"heartRateNoticeRect");
    canvas.Outline(w.largeVideoRect, kWindowMark, L"largeVideoRect");
    // Picture i belongs to entry i of workoutButtonsSecond, labelled 26 + i, so the numbers go on
    // after button 25 of WorkoutSheet.
    const int media[6] = {698, 700, 702, 483, 483, 483};
    for (int i = 0; i < 6; ++i) canvas.Button(w.workoutButtonsSecond[size_t(i)], media[i], kButtonMark, to_wstring(26 + i));
    // The remote keypad and the button strip, each in its own window.
    const RECT side = BoxAt(canvas, 715, w.sidePanelRect.left, w.sidePanelRect.top);
    canvas.Outline(w.sidePanelRect, kWindowMark, L"sidePanelRect");
    // The regular keys share one picture. Three more places follow them in the same array, so
    // remoteKeys needs at least kRemoteKeyCount + 3 entries. They are labelled 18, 19 and 18b.
    for (int k = 0; k < kRemoteKeyCount; ++k) canvas.Button(w.remoteKeys[size_t(k)], 674, kButtonMark, to_wstring(k), Corner(side));
    canvas.Button(w.remoteKeys[kRemoteKeyCount], 644, kButtonMark, L"18", Corner(side));
    canvas.Button(w.remoteKeys[kRemoteKeyCount + 1], 264, kButtonMark, L"19", Corner(side));
    canvas.Button(w.remoteKeys[kRemoteKeyCount + 2], 676, kButtonMark, L"18b", Corner(side));
    canvas.Point(Add(w.remoteKeypadText, Corner(side)), kTextMark, L"text");
    // Where the strip stands on this sheet is chosen here, 240 from the right edge and 20 down.
    // The metrics supply just the buttons' places inside it.
    const RECT strip = BoxAt(canvas, 234, c.metrics.screenRect.right - 240, 20);
    canvas.Button(w.buttonStripButtons[0], 236, kButtonMark, L"strip 1", Corner(strip));
    canvas.Button(w.buttonStripButtons[1], 237, kButtonMark, L"strip 2", Corner(strip));
    // Another place chosen for the sheet, below the strip, so that the slider's text anchor, which
    // is relative to its window, can be shown.
    const POINT slider{c.metrics.screenRect.right - 240, 140};
    canvas.Point(Add(w.levelSlider.textAnchor, slider), kTextMark, L"levelSlider text");
    canvas.Title(L"workout page: panels E-G, media tabs 26-31, remote keypad, button strip");
}

void VideoSheet(const SheetContext& c, SheetCanvas& canvas) {
    const WorkoutScreenMetrics& w = c.metrics.workout;
    canvas.Picture(579, 0, 0);
    // The keypads are drawn first so that the room left for the video panel between them can be
    // judged.
    canvas.Picture(605, w.workoutValueControls[0].x, w.workoutValueControls[0].y);
    canvas.Picture(606, w.workoutValueControls[1].x, w.workoutValueControls[1].y);
    const RECT panel = BoxAt(canvas, 710, w.videoPanelRect.left, w.videoPanelRect.top);
    // The video window takes 695 by 378 from the panel's top left corner. The size is fixed in
    // this line and does not follow videoPanelRect.
    canvas.Outline(RECT{panel.left, panel.top, panel.left + 695, panel.top + 378}, kWindowMark, L"");
    canvas.Outline(w.videoPanelRect, kWindowMark, L"videoPanelRect, its video window above the buttons");
    const int images[4] = {706, 708, 707, 709};
    // The array's order is not the order of the button numbers: entry 0 is button 3 and entry 3 is
    // button 0. Pictures and names are both listed by entry, so they have to be reordered
    // together.
    const wchar_t* names[4] = {L"3", L"1", L"2", L"0"};
    for (int i = 0; i < 4; ++i) canvas.Button(w.videoPanelButtons[size_t(i)], images[i], kButtonMark, names[i], Corner(panel));
    canvas.Outline(w.fullScreenVideoRect, kPathMark, L"fullScreenVideoRect");
    canvas.Outline(w.courseVideoRect, kPathMark, L"courseVideoRect");
    canvas.Title(L"workout page: video panel between the keypads, the course video");
}

// A media window: the iPod one, or the USB one, which has its own members on
// the large screen and the iPod window's on the 10-inch screen.
void MediaWindow(const SheetContext& c, SheetCanvas& canvas, bool usb) {
    const WorkoutScreenMetrics& w = c.metrics.workout;
    // Decides between the two sets of members and pictures. USB on the large screen uses the
    // usbMedia members, while USB on the 10-inch screen and the iPod on either screen use the
    // shared ones. Every choice below follows own, except for the state icon and the title, which
    // follow usb.
    const bool own = usb && c.large;
    canvas.Picture(579, 0, 0);
    const RECT window = own ? w.usbMediaWindowRect : w.mediaWindowRect;
    canvas.Picture(own ? 724 : 154, window.left, window.top);
    canvas.Outline(window, kWindowMark, own ? L"usbMediaWindowRect" : L"mediaWindowRect");
    // The pane is relative to the media window and is moved by its corner. The video rectangle on
    // the next line is a place on the page and is not.
    canvas.Outline(Moved(own ? w.usbMediaPaneRect : w.mediaPaneRect, Corner(window)), kWindowMark, L"pane");
    canvas.Outline(own ? w.usbMediaVideoRect : w.mediaVideoRect, kPathMark, L"video");
    const int usbImages[4] = {727, 729, 725, 731};
    // Used for USB as well when own is false, so on the 10-inch screen both windows show these
    // pictures.
    const int ipodImages[4] = {157, 159, 155, 161};
    const wchar_t* names[4] = {L"back", L"next", L"previous", L"play"};
    for (int i = 0; i < 4; ++i)
        canvas.Button((own ? w.usbMediaButtons : w.mediaButtons)[size_t(i)], (own ? usbImages : ipodImages)[i],
                      kButtonMark, names[i], Corner(window));
    canvas.Point(Add(own ? w.usbMediaTitle : w.mediaTitle, Corner(window)), kTextMark, L"title");
    canvas.Point(Add(own ? w.usbMediaProgress : w.mediaProgress, Corner(window)), kImageMark, L"progress");
    // Drawn for the iPod window alone, also on the 10-inch screen where USB shares the other
    // members.
    if (!usb) canvas.Point(Add(w.mediaStateIcon, Corner(window)), kImageMark, L"mediaStateIcon");
    canvas.Title(usb ? L"USB media window" : L"media window (iPod and AV)");
}

void IpodMediaSheet(const SheetContext& c, SheetCanvas& canvas) { MediaWindow(c, canvas, false); }
void UsbMediaSheet(const SheetContext& c, SheetCanvas& canvas) { MediaWindow(c, canvas, true); }

// The tiles of the workout page by arrangement: (slot, kind), with the
// 10-inch screen's small tiles of arrangement 2 in kind 8.
void Tiles(const SheetContext& c, SheetCanvas& canvas, int arrangement) {
    const WorkoutScreenMetrics& w = c.metrics.workout;
    canvas.Picture(579, 0, 0);
    if (arrangement == 1) canvas.Outline(w.fullScreenVideoRect, kPathMark, L"fullScreenVideoRect");
    struct Tile {
        int slot, kind;
    };
    // Used by arrangement 2 alone: its small tiles are kind 0 on the large screen and kind 8 on
    // the 10-inch one.
    const int small = c.large ? 0 : 8;
    const std::vector<Tile> set0 = {{0, 0},  {1, 0},  {2, 0},  {31, 0}, {5, 0},  {6, 0},  {7, 0},  {8, 0},
                                    {9, 1},  {10, 1}, {11, 1}, {12, 1}, {13, 0}, {14, 0}, {15, 0}, {16, 0},
                                    {18, 0}, {19, 2}, {20, 2}, {21, 3}, {22, 2}, {23, 2}};
    const std::vector<Tile> set1 = {{24, 6}, {25, 7}, {26, 7}, {27, 7}, {28, 7}, {29, 7}, {30, 6}};
    const std::vector<Tile> set2 = {{19, 4},     {20, 5},     {21, 4},     {13, 4},     {14, 0},    {9, 5},
                                    {12, 1},     {11, 1},     {5, 4},      {15, small}, {6, small}, {0, small},
                                    {8, small},  {7, small},  {4, small},  {3, small},  {1, small}};
    // Arrangement 0 draws set0, arrangement 2 draws set2 alone, and arrangement 1 adds the seven
    // tiles of set1 to set0, 29 in total.
    std::vector<Tile> tiles = arrangement == 2 ? set2 : set0;
    if (arrangement == 1) tiles.insert(tiles.end(), set1.begin(), set1.end());
    for (const Tile& t : tiles) {
        // A tile's place depends on arrangement and slot, its picture, size and anchors on the
        // kind. Slot 19 is kind 2 in arrangements 0 and 1 but kind 4 in arrangement 2, at a place
        // of its own.
        const POINT at = w.readoutSlots[size_t(arrangement)][size_t(t.slot)];
        const ReadoutKindMetrics& kind = w.readoutKinds[size_t(t.kind)];
        canvas.Picture(kind.imageId, at.x, at.y);
        // Outlined with the size from the metrics over the picture just drawn, so a difference
        // between the two shows at the edges.
        canvas.Outline(RECT{at.x, at.y, at.x + kind.size.cx, at.y + kind.size.cy}, kWindowMark,
                       L"slot " + to_wstring(t.slot) + L" kind " + to_wstring(t.kind));
        canvas.Point(Add(at, kind.valueAnchor), kTextMark, L"");
        canvas.Point(Add(at, kind.labelAnchor), kTextMark, L"");
        const ReadoutStepMetrics& step = w.readoutStepButtons[size_t(t.kind)];
        // A first picture number of 0 marks a kind without step buttons. Otherwise the +1 button
        // uses entry 0 and the -1 button entry 2, both placed relative to the tile.
        if (step.imageIds[0]) {
            canvas.Button(step.buttons[0], step.imageIds[0], kButtonMark, L"+1", at);
            canvas.Button(step.buttons[1], step.imageIds[2], kButtonMark, L"-1", at);
        }
    }
    canvas.Title(L"readout arrangement " + to_wstring(arrangement));
}

// The sheet table takes functions of context and canvas, so these three supply the arrangement
// number to Tiles.
void Readouts0(const SheetContext& c, SheetCanvas& canvas) { Tiles(c, canvas, 0); }
void Readouts1(const SheetContext& c, SheetCanvas& canvas) { Tiles(c, canvas, 1); }
void Readouts2(const SheetContext& c, SheetCanvas& canvas) { Tiles(c, canvas, 2); }

void TrackSheet(const SheetContext& c, SheetCanvas& canvas) {
    const WorkoutScreenMetrics& w = c.metrics.workout;
    // The picture sits at 0, 0, so the path's points can be used without adding an origin.
    const RECT view = BoxAt(canvas, 248, 0, 0);
    const TrackMetrics& t = w.track;
    for (LONG i = 0; i < t.pointCount; ++i) canvas.Dot(t.path[size_t(i)], kPathMark);
    // An index into the path, written here by hand for each screen size. It must stay below
    // pointCount and be revised if the path's table changes.
    const LONG turn = c.large ? 427 : 352;
    for (LONG i : {LONG(0), turn, t.halfIndex, t.pointCount - 1})
        canvas.Point(t.path[size_t(i)], kTextMark, to_wstring(i));
    // Marks every hundredth point to show how the points run along the path. Point 400 is left
    // out; on the large screen it lies just 27 points before the marked point 427.
    for (LONG i = 100; i < t.pointCount; i += 100)
        if (i != 400) canvas.Point(t.path[size_t(i)], kButtonMark, to_wstring(i));
    canvas.Point(t.path[size_t(t.halfIndex)], kTextMark, L"half " + to_wstring(t.halfIndex));
    const POINT half = t.path[size_t(t.halfIndex)], tip = w.trackProgress.markerTip;
    // Places the marker so that its tip, given within the picture, falls on the half-way point,
    // then adds the offset. With the point at 300, 100, tip 10, 30 and offset 0, -2 the picture
    // goes to 290, 68.
    canvas.Picture(203, half.x - tip.x + t.markerOffset.x, half.y - tip.y + t.markerOffset.y);
    // A narrower view draws the picture's right end (frameEnd wide) at its own.
    canvas.Outline(RECT{view.right - w.trackProgress.frameEnd, view.top, view.right, view.bottom}, kImageMark,
                   L"frameEnd");
    canvas.Point(w.trackProgress.frame, kImageMark, L"trackProgress");
    // fillBottom is a y on the view and not a height. The right end is set to 20 before the
    // picture's edge for this sheet.
    canvas.Outline(RECT{w.trackProgress.fillOrigin.x, w.trackProgress.fillOrigin.y, view.right - 20,
                        w.trackProgress.fillBottom},
                   kWindowMark, L"");
}

// The sheet is as large as childRectA and not as picture 248, so it shows the track in the room
// the workout page gives that window.
SIZE TrackSize(const SheetContext& c) {
    const RECT& a = c.metrics.workout.childRectA;
    return {a.right - a.left, a.bottom - a.top};
}

// ---- popups and keypads ---------------------------------------------------------

void PopupsSheet(const SheetContext& c, SheetCanvas& canvas) {
    canvas.Picture(579, 0, 0);
    // Done after the background and before the box, so the page looks darkened while the popup
    // keeps its full brightness. The other popup sheets keep the same order.
    canvas.Dim(0.3);
    // The message popup and the Wi-Fi panel share box 487 and its place.
    const RECT box = CentredBox(canvas, c, 487, c.large ? 198 : 130);
    const MessagePopupMetrics& p = c.metrics.messagePopup;
    // The popup's members are relative to its box, hence the corner passed along here and added by
    // hand below.
    canvas.Button(p.actionButton, 507, kButtonMark, L"actionButton", Corner(box));
    canvas.Button(p.closeButton, 644, kButtonMark, L"closeButton", Corner(box));
    canvas.Outline(RECT{box.left + p.bodyOrigin.x, box.top + p.bodyOrigin.y, box.right - 20, box.bottom - 20}, kTextMark,
                   L"body");
    // Six sample lines, 52 apart, so the last anchor is 260 below lineOrigin. The spacing is set
    // here and is not one of the metrics.
    for (int i = 0; i < 6; ++i)
        canvas.Point(POINT{box.left + p.lineOrigin.x, box.top + p.lineOrigin.y + 52 * i}, kTextMark,
                     i ? L"" : L"lineOrigin");
    canvas.Title(L"message popup (box 487)");
}

void WifiSheet(const SheetContext& c, SheetCanvas& canvas) {
    canvas.Picture(104, 0, 0);
    canvas.Dim(0.3);
    const RECT box = CentredBox(canvas, c, 487, c.large ? 198 : 130);
    const WifiPanelMetrics& wifi = c.metrics.menu.wifiPanel;
    // The close button is taken from the message popup's metrics, since the panel uses the same
    // box. Moving it there moves it here too.
    canvas.Button(c.metrics.messagePopup.closeButton, 644, kButtonMark, L"close", Corner(box));
    canvas.Button(wifi.networkButtons[0], 599, kButtonMark, L"page up", Corner(box));
    canvas.Button(wifi.networkButtons[1], 597, kButtonMark, L"page down", Corner(box));
    canvas.Button(wifi.lowerButtons[0], 536, kButtonMark, L"manual", Corner(box));
    canvas.Button(wifi.lowerButtons[1], 536, kButtonMark, L"refresh", Corner(box));
    canvas.Outline(Moved(wifi.listTouch, Corner(box)), kWindowMark, L"");
    for (int r = 0; r < kWifiRowCount; ++r) {
        // The rows' tops within the box are worked out here for the two screens: row 3 starts at
        // 91 + 141 = 232 on the large one and at 89 + 147 = 236 on the 10-inch one. The icon, text
        // and mark have stored places per row, so a mismatch shows as a drift down the list.
        const LONG top = c.large ? 91 + 47 * r : 89 + 49 * r;
        const SIZE frame = canvas.PictureSize(716);
        const POINT at{box.left + wifi.listTouch.left, box.top + top};
        // The frame goes first, because the icon, the name and the mark are drawn on top of it.
        canvas.Picture(716, at.x, at.y);
        canvas.Outline(RECT{at.x, at.y, at.x + frame.cx, at.y + frame.cy}, kWindowMark, L"");
        canvas.Picture(665, box.left + wifi.rowIcons[size_t(r)].x, box.top + wifi.rowIcons[size_t(r)].y);
        canvas.Label(box.left + wifi.rowTexts[size_t(r)].x, box.top + wifi.rowTexts[size_t(r)].y, kTextMark,
                     L"network " + to_wstring(r));
        canvas.Picture(664, box.left + wifi.rowMarks[size_t(r)].x, box.top + wifi.rowMarks[size_t(r)].y);
    }
    canvas.Title(L"Wi-Fi panel (box 487)");
}

void TimeZoneSheet(const SheetContext& c, SheetCanvas& canvas) {
    canvas.Picture(619, 0, 0);
    canvas.Dim(0.3);
    const TimeZoneSelectorMetrics& t = c.metrics.menu.timeZoneSelector;
    // The box's top comes from this selector's metrics, while PopupsSheet and WifiSheet use 198 or
    // 130 for the same picture.
    const RECT box = CentredBox(canvas, c, 487, t.boxTop);
    canvas.Point(Add(POINT{t.captionX, 10}, Corner(box)), kTextMark, L"caption");
    // Rows are 52 apart, so row 5 is 260 below the first. Picture 642 is drawn as the row's frame.
    for (int r = 0; r < 6; ++r)
        canvas.Button(POINT{t.firstRow.x, t.firstRow.y + 52 * r}, 642, kWindowMark, L"row " + to_wstring(r),
                      Corner(box));
    canvas.Button(t.upButton, 599, kButtonMark, L"up", Corner(box));
    // Down and close take their x from the up button: down is 70 below it, close is 10 from the
    // box's top. Moving upButton sideways moves all three.
    canvas.Button(POINT{t.upButton.x, t.upButton.y + 70}, 597, kButtonMark, L"down", Corner(box));
    canvas.Button(POINT{t.upButton.x, 10}, 644, kButtonMark, L"close", Corner(box));
    canvas.Title(L"time zone selector (box 487)");
}

// The settings page's About keypad and the engineering test page.
void ServiceSheet(const SheetContext& c, SheetCanvas& canvas) {
    const ServicePageMetrics& s = c.metrics.service;
    canvas.Picture(619, 0, 0);
    canvas.Point(s.keypad, kWindowMark, L"keypad");
    // All four sides of keypadAround are offsets from the keypad's origin and not margins around
    // it. With the keypad at x 500, a left of -20 and a right of 240 give 480 to 740.
    canvas.Outline(RECT{s.keypad.x + s.keypadAround.left, s.keypad.y + s.keypadAround.top,
                        s.keypad.x + s.keypadAround.right, s.keypad.y + s.keypadAround.bottom},
                   kWindowMark, L"keypadAround (About)");
    canvas.Button(POINT{c.metrics.screenRect.right / 2 + s.engineeringButtonFromCentre, 100}, 536, kButtonMark,
                  L"engineering button");
    for (size_t i = 0; i < s.engineeringColumns.size(); ++i)
        canvas.Point(POINT{s.engineeringColumns[i], 210}, kTextMark, L"column " + to_wstring(i));
    // The metrics hold the far end of the line. The near end, 0, 40 for A and 40, 0 for B, is
    // written here, and the box between the two ends stands for the line.
    canvas.Outline(RECT{0, 40, s.engineeringLineAEnd.x, s.engineeringLineAEnd.y}, kPathMark, L"line A");
    canvas.Outline(RECT{40, 0, s.engineeringLineBEnd.x, s.engineeringLineBEnd.y}, kPathMark, L"line B");
    canvas.Point(s.serviceRows[0], kTextMark, L"log date");
    // The shift is sideways only. The 20 and 40 added to y set the two crosses below the first
    // one, so that they can be told apart even when a shift is small.
    canvas.Point(POINT{s.serviceRows[0].x + s.chineseDateShift, s.serviceRows[0].y + 20}, kTextMark, L"(Chinese)");
    canvas.Point(POINT{s.serviceRows[0].x + s.japaneseDateShift, s.serviceRows[0].y + 40}, kTextMark, L"(Japanese)");
    canvas.Title(L"settings page: About keypad, service log dates; engineering test page (lines as their boxes)");
}

void QuestionSheet(const SheetContext& c, SheetCanvas& canvas) {
    canvas.Picture(579, 0, 0);
    canvas.Dim(0.3);
    const OverlayMetrics& o = c.metrics.overlay;
    const RECT& window = c.metrics.workout.questionPopupRect;
    // The picture is placed at the popup rectangle's corner but keeps its own size. Outlining the
    // rectangle next shows whether the two agree.
    const RECT box = BoxAt(canvas, 137, window.left, window.top);
    canvas.Outline(window, kWindowMark, L"questionPopupRect");
    canvas.Button(o.answerButtons[0], 262, kButtonMark, L"answer 0 (no)", Corner(box));
    canvas.Button(o.answerButtons[1], 264, kButtonMark, L"answer 1 (yes)", Corner(box));
    // The choice buttons are drawn together with the two answer buttons, so this sheet shows
    // places and not one state of the popup.
    for (int i = 0; i < 6; ++i) canvas.Button(o.choiceButtons[size_t(i)], 536, kButtonMark, L"choice " + to_wstring(i), Corner(box));
    canvas.Outline(RECT{box.left + o.questionTextOrigin.x, box.top + o.questionTextOrigin.y, box.right - 20, box.bottom - 20},
                   kTextMark, L"question text");
    canvas.Point(Add(o.overlayTextOffset, Corner(box)), kTextMark, L"overlayTextOffset (title, centred)");
    canvas.Title(L"question popup and page overlay (box 137)");
}

void ZoomSheet(const SheetContext& c, SheetCanvas& canvas) {
    canvas.Picture(104, 0, 0);
    canvas.Dim(0.3);
    const RECT box = CentredBox(canvas, c, 117, c.large ? 200 : 129);
    // The anchors are relative to the box and need its corner. zoomOrigin below is a place on the
    // page and is drawn without it.
    for (int k = 0; k < kZoomItemCount; ++k)
        canvas.Point(Add(c.metrics.zoomPopup.itemAnchors[size_t(k)], Corner(box)), kTextMark, to_wstring(k));
    canvas.Point(c.metrics.menu.zoomOrigin, kButtonMark, L"zoomOrigin");
    canvas.Title(L"zoom popup (box 117)");
}

void KeypadsSheet(const SheetContext& c, SheetCanvas& canvas) {
    const NumericKeypadMetrics& k = c.metrics.numericKeypad;
    // Face picture of each layout. 573 and 606 both serve two layouts, which still have their own
    // rectangles and anchors in the metrics.
    const int faces[kKeypadLayoutCount] = {605, 573, 606, 573, 204, 233, 606};
    // Left edge of the next keypad. It grows by the face's width and 16 after each layout: a face
    // 220 wide at 10 puts the next one at 246.
    LONG x = 10;
    for (int layout = 0; layout < kKeypadLayoutCount; ++layout) {
        const POINT at{x, 30};
        const SIZE face = canvas.Picture(faces[layout], at.x, at.y);
        canvas.Label(at.x, 8, RGB(255, 255, 255), L"layout " + to_wstring(layout) + L" (" + to_wstring(faces[layout]) + L")");
        canvas.Outline(Moved(k.barRects[size_t(layout)], at), kWindowMark, L"bar");
        canvas.Outline(Moved(k.fillRects[size_t(layout)], at), kPathMark, L"");
        canvas.Outline(Moved(k.titleRects[size_t(layout)], at), kTextMark, L"title");
        // A right edge of 0 marks a layout without buttons. Such a layout gets its side text
        // anchor instead of the buttons, the image spans and the second and third texts.
        if (k.topButtonRects[size_t(layout)].right) {
            canvas.Outline(Moved(k.topButtonRects[size_t(layout)], at), kButtonMark, L"up");
            canvas.Outline(Moved(k.bottomLeftButtonRects[size_t(layout)], at), kButtonMark, L"dn");
            canvas.Outline(Moved(k.bottomMiddleButtonRects[size_t(layout)], at), kButtonMark, L"keys");
            // The image spans have a left and a right but no height of their own here, so they are
            // shown as bars 6 high at heights picked for the sheet: A at 230, B at 260.
            const LONG markerY = at.y + 200;
            canvas.Outline(RECT{at.x + k.imageSpansA[size_t(layout)].left, markerY, at.x + k.imageSpansA[size_t(layout)].right,
                                markerY + 6},
                           kImageMark, L"A");
            canvas.Outline(RECT{at.x + k.imageSpansB[size_t(layout)].left, markerY + 30,
                                at.x + k.imageSpansB[size_t(layout)].right, markerY + 36},
                           kImageMark, L"B");
            canvas.Point(Add(k.secondTextAnchors[size_t(layout)], at), kTextMark, L"");
            canvas.Point(Add(k.thirdTextAnchors[size_t(layout)], at), kTextMark, L"");
        } else {
            canvas.Point(Add(k.sideTextAnchors[size_t(layout)], at), kTextMark, L"side");
        }
        canvas.Point(Add(k.firstTextAnchors[size_t(layout)], at), kTextMark, L"value");
        x += face.cx + 16;
    }
    // The key face with its keys.
    const RECT keyFace = BoxAt(canvas, 684, x, 30);
    canvas.Label(x, 8, RGB(255, 255, 255), L"key face (684)");
    canvas.Point(Add(k.keyGridOrigin, Corner(keyFace)), kButtonMark, L"grid");
    canvas.Button(k.recallButton, 676, kButtonMark, L"recall", Corner(keyFace));
    // Enter is marked by a cross alone, while recall and clear are drawn with their pictures.
    canvas.Point(Add(k.enterButton, Corner(keyFace)), kButtonMark, L"enter");
    canvas.Button(k.clearButton, 672, kButtonMark, L"clear", Corner(keyFace));
}

// Wide enough for the row of layouts and the key face after it. The row's length depends on the
// pictures' widths, so an added layout or a wider face may need a larger number.
SIZE KeypadsSize(const SheetContext& c) {
    return {c.large ? 1500 : 1200, c.large ? 545 : 425};
}

}  // namespace

// An entry gives the sheet's name, the function for its size and the one that draws it. Sheets of
// whole pages use ScreenSheet; the keyboard, stage bar, track and keypad sheets bring their own
// size, which has to be kept in step with what their drawing function lays out.
std::vector<Sheet> LayoutSheets() {
    return {
        {"layout-home", ScreenSheet, HomeSheet},
        {"layout-menu", ScreenSheet, MenuSheet},
        {"layout-user", ScreenSheet, UserSheet},
        {"layout-user-controls", ScreenSheet, UserControlsSheet},
        {"layout-first-boot", ScreenSheet, FirstBootSheet},
        {"layout-region", ScreenSheet, RegionSheet},
        {"layout-level", ScreenSheet, LevelSheet},
        {"layout-settings", ScreenSheet, SettingsSheet},
        {"layout-course-list", ScreenSheet, CourseListSheet},
        {"layout-keyboard", KeyboardSize, KeyboardSheet},
        {"layout-stage-bar", StageBarSize, StageBarSheet},
        {"layout-workout", ScreenSheet, WorkoutSheet},
        {"layout-workout-panels", ScreenSheet, WorkoutMoreSheet},
        {"layout-video", ScreenSheet, VideoSheet},
        {"layout-media", ScreenSheet, IpodMediaSheet},
        {"layout-usb-media", ScreenSheet, UsbMediaSheet},
        {"layout-readouts-0", ScreenSheet, Readouts0},
        {"layout-readouts-1", ScreenSheet, Readouts1},
        {"layout-readouts-2", ScreenSheet, Readouts2},
        {"layout-track", TrackSize, TrackSheet},
        {"layout-message-popup", ScreenSheet, PopupsSheet},
        {"layout-wifi-panel", ScreenSheet, WifiSheet},
        {"layout-question-popup", ScreenSheet, QuestionSheet},
        {"layout-zoom-popup", ScreenSheet, ZoomSheet},
        {"layout-time-zone", ScreenSheet, TimeZoneSheet},
        {"layout-service", ScreenSheet, ServiceSheet},
        {"layout-keypads", KeypadsSize, KeypadsSheet},
    };
}
