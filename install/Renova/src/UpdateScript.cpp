// Reading the update script.
#include "UpdateScript.h"

#include "UpdateHelpers.h"

#include "core/Codec.h"
#include "core/Com.h"
#include "core/Debug.h"
#include "core/Files.h"
#include "core/Text.h"
#include "com/XmlDom.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <functional>
#include <map>

namespace {

// Turns the bytes of the update script on the USB drive into the fields of a CUpdateScript, which
// the monitor then reads to choose and run its steps. Load checks the path and reads the file
// whole; LoadBytes decodes it, parses it with the platform's XML DOM and passes the "update"
// element to the Parse methods, each of which walks one element's children. Element names the
// parsers do not know are passed over, and missing or unusable values end as an empty text or a
// default. The DOM needs COM, which the CUpdateScript object itself starts and ends.
const wchar_t kScriptPath[] = L"\\hdd\\update.config";
// The default sizes serve both Reset and FontSize, so a size left out and a size out of range give
// the same result.
constexpr int kDefaultTitleSize = 14;
constexpr int kDefaultItemTextSize = 12;
constexpr int kDefaultPort = 1;
constexpr int kSmallestFontSize = 1;
constexpr int kLargestFontSize = 200;

// A text field: longer than the field holds is not taken.
std::wstring ScriptText(IXMLDOMNode* node) {
    std::wstring text = plat::XmlText(node);
    // An overlong text is dropped whole, not cut, since a shortened path could name another file.
    // For the io and os file names, empty means to ChooseSteps that there is no such step.
    return text.size() > kMaxScriptText ? std::wstring() : text;
}

// The leading decimal digits (after blanks and a sign), saturating; 0 without digits.
int ScriptNumber(IXMLDOMNode* node) { return plat::XmlNumber(plat::XmlText(node)); }

// A font size the window can draw, else the default.
int FontSize(IXMLDOMNode* node, int fallback) {
    // 20 is taken as it is; 0, -3 and 500 give the fallback, and so does a text without digits,
    // which reads as 0.
    const int size = ScriptNumber(node);
    return size >= kSmallestFontSize && size <= kLargestFontSize ? size : fallback;
}

// Counts child nodes of whatever kind; a null node or a failed call gives 0.
LONG ChildCount(IXMLDOMNode* node) {
    IXMLDOMNodeList* children = nullptr;
    LONG count = 0;
    if (node && node->get_childNodes(&children) == S_OK && children) {
        children->get_length(&count);
        children->Release();
    }
    return count;
}

// The element's attributes by exact name (the first of a name wins).
std::map<std::wstring, std::wstring> Attributes(IXMLDOMNode* node) {
    std::map<std::wstring, std::wstring> found;
    IXMLDOMNamedNodeMap* attributes = nullptr;
    // A node that cannot carry attributes, such as a comment, yields a null map and so an empty
    // result.
    if (node->get_attributes(&attributes) != S_OK || !attributes) return found;
    LONG count = 0;
    attributes->get_length(&count);
    for (LONG i = 0; i < count; ++i) {
        IXMLDOMNode* attribute = nullptr;
        if (attributes->get_item(i, &attribute) != S_OK || !attribute) continue;
        BSTR name = nullptr;
        attribute->get_nodeName(&name);
        found.emplace(plat::BstrText(name), plat::XmlText(attribute));
        // The name and the attribute node were handed to this loop with ownership, so both are
        // released on each turn.
        SysFreeString(name);
        attribute->Release();
    }
    attributes->Release();
    return found;
}

// An attribute's value, when the element has it and it fits a path.
bool Attribute(const std::map<std::wstring, std::wstring>& attributes, const wchar_t* name, std::wstring& value) {
    auto it = attributes.find(name);
    // On false, value is left untouched. An attribute that is present but empty still counts as
    // found.
    if (it == attributes.end() || it->second.size() > kMaxScriptText) return false;
    value = it->second;
    return true;
}

// The script's bytes as text: UTF-16 with its byte-order mark, UTF-8 (with
// or without one) when it is valid, else the platform's code page.
std::wstring DecodeScript(std::string_view bytes) {
    if (bytes.size() >= 2 && (uint8_t)bytes[0] == 0xFF && (uint8_t)bytes[1] == 0xFE)
        return plat::FromUtf16LE(bytes.substr(2));
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::wstring text = plat::FromUtf8(bytes);
    // Encoding the decoded text back is the validity test: malformed UTF-8 does not return as the
    // same bytes. A lone E9, an accented letter in some code pages, fails here and goes on to the
    // code page.
    if (plat::ToUtf8(text) == bytes) return text;
    // The first call only measures: it returns the length in wide characters, or 0 on failure,
    // which leaves the text empty.
    const int wide = MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    text.assign(wide > 0 ? (size_t)wide : 0, L'\0');
    if (wide > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), text.data(), wide);
    return text;
}

