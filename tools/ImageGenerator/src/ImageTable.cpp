/*
 * Holds the list of pictures that both libraries contain and turns an entry into pixels. Build
 * fills the list page by page, mostly through Pair and One, and sorts it by id; ImageTable builds
 * it on first use and hands out that same list afterwards. An entry names its painter, the look to
 * draw, a size for each screen and the colour of the ground it sits on. Render lets the painter
 * draw on a canvas of that size and ground, flattens the result and then punches the key windows
 * of gauge faces. FindImage depends on the sort order.
 */
#include "ImageTable.h"

#include "Painters.h"
#include "Palette.h"

#include <algorithm>
#include <map>

namespace art {

namespace {

// Colours the pictures sit on (toward which their edges blend).
constexpr Rgb kOnPage = Hex(0x101827);       // page grounds, mid height
constexpr Rgb kOnTopBar = Hex(0x0D141F);     // the workout page's top band
constexpr Rgb kOnBottom = Hex(0x0B111B);     // bottom bands
constexpr Rgb kOnHomeTop = Hex(0x0E1724);    // top of the home page
constexpr Rgb kOnGlow = Hex(0x12323C);       // the home page's light behind quick start
using pal::kOnPanel;                         // raised panels and popup boxes
constexpr Rgb kOnDim = Hex(0x06090E);        // the dimmed screen behind a box
constexpr Rgb kOnWell = Hex(0x0C121C);       // recessed wells
constexpr Rgb kOnKeyBed = Hex(0x141C2A);     // the key beds of keyboard and keypads
constexpr Rgb kOnTransport = Hex(0x0C111A);  // the media windows' transport bar
constexpr Rgb kOnPane = Hex(0xF3F5F8);       // the media windows' now-playing pane
constexpr Rgb kOnTile = Hex(0x1F2B40);       // readout tiles
constexpr Rgb kOnVideo = Hex(0x05080D);      // full-screen video behind the overlay tiles
constexpr Rgb kOnWhite = Hex(0xFFFFFF);      // the media list's white rows

// In these pairs the large screen's size comes first and the ten-inch one second, the same order
// in which the entries take them.
constexpr Size kLargeScreen{1368, 768}, kTenInchScreen{1024, 600};
constexpr Size kGaugeL{185, 503}, kGaugeT{150, 386};
// Speed gauges are as tall as the plain ones but 20 pixels wider on the large screen (205 against
// 185) and 16 on the ten-inch one (166 against 150).
constexpr Size kSpeedL{205, 503}, kSpeedT{166, 386};
constexpr Size kNarrowL{116, 420}, kNarrowT{96, 330};

using V = std::vector<ImageSpec>;

// Builds a look from defaults, so `L()` alone is a neutral picture in its normal state without an
// icon. A red of -1 lies outside the real colours and so marks a tint that was not given.
// `variant` is a plain number whose meaning depends on the painter: a button shape for
// PaintButton, a page for PaintBackground, a packed gauge kind for PaintGauge.
Look L(Icon icon = Icon::None, Tone tone = Tone::Neutral, State state = State::Normal, int variant = 0,
       Rgb tint = Rgb{-1, 0, 0}) {
    return Look{icon, tone, state, variant, tint};
}

constexpr State N = State::Normal, P = State::Pressed, Sel = State::Selected;
// Names for the flag stored next to the description in each entry. Neither the lookup nor Render
// reads it in this file.
constexpr bool kChosen = true, kGiven = false;

// A button pair: the normal and the pressed picture of one control.
void Pair(V& v, int normalId, int pressedId, Size l, Size t, Rgb ctx, ButtonShape shape, Icon icon, Tone tone,
          bool chosen, const char* what, Rgb tint = Rgb{-1, 0, 0}, State pressedState = P) {
    // The two pictures share size, ground, icon, tone and tint and differ in id and state alone.
    // The shape travels in the look's variant. Kind and painter are fixed to Shaped and
    // PaintButton, so a control drawn by another painter needs entries of its own.
    v.push_back({normalId, l, t, Kind::Shaped, ctx, PaintButton, L(icon, tone, N, shape, tint), chosen, what});
    // A pressed id of 0 stands for a control without a pressed picture, and then just the normal
    // one is added, as for 189 and 246.
    if (pressedId)
        v.push_back(
            {pressedId, l, t, Kind::Shaped, ctx, PaintButton, L(icon, tone, pressedState, shape, tint), chosen, what});
}

// Adds a single entry, with `l` for the large and `t` for the ten-inch screen. Unlike Pair it
// leaves kind, painter and the whole look to the caller.
void One(V& v, int id, Size l, Size t, Kind kind, Rgb ctx, Painter painter, Look look, bool chosen, const char* what) {
    v.push_back({id, l, t, kind, ctx, painter, look, chosen, what});
}

// Entries may be added in any order, as the sort at the end puts them in place. An id must be used
// just once, though: FindImage returns a single entry for it, and the picture's file is named
// after it, so two entries with one id would be written to the same file.
V Build() {
    V v;
    const Size screenL = kLargeScreen, screenT = kTenInchScreen;

    // Full-screen backgrounds.
    One(v, 101, screenL, screenT, Kind::Opaque, pal::kInk, PaintBackground, L(Icon::None, Tone::Neutral, N, kSplash),
        kGiven, "splash");
    // The backgrounds share one painter, and the variant alone chooses the page. Render also tests
    // for PaintBackground when it flattens, so a background drawn by another painter would be
    // flattened like an ordinary picture.
    One(v, 102, screenL, screenT, Kind::Opaque, pal::kInk, PaintBackground, L(Icon::None, Tone::Neutral, N, kHome),
        kGiven, "home page background");
    One(v, 103, screenL, screenT, Kind::Opaque, pal::kInk, PaintBackground,
        L(Icon::None, Tone::Neutral, N, kWorkoutAlt), kChosen,
        "workout page, reload list (use not stated): plain workout ground");
    One(v, 104, screenL, screenT, Kind::Opaque, pal::kInk, PaintBackground, L(Icon::None, Tone::Neutral, N, kMenu),
        kGiven, "menu and set-up pages");
    One(v, 579, screenL, screenT, Kind::Opaque, pal::kInk, PaintBackground, L(Icon::None, Tone::Neutral, N, kWorkout),
        kGiven, "workout page after the countdown");
    One(v, 619, screenL, screenT, Kind::Opaque, pal::kInk, PaintBackground, L(Icon::None, Tone::Neutral, N, kUserPage),
        kGiven, "user, region, first-boot pages, About");
    One(v, 638, screenL, screenT, Kind::Opaque, pal::kInk, PaintBackground, L(Icon::None, Tone::Neutral, N, kListPage),
        kGiven, "course list, history, engineering test");
    One(v, 640, screenL, screenT, Kind::Opaque, pal::kInk, PaintBackground, L(Icon::None, Tone::Neutral, N, kCountdown),
        kGiven, "workout page during the countdown");

    // Home page.
    v.push_back({486,
                 {196, 196},
                 {148, 148},
                 Kind::Shaped,
                 kOnGlow,
                 PaintQuickStart,
                 L(),
                 kGiven,
                 "quick start (centred at 586 / 438); caption inside"});
    // Written out because Pair would bring in the button painter. The pressed picture changes its
    // tone to warm as well as its state.
    v.push_back({489,
                 {196, 196},
                 {148, 148},
                 Kind::Shaped,
                 kOnGlow,
                 PaintQuickStart,
                 L(Icon::None, Tone::Warm, P),
                 kGiven,
                 "quick start pressed"});
    // A program shows up in two places, as a home tile and as a tab, and has two pictures in each,
    // so a row carries four ids.
    struct Program {
        int normal, pressed, tab, tabPressed;
        Icon icon;
        Rgb tint;
        const char* what;
    };
    // In the first row 482 and 506 are the home tile at rest and pressed, and 529 and 535 the tab
    // at rest and selected. Icon and tint set the programs apart, as the tone is neutral
    // throughout.
    const Program programs[] = {
        {482, 506, 529, 535, Icon::Bars, pal::kAccent, "classic programs"},
        {481, 503, 528, 534, Icon::Bolt, pal::kWarm, "interval program Burst 8"},
        {480, 493, 527, 533, Icon::Stopwatch, pal::kInfo, "fitness test / constant watts"},
        {479, 496, 526, 532, Icon::Flag, pal::kSuccess, "goal programs"},
        {478, 504, 525, 531, Icon::HeartPulse, pal::kDanger, "target heart rate"},
        {477, 505, 524, 530, Icon::Mountain, pal::kViolet, "virtual course"},
    };
    // Adds four entries per row, 24 in all. Variant 0 is the larger home tile on the page ground,
    // variant 1 the smaller tab on the bottom band. Both take icon and tint from the same row, so
    // a tile and its tab stay alike when the row is edited.
    for (const Program& p : programs) {
        // 134 / 108 wide: the info button (483) below stands centred under it.
        v.push_back({p.normal,
                     {134, 130},
                     {108, 104},
                     Kind::Shaped,
                     kOnPage,
                     PaintProgramTile,
                     L(p.icon, Tone::Neutral, N, 0, p.tint),
                     kChosen,
                     p.what});
        v.push_back({p.pressed,
                     {134, 130},
                     {108, 104},
                     Kind::Shaped,
                     kOnPage,
                     PaintProgramTile,
                     L(p.icon, Tone::Neutral, P, 0, p.tint),
                     kChosen,
                     p.what});
        // Menu category buttons and workout program tabs (toggles; pressed = selected).
        v.push_back({p.tab,
                     {96, 88},
                     {76, 70},
                     Kind::Shaped,
                     kOnBottom,
                     PaintProgramTile,
                     L(p.icon, Tone::Neutral, N, 1, p.tint),
                     kChosen,
                     p.what});
        v.push_back({p.tabPressed,
                     {96, 88},
                     {76, 70},
                     Kind::Shaped,
                     kOnBottom,
                     PaintProgramTile,
                     L(p.icon, Tone::Neutral, Sel, 1, p.tint),
                     kChosen,
                     p.what});
    }
    Pair(v, 483, 639, {54, 54}, {44, 44}, kOnPage, kCircle, Icon::Info, Tone::Neutral, kChosen, "info button",
         pal::kInfo);
    Pair(v, 719, 720, {54, 54}, {44, 44}, kOnPage, kCircle, Icon::Info, Tone::Neutral, kChosen,
         "user page info button (hidden)", pal::kInfo);
    // The ids of the two states follow no pattern: 207 lies just below its normal picture 208,
    // while 639 lies far above 483. Look the pressed id up in the pair rather than adding one to
    // the normal id.
    Pair(v, 208, 207, {60, 60}, {52, 52}, kOnHomeTop, kCircle, Icon::UserGear, Tone::Neutral, kChosen,
         "home: user settings");
    Pair(v, 659, 660, {60, 60}, {52, 52}, kOnHomeTop, kCircle, Icon::Globe, Tone::Neutral, kChosen,
         "home: region set-up");
    // The lock needs two pairs, 270 and 269 while open and 268 and 267 while closed. They have the
    // same sizes and ground, so exchanging them does not move or resize the button; the closed
    // pair adds a warm tint.
    Pair(v, 270, 269, {60, 60}, {52, 52}, kOnBottom, kCircle, Icon::LockOpen, Tone::Neutral, kChosen,
         "screen lock, unlocked");
    Pair(v, 268, 267, {60, 60}, {52, 52}, kOnBottom, kCircle, Icon::LockClosed, Tone::Neutral, kChosen,
         "screen lock, locked", pal::kWarm);
    // The pressed state is the last parameter, so the tint before it has to be spelled out, here
    // as the value for "not given". Sel replaces the default P because this button can stay down
    // as a toggle.
    Pair(v, 536, 537, {176, 52}, {150, 46}, kOnPage, kRounded, Icon::None, Tone::Neutral, kChosen,
         "choice / toggle button, caption inside", Rgb{-1, 0, 0}, Sel);

    // Menu pages.
    Pair(v, 523, 522, {160, 88}, {104, 72}, kOnPage, kPill, Icon::None, Tone::Warm, kChosen, "Go, caption inside");
    Pair(v, 521, 520, {76, 76}, {60, 60}, kOnPage, kCircle, Icon::ArrowLeft, Tone::Neutral, kChosen, "back");

    // Numeric keypad: gauge faces, key faces, frames, markers, bars and keys.
    const int full = int(GaugeKind::Full) * 4, speed = int(GaugeKind::Speed) * 4, narrow = int(GaugeKind::Narrow) * 4;
    // `full`, `speed` and `narrow` are gauge kinds multiplied by 4, which leaves room in the
    // variant for a number from 0 to 3. The frames below add 1 or 2, and KeyWindows divides by 4
    // to get the kind back. A kind numbered 2, for example, would give 8, 9 and 10, and each of
    // these divided by 4 is 2 again. The ten ids here get the same gauge face.
    for (int id : {573, 574, 575, 569, 570, 571, 572, 647, 648, 649})
        One(v, id, kGaugeL, kGaugeT, Kind::Shaped, kOnPage, PaintGauge, L(Icon::None, Tone::Neutral, N, full), kChosen,
            "menu value field gauge face");
    One(v, 195, kGaugeL, kGaugeT, Kind::Shaped, kOnPage, PaintGauge, L(Icon::None, Tone::Neutral, N, full), kGiven,
        "weight field gauge face");
    One(v, 605, kGaugeL, kGaugeT, Kind::Shaped, kOnPage, PaintGauge, L(Icon::None, Tone::Neutral, N, full), kChosen,
        "workout incline gauge face (layout 0)");
    // The speed sizes belong with the speed variant. KeyWindows derives the window from the
    // variant and not from the entry's size, so the two have to be changed together.
    One(v, 606, kSpeedL, kSpeedT, Kind::Shaped, kOnPage, PaintGauge, L(Icon::None, Tone::Neutral, N, speed), kChosen,
        "workout speed / second-axis gauge face (keys 20 px right)");
    One(v, 233, kNarrowL, kNarrowT, Kind::Shaped, kOnPage, PaintGauge, L(Icon::None, Tone::Neutral, N, narrow), kChosen,
        "small read-only gauge (layout 5)");
    One(v, 204, kNarrowL, kNarrowT, Kind::Shaped, kOnPage, PaintGauge, L(Icon::None, Tone::Neutral, N, narrow), kChosen,
        "fitness-test heart-rate gauge (layout 4)");
    // Key faces carry the same sizes and variants as the gauge faces they go with, yet they get no
    // window, because KeyWindows checks the painter first.
    One(v, 684, kGaugeL, kGaugeT, Kind::Shaped, kOnPage, PaintKeyFace, L(Icon::None, Tone::Neutral, N, full), kChosen,
        "key face background");
    One(v, 682, kGaugeL, kGaugeT, Kind::Shaped, kOnPage, PaintKeyFace, L(Icon::None, Tone::Neutral, N, full), kChosen,
        "key face background of 605");
    One(v, 683, kSpeedL, kSpeedT, Kind::Shaped, kOnPage, PaintKeyFace, L(Icon::None, Tone::Neutral, N, speed), kChosen,
        "key face background of 606");
    // One gauge frame in its plain, up and down forms, which become 0, 1 and 2 on top of the
    // packed kind.
    struct FrameSet {
        int plain, up, down;
        int kind;
        const char* what;
    };
    // Check the column before editing an id, as the order varies: the first row has 225 for up and
    // 224 for down, the second 214 for up and 216 for down.
    const FrameSet frames[] = {{226, 225, 224, full, "menu value field frame"},
                               {215, 214, 216, full, "weight field frame"},
                               {218, 220, 219, full, "incline control frame"},
                               {221, 217, 222, speed, "speed control frame"}};
    for (const FrameSet& f : frames) {
        // `kind` is still a bare multiple of 4 here, so comparing it with `speed` works; the 1 and
        // 2 are added only inside the calls below. All three forms of a frame get the same size,
        // so they cover the same area of the gauge.
        const Size l = f.kind == speed ? kSpeedL : kGaugeL, t = f.kind == speed ? kSpeedT : kGaugeT;
        One(v, f.plain, l, t, Kind::Overlay, kOnPanel, PaintGaugeFrame, L(Icon::None, Tone::Neutral, N, f.kind),
            kChosen, f.what);
        One(v, f.up, l, t, Kind::Overlay, kOnPanel, PaintGaugeFrame, L(Icon::None, Tone::Neutral, N, f.kind + 1),
            kChosen, f.what);
        One(v, f.down, l, t, Kind::Overlay, kOnPanel, PaintGaugeFrame, L(Icon::None, Tone::Neutral, N, f.kind + 2),
            kChosen, f.what);
    }
    // Has the same sizes, ground, painter and look as frame 221 above, so a change to one belongs
    // in the other as well.
    One(v, 717, kSpeedL, kSpeedT, Kind::Overlay, kOnPanel, PaintGaugeFrame, L(Icon::None, Tone::Neutral, N, speed),
        kChosen, "10-inch speed control frame (also generated for the large library)");
    // The numbers in the description are the marker's left and right edges on the two screens: 42
    // + 108 = 150 and 39 + 88 = 127. They go out of date when the width changes.
    One(v, 542, {108, 22}, {88, 18}, Kind::Shaped, kOnPanel, PaintValueMarker,
        L(Icon::None, Tone::Neutral, N, kMarkerCurrent), kChosen,
        "current value marker, layout 0 (spans 42..150 / 39..127)");
    One(v, 543, {108, 22}, {88, 18}, Kind::Shaped, kOnPanel, PaintValueMarker,
        L(Icon::None, Tone::Neutral, N, kMarkerCurrent), kChosen, "current value marker, other layouts");
    // Narrower than the current-value marker by 28 pixels on both screens (108 - 80 and 88 - 60)
    // at the same height.
    One(v, 544, {80, 22}, {60, 18}, Kind::Shaped, kOnPanel, PaintValueMarker,
        L(Icon::None, Tone::Neutral, N, kMarkerPrevious), kChosen, "previous / target marker, layout 0");
    One(v, 545, {80, 22}, {60, 18}, Kind::Shaped, kOnPanel, PaintValueMarker,
        L(Icon::None, Tone::Neutral, N, kMarkerPrevious), kChosen, "previous / target marker, other layouts");
    One(v, 654, {108, 22}, {88, 18}, Kind::Shaped, kOnPanel, PaintValueMarker,
        L(Icon::None, Tone::Neutral, N, kMarkerConfirm), kChosen, "confirm-the-change marker (blinks)");
    One(v, 200, {108, 22}, {88, 18}, Kind::Shaped, kOnPanel, PaintValueMarker,
        L(Icon::None, Tone::Neutral, N, kMarkerAlternate), kChosen, "weight field's marker (role not stated)");
    // The full and the empty part are two complete bars of one size that differ in the variant
    // alone, so either covers the same rectangle. Keep the sizes equal when changing one.
    One(v, 512, {45, 260}, {38, 181}, Kind::Opaque, kOnWell, PaintGaugeBar, L(Icon::None, Tone::Neutral, N, kBarFull),
        kGiven, "keypad bar, full part (fill rect of layout 0)");
    One(v, 513, {45, 260}, {38, 181}, Kind::Opaque, kOnWell, PaintGaugeBar, L(Icon::None, Tone::Neutral, N, kBarEmpty),
        kGiven, "keypad bar, empty part");
    Pair(v, 599, 588, {53, 53}, {44, 44}, kOnWell, kRounded, Icon::ChevronUp, Tone::Neutral, kGiven, "up arrow");
    Pair(v, 597, 598, {53, 53}, {44, 44}, kOnWell, kRounded, Icon::ChevronDown, Tone::Neutral, kGiven, "down arrow");
    Pair(v, 670, 671, {53, 53}, {43, 44}, kOnWell, kRounded, Icon::Keypad, Tone::Neutral, kGiven, "open the key face");
    Pair(v, 672, 673, {53, 53}, {43, 44}, kOnKeyBed, kRounded, Icon::Clear, Tone::Function, kChosen, "keypad Clear");
    // Cells of 52 at a pitch of 55 leave 3 pixels between keys, and so do cells of 40 at a pitch
    // of 43.
    Pair(v, 674, 675, {52, 52}, {40, 40}, kOnKeyBed, kKey, Icon::None, Tone::Neutral, kChosen,
         "key cell, caption inside (pitch 55 / 43)");
    Pair(v, 678, 679, {52, 52}, {40, 40}, kOnKeyBed, kKey, Icon::Backspace, Tone::Function, kChosen,
         "keypad backspace");
    Pair(v, 680, 681, {53, 52}, {43, 40}, kOnKeyBed, kKey, Icon::Enter, Tone::Accent, kChosen, "keypad Enter");
    Pair(v, 676, 677, {108, 52}, {82, 40}, kOnKeyBed, kKeyCorner, Icon::Recall, Tone::Function, kChosen,
         "keypad recall, value caption inside");

    // Popups.
    One(v, 137, {740, 380}, {680, 310}, Kind::Shaped, kOnDim, PaintPopupBox,
        L(Icon::None, Tone::Neutral, N, kMessageBox), kChosen, "message box (overlay, question popup modes 0, 3, 4)");
    One(v, 487, {740, 370}, {680, 350}, Kind::Shaped, kOnDim, PaintPopupBox,
        L(Icon::None, Tone::Neutral, N, kCommonBox), kChosen, "common popup box");
    // This box has one size for both screens, unlike the message box and the common box before it.
    One(v, 260, {380, 200}, {380, 200}, Kind::Shaped, kOnPage, PaintPopupBox,
        L(Icon::None, Tone::Neutral, N, kNarrowNotice), kGiven, "narrow heart-rate notice box");
    One(v, 117, {640, 380}, {600, 350}, Kind::Shaped, kOnPage, PaintZoomBox, L(), kChosen, "heart-rate zone chart box");
    Pair(v, 644, 645, {48, 48}, {40, 40}, kOnPanel, kCircle, Icon::Close, Tone::Neutral, kChosen, "close");
    Pair(v, 507, 508, {120, 52}, {96, 44}, kOnPanel, kPill, Icon::ArrowRight, Tone::Warm, kChosen,
         "message popup action");
    Pair(v, 264, 261, {76, 64}, {62, 56}, kOnPanel, kRounded, Icon::Check, Tone::Success, kChosen, "yes / OK / accept");
    Pair(v, 262, 263, {76, 64}, {62, 56}, kOnPanel, kRounded, Icon::Close, Tone::Neutral, kChosen, "no / cancel",
         pal::kDanger);
    Pair(v, 143, 144, {92, 72}, {76, 60}, kOnTopBar, kRoundedSignAbove, Icon::Play, Tone::Success, kChosen,
         "resume: the question popup's caption inside, the paused pause button's sign alone");
    One(v, 718, {200, 56}, {180, 50}, Kind::Shaped, kOnPanel, PaintDecoration, L(), kChosen,
        "calorie info popup decoration");
    // A ground without a kOn constant is given in place. Render hands it to the canvas, so it has
    // to follow any change in the colour of the surface the picture lies on.
    One(v, 664, {32, 32}, {26, 26}, Kind::Overlay, Hex(0x151E2E), PaintIconOnly, L(Icon::Check, Tone::Success), kChosen,
        "Wi-Fi: network in use");
    // Ids rise as the signal falls: 665 lights all three arcs and 668 just the dot. The pending
    // icon, 721, lies outside that run.
    const std::pair<int, Icon> wifi[] = {
        {665, Icon::Wifi3}, {666, Icon::Wifi2}, {667, Icon::Wifi1}, {668, Icon::Wifi0}, {721, Icon::WifiPending}};
    for (auto [id, icon] : wifi)
        One(v, id, {36, 32}, {30, 26}, Kind::Overlay, kOnTopBar, PaintIconOnly, L(icon), kChosen,
            "Wi-Fi signal / status icon");
    // Variant 1 is the read-only frame and 0, in the next entry, the editable one. Their sizes
    // match, but the first lies on a panel and the second on the page ground.
    One(v, 716, {400, 42}, {350, 38}, Kind::Shaped, kOnPanel, PaintFieldFrame, L(Icon::None, Tone::Neutral, N, 1),
        kGiven, "row / read-only field frame");
    One(v, 642, {400, 42}, {350, 38}, Kind::Shaped, kOnPage, PaintFieldFrame, L(Icon::None, Tone::Neutral, N, 0),
        kChosen, "editable field frame");

    // Workout page.
    Pair(v, 548, 556, {92, 72}, {76, 60}, kOnTopBar, kRounded, Icon::ArrowLeft, Tone::Neutral, kChosen, "workout back");
    Pair(v, 421, 555, {92, 72}, {76, 60}, kOnTopBar, kRounded, Icon::Cooldown, Tone::Neutral, kChosen,
         "start cool-down", pal::kInfo);
    Pair(v, 549, 558, {92, 72}, {76, 60}, kOnTopBar, kRounded, Icon::Pause, Tone::Neutral, kChosen, "pause");
    Pair(v, 550, 557, {92, 72}, {76, 60}, kOnTopBar, kRounded, Icon::Stop, Tone::Danger, kChosen, "stop");
    v.push_back(
        {608, {200, 56}, {156, 44}, Kind::Shaped, kOnTopBar, PaintViewTab, L(), kChosen, "view tab, caption inside"});
    // The selected tab has the lower id, 607 against 608 for the normal one, and must keep the
    // same size so that the tab does not jump when it is chosen.
    v.push_back({607,
                 {200, 56},
                 {156, 44},
                 Kind::Shaped,
                 kOnTopBar,
                 PaintViewTab,
                 L(Icon::None, Tone::Neutral, Sel),
                 kChosen,
                 "view tab selected"});
    Pair(v, 235, 641, {60, 60}, {52, 52}, kOnBottom, kCircle, Icon::VolumeBrightness, Tone::Neutral, kChosen,
         "volume and brightness slider");
    Pair(v, 246, 0, {100, 52}, {100, 52}, kOnPage, kPill, Icon::VideoWindow, Tone::Neutral, kChosen,
         "video mode 3 (centred at 684 / 512)");
    Pair(v, 247, 0, {100, 52}, {100, 52}, kOnPage, kPill, Icon::Fullscreen, Tone::Neutral, kChosen,
         "video full screen");
    Pair(v, 698, 699, {92, 110}, {92, 88}, kOnPage, kRounded, Icon::MusicList, Tone::Neutral, kChosen,
         "media list view");
    Pair(v, 700, 701, {92, 110}, {92, 88}, kOnPage, kRounded, Icon::Usb, Tone::Neutral, kChosen, "USB media view");
    Pair(v, 702, 703, {92, 110}, {92, 88}, kOnPage, kRounded, Icon::Player, Tone::Neutral, kChosen, "iPod media view");
    // Readout tiles differ in sizes and kind, so these are part of the row, while the loop below
    // supplies what they share.
    struct TileRow {
        int id;
        Size l, t;
        int variant;
        Kind kind;
        const char* what;
    };
    const TileRow tiles[] = {
        {596, {202, 102}, {152, 88}, kTileSmall, Kind::Shaped, "readout kind 0"},
        {591, {287, 102}, {227, 88}, kTileTime, Kind::Shaped, "readout kind 1"},
        {590, {202, 102}, {152, 88}, kTileLarge, Kind::Shaped, "readout kind 2 (large tiles)"},
        {589, {287, 102}, {227, 88}, kTileLargeTime, Kind::Shaped, "readout kind 3 (large time tile)"},
        {112, {292, 136}, {230, 122}, kTileWide, Kind::Shaped, "readout kind 4"},
        {111, {462, 201}, {330, 182}, kTileStep, Kind::Shaped, "readout kind 5 (step tile)"},
        {249, {195, 110}, {145, 110}, kTileOverlayEnd, Kind::Shaped, "readout kind 6 (overlay strip ends)"},
        {250, {195, 110}, {145, 110}, kTileOverlayMid, Kind::Opaque, "readout kind 7 (overlay strip middle)"},
        {652, {202, 102}, {152, 78}, kTileCompact, Kind::Shaped, "readout kind 8"}};
    // The two overlay tiles, 249 and 250, lie on the video and the others on the page. The test is
    // a range, so it depends on the order of the tile constants: kTileOverlayEnd must not come
    // after kTileOverlayMid, and a constant placed between them would be given the video ground
    // too.
    for (const TileRow& t : tiles)
        One(v, t.id, t.l, t.t, t.kind,
            t.variant >= kTileOverlayEnd && t.variant <= kTileOverlayMid ? kOnVideo : kOnPage, PaintReadoutTile,
            L(Icon::None, Tone::Neutral, N, t.variant), kGiven, t.what);
    // These two pairs belong to the step tile, so their edges blend into kOnTile instead of the
    // page ground.
    Pair(v, 594, 595, {54, 100}, {44, 80}, kOnTile, kRounded, Icon::Plus, Tone::Neutral, kChosen,
         "step tile: one minute more");
    Pair(v, 592, 593, {54, 100}, {44, 80}, kOnTile, kRounded, Icon::Minus, Tone::Neutral, kChosen,
         "step tile: one minute less");
    One(v, 105, {678, 162}, {630, 113}, Kind::Shaped, kOnPage, PaintValueBox, L(), kGiven, "value adjustment box");
    Pair(v, 109, 106, {56, 72}, {48, 56}, kOnPanel, kRounded, Icon::ChevronUp, Tone::Neutral, kChosen, "value box up (narrow: the value between the arrows is centred on the box)");
    Pair(v, 107, 108, {56, 72}, {48, 56}, kOnPanel, kRounded, Icon::ChevronDown, Tone::Neutral, kChosen, "value box down");
    One(v, 248, {823, 455}, {678, 345}, Kind::Shaped, kOnPage, PaintTrackView, L(), kChosen, "track progress view (child rect A)");
    // The tip given in the description is the middle of the lower edge: 44 / 2 = 22 at the full
    // height of 108, and 40 / 2 = 20 at 88. Code that places the marker by its tip needs new
    // offsets when the size changes.
    One(v, 203, {44, 108}, {40, 88}, Kind::Shaped, Hex(0x1C273A), PaintTrackMarker, L(Icon::None, Tone::Neutral, N, 0), kGiven, "track marker, outward (tip at +22,+108 / +20,+88)");
    One(v, 228, {44, 108}, {40, 88}, Kind::Shaped, Hex(0x1C273A), PaintTrackMarker, L(Icon::None, Tone::Neutral, N, 1), kGiven, "track marker, way back");
    // PaintProgress takes both the kind of bar and its part in one number: 2 and 3 are the track
    // bar and its fill, while 0 and 1, used further down, are the now-playing bar and its filled
    // part. In both cases bar and fill share one size.
    One(v, 655, {800, 10}, {600, 8}, Kind::Opaque, kOnWell, PaintProgress, L(Icon::None, Tone::Neutral, N, 2), kGiven, "track progress bar");
    One(v, 656, {800, 10}, {600, 8}, Kind::Opaque, kOnWell, PaintProgress, L(Icon::None, Tone::Neutral, N, 3), kGiven, "track progress fill (stretched)");
    One(v, 252, {650, 250}, {450, 250}, Kind::Shaped, kOnPage, PaintGraph, L(Icon::None, Tone::Neutral, N, kFitnessGraph), kChosen, "fitness-test graph (child rect C)");
    One(v, 694, {550, 340}, {390, 220}, Kind::Opaque, kOnPage, PaintGraph, L(Icon::None, Tone::Neutral, N, kHeartRatePlot), kChosen, "heart-rate graph plot (centred in profileChartRect, room for its markers and labels)");
    One(v, 692, {28, 20}, {24, 18}, Kind::Shaped, Hex(0x0E1522), PaintGraphMarker, L(Icon::None, Tone::Neutral, N, 0), kChosen, "heart-rate target marker");
    One(v, 693, {20, 20}, {16, 16}, Kind::Shaped, Hex(0x0E1522), PaintGraphMarker, L(Icon::None, Tone::Neutral, N, 1), kChosen, "heart-rate trace marker");
    // Laid edge to edge, 32 by 14 cells take 512 by 364 pixels on the large screen and 352 by 210
    // on the ten-inch one. One pixel more in cell width widens the chart by 32, so check it
    // against the space left for the labels. The three cell states must keep one size.
    One(v, 695, {16, 26}, {11, 15}, Kind::Shaped, kOnPage, PaintProfileCell, L(Icon::None, Tone::Neutral, N, 0), kChosen, "profile chart cell, unlit (grid 32 x 14 in profileChartRect, room for its labels)");
    One(v, 696, {16, 26}, {11, 15}, Kind::Shaped, kOnPage, PaintProfileCell, L(Icon::None, Tone::Neutral, N, 1), kChosen, "profile chart cell, lit");
    One(v, 697, {16, 26}, {11, 15}, Kind::Shaped, kOnPage, PaintProfileCell, L(Icon::None, Tone::Neutral, N, 2), kChosen, "profile chart cell, current column");
    One(v, 192, {540, 96}, {384, 70}, Kind::Shaped, kOnPage, PaintLevelSlider, L(), kChosen, "level slider background");
    // The filled and the empty part are as large as the slider background 192, so all three can be
    // laid over each other at one position without an offset.
    One(v, 258, {540, 96}, {384, 70}, Kind::Overlay, kOnWell, PaintSliderBar, L(Icon::None, Tone::Neutral, N, kBarFull),
        kChosen, "level slider, filled part");
    One(v, 266, {540, 96}, {384, 70}, Kind::Overlay, kOnWell, PaintSliderBar,
        L(Icon::None, Tone::Neutral, N, kBarEmpty), kChosen, "level slider, empty part");
    One(v, 715, {178, 487}, {178, 487}, Kind::Shaped, kOnPage, PaintPlainPanel,
        L(Icon::None, Tone::Neutral, N, kRemoteKeypad), kGiven, "remote keypad background");
    // One size serves both screens here, as it does for the strip's buttons. Two buttons of 56
    // pixels take 112 of the strip's 214, which leaves 102 for margins and the gap.
    One(v, 234, {214, 92}, {214, 92}, Kind::Shaped, kOnPage, PaintPlainPanel,
        L(Icon::None, Tone::Neutral, N, kButtonStrip), kChosen, "button strip background");
    Pair(v, 236, 241, {56, 56}, {56, 56}, kOnPanel, kRounded, Icon::ChevronUp, Tone::Neutral, kChosen,
         "button strip button 1");
    Pair(v, 237, 229, {56, 56}, {56, 56}, kOnPanel, kRounded, Icon::ChevronDown, Tone::Neutral, kChosen,
         "button strip button 2");
    One(v, 710, {696, 449}, {695, 400}, Kind::Opaque, kOnPage, PaintVideoPanel, L(), kGiven, "video panel");
    // The four video buttons keep one size on both screens. Side by side they take 4 * 140 = 560
    // pixels, which fits the panel's width of 696 or 695.
    Pair(v, 706, 711, {140, 60}, {140, 60}, Hex(0x161F2E), kRounded, Icon::Close, Tone::Neutral, kChosen,
         "video panel: hide");
    Pair(v, 707, 712, {140, 60}, {140, 60}, Hex(0x161F2E), kRounded, Icon::ChevronDown, Tone::Neutral, kChosen,
         "video panel: channel down");
    Pair(v, 708, 713, {140, 60}, {140, 60}, Hex(0x161F2E), kRounded, Icon::ChevronUp, Tone::Neutral, kChosen,
         "video panel: channel up");
    Pair(v, 709, 714, {140, 60}, {140, 60}, Hex(0x161F2E), kRounded, Icon::Tv, Tone::Neutral, kChosen,
         "video panel: source");

    // Media windows.
    One(v, 154, {613, 455}, {490, 363}, Kind::Opaque, kOnPage, PaintMediaPanel,
        L(Icon::None, Tone::Neutral, N, kIpodPanel), kGiven, "iPod media window (and 10-inch USB window)");
    // On the ten-inch screen this window is as large as the iPod one, 490 by 363. On the large
    // screen it is bigger, 758 by 500 against 613 by 455.
    One(v, 724, {758, 500}, {490, 363}, Kind::Opaque, kOnPage, PaintMediaPanel,
        L(Icon::None, Tone::Neutral, N, kUsbPanel), kGiven, "USB media window, large screen");
    // Used by both sets of transport buttons below. A row holds what differs from button to
    // button, and the loops supply the size, shape and ground.
    struct Transport {
        int normal, pressed;
        Icon icon;
        const char* what;
    };
    const Transport ipod[] = {{157, 158, Icon::Back, "media back"},
                              {155, 156, Icon::Previous, "media previous"},
                              {161, 162, Icon::PlayPause, "media play / pause"},
                              {159, 160, Icon::Next, "media next"},
                              {722, 723, Icon::Close, "media close"}};
    for (const Transport& t : ipod)
        Pair(v, t.normal, t.pressed, {152, 72}, {121, 50}, kOnTransport, kSegment, t.icon, Tone::Neutral, kChosen,
             t.what);
    const Transport usb[] = {{727, 728, Icon::Back, "USB back"},
                             {725, 726, Icon::Previous, "USB previous"},
                             {731, 732, Icon::PlayPause, "USB play"},
                             {729, 730, Icon::Next, "USB next"},
                             {733, 734, Icon::Close, "USB close"}};
    // The USB buttons use the same icons, shape and ground as the iPod ones. At ten inches the
    // sizes agree as well, but on the large screen these are wider and flatter, 188 by 48 against
    // 152 by 72, so the two sets cannot be exchanged there.
    for (const Transport& t : usb)
        Pair(v, t.normal, t.pressed, {188, 48}, {121, 50}, kOnTransport, kSegment, t.icon, Tone::Neutral, kChosen,
             t.what);
    One(v, 254, {20, 20}, {20, 20}, Kind::Overlay, Hex(0x1F2B3F), PaintIconOnly, L(Icon::Pause), kChosen,
        "play state: paused");
    One(v, 255, {20, 20}, {20, 20}, Kind::Overlay, Hex(0x1F2B3F), PaintIconOnly, L(Icon::Play, Tone::Accent), kChosen,
        "play state: playing");
    One(v, 253, {30, 30}, {30, 30}, Kind::Opaque, kOnWhite, PaintListArrow, L(), kChosen, "media list row arrow");
    One(v, 257, {546, 18}, {448, 16}, Kind::Opaque, kOnPane, PaintProgress, L(Icon::None, Tone::Neutral, N, 0), kChosen,
        "now-playing progress bar");
    One(v, 256, {546, 18}, {448, 16}, Kind::Opaque, kOnPane, PaintProgress, L(Icon::None, Tone::Neutral, N, 1), kChosen,
        "now-playing progress, filled (USB seek area)");

    // Set-up pages.
    One(v, 193, {192, 340}, {164, 250}, Kind::Opaque, kOnPage, PaintPlainPanel,
        L(Icon::None, Tone::Neutral, N, kLevelPanel), kChosen, "level page panel");
    One(v, 191, {280, 72}, {210, 54}, Kind::Opaque, kOnPage, PaintLevelCell,
        L(Icon::None, Tone::Neutral, N, kBarSelected), kChosen, "level page cell, chosen");
    One(v, 194, {280, 72}, {210, 54}, Kind::Opaque, kOnPage, PaintLevelCell, L(Icon::None, Tone::Neutral, N, kBarEmpty),
        kChosen, "level page cell");
    // Cells and bars use the same two variants, so a chosen level goes with 191 and 198 and any
    // other level with 194 and 197.
    One(v, 198, {64, 20}, {48, 16}, Kind::Opaque, kOnWell, PaintLevelBar, L(Icon::None, Tone::Neutral, N, kBarSelected),
        kChosen, "level page bar, chosen (stretched)");
    One(v, 197, {64, 20}, {48, 16}, Kind::Opaque, kOnWell, PaintLevelBar, L(Icon::None, Tone::Neutral, N, kBarEmpty),
        kChosen, "level page bar (stretched)");
    One(v, 231, {825, 218}, {570, 160}, Kind::Shaped, kOnPage, PaintStageBar, L(), kGiven, "stage bar background");
    Pair(v, 242, 646, {72, 44}, {56, 40}, kOnPanel, kKey, Icon::None, Tone::Neutral, kChosen,
         "stage button, caption inside");
    Pair(v, 238, 240, {72, 56}, {46, 46}, kOnWell, kRounded, Icon::Plus, Tone::Neutral, kChosen, "stage bar add");
    Pair(v, 232, 239, {72, 56}, {46, 46}, kOnWell, kRounded, Icon::Minus, Tone::Neutral, kChosen, "stage bar remove");
    One(v, 650, {205, 230}, {160, 200}, Kind::Opaque, kOnPage, PaintSetupPanel, L(), kChosen,
        "set-up panel (title, value, zone strip at +17,+58 / +13,+55)");
    // The ids do not follow the zones: zone 0 is 603, zone 1 is 601 and zone 3 is 600. The zone
    // number goes into the variant, so adding an offset to the first id would show the wrong
    // strip.
    const std::pair<int, int> zones[] = {{603, 0}, {601, 1}, {602, 2}, {600, 3}, {604, 4}};
    for (auto [id, zone] : zones)
        One(v, id, {28, 120}, {22, 100}, Kind::Opaque, pal::kPanel, PaintZoneStrip,
            L(Icon::None, Tone::Neutral, N, zone), kChosen, "heart-rate zone strip");
    One(v, 651, {853, 100}, {533, 80}, Kind::Shaped, kOnPage, PaintPlainPanel,
        L(Icon::None, Tone::Neutral, N, kCourseItem), kGiven, "course list item");
    Pair(v, 141, 138, {52, 52}, {42, 44}, kOnPanel, kRounded, Icon::ChevronLeft, Tone::Neutral, kChosen,
         "course item previous");
    Pair(v, 139, 140, {52, 52}, {42, 44}, kOnPanel, kRounded, Icon::ChevronRight, Tone::Neutral, kChosen,
         "course item next");
    // The toggle's normal picture is an empty box; pressed (selected) carries the check.
    v.push_back({690,
                 {48, 48},
                 {40, 40},
                 Kind::Shaped,
                 kOnPage,
                 PaintButton,
                 L(Icon::None, Tone::Neutral, N, kRounded),
                 kChosen,
                 "share / accept-terms toggle"});
    // Pair cannot make this toggle, because it gives both pictures the same icon, while here the
    // check belongs to the selected one alone.
    v.push_back({691,
                 {48, 48},
                 {40, 40},
                 Kind::Shaped,
                 kOnPage,
                 PaintButton,
                 L(Icon::Check, Tone::Neutral, Sel, kRounded),
                 kChosen,
                 "share / accept-terms toggle, on"});

    // User page.
    Pair(v, 209, 620, {120, 60}, {110, 52}, kOnPage, kRounded, Icon::User, Tone::Neutral, kChosen,
         "user page: profile view");
    Pair(v, 210, 621, {120, 60}, {110, 52}, kOnPage, kRounded, Icon::Calendar, Tone::Neutral, kChosen,
         "user page: history view");
    Pair(v, 189, 0, {52, 52}, {44, 44}, kOnPage, kCircle, Icon::ChevronRight, Tone::Neutral, kChosen,
         "history: next workout");
    Pair(v, 190, 0, {52, 52}, {44, 44}, kOnPage, kCircle, Icon::ChevronLeft, Tone::Neutral, kChosen,
         "history: previous workout");
    Pair(v, 634, 635, {52, 52}, {44, 44}, kOnPanel, kCircle, Icon::ArrowLeft, Tone::Neutral, kChosen,
         "back arrow (calendar: stretched into 52 / 44)");
    Pair(v, 636, 637, {52, 52}, {44, 44}, kOnPanel, kCircle, Icon::ArrowRight, Tone::Neutral, kChosen, "forward arrow");
    Pair(v, 686, 687, {120, 96}, {100, 80}, kOnPage, kRounded, Icon::UserPlus, Tone::Neutral, kChosen,
         "open the creation form");
    Pair(v, 688, 689, {120, 96}, {100, 80}, kOnPage, kRounded, Icon::Login, Tone::Neutral, kChosen,
         "open the log-in form");
    // Eight columns of 90 fill the 720 pixels exactly; on the ten-inch screen eight of 72 make 576
    // of the 578.
    One(v, 166, {720, 420}, {578, 340}, Kind::Shaped, kOnPage, PaintCalendar, L(), kGiven,
        "workout calendar (8 columns of 90 / 72)");
    // One pixel less than the cell pitch each way, 89 by 60 in cells of 90 by 61 and 71 by 48 in
    // cells of 72 by 49, which leaves a line of one pixel free between neighbouring cells.
    One(v, 167, {89, 60}, {71, 48}, Kind::Opaque, Hex(0x1E2A3E), PaintCalendarSelection, L(), kChosen,
        "calendar selection (cell pitch 90x61 / 72x49)");
    One(v, 165, {207, 255}, {207, 255}, Kind::Shaped, kOnPage, PaintPlainPanel,
        L(Icon::None, Tone::Neutral, N, kSummary), kGiven, "workout summary panel");
    One(v, 182, {678, 582}, {592, 505}, Kind::Shaped, kOnPage, PaintStatsChart, L(), kChosen,
        "statistics chart background");
    // Since the bar is stretched in use, the height of 100 is the same for both screens and just
    // the width differs. The selected bar has to match it in both.
    One(v, 184, {32, 100}, {26, 100}, Kind::Opaque, kOnWell, PaintChartBar, L(Icon::None, Tone::Neutral, N, kBarFull),
        kChosen, "statistics bar (stretched)");
    One(v, 181, {32, 100}, {26, 100}, Kind::Opaque, kOnWell, PaintChartBar,
        L(Icon::None, Tone::Neutral, N, kBarSelected), kChosen, "statistics bar, selected (stretched)");
    Pair(v, 186, 0, {52, 52}, {44, 44}, kOnPanel, kCircle, Icon::ChevronRight, Tone::Neutral, kGiven,
         "statistics forward arrow");
    Pair(v, 187, 0, {52, 52}, {44, 44}, kOnPanel, kCircle, Icon::ChevronLeft, Tone::Neutral, kGiven,
         "statistics back arrow");
    // Stays 2 pixels high on both screens, so just its length follows the layout.
    One(v, 653, {560, 2}, {430, 2}, Kind::Opaque, kOnPage, PaintDivider, L(), kChosen, "settings row divider");

    // Keyboard and entry pad.
    One(v, 661, {995, 321}, {763, 234}, Kind::Shaped, kOnPage, PaintKeyboard, L(), kGiven,
        "on-screen keyboard background");
    One(v, 685, {376, 321}, {269, 234}, Kind::Shaped, kOnPage, PaintEntryPad, L(), kGiven, "entry pad background");
    One(v, 643, {20, 33}, {20, 30}, Kind::Opaque, Hex(0x1F2B40), PaintKeyCell, L(), kGiven,
        "entry line character cell");
    Pair(v, 173, 174, {66, 70}, {50, 52}, kOnKeyBed, kKey, Icon::None, Tone::Neutral, kChosen,
         "character key, caption inside");
    // Tone sorts the keys: those that type a character or a space are neutral, those that switch
    // layout, delete or close the keyboard use Function, and Done alone has the accent.
    Pair(v, 169, 170, {140, 70}, {96, 52}, kOnKeyBed, kKey, Icon::None, Tone::Function, kChosen,
         "layout-switch / AM-PM key, caption inside");
    Pair(v, 171, 172, {140, 70}, {96, 52}, kOnKeyBed, kKey, Icon::Check, Tone::Accent, kChosen, "Done");
    Pair(v, 628, 629, {140, 70}, {96, 52}, kOnKeyBed, kKey, Icon::Backspace, Tone::Function, kChosen,
         "backspace (entry pad: back key)");
    Pair(v, 630, 631, {140, 70}, {96, 52}, kOnKeyBed, kKey, Icon::Space, Tone::Neutral, kChosen, "space bar");
    Pair(v, 704, 705, {120, 70}, {90, 52}, kOnKeyBed, kKey, Icon::KeyboardHide, Tone::Function, kChosen,
         "close the keyboard");

    // FindImage searches by halving and needs ascending ids. It also makes this the order in which
    // the pictures are generated, whatever the order of the entries above.
    std::sort(v.begin(), v.end(), [](const ImageSpec& a, const ImageSpec& b) { return a.id < b.id; });
    return v;
}

}  // namespace

// The static list is built on the first call, and C++ runs that step once even if several threads
// arrive together. It is const and not rebuilt, so references and pointers into it stay valid
// while the program runs.
const std::vector<ImageSpec>& ImageTable() {
    static const std::vector<ImageSpec> table = Build();
    return table;
}

// lower_bound finds the first entry whose id is not below the wanted one, which may be a different
// id or the end of the list, hence both checks. Asking for 110, for example, lands on 111 and
// gives null. The pointer leads into the shared table and must not be deleted.
const ImageSpec* FindImage(int id) {
    const auto& t = ImageTable();
    auto it = std::lower_bound(t.begin(), t.end(), id, [](const ImageSpec& s, int v) { return s.id < v; });
    return it != t.end() && it->id == id ? &*it : nullptr;
}

// Only gauge faces have a window, and the caller gets an empty list for the rest. The painter has
// to be tested first, because other painters use the variant for numbers that are not packed gauge
// kinds.
std::vector<PixelRect> KeyWindows(const ImageSpec& desc, Screen screen) {
    // The division drops the number added to the kind and gives back the plain gauge kind.
    // Comparing painters works because they are plain functions; a std::function could not be
    // compared like this.
    if (desc.painter == PaintGauge) return {Gauge(GaugeKind(desc.look.variant / 4), screen).hole};
    return {};
}

// Draws one entry for one screen. The steps cannot change places: the painter needs the canvas,
// Flatten makes the image from what was painted, and the windows are punched into that finished
// image. The painter gets the entry and the screen as well, so one painter can serve many ids and
// both sizes.
RgbImage Render(const ImageSpec& desc, Screen screen) {
    const Size size = desc.SizeFor(screen);
    Canvas canvas(size.w, size.h, desc.context);
    desc.painter(canvas, desc, screen);
    // The second argument is true for the full-screen backgrounds and false for the other
    // pictures.
    RgbImage image = canvas.Flatten(desc.kind, desc.painter == PaintBackground);
    // Runs once for a gauge face and not at all for other pictures, whose list is empty.
    for (const PixelRect& r : KeyWindows(desc, screen)) PunchKey(image, r);
    return image;
}

// The name becomes the library's folder in GenerateAll, so renaming it moves the output. A screen
// other than Large gets the ten-inch name.
const char* LibraryName(Screen screen) { return screen == Screen::Large ? "VelmoraImages" : "VelmoraImages10Inch"; }

}  // namespace art
