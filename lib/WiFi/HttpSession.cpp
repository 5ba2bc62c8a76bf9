// HttpSession over libcurl, loaded with the first request (CurlCalls.h).
#include "HttpSession.h"

#include "CloudMessage.h"
#include "CurlCalls.h"
#include "TextBuffers.h"
#include "core/Debug.h"
#include "net/CertStore.h"

namespace {

constexpr const char* kUserAgent = "KVT CONSOLE";

// The reply's body, kept up to the cap. The callback always takes the whole
// chunk: a short count would abort the transfer.
size_t KeepBody(char* data, size_t size, size_t count, void* context) {
    // Were the cap 100 with 90 bytes kept, a chunk of 16 would add 10 and still return 16.
    auto* body = static_cast<std::vector<BYTE>*>(context);
    const size_t bytes = size * count;
    if (body->size() < cloud::kMaxBody) {
        size_t room = cloud::kMaxBody - body->size();
        body->insert(body->end(), data, data + (bytes < room ? bytes : room));
    }
    return bytes;
}

}  // namespace

// No handle is made here, so building a session does not load libcurl; Connect does that.
HttpSession::HttpSession()
    : _port(80), _secure(false), _connectTimeoutMs(kDefaultConnectTimeoutMs), _totalTimeoutMs(kDefaultTotalTimeoutMs),
      _handle(nullptr) {}

HttpSession::~HttpSession() {
    // A handle exists only if CurlLibrary returned the table before, so its result needs no null
    // check here.
    if (_handle) CurlLibrary()->easyCleanup(static_cast<CURL*>(_handle));
}

// Nothing is checked here: Post rejects an empty host or a port outside 1 to 65535.
void HttpSession::SetServer(const std::wstring& host, int port, bool secure) {
    _host = host;
    _port = port;
    _secure = secure;
}

void HttpSession::SetTimeouts(long connectMs, long totalMs) {
    _connectTimeoutMs = connectMs;
    _totalTimeoutMs = totalMs;
}

// Makes the handle once and keeps it for later calls. No network traffic happens here; the
// connection is opened by easyPerform in Post.
bool HttpSession::Connect(bool reconnect) {
    const CurlCalls* curl = CurlLibrary();
    if (!curl) return false;
    if (!_handle) _handle = curl->easyInit();
    if (_handle && reconnect) curl->easySetopt(static_cast<CURL*>(_handle), CURLOPT_FRESH_CONNECT, 1L);
    return _handle != nullptr;
}

