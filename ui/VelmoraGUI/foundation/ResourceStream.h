// The two streams the image loader decodes from: IResourceStream over a
// resource of a loaded module, IFileStream over a file.
//
// Both are created with a reference count of 1 and deleted by the Release
// that brings it to 0 (a file stream closes its file first). QueryInterface
// answers E_NOINTERFACE for every interface; operations not described here
// answer E_NOTIMPL. GUI thread, like the images that use them; failures are
// handed to the trace log's software-error report.
#pragma once

#include "com/Stream.h"

#include <atomic>

class IResourceStream : public IStream {
public:
    IResourceStream() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Copies what is left up to `count` bytes; at the end stores 0. Always S_OK.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    // SET, CUR or END (any other origin: 0). A target beyond the size leaves
    // the position as it is; a negative one becomes 0. Always S_OK.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream** clone) override;

    // Resource `id` (its low 16 bits) of `type` in `module`: 0; ERROR_NOT_FOUND
    // when it is missing, E_POINTER when it cannot be loaded.
    virtual HRESULT Load(HMODULE module, int id, const wchar_t* type);

protected:
    virtual ~IResourceStream() = default;

private:
    std::atomic<ULONG> _references{1};
    const BYTE* _data = nullptr;
    ULONG _size = 0;
    ULONG _position = 0;
};

class IFileStream : public IStream {
public:
    IFileStream() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Reads what is left up to `count` bytes; a failed read returns the
    // error code as an HRESULT (so that it reads as a failure); at the end
    // stores 0 and returns S_OK.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    // SET, CUR, END through SetFilePointer with the low 32 bits of the move
    // (a failure returns the error code as an HRESULT); any other origin
    // moves to 0.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream** clone) override;

    // Opens the file (device path) for reading, unshared: 0, or the Win32 error.
    virtual DWORD Open(const wchar_t* path);
    virtual void Close();

protected:
    virtual ~IFileStream();

private:
    std::atomic<ULONG> _references{1};
    DWORD _size = 0;
    DWORD _position = 0;
    HANDLE _file = INVALID_HANDLE_VALUE;
};
