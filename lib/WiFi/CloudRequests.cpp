// The cloud requests: each handler builds its message, posts it to the
// current endpoint, checks the reply and ends with one WM_WIFI_REQUEST_RESULT.
// The endpoint itself comes from the location request. Everything here runs
// on the client's thread.
//
// Replies are read only inside their body: every field a request takes lies
// within the minimum length it checked first, and texts end at their first
// zero byte or at their field's width. A reply that fails its checks changes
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

constexpr const wchar_t* kContentType = L"application/octet-stream";
constexpr const wchar_t* kNoXid = L"00000000000000";
constexpr const wchar_t* kProgramFile = L"\\nand flash\\rq773.exe";

// Message buffer: header and payload.
struct Message {
    BYTE bytes[kHeaderSize + 256] = {};
    BYTE* payload() { return bytes + kHeaderSize; }
};

std::string MachineIdText() { return WideToUtf8(_systemSettings.GetMachineId()); }

void PutDate(BYTE* p, const SYSTEMTIME& t) {
    PutU16(p, t.wYear);
    p[2] = (BYTE)t.wMonth;
    p[3] = (BYTE)t.wDay;
}

SYSTEMTIME GetDate(const BYTE* p) {
    SYSTEMTIME t{};
    t.wYear = GetU16(p);
    t.wMonth = p[2];
    t.wDay = p[3];
    return t;
}

std::string FullName(const CUser& user) { return WideToUtf8(user._name) + " " + WideToUtf8(user._lastName); }

// The first word becomes the first name, the next the last name.
void SplitName(const std::string& text, CUser& user) {
    std::wstring wide = Utf8ToWide(text);
    std::vector<std::wstring> words;
    size_t i = 0;
    while (i < wide.size() && words.size() < 2) {
        while (i < wide.size() && wide[i] == L' ') ++i;
        size_t start = i;
        while (i < wide.size() && wide[i] != L' ') ++i;
        if (i > start) words.push_back(wide.substr(start, i - start));
    }
    user._name = words.size() > 0 ? words[0] : std::wstring();
    user._lastName = words.size() > 1 ? words[1] : std::wstring();
}

void SetCloudUserId(CUser& user, const BYTE* field) {
    std::memset(user._cloudUserId, 0, sizeof user._cloudUserId);
    std::string id = FieldText(field, 36);
    std::memcpy(user._cloudUserId, id.data(), id.size());
}

// Sex, weight (tenths, 2 bytes), one byte, birth date: the person fields of
// the sync and login replies, from the sex byte on.
bool ValidPerson(const BYTE* p) {
    const BYTE sex = p[0];
    const BYTE* birthDate = p + 4;
    unsigned tenths = GetU16(p + 1);
    if ((int)tenths < _systemSettings.GetModelMinWeight(1) * 10 || (int)tenths > _systemSettings.GetModelMaxWeight(1) * 10)
        return false;
    SYSTEMTIME born = GetDate(birthDate);
    if (!ValidDate(&born) || ComputeAge(&born) < 13) return false;
    return sex == 0 || sex == 1;
}

// The fields of a user that the sync and login replies set.
void CopyProfile(const CUser& from, CUser& to) {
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

void ClearCloudUserId(CUser& user) { std::memset(user._cloudUserId, 0, sizeof user._cloudUserId); }

void ApplyPerson(CUser& user, const BYTE* p) {
    user._sex = p[0] != 0;
    user._weight = GetU16(p + 1) * 0.1;
    user._birthDate = GetDate(p + 4);
}

bool ZeroOrDigits(const BYTE* p, unsigned n) {
    for (unsigned i = 0; i < n; ++i)
        if (p[i] != 0 && (p[i] < '0' || p[i] > '9')) return false;
    return true;
}

}  // namespace

// ---- messages and replies ----

void KVTWifiInterface::InitWifiPostMessage(BYTE command, BYTE subCommand, WORD length, WIFI_COMMAND* message) {
    FillWifiHeader(message, _sequence.fetch_add(1), command, subCommand, length);
}

void KVTWifiInterface::PostCloud(HttpReply& reply, const BYTE* message, unsigned length) {
    _http.Post(reply, _requestPath, kContentType, message, length, true);
}

