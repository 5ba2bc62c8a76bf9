// The metrics of both screens: which set a screen gets, the values the
// console's tables give, the members that follow the real screen and the
// ones that do not.
#include "LayoutTestSupport.h"

#include <cstring>
#include <string>
#include <tuple>

namespace {

using layouttest::MetricsFor;

// What a screen of one size must get. settingsTitleX is half the width, 1366 giving 683.
// arrangement0Slot0 stands on its own for the large set; elsewhere it is the 1024 x 600 place
// {788, 507} moved by half the extra width and the whole extra height, so 1280 x 800 gives {788 +
// 128, 507 + 200} = {916, 707}.
struct ScreenCase {
    int width, height;
    bool large;
    LONG settingsTitleX;
    POINT arrangement0Slot0;
};

// GoogleTest finds this overload through the argument's type and prints the size in failure
// messages; without it a case would show as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class EachScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(EachScreen, GetsItsSetAndTheMembersThatFollowIt) {
    const ScreenCase c = GetParam();
    auto m = MetricsFor(c.width, c.height);
    EXPECT_EQ(m->screenRect, (RECT{0, 0, c.width, c.height}));
    // Here large picks between two fixed values, so the other 10-inch sizes must show the same
    // home buttons as 1024 x 600.
    EXPECT_EQ(m->home.buttons[0], (c.large ? POINT{586, 119} : POINT{438, 89}));
    // Two buttons share one place, so moving one of them in the metrics means moving the other.
    EXPECT_EQ(m->home.buttons[21], m->home.buttons[18]);
    EXPECT_EQ(m->home.buttons[18], (c.large ? POINT{1156, 19} : POINT{839, 20}));
    EXPECT_EQ(m->home.buttons[6], (c.large ? POINT{1100, 415} : POINT{900, 314}));
    EXPECT_EQ(m->home.buttons[13], (c.large ? POINT{1140, 590} : POINT{932, 450}));
    // The first column's header sits left of the rest of its column.
    EXPECT_EQ(m->zoomPopup.itemAnchors[1].x - m->zoomPopup.itemAnchors[0].x, c.large ? 7 : 11);
    EXPECT_EQ(m->zoomPopup.itemAnchors[23], (c.large ? POINT{517, 336} : POINT{490, 308}));
    EXPECT_EQ(m->menu.settingsButtons.titles[0], (POINT{c.settingsTitleX, 70}));
    EXPECT_EQ(m->menu.buttonClusters[0][0], (c.large ? POINT{642, 102} : POINT{463, 90}));
    EXPECT_EQ(m->workout.readoutSlots[0][0], c.arrangement0Slot0);
    // The strip along the bottom of the full-screen video never moves.
    EXPECT_EQ(m->workout.readoutSlots[1][24], (c.large ? POINT{1, 658} : POINT{1, 490}));
    EXPECT_EQ(m->workout.readoutSlots[1][30], (c.large ? POINT{1171, 658} : POINT{877, 490}));
    // The track does not scale: 1280 x 800 keeps the 690 points of the 1024 x 600 path.
    EXPECT_EQ(m->workout.track.pointCount, c.large ? 833 : 690);
}

