// Binding of the wireless configuration library.
#include "WzcCalls.h"

#include "core/Process.h"

#include <mutex>

namespace wifi {
namespace {

using EnumFn = DWORD (*)(LPWSTR, PINTFS_KEY_TABLE);
using QueryFn = DWORD (*)(LPWSTR, DWORD, PINTF_ENTRY_EX, LPDWORD);
using SetFn = DWORD (*)(LPWSTR, DWORD, PINTF_ENTRY_EX, LPDWORD);
using DeleteFn = VOID (*)(PINTF_ENTRY_EX);
using PasswordFn = DWORD (*)(PWZC_WLAN_CONFIG, LPCSTR);

// A null pointer means "not bound". Each wrapper tests its own pointer, so a library that lacks
// one entry point still serves the others.
struct Entries {
    HMODULE module = nullptr;
    EnumFn enumInterfaces = nullptr;
    QueryFn queryInterface = nullptr;
    SetFn setInterface = nullptr;
    DeleteFn deleteIntfObj = nullptr;
    PasswordFn password2Key = nullptr;
};

Entries g_wzc;  // written once under g_bindOnce, read-only afterwards
std::once_flag g_bindOnce;

}  // namespace

// A second thread waits in call_once until the first has filled the table. A failed load also
// counts as the one run, so it is not tried again. Wrappers called before this behave as if the
// library were missing.
void BindWzc() {
    std::call_once(g_bindOnce, [] {
        g_wzc.module = LoadLibraryW(L"wzcsapi.dll");
        if (!g_wzc.module) return;
        g_wzc.enumInterfaces = reinterpret_cast<EnumFn>(GetProcAddressW(g_wzc.module, L"WZCEnumInterfaces"));
        g_wzc.queryInterface = reinterpret_cast<QueryFn>(GetProcAddressW(g_wzc.module, L"WZCQueryInterfaceEx"));
        g_wzc.setInterface = reinterpret_cast<SetFn>(GetProcAddressW(g_wzc.module, L"WZCSetInterfaceEx"));
        g_wzc.deleteIntfObj = reinterpret_cast<DeleteFn>(GetProcAddressW(g_wzc.module, L"WZCDeleteIntfObjEx"));
        g_wzc.password2Key = reinterpret_cast<PasswordFn>(GetProcAddressW(g_wzc.module, L"WZCPassword2Key"));
    });
}

// True says only that the library loaded; a single entry point may still be null.
bool WzcBound() { return g_wzc.module != nullptr; }

// The fallback is 0xFFFFFFFF as a DWORD, so a comparison with ERROR_SUCCESS (0) sees a failure.
DWORD WzcEnumInterfaces(PINTFS_KEY_TABLE table) {
    return g_wzc.enumInterfaces ? g_wzc.enumInterfaces(nullptr, table) : (DWORD)-1;
}

// The flags the library hands back end in a local and are dropped; callers get the return code
// alone.
DWORD WzcQueryInterface(DWORD flags, PINTF_ENTRY_EX entry) {
    DWORD outFlags = 0;
    return g_wzc.queryInterface ? g_wzc.queryInterface(nullptr, flags, entry, &outFlags) : (DWORD)-1;
}

DWORD WzcSetInterface(DWORD flags, PINTF_ENTRY_EX entry) {
    DWORD outFlags = 0;
    return g_wzc.setInterface ? g_wzc.setInterface(nullptr, flags, entry, &outFlags) : (DWORD)-1;
}

void WzcDeleteIntfObj(PINTF_ENTRY_EX entry) {
    if (g_wzc.deleteIntfObj) g_wzc.deleteIntfObj(entry);
}

void WzcPassword2Key(PWZC_WLAN_CONFIG config, LPCSTR passPhrase) {
    if (g_wzc.password2Key) g_wzc.password2Key(config, passPhrase);
}

}  // namespace wifi
