// Data protection for short secrets kept in the databases (Wi-Fi network keys,
// user PINs).
//
// A secret is stored as text: "$dp1$" followed by the base64 of a random
// nonce and the secretbox (XSalsa20-Poly1305) of the secret's UTF-8 bytes,
// under a device key. The device key is 32 random bytes made on first use in
// the device root's system folder ("device.key", mode 0600) and kept for the
// life of the device; the databases never hold it, so a database copied off
// the console does not give its secrets away.
//
// A stored text that is not in the protected form is a value written before
// protection existed: it reads back unchanged. A protected text that does not
// open (damaged, or made under another device key) reads as empty, with a
// line on the debug output. Safe to call from any thread.
#pragma once

#include <string>

class CDataProtection {
public:
    // The protected form of `plain`. False (and `protectedText` empty) when
    // the device key cannot be read or made.
    static bool Protect(const std::wstring& plain, std::wstring& protectedText);
    // The secret behind a stored text (see above). False only for a protected
    // text that does not open; `plain` is then empty.
    static bool Unprotect(const std::wstring& stored, std::wstring& plain);
    static bool IsProtected(const std::wstring& stored);
};
