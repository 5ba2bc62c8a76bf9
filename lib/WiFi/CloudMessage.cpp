// Cloud message header, CRC-16, field helpers and the status texts.
#include "CloudMessage.h"

#include "TextBuffers.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr std::array<WORD, 256> MakeCrcTable() {
    std::array<WORD, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        WORD crc = (WORD)(i << 8);
        for (int bit = 0; bit < 8; ++bit) crc = (WORD)((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        table[i] = crc;
    }
    return table;
}
constexpr std::array<WORD, 256> kCrcTable = MakeCrcTable();

const wchar_t* const kStatusTexts[cloud::kStatusCount] = {
    L"Success",
    L"Checksum Error",
    L"Unknown Command",
    L"Invalid message size based on message type",
    L"Unable to Connect to WiFi Network",
    L"Invalid Command During Workout",
    L"Machine calibration out of range",
    L"PWM Values not ascending",
    L"PWM Values out of range",
    L"ECB Values not ascending",
    L"ECB Values out of range",
    L"Unable to change machine state. Another device has control",
    L"Unable to change machine state. User did not confirm change on console",
    L"Invalid User Id",
    L"User Data out of range",
    L"Console is not in Remote Interface mode or another device has control",
    L"Invalid Speed",
    L"Invalid Incline",
    L"Invalid Resistance",
    L"Cannot start workout. Workout already in progress",
    L"Cannot stop workout. No workout in progress",
    L"Cannot pause workout. No workout in progress",
    L"Cannot change workout. No workout in progress",
    L"Invalid Machine Type",
    L"Invalid Region",
    L"Default Out of Range",
    L"ADC Out Of Range",
    L"RPM Out Of Range",
    L"ECB Out Of Range",
    L"PWM Out Of Range",
    L"Machine does not have ECB drive system",
    L"Machine does not use PWM drive system",
    L"Machine does not have incline",
    L"Machine does not have speed control",
    L"Invalid External User Id",
    L"Invalid Workout Id",
    L"Invalid Workout Date Range",
    L"Invalid Workout Page Number",
    L"xID In Use",
    L"Login Failed",
    L"Invalid Key Store",
    L"KORA general error",
    L"Cloud login error",
    L"Machine not found",
    L"Cloud registration error",
    L"User not found",
    L"Cloud user info update failed",
    L"User email address is invalid",
    L"Cloud user passcode reset failed",
    L"Cloud create workout failed",
    L"KORA Sync User Failure Database out of date",
    L"No response from KORA",
    L"No nutrition app token was found",
    L"Invalid Passcode",
    L"Invalid xID",
    L"Invalid name",
    L"Invalid Weight",
    L"Invalid birthday",
    L"Invalid gender",
    L"Duplicate Email",
    L"",
    L"Received an invalid time",
    L"HTTP response error",
    L"Received an invalid asset management response",
    L"Received an invalid user data",
    L"Received an invalid user login response",
    L"Received an invalid user register response",
};

}  // namespace

WORD Crc16Ccitt(const BYTE* bytes, unsigned length, WORD initial) {
    WORD crc = initial;
    for (unsigned i = 0; i < length; ++i) crc = (WORD)((crc << 8) ^ kCrcTable[((crc >> 8) ^ bytes[i]) & 0xFF]);
    return crc;
}

void FillWifiHeader(WIFI_COMMAND* message, WORD sequence, BYTE command, BYTE subCommand, WORD length) {
    message[0] = 0x55;
    message[1] = 0xAA;
    cloud::PutU16(message + 2, sequence);
    message[4] = command;
    message[5] = subCommand;
    cloud::PutU16(message + 6, length);
    cloud::PutU16(message + 8, Crc16Ccitt(message + cloud::kHeaderSize, length, 0xFFFF));
}

namespace cloud {

int StatusOfOtherReply(const HttpReply& reply) {
    if (reply.bodyLength < 12 || reply.body.size() < 12 || reply.body[11] == kStatusSuccess) return kStatusHttpError;
    return reply.body[11];
}

int CheckReply(const HttpReply& reply, BYTE command, BYTE subCommand, unsigned minimum) {
    if (!reply.HasBody()) return kStatusNoResponse;
    if (reply.statusCode != 200 || reply.contentType != L"application/octet-stream" || reply.bodyLength < kHeaderSize ||
        reply.body.size() < reply.bodyLength)
        return kStatusHttpError;
    if (reply.body[4] != command || reply.body[5] != subCommand || reply.bodyLength < minimum)
        return StatusOfOtherReply(reply);
    return -1;
}

void BatchStatuses(const BYTE* body, unsigned length, std::vector<int>& statuses) {
    for (size_t at = 0; at + 8 <= length;) {
        if (body[at + 4] == kCmdWorkout && body[at + 5] == kSubAcknowledge && at + 12 <= length)
            statuses.push_back(body[at + 11]);
        at += GetU16(body + at + 6) + (size_t)kHeaderSize;
    }
}

const wchar_t* StatusText(int code) { return code >= 0 && code < kStatusCount ? kStatusTexts[code] : L""; }

void PutText(BYTE* p, unsigned width, const std::string& text) {
    std::memset(p, 0, width);
    std::memcpy(p, text.data(), text.size() < width ? text.size() : width);
}

void PutWideText(BYTE* p, unsigned width, const std::wstring& text) { PutText(p, width, WideToUtf8(text)); }

std::string FieldText(const BYTE* p, unsigned width) {
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), width));
}

unsigned Rounded(double value) {
    if (!std::isfinite(value) || value <= 0) return 0;
    double r = value + 0.5;
    return r >= 4294967295.0 ? 0xFFFFFFFFu : (unsigned)r;
}

}  // namespace cloud
