// The cloud messages of the Kora service: the 10-byte header with its
// CRC-16, the layout of every payload as a table of fields (offset, width),
// the requests with the replies they take, field access, the reply checks,
// and the status codes with their texts.
//
// Header: 0x55 0xAA, sequence (16 bits), command, sub-command, payload length
// n (16 bits), CRC-16/CCITT-FALSE of the n payload bytes, then the payload.
// Every multi-byte number is little-endian. A message is a byte array
// (WIFI_COMMAND); fields are written and read one by one through the
// layouts, never by copying a struct. tools/CloudTestServer keeps its own
// copy of the layouts on purpose: the two are written apart, so that the
// end-to-end tests check one against the other.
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

// ---- the layouts ----
//
// A field of a message: its offset and its width in bytes. Header fields
// count from the message's first byte; payload fields from the payload's
// (the message offset minus 10). A number is little-endian in its width; a
// text is zero-filled to its width and cut at it, and read up to its first
// zero byte; a date is the year (2 bytes), month and day, and a date with
// the time of day adds hour, minute and second (7 bytes).
struct Field {
    unsigned offset;
    unsigned width;
    constexpr unsigned End() const { return offset + width; }
};
// A byte a request always carries with the same value.
struct FixedValue {
    Field field;
    uint32_t value;
};
// Whether the fields lie within `size` bytes: the replies' fields within the
// least length their checks ask for.
template <class... Fields>
constexpr bool FitIn(unsigned size, Fields... fields) {
    return ((fields.End() <= size) && ...);
}

namespace header {
constexpr Field kMarker{0, 2};  // 0x55 0xAA
constexpr Field kSequence{2, 2};
constexpr Field kCommand{4, 1};
constexpr Field kSubCommand{5, 1};
constexpr Field kLength{6, 2};
constexpr Field kCrc{8, 2};
}  // namespace header

// A reply that carries only a status: the status is message byte 11.
namespace ackReply {
constexpr Field kStatus{1, 1};
constexpr unsigned kSize = 2;
static_assert(FitIn(kSize, kStatus));
}  // namespace ackReply

// Where a sync or login reply carries the person: sex, weight in tenths,
// birth date.
struct PersonFields {
    Field sex;
    Field weight;
    Field birthDate;
};
// Where a user request carries the account: the user's console id, xID and
// PIN, the adapter's MAC and the machine id.
struct AccountFields {
    Field consoleId;
    Field xid;
    Field pin;
    Field mac;
    Field machineId;
};
// Where a sync or register request carries the profile: sex, weight in
// tenths, age, birth date, language, display units.
struct ProfileFields {
    Field sex;
    Field weight;
    Field age;
    Field birthDate;
    Field language;
    Field units;
};

namespace networkTimeRequest {
constexpr Field kTimeZone{0, 64};  // the 65th byte stays 0
constexpr unsigned kSize = 65;
}  // namespace networkTimeRequest
namespace networkTimeReply {
constexpr Field kTime{0, 7};
constexpr Field kMilliseconds{7, 2};
constexpr unsigned kSize = 9;
static_assert(FitIn(kSize, kTime, kMilliseconds));
}  // namespace networkTimeReply

namespace restoreRequest {
constexpr Field kMac{0, 6};
constexpr Field kMachineId{6, 36};
constexpr unsigned kSize = 42;
}  // namespace restoreRequest

