// CSettingsAbout: the About section's title and text, and the cloud
// environment choice.
#include "SettingsAbout.h"

#include "FileVersion.h"
#include "KVTWifiInterface.h"
#include "RegistryValue.h"
#include "SettingsRows.h"
#include "SettingsStyles.h"
#include "SettingsTexts.h"
#include "device/Corvix.h"
#include "foundation/DeviceHelpers.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "settings/SystemSettings.h"

#include "com/Bstr.h"
#include "com/XmlDom.h"
#include "core/Com.h"
#include "core/Debug.h"
#include "core/Files.h"
#include "core/Text.h"
#include "device/MOTLINK.h"

#include <array>
#include <cmath>

namespace {

// Builds the console's About text from settings, file and board versions, the registry, an XML
// file on the card and the Wi-Fi client, then draws it. Build gathers it all and keeps the part
// before the network lines in _versionText, so that UpdateNetwork and CycleEnvironment can replace
// the network lines without querying the boards or the card again. Both therefore need Build to
// have run first. The stored text keeps its tabs, and Draw works on a copy in which they become
// spaces.
constexpr const wchar_t* kProgramFile = L"rq773.exe";
constexpr const wchar_t* kMediaVersionFile = L"\\Storage Card\\version.xml";
constexpr const wchar_t* kOsKey = L"System\\Version";
constexpr const wchar_t* kOsValue = L"OS";
constexpr DWORD kOsDefault = 1;
constexpr unsigned char kNewerBoard = 255;

// String ids of the About text.
constexpr int kModelLabel = 204, kMilesUnit = 26, kKilometresUnit = 27, kUsageHeading = 356;
constexpr int kDistanceLabel = 197, kTimeLabel = 198, kHoursUnit = 409, kVersionsHeading = 410;
constexpr int kSoftwareLabel = 199, kDisplayBoardLabel = 201, kOsLabel = 200, kDemoMediaLabel = 559;
constexpr int kCourseMediaLabel = 560, kLowerBoardHeading = 357, kBoardTypeLabel = 411, kBoardVersionLabel = 359;

// The cloud environments that choice 7 cycles through (ZentaBox 1 to 3).
constexpr std::array<const wchar_t*, 3> kEnvironmentNames = {L"QA", L"STAGING", L"PRODUCTION"};

const wchar_t* const kValueIndent = L"\t\t";

// "V" a.bbb: the minor number at least three digits, zero-filled.
std::wstring Version(int major, int minor) { return plat::Format(L"V%d.%03d", major, minor); }

std::wstring Line(int labelId, const std::wstring& value) {
    return kValueIndent + LoadUIString(labelId) + L": " + value + L"\n";
}

// The name table is flat, with kModelsPerMachineType entries for each machine type, so type 2,
// model 1 is entry 2 * kModelsPerMachineType + 1. A slot outside the table or a null entry gives
// an empty name, and the title then ends after the dash.
std::wstring ModelName() {
    const int slot = (int)_systemSettings.GetMachineType() * kModelsPerMachineType + _systemSettings.GetModel();
    return slot >= 0 && slot < kModelNameSlots && g_modelNames[slot] ? g_modelNames[slot] : L"";
}

// Without a Wi-Fi client the value is empty, so the network labels still appear with nothing after
// them.
std::wstring EngineeringInfo(int kind) {
    return g_wifiInterface ? g_wifiInterface->GetWifiEngineeringInfo(kind) : std::wstring();
}

// An absent or unopenable file gives an empty string, the same result as an empty file.
std::wstring ReadTextFile(const wchar_t* path) {
    HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::wstring();
    // The bytes are collected whole before the conversion, because a UTF-8 character of several
    // bytes may straddle two chunks. A failed read ends the loop like the end of the file, and
    // what was read up to then is converted.
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return Utf8ToWide(bytes.data(), (int)bytes.size());
}

// What a tab of the text is drawn as.
constexpr const wchar_t* kTabIndent = L"    ";

// Draw reports the rectangle it used through its first argument; nothing here needs it, so it is
// dropped.
void DrawElement(CTextElement& text, HDC dc) {
    RECT used;
    text.Draw(&used, dc, 0, 0);
}

}  // namespace

// The table is searched in order and the first entry with the code wins. A code that is not listed
// gives "Unknown", which differs from the "--" of a board that did not answer.
std::wstring LowerBoardTypeName(int code) {
    for (const BoardTypeName& entry : kLowerBoardTypes)
        if (entry.code == code) return entry.name;
    return L"Unknown";
}

CSettingsAbout::CSettingsAbout(CSettingsRows& rows) : _rows(rows) {}

void CSettingsAbout::CreateTexts() {
    const ServicePageMetrics& p = g_layoutMetrics->service;
    _title.SetTextStyle(TextStyle(kSettingsTitleStyle));
    _title.SetPosition(p.title.x, p.title.y, kAnchorCentreTop, kTextCentreTop);
    _infoText.SetTextStyle(TextStyle(kSettingsInfoStyle));
    _infoText.SetPosition(p.infoText.x, p.infoText.y, kAnchorLeftTop, kTextLeftTop);
}

