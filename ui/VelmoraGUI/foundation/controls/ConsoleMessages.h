// The console program's private window messages, in one place.
//
// Pages, widgets and worker threads talk to each other only by these posted
// messages (WM_USER based). The libraries' own messages stay in their
// headers, included here, so that one include gives the console every
// number and a name defined twice is a compile error.
#pragma once

#include "WifiMessages.h"
#include "core/Messages.h"
#include "media/MediaMessages.h"
#include "programs/ProgramMessages.h"

// ---- between the pages, the program's message loop and the main window ----
#define WM_CONSOLE_BACK (WM_USER + 57)             // 1081: a page asks to leave it; wParam 0, lParam 0
#define WM_CONSOLE_KEY (WM_USER + 97)              // 1121: a console key; to the main window the key-down's wParam
                                                   // and lParam, to a page the key code and 0
#define WM_WORKOUT_START_PROGRAM (WM_USER + 162)   // 1186: the workout page's countdown ended
#define WM_CONSOLE_ACTIVITY (WM_USER + 165)        // 1189: a touch or a page's report that someone uses the console
#define WM_DEMO_PANEL_TOUCHED (WM_USER + 185)      // 1209: the demo panel was touched (on release)

// ---- the widget toolkit's reports to a control's parent window ----
#define WM_BUTTON_PRESS (WM_USER + 10)          // 1034: wParam CImageButton*, lParam its index; touch-down
#define WM_BUTTON_CLICK (WM_USER + 11)          // 1035: wParam CImageButton*, lParam its index; touch-up over it
#define WM_VALUE_PAINTED (WM_USER + 12)         // 1036: wParam the value control, after each paint
#define WM_VALUE_CHANGED (WM_USER + 56)         // 1080: wParam the value control; the user changed the value
#define WM_POPUP_CONFIRM (WM_USER + 74)         // 1098: the message popup's action button
#define WM_VALUE_INFO (WM_USER + 75)            // 1099: wParam the keypad, lParam its label rectangle
#define WM_QUESTION_CHOICE (WM_USER + 78)       // 1102: wParam the button index, lParam the popup's mode
#define WM_QUESTION_YES (WM_USER + 151)         // 1175
#define WM_QUESTION_NO (WM_USER + 152)          // 1176
#define WM_WIFI_PANEL_NEED_KEY (WM_USER + 188)  // 1212: a secured network was picked
#define WM_WIFI_PANEL_DONE (WM_USER + 189)      // 1213: an open network was joined, or an empty row
#define WM_WIFI_PANEL_MANUAL (WM_USER + 190)    // 1214: the hidden-network button

// ---- text entry (keyboard, entry pad) and the terms popup ----
#define WM_KEYCELL_TOUCHED (WM_USER + 135)      // 1159: wParam the cell's index; nobody moves the cursor by it
#define WM_TERMS_ACCEPTED (WM_USER + 199)       // 1223: the terms popup's accept button
#define WM_TERMS_DECLINED (WM_USER + 200)       // 1224: the terms popup's close button
#define WM_ENTRY_DONE (WM_USER + 211)           // 1235: wParam 0 text, 1 hidden-network key, 2 closed; lParam std::wstring*

// ---- the popups' own ----
#define WM_POPUP_OPEN (WM_USER + 93)            // 1117: to the message popup: its opening zoom
#define WM_POPUP_CLOSE (WM_USER + 94)           // 1118: to the message popup: its closing zoom

// ---- requests to the main window ----
#define WM_CONSOLE_GOTO_MENU (WM_USER + 51)     // 1075: wParam the set-up step (0 to 5) a category button opens
#define WM_WORKOUT_BEGIN (WM_USER + 55)         // 1079: wParam WorkoutSettings* of the page, valid until copied

// ---- from the main window to the page that shows ----
#define WM_CLOUD_NO_RESPONSE (WM_USER + 213)    // 1237: the cloud service did not answer three times

// ---- the media windows (screens/workout/media) ----
#define WM_MEDIA_SHOW_BACK (WM_USER + 130)      // 1154: pane to its window: lParam 0 shows close, else back
#define WM_MEDIA_PANEL_CLOSED (WM_USER + 224)   // 1248: a media window closed itself; to its page
#define WM_MEDIA_VIDEO_CHANGED (WM_USER + 231)  // 1255: the USB pane's video flag changed; to its window

// ---- the workout page and the main window ----
#define WM_WORKOUT_PAUSE (WM_USER + 60)            // 1084: pause the program and the media workout
#define WM_WORKOUT_RESUME (WM_USER + 62)           // 1086: resume them
#define WM_CONSOLE_SPEED_UP (WM_USER + 98)         // 1122: console keys to the current page, 0, 0
#define WM_CONSOLE_SPEED_DOWN (WM_USER + 99)       // 1123
#define WM_CONSOLE_INCLINE_UP (WM_USER + 100)      // 1124
#define WM_CONSOLE_INCLINE_DOWN (WM_USER + 101)    // 1125
#define WM_CONSOLE_LEVEL_UP (WM_USER + 102)        // 1126
#define WM_CONSOLE_LEVEL_DOWN (WM_USER + 103)      // 1127
#define WM_MEDIA_SOURCE (WM_USER + 133)            // 1157: lParam 0 the USB controller current, 1 the iPod and AV one
#define WM_WORKOUT_CHANGE_PROGRAM (WM_USER + 153)  // 1177: wParam the program number, lParam its value
#define WM_SAFETY_KEY_NOTICE (WM_USER + 161)       // 1185: forwarded to the current page
