/*
 * Plays sounds in time only: Play works out when the sound ends, and no timer watches for that
 * moment. IsPlaying compares the clock with it and closes the sound once its time is up, so Play,
 * Stop, RemainingMs and Recorded go through IsPlaying first. When recording, End completes the
 * newest record.
 */
#include "SoundSinks.h"

#include "core/Time.h"
#include "core/internal/Kernel.h"

namespace plat::audio {

bool CClockSink::Play(const CPcmSound& sound, const CSoundInfo& info) {
    // A 500 ms sound started at 1000 and followed by another at 1600 counts as played out, not
    // replaced, because IsPlaying ends it first.
    if (IsPlaying()) End(PlatformSoundRecord::kReplaced);
    const uint64_t now = plat::ClockNowMs();
    _playing = true;
    _endMs = now + sound.DurationMs();
    if (_recording) {
        PlatformSoundRecord r{};
        r.hostPath = info.hostPath;
        r.defaultSound = info.defaultSound;
        r.flags = info.flags;
        r.sampleRate = sound.sampleRate;
        r.channels = sound.channels;
        r.bitsPerSample = sound.bitsPerSample;
        r.frames = sound.Frames();
        r.durationMs = sound.DurationMs();
        r.startTick = GetTickCount();
        r.ending = PlatformSoundRecord::kPlaying;
        r.endTick = 0;
        _records.push_back(r);
    }
    return true;
}

void CClockSink::Stop() {
    if (IsPlaying()) End(PlatformSoundRecord::kStopped);
}

bool CClockSink::IsPlaying() {
    if (_playing && plat::ClockNowMs() >= _endMs) End(PlatformSoundRecord::kPlayedOut);
    return _playing;
}

uint32_t CClockSink::RemainingMs() {
    if (!IsPlaying()) return 0;
    return (uint32_t)(_endMs - plat::ClockNowMs());
}

void CClockSink::End(PlatformSoundRecord::Ending ending) {
    _playing = false;
    // Only a record still marked as playing is completed, so an ending once written stays.
    if (!_recording || _records.empty() || _records.back().ending != PlatformSoundRecord::kPlaying) return;
    PlatformSoundRecord& r = _records.back();
    r.ending = ending;
    // A sound that played out ended at its own end, whenever that was noticed.
    r.endTick = ending == PlatformSoundRecord::kPlayedOut ? r.startTick + r.durationMs : GetTickCount();
}

std::vector<PlatformSoundRecord> CClockSink::Recorded() {
    IsPlaying();  // a sound whose time is up is reported as played out
    return _records;
}

}  // namespace plat::audio
