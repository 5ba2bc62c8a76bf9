/*
 * Turns the bytes of a video event file into the header, texts and events of a CQVVideo.
 * ReadVideoEventFile steps from record to record by the size each one states, and ReadRecord
 * checks a record's length for its type before reading its fields. The video is filled along the
 * way, so what came before a malformed record stays in it, and S_OK does not mean that the whole
 * file was read.
 */
#include "QVEventFile.h"

#include "core/Codec.h"
#include "core/Debug.h"

#include <climits>
#include <cstring>

namespace {

constexpr size_t kMaxTextUnits = 259;

uint32_t U32(const unsigned char* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

// The header's counts go into signed fields: one beyond their range is kept
// as the largest they hold, never as a negative number.
int Saturated(uint32_t value) { return value > (uint32_t)INT_MAX ? INT_MAX : (int)value; }

void Malformed(const char* why) {
    OutputDebugStringW(L"Malformed QV object!!!!!!!!!!!!!\n");
    NKDbgPrintfW(L"QV event file: %S; reading stops\n", why);
}

// A zero-terminated UTF-8 text in [begin, end); false when no zero byte ends it.
bool TerminatedText(const unsigned char* begin, const unsigned char* end, std::wstring& text) {
    const void* zero = memchr(begin, 0, (size_t)(end - begin));
    if (!zero) return false;
    text = QVFileText(reinterpret_cast<const char*>(begin), (size_t)(static_cast<const unsigned char*>(zero) - begin));
    return true;
}

// Interprets one record that lies wholly within the data; false when malformed.
bool ReadRecord(const unsigned char* r, size_t size, CQVVideo& video) {
    switch (U32(r)) {
    case QV_RECORD_HEADER: {
        if (size < kQVHeaderRecordSize) return Malformed("header record too short"), false;
        std::wstring name;
        // The name must end within its 104 bytes, 16 to 119; the frame rate follows at 120.
        if (!TerminatedText(r + 16, r + 120, name)) return Malformed("video name without its end"), false;
        if (!IsPlainQVName(name)) return Malformed("video name is not a plain file name"), false;
        video.SetHeader(Saturated(U32(r + 12)), name, Saturated(U32(r + 120)));
        return true;
    }
    case QV_RECORD_TEXT: {
        if (size < kQVTextRecordMinSize) return Malformed("text record too short"), false;
        std::wstring text;
        if (!TerminatedText(r + 24, r + size, text)) return Malformed("text without its end"), false;
        video.AddText((int)U32(r + 12), (int)U32(r + 16), text);
        return true;
    }
    case QV_RECORD_EVENT: {
        if (size < kQVEventRecordSize) return Malformed("event record too short"), false;
        CQVEvent e;
        // Event fields are cast, not saturated, so that a stored 0x8FFFFFFF arrives as
        // QV_NO_VALUE.
        e._frame = (int)U32(r + 16);
        e._level = (int)U32(r + 20);
        e._incline = (int)U32(r + 24);
        e._sound = (int)U32(r + 28);
        e._message = (int)U32(r + 32);
        video.AddEvent((int)U32(r + 12), e);
        return true;
    }
    // A record of another type is no error; the caller steps over it by its size.
    default: return true;
    }
}

}  // namespace

std::wstring QVFileText(const char* utf8, size_t bytes) {
    std::wstring text = plat::FromUtf8(std::string_view(utf8, bytes));
    size_t units = 0, keep = 0;
    for (; keep < text.size(); ++keep) {
        // A character above 0xFFFF takes two UTF-16 units. If 258 units are used and such a
        // character follows, the count reaches 260 and the text ends before it, so no pair is
        // split.
        units += text[keep] > 0xFFFF ? 2 : 1;
        if (units > kMaxTextUnits) break;
    }
    text.resize(keep);
    return text;
}

bool IsPlainQVName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    return name.find_first_of(L"\\/") == std::wstring::npos;
}

int ReadVideoEventFile(const unsigned char* data, size_t length, CQVVideo& video) {
    if (!data) return S_OK;
    size_t offset = 0;
    // offset never passes length, so the subtraction cannot wrap. Fewer than 12 bytes left over
    // are ignored.
    while (length - offset >= 12) {
        const unsigned char* r = data + offset;
        const uint32_t size = U32(r + 4);
        // A size of 0 would keep the loop on the same record for ever; this is the one case that
        // returns a failure.
        if (size == 0) return E_FAIL;
        if (size > length - offset) {
            Malformed("record larger than the rest of the file");
            return S_OK;
        }
        if (size < 12) {
            Malformed("record smaller than its own fields");
            return S_OK;
        }
        if (!ReadRecord(r, size, video)) return S_OK;
        offset += size;
    }
    return S_OK;
}
