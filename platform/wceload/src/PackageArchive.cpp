// Reading, checking and writing the console software package.
#include "PackageArchive.h"

#include "core/Codec.h"
#include "core/Files.h"

#include <sodium.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace plat::pkg {
namespace {

constexpr size_t kChunk = 1 << 16;

uint16_t Get16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) { return (uint32_t)Get16(p) | ((uint32_t)Get16(p + 2) << 16); }
uint64_t Get64(const uint8_t* p) { return (uint64_t)Get32(p) | ((uint64_t)Get32(p + 4) << 32); }

// Takes the low byte first, so Put(out, 0x0102, 2) appends 02 and then 01, the order Get16 reads
// back. Bits above the given byte count are dropped.
void Put(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back((char)(value >> (8 * i)));
}

// The key for finding duplicates: it folds with the file layer's own function, so two spellings
// that layer folds alike collide in ReadTable's set.
std::wstring Folded(std::wstring_view path) {
    std::wstring folded(path);
    for (wchar_t& c : folded) c = PlatformFile_FoldCase(c);
    return folded;
}

// Returns false so that a check can set the reason and leave the function in one statement.
bool Fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

// One record of the table at `p` (`left` bytes remain in the table).
bool ReadRecord(const uint8_t*& p, size_t& left, Entry& e, std::string& error) {
    // p and left move together: a record with a 5-byte path takes 44 and then 5 bytes, which
    // leaves p at the next record. Both lengths are checked against left before the bytes are
    // read.
    if (left < kRecordFixedBytes) return Fail(error, "table cut short");
    const uint16_t pathBytes = Get16(p);
    e.flags = Get16(p + 2);
    e.size = Get64(p + 4);
    std::copy(p + 12, p + 44, e.sha256.begin());
    p += kRecordFixedBytes;
    left -= kRecordFixedBytes;
    if (pathBytes == 0 || pathBytes > kMaxPathBytes || pathBytes > left) return Fail(error, "bad path length");
    const std::string_view utf8((const char*)p, pathBytes);
    p += pathBytes;
    left -= pathBytes;
    e.path = FromUtf8(utf8);
    // Converting back must give the same bytes. Otherwise the checks below would judge a different
    // path from the one the table holds.
    if (ToUtf8(e.path) != utf8) return Fail(error, "path is not UTF-8");
    if (!PathAllowed(e.path)) return Fail(error, "path not allowed: " + std::string(utf8));
    if ((e.flags & ~kSetupLibrary) != 0) return Fail(error, "unknown flags");
    if (e.size > kMaxEntryBytes) return Fail(error, "entry too big: " + std::string(utf8));
    return true;
}

}  // namespace

// The search result is dereferenced unchecked, so the package must come from a ReadTable that
// succeeded; that guarantees exactly one match.
const Entry& Package::Setup() const {
    return *std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.flags & kSetupLibrary; });
}

bool PathAllowed(std::wstring_view path) {
    if (path.empty() || path.size() > kMaxPathChars) return false;
    size_t start = 0;
    // The bound includes path.size() so that a trailing separator is caught: for "a\" the second
    // round starts at 2, finds an empty part and refuses. For "a\b" start ends at 4 and the loop
    // stops.
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos) end = path.size();
        const std::wstring_view part = path.substr(start, end - start);
        if (part.empty() || part == L"." || part == L"..") return false;
        for (wchar_t c : part)
            if (c < 0x20 || c == 0x7F || wcschr(L"<>:\"/|?*", c)) return false;
        start = end + 1;
    }
    return true;
}

ReadAt MemoryReader(std::string_view bytes) {
    return [bytes](uint64_t offset, void* to, size_t count) {
        // Comparing with the remainder avoids offset + count, which could wrap. With 10 bytes,
        // offset 8 and count 3 fail because only 2 remain.
        if (offset > bytes.size() || count > bytes.size() - offset) return false;
        memcpy(to, bytes.data() + offset, count);
        return true;
    };
}