void KVTWifiInterface::PostResult(int request, int status) {
    NKDbgPrintfW(L"KVTWifiInterface: request %d: %d \"%s\"\r\n", request, status, StatusText(status));
    PostToParent(WM_WIFI_REQUEST_RESULT, (WPARAM)request, (LPARAM)status);
}

void KVTWifiInterface::ChangeListedUser(int slot, const std::function<void(CUser&)>& change) {
    CUsersLock lock;
    if (_users && slot >= 0 && slot < (int)_users->size()) change((*_users)[(size_t)slot]);
}

void KVTWifiInterface::LastMac(BYTE mac[6]) {
    CriticalSectionLock lock(&_linkLock);
    std::memcpy(mac, _macAddress, 6);
}

bool KVTWifiInterface::SecretsMayBeSent() {
    if (_http.Secure()) return true;
    NKDbgPrintfW(L"KVTWifiInterface: the endpoint is not HTTPS; a PIN or account number is not sent\r\n");
    return false;
}

int KVTWifiInterface::ValidateAndCorrectXid(CUser* user) {
    const size_t n = user->_xid.size();
    if (n < 4) return 1;
    if (n > 14) return 3;
    if (n <= 9) return 2;
    return 0;
}

// ---- the requests ----

void KVTWifiInterface::SendNT() {
    Message m;
    PutWideText(m.payload(), 64, _systemSettings.GetTimeZone());
    InitWifiPostMessage(kCmdTime, kSubNetworkTime, 65, m.bytes);
    HttpReply reply;
    DWORD before = GetTickCount();
    PostCloud(reply, m.bytes, kHeaderSize + 65);
    DWORD after = GetTickCount();
    int status = CheckReply(reply, kCmdTime, kSubNetworkTime, 19);
    if (status < 0) {
        const BYTE* p = reply.Data() + kHeaderSize;
        SYSTEMTIME t{};
        t.wYear = GetU16(p);
        t.wMonth = p[2];
        t.wDay = p[3];
        t.wHour = p[4];
        t.wMinute = p[5];
        t.wSecond = p[6];
        t.wMilliseconds = GetU16(p + 7);
        if (ValidTime(&t)) {
            OffsetSystemTime(&t, (int32_t)((after - before) / 2));
            SetLocalTime(&t);
            status = kStatusSuccess;
        } else {
            status = kStatusInvalidTime;
        }
    }
    PostResult(WIFI_REQ_SYNC_CLOCK, status);
}

void KVTWifiInterface::RestoreToFactoryDefaultsImpl() {
    Message m;
    LastMac(m.payload());
    PutText(m.payload() + 6, 36, MachineIdText());
    InitWifiPostMessage(kCmdUser, kSubRestoreDefaults, 42, m.bytes);
    HttpReply reply;
    PostCloud(reply, m.bytes, kHeaderSize + 42);
    int status = kStatusNoResponse;
    if (reply.HasBody()) {
        if (reply.bodyLength >= 12 && reply.body[4] == kCmdUser && reply.body[5] == kSubAcknowledge) {
            status = reply.body[11];
            if (status == kStatusSuccess) _systemSettings.SetRestoreToFactoryFlag(0);
        } else {
            status = StatusOfOtherReply(reply);
        }
    }
    PostResult(WIFI_REQ_RESTORE_DEFAULTS, status);
}

