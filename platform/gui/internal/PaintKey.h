// What a pass of paints drew, folded into one number (kept pictures,
// WindowPaint.cpp).
//
// Each drawing call on a keyed DC adds what it draws with: the call, its
// arguments in device coordinates, the DC state it reads, the font it
// realised and, for a copy, which surface it read and that surface's
// version. A pass that adds the same sequence draws the same pixels over a
// screen its drawings cover. A call whose result the key cannot tell (a read
// of the screen, a source written through a raw pointer, a drawing call the
// key does not describe) makes the pass unkeyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace plat {

class PaintKey {
public:
    void Add(const void* data, size_t bytes) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (; bytes >= 8; bytes -= 8, p += 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            Mix(word);
        }
        if (bytes) {
            uint64_t word = 0;
            std::memcpy(&word, p, bytes);
            Mix(word ^ ((uint64_t)bytes << 56));
        }
    }
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Add(&value, sizeof value);
    }
    void Unkeyable() { _keyable = false; }
    bool Keyable() const { return _keyable; }
    uint64_t Value() const { return _hash; }

private:
    // MurmurHash64A's step: every input bit reaches every output bit.
    void Mix(uint64_t k) {
        constexpr uint64_t m = 0xc6a4a7935bd1e995ULL;
        k *= m;
        k ^= k >> 47;
        k *= m;
        _hash ^= k;
        _hash *= m;
    }

    uint64_t _hash = 0x9e3779b97f4a7c15ULL;
    bool _keyable = true;
};

}  // namespace plat
