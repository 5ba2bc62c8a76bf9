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

// Packs workout values into fixed-layout payloads, frames them in _batch and sends the batch to
// the cloud service. UpdateData copies the user, fills the payload under the workout lock and
// appends it under the batch lock, one step after the other, then asks for sending by thread
// message. SendWorkoutData moves the batch to _sendBuffer, posts it and turns the replies into
// results for the parent. SendWorkoutCompleteToKVT uses both to flush the live data before it
// sends the closing message the same way.
constexpr unsigned kLiveDataMessage = kHeaderSize + liveData::kSize;         // 143
constexpr unsigned kCompleteMessage = kHeaderSize + workoutComplete::kSize;  // 109
// 4096 - 143, so an added message always fits the batch.
constexpr unsigned kAppendBelow = 3953;  // a message is added only below this
// One message less than the limit above. From an empty batch, 27 live messages make 3861 bytes and
// ask for sending; a 28th still fits and makes 4004, and later ones are left out until the batch
// is sent.
constexpr unsigned kSendFrom = 3810;     // sending is asked for from this on
constexpr const wchar_t* kContentType = L"application/octet-stream";

// The first 78 bytes of both payloads: MAC, machine id, cloud user id.
void PutIdentity(BYTE* p, const BYTE mac[6], const CUser& user) {
    PutBytes(p, workoutIdentity::kMac, mac);
    PutText(p, workoutIdentity::kMachineId, WideToUtf8(_systemSettings.GetMachineId()));
    PutText(p, workoutIdentity::kCloudUserId, CloudUserIdText(user._cloudUserId));
}

}  // namespace

// Both fill functions read the live workout record, so the caller holds the workout lock; p must
// have room for the whole payload.
void KVTWifiInterface::FillLiveData(BYTE* p, const CUser& user, const CWorkout& w) {
    namespace f = liveData;
    BYTE mac[6];
    LastMac(mac);
    PutIdentity(p, mac, user);
    const CWorkoutInterval& t = w._totals;
    Put(p, f::kProgramType, (unsigned)(int)w._programType);
    Put(p, f::kState, (unsigned)(int)w._state);
    Put(p, f::kSegment, (unsigned)(int)w._segment);
    Put(p, f::kRunTarget, (unsigned)(int)w._runTarget);
    Put(p, f::kWorkoutTime, (unsigned)(int)w._workoutTime);
    Put(p, f::kWarmupTime, (unsigned)(int)w._warmupTime);
    Put(p, f::kCooldownTime, (unsigned)(int)w._cooldownTime);
    Put(p, f::kPhaseTime, (unsigned)(int)w._phaseTime);
    Put(p, f::kRunTime, (unsigned)(int)w._runTime);
    // Fractions travel as scaled whole numbers: 6.5 mph becomes 65, and 1.25 miles below becomes
    // 125.
    Put(p, f::kSpeed, Rounded(t._mph * 10));
    Put(p, f::kIncline, Rounded(t._incline * 10));
    Put(p, f::kPacePerMile, (unsigned)t._pacePerMile);
    Put(p, f::kCalories, Rounded(t._calories));
    Put(p, f::kCaloriesPerHour, Rounded(t._caloriesPerHour));
    Put(p, f::kMets, Rounded(t._mets * 10));
    Put(p, f::kWatts, Rounded(t._watts));
    Put(p, f::kMiles, Rounded(t._miles * 100));
    Put(p, f::kHeartRate, (unsigned)t._heartRate);
    Put(p, f::kAverageHeartRate, Rounded(t._averageHeartRate.Average()));
    Put(p, f::kRpm, Rounded(t._rpm) & 0xFF);
    Put(p, f::kProgramLevel, (unsigned)(int)w._programLevel);
    Put(p, f::kCurrentLevel, (unsigned)(int)w._currentLevel);
    Put(p, f::kTargetHeartRate, (unsigned)(int)w._targetHeartRate);
    // Target watts are sent in tenths, measured watts in whole units: 150 goes out as 1500 here
    // but as 150 in kWatts.
    Put(p, f::kTargetWatts, (unsigned)((int)w._targetWatts * 10));
    Put(p, f::kGoal, (unsigned)(int)w._goal);
    PutDate(p, f::kStart, t._start);
}

