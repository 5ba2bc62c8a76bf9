// The registry's tree and its text form.
#include "RegistryTree.h"

#include "core/Codec.h"
#include "core/Registry.h"

#include <cstring>

namespace plat::reg {

// Holds the registry tree's operations and turns the tree into lines of text and back.
// ParseRegistry cuts the text into lines: a key line selects the current key, and a value line
// goes through Parser and ParseData into that key. FormatRegistry walks the roots through
// AppendKey and AppendValue. The writer picks a readable form only for data that the reader
// rebuilds byte for byte, and falls back to hex, so the two sides must change together. The order
// of these names is the index into Tree::roots.
const wchar_t* const kRootNames[kRootCount] = {L"HKEY_CLASSES_ROOT", L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE",
                                               L"HKEY_USERS"};

namespace {

// Must match the first line of the file exactly. Text with another first line is refused as a
// whole, so changing this makes existing files unreadable.
constexpr std::string_view kHeader = "VelmoraRegistry 1";

// Maps a lower-case letter to its capital: 'a' 0x61 gives 0x41, and 0xE9 gives 0xC9. 0xF7 is the
// division sign, not a letter, and the capital of 0xFF lies outside Latin-1 at 0x178.
uint32_t Fold(wchar_t c) {
    uint32_t u = (uint32_t)c;
    if (u >= 'a' && u <= 'z') return u - 32;
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return u - 32;
    if (u == 0xFF) return 0x178;
    return u;
}

// ---- strings inside value data ----

std::vector<wchar_t> Chars(const std::vector<BYTE>& data) {
    // The division drops a partial character at the end, so callers first check that the size is a
    // whole number of characters.
    std::vector<wchar_t> chars(data.size() / sizeof(wchar_t));
    if (!chars.empty()) memcpy(chars.data(), data.data(), chars.size() * sizeof(wchar_t));
    return chars;
}

std::vector<BYTE> Bytes(const std::wstring& chars) {
    // An empty string still gives one terminator. With a 4-byte wchar_t, "ab" becomes 12 bytes.
    std::vector<BYTE> data((chars.size() + 1) * sizeof(wchar_t));  // with the terminator
    memcpy(data.data(), chars.c_str(), data.size());
    return data;
}

// The string of a REG_SZ whose data is exactly that string and its terminator.
bool AsString(const std::vector<BYTE>& data, std::wstring& out) {
    // Empty data is turned away here because chars.back() below needs at least one character.
    if (data.empty() || data.size() % sizeof(wchar_t) != 0) return false;
    std::vector<wchar_t> chars = Chars(data);
    if (chars.back() != 0) return false;
    out.assign(chars.data(), chars.size() - 1);
    return out.find(L'\0') == std::wstring::npos;
}

// The strings of a REG_MULTI_SZ made of non-empty terminated strings and one
// more terminator.
bool AsList(const std::vector<BYTE>& data, std::vector<std::wstring>& out) {
    if (data.empty() || data.size() % sizeof(wchar_t) != 0) return false;
    std::vector<wchar_t> chars = Chars(data);
    size_t i = 0;
    for (;;) {
        size_t end = i;
        while (end < chars.size() && chars[end] != 0) ++end;
        if (end == chars.size()) return false;  // unterminated
        // An empty string marks the end of the list. For a,0,b,0,0 the loop takes "a" at 0 and "b"
        // at 2, then finds end == i == 4, and 4 + 1 equals the size of 5. A lone terminator is the
        // empty list.
        if (end == i) return end + 1 == chars.size();  // the closing terminator must be last
        out.emplace_back(chars.data() + i, end - i);
        i = end + 1;
    }
}

std::vector<BYTE> ListBytes(const std::vector<std::wstring>& strings) {
    std::wstring all;
    for (const std::wstring& s : strings) {
        all += s;
        all += L'\0';
    }
    return Bytes(all);  // adds the closing terminator
}

// ---- writing ----

const char kHex[] = "0123456789abcdef";

// Collects digits from the lowest up and then emits them in reverse, padded with zeros: 10 with
// minDigits 8 gives 0000000a. The loop runs at least once, so zero still gets a digit; a 64-bit
// value needs at most 16.
void AppendHex(std::string& out, uint64_t v, int minDigits) {
    char buf[17];
    int n = 0;
    do {
        buf[n++] = kHex[v & 15];
        v >>= 4;
    } while (v || n < minDigits);
    while (n) out += buf[--n];
}

// The result has to stay on one line, since ParseRegistry splits at '\n' before it looks at
// quotes. Parser::Quoted undoes each escape written here.
void AppendQuoted(std::string& out, std::wstring_view text) {
    out += '"';
    for (wchar_t c : text) {
        uint32_t u = (uint32_t)c;
        switch (u) {
        // The continue goes on with the next character of the for loop and skips the code after
        // the switch.
        case '\\': out += "\\\\"; continue;
        case '"': out += "\\\""; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so they are written by
        // number, as control characters are: 0xD83D becomes \x{d83d}.
        if (u < 0x20 || u == 0x7F || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) {
            out += "\\x{";
            AppendHex(out, u, 1);
            out += '}';
        } else {
            out += ToUtf8(std::wstring_view(&c, 1));
        }
    }
    out += '"';
}

void AppendBytes(std::string& out, const std::vector<BYTE>& data) {
    for (size_t i = 0; i < data.size(); ++i) {
        if (i) out += ',';
        AppendHex(out, data[i], 2);
    }
}

void AppendValue(std::string& out, const Value& v) {
    AppendQuoted(out, v.name);
    out += '=';
    std::wstring text;
    std::vector<std::wstring> list;
    // The type alone does not decide the form. A REG_DWORD with two bytes 01 00 does not fit
    // "dword:" and ends in the last branch as hex(4):01,00, which keeps both type and bytes.
    if (v.type == REG_DWORD && v.data.size() == 4) {
        DWORD d;
        memcpy(&d, v.data.data(), 4);
        out += "dword:";
        AppendHex(out, d, 8);
    } else if (v.type == REG_SZ && AsString(v.data, text)) {
        AppendQuoted(out, text);
    } else if (v.type == REG_EXPAND_SZ && AsString(v.data, text)) {
        out += "expand:";
        AppendQuoted(out, text);
    } else if (v.type == REG_MULTI_SZ && AsList(v.data, list)) {
        out += "multi:";
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) out += ',';
            AppendQuoted(out, list[i]);
        }
    } else if (v.type == REG_BINARY) {
        out += "hex:";
        AppendBytes(out, v.data);
    } else {
        out += "hex(";
        AppendHex(out, v.type, 1);
        out += "):";
        AppendBytes(out, v.data);
    }
    out += '\n';
}

void AppendLines(std::string& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
}

// A key with subkeys and no values needs no line: their paths imply it.
void AppendKey(std::string& out, const std::string& path, const Key& key, bool isRoot) {
    // A leaf key without values needs its own line, or it would be gone after the next read. An
    // empty root needs none, since every Tree has its four roots. Unread lines need the key line
    // above them to come back to the same key.
    if (!key.values.empty() || !key.unreadLines.empty() || (!isRoot && key.subkeys.empty())) {
        out += '[';
        out += path;
        out += "]\n";
        for (const Value& v : key.values) AppendValue(out, v);
        AppendLines(out, key.unreadLines);
    }
    // Subkeys come after the key's own values, because a value line belongs to the last key line
    // before it.
    for (const auto& sub : key.subkeys) AppendKey(out, path + "\\" + ToUtf8(sub->name), *sub, false);
}

// ---- reading ----

class Parser {
public:
    // Reads one line from left to right; _i is the next unread character and never passes the end.
    // The parser only views the line, so the text must outlive it. After a failure the cursor may
    // stand anywhere, and the caller gives up the whole line.
    explicit Parser(std::string_view line) : _s(line) {}

