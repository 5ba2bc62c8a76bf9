// Test hooks of the sound family: a recording sink.
//
// Between PlatformSound_BeginRecording and PlatformSound_EndRecording every
// sound PlaySoundW starts goes to a recorder instead of the device. The
// recorder keeps each sound's time on the layer's clock (the manual clock in
// tests), so that "still playing", replacement and SND_SYNC waits behave as
// with a device, and it remembers what was played and how each sound ended.
#pragma once

#include "core/Types.h"

#include <string>
#include <vector>

struct PlatformSoundRecord {
    enum Ending { kPlaying, kPlayedOut, kReplaced, kStopped };

    std::string hostPath;   // the WAV file played; empty for the default sound
    bool defaultSound;      // the default tone, played in place of a file that could not be read
    DWORD flags;            // the SND_ flags of the call
    DWORD sampleRate;
    WORD channels;
    WORD bitsPerSample;     // of the samples as played (24-bit files play as 32-bit)
    DWORD frames;
    DWORD durationMs;
    DWORD startTick;        // GetTickCount when it started
    Ending ending;
    DWORD endTick;          // when it ended (played out, replaced or stopped); 0 while playing
};

// Starts recording, forgetting what an earlier recording kept.
void PlatformSound_BeginRecording();
// Back to the device (or the null sink); what was recorded is dropped.
void PlatformSound_EndRecording();
// What was played since recording began, oldest first.
std::vector<PlatformSoundRecord> PlatformSound_Recorded();
