/*
 * Turns the bytes of an XML file into a BSTR, has the platform's DOM parse it and hands one
 * top-level element to the caller's callback. ReadDocument drives this: DocumentToBstr chooses the
 * code page from the declaration, the byte order mark or the bytes themselves, and a failed parse
 * goes to the trace log. Inside the callback the caller walks the element with ForEachChild,
 * SameName, Text and Number. No state is kept between calls, and the document is released before
 * ReadDocument returns, so nodes must not be kept past the callback.
 */
#include "QVXml.h"

#include "CKVTNATrace.h"
#include "core/Com.h"
#include "core/Text.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

namespace qvxml {

namespace {

constexpr UINT kWindows1252 = 1252;
// No declaration, or one naming an encoding not read here.
constexpr UINT kUndeclared = 0xFFFFFFFF;

// The bytes up to the first zero byte, at most `length`.
std::string_view UpToZero(const void* bytes, unsigned long length) {
    const char* text = static_cast<const char*>(bytes);
    // Null must be caught before memchr, which may not be given a null pointer.
    if (!text) return {};
    const void* zero = memchr(text, 0, length);
    // The view points into the caller's bytes and must not outlive them. The bytes "ab", zero,
    // "cd" with length 5 give a view of 2; without the zero it would be 5.
    return std::string_view(text, zero ? (size_t)(static_cast<const char*>(zero) - text) : (size_t)length);
}

BSTR ToBstr(UINT codePage, std::string_view text) {
    // MultiByteToWideChar reports a length of 0 as an error, so empty text gets its empty,
    // non-null BSTR here.
    if (text.empty()) return SysAllocStringLen(nullptr, 0);
    // The first call only counts the UTF-16 units; the second converts into a buffer of that size.
    const int wide = MultiByteToWideChar(codePage, 0, text.data(), (int)text.size(), nullptr, 0);
    std::vector<wchar_t> buffer((size_t)wide > 0 ? (size_t)wide : 1);
    const int made = MultiByteToWideChar(codePage, 0, text.data(), (int)text.size(), buffer.data(), wide);
    // A failed conversion yields an empty BSTR, not null.
    return plat::AllocBstr(std::wstring_view(buffer.data(), made > 0 ? (size_t)made : 0));
}

// Just the four white-space characters of XML; isspace would follow the locale and accept others.
bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The code page of the encoding named by the XML declaration that opens
// `text`. ISO-8859-1 and ASCII are read as Windows-1252, which holds them
// (documents that say Latin-1 are Windows-1252 far more often than they
// mean its C1 control characters).
UINT DeclaredCodePage(std::string_view text) {
    // The size test keeps text[5] in range. White space is required after the five characters so
    // that "<?xml-stylesheet" is not taken for a declaration.
    if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !IsXmlSpace(text[5])) return kUndeclared;
    const std::string_view declaration = text.substr(0, text.find("?>"));
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return kUndeclared;
    // Skips the 8 letters of "encoding". From here each character is read only after checking that
    // the declaration has not ended.
    at += 8;
    while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return kUndeclared;
    ++at;
    while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return kUndeclared;
    // The closing quote must be the same character as the opening one. For encoding="ISO-8859-1"
    // the name becomes iso-8859-1 and the result 1252.
    const size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos) return kUndeclared;
    std::string name(declaration.substr(at + 1, end - at - 1));
    // The cast matters: tolower is undefined for the negative values a signed char can hold.
    for (char& c : name) c = (char)tolower((unsigned char)c);
    if (name == "utf-8" || name == "utf8") return CP_UTF8;
    for (const char* western : {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1", "windows-1252",
                                "cp1252", "us-ascii", "ascii"})
        if (name == western) return kWindows1252;
    return kUndeclared;
}

bool IsValidUtf8(std::string_view text) {
    // Empty text is tested apart because the call returns 0 for it, as it does for an invalid
    // sequence. Plain ASCII passes as UTF-8.
    return text.empty() ||
           MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), (int)text.size(), nullptr, 0) > 0;
}

}  // namespace

// Neither a declaration nor a byte order mark is looked at here, unlike in DocumentToBstr.
BSTR AnsiToBstr(const void* bytes, unsigned long length) { return ToBstr(CP_ACP, UpToZero(bytes, length)); }

