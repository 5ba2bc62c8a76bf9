// The MOTLINK_ functions over the device link.
#include "device/MOTLINK.h"

#include "DeviceLink.h"
#include "TextUtil.h"

#include <algorithm>
#include <cmath>
#include <string>

using plat::dev::Link;
using plat::sim::SimState;

namespace {

// A read: the board's picture, unless the board is silent or a fault hits this read.
LONG Read(const char* name, SimState& s) {
    // The picture is taken first and the injected fault asked for second, so a silent board gives
    // the no-answer code without reaching ConsumeReadFault. Callers treat any nonzero result as
    // failure and pass it on unchanged.
    auto link = Link();
    s = link->Read();
    if (!s.answering) return MOTLINK_ERR_NO_ANSWER;
    return link->ConsumeReadFault(name);
}

// One value of the board's state into *out: the read's result code.
template <class T, class Get>
LONG ReadValue(const char* name, T* out, Get get) {
    // A null pointer is refused before the board is read, so such a call cannot use up an injected
    // fault. When the read itself fails, `*out` keeps its old value.
    if (!out) return MOTLINK_ERR_PARAMETER;
    SimState s;
    if (LONG r = Read(name, s)) return r;
    *out = static_cast<T>(get(s));
    return MOTLINK_OK;
}

// MOTLINK_OK means the line was handed to a board that answers. The reply to Send is not looked
// at, so a value the board clamps or refuses, such as a speed with the safety key out, still
// returns MOTLINK_OK and shows in the board's notes.
LONG Command(const std::string& line) {
    auto link = Link();
    if (!link->Read().answering) return MOTLINK_ERR_NO_ANSWER;
    link->Send(line);
    return MOTLINK_OK;
}

// Brings the value into range here and leaves a note of it. SetBackLight(3) sends "board note
// backlight 3 clamped to 5", then "board backlight 5". The note goes out before Command checks for
// an answer, and the board takes note lines even while silent.
LONG Clamped(const char* command, int value, int lo, int hi) {
    int given = std::clamp(value, lo, hi);
    if (given != value)
        Link()->Send(std::string("board note ") + command + " " + std::to_string(value) + " clamped to " +
                     std::to_string(given));
    return Command(std::string("board ") + command + " " + std::to_string(given));
}

// `pick` returns a pointer into the local picture `s`, so the two bytes must be copied out before
// this returns. A null from `pick` means the board lacks the call; the buffer is then left as it
// was.
LONG TwoBytes(const char* name, unsigned char* buffer, int length, const uint8_t* (*pick)(const SimState&)) {
    if (!buffer || length != 2) return MOTLINK_ERR_PARAMETER;
    SimState s;
    if (LONG r = Read(name, s)) return r;
    const uint8_t* bytes = pick(s);
    if (!bytes) return MOTLINK_ERR_BAD_REPLY;  // an older board does not know the call
    buffer[0] = bytes[0];
    buffer[1] = bytes[1];
    return MOTLINK_OK;
}

// Rounds to the nearest whole number, halves away from zero, then limits the result to 16 bits:
// 2.5 gives 3, -3 gives 0 and 70000 gives 65535 instead of wrapping.
unsigned short Round16(double v) { return (unsigned short)std::clamp(std::lround(v), 0L, 65535L); }

}  // namespace

