// Rate, volume, stream information, position, placement and events of the
// playing file.
#include "VideoPlayer.h"

#include "VolumeTable.h"
#include "core/Time.h"

#include <cmath>

using namespace plat::media;
using namespace video;

namespace {

constexpr double kFastest = 1.33;
constexpr double kSlowest = 0.66;
constexpr double kRateStep = 0.05;
constexpr double kSlowestStep = 0.2;

}  // namespace

namespace video {

// Without a graph the level is dropped, not remembered for the next file.
void SetVolumeLocked(Player& p, int level) {
    if (p.graph) p.graph->PutVolume(VolumeFromLevel(level));
}

}  // namespace video

extern "C" int VIDEO_SetPlaySpeed(double rate) {
    // NaN fails both comparisons below and would reach the rate filter unlimited.
    if (std::isnan(rate)) return 0;
    if (rate >= kFastest)
        rate = kFastest;
    else if (rate <= kSlowest)
        rate = kSlowest;
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    // The rate is recorded only when a rate filter is there to take it, because p.rate also scales
    // the position estimate in VIDEO_GetCurrentPlayTime.
    if (p.graph && p.graph->HasRateFilter()) {
        p.graph->SetFilterRate(rate);
        p.rate = rate;
    }
    return 0;
}

extern "C" int VIDEO_IncPlaySpeed() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    if (p.graph && p.graph->HasRateFilter()) {
        p.rate += kRateStep;
        p.graph->SetFilterRate(p.rate);
    }
    p.nominalSpeed = 1.0;
    return 0;
}

extern "C" int VIDEO_DecPlaySpeed() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    if (p.graph && p.graph->HasRateFilter()) {
        p.rate -= kRateStep;
        if (p.rate < kSlowestStep) p.rate = kSlowestStep;
        p.graph->SetFilterRate(p.rate);
    }
    p.nominalSpeed = 1.0;
    return 0;
}

// Returns the nominal speed, which the step functions set to 1.0 even without a graph; the rate in
// force is p.rate.
extern "C" double VIDEO_GetPlaySpeed() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    return p.nominalSpeed;
}

extern "C" int VIDEO_SetPlayVolume(int level) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    SetVolumeLocked(p, level);
    // Set while paused: it is the volume the file resumes with.
    if (p.state == PLAY_STATUE_PAUSED) p.resumeVolume = VolumeFromLevel(level);
    return 0;
}

extern "C" int VIDEO_GetPlayVolume() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    LONG volume = 0;
    // A missing graph or a failed query gives 0, the same value as a silent file.
    if (!p.graph || FAILED(p.graph->GetVolume(&volume))) return 0;
    return LevelFromVolume(volume);
}

// Copies what PlayLocked stored when the file was started, so the graph is not asked here. The
// caller's array needs room for four values. Closing a file does not clear them.
extern "C" int VIDEO_GetAudioInfo(int* info) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    if (info)
        for (int i = 0; i < 4; ++i) info[i] = p.audioInfo[i];
    return 0;
}

extern "C" int VIDEO_GetVideoInfo(int* info) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    if (info)
        for (int i = 0; i < 2; ++i) info[i] = p.videoInfo[i];
    return 0;
}

extern "C" double VIDEO_GetFileDuration() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    double duration = 0.0;
    // 0.0 stands for both no open file and a length the graph cannot give.
    if (!p.graph || FAILED(p.graph->GetDuration(&duration))) return 0.0;
    return duration;
}

// The graph's position is read once after each file starts; from then on the
// position is estimated from the tick count at the rate last set.
extern "C" double VIDEO_GetCurrentPlayTime() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.graph) return 0.0;
    DWORD now = GetTickCount();
    if (p.firstReading) {
        double position = 0.0;
        // A failed reading counts as position 0.0 and is not tried again: firstReading is cleared
        // either way, and the estimate runs on from there.
        if (FAILED(p.graph->GetCurrentPosition(&position))) position = 0.0;
        p.firstReading = false;
        p.lastPosition = position;
        p.lastTick = now;
        return position;
    }
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // is 512 ms. The factor 0.001 turns milliseconds into seconds, so 2000 ms at rate 1.05 add 2.1
    // s of file time.
    p.lastPosition += (DWORD)(now - p.lastTick) * 0.001 * p.rate;
    p.lastTick = now;
    return p.lastPosition;
}

// Moves the file to `seconds`; the position estimate starts again from there.
extern "C" void VIDEO_SetCurrentPlayTime(double seconds) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    // When the graph refuses the seek, the running estimate is left as it was.
    if (!p.graph || FAILED(p.graph->PutCurrentPosition(seconds))) return;
    // Clearing the flag makes the next VIDEO_GetCurrentPlayTime count on from the requested
    // position instead of asking the graph.
    p.firstReading = false;
    p.lastPosition = seconds;
    p.lastTick = GetTickCount();
}

extern "C" void VIDEO_SetVideoRect(int left, int top, int right, int bottom, int mode) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    // Stored even when no graph can use it, but PlayLocked overwrites it with the owner window's
    // rectangle when the next file starts.
    p.windowRect = RECT{left, top, right, bottom};
    if (!p.graph || !p.graph->HasFilter(kVideoRenderer)) return;
    // The placement takes a width and a height, not the right and bottom edges: 100, 50, 740, 530
    // becomes 640 by 480 at 100, 50.
    VideoPlacement placement{mode ? 3 : 1, left, top, right - left, bottom - top, {}};
    p.graph->PlaceVideoExtended(kVideoRenderer, placement);
}

extern "C" HRESULT VIDEO_GetNotifyEvent(LONG* code, LONG* param1, LONG* param2) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.graph || !p.events) return E_FAIL;
    // Checked before the event is fetched, so a call with a null pointer does not take an event
    // off the graph's queue and lose it.
    if (!code || !param1 || !param2) return E_POINTER;
    LONG c = 0;
    LONG_PTR first = 0, second = 0;
    // The timeout of 0 matters because the player's lock is held: waiting here would block every
    // other VIDEO_ call. On failure the caller's three variables are not touched.
    HRESULT hr = p.graph->GetEvent(&c, &first, &second, 0);
    if (SUCCEEDED(hr)) {
        *code = c;
        *param1 = (LONG)first;
        *param2 = (LONG)second;
    }
    return hr;
}

// Takes the three values that VIDEO_GetNotifyEvent delivered. It must be called while the same
// file is open, since after closing there is no graph to take them and the result is E_FAIL.
extern "C" HRESULT VIDEO_FreeEventParams(LONG code, LONG param1, LONG param2) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.graph || !p.events) return E_FAIL;
    return p.graph->FreeEventParams(code, param1, param2);
}
