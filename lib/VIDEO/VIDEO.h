// VIDEO: plays one video file at a time in a window of the caller.
//
// One global player, no thread of its own: every function runs on the
// caller's thread and may be called from several threads (the course
// engine, the USB player controller, the demo player and the course program
// share the player; each call is done under the player's lock). The graph's
// own threads show the pictures in the video overlay and post WM_APP + 1 to
// the owner window for each graph event, besides the events polled with
// VIDEO_GetNotifyEvent (EC_COMPLETE, code 1, is the end of the file).
//
// Calling order: VIDEO_Open once; VIDEO_SetPath, then VIDEO_PlayFile with the
// name and the owner window; while a file plays, VIDEO_SetVideoRect,
// volume, rate, pause and resume, position; VIDEO_Close before the next file.
// Failures are handed to CKVTNATrace::LogSoftwareError.
//
// The file list keeps the names of the playable files of the folder set with
// VIDEO_SetPath: "AVI", "WMV", "MPG", "MP4", "RMVB", "TS", "M2TS", "TP", "MOV",
// "VOB", "MKV", "3GP", "3GA", "ASF", "DIVX", "TRP", "FLV", "RM", "MPEG", "DAT",
// "M4V", "M2V" at the end of the upper-cased name.
#pragma once

#include "PlayStatus.h"
#include "core/Types.h"

#define VIDEO_API __attribute__((visibility("default")))

extern "C" {

// Writes the streaming thread priorities into the registry; returns 0.
VIDEO_API int VIDEO_Open();
// The folder, without a trailing backslash ("" for full paths). 1 for null.
VIDEO_API int VIDEO_SetPath(const wchar_t* folder);
// 0 when the folder was searched, 1 when it could not be (list unchanged).
VIDEO_API int VIDEO_UpdateFileList();
VIDEO_API DWORD VIDEO_GetFileCount();
// Null when the index, taken as unsigned, is not below the count.
VIDEO_API const wchar_t* VIDEO_GetFileName(int index);

// 1 playing, -1 failed (state stays 0). A full path is the folder, "\" and
// the name, at most 259 characters.
VIDEO_API int VIDEO_PlayFile(const wchar_t* name, HWND owner);
VIDEO_API void VIDEO_PausePlayingFile();
VIDEO_API void VIDEO_ResumePausedFile();
VIDEO_API void VIDEO_Close();
VIDEO_API tagPLAY_STATUE VIDEO_GetPlayStatus();

// Rates are kept within 0.66 to 1.33; increase and decrease step by 0.05.
VIDEO_API int VIDEO_SetPlaySpeed(double rate);
VIDEO_API int VIDEO_IncPlaySpeed();
VIDEO_API int VIDEO_DecPlaySpeed();
// 0.0 until the first increase or decrease, then 1.0.
VIDEO_API double VIDEO_GetPlaySpeed();

// Levels 0 (silent) to 15 (full); others count as 15.
VIDEO_API int VIDEO_SetPlayVolume(int level);
VIDEO_API int VIDEO_GetPlayVolume();

VIDEO_API int VIDEO_GetAudioInfo(int* info);  // four values
VIDEO_API int VIDEO_GetVideoInfo(int* info);  // two values
VIDEO_API double VIDEO_GetFileDuration();
VIDEO_API double VIDEO_GetCurrentPlayTime();
// Seeks the playing file; nothing without one.
VIDEO_API void VIDEO_SetCurrentPlayTime(double seconds);
// Screen rectangle of the picture; every caller passes mode 0.
VIDEO_API void VIDEO_SetVideoRect(int left, int top, int right, int bottom, int mode);

// Never waits: 0 with an event, else a failure (E_FAIL without a graph).
VIDEO_API HRESULT VIDEO_GetNotifyEvent(LONG* code, LONG* param1, LONG* param2);
VIDEO_API HRESULT VIDEO_FreeEventParams(LONG code, LONG param1, LONG param2);

}  // extern "C"

// VIDEO_GetPlayStatus again, under a C++ symbol.
VIDEO_API tagPLAY_STATUE VIDEO_GetPlayingStatus();