    bool AtEnd() const { return _i == _s.size(); }
    bool Take(std::string_view word) {
        if (_s.substr(_i, word.size()) != word) return false;
        _i += word.size();
        return true;
    }

    bool Quoted(std::wstring& out) {
        out.clear();
        if (!Take("\"")) return false;
        for (;;) {
            size_t run = _i;
            while (_i < _s.size() && _s[_i] != '"' && _s[_i] != '\\') ++_i;
            // A run stops only at '"' or '\', and neither byte occurs inside a multi-byte UTF-8
            // sequence, so no character is cut in two.
            out += FromUtf8(_s.substr(run, _i - run));
            if (_i == _s.size()) return false;
            char c = _s[_i++];
            if (c == '"') return true;
            if (_i == _s.size()) return false;
            c = _s[_i++];
            switch (c) {
            case '\\': out += L'\\'; break;
            case '"': out += L'"'; break;
            case 'n': out += L'\n'; break;
            case 'r': out += L'\r'; break;
            case 't': out += L'\t'; break;
            case 'x': {
                uint64_t u;
                if (!Take("{") || !Hex(u, 1, 8) || !Take("}")) return false;
                out += (wchar_t)(uint32_t)u;
                break;
            }
            // An unknown escape fails the line, which is then kept verbatim instead of being read
            // with a changed meaning.
            default: return false;
            }
        }
    }