void KVTWifiInterface::GetMachineInfo(WIFI_COMMAND* message) {
    BYTE* p = message + kHeaderSize;
    std::memset(p, 0, 215);
    p[0] = (BYTE)_systemSettings.GetBrand();
    p[1] = (BYTE)_systemSettings.GetMachineType();
    p[2] = (BYTE)_systemSettings.GetModelID();
    p[3] = (BYTE)_systemSettings.GetDriveType();
    p[4] = (BYTE)_systemSettings.GetCSAFEManufacture();
    p[5] = (BYTE)_systemSettings.GetCSAFEId();
    p[6] = (BYTE)_systemSettings.GetCSAFEModelId();
    PutWideText(p + 7, 15, _systemSettings.GetSerialNumber());
    PutWideText(p + 22, 15, _systemSettings.GetFrameSerialNumber());
    PutText(p + 37, 36, MachineIdText());
    PutU16(p + 73, (unsigned)_systemSettings.GetClubId());
    PutU16(p + 75, (unsigned)(_systemSettings.GetMinUserMPH() / 10));
    PutU16(p + 77, (unsigned)(_systemSettings.GetMaxUserMPH() / 10));
    PutU16(p + 79, (unsigned)(_systemSettings.GetMinUserKPH() / 10));
    PutU16(p + 81, (unsigned)(_systemSettings.GetMaxUserKPH() / 10));
    PutU16(p + 83, (unsigned)(_systemSettings.GetMinUserIncline() / 10));
    PutU16(p + 85, (unsigned)(_systemSettings.GetMaxUserIncline() / 10));
    PutU16(p + 87, (unsigned)_systemSettings.GetModelMinResistance());
    PutU16(p + 89, (unsigned)_systemSettings.GetModelMaxResistance());
    PutU32(p + 91, Rounded(_systemSettings.GetAccumulatedDistance() * 100));
    PutU32(p + 95, (uint32_t)_systemSettings.GetAccumulatedTime());
    int major = 0, minor = 0, third = 0, fourth = 0;
    uint32_t version = 0;
    if (GetFileVersion(kProgramFile, &major, &minor, &third, &fourth))
        version = ((uint32_t)major << 16) + (uint32_t)minor;
    PutU32(p + 99, version);
    p[103] = 9;
    p[104] = 0;
    p[105] = 1;
    unsigned char mcb[2] = {}, mcbNew[2] = {}, mcbType[2] = {}, display[2] = {};
    MOTLINK_GetMCBVersion(mcb, 2);
    if (mcb[0] == 255) {
        MOTLINK_GetMCBVersionNew(mcbNew, 2);
        MOTLINK_GetMCBTypeNew(mcbType, 2);
        p[115] = mcbType[1];
        p[116] = mcbNew[0];
        p[117] = mcbNew[1];
    } else {
        p[115] = mcb[1];
        p[116] = mcb[0];
        p[117] = mcb[1];
    }
    MOTLINK_GetDBBoardVersionNew(display, 2);
    p[118] = display[0];
    p[119] = display[1];
    p[120] = (BYTE)ReadRegistryValue(L"System\\Version", L"OS", 1);
    p[121] = 0x30;
    p[122] = 4;
    std::memcpy(p + 123, GetMACAddress(), 6);
    std::string ip = WideToUtf8(GetIPAddress());
    unsigned a[4] = {};
    if (std::sscanf(ip.c_str(), "%u.%u.%u.%u", &a[0], &a[1], &a[2], &a[3]) == 4)
        for (int i = 0; i < 4; ++i) p[131 + i] = (BYTE)a[i];
    PutWideText(p + 145, 65, _systemSettings.GetTimeZone());
    PutU32(p + 210, Rounded(_systemSettings.GetLubeBeltDistance() * 10));
    p[214] = (BYTE)_systemSettings.GetAutoLogin();
}

bool KVTWifiInterface::ValidateAssetManagementResponse(WIFIAssetManagementResponse* payload) {
    if (!payload || payload->length < 163) return false;
    const BYTE* p = payload->data;
    return GetU16(p + 75) * 10 <= _systemSettings.GetModelMaxMPH() &&
           GetU16(p + 73) * 10 >= _systemSettings.GetModelMinMPH() &&
           GetU16(p + 79) * 10 <= _systemSettings.GetModelMaxKPH() &&
           GetU16(p + 77) * 10 >= _systemSettings.GetModelMinKPH() &&
           GetU16(p + 83) * 10 <= _systemSettings.GetModelMaxIncline() &&
           GetU16(p + 81) * 10 >= _systemSettings.GetModelMinIncline() &&
           CSystemSettings::CheckModelType(p[0], p[1]);
}

