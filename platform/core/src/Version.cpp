// The version calls: the ".velmora_version" section of an ELF file, parsed
// into a block of wide name/value pairs (layout below).
#include "core/Version.h"

#include "FilesInternal.h"
#include "core/Codec.h"
#include "core/internal/Modules.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <cwctype>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr const char* kSectionName = ".velmora_version";
constexpr const char* kFirstLine = "VelmoraVersion 1";
// The prefix is not stored in the block. VerQueryValueW puts it before each stored name when
// comparing, so a query gives the full path, such as the prefix followed by "ProductName".
constexpr const wchar_t* kValuePrefix = L"\\StringFileInfo\\040904b0\\";
constexpr uint64_t kMaxSection = 64 * 1024;  // a version record is a few lines

// The block: DWORD magic, DWORD total bytes, DWORD count, then per value
// DWORD name characters, DWORD value characters (terminators counted) and the
// two wide strings. Every field lies on a 4-byte boundary (wchar_t is 4 bytes).
constexpr DWORD kBlockMagic = 0x31525656;  // "VVR1"

// Owns the descriptor and takes the size once, at opening. If fstat fails the size stays 0, so a
// read of even one byte is refused.
class File {
public:
    explicit File(const std::string& path) : _fd(plat::OpenRegular(path, O_RDONLY)) {
        struct stat st {};
        if (_fd >= 0 && fstat(_fd, &st) == 0) _size = (uint64_t)st.st_size;
    }
    ~File() {
        if (_fd >= 0) close(_fd);
    }
    bool Ok() const { return _fd >= 0; }
    // The whole range must lie in the file.
    bool Read(uint64_t offset, void* to, uint64_t count) const {
        // The offset is tested first so that the subtraction cannot wrap below zero; a sum of
        // offset and count could itself wrap past 64 bits. In a file of 100 bytes, offset 90 with
        // count 20 fails because 20 exceeds the 10 left.
        if (offset > _size || count > _size - offset) return false;
        return pread(_fd, to, count, (off_t)offset) == (ssize_t)count;
    }

private:
    int _fd;
    uint64_t _size = 0;
};

struct Section {
    uint64_t offset, size;
    uint32_t name;
};

// Written once for both ELF classes, whose headers differ in layout. Content is meaningful only on
// true, since a failed read can leave it resized.
template <class Ehdr, class Shdr>
bool FindSection(const File& file, std::string& content) {
    Ehdr eh;
    if (!file.Read(0, &eh, sizeof eh) || eh.e_shentsize != sizeof(Shdr) || eh.e_shoff == 0) return false;
    // Returns false for SHT_NOBITS as well as for a failed read, because such a section takes up
    // no bytes in the file.
    auto readSection = [&](uint64_t index, Section& s) {
        Shdr sh;
        if (!file.Read(eh.e_shoff + index * sizeof(Shdr), &sh, sizeof sh)) return false;
        s = {sh.sh_offset, sh.sh_size, sh.sh_name};
        return sh.sh_type != SHT_NOBITS;
    };
    // Many sections: the real count and string-table index sit in section 0.
    uint64_t count = eh.e_shnum;
    uint64_t strIndex = eh.e_shstrndx;
    if (count == 0 || strIndex == SHN_XINDEX) {
        Shdr first;
        if (!file.Read(eh.e_shoff, &first, sizeof first)) return false;
        if (count == 0) count = first.sh_size;
        if (strIndex == SHN_XINDEX) strIndex = first.sh_link;
    }
    // The limit bounds the search below, and the index test also refuses a count that is still 0
    // after the look into section 0.
    if (count > 65536 || strIndex >= count) return false;
    Section names;
    if (!readSection(strIndex, names)) return false;
    // The terminator is part of the comparison: 16 characters and the zero make 17 bytes. Without
    // it a longer name with the same beginning would match.
    const size_t wanted = std::strlen(kSectionName) + 1;
    auto named = [&](uint64_t i, Section& s) {
        // The name offset is compared with the table size before it is subtracted, so the unsigned
        // difference cannot wrap. A name too close to the table's end to fit is no match.
        if (!readSection(i, s) || s.name >= names.size || names.size - s.name < wanted) return false;
        char name[64] = {};
        return file.Read(names.offset + s.name, name, wanted) && std::memcmp(name, kSectionName, wanted) == 0;
    };
    auto take = [&](const Section& s) {
        // Checked before the resize, so a large size in the header cannot cause a large
        // allocation.
        if (s.size == 0 || s.size > kMaxSection) return false;
        content.resize(s.size);
        return file.Read(s.offset, content.data(), s.size);
    };
    Section s;
    // Section 0 is reserved by ELF and holds no content. The first section of the right name
    // decides: if take refuses it, no later one is tried.
    for (uint64_t i = 1; i < count; ++i)
        if (named(i, s)) return take(s);
    return false;
}

