// KVTWifiInterface: the console's wireless link and its client of the cloud
// service Kora; the one class of the WiFi library.
//
// One object, owned by the console program's main window. It is a message
// thread (CMessageThread): the link state machine (one step per 10-second
// thread timer tick), every wireless configuration call of the link, the
// online test and the cloud requests run on its own thread. The owner's GUI
// thread calls the public operations: most of them check the link and post a
// thread message (WifiMessages.h); the link queries (network list, signal,
// IP and MAC address, engineering texts, auto-connect, standby) run on the
// calling thread. Results go to the parent window as window messages:
// WM_WIFI_LIST_UPDATED after every tick and list update, WM_WIFI_ONLINE when
// the link comes online, WM_WIFI_REQUEST_RESULT when a cloud request ends.
//
// Start-up: construct, SetParent, SetUserList, AddCertificateFile, Start.
// The owner stops the thread before the object goes (the destructor stops
// and waits itself, as a last resort).
//
// Locks: the published link state under the state lock; the scan list,
// network list, IP text, MAC address, adapter name, current SSID, pending
// network, auto-connect status and certificate list under the link lock,
// which no one holds across a wait or a network call; the machine state
// under its lock; the live-data batch under the batch lock. The working link
// state, the counters and the endpoint belong to the client's thread:
// UpdateZentaBox and LeaveEup called from another thread while the client's
// thread runs have their reset done on that thread (WM_WIFI_CMD_RESET_ENDPOINT).
//
// Keys: a network key is written to the adapter only as masked key material
// (net/Wzc.h), stored in the settings only in protected form, and never
// printed.
//
// The wireless configuration library "wzcsapi.dll" is bound at run time;
// without it no adapter is ever found and every cloud request is refused.
// The location service the online test reaches is a setting
// (CSystemSettings::GetLocationHost by ZentaBox, GetLocationPort).
#pragma once

#include "CMessageThread.h"
#include "CloudMessage.h"
#include "CriticalSection.h"
#include "HttpSession.h"
#include "WifiMessages.h"
#include "net/Wzc.h"
#include "records/User.h"
#include "records/Workout.h"
#include "settings/SystemSettings.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// The caller's record for the console-skin reply: two zero-terminated texts.
struct WifiGetConsoleSkinRequestResponse {
    char Text1[512];
    char Text2[512];
};

// Views of reply payloads (the bytes from message offset 10 on) for the
// checks; `length` is the payload's length in the body.
struct WIFIExternalUserResponseData {
    const BYTE* data;
    unsigned length;
};
struct WIFIUserLoginResponse {
    const BYTE* data;
    unsigned length;
};
struct WIFIAssetManagementResponse {
    const BYTE* data;
    unsigned length;
};

class KVTWifiInterface : public CMessageThread {
public:
    enum WIFI_STATE : int {
        WIFI_NO_ADAPTER = 0,     // no wireless adapter known
        WIFI_ADAPTER_FOUND = 1,  // adapter named; waiting for a non-empty scan list
        WIFI_AUTO_CONNECT = 2,   // connecting to the stored network with Order 0
        WIFI_RECONNECT = 3,      // a network was written to the preferred list
        WIFI_WAIT_FOR_IP = 4,    // waiting for an IP address other than 0.0.0.0
        WIFI_CONNECTED = 5,      // associated; waiting until the cloud host answers
        WIFI_ONLINE = 6,         // the only state in which cloud requests are sent
        WIFI_TRY_PREFERRED = 7,  // trying each stored network, one per tick
    };
    // The workout situation the console program reports; stored only.
    enum MACHINE_STATE : int {
        MACHINE_IN_WORKOUT = 0,  // the workout phase (and after the workout ended)
        MACHINE_IDLE = 1,        // no workout, or in warm-up or cool-down
        MACHINE_PAUSED = 2,      // the workout is paused
    };

    // What a request about a user carries to the client's thread: the slot of
    // the user list it was sent for (-1: a record outside the list) and a
    // copy of the record taken under the users' lock when it was posted, so
    // that its result acts on that user whatever the list holds by then.
    // The client's thread owns it.
    struct UserRequest {
        int slot = -1;
        CUser user;
    };
    // The same for a finished workout, with a copy of the workout record.
    struct WorkoutRequest {
        int slot = -1;
        CUser user;
        CWorkout workout;
    };

