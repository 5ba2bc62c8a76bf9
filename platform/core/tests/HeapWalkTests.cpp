// The tool-help heap walk over glibc's reports.
#include "core/internal/HeapWalk.h"
#include "core/Handles.h"
#include "core/Process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kGlibcServesMalloc = false;  // the sanitizer's own allocator does
#else
constexpr bool kGlibcServesMalloc = true;
#endif

// Two arenas and mapped chunks, as malloc_info writes them.
const char* const kReport = R"(<malloc version="1">
<heap nr="0">
<sizes>
  <size from="17" to="32" total="64" count="2"/>
  <size from="33" to="48" total="100" count="3"/>
  <unsorted from="1000" to="1000" total="1000" count="1"/>
</sizes>
<total type="fast" count="2" size="64"/>
<total type="rest" count="5" size="5100"/>
<system type="current" size="135168"/>
<system type="max" size="135168"/>
<aspace type="total" size="135168"/>
<aspace type="mprotect" size="135168"/>
</heap>
<heap nr="1">
<sizes>
</sizes>
<total type="fast" count="0" size="0"/>
<total type="rest" count="1" size="128032"/>
<system type="current" size="135168"/>
<system type="max" size="135168"/>
<aspace type="total" size="135168"/>
<aspace type="mprotect" size="135168"/>
<aspace type="subheaps" size="1"/>
</heap>
<total type="fast" count="2" size="64"/>
<total type="rest" count="6" size="133132"/>
<total type="mmap" count="2" size="9000001"/>
<system type="current" size="270336"/>
</malloc>
)";

// The part of a reported block that the tests compare, small enough to write expected lists as
// plain braces.
struct Block {
    DWORD size;
    DWORD flags;
};

std::vector<Block> BlocksOf(const plat::HeapListInfo& list) {
    std::vector<Block> out;
    for (const plat::HeapBlockInfo& b : list.blocks) out.push_back({b.size, b.flags});
    return out;
}

// On a length mismatch the ASSERT leaves this helper, which keeps the loop from reading past the
// shorter list. The calling test still goes on to its next check.
void ExpectBlocks(const plat::HeapListInfo& list, const std::vector<Block>& expected) {
    std::vector<Block> actual = BlocksOf(list);
    ASSERT_EQ(actual.size(), expected.size()) << "heap " << list.id;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].size, expected[i].size) << "heap " << list.id << " block " << i;
        EXPECT_EQ(actual[i].flags, expected[i].flags) << "heap " << list.id << " block " << i;
    }
}

TEST(HeapWalk, ArenasBecomeListsOfTheirUsedBytesAndFreeChunks) {
    std::vector<plat::HeapListInfo> heaps = plat::HeapsFromMallocInfo(kReport);
    // Two arenas give two lists. The third comes from the mmap total, which the report states
    // outside the heap elements.
    ASSERT_EQ(heaps.size(), 3u);
    // List ids start at 1 although the report numbers its arenas from 0, and only arena 0 carries
    // the default flag.
    EXPECT_EQ(heaps[0].id, 1u);
    EXPECT_EQ(heaps[0].flags, (DWORD)HF32_DEFAULT);
    // Used: 135168 - (64 + 5100); the groups split evenly, the remainder on
    // the last; the free bytes outside the bins: 5164 - 1164.
    ExpectBlocks(heaps[0], {{130004, LF32_FIXED},
                            {32, LF32_FREE},
                            {32, LF32_FREE},
                            {33, LF32_FREE},
                            {33, LF32_FREE},
                            {34, LF32_FREE},
                            {1000, LF32_FREE},
                            {4000, LF32_FREE}});
    EXPECT_EQ(heaps[1].flags, 0u);
    // Used bytes are 135168 - 128032 = 7136. This arena lists no size groups, so all its free
    // bytes become a single block.
    ExpectBlocks(heaps[1], {{7136, LF32_FIXED}, {128032, LF32_FREE}});
    // The report gives only a count and a sum for mapped chunks: 9000001 over 2 is 4500000 each,
    // with the odd byte on the last. The 100 bytes in 3 chunks above split the same way into 33,
    // 33 and 34.
    ExpectBlocks(heaps[2], {{4500000, LF32_FIXED}, {4500001, LF32_FIXED}});
}

TEST(HeapWalk, AReportWithoutArenasGivesNothing) {
    // Empty text and a well-formed report without heap elements both yield an empty result.
    EXPECT_TRUE(plat::HeapsFromMallocInfo("").empty());
    EXPECT_TRUE(plat::HeapsFromMallocInfo("<malloc version=\"1\">\n</malloc>\n").empty());
}

