// The e-mail address check of the cloud login.
#include "TextUtilities.h"

#include <cstdio>
#include <cstring>

namespace {

const char kSpecials[] = "!#$%&'*+-/=?^_`{|}~";
const char kQuotedOnly[] = "()<>@,;:[] ";

bool IsAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsOneOf(char c, const char* set) { return c != 0 && strchr(set, c) != nullptr; }

// A quoted string whose opening quote is at s[*i]; *i ends past the closing
// quote. False (with the program's diagnostic on standard output) when it
// holds a character it may not or is never closed.
bool ScanQuoted(const char* s, size_t* i) {
    for (++*i;; ++*i) {
        char c = s[*i];
        if (c == 0) return false;
        if (c == '"') {
            ++*i;
            return true;
        }
        if (c == '\\') {
            if (s[*i + 1] == '"' || s[*i + 1] == '\\') {
                ++*i;
                continue;
            }
            fputs(" Invalid backslash ", stdout);
            return false;
        }
        if (!IsAsciiLetterOrDigit(c) && c != '.' && !IsOneOf(c, kQuotedOnly) && !IsOneOf(c, kSpecials)) {
            fputs(" Invalid char found ", stdout);
            return false;
        }
    }
}

// The local part, up to the first at sign outside quotes; *i ends on it.
bool ScanLocalPart(const char* s, size_t* i) {
    while (s[*i] != '@') {
        char c = s[*i];
        if (c == 0) return false;  // no at sign
        if (IsAsciiLetterOrDigit(c) || IsOneOf(c, kSpecials)) {
            ++*i;
        } else if (c == '.') {
            if (*i == 0 || s[*i + 1] == '.') return false;
            ++*i;
        } else if (c == '"') {
            if (*i != 0 && s[*i - 1] != '.' && s[*i - 1] != '"') return false;
            if (!ScanQuoted(s, i)) return false;
            if (s[*i] != '@' && s[*i] != '.') return false;
        } else {
            return false;
        }
    }
    return *i > 0 && s[*i - 1] != '.';
}

bool CheckDomain(const char* d) {
    size_t n = strlen(d);
    if (n == 0) return false;
    bool dot = false;
    for (size_t j = 0; j < n; ++j) {
        char c = d[j];
        if (IsAsciiLetterOrDigit(c)) continue;
        if (c == '-' && j > 0) continue;
        if (c == '.' && j > 0 && d[j + 1] != '.') {
            dot = true;
            continue;
        }
        return false;
    }
    return d[n - 1] != '-' && dot;
}

}  // namespace

bool IsValidEmailAddress(const char* address) {
    if (!address || !*address) return false;
    size_t at = 0;
    return ScanLocalPart(address, &at) && CheckDomain(address + at + 1);
}
