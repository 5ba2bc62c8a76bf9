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
};

// False with a reason when `text` is not a whole, well-formed registry file;
// `tree` is then left empty.
bool ParseRegistry(std::string_view text, Tree& tree, std::string& error);
std::string FormatRegistry(const Tree& tree);

}  // namespace plat::reg
