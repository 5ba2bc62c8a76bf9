// The audio device through SDL2's queued audio: a sound is queued whole, a
// new one clears the queue first. SDL converts to the device's format. SDL's
// own audio thread plays; nothing here waits.
#include "SoundSinks.h"

#include "core/Debug.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace plat::audio {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Without a sound card or a sound server, SDL's drivers fail loudly (ALSA
// prints its errors to stderr) after trying them all: skip them.
bool SoundDeviceLikely() {
    if (Exists("/dev/snd")) return true;
    if (getenv("PULSE_SERVER") || getenv("SDL_AUDIODRIVER")) return true;
    if (const char* run = getenv("XDG_RUNTIME_DIR")) {
        std::string dir = run;
        if (Exists(dir + "/pulse/native") || Exists(dir + "/pipewire-0")) return true;
    }
    return false;
}

SDL_AudioFormat SdlFormat(const CPcmSound& s) {
    if (s.isFloat) return AUDIO_F32LSB;
    switch (s.bitsPerSample) {
    case 8: return AUDIO_U8;
    case 16: return AUDIO_S16LSB;
    default: return AUDIO_S32LSB;
    }
}

void Report(const std::string& what) {
    std::wstring text = L"PlaySoundW: ";
    for (char c : what) text += (wchar_t)(unsigned char)c;
    text += L"; sounds are not heard\r\n";
    OutputDebugStringW(text.c_str());
}

class CSdlSink : public CSoundSink {
public:
    ~CSdlSink() override {
        if (_device) SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Play(const CPcmSound& sound, const CSoundInfo&) override {
        if (!OpenFor(sound)) return false;
        SDL_ClearQueuedAudio(_device);
        if (SDL_QueueAudio(_device, sound.data.data(), (Uint32)sound.data.size()) != 0) return false;
        SDL_PauseAudioDevice(_device, 0);
        _bytesPerMs = sound.FrameBytes() * (double)sound.sampleRate / 1000.0;
        return true;
    }
    void Stop() override {
        if (_device) SDL_ClearQueuedAudio(_device);
    }
    bool IsPlaying() override { return _device && SDL_GetQueuedAudioSize(_device) > 0; }
    uint32_t RemainingMs() override {
        if (!IsPlaying() || _bytesPerMs <= 0) return 0;
        return (uint32_t)(SDL_GetQueuedAudioSize(_device) / _bytesPerMs) + 1;
    }

private:
    // The device stays open for sounds of one format; another format reopens it.
    bool OpenFor(const CPcmSound& s) {
        SDL_AudioFormat format = SdlFormat(s);
        if (_device && _spec.freq == (int)s.sampleRate && _spec.format == format && _spec.channels == s.channels)
            return true;
        if (_device) SDL_CloseAudioDevice(_device);
        SDL_AudioSpec want{};
        want.freq = (int)s.sampleRate;
        want.format = format;
        want.channels = (Uint8)s.channels;
        want.samples = 1024;
        _device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (!_device) {
            Report(std::string("no audio device (") + SDL_GetError() + ")");
            return false;
        }
        _spec = want;
        return true;
    }

    SDL_AudioDeviceID _device = 0;
    SDL_AudioSpec _spec{};
    double _bytesPerMs = 0;
};

}  // namespace

std::unique_ptr<CSoundSink> OpenDeviceSink() {
    const char* choice = getenv("VELMORA_SOUND");
    std::string c = choice ? choice : "";
    if (c == "null") return nullptr;
    if (c != "sdl" && !SoundDeviceLikely()) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Report(std::string("no audio driver (") + SDL_GetError() + ")");
        return nullptr;
    }
    return std::make_unique<CSdlSink>();
}

}  // namespace plat::audio
