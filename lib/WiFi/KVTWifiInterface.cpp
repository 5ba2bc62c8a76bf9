// KVTWifiInterface: construction, the thread, its messages, the endpoint
// reset, certificates, standby and the machine state.
#include "KVTWifiInterface.h"

#include "FileVersion.h"
#include "WzcCalls.h"
#include "core/Debug.h"
#include "core/Files.h"
#include "net/CertStore.h"

#include <cstring>
#include <memory>

namespace {
// Runs the wireless client as a message thread: timer ticks step the link, and posted commands
// bring work from other threads to the one that owns the link state. TranslateMessage sorts both
// and leaves the cloud requests to HandleCloudMessage. ResetEndpoint is the common starting point,
// reached from construction, thread start, the reset command and the end of standby. It aims
// requests at the location service and puts the link in WIFI_NO_ADAPTER, from which later ticks
// build it up again. SetState keeps a working state and a published copy, which GetWifiState gives
// to other threads.
constexpr UINT kTickMs = 10000;
constexpr const wchar_t* kNoMachineId = L"00000000-0000-0000-0000-000000000000";
}  // namespace

KVTWifiInterface::KVTWifiInterface()
    : _linkState(WIFI_NO_ADAPTER), _publishedState(WIFI_NO_ADAPTER), _timerId(0), _batch{}, _sendBuffer{},
      _batchLength(0), _sequence(0), _users(nullptr), _parent(nullptr), _machineState(MACHINE_STATE{}),
      _macAddress{}, _adapterPresent(false), _locationKnown(false), _locationRetry(false), _onlineSetupDone(false),
      _adapterName{}, _narrowAdapterName{}, _waitCounter(0), _autoConnectStatus(-6), _autoConnectBusy(false),
      _endpointSecure(0), _endpointHost{}, _endpointPath{}, _endpointPort{}, _locationPort(80), _zentaBox(0),
      _tickCounter(0), _failedOnlineCounter(0), _standby(false) {
    // Relies on the initializers above: SetState compares the new state with _linkState before
    // storing it.
    ResetEndpoint();
    wifi::BindWzc();
}

KVTWifiInterface::~KVTWifiInterface() { StopAndWait(); }

// ---- the thread ----

void KVTWifiInterface::InitInstance() {
    _sequence = 0;
    _adapterPresent = false;
    _locationKnown = false;
    SetState(WIFI_NO_ADAPTER);
    // Settings may have changed between construction and Start, so they are read again. The timer
    // is set last, and the first link step comes one period later, after 10 seconds.
    ResetEndpoint();
    _timerId = SetThreadTimer(kTickMs);
}

void KVTWifiInterface::TermInstance() { KillThreadTimer(_timerId); }

int KVTWifiInterface::TranslateMessage(MSG* msg) {
    switch (msg->message) {
    case WM_TIMER:
        if (msg->wParam != _timerId) break;
        CheckWifiState();
        // Posted rather than called, so the parent's notice waits behind commands already queued.
        PostMessage(WM_WIFI_CMD_LIST_UPDATE, 0, 0);
        break;
    case WM_WIFI_CMD_LIST_UPDATE:
        PostToParent(WM_WIFI_LIST_UPDATED, 0, 0);
        break;
    case WM_WIFI_CMD_ADD_NETWORK:
        // The message carries just the replace flag. The network itself is read from
        // _pendingNetwork under the link lock, so the latest one set is the one written.
        AddPreferredNetworkImpl(msg->wParam == 1);
        break;
    case WM_WIFI_CMD_ADD_CERTIFICATE: {
        // Takes over the string that AddCertificateFile allocated and frees it when the case ends,
        // whether or not the certificate could be added.
        std::unique_ptr<std::wstring> path(reinterpret_cast<std::wstring*>(msg->wParam));
        if (path) AddCert(*path);
        break;
    }
    case WM_WIFI_CMD_RESET_ENDPOINT:
        ResetEndpoint();
        break;
    default:
        HandleCloudMessage(msg);
        break;
    }
    return 1;
}

void KVTWifiInterface::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) {
    if (_parent) PostMessageW(_parent, message, wParam, lParam);
}

// ---- the client object ----

void KVTWifiInterface::SetParent(HWND parent) { _parent = parent; }

// Keeps the pointer, not a copy: the vector must outlive its use by the client's thread.
void KVTWifiInterface::SetUserList(std::vector<CUser>* users) { _users = users; }

KVTWifiInterface::WIFI_STATE KVTWifiInterface::GetWifiState() {
    CriticalSectionLock lock(&_stateLock);
    return _publishedState;
}

// _linkState needs no lock because it belongs to the client's thread; the published copy does.
// FindAdapter calls this while holding the link lock, so the order is link lock, then state lock,
// and taking them the other way round could deadlock.
void KVTWifiInterface::SetState(WIFI_STATE state) {
    if (state != _linkState) NKDbgPrintfW(L"KVTWifiInterface: link state %d -> %d\r\n", (int)_linkState, (int)state);
    _linkState = state;
    CriticalSectionLock lock(&_stateLock);
    _publishedState = state;
}

