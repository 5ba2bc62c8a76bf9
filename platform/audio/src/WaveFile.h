// WAV files read into PCM, field by field and bounds-checked.
//
// Takes RIFF/WAVE files with integer PCM of 8, 16, 24 or 32 bits or 32-bit
// float, 1 to 8 channels, in a plain or an extensible format chunk. 24-bit
// samples are widened to 32 bits. A data chunk that claims more bytes than
// the file holds is cut to the whole frames present. Anything else (no
// format or data chunk, a chunk that runs past the file, another encoding,
// no frames at all) is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::audio {

struct CPcmSound {
    uint32_t sampleRate = 0;
    uint16_t channels = 0;
    uint16_t bitsPerSample = 0;  // 8 (unsigned), 16, 32 (signed) or 32 (float)
    bool isFloat = false;
    std::vector<uint8_t> data;   // interleaved little-endian frames

    uint32_t FrameBytes() const { return channels * (bitsPerSample / 8u); }
    uint32_t Frames() const { return FrameBytes() ? (uint32_t)(data.size() / FrameBytes()) : 0; }
    // Rounded up, so that a sound never counts as over before its last sample.
    uint32_t DurationMs() const {
        return sampleRate ? (uint32_t)(((uint64_t)Frames() * 1000 + sampleRate - 1) / sampleRate) : 0;
    }
};

// False when the bytes are not a WAV file this reader takes; `sound` is then unchanged.
bool ParseWave(const std::vector<uint8_t>& file, CPcmSound& sound);
// Opens a device path once by the layer's open (a regular file only, never
// waiting on a pipe), reads and parses it; `hostPath` is the file opened.
// False when it cannot be opened (`notFound` set: missing, or no regular
// file), cannot be read, or is not a WAV file it takes.
bool ReadWaveFile(const wchar_t* devicePath, std::string& hostPath, CPcmSound& sound, bool& notFound);
// The default sound: a short tone.
CPcmSound DefaultTone();

}  // namespace plat::audio
