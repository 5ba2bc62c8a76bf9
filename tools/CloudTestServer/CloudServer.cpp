// The cloud stand-in: sockets, TLS, HTTP, and the service's answers.
#include "CloudServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>

namespace cloudtest {

namespace {

// Stores the low byte first: 515 (0x0203) becomes 03 02. Bits above the sixteenth are dropped, and
// the vector must already reach at + 1.
void Put16(std::vector<uint8_t>& v, size_t at, unsigned value) {
    v[at] = (uint8_t)(value & 0xFF);
    v[at + 1] = (uint8_t)((value >> 8) & 0xFF);
}
// Reads what Put16 writes. It does no range check, so callers compare the size first.
unsigned Get16(const std::vector<uint8_t>& v, size_t at) { return v[at] | (v[at + 1] << 8); }
// Fills the whole field: a longer text is cut, a shorter one padded with zeros. A text as long as
// the field gets no terminating zero.
void PutText(std::vector<uint8_t>& v, size_t at, size_t width, const std::string& text) {
    for (size_t i = 0; i < width; ++i) v[at + i] = i < text.size() ? (uint8_t)text[i] : 0;
}
// Stops at a zero byte, at the field's width or at the end of the vector, whichever comes first,
// so a field that fills its width needs no terminator.
std::string Text(const std::vector<uint8_t>& v, size_t at, size_t width) {
    std::string s;
    for (size_t i = 0; i < width && at + i < v.size() && v[at + i]; ++i) s.push_back((char)v[at + i]);
    return s;
}

// Builds one complete message: a 10-byte header, then the payload. The payload length stands at
// offset 6 and its CRC at 8; the CRC does not cover the header. An acknowledgement with its 2
// payload bytes is thus 12 bytes long.
std::vector<uint8_t> Message(int sequence, int command, int subCommand, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> m(10 + payload.size());
    m[0] = 0x55;
    m[1] = 0xAA;
    Put16(m, 2, (unsigned)sequence);
    m[4] = (uint8_t)command;
    m[5] = (uint8_t)subCommand;
    Put16(m, 6, (unsigned)payload.size());
    Put16(m, 8, Crc16(payload.data(), payload.size()));
    std::copy(payload.begin(), payload.end(), m.begin() + 10);
    return m;
}

// An acknowledgement: the first payload byte the console id (or 0), the second the status.
std::vector<uint8_t> Ack(const Received& m, int command, int status) {
    std::vector<uint8_t> payload = {m.payload.empty() ? (uint8_t)0 : m.payload[0], (uint8_t)status};
    // The reply carries the request's sequence number, but sub-command 0 whatever the request's
    // was.
    return Message(m.sequence, command, 0, payload);
}

// Sex, weight, one byte, birth date: the person fields of the sync and login replies.
void PutPerson(std::vector<uint8_t>& r, size_t at, const Account& a) {
    // Takes 8 bytes from `at` and leaves the one at `at` + 3 as the caller set it (zero in both
    // replies). In the sync reply, at 20, the weight is at 21 and the year at 24.
    r[at] = (uint8_t)a.sex;
    Put16(r, at + 1, (unsigned)a.weightTenths);
    Put16(r, at + 4, (unsigned)a.birthYear);
    r[at + 6] = (uint8_t)a.birthMonth;
    r[at + 7] = (uint8_t)a.birthDay;
}

// A made-up 36-character id.
std::string MakeId(int n) {
    char text[40];
    // The prefix has 24 characters and the number is padded to 12, which gives the 36 of the id
    // fields; number 1 ends in 000000000001.
    std::snprintf(text, sizeof text, "c10d0000-0000-4000-8000-%012d", n);
    return text;
}

// Blocking I/O on a plain socket or a TLS session.
struct Channel {
    int socket;
    SSL* ssl;
    // Zero or a negative result means end, timeout or failure on either kind of connection; Serve
    // stops reading on all of them alike.
    int Read(char* buffer, int size) { return ssl ? SSL_read(ssl, buffer, size) : (int)recv(socket, buffer, size, 0); }
    // Repeats until all bytes are out, since one send may take only a part of them.
    bool Write(const std::string& data) {
        size_t done = 0;
        while (done < data.size()) {
            int n = ssl ? SSL_write(ssl, data.data() + done, (int)(data.size() - done))
                        : (int)send(socket, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += (size_t)n;
        }
        return true;
    }
};

}  // namespace

// Starts at 0xFFFF and takes each byte from its top bit, with no final inversion. An empty payload
// therefore has the CRC 0xFFFF, and a request without payload must carry that value.
uint16_t Crc16(const uint8_t* bytes, size_t length) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= (uint16_t)(bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (uint16_t)((crc << 1) ^ 0x1021) : (uint16_t)(crc << 1);
    }
    return crc;
}

CloudServer::CloudServer() : _sslContext(nullptr) {
    // TLS writes to a client that hung up (a refused certificate) must not end the process.
    signal(SIGPIPE, SIG_IGN);
    // A key and a certificate for "localhost", made now.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // X.509 versions count from zero: 2 is version 3, which the extensions below need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), (long)std::time(nullptr));
    // Valid from an hour ago, so a client whose clock is slightly behind still accepts it, and for
    // 30 days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 30);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer and subject are the same name, and the certificate is signed with its own key below,
    // so a client has to be given the PEM text to trust it.
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    const char* extensions[][2] = {{"subjectAltName", "DNS:localhost"}, {"basicConstraints", "critical,CA:TRUE"}};
    for (auto& e : extensions) {
        X509_EXTENSION* ext = X509V3_EXT_conf(nullptr, &ctx, e[0], e[1]);
        if (ext) {
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
    }
    // Signing comes after all fields and extensions are set; a later change would make the
    // signature invalid.
    X509_sign(cert, key, EVP_sha256());
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    // `data` points into the BIO's own memory, so the text is copied before the BIO is freed.
    _certificatePem.assign(data, (size_t)size);
    BIO_free(bio);
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context, cert);
    SSL_CTX_use_PrivateKey(context, key);
    _sslContext = context;
    // The context holds its own references to the certificate and the key; these calls give up
    // only the local ones.
    X509_free(cert);
    EVP_PKEY_free(key);
}

CloudServer::~CloudServer() {
    // Connection threads create their sessions from the context, so they must have ended before it
    // is freed.
    Stop();
    SSL_CTX_free(static_cast<SSL_CTX*>(_sslContext));
}

bool CloudServer::Listen(Listener& l, int port) {
    l.socket = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    // Lets a restart bind the same port while closed connections of the last run still linger in
    // the system.
    setsockopt(l.socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    // Binding port 0 makes the system choose a free port; getsockname then puts the chosen number
    // into `a`.
    if (bind(l.socket, (sockaddr*)&a, sizeof a) != 0 || listen(l.socket, 64) != 0 ||
        getsockname(l.socket, (sockaddr*)&a, &n) != 0) {
        close(l.socket);
        // Marks the listener as closed, so Stop does not close the descriptor a second time.
        l.socket = -1;
        return false;
    }
    l.port = ntohs(a.sin_port);
    return true;
}

// Can be called on a running server, which it stops first. Accounts, recorded messages and a set
// fault survive a restart.
bool CloudServer::Start(int httpPort, int httpsPort) {
    Stop();
    {
        std::lock_guard<std::mutex> lock(_lock);
        _stopping = false;
    }
    // A port of 0 falls back to the one used before, which is 0 on the first start and so means a
    // free one. If the first start got 40001, the next Start() asks for 40001 again. When the
    // second listener fails, Stop closes the first.
    if (!Listen(_http, httpPort ? httpPort : _httpPort) || !Listen(_https, httpsPort ? httpsPort : _httpsPort)) {
        Stop();
        return false;
    }
    _httpPort = _http.port;
    _httpsPort = _https.port;
    _http.tls = false;
    _https.tls = true;
    // The threads start last, because AcceptLoop passes on the `tls` flag set just above.
    _http.thread = std::thread(&CloudServer::AcceptLoop, this, &_http);
    _https.thread = std::thread(&CloudServer::AcceptLoop, this, &_https);
    return true;
}

// Ends the accept threads first, so no connection can be added any more, then waits for the open
// connections. A second call finds nothing to join or close.
void CloudServer::Stop() {
    {
        // Set under the lock so that a thread in Serve cannot check the flag, miss the
        // notification and then sleep on.
        std::lock_guard<std::mutex> lock(_lock);
        _stopping = true;
    }
    _stopped.notify_all();
    for (Listener* l : {&_http, &_https}) {
        // Joined before the socket is closed, since the loop polls that descriptor.
        if (l->thread.joinable()) l->thread.join();
        if (l->socket >= 0) close(l->socket);
        l->socket = -1;
    }
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(_lock);
        // The threads are moved out and joined without the lock: Serve needs the lock to finish,
        // so joining while holding it would deadlock.
        connections.swap(_connections);
    }
    for (std::thread& t : connections) t.join();
}

void CloudServer::AcceptLoop(Listener* l) {
    while (!_stopping) {
        pollfd p{l->socket, POLLIN, 0};
        // Wakes at least every 50 ms to look at `_stopping`; nothing else interrupts the wait for
        // a client.
        if (poll(&p, 1, 50) != 1) continue;
        int s = accept(l->socket, nullptr, nullptr);
        if (s < 0) continue;
        std::lock_guard<std::mutex> lock(_lock);
        _connections.emplace_back(&CloudServer::Serve, this, s, l->tls);
    }
}

// Handles one connection on its own thread: handshake, request, Answer, reply, close. A request
// whose head is incomplete or whose declared body is too large is neither recorded nor answered.
void CloudServer::Serve(int s, bool tls) {
    timeval limit{5, 0};
    // A read gives up after 5 seconds of silence. Without this a client that connects and sends
    // nothing would hold its thread, and Stop with it.
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = nullptr;
    if (tls) {
        ssl = SSL_new(static_cast<SSL_CTX*>(_sslContext));
        SSL_set_fd(ssl, s);
        // Reached for example when the client refuses the certificate; such a connection does not
        // count as a request.
        if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            close(s);
            return;
        }
    }
    Channel channel{s, ssl};
    // The request: head, then a body of Content-Length bytes.
    std::string data;
    char buffer[4096];
    size_t headEnd;
    // The head may arrive in pieces, so the search runs again after each read. The size bound ends
    // it for a client that never sends the blank line.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos && data.size() < 65536) {
        int n = channel.Read(buffer, sizeof buffer);
        if (n <= 0) break;
        data.append(buffer, (size_t)n);
    }
    bool ok = headEnd != std::string::npos;
    std::string head = ok ? data.substr(0, headEnd) : std::string();
    size_t contentLength = 0;
    std::string path, agent;
    if (ok) {
        // The path lies between the first two spaces: in "POST /kora HTTP/1.1" they are at 4 and
        // 10, which gives the 5 characters from position 5.
        size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
        path = head.substr(sp1 + 1, sp2 - sp1 - 1);
        // Header names are case-insensitive. The lowered copy has the same length, so a position
        // found in it also holds in `head`.
        std::string lower = head;
        for (char& c : lower) c = (char)std::tolower((unsigned char)c);
        size_t at = lower.find("\r\ncontent-length:");
        // 17 is the length of the searched text, line break included. Without the header the
        // length stays 0.
        if (at != std::string::npos) contentLength = std::strtoul(head.c_str() + at + 17, nullptr, 10);
        at = lower.find("\r\nuser-agent:");
        if (at != std::string::npos) {
            // If this is the last header, no line break follows and `end` is npos; the count is
            // then huge and substr takes the rest.
            size_t end = head.find("\r\n", at + 2);
            agent = head.substr(at + 13, end - at - 13);
            while (!agent.empty() && agent[0] == ' ') agent.erase(0, 1);
        }
        ok = contentLength <= 65536;
    }
    // The reads above may already have taken in part of the body.
    std::string body = ok ? data.substr(headEnd + 4) : std::string();
    while (ok && body.size() < contentLength) {
        int n = channel.Read(buffer, sizeof buffer);
        if (n <= 0) break;
        body.append(buffer, (size_t)n);
    }
    if (ok) {
        std::vector<uint8_t> request(body.begin(), body.end());
        // Bytes beyond the declared length are dropped. A body that ended early is kept short, and
        // Answer judges its messages by their own length fields.
        request.resize(std::min(request.size(), contentLength));
        Fault fault;
        bool faulted = false;
        std::vector<uint8_t> reply;
        {
            // One lock covers the records, the fault and the answer, so the lists stay in step.
            // TakeFault, Answer and AnswerOne rely on it and must not call the public methods,
            // which lock the same mutex again.
            std::lock_guard<std::mutex> lock(_lock);
            ++_requests;
            _paths.push_back(path);
            _agents.push_back(agent);
            _heads.push_back(head);
            faulted = TakeFault(request, fault);
            reply = Answer(request, fault, faulted);
        }
        if (faulted && fault.delayMs > 0) {
            std::unique_lock<std::mutex> lock(_lock);
            // A wait instead of a sleep: Stop ends it early, and the mutex is free meanwhile for
            // other connections. The request is already recorded by now.
            _stopped.wait_for(lock, std::chrono::milliseconds(fault.delayMs), [this] { return _stopping.load(); });
        }
        if (faulted && fault.stall) {
            std::unique_lock<std::mutex> lock(_lock);
            // Woken only by Stop; then the connection is closed without a reply. A stall takes
            // precedence over `close`.
            _stopped.wait(lock, [this] { return _stopping.load(); });
        } else if (!(faulted && fault.close)) {
            int status = faulted ? fault.httpStatus : 200;
            std::string type = faulted ? fault.contentType : "application/octet-stream";
            std::string text = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") + "\r\n";
            if (!type.empty()) text += "Content-Type: " + type + "\r\n";
            // Counts the body after the fault changed it, so a truncated reply is still complete
            // as HTTP and the damage shows only in the message inside.
            text += "Content-Length: " + std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n";
            text.append(reply.begin(), reply.end());
            channel.Write(text);
        }
    }
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    close(s);
}

