// The cloud requests' public operations: the posting rules, and the copies
// of the records a request carries to the client's thread.
#include "KVTWifiInterface.h"

#include <memory>

bool KVTWifiInterface::MayPostRequest(bool needLocation) {
    return _adapterPresent && (!needLocation || _locationKnown) && GetWifiState() == WIFI_ONLINE;
}

void KVTWifiInterface::SyncClock() {
    if (MayPostRequest(true)) PostMessage(WM_WIFI_CMD_SYNC_CLOCK, 0, 0);
}

// The flag is stored whatever the link: the restore is then sent by the next
// first-online set-up.
void KVTWifiInterface::RestoreToFactoryDefaults() {
    _systemSettings.SetRestoreToFactoryFlag(1);
    if (MayPostRequest(true)) PostMessage(WM_WIFI_CMD_RESTORE_DEFAULTS, 0, 0);
}

void KVTWifiInterface::RequestMachineId() {
    if (MayPostRequest(true)) PostMessage(WM_WIFI_CMD_MACHINE_ID, 0, 0);
}

void KVTWifiInterface::GetKoraLocation() {
    if (MayPostRequest(false)) PostMessage(WM_WIFI_CMD_LOCATION, 0, 0);
}

// The record is the caller's and must live until the request has run.
void KVTWifiInterface::GetConsoleSkinRequest(WifiGetConsoleSkinRequestResponse* response) {
    if (MayPostRequest(false)) PostMessage(WM_WIFI_CMD_CONSOLE_SKIN, reinterpret_cast<WPARAM>(response), 0);
}

// ---- requests about a user ----

int KVTWifiInterface::CopyOfUser(CUser* user, CUser& copy) {
    CUsersLock lock;
    int slot = -1;
    if (_users && !_users->empty() && user >= _users->data() && user < _users->data() + _users->size())
        slot = (int)(user - _users->data());
    if (slot < 0 || !CUsers::CopyUser(_users, slot, copy)) copy = *user;
    return slot;
}

bool KVTWifiInterface::UserIsCloudLinked(CUser* user) {
    CUsersLock lock;
    return user->_cloudLinked;
}

void KVTWifiInterface::PostUserRequest(UINT message, CUser* user) {
    if (!user || !MayPostRequest(true)) return;
    auto* request = new UserRequest;
    request->slot = CopyOfUser(user, request->user);
    PostOwned(message, request);
}

void KVTWifiInterface::SyncUser(CUser* user) { PostUserRequest(WM_WIFI_CMD_SYNC_USER, user); }
void KVTWifiInterface::LoginUser(CUser* user) { PostUserRequest(WM_WIFI_CMD_LOGIN, user); }
void KVTWifiInterface::RegisterUser(CUser* user) { PostUserRequest(WM_WIFI_CMD_REGISTER, user); }
void KVTWifiInterface::CheckXid(CUser* user) { PostUserRequest(WM_WIFI_CMD_CHECK_XID, user); }
void KVTWifiInterface::ResetUserPasscode(CUser* user) { PostUserRequest(WM_WIFI_CMD_RESET_PASSCODE, user); }
void KVTWifiInterface::GetUserCalories(CUser* user) { PostUserRequest(WM_WIFI_CMD_USER_CALORIES, user); }
void KVTWifiInterface::UnlinkUser(CUser* user) { PostUserRequest(WM_WIFI_CMD_UNLINK_USER, user); }

// The user only gates the report: it must be logged in to the cloud.
void KVTWifiInterface::SendAssetManagement(CUser* user) {
    if (user && MayPostRequest(true) && UserIsCloudLinked(user)) PostMessage(WM_WIFI_CMD_ASSET_MANAGEMENT, 0, 0);
}

void KVTWifiInterface::SendWorkout(CUser* user, CWorkout* workout) {
    if (!user || !workout || !MayPostRequest(true) || !UserIsCloudLinked(user)) return;
    auto* request = new WorkoutRequest;
    request->slot = CopyOfUser(user, request->user);
    {
        CWorkoutLock lock;  // the program thread writes the record under it
        request->workout = *workout;
    }
    PostOwned(WM_WIFI_CMD_WORKOUT_COMPLETE, request);
}

// The requests' handlers build, send and check the cloud messages on this
// thread; the copies a request carries are freed when it has run.
void KVTWifiInterface::HandleCloudMessage(MSG* msg) {
    switch (msg->message) {
    case WM_WIFI_CMD_SYNC_CLOCK:
        SendNT();
        return;
    case WM_WIFI_CMD_RESTORE_DEFAULTS:
        RestoreToFactoryDefaultsImpl();
        return;
    case WM_WIFI_CMD_ASSET_MANAGEMENT:
        SendAM();
        return;
    case WM_WIFI_CMD_MACHINE_ID:
        RequestMachineIdImpl();
        return;
    case WM_WIFI_CMD_LOCATION:
        GetKoraLocationImpl();
        return;
    case WM_WIFI_CMD_CONSOLE_SKIN:
        GetConsoleSkinRequestImpl(reinterpret_cast<WifiGetConsoleSkinRequestResponse*>(msg->wParam));
        return;
    case WM_WIFI_CMD_SEND_DATA:
        SendWorkoutData();
        return;
    case WM_WIFI_CMD_WORKOUT_COMPLETE: {
        std::unique_ptr<WorkoutRequest> request(reinterpret_cast<WorkoutRequest*>(msg->wParam));
        if (!request) return;
        SendWorkoutCompleteToKVT(&request->user, &request->workout);
        return;
    }
    default:
        break;
    }
    std::unique_ptr<UserRequest> request;
    switch (msg->message) {
    case WM_WIFI_CMD_CHECK_XID:
    case WM_WIFI_CMD_LOGIN:
    case WM_WIFI_CMD_REGISTER:
    case WM_WIFI_CMD_SYNC_USER:
    case WM_WIFI_CMD_RESET_PASSCODE:
    case WM_WIFI_CMD_USER_CALORIES:
    case WM_WIFI_CMD_UNLINK_USER:
        request.reset(reinterpret_cast<UserRequest*>(msg->wParam));
        break;
    default:
        return;
    }
    if (!request) return;
    switch (msg->message) {
    case WM_WIFI_CMD_CHECK_XID:
        CheckXidImpl(*request);
        break;
    case WM_WIFI_CMD_LOGIN:
        Login(*request);
        break;
    case WM_WIFI_CMD_REGISTER:
        RegisterUserImpl(*request);
        break;
    case WM_WIFI_CMD_SYNC_USER:
        SyncUserImpl(*request);
        break;
    case WM_WIFI_CMD_RESET_PASSCODE:
        ResetUserPasscodeImpl(*request);
        break;
    case WM_WIFI_CMD_USER_CALORIES:
        GetUserCaloriesImpl(*request);
        break;
    case WM_WIFI_CMD_UNLINK_USER:
        UnlinkUserImpl(*request);
        break;
    default:
        break;
    }
}
