// The text styles the user page's widgets draw with, by role.
#pragma once

namespace userstyles {

constexpr int kMonthTitle = 43;   // the calendar's month and year
constexpr int kHeading = 56;      // column heads, panel titles, dates, labels
constexpr int kDay = 52;          // day numbers, figures, the no-workout text
constexpr int kSelectedDay = 53;  // the selected day's numbers
constexpr int kProgramName = 43;  // the chart's program name

}  // namespace userstyles