// The record's name/value pairs; false when the file has none.
bool ReadRecord(const std::string& hostPath, std::vector<std::pair<std::wstring, std::wstring>>& values) {
    File file(hostPath);
    if (!file.Ok()) return false;
    unsigned char ident[EI_NIDENT];
    // The identification bytes are laid out alike in both classes, so they can be checked before
    // the class is known. Only little-endian files pass, as the header fields are used as read,
    // without swapping.
    if (!file.Read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_DATA] != ELFDATA2LSB)
        return false;
    std::string content;
    bool found = ident[EI_CLASS] == ELFCLASS64   ? FindSection<Elf64_Ehdr, Elf64_Shdr>(file, content)
                 : ident[EI_CLASS] == ELFCLASS32 ? FindSection<Elf32_Ehdr, Elf32_Shdr>(file, content)
                                                 : false;
    if (!found) return false;
    // Padding after the text is dropped at the first zero byte. With no zero byte, find gives npos
    // and substr keeps everything.
    content = content.substr(0, content.find('\0'));
    size_t lineStart = 0;
    bool first = true;
    while (lineStart < content.size()) {
        size_t end = content.find('\n', lineStart);
        // The last line may lack its newline. The next start then lies one past the end, which
        // stops the loop.
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(lineStart, end - lineStart);
        lineStart = end + 1;
        if (first) {
            // The match is exact, so even a carriage return at the end of this line makes the
            // record invalid.
            if (line != kFirstLine) return false;
            first = false;
            continue;
        }
        size_t eq = line.find('=');
        // Skips a line with an empty name, no equals sign or a backslash in its name. "A\B=1" is
        // skipped, but "Path=C:\x" is kept, as its backslash at 7 comes after the equals sign at
        // 4.
        if (eq == 0 || eq == std::string::npos || line.find('\\') < eq) continue;
        values.emplace_back(plat::FromUtf8(line.substr(0, eq)), plat::FromUtf8(line.substr(eq + 1)));
    }
    // Still set when the content held no line, which counts as no record. The first line alone is
    // a valid record without values.
    return !first;
}

// The total is filled in last, once the length is known. The single pair "A" and "1.0" takes 3
// header words, 2 lengths, 2 for the name and 4 for the value: 11 words, or 44 bytes.
std::vector<DWORD> BuildBlock(const std::vector<std::pair<std::wstring, std::wstring>>& values) {
    std::vector<DWORD> block = {kBlockMagic, 0, (DWORD)values.size()};
    for (const auto& [name, value] : values) {
        block.push_back((DWORD)name.size() + 1);
        block.push_back((DWORD)value.size() + 1);
        for (wchar_t c : name) block.push_back((DWORD)c);
        block.push_back(0);
        for (wchar_t c : value) block.push_back((DWORD)c);
        block.push_back(0);
    }
    block[1] = (DWORD)(block.size() * sizeof(DWORD));
    return block;
}

