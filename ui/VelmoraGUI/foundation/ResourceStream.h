// The two streams the image loader decodes from: IResourceStream over a
// resource of a loaded module, IFileStream over a file.
//
// Both are created with a reference count of 1 and deleted by the Release
// that brings it to 0 (a file stream closes its file first). QueryInterface
// answers E_NOINTERFACE for every interface; operations not described here
// answer E_NOTIMPL (com/StreamBase.h). GUI thread, like the images that use
// them; failures are handed to the trace log's software-error report.
#pragma once

#include "com/StreamBase.h"

class IResourceStream : public plat::StreamBase {
public:
    IResourceStream() = default;

    // Copies what is left up to `count` bytes; at the end stores 0. Always S_OK.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    // SET, CUR or END (any other origin: 0). A target beyond the size leaves
    // the position as it is; a negative one becomes 0. Always S_OK.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;

    // Resource `id` (its low 16 bits) of `type` in `module`: 0; ERROR_NOT_FOUND
    // when it is missing, E_POINTER when it cannot be loaded.
    virtual HRESULT Load(HMODULE module, int id, const wchar_t* type);

protected:
    ~IResourceStream() override = default;

private:
    const BYTE* _data = nullptr;
    ULONG _size = 0;
    ULONG _position = 0;
};

class IFileStream : public plat::StreamBase {
public:
    IFileStream() = default;

    // Reads what is left up to `count` bytes; a failed read returns the
    // error code as an HRESULT (so that it reads as a failure); at the end
    // stores 0 and returns S_OK.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    // SET, CUR, END through SetFilePointer with the low 32 bits of the move
    // (a failure returns the error code as an HRESULT); any other origin
    // moves to 0.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;

    // Opens the file (device path) for reading, unshared: 0, or the Win32 error.
    virtual DWORD Open(const wchar_t* path);
    virtual void Close();

protected:
    ~IFileStream() override;

private:
    DWORD _size = 0;
    DWORD _position = 0;
    HANDLE _file = INVALID_HANDLE_VALUE;
};
