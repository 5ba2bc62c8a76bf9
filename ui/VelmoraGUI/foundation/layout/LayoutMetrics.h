// The layout metrics: every position, rectangle, size and image id that
// places a control of the console, for the large screen (exactly 1368 x 768)
// and for the 10-inch screen (every other size).
//
// CLayoutMetrics is a plain aggregate of sub-objects, one per group of
// readers. Each sub-object's constructor asks CSystemSettings::IsLargeScreen
// and stores the hand-set values of that screen; no scale relates the two
// sets. Only the members named for it follow the real screen size: the
// settings title's x (half the width) and the readout slots (half the width
// and the height plus a constant, on the 10-inch set). Everything else is a
// constant, so a 10-inch screen of another size keeps the 1024 x 600 values.
//
// g_layoutMetrics is built once at start-up by the main window, before any
// page exists, and deleted when it goes; readers dereference it and read the
// member they need. It is immutable after construction except the two media
// video rectangles, which the media windows rewrite on the GUI thread and
// whose address travels in posted messages. No lock: GUI thread writes only.
//
// Indexed members are fixed arrays: a reader that computes an index keeps it
// inside the array (readout slot and kind, key, cluster row, track point).
#pragma once

#include "core/Types.h"

#include <array>
#include <memory>

// ---- placing a text -------------------------------------------------------

// How a text element's lines sit: one horizontal bit with one vertical bit.
// Its own type, so that a text alignment passed where an anchor is due (or
// the reverse) does not compile; the two sets use different bits for the
// same side.
enum class TextAlignment : int {
    kAlignTop = 1,
    kAlignMiddle = 2,
    kAlignBottom = 4,
    kAlignLeft = 8,
    kAlignCentre = 16,
    kAlignRight = 32,
    // the alignments in use
    kTextLeftTop = kAlignLeft | kAlignTop,
    kTextLeftMiddle = kAlignLeft | kAlignMiddle,
    kTextLeftBottom = kAlignLeft | kAlignBottom,
    kTextCentreTop = kAlignCentre | kAlignTop,
    kTextCentreMiddle = kAlignCentre | kAlignMiddle,
    kTextCentreBottom = kAlignCentre | kAlignBottom,
    kTextRightTop = kAlignRight | kAlignTop,
    kTextRightMiddle = kAlignRight | kAlignMiddle,
    kTextRightBottom = kAlignRight | kAlignBottom,
};
using enum TextAlignment;

// Which point of a text element lies on its anchor: one horizontal bit with
// one vertical bit.
enum class Anchor : int {
    kAnchorLeft = 1,
    kAnchorCentre = 2,
    kAnchorRight = 4,
    kAnchorTop = 8,
    kAnchorMiddle = 16,
    kAnchorBottom = 32,
    // the anchors in use
    kAnchorLeftTop = kAnchorLeft | kAnchorTop,
    kAnchorCentreTop = kAnchorCentre | kAnchorTop,
    kAnchorRightTop = kAnchorRight | kAnchorTop,
    kAnchorLeftMiddle = kAnchorLeft | kAnchorMiddle,
    kAnchorCentreMiddle = kAnchorCentre | kAnchorMiddle,
    kAnchorRightMiddle = kAnchorRight | kAnchorMiddle,
    kAnchorLeftBottom = kAnchorLeft | kAnchorBottom,
    kAnchorCentreBottom = kAnchorCentre | kAnchorBottom,
    kAnchorRightBottom = kAnchorRight | kAnchorBottom,
};
using enum Anchor;

// Whether `value` holds the bit `bit` of its set.
constexpr bool HasBit(TextAlignment value, TextAlignment bit) { return ((int)value & (int)bit) != 0; }
constexpr bool HasBit(Anchor value, Anchor bit) { return ((int)value & (int)bit) != 0; }

// ---- the home screen ------------------------------------------------------

// Home buttons are indexed by the button index that the home screen passes to
// CImageButton::Create; indices 7 and 23 are unused.
constexpr int kHomeButtonCount = 25;

