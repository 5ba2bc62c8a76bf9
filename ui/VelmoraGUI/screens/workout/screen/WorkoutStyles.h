// The text styles the workout page's widgets draw with, by role.
#pragma once

namespace workoutstyles {

constexpr int kTicker = 43;           // the ticker's notice, and the scroll's text
constexpr int kTickerAlternate = 44;  // the notice's second colour
constexpr int kBanner = 43;           // the course messages
constexpr int kNotice = 79;           // the notice box's countdown texts
// The profile bar chart: watts labels in the line's colour, RPM labels white.
constexpr int kChartLineNumber = 80;
constexpr int kChartBarNumber = 81;
constexpr int kChartLineCaption = 82;
constexpr int kChartBarCaption = 83;
constexpr int kGraphLabel = 33;  // the heart-rate graph's axis labels
constexpr int kSmallText = 30;   // the track view's stage and time texts
// The value box: its instruction and its value, and the smaller variants
// that long instructions and unit words take (kCompact and kCompactValue on
// the 10-inch screen only, where style 14 is filled).
constexpr int kBoxTitle = 20;
constexpr int kBoxValue = 31;
constexpr int kLargeScreenCompact = 30;
constexpr int kLargeScreenCompactValue = 20;
constexpr int kCompact = 14;
constexpr int kCompactValue = 20;

}  // namespace workoutstyles