// The whole file, when it is no larger than a script may be.
bool ReadScriptFile(std::string& bytes) {
    HANDLE file = CreateFileW(kScriptPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        NKDbgPrintfW(L"[RENOVA] Cannot read %s! Error = 0x%08X\r\n", kScriptPath, GetLastError());
        return false;
    }
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    // GetFileSize returns the low 32 bits, so the high part must be 0 too: a file of 4 GB and 10
    // bytes would otherwise pass as 10 bytes.
    bool ok = high == 0 && size != INVALID_FILE_SIZE && size <= kMaxScriptBytes;
    if (!ok) NKDbgPrintfW(L"[RENOVA] The update script is larger than %u bytes.\r\n", (unsigned)kMaxScriptBytes);
    if (ok) {
        bytes.resize(size);
        DWORD read = 0;
        // A short read counts as a failure, so half a script is never parsed.
        ok = ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
        if (!ok) NKDbgPrintfW(L"[RENOVA] Cannot read %s! Error = 0x%08X\r\n", kScriptPath, GetLastError());
    }
    CloseHandle(file);
    return ok;
}

// Why the script is no XML document, for the debug output.
void PrintParseError(IXMLDOMDocument* document) {
    IXMLDOMParseError* error = nullptr;
    if (FAILED(document->get_parseError(&error)) || !error) return;
    BSTR reason = nullptr;
    LONG line = 0, position = 0;
    error->get_reason(&reason);
    error->get_line(&line);
    error->get_linepos(&position);
    NKDbgPrintfW(L"[RENOVA] The update script is no XML document: %s (line %d, position %d).\r\n",
                 plat::BstrText(reason).c_str(), (int)line, (int)position);
    SysFreeString(reason);
    error->Release();
}

}  // namespace

// Sets what holds when the script leaves an element out. For the ui item, version 0.0 without
// forceupdate selects no step, as no installed version from 0.0 up is older.
void CUpdateItem::Reset() {
    _updateText.clear();
    _errorText.clear();
    _updateFileName.clear();
    _existingFileName.clear();
    // Only the texts are emptied; the slots stay, because ParseItemElement writes to them by
    // index.
    for (std::wstring& name : _extraAppNames) name.clear();
    _extraAppCount = 0;
    _major = _minor = 0;
    _textSize = kDefaultItemTextSize;
    _port = kDefaultPort;
    _id = _forceUpdate = _showDialog = 0;
}

// COM is initialised per thread, so the object must be made, used and destroyed on one thread. Run
// keeps it as a local of the monitor thread.
CUpdateScript::CUpdateScript() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Reset();
}

// LoadBytes releases its document before it returns, so no DOM object outlives COM here.
CUpdateScript::~CUpdateScript() { CoUninitialize(); }

void CUpdateScript::Reset() {
    _title.clear();
    _removeText.clear();
    _titleSize = _removeTextSize = kDefaultTitleSize;
    _windowWidth = _windowHeight = 0;
    _ui.Reset();
    _io.Reset();
    _os.Reset();
    // The parsers append to these lists; without the clearing, an earlier drive's copies and
    // deletions would run again with the next script.
    _copyDirs.clear();
    _copyFiles.clear();
    _deleteFiles.clear();
    _deleteDirs.clear();
    _testApps.clear();
}

bool CUpdateScript::Load() {
    // A drive without a script is an ordinary case and ends silently. Up to here and until
    // LoadBytes resets them, the fields keep their earlier contents, so a caller must go by the
    // result, as UpdateLoop does.
    if (GetFileAttributesW(kScriptPath) == INVALID_FILE_ATTRIBUTES) return false;
    if (!IsRegularFile(kScriptPath)) {
        NKDbgPrintfW(L"[RENOVA] %s is not a file; it is not read.\r\n", kScriptPath);
        return false;
    }
    std::string bytes;
    return ReadScriptFile(bytes) && LoadBytes(bytes);
}

// True means that an "update" element was found, not that it asks for anything: an empty one gives
// true with the defaults. The size limit is checked again because the bytes need not come from
// ReadScriptFile.
bool CUpdateScript::LoadBytes(std::string_view bytes) {
    if (bytes.size() > kMaxScriptBytes) return false;
    IXMLDOMDocument* document = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_SERVER, IID_IXMLDOMDocument,
                                  reinterpret_cast<void**>(&document));
    if (FAILED(hr) || !document) {
        NKDbgPrintfW(L"Failed to create XML instance!\r\n");
        return false;
    }
    Reset();
    BSTR text = plat::AllocBstr(DecodeScript(bytes));
    // Starts as false so that a failed allocation counts as a failed parse. The flag decides, not
    // the HRESULT, as loadXML reports malformed text with S_FALSE, which is a success code.
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (text) document->loadXML(text, &loaded);
    SysFreeString(text);
    bool found = false;
    if (loaded == VARIANT_TRUE) {
        plat::ForEachXmlChild(document, [&](IXMLDOMNode* node, const std::wstring& name) {
            // The walk goes on after a match, so the flag makes it ignore what follows. Names
            // compare with case: "Update" is not taken.
            if (found || name != L"update") return;
            found = true;
            ParseUpdateElement(node);
        });
    }
    // The parse error belongs to the document and must be read before the release.
    if (loaded != VARIANT_TRUE) PrintParseError(document);
    else if (!found) NKDbgPrintfW(L"[RENOVA] The update script holds no \"update\" element.\r\n");
    document->Release();
    return found;
}

