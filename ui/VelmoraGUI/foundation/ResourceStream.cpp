// The resource and file streams of the image loader.
#include "ResourceStream.h"

#include "CKVTNATrace.h"
#include "core/Files.h"
#include "core/Resources.h"

#include <algorithm>
#include <cstring>

// ---- IResourceStream ----

HRESULT IResourceStream::Read(void* buffer, ULONG count, ULONG* read) {
    ULONG n = 0;
    // The test keeps the unsigned subtraction from wrapping. With size 10, position 8 and count 5,
    // two bytes are copied and the position becomes 10; the next call stores 0.
    if (_position < _size) {
        n = std::min(count, _size - _position);
        memcpy(buffer, _data + _position, n);
        _position += n;
    }
    if (read) *read = n;
    return S_OK;
}

HRESULT IResourceStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    // Signed and 64 bits wide, so a move back past the start turns negative instead of wrapping:
    // position 10 with a move of -30 gives -20, which becomes 0 below.
    LONGLONG target = 0;
    switch (origin) {
    case STREAM_SEEK_SET: target = move.QuadPart; break;
    case STREAM_SEEK_CUR: target = (LONGLONG)_position + move.QuadPart; break;
    case STREAM_SEEK_END: target = (LONGLONG)_size + move.QuadPart; break;
    default: break;
    }
    // A target equal to the size is accepted; the next Read then stores 0.
    if (target > (LONGLONG)_size) return S_OK;
    if (target < 0) target = 0;
    _position = (ULONG)target;
    if (newPosition) newPosition->u.LowPart = _position;
    return S_OK;
}

HRESULT IResourceStream::Load(HMODULE module, int id, const wchar_t* type) {
    // Cleared before the lookup, so after a failed load Read finds an empty stream, not the
    // previous resource.
    _position = 0;
    _data = nullptr;
    _size = 0;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id & 0xFFFF), type);
    if (!found) {
        // An integer type is no string pointer, so the log gets an empty text in its place.
        CKVTNATrace::LogSoftwareError(L"IResourceStream::Load", L"Failed to find resource = %d, %d, %s",
                                      GetLastError(), id, IS_INTRESOURCE(type) ? L"" : type);
        return ERROR_NOT_FOUND;
    }
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) {
        CKVTNATrace::LogSoftwareError(L"IResourceStream::Load", L"Failed to load resource!");
        return E_POINTER;
    }
    // Points into the module's own image; nothing is copied or freed here, so the module must stay
    // loaded while the stream is read.
    _data = static_cast<const BYTE*>(LockResource(loaded));
    _size = SizeofResource(module, found);
    return 0;
}

// ---- IFileStream ----

IFileStream::~IFileStream() { Close(); }

DWORD IFileStream::Open(const wchar_t* path) {
    _size = 0;
    _position = 0;
    _file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (_file == INVALID_HANDLE_VALUE) {
        // Taken before the log call, which could change the thread's last error.
        DWORD error = GetLastError();
        CKVTNATrace::LogSoftwareError(L"IFileStream::Open", L"Failed to open file [%s]! Error = 0x%08X", path, error);
        return error;
    }
    _size = GetFileSize(_file, nullptr);
    return 0;
}

void IFileStream::Close() {
    _size = 0;
    _position = 0;
    if (_file != INVALID_HANDLE_VALUE) CloseHandle(_file);
    // Marks the file closed, so the destructor's Close after an explicit one does not close the
    // handle twice.
    _file = INVALID_HANDLE_VALUE;
}

HRESULT IFileStream::Read(void* buffer, ULONG count, ULONG* read) {
    // Also covers a stream that is not open: its size is 0, so ReadFile never sees the invalid
    // handle.
    if (_position >= _size) {
        if (read) *read = 0;
        return S_OK;
    }
    DWORD wanted = std::min(count, _size - _position);
    DWORD got = 0;
    if (!ReadFile(_file, buffer, wanted, &got, nullptr)) return HRESULT_FROM_WIN32(GetLastError());
    _position += wanted;
    if (read) *read = got;
    return S_OK;
}

HRESULT IFileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    DWORD method;
    switch (origin) {
    case STREAM_SEEK_SET: method = FILE_BEGIN; break;
    case STREAM_SEEK_CUR: method = FILE_CURRENT; break;
    case STREAM_SEEK_END: method = FILE_END; break;
    default:
        _position = 0;
        if (newPosition) newPosition->u.LowPart = 0;
        return S_OK;
    }
    // With no high part the move is a signed 32-bit distance. One that would land before the start
    // fails and leaves _position as it was, where IResourceStream stops at 0.
    DWORD position = SetFilePointer(_file, (LONG)move.u.LowPart, nullptr, method);
    if (position == INVALID_SET_FILE_POINTER) return HRESULT_FROM_WIN32(GetLastError());
    // May lie beyond the size, since the system allows that; Read then stores 0.
    _position = position;
    if (newPosition) newPosition->u.LowPart = position;
    return S_OK;
}
