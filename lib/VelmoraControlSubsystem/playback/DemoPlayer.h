// DemoPlayer: the demo videos of the home page, one at a time, full screen.
//
// Static members only. The home page (GUI thread) polls IsVideoPlaying, calls
// PlayVideoFile with the next file when nothing plays and Stop when it
// leaves the attract mode. Each demo plays on a platform thread of its own
// that polls the video library's events once a second and ends at the end
// of the file, when Stop clears the playing flag, or at once when the file
// cannot be played (the flag cleared, so that the home page's poll starts the
// next file). While a demo plays the earphone volume is held at 50 at most.
// PlayVideoFile never waits for a thread: a stopped demo's thread that has
// not yet noticed is let go and keeps its hands off its successor's player.
#pragma once

#include "core/Types.h"

#include <atomic>
#include <string>

class DemoPlayer {
public:
    DemoPlayer();  // opens the video library; the system never makes one

    static bool IsVideoPlaying() { return _isVideoPlaying; }
    // Plays `path` over the whole screen unless a demo plays already.
    static void PlayVideoFile(HWND window, const std::wstring& path);
    static void Stop();

    // The earphone volume that the AV volume setting (0-100) stands for.
    static BYTE EarphoneVolumeFor(int avVolume);

    static std::atomic<bool> _isVideoPlaying;
    static HANDLE _threadHandle;
    static std::wstring _video;

private:
    static DWORD DemoThread(LPVOID window);
};
