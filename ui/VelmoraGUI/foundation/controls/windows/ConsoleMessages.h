// The console program's private window messages, in one place.
//
// Pages, widgets and worker threads talk to each other only by these posted
// messages (WM_USER based). The libraries' own messages stay in their
// headers, included here, so that one include gives the console every
// number and a name defined twice is a compile error.
#pragma once

#include "WifiMessages.h"
#include "core/Messages.h"
#include "playback/MediaMessages.h"
#include "programs/ProgramMessages.h"

// ---- the console's keys: WM_CONSOLE_KEY's key code to a page ----
// Off treadmills the main window swaps Go and back before it hands them on.
constexpr int kConsoleKeyGo = 29;
constexpr int kConsoleKeyDown = 30;        // speed down on a treadmill, level down elsewhere
constexpr int kConsoleKeySecondDown = 31;  // incline down on a treadmill, speed down on a Vertan
constexpr int kConsoleKeyBack = 32;
constexpr int kConsoleKeyStop = 37;
constexpr int kConsoleKeyUp = 38;        // speed up on a treadmill, level up elsewhere
constexpr int kConsoleKeySecondUp = 39;  // incline up on a treadmill, speed up on a Vertan
constexpr int kConsoleKeyStart = 40;
constexpr int kConsoleKeyCalibrate = 56;             // the touch calibration
constexpr int kConsoleServiceKeys[] = {57, 58};      // the settings page, from the home page
constexpr int kConsoleKeyQuickStandby = 59;          // the quick standby, in the settings section
constexpr int kConsoleVanderoKeys[] = {71, 72, 61};  // the Vandero link, on the connection tab

// ---- between the pages, the program's message loop and the main window ----
#define WM_CONSOLE_BACK (WM_USER + 57)  // 1081: a page asks to leave it; wParam 0, lParam 0
#define WM_CONSOLE_KEY \
    (WM_USER + 97)                                // 1121: a console key; to the main window the key-down's wParam
                                                  // and lParam, to a page the key code and 0
#define WM_WORKOUT_START_PROGRAM (WM_USER + 162)  // 1186: the workout page's countdown ended
#define WM_CONSOLE_ACTIVITY (WM_USER + 165)       // 1189: a touch or a page's report that someone uses the console
#define WM_DEMO_PANEL_TOUCHED (WM_USER + 185)     // 1209: the demo panel was touched (on release)

// ---- the widget toolkit's reports to a control's parent window ----
#define WM_BUTTON_PRESS (WM_USER + 10)     // 1034: wParam CImageButton*, lParam its index; touch-down
#define WM_BUTTON_CLICK (WM_USER + 11)     // 1035: wParam CImageButton*, lParam its index; touch-up over it
#define WM_VALUE_PAINTED (WM_USER + 12)    // 1036: wParam the value control, after each paint
#define WM_VALUE_CHANGED (WM_USER + 56)    // 1080: wParam the value control; the user changed the value
#define WM_VALUE_REFUSED (WM_USER + 59)    // 1083: wParam the keypad, lParam a KeypadRefusal; the entry was not taken
#define WM_POPUP_CONFIRM (WM_USER + 74)    // 1098: the message popup's action button
#define WM_VALUE_INFO (WM_USER + 75)       // 1099: wParam the keypad, lParam its label rectangle
#define WM_QUESTION_CHOICE (WM_USER + 78)  // 1102: wParam the button index, lParam the popup's mode
#define WM_QUESTION_YES (WM_USER + 151)    // 1175
#define WM_QUESTION_NO (WM_USER + 152)     // 1176
#define WM_WIFI_PANEL_NEED_KEY (WM_USER + 188)  // 1212: a secured network was picked
#define WM_WIFI_PANEL_DONE (WM_USER + 189)      // 1213: an open network was joined, or an empty row
#define WM_WIFI_PANEL_MANUAL (WM_USER + 190)    // 1214: the hidden-network button

// ---- text entry (keyboard, entry pad) and the terms popup ----
#define WM_KEYCELL_TOUCHED (WM_USER + 135)  // 1159: wParam the cell's index; nobody moves the cursor by it
#define WM_TERMS_ACCEPTED (WM_USER + 199)   // 1223: the terms popup's accept button
#define WM_TERMS_DECLINED (WM_USER + 200)   // 1224: the terms popup's close button
#define WM_ENTRY_DONE (WM_USER + 211)       // 1235: wParam 0 text, 1 hidden-network key, 2 closed; lParam std::wstring*

