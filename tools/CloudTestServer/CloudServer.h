// A stand-in for the cloud service Kora, for tests and for trying the console
// by hand: a real HTTP and HTTPS server on 127.0.0.1 that answers the cloud
// messages as the service does (the location request and every request of
// the console), keeps the accounts and workouts it received, and can be told
// to misbehave. A sync or login for an account it does not keep is answered
// with status 45 ("User not found"), one with a wrong PIN with 53 ("Invalid
// Passcode"), the codes the user page has texts for.
//
// The HTTPS side uses a key and a self-signed certificate made when the
// server is created, for the host name "localhost" only (so a client that
// reaches it as "127.0.0.1" meets a certificate for another host); its PEM
// text is CertificatePem(). Each connection carries one request and is
// closed after the reply. Every request message's CRC is checked (status 1
// on a mismatch), as the service does.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cloudtest {

// A cloud account the server keeps, by xID.
struct Account {
    std::string xid;
    std::string pin;
    std::string cloudUserId;  // 36 characters
    std::string fullName;
    std::string email;
    int sex = 0;
    int weightTenths = 0;
    int birthYear = 0, birthMonth = 0, birthDay = 0;
    int language = 0;
    int units = 0;
    int acceptedTerms = 0;
    int shareWorkoutData = 0;
    int calories[3] = {0, 0, 0};
};

// One message the console sent, as received (header fields and payload).
struct Received {
    int sequence = 0;
    int command = 0;
    int subCommand = 0;
    std::vector<uint8_t> payload;
};

// What the server does with the next requests (those of `command` and
// `subCommand` when these are not -1), `times` times (-1: until cleared).
struct Fault {
    int command = -1, subCommand = -1;
    int times = -1;
    int httpStatus = 200;
    std::string contentType = "application/octet-stream";
    int delayMs = 0;         // before the reply
    bool stall = false;      // read the request, never answer (until Stop)
    bool close = false;      // close the connection without a reply
    int errorStatus = -1;    // reply with this status in an acknowledgement
    int truncateTo = -1;     // cut the reply body to this many bytes
    int extraBytes = 0;      // add zero bytes to the reply body (a longer reply)
    int lengthField = -1;    // write this payload length into the reply header
    int wrongSubCommand = -1;  // this sub-command in the reply header
    int firstPayloadByte = -1;  // this value in the reply's first payload byte (another console id)
};

class CloudServer {
public:
    CloudServer();
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Listens on 127.0.0.1; port 0: a free port. Again after Stop: the same
    // ports when given.
    bool Start(int httpPort = 0, int httpsPort = 0);
    void Stop();
    int HttpPort() const { return _httpPort; }
    int HttpsPort() const { return _httpsPort; }
    const std::string& CertificatePem() const { return _certificatePem; }

    // The endpoint the location reply names (default: "localhost", this
    // server's HTTPS port, path "/kora", secure).
    void SetLocation(const std::string& host, int port, const std::string& path, bool secure);
    // The time the network-time reply carries (default: the host's UTC time).
    void SetTime(int year, int month, int day, int hour, int minute, int second);
    // What the asset-management reply gives the console: its model (the
    // machine type is the console's own) and the user limits in whole units:
    // minimum and maximum mph, km/h, incline. Until set, the reply gives
    // model 0 and the limits the console reported.
    void SetAsset(int model, const int limits[6]);
    void SetFault(const Fault& fault);
    void ClearFault();
    void AddAccount(const Account& account);

    // What it received and keeps.
    std::vector<Received> Messages();
    std::vector<Received> MessagesOf(int command, int subCommand);
    std::map<std::string, Account> Accounts();
    std::vector<std::vector<uint8_t>> Workouts();  // workout-complete payloads
    std::vector<std::string> Paths();              // request paths, in order
    std::vector<std::string> UserAgents();
    std::vector<std::string> Heads();              // request lines and headers, as received
    int Requests();
    std::string MachineId() const { return _machineId; }

private:
    struct Listener {
        int socket = -1;
        int port = 0;
        bool tls = false;
        std::thread thread;
    };
    bool Listen(Listener& l, int port);
    void AcceptLoop(Listener* l);
    void Serve(int socket, bool tls);
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& body, Fault& fault, bool& faulted);
    std::vector<uint8_t> AnswerOne(const Received& m);
    bool TakeFault(const std::vector<uint8_t>& body, Fault& fault);

    void* _sslContext;  // SSL_CTX*
    std::string _certificatePem;
    Listener _http, _https;
    int _httpPort = 0, _httpsPort = 0;
    std::atomic<bool> _stopping{false};
    std::mutex _lock;
    std::condition_variable _stopped;
    std::vector<std::thread> _connections;
    std::map<std::string, Account> _accounts;
    std::vector<Received> _messages;
    std::vector<std::vector<uint8_t>> _workouts;
    std::vector<std::string> _paths, _agents, _heads;
    int _requests = 0;
    bool _haveFault = false;
    Fault _fault;
    std::string _locationHost = "localhost";
    int _locationPort = -1;  // -1: the HTTPS port
    std::string _locationPath = "/kora";
    bool _locationSecure = true;
    int _time[6] = {0, 0, 0, 0, 0, 0};
    std::string _machineId = "4f1c2a7e-0b3d-4e59-8a61-7c2d9e0f1a35";
    int _nextAccount = 1;
    int _assetModel = 0;
    int _assetLimits[6] = {-1, -1, -1, -1, -1, -1};
};

// The CRC-16/CCITT-FALSE, bit by bit (the service's own code, not the
// console's table).
uint16_t Crc16(const uint8_t* bytes, size_t length);

}  // namespace cloudtest
