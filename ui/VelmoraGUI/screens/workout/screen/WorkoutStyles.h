// The text styles the workout page's widgets draw with, by role.
#pragma once

namespace workoutstyles {

constexpr int kTicker = 43;           // the ticker's notice, and the scroll's text
constexpr int kTickerAlternate = 44;  // the notice's second colour
constexpr int kBanner = 43;           // the course messages
constexpr int kLongBanner = 30;       // one that needs more lines than the banner holds in kBanner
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

// The workout page itself: its tiles by family (large, small alternatives,
// the simple view's, the overlay over the enlarged video), the heart-rate
// readouts' idle (grey) and live pairs, the tabs and the countdown digit.
constexpr int kLargeTileValue = 27;
constexpr int kLargeTileCaption = 20;
constexpr int kHeartRateIdle = 29;
constexpr int kClockValue = 31;
constexpr int kStepUnit = 30;
constexpr int kSmallTileValue = 23;
constexpr int kSmallTileCaption = 20;
constexpr int kSmallHeartRateIdle = 24;
constexpr int kSimpleValue = 25;
constexpr int kSimpleCaption = 31;
constexpr int kSimpleHeartRateIdle = 26;
constexpr int kSimpleCompactCaption = 20;
constexpr int kSimpleUnit = 32;
constexpr int kOverlayValue = 43;
constexpr int kOverlayCaption = 33;
constexpr int kNarrowCaption = 35;
constexpr int kSecondCompactCaption = 68;
constexpr int kTabCaption = 20;
constexpr int kTabCaptionSelected = 58;
constexpr int kCoolDownTabCaption = 22;
constexpr int kProgramTabCaption = 8;
// All six program tabs' captions, chosen or not, when one of them does not
// fit its column in kProgramTabCaption.
constexpr int kProgramTabCaptionSmall = 65;
constexpr int kSmallKeypadText = 51;
constexpr int kCountdown = 73;

}  // namespace workoutstyles
