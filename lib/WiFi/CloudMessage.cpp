// Cloud message header, CRC-16, field helpers and the status texts.
#include "CloudMessage.h"

#include "TextBuffers.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

// Entry i is what eight shifts make of byte i in the top half of the CRC, with polynomial 0x1021
// and the highest bit first. For i = 1, seven shifts turn 0x0100 into 0x8000 and the eighth leaves
// 0x1021.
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

// The position is the status code, so the order must not change, and the empty entry at 60 keeps
// the codes after it in place. With fewer texts than kStatusCount the last pointers would be null.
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

// A length of 0 returns initial, and passing an earlier result as initial continues the same CRC
// over a further piece.
WORD Crc16Ccitt(const BYTE* bytes, unsigned length, WORD initial) {
    WORD crc = initial;
    for (unsigned i = 0; i < length; ++i) crc = (WORD)((crc << 8) ^ kCrcTable[((crc >> 8) ^ bytes[i]) & 0xFF]);
    return crc;
}

// The body has to be complete before the call, because the CRC is taken over the length bytes
// behind the header; the header itself is not covered. The buffer must hold kHeaderSize + length
// bytes.
void FillWifiHeader(WIFI_COMMAND* message, WORD sequence, BYTE command, BYTE subCommand, WORD length) {
    using namespace cloud;
    Put(message, header::kMarker, 0xAA55);
    Put(message, header::kSequence, sequence);
    Put(message, header::kCommand, command);
    Put(message, header::kSubCommand, subCommand);
    Put(message, header::kLength, length);
    Put(message, header::kCrc, Crc16Ccitt(message + kHeaderSize, length, 0xFFFF));
}