void CSettingsAbout::Build() {
    int major = 0, minor = 0;
    const bool versionRead = GetModuleFileVersion(kProgramFile, &major, &minor, nullptr, nullptr);
    // Must come before BoardLines, which puts the two media versions read here into the text.
    LoadMediaVersions();
    _title.SetText(LoadUIString(kModelLabel) + L" - " + ModelName());
    std::wstring text = UseLines();
    text += LoadUIString(kVersionsHeading) + L"\n";
    text += Line(kSoftwareLabel, versionRead ? Version(major, minor) : kUnreadable);
    text += BoardLines();
    // Kept apart from the network lines, which change while the rest stands until the next Build.
    _versionText = text;
    _infoText.SetText(_versionText + NetworkLines(true));
    ShowEnvironmentChoice(true);
}

std::wstring CSettingsAbout::UseLines() {
    double distance = _systemSettings.GetAccumulatedDistance();
    int unit = kMilesUnit;
    if (_systemSettings.UnitsInUse() == Units::Metric) {
        distance *= kKmPerMile;
        unit = kKilometresUnit;
    }
    // Applied after the conversion, so the hundredths are those of the unit shown and not of the
    // stored miles.
    distance = TruncatedHundredths(distance);
    // The accumulated time is in seconds: 5400 gives 1.5 hours.
    const double hours = (double)_systemSettings.GetAccumulatedTime() / 3600.0;
    return LoadUIString(kUsageHeading) + L"\r\n" +
           Line(kDistanceLabel, plat::Format(L"%.2f", distance) + L" " + LoadUIString(unit)) + kValueIndent +
           LoadUIString(kTimeLabel) + L": " + plat::Format(L"%.1f", hours) + L" " + LoadUIString(kHoursUnit) + L"\n\n";
}

// The display board, operating system, media and lower board lines. A query
// that does not answer 0 shows "--" in place of its value.
std::wstring CSettingsAbout::BoardLines() {
    // Both arrays hold the low part first: byte 0 is the minor number and byte 1 the major, or for
    // the older lower board byte 0 the version and byte 1 the type.
    unsigned char lower[2] = {}, display[2] = {};
    const bool lowerRead = MOTLINK_GetMCBVersion(lower, 2) == MOTLINK_OK;
    const bool displayRead = MOTLINK_GetDBBoardVersionNew(display, 2) == MOTLINK_OK;
    std::wstring text;
    // A zero first byte sends the question on to the older query, whose answer is one byte. The
    // top bit is masked off, so 0x85 shows as 5.
    if (displayRead && display[0] == 0) {
        unsigned char older = 0;
        text += Line(kDisplayBoardLabel, MOTLINK_GetDBBoardVersion(&older) == MOTLINK_OK ? std::to_wstring(older & 0x7F)
                                                                                         : std::wstring(kUnreadable));
    } else {
        text += Line(kDisplayBoardLabel, displayRead ? Version(display[1], display[0]) : kUnreadable);
    }
    text += Line(kOsLabel, std::to_wstring(ReadRegistryValue(kOsKey, kOsValue, kOsDefault)));
    text += Line(kDemoMediaLabel, _demoMediaVersion);
    text += Line(kCourseMediaLabel, _courseMediaVersion) + L"\n";
    text += LoadUIString(kLowerBoardHeading) + L"\n" + kValueIndent + LoadUIString(kBoardTypeLabel) + L": ";
    // A first byte of 255 is a marker and not a version: type and version then come from two
    // further queries. Each can fail by itself, so one may show "--" beside a good value of the
    // other.
    if (lowerRead && lower[0] == kNewerBoard) {
        unsigned char type[2] = {}, version[2] = {};
        const bool typeRead = MOTLINK_GetMCBTypeNew(type, 2) == MOTLINK_OK;
        const bool versionRead = MOTLINK_GetMCBVersionNew(version, 2) == MOTLINK_OK;
        text += typeRead ? LowerBoardTypeName(type[1]) : std::wstring(kUnreadable);
        text += L"\n" + std::wstring(kValueIndent) + LoadUIString(kBoardVersionLabel) + L": " +
                (versionRead ? Version(version[1], version[0]) : std::wstring(kUnreadable)) + L"\n";
    } else if (lowerRead) {
        text += LowerBoardTypeName(lower[1]);
        // The older form shows the type code in hexadecimal before the version: bytes 18 and 3
        // give "0x3 - 18".
        text += L"\n" + std::wstring(kValueIndent) + LoadUIString(kBoardVersionLabel) + L": " +
                plat::Format(L"0x%x - %d", lower[1], lower[0]);
    } else {
        text +=
            std::wstring(kUnreadable) + L"\n" + kValueIndent + LoadUIString(kBoardVersionLabel) + L": " + kUnreadable;
    }
    return text;
}

