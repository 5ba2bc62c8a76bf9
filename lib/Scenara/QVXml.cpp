#include "QVXml.h"

#include "CKVTNATrace.h"
#include "core/Com.h"
#include "core/Text.h"

#include <climits>
#include <cstring>
#include <cwctype>
#include <vector>

namespace qvxml {

BSTR AnsiToBstr(const void* bytes, unsigned long length) {
    const char* text = static_cast<const char*>(bytes);
    const void* zero = text ? memchr(text, 0, length) : nullptr;
    const int count = text ? (int)(zero ? static_cast<const char*>(zero) - text : (ptrdiff_t)length) : 0;
    if (count == 0) return SysAllocStringLen(nullptr, 0);
    const int wide = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
    std::vector<wchar_t> buffer((size_t)wide > 0 ? (size_t)wide : 1);
    const int made = MultiByteToWideChar(CP_ACP, 0, text, count, buffer.data(), wide);
    return plat::AllocBstr(std::wstring_view(buffer.data(), made > 0 ? (size_t)made : 0));
}

namespace {

void LogParseError(IXMLDOMDocument* document, const wchar_t* where) {
    IXMLDOMParseError* error = nullptr;
    if (!document || FAILED(document->get_parseError(&error)) || !error) {
        CKVTNATrace::LogSoftwareError(where, L"XML parse failed, but doc is NULL\n");
        CKVTNATrace::ShowSoftwareMessage(where, L"XML parse failed, but doc is NULL\n");
        return;
    }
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
        return FAILED(hr) ? hr : E_FAIL;
    }
    reset();
    // The length is not trusted: the text ends at its first zero byte, and
    // never past the data.
    BSTR text = AnsiToBstr(data, data ? (unsigned long)strnlen(data, length) : 0);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (text) document->loadXML(text, &loaded);
    SysFreeString(text);
    if (loaded == VARIANT_TRUE) {
        bool found = false;
        ForEachChild(document, [&](IXMLDOMNode* node, const std::wstring& name) {
            if (found || !SameName(name, top)) return;
            found = true;
            read(node);
        });
    } else {
        LogParseError(document, where);
    }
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
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (towlower((wint_t)a[i]) != towlower((wint_t)b[i])) return false;
    return true;
}

int Number(const std::wstring& text) { return plat::XmlNumber(text); }

}  // namespace qvxml
