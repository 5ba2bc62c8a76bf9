// The cloud requests: each handler builds its message, posts it to the
// current endpoint, checks the reply and ends with one WM_WIFI_REQUEST_RESULT.
// The endpoint itself comes from the location request. Everything here runs
// on the client's thread.
//
// Payloads are written and read through the layouts of CloudMessage.h.
// Replies are read only inside their body: every field a request takes lies
// within the minimum length it checked first (the layouts assert so), and
// texts end at their first zero byte or at their field's width. A reply that fails its checks changes
// nothing. A reply that is not the one expected reports the status in its
// byte 11; one too short to have it, or one whose byte 11 says success, is
// an HTTP response error: such a reply never counts as success.
#include "KVTWifiInterface.h"

#include "FileVersion.h"
#include "RegistryValue.h"
#include "TextBuffers.h"
#include "core/Debug.h"
#include "core/Text.h"
#include "core/Time.h"
#include "device/MOTLINK.h"
#include "records/TimeHelpers.h"

#include <cstdio>
#include <cstring>

using namespace cloud;

namespace {

// CheckReply asks for this same text, exactly, in a reply's content type, so a reply with anything
// added to it, such as a charset, ends as 62.
constexpr const wchar_t* kContentType = L"application/octet-stream";
// Fourteen zeros, the full width of the xID field. InitOnlineState takes it to mean that the user
// has no xID to log in with.
constexpr const wchar_t* kNoXid = L"00000000000000";
constexpr const wchar_t* kProgramFile = L"\\nand flash\\rq773.exe";
// In years. A sync or login reply whose birth date gives a lower age is refused whole by
// ValidPerson, and the user keeps the old data.
constexpr int kYoungestAge = 13;

// SendRequest posts kHeaderSize + kind.size bytes straight out of a RequestBuffer, so a larger
// kind would read past its end. The biggest at present is the asset request, 215 of 256 bytes. The
// check sees only the kinds listed in kRequestKinds: a new one must be added there as well.
static_assert(
    [] {
        for (const RequestKind& kind : kRequestKinds)
            if (kind.size > kMaxRequestSize) return false;
        return true;
    }(),
    "every request fits the buffer it is built in");

std::string MachineIdText() { return WideToUtf8(_systemSettings.GetMachineId()); }

// The space is there even when the last name is empty; SplitName skips such a trailing space when
// the text comes back.
std::string FullName(const CUser& user) { return WideToUtf8(user._name) + " " + WideToUtf8(user._lastName); }

// The first word becomes the first name, the next the last name.
void SplitName(const std::string& text, CUser& user) {
    std::wstring wide = Utf8ToWide(text);
    std::vector<std::wstring> words;
    size_t i = 0;
    // Stops after two words, so "Ann  Lee Roy" gives "Ann" and "Lee" and the rest is not looked
    // at. Runs of spaces count as one.
    while (i < wide.size() && words.size() < 2) {
        while (i < wide.size() && wide[i] == L' ') ++i;
        size_t start = i;
        while (i < wide.size() && wide[i] != L' ') ++i;
        // With spaces at the end of the text, i reaches the end while start equals it; without
        // this test an empty word would be stored as a name.
        if (i > start) words.push_back(wide.substr(start, i - start));
    }
    // A missing word empties its name instead of leaving the earlier one: a text of one word
    // clears the last name.
    user._name = words.size() > 0 ? words[0] : std::wstring();
    user._lastName = words.size() > 1 ? words[1] : std::wstring();
}

// The field must be at most 36 bytes wide, because the array has 37 and its last byte has to stay
// zero. Clearing the whole array first gives that zero and removes the tail of a longer earlier
// id.
void SetCloudUserId(CUser& user, const BYTE* payload, Field field) {
    std::memset(user._cloudUserId, 0, sizeof user._cloudUserId);
    std::string id = FieldText(payload, field);
    std::memcpy(user._cloudUserId, id.data(), id.size());
}

// The person of a sync or login reply: a weight within the model's limits,
// a valid birth date of someone old enough, a sex of 0 or 1.
bool ValidPerson(const BYTE* payload, const PersonFields& person) {
    // The reply has tenths and the model limits are whole units, so both sides are compared as
    // integer tenths: 185.5 arrives as 1855 and passes an upper limit of 400, which becomes 4000.
    const int tenths = (int)Get(payload, person.weight);
    if (tenths < _systemSettings.GetModelMinWeight(Units::Imperial) * 10 ||
        tenths > _systemSettings.GetModelMaxWeight(Units::Imperial) * 10)
        return false;
    SYSTEMTIME born = GetDate(payload, person.birthDate);
    // ValidDate comes first so that an age is only worked out from a date that exists.
    if (!ValidDate(&born) || ComputeAge(&born) < kYoungestAge) return false;
    const uint32_t sex = Get(payload, person.sex);
    return sex == 0 || sex == 1;
}

// Checks nothing itself: ValidPerson must have accepted the same payload before. The weight goes
// from tenths back to a fraction, 1855 to 185.5.
void ApplyPerson(CUser& user, const BYTE* payload, const PersonFields& person) {
    user._sex = IsFemale((int)Get(payload, person.sex));
    user._weight = Get(payload, person.weight) * 0.1;
    user._birthDate = GetDate(payload, person.birthDate);
}

// The fields of a user that the sync and login replies set.
void CopyProfile(const CUser& from, CUser& to) {
    // The target keeps its own _consoleId and _email, which are not copied. A field that
    // ApplySyncReply or ApplyLoginReply newly sets must be added here too, or the list entry keeps
    // the old value.
    to._lastModified = from._lastModified;
    to._xid = from._xid;
    to._pin = from._pin;
    to._sex = from._sex;
    to._weight = from._weight;
    to._birthDate = from._birthDate;
    to._language = from._language;
    to._displayUnits = from._displayUnits;
    to._name = from._name;
    to._lastName = from._lastName;
    to._acceptedTerms = from._acceptedTerms;
    to._shareWorkoutData = from._shareWorkoutData;
    to._setup = from._setup;
    std::memcpy(to._cloudUserId, from._cloudUserId, sizeof to._cloudUserId);
}

// A first byte of zero is what CloudUserIdText reads as "no id". The signature fits
// ChangeListedUser, which takes this function as its change.
void ClearCloudUserId(CUser& user) { std::memset(user._cloudUserId, 0, sizeof user._cloudUserId); }

bool ZeroOrDigits(const BYTE* payload, Field field) {
    // Looks at the whole width, also behind the first zero where FieldText would stop. "1234"
    // followed by zeros passes, and so does a field of zeros only; a letter or a space anywhere
    // fails.
    for (unsigned i = 0; i < field.width; ++i) {
        const BYTE c = payload[field.offset + i];
        if (c != 0 && (c < '0' || c > '9')) return false;
    }
    return true;
}

void PutProfile(BYTE* payload, const ProfileFields& fields, const CUser& user) {
    Put(payload, fields.sex, user._sex ? 1 : 0);
    // Rounded keeps a product that falls just below a whole number from losing a tenth: 1853.9999
    // goes out as 1854, where a plain cast would give 1853.
    Put(payload, fields.weight, Rounded(user._weight * 10));
    Put(payload, fields.age, (uint32_t)user.Age());
    PutDate(payload, fields.birthDate, user._birthDate);
    Put(payload, fields.language, (uint32_t)user._language);
    Put(payload, fields.units, (uint32_t)user._displayUnits);
}

// Takes the table by reference, so its length stays known to the loop. Each value is written in
// its field's width: the location request's 9 in two bytes becomes 09 00.
void PutFixedValues(BYTE* payload, const auto& fixedValues) {
    for (const FixedValue& fixed : fixedValues) Put(payload, fixed.field, fixed.value);
}

// The network time reply, moved on by half the round trip, becomes the local
// time (0); a time that is not valid leaves the clock alone (61).
int SetClockFrom(const BYTE* payload, DWORD roundTripMs) {
    SYSTEMTIME t = GetDate(payload, networkTimeReply::kTime);
    // Set separately because the 7-byte date ends at the seconds.
    t.wMilliseconds = (WORD)Get(payload, networkTimeReply::kMilliseconds);
    if (!ValidTime(&t)) return kStatusInvalidTime;
    // The reply's time is taken to be half a round trip old when it arrives: after 400 ms the
    // clock is set 200 ms later than the reply says. Halving before the cast also keeps the
    // largest DWORD within int32_t.
    OffsetSystemTime(&t, (int32_t)(roundTripMs / 2));
    SetLocalTime(&t);
    return kStatusSuccess;
}

}  // namespace

