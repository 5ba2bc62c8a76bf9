// Resource-only modules: a module loader that claims resource packs, and the
// resource calls over the loaded packs.
#include "core/Codec.h"
#include "core/Debug.h"
#include "core/Resources.h"
#include "core/internal/Modules.h"
#include "core/internal/ResourcePack.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <unordered_map>

namespace plat {
namespace {

// A loaded pack. The string table is converted once, at load, so that the
// pointer form of LoadStringW can hand out terminated wide strings.
class PackModule : public ModuleObject {
public:
    // The conversion runs in the body, once both members exist. Nothing writes _strings
    // afterwards, so the pointers String returns stay good for the life of the module object.
    explicit PackModule(std::shared_ptr<const ResourcePack> pack) : _pack(std::move(pack)) { ConvertStrings(); }

    void* FindExport(const std::string&) override { return nullptr; }
    const ResourcePack& Pack() const { return *_pack; }
    // Null for an unknown id and also for an empty string, because ConvertStrings stores no empty
    // ones.
    const std::wstring* String(UINT id) const {
        auto it = _strings.find(id);
        return it == _strings.end() ? nullptr : &it->second;
    }

private:
    void ConvertStrings() {
        int type = _pack->FindType(kPackStringType);
        for (const PackEntry& e : _pack->Entries()) {
            // Compared as signed, since a missing type is a negative index.
            if ((int)e.type != type) continue;
            std::array<std::wstring, kStringsPerBlock> texts;
            std::string error;
            // A block that fails to decode only logs: whatever texts holds is still added, and the
            // other blocks are still converted.
            if (!DecodeStringBlock(_pack->Data(e), e.size, &texts, &error))
                NKDbgPrintfW(L"Resource pack: string block %u: %s\n", (unsigned)e.id, FromUtf8(error).c_str());
            // Block ids count from 1, so block 1 starts at string id 0 and block 3 at 2 *
            // kStringsPerBlock. If an id occurs twice, emplace keeps the first.
            for (int i = 0; i < kStringsPerBlock; ++i)
                if (!texts[i].empty()) _strings.emplace((UINT)(e.id - 1) * kStringsPerBlock + i, std::move(texts[i]));
        }
    }

