// The process's heaps from glibc's own reports. malloc_info describes each
// arena (its free chunks grouped by size, its free total and the memory it
// holds from the system) and the chunks mapped on their own; glibc keeps no
// list of the chunks in use, so an arena's used bytes stand as one block.
#include "core/internal/HeapWalk.h"

#include "core/Process.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace plat {

namespace {

DWORD Saturated(unsigned long long value) {
    return value > std::numeric_limits<DWORD>::max() ? std::numeric_limits<DWORD>::max() : (DWORD)value;
}

// The number in attribute `name="..."` of one element line; 0 when absent.
unsigned long long Attribute(const std::string& line, const char* name) {
    const std::string key = std::string(" ") + name + "=\"";
    size_t at = line.find(key);
    if (at == std::string::npos) return 0;
    return strtoull(line.c_str() + at + key.size(), nullptr, 10);
}

bool Starts(const std::string& line, const char* prefix) { return line.compare(0, strlen(prefix), prefix) == 0; }

// `count` blocks sharing `total` bytes, the remainder on the last.
void AddBlocks(std::vector<HeapBlockInfo>& blocks, unsigned long long total, unsigned long long count, DWORD flags) {
    if (count == 0 || total == 0) return;
    const unsigned long long each = total / count;
    for (unsigned long long i = 0; i + 1 < count; ++i) blocks.push_back({Saturated(each), flags});
    blocks.push_back({Saturated(total - each * (count - 1)), flags});
}

struct Arena {
    std::vector<HeapBlockInfo> freeGroups;
    unsigned long long grouped = 0;  // bytes in freeGroups
    unsigned long long freeBytes = 0;
    unsigned long long systemBytes = 0;
};

HeapListInfo ListOf(const Arena& arena, ULONG_PTR id) {
    HeapListInfo list{id, id == 1 ? (DWORD)HF32_DEFAULT : 0u, {}};
    const unsigned long long used = arena.systemBytes > arena.freeBytes ? arena.systemBytes - arena.freeBytes : 0;
    if (used) list.blocks.push_back({Saturated(used), LF32_FIXED});
    list.blocks.insert(list.blocks.end(), arena.freeGroups.begin(), arena.freeGroups.end());
    // Free space outside the bins (the arena's top chunk, the thread caches).
    if (arena.freeBytes > arena.grouped) list.blocks.push_back({Saturated(arena.freeBytes - arena.grouped), LF32_FREE});
    return list;
}

}  // namespace

std::vector<HeapListInfo> HeapsFromMallocInfo(const std::string& report) {
    std::vector<HeapListInfo> heaps;
    Arena arena;
    bool inHeap = false;
    unsigned long long mappedCount = 0, mappedBytes = 0;
    size_t start = 0;
    while (start < report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        std::string line = report.substr(start, end - start);
        start = end + 1;
        line.erase(0, line.find_first_not_of(" \t"));
        if (Starts(line, "<heap ")) {
            inHeap = true;
            arena = Arena();
        } else if (Starts(line, "</heap>")) {
            if (inHeap) heaps.push_back(ListOf(arena, heaps.size() + 1));
            inHeap = false;
        } else if (inHeap && (Starts(line, "<size ") || Starts(line, "<unsorted "))) {
            const unsigned long long total = Attribute(line, "total");
            AddBlocks(arena.freeGroups, total, Attribute(line, "count"), LF32_FREE);
            arena.grouped += total;
        } else if (inHeap && Starts(line, "<total ")) {
            if (line.find("type=\"fast\"") != std::string::npos || line.find("type=\"rest\"") != std::string::npos)
                arena.freeBytes += Attribute(line, "size");
        } else if (inHeap && Starts(line, "<system type=\"current\"")) {
            arena.systemBytes = Attribute(line, "size");
        } else if (!inHeap && Starts(line, "<total type=\"mmap\"")) {
            mappedCount = Attribute(line, "count");
            mappedBytes = Attribute(line, "size");
        }
    }
    if (heaps.empty()) return heaps;
    if (mappedCount) {
        HeapListInfo mapped{heaps.size() + 1, 0, {}};
        AddBlocks(mapped.blocks, mappedBytes, mappedCount, LF32_FIXED);
        heaps.push_back(std::move(mapped));
    }
    return heaps;
}

std::vector<HeapListInfo> ReadProcessHeaps() {
    char* text = nullptr;
    size_t size = 0;
    std::vector<HeapListInfo> heaps;
    if (FILE* out = open_memstream(&text, &size)) {
        const bool written = malloc_info(0, out) == 0;
        fclose(out);
        if (written && text) heaps = HeapsFromMallocInfo(std::string(text, size));
        free(text);
    }
    if (!heaps.empty()) return heaps;
    // The totals alone: one arena and the mapped chunks.
    const struct mallinfo2 totals = mallinfo2();
    Arena arena;
    arena.systemBytes = totals.arena;
    arena.freeBytes = totals.fordblks;
    heaps.push_back(ListOf(arena, 1));
    if (totals.hblks) {
        HeapListInfo mapped{2, 0, {}};
        AddBlocks(mapped.blocks, totals.hblkhd, totals.hblks, LF32_FIXED);
        heaps.push_back(std::move(mapped));
    }
    return heaps;
}

}  // namespace plat