// ---- messages and replies ----

void KVTWifiInterface::InitWifiPostMessage(BYTE command, BYTE subCommand, WORD length, WIFI_COMMAND* message) {
    // fetch_add returns the number before the increment, in one atomic step, so two messages built
    // at the same moment do not share one. The header holds 16 bits: after 65535 comes 0 again.
    FillWifiHeader(message, _sequence.fetch_add(1), command, subCommand, length);
}

void KVTWifiInterface::PostCloud(HttpReply& reply, const BYTE* message, unsigned length) {
    // UseEndpoint changes _requestPath and the server inside _http one after the other on this
    // same thread, so a post does not meet a new host with an old path.
    _http.Post(reply, _requestPath, kContentType, message, length, true);
}

void KVTWifiInterface::SendRequest(const RequestKind& kind, RequestBuffer& message, HttpReply& reply) {
    // The header comes last because its CRC covers the payload: a byte changed after this call
    // would no longer match. The payload is sent at its full fixed size, however short its texts
    // are.
    InitWifiPostMessage(kind.command, kind.subCommand, (WORD)kind.size, message.bytes);
    PostCloud(reply, message.bytes, kHeaderSize + kind.size);
}

int KVTWifiInterface::Exchange(const RequestKind& kind, RequestBuffer& message, HttpReply& reply) {
    SendRequest(kind, message, reply);
    // A negative result means that the payload is there and may be read; the caller must then
    // replace it with a final status. Zero never comes from here, since a reply of another kind
    // that claims success is turned into 62.
    return CheckReply(reply, kind);
}

void KVTWifiInterface::PostResult(int request, int status) {
    NKDbgPrintfW(L"KVTWifiInterface: request %d: %d \"%s\"\r\n", request, status, StatusText(status));
    PostToParent(WM_WIFI_REQUEST_RESULT, (WPARAM)request, (LPARAM)status);
}

void KVTWifiInterface::ChangeListedUser(int slot, const std::function<void(CUser&)>& change) {
    // The request works on its own copy of the user, so a change has to be made a second time in
    // the shared list, under its lock. With no list, or a slot outside it, nothing happens and the
    // request still goes on. The change runs with the lock held and should stay short.
    CUsersLock lock;
    if (_users && slot >= 0 && slot < (int)_users->size()) change((*_users)[(size_t)slot]);
}

void KVTWifiInterface::LastMac(BYTE mac[6]) {
    // The six bytes are copied out under the lock, which is released on return, so it is not held
    // while a message is built or posted.
    CriticalSectionLock lock(&_linkLock);
    std::memcpy(mac, _macAddress, 6);
}

