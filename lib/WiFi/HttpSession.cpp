// HttpSession over libcurl.
#include "HttpSession.h"

#include "CloudMessage.h"
#include "TextBuffers.h"
#include "core/Debug.h"
#include "net/CertStore.h"

#include <curl/curl.h>

#include <mutex>

namespace {

constexpr const char* kUserAgent = "KVT CONSOLE";

// The reply's body, kept up to the cap. The callback always takes the whole
// chunk: a short count would abort the transfer.
size_t KeepBody(char* data, size_t size, size_t count, void* context) {
    auto* body = static_cast<std::vector<BYTE>*>(context);
    const size_t bytes = size * count;
    if (body->size() < cloud::kMaxBody) {
        size_t room = cloud::kMaxBody - body->size();
        body->insert(body->end(), data, data + (bytes < room ? bytes : room));
    }
    return bytes;
}

void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpSession::HttpSession()
    : _port(80), _secure(false), _connectTimeoutMs(kDefaultConnectTimeoutMs), _totalTimeoutMs(kDefaultTotalTimeoutMs),
      _handle(nullptr) {}

HttpSession::~HttpSession() {
    if (_handle) curl_easy_cleanup(static_cast<CURL*>(_handle));
}

void HttpSession::SetServer(const std::wstring& host, int port, bool secure) {
    _host = host;
    _port = port;
    _secure = secure;
}

void HttpSession::SetTimeouts(long connectMs, long totalMs) {
    _connectTimeoutMs = connectMs;
    _totalTimeoutMs = totalMs;
}

bool HttpSession::Connect(bool reconnect) {
    if (!_handle) {
        InitLibrary();
        _handle = curl_easy_init();
    }
    if (_handle && reconnect) curl_easy_setopt(static_cast<CURL*>(_handle), CURLOPT_FRESH_CONNECT, 1L);
    return _handle != nullptr;
}

void HttpSession::Post(HttpReply& reply, const std::wstring& path, const std::wstring& contentType, const BYTE* body,
                       unsigned length, bool reconnect) {
    reply = HttpReply();
    if (!Connect(reconnect)) return;
    CURL* curl = static_cast<CURL*>(_handle);
    curl_easy_reset(curl);

    // The URL from its parts: host and path come from a server's reply and
    // must not be able to change anything else of it.
    CURLU* url = curl_url();
    const std::string host = WideToUtf8(_host);
    std::string object = WideToUtf8(path);
    if (object.empty() || object[0] != '/') object.insert(object.begin(), '/');
    const std::string port = std::to_string(_port);
    bool urlOk = url && curl_url_set(url, CURLUPART_SCHEME, _secure ? "https" : "http", 0) == CURLUE_OK &&
                 curl_url_set(url, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
                 curl_url_set(url, CURLUPART_PORT, port.c_str(), 0) == CURLUE_OK &&
                 curl_url_set(url, CURLUPART_PATH, object.c_str(), 0) == CURLUE_OK;
    if (!urlOk || _host.empty() || _port <= 0 || _port > 65535) {
        curl_url_cleanup(url);
        NKDbgPrintfW(L"HttpSession: no valid endpoint\r\n");
        return;
    }

    curl_slist* headers = nullptr;
    std::string typeHeader;
    if (body && !contentType.empty()) {
        typeHeader = "Content-Type: " + WideToUtf8(contentType);
        headers = curl_slist_append(headers, typeHeader.c_str());
    }
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round
    // The console names no accept types; libcurl would send "Accept: */*".
    headers = curl_slist_append(headers, "Accept:");

    std::vector<BYTE> received;
    curl_easy_setopt(curl, CURLOPT_CURLU, url);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, reconnect ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, reconnect ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body ? reinterpret_cast<const char*>(body) : "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, body ? (long)length : 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, _connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, _totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    std::string trust;
    if (_secure) {
        trust = PlatformNet_CertStoreFile(L"Root");
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_CAINFO, trust.c_str());
    } else {
        curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    }

    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // A reply whose status line came in counts as read, even when its body
    // was cut short: the request's checks judge what arrived.
    if (status > 0) {
        reply.statusCode = (int)status;
        const char* type = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            reply.contentType = Utf8ToWide(type);
        reply.bodyLength = (unsigned)received.size();
        reply.body.assign(received.begin(), received.end());
        reply.body.push_back(0);
    }
    if (result != CURLE_OK)
        NKDbgPrintfW(L"HttpSession: %s (status %d, %u bytes)\r\n", Utf8ToWide(curl_easy_strerror(result)).c_str(),
                     (int)status, reply.bodyLength);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_CURLU, nullptr);
    curl_slist_free_all(headers);
    curl_url_cleanup(url);
}