    // FindResourceW hands out addresses of this pack's entries as handles, so they are good only
    // while the pack is held.
    std::shared_ptr<const ResourcePack> _pack;
    std::unordered_map<UINT, std::wstring> _strings;
};

// An empty file succeeds with no bytes. After a failed read, bytes may hold the part that was
// read.
bool ReadWholeFile(const std::string& hostPath, std::vector<uint8_t>& bytes) {
    FILE* f = fopen(hostPath.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose.
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// Reads no more than the magic, so a large shared library is not loaded whole just to be turned
// down. A short file passes its real length n on to HasMagic.
bool StartsLikePack(const std::string& hostPath) {
    FILE* f = fopen(hostPath.c_str(), "rb");
    if (!f) return false;
    char head[sizeof kPackMagic];
    size_t n = fread(head, 1, sizeof head, f);
    fclose(f);
    return ResourcePack::HasMagic(head, n);
}

// Claims pack files; a damaged pack is refused here with a debug line and
// then fails to load as a shared library too.
std::shared_ptr<ModuleObject> LoadPack(const std::string& hostPath) {
    if (!StartsLikePack(hostPath)) return nullptr;
    std::vector<uint8_t> bytes;
    // This text is reported when ReadWholeFile fails, as Parse then never runs to replace it.
    std::string error = "cannot be read";
    std::shared_ptr<const ResourcePack> pack;
    if (ReadWholeFile(hostPath, bytes)) pack = ResourcePack::Parse(std::move(bytes), &error);
    if (!pack) {
        std::wstring name;
        if (!HostToDevicePath(hostPath, name)) name = FromUtf8(hostPath);
        NKDbgPrintfW(L"LoadLibraryW: %s: %s\n", name.c_str(), FromUtf8(error).c_str());
        return nullptr;
    }
    return std::make_shared<PackModule>(std::move(pack));
}

// The comma expression makes the registration call part of initialising a namespace-scope
// constant, so it happens without anyone calling into this code. The value itself is never read.
[[maybe_unused]] const bool g_packLoaderRegistered = (RegisterModuleLoader(LoadPack), true);

// The pack behind a module handle. Null module: the program, which has no
// resources.
std::shared_ptr<PackModule> PackOf(HMODULE module) {
    if (!module) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    auto object = HandleGetAs<ModuleObject>((HANDLE)module);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A valid module that is not a pack reports missing resource data, not a bad handle.
    auto pack = std::dynamic_pointer_cast<PackModule>(object);
    if (!pack) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return pack;
}

// A type argument: an integer, "#n", or a name.
int FindTypeIndex(const ResourcePack& pack, LPCWSTR type) {
    // Must come before type[0] is read: an integer argument is not an address that can be
    // dereferenced.
    if (IS_INTRESOURCE(type)) return pack.FindType((uint16_t)(ULONG_PTR)type);
    if (type[0] == L'#') {
        wchar_t* end = nullptr;
        unsigned long n = wcstoul(type + 1, &end, 10);
        // "#10" gives 10. "#10x" stops at the x, "#" yields 0 and "#65536" is out of range, so
        // these give -1 rather than a truncated number.
        return (*end == 0 && n > 0 && n <= 0xFFFF) ? pack.FindType((uint16_t)n) : -1;
    }
    std::string name = ToUtf8(type);
    return IsPackTypeName(name) ? pack.FindType(name) : -1;
}

// An id argument: an integer or "#n"; named ids are never in a pack.
bool IdOf(LPCWSTR name, uint16_t* id) {
    if (IS_INTRESOURCE(name)) {
        *id = (uint16_t)(ULONG_PTR)name;
        return *id != 0;
    }
    if (name[0] != L'#') return false;
    wchar_t* end = nullptr;
    unsigned long n = wcstoul(name + 1, &end, 10);
    *id = (uint16_t)n;
    // The id counts only when this is true: "#65537" leaves 1 in it but returns false.
    return *end == 0 && n > 0 && n <= 0xFFFF;
}

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    auto pack = PackOf(module);
    if (!pack) return nullptr;
    // An integer id or type of 0 is the same value as a null pointer, so it is refused here too.
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int typeIndex = FindTypeIndex(pack->Pack(), type);
    if (typeIndex < 0) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    uint16_t id = 0;
    // A malformed name and an id the pack lacks end in the same error.
    const PackEntry* entry = IdOf(name, &id) ? pack->Pack().Find(typeIndex, id) : nullptr;
    if (!entry) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return (HRSRC)entry;
}

extern "C" HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    auto pack = PackOf(module);
    if (!pack) return nullptr;
    // Ownership is checked before the cast, so a handle from another pack is never read as an
    // entry.
    if (!pack->Pack().Owns(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return (HGLOBAL)pack->Pack().Data(*static_cast<const PackEntry*>(resource));
}

// LoadResource already returns the address of the data, so there is nothing left to convert.
extern "C" LPVOID LockResource(HGLOBAL data) { return data; }

extern "C" DWORD SizeofResource(HMODULE module, HRSRC resource) {
    auto pack = PackOf(module);
    if (!pack) return 0;
    if (!pack->Pack().Owns(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<const PackEntry*>(resource)->size;
}

extern "C" int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
    if (!buffer || bufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto pack = PackOf(instance);
    const std::wstring* text = pack ? pack->String(id) : nullptr;
    // Without a pack, PackOf has set the error, which must not be overwritten.
    if (pack && !text) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    // With a size of 0, buffer is really the address of a pointer. It receives the module's own
    // string, not a copy, and the full length is returned.
    if (bufferMax == 0) {
        *reinterpret_cast<const wchar_t**>(buffer) = text ? text->c_str() : nullptr;
        return text ? (int)text->size() : 0;
    }
    // One place is kept for the terminator: a text of 10 characters with bufferMax 4 copies 3 and
    // returns 3. A missing text leaves an empty string.
    size_t n = text ? std::min(text->size(), (size_t)bufferMax - 1) : 0;
    if (n) wmemcpy(buffer, text->data(), n);
    buffer[n] = 0;
    return (int)n;
}
