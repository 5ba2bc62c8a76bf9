// An IStream over bytes in memory, for tests and the fuzzer: reads, seeks and
// Stat; it can be told to fail every read from a position on.
#pragma once

#include "com/StreamBase.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pngtest {

class MemoryStream final : public plat::StreamBase {
public:
    // Reference count 1: the creator releases it.
    explicit MemoryStream(std::string bytes) : _bytes(std::move(bytes)) {}

    // Reads that reach `position` fail with `error` from then on.
    void FailReadsFrom(size_t position, HRESULT error) {
        _failAt = position;
        _failure = error;
    }
    int Releases() const { return _releases; }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IStream || iid == IID_ISequentialStream) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG Release() override {
        ++_releases;
        return StreamBase::Release();
    }
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        size_t n = std::min<size_t>(count, _bytes.size() - _position);
        if (_position + n > _failAt) {
            if (read) *read = 0;
            return _failure;
        }
        memcpy(buffer, _bytes.data() + _position, n);
        _position += n;
        if (read) *read = (ULONG)n;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        long long base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? (long long)_position
                                                                                 : (long long)_bytes.size();
        long long target = base + move.QuadPart;
        if (target < 0 || target > (long long)_bytes.size()) return E_INVALIDARG;
        _position = (size_t)target;
        if (newPosition) newPosition->QuadPart = _position;
        return S_OK;
    }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = _bytes.size();
        return S_OK;
    }

private:
    ~MemoryStream() override = default;
    std::string _bytes;
    size_t _position = 0;
    size_t _failAt = (size_t)-1;
    HRESULT _failure = S_OK;
    int _releases = 0;
};

}  // namespace pngtest