    // A visible network as the pages list it.
    struct Network {
        std::wstring SSID;
        int Signal = 0;  // bars, 0 to 3
        bool Secured = false;
    };

    KVTWifiInterface();
    ~KVTWifiInterface();
    KVTWifiInterface(const KVTWifiInterface&) = delete;
    KVTWifiInterface& operator=(const KVTWifiInterface&) = delete;

    // ---- the client object ----
    void SetParent(HWND parent);
    void SetUserList(std::vector<CUser>* users);
    // Before Start: queued, and added to the certificate store each time an
    // adapter is found. While the thread runs: added once, only when an
    // adapter is present; otherwise dropped.
    void AddCertificateFile(const std::wstring& path);
    WIFI_STATE GetWifiState();
    bool IsHardwarePresent();
    // Stored only while an adapter is present. The main window passes the
    // numbers 0 to 2 (MACHINE_STATE).
    void SetMachineState(int state);
    MACHINE_STATE GetMachineState();
    // Asks the thread for WM_WIFI_LIST_UPDATED.
    void UpdatePreferredList();
    // Reads ZentaBox and resets the cloud endpoint, the machine id and the
    // link (to WIFI_NO_ADAPTER).
    void UpdateZentaBox();
    // Standby: EnterEup (once) empties the adapter's preferred list, waiting
    // 4000 ms on the calling thread; LeaveEup (only after EnterEup) starts the
    // link anew with UpdateZentaBox.
    void EnterEup();
    void LeaveEup();

    // ---- the link ----
    // Takes the network's fields as the pending network and asks the thread
    // to write it to the adapter; replace: overwrite an entry of that SSID.
    bool AddPreferredNetwork(PreferredNetwork* network, bool replace);
    // Scans again; one record per visible SSID, in scan order.
    void GetNetworkList(std::vector<Network>* networks);
    // Scans again; bars of the current SSID, 0 when it is not visible.
    int GetSignalStrength();
    std::wstring GetCurrentSSID();
    // The adapter's IP address, "0.0.0.0" when none or no adapter is present.
    std::wstring GetIPAddress();
    // Reads the adapter's MAC address (zero bytes when none) into the object
    // and returns a copy of it that stays valid until this thread calls again.
    const BYTE* GetMACAddress();
    // 1 IP address of the last IP check, 2 MAC address (12 lower-case hex
    // digits), 3 machine id, 4 the cloud endpoint's URL; else empty.
    std::wstring GetWifiEngineeringInfo(int type);
    // Empties the adapter's preferred list and waits 4000 ms; true when the
    // list was written.
    bool ResetPreferredList(const std::wstring& adapterName);
    // 0 started, -2 no adapter, -3 no visible network, -5 no stored network.
    int AutoConnectSSID();
    // status := the auto-connect status; returns whether an attempt is under way.
    bool GetAutoConnectStatus(int& status);

    // ---- cloud requests: posted only while online (the posting rules) ----
    void SyncClock();
    void RestoreToFactoryDefaults();
    void SendAssetManagement(CUser* user);
    void SyncUser(CUser* user);
    void LoginUser(CUser* user);
    void RegisterUser(CUser* user);
    void RequestMachineId();
    void CheckXid(CUser* user);
    void ResetUserPasscode(CUser* user);
    void GetKoraLocation();
    void GetUserCalories(CUser* user);
    void UnlinkUser(CUser* user);
    // The slot in the user list of the last unlink that ended (-1 before
    // any): its result acts on the user the request was for, who may no
    // longer be the current one. Written by the client's thread before it
    // posts the result.
    int LastUnlinkSlot() const { return _lastUnlinkSlot; }
    std::atomic<int> _lastUnlinkSlot{-1};
    void GetConsoleSkinRequest(WifiGetConsoleSkinRequestResponse* response);
    void SendWorkout(CUser* user, CWorkout* workout);
    // GUI thread, once per program tick: one live-data message into the
    // batch (a cloud-linked user only); a nearly full batch is sent.
    void UpdateData(CUser* user, CWorkout* workout);