extern "C" {

LONG MOTLINK_GetMCBVersion(unsigned char* buffer, int length) {
    return TwoBytes("GetMCBVersion", buffer, length, [](const SimState& s) -> const uint8_t* { return s.mcbVersion; });
}

LONG MOTLINK_GetMCBVersionNew(unsigned char* buffer, int length) {
    return TwoBytes("GetMCBVersionNew", buffer, length,
                    [](const SimState& s) -> const uint8_t* { return s.newMcb ? s.mcbVersionNew : nullptr; });
}

LONG MOTLINK_GetMCBTypeNew(unsigned char* buffer, int length) {
    return TwoBytes("GetMCBTypeNew", buffer, length,
                    [](const SimState& s) -> const uint8_t* { return s.newMcb ? s.mcbTypeNew : nullptr; });
}

LONG MOTLINK_GetDBBoardVersionNew(unsigned char* buffer, int length) {
    return TwoBytes("GetDBBoardVersionNew", buffer, length,
                    [](const SimState& s) -> const uint8_t* { return s.dbVersionNew; });
}

LONG MOTLINK_GetDBBoardVersion(unsigned char* buffer) {
    return ReadValue("GetDBBoardVersion", buffer, [](const SimState& s) { return s.dbVersion; });
}

// The same call serves both kinds of machine: motor RPM on type 0, the treadmill, and pedal
// cadence on the others.
LONG MOTLINK_GetSpeed(unsigned short* speed) {
    return ReadValue("GetSpeed", speed, [](const SimState& s) { return Round16(s.type == 0 ? s.beltRpm : s.cadence); });
}

LONG MOTLINK_GetIncline(unsigned short* incline) {
    return ReadValue("GetIncline", incline, [](const SimState& s) { return Round16(s.inclineAdc); });
}

// Passed on as the board packs it: 0x100 plus the beats in the low byte, so 72 bpm reads 0x148,
// and plain 0 while the grips are not held.
LONG MOTLINK_GetHeartRate(unsigned short* heartRate) {
    return ReadValue("GetHeartRate", heartRate, [](const SimState& s) { return s.heartRate; });
}

LONG MOTLINK_GetECBCounterTarget(unsigned short* counter) {
    return ReadValue("GetECBCounterTarget", counter, [](const SimState& s) { return Round16(s.ecbCounter); });
}

LONG MOTLINK_GetHWStatus(unsigned short* status) {
    return ReadValue("GetHWStatus", status, [](const SimState& s) { return s.hwStatus; });
}

LONG MOTLINK_SetSpeed(unsigned short rpm) { return Command("board speed " + std::to_string(rpm)); }

// Bit 15 travels as a separate flag: 0x8190 becomes "board incline 400 1". Boards that need the
// flag ignore a position sent without it.
LONG MOTLINK_SetIncline(unsigned short adc) {
    return Command("board incline " + std::to_string(adc & 0x7FFF) + ((adc & 0x8000) ? " 1" : " 0"));
}

LONG MOTLINK_SetInclineAction(unsigned char action) {
    if (action > MOTLINK_INCLINE_DOWN) return MOTLINK_ERR_PARAMETER;
    return Command("board incline-action " + std::to_string(action));
}

LONG MOTLINK_SetECBCounterTarget(unsigned short counter) { return Command("board ecb " + std::to_string(counter)); }
LONG MOTLINK_SetIndctBrkPWM(unsigned short pwm) { return Command("board pwm " + std::to_string(pwm)); }
LONG MOTLINK_SetBackLight(unsigned char level) { return Clamped("backlight", level, 5, 100); }
LONG MOTLINK_SetEarphoneVolume(unsigned char volume) { return Clamped("earphone-volume", volume, 0, 100); }
LONG MOTLINK_SetSuspend(ULONG mode) { return Command("board suspend " + std::to_string(mode)); }

// The rate is cut to 1000 because the board's command rejects a larger one. Key 0 is let through:
// with `exclusive` it clears the other keys' rates and sets none.
LONG MOTLINK_SetKeyRepeat(unsigned char key, bool exclusive, int rate) {
    if (key > 127 || rate < 0) return MOTLINK_ERR_PARAMETER;
    return Command("board key-repeat " + std::to_string(key) + (exclusive ? " 1 " : " 0 ") +
                   std::to_string(std::min(rate, 1000)));
}

LONG MOTLINK_ClearKeyRepeat() { return Command("board key-repeat-clear"); }

LONG MOTLINK_SetVanderoStatus(unsigned char* record, unsigned char length) {
    if (!record || length != 32) return MOTLINK_ERR_PARAMETER;
    return Command("board vandero-status " + plat::sim::Hex(record, length));
}

// Writes the 18 words low byte first, whatever the host's byte order: 1800, which is 0x0708,
// becomes 0x08 then 0x07. Word 0 holds the link state.
LONG MOTLINK_GetVanderoStatus(unsigned char* record, int length) {
    if (!record || length != 36) return MOTLINK_ERR_PARAMETER;
    SimState s;
    if (LONG r = Read("GetVanderoStatus", s)) return r;
    for (int i = 0; i < 18; ++i) {
        record[2 * i] = (unsigned char)(s.vanderoRecord[i] & 0xFF);
        record[2 * i + 1] = (unsigned char)(s.vanderoRecord[i] >> 8);
    }
    return MOTLINK_OK;
}

LONG MOTLINK_SetVanderoChannel(unsigned char* channel, int length) {
    if (!channel || length != 2) return MOTLINK_ERR_PARAMETER;
    return Command("board vandero-channel " + plat::sim::Hex(channel, 2));
}

// `length` counts bytes, so 10 stands for five 16-bit points.
LONG MOTLINK_GetIndctBrkCalData(unsigned short* points, int length) {
    if (!points || length != 10) return MOTLINK_ERR_PARAMETER;
    SimState s;
    if (LONG r = Read("GetIndctBrkCalData", s)) return r;
    std::copy(s.calibration, s.calibration + 5, points);
    return MOTLINK_OK;
}

// `length` is again in bytes: two words, the point number 1 to 5 and its PWM. The length test
// comes before record[0] is looked at.
LONG MOTLINK_SaveIndctBrkCalData(unsigned short* record, int length) {
    if (!record || length != 4 || record[0] < 1 || record[0] > 5) return MOTLINK_ERR_PARAMETER;
    return Command("board calibrate " + std::to_string(record[0]) + " " + std::to_string(record[1]));
}

}  // extern "C"
