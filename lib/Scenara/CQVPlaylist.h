// CQVPlaylist: one course's playlist document, counted by reference like
// CQVInfo. Entries name "folder\event file" below the course folder.
#pragma once

#include "CQVInfo.h"

#include <string>
#include <vector>

struct IXMLDOMNode;

class SCENARA_API CQVPlaylist {
public:
    // S_OK also for a document that does not parse (the playlist stays
    // reset); an error only when no XML document can be made.
    long Deserialize(const char* data, int length);
    void AddRef() { ++_references; }
    void Release() {
        if (_references <= 1) delete this;
        else --_references;
    }

    std::wstring _name;
    std::wstring _location;
    std::wstring _version;
    std::wstring _still;
    std::vector<std::wstring> _entries;
    int _splashPosition = -1;
    int _cooldownPosition = -1;
    int _uniqueId = 127;
    int _references = 0;

private:
    void Reset();
    void ReadVideos(IXMLDOMNode* videos);
};