bool ReadTable(const ReadAt& read, uint64_t fileSize, Package& package, std::string& error) {
    package.entries.clear();
    uint8_t header[kHeaderBytes];
    if (fileSize < kHeaderBytes || !read(0, header, sizeof header)) return Fail(error, "package cut short");
    if (memcmp(header, kMagic, sizeof kMagic) != 0) return Fail(error, "not a console package");
    const uint32_t count = Get32(header + 8), tableBytes = Get32(header + 12);
    if (count == 0 || count > kMaxEntries) return Fail(error, "bad entry count");
    // Both limits hold before the table is allocated. Three entries need at least 132 bytes; the
    // product is taken in 64 bits so that it cannot wrap.
    if (tableBytes > kMaxTableBytes || tableBytes < (uint64_t)count * kRecordFixedBytes)
        return Fail(error, "bad table size");
    // The subtraction cannot go below zero, because a file shorter than the header was refused
    // above.
    if (tableBytes > fileSize - kHeaderBytes) return Fail(error, "package cut short");
    std::vector<uint8_t> table(tableBytes);
    if (!read(kHeaderBytes, table.data(), table.size())) return Fail(error, "package cut short");

    // Filled locally and moved into the package only after the last check, so a failure at any
    // record leaves the package empty.
    std::vector<Entry> entries(count);
    std::set<std::wstring> names;
    const uint8_t* p = table.data();
    size_t left = table.size();
    uint64_t offset = kHeaderBytes + (uint64_t)tableBytes;
    int setups = 0;
    for (Entry& e : entries) {
        if (!ReadRecord(p, left, e, error)) return false;
        if (!names.insert(Folded(e.path)).second) return Fail(error, "path twice: " + ToUtf8(e.path));
        if (e.flags & kSetupLibrary) ++setups;
        // Checked before offset grows, so offset never passes fileSize and the subtraction cannot
        // wrap. In a 200-byte file with a 100-byte table, contents start at 116; sizes 50 and 34
        // bring offset to 166 and then exactly 200.
        if (e.size > fileSize - offset) return Fail(error, "package cut short");
        e.offset = offset;
        offset += e.size;
    }
    if (left != 0) return Fail(error, "bytes left in the table");
    if (setups != 1) return Fail(error, "no single setup library");
    if (offset != fileSize) return Fail(error, "bytes after the last entry");
    package.entries = std::move(entries);
    return true;
}

bool VerifyContents(const ReadAt& read, const Package& package, std::string& error) {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0) return Fail(error, "no SHA-256");
    std::vector<uint8_t> buffer(kChunk);
    for (const Entry& e : package.entries) {
        crypto_hash_sha256_state state;
        crypto_hash_sha256_init(&state);
        // Hashing by chunks keeps memory constant whatever the entry's size: 70000 bytes are read
        // as 65536 and then 4464. An empty entry skips the loop and is compared with the hash of
        // no bytes.
        for (uint64_t done = 0; done < e.size;) {
            const size_t n = (size_t)std::min<uint64_t>(kChunk, e.size - done);
            if (!read(e.offset + done, buffer.data(), n)) return Fail(error, "package cut short");
            crypto_hash_sha256_update(&state, buffer.data(), n);
            done += n;
        }
        Sha256 digest;
        crypto_hash_sha256_final(&state, digest.data());
        if (digest != e.sha256) return Fail(error, "wrong SHA-256: " + ToUtf8(e.path));
    }
    return true;
}

Sha256 Sha256Of(const void* data, size_t size) {
    Sha256 digest;
    if (sodium_init() >= 0) crypto_hash_sha256(digest.data(), (const unsigned char*)data, size);
    return digest;
}

bool WritePackage(const std::string& hostPath, std::vector<Entry>& entries, const std::vector<std::string>& hostFiles,
                  std::string& error) {
    if (entries.size() != hostFiles.size() || entries.empty()) return Fail(error, "nothing to package");
    // The table precedes the contents and needs their sizes and hashes, so every file is read into
    // memory first. An unreadable input therefore fails before the output file is opened and
    // truncated.
    std::vector<std::string> contents;
    for (size_t i = 0; i < entries.size(); ++i) {
        int fd = open(hostFiles[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Fail(error, "cannot read " + hostFiles[i]);
        std::string bytes;
        char chunk[kChunk];
        ssize_t n;
        while ((n = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, (size_t)n);
        close(fd);
        // After the loop n is 0 at the end of the file and negative on a read error; the
        // descriptor is already closed in both cases.
        if (n < 0) return Fail(error, "cannot read " + hostFiles[i]);
        entries[i].size = bytes.size();
        entries[i].sha256 = Sha256Of(bytes.data(), bytes.size());
        contents.push_back(std::move(bytes));
    }
    std::string table;
    for (const Entry& e : entries) {
        const std::string path = ToUtf8(e.path);
        // Field order and widths must match what ReadRecord takes apart, 44 bytes before the path.
        Put(table, path.size(), 2);
        Put(table, e.flags, 2);
        Put(table, e.size, 8);
        table.append((const char*)e.sha256.data(), e.sha256.size());
        table += path;
    }
    std::string head(kMagic, sizeof kMagic);
    Put(head, entries.size(), 4);
    Put(head, table.size(), 4);
    int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot write " + hostPath);
    bool ok = true;
    // A write may take only part of the bytes, so it resumes at done. Once ok is false, later
    // calls write nothing.
    auto writeAll = [&](const std::string& bytes) {
        for (size_t done = 0; ok && done < bytes.size();) {
            ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) ok = false;
            else done += (size_t)n;
        }
    };
    writeAll(head);
    writeAll(table);
    // Counts offsets as ReadTable does, from the end of the table in table order, so the entries
    // match what a reader would compute.
    uint64_t offset = kHeaderBytes + table.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].offset = offset;
        offset += contents[i].size();
        writeAll(contents[i]);
    }
    // close comes first in the expression so that it runs even after a failed write, and its own
    // error also fails the package.
    ok = close(fd) == 0 && ok;
    return ok || Fail(error, "cannot write " + hostPath);
}

}  // namespace plat::pkg