void KVTWifiInterface::SendAM() {
    Message m;
    GetMachineInfo(m.bytes);
    InitWifiPostMessage(kCmdMachine, kSubAssetManagement, 215, m.bytes);
    HttpReply reply;
    PostCloud(reply, m.bytes, kHeaderSize + 215);
    int status = CheckReply(reply, kCmdMachine, kSubAssetManagement, 173);
    if (status < 0) {
        WIFIAssetManagementResponse view{reply.Data() + kHeaderSize, reply.bodyLength - kHeaderSize};
        if (!ValidateAssetManagementResponse(&view)) {
            status = kStatusInvalidAssetReply;
        } else {
            const BYTE* p = view.data;
            _systemSettings.SetCSAFEManufacture(p[2]);
            _systemSettings.SetCSAFEId(p[3]);
            _systemSettings.SetCSAFEModelId(p[4]);
            _systemSettings.SetSerialNumber(Utf8ToWide(FieldText(p + 5, 15)));
            _systemSettings.SetFrameSerialNumber(Utf8ToWide(FieldText(p + 20, 15)));
            _systemSettings.SetMachineId(Utf8ToWide(FieldText(p + 35, 36)));
            _systemSettings.SetClubId(GetU16(p + 71));
            _systemSettings.SetMinUserMPH(GetU16(p + 73) * 10);
            _systemSettings.SetMaxUserMPH(GetU16(p + 75) * 10);
            _systemSettings.SetMinUserKPH(GetU16(p + 77) * 10);
            _systemSettings.SetMaxUserKPH(GetU16(p + 79) * 10);
            _systemSettings.SetMinUserIncline(GetU16(p + 81) * 10);
            _systemSettings.SetMaxUserIncline(GetU16(p + 83) * 10);
            _systemSettings.SetAccumulatedDistance(GetU32(p + 85) * 0.01);
            _systemSettings.SetAccumulatedTime(GetU32(p + 89));
            _systemSettings.SetTimeZone(Utf8ToWide(FieldText(p + 93, 65)));
            _systemSettings.SetLubeBeltDistance(GetU32(p + 158) * 0.1);
            _systemSettings.SetAutoLogin(1);
            status = kStatusSuccess;
        }
    }
    PostResult(WIFI_REQ_ASSET_MANAGEMENT, status);
}

bool KVTWifiInterface::ValidateUserResponse(WIFIExternalUserResponseData* payload) {
    if (!payload || payload->length < 97) return false;
    const BYTE* p = payload->data;
    return ZeroOrDigits(p + 2, 14) && ZeroOrDigits(p + 16, 4) && ValidPerson(p + 20);
}

bool KVTWifiInterface::ValidateLoginResponse(WIFIUserLoginResponse* payload) {
    if (!payload || payload->length < 114) return false;
    const BYTE* p = payload->data;
    return ValidPerson(p + 37);
}

void KVTWifiInterface::SyncUserImpl(UserRequest& request) {
    CUser& user = request.user;
    if (!SecretsMayBeSent()) {
        PostResult(WIFI_REQ_SYNC_USER, kStatusHttpError);
        return;
    }
    Message m;
    BYTE* p = m.payload();
    p[0] = (BYTE)user._consoleId;
    p[1] = (BYTE)user._setup;
    PutWideText(p + 2, 14, user._xid);
    PutWideText(p + 16, 4, user._pin);
    LastMac(p + 20);
    PutText(p + 26, 36, MachineIdText());
    PutU16(p + 62, user._lastModified.wYear);
    p[64] = (BYTE)user._lastModified.wMonth;
    p[65] = (BYTE)user._lastModified.wDay;
    p[66] = (BYTE)user._lastModified.wHour;
    p[67] = (BYTE)user._lastModified.wMinute;
    p[68] = (BYTE)user._lastModified.wSecond;
    p[69] = user._sex ? 1 : 0;
    PutU16(p + 70, Rounded(user._weight * 10));
    p[72] = (BYTE)user.Age();
    PutDate(p + 73, user._birthDate);
    p[77] = (BYTE)user._language;
    p[78] = (BYTE)user._displayUnits;
    PutText(p + 79, 65, FullName(user));
    p[144] = (BYTE)_systemSettings.GetAcceptedTerms();
    p[145] = (BYTE)user._shareWorkoutData;
    InitWifiPostMessage(kCmdUser, kSubSyncUser, 146, m.bytes);
    HttpReply reply;
    PostCloud(reply, m.bytes, kHeaderSize + 146);
    int status = CheckReply(reply, kCmdUser, kSubSyncUser, 107);
    if (status < 0) {
        WIFIExternalUserResponseData view{reply.Data() + kHeaderSize, reply.bodyLength - kHeaderSize};
        const BYTE* r = view.data;
        if (r[0] != (BYTE)user._consoleId || !ValidateUserResponse(&view)) {
            status = kStatusInvalidUserData;
        } else {
            GetLocalTime(&user._lastModified);
            user._xid = Utf8ToWide(FieldText(r + 2, 14));
            user._pin = Utf8ToWide(FieldText(r + 16, 4));
            ApplyPerson(user, r + 20);
            user._displayUnits = r[29];
            SplitName(FieldText(r + 30, 65), user);
            user._acceptedTerms = r[95];
            user._shareWorkoutData = r[96];
            user._setup = r[1];
            if (user._setup == 0) {
                user._name = _systemSettings.GetDefaultFirstName(user._consoleId);
                user._lastName = _systemSettings.GetDefaultLastName(user._consoleId);
            }
            user.SaveUser();
            ChangeListedUser(request.slot, [&](CUser& listed) { CopyProfile(user, listed); });
            status = kStatusSuccess;
        }
    }
    PostResult(WIFI_REQ_SYNC_USER, status);
}

