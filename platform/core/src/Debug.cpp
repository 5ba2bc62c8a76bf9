// The debug output. One lock serialises the writes, so that a write cut short
// by the kernel is finished before another thread's text goes out.
#include "core/Debug.h"

#include "core/internal/HostWrite.h"
#include "core/Codec.h"
#include "core/Text.h"

#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <string_view>

#include <unistd.h>

namespace {

struct DebugOutput {
    std::mutex lock;
    bool capturing = false;
    std::wstring captured;
};

DebugOutput& Output() {
    static DebugOutput output;
    return output;
}

void Print(std::wstring_view text) {
    if (text.empty()) return;
    const std::string bytes = plat::ToUtf8(text);
    DebugOutput& out = Output();
    std::lock_guard<std::mutex> guard(out.lock);
    if (out.capturing) {
        out.captured.append(text);
        return;
    }
    // With nowhere to write, the text is lost, as on a device with no debugger.
    plat::WriteAll(STDERR_FILENO, bytes.data(), bytes.size());
}

}  // namespace

extern "C" void OutputDebugStringW(LPCWSTR lpOutputString) {
    if (lpOutputString) Print(lpOutputString);
}

extern "C" void NKDbgPrintfW(LPCWSTR lpszFmt, ...) {
    if (!lpszFmt) return;
    va_list args;
    va_start(args, lpszFmt);
    std::wstring text = plat::FormatV(lpszFmt, args);
    va_end(args);
    Print(text);
}

void PlatformDebug_BeginCapture() {
    DebugOutput& out = Output();
    std::lock_guard<std::mutex> guard(out.lock);
    out.capturing = true;
    out.captured.clear();
}

std::wstring PlatformDebug_EndCapture() {
    DebugOutput& out = Output();
    std::lock_guard<std::mutex> guard(out.lock);
    out.capturing = false;
    std::wstring text;
    text.swap(out.captured);
    return text;
}
