/*
 * Seals short secrets into prefixed base64 text under a key kept in a file, and opens them again.
 * Both directions get the key from GetDeviceKey, which reads or creates the file and then serves a
 * copy cached for that path under a mutex. The sealed bytes are the nonce followed by the box, so
 * sealing and opening must agree on this layout and on the base64 variant. Text without the prefix
 * passes through opening unchanged.
 */
#include "settings/DataProtection.h"

#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "settings/DebugOut.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using vcs::DebugOut;

namespace {

constexpr wchar_t kPrefix[] = L"$dp1$";
// The terminating null is not counted, which leaves 5 characters.
constexpr size_t kPrefixLength = sizeof kPrefix / sizeof kPrefix[0] - 1;
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

using DeviceKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// The device key of the current device root, read or made once per root.
struct KeyState {
    std::mutex mutex;
    std::string path;
    DeviceKey key{};
    bool loaded = false;
};

KeyState& State() {
    // The state is never freed, so a thread still running at program exit can go on using the
    // mutex and the key.
    static KeyState* s = new KeyState;
    return *s;
}

bool ReadKeyFile(const std::string& path, DeviceKey& key) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // The size must match exactly: with a 32-byte key, a file of 31 or 33 bytes is refused.
    bool ok = fstat(fd, &st) == 0 && st.st_size == (off_t)key.size() &&
              read(fd, key.data(), key.size()) == (ssize_t)key.size();
    close(fd);
    return ok;
}

// Writes a new key beside the final name and links it into place, so that a
// reader never sees half a key and two processes making one at once agree on
// the one that got there first.
bool MakeKeyFile(const std::string& path) {
    DeviceKey fresh;
    randombytes_buf(fresh.data(), fresh.size());
    // Process and thread id keep two makers off each other's temporary file, and O_EXCL below
    // refuses a leftover of the same name.
    std::string temp = path + ".new." + std::to_string(getpid()) + "." + std::to_string((unsigned long)gettid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The key is synced before it is linked, so the final name does not appear for data still
    // waiting to reach the disk.
    bool written = write(fd, fresh.data(), fresh.size()) == (ssize_t)fresh.size() && fsync(fd) == 0;
    close(fd);
    sodium_memzero(fresh.data(), fresh.size());
    // link, unlike rename, does not replace an existing file. EEXIST means that another maker was
    // first, which is a success because the caller reads the key back from the final name.
    bool linked = written && (link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST);
    unlink(temp.c_str());
    return linked;
}

// Copies the device key into `key`; false when it can be neither read nor made.
bool GetDeviceKey(DeviceKey& key) {
    // sodium_init gives 0 the first time, 1 when already initialised and -1 on failure, so only a
    // negative result counts as one.
    static const bool sodiumReady = sodium_init() >= 0;
    if (!sodiumReady) return false;
    KeyState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string path = PlatformSystemPath("device.key");
    // The path is compared too, so a change of the device root leads to a fresh load instead of
    // the old root's key.
    if (s.loaded && s.path == path) {
        key = s.key;
        return true;
    }
    s.loaded = false;
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    if (!exists && !MakeKeyFile(path)) {
        DebugOut(L"DataProtection: cannot make the device key " + plat::FromUtf8(path) + L" (" +
                 plat::FromUtf8(strerror(errno)) + L")");
        return false;
    }
    // Even a key just made is read back from the file, so the loser of a race continues with the
    // winner's key.
    if (!ReadKeyFile(path, s.key)) {
        // A damaged key is left in place: making a new one would lose for good
        // every secret stored under the old one.
        DebugOut(L"DataProtection: the device key " + plat::FromUtf8(path) + L" cannot be read");
        return false;
    }
    s.path = path;
    s.loaded = true;
    key = s.key;
    return true;
}

}  // namespace

bool CDataProtection::IsProtected(const std::wstring& stored) {
    // A text shorter than the prefix, the empty one included, simply compares unequal.
    return stored.compare(0, kPrefixLength, kPrefix) == 0;
}

bool CDataProtection::Protect(const std::wstring& plain, std::wstring& protectedText) {
    protectedText.clear();
    DeviceKey key;
    if (!GetDeviceKey(key)) return false;
    std::string message = plat::ToUtf8(plain);
    // A secret of 4 bytes takes 24 for the nonce, 16 for the authentication tag and 4 for itself,
    // 44 in all. That becomes 60 base64 characters, or 65 with the prefix.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size());
    unsigned char* nonce = sealed.data();
    // Each call draws a new nonce, so sealing the same secret twice gives different texts; stored
    // texts cannot be compared to compare secrets.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, (const unsigned char*)message.data(), message.size(),
                          nonce, key.data());
    sodium_memzero(message.data(), message.size());
    sodium_memzero(key.data(), key.size());

    std::string base64(sodium_base64_ENCODED_LEN(sealed.size(), kBase64Variant), '\0');
    sodium_bin2base64(base64.data(), base64.size(), sealed.data(), sealed.size(), kBase64Variant);
    // The encoded length from libsodium includes the terminating null, which is cut off here.
    base64.resize(strlen(base64.c_str()));
    protectedText = kPrefix + plat::FromUtf8(base64);
    return true;
}

bool CDataProtection::Unprotect(const std::wstring& stored, std::wstring& plain) {
    plain.clear();
    if (!IsProtected(stored)) {
        plain = stored;
        return true;
    }
    std::string base64 = plat::ToUtf8(std::wstring_view(stored).substr(kPrefixLength));
    // Decoded data is never longer than its base64 text, so this size is enough.
    std::vector<unsigned char> sealed(base64.size());
    size_t length = 0;
    // At least 24 + 16 = 40 bytes are required, or the unsigned subtractions below would wrap
    // around. Exactly 40 bytes is a sealed empty secret.
    if (base64.empty() ||
        sodium_base642bin(sealed.data(), sealed.size(), base64.data(), base64.size(), nullptr, &length, nullptr,
                          kBase64Variant) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        DebugOut(L"DataProtection: a protected value is damaged; it reads as empty");
        return false;
    }
    DeviceKey key;
    if (!GetDeviceKey(key)) {
        DebugOut(L"DataProtection: no device key to open a protected value; it reads as empty");
        return false;
    }
    const unsigned char* nonce = sealed.data();
    const size_t boxLength = length - crypto_secretbox_NONCEBYTES;
    std::string message(boxLength - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified as part of opening, so altered bytes or another key give a nonzero
    // result and plain stays empty.
    int rc = crypto_secretbox_open_easy((unsigned char*)message.data(), nonce + crypto_secretbox_NONCEBYTES,
                                        boxLength, nonce, key.data());
    sodium_memzero(key.data(), key.size());
    if (rc != 0) {
        DebugOut(L"DataProtection: a protected value does not open (damaged, or from another device); it reads as "
                 L"empty");
        return false;
    }
    plain = plat::FromUtf8(message);
    sodium_memzero(message.data(), message.size());
    return true;
}