namespace cloud {

namespace {

// The status byte of a message that carries one, as a field of the message.
constexpr Field kStatusByte{kHeaderSize + ackReply::kStatus.offset, ackReply::kStatus.width};
constexpr unsigned kWithStatus = kHeaderSize + ackReply::kSize;

// The parts of a date, and of the time of day after it.
namespace date {
constexpr Field kYear{0, 2};
constexpr Field kMonth{2, 1};
constexpr Field kDay{3, 1};
constexpr Field kHour{4, 1};
constexpr Field kMinute{5, 1};
constexpr Field kSecond{6, 1};
}  // namespace date

}  // namespace

// A success status in a reply of the wrong kind is no answer to the request, so it is reported as
// an HTTP error; other codes pass through. Both the announced length and the bytes held must reach
// the status byte before it is read.
int StatusOfOtherReply(const HttpReply& reply) {
    if (reply.bodyLength < kWithStatus || reply.body.size() < kWithStatus) return kStatusHttpError;
    const int status = (int)Get(reply.Data(), kStatusByte);
    return status == kStatusSuccess ? kStatusHttpError : status;
}

// Returns -1 for a usable reply and a status code otherwise. The length checks come before the
// header is read, and a reply of the right kind that is shorter than minimum is also searched for
// a status.
int CheckReply(const HttpReply& reply, BYTE command, BYTE subCommand, unsigned minimum) {
    if (!reply.HasBody()) return kStatusNoResponse;
    if (reply.statusCode != 200 || reply.contentType != L"application/octet-stream" || reply.bodyLength < kHeaderSize ||
        reply.body.size() < reply.bodyLength)
        return kStatusHttpError;
    if (Get(reply.Data(), header::kCommand) != command || Get(reply.Data(), header::kSubCommand) != subCommand ||
        reply.bodyLength < minimum)
        return StatusOfOtherReply(reply);
    return -1;
}

// Walks messages laid end to end and appends the status of each workout acknowledgement, skipping
// the others. The vector is not cleared first.
void BatchStatuses(const BYTE* body, unsigned length, std::vector<int>& statuses) {
    for (size_t at = 0; at + header::kLength.End() <= length;) {
        const BYTE* message = body + at;
        if (Get(message, header::kCommand) == kCmdWorkout && Get(message, header::kSubCommand) == kSubAcknowledge &&
            at + kWithStatus <= length)
            statuses.push_back((int)Get(message, kStatusByte));
        // The header size is added even for a body length of 0, so the loop moves on with each
        // message.
        at += Get(message, header::kLength) + (size_t)kHeaderSize;
    }
}

const wchar_t* StatusText(int code) { return code >= 0 && code < kStatusCount ? kStatusTexts[code] : L""; }

// Low byte first, whatever the host's byte order: 0x1234 in a two-byte field is stored as 34 12.
// Higher bits that do not fit are dropped.
void Put(BYTE* bytes, Field f, uint32_t value) {
    for (unsigned i = 0; i < f.width && i < 4; ++i) bytes[f.offset + i] = (BYTE)((value >> (8 * i)) & 0xFF);
}

uint32_t Get(const BYTE* bytes, Field f) {
    uint32_t value = 0;
    for (unsigned i = 0; i < f.width && i < 4; ++i) value |= (uint32_t)bytes[f.offset + i] << (8 * i);
    return value;
}

void PutBytes(BYTE* bytes, Field f, const BYTE* from) { std::memcpy(bytes + f.offset, from, f.width); }

std::string CutUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // For the bytes 61 C3 BC cut at 2, the byte at 2 is a continuation, so n goes back to 1 and C3
    // is left out too.
    size_t n = maxBytes;
    // A continuation byte (10xxxxxx) at the cut means a character split in two.
    while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// The rest of the field is zeroed. Text that fills it has no terminator, which FieldText() allows
// for by stopping at the width.
void PutText(BYTE* bytes, Field f, const std::string& text) {
    std::memset(bytes + f.offset, 0, f.width);
    const std::string fitting = CutUtf8(text, f.width);
    std::memcpy(bytes + f.offset, fitting.data(), fitting.size());
}

void PutWideText(BYTE* bytes, Field f, const std::wstring& text) { PutText(bytes, f, WideToUtf8(text)); }

std::string FieldText(const BYTE* bytes, Field f) {
    const char* text = reinterpret_cast<const char*>(bytes + f.offset);
    return std::string(text, strnlen(text, f.width));
}

void PutDate(BYTE* bytes, Field f, const SYSTEMTIME& t) {
    BYTE* p = bytes + f.offset;
    Put(p, date::kYear, t.wYear);
    Put(p, date::kMonth, t.wMonth);
    Put(p, date::kDay, t.wDay);
    // A field under seven bytes holds just the date.
    if (f.width < date::kSecond.End()) return;
    Put(p, date::kHour, t.wHour);
    Put(p, date::kMinute, t.wMinute);
    Put(p, date::kSecond, t.wSecond);
}

SYSTEMTIME GetDate(const BYTE* bytes, Field f) {
    const BYTE* p = bytes + f.offset;
    SYSTEMTIME t{};
    t.wYear = (WORD)Get(p, date::kYear);
    t.wMonth = (WORD)Get(p, date::kMonth);
    t.wDay = (WORD)Get(p, date::kDay);
    if (f.width < date::kSecond.End()) return t;
    t.wHour = (WORD)Get(p, date::kHour);
    t.wMinute = (WORD)Get(p, date::kMinute);
    t.wSecond = (WORD)Get(p, date::kSecond);
    return t;
}

// Gives at most 36 characters, even if the array has no terminator.
std::string CloudUserIdText(const char (&id)[37]) { return std::string(id, strnlen(id, sizeof id - 1)); }

// Rounds halves up, so 2.5 gives 3. NaN, infinities and values up to 0 give 0, and results too
// large are held at 0xFFFFFFFF, as converting them to unsigned would be undefined.
unsigned Rounded(double value) {
    if (!std::isfinite(value) || value <= 0) return 0;
    double r = value + 0.5;
    return r >= 4294967295.0 ? 0xFFFFFFFFu : (unsigned)r;
}

}  // namespace cloud
