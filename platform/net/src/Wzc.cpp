// The wireless configuration calls over the simulated radio, and the module
// "wzcsapi.dll" that gives them to LoadLibraryW.
#include "core/Codec.h"
#include "core/Memory.h"
#include "core/internal/Modules.h"
#include "net/Wzc.h"
#include "net/internal/Radio.h"

#include <cstring>
#include <cwctype>

using namespace plat::net;

namespace {

// Compares without regard to case and requires equal length: "wlan1" matches "WLAN1", while "WLAN"
// stops after four characters and fails. A null name matches nothing.
bool SameName(LPCWSTR given, const std::string& name) {
    if (!given) return false;
    std::wstring wide = plat::FromUtf8(name);
    size_t i = 0;
    for (; given[i] && i < wide.size(); ++i)
        if (std::towlower((wint_t)given[i]) != std::towlower((wint_t)wide[i])) return false;
    return given[i] == 0 && i == wide.size();
}

// A LocalAlloc copy of `bytes`; RAW_DATA{} when there is nothing to copy.
RAW_DATA RawCopy(const void* bytes, size_t count) {
    RAW_DATA raw{};
    if (!count) return raw;
    raw.pData = static_cast<LPBYTE>(LocalAlloc(LMEM_FIXED, count));
    // dwDataLen is set only after the copy, so a failed allocation looks like an empty value and
    // not like a length without data.
    if (!raw.pData) return raw;
    std::memcpy(raw.pData, bytes, count);
    raw.dwDataLen = (DWORD)count;
    return raw;
}

// Packs the records into one LocalAlloc block: header, then the array. An empty vector still gives
// a block whose NumberOfItems is 0; an empty RAW_DATA means the allocation failed.
RAW_DATA ListOf(const std::vector<WZC_WLAN_CONFIG>& items) {
    size_t size = WZC_CONFIG_LIST_SIZE(items.size());
    auto* list = static_cast<WZC_802_11_CONFIG_LIST*>(LocalAlloc(LPTR, size));
    RAW_DATA raw{};
    if (!list) return raw;
    list->NumberOfItems = (ULONG)items.size();
    list->Index = 0;
    if (!items.empty()) std::memcpy(list->Config, items.data(), items.size() * sizeof(WZC_WLAN_CONFIG));
    raw.pData = reinterpret_cast<LPBYTE>(list);
    raw.dwDataLen = (DWORD)size;
    return raw;
}

// The copy includes the terminator. It is null when memory runs out, and WZCDeleteIntfObjEx frees
// it.
LPWSTR WideCopy(const std::wstring& text) {
    auto* copy = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(wchar_t)));
    if (copy) std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return copy;
}

// Clearing the struct after the free lets WZCDeleteIntfObjEx run twice on one object without
// freeing a block twice.
void FreeRaw(RAW_DATA& raw) {
    LocalFree(raw.pData);
    raw = RAW_DATA{};
}

}  // namespace

