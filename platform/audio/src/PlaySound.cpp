// PlaySoundW: one player per process, guarded by one lock, in front of the
// sink chosen at the first call (the device, else the null sink) or the
// test recorder.
#include "audio/Sound.h"

#include "SoundSinks.h"
#include "audio/SoundTest.h"
#include "core/Codec.h"
#include "core/Time.h"
#include "core/internal/DevicePath.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

using plat::audio::CClockSink;
using plat::audio::CPcmSound;
using plat::audio::CSoundInfo;
using plat::audio::CSoundSink;

namespace {

constexpr DWORD kUnsupported = SND_MEMORY | SND_LOOP | SND_RESOURCE | SND_NOSTOP;
// A SND_SYNC caller re-checks at least this often, since another call may replace its sound.
constexpr DWORD kSyncPollMs = 20;

struct Player {
    std::mutex mutex;
    bool chosen = false;
    std::unique_ptr<CSoundSink> device;     // the device or the null sink
    std::unique_ptr<CClockSink> recorder;   // while a test records
    uint64_t generation = 0;                // counts sounds started, to tell a SND_SYNC caller its sound was replaced
    std::string playingPath;                // host path of the sound that plays ("" for the default tone)

    CSoundSink& Sink() {
        if (recorder) return *recorder;
        if (!chosen) {
            chosen = true;
            device = plat::audio::OpenDeviceSink();
        }
        if (!device) device = std::make_unique<CClockSink>(false);
        return *device;
    }
};

Player& ThePlayer() {
    static Player* p = new Player;  // lives as long as the process: other threads may play while it exits
    return *p;
}

// Starts a sound; the generation it got, 0 when no sink could play it.
uint64_t Start(Player& p, const CPcmSound& sound, const CSoundInfo& info) {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!p.Sink().Play(sound, info)) {
        if (p.recorder) return 0;
        // The device failed (no card after all): from now on the null sink keeps the time.
        p.device = std::make_unique<CClockSink>(false);
        p.device->Play(sound, info);
    }
    p.playingPath = info.hostPath;
    return ++p.generation;
}

// With VELMORA_SOUND_LOG naming a host file, each sound started is appended
// to it as "<tick> <device path>" (" default" after it when the default tone
// played in its place), so that the device's sounds can be followed from
// outside the process.
void LogSound(LPCWSTR name, bool defaultSound) {
    const char* log = std::getenv("VELMORA_SOUND_LOG");
    if (!log || !*log) return;
    const std::string line =
        std::to_string(GetTickCount()) + " " + plat::ToUtf8(name) + (defaultSound ? " default" : "") + "\n";
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
    close(fd);
}

void WaitUntilEnded(Player& p, uint64_t generation) {
    for (;;) {
        DWORD wait;
        {
            std::lock_guard<std::mutex> lock(p.mutex);
            if (p.generation != generation || !p.Sink().IsPlaying()) return;
            wait = std::max<DWORD>(1, std::min<DWORD>(p.Sink().RemainingMs(), kSyncPollMs));
        }
        Sleep(wait);
    }
}

}  // namespace

extern "C" BOOL PlaySoundW(LPCWSTR pszSound, HMODULE, DWORD fdwSound) {
    Player& p = ThePlayer();
    if (!pszSound) {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.Sink().Stop();
        return TRUE;
    }
    if (fdwSound & kUnsupported) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::string hostPath;
    if (!plat::MapDevicePath(pszSound, hostPath)) return FALSE;  // the mapping set the error

    if (fdwSound & SND_PURGE) {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (p.playingPath == hostPath) p.Sink().Stop();
        return TRUE;
    }

    CPcmSound sound;
    CSoundInfo info;
    info.flags = fdwSound;
    bool notFound = false;
    std::string opened;
    if (plat::audio::ReadWaveFile(pszSound, opened, sound, notFound)) {
        info.hostPath = opened;
    } else if (fdwSound & SND_NODEFAULT) {
        SetLastError(notFound ? ERROR_FILE_NOT_FOUND : ERROR_BAD_FORMAT);
        return FALSE;
    } else {
        sound = plat::audio::DefaultTone();
        info.defaultSound = true;
    }

    uint64_t generation = Start(p, sound, info);
    if (!generation) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    LogSound(pszSound, info.defaultSound);
    if (!(fdwSound & SND_ASYNC)) WaitUntilEnded(p, generation);
    return TRUE;
}

void PlatformSound_BeginRecording() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.device) p.device->Stop();
    p.recorder = std::make_unique<CClockSink>(true);
    p.playingPath.clear();
}

void PlatformSound_EndRecording() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.recorder.reset();
    p.playingPath.clear();
}

std::vector<PlatformSoundRecord> PlatformSound_Recorded() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.recorder ? p.recorder->Recorded() : std::vector<PlatformSoundRecord>{};
}
