// Helpers shared by CFilterControl's source files.
#pragma once

#include "com/Unknown.h"

#include <string>

namespace pictrol {

inline constexpr wchar_t kFailureCaption[] = L"ZODODAzuzozo";

// A failed building step: the text with the caption, on the debug output.
void ReportFailure(const std::wstring& text);

// An interface of an object, released when it goes; empty when the object is
// null or does not offer it.
template <class T>
class Interface {
public:
    Interface(IUnknown* object, REFIID iid) {
        if (object && FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&_pointer)))) _pointer = nullptr;
    }
    ~Interface() {
        if (_pointer) _pointer->Release();
    }
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;
    explicit operator bool() const { return _pointer != nullptr; }
    T* operator->() const { return _pointer; }
    T* Get() const { return _pointer; }

private:
    T* _pointer = nullptr;
};

}  // namespace pictrol