void KVTWifiInterface::PutLastMac(BYTE* payload, Field field) {
    BYTE mac[6];
    LastMac(mac);
    PutBytes(payload, field, mac);
}

// The same five fields sit at different offsets in each request: the xID is at 2 for a sync, at 1
// for a login and at 183 for a registration. The console id goes out as one byte, so the handlers
// compare the reply's id with the low byte only.
void KVTWifiInterface::PutAccount(BYTE* payload, const AccountFields& fields, const CUser& user) {
    Put(payload, fields.consoleId, (uint32_t)user._consoleId);
    PutWideText(payload, fields.xid, user._xid);
    PutWideText(payload, fields.pin, user._pin);
    PutLastMac(payload, fields.mac);
    PutText(payload, fields.machineId, MachineIdText());
}

// A user a sync or login reply has changed: saved, and copied into the list.
void KVTWifiInterface::StoreProfile(UserRequest& request) {
    // Needs the reply already applied to request.user: that copy is what gets saved, and the list
    // entry is then brought in line with it.
    CUser& user = request.user;
    user.SaveUser();
    ChangeListedUser(request.slot, [&](CUser& listed) { CopyProfile(user, listed); });
}

// Asked by the handlers whose message carries an xID or a PIN, before the message is built; on
// false they report 62 and post nothing. The endpoint can change with a location reply, so the
// answer must not be kept from one request to the next.
bool KVTWifiInterface::SecretsMayBeSent() {
    if (_http.Secure()) return true;
    NKDbgPrintfW(L"KVTWifiInterface: the endpoint is not HTTPS; a PIN or account number is not sent\r\n");
    return false;
}

int KVTWifiInterface::ValidateAndCorrectXid(CUser* user) {
    // Only the length decides, and the user is left unchanged: 0 to 3 characters give 1, 4 to 9
    // give 2, 10 to 14 give 0 and more than 14 give 3. Seven characters are class 2, twelve are
    // class 0. Each caller chooses the classes it refuses; 3 is refused by all of them, as the
    // field has room for 14 bytes.
    const size_t n = user->_xid.size();
    if (n < 4) return 1;
    if (n > 14) return 3;
    if (n <= 9) return 2;
    return 0;
}

// ---- the requests ----

void KVTWifiInterface::SendNT() {
    RequestBuffer m;
    PutWideText(m.Payload(), networkTimeRequest::kTimeZone, _systemSettings.GetTimeZone());
    HttpReply reply;
    // The ticks are read right around the send, so SendRequest is used here in place of Exchange
    // and the checks stay out of the measured time. The unsigned difference holds across the
    // counter's wrap: from 0xFFFFFF00 to 0x64 is 356 ms.
    const DWORD before = GetTickCount();
    SendRequest(kNetworkTime, m, reply);
    const DWORD after = GetTickCount();
    int status = CheckReply(reply, kNetworkTime);
    if (status < 0) status = SetClockFrom(ReplyPayload(reply), after - before);
    PostResult(WIFI_REQ_SYNC_CLOCK, status);
}

// Its reply is checked without the transport step.
void KVTWifiInterface::RestoreToFactoryDefaultsImpl() {
    RequestBuffer m;
    PutLastMac(m.Payload(), restoreRequest::kMac);
    PutText(m.Payload(), restoreRequest::kMachineId, MachineIdText());
    HttpReply reply;
    SendRequest(kRestoreDefaults, m, reply);
    int status = kStatusNoResponse;
    if (reply.HasBody()) {
        // The length comes first, since the other tests read bytes of the body: 12 are needed, 10
        // of header and 2 of payload. The HTTP status and the content type play no part here.
        if (reply.bodyLength >= kHeaderSize + ackReply::kSize && Get(reply.Data(), header::kCommand) == kCmdUser &&
            Get(reply.Data(), header::kSubCommand) == kSubAcknowledge) {
            status = (int)Get(ReplyPayload(reply), ackReply::kStatus);
            // The flag goes only when the server confirms. After any other outcome it stays set,
            // and InitOnlineState sends the request again the next time it runs.
            if (status == kStatusSuccess) _systemSettings.SetRestoreToFactoryFlag(0);
        } else {
            status = StatusOfOtherReply(reply);
        }
    }
    PostResult(WIFI_REQ_RESTORE_DEFAULTS, status);
}

