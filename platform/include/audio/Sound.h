// Sounds: PlaySoundW.
//
// One sound plays at a time in the process. PlaySoundW with SND_FILENAME
// names a WAV file by its device path ("\Nand Flash\sounds\beep.wav",
// mapped onto the device root); a name given without SND_FILENAME is taken
// as a file name too (the system registers no sound aliases). A new sound
// replaces one that still plays. With SND_ASYNC the call returns as soon as
// the sound has started; without it (SND_SYNC) it returns when the sound has
// ended or another call replaced it. A file that cannot be read as a WAV
// plays the default sound (a short tone) unless SND_NODEFAULT is given, in
// which case the call fails. A null name stops whatever plays; SND_PURGE
// with a name stops that sound if it is the one playing. Sounds held in
// memory, resources, aliases, loops and SND_NOSTOP are not supported (FALSE,
// ERROR_NOT_SUPPORTED). Safe to call from any thread.
//
// Where the sound goes: the process's audio device (SDL2 audio) when the
// machine has one, otherwise a null sink that plays nothing but keeps the
// sound's time on the layer's clock; tests record what is played instead
// (audio/SoundTest.h). VELMORA_SOUND=null forces the null sink, =sdl tries
// the device even where no sound card shows. VELMORA_SOUND_LOG=<host file>
// appends a line for each sound started (platform/device/README.md).
#pragma once

#include "core/Types.h"

#define SND_SYNC 0x00000000
#define SND_ASYNC 0x00000001
#define SND_NODEFAULT 0x00000002
#define SND_MEMORY 0x00000004
#define SND_LOOP 0x00000008
#define SND_NOSTOP 0x00000010
#define SND_PURGE 0x00000040
#define SND_ALIAS 0x00010000
#define SND_FILENAME 0x00020000
#define SND_RESOURCE 0x00040004

extern "C" {
// TRUE when the sound started (or, for a stop request, always). FALSE with
// ERROR_FILE_NOT_FOUND / ERROR_BAD_FORMAT (SND_NODEFAULT and no playable file),
// ERROR_INVALID_NAME (a refused device path) or ERROR_NOT_SUPPORTED.
BOOL PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);
}
