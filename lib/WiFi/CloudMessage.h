// The cloud messages of the Kora service: the 10-byte header with its
// CRC-16, little-endian field access, the text fields, and the status codes
// with their texts.
//
// Header: 0x55 0xAA, sequence (16 bits), command, sub-command, payload length
// n (16 bits), CRC-16/CCITT-FALSE of the n payload bytes, then the payload.
// Every multi-byte number is little-endian. A message is a byte array
// (WIFI_COMMAND); fields are written and read one by one, never by copying a
// struct.
#pragma once

#include "core/Types.h"

#include <string>
#include <vector>

typedef BYTE WIFI_COMMAND;

// The result of one HTTP request.
struct HttpReply {
    // The body followed by one zero byte; empty when no reply was read.
    std::vector<BYTE> body;
    unsigned bodyLength = 0;  // without the added zero
    int statusCode = -1;      // -1: no status line was read
    std::wstring contentType;
    bool HasBody() const { return !body.empty(); }
    const BYTE* Data() const { return body.data(); }
};

namespace cloud {

constexpr unsigned kHeaderSize = 10;
constexpr unsigned kMaxBody = 4095;  // a reply body is cut to this many bytes

// Commands and sub-commands the console sends.
constexpr BYTE kCmdWorkout = 0x80;
constexpr BYTE kSubLiveData = 2;
constexpr BYTE kSubWorkoutComplete = 3;
constexpr BYTE kCmdMachine = 0x81;
constexpr BYTE kSubAssetManagement = 1;
constexpr BYTE kSubMachineId = 2;
constexpr BYTE kSubLocation = 3;
constexpr BYTE kSubConsoleSkin = 4;
constexpr BYTE kCmdTime = 0x82;
constexpr BYTE kSubNetworkTime = 1;
constexpr BYTE kCmdUser = 0x83;
constexpr BYTE kSubSyncUser = 1;
constexpr BYTE kSubLogin = 2;
constexpr BYTE kSubRegister = 3;
constexpr BYTE kSubCheckXid = 4;
constexpr BYTE kSubRestoreDefaults = 5;
constexpr BYTE kSubResetPasscode = 6;
constexpr BYTE kSubUserCalories = 9;
constexpr BYTE kSubUnlinkUser = 10;
constexpr BYTE kSubAcknowledge = 0;  // replies that carry only a status

// Status codes the console produces itself (the others come from the server).
enum : int {
    kStatusSuccess = 0,
    kStatusInvalidUserId = 13,
    kStatusNoResponse = 51,
    kStatusInvalidTime = 61,
    kStatusHttpError = 62,
    kStatusInvalidAssetReply = 63,
    kStatusInvalidUserData = 64,
    kStatusInvalidLoginReply = 65,
    kStatusInvalidRegisterReply = 66,
};
constexpr int kStatusCount = 67;

// The text of a status code; empty for a code outside the table (and for 60).
const wchar_t* StatusText(int code);

inline void PutU16(BYTE* p, unsigned value) {
    p[0] = (BYTE)(value & 0xFF);
    p[1] = (BYTE)((value >> 8) & 0xFF);
}
inline void PutU32(BYTE* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = (BYTE)((value >> (8 * i)) & 0xFF);
}
inline WORD GetU16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const BYTE* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// The checks every reply passes: -1 when it is the reply expected (command,
// sub-command) and at least `minimum` bytes long; else the status: 51 no
// body, 62 not HTTP 200 with exactly "application/octet-stream" or shorter
// than a header, otherwise StatusOfOtherReply.
int CheckReply(const HttpReply& reply, BYTE command, BYTE subCommand, unsigned minimum);
// A reply that is not the one expected: its byte 11; 62 when it is too short
// to have one or when that byte would say success.
int StatusOfOtherReply(const HttpReply& reply);
// The acknowledgements (command 0x80, sub-command 0) of a batch reply, walked
// message by message by each header's length: the status of each one whose
// status byte lies inside the body, in order, into `statuses`.
void BatchStatuses(const BYTE* body, unsigned length, std::vector<int>& statuses);

// `text` zero-filled to `width` bytes and cut at it.
void PutText(BYTE* p, unsigned width, const std::string& text);
// Wide text as UTF-8, zero-filled and cut.
void PutWideText(BYTE* p, unsigned width, const std::wstring& text);
// The bytes of a field up to its first zero, never beyond `width`.
std::string FieldText(const BYTE* p, unsigned width);
// A non-negative value plus one half, truncated (negative and non-finite: 0).
unsigned Rounded(double value);

}  // namespace cloud

// CRC-16/CCITT-FALSE by table: polynomial 0x1021, not reflected, no final XOR;
// the console starts it at 0xFFFF.
WORD Crc16Ccitt(const BYTE* bytes, unsigned length, WORD initial);
// Fills the header of a message whose payload is in place at offset 10.
void FillWifiHeader(WIFI_COMMAND* message, WORD sequence, BYTE command, BYTE subCommand, WORD length);