void KVTWifiInterface::GetMachineInfo(WIFI_COMMAND* message) {
    namespace f = assetRequest;
    // The caller passes the start of the message, with room for the header and 215 payload bytes.
    // The payload is cleared first because the layout has gaps, such as bytes 106 to 114, which no
    // line below writes.
    BYTE* p = message + kHeaderSize;
    std::memset(p, 0, f::kSize);
    Put(p, f::kBrand, (uint32_t)_systemSettings.GetBrand());
    Put(p, f::kMachineType, (uint32_t)_systemSettings.GetMachineType());
    Put(p, f::kModelId, (uint32_t)_systemSettings.GetModelID());
    Put(p, f::kDriveType, (uint32_t)_systemSettings.GetDriveType());
    Put(p, f::kCsafeManufacturer, (uint32_t)_systemSettings.GetCSAFEManufacture());
    Put(p, f::kCsafeId, (uint32_t)_systemSettings.GetCSAFEId());
    Put(p, f::kCsafeModelId, (uint32_t)_systemSettings.GetCSAFEModelId());
    PutWideText(p, f::kSerialNumber, _systemSettings.GetSerialNumber());
    PutWideText(p, f::kFrameSerialNumber, _systemSettings.GetFrameSerialNumber());
    PutText(p, f::kMachineId, MachineIdText());
    Put(p, f::kClubId, (unsigned)_systemSettings.GetClubId());
    // The settings keep the user limits in tenths and the message takes whole units, so 125 goes
    // out as 12. ApplyAssetReply multiplies by 10 on the way back.
    Put(p, f::kMinUserMph, (unsigned)(_systemSettings.GetMinUserMPH() / 10));
    Put(p, f::kMaxUserMph, (unsigned)(_systemSettings.GetMaxUserMPH() / 10));
    Put(p, f::kMinUserKph, (unsigned)(_systemSettings.GetMinUserKPH() / 10));
    Put(p, f::kMaxUserKph, (unsigned)(_systemSettings.GetMaxUserKPH() / 10));
    Put(p, f::kMinUserIncline, (unsigned)(_systemSettings.GetMinUserIncline() / 10));
    Put(p, f::kMaxUserIncline, (unsigned)(_systemSettings.GetMaxUserIncline() / 10));
    Put(p, f::kMinResistance, (unsigned)_systemSettings.GetModelMinResistance());
    Put(p, f::kMaxResistance, (unsigned)_systemSettings.GetModelMaxResistance());
    // Sent in hundredths, so 12.34 becomes 1234.
    Put(p, f::kAccumulatedDistance, Rounded(_systemSettings.GetAccumulatedDistance() * 100));
    Put(p, f::kAccumulatedTime, (uint32_t)_systemSettings.GetAccumulatedTime());
    Put(p, f::kProgramVersion, ProgramVersion());
    PutFixedValues(p, f::kFixedValues);
    PutBoardVersions(p);
    Put(p, f::kOsValue, (uint32_t)ReadRegistryValue(L"System\\Version", L"OS", 1));
    PutBytes(p, f::kMac, GetMACAddress());
    PutIpAddress(p, f::kIpAddress);
    PutWideText(p, f::kTimeZone, _systemSettings.GetTimeZone());
    Put(p, f::kLubeBeltDistance, Rounded(_systemSettings.GetLubeBeltDistance() * 10));
    Put(p, f::kAutoLogin, (uint32_t)_systemSettings.GetAutoLogin());
}

// (major << 16) + minor of the console program's file version; 0 when it cannot be read.
uint32_t KVTWifiInterface::ProgramVersion() {
    int major = 0, minor = 0, third = 0, fourth = 0;
    if (!GetFileVersion(kProgramFile, &major, &minor, &third, &fourth)) return 0;
    // Version 2.5 gives 0x00020005, which is 131077. The third and fourth numbers are read but not
    // sent.
    return ((uint32_t)major << 16) + (uint32_t)minor;
}

// The motor board's type and version (a new board, whose old version call
// answers 255, has calls of its own) and the display board's version.
void KVTWifiInterface::PutBoardVersions(BYTE* payload) {
    namespace f = assetRequest;
    // Zeroed so that a call which fills in nothing leaves zeros in the message and not stack
    // contents.
    unsigned char mcb[2] = {}, mcbNew[2] = {}, mcbType[2] = {}, display[2] = {};
    MOTLINK_GetMCBVersion(mcb, 2);
    if (mcb[0] == 255) {
        MOTLINK_GetMCBVersionNew(mcbNew, 2);
        MOTLINK_GetMCBTypeNew(mcbType, 2);
        Put(payload, f::kMotorBoardType, mcbType[1]);
        PutBytes(payload, f::kMotorBoardVersion, mcbNew);
    } else {
        // Here the second version byte is also the board type, so it goes out twice: alone as the
        // type and again within the version.
        Put(payload, f::kMotorBoardType, mcb[1]);
        PutBytes(payload, f::kMotorBoardVersion, mcb);
    }
    MOTLINK_GetDBBoardVersionNew(display, 2);
    PutBytes(payload, f::kDisplayBoardVersion, display);
}

// The four numbers of the adapter's address text; nothing when it is not one.
void KVTWifiInterface::PutIpAddress(BYTE* payload, Field field) {
    std::string ip = WideToUtf8(GetIPAddress());
    unsigned a[4] = {};
    // All four numbers must be read; otherwise the field keeps the zeros GetMachineInfo put there.
    if (std::sscanf(ip.c_str(), "%u.%u.%u.%u", &a[0], &a[1], &a[2], &a[3]) != 4) return;
    // Written as bytes to keep the order of the text; Put would store a number with its lowest
    // byte first.
    const BYTE numbers[4] = {(BYTE)a[0], (BYTE)a[1], (BYTE)a[2], (BYTE)a[3]};
    PutBytes(payload, field, numbers);
}

bool KVTWifiInterface::ValidateAssetManagementResponse(WIFIAssetManagementResponse* payload) {
    namespace f = assetReply;
    if (!payload || payload->length < f::kSize) return false;
    const BYTE* p = payload->data;
    // Brings the reply's whole units to the tenths of the model limits: a maximum of 12 is
    // compared as 120 and passes a limit of 125, while 13 becomes 130 and fails. One value out of
    // range refuses the whole reply.
    auto tens = [p](Field field) { return (int)Get(p, field) * 10; };
    return tens(f::kMaxUserMph) <= _systemSettings.GetModelMaxMPH() &&
           tens(f::kMinUserMph) >= _systemSettings.GetModelMinMPH() &&
           tens(f::kMaxUserKph) <= _systemSettings.GetModelMaxKPH() &&
           tens(f::kMinUserKph) >= _systemSettings.GetModelMinKPH() &&
           tens(f::kMaxUserIncline) <= _systemSettings.GetModelMaxIncline() &&
           tens(f::kMinUserIncline) >= _systemSettings.GetModelMinIncline() &&
           CSystemSettings::CheckModelType((int)Get(p, f::kMachineType), (int)Get(p, f::kModel));
}

