// The registry in memory and its text file (format in core/Registry.h).
#pragma once

#include "core/Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat::reg {

// Names match without regard to case (ASCII and Latin-1 letters).
bool SameName(std::wstring_view a, std::wstring_view b);

struct Value {
    std::wstring name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct Key {
    std::wstring name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Key>> subkeys;
    // Lines of its section that could not be read, written back as they were.
    std::vector<std::string> unreadLines;

    Key* FindSubkey(std::wstring_view name) const;
    Key* AddSubkey(std::wstring name);
    bool RemoveSubkey(std::wstring_view name);
    Value* FindValue(std::wstring_view name);
    bool RemoveValue(std::wstring_view name);
};

constexpr int kRootCount = 4;
// HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS.
extern const wchar_t* const kRootNames[kRootCount];

struct Tree {
    Key roots[kRootCount];
    // Lines that could not be read and stood under no key that could (after
    // the header, or after a key line that could not be read).
    std::vector<std::string> unreadLines;
};

// Reads a registry file line by line. A line that is not registry text is
// skipped and kept in the tree, with the key it stood under, so that writing
// the tree keeps it; `skipped` gets one reason per such line. False, with the
// tree empty, when the text does not begin with the header: it is not a
// registry file at all.
bool ParseRegistry(std::string_view text, Tree& tree, std::vector<std::string>& skipped);
std::string FormatRegistry(const Tree& tree);

}  // namespace plat::reg
