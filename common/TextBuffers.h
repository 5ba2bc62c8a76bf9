// Reference-counted character buffers and the conversions between wide text
// and narrow (UTF-8 or byte) text that the Wi-Fi client and the console
// program use for wire fields and SSIDs.
//
// A buffer holder is made with a count of one; Release lowers the count and
// frees the characters, the count and the holder when it falls to zero. A
// holder of one character allocates a single character, a larger one an
// array. A holder is used by one thread at a time.
#pragma once

#include <string>

template <class T>
class CCharBuffer {
public:
    // Null when count is 0. The characters are zero-filled.
    static CCharBuffer* Create(int count) {
        if (count <= 0) return nullptr;
        auto* holder = new CCharBuffer;
        holder->_chars = count == 1 ? new T() : new T[(size_t)count]();
        holder->_refCount = new int(1);
        holder->_count = count;
        return holder;
    }
    void AddRef() { ++*_refCount; }
    // True when this was the last reference and the holder is gone.
    static bool Release(CCharBuffer* holder) {
        if (!holder || --*holder->_refCount > 0) return false;
        if (holder->_count == 1)
            delete holder->_chars;
        else
            delete[] holder->_chars;
        delete holder->_refCount;
        delete holder;
        return true;
    }
    T* Chars() const { return _chars; }
    int Count() const { return _count; }
    int RefCount() const { return *_refCount; }

private:
    CCharBuffer() = default;
    T* _chars = nullptr;
    int* _refCount = nullptr;
    int _count = 0;
};

using CNarrowBuffer = CCharBuffer<char>;
using CWideBuffer = CCharBuffer<wchar_t>;

// UTF-8 of the text, up to its first zero character.
std::string WideToUtf8(const std::wstring& text);
// Each byte one character of the same value (no code page).
std::wstring WidenString(const std::string& bytes);
// The text of UTF-8 bytes (a broken sequence gives U+FFFD), up to its first
// zero character.
std::wstring Utf8ToWide(const std::string& utf8);