void KVTWifiInterface::SendAM() {
    RequestBuffer m;
    // Takes the message itself, not Payload(): GetMachineInfo skips the header on its own.
    GetMachineInfo(m.bytes);
    HttpReply reply;
    int status = Exchange(kAssetManagement, m, reply);
    if (status < 0) {
        // The view points into the reply's body and copies nothing, so it must not outlive reply.
        // The subtraction cannot wrap, because Exchange has already asked for a header and a full
        // payload.
        WIFIAssetManagementResponse view{ReplyPayload(reply), reply.bodyLength - kHeaderSize};
        // All the checks run before the first setting is written, so a refused reply leaves no mix
        // of old and new settings.
        status = ValidateAssetManagementResponse(&view) ? ApplyAssetReply(view.data) : kStatusInvalidAssetReply;
    }
    PostResult(WIFI_REQ_ASSET_MANAGEMENT, status);
}

int KVTWifiInterface::ApplyAssetReply(const BYTE* p) {
    namespace f = assetReply;
    // The machine type and model in the reply serve only for the check before; they are not stored
    // here.
    _systemSettings.SetCSAFEManufacture((int)Get(p, f::kCsafeManufacturer));
    _systemSettings.SetCSAFEId((int)Get(p, f::kCsafeId));
    _systemSettings.SetCSAFEModelId((int)Get(p, f::kCsafeModelId));
    _systemSettings.SetSerialNumber(Utf8ToWide(FieldText(p, f::kSerialNumber)));
    _systemSettings.SetFrameSerialNumber(Utf8ToWide(FieldText(p, f::kFrameSerialNumber)));
    // MachineIdText reads this setting, so the requests built after this one carry the id the
    // server gave.
    _systemSettings.SetMachineId(Utf8ToWide(FieldText(p, f::kMachineId)));
    _systemSettings.SetClubId((int)Get(p, f::kClubId));
    _systemSettings.SetMinUserMPH((int)Get(p, f::kMinUserMph) * 10);
    _systemSettings.SetMaxUserMPH((int)Get(p, f::kMaxUserMph) * 10);
    _systemSettings.SetMinUserKPH((int)Get(p, f::kMinUserKph) * 10);
    _systemSettings.SetMaxUserKPH((int)Get(p, f::kMaxUserKph) * 10);
    _systemSettings.SetMinUserIncline((int)Get(p, f::kMinUserIncline) * 10);
    _systemSettings.SetMaxUserIncline((int)Get(p, f::kMaxUserIncline) * 10);
    _systemSettings.SetAccumulatedDistance(Get(p, f::kAccumulatedDistance) * 0.01);
    _systemSettings.SetAccumulatedTime(Get(p, f::kAccumulatedTime));
    _systemSettings.SetTimeZone(Utf8ToWide(FieldText(p, f::kTimeZone)));
    _systemSettings.SetLubeBeltDistance(Get(p, f::kLubeBeltDistance) * 0.1);
    // The reply has no such field: each accepted reply sets this to 1.
    _systemSettings.SetAutoLogin(1);
    return kStatusSuccess;
}

bool KVTWifiInterface::ValidateUserResponse(WIFIExternalUserResponseData* payload) {
    namespace f = syncUserReply;
    if (!payload || payload->length < f::kSize) return false;
    const BYTE* p = payload->data;
    // Both texts may be empty, since ZeroOrDigits accepts zeros.
    return ZeroOrDigits(p, f::kXid) && ZeroOrDigits(p, f::kPin) && ValidPerson(p, f::kPerson);
}

bool KVTWifiInterface::ValidateLoginResponse(WIFIUserLoginResponse* payload) {
    if (!payload || payload->length < loginReply::kSize) return false;
    // Only the person is checked, as a login reply carries neither xID nor PIN.
    return ValidPerson(payload->data, loginReply::kPerson);
}

void KVTWifiInterface::SyncUserImpl(UserRequest& request) {
    namespace f = syncUserRequest;
    CUser& user = request.user;
    if (!SecretsMayBeSent()) {
        PostResult(WIFI_REQ_SYNC_USER, kStatusHttpError);
        return;
    }
    RequestBuffer m;
    BYTE* p = m.Payload();
    PutAccount(p, f::kAccount, user);
    Put(p, f::kSetup, (uint32_t)user._setup);
    PutDate(p, f::kLastModified, user._lastModified);
    PutProfile(p, f::kProfile, user);
    PutText(p, f::kFullName, FullName(user));
    // Taken from the console's settings, unlike a registration, which sends the user's own
    // _acceptedTerms.
    Put(p, f::kAcceptedTerms, (uint32_t)_systemSettings.GetAcceptedTerms());
    Put(p, f::kShareWorkoutData, (uint32_t)user._shareWorkoutData);
    HttpReply reply;
    int status = Exchange(kSyncUser, m, reply);
    if (status < 0) {
        WIFIExternalUserResponseData view{ReplyPayload(reply), reply.bodyLength - kHeaderSize};
        // The request carried one byte of the console id, so one byte is compared: an id of 300
        // would be sent, and expected back, as 44. Without this test the data of another user
        // could be saved over this one.
        if (Get(view.data, syncUserReply::kConsoleId) != (BYTE)user._consoleId || !ValidateUserResponse(&view)) {
            status = kStatusInvalidUserData;
        } else {
            ApplySyncReply(view.data, user);
            StoreProfile(request);
            status = kStatusSuccess;
        }
    }
    PostResult(WIFI_REQ_SYNC_USER, status);
}

