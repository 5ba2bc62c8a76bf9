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

struct Kind {
    BYTE command, subCommand;
    unsigned minimum;
};
constexpr Kind kKinds[] = {
    {0x82, 1, 19}, {0x83, 0, 12}, {0x81, 1, 173}, {0x83, 1, 107}, {0x83, 2, 124}, {0x83, 3, 47},
    {0x81, 2, 46}, {0x81, 3, 525}, {0x83, 9, 59}, {0x83, 10, 12}, {0x81, 4, 1034},
};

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
    for (const Kind& k : kKinds) {
        int status = cloud::CheckReply(reply, k.command, k.subCommand, k.minimum);
        if (status >= 0) continue;
        const BYTE* payload = reply.Data() + cloud::kHeaderSize;
        const unsigned fields = k.minimum - cloud::kHeaderSize;
        for (unsigned at = 0; at + 2 <= fields; at += 2) sum += cloud::GetU16(payload + at);
        sum += (unsigned)cloud::FieldText(payload, fields).size();
    }
    std::vector<int> statuses;
    cloud::BatchStatuses(reply.Data(), reply.bodyLength, statuses);
    sink = sum + (unsigned)statuses.size();
    return 0;
}
