/*
 * Keeps the package values of a course folder and fills them from an XML document. Deserialize
 * gives the XML reader two callbacks: one resets the record, the other passes the package node to
 * ExtractPackageNodes, which matches child elements against two tables and stores through member
 * pointers. The reference count stands apart from the values: neither copying nor resetting
 * carries it over or clears it.
 */
#include "CQVInfo.h"

#include "QVXml.h"

namespace {

// One number field of the package document.
struct NumberField {
    const wchar_t* element;
    int CQVInfo::*field;
};

}  // namespace

// The video speeds start at 50 and 200 here, but Reset sets 66 and 133, so a new record differs
// from a reset one.
CQVInfo::CQVInfo()
    : _minVideoSpeed(50), _maxVideoSpeed(200), _startSpeed(400), _stopSpeed(800), _startRpm(40), _stopRpm(120),
      _key(0), _references(0) {}

CQVInfo::CQVInfo(const CQVInfo& other) : _references(0) { CopyValues(other); }

CQVInfo& CQVInfo::operator=(const CQVInfo& other) {
    if (this != &other) CopyValues(other);
    return *this;
}

CQVInfo::~CQVInfo() = default;

void CQVInfo::CopyValues(const CQVInfo& other) {
    _title = other._title;
    _version = other._version;
    _name = other._name;
    _minVideoSpeed = other._minVideoSpeed;
    _maxVideoSpeed = other._maxVideoSpeed;
    _startSpeed = other._startSpeed;
    _stopSpeed = other._stopSpeed;
    _startRpm = other._startRpm;
    _stopRpm = other._stopRpm;
    _key = other._key;
}

void CQVInfo::Reset() {
    _title.clear();
    _version.clear();
    _name.clear();
    _minVideoSpeed = 66;
    _maxVideoSpeed = 133;
    _startSpeed = 400;
    _stopSpeed = 800;
    _startRpm = 40;
    _stopRpm = 120;
    _key = 0;
}

long CQVInfo::Deserialize(const char* data, unsigned long length) {
    return qvxml::ReadDocument(
        data, length, L"CQVInfo::Deserialize", L"package", [this] { Reset(); },
        [this](IXMLDOMNode* package) { ExtractPackageNodes(package); });
}

void CQVInfo::ExtractPackageNodes(void* packageNode) {
    struct TextField {
        const wchar_t* element;
        std::wstring CQVInfo::*field;
    };
    static const TextField kTexts[] = {
        {L"title", &CQVInfo::_title}, {L"version", &CQVInfo::_version}, {L"name", &CQVInfo::_name}};
    static const NumberField kNumbers[] = {
        {L"minvideospeed", &CQVInfo::_minVideoSpeed}, {L"maxvideospeed", &CQVInfo::_maxVideoSpeed},
        {L"startspeed", &CQVInfo::_startSpeed},       {L"stopspeed", &CQVInfo::_stopSpeed},
        {L"startrpm", &CQVInfo::_startRpm},           {L"stoprpm", &CQVInfo::_stopRpm},
        {L"key", &CQVInfo::_key}};
    // Unknown elements are ignored, a repeated one overwrites the earlier value, and a field
    // without an element keeps what it held.
    qvxml::ForEachChild(static_cast<IXMLDOMNode*>(packageNode), [this](IXMLDOMNode* child, const std::wstring& name) {
        for (const TextField& t : kTexts)
            if (qvxml::SameName(name, t.element)) this->*t.field = qvxml::Text(child);
        for (const NumberField& n : kNumbers)
            if (qvxml::SameName(name, n.element)) this->*n.field = qvxml::Number(qvxml::Text(child));
    });
}

BSTR CQVInfo::ConvertToBSTR(void* bytes, unsigned long length) { return qvxml::AnsiToBstr(bytes, length); }

void CQVInfo::AddRef() { ++_references; }

// The record must come from new, and the caller must not touch it after its own Release. From a
// count of 2, the first call leaves 1 and the second deletes.
void CQVInfo::Release() {
    if (_references <= 1) delete this;
    else --_references;
}