void HttpSession::Post(HttpReply& reply, const std::wstring& path, const std::wstring& contentType, const BYTE* body,
                       unsigned length, bool reconnect) {
    // Cleared first, so each early return leaves a default reply and nothing of an earlier one.
    reply = HttpReply();
    if (!Connect(reconnect)) return;
    const CurlCalls& c = *CurlLibrary();
    CURL* curl = static_cast<CURL*>(_handle);
    // Clears the last request's options, among them pointers to its local buffers. It also clears
    // the option Connect has just set, which is why FRESH_CONNECT is set again below.
    c.easyReset(curl);

    // The URL from its parts: host and path come from a server's reply and
    // must not be able to change anything else of it.
    CURLU* url = c.url();
    const std::string host = WideToUtf8(_host);
    std::string object = WideToUtf8(path);
    // An empty path becomes "/", and "a/b" becomes "/a/b".
    if (object.empty() || object[0] != '/') object.insert(object.begin(), '/');
    const std::string port = std::to_string(_port);
    bool urlOk = url && c.urlSet(url, CURLUPART_SCHEME, _secure ? "https" : "http", 0) == CURLUE_OK &&
                 c.urlSet(url, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
                 c.urlSet(url, CURLUPART_PORT, port.c_str(), 0) == CURLUE_OK &&
                 c.urlSet(url, CURLUPART_PATH, object.c_str(), 0) == CURLUE_OK;
    if (!urlOk || _host.empty() || _port <= 0 || _port > 65535) {
        // The URL handle is all there is to free at this point, and curl_url_cleanup accepts null.
        c.urlCleanup(url);
        NKDbgPrintfW(L"HttpSession: no valid endpoint\r\n");
        return;
    }

    // A header name with a colon and no value tells libcurl to leave that header out. The list
    // copies each string.
    curl_slist* headers = nullptr;
    std::string typeHeader;
    if (body && !contentType.empty()) {
        typeHeader = "Content-Type: " + WideToUtf8(contentType);
        headers = c.slistAppend(headers, typeHeader.c_str());
    }
    headers = c.slistAppend(headers, "Expect:");  // no 100-continue round
    // The console names no accept types; libcurl would send "Accept: */*".
    headers = c.slistAppend(headers, "Accept:");

    std::vector<BYTE> received;
    c.easySetopt(curl, CURLOPT_CURLU, url);
    c.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    c.easySetopt(curl, CURLOPT_USERAGENT, kUserAgent);
    c.easySetopt(curl, CURLOPT_PROXY, "");
    c.easySetopt(curl, CURLOPT_NOPROXY, "*");
    // FRESH_CONNECT keeps this request off an older connection; FORBID_REUSE closes the new one
    // afterwards.
    c.easySetopt(curl, CURLOPT_FRESH_CONNECT, reconnect ? 1L : 0L);
    c.easySetopt(curl, CURLOPT_FORBID_REUSE, reconnect ? 1L : 0L);
    c.easySetopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // A redirect is not followed: its 3xx status goes back to the caller as the reply.
    c.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    c.easySetopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy this data, so `body` must stay valid until easyPerform returns.
    c.easySetopt(curl, CURLOPT_POSTFIELDS, body ? reinterpret_cast<const char*>(body) : "");
    // The explicit size lets the body hold zero bytes: 41 00 42 goes out as 3 bytes, where a
    // string length would give 1.
    c.easySetopt(curl, CURLOPT_POSTFIELDSIZE, body ? (long)length : 0L);
    c.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    // The total time includes connecting: with the defaults, a connect that takes 4 s leaves 26 s
    // for the rest.
    c.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, _connectTimeoutMs);
    c.easySetopt(curl, CURLOPT_TIMEOUT_MS, _totalTimeoutMs);
    c.easySetopt(curl, CURLOPT_WRITEFUNCTION, KeepBody);
    c.easySetopt(curl, CURLOPT_WRITEDATA, &received);
    std::string trust;
    if (_secure) {
        trust = PlatformNet_CertStoreFile(L"Root");
        c.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        c.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        c.easySetopt(curl, CURLOPT_CAINFO, trust.c_str());
    } else {
        c.easySetopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    }

    CURLcode result = c.easyPerform(curl);
    // Stays 0 when no status line arrived, and the reply then keeps its default values.
    long status = 0;
    c.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // A reply whose status line came in counts as read, even when its body
    // was cut short: the request's checks judge what arrived.
    if (status > 0) {
        reply.statusCode = (int)status;
        // The text belongs to the handle, so it is converted to a string of the reply's own; it is
        // null when the server sent no Content-Type.
        const char* type = nullptr;
        if (c.easyGetinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) reply.contentType = Utf8ToWide(type);
        // Taken without the zero added below: 5 received bytes give bodyLength 5 and a body vector
        // of 6.
        reply.bodyLength = (unsigned)received.size();
        reply.body.assign(received.begin(), received.end());
        reply.body.push_back(0);
    }
    // An error can come with a filled reply, as when the time-out strikes after the status line.
    if (result != CURLE_OK)
        NKDbgPrintfW(L"HttpSession: %s (status %d, %u bytes)\r\n", Utf8ToWide(c.easyStrerror(result)).c_str(),
                     (int)status, reply.bodyLength);
    // The handle outlives this call, so it must let go of the list and the URL before they are
    // freed.
    c.easySetopt(curl, CURLOPT_HTTPHEADER, nullptr);
    c.easySetopt(curl, CURLOPT_CURLU, nullptr);
    c.slistFreeAll(headers);
    c.urlCleanup(url);
}
