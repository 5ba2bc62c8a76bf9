// The Wi-Fi client on the simulated radio, on the manual clock: a device root
// with the factory databases, a location service listening on 127.0.0.1, a
// parent window whose messages a test reads, and helpers for ticks, the radio
// and the stored networks.
#pragma once

#include "DatabaseBuilder.h"
#include "KVTWifiInterface.h"
#include "PostedMessages.h"
#include "StandInWifi.h"
#include "TestSupport.h"
#include "core/Codec.h"
#include "core/Debug.h"
#include "core/Handles.h"
#include "core/Messages.h"
#include "core/Sync.h"
#include "net/Radio.h"
#include "net/Winsock.h"

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <poll.h>
#include <unistd.h>
#include <net/if.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace wifitest {

// A listener on 127.0.0.1 (a port the system chose) that closes every
// connection it accepts: the online test only connects, and a cloud request
// sent to it ends at once without a reply.
class Listener {
public:
    Listener() { Open(0); }
    ~Listener() { Close(); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    // port 0: any free port.
    bool Open(int port) {
        _socket = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(_socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (bind(_socket, (sockaddr*)&a, sizeof a) != 0 || listen(_socket, 64) != 0 ||
            getsockname(_socket, (sockaddr*)&a, &n) != 0)
            return false;
        _port = ntohs(a.sin_port);
        _stop = false;
        _thread = std::thread([this] {
            while (!_stop) {
                pollfd p{_socket, POLLIN, 0};
                if (poll(&p, 1, 20) != 1) continue;
                int s = accept(_socket, nullptr, nullptr);
                if (s >= 0) ::close(s);
            }
        });
        return true;
    }
    void Close() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_socket >= 0) closesocket(_socket);
        _socket = -1;
    }
    int Port() const { return _port; }

private:
    SOCKET _socket = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// The address a joined adapter has: the host's first non-loopback IPv4
// interface, else 127.0.0.1.
inline std::wstring HostAddress() {
    std::string ip = "127.0.0.1";
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) == 0) {
        for (ifaddrs* a = all; a; a = a->ifa_next) {
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP) ||
                (a->ifa_flags & IFF_LOOPBACK))
                continue;
            char text[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
            ip = text;
            break;
        }
        freeifaddrs(all);
    }
    return plat::FromUtf8(ip);
}

// The client with what reached its thread in view.
class ProbeWifi : public StandInWifi {
public:
    UINT TimerId() const { return _timerId; }
    std::vector<UINT> Handled() {
        std::vector<UINT> copy;
        CriticalSectionLock lock(&_seenLock);
        copy = _seen;
        return copy;
    }
    int Count(UINT message) {
        auto seen = Handled();
        return (int)std::count(seen.begin(), seen.end(), message);
    }
    // The copies that requests about users carried: "slot:first name".
    std::vector<std::wstring> Carried() {
        CriticalSectionLock lock(&_seenLock);
        return _carried;
    }
    // What a location reply sets; the location request itself is not answered here.
    void SetLocationKnown() { _locationKnown = true; }
    // Short time-outs, so that tests of servers that never answer end soon.
    void SetTimeouts(long connectMs, long totalMs) { _http.SetTimeouts(connectMs, totalMs); }
    // The handlers, run on the test's thread with the client's thread idle.
    using KVTWifiInterface::InitWifiPostMessage;
    using KVTWifiInterface::SendWorkoutData;
    WORD Sequence() const { return _sequence; }
    void SetSequence(WORD sequence) { _sequence = sequence; }
    WORD BatchLength() {
        CriticalSectionLock lock(&_batchLock);
        return _batchLength;
    }
    std::vector<BYTE> Batch() {
        CriticalSectionLock lock(&_batchLock);
        return std::vector<BYTE>(_batch, _batch + _batchLength);
    }