struct HomeScreenMetrics {
    HomeScreenMetrics();
    std::array<POINT, kHomeButtonCount> buttons;
};

// ---- the menu and set-up pages ---------------------------------------------

constexpr int kNavButtonCount = 10;
// Ten for the menu-screen base (rows of 3 + 4 + 3), two for the engineering
// test screen's keypads.
constexpr int kValueControlOriginCount = 12;
constexpr int kProgramButtonCount = 7;
constexpr int kKeyboardKeyCount = 32;
constexpr int kKeyboardKeySets = 2;  // set A (letters), set B (digits, symbols)
constexpr int kEntryPadKeyCount = 12;
constexpr int kEntryPadColumns = 4;
constexpr int kButtonClusterRows = 10;
constexpr int kTenInchClusterRows = 8;  // a 10-inch group has at most 8 buttons
constexpr int kSettingsListRows = 18;
constexpr int kSettingsSwitchCount = 12;

// CWorkoutCalendar of the user page, relative to the calendar window. Cells:
// column c (0 is the week label), row r.
struct CalendarMetrics {
    POINT title;                       // centred month title
    std::array<POINT, 8> columnHeads;  // centred, weekday names in 1 to 7
    // Column 0, row 0 of each grid element; column c, row r adds c and r
    // times cellStep.
    POINT dayNumber;  // right-aligned; columns 1 to 7
    POINT weekLabel;  // centred; column 0
    POINT marker;
    POINT selection;
    SIZE cellStep;
    SIZE cellTouch;                    // touch area from the selection position
    RECT previousArrow;                // drawn stretched and hit-tested
    RECT nextArrow;
    LONG splitOffset;   // a split cell's second day below its first
    LONG arrowSlack;    // a held arrow repeats while the touch stays this near
};

// CUserScreen. Form labels end at their row's anchor, the local profile's
// rows share the form's x; x values "from the centre" add to half the
// screen width.
struct UserPageMetrics {
    std::array<POINT, 2> buttons;
    RECT childRect;
    POINT firstFormRow;  // form rows step by formRowStep in y
    LONG formRowStep;
    LONG firstLocalRowY;  // local rows step by localRowStep in y
    LONG localRowStep;
    LONG titleY;                // centred on half the screen width
    LONG positionBelowSummary;  // the workout's number, centred under the summary
    POINT firstConsent;         // left and middle of the share line; the terms line consentStep lower
    LONG consentStep;
    LONG consentRightMargin;  // consent lines wrap this far from the screen's right edge
    POINT nextWorkoutButton;
    POINT previousWorkoutButton;
    POINT historyTab;
    POINT deleteButton;
    POINT caloriesInfoButton;
    std::array<POINT, 2> genderToggles;          // male, female
    std::array<POINT, 2> unitsToggles;           // metric, standard
    std::array<LONG, 4> cloudButtonsFromCentre;  // create, log in, create info, log-in info
    LONG cloudButtonsY;
    std::array<POINT, 2> consentToggles;  // share, terms
    POINT resetPasscodeOffset;            // from the PIN frame's right edge and the row's anchor
};

// CWorkoutSummaryPanel, over the panel image's size.
struct SummaryPanelMetrics {
    RECT noWorkoutRect;
    std::array<POINT, 4> anchors;
    RECT scoreRect;
};

// CWorkoutStatsChart of the user page.
struct StatsChartMetrics {
    RECT plotFrame;
    POINT intervalValues;  // anchor of value 0; values step by valueStep
    POINT totals;
    LONG valueStep;
    POINT intervalDate;
    POINT title;
    POINT segmentLabel;
    POINT infoButton;
    POINT backArrow;  // image origin
    RECT backArrowTouch;
    POINT forwardArrow;
    RECT forwardArrowTouch;
    LONG maxBars;    // 8 on both screens
    LONG barHeight;  // 100 on both screens
    LONG barGap;     // between two bars
    LONG barTouchSlack;  // a bar takes touches this far beside it
    LONG barNumberGap;   // the interval number below its bar
};