namespace assetRequest {
constexpr Field kBrand{0, 1};
constexpr Field kMachineType{1, 1};
constexpr Field kModelId{2, 1};
constexpr Field kDriveType{3, 1};
constexpr Field kCsafeManufacturer{4, 1};
constexpr Field kCsafeId{5, 1};
constexpr Field kCsafeModelId{6, 1};
constexpr Field kSerialNumber{7, 15};
constexpr Field kFrameSerialNumber{22, 15};
constexpr Field kMachineId{37, 36};
constexpr Field kClubId{73, 2};
constexpr Field kMinUserMph{75, 2};  // whole units
constexpr Field kMaxUserMph{77, 2};
constexpr Field kMinUserKph{79, 2};
constexpr Field kMaxUserKph{81, 2};
constexpr Field kMinUserIncline{83, 2};
constexpr Field kMaxUserIncline{85, 2};
constexpr Field kMinResistance{87, 2};
constexpr Field kMaxResistance{89, 2};
constexpr Field kAccumulatedDistance{91, 4};  // hundredths
constexpr Field kAccumulatedTime{95, 4};
constexpr Field kProgramVersion{99, 4};  // (major << 16) + minor
constexpr Field kMotorBoardType{115, 1};
constexpr Field kMotorBoardVersion{116, 2};    // two bytes as the board gives them
constexpr Field kDisplayBoardVersion{118, 2};  // the same
constexpr Field kOsValue{120, 1};
constexpr Field kMac{123, 6};
constexpr Field kIpAddress{131, 4};  // the address's four numbers in order
constexpr Field kTimeZone{145, 65};
constexpr Field kLubeBeltDistance{210, 4};  // tenths
constexpr Field kAutoLogin{214, 1};
constexpr FixedValue kFixedValues[] = {{{103, 1}, 9}, {{104, 1}, 0}, {{105, 1}, 1}, {{121, 1}, 0x30}, {{122, 1}, 4}};
constexpr unsigned kSize = 215;
}  // namespace assetRequest
namespace assetReply {
constexpr Field kMachineType{0, 1};
constexpr Field kModel{1, 1};
constexpr Field kCsafeManufacturer{2, 1};
constexpr Field kCsafeId{3, 1};
constexpr Field kCsafeModelId{4, 1};
constexpr Field kSerialNumber{5, 15};
constexpr Field kFrameSerialNumber{20, 15};
constexpr Field kMachineId{35, 36};
constexpr Field kClubId{71, 2};
constexpr Field kMinUserMph{73, 2};  // whole units
constexpr Field kMaxUserMph{75, 2};
constexpr Field kMinUserKph{77, 2};
constexpr Field kMaxUserKph{79, 2};
constexpr Field kMinUserIncline{81, 2};
constexpr Field kMaxUserIncline{83, 2};
constexpr Field kAccumulatedDistance{85, 4};  // hundredths
constexpr Field kAccumulatedTime{89, 4};
constexpr Field kTimeZone{93, 65};
constexpr Field kLubeBeltDistance{158, 4};  // tenths
constexpr unsigned kSize = 163;
static_assert(FitIn(kSize, kMachineType, kModel, kCsafeManufacturer, kCsafeId, kCsafeModelId, kSerialNumber,
                    kFrameSerialNumber, kMachineId, kClubId, kMinUserMph, kMaxUserMph, kMinUserKph, kMaxUserKph,
                    kMinUserIncline, kMaxUserIncline, kAccumulatedDistance, kAccumulatedTime, kTimeZone,
                    kLubeBeltDistance));
}  // namespace assetReply

namespace syncUserRequest {
constexpr AccountFields kAccount{
    .consoleId{0, 1},
    .xid{2, 14},
    .pin{16, 4},
    .mac{20, 6},
    .machineId{26, 36},
};
constexpr Field kSetup{1, 1};
constexpr Field kLastModified{62, 7};  // date and time
constexpr ProfileFields kProfile{
    .sex{69, 1},
    .weight{70, 2},
    .age{72, 1},
    .birthDate{73, 4},
    .language{77, 1},
    .units{78, 1},
};
constexpr Field kFullName{79, 65};
constexpr Field kAcceptedTerms{144, 1};  // the console's
constexpr Field kShareWorkoutData{145, 1};
constexpr unsigned kSize = 146;
}  // namespace syncUserRequest
namespace syncUserReply {
constexpr Field kConsoleId{0, 1};
constexpr Field kSetup{1, 1};
constexpr Field kXid{2, 14};
constexpr Field kPin{16, 4};
constexpr PersonFields kPerson{{20, 1}, {21, 2}, {24, 4}};
constexpr Field kUnits{29, 1};
constexpr Field kFullName{30, 65};
constexpr Field kAcceptedTerms{95, 1};
constexpr Field kShareWorkoutData{96, 1};
constexpr unsigned kSize = 97;
static_assert(FitIn(kSize, kConsoleId, kSetup, kXid, kPin, kPerson.sex, kPerson.weight, kPerson.birthDate, kUnits,
                    kFullName, kAcceptedTerms, kShareWorkoutData));
}  // namespace syncUserReply