    // While held, batch sends are recorded but not run.
    void HoldSends(bool hold) { _holdSends = hold; }

protected:
    int TranslateMessage(MSG* msg) override {
        {
            CriticalSectionLock lock(&_seenLock);
            _seen.push_back(msg->message);
            if (msg->message == WM_WIFI_CMD_SEND_DATA && _holdSends) return 1;
            if (msg->message == WM_WIFI_CMD_LOGIN || msg->message == WM_WIFI_CMD_UNLINK_USER) {
                auto* request = reinterpret_cast<UserRequest*>(msg->wParam);
                _carried.push_back(std::to_wstring(request->slot) + L":" + request->user._name);
            }
            if (msg->message == WM_WIFI_CMD_WORKOUT_COMPLETE) {
                auto* request = reinterpret_cast<WorkoutRequest*>(msg->wParam);
                _carried.push_back(std::to_wstring(request->slot) + L":" + request->user._name + L":" +
                                   std::to_wstring((int)request->workout._programType));
            }
        }
        return KVTWifiInterface::TranslateMessage(msg);
    }

private:
    std::atomic<bool> _holdSends{false};
    CriticalSection _seenLock;
    std::vector<UINT> _seen;
    std::vector<std::wstring> _carried;
};

class WifiTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseManualClock();
        std::string log, error;
        ASSERT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
        _systemSettings = CSystemSettings();
        _systemSettings.Init();
        _systemSettings.SetLocationHost(0, L"127.0.0.1");
        _systemSettings.SetLocationPort(listener.Port());
        PlatformNet_ResetRadio();
        parentWindow = std::make_unique<testsupport::PostedMessages<>>();
        parent = parentWindow->Handle();
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        if (wifi) wifi->StopOnManualClock();
        wifi.reset();
        parentWindow.reset();
    }

    // Makes and starts the client; its thread has set its timer on return.
    void Start(const std::vector<std::wstring>& certificates = {}) {
        wifi = std::make_unique<ProbeWifi>();
        wifi->SetParent(parent);
        wifi->SetTimeouts(connectTimeoutMs, totalTimeoutMs);
        if (userList) wifi->SetUserList(userList);
        for (const std::wstring& path : certificates) wifi->AddCertificateFile(path);
        ASSERT_TRUE(wifi->Start());
        PlatformClock_Settle(10000);
    }
    // n timer ticks of 10 s, the clock moving a second at a time.
    static void Ticks(int n) { PlatformClock_AdvanceBy((DWORD)n * 10000, 1000); }
    static void Seconds(int n) { PlatformClock_AdvanceBy((DWORD)n * 1000, 1000); }
    // Ticks until the state is `state` (at most `limit`); the ticks taken, or -1.
    int TicksUntil(KVTWifiInterface::WIFI_STATE state, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Ticks(1);
            if (wifi->GetWifiState() == state) return i;
        }
        return -1;
    }
    static void Radio(const std::string& line) {
        ASSERT_EQ(PlatformNet_RadioControl(line), "ok") << line;
    }
    static PreferredNetwork Network(const wchar_t* ssid, const wchar_t* key, bool hidden = false, int auth = 0,
                                    int enc = 0, int order = 0) {
        PreferredNetwork n;
        n.SSID = ssid;
        n.Key = key;
        n.Hidden = hidden;
        n.Auth = auth;
        n.Enc = enc;
        n.Order = order;
        return n;
    }
    static void Store(PreferredNetwork n) { _systemSettings.AddPreferredNetwork(n); }
    // The window messages that reached the parent since the last call.
    std::vector<UINT> Posted() {
        std::vector<UINT> messages;
        for (const testsupport::PostedMessage& m : parentWindow->Take()) messages.push_back(m.message);
        return messages;
    }
    static int Count(const std::vector<UINT>& messages, UINT message) {
        return (int)std::count(messages.begin(), messages.end(), message);
    }

    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    std::vector<CUser>* userList = nullptr;  // handed to the client before it starts
    testsupport::TempDeviceRoot root;
    Listener listener;
    std::unique_ptr<testsupport::PostedMessages<>> parentWindow;
    HWND parent = nullptr;
    std::unique_ptr<ProbeWifi> wifi;
};

}  // namespace wifitest
