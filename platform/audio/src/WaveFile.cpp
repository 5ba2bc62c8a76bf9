/*
 * Turns the bytes of a RIFF/WAVE file into samples for a sink, and computes a tone that can stand
 * in for a sound. ReadWaveFile loads the whole file and hands it to ParseWave, which walks the
 * chunks up to the sample data, checks the format through ReadFormat and copies out whole frames.
 * Through notFound a caller can tell a file that did not open from one that could not be read or
 * parsed.
 */
#include "WaveFile.h"

#include "core/Files.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace plat::audio {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxRate = 384000;
constexpr uint16_t kMaxChannels = 8;

uint16_t Get16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }

struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

bool ReadFormat(const uint8_t* p, uint32_t size, Format& f) {
    if (size < 16) return false;
    f.tag = Get16(p);
    f.channels = Get16(p + 2);
    f.rate = Get32(p + 4);
    f.blockAlign = Get16(p + 12);
    f.bits = Get16(p + 14);
    if (f.tag == kFormatExtensible) {
        // cbSize, valid bits, channel mask, then the sub-format GUID whose first two bytes are the tag.
        if (size < 40 || Get16(p + 16) < 22) return false;
        f.tag = Get16(p + 24);
    }
    if (f.channels == 0 || f.channels > kMaxChannels || f.rate == 0 || f.rate > kMaxRate) return false;
    bool intOk = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    bool floatOk = f.tag == kFormatFloat && f.bits == 32;
    // ParseWave divides by blockAlign, so it must be nonzero and fit the samples: 24-bit stereo
    // needs 2 * (24 / 8) = 6.
    return (intOk || floatOk) && f.blockAlign == f.channels * (f.bits / 8);
}

}  // namespace

bool ParseWave(const std::vector<uint8_t>& file, CPcmSound& sound) {
    const size_t n = file.size();
    const uint8_t* b = file.data();
    if (n < 12 || memcmp(b, "RIFF", 4) != 0 || memcmp(b + 8, "WAVE", 4) != 0) return false;

    Format format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    size_t pos = 12;
    while (pos + 8 <= n && !data) {
        const uint8_t* id = b + pos;
        uint32_t size = Get32(b + pos + 4);
        pos += 8;
        size_t available = n - pos;
        if (memcmp(id, "fmt ", 4) == 0) {
            if (size > available || !ReadFormat(b + pos, size, format)) return false;
            haveFormat = true;
        } else if (memcmp(id, "data", 4) == 0) {
            // The format has to come first, since the frame size and sample width below depend on
            // it.
            if (!haveFormat) return false;
            data = b + pos;
            // A data chunk that claims more than the file holds is cut to what is there; other
            // chunks that overrun fail the parse.
            dataBytes = size < available ? size : available;
            break;
        }
        if (size > available) return false;
        pos += size + (size & 1);  // chunks are padded to even lengths
    }
    if (!haveFormat || !data) return false;
    // Drops a partial last frame: 1003 bytes at 4 bytes a frame become 1000.
    dataBytes -= dataBytes % format.blockAlign;
    if (dataBytes == 0) return false;

    CPcmSound out;
    out.sampleRate = format.rate;
    out.channels = format.channels;
    out.isFloat = format.tag == kFormatFloat;
    if (format.bits == 24) {
        // Widened into the top three bytes of a 32-bit sample.
        out.bitsPerSample = 32;
        const size_t samples = dataBytes / 3;
        out.data.resize(samples * 4);
        for (size_t i = 0; i < samples; ++i) {
            // The low byte is zero and the sign byte stays on top, so each value is scaled by 256:
            // 1 becomes 256, -1 becomes -256.
            out.data[4 * i] = 0;
            memcpy(&out.data[4 * i + 1], data + 3 * i, 3);
        }
    } else {
        out.bitsPerSample = format.bits;
        out.data.assign(data, data + dataBytes);
    }
    // Assigned only on success, so a failed parse leaves the caller's sound as it was.
    sound = std::move(out);
    return true;
}

bool ReadWaveFile(const wchar_t* devicePath, std::string& hostPath, CPcmSound& sound, bool& notFound) {
    notFound = false;
    const int fd = PlatformFile_OpenForReading(devicePath, &hostPath);
    if (fd < 0) {
        notFound = true;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[16384];
    ssize_t got;
    // An interrupted read is tried again; the loop ends with 0 at the end of the file or a
    // negative result on a real error.
    while ((got = read(fd, block, sizeof block)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0) bytes.insert(bytes.end(), block, block + got);
    close(fd);
    if (got < 0) return false;
    return ParseWave(bytes, sound);
}

CPcmSound DefaultTone() {
    constexpr uint32_t kRate = 22050;
    // Integer division gives 3307 frames; the fade below spans about 110 of them at each end.
    constexpr uint32_t kFrames = kRate * 150 / 1000;
    CPcmSound tone;
    tone.sampleRate = kRate;
    tone.channels = 1;
    tone.bitsPerSample = 16;
    tone.data.resize(kFrames * 2);
    for (uint32_t i = 0; i < kFrames; ++i) {
        // 880 Hz with a short fade at both ends, so it starts and stops without a click.
        double fade = std::fmin(1.0, std::fmin(i, kFrames - 1 - i) / (kRate * 0.005));
        auto s = (int16_t)(9000.0 * fade * std::sin(2 * M_PI * 880.0 * i / kRate));
        tone.data[2 * i] = (uint8_t)(s & 0xFF);
        tone.data[2 * i + 1] = (uint8_t)((uint16_t)s >> 8);
    }
    return tone;
}

}  // namespace plat::audio
