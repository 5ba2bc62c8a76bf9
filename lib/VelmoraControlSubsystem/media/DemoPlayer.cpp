/*
 * Plays one demo video at a time, full screen, on a thread of its own. PlayVideoFile joins the
 * previous thread, raises the playing flag and passes the path through _video; DemoThread opens
 * the clip and then polls the library's events once a second. The end of the file, a clip that
 * will not open and Stop each clear the flag, and a new demo starts only while it is clear.
 */
#include "media/DemoPlayer.h"

#include "VIDEO.h"
#include "core/Time.h"
#include "core/Debug.h"
#include "core/Handles.h"
#include "core/Sync.h"
#include "device/MOTLINK.h"
#include "settings/SystemSettings.h"

#include <mutex>

std::atomic<bool> DemoPlayer::_isVideoPlaying{false};
HANDLE DemoPlayer::_threadHandle = INVALID_HANDLE_VALUE;
std::wstring DemoPlayer::_video;

namespace {
constexpr int kDemoVolume = 16;
constexpr int kDemoEarphoneLimit = 50;
// _video is written by the GUI thread while no demo thread runs, and the
// demo thread reads it; the lock makes that plain to the sanitizer too.
std::mutex g_videoLock;

void FullScreen() {
    VIDEO_SetVideoRect(0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight(), 0);
}
}  // namespace

DemoPlayer::DemoPlayer() { VIDEO_Open(); }

BYTE DemoPlayer::EarphoneVolumeFor(int avVolume) {
    // The division drops the remainder and steps 14 to 19 follow a flatter line: 50 gives step 10
    // and 50, 72 gives step 14 and 67, 95 gives step 19 and 77, 100 gives step 20 and 100.
    int v = avVolume / 5;
    return (BYTE)(v >= 14 && v <= 19 ? 2 * v + 39 : 5 * v);
}

void DemoPlayer::PlayVideoFile(HWND window, const std::wstring& path) {
    if (_threadHandle != INVALID_HANDLE_VALUE) {
        WaitForSingleObject(_threadHandle, INFINITE);
        CloseHandle(_threadHandle);
        _threadHandle = INVALID_HANDLE_VALUE;
    }
    if (!_isVideoPlaying) {
        // Raised before the thread exists, because its loop runs only while the flag is set;
        // raised later, the thread could leave without playing.
        _isVideoPlaying = true;
        {
            std::lock_guard<std::mutex> lock(g_videoLock);
            _video = path;
        }
        HANDLE h = CreateThread(nullptr, 0, DemoThread, window, 0, nullptr);
        _threadHandle = h ? h : INVALID_HANDLE_VALUE;
        if (!h) _isVideoPlaying = false;
    }
    // Applies whether or not a demo was started: a setting of 80 is held at 50, one of 40 is left
    // alone. Stop later sets 71 for the 80.
    if (_systemSettings.GetAVVolume() > kDemoEarphoneLimit) MOTLINK_SetEarphoneVolume(kDemoEarphoneLimit);
}

DWORD DemoPlayer::DemoThread(LPVOID param) {
    HWND window = (HWND)param;
    std::wstring video;
    {
        std::lock_guard<std::mutex> lock(g_videoLock);
        // The thread works on its own copy, so the lock is not held while the clip plays.
        video = _video;
    }
    VIDEO_Close();
    FullScreen();
    bool first = true;
    bool ended = false;
    while (_isVideoPlaying) {
        if (first) {
            first = false;
            NKDbgPrintfW(L"Playing video %s\n", video.c_str());
            VIDEO_SetPath(L"");
            if (VIDEO_PlayFile(video.c_str(), window) != 1) {
                // No end event would ever come: give the home page its turn
                // to start the next demo instead of waiting for good.
                _isVideoPlaying = false;
                VIDEO_Close();
                NKDbgPrintfW(L"Cannot play video %s\n", video.c_str());
                ended = true;
                break;
            }
            VIDEO_SetPlayVolume(kDemoVolume);
            FullScreen();
        }
        LONG code, p1, p2;
        if (VIDEO_GetNotifyEvent(&code, &p1, &p2) == 0) {
            VIDEO_FreeEventParams(code, p1, p2);
            if (code == 1) {
                _isVideoPlaying = false;
                VIDEO_Close();
                NKDbgPrintfW(L"Stop Playing video %s\n", video.c_str());
                ended = true;
                break;
            }
        }
        Sleep(1000);
    }
    // Still false only when the loop ended because the flag was cleared elsewhere; the other two
    // ways out have closed the player already.
    if (!ended) {
        NKDbgPrintfW(L"External Stop Playing video %s\n", video.c_str());
        VIDEO_Close();
    }
    return 0;
}

void DemoPlayer::Stop() {
    _isVideoPlaying = false;
    VIDEO_Close();
    MOTLINK_SetEarphoneVolume(EarphoneVolumeFor(_systemSettings.GetAVVolume()));
}