// The order of the children does not set the order of the work; RunPass fixes that. A repeated
// text or number overwrites the earlier one, while a repeated FileIO or TestSuite adds to the
// lists.
void CUpdateScript::ParseUpdateElement(IXMLDOMNode* node) {
    plat::ForEachXmlChild(node, [&](IXMLDOMNode* child, const std::wstring& name) {
        if (name == L"title") _title = ScriptText(child);
        else if (name == L"removetext") _removeText = ScriptText(child);
        else if (name == L"titlesize") _titleSize = FontSize(child, kDefaultTitleSize);
        else if (name == L"removetextsize") _removeTextSize = FontSize(child, kDefaultTitleSize);
        else if (name == L"window") ParseWindowElement(child);
        else if (name == L"ui") ParseItemElement(child, _ui);
        else if (name == L"io") ParseItemElement(child, _io);
        else if (name == L"os") ParseItemElement(child, _os);
        else if (name == L"FileIO") ParseFileIOElement(child);
        else if (name == L"TestSuite") ParseTestSuiteElement(child);
    });
}

// UpdateLoop uses width and height only when FullScreen is 0; otherwise it takes the screen's
// size.
void CUpdateScript::ParseWindowElement(IXMLDOMNode* node) {
    plat::ForEachXmlChild(node, [&](IXMLDOMNode* child, const std::wstring& name) {
        if (name == L"width") _windowWidth = ScriptNumber(child);
        else if (name == L"height") _windowHeight = ScriptNumber(child);
        else if (name == L"FullScreen") _fullScreen = ScriptNumber(child);
    });
}

// One parser serves ui, io and os, and it changes only the fields the element names, so Reset must
// have run first. ChooseSteps compares versions for ui alone: a script's 2.1 replaces an installed
// 1.9, but not a 2.1.
void CUpdateScript::ParseItemElement(IXMLDOMNode* node, CUpdateItem& item) {
    plat::ForEachXmlChild(node, [&](IXMLDOMNode* child, const std::wstring& name) {
        if (name == L"updatetext") item._updateText = ScriptText(child);
        else if (name == L"errortext") item._errorText = ScriptText(child);
        else if (name == L"updatefilename") item._updateFileName = ScriptText(child);
        else if (name == L"existingfilename") item._existingFileName = ScriptText(child);
        else if (name == L"major") item._major = ScriptNumber(child);
        else if (name == L"minor") item._minor = ScriptNumber(child);
        else if (name == L"textsize") item._textSize = FontSize(child, kDefaultItemTextSize);
        else if (name == L"port") item._port = ScriptNumber(child);
        else if (name == L"id") item._id = ScriptNumber(child);
        else if (name == L"forceupdate") item._forceUpdate = ScriptNumber(child);
        else if (name == L"showdialog") item._showDialog = ScriptNumber(child);
        else if (name == L"extraappname") {
            // The count comes from the number of child nodes, the slot from each name. Children
            // a0, a1 and a2 give 3 and fill slots 0 to 2.
            item._extraAppCount = (int)std::min<LONG>(ChildCount(child), (LONG)kMaxExtraApps);
            plat::ForEachXmlChild(child, [&](IXMLDOMNode* app, const std::wstring& slot) {
                // Only a0 to a9 match: "a7" goes to slot 7, while "a10" is too long and is passed
                // over. The index can reach 9, so the names need at least ten slots.
                if (slot.size() == 2 && slot[0] == L'a' && slot[1] >= L'0' && slot[1] <= L'9')
                    item._extraAppNames[slot[1] - L'0'] = ScriptText(app);
            });
        }
    });
}

// Each kind has its own list, which keeps the script's order within a kind but not between kinds.
void CUpdateScript::ParseFileIOElement(IXMLDOMNode* node) {
    plat::ForEachXmlChild(node, [&](IXMLDOMNode* child, const std::wstring& name) {
        const auto attributes = Attributes(child);
        std::wstring first, second;
        // A copy is taken only with both its paths; with one missing or too long, the whole entry
        // is dropped.
        if (name == L"CopyDir" && Attribute(attributes, L"src", first) && Attribute(attributes, L"dest", second))
            _copyDirs.emplace_back(first, second);
        else if (name == L"CopyFile" && Attribute(attributes, L"src", first) && Attribute(attributes, L"dest", second))
            _copyFiles.emplace_back(first, second);
        else if (name == L"DeleteFile" && Attribute(attributes, L"name", first))
            _deleteFiles.push_back(first);
        else if (name == L"DeleteDir" && Attribute(attributes, L"name", first))
            _deleteDirs.push_back(first);
    });
}

void CUpdateScript::ParseTestSuiteElement(IXMLDOMNode* node) {
    plat::ForEachXmlChild(node, [&](IXMLDOMNode* child, const std::wstring& name) {
        std::wstring app;
        // Entries keep the script's order, duplicates included; one is enough for ChooseSteps to
        // set the test suite step.
        if (name == L"TestApp" && Attribute(Attributes(child), L"app", app)) _testApps.push_back(app);
    });
}
