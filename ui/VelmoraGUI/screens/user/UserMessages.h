// The user page's widgets' reports to the page (posted, wParam 0, lParam 0).
#pragma once

#include "foundation/controls/windows/ConsoleMessages.h"

#define WM_CALENDAR_TOUCHED (WM_USER + 137)  // 1161: the calendar was touched; read its selected dates
#define WM_SUMMARY_TOUCHED (WM_USER + 140)   // 1164: the summary panel was touched
#define WM_CHART_HELP (WM_USER + 141)        // 1165: the chart's info button