bool CloudServer::TakeFault(const std::vector<uint8_t>& body, Fault& fault) {
    if (!_haveFault) return false;
    // Only the first message of the body decides. A body under 6 bytes yields -1, which a fault
    // limited to a command does not match.
    int command = body.size() > 5 ? body[4] : -1, subCommand = body.size() > 5 ? body[5] : -1;
    if ((_fault.command >= 0 && _fault.command != command) || (_fault.subCommand >= 0 && _fault.subCommand != subCommand))
        return false;
    fault = _fault;
    // With `times` 2 the first match leaves 1 and the second switches the fault off. A negative
    // count is not touched. The caller's copy stays valid after the lock is released.
    if (_fault.times > 0 && --_fault.times == 0) _haveFault = false;
    return true;
}

// The reply body to a request body: one answer per message in it.
std::vector<uint8_t> CloudServer::Answer(const std::vector<uint8_t>& body, Fault& fault, bool& faulted) {
    std::vector<uint8_t> reply;
    size_t at = 0;
    // Fewer than 10 bytes cannot hold a header, so such a rest is ignored and an empty body gets
    // an empty reply.
    while (at + 10 <= body.size()) {
        Received m;
        m.sequence = (int)Get16(body, at + 2);
        m.command = body[at + 4];
        m.subCommand = body[at + 5];
        size_t length = Get16(body, at + 6);
        if (body[at] != 0x55 || body[at + 1] != 0xAA || at + 10 + length > body.size()) {
            std::vector<uint8_t> bad = Message(m.sequence, m.command, 0, {0, 3});  // invalid message size
            reply.insert(reply.end(), bad.begin(), bad.end());
            // Without a valid start and length the next message cannot be located, so the rest of
            // the body is given up.
            break;
        }
        m.payload.assign(body.begin() + (long)at + 10, body.begin() + (long)(at + 10 + length));
        std::vector<uint8_t> answer;
        if (Crc16(m.payload.data(), m.payload.size()) != Get16(body, at + 8)) {
            answer = Ack(m, m.command, 1);
        } else if (faulted && fault.errorStatus >= 0) {
            answer = Ack(m, m.command, fault.errorStatus);
        } else {
            // Only messages with a matching CRC and no forced error status are recorded, including
            // those AnswerOne then refuses.
            _messages.push_back(m);
            answer = AnswerOne(m);
        }
        reply.insert(reply.end(), answer.begin(), answer.end());
        at += 10 + length;
    }
    if (faulted) {
        // These offsets count from the start of the whole reply, so with several answers only the
        // first one's header and payload are altered.
        if (fault.wrongSubCommand >= 0 && reply.size() > 5) reply[5] = (uint8_t)fault.wrongSubCommand;
        if (fault.firstPayloadByte >= 0 && reply.size() > 10) reply[10] = (uint8_t)fault.firstPayloadByte;
        if (fault.lengthField >= 0 && reply.size() >= 10) Put16(reply, 6, (unsigned)fault.lengthField);
        if (fault.extraBytes > 0) reply.resize(reply.size() + (size_t)fault.extraBytes, 0);
        // Runs after the extra bytes were added, so the limit applies to the lengthened reply.
        if (fault.truncateTo >= 0 && (size_t)fault.truncateTo < reply.size()) reply.resize((size_t)fault.truncateTo);
    }
    return reply;
}