// The entry lines of CKeyboard and CEntryPad: cells from the display origin,
// keyboardDisplayHeight high, keyboardCellWidth and padCellWidth wide. A
// keyboard cell holds the widest character the keys type in the entry style.
// The keyboard's line moves right by its prompt's width and promptGap; the
// prompt stands promptInset right of the origin, centred on the line's height.
struct EntryLineMetrics {
    LONG keyboardCellWidth;
    LONG padCellWidth;
    LONG promptGap;
    LONG promptInset;
    RECT padValueDisplay;  // CEntryPad's number display
    POINT padAmPmOffset;   // CEntryPad's AM/PM label from the display origin
};

// CInfoPopup, over its box (InfoPopup.cpp's kBox) centred on the screen and moved left.
struct InfoPopupMetrics {
    LONG shiftLeft;
    LONG titleY;              // centred on the box
    std::array<LONG, 4> rowY;  // captions end at the centre, values start valueGap right of it
    LONG valueGap;
    POINT closeButton;
    POINT decoration;  // image kDecoration
};

// CTextViewer (its page buttons from its right edge) and CTextViewerPopup.
struct TextViewerMetrics {
    LONG textRightMargin;   // the text area ends this far from the right edge
    LONG buttonsFromRight;  // page buttons at x = width - buttonsFromRight
    LONG upButtonY;
    LONG downButtonY;
    LONG popupTop;  // the box centred horizontally
    LONG titleY;
    RECT viewer;    // right: the distance from the box's right edge
    POINT closeButton;
    POINT acceptButton;
};

// CLevelScreen, and the custom-program page's button handler. The level
// cells stand in a column, cellStep apart; a cell's number and its bar are
// relative to the cell.
struct LevelPageMetrics {
    POINT origin;
    SIZE weightColumn;  // the set-up pages' weight keypad, from the origin
    POINT valueText;
    POINT title;
    POINT header;
    POINT firstRow;  // rows step by rowStep in y
    LONG rowStep;
    POINT firstCell;
    LONG cellStep;
    SIZE cell;
    POINT cellNumber;
    RECT firstBar;  // the bar of cell i is i x barGrowth longer
    LONG barGrowth;
    POINT panel;
    POINT infoIcon;
    RECT infoRect;
};

struct UserProfileTextMetrics {
    POINT firstLine;  // four lines, lineStep apart
    LONG lineStep;
    POINT firstIcon;  // beside each line
    std::array<POINT, 2> buttons;
};

// The custom-program page and its stage bar.
struct CustomProgramMetrics {
    std::array<POINT, 2> upperButtons;  // stage bar buttons 10, 11
    RECT chartRect;                     // where the page creates the stage bar
    std::array<POINT, 2> lowerButtons;  // stage bar buttons 12, 13
    POINT caption;
};

struct SettingsColumnsMetrics {
    POINT leftHead;
    POINT firstRow;  // rows step by rowStep in y
    LONG rowStep;
    POINT rightHead;
};

// CWifiPanel, in the coordinates of its box (WifiPanel.cpp's kBoxImage): its four rows.
constexpr int kWifiRowCount = 4;
struct WifiPanelMetrics {
    std::array<POINT, 2> networkButtons;  // previous and next page
    std::array<POINT, 2> lowerButtons;    // manual entry, refresh
    std::array<POINT, kWifiRowCount> rowTexts;  // network names, left and top
    std::array<POINT, kWifiRowCount> rowIcons;  // signal bars or the joining frames
    std::array<POINT, kWifiRowCount> rowMarks;  // the network in use
    RECT listTouch;                             // the rows; the settings page hit-tests it
};