void KVTWifiInterface::Login(UserRequest& request) {
    CUser& user = request.user;
    ClearCloudUserId(user);
    ChangeListedUser(request.slot, ClearCloudUserId);
    int xidClass = ValidateAndCorrectXid(&user);
    int status = -1;
    if (xidClass == 1 || xidClass == 3)
        status = kStatusInvalidUserId;
    else if (!SecretsMayBeSent())
        status = kStatusHttpError;
    if (status >= 0) {
        _systemSettings.SetLastUnLoginUser(user._consoleId);
        PostResult(WIFI_REQ_LOGIN, status);
        return;
    }
    Message m;
    BYTE* p = m.payload();
    p[0] = (BYTE)user._consoleId;
    PutWideText(p + 1, 14, user._xid);
    PutWideText(p + 15, 4, user._pin);
    LastMac(p + 19);
    PutText(p + 25, 36, MachineIdText());
    InitWifiPostMessage(kCmdUser, kSubLogin, 61, m.bytes);
    HttpReply reply;
    PostCloud(reply, m.bytes, kHeaderSize + 61);
    status = CheckReply(reply, kCmdUser, kSubLogin, 124);
    if (status < 0) {
        WIFIUserLoginResponse view{reply.Data() + kHeaderSize, reply.bodyLength - kHeaderSize};
        const BYTE* r = view.data;
        if (r[0] != (BYTE)user._consoleId || !ValidateLoginResponse(&view)) {
            status = kStatusInvalidLoginReply;
        } else {
            SetCloudUserId(user, r + 1);
            ApplyPerson(user, r + 37);
            // A language the console does not have is not taken.
            if (r[45] <= LANGUAGE_CHINESE_TRADITIONAL) {
                user._language = r[45];
                if ((int)_systemSettings.GetLanguage() != r[45]) {
                    _systemSettings.SetLanguage((tagLANGUAGE)r[45]);
                    PostToParent(WM_WIFI_LANGUAGE_CHANGED, 0, 0);
                }
            }
            user._displayUnits = r[46];
            SplitName(FieldText(r + 47, 65), user);
            user._acceptedTerms = r[112];
            user._shareWorkoutData = r[113];
            user.SaveUser();
            ChangeListedUser(request.slot, [&](CUser& listed) { CopyProfile(user, listed); });
            _systemSettings.SetLastLoginUser(user._consoleId);
            status = kStatusSuccess;
        }
    }
    if (status != kStatusSuccess) _systemSettings.SetLastUnLoginUser(user._consoleId);
    PostResult(WIFI_REQ_LOGIN, status);
}