    // minDigits to maxDigits hexadecimal digits.
    bool Hex(uint64_t& value, int minDigits, int maxDigits) {
        value = 0;
        int n = 0;
        // Digits beyond maxDigits stay unread and make the caller's next check fail:
        // "dword:123456789" leaves the 9, and ParseData finds it is not at the end.
        while (n < maxDigits && _i < _s.size()) {
            int d = Digit(_s[_i]);
            if (d < 0) break;
            value = value * 16 + (uint64_t)d;
            ++_i;
            ++n;
        }
        return n >= minDigits;
    }

    bool ByteList(std::vector<BYTE>& out) {
        out.clear();
        // No bytes at all is valid and matches what AppendBytes writes for empty data. A trailing
        // comma is not: "0a," fails because two digits must follow.
        if (AtEnd()) return true;
        do {
            uint64_t b;
            if (!Hex(b, 2, 2)) return false;
            out.push_back((BYTE)b);
        } while (Take(","));
        return true;
    }

private:
    static int Digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::string_view _s;
    size_t _i = 0;
};

// The prefix selects the type, and a plain quoted string is a REG_SZ. On false, v may be partly
// filled and must be dropped.
bool ParseData(Parser& p, Value& v) {
    std::wstring text;
    if (p.Take("dword:")) {
        uint64_t d;
        if (!p.Hex(d, 1, 8)) return false;
        DWORD dw = (DWORD)d;
        v.type = REG_DWORD;
        v.data.resize(4);
        memcpy(v.data.data(), &dw, 4);
    } else if (p.Take("expand:")) {
        if (!p.Quoted(text)) return false;
        v.type = REG_EXPAND_SZ;
        v.data = Bytes(text);
    } else if (p.Take("multi:")) {
        std::vector<std::wstring> list;
        if (!p.AtEnd()) {
            do {
                // An empty string inside the list is refused, as its terminator would read as the
                // end of the list.
                if (!p.Quoted(text) || text.empty()) return false;
                list.push_back(text);
            } while (p.Take(","));
        }
        v.type = REG_MULTI_SZ;
        v.data = ListBytes(list);
    } else if (p.Take("hex:")) {
        v.type = REG_BINARY;
        if (!p.ByteList(v.data)) return false;
    } else if (p.Take("hex(")) {
        uint64_t type;
        if (!p.Hex(type, 1, 8) || !p.Take("):")) return false;
        v.type = (DWORD)type;
        if (!p.ByteList(v.data)) return false;
    } else {
        if (!p.Quoted(text)) return false;
        v.type = REG_SZ;
        v.data = Bytes(text);
    }
    return p.AtEnd();
}

// "[ROOT\a\b]": walks from the root, making the keys that are not there yet.
// A line that is not a key line makes nothing.
Key* ParseKeyLine(std::string_view line, Tree& tree) {
    if (line.size() < 2 || line.back() != ']') return nullptr;
    // Everything between the first and last character is the path, with no escapes, so a name may
    // itself contain ']'.
    std::wstring path = FromUtf8(line.substr(1, line.size() - 2));
    size_t slash = path.find(L'\\');
    std::wstring rootName = path.substr(0, slash);
    Key* key = nullptr;
    for (int r = 0; r < kRootCount; ++r)
        if (SameName(rootName, kRootNames[r])) key = &tree.roots[r];
    if (!key) return nullptr;
    // All names are checked before a key is made, so a line with an empty name in its path leaves
    // no half-built branch behind.
    std::vector<std::wstring> names;
    while (slash != std::wstring::npos) {
        // For HKEY_USERS\a\b, slash is 10 and next is 12, which gives the one character at 11; the
        // second turn finds no further '\' and takes the rest.
        size_t next = path.find(L'\\', slash + 1);
        names.push_back(path.substr(slash + 1, next == std::wstring::npos ? std::wstring::npos : next - slash - 1));
        if (names.back().empty()) return nullptr;
        slash = next;
    }
    for (std::wstring& name : names) {
        Key* sub = key->FindSubkey(name);
        key = sub ? sub : key->AddSubkey(std::move(name));
    }
    return key;
}

}  // namespace