namespace loginRequest {
constexpr AccountFields kAccount{
    .consoleId{0, 1},
    .xid{1, 14},
    .pin{15, 4},
    .mac{19, 6},
    .machineId{25, 36},
};
constexpr unsigned kSize = 61;
}  // namespace loginRequest
namespace loginReply {
constexpr Field kConsoleId{0, 1};
constexpr Field kCloudUserId{1, 36};
constexpr PersonFields kPerson{{37, 1}, {38, 2}, {41, 4}};
constexpr Field kLanguage{45, 1};
constexpr Field kUnits{46, 1};
constexpr Field kFullName{47, 65};
constexpr Field kAcceptedTerms{112, 1};
constexpr Field kShareWorkoutData{113, 1};
constexpr unsigned kSize = 114;
static_assert(FitIn(kSize, kConsoleId, kCloudUserId, kPerson.sex, kPerson.weight, kPerson.birthDate, kLanguage, kUnits,
                    kFullName, kAcceptedTerms, kShareWorkoutData));
}  // namespace loginReply

namespace registerRequest {
constexpr AccountFields kAccount{
    .consoleId{0, 1},
    .xid{183, 14},
    .pin{197, 4},
    .mac{1, 6},
    .machineId{7, 36},
};
constexpr ProfileFields kProfile{
    .sex{43, 1},
    .weight{44, 2},
    .age{46, 1},
    .birthDate{47, 4},
    .language{51, 1},
    .units{52, 1},
};
constexpr Field kFullName{53, 65};       // with its terminating zero
constexpr Field kEmail{118, 65};         // the same
constexpr Field kAcceptedTerms{201, 1};  // the user's
constexpr Field kShareWorkoutData{202, 1};
constexpr unsigned kSize = 203;
}  // namespace registerRequest
namespace registerReply {
constexpr Field kConsoleId{0, 1};
constexpr Field kCloudUserId{1, 36};
constexpr unsigned kSize = 37;
static_assert(FitIn(kSize, kConsoleId, kCloudUserId));
}  // namespace registerReply

namespace machineIdRequest {
constexpr Field kMac{0, 6};
constexpr unsigned kSize = 6;
}  // namespace machineIdRequest
namespace machineIdReply {
constexpr Field kMachineId{0, 36};
constexpr unsigned kSize = 36;
static_assert(FitIn(kSize, kMachineId));
}  // namespace machineIdReply

// Check xID and reset passcode.
namespace xidRequest {
constexpr Field kXid{0, 14};
constexpr unsigned kSize = 14;
}  // namespace xidRequest

namespace locationRequest {
constexpr Field kMachineId{0, 36};
constexpr Field kMac{36, 6};
constexpr FixedValue kFixedValues[] = {{{42, 2}, 9}};
constexpr unsigned kSize = 44;
}  // namespace locationRequest
namespace locationReply {
constexpr Field kSecure{0, 1};
constexpr Field kHost{1, 255};  // and a terminating zero
constexpr Field kPath{257, 255};
constexpr Field kPort{513, 2};
constexpr unsigned kSize = 515;
static_assert(FitIn(kSize, kSecure, kHost, kPath, kPort));
}  // namespace locationReply

namespace caloriesRequest {
constexpr Field kConsoleId{0, 1};
constexpr Field kCloudUserId{1, 36};
constexpr Field kMachineId{37, 36};
constexpr Field kFirstYear{73, 2};
constexpr Field kFirstMonth{75, 1};
constexpr Field kFirstDay{76, 1};
constexpr Field kLastYear{77, 2};
constexpr Field kLastMonth{79, 1};
constexpr Field kLastDay{80, 1};
constexpr unsigned kSize = 81;
}  // namespace caloriesRequest
namespace caloriesReply {
constexpr Field kConsoleId{0, 1};
constexpr Field kCloudUserId{1, 36};
constexpr Field kAnswers[3] = {{37, 4}, {41, 4}, {45, 4}};  // signed
constexpr unsigned kSize = 49;
static_assert(FitIn(kSize, kConsoleId, kCloudUserId, kAnswers[0], kAnswers[1], kAnswers[2]));
}  // namespace caloriesReply

namespace unlinkRequest {
constexpr Field kConsoleId{0, 1};
constexpr Field kMachineId{1, 36};
constexpr unsigned kSize = 37;
}  // namespace unlinkRequest

