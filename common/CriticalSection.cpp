// CriticalSection and CriticalSectionLock.
#include "CriticalSection.h"

CriticalSection::CriticalSection() { InitializeCriticalSection(&_cs); }
CriticalSection::~CriticalSection() { DeleteCriticalSection(&_cs); }
void CriticalSection::Enter() { EnterCriticalSection(&_cs); }
bool CriticalSection::TryEnter() { return TryEnterCriticalSection(&_cs) != FALSE; }
void CriticalSection::Leave() { LeaveCriticalSection(&_cs); }

// Delegates to the constructor below, which does the entering, so the lock is entered once; cs is
// dereferenced and must not be null.
CriticalSectionLock::CriticalSectionLock(CriticalSection* cs) : CriticalSectionLock(&cs->_cs) {}

// Only the address is kept, so the critical section must outlive this object.
CriticalSectionLock::CriticalSectionLock(CRITICAL_SECTION* cs) : _cs(cs) { EnterCriticalSection(_cs); }

CriticalSectionLock::~CriticalSectionLock() { LeaveCriticalSection(_cs); }