BSTR DocumentToBstr(const char* bytes, unsigned long length) {
    std::string_view text = UpToZero(bytes, length);
    const bool marked = text.substr(0, 3) == "\xEF\xBB\xBF";
    // The mark has to go first, since DeclaredCodePage expects "<?xml" at the very start.
    if (marked) text.remove_prefix(3);
    UINT codePage = DeclaredCodePage(text);
    // A recognised declaration wins even over a byte order mark. Otherwise a lone byte E9 before a
    // letter, invalid in UTF-8, sends the whole text to the ANSI code page.
    if (codePage == kUndeclared) codePage = marked || IsValidUtf8(text) ? CP_UTF8 : CP_ACP;
    return ToBstr(codePage, text);
}

namespace {

void LogParseError(IXMLDOMDocument* document, const wchar_t* where) {
    IXMLDOMParseError* error = nullptr;
    if (!document || FAILED(document->get_parseError(&error)) || !error) {
        CKVTNATrace::LogSoftwareError(where, L"XML parse failed, but doc is NULL\n");
        CKVTNATrace::ShowSoftwareMessage(where, L"XML parse failed, but doc is NULL\n");
        return;
    }
    // These starting values are what gets logged when a getter fails.
    LONG code = 0, line = 0, position = 0;
    BSTR url = nullptr, reason = nullptr;
    error->get_errorCode(&code);
    error->get_url(&url);
    error->get_reason(&reason);
    error->get_line(&line);
    error->get_linepos(&position);
    const std::wstring urlText = plat::BstrText(url), reasonText = plat::BstrText(reason);
    const wchar_t* format = L"XML parse failed with code %ld.\n\tURL: %s\n\tReason: %s\n\tLine: %ld\n\tChar: %ld\n\t";
    CKVTNATrace::LogSoftwareError(where, format, code, urlText.c_str(), reasonText.c_str(), line, position);
    CKVTNATrace::ShowSoftwareMessage(where, format, code, urlText.c_str(), reasonText.c_str(), line, position);
    // The getters hand over ownership of both strings, so they are freed here.
    SysFreeString(url);
    SysFreeString(reason);
    error->Release();
}

}  // namespace

HRESULT ReadDocument(const char* data, unsigned long length, const wchar_t* where, const wchar_t* top,
                     const std::function<void()>& reset, const std::function<void(IXMLDOMNode*)>& read) {
    (void)length;  // the text ends at its first zero byte, as the files are written
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IXMLDOMDocument* document = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_SERVER, IID_IXMLDOMDocument,
                                  reinterpret_cast<void**>(&document));
    if (FAILED(hr) || !document) {
        CKVTNATrace::LogSoftwareError(where, L"Failed to create XML instance! Error = 0x%08X\r\n", hr);
        CoUninitialize();
        // Creation can also report success without a document; that becomes E_FAIL so the caller
        // does not see success.
        return FAILED(hr) ? hr : E_FAIL;
    }
    // Runs only once the document exists: a failed creation leaves the caller's old values, while
    // a text that does not parse leaves the reset ones.
    reset();
    // The length is not trusted: the text ends at its first zero byte, and
    // never past the data.
    BSTR text = DocumentToBstr(data, data ? (unsigned long)strnlen(data, length) : 0);
    // Stays false when no BSTR could be made, so running out of memory is logged like a failed
    // parse.
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (text) document->loadXML(text, &loaded);
    SysFreeString(text);
    if (loaded == VARIANT_TRUE) {
        bool found = false;
        ForEachChild(document, [&](IXMLDOMNode* node, const std::wstring& name) {
            // The walk cannot be ended early, so `found` passes over the remaining nodes. The name
            // test also skips the declaration and comments, which are children of the document
            // too. Without a match `read` is never called and the result is still S_OK.
            if (found || !SameName(name, top)) return;
            found = true;
            read(node);
        });
    } else {
        LogParseError(document, where);
    }
    // Must come before CoUninitialize, after which the interface may no longer be used.
    document->Release();
    CoUninitialize();
    return S_OK;
}

void ForEachChild(IXMLDOMNode* node, const std::function<void(IXMLDOMNode*, const std::wstring&)>& each) {
    plat::ForEachXmlChild(node, each);
}

std::wstring Text(IXMLDOMNode* node) { return plat::XmlText(node); }

bool SameName(const std::wstring& a, const wchar_t* b) {
    const size_t n = wcslen(b);
    // Equal lengths keep the loop in range and rule out prefixes: "INF" does not match "INFO".
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (towlower((wint_t)a[i]) != towlower((wint_t)b[i])) return false;
    return true;
}

int Number(const std::wstring& text) { return plat::XmlNumber(text); }

}  // namespace qvxml