void KVTWifiInterface::ApplySyncReply(const BYTE* r, CUser& user) {
    namespace f = syncUserReply;
    // The reply has no time of change; the moment it is taken counts as one, and the next sync
    // sends it.
    GetLocalTime(&user._lastModified);
    user._xid = Utf8ToWide(FieldText(r, f::kXid));
    user._pin = Utf8ToWide(FieldText(r, f::kPin));
    ApplyPerson(user, r, f::kPerson);
    user._displayUnits = (int)Get(r, f::kUnits);
    SplitName(FieldText(r, f::kFullName), user);
    user._acceptedTerms = (int)Get(r, f::kAcceptedTerms);
    user._shareWorkoutData = (int)Get(r, f::kShareWorkoutData);
    user._setup = (int)Get(r, f::kSetup);
    // Must follow SplitName: for a user who is not set up, the console's default names replace
    // whatever name the reply had.
    if (user._setup == 0) {
        user._name = _systemSettings.GetDefaultFirstName(user._consoleId);
        user._lastName = _systemSettings.GetDefaultLastName(user._consoleId);
    }
}

void KVTWifiInterface::Login(UserRequest& request) {
    namespace f = loginRequest;
    CUser& user = request.user;
    // Cleared in the copy and in the list before any check, so a login that is refused or fails
    // leaves no cloud id from an earlier one.
    ClearCloudUserId(user);
    ChangeListedUser(request.slot, ClearCloudUserId);
    int xidClass = ValidateAndCorrectXid(&user);
    // Stays -1 while nothing speaks against sending. An xID of 4 to 14 characters goes on; a
    // shorter or longer one ends as 13 before the endpoint is even looked at.
    int status = -1;
    if (xidClass == 1 || xidClass == 3)
        status = kStatusInvalidUserId;
    else if (!SecretsMayBeSent())
        status = kStatusHttpError;
    if (status >= 0) {
        // A login refused before sending is recorded just like one that failed at the server
        // further down.
        _systemSettings.SetLastUnLoginUser(user._consoleId);
        PostResult(WIFI_REQ_LOGIN, status);
        return;
    }
    RequestBuffer m;
    PutAccount(m.Payload(), f::kAccount, user);
    HttpReply reply;
    status = Exchange(kLogin, m, reply);
    if (status < 0) {
        WIFIUserLoginResponse view{ReplyPayload(reply), reply.bodyLength - kHeaderSize};
        if (Get(view.data, loginReply::kConsoleId) != (BYTE)user._consoleId || !ValidateLoginResponse(&view)) {
            status = kStatusInvalidLoginReply;
        } else {
            // The cloud id and the profile must be in the user before StoreProfile, which saves
            // them and copies them into the list.
            ApplyLoginReply(view.data, user);
            StoreProfile(request);
            // UnlinkUserImpl and InitOnlineState compare with this id to tell whether the user is
            // the one logged in.
            _systemSettings.SetLastLoginUser(user._consoleId);
            status = kStatusSuccess;
        }
    }
    if (status != kStatusSuccess) _systemSettings.SetLastUnLoginUser(user._consoleId);
    PostResult(WIFI_REQ_LOGIN, status);
}

void KVTWifiInterface::ApplyLoginReply(const BYTE* r, CUser& user) {
    namespace f = loginReply;
    // The reply has no xID, PIN or setup byte; for those the request's own values stay in the user
    // and go on to the list.
    SetCloudUserId(user, r, f::kCloudUserId);
    ApplyPerson(user, r, f::kPerson);
    // A language the console does not have is not taken.
    const uint32_t language = Get(r, f::kLanguage);
    if (language <= LANGUAGE_CHINESE_TRADITIONAL) {
        user._language = (int)language;
        // The parent hears only of a real change, and only after the new language is in the
        // settings.
        if ((uint32_t)_systemSettings.GetLanguage() != language) {
            _systemSettings.SetLanguage((tagLANGUAGE)language);
            PostToParent(WM_WIFI_LANGUAGE_CHANGED, 0, 0);
        }
    }
    user._displayUnits = (int)Get(r, f::kUnits);
    SplitName(FieldText(r, f::kFullName), user);
    user._acceptedTerms = (int)Get(r, f::kAcceptedTerms);
    user._shareWorkoutData = (int)Get(r, f::kShareWorkoutData);
}

void KVTWifiInterface::RegisterUserImpl(UserRequest& request) {
    namespace f = registerRequest;
    CUser& user = request.user;
    ClearCloudUserId(user);
    ChangeListedUser(request.slot, ClearCloudUserId);
    int xidClass = ValidateAndCorrectXid(&user);
    // Other classes than for a login: here 4 to 9 characters are refused, while fewer than 4 go
    // on.
    if (xidClass == 2 || xidClass == 3) {
        PostResult(WIFI_REQ_REGISTER, kStatusInvalidUserId);
        return;
    }
    if (!SecretsMayBeSent()) {
        PostResult(WIFI_REQ_REGISTER, kStatusHttpError);
        return;
    }
    RequestBuffer m;
    BYTE* p = m.Payload();
    PutAccount(p, f::kAccount, user);
    PutProfile(p, f::kProfile, user);
    // Cut to 64 bytes so that the 65-byte field keeps a terminating zero, which PutText alone
    // would not leave for a longer text. A two-byte character that starts at the 64th byte is
    // dropped whole, leaving 63.
    PutText(p, f::kFullName, CutUtf8(FullName(user), f::kFullName.width - 1));
    PutText(p, f::kEmail, CutUtf8(WideToUtf8(user._email), f::kEmail.width - 1));
    Put(p, f::kAcceptedTerms, (uint32_t)user._acceptedTerms);
    Put(p, f::kShareWorkoutData, (uint32_t)user._shareWorkoutData);
    HttpReply reply;
    int status = Exchange(kRegister, m, reply);
    if (status < 0) {
        const BYTE* r = ReplyPayload(reply);
        if (Get(r, registerReply::kConsoleId) != (BYTE)user._consoleId) {
            status = kStatusInvalidRegisterReply;
        } else {
            SetCloudUserId(user, r, registerReply::kCloudUserId);
            // The change runs before ChangeListedUser returns, so r, which points into reply, is
            // still valid in it.
            ChangeListedUser(request.slot,
                             [&](CUser& listed) { SetCloudUserId(listed, r, registerReply::kCloudUserId); });
            status = kStatusSuccess;
        }
    }
    PostResult(WIFI_REQ_REGISTER, status);
}

