// CriticalSection wraps one platform critical section; CriticalSectionLock
// enters one for the extent of a scope; StaticLock holds, for the extent of
// a scope, a lock that a class takes and releases through two static calls
// (the workout record's, the user list's).
//
// The lock is recursive: the thread that holds it may enter again and leaves
// it as often as it entered. A CriticalSection is neither copied nor moved,
// since other threads reach it by its address.
#pragma once

#include "core/Sync.h"

class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    // Enters only when no other thread holds it; true when entered.
    bool TryEnter();
    void Leave();

private:
    friend class CriticalSectionLock;
    CRITICAL_SECTION _cs;
};

class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection* cs);
    explicit CriticalSectionLock(CRITICAL_SECTION* cs);
    ~CriticalSectionLock();
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION* _cs;  // the critical section entered
};

template <void (*Take)(), void (*Release)()>
class StaticLock {
public:
    StaticLock() { Take(); }
    ~StaticLock() { Release(); }
    StaticLock(const StaticLock&) = delete;
    StaticLock& operator=(const StaticLock&) = delete;
};