    // The file version of a module (common/FileVersion.h).
    static bool GetFileVersion(LPCWSTR modulePath, int* major, int* minor, int* third, int* fourth);

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;
    void TermInstance() override;

    // ---- the link state machine (WifiLink.cpp) ----
    void CheckWifiState();
    void AddPreferredNetworkImpl(bool replace);
    void AutoConnectSSIDImpl();
    void AutoConnectEverySSIDImpl(int index);
    bool MatchConnectSSID(int index);
    void ResetLink();
    // ---- what the state machine asks the adapter (WifiQueries.cpp) ----
    bool GetFirstWirelessCard();
    void UpdateSSIDList();
    bool IsConnectedSSID();
    bool IsOnline();

    // ---- the client object (KVTWifiInterface.cpp) ----
    void AddCert(const std::wstring& path);
    void ResetEndpoint();
    void SetState(WIFI_STATE state);
    void PostToParent(UINT message, WPARAM wParam, LPARAM lParam);
    // The thread messages of the cloud requests (WifiRequests.cpp).
    void HandleCloudMessage(MSG* msg);
    // Posts a thread message whose wParam the thread owns; frees it when
    // the post fails.
    template <class T>
    void PostOwned(UINT message, T* payload, LPARAM lParam = 0);
    // Rule 1 (location needed) or rule 3 of the posting rules.
    bool MayPostRequest(bool needLocation);
    bool UserIsCloudLinked(CUser* user);
    // The slot of `user` in the user list (-1 when it is not one of them) and
    // a copy of it, under the users' lock.
    int CopyOfUser(CUser* user, CUser& copy);
    // Posts a request about `user` with a copy of it (rule 1).
    void PostUserRequest(UINT message, CUser* user);

    // ---- the cloud protocol (CloudRequests.cpp) ----
    // Fills the header of a message whose payload is in place; takes the
    // next sequence number.
    void InitWifiPostMessage(BYTE command, BYTE subCommand, WORD length, WIFI_COMMAND* message);
    // One POST of `length` message bytes to the current request path.
    void PostCloud(HttpReply& reply, const BYTE* message, unsigned length);
    // One request of `kind`, its payload in place in `message`: framed with
    // the next sequence number and posted (SendRequest), and its reply
    // checked (Exchange: -1 when it is the reply expected, else the status).
    void SendRequest(const cloud::RequestKind& kind, cloud::RequestBuffer& message, HttpReply& reply);
    int Exchange(const cloud::RequestKind& kind, cloud::RequestBuffer& message, HttpReply& reply);
    void PostResult(int request, int status);
    // Makes a reply's changes to a user in the list's record of that user
    // (slot >= 0), under the list's lock; the record's other fields stay as
    // the GUI thread left them.
    void ChangeListedUser(int slot, const std::function<void(CUser&)>& change);
    void LastMac(BYTE mac[6]);
    void PutLastMac(BYTE* payload, cloud::Field field);
    void PutAccount(BYTE* payload, const cloud::AccountFields& fields, const CUser& user);
    void StoreProfile(UserRequest& request);
    // False (the request not sent) when the endpoint is not HTTPS: a user's
    // PIN and account number never travel in the clear. The request then
    // ends with status 62, not 51: the service was not unreachable, and the
    // console shows no "no response" notice for it.
    bool SecretsMayBeSent();
    void SendNT();
    void RestoreToFactoryDefaultsImpl();
    void SendAM();
    void SyncUserImpl(UserRequest& request);
    void Login(UserRequest& request);
    void RegisterUserImpl(UserRequest& request);
    void RequestMachineIdImpl();
    void SendXid(UserRequest& request, int refusedClass, const cloud::RequestKind& kind, int requestId);
    void CheckXidImpl(UserRequest& request);
    void ResetUserPasscodeImpl(UserRequest& request);
    void GetKoraLocationImpl();
    void GetUserCaloriesImpl(UserRequest& request);
    void UnlinkUserImpl(UserRequest& request);
    void GetConsoleSkinRequestImpl(WifiGetConsoleSkinRequestResponse* response);
    void InitOnlineState();
    int ValidateAndCorrectXid(CUser* user);
    bool ValidateUserResponse(WIFIExternalUserResponseData* payload);
    bool ValidateLoginResponse(WIFIUserLoginResponse* payload);
    bool ValidateAssetManagementResponse(WIFIAssetManagementResponse* payload);
    void GetMachineInfo(WIFI_COMMAND* message);

