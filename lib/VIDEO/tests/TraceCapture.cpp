// The test program's LogSoftwareError.
#include "TraceCapture.h"

#include "CKVTNATrace.h"
#include "core/Text.h"

#include <cstdarg>
#include <mutex>

namespace tracecapture {
namespace {

// Keeps the calls of LogSoftwareError in one list that tests copy out and clear, with a single
// mutex guarding all three uses.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
std::vector<Entry>& Kept() {
    static std::vector<Entry> kept;
    return kept;
}

}  // namespace

std::vector<Entry> Entries() {
    std::lock_guard<std::mutex> lock(Lock());
    return Kept();
}

void Clear() {
    std::lock_guard<std::mutex> lock(Lock());
    Kept().clear();
}

}  // namespace tracecapture

void CKVTNATrace::LogSoftwareError(const wchar_t* where, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    // The text is built before the lock is taken, so the lock covers only the push; a null format
    // gives an empty text.
    std::wstring text = format ? plat::FormatV(format, args) : std::wstring();
    va_end(args);
    std::lock_guard<std::mutex> lock(tracecapture::Lock());
    tracecapture::Kept().push_back({where ? where : L"", format ? format : L"", text});
}
