// Live data and workout upload: one live-data message per workout second
// into the batch, the batch sent in one POST when nearly full, and the
// finished workout sent with what is left.
//
// The batch and the send buffer are touched only under the batch lock; the
// POST runs outside it, on the send buffer, on the client's thread.
#include "KVTWifiInterface.h"

#include "TextBuffers.h"

#include <cstring>

using namespace cloud;

namespace {

constexpr unsigned kLiveDataPayload = 133;
constexpr unsigned kCompletePayload = 99;
constexpr unsigned kLiveDataMessage = kHeaderSize + kLiveDataPayload;  // 143
constexpr unsigned kCompleteMessage = kHeaderSize + kCompletePayload;  // 109
constexpr unsigned kAppendBelow = 3953;  // a message is added only below this
constexpr unsigned kSendFrom = 3810;     // sending is asked for from this on
constexpr const wchar_t* kContentType = L"application/octet-stream";

void PutStart(BYTE* p, const SYSTEMTIME& t) {
    PutU16(p, t.wYear);
    p[2] = (BYTE)t.wMonth;
    p[3] = (BYTE)t.wDay;
    p[4] = (BYTE)t.wHour;
    p[5] = (BYTE)t.wMinute;
    p[6] = (BYTE)t.wSecond;
}

// The first 78 bytes of both payloads: MAC, machine id, cloud user id.
void PutIdentity(BYTE* p, const BYTE mac[6], const CUser& user) {
    std::memcpy(p, mac, 6);
    PutText(p + 6, 36, WideToUtf8(_systemSettings.GetMachineId()));
    PutText(p + 42, 36, FieldText(reinterpret_cast<const BYTE*>(user._cloudUserId), 36));
}

}  // namespace

void KVTWifiInterface::FillLiveData(BYTE* p, const CUser& user, const CWorkout& w) {
    BYTE mac[6];
    LastMac(mac);
    PutIdentity(p, mac, user);
    const CWorkoutInterval& t = w._totals;
    PutU16(p + 78, (unsigned)(int)w._programType);
    p[80] = (BYTE)(int)w._state;
    p[81] = (BYTE)(int)w._segment;
    PutU16(p + 82, (unsigned)(int)w._runTarget);
    PutU16(p + 84, (unsigned)(int)w._workoutTime);
    PutU16(p + 86, (unsigned)(int)w._warmupTime);
    PutU16(p + 88, (unsigned)(int)w._cooldownTime);
    PutU16(p + 90, (unsigned)(int)w._phaseTime);
    PutU16(p + 92, (unsigned)(int)w._runTime);
    PutU16(p + 94, Rounded(t._mph * 10));
    PutU16(p + 96, Rounded(t._incline * 10));
    PutU16(p + 98, (unsigned)t._pacePerMile);
    PutU16(p + 100, Rounded(t._calories));
    PutU16(p + 102, Rounded(t._caloriesPerHour));
    PutU16(p + 104, Rounded(t._mets * 10));
    PutU16(p + 106, Rounded(t._watts));
    PutU16(p + 108, Rounded(t._miles * 100));
    PutU16(p + 110, (unsigned)t._heartRate);
    PutU16(p + 112, Rounded(t._averageHeartRate.Average()));
    PutU16(p + 114, Rounded(t._rpm) & 0xFF);
    PutU16(p + 116, (unsigned)(int)w._programLevel);
    PutU16(p + 118, (unsigned)(int)w._currentLevel);
    PutU16(p + 120, (unsigned)(int)w._targetHeartRate);
    PutU16(p + 122, (unsigned)((int)w._targetWatts * 10));
    PutU16(p + 124, (unsigned)(int)w._goal);
    PutStart(p + 126, t._start);
}