    // ---- live data and workout upload (LiveData.cpp) ----
    bool SendWorkoutData();
    void SendWorkoutCompleteToKVT(CUser* user, CWorkout* workout);
    // The live-data or workout-complete payload of `workout` for `user`.
    void FillLiveData(BYTE* payload, const CUser& user, const CWorkout& workout);
    void FillWorkoutComplete(BYTE* payload, const CUser& user, const CWorkout& workout);

    HttpSession _http;  // client's thread
    std::vector<std::wstring> _certificatePaths;  // link lock
    WIFI_STATE _linkState;                         // client's thread
    WIFI_STATE _publishedState;                    // state lock
    CriticalSection _stateLock;
    PreferredNetwork _pendingNetwork;              // link lock
    std::vector<WZC_WLAN_CONFIG> _scanList;        // link lock
    UINT _timerId;
    CriticalSection _batchLock;
    BYTE _batch[4096];
    BYTE _sendBuffer[4096];
    WORD _batchLength;
    std::wstring _ipAddress;  // link lock
    std::atomic<WORD> _sequence;  // GUI thread (live data) and client's thread
    std::vector<CUser>* _users;
    HWND _parent;
    CriticalSection _machineStateLock;
    MACHINE_STATE _machineState;
    BYTE _macAddress[6];  // link lock
    std::atomic<bool> _adapterPresent;
    std::atomic<bool> _locationKnown;
    bool _locationRetry;
    bool _onlineSetupDone;
    wchar_t _adapterName[256];       // link lock
    char _narrowAdapterName[256];    // link lock
    std::wstring _currentSSID;       // link lock
    std::wstring _requestPath;
    std::string _portText;
    BYTE _waitCounter;
    std::vector<Network> _networkList;  // link lock
    int _autoConnectStatus;             // link lock
    bool _autoConnectBusy;              // link lock
    BYTE _endpointSecure;               // link lock (the endpoint, for GetWifiEngineeringInfo)
    char _endpointHost[256];
    char _endpointPath[256];
    BYTE _endpointPort[2];
    std::wstring _locationHost;
    int _locationPort;
    std::wstring _locationPath;
    int _zentaBox;
    int _tickCounter;
    int _failedOnlineCounter;
    std::atomic<bool> _standby;
    CriticalSection _linkLock;

private:
    // CheckWifiState's steps, in the order of a tick (WifiLink.cpp).
    bool CountTick();
    void CheckAdapterAndCloud();
    void FindAdapter();
    void WaitForNetworks();
    void AimAtLocationService();
    void WaitForAddress();
    void WaitForCloud();
    void SetUpOnline();
    void GiveUpWaiting();
    void TryNextStoredNetwork();
    // The requests' steps (CloudRequests.cpp).
    uint32_t ProgramVersion();
    void PutBoardVersions(BYTE* payload);
    void PutIpAddress(BYTE* payload, cloud::Field field);
    int ApplyAssetReply(const BYTE* payload);
    void ApplySyncReply(const BYTE* payload, CUser& user);
    void ApplyLoginReply(const BYTE* payload, CUser& user);
    void UseEndpoint(const BYTE* payload);
    // AddPreferredNetworkImpl's steps.
    struct AirText {
        std::string ssid;
        std::string key;
    };
    void ScanFor(const std::wstring& ssid);
    bool ScannedRecord(const std::string& ssid, WZC_WLAN_CONFIG& record);
    bool DescribeHidden(PreferredNetwork& network, const AirText& text, WZC_WLAN_CONFIG& record, int round,
                        bool& replace);
};

template <class T>
void KVTWifiInterface::PostOwned(UINT message, T* payload, LPARAM lParam) {
    if (!_running || !PostThreadMessageW(_threadId, message, reinterpret_cast<WPARAM>(payload), lParam))
        delete payload;
}
