// CRecordWord: one number of a shared record that its one writer changes
// without the record's lock.
//
// The program thread advances the workout clock and state after it leaves
// the record's lock, while the GUI and Wi-Fi threads read the record under
// the lock; each such field is a single word read and written whole
// (relaxed atomic: the readers need each value whole, not an order between
// fields; the window message that follows a tick orders the rest). It reads
// and assigns like the plain number and copies by value.
#pragma once

#include <atomic>

template <class T>
class CRecordWord {
    static_assert(std::atomic<T>::is_always_lock_free, "a record word is one machine word");

public:
    CRecordWord(T value = T()) : _value(value) {}
    CRecordWord(const CRecordWord& other) : _value(other.Get()) {}
    CRecordWord& operator=(const CRecordWord& other) {
        Set(other.Get());
        return *this;
    }
    CRecordWord& operator=(T value) {
        Set(value);
        return *this;
    }

    operator T() const { return Get(); }
    T Get() const { return _value.load(std::memory_order_relaxed); }
    void Set(T value) { _value.store(value, std::memory_order_relaxed); }

    CRecordWord& operator+=(T delta) {
        _value.fetch_add(delta, std::memory_order_relaxed);
        return *this;
    }
    CRecordWord& operator-=(T delta) {
        _value.fetch_sub(delta, std::memory_order_relaxed);
        return *this;
    }
    CRecordWord& operator++() { return *this += T(1); }
    CRecordWord& operator--() { return *this -= T(1); }
    T operator++(int) { return _value.fetch_add(T(1), std::memory_order_relaxed); }
    T operator--(int) { return _value.fetch_sub(T(1), std::memory_order_relaxed); }

private:
    std::atomic<T> _value;
};