namespace skinRequest {
constexpr Field kMachineId{0, 36};
constexpr unsigned kSize = 36;
}  // namespace skinRequest
namespace skinReply {
constexpr Field kFirstText{0, 511};  // and a terminating zero
constexpr Field kSecondText{512, 511};
constexpr unsigned kSize = 1024;
static_assert(FitIn(kSize, kFirstText, kSecondText));
}  // namespace skinReply

// The first 78 bytes of the live-data and workout-complete payloads.
namespace workoutIdentity {
constexpr Field kMac{0, 6};
constexpr Field kMachineId{6, 36};
constexpr Field kCloudUserId{42, 36};
}  // namespace workoutIdentity
namespace liveData {
constexpr Field kProgramType{78, 2};
constexpr Field kState{80, 1};
constexpr Field kSegment{81, 1};
constexpr Field kRunTarget{82, 2};
constexpr Field kWorkoutTime{84, 2};
constexpr Field kWarmupTime{86, 2};
constexpr Field kCooldownTime{88, 2};
constexpr Field kPhaseTime{90, 2};
constexpr Field kRunTime{92, 2};
constexpr Field kSpeed{94, 2};    // tenths of mph
constexpr Field kIncline{96, 2};  // tenths
constexpr Field kPacePerMile{98, 2};
constexpr Field kCalories{100, 2};
constexpr Field kCaloriesPerHour{102, 2};
constexpr Field kMets{104, 2};  // tenths
constexpr Field kWatts{106, 2};
constexpr Field kMiles{108, 2};  // hundredths
constexpr Field kHeartRate{110, 2};
constexpr Field kAverageHeartRate{112, 2};
constexpr Field kRpm{114, 2};  // its low byte
constexpr Field kProgramLevel{116, 2};
constexpr Field kCurrentLevel{118, 2};
constexpr Field kTargetHeartRate{120, 2};
constexpr Field kTargetWatts{122, 2};  // tenths
constexpr Field kGoal{124, 2};
constexpr Field kStart{126, 7};  // date and time
constexpr unsigned kSize = 133;
}  // namespace liveData
namespace workoutComplete {
constexpr Field kProgramType{78, 2};
constexpr Field kWorkoutTime{80, 2};
constexpr Field kWarmupTime{82, 2};
constexpr Field kCooldownTime{84, 2};
constexpr Field kCalories{86, 2};
constexpr Field kMiles{88, 2};  // hundredths
constexpr Field kAverageHeartRate{90, 2};
constexpr Field kStart{92, 7};  // date and time
constexpr unsigned kSize = 99;
}  // namespace workoutComplete

// A request and the reply it takes: command and sub-command, the request's
// payload size, the reply's sub-command (its command is the request's) and
// its least payload size.
struct RequestKind {
    BYTE command;
    BYTE subCommand;
    unsigned size;
    BYTE replySubCommand;
    unsigned replySize;
};
constexpr RequestKind kNetworkTime{kCmdTime, kSubNetworkTime, networkTimeRequest::kSize, kSubNetworkTime,
                                   networkTimeReply::kSize};
constexpr RequestKind kRestoreDefaults{kCmdUser, kSubRestoreDefaults, restoreRequest::kSize, kSubAcknowledge,
                                       ackReply::kSize};
constexpr RequestKind kAssetManagement{kCmdMachine, kSubAssetManagement, assetRequest::kSize, kSubAssetManagement,
                                       assetReply::kSize};
constexpr RequestKind kSyncUser{kCmdUser, kSubSyncUser, syncUserRequest::kSize, kSubSyncUser, syncUserReply::kSize};
constexpr RequestKind kLogin{kCmdUser, kSubLogin, loginRequest::kSize, kSubLogin, loginReply::kSize};
constexpr RequestKind kRegister{kCmdUser, kSubRegister, registerRequest::kSize, kSubRegister, registerReply::kSize};
constexpr RequestKind kMachineId{kCmdMachine, kSubMachineId, machineIdRequest::kSize, kSubMachineId,
                                 machineIdReply::kSize};
