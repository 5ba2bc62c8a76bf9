// The console software package: the archive that the platform's CAB
// installer stand-in ("\windows\wceload.exe") installs and that
// tools/UpdatePackager makes. Format (install/README.md, "The console
// package"), all numbers little-endian:
//
//   0   8 bytes  "VLMPKG01"
//   8   u32      entry count, 1 to kMaxEntries
//   12  u32      table bytes, at most kMaxTableBytes
//   16  table    one record an entry:
//                  u16 path bytes (1 to kMaxPathBytes), u16 flags,
//                  u64 size, 32 bytes SHA-256 of the content, the path
//   ... the contents, in table order, back to back, up to the end of the file
//
// A path is UTF-8, relative to the install folder "\Nand Flash", its parts
// separated by "\": no empty part, no "." or "..", none of <>:"|?*, no
// control character, at most 259 characters; no two paths name one file
// (compared without regard to case). Flag kSetupLibrary marks the setup
// library (exactly one entry): the installer loads it around the
// installation and does not install it. Reading checks every bound before it
// trusts a number; an entry larger than kMaxEntryBytes is refused.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::pkg {

constexpr char kMagic[8] = {'V', 'L', 'M', 'P', 'K', 'G', '0', '1'};
constexpr uint32_t kHeaderBytes = 16;
constexpr uint32_t kRecordFixedBytes = 44;  // path length, flags, size, hash
constexpr uint32_t kMaxEntries = 16384;
constexpr uint32_t kMaxTableBytes = 4u << 20;
constexpr uint32_t kMaxPathBytes = 1036;  // 259 characters of up to four bytes
constexpr uint32_t kMaxPathChars = 259;
constexpr uint64_t kMaxEntryBytes = 1ull << 30;
constexpr uint16_t kSetupLibrary = 0x0001;

typedef std::array<uint8_t, 32> Sha256;

struct Entry {
    std::wstring path;  // relative, "\"-separated
    uint16_t flags = 0;
    uint64_t size = 0;
    Sha256 sha256{};
    uint64_t offset = 0;  // of the content in the file
};

struct Package {
    std::vector<Entry> entries;
    // The setup library's entry (the table holds exactly one).
    const Entry& Setup() const;
};

// Reads `count` bytes at `offset`; false when they cannot all be read.
typedef std::function<bool(uint64_t offset, void* to, size_t count)> ReadAt;

// Reads from bytes in memory (which must outlive the reader).
ReadAt MemoryReader(std::string_view bytes);

// Reads and checks the table of a package of `fileSize` bytes: every bound,
// every path, the contents adding up to the rest of the file. False with the
// reason in `error`; `package` is then empty.
bool ReadTable(const ReadAt& read, uint64_t fileSize, Package& package, std::string& error);
// Reads every entry's content and compares its SHA-256 with the table's.
bool VerifyContents(const ReadAt& read, const Package& package, std::string& error);
// Whether a relative path passes the rules above.
bool PathAllowed(std::wstring_view path);

Sha256 Sha256Of(const void* data, size_t size);

// Writes a package: the files' contents are read from `hostFiles` (parallel
// to `entries`, whose size, hash and offset are filled in). False with the
// reason in `error`.
bool WritePackage(const std::string& hostPath, std::vector<Entry>& entries, const std::vector<std::string>& hostFiles,
                  std::string& error);

}  // namespace plat::pkg
