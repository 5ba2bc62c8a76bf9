/*
 * Checks that the scoped lock holds a critical section given either as the wrapper or as the bare
 * platform type, and that locks nest on one thread. A second thread does the probing, because the
 * owning thread could simply re-enter the section and would see it as free.
 */
#include "CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

bool OtherThreadCanEnter(CRITICAL_SECTION* cs) {
    BOOL entered = FALSE;
    std::thread([&] {
        entered = TryEnterCriticalSection(cs);
        if (entered) LeaveCriticalSection(cs);
    }).join();
    return entered != FALSE;
}

// CriticalSection holds exactly one platform critical section, so its address
// is that of the platform one.
TEST(CriticalSectionLock, HoldsEitherKindForItsScopeAndNests) {
    CriticalSection wrapped;
    static_assert(sizeof(CriticalSection) == sizeof(CRITICAL_SECTION));
    auto* inner = reinterpret_cast<CRITICAL_SECTION*>(&wrapped);
    {
        CriticalSectionLock outer(&wrapped);
        {
            CriticalSectionLock again(inner);
            EXPECT_FALSE(OtherThreadCanEnter(inner));
        }
        EXPECT_FALSE(OtherThreadCanEnter(inner));
    }
    EXPECT_TRUE(OtherThreadCanEnter(inner));

    CRITICAL_SECTION plain;
    InitializeCriticalSection(&plain);
    {
        CriticalSectionLock lock(&plain);
        EXPECT_FALSE(OtherThreadCanEnter(&plain));
    }
    EXPECT_TRUE(OtherThreadCanEnter(&plain));
    DeleteCriticalSection(&plain);

    wrapped.Enter();
    // Two enters need two leaves: after the first Leave one hold remains, so the other thread is
    // still refused.
    wrapped.Enter();
    wrapped.Leave();
    EXPECT_FALSE(OtherThreadCanEnter(inner));
    wrapped.Leave();
    EXPECT_TRUE(OtherThreadCanEnter(inner));
}

}  // namespace
