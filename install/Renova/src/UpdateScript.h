// CUpdateScript: the update script "\hdd\update.config" on a USB drive, as
// the update manager reads it each time a drive arrives.
//
// The script is XML: a top-level element "update" names the status window's
// texts and sizes, one item each for the console package (ui), the motor
// board's firmware (io) and the system image (os), file operations (FileIO)
// and test programs (TestSuite). Element names are exact (case counts);
// unknown elements are ignored; a repeated element overwrites a text or
// number and appends to a list. The file is read up to kMaxScriptBytes
// (larger ones do not load) and parsed by the platform's XML document. A
// text over 259 characters is not taken; a number is the text's leading
// decimal digits (0 without any); a font size outside 1 to 200 pixels keeps
// its default. FullScreen is kept from one load to the next. Made and used on
// the monitor thread only (it enters COM there).
#pragma once

#include "core/Types.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct IXMLDOMNode;

constexpr size_t kMaxScriptText = 259;
constexpr size_t kMaxExtraApps = 10;
constexpr size_t kMaxScriptBytes = 1u << 20;

class CUpdateItem {
public:
    CUpdateItem() { Reset(); }
    void Reset();

    std::wstring _updateText;
    std::wstring _errorText;
    std::wstring _updateFileName;    // relative to "\hdd\"
    std::wstring _existingFileName;  // the installed program's full path
    std::wstring _extraAppNames[kMaxExtraApps];
    int _extraAppCount;
    int _major;
    int _minor;
    int _textSize;
    int _port;
    int _id;
    int _forceUpdate;
    int _showDialog;
};

class CUpdateScript {
public:
    CUpdateScript();
    ~CUpdateScript();
    CUpdateScript(const CUpdateScript&) = delete;
    CUpdateScript& operator=(const CUpdateScript&) = delete;

    // Reads "\hdd\update.config". False at once when there is none (the
    // script keeps what it had), and when it cannot be read or has no
    // "update" element.
    bool Load();
    // The same for the bytes of a script (UTF-8, UTF-16 with its byte-order
    // mark, else the platform's code page).
    bool LoadBytes(std::string_view bytes);
    void Reset();

    std::wstring _title;
    std::wstring _removeText;
    int _titleSize;
    int _removeTextSize;
    int _windowWidth;
    int _windowHeight;
    int _fullScreen = 0;
    CUpdateItem _ui;
    CUpdateItem _io;
    CUpdateItem _os;
    std::vector<std::pair<std::wstring, std::wstring>> _copyDirs;   // source, destination
    std::vector<std::pair<std::wstring, std::wstring>> _copyFiles;  // source, destination
    std::vector<std::wstring> _deleteFiles;
    std::vector<std::wstring> _deleteDirs;
    std::vector<std::wstring> _testApps;

private:
    void ParseUpdateElement(IXMLDOMNode* node);
    void ParseWindowElement(IXMLDOMNode* node);
    void ParseItemElement(IXMLDOMNode* node, CUpdateItem& item);
    void ParseFileIOElement(IXMLDOMNode* node);
    void ParseTestSuiteElement(IXMLDOMNode* node);
};
