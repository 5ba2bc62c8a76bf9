// The client against the cloud stand-in (tools/CloudTestServer) on 127.0.0.1:
// the location service is the server's HTTP port, and its location reply
// names its HTTPS side ("localhost") unless a test says otherwise. The
// server's certificate reaches the client as the console's certificate files
// do: a file in "\Nand Flash\certs" handed to AddCertificateFile.
#pragma once

#include "CloudServer.h"
#include "WifiFixture.h"
#include "core/Files.h"

#include <utility>

namespace wifitest {

using Result = std::pair<int, int>;  // request id, status

// A field of a payload the stand-in received, read through the client's layouts.
inline unsigned At(const std::vector<uint8_t>& payload, cloud::Field field) {
    return cloud::Get(payload.data(), field);
}
inline std::string TextAt(const std::vector<uint8_t>& payload, cloud::Field field) {
    return cloud::FieldText(payload.data(), field);
}

// The account the tests log in with.
inline cloudtest::Account Dana() {
    cloudtest::Account a;
    a.xid = "12345678901234";
    a.pin = "4321";
    a.fullName = "Dana Smith Jones";
    a.email = "dana@example.com";
    a.sex = 1;
    a.weightTenths = 1655;
    a.birthYear = 1988;
    a.birthMonth = 7;
    a.birthDay = 9;
    a.language = 2;
    a.units = 1;
    a.acceptedTerms = 1;
    a.shareWorkoutData = 1;
    a.calories[0] = 1200;
    a.calories[1] = -5;
    a.calories[2] = 70000;
    return a;
}

// The server's certificate as the console keeps its certificates: a file in
// "\Nand Flash\certs" for AddCertificateFile. Its path.
inline std::wstring WriteCertificateFile(const cloudtest::CloudServer& server) {
    const wchar_t* path = L"\\Nand Flash\\certs\\cloud.cer";
    CreateDirectoryW(L"\\Nand Flash\\certs", nullptr);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    const std::string& pem = server.CertificatePem();
    WriteFile(file, pem.data(), (DWORD)pem.size(), &written, nullptr);
    CloseHandle(file);
    return path;
}

// The limits the service keeps for this console: whole units inside the model's.
inline void KeepModelLimits(cloudtest::CloudServer& server) {
    const int limits[6] = {(_systemSettings.GetModelMinMPH() + 9) / 10,     _systemSettings.GetModelMaxMPH() / 10,
                           (_systemSettings.GetModelMinKPH() + 9) / 10,     _systemSettings.GetModelMaxKPH() / 10,
                           (_systemSettings.GetModelMinIncline() + 9) / 10, _systemSettings.GetModelMaxIncline() / 10};
    server.SetAsset(_systemSettings.GetModel(), limits);
}

class CloudTest : public WifiTest {
protected:
    void SetUp() override {
        WifiTest::SetUp();
        ASSERT_TRUE(server.Start());
        _systemSettings.SetLocationPort(server.HttpPort());
        CUsers::LoadUsers(&users);
        userList = &users;
        KeepModelLimits(server);
    }
    void TearDown() override {
        WifiTest::TearDown();
        server.Stop();
    }

    std::wstring CertificateFile() { return WriteCertificateFile(server); }

    // Online on network "Home"; trusted: the server's certificate is handed in.
    void Online(bool trusted = true) {
        Radio("add Home");
        Store(Network(L"Home", L""));
        std::vector<std::wstring> certificates;
        if (trusted) certificates.push_back(CertificateFile());
        Start(certificates);
        ASSERT_GT(TicksUntil(KVTWifiInterface::WIFI_ONLINE, 3), 0);
    }
    // Online, the location known and the first set-up done.
    void Ready() {
        Online();
        ASSERT_TRUE(WaitFor(WIFI_REQ_LOCATION)) << "no location reply";
        Ticks(1);
        ASSERT_TRUE(WaitFor(WIFI_REQ_SYNC_CLOCK)) << "no first set-up";
        WaitForQuiet();
        TakeResults();
    }

    // Logs the list's user `slot` in to Dana's account.
    void LogInDana(int slot) {
        users[slot]._xid = L"12345678901234";
        users[slot]._pin = L"4321";
        wifi->LoginUser(&users[slot]);
        ASSERT_TRUE(WaitFor(WIFI_REQ_LOGIN));
        ASSERT_EQ(StatusOf(WIFI_REQ_LOGIN), 0);
    }

    // Drains the parent's queue: the request results, in order (other
    // messages counted in `other`).
    std::vector<Result> TakeResults() {
        for (const testsupport::PostedMessage& m : parentWindow->Take()) {
            if (m.message == WM_WIFI_REQUEST_RESULT) results.push_back({(int)m.wParam, (int)m.lParam});
            else other.push_back(m.message);
        }
        std::vector<Result> taken;
        taken.swap(results);
        return taken;
    }
    // Waits (in real time, the clock standing still) until a result of
    // `request` has come; it and those before it are kept in `seen`.
    bool WaitFor(int request, int waits = 120) {
        for (int i = 0; i < waits; ++i) {
            PlatformClock_Settle(500);
            for (const Result& r : TakeResults()) {
                seen.push_back(r);
                if (r.first == request) return true;
            }
            if (i > 0) Sleep0();
        }
        return false;
    }
    // The status of the last result of `request` in `seen`; -100 when none.
    int StatusOf(int request) const {
        for (auto r = seen.rbegin(); r != seen.rend(); ++r)
            if (r->first == request) return r->second;
        return -100;
    }
    // Runs until the client's thread has nothing left to do.
    void WaitForQuiet() {
        for (int i = 0; i < 20 && !PlatformClock_Settle(1000); ++i) {
        }
    }
    static void Sleep0() { ::usleep(20000); }

    cloudtest::CloudServer server;
    std::vector<CUser> users;
    std::vector<Result> results, seen;
    std::vector<UINT> other;
};

}  // namespace wifitest