// CSettingsScreen and its sub-pages.
struct SettingsPageMetrics {
    RECT firstSwitch;  // switches step by switchStep in y
    LONG switchStep;
    std::array<POINT, 2> firstListRow;  // left and right list; rows step by listStep
    LONG listStep;
    LONG headY;
    POINT cornerButton;
};

struct CourseListMetrics {
    RECT frame;     // drawn stretched; the course choice hit-tests it too
    RECT listRect;  // the list window
    POINT itemName;  // the course's name, centred in the list window
};

struct SettingsButtonsMetrics {
    std::array<POINT, 3> buttons;
    std::array<POINT, 2> titles;  // the first is centred on half the screen width
};

// CFirstBootSetupScreen; the user page shares its title and two buttons.
// Lines are the clock and summary steps' label-and-value lines, lineStep
// apart; values end valueInset left of a line's right edge.
struct FirstBootMetrics {
    POINT title;
    std::array<POINT, 2> buttons;
    POINT subtitle;
    // Step buttons: one column of four and one of ten (large), or columns
    // of four, eight and two (10-inch), stepPitch apart.
    std::array<LONG, 3> stepColumns;
    std::array<LONG, 3> stepColumnSizes;
    LONG stepTop;
    LONG stepPitch;
    POINT summaryList;  // the summary's buttons, summaryPitch apart in y
    LONG summaryPitch;
    std::array<POINT, 2> clockFormat;  // 12 and 24 hours
    std::array<POINT, 2> wifiButtons;  // hidden network, refresh
    std::array<POINT, 2> pageButtons;  // previous, next
    RECT firstClockLine;
    RECT firstSummaryLine;
    LONG lineStep;
    LONG valueInset;
};

// CRegionSetupScreen's lines: time zone, time, date, language. On the large
// screen a line's marker frames it, its label ends 15 left of it and its
// value starts 12 inside; the 10-inch lines are only their edit markers, with
// the label and the value left of them.
constexpr int kRegionLineCount = 4;
struct RegionPageMetrics {
    std::array<RECT, kRegionLineCount> lines;
    LONG labelRight;
    LONG valueLeft;
    LONG valueInset;            // values end this far left of a line's right edge
    POINT firstLanguageButton;  // three rows of three, languageStep apart
    SIZE languageStep;
};

// CWifiJoinList (the first-boot page's networks): rows rowStep apart; in a
// row the signal bars at its left, the name after them, the check mark at
// its right end.
struct WifiJoinListMetrics {
    RECT firstRow;
    LONG rowStep;
    LONG iconInset;
    LONG textInset;
    LONG checkFromRight;
    LONG markTop;  // the bars and the check mark below the row's top
};

struct UserPageListMetrics {
    POINT firstRow;
    LONG textX;  // x of the text lines
};

// CTimeZoneSelector, its box (image 487) centred horizontally at boxTop;
// the rest in the box's coordinates.
struct TimeZoneSelectorMetrics {
    POINT button;
    std::array<LONG, 3> values;
    LONG boxTop;
    // The region page's box: below its time-zone line (and on the large
    // screen its clock line), over the whole of the lines and buttons under them.
    LONG regionBoxTop;
    LONG captionX;
    POINT firstRow;
    POINT upButton;  // the down and close buttons share its x
};

struct MenuScreenMetrics {
    MenuScreenMetrics();