// Answers one message, chosen by both codes together: command 0x81 with sub-command 3 gives
// 0x8103. A payload too short for the fields read gets status 3, an unknown pair status 2.
std::vector<uint8_t> CloudServer::AnswerOne(const Received& m) {
    const std::vector<uint8_t>& p = m.payload;
    auto need = [&](size_t n) { return p.size() >= n; };
    std::vector<uint8_t> r;
    switch (m.command << 8 | m.subCommand) {
    case 0x8103: {  // location
        if (!need(44)) return Ack(m, m.command, 3);
        // One flag byte, two texts of 256 and a 2-byte port make 515.
        r.assign(515, 0);
        r[0] = _locationSecure ? 1 : 0;
        PutText(r, 1, 256, _locationHost);
        PutText(r, 257, 256, _locationPath);
        Put16(r, 513, (unsigned)(_locationPort >= 0 ? _locationPort : _httpsPort));
        return Message(m.sequence, 0x81, 3, r);
    }
    case 0x8102:  // machine id
        if (!need(6)) return Ack(m, m.command, 3);
        r.assign(36, 0);
        PutText(r, 0, 36, _machineId);
        return Message(m.sequence, 0x81, 2, r);
    case 0x8101: {  // asset management: the service keeps the console's values
        if (!need(215)) return Ack(m, m.command, 3);
        r.assign(163, 0);
        r[0] = p[1];
        r[1] = (uint8_t)_assetModel;
        r[2] = p[4];
        r[3] = p[5];
        r[4] = p[6];
        // Request and reply offsets differ from here on: these 30 bytes move from 7 to 5, and the
        // machine id follows directly at 35.
        std::copy(p.begin() + 7, p.begin() + 37, r.begin() + 5);   // serial and frame serial
        PutText(r, 35, 36, _machineId);
        std::copy(p.begin() + 73, p.begin() + 87, r.begin() + 71);  // club id, speeds, inclines
        // The six limits take two bytes each from 73 to 84, over the console's values just copied;
        // a negative one leaves the console's value in place.
        for (int i = 0; i < 6; ++i)
            if (_assetLimits[i] >= 0) Put16(r, 73 + 2 * (size_t)i, (unsigned)_assetLimits[i]);
        std::copy(p.begin() + 91, p.begin() + 99, r.begin() + 85);  // distance, time
        std::copy(p.begin() + 145, p.begin() + 210, r.begin() + 93);  // time zone
        std::copy(p.begin() + 210, p.begin() + 214, r.begin() + 158);  // lube-belt distance
        return Message(m.sequence, 0x81, 1, r);
    }
    case 0x8104:  // console skin
        r.assign(1024, 0);
        // A width of 511 leaves the last byte of each 512-byte half zero, so the text is always
        // terminated.
        PutText(r, 0, 511, "skin:default");
        PutText(r, 512, 511, "skin:club");
        return Message(m.sequence, 0x81, 4, r);
    case 0x8201: {  // network time
        int t[6];
        std::copy(_time, _time + 6, t);
        // Year 0 means that no time was set.
        if (t[0] == 0) {
            std::time_t now = std::time(nullptr);
            std::tm utc{};
            gmtime_r(&now, &utc);
            // The C library counts years from 1900 and months from 0: 125 and 0 become 2025 and 1.
            int fields[6] = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
            std::copy(fields, fields + 6, t);
        }
        r.assign(9, 0);
        Put16(r, 0, (unsigned)t[0]);
        // The year takes two bytes, so the month lands at 2 and the second at 6; the last two
        // bytes stay zero.
        for (int i = 1; i < 6; ++i) r[1 + i] = (uint8_t)t[i];
        return Message(m.sequence, 0x82, 1, r);
    }
    case 0x8301: {  // sync user
        if (!need(146)) return Ack(m, m.command, 3);
        // The account is looked up before the PIN is compared, so an unknown xID gets 45 whatever
        // the PIN.
        auto found = _accounts.find(Text(p, 2, 14));
        if (found == _accounts.end()) return Ack(m, m.command, 45);
        if (found->second.pin != Text(p, 16, 4)) return Ack(m, m.command, 53);
        const Account& a = found->second;
        r.assign(97, 0);
        r[0] = p[0];
        r[1] = 1;
        PutText(r, 2, 14, a.xid);
        PutText(r, 16, 4, a.pin);
        PutPerson(r, 20, a);
        r[29] = (uint8_t)a.units;
        PutText(r, 30, 65, a.fullName);
        r[95] = (uint8_t)a.acceptedTerms;
        r[96] = (uint8_t)a.shareWorkoutData;
        return Message(m.sequence, 0x83, 1, r);
    }
    case 0x8302: {  // login
        if (!need(61)) return Ack(m, m.command, 3);
        // The same fields as in the sync request, one byte earlier.
        auto found = _accounts.find(Text(p, 1, 14));
        if (found == _accounts.end()) return Ack(m, m.command, 45);
        if (found->second.pin != Text(p, 15, 4)) return Ack(m, m.command, 53);
        const Account& a = found->second;
        r.assign(114, 0);
        r[0] = p[0];
        PutText(r, 1, 36, a.cloudUserId);
        PutPerson(r, 37, a);
        r[45] = (uint8_t)a.language;
        r[46] = (uint8_t)a.units;
        PutText(r, 47, 65, a.fullName);
        r[112] = (uint8_t)a.acceptedTerms;
        r[113] = (uint8_t)a.shareWorkoutData;
        return Message(m.sequence, 0x83, 2, r);
    }
    case 0x8303: {  // register
        if (!need(203)) return Ack(m, m.command, 3);
        Account a;
        a.xid = Text(p, 183, 14);
        if (a.xid.size() < 10) {  // the service gives the account its number
            char number[16];
            // Padded to the field's 14 digits: with `_nextAccount` at 1 the number is
            // 00000050000001.
            std::snprintf(number, sizeof number, "%014d", 50000000 + _nextAccount);
            a.xid = number;
        }
        // Checked before MakeId below advances `_nextAccount`, so a refused registration uses up
        // no number.
        if (_accounts.count(a.xid)) return Ack(m, m.command, 38);
        a.pin = Text(p, 197, 4);
        a.cloudUserId = MakeId(_nextAccount++);
        a.sex = p[43];
        a.weightTenths = (int)Get16(p, 44);
        a.birthYear = (int)Get16(p, 47);
        a.birthMonth = p[49];
        a.birthDay = p[50];
        a.language = p[51];
        a.units = p[52];
        a.fullName = Text(p, 53, 65);
        a.email = Text(p, 118, 65);
        a.acceptedTerms = p[201];
        a.shareWorkoutData = p[202];
        _accounts[a.xid] = a;
        r.assign(37, 0);
        r[0] = p[0];
        PutText(r, 1, 36, a.cloudUserId);
        return Message(m.sequence, 0x83, 3, r);
    }
    case 0x8304:  // check xID
        if (!need(14)) return Ack(m, m.command, 3);
        // A taken xID gives 38 and a free one 0. The passcode reset below is the reverse: there
        // the account must exist.
        return Ack(m, 0x83, _accounts.count(Text(p, 0, 14)) ? 38 : 0);
    case 0x8306:  // reset passcode
        if (!need(14)) return Ack(m, m.command, 3);
        return Ack(m, 0x83, _accounts.count(Text(p, 0, 14)) ? 0 : 45);
    case 0x8305:  // restore factory defaults
        return Ack(m, 0x83, 0);
    case 0x8309: {  // user calories
        if (!need(81)) return Ack(m, m.command, 3);
        std::string id = Text(p, 1, 36);
        // The map is keyed by xID, so the cloud id has to be searched for.
        for (auto& [xid, a] : _accounts) {
            if (a.cloudUserId != id) continue;
            r.assign(49, 0);
            r[0] = p[0];
            PutText(r, 1, 36, a.cloudUserId);
            // Each value takes four bytes, low byte first, at 37, 41 and 45: 300 is sent as 2C 01
            // 00 00.
            for (int i = 0; i < 3; ++i)
                for (int b = 0; b < 4; ++b) r[37 + 4 * i + b] = (uint8_t)(((uint32_t)a.calories[i] >> (8 * b)) & 0xFF);
            return Message(m.sequence, 0x83, 9, r);
        }
        return Ack(m, m.command, 45);
    }
    case 0x830A: {  // unlink user
        if (!need(37)) return Ack(m, m.command, 3);
        // Confirms the request only; the account stays in `_accounts`.
        r = {p[0], 0};
        return Message(m.sequence, 0x83, 10, r);
    }
    case 0x8002:  // live data
        // The payload is checked for size but not added to `_workouts`; Answer has already put it
        // into `_messages`.
        return Ack(m, 0x80, need(133) ? 0 : 3);
    case 0x8003:  // workout complete
        if (!need(99)) return Ack(m, 0x80, 3);
        _workouts.push_back(p);
        return Ack(m, 0x80, 0);
    default:
        return Ack(m, m.command, 2);
    }
}