constexpr RequestKind kCheckXid{kCmdUser, kSubCheckXid, xidRequest::kSize, kSubAcknowledge, ackReply::kSize};
constexpr RequestKind kResetPasscode{kCmdUser, kSubResetPasscode, xidRequest::kSize, kSubAcknowledge, ackReply::kSize};
constexpr RequestKind kLocation{kCmdMachine, kSubLocation, locationRequest::kSize, kSubLocation, locationReply::kSize};
constexpr RequestKind kUserCalories{kCmdUser, kSubUserCalories, caloriesRequest::kSize, kSubUserCalories,
                                    caloriesReply::kSize};
constexpr RequestKind kUnlinkUser{kCmdUser, kSubUnlinkUser, unlinkRequest::kSize, kSubUnlinkUser, ackReply::kSize};
constexpr RequestKind kConsoleSkin{kCmdMachine, kSubConsoleSkin, skinRequest::kSize, kSubConsoleSkin, skinReply::kSize};
constexpr RequestKind kRequestKinds[] = {kNetworkTime,  kRestoreDefaults, kAssetManagement, kSyncUser,      kLogin,
                                         kRegister,     kMachineId,       kCheckXid,        kResetPasscode, kLocation,
                                         kUserCalories, kUnlinkUser,      kConsoleSkin};
// The buffer a request is built in: header and payload, zero-filled.
constexpr unsigned kMaxRequestSize = 256;
struct RequestBuffer {
    BYTE bytes[kHeaderSize + kMaxRequestSize] = {};
    BYTE* Payload() { return bytes + kHeaderSize; }
};

// A number of up to 4 bytes, little-endian in the field's width.
void Put(BYTE* bytes, Field f, uint32_t value);
uint32_t Get(const BYTE* bytes, Field f);
// The field's width of bytes.
void PutBytes(BYTE* bytes, Field f, const BYTE* from);
// The text's bytes (wide text as UTF-8), zero-filled to the field's width; a
// text longer than the field is cut before the first character that does not
// fit whole.
void PutText(BYTE* bytes, Field f, const std::string& text);
void PutWideText(BYTE* bytes, Field f, const std::wstring& text);
// The longest start of UTF-8 `text` of at most `maxBytes` bytes that ends on
// a character boundary.
std::string CutUtf8(const std::string& text, size_t maxBytes);
// The field's bytes up to its first zero, never beyond its width.
std::string FieldText(const BYTE* bytes, Field f);
// A date (width 4), or a date with the time of day (width 7).
void PutDate(BYTE* bytes, Field f, const SYSTEMTIME& t);
SYSTEMTIME GetDate(const BYTE* bytes, Field f);

// A reply's payload (its checks have made sure it holds the fields read).
inline const BYTE* ReplyPayload(const HttpReply& reply) { return reply.Data() + kHeaderSize; }

// The checks every reply passes: -1 when it is the reply expected (command,
// sub-command) and at least `minimum` bytes long; else the status: 51 no
// body, 62 not HTTP 200 with exactly "application/octet-stream" or shorter
// than a header, otherwise StatusOfOtherReply.
int CheckReply(const HttpReply& reply, BYTE command, BYTE subCommand, unsigned minimum);
// The same for the reply a request takes.
inline int CheckReply(const HttpReply& reply, const RequestKind& kind) {
    return CheckReply(reply, kind.command, kind.replySubCommand, kHeaderSize + kind.replySize);
}
// A reply that is not the one expected: its byte 11; 62 when it is too short
// to have one or when that byte would say success.
int StatusOfOtherReply(const HttpReply& reply);
// The acknowledgements (command 0x80, sub-command 0) of a batch reply, walked
// message by message by each header's length: the status of each one whose
// status byte lies inside the body, in order, into `statuses`.
void BatchStatuses(const BYTE* body, unsigned length, std::vector<int>& statuses);

// A non-negative value plus one half, truncated (negative and non-finite: 0).
unsigned Rounded(double value);
// A cloud user id as the user record keeps it (36 characters and a zero; a
// first zero byte: none), as text.
std::string CloudUserIdText(const char (&id)[37]);

}  // namespace cloud

// CRC-16/CCITT-FALSE by table: polynomial 0x1021, not reflected, no final XOR;
// the console starts it at 0xFFFF.
WORD Crc16Ccitt(const BYTE* bytes, unsigned length, WORD initial);
// Fills the header of a message whose payload is in place at offset 10.
void FillWifiHeader(WIFI_COMMAND* message, WORD sequence, BYTE command, BYTE subCommand, WORD length);
