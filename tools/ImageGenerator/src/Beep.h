// The key beep: a short sine tone written as a 16-bit PCM mono WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct BeepSpec {
    int sampleRate = 22050;
    double frequency = 2000.0;  // Hz
    double durationMs = 80.0;
    double fadeMs = 8.0;      // raised-cosine fade in and out: no click
    double amplitude = 0.45;  // of full scale
};

std::vector<int16_t> BeepSamples(const BeepSpec& desc);

// Throws std::runtime_error when the file cannot be written.
void WriteBeepWav(const std::string& path, const BeepSpec& desc = BeepSpec());

}  // namespace art