// Uses the same scales as FillLiveData for the fields both payloads share, such as miles times
// 100.
void KVTWifiInterface::FillWorkoutComplete(BYTE* p, const CUser& user, const CWorkout& w) {
    namespace f = workoutComplete;
    BYTE mac[6];
    LastMac(mac);
    PutIdentity(p, mac, user);
    const CWorkoutInterval& t = w._totals;
    Put(p, f::kProgramType, (unsigned)(int)w._programType);
    Put(p, f::kWorkoutTime, (unsigned)(int)w._workoutTime);
    Put(p, f::kWarmupTime, (unsigned)(int)w._warmupTime);
    Put(p, f::kCooldownTime, (unsigned)(int)w._cooldownTime);
    Put(p, f::kCalories, Rounded(t._calories));
    Put(p, f::kMiles, Rounded(t._miles * 100));
    Put(p, f::kAverageHeartRate, Rounded(t._averageHeartRate.Average()));
    PutDate(p, f::kStart, t._start);
}

void KVTWifiInterface::UpdateData(CUser* user, CWorkout* workout) {
    if (!user || !workout || !_adapterPresent || !_locationKnown || GetWifiState() != WIFI_ONLINE ||
        !UserIsCloudLinked(user))
        return;
    // Copied before the workout lock is taken, so the users' lock and the workout lock are not
    // held together here.
    CUser copy;
    CopyOfUser(user, copy);
    BYTE payload[liveData::kSize];
    bool add = false;
    {
        CWorkoutLock lock;
        const int state = workout->_state;
        // When this fails the payload stays unfilled, and add keeps it out of the batch.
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
            std::memcpy(message + kHeaderSize, payload, liveData::kSize);
            // The payload must already be in place when the header is made. The sequence number is
            // taken here, under the batch lock, so a message left out uses none and batch order
            // follows number order.
            InitWifiPostMessage(kCmdWorkout, kSubLiveData, liveData::kSize, message);
            _batchLength = (WORD)(_batchLength + kLiveDataMessage);
        }
        // Tested even when nothing was added, so a batch still waiting is asked for again on the
        // next call.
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
        // Emptied before the POST, so the GUI thread can go on adding meanwhile. Messages whose
        // POST fails are not put back.
        _batchLength = 0;
    }
    // Nothing to send counts as success, which makes a surplus send request harmless.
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
    // Success after a failure returns true, with the failure still reported; the reverse order
    // returns false. No statuses at all return false without a report.
    for (int status : statuses) {
        result = status == kStatusSuccess;
        if (!result) PostResult(WIFI_REQ_WORKOUT_DATA, status);
    }
    return result;
}

void KVTWifiInterface::SendWorkoutCompleteToKVT(CUser* user, CWorkout* workout) {
    // Adds a last live message if the link and workout allow it, then flushes. The flush result is
    // ignored, so failed live data does not hold back the completion.
    UpdateData(user, workout);
    SendWorkoutData();
    BYTE payload[workoutComplete::kSize];
    {
        CWorkoutLock lock;
        FillWorkoutComplete(payload, *user, *workout);
    }
    {
        CriticalSectionLock lock(&_batchLock);
        // The GUI thread may have added messages since the flush, so room is checked: up to 3987
        // bytes in use, the 109 still fit.
        if (_batchLength + kCompleteMessage <= sizeof _batch) {
            BYTE* message = _batch + _batchLength;
            std::memcpy(message + kHeaderSize, payload, workoutComplete::kSize);
            InitWifiPostMessage(kCmdWorkout, kSubWorkoutComplete, workoutComplete::kSize, message);
            _batchLength = (WORD)(_batchLength + kCompleteMessage);
        }
    }
    // A failure has been reported by SendWorkoutData under WIFI_REQ_WORKOUT_DATA where it had a
    // status. The user is saved either way.
    if (SendWorkoutData()) PostResult(WIFI_REQ_WORKOUT_COMPLETE, kStatusSuccess);
    user->SaveUser();
}