INSTANTIATE_TEST_SUITE_P(Screens, EachScreen,
                         ::testing::Values(ScreenCase{1368, 768, true, 684, {1050, 658}},
                                           ScreenCase{1024, 600, false, 512, {788, 507}},
                                           ScreenCase{1280, 800, false, 640, {916, 707}},
                                           // Both sides must match for the large set.
                                           ScreenCase{1366, 768, false, 683, {959, 675}},
                                           ScreenCase{1368, 800, false, 684, {960, 707}}),
                         [](const auto& info) {
                             // GoogleTest wants parameter names that are unique and made of
                             // letters, digits or underscores, which a name like 1368x768 meets.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Everything but the members that follow the screen is the 1024 x 600 set,
// byte for byte, on any other 10-inch screen.
void ExpectSameBytes(const void* a, const void* b, const void* begin, const void* end, const char* what) {
    // The offset is measured in a and reused in b, so both must be objects of the same type and
    // begin must point into a. end is exclusive: a member's address plus one takes that member in.
    const auto offset = static_cast<const char*>(begin) - static_cast<const char*>(a);
    const auto size = static_cast<const char*>(end) - static_cast<const char*>(begin);
    EXPECT_EQ(std::memcmp(static_cast<const char*>(a) + offset, static_cast<const char*>(b) + offset, size_t(size)), 0)
        << what;
}

TEST(OtherTenInchScreens, KeepEveryMemberButTheOnesThatFollowTheScreen) {
    auto base = MetricsFor(1024, 600);
    // A larger screen, a smaller one, and one that misses the large set by two pixels of width.
    for (auto [w, h] : {std::pair{1280, 800}, std::pair{800, 480}, std::pair{1366, 768}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        auto m = MetricsFor(w, h);
        EXPECT_EQ(std::memcmp(&m->home, &base->home, sizeof m->home), 0);
        EXPECT_EQ(std::memcmp(&m->messagePopup, &base->messagePopup, sizeof m->messagePopup), 0);
        EXPECT_EQ(std::memcmp(&m->numericKeypad, &base->numericKeypad, sizeof m->numericKeypad), 0);
        EXPECT_EQ(std::memcmp(&m->zoomPopup, &base->zoomPopup, sizeof m->zoomPopup), 0);
        EXPECT_EQ(std::memcmp(&m->overlay, &base->overlay, sizeof m->overlay), 0);
        EXPECT_EQ(std::memcmp(&m->service, &base->service, sizeof m->service), 0);
        MenuScreenMetrics menu = m->menu;
        // The first settings title follows the width, so the copy takes the base value before the
        // whole struct is compared; otherwise 1280 x 800 would fail with 640 against 512. Working
        // on a copy leaves m as it was built.
        menu.settingsButtons.titles[0] = base->menu.settingsButtons.titles[0];
        EXPECT_EQ(std::memcmp(&menu, &base->menu, sizeof menu), 0);
        const WorkoutScreenMetrics& a = m->workout;
        const WorkoutScreenMetrics& b = base->workout;
        // The three spans step around the readout slots, which move, and the track, which is
        // compared point by point below. They lean on the order in which WorkoutScreenMetrics
        // declares its members: one moved or added between two spans would drop out of the
        // comparison.
        ExpectSameBytes(&a, &b, &a, &a.readoutSlots, "before the readout slots");
        ExpectSameBytes(&a, &b, &a.readoutKinds, &a.usbMediaProgress + 1, "from the readout kinds to the track");
        ExpectSameBytes(&a, &b, &a.buttonStripButtons, &a.longPaceShift + 1, "after the track");
        // Points past pointCount are not compared. ASSERT stops at the first difference, so a
        // shifted path gives one failure instead of hundreds; it also ends the test for the
        // remaining screens.
        for (int i = 0; i < a.track.pointCount; ++i) ASSERT_EQ(a.track.path[i], b.track.path[i]) << i;
    }
}

TEST(OtherTenInchScreens, ReadoutSlotsMoveAsEachArrangementSays) {
    auto base = MetricsFor(1024, 600);
    // This screen is 256 wider and 200 taller than the base, so a moving slot goes half of 256 to
    // the right and the full 200 down: slot 19 of arrangement 0 goes from {85, 507} to {213, 707}.
    auto m = MetricsFor(1280, 800);
    for (int slot = 0; slot < kReadoutSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const auto& b = base->workout.readoutSlots;
        const auto& s = m->workout.readoutSlots;
        // A base place of (0, 0) marks a slot the arrangement does not list, and nothing is
        // expected of it here.
        const bool listed0 = !(b[0][slot] == POINT{0, 0});
        if (listed0) {
            EXPECT_EQ(s[0][slot], (POINT{b[0][slot].x + 128, b[0][slot].y + 200}));
        }
        // These seven slots are the strip along the bottom of the full-screen video, which keeps
        // its base place.
        if (slot >= 24 && slot <= 30) {
            EXPECT_EQ(s[1][slot], b[1][slot]);
        } else if (!(b[1][slot] == POINT{0, 0})) {
            EXPECT_EQ(s[1][slot], (POINT{b[1][slot].x + 128, b[1][slot].y + 200}));
        }
        // Arrangement 2 follows the width only; slot 11's place is (0, 0).
        if (!(b[2][slot] == POINT{0, 0}) || slot == 11) {
            // Slot 11 must become {128, 0}, although its base value looks like that of an unlisted
            // slot.
            EXPECT_EQ(s[2][slot], (POINT{b[2][slot].x + 128, b[2][slot].y}));
        }
    }
}

TEST(OtherTenInchScreens, ASmallScreenMovesNothingOffItsTopOrLeftEdge) {
    // Half the width difference is -112 at 800, which would take slot 19 of arrangement 0 from x
    // 85 to -27, so the shift has to stop short of that. A 0 x 0 screen is the extreme case.
    for (auto [w, h] : {std::pair{800, 480}, std::pair{0, 0}}) {
        SCOPED_TRACE(w);
        auto m = MetricsFor(w, h);
        EXPECT_GE(m->menu.settingsButtons.titles[0].x, 0);
        for (int a = 0; a < kReadoutArrangementCount; ++a)
            for (int slot = 0; slot < kReadoutSlotCount; ++slot) {
                // Arrangement 1's fifth column lies off the left edge by design.
                if (a == 1 && (slot >= 15 && slot <= 19)) continue;
                EXPECT_GE(m->workout.readoutSlots[a][slot].x, 0) << a << "/" << slot;
                EXPECT_GE(m->workout.readoutSlots[a][slot].y, 0) << a << "/" << slot;
            }
    }
}

// Readout slots by arrangement, as the workout page's tables list them
// (1024 x 600 for the 10-inch set).
struct SlotCase {
    int arrangement, slot;
    POINT large, tenInch;
};

TEST(ReadoutSlots, StandWhereTheWorkoutPageTablesPutThem) {
    // The same slot can stand in another column on the other set: in arrangement 2, slot 8 shares
    // its x with slot 1 on the large screen (1142) but with slot 0 on the 10-inch one (687). The
    // 10-inch places therefore cannot be had by scaling the large ones.
    const SlotCase cases[] = {
        {0, 23, {1050, 658}, {788, 507}}, {0, 19, {117, 658}, {85, 507}},   {0, 31, {1050, 322}, {788, 213}},
        {0, 8, {838, 322}, {631, 213}},   {0, 16, {117, 434}, {85, 311}},   {0, 18, {117, 546}, {85, 409}},
        {0, 14, {329, 546}, {242, 409}},  {1, 19, {-56, 641}, {-67, 490}},  {1, 21, {538, 624}, {397, 473}},
        {1, 12, {583, 305}, {436, 196}},  {1, 27, {586, 658}, {439, 490}},  {2, 9, {453, 284}, {347, 230}},
        {2, 0, {930, 579}, {687, 461}},   {2, 1, {1142, 579}, {843, 461}},  {2, 8, {1142, 105}, {687, 171}},
        {2, 7, {1142, 215}, {843, 89}},   {2, 11, {0, 0}, {0, 0}},          {2, 14, {191, 469}, {146, 379}},
    };
    auto large = MetricsFor(1368, 768);
    auto ten = MetricsFor(1024, 600);
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arrangement << "/" << c.slot);
        EXPECT_EQ(large->workout.readoutSlots[size_t(c.arrangement)][size_t(c.slot)], c.large);
        EXPECT_EQ(ten->workout.readoutSlots[size_t(c.arrangement)][size_t(c.slot)], c.tenInch);
    }
    // Slots no table lists hold no place.
    EXPECT_EQ(large->workout.readoutSlots[0][3], (POINT{0, 0}));
    EXPECT_EQ(large->workout.readoutSlots[2][2], (POINT{0, 0}));
}

TEST(KeyboardKeys, FollowTheKeyboardTable) {
    auto large = MetricsFor(1368, 768);
    auto ten = MetricsFor(1024, 600);
    const auto& la = large->menu.keyboardKeys[0];
    const auto& lb = large->menu.keyboardKeys[1];
    const auto& ta = ten->menu.keyboardKeys[0];
    const auto& tb = ten->menu.keyboardKeys[1];
    EXPECT_EQ(la[0], (POINT{20, 73}));
    EXPECT_EQ(la[10], (POINT{779, 73}));
    EXPECT_EQ(la[11], (POINT{849, 73}));
    EXPECT_EQ(la[13], (POINT{184, 148}));
    // The second key set starts this row 35 pixels further right than the first, half the 70-pixel
    // step between neighbouring keys.
    EXPECT_EQ(lb[13], (POINT{219, 148}));
    EXPECT_EQ(la[21], (POINT{744, 148}));
    EXPECT_EQ(la[22], (POINT{849, 148}));
    EXPECT_EQ(la[29], (POINT{604, 223}));
    EXPECT_EQ(la[30], (POINT{674, 223}));
    EXPECT_EQ(lb[31], (POINT{849, 223}));
    EXPECT_EQ(ta[0], (POINT{21, 57}));
    EXPECT_EQ(ta[1], (POINT{117, 57}));
    EXPECT_EQ(ta[11], (POINT{647, 57}));
    EXPECT_EQ(ta[20], (POINT{514, 113}));
    EXPECT_EQ(ta[21], (POINT{567, 113}));
    EXPECT_EQ(ta[22], (POINT{646, 113}));
    // One pixel to the right of the first set's key 22; the tables differ here, so the two values
    // must not be merged.
    EXPECT_EQ(tb[22], (POINT{647, 113}));
    EXPECT_EQ(tb[20], (POINT{541, 113}));
    EXPECT_EQ(ta[30], (POINT{514, 169}));
    EXPECT_EQ(ta[31], (POINT{646, 169}));
    // Entry pad: four columns, the fourth holding the function keys.
    EXPECT_EQ(large->menu.entryPadKeys[7], (POINT{230, 153}));
    // Keys are numbered row by row, so 8 and 11 are the two ends of the third row and share y 169.
    EXPECT_EQ(ten->menu.entryPadKeys[11], (POINT{169, 169}));
    EXPECT_EQ(ten->menu.entryPadKeys[8], (POINT{10, 169}));
}

TEST(ButtonClusters, EveryGroupFitsTheStageBarWithoutOverlap) {
    for (auto [w, h, rows, size] : {std::tuple{1368, 768, 10, SIZE{72, 44}}, std::tuple{1024, 600, 8, SIZE{56, 40}}}) {
        SCOPED_TRACE(w);
        auto m = MetricsFor(w, h);
        // The centres count from the bar's own top left corner, so just its width and height are
        // used below.
        const RECT bar = m->menu.customProgram.chartRect;
        for (int n = 1; n <= rows; ++n) {
            for (int i = 0; i < n; ++i) {
                // Row n - 1 holds the centres for a group of n buttons. For one button on the
                // large screen the centre {642, 102} with a 72 x 44 button covers x 606 to 678 and
                // y 80 to 124.
                const POINT c = m->menu.buttonClusters[size_t(n - 1)][size_t(i)];
                EXPECT_GE(c.x - size.cx / 2, 0) << n << "/" << i;
                EXPECT_LE(c.x + size.cx / 2, bar.right - bar.left) << n << "/" << i;
                EXPECT_GE(c.y - size.cy / 2, 0) << n << "/" << i;
                EXPECT_LE(c.y + size.cy / 2, bar.bottom - bar.top) << n << "/" << i;
                for (int j = 0; j < i; ++j) {
                    const POINT d = m->menu.buttonClusters[size_t(n - 1)][size_t(j)];
                    // Two boxes of equal size are apart once their centres differ by a full width
                    // or a full height; touching edges pass. j stays below i, so each pair is
                    // tested once.
                    EXPECT_TRUE(std::abs(c.x - d.x) >= size.cx || std::abs(c.y - d.y) >= size.cy) << n << ": " << i << j;
                }
            }
            // Unused centres of a row stay empty.
            for (int i = n; i < kButtonClusterRows; ++i)
                EXPECT_EQ(m->menu.buttonClusters[size_t(n - 1)][size_t(i)], (POINT{0, 0}));
        }
        for (int n = rows + 1; n <= kButtonClusterRows; ++n)
            EXPECT_EQ(m->menu.buttonClusters[size_t(n - 1)][0], (POINT{0, 0}));
    }
}

// g_layoutMetrics is one variable for the whole process, so this holds only if no test run earlier
// in it leaves the global set.
TEST(Metrics, TheGlobalIsNullUntilTheMainWindowBuildsIt) { EXPECT_EQ(g_layoutMetrics, nullptr); }

}  // namespace
