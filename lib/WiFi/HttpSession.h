// HttpSession: the HTTP or HTTPS endpoint of the cloud client and its POST
// requests, over libcurl, which loads with the first request (CurlCalls.h):
// without it every request fails as one that could not be sent.
//
// Every request makes a new connection (the client always asks to
// reconnect), so an endpoint set with SetServer is used from the next
// request on. HTTPS always checks the server's certificate and host name
// against the device's "Root" certificate store (net/CertStore.h); nothing
// turns that off. A request has a connect time-out and a total time-out, so a
// server that accepts and never answers ends it. The reply body is kept up to
// cloud::kMaxBody bytes; the rest is read and dropped.
#pragma once

#include "CloudMessage.h"
#include "core/Types.h"

#include <string>
#include <vector>


class HttpSession {
public:
    static constexpr long kDefaultConnectTimeoutMs = 10000;
    static constexpr long kDefaultTotalTimeoutMs = 30000;

    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void SetServer(const std::wstring& host, int port, bool secure);
    void SetTimeouts(long connectMs, long totalMs);
    // Opens the library on first use; a new connection for every request
    // made with `reconnect`.
    bool Connect(bool reconnect);
    // One POST of `length` bytes to `path` (empty: "/"). The reply comes back
    // filled, or without body and with status -1 when it could not be sent
    // or no reply came in time.
    void Post(HttpReply& reply, const std::wstring& path, const std::wstring& contentType, const BYTE* body,
              unsigned length, bool reconnect);

    std::wstring Host() const { return _host; }
    int Port() const { return _port; }
    bool Secure() const { return _secure; }

private:
    std::wstring _host;
    int _port;
    bool _secure;
    long _connectTimeoutMs;
    long _totalTimeoutMs;
    void* _handle;  // CURL*, kept between requests
};