// The first parameter is ignored. Having no adapter is a success with a count of 0, so callers
// must look at dwNumIntfs before they use the table.
extern "C" DWORD WZCEnumInterfaces(LPWSTR, PINTFS_KEY_TABLE pIntfs) {
    if (!pIntfs) return ERROR_INVALID_PARAMETER;
    pIntfs->dwNumIntfs = 0;
    pIntfs->pIntfs = nullptr;
    CRadio::View view = CRadio::Get().Snapshot();
    if (!view.config.hasAdapter) return ERROR_SUCCESS;
    // One block: the table, then the name it points to.
    std::wstring name = plat::FromUtf8(view.config.adapterName);
    size_t size = sizeof(INTF_KEY_ENTRY) + (name.size() + 1) * sizeof(wchar_t);
    auto* entry = static_cast<INTF_KEY_ENTRY*>(LocalAlloc(LPTR, size));
    if (!entry) return ERROR_NOT_ENOUGH_MEMORY;
    // entry + 1 is the first byte after the struct, where the name is stored. The name shares the
    // table's block, so a single LocalFree of pIntfs releases both, and the name must not be freed
    // by itself.
    entry->wszGuid = reinterpret_cast<LPWSTR>(entry + 1);
    std::memcpy(entry->wszGuid, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    pIntfs->dwNumIntfs = 1;
    pIntfs->pIntfs = entry;
    return ERROR_SUCCESS;
}

// Fills in the fields selected by dwInFlags for the adapter named in wszGuid and reports in
// pdwOutFlags which ones it handled. Fields not asked for are left untouched, and old pointers are
// overwritten without being freed, so the caller starts with a zeroed struct and calls
// WZCDeleteIntfObjEx before using it again.
extern "C" DWORD WZCQueryInterfaceEx(LPWSTR, DWORD dwInFlags, PINTF_ENTRY_EX pIntf, LPDWORD pdwOutFlags) {
    if (pdwOutFlags) *pdwOutFlags = 0;
    if (!pIntf) return ERROR_INVALID_PARAMETER;
    CRadio::View view = CRadio::Get().Snapshot();
    if (!view.config.hasAdapter || !SameName(pIntf->wszGuid, view.config.adapterName)) return ERROR_FILE_NOT_FOUND;

    // Points into `view`, the private copy from Snapshot, so edits of the radio file during this
    // call cannot disturb it.
    const AccessPoint* joined = view.joined >= 0 ? &view.config.networks[(size_t)view.joined] : nullptr;
    WZC_WLAN_CONFIG joinedRecord = joined ? CRadio::RecordOf(*joined, view.joined) : WZC_WLAN_CONFIG{};
    DWORD served = 0;
    if (dwInFlags & INTF_DESCR) {
        pIntf->wszDescr = WideCopy(L"Simulated 802.11 adapter");
        served |= INTF_DESCR;
    }
    if (dwInFlags & INTF_NDISMEDIA) {
        pIntf->ulMediaState = joined ? NdisMediaStateConnected : NdisMediaStateDisconnected;
        pIntf->ulMediaType = 0;  // 802.3 framing, as wireless adapters report
        pIntf->ulPhysicalMediaType = 1;
        served |= INTF_NDISMEDIA;
    }
    if (dwInFlags & INTF_INFRAMODE) {
        pIntf->nInfraMode = Ndis802_11Infrastructure;
        served |= INTF_INFRAMODE;
    }
    if (dwInFlags & INTF_AUTHMODE) {
        pIntf->nAuthMode = joined ? joinedRecord.AuthenticationMode : Ndis802_11AuthModeOpen;
        served |= INTF_AUTHMODE;
    }
    if (dwInFlags & INTF_WEPSTATUS) {
        pIntf->nWepStatus = joined ? (INT)joinedRecord.Privacy : Ndis802_11WEPDisabled;
        served |= INTF_WEPSTATUS;
    }
    if (dwInFlags & INTF_SSID) {
        // When nothing is joined, the SSID and the BSSID are empty RAW_DATA.
        pIntf->rdSSID = joined ? RawCopy(joined->ssid.data(), joined->ssid.size()) : RAW_DATA{};
        served |= INTF_SSID;
    }
    if (dwInFlags & INTF_BSSID) {
        pIntf->rdBSSID = joined ? RawCopy(joinedRecord.MacAddress, 6) : RAW_DATA{};
        served |= INTF_BSSID;
    }
    if (dwInFlags & INTF_BSSIDLIST) {
        // A scan without results is still a list, with 0 items, whereas an empty preferred list
        // below is an empty RAW_DATA. Callers have to test pData before reading the latter.
        pIntf->rdBSSIDList = ListOf(CRadio::Visible(view));
        served |= INTF_BSSIDLIST;
    }
    if (dwInFlags & INTF_PREFLIST) {
        pIntf->rdStSSIDList = view.preferred.empty() ? RAW_DATA{} : ListOf(view.preferred);
        served |= INTF_PREFLIST;
    }
    pIntf->bInitialized = TRUE;
    if (pdwOutFlags) *pdwOutFlags = served;
    return ERROR_SUCCESS;
}

// The preferred list is the one setting that can be changed. Other flags are accepted without
// effect, which the caller can see from pdwOutFlags staying 0.
extern "C" DWORD WZCSetInterfaceEx(LPWSTR, DWORD dwInFlags, PINTF_ENTRY_EX pIntf, LPDWORD pdwOutFlags) {
    if (pdwOutFlags) *pdwOutFlags = 0;
    if (!pIntf) return ERROR_INVALID_PARAMETER;
    CRadio::View view = CRadio::Get().Snapshot();
    if (!view.config.hasAdapter || !SameName(pIntf->wszGuid, view.config.adapterName)) return ERROR_FILE_NOT_FOUND;
    if (!(dwInFlags & INTF_PREFLIST)) return ERROR_SUCCESS;

    std::vector<WZC_WLAN_CONFIG> list;
    const RAW_DATA& raw = pIntf->rdStSSIDList;
    // No data is a valid request: the empty list is stored and the adapter leaves its network.
    if (raw.pData && raw.dwDataLen) {
        // The block must reach at least to the array before NumberOfItems is read. This also keeps
        // the unsigned subtraction below from wrapping round.
        if (raw.dwDataLen < offsetof(WZC_802_11_CONFIG_LIST, Config)) return ERROR_INVALID_DATA;
        const auto* given = reinterpret_cast<const WZC_802_11_CONFIG_LIST*>(raw.pData);
        // Dividing the room that is left avoids the overflow that multiplying a huge NumberOfItems
        // by the record size could cause.
        if (given->NumberOfItems > (raw.dwDataLen - offsetof(WZC_802_11_CONFIG_LIST, Config)) / sizeof(WZC_WLAN_CONFIG))
            return ERROR_INVALID_DATA;
        for (ULONG i = 0; i < given->NumberOfItems; ++i) {
            // A different Length means the caller built its records with another layout.
            if (given->Config[i].Length != sizeof(WZC_WLAN_CONFIG)) return ERROR_INVALID_DATA;
            list.push_back(given->Config[i]);
        }
    }
    // Reached once the entire list has been checked, so a bad entry leaves the previous list in
    // force.
    CRadio::Get().SetPreferred(std::move(list));
    if (pdwOutFlags) *pdwOutFlags = INTF_PREFLIST;
    return ERROR_SUCCESS;
}

// Frees what WZCQueryInterfaceEx allocated. wszGuid is the caller's and stays. rdCtrlData is freed
// too although the query does not fill it, so it must be zero or a LocalAlloc block.
extern "C" VOID WZCDeleteIntfObjEx(PINTF_ENTRY_EX pIntf) {
    if (!pIntf) return;
    LocalFree(pIntf->wszDescr);
    pIntf->wszDescr = nullptr;
    FreeRaw(pIntf->rdSSID);
    FreeRaw(pIntf->rdBSSID);
    FreeRaw(pIntf->rdBSSIDList);
    FreeRaw(pIntf->rdStSSIDList);
    FreeRaw(pIntf->rdCtrlData);
}

// Derives the WPA key from the password and the SSID already in the record, so the SSID has to be
// set first. The key is stored without the mask, while KeyFitsLocked unmasks list entries before
// comparing; the caller applies the mask before passing the record to WZCSetInterfaceEx. Privacy
// and KeyLength are not touched.
extern "C" DWORD WZCPassword2Key(PWZC_WLAN_CONFIG pwzcConfig, LPCSTR szPassword) {
    if (!pwzcConfig || !szPassword) return ERROR_INVALID_PARAMETER;
    ULONG length = pwzcConfig->Ssid.SsidLength;
    if (length > NDIS_802_11_LENGTH_SSID) length = NDIS_802_11_LENGTH_SSID;
    auto key = DerivePsk(szPassword, std::string(reinterpret_cast<const char*>(pwzcConfig->Ssid.Ssid), length));
    std::memcpy(pwzcConfig->KeyMaterial, key.data(), key.size());
    return ERROR_SUCCESS;
}

namespace {

// A namespace-scope object, so it is constructed during static initialisation. The strings are the
// exported names, and the casts drop the signatures, so a caller must cast back to the exact type.
const plat::BuiltinModuleRegistration kWzcModule(
    L"wzcsapi.dll", {
                        {"WZCEnumInterfaces", reinterpret_cast<void*>(&WZCEnumInterfaces)},
                        {"WZCQueryInterfaceEx", reinterpret_cast<void*>(&WZCQueryInterfaceEx)},
                        {"WZCSetInterfaceEx", reinterpret_cast<void*>(&WZCSetInterfaceEx)},
                        {"WZCDeleteIntfObjEx", reinterpret_cast<void*>(&WZCDeleteIntfObjEx)},
                        {"WZCPassword2Key", reinterpret_cast<void*>(&WZCPassword2Key)},
                    });

}  // namespace