void KVTWifiInterface::FillWorkoutComplete(BYTE* p, const CUser& user, const CWorkout& w) {
    BYTE mac[6];
    LastMac(mac);
    PutIdentity(p, mac, user);
    const CWorkoutInterval& t = w._totals;
    PutU16(p + 78, (unsigned)(int)w._programType);
    PutU16(p + 80, (unsigned)(int)w._workoutTime);
    PutU16(p + 82, (unsigned)(int)w._warmupTime);
    PutU16(p + 84, (unsigned)(int)w._cooldownTime);
    PutU16(p + 86, Rounded(t._calories));
    PutU16(p + 88, Rounded(t._miles * 100));
    PutU16(p + 90, Rounded(t._averageHeartRate.Average()));
    PutStart(p + 92, t._start);
}

void KVTWifiInterface::UpdateData(CUser* user, CWorkout* workout) {
    if (!user || !workout || !_adapterPresent || !_locationKnown || GetWifiState() != WIFI_ONLINE ||
        !UserIsCloudLinked(user))
        return;
    CUser copy;
    CopyOfUser(user, copy);
    BYTE payload[kLiveDataPayload];
    bool add = false;
    {
        CWorkoutLock lock;
        const int state = workout->_state;
        if (workout->_phaseTime != 0 && state >= 0 && state <= 2) {
            FillLiveData(payload, copy, *workout);
            add = true;
        }
    }
    bool send;
    {
        CriticalSectionLock lock(&_batchLock);
        if (add && _batchLength < kAppendBelow) {
            BYTE* message = _batch + _batchLength;
            std::memcpy(message + kHeaderSize, payload, kLiveDataPayload);
            InitWifiPostMessage(kCmdWorkout, kSubLiveData, kLiveDataPayload, message);
            _batchLength = (WORD)(_batchLength + kLiveDataMessage);
        }
        send = _batchLength >= kSendFrom;
    }
    if (send) PostMessage(WM_WIFI_CMD_SEND_DATA, 0, 0);
}

bool KVTWifiInterface::SendWorkoutData() {
    WORD length;
    {
        CriticalSectionLock lock(&_batchLock);
        std::memcpy(_sendBuffer, _batch, _batchLength);
        length = _batchLength;
        _batchLength = 0;
    }
    if (length == 0) return true;
    HttpReply reply;
    _http.Post(reply, _requestPath, kContentType, _sendBuffer, length, true);
    if (!reply.HasBody()) {
        PostResult(WIFI_REQ_WORKOUT_DATA, kStatusNoResponse);
        return false;
    }
    if (reply.statusCode != 200 || reply.contentType != kContentType || reply.bodyLength < kHeaderSize) {
        PostResult(WIFI_REQ_WORKOUT_DATA, kStatusHttpError);
        return false;
    }
    // One reply message per message sent; the last acknowledgement decides.
    std::vector<int> statuses;
    BatchStatuses(reply.Data(), reply.bodyLength, statuses);
    bool result = false;
    for (int status : statuses) {
        result = status == kStatusSuccess;
        if (!result) PostResult(WIFI_REQ_WORKOUT_DATA, status);
    }
    return result;
}

void KVTWifiInterface::SendWorkoutCompleteToKVT(CUser* user, CWorkout* workout) {
    UpdateData(user, workout);
    SendWorkoutData();
    BYTE payload[kCompletePayload];
    {
        CWorkoutLock lock;
        FillWorkoutComplete(payload, *user, *workout);
    }
    {
        CriticalSectionLock lock(&_batchLock);
        if (_batchLength + kCompleteMessage <= sizeof _batch) {
            BYTE* message = _batch + _batchLength;
            std::memcpy(message + kHeaderSize, payload, kCompletePayload);
            InitWifiPostMessage(kCmdWorkout, kSubWorkoutComplete, kCompletePayload, message);
            _batchLength = (WORD)(_batchLength + kCompleteMessage);
        }
    }
    if (SendWorkoutData()) PostResult(WIFI_REQ_WORKOUT_COMPLETE, kStatusSuccess);
    user->SaveUser();
}