void KVTWifiInterface::RegisterUserImpl(UserRequest& request) {
    CUser& user = request.user;
    ClearCloudUserId(user);
    ChangeListedUser(request.slot, ClearCloudUserId);
    int xidClass = ValidateAndCorrectXid(&user);
    if (xidClass == 2 || xidClass == 3) {
        PostResult(WIFI_REQ_REGISTER, kStatusInvalidUserId);
        return;
    }
    if (!SecretsMayBeSent()) {
        PostResult(WIFI_REQ_REGISTER, kStatusHttpError);
        return;
    }
    Message m;
    BYTE* p = m.payload();
    p[0] = (BYTE)user._consoleId;
    LastMac(p + 1);
    PutText(p + 7, 36, MachineIdText());
    p[43] = user._sex ? 1 : 0;
    PutU16(p + 44, Rounded(user._weight * 10));
    p[46] = (BYTE)user.Age();
    PutDate(p + 47, user._birthDate);
    p[51] = (BYTE)user._language;
    p[52] = (BYTE)user._displayUnits;
    PutText(p + 53, 65, FullName(user).substr(0, 64));  // with its terminating zero
    PutText(p + 118, 65, WideToUtf8(user._email).substr(0, 64));
    PutWideText(p + 183, 14, user._xid);
    PutWideText(p + 197, 4, user._pin);
    p[201] = (BYTE)user._acceptedTerms;
    p[202] = (BYTE)user._shareWorkoutData;
    InitWifiPostMessage(kCmdUser, kSubRegister, 203, m.bytes);
    HttpReply reply;
    PostCloud(reply, m.bytes, kHeaderSize + 203);
    int status = CheckReply(reply, kCmdUser, kSubRegister, 47);
    if (status < 0) {
        const BYTE* r = reply.Data() + kHeaderSize;
        if (r[0] != (BYTE)user._consoleId) {
            status = kStatusInvalidRegisterReply;
        } else {
            SetCloudUserId(user, r + 1);
            ChangeListedUser(request.slot, [&](CUser& listed) { SetCloudUserId(listed, r + 1); });
            status = kStatusSuccess;
        }
    }
    PostResult(WIFI_REQ_REGISTER, status);
}

void KVTWifiInterface::RequestMachineIdImpl() {
    Message m;
    LastMac(m.payload());
    InitWifiPostMessage(kCmdMachine, kSubMachineId, 6, m.bytes);
    HttpReply reply;
    PostCloud(reply, m.bytes, kHeaderSize + 6);
    int status = CheckReply(reply, kCmdMachine, kSubMachineId, 46);
    if (status < 0) {
        _systemSettings.SetMachineId(Utf8ToWide(FieldText(reply.Data() + kHeaderSize, 36)));
        status = kStatusSuccess;
    }
    PostResult(WIFI_REQ_MACHINE_ID, status);
}

// Check xID and reset passcode: the xID alone, the reply's status byte.
void KVTWifiInterface::SendXid(UserRequest& request, int refusedClass, BYTE subCommand, int requestId) {
    int xidClass = ValidateAndCorrectXid(&request.user);
    if (xidClass == refusedClass || xidClass == 3) {
        PostResult(requestId, kStatusInvalidUserId);
        return;
    }
    if (!SecretsMayBeSent()) {
        PostResult(requestId, kStatusHttpError);
        return;
    }
    Message m;
    PutWideText(m.payload(), 14, request.user._xid);
    InitWifiPostMessage(kCmdUser, subCommand, 14, m.bytes);
    HttpReply reply;
    PostCloud(reply, m.bytes, kHeaderSize + 14);
    int status = CheckReply(reply, kCmdUser, kSubAcknowledge, 12);
    if (status < 0) status = reply.body[11];
    PostResult(requestId, status);
}

void KVTWifiInterface::CheckXidImpl(UserRequest& request) {
    SendXid(request, 2, kSubCheckXid, WIFI_REQ_CHECK_XID);
}

void KVTWifiInterface::ResetUserPasscodeImpl(UserRequest& request) {
    SendXid(request, 1, kSubResetPasscode, WIFI_REQ_RESET_PASSCODE);
}

void KVTWifiInterface::GetKoraLocationImpl() {
    Message m;
    PutText(m.payload(), 36, MachineIdText());
    std::memcpy(m.payload() + 36, GetMACAddress(), 6);
    PutU16(m.payload() + 42, 9);
    InitWifiPostMessage(kCmdMachine, kSubLocation, 44, m.bytes);
    HttpReply reply;
    PostCloud(reply, m.bytes, kHeaderSize + 44);
    int status = CheckReply(reply, kCmdMachine, kSubLocation, 525);
    if (status < 0) {
        const BYTE* r = reply.Data() + kHeaderSize;
        const std::string host = FieldText(r + 1, 255);
        const std::string path = FieldText(r + 257, 255);
        const WORD port = GetU16(r + 513);
        {
            CriticalSectionLock lock(&_linkLock);
            _endpointSecure = r[0] != 0 ? 1 : 0;
            std::memset(_endpointHost, 0, sizeof _endpointHost);
            std::memset(_endpointPath, 0, sizeof _endpointPath);
            std::memcpy(_endpointHost, host.data(), host.size());
            std::memcpy(_endpointPath, path.data(), path.size());
            PutU16(_endpointPort, port);
        }
        _requestPath = Utf8ToWide(path);
        _portText = std::to_string(port);
        _http.SetServer(Utf8ToWide(host), port, r[0] != 0);
        _locationKnown = true;
        _locationRetry = false;
        status = kStatusSuccess;
    } else {
        _locationKnown = false;
        _locationRetry = true;
    }
    PostResult(WIFI_REQ_LOCATION, status);
}