void KVTWifiInterface::RequestMachineIdImpl() {
    RequestBuffer m;
    PutLastMac(m.Payload(), machineIdRequest::kMac);
    HttpReply reply;
    int status = Exchange(kMachineId, m, reply);
    if (status < 0) {
        _systemSettings.SetMachineId(Utf8ToWide(FieldText(ReplyPayload(reply), machineIdReply::kMachineId)));
        status = kStatusSuccess;
    }
    PostResult(WIFI_REQ_MACHINE_ID, status);
}

// Check xID and reset passcode: the xID alone, the reply's status byte.
void KVTWifiInterface::SendXid(UserRequest& request, int refusedClass, const RequestKind& kind, int requestId) {
    // An xID over 14 characters is refused for both requests; refusedClass is the one further
    // class that the calling request does not take.
    int xidClass = ValidateAndCorrectXid(&request.user);
    if (xidClass == refusedClass || xidClass == 3) {
        PostResult(requestId, kStatusInvalidUserId);
        return;
    }
    if (!SecretsMayBeSent()) {
        PostResult(requestId, kStatusHttpError);
        return;
    }
    RequestBuffer m;
    PutWideText(m.Payload(), xidRequest::kXid, request.user._xid);
    HttpReply reply;
    int status = Exchange(kind, m, reply);
    // The reply is of the expected kind here, so its status is passed on as it stands, and 0 does
    // mean success.
    if (status < 0) status = (int)Get(ReplyPayload(reply), ackReply::kStatus);
    PostResult(requestId, status);
}

// Refuses 4 to 9 characters: an xID of seven is not sent.
void KVTWifiInterface::CheckXidImpl(UserRequest& request) { SendXid(request, 2, kCheckXid, WIFI_REQ_CHECK_XID); }

void KVTWifiInterface::ResetUserPasscodeImpl(UserRequest& request) {
    // Refuses fewer than 4 characters: an xID of seven is sent here, one of three is not.
    SendXid(request, 1, kResetPasscode, WIFI_REQ_RESET_PASSCODE);
}

void KVTWifiInterface::GetKoraLocationImpl() {
    RequestBuffer m;
    PutText(m.Payload(), locationRequest::kMachineId, MachineIdText());
    PutBytes(m.Payload(), locationRequest::kMac, GetMACAddress());
    PutFixedValues(m.Payload(), locationRequest::kFixedValues);
    HttpReply reply;
    int status = Exchange(kLocation, m, reply);
    if (status < 0) {
        UseEndpoint(ReplyPayload(reply));
        status = kStatusSuccess;
    } else {
        // Only the flags change. The server and path from an earlier reply stay in place, and
        // later requests still go there.
        _locationKnown = false;
        _locationRetry = true;
    }
    PostResult(WIFI_REQ_LOCATION, status);
}

// The location reply's endpoint: kept for GetWifiEngineeringInfo, and where
// the requests go from now on.
void KVTWifiInterface::UseEndpoint(const BYTE* r) {
    namespace f = locationReply;
    const std::string host = FieldText(r, f::kHost);
    const std::string path = FieldText(r, f::kPath);
    const WORD port = (WORD)Get(r, f::kPort);
    const bool secure = Get(r, f::kSecure) != 0;
    {
        // The lock covers just the _endpoint copies. The texts are read from the reply before it,
        // and the members used for sending are set after it.
        CriticalSectionLock lock(&_linkLock);
        _endpointSecure = secure ? 1 : 0;
        // Cleared whole so that a shorter host leaves no tail of the one before and ends with a
        // zero.
        std::memset(_endpointHost, 0, sizeof _endpointHost);
        std::memset(_endpointPath, 0, sizeof _endpointPath);
        std::memcpy(_endpointHost, host.data(), host.size());
        std::memcpy(_endpointPath, path.data(), path.size());
        // Kept as bytes with the lowest first: port 443, 0x01BB, begins BB 01.
        Put(_endpointPort, Field{0, sizeof _endpointPort}, port);
    }
    _requestPath = Utf8ToWide(path);
    _portText = std::to_string(port);
    _http.SetServer(Utf8ToWide(host), port, secure);
    _locationKnown = true;
    _locationRetry = false;
}