// The blocks read, by file, each with what stat said of the file then: the
// settings page asks for the program's version at each opening, and a file
// unchanged since is not read again. A file replaced or rewritten (another
// inode, size or time) is.
struct FileStamp {
    dev_t dev;
    ino_t ino;
    off_t size;
    // The change time is compared too because a program can set the modification time back after
    // rewriting a file to the same size.
    timespec modified, changed;
    bool operator==(const FileStamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};
struct KnownBlock {
    FileStamp stamp;
    bool found;  // false: the file holds no record
    std::vector<DWORD> block;
};
// Guards g_blocks. It is held for the lookup and for the store but not while a file is read, so
// two threads may read the same file at once and the later store replaces the earlier.
std::mutex g_blocksMutex;
std::unordered_map<std::string, KnownBlock> g_blocks;

bool StampOf(const std::string& hostPath, FileStamp& stamp) {
    struct stat st {};
    if (stat(hostPath.c_str(), &st) != 0) return false;
    stamp = FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

// The common path of the size and data calls: resolve the name, try the stored block, else read
// the file. On false the last error is set.
bool BlockOf(LPCWSTR fileName, std::vector<DWORD>& block) {
    std::string hostPath;
    if (!fileName || !*fileName || !plat::FindModuleFile(fileName, hostPath)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    FileStamp stamp{};
    // A file that cannot be stamped is still read, but its result is neither looked up nor stored.
    const bool stamped = StampOf(hostPath, stamp);
    {
        std::lock_guard<std::mutex> lock(g_blocksMutex);
        auto it = g_blocks.find(hostPath);
        if (stamped && it != g_blocks.end() && it->second.stamp == stamp) {
            if (!it->second.found) {
                SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
                return false;
            }
            // Copied while the lock is held, as another thread may replace this entry afterwards.
            block = it->second.block;
            return true;
        }
    }
    std::vector<std::pair<std::wstring, std::wstring>> values;
    const bool found = ReadRecord(hostPath, values);
    if (found) block = BuildBlock(values);
    // Kept only when the file was the same before the read as after it.
    FileStamp after{};
    // If the stamps differ, this call still returns what it read, but the next call reads the file
    // again.
    if (stamped && StampOf(hostPath, after) && after == stamp) {
        std::lock_guard<std::mutex> lock(g_blocksMutex);
        g_blocks[hostPath] = KnownBlock{stamp, found, found ? block : std::vector<DWORD>()};
    }
    if (!found) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return false;
    }
    return true;
}

bool EqualNoCase(const wchar_t* a, const std::wstring& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (std::towlower((wint_t)a[i]) != std::towlower((wint_t)b[i])) return false;
    // Both strings must end together, so neither may be just the beginning of the other.
    return a[i] == 0 && i == b.size();
}

}  // namespace

// A return of 0 means failure, since a valid block has at least its 12 header bytes.
extern "C" DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
    if (handle) *handle = 0;
    std::vector<DWORD> block;
    if (!BlockOf(fileName, block)) return 0;
    return (DWORD)(block.size() * sizeof(DWORD));
}

// Looks the block up anew, so a file changed since the size call may need more room than the
// caller provided. Nothing is written to data unless the whole block fits.
extern "C" BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD size, LPVOID data) {
    std::vector<DWORD> block;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!BlockOf(fileName, block)) return FALSE;
    DWORD bytes = (DWORD)(block.size() * sizeof(DWORD));
    if (size < bytes) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block.data(), bytes);
    return TRUE;
}

// The result points into the caller's block, so it is valid only as long as that memory is.
// Nothing is allocated.
extern "C" BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
    if (!block || !subBlock || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD* words = static_cast<const DWORD*>(block);
    if (words[0] != kBlockMagic) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const size_t total = words[1] / sizeof(DWORD);
    // Positions count DWORDs, not bytes; the first value follows the three header words.
    size_t at = 3;
    for (DWORD i = 0; i < words[2] && at + 2 <= total; ++i) {
        size_t nameChars = words[at], valueChars = words[at + 1];
        const wchar_t* name = reinterpret_cast<const wchar_t*>(words + at + 2);
        const wchar_t* value = name + nameChars;
        if (at + 2 + nameChars + valueChars > total) break;
        if (EqualNoCase(subBlock, kValuePrefix + std::wstring(name))) {
            *buffer = const_cast<wchar_t*>(value);
            // Counts characters with the terminator, so "1.0" gives 4.
            if (length) *length = (UINT)valueChars;
            return TRUE;
        }
        // With a name of 2 and a value of 4 characters, terminators counted, position 3 moves on
        // to 3 + 2 + 2 + 4 = 11.
        at += 2 + nameChars + valueChars;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
}