std::wstring CSettingsAbout::NetworkLines(bool live) const {
    // With live false the labels stay and the values are blank. The numbers passed below select
    // the client's items and do not follow the order of the lines.
    auto value = [live](int kind) { return live ? EngineeringInfo(kind) : std::wstring(); };
    return L"\n\nWifi\n" + std::wstring(kValueIndent) + L"MAC: " + value(2) + L"\n" + kValueIndent + L"IP: " +
           value(1) + L"\n" + kValueIndent + L"UUID: " + value(3) + L"\n" + kValueIndent + L"KORA: " + value(4) + L"\n";
}

// The choice is hidden (and, when the text is built, deselected) unless the
// console has an environment.
void CSettingsAbout::ShowEnvironmentChoice(bool deselect) {
    CToggleButton& choice = _rows.Choice(kEnvironmentChoice);
    if (deselect) choice.SetSelected(false);
    // Hidden first, so that the early return below leaves no choice on the page.
    choice.Hide();
    const int environment = _systemSettings.GetZentaBox();
    if (environment < 1 || environment > (int)kEnvironmentNames.size()) return;
    // Environments count from 1 and the names from 0, so environment 3 takes name 2.
    choice.SetCaptionText(kEnvironmentNames[(size_t)environment - 1]);
    choice.Show();
}

// Runs on the text of the last Build and leaves the choice's selected state as it is.
void CSettingsAbout::UpdateNetwork() {
    _infoText.SetText(_versionText + NetworkLines(true));
    ShowEnvironmentChoice(false);
}

void CSettingsAbout::CycleEnvironment() {
    const int environment = _systemSettings.GetZentaBox();
    if (environment >= 1 && environment <= (int)kEnvironmentNames.size()) {
        // Wraps within 1 to 3: 1 gives 2, 2 gives 3, and 3 % 3 + 1 gives 1. An environment outside
        // that range is not changed.
        const int next = environment % (int)kEnvironmentNames.size() + 1;
        _systemSettings.SetZentaBox(next);
        _rows.Choice(kEnvironmentChoice).SetCaptionText(kEnvironmentNames[(size_t)next - 1]);
    }
    _infoText.SetText(_versionText + NetworkLines(false));
    // The call carries no environment, so the new setting is stored before the client is told.
    if (g_wifiInterface) g_wifiInterface->UpdateZentaBox();
    _rows.Choice(kEnvironmentChoice).SetSelected(false);
}

void CSettingsAbout::LoadMediaVersions() {
    // Cleared before any early return, so versions of a card since removed do not stay in the
    // text.
    _demoMediaVersion.clear();
    _courseMediaVersion.clear();
    if (!IsUpdateCardPresent()) return;
    IXMLDOMDocument* document = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&document))) ||
        !document) {
        OutputDebugStringW(L"Failed to create XML instance!\r\n");
        return;
    }
    BSTR text = plat::AllocBstr(ReadTextFile(kMediaVersionFile));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // The allocation may have failed, in which case loaded stays false and both versions stay
    // empty. The string is ours to free after the parse.
    if (text) document->loadXML(text, &loaded);
    SysFreeString(text);
    if (loaded == VARIANT_TRUE) {
        plat::ForEachXmlChild(document, [this](IXMLDOMNode* node, const std::wstring& name) {
            if (name == L"mediaVersion") ReadMediaVersions(node);
        });
    }
    document->Release();
}

// Takes the text of the Demo and QV children and ignores other names. A repeated element
// overwrites the value read before it, and a missing one leaves it empty.
void CSettingsAbout::ReadMediaVersions(IXMLDOMNode* node) {
    plat::ForEachXmlChild(node, [this](IXMLDOMNode* child, const std::wstring& name) {
        if (name == L"Demo") _demoMediaVersion = plat::XmlText(child);
        else if (name == L"QV") _courseMediaVersion = plat::XmlText(child);
    });
}

void CSettingsAbout::Draw(HDC dc) {
    DrawElement(_title, dc);
    // The drawing expands no tabs: the value lines' two tabs become an
    // indent here, the text keeps them.
    CTextElement shown(_infoText);
    // Each tab becomes four spaces, so a value line starts eight spaces in. Changing the copy
    // leaves InfoText with its tabs.
    std::wstring text = shown.GetText();
    ReplaceAll(&text, L"\t", kTabIndent);
    shown.SetText(text);
    // Its lines as far apart in Chinese and Japanese as in the other languages.
    int pitch = 0;
    // When this returns false the copy keeps the style and row pitch it took from _infoText.
    if (CellFittedStyle(*TextStyle(kSettingsInfoStyle), &_stackedInfoStyle, &pitch)) {
        shown.SetTextStyle(&_stackedInfoStyle);
        shown.SetRowPitch(pitch);
    }
    DrawElement(shown, dc);
}
