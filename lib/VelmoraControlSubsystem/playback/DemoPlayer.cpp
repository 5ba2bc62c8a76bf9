#include "DemoPlayer.h"

#include "VIDEO.h"
#include "core/Debug.h"
#include "core/Handles.h"
#include "core/Sync.h"
#include "core/Time.h"
#include "device/MOTLINK.h"
#include "settings/SystemSettings.h"

#include <memory>
#include <mutex>

std::atomic<bool> DemoPlayer::_isVideoPlaying{false};
HANDLE DemoPlayer::_threadHandle = INVALID_HANDLE_VALUE;
std::wstring DemoPlayer::_video;

namespace {
constexpr int kDemoVolume = 16;
constexpr int kDemoEarphoneLimit = 50;

// A demo thread's start: its own copy, freed by the thread.
struct DemoStart {
    HWND window;
    std::wstring video;
    unsigned demo;
};
// The demo now started; a thread whose number is older has been replaced and
// leaves the player to its successor.
std::atomic<unsigned> g_currentDemo{0};
// Held around each demo thread's turn with the player, so that a stopped
// thread that has not yet noticed and its successor never use it at once.
std::mutex g_playerLock;

void FullScreen() {
    VIDEO_SetVideoRect(0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight(), 0);
}
}  // namespace

DemoPlayer::DemoPlayer() { VIDEO_Open(); }

BYTE DemoPlayer::EarphoneVolumeFor(int avVolume) {
    int v = avVolume / 5;
    return (BYTE)(v >= 14 && v <= 19 ? 2 * v + 39 : 5 * v);
}

// A demo that plays is left to play: one at a time. The thread of a demo that
// ended or was stopped is not waited for (it may sleep a second more before
// it notices): its handle is let go, and the new number tells it to leave
// the player alone.
void DemoPlayer::PlayVideoFile(HWND window, const std::wstring& path) {
    if (!_isVideoPlaying) {
        if (_threadHandle != INVALID_HANDLE_VALUE) {
            CloseHandle(_threadHandle);
            _threadHandle = INVALID_HANDLE_VALUE;
        }
        _video = path;
        auto* start = new DemoStart{window, path, g_currentDemo.fetch_add(1) + 1};
        _isVideoPlaying = true;
        HANDLE h = CreateThread(nullptr, 0, DemoThread, start, 0, nullptr);
        _threadHandle = h ? h : INVALID_HANDLE_VALUE;
        if (!h) {
            delete start;
            _isVideoPlaying = false;
        }
    }
    if (_systemSettings.GetAVVolume() > kDemoEarphoneLimit) MOTLINK_SetEarphoneVolume(kDemoEarphoneLimit);
}

DWORD DemoPlayer::DemoThread(LPVOID param) {
    const std::unique_ptr<DemoStart> start((DemoStart*)param);
    const std::wstring& video = start->video;
    // The flag is read before the number: a successor sets the number first.
    auto replaced = [&start] { return g_currentDemo != start->demo; };
    {
        std::lock_guard<std::mutex> lock(g_playerLock);
        if (replaced()) return 0;
        VIDEO_Close();
        FullScreen();
    }
    bool first = true;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(g_playerLock);
            const bool playing = _isVideoPlaying;
            if (replaced()) return 0;
            if (!playing) {
                NKDbgPrintfW(L"External Stop Playing video %s\n", video.c_str());
                VIDEO_Close();
                return 0;
            }
            if (first) {
                first = false;
                NKDbgPrintfW(L"Playing video %s\n", video.c_str());
                VIDEO_SetPath(L"");
                if (VIDEO_PlayFile(video.c_str(), start->window) != 1) {
                    // No end event would ever come: give the home page its turn
                    // to start the next demo instead of waiting for good.
                    _isVideoPlaying = false;
                    VIDEO_Close();
                    NKDbgPrintfW(L"Cannot play video %s\n", video.c_str());
                    return 0;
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
                    return 0;
                }
            }
        }
        Sleep(1000);
    }
}

void DemoPlayer::Stop() {
    _isVideoPlaying = false;
    VIDEO_Close();
    MOTLINK_SetEarphoneVolume(EarphoneVolumeFor(_systemSettings.GetAVVolume()));
}
