// The list of playable files of one folder, kept by the video and the audio
// library (each with its own extensions).
//
// Names are taken in the order the file system lists them; directories are
// skipped; a name is kept when it has at most 128 characters and its
// upper-case form ends with one of the extensions (no dot needed), up to 255
// names. Not thread-safe: the owning library guards it.
#pragma once

#include "CQVString.h"

#include <cstddef>

class CMediaFileList {
public:
    static constexpr DWORD kMaxFiles = 255;
    static constexpr int kMaxNameLength = 128;

    // Lists "<folder>\*.*". False when the folder cannot be searched; the
    // list then stays as it was.
    bool Update(const CQVString& folder, const wchar_t* const* extensions, size_t extensionCount);
    DWORD GetCount() const { return _count; }
    void Clear();
    // The name, or null when the index is not below the count. Valid until
    // the next Update.
    const wchar_t* GetName(DWORD index) const { return index < _count ? _names[index].GetBuffer() : nullptr; }

private:
    CQVString _names[kMaxFiles];
    DWORD _count = 0;
};