bool KVTWifiInterface::IsHardwarePresent() { return _adapterPresent; }

void KVTWifiInterface::SetMachineState(int state) {
    // Without an adapter the last stored value stays; before any store that is 0,
    // MACHINE_IN_WORKOUT.
    if (!_adapterPresent) return;
    CriticalSectionLock lock(&_machineStateLock);
    _machineState = (MACHINE_STATE)state;
}

KVTWifiInterface::MACHINE_STATE KVTWifiInterface::GetMachineState() {
    CriticalSectionLock lock(&_machineStateLock);
    return _machineState;
}

void KVTWifiInterface::UpdatePreferredList() { PostMessage(WM_WIFI_CMD_LIST_UPDATE, 0, 0); }

bool KVTWifiInterface::GetFileVersion(LPCWSTR modulePath, int* major, int* minor, int* third, int* fourth) {
    return GetModuleFileVersion(modulePath, major, minor, third, fourth);
}

// ---- the endpoint reset ----

void KVTWifiInterface::UpdateZentaBox() {
    // The reset rewrites what the client's thread works with: while that
    // thread runs, it does the reset itself.
    if (_running && GetCurrentThreadId() != _threadId)
        PostMessage(WM_WIFI_CMD_RESET_ENDPOINT, 0, 0);
    else
        ResetEndpoint();
}

void KVTWifiInterface::ResetEndpoint() {
    _zentaBox = _systemSettings.GetZentaBox();
    _locationHost = _systemSettings.GetLocationHost(_zentaBox);
    _locationPort = _systemSettings.GetLocationPort();
    _locationPath.clear();
    {
        // Other threads read these fields under the link lock. Clearing them in one hold means a
        // reader that takes the lock finds them all old or all cleared.
        CriticalSectionLock lock(&_linkLock);
        _ipAddress.clear();
        std::memset(_macAddress, 0, sizeof _macAddress);
        _endpointSecure = 0;
        std::memset(_endpointPort, 0, sizeof _endpointPort);
        std::memset(_endpointHost, 0, sizeof _endpointHost);
        std::memset(_endpointPath, 0, sizeof _endpointPath);
        _autoConnectStatus = -6;
        _autoConnectBusy = false;
    }
    // A new id is asked for when the link next comes online.
    _systemSettings.SetMachineId(kNoMachineId);
    // The path was cleared above, so requests go to the location host with an empty path.
    // AimAtLocationService repeats these three assignments after a network is written, and both
    // places must stay in step.
    _requestPath = _locationPath;
    _portText = std::to_string(_locationPort);
    _http.SetServer(_locationHost, _locationPort, false);
    _adapterPresent = false;
    _waitCounter = 0;
    _locationKnown = false;
    _locationRetry = false;
    _onlineSetupDone = false;
    _sequence = 0;
    // On the next tick FindAdapter looks for the adapter again, and WaitForNetworks then adds the
    // queued certificates once more.
    SetState(WIFI_NO_ADAPTER);
}

// ---- certificates ----

void KVTWifiInterface::AddCertificateFile(const std::wstring& path) {
    if (!_running) {
        CriticalSectionLock lock(&_linkLock);
        _certificatePaths.push_back(path);
        return;
    }
    if (_adapterPresent) PostOwned(WM_WIFI_CMD_ADD_CERTIFICATE, new std::wstring(path));
}

// Every failure ends the operation without a report: a certificate that
// cannot be added leaves the store as it was.
void KVTWifiInterface::AddCert(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD size = GetFileSize(file, nullptr);
    // An empty file or a failed size query gives an empty vector, and the test below then skips
    // ReadFile. A read shorter than the file is refused too, so a partial certificate never
    // reaches the store.
    std::vector<BYTE> content(size == INVALID_FILE_SIZE ? 0 : size);
    DWORD read = 0;
    bool ok = !content.empty() && ReadFile(file, content.data(), size, &read, nullptr) && read == size;
    if (ok) {
        HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                         CERT_SYSTEM_STORE_LOCAL_MACHINE | CERT_STORE_OPEN_EXISTING_FLAG, L"Root");
        if (store) {
            // Replacing matters because queued files are added again whenever the link is rebuilt:
            // the same certificate takes the place of its earlier entry.
            CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, content.data(), size,
                                             CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
            CertCloseStore(store, 0);
        }
    }
    CloseHandle(file);
}

// ---- standby ----

void KVTWifiInterface::EnterEup() {
    // exchange returns the old value, so a second call before LeaveEup returns at once and does
    // not wait again.
    if (_standby.exchange(true)) return;
    std::wstring adapter;
    {
        // The name is copied so that the link lock is free during the wait in ResetPreferredList.
        CriticalSectionLock lock(&_linkLock);
        adapter = _adapterName;
    }
    ResetPreferredList(adapter);
}

void KVTWifiInterface::LeaveEup() {
    if (_standby.exchange(false)) UpdateZentaBox();
}
