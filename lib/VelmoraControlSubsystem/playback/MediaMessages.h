// The messages of the media controllers, in one place.
//
// Thread messages go to a controller's worker (IMediaPlayerController,
// IMediaPlayerController_USB) with PostMessage; the console's main window
// forwards them unchanged from its pages. Window messages are what a
// controller posts to the window it was started with. The numbers are a
// contract with the console program.
#pragma once

#include "core/Messages.h"
#include "programs/ProgramMessages.h"  // WM_PROGRAM_STOP also ends a controller's loop

// ---- thread messages to a controller ----
#define WM_MEDIA_SELECT_ITEM (WM_USER + 105)       // 1129: wParam index in the current list
#define WM_MEDIA_UNDO_SELECT (WM_USER + 106)       // 1130: also the end-of-list report
#define WM_MEDIA_QUERY_CONNECTION (WM_USER + 107)  // 1131
#define WM_MEDIA_GET_LIST (WM_USER + 108)          // 1132
#define WM_MEDIA_PLAY_PAUSE (WM_USER + 109)        // 1133
#define WM_MEDIA_PAUSE (WM_USER + 110)             // 1134
#define WM_MEDIA_PLAY (WM_USER + 111)              // 1135
#define WM_MEDIA_PAUSE_AUDIO (WM_USER + 112)       // 1136
#define WM_MEDIA_NEXT (WM_USER + 113)              // 1137
#define WM_MEDIA_PREVIOUS (WM_USER + 114)          // 1138
#define WM_MEDIA_FAST_FORWARD (WM_USER + 115)      // 1139
#define WM_MEDIA_REWIND (WM_USER + 116)            // 1140
#define WM_MEDIA_END_FAST_FORWARD (WM_USER + 117)  // 1141
#define WM_MEDIA_END_REWIND (WM_USER + 118)        // 1142
#define WM_MEDIA_SET_VIDEO_HANDLE (WM_USER + 128)  // 1152: wParam HWND
#define WM_MEDIA_SET_VIDEO_RECT (WM_USER + 132)    // 1156: wParam RECT*, kept alive by the sender
#define WM_MEDIA_WORKOUT_VIDEO (WM_USER + 134)     // 1158: wParam 1 video allowed, 0 not
#define WM_MEDIA_START_WORKOUT (WM_USER + 154)     // 1178: wParam the user's weight in pounds
#define WM_MEDIA_RECORD_INTERVAL (WM_USER + 155)   // 1179: wParam CWorkout*, lParam 1 tick, 2 pause, 3 resume
#define WM_MEDIA_END_WORKOUT (WM_USER + 156)       // 1180: wParam CWorkout*
#define WM_MEDIA_DISCONNECT (WM_USER + 180)        // 1204
#define WM_MEDIA_GET_NEXT_TRACKS (WM_USER + 181)   // 1205: wParam first, lParam count
#define WM_MEDIA_SEEK (WM_USER + 220)              // 1244: wParam percent of the length (USB)
#define WM_MEDIA_SHUFFLE (WM_USER + 223)           // 1247: wParam 1 on, 0 off (USB)

// ---- window messages from a controller ----
#define WM_MEDIA_LIST_ITEM (WM_USER + 119)          // 1143: wParam MediaListEntry* (owned), lParam items in the list
#define WM_MEDIA_DEVICE_NAME (WM_USER + 120)        // 1144: wParam name (wchar_t[256])
#define WM_MEDIA_CONNECTION (WM_USER + 121)         // 1145: wParam state 0-3, lParam result (100 USB)
#define WM_MEDIA_LIST_BEGIN (WM_USER + 122)         // 1146: wParam items
#define WM_MEDIA_TRACK_INFO (WM_USER + 123)         // 1147: wParam std::wstring*, lParam CRITICAL_SECTION*
#define WM_MEDIA_PLAY_STATUS (WM_USER + 124)        // 1148: wParam 0 stopped, 1 playing, 2 paused
#define WM_MEDIA_PLAY_FLAGS (WM_USER + 125)         // 1149: wParam track id (-1 none), lParam 1 video shown
#define WM_MEDIA_POSITION (WM_USER + 126)           // 1150: wParam elapsed s, lParam length s
#define WM_MEDIA_SELECTION_DONE (WM_USER + 127)     // 1151
#define WM_MEDIA_SPORTS_SUPPORTED (WM_USER + 131)   // 1155
#define WM_MEDIA_NAV_STATE (WM_USER + 221)          // 1245: lParam 1 audio next, 0 video (USB)
#define WM_MEDIA_NAV_STATE_SHUFFLE (WM_USER + 222)  // 1246: wParam shuffled, lParam list has > 1 entry (USB)

// ---- from the USB drive monitor ----
#define WM_USB_DRIVE_CHANGED (WM_USER + 129)  // 1153: wParam 1 arrived, 0 removed

static_assert(WM_MEDIA_SELECT_ITEM == 1129 && WM_MEDIA_GET_NEXT_TRACKS == 1205 && WM_MEDIA_SHUFFLE == 1247);
static_assert(WM_MEDIA_LIST_ITEM == 1143 && WM_MEDIA_SPORTS_SUPPORTED == 1155 && WM_MEDIA_NAV_STATE_SHUFFLE == 1246);
static_assert(WM_USB_DRIVE_CHANGED == 1153 && WM_PROGRAM_STOP == 1109);

// The media controllers' connection states (wParam of WM_MEDIA_CONNECTION).
enum MEDIA_PLAYER_CONNECTION_STATE {
    MEDIA_NOT_CONNECTED = 0,
    MEDIA_CONNECTING = 1,
    MEDIA_CONNECTED = 2,
    MEDIA_CONNECTION_FAILED = 3,
};
