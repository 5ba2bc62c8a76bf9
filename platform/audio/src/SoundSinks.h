// Where PlaySoundW's sounds go. A sink plays one sound at a time; Play
// replaces the one that plays. The player (PlaySound.cpp) calls a sink under
// its own lock only.
#pragma once

#include "WaveFile.h"
#include "audio/SoundTest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::audio {

// What the player knows of a sound it hands to a sink.
struct CSoundInfo {
    std::string hostPath;  // empty for the default tone
    bool defaultSound = false;
    uint32_t flags = 0;
};

class CSoundSink {
public:
    virtual ~CSoundSink() = default;
    // Starts the sound, replacing the one that plays. False when the sink cannot play it.
    virtual bool Play(const CPcmSound& sound, const CSoundInfo& info) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // Milliseconds until the sound that plays has ended, as far as the sink knows.
    virtual uint32_t RemainingMs() = 0;
};

// Plays nothing and keeps each sound's time on the layer's clock; when
// recording, remembers what was played (audio/SoundTest.h).
class CClockSink : public CSoundSink {
public:
    explicit CClockSink(bool recording) : _recording(recording) {}
    bool Play(const CPcmSound& sound, const CSoundInfo& info) override;
    void Stop() override;
    bool IsPlaying() override;
    uint32_t RemainingMs() override;
    std::vector<PlatformSoundRecord> Recorded();

private:
    void End(PlatformSoundRecord::Ending ending);

    bool _recording;
    bool _playing = false;
    uint64_t _endMs = 0;  // on the layer's clock
    std::vector<PlatformSoundRecord> _records;
};

// The process's audio device through SDL2. Null when the machine shows no
// sound card (unless VELMORA_SOUND=sdl) or SDL cannot open a device.
std::unique_ptr<CSoundSink> OpenDeviceSink();

}  // namespace plat::audio
