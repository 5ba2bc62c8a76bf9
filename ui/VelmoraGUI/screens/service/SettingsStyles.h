// The settings page's text styles, rows and string ids, in one
// place for the files of the page.
#pragma once

#include <array>

// Text styles (foundation/TextStyleTable.cpp).
constexpr int kSettingsLabelStyle = 59;
constexpr int kSettingsValueStyle = 70;
constexpr int kSettingsTitleStyle = 50;
constexpr int kSettingsInfoStyle = 71;
constexpr int kSettingsActionStyle = 70;
constexpr int kSettingsChoiceStyle = 71;
constexpr int kSettingsChoiceSelectedStyle = 56;
// Choice captions too long for the normal style.
constexpr int kSettingsNarrowChoiceStyle = 9;
// The Asian languages' choices (Chinese face).
constexpr int kSettingsAsianChoiceStyle = 84;
constexpr int kSettingsHeadingStyle = 70;
constexpr int kSettingsListStyle = 71;
// The error log on the 10-inch screen in Italian, whose headings are long.
constexpr int kSettingsNarrowListStyle = 14;
// Narrower labels of the Defaults section where a language's texts are long.
constexpr int kSettingsNarrowLabelStyle = 14;

// Rows of the sections.
constexpr int kDefaultsRowCount = 13;
constexpr int kRegionRowCount = 4;
constexpr int kCurrentInclineRow = 7;  // of the treadmill's Settings rows

// Choice 7 of the About section: the cloud environment.
constexpr int kEnvironmentChoice = 7;

// String ids of the questions (title, text).
constexpr int kResetCountersTitle = 234, kResetCountersText = 235;
constexpr int kFactoryResetTitle = 236, kFactoryResetText = 237;
constexpr int kPartQuestionTitle = 194;
constexpr std::array<int, 10> kPartQuestions = {238, 239, 240, 241, 242, 243, 244, 245, 247, 246};
// The message when the factory reset cannot leave its marker.
constexpr int kFactoryResetFailedText = 585;

// Common captions.
constexpr int kOnText = 61, kOffText = 62, kYesText = 72, kNoText = 73;
constexpr int kMaleText = 28, kFemaleText = 29;
