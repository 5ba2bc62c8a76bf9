// The messages of the Wi-Fi and cloud client: thread messages to the
// client's own thread, window messages to its parent window, and the
// request ids that WM_WIFI_REQUEST_RESULT carries.
#pragma once

#include "core/Messages.h"

// ---- thread messages (posted to the client's thread) ----
#define WM_WIFI_CMD_SEND_DATA 1110
#define WM_WIFI_CMD_ADD_CERTIFICATE 1216   // wParam: heap std::wstring*, freed by the thread
#define WM_WIFI_CMD_CHECK_XID 1219
#define WM_WIFI_CMD_LOGIN 1221
#define WM_WIFI_CMD_REGISTER 1222
#define WM_WIFI_CMD_MACHINE_ID 1225
#define WM_WIFI_CMD_RESTORE_DEFAULTS 1226
#define WM_WIFI_CMD_ASSET_MANAGEMENT 1227
#define WM_WIFI_CMD_WORKOUT_COMPLETE 1228
#define WM_WIFI_CMD_SYNC_CLOCK 1229
#define WM_WIFI_CMD_SYNC_USER 1230
#define WM_WIFI_CMD_LIST_UPDATE 1231
#define WM_WIFI_CMD_RESET_PASSCODE 1238
#define WM_WIFI_CMD_LOCATION 1239
#define WM_WIFI_CMD_USER_CALORIES 1240
#define WM_WIFI_CMD_CONSOLE_SKIN 1241
#define WM_WIFI_CMD_UNLINK_USER 1242
#define WM_WIFI_CMD_ADD_NETWORK 1243       // wParam: 1 replace an existing entry
// The endpoint reset of UpdateZentaBox and LeaveEup, run on the client's
// thread when another thread asks for it while the thread runs.
#define WM_WIFI_CMD_RESET_ENDPOINT 1250

// ---- window messages (posted to the parent window) ----
#define WM_WIFI_LANGUAGE_CHANGED (WM_USER + 191)  // 1215
#define WM_WIFI_LIST_UPDATED (WM_USER + 193)      // 1217
#define WM_WIFI_ONLINE (WM_USER + 194)            // 1218
#define WM_WIFI_REQUEST_RESULT (WM_USER + 196)    // 1220: wParam request id, lParam status

// ---- request ids of WM_WIFI_REQUEST_RESULT ----
#define WIFI_REQ_SYNC_CLOCK 1
#define WIFI_REQ_RESTORE_DEFAULTS 2
#define WIFI_REQ_ASSET_MANAGEMENT 3
#define WIFI_REQ_SYNC_USER 4
#define WIFI_REQ_WORKOUT_DATA 5
#define WIFI_REQ_LOGIN 6
#define WIFI_REQ_REGISTER 7
#define WIFI_REQ_MACHINE_ID 8
#define WIFI_REQ_CHECK_XID 9
#define WIFI_REQ_WORKOUT_COMPLETE 10
#define WIFI_REQ_RESET_PASSCODE 11
#define WIFI_REQ_LOCATION 13
#define WIFI_REQ_USER_CALORIES 14
#define WIFI_REQ_UNLINK_USER 15
#define WIFI_REQ_CONSOLE_SKIN 16
