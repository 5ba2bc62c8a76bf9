// CQVString: the wide-string class of the playback libraries.
//
// Owns one heap copy of its text (null in a new or reset string and after a
// null assignment) and carries an integer id. Every member that replaces the
// text frees the old copy. When memory runs out an assignment leaves the
// string empty and an append leaves it unchanged; nothing is reported.
// Strings returned by value carry id 0. Not thread-safe: one owner at a time.
//
// VIDEO exports the class; AUDIO compiles in its own copy without exporting it.
#pragma once

#include "core/Types.h"

#if defined(VIDEO_EXPORTS)
#define CQVSTRING_API __attribute__((visibility("default")))
#else
#define CQVSTRING_API
#endif

class CQVSTRING_API CQVString {
public:
    CQVString();
    CQVString(const wchar_t* text);  // null gives an empty string
    CQVString(const CQVString& other);
    ~CQVString();

    void Reset();  // frees the text; empty, id 0

    CQVString& operator=(const wchar_t* text);  // id becomes 0
    CQVString& operator=(const CQVString& other);
    CQVString& operator+=(wchar_t c);
    // A null argument, or an empty result, leaves the string as it was.
    CQVString& operator+=(const wchar_t* text);

    // The text, or a constant empty text (never null).
    operator const wchar_t*() const { return GetBuffer(); }
    const wchar_t* GetBuffer() const;
    int GetLength() const;

    int GetID() const { return _id; }
    void SetID(int id) { _id = id; }

    // printf-style with the layer's wide formats (%s is a wide string); keeps
    // at most 259 characters of the result. Id 0.
    void Format(const wchar_t* format, ...);

    // 1 when both the argument and the text are not null and equal, else 0.
    int Compare(const wchar_t* text) const;
    int CompareIgnoreCase(const wchar_t* text) const;
    // Index of the first occurrence; -1 for a null argument or text, or none.
    int IndexOf(const wchar_t* text) const;

    void MakeUpper();
    void MakeLower();

    // The characters from `position` up to the next `separator`; `position`
    // moves just behind it. With no separator after the position, a position
    // at or past the end, or no characters: an empty string, position kept.
    CQVString GetTokenString(wchar_t separator, int& position) const;
    // The characters from `start` to the end; empty at or past the end.
    CQVString Right(int start) const;

private:
    void Assign(const wchar_t* text, size_t length);

    wchar_t* _text;
    int _id;
};
