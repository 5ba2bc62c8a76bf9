/*
 * Reads the beeper setting at each call and plays without waiting.
 */
#include "settings/KeyBeep.h"

#include "audio/Sound.h"
#include "settings/SystemSettings.h"

void PlayKeyBeep() {
    if (_systemSettings.GetBeeper()) PlaySoundW(kKeyBeepSound, nullptr, SND_FILENAME | SND_ASYNC);
}