void KVTWifiInterface::GetUserCaloriesImpl(UserRequest& request) {
    namespace f = caloriesRequest;
    CUser& user = request.user;
    RequestBuffer m;
    BYTE* p = m.Payload();
    Put(p, f::kConsoleId, (uint32_t)user._consoleId);
    // A user without a cloud id sends this field as zeros.
    PutText(p, f::kCloudUserId, CloudUserIdText(user._cloudUserId));
    PutText(p, f::kMachineId, MachineIdText());
    // _caloriesQuery holds two dates as year, month and day: entries 0 to 2 are the first day, 3
    // to 5 the last.
    Put(p, f::kFirstYear, (uint32_t)user._caloriesQuery[0]);
    Put(p, f::kFirstMonth, (uint32_t)user._caloriesQuery[1]);
    Put(p, f::kFirstDay, (uint32_t)user._caloriesQuery[2]);
    Put(p, f::kLastYear, (uint32_t)user._caloriesQuery[3]);
    Put(p, f::kLastMonth, (uint32_t)user._caloriesQuery[4]);
    Put(p, f::kLastDay, (uint32_t)user._caloriesQuery[5]);
    HttpReply reply;
    int status = Exchange(kUserCalories, m, reply);
    if (status < 0) {
        const BYTE* r = ReplyPayload(reply);
        user._consoleId = (int)Get(r, caloriesReply::kConsoleId);
        SetCloudUserId(user, r, caloriesReply::kCloudUserId);
        // Get returns an unsigned number; the cast brings the sign back, so 0xFFFFFFFF becomes -1.
        for (int i = 0; i < 3; ++i) user._caloriesAnswer[i] = (int32_t)Get(r, caloriesReply::kAnswers[i]);
        ChangeListedUser(request.slot, [&](CUser& listed) {
            listed._consoleId = user._consoleId;
            std::memcpy(listed._cloudUserId, user._cloudUserId, sizeof listed._cloudUserId);
            std::memcpy(listed._caloriesAnswer, user._caloriesAnswer, sizeof listed._caloriesAnswer);
        });
        status = kStatusSuccess;
    }
    PostResult(WIFI_REQ_USER_CALORIES, status);
}

void KVTWifiInterface::UnlinkUserImpl(UserRequest& request) {
    RequestBuffer m;
    Put(m.Payload(), unlinkRequest::kConsoleId, (uint32_t)request.user._consoleId);
    PutText(m.Payload(), unlinkRequest::kMachineId, MachineIdText());
    HttpReply reply;
    int status = Exchange(kUnlinkUser, m, reply);
    if (status < 0) {
        status = (int)Get(ReplyPayload(reply), ackReply::kStatus);
        // Another user may have logged in since the request was posted.
        if (status == kStatusSuccess && _systemSettings.GetLastLoginUser() == request.user._consoleId)
            _systemSettings.SetLastLoginUser(0);
    }
    // Set after success and failure alike, and before the result is posted, so that whoever
    // handles the message finds the slot already there.
    _lastUnlinkSlot = request.slot;
    PostResult(WIFI_REQ_UNLINK_USER, status);
}

void KVTWifiInterface::GetConsoleSkinRequestImpl(WifiGetConsoleSkinRequestResponse* response) {
    RequestBuffer m;
    PutText(m.Payload(), skinRequest::kMachineId, MachineIdText());
    HttpReply reply;
    int status = Exchange(kConsoleSkin, m, reply);
    if (status < 0) {
        const BYTE* r = ReplyPayload(reply);
        // A null response is allowed, and then only the status is reported. Otherwise the memory
        // belongs to the caller and must last until the result message; a failed request leaves it
        // untouched.
        if (response) {
            // FieldText gives up to 511 bytes for each text, so clearing first leaves a
            // terminating zero as long as the arrays hold 512.
            std::memset(response->Text1, 0, sizeof response->Text1);
            std::memset(response->Text2, 0, sizeof response->Text2);
            std::string first = FieldText(r, skinReply::kFirstText), second = FieldText(r, skinReply::kSecondText);
            std::memcpy(response->Text1, first.data(), first.size());
            std::memcpy(response->Text2, second.data(), second.size());
        }
        status = kStatusSuccess;
    }
    PostResult(WIFI_REQ_CONSOLE_SKIN, status);
}

// ---- the first time online ----

void KVTWifiInterface::InitOnlineState() {
    const int restore = _systemSettings.GetRestoreToFactoryFlag();
    const BYTE* mac = GetMACAddress();
    // Twelve lower-case hex digits without separators; a byte of 10 is written "0a". The same
    // format every time lets the comparison below find a real change.
    std::wstring macText = plat::Format(L"%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    if (macText != _systemSettings.GetMachineMacAddress()) _systemSettings.SetMachineMacAddress(macText);
    // The order matters from here on. The machine id comes first because the requests after it
    // carry it. SendAM may set the time zone that SendNT then sends, and SendNT sets the clock
    // that ApplySyncReply reads for _lastModified.
    RequestMachineIdImpl();
    if (restore == 1) RestoreToFactoryDefaultsImpl();
    SendAM();
    SendNT();
    if (_users) {
        for (int i = 0; i < 5; ++i) {
            UserRequest request;
            request.slot = i;
            // Each sync gets a fresh copy of its list entry. The first slot that cannot be copied
            // ends the loop; an entry whose console id is 0 is passed over.
            if (!CUsers::CopyUser(_users, i, request.user)) break;
            if (request.user._consoleId != 0) SyncUserImpl(request);
        }
        const int current = _systemSettings.GetCurrentUser();
        UserRequest request;
        request.slot = current;
        // Logs in again only the user who was logged in last, and never slot 0. CopyUser must
        // stand before the xID tests, as it fills in the user they read; the copy is taken after
        // the syncs and so has their changes. The zeros of kNoXid need a test of their own: being
        // 14 characters long, they would pass ValidateAndCorrectXid.
        if (current > 0 && !_systemSettings.GetIsInClub() && current == _systemSettings.GetLastLoginUser() &&
            CUsers::CopyUser(_users, current, request.user) && !request.user._xid.empty() &&
            request.user._xid != kNoXid)
            Login(request);
    }
    // Taken only now, so the lock is not held during the requests above. A length of 0 drops
    // whatever the batch had gathered until then.
    CriticalSectionLock lock(&_batchLock);
    _batchLength = 0;
}