    POINT zoomOrigin;
    std::array<POINT, 2> setupPanelImages;
    RECT setupPanelTitle;
    std::array<POINT, 2> heartRateTexts;
    POINT setupValueText;
    std::array<POINT, kNavButtonCount> navButtons;
    POINT userExitButton;
    std::array<POINT, kValueControlOriginCount> valueControlOrigins;
    std::array<POINT, kProgramButtonCount> programButtons;
    std::array<POINT, kProgramButtonCount> infoButtons;
    std::array<POINT, 2> courseItemButtons;
    std::array<std::array<POINT, kKeyboardKeyCount>, kKeyboardKeySets> keyboardKeys;
    std::array<POINT, kEntryPadKeyCount> entryPadKeys;  // row-major, 4 columns
    POINT entryPadDisplayOrigin;
    POINT keyboardDisplayOrigin;
    RECT userListRect;
    RECT programRail;  // the background's rail behind the program buttons
    CalendarMetrics calendar;
    std::array<POINT, 2> entryWidgetOrigins;
    // The on-screen keyboard reaches from its origin to keyboardRight and
    // the screen's bottom; the entry pad is entryPadSize from its origin.
    LONG keyboardRight;
    SIZE entryPadSize;
    UserPageMetrics userPage;
    SummaryPanelMetrics summaryPanel;
    std::array<POINT, 2> userChildRects;
    StatsChartMetrics statsChart;
    RECT summaryFrame;
    LevelPageMetrics levelPage;
    UserProfileTextMetrics userProfileTexts;
    LONG keyboardDisplayHeight;
    // Row n - 1 holds the centres of a group of n buttons.
    std::array<std::array<POINT, kButtonClusterRows>, kButtonClusterRows> buttonClusters;
    CustomProgramMetrics customProgram;
    POINT settingsEntryButton;
    SettingsColumnsMetrics settingsColumns;
    std::array<POINT, 6> regionButtons;
    POINT menuBanner;
    std::array<POINT, 2> regionTexts;
    std::array<RECT, 2> regionLists;
    WifiPanelMetrics wifiPanel;
    SettingsPageMetrics settingsPage;
    CourseListMetrics courseList;
    POINT statsChartTitle;
    SettingsButtonsMetrics settingsButtons;
    FirstBootMetrics firstBoot;
    RegionPageMetrics regionPage;
    WifiJoinListMetrics wifiJoinList;
    UserPageListMetrics userPageLists;
    TimeZoneSelectorMetrics timeZoneSelector;
    EntryLineMetrics entryLine;
    InfoPopupMetrics infoPopup;
    TextViewerMetrics textViewer;

private:
    void UserPageControls(bool large);
    void FirstBootControls(bool large);
    void LevelPageControls(bool large);
};

// ---- the settings and service page (screens/service) -----------------------

constexpr int kServiceRowCount = 19;       // rows of a section
constexpr int kServiceListTouchRows = 13;  // touch rows of the Defaults and Region sections
constexpr int kServiceChoiceCount = 10;

// CSettingsScreen. Labels are anchored by their right edge, values by their
// left edge, both at the row's middle; a row's touch rectangle spans label and
// value but not the choices' column.
struct ServicePageMetrics {
    ServicePageMetrics();

    // The About and Settings sections' table, and the one of the Defaults,
    // Region, Test and log sections.
    std::array<POINT, kServiceRowCount> wideLabels;
    std::array<POINT, kServiceRowCount> wideValues;
    std::array<POINT, kServiceRowCount> listLabels;
    std::array<POINT, kServiceRowCount> listValues;
    std::array<RECT, kServiceRowCount> wideRowTouch;
    std::array<RECT, kServiceListTouchRows> listRowTouch;
    std::array<POINT, kServiceChoiceCount> choices;
    POINT resetCountersButton;
    POINT factoryResetButton;
    std::array<POINT, 3> inclineButtons;
    POINT title;     // centred
    POINT infoText;  // top left
    RECT entryPad;
    RECT questionPopup;
    POINT keypad;       // the shared keypad's point
    RECT keypadAround;  // the shared keypad's rectangle on the About section, from its point
    std::array<POINT, 2> serviceHeads;
    std::array<POINT, 2> serviceRows;
    // The service log's dates move right by these in Chinese and Japanese.
    LONG chineseDateShift;
    LONG japaneseDateShift;
    std::array<POINT, 4> errorColumns;
    LONG listBottom;
    LONG rowStep;  // of the log lists
    // CEngineeringTestScreen: its button from half the screen width, the
    // columns of its readings and the ends of its two diagonal test lines.
    LONG engineeringButtonFromCentre;
    std::array<LONG, 4> engineeringColumns;
    POINT engineeringLineAEnd;
    POINT engineeringLineBEnd;
};

