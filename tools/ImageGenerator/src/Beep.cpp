/*
 * Computes a tone sample by sample and stores it as a WAV file. WriteBeepWav calls BeepSamples
 * before it writes anything, because the header states the size of the data. Put16 and Put32 then
 * emit numbers in one unbroken sequence, so the order of the calls is the file format.
 */
#include "Beep.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace art {

std::vector<int16_t> BeepSamples(const BeepSpec& desc) {
    const int count = int(std::lround(desc.sampleRate * desc.durationMs / 1000.0));
    const int fade = int(std::lround(desc.sampleRate * desc.fadeMs / 1000.0));
    std::vector<int16_t> samples(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        double envelope = 1.0;
        const int fromEdge = std::min(i, count - 1 - i);
        // The factor is 0 on the first and last sample and rises to 1 over the fade: 8 ms at 22050
        // Hz is 176 of 1764 samples. With fade 0 the branch is skipped, which avoids a division by
        // zero.
        if (fromEdge < fade) envelope = 0.5 - 0.5 * std::cos(M_PI * fromEdge / fade);
        // A touch of the octave makes the tone rounder than a bare sine.
        const double t = double(i) / desc.sampleRate;
        const double wave =
            0.9 * std::sin(2 * M_PI * desc.frequency * t) + 0.1 * std::sin(4 * M_PI * desc.frequency * t);
        // The two weights add up to 1, so an amplitude up to 1 stays within 16 bits.
        samples[size_t(i)] = int16_t(std::lround(32767.0 * desc.amplitude * envelope * wave));
    }
    return samples;
}

// Low byte first on any machine, as WAV requires.
static void Put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.write(b, 2);
}

static void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, uint16_t(v & 0xFFFF));
    Put16(out, uint16_t(v >> 16));
}

void WriteBeepWav(const std::string& path, const BeepSpec& desc) {
    const std::vector<int16_t> samples = BeepSamples(desc);
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write("RIFF", 4);
    // The header bytes after this field count too: 4 + 24 + 8 = 36.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);  // fmt chunk size
    Put16(out, 1);   // PCM
    Put16(out, 1);   // mono
    Put32(out, uint32_t(desc.sampleRate));
    Put32(out, uint32_t(desc.sampleRate * 2));  // bytes a second
    Put16(out, 2);                              // block align
    Put16(out, 16);                             // bits a sample
    out.write("data", 4);
    Put32(out, dataBytes);
    for (int16_t s : samples) Put16(out, uint16_t(s));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace art
