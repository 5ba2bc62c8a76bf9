// AUDIO: plays one audio file at a time.
//
// One global player; every function takes a trailing player number (0) that
// is ignored, except AUDIO_SetCurrentPlayTime, whose player number comes
// first. No thread of its own and no events: callers read position and
// duration. Each call is done under the player's lock, so the functions may
// be called from several threads. Times are seconds.
//
// A file that cannot be played leaves the player closed: AUDIO_PlayFile
// returns -1 and AUDIO_GetPlayStatus stays 0. Pausing and resuming keep the
// volume level set with AUDIO_SetPlayVolume (15 at load, kept across files).
//
// The file list keeps the names of the playable files of the folder set with
// AUDIO_SetPath: "MP3", "WMA", "MP2", "OGG", "AAC", "M4A", "MA4", "MP4",
// "FLAC", "APE", "3GP", "WAV", "RA", "RM" at the end of the upper-cased name.
#pragma once

#include "PlayStatus.h"
#include "core/Types.h"

#define AUDIO_API __attribute__((visibility("default")))

AUDIO_API LONG AUDIO_Open(BYTE player);
// 1 for a null folder (nothing changes), else 0.
AUDIO_API LONG AUDIO_SetPath(const wchar_t* folder, BYTE player);
// 0, also when the folder cannot be searched (the list then stays).
AUDIO_API LONG AUDIO_UpdateFileList(BYTE player);
AUDIO_API ULONG AUDIO_GetFileCount(BYTE player);
// Null when the index is not below the count.
AUDIO_API const wchar_t* AUDIO_GetFileName(ULONG index, BYTE player);

// The full path of the file. 1 playing, -1 failed.
AUDIO_API int AUDIO_PlayFile(const wchar_t* path, BYTE player);
AUDIO_API void AUDIO_PausePlayingFile(BYTE player);
AUDIO_API void AUDIO_ResumePausedFile(BYTE player);
// 1 when a file was open, else 0.
AUDIO_API int AUDIO_Close(BYTE player);
AUDIO_API tagPLAY_STATUE AUDIO_GetPlayStatus(BYTE player);

// Levels 0 (silent) to 15 (full); above 15 counts as 15. Kept, and put on
// the playing file at once.
AUDIO_API LONG AUDIO_SetPlayVolume(UINT level, BYTE player);
// 0.0 without a file or when it cannot be read.
AUDIO_API double AUDIO_GetFileDuration(BYTE player);
AUDIO_API double AUDIO_GetCurrentPlayTime(BYTE player);
AUDIO_API void AUDIO_SetCurrentPlayTime(BYTE player, double seconds);