void CloudServer::SetLocation(const std::string& host, int port, const std::string& path, bool secure) {
    std::lock_guard<std::mutex> lock(_lock);
    _locationHost = host;
    // A negative port makes the reply name this server's own HTTPS port.
    _locationPort = port;
    _locationPath = path;
    _locationSecure = secure;
}

void CloudServer::SetTime(int year, int month, int day, int hour, int minute, int second) {
    std::lock_guard<std::mutex> lock(_lock);
    int t[6] = {year, month, day, hour, minute, second};
    // A year of 0 brings back the host's clock.
    std::copy(t, t + 6, _time);
}

void CloudServer::SetAsset(int model, const int limits[6]) {
    std::lock_guard<std::mutex> lock(_lock);
    _assetModel = model;
    std::copy(limits, limits + 6, _assetLimits);
}

void CloudServer::SetFault(const Fault& fault) {
    std::lock_guard<std::mutex> lock(_lock);
    _fault = fault;
    // A fault with `times` 0 is stored but never applied.
    _haveFault = fault.times != 0;
}

void CloudServer::ClearFault() {
    std::lock_guard<std::mutex> lock(_lock);
    _haveFault = false;
}

void CloudServer::AddAccount(const Account& account) {
    std::lock_guard<std::mutex> lock(_lock);
    Account a = account;
    if (a.cloudUserId.empty()) a.cloudUserId = MakeId(_nextAccount++);
    // Replaces an account with the same xID, its PIN and calories included.
    _accounts[a.xid] = a;
}