bool SameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// A linear search; null when no name matches. The key stays owned by this one.
Key* Key::FindSubkey(std::wstring_view n) const {
    for (const auto& k : subkeys)
        if (SameName(k->name, n)) return k.get();
    return nullptr;
}

// Does not look for an existing key of that name, so call FindSubkey first. Each key has its own
// allocation, so the returned pointer stays valid when more subkeys are added.
Key* Key::AddSubkey(std::wstring n) {
    subkeys.push_back(std::make_unique<Key>());
    subkeys.back()->name = std::move(n);
    return subkeys.back().get();
}

bool Key::RemoveSubkey(std::wstring_view n) {
    for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
        if (SameName((*it)->name, n)) {
            // Destroys the whole branch below the key as well; pointers into it are dead
            // afterwards.
            subkeys.erase(it);
            return true;
        }
    }
    return false;
}

// The pointer goes into the values vector, so adding or removing a value can invalidate it.
Value* Key::FindValue(std::wstring_view n) {
    for (Value& v : values)
        if (SameName(v.name, n)) return &v;
    return nullptr;
}

bool Key::RemoveValue(std::wstring_view n) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (SameName(it->name, n)) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

bool ParseRegistry(std::string_view text, Tree& tree, std::vector<std::string>& skipped) {
    tree = Tree();
    Key* current = nullptr;
    size_t lineNo = 0;
    bool headerSeen = false;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The last line may lack its '\n'; the text then becomes empty and the loop ends.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!headerSeen) {
            if (line != kHeader) return false;
            headerSeen = true;
            continue;
        }
        // Blank lines and lines starting with ';' are passed over without being stored, so
        // FormatRegistry does not write them back.
        if (line.empty() || line[0] == ';') continue;
        bool ok;
        if (line[0] == '[') {
            // The lines after a key line that cannot be read belong to no key
            // until the next one that can.
            current = ParseKeyLine(line, tree);
            ok = current != nullptr;
        } else {
            Parser p(line);
            Value v;
            // The value is built aside and enters the tree only when the whole line has been read.
            // Without a current key the line fails, whatever it holds.
            ok = current && p.Quoted(v.name) && p.Take("=") && ParseData(p, v);
            if (ok) {
                // When a name is repeated in any case, the later line wins and its spelling of the
                // name is kept.
                if (Value* old = current->FindValue(v.name))
                    *old = std::move(v);
                else
                    current->values.push_back(std::move(v));
            }
        }
        if (!ok) {
            (current ? current->unreadLines : tree.unreadLines).emplace_back(line);
            skipped.push_back("line " + std::to_string(lineNo) + " is not registry text");
        }
    }
    // Empty text never enters the loop and so counts as lacking the header.
    return headerSeen;
}

std::string FormatRegistry(const Tree& tree) {
    std::string out(kHeader);
    out += '\n';
    // Before any key line, so that they stand under no key when read again.
    AppendLines(out, tree.unreadLines);
    for (int r = 0; r < kRootCount; ++r) AppendKey(out, ToUtf8(kRootNames[r]), tree.roots[r], true);
    return out;
}

}  // namespace plat::reg