void KVTWifiInterface::GetUserCaloriesImpl(UserRequest& request) {
    CUser& user = request.user;
    Message m;
    BYTE* p = m.payload();
    p[0] = (BYTE)user._consoleId;
    PutText(p + 1, 36, FieldText(reinterpret_cast<const BYTE*>(user._cloudUserId), 36));
    PutText(p + 37, 36, MachineIdText());
    PutU16(p + 73, (unsigned)user._caloriesQuery[0]);
    p[75] = (BYTE)user._caloriesQuery[1];
    p[76] = (BYTE)user._caloriesQuery[2];
    PutU16(p + 77, (unsigned)user._caloriesQuery[3]);
    p[79] = (BYTE)user._caloriesQuery[4];
    p[80] = (BYTE)user._caloriesQuery[5];
    InitWifiPostMessage(kCmdUser, kSubUserCalories, 81, m.bytes);
    HttpReply reply;
    PostCloud(reply, m.bytes, kHeaderSize + 81);
    int status = CheckReply(reply, kCmdUser, kSubUserCalories, 59);
    if (status < 0) {
        const BYTE* r = reply.Data() + kHeaderSize;
        user._consoleId = r[0];
        SetCloudUserId(user, r + 1);
        for (int i = 0; i < 3; ++i) user._caloriesAnswer[i] = (int32_t)GetU32(r + 37 + 4 * i);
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
    Message m;
    m.payload()[0] = (BYTE)request.user._consoleId;
    PutText(m.payload() + 1, 36, MachineIdText());
    InitWifiPostMessage(kCmdUser, kSubUnlinkUser, 37, m.bytes);
    HttpReply reply;
    PostCloud(reply, m.bytes, kHeaderSize + 37);
    int status = CheckReply(reply, kCmdUser, kSubUnlinkUser, 12);
    if (status < 0) {
        status = reply.body[11];
        if (status == kStatusSuccess) _systemSettings.SetLastLoginUser(0);
    }
    PostResult(WIFI_REQ_UNLINK_USER, status);
}

void KVTWifiInterface::GetConsoleSkinRequestImpl(WifiGetConsoleSkinRequestResponse* response) {
    Message m;
    PutText(m.payload(), 36, MachineIdText());
    InitWifiPostMessage(kCmdMachine, kSubConsoleSkin, 36, m.bytes);
    HttpReply reply;
    PostCloud(reply, m.bytes, kHeaderSize + 36);
    int status = CheckReply(reply, kCmdMachine, kSubConsoleSkin, 1034);
    if (status < 0) {
        const BYTE* r = reply.Data() + kHeaderSize;
        if (response) {
            std::memset(response->Text1, 0, sizeof response->Text1);
            std::memset(response->Text2, 0, sizeof response->Text2);
            std::string first = FieldText(r, 511), second = FieldText(r + 512, 511);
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
    std::wstring macText = plat::Format(L"%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    if (macText != _systemSettings.GetMachineMacAddress()) _systemSettings.SetMachineMacAddress(macText);
    RequestMachineIdImpl();
    if (restore == 1) RestoreToFactoryDefaultsImpl();
    SendAM();
    SendNT();
    if (_users) {
        for (int i = 0; i < 5; ++i) {
            UserRequest request;
            request.slot = i;
            if (!CUsers::CopyUser(_users, i, request.user)) break;
            if (request.user._consoleId != 0) SyncUserImpl(request);
        }
        const int current = _systemSettings.GetCurrentUser();
        UserRequest request;
        request.slot = current;
        if (current > 0 && !_systemSettings.GetIsInClub() && current == _systemSettings.GetLastLoginUser() &&
            CUsers::CopyUser(_users, current, request.user) && !request.user._xid.empty() &&
            request.user._xid != kNoXid)
            Login(request);
    }
    CriticalSectionLock lock(&_batchLock);
    _batchLength = 0;
}