// ---- the popups' own ----
#define WM_POPUP_OPEN (WM_USER + 93)   // 1117: to a zooming popup (message, zoom): its opening zoom
#define WM_POPUP_CLOSE (WM_USER + 94)  // 1118: to a zooming popup (message, zoom): its closing zoom

// ---- requests to the main window ----
#define WM_CONSOLE_GOTO_MENU (WM_USER + 51)       // 1075: wParam the set-up step (0 to 5) a category button opens
#define WM_WORKOUT_BEGIN (WM_USER + 55)           // 1079: wParam WorkoutSettings* of the page, valid until copied
#define WM_CONSOLE_GOTO_USER (WM_USER + 52)       // 1076: wParam 0 the user page plain, 1 logging the chosen user in
#define WM_CONSOLE_GOTO_SETTINGS (WM_USER + 147)  // 1171: the home page's corner gesture
#define WM_CONSOLE_GOTO_SETUP (WM_USER + 187)     // 1211: the home page's region button

// ---- the workout road: the workout page and the user page to the main window ----
#define WM_WORKOUT_PAUSE (WM_USER + 60)            // 1084
#define WM_WORKOUT_RESUME (WM_USER + 62)           // 1086
#define WM_WORKOUT_REFRESH (WM_USER + 104)         // 1128: the active record's data again
#define WM_WORKOUT_REPEAT (WM_USER + 150)          // 1174: wParam the stored CWorkout*, lParam its CUser*

// ---- from the main window to the page that shows ----
#define WM_CLOUD_NO_RESPONSE (WM_USER + 213)     // 1237: the cloud service did not answer three times
#define WM_CONSOLE_SPEED_UP (WM_USER + 98)       // 1122: the console's steering keys, wParam 0, lParam 0
#define WM_CONSOLE_SPEED_DOWN (WM_USER + 99)     // 1123
#define WM_CONSOLE_INCLINE_UP (WM_USER + 100)    // 1124
#define WM_CONSOLE_INCLINE_DOWN (WM_USER + 101)  // 1125
#define WM_CONSOLE_LEVEL_UP (WM_USER + 102)      // 1126
#define WM_CONSOLE_LEVEL_DOWN (WM_USER + 103)    // 1127
#define WM_MACHINE_ID_RESULT (WM_USER + 201)     // 1225: to the settings page: wParam 8, lParam the status
#define WM_CLOCK_SYNCED (WM_USER + 205)          // 1229: network time received: wParam 1, lParam the status
#define WM_CLOUD_USER_RESULT (WM_USER + 212)     // 1236: to the user page: wParam the request id, lParam the status
#define WM_WIFI_STATUS_CHANGED (WM_USER + 240)   // 1264: what a status icon shows changed (WifiStatus.h)

// ---- the media windows (screens/workout/media) ----
#define WM_MEDIA_SHOW_BACK (WM_USER + 130)      // 1154: pane to its window: lParam 0 shows close, else back
#define WM_MEDIA_PANEL_CLOSED (WM_USER + 224)   // 1248: a media window closed itself; to its page
#define WM_MEDIA_VIDEO_CHANGED (WM_USER + 231)  // 1255: the USB pane's video flag changed; to its window

// ---- to the main window: its routing, the keys, the hardware's reports ----
#define WM_CONSOLE_SET_LANGUAGE (WM_USER + 53)   // 1077: wParam the language 0-8; sent, the texts are new on return
#define WM_CONSOLE_SHOW_RESULT (WM_USER + 142)   // 1166: the user page for a login, then back to the custom programs
#define WM_MEDIA_SOURCE (WM_USER + 133)          // 1157: lParam the new source, 0 USB, 1 iPod
#define WM_SAFETY_KEY_NOTICE (WM_USER + 161)     // 1185: forwarded to the page that shows (no sender)
#define WM_VANDERO_ENABLE (WM_USER + 163)        // 1187: the region page switches the Vandero link on
#define WM_CONSOLE_APPLY_LIMITS (WM_USER + 175)  // 1199: the model's limits to the machine interface again
#define WM_LOG_ERROR_CODE (WM_USER + 177)        // 1201: wParam an error code for the error log, 0 none
#define WM_WIFI_ADD_NETWORK (WM_USER + 208)      // 1232: lParam the index of a stored network
#define WM_WORKOUT_SHOW_NOTICE (WM_USER + 232)   // 1256: the workout page shows the cloud notice
#define WM_CONSOLE_CALIBRATE_TOUCH (WM_USER + 233)       // 1257: the touch calibration, saved to its files when made
#define WM_CONSOLE_RESET_CLOUD_FAILURES (WM_USER + 241)  // 1265: the count of unanswered cloud requests back to 0
