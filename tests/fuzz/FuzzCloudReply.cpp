// libFuzzer target: the cloud client's reply checks. The input's first byte
// picks the HTTP status and content type, the rest is the reply body. Every
// request's check runs on it; a reply a check accepts has its fields read as
// far as that request's minimum length, and the body is walked as a batch
// reply. The body is held in a buffer of exactly its size (plus the zero the
// transport adds), so a read past it is caught by the sanitizer.
#include "CloudMessage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

volatile unsigned sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > cloud::kMaxBody + 1) return 0;
    HttpReply reply;
    reply.statusCode = (data[0] & 1) ? 200 : 404;
    reply.contentType = (data[0] & 2) ? L"application/octet-stream" : L"text/plain";
    reply.bodyLength = (unsigned)(size - 1);
    reply.body.assign(data + 1, data + size);
    reply.body.push_back(0);
    unsigned sum = 0;
    for (const cloud::RequestKind& kind : cloud::kRequestKinds) {
        if (cloud::CheckReply(reply, kind) >= 0) continue;
        const BYTE* payload = cloud::ReplyPayload(reply);
        for (unsigned at = 0; at + 2 <= kind.replySize; at += 2) sum += cloud::Get(payload, cloud::Field{at, 2});
        sum += (unsigned)cloud::FieldText(payload, cloud::Field{0, kind.replySize}).size();
    }
    std::vector<int> statuses;
    cloud::BatchStatuses(reply.Data(), reply.bodyLength, statuses);
    sink = sum + (unsigned)statuses.size();
    return 0;
}
