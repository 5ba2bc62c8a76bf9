// Fuzzes the resource pack reader: the header and table checks, lookups of
// every entry, and the string-table blocks as the module loader converts them.
#include "core/internal/ResourcePack.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto pack = plat::ResourcePack::Parse(std::vector<uint8_t>(data, data + size), &error);
    if (!pack) return 0;
    int strings = pack->FindType(plat::kPackStringType);
    for (const plat::PackEntry& e : pack->Entries()) {
        const plat::PackEntry* found = pack->Find((int)e.type, e.id);
        if (found != &e || !pack->Owns(found)) __builtin_trap();
        volatile uint8_t sum = 0;
        const uint8_t* bytes = pack->Data(e);
        for (uint32_t i = 0; i < e.size; ++i) sum = sum + bytes[i];
        if ((int)e.type == strings) {
            std::array<std::wstring, plat::kStringsPerBlock> texts;
            plat::DecodeStringBlock(bytes, e.size, &texts, &error);
        }
    }
    for (const plat::PackType& t : pack->Types()) {
        if (t.number) pack->FindType(t.number);
        else pack->FindType(t.name);
    }
    return 0;
}