std::vector<Received> CloudServer::Messages() {
    std::lock_guard<std::mutex> lock(_lock);
    // A copy, as in the getters below, so the caller can read it while connections add more.
    return _messages;
}

std::vector<Received> CloudServer::MessagesOf(int command, int subCommand) {
    // Messages() takes the lock, so this method must not hold it; the filtering works on the copy.
    std::vector<Received> all = Messages(), some;
    for (const Received& m : all)
        if (m.command == command && m.subCommand == subCommand) some.push_back(m);
    return some;
}

std::map<std::string, Account> CloudServer::Accounts() {
    std::lock_guard<std::mutex> lock(_lock);
    return _accounts;
}

std::vector<std::vector<uint8_t>> CloudServer::Workouts() {
    std::lock_guard<std::mutex> lock(_lock);
    return _workouts;
}

std::vector<std::string> CloudServer::Paths() {
    std::lock_guard<std::mutex> lock(_lock);
    // Entry i here, in UserAgents() and in Heads() belongs to the same request, but a request may
    // arrive between two calls.
    return _paths;
}

std::vector<std::string> CloudServer::UserAgents() {
    std::lock_guard<std::mutex> lock(_lock);
    return _agents;
}

std::vector<std::string> CloudServer::Heads() {
    std::lock_guard<std::mutex> lock(_lock);
    return _heads;
}

int CloudServer::Requests() {
    std::lock_guard<std::mutex> lock(_lock);
    // Counts HTTP requests, not messages: one body can carry several messages, or none that Answer
    // records.
    return _requests;
}

}  // namespace cloudtest
