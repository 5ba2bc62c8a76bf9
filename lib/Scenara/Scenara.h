// Scenara: the virtual-course engine, reached through its QV_ functions.
//
// One engine per process (a global CQVManager built when the library loads).
// It keeps the courses read from content folders (QV_LoadQVContent), the
// selected course and difficulty level, and plays the selected course on a
// thread of its own while the state is 1 (running) or 2 (paused): the
// videos one after another in the video window, at a rate that follows the
// machine's speed (QV_SetVideoSpeed), with the course's timed events posted
// to the parent thread as WM_QV_EVENT thread messages (wParam the code,
// lParam the value; see QVEventCode). Music and sound effects are played by
// the outside audio players ("\Nand Flash\Tunara.exe"), commanded by UDP.
//
// Threads: the course program's thread (state, speed, level, subscription)
// and the console's GUI thread (content, selection, names, messages) call in;
// the engine's content lock guards the content list and its playback lock the
// video calls. Reloading a folder whose course is playing, or closing the
// engine, first ends playback and waits for the playback thread.
//
// Strings are returned and taken as CQVString by value. Codes 8 and 9 carry
// a BSTR (com/Bstr.h) that the receiver frees with SysFreeString.
#pragma once

#include "CQVString.h"
#include "ScenaraApi.h"
#include "ScenaraMessages.h"
#include "core/Types.h"

#include <utility>
#include <vector>

// Subscription bits (QV_SetEventSubscription).
enum QVSubscription {
    QV_SUBSCRIBE_INCLINE = 0x01,  // codes 1 and 10
    QV_SUBSCRIBE_LEVEL = 0x02,    // codes 5 and 11
    QV_SUBSCRIBE_MESSAGE = 0x04,  // code 2
    QV_SUBSCRIBE_SOUND = 0x08,    // code 9, with 0x20
    QV_SUBSCRIBE_VIDEO = 0x10,    // code 8
    QV_SUBSCRIBE_SOUND_NAME = 0x20,
};

typedef std::vector<std::pair<int, int>> QVProfile;  // (frame, value)

extern "C" {
SCENARA_API int QV_Initialize();
SCENARA_API void QV_Uninitialize();
// Ends the audio players this process started that still run (the program's
// orderly end; they would otherwise outlive it).
SCENARA_API void QV_EndPlayers();
SCENARA_API int QV_IsInitializing();
SCENARA_API int QV_IsOpen();
SCENARA_API void QV_SetParentThread(DWORD threadId);
SCENARA_API void QV_SetVideoHandle(HWND window);
// 0, or 1 when the folder has no "INFO".
SCENARA_API int QV_LoadQVContent(const wchar_t* folder);
// QV_LoadQVContent in two steps, so that a drive's files are read on a
// thread that may wait on the drive and the list changes on the caller's:
// QV_ReadQVContent reads the folder's courses without touching the list
// (nullptr when the folder has no "INFO"); QV_TakeQVContent puts them in
// place of the folder's courses, reading no file, and frees them (0, or 1
// for nullptr: the folder lost its courses). QV_FreeQVContent frees what is
// never taken.
struct QVContent;
SCENARA_API QVContent* QV_ReadQVContent(const wchar_t* folder);
SCENARA_API int QV_TakeQVContent(const wchar_t* folder, QVContent* content);
SCENARA_API void QV_FreeQVContent(QVContent* content);
SCENARA_API int QV_GetWorkoutCount();
// 5023 while playing, 1413 for an index out of range, else 0.
SCENARA_API int QV_SelectWorkout(int index);
SCENARA_API int QV_GetSelectedWorkout();
// 0 stop, 1 run, 2 pause; always 0.
SCENARA_API int QV_SetState(int state);
SCENARA_API int QV_GetState();
SCENARA_API int QV_GetWorkoutLevelCount(int index);
SCENARA_API void QV_SetTimeSeconds(int seconds);
SCENARA_API int QV_GetCurrentTimeSeconds();
// 1413 outside 1 to 20.
SCENARA_API int QV_SetLevel(int level);
SCENARA_API int QV_StartCooldown();
SCENARA_API int QV_SetVideoSpeed(int speed, int isRpm);
SCENARA_API void QV_SetEventSubscription(int flags);
SCENARA_API void QV_EnableBackgroundMusic(int on);
SCENARA_API void QV_EnableSoundEffects(int on);
SCENARA_API int QV_GetCurrentFrame();
SCENARA_API int QV_GetCurrentFrameAccumulated();
SCENARA_API int QV_EstimateEnd();
SCENARA_API void QV_GetVideoStats(int* rate, int* frameRate);
// which 0: incline, else level. The total frames of the loaded videos.
SCENARA_API int QV_GetWorkoutProfile(int which, int level, QVProfile* profile);
SCENARA_API void QV_SetLanguage(int language);
SCENARA_API CQVString QV_GetWorkoutName(int index);
SCENARA_API CQVString QV_GetWorkoutLocation(int index);
SCENARA_API CQVString QV_GetWorkoutRootLocation(int index);
SCENARA_API CQVString QV_GetWorkoutImage(int index);
SCENARA_API int QV_GetWorkoutUniqueID(int index);
SCENARA_API int QV_GetWorkoutIndex(CQVString name);
SCENARA_API CQVString QV_GetMessage(int video, int key);
SCENARA_API int QV_DirectCall(int value);
SCENARA_API void QV_PlayMusicFile(CQVString file);
SCENARA_API int QV_IsLoadingVideos();
}