// ---- the workout and media screens ----------------------------------------

constexpr int kReadoutSlotCount = 32;
constexpr int kReadoutArrangementCount = 3;
constexpr int kReadoutKindCount = 9;
constexpr int kRemoteKeyCount = 18;

struct ReadoutKindMetrics {
    SIZE size;
    POINT labelAnchor;
    POINT valueAnchor;
    LONG imageId;
};

// The step buttons of readout kinds 3 and 5, indexed by kind (other kinds
// hold none). Buttons and images: one minute more (button index 20), then one
// minute less (21); images normal and pressed of each.
struct ReadoutStepMetrics {
    POINT unitAnchor;  // kind 3 only
    std::array<POINT, 2> buttons;
    std::array<LONG, 4> imageIds;
};

// The lap track: pointCount points, each 1 (at most 2) pixels from the one
// before; one marker image up to and including halfIndex, the other after.
struct TrackMetrics {
    std::unique_ptr<POINT[]> path;
    LONG pointCount;
    LONG halfIndex;
    POINT markerOffset;
};

struct TrackProgressMetrics {
    POINT frame;       // image origin of the frame
    POINT fillOrigin;  // the fill is stretched from here, its width following the progress
    LONG fillBottom;
    POINT markerTip;  // of the marker images, from their corner
    // A view narrower than the picture draws the picture's right end, this
    // wide, at its own right end.
    LONG frameEnd;
};

struct LevelSliderMetrics {
    POINT textAnchor;
    LONG levelWidth;
    LONG barLeft;
};

struct WorkoutScreenMetrics {
    WorkoutScreenMetrics();

    std::array<POINT, 9> workoutButtons;  // buttons 0 to 7, then 25
    std::array<POINT, 3> workoutValueControls;
    std::array<POINT, 4> panelButtons;
    std::array<POINT, 2> panelTexts;
    std::array<POINT, 12> workoutButtonRows;  // buttons 8 to 19
    POINT mediaTitle;
    POINT usbMediaTitle;
    RECT videoPanelRect;
    RECT sidePanelRect;
    RECT mediaWindowRect;
    RECT usbMediaWindowRect;
    RECT mediaPaneRect;
    RECT usbMediaPaneRect;
    RECT mediaVideoRect;     // rewritten by the media windows
    RECT usbMediaVideoRect;  // rewritten by the media windows
    POINT cornerButton;
    RECT bottomBarRect;
    // [arrangement][slot]; slots without a position hold (0, 0).
    std::array<std::array<POINT, kReadoutSlotCount>, kReadoutArrangementCount> readoutSlots;
    std::array<ReadoutKindMetrics, kReadoutKindCount> readoutKinds;
    std::array<ReadoutStepMetrics, kReadoutKindCount> readoutStepButtons;
    RECT buttonPanelRect;
    RECT questionPopupRect;
    RECT heartRateNoticeRect;
    RECT largeVideoRect;
    RECT fullScreenVideoRect;
    RECT childRectA;
    RECT childRectB;
    std::array<POINT, 4> mediaButtons;  // back, next, previous, play
    std::array<POINT, 4> usbMediaButtons;
    POINT mediaStateIcon;
    POINT mediaProgress;
    POINT usbMediaProgress;
    TrackMetrics track;
    std::array<POINT, 2> buttonStripButtons;  // buttons 1 and 2
    std::array<POINT, 2> sideButtons;         // buttons 22 and 23
    std::array<POINT, 2> extraValueControls;
    RECT childRectC;
    RECT profileChartRect;
    std::array<POINT, 2> workoutPaintPoints;
    TrackProgressMetrics trackProgress;
    LevelSliderMetrics levelSlider;
    RECT childRectD;
    RECT childRectE;
    RECT childRectF;
    RECT childRectG;
    std::array<POINT, 6> workoutButtonsSecond;  // buttons 26 to 31
    std::array<POINT, 4> videoPanelButtons;     // buttons 3, 1, 2, 0
    // Keys 0 to 17, then the keypad's buttons 18, 19 and 18 again.
    std::array<POINT, kRemoteKeyCount + 3> remoteKeys;
    POINT remoteKeypadText;
    POINT statusItem;
    RECT courseVideoRect;  // the course program's video area
    LONG longPaceShift;    // a long pace's value on its large tile, to the left
};

