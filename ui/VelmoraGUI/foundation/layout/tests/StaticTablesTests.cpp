// The console's constant tables.
#include "foundation/layout/StaticTables.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

// Both names must share one address, so the GUI and the control library read the same storage and
// not two equal copies. Types outside 0 to 3 count 0 models.
TEST(ModelNames, AreTheControlLibrarysTableAndEachListEndsAtItsFirstEmptySlot) {
    EXPECT_EQ(&g_modelNames[0], &g_modelNamesW[0]);
    const int expected[] = {5, 4, 6, 2};
    for (int type = 0; type < 4; ++type) EXPECT_EQ(ModelCount(type), expected[type]) << type;
    EXPECT_EQ(ModelCount(4), 0);
    EXPECT_EQ(ModelCount(-1), 0);
    // A repeated name still counts: slots 3 and 4 both hold K75, and the empty slot 5 ends the
    // first list at 5 entries.
    EXPECT_STREQ(g_modelNames[3], L"K75");
    EXPECT_STREQ(g_modelNames[4], L"K75");
    EXPECT_STREQ(g_modelNames[5], L"");
    EXPECT_STREQ(g_modelNames[39], L"");
}

TEST(TimeZones, OffsetsNamesAndTheFallbackForNumbersOutOfRange) {
    EXPECT_DOUBLE_EQ(g_timeZones[52].utcOffset, 6.5);
    EXPECT_DOUBLE_EQ(g_timeZones[0].utcOffset, -11);
    EXPECT_DOUBLE_EQ(g_timeZones[17].utcOffset, -3.5);
    EXPECT_DOUBLE_EQ(g_timeZones[48].utcOffset, 5.75);
    EXPECT_DOUBLE_EQ(g_timeZones[73].utcOffset, 13);
    EXPECT_STREQ(g_timeZones[7].names[0], L"Central Time (US and Canada\t");
    EXPECT_STREQ(g_timeZones[73].names[8], L"Nuku'alofa\t");
    // Addresses are compared, so the fallback has to be row 0 itself and not a copy of it. 74 is
    // the first number past the last valid row, 73.
    for (int number : {74, 100, -1}) EXPECT_EQ(&TimeZoneRow(number), &g_timeZones[0]) << number;
    EXPECT_EQ(&TimeZoneRow(52), &g_timeZones[52]);
    for (const TimeZoneEntry& zone : g_timeZones) {
        const std::wstring english = zone.names[0];
        // Asserted before back() is called, and it also demands at least one character besides the
        // closing tab.
        ASSERT_GT(english.size(), 1u);
        EXPECT_EQ(english.back(), L'\t') << english.c_str();
        // The wstring on the left makes this compare text, not pointers: a zone carries its
        // English name in every language slot.
        for (const wchar_t* name : zone.names) EXPECT_EQ(english, name);
    }
}

TEST(KeyCaptions, EmptyKeysSpecialCaptionsAndCounts) {
    for (int layout = 0; layout < kKeyboardLayoutCount; ++layout) {
        for (int position : {0, 11, 22, 31}) EXPECT_STREQ(g_keyboardLayouts[size_t(layout)][size_t(position)], L"");
        // A key without a caption holds an empty string, never null, so a caption can be read
        // without a check.
        for (const wchar_t* caption : g_keyboardLayouts[size_t(layout)]) ASSERT_NE(caption, nullptr);
    }
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_LOWER_CASE][21], L"l");
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_UPPER_CASE][21], L"L");
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_DIGITS][21], L"");
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_SYMBOLS][21], L"");
    // The ampersand is doubled because Win32 text drawing takes a single one as a prefix that
    // underlines the next character.
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_DIGITS][20], L"&&");
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_DIGITS][24], L"@");
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_DIGITS][25], L"\"");
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_SYMBOLS][14], L"\\");
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_SYMBOLS][19], L"\u20AC");
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_SYMBOLS][25], L"\u2022");
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_SYMBOLS][12], L"123");
    EXPECT_STREQ(g_keyboardLayouts[KEYBOARD_LOWER_CASE][30], L"m");
    EXPECT_STREQ(g_remoteKeyLabels[10], L".");
    EXPECT_STREQ(g_remoteKeyLabels[17], L"CH-");
    EXPECT_STREQ(g_timeKeyLabels[3], L"AM/PM");
    EXPECT_STREQ(g_timeKeyLabels[7], L"");
    // One space is not the same as the empty caption: this key has text, though nothing visible.
    EXPECT_STREQ(g_numericKeyLabels[11], L" ");
    EXPECT_STREQ(g_numericKeyLabels[9], L".");
}

TEST(ProgramCategories, PairTwoFollowsTheMachineTypeWhenAsked) {
    EXPECT_EQ(g_programCategoryStrings[4], 15);
    EXPECT_EQ(g_programCategoryStrings[5], 20);
    // Button 2 gives 15 and 20, the table's entries 4 and 5, for machine type 0, but 269 and 292
    // for types 1 and 3. Buttons 6 and -1 are out of range and get the pair of button 0, 5 and 93.
    struct Case {
        int button, machineType, title, description;
    } const cases[] = {{2, 0, 15, 20}, {2, 1, 269, 292}, {2, 3, 269, 292}, {0, 2, 5, 93},
                       {5, 0, 92, 103}, {1, 1, 12, 19},  {6, 0, 5, 93},    {-1, 0, 5, 93}};
    for (const Case& c : cases) {
        const ProgramCategoryText pair = ProgramCategoryPair(c.button, c.machineType);
        EXPECT_EQ(pair.titleId, c.title) << c.button << "/" << c.machineType;
        EXPECT_EQ(pair.descriptionId, c.description) << c.button << "/" << c.machineType;
    }
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(g_machineTypeCaptionIds, (std::array<int, 4>{16, 195, 81, 572}));
}

}  // namespace