// Walks the snapshot as the console's memory monitor does.
struct Walk {
    int lists = 0;
    unsigned long long total = 0;
    DWORD largest = 0;
    int blocks = 0;
    // Stays false when the snapshot has no lists, so a check on it also fails for an empty walk.
    bool firstIsDefault = false;
};

// The block loop runs to its end inside each step of the list loop, on the same snapshot. The
// snapshot therefore has to keep its place among the lists while blocks are being read.
Walk WalkHeaps(HANDLE snapshot) {
    Walk walk;
    HEAPLIST32 list{};
    // The size must be filled in before the call. RefusedCalls shows that a value one byte short
    // is turned down with ERROR_BAD_LENGTH.
    list.dwSize = sizeof list;
    for (BOOL more = Heap32ListFirst(snapshot, &list); more; more = Heap32ListNext(snapshot, &list)) {
        // The counter is compared before it is raised, so only the first list is looked at. The
        // flags must equal HF32_DEFAULT exactly, with no other bit set.
        if (walk.lists++ == 0) walk.firstIsDefault = list.dwFlags == HF32_DEFAULT;
        EXPECT_EQ(list.th32ProcessID, (DWORD)getpid());
        HEAPENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL block = Heap32First(snapshot, &entry, list.th32ProcessID, list.th32HeapID); block;
             block = Heap32Next(snapshot, &entry)) {
            EXPECT_EQ(entry.th32HeapID, list.th32HeapID);
            walk.total += entry.dwBlockSize;
            walk.largest = std::max(walk.largest, entry.dwBlockSize);
            ++walk.blocks;
        }
        // A false return ends the loop both at the last block and on a failure. The error code
        // tells the two apart, so a walk cut short does not pass as a complete one.
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
        // Set again so that the next call does not depend on what the last one left in the field.
        list.dwSize = sizeof list;
    }
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    return walk;
}

TEST(HeapWalk, TheSnapshotListsThisProcesssHeapsDefaultFirst) {
    // Process id 0 stands for the caller, which WalkHeaps confirms by comparing each list with
    // getpid(). The extra module flag must not disturb the heap lists.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPHEAPLIST | TH32CS_GETALLMODS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    Walk walk = WalkHeaps(snapshot);
    EXPECT_GE(walk.lists, 1);
    EXPECT_TRUE(walk.firstIsDefault);
    // Under a sanitizer a default list is still expected, but it need not hold blocks.
    if (kGlibcServesMalloc) {
        EXPECT_GT(walk.blocks, 0);
    }
    EXPECT_TRUE(CloseToolhelp32Snapshot(snapshot));
}

TEST(HeapWalk, ALargeAllocationShowsAsAMappedBlock) {
    if (!kGlibcServesMalloc) GTEST_SKIP() << "glibc's allocator does not serve this build";
    // 25165824 bytes, far above the 128 KiB at which glibc starts out giving an allocation its own
    // mapping.
    const size_t bytes = 24u << 20;
    void* large = malloc(bytes);
    ASSERT_NE(large, nullptr);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPHEAPLIST, GetCurrentProcessId());
    Walk walk = WalkHeaps(snapshot);
    // Freed only after the walk, so the block is counted whether the heaps are read when the
    // snapshot is made or while it is walked.
    free(large);
    CloseToolhelp32Snapshot(snapshot);
    EXPECT_GE(walk.largest, bytes);
    EXPECT_GE(walk.total, bytes);
}

TEST(HeapWalk, RefusedCalls) {
    // Only the caller's own heaps can be listed, so any other process id is refused. The call with
    // no flags below asks for nothing and fails too.
    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPHEAPLIST, GetCurrentProcessId() + 1), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    EXPECT_EQ(CreateToolhelp32Snapshot(0, 0), INVALID_HANDLE_VALUE);

    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPHEAPLIST, 0);
    HEAPLIST32 list{};
    list.dwSize = sizeof list - 1;
    EXPECT_FALSE(Heap32ListFirst(snapshot, &list));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_LENGTH);
    HEAPENTRY32 entry{};
    entry.dwSize = sizeof entry;
    EXPECT_FALSE(Heap32Next(snapshot, &entry));  // no heap named yet
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    // An id that belongs to no list is an error of its own, distinct from reaching the end of a
    // heap.
    EXPECT_FALSE(Heap32First(snapshot, &entry, 0, 999999));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    CloseToolhelp32Snapshot(snapshot);

    // A process snapshot holds no heaps.
    snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // The field still holds the short size from above. Left that way, the call could fail for its
    // length and not for the lack of heaps.
    list.dwSize = sizeof list;
    EXPECT_FALSE(Heap32ListFirst(snapshot, &list));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    CloseToolhelp32Snapshot(snapshot);
}

}  // namespace