// ---- the popups and keypads -----------------------------------------------

struct MessagePopupMetrics {
    MessagePopupMetrics();
    POINT actionButton;
    POINT bodyOrigin;
    POINT closeButton;
    POINT lineOrigin;
};

constexpr int kKeypadLayoutCount = 7;

// The seven layouts of CNumericKeypad; every array is indexed by layout.
// Layouts 4 to 6 are narrow bars without buttons: their button, image-span,
// second- and third-text entries are empty.
struct NumericKeypadMetrics {
    NumericKeypadMetrics();
    std::array<RECT, kKeypadLayoutCount> barRects;
    std::array<RECT, kKeypadLayoutCount> fillRects;
    std::array<RECT, kKeypadLayoutCount> titleRects;
    std::array<POINT, kKeypadLayoutCount> firstTextAnchors;
    std::array<POINT, kKeypadLayoutCount> secondTextAnchors;
    std::array<RECT, kKeypadLayoutCount> topButtonRects;
    std::array<RECT, kKeypadLayoutCount> bottomMiddleButtonRects;
    std::array<RECT, kKeypadLayoutCount> bottomLeftButtonRects;
    std::array<RECT, kKeypadLayoutCount> imageSpansA;  // left and right used
    std::array<RECT, kKeypadLayoutCount> imageSpansB;
    std::array<POINT, kKeypadLayoutCount> thirdTextAnchors;
    std::array<POINT, kKeypadLayoutCount> sideTextAnchors;  // layouts 4 to 6
    POINT keyGridOrigin;
    POINT recallButton;
    POINT enterButton;
    POINT clearButton;
};

constexpr int kZoomItemCount = 24;

// Item k lies in column k / 6 and row k % 6.
struct ZoomPopupMetrics {
    ZoomPopupMetrics();
    std::array<POINT, kZoomItemCount> itemAnchors;
};

struct OverlayMetrics {
    OverlayMetrics();
    POINT overlayTextOffset;
    std::array<POINT, 2> answerButtons;
    POINT questionTextOrigin;
    std::array<POINT, 6> choiceButtons;
};

// ---- the smallest text --------------------------------------------------------

// The smallest text a person reads on the console's screens, as the cell
// height of a font: a text made smaller to fit (a long time-zone name) stops
// here and is cut with an ellipsis instead: the table's smallest styles, at
// which the Latin faces' capitals are 7 to 8 pixels tall and the Chinese
// and Japanese faces' characters 12. The look tests' layout check judges
// every text by the same floor.
struct TextFloorMetrics {
    LONG latinHeight = 12;
    LONG cjkHeight = 12;
    // The floor of a font of this character set.
    LONG HeightFor(BYTE charset) const { return charset == 0 ? latinHeight : cjkHeight; }
};

// ---- the aggregate ----------------------------------------------------------

struct CLayoutMetrics {
    // Builds every sub-object in member order, then the screen rectangle.
    CLayoutMetrics();

    HomeScreenMetrics home;
    MenuScreenMetrics menu;
    WorkoutScreenMetrics workout;
    MessagePopupMetrics messagePopup;
    NumericKeypadMetrics numericKeypad;
    ZoomPopupMetrics zoomPopup;
    OverlayMetrics overlay;
    ServicePageMetrics service;
    TextFloorMetrics textFloor;
    RECT screenRect;
};

// Set by the main window at start-up; null before and after.
extern CLayoutMetrics* g_layoutMetrics;
