// CQVInfo: the package record of a course folder (its "INFO" document),
// shared by the folder's courses and counted by reference: AddRef and
// Release; a Release at a count of 1 or less destroys the record.
#pragma once

#include "ScenaraApi.h"
#include "com/Bstr.h"
#include "core/Types.h"

#include <string>

class SCENARA_API CQVInfo {
public:
    CQVInfo();
    // Copies the strings and numbers; the copy's reference count is 0.
    CQVInfo(const CQVInfo& other);
    // Copies the strings and numbers; keeps this record's reference count.
    CQVInfo& operator=(const CQVInfo& other);
    ~CQVInfo();

    // Empty strings, video speeds 66 and 133, speeds 400 and 800, RPM 40 and 120, key 0.
    void Reset();
    // Reads the package document (XML text in the ANSI code page). S_OK, also
    // for a document that does not parse (the record stays reset); an error
    // only when no XML document can be made.
    long Deserialize(const char* data, unsigned long length);

    void AddRef();
    void Release();

    std::wstring GetTitle() const { return _title; }
    std::wstring GetVersion() const { return _version; }
    std::wstring GetName() const { return _name; }
    int GetMinVideoSpeed() const { return _minVideoSpeed; }
    int GetMaxVideoSpeed() const { return _maxVideoSpeed; }
    int GetStartSpeed() const { return _startSpeed; }
    int GetStopSpeed() const { return _stopSpeed; }
    int GetStartRPM() const { return _startRpm; }
    int GetStopRPM() const { return _stopRpm; }
    int GetKey() const { return _key; }
    int GetReferenceCount() const { return _references; }

private:
    friend struct CQVInfoTestAccess;
    void ExtractPackageNodes(void* packageNode);
    BSTR ConvertToBSTR(void* bytes, unsigned long length);
    void CopyValues(const CQVInfo& other);

    std::wstring _title;
    std::wstring _version;
    std::wstring _name;
    int _minVideoSpeed;
    int _maxVideoSpeed;
    int _startSpeed;
    int _stopSpeed;
    int _startRpm;
    int _stopRpm;
    int _key;
    int _references;
};
